/*
 * Reads a grid's visible columns through GridCells and writes them to an XLSX, HTML or XML file or
 * paints them on pages. The three file writers follow one path: captions, then the rows, then the
 * footer texts if the grid shows its footer, and failures become exceptions through fail(). For
 * paper, GridPrinter works out the whole layout in its constructor, in the dots of the given
 * device, and paint() only draws from it. The page count and the preview prepare their printer
 * with setUp() first, because the layout counts from the corner of the paper.
 */
#include "platform/ui/GridExport.h"

#include "platform/ui/GridView.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

#include <stdexcept>

namespace ui {
namespace {

// The shown part of a grid: its visible columns in the order shown.
class GridCells
{
public:
    // The model and the column list are taken once here, so the grid must outlive this object and
    // keep its columns meanwhile. A key for which the grid has no model column (a negative number)
    // is dropped, which makes AColumn in the methods below an index into m_columns, not a model
    // column.
    explicit GridCells(const GridView& AGrid, const GridCellText& ACellText = {})
        : m_grid(AGrid), m_model(AGrid.model()), m_cellText(ACellText)
    {
        for (const QString& key : AGrid.visibleColumns()) {
            const int c = AGrid.columnOf(key);
            if (c >= 0)
                m_columns.push_back({key, c});
        }
    }

    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return m_model ? m_model->rowCount() : 0; }
    QString key(int AColumn) const { return m_columns[size_t(AColumn)].key; }
    QString caption(int AColumn) const
    {
        return m_model ? m_model->headerData(m_columns[size_t(AColumn)].model, Qt::Horizontal, Qt::DisplayRole).toString()
                       : QString();
    }
    // Has no test for a missing model: callers stay below rowCount(), which is 0 without one. The
    // replacement text function gets the column's key, not its number, so moving columns does not
    // disturb it.
    QString text(int ARow, int AColumn) const
    {
        const QString shown =
            m_model->data(m_model->index(ARow, m_columns[size_t(AColumn)].model), Qt::DisplayRole).toString();
        return m_cellText ? m_cellText(ARow, m_columns[size_t(AColumn)].key, shown) : shown;
    }
    // Row 0 speaks for the whole column; a grid without rows counts as left aligned, captions and
    // footer included.
    bool rightAligned(int AColumn) const
    {
        if (!m_model || m_model->rowCount() == 0)
            return false;
        const QVariant a = m_model->data(m_model->index(0, m_columns[size_t(AColumn)].model), Qt::TextAlignmentRole);
        return a.isValid() && (Qt::Alignment(a.toInt()) & Qt::AlignRight);
    }
    bool hasFooter() const { return m_grid.isFooterVisible(); }
    QString footer(int AColumn) const { return m_grid.footerText(key(AColumn)); }
    int width(int AColumn) const { return qMax(20, m_grid.columnWidth(key(AColumn))); }

private:
    struct Column
    {
        QString key;
        int model;
    };
    const GridView& m_grid;
    const QAbstractItemModel* m_model;
    GridCellText m_cellText;
    std::vector<Column> m_columns;
};

[[noreturn]] void fail(const QString& AWhat, const QString& APath)
{
    throw std::runtime_error(QStringLiteral("%1: %2").arg(AWhat, APath).toStdString());
}

void check(lxw_error AError, const QString& APath)
{
    if (AError != LXW_NO_ERROR)
        fail(QString::fromUtf8(lxw_strerror(AError)), APath);
}

} // namespace

