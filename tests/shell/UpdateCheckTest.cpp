// The update check: its rules, the periodic check of the start, the dialog "Check for Upgrade"
// and the download window, against the fake catalog server.

#include "MainWindowTestPages.h"

#include "fakes/FakeCatalogServer.h"
#include "framework/HvxCatalogServer.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroOpenUrl.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Translation.h"
#include "shell/FormZentaroMain.h"
#include "shell/FormZentaroUpdateCheck.h"
#include "shell/FormZentaroUpdateCheckUpdate.h"
#include "shell/ZentaroUpdateCheck.h"
#include "support/ScriptedMessageService.h"
#include "support/TempDirTest.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// Generous bounds for waits on the loopback server; a test never relies on them being short.
constexpr int kWait = 20000;

// Polls the condition while the event loop runs, so replies and timers are handled in between. It
// gives false once kWait has passed, which is why callers assert the result.
bool waitFor(const std::function<bool()>& done)
{
    return QTest::qWaitFor(done, kWait);
}

// Points the global hooks of the update check at recorders: modal dialogs go to shown, opened
// addresses to opened, messages to the scripted service. Each test starts with build 7020 of group
// 2023, a fresh fake server and its own user folder.
class UpdateCheckTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        *Settings = TSettings();
        Settings->AppVersion = "7020";
        Settings->AppGroup = "2023";
        Settings->AppVersionShow = "2023 ver. 7.2";
        // Above the 10000 used for delayed replies and below kWait, so a delayed request does not
        // time out early and a hanging one still ends within a wait.
        Settings->HttpTimeout = 15000;
        // Interval 1 with no stored date makes the periodic check due, so tests that do not set
        // their own interval can call it directly.
        Settings->CheckUpdate = 1;
        Settings->UserStuffPath = tempPath("user") + "/";
        Settings->IniGeneralUserSettings = Settings->UserStuffPath + "General.ini";
        // QFile does not create missing folders, and a test writes General.ini here itself.
        ASSERT_TRUE(QDir().mkpath(Settings->UserStuffPath));
        server = std::make_unique<FakeCatalogServer>();
        // A real exec() would block the test. The class name is recorded first, then onModal may
        // inspect the dialog and choose the result; without it the answer is Rejected.
        TfrmZentaroMain::ExecModal = [this](QDialog& d) {
            shown << QString::fromLatin1(d.metaObject()->className());
            return onModal ? onModal(d) : int(QDialog::Rejected);
        };
        OpenUrl = [this](const QUrl& u) {
            opened << u;
            return true;
        };
    }
    void TearDown() override
    {
        server.reset();
        // The hooks of SetUp capture this fixture, so they must be replaced before it is
        // destroyed; otherwise a later test would call into a dead object.
        TfrmZentaroMain::ExecModal = [](QDialog& d) { return d.exec(); };
        OpenUrl = [](const QUrl&) { return false; };
        *Settings = TSettings();
    }

    // Reads the file afresh on each call, so it shows what was really written and not what
    // Settings holds. Empty means that no date was stored.
    QString storedLastCheck() const
    {
        IniFile ini(Settings->IniGeneralUserSettings);
        return ini.readString("Main", "CHECK_UPDATE_LAST");
    }
    QString downloadFolder() const { return Settings->UserStuffPath + "Updates/"; }
    // Hidden and system files are listed too, so a partial download under a hidden name would be
    // noticed. A missing folder gives an empty list.
    QStringList downloadedFiles() const
    {
        return QDir(downloadFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    ScriptedMessageService messages;
    std::unique_ptr<FakeCatalogServer> server;
    QStringList shown;
    QList<QUrl> opened;
    std::function<int(QDialog&)> onModal;
};

} // namespace

// ---- Rules ------------------------------------------------------------------------------

