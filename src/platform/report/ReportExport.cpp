/*
 * Turns a prepared report into files of several formats. CSV, text, spreadsheet XML, dBase and ODS
 * start from MakeTextGrid, which sorts the positioned texts into rows and columns; HTML, RTF and
 * ODT walk the page items themselves and can carry pictures. The writers resolve the page list
 * through chosenPages and call cancelled before each page, returning false when it says stop.
 * Output is built in memory and stored only after the last page, so a cancel leaves the target
 * path untouched; for ODS, MakeOdsParts hands the package members to its caller instead of writing
 * a file.
 */
#include "platform/report/ReportExport.h"

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPainter.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextImageFormat>
#include <QUrl>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace report {

// Gives the file dialog text and the extension, with its leading dot, for a format. Only CSV sets
// a separator here; the other fields keep the defaults of ReportExportFilter.
ReportExportFilter DefaultExportFilter(ExportFormat AFormat)
{
    ReportExportFilter f;
    f.Format = AFormat;
    switch (AFormat) {
    case ExportFormat::Pdf: f.FileFilter = QStringLiteral("PDF file (*.pdf)"); f.DefaultExt = QStringLiteral(".pdf"); break;
    case ExportFormat::Xlsx: f.FileFilter = QStringLiteral("Excel file (*.xlsx)"); f.DefaultExt = QStringLiteral(".xlsx"); break;
    case ExportFormat::Rtf: f.FileFilter = QStringLiteral("RTF file (*.rtf)"); f.DefaultExt = QStringLiteral(".rtf"); break;
    case ExportFormat::Xml: f.FileFilter = QStringLiteral("XML spreadsheet (*.xml)"); f.DefaultExt = QStringLiteral(".xml"); break;
    case ExportFormat::Html: f.FileFilter = QStringLiteral("HTML file (*.html *.htm)"); f.DefaultExt = QStringLiteral(".html"); break;
    case ExportFormat::Text: f.FileFilter = QStringLiteral("Text file (*.txt)"); f.DefaultExt = QStringLiteral(".txt"); break;
    case ExportFormat::Csv:
        f.FileFilter = QStringLiteral("CSV file (*.csv)");
        f.DefaultExt = QStringLiteral(".csv");
        f.Separator = QStringLiteral(";");
        break;
    case ExportFormat::Dbf: f.FileFilter = QStringLiteral("dBase file (*.dbf)"); f.DefaultExt = QStringLiteral(".dbf"); break;
    case ExportFormat::Odt: f.FileFilter = QStringLiteral("Open Document Text (*.odt)"); f.DefaultExt = QStringLiteral(".odt"); break;
    case ExportFormat::Jpeg: f.FileFilter = QStringLiteral("JPEG image (*.jpg)"); f.DefaultExt = QStringLiteral(".jpg"); break;
    case ExportFormat::Bmp: f.FileFilter = QStringLiteral("BMP image (*.bmp)"); f.DefaultExt = QStringLiteral(".bmp"); break;
    case ExportFormat::Png: f.FileFilter = QStringLiteral("PNG image (*.png)"); f.DefaultExt = QStringLiteral(".png"); break;
    case ExportFormat::Ods:
        f.FileFilter = QStringLiteral("Open Document Spreadsheet (*.ods)");
        f.DefaultExt = QStringLiteral(".ods");
        break;
    }
    return f;
}

// Rows over all pages of the grid; WriteDbf announces this number as its record count, so it must
// match the records written.
int TextGrid::rowCount() const
{
    int n = 0;
    for (const auto& p : pages)
        n += int(p.rows.size());
    return n;
}

namespace {

// Decides both which edges share a grid row or column and which items share a line in reading
// order.
constexpr double kTolerance = 1.0;   // millimetres: edges closer than this are one

// An empty list means the whole document. Otherwise the given zero-based indices keep their order
// and repeats, and those outside the document are dropped.
std::vector<int> chosenPages(const ReportDocument& ADoc, const std::vector<int>& APages)
{
    std::vector<int> out;
    if (APages.empty()) {
        for (int i = 0; i < ADoc.pageCount(); ++i)
            out.push_back(i);
    } else {
        for (int p : APages)
            if (p >= 0 && p < ADoc.pageCount())
                out.push_back(p);
    }
    return out;
}

// Sorted edges merged where they lie within the tolerance (each group keeps its first edge).
std::vector<double> mergedEdges(std::vector<double> AEdges)
{
    std::sort(AEdges.begin(), AEdges.end());
    std::vector<double> out;
    // Each edge is compared with the first of its group, not with its neighbour, so a chain of
    // close edges cannot grow without end: 10.0, 10.8 and 11.6 give 10.0 and 11.6.
    for (double e : AEdges)
        if (out.empty() || e - out.back() > kTolerance)
            out.push_back(e);
    return out;
}

int edgeIndex(const std::vector<double>& AEdges, double AValue)
{
    // The last edge at or before the value (within the tolerance).
    auto it = std::upper_bound(AEdges.begin(), AEdges.end(), AValue + kTolerance);
    // With edges 10 and 50, the value 30 gives index 0 and 49.2 gives index 1. A value before the
    // first edge also gives 0.
    return it == AEdges.begin() ? 0 : int(it - AEdges.begin()) - 1;
}

// Reports progress, then tells whether to stop. ADone is the number of pages already finished, so
// for five pages the last report made by a writer is 4 of 5. Without a control the export runs
// through unobserved.
bool cancelled(const PaintControl* AControl, int ADone, int ATotal)
{
    if (!AControl)
        return false;
    if (AControl->progress)
        AControl->progress(ADone, ATotal);
    return AControl->cancel && AControl->cancel->load();
}

// Returns false so that a writer can end with it directly. A cancelled export returns false
// without coming here, which leaves AError as it was; that is how the two cases differ for the
// caller.
bool fail(QString* AError, const QString& APath)
{
    if (AError)
        *AError = QStringLiteral("The file \"%1\" cannot be written.").arg(QDir::toNativeSeparators(APath));
    return false;
}

// QSaveFile writes to a temporary file and replaces the target in commit(). When opening, writing
// or committing fails, an existing file at the path keeps its content.
bool saveBytes(const QByteArray& ABytes, const QString& APath, QString* AError)
{
    QSaveFile file(APath);
    if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size() || !file.commit())
        return fail(AError, APath);
    return true;
}

