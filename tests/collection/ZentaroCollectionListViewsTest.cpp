// The four views of the main list over the page's rows: designed columns, status mark clicks
// and hovers, grid layouts in the layout files, and the picture cache.

#include "CollectionTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "collection/ZentaroCollectionListViews.h"
#include "collection/ZentaroPictureCache.h"
#include "framework/DataModuleHalvard.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/CardDelegate.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ThumbnailLoader.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLocale>
#include <QListView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

// Runs the list views against the dataset of a real collection page and checks what a user would
// see or set off. The fixture fills a new database, lets the page load it and hands the page's
// model to the views, so rows, captions and the current record are common to both. The tests then
// send mouse events to the viewports, write and read layout files, or paint and wait for the
// picture loader. Reloading goes through the page's SetDataSetMain, and the views have to follow
// it without losing captions or layouts.
QByteArray jpeg(const QColor& colour, int w = 120, int h = 90)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Each test gets its own database, page and views. The tests look rows up by name instead of
// relying on fixed row numbers.
class ListViewsTest : public DataModuleTest
{
protected:
    // The settings and the database rows have to be ready before the connection is opened and the
    // list loaded; the views come last because they need the page's model.
    void SetUp() override
    {
        DataModuleTest::SetUp();
        Settings->PageSize = 1000;
        Settings->MainDataStatusEdit = true;
        path = newDatabase();
        {
            // The attachment lives only in this block and is gone before the data module connects
            // to the same file.
            auto att = attach(path);
            ids = FillCollectionFixture(*att);
            // Item 1 alone gets pictures here, and the two differ in colour: red for the large
            // field, blue for the small one. A painted pixel therefore tells which field was read.
            att->execute(QStringLiteral("UPDATE CON_COLLECTION SET IMAGE_FRONT_LARGE = ?, IMAGE_FRONT_SMALL = ? WHERE ID = 1"),
                         {jpeg(Qt::red), jpeg(Qt::blue, 40, 30)});
        }
        ASSERT_TRUE(dm->SetConnection(path));
        page = std::make_unique<TfrmZentaroCollection>();
        // The list is sorted by NAME, ascending since the same field is also in FSortAscFields.
        // Both lists have to be set before the load below.
        page->FSortFields = QStringList{QStringLiteral("NAME")};
        page->FSortAscFields = page->FSortFields;
        page->SetDataSetMain(true, -1);
        views = std::make_unique<TZentaroCollectionListViews>();
        views->resize(1000, 600);
        views->setModel(page->dsCollectionList);
        views->setPictureDatabase(TDMZentaro::ConnectParamsFor(path));
        // Three coloured statuses, so positions 1 to 3 exist in the coloured cell; the hover test
        // relies on the fourth place being empty.
        views->setCustomStatuses({{2, QStringLiteral("Red"), 101}, {5, QStringLiteral("Violet"), 102},
                                  {9, QStringLiteral("Sky"), 103}});
        // Cell rectangles and mouse events need a laid out, exposed window, so no test body starts
        // before that.
        views->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(views.get()));
    }
    // The views go before the page whose model they show, and both before the base class cleans
    // up. This also runs after a failed assertion in SetUp, when either pointer may still be
    // empty; reset accepts that.
    void TearDown() override
    {
        views.reset();
        page.reset();
        DataModuleTest::TearDown();
    }

    // Walks the model and compares the edit value, not the display text. The first match wins and
    // -1 means no such row. A result is good only until the list is sorted or loaded again.
    int rowOf(const QString& name) const
    {
        DataSetModel* m = page->dsCollectionList;
        const int c = m->columnOfField(QStringLiteral("NAME"));
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, c).data(Qt::EditRole).toString() == name)
                return r;
        return -1;
    }

    // The status cell of a row in a table view, in viewport coordinates.
    QRect cellRect(GridView* grid, int row, const QString& field) const
    {
        // A hidden column has no usable rectangle, so tests make STATUS_CUSTOM_NAME visible before
        // they ask for its cell.
        const int c = grid->columnOf(field);
        return grid->tableView()->visualRect(page->dsCollectionList->index(row, c));
    }

    QString path;
    CollectionFixtureIds ids;
    std::unique_ptr<TfrmZentaroCollection> page;
    std::unique_ptr<TZentaroCollectionListViews> views;
};