TEST(UpdateCheckRules, VersionTextOfBuildNumbers)
{
    // The number splits into thousands and the rest divided by ten: 7125 gives 7 and 125 / 10 =
    // 12, so "7.12", and 7001 gives "7.0". The last digit is therefore never shown. A leading zero
    // is dropped, and texts with fewer than four or more than five digits, or with other
    // characters, give an empty text.
    const struct
    {
        const char* build;
        const char* text;
    } rows[] = {
        {"7020", "7.2"},   {"7125", "7.12"}, {"7130", "7.13"}, {"7001", "7.0"},  {"10305", "10.30"},
        {"07020", "7.2"},  {"12345", "12.34"}, {"702", ""},    {"702000", ""},   {"", ""},
        {"70a0", ""},      {"-702", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(VersionText(row.build), QString::fromLatin1(row.text)) << row.build;
    // The group is trimmed before it is joined with the version text.
    EXPECT_EQ(VersionLabel(" 2023 ", "7130"), "2023 ver. 7.13");
}

TEST(UpdateCheckRules, CheckIsDueByIntervalAndLastDate)
{
    // The function takes the current day as an argument, so a fixed one keeps the table
    // independent of the clock.
    const QDate today(2026, 12, 17);
    const auto daysAgo = [&](int n) { return DateToTextISO(today.addDays(-n)); };
    // A missing date is due at the intervals listed with one, even 4. Otherwise 1 is due on any
    // day but the stored one, even if that lies in the future, 2 after more than 7 days and 3
    // after more than 30. With a stored date, 4 and 0 are not due even after 400 days.
    const struct
    {
        int interval;
        QString last;
        bool due;
    } rows[] = {
        {1, "", true},           {4, "", true},            {4, "   ", true},         {1, daysAgo(0), false},
        {1, daysAgo(1), true},   {1, DateToTextISO(today.addDays(1)), true},
        {2, daysAgo(7), false},  {2, daysAgo(8), true},    {3, daysAgo(30), false},  {3, daysAgo(31), true},
        {4, daysAgo(400), false}, {0, daysAgo(400), false}, {1, "not a date", true},  {2, " " + daysAgo(3) + " ", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsUpdateCheckDue(row.interval, row.last, today), row.due)
            << row.interval << " '" << row.last.toStdString() << "'";
}

TEST(UpdateCheckRules, RepliesOfTheServerAndTheirComparison)
{
    // The reply is trimmed and must be a number; an error page counts as no version.
    EXPECT_EQ(LatestVersionFromReply(" 7021\r\n"), "7021");
    EXPECT_EQ(LatestVersionFromReply("<html>Error</html>"), "");
    EXPECT_TRUE(IsGreaterBuild("7021", "7020"));
    EXPECT_FALSE(IsGreaterBuild("7020", "7020"));
    EXPECT_FALSE(IsGreaterBuild("99999999999999999999999", "7020"));  // too long to be a number

    // An error text is taken as a valid first entry that is not newer, so the dialog can still
    // name the running version as the latest.
    TUpdateOffer o = ParseCheckUpdateReply("Error: unknown product", "7020", "2023");
    EXPECT_TRUE(o.FirstValid);
    EXPECT_FALSE(o.FirstNewer || o.SecondNewer);

    o = ParseCheckUpdateReply("Zentaro|7130|2023|Setup 7130.exe;Zentaro|8010|2024|setup8010.exe", "7020", "2023");
    EXPECT_TRUE(o.FirstNewer);
    EXPECT_TRUE(o.SecondNewer);
    EXPECT_EQ(o.First.FileName, "Setup 7130.exe");  // blanks do not split
    EXPECT_EQ(o.Second.Group, "2024");

    // The second entry is compared with the first one's build, or with the running build when
    // the first entry is missing or invalid.
    o = ParseCheckUpdateReply("Zentaro|7130|2023|a.exe;Zentaro|7100|2024|b.exe", "7020", "2023");
    // 7130 is above the running 7020, but 7100 is not above 7130, so the second entry is no offer
    // although it beats the running build.
    EXPECT_TRUE(o.FirstNewer);
    EXPECT_FALSE(o.SecondNewer);
    o = ParseCheckUpdateReply("Zentaro|7130|2023;Zentaro|7100|2024|b.exe", "7020", "2023");
    EXPECT_FALSE(o.FirstValid);  // three fields: ignored
    // The broken first entry drops out, and 7100 is now measured against 7020.
    EXPECT_TRUE(o.SecondNewer);
    o = ParseCheckUpdateReply("Zentaro|713|2023|a.exe", "7020", "2023");
    EXPECT_FALSE(o.FirstValid || o.FirstNewer);  // fewer than four digits
    o = ParseCheckUpdateReply("Zentaro|7130| |a.exe", "7020", "2023");
    EXPECT_FALSE(o.FirstNewer);  // no group
}

TEST(UpdateCheckRules, InstallerNameIsReducedToItsBareFileName)
{
    // Both kinds of slash and the drive colon separate, on every platform, since the name comes
    // from the server and not from the local file system. A name that ends in a separator, or in a
    // part of dots only, leaves nothing.
    const struct
    {
        const char* given;
        const char* bare;
    } rows[] = {
        {"ZentaroSetup.exe", "ZentaroSetup.exe"},
        {"C:\\Program Files\\Zentaro\\ZentaroSetup.exe", "ZentaroSetup.exe"},
        {"../../General.ini", "General.ini"},
        {"..\\Database.ini", "Database.ini"},
        {"/etc/passwd", "passwd"},
        {"C:setup.exe", "setup.exe"},
        {"folder/", ""},
        {"..", ""},
        {"a/b/.", ""},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(InstallerBaseName(row.given), QString::fromLatin1(row.bare)) << row.given;
}

// ---- The periodic check ------------------------------------------------------------------

TEST_F(UpdateCheckTest, GetLatestVersionGivesTheBuildNumberOrNothing)
{
    server->setLatestVersion(" 7021\r\n");
    EXPECT_EQ(GetLatestVersion(), "7021");
    // p2 carries the running build, taken from Settings->AppVersion.
    EXPECT_EQ(server->requests().last().query, "p1=2&p2=7020");
    server->setLatestVersion("<b>maintenance</b>");
    EXPECT_EQ(GetLatestVersion(), "");
    server->setFault(FakeHttpServer::Fault::Refuse);
    // An unreachable server throws, while an unusable reply gives an empty text, so callers can
    // tell the two apart.
    EXPECT_THROW(GetLatestVersion(), EHttpError);
}

TEST_F(UpdateCheckTest, PeriodicCheckOffersOnlyANewerBuildAndStoresTheDate)
{
    // 7020, the running build (also shown as 7.2), makes no offer; 7021 does.
    const struct
    {
        const char* latest;
        bool offered;
    } rows[] = {{"7020", false}, {"7021", true}, {"no version", false}, {"6999", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.latest);
        messages.clear();
        // Without this the date stored by the previous round would satisfy the check below.
        QFile::remove(Settings->IniGeneralUserSettings);
        server->setLatestVersion(row.latest);
        server->clearRequests();
        messages.queueAnswer(TMsgDlgBtn::mbNo);
        CheckIfUpdateAvailable(nullptr);
        ASSERT_TRUE(waitFor([] { return !IsUpdateCheckRunning(); }));
        // Handles what is still queued after the check has ended, so a late message would be
        // counted as well.
        QCoreApplication::processEvents();
        EXPECT_EQ(server->requestCount("/Common/CheckUpdate_GetLatestVersion.php"), 1);
        EXPECT_EQ(server->requests().last().query, "p1=2&p2=7020");
        EXPECT_EQ(storedLastCheck(), DateToTextISO(QDate::currentDate()));
        // Being empty, it also keeps the check due in the next round of this loop.
        EXPECT_EQ(Settings->LastCheckUpdate, "");  // the next start reads the new date
        ASSERT_EQ(messages.shown().size(), row.offered ? 1 : 0);
        if (row.offered) {
            EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtInformation);
            EXPECT_EQ(messages.shown()[0].text,
                      "A newer version of Zentaro is available, would you like more information?");
        }
        EXPECT_TRUE(shown.isEmpty());  // No: no dialog
    }
}

TEST_F(UpdateCheckTest, PeriodicCheckYesOpensTheDialog)
{
    server->setLatestVersion("7021");
    server->setCheckUpdate("Zentaro|7021|2023|setup.exe");
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    // The check ends with its owner, so the widget has to live until the dialog has been recorded.
    QWidget owner;
    CheckIfUpdateAvailable(&owner);
    ASSERT_TRUE(waitFor([this] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, QStringList{"TfrmZentaroUpdateCheck"});
}

TEST_F(UpdateCheckTest, PeriodicCheckAsksNothingWhenNotDueOrUnreachable)
{
    // Not due: no request at all.
    Settings->CheckUpdate = 2;
    // Seven days is the last day on which interval 2 is not yet due; the eight days used below are
    // the first on which it is.
    Settings->LastCheckUpdate = DateToTextISO(QDate::currentDate().addDays(-7));
    CheckIfUpdateAvailable(nullptr);
    EXPECT_FALSE(IsUpdateCheckRunning());
    // Gives a request sent by mistake time to reach the server before its list is checked.
    QTest::qWait(50);
    EXPECT_TRUE(server->requests().isEmpty());

    // Due but the server does not answer: nothing stored, nothing shown.
    Settings->LastCheckUpdate = DateToTextISO(QDate::currentDate().addDays(-8));
    server->setFault(FakeHttpServer::Fault::Refuse);
    CheckIfUpdateAvailable(nullptr);
    ASSERT_TRUE(waitFor([] { return !IsUpdateCheckRunning(); }));
    // With no date stored, the check remains due and is tried again at the next start.
    EXPECT_EQ(storedLastCheck(), "");
    EXPECT_TRUE(messages.shown().isEmpty());

    // "Never" still checks once while no date is stored.
    server->setFault(FakeHttpServer::Fault::None);
    server->setLatestVersion("7020");
    Settings->CheckUpdate = 4;
    Settings->LastCheckUpdate = "";
    CheckIfUpdateAvailable(nullptr);
    ASSERT_TRUE(waitFor([] { return !IsUpdateCheckRunning(); }));
    EXPECT_EQ(storedLastCheck(), DateToTextISO(QDate::currentDate()));
}

TEST_F(UpdateCheckTest, APeriodicRequestThatFailsAfterTheServerAnsweredIsReported)
{
    Settings->HttpTimeout = 300;
    // Only the version request hangs. The connection request before it is answered, and that makes
    // the difference between a reported error and the silence of an unreachable server. The short
    // timeout above ends the hanging request.
    server->setFault(FakeHttpServer::Fault::Stall, "/Common/CheckUpdate_GetLatestVersion.php");
    CheckIfUpdateAvailable(nullptr);
    ASSERT_TRUE(waitFor([] { return !IsUpdateCheckRunning(); }));
    // The date is stored although no version arrived: it depends on the server having answered,
    // not on the result.
    EXPECT_EQ(storedLastCheck(), DateToTextISO(QDate::currentDate()));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtError);
}

TEST_F(UpdateCheckTest, ASlowServerDoesNotHoldTheCaller)
{
    // The server answers only after 10 s. The check returns at once; the caller's event loop
    // runs on (a timer fires) while the request is still waiting at the server.
    server->setLatestVersion("7021");
    server->delayUpdateReplies(10000);
    auto owner = std::make_unique<QWidget>();
    CheckIfUpdateAvailable(owner.get());
    EXPECT_TRUE(IsUpdateCheckRunning());
    EXPECT_EQ(server->requestCount("/Common/IsInternetConnection.php"), 0);  // not even sent yet

    bool timerFired = false;
    QTimer::singleShot(0, [&] { timerFired = true; });
    // Both conditions are needed: the timer shows that the loop is free, the count shows that the
    // request has really reached the server and is waiting there.
    ASSERT_TRUE(waitFor([&] { return timerFired && server->requestCount("/Common/IsInternetConnection.php") == 1; }));
    EXPECT_TRUE(IsUpdateCheckRunning());
    EXPECT_TRUE(messages.shown().isEmpty());

    // The check belongs to its window and ends with it.
    owner.reset();
    // No event loop runs at this point to carry out deferred deletions, so they are delivered by
    // hand before the state is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(IsUpdateCheckRunning());
    // The check was cut off before any answer, so it must not count as done.
    EXPECT_EQ(storedLastCheck(), "");
}

TEST_F(UpdateCheckTest, TheMainWindowStartsWhileTheServerDelays)
{
    server->setLatestVersion("7021");
    server->delayUpdateReplies(10000);
    Settings->ShowStartingTips = false;
    Settings->StartHomeModule = true;
    // The pages are registered before the window is built and cleared only after the inner block
    // has destroyed it.
    RegisterTestModulePages();
    {
        TfrmZentaroMain w;
        w.show();
        // The start-up work has run and returned: the window's loop serves the pending request.
        ASSERT_TRUE(waitFor([this] { return server->requestCount("/Common/IsInternetConnection.php") == 1; }));
        // An inactive timer means the start-up work is over, so the request seen above is not
        // holding it up.
        EXPECT_FALSE(w.tmrOnShow->isActive());
        EXPECT_TRUE(IsUpdateCheckRunning());
        bool timerFired = false;
        QTimer::singleShot(0, &w, [&] { timerFired = true; });
        ASSERT_TRUE(waitFor([&] { return timerFired; }));
        EXPECT_TRUE(IsUpdateCheckRunning());
    }
    ClearZentaroModulePages();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(IsUpdateCheckRunning());
}

// ---- On request -----------------------------------------------------------------------------

TEST_F(UpdateCheckTest, CheckForUpdateRetriesWhileTheServerIsUnreachable)
{
    server->setFault(FakeHttpServer::Fault::Refuse);
    // Retry leads to a second attempt, which fails and asks again; OK then ends the loop. That
    // makes two messages and no dialog.
    messages.queueAnswer(TMsgDlgBtn::mbRetry);
    messages.queueAnswer(TMsgDlgBtn::mbOK);
    CheckForUpdate(nullptr);
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown()[0].text, "Server unavailable. Please check your internet connection.");
    EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(shown.isEmpty());

    // Retry after the server is back: the dialog follows.
    struct ServerBack : IMessageService
    {
        // Stands in for the user: it repairs the server while the question is open and answers
        // Retry, so the second attempt succeeds and one question is enough.
        FakeCatalogServer* server = nullptr;
        int asked = 0;
        TModalResult showMessage(TMsgDlgType, const QString&, TMsgDlgButtons, TMsgDlgBtn, const QString&) override
        {
            ++asked;
            server->setFault(FakeHttpServer::Fault::None);
            return TMsgDlgBtn::mbRetry;
        }
    } back;
    back.server = server.get();
    IMessageService* before = SetMessageService(&back);
    CheckForUpdate(nullptr);
    // The service is a local object, so the previous one must be back before this test returns.
    SetMessageService(before);
    EXPECT_EQ(back.asked, 1);
    EXPECT_EQ(shown, QStringList{"TfrmZentaroUpdateCheck"});
}

// A missing address is not treated like an unreachable server: it has its own text, and no second
// attempt follows.
TEST_F(UpdateCheckTest, CheckForUpdateWithoutCatalogServerSaysNoneIsSet)
{
    server.reset();  // gives back the address before it: none
    ASSERT_FALSE(IsCatalogServerSet());
    CheckForUpdate(nullptr);
    // The words of Online Support and Homepage, once, and no dialog.
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, "No catalog server is set.");
    EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(shown.isEmpty());
}

namespace {

// Shows the dialog and waits for the server's answer.
std::unique_ptr<TfrmZentaroUpdateCheck> checkedDialog()
{
    // Returns the dialog still open, since isVisible() of its labels and buttons is true only
    // while the window is shown. A failed request ends the wait too. EXPECT is used because ASSERT
    // needs a function that returns nothing.
    auto dlg = std::make_unique<TfrmZentaroUpdateCheck>();
    dlg->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg->checking(); }, kWait));
    return dlg;
}

} // namespace

