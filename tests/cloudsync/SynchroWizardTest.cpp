// The synchronisation wizard, "Select Database" and "Manage Cloud Databases" against the fake
// cloud service, on collection files made by the program's own code.

#include "../data/DataModuleZentaroTestSupport.h"
#include "CloudTestSupport.h"

#include "cloudsync/FormZentaroSynchroDataWithCloud.h"
#include "cloudsync/FormZentaroSynchroDataWithCloudDatabase.h"
#include "cloudsync/FormZentaroSynchroDataWithCloudManage.h"
#include "cloudsync/ZentaroSynchroWindows.h"
#include "data/ZentaroSynchroDatabases.h"
#include "fakes/FakeSntpServer.h"
#include "framework/ZentaroOpenUrl.h"
#include "framework/ZentaroWindowOpeners.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QHostAddress>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The digits are year, month, day, hour, minute and second. kNewer, 2 March 2025 at 11:00:00, is a
// day and an hour later than kStamped, and the pairing test expects just that moment in
// LAST_SYNC_EXPORT.
const QString kStamped = QStringLiteral("20250301100000.pw_sync_1");
const QString kNewer = QStringLiteral("20250302110000.pw_sync_0");

// Runs AAct on the next modal dialog as soon as it is shown.
void onNextModal(std::function<void(QDialog*)> AAct)
{
    // The pending timer owns the poll; the poll itself only knows it weakly, so nothing is left
    // behind once the dialog was found.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [AAct, weak = std::weak_ptr<std::function<void()>>(poll)] {
        // A dialog that is active but not yet visible counts as not found, and the poll tries
        // again. The dialog is the context of the 50 ms timer, so the action is dropped if the
        // dialog is destroyed before then.
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()); d && d->isVisible()) {
            // Once its choices are filled (1 ms after showing).
            QTimer::singleShot(50, d, [AAct, d] { AAct(d); });
            // Returning without a new timer ends the polling, and the function is freed with the
            // timer callback that held it.
            return;
        }
        // The strong pointer moves into the next timer's callback and keeps the poll alive for the
        // 10 ms until it runs again.
        if (auto self = weak.lock())
            QTimer::singleShot(10, [self] { (*self)(); });
    };
    // Call this before the line that opens the dialog: that line blocks, and the timer then fires
    // inside the dialog's own event loop. If no dialog appears, the poll goes on every 10 ms while
    // events are processed.
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

