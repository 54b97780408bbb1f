// The data grid: columns by key, sort requests, layouts in ini files, card mode, status marks,
// pictures from a small cache, type-to-find and scroll-bar modes.

#include "platform/data/DataSetModel.h"
#include "platform/data/MemDataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/CardDelegate.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PictureDelegate.h"
#include "platform/ui/ScrollbarMode.h"
#include "platform/ui/StatusMarkDelegate.h"
#include "platform/ui/ThumbnailCache.h"
#include "platform/ui/ThumbnailLoader.h"
#include "support/TempDirTest.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QBuffer>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QStandardItemModel>
#include <QScrollBar>
#include <QScroller>
#include <QSemaphore>
#include <QThread>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives GridView and its helpers (delegates, picture cache and loader, incremental search)
// through real widgets with simulated mouse and key events. Many tests build a Grid, whose
// ItemModel computes cells on demand, change something, let the event loop settle the layout, and
// read back state, geometry or counters such as decodeCount and pictureReads. The layout tests
// pass state through ini files in a temporary directory. The loader tests fetch on worker threads,
// so they wait for the workers and then process events before they look at the results.
constexpr int MarksRole = Qt::UserRole + 50;

QByteArray jpeg(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer has to be open for writing before save, which encodes into it; the bytes land
    // directly in the array it wraps.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

// Rows generated on the fly: ID, NAME, YEAR, PICTURE (JPEG bytes, one per ten rows shared),
// STATUS (marks). The header gives the field name under the key role.
class ItemModel : public QAbstractTableModel
{
public:
    // Encodes the ten pictures up front, with hues 0, 36 and so on up to 324, so that painting
    // never pays for encoding. Row r uses picture r % 10.
    explicit ItemModel(int rows)
        : m_rows(rows)
    {
        for (int i = 0; i < 10; ++i)
            m_pictures.append(jpeg(400, 300, QColor::fromHsv(i * 36, 200, 200)));
    }
    int rowCount(const QModelIndex& = {}) const override { return m_rows; }
    int columnCount(const QModelIndex& = {}) const override { return 5; }
    // The special roles are answered before the general role check, which turns away everything
    // but display text. Moving that check up would hide the marks, the pictures and the row key.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int r = index.row();
        // The first mark is on for even rows, the second is off and the third is on, so a test can
        // tell marks and rows apart.
        if (index.column() == 4 && role == MarksRole)
            return QVariantList{QVariantMap{{"color", QColor(Qt::red)}, {"on", r % 2 == 0}, {"text", "Have"}},
                                QVariantMap{{"color", QColor(Qt::blue)}, {"on", false}, {"text", "Wish"}},
                                QVariantMap{{"color", QColor(Qt::darkGreen)}, {"on", true}, {"text", "Trade"}}};
        if (role == Qt::EditRole && index.column() == 3) {
            // Counts each read of picture bytes, which lets a test prove that painting did not
            // touch the cell.
            ++pictureReads;
            return m_pictures[r % 10];
        }
        // Must agree with the picture index above: rows 3 and 13 both answer "3" and share one
        // picture, so a cache that uses this key decodes it once.
        if (role == Qt::UserRole + 7)  // row key for the picture cache
            return QString::number(r % 10);
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case 0:
            return r;
        case 1:
            // Padded to six digits, so row 12 reads "Item 000012". The search test depends on this
            // width.
            return QStringLiteral("Item %1").arg(r, 6, 10, QLatin1Char('0'));
        case 2:
            return 1900 + r % 120;
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        static const char* keys[] = {"ID", "NAME", "YEAR", "IMAGE_FRONT", "STATUS"};
        static const char* captions[] = {"Id", "Name", "Year", "Obverse", "Status"};
        // Row headers keep the base class's answer; the two arrays below are indexed by column
        // only.
        if (o != Qt::Horizontal)
            return QAbstractTableModel::headerData(section, o, role);
        // The key and the caption differ on purpose, as with IMAGE_FRONT and "Obverse", so mixing
        // them up fails a test.
        if (role == GridView::ColumnKeyRole)
            return QString::fromLatin1(keys[section]);
        if (role == Qt::DisplayRole)
            return QString::fromLatin1(captions[section]);
        return {};
    }

    // Mutable because data() is const and still has to count.
    mutable int pictureReads = 0;
    QList<QByteArray> m_pictures;

private:
    int m_rows;
};

// The model is declared before the view, so it is built first and destroyed last; the view holds a
// plain pointer to it. Keep this order.
struct Grid
{
    ItemModel model;
    GridView grid;
    explicit Grid(int rows = 50)
        : model(rows)
    {
        grid.setModel(&model);
        grid.resize(800, 500);
    }
};

// Takes the logical column. The position comes from the header itself, so it stays right after
// columns are moved or scrolled, and it is relative to the header's viewport, where the clicks are
// sent.
QRect headerSectionRect(QHeaderView* header, int logical)
{
    return {header->sectionViewportPosition(logical), 0, header->sectionSize(logical), header->height()};
}

} // namespace

TEST(GridView, ColumnsByKeyShowHideResizeAndMove)
{
    Grid g;
    EXPECT_EQ(g.grid.columnKeys(), (QStringList{"ID", "NAME", "YEAR", "IMAGE_FRONT", "STATUS"}));
    EXPECT_EQ(g.grid.columnOf("year"), 2);  // keys ignore letter case
    EXPECT_EQ(g.grid.columnOf("MISSING"), -1);

    g.grid.setColumnVisible("ID", false);
    // ID is hidden but still has a place, so the visual order becomes STATUS, ID, NAME, YEAR,
    // IMAGE_FRONT.
    g.grid.moveColumn("STATUS", 0);
    g.grid.setColumnWidth("NAME", 222);
    EXPECT_EQ(g.grid.visibleColumns(), (QStringList{"STATUS", "NAME", "YEAR", "IMAGE_FRONT"}));
    EXPECT_FALSE(g.grid.isColumnVisible("ID"));
    EXPECT_EQ(g.grid.columnWidth("NAME"), 222);
    EXPECT_EQ(g.grid.visualIndex("STATUS"), 0);

    // Explicit keys win over the model's.
    g.grid.setColumnKeys({"A", "B"});
    EXPECT_EQ(g.grid.columnKey(1), "B");
    // Only two explicit keys were given, so the third column falls back to the model's key.
    EXPECT_EQ(g.grid.columnKey(2), "YEAR");
}

