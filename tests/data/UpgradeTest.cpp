// The schema upgrade on files of every older version (fixtures in UpgradeFixtures).

#include "data/DataBaseTestSupport.h"
#include "data/UpgradeFixtures.h"
#include "data/ZentaroDataBaseUpgrade.h"
#include "framework/HvxWaitBoxes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace upgradefixtures;

namespace {

// A small lookup seed file: language rows for one country and one keyword.
QString writeSeed(const QString& path)
{
    // Writes a small seed file in the layout the upgrade reads: a line with a table name opens a
    // section, and the lines after it are rows with fields split by "|". Each line is encoded
    // separately and the newline added after encoding, so line ends stay plain. The language rows
    // here read language, number, name: "de|276|Deutschland" is the German name of country 276.
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    for (const char* line : {"COUNTRY", "276|Germany", "COUNTRY_LANGUAGE", "de|276|Deutschland", "fr|276|Allemagne",
                             "KEYWORDS_LANGUAGE", "fr|7|Animaux"})
        f.write(encodeSeedLine(QString::fromLatin1(line)) + "\n");
    return path;
}

// Records what the upgrade shows.
class RecordingWaitUi : public HvxWaitUi
{
public:
    // Texts in the order they were shown, each with a prefix for its kind ("box:", "progress:",
    // "status:"), so a test can tell a status box from a progress box with the same words.
    QStringList shown;
    // One class serves as both wait box and progress box, so the three show functions can return
    // the same type. It keeps a plain pointer to the recorder, which therefore has to outlive its
    // boxes.
    struct Box : HvxWaitBox, HvxProgressBox
    {
        RecordingWaitUi* ui;
        int pos = 0;
        explicit Box(RecordingWaitUi* u) : ui(u) {}
        void setStatus(const QString& text) override { ui->shown << QStringLiteral("status:") + text; }
        void setMaximum(int) override {}
        void setPosition(int p) override { pos = p; }
        int position() const override { return pos; }
        void refresh() override {}
    };
    // The loading box itself leaves no entry in the list; a status text set on it later does.
    std::unique_ptr<HvxWaitBox> showLoading() override { return std::make_unique<Box>(this); }
    std::unique_ptr<HvxWaitBox> showStatus(const QString& text) override
    {
        shown << QStringLiteral("box:") + text;
        return std::make_unique<Box>(this);
    }
    std::unique_ptr<HvxProgressBox> showProgress(const QString& text, int) override
    {
        shown << QStringLiteral("progress:") + text;
        return std::make_unique<Box>(this);
    }
    // Answers without asking and leaves no entry in the list, so a question about a missing
    // database would not show up in the recorded texts.
    MissingDatabaseChoice askDatabaseNotExists(const QString&, const QString&) override
    {
        return MissingDatabaseChoice::Cancel;
    }
};

// Common ground of the upgrade tests: a folder per test, a seed file in it, options that point
// there, and short helpers to read values back as comparable text.
class UpgradeTest : public DatabaseFolderTest
{
protected:
    void SetUp() override
    {
        DatabaseFolderTest::SetUp();
        // The seed file and the user folder lie in the test's own folder, so a test can remove,
        // replace or add files there without touching another test.
        options.seedFile = writeSeed(tempPath("DatabaseInfo.dat"));
        options.userFolder = tempDir();
        options.sellStatusName = QStringLiteral("Sell");
    }