// Gives each test a signed-in fake cloud, a fake time server and two collection files, A and B,
// with known GUIDs. Tests change Settings or the files first and create the wizard afterwards,
// because it begins its work when shown.
class SynchroWizardTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, since the lines below write to Settings and use its database
        // helpers.
        DataModuleTest::SetUp();
        cloud = std::make_unique<FakeDropBox>();
        cloud->UseForSettings();
        Settings->HttpTimeout = 5000;
        Settings->SynchroDropBoxToken = cloud->token();
        // With the manual page off, a new wizard goes straight to the listing. The test of the
        // manual page turns it on again.
        Settings->SynchroDontShowManual = true;
        sntp = std::make_unique<FakeSntpServer>();
        // The same date and time of day as the digits in kStamped.
        sntp->setTime(QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC));
        m_savedOpenUrl = OpenUrl;
        // No browser is started: the address is noted in "opened" and true reports success to the
        // caller. The previous function is kept for TearDown.
        OpenUrl = [this](const QUrl& AUrl) {
            opened << AUrl;
            return true;
        };
        pathA = newDatabase(QStringLiteral("a/Coins.fdb"));
        pathB = newDatabase(QStringLiteral("b/Stamps.fdb"));
        // The GUIDs are overwritten before a test opens the files, so that rows, cloud folders and
        // expectations can share the constants GuidA and GuidB.
        execIn(pathA, QStringLiteral("UPDATE COM_DATABASE SET DATABASE_GUID = ?"), {QString::fromLatin1(GuidA)});
        execIn(pathB, QStringLiteral("UPDATE COM_DATABASE SET DATABASE_GUID = ?"), {QString::fromLatin1(GuidB)});
    }
    void TearDown() override
    {
        // The replacement captures this fixture and must not outlive it. The data module is then
        // released while both fake servers still exist, and the base class cleans up last.
        OpenUrl = m_savedOpenUrl;
        dm.reset();
        sntp.reset();
        cloud.reset();
        DataModuleTest::TearDown();
    }

    // A failed ASSERT in a helper leaves just the helper, so the test body would run on after the
    // reported failure.
    void open(const QString& APath) { ASSERT_TRUE(dm->SetConnection(APath)); }

    // The wizard shown and standing on its database page (or wherever the listing leads).
    std::unique_ptr<TfrmZentaroSynchroDataWithCloud> wizard(bool ASettings = false)
    {
        // Mode and callback are set between construction and show(), so the window has both when
        // it starts. It is returned while the listing may still be running, which is why callers
        // wait for onDatabasePage.
        auto w = std::make_unique<TfrmZentaroSynchroDataWithCloud>();
        w->FForceShowSettings = ASettings;
        w->SaveUserSettings = [this] { ++settingsSaved; };
        w->show();
        return w;
    }
    static bool onDatabasePage(const TfrmZentaroSynchroDataWithCloud& w) { return w.pcWizard->currentWidget() == w.tsDatabase; }

    // Cloud databases besides the open one: B with a stamped file and its source, C with only
    // its source file.
    void cloudPartners()
    {
        // B gets two stamps in one folder, so a test can tell whether the newest was taken. The
        // part of the source file's name before ".pw_sync_A", here "PC-B - Linux", is what later
        // stands in SOURCE.
        cloud->putFile(DatabaseFolder(QString::fromLatin1(GuidB), QStringLiteral("Stamps")) + u'/' + kStamped, "x");
        cloud->putFile(DatabaseFolder(QString::fromLatin1(GuidB), QStringLiteral("Stamps")) + u'/' + kNewer, "x");
        cloud->putFile(DatabaseFolder(QString::fromLatin1(GuidB), QStringLiteral("Stamps")) + QStringLiteral("/PC-B - Linux.pw_sync_A"), "");
        cloud->putFile(DatabaseFolder(QString::fromLatin1(GuidC), QStringLiteral("Medals")) + QStringLiteral("/PC-C - Linux.pw_sync_A"), "");
    }
    // Writes the pairing straight into the file, without the dialog. Just GUID and name are given,
    // so the date and the source are left to the wizard. Call it before the wizard is created, or
    // its listing will not include the row.
    void pair(const QString& APath, const char* AGuid, const char* AName)
    {
        execIn(APath, QStringLiteral("INSERT INTO CON_SYNC_DB_CONFIG (DATABASE_UNIQUE_GUID, DATABASE_NAME) VALUES (?, ?)"),
               {QString::fromLatin1(AGuid), QString::fromLatin1(AName)});
    }
    // Returns one text per row for the given field. The column is found by the field name in a
    // header role or by the visible header. If neither matches, the column stays -1 and each row
    // gives an empty text, so the size still equals the row count.
    QStringList cardGuids(GridView* AGrid, const QString& AField)
    {
        QStringList out;
        auto* model = AGrid->model();
        int column = -1;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal, Qt::UserRole + 1).toString() == AField
                || model->headerData(c, Qt::Horizontal).toString() == AField)
                column = c;
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->index(r, column).data(Qt::EditRole).toString();
        return out;
    }
    // Looks into the local directory behind the fake cloud's folder, without subdirectories and in
    // no fixed order. The last section after a slash is the bare file name; a missing folder gives
    // an empty list.
    QStringList cloudFiles(const char* AGuid, const QString& AName)
    {
        QStringList names;
        QDirIterator it(cloud->localPath(DatabaseFolder(QString::fromLatin1(AGuid), AName)), QDir::Files);
        while (it.hasNext())
            names << it.next().section(u'/', -1);
        return names;
    }

    std::unique_ptr<FakeDropBox> cloud;
    std::unique_ptr<FakeSntpServer> sntp;
    QString pathA, pathB;
    // Addresses passed to the replaced OpenUrl, in the order of the calls.
    QList<QUrl> opened;
    // Counts the save callbacks of all wizards a test makes through wizard(), so a second wizard
    // adds to the same number.
    int settingsSaved = 0;

private:
    std::function<bool(const QUrl&)> m_savedOpenUrl;
};

} // namespace

