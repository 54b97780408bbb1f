/*
 * Checks a freshly created database against fixed expectations: its objects and collations in the
 * Firebird system tables, its first rows, and the way its triggers and foreign keys react to
 * changes. Tests on NewDatabaseTest work in a database that is ready through att, while those on
 * SchemaScriptTest call the creation themselves, because they choose its options or want it to
 * fail. The table kSyncTables ties both halves of the trigger checks together: one test looks up
 * each trigger's definition, another deletes a row from each table and reads the log.
 */
#include "data/DataBaseTestSupport.h"

#include <QFile>
#include <QUuid>

namespace {

// Qt writes the hex digits in lower case. They are raised because the GUID columns tell case apart
// and the program's own GUIDs are in upper case.
QString newGuid()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// The 13 tables whose deletions are logged, with their triggers and the columns a row of
// them needs besides UNIQUE_GUID.
struct SyncTable
{
    const char* table;
    const char* trigger;
    const char* extraColumns;  // "" or ", COL" with the value 1
};
// Two triggers shorten the name of their table: SYNC_CON_COLLECTION_QUANTIT_DEL has exactly 31
// characters, the longest name older Firebird engines accept, while the full form would have 33.
// The names are therefore listed here and not derived from the table.
const SyncTable kSyncTables[] = {
    {"CON_COLLECTION", "SYNC_CON_COLLECTION_DEL", ""},
    {"CON_COLLECTION_QUANTITES", "SYNC_CON_COLLECTION_QUANTIT_DEL", ", COL_ID"},
    {"CON_COLLECTION_PURCHASES", "SYNC_CON_COLLECTION_PURCHAS_DEL", ", COL_ID"},
    {"CON_COLLECTION_SALES", "SYNC_CON_COLLECTION_SALES_DEL", ", COL_ID"},
    {"CON_COUNTRY", "SYNC_CON_COUNTRY_DEL", ""},
    {"CON_KEYWORDS", "SYNC_CON_KEYWORDS_DEL", ""},
    {"CON_COL_KEY_LINK", "SYNC_CON_COL_KEY_LINK_DEL", ""},
    {"CON_IMAGE", "SYNC_CON_IMAGE_DEL", ""},
    {"CON_STATUS", "SYNC_CON_STATUS_DEL", ""},
    {"CON_COL_STA_LINK", "SYNC_CON_COL_STA_LINK_DEL", ""},
    {"CON_QUANTITES", "SYNC_CON_QUANTITES_DEL", ", POS"},
    {"CON_PEOPLE", "SYNC_CON_PEOPLE_DEL", ""},
    {"CON_CONDITIONS", "SYNC_CON_CONDITIONS_DEL", ""},
};

} // namespace

using SchemaScriptTest = TempDirTest;

