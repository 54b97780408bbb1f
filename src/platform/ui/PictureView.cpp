/*
 * Shows an image in a scrollable viewport, fitted or at a chosen zoom, and lets the user draw,
 * move and resize a selection. The selection is kept in picture pixels, so zooming and scrolling
 * leave it alone; pictureRectInView, toView and toPicture convert between picture and viewport for
 * painting and the mouse. A press records the grip and the starting state, moves derive a new
 * rectangle from that state and pass it to setSelection, and a release ends the drag.
 */
#include "platform/ui/PictureView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr double kMinZoom = 0.02;
constexpr double kMaxZoom = 16.0;
constexpr double kWheelStep = 1.25;
constexpr int kGripMargin = 5;
// Grip value while a new selection is drawn from the press point.
constexpr int kDrawing = 16;
} // namespace

PictureView::PictureView(QWidget* parent) : QAbstractScrollArea(parent)
{
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    m_antTimer.setInterval(150);
    connect(&m_antTimer, &QTimer::timeout, this, [this] {
        m_antOffset = (m_antOffset + 1) % 8;
        viewport()->update();
    });
}

// The zoom and the fitted state carry over to the new picture; the selection does not. Both
// signals go out last, and selectionChanged is emitted even if nothing was selected.
void PictureView::setImage(const QImage& image)
{
    m_image = image;
    m_scaled = QImage();
    m_selection = QRect();
    m_antTimer.stop();
    updateScrollBars();
    viewport()->update();
    Q_EMIT imageChanged();
    Q_EMIT selectionChanged(m_selection);
}

void PictureView::clear()
{
    setImage(QImage());
}

// Swapping leaves m_image null, so it holds no reference that would force a copy when the caller
// writes to the pixels. Nothing is signalled or repainted, and the selection stays for
// replaceImage to keep.
QImage PictureView::releaseImage()
{
    QImage image;
    image.swap(m_image);
    return image;
}

void PictureView::replaceImage(const QImage& image)
{
    // QRect never counts a null rectangle as contained, so without a selection this also goes
    // through setImage.
    if (image.isNull() || !image.rect().contains(m_selection)) {
        setImage(image);
        return;
    }
    m_image = image;
    updateScrollBars();
    viewport()->update();
    Q_EMIT imageChanged();
}

void PictureView::setFitted(bool fitted)
{
    // Freezes the fitted zoom as the manual one, so the picture keeps its size. zoom() has to be
    // read while m_fitted is still true.
    if (!fitted && m_fitted)
        m_zoom = zoom();
    m_fitted = fitted;
    updateScrollBars();
    viewport()->update();
}

double PictureView::zoom() const
{
    if (!m_fitted || m_image.isNull())
        return m_zoom;
    const QSize area = viewport()->size();
    // Fitting shrinks but never enlarges: 4000 x 3000 in an 800 x 600 viewport gives 0.2, while
    // 400 x 300 would give 2 and is held at 1.
    const double fit = std::min(double(area.width()) / m_image.width(), double(area.height()) / m_image.height());
    return std::clamp(std::min(1.0, fit), kMinZoom, 1.0);
}

void PictureView::setZoom(double zoom)
{
    m_fitted = false;
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    updateScrollBars();
    viewport()->update();
}

void PictureView::setSelectable(bool selectable)
{
    m_selectable = selectable;
    if (!selectable)
        clearSelection();
}

void PictureView::setSelection(const QRect& rect)
{
    const QRect r = clipped(rect.normalized());
    // Drags call this on each mouse move; an unchanged rectangle ends here without a repaint or
    // signal.
    if (r == m_selection)
        return;
    m_selection = r;
    if (m_selection.isEmpty())
        m_antTimer.stop();
    else if (!m_antTimer.isActive())
        m_antTimer.start();
    viewport()->update();
    Q_EMIT selectionChanged(m_selection);
}

void PictureView::clearSelection()
{
    setSelection(QRect());
}

QImage PictureView::selectedImage() const
{
    if (m_image.isNull() || m_selection.isEmpty())
        return m_image;
    return m_image.copy(m_selection);
}

QRect PictureView::clipped(const QRect& rect) const
{
    if (m_image.isNull())
        return QRect();
    // Every empty result becomes the same QRect(), which lets setSelection compare with ==.
    const QRect r = rect.intersected(m_image.rect());
    return r.isEmpty() ? QRect() : r;
}

