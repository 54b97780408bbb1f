// The collection page's main list: counts, page window, captions, the open worker, paging
// through equal sort keys, and the index statistics of the connect sequence.

#include "CollectionTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "data/ZentaroDataSetOpenThread.h"
#include "data/ZentaroIndexStatistics.h"
#include "platform/data/Query.h"

#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {

// Adds n items named by nameOf(i), with a quantity row each (sell value i % 7).
void addItems(fb::Attachment& att, int n, const std::function<QString(int)>& nameOf)
{
    // The items and their quantity rows go in under one transaction and become visible to other
    // attachments at the commit, so the caller needs no commit of its own.
    auto tx = att.startTransaction(fb::TxMode::ReadWrite);
    const qint64 last = att.generatorNext(QStringLiteral("CON_COLLECTION_ID_GEN"), n, tx.get());
    fb::Statement item(att, QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME, NAME_SORT) VALUES (?, ?, ?)"), tx.get());
    fb::Statement quantity(att, QStringLiteral(
        "INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, QUANTITY_HAVE, QUANTITY_SELL, VALUE_SELL) VALUES (?, 1, 1, ?)"), tx.get());
    for (int i = 0; i < n; ++i) {
        // The ids are the n values that end at last: with last = 30 and n = 30 they run from 1 to
        // 30, in the order of i.
        const qint64 id = last - n + 1 + i;
        item.bindAll({id, nameOf(i), nameOf(i)});
        item.execute(*tx);
        // With one piece to sell per item, the sell value is just i % 7. A large list therefore
        // has seven distinct values and long runs of ties when sorted by it.
        quantity.bindAll({id, double(i % 7)});
        quantity.execute(*tx);
    }
    tx->commit();
}

class CollectionPageTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // Set after the base SetUp, as the default for the tests here. A window that falls back to
        // the first page ends at this value, and the paging tests lower it before they load.
        Settings->PageSize = 1000;
    }
    void TearDown() override
    {
        // The page is destroyed before the base class takes down what the page was opened on.
        // Resetting is also fine for a test that created no page.
        page.reset();
        DataModuleTest::TearDown();
    }

    // Opens a fixture collection and creates the page on it.
    void openFixture(const std::function<void(fb::Attachment&)>& fill)
    {
        path = newDatabase();
        {
            // The attachment is local to this block, so the fixture is written and its handle
            // released before the data module connects to the same database.
            auto att = attach(path);
            fill(*att);
        }
        // ASSERT_TRUE returns from the enclosing function on failure, which is why this helper
        // must return void. The page is created after the connection because it works on the open
        // database.
        ASSERT_TRUE(dm->SetConnection(path));
        page = std::make_unique<TfrmZentaroCollection>();
    }

    // From is the number of rows skipped and To the row the page stops before: 10 and 20 give ten
    // rows, starting with the eleventh. The tests call SetDataSetMain afterwards to load that
    // window.
    void setWindow(int from, int to)
    {
        page->dbeParItemsFrom->setValue(from);
        page->dbeParItemsTo->setValue(to);
    }

    // Walks the loaded page in its own order and leaves the cursor at the end, so a test that
    // reads fields afterwards must position the query again.
    QList<qint64> pageIds()
    {
        QList<qint64> ids;
        Query& q = *page->tabCollectionList;
        for (q.first(); !q.eof(); q.next())
            ids << q.fieldByName(QStringLiteral("ID")).asLargeInt();
        return ids;
    }

    // Loads every page of 500 and checks that each item comes exactly once.
    void checkPaging(int items);

    QString path;
    // Null until openFixture has connected.
    std::unique_ptr<TfrmZentaroCollection> page;
};

