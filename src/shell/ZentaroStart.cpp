/*
 * Carries the program from its first settings to its exit code, and supplies the database
 * operations that the start chooser calls back. RunZentaro fills the shared Settings object,
 * installs the window hooks, creates the data modules and tries the recorded database. The chooser
 * comes up only when no database opened and none is named, and the main window then runs until the
 * event loop ends. A database file of the older format is recognised from its first bytes before
 * the engine is asked to open it. Termination signals are turned into an ordinary quit of the
 * event loop, so the clean-up after that loop still runs.
 */
#include "shell/ZentaroStart.h"

#include "data/DataModuleZentaro.h"
#include "databasewindows/FormZentaroFileDialogs.h"
#include "databasewindows/FormZentaroWaitBoxes.h"
#include "editing/ZentaroPictureViewerWindows.h"
#include "editing/ZentaroMultiEditWindows.h"
#include "editing/ZentaroRowDialogWindows.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroDataBaseCreate.h"
#include "data/ZentaroDataBaseFacts.h"
#include "data/ZentaroKnownDatabases.h"
#include "framework/DataModuleHalvard.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxQAPI.h"
#include "framework/HvxSettings.h"
#include "framework/HvxWaitBoxes.h"
#include "framework/ZentaroPictureViewers.h"
#include "framework/ZentaroSaveSettings.h"
#include "framework/ZentaroStartTrace.h"
#include "lists/ZentaroStatusDialogWindows.h"
#include "platform/ui/NavigationBar.h"
#include "reports/FormZentaroMainReport.h"
#include "reports/ZentaroImportWindows.h"
#include "reports/ZentaroExportWindows.h"
#include "cloudsync/ZentaroSynchroWindows.h"
#include "shell/FormZentaroDlgStartApplication.h"
#include "shell/FormZentaroMain.h"
#include "shell/ZentaroCatalogSearchInstall.h"
#include "shell/ZentaroCatalogResultsHook.h"
#include "shell/ZentaroUserSettings.h"
#include "webcatalog/ZentaroOnlineWindowsInstall.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QtEndian>

#include <QSocketNotifier>

#include <memory>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The texts of the program start.
struct ZentaroStart
{
    Q_DECLARE_TR_FUNCTIONS(ZentaroStart)
};

// The group as the user sees it (translatable, "2023" in English).
QString groupText()
{
    return ZentaroStart::tr("2023");
}

} // namespace

QString ApplicationTitle()
{
    return ZentaroStart::tr("Zentaro") + u' ' + groupText();
}

// The version shown is put together from the translated group and the fixed suffix, giving "2023
// ver. 7.2" when the group is untranslated.
void FillApplicationFacts(TSettings& s)
{
    s.ApplicationID = QString::fromLatin1(appfacts::kApplicationID);
    s.AppVersion = QString::fromLatin1(appfacts::kAppVersion);
    s.DatabaseVersion = appfacts::kDatabaseVersion;
    s.AppVersionShow = groupText() + QString::fromLatin1(appfacts::kAppVersionShowSuffix);
    s.OSName = GetOSName();
    s.OSVersion = GetOSVersionText();
    s.ComputerName = QSysInfo::machineHostName();
    // Set before the installation's configuration is loaded, so nothing that call writes into the
    // settings is overwritten here.
    s.ApplicationLanguage = -1;
    LoadInstallationConfig(s);
}

bool IsOlderDatabaseFormat(const QString& APath)
{
    // The header page begins with the page header (16 bytes), then the page size and the on-disk
    // structure version (16 bits each, the machine's byte order; the high bit marks Firebird).
    QFile file(APath.trimmed());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Twenty bytes are just enough: 16 of page header, 2 of page size and 2 of structure version.
    // A shorter file cannot be a database and counts as not older, as does a file that cannot be
    // opened, so both go on to the normal open.
    const QByteArray header = file.read(20);
    if (header.size() < 20 || header.at(0) != 1)  // page type 1: the header page
        return false;
    const quint16 pageSize = qFromLittleEndian<quint16>(header.constData() + 16);
    // The mask drops the Firebird bit so that the plain major number can be compared: 0x800B
    // becomes 11 and counts as older, 0x800C becomes 12 and does not.
    const quint16 ods = qFromLittleEndian<quint16>(header.constData() + 18) & 0x7FFF;
    // A first byte of 1 alone would match many unrelated files, so the page size must also be one
    // of the known powers of two.
    const bool plausibleSize = pageSize == 1024 || pageSize == 2048 || pageSize == 4096 || pageSize == 8192
        || pageSize == 16384;
    return plausibleSize && ods >= 8 && ods < 12;
}

