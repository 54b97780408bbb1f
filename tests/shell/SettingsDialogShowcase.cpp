// Not a check: shows the settings dialog over the main window on a real display.
//   screenshot out.png 6 -- env QT_QPA_PLATFORM=xcb ZENTARO_PAGE=0 ZENTARO_LANGUAGE=10
//     build/tests/test_shell --gtest_also_run_disabled_tests --gtest_filter='*SettingsDialogShowcase*'
// ZENTARO_PAGE: the page's index (0 General ... 6 Other; 5 is the hidden "Precious Metal" page,
// shown for the picture). ZENTARO_LANGUAGE: 1 English (default), 10 German.

#include "MainWindowTestPages.h"
#include "support/TempDirTest.h"

#include "framework/DataModuleHalvard.h"
#include "framework/HvxSettings.h"
#include "shell/FormZentaroMain.h"
#include "shell/FormZentaroSettingsMain.h"
#include "shell/ZentaroSecretStore.h"
#include "shell/ZentaroUserSettings.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>

// Puts the main window and the settings dialog on a real display and keeps them there until a
// timer ends the event loop. The page and language come from environment variables, and texts come
// from the language file in the source tree. The settings hook and module pages are registered
// before the main window is built, and both are withdrawn once the loop has ended.
class SettingsDialogShowcase : public TempDirTest
{
};

TEST_F(SettingsDialogShowcase, DISABLED_ShowsTheDialog)
{
    const QString languageFile =
        QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath(QStringLiteral("../../translations/zentaro.sil"));
    TDMHalvard halvard(nullptr, languageFile);
    MemorySecretStore store;
    TZentaroUserSettings user;
    user.DocumentsFolder = [this] { return tempDir(); };
    user.Secrets = &store;
    TfrmZentaroMain::UserSettingsHandler = [&user](TfrmZentaroMain&, int action) {
        user.MngUserSettings(TUserSettingsAction(action));
    };
    RegisterTestModulePages();
    *Settings = TSettings();
    // An unset or non-numeric variable reads as 0, which the check below turns into 1.
    Settings->ApplicationLanguage = qEnvironmentVariableIntValue("ZENTARO_LANGUAGE");
    if (Settings->ApplicationLanguage <= 0)
        Settings->ApplicationLanguage = 1;
    TfrmZentaroMain main;
    main.SetFormPosition(QSize(1600, 900), QRect(0, 0, 1600, 900));
    Settings->ShowStartingTips = false;
    main.show();
    halvard.siLangDispatcher->setActiveLanguage(Settings->ApplicationLanguage);
    Settings->RenameCatalog = QStringLiteral("Krause");
    Settings->MetalPriceSilver = 23.4567;
    Settings->MetalPriceGold = 1950.1;

    TfrmZentaroSettings::LanguageFilePath = [languageFile] { return languageFile; };
    TfrmZentaroSettings dialog;
    dialog.FfrmZentaroMain = &main;
    const int page = qEnvironmentVariableIntValue("ZENTARO_PAGE");
    // Made visible first, since the requested page may be a hidden one.
    dialog.pcSettings->setTabVisible(page, true);
    dialog.pcSettings->setCurrentIndex(page);
    dialog.show();
    // With ZENTARO_SHOW_MS unset the picture stays for 5 seconds; 2000 makes it 7.
    QTimer::singleShot(qEnvironmentVariableIntValue("ZENTARO_SHOW_MS") + 5000, qApp, &QApplication::quit);
    QApplication::exec();
    // The static handler holds a reference to the local user object, so it must not outlive this
    // test.
    TfrmZentaroMain::UserSettingsHandler = nullptr;
    ClearZentaroModulePages();
}