// The items of a page in reading order: top to bottom, then left to right.
std::vector<const Primitive*> itemsInReadingOrder(const ReportDocument& ADoc, int APage, bool APictures)
{
    // The pointers lead into the document's own items, so they hold only as long as its pages are
    // not changed.
    std::vector<const Primitive*> out;
    for (const auto& item : ADoc.pages[size_t(APage)].items)
        if ((item.kind == ObjectKind::Text && !item.text.isEmpty()) || (APictures && item.kind == ObjectKind::Picture))
            out.push_back(&item);
    std::stable_sort(out.begin(), out.end(), [](const Primitive* a, const Primitive* b) {
        // Tops within the tolerance count as one line, where the left edge decides: an item at top
        // 20.6 and left 10 comes before one at top 20.0 and left 50. The stable sort keeps the
        // page's order for items that compare equal.
        if (std::abs(a->box.top() - b->box.top()) > kTolerance)
            return a->box.top() < b->box.top();
        return a->box.left() < b->box.left();
    });
    return out;
}

QByteArray jpegBytes(const QImage& AImage, int AQuality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel, so the image is brought to plain RGB first.
    AImage.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", AQuality);
    return bytes;
}

} // namespace

// Builds the grid in two passes. Column edges are gathered over all chosen pages, so a column
// means the same position on each of them, while row edges are found page by page. Lines, frames
// and pictures play no part.
TextGrid MakeTextGrid(const ReportDocument& ADoc, const std::vector<int>& APages)
{
    TextGrid grid;
    const std::vector<int> pages = chosenPages(ADoc, APages);
    std::vector<double> lefts;
    for (int p : pages)
        for (const auto& item : ADoc.pages[size_t(p)].items)
            if (item.kind == ObjectKind::Text && !item.text.isEmpty())
                lefts.push_back(item.box.left());
    grid.columnLefts = mergedEdges(lefts);
    for (int p : pages) {
        std::vector<double> tops;
        for (const auto& item : ADoc.pages[size_t(p)].items)
            if (item.kind == ObjectKind::Text && !item.text.isEmpty())
                tops.push_back(item.box.top());
        const std::vector<double> rowTops = mergedEdges(tops);
        TextGrid::PageRows rows;
        rows.page = p;
        rows.rows.assign(rowTops.size(), QStringList());
        // Each row gets a cell for each column, empty where no text falls, so writers can use the
        // column number as an index.
        for (auto& row : rows.rows)
            for (int c = 0; c < grid.columnCount(); ++c)
                row << QString();
        for (const Primitive* item : itemsInReadingOrder(ADoc, p, false)) {
            // Two texts in one cell are joined with a space in reading order: "Total" followed by
            // "12" becomes "Total 12".
            QString& cell = rows.rows[size_t(edgeIndex(rowTops, item->box.top()))][edgeIndex(grid.columnLefts, item->box.left())];
            cell = cell.isEmpty() ? item->text : cell + u' ' + item->text;
        }
        // A page without texts still gets its entry, with no rows, so page counts and sheets stay
        // in step with the selection.
        grid.pages.push_back(std::move(rows));
    }
    return grid;
}