TEST_F(UpdateCheckTest, DialogShowsWhatTheServerOffers)
{
    // The heading depends on whether either entry is newer, the first line on the first entry
    // alone. So 7021 is announced as newer yet still reads 7.2, and with 7020 and 10305 only the
    // second line shows the newer version. "Error" falls back to the running version, while
    // unreadable text leaves the line empty.
    const struct
    {
        const char* reply;
        const char* heading;
        const char* latest;
        const char* latest2;  // null: the line stays hidden
    } rows[] = {
        {"Error", "No newer version available", "2023 ver. 7.2", nullptr},
        {"Zentaro|7020|2023|setup.exe", "No newer version available", "2023 ver. 7.2", nullptr},
        {"Zentaro|7021|2023|setup.exe", "A newer version available", "2023 ver. 7.2", nullptr},
        {"Zentaro|7130|2023|setup.exe", "A newer version available", "2023 ver. 7.13", nullptr},
        {"Zentaro|7130|2023|a.exe;Zentaro|8010|2024|b.exe", "A newer version available", "2023 ver. 7.13",
         "2024 ver. 8.1"},
        {"Zentaro|7020|2023|a.exe;Zentaro|10305|2025|b.exe", "A newer version available", "2023 ver. 7.2",
         "2025 ver. 10.30"},
        {"garbage without fields", "No newer version available", "", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reply);
        server->setCheckUpdate(row.reply);
        auto dlg = checkedDialog();
        EXPECT_EQ(server->requests().last().path, "/Common/CheckUpdate.php");
        EXPECT_EQ(server->requests().last().query, "p1=2&p2=7020");
        EXPECT_EQ(dlg->windowTitle(), "Check for Upgrade");
        EXPECT_EQ(dlg->labYourVersion->text(), "2023 ver. 7.2");
        EXPECT_EQ(dlg->labCaption->text(), QString::fromLatin1(row.heading));
        EXPECT_EQ(dlg->labLatestVersion->text(), QString::fromLatin1(row.latest));
        EXPECT_EQ(dlg->labLatestVersion2->isVisible(), row.latest2 != nullptr);
        if (row.latest2) {
            EXPECT_EQ(dlg->labLatestVersion2->text(), QString::fromLatin1(row.latest2));
        }
        // The button has to appear exactly when the heading announces something newer.
        EXPECT_EQ(dlg->btnUpdate->isVisible(), QString::fromLatin1(row.heading).startsWith("A newer"));
        EXPECT_TRUE(messages.shown().isEmpty());
    }
}