// One coin travels through the cloud: the run on A uploads it, then the run on B, paired with A's
// GUID, inserts it. The block closes the first wizard before the connection moves to B.
TEST_F(SynchroWizardTest, ARunExportsThenThePartnerImportsAndEndsOnTheResultPage)
{
    open(pathA);
    execIn(pathA, QStringLiteral("INSERT INTO CON_COLLECTION (UNIQUE_GUID, NAME, ISSUED_YEAR) VALUES ('{I1}', 'Krone', 1875)"));
    {
        auto w = wizard();
        QTRY_VERIFY_WITH_TIMEOUT(onDatabasePage(*w), 10000);
        EXPECT_TRUE(w->btnSynchronize->isVisible());
        EXPECT_EQ(w->btnSynchronize->text(), QStringLiteral("Synchronize"));
        EXPECT_TRUE(w->btnChangeAccount->isVisible());
        EXPECT_FALSE(w->chkParDontShowManuals2->isVisible()) << "only in settings mode";
        // The click returns when the run is over, so the result page can be checked on the next
        // line without waiting.
        w->btnSynchronize->click();
        EXPECT_EQ(w->pcWizard->currentWidget(), w->tsResult);
        EXPECT_EQ(w->labResult->text(), QStringLiteral("Synchronization successfully finished"));
        EXPECT_EQ(w->btnCancel->text(), QStringLiteral("Close"));
        EXPECT_FALSE(w->btnSynchronize->isVisible());
        // Nothing was imported into A, so its caller has nothing to reload. After B's import below
        // the flag is true.
        EXPECT_FALSE(w->FbRefresh);
    }
    EXPECT_FALSE(cloudFiles(GuidA, QStringLiteral("Coins")).filter(QStringLiteral(".pw_sync_1")).isEmpty());

    // The pairing has to be in the file before B's wizard loads its cards; the grid must then show
    // this one partner.
    pair(pathB, GuidA, "Coins");
    open(pathB);
    auto w = wizard();
    QTRY_VERIFY_WITH_TIMEOUT(onDatabasePage(*w), 10000);
    EXPECT_EQ(cardGuids(w->tvSynchroDatabases, QStringLiteral("DATABASE_UNIQUE_GUID")), QStringList{QString::fromLatin1(GuidA)});
    w->btnSynchronize->click();
    EXPECT_EQ(w->pcWizard->currentWidget(), w->tsResult);
    EXPECT_EQ(w->labResultImportNew->text(), QStringLiteral("1 Records inserted"));
    // Checked by its ending alone, so the test does not depend on how many records a new file
    // exports.
    EXPECT_TRUE(w->labResultExport->text().endsWith(QStringLiteral("Records exported")));
    EXPECT_TRUE(w->FbRefresh);
    EXPECT_EQ(valueIn(pathB, QStringLiteral("SELECT NAME FROM CON_COLLECTION WHERE UNIQUE_GUID = '{I1}'")).toString(),
              QStringLiteral("Krone"));
}

TEST_F(SynchroWizardTest, CancelDuringTheRunEndsWithSynchronizationCancelled)
{
    open(pathA);
    auto w = wizard();
    QTRY_VERIFY_WITH_TIMEOUT(onDatabasePage(*w), 10000);
    // The run blocks the test inside click(), so the cancel has to come from a signal sent during
    // the run. The caption check matters because the same button turns into "Close" afterwards,
    // and a late progress change would otherwise close the window.
    QObject::connect(w->pbExportExporting, &QProgressBar::valueChanged, w.get(), [&w] {
        if (w->btnCancel->text() == QStringLiteral("Cancel"))
            w->btnCancel->click();
    });
    w->btnSynchronize->click();
    EXPECT_EQ(w->pcWizard->currentWidget(), w->tsResult);
    EXPECT_EQ(w->labResult->text(), QStringLiteral("Synchronization cancelled"));
    EXPECT_FALSE(w->FbProgress());
    EXPECT_TRUE(w->isVisible()) << "Cancel during the run only stops it";
    EXPECT_GT(valueIn(pathA, QStringLiteral("SELECT COUNT(*) FROM CON_CONDITIONS WHERE SYNC = 1")).toInt(), 0)
        << "the marks stay";
}

// Covers both ways past a page: the manual page is left with Next and then switched off for good,
// and the database page is skipped by a stored option.
TEST_F(SynchroWizardTest, TheManualPageTheSkipAndTheRunRightAfterTheListing)
{
    open(pathA);
    Settings->SynchroDontShowManual = false;
    {
        auto w = wizard();
        EXPECT_EQ(w->pcWizard->currentWidget(), w->tsManual);
        EXPECT_EQ(w->btnSynchronize->text(), QStringLiteral("Next >"));
        // Events run during these 300 ms, so a listing that started by itself would have time to
        // leave the page.
        QTest::qWait(300);
        EXPECT_EQ(w->pcWizard->currentWidget(), w->tsManual) << "the manual page waits for Next";
        w->chkParDontShowManuals->setChecked(true);
        // The tick is stored by this click, which also calls the save callback once and starts the
        // listing.
        w->btnSynchronize->click();
        EXPECT_TRUE(Settings->SynchroDontShowManual);
        EXPECT_EQ(settingsSaved, 1);
        QTRY_VERIFY_WITH_TIMEOUT(onDatabasePage(*w), 10000);
    }
    // With the settings page switched off, the second wizard goes from the listing to the run and
    // its result without a click. The manual page stays away because the first wizard stored the
    // tick.
    dm->FSynchroParDontShowSettings = true;
    auto w = wizard();
    EXPECT_EQ(w->pcWizard->currentWidget(), w->tsConnecting);
    QTRY_COMPARE_WITH_TIMEOUT(w->pcWizard->currentWidget(), w->tsResult, 10000);
    EXPECT_EQ(w->labResult->text(), QStringLiteral("Synchronization successfully finished"));
}

