#pragma once

// Where the main window opens: computed from the screen, the desktop and the placement saved
// at the last close. Pure, so the rules can be checked without a window.
//
// The saved measures are the ones the window stores when it is saved (StoreFormPosition):
// the frame's left and top edge and the client width and height. They are restored as the
// same measures, so a window that is closed and opened again keeps its size.

#include <QPoint>
#include <QRect>
#include <QSize>

struct TSavedFormPosition
{
    bool maximized = false;
    int left = 0;
    int top = 0;
    int height = 0;  // client height
    int width = 0;   // client width
};

struct TFormPlacement
{
    bool maximized = false;  // maximize after the client size is set
    bool centred = false;    // centre on the screen; otherwise move to topLeft
    bool moveLeftOnly = false;  // maximized: only the left edge is set (the screen to maximize on)
    QPoint topLeft;
    QSize clientSize;

    bool operator==(const TFormPlacement&) const = default;
};

// The default client size for a screen: 1500 x 940 from 1920 x 1080 up, 1200 x 770 from
// 1300 x 850 up; smaller screens get the screen less 15 pixels each way and the window is to
// be maximized.
QSize DefaultClientSize(const QSize& screen, bool* maximize = nullptr);

// screen: the size of the screen the window opens on; desktop: the whole desktop (all screens).
TFormPlacement ComputeFormPlacement(const QSize& screen, const QRect& desktop, const TSavedFormPosition& saved);
