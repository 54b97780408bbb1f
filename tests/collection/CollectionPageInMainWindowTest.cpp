// The collection page inside the main window: opened as a tab and loaded once, the data
// commands it owns, minimising and restoring, the Home page's requests, what it asks of the
// main window as its page host, and the question about pending synchronisation when the window
// closes.

#include "data/ZentaroBackupTestSupport.h"

#include "framework/ZentaroItemEditorLinks.h"
#include "collection/FormZentaroCollection.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroKnownDatabases.h"
#include "platform/ui/Backstage.h"
#include "platform/text/Translation.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Ribbon.h"
#include "shell/FormZentaroMain.h"
#include "shell/ZentaroRegistrations.h"

#include <QAction>
#include <QFileInfo>
#include <QRadioButton>
#include <QScopeGuard>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class CollectionPageInMainWindowTest : public BackupTest
{
protected:
    void SetUp() override
    {
        BackupTest::SetUp();
        db = databaseWithItems(QStringLiteral("coins.fdb"), 5);
        ASSERT_TRUE(OpenDatabase(db));
        lists = std::make_unique<TDMZentaroList>();
        Settings->StartHomeModule = true;
        Settings->PageSize = 1000;
        ClearZentaroModulePages();
        RegisterZentaroModulePages();
        w = std::make_unique<TfrmZentaroMain>();
        frmZentaroMain = w.get();
        messages.clear();
    }
    void TearDown() override
    {
        frmZentaroMain = nullptr;
        w.reset();
        lists.reset();
        ClearZentaroModulePages();
        BackupTest::TearDown();
    }
    void choose(TZentaroModule m) { w->NavBar->setActiveGroup(TfrmZentaroMain::groupName(m)); }
    // Opens the collection page and waits for its first load.
    TfrmZentaroCollection* openPage()
    {
        w->resize(1280, 800);
        w->show();
        choose(TZentaroModule::Collection);
        auto* page = qobject_cast<TfrmZentaroCollection*>(w->modulePage(TZentaroModule::Collection));
        if (!page)
            return nullptr;
        QObject::connect(page, &TfrmZentaroCollection::MainListLoaded, [this] { ++loads; });
        EXPECT_TRUE(QTest::qWaitFor([page] { return page->FFormShow; }, 5000));
        return page;
    }
    bool dataCommandsEnabled() const
    {
        const bool find = w->findChild<QAction*>(QStringLiteral("btnFindAndReplace"))->isEnabled();
        const bool import = w->Ribbon->button(QStringLiteral("btnImportData"))->isEnabled();
        const bool exportData = w->Ribbon->button(QStringLiteral("btnExportData"))->isEnabled();
        EXPECT_EQ(find, import);
        EXPECT_EQ(find, exportData);
        return find;
    }

    ScriptedWaitUi waitUi;
    QString db;
    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<TfrmZentaroMain> w;
    int loads = 0;
};

TEST_F(CollectionPageInMainWindowTest, OpensAsATabLoadsOnceAndOwnsTheDataCommandsWhileCurrent)
{
    TfrmZentaroCollection* page = openPage();
    ASSERT_NE(page, nullptr);
    QTest::qWait(50);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(page->FRecCount, 5);
    EXPECT_EQ(w->pcForms->currentWidget(), page->GetTabParent());
    EXPECT_EQ(w->pcForms->tabText(w->pcForms->currentIndex()), QStringLiteral("Collections"));
    // The quick-filter pane lives in the page's navigation group; the view commands on the ribbon.
    EXPECT_TRUE(page->pnlNavBar->isVisible());
    EXPECT_NE(w->Ribbon->button(QStringLiteral("btnCollectionTableView")), nullptr);
    EXPECT_TRUE(dataCommandsEnabled());

    choose(TZentaroModule::Home);
    EXPECT_FALSE(dataCommandsEnabled());
    choose(TZentaroModule::Collection);
    EXPECT_TRUE(dataCommandsEnabled());
    QTest::qWait(20);
    EXPECT_EQ(loads, 1);  // same database, list open: no reload
}