TEST(GridView, HeaderClicksAskTheCallerToSortAndShowOnlyWhatItConfirmed)
{
    Grid g;
    g.grid.setColumnSortable("STATUS", false);
    g.grid.show();
    QHeaderView* header = g.grid.tableView()->horizontalHeader();
    QSignalSpy spy(&g.grid, &GridView::sortRequested);
    // The caller sorts and confirms every request except the second one.
    int answered = 0;
    // Plays the part of the caller: the grid only asks, and the arrow moves when setSortIndicator
    // answers. Counting the requests lets the second one go unanswered.
    QObject::connect(&g.grid, &GridView::sortRequested, [&](const QString& key, Qt::SortOrder order, bool) {
        if (++answered != 2)
            g.grid.setSortIndicator(key, order);
    });

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, headerSectionRect(header, 1).center());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), "NAME");
    EXPECT_EQ(spy.at(0).at(1).value<Qt::SortOrder>(), Qt::AscendingOrder);
    EXPECT_FALSE(spy.at(0).at(2).toBool());
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

    // Not confirmed: the header keeps showing the ascending sort.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, headerSectionRect(header, 1).center());
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(1).value<Qt::SortOrder>(), Qt::DescendingOrder);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(g.grid.sortKey(), "NAME");

    // The next direction follows from the confirmed sort, not from the last request. Ascending is
    // still in force, so this third click asks for descending again and now gets it.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, headerSectionRect(header, 1).center());
    EXPECT_EQ(g.grid.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ShiftModifier, headerSectionRect(header, 2).center());
    ASSERT_EQ(spy.count(), 4);
    EXPECT_EQ(spy.at(3).at(0).toString(), "YEAR");
    // The last argument is true for the Shift click and was false for the plain one.
    EXPECT_TRUE(spy.at(3).at(2).toBool());

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, headerSectionRect(header, 4).center());
    EXPECT_EQ(spy.count(), 4);  // an unsortable column asks nothing
    // Column 2 is YEAR, confirmed by the answer to the fourth request; the click on STATUS left it
    // alone.
    EXPECT_EQ(header->sortIndicatorSection(), 2);
}

// Adds nothing to its base; it gives the layout tests a suite of their own with tempPath
// available.
class GridLayoutFile : public TempDirTest
{
};

TEST_F(GridLayoutFile, ALayoutSurvivesSaveAndRestoreInAnotherGrid)
{
    const QString path = tempPath("GridCustom_2023.ini");
    {
        // The first grid lives in its own block, so the second one can learn the layout from the
        // file alone.
        Grid g;
        g.grid.setColumnVisible("YEAR", false);
        g.grid.moveColumn("NAME", 0);
        g.grid.setColumnWidth("NAME", 260);
        g.grid.setSortIndicator("NAME", Qt::DescendingOrder);
        g.grid.setRowHeight(80);
        g.grid.setCardWidth(180);
        g.grid.setMode(GridView::Cards);
        IniFile ini(path);
        g.grid.saveLayout(ini, "tvListDetails");
        // Writes the values to disk; the IniFile opened below reads them from there.
        ASSERT_TRUE(ini.updateFile());
    }
    IniFile ini(path);
    // The fields are position, width and visible flag: NAME was moved to place 0, is 260 wide and
    // is shown.
    EXPECT_EQ(ini.readString("tvListDetails", "Column.NAME"), "0,260,1");
    // Takes everything from the third field on, so the check does not depend on the position or
    // width saved for a hidden column.
    EXPECT_EQ(ini.readString("tvListDetails", "Column.YEAR").section(',', 2), "0");
    EXPECT_EQ(ini.readString("tvListDetails", "SortOrder"), "DESC");

    Grid g;
    EXPECT_TRUE(g.grid.restoreLayout(ini, "tvListDetails"));
    EXPECT_EQ(g.grid.visibleColumns(), (QStringList{"NAME", "ID", "IMAGE_FRONT", "STATUS"}));
    EXPECT_EQ(g.grid.columnWidth("NAME"), 260);
    EXPECT_EQ(g.grid.sortKey(), "NAME");
    EXPECT_EQ(g.grid.sortOrder(), Qt::DescendingOrder);
    // The header counts logical columns, so NAME is still section 1 although it now stands first.
    EXPECT_EQ(g.grid.tableView()->horizontalHeader()->sortIndicatorSection(), 1);
    EXPECT_EQ(g.grid.rowHeight(), 80);
    EXPECT_EQ(g.grid.cardWidth(), 180);
    EXPECT_EQ(g.grid.cardDelegate()->cardWidth(), 180);
    EXPECT_EQ(g.grid.mode(), GridView::Cards);

    // Showing the hidden column again brings it back with a usable width.
    g.grid.setColumnVisible("YEAR", true);
    EXPECT_GT(g.grid.columnWidth("YEAR"), 10);
}

TEST_F(GridLayoutFile, RestoreIgnoresUnknownAndDamagedColumnsAndKeepsTheOthers)
{
    const QString path = tempPath("layout.ini");
    {
        IniFile ini(path);
        ini.writeString("view", "Column.GONE", "0,100,1");     // a column the view lacks
        ini.writeString("view", "Column.YEAR", "0,90,1");
        ini.writeString("view", "Column.NAME", "1,abc,0");     // damaged: left as it is
        ini.writeString("view", "Column.STATUS", "2,50,0");
        ini.writeString("view", "SortColumn", "NOPE; DROP");   // unknown sort column: none
        ini.updateFile();
    }
    IniFile ini(path);
    Grid g;
    // Set beforehand so that the damaged entry can be seen to leave the width alone. Its visible
    // flag of 0 must be ignored along with "abc", so NAME also stays shown.
    g.grid.setColumnWidth("NAME", 150);
    // A missing section returns false and leaves the grid exactly as it was.
    EXPECT_FALSE(g.grid.restoreLayout(ini, "missing section"));
    EXPECT_EQ(g.grid.visibleColumns(), (QStringList{"ID", "NAME", "YEAR", "IMAGE_FRONT", "STATUS"}));

    EXPECT_TRUE(g.grid.restoreLayout(ini, "view"));
    // ID, NAME and IMAGE_FRONT keep their places 0, 1, 3; YEAR and STATUS fill the rest in order.
    EXPECT_EQ(g.grid.visibleColumns(), (QStringList{"ID", "NAME", "YEAR", "IMAGE_FRONT"}));
    EXPECT_FALSE(g.grid.isColumnVisible("STATUS"));
    EXPECT_EQ(g.grid.columnWidth("YEAR"), 90);
    EXPECT_EQ(g.grid.columnWidth("NAME"), 150);
    EXPECT_EQ(g.grid.sortKey(), QString());
}

TEST(GridView, CardModeSharesTheCurrentRowAndLaysOutCards)
{
    // Enough rows that card 1234 lies far outside the first screen and has to be scrolled to.
    Grid g(2000);
    auto* marks = new StatusMarkDelegate(&g.grid);
    marks->setMarkRole(MarksRole);
    marks->setLayout({QSize(32, 16), 1, QPoint(0, 0), 0});
    auto* picture = new PictureDelegate(&g.grid);
    g.grid.cardDelegate()->setRows({{3, QString(), 5, picture},
                                    {1, "Name", 1, nullptr},
                                    {2, "Year", 1, nullptr},
                                    {4, "Status", 1, marks}});
    g.grid.setCardWidth(200);
    g.grid.show();
    QSignalSpy rows(&g.grid, &GridView::currentRowChanged);
    g.grid.setCurrentRow(1234);
    g.grid.setMode(GridView::Cards);
    EXPECT_EQ(g.grid.activeView(), g.grid.cardView());
    EXPECT_EQ(g.grid.cardView()->currentIndex().row(), 1234);
    // One signal for setCurrentRow; switching to cards carries the row over without reporting it
    // again.
    EXPECT_EQ(rows.count(), 1);
    QApplication::processEvents();

    // A card is the view's item for column 0 of its row, so that index gives the rectangle of the
    // whole card.
    const QRect card = g.grid.cardView()->visualRect(g.grid.model()->index(1234, 0));
    EXPECT_EQ(card.width(), 200);
    EXPECT_TRUE(g.grid.cardView()->viewport()->rect().intersects(card));  // scrolled into view

    // A click on the third mark of the card's status line reports that mark of that row.
    QSignalSpy clicked(marks, &StatusMarkDelegate::markClicked);
    // The delegate derives its line positions from the font, so the option must carry the card
    // view's own font or the computed point misses the painted line.
    QStyleOptionViewItem opt;
    opt.font = g.grid.cardView()->font();
    opt.fontMetrics = g.grid.cardView()->fontMetrics();
    // The 3 is the place in the setRows list, where the status comes fourth; it is not the model
    // column, which is 4.
    const QRect statusLine = g.grid.cardDelegate()->valueRect(opt, card, 3);
    const QPoint onThird = StatusMarkDelegate::markRect(marks->markLayout(), statusLine, 2).center();
    QTest::mouseClick(g.grid.cardView()->viewport(), Qt::LeftButton, {}, onThird);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<QModelIndex>().row(), 1234);
    // The signal names the STATUS cell behind the card line, not the card's own column 0.
    EXPECT_EQ(clicked.at(0).at(0).value<QModelIndex>().column(), 4);
    EXPECT_EQ(clicked.at(0).at(1).toInt(), 2);

    // The current row is shared in both directions: chosen among the cards, it is found again in
    // the table.
    g.grid.setCurrentRow(7);
    g.grid.setMode(GridView::Table);
    EXPECT_EQ(g.grid.tableView()->currentIndex().row(), 7);
}