// Columns come in three kinds: shown, hidden but open to the user's choice (STATUS_CUSTOM_NAME),
// and hidden for good, which are neither visible nor customizable.
TEST_F(ListViewsTest, ViewsShowTheirDesignedColumns)
{
    GridView* table = views->tvListDetails;
    EXPECT_TRUE(table->isColumnVisible(QStringLiteral("STATUS_NAME")));
    EXPECT_TRUE(table->isColumnVisible(QStringLiteral("NAME")));
    EXPECT_FALSE(table->isColumnVisible(QStringLiteral("STATUS_CUSTOM_NAME")));
    EXPECT_TRUE(table->isColumnCustomizable(QStringLiteral("STATUS_CUSTOM_NAME")));
    for (const char* fixed : {"ID", "STATUS_ID", "STATUS_CUSTOM", "IMAGE_FRONT_LARGE", "COU_ID", "SYNC"}) {
        SCOPED_TRACE(fixed);
        EXPECT_FALSE(table->isColumnVisible(QLatin1String(fixed)));
        EXPECT_FALSE(table->isColumnCustomizable(QLatin1String(fixed)));
    }
    EXPECT_EQ(table->visibleColumns().value(0), QStringLiteral("STATUS_NAME"));
    EXPECT_EQ(views->tvListDetailsPicture->visibleColumns().mid(0, 3),
              (QStringList{"IMAGE_FRONT_SMALL", "IMAGE_BACK_SMALL", "STATUS_NAME"}));
    const int name = page->dsCollectionList->columnOfField(QStringLiteral("NAME"));
    EXPECT_EQ(page->dsCollectionList->headerData(name, Qt::Horizontal).toString(), QStringLiteral("Name"));
    // Card rows follow the columns.
    QStringList cardRows;
    // The card rows belong to another view, yet the table can name their columns: both views take
    // the column numbers from the same model.
    for (const CardRow& row : views->tvListCardPicture->cardDelegate()->rows())
        if (row.visible)
            cardRows << table->columnKey(row.column);
    EXPECT_EQ(cardRows, (QStringList{"IMAGE_FRONT_SMALL", "IMAGE_BACK_SMALL", "NAME", "COU_NAME", "ISSUED_YEAR", "STATUS_NAME"}));
}

