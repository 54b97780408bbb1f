// Sorting the collection page's main list by its column headers: the rules of a click over the
// three sort lists, the sort key of a column, and on the page the in-memory re-sort, the reload
// and the marks and tint of the sorted columns.

#include "../data/DataModuleZentaroTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "collection/ZentaroCollectionHeaderSort.h"
#include "collection/ZentaroCollectionListViews.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"

#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

namespace {

// One row of the click table: the lists before a click, the click itself and the lists expected
// after it. The name becomes part of the test's name, so it has to be unique and free of spaces
// and punctuation.
struct ClickCase
{
    const char* name;
    TCollectionSortLists before;
    const char* key;
    bool shift;
    TCollectionSortLists after;
};

class CollectionHeaderSortRules : public ::testing::TestWithParam<ClickCase>
{
};

// Stands for an empty ascending or descending list in the table below.
const QStringList none;

TEST_P(CollectionHeaderSortRules, ClickChangesTheSortLists)
{
    const ClickCase& c = GetParam();
    TCollectionSortLists lists = c.before;
    CollectionHeaderSort::ApplyClick(lists, QString::fromLatin1(c.key), c.shift);
    // The three lists are compared separately because they carry different facts: fields gives the
    // rank of the keys, and each key in it also stands in exactly one of asc and desc. QStringList
    // equality includes the order, so a key landing in the wrong place fails too.
    EXPECT_EQ(lists.fields, c.after.fields);
    EXPECT_EQ(lists.asc, c.after.asc);
    EXPECT_EQ(lists.desc, c.after.desc);
}

// A plain click keeps only the clicked key, yet its direction still depends on what it was before:
// with NAME_SORT, COU_ID and ISSUED_YEAR sorted and ISSUED_YEAR ascending, a plain click on
// ISSUED_YEAR leaves that one key, now descending. With Shift the other keys keep their rank and
// direction.
INSTANTIATE_TEST_SUITE_P(
    CollectionHeaderSortTest, CollectionHeaderSortRules,
    ::testing::Values(
        ClickCase{"FirstPlainClickSortsAscending", {}, "NAME_SORT", false, {{"NAME_SORT"}, {"NAME_SORT"}, none}},
        ClickCase{"SecondPlainClickTurnsDescending", {{"NAME_SORT"}, {"NAME_SORT"}, none}, "NAME_SORT", false,
                  {{"NAME_SORT"}, none, {"NAME_SORT"}}},
        ClickCase{"ThirdPlainClickTurnsAscendingAgain", {{"NAME_SORT"}, none, {"NAME_SORT"}}, "NAME_SORT", false,
                  {{"NAME_SORT"}, {"NAME_SORT"}, none}},
        ClickCase{"ShiftClickAddsAfterTheFirstKey", {{"NAME_SORT"}, {"NAME_SORT"}, none}, "COU_ID", true,
                  {{"NAME_SORT", "COU_ID"}, {"NAME_SORT", "COU_ID"}, none}},
        ClickCase{"SecondShiftClickTurnsOnlyThatKey", {{"NAME_SORT", "COU_ID"}, {"NAME_SORT", "COU_ID"}, none}, "COU_ID",
                  true, {{"NAME_SORT", "COU_ID"}, {"NAME_SORT"}, {"COU_ID"}}},
        ClickCase{"ThirdShiftClickMovesItBackToAscending", {{"NAME_SORT", "COU_ID"}, {"NAME_SORT"}, {"COU_ID"}},
                  "COU_ID", true, {{"NAME_SORT", "COU_ID"}, {"NAME_SORT", "COU_ID"}, none}},
        ClickCase{"PlainClickOnOneOfSeveralKeepsOnlyItAndTurnsIt",
                  {{"NAME_SORT", "COU_ID", "ISSUED_YEAR"}, {"NAME_SORT", "ISSUED_YEAR"}, {"COU_ID"}}, "ISSUED_YEAR",
                  false, {{"ISSUED_YEAR"}, none, {"ISSUED_YEAR"}}},
        ClickCase{"PlainClickOnADescendingKeyOfSeveral", {{"NAME_SORT", "COU_ID"}, {"NAME_SORT"}, {"COU_ID"}}, "COU_ID",
                  false, {{"COU_ID"}, {"COU_ID"}, none}},
        ClickCase{"EmptyKeyChangesNothing", {{"COU_ID"}, {"COU_ID"}, none}, "", true, {{"COU_ID"}, {"COU_ID"}, none}}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST(CollectionHeaderSortTest, ColumnKeysFollowTheMappingAndTheSettings)
{
    // Default settings stand for "off", so the rows with settingsOn false also pin what a
    // default-constructed settings object means.
    const TCollectionSortSettings off;
    TCollectionSortSettings on;
    on.catalogAsInteger = on.name = on.series = true;
    // An empty key means the column cannot be sorted, which holds for pictures and statuses. The "
    // name " row shows that blanks and letter case in the field name do not matter. DENOMINATION
    // maps to its sort column whatever the settings say, while NAME, SERIES and the catalog
    // numbers follow them.
    const struct
    {
        const char* field;
        bool settingsOn;
        const char* key;
    } cases[] = {
        {"NAME", false, "NAME"},
        {"NAME", true, "NAME_SORT"},
        {" name ", true, "NAME_SORT"},
        {"SERIES", true, "SERIES_SORT"},
        {"SERIES", false, "SERIES"},
        {"DENOMINATION", false, "DENOMINATION_SORT"},
        {"DENOMINATION", true, "DENOMINATION_SORT"},
        {"CATALOG_NUMBER", true, "CATALOG_NUMBER_K"},
        {"WORLD_COINS_NUMBER", true, "WORLD_COINS_NUMBER_K"},
        {"CATALOG_NUMBER_2", false, "CATALOG_NUMBER_2"},
        {"COU_ID", true, "COU_ID"},
        {"IMAGE_FRONT_SMALL", true, ""},
        {"IMAGE_BACK_LARGE", false, ""},
        {"STATUS_ID", false, ""},
        {"STATUS_NAME", false, ""},
        {"STATUS_CUSTOM_NAME", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(CollectionHeaderSort::ColumnSortKey(QString::fromLatin1(c.field), c.settingsOn ? on : off),
                  QString::fromLatin1(c.key));
    }
    EXPECT_TRUE(CollectionHeaderSort::AllItemsLoaded(80, 0, 100));
    // The boundary: 100 items with a page size of 100 still count as loaded, so a click may sort
    // them in memory, while 250 do not.
    EXPECT_TRUE(CollectionHeaderSort::AllItemsLoaded(100, 0, 100));
    EXPECT_FALSE(CollectionHeaderSort::AllItemsLoaded(250, 0, 100));
}

// ---- on the page

class CollectionHeaderSortPageTest : public DataModuleTest
{
protected:
    void open(int AItems)
    {
        // The tests pick their item count around this size: 80 items fit in one page, 250 do not.
        // The settings are made before the page is created further down.
        Settings->PageSize = 100;
        // With this off the NAME column sorts by NAME itself, which is the key the page tests look
        // for instead of NAME_SORT.
        Settings->SortName = false;
        Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
        path = newDatabase();
        {
            // Names run backwards against the ids; the years repeat every 7 items.
            auto att = attach(path);
            att->execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                                        "INSERT INTO CON_COLLECTION (ID, NAME, ISSUED_YEAR, DENOMINATION, "
                                        "DENOMINATION_SORT) VALUES (:I, 'Item ' || LPAD(CAST(%1 - :I AS VARCHAR(10)), 4, '0'), "
                                        "1900 + MOD(:I, 7), 'D' || :I, MOD(:I, 5) + 1); I = I + 1; END END")
                             .arg(AItems));
        }
        ASSERT_TRUE(dm->SetConnection(path));
        page = std::make_unique<TfrmZentaroCollection>();
        page->resize(1200, 700);
        page->show();
        // Waiting runs the event loop, so the page can finish showing itself and opening its list.
        // The tests read the list straight after this, so both conditions must hold first.
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow && page->tabCollectionList->active(); }, 10000));
        page->dbgList->setActiveView(lvListDetails);
    }
    void TearDown() override
    {
        // The page goes before the base class tears down the data module it works on.
        page.reset();
        DataModuleTest::TearDown();
    }
    // Returns the ids of the first n rows in the list's current order, or fewer if the list is
    // shorter.
    QList<qint64> firstIds(int n) const
    {
        QList<qint64> out;
        const Query& list = *page->tabCollectionList;
        const int f = list.fieldIndex(QStringLiteral("ID"));
        for (int row = 0; row < n && row < list.recordCount(); ++row)
            out << list.valueAt(row, f).toLongLong();
        return out;
    }

    QString path;
    std::unique_ptr<TfrmZentaroCollection> page;
};

