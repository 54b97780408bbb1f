/*
 * Gives a scroll area one of three scrolling behaviours by restyling its two bars and attaching or
 * releasing a kinetic scroller on its viewport. A stored setting number is first mapped to a mode,
 * and the mode is then applied to the area. The applied mode is kept as a dynamic property on the
 * area itself, so it can be read back without any table of areas.
 */
#include "platform/ui/ScrollBarMode.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>

namespace {

const char* const kModeProperty = "scrollBarMode";

QString thinBars(bool widenOnHover)
{
    QString css = QStringLiteral(
        "QScrollBar:vertical { width: 8px; background: transparent; margin: 0; }"
        "QScrollBar:horizontal { height: 8px; background: transparent; margin: 0; }"
        "QScrollBar::handle { background: rgba(128,128,128,150); border-radius: 3px; min-height: 24px; min-width: 24px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }");
    if (widenOnHover)
        css += QStringLiteral("QScrollBar:vertical:hover { width: 14px; } QScrollBar:horizontal:hover { height: 14px; }");
    return css;
}

} // namespace

ScrollBarMode ScrollBarModeFromSetting(int value)
{
    // 0, 1, negative and unknown numbers all end in Classic, so a damaged setting still gives a
    // usable mode.
    switch (value) {
    case 2:
        return ScrollBarMode::Hybrid;
    case 3:
        return ScrollBarMode::Touch;
    default:
        return ScrollBarMode::Classic;
    }
}

void ApplyScrollBarMode(QAbstractScrollArea* area, ScrollBarMode mode)
{
    if (!area)
        return;
    QWidget* viewport = area->viewport();
    // A gesture grabbed by an earlier call is released first; otherwise going from Touch to Hybrid
    // could leave the left-button drag active.
    if (QScroller::hasScroller(viewport))
        QScroller::ungrabGesture(viewport);
    // The empty string removes the thin style again when an area returns to Classic.
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
        bar->setStyleSheet(mode == ScrollBarMode::Classic ? QString() : thinBars(mode == ScrollBarMode::Hybrid));
    if (mode != ScrollBarMode::Classic) {
        if (auto* view = qobject_cast<QAbstractItemView*>(area)) {
            // Momentum needs pixel steps; a list keeps its row-wise wheel steps otherwise.
            view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
            view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        }
        // Hybrid listens to touch input only, which leaves mouse drags to the view, for example
        // for selecting.
        QScroller::grabGesture(viewport, mode == ScrollBarMode::Touch ? QScroller::LeftMouseButtonGesture
                                                                      : QScroller::TouchGesture);
        // scrollerProperties() returns a copy, so the changed values count only once they are set
        // back on the scroller.
        QScrollerProperties props = QScroller::scroller(viewport)->scrollerProperties();
        props.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.3);
        props.setScrollMetric(QScrollerProperties::OvershootScrollDistanceFactor, 0.1);
        props.setScrollMetric(QScrollerProperties::DecelerationFactor, 0.3);
        QScroller::scroller(viewport)->setScrollerProperties(props);
    }
    area->setProperty(kModeProperty, int(mode));
}

ScrollBarMode CurrentScrollBarMode(const QAbstractScrollArea* area)
{
    // A null area, or one no mode was applied to, reads as Classic.
    const QVariant v = area ? area->property(kModeProperty) : QVariant();
    return v.isValid() ? ScrollBarMode(v.toInt()) : ScrollBarMode::Classic;
}