// Turns the page numbers a user types into zero-based indices: "1-3,5" gives 0, 1, 2 and 4. Blank
// text is valid and gives an empty list, which chosenPages reads as the whole document. Order and
// repeats are kept.
std::vector<int> ParsePageList(const QString& AText, int APageCount, bool* AOk)
{
    std::vector<int> out;
    if (AOk)
        *AOk = true;
    const QString text = AText.trimmed();
    if (text.isEmpty())
        return out;
    // One number or a range, with blanks allowed around both. An empty piece, as after the comma
    // in "1,", does not match.
    static const QRegularExpression part(QStringLiteral("^\\s*(\\d+)\\s*(?:-\\s*(\\d+)\\s*)?$"));
    for (const QString& piece : text.split(u',')) {
        const auto m = part.match(piece);
        const int from = m.hasMatch() ? m.captured(1).toInt() : 0;
        const int to = m.hasMatch() && !m.captured(2).isEmpty() ? m.captured(2).toInt() : from;
        // toInt() gives 0 for a number too large for int, so such input fails these range checks
        // as well. One bad piece discards the whole list, and AOk tells this empty result from the
        // one for blank text.
        if (!m.hasMatch() || from < 1 || to < from || to > APageCount) {
            if (AOk)
                *AOk = false;
            return {};
        }
        for (int p = from; p <= to; ++p)
            out.push_back(p - 1);
    }
    return out;
}

// ---- CSV: one line per grid row, fields quoted where they need it

bool WriteCsv(const ExportJob& AJob, const QString& APath, QString* AError)
{
    const TextGrid grid = MakeTextGrid(*AJob.doc, AJob.pages);
    // An empty separator falls back to the semicolon, since without one the fields of a row would
    // run together.
    const QString sep = AJob.filter.Separator.isEmpty() ? QStringLiteral(";") : AJob.filter.Separator;
    QString out;
    int done = 0;
    for (const auto& page : grid.pages) {
        if (cancelled(AJob.control, done++, int(grid.pages.size())))
            return false;
        for (const QStringList& row : page.rows) {
            QStringList fields;
            for (QString cell : row) {
                // A cell with the separator, a quote or a line break is put in quotes and its own
                // quotes are doubled: a"b becomes "a""b". The doubling has to come before the
                // outer quotes are added, or those would be doubled too.
                if (cell.contains(sep) || cell.contains(u'"') || cell.contains(u'\n') || cell.contains(u'\r')) {
                    cell.replace(u'"', QStringLiteral("\"\""));
                    cell = u'"' + cell + u'"';
                }
                fields << cell;
            }
            out += fields.join(sep) + QStringLiteral("\r\n");
        }
    }
    return saveBytes(out.toUtf8(), APath, AError);
}

// ---- simple text: each row's texts at their columns (a character per 2 mm)

bool WriteText(const ExportJob& AJob, const QString& APath, QString* AError)
{
    const TextGrid grid = MakeTextGrid(*AJob.doc, AJob.pages);
    // The leftmost column of the grid starts at character 0, so the page margin does not show up
    // as blanks.
    const double left = grid.columnLefts.empty() ? 0 : grid.columnLefts.front();
    QString out;
    int done = 0;
    for (const auto& page : grid.pages) {
        // done is raised only further down, because the separator between pages also depends on
        // it: nothing is written before the first page.
        if (cancelled(AJob.control, done, int(grid.pages.size())))
            return false;
        if (done++ > 0)
            out += AJob.filter.PageBreaks ? QStringLiteral("\f") : QStringLiteral("\r\n");
        for (const QStringList& row : page.rows) {
            QString line;
            for (int c = 0; c < row.size(); ++c) {
                if (row[c].isEmpty())
                    continue;
                // With the first column at 10 mm, one at 50 mm starts at character 20.
                const int at = int(std::lround((grid.columnLefts[size_t(c)] - left) / 2.0));
                // Text that already reaches the column is not cut; the next text follows after one
                // space. A line of 25 characters with a column due at 20 continues at 26, and
                // later columns find their place again if there is room.
                if (!line.isEmpty() && line.size() >= at)
                    line += u' ';
                else
                    line = line.leftJustified(at, u' ');
                line += QString(row[c]).replace(u'\n', u' ');
            }
            out += line + QStringLiteral("\r\n");
        }
    }
    return saveBytes(out.toUtf8(), APath, AError);
}

// ---- HTML: each page a box of its size, texts and pictures positioned in millimetres

