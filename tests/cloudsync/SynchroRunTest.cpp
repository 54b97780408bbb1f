// The synchronisation run between two collection files made by the program's own code, paired
// both ways, against the fake cloud service and a fake time server (every run a minute later,
// so each export has a stamp of its own).

#include "../data/DataModuleZentaroTestSupport.h"
#include "CloudTestSupport.h"

#include "cloudsync/ZentaroManageClouds.h"
#include "cloudsync/ZentaroSynchroRun.h"
#include "data/ZentaroIndexStatistics.h"
#include "data/ZentaroSynchroFile.h"
#include "fakes/FakeCatalogServer.h"
#include "fakes/FakeSntpServer.h"
#include "platform/data/MemDataSet.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Takes the place of the wizard's pages. It notes what the run shows and lets a test step in
// through onStep while the run is still working.
class RecordingView : public TSynchroRunView
{
public:
    void showPage(TSynchroRunPage APage) override { pages << APage; }
    void setBar(TSynchroRunBar, double, double) override {}
    // onStep is called from inside the run, so a test can act at an exact point of it without a
    // timer or a thread. It has to be tested first, since calling an empty std::function throws.
    void stepBar(TSynchroRunBar ABar, double) override
    {
        if (onStep)
            onStep(ABar);
    }
    void setExportCaption(const QString&) override {}
    void setRunning(bool ARunning) override { running = ARunning; }
    // Drops the stored token, which is why sync() sets it again before each run; without that, a
    // run after a refused token would start unconnected.
    void ShowDropBoxNotConnected() override
    {
        ++notConnected;
        Settings->SynchroDropBoxToken.clear();
    }
    void processEvents() override { QCoreApplication::processEvents(); }

    // In the order shown, so a test can check the first and the last page or that a page did not
    // come up.
    QList<TSynchroRunPage> pages;
    int notConnected = 0;
    bool running = false;
    std::function<void(TSynchroRunBar)> onStep;
};

// What one run left behind.
struct Outcome
{
    // Copied out of the run, because the run and its view are locals of sync() and are gone when
    // it returns.
    TSynchroImportCounters counters;
    QString result;
    // Names what has to wait for the next run, and is empty when nothing does. A run can have this
    // text and still report that it finished.
    QString retry;
    bool marksCleared = false;
    bool refresh = false;
    bool invalidToken = false;
    int notConnected = 0;
    QList<TSynchroRunPage> pages;
};

// Rows that travel, keyed by GUID, references as the GUIDs they point at, without local keys,
// edit times and the rows the program supplies itself.
const char* const kDump[] = {
    // A main picture travels in one size and arrives as both.
    "SELECT C.UNIQUE_GUID, C.NAME, C.ISSUED_YEAR, C.DENOMINATION, C.NOTE, COU.UNIQUE_GUID, "
    "C.IMAGE_FRONT_LARGE FROM CON_COLLECTION C LEFT JOIN CON_COUNTRY COU ON COU.ID = C.COU_ID ORDER BY 1",
    "SELECT L.UNIQUE_GUID, C.UNIQUE_GUID, K.UNIQUE_GUID FROM CON_COL_KEY_LINK L JOIN CON_COLLECTION C ON C.ID = L.COL_ID "
    "LEFT JOIN CON_KEYWORDS K ON K.ID = L.KEY_ID ORDER BY 1",
    "SELECT L.UNIQUE_GUID, C.UNIQUE_GUID, S.UNIQUE_GUID FROM CON_COL_STA_LINK L JOIN CON_COLLECTION C ON C.ID = L.COL_ID "
    "LEFT JOIN CON_STATUS S ON S.ID = L.STA_ID ORDER BY 1",
    "SELECT Q.UNIQUE_GUID, C.UNIQUE_GUID, CO.UNIQUE_GUID, Q.QUANTITY_HAVE, COALESCE(Q.QUANTITY_WISH, 0), Q.VALUE_SELL, "
    "Q.LOCATION_ALBUM FROM CON_COLLECTION_QUANTITES Q JOIN CON_COLLECTION C ON C.ID = Q.COL_ID "
    "LEFT JOIN CON_CONDITIONS CO ON CO.ID = Q.CON_ID ORDER BY 1",
    "SELECT P.UNIQUE_GUID, C.UNIQUE_GUID, P.PURCHASE_DATE, P.PURCHASE_VALUE, P.PURCHASE_QUANTITY, PE.UNIQUE_GUID "
    "FROM CON_COLLECTION_PURCHASES P JOIN CON_COLLECTION C ON C.ID = P.COL_ID LEFT JOIN CON_PEOPLE PE ON PE.ID = P.PEO_ID "
    "ORDER BY 1",
    "SELECT S.UNIQUE_GUID, C.UNIQUE_GUID, S.SALE_DATE, S.SALE_QUANTITY, PE.UNIQUE_GUID FROM CON_COLLECTION_SALES S "
    "JOIN CON_COLLECTION C ON C.ID = S.COL_ID LEFT JOIN CON_PEOPLE PE ON PE.ID = S.PEO_ID ORDER BY 1",
    "SELECT I.UNIQUE_GUID, C.UNIQUE_GUID, I.NAME, I.IMAGE, I.POS FROM CON_IMAGE I JOIN CON_COLLECTION C ON C.ID = I.COL_ID "
    "ORDER BY 1",
    "SELECT UNIQUE_GUID, NAME FROM CON_COUNTRY WHERE COALESCE(SYS, 0) <> 1 ORDER BY 1",
    "SELECT UNIQUE_GUID, NAME FROM CON_KEYWORDS WHERE COALESCE(SYS, 0) <> 1 ORDER BY 1",
    "SELECT S.UNIQUE_GUID, S.NAME, G.UNIQUE_GUID, S.IS_GROUP, S.POS, S.COLOR_INDEX FROM CON_STATUS S "
    "LEFT JOIN CON_STATUS G ON G.ID = S.GROUP_ID WHERE COALESCE(S.SYS, 0) <> 1 ORDER BY 1",
    "SELECT UNIQUE_GUID, NAME, ADDRESS, PHONE, EMAIL, NOTE FROM CON_PEOPLE ORDER BY 1",
    "SELECT UNIQUE_GUID, NAME, SYS, SYS_INDEX, POS FROM CON_CONDITIONS ORDER BY 1",
};