TEST_F(ListViewsTest, CaptionsAndTilesFollowTheInterfaceLanguage)
{
    // The test makes its own resource module, so none may exist before it. Being a local, it is
    // gone again before TearDown runs.
    ASSERT_EQ(DMHalvard, nullptr);
    TDMHalvard halvard(nullptr, QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil"));
    DataSetModel* m = page->dsCollectionList;
    auto caption = [&](const char* field) { return m->headerData(m->columnOfField(field), Qt::Horizontal).toString(); };
    halvard.siLangDispatcher->setActiveLanguage(10);
    // Lets posted events through, so that captions updated by way of the event loop are in place
    // before they are read. The switch back to language 1 below does the same.
    QCoreApplication::processEvents();
    EXPECT_EQ(caption("COU_NAME"), QStringLiteral("Land"));
    EXPECT_EQ(caption("IMAGE_FRONT_SMALL"), QStringLiteral("Bild (Vorderseite)"));
    // Without a language argument the index follows the active language: the block of language 10
    // starts at 32, and mark 1 switched off is its first picture.
    EXPECT_EQ(StatusMarkImageIndex(u'1', false), 32);
    QStringList cardCaptions;
    // Card captions are copies held by the delegate, so they are checked apart from the header
    // texts of the model. Rows without a caption, such as pictures, are passed over.
    for (const CardRow& row : views->tvListCardDetails->cardDelegate()->rows())
        if (row.visible && !row.caption.isEmpty())
            cardCaptions << row.caption;
    EXPECT_TRUE(cardCaptions.contains(QStringLiteral("Ausgabejahr"))) << cardCaptions.join(",").toStdString();
    // A reload keeps the captions of the language.
    page->SetDataSetMain(true, -1);
    EXPECT_EQ(caption("SERIES"), QStringLiteral("Serie"));
    halvard.siLangDispatcher->setActiveLanguage(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(caption("COU_NAME"), QStringLiteral("Country"));
}

// Covers three things that must outlast a load or a language refresh: a renamed caption, a sort
// mark set early, and the footers with their sums.
TEST_F(ListViewsTest, RenamedCaptionsTheSortMarkOfThePageAndFooters)
{
    // The user's renames of the settings reach the captions with the next load.
    Settings->RenameCatalog = QStringLiteral("  KM-Nr. ");
    page->SetDataSetMain(true, -1);
    DataSetModel* m = page->dsCollectionList;
    EXPECT_EQ(m->headerData(m->columnOfField("CATALOG_NUMBER"), Qt::Horizontal).toString(), QStringLiteral("KM-Nr."));
    // Blanks around a rename are cut off, and a rename of blanks alone counts as none, so the
    // built-in caption returns. This time retranslateUi applies it, without a reload.
    Settings->RenameCatalog = QStringLiteral("   ");
    views->retranslateUi();
    EXPECT_EQ(m->headerData(m->columnOfField("CATALOG_NUMBER"), Qt::Horizontal).toString(), QStringLiteral("Catalog No."));

    // A sort mark the page sets before the first load survives the held layouts.
    auto fresh = std::make_unique<TZentaroCollectionListViews>();
    // There are no columns yet, so the mark can only be kept by field name; setModel then has to
    // turn it into a header section.
    fresh->tvListDetails->setSortIndicator(QStringLiteral("NAME"), Qt::DescendingOrder);
    fresh->setModel(m);
    EXPECT_EQ(fresh->tvListDetails->sortKey(), QStringLiteral("NAME"));
    EXPECT_EQ(fresh->tvListDetails->tableView()->horizontalHeader()->sortIndicatorSection(), m->columnOfField("NAME"));

    // Footers: the number of rows under the name, sums of the sum columns.
    views->setFooterVisible(lvListDetails, true);
    // The name footer counts the four fixture rows. The sums are compared through QLocale, because
    // the footer writes 11.00 with the decimal sign of the machine's locale.
    EXPECT_EQ(views->tvListDetails->footerText("NAME"), QStringLiteral("4"));
    EXPECT_EQ(views->tvListDetails->footerText("SUM_QUANTITY_HAVE"), QLocale().toString(6));
    EXPECT_EQ(views->tvListDetails->footerText("SUM_VALUE_SELL"), QLocale().toString(11.0, 'f', 2));
    views->setFooterVisible(lvListCardDetails, true);  // cards have none
    EXPECT_FALSE(views->footerVisible(lvListCardDetails));
}

TEST_F(ListViewsTest, ClickOnAMarkMakesTheRowCurrentAndReportsTheMark)
{
    views->setActiveView(lvListDetails);
    GridView* grid = views->tvListDetails;
    grid->setColumnVisible(QStringLiteral("STATUS_CUSTOM_NAME"), true);
    QWidget* viewport = grid->tableView()->viewport();
    const int alpha = rowOf(QStringLiteral("Alpha"));
    const int beta = rowOf(QStringLiteral("Beta O'Brien"));
    ASSERT_GE(alpha, 0);
    // Starts on another row, so that the first click has to move the current record to Alpha. The
    // later cases find it there already.
    grid->setCurrentRow(beta);
    QSignalSpy clicked(views.get(), &TZentaroCollectionListViews::statusMarkClicked);
    const QRect status = cellRect(grid, alpha, QStringLiteral("STATUS_NAME"));
    const QRect custom = cellRect(grid, alpha, QStringLiteral("STATUS_CUSTOM_NAME"));
    // Points are given relative to the cell's corner. A mark is 32 pixels wide and the next starts
    // 33 further on, so 33 * 3 + 2 = 101 pixels in is the fourth mark, while 33 falls between the
    // first and the second.
    struct Case
    {
        QPoint at;
        Qt::KeyboardModifiers modifiers;
        bool custom;
        int position;  // 0: no signal
    } cases[] = {
        {status.topLeft() + QPoint(5, 5), {}, false, 1},
        {status.topLeft() + QPoint(33 * 3 + 2, 5), {}, false, 4},
        {status.topLeft() + QPoint(33, 5), {}, false, 0},             // the gap
        {status.topLeft() + QPoint(5, 5), Qt::ShiftModifier, false, 0},
        {status.topLeft() + QPoint(5, 5), Qt::ControlModifier, false, 0},
        {custom.topLeft() + QPoint(33, 5), {}, true, 0},              // exactly 33 pixels in: nothing
        {custom.topLeft() + QPoint(34, 5), {}, true, 2},              // one further: the second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() - (c.custom ? custom : status).left());
        // The spy collects signals over the whole loop; clearing it makes the count that of this
        // click alone.
        clicked.clear();
        QTest::mouseClick(viewport, Qt::LeftButton, c.modifiers, c.at);
        if (c.position == 0) {
            EXPECT_EQ(clicked.count(), 0);
            continue;
        }
        ASSERT_EQ(clicked.count(), 1);
        EXPECT_EQ(clicked[0][0].toInt(), alpha);
        EXPECT_EQ(clicked[0][1].toBool(), c.custom);
        EXPECT_EQ(clicked[0][2].toInt(), c.position);
        // The toggle that answers works on the current record: the clicked row is current.
        EXPECT_EQ(page->tabCollectionList->currentRow(), alpha);
    }
    // With status editing off a click only selects.
    Settings->MainDataStatusEdit = false;
    // The views read the setting at the time of the click, since nothing is rebuilt between
    // changing it and clicking.
    clicked.clear();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, status.topLeft() + QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 0);
}

// In this view the marks are stacked, four to a column, so coloured status 5 starts a second
// column and the cell has to be wide enough for two.
TEST_F(ListViewsTest, TheFifthColouredStatusOfTheTableWithPicturesStandsInTheSecondColumn)
{
    views->setCustomStatuses({{0, "A", 1}, {1, "B", 2}, {2, "C", 3}, {3, "D", 4}, {4, "E", 5}});
    views->setActiveView(lvListDetailsPicture);
    GridView* grid = views->tvListDetailsPicture;
    grid->setColumnVisible(QStringLiteral("STATUS_CUSTOM_NAME"), true);
    const int alpha = rowOf(QStringLiteral("Alpha"));
    const QRect custom = cellRect(grid, alpha, QStringLiteral("STATUS_CUSTOM_NAME"));
    EXPECT_GE(custom.width(), 2 * 33);  // room for the second column
    QSignalSpy clicked(views.get(), &TZentaroCollectionListViews::statusMarkClicked);
    // 38 pixels in is 5 pixels past the 33 of the first column, and 5 down is the top row: column
    // two, row one, position 5.
    QTest::mouseClick(grid->tableView()->viewport(), Qt::LeftButton, {}, custom.topLeft() + QPoint(33 + 5, 5));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][2].toInt(), 5);
    // The stacked system marks: the third from the top.
    const QRect status = cellRect(grid, alpha, QStringLiteral("STATUS_NAME"));
    clicked.clear();
    // Stacked marks start at 1, 18, 35 and 52 pixels from the top, so 40 lies in the third.
    QTest::mouseClick(grid->tableView()->viewport(), Qt::LeftButton, {}, status.topLeft() + QPoint(10, 40));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][2].toInt(), 3);
}

