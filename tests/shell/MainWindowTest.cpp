// The main window: its structure, module pages and navigation, placement and colour scheme.

#include "MainWindowTestPages.h"

#include "data/DataModuleZentaroTemp.h"
#include "framework/DataModuleHalvard.h"
#include "framework/HvxSettings.h"
#include "platform/text/Translation.h"
#include "platform/ui/Backstage.h"
#include "platform/ui/ColorScheme.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Ribbon.h"
#include "shell/FormZentaroMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTranslator>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Turns tabs into their object names, keeping the order, so the tests can compare both which tabs
// there are and how they are arranged.
QStringList names(const QList<RibbonTab*>& tabs)
{
    QStringList n;
    for (RibbonTab* t : tabs)
        n << t->objectName();
    return n;
}

// Gives each test a window that is built but not yet shown. Building alone opens no module page;
// the start page comes with show(), so tests can check the bare window first or change the
// settings and build another one.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        *Settings = TSettings();
        // Makes Home the start page whatever StartModule says. Tests that need another start
        // module switch this off and build a new window.
        Settings->StartHomeModule = true;
        // Registration comes before the window, which disables the commands and groups of modules
        // that have no page.
        RegisterTestModulePages();
        w = std::make_unique<TfrmZentaroMain>();
    }
    void TearDown() override
    {
        // The window goes before the page registrations and the settings it was built from. After
        // a test that has already reset it, this does nothing.
        w.reset();
        ClearZentaroModulePages();
        *Settings = TSettings();
        // The colour scheme belongs to the whole application, so a test that turned it dark would
        // otherwise pass it on to the next one.
        ColorScheme::applyToApplication(ColorScheme::defaultName());
    }

    QStringList visibleRibbonTabs() const { return names(w->Ribbon->visibleTabs()); }
    // Gives null when the module's page is not a TestModulePage, or when there is no page yet, so
    // tests assert on the result before they use it.
    TestModulePage* page(TZentaroModule m) const { return dynamic_cast<TestModulePage*>(w->modulePage(m)); }
    // Chooses a module through the navigation bar, so page, ribbon tab and commands have to follow
    // from the group change.
    void choose(TZentaroModule m) { w->NavBar->setActiveGroup(TfrmZentaroMain::groupName(m)); }

    // Held by pointer so that a test can destroy the window early or replace it with one built
    // under other settings.
    std::unique_ptr<TfrmZentaroMain> w;
};

} // namespace

// ---- Structure --------------------------------------------------------------------------

TEST_F(MainWindowTest, HasEveryCommandByNameWithItsCaptionAndShortcut)
{
    // An empty shortcut means that the command has none: an empty key sequence turns into an empty
    // string.
    const struct
    {
        const char* name;
        const char* caption;
        const char* shortcut;
    } expected[] = {
        {"acnSettings", "Settings", ""},
        {"acnDataCountry", "Country", ""},
        {"acnDataKeywords", "Keywords", ""},
        {"acnDataStatus", "Status", ""},
        {"acnDataQuantites", "Quantities", ""},
        {"acnDataPeople", "People", ""},
        {"acnDataCondition", "Conditions", ""},
        {"acnDefaultValues", "Default Values", ""},
        {"acnEditDropdownValues", "Edit Drop-Down Values", ""},
        {"acnDatabaseManage", "Manage Database", ""},
        {"acnDatabaseBackup", "Backup", ""},
        {"acnDatabaseRestore", "Restore", ""},
        {"acnExit", "Exit", "Ctrl+Alt+E"},
        {"acnModuleHome", "Home", ""},
        {"acnModuleCollection", "Collection", ""},
        {"acnModuleStatistics", "Statistics", ""},
        {"acnHelpFile", "Help", "F1"},
        {"acnOnlineSupport", "Online Support", ""},
        {"acnContactUs", "Contact Us", ""},
        {"acnHomepage", "Homepage", ""},
        {"acnAbout", "About", ""},
    };
    // The count catches a command that was added to the window without a row here; the loop alone
    // would only find missing ones.
    EXPECT_EQ(w->actionNames().size(), int(std::size(expected)));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        QAction* a = w->action(QString::fromLatin1(e.name));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromLatin1(e.caption));
        EXPECT_EQ(a->toolTip(), a->text());
        EXPECT_EQ(a->shortcut().toString(), QString::fromLatin1(e.shortcut));
    }
    // An unknown name is answered with null.
    EXPECT_EQ(w->action("nope"), nullptr);
}