bool WriteHtml(const ExportJob& AJob, const QString& APath, QString* AError)
{
    const ReportDocument& doc = *AJob.doc;
    const std::vector<int> pages = chosenPages(doc, AJob.pages);
    // QString::number writes a decimal point in any locale, as CSS requires.
    auto mm = [](double v) -> QString { return QString::number(v, 'f', 2) + QStringLiteral("mm"); };
    QString out = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title></title>\n"
                                 "<style>\n.page{position:relative;background:#fff;margin:0 auto 8mm auto;"
                                 "border:1px solid #ccc;overflow:hidden}\n.page>*{position:absolute;box-sizing:border-box;"
                                 "margin:0;overflow:hidden}\n</style>\n</head>\n<body>\n");
    int done = 0;
    for (int p : pages) {
        if (cancelled(AJob.control, done++, int(pages.size())))
            return false;
        out += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n").arg(mm(doc.page.width), mm(doc.page.height));
        for (const Primitive& item : doc.pages[size_t(p)].items) {
            const QRectF& b = item.box;
            // A box may have a negative width or height, which CSS does not accept as a size.
            const QString place = QStringLiteral("left:%1;top:%2;width:%3;height:%4")
                                      .arg(mm(b.left()), mm(b.top()), mm(std::abs(b.width())), mm(std::abs(b.height())));
            switch (item.kind) {
            case ObjectKind::Text: {
                const FontSpec& font = doc.fonts[size_t(item.font)];
                // The family stands in single quotes inside a double-quoted attribute, so both
                // kinds of quote are removed from the name before escaping.
                QString style = place + QStringLiteral(";font-family:'%1';font-size:%2pt")
                                            .arg(QString(font.family).remove(u'\'').remove(u'"').toHtmlEscaped())
                                            .arg(font.size);
                if (font.bold)
                    style += QStringLiteral(";font-weight:bold");
                if (font.italic)
                    style += QStringLiteral(";font-style:italic");
                // Left alignment needs no rule, being the default; vertical alignment flags are
                // not carried over.
                if (item.align & Qt::AlignRight)
                    style += QStringLiteral(";text-align:right");
                else if (item.align & Qt::AlignHCenter)
                    style += QStringLiteral(";text-align:center");
                if (!item.wrap)
                    style += QStringLiteral(";white-space:nowrap");
                if (item.frame)
                    style += QStringLiteral(";border:1px solid #000");
                // Escaping comes before the line breaks are replaced, otherwise the inserted br
                // tags would be escaped and shown as text.
                QString text = item.text.toHtmlEscaped();
                text.replace(u'\n', QStringLiteral("<br>"));
                // Both values go into one arg() call, which replaces them together, so a "%1" or
                // "%2" inside the report's text is left alone.
                out += QStringLiteral("<div style=\"%1\">%2</div>\n").arg(style, text);
                break;
            }
            case ObjectKind::Picture: {
                if (!AJob.filter.Pictures)
                    break;
                // A picture that is empty or cannot be decoded leaves no trace in the page. Others
                // are embedded as base64 data, so the HTML file needs no companions.
                const QImage image = doc.picture(item.picture);
                if (image.isNull())
                    break;
                out += QStringLiteral("<img style=\"%1;object-fit:contain\" alt=\"\" src=\"data:image/jpeg;base64,%2\">\n")
                           .arg(place, QString::fromLatin1(jpegBytes(image, AJob.filter.Quality).toBase64()));
                break;
            }
            case ObjectKind::Rect:
                out += QStringLiteral("<div style=\"%1;border:1px solid #000\"></div>\n").arg(place);
                break;
            case ObjectKind::Line: {
                // A line may run leftwards or upwards, so its box is normalised before the
                // position is taken. The minimum of 0.2 mm keeps a flat box from vanishing.
                const QRectF r = b.normalized();
                out += QStringLiteral("<div style=\"left:%1;top:%2;width:%3;height:%4;border-top:1px solid #000\"></div>\n")
                           .arg(mm(r.left()), mm(r.top()), mm(std::max(r.width(), 0.2)), mm(std::max(r.height(), 0.2)));
                break;
            }
            default:
                break;
            }
        }
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</body>\n</html>\n");
    return saveBytes(out.toUtf8(), APath, AError);
}

// ---- spreadsheet XML of 2003: one worksheet per page