TEST_F(UpdateCheckTest, DialogReportsAFailedRequestAndOffersNothing)
{
    // No reply set: the server answers 404.
    auto dlg = checkedDialog();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, "404 Not Found");
    // The heading keeps its text from before the answer, so a failure is not mistaken for "No
    // newer version available".
    EXPECT_EQ(dlg->labCaption->text(), "Checking for Upgrade");
    EXPECT_FALSE(dlg->btnUpdate->isVisible());

    QTest::mouseClick(dlg->btnHomepage, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toString(), server->baseUrl() + "/");
}

TEST_F(UpdateCheckTest, UpgradeNowOffersTheNewerEntries)
{
    server->setCheckUpdate("Zentaro|7020|2023|a.exe;Zentaro|8010|2024|b.exe");
    auto dlg = checkedDialog();
    // Both start with the opposite of the expected value, so the test fails if the download window
    // is never opened.
    bool firstEnabled = true;
    bool secondChecked = false;
    // Runs inside the click below through ExecModal. The cast to a reference throws if another
    // dialog arrives here.
    onModal = [&](QDialog& d) {
        auto& download = dynamic_cast<TfrmZentaroUpdateCheckUpdate&>(d);
        firstEnabled = download.rbVersion1->isEnabled();
        secondChecked = download.rbVersion2->isChecked() && download.rbVersion2->isEnabled();
        EXPECT_EQ(download.rbVersion2->text(), "Zentaro 2024 ver. 8.1");
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(dlg->btnUpdate, Qt::LeftButton);
    EXPECT_EQ(shown, QStringList{"TfrmZentaroUpdateCheckUpdate"});
    EXPECT_FALSE(firstEnabled);
    EXPECT_TRUE(secondChecked);
    EXPECT_TRUE(dlg->isVisible());  // nothing downloaded: the dialog stays
}

// ---- The download -----------------------------------------------------------------------------

namespace {

// The first entry is always on offer as build 7030 of group 2023; the second, 8010 of 2024, only
// when a second file name is given. The entries are set before the window is shown.
std::unique_ptr<TfrmZentaroUpdateCheckUpdate> downloadWindow(const QString& fileName, const QString& fileName2 = {})
{
    auto dlg = std::make_unique<TfrmZentaroUpdateCheckUpdate>();
    dlg->setEntries(true, "7030", "2023", fileName, !fileName2.isEmpty(), "8010", "2024", fileName2);
    dlg->show();
    return dlg;
}

// Byte i is 'A' + i % 26, so 0 gives A, 25 gives Z and 26 gives A again. Unlike a single repeated
// byte, this reveals blocks written in the wrong order.
QByteArray installerBody(int size)
{
    QByteArray body(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        body[i] = char('A' + i % 26);
    return body;
}

} // namespace

TEST_F(UpdateCheckTest, CompleteDownloadLandsInTheProgramsOwnFolderAndIsShown)
{
    // A name with folder parts cannot reach the user's own files.
    QFile general(Settings->IniGeneralUserSettings);
    ASSERT_TRUE(general.open(QIODevice::WriteOnly));
    general.write("[Main]\nCHECK_UPDATE=1\n");
    general.close();
    const QByteArray body = installerBody(300000);
    server->setInstaller("2024", body);
    // Reduced to its bare name, the second entry is called like the user's settings file two
    // folders up. It must end as Updates/General.ini and leave the file written above untouched.
    auto dlg = downloadWindow("setup7030.exe", "..\\..\\General.ini");
    dlg->rbVersion2->setChecked(true);
    QTest::mouseClick(dlg->btnUpgrade, Qt::LeftButton);
    EXPECT_TRUE(dlg->labDownloadProgress->isVisible());
    ASSERT_TRUE(waitFor([&] { return !dlg->downloading(); }));

    // The group of the chosen entry selects the installer, here 2024 because the second version is
    // checked.
    EXPECT_EQ(server->requests().last().path, "/Get/product/zentaro_2024");
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dlg->FDownloadedFile, downloadFolder() + "General.ini");
    // The listing includes hidden files, so exactly one name means that no temporary file is left
    // over.
    EXPECT_EQ(downloadedFiles(), QStringList{"General.ini"});
    QFile saved(downloadFolder() + "General.ini");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), body);
    QFile userIni(Settings->IniGeneralUserSettings);
    ASSERT_TRUE(userIni.open(QIODevice::ReadOnly));
    EXPECT_EQ(userIni.readAll(), "[Main]\nCHECK_UPDATE=1\n");

    // The folder is shown and the user is told to install it; nothing is started.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QDir(downloadFolder()).absolutePath()));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtInformation);
    EXPECT_TRUE(messages.shown()[0].text.contains(QDir::toNativeSeparators(downloadFolder() + "General.ini")));
}

