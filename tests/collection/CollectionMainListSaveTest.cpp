// The row events of the collection page's main list and the save of an in-place edit, checked
// in the database: what a new item gets, what every post stamps, which lookup lists and which
// "View by" list a saved edit reloads, and that an undone or refused edit writes nothing.

#include "CollectionTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroSave.h"
#include "platform/data/Query.h"

#include <QComboBox>
#include <QDate>
#include <QTest>

namespace {

// Drives the collection page's real list dataset against a new database for each test, then reads
// the outcome through separate attachments, so what is checked is what was stored and not what the
// dataset still holds in memory. SetUp fills the fixture items and opens the page on them. The
// tests then either append and save an item, or post an edit with one of the page's flags raised,
// since those flags decide how the row events treat the post. Values written directly to the
// database after a list was loaded act as witnesses: a list can show them only if it was read
// again.
class CollectionMainListSaveTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        Settings->PageSize = 1000;
        Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
        path = newDatabase();
        {
            // The inner block ends this attachment before the page's own connection is opened on
            // the same database.
            auto att = attach(path);
            ids = FillCollectionFixture(*att);
            // The fixture gave its items their IDs; new ones come after them.
            att->execute(QStringLiteral("ALTER SEQUENCE CON_COLLECTION_ID_GEN RESTART WITH 100"));
            // Gives the tests a known start: a SYNC of 1 or a filled RECORD_LAST_EDIT found later
            // must come from the post under test, and a 0 or NULL shows that nothing was stamped.
            att->execute(QStringLiteral("UPDATE CON_COLLECTION SET SYNC = 0, RECORD_LAST_EDIT = NULL"));
        }
        ASSERT_TRUE(dm->SetConnection(path));
        lists = std::make_unique<TDMZentaroList>();
        page = std::make_unique<TfrmZentaroCollection>();
        page->resize(1200, 700);
        page->show();
        // Waits up to five seconds with the event loop running, because the flag may be set only
        // after show() returns. If this or another ASSERT here fails, the test body is not run,
        // but TearDown still is.
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow; }, 5000));
        ASSERT_TRUE(page->tabCollectionList->active());
    }
    void TearDown() override
    {
        // Reverse of the order in SetUp: the page goes first, while the lists module still exists.
        page.reset();
        lists.reset();
        DataModuleTest::TearDown();
    }

    Query& list() { return *page->tabCollectionList; }
    // Returns void because ASSERT macros can only stand in a function without a return value.
    void focusItem(qint64 id) { ASSERT_TRUE(list().locate(QStringLiteral("ID"), QVariant(id))); }
    // Reads the column from the database, past the page's dataset, so an unsaved change does not
    // show here. The column name goes into the SQL text as it is, so pass only literal names.
    QVariant stored(qint64 id, const char* column)
    {
        return valueIn(path, QStringLiteral("SELECT %1 FROM CON_COLLECTION WHERE ID = %2")
                                 .arg(QString::fromLatin1(column))
                                 .arg(id));
    }
    void addDefault(const QString& field, const QString& value)
    {
        attach(path)->execute(
            QStringLiteral("INSERT INTO CON_DEFAULT_VALUES (TABLE_NAME, FIELD_NAME, FIELD_VALUE) VALUES ('CON_COLLECTION', ?, ?)"),
            {field, value});
        // The row was written behind the module's back; closing the dataset keeps an already open
        // copy from being used without it.
        DMZentaro->tabDefaultValues->close();
    }
    // Inserts an item the way the item commands do, posts and saves it; its ID.
    qint64 addItem(const QString& name)
    {
        list().append();
        list().fieldByName(QStringLiteral("NAME")).setAsString(name);
        // Read before the post: the item already has its ID once it is appended, and the callers
        // use it to find the stored row.
        const qint64 id = list().fieldByName(QStringLiteral("ID")).asLargeInt();
        list().post();
        TZentaroSave(page->objectName(), {&list()}).run();
        return id;
    }
    // An edit in place of the focused item: one column, posted as the details grid posts it.
    void editInPlace(const char* column, const QVariant& value)
    {
        // Must be raised for each edit, as it is down again after the post. With it set, the post
        // also saves: no TZentaroSave is run here, unlike in addItem, and yet the tests find the
        // new value in the database at once.
        page->FDetailsEdit = true;
        list().edit();
        list().fieldByName(QString::fromLatin1(column)).setValue(value);
        list().post();
    }
    // The row of a list whose column, trimmed, is that value; -1 when none.
    int rowOf(Query& q, const QString& column, const QString& value)
    {
        // A closed list counts as holding nothing, so a check that a value is absent also passes
        // when the list was never opened.
        if (!q.active())
            return -1;
        const int f = q.fieldIndex(column);
        for (int row = 0; row < q.recordCount(); ++row)
            if (q.valueAt(row, f).toString().trimmed() == value)
                return row;
        return -1;
    }
    bool listHolds(Query& q, const QString& column, const QString& value) { return rowOf(q, column, value) >= 0; }

    QString path;
    CollectionFixtureIds ids;
    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<TfrmZentaroCollection> page;
};