TEST_F(MainWindowTest, RibbonHasFourTabsWithTheirGroupsQuickAccessAndHelp)
{
    // Compares the order as well: the three module tabs in module order, then Data.
    const QStringList tabs = names(w->Ribbon->tabs());
    EXPECT_EQ(tabs, QStringList({"rtModulHome", "rtModulCollections", "rtModulStatistics", "rtData"}));
    // The group captions must match in number and order. These are the groups of the window as
    // built, before a page has joined its own commands to them.
    const struct
    {
        const char* tab;
        const char* caption;
        char keyTip;
        QStringList groups;
    } expected[] = {
        {"rtModulHome", "Home", 'H', {"Modules", "Support", "About", "Exit"}},
        {"rtModulCollections",
         "Collection",
         'C',
         {"Modules", "Edit", "Printing", "Filter and Sort", "View", "Customization", "Colnect", "Cloud",
          "Online Search"}},
        {"rtModulStatistics", "Statistics", 'S', {"Modules", "View", "Search", "Export"}},
        {"rtData", "Data", 'D', {"Lookup Data", "Export", "Database"}},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.tab);
        RibbonTab* tab = w->Ribbon->tab(e.tab);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->caption(), e.caption);
        EXPECT_EQ(tab->keyTip(), QChar::fromLatin1(e.keyTip));
        QStringList groups;
        for (RibbonGroup* g : tab->groups())
            groups << g->caption();
        EXPECT_EQ(groups, e.groups);
    }

    // The Home tab and the Data tab carry the window's own commands.
    for (const char* name : {"acnHelpFile", "acnOnlineSupport", "acnAbout", "acnHomepage", "acnExit", "acnDataCountry",
                             "acnDataKeywords", "acnDataStatus", "acnDataQuantites", "acnDataPeople",
                             "acnDataCondition", "acnDefaultValues", "btnFindAndReplace", "acnEditDropdownValues",
                             "btnImportData", "btnExportData"})
        EXPECT_NE(w->Ribbon->button(name), nullptr) << name;
    EXPECT_NE(w->Ribbon->findChild<QComboBox*>("cbDatabaseList"), nullptr);
    EXPECT_NE(w->Ribbon->findChild<QLabel*>("labRibbonDatabaseID"), nullptr);

    // The names are read from each button's default action, which shows that the quick access
    // buttons share the window's actions instead of having their own.
    QStringList quick;
    for (QToolButton* b : w->Ribbon->quickAccessButtons())
        quick << b->defaultAction()->objectName();
    EXPECT_EQ(quick, QStringList({"acnSettings", "acnDatabaseManage"}));

    // Only one module tab is visible at a time, always beside "Data".
    EXPECT_EQ(visibleRibbonTabs(), QStringList({"rtModulHome", "rtData"}));
}

