#pragma once

// The helpers of HvxFunctions.h that speak in terms of our widgets, kept apart so that the
// logic stays headless.

#include "platform/ui/ScrollbarMode.h"

// The grid scroll-bar mode of a stored setting: 2 touch, 3 hybrid, anything else classic
// (the values the settings dialog offers: 0 "Classic", 2 "Touch", 3 "Hybrid").
// -1 takes the setting ScrollbarMode.
ui::ScrollbarMode GetScrollbarMode(int settingValue = -1);

class QObject;
class QWidget;

// Keeps a window inside the available area of its screen (the screen of its owner window, when it
// has one), and a window that was given no size of its own inside its owner window as well: the
// size is bounded, and a window placed outside the area is moved into it. A minimum size larger
// than the owner is kept; one larger than the screen is lowered to it.
void FitWindowToScreenAndOwner(QWidget* AWindow, bool ASizeGiven);

// Applies FitWindowToScreenAndOwner to every window of the program as it is shown (ordinary
// windows and dialogs; menus, drop-down lists and tool tips place themselves). Installed once at
// start-up; the result is the filter (deleting it ends the fitting).
QObject* InstallWindowFitting();

// Shows the wait cursor for the life of a scope, and restores it also after an exception.
class HourGlass
{
public:
    HourGlass();
    ~HourGlass();
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;
};