void WriteGridXlsx(const GridView& AGrid, const QString& APath, const QString& ASheetName,
                   const GridCellText& ACellText)
{
    const GridCells cells(AGrid, ACellText);
    lxw_workbook_options options{};
    // In this mode libxlsxwriter keeps only the current row in memory, so cells must be written
    // row by row from the top; a finished row cannot be reached again. The captions, the rows and
    // the footer below keep that order.
    options.constant_memory = LXW_TRUE;
    const QByteArray path = APath.toLocal8Bit();
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    if (!book)
        fail(QStringLiteral("The file cannot be created"), APath);
    // Excel takes sheet names of at most 31 characters.
    const QByteArray sheetName = (ASheetName.isEmpty() ? QStringLiteral("Sheet1") : ASheetName.left(31)).toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.constData());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* right = workbook_add_format(book);
    format_set_align(right, LXW_ALIGN_RIGHT);
    lxw_format* boldRight = workbook_add_format(book);
    format_set_bold(boldRight);
    format_set_align(boldRight, LXW_ALIGN_RIGHT);
    std::vector<bool> alignRight;
    for (int c = 0; c < cells.columnCount(); ++c) {
        alignRight.push_back(cells.rightAligned(c));
        // Pixels become Excel's character widths at 7 pixels a character: a column of 140 pixels
        // gets 20, one of 20 pixels gets the least width, 8.
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), qMax(8.0, cells.width(c) / 7.0), nullptr);
    }
    lxw_error error = LXW_NO_ERROR;
    // The first error is kept and turns every later call into a no-op. An empty text writes no
    // cell at all, so it gets no format either.
    auto put = [&](int ARow, int AColumn, const QString& AText, lxw_format* AFormat) {
        if (error == LXW_NO_ERROR && !AText.isEmpty())
            error = worksheet_write_string(sheet, lxw_row_t(ARow), lxw_col_t(AColumn), AText.toUtf8().constData(), AFormat);
    };
    for (int c = 0; c < cells.columnCount(); ++c)
        put(0, c, cells.caption(c), alignRight[size_t(c)] ? boldRight : bold);
    const int rows = cells.rowCount();
    // Row 0 holds the captions, so grid row r lands on r + 1: three rows fill 1 to 3 and the
    // footer goes to rows + 1 = 4.
    for (int r = 0; r < rows && error == LXW_NO_ERROR; ++r)
        for (int c = 0; c < cells.columnCount(); ++c)
            put(r + 1, c, cells.text(r, c), alignRight[size_t(c)] ? right : nullptr);
    if (cells.hasFooter())
        for (int c = 0; c < cells.columnCount(); ++c)
            put(rows + 1, c, cells.footer(c), alignRight[size_t(c)] ? boldRight : bold);
    // workbook_close() writes the file and frees the workbook, so it has to run after a failed
    // write too; only then may check() throw. The write error is looked at first, as it came
    // first.
    const lxw_error closed = workbook_close(book);
    check(error, APath);
    check(closed, APath);
}

void WriteGridHtml(const GridView& AGrid, const QString& APath, const QString& ATitle, const GridCellText& ACellText)
{
    const GridCells cells(AGrid, ACellText);
    // QSaveFile writes to a temporary file and puts it in place of APath at commit(), so an
    // exception on the way leaves an existing file as it was.
    QSaveFile file(APath);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("The file cannot be created"), APath);
    QByteArray out;
    out.reserve(1 << 16);
    // Collects output and hands it on once it passes 1 MiB (1 << 20 bytes), so a long grid is not
    // held in memory whole. The result of write() is not needed here: QSaveFile remembers a failed
    // write and commit() then returns false.
    auto flush = [&](bool AForce) {
        if (AForce || out.size() > (1 << 20)) {
            file.write(out);
            out.clear();
        }
    };
    auto cellTag = [&](const char* ATag, int AColumn, const QString& AText) {
        out += '<';
        out += ATag;
        if (cells.rightAligned(AColumn))
            out += " class=\"r\"";
        out += '>';
        out += AText.toHtmlEscaped().toUtf8();
        out += "</";
        out += ATag;
        out += '>';
    };
    std::vector<bool> right;
    for (int c = 0; c < cells.columnCount(); ++c)
        right.push_back(cells.rightAligned(c));
    out += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
    out += ATitle.toHtmlEscaped().toUtf8();
    out += "</title>\n<style>\ntable { border-collapse: collapse; font-family: sans-serif; font-size: 10pt; }\n"
           "th, td { border: 1px solid #c0c0c0; padding: 2px 6px; }\nth { background: #eef1f5; }\n"
           "tfoot td { font-weight: bold; }\n.r { text-align: right; }\n</style>\n</head>\n<body>\n<table>\n<thead>\n<tr>";
    for (int c = 0; c < cells.columnCount(); ++c)
        cellTag("th", c, cells.caption(c));
    out += "</tr>\n</thead>\n<tbody>\n";
    const int rows = cells.rowCount();
    for (int r = 0; r < rows; ++r) {
        out += "<tr>";
        for (int c = 0; c < cells.columnCount(); ++c) {
            out += right[size_t(c)] ? "<td class=\"r\">" : "<td>";
            out += cells.text(r, c).toHtmlEscaped().toUtf8();
            out += "</td>";
        }
        out += "</tr>\n";
        flush(false);
    }
    out += "</tbody>\n";
    if (cells.hasFooter()) {
        out += "<tfoot>\n<tr>";
        for (int c = 0; c < cells.columnCount(); ++c)
            cellTag("td", c, cells.footer(c));
        out += "</tr>\n</tfoot>\n";
    }
    out += "</table>\n</body>\n</html>\n";
    flush(true);
    if (!file.commit())
        fail(QStringLiteral("The file cannot be written"), APath);
}

