// The statistics page inside the main window: the navigation group creates it, its actions
// sit on the Statistics ribbon tab, and the chart buttons there follow the active diagram.

#include "data/ZentaroBackupTestSupport.h"

#include "data/DataModuleZentaroList.h"
#include "data/ZentaroKnownDatabases.h"
#include "data/ZentaroStatisticsSql.h"
#include "platform/text/Translation.h"
#include "platform/ui/Backstage.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Ribbon.h"
#include "collection/FormZentaroCollection.h"
#include "reports/FormZentaroStatistics.h"
#include "shell/FormZentaroMain.h"
#include "shell/ZentaroRegistrations.h"

#include <QAction>
#include <QDir>
#include <QComboBox>
#include <QGroupBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Fixture with a real main window over a five-item database. SetUp opens the database and
// registers the module pages before it builds the window, and TearDown takes things down in the
// opposite order, so the window never outlives what it was built on.
class StatisticsPageInMainWindowTest : public BackupTest
{
protected:
    void SetUp() override
    {
        BackupTest::SetUp();
        db = databaseWithItems(QStringLiteral("coins.fdb"), 5);
        ASSERT_TRUE(OpenDatabase(db));
        lists = std::make_unique<TDMZentaroList>();
        Settings->StartHomeModule = true;
        // Cleared before registering, so that page registrations made earlier in the same process
        // do not add to the ones this test makes.
        ClearZentaroModulePages();
        RegisterZentaroModulePages();
        w = std::make_unique<TfrmZentaroMain>();
        frmZentaroMain = w.get();
    }
    void TearDown() override
    {
        // The global is a plain pointer to the window that w owns. It is cleared first, so nothing
        // can reach the window through it while reset destroys it. The lists go after the window
        // because they were created before it.
        frmZentaroMain = nullptr;
        w.reset();
        lists.reset();
        ClearZentaroModulePages();
        BackupTest::TearDown();
    }
    // Finds the button through its default action, so a test needs no button names. Returns null
    // when no tool button under the ribbon carries the action, which is how the tests notice an
    // action missing from the ribbon.
    QToolButton* ribbonButtonOf(QAction* AAction) const
    {
        for (QToolButton* b : w->Ribbon->findChildren<QToolButton*>())
            if (b->defaultAction() == AAction)
                return b;
        return nullptr;
    }

    ScriptedWaitUi waitUi;
    QString db;
    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<TfrmZentaroMain> w;
};

TEST_F(StatisticsPageInMainWindowTest, TheNavigationGroupOpensThePageAndTheRibbonFollowsItsDiagram)
{
    w->resize(1280, 800);
    w->show();
    w->NavBar->setActiveGroup(TfrmZentaroMain::groupName(TZentaroModule::Statistics));
    auto* page = qobject_cast<TfrmZentaroStatistics*>(w->modulePage(TZentaroModule::Statistics));
    ASSERT_NE(page, nullptr);
    // Switching the group does not finish the page's first show at once. qWaitFor keeps the event
    // loop running until the flag is set or five seconds have passed; rows read earlier might not
    // be loaded yet.
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->FFormShow; }, 5000));
    EXPECT_EQ(page->tabStatistics->recordCount() > 0, true);
    EXPECT_TRUE(page->pnlNavBar->isVisible());

    // The position in this array is the number that ActiveDiagram() returns: 0 bar, 1 column, 2
    // line, 3 pie. The loops below use one index for the action, the button and the diagram, so
    // the order must stay.
    const std::array<QAction*, 4> diagrams{page->acnViewBar, page->acnViewColumn, page->acnViewLine, page->acnViewPie};
    std::array<QToolButton*, 4> buttons{};
    for (int i = 0; i < 4; ++i) {
        buttons[size_t(i)] = ribbonButtonOf(diagrams[size_t(i)]);
        ASSERT_NE(buttons[size_t(i)], nullptr) << i;
    }
    for (QAction* a : {page->acnExportViewXLSX, page->acnExportViewXML, page->acnExportViewHTML})
        EXPECT_NE(ribbonButtonOf(a), nullptr) << a->objectName().toStdString();
    // Real clicks on the ribbon buttons, not triggers on the actions. After each click exactly one
    // of the four may be down: after 3 only the pie button, then after 0 the pie button must have
    // come up again and the bar button gone down.
    for (int chosen : {3, 0, 2}) {
        QTest::mouseClick(buttons[size_t(chosen)], Qt::LeftButton);
        EXPECT_EQ(page->ActiveDiagram(), chosen);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(buttons[size_t(i)]->isChecked(), i == chosen) << "chosen " << chosen << ", button " << i;
    }
}