TEST_F(CollectionPageTest, CountsComeFromTheStatisticsRowOrACountWithTheSameFilter)
{
    openFixture([](fb::Attachment& att) { FillCollectionFixture(att); });
    // The statistics row is what an unfiltered list believes, even when it is off.
    execIn(path, QStringLiteral("UPDATE CON_STATISTICS SET REC_COUNT = 77 WHERE ID = 1"));
    // True with -1 makes the page find the count itself. The 77 from the statistics row then
    // stands beside four rows really loaded, which shows that the row was used and nothing was
    // counted.
    page->SetDataSetMain(true, -1);
    EXPECT_EQ(page->FRecCount, 77);
    EXPECT_EQ(page->tabCollectionList->recordCount(), 4);
    EXPECT_EQ(page->labItemsCount->text(), QStringLiteral("of 77"));

    page->FFilterState.yearFrom = QStringLiteral("1990");
    page->FFilterState.yearTo = QStringLiteral("2000");
    // With a filter on, the statistics row no longer applies: the count drops from 77 to the three
    // items that match the years.
    page->SetDataSetMain(true, -1);
    EXPECT_TRUE(page->FMainFilterActive);
    EXPECT_EQ(page->FRecCount, 3);
    EXPECT_EQ(page->FRecCountView, 3);
    page->SetNumberOfRecordsCaption(true);
    EXPECT_EQ(page->StatusPanelText(0), QStringLiteral("Showing 3 records"));

    // A known count is taken; no count keeps the last one.
    page->SetDataSetMain(false, 2);
    EXPECT_EQ(page->FRecCount, 2);
    page->SetDataSetMain(false, -1);
    EXPECT_EQ(page->FRecCount, 2);
    // The view count follows from the stored count: 2 less the one skipped row gives 1, although
    // the filter itself matches three items. As view and count now differ, the caption takes its
    // "of" form.
    setWindow(1, 1000);
    page->SetDataSetMain(false, -1);
    EXPECT_EQ(page->FRecCountView, 1);
    page->SetNumberOfRecordsCaption(true);
    EXPECT_EQ(page->StatusPanelText(0), QStringLiteral("Showing 1 of 2 records"));
    EXPECT_EQ(page->StatusPanelText(1), QString());
}

