#include "platform/ui/StripScrollArea.h"

#include <QEvent>
#include <QScrollBar>

StripScrollArea::StripScrollArea(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The strip looks like its contents, not like a scrolled list.
    viewport()->setAutoFillBackground(false);
}

int StripScrollArea::contentsWidth(int AWidth) const
{
    const int minimum = qMax(widget()->minimumSizeHint().width(), widget()->minimumWidth());
    if (minimum <= AWidth)
        return AWidth;
    // Scrolling anyway: every control takes its preferred width.
    return qMax(minimum, widget()->sizeHint().width());
}

int StripScrollArea::contentsHeight() const
{
    return qMax(widget()->sizeHint().height(), widget()->minimumSizeHint().height());
}

bool StripScrollArea::scrolls() const
{
    return widget() && contentsWidth(width()) > width();
}

QSize StripScrollArea::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    const int bar = scrolls() ? horizontalScrollBar()->sizeHint().height() : 0;
    return {widget()->sizeHint().width(), contentsHeight() + bar};
}

QSize StripScrollArea::minimumSizeHint() const
{
    return {horizontalScrollBar()->sizeHint().width() * 3, sizeHint().height()};
}

void StripScrollArea::fitContents()
{
    if (!widget())
        return;
    widget()->resize(contentsWidth(width()), contentsHeight());
    if (scrolls() != m_scrolled) {
        m_scrolled = scrolls();
        updateGeometry();
    }
}

bool StripScrollArea::viewportEvent(QEvent* event)
{
    // The contents changed their needs (a row shown, a text longer): the strip's height, the
    // contents' width and the scroll bar follow.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        fitContents();
    }
    return QScrollArea::viewportEvent(event);
}

void StripScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    fitContents();
}
