/*
 * Lays the report's pages out in one column and maps between scroll position, page number and
 * millimetres. The geometry follows from m_zoom: dotsPerMm gives the scale, pageStride the
 * distance from one page to the next, pageTop a page's place. A new zoom makes the painted images
 * and the scroll ranges stale, so the images are dropped and the ranges recomputed before a scroll
 * position is set. Scrolling arrives in scrollContentsBy, which repaints and reports a new current
 * page.
 */
#include "platform/ui/ReportPreview.h"

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace {
constexpr int kGap = 12;   // pixels round and between the pages
}

ReportPreview::ReportPreview(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

void ReportPreview::setDocument(const report::ReportDocument* document)
{
    m_doc = document;
    documentChanged();
}

void ReportPreview::documentChanged()
{
    m_images.clear();
    // currentPage returns -1 or more, so -2 makes the next notifyPage emit even for an empty
    // document.
    m_lastPage = -2;
    applyMode();
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    notifyPage();
}

int ReportPreview::pageCount() const
{
    return m_doc ? m_doc->pageCount() : 0;
}

double ReportPreview::dotsPerMm() const
{
    // At zoom 1 on a 96 dpi screen this is about 3.78, so a 297 mm page is about 1122 pixels high.
    return m_zoom * logicalDpiY() / 25.4;
}

double ReportPreview::pageStride() const
{
    return m_doc ? m_doc->page.height * dotsPerMm() + kGap : 0;
}

double ReportPreview::pageTop(int page) const
{
    return kGap + page * pageStride();
}

int ReportPreview::currentPage() const
{
    if (pageCount() == 0)
        return -1;
    // A page is current from half a gap above its top. The added pixel makes up for the truncation
    // in setCurrentPage: with a stride of 1000.6, page 1 scrolls to 1006, and (1007 - 6) / 1000.6
    // still gives 1, where 1006 would give 0.
    const double y = verticalScrollBar()->value() + 1;
    const int page = int(std::floor((y - kGap / 2.0) / pageStride()));
    return std::clamp(page, 0, pageCount() - 1);
}

double ReportPreview::offsetInPage() const
{
    const int page = currentPage();
    if (page < 0)
        return 0;
    // Negative while the view starts in the gap above the page, as at scroll position 0.
    return (verticalScrollBar()->value() - pageTop(page)) / dotsPerMm();
}

void ReportPreview::setCurrentPage(int page)
{
    if (pageCount() == 0)
        return;
    page = std::clamp(page, 0, pageCount() - 1);
    verticalScrollBar()->setValue(int(pageTop(page) - kGap / 2.0));
    notifyPage();
}

int ReportPreview::pageAt(const QPoint& point) const
{
    if (pageCount() == 0)
        return -1;
    const double y = point.y() + verticalScrollBar()->value();
    const int page = int(std::floor((y - kGap) / pageStride()));
    // The stride includes the gap below a page, so a point in that gap has to be ruled out
    // separately.
    if (page < 0 || page >= pageCount() || y > pageTop(page) + m_doc->page.height * dotsPerMm())
        return -1;
    return page;
}

void ReportPreview::setZoom(double zoom)
{
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    // Set even when the zoom stays the same, so that a later resize no longer refits the page.
    m_mode = ZoomMode::Custom;
    if (std::abs(zoom - m_zoom) < 1e-9)
        return;
    // Read before m_zoom changes, since both convert pixels at the current zoom.
    const int page = currentPage();
    const double offset = offsetInPage();
    m_zoom = zoom;
    m_images.clear();
    updateScrollBars();
    if (page >= 0)
        verticalScrollBar()->setValue(int(std::lround(pageTop(page) + offset * dotsPerMm())));
    viewport()->update();
}

void ReportPreview::zoomBy(double step)
{
    const int page = currentPage();
    const double offset = offsetInPage();
    setZoom(m_zoom + step);
    if (page < 0)
        return;
    if (m_zoom < 0.75)
        setCurrentPage(page);
    else
        verticalScrollBar()->setValue(int(std::lround(pageTop(page) + offset * dotsPerMm())));
    notifyPage();
}

void ReportPreview::setZoomMode(ZoomMode mode)
{
    m_mode = mode;
    const int page = currentPage();
    applyMode();
    updateScrollBars();
    if (page >= 0)
        setCurrentPage(page);
    viewport()->update();
}

void ReportPreview::applyMode()
{
    if (!m_doc || m_mode == ZoomMode::Custom)
        return;
    const double mm = logicalDpiY() / 25.4;
    const double byWidth = (viewport()->width() - 2 * kGap) / (m_doc->page.width * mm);
    const double byHeight = (viewport()->height() - 2 * kGap) / (m_doc->page.height * mm);
    // With a 210 x 297 mm page, 96 dpi and an 800 x 600 viewport, PageWidth gives 776 / 794 = 0.98
    // and WholePage 576 / 1122 = 0.51. The lower limit lies under kMinZoom, so a fit may be
    // smaller than setZoom allows.
    const double zoom = std::clamp(m_mode == ZoomMode::PageWidth ? byWidth : std::min(byWidth, byHeight),
                                   0.05, kMaxZoom);
    if (std::abs(zoom - m_zoom) > 1e-9) {
        m_zoom = zoom;
        m_images.clear();
    }
}

void ReportPreview::updateScrollBars()
{
    if (!m_doc || pageCount() == 0) {
        verticalScrollBar()->setRange(0, 0);
        horizontalScrollBar()->setRange(0, 0);
        return;
    }
    const double total = kGap + pageCount() * pageStride();
    const int width = int(m_doc->page.width * dotsPerMm()) + 2 * kGap;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, std::max(0, int(total) - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
}

void ReportPreview::notifyPage()
{
    const int page = currentPage();
    if (page == m_lastPage)
        return;
    m_lastPage = page;
    Q_EMIT pageChanged(page, pageCount());
}

void ReportPreview::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Taken before the zoom changes, because the same scroll position may mean another page
    // afterwards.
    const int page = currentPage();
    applyMode();
    updateScrollBars();
    if (m_mode != ZoomMode::Custom && page >= 0)
        setCurrentPage(page);
}

void ReportPreview::scrollContentsBy(int dx, int dy)
{
    viewport()->update();
    notifyPage();
}

void ReportPreview::mousePressEvent(QMouseEvent* event)
{
    const int page = pageAt(event->position().toPoint());
    if (page >= 0)
        Q_EMIT pageClicked(page);
    QAbstractScrollArea::mousePressEvent(event);
}

void ReportPreview::paintEvent(QPaintEvent*)
{
    if (!m_doc || pageCount() == 0)
        return;
    QPainter painter(viewport());
    const double k = dotsPerMm();
    const int pageWidth = int(m_doc->page.width * k);
    const int pageHeight = int(m_doc->page.height * k);
    const int scrollY = verticalScrollBar()->value();
    // Centred when the viewport has room, otherwise one gap from the left edge, then moved by the
    // horizontal scroll.
    const int left = std::max(kGap, (viewport()->width() - pageWidth) / 2) - horizontalScrollBar()->value();
    const int first = std::max(0, int((scrollY - kGap) / pageStride()));
    for (int page = first; page < pageCount(); ++page) {
        const int top = int(pageTop(page)) - scrollY;
        if (top > viewport()->height())
            break;
        QImage* image = m_images.object(page);
        if (!image) {
            image = new QImage(report::pageImage(*m_doc, page, k * 25.4));
            const qsizetype cost = image->sizeInBytes();
            // insert takes ownership and deletes the image at once when its cost exceeds the
            // cache, so the pointer is dead after a false return.
            if (!m_images.insert(page, image, cost)) {
                // Larger than the whole cache: paint it once without keeping it.
                painter.drawImage(QPoint(left, top), report::pageImage(*m_doc, page, k * 25.4));
                continue;
            }
            image = m_images.object(page);
        }
        painter.fillRect(QRect(left + 3, top + 3, pageWidth, pageHeight), QColor(0, 0, 0, 60));
        painter.drawImage(QPoint(left, top), *image);
    }
}