// The lists and items of database A.
const char* const kItemsOfA[] = {
    "INSERT INTO CON_COUNTRY (ID, UNIQUE_GUID, NAME, SYS) VALUES (9001, '{A-COU}', 'Atlantis', 0)",
    "INSERT INTO CON_KEYWORDS (ID, UNIQUE_GUID, NAME, SYS) VALUES (9001, '{A-KW1}', 'Ships', 0)",
    "INSERT INTO CON_KEYWORDS (ID, UNIQUE_GUID, NAME, SYS) VALUES (9002, '{A-KW2}', 'Birds', 0)",
    "INSERT INTO CON_STATUS (ID, UNIQUE_GUID, NAME, IS_GROUP, SYS, POS, COLOR_INDEX) VALUES (9001, '{A-SG}', 'Albums', 1, 0, 1, -1)",
    "INSERT INTO CON_STATUS (ID, UNIQUE_GUID, NAME, IS_GROUP, SYS, POS, COLOR_INDEX, GROUP_ID) "
    "VALUES (9002, '{A-S1}', 'Red album', 0, 0, 2, 3, 9001)",
    "INSERT INTO CON_PEOPLE (ID, UNIQUE_GUID, NAME, PHONE) VALUES (9001, '{A-P1}', 'Dealer Dan', '555')",
    "INSERT INTO CON_COLLECTION (ID, UNIQUE_GUID, NAME, COU_ID, COU_NAME, ISSUED_YEAR, DENOMINATION, NOTE) "
    "VALUES (9001, '{I1}', 'Krone', 9001, 'Atlantis', 1875, '1 Krone', 'first')",
    "INSERT INTO CON_COLLECTION (ID, UNIQUE_GUID, NAME, COU_ID, COU_NAME, ISSUED_YEAR, DENOMINATION) "
    "VALUES (9002, '{I2}', 'Taler', 9001, 'Atlantis', 1780, '1 Taler')",
    "INSERT INTO CON_COLLECTION (ID, UNIQUE_GUID, NAME, ISSUED_YEAR) VALUES (9003, '{I3}', 'Penny', 1901)",
    "INSERT INTO CON_COL_KEY_LINK (ID, UNIQUE_GUID, KEY_ID, COL_ID) VALUES (9001, '{KL1}', 9001, 9001)",
    "INSERT INTO CON_COL_KEY_LINK (ID, UNIQUE_GUID, KEY_ID, COL_ID) VALUES (9002, '{KL2}', 9002, 9002)",
    "INSERT INTO CON_COL_STA_LINK (ID, UNIQUE_GUID, COL_ID, STA_ID) VALUES (9001, '{SL1}', 9001, 9002)",
    "INSERT INTO CON_COLLECTION_QUANTITES (ID, UNIQUE_GUID, COL_ID, CON_ID, CONDITION, QUANTITY_HAVE, VALUE_SELL, "
    "LOCATION_ALBUM) VALUES (9001, '{Q1}', 9001, (SELECT MIN(ID) FROM CON_CONDITIONS), 'Mint', 3, 12.5, 'Blue')",
    "INSERT INTO CON_COLLECTION_PURCHASES (ID, UNIQUE_GUID, COL_ID, PURCHASE_DATE, PURCHASE_VALUE, PURCHASE_QUANTITY, "
    "PEO_ID) VALUES (9001, '{PU1}', 9001, '2020-02-29', 4.5, 2, 9001)",
    "INSERT INTO CON_COLLECTION_SALES (ID, UNIQUE_GUID, COL_ID, SALE_DATE, SALE_QUANTITY, PEO_ID) "
    "VALUES (9001, '{SA1}', 9002, '2021-03-01', 1, 9001)",
};