// Four marks need 4 * 33 + 1 = 133 pixels. A narrower card row shrinks them, and the hit test has
// to shrink by the same factor, or clicks would land on the wrong mark.
TEST_F(ListViewsTest, MarksOfANarrowCardAreSmallerAndStillHit)
{
    views->setPictureSize(lvListCardPicture, 0);  // cards 100 wide
    views->setActiveView(lvListCardPicture);
    GridView* grid = views->tvListCardPicture;
    QListView* cards = grid->cardView();
    const int alpha = rowOf(QStringLiteral("Alpha"));
    const QRect card = cards->visualRect(page->dsCollectionList->index(alpha, 0));
    EXPECT_EQ(card.width(), 100);
    // Row rectangles depend on the font, so the option gets the font and metrics of the view
    // itself; others could place the row elsewhere than where it is painted.
    QStyleOptionViewItem opt;
    opt.font = cards->font();
    opt.fontMetrics = cards->fontMetrics();
    int statusRow = -1;
    // The row is found by its column key, as its place in the card depends on the layout.
    for (int r = 0; r < grid->cardDelegate()->rows().size(); ++r)
        if (grid->columnKey(grid->cardDelegate()->rows()[r].column) == QLatin1String("STATUS_NAME"))
            statusRow = r;
    const QRect row = grid->cardDelegate()->rowRect(opt, card, statusRow);
    const double scale = double(row.width()) / 133;
    ASSERT_LT(scale, 1.0);
    QSignalSpy clicked(views.get(), &TZentaroCollectionListViews::statusMarkClicked);
    for (int k = 1; k <= 4; ++k) {
        // The middle of mark k as drawn smaller from the cell's left.
        const QPoint at = row.topLeft() + QPoint(int((1 + (k - 1) * 33 + 16) * scale), int(9 * scale));
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, at);
        // The spy is not cleared here, so the count has to grow by exactly one with each click.
        ASSERT_EQ(clicked.count(), k);
        EXPECT_EQ(clicked.last()[2].toInt(), k);
        EXPECT_LE(at.x(), row.right());
    }
}