bool WriteSpreadsheetXml(const ExportJob& AJob, const QString& APath, QString* AError)
{
    const TextGrid grid = MakeTextGrid(*AJob.doc, AJob.pages);
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    // Lets Windows open the file in Excel although its extension is .xml.
    w.writeProcessingInstruction(QStringLiteral("mso-application"), QStringLiteral("progid=\"Excel.Sheet\""));
    const QString ss = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
    const QString o = QStringLiteral("urn:schemas-microsoft-com:office:office");
    // Declared before the first start element, so the declarations land on Workbook. The
    // spreadsheet namespace needs a prefix besides being the default, because a default namespace
    // does not apply to attributes.
    w.writeNamespace(ss, QStringLiteral("ss"));
    w.writeNamespace(o, QStringLiteral("o"));
    w.writeDefaultNamespace(ss);
    w.writeStartElement(ss, QStringLiteral("Workbook"));
    w.writeStartElement(o, QStringLiteral("DocumentProperties"));
    w.writeTextElement(o, QStringLiteral("Author"), AJob.filter.Creator);
    w.writeEndElement();
    int done = 0;
    for (const auto& page : grid.pages) {
        if (cancelled(AJob.control, done++, int(grid.pages.size())))
            return false;
        w.writeStartElement(ss, QStringLiteral("Worksheet"));
        // The number is the page's place in the report, not in the selection: exporting pages 3
        // and 5 gives sheets "Page 3" and "Page 5".
        w.writeAttribute(ss, QStringLiteral("Name"), QStringLiteral("Page %1").arg(page.page + 1));
        w.writeStartElement(ss, QStringLiteral("Table"));
        for (int c = 0; c < grid.columnCount(); ++c) {
            // A column reaches to the start of the next one; the last has no neighbour and gets 30
            // mm. A distance of 40 mm becomes 113.4 points.
            const double next = c + 1 < grid.columnCount() ? grid.columnLefts[size_t(c + 1)] : grid.columnLefts[size_t(c)] + 30;
            w.writeEmptyElement(ss, QStringLiteral("Column"));
            // Points from millimetres.
            w.writeAttribute(ss, QStringLiteral("Width"), QString::number((next - grid.columnLefts[size_t(c)]) * 72 / 25.4, 'f', 1));
        }
        for (const QStringList& row : page.rows) {
            w.writeStartElement(ss, QStringLiteral("Row"));
            for (const QString& cell : row) {
                // Empty cells are written too: a cell has no index of its own here and takes its
                // column from its place in the row.
                w.writeStartElement(ss, QStringLiteral("Cell"));
                if (!cell.isEmpty()) {
                    w.writeStartElement(ss, QStringLiteral("Data"));
                    // Typed as a string throughout, so that a text such as "007" keeps its zeros.
                    w.writeAttribute(ss, QStringLiteral("Type"), QStringLiteral("String"));
                    w.writeCharacters(cell);
                    w.writeEndElement();
                }
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return saveBytes(bytes, APath, AError);
}

// ---- RTF: texts in reading order (a line per row, tabs between), JPEG pictures, a page break
// between pages

namespace {

// Makes text fit for RTF by working through its UTF-16 units. Line feeds and tabs become control
// words, other control characters below 32 are dropped, and ASCII passes as it is.
QByteArray rtfText(const QString& AText)
{
    QByteArray out;
    for (QChar ch : AText) {
        const ushort u = ch.unicode();
        if (ch == u'\\' || ch == u'{' || ch == u'}')
            out += '\\', out += char(u);
        else if (ch == u'\n')
            out += "\\line ";
        else if (ch == u'\t')
            out += "\\tab ";
        else if (u >= 32 && u < 128)
            out += char(u);
        else if (u >= 32)
            out += "\\u" + QByteArray::number(short(u)) + '?';
    }
    return out;
}

} // namespace

bool WriteRtf(const ExportJob& AJob, const QString& APath, QString* AError)
{
    const ReportDocument& doc = *AJob.doc;
    const std::vector<int> pages = chosenPages(doc, AJob.pages);
    // A twip is 1/1440 inch: a width of 210 mm becomes 11906.
    auto twips = [](double mm) { return QByteArray::number(qRound(mm * 1440 / 25.4)); };
    // The font table holds the page font alone; items bring their size, bold and italic but are
    // set in this family.
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss " + rtfText(doc.page.fontFamily) + ";}}\n";
    out += "{\\info{\\author " + rtfText(AJob.filter.Creator) + "}}\n";
    out += "\\paperw" + twips(doc.page.width) + "\\paperh" + twips(doc.page.height) + "\\margl" + twips(doc.page.marginLeft)
           + "\\margr" + twips(doc.page.marginRight) + "\\margt" + twips(doc.page.marginTop) + "\\margb"
           + twips(doc.page.marginBottom) + (doc.page.landscape ? "\\landscape" : "") + "\n";
    int done = 0;
    for (int p : pages) {
        if (cancelled(AJob.control, done, int(pages.size())))
            return false;
        if (done++ > 0)
            out += AJob.filter.PageBreaks ? "\\page\n" : "\\par\n";
        // Far above the page, so the first item opens a line in any case.
        double rowTop = -1e9;
        bool lineOpen = false;
        for (const Primitive* item : itemsInReadingOrder(doc, p, AJob.filter.Pictures)) {
            // The comparison is with the first item of the line, not with the previous one. A new
            // line closes the open paragraph; an item on the same line is set off by a tab.
            if (std::abs(item->box.top() - rowTop) > kTolerance) {
                if (lineOpen)
                    out += "\\par\n";
                // \pard and \plain reset what the last paragraph set. \fs counts half points, so
                // size 10 becomes \fs20.
                out += "\\pard\\plain\\f0\\fs" + QByteArray::number(qRound(doc.page.fontSize * 2)) + ' ';
                rowTop = item->box.top();
                lineOpen = true;
            } else {
                out += "\\tab ";
            }
            if (item->kind == ObjectKind::Text) {
                const FontSpec& font = doc.fonts[size_t(item->font)];
                // The braces keep size, bold and italic within this item.
                out += "{\\fs" + QByteArray::number(qRound(font.size * 2)) + (font.bold ? "\\b" : "") + (font.italic ? "\\i" : "")
                       + ' ' + rtfText(item->text) + '}';
            } else {
                const QImage image = doc.picture(item->picture);
                if (image.isNull())
                    continue;
                // The picture fitted into its box, the aspect kept.
                const QSizeF box(std::abs(item->box.width()), std::abs(item->box.height()));
                // An image of 1000 by 500 pixels in a box of 50 by 50 mm becomes 50 by 25 mm. The
                // pixel size goes into \picw and \pich, the printed size in twips into the goal
                // values.
                const QSizeF size = QSizeF(image.size()).scaled(box, Qt::KeepAspectRatio);
                out += "{\\pict\\jpegblip\\picw" + QByteArray::number(image.width()) + "\\pich"
                       + QByteArray::number(image.height()) + "\\picwgoal" + twips(size.width()) + "\\pichgoal"
                       + twips(size.height()) + '\n' + jpegBytes(image, AJob.filter.Quality).toHex() + "}";
            }
        }
        // Closes the last line before the break to the next page; a page without items has none
        // open.
        if (lineOpen)
            out += "\\par\n";
    }
    out += "}\n";
    return saveBytes(out, APath, AError);
}

// ---- dBase III: a character field per grid column, a record per grid row

bool WriteDbf(const ExportJob& AJob, const QString& APath, QString* AError)
{
    // The file is laid out as header, one descriptor per field, then records of fixed length.
    // Widths and counts must be known before the first byte, so the cells are converted twice:
    // once to measure, once to write.
    const TextGrid grid = MakeTextGrid(*AJob.doc, AJob.pages);
    // A report without texts still gets one field, so that the table has a structure.
    const int columns = std::max(1, grid.columnCount());
    // Field values as bytes (UTF-8), cut at 254 bytes without splitting a character.
    auto bytesOf = [](const QString& AText) {
        QByteArray b = QString(AText).replace(u'\n', u' ').toUtf8();
        if (b.size() > 254) {
            int cut = 254;
            // Bytes of the form 10xxxxxx continue a character. If a two-byte character lies at 253
            // and 254, the cut moves back to 253 and drops it whole.
            while (cut > 0 && (uchar(b[cut]) & 0xC0) == 0x80)
                --cut;
            b.truncate(cut);
        }
        return b;
    };
    // Starts at 1, so a column does not end up with width zero.
    std::vector<int> widths(size_t(columns), 1);
    for (const auto& page : grid.pages)
        for (const QStringList& row : page.rows)
            for (int c = 0; c < row.size(); ++c)
                widths[size_t(c)] = std::max(widths[size_t(c)], int(bytesOf(row[c]).size()));
    // The first byte of a record is its deletion mark.
    int recordSize = 1;
    for (int w : widths)
        recordSize += w;
    const int records = grid.rowCount();
    // 32 bytes of header, 32 per field and one terminator: three columns give 129, the offset of
    // the first record.
    const int headerSize = 32 + 32 * columns + 1;

    QByteArray out(32, '\0');
    const QDate today = QDate::currentDate();
    // Version byte of a dBase III table without a memo file; the date of the last change follows,
    // its year counted from 1900.
    out[0] = 0x03;
    out[1] = char(today.year() - 1900);
    out[2] = char(today.month());
    out[3] = char(today.day());
    // Numbers in the header are little-endian: the record count at 4, the header length at 8 and
    // the record length at 10.
    auto put32 = [&out](int at, quint32 v) { for (int i = 0; i < 4; ++i) out[at + i] = char((v >> (8 * i)) & 0xFF); };
    auto put16 = [&out](int at, quint16 v) { out[at] = char(v & 0xFF); out[at + 1] = char(v >> 8); };
    put32(4, quint32(records));
    put16(8, quint16(headerSize));
    put16(10, quint16(recordSize));
    for (int c = 0; c < columns; ++c) {
        QByteArray field(32, '\0');
        // Names are COL1, COL2 and so on. The zeros that remain behind the name end it within its
        // 11 bytes.
        const QByteArray name = "COL" + QByteArray::number(c + 1);
        for (int i = 0; i < name.size(); ++i)
            field[i] = name[i];
        // Byte 11 holds the type, C for characters, and byte 16 the width, which is why a value
        // may not exceed what one byte can hold.
        field[11] = 'C';
        field[16] = char(widths[size_t(c)]);
        out += field;
    }
    // Ends the list of fields and is the last byte counted in headerSize.
    out += char(0x0D);
    int done = 0;
    for (const auto& page : grid.pages) {
        if (cancelled(AJob.control, done++, int(grid.pages.size())))
            return false;
        for (const QStringList& row : page.rows) {
            // A blank marks the record as not deleted.
            out += ' ';
            for (int c = 0; c < columns; ++c) {
                QByteArray value = c < row.size() ? bytesOf(row[c]) : QByteArray();
                // The value comes from the same bytesOf that measured the widths, so the padding
                // cannot be negative and the record length holds.
                out += value + QByteArray(widths[size_t(c)] - value.size(), ' ');
            }
        }
    }
    // End-of-file mark of the dBase format.
    out += char(0x1A);
    return saveBytes(out, APath, AError);
}

// ---- ODT: a paragraph per row (tabs between texts), pictures in line, a page break between
// pages

bool WriteOdt(const ExportJob& AJob, const QString& APath, QString* AError)
{
    // Builds a QTextDocument through a cursor and lets Qt write it as ODF. Rows are recognised as
    // in WriteRtf, by the top of the line's first item.
    const ReportDocument& doc = *AJob.doc;
    const std::vector<int> pages = chosenPages(doc, AJob.pages);
    QTextDocument text;
    text.setMetaInformation(QTextDocument::DocumentTitle, QString());
    QFont base(doc.page.fontFamily);
    base.setPointSizeF(doc.page.fontSize);
    text.setDefaultFont(base);
    QTextCursor cursor(&text);
    bool first = true;
    int done = 0;
    for (int p : pages) {
        if (cancelled(AJob.control, done++, int(pages.size())))
            return false;
        double rowTop = -1e9;
        bool firstOfPage = true;
        for (const Primitive* item : itemsInReadingOrder(doc, p, AJob.filter.Pictures)) {
            if (std::abs(item->box.top() - rowTop) > kTolerance) {
                QTextBlockFormat block;
                // The break belongs to the first paragraph of a page and is left out for the first
                // paragraph of the document, which would otherwise start on page two.
                if (firstOfPage && !first && AJob.filter.PageBreaks)
                    block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                // A new QTextDocument already has one empty paragraph. The first row formats that
                // one; inserting another would leave a blank line at the top.
                if (first)
                    cursor.setBlockFormat(block);
                else
                    cursor.insertBlock(block);
                first = false;
                firstOfPage = false;
                rowTop = item->box.top();
            } else {
                cursor.insertText(QStringLiteral("\t"));
            }
            if (item->kind == ObjectKind::Text) {
                const FontSpec& font = doc.fonts[size_t(item->font)];
                QTextCharFormat format;
                format.setFontFamilies({font.family});
                format.setFontPointSize(font.size);
                format.setFontWeight(font.bold ? QFont::Bold : QFont::Normal);
                format.setFontItalic(font.italic);
                // A line separator breaks the line without starting a new paragraph, so a text of
                // several lines stays in its row.
                cursor.insertText(QString(item->text).replace(u'\n', QChar::LineSeparator), format);
            } else {
                const QImage image = doc.picture(item->picture);
                if (image.isNull())
                    continue;
                // Named after the picture's index, so a picture used twice refers to the same
                // resource.
                const QUrl name(QStringLiteral("picture%1.png").arg(item->picture));
                text.addResource(QTextDocument::ImageResource, name, image);
                const QSizeF size = QSizeF(image.size()).scaled(QSizeF(std::abs(item->box.width()), std::abs(item->box.height())),
                                                                Qt::KeepAspectRatio);
                QTextImageFormat format;
                format.setName(name.toString());
                // Points from millimetres.
                format.setWidth(size.width() * 72 / 25.4);
                format.setHeight(size.height() * 72 / 25.4);
                cursor.insertImage(format);
            }
        }
    }
    // The target is first touched here, after the last chance to cancel.
    QTextDocumentWriter writer(APath, "odf");
    if (!writer.write(&text))
        return fail(AError, APath);
    return true;
}

} // namespace report