struct MarkHit
{
    const char* name;
    // With 0 the marks run in a single line; with 4 they are stacked four high before the next
    // column starts.
    int perColumn;
    QPoint pos;  // relative to the cell's top left
    int mark;
};

class StatusMarkGeometry : public ::testing::TestWithParam<MarkHit>
{
};

TEST_P(StatusMarkGeometry, FindsTheMarkUnderThePointer)
{
    const MarkHit& c = GetParam();
    // Marks of 32 by 16 with a gap of 1 repeat every 33 pixels across and every 17 down, starting
    // at (1, 1). The first covers x 1 to 32, x 33 is the gap and x 34 is the second mark. Stacked,
    // y 17 is the gap and y 18 the second mark.
    const StatusMarkLayout layout{QSize(32, 16), 1, QPoint(1, 1), c.perColumn};
    const QRect cell(100, 40, 400, 80);
    // The final argument is the number of marks. The sixth starts at 5 * 33 + 1 = 166; a seventh
    // would start at 199, where the answer is -1.
    EXPECT_EQ(StatusMarkDelegate::markAt(layout, cell, cell.topLeft() + c.pos, 6), c.mark) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatusMarkGeometry,
    ::testing::Values(MarkHit{"first mark", 0, {1, 1}, 0}, MarkHit{"last pixel of the first", 0, {32, 16}, 0},
                      MarkHit{"gap pixel", 0, {33, 5}, -1}, MarkHit{"one pixel further", 0, {34, 5}, 1},
                      MarkHit{"before the origin", 0, {0, 5}, -1}, MarkHit{"below the row", 0, {5, 17}, -1},
                      MarkHit{"sixth", 0, {5 * 33 + 1, 1}, 5}, MarkHit{"beyond the last", 0, {6 * 33 + 1, 1}, -1},
                      MarkHit{"stacked second", 4, {1, 18}, 1}, MarkHit{"stacked gap", 4, {1, 17}, -1},
                      MarkHit{"fifth starts a column", 4, {34, 1}, 4}, MarkHit{"fourth", 4, {10, 3 * 17 + 1}, 3}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "first mark" becomes
        // "first_mark". Case names must stay distinct after this replacement.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(GridView, ClickingAStatusMarkInTheTableReportsItUnlessShiftOrCtrlIsHeld)
{
    Grid g;
    auto* marks = new StatusMarkDelegate(&g.grid);
    marks->setMarkRole(MarksRole);
    g.grid.setColumnDelegate("STATUS", marks);
    g.grid.setColumnWidth("STATUS", 140);
    g.grid.show();
    QSignalSpy clicked(marks, &StatusMarkDelegate::markClicked);
    QTableView* table = g.grid.tableView();
    // Taken after show(), when the table is laid out; the mark positions are computed from this
    // rectangle.
    const QRect cell = table->visualRect(g.model.index(3, 4));
    const QPoint second = StatusMarkDelegate::markRect(marks->markLayout(), cell, 1).center();

    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ShiftModifier, second);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, second);
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, second);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<QModelIndex>().row(), 3);
    EXPECT_EQ(clicked.at(0).at(1).toInt(), 1);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(33, 5));  // the gap
    EXPECT_EQ(clicked.count(), 1);

    // The cursor follows the pointer: a hand over a mark, the arrow again over the NAME cell of
    // the same row.
    QTest::mouseMove(table->viewport(), second);
    EXPECT_EQ(table->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(table->viewport(), table->visualRect(g.model.index(3, 1)).center());
    EXPECT_EQ(table->viewport()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(marks->marks(g.model.index(3, 4)).size(), 3);
    // Row 3 is odd and row 4 even, so the first mark is off in one and on in the other.
    EXPECT_FALSE(marks->marks(g.model.index(3, 4))[0].on);
    EXPECT_TRUE(marks->marks(g.model.index(4, 4))[0].on);
}

TEST(GridView, AHundredThousandRowsPaintOnlyTheVisiblePicturesOnceEach)
{
    Grid g(100000);
    ThumbnailCache cache(2048);
    auto* picture = new PictureDelegate(&g.grid);
    picture->setCache(&cache);
    g.grid.setColumnDelegate("IMAGE_FRONT", picture);
    g.grid.setRowHeight(80);
    g.grid.setColumnWidth("IMAGE_FRONT", 80);
    g.grid.show();
    QTableView* table = g.grid.tableView();

    // grab() paints at once, so the decode count can be read on the next lines without waiting for
    // a paint event.
    table->viewport()->grab();
    // Full rows plus two for those cut off at the edges: a viewport 400 pixels high gives 400 / 80
    // + 2 = 7.
    const int visibleRows = table->viewport()->height() / 80 + 2;
    // Ten distinct pictures, named by row key or by content: at most ten decodes however many rows.
    EXPECT_GT(cache.decodeCount(), 0);
    EXPECT_LE(cache.decodeCount(), qMin(10, visibleRows));
    const int first = cache.decodeCount();
    table->viewport()->grab();
    EXPECT_EQ(cache.decodeCount(), first);  // the second paint comes from the cache

    // Jumps to the last rows. They are new to the view but use the same ten pictures, so the limit
    // of ten decodes still holds.
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    table->viewport()->grab();
    EXPECT_LE(cache.decodeCount(), 10);
    EXPECT_EQ(table->verticalHeader()->sectionSize(99999), 80);
    EXPECT_TRUE(table->findChildren<QWidget*>().size() < 40);  // no widget per row
}

TEST(ThumbnailCache, ScalesToTheBoxKeepsTheAspectAndStaysSmall)
{
    const QByteArray big = jpeg(1600, 1200, Qt::darkYellow);
    const QImage small = ThumbnailCache::decode(big, QSize(80, 80));
    // The longer side decides: 1600 shrinks to 80, a factor of 20, and 1200 becomes 60.
    EXPECT_EQ(small.size(), QSize(80, 60));
    EXPECT_TRUE(ThumbnailCache::decode(QByteArray("not a picture"), QSize(80, 80)).isNull());
    EXPECT_TRUE(ThumbnailCache::decode(QByteArray(), QSize(80, 80)).isNull());

    ThumbnailCache cache(20);  // 20,000 pixels: five 80x60 pictures
    // The same bytes under ten different keys are decoded ten times: the key, not the content,
    // identifies an entry here.
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(cache.thumbnail(big, QSize(80, 80), QString::number(i)).isNull());
    EXPECT_EQ(cache.count(), 5);
    EXPECT_EQ(cache.decodeCount(), 10);
    cache.thumbnail(big, QSize(80, 80), "9");  // the most recent one is still there
    EXPECT_EQ(cache.decodeCount(), 10);
    cache.thumbnail(big, QSize(80, 80), "0");  // the oldest was dropped
    EXPECT_EQ(cache.decodeCount(), 11);
    EXPECT_TRUE(cache.thumbnail(QByteArray("junk"), QSize(80, 80)).isNull());
}

TEST(IncrementalSearch, TypingFindsTheNextMatchingRowAndEnterGoesOn)
{
    Grid g(300);
    QLineEdit box;
    IncrementalSearch search(g.grid.tableView(), &box);
    search.setColumn(1);
    g.grid.show();
    QSignalSpy notFound(&search, &IncrementalSearch::notFound);

    // Letter case is ignored and the text is matched from the start, so rows 120 to 129 fit while
    // row 12, "Item 000012", does not.
    QTest::keyClicks(&box, "item 00012");
    EXPECT_EQ(g.grid.currentRow(), 120);  // "Item 000120" is the first from the top
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(g.grid.currentRow(), 121);
    // Row 129 is the last match, so the next step has to start again from the top.
    g.grid.setCurrentRow(129);
    QTest::keyClick(&box, Qt::Key_F3);
    EXPECT_EQ(g.grid.currentRow(), 120);  // wraps round to the first match
    // The box now reads "item 00012x", which no row matches: one signal, and the current row stays
    // put.
    QTest::keyClicks(&box, "x");
    EXPECT_EQ(notFound.count(), 1);
    EXPECT_EQ(g.grid.currentRow(), 120);
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_TRUE(box.text().isEmpty());

    // From here the text may stand anywhere in the cell; "0299" occurs inside "Item 000299" but
    // starts no row.
    search.setMatchContains(true);
    EXPECT_EQ(search.search("0299", 0), 299);
}

TEST(GridView, TheScrollbarModeReachesTableAndCards)
{
    struct Case
    {
        ui::ScrollbarMode mode;
        bool mouseDragScrolls;
    };
    // Classic comes twice, so the way back from the other modes is covered as well as the start.
    const Case cases[] = {{ui::ScrollbarMode::Classic, false},
                          {ui::ScrollbarMode::Touch, true},
                          {ui::ScrollbarMode::Hybrid, false},
                          {ui::ScrollbarMode::Classic, false}};
    Grid g(2000);
    g.grid.show();
    for (const Case& c : cases) {
        g.grid.setScrollbarMode(c.mode);
        EXPECT_EQ(g.grid.scrollbarMode(), c.mode);
        for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(g.grid.tableView()),
                                        static_cast<QAbstractItemView*>(g.grid.cardView())}) {
            // The cards scroll by pixel in every mode; the table does so in Touch and Hybrid and
            // goes back to whole rows in Classic.
            EXPECT_EQ(view->verticalScrollMode() == QAbstractItemView::ScrollPerPixel,
                      c.mode != ui::ScrollbarMode::Classic || view == g.grid.cardView());
        }
        // Drag upwards with the mouse: only the touch mode takes it as a scrolling drag.
        QWidget* vp = g.grid.tableView()->viewport();
        const QPoint start(200, 400);
        // Ten moves of 30 pixels with 15 ms between them make a drag of 300 pixels, spread over
        // time as a real one would be.
        QTest::mousePress(vp, Qt::LeftButton, {}, start);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(vp, start - QPoint(0, step * 30), 15);
        // hasScroller is asked first because QScroller::scroller creates a scroller when there is
        // none. The state is read before the button is released, since the release ends the drag.
        const bool dragging = QScroller::hasScroller(vp) && QScroller::scroller(vp)->state() == QScroller::Dragging;
        QTest::mouseRelease(vp, Qt::LeftButton, {}, start - QPoint(0, 300), 15);
        EXPECT_EQ(dragging, c.mouseDragScrolls) << int(c.mode);
        // Stops any motion left after the release, so it cannot run on into the next mode's case.
        if (QScroller::hasScroller(vp))
            QScroller::scroller(vp)->stop();
    }
}