TEST_F(CollectionPageTest, PageWindowFollowsTheCount)
{
    // The numbers are padded to three digits so that text order equals numeric order. Unpadded,
    // "Item 10" would sort before "Item 2" and the row expected at position 10 would be wrong.
    openFixture([](fb::Attachment& att) { addItems(att, 30, [](int i) { return QStringLiteral("Item %1").arg(i, 3, 10, QLatin1Char('0')); }); });
    page->FSortFields = {QStringLiteral("NAME")};

    setWindow(10, 20);
    page->SetDataSetMain(true, -1);
    EXPECT_EQ(page->FRecCount, 30);
    EXPECT_EQ(page->FRecCountView, 10);
    ASSERT_EQ(page->tabCollectionList->recordCount(), 10);
    page->tabCollectionList->first();
    EXPECT_EQ(page->tabCollectionList->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Item 010"));
    page->SetNumberOfRecordsCaption(true);
    EXPECT_EQ(page->StatusPanelText(0), QStringLiteral("Showing 10 of 30 records"));

    // From at the count: an empty page.
    setWindow(30, 40);
    page->SetDataSetMain(false, -1);
    EXPECT_EQ(page->tabCollectionList->recordCount(), 0);
    page->SetNumberOfRecordsCaption(true);
    EXPECT_EQ(page->StatusPanelText(0), QStringLiteral("Showing 0 of 30 records"));

    // The count below From: back to the first window.
    setWindow(31, 41);
    // The end of the restored window is the page size from SetUp, so all 30 items fit on it.
    page->SetDataSetMain(true, -1);
    EXPECT_EQ(page->dbeParItemsFrom->value(), 0);
    EXPECT_EQ(page->dbeParItemsTo->value(), 1000);
    EXPECT_EQ(page->FRecCountView, 30);

    // A window turned upside down is clamped, never an SQL error.
    setWindow(-5, -10);
    EXPECT_NO_THROW(page->SetDataSetMain(false, -1));
    EXPECT_EQ(page->dbeParItemsFrom->value(), 0);
    EXPECT_EQ(page->tabCollectionList->recordCount(), 0);
}

TEST_F(CollectionPageTest, PagingThroughEqualSortKeysNeitherRepeatsNorSkips)
{
    // Three names over 2300 items give runs of about 767 equal keys, longer than a page of 500.
    // Page boundaries therefore fall inside a run, where an order without a unique last key could
    // change between two loads.
    const int items = 2300;
    openFixture([&](fb::Attachment& att) {
        addItems(att, items, [](int i) { return QStringLiteral("Same %1").arg(i % 3); });
    });
    Settings->PageSize = 500;
    // The sell sums tie in runs of about 329, so the boundary at 500 lies within the second run.
    // The empty list checks that the order is stable even when no sort field is given.
    for (const QStringList& sort : {QStringList{QStringLiteral("NAME")}, QStringList{QStringLiteral("NAME_SORT")},
                                    QStringList{QStringLiteral("SUM_VALUE_SELL")}, QStringList{}}) {
        SCOPED_TRACE(sort.join(QLatin1Char(';')).toStdString());
        page->FSortFields = sort;
        checkPaging(items);
    }
    // Inside a filter too.
    page->FSortFields = {QStringLiteral("NAME")};
    page->FFilterState.searchText = QStringLiteral("Same 1");
    page->FFilterState.searchField = 1;
    page->FFilterState.searchMode = csmWhole;
    // Counts the items with i % 3 == 1: 2300 / 3 is 766 with remainder 2, and the second of the
    // two left over is one more match, giving 767.
    checkPaging(items / 3 + (items % 3 > 1 ? 1 : 0));

    // A search that finds nothing: an open list with its columns and no row.
    page->FFilterState.searchText = QStringLiteral("Nowhere");
    // The last checkPaging left the window at 500 to 1000, so it is put back to the first page.
    setWindow(0, 500);
    page->SetDataSetMain(true, -1);
    EXPECT_EQ(page->FRecCount, 0);
    EXPECT_TRUE(page->tabCollectionList->active());
    EXPECT_EQ(page->tabCollectionList->recordCount(), 0);
    EXPECT_NE(page->tabCollectionList->findField(QStringLiteral("SUM_VALUE_SELL")), nullptr);
}

// The step of 500 is fixed here and matches the page size its caller sets. The count is found on
// the first page and kept for the later ones, so 2300 items take five loads, the last with 300
// rows.
void CollectionPageTest::checkPaging(int items)
{
    {
        QSet<qint64> seen;
        int loaded = 0;
        for (int from = 0; from < items; from += 500) {
            setWindow(from, from + 500);
            page->SetDataSetMain(from == 0, -1);
            for (qint64 id : pageIds()) {
                EXPECT_FALSE(seen.contains(id)) << "item " << id << " again on the page from " << from;
                seen.insert(id);
                ++loaded;
            }
        }
        // Both totals are needed. One row repeated and another skipped would leave loaded at the
        // expected number, but the set of distinct ids would be one short.
        EXPECT_EQ(loaded, items);
        EXPECT_EQ(seen.size(), items);
        EXPECT_EQ(page->FRecCount, items);
    }
}

TEST_F(CollectionPageTest, SortListsWithUnknownKeysStillLoad)
{
    openFixture([](fb::Attachment& att) { FillCollectionFixture(att); });
    // The first entry is no known sort key and is left out of the clause. COU_ID is known but
    // sorts by the country's name, and its descending mark is found although it is written in
    // lower case.
    page->FSortFields = {QStringLiteral("NAME; DROP TABLE X"), QStringLiteral("COU_ID")};
    page->FSortDescFields = {QStringLiteral("cou_id")};
    EXPECT_EQ(page->BuildOrderByClause(), QStringLiteral(" ORDER BY COL.COU_NAME DESC "));
    page->SetDataSetMain(true, -1);
    ASSERT_EQ(page->tabCollectionList->recordCount(), 4);
    // Sorted by the country's name, descending, on the client as in the statement.
    QStringList countries;
    Query& q = *page->tabCollectionList;
    for (q.first(); !q.eof(); q.next())
        if (!q.fieldByName(QStringLiteral("COU_NAME")).isNull())
            countries << q.fieldByName(QStringLiteral("COU_NAME")).asString();
    EXPECT_EQ(countries, (QStringList{QStringLiteral("Other's Land"), QStringLiteral("Countria"), QStringLiteral("Countria")}));
}

TEST_F(CollectionPageTest, EveryComputedSortKeyLoadsThePage)
{
    openFixture([](fb::Attachment& att) { FillCollectionFixture(att); });
    // Each key is sorted descending with NAME as the second key, inside a year filter and with a
    // window that skips a row. The computed expression thus has to work together with the filter
    // and the row limits in one statement.
    for (const char* key : {"NAME_YEAR", "INDEX_AUTO_SHOW", "STATUS_ID", "STATUS_NAME", "STATUS_CUSTOM", "STATUS_CUSTOM_NAME",
                            "COLOR_INDEX_LIST", "SUM_QUANTITY_HAVE", "SUM_VALUE_CATALOG_2", "SUM_PURCHASE_SUM", "SUM_SALE_SUM"}) {
        SCOPED_TRACE(key);
        page->FSortFields = {QString::fromLatin1(key), QStringLiteral("NAME")};
        page->FSortDescFields = {QString::fromLatin1(key)};
        page->FFilterState.yearFrom = QStringLiteral("1990");
        page->FFilterState.yearTo = QStringLiteral("2010");
        setWindow(1, 3);
        EXPECT_NO_THROW(page->SetDataSetMain(true, -1));
        EXPECT_EQ(page->tabCollectionList->recordCount(), 2);
    }
}

TEST_F(CollectionPageTest, ComputedColumnsOfThePage)
{
    openFixture([](fb::Attachment& att) { FillCollectionFixture(att); });
    page->FSortFields = {QStringLiteral("ID")};
    page->SetDataSetMain(true, -1);
    Query& q = *page->tabCollectionList;
    // The field checks below read the current row, so a failed locate must end the test instead of
    // letting them read another item.
    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 2));
    EXPECT_EQ(q.fieldByName(QStringLiteral("NAME_YEAR")).asString(), QStringLiteral("Beta O'Brien  (2000 - 2001)"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("INDEX_AUTO_SHOW")).asString(), QStringLiteral("0000002"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("SUM_QUANTITY_HAVE")).asInteger(), 4);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("SUM_VALUE_SELL")).asFloat(), 6.0);  // 3 x 2 + 4 x 0
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("SUM_SALE_SUM")).asFloat(), 12.25);
    // A sum without any amounts stays null and is not turned into 0.
    EXPECT_TRUE(q.fieldByName(QStringLiteral("SUM_PURCHASE_SUM")).isNull());
    EXPECT_EQ(q.fieldByName(QStringLiteral("STATUS_ID")).asString(), QStringLiteral("2"));
    // Item 3 has neither a status name nor a quantity sum. That it can be located at all shows
    // such items are kept in the list.
    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 3));
    EXPECT_TRUE(q.fieldByName(QStringLiteral("STATUS_NAME")).isNull());
    EXPECT_TRUE(q.fieldByName(QStringLiteral("SUM_QUANTITY_HAVE")).isNull());
}

