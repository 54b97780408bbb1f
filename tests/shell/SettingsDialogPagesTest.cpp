// The settings dialog with the program's own collection page open: the page takes the changed
// options at OK and keeps its "View by" choice over a renamed custom field and a language switch;
// the texts the page and the window write themselves follow the language.

#include "data/ZentaroBackupTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroKnownDatabases.h"
#include "framework/DataModuleHalvard.h"
#include "platform/ui/Backstage.h"
#include "platform/ui/NavigationBar.h"
#include "shell/FormZentaroMain.h"
#include "shell/FormZentaroSettingsMain.h"
#include "shell/ZentaroRegistrations.h"
#include "shell/ZentaroSecretStore.h"
#include "shell/ZentaroUserSettings.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>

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

// The texts the program writes itself, read off the collection page and the backstage: the
// caption of the "View by" choice, the status tree's own rows and its system statuses, the
// item count beside the paging fields, the quick filter's caption and the backstage titles.
QStringList ProgramTexts(TfrmZentaroMain& w, TfrmZentaroCollection& page)
{
    QStringList texts;
    texts << w.findChild<QLabel*>(QStringLiteral("labViewBy"))->text();
    QTreeWidget* tree = page.dbgViewByStatus;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        texts << tree->topLevelItem(g)->text(0);
        // A status row reads its name and its count; the count stays out.
        for (int s = 0; s < tree->topLevelItem(g)->childCount(); ++s)
            texts << tree->topLevelItem(g)->child(s)->text(0).section(QLatin1Char(' '), 0, 0);
    }
    texts << page.labItemsCount->text() << page.labFilterCaption->text();
    for (const char* name : {"bvtDatabase", "bvtHelp"})
        texts << w.BackstageView->page(QString::fromLatin1(name))->findChild<QLabel*>(QStringLiteral("backstageTitle"))->text();
    return texts;
}

TEST_F(SettingsDialogPagesTest, ALanguageSwitchRenewsEveryTextTheProgramWroteItself)
{
    TDMHalvard halvard(nullptr, shippedLanguageFile());
    TfrmZentaroSettings::LanguageFilePath = [] { return shippedLanguageFile(); };
    // One item has "Have": the tree shows the system statuses in their group.
    DMZentaro->FDConnection1->execSQL(QStringLiteral(
        "INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) SELECT FIRST 1 C.ID, S.ID FROM CON_COLLECTION C, CON_STATUS S "
        "WHERE S.SYS = 1 AND S.SYS_INDEX = 1"));
    page->StatusesEdited(false);
    // "undefined" ticked: the quick filter's caption names it.
    QTreeWidgetItem* undefined = page->dbgViewByStatus->topLevelItem(0)->child(1);
    ASSERT_EQ(undefined->text(0), QStringLiteral("undefined"));
    undefined->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(QTest::qWaitFor([this] { return page->labFilterCaption->text() == QStringLiteral("Status: undefined"); }, 5000));
    const QStringList english = {"View by", "System", "all", "undefined", "Status", "Have",
                                 "of 4", "Status: undefined", "Database", "Help"};
    const QStringList german = {"Anzeigen nach", "System", "alle", "undefiniert", "Status", "Vorhanden",
                                "von 4", "Status: undefiniert", "Datenbank", "Hilfe"};
    ASSERT_EQ(ProgramTexts(*w, *page), english);

    struct Step
    {
        int language;
        const QStringList& texts;
    };
    for (const Step& step : {Step{10, german}, Step{1, english}}) {
        auto d = open();
        d->cbAplicationLanguage->setCurrentIndex(d->cbAplicationLanguage->findData(step.language));
        // At once, while the dialog is still open; the system status is renamed at OK.
        QStringList atOnce = ProgramTexts(*w, *page);
        atOnce[5] = step.texts[5];
        EXPECT_EQ(atOnce, step.texts) << step.language;
        d->btnOK->click();
        EXPECT_EQ(ProgramTexts(*w, *page), step.texts) << step.language;
    }
}

// Not a check: pictures of a language switch for a look at them, and of the windows the manual
// describes.
//   screenshot out.png 60 -- env QT_QPA_PLATFORM=xcb ZENTARO_SHOT_DIR=/tmp build/tests/test_shell
//     --gtest_also_run_disabled_tests --gtest_filter='*LanguageSwitchShowcase*'
TEST_F(SettingsDialogPagesTest, DISABLED_LanguageSwitchShowcase)
{
    const QString dir = qEnvironmentVariable("ZENTARO_SHOT_DIR", QStringLiteral("."));
    TDMHalvard halvard(nullptr, shippedLanguageFile());
    TfrmZentaroSettings::LanguageFilePath = [] { return shippedLanguageFile(); };
    w->resize(1500, 900);
    const auto shoot = [&dir](QWidget* widget, const QString& name) {
        QTest::qWait(300);
        widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    };
    TfrmZentaroMain::ExecModal = [&shoot](QDialog& d) {
        d.show();
        shoot(&d, QString::fromLatin1(d.metaObject()->className()));
        return int(QDialog::Rejected);
    };
    const auto restore = qScopeGuard([] { TfrmZentaroMain::ExecModal = [](QDialog& d) { return d.exec(); }; });
    // The windows the manual describes, in English.
    page->dbgViewByStatus->topLevelItem(0)->child(1)->setCheckState(0, Qt::Checked);
    QTest::qWait(500);
    page->acnAdvancedSearch->trigger();
    shoot(w.get(), QStringLiteral("collection-filter-en"));
    page->acnAdvancedSearch->trigger();
    w->action(QStringLiteral("acnDataStatus"))->trigger();
    w->action(QStringLiteral("acnDataCountry"))->trigger();
    {
        auto d = open();
        d->show();
        shoot(d.get(), QStringLiteral("settings-en"));
    }
    // German, chosen in the settings window.
    const auto choose = [this](int language) {
        auto d = open();
        d->show();
        d->cbAplicationLanguage->setCurrentIndex(d->cbAplicationLanguage->findData(language));
        d->btnOK->click();
    };
    choose(10);
    shoot(w.get(), QStringLiteral("collection-de"));
    w->BackstageView->showBackstage();
    w->BackstageView->setCurrentPage(QStringLiteral("bvtDatabase"));
    shoot(w.get(), QStringLiteral("backstage-database-de"));
    w->BackstageView->setCurrentPage(QStringLiteral("bvtHelp"));
    shoot(w.get(), QStringLiteral("backstage-help-de"));
    w->BackstageView->hideBackstage();
    w->NavBar->setActiveGroup(TfrmZentaroMain::groupName(TZentaroModule::Home));
    shoot(w.get(), QStringLiteral("home-de"));
    // Back to English while Home is shown.
    choose(1);
    shoot(w.get(), QStringLiteral("home-en-after-switch"));
    w->NavBar->setActiveGroup(TfrmZentaroMain::groupName(TZentaroModule::Collection));
    shoot(w.get(), QStringLiteral("collection-en-after-switch"));
}

} // namespace
