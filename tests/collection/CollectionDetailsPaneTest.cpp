// The focused item's detail panes on the collection page: the pictures (large, else small,
// else the placeholder) and the name line, the marker of the "Images" tab, the keywords label,
// the linked-series card, and the pause of the details timer while the user moves through the
// list.

#include "CollectionTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "platform/data/Query.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// Both sides and both sizes get different dimensions in the fixture. JPEG may alter the colours
// but keeps width and height, so a test can tell by size alone which stored picture a pane shows.
QByteArray jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// The rows are changed before the page is created, so the first list the page loads already holds
// them. Tests then move the focus with focusItem and read the panes.
class CollectionDetailsPaneTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // Must stay above the number of rows a test adds: the last test inserts 200 and expects
        // them all in the loaded list.
        Settings->PageSize = 1000;
        Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
        path = newDatabase();
        {
            // The inner block ends the life of this attachment before the data module connects to
            // the same database below.
            auto att = attach(path);
            ids = FillCollectionFixture(*att);
            // The fixture gave its items their IDs; new ones come after them.
            att->execute(QStringLiteral("ALTER SEQUENCE CON_COLLECTION_ID_GEN RESTART WITH 100"));
            // Alpha: both sides large (and small); Beta: small only; Gamma, Delta: none.
            att->execute(QStringLiteral("UPDATE CON_COLLECTION SET IMAGE_FRONT_LARGE = ?, IMAGE_BACK_LARGE = ?, "
                                        "IMAGE_FRONT_SMALL = ?, IMAGE_BACK_SMALL = ? WHERE ID = 1"),
                         {jpeg(300, 200), jpeg(310, 200), jpeg(30, 20), jpeg(31, 20)});
            att->execute(QStringLiteral("UPDATE CON_COLLECTION SET IMAGE_FRONT_SMALL = ?, IMAGE_BACK_SMALL = ? WHERE ID = 2"),
                         {jpeg(40, 30), jpeg(41, 30)});
            // This is the only additional picture added here, so item 2 must show the mark on the
            // Images tab and item 1 must not.
            att->execute(QStringLiteral("INSERT INTO CON_IMAGE (COL_ID, POS, IMAGE) VALUES (2, 1, ?)"), {jpeg(50, 50)});
            // Leaves Gamma with one known year, which gives the name line "Gamma (2010)" instead
            // of a range.
            att->execute(QStringLiteral("UPDATE CON_COLLECTION SET LAST_ISSUED_YEAR = NULL WHERE ID = 3"));
            att->execute(QStringLiteral("UPDATE CON_COLLECTION SET SERIES = 'Alpha SERIES' WHERE ID = 4"));
            att->execute(QStringLiteral("UPDATE CON_COLLECTION SET SERIES = 'Alpha SERIES', COU_ID = 9001 WHERE ID = 4"));
        }
        // A failed ASSERT in SetUp makes GoogleTest skip the test body but still run TearDown,
        // where resetting an empty page pointer does nothing.
        ASSERT_TRUE(dm->SetConnection(path));
        page = std::make_unique<TfrmZentaroCollection>();
        page->resize(1200, 700);
        page->show();
        // show() returns before the form has finished opening, so events are processed for up to 5
        // seconds until the page sets its flag.
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow; }, 5000));
        ASSERT_TRUE(page->tabCollectionList->active());
    }
    void TearDown() override
    {
        // The page goes first because it works on the connection that the base class set up.
        page.reset();
        DataModuleTest::TearDown();
    }
    // Calls the timer's handler directly, so the details are loaded at once and the test need not
    // wait. The ASSERT leaves only this helper: with an unknown ID the test fails, but the caller
    // still goes on.
    void focusItem(qint64 id)
    {
        ASSERT_TRUE(page->tabCollectionList->locate(QStringLiteral("ID"), QVariant(id)));
        page->tmrDetailsTimer();
    }
    // If the label has no such property, the result is an invalid size of (-1, -1), which matches
    // none of the expected sizes.
    static QSize shown(const QLabel* box) { return box->property("pictureSize").toSize(); }

    QString path;
    CollectionFixtureIds ids;
    std::unique_ptr<TfrmZentaroCollection> page;
};

TEST_F(CollectionDetailsPaneTest, PicturesAreLargeElseSmallElseThePlaceholder)
{
    // Front and back differ by one or ten pixels in width, so swapped sides show up as well as a
    // wrong choice between large and small.
    const struct { qint64 item; QSize front, back; } cases[] = {
        {1, {300, 200}, {310, 200}},
        {2, {40, 30}, {41, 30}},
        {3, {175, 175}, {175, 175}},  // the placeholder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        focusItem(c.item);
        EXPECT_EQ(shown(page->dbeImageFront), c.front);
        EXPECT_EQ(shown(page->dbeImageBack), c.back);
    }
}