// A hover is reported on a change of mark, not on each mouse move: entering gives the position,
// leaving gives position 0.
TEST_F(ListViewsTest, HoverReportsTheMarkOnceAndWhenItIsLeft)
{
    views->setActiveView(lvListCardDetails);
    GridView* grid = views->tvListCardDetails;
    grid->setColumnVisible(QStringLiteral("STATUS_CUSTOM_NAME"), true);
    QListView* cards = grid->cardView();
    const int alpha = rowOf(QStringLiteral("Alpha"));
    const QRect card = cards->visualRect(page->dsCollectionList->index(alpha, 0));
    QStyleOptionViewItem opt;
    opt.font = cards->font();
    opt.fontMetrics = cards->fontMetrics();
    CardDelegate* delegate = grid->cardDelegate();
    int customRow = -1;
    for (int r = 0; r < delegate->rows().size(); ++r)
        if (grid->columnKey(delegate->rows()[r].column) == QLatin1String("STATUS_CUSTOM_NAME"))
            customRow = r;
    ASSERT_GE(customRow, 0);
    const QRect row = delegate->rowRect(opt, card, customRow);
    // In this view a caption stands left of the marks, so mark positions are counted from its
    // right edge.
    const int captionWidth = delegate->captionWidth();
    const int page0 = page->tabCollectionList->currentRow();
    QSignalSpy hovered(views.get(), &TZentaroCollectionListViews::statusMarkHovered);
    // Both points, 38 and 42 pixels after the caption, lie in the second mark. The second move
    // must stay silent, hence the single signal below.
    QTest::mouseMove(cards->viewport(), row.topLeft() + QPoint(captionWidth + 33 + 5, 5));
    QTest::mouseMove(cards->viewport(), row.topLeft() + QPoint(captionWidth + 33 + 9, 6));
    ASSERT_EQ(hovered.count(), 1);
    EXPECT_EQ(hovered[0][0].toInt(), alpha);
    EXPECT_TRUE(hovered[0][1].toBool());
    EXPECT_EQ(hovered[0][2].toInt(), 2);
    EXPECT_EQ(cards->viewport()->cursor().shape(), Qt::PointingHandCursor);
    // Beyond the three coloured statuses: left.
    QTest::mouseMove(cards->viewport(), row.topLeft() + QPoint(captionWidth + 33 * 3 + 5, 5));
    ASSERT_EQ(hovered.count(), 2);
    EXPECT_EQ(hovered[1][2].toInt(), 0);
    EXPECT_NE(cards->viewport()->cursor().shape(), Qt::PointingHandCursor);
    // Hovering never moves the dataset.
    EXPECT_EQ(page->tabCollectionList->currentRow(), page0);
}