TEST_F(CollectionPageInMainWindowTest, MinimisesAndComesBackThroughItsNavigationItem)
{
    TfrmZentaroCollection* page = openPage();
    ASSERT_NE(page, nullptr);
    w->HandleMinimize(page);
    EXPECT_FALSE(page->isVisible());
    auto* item = qobject_cast<QToolButton*>(page->GetMinimizedParent());
    ASSERT_NE(item, nullptr);
    choose(TZentaroModule::Home);
    QTest::mouseClick(item, Qt::LeftButton);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->GetMinimizedParent(), nullptr);
    EXPECT_EQ(w->pcForms->currentWidget(), page->GetTabParent());
    EXPECT_EQ(loads, 1);
}

TEST_F(CollectionPageInMainWindowTest, HomeRequestsAreServedOnceInTheirOrderAndAlwaysCleared)
{
    TfrmZentaroCollection* page = openPage();
    ASSERT_NE(page, nullptr);
    QStringList ran;
    // The page's own commands, enabled as stand-ins for the item editor and the web import (the
    // real editor would open modally).
    SetZentaroItemEditor({});
    for (const char* name : {"acnAddSingle", "acnAddWebSearch"}) {
        auto* a = page->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr);
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, [&ran, name] { ran << QString::fromLatin1(name); });
    }
    auto serve = [&] {
        page->StartExternalCallTimer();
        (void)QTest::qWaitFor([page] { return !page->tmrExecuteExternalCall->isActive(); }, 2000);
        QTest::qWait(5);
    };
    auto cleared = [&] { return !w->bCollectionAddSingel && !w->bCollectionAddAutomatic && !w->bCollectionAdvancedSearch; };

    w->bCollectionAddSingel = true;
    w->bCollectionAddAutomatic = true;
    serve();
    EXPECT_EQ(ran, QStringList{QStringLiteral("acnAddSingle")});
    EXPECT_TRUE(cleared());
    serve();
    EXPECT_EQ(ran.size(), 1);  // never twice

    // "Advanced Filter" opens the panel, and on an open panel only focuses the search box.
    w->bCollectionAdvancedSearch = true;
    w->bCollectionAddAutomatic = true;
    serve();
    EXPECT_TRUE(page->FilterPanelExpanded());
    EXPECT_EQ(ran.size(), 1);
    EXPECT_TRUE(cleared());
    w->bCollectionAdvancedSearch = true;
    serve();
    EXPECT_TRUE(page->FilterPanelExpanded());

    // A request whose command does not exist yet is cleared all the same.
    delete page->findChild<QAction*>(QStringLiteral("acnAddWebSearch"));
    w->bCollectionAddAutomatic = true;
    serve();
    EXPECT_TRUE(cleared());
}

