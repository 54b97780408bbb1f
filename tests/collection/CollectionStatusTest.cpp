// Status toggles of the list marks and the status commands of the Keywords/Status tab, on a
// fixture collection: what reaches CON_COL_STA_LINK and CON_STATUS, the texts the page shows,
// refusals for the system statuses, and failed saves that leave database and memory alone.

#include "CollectionTestSupport.h"

#include "collection/ZentaroCollectionStatusTree.h"
#include "data/ZentaroStatusLists.h"
#include "platform/data/Query.h"

#include <QRegularExpression>

namespace {

using Result = TZentaroStatusLists::Result;

// The statuses as the collection page lists them.
const char* const kGroupsSQL = "SELECT STAT.* FROM CON_STATUS AS STAT WHERE (STAT.IS_GROUP = 1) ORDER BY STAT.POS";
// The groups come by their own POS, while the statuses below are sorted by GROUP_ID first. The two
// lists are joined through that ID, not through the order of their rows.
const char* const kStatusesSQL =
    "SELECT   STAT.* FROM   CON_STATUS AS STAT WHERE   (STAT.IS_GROUP = 0)ORDER BY   STAT.GROUP_ID, STAT.POS, STAT.ID ";
// A COLOR_INDEX of -1 means no colour, so such statuses drop out. The position given to
// ToggleCustomStatusLink is the row number in this result; a different ORDER BY would make the
// same position mean another status.
const char* const kCustomSQL = "SELECT   STAT.* FROM   CON_STATUS AS STAT WHERE   (STAT.IS_GROUP = 0) AND "
                               "(STAT.COLOR_INDEX <> -1)ORDER BY   STAT.GROUP_ID, STAT.POS, STAT.ID ";

// Tests the status functions without a form: it opens the two lists as the page would, runs
// commands on them, and compares what is stored with what the lists hold in memory. Tests that
// need a failing database call prepare() again with a kind of write to refuse.
class CollectionStatusTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        prepare(QStringLiteral("test.fdb"));
    }

    // A fixture collection opened in the module, with the page's two lists on it. refusedKind
    // ("INSERT", "UPDATE", "DELETE"): a trigger refuses every such write on CON_STATUS.
    void prepare(const QString& name, const QString& refusedKind = QString())
    {
        // The command object works on the two queries and the queries on the module's connections,
        // so they go in this order before the connections are closed. On the first call the
        // pointers are still empty and the resets do nothing.
        lists.reset();
        groups.reset();
        statuses.reset();
        if (dm->FDConnection1->connected())
            dm->FDConnection1->close();
        if (dm->FDConnection2->connected())
            dm->FDConnection2->close();
        path = newDatabase(name);
        {
            auto att = attach(path);
            ids = FillCollectionFixture(*att);
            // The database gives these rows their IDs, so they are looked up by what is fixed: the
            // system index or the position. The rows added below get IDs from 8000 on and can be
            // named directly.
            trade = att->queryValue(QStringLiteral("SELECT ID FROM CON_STATUS WHERE SYS = 1 AND SYS_INDEX = 3")).toLongLong();
            statusGroup = att->queryValue(QStringLiteral("SELECT GROUP_ID FROM CON_STATUS WHERE SYS_INDEX = 1")).toLongLong();
            customTags = att->queryValue(QStringLiteral("SELECT ID FROM CON_STATUS WHERE IS_GROUP = 1 AND POS = 2")).toLongLong();
            // A third group "Colours" with three coloured statuses (colours 2, 5, 9) and an
            // empty fourth group.
            colours = 8000;
            att->execute(QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, IS_GROUP, POS, SYS) VALUES (8000, 'Colours', 1, 3, 0)"));
            att->execute(QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, IS_GROUP, POS, SYS) VALUES (8100, 'Empty', 1, 4, 0)"));
            // Gives 8001 colour 2, 8002 colour 5 and 8003 colour 9, at positions 1 to 3. The names
            // end in a blank, as in "Col 9 "; the toggles have to trim it, since their expected
            // texts read "Col 9,Col 2".
            const int colors[] = {2, 5, 9};
            for (int i = 0; i < 3; ++i)
                att->execute(QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, GROUP_ID, IS_GROUP, COLOR_INDEX, POS, SYS) "
                                            "VALUES (?, ?, 8000, 0, ?, ?, 0)"),
                             {8001 + i, QStringLiteral("Col %1 ").arg(colors[i]), colors[i], i + 1});
            // Item 2 (Beta) carries the colours 9 and 2, in this order.
            att->execute(QStringLiteral("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (2, 8003)"));
            // Linked after 8003, so Beta's order of links (9, then 2) differs from the order of
            // positions. A text sorted by position would fail the tests.
            att->execute(QStringLiteral("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (2, 8001)"));
            // Item 3 (Gamma) carries the uncoloured "For replace" of "Custom Tags".
            att->execute(QStringLiteral("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) "
                                        "SELECT 3, ID FROM CON_STATUS WHERE GROUP_ID = ?"), {customTags});
            // The trigger comes last, because with INSERT refused the fixture's own statuses could
            // not be added any more. The exception's text is what the failure tests look for in
            // the error message.
            if (!refusedKind.isEmpty()) {
                att->execute(QStringLiteral("CREATE EXCEPTION E_REFUSED 'refused by the test'"));
                att->execute(QStringLiteral("CREATE TRIGGER T_REFUSE FOR CON_STATUS BEFORE %1 AS BEGIN EXCEPTION E_REFUSED; END")
                                 .arg(refusedKind));
            }
        }
        ASSERT_TRUE(dm->SetConnection(path));
        groups = std::make_unique<Query>();
        groups->setObjectName(QStringLiteral("tabStatusGroup"));
        statuses = std::make_unique<Query>();
        statuses->setObjectName(QStringLiteral("tabStatusList"));
        // The queries must be defined and open before the command object below is built on them.
        openLists();
        lists = std::make_unique<TZentaroStatusLists>(*groups, *statuses, QStringLiteral("frmZentaroCollection"));
    }
    void TearDown() override
    {
        // Same order as in prepare(): first the object that uses the queries, then the queries,
        // then the module beneath them.
        lists.reset();
        groups.reset();
        statuses.reset();
        DataModuleTest::TearDown();
    }

    void openLists()
    {
        // A test calls openLists() again after changing CON_STATUS directly, since the lists in
        // memory would otherwise still show the old rows and positions.
        dm->DefineDataSet(*groups, QStringLiteral("CON_STATUS"), QStringLiteral("CON_STATUS_ID_GEN"), QString::fromLatin1(kGroupsSQL));
        dm->DefineDataSet(*statuses, QStringLiteral("CON_STATUS"), QStringLiteral("CON_STATUS_ID_GEN"), QString::fromLatin1(kStatusesSQL));
        for (Query* q : {groups.get(), statuses.get()}) {
            // The callback counts the applied writes; a test of pending changes expects it to stay
            // at 0 until they are written.
            TZentaroStatusLists::InstallRowEvents(*q, [this] { ++applies; });
            q->open();
            // CHECKED holds the tick of the focused item and is kept out of updates, so that
            // ticking a row is not a change to save.
            EXPECT_FALSE(q->fieldByName(QStringLiteral("CHECKED")).inUpdate());
        }
        // The index keeps the rows sorted by POS in memory, so a row that is added or moved takes
        // its place without a new query. For the statuses the group comes first, because positions
        // start at 1 in each group.
        groups->addIndex(QStringLiteral("SortFields"), QStringLiteral("POS"));
        groups->setIndexName(QStringLiteral("SortFields"));
        statuses->addIndex(QStringLiteral("SortFields"), QStringLiteral("GROUP_ID;POS"));
        statuses->setIndexName(QStringLiteral("SortFields"));
    }

    QVariant value(const QString& sql, const QVariantList& params = {}) { return valueIn(path, sql, params); }
    qint64 count(const QString& sql, const QVariantList& params = {}) { return value(sql, params).toLongLong(); }
    // The item's status ids in link order.
    QList<qint64> links(qint64 item)
    {
        QList<qint64> out;
        for (const QVariantList& row : attach(path)->queryRows(
                 QStringLiteral("SELECT STA_ID FROM CON_COL_STA_LINK WHERE COL_ID = ? ORDER BY ID"), {item}))
            out << row.value(0).toLongLong();
        return out;
    }
    // NAME:POS of the statuses of a group (or of the groups, with group 0), by POS, as stored.
    QStringList stored(qint64 group)
    {
        // Equal positions are sorted by ID, so the result has a fixed order even if a command left
        // two rows with the same POS; the duplicate then shows in the texts, as in "A:2", "B:2".
        const QString sql = group == 0
            ? QStringLiteral("SELECT NAME, POS FROM CON_STATUS WHERE IS_GROUP = 1 ORDER BY POS, ID")
            : QStringLiteral("SELECT NAME, POS FROM CON_STATUS WHERE IS_GROUP = 0 AND GROUP_ID = %1 ORDER BY POS, ID").arg(group);
        QStringList out;
        for (const QVariantList& row : attach(path)->queryRows(sql))
            out << row.value(0).toString().trimmed() + QLatin1Char(':') + row.value(1).toString();
        return out;
    }
    // The same from the lists in memory.
    QStringList inMemory(qint64 group)
    {
        Query& q = group == 0 ? *groups : *statuses;
        QStringList out;
        // Walking through the rows moves the list, so the current row is remembered and restored.
        // The delete test reads the list this way before it checks which row is current.
        const DataSet::Bookmark mark = q.bookmark();
        for (q.first(); !q.eof(); q.next())
            if (group == 0 || q.fieldByName(QStringLiteral("GROUP_ID")).asLargeInt() == group)
                out << q.fieldByName(QStringLiteral("NAME")).asString().trimmed() + QLatin1Char(':')
                        + q.fieldByName(QStringLiteral("POS")).asString();
        q.gotoBookmark(mark);
        return out;
    }
    QString path;
    CollectionFixtureIds ids;
    qint64 trade = 0, statusGroup = 0, customTags = 0, colours = 0;
    std::unique_ptr<Query> groups, statuses;
    std::unique_ptr<TZentaroStatusLists> lists;
    int applies = 0;
};

