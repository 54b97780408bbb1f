/*
 * Lays a grid out as a printed report, as a table or as cards, and paints it page by page.
 * rebuildReport() turns the grid and the settings into columns or card lines and a list of bands
 * for each page; paintPage() walks the bands of one page and reads the cell texts from the model
 * only then. Both work in units of 1/96 inch, and pageImage() and print() scale the painter to
 * their resolution. After a change of grid, settings or data rebuildReport() has to run again
 * before painting; preview() does so itself. The preview dialog shows and prints that same layout.
 */
#include "platform/ui/GridPrintLink.h"

#include "platform/ui/CardDelegate.h"
#include "platform/ui/GridView.h"

#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>
#include <QAction>
#include <QCache>
#include <QCoreApplication>
#include <QLabel>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <QPrinter>
#include <QTableView>
#include <QTextLayout>
#include <QTextOption>

namespace ui {
namespace {

// Page units are 1/96 inch: the 210 mm of A4 come to 793.7 units.
constexpr double kUnitsPerMm = 96.0 / 25.4;
constexpr double kPad = 3.0;  // inner margin of a cell
constexpr int kMinColumnWidth = 42;  // page units: a short word in print

// A measuring device at 96 dpi, so text metrics are in page units.
const QImage& measureDevice()
{
    static const QImage image = [] {
        QImage i(4, 4, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(96.0 / 0.0254));
        i.setDotsPerMeterY(qRound(96.0 / 0.0254));
        return i;
    }();
    return image;
}

// The height of AText wrapped into AWidth: at blanks, and inside a word longer than the width.
double wrappedHeight(const QFont& AFont, double AWidth, const QString& AText)
{
    QTextLayout layout(AText, AFont, const_cast<QImage*>(&measureDevice()));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax(1.0, AWidth));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

} // namespace

GridPrintLink::GridPrintLink() = default;
GridPrintLink::~GridPrintLink() = default;

// The bands name rows of the old grid, so the pages are dropped, and rebuildReport() has to run
// before there is anything to paint. Both the pointer and the guard are tested there before the
// grid is used.
void GridPrintLink::setGrid(GridView* AGrid)
{
    m_grid = AGrid;
    m_gridGuard = AGrid;
    m_pages.clear();
}

QSizeF GridPrintLink::paperSize() const
{
    const QSizeF mm = QPageSize(settings.paper).size(QPageSize::Millimeter);
    const QSizeF paper = settings.orientation == QPageLayout::Landscape ? mm.transposed() : mm;
    return paper * kUnitsPerMm;
}

// The part of the paper for rows or cards. A report caption takes two line heights off its top;
// paintPage() draws the caption in that strip. Layout and painting both call this, so settings
// changed in between would move the bands away from the space they were fitted to.
QRectF GridPrintLink::bodyRect() const
{
    const QSizeF paper = paperSize();
    QRectF body(settings.margins.left() * kUnitsPerMm, settings.margins.top() * kUnitsPerMm,
                paper.width() - (settings.margins.left() + settings.margins.right()) * kUnitsPerMm,
                paper.height() - (settings.margins.top() + settings.margins.bottom()) * kUnitsPerMm);
    if (settings.showCaption && !settings.caption.isEmpty())
        body.setTop(body.top() + 2 * lineHeight());
    return body;
}

// Measured with m_font, which rebuildReport() sets; the 2 extra units match the offset at which
// paintText() starts.
double GridPrintLink::lineHeight() const
{
    return QFontMetricsF(m_font, &measureDevice()).lineSpacing() + 2;
}

bool GridPrintLink::cardMode() const
{
    return m_grid && m_grid->mode() == GridView::Mode::Cards;
}

QString GridPrintLink::cellText(int ARow, int AModelColumn) const
{
    const QAbstractItemModel* model = m_grid->model();
    return model->data(model->index(ARow, AModelColumn), Qt::DisplayRole).toString();
}

// The font is set before the layout, because every line height is measured with it. Whatever the
// grid holds, at least one page remains, so a missing grid or one without rows still gives a page
// with its number.
void GridPrintLink::rebuildReport()
{
    m_pages.clear();
    m_columns.clear();
    m_cardLines.clear();
    m_font = QFont(settings.fontFamily);
    // A size in pixels does not follow the dpi of the target, so the font keeps to page units on
    // image and printer alike, and only the painter's scale enlarges it.
    m_font.setPixelSize(qMax(6, settings.fontPixels));
    if (!m_gridGuard || !m_grid || !m_grid->model()) {
        m_pages.push_back({});
        return;
    }
    if (cardMode())
        layoutCards();
    else
        layoutTable();
    if (m_pages.empty())
        m_pages.push_back({});
}

// Works in a fixed order: the widths must be final before the captions are wrapped, and the
// caption height must be known before rows are dealt out to pages.
void GridPrintLink::layoutTable()
{
    const QAbstractItemModel* model = m_grid->model();
    const QRectF body = bodyRect();
    double total = 0;
    for (const QString& key : m_grid->visibleColumns()) {
        Column c;
        c.key = key;
        c.model = m_grid->columnOf(key);
        if (c.model < 0)
            continue;
        c.width = qMax(20, m_grid->columnWidth(key));
        c.caption = model->headerData(c.model, Qt::Horizontal, Qt::DisplayRole).toString();
        if (model->rowCount() > 0) {
            const QVariant a = model->data(model->index(0, c.model), Qt::TextAlignmentRole);
            c.right = a.isValid() && (Qt::Alignment(a.toInt()) & Qt::AlignRight);
        }
        total += c.width;
        m_columns.push_back(c);
    }
    if (settings.autoWidth && total > 0) {
        // Fitted to the page width, no column below the narrowest a short word needs: those
        // get that width and the others share the rest.
        double narrowTotal = 0;
        int narrow = 0;
        double scale = body.width() / total;
        // The narrow columns make the others' scale smaller, which can push one more below the
        // limit, so a second pass counts again. Widths 20, 43 and 537 on a body of 600: pass one
        // finds only 20 narrow and scales by 558 / 580 = 0.962; 43 then becomes 41.4, so pass two
        // gives 516 / 537, and the columns end as 42, 42 and 516.
        for (int pass = 0; pass < 2; ++pass) {
            narrow = 0;
            narrowTotal = 0;
            for (const Column& c : m_columns)
                if (c.width * scale < kMinColumnWidth) {
                    ++narrow;
                    narrowTotal += c.width;
                }
            const double room = body.width() - narrow * kMinColumnWidth;
            if (room > 0 && total - narrowTotal > 0)
                scale = room / (total - narrowTotal);
        }
        for (Column& c : m_columns)
            c.width = c.width * scale < kMinColumnWidth ? double(kMinColumnWidth) : c.width * scale;
    }
    double x = body.left();
    for (Column& c : m_columns) {
        c.x = x;
        x += c.width;
    }

    const double line = lineHeight();
    double captionHeight = 0;
    // The tallest wrapped caption sets the height for all columns and pages. It is measured in
    // bold, as paintTableBand() draws it.
    if (settings.showHeaders) {
        QFont bold = m_font;
        bold.setBold(true);
        for (const Column& c : m_columns)
            captionHeight = qMax(captionHeight, wrappedHeight(bold, c.width - 2 * kPad, c.caption) + 4);
        captionHeight = qMax(captionHeight, line);
    }
    // Starts a page with its caption band, if captions are shown, and returns the height that
    // takes. A band holds its kind (0 captions, 1 rows, 2 footer), first row, row count and
    // height.
    auto newPage = [&] {
        m_pages.push_back({});
        if (settings.showHeaders)
            m_pages.back().bands.push_back({0, 0, 0, captionHeight});
        return settings.showHeaders ? captionHeight : 0.0;
    };
    double used = newPage();
    const int rows = model->rowCount();
    for (int r = 0; r < rows; ++r) {
        // A row is never split over pages: one taller than a page is cut to the room under the
        // captions, and paintText() clips the rest.
        const double h = qMin(tableRowHeight(r), body.height() - captionHeight);
        // Breaks only when the page already holds a row, so a break never leaves captions alone.
        // On a body of 700 with captions of 30 and rows of 20, 33 rows end at 690 and the next one
        // starts a new page.
        if (used + h > body.height() && m_pages.back().bands.size() > (settings.showHeaders ? 1u : 0u))
            used = newPage();
        m_pages.back().bands.push_back({1, r, 1, h});
        used += h;
    }
    // The footer gets one unwrapped line, on a further page if need be; nothing follows it, so the
    // height newPage() returns is not needed.
    if (settings.showFooters && m_grid->isFooterVisible()) {
        if (used + line > body.height())
            newPage();
        m_pages.back().bands.push_back({2, 0, 0, line});
    }
}

// The tallest cell decides. onInitializeCell runs here with no painter set and again when the row
// is painted, so it must give the same text and multiLine both times, or the text will not fit the
// height reserved.
double GridPrintLink::tableRowHeight(int ARow)
{
    double height = lineHeight();
    for (const Column& c : m_columns) {
        if (pictureKeys.contains(c.key)) {
            height = qMax(height, double(m_grid->rowHeight()));
            continue;
        }
        GridPrintCell cell;
        cell.row = ARow;
        cell.key = c.key;
        cell.text = cellText(ARow, c.model);
        if (onInitializeCell)
            onInitializeCell(cell);
        if (cell.multiLine && !cell.text.isEmpty())
            height = qMax(height, wrappedHeight(m_font, c.width - 2 * kPad, cell.text) + 4);
    }
    return height;
}

void GridPrintLink::layoutCards()
{
    const QAbstractItemModel* model = m_grid->model();
    const QRectF body = bodyRect();
    const QFontMetricsF fm(m_font, &measureDevice());
    m_captionWidth = 0;
    if (CardDelegate* d = m_grid->cardDelegate())
        for (const CardRow& row : d->rows()) {
            if (!row.visible)
                continue;
            CardLine l;
            l.model = row.column;
            l.key = m_grid->columnKey(row.column);
            l.caption = row.caption;
            l.lines = qMax(1, row.lines);
            // The widest caption sets one value column for all cards; a line without a caption
            // gives its value the full width.
            if (!l.caption.isEmpty())
                m_captionWidth = qMax(m_captionWidth, fm.horizontalAdvance(l.caption + QStringLiteral(": ")) + 2 * kPad);
            m_cardLines.push_back(l);
        }
    m_cardWidth = settings.cardAutoWidth ? body.width() : qMin(body.width(), double(qMax(60, m_grid->cardWidth())));
    // The last card of a line needs no spacing after it, so one spacing is added to the width:
    // body 1000, cards of 240 and spacing 10 give 1010 / 250, so 4 cards, which take 990.
    m_cardsPerLine = qMax(1, int((body.width() + settings.cardSpacing) / (m_cardWidth + settings.cardSpacing)));
    const double h = qMin(cardHeight(), body.height());
    double used = 0;
    m_pages.push_back({});
    const int rows = model->rowCount();
    for (int first = 0; first < rows; first += m_cardsPerLine) {
        if (used + h > body.height() && !m_pages.back().bands.empty()) {
            m_pages.push_back({});
            used = 0;
        }
        // One band is one line of cards. Ten rows at 4 a line give bands starting at 0, 4 and 8,
        // the last with 2 cards.
        m_pages.back().bands.push_back({1, first, qMin(m_cardsPerLine, rows - first), h});
        used += h + settings.cardSpacing;
    }
}

double GridPrintLink::cardHeight() const
{
    double h = 4;
    for (const CardLine& l : m_cardLines)
        h += l.lines * lineHeight();
    return h;
}

// Wraps by the same rule as wrappedHeight(), so a measured text fits its cell; what exceeds ARect
// is clipped. The 2 units at the top are part of the extra height the layout adds.
void GridPrintLink::paintText(QPainter& APainter, const QRectF& ARect, const QString& AText, bool AMultiLine, bool ARight)
{
    QTextOption option(Qt::Alignment(int(ARight ? Qt::AlignRight : Qt::AlignLeft) | int(Qt::AlignTop)));
    option.setWrapMode(AMultiLine ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    APainter.save();
    APainter.setClipRect(ARect, Qt::IntersectClip);
    APainter.drawText(ARect.adjusted(kPad, 2, -kPad, 0), AText, option);
    APainter.restore();
}

void GridPrintLink::paintPage(QPainter& APainter, int APage)
{
    if (APage < 0 || APage >= pageCount())
        return;
    APainter.save();
    APainter.setFont(m_font);
    APainter.setPen(Qt::black);
    const QSizeF paper = paperSize();
    const QRectF body = bodyRect();
    if (settings.showCaption && !settings.caption.isEmpty())
        APainter.drawText(QRectF(body.left(), settings.margins.top() * kUnitsPerMm, body.width(), lineHeight()),
                          Qt::AlignLeft | Qt::AlignTop, settings.caption);
    // The page number in the page footer.
    APainter.drawText(QRectF(body.left(), paper.height() - settings.footer * kUnitsPerMm - lineHeight(), body.width(),
                             lineHeight()),
                      Qt::AlignRight | Qt::AlignBottom, QStringLiteral("%1 / %2").arg(APage + 1).arg(pageCount()));
    if (m_gridGuard && m_grid && m_grid->model()) {
        double y = body.top();
        // Bands hold no positions: each starts where the heights before it end. Card spacing is
        // added just as layoutCards() counted it.
        for (const Band& band : m_pages[size_t(APage)].bands) {
            if (cardMode())
                paintCardBand(APainter, band, y);
            else
                paintTableBand(APainter, band, y);
            y += band.height + (cardMode() ? settings.cardSpacing : 0);
        }
    }
    APainter.restore();
}

void GridPrintLink::paintTableBand(QPainter& APainter, const Band& ABand, double AY)
{
    const QColor gridLine(0xb0, 0xb0, 0xb0);
    for (const Column& c : m_columns) {
        const QRectF rect(c.x, AY, c.width, ABand.height);
        if (ABand.kind == 0) {
            APainter.fillRect(rect, QColor(0xee, 0xf1, 0xf5));
            QFont bold = m_font;
            bold.setBold(true);
            APainter.setFont(bold);
            paintText(APainter, rect, c.caption, true, c.right);
            APainter.setFont(m_font);
        } else if (ABand.kind == 2) {
            QFont bold = m_font;
            bold.setBold(true);
            APainter.setFont(bold);
            paintText(APainter, rect, m_grid->footerText(c.key), false, c.right);
            APainter.setFont(m_font);
        } else if (pictureKeys.contains(c.key)) {
            // The picture keeps its proportions inside the cell less 2 units a side and is
            // centred: 100 x 50 in a cell of 104 x 34 becomes 60 x 30. A null image leaves the
            // cell empty.
            const QImage image = picture ? picture(ABand.first, c.key) : QImage();
            if (!image.isNull()) {
                const QSizeF size = QSizeF(image.size()).scaled(rect.size() - QSizeF(4, 4), Qt::KeepAspectRatio);
                const QRectF target(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2,
                                    size.width(), size.height());
                APainter.drawImage(target, image);
            }
        } else {
            // The handlers run in a fixed order: onInitializeCell may settle the text,
            // onCustomDrawCell may draw, and cell.done holds back the standard text. That text is
            // drawn into rect, so a changed cell.rect does not move it.
            GridPrintCell cell;
            cell.painter = &APainter;
            cell.rect = rect;
            cell.row = ABand.first;
            cell.key = c.key;
            cell.text = cellText(ABand.first, c.model);
            if (onInitializeCell)
                onInitializeCell(cell);
            if (onCustomDrawCell)
                onCustomDrawCell(cell);
            if (!cell.done)
                paintText(APainter, rect, cell.text, cell.multiLine, c.right);
        }
        APainter.setPen(gridLine);
        APainter.drawRect(rect);
        APainter.setPen(Qt::black);
    }
}

void GridPrintLink::paintCardBand(QPainter& APainter, const Band& ABand, double AY)
{
    const QRectF body = bodyRect();
    for (int i = 0; i < ABand.count; ++i) {
        const int row = ABand.first + i;
        const QRectF card(body.left() + i * (m_cardWidth + settings.cardSpacing), AY, m_cardWidth, ABand.height);
        double y = card.top() + 2;
        for (const CardLine& l : m_cardLines) {
            const double h = l.lines * lineHeight();
            // Only a card cut to the page height runs out of room; its remaining lines are left
            // out whole. The half unit absorbs rounding in the summed heights.
            if (y + h > card.bottom() + 0.5)
                break;
            QRectF value(card.left(), y, card.width(), h);
            if (!l.caption.isEmpty()) {
                paintText(APainter, QRectF(card.left(), y, m_captionWidth, h), l.caption + QLatin1Char(':'), false, false);
                value.setLeft(card.left() + m_captionWidth);
            }
            if (pictureKeys.contains(l.key)) {
                const QImage image = picture ? picture(row, l.key) : QImage();
                if (!image.isNull()) {
                    const QSizeF size = QSizeF(image.size()).scaled(value.size() - QSizeF(4, 4), Qt::KeepAspectRatio);
                    APainter.drawImage(QRectF(value.left() + kPad, value.top() + 2, size.width(), size.height()), image);
                }
            } else {
                GridPrintCell cell;
                cell.painter = &APainter;
                cell.rect = value;
                cell.row = row;
                cell.key = l.key;
                cell.card = true;
                cell.text = cellText(row, l.model);
                cell.multiLine = l.lines > 1;
                if (onInitializeCell)
                    onInitializeCell(cell);
                if (onCustomDrawCardRowDataCell)
                    onCustomDrawCardRowDataCell(cell);
                if (!cell.done)
                    paintText(APainter, value, cell.text, cell.multiLine || l.lines > 1, false);
            }
            y += h;
        }
        APainter.setPen(QColor(0x90, 0x90, 0x90));
        APainter.drawRect(card);
        APainter.setPen(Qt::black);
    }
}

// At 192 dpi the scale is 2, and A4 landscape becomes an image of 2245 x 1587 pixels. The painter
// is scaled, so paintPage() keeps working in page units.
QImage GridPrintLink::pageImage(int APage, double ADpi)
{
    const double scale = ADpi / 96.0;
    const QSizeF paper = paperSize() * scale;
    QImage image(paper.toSize(), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(ADpi / 0.0254));
    image.setDotsPerMeterY(qRound(ADpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    paintPage(painter, APage);
    return image;
}

// Without margins the printer's origin is the paper corner, where paintPage() counts from. Needed
// before print(), whose painter starts the job at once.
void GridPrintLink::setUpPrinter(QPrinter& APrinter) const
{
    APrinter.setFullPage(true);
    APrinter.setPageLayout(QPageLayout(QPageSize(settings.paper), settings.orientation, QMarginsF(), QPageLayout::Millimeter));
}

// Prints the pages as last laid out. AProgress is asked before each page with its number from 0
// and the count; false aborts the job and is the result.
bool GridPrintLink::print(QPrinter& APrinter, const std::function<bool(int, int)>& AProgress)
{
    QPainter painter(&APrinter);
    const double scale = APrinter.resolution() / 96.0;
    painter.scale(scale, scale);
    for (int p = 0; p < pageCount(); ++p) {
        if (AProgress && !AProgress(p, pageCount())) {
            APrinter.abort();
            return false;
        }
        if (p > 0)
            APrinter.newPage();
        paintPage(painter, p);
    }
    return true;
}

void GridPrintLink::preview(QWidget* AParent, const QString& ATitle)
{
    rebuildReport();
    GridPrintPreviewDialog dialog(*this, AParent);
    if (!ATitle.isEmpty())
        dialog.setWindowTitle(ATitle);
    dialog.exec();
}

// ---- the preview

class GridPrintPreviewDialog::PageView : public QAbstractScrollArea
{
public:
    // Shows the pages in one column and draws an image of a page when it first comes into view. It
    // keeps a reference to the link, which must outlive it.
    PageView(GridPrintLink& ALink, QWidget* AParent) : QAbstractScrollArea(AParent), m_link(ALink)
    {
        setObjectName(QStringLiteral("gridPrintPages"));
        viewport()->setBackgroundRole(QPalette::Dark);
        viewport()->setAutoFillBackground(true);
        verticalScrollBar()->setSingleStep(40);
    }

    double zoom() const { return m_zoom; }
    void setZoom(double AZoom)
    {
        // The page is read before m_zoom changes, as stride() depends on it. The images belong to
        // the old zoom and go; the scroll range is renewed before setValue(), which would
        // otherwise be cut to the old range.
        const int page = currentPage();
        m_zoom = qBound(0.25, AZoom, 4.0);
        m_images.clear();
        updateScrollBars();
        verticalScrollBar()->setValue(int(page * stride()));
        viewport()->update();
    }
    int currentPage() const
    {
        // The page at the top edge, or -1 without pages. A4 landscape at zoom 1 has a stride of
        // 793.7 + 12, so the scroll value 1000 means page 1, the second.
        return m_link.pageCount() > 0 ? qBound(0, int(verticalScrollBar()->value() / stride()), m_link.pageCount() - 1) : -1;
    }
    std::function<void()> pageChanged;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(viewport());
        const QSizeF paper = m_link.paperSize() * m_zoom;
        const double top = -verticalScrollBar()->value();
        const double left = qMax(kGap, (viewport()->width() - paper.width()) / 2) - horizontalScrollBar()->value();
        const int first = qMax(0, int(-top / stride()));
        for (int p = first; p < m_link.pageCount(); ++p) {
            const double y = top + kGap + p * stride();
            if (y > viewport()->height())
                break;
            const QRectF target(left, y, paper.width(), paper.height());
            painter.fillRect(target.translated(3, 3), QColor(0, 0, 0, 90));
            // The cache owns the images and weighs them at 4 bytes a pixel, about 3.6 million for
            // A4 landscape at zoom 1, so some 28 fit the 96 MiB. insert() deletes an image that
            // outweighs the limit, hence the lookup afterwards.
            if (!m_images.contains(p))
                m_images.insert(p, new QImage(m_link.pageImage(p, 96.0 * m_zoom * devicePixelRatioF())),
                                int(paper.width() * paper.height() * 4));
            if (const QImage* image = m_images.object(p))
                painter.drawImage(target, *image);
        }
    }
    void resizeEvent(QResizeEvent* AEvent) override
    {
        QAbstractScrollArea::resizeEvent(AEvent);
        updateScrollBars();
    }
    void scrollContentsBy(int, int) override
    {
        viewport()->update();
        if (pageChanged)
            pageChanged();
    }

private:
    static constexpr double kGap = 12.0;
    double stride() const { return m_link.paperSize().height() * m_zoom + kGap; }
    void updateScrollBars()
    {
        const QSizeF paper = m_link.paperSize() * m_zoom;
        verticalScrollBar()->setRange(0, qMax(0, int(m_link.pageCount() * stride() + kGap - viewport()->height())));
        verticalScrollBar()->setPageStep(viewport()->height());
        horizontalScrollBar()->setRange(0, qMax(0, int(paper.width() + 2 * kGap - viewport()->width())));
        horizontalScrollBar()->setPageStep(viewport()->width());
    }

    GridPrintLink& m_link;
    double m_zoom = 1.0;
    QCache<int, QImage> m_images{96 * 1024 * 1024};
};

GridPrintPreviewDialog::GridPrintPreviewDialog(GridPrintLink& ALink, QWidget* AParent) : QDialog(AParent), m_link(ALink)
{
    setObjectName(QStringLiteral("dlgGridPrintPreview"));
    setWindowTitle(tr("Print Preview"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(bar);
    m_view = new PageView(ALink, this);
    layout->addWidget(m_view, 1);
    QAction* printAction = bar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), tr("Print..."));
    printAction->setObjectName(QStringLiteral("acnPrint"));
    connect(printAction, &QAction::triggered, this, [this] { print(); });
    bar->addSeparator();
    QAction* zoomOut = bar->addAction(tr("Zoom Out"));
    connect(zoomOut, &QAction::triggered, this, [this] { setZoom(zoom() / 1.25); });
    QAction* zoomIn = bar->addAction(tr("Zoom In"));
    connect(zoomIn, &QAction::triggered, this, [this] { setZoom(zoom() * 1.25); });
    QAction* fit = bar->addAction(tr("Page Width"));
    connect(fit, &QAction::triggered, this, [this] {
        setZoom((m_view->viewport()->width() - 30) / qMax(1.0, m_link.paperSize().width()));
    });
    bar->addSeparator();
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("labPage"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(m_pageLabel);
    // Set only once the label exists, since updatePageLabel() writes to it.
    m_view->pageChanged = [this] { updatePageLabel(); };
    updatePageLabel();
    resize(1100, 800);
}

GridPrintPreviewDialog::~GridPrintPreviewDialog() = default;

int GridPrintPreviewDialog::pageCount() const
{
    return m_link.pageCount();
}

double GridPrintPreviewDialog::zoom() const
{
    return m_view->zoom();
}

void GridPrintPreviewDialog::setZoom(double AZoom)
{
    m_view->setZoom(AZoom);
    // A zoom need not move the scroll bar, and then pageChanged is not called.
    updatePageLabel();
}

int GridPrintPreviewDialog::currentPage() const
{
    return m_view->currentPage();
}

void GridPrintPreviewDialog::updatePageLabel()
{
    m_pageLabel->setText(tr("Page %1 of %2").arg(currentPage() + 1).arg(pageCount()));
}

void GridPrintPreviewDialog::print()
{
    QPrinter printer(QPrinter::HighResolution);
    m_link.setUpPrinter(printer);
    QPrintDialog choice(&printer, this);
    if (choice.exec() != QDialog::Accepted)
        return;
    QProgressDialog progress(tr("Printing..."), tr("Cancel"), 0, pageCount(), this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    m_link.print(printer, [&progress](int APage, int) {
        progress.setValue(APage);
        // Lets a click on Cancel through while the loop in print() is busy; wasCanceled() then
        // ends the job before the next page.
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    // Reaching the maximum resets and hides the progress dialog.
    progress.setValue(pageCount());
}

} // namespace ui
