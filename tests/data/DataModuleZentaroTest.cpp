/*
 * Runs the main data module against real Firebird files: opening and refusing them, the
 * synchronisation row, the dates kept in the file, and the condition IDs of quantity rows. A test
 * usually creates a file, changes it by SQL through its path, opens it with SetConnection and then
 * reads the file back by path, so that stored data is checked and not just the module's members.
 * Changes made before SetConnection are what the opening has to upgrade, repair or refuse. The
 * last tests compare faster statements with plain ones that must return the same rows in the same
 * order.
 */
#include "DataModuleZentaroTestSupport.h"

#include "data/ZentaroCollectionFilter.h"
#include "data/ZentaroItemPictures.h"
#include "data/ZentaroSchemaServices.h"
#include "data/ZentaroStatusLists.h"

namespace {

// Tests compare only this beginning, because the text after it comes from the engine or from the
// failed step.
const QString kOpenError = QStringLiteral("Error at Opening Database.\r\nError Message: ");

// Counts over an attachment of its own, which lives for this one call and sees only committed
// rows. The table name is pasted into the statement, so it has to be a plain identifier.
int rowCount(const QString& path, const QString& table)
{
    return fb::Attachment::attach(TDMZentaro::ConnectParamsFor(path))
        ->queryValue(QStringLiteral("SELECT COUNT(*) FROM ") + table)
        .toInt();
}

} // namespace

// ---- Opening a database