TEST_F(CollectionPageTest, TheWorkerOpensOrReportsTheError)
{
    openFixture([](fb::Attachment& att) { FillCollectionFixture(att); });
    // With this on, the list is opened by the worker; the last part of the test switches it off to
    // open directly.
    Settings->MultiTreating = true;
    page->FFilterState.statusListOpen = true;
    page->FFilterState.statusChecked = {-2};
    page->SetDataSetMain(true, -1);
    EXPECT_EQ(page->FRecCount, 1);
    EXPECT_EQ(page->tabCollectionList->recordCount(), 1);

    page->FFilterState.builderEnabled = true;
    // The column does not exist, so the statement fails in the database and the failure has to
    // travel from the worker to the caller as an EError.
    page->FFilterState.builderText = QStringLiteral("(NO_SUCH_COLUMN = 1)");
    EXPECT_THROW(page->SetDataSetMain(true, -1), EError);
    EXPECT_FALSE(page->tabCollectionList->active());
    // The flag must be cleared on the error path too, because a paging tick is dropped while it is
    // set and the list would stop paging.
    EXPECT_FALSE(page->FInProgress);

    // Directly, the open's own error reaches the caller.
    Settings->MultiTreating = false;
    EXPECT_ANY_THROW(page->SetDataSetMain(false, -1));
    EXPECT_FALSE(page->tabCollectionList->active());
    // The faulty text stays in the filter state and just the switch goes off, so this also shows
    // that the text is ignored when disabled. The status filter still applies, hence one item
    // again.
    page->FFilterState.builderEnabled = false;
    EXPECT_NO_THROW(page->SetDataSetMain(true, -1));
    EXPECT_EQ(page->FRecCount, 1);
}

