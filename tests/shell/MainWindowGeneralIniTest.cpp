// The main window's place and size go through General.ini: a close and a restart keep them.

#include "MainWindowTestPages.h"
#include "support/TempDirTest.h"

#include "framework/HvxSettings.h"
#include "platform/ini/IniFile.h"
#include "shell/FormZentaroDlgFirstStart.h"
#include "shell/FormZentaroMain.h"
#include "shell/ZentaroSecretStore.h"
#include "shell/ZentaroUserSettings.h"

#include <QCheckBox>
#include <QFile>
#include <QTest>

#include <memory>

namespace {

class MainWindowGeneralIniTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        RegisterTestModulePages();
        m_settings.DocumentsFolder = [this] { return tempDir(); };
        m_settings.Secrets = &m_store;
        TfrmZentaroMain::UserSettingsHandler = [this](TfrmZentaroMain&, int action) {
            m_settings.MngUserSettings(TUserSettingsAction(action));
        };
        *Settings = TSettings();
    }
    void TearDown() override
    {
        TfrmZentaroMain::UserSettingsHandler = nullptr;
        ClearZentaroModulePages();
        *Settings = TSettings();
    }

    // One run of the program: a fresh settings object, the window created (General.ini is
    // loaded) and placed as on a full HD screen, shown.
    std::unique_ptr<TfrmZentaroMain> start()
    {
        *Settings = TSettings();
        auto w = std::make_unique<TfrmZentaroMain>();
        w->SetFormPosition(QSize(1920, 1080), QRect(0, 0, 1920, 1080));
        w->show();
        return w;
    }

    MemorySecretStore m_store;
    TZentaroUserSettings m_settings;
};

} // namespace

TEST_F(MainWindowGeneralIniTest, CloseAndRestartKeepsPlaceAndSize)
{
    {
        auto w = start();
        EXPECT_EQ(w->size(), QSize(1500, 940));  // nothing saved yet
        w->move(70, 40);
        w->resize(1300, 820);
        w->MngUserSettings(gaSave);
    }
    ASSERT_TRUE(QFile::exists(Settings->IniGeneralUserSettings));
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        auto w = start();
        EXPECT_EQ(w->size(), QSize(1300, 820));
        EXPECT_EQ(w->pos(), QPoint(70, 40));
        w->MngUserSettings(gaSave);
    }
}

TEST_F(MainWindowGeneralIniTest, StartingTipsTickedAwayAreWrittenToGeneralIniAtOnce)
{
    const auto savedExec = TfrmZentaroMain::ExecModal;
    int tipsShown = 0;
    TfrmZentaroMain::ExecModal = [&](QDialog& d) {
        ++tipsShown;
        static_cast<TfrmZentaroDlgFirstStart&>(d).chkDontShowMeAgain->setChecked(true);
        return int(QDialog::Accepted);
    };
    {
        auto w = start();  // no General.ini yet: the tips show
        ASSERT_TRUE(QTest::qWaitFor([&] { return tipsShown == 1; }, 5000));
        // Written while the window is still open, not only when it goes.
        const IniFile ini(Settings->IniGeneralUserSettings);
        EXPECT_FALSE(ini.readBool(QStringLiteral("Main"), QStringLiteral("SHOW_STARTING_TIPS"), true));
    }
    // The next start shows no tips.
    {
        auto w = start();
        QTest::qWait(30);
        EXPECT_EQ(tipsShown, 1);
        EXPECT_FALSE(Settings->ShowStartingTips);
    }
    TfrmZentaroMain::ExecModal = savedExec;
}
