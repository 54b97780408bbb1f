// The collection page's commands that open windows of other folders: enabled only while their
// window is installed, shown through the main window with its modal flags set, handed the
// page's state, and followed by the refresh their result asks for.

#include "CollectionTestSupport.h"
#include "../support/ScriptedMessageService.h"
#include "fakes/FakeCatalogServer.h"

#include "collection/FormZentaroCollection.h"
#include "collection/ZentaroCollectionListViews.h"
#include "data/DataModuleZentaroList.h"
#include "framework/ZentaroPageHost.h"
#include "framework/ZentaroWindowOpeners.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"
#include "reports/ZentaroImportWindows.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QTest>

namespace {

// The main window as the commands see it: it records the windows run through it and what the
// commands asked of it afterwards.
class RecordingHost : public TZentaroPageHost
{
public:
    // The queries up to the status text give fixed neutral answers and their commands do nothing.
    // The rest of the class either counts calls or returns a flag that a test can set.
    TZentaroHomeRequests HomeRequests() const override { return {}; }
    void ClearHomeRequests() override {}
    bool CommandEnabled(const QString&) const override { return false; }
    bool TriggerCommand(const QString&) override { return false; }
    Ribbon* PageRibbon() const override { return nullptr; }
    QWidget* ProgressStrip() const override { return nullptr; }
    void SetStatusPanelText(int, const QString&) override {}
    bool CatalogSearchRunning() const override { return searchRunning; }
    void ShowCatalogSearch() override { ++searchShown; }
    void HideCatalogSearchBox() override { ++searchHidden; }
    // Runs the callback synchronously with both flags raised, so an opener called inside it can
    // read the state a window would see while it is open. The flags are lowered only after the
    // callback returns, and that lets a test check afterwards that nothing stays modal.
    void RunPageWindow(const std::function<void()>& AWindow, bool ADatabaseManage) override
    {
        modal = true;
        databaseManage = ADatabaseManage;
        ++windowsRun;
        AWindow();
        modal = false;
        databaseManage = false;
    }
    void RefreshActiveForm() override { ++activeFormRefreshes; }
    void RefreshSynchroButton() override { ++synchroRefreshes; }

    bool searchRunning = false;
    int searchShown = 0;
    int searchHidden = 0;
    bool modal = false;
    bool databaseManage = false;
    int windowsRun = 0;
    int activeFormRefreshes = 0;
    int synchroRefreshes = 0;
};

// SetUp and TearDown walk this table to remove openers, which are registered outside the fixture
// and would otherwise carry over into the next test. A window that a test installs has to be
// listed here.
const TZentaroWindow kAllWindows[] = {
    TZentaroWindow::ImportDataFromDatabase, TZentaroWindow::ImportDataFromTXT, TZentaroWindow::ImportFromColnectAccount,
    TZentaroWindow::UpdateDataFromWeb,      TZentaroWindow::SynchroDataWithCloud, TZentaroWindow::SynchroSettings,
    TZentaroWindow::SynchroManage};

class CollectionWindowCommandsTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // Openers are cleared before the page is created, so its commands start out disabled.
        for (TZentaroWindow w : kAllWindows)
            SetZentaroWindowOpener(w, nullptr);
        // Far more than the four items of the fixture, so the list holds all of them, plus an
        // imported fifth, on one page.
        Settings->PageSize = 1000;
        Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
        path = newDatabase();
        {
            // The inner scope closes this attachment before the data module connects to the same
            // database.
            auto att = attach(path);
            FillCollectionFixture(*att);
        }
        ASSERT_TRUE(dm->SetConnection(path));
        lists = std::make_unique<TDMZentaroList>();
        page = std::make_unique<TfrmZentaroCollection>();
        page->resize(1200, 700);
        page->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow; }, 5000));
        ASSERT_TRUE(page->tabCollectionList->active());
        // Connected only once the page is shown and its list is open, so the counter covers
        // reloads caused by commands and not the first load.
        QObject::connect(page.get(), &TfrmZentaroCollection::MainListLoaded, [this] { ++loads; });
        SetZentaroPageHost(&host);
    }
    void TearDown() override
    {
        // The host is detached before the page is destroyed, so the page cannot reach it through
        // the global pointer while it is being taken down.
        SetZentaroPageHost(nullptr);
        for (TZentaroWindow w : kAllWindows)
            SetZentaroWindowOpener(w, nullptr);
        page.reset();
        lists.reset();
        DataModuleTest::TearDown();
    }
    // Installs a stand-in window that records its hand-over and returns AResult; ADuring runs
    // while it is "open".
    void install(TZentaroWindow AWindow, TZentaroWindowResult AResult, std::function<void()> ADuring = {})
    {
        // The result and the callback are captured by value because they are used long after
        // install returns. The host flags and the list's enabled state are copied here, during the
        // call, since they change back once the window closes.
        SetZentaroWindowOpener(AWindow, [this, AResult, ADuring](QWidget* AParent, const TZentaroWindowHandOver& AHandOver) {
            ++opened;
            parent = AParent;
            handOver = AHandOver;
            modalWhileOpen = host.modal;
            manageWhileOpen = host.databaseManage;
            listEnabledWhileOpen = page->dbgList->isEnabled();
            if (ADuring)
                ADuring();
            return AResult;
        });
        // Lets the page's actions pick up the opener that was just registered. Without this a
        // trigger would meet a disabled action.
        page->EnableWindowCommands();
    }
    // Looks in the page's open list instead of querying the database afresh, so a row inserted
    // from outside shows up only after a reload.
    bool listHolds(const QString& AName) { return page->tabCollectionList->locate(QStringLiteral("NAME"), AName); }

    QString path;
    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<TfrmZentaroCollection> page;
    // Members are destroyed in reverse order, so the host would go before the page declared above
    // it. TearDown therefore resets the page itself.
    RecordingHost host;
    int loads = 0;
    int opened = 0;
    QWidget* parent = nullptr;
    TZentaroWindowHandOver handOver;
    bool modalWhileOpen = false;
    bool manageWhileOpen = false;
    // Starts as true so that an expectation of false can hold only if an opener really ran and
    // found the list disabled.
    bool listEnabledWhileOpen = true;
};