    // The name parameter lets one test hold two databases at once, as the step test does with
    // "old.fdb" and "expected.fdb". The caller owns the attachment.
    std::unique_ptr<fb::Attachment> fixture(int version, const QString& name = QStringLiteral("old.fdb"))
    {
        return CreateOldDatabase(dbPath(name), version);
    }
    static QVariant value(fb::Attachment& att, const QString& sql, const QVariantList& params = {})
    {
        return att.queryValue(sql, params);
    }
    static QStringList column(fb::Attachment& att, const QString& sql, const QVariantList& params = {})
    {
        // Turns each row into one string with its cells joined by "|", so a whole result compares
        // with a string list. A null cell becomes the word "null" and thus differs from an empty
        // text; a purchase without a sum reads "5|0|0|null|smith". The queries need an ORDER BY
        // when they can give several rows, because the comparison depends on row order.
        QStringList out;
        for (const QVariantList& r : att.queryRows(sql, params)) {
            QStringList parts;
            for (const QVariant& v : r)
                parts << (v.isNull() ? QStringLiteral("null") : v.toString());
            out << parts.join(QLatin1Char('|'));
        }
        return out;
    }

    // Tests may change these before a call; the seed file test points seedFile at a path that does
    // not exist and later sets it back.
    DatabaseUpgradeOptions options;
};

// ---- every step on a file of the version before it

class UpgradeStepTest : public UpgradeTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(UpgradeStepTest, StepGivesTheSchemaOfItsVersion)
{
    const int step = GetParam();
    // The step runs alone on a file of the version just before it, so a fault is pinned to that
    // step and not hidden by a later one. With step 102, a 101 file is upgraded and compared with
    // a file written directly as 102.
    auto att = fixture(step - 1);
    UpgradeDatabaseStep(*att, step, options);
    EXPECT_EQ(ReadDatabaseVersion(*att), step);

    const SchemaSnapshot got = TakeSnapshot(*att);
    auto expectedFile = fixture(step, QStringLiteral("expected.fdb"));
    const SchemaSnapshot want = TakeSnapshot(*expectedFile);
    EXPECT_EQ(got.tables, want.tables);
    // Columns are compared as sets in both directions, because an added column stands at the end
    // of its table and the order may differ. A column with another type or default shows up in
    // both checks; one that is absent shows up here only.
    EXPECT_EQ(Missing(want.columns, got.columns), QStringList()) << "columns missing or of another type";
    EXPECT_EQ(Missing(got.columns, want.columns), QStringList()) << "columns the version does not have";
    EXPECT_EQ(got.generators, want.generators);
    EXPECT_EQ(got.triggers, want.triggers);
    EXPECT_EQ(got.indexes, want.indexes);
    EXPECT_EQ(got.keys, want.keys);
    EXPECT_EQ(got.foreignKeys, want.foreignKeys);
    // The rows are still there.
    EXPECT_EQ(value(*att, "SELECT COUNT(*) FROM CON_COLLECTION").toInt(), 9);
}

// The end of Range is exclusive: this runs the steps to 101 up to 110, starting from files of 100
// to 109.
INSTANTIATE_TEST_SUITE_P(Steps, UpgradeStepTest, ::testing::Range(101, 111));

// ---- the whole upgrade from every version

class FullUpgradeTest : public UpgradeTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(FullUpgradeTest, EndsAtVersion110WithTheDataCarriedOver)
{
    auto att = fixture(GetParam());
    // The return value tells whether the upgrade changed anything; the second call at the end of
    // this test has to return false.
    EXPECT_TRUE(UpgradeDatabase(*att, options));
    EXPECT_EQ(ReadDatabaseVersion(*att), 110);

    // Quantities: renamed conditions, the user's own grade, exact case, two sell values.
    EXPECT_EQ(column(*att, "SELECT COL_ID, CONDITION, CERTIFIED_BY, QUANTITY_HAVE, VALUE_SELL, LOCATION_ALBUM, "
                           "LOCATION_ALBUM_PAGE, LOCATION1 FROM CON_COLLECTION_QUANTITES ORDER BY COL_ID, ID"),
              QStringList({"1|Extra Fine (EF/XF)|null|null|null|null|null|null",
                           "2|Very Good (VG)|null|2|10|null|null|null", "2|Very Good (VG)|null|null|12|null|null|null",
                           "6|My own grade|PCGS|null|null|Album A|7|Shelf", "8|Fair|null|null|null|null|null|null",
                           "9|mint|null|null|null|null|null|null"}));
    // A quantity row holds its condition both as text and as a link to the condition table; after
    // the renaming both have to name the same condition.
    EXPECT_EQ(value(*att, "SELECT Q.CON_ID FROM CON_COLLECTION_QUANTITES Q WHERE Q.COL_ID = 1").toInt(),
              value(*att, "SELECT ID FROM CON_CONDITIONS WHERE NAME = 'Extra Fine (EF/XF)'").toInt());

