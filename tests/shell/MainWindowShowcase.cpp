// Not a check: shows the main window with the test pages for a look at it on a real display.
//   screenshot out.png 5 -- env QT_QPA_PLATFORM=xcb ZENTARO_SKIN=Office2016Dark build/tests/test_shell --gtest_also_run_disabled_tests --gtest_filter='*Showcase*'
// ZENTARO_MODULE: the start module (0..2); ZENTARO_TAB: a ribbon tab to show (rtData);
// ZENTARO_BACKSTAGE: a backstage page to open (bvtDatabase, bvtHelp).
// ZENTARO_LANGUAGE: 1 English (default), 10 German; ZENTARO_WIDTH: the window's width.

#include "MainWindowTestPages.h"

#include "framework/DataModuleHalvard.h"
#include "framework/HvxSettings.h"
#include "platform/ui/Backstage.h"
#include "platform/ui/Ribbon.h"
#include "shell/FormZentaroMain.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

TEST(MainWindowShowcase, DISABLED_ShowsTheWindow)
{
    const QString languageFile =
        QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath(QStringLiteral("../../translations/zentaro.sil"));
    TDMHalvard halvard(nullptr, languageFile);
    RegisterTestModulePages();
    *Settings = TSettings();
    Settings->StartModule = qEnvironmentVariableIntValue("ZENTARO_MODULE");
    Settings->SkinName = qEnvironmentVariable("ZENTARO_SKIN");
    Settings->AppVersionShow = QStringLiteral("1.0");
    {
        TfrmZentaroMain w;
        w.show();
        halvard.siLangDispatcher->setActiveLanguage(std::max(1, qEnvironmentVariableIntValue("ZENTARO_LANGUAGE")));
        if (qEnvironmentVariableIsSet("ZENTARO_WIDTH"))
            w.resize(qEnvironmentVariableIntValue("ZENTARO_WIDTH"), w.height());
        if (qEnvironmentVariableIsSet("ZENTARO_TAB"))
            w.Ribbon->setCurrentTab(w.Ribbon->tab(qEnvironmentVariable("ZENTARO_TAB")));
        if (qEnvironmentVariableIsSet("ZENTARO_BACKSTAGE")) {
            w.BackstageView->showBackstage();
            w.BackstageView->setCurrentPage(qEnvironmentVariable("ZENTARO_BACKSTAGE"));
        }
        QTimer::singleShot(qEnvironmentVariableIntValue("ZENTARO_SHOW_MS") + 8000, qApp, &QApplication::quit);
        QApplication::exec();
    }
    ClearZentaroModulePages();
    *Settings = TSettings();
}
