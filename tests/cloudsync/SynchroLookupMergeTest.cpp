// The import's own merges: the lookup file into the five lookup lists, and the catalog pictures
// that partners leave out of their item lines, fetched again from the catalog server.

#include "../data/DataModuleZentaroTestSupport.h"

#include "data/ZentaroSynchroDatabases.h"
#include "data/ZentaroSynchroFile.h"
#include "data/ZentaroSynchroImport.h"
#include "data/ZentaroSynchroMerge.h"
#include "fakes/FakeCatalogServer.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxQAPI.h"
#include "framework/HvxSettings.h"
#include "platform/data/Query.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// A section line opens with "#**#" but closes with the same "#*#" that ends a row: CON_COUNTRY
// becomes "#**#CON_COUNTRY#*#".
QByteArray section(const char* AName)
{
    return QByteArray("#**#") + AName + "#*#";
}

// A lookup row: the fields escaped, joined as a lookup file joins them.
QByteArray row(const QStringList& AFields)
{
    QByteArrayList out;
    // The escape has to come before toLatin1(), which would replace a character outside Latin-1
    // with a question mark.
    for (const QString& f : AFields)
        out << EscapeUnicodeText(f).toLatin1();
    // The separator stands between fields, so an empty last field keeps its place: "Eve" followed
    // by an empty field ends in "Eve#$##*#".
    return out.join("#$#") + "#*#";
}

// Each test starts with a database that holds one country, one person, one status and one logged
// deletion, so that a merge meets known rows as well as new ones.
class SynchroLookupMergeTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        path = newDatabase();
        const char* const rows[] = {
            "INSERT INTO CON_COUNTRY (ID, UNIQUE_GUID, NAME, SYS) VALUES (9001, '{C1}', 'Atlantis', 0)",
            "INSERT INTO CON_PEOPLE (ID, UNIQUE_GUID, NAME, PHONE, NOTE) VALUES (9001, '{P1}', 'Dan', '555', 'old')",
            "INSERT INTO CON_STATUS (ID, UNIQUE_GUID, NAME, IS_GROUP, GROUP_ID, POS) VALUES (9001, '{S1}', 'Red', 0, NULL, 1)",
            "INSERT INTO CON_SYNC_DELETE_LOG (ID, RECORD_UNIQUE_GUID, TABLE_NAME) VALUES (1, '{GONE}', 'CON_KEYWORDS')",
        };
        for (const char* sql : rows)
            execIn(path, QString::fromUtf8(sql));
        // The seed rows are stored before the connection and the lookup tables are opened, so the
        // import can find them. If the connection fails, SetUp ends here with import still empty;
        // gtest then skips the test body but still calls TearDown.
        ASSERT_TRUE(dm->SetConnection(path));
        import = std::make_unique<TSynchroImport>();
        import->OpenSynchroLookupTables();
    }
    // The import is destroyed while the base class still has its parts; left to the fixture's
    // destructor, it would outlive the base TearDown.
    void TearDown() override
    {
        import.reset();
        DataModuleTest::TearDown();
    }

    // Imports the lines and saves at once, because the checks read the database file and not the
    // import's tables. The result is the import's own "changed" flag; a failed save shows up as a
    // failed expectation instead. ALines starts at the first section line.
    bool merge(const QList<QByteArray>& ALines)
    {
        const bool changed = import->ImportSynchroLookupFile(ALines, nullptr, lookupRows);
        EXPECT_TRUE(import->LookupSaveDataSets());
        return changed;
    }
    QString text(const QString& ASql) { return valueIn(path, ASql).toString(); }
    // Needed beside text(), which gives an empty string for a NULL as well as for an empty text. A
    // row that does not exist also reads as null, which the check on {GONE} relies on.
    bool isNull(const QString& ASql) { return valueIn(path, ASql).isNull(); }

    QString path;
    std::unique_ptr<TSynchroImport> import;
    int lookupRows = 0;
};

} // namespace