    // Purchases: quantity 1 for a value without quantity; Smith and smith are two people.
    EXPECT_EQ(column(*att, "SELECT U.COL_ID, U.PURCHASE_QUANTITY, U.PURCHASE_VALUE, U.PURCHASE_SUM, P.NAME "
                           "FROM CON_COLLECTION_PURCHASES U LEFT JOIN CON_PEOPLE P ON P.ID = U.PEO_ID ORDER BY U.COL_ID"),
              QStringList({"3|1|5|5|Smith", "4|2|3|6|Smith", "5|0|0|null|smith"}));
    // Three purchases share two people. The next check counts the whole table, so a person made
    // twice or left without a purchase would show there.
    EXPECT_EQ(value(*att, "SELECT COUNT(DISTINCT PEO_ID) FROM CON_COLLECTION_PURCHASES").toInt(), 2);
    EXPECT_EQ(value(*att, "SELECT COUNT(*) FROM CON_PEOPLE").toInt(), 2);

    // Statuses: every row has an identity; the system rows have the fixed ones whatever their names.
    EXPECT_EQ(value(*att, "SELECT COUNT(*) FROM CON_STATUS WHERE UNIQUE_GUID IS NULL").toInt(), 0);
    // The rows are picked by SYS_INDEX and not by name, since the fixtures give them other names.
    // The identities are literal because they must come out the same in each database, whatever
    // version it started from.
    EXPECT_EQ(column(*att, "SELECT SYS_INDEX, UNIQUE_GUID FROM CON_STATUS WHERE SYS = 1 ORDER BY SYS_INDEX"),
              QStringList({"0|{A90658EE-C568-405F-AEEC-A26F04C18B2F}", "1|{61E4EEA1-64E1-4018-A285-DD1D645E8FB7}",
                           "2|{B247A6C2-F4BD-449C-86BA-3BC764FF512B}", "3|{F6DFCF6F-EAB3-4CC4-8292-0C58B65DE105}",
                           "4|{DF063F02-F2A5-4519-81CA-32813DB1C2E3}"}));
    // The left join keeps "Custom Tags" in the result although it has no group, which shows as
    // "null"; "For replace" has to point to it.
    EXPECT_EQ(column(*att, "SELECT S.NAME, S.UNIQUE_GUID, G.NAME FROM CON_STATUS S LEFT JOIN CON_STATUS G "
                           "ON G.ID = S.GROUP_ID WHERE S.NAME IN ('Custom Tags', 'For replace') ORDER BY S.ID"),
              QStringList({"Custom Tags|{DB1014A6-F749-4F3D-ADBA-B5B31BF28CF7}|null",
                           "For replace|{27DE172F-6A4B-436B-9E42-7D532D905F51}|Custom Tags"}));
    EXPECT_EQ(value(*att, "SELECT COUNT(*) FROM CON_STATUS WHERE COLOR_INDEX IS NULL").toInt(), 0);

    // The quantity template keeps one row without a condition, with its fixed identity.
    EXPECT_EQ(column(*att, "SELECT POS, CONDITION, UNIQUE_GUID FROM CON_QUANTITES ORDER BY POS"),
              QStringList({"1|null|{2B2FF385-4A42-417D-A64A-2D512EE94471}",
                           "2|Mint (UNC)|{2742D88A-0461-467C-B3B5-BEC1CD9DF34F}",
                           "3|Extra Fine (EF/XF)|{C6176E39-64BB-43ED-AD45-8929B4BDE911}",
                           "4|Fine (F)|{B91C99D4-CEA7-449F-954E-542477F6E761}"}));
    EXPECT_EQ(value(*att, "SELECT COUNT(*) FROM CON_CONDITIONS").toInt(), 10);