TEST_F(SynchroWizardTest, SettingsModeStoresTheOptionsAndClosesWithoutARun)
{
    open(pathA);
    auto w = wizard(true);
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" - Settings")));
    QTRY_VERIFY_WITH_TIMEOUT(onDatabasePage(*w), 10000);
    // The doubled ampersand is Qt's way to show one "&" instead of marking a shortcut key.
    EXPECT_EQ(w->btnSynchronize->text(), QStringLiteral("Save && Close"));
    EXPECT_TRUE(w->chkParDontShowManuals2->isVisible());
    w->chkParDontImport->setChecked(true);
    w->chkParDontShowSettings->setChecked(true);
    // SetUp has set the option to true, so unticking proves that this box writes the value back
    // too.
    w->chkParDontShowManuals2->setChecked(false);
    w->btnSynchronize->click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(Settings->SynchroDontShowManual);
    EXPECT_EQ(settingsSaved, 1);
    EXPECT_TRUE(dm->FSynchroParDontImport);
    EXPECT_EQ(cloud->server().requestCount(QStringLiteral("/2/files/upload")), 0) << "no run";
    // The member is cleared and read again from the database, so the true that follows cannot be a
    // leftover in memory.
    dm->FSynchroParDontImport = false;
    dm->SetSynchroParameters();
    EXPECT_TRUE(dm->FSynchroParDontImport) << "stored in the database";
    EXPECT_TRUE(dm->FSynchroParDontShowSettings);
}

TEST_F(SynchroWizardTest, SettingsModeWithoutATokenFirstAuthorises)
{
    open(pathA);
    Settings->SynchroDropBoxToken.clear();
    {
        // Port 0 lets the system pick a free port. The probe closes at the end of the block, so
        // the number is free again when the wizard starts.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        Settings->DropBoxSynchroRedirectPort = probe.serverPort();
    }
    // The redirect address has to name the same port as the setting.
    Settings->DropBoxSynchroRedirect =
        QStringLiteral("http://127.0.0.1:%1/").arg(Settings->DropBoxSynchroRedirectPort);
    auto w = wizard(true);
    // The authorisation page lands in "opened" and nobody answers it, so the wizard has to stay on
    // the connecting page.
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 10000);
    EXPECT_EQ(opened[0].path(), QStringLiteral("/oauth2/authorize"));
    EXPECT_EQ(w->pcWizard->currentWidget(), w->tsConnecting) << "the options appear only after the listing";
    EXPECT_FALSE(w->btnSynchronize->isVisible());
}

TEST_F(SynchroWizardTest, TheOptionRules)
{
    open(pathA);
    // The window is never shown: the rules act on the check boxes' own signals, and checked and
    // enabled states can be read without showing it.
    TfrmZentaroSynchroDataWithCloud w;
    // Both are ticked first, so that the clearing by "don't export" can be seen.
    w.chkParExportMainImages->setChecked(true);
    w.chkParExportAddImages->setChecked(true);
    EXPECT_TRUE(w.labParExportMainImages->isEnabled());
    w.chkParDontExport->setChecked(true);
    for (QCheckBox* c : {w.chkParExportMainImages, w.chkParExportAddImages}) {
        EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    }
    EXPECT_FALSE(w.labParExportAddImages->isEnabled());
    w.chkParDontExport->setChecked(false);
    // Allowing the export again enables the boxes but does not bring the old ticks back.
    for (QCheckBox* c : {w.chkParExportMainImages, w.chkParExportAddImages}) {
        EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    }
    w.chkParDontImport->setChecked(true);
    EXPECT_FALSE(w.grpDatabases->isEnabled());
    EXPECT_FALSE(w.tvSynchroDatabases->isEnabled());
    w.chkParDontImport->setChecked(false);
    EXPECT_TRUE(w.tvSynchroDatabases->isEnabled());
}