TEST_F(CollectionMainListSaveTest, ANewItemGetsItsIdentityMarksDateAndEveryDefault)
{
    addDefault(QStringLiteral("MINT"), QStringLiteral("Royal Mint"));
    addDefault(QStringLiteral("CURRENCY"), QStringLiteral("Euro"));
    addDefault(QStringLiteral("CURRENCY"), QStringLiteral("Krone"));  // a later row wins
    const int count = page->FRecCount;
    const qint64 id = addItem(QStringLiteral("euro cent"));

    EXPECT_EQ(stored(id, "SYNC").toInt(), 1);
    const QString guid = stored(id, "UNIQUE_GUID").toString();
    // 32 hexadecimal digits, 4 hyphens and 2 braces make 38.
    EXPECT_EQ(guid.size(), 38);
    EXPECT_TRUE(guid.startsWith(QLatin1Char('{')) && guid.endsWith(QLatin1Char('}'))) << guid.toStdString();
    // Midnight of today: the column keeps the day without the time.
    EXPECT_EQ(stored(id, "RECORD_ADDED").toDateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_TRUE(stored(id, "RECORD_LAST_EDIT").isNull());
    EXPECT_EQ(stored(id, "MINT").toString(), QStringLiteral("Royal Mint"));
    EXPECT_EQ(stored(id, "CURRENCY").toString(), QStringLiteral("Krone"));
    // The first letter typed in lower case is stored as a capital, and the sort name follows the
    // corrected name.
    EXPECT_EQ(stored(id, "NAME").toString(), QStringLiteral("Euro cent"));
    EXPECT_EQ(stored(id, "NAME_SORT").toString(), QStringLiteral("Euro cent"));
    EXPECT_EQ(page->FRecCount, count + 1);
    EXPECT_EQ(page->FDataSetState, DataSet::State::Inactive);
}

TEST_F(CollectionMainListSaveTest, TheWebImportTakesTheDefaultsOnlyWhenAskedAndMovesNoCounter)
{
    addDefault(QStringLiteral("MINT"), QStringLiteral("Royal Mint"));
    // A missing option row must act like "0"; only "-1" lets the defaults through.
    const struct { const char* option; bool applies; } cases[] = {{nullptr, false}, {"0", false}, {"-1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option ? c.option : "no option row");
        attach(path)->execute(QStringLiteral("DELETE FROM CON_DEFAULT_VALUES WHERE FIELD_NAME = 'USE_IN_AUTOMATIC_IMPORT'"));
        if (c.option)
            addDefault(QStringLiteral("USE_IN_AUTOMATIC_IMPORT"), QString::fromLatin1(c.option));
        // Also needed in the round without an option row, where addDefault is not called and the
        // DELETE alone would leave an open dataset as it was.
        DMZentaro->tabDefaultValues->close();
        page->FMultiInsert = true;
        const int count = page->FRecCount;
        const qint64 id = addItem(QStringLiteral("Imported"));
        page->FMultiInsert = false;
        // A NULL column reads as an empty string, which is what the two rounds without defaults
        // expect.
        EXPECT_EQ(stored(id, "MINT").toString(), c.applies ? QStringLiteral("Royal Mint") : QString());
        EXPECT_EQ(page->FRecCount, count);
    }
}

TEST_F(CollectionMainListSaveTest, AnInPlaceEditWritesTheColumnStampsAndReloadsWhatTheColumnFeeds)
{
    page->cbViewBy->setCurrentIndex(9);  // Distribution
    page->RefrestDataSetFilteredBy(false);
    focusItem(1);
    editInPlace("DISTRIBUTION", QStringLiteral("Circulation"));

    EXPECT_FALSE(page->FDetailsEdit);
    EXPECT_FALSE(list().updatesPending());
    EXPECT_EQ(stored(1, "DISTRIBUTION").toString(), QStringLiteral("Circulation"));
    EXPECT_EQ(stored(1, "RECORD_LAST_EDIT").toDateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_EQ(stored(1, "SYNC").toInt(), 1);
    EXPECT_TRUE(listHolds(*DMZentaroList->tabDistribution, QStringLiteral("DISTRIBUTION"), QStringLiteral("Circulation")));
    EXPECT_TRUE(listHolds(*page->tabFilteredBy, QStringLiteral("ID"), QStringLiteral("Circulation")));
    // Item 1 held this value before the edit. Its absence shows that the list was rebuilt, not
    // merely extended by the new value.
    EXPECT_FALSE(listHolds(*page->tabFilteredBy, QStringLiteral("ID"), QStringLiteral("Alpha DISTRIBUTION")));
}

TEST_F(CollectionMainListSaveTest, TheViewByListIsRebuiltOnlyForTheDimensionThatChanged)
{
    const struct { int viewBy; bool rebuilt; } cases[] = {{1, false}, {0, true}};  // Series, Country
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewBy);
        page->cbViewBy->setCurrentIndex(c.viewBy);
        // Loads the list before the hidden item is inserted; the other way round, the witness
        // would be there without any rebuild.
        page->RefrestDataSetFilteredBy(false);
        // A value that only a rebuild shows: a new item behind the page's back.
        attach(path)->execute(QStringLiteral("INSERT INTO CON_COLLECTION (NAME, SERIES, COU_ID, COU_NAME) "
                                             "VALUES ('Behind', 'Hidden series %1', 9002, 'Other''s Land')")
                                  .arg(c.viewBy));
        focusItem(3);  // Gamma, no country
        editInPlace("COU_ID", c.viewBy == 1 ? 9001 : 9002);
        // The edit sets only COU_ID; the country's name is filled in to match it.
        EXPECT_EQ(stored(3, "COU_NAME").toString(), c.viewBy == 1 ? QStringLiteral("Countria") : QStringLiteral("Other's Land"));
        EXPECT_FALSE(stored(3, "RECORD_LAST_COLNECT_DATA_EDIT").isNull());
        const QString witness = c.viewBy == 1 ? QStringLiteral("Hidden series 1") : QStringLiteral("9002");
        if (c.viewBy == 1) {
            EXPECT_FALSE(listHolds(*page->tabFilteredBy, QStringLiteral("ID"), witness));
        } else {
            Query& q = *page->tabFilteredBy;
            const int row = rowOf(q, QStringLiteral("ID"), witness);
            ASSERT_GE(row, 0);
            // Finding 9002 proves little, since the item inserted in the first round already put
            // it in the list. The count does: after the load, this round's hidden item and item 3,
            // moved from 9001 to 9002, add two, so a stale list would be 2 short.
            EXPECT_EQ(q.valueAt(row, q.fieldIndex(QStringLiteral("REC_COUNT"))).toLongLong(),
                      valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE COU_ID = 9002")).toLongLong());
        }
    }
}

TEST_F(CollectionMainListSaveTest, TheDerivedColumnsOfAnInPlaceEdit)
{
    focusItem(1);
    editInPlace("DENOMINATION", QStringLiteral("1,000"));
    // The comma is taken as a thousands separator, so "1,000" sorts as 1000 and not as 1.
    EXPECT_DOUBLE_EQ(stored(1, "DENOMINATION_SORT").toDouble(), 1000.0);
    EXPECT_EQ(stored(1, "CATALOG_NUMBER_K").toInt(), 12);  // KM# 12
    editInPlace("NAME", QStringLiteral("alpha"));
    EXPECT_EQ(stored(1, "NAME").toString(), QStringLiteral("Alpha"));
    // Read from the dataset: the combined name and years follow the corrected name without the
    // list being reopened.
    EXPECT_EQ(list().fieldByName(QStringLiteral("NAME_YEAR")).asString(), QStringLiteral("Alpha  (1990 - 1991)"));
    editInPlace("CATALOG_NUMBER", QStringLiteral("A-12-7"));
    // The first run of digits counts: "A-12-7" gives 12, not 7 or 127.
    EXPECT_EQ(stored(1, "CATALOG_NUMBER_K").toInt(), 12);
    editInPlace("CATALOG_NUMBER", QStringLiteral("1234567890"));
    // Ten digits give NULL, although 1234567890 would still fit a 32-bit integer. The 12 from the
    // edit before must not linger.
    EXPECT_TRUE(stored(1, "CATALOG_NUMBER_K").isNull());
    editInPlace("DENOMINATION", QStringLiteral("1.2.3"));
    // Text that is no number clears the sort value, replacing the 1000 stored by the first edit.
    EXPECT_TRUE(stored(1, "DENOMINATION_SORT").isNull());
}

TEST_F(CollectionMainListSaveTest, AnEditUndoneByHandWritesNothing)
{
    focusItem(2);
    page->FDetailsEdit = true;
    list().edit();
    list().fieldByName(QStringLiteral("MINT")).setAsString(QStringLiteral("Other"));
    // Puts back the stored value, so the row is posted with no real difference. Such a post must
    // leave no stamp and nothing pending, but still lower the edit flag.
    list().fieldByName(QStringLiteral("MINT")).setAsString(QStringLiteral("Beta's MINT"));
    list().post();
    EXPECT_FALSE(list().updatesPending());
    EXPECT_TRUE(stored(2, "RECORD_LAST_EDIT").isNull());
    EXPECT_EQ(stored(2, "SYNC").toInt(), 0);
    EXPECT_FALSE(page->FDetailsEdit);
}

TEST_F(CollectionMainListSaveTest, ARefusedSaveLeavesTheDatabaseAndReloadsNoList)
{
    {
        auto att = attach(path);
        // Created first, because the trigger below names it. The trigger refuses only the value
        // 'Boom', so the direct update to 'Sneaked' further down still goes through.
        att->execute(QStringLiteral(
            "CREATE EXCEPTION E_REFUSED 'refused'"));
        att->execute(QStringLiteral(
            "CREATE TRIGGER T_REFUSE FOR CON_COLLECTION BEFORE UPDATE AS BEGIN "
            "IF (NEW.DISTRIBUTION = 'Boom') THEN EXCEPTION E_REFUSED; END"));
    }
    page->cbViewBy->setCurrentIndex(9);
    page->RefrestDataSetFilteredBy(false);
    // Both lists are loaded before 'Sneaked' is written, so either one could show it only by being
    // read again after the refused save.
    DMZentaroList->SetDataSetDistribution(true);
    // Only a reload would show this value.
    attach(path)->execute(QStringLiteral("UPDATE CON_COLLECTION SET DISTRIBUTION = 'Sneaked' WHERE ID = 3"));
    focusItem(1);
    editInPlace("DISTRIBUTION", QStringLiteral("Boom"));

    EXPECT_EQ(stored(1, "DISTRIBUTION").toString(), QStringLiteral("Alpha DISTRIBUTION"));
    EXPECT_EQ(stored(1, "SYNC").toInt(), 0);
    EXPECT_FALSE(list().updatesPending());
    // The refused value is dropped from the dataset too: the row shows its old value again and has
    // nothing left to save.
    EXPECT_EQ(list().fieldByName(QStringLiteral("DISTRIBUTION")).asString(), QStringLiteral("Alpha DISTRIBUTION"));
    EXPECT_FALSE(listHolds(*DMZentaroList->tabDistribution, QStringLiteral("DISTRIBUTION"), QStringLiteral("Sneaked")));
    EXPECT_FALSE(listHolds(*page->tabFilteredBy, QStringLiteral("ID"), QStringLiteral("Sneaked")));
    // Exactly one message is expected; the ASSERT also stops the test before the next line would
    // index an empty list.
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("refused"))) << messages.shown()[0].text.toStdString();
    EXPECT_FALSE(page->FDetailsEdit);
}

TEST_F(CollectionMainListSaveTest, AStatusPostStampsTheEditDateButNotTheSynchronisationMark)
{
    focusItem(1);
    page->FStatusChange = true;
    list().edit();
    list().fieldByName(QStringLiteral("STATUS_NAME")).setAsString(QStringLiteral("Have"));
    list().post();
    page->FStatusChange = false;
    // With FStatusChange set in place of FDetailsEdit, the save is run explicitly, as for a new
    // item.
    TZentaroSave(page->objectName(), {&list()}).run();
    EXPECT_EQ(stored(1, "RECORD_LAST_EDIT").toDateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    // Still the 0 from SetUp, where an in-place edit of the details would have set 1.
    EXPECT_EQ(stored(1, "SYNC").toInt(), 0);
}

} // namespace