TEST(GridView, BandsShowAboveTheHeader)
{
    Grid g;
    g.grid.show();
    EXPECT_EQ(g.grid.bands().size(), 0);
    // Bands name their columns by key. STATUS belongs to none of them.
    g.grid.setBands({{"Item", {"NAME", "YEAR"}}, {"Pictures", {"IMAGE_FRONT"}}});
    QApplication::processEvents();
    QWidget* bandRow = g.grid.findChild<QWidget*>("gridBands");
    ASSERT_NE(bandRow, nullptr);
    EXPECT_TRUE(bandRow->isVisible());
    EXPECT_GT(bandRow->height(), 10);
    // The band row must end at or above the table's top edge, so the two do not overlap.
    EXPECT_LT(bandRow->geometry().bottom(), g.grid.tableView()->geometry().top() + 1);
    // An empty list hides the band row; the widget itself remains, which is why the pointer can
    // still be used.
    g.grid.setBands({});
    EXPECT_FALSE(bandRow->isVisible());
}

TEST(GridView, BandsSetBeforeTheColumnsShowOnceTheColumnsCome)
{
    // A grid whose dataset opens later: the bands are given while it has no columns.
    QStandardItemModel model;
    GridView grid;
    grid.setModel(&model);
    grid.resize(600, 300);
    // Neither key exists yet, so the grid has to keep the bands and match them when columns
    // arrive.
    grid.setBands({{"Have", {"QUANTITY"}}, {QString(), {"NOTE"}}});
    grid.show();
    QApplication::processEvents();
    model.setColumnCount(2);
    // This model sets no separate key role, so the header texts serve as the keys that the bands
    // refer to.
    model.setHorizontalHeaderLabels({"QUANTITY", "NOTE"});
    model.appendRow({new QStandardItem("1"), new QStandardItem("a")});
    QApplication::processEvents();
    QWidget* bandRow = grid.findChild<QWidget*>("gridBands");
    ASSERT_NE(bandRow, nullptr);
    EXPECT_TRUE(bandRow->isVisible());
    // The band row was first laid out with no columns; this makes sure it got a real height
    // afterwards.
    EXPECT_GE(bandRow->height(), grid.tableView()->horizontalHeader()->height() - 1);
    EXPECT_GT(bandRow->height(), 10);
}