TEST_F(UpdateCheckTest, CancelDuringTheDownloadLeavesNoFile)
{
    // 4 << 20 is 4194304 bytes, sent slowly so that Cancel meets a running download; a quick reply
    // could be complete before the click.
    server->setInstaller("2023", FakeHttpServer::slowReply(installerBody(4 << 20), 16384, 10));
    auto dlg = downloadWindow("setup7030.exe");
    QTest::mouseClick(dlg->btnUpgrade, Qt::LeftButton);
    // Progress above zero proves that data has arrived, so there is something to clean up.
    ASSERT_TRUE(waitFor([&] { return dlg->pbDownload->value() > 0; }));
    ASSERT_TRUE(dlg->downloading());
    EXPECT_FALSE(dlg->btnUpgrade->isVisible());

    QTest::mouseClick(dlg->btnCancel, Qt::LeftButton);
    // Checked without waiting: the click itself must stop the transfer and remove the file before
    // it returns.
    EXPECT_FALSE(dlg->downloading());
    EXPECT_TRUE(dlg->FbCancel);
    EXPECT_TRUE(downloadedFiles().isEmpty()) << downloadedFiles().join(", ").toStdString();
    EXPECT_TRUE(dlg->btnUpgrade->isVisible());
    EXPECT_FALSE(dlg->labDownloadProgress->isVisible());
    EXPECT_EQ(dlg->pbDownload->value(), 0);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(opened.isEmpty());

    // Cancel again, with no download running, closes the window.
    QTest::mouseClick(dlg->btnCancel, Qt::LeftButton);
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(UpdateCheckTest, FailedDownloadsShowTheReasonAndLeaveNoFile)
{
    const QByteArray body = installerBody(200000);
    // Each row prepares the server in its own way when the loop calls arrange, not when the table
    // is built. The first arranges nothing, since a path without a reply already answers 404.
    const struct
    {
        const char* name;
        std::function<void()> arrange;
        const char* reason;  // the start of the warning, or null for any text
    } rows[] = {
        {"404", [] {}, "404 Not Found"},
        {"server error", [&] { FakeHttpServer::Reply r;
             r.status = 500;
             r.body = "Internal Server Error";
             server->setInstaller("2023", r); }, "500 Internal Server Error"},
        {"body cut short", [&] { server->setInstaller("2023", FakeHttpServer::truncatedReply(body, 50000)); },
         "The connection closed after 50000 of 200000 bytes."},
        {"silent server", [&] {
             // The short timeout stays in force until TearDown; as this is the last row, it
             // affects no other.
             Settings->HttpTimeout = 300;
             server->setFault(FakeHttpServer::Fault::Stall, FakeCatalogServer::installerPath("2023"));
         }, "No answer from 127.0.0.1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        // Removes the installer of the previous row, so each failure comes only from its own
        // setup.
        server->removeReply(FakeCatalogServer::installerPath("2023"));
        row.arrange();
        auto dlg = downloadWindow("setup7030.exe");
        QTest::mouseClick(dlg->btnUpgrade, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !dlg->downloading(); }));
        EXPECT_TRUE(downloadedFiles().isEmpty()) << downloadedFiles().join(", ").toStdString();
        EXPECT_TRUE(dlg->FDownloadedFile.isEmpty());
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtWarning);
        if (row.reason) {
            EXPECT_TRUE(messages.shown()[0].text.startsWith(QString::fromLatin1(row.reason)))
                << messages.shown()[0].text.toStdString();
        }
        EXPECT_TRUE(opened.isEmpty());
        // The window stays with "Upgrade" hidden until Cancel brings it back.
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_FALSE(dlg->btnUpgrade->isVisible());
        // After a failure the first Cancel only brings the window back to its initial state; it
        // does not close it.
        QTest::mouseClick(dlg->btnCancel, Qt::LeftButton);
        EXPECT_TRUE(dlg->btnUpgrade->isVisible());
        EXPECT_TRUE(dlg->isVisible());
        // Lifts the stall for this path before the next use of the server.
        server->setFault(FakeHttpServer::Fault::None, FakeCatalogServer::installerPath("2023"));
    }
}