TEST_F(DataModuleTest, EmptyTextWithoutMainDatabaseReturnsFalseAndStaysUnconnected)
{
    // With no ini path set, the module falls back to Database.ini in the user folder and stores
    // that path in the settings, even though the call itself returns false.
    Settings->IniDatabaseUserSettings.clear();
    EXPECT_FALSE(dm->SetConnection(QString()));
    EXPECT_FALSE(dm->FDConnection1->connected());
    EXPECT_FALSE(dm->FDConnection2->connected());
    EXPECT_EQ(Settings->IniDatabaseUserSettings, Settings->UserStuffPath + "Database.ini");
    EXPECT_TRUE(dm->FDatabaseName.isEmpty());
    EXPECT_TRUE(messages.shown().isEmpty());

    // A Database.ini with other sections but no main key changes nothing either.
    writeIni({{QStringLiteral("Database1"), newDatabase()}});
    // Blanks count as empty text, so the main key is looked up; the database listed as Database1
    // is not taken in its place.
    EXPECT_FALSE(dm->SetConnection(QStringLiteral("   ")));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(DataModuleTest, EmptyTextOpensTheMainDatabaseAndRunsTheConnectSequence)
{
    // The subfolder lets the file name and the folder be checked apart: Euro.fdb goes to
    // FDatabaseName, and the folder with its closing slash to FDatabasePath.
    const QString path = newDatabase(QStringLiteral("coins/Euro.fdb"));
    const QString guid = valueIn(path, "SELECT DATABASE_GUID FROM COM_DATABASE").toString();
    // The blanks around the path must be trimmed, or the file would not be found.
    writeIni({{QStringLiteral("DatabaseMain"), "  " + path + "  "}});

    ASSERT_TRUE(dm->SetConnection(QString()));
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_TRUE(dm->FDConnection2->connected());
    EXPECT_EQ(dm->FDatabaseName, "Euro.fdb");
    EXPECT_EQ(dm->FDatabasePath, tempPath("coins/"));
    EXPECT_EQ(dm->FDatabaseID, guid);
    // The rest of the program reads these queries without opening them, so a successful connect
    // has to leave them active.
    for (Query* q : {dm->tabDatabaseInfo, dm->tabStatistics, dm->tabDefaultValues, dm->tabSynchroParameters})
        EXPECT_TRUE(q->active()) << q->objectName().toStdString();
    EXPECT_EQ(dm->tabStatistics->recordCount(), 1);
    EXPECT_EQ(dm->tabDatabaseInfo->fieldByName("DATABASE_VERSION").asInteger(), 110);
    // Both connections see the same file.
    EXPECT_EQ(dm->FDConnection2->execSQLScalar("SELECT DATABASE_GUID FROM COM_DATABASE").toString(), guid);
}

TEST_F(DataModuleTest, AMissingPathKeepsThePreviousDatabaseOpen)
{
    // Nothing open: a missing file answers false, silently.
    EXPECT_FALSE(dm->SetConnection(tempPath("nowhere/gone.fdb")));

    const QString first = newDatabase(QStringLiteral("First.fdb"));
    ASSERT_TRUE(dm->SetConnection(first));
    const QString id = dm->FDatabaseID;
    // The second path exists but is a folder, so the module must ask for a file and not merely for
    // an existing path.
    for (const QString& missing : {tempPath("gone.fdb"), tempDir()}) {
        // The result says whether a database is open afterwards, not whether the requested one was
        // opened: with First.fdb still connected the answer is true, with nothing connected it was
        // false.
        EXPECT_TRUE(dm->SetConnection(missing)) << missing.toStdString();
        EXPECT_TRUE(dm->FDConnection1->connected());
        EXPECT_EQ(dm->FDatabaseName, "First.fdb");
        EXPECT_EQ(dm->FDatabaseID, id);
        EXPECT_TRUE(dm->tabDatabaseInfo->active());
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(DataModuleTest, AFileThatIsNoDatabaseShowsTheEngineReason)
{
    const QString bad = tempPath("Broken.fdb");
    {
        // The inner block destroys the QFile, which flushes and closes it before the engine tries
        // to read the content.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(40000, 'x'));
    }
    // A good database is opened first to show the difference from a missing path: a file that
    // exists but cannot be opened costs the previous connection, its active queries and its
    // identity.
    ASSERT_TRUE(dm->SetConnection(newDatabase()));
    EXPECT_FALSE(dm->SetConnection(bad));
    EXPECT_FALSE(dm->FDConnection2->connected());
    EXPECT_FALSE(dm->tabDatabaseInfo->active());
    EXPECT_TRUE(dm->FDatabaseID.isEmpty());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(messages.shown()[0].buttons, TMsgDlgButtons(TMsgDlgBtn::mbOK));
    const QString text = messages.shown()[0].text;
    ASSERT_TRUE(text.startsWith(kOpenError)) << text.toStdString();
    // More than five characters must follow the fixed beginning, so an empty or nearly empty
    // reason fails.
    EXPECT_GT(text.size(), kOpenError.size() + 5);
    // The module already names the file it tried.
    EXPECT_EQ(dm->FDatabaseName, "Broken.fdb");
}

TEST_F(DataModuleTest, ADatabaseThatCannotBeUpgradedIsRefusedAndNotLeftOpen)
{
    // At version 105 the upgrade's identity pass writes the statuses, which this file refuses.
    const QString path = newDatabase();
    // The lower version is what makes the opening run the upgrade.
    execIn(path, "UPDATE COM_DATABASE SET DATABASE_VERSION = 105");
    // The exception has to exist before the trigger that raises it. SET TERM changes the
    // terminator for the trigger, because its body contains semicolons that would otherwise end
    // the statement early.
    fb::runScript(*attach(path), "CREATE EXCEPTION E_REFUSED 'refused';\n"
                                 "SET TERM ^ ;\nCREATE TRIGGER REFUSE_STATUS FOR CON_STATUS BEFORE UPDATE AS "
                                 "BEGIN EXCEPTION E_REFUSED; END^\nSET TERM ; ^\n");
    EXPECT_FALSE(dm->SetConnection(path));
    EXPECT_FALSE(dm->FDConnection1->connected());
    EXPECT_FALSE(dm->FDConnection2->connected());
    ASSERT_EQ(messages.shown().size(), 1);
    // The message is nested: the general opening error comes first, then the step that failed,
    // then the engine's text with the word from the exception.
    EXPECT_TRUE(messages.shown()[0].text.startsWith(kOpenError + "Error at Applying Data."))
        << messages.shown()[0].text.toStdString();
    EXPECT_TRUE(messages.shown()[0].text.contains("refused"));
    // The version must stay at 105, so that a later opening tries the upgrade again instead of
    // taking the file as done.
    EXPECT_EQ(valueIn(path, "SELECT DATABASE_VERSION FROM COM_DATABASE").toInt(), 105);
    // Nothing was written into the refused file.
    EXPECT_EQ(rowCount(path, "CON_SYNC_PARAM_CONFIG"), 0);

    // A newer database is fine.
    execIn(path, "UPDATE COM_DATABASE SET DATABASE_VERSION = 111");
    // The refusing trigger is still in the file; at version 111 the opening gets past it.
    EXPECT_TRUE(dm->SetConnection(path));
}

TEST_F(DataModuleTest, TheIdentityIsTheTrimmedGuid)
{
    const QString path = newDatabase();
    // Two blanks in front and three behind have to go, while the text between them stays as it is.
    execIn(path, "UPDATE COM_DATABASE SET DATABASE_GUID = '  0A1B2C3D-0000-4000-8000-00000000ABCD   '");
    ASSERT_TRUE(dm->SetConnection(path));
    EXPECT_EQ(dm->FDatabaseID, "0A1B2C3D-0000-4000-8000-00000000ABCD");
}

// ---- Synchronisation parameters

TEST_F(DataModuleTest, AnEmptyParameterTableGetsItsDefaultRowOnConnect)
{
    const QString path = newDatabase();
    ASSERT_EQ(rowCount(path, "CON_SYNC_PARAM_CONFIG"), 0);
    ASSERT_TRUE(dm->SetConnection(path));
    auto att = attach(path);
    // The order of the columns matters: positions 0 to 6 are expected to be 0, and
    // DELETE_TRIGGERS_ACTIVE at position 7 to be 1.
    const auto rows = att->queryRows(
        "SELECT ACTIVE, TYPE, PAR_DONT_EXPORT, PAR_EXPORT_MAIN_IMAGES, PAR_EXPORT_ADD_IMAGES, PAR_DONT_IMPORT, "
        "PAR_DONT_SHOW_SETTINGS, DELETE_TRIGGERS_ACTIVE FROM CON_SYNC_PARAM_CONFIG");
    ASSERT_EQ(rows.size(), 1);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(rows[0][i], QVariant(0)) << i;
    EXPECT_EQ(rows[0][7], QVariant(1));
    EXPECT_FALSE(dm->FSynchroActive);
    EXPECT_EQ(dm->FSynchroType, 0);
    // The default row must have been applied to the file and not just be waiting in the dataset.
    EXPECT_FALSE(dm->tabSynchroParameters->updatesPending());

    // A second connect finds the row and adds none.
    ASSERT_TRUE(dm->SetConnection(path));
    EXPECT_EQ(rowCount(path, "CON_SYNC_PARAM_CONFIG"), 1);
}

TEST_F(DataModuleTest, OnlyOneMeansOnAndSavingRewritesTheRow)
{
    const QString path = newDatabase();
    // The values 2, NULL and 5 stand for stored flags that are neither 0 nor 1. Only an exact 1
    // reads as true, so ACTIVE 2 and PAR_DONT_SHOW_SETTINGS 5 become false, as does the null. TYPE
    // is a number and is taken over unchanged.
    execIn(path, "INSERT INTO CON_SYNC_PARAM_CONFIG (ACTIVE, TYPE, PAR_DONT_EXPORT, PAR_EXPORT_MAIN_IMAGES, "
                 "PAR_EXPORT_ADD_IMAGES, PAR_DONT_IMPORT, PAR_DONT_SHOW_SETTINGS, DELETE_TRIGGERS_ACTIVE) "
                 "VALUES (2, 1, NULL, 1, 0, 1, 5, 1)");
    ASSERT_TRUE(dm->SetConnection(path));
    EXPECT_FALSE(dm->FSynchroActive);
    EXPECT_EQ(dm->FSynchroType, 1);
    EXPECT_FALSE(dm->FSynchroParDontExport);
    EXPECT_TRUE(dm->FSynchroParExportMainImages);
    EXPECT_FALSE(dm->FSynchroParExportAddImages);
    EXPECT_TRUE(dm->FSynchroParDontImport);
    EXPECT_FALSE(dm->FSynchroParDontShowSettings);

    // Saving writes the members back as 0 or 1, so the stored row 2, 1, NULL, 1, 0, 1, 5, 1
    // becomes 0, 1, 0, 1, 0, 1, 0, 1.
    dm->SaveSynchroParameters();
    const auto row = attach(path)->queryRows(
        "SELECT ACTIVE, TYPE, PAR_DONT_EXPORT, PAR_EXPORT_MAIN_IMAGES, PAR_EXPORT_ADD_IMAGES, PAR_DONT_IMPORT, "
        "PAR_DONT_SHOW_SETTINGS, DELETE_TRIGGERS_ACTIVE FROM CON_SYNC_PARAM_CONFIG");
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row[0], (QVariantList{0, 1, 0, 1, 0, 1, 0, 1}));
}

TEST_F(DataModuleTest, SavingUnchangedParametersWritesNothing)
{
    const QString path = newDatabase();
    ASSERT_TRUE(dm->SetConnection(path));
    // RDB$RECORD_VERSION is Firebird's number of the transaction that last wrote the row. It
    // changes even when an update stores the same values, so it shows a needless write that the
    // columns would hide.
    const auto version = [&] {
        return valueIn(path, "SELECT RDB$RECORD_VERSION FROM CON_SYNC_PARAM_CONFIG");
    };
    const QVariant before = version();
    // Two nulls would compare as equal, so the comparison below proves something only if a version
    // was really read.
    ASSERT_FALSE(before.isNull());
    dm->SaveSynchroParameters();
    EXPECT_EQ(version(), before);

    dm->FSynchroType = 1;
    dm->FSynchroActive = true;
    dm->FSynchroParDontShowSettings = true;
    dm->SaveSynchroParameters();
    EXPECT_NE(version(), before);
    const auto row = attach(path)->queryRows(
        "SELECT ACTIVE, TYPE, PAR_DONT_SHOW_SETTINGS, PAR_DONT_IMPORT FROM CON_SYNC_PARAM_CONFIG");
    EXPECT_EQ(row[0], (QVariantList{1, 1, 1, 0}));
    // Read back on the next connect.
    dm->FSynchroActive = false;
    // FSynchroActive was set to false by hand, so the true found after this connect can only come
    // from the file.
    ASSERT_TRUE(dm->SetConnection(path));
    EXPECT_TRUE(dm->FSynchroActive);
    EXPECT_TRUE(dm->FSynchroParDontShowSettings);
}

TEST_F(DataModuleTest, DeleteLoggingFollowsTheFlag)
{
    const QString path = newDatabase();
    // Switched off in the file; every connect switches it on.
    execIn(path, "INSERT INTO CON_SYNC_PARAM_CONFIG (ACTIVE, TYPE, DELETE_TRIGGERS_ACTIVE) VALUES (1, 1, 0)");
    ASSERT_TRUE(dm->SetConnection(path));
    EXPECT_EQ(valueIn(path, "SELECT DELETE_TRIGGERS_ACTIVE FROM CON_SYNC_PARAM_CONFIG"), QVariant(1));

    auto& conn = *dm->FDConnection1;
    // Works on the module's own connection and deletes the item right after adding it, since the
    // deletion is what may be logged.
    const auto addAndDeleteItem = [&](const QString& guid) {
        conn.execSQL("INSERT INTO CON_COLLECTION (UNIQUE_GUID, NAME) VALUES (?, 'x')", {guid});
        conn.execSQL("DELETE FROM CON_COLLECTION WHERE UNIQUE_GUID = ?", {guid});
    };
    // Counts by GUID, so the item deleted with logging off cannot be mistaken for the one deleted
    // with logging on.
    const auto logged = [&](const QString& guid) {
        return conn.execSQLScalar("SELECT COUNT(*) FROM CON_SYNC_DELETE_LOG WHERE RECORD_UNIQUE_GUID = ?", {guid}).toInt();
    };

    // The function takes only the flag and works on the database the module has open.
    MngDatabaseDeleteTriggers(false);
    EXPECT_EQ(valueIn(path, "SELECT DELETE_TRIGGERS_ACTIVE FROM CON_SYNC_PARAM_CONFIG"), QVariant(0));
    addAndDeleteItem("{00000000-0000-0000-0000-000000000001}");
    EXPECT_EQ(logged("{00000000-0000-0000-0000-000000000001}"), 0);

    MngDatabaseDeleteTriggers(true);
    addAndDeleteItem("{00000000-0000-0000-0000-000000000002}");
    EXPECT_EQ(logged("{00000000-0000-0000-0000-000000000002}"), 1);
}

TEST_F(DataModuleTest, DeleteTriggerFlagIsWrittenOnlyWhenItDiffers)
{
    const QString path = newDatabase();
    ASSERT_TRUE(dm->SetConnection(path));
    // A null flag reads as 0: switching off writes nothing.
    execIn(path, "UPDATE CON_SYNC_PARAM_CONFIG SET DELETE_TRIGGERS_ACTIVE = NULL");
    dm->SetSynchroParameters();
    // Read after SetSynchroParameters, so that a write by that call could not be mistaken for one
    // by MngDatabaseDeleteTriggers.
    const QVariant before = valueIn(path, "SELECT RDB$RECORD_VERSION FROM CON_SYNC_PARAM_CONFIG");
    MngDatabaseDeleteTriggers(false);
    EXPECT_EQ(valueIn(path, "SELECT RDB$RECORD_VERSION FROM CON_SYNC_PARAM_CONFIG"), before);
    // The null also has to survive: it is equal to off for the comparison, but it is not replaced
    // by a 0.
    EXPECT_TRUE(valueIn(path, "SELECT DELETE_TRIGGERS_ACTIVE FROM CON_SYNC_PARAM_CONFIG").isNull());
    // The null, read as 0, differs from 1, so this time the flag is written.
    MngDatabaseDeleteTriggers(true);
    EXPECT_EQ(valueIn(path, "SELECT DELETE_TRIGGERS_ACTIVE FROM CON_SYNC_PARAM_CONFIG"), QVariant(1));

    // Without an open database nothing happens.
    dm->FDConnection2->close();
    dm->FDConnection1->close();
    EXPECT_NO_THROW(MngDatabaseDeleteTriggers(false));
    // The flag keeps the 1 of the earlier call, although false was asked for while the connections
    // were closed.
    EXPECT_EQ(valueIn(path, "SELECT DELETE_TRIGGERS_ACTIVE FROM CON_SYNC_PARAM_CONFIG"), QVariant(1));
}

// ---- Database facts

TEST_F(DataModuleTest, BackupAndLookupDatesKeepTheDayOnly)
{
    const QString path = newDatabase();
    ASSERT_TRUE(dm->SetConnection(path));
    const QDate day(2024, 2, 29);
    dm->InsertDatabaseInfoBackup(QDateTime(day, QTime(14, 30)));
    EXPECT_EQ(valueIn(path, "SELECT DATABASE_LAST_BACKUP FROM COM_DATABASE"), QVariant(day));
    // The module's open dataset must show the new date too, without a reconnect; the time 14:30
    // has become midnight.
    EXPECT_EQ(dm->tabDatabaseInfo->fieldByName("DATABASE_LAST_BACKUP").asDateTime(), QDateTime(day, QTime(0, 0)));
    EXPECT_FALSE(dm->tabDatabaseInfo->updatesPending());

    dm->InsertLookupLastUpdate();
    EXPECT_EQ(valueIn(path, "SELECT LOOKUP_LAST_UPDATE FROM COM_DATABASE"), QVariant(QDate::currentDate()));
    // An update that failed to apply would be recorded here.
    EXPECT_TRUE(dm->FReconcileErrors.isEmpty());
}

TEST_F(DataModuleTest, TheLastRunIsStampedOncePerSchemaVersion)
{
    const QString path = newDatabase();
    // A date far in the past cannot be confused with today's, so it shows whether a stamp was
    // written.
    const QDate old(2001, 1, 1);
    execIn(path, "UPDATE COM_DATABASE SET DATABASE_LAST_RUN = ?, DATABASE_LAST_RUN_VERSION = 105", {old});
    ASSERT_TRUE(dm->SetConnection(path));
    EXPECT_EQ(valueIn(path, "SELECT DATABASE_LAST_RUN FROM COM_DATABASE"), QVariant(QDate::currentDate()));
    // The stored 105 was below the schema version 110, so the opening wrote both the date and the
    // version.
    EXPECT_EQ(valueIn(path, "SELECT DATABASE_LAST_RUN_VERSION FROM COM_DATABASE"), QVariant(110));

    // The same program again: no new stamp.
    execIn(path, "UPDATE COM_DATABASE SET DATABASE_LAST_RUN = ?", {old});
    ASSERT_TRUE(dm->SetConnection(path));
    // The version stored by the first opening is already 110, so the old date put in by hand
    // stays.
    EXPECT_EQ(valueIn(path, "SELECT DATABASE_LAST_RUN FROM COM_DATABASE"), QVariant(old));

    // A program of a higher schema version stamps again.
    execIn(path, "UPDATE COM_DATABASE SET DATABASE_VERSION = 111");
    // File and program move to 111 together; the stored last-run version 110 is then behind again
    // and a new stamp is due.
    Settings->DatabaseVersion = 111;
    ASSERT_TRUE(dm->SetConnection(path));
    EXPECT_EQ(valueIn(path, "SELECT DATABASE_LAST_RUN FROM COM_DATABASE"), QVariant(QDate::currentDate()));
    EXPECT_EQ(valueIn(path, "SELECT DATABASE_LAST_RUN_VERSION FROM COM_DATABASE"), QVariant(111));
}

TEST_F(DataModuleTest, QuantityRowsGetTheConditionOfTheirName)
{
    const QString path = newDatabase();
    // The name differs from the condition Fine (F) in case only, and it still has to be matched.
    // The second row has a name that matches no condition and must keep its null.
    execIn(path, "INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION) VALUES (1, 'fine (f)')");
    execIn(path, "INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION) VALUES (1, 'No such condition')");
    // Records the status texts shown while the work runs, so the size of the list tells how often
    // the update was carried out.
    ScriptedWaitUi boxes;
    ASSERT_TRUE(dm->SetConnection(path));  // the opening's upgrade fills them, once
    EXPECT_EQ(boxes.statuses, QStringList{"Updating Database..."});
    const QVariant fineId = valueIn(path, "SELECT ID FROM CON_CONDITIONS WHERE NAME = 'Fine (F)'");
    // If the condition were absent, a null would be compared with a null below and the test would
    // pass without a match.
    ASSERT_FALSE(fineId.isNull());
    EXPECT_EQ(valueIn(path, "SELECT CON_ID FROM CON_COLLECTION_QUANTITES WHERE CONDITION = 'fine (f)'"), fineId);
    EXPECT_TRUE(valueIn(path, "SELECT CON_ID FROM CON_COLLECTION_QUANTITES WHERE CONDITION = 'No such condition'").isNull());
    EXPECT_TRUE(dm->tabDatabaseInfo->active());

    // A name no condition carries asks for nothing at later openings.
    UpdateQuantityConditionIds();
    ASSERT_TRUE(dm->SetConnection(path));
    // Still one status after a direct call and another opening: the row without a matching
    // condition must not start the update each time.
    EXPECT_EQ(boxes.statuses.size(), 1);

    // A row pointing at another condition than its name's is work again.
    execIn(path, "UPDATE CON_COLLECTION_QUANTITES SET CON_ID = NULL WHERE CONDITION = 'fine (f)'");
    UpdateQuantityConditionIds();
    EXPECT_EQ(boxes.statuses.size(), 2);
    EXPECT_EQ(valueIn(path, "SELECT CON_ID FROM CON_COLLECTION_QUANTITES WHERE CONDITION = 'fine (f)'"), fineId);
}

// Compares QuantityConditionIdsStale with a plain join on a table of cases. IS DISTINCT FROM
// treats null as an ordinary value, so a row with a matching name and no ID counts as stale; a
// simple inequality would skip it.
TEST_F(DataModuleTest, TheQuickConditionCheckAnswersAsThePlainJoin)
{
    // The plain question: a quantity row named after a condition whose ID it does not carry.
    const QString plain = QStringLiteral(
        "SELECT COUNT(*) FROM CON_COLLECTION_QUANTITES Q INNER JOIN CON_CONDITIONS C ON C.NAME = Q.CONDITION "
        "WHERE Q.CON_ID IS DISTINCT FROM C.ID");
    // Conditions 1-10 as seeded, and 50 with a gap of ids below it. Rows in order, a row named
    // after no condition and a row whose ID points at no condition are there in every case.
    const QStringList base = {
        "INSERT INTO CON_CONDITIONS (ID, NAME, POS) VALUES (50, 'Proof', 50)",
        "INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CON_ID, CONDITION) "
        "SELECT 1, ID, NAME FROM CON_CONDITIONS",
        "INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CON_ID, CONDITION) VALUES (1, NULL, 'Gone away')",
        "INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CON_ID, CONDITION) VALUES (1, 30, 'Gone too')",
        "INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CON_ID, CONDITION) VALUES (1, 6, NULL)",
    };
    const struct
    {
        const char* what;
        // Runs after the shared base rows, which already use conditions 1 to 10 and 50. An ID of
        // 49 therefore falls into the gap below 50, and -4 and 2147483647 lie outside the range on
        // either side.
        QStringList change;
        // A row is stale only if some condition carries its name. Deleting condition 5 leaves a
        // row whose ID points at nothing, but no name matches, so the answer is false. Adding
        // condition 51 as Gone away matches a base row without an ID, so the answer is true.
        bool stale;
    } cases[] = {
        {"every row in order", {}, false},
        {"no ID, a condition's name in other case and with trailing spaces",
         {"INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION) VALUES (1, 'fine (f)  ')"}, true},
        {"imported with a condition no one has",
         {"INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CON_ID, CONDITION) VALUES (1, NULL, 'Uncertain')"}, false},
        {"pointing at one condition, named after another",
         {"INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CON_ID, CONDITION) VALUES (1, 8, 'Fine (F)')"}, true},
        {"a condition renamed: its rows keep the old name", {"UPDATE CON_CONDITIONS SET NAME = 'Fair (Fr)' WHERE ID = 9"},
         false},
        {"a condition renamed to the name of imported rows",
         {"UPDATE CON_CONDITIONS SET NAME = 'Gone Away' WHERE ID = 10"}, true},
        {"a condition added with the name of imported rows",
         {"INSERT INTO CON_CONDITIONS (ID, NAME, POS) VALUES (51, 'Gone away', 51)"}, true},
        {"an ID between two conditions' IDs, a condition's name",
         {"INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CON_ID, CONDITION) VALUES (1, 49, 'Proof')"}, true},
        {"an ID below the lowest, a condition's name",
         {"INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CON_ID, CONDITION) VALUES (1, -4, 'Good (G)')"}, true},
        {"an ID above the highest, a condition's name",
         {"INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CON_ID, CONDITION) VALUES (1, 2147483647, 'Poor')"}, true},
        {"a condition deleted: its rows point at nothing",
         {"DELETE FROM CON_CONDITIONS WHERE ID = 5"}, false},
        {"a file without the index (an older program, a failed index)",
         {"DROP INDEX IDX_CON_COLLECTION_QUANTITES04",
          "INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CON_ID, CONDITION) VALUES (1, 2, 'Mint (FDC)')"}, true},
    };
    // Numbers the file names, so that a case does not inherit the rows or the repaired IDs of the
    // one before.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = newDatabase(QStringLiteral("conditions%1.fdb").arg(++n));
        {
            // The block releases this attachment before the file is opened again. The order of the
            // statements counts: the base copies names and IDs from the conditions before a change
            // renames or deletes one.
            auto att = attach(path);
            for (const QString& sql : base + c.change)
                att->execute(sql);
        }
        // A connection apart from the module is needed here, because SetConnection would repair
        // the rows before they could be examined.
        Connection conn;
        conn.setParams(TDMZentaro::ConnectParamsFor(path));
        conn.open();
        // The plain join is checked against the table too, so a wrong expectation shows up here
        // and not as an error of the quick check.
        EXPECT_EQ(conn.execSQLScalar(plain).toInt() > 0, c.stale);
        EXPECT_EQ(QuantityConditionIdsStale(conn), c.stale);
        conn.close();

        // The opening puts every such row right and asks for nothing at the next one.
        ScriptedWaitUi boxes;
        ASSERT_TRUE(dm->SetConnection(path));
        // Only the presence of this one text is asked for, so other statuses shown by the opening
        // do not matter.
        EXPECT_EQ(boxes.statuses.contains("Updating Database..."), c.stale) << boxes.statuses.join(", ").toStdString();
        EXPECT_EQ(valueIn(path, plain).toInt(), 0);
        EXPECT_FALSE(QuantityConditionIdsStale(*dm->FDConnection1));
        // A row named after no condition keeps what it had.
        EXPECT_EQ(valueIn(path, "SELECT CON_ID FROM CON_COLLECTION_QUANTITES WHERE CONDITION = 'Gone too'"), QVariant(30));
    }
}

// ---- Faster statements give the rows of the plain ones

TEST_F(DataModuleTest, QuickerStatementsReturnTheRowsOfThePlainOnes)
{
    const QString path = newDatabase();
    {
        auto att = attach(path);
        // Two groups in reverse order of their positions; a status without links, two statuses
        // with the same position, items of which only some have a picture.
        att->execute("INSERT INTO CON_STATUS (ID, NAME, IS_GROUP, POS) VALUES (9001, 'Group B', 1, 2)");
        att->execute("INSERT INTO CON_STATUS (ID, NAME, IS_GROUP, POS) VALUES (9002, 'Group A', 1, 1)");
        // Of these, the expected order is Linked A1, Linked A2, Linked B1. Group 9002 comes first
        // by its position 1, its two statuses share position 5 and are ordered by ID, Unlinked B2
        // has no items, and No group belongs to no group row.
        const struct { int id; const char* name; int group; int pos; } statuses[] = {
            {9010, "Linked B1", 9001, 1}, {9011, "Unlinked B2", 9001, 2}, {9012, "Linked A1", 9002, 5},
            {9013, "Linked A2", 9002, 5}, {9014, "No group", 0, 1},
        };
        for (const auto& st : statuses)
            att->execute("INSERT INTO CON_STATUS (ID, NAME, GROUP_ID, IS_GROUP, POS) VALUES (?, ?, ?, 0, ?)",
                         {st.id, QString::fromLatin1(st.name), st.group, st.pos});
        for (int i = 0; i < 60; ++i) {
            // Items 0, 7, 14 and so on up to 56 get a picture, nine in all, each with different
            // bytes.
            const QVariant picture = i % 7 == 0 ? QVariant(QByteArray("jpeg") + QByteArray::number(i)) : QVariant();
            const qint64 id = att->queryValue("INSERT INTO CON_COLLECTION (NAME, IMAGE_FRONT_SMALL) VALUES (?, ?) "
                                              "RETURNING ID",
                                              {QStringLiteral("Coin %1").arg(i), picture})
                                  .toLongLong();
            // The sixty items are spread evenly, 15 for each of these statuses, so a statement
            // that fails to fold the links would return a status 15 times.
            const int linked[] = {9010, 9012, 9013, 9014};
            att->execute("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (?, ?)", {id, linked[i % 4]});
        }
        // A file made before the index of the items with a picture: the opening adds it.
        att->execute("DROP INDEX IDX_CON_COLLECTION15");
    }
    ASSERT_TRUE(dm->SetConnection(path));
    // The expression source is filled only for an index on an expression, so a plain index of the
    // same name would not pass.
    EXPECT_EQ(valueIn(path, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IDX_CON_COLLECTION15' "
                            "AND RDB$EXPRESSION_SOURCE IS NOT NULL").toInt(),
              1);

    // The ID at the end of the sort settles equal positions, so the rows have one defined order
    // and can be compared one by one.
    const QVector<QVariantList> plainStatuses = attach(path)->queryRows(
        "SELECT S.NAME, S.ID FROM CON_STATUS S INNER JOIN (SELECT ID, POS FROM CON_STATUS WHERE IS_GROUP = 1) G "
        "ON (S.GROUP_ID = G.ID) INNER JOIN CON_COL_STA_LINK L ON (L.STA_ID = S.ID) "
        "GROUP BY S.ID, S.NAME, G.POS, S.POS ORDER BY G.POS, S.POS, S.ID");
    QVector<QVariantList> quickStatuses;
    for (const TStatusChoice& choice : TZentaroStatusLists::UsedStatusChoices(*dm->FDConnection1))
        quickStatuses.append({choice.name, choice.id});
    EXPECT_EQ(quickStatuses, plainStatuses);

    // Reads the plain list over a fresh attachment and the quick one over the module's connection,
    // which therefore has to see what other attachments have committed.
    auto compareLatest = [&](const char* when) {
        // The 25 is more than the nine items with a picture, so the shorter result is covered as
        // well.
        for (const int count : {1, 5, 25}) {
            const QVector<QVariantList> plainLatest = attach(path)->queryRows(
                QStringLiteral("SELECT FIRST %1 ID FROM CON_COLLECTION WHERE IMAGE_FRONT_SMALL IS NOT NULL "
                               "ORDER BY ID DESC")
                    .arg(count));
            QVector<QVariantList> quickLatest;
            for (const TLatestItem& item : ReadLatestAddedItems(*dm->FDConnection1, count))
                quickLatest.append({item.id});
            EXPECT_EQ(quickLatest, plainLatest) << when << ", " << count;
        }
    };
    compareLatest("as added");
    // Pictures given to and taken from items after they were added.
    {
        auto att = attach(path);
        att->execute("UPDATE CON_COLLECTION SET IMAGE_FRONT_SMALL = ? WHERE ID = (SELECT MIN(ID) + 1 FROM CON_COLLECTION)",
                     {QByteArray("later")});
        // This takes the picture from the newest item that has one, item 56, so the list for a
        // count of 1 must now begin with item 49.
        att->execute("UPDATE CON_COLLECTION SET IMAGE_FRONT_SMALL = NULL WHERE ID = (SELECT MAX(ID) FROM CON_COLLECTION "
                     "WHERE IMAGE_FRONT_SMALL IS NOT NULL)");
    }
    compareLatest("changed");
}

// Checks a page read in two steps, first the IDs that a filter finds and then the items by those
// IDs, against the single statement that filters and sorts at once.
TEST_F(DataModuleTest, APageOfEveryFilteredItemReadByKeysIsThePageOfTheFilter)
{
    const QString path = newDatabase();
    {
        auto att = attach(path);
        // Names with duplicates, case variants and no name; holdings on some items.
        for (int i = 0; i < 40; ++i) {
            // Items 0, 9, 18, 27 and 36 have no name. Others repeat: items 2 and 8 are both Coin
            // 2, so sorting by name alone would leave their order open.
            const QVariant name = i % 9 == 0 ? QVariant() : QVariant(QStringLiteral("%1oin %2").arg(i % 2 ? u'c' : u'C').arg(i % 6));
            const qint64 id = att->queryValue("INSERT INTO CON_COLLECTION (NAME, ISSUED_YEAR) VALUES (?, ?) RETURNING ID",
                                              {name, 1900 + i % 5})
                                  .toLongLong();
            // Only every third item gets a holding, so the order by SUM_VALUE_SELL also has to
            // place items that have none.
            if (i % 3 == 0)
                att->execute("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, QUANTITY_SELL, VALUE_SELL) VALUES (?, ?, ?)",
                             {id, 1 + i % 4, 2.5 * (i % 5)});
        }
    }
    auto att = attach(path);
    TCollectionPageWindow window;
    // This limit, like the 1001 below, is far above the forty items, so neither way of reading
    // cuts the result short.
    window.to = 1000;
    // The last filter finds nothing, so CollectionItemsPageSQL also has to produce a valid
    // statement for an empty list of IDs.
    const char* const wheres[] = {" WHERE (COL.NAME LIKE 'Coin%')", " WHERE (COL.ISSUED_YEAR = 1902)",
                                  " WHERE (COL.NAME IS NULL)", " WHERE (1 = 0)"};
    // These sorts end with the ID, which makes the order unique; without it equal names or sums
    // could come out differently in the two statements although both were right.
    const char* const orders[] = {" ORDER BY COL.NAME, COL.ID", " ORDER BY COL.NAME DESC, COL.ID DESC",
                                  " ORDER BY Q.SUM_VALUE_SELL DESC, COL.ID", " ORDER BY NAME_YEAR, COL.ID"};
    // Relies on both kinds of statement returning the item ID as their first column.
    auto idsOf = [](const QVector<QVariantList>& rows) {
        QList<qint64> ids;
        for (const QVariantList& row : rows)
            ids << row.value(0).toLongLong();
        return ids;
    };
    for (const char* where : wheres) {
        const QList<qint64> found = idsOf(att->queryRows(CollectionFirstIdsSQL(QString::fromLatin1(where), 1001)));
        // The count statement has to agree with the number of IDs, since both are built from the
        // same filter text.
        EXPECT_EQ(found.size(), att->queryValue(CollectionCountSQL(QString::fromLatin1(where))).toLongLong()) << where;
        for (const char* order : orders) {
            const QList<qint64> plain =
                idsOf(att->queryRows(CollectionMainSQL(QString::fromLatin1(where), QString::fromLatin1(order), window)));
            // The IDs only choose the items; the order has to come from the sort text given here,
            // and comparing the lists checks it along with the content.
            const QList<qint64> byKeys = idsOf(att->queryRows(CollectionItemsPageSQL(found, QString::fromLatin1(order))));
            EXPECT_EQ(byKeys, plain) << where << order;
        }
    }
}

