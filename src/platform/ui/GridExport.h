#pragma once

// Writers of what a GridView shows: its visible columns in the order shown, each cell as the
// text the grid displays (display formats applied, no native numbers), the header captions and,
// when the footer is shown, the footer texts. The band row is not written.
//
//   - XLSX (libxlsxwriter): one sheet, captions in the first row, footer in the last.
//   - HTML: one table, UTF-8 declared, every text escaped.
//   - XML: our own layout, described in docs/GridExportXml.md.
//   - Print preview (Qt Print Support): the table on pages of a given size and orientation,
//     header captions on every page, the page number in the page footer.
//
// The writers throw std::runtime_error with a readable message when the file cannot be written.

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <functional>

class GridView;
class QWidget;

namespace ui {

// The text written for a cell instead of the one shown (a column painted with pictures gives it
// its words); AShown is the model's display text. Empty function: the shown text.
using GridCellText = std::function<QString(int ARow, const QString& AKey, const QString& AShown)>;

void WriteGridXlsx(const GridView& AGrid, const QString& APath, const QString& ASheetName = QString(),
                   const GridCellText& ACellText = {});
void WriteGridHtml(const GridView& AGrid, const QString& APath, const QString& ATitle = QString(),
                   const GridCellText& ACellText = {});
void WriteGridXml(const GridView& AGrid, const QString& APath, const GridCellText& ACellText = {});

// Page set-up of a printed grid: paper, orientation, margins of the table and the distances of
// the page header and footer from the paper's edge (millimetres), the font size in points.
struct GridPrintLayout
{
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    QMarginsF margins{12.7, 12.7, 12.7, 12.7};
    double header = 6.35;
    double footer = 6.35;
    double fontPoints = 8.0;
    QString title;
};

// The number of pages the grid takes with the layout on A4 at the printer's resolution (for
// tests and the preview's page count).
int GridPrintPageCount(const GridView& AGrid, const GridPrintLayout& ALayout);
// Shows the print preview of the grid (modal); the user prints from there.
void ShowGridPrintPreview(const GridView& AGrid, const GridPrintLayout& ALayout, QWidget* AParent);

} // namespace ui