TEST_F(SynchroLookupMergeTest, StatusGroupsCountriesPeopleAndConditions)
{
    // Fields are found by position. In a status row the fourth is the group's GUID, the sixth
    // IS_GROUP, the seventh POS and the eighth COLOR_INDEX, and {S1} shows that the colour may be
    // left out. The keywords come under MOB_CON_KEYWORDS but land in the table CON_KEYWORDS.
    const bool changed = merge({
        section("CON_COUNTRY"),
        row({"{C1}", "Atlantis", "7"}),                       // the name it has: counted, not posted
        row({"{C2}", "Lemuria", "8"}),
        section("MOB_CON_KEYWORDS"),
        row({"{GONE}", "Deleted here", "3"}),                 // deleted here: not brought back
        row({"{KW}", "Ships", "4"}),
        section("CON_CONDITIONS"),
        row({"{CO1}", "Shiny", "1", "1", "", "3"}),
        row({"{CO2}", "Worn", "2", "x", "", "x"}),
        section("CON_PEOPLE"),
        row({"{P1}", "Dan", "1", "", "", "dan@example.org", "new note"}),
        row({"{P2}", "Eve", "2", "Main St", "", "", ""}),
        section("CON_STATUS"),
        row({"{G1}", "Albums", "1", "", "", "1", "5", "-1"}),
        row({"{S2}", "Blue", "2", "{G1}", "", "0", "6", "4"}),
        row({"{S1}", "Red", "3", "{NOWHERE}", "", "0", "1"}),  // its group is not here: a group itself
        row({"{SHORT}", "too few"}),
    });
    EXPECT_TRUE(changed);
    // Two rows each for countries, keywords, conditions and people, and three full status rows: 2
    // + 2 + 2 + 2 + 3 = 11. {C1} and {GONE} are in that sum although neither is written.
    EXPECT_EQ(lookupRows, 11) << "the short row is not counted";

    EXPECT_EQ(text("SELECT NAME || '|' || SYS FROM CON_COUNTRY WHERE UNIQUE_GUID = '{C2}'"), QStringLiteral("Lemuria|0"));
    EXPECT_TRUE(isNull("SELECT SYNC FROM CON_COUNTRY WHERE UNIQUE_GUID = '{C2}'")) << "a merged row carries no mark";
    EXPECT_EQ(text("SELECT SYS FROM CON_KEYWORDS WHERE UNIQUE_GUID = '{KW}'"), QStringLiteral("0"));
    EXPECT_TRUE(isNull("SELECT ID FROM CON_KEYWORDS WHERE UNIQUE_GUID = '{GONE}'"));

    EXPECT_EQ(text("SELECT SYS || '|' || POS FROM CON_CONDITIONS WHERE UNIQUE_GUID = '{CO1}'"), QStringLiteral("1|3"));
    EXPECT_TRUE(isNull("SELECT POS FROM CON_CONDITIONS WHERE UNIQUE_GUID = '{CO2}'")) << "POS \"x\" is no number";

    // COALESCE keeps a NULL phone from making the whole joined text NULL. The row had '555' and
    // the fifth field is empty, so the text must begin with the bare separator and not with
    // "<null>".
    EXPECT_EQ(text("SELECT COALESCE(PHONE, '<null>') || '|' || EMAIL || '|' || NOTE FROM CON_PEOPLE WHERE UNIQUE_GUID = '{P1}'"),
              QStringLiteral("|dan@example.org|new note"))
        << "a known person's empty phone empties it";
    EXPECT_TRUE(isNull("SELECT PHONE FROM CON_PEOPLE WHERE UNIQUE_GUID = '{P2}'")) << "a new person's stays unset";

    // The new group's ID is given out during the merge, so it is looked up here by its GUID and
    // not written as a number.
    const QString groupId = text("SELECT ID FROM CON_STATUS WHERE UNIQUE_GUID = '{G1}'");
    EXPECT_EQ(text("SELECT IS_GROUP || '|' || POS || '|' || COLOR_INDEX FROM CON_STATUS WHERE UNIQUE_GUID = '{G1}'"),
              QStringLiteral("1|5|-1"));
    EXPECT_EQ(text("SELECT GROUP_ID FROM CON_STATUS WHERE UNIQUE_GUID = '{S2}'"), groupId)
        << "the group added earlier in the same file";
    // {S1} was stored with IS_GROUP 0 and the file sends 0 as well; the 1 comes from {NOWHERE}
    // matching no status. The -1 stands for a GROUP_ID that is NULL.
    EXPECT_EQ(text("SELECT COALESCE(GROUP_ID, -1) || '|' || IS_GROUP FROM CON_STATUS WHERE UNIQUE_GUID = '{S1}'"),
              QStringLiteral("-1|1"));
}