TEST_F(UpdateCheckTest, AnEmptyFileNameDownloadsNothing)
{
    server->setInstaller("2023", "x");
    // A name ending in a separator has an empty bare name, so there is nothing to save under.
    auto dlg = downloadWindow("C:\\Downloads\\");
    QTest::mouseClick(dlg->btnUpgrade, Qt::LeftButton);
    EXPECT_FALSE(dlg->downloading());
    QTest::qWait(20);
    EXPECT_EQ(server->requestCount(FakeCatalogServer::installerPath("2023")), 0);
    // The name is checked before anything is prepared on disk, so not even the folder appears.
    EXPECT_FALSE(QDir(downloadFolder()).exists());
}

// ---- Texts ----------------------------------------------------------------------------------

namespace {

QString shippedLanguageFile()
{
    return QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil");
}

// Records the texts asked for in the contexts of the update check.
class RecordingTranslator : public QTranslator
{
public:
    // Notes the text and returns a null string, which Qt takes as not found, so the windows keep
    // their source texts while recording.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // Qt's network threads ask too; a plain array has nothing to destroy at exit under them.
        static constexpr const char* contexts[] = {"ZentaroUpdateCheck", "TfrmZentaroUpdateCheck",
                                                   "TfrmZentaroUpdateCheckUpdate", "HttpTransfer"};
        const auto named = [context](const char* c) { return qstrcmp(c, context) == 0; };
        if (context && source && std::any_of(std::begin(contexts), std::end(contexts), named))
            asked.insert({QString::fromLatin1(context), QString::fromUtf8(source)});
        return QString();
    }
    // A QTranslator without loaded data reports itself as empty; false makes Qt treat this one as
    // having texts.
    bool isEmpty() const override { return false; }
    // Mutable because translate() is const; as a set it keeps a text that is asked for repeatedly
    // only once.
    mutable QSet<QPair<QString, QString>> asked;
};

} // namespace