TEST(ThumbnailLoader, FetchesOffTheInterfaceThreadOnceAndCachesTheScaledPicture)
{
    const QByteArray big = jpeg(800, 400, Qt::darkCyan);
    QThread* fetchThread = nullptr;
    // Runs on a worker thread. What it captures is declared before the loader and so outlives it,
    // and fetchThread is read only after waitForDone.
    ThumbnailLoader loader([&](const QString& key) {
        fetchThread = QThread::currentThread();
        return key == "broken" ? QByteArray("junk") : big;
    });
    QSignalSpy ready(&loader, &ThumbnailLoader::ready);

    EXPECT_TRUE(loader.pixmap("7", QSize(80, 80)).isNull());  // not yet
    EXPECT_TRUE(loader.pixmap("7", QSize(80, 80)).isNull());  // asked twice, fetched once
    // Waits for the workers, but their results still have to be delivered to this thread; the
    // processEvents after it does that. Both calls are needed before checking the signal or the
    // cache.
    loader.waitForDone();
    QApplication::processEvents();
    ASSERT_EQ(ready.count(), 1);
    EXPECT_EQ(ready.at(0).at(0).toString(), "7");
    EXPECT_NE(fetchThread, QThread::currentThread());
    // 800 by 400 fitted into a box of 80 by 80 gives 80 by 40.
    EXPECT_EQ(loader.pixmap("7", QSize(80, 80)).size(), QSize(80, 40));
    EXPECT_EQ(loader.fetchCount(), 1);

    loader.pixmap("broken", QSize(80, 80));
    loader.waitForDone();
    QApplication::processEvents();
    EXPECT_TRUE(loader.pixmap("broken", QSize(80, 80)).isNull());
    EXPECT_EQ(loader.fetchCount(), 2);  // an unreadable picture is not fetched again
    EXPECT_EQ(loader.pendingCount(), 0);
}

TEST(ThumbnailLoader, DropsAnswersAfterClearAndServesTheNewestRequestsFirst)
{
    const QByteArray pic = jpeg(100, 100, Qt::gray);
    // Starts with no permits, so a fetch blocks until the test releases one. Each fetch takes one
    // permit, and waitForDone would never return without enough of them.
    QSemaphore gate;
    QStringList fetched;
    // Guards the list because two workers may append to it at the same time.
    QMutex mutex;
    ThumbnailLoader loader([&](const QString& key) {
        gate.acquire();
        QMutexLocker lock(&mutex);
        fetched.append(key);
        return pic;
    });
    QSignalSpy ready(&loader, &ThumbnailLoader::ready);

    loader.pixmap("old", QSize(50, 50));
    QTest::qWait(20);  // the worker holds "old" at the gate
    loader.clear();    // the list changed meanwhile
    gate.release();
    loader.waitForDone();
    QApplication::processEvents();
    EXPECT_EQ(ready.count(), 0);
    // Still empty: the answer that came after clear() was neither announced nor cached, so this
    // call queues a new fetch, which the next release lets through.
    EXPECT_TRUE(loader.pixmap("old", QSize(50, 50)).isNull());  // asked again after the clear
    gate.release();
    loader.waitForDone();
    QApplication::processEvents();
    EXPECT_EQ(ready.count(), 1);

    // Scrolling past 200 rows: only the newest requests are kept, the newest served first.
    fetched.clear();
    // The gate is closed again, so requests pile up and the oldest waiting ones have to be
    // dropped.
    for (int i = 0; i < 200; ++i)
        loader.pixmap(QString::number(i), QSize(50, 50));
    EXPECT_LE(loader.pendingCount(), ThumbnailLoader::MaxQueued + 2);  // queued plus two at work
    // More permits than there can be fetches for 200 rows, so no worker stays blocked.
    gate.release(400);
    loader.waitForDone();
    QApplication::processEvents();
    // Two workers may have taken early rows before the rest arrived; everything else is the
    // newest MaxQueued rows, the newest first.
    EXPECT_LE(fetched.size(), ThumbnailLoader::MaxQueued + 2);
    // Up to two early rows may come before it, so the newest row must be among the first three.
    EXPECT_TRUE(fetched.mid(0, 3).contains("199"));
    // Counts the rows too old to belong to the newest MaxQueued; the two workers can account for
    // at most two.
    const int dropped = int(std::count_if(fetched.begin(), fetched.end(), [](const QString& k) {
        return k.toInt() < 200 - ThumbnailLoader::MaxQueued;
    }));
    EXPECT_LE(dropped, 2);
}

TEST(GridView, PicturesFromALoaderNeverReadTheCellAndArriveAfterThePlaceholder)
{
    Grid g(100000);
    // Counts ready signals, one for each picture that arrived, not the calls of the fetch
    // function.
    int fetches = 0;
    const QByteArray pic = jpeg(300, 300, Qt::darkRed);
    ThumbnailLoader loader([&](const QString&) { return pic; });
    auto* picture = new PictureDelegate(&g.grid);
    picture->setLoader(&loader);
    // Uses the ID as the key, so every row has a picture of its own and the number of fetches
    // shows how many rows were asked for.
    picture->setKeyFunction([](const QModelIndex& i) { return i.siblingAtColumn(0).data().toString(); });
    QPixmap placeholder(20, 20);
    placeholder.fill(Qt::lightGray);
    picture->setPlaceholder(placeholder);
    g.grid.setColumnDelegate("IMAGE_FRONT", picture);
    g.grid.setRowHeight(80);
    g.grid.setColumnWidth("IMAGE_FRONT", 80);
    g.grid.show();
    QObject::connect(&loader, &ThumbnailLoader::ready, [&] { ++fetches; });

    QTableView* table = g.grid.tableView();
    table->verticalScrollBar()->setValue(50000 * 80 / 80);
    // This paint draws placeholders and queues the requests; without it there would be nothing to
    // wait for.
    const QImage before = table->viewport()->grab().toImage();
    loader.waitForDone();
    QApplication::processEvents();
    const int visibleRows = table->viewport()->height() / 80 + 2;
    EXPECT_GT(fetches, 0);
    EXPECT_LE(fetches, visibleRows);
    // Stays at zero because the delegate gets the bytes from the loader and not from the model.
    EXPECT_EQ(g.model.pictureReads, 0);
    const QImage after = table->viewport()->grab().toImage();
    EXPECT_NE(before, after);  // the pictures replaced the placeholders
    loader.waitForDone();
    QApplication::processEvents();
    EXPECT_EQ(loader.pendingCount(), 0);
}

TEST(GridView, FooterHoldsATextPerColumn)
{
    Grid g;
    g.grid.show();
    QWidget* footer = g.grid.findChild<QWidget*>("gridFooter");
    ASSERT_NE(footer, nullptr);
    EXPECT_FALSE(g.grid.isFooterVisible());
    g.grid.setFooterVisible(true);
    // Set under "year" and read back as "YEAR": footer keys ignore letter case as well.
    g.grid.setFooterText("year", "Count: 50", Qt::AlignLeft);
    EXPECT_EQ(g.grid.footerText("YEAR"), "Count: 50");
    QApplication::processEvents();
    EXPECT_TRUE(footer->isVisible());
    EXPECT_GE(footer->geometry().top(), g.grid.tableView()->geometry().bottom());
    // Comparing pictures proves that the text is really painted and really goes away, not merely
    // stored.
    const QImage withText = footer->grab().toImage();
    g.grid.setFooterText("YEAR", QString());  // an empty text removes it
    EXPECT_EQ(g.grid.footerText("YEAR"), QString());
    EXPECT_NE(footer->grab().toImage(), withText);
    g.grid.setFooterVisible(false);
    EXPECT_FALSE(footer->isVisible());
}