void WriteGridXml(const GridView& AGrid, const QString& APath, const GridCellText& ACellText)
{
    const GridCells cells(AGrid, ACellText);
    QSaveFile file(APath);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("The file cannot be created"), APath);
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("GridExport"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    // A Cell carries no key: the nth Cell of a Row or of the Footer belongs to the nth Column
    // listed here. That is why an empty text still writes its element.
    xml.writeStartElement(QStringLiteral("Columns"));
    for (int c = 0; c < cells.columnCount(); ++c) {
        xml.writeStartElement(QStringLiteral("Column"));
        xml.writeAttribute(QStringLiteral("key"), cells.key(c));
        xml.writeAttribute(QStringLiteral("caption"), cells.caption(c));
        xml.writeAttribute(QStringLiteral("align"), cells.rightAligned(c) ? QStringLiteral("right") : QStringLiteral("left"));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("Rows"));
    const int rows = cells.rowCount();
    for (int r = 0; r < rows; ++r) {
        xml.writeStartElement(QStringLiteral("Row"));
        for (int c = 0; c < cells.columnCount(); ++c)
            xml.writeTextElement(QStringLiteral("Cell"), cells.text(r, c));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    if (cells.hasFooter()) {
        xml.writeStartElement(QStringLiteral("Footer"));
        for (int c = 0; c < cells.columnCount(); ++c)
            xml.writeTextElement(QStringLiteral("Cell"), cells.footer(c));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // The writer's error is tested first, and || then skips commit(), so a broken document never
    // replaces an existing file.
    if (xml.hasError() || !file.commit())
        fail(QStringLiteral("The file cannot be written"), APath);
}

namespace {

// Lays the grid out on pages and paints them.
class GridPrinter
{
public:
    // All lengths are in dots of ADevice, so its resolution must be final before this runs. The
    // font comes first, since the row height is measured with it, and the row height decides the
    // rows per page.
    GridPrinter(const GridView& AGrid, const GridPrintLayout& ALayout, QPagedPaintDevice& ADevice)
        : m_cells(AGrid), m_layout(ALayout), m_device(ADevice)
    {
        m_font.setPointSizeF(ALayout.fontPoints);
        // Dots per millimetre: 600 dpi gives 600 / 25.4 = 23.6, which makes a 12.7 mm margin 300
        // dots.
        const double dpmm = ADevice.logicalDpiY() / 25.4;
        const QSizeF page = QPageSize(ALayout.paper).size(QPageSize::Millimeter);
        const QSizeF paper = ALayout.orientation == QPageLayout::Landscape ? page.transposed() : page;
        m_paper = QRectF(0, 0, paper.width() * dpmm, paper.height() * dpmm);
        m_body = m_paper.adjusted(ALayout.margins.left() * dpmm, ALayout.margins.top() * dpmm,
                                  -ALayout.margins.right() * dpmm, -ALayout.margins.bottom() * dpmm);
        m_headerY = ALayout.header * dpmm;
        m_footerY = m_paper.height() - ALayout.footer * dpmm;
        const QFontMetricsF fm(m_font, &ADevice);
        m_rowHeight = fm.height() * 1.4;
        double total = 0;
        for (int c = 0; c < m_cells.columnCount(); ++c)
            total += m_cells.width(c);
        // Stretches or shrinks the columns alike until they fill the body: widths of 100 and 300
        // on a body of 800 get the factor 2 and become 200 and 600.
        const double scale = total > 0 ? m_body.width() / total : 1.0;
        double x = m_body.left();
        for (int c = 0; c < m_cells.columnCount(); ++c) {
            const double w = m_cells.width(c) * scale;
            m_columnX.push_back({x, w});
            x += w;
        }
        // Three row heights go to the captions of the page: a body 30 rows high keeps 27. At least
        // 1, as the page count divides by it.
        m_rowsPerPage = qMax(1, int((m_body.height() - 3 * m_rowHeight) / m_rowHeight));
        const int lines = m_cells.rowCount() + (m_cells.hasFooter() ? 1 : 0);
        // Rounds up, the footer counting as a line: 54 rows and a footer at 27 a page make (55 +
        // 26) / 27 = 3 pages. An empty grid still gets one page with its captions.
        m_pages = qMax(1, (lines + m_rowsPerPage - 1) / m_rowsPerPage);
    }

    int pageCount() const { return m_pages; }

    void paint(QPainter& APainter)
    {
        APainter.setFont(m_font);
        const int rows = m_cells.rowCount();
        for (int page = 0; page < m_pages; ++page) {
            // The painter opens the first page itself, so a page break comes only between pages.
            if (page > 0)
                m_device.newPage();
            if (!m_layout.title.isEmpty())
                APainter.drawText(QRectF(m_body.left(), m_headerY, m_body.width(), m_rowHeight),
                                  Qt::AlignLeft | Qt::AlignTop, m_layout.title);
            APainter.drawText(QRectF(m_body.left(), m_footerY - m_rowHeight, m_body.width(), m_rowHeight),
                              Qt::AlignRight | Qt::AlignBottom, QStringLiteral("%1 / %2").arg(page + 1).arg(m_pages));
            double y = m_body.top();
            QFont bold = m_font;
            bold.setBold(true);
            APainter.setFont(bold);
            // The captions take three lines, wrapped at blanks, so narrow columns keep them whole.
            APainter.fillRect(QRectF(m_body.left(), y, m_body.width(), 3 * m_rowHeight), QColor(0xee, 0xf1, 0xf5));
            for (int c = 0; c < m_cells.columnCount(); ++c)
                cell(APainter, c, y, m_cells.caption(c), 3);
            APainter.setFont(m_font);
            y += 3 * m_rowHeight;
            // Line "rows" is the footer, printed after the last row.
            const int lines = rows + (m_cells.hasFooter() ? 1 : 0);
            const int from = page * m_rowsPerPage;
            const int to = qMin(lines, from + m_rowsPerPage);
            for (int line = from; line < to; ++line, y += m_rowHeight) {
                // Without a footer lines equals rows, so this is never true then.
                const bool footer = line == rows;
                if (footer)
                    APainter.setFont(bold);
                for (int c = 0; c < m_cells.columnCount(); ++c)
                    cell(APainter, c, y, footer ? m_cells.footer(c) : m_cells.text(line, c));
            }
            APainter.setFont(m_font);
        }
    }

private:
    void cell(QPainter& APainter, int AColumn, double AY, const QString& AText, int ALines = 1)
    {
        const auto& [x, w] = m_columnX[size_t(AColumn)];
        const QRectF r(x, AY, w, m_rowHeight * ALines);
        APainter.setPen(QColor(0xc0, 0xc0, 0xc0));
        APainter.drawRect(r);
        APainter.setPen(Qt::black);
        const Qt::Alignment a = (m_cells.rightAligned(AColumn) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        APainter.drawText(r.adjusted(3, 0, -3, 0), int(a) | (ALines > 1 ? int(Qt::TextWordWrap) : 0), AText);
    }

    GridCells m_cells;
    GridPrintLayout m_layout;
    QPagedPaintDevice& m_device;
    QFont m_font;
    QRectF m_paper;
    QRectF m_body;
    double m_headerY = 0;
    double m_footerY = 0;
    double m_rowHeight = 10;
    std::vector<std::pair<double, double>> m_columnX;
    int m_rowsPerPage = 1;
    int m_pages = 1;
};

void setUp(QPrinter& APrinter, const GridPrintLayout& ALayout)
{
    // Full page with no margins puts the painter's origin on the corner of the paper; otherwise
    // the printer's margins would be added to those GridPrinter takes off itself.
    APrinter.setFullPage(true);
    APrinter.setPageLayout(QPageLayout(QPageSize(ALayout.paper), ALayout.orientation, QMarginsF(), QPageLayout::Millimeter));
}

} // namespace

int GridPrintPageCount(const GridView& AGrid, const GridPrintLayout& ALayout)
{
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, ALayout);
    return GridPrinter(AGrid, ALayout, printer).pageCount();
}

void ShowGridPrintPreview(const GridView& AGrid, const GridPrintLayout& ALayout, QWidget* AParent)
{
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, ALayout);
    QPrintPreviewDialog preview(&printer, AParent);
    preview.setObjectName(QStringLiteral("dlgGridPrintPreview"));
    preview.setWindowTitle(ALayout.title.isEmpty() ? QObject::tr("Print Preview") : ALayout.title);
    // The dialog asks for the pages whenever it needs them, and each time they are laid out afresh
    // at the resolution of the printer it passes. The captured references hold because exec()
    // returns before they go.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* APrinter) {
        QPainter painter(APrinter);
        GridPrinter(AGrid, ALayout, *APrinter).paint(painter);
    });
    preview.resize(1100, 800);
    preview.exec();
}

} // namespace ui
