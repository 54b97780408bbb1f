#pragma once

// A print link over a GridView: it lays out what the grid shows on paper pages and previews,
// prints or renders them as pictures (Qt Print Support).
//
//   - A table (the grid's table mode): the visible columns in the order shown, their widths
//     fitted to the page width when autoWidth is on; the column captions on top of every page
//     when showHeaders is on; the grid's footer after the last row when showFooters is on and
//     the grid shows its footer. A row is as high as its tallest cell: multi-line text wraps, a
//     picture cell takes the grid's row height.
//   - Cards (the grid's card mode): the visible card rows of the card delegate, "caption: value",
//     the cards of the grid's card width (the page width with cardAutoWidth) placed left to
//     right and top to bottom, cardSpacing apart.
//
// Layout runs in page units of 1/96 inch; a page painted on a device of another resolution is
// scaled. Fonts are given in those units (pixel size at 96 dpi), so they keep their size on
// every device.
//
// Cell handlers (all optional), run for every cell as it is laid out or painted:
//   onInitializeCell(cell)   may set cell.multiLine (the text may wrap onto several lines)
//   onCustomDrawCell(cell)   a cell of a table; may paint over cell.rect and set cell.done
//   onCustomDrawCardRowDataCell(cell)  the value part of a card row, likewise
// When a handler leaves done unset the link paints the cell's text itself.
//
//   ui::GridPrintLink link;
//   link.setGrid(view);
//   link.settings.orientation = QPageLayout::Portrait;
//   link.rebuildReport();
//   for (int p = 0; p < link.pageCount(); ++p) link.pageImage(p).save(...);
//   link.preview(parentWindow);   // modal; prints from there

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class GridView;
class QLabel;
class QPainter;
class QPrinter;
class QWidget;

namespace ui {

struct GridPrintSettings
{
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    QMarginsF margins{12.7, 12.7, 12.7, 12.7};  // millimetres
    double header = 6.35;                       // distance of the page header from the edge, mm
    double footer = 6.35;                       // distance of the page footer from the edge, mm
    QString fontFamily = QStringLiteral("Segoe UI");
    int fontPixels = 11;                        // at 96 dpi
    bool autoWidth = true;
    bool showHeaders = false;
    bool showFooters = false;
    bool showCaption = false;
    QString caption;
    bool cardAutoWidth = false;
    int cardSpacing = 0;                        // page units between cards
    bool cardShadow = false;
};

// One cell as the handlers see it.
struct GridPrintCell
{
    QPainter* painter = nullptr;  // null while laying out
    QRectF rect;                  // page units
    int row = -1;                 // model row
    QString key;                  // the column's key (field)
    QString text;                 // the text the link would print
    bool multiLine = false;
    bool card = false;
    bool done = false;            // the handler painted the cell
};

class GridPrintLink
{
public:
    GridPrintLink();
    ~GridPrintLink();

    // The grid whose view is printed (not owned; the link forgets a destroyed grid).
    void setGrid(GridView* AGrid);
    GridView* grid() const { return m_grid; }

    GridPrintSettings settings;
    std::function<void(GridPrintCell&)> onInitializeCell;
    std::function<void(GridPrintCell&)> onCustomDrawCell;
    std::function<void(GridPrintCell&)> onCustomDrawCardRowDataCell;
    // The picture of a picture cell; columns listed in pictureKeys print their picture instead
    // of their text.
    QStringList pictureKeys;
    std::function<QImage(int ARow, const QString& AKey)> picture;

    // Lays the grid out on pages with the current settings.
    void rebuildReport();
    int pageCount() const { return int(m_pages.size()); }
    // Paper size in page units (1/96 inch).
    QSizeF paperSize() const;
    // Paints page APage (from 0) with the painter's origin at the paper's corner, in page units.
    void paintPage(QPainter& APainter, int APage);
    // Page APage as a picture at ADpi dots per inch on a white ground.
    QImage pageImage(int APage, double ADpi = 96.0);
    // The print preview (modal, GridPrintPreviewDialog), rebuilding the report first.
    void preview(QWidget* AParent, const QString& ATitle = QString());
    // Prints every page on APrinter (set up for the link's paper and orientation); false when
    // AProgress (page, pages) asked to stop.
    bool print(QPrinter& APrinter, const std::function<bool(int, int)>& AProgress = {});
    // A printer set up for the link's paper and orientation, full page.
    void setUpPrinter(QPrinter& APrinter) const;

    // The line height of the print font (page units).
    double lineHeight() const;

private:
    struct Column
    {
        QString key;
        int model = -1;
        double x = 0;
        double width = 0;
        QString caption;
        bool right = false;
    };
    struct CardLine
    {
        QString key;
        int model = -1;
        QString caption;
        int lines = 1;
    };
    struct Band
    {
        int kind = 0;     // 0 captions, 1 a row (table) or a line of cards, 2 the footer
        int first = 0;    // the model row (of a line of cards: the first card)
        int count = 1;    // cards in the line
        double height = 0;
    };
    struct Page
    {
        std::vector<Band> bands;
    };

    QRectF bodyRect() const;
    bool cardMode() const;
    void layoutTable();
    void layoutCards();
    double tableRowHeight(int ARow);
    double cardHeight() const;
    QString cellText(int ARow, int AModelColumn) const;
    void paintTableBand(QPainter& APainter, const Band& ABand, double AY);
    void paintCardBand(QPainter& APainter, const Band& ABand, double AY);
    void paintText(QPainter& APainter, const QRectF& ARect, const QString& AText, bool AMultiLine, bool ARight);

    QPointer<QObject> m_gridGuard;
    GridView* m_grid = nullptr;
    QFont m_font;
    std::vector<Column> m_columns;
    std::vector<CardLine> m_cardLines;
    double m_cardWidth = 0;
    double m_captionWidth = 0;
    int m_cardsPerLine = 1;
    std::vector<Page> m_pages;
};

// The preview of a link's report: the pages one under the other, each painted only when it
// comes into sight (thousands of pages open at once); "Print..." chooses the printer and prints
// every page with a progress that can be cancelled.
class GridPrintPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    GridPrintPreviewDialog(GridPrintLink& ALink, QWidget* AParent = nullptr);
    ~GridPrintPreviewDialog() override;

    int pageCount() const;
    double zoom() const;
    void setZoom(double AZoom);
    // The page at the top of the view (from 0).
    int currentPage() const;
    void print();

private:
    class PageView;
    void updatePageLabel();
    GridPrintLink& m_link;
    PageView* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
};

} // namespace ui