TEST_F(NewDatabaseTest, HasEveryObjectOfVersion110)
{
    EXPECT_EQ(count("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0"), 24);
    // The 39 include the 13 triggers of kSyncTables and the two that keep the item counter, which
    // leaves 24 others. COALESCE also lets in rows whose system flag is null.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"), 39);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"), 24);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"), 24);
    // 21 of the schema, 14 on the synchronisation marks and identities (SYNC, UNIQUE_GUID of
    // the items and their six child tables), the items' numbers from the newest down, those of
    // the items with a picture, and the quantity rows' (condition id, condition name) pairs.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME STARTING WITH 'IDX_' "
                    "AND COALESCE(RDB$UNIQUE_FLAG, 0) = 0"), 38);
    EXPECT_EQ(att->pageSize(), 16384);
    EXPECT_EQ(att->defaultCharset(), QStringLiteral("UTF8"));
    // Built without forced writes for speed, but a collection keeps every commit on disk.
    EXPECT_EQ(count("SELECT MON$FORCED_WRITES FROM MON$DATABASE"), 1);

    // Names the engine only accepts shortened, and the one trigger with position 1.
    const auto trigger = [&](const char* name) {
        // Returns table, position, type and inactive flag, in this order, for the checks by index
        // below. An unknown name gives no rows, so the callers check the size before they read a
        // row. TRIM is needed because system names come padded with blanks.
        return att->queryRows("SELECT TRIM(RDB$RELATION_NAME), RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_TYPE, "
                              "RDB$TRIGGER_INACTIVE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = ?",
                              {QString::fromLatin1(name)});
    };
    const auto exportTrigger = trigger("BI_CON_CUS_SETT_EXP_ID");
    ASSERT_EQ(exportTrigger.size(), 1);
    EXPECT_EQ(exportTrigger[0][0].toString(), QStringLiteral("CON_CUSTOM_SETTINGS_EXPORT"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'CON_CUS_SETT_EXP_ID_GEN'"), 1);
    EXPECT_EQ(trigger("BI_CON_SYNC_DELETE_LOG").size(), 1);
    const auto statistics = trigger("BI_CON_STATISTICS_ID");
    ASSERT_EQ(statistics.size(), 1);
    EXPECT_EQ(statistics[0][1].toInt(), 1);
    // These two keep REC_COUNT in step with the items; an inactive one would let the counter drift
    // without any error.
    for (const char* name : {"CON_COLLECTION_INS", "CON_COLLECTION_DEL"}) {
        const auto rows = trigger(name);
        ASSERT_EQ(rows.size(), 1) << name;
        EXPECT_EQ(rows[0][0].toString(), QStringLiteral("CON_COLLECTION"));
        EXPECT_EQ(rows[0][1].toInt(), 1);
        EXPECT_EQ(rows[0][3].toInt(), 0) << name << " is active";
    }
    for (const SyncTable& t : kSyncTables) {
        const auto rows = trigger(t.trigger);
        ASSERT_EQ(rows.size(), 1) << t.trigger;
        EXPECT_EQ(rows[0][0].toString(), QString::fromLatin1(t.table));
        // Firebird codes the moment of a trigger as a number: 5 is before delete, 6 would be after
        // delete.
        EXPECT_EQ(rows[0][2].toInt(), 5) << t.trigger << " runs before delete";
    }
}

TEST_F(NewDatabaseTest, TextColumnsIgnoreCaseExceptGuids)
{
    // Every VARCHAR column of the collection's tables, with its collation.
    const auto rows = att->queryRows(
        "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), TRIM(CS.RDB$CHARACTER_SET_NAME), "
        "TRIM(C.RDB$COLLATION_NAME) "
        "FROM RDB$RELATION_FIELDS RF "
        "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME AND R.RDB$SYSTEM_FLAG = 0 "
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
        "JOIN RDB$COLLATIONS C ON C.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
        "  AND C.RDB$COLLATION_ID = COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0) "
        "WHERE F.RDB$FIELD_TYPE = 37");
    // Guards the loop below: if the query found nothing, every check in it would be skipped and
    // the test would pass.
    ASSERT_GT(rows.size(), 100);
    const QStringList guidColumns = {"UNIQUE_GUID", "RECORD_UNIQUE_GUID", "DATABASE_UNIQUE_GUID"};
    int guids = 0;
    for (const QVariantList& r : rows) {
        const QString column = r[0].toString() + "." + r[1].toString();
        EXPECT_EQ(r[2].toString(), QStringLiteral("UTF8")) << column.toStdString();
        if (guidColumns.contains(r[1].toString())) {
            ++guids;
            // The collation named like its character set compares by code, so "{a9" and "{A9" are
            // different GUIDs. UNICODE_CI would treat them as equal.
            EXPECT_EQ(r[3].toString(), QStringLiteral("UTF8")) << column.toStdString();
        } else {
            EXPECT_EQ(r[3].toString(), QStringLiteral("UNICODE_CI")) << column.toStdString();
        }
    }
    // A GUID column under a name missing from guidColumns would be tested as ordinary text, so a
    // new one needs an entry there and a new count here.
    EXPECT_EQ(guids, 16);  // 13 UNIQUE_GUID, one RECORD_UNIQUE_GUID, two DATABASE_UNIQUE_GUID
}

TEST_F(SchemaScriptTest, StartsWithTheRowsEveryCollectionHas)
{
    // The status group and the system statuses carry the names of the interface language.
    CreateDatabaseOptions options;
    // No seed or sample file is set, so what the tables hold afterwards comes from the creation
    // script alone.
    options.facts = NewDatabaseFacts::make();
    // The order matters: the first name goes to the status group, the other four to its statuses 1
    // to 4 by SYS_INDEX. The letter in "Želim" also checks that names outside ASCII arrive intact.
    options.facts.systemStatusNames = {"Stanje", "Imam", "Želim", "Menjam", "Prodam"};
    CreateDatabaseFile(dbPath(), options);
    fb::ConnectParams params;
    params.database = dbPath();
    auto att = fb::Attachment::attach(params);
    const auto count = [&](const QString& sql) { return att->queryValue(sql).toInt(); };

    const auto db = att->queryRows(
        "SELECT DATABASE_GUID, DATABASE_VERSION, DATABASE_LAST_BACKUP, DATABASE_LAST_RUN, "
        "DATABASE_LAST_RUN_VERSION, COLNECT_LOOKUP_LANGUAGE, COLNECT_DATA_LANGUAGE, COUNTRY_LANGUAGE, "
        "KEYWORDS_LANGUAGE, LOOKUP_LAST_UPDATE FROM COM_DATABASE");
    ASSERT_EQ(db.size(), 1);
    // 32 hex digits and 4 hyphens make 36. This GUID is stored without braces, unlike the
    // UNIQUE_GUID values below, which have 38 characters.
    EXPECT_EQ(db[0][0].toString().size(), 36);
    EXPECT_FALSE(db[0][0].toString().contains('{'));
    EXPECT_EQ(db[0][1].toInt(), 110);
    EXPECT_TRUE(db[0][2].isNull());
    EXPECT_EQ(db[0][3].toDate(), QDate::currentDate());
    EXPECT_EQ(db[0][4].toInt(), 110);
    // Columns 5 to 8 are the four language settings, all starting in English even though the
    // status names above are not.
    for (int i = 5; i <= 8; ++i)
        EXPECT_EQ(db[0][i].toString(), QStringLiteral("en"));
    EXPECT_TRUE(db[0][9].isNull());

    const auto stats = att->queryRows("SELECT ID, REC_COUNT, COUNTRY_COUNT FROM CON_STATISTICS");
    ASSERT_EQ(stats.size(), 1);
    EXPECT_EQ(stats[0], (QVariantList{1, qlonglong(0), 0}));

    // ID, GUID, NAME, GROUP_ID, IS_GROUP, COLOR_INDEX, POS, SYS, SYS_INDEX, CHECKED, SYNC
    const QVariant null;
    // Rows 1 and 6 are groups and have no GROUP_ID; 2 to 5 belong to group 1, and 7 to group 6.
    // POS starts again inside each group. The last two keep their English names, as they are no
    // system rows and have no SYS_INDEX to pick a translated one by.
    const QVector<QVariantList> statuses = {
        {1, "{A90658EE-C568-405F-AEEC-A26F04C18B2F}", "Stanje", null, 1, -1, 1, 1, 0, null, null},
        {2, "{61E4EEA1-64E1-4018-A285-DD1D645E8FB7}", "Imam", 1, 0, -1, 1, 1, 1, null, null},
        {3, "{B247A6C2-F4BD-449C-86BA-3BC764FF512B}", "Želim", 1, 0, -1, 2, 1, 2, null, null},
        {4, "{F6DFCF6F-EAB3-4CC4-8292-0C58B65DE105}", "Menjam", 1, 0, -1, 3, 1, 3, null, null},
        {5, "{DF063F02-F2A5-4519-81CA-32813DB1C2E3}", "Prodam", 1, 0, -1, 4, 1, 4, null, null},
        {6, "{DB1014A6-F749-4F3D-ADBA-B5B31BF28CF7}", "Custom Tags", null, 1, -1, 2, 0, null, null, null},
        {7, "{27DE172F-6A4B-436B-9E42-7D532D905F51}", "For replace", 6, 0, -1, 1, 0, null, null, null},
    };
    const auto statusRows = att->queryRows(
        "SELECT ID, UNIQUE_GUID, NAME, GROUP_ID, IS_GROUP, COLOR_INDEX, POS, SYS, SYS_INDEX, CHECKED, SYNC "
        "FROM CON_STATUS ORDER BY ID");
    ASSERT_EQ(statusRows.size(), statuses.size());
    for (int r = 0; r < statuses.size(); ++r) {
        for (int c = 0; c < statuses[r].size(); ++c) {
            // The null state comes first because a null and an empty text both turn into an empty
            // string. Values are then compared as text, so the integer type the database returns
            // for a column plays no part.
            EXPECT_EQ(statusRows[r][c].isNull(), statuses[r][c].isNull()) << "status " << r + 1 << " column " << c;
            if (!statuses[r][c].isNull()) {
                EXPECT_EQ(statusRows[r][c].toString(), statuses[r][c].toString()) << "status " << r + 1 << " column " << c;
            }
        }
    }

    // The place in this list fixes the numbers: entry 0 has ID, SYS_INDEX and POS 1, entry 9 has
    // 10. The quantity rows of a new database refer to these ids, so reordering the list would
    // change their meaning.
    const QVector<QPair<QString, QString>> conditions = {
        {"{B70C11A6-B421-402D-8873-C3FD9328DBD3}", "Mint (FDC)"},
        {"{96961AE9-59F1-4724-B0BA-FC4ECF4514A8}", "Mint (UNC)"},
        {"{7C02F5FC-18FF-421C-8B35-AC02BC0CE09D}", "About Uncirculated (UNC)"},
        {"{154C2F6C-09EB-4487-9DF9-B31052971586}", "Extra Fine (EF/XF)"},
        {"{3D06FD04-C624-4DA9-8198-D03828FBDFA3}", "Very Fine (VF)"},
        {"{EAB12030-5B69-42B1-999B-5B3CA52390F5}", "Fine (F)"},
        {"{BA37FF2D-1048-425C-BFF3-40A7764A55A7}", "Very Good (VG)"},
        {"{EC85964B-E82D-4E85-B2F2-DCD92EA0F01B}", "Good (G)"},
        {"{F5A0528C-642D-440E-971E-B24A4A720AA7}", "Fair"},
        {"{D9944451-2DE5-45D0-9B95-AB7125AF29CA}", "Poor"},
    };
    const auto conditionRows = att->queryRows(
        "SELECT ID, UNIQUE_GUID, NAME, SYS, SYS_INDEX, POS, SYNC FROM CON_CONDITIONS ORDER BY ID");
    ASSERT_EQ(conditionRows.size(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(conditionRows[i][0].toInt(), i + 1);
        EXPECT_EQ(conditionRows[i][1].toString(), conditions[i].first);
        EXPECT_EQ(conditionRows[i][2].toString(), conditions[i].second);
        EXPECT_EQ(conditionRows[i][3].toInt(), 1);
        EXPECT_EQ(conditionRows[i][4].toInt(), i + 1);
        EXPECT_EQ(conditionRows[i][5].toInt(), i + 1);
        EXPECT_TRUE(conditionRows[i][6].isNull());
    }

    // Countries and keywords come from the seed file, which was not given here, so their tables
    // stay empty like those the user fills.
    for (const char* table : {"CON_COLLECTION", "CON_COUNTRY", "CON_KEYWORDS", "CON_PEOPLE", "CON_SYNC_PARAM_CONFIG",
                              "CON_SYNC_DELETE_LOG", "CON_DEFAULT_VALUES"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0) << table;
    // The generators continue after the rows written by the creation.
    EXPECT_EQ(att->generatorNext("CON_STATUS_ID_GEN"), 8);
    EXPECT_EQ(att->generatorNext("CON_CONDITIONS_ID_GEN"), 11);
}

TEST(NewDatabaseFactsTest, StatusNamesDefaultToEnglishWithoutALanguage)
{
    const NewDatabaseFacts facts = NewDatabaseFacts::make();
    EXPECT_EQ(QStringList(facts.systemStatusNames.begin(), facts.systemStatusNames.end()),
              QStringList({"Status", "Have", "Wish", "Trade", "Sell"}));
    EXPECT_EQ(facts.databaseVersion, 110);
    // Each call draws a new GUID, so facts made once must not be reused for a second database.
    EXPECT_NE(NewDatabaseFacts::make().databaseGuid, facts.databaseGuid);
}

TEST_F(NewDatabaseTest, ItemCounterFollowsInsertsAndDeletes)
{
    // Makes "Coin 0" to "Coin 2" and removes the middle one: the counter has to go from 3 to 2
    // without any statement here touching CON_STATISTICS.
    for (int i = 0; i < 3; ++i)
        att->execute("INSERT INTO CON_COLLECTION (NAME) VALUES (?)", {QStringLiteral("Coin %1").arg(i)});
    att->execute("DELETE FROM CON_COLLECTION WHERE NAME = 'Coin 1'");
    EXPECT_EQ(value("SELECT REC_COUNT FROM CON_STATISTICS WHERE ID = 1").toLongLong(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CON_COLLECTION"), 2);
}

TEST_F(NewDatabaseTest, DeletesAreLoggedOnlyWhileSyncAndItsDeleteLoggingAreOn)
{
    struct Case
    {
        // Pasted as it stands into the VALUES list, so the first number is ACTIVE and the second
        // DELETE_TRIGGERS_ACTIVE.
        const char* config;  // the CON_SYNC_PARAM_CONFIG row, or nullptr for none
        bool logged;
    };
    // Logging needs both switches at 1. A null counts as off, and so does a table without a row,
    // which is how a new database starts.
    const Case cases[] = {
        {nullptr, false},
        {"1, 1", true},
        {"1, 0", false},
        {"0, 1", false},
        {"1, NULL", false},
    };
    for (const Case& c : cases) {
        // The old row has to go before the next is inserted, because deletes fail while there are
        // two. The log is emptied so that each case starts clean.
        att->execute("DELETE FROM CON_SYNC_PARAM_CONFIG");
        att->execute("DELETE FROM CON_SYNC_DELETE_LOG");
        if (c.config)
            att->execute(QStringLiteral("INSERT INTO CON_SYNC_PARAM_CONFIG (ACTIVE, DELETE_TRIGGERS_ACTIVE) VALUES (%1)")
                             .arg(c.config));
        for (const SyncTable& t : kSyncTables) {
            // A new GUID for every table and case lets the log query find the entry of this one
            // delete.
            const QString guid = newGuid();
            const QString extra = QString::fromLatin1(t.extraColumns);
            // For CON_COLLECTION_SALES this gives "(UNIQUE_GUID, COL_ID) VALUES (?, 1)", for
            // CON_COUNTRY just "(UNIQUE_GUID) VALUES (?)". The item number 1 need not exist, as no
            // foreign key covers these child tables.
            att->execute(QStringLiteral("INSERT INTO %1 (UNIQUE_GUID%2) VALUES (?%3)")
                             .arg(t.table, extra, extra.isEmpty() ? QString() : QStringLiteral(", 1")),
                         {guid});
            att->execute(QStringLiteral("DELETE FROM %1 WHERE UNIQUE_GUID = ?").arg(t.table), {guid});
            const auto log = att->queryRows(
                "SELECT TABLE_NAME FROM CON_SYNC_DELETE_LOG WHERE RECORD_UNIQUE_GUID = ?", {guid});
            const std::string what = std::string(t.table) + " with " + (c.config ? c.config : "no config row");
            if (c.logged) {
                ASSERT_EQ(log.size(), 1) << what;
                EXPECT_EQ(log[0][0].toString(), QString::fromLatin1(t.table)) << what;
            } else {
                EXPECT_TRUE(log.isEmpty()) << what;
            }
        }
    }
}

TEST_F(NewDatabaseTest, TwoSyncConfigRowsMakeDeletesFail)
{
    att->execute("INSERT INTO CON_SYNC_PARAM_CONFIG (ACTIVE, DELETE_TRIGGERS_ACTIVE) VALUES (1, 1)");
    // One config row is the rule the delete triggers rely on. With a second, even an equal one,
    // the engine refuses the delete instead of choosing a row, and the person must still be there
    // afterwards.
    att->execute("INSERT INTO CON_SYNC_PARAM_CONFIG (ACTIVE, DELETE_TRIGGERS_ACTIVE) VALUES (1, 1)");
    att->execute("INSERT INTO CON_PEOPLE (UNIQUE_GUID, NAME) VALUES ('{X}', 'Dealer')");
    EXPECT_THROW(att->execute("DELETE FROM CON_PEOPLE"), fb::Error);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CON_PEOPLE"), 1);
}

TEST_F(NewDatabaseTest, ForeignKeysGuardReferencedRows)
{
    att->execute("INSERT INTO CON_COUNTRY (NAME) VALUES ('Austria')");
    const int country = count("SELECT ID FROM CON_COUNTRY");
    att->execute("INSERT INTO CON_COLLECTION (NAME, COU_ID) VALUES ('Thaler', ?)", {country});
    const int item = count("SELECT ID FROM CON_COLLECTION");
    // Completes a chain in which the link row points to the item and to status 2, and the item
    // points to the country. Status 2 is one of the rows each new database has.
    att->execute("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (?, 2)", {item});

    // Expects the statement to be refused by one particular constraint. Looking for its name in
    // the message keeps a refusal for another reason, such as a misspelt column, from passing as
    // the wanted one.
    const auto failsOn = [&](const QString& sql, const char* constraint) {
        try {
            att->execute(sql);
            ADD_FAILURE() << sql.toStdString() << " was allowed";
        } catch (const fb::Error& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(constraint))) << e.message().toStdString();
        }
    };
    failsOn("DELETE FROM CON_COLLECTION", "FK_CON_COL_STA_LINK1");
    failsOn("DELETE FROM CON_COUNTRY", "FK_CON_COLLECTION1");
    failsOn("DELETE FROM CON_STATUS WHERE ID = 2", "FK_CON_COL_STA_LINK2");
    // The guard works from the other side too: a link cannot name status 99, which does not exist.
    EXPECT_THROW(att->execute("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (?, 99)", {item}), fb::Error);

    // Goes from the referring rows to the referenced ones; any other order would run into the
    // constraints just tested.
    att->execute("DELETE FROM CON_COL_STA_LINK");
    att->execute("DELETE FROM CON_COLLECTION");
    att->execute("DELETE FROM CON_COUNTRY");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CON_COUNTRY"), 0);
}

TEST_F(NewDatabaseTest, NameEqualityIgnoresCaseButGuidsDoNot)
{
    att->execute("INSERT INTO CON_COLLECTION (NAME, UNIQUE_GUID) VALUES ('Österreich Dukat', "
                 "'{A90658EE-C568-405F-AEEC-A26F04C18B2F}')");
    // The differing first letter lies outside ASCII, so this holds only if the collation folds
    // case for the whole of Unicode and not just for A to Z.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CON_COLLECTION WHERE NAME = ?", {QStringLiteral("österreich dukat")}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CON_COLLECTION WHERE UNIQUE_GUID = ?",
                    {QStringLiteral("{a90658ee-c568-405f-aeec-a26f04c18b2f}")}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CON_COLLECTION WHERE UNIQUE_GUID = ?",
                    {QStringLiteral("{A90658EE-C568-405F-AEEC-A26F04C18B2F}")}), 1);
}

TEST_F(NewDatabaseTest, LongNoteOfAQuantityRowIsStoredWhole)
{
    // The two-byte letter tells a limit in characters from one in bytes, and the "!" at the end is
    // the first thing a cut would remove.
    const QString note = QString(3999, QChar(0x00FC)) + QLatin1Char('!');  // 4000 characters, 7999 bytes
    att->execute("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, NOTE) VALUES (1, ?)", {note});
    EXPECT_EQ(value("SELECT NOTE FROM CON_COLLECTION_QUANTITES").toString(), note);
}

TEST_F(SchemaScriptTest, FailedStatementRemovesTheHalfBuiltFileAndReports)
{
    fb::ConnectParams params;
    params.database = dbPath();
    // The first statement is valid, so the file already exists and holds a table when the misspelt
    // type in the second one stops the script. That is the state the clean-up has to deal with.
    const QString script = QStringLiteral(
        "CREATE TABLE CON_A (ID INTEGER NOT NULL);\n"
        "CREATE TABLE CON_B (ID INTEGR NOT NULL);\n"
        "CREATE TABLE CON_C (ID INTEGER NOT NULL);\n");
    try {
        CreateDatabaseWithScript(params, script);
        // FAIL() leaves the test at once, so the check for the removed file runs just when the
        // creation was refused.
        FAIL() << "a broken schema script was reported as created";
    } catch (const DatabaseCreationError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("INTEGR"))) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(dbPath()));
}

TEST_F(SchemaScriptTest, AnExistingFileIsLeftAlone)
{
    QFile existing(dbPath());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    // Closing writes the text out, so the creation meets a finished file and the later reading
    // compares real content.
    existing.close();
    CreateDatabaseOptions options;
    options.facts = NewDatabaseFacts::make();
    // Here an existing file is an error and no question is asked; asking the user about
    // replacement belongs to the callers above this level.
    EXPECT_THROW(CreateDatabaseFile(dbPath(), options), DatabaseCreationError);
    QFile again(dbPath());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("keep me"));
}

TEST_F(SchemaScriptTest, MissingSeedFileCreatesNothing)
{
    CreateDatabaseOptions options;
    options.facts = NewDatabaseFacts::make();
    // Nothing creates this folder or file in the temporary directory, so the lookup seed cannot be
    // found.
    options.lookupSeedFile = tempPath("Resource/DatabaseInfo.dat");
    try {
        CreateDatabaseFile(dbPath(), options);
        FAIL() << "created without its seed file";
    } catch (const DatabaseCreationError& e) {
        // The message must contain the full path, as this is how the user learns which file is
        // missing.
        EXPECT_TRUE(e.message().contains(options.lookupSeedFile)) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(dbPath()));
}
