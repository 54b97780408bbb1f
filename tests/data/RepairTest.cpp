// The schema repair on new files with parts taken away and on an older file.

#include "data/DataBaseTestSupport.h"
#include "data/UpgradeFixtures.h"
#include "data/ZentaroDataBaseRepair.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace upgradefixtures;

namespace {

// Takes parts out of a database file, runs RepairDatabaseStructure on it and compares what the
// engine then reports with what a complete file holds. The fixture creates a new file, keeps one
// open attachment in att and writes a small seed file for the upgrade part of the repair. Tests
// either damage that file through att or replace att with an older database. TakeSnapshot supplies
// the schema as text lines, and describe() picks one column out of them. The last test needs no
// database, as AddMissingColumn only appends statement text to a script.
class RepairTest : public DatabaseFolderTest
{
protected:
    void SetUp() override
    {
        DatabaseFolderTest::SetUp();
        CreateDatabaseOptions create;
        create.facts = NewDatabaseFacts::make();
        CreateDatabaseFile(dbPath(), create);
        fb::ConnectParams params;
        params.database = dbPath();
        att = fb::Attachment::attach(params);
        options.holdMilliseconds = 0;
        QFile seed(tempPath("DatabaseInfo.dat"));
        seed.open(QIODevice::WriteOnly);
        // Two encoded lines: the table name, then one row whose fields are separated by bars.
        seed.write(encodeSeedLine("COUNTRY_LANGUAGE") + "\n" + encodeSeedLine("de|276|Deutschland") + "\n");
        seed.close();
        options.upgrade.seedFile = tempPath("DatabaseInfo.dat");
    }

    // Type, length, character set and collation of a column as the engine describes it.
    QString describe(const QString& table, const QString& column)
    {
        // A fresh snapshot is taken on each call, so the answer reflects the schema after the
        // latest change.
        for (const QString& line : TakeSnapshot(*att).columns) {
            // The blank after the name ends the match: NAME must not find NAME_SORT. Everything
            // after the first blank is returned, so a default containing blanks, such as
            // "default=DEFAULT 0", stays whole.
            if (line.startsWith(table + "." + column + " "))
                return line.section(' ', 1);
        }
        // A missing column gives an empty text, which matches none of the expected descriptions.
        return {};
    }

    void TearDown() override { att.reset(); }
    QVariant value(const QString& sql) { return att->queryValue(sql); }

