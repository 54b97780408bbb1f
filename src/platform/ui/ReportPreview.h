#pragma once

// Shows the pages of a prepared report one under the other. Only the pages in sight are
// painted (each into an image kept in a small cache), so thousands of pages scroll freely.
// Zoom 1 shows a page at its real size on the screen.

#include <QAbstractScrollArea>
#include <QCache>
#include <QImage>

namespace report { class ReportDocument; }

class ReportPreview : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class ZoomMode { Custom, PageWidth, WholePage };
    static constexpr double kMinZoom = 0.25;
    static constexpr double kMaxZoom = 5.0;

    explicit ReportPreview(QWidget* parent = nullptr);

    // The document must outlive its showing; nullptr or an empty document shows nothing.
    void setDocument(const report::ReportDocument* document);
    const report::ReportDocument* document() const { return m_doc; }
    // Drops the painted pages (after the document changed in place).
    void documentChanged();

    int pageCount() const;
    int currentPage() const;   // 0-based: the page at the top of the view; -1 without pages
    void setCurrentPage(int page);
    void firstPage() { setCurrentPage(0); }
    void priorPage() { setCurrentPage(currentPage() - 1); }
    void nextPage() { setCurrentPage(currentPage() + 1); }
    void lastPage() { setCurrentPage(pageCount() - 1); }

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    ZoomMode zoomMode() const { return m_mode; }
    void setZoomMode(ZoomMode mode);
    // Zooms by a step, then returns to the page that was current: at its top when the new zoom
    // is below 0.75, otherwise at the same place of the page.
    void zoomBy(double step);

    // Millimetres of the current page above the view's top edge.
    double offsetInPage() const;
    // The page under a point of the viewport; -1 when none.
    int pageAt(const QPoint& viewportPoint) const;

Q_SIGNALS:
    void pageChanged(int page, int count);
    void pageClicked(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    double dotsPerMm() const;        // at the current zoom
    double pageTop(int page) const;  // pixels from the content's top
    double pageStride() const;
    void applyMode();
    void updateScrollBars();
    void notifyPage();

    const report::ReportDocument* m_doc = nullptr;
    double m_zoom = 1.0;
    ZoomMode m_mode = ZoomMode::PageWidth;
    int m_lastPage = -2;
    mutable QCache<int, QImage> m_images{64 * 1024 * 1024};  // cost in bytes
};