TEST_F(MainWindowTest, BackstageNavigationStatusBarProgressStripAndTimers)
{
    ASSERT_NE(w->BackstageView, nullptr);
    // The ribbon and the window must refer to the same backstage object.
    EXPECT_EQ(w->Ribbon->backstage(), w->BackstageView);
    EXPECT_EQ(w->BackstageView->pageNames(), QStringList({"bvtDatabase", "bvtHelp"}));
    QWidget* database = w->BackstageView->page("bvtDatabase");
    ASSERT_NE(database, nullptr);
    for (const char* name : {"cbEditDatabaseList", "labAboutDatabaseName", "labAboutDatabasePath", "labAboutDatabaseID"})
        EXPECT_NE(database->findChild<QWidget*>(name), nullptr) << name;
    ASSERT_NE(database->findChild<QPushButton*>("btnEditOpen"), nullptr);
    EXPECT_EQ(database->findChild<QPushButton*>("btnEditOpen")->text(), "Open");
    QWidget* help = w->BackstageView->page("bvtHelp");
    ASSERT_NE(help, nullptr);
    for (const char* name : {"labAboutApp", "labVersion1", "labVersion2"})
        EXPECT_NE(help->findChild<QLabel*>(name), nullptr) << name;

    // Navigation: three groups by index, each with its control; the splitter cannot close it.
    EXPECT_EQ(w->NavBar->groupCount(), 3);
    const char* groups[][3] = {{"nbgHome", "Home", "nbgHomeControl"},
                               {"nbgCollections", "Collection", "nbgCollectionsControl"},
                               {"nbgStatistics", "Statistics", "nbgStatisticsControl"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w->NavBar->groupName(i), groups[i][0]);
        EXPECT_EQ(w->NavBar->groupCaption(groups[i][0]), groups[i][1]);
        ASSERT_NE(w->NavBar->groupControl(groups[i][0]), nullptr);
        EXPECT_EQ(w->NavBar->groupControl(groups[i][0])->objectName(), groups[i][2]);
    }
    // The bar can be collapsed by its own means. Dragging the splitter handle is a separate way to
    // close it, and that one is switched off below.
    EXPECT_TRUE(w->NavBar->isCollapsible());
    auto* splitter = w->findChild<QSplitter*>("splNavBar");
    ASSERT_NE(splitter, nullptr);
    EXPECT_FALSE(splitter->isCollapsible(splitter->indexOf(w->NavBar)));

    // Status bar with its picker at the right end.
    auto* status = w->findChild<QStatusBar*>("StatusBarMain");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(w->cbDatabaseListBottom->parentWidget(), status);
    EXPECT_EQ(w->cbDatabaseListBottom->maxVisibleItems(), 12);
    EXPECT_FALSE(w->cbDatabaseListBottom->isEditable());
    EXPECT_EQ(w->labCurrentDatabase->text(), "Current Database:");

    // The catalog-search strip and its pictures are hidden.
    EXPECT_TRUE(w->panQAPIProgress->isHidden());
    EXPECT_EQ(w->imgProgress.size(), 12);
    for (QLabel* img : w->imgProgress)
        EXPECT_TRUE(img->isHidden());
    // The pictures are named from 1, so the last of the twelve has the index 11 and the name
    // imgProgress12.
    EXPECT_EQ(w->imgProgress.last()->objectName(), "imgProgress12");
    EXPECT_FALSE(w->Downloading(false));

    const struct
    {
        QTimer* timer;
        int interval;
    } timers[] = {{w->tmrOnShow, 1}, {w->tmrQAPISearch, 200}, {w->tmrQAPIForceStop, 5000}};
    // No timer may run before the window is shown; only the intervals are set by then.
    for (const auto& t : timers) {
        EXPECT_EQ(t.timer->interval(), t.interval);
        EXPECT_FALSE(t.timer->isActive());
    }
    // The window registers itself as the host for the pages. The cast makes both sides pointers to
    // the same base class for the comparison.
    EXPECT_EQ(HvxTDIHost(), static_cast<HvxTDIMainForm*>(w.get()));

    // The working datasets live as long as the window.
    ASSERT_NE(DMZentaroTemp, nullptr);
    EXPECT_EQ(DMZentaroTemp->parent(), w.get());
    w.reset();
    EXPECT_EQ(DMZentaroTemp, nullptr);
    EXPECT_EQ(HvxTDIHost(), nullptr);
}

// ---- Module pages and navigation --------------------------------------------------------

TEST_F(MainWindowTest, ShowingOpensTheStartModuleOnly)
{
    *Settings = TSettings();
    // Module 2 is Statistics. The fresh settings above also take back StartHomeModule from SetUp,
    // which would have led to Home.
    Settings->StartModule = 2;
    w = std::make_unique<TfrmZentaroMain>();
    w->show();
    // The fixture's first window was not shown and so created no page. The counts therefore come
    // from this window alone.
    EXPECT_EQ(TestStatisticsPage::created, 1);
    EXPECT_EQ(TestHomePage::created, 0);
    EXPECT_EQ(TestCollectionPage::created, 0);
    EXPECT_EQ(w->NavBar->activeGroup(), "nbgStatistics");
    EXPECT_EQ(visibleRibbonTabs(), QStringList({"rtModulStatistics", "rtData"}));
    EXPECT_EQ(w->Ribbon->currentTab()->objectName(), "rtModulStatistics");
    // A plain activation is the one that comes with a change of page; a forced one comes from a
    // refresh and is counted apart.
    EXPECT_EQ(page(TZentaroModule::Statistics)->plainActivations, 1);
    EXPECT_TRUE(w->action("acnModuleStatistics")->isChecked());
    // The page's command joined the Statistics tab.
    EXPECT_NE(w->Ribbon->button("acnViewPie"), nullptr);

    choose(TZentaroModule::Home);
    EXPECT_EQ(TestHomePage::created, 1);
    // Pages stay open when another one is chosen, so there are now two tabs: Statistics and Home.
    EXPECT_EQ(w->pcForms->count(), 2);
}

