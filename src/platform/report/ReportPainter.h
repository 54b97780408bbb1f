#pragma once

// Paints the pages of a prepared report onto any QPainter target: the preview's page images,
// a printer, a PDF file, pictures.

#include <QImage>
#include <QString>

#include <atomic>
#include <functional>

class QPainter;
class QPagedPaintDevice;

namespace report {

class ReportDocument;

// Paints one page with its top left corner at the painter's origin, at the resolution of the
// painter's device (dots per inch).
void paintPage(QPainter& painter, const ReportDocument& doc, int page, double dpi);

// One page as a white picture at a resolution in dots per inch.
QImage pageImage(const ReportDocument& doc, int page, double dpi);

struct PaintControl
{
    const std::atomic<bool>* cancel = nullptr;      // tested between pages
    std::function<void(int done, int total)> progress;
};

// Paints every page onto a paged device (a printer, a PDF writer) that is ready to paint;
// false when cancelled. The device's page size is set from the report.
bool paintPages(QPagedPaintDevice& device, const ReportDocument& doc, const PaintControl& control = {});

// Writes the report as a PDF file whose metadata names the author and leaves title and
// subject empty. False with a message when the file cannot be written or when cancelled.
bool writePdf(const ReportDocument& doc, const QString& path, const QString& author,
              QString* error = nullptr, const PaintControl& control = {});

} // namespace report