// ---- system toggle

TEST_F(CollectionStatusTest, SystemToggleSwitchesTheLinkAndAnswersTheNewTexts)
{
    // Delta (4) has Have, Wish. Have off leaves Wish; Have on again comes after Wish.
    auto off = ToggleSystemStatusLink(*dm, 4, QStringLiteral("1"));
    // The answer is optional: it holds the new texts if the link was switched and is empty if
    // nothing was done.
    ASSERT_TRUE(off);
    EXPECT_EQ(*off, (TStatusTexts{QStringLiteral("2"), QStringLiteral("Wish")}));
    EXPECT_EQ(links(4), (QList<qint64>{ids.wish}));

    auto on = ToggleSystemStatusLink(*dm, 4, QStringLiteral("1"));
    ASSERT_TRUE(on);
    // Switching Have on makes a new link, which comes after Wish, so the text is "2,1" and not
    // "1,2". The numbers are SYS_INDEX values, not IDs of rows.
    EXPECT_EQ(*on, (TStatusTexts{QStringLiteral("2,1"), QStringLiteral("Wish,Have")}));
    EXPECT_EQ(links(4), (QList<qint64>{ids.wish, ids.have}));
    // The new link is marked for synchronisation and carries a braced GUID.
    EXPECT_EQ(count(QStringLiteral("SELECT SYNC FROM CON_COL_STA_LINK WHERE COL_ID = 4 AND STA_ID = ?"), {ids.have}), 1);
    // 36 characters between the braces are the 32 hex digits and 4 hyphens of a GUID; lower case
    // letters would not match.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F-]{36}\\}$"))
                    .match(value(QStringLiteral("SELECT UNIQUE_GUID FROM CON_COL_STA_LINK WHERE COL_ID = 4 AND STA_ID = ?"),
                                 {ids.have}).toString())
                    .hasMatch());

    // Have, Trade: Have off gives "3"; on again "3,1".
    ASSERT_TRUE(ToggleSystemStatusLink(*dm, 1, QStringLiteral("3")));
    // Alpha had Have alone and got Trade in the line above, so "1,3" becomes "3" here and "3,1"
    // after the next toggle.
    auto haveOff = ToggleSystemStatusLink(*dm, 1, QStringLiteral("1"));
    ASSERT_TRUE(haveOff);
    EXPECT_EQ(haveOff->ids, QStringLiteral("3"));
    auto haveOn = ToggleSystemStatusLink(*dm, 1, QStringLiteral("1"));
    ASSERT_TRUE(haveOn);
    EXPECT_EQ(*haveOn, (TStatusTexts{QStringLiteral("3,1"), QStringLiteral("Trade,Have")}));

    // Coloured statuses of the item are no system statuses.
    auto beta = ToggleSystemStatusLink(*dm, 2, QStringLiteral("4"));
    ASSERT_TRUE(beta);
    // The "2" is Wish's system index. Beta's links to colours 9 and 2 add nothing to this text.
    EXPECT_EQ(*beta, (TStatusTexts{QStringLiteral("2,4"), QStringLiteral("Wish,Sell")}));
}