TEST_F(MainWindowTest, ChoosingAGroupCreatesItsPageOnceAndShowsOnlyItsRibbonTab)
{
    w->show();
    ASSERT_EQ(TestHomePage::created, 1);  // StartHomeModule
    choose(TZentaroModule::Collection);
    EXPECT_EQ(TestCollectionPage::created, 1);
    EXPECT_EQ(w->pcForms->count(), 2);
    TestModulePage* coll = page(TZentaroModule::Collection);
    ASSERT_NE(coll, nullptr);
    // The window's own pointer to the collection page must be the same object that modulePage()
    // returns.
    EXPECT_EQ(w->FfrmZentaroCollection.data(), coll);
    // The active page is given the navigation bar and the ribbon, and the page that was left has
    // its ribbon taken away. Only one page at a time works on the shared ribbon.
    EXPECT_EQ(coll->FNavBar, w->NavBar);
    EXPECT_EQ(coll->FRibbon, w->Ribbon);
    EXPECT_EQ(page(TZentaroModule::Home)->FRibbon, nullptr);
    EXPECT_EQ(visibleRibbonTabs(), QStringList({"rtModulCollections", "rtData"}));
    EXPECT_EQ(w->Ribbon->currentTab()->objectName(), "rtModulCollections");
    // One group change activates the page once, although it passes two activation points.
    EXPECT_EQ(coll->plainActivations, 1);

    // The tab sheet remembers the page's size when docked.
    auto* sheet = qobject_cast<TZentaroTabSheet*>(w->pcForms->currentWidget());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->form(), coll);
    // Tag packs the size into one number, width times 10000 plus height: 1024 by 768 gives
    // 10240768. Dividing by 10000 gives back the width and the remainder is the height, as long as
    // the height stays below 10000.
    EXPECT_EQ(sheet->Tag, 1024 * 10000 + 768);
    EXPECT_EQ(coll->GetTabParent(), sheet);
    // Docking moves the page's title to the tab and leaves the title empty. A title set later is
    // passed on to the tab again.
    EXPECT_EQ(w->pcForms->tabText(w->pcForms->currentIndex()), "Collection");
    EXPECT_TRUE(coll->windowTitle().isEmpty());

    // The page's navigation panel sits in its group; the Home panel was put away.
    EXPECT_EQ(coll->FNavBarControl->parentWidget(), w->NavBar->groupControl("nbgCollections"));
    EXPECT_TRUE(coll->FNavBarControl->isVisibleTo(w->NavBar->groupControl("nbgCollections")));

    // Back home and to the collection again: no new page, no new tab.
    choose(TZentaroModule::Home);
    // Leaving a page hides its navigation panel but keeps the page and its tab, so the return
    // below finds the same sheet.
    EXPECT_EQ(visibleRibbonTabs(), QStringList({"rtModulHome", "rtData"}));
    EXPECT_FALSE(coll->FNavBarControl->isVisible());
    EXPECT_TRUE(page(TZentaroModule::Home)->FNavBarControl->isVisible());
    choose(TZentaroModule::Collection);
    EXPECT_EQ(TestCollectionPage::created, 1);
    EXPECT_EQ(w->pcForms->count(), 2);
    EXPECT_EQ(w->pcForms->currentWidget(), sheet);
    // Two visits, two activations: the return counts once more, although no page is created.
    EXPECT_EQ(coll->plainActivations, 2);

    // The module actions do the same as the navigation groups.
    w->action("acnModuleStatistics")->trigger();
    EXPECT_EQ(w->NavBar->activeGroup(), "nbgStatistics");
    EXPECT_EQ(visibleRibbonTabs(), QStringList({"rtModulStatistics", "rtData"}));
    // Each module tab has its own modules menu, and all three show the current module, also those
    // on hidden tabs.
    for (const char* menu : {"rgHomeModulesMenu", "rgCollectionModulesMenu", "rgStatisticsModulesMenu"})
        EXPECT_EQ(w->Ribbon->button(menu)->text(), "Statistics");

    // Choosing a page's tab brings its group and ribbon tab along, activating the page once.
    w->pcForms->setCurrentWidget(sheet);
    EXPECT_EQ(w->NavBar->activeGroup(), "nbgCollections");
    EXPECT_EQ(visibleRibbonTabs(), QStringList({"rtModulCollections", "rtData"}));
    EXPECT_EQ(coll->plainActivations, 3);
}