// One data module serves both databases in turn: sync() connects it to the file it is given. What
// A and B know of each other passes through the fake cloud, while the checks read the database
// files directly.
class SynchroRunTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        cloud = std::make_unique<FakeDropBox>();
        cloud->UseForSettings();
        Settings->HttpTimeout = 5000;
        sntp = std::make_unique<FakeSntpServer>();
        // sync() adds a minute before it uses the clock, so the first run happens at 10:01 and the
        // second at 10:02.
        clock = QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC);
        // Both files are called Coins.fdb and lie in folders of their own. The databases are told
        // apart by GUID and not by name.
        pathA = newDatabase(QStringLiteral("a/Coins.fdb"));
        pathB = newDatabase(QStringLiteral("b/Coins.fdb"));
        // Pairs the two: each database gets its own GUID and a row in CON_SYNC_DB_CONFIG that
        // names the other as its partner. With one of these rows missing, the pairing would run in
        // one direction.
        for (const auto& [path, own, partner] : {std::tuple{pathA, GuidA, GuidB}, std::tuple{pathB, GuidB, GuidA}}) {
            execIn(path, QStringLiteral("UPDATE COM_DATABASE SET DATABASE_GUID = ?"), {QString::fromLatin1(own)});
            execIn(path, QStringLiteral("INSERT INTO CON_SYNC_DB_CONFIG (ID, DATABASE_UNIQUE_GUID, DATABASE_NAME) "
                                        "VALUES (1, ?, 'Coins')"),
                   {QString::fromLatin1(partner)});
        }
    }
    void TearDown() override
    {
        // The data module goes first, while the servers it was set up to talk to still exist. The
        // base TearDown then finds dm already empty.
        dm.reset();
        sntp.reset();
        cloud.reset();
        DataModuleTest::TearDown();
    }

    void fillA()
    {
        auto att = attach(pathA);
        // The order of the statements matters: lists come before the items, and items before the
        // links, quantities, purchases and sales that refer to them by ID. No row sets SYNC, so
        // A's first export has to send unmarked rows too.
        for (const char* sql : kItemsOfA)
            att->execute(QString::fromUtf8(sql));
        // The two sizes are different pictures, so a mix-up of the columns would change the bytes
        // and the length that dumpRows() prints.
        att->execute(QStringLiteral("UPDATE CON_COLLECTION SET IMAGE_FRONT_SMALL = ?, IMAGE_FRONT_LARGE = ? WHERE ID = 9001"),
                     {FakeTinyJpeg(Qt::red), FakeTinyJpeg(Qt::red, 40, 30)});
        att->execute(QStringLiteral("INSERT INTO CON_IMAGE (ID, UNIQUE_GUID, NAME, COL_ID, IMAGE, POS) "
                                    "VALUES (9001, '{IM1}', 'Edge', 9002, ?, 1)"),
                     {FakeTinyJpeg(Qt::blue)});
    }

    // One run on the database at APath, as the wizard starts it after its listing of the cloud.
    Outcome sync(const QString& APath, const std::function<void(TZentaroSynchroRun&, RecordingView&, MemDataSet&)>& ASetup = {})
    {
        // Moved on before the run and not after it, so that two runs in one test cannot share a
        // stamp, whichever database they work on.
        clock = clock.addSecs(60);
        sntp->setTime(clock);
        // Set for each run, because the view clears the token once a run has reported that it is
        // not connected.
        Settings->SynchroDropBoxToken = cloud->token();
        Outcome out;
        EXPECT_TRUE(dm->SetConnection(APath));
        // What the wizard's Synchronize command stores before the run.
        dm->FSynchroType = 1;
        // Import, export and both kinds of pictures are switched on and stored for the database
        // just connected. This has to follow SetConnection, since the two databases take turns in
        // the same dm.
        dm->FSynchroActive = true;
        dm->FSynchroParDontImport = false;
        dm->FSynchroParDontExport = false;
        dm->FSynchroParExportMainImages = true;
        dm->FSynchroParExportAddImages = true;
        dm->SaveSynchroParameters();
        MemDataSet files, databases;
        CreateCloudFileLists(files, databases);
        // The listing is made once, before the run, and the run works from these rows. A file that
        // reaches the cloud later is not in it.
        EXPECT_TRUE(LoadCloudFileList(files, databases, dm->FDatabaseID, {}));
        RecordingView view;
        TZentaroSynchroRun run(view, files);
        // The last chance to change things before the run starts: a test can add rows to the
        // listing or set the view's onStep here.
        if (ASetup)
            ASetup(run, view, files);
        run.Run();
        // These two must hold however the run ended, including after a cancel or a refused token.
        EXPECT_FALSE(run.FbProgress);
        EXPECT_FALSE(view.running);
        out.counters = run.counters;
        out.result = run.labResult;
        out.retry = run.labResultRetry;
        out.marksCleared = run.marksCleared;
        out.refresh = run.FbRefresh;
        out.invalidToken = run.FInvalidToken;
        out.notConnected = view.notConnected;
        out.pages = view.pages;
        return out;
    }

    // One line per row: gtest shows the lines that differ.
    std::string dump(const QString& APath) { return dumpRows(APath).join(u'\n').toStdString(); }
    // The queries sort by their first column, the GUID, so two databases that gave the same rows
    // different local IDs still produce the same lines in the same order.
    QStringList dumpRows(const QString& APath)
    {
        QStringList out;
        auto att = attach(APath);
        for (const char* sql : kDump) {
            for (const QVariantList& row : att->queryRows(QString::fromLatin1(sql))) {
                QStringList fields;
                for (const QVariant& v : row) {
                    // A picture is printed as the first 24 hex digits, which are its first 12
                    // bytes, followed by its length in bytes. That keeps the lines short and still
                    // shows a picture that was swapped or cut off.
                    if (v.typeId() == QMetaType::QByteArray)
                        fields << QString::fromLatin1(v.toByteArray().toHex().left(24)) + QString::number(v.toByteArray().size());
                    else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
                        fields << QString::number(v.toDouble(), 'g', 6);
                    else
                        fields << v.toString();
                }
                out << QString::fromLatin1(sql).section(u' ', 3, 3) + u':' + fields.join(u'|');
            }
        }
        return out;
    }
    int count(const QString& APath, const QString& ASql) { return valueIn(APath, ASql).toInt(); }
    // Counts marked items and marked people together; marks in the other lists are not part of the
    // sum. RDB$DATABASE is Firebird's table of exactly one row, which a SELECT without a table of
    // its own needs.
    int marked(const QString& APath)
    {
        return count(APath, QStringLiteral("SELECT (SELECT COUNT(*) FROM CON_COLLECTION WHERE SYNC = 1) "
                                           "+ (SELECT COUNT(*) FROM CON_PEOPLE WHERE SYNC = 1) FROM RDB$DATABASE"));
    }
    int requests(const char* APath) { return cloud->server().requestCount(QString::fromLatin1(APath)); }
    QString folderOf(const char* AGuid) { return DatabaseFolder(QString::fromLatin1(AGuid), QStringLiteral("Coins")); }
    // Names without their folder, sorted because QDirIterator promises no order. Files in
    // subfolders are not listed.
    QStringList cloudFiles(const char* AGuid)
    {
        QStringList names;
        QDirIterator it(cloud->localPath(folderOf(AGuid)), QDir::Files);
        while (it.hasNext())
            names << it.next().section(u'/', -1);
        names.sort();
        return names;
    }

    // A and B in step: A's first synchronisation, then B's.
    void pairBoth()
    {
        // ASSERT leaves just this helper and not the test that called it, so a test goes on after
        // a failure here. The three inserted rows are the items {I1}, {I2} and {I3}.
        fillA();
        ASSERT_EQ(sync(pathA).result, TZentaroSynchroRun::TextFinished());
        ASSERT_EQ(sync(pathB).counters.inserted, 3);
    }

    std::unique_ptr<FakeDropBox> cloud;
    std::unique_ptr<FakeSntpServer> sntp;
    QDateTime clock;
    QString pathA, pathB;
};

} // namespace