TEST_F(CollectionDetailsPaneTest, TheNameLineShowsTheYearsThatAreKnown)
{
    const struct { qint64 item; QString line; } cases[] = {
        {1, QStringLiteral("Alpha (1990 - 1991)")},
        {3, QStringLiteral("Gamma (2010)")},
    };
    for (const auto& c : cases) {
        focusItem(c.item);
        EXPECT_EQ(page->dblNameYear->text(), c.line);
    }
}

TEST_F(CollectionDetailsPaneTest, TheImagesTabIsMarkedWhileTheItemHasAdditionalPictures)
{
    const int tab = page->PC1->indexOf(page->tsImages);
    focusItem(2);
    EXPECT_TRUE(page->ImagesTabMarked());
    EXPECT_EQ(page->PC1->tabText(tab), QStringLiteral("Images  "));
    auto* mark = qobject_cast<QLabel*>(page->PC1->tabBar()->tabButton(tab, QTabBar::RightSide));
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->text(), QStringLiteral("!"));
    // Item 2 keeps the focus; bringing the tab to the front must be enough to have its one picture
    // row loaded.
    page->PC1->setCurrentWidget(page->tsImages);
    EXPECT_EQ(page->tabImages->recordCount(), 1);
    // The marked item comes first on purpose: going on to item 1 shows that text, marker and rows
    // are taken back, not just never set.
    focusItem(1);
    EXPECT_FALSE(page->ImagesTabMarked());
    EXPECT_EQ(page->PC1->tabText(tab), QStringLiteral("Images"));
    EXPECT_FALSE(page->PC1->tabBar()->tabButton(tab, QTabBar::RightSide));
    EXPECT_EQ(page->tabImages->recordCount(), 0);
}

TEST_F(CollectionDetailsPaneTest, KeywordsLabelAndLinkedSeriesFollowTheFocusedItem)
{
    // Both tabs are in front before the focus moves, so these panes are on display when the
    // details load.
    page->PC1->setCurrentWidget(page->tsKeywords);
    page->PC2->setCurrentWidget(page->tsSeries);
    focusItem(1);
    EXPECT_EQ(page->labAssignedKeywords->text(), QStringLiteral("K1"));
    EXPECT_EQ(page->labAssignedKeywords->toolTip(), QStringLiteral("K1"));
    // Alpha and Delta share country and series.
    EXPECT_EQ(page->tabSeries->recordCount(), 2);
    // Follows item 1, so a label or tooltip left over from "K1" would be noticed.
    focusItem(3);
    EXPECT_EQ(page->labAssignedKeywords->text(), QString());
    EXPECT_EQ(page->labAssignedKeywords->toolTip(), QString());
    // Without country or series an item is its own series.
    EXPECT_EQ(page->tabSeries->recordCount(), 1);
    EXPECT_EQ(page->labName->text(), QStringLiteral("Gamma"));
}

TEST_F(CollectionDetailsPaneTest, MovingThroughTheListLoadsTheDetailsOnlyAfterThePause)
{
    {
        auto att = attach(path);
        // No ID is given, so it comes from the sequence that SetUp restarted at 100, clear of the
        // fixture's own IDs.
        for (int i = 0; i < 200; ++i)
            att->execute(QStringLiteral("INSERT INTO CON_COLLECTION (NAME) VALUES (?)"), {QStringLiteral("Row %1").arg(i)});
    }
    page->SetDataSetMain(true, -1);
    ASSERT_GE(page->tabCollectionList->recordCount(), 200);
    // Lets a detail load still pending from the reload finish, so that it is counted in "before"
    // and not in the result.
    QTest::qWait(150);
    const int before = page->DetailLoadCount();
    page->tabCollectionList->first();
    for (int i = 0; i < 200; ++i) {
        page->tabCollectionList->next();
        // Gives the details timer a chance to fire between two moves. Loading on every move would
        // add about 200 to the counter, while the test accepts at most 3.
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->DetailLoadCount() > before; }, 5000));
    // The wait above ends at the first load; this one leaves time for surplus loads to be counted
    // too.
    QTest::qWait(150);
    EXPECT_LE(page->DetailLoadCount() - before, 3);
    // The panes show the row the move ended on.
    EXPECT_EQ(page->dblNameYear->text(), page->tabCollectionList->fieldByName(QStringLiteral("NAME")).asString());
}

} // namespace