TEST_F(MainWindowTest, AModuleWithoutAPageCannotBeChosen)
{
    // The window is built for a certain set of pages, so it is destroyed before that set changes
    // and a new one is built afterwards.
    w.reset();
    ClearZentaroModulePages();
    RegisterZentaroModulePage<TestHomePage>(TZentaroModule::Home);
    Settings->StartHomeModule = false;
    // Module 1 is Collection, which has no page here. The start falls back to Home instead of
    // opening an empty window.
    Settings->StartModule = 1;
    w = std::make_unique<TfrmZentaroMain>();
    w->show();
    EXPECT_EQ(w->NavBar->activeGroup(), "nbgHome");
    EXPECT_EQ(TestHomePage::created, 1);
    EXPECT_EQ(visibleRibbonTabs(), QStringList({"rtModulHome", "rtData"}));
    EXPECT_TRUE(w->action("acnModuleHome")->isEnabled());
    EXPECT_TRUE(w->NavBar->groupButton("nbgHome")->isEnabled());
    // A missing page closes both ways to its module, the command and the navigation group.
    for (const char* name : {"acnModuleCollection", "acnModuleStatistics"})
        EXPECT_FALSE(w->action(name)->isEnabled()) << name;
    for (const char* name : {"nbgCollections", "nbgStatistics"})
        EXPECT_FALSE(w->NavBar->groupButton(name)->isEnabled()) << name;
}

TEST_F(MainWindowTest, CollectionCommandsJoinTheRibbonWhenItsPageOpens)
{
    w->show();
    // Before the page opens there is no such button; the command belongs to the page and is added
    // with it.
    EXPECT_EQ(w->Ribbon->button("acnAddSingle"), nullptr);
    QToolButton* findReplace = w->Ribbon->button("btnFindAndReplace");
    ASSERT_NE(findReplace, nullptr);
    // Unlike the page's own commands, these two buttons are on the Data tab from the start and are
    // only disabled until the collection page can serve them.
    EXPECT_FALSE(findReplace->isEnabled());
    EXPECT_FALSE(w->Ribbon->button("btnImportData")->isEnabled());

    choose(TZentaroModule::Collection);
    TestModulePage* coll = page(TZentaroModule::Collection);
    ASSERT_NE(coll, nullptr);
    QToolButton* add = w->Ribbon->button("acnAddSingle");
    ASSERT_NE(add, nullptr);
    ASSERT_NE(add->menu(), nullptr);
    EXPECT_EQ(add->menu()->actions().size(), 2);
    EXPECT_NE(w->Ribbon->group("rgCollectionEdit")->findChild<QToolButton*>(), nullptr);
    EXPECT_NE(w->Ribbon->button("btnCollectionSynchro"), nullptr);
    EXPECT_NE(w->Ribbon->button("btnCollectionTableView"), nullptr);
    // A button whose menu would be empty is left out of the ribbon, not shown disabled.
    EXPECT_EQ(w->Ribbon->button("btnCollectionExportView"), nullptr);  // the page has none of its commands

    QToolButton* importData = w->Ribbon->button("btnImportData");
    EXPECT_TRUE(importData->isEnabled());
    ASSERT_NE(importData->menu(), nullptr);
    // The menu is filled from the import commands the page offers, and the test page has one.
    EXPECT_EQ(importData->menu()->actions().size(), 1);

    // "Find And Replace" runs the page's command, only while the collection group is active.
    EXPECT_TRUE(findReplace->isEnabled());
    // The button sits on the Data tab, so that tab is brought to the front before the click. This
    // changes only the ribbon; the collection group stays active, which the command needs.
    w->Ribbon->setCurrentTab(w->Ribbon->tab("rtData"));
    QTest::mouseClick(findReplace, Qt::LeftButton);
    EXPECT_EQ(coll->triggered, QStringList({"acnFindAndReplace"}));
    // Both buttons are disabled again although the collection page is still open: what counts is
    // the active group, not whether the page exists.
    choose(TZentaroModule::Home);
    EXPECT_FALSE(findReplace->isEnabled());
    EXPECT_FALSE(importData->isEnabled());
}