// Collects the texts by driving the windows through their states instead of listing them, so a
// text is covered only if one of these states asks for it. A new state has to be added here.
TEST_F(UpdateCheckTest, EveryTextHasGerman)
{
    RecordingTranslator recorder;
    QCoreApplication::installTranslator(&recorder);
    // The texts of each state: checking, an offer, nothing newer; a download that fails and one
    // that completes; the periodic offer and the unreachable server.
    server->setCheckUpdate("Zentaro|7021|2023|setup.exe");
    checkedDialog();
    server->setCheckUpdate("Error");
    checkedDialog();
    auto failing = downloadWindow("setup.exe");
    // No installer is set yet, so this download fails with 404; the same steps succeed once
    // setInstaller() has been called.
    QTest::mouseClick(failing->btnUpgrade, Qt::LeftButton);
    waitFor([&] { return !failing->downloading(); });
    server->setInstaller("2023", "MZ");
    auto complete = downloadWindow("setup.exe");
    QTest::mouseClick(complete->btnUpgrade, Qt::LeftButton);
    waitFor([&] { return !complete->downloading(); });
    server->setLatestVersion("7021");
    CheckIfUpdateAvailable(nullptr);
    waitFor([] { return !IsUpdateCheckRunning(); });
    server->setFault(FakeHttpServer::Fault::Refuse);
    CheckForUpdate(nullptr);
    // Ends the recording before the set is read, and before an ASSERT can leave the test while the
    // local translator is still installed.
    QCoreApplication::removeTranslator(&recorder);

    // The lower bound keeps the loop below from passing on an empty or nearly empty set.
    ASSERT_GE(recorder.asked.size(), 15);
    text::LanguageFile file;
    ASSERT_TRUE(file.load(shippedLanguageFile()));
    // 10 is the German language number, as in the chooser of the start dialogs. Context and source
    // must both match, so the same words in another window do not count.
    for (const auto& [context, source] : std::as_const(recorder.asked))
        EXPECT_TRUE(file.contains(10, context, source)) << context.toStdString() << ": " << source.toStdString();
}