TEST_F(CollectionPageInMainWindowTest, ShowsItsCountsAndRunsMainWindowCommandsThroughTheHost)
{
    TfrmZentaroCollection* page = openPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([this] { return loads == 1; }, 5000));
    EXPECT_EQ(w->StatusBarPanel(0)->text(), QStringLiteral("Showing 5 records"));
    EXPECT_EQ(w->StatusBarPanel(0)->text(), page->StatusPanelText(0));

    // "Customize..." of the status tab runs the main window's status editor, unless the main
    // window's command is disabled.
    QStringList shown;
    TfrmZentaroMain::ExecModal = [&shown](QDialog& d) {
        shown << QString::fromLatin1(d.metaObject()->className());
        return int(QDialog::Rejected);
    };
    const auto restore = qScopeGuard([] { TfrmZentaroMain::ExecModal = [](QDialog& d) { return d.exec(); }; });
    ASSERT_TRUE(page->acnStatusCustomize->isEnabled());
    page->acnStatusCustomize->trigger();
    EXPECT_EQ(shown, QStringList{QStringLiteral("TfrmZentaroListStatus")});
    w->action(QStringLiteral("acnDataStatus"))->setEnabled(false);
    page->acnStatusCustomize->trigger();
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(CollectionPageInMainWindowTest, AStatusMarkClickLightsTheSynchroButtonThroughTheChangeNotice)
{
    TfrmZentaroCollection* page = openPage();
    ASSERT_NE(page, nullptr);
    // The question the window asks once it is shown is answered first.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !w->tmrOnShow->isActive(); }, 10000));
    w->WaitForSynchroButton();
    for (const char* table : {"CON_COLLECTION", "CON_COL_STA_LINK", "CON_STATUS"})
        DMZentaro->FDConnection1->execSQL(QStringLiteral("UPDATE %1 SET SYNC = 0").arg(QLatin1String(table)));
    DMZentaro->FSynchroActive = true;
    Settings->MainDataStatusEdit = true;
    w->SetSynchroButton(false);
    // "Have" on the focused item: the page writes the link and tells nobody.
    page->tvListStatusMarkClicked(0, false, 1, QPoint());
    EXPECT_EQ(DMZentaro->FDConnection1->execSQLScalar(QStringLiteral("SELECT COUNT(*) FROM CON_COL_STA_LINK")).toInt(), 1);
    w->WaitForSynchroButton();
    EXPECT_TRUE(w->FSynchroNeeded);
}

TEST_F(CollectionPageInMainWindowTest, ClosingWithRowsWaitingForTheCloudAsksFirst)
{
    ASSERT_NE(openPage(), nullptr);
    Settings->ConformationCloseApplication = false;
    DMZentaro->FSynchroActive = true;
    DMZentaro->FDConnection1->execSQL(QStringLiteral("UPDATE CON_COLLECTION SET SYNC = 1"));
    w->SetSynchroButton(w->GetSynchroStatus());
    messages.queueAnswer(TMsgDlgBtn::mbNo);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("Some data need to be synchronized with cloud. Do you want to start Synchronization now?")});
}

} // namespace

namespace {

// Not a check: pictures of the page for a look at them.
//   ZENTARO_SHOT_DIR=/tmp build/tests/test_collection --gtest_also_run_disabled_tests --gtest_filter='*CollectionPageShowcase*'
TEST_F(CollectionPageInMainWindowTest, DISABLED_CollectionPageShowcase)
{
    const QString dir = qEnvironmentVariable("ZENTARO_SHOT_DIR", QStringLiteral("."));
    // In German, as the program shows it.
    text::LanguageDispatcher dispatcher;
    if (dispatcher.loadAllFromFile(QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil")))
        dispatcher.setActiveLanguage(10);
    TfrmZentaroCollection* page = openPage();
    ASSERT_NE(page, nullptr);
    w->resize(1500, 900);
    QTest::qWait(100);
    w->grab().save(dir + QStringLiteral("/collection.png"));
    page->acnAdvancedSearch->trigger();
    page->dbeFilterParIssuedYearFrom->setText(QStringLiteral("1990"));
    page->SetMainFilterActive();
    page->ApplyViewByStatusChecks();
    QTest::qWait(100);
    w->grab().save(dir + QStringLiteral("/collection-filter.png"));
    page->rbSearchLike2->setChecked(true);
    page->dbeFilterString->setText(QStringLiteral("Coin 3"));
    page->dbeFilterStringPropertiesButtonClick(0);
    QTest::qWait(100);
    w->grab().save(dir + QStringLiteral("/collection-search.png"));
    for (int view = 0; view < 4; ++view) {
        const char* names[] = {"btnCollectionGridViewDetail", "btnCollectionGridViewDetailPicture",
                               "btnCollectionGridViewCardDetailPicture", "btnCollectionGridViewCardPicture"};
        page->findChild<QAction*>(QString::fromLatin1(names[view]))->trigger();
        QTest::qWait(300);
        w->grab().save(dir + QStringLiteral("/collection-view%1.png").arg(view));
    }
}

} // namespace
