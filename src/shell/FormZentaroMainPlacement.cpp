/*
 * Decides how the main window opens by trying three cases in order: a window saved as maximized, a
 * saved size that is large enough and fits the desktop, and otherwise the default size, centred.
 * The first case that matches returns.
 */
#include "shell/FormZentaroMainPlacement.h"

QSize DefaultClientSize(const QSize& screen, bool* maximize)
{
    if (maximize)
        *maximize = false;
    // Both measures have to reach the limit: 1920 x 1000 falls through to 1200 x 770.
    if (screen.width() >= 1920 && screen.height() >= 1080)
        return QSize(1500, 940);
    if (screen.width() >= 1300 && screen.height() >= 850)
        return QSize(1200, 770);
    if (maximize)
        *maximize = true;
    return QSize(screen.width() - 15, screen.height() - 15);
}

TFormPlacement ComputeFormPlacement(const QSize& screen, const QRect& desktop, const TSavedFormPosition& saved)
{
    bool maximizeSmall = false;
    const QSize defaultSize = DefaultClientSize(screen, &maximizeSmall);

    TFormPlacement p;
    if (saved.maximized) {
        // The saved left edge of a maximized window lies 8 pixels before its screen; moving
        // there picks the screen it is maximized on.
        p.maximized = true;
        p.moveLeftOnly = true;
        p.topLeft = QPoint(saved.left + 8, 0);
        p.clientSize = defaultSize;
        return p;
    }

    // The edges are added up by hand because QRect::right() and bottom() lie one pixel short of
    // them.
    const bool fits = saved.left + saved.width <= desktop.x() + desktop.width()
        && saved.top + saved.height <= desktop.y() + desktop.height();
    if (saved.height > 600 && saved.width > 1000 && fits) {
        // Left and top both 0, as in an unset TSavedFormPosition, count as no position.
        p.centred = saved.left == 0 && saved.top == 0;
        p.topLeft = p.centred ? QPoint() : QPoint(saved.left, saved.top);
        p.clientSize = QSize(saved.width, saved.height);
        return p;
    }

    p.centred = true;
    p.clientSize = defaultSize;
    p.maximized = maximizeSmall;
    return p;
}