TEST_F(SynchroWizardTest, SelectDatabaseOffersOnlyUnpairedCloudDatabasesAndAddingStoresTheNewestStamp)
{
    cloudPartners();
    // The open database is in the cloud as well, so its absence from the offer comes from
    // filtering and not from a missing folder.
    cloud->putFile(DatabaseFolder(QString::fromLatin1(GuidA), QStringLiteral("Coins")) + u'/' + kStamped, "x");
    open(pathA);
    auto w = wizard();
    QTRY_VERIFY_WITH_TIMEOUT(onDatabasePage(*w), 10000);

    // Add: B and C offered, the open database not; B chosen.
    QStringList offered;
    // Registered before the trigger, which returns when the dialog has closed. Capturing by
    // reference is therefore fine, and "offered" is filled when it is checked.
    onNextModal([&](QDialog* d) {
        auto* select = qobject_cast<TfrmZentaroSynchroDataWithCloudDatabase*>(d);
        ASSERT_NE(select, nullptr);
        offered = cardGuids(select->tvSynchroDatabases, QStringLiteral("DatabaseGUID"));
        EXPECT_TRUE(select->btnSaveExit->isVisible());
        // No card is chosen here, so Save takes the current one, which is B as the first in the
        // list.
        select->btnSaveExit->click();
    });
    w->acnDatabaseAdd->trigger();
    EXPECT_EQ(offered, (QStringList{QString::fromLatin1(GuidB), QString::fromLatin1(GuidC)}));
    // B's folder holds the stamps of 1 March 10:00 and 2 March 11:00; the later one must be
    // stored.
    EXPECT_EQ(valueIn(pathA, QStringLiteral("SELECT LAST_SYNC_EXPORT FROM CON_SYNC_DB_CONFIG WHERE DATABASE_UNIQUE_GUID = ?"),
                      {QString::fromLatin1(GuidB)}).toDateTime(),
              QDateTime(QDate(2025, 3, 2), QTime(11, 0)));
    EXPECT_EQ(valueIn(pathA, QStringLiteral("SELECT SOURCE FROM CON_SYNC_DB_CONFIG")).toString(), QStringLiteral("PC-B - Linux"));

    // Add again: only C; a double click takes it.
    onNextModal([&](QDialog* d) {
        auto* select = qobject_cast<TfrmZentaroSynchroDataWithCloudDatabase*>(d);
        offered = cardGuids(select->tvSynchroDatabases, QStringLiteral("DatabaseGUID"));
        // Sends the grid's own signal in place of a real double click. Row 0 is C, the one card
        // left.
        emit select->tvSynchroDatabases->rowActivated(0);
    });
    w->acnDatabaseAdd->trigger();
    EXPECT_EQ(offered, QStringList{QString::fromLatin1(GuidC)});

    // Edit the current pairing (B): B itself is offered again, C (paired) is not.
    w->tvSynchroDatabases->setCurrentRow(0);
    onNextModal([&](QDialog* d) {
        auto* select = qobject_cast<TfrmZentaroSynchroDataWithCloudDatabase*>(d);
        offered = cardGuids(select->tvSynchroDatabases, QStringLiteral("DatabaseGUID"));
        select->btnCancel->click();
    });
    w->acnDatabaseEdit->trigger();
    EXPECT_EQ(offered, QStringList{QString::fromLatin1(GuidB)});

    // Nothing left to add: no Save button, and a double click does nothing.
    bool saveVisible = true;
    // -1 means the dialog action never ran, 0 that the dialog stayed open after the double click,
    // 1 that it closed.
    int result = -1;
    onNextModal([&](QDialog* d) {
        auto* select = qobject_cast<TfrmZentaroSynchroDataWithCloudDatabase*>(d);
        saveVisible = select->btnSaveExit->isVisible();
        offered = cardGuids(select->tvSynchroDatabases, QStringLiteral("DatabaseGUID"));
        select->tvSynchroDatabasesDblClick();
        result = select->isVisible() ? 0 : 1;
        select->btnCancel->click();
    });
    w->acnDatabaseAdd->trigger();
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_FALSE(saveVisible);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(valueIn(pathA, QStringLiteral("SELECT COUNT(*) FROM CON_SYNC_DB_CONFIG")).toInt(), 2);

    // The next load: C, which has only its source file, shows the zero date.
    w.reset();
    w = wizard();
    QTRY_VERIFY_WITH_TIMEOUT(onDatabasePage(*w), 10000);
    // 30 December 1899 at midnight is day zero of the date type used here, and stands for a
    // partner without a stamped file.
    EXPECT_EQ(valueIn(pathA, QStringLiteral("SELECT LAST_SYNC_EXPORT FROM CON_SYNC_DB_CONFIG WHERE DATABASE_UNIQUE_GUID = ?"),
                      {QString::fromLatin1(GuidC)}).toDateTime(),
              QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

TEST_F(SynchroWizardTest, DeletingAPairingRemovesItsImportLog)
{
    cloudPartners();
    pair(pathA, GuidB, "Stamps");
    pair(pathA, "0F6C3A52-0000-0000-0000-000000000000", "Gone");
    // Three log rows: two for paired databases and one for C, which has no pairing. Deleting B's
    // pairing must take its row alone, leaving 3 - 1 = 2.
    for (const char* guid : {GuidB, "0F6C3A52-0000-0000-0000-000000000000", GuidC})
        execIn(pathA, QStringLiteral("INSERT INTO CON_SYNC_DB_LOG (DATABASE_UNIQUE_GUID, FILE_NAME) VALUES (?, ?)"),
               {QString::fromLatin1(guid), kStamped});
    open(pathA);
    auto w = wizard();
    QTRY_VERIFY_WITH_TIMEOUT(onDatabasePage(*w), 10000);
    EXPECT_EQ(w->tabSyncDatabase->recordCount(), 2);
    // Row 1 is the partner whose GUID has no folder in the cloud, hence the status text and the
    // shorter question.
    w->tvSynchroDatabases->setCurrentRow(1);
    EXPECT_EQ(w->tabSyncDatabase->fieldByName(QStringLiteral("STATUS_INFO")).asString(), QStringLiteral("Database Not Found"));

    // The partner not in the cloud: the shorter question; No keeps everything.
    messages.queueAnswer(TMsgDlgBtn::mbNo);
    w->acnDatabaseDelete->trigger();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Are you sure that you want to remove the selected database?"));
    EXPECT_EQ(valueIn(pathA, QStringLiteral("SELECT COUNT(*) FROM CON_SYNC_DB_CONFIG")).toInt(), 2);

    // B: the longer question; Yes removes the pairing and its log rows only.
    w->tvSynchroDatabases->setCurrentRow(0);
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    w->acnDatabaseDelete->trigger();
    EXPECT_TRUE(messages.shown().last().text.startsWith(QStringLiteral("By removing the selected database")));
    EXPECT_EQ(valueIn(pathA, QStringLiteral("SELECT COUNT(*) FROM CON_SYNC_DB_CONFIG WHERE DATABASE_UNIQUE_GUID = ?"),
                      {QString::fromLatin1(GuidB)}).toInt(), 0);
    EXPECT_EQ(valueIn(pathA, QStringLiteral("SELECT COUNT(*) FROM CON_SYNC_DB_LOG WHERE DATABASE_UNIQUE_GUID = ?"),
                      {QString::fromLatin1(GuidB)}).toInt(), 0);
    EXPECT_EQ(valueIn(pathA, QStringLiteral("SELECT COUNT(*) FROM CON_SYNC_DB_LOG")).toInt(), 2);
}

TEST_F(SynchroWizardTest, TheManagerListsEveryDatabaseAndDeletesAFolder)
{
    cloudPartners();
    cloud->putFile(DatabaseFolder(QString::fromLatin1(GuidA), QStringLiteral("Coins")) + u'/' + kStamped, "x");
    open(pathA);
    TfrmZentaroSynchroDataWithCloudManage m;
    m.show();
    QTRY_COMPARE_WITH_TIMEOUT(m.pcManage->currentWidget(), m.tsDatabase, 10000);
    EXPECT_TRUE(m.btnChangeAccount->isVisible());
    EXPECT_EQ(cardGuids(m.tvSynchroDatabases, QStringLiteral("DatabaseGUID")).size(), 3) << "the open database too";

    const QString folderC = DatabaseFolder(QString::fromLatin1(GuidC), QStringLiteral("Medals"));
    // Looks the row up by GUID each time, since row numbers shift once a card has been deleted.
    const auto select = [&](const char* AGuid) {
        m.tvSynchroDatabases->setCurrentRow(int(cardGuids(m.tvSynchroDatabases, QStringLiteral("DatabaseGUID"))
                                                    .indexOf(QString::fromLatin1(AGuid))));
    };

    // The service answers "error": the card stays, the user is told.
    select(GuidC);
    // The failure is used up by the next delete call: the second attempt below succeeds without
    // resetting anything.
    cloud->failCalls(QStringLiteral("/2/files/delete_v2"), 409);
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    m.acnDatabaseDelete->trigger();
    EXPECT_EQ(messages.shown().last().text, TfrmZentaroSynchroDataWithCloudManage::TextDeleteFailed());
    EXPECT_TRUE(cloud->exists(folderC));
    EXPECT_EQ(cardGuids(m.tvSynchroDatabases, QStringLiteral("DatabaseGUID")).size(), 3);

    // "ok": the folder and the card go.
    select(GuidC);
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    m.acnDatabaseDelete->trigger();
    EXPECT_FALSE(cloud->exists(folderC));
    EXPECT_FALSE(cardGuids(m.tvSynchroDatabases, QStringLiteral("DatabaseGUID")).contains(QString::fromLatin1(GuidC)));

    // A refused token: the connecting page with "No DropBox connection.".
    select(GuidB);
    // Unlike the 409 above, which leaves the list as it is, a 401 takes the window back to the
    // connecting page, where the user can sign in again.
    cloud->failCalls(QStringLiteral("/2/files/delete_v2"), 401);
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    m.acnDatabaseDelete->trigger();
    EXPECT_EQ(m.pcManage->currentWidget(), m.tsConnecting);
    EXPECT_EQ(m.labPage11->text(), QStringLiteral("No DropBox connection."));
    EXPECT_TRUE(m.btnConnectToDropBox->isVisible());
    EXPECT_TRUE(cloud->exists(DatabaseFolder(QString::fromLatin1(GuidB), QStringLiteral("Stamps"))));
}

TEST_F(SynchroWizardTest, TheManualButtonOpensTheShippedManual)
{
    open(pathA);
    const QString manual = TfrmZentaroSynchroDataWithCloud::SynchroManualPath();
    // The name follows the running program: a test program called test_cloudsync looks for
    // test_cloudsyncSynchroManual.pdf.
    EXPECT_TRUE(manual.endsWith(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                                + QStringLiteral("SynchroManual.pdf")));
    TfrmZentaroSynchroDataWithCloud w;
    const bool made = !QFileInfo::exists(manual);
    if (made) {
        QFile f(manual);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    w.btnHelp->click();
    if (made)
        QFile::remove(manual);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), manual);
#ifdef ZENTARO_BUILD_DIR
    // Checked when the build directory is known: the manual must lie there under the name the
    // zentaro program asks for.
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(ZENTARO_BUILD_DIR "/zentaroSynchroManual.pdf")));
#endif
}