TEST_F(CollectionPageTest, PagingTimerLoadsTheLastWindowOnce)
{
    openFixture([](fb::Attachment& att) { addItems(att, 50, [](int i) { return QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')); }); });
    Settings->PageSize = 10;
    page->FSortFields = {QStringLiteral("NAME")};
    setWindow(0, 10);
    page->SetDataSetMain(true, -1);
    int loads = 0;
    // Connected after the first load, so loads counts just what the paging below causes.
    QObject::connect(page.get(), &TfrmZentaroCollection::MainListLoaded, [&] { ++loads; });
    // A tick while a load runs is dropped.
    page->FInProgress = true;
    page->tmrPagingTimer();
    EXPECT_EQ(loads, 0);
    page->FInProgress = false;
    // Each call moves the window by the page size of 10 at once, from 0 to 10 to 20, while the
    // load waits for the timer. One load of the final window must serve both calls.
    page->PageNext();
    page->PageNext();
    EXPECT_EQ(page->dbeParItemsFrom->value(), 20);
    // Waits in steps of 20 ms for at most about two seconds and stops at the first load. qWait
    // runs the event loop, without which the timer could not fire.
    for (int i = 0; i < 100 && loads == 0; ++i)
        QTest::qWait(20);
    QTest::qWait(600);  // no second load follows
    EXPECT_EQ(loads, 1);
    page->tabCollectionList->first();
    EXPECT_EQ(page->tabCollectionList->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("N20"));
    EXPECT_EQ(page->FRecCount, 50);
}

TEST_F(CollectionPageTest, StaleIndexStatisticsAreRecomputedOnceOnOpen)
{
    path = newDatabase();
    {
        auto att = attach(path);
        // A hundred names, each used 40 times, keep the number of distinct name keys well apart
        // from the number of items.
        addItems(*att, 4000, [](int i) { return QStringLiteral("Coin %1").arg(i % 100); });
        // Created on the empty table: no statistics yet.
        EXPECT_EQ(CollectionKeyStatistics(*att), 0.0);
    }
    ASSERT_TRUE(dm->SetConnection(path));
    // Both connections are closed so that the next SetConnection is a real new open, the point at
    // which the statistics are examined.
    dm->FDConnection1->close();
    dm->FDConnection2->close();
    {
        auto att = attach(path);
        EXPECT_NEAR(CollectionKeyStatistics(*att), 4000.0, 1.0);
        // Firebird stores an index's selectivity here, 1 divided by the number of distinct keys. A
        // hundred names give 0.01, which shows that the name index was recomputed as well.
        const double nameKeys = att->queryValue(QStringLiteral(
            "SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IDX_CON_COLLECTION01'")).toDouble();
        EXPECT_NEAR(nameKeys, 1.0 / 100.0, 1e-6);
        // A quarter more items: the next open leaves the statistics alone.
        addItems(*att, 1000, [](int i) { return QStringLiteral("More %1").arg(i); });
    }
    ASSERT_TRUE(dm->SetConnection(path));
    dm->FDConnection1->close();
    dm->FDConnection2->close();
    // The table now holds 5000 items, so a value still near 4000 proves that the second open did
    // not recompute.
    EXPECT_NEAR(CollectionKeyStatistics(*attach(path)), 4000.0, 1.0);
}

} // namespace