TEST_F(MainWindowTest, RefreshForcesTheActivePageOnly)
{
    // With no tab open there is no page to refresh, and the call must simply return.
    w->RefreshActiveForm();  // nothing open yet
    w->show();
    TestModulePage* home = page(TZentaroModule::Home);
    ASSERT_NE(home, nullptr);
    w->RefreshActiveForm();
    w->RefreshActiveForm();
    // Each call counts, even twice in a row for the same page. The rule that one change activates
    // a page once does not apply to a refresh.
    EXPECT_EQ(home->forcedActivations, 2);

    // A page of no module class is left alone.
    QWidget* other = new QLabel("Report");
    other->setWindowTitle("Report");
    w->OpenChildForm(nullptr, other, false);
    EXPECT_EQ(w->pcForms->count(), 2);
    w->RefreshActiveForm();
    EXPECT_EQ(home->forcedActivations, 2);
    EXPECT_EQ(w->NavBar->activeGroup(), "nbgHome");  // another form counts as Home

    // After a backup the refresh goes to the page of the current tab. Home is the active group
    // here but the report is in front, so the count stays at 2.
    w->DatabaseAfterBackup();  // Home active: the Home page shows the backup date
    EXPECT_EQ(home->forcedActivations, 2);  // ... but the active tab is the report
    // Tab 0 is the Home page, which was opened first. With it in front the same call refreshes it
    // and the count goes from 2 to 3.
    w->pcForms->setCurrentIndex(0);
    w->DatabaseAfterBackup();
    EXPECT_EQ(home->forcedActivations, 3);
}

TEST_F(MainWindowTest, AMinimisedPageComesBackThroughItsNavigationItem)
{
    w->show();
    choose(TZentaroModule::Collection);
    TestModulePage* coll = page(TZentaroModule::Collection);
    ASSERT_NE(coll, nullptr);
    // Kept to compare at the end: the tab must have the same caption after the page was parked and
    // brought back.
    const QString caption = w->pcForms->tabText(w->pcForms->currentIndex());

    // Docking left the page's title empty, so it is set before the page is parked and the item has
    // a text to take over.
    coll->setWindowTitle("Collection");  // the tab's caption travels to the item
    w->HandleMinimize(coll);
    EXPECT_FALSE(coll->isVisible());
    // While a page is parked, its minimized parent is the navigation item that brings it back;
    // once the page is restored this is null again.
    auto* item = qobject_cast<QToolButton*>(coll->GetMinimizedParent());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(w->NavBar->item(item->objectName()), item);
    EXPECT_EQ(item->text(), "Collection");
    EXPECT_EQ(item->toolTip(), "Collection");
    // The name is copied because the item is deleted after the click, and only its name can be
    // used to look for it then.
    const QString itemName = item->objectName();

    // Another group is chosen first, so the click has to bring back the page and its group, not
    // just show it in place.
    choose(TZentaroModule::Home);
    QTest::mouseClick(item, Qt::LeftButton);
    EXPECT_TRUE(coll->isVisible());
    EXPECT_EQ(coll->GetMinimizedParent(), nullptr);
    EXPECT_EQ(w->pcForms->currentWidget(), coll->GetTabParent());
    EXPECT_EQ(w->NavBar->activeGroup(), "nbgCollections");
    // The item is deleted later and not inside its own click. The test has no event loop running
    // that would do this, so the pending deletions are carried out here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w->NavBar->item(itemName), nullptr);
    EXPECT_EQ(w->pcForms->count(), 2);
    EXPECT_EQ(w->pcForms->tabText(w->pcForms->currentIndex()), caption);

    // Maximising a page that was never parked changes nothing.
    w->HandleMaximize(coll);
    // A null page must be accepted by both handlers. No check follows; it is enough that the calls
    // return.
    w->HandleMinimize(nullptr);
    w->HandleMaximize(nullptr);
}