// ---- ODS: the members of an Open Document spreadsheet, a table per page

namespace report {

namespace {

// These names identify the vocabularies to a reader and must match the OpenDocument standard
// letter for letter; the prefixes bound to them are free.
const QString kOfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kTableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kTextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kStyleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kFoNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString kMetaNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:meta:1.0");
const QString kDcNs = QStringLiteral("http://purl.org/dc/elements/1.1/");
const QString kManifestNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
// Used for both the mimetype member and the root entry of the manifest, which have to agree.
const char kOdsMime[] = "application/vnd.oasis.opendocument.spreadsheet";

// Writes content.xml with one table per page. A cancel sets *ACancelled and returns no bytes;
// otherwise the flag is not touched, so the caller has to start it at false.
QByteArray odsContent(const ExportJob& AJob, const TextGrid& AGrid, bool* ACancelled)
{
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.writeStartDocument();
    w.writeNamespace(kOfficeNs, QStringLiteral("office"));
    w.writeNamespace(kTableNs, QStringLiteral("table"));
    w.writeNamespace(kTextNs, QStringLiteral("text"));
    w.writeNamespace(kStyleNs, QStringLiteral("style"));
    w.writeNamespace(kFoNs, QStringLiteral("fo"));
    w.writeStartElement(kOfficeNs, QStringLiteral("document-content"));
    w.writeAttribute(kOfficeNs, QStringLiteral("version"), QStringLiteral("1.2"));
    // A column style per column of the grid, its width from the distance to the next column.
    w.writeStartElement(kOfficeNs, QStringLiteral("automatic-styles"));
    // The styles are named co1, co2 and so on and are shared by the tables of all pages, since the
    // grid has one set of columns. The last column is taken as 30 mm wide, and none gets less than
    // 2 mm.
    for (int c = 0; c < AGrid.columnCount(); ++c) {
        const double next = c + 1 < AGrid.columnCount() ? AGrid.columnLefts[size_t(c + 1)] : AGrid.columnLefts[size_t(c)] + 30;
        w.writeStartElement(kStyleNs, QStringLiteral("style"));
        w.writeAttribute(kStyleNs, QStringLiteral("name"), QStringLiteral("co%1").arg(c + 1));
        w.writeAttribute(kStyleNs, QStringLiteral("family"), QStringLiteral("table-column"));
        w.writeEmptyElement(kStyleNs, QStringLiteral("table-column-properties"));
        w.writeAttribute(kStyleNs, QStringLiteral("column-width"),
                         QString::number(qMax(2.0, next - AGrid.columnLefts[size_t(c)]), 'f', 1) + QStringLiteral("mm"));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeStartElement(kOfficeNs, QStringLiteral("body"));
    w.writeStartElement(kOfficeNs, QStringLiteral("spreadsheet"));
    int done = 0;
    for (const auto& page : AGrid.pages) {
        if (cancelled(AJob.control, done++, int(AGrid.pages.size()))) {
            *ACancelled = true;
            return {};
        }
        w.writeStartElement(kTableNs, QStringLiteral("table"));
        w.writeAttribute(kTableNs, QStringLiteral("name"), QStringLiteral("Page %1").arg(page.page + 1));
        for (int c = 0; c < AGrid.columnCount(); ++c) {
            w.writeEmptyElement(kTableNs, QStringLiteral("table-column"));
            w.writeAttribute(kTableNs, QStringLiteral("style-name"), QStringLiteral("co%1").arg(c + 1));
        }
        for (const QStringList& row : page.rows) {
            w.writeStartElement(kTableNs, QStringLiteral("table-row"));
            int empty = 0;  // a run of empty cells is written as one repeated cell
            // A row of A, two empty cells and B is written as A, one cell repeated twice, and B.
            auto flushEmpty = [&] {
                if (empty == 0)
                    return;
                w.writeEmptyElement(kTableNs, QStringLiteral("table-cell"));
                if (empty > 1)
                    w.writeAttribute(kTableNs, QStringLiteral("number-columns-repeated"), QString::number(empty));
                empty = 0;
            };
            for (const QString& cell : row) {
                if (cell.isEmpty()) {
                    ++empty;
                    continue;
                }
                // The pending gap must be written first, or this cell would slide left into it.
                flushEmpty();
                w.writeStartElement(kTableNs, QStringLiteral("table-cell"));
                w.writeAttribute(kOfficeNs, QStringLiteral("value-type"), QStringLiteral("string"));
                // A paragraph per line of the text.
                for (const QString& line : cell.split(QLatin1Char('\n')))
                    w.writeTextElement(kTextNs, QStringLiteral("p"), line);
                w.writeEndElement();
            }
            // Covers a run that reaches the end of the row.
            flushEmpty();
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}

// Writes meta.xml; the one creator name serves as generator, first author and last author.
QByteArray odsMeta(const QString& ACreator)
{
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.writeStartDocument();
    w.writeNamespace(kOfficeNs, QStringLiteral("office"));
    w.writeNamespace(kMetaNs, QStringLiteral("meta"));
    w.writeNamespace(kDcNs, QStringLiteral("dc"));
    w.writeStartElement(kOfficeNs, QStringLiteral("document-meta"));
    w.writeAttribute(kOfficeNs, QStringLiteral("version"), QStringLiteral("1.2"));
    w.writeStartElement(kOfficeNs, QStringLiteral("meta"));
    w.writeTextElement(kMetaNs, QStringLiteral("generator"), ACreator);
    w.writeTextElement(kMetaNs, QStringLiteral("initial-creator"), ACreator);
    w.writeTextElement(kDcNs, QStringLiteral("creator"), ACreator);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}

// Lists the members of the package with their types. The entry "/" stands for the document as a
// whole and carries the spreadsheet type and, alone among the entries, a version.
QByteArray odsManifest()
{
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.writeStartDocument();
    w.writeNamespace(kManifestNs, QStringLiteral("manifest"));
    w.writeStartElement(kManifestNs, QStringLiteral("manifest"));
    w.writeAttribute(kManifestNs, QStringLiteral("version"), QStringLiteral("1.2"));
    const std::pair<const char*, const char*> entries[] = {
        {"/", kOdsMime}, {"content.xml", "text/xml"}, {"meta.xml", "text/xml"}};
    for (const auto& [path, type] : entries) {
        w.writeEmptyElement(kManifestNs, QStringLiteral("file-entry"));
        w.writeAttribute(kManifestNs, QStringLiteral("full-path"), QString::fromLatin1(path));
        if (qstrcmp(path, "/") == 0)
            w.writeAttribute(kManifestNs, QStringLiteral("version"), QStringLiteral("1.2"));
        w.writeAttribute(kManifestNs, QStringLiteral("media-type"), QString::fromLatin1(type));
    }
    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}

} // namespace

// Fills AParts with the members in the order they belong in the package. The content is made
// first, so after a cancel the function returns false with the list empty.
bool MakeOdsParts(const ExportJob& AJob, std::vector<OdsPart>* AParts)
{
    AParts->clear();
    const TextGrid grid = MakeTextGrid(*AJob.doc, AJob.pages);
    bool wasCancelled = false;
    QByteArray content = odsContent(AJob, grid, &wasCancelled);
    if (wasCancelled)
        return false;
    // ODF expects mimetype as the first member, so that the type can be recognised from the start
    // of the file; it is also the one part flagged true.
    AParts->push_back({QStringLiteral("mimetype"), QByteArray(kOdsMime), true});
    AParts->push_back({QStringLiteral("META-INF/manifest.xml"), odsManifest(), false});
    AParts->push_back({QStringLiteral("meta.xml"), odsMeta(AJob.filter.Creator), false});
    AParts->push_back({QStringLiteral("content.xml"), std::move(content), false});
    return true;
}

} // namespace report