// Follows changes in both directions: A's items to B, then B's change, deletion, new person and
// renamed country back to A. A last run of each then has to find nothing to do.
TEST_F(SynchroRunTest, TwoDatabasesStayInStepBothWays)
{
    fillA();
    const Outcome a1 = sync(pathA);
    EXPECT_EQ(a1.result, TZentaroSynchroRun::TextFinished());
    EXPECT_TRUE(a1.marksCleared);
    EXPECT_FALSE(a1.refresh) << "nothing to import on the first run";
    EXPECT_EQ(marked(pathA), 0);
    // Files of three kinds, one of each. The check reads the cloud's folder for A, so it does not
    // depend on what the run says about itself.
    const QStringList uploaded = cloudFiles(GuidA);
    EXPECT_EQ(uploaded.filter(QStringLiteral(".pw_sync_1")).size(), 1);
    EXPECT_EQ(uploaded.filter(QStringLiteral(".pw_sync_0")).size(), 1);
    EXPECT_EQ(uploaded.filter(QStringLiteral(".pw_sync_A")).size(), 1);

    const Outcome b1 = sync(pathB);
    EXPECT_EQ(b1.counters.inserted, 3);
    EXPECT_TRUE(b1.refresh);
    EXPECT_EQ(b1.pages.first(), TSynchroRunPage::ImportDownload);
    EXPECT_EQ(b1.pages.last(), TSynchroRunPage::Result);
    EXPECT_EQ(dump(pathB), dump(pathA));
    // The result is a floating-point figure, so it is compared with a margin; half a unit still
    // tells three items from two or four.
    EXPECT_NEAR(CollectionKeyStatistics(*attach(pathB)), 3.0, 0.5) << "the statistics count the new items";
    EXPECT_EQ(count(pathB, QStringLiteral("SELECT SYS FROM CON_COUNTRY WHERE UNIQUE_GUID = '{A-COU}'")), 0);
    EXPECT_TRUE(valueIn(pathB, QStringLiteral("SELECT SYNC FROM CON_COLLECTION WHERE UNIQUE_GUID = '{I1}'")).isNull())
        << "a merged row carries no mark";

    // B changes an item, deletes another, adds a person and renames the country from A.
    {
        // Written straight into the tables, so the changed and added rows have to set SYNC = 1
        // themselves. The deletions need no such step, because the database logs them in
        // CON_SYNC_DELETE_LOG.
        auto att = attach(pathB);
        att->execute(QStringLiteral("UPDATE CON_COLLECTION SET NAME = 'Krone II', NOTE = 'changed on B', SYNC = 1 "
                                    "WHERE UNIQUE_GUID = '{I1}'"));
        // The rows that hang on {I2} go first. They are found through the item's ID, and once the
        // item is gone the inner SELECT would find nothing. Its rows here are the sale {SA1}, the
        // picture {IM1} and the keyword link {KL2}.
        for (const char* table : {"CON_COLLECTION_SALES", "CON_IMAGE", "CON_COL_KEY_LINK"})
            att->execute(QStringLiteral("DELETE FROM %1 WHERE COL_ID = (SELECT ID FROM CON_COLLECTION WHERE UNIQUE_GUID = '{I2}')")
                             .arg(QLatin1String(table)));
        att->execute(QStringLiteral("DELETE FROM CON_COLLECTION WHERE UNIQUE_GUID = '{I2}'"));
        att->execute(QStringLiteral("INSERT INTO CON_PEOPLE (ID, UNIQUE_GUID, NAME, EMAIL, SYNC) "
                                    "VALUES (9500, '{B-P2}', 'Collector Cleo', 'cleo@example.org', 1)"));
        att->execute(QStringLiteral("UPDATE CON_COUNTRY SET NAME = 'Atlantis Nova', SYNC = 1 WHERE UNIQUE_GUID = '{A-COU}'"));
    }
    const Outcome b2 = sync(pathB);
    EXPECT_EQ(b2.counters.inserted + b2.counters.updated, 0) << "B's own files are not imported";
    EXPECT_TRUE(b2.marksCleared);
    // The log is emptied once the deletions have been uploaded; otherwise they would go out again
    // with the next run.
    EXPECT_EQ(count(pathB, QStringLiteral("SELECT COUNT(*) FROM CON_SYNC_DELETE_LOG")), 0);

    const Outcome a2 = sync(pathA);
    EXPECT_GE(a2.counters.updated, 1);
    EXPECT_GT(a2.counters.deleteLines, 0);
    EXPECT_TRUE(a2.refresh);
    // Equal dumps cover B's changes together, the new person {B-P2} included. The checks that
    // follow name single points, so that a failure is easier to place.
    EXPECT_EQ(dump(pathA), dump(pathB));
    EXPECT_EQ(valueIn(pathA, QStringLiteral("SELECT NAME FROM CON_COUNTRY WHERE UNIQUE_GUID = '{A-COU}'")).toString(),
              QStringLiteral("Atlantis Nova"));
    EXPECT_EQ(count(pathA, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE UNIQUE_GUID = '{I2}'")), 0);
    EXPECT_EQ(count(pathA, QStringLiteral("SELECT COUNT(*) FROM CON_SYNC_DELETE_LOG")), 0)
        << "a partner's deletions are not logged to be sent back";

    // Nothing new: a third run of each downloads nothing.
    const int downloads = requests("/2/files/download");
    const Outcome a3 = sync(pathA);
    const Outcome b3 = sync(pathB);
    EXPECT_EQ(requests("/2/files/download"), downloads);
    EXPECT_FALSE(a3.refresh);
    EXPECT_FALSE(b3.refresh);
    EXPECT_EQ(dump(pathA), dump(pathB));
}

TEST_F(SynchroRunTest, AFailedUploadKeepsEveryMarkAndTheDeleteLogForTheNextRun)
{
    fillA();
    ASSERT_TRUE(sync(pathA).marksCleared);
    {
        // One change of each kind: a marked item and a deleted status link, which adds one row to
        // the delete log.
        auto att = attach(pathA);
        att->execute(QStringLiteral("UPDATE CON_COLLECTION SET NAME = 'Penny II', SYNC = 1 WHERE UNIQUE_GUID = '{I3}'"));
        att->execute(QStringLiteral("DELETE FROM CON_COL_STA_LINK WHERE UNIQUE_GUID = '{SL1}'"));
    }
    ASSERT_EQ(count(pathA, QStringLiteral("SELECT COUNT(*) FROM CON_SYNC_DELETE_LOG")), 1);
    // Answers 500 once, and just for the upload of a .pw_sync_1 file. The file with the deletions
    // still gets through, so the run fails halfway.
    cloud->failCalls(QStringLiteral("/2/files/upload"), 500, 1, QStringLiteral(".pw_sync_1"));

    const Outcome failed = sync(pathA);
    // One failed file keeps the marks and the whole delete log, even though the deletions did
    // arrive. Sending them twice is accepted; clearing them early could lose a change.
    EXPECT_FALSE(failed.marksCleared);
    EXPECT_EQ(failed.result, TZentaroSynchroRun::TextFinished());
    EXPECT_EQ(failed.retry, TZentaroSynchroRun::TextRetry(1));
    EXPECT_EQ(marked(pathA), 1);
    EXPECT_EQ(count(pathA, QStringLiteral("SELECT COUNT(*) FROM CON_SYNC_DELETE_LOG")), 1);

    const Outcome again = sync(pathA);
    EXPECT_TRUE(again.marksCleared);
    EXPECT_TRUE(again.retry.isEmpty());
    EXPECT_EQ(marked(pathA), 0);
    EXPECT_EQ(count(pathA, QStringLiteral("SELECT COUNT(*) FROM CON_SYNC_DELETE_LOG")), 0);
    // One file from the failed run and one from the repeat. A's very first run had no deletions to
    // send.
    EXPECT_EQ(cloudFiles(GuidA).filter(QStringLiteral(".pw_sync_2")).size(), 2) << "the deletions went again";

    // B gets the change that was sent the second time.
    sync(pathB);
    EXPECT_EQ(valueIn(pathB, QStringLiteral("SELECT NAME FROM CON_COLLECTION WHERE UNIQUE_GUID = '{I3}'")).toString(),
              QStringLiteral("Penny II"));
}

// B has something to fetch and something to send, so the test can tell that neither happened.
TEST_F(SynchroRunTest, ARefusedTokenOnADownloadImportsAndExportsNothing)
{
    pairBoth();
    execIn(pathA, QStringLiteral("UPDATE CON_COLLECTION SET NAME = 'Krone II', SYNC = 1 WHERE UNIQUE_GUID = '{I1}'"));
    ASSERT_TRUE(sync(pathA).marksCleared);
    execIn(pathB, QStringLiteral("UPDATE CON_COLLECTION SET NOTE = 'mine', SYNC = 1 WHERE UNIQUE_GUID = '{I3}'"));
    const std::string before = dump(pathB);
    // Counted after A's runs, so that an upload by B would be the one thing to raise it.
    const int uploads = requests("/2/files/upload");
    cloud->failCalls(QStringLiteral("/2/files/download"), 401);

    const Outcome b = sync(pathB);
    // The refusal is reported once through the view, and the run ends without a result text. B's
    // change to {I3} keeps its mark and goes out with a later run.
    EXPECT_TRUE(b.invalidToken);
    EXPECT_EQ(b.notConnected, 1);
    EXPECT_FALSE(b.pages.contains(TSynchroRunPage::Result)) << "the not-connected page stays";
    EXPECT_TRUE(b.result.isEmpty());
    EXPECT_EQ(b.counters.inserted + b.counters.updated + b.counters.lookupRows, 0);
    EXPECT_EQ(dump(pathB), before);
    EXPECT_EQ(marked(pathB), 1);
    EXPECT_EQ(requests("/2/files/upload"), uploads);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(pathB).absolutePath() + QStringLiteral("/SynchoTemp")));
}