TEST_F(StatisticsPageInMainWindowTest, ALanguageSwitchRenamesThePageAndItsDockedPane)
{
    text::LanguageDispatcher dispatcher;
    // The translation file is found relative to the test source folder, so the test does not
    // depend on the directory it is started from.
    ASSERT_TRUE(dispatcher.loadAllFromFile(
        QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil")));
    w->resize(1280, 800);
    w->show();
    w->NavBar->setActiveGroup(TfrmZentaroMain::groupName(TZentaroModule::Statistics));
    auto* page = qobject_cast<TfrmZentaroStatistics*>(w->modulePage(TZentaroModule::Statistics));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->FFormShow; }, 5000));
    // The pane has left the page's widget tree, so a renaming that only walked the page's children
    // would miss it. This check makes sure that the test really covers that case.
    ASSERT_FALSE(page->isAncestorOf(page->pnlNavBar)) << "the pane is docked in the navigation group";
    // Language 10 is the German one and 1 the English one, as the expected texts show. The events
    // are processed before the checks, so that updates posted by the switch have arrived.
    dispatcher.setActiveLanguage(10);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->cbViewBy->itemText(sgCountry), QStringLiteral("Land"));
    EXPECT_EQ(page->gbViewBy->title(), QStringLiteral("Anzeigen nach"));
    EXPECT_EQ(page->acnViewPie->text(), QStringLiteral("Kreisdiagramm"));
    EXPECT_EQ(page->tvStatisticsDetailsTable->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Land"));
    // Switching back shows that the texts can be renamed from German as well, not only from the
    // texts the page was created with.
    dispatcher.setActiveLanguage(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->cbViewBy->itemText(sgCountry), QStringLiteral("Country"));
}