TEST(GridView, TheColumnChooserShowsAndHidesCustomizableColumns)
{
    Grid g;
    g.grid.setColumnCustomizable("STATUS", false);  // a hidden helper column the user never sees
    g.grid.setColumnVisible("YEAR", false);
    // Created after the two setup calls, so it counts nothing but the changes made through the
    // menu.
    QSignalSpy changed(&g.grid, &GridView::layoutChanged);
    // The caller owns the menu, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(g.grid.createColumnMenu());
    QStringList names;
    for (QAction* a : menu->actions())
        names.append(a->objectName());
    EXPECT_EQ(names, (QStringList{"ID", "NAME", "YEAR", "IMAGE_FRONT"}));
    // Hidden columns stay in the menu, unchecked; only the column marked as not customizable is
    // missing. YEAR is therefore third.
    QAction* year = menu->actions().at(2);
    EXPECT_EQ(year->text(), "Year");
    EXPECT_FALSE(year->isChecked());
    year->trigger();
    EXPECT_TRUE(g.grid.isColumnVisible("YEAR"));
    menu->actions().at(0)->trigger();
    EXPECT_FALSE(g.grid.isColumnVisible("ID"));
    EXPECT_EQ(changed.count(), 2);
}

TEST(GridView, TheColumnChooserShowsAnAmpersandInACaptionAsText)
{
    // A user's own column caption may hold "&"; a menu would take it for a shortcut mark.
    QStandardItemModel model(1, 2);
    // The second caption holds two real ampersands and both must be shown, so each one has to be
    // escaped, not just single ones.
    const QStringList captions{QStringLiteral("Name &Year"), QStringLiteral("Buy && Sell")};
    for (int c = 0; c < 2; ++c) {
        model.setHeaderData(c, Qt::Horizontal, captions[c], Qt::DisplayRole);
        model.setHeaderData(c, Qt::Horizontal, QStringLiteral("CUSTOM%1").arg(c + 1), GridView::ColumnKeyRole);
    }
    GridView grid;
    grid.setModel(&model);
    std::unique_ptr<QMenu> menu(grid.createColumnMenu());
    ASSERT_EQ(menu->actions().size(), 2);
    // iconText is derived from the action's text with the shortcut marks removed. "Name &Year"
    // comes back whole only if the menu text doubled the ampersand.
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(menu->actions().at(c)->iconText(), captions[c]);  // the text as the menu draws it
}

TEST(GridView, AutoWidthFitsColumnsAndCardsToTheView)
{
    Grid g(500);
    g.grid.resize(700, 400);
    g.grid.show();
    g.grid.setAutoWidth(true);
    QApplication::processEvents();
    QTableView* table = g.grid.tableView();
    int total = 0;
    for (const QString& key : g.grid.visibleColumns())
        total += g.grid.columnWidth(key);
    // The few pixels of tolerance leave room for rounding when the width is shared out.
    EXPECT_NEAR(total, table->viewport()->width(), 5);
    // Has to be off before a width set by hand can hold; otherwise the columns would be fitted to
    // the view again.
    g.grid.setAutoWidth(false);
    g.grid.setColumnWidth("NAME", 400);
    EXPECT_EQ(g.grid.columnWidth("NAME"), 400);

    g.grid.setMode(GridView::Cards);
    g.grid.setCardWidth(200);
    g.grid.setCardAutoWidth(true);
    QApplication::processEvents();
    QListView* cards = g.grid.cardView();
    // Each card takes its set width plus spacing on both sides. With a viewport of 680 and a
    // spacing of 4 that is 680 / 208 = 3 cards a line.
    const int perLine = cards->viewport()->width() / (200 + 2 * cards->spacing());
    const QRect first = cards->visualRect(g.model.index(0, 0));
    // Indexes count from 0, so this is the last card expected on the first line.
    const QRect last = cards->visualRect(g.model.index(perLine - 1, 0));
    EXPECT_GT(first.width(), 200);
    EXPECT_EQ(first.top(), last.top());               // still that many cards on a line
    EXPECT_LE(last.right(), cards->viewport()->width());
    // The room left at the right must be less than half a card.
    EXPECT_GT(last.right(), cards->viewport()->width() - first.width() / 2);  // and they fill it
    // Stretching changes only what is drawn; saving the stretched width would tie the layout to
    // the window's size.
    EXPECT_EQ(g.grid.layoutState().cardWidth, 200);   // the layout keeps the set width
    g.grid.setCardAutoWidth(false);
    EXPECT_EQ(g.grid.cardDelegate()->cardWidth(), 200);
}

TEST_F(GridLayoutFile, OverADataSetModelColumnsAreKeyedByFieldNameNotCaption)
{
    MemDataSet items;
    items.addFieldDef("ID", DataType::Integer);
    items.addFieldDef("NAME", DataType::String, 40);
    items.addFieldDef("YEAR", DataType::Integer);
    // The fields are defined first, then the data set is created; only after that can labels be
    // set and records added.
    items.createDataSet();
    items.fieldByName("NAME").setDisplayLabel("Name");
    items.appendRecord({1, "Crown", 1900});
    DataSetModel model(&items);
    const QString path = tempPath("GridCustom_2023.ini");
    {
        GridView grid;
        grid.setModel(&model);
        EXPECT_EQ(grid.columnKeys(), (QStringList{"ID", "NAME", "YEAR"}));
        grid.setColumnVisible("YEAR", false);
        IniFile ini(path);
        grid.saveLayout(ini, "tvListDetails");
        ini.updateFile();
    }
    // A translated caption does not lose the layout.
    items.fieldByName("NAME").setDisplayLabel("Nom");
    IniFile ini(path);
    // The entry is stored under the field name, so the new caption set above cannot break the
    // link.
    EXPECT_TRUE(ini.valueExists("tvListDetails", "Column.NAME"));
    GridView grid;
    grid.setModel(&model);
    grid.restoreLayout(ini, "tvListDetails");
    // YEAR is shown in a fresh grid, so its absence proves that the saved layout was found and
    // applied.
    EXPECT_EQ(grid.visibleColumns(), (QStringList{"ID", "NAME"}));
}

TEST(GridView, CardRowsFollowTheColumnsShownAndTheirOrder)
{
    Grid g(20);
    g.grid.cardDelegate()->setRows({{1, "Name", 1, nullptr}, {2, "Year", 1, nullptr}, {4, "Status", 1, nullptr}});
    // After this one call, hiding, moving and restoring columns below reach the cards without
    // another sync.
    g.grid.syncCardRows();
    // Lists the model columns of the visible card rows in card order. A hidden column's row stays
    // in the list with visible off, so it can come back later.
    auto shown = [&] {
        QList<int> columns;
        for (const CardRow& row : g.grid.cardDelegate()->rows())
            if (row.visible)
                columns << row.column;
        return columns;
    };
    EXPECT_EQ(shown(), (QList<int>{1, 2, 4}));
    g.grid.setColumnVisible("YEAR", false);
    EXPECT_EQ(shown(), (QList<int>{1, 4}));
    g.grid.moveColumn("STATUS", 0);
    EXPECT_EQ(shown(), (QList<int>{4, 1}));
    // A restored layout reaches the cards too.
    GridLayoutState state = g.grid.layoutState();
    for (GridColumnState& col : state.columns)
        if (col.key == "YEAR")
            col.visible = true;
    g.grid.applyLayoutState(state);
    // YEAR returns behind NAME because that is its place among the columns: STATUS, ID, NAME,
    // YEAR, IMAGE_FRONT.
    EXPECT_EQ(shown(), (QList<int>{4, 1, 2}));
}