TEST_F(MainWindowTest, TabCaptionsIgnoreBlanksAndForeignObjects)
{
    w->show();
    QObject* sheet = page(TZentaroModule::Home)->GetTabParent();
    // A caption of blanks only is ignored, since it would leave a tab without a readable name.
    w->SetTabCaption(sheet, "   ");
    EXPECT_EQ(w->pcForms->tabText(0), "Home");
    // Blanks around a real caption are kept as they are; they matter only for deciding whether the
    // caption is empty.
    w->SetTabCaption(sheet, " My Home ");
    EXPECT_EQ(w->pcForms->tabText(0), " My Home ");
    // The sheet is passed as a plain QObject, so an object of another class can arrive here. It
    // must leave all tabs as they are, and so must null.
    QObject notASheet;
    w->SetTabCaption(&notASheet, "x");
    w->SetTabCaption(nullptr, "x");
    EXPECT_EQ(w->pcForms->tabText(0), " My Home ");

    // A page that renames itself renames its tab.
    page(TZentaroModule::Home)->setWindowTitle("Start");
    EXPECT_EQ(w->pcForms->tabText(0), "Start");
}

// ---- Colour scheme ----------------------------------------------------------------------

TEST_F(MainWindowTest, ADarkSchemeRepaintsTheWindow)
{
    w->show();
    QWidget* statusBar = w->findChild<QStatusBar*>("StatusBarMain");
    // How light the parts look on screen: the mean lightness of their rendered pixels.
    const auto lightness = [](QWidget* part) {
        const QImage img = part->grab().toImage();
        qint64 sum = 0;
        int n = 0;
        for (int y = 0; y < img.height(); y += 3)
            for (int x = 0; x < img.width(); x += 3, ++n)
                sum += QColor(img.pixel(x, y)).lightness();
        return n ? int(sum / n) : -1;
    };
    // The values under the default scheme are measured first and serve as the base for both
    // comparisons below, so no fixed lightness has to be known.
    QList<QWidget*> parts = {w->Ribbon, w->NavBar, w->pcForms, statusBar};
    QList<int> light;
    for (QWidget* part : parts)
        light << lightness(part);
    EXPECT_EQ(w->labCurrentDatabase->palette().color(QPalette::WindowText), QColor(Qt::black));

    Settings->SkinName = "Office2016Dark";
    Settings->SkinStyle = 3;
    // Changing the settings alone repaints nothing; ApplySkin() brings them to the window.
    w->ApplySkin();
    EXPECT_EQ(w->Ribbon->colorScheme(), "Office2016Dark");
    EXPECT_EQ(w->Ribbon->ribbonStyle(), 3);
    // Each part must be more than 60 steps darker than before. A part that was at 240 has to come
    // out below 180, so a part that kept its light colours fails.
    for (int i = 0; i < parts.size(); ++i)
        EXPECT_LT(lightness(parts[i]), light[i] - 60) << parts[i]->objectName().toStdString();
    // The label's text has to turn with the background, or it would be black on dark.
    EXPECT_EQ(w->labCurrentDatabase->palette().color(QPalette::WindowText), QColor(Qt::white));

    // An unknown name falls back to the default scheme; saving the settings re-applies it.
    Settings->SkinName = "NoSuchSkin";
    // Saving is used here in place of ApplySkin(), so the return to light also shows that a save
    // applies the scheme.
    w->MngUserSettings(gaSave);
    // A difference of up to 3 steps is allowed; only the mean has to come back, not each pixel.
    for (int i = 0; i < parts.size(); ++i)
        EXPECT_NEAR(lightness(parts[i]), light[i], 3) << parts[i]->objectName().toStdString();
    EXPECT_EQ(w->labCurrentDatabase->palette().color(QPalette::WindowText), QColor(Qt::black));
}

// ---- Languages --------------------------------------------------------------------------

