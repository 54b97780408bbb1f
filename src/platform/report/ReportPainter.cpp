/*
 * Turns the finished pages of a report, whose primitives are in millimetres, into drawing calls on
 * a QPainter. paintPage does the drawing; pageImage gives it an image, paintPages feeds it one
 * device page after another, and writePdf runs paintPages over a PDF writer and looks after the
 * file. Picture bytes are fetched from the datasets during painting, so those must still be open
 * then. Cancelling is tested between pages and comes back as false.
 */
#include "platform/report/ReportPainter.h"

#include "platform/report/ReportDocument.h"

#include <QFile>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace report {

namespace {

QString xmlEscaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// The author is escaped because it lands inside XML elements, and the single arg call fills both
// %1 places. The text goes through fromUtf8 because the begin attribute holds the raw UTF-8 bytes
// of a byte order mark.
QByteArray xmpMetadata(const QString& author)
{
    return QString::fromUtf8(
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
        "      xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
        "   <dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>\n"
        "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\"></rdf:li></rdf:Alt></dc:title>\n"
        "   <dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\"></rdf:li></rdf:Alt></dc:description>\n"
        "   <pdf:Producer>%1</pdf:Producer>\n"
        "  </rdf:Description>\n"
        " </rdf:RDF>\n"
        "</x:xmpmeta>\n"
        "<?xpacket end=\"w\"?>\n").arg(xmlEscaped(author)).toUtf8();
}

} // namespace

void paintPage(QPainter& painter, const ReportDocument& doc, int pageIndex, double dpi)
{
    if (pageIndex < 0 || pageIndex >= doc.pageCount())
        return;
    const double k = dpi / 25.4;
    auto rect = [k](const QRectF& mm) {
        return QRectF(mm.left() * k, mm.top() * k, mm.width() * k, mm.height() * k);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The font carries over from one text to the next and is set again just when the index
    // changes. This relies on setFont running outside the inner save and restore around the clip.
    int currentFont = -1;
    for (const Primitive& p : doc.pages[size_t(pageIndex)].items) {
        QPen pen(Qt::black);
        // Thin lines keep a floor of half of 1/96 inch: at 300 dpi that is 1.56 dots, while a 0.2
        // mm line gets 2.36.
        pen.setWidthF(std::max(1.0 * dpi / 96.0 * 0.5, p.lineWidth * k));
        switch (p.kind) {
        case ObjectKind::Text: {
            if (p.font != currentFont && p.font >= 0 && p.font < int(doc.fonts.size())) {
                const FontSpec& spec = doc.fonts[size_t(p.font)];
                QFont font(spec.family);
                // Pixels of this device, so the text keeps its size whatever the device says
                // of its own resolution.
                font.setPixelSize(std::max(1, int(spec.size * dpi / 72.0 + 0.5)));
                font.setBold(spec.bold);
                font.setItalic(spec.italic);
                painter.setFont(font);
                currentFont = p.font;
            }
            const QRectF box = rect(p.box);
            if (p.frame) {
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(box);
            }
            painter.setPen(Qt::black);
            painter.save();
            // The clip leaves one dot around the box, and the inner save and restore keep it off
            // the items that follow.
            painter.setClipRect(box.adjusted(-1, -1, 1, 1));
            painter.drawText(box.adjusted(k * 0.5, 0, -k * 0.5, 0), p.align | (p.wrap ? Qt::TextWordWrap : 0), p.text);
            painter.restore();
            break;
        }
        case ObjectKind::Picture: {
            const QImage image = doc.picture(p.picture);
            if (image.isNull())
                break;
            const QRectF box = rect(p.box);
            QSizeF size = image.size();
            // A 400 x 200 image in a 40 x 40 box becomes 40 x 20 and is then centred with 10 above
            // and below.
            size.scale(box.size(), Qt::KeepAspectRatio);
            const QRectF target(box.left() + (box.width() - size.width()) / 2,
                                box.top() + (box.height() - size.height()) / 2, size.width(), size.height());
            painter.drawImage(target, image);
            break;
        }
        case ObjectKind::Line:
            painter.setPen(pen);
            // Right and bottom are the line's end point, which may lie left of or above its start.
            painter.drawLine(QPointF(p.box.left() * k, p.box.top() * k),
                             QPointF(p.box.right() * k, p.box.bottom() * k));
            break;
        case ObjectKind::Rect:
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect(p.box));
            break;
        }
    }
    painter.restore();
}

QImage pageImage(const ReportDocument& doc, int page, double dpi)
{
    const double k = dpi / 25.4;
    // A4 at 96 dpi gives 794 x 1123 pixels. An index out of range yields a plain white image,
    // since paintPage returns at once.
    QImage image(std::max(1, int(doc.page.width * k + 0.5)), std::max(1, int(doc.page.height * k + 0.5)),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, doc, page, dpi);
    return image;
}

bool paintPages(QPagedPaintDevice& device, const ReportDocument& doc, const PaintControl& control)
{
    const QPageSize size(QSizeF(doc.page.width, doc.page.height), QPageSize::Millimeter);
    // Portrait holds for landscape reports too: their width and height are already swapped, and
    // Landscape would turn them again. The margins are zero because the primitives already include
    // the report's own.
    device.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Pixels of the device per inch, from the page's width in points and in device pixels.
    const double dpi = device.width() / (doc.page.width / 25.4);
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (control.cancel && control.cancel->load()) {
            painter.end();
            return false;
        }
        // begin has already opened the first page, so a new one is needed just from the second on.
        if (i > 0)
            device.newPage();
        paintPage(painter, doc, i, dpi);
        if (control.progress)
            control.progress(i + 1, doc.pageCount());
    }
    painter.end();
    return true;
}

bool writePdf(const ReportDocument& doc, const QString& path, const QString& author, QString* error,
              const PaintControl& control)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The inner scope destroys the writer while the file it writes to is still open; closing the
    // file first would cut off its output.
    bool ok = false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setCreator(author);
        writer.setTitle(QString());
        writer.setDocumentXmpMetadata(xmpMetadata(author));
        ok = paintPages(writer, doc, control);
    }
    file.close();
    if (!ok) {
        file.remove();
        if (error)
            *error = QStringLiteral("The export was stopped.");
    }
    return ok;
}

} // namespace report
