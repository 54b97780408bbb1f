/*
 * Switches a scroll area between item and pixel steps, ordinary and thin bars, and drag scrolling
 * on or off. Each successful call sets all of these for the given mode, so modes can follow each
 * other in any order.
 */
#include "platform/ui/ScrollbarMode.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QScroller>

namespace ui {

void applyScrollbarMode(QAbstractScrollArea* area, ScrollbarMode mode)
{
    if (!area)
        return;
    auto* view = qobject_cast<QAbstractItemView*>(area);
    const bool gestures = mode != ScrollbarMode::Classic;
    if (view) {
        // Only the vertical step depends on the mode; sideways scrolling goes by pixels in all
        // three.
        const auto scrollMode = gestures ? QAbstractItemView::ScrollPerPixel : QAbstractItemView::ScrollPerItem;
        view->setVerticalScrollMode(scrollMode);
        view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    }
    // Touch bars are thin; dragging the content scrolls it.
    area->setProperty("zentaroScrollbarMode", static_cast<int>(mode));
    area->verticalScrollBar()->setStyleSheet(mode == ScrollbarMode::Touch
                                                 ? QStringLiteral("QScrollBar:vertical { width: 6px; }")
                                                 : QString());
    area->horizontalScrollBar()->setStyleSheet(mode == ScrollbarMode::Touch
                                                   ? QStringLiteral("QScrollBar:horizontal { height: 6px; }")
                                                   : QString());
    // Hybrid releases the gesture just as Classic does, so a left-button drag reaches the view.
    if (mode == ScrollbarMode::Touch)
        QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
    else
        QScroller::ungrabGesture(area->viewport());
}

} // namespace ui