TEST_F(CollectionStatusTest, SystemToggleOfTheLastStatusGivesEmptyTexts)
{
    auto off = ToggleSystemStatusLink(*dm, 1, QStringLiteral("1"));
    ASSERT_TRUE(off);
    // Empty texts in a filled answer mean that the toggle worked and no system status is left; a
    // refused toggle gives no answer at all.
    EXPECT_EQ(*off, TStatusTexts{});
    EXPECT_TRUE(links(1).isEmpty());
}

TEST_F(CollectionStatusTest, SystemToggleDoesNothingForBadMarksItemsOrMissingStatuses)
{
    // A mark is a single digit from 1 to 4. "12" must not be read as 1, and " 1" is not trimmed.
    for (const char* mark : {"", "0", "5", "12", "a", " 1"})
        EXPECT_FALSE(ToggleSystemStatusLink(*dm, 4, QString::fromLatin1(mark))) << mark;
    EXPECT_FALSE(ToggleSystemStatusLink(*dm, 0, QStringLiteral("1")));
    EXPECT_FALSE(ToggleSystemStatusLink(*dm, -3, QStringLiteral("1")));
    // No status of that index any more: nothing is linked.
    execIn(path, QStringLiteral("UPDATE CON_STATUS SET SYS_INDEX = NULL WHERE ID = ?"), {trade});
    // The mark itself is valid here, but the status behind it cannot be found. The links checked
    // below are Delta's original ones, so none of the refused calls in this test wrote anything.
    EXPECT_FALSE(ToggleSystemStatusLink(*dm, 4, QStringLiteral("3")));
    EXPECT_EQ(links(4), (QList<qint64>{ids.have, ids.wish}));
}