TEST_F(SynchroLookupMergeTest, RowsThatChangeNothingPostNothing)
{
    struct Case
    {
        const char* name;
        QList<QByteArray> lines;
        int counted;
    };
    // The blanks around " Atlantis " must not count as a new name. A known row without a change is
    // still counted, while a row under an unknown section is not.
    const Case cases[] = {
        {"a file of only its header", {}, 0},
        {"a country sent with the name it has", {section("CON_COUNTRY"), row({"{C1}", " Atlantis ", "1"})}, 1},
        {"rows under no known section", {section("CON_COINS"), row({"{X}", "y", "z"})}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set back for each case, so that the count compared below belongs to that case alone.
        lookupRows = 0;
        EXPECT_FALSE(merge(c.lines));
        EXPECT_EQ(lookupRows, c.counted);
    }
}

// ---- catalog pictures

class SynchroCatalogPicturesTest : public DataModuleTest
{
};

TEST_F(SynchroCatalogPicturesTest, PicturesComeInBatchesOfTenAndALargeOneFillsBothColumns)
{
    const QString path = newDatabase();
    QList<FakeCatalogRecord> records;
    {
        // The attachment ends with this block, before dm connects to the same file.
        auto att = attach(path);
        for (int n = 1; n <= 25; ++n) {
            att->execute(QStringLiteral("INSERT INTO CON_COLLECTION (ID, UNIQUE_GUID, UNIQUE_NUMBER, NAME) VALUES (?, ?, ?, 'Coin')"),
                         {9000 + n, QStringLiteral("{P%1}").arg(n), n});
            records << FakeCatalogRecord::coin(n);
        }
    }
    const QByteArray large = FakeTinyJpeg(Qt::green, 40, 40);
    // The first record, n = 1, is the item with ID 9001, whose columns are read back at the end.
    records[0].sent(21, QByteArray()).picture(22, large);
    FakeCatalogServer server;
    server.setRecords(records, 50);
    ASSERT_TRUE(dm->SetConnection(path));

    TSynchroImport import;
    import.OpenSynchroLookupTables();
    TSynchroCollectionMerge& merge = import.merge();
    QList<qint64> ids;
    // The numbers and the GUIDs are parallel lists: entry n - 1 of both belongs to the item with
    // ID 9000 + n.
    for (int n = 1; n <= 25; ++n) {
        ids << 9000 + n;
        merge.SynchroImageNumbers << QString::number(n);
        merge.SynchroImageGuids << QStringLiteral("{P%1}").arg(n);
    }
    merge.OpenSynchroCollectionTables(true, ids);
    import.SynchroRefreshCatalogImages(nullptr);
    ASSERT_TRUE(import.CollectionSaveDataSets());

    QList<int> batches;
    // The catalog numbers of a request travel in p10, separated by commas, so the pieces of p10
    // give the size of the batch. 25 items make two full batches and a rest of five.
    for (const FakeHttpServer::Request& r : server.requests())
        if (r.path == QLatin1String(kPathQAPIReturnImage))
            batches << int(QUrlQuery(r.query).queryItemValue(QStringLiteral("p10")).split(u',').size());
    // The parentheses keep the preprocessor from splitting the braced list into several macro
    // arguments.
    EXPECT_EQ(batches, (QList<int>{10, 10, 5}));

    // Read through a new attachment, which sees what the save has committed and not what the
    // import still holds in memory.
    auto att = attach(path);
    const QVector<QVariantList> first = att->queryRows(
        QStringLiteral("SELECT IMAGE_FRONT_SMALL, IMAGE_FRONT_LARGE, COLNECT_IMAGE_FRONT_EXISTS FROM CON_COLLECTION WHERE ID = 9001"));
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0][0].toByteArray(), large);
    EXPECT_EQ(first[0][1].toByteArray(), large);
    EXPECT_EQ(first[0][2].toInt(), 1);
    EXPECT_EQ(att->queryValue(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE IMAGE_BACK_LARGE IS NOT NULL")).toInt(), 25);
}

TEST_F(SynchroLookupMergeTest, TheLastImportDateIsTheNewestLogRowOfThatPartner)
{
    execIn(path, QStringLiteral("INSERT INTO CON_SYNC_DB_LOG (ID, DATABASE_UNIQUE_GUID, FILE_NAME, SYNC_DATE) "
                                "VALUES (1, 'A', 'x.pw_sync_1', '2025-01-02 03:04:05')"));
    execIn(path, QStringLiteral("INSERT INTO CON_SYNC_DB_LOG (ID, DATABASE_UNIQUE_GUID, FILE_NAME, SYNC_DATE) "
                                "VALUES (2, 'A', 'y.pw_sync_1', '2025-02-03 04:05:06')"));
    // Of January 2nd and February 3rd the later date must come back. A partner without log rows
    // gives an invalid QDateTime, so callers have to test isValid() before using the date.
    EXPECT_EQ(GetLastSynchroDate(QStringLiteral("A")), QDateTime(QDate(2025, 2, 3), QTime(4, 5, 6)));
    EXPECT_FALSE(GetLastSynchroDate(QStringLiteral("B")).isValid()) << "another partner's rows do not count";
}
