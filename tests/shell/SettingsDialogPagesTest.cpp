// The settings dialog with the program's own collection page open: the page takes the changed
// options at OK and keeps its "View by" choice over a renamed custom field and a language switch.

#include "data/ZentaroBackupTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroKnownDatabases.h"
#include "framework/DataModuleHalvard.h"
#include "platform/ui/NavigationBar.h"
#include "shell/FormZentaroMain.h"
#include "shell/FormZentaroSettingsMain.h"
#include "shell/ZentaroRegistrations.h"
#include "shell/ZentaroSecretStore.h"
#include "shell/ZentaroUserSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

QString shippedLanguageFile()
{
    return QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath(QStringLiteral("../../translations/zentaro.sil"));
}

class SettingsDialogPagesTest : public BackupTest
{
protected:
    void SetUp() override
    {
        BackupTest::SetUp();
        ASSERT_TRUE(OpenDatabase(databaseWithItems(QStringLiteral("coins.fdb"), 5)));
        lists = std::make_unique<TDMZentaroList>();
        user.DocumentsFolder = [this] { return tempDir(); };
        user.Secrets = &store;
        TfrmZentaroMain::UserSettingsHandler = [this](TfrmZentaroMain&, int action) {
            user.MngUserSettings(TUserSettingsAction(action));
        };
        savedLanguageFile = TfrmZentaroSettings::LanguageFilePath;
        ClearZentaroModulePages();
        RegisterZentaroModulePages();
        w = std::make_unique<TfrmZentaroMain>();
        frmZentaroMain = w.get();
        Settings->StartHomeModule = true;
        Settings->ShowStartingTips = false;
        Settings->PageSize = 1000;
        w->resize(1280, 800);
        w->show();
        w->NavBar->setActiveGroup(TfrmZentaroMain::groupName(TZentaroModule::Collection));
        page = qobject_cast<TfrmZentaroCollection*>(w->modulePage(TZentaroModule::Collection));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow; }, 5000));
    }
    void TearDown() override
    {
        TfrmZentaroSettings::LanguageFilePath = savedLanguageFile;
        frmZentaroMain = nullptr;
        w.reset();
        lists.reset();
        TfrmZentaroMain::UserSettingsHandler = nullptr;
        ClearZentaroModulePages();
        BackupTest::TearDown();
    }
    std::unique_ptr<TfrmZentaroSettings> open()
    {
        auto d = std::make_unique<TfrmZentaroSettings>();
        d->FfrmZentaroMain = w.get();
        return d;
    }

    ScriptedWaitUi waitUi;
    MemorySecretStore store;
    TZentaroUserSettings user;
    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<TfrmZentaroMain> w;
    TfrmZentaroCollection* page = nullptr;
    std::function<QString()> savedLanguageFile;
};

TEST_F(SettingsDialogPagesTest, RenamingTheThirdCustomFieldKeepsItChosenInViewBy)
{
    ASSERT_GT(page->cbViewBy->count(), 19);
    page->cbViewBy->setCurrentIndex(19);
    const QString before = page->cbViewBy->currentText();
    auto d = open();
    d->dbeRenameCustom3->setText(QStringLiteral("Tray"));
    d->dbeCurrency->setText(QStringLiteral("EUR"));
    d->btnOK->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_NE(before, QStringLiteral("Tray"));
    EXPECT_EQ(page->cbViewBy->currentText(), QStringLiteral("Tray"));
    EXPECT_EQ(page->cbViewBy->currentIndex(), 19);
}

TEST_F(SettingsDialogPagesTest, ALanguageSwitchKeepsThePageSelections)
{
    TDMHalvard halvard(nullptr, shippedLanguageFile());
    TfrmZentaroSettings::LanguageFilePath = [] { return shippedLanguageFile(); };
    page->cbViewBy->setCurrentIndex(3);
    auto d = open();
    const int german = d->cbAplicationLanguage->findData(10);
    ASSERT_GE(german, 0);
    d->cbAplicationLanguage->setCurrentIndex(german);
    EXPECT_EQ(halvard.siLangDispatcher->activeLanguage(), 10);
    EXPECT_EQ(page->cbViewBy->currentIndex(), 3);
    d->btnOK->click();
    EXPECT_EQ(page->cbViewBy->currentIndex(), 3);
    halvard.siLangDispatcher->setActiveLanguage(1);
}

} // namespace