// ---- coloured toggle

TEST_F(CollectionStatusTest, CustomToggleSwitchesTheStatusOfItsPosition)
{
    Query custom;
    dm->DefineDataSet(custom, QString(), QString(), QString::fromLatin1(kCustomSQL));
    custom.open();
    // Just the three statuses of "Colours" have a colour; "For replace" and the system statuses
    // are left out.
    ASSERT_EQ(custom.recordCount(), 3);

    // Beta (2) has colours 9 and 2, linked in that order; position 2 is colour 5.
    auto on = ToggleCustomStatusLink(*dm, 2, custom, 2);
    ASSERT_TRUE(on);
    // The toggle moves the list to the row of the position and takes the status from it.
    EXPECT_EQ(custom.recNo(), 2);
    EXPECT_EQ(*on, (TStatusTexts{QStringLiteral("9,2,5"), QStringLiteral("Col 9,Col 2,Col 5")}));
    auto off = ToggleCustomStatusLink(*dm, 2, custom, 1);
    ASSERT_TRUE(off);
    // Position 1 is colour 2. Taking it out of "9,2,5" leaves the others in their order of
    // linking.
    EXPECT_EQ(*off, (TStatusTexts{QStringLiteral("9,5"), QStringLiteral("Col 9,Col 5")}));
    EXPECT_EQ(links(2), (QList<qint64>{ids.wish, 8003, 8002}));

    // Gamma's uncoloured status is not listed.
    auto gamma = ToggleCustomStatusLink(*dm, 3, custom, 3);
    ASSERT_TRUE(gamma);
    EXPECT_EQ(*gamma, (TStatusTexts{QStringLiteral("9"), QStringLiteral("Col 9")}));
    auto gammaOff = ToggleCustomStatusLink(*dm, 3, custom, 3);
    ASSERT_TRUE(gammaOff);
    // Gamma is still linked to "For replace". The text is empty all the same, because it names
    // coloured statuses only.
    EXPECT_EQ(*gammaOff, TStatusTexts{});
}

TEST_F(CollectionStatusTest, CustomToggleOutsideTheListAnswersFalseAndChangesNothing)
{
    Query custom;
    dm->DefineDataSet(custom, QString(), QString(), QString::fromLatin1(kCustomSQL));
    EXPECT_FALSE(ToggleCustomStatusLink(*dm, 2, custom, 1));  // closed
    custom.open();
    // Puts the list on row 2 so that the check at the end can tell whether a refused call moved
    // it. The positions tried lie on both sides of the valid range 1 to 3.
    custom.setRecNo(2);
    for (int position : {0, -1, 4, 33})
        EXPECT_FALSE(ToggleCustomStatusLink(*dm, 2, custom, position)) << position;
    EXPECT_FALSE(ToggleCustomStatusLink(*dm, 0, custom, 1));
    EXPECT_EQ(custom.recNo(), 2);
    EXPECT_EQ(links(2), (QList<qint64>{ids.wish, 8003, 8001}));
}

// ---- positions of new statuses and groups