TEST_F(CollectionWindowCommandsTest, ACommandIsEnabledExactlyWhileItsWindowIsInstalled)
{
    // Two actions share the SynchroDataWithCloud window, so eight actions stand against seven
    // windows.
    const struct
    {
        QAction* action;
        TZentaroWindow window;
        const char* text;
    } cases[] = {
        {page->acnImportDataFromDatabase, TZentaroWindow::ImportDataFromDatabase, "From Zentaro Database"},
        {page->acnImportDataFromTXT, TZentaroWindow::ImportDataFromTXT, "From Text File (CSV)"},
        {page->acnImportFromColnectAccount, TZentaroWindow::ImportFromColnectAccount, "From Colnect Account"},
        {page->acnUpdateRecordsWeb, TZentaroWindow::UpdateDataFromWeb, "Update Coins Automatically"},
        {page->acnSynchro, TZentaroWindow::SynchroDataWithCloud, "Synchro"},
        {page->acnSynchroTemp, TZentaroWindow::SynchroDataWithCloud, "Synchronization"},
        {page->acnSynchroSettings, TZentaroWindow::SynchroSettings, "Synchronization - Settings"},
        {page->acnSynchroManage, TZentaroWindow::SynchroManage, "Manage Cloud Databases"},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.action, nullptr) << c.text;
        EXPECT_EQ(c.action->text(), QString::fromLatin1(c.text));
        EXPECT_FALSE(c.action->isEnabled()) << c.text;
        // A disabled command run anyway opens nothing.
        c.action->trigger();
    }
    EXPECT_EQ(host.windowsRun, 0);
    // Every window is removed again before the next case, so an action cannot be enabled by an
    // opener left from an earlier one.
    for (const auto& c : cases) {
        install(c.window, {});
        EXPECT_TRUE(c.action->isEnabled()) << c.text;
        SetZentaroWindowOpener(c.window, nullptr);
        page->EnableWindowCommands();
        EXPECT_FALSE(c.action->isEnabled()) << c.text;
    }
    // The import wizards of the program install themselves.
    installImportWindows();
    // The openers were registered without going through install, so the page has to be told here.
    // Synchro stays disabled because the loop above removed its opener.
    page->EnableWindowCommands();
    EXPECT_TRUE(page->acnImportDataFromDatabase->isEnabled());
    EXPECT_TRUE(page->acnImportDataFromTXT->isEnabled());
    EXPECT_FALSE(page->acnSynchro->isEnabled());
}

TEST_F(CollectionWindowCommandsTest, TheTextImportReloadsThePageOnlyWhenItemsCameIn)
{
    // Nothing imported: no reload.
    install(TZentaroWindow::ImportDataFromTXT, {});
    page->acnImportDataFromTXT->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(modalWhileOpen);
    EXPECT_FALSE(manageWhileOpen);
    EXPECT_EQ(parent, page.get());
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(host.synchroRefreshes, 0);

    TZentaroWindowResult imported;
    imported.FiRecApplyCount = 1;
    // The row is written while the window is open, as an import would do it, and the open list
    // does not contain it until the page reloads.
    install(TZentaroWindow::ImportDataFromTXT, imported, [this] {
        execIn(path, QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME) VALUES (77, 'Imported')"));
    });
    ASSERT_FALSE(listHolds(QStringLiteral("Imported")));
    page->acnImportDataFromTXT->trigger();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(listHolds(QStringLiteral("Imported")));
    EXPECT_EQ(host.synchroRefreshes, 1);
    EXPECT_FALSE(host.modal);
}