QRectF PictureView::pictureRectInView() const
{
    if (m_image.isNull())
        return QRectF();
    const double z = zoom();
    const QSizeF size(m_image.width() * z, m_image.height() * z);
    const QSize area = viewport()->size();
    // Each axis is either centred, on a whole pixel, or shifted by its scroll bar: a picture 600
    // wide in a viewport of 1000 starts at 200.
    double x = size.width() < area.width() ? std::floor((area.width() - size.width()) / 2) : -horizontalScrollBar()->value();
    double y = size.height() < area.height() ? std::floor((area.height() - size.height()) / 2) : -verticalScrollBar()->value();
    return QRectF(QPointF(x, y), size);
}

QPointF PictureView::toView(const QPointF& picturePoint) const
{
    const QRectF r = pictureRectInView();
    return r.topLeft() + picturePoint * zoom();
}

QPointF PictureView::toPicture(const QPointF& viewPoint) const
{
    const QRectF r = pictureRectInView();
    return (viewPoint - r.topLeft()) / zoom();
}

void PictureView::updateScrollBars()
{
    const QSize area = viewport()->size();
    if (m_image.isNull() || m_fitted) {
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
        return;
    }
    // Rounded up so that a partial last pixel can be reached: 1001 at zoom 0.5 is 501, a range of
    // 0 to 101 in a viewport of 400.
    const int w = int(std::ceil(m_image.width() * m_zoom));
    const int h = int(std::ceil(m_image.height() * m_zoom));
    horizontalScrollBar()->setRange(0, std::max(0, w - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setRange(0, std::max(0, h - area.height()));
    verticalScrollBar()->setPageStep(area.height());
}

void PictureView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void PictureView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    if (m_image.isNull())
        return;
    const QRectF target = pictureRectInView();
    const double z = zoom();
    if (z < 1.0) {
        // Scaled down once per picture and zoom; a smooth copy keeps fine lines readable.
        const QSize size = target.size().toSize().expandedTo(QSize(1, 1));
        // cacheKey changes with the image's contents, so a new picture is rescaled even though
        // replaceImage leaves m_scaled in place. Scrolling and the moving outline reuse the copy.
        if (m_scaled.isNull() || m_scaledKey != m_image.cacheKey() || m_scaledSize != size) {
            m_scaled = m_image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            m_scaledKey = m_image.cacheKey();
            m_scaledSize = size;
        }
        painter.drawImage(target.topLeft(), m_scaled);
    } else {
        // Only the visible part, so a large zoom of a large picture stays quick.
        const QRectF visible = target.intersected(QRectF(viewport()->rect()));
        const QRectF source((visible.topLeft() - target.topLeft()) / z, visible.size() / z);
        painter.drawImage(visible, m_image, source);
    }
    if (!m_selection.isEmpty()) {
        // right() and bottom() of a QRect are the last pixels inside it, hence the + 1 for the
        // outer edge. White under black dashes shows on dark and light pictures alike.
        const QRectF r(toView(m_selection.topLeft()), toView(QPointF(m_selection.right() + 1, m_selection.bottom() + 1)));
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        QPen dashes(Qt::black, 1, Qt::DashLine);
        dashes.setDashOffset(m_antOffset);
        painter.setPen(dashes);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void PictureView::wheelEvent(QWheelEvent* event)
{
    if (m_image.isNull() || event->angleDelta().y() == 0) {
        event->ignore();
        return;
    }
    // Zooms around the point under the mouse.
    const QPointF at = event->position();
    // Taken before the zoom changes; afterwards the scroll bars move by this point's drift. From
    // zoom 1 to 1.25 with the bar at 0, a point at 400 lands at 500, so the bar advances 100,
    // within the range setZoom has just updated.
    const QPointF picturePoint = toPicture(at);
    const double factor = event->angleDelta().y() > 0 ? kWheelStep : 1.0 / kWheelStep;
    setZoom(zoom() * factor);
    const QPointF now = toView(picturePoint);
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(std::lround(now.x() - at.x())));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + int(std::lround(now.y() - at.y())));
    viewport()->update();
    event->accept();
}

int PictureView::gripAt(const QPoint& viewPoint) const
{
    if (m_selection.isEmpty())
        return None;
    const QRectF r(toView(m_selection.topLeft()), toView(QPointF(m_selection.right() + 1, m_selection.bottom() + 1)));
    if (!r.adjusted(-kGripMargin, -kGripMargin, kGripMargin, kGripMargin).contains(viewPoint))
        return None;
    int grip = None;
    // Left and top are tested first, so they win where a narrow selection puts both edges within
    // reach. A hit on each axis combines into a corner.
    if (std::abs(viewPoint.x() - r.left()) <= kGripMargin)
        grip |= Left;
    else if (std::abs(viewPoint.x() - r.right()) <= kGripMargin)
        grip |= Right;
    if (std::abs(viewPoint.y() - r.top()) <= kGripMargin)
        grip |= Top;
    else if (std::abs(viewPoint.y() - r.bottom()) <= kGripMargin)
        grip |= Bottom;
    if (grip == None && r.contains(viewPoint))
        grip = Inside;
    return grip;
}

void PictureView::updateCursor(const QPoint& viewPoint)
{
    if (!m_selectable || m_image.isNull()) {
        viewport()->unsetCursor();
        return;
    }
    const int grip = m_grip != None ? m_grip : gripAt(viewPoint);
    Qt::CursorShape shape = Qt::CrossCursor;
    if (grip == Inside)
        shape = Qt::SizeAllCursor;
    else if (grip == (Left | Top) || grip == (Right | Bottom))
        shape = Qt::SizeFDiagCursor;
    else if (grip == (Right | Top) || grip == (Left | Bottom))
        shape = Qt::SizeBDiagCursor;
    else if (grip == Left || grip == Right)
        shape = Qt::SizeHorCursor;
    else if (grip == Top || grip == Bottom)
        shape = Qt::SizeVerCursor;
    viewport()->setCursor(shape);
}

void PictureView::mousePressEvent(QMouseEvent* event)
{
    if (!m_selectable || m_image.isNull() || event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    m_pressPicture = toPicture(event->position());
    // Moves are computed from this saved selection and the press point, not from the previous
    // move, so rounding does not add up during a drag.
    m_pressSelection = m_selection;
    m_grip = gripAt(at);
    if (m_grip == None) {
        if (!QRectF(m_image.rect()).contains(m_pressPicture)) {
            clearSelection();
            return;
        }
        m_grip = kDrawing;
        clearSelection();
    }
    event->accept();
}

void PictureView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_grip == None) {
        updateCursor(event->position().toPoint());
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const QPointF now = toPicture(event->position());
    const QPoint delta = (now - m_pressPicture).toPoint();
    if (m_grip == kDrawing) {
        const QPoint a = m_pressPicture.toPoint();
        const QPoint b = now.toPoint();
        // Right and bottom are inclusive, hence the - 1: dragging from 10 to 20 selects 10 to 19,
        // ten pixels. No movement gives width 0, an empty selection.
        setSelection(QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                           QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1)));
    } else if (m_grip == Inside) {
        // Moved as a whole, kept inside the picture.
        QRect r = m_pressSelection.translated(delta);
        // Clipping in setSelection would cut the rectangle at the border; clamping first keeps its
        // size. In a picture 800 wide, the left of a selection 100 wide is held to 0..700.
        r.moveLeft(std::clamp(r.left(), 0, m_image.width() - r.width()));
        r.moveTop(std::clamp(r.top(), 0, m_image.height() - r.height()));
        setSelection(r);
    } else {
        QRect r = m_pressSelection;
        if (m_grip & Left)
            r.setLeft(r.left() + delta.x());
        if (m_grip & Right)
            r.setRight(r.right() + delta.x());
        if (m_grip & Top)
            r.setTop(r.top() + delta.y());
        if (m_grip & Bottom)
            r.setBottom(r.bottom() + delta.y());
        // An edge may be dragged past the opposite one: 10..19 with its left moved by 15 becomes
        // 25..19, normalized to 20..24.
        setSelection(r.normalized());
    }
    event->accept();
}

void PictureView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_grip == None) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    m_grip = None;
    updateCursor(event->position().toPoint());
    event->accept();
}

} // namespace ui