TEST_F(CollectionStatusTest, AddAndInsertGivePositionsAndSaveAtOnce)
{
    // Appended after the last status, also across gaps; 1 in an empty group.
    execIn(path, QStringLiteral("UPDATE CON_STATUS SET POS = 5 WHERE ID = 8003"));
    openLists();
    // The new position is the highest one plus 1, not the number of rows plus 1: with positions 1,
    // 2 and 5 it is 6, where counting would give 4 and put the status before Col 9.
    EXPECT_EQ(lists->AddStatus(colours, QStringLiteral("New"), 7), Result::Saved);
    EXPECT_EQ(statuses->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("New"));
    EXPECT_EQ(stored(colours), (QStringList{"Col 2:1", "Col 5:2", "Col 9:5", "New:6"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COLOR_INDEX FROM CON_STATUS WHERE NAME = 'New'")), 7);
    EXPECT_EQ(lists->AddStatus(8100, QStringLiteral("First"), -5), Result::Saved);
    EXPECT_EQ(stored(8100), (QStringList{"First:1"}));
    // A colour below the valid range, here -5, is stored as -1, the value for no colour.
    EXPECT_EQ(count(QStringLiteral("SELECT COLOR_INDEX FROM CON_STATUS WHERE NAME = 'First'")), -1);

    // Inserted before the first status of a group: position 1, the others one down.
    EXPECT_EQ(lists->InsertStatus(8001, QStringLiteral("Front")), Result::Saved);
    // The new status takes the position of the one it is inserted before, and the rows from there
    // on go up by one. The gap stays: 1, 2, 5, 6 become 2, 3, 6, 7.
    EXPECT_EQ(stored(colours), (QStringList{"Front:1", "Col 2:2", "Col 5:3", "Col 9:6", "New:7"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COLOR_INDEX FROM CON_STATUS WHERE NAME = 'Front'")), -1);
    // In the middle.
    EXPECT_EQ(lists->InsertStatus(8002, QStringLiteral("Mid")), Result::Saved);
    // Col 5 stood at 3, so Mid gets 3 and Col 5, Col 9 and New move to 4, 7 and 8; the rows before
    // it keep their positions.
    EXPECT_EQ(stored(colours), (QStringList{"Front:1", "Col 2:2", "Mid:3", "Col 5:4", "Col 9:7", "New:8"}));

    // Groups: appended after the last, inserted at the focused one.
    EXPECT_EQ(lists->AddGroup(QStringLiteral("Last")), Result::Saved);
    EXPECT_EQ(lists->InsertGroup(customTags, QStringLiteral("Second")), Result::Saved);
    EXPECT_EQ(stored(0), (QStringList{"Status:1", "Second:2", "Custom Tags:3", "Colours:4", "Empty:5", "Last:6"}));

    // Memory and database agree; every written row is marked and has its GUID; each save
    // applied (and lit the synchronisation button).
    EXPECT_EQ(inMemory(0), stored(0));
    EXPECT_EQ(inMemory(colours), stored(colours));
    // Besides the new rows the names include those that only moved, because a changed position
    // must be synchronised too. "Status" is missing from them: it kept position 1 and was not
    // written.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_STATUS WHERE NAME IN ('New', 'First', 'Front', 'Mid', "
                                   "'Last', 'Second', 'Custom Tags', 'Colours', 'Empty', 'Col 2', 'Col 5', 'Col 9') "
                                   "AND (SYNC <> 1 OR SYNC IS NULL)")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_STATUS WHERE UNIQUE_GUID IS NULL AND NAME IN "
                                   "('New', 'First', 'Front', 'Mid', 'Last', 'Second')")), 0);
    // Two statuses added, two inserted, one group added and one inserted make six saves. The test
    // asks for at least that many, so a save may call back more than once.
    EXPECT_GE(applies, 6);
    EXPECT_FALSE(groups->updatesPending());
    EXPECT_FALSE(statuses->updatesPending());
}

// ---- renames and deletions

TEST_F(CollectionStatusTest, SystemStatusesAreNeitherRenamedNorDeleted)
{
    const QStringList before = stored(statusGroup);
    EXPECT_EQ(lists->RenameStatus(ids.have, QStringLiteral("Got")), Result::Refused);
    EXPECT_EQ(lists->DeleteStatus(ids.wish), Result::Refused);
    // The group holding them cannot go either, but it can be renamed.
    EXPECT_EQ(lists->DeleteGroup(statusGroup), Result::Refused);
    EXPECT_EQ(stored(statusGroup), before);
    EXPECT_EQ(links(4), (QList<qint64>{ids.have, ids.wish}));
    EXPECT_EQ(lists->RenameGroup(statusGroup, QStringLiteral("Mine")), Result::Saved);
    EXPECT_EQ(stored(0).first(), QStringLiteral("Mine:1"));
    // Other statuses can be renamed.
    EXPECT_EQ(lists->RenameStatus(8002, QStringLiteral("Blue")), Result::Saved);
    EXPECT_EQ(value(QStringLiteral("SELECT NAME FROM CON_STATUS WHERE ID = 8002")).toString(), QStringLiteral("Blue"));
    // No row has this ID. NotFound is kept apart from Refused, which is the answer for rows that
    // exist but are protected.
    EXPECT_EQ(lists->RenameStatus(424242, QStringLiteral("x")), Result::NotFound);
    EXPECT_EQ(lists->DeleteGroup(424242), Result::NotFound);
}

TEST_F(CollectionStatusTest, DeleteStatusClosesTheGapAndRemovesItsLinksOnly)
{
    // Puts the list on the status after the one to be deleted, so the check of the current row at
    // the end has a known start.
    statuses->locate(QStringLiteral("ID"), QVariant(qint64(8002)));
    EXPECT_EQ(lists->DeleteStatus(8001), Result::Saved);
    // Col 5 goes from 2 to 1 and Col 9 from 3 to 2, so the positions again run from 1 without a
    // gap.
    EXPECT_EQ(stored(colours), (QStringList{"Col 5:1", "Col 9:2"}));
    EXPECT_EQ(inMemory(colours), stored(colours));
    EXPECT_EQ(links(2), (QList<qint64>{ids.wish, 8003}));
    // The list stays on the row that took the deleted one's place.
    EXPECT_EQ(statuses->fieldByName(QStringLiteral("ID")).asLargeInt(), 8002);
}

TEST_F(CollectionStatusTest, DeleteGroupRemovesItsStatusesWithTheirLinksAndClosesTheGap)
{
    EXPECT_EQ(lists->DeleteGroup(customTags), Result::Saved);
    EXPECT_EQ(stored(0), (QStringList{"Status:1", "Colours:2", "Empty:3"}));
    EXPECT_EQ(inMemory(0), stored(0));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_STATUS WHERE GROUP_ID = ?"), {customTags}), 0);
    // Gamma's one link went to "For replace" in the deleted group, so nothing may be left of it.
    EXPECT_TRUE(links(3).isEmpty());
    // Links to other statuses stay.
    EXPECT_EQ(links(2), (QList<qint64>{ids.wish, 8003, 8001}));
    EXPECT_EQ(links(4), (QList<qint64>{ids.have, ids.wish}));

    EXPECT_EQ(lists->DeleteGroup(colours), Result::Saved);
    EXPECT_EQ(links(2), (QList<qint64>{ids.wish}));
    // With Colours gone from position 2, Empty moves from 3 to 2.
    EXPECT_EQ(stored(0), (QStringList{"Status:1", "Empty:2"}));
    // An empty group goes alone.
    EXPECT_EQ(lists->DeleteGroup(8100), Result::Saved);
    EXPECT_EQ(stored(0), (QStringList{"Status:1"}));
}

// ---- failed saves

TEST_F(CollectionStatusTest, AFailedSaveLeavesDatabaseAndListsAsTheyWere)
{
    struct Case
    {
        const char* refused;
        // The command takes the lists as a parameter because prepare() builds a new object for
        // each case; a reference bound when the table is made would point to a deleted one.
        std::function<Result(TZentaroStatusLists&)> command;
    };
    const Case cases[] = {
        {"DELETE", [](TZentaroStatusLists& l) { return l.DeleteGroup(8000); }},
        {"DELETE", [](TZentaroStatusLists& l) { return l.DeleteStatus(8001); }},
        {"INSERT", [](TZentaroStatusLists& l) { return l.InsertStatus(8001, QStringLiteral("In")); }},
        {"INSERT", [](TZentaroStatusLists& l) { return l.AddGroup(QStringLiteral("G")); }},
        {"UPDATE", [](TZentaroStatusLists& l) { return l.RenameGroup(8000, QStringLiteral("R")); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        // Each case gets a file name of its own and a trigger for one kind of write. The snapshots
        // that follow must be taken after this call, since it replaces the database and both
        // lists.
        prepare(QStringLiteral("fail%1.fdb").arg(++n), QString::fromLatin1(c.refused));
        const QStringList groupsBefore = stored(0), coloursBefore = stored(colours);
        const QList<qint64> betaBefore = links(2);
        const int rowsBefore = statuses->recordCount();
        messages.clear();

        EXPECT_EQ(c.command(*lists), Result::Failed);
        EXPECT_EQ(stored(0), groupsBefore);
        EXPECT_EQ(stored(colours), coloursBefore);
        // Deleting a group or a status also removes links. They must be back after the refused
        // DELETE, so links and statuses have to succeed or fail together.
        EXPECT_EQ(links(2), betaBefore);
        // Memory is compared with the snapshot from the database; both were equal before the
        // command. This catches positions that were already moved up or down in the list when the
        // save failed.
        EXPECT_EQ(inMemory(0), groupsBefore);
        EXPECT_EQ(inMemory(colours), coloursBefore);
        EXPECT_EQ(statuses->recordCount(), rowsBefore);
        EXPECT_FALSE(groups->updatesPending());
        EXPECT_FALSE(statuses->updatesPending());
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtError);
        EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("refused by the test"))) << messages.shown()[0].text.toStdString();
    }
}

// ---- changes kept until written (the status editor's way)

TEST_F(CollectionStatusTest, PendingChangesAreWrittenTogetherWithTheLinksOfDeletedStatuses)
{
    // Works on the same two queries as the fixture's own lists object, but keeps its changes in
    // them. The commands answer Changed instead of Saved, and WriteChanges() sends everything at
    // once.
    TZentaroStatusLists pending(*groups, *statuses, QStringLiteral("frmZentaroListStatus"),
                                TZentaroStatusLists::Writing::Pending);
    const QStringList coloursBefore = stored(colours);
    EXPECT_EQ(pending.DeleteStatus(8001), Result::Changed);
    EXPECT_EQ(pending.MoveStatus(8003, ListPositions::Move::First), Result::Changed);
    EXPECT_EQ(pending.MoveStatus(8003, ListPositions::Move::Up), Result::Unchanged) << "first already";
    EXPECT_EQ(pending.RenameStatus(8002, QStringLiteral("Blue"), 12), Result::Changed);
    EXPECT_EQ(pending.MoveGroup(8100, ListPositions::Move::First), Result::Changed);
    EXPECT_EQ(pending.DeleteStatus(ids.have), Result::Refused);
    // The links of deleted statuses are not part of the two lists, so their IDs are collected for
    // the write. The refused delete of Have must not be among them.
    EXPECT_EQ(pending.DeletedStatusIds(), QList<qint64>{8001});

    // Nothing is written before the write.
    EXPECT_EQ(stored(colours), coloursBefore);
    EXPECT_EQ(links(2), (QList<qint64>{ids.wish, 8003, 8001}));
    EXPECT_EQ(applies, 0);

    ASSERT_TRUE(pending.WriteChanges());
    // Deleting 8001 leaves Col 5 at 1 and Col 9 at 2; moving 8003 to the front swaps them, and the
    // rename turns Col 5 into Blue.
    EXPECT_EQ(stored(colours), (QStringList{"Col 9:1", "Blue:2"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COLOR_INDEX FROM CON_STATUS WHERE ID = 8002")), 12);
    EXPECT_EQ(stored(0), (QStringList{"Empty:1", "Status:2", "Custom Tags:3", "Colours:4"}));
    EXPECT_EQ(inMemory(0), stored(0));
    EXPECT_EQ(inMemory(colours), stored(colours));
    EXPECT_EQ(links(2), (QList<qint64>{ids.wish, 8003}));
    // The IDs are forgotten after a write, so the next one does not delete links for them again.
    EXPECT_TRUE(pending.DeletedStatusIds().isEmpty());
    EXPECT_FALSE(groups->updatesPending());
    EXPECT_FALSE(statuses->updatesPending());
}

TEST_F(CollectionStatusTest, AFailedWriteOfPendingChangesLeavesDatabaseAndListsAsTheyWere)
{
    int n = 0;
    for (const char* refused : {"DELETE", "UPDATE", "INSERT"}) {
        SCOPED_TRACE(refused);
        prepare(QStringLiteral("pending%1.fdb").arg(++n), QString::fromLatin1(refused));
        const QStringList groupsBefore = stored(0), coloursBefore = stored(colours);
        const QList<qint64> betaBefore = links(2);
        const int rowsBefore = statuses->recordCount();
        TZentaroStatusLists pending(*groups, *statuses, QStringLiteral("frmZentaroListStatus"),
                                    TZentaroStatusLists::Writing::Pending);
        // The three commands make one pending change of each kind: a delete, an insert and an
        // update. Whichever kind the trigger refuses, the write meets it, and the other two have
        // to be taken back.
        ASSERT_EQ(pending.DeleteGroup(colours), Result::Changed);
        ASSERT_EQ(pending.AddStatus(8100, QStringLiteral("New"), 3), Result::Changed);
        ASSERT_EQ(pending.RenameGroup(customTags, QStringLiteral("Renamed")), Result::Changed);
        messages.clear();

        EXPECT_FALSE(pending.WriteChanges());
        EXPECT_EQ(stored(0), groupsBefore);
        EXPECT_EQ(stored(colours), coloursBefore);
        EXPECT_EQ(links(2), betaBefore) << "the link deletes went back with the rest";
        EXPECT_EQ(inMemory(0), groupsBefore);
        EXPECT_EQ(inMemory(colours), coloursBefore);
        EXPECT_EQ(statuses->recordCount(), rowsBefore);
        EXPECT_FALSE(groups->updatesPending());
        EXPECT_FALSE(statuses->updatesPending());
        // The deleted statuses are back in the lists, so their IDs must be dropped as well; a
        // later write would otherwise remove the links of statuses that still exist.
        EXPECT_TRUE(pending.DeletedStatusIds().isEmpty());
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtError);
        EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("refused by the test"))) << messages.shown()[0].text.toStdString();
    }
}

// More statuses go at once than one IN list of the engine takes.
TEST_F(CollectionStatusTest, DeletingAGroupOfManyStatusesRemovesAllTheirLinks)
{
    {
        auto att = attach(path);
        att->execute(QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, IS_GROUP, POS, SYS) VALUES (9000, 'Many', 1, 5, 0)"));
        // One transaction holds the 1600 rows and the two links. It must be committed before
        // openLists(), because the module's connection does not see uncommitted rows of another
        // one.
        auto tx = att->startTransaction(fb::TxMode::ReadWrite);
        for (int i = 1; i <= 1600; ++i)
            att->execute(QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, GROUP_ID, IS_GROUP, COLOR_INDEX, POS, SYS) "
                                        "VALUES (?, 'Many', 9000, 0, -1, ?, 0)"),
                         {9000 + i, i}, tx.get());
        // Beta carries the first and the last of them.
        for (int id : {9001, 10600})
            att->execute(QStringLiteral("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (2, ?)"), {id}, tx.get());
        tx->commit();
    }
    openLists();
    ASSERT_EQ(links(2), (QList<qint64>{ids.wish, 8003, 8001, 9001, 10600}));
    EXPECT_EQ(lists->DeleteGroup(9000), Result::Saved);
    EXPECT_EQ(links(2), (QList<qint64>{ids.wish, 8003, 8001}));
    // The fixture's other statuses have IDs below 9000, so this counts the statuses of the large
    // group and nothing else.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_STATUS WHERE ID > 9000")), 0);
}