TEST_F(SynchroWizardTest, TheCollectionPageCommandsOpenTheWindows)
{
    open(pathA);
    // Enters the openers in a table shared by the whole program, which is why the loop at the end
    // clears them again.
    installSynchroWindows();
    for (TZentaroWindow window : {TZentaroWindow::SynchroDataWithCloud, TZentaroWindow::SynchroSettings,
                                  TZentaroWindow::SynchroManage})
        EXPECT_TRUE(ZentaroWindowInstalled(window));
    QString title;
    // OpenZentaroWindow blocks until its dialog closes, so each action must end with closing it.
    // Here the whole run is made first, and btnCancel has by then become "Close".
    onNextModal([&](QDialog* d) {
        title = d->windowTitle();
        auto* w = qobject_cast<TfrmZentaroSynchroDataWithCloud*>(d);
        ASSERT_NE(w, nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(onDatabasePage(*w), 10000);
        w->btnSynchronize->click();
        EXPECT_EQ(w->pcWizard->currentWidget(), w->tsResult);
        w->btnCancel->click();
    });
    OpenZentaroWindow(TZentaroWindow::SynchroDataWithCloud, nullptr);
    EXPECT_EQ(title, QStringLiteral("Synchronize Data with Cloud"));

    onNextModal([&](QDialog* d) {
        title = d->windowTitle();
        d->reject();
    });
    OpenZentaroWindow(TZentaroWindow::SynchroSettings, nullptr);
    EXPECT_EQ(title, QStringLiteral("Synchronize Data with Cloud - Settings"));

    onNextModal([&](QDialog* d) {
        title = d->windowTitle();
        d->reject();
    });
    OpenZentaroWindow(TZentaroWindow::SynchroManage, nullptr);
    EXPECT_EQ(title, QStringLiteral("Manage Cloud Databases"));
    // Empty openers take the windows out again, so later tests do not find them installed.
    for (TZentaroWindow window : {TZentaroWindow::SynchroDataWithCloud, TZentaroWindow::SynchroSettings,
                                  TZentaroWindow::SynchroManage})
        SetZentaroWindowOpener(window, {});
}

// Not a check: shows one scene of the cloud windows against the fake cloud service, held for a
// while, for a look under a real display. ZENTARO_SCENE: manual, notconnected, database, run,
// result, select, manage. ZENTARO_LANGUAGE=10 shows the German texts.
//
//   screenshot out.png 6 -- env QT_QPA_PLATFORM=xcb ZENTARO_SCENE=database build/tests/test_cloudsync --gtest_also_run_disabled_tests --gtest_filter='SynchroWizardShowcase.*'

#include "framework/DataModuleHalvard.h"
#include "platform/text/Translation.h"
#include "support/LanguageTextsRecorder.h"

#include <QEventLoop>

namespace {

class SynchroWizardShowcase : public SynchroWizardTest
{
protected:
    // Runs a nested event loop, by default for 20 seconds, so windows keep painting and a listing
    // can go on, which a plain sleep would prevent.
    static void hold(int AMilliseconds = 20000)
    {
        QEventLoop loop;
        QTimer::singleShot(AMilliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

} // namespace

// GoogleTest skips names that begin with DISABLED_ unless disabled tests are asked for, so a
// normal run never waits here.
TEST_F(SynchroWizardShowcase, DISABLED_ShowsAScene)
{
    std::unique_ptr<TDMHalvard> halvard;
    // Made only if there is none yet, and kept until the scene ends.
    if (!DMHalvard)
        halvard = std::make_unique<TDMHalvard>();
    const QString scene = qEnvironmentVariable("ZENTARO_SCENE", QStringLiteral("database"));
    text::LanguageDispatcher dispatcher;
    if (qEnvironmentVariableIsSet("ZENTARO_LANGUAGE")) {
        dispatcher.loadAllFromFile(ShippedLanguageFile());
        dispatcher.setActiveLanguage(qEnvironmentVariableIntValue("ZENTARO_LANGUAGE"));
    }
    cloudPartners();
    open(pathA);
    execIn(pathA, QStringLiteral("INSERT INTO CON_COLLECTION (UNIQUE_GUID, NAME, ISSUED_YEAR) VALUES ('{I1}', 'Krone', 1875)"));
    if (scene == QLatin1String("manage")) {
        // Adds the open database to the two partners, so the manager shows three cards.
        cloud->putFile(DatabaseFolder(QString::fromLatin1(GuidA), QStringLiteral("Coins")) + u'/' + kStamped, "x");
        TfrmZentaroSynchroDataWithCloudManage m;
        m.move(60, 40);
        m.show();
        hold();
        return;
    }
    if (scene == QLatin1String("manual"))
        Settings->SynchroDontShowManual = false;
    // Set before the wizard is created, so that its first call to the service already fails.
    if (scene == QLatin1String("notconnected"))
        cloud->setFault(FakeDropBox::Fault::TokenMalformed);
    if (scene == QLatin1String("database") || scene == QLatin1String("select")) {
        // One partner is in the cloud and the other is not, so the cards show both states.
        pair(pathA, GuidB, "Stamps");
        pair(pathA, "0F6C3A52-0000-0000-0000-000000000000", "Old laptop");
    }
    // A first run exports from A, then B is opened with A as its partner. The run shown afterwards
    // thus has something to import.
    if (scene == QLatin1String("result")) {
        auto first = wizard();
        QTRY_VERIFY_WITH_TIMEOUT(onDatabasePage(*first), 10000);
        first->btnSynchronize->click();
        first.reset();
        pair(pathB, GuidA, "Coins");
        open(pathB);
    }
    auto w = wizard();
    w->move(60, 40);
    // Neither scene reaches the database page, so they must leave before the wait below, which
    // would time out.
    if (scene == QLatin1String("manual") || scene == QLatin1String("notconnected")) {
        hold();
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(onDatabasePage(*w), 10000);
    if (scene == QLatin1String("database")) {
        w->tvSynchroDatabases->setCurrentRow(0);
        hold();
    } else if (scene == QLatin1String("select")) {
        // The dialog is held open inside its own action and then rejected, so the trigger below
        // returns and nothing is stored.
        onNextModal([](QDialog* d) {
            d->move(160, 120);
            hold();
            d->reject();
        });
        w->acnDatabaseAdd->trigger();
    } else if (scene == QLatin1String("run")) {
        bool held = false;
        QObject::connect(w->pbExportExporting, &QProgressBar::valueChanged, w.get(), [&](int AValue) {
            // Holds at the first value of 300 or more: with 150, 299, 310, 400 that is 310. The
            // flag is set before holding, so later values pass straight through.
            if (!held && AValue >= 300) {
                held = true;
                hold();
            }
        });
        w->btnSynchronize->click();
    } else {
        // Taken by "result" and by a scene name that matches none of the others.
        w->btnSynchronize->click();
        hold();
    }
}