TEST(GridView, TheCellUnderTheMouseInTableAndCards)
{
    Grid g(50);
    g.grid.cardDelegate()->setRows({{1, "Name", 1, nullptr}, {4, QString(), 1, nullptr}});
    g.grid.show();
    QApplication::processEvents();
    QModelIndex cell;
    QRect rect;
    const QRect yearCell = g.grid.tableView()->visualRect(g.model.index(3, 2));
    // The position is relative to the viewport of the view passed in. On success both the cell and
    // its rectangle are filled.
    ASSERT_TRUE(g.grid.cellAt(g.grid.tableView(), yearCell.center(), &cell, &rect));
    EXPECT_EQ(cell, g.model.index(3, 2));
    EXPECT_EQ(rect, yearCell);
    g.grid.setMode(GridView::Cards);
    QApplication::processEvents();
    const QRect card = g.grid.cardView()->visualRect(g.model.index(2, 0));
    QStyleOptionViewItem opt;
    opt.font = g.grid.cardView()->font();
    opt.fontMetrics = g.grid.cardView()->fontMetrics();
    const QRect status = g.grid.cardDelegate()->valueRect(opt, card, 1);
    ASSERT_TRUE(g.grid.cellAt(g.grid.cardView(), status.center(), &cell, &rect));
    // The second card row shows model column 4, so the cell must name that column and not the
    // card's own column 0.
    EXPECT_EQ(cell, g.model.index(2, 4));
    EXPECT_EQ(rect, status);
    QSignalSpy pressed(&g.grid, &GridView::cellMousePressed);
    QTest::mouseClick(g.grid.cardView()->viewport(), Qt::LeftButton, Qt::ShiftModifier, status.center());
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed[0][0].value<QModelIndex>(), g.model.index(2, 4));
    // Argument 5 holds the keyboard modifiers, so a receiver can tell a Shift press from a plain
    // one.
    EXPECT_EQ(pressed[0][5].value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
}

TEST_F(GridLayoutFile, AStateHeldApartFromAViewRoundTripsAndOutOfRangeValuesAreIgnored)
{
    GridLayoutState state;
    state.mode = GridView::Cards;
    state.rowHeight = 100;
    state.cardWidth = 160;
    state.footer = 1;
    state.sortKey = "NAME";
    state.sortOrder = Qt::DescendingOrder;
    // Each entry holds key, position, width and visible flag.
    state.columns = {{"NAME", 0, 200, true}, {"YEAR", 1, 0, false}};
    const QString path = tempPath("GridDefault_2023.ini");
    {
        IniFile ini(path);
        GridView::writeLayoutState(ini, "frm.tv", state);
        ini.updateFile();
    }
    GridLayoutState back;
    ASSERT_TRUE(GridView::readLayoutState(IniFile(path), "frm.tv", &back));
    EXPECT_EQ(back.mode, GridView::Cards);
    EXPECT_EQ(back.rowHeight, 100);
    EXPECT_EQ(back.cardWidth, 160);
    EXPECT_EQ(back.footer, 1);
    EXPECT_EQ(back.sortKey, "NAME");
    EXPECT_EQ(back.sortOrder, Qt::DescendingOrder);
    ASSERT_EQ(back.columns.size(), 2);
    EXPECT_EQ(back.columns[1].key, "YEAR");
    EXPECT_FALSE(back.columns[1].visible);
    // An absent section is reported as false, which tells it apart from a section that holds
    // default values.
    EXPECT_FALSE(GridView::readLayoutState(IniFile(path), "frm.other", &back));
    {
        IniFile ini(path);
        // Three numbers outside their range, each of which must be ignored without spoiling the
        // rest of the section.
        ini.writeString("frm.tv", "RowHeight", "99999");
        ini.writeString("frm.tv", "CardWidth", "-4");
        ini.writeString("frm.tv", "Footer", "7");
        ini.updateFile();
    }
    ASSERT_TRUE(GridView::readLayoutState(IniFile(path), "frm.tv", &back));
    // The first read had put 100, 160 and 1 into this same state. The expected 0, 0 and -1 show
    // that a refused value reads as not set and that nothing old is carried over.
    EXPECT_EQ(back.rowHeight, 0);
    EXPECT_EQ(back.cardWidth, 0);
    EXPECT_EQ(back.footer, -1);
}

TEST(ThumbnailLoader, ABatchFetchAsksForAScreenfulAtOnce)
{
    QList<QStringList> calls;
    QMutex mutex;
    const QByteArray red = jpeg(200, 100, Qt::red);
    // The explicit BatchFetch selects the constructor that takes many keys at once instead of a
    // single key.
    ThumbnailLoader loader(ThumbnailLoader::BatchFetch([&](const QStringList& keys) {
        QMutexLocker lock(&mutex);
        calls.append(keys);
        // A key without a picture is simply left out of the answer; the loader must still count it
        // as done, or "none" would stay pending.
        QHash<QString, QByteArray> answer;
        for (const QString& k : keys)
            if (k != "none")
                answer.insert(k, red);
        return answer;
    }));
    for (int i = 0; i < 10; ++i)
        loader.pixmap(QString::number(i), QSize(40, 40));
    loader.pixmap("none", QSize(40, 40));
    loader.waitForDone();
    QApplication::processEvents();
    QStringList asked;
    for (const QStringList& keys : calls) {
        EXPECT_LE(keys.size(), ThumbnailLoader::MaxBatch);
        asked += keys;
    }
    // How the keys are split into batches, and in which order, depends on timing, so the test
    // merges and sorts them and compares only which were asked for.
    asked.sort();
    EXPECT_EQ(asked, (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "none"}));  // each once
    EXPECT_EQ(loader.pixmap("3", QSize(40, 40)).size(), QSize(40, 20));
    EXPECT_TRUE(loader.contains("3", QSize(40, 40)));
    EXPECT_TRUE(loader.pixmap("none", QSize(40, 40)).isNull());
    EXPECT_EQ(loader.pendingCount(), 0);
}

TEST(GridView, TheIndicatorsHeaderButtonOpensTheColumnChooser)
{
    Grid g(10);
    g.grid.show();
    g.grid.setShowIndicator(true);
    auto* corner = g.grid.tableView()->findChild<QAbstractButton*>("gridColumnChooserButton");
    ASSERT_NE(corner, nullptr);
    EXPECT_TRUE(corner->isVisible());
    corner->click();
    // click() has returned while the menu is still open, so the menu must be shown without
    // blocking; otherwise the test would hang on the line before.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->findChild<QAction*>("NAME") == nullptr);
    menu->close();
    QApplication::processEvents();
    // The corner button of a table normally selects everything; here it must open the menu and
    // leave the selection alone.
    EXPECT_LE(g.grid.selectionModel()->selectedRows().size(), 1);  // not every row selected
    g.grid.setShowIndicator(false);
    g.grid.setShowIndicator(true);
    // Switching the indicator off and on again must not leave a second button behind.
    EXPECT_EQ(g.grid.tableView()->findChildren<QAbstractButton*>("gridColumnChooserButton").size(), 1);
}