// ---- the grid's model

TEST_F(CollectionStatusTest, StatusTreeShowsGroupsWithTheirStatusesAndFollowsTheLists)
{
    // The model reads the same two queries that the commands change, which is why it can follow
    // them at the end of this test.
    TCollectionStatusTreeModel model(groups.get(), statuses.get());
    auto names = [&](const QModelIndex& parent) {
        QStringList out;
        // An invalid parent stands for the root, so names({}) gives the groups and names() of a
        // group index gives its statuses.
        for (int i = 0; i < model.rowCount(parent); ++i)
            out << model.index(i, 0, parent).data().toString();
        return out;
    };
    EXPECT_EQ(names({}), (QStringList{"Status", "Custom Tags", "Colours", "Empty"}));
    const QModelIndex status = model.groupIndex(statusGroup);
    EXPECT_EQ(names(status), (QStringList{"Have", "Wish", "Trade", "Sell"}));
    EXPECT_TRUE(TCollectionStatusTreeModel::isGroup(status));
    EXPECT_TRUE(model.index(0, 0, status).data(TCollectionStatusTreeModel::SystemRole).toBool());
    // An empty group shows its placeholder, which cannot be selected.
    const QModelIndex empty = model.groupIndex(8100);
    // The group has no status row, yet the model reports one child. Code that walks the tree has
    // to ask isPlaceholder() before it takes a child for a status.
    EXPECT_EQ(names(empty), (QStringList{"<No records in this group>"}));
    EXPECT_TRUE(TCollectionStatusTreeModel::isPlaceholder(model.index(0, 0, empty)));
    EXPECT_FALSE(model.flags(model.index(0, 0, empty)) & Qt::ItemIsSelectable);
    // The placeholder still answers with its group's ID, so a position in an empty group can be
    // traced to the group it belongs to.
    EXPECT_EQ(model.groupIdOf(model.index(0, 0, empty)), 8100);

    // A coloured status has its swatch; ids and parents are consistent.
    const QModelIndex blue = model.statusIndex(8002);
    ASSERT_TRUE(blue.isValid());
    EXPECT_EQ(blue.parent(), model.groupIndex(colours));
    EXPECT_EQ(TCollectionStatusTreeModel::idOf(blue), 8002);
    EXPECT_EQ(blue.data(TCollectionStatusTreeModel::ColorIndexRole).toInt(), 5);
    EXPECT_FALSE(blue.data(Qt::DecorationRole).isNull());
    // Have has no colour, so it gets no swatch: the decoration is empty rather than a blank
    // picture.
    EXPECT_TRUE(model.statusIndex(ids.have).data(Qt::DecorationRole).isNull());

    // The model follows the commands.
    ASSERT_EQ(lists->InsertStatus(8001, QStringLiteral("Front")), Result::Saved);
    ASSERT_EQ(lists->DeleteGroup(customTags), Result::Saved);
    EXPECT_EQ(names({}), (QStringList{"Status", "Colours", "Empty"}));
    // The group index is asked for again, because the indexes taken above may no longer fit once
    // rows were inserted and a group removed.
    EXPECT_EQ(names(model.groupIndex(colours)), (QStringList{"Front", "Col 2", "Col 5", "Col 9"}));
}

} // namespace