TEST_F(ListViewsTest, DisplayTextOfStatusCellsWhileExporting)
{
    const int delta = rowOf(QStringLiteral("Delta"));
    views->setActiveView(lvListCardDetails);
    // Outside an export the text is empty, because the cells show marks instead of words.
    EXPECT_EQ(views->statusDisplayText(delta, false), QString());
    views->setExporting(true);
    const QString names = views->statusDisplayText(delta, false);
    // The card view puts the caption and padding in front of the names. Either order of the two
    // names is accepted.
    EXPECT_TRUE(names == QStringLiteral("Status:               Have/ Wish")
                || names == QStringLiteral("Status:               Wish/ Have"))
        << names.toStdString();
    views->setActiveView(lvListDetails);
    // The table view leaves the caption out. Comparing the length alone, 10 characters, fits both
    // orders of the names.
    EXPECT_EQ(views->statusDisplayText(delta, false).size(), QStringLiteral("Have/ Wish").size());
}

// The first argument of StoreRestoreGridLayouts picks the action: 0 stores, 1 restores at the
// start, 2 puts the designed layout back in the active view. The second picks the kind of grid, 0
// being the list views.
TEST_F(ListViewsTest, AHiddenColumnSurvivesARestartAndRestoreDefaultsBringsBackTheActiveViewOnly)
{
    const QString user = tempPath(QStringLiteral("user/GridCustom_2023.ini"));
    const QString designed = tempPath(QStringLiteral("user/GridDefault_2023.ini"));
    // First start without any file: the designed layouts stay.
    views->StoreRestoreGridLayouts(1, 0, user, designed);
    EXPECT_TRUE(views->tvListDetails->isColumnVisible(QStringLiteral("NAME")));
    // The first start writes the design to its own file before the user can change anything;
    // action 2 later reads from there.
    EXPECT_TRUE(QFileInfo::exists(designed));
    // The user hides Name in two views, narrows Country, and the program ends.
    for (GridView* grid : {views->tvListDetails, views->tvListDetailsPicture})
        grid->setColumnVisible(QStringLiteral("NAME"), false);
    views->tvListDetails->setColumnWidth(QStringLiteral("COU_NAME"), 77);
    views->tvListCardDetails->setColumnVisible(QStringLiteral("SERIES"), false);
    views->StoreRestoreGridLayouts(0, 0, user, designed);
    // Destroys the views as the end of the program would, so that the next set can know the
    // layouts only from the files.
    views.reset();

    // Next start: the layouts are restored at creation, before the first load.
    auto again = std::make_unique<TZentaroCollectionListViews>();
    // No model is set yet, so the restored layouts have to be held until setModel brings the
    // columns.
    again->StoreRestoreGridLayouts(1, 0, user, designed);
    again->setModel(page->dsCollectionList);
    for (GridView* grid : {again->tvListDetails, again->tvListDetailsPicture})
        EXPECT_FALSE(grid->isColumnVisible(QStringLiteral("NAME")));
    EXPECT_EQ(again->tvListDetails->columnWidth(QStringLiteral("COU_NAME")), 77);
    EXPECT_FALSE(again->tvListCardDetails->isColumnVisible(QStringLiteral("SERIES")));
    // Starts as true, so the check also fails if the card has no SERIES row at all.
    bool seriesRow = true;
    for (const CardRow& row : again->tvListCardDetails->cardDelegate()->rows())
        if (again->tvListCardDetails->columnKey(row.column) == QLatin1String("SERIES"))
            seriesRow = row.visible;
    EXPECT_FALSE(seriesRow);
    // The designed file still holds the design, not the user's changes.
    again->setActiveView(lvListDetails);
    // Only the active table gets NAME back. The table with pictures keeps it hidden, although both
    // were changed and stored together.
    again->StoreRestoreGridLayouts(2, 0, user, designed);
    EXPECT_TRUE(again->tvListDetails->isColumnVisible(QStringLiteral("NAME")));
    EXPECT_FALSE(again->tvListDetailsPicture->isColumnVisible(QStringLiteral("NAME")));
    // A reload of the list keeps what the views show.
    page->SetDataSetMain(true, -1);
    EXPECT_TRUE(again->tvListDetails->isColumnVisible(QStringLiteral("NAME")));
    EXPECT_FALSE(again->tvListDetailsPicture->isColumnVisible(QStringLiteral("NAME")));
    // Other kinds leave the list views alone; an unreadable file changes nothing.
    again->tvListDetails->setColumnVisible(QStringLiteral("SERIES"), false);
    // SERIES was hidden as a marker in the active view. It stays hidden through a call for another
    // kind of grid and through one whose designed file does not exist.
    again->StoreRestoreGridLayouts(2, 1, user, designed);
    again->StoreRestoreGridLayouts(2, 0, user, tempPath(QStringLiteral("missing/none.ini")));
    EXPECT_FALSE(again->tvListDetails->isColumnVisible(QStringLiteral("SERIES")));
}