    // Number keys of the catalogue numbers; identities of every synchronised row.
    EXPECT_EQ(column(*att, "SELECT ID, CATALOG_NUMBER_K FROM CON_COLLECTION WHERE ID <= 5 ORDER BY ID"),
              QStringList({"1|123", "2|-1", "3|null", "4|-1", "5|null"}));
    for (const char* t : {"CON_COLLECTION_QUANTITES", "CON_COLLECTION_PURCHASES", "CON_COLLECTION_SALES",
                          "CON_COL_KEY_LINK", "CON_IMAGE", "CON_COL_STA_LINK", "CON_PEOPLE", "CON_COUNTRY",
                          "CON_KEYWORDS", "CON_QUANTITES"}) {
        // An identity is a GUID in braces, 36 characters plus 2, hence 38. The database's own
        // identity further down is stored without braces and has 36.
        EXPECT_EQ(value(*att, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UNIQUE_GUID IS NULL OR "
                                             "CHAR_LENGTH(UNIQUE_GUID) <> 38").arg(t)).toInt(), 0) << t;
        // The difference is zero only if no two rows share an identity; a null would also make it
        // larger, as COUNT(DISTINCT) skips nulls.
        EXPECT_EQ(value(*att, QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT UNIQUE_GUID) FROM %1").arg(t)).toInt(), 0)
            << t;
    }
    EXPECT_EQ(value(*att, "SELECT CHAR_LENGTH(DATABASE_GUID) FROM COM_DATABASE").toInt(), 36);
    EXPECT_EQ(value(*att, "SELECT COUNT(*) FROM CON_COUNTRY_LANGUAGE WHERE NAME = 'Deutschland'").toInt(), 1);
    // Joining the two columns checks both at once: in SQL a null in either makes the whole result
    // null, which would not equal "enen".
    EXPECT_EQ(value(*att, "SELECT COUNTRY_LANGUAGE || KEYWORDS_LANGUAGE FROM COM_DATABASE").toString(), "enen");