TEST_F(CollectionHeaderSortPageTest, AllItemsLoadedResortInMemoryAndMarkTheSortedColumns)
{
    open(80);
    ASSERT_EQ(page->FRecCount, 80);
    // The page opens sorted by name, ascending: a click turns it, a second turns it back.
    EXPECT_EQ(page->FSortFields, QStringList{QStringLiteral("NAME")});
    // Counts the reloads of the main list. A count that stays at 0 while the row order changes
    // shows that the rows were sorted in memory.
    QSignalSpy loads(page.get(), &TfrmZentaroCollection::MainListLoaded);
    page->tvListOnColumnHeaderClick(QStringLiteral("NAME"), false);
    EXPECT_EQ(loads.count(), 0);
    EXPECT_EQ(page->FSortDescFields, QStringList{QStringLiteral("NAME")});
    // "Item 0079" is item 1.
    EXPECT_EQ(firstIds(2), (QList<qint64>{1, 2}));
    page->tvListOnColumnHeaderClick(QStringLiteral("NAME"), false);
    // Ascending again, "Item 0000" comes first, and that is item 80.
    EXPECT_EQ(firstIds(2), (QList<qint64>{80, 79}));
    EXPECT_EQ(page->FSortAscFields, QStringList{QStringLiteral("NAME")});
    EXPECT_TRUE(page->FSortDescFields.isEmpty());

    // Shift adds the year after the name: both headers marked, both columns tinted.
    page->tvListOnColumnHeaderClick(QStringLiteral("ISSUED_YEAR"), true);
    EXPECT_EQ(page->FSortFields, (QStringList{QStringLiteral("NAME"), QStringLiteral("ISSUED_YEAR")}));
    EXPECT_EQ(loads.count(), 0);
    // Only one of these views was made active, but the marks and the tint must be the same on
    // both.
    for (GridView* view : {page->dbgList->tvListDetails, page->dbgList->tvListDetailsPicture}) {
        const QList<GridSortMark> marks = view->sortMarks();
        ASSERT_EQ(marks.size(), 2);
        EXPECT_EQ(marks.at(0).key, QStringLiteral("NAME"));
        EXPECT_EQ(marks.at(0).order, Qt::AscendingOrder);
        EXPECT_EQ(marks.at(1).key, QStringLiteral("ISSUED_YEAR"));
        EXPECT_EQ(marks.at(1).order, Qt::AscendingOrder);
        EXPECT_EQ(view->tintedColumns(), (QStringList{QStringLiteral("NAME"), QStringLiteral("ISSUED_YEAR")}));
    }

    // Pictures and statuses never sort: the lists stay.
    for (const char* field : {"IMAGE_FRONT_SMALL", "STATUS_NAME", "STATUS_CUSTOM_NAME"}) {
        // A plain click on a sortable column would replace both keys by one, so two unchanged keys
        // show that the click was ignored.
        page->tvListOnColumnHeaderClick(QString::fromLatin1(field), false);
        EXPECT_EQ(page->FSortFields, (QStringList{QStringLiteral("NAME"), QStringLiteral("ISSUED_YEAR")})) << field;
    }
    EXPECT_EQ(loads.count(), 0);

    // The denomination sorts by its sort column.
    page->tvListOnColumnHeaderClick(QStringLiteral("DENOMINATION"), false);
    // The sort list holds the key DENOMINATION_SORT, while the tint further down names the visible
    // column, DENOMINATION.
    EXPECT_EQ(page->FSortFields, QStringList{QStringLiteral("DENOMINATION_SORT")});
    const Query& list = *page->tabCollectionList;
    // The lowest value of MOD(I, 5) + 1 is 1, reached by items 5, 10 and so on.
    EXPECT_EQ(list.valueAt(0, list.fieldIndex(QStringLiteral("DENOMINATION_SORT"))).toDouble(), 1.0);
    EXPECT_EQ(page->dbgList->tvListDetails->tintedColumns(), QStringList{QStringLiteral("DENOMINATION")});
}

TEST_F(CollectionHeaderSortPageTest, MoreItemsThanThePageReloadInTheNewOrder)
{
    open(250);
    ASSERT_EQ(page->FRecCount, 250);
    QSignalSpy loads(page.get(), &TfrmZentaroCollection::MainListLoaded);
    page->tvListOnColumnHeaderClick(QStringLiteral("NAME"), false);
    // The count is read right after the click, without waiting, so the reload has to be finished
    // when the handler returns.
    EXPECT_EQ(loads.count(), 1);
    // The first page of the whole collection by name, now descending: "Item 0249" is item 1.
    EXPECT_EQ(firstIds(2), (QList<qint64>{1, 2}));
    EXPECT_EQ(page->FSortDescFields, QStringList{QStringLiteral("NAME")});
    page->tvListOnColumnHeaderClick(QStringLiteral("STATUS_ID"), false);
    // STATUS_ID has an empty sort key, so the click must not cause a second load.
    EXPECT_EQ(loads.count(), 1);
}

} // namespace