// The return value means "explained to the user, do not open": callers stop on true and go on to
// the engine on false.
bool ReportOlderDatabaseFormat(const QString& APath)
{
    if (!IsOlderDatabaseFormat(APath))
        return false;
    ShowError(ZentaroStart::tr("Error at Opening Database.") + kCrLf + APath.trimmed() + kCrLf
              + ZentaroStart::tr("The database was made by an older version of the program and cannot be opened directly.") + kCrLf
              + ZentaroStart::tr("Make a backup (.fbk) of it with the older version and restore that backup here instead."));
    return true;
}

// The chooser calls this through a plain function object, so an engine error is turned into a
// message and false here instead of passing through the dialog as an exception.
bool CreateStartDatabase(const QString& APath, bool ASamples)
{
    try {
        return CreateNewDatabase(APath, ASamples);
    } catch (const std::exception& e) {
        ShowError(ExceptionMessage(e));
        return false;
    }
}

void MatchLookupLanguage()
{
    // DMZentaro is used below without a check of its own, so this test for an open database has to
    // come first.
    if (!DMZentaroList || !ZentaroDatabaseOpen())
        return;
    // The dispatcher's active language wins; the number in the settings serves only while there is
    // no dispatcher.
    const int language = DMHalvard && DMHalvard->siLangDispatcher ? DMHalvard->siLangDispatcher->activeLanguage()
                                                                   : Settings->ApplicationLanguage;
    try {
        const QString stored = TrimText(ReadLookupLanguage(*DMZentaro->FDConnection1).toString());
        if (stored.compare(GetLanguageCode(language), Qt::CaseInsensitive) != 0)
            DMZentaroList->UpdateLanguage();
    } catch (const std::exception& e) {
        // The names stay in the language they have; the database itself is open and usable.
        qWarning("Lookup lists keep their language: %s", qPrintable(ExceptionMessage(e)));
    }
}

// Binds the chooser to the program's own modules. The functions look up the module globals when
// they are called, not when this structure is built, so they follow a database opened later.
TStartDatabaseOperations ProgramStartDatabaseOperations()
{
    TStartDatabaseOperations ops;
    ops.CreateNewDatabase = CreateStartDatabase;
    ops.OpenDatabase = [](const QString& path) {
        // The format test runs before the engine touches the file, so the user reads the advice
        // about a backup instead of an engine error.
        if (ReportOlderDatabaseFormat(path))
            return false;
        return OpenDatabase(path);
    };
    ops.AfterDatabaseOpened = MatchLookupLanguage;
    ops.OpenDatabaseFolder = [] {
        return ZentaroDatabaseOpen() ? DMZentaro->FDatabasePath : QString();
    };
    return ops;
}

namespace {
// Index 0 is read by the event loop, index 1 is written by the signal handler. The pair is global
// because a handler receives nothing but the signal number; -1 means it has not been set up.
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, where Qt calls, memory allocation and locks are not allowed. It
// therefore only writes one byte, which write() permits, and leaves the real work to the notifier
// in the event loop.
void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}
} // namespace