TEST_F(CollectionWindowCommandsTest, TheDatabaseImportRunsAsADatabaseOperationAndRefreshesThroughTheMainWindow)
{
    install(TZentaroWindow::ImportDataFromDatabase, {});
    page->acnImportDataFromDatabase->trigger();
    EXPECT_TRUE(modalWhileOpen);
    EXPECT_TRUE(manageWhileOpen);
    EXPECT_FALSE(listEnabledWhileOpen);
    EXPECT_TRUE(page->dbgList->isEnabled());
    EXPECT_EQ(host.activeFormRefreshes, 0);

    TZentaroWindowResult switched;
    // This result goes to the main window's RefreshActiveForm, whereas the text import reloads the
    // page's own list.
    switched.FNeedRefresh = true;
    install(TZentaroWindow::ImportDataFromDatabase, switched);
    page->acnImportDataFromDatabase->trigger();
    EXPECT_EQ(host.activeFormRefreshes, 1);
    EXPECT_EQ(host.synchroRefreshes, 1);
    EXPECT_FALSE(host.databaseManage);
}

TEST_F(CollectionWindowCommandsTest, TheUpdateWizardIsHandedTheCountsTheFilterAndTheSelectionInOrder)
{
    FakeCatalogServer server;
    ScriptedMessageService messages;
    TZentaroWindowResult updated;
    // One updated item is enough to make the page reload its list, which the load count below
    // confirms.
    updated.FiRecUpdatedCount = 1;
    install(TZentaroWindow::UpdateDataFromWeb, updated);
    Query& list = *page->tabCollectionList;
    GridView* view = page->dbgList->activeView();
    // The outer loop follows the requested IDs and the inner one searches for their rows, so rows
    // are selected in the caller's order and not in list order. Clearing first keeps an earlier
    // selection from adding to the count. Row numbers of the query are used directly as rows of
    // the model.
    auto select = [&](const QList<qint64>& AItems) {
        view->selectionModel()->clearSelection();
        const int idField = list.fieldIndex(QStringLiteral("ID"));
        for (qint64 id : AItems)
            for (int row = 0; row < list.recordCount(); ++row)
                if (list.valueAt(row, idField).toLongLong() == id)
                    view->selectionModel()->select(page->dsCollectionList->index(row, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    select({3});
    page->acnUpdateRecordsWeb->trigger();
    ASSERT_EQ(opened, 1);
    // No filter narrows the page, so the total and the filtered count are both the four fixture
    // items.
    EXPECT_EQ(handOver.FiAllItems, 4);
    EXPECT_EQ(handOver.FiMainFormItems, 4);
    EXPECT_EQ(handOver.FiSelectedItems, 1);
    EXPECT_EQ(handOver.FstRecSelectedIDs, QList<qint64>({3}));
    EXPECT_EQ(handOver.FsMainFormFilter, page->BuildWhereClause());
    EXPECT_EQ(loads, 1);

    // The order 4, 1, 2 is neither ascending nor descending, so a hand-over sorted by ID in either
    // direction would fail. The rows are looked up again because the first update reloaded the
    // list.
    select({4, 1, 2});
    page->acnUpdateRecordsWeb->trigger();
    EXPECT_EQ(handOver.FiSelectedItems, 3);
    EXPECT_EQ(handOver.FstRecSelectedIDs, QList<qint64>({4, 1, 2}));
}

TEST_F(CollectionWindowCommandsTest, WhileACatalogSearchRunsTheCatalogCommandsOnlyShowIt)
{
    FakeCatalogServer server;
    ScriptedMessageService messages;
    // The windows are installed so that the actions are enabled. Otherwise nothing would open for
    // the wrong reason and the search would not be shown either.
    install(TZentaroWindow::ImportFromColnectAccount, {});
    install(TZentaroWindow::UpdateDataFromWeb, {});
    install(TZentaroWindow::ImportDataFromTXT, {});
    host.searchRunning = true;
    page->acnImportFromColnectAccount->trigger();
    page->acnUpdateRecordsWeb->trigger();
    page->acnImportDataFromTXT->trigger();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(host.searchShown, 3);
    // The commands turn back before they show a message or send a request to the catalog.
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(server.requestedTargets().isEmpty());
}

TEST_F(CollectionWindowCommandsTest, ASynchronisationWithoutChangesOnlyUpdatesTheButton)
{
    // The default result reports no change, so the button is refreshed but the list is not loaded
    // again.
    install(TZentaroWindow::SynchroDataWithCloud, {});
    page->acnSynchro->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(host.searchHidden, 1);
    EXPECT_EQ(host.synchroRefreshes, 1);
    EXPECT_EQ(loads, 0);

    TZentaroWindowResult changed;
    changed.FbRefresh = true;
    install(TZentaroWindow::SynchroDataWithCloud, changed);
    // The second action opens the same window, so this run also covers the other way in. The
    // button count rises from 1 to 2, while the load count rises only now, from 0 to 1.
    page->acnSynchroTemp->trigger();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(host.synchroRefreshes, 2);
    EXPECT_EQ(loads, 1);
}

} // namespace