TEST_F(SynchroRunTest, AFileWhoseSaveFailedIsNotLoggedAndItsPartnersLaterFilesWait)
{
    fillA();
    // The first export holds {I3} as 'Refused', and the second one holds the same item as
    // 'Accepted'. No mark is needed here, because A's first run sends unmarked items.
    execIn(pathA, QStringLiteral("UPDATE CON_COLLECTION SET NAME = 'Refused' WHERE UNIQUE_GUID = '{I3}'"));
    ASSERT_TRUE(sync(pathA).marksCleared);
    execIn(pathA, QStringLiteral("UPDATE CON_COLLECTION SET NAME = 'Accepted', SYNC = 1 WHERE UNIQUE_GUID = '{I3}'"));
    ASSERT_TRUE(sync(pathA).marksCleared);
    {
        auto att = attach(pathB);
        // The trigger refuses that one name on insert, so the later file would pass if it were
        // tried. It must not be: its partner's earlier file has not been applied.
        att->execute(QStringLiteral("CREATE EXCEPTION E_REFUSED 'refused here'"));
        att->execute(QStringLiteral("CREATE TRIGGER T_REFUSE FOR CON_COLLECTION BEFORE INSERT AS BEGIN "
                                    "IF (NEW.NAME = 'Refused') THEN EXCEPTION E_REFUSED; END"));
    }
    const Outcome refused = sync(pathB);
    // {I1} and {I2} are in the refused file as well and would be accepted by themselves; the count
    // of 0 shows that a file is applied as a whole or not at all.
    EXPECT_EQ(refused.counters.inserted, 0);
    EXPECT_FALSE(refused.retry.isEmpty());
    EXPECT_TRUE(messages.texts().join(u'\n').contains(TSynchroImport::CollectionSaveName()));
    const QString logged = QStringLiteral("SELECT COUNT(*) FROM CON_SYNC_DB_LOG WHERE FILE_NAME LIKE '%.pw_sync_1'");
    EXPECT_EQ(count(pathB, logged), 0) << "neither the failed file nor the later one";
    EXPECT_EQ(count(pathB, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")), 0);

    execIn(pathB, QStringLiteral("DROP TRIGGER T_REFUSE"));
    // With the trigger gone, the first file inserts the three items and the second updates {I3}.
    // In the opposite order the name would end as 'Refused'.
    const Outcome applied = sync(pathB);
    EXPECT_EQ(applied.counters.inserted, 3);
    EXPECT_EQ(count(pathB, logged), 2);
    EXPECT_EQ(valueIn(pathB, QStringLiteral("SELECT NAME FROM CON_COLLECTION WHERE UNIQUE_GUID = '{I3}'")).toString(),
              QStringLiteral("Accepted"))
        << "the files applied in their order";
}

TEST_F(SynchroRunTest, RecordFilesSavedTogetherStillLeaveAFailedFileAndItsSuccessorsOut)
{
    // 250 items travel in three record files, which the import saves as one batch; the second
    // file holds an item that B refuses.
    fillA();
    // A loop inside the server, which saves 250 separate statements. It makes the IDs 10001 to
    // 10250 and the GUIDs {B1} to {B250}; number 150 gets the name that B refuses. With the three
    // items from fillA() that makes 253.
    execIn(pathA, QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 250) DO BEGIN "
        "INSERT INTO CON_COLLECTION (ID, UNIQUE_GUID, NAME, SYNC) VALUES (10000 + :I, '{B' || :I || '}', "
        "IIF(:I = 150, 'Refused', 'Batch ' || :I), 1); I = I + 1; END END"));
    ASSERT_TRUE(sync(pathA).marksCleared);
    {
        auto att = attach(pathB);
        att->execute(QStringLiteral("CREATE EXCEPTION E_REFUSED 'refused here'"));
        att->execute(QStringLiteral("CREATE TRIGGER T_REFUSE FOR CON_COLLECTION BEFORE INSERT AS BEGIN "
                                    "IF (NEW.NAME = 'Refused') THEN EXCEPTION E_REFUSED; END"));
    }
    const QString items = QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION");
    const QString logged = QStringLiteral("SELECT COUNT(*) FROM CON_SYNC_DB_LOG WHERE FILE_NAME LIKE '%.pw_sync_1'");
    const Outcome refused = sync(pathB);
    // Kept as a number because the test does not fix how many items a record file holds. It must
    // be more than none and fewer than the 253.
    const int firstFile = count(pathB, items);
    EXPECT_GT(firstFile, 0) << "the file before the refused one is applied";
    EXPECT_LT(firstFile, 253);
    EXPECT_EQ(count(pathB, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE NAME = 'Refused'")), 0);
    EXPECT_EQ(count(pathB, logged), 1) << "only the applied file is logged";
    // The counter has to match the rows that are really there, so rows from a save that was undone
    // must not stay in it.
    EXPECT_EQ(refused.counters.inserted, firstFile);
    // The joint save fails too, but it must not show a message of its own: a second one would make
    // this count 2.
    EXPECT_EQ(messages.texts().join(u'\n').count(TSynchroImport::CollectionSaveName()), 1)
        << "the failure is shown once, for the file itself";

    execIn(pathB, QStringLiteral("DROP TRIGGER T_REFUSE"));
    const Outcome applied = sync(pathB);
    EXPECT_EQ(count(pathB, items), 253);
    // The rest and no more: had the first file brought 100 items, this run would insert 153. The
    // first file is in the log and is not applied a second time.
    EXPECT_EQ(applied.counters.inserted, 253 - firstFile);
    EXPECT_EQ(count(pathB, logged), 3);
    EXPECT_EQ(dump(pathB), dump(pathA));
}

TEST_F(SynchroRunTest, ADownloadThatFailedIsFetchedByTheNextRun)
{
    fillA();
    ASSERT_TRUE(sync(pathA).marksCleared);
    // Fails one download of a .pw_sync_1 file; other kinds of files still arrive during that run.
    cloud->failCalls(QStringLiteral("/2/files/download"), 500, 1, QStringLiteral(".pw_sync_1"));
    const Outcome first = sync(pathB);
    EXPECT_EQ(first.counters.inserted, 0);
    EXPECT_EQ(first.retry, TZentaroSynchroRun::TextRetry(1));
    // The file is fetched again because the first run did not log it as imported. The equal dumps
    // show that nothing else was lost in between.
    const Outcome second = sync(pathB);
    EXPECT_EQ(second.counters.inserted, 3);
    EXPECT_EQ(dump(pathB), dump(pathA));
}

// Both sides have changes waiting, an item and a person on A and an item on B, so an import or an
// export after the cancel would show.
TEST_F(SynchroRunTest, CancelDuringTheDownloadsImportsNothingAndKeepsTheMarks)
{
    pairBoth();
    execIn(pathA, QStringLiteral("UPDATE CON_COLLECTION SET NAME = 'Krone II', SYNC = 1 WHERE UNIQUE_GUID = '{I1}'"));
    execIn(pathA, QStringLiteral("UPDATE CON_PEOPLE SET NOTE = 'met in Vienna', SYNC = 1 WHERE UNIQUE_GUID = '{A-P1}'"));
    ASSERT_TRUE(sync(pathA).marksCleared);
    execIn(pathB, QStringLiteral("UPDATE CON_COLLECTION SET NOTE = 'mine', SYNC = 1 WHERE UNIQUE_GUID = '{I3}'"));
    const std::string before = dump(pathB);
    const int uploads = requests("/2/files/upload");
    const QString logCount = QStringLiteral("SELECT COUNT(*) FROM CON_SYNC_DB_LOG");
    const int logged = count(pathB, logCount);

    const Outcome b = sync(pathB, [](TZentaroSynchroRun& run, RecordingView& view, MemDataSet&) {
        // Cancel is called from inside the run, at its first step of the download bar. Holding run
        // by reference is fine because run and view both live until sync() returns.
        view.onStep = [&run](TSynchroRunBar bar) {
            if (bar == TSynchroRunBar::Download)
                run.Cancel();
        };
    });
    EXPECT_EQ(b.result, TZentaroSynchroRun::TextCancelled());
    EXPECT_EQ(b.counters.inserted + b.counters.updated + b.counters.lookupRows, 0);
    EXPECT_EQ(dump(pathB), before);
    EXPECT_EQ(marked(pathB), 1);
    EXPECT_EQ(requests("/2/files/upload"), uploads);
    // No file is logged, not even one whose download had finished, so the next run sees them as
    // new.
    EXPECT_EQ(count(pathB, logCount), logged);
}

TEST_F(SynchroRunTest, CloudFilesWithUnsafeNamesAreWrittenNowhereAndNamed)
{
    fillA();
    ASSERT_TRUE(sync(pathA).marksCleared);
    // One name that means the parent folder, one with a backslash, which is a folder separator on
    // Windows, and one with a control character. The escape \x07 ends at the dot, since a dot is
    // no hex digit.
    const QStringList bad = {QStringLiteral(".."), QStringLiteral("20250301100000 a\\b.pw_sync_1"),
                             QStringLiteral("20250301100000 bell\x07.pw_sync_1")};
    const QString work = QFileInfo(pathB).absolutePath();
    const Outcome b = sync(pathB, [&](TZentaroSynchroRun&, RecordingView&, MemDataSet& files) {
        // Adds the names to the listing as if the cloud had returned them in A's folder. The stamp
        // is the first 14 characters of the name, so ".." has just those two.
        for (const QString& name : bad) {
            files.append();
            files.fieldByName(QStringLiteral("DatabaseGUID")).setAsString(QString::fromLatin1(GuidA));
            files.fieldByName(QStringLiteral("FileName")).setAsString(name);
            files.fieldByName(QStringLiteral("FilePath")).setAsString(folderOf(GuidA));
            files.fieldByName(QStringLiteral("FileExt")).setAsString(SynchroFileExtension(name));
            files.fieldByName(QStringLiteral("SynchroDateTemp")).setAsString(name.left(14));
            files.fieldByName(QStringLiteral("SynchroDate")).setAsDateTime(QDateTime(QDate(2025, 3, 1), QTime(10, 0)));
            files.post();
        }
    });
    EXPECT_EQ(b.counters.inserted, 3) << "the good files are applied";
    // Each refused name must appear in the retry text. For the third one, the part before the
    // control character is enough.
    for (const QString& name : {QStringLiteral(".."), QStringLiteral("a\\b"), QStringLiteral("bell")})
        EXPECT_TRUE(b.retry.contains(name)) << name.toStdString();
    QStringList found;
    // The parent folder is searched as well, because that is where a file written by way of ".."
    // would end up. Hidden and system files are included, so a stray file cannot be missed.
    for (const QString& folder : {work, QFileInfo(work).absolutePath()}) {
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        while (it.hasNext())
            found << it.next().section(u'/', -1);
    }
    for (const QString& name : found)
        EXPECT_FALSE(name.contains(u'\\') || name.contains(u'\x07') || name.contains(QLatin1String("pw_sync")))
            << name.toStdString();
    EXPECT_FALSE(found.contains(QStringLiteral("SynchoTemp"))) << "the work folder is cleaned up";
}

TEST_F(SynchroRunTest, TheGuidRepairKeepsTheLowestIdAndGivesEveryRowOne)
{
    // One row for each case: the first holder of a GUID, a second holder of the same one, a NULL
    // and an empty text.
    execIn(pathA, QStringLiteral("INSERT INTO CON_PEOPLE (ID, UNIQUE_GUID, NAME) VALUES (11, '{SAME}', 'One')"));
    execIn(pathA, QStringLiteral("INSERT INTO CON_PEOPLE (ID, UNIQUE_GUID, NAME) VALUES (12, '{SAME}', 'Two')"));
    execIn(pathA, QStringLiteral("INSERT INTO CON_PEOPLE (ID, UNIQUE_GUID, NAME) VALUES (13, NULL, 'Three')"));
    execIn(pathA, QStringLiteral("INSERT INTO CON_PEOPLE (ID, UNIQUE_GUID, NAME) VALUES (14, '', 'Four')"));
    ASSERT_TRUE(dm->SetConnection(pathA));
    TZentaroSynchroRun::RepairUniqueGuids();
    const QRegularExpression braced(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    // Of the two rows with {SAME}, ID 11 keeps it, so references that partners have to that GUID
    // still lead to one row.
    EXPECT_EQ(valueIn(pathA, QStringLiteral("SELECT UNIQUE_GUID FROM CON_PEOPLE WHERE ID = 11")).toString(), QStringLiteral("{SAME}"));
    QSet<QString> guids;
    for (int id : {12, 13, 14}) {
        const QString guid = valueIn(pathA, QStringLiteral("SELECT UNIQUE_GUID FROM CON_PEOPLE WHERE ID = ?"), {id}).toString();
        EXPECT_TRUE(braced.match(guid).hasMatch()) << guid.toStdString();
        guids.insert(guid);
    }
    // The pattern does not match "{SAME}", so row 12 must have a new GUID. Three entries in the
    // set mean that no two of the rows were given the same one.
    EXPECT_EQ(guids.size(), 3);
}

TEST_F(SynchroRunTest, TheWorkFolderAndTheSafeNames)
{
    ASSERT_TRUE(dm->SetConnection(pathA));
    // The folder from the settings wins when it is set; when it is empty, the folder of the
    // connected database is used. Both results end in a slash, so a file name can be added
    // directly.
    Settings->SynchroTempFolder = tempPath(QStringLiteral("temp"));
    EXPECT_EQ(TZentaroSynchroRun::SynchroWorkFolder(), tempPath(QStringLiteral("temp")) + QStringLiteral("/SynchoTemp/"));
    Settings->SynchroTempFolder.clear();
    EXPECT_EQ(TZentaroSynchroRun::SynchroWorkFolder(), QFileInfo(pathA).absolutePath() + QStringLiteral("/SynchoTemp/"));

    // Besides separators and the two dot names, an empty name, a control character (here a tab)
    // and a leading blank are refused. A blank inside a name is allowed, as the first entry shows.
    const std::pair<const char*, bool> names[] = {
        {"20250301100000 Coins.pw_sync_1", true}, {"..", false}, {".", false}, {"", false}, {"a/b", false},
        {"a\\b", false}, {"tab\there", false}, {" lead", false},
    };
    for (const auto& [name, safe] : names)
        EXPECT_EQ(TZentaroSynchroRun::IsSafeCloudFileName(QString::fromLatin1(name)), safe) << name;
    // The characters are harmless, so it is the length of 256 that has to be refused.
    EXPECT_FALSE(TZentaroSynchroRun::IsSafeCloudFileName(QString(256, u'x')));
}