// Painting asks the cache for pictures in the background and shows them on a later paint. The
// tests therefore paint, wait for the loader, and paint again.
TEST_F(ListViewsTest, PicturesComeFromTheCacheByItemIdWithoutMovingTheCurrentRow)
{
    const int alpha = rowOf(QStringLiteral("Alpha"));
    const int gamma = rowOf(QStringLiteral("Gamma"));
    views->setActiveView(lvListDetailsPicture);
    GridView* grid = views->tvListDetailsPicture;
    // Gamma stays current while Alpha's pictures are painted; a read through the page's dataset
    // would show up as a moved row.
    grid->setCurrentRow(gamma);
    ThumbnailLoader* loader = views->pictureCache()->loader();
    const QRect front = cellRect(grid, alpha, QStringLiteral("IMAGE_FRONT_SMALL"));
    // grab forces a paint right now. The image has device pixels, so the point is scaled by the
    // device pixel ratio.
    auto colourAt = [&](const QPoint& p) {
        return grid->tableView()->viewport()->grab().toImage().pixelColor(p * grid->devicePixelRatioF());
    };
    // The picture column is the same in both cases; the quality decides which field fills it, the
    // large one for 1 and the small one for 0.
    struct Case
    {
        int quality;
        QString field;
        QColor colour;
    } cases[] = {{1, QStringLiteral("IMAGE_FRONT_LARGE"), Qt::red}, {0, QStringLiteral("IMAGE_FRONT_SMALL"), Qt::blue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        views->setPictureQuality(c.quality);
        EXPECT_EQ(views->frontPictureField(), c.field);
        colourAt(front.center());  // the first paint asks for the pictures
        ASSERT_TRUE(QTest::qWaitFor([&] { return loader->pendingCount() == 0; }, 5000));
        // No pending request means the answers are in, but queued notifications may still have to
        // reach the view before the second paint.
        QCoreApplication::processEvents();
        const QColor shown = colourAt(front.center());
        // JPEG and scaling shift colours a little, so a distance up to 59 passes. Red taken for
        // blue would be about 510 away.
        EXPECT_LT(qAbs(shown.red() - c.colour.red()) + qAbs(shown.blue() - c.colour.blue()), 60)
            << shown.name().toStdString();
    }
    // An item without a picture shows the no-picture placeholder once the answer is in.
    QPixmap none(60, 60);
    none.fill(Qt::green);
    views->setNoPicture(none);
    const QRect gammaFront = cellRect(grid, gamma, QStringLiteral("IMAGE_FRONT_SMALL"));
    colourAt(gammaFront.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return loader->pendingCount() == 0; }, 5000));
    QCoreApplication::processEvents();
    const QColor noPicture = colourAt(gammaFront.center());
    // Much green with little red singles out the placeholder: a white background has full red as
    // well, and the red and blue pictures have hardly any green.
    EXPECT_GT(noPicture.green(), 200);
    EXPECT_LT(noPicture.red(), 60);
    // Painting read nothing through the page's dataset and left its current row alone.
    EXPECT_EQ(page->tabCollectionList->currentRow(), gamma);
    // Each quality needs other fields and so a read of its own, which makes at least two batches.
    EXPECT_GE(views->pictureCache()->batchCount(), 2);
}