// The collection page rebuilds its status list after the statuses changed; the main window
// hands that on to the open statistics page, whose list shows the new name with its tick kept.
TEST_F(StatisticsPageInMainWindowTest, TheCollectionPagesStatusRebuildReachesTheStatisticsPage)
{
    execIn(db, QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, IS_GROUP, POS, SYS) VALUES (8000, 'Mine', 1, 3, 0)"));
    // The status hangs under group 8000 through GROUP_ID, which is why statusItem below looks for
    // it among the children of the top-level entries.
    execIn(db, QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, GROUP_ID, IS_GROUP, COLOR_INDEX, POS, SYS) "
                              "VALUES (8001, 'Gift', 8000, 0, 2, 1, 0)"));
    execIn(db, QStringLiteral("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) SELECT MIN(ID), 8001 FROM CON_COLLECTION"));
    w->resize(1280, 800);
    w->show();
    w->NavBar->setActiveGroup(TfrmZentaroMain::groupName(TZentaroModule::Statistics));
    auto* statistics = qobject_cast<TfrmZentaroStatistics*>(w->modulePage(TZentaroModule::Statistics));
    ASSERT_NE(statistics, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([statistics] { return statistics->FFormShow; }, 5000));
    // Asking for a page that is already open must give back the same instance, not a second one;
    // the pointer is used until the end of the test.
    EXPECT_EQ(w->OpenModulePage(TZentaroModule::Statistics), statistics);
    // Switching the group brings the collection page into being, which the rebuild below needs.
    // The statistics page stays alive behind it.
    w->NavBar->setActiveGroup(TfrmZentaroMain::groupName(TZentaroModule::Collection));
    auto* collection = qobject_cast<TfrmZentaroCollection*>(w->modulePage(TZentaroModule::Collection));
    ASSERT_NE(collection, nullptr);

    // Looks through the children of every group and returns the first whose text starts with the
    // given name, or null. Matching the start leaves room for text after the name.
    auto statusItem = [statistics](const QString& AStartsWith) -> QTreeWidgetItem* {
        QTreeWidget* tree = statistics->dbgViewByStatus;
        for (int g = 0; g < tree->topLevelItemCount(); ++g)
            for (int c = 0; c < tree->topLevelItem(g)->childCount(); ++c)
                if (tree->topLevelItem(g)->child(c)->text(0).startsWith(AStartsWith))
                    return tree->topLevelItem(g)->child(c);
        return nullptr;
    };
    QTreeWidgetItem* gift = statusItem(QStringLiteral("Gift"));
    ASSERT_NE(gift, nullptr);
    gift->setCheckState(0, Qt::Checked);
    // Lets the delayed reaction to the tick run out, so that the rebuild starts from a settled
    // state and not from a pending filter.
    ASSERT_TRUE(QTest::qWaitFor([statistics] { return !statistics->tmrViewByListStatus->isActive(); }, 5000));

    // The rename goes straight to the database, so neither page learns of it before the collection
    // page is told to rebuild. The item is then looked up anew, because a rebuild may replace the
    // tree items and leave the old pointer invalid.
    execIn(db, QStringLiteral("UPDATE CON_STATUS SET NAME = 'Present' WHERE ID = 8001"));
    collection->SetViewByStatusGrid(true);
    EXPECT_EQ(statusItem(QStringLiteral("Gift")), nullptr);
    QTreeWidgetItem* present = statusItem(QStringLiteral("Present"));
    ASSERT_NE(present, nullptr);
    EXPECT_EQ(present->checkState(0), Qt::Checked);
    // The entry for all statuses must stay unticked; a rebuild that fell back to it would lose the
    // user's choice even if the new name were shown.
    QTreeWidgetItem* all = statusItem(QStringLiteral("all"));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->checkState(0), Qt::Unchecked);
}

// Not a check: the main window with the statistics page and its ribbon tab, the pie diagram
// chosen, saved as pictures (English, with the filter panel open, and German) for a look at them.
//   ZENTARO_SHOT_DIR=/tmp build/tests/test_reports --gtest_also_run_disabled_tests --gtest_filter='*StatisticsMainWindowShowcase*'
TEST_F(StatisticsPageInMainWindowTest, DISABLED_StatisticsMainWindowShowcase)
{
    const QString dir = qEnvironmentVariable("ZENTARO_SHOT_DIR", QStringLiteral("."));
    text::LanguageDispatcher dispatcher;
    dispatcher.loadAllFromFile(QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil"));
    w->resize(1500, 900);
    w->show();
    w->NavBar->setActiveGroup(TfrmZentaroMain::groupName(TZentaroModule::Statistics));
    auto* page = qobject_cast<TfrmZentaroStatistics*>(w->modulePage(TZentaroModule::Statistics));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->FFormShow; }, 5000));
    page->acnViewPie->trigger();
    // Gives the event loop time to lay out and paint the chart before the window is grabbed.
    QTest::qWait(300);
    w->grab().save(dir + QStringLiteral("/statistics-main.png"));
    // The filter panel opened: the ribbon's Advanced Filter button is down.
    page->acnAdvancedFilter->trigger();
    QTest::qWait(300);
    w->grab().save(dir + QStringLiteral("/statistics-main-filter.png"));
    // A second trigger closes the filter panel again, so the German picture is taken without it.
    page->acnAdvancedFilter->trigger();
    dispatcher.setActiveLanguage(10);
    QCoreApplication::processEvents();
    page->acnViewColumn->trigger();
    QTest::qWait(300);
    w->grab().save(dir + QStringLiteral("/statistics-main-de.png"));
}

} // namespace