    // A second run finds nothing to do.
    EXPECT_FALSE(UpgradeDatabase(*att, options));
}

// The schema of a new file, made once per test program.
const SchemaSnapshot& newFileSchema()
{
    // The lambda runs at the first call, and later calls reuse the result. The snapshot holds only
    // strings, so it stays valid after the file is gone. Inside, the attachment is declared after
    // the folder and is therefore closed before the folder is deleted; keep that order.
    static const SchemaSnapshot snapshot = [] {
        QTemporaryDir dir;
        CreateDatabaseOptions create;
        create.facts = NewDatabaseFacts::make();
        const QString path = QDir(dir.path()).filePath("new.fdb");
        CreateDatabaseFile(path, create);
        fb::ConnectParams params;
        params.database = path;
        auto fresh = fb::Attachment::attach(params);
        return TakeSnapshot(*fresh);
    }();
    return snapshot;
}

TEST_P(FullUpgradeTest, EndsWithTheSchemaOfANewFileExceptTheAcceptedDifferences)
{
    auto att = fixture(GetParam());
    UpgradeDatabase(*att, options);
    const SchemaSnapshot got = TakeSnapshot(*att);
    const SchemaSnapshot& want = newFileSchema();

    EXPECT_EQ(got.tables, want.tables);
    EXPECT_EQ(got.generators, want.generators);
    EXPECT_EQ(got.triggers, want.triggers);
    EXPECT_EQ(got.indexes, want.indexes);
    EXPECT_EQ(got.keys, want.keys);
    EXPECT_EQ(got.foreignKeys, want.foreignKeys);

    // Accepted: the identity columns that the step to 106 added to older tables compare
    // without regard to case (UNICODE_CI) where a new file has the binary collation, and the
    // album page that the step to 109 made text has the default collation. Column order is
    // not compared: added columns stand at the end of their tables.
    QStringList accepted;
    // These names must match the start of the snapshot's column lines, "TABLE.COLUMN". A new
    // identity column whose collation differs from that of a new file has to be added here.
    for (const char* t : {"CON_COLLECTION_QUANTITES", "CON_COLLECTION_PURCHASES", "CON_COLLECTION_SALES",
                          "CON_COUNTRY", "CON_KEYWORDS", "CON_COL_KEY_LINK", "CON_IMAGE", "CON_STATUS",
                          "CON_COL_STA_LINK", "CON_QUANTITES", "CON_PEOPLE"})
        accepted << QString::fromLatin1(t) + ".UNIQUE_GUID";
    accepted << "CON_COLLECTION_QUANTITES.LOCATION_ALBUM_PAGE";
    accepted.sort();

    // Cuts a column line at its first space, so a line starting "CON_PEOPLE.UNIQUE_GUID type="
    // leaves "CON_PEOPLE.UNIQUE_GUID". The result is sorted because the accepted list is sorted
    // too.
    auto names = [](const QStringList& lines) {
        QStringList out;
        for (const QString& l : lines)
            out << l.section(QLatin1Char(' '), 0, 0);
        out.sort();
        return out;
    };
    // The list must match exactly, not just cover the differences: if an accepted column stops
    // differing, the test fails as well. Both directions are needed, since a column that is absent
    // appears only here and an extra one only in the next check.
    EXPECT_EQ(names(Missing(want.columns, got.columns)), accepted) << Missing(want.columns, got.columns).join("\n").toStdString();
    EXPECT_EQ(names(Missing(got.columns, want.columns)), accepted);
}

// Starts from the versions 100 to 109; 110 is excluded, being the version the upgrade ends at.
INSTANTIATE_TEST_SUITE_P(Versions, FullUpgradeTest, ::testing::Range(100, 110));

TEST_F(UpgradeTest, ShowsItsWorkInTheBoxes)
{
    RecordingWaitUi ui;
    // The recorder is a local object handed over by pointer, so it is unset again before the test
    // ends. A file of version 100 is used so that both schema steps and record changes take place.
    SetWaitUi(&ui);
    auto att = fixture(100);
    UpgradeDatabase(*att, options);
    SetWaitUi(nullptr);
    EXPECT_EQ(ui.shown.first(), "box:Updating Database...");
    EXPECT_TRUE(ui.shown.contains("progress:Updating Database..."));
    EXPECT_TRUE(ui.shown.contains("progress:Updating Records..."));
}

// ---- failures leave the file at its last completed version

TEST_F(UpgradeTest, FailedMoveKeepsTheOldColumnsAndTheNextOpeningFinishesIt)
{
    // Version 101 is the last with the quantity and purchase columns in the item table, so this
    // upgrade has to move them. The script changes the statement terminator to "^" because the
    // trigger body itself contains semicolons.
    auto att = fixture(101);
    // The people table exists already and refuses every row.
    fb::runScript(*att, "CREATE TABLE CON_PEOPLE (ID INTEGER NOT NULL, NAME VARCHAR(200), ADDRESS VARCHAR(4000), "
                        "PHONE VARCHAR(50), EMAIL VARCHAR(500), NOTE VARCHAR(4000));\n"
                        "CREATE EXCEPTION E_REFUSED 'refused';\n"
                        "SET TERM ^ ;\nCREATE TRIGGER REFUSE_PEOPLE FOR CON_PEOPLE BEFORE INSERT AS "
                        "BEGIN EXCEPTION E_REFUSED; END^\nSET TERM ; ^\n",
                  true);
    try {
        UpgradeDatabase(*att, options);
        FAIL() << "the upgrade reported success";
    } catch (const DatabaseUpgradeError& e) {
        EXPECT_TRUE(e.message().startsWith("Error at Applying Data.")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("refused"));
    }
    // The version already reads 102 although the move failed, so the number alone does not show
    // that work is left. The old columns with their values do remain, and the new quantity table
    // is empty, so no half of the move was kept.
    EXPECT_EQ(ReadDatabaseVersion(*att), 102);
    EXPECT_TRUE(TableColumnNames(*att, "CON_COLLECTION").contains("CONDITION"));
    EXPECT_EQ(value(*att, "SELECT COUNT(*) FROM CON_COLLECTION_QUANTITES").toInt(), 0);
    EXPECT_EQ(value(*att, "SELECT CONDITION FROM CON_COLLECTION WHERE ID = 2").toString(), "Very Good");

    fb::runScript(*att, "DROP TRIGGER REFUSE_PEOPLE;\n");
    // With the cause removed, the next call starts at 102, still makes up the move and goes on to
    // 110. The counts below would be higher if rows of the failed attempt had stayed: 2 quantity
    // rows for item 2 and 3 purchases in all.
    EXPECT_TRUE(UpgradeDatabase(*att, options));
    EXPECT_EQ(ReadDatabaseVersion(*att), 110);
    const QStringList columns = TableColumnNames(*att, "CON_COLLECTION");
    for (const char* old : {"CONDITION", "UNUSED", "PURCHASE_FROM", "SELL_VALUE3"})
        EXPECT_FALSE(columns.contains(old)) << old;
    EXPECT_EQ(value(*att, "SELECT COUNT(*) FROM CON_COLLECTION_QUANTITES WHERE COL_ID = 2").toInt(), 2);
    EXPECT_EQ(value(*att, "SELECT COUNT(*) FROM CON_COLLECTION_PURCHASES").toInt(), 3);
    EXPECT_EQ(column(*att, "SELECT NAME FROM CON_PEOPLE ORDER BY ID"), QStringList({"Smith", "smith"}));
}

TEST_F(UpgradeTest, AnIndexOnAnOldColumnDoesNotKeepTheMoveFromFinishing)
{
    auto att = fixture(101);
    // Firebird refuses to drop a column that an index over several columns still uses, so the
    // upgrade has to get rid of such an index first, even one it does not know by name.
    att->execute("CREATE INDEX IDX_OLD_CONDITION ON CON_COLLECTION (CONDITION, NAME)");
    UpgradeDatabase(*att, options);
    EXPECT_EQ(ReadDatabaseVersion(*att), 110);
    EXPECT_FALSE(TableColumnNames(*att, "CON_COLLECTION").contains("CONDITION"));
    EXPECT_EQ(value(*att, "SELECT COUNT(*) FROM CON_COLLECTION_QUANTITES").toInt(), 6);
    // Clearing the way for the drop must not cost the item table its regular index.
    EXPECT_EQ(value(*att, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IDX_CON_COLLECTION01'").toInt(), 1);
}

TEST_F(UpgradeTest, FailedIdentityPassStaysAt105AndIsRepeatedWhole)
{
    // The step to 106 fills in the identities and updates the status rows, where the trigger
    // refuses it.
    auto att = fixture(105);
    fb::runScript(*att, "CREATE EXCEPTION E_REFUSED 'refused';\n"
                        "SET TERM ^ ;\nCREATE TRIGGER REFUSE_STATUS FOR CON_STATUS BEFORE UPDATE AS "
                        "BEGIN EXCEPTION E_REFUSED; END^\nSET TERM ; ^\n",
                  true);
    EXPECT_THROW(UpgradeDatabase(*att, options), DatabaseUpgradeError);
    // Unlike the move from 101, this failure leaves the version before the step. The next query
    // can run only because the identity column is already there, so the repeated step has to cope
    // with columns that exist while their values were undone.
    EXPECT_EQ(ReadDatabaseVersion(*att), 105);
    EXPECT_EQ(value(*att, "SELECT COUNT(*) FROM CON_PEOPLE WHERE UNIQUE_GUID IS NOT NULL").toInt(), 0);

    fb::runScript(*att, "DROP TRIGGER REFUSE_STATUS;\n");
    UpgradeDatabase(*att, options);
    EXPECT_EQ(ReadDatabaseVersion(*att), 110);
    // Rows the step inserts must not be doubled by the repetition: ten conditions, as in the full
    // upgrade, and one "Custom Tags".
    EXPECT_EQ(value(*att, "SELECT COUNT(*) FROM CON_CONDITIONS").toInt(), 10);
    EXPECT_EQ(value(*att, "SELECT COUNT(*) FROM CON_STATUS WHERE NAME = 'Custom Tags'").toInt(), 1);
    EXPECT_EQ(value(*att, "SELECT COUNT(*) FROM CON_PEOPLE WHERE UNIQUE_GUID IS NULL").toInt(), 0);
}

TEST_F(UpgradeTest, MissingSeedFileStopsAt104UntilTheFileIsBack)
{
    // The step to 105 reads the language rows from the seed file, so 104 is the last version
    // reachable without it. The path used points into a subfolder that was not created.
    auto att = fixture(104);
    const QString seed = options.seedFile;
    options.seedFile = tempPath("Resource/DatabaseInfo.dat");
    try {
        UpgradeDatabase(*att, options);
        FAIL() << "the upgrade reported success";
    } catch (const DatabaseUpgradeError& e) {
        // The whole message is compared, including the native path separators and the "\r\n" line
        // ends.
        EXPECT_EQ(e.message(), QDir::toNativeSeparators(options.seedFile) + "\r\nDoes not exist.\r\n"
                                                                            "Reinstalling the application may fix this problem.");
    }
    EXPECT_EQ(ReadDatabaseVersion(*att), 104);

    options.seedFile = seed;
    UpgradeDatabase(*att, options);
    EXPECT_EQ(ReadDatabaseVersion(*att), 110);
    // Exactly the two country rows of the seed file arrive; its keyword row belongs to another
    // table.
    EXPECT_EQ(column(*att, "SELECT LANGUAGE, UNIQUE_NUMBER, NAME FROM CON_COUNTRY_LANGUAGE ORDER BY LANGUAGE"),
              QStringList({"de|276|Deutschland", "fr|276|Allemagne"}));
    EXPECT_EQ(column(*att, "SELECT COLNECT_LOOKUP_LANGUAGE, COLNECT_DATA_LANGUAGE FROM COM_DATABASE"),
              QStringList({"en|en"}));
}

TEST_F(UpgradeTest, CurrentFileOnlyGetsTheMissingFactColumns)
{
    CreateDatabaseOptions create;
    create.facts = NewDatabaseFacts::make();
    CreateDatabaseFile(dbPath(), create);
    fb::ConnectParams params;
    params.database = dbPath();
    auto att = fb::Attachment::attach(params);
    RecordingWaitUi ui;
    SetWaitUi(&ui);
    // A file that needs nothing must not show a box at all.
    EXPECT_FALSE(UpgradeDatabase(*att, options));
    SetWaitUi(nullptr);
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(", ").toStdString();

    // The version stays 110 here, so the missing column can be found only by looking at the table
    // itself. Adding it counts as a change, hence the true result.
    att->execute("ALTER TABLE COM_DATABASE DROP LOOKUP_LAST_UPDATE");
    EXPECT_TRUE(UpgradeDatabase(*att, options));
    EXPECT_TRUE(TableColumnNames(*att, "COM_DATABASE").contains("LOOKUP_LAST_UPDATE"));
    EXPECT_EQ(ReadDatabaseVersion(*att), 110);
}

TEST_F(UpgradeTest, GridLayoutFileIsRemovedWithTheStepsThatChangeTheGrid)
{
    // The file lies in the folder that options.userFolder names, which is where the step looks for
    // it. Its content does not matter, so it is left empty.
    QFile grid(tempPath("GridCustom2015.ini"));
    grid.open(QIODevice::WriteOnly);
    grid.close();
    auto att = fixture(103);
    UpgradeDatabaseStep(*att, 104, options);
    EXPECT_FALSE(QFile::exists(tempPath("GridCustom2015.ini")));
}

} // namespace

// ---- the indexes on the synchronisation marks and identities, made at opening

namespace {

// The order matters: presentIndexes reports its finds in this order, so the lists can be compared
// directly.
const QStringList& synchroIndexes()
{
    static const QStringList names = {
        "IDX_CON_COLLECTION12", "IDX_CON_COLLECTION13", "IDX_CON_COLLECTION_QUANTITES02",
        "IDX_CON_COLLECTION_QUANTITES03", "IDX_CON_COLLECTION_PURCHASES02", "IDX_CON_COLLECTION_PURCHASES03",
        "IDX_CON_COLLECTION_SALES02", "IDX_CON_COLLECTION_SALES03", "IDX_CON_COL_KEY_LINK3", "IDX_CON_COL_KEY_LINK4",
        "IDX_CON_IMAGE2", "IDX_CON_IMAGE3", "IDX_CON_COL_STA_LINK3", "IDX_CON_COL_STA_LINK4"};
    return names;
}

QStringList presentIndexes(fb::Attachment& att)
{
    QStringList out;
    for (const QString& name : synchroIndexes())
        if (att.queryValue("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?", {name}).toInt() == 1)
            out << name;
    return out;
}

} // namespace

TEST_F(UpgradeTest, SynchronisationIndexesComeWithTheOpeningAndAFailedOneAtTheNext)
{
    CreateDatabaseOptions create;
    create.facts = NewDatabaseFacts::make();
    CreateDatabaseFile(dbPath(), create);
    fb::ConnectParams params;
    params.database = dbPath();
    auto att = fb::Attachment::attach(params);
    EXPECT_EQ(presentIndexes(*att), synchroIndexes());

    // A version-110 file made before the indexes; one of them cannot be made at this opening.
    for (const QString& name : synchroIndexes())
        att->execute("DROP INDEX " + name);
    // IDX_CON_IMAGE2 needs the SYNC column and cannot be made without it. The other index on the
    // same table, IDX_CON_IMAGE3, is still expected, so one failure must not stop the rest.
    att->execute("ALTER TABLE CON_IMAGE DROP SYNC");
    RecordingWaitUi ui;
    SetWaitUi(&ui);
    // The failed index raises no error: the call reports the thirteen it made, and
    // MissingSchemaIndexes names the one still to do.
    EXPECT_TRUE(UpgradeDatabase(*att, options));
    SetWaitUi(nullptr);
    EXPECT_TRUE(ui.shown.contains("progress:Updating Database...")) << ui.shown.join(", ").toStdString();
    QStringList allButOne = synchroIndexes();
    allButOne.removeAll("IDX_CON_IMAGE2");
    EXPECT_EQ(presentIndexes(*att), allButOne);
    EXPECT_EQ(MissingSchemaIndexes(*att), QStringList({"IDX_CON_IMAGE2"}));
    EXPECT_EQ(ReadDatabaseVersion(*att), 110);

    // Once the column is back, the next opening makes just the index that was left, and the call
    // after that finds nothing to do.
    att->execute("ALTER TABLE CON_IMAGE ADD SYNC SMALLINT");
    EXPECT_TRUE(UpgradeDatabase(*att, options));
    EXPECT_EQ(presentIndexes(*att), synchroIndexes());
    EXPECT_FALSE(UpgradeDatabase(*att, options));
}