    std::unique_ptr<fb::Attachment> att;
    RepairOptions options;
};

TEST_F(RepairTest, CompleteFileGetsOnlyTheStamp)
{
    const SchemaSnapshot before = TakeSnapshot(*att);
    const RepairResult r = RepairDatabaseStructure(*att, options);
    // The whole list is compared, so a single needless ALTER or CREATE on a complete file fails
    // the test.
    EXPECT_EQ(r.statements, QStringList({"UPDATE COM_DATABASE SET DATABASE_VERSION = '110'"}));
    EXPECT_TRUE(r.run.ok());
    // The version is written here although no upgrade ran; the stamp alone does not count as one.
    EXPECT_FALSE(r.upgraded);
    const SchemaSnapshot after = TakeSnapshot(*att);
    EXPECT_EQ(after.columns, before.columns);
    EXPECT_EQ(after.triggers, before.triggers);
    EXPECT_EQ(after.generators, before.generators);
}

// Missing columns come back with the type of the check list.
struct MissingColumnCase
{
    const char* table;
    const char* column;
    // Compared after simplified(), so line breaks and runs of blanks in the generated statement do
    // not matter.
    const char* statement;
    const char* description;  // as the engine then describes the column
};

class RepairColumnTest : public RepairTest, public ::testing::WithParamInterface<MissingColumnCase>
{
};

TEST_P(RepairColumnTest, AddsTheMissingColumn)
{
    const MissingColumnCase c = GetParam();
    const QString want = describe(c.table, c.column);
    att->execute(QStringLiteral("ALTER TABLE %1 DROP %2").arg(c.table, c.column));
    // The old attachment is closed and a new one opened, so the repair works on a connection that
    // never saw the dropped column.
    att.reset();
    fb::ConnectParams params;
    params.database = dbPath();
    att = fb::Attachment::attach(params);

    const RepairResult r = RepairDatabaseStructure(*att, options);
    // The column has to come back with the first statement; later ones are not looked at here.
    EXPECT_EQ(r.statements.first().simplified(), QString::fromLatin1(c.statement));
    EXPECT_TRUE(r.run.ok()) << r.run.failures.value(0).message.toStdString();
    EXPECT_EQ(describe(c.table, c.column), QString::fromLatin1(c.description));
}

// The two text columns need character set and collation spelled out (cs=4 coll=3); the DATE and
// SMALLINT columns have neither and show -1. The SMALLINT case also checks that a default
// survives.
INSTANTIATE_TEST_SUITE_P(
    Columns, RepairColumnTest,
    ::testing::Values(
        MissingColumnCase{"CON_COLLECTION", "NGC_CODE",
                          "ALTER TABLE CON_COLLECTION ADD NGC_CODE VARCHAR(200) CHARACTER SET UTF8 COLLATE UNICODE_CI",
                          "type=37 sub=0 len=200 cs=4 coll=3 notnull=0 default="},
        MissingColumnCase{"CON_SYNC_DB_CONFIG", "DATABASE_UNIQUE_GUID",
                          "ALTER TABLE CON_SYNC_DB_CONFIG ADD DATABASE_UNIQUE_GUID VARCHAR(40) CHARACTER SET UTF8 "
                          "COLLATE UNICODE_CI",
                          "type=37 sub=0 len=40 cs=4 coll=3 notnull=0 default="},
        MissingColumnCase{"COM_DATABASE", "LOOKUP_LAST_UPDATE", "ALTER TABLE COM_DATABASE ADD LOOKUP_LAST_UPDATE DATE",
                          "type=12 sub=0 len=4 cs=-1 coll=-1 notnull=0 default="},
        MissingColumnCase{"CON_STATUS", "SYS", "ALTER TABLE CON_STATUS ADD SYS SMALLINT DEFAULT 0",
                          "type=7 sub=0 len=2 cs=-1 coll=-1 notnull=0 default=DEFAULT 0"}));

TEST_F(RepairTest, MissingTableComesBackUsableWithKeyGeneratorAndTriggers)
{
    // Dropping the table removes its triggers too, which frees the generator they use. The
    // generator is an object of its own and needs its own DROP.
    att->execute("DROP TABLE CON_PEOPLE");
    att->execute("DROP GENERATOR CON_PEOPLE_ID_GEN");
    // These two indexes and the foreign key below belong to tables that stay, so the repair must
    // also look inside existing tables.
    att->execute("DROP INDEX IDX_CON_IMAGE1");
    att->execute("DROP INDEX IDX_CON_COLLECTION12");
    att->execute("ALTER TABLE CON_COL_STA_LINK DROP CONSTRAINT FK_CON_COL_STA_LINK2");

    const RepairResult r = RepairDatabaseStructure(*att, options);
    EXPECT_TRUE(r.run.ok()) << r.run.failures.value(0).message.toStdString();

    const SchemaSnapshot s = TakeSnapshot(*att);
    EXPECT_TRUE(s.tables.contains("CON_PEOPLE"));
    EXPECT_TRUE(s.keys.contains("CON_PEOPLE (ID)"));
    EXPECT_TRUE(s.generators.contains("CON_PEOPLE_ID_GEN"));
    EXPECT_TRUE(s.triggers.contains("BI_CON_PEOPLE_ID on CON_PEOPLE type=1 pos=0 inactive=0"));
    EXPECT_TRUE(s.triggers.contains("SYNC_CON_PEOPLE_DEL on CON_PEOPLE type=5 pos=1 inactive=0"));
    EXPECT_TRUE(s.indexes.contains("IDX_CON_IMAGE1 on CON_IMAGE (COL_ID)"));
    EXPECT_TRUE(s.indexes.contains("IDX_CON_COLLECTION12 on CON_COLLECTION (SYNC)"));
    EXPECT_TRUE(s.foreignKeys.contains("FK_CON_COL_STA_LINK2 CON_COL_STA_LINK.STA_ID -> CON_STATUS"));
    EXPECT_EQ(describe("CON_PEOPLE", "NAME"), "type=37 sub=0 len=200 cs=4 coll=3 notnull=0 default=");

    // No ID is given, so the restored trigger and generator must supply it; 1 and 2 show that both
    // work together.
    att->execute("INSERT INTO CON_PEOPLE (NAME) VALUES ('Smith')");
    att->execute("INSERT INTO CON_PEOPLE (NAME) VALUES ('Jones')");
    EXPECT_EQ(value("SELECT LIST(ID) FROM (SELECT ID FROM CON_PEOPLE ORDER BY ID)").toString(), "1,2");
}

TEST_F(RepairTest, LostGeneratorOfATableWithRowsContinuesAfterItsHighestId)
{
    // The trigger uses the generator, so it has to go first.
    att->execute("DROP TRIGGER BI_CON_STATUS_ID");
    att->execute("DROP GENERATOR CON_STATUS_ID_GEN");
    RepairDatabaseStructure(*att, options);
    att->execute("INSERT INTO CON_STATUS (NAME, IS_GROUP) VALUES ('New', 0)");
    // The highest existing ID is 7, so the next must be 8. A generator starting again from zero
    // would hand out 1.
    EXPECT_EQ(value("SELECT MAX(ID) FROM CON_STATUS").toInt(), 8);
}

TEST_F(RepairTest, OlderFileIsUpgradedSoItsDataPassesRun)
{
    att.reset();
    // The older database is a second file; att now points to it instead of the one from SetUp.
    att = CreateOldDatabase(dbPath("old.fdb"), 105);
    const RepairResult r = RepairDatabaseStructure(*att, options);
    EXPECT_TRUE(r.upgraded);
    EXPECT_EQ(ReadDatabaseVersion(*att), 110);
    // These are row values, which adding missing columns alone would not fill in; they show that
    // the upgrade steps ran.
    EXPECT_EQ(value("SELECT UNIQUE_GUID FROM CON_STATUS WHERE SYS_INDEX = 0").toString(),
              "{A90658EE-C568-405F-AEEC-A26F04C18B2F}");
    EXPECT_EQ(value("SELECT COUNT(*) FROM CON_STATUS WHERE COLOR_INDEX IS NULL").toInt(), 0);
}

TEST_F(RepairTest, FileThatCannotBeUpgradedIsCompletedButKeepsItsVersion)
{
    att.reset();
    att = CreateOldDatabase(dbPath("old.fdb"), 104);
    // Without its seed file the upgrade from 104 cannot finish.
    options.upgrade.seedFile = tempPath("missing.dat");
    EXPECT_THROW(RepairDatabaseStructure(*att, options), DatabaseUpgradeError);
    EXPECT_EQ(ReadDatabaseVersion(*att), 104);
    // The columns are there in spite of the exception, so the structure was completed and kept
    // before the upgrade failed.
    EXPECT_TRUE(TableColumnNames(*att, "CON_COLLECTION").contains("NGC_CODE"));
    EXPECT_TRUE(TableColumnNames(*att, "CON_CONDITIONS").contains("UNIQUE_GUID"));
}

} // namespace