namespace {

// Cards over an editable model: NAME and YEAR rows as text, a PICTURE row painted by a
// delegate of its own, and a read-only NOTE.
struct EditableCards
{
    QStandardItemModel model;
    GridView grid;
    EditableCards()
    {
        model.setHorizontalHeaderLabels({"ID", "NAME", "YEAR", "PICTURE", "NOTE"});
        for (int r = 0; r < 12; ++r) {
            QList<QStandardItem*> items{new QStandardItem(QString::number(r)), new QStandardItem(QString("Item %1").arg(r)),
                                        new QStandardItem(QString::number(1900 + r)), new QStandardItem(),
                                        new QStandardItem("note")};
            // Items are editable by default, so NOTE is the one column the model itself locks.
            items[4]->setEditable(false);
            model.appendRow(items);
        }
        grid.setModel(&model);
        grid.cardDelegate()->setRows({{3, QString(), 3, new PictureDelegate(&grid)},
                                      {1, "Name", 1, nullptr},
                                      {2, "Year", 1, nullptr},
                                      {4, "Note", 1, nullptr}});
        grid.setCardWidth(220);
        grid.setMode(GridView::Cards);
        grid.resize(800, 500);
        grid.show();
        // Lets the card view lay itself out, so the rectangles computed afterwards are real.
        QApplication::processEvents();
    }
    // Gives the value area of one card line in viewport coordinates. cardRow counts in setRows
    // order: 0 is the picture, 1 the name, 2 the year, 3 the note.
    QRect valueRect(int row, int cardRow) const
    {
        QStyleOptionViewItem opt;
        opt.font = grid.cardView()->font();
        opt.fontMetrics = grid.cardView()->fontMetrics();
        const QRect card = grid.cardView()->visualRect(model.index(row, 0));
        return grid.cardDelegate()->valueRect(opt, card, cardRow);
    }
    // The open editor (a closed one is hidden until it is deleted).
    QLineEdit* editor() const
    {
        for (QLineEdit* e : grid.cardView()->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
};

} // namespace

TEST(GridView, ACardRowEditsInPlaceWhileCardEditingIsOn)
{
    EditableCards c;
    QWidget* vp = c.grid.cardView()->viewport();
    QSignalSpy doubleClicks(&c.grid, &GridView::cardDoubleClicked);

    // Off: the double-click is reported with the row's cell, and nothing opens.
    QTest::mouseDClick(vp, Qt::LeftButton, {}, c.valueRect(2, 1).center());
    ASSERT_EQ(doubleClicks.count(), 1);
    EXPECT_EQ(doubleClicks[0][0].value<QModelIndex>(), c.model.index(2, 0));
    // The signal carries the card first, as column 0, and then the cell under the pointer.
    EXPECT_EQ(doubleClicks[0][1].value<QModelIndex>(), c.model.index(2, 1));
    EXPECT_EQ(c.editor(), nullptr);

    // Switched on by the receiver of this very double-click, the editor opens on the row.
    QObject::connect(&c.grid, &GridView::cardDoubleClicked, &c.grid, [&] { c.grid.setCardEditing(true); });
    // The receiver switches editing on while the signal is being sent, so the grid has to check
    // the setting after sending it, not before.
    QTest::mouseDClick(vp, Qt::LeftButton, {}, c.valueRect(3, 1).center());
    QLineEdit* editor = c.editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Item 3"));
    EXPECT_TRUE(editor->geometry().intersects(c.valueRect(3, 1)));
    EXPECT_EQ(c.grid.currentRow(), 3);
    // With everything selected, typing replaces the old text instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, "Renamed");
    // Tab commits and goes on to the card's next editable row (the year).
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(c.model.index(3, 1).data().toString(), QStringLiteral("Renamed"));
    // Looked up again because Tab closed the first editor; the old pointer must not be used any
    // more.
    editor = c.editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("1903"));
    // Tab after the last editable row ends the editing (the note is read-only).
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(c.editor(), nullptr);
}

TEST(GridView, CardRowsOfPicturesReadOnlyCellsAndCaptionsOpenNoEditor)
{
    EditableCards c;
    c.grid.setCardEditing(true);
    QWidget* vp = c.grid.cardView()->viewport();
    QSignalSpy doubleClicks(&c.grid, &GridView::cardDoubleClicked);
    struct Case
    {
        const char* name;
        QPoint pos;
        bool cellReported;
    };
    // The value area of the name line; a point 20 pixels left of it falls on the caption.
    const QRect name = c.valueRect(1, 1);
    const Case cases[] = {
        {"picture row", c.valueRect(1, 0).center(), true},
        {"read-only note", c.valueRect(1, 3).center(), true},
        {"caption of the name row", QPoint(name.left() - 20, name.center().y()), false},
    };
    for (const Case& k : cases) {
        doubleClicks.clear();
        QTest::mouseDClick(vp, Qt::LeftButton, {}, k.pos);
        ASSERT_EQ(doubleClicks.count(), 1) << k.name;
        // A double-click on a caption is still reported for the card, but with an invalid cell.
        EXPECT_EQ(doubleClicks[0][1].value<QModelIndex>().isValid(), k.cellReported) << k.name;
        EXPECT_EQ(c.editor(), nullptr) << k.name;
    }
    EXPECT_FALSE(c.grid.editCardCell(c.model.index(1, 0)));  // the ID has no card row
    // A column the grid keeps read-only takes no editor on a card nor in the table.
    c.grid.setColumnReadOnly("YEAR", true);
    // The model would allow the edit, so the refusal comes from the grid's own setting.
    EXPECT_FALSE(c.grid.editCardCell(c.model.index(1, 2)));
    EXPECT_FALSE(c.grid.isCardCellEditable(c.model.index(1, 2)));
    c.grid.setMode(GridView::Table);
    c.grid.tableView()->setEditTriggers(QAbstractItemView::DoubleClicked);
    const QRect year = c.grid.tableView()->visualRect(c.model.index(1, 2));
    QTest::mouseDClick(c.grid.tableView()->viewport(), Qt::LeftButton, {}, year.center());
    // An open table editor would be the cell's index widget, so null means that none was opened.
    EXPECT_EQ(c.grid.tableView()->indexWidget(c.model.index(1, 2)), nullptr);
    c.grid.setColumnReadOnly("YEAR", false);
    // The same double-click now opens an editor, which shows that the read-only setting was what
    // stopped it before.
    QTest::mouseDClick(c.grid.tableView()->viewport(), Qt::LeftButton, {}, year.center());
    EXPECT_NE(c.grid.tableView()->indexWidget(c.model.index(1, 2)), nullptr);
    // Closes the table's editor before the grid goes back to cards.
    QTest::keyClick(c.grid.tableView()->indexWidget(c.model.index(1, 2)), Qt::Key_Escape);
    c.grid.setMode(GridView::Cards);
    // F2 edits the current card's first editable row; Escape leaves the value as it was.
    c.grid.setCurrentRow(5);
    c.grid.cardView()->setFocus();
    QTest::keyClick(c.grid.cardView(), Qt::Key_F2);
    QLineEdit* editor = c.editor();
    ASSERT_NE(editor, nullptr);
    // The picture line comes first on the card but takes no editor, so F2 goes on to the name.
    EXPECT_EQ(editor->text(), QStringLiteral("Item 5"));
    // Changes the text first, so that Escape has something to discard.
    QTest::keyClicks(editor, "x");
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(c.model.index(5, 1).data().toString(), QStringLiteral("Item 5"));
}