TEST_F(ListViewsTest, ThePictureCacheLetsGoOfTheFileWhenIdleOrWhenTheDatabaseCloses)
{
    views->setActiveView(lvListDetailsPicture);
    TZentaroPictureCache* cache = views->pictureCache();
    // Asks for the pictures anew, paints to send the requests and waits for the answers. A failed
    // assertion in here leaves only the lambda, not the test.
    auto loadPictures = [&] {
        views->refreshPictures();
        views->tvListDetailsPicture->tableView()->viewport()->grab();
        ASSERT_TRUE(QTest::qWaitFor([&] { return cache->loader()->pendingCount() == 0; }, 5000));
    };
    loadPictures();
    // After a load the cache keeps a connection open for the next one, and that holds the database
    // file.
    EXPECT_GE(cache->idleConnectionCount(), 1);
    // The program's connection closes (a restore or a move of the file follows): no attachment stays.
    dm->FDConnection1->close();
    // Checked without waiting: the connections must be gone by the time close returns, because the
    // file may be replaced right after.
    EXPECT_EQ(cache->idleConnectionCount(), 0);
    // A short timeout makes the idle release observable; the wait of up to 3 seconds leaves room
    // for a slow machine.
    cache->setIdleTimeout(50);
    loadPictures();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache->idleConnectionCount() == 0; }, 3000));
}

TEST_F(ListViewsTest, PictureReadsTakeOnlyKnownFields)
{
    auto att = attach(path);
    // A key is an item number, a colon and a field name. Of the six only two give a result: item 2
    // has no picture, NAME is no picture field, a field name with text after it matches none, and
    // x is not a number.
    const QHash<QString, QByteArray> got = TZentaroPictureCache::readPictures(
        *att, {TZentaroPictureCache::key(1, QStringLiteral("IMAGE_FRONT_LARGE")),
               TZentaroPictureCache::key(2, QStringLiteral("IMAGE_FRONT_LARGE")),
               QStringLiteral("1:NAME"), QStringLiteral("1:IMAGE_FRONT_LARGE FROM RDB$DATABASE --"),
               QStringLiteral("x:IMAGE_FRONT_SMALL"), TZentaroPictureCache::key(1, QStringLiteral("IMAGE_FRONT_SMALL"))});
    EXPECT_EQ(got.keys().size(), 2);
    // Encoding the same picture again gives the same bytes, so this shows that the stored data
    // comes back unchanged.
    EXPECT_EQ(got.value(QStringLiteral("1:IMAGE_FRONT_LARGE")), jpeg(Qt::red));
    EXPECT_EQ(got.value(QStringLiteral("1:IMAGE_FRONT_SMALL")), jpeg(Qt::blue, 40, 30));
}

} // namespace