namespace {

TEST(AddMissingColumnTest, AppendsOnlyMissingColumnsInTheEnginesOrder)
{
    QString script;
    // The last argument says whether NULL is allowed. NAME is already in the list, so nothing is
    // appended.
    AddMissingColumn(script, {"ID", "NAME"}, "CON_X", "NAME", "VARCHAR(10)", true);
    EXPECT_TRUE(script.isEmpty());
    // The comparison is case-sensitive: "name" is not "NAME" and is added in the spelling given.
    AddMissingColumn(script, {"ID", "NAME"}, "CON_X", "name", "VARCHAR(10)", false);
    AddMissingColumn(script, {"ID", "NAME"}, "CON_X", "POS", "INTEGER", false);
    AddMissingColumn(script, {"ID", "NAME"}, "CON_X", "SYS", "SMALLINT DEFAULT 0", true);
    // For a text column NOT NULL stands between the character set and the collation; INTEGER gets
    // neither of those two. The calls append to the same script in call order.
    EXPECT_EQ(script, "ALTER TABLE CON_X ADD name VARCHAR(10) CHARACTER SET UTF8 NOT NULL COLLATE UNICODE_CI;\n"
                      "ALTER TABLE CON_X ADD POS INTEGER NOT NULL;\n"
                      "ALTER TABLE CON_X ADD SYS SMALLINT DEFAULT 0;\n");
}

} // namespace
