// Not a check: shows the dialog "Check for Upgrade" or the download window on a real display,
// against the fake catalog server.
//   screenshot out.png 6 -- env QT_QPA_PLATFORM=xcb ZENTARO_WINDOW=check build/tests/test_shell
//     --gtest_also_run_disabled_tests --gtest_filter='*UpdateCheckShowcase*'   (one line)
// ZENTARO_WINDOW: check (two newer builds), check-none (nothing newer), choose (the download
// window before the download), download (a download under way). ZENTARO_LANGUAGE=10 shows the German texts.

#include "fakes/FakeCatalogServer.h"
#include "framework/HvxSettings.h"
#include "platform/text/Translation.h"
#include "shell/FormZentaroUpdateCheck.h"
#include "shell/FormZentaroUpdateCheckUpdate.h"
#include "support/TempDirTest.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

class UpdateCheckShowcase : public TempDirTest
{
};

TEST_F(UpdateCheckShowcase, DISABLED_ShowsTheWindow)
{
    *Settings = TSettings();
    Settings->AppVersion = QStringLiteral("7020");
    Settings->AppGroup = QStringLiteral("2023");
    Settings->AppVersionShow = QStringLiteral("2023 ver. 7.2");
    Settings->UserStuffPath = tempPath(QStringLiteral("user")) + QLatin1Char('/');
    text::LanguageDispatcher dispatcher;
    if (qEnvironmentVariableIsSet("ZENTARO_LANGUAGE")) {
        dispatcher.loadAllFromFile(
            QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath(QStringLiteral("../../translations/zentaro.sil")));
        dispatcher.setActiveLanguage(qEnvironmentVariableIntValue("ZENTARO_LANGUAGE"));
    }
    FakeCatalogServer server;
    const QString which = qEnvironmentVariable("ZENTARO_WINDOW", QStringLiteral("check"));
    server.setCheckUpdate(which == QStringLiteral("check-none")
                              ? QByteArray("Zentaro|7020|2023|ZentaroSetup7020.exe")
                              : QByteArray("Zentaro|7130|2023|ZentaroSetup7130.exe;Zentaro|8010|2024|ZentaroSetup8010.exe"));
    server.setInstaller(QStringLiteral("2023"), FakeHttpServer::slowReply(QByteArray(8 << 20, 'x'), 8192, 10));
    std::unique_ptr<QDialog> window;
    if (which == QStringLiteral("download") || which == QStringLiteral("choose")) {
        auto* w = new TfrmZentaroUpdateCheckUpdate;
        window.reset(w);
        w->setEntries(true, QStringLiteral("7130"), QStringLiteral("2023"), QStringLiteral("ZentaroSetup7130.exe"), true,
                      QStringLiteral("8010"), QStringLiteral("2024"), QStringLiteral("ZentaroSetup8010.exe"));
        w->show();
        if (which == QStringLiteral("download"))
            QTimer::singleShot(500, w, [w] { w->btnUpgrade->click(); });
    } else {
        window = std::make_unique<TfrmZentaroUpdateCheck>();
    }
    window->show();
    QTimer::singleShot(qEnvironmentVariableIntValue("ZENTARO_SHOW_MS") + 5000, qApp, &QApplication::quit);
    QApplication::exec();
}