namespace {

// The path starts from the test's source folder, so the test reads the language file that the
// program ships, wherever it is run from.
QString shippedLanguageFile()
{
    return QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil");
}

// The translation contexts of the main window's texts: the window's own and those of the .ui
// files of its parts.
const QSet<QByteArray> MainWindowContexts = {"TfrmZentaroMain", "TZentaroRibbonDatabasePicker",
                                              "TZentaroBackstageDatabasePage", "TZentaroBackstageHelpPage",
                                              "TZentaroMainProgressStrip"};

// Records every text the main window asks to have translated, with its context.
class RecordingTranslator : public QTranslator
{
public:
    // Returning a null string tells Qt that there is no translation here, so the window shows its
    // source texts as usual while they are being recorded.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // Texts of other classes, such as the test pages, are passed over: only the contexts
        // listed above are checked for German.
        if (context && source && MainWindowContexts.contains(QByteArray(context)))
            asked.insert({QString::fromLatin1(context), QString::fromUtf8(source)});
        return QString();
    }
    // A QTranslator without a loaded file reports that it is empty. This one has no file but must
    // still count as a working translator.
    bool isEmpty() const override { return false; }
    // Changed inside translate(), which is const, so it has to be mutable. As a set it keeps a
    // text that is asked for several times only once.
    mutable QSet<std::pair<QString, QString>> asked;
};

} // namespace

TEST_F(MainWindowTest, SwitchingToGermanRetranslatesTheWindowAndEveryTextHasGerman)
{
    // The texts are asked for while the window is being built, so the fixture's window is of no
    // use here: a new one has to be built with the recorder in place.
    w.reset();
    RecordingTranslator recorder;
    QCoreApplication::installTranslator(&recorder);
    w = std::make_unique<TfrmZentaroMain>();
    w->show();
    choose(TZentaroModule::Collection);  // the page's sub-menus
    // Removed before the language dispatcher comes in. The recorder is a local object and must not
    // stay installed after the test.
    QCoreApplication::removeTranslator(&recorder);
    // If the recorder had heard nothing, the loop below would have nothing to check and the test
    // would pass without proof.
    ASSERT_GE(recorder.asked.size(), 50);
    text::LanguageFile file;
    ASSERT_TRUE(file.load(shippedLanguageFile()));
    QSet<QString> contexts;
    for (const auto& [context, source] : std::as_const(recorder.asked)) {
        contexts.insert(context);
        // 10 is German. The loop goes on after a failure, so one run names every text that lacks a
        // translation.
        EXPECT_TRUE(file.contains(10, context, source)) << context.toStdString() << ": " << source.toStdString();
    }
    // The recorder accepts only the listed contexts, so equal counts mean that each of them was
    // seen. A renamed class or .ui file would show up here.
    EXPECT_EQ(contexts.size(), MainWindowContexts.size());

    text::LanguageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.loadAllFromFile(shippedLanguageFile()));
    dispatcher.setActiveLanguage(10);
    // The language change reaches the widgets through events, so these are handled before the
    // texts are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->action("acnDataCountry")->text(), "Land");
    // The same word as the keyword list and the collection page use.
    EXPECT_EQ(w->action("acnDataKeywords")->text(), "Schlagwörter");
    EXPECT_EQ(w->Ribbon->tab("rtData")->caption(), "Daten");
    EXPECT_EQ(w->Ribbon->group("rgDataLookup")->caption(), "Stammdaten");
    EXPECT_EQ(w->NavBar->groupCaption("nbgCollections"), "Sammlung");
    EXPECT_EQ(w->labCurrentDatabase->text(), "Aktuelle Datenbank:");
    EXPECT_EQ(w->findChild<QLabel*>("labRibbonCurrent")->text(), "Aktuell:");
    EXPECT_EQ(w->findChild<QPushButton*>("btnEditOpen")->text(), "Öffnen");
    EXPECT_EQ(w->findChild<QPushButton*>("btnQAPISearchShow")->text(), "Fortschritt anzeigen");
    // Only the beginning is compared, because the database's own ID follows the label.
    EXPECT_TRUE(w->labRibbonDatabaseID->text().startsWith("Datenbank-ID:")) << w->labRibbonDatabaseID->text().toStdString();
    // The menu button shows the current module, Collection, and has to be translated although its
    // text was set while the program was running.
    EXPECT_EQ(w->Ribbon->button("rgHomeModulesMenu")->text(), "Sammlung");
    EXPECT_EQ(w->Ribbon->button("btnCollectionTableView")->text(), "Tabellenansicht");
    // Switching back must bring the source texts again, which shows that the window translates
    // from them and not from the German texts it shows.
    dispatcher.setActiveLanguage(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->action("acnDataCountry")->text(), "Country");
    EXPECT_EQ(w->NavBar->groupCaption("nbgCollections"), "Collection");
}
