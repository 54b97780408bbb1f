// The upgrade as part of opening a database through the database module.

#include "DataModuleZentaroTestSupport.h"
#include "data/UpgradeFixtures.h"
#include "data/ZentaroDataBaseRepair.h"
#include "data/ZentaroDataBaseUpgrade.h"

using namespace upgradefixtures;

// The fixture blocks one step of the upgrade, opens the file to see the failure reported, lifts
// the block and opens it again. The second opening has to start from the half-moved file, not from
// a fresh one.
TEST_F(DataModuleTest, OpeningAnOlderFileUpgradesItAndAFailedMoveIsFinishedAtTheNextOpening)
{
    // In memory where the system has it: the fixture is built statement by statement.
    QTemporaryDir folder((QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm") : QDir::tempPath()) + "/zentaro-test-XXXXXX");
    const QString path = QDir(folder.path()).filePath(QStringLiteral("old.fdb"));
    QFile seed(QDir(folder.path()).filePath(QStringLiteral("DatabaseInfo.dat")));
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.write("");
    seed.close();
    SetUpgradeSeedFile(seed.fileName());
    // An ASSERT that fails leaves the test body at once, so a destructor resets the seed path.
    // Declared after the folder, it runs before the folder is deleted.
    struct Restore { ~Restore() { SetUpgradeSeedFile(QString()); } } restore;
    {
        // 101 is the last version whose items still hold the old columns. CON_PEOPLE comes with
        // 102, so the script below can create it beforehand without a clash.
        auto att = CreateOldDatabase(path, 101);
        // The sellers cannot be written: the move of the old item columns fails.
        fb::runScript(*att, "CREATE TABLE CON_PEOPLE (ID INTEGER NOT NULL, NAME VARCHAR(200), ADDRESS VARCHAR(4000), "
                            "PHONE VARCHAR(50), EMAIL VARCHAR(500), NOTE VARCHAR(4000));\n"
                            "CREATE EXCEPTION E_REFUSED 'refused';\n"
                            "SET TERM ^ ;\nCREATE TRIGGER REFUSE_PEOPLE FOR CON_PEOPLE BEFORE INSERT AS "
                            "BEGIN EXCEPTION E_REFUSED; END^\nSET TERM ; ^\n",
                      true);
    }
    EXPECT_FALSE(dm->SetConnection(path));
    EXPECT_FALSE(dm->FDConnection1->connected());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.startsWith("Error at Opening Database.\r\nError Message: Error at Applying Data."))
        << messages.shown()[0].text.toStdString();
    // The number already says 102 although CONDITION is still there, so the version alone does not
    // show that the move is unfinished.
    EXPECT_EQ(valueIn(path, "SELECT DATABASE_VERSION FROM COM_DATABASE").toInt(), 102);
    EXPECT_TRUE(TableColumnNames(*attach(path), "CON_COLLECTION").contains("CONDITION"));

    execIn(path, "DROP TRIGGER REFUSE_PEOPLE");
    messages.clear();
    ASSERT_TRUE(dm->SetConnection(path)) << messages.texts().join('\n').toStdString();
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(dm->tabDatabaseInfo->fieldByName("DATABASE_VERSION").asInteger(), 110);
    // The 101 fixture has no DATABASE_GUID column. 36 characters are 32 hex digits and four
    // hyphens, without braces.
    EXPECT_EQ(dm->FDatabaseID.size(), 36);
    EXPECT_FALSE(TableColumnNames(dm->FDConnection1->attachment(), "CON_COLLECTION").contains("CONDITION"));
    // Item 2 had SELL_VALUE1 and SELL_VALUE3 but no SELL_VALUE2, which makes two quantity rows.
    EXPECT_EQ(dm->FDConnection1->execSQLScalar("SELECT COUNT(*) FROM CON_COLLECTION_QUANTITES WHERE COL_ID = 2").toInt(), 2);
    // The condition references that exact names did not give are filled case-insensitively.
    EXPECT_EQ(dm->FDConnection1->execSQLScalar("SELECT COUNT(*) FROM CON_COLLECTION_QUANTITES "
                                               "WHERE CONDITION = 'Very Good (VG)' AND CON_ID = 7").toInt(), 2);
    EXPECT_EQ(dm->tabSynchroParameters->recordCount(), 1);
}

TEST_F(DataModuleTest, RepairOfTheOpenDatabaseAddsWhatIsMissingAndReloadsTheFacts)
{
    RepairDatabaseStructure(0);  // nothing open: nothing happens
    const QString path = newDatabase();
    // Dropping the column leaves the version number as it is, so the number gives no sign of the
    // gap.
    execIn(path, "ALTER TABLE CON_COLLECTION DROP NGC_CODE");
    ASSERT_TRUE(dm->SetConnection(path));
    // Closed here so that the check of active() below can tell that the repair opened it again.
    dm->tabDatabaseInfo->close();
    RepairDatabaseStructure(0);
    EXPECT_TRUE(TableColumnNames(dm->FDConnection1->attachment(), "CON_COLLECTION").contains("NGC_CODE"));
    EXPECT_TRUE(dm->tabDatabaseInfo->active());
    EXPECT_EQ(dm->tabDatabaseInfo->fieldByName("DATABASE_VERSION").asInteger(), 110);
    EXPECT_TRUE(messages.shown().isEmpty());
}