void QuitOnTerminationSignals()
{
    // A second call finds the descriptors set and leaves the first installation in place. When no
    // socket pair can be made, the signals keep their present handling.
    if (g_signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    // Owned by the application object, which must therefore exist before this function is called.
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char byte = 0;
        // Takes the byte out again; otherwise the descriptor would stay readable and the notifier
        // would keep firing.
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    // The handlers go in last, when the pair and its notifier are ready, so a signal never meets
    // an unset descriptor. SA_RESTART lets restartable system calls go on after the handler
    // instead of failing with EINTR.
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

// The order matters: settings and hooks come before the modules and windows that use them, and the
// database comes before the main window. The modules belong to the application object and outlive
// the main window, which is deleted here.
int RunZentaro(QApplication& app)
{
    StartTraceMark("app");
    Settings->AppGroup = QString::fromLatin1(appfacts::kAppGroup);

    // Resources and translation first, then the facts of this build.
    auto* halvard = new TDMHalvard(&app);
    Q_UNUSED(halvard);
    FillApplicationFacts(*Settings);
    QGuiApplication::setApplicationDisplayName(ApplicationTitle());
    installWaitBoxWindows();
    installFileDialogWindows();
    installStatusDialogWindows();
    installReportWindow();
    installImportWindows();
    installExportWindows();
    installSynchroWindows();
    installOnlineWindows();
    InstallCatalogSearch();
    installCatalogResultsHook();
    installPictureViewerWindows();
    installRowDialogWindows();
    installMultiEditWindows();
    // Every window opens on the screen, and one without a size of its own within its owner.
    InstallWindowFitting();

    bool start = true;
    new TDMZentaro(&app);
    // The child tables' index statistics are checked once the window shows.
    DMZentaro->FIndexStatisticsBehind = true;
    new TDMZentaroList(&app);

    // The database opened last time; a recorded file of the older format is explained instead
    // of failing with the engine's words.
    bool opened = false;
    // The user folder and Database.ini, as the database module names them.
    if (Settings->UserStuffPath.isEmpty()) {
        Settings->UserStuffPath = GetMyDocumentsFolder() + QStringLiteral("/Zentaro/");
        // If the folder cannot be made, the path is emptied again, and the test below then leaves
        // the Database.ini path untouched.
        if (!QDir().mkpath(Settings->UserStuffPath))
            Settings->UserStuffPath.clear();
    }
    if (!Settings->UserStuffPath.isEmpty())
        Settings->IniDatabaseUserSettings = Settings->UserStuffPath + QStringLiteral("Database.ini");
    const QString recorded = MainDatabaseFromList();
    if (!recorded.trimmed().isEmpty() && IsOlderDatabaseFormat(recorded)) {
        ReportOlderDatabaseFormat(recorded);
        // The name is recorded although nothing was opened. Being non-empty, it keeps the chooser
        // below from appearing, so the main window starts without an open database.
        DMZentaro->FDatabaseName = QFileInfo(recorded.trimmed()).fileName();
    } else {
        opened = DMZentaro->SetConnection(QString());
    }
    StartTraceMark("database");

    if (!opened && DMZentaro->FDatabaseName.isEmpty()) {
        TfrmZentaroDlgStartSelectDatabase chooser(nullptr, ProgramStartDatabaseOperations());
        if (chooser.exec() == QDialog::Accepted)
            Settings->ApplicationLanguage = chooser.selectedLanguage();
        else
            start = false;
    }
    if (!start)
        return 0;

    // The user settings file, loaded and saved through the main window.
    TZentaroUserSettings userSettings;
    userSettings.OpenDatabaseFolder = [] {
        return ZentaroDatabaseOpen() ? DMZentaro->FDatabasePath : QString();
    };
    TfrmZentaroMain::UserSettingsHandler = [&userSettings](TfrmZentaroMain& window, int action) {
        userSettings.ActiveModule = [&window] {
            const int group = window.NavBar ? window.NavBar->activeGroupIndex() : -1;
            // Without a navigation bar, or with no active group, the configured start module
            // stands in.
            return group >= 0 ? group : Settings->StartModule;
        };
        userSettings.MngUserSettings(TUserSettingsAction(action));
    };
    WriteUserSettings = [&userSettings] { return userSettings.MngUserSettings(gaSave); };

    // The splash stays while the main window is being made.
    int result = 0;
    {
        auto splash = std::make_unique<TfrmZentaroDlgStartApplication>();
        splash->show();
        // Lets the splash paint itself now, since the main window's constructor keeps the event
        // loop from running.
        QCoreApplication::processEvents();
        frmZentaroMain = new TfrmZentaroMain();
        StartTraceMark("made");
        splash.reset();
        frmZentaroMain->show();
        result = app.exec();
        // Destroying the window saves the user settings with its last state.
        delete frmZentaroMain;
        frmZentaroMain = nullptr;
    }
    // Both handlers refer to the local userSettings, so they are cleared before it goes out of
    // scope, but only after the window's destruction has used them.
    TfrmZentaroMain::UserSettingsHandler = nullptr;
    WriteUserSettings = nullptr;
    return result;
}
