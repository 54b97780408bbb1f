// "Add Coins Automatically" of the collection page in the main window, end to end against the fake
// catalog server: the page's guards, the parameters, the download window and its search over the
// open collection's lookups, up to the review.

#include "data/ZentaroBackupTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroKnownDatabases.h"
#include "fakes/FakeCatalogServer.h"
#include "framework/ZentaroWindowOpeners.h"
#include "platform/data/MemDataSet.h"
#include "platform/ui/NavigationBar.h"
#include "shell/FormZentaroMain.h"
#include "shell/ZentaroCatalogSearchInstall.h"
#include "shell/ZentaroRegistrations.h"
#include "webcatalog/FormZentaroDlgDownload.h"
#include "webcatalog/FormZentaroImportDataFromWebParams.h"

#include <QAction>
#include <QScopeGuard>
#include <QTest>

namespace {

// The fixture opens a real main window over a small database file, with the server faked and the
// review replaced by a hook that reads the import buffer into the counters below.
class AddCoinsAutomaticallyTest : public BackupTest
{
protected:
    void SetUp() override
    {
        BackupTest::SetUp();
        db = databaseWithItems(QStringLiteral("coins.fdb"), 5);
        {
            auto att = attach(db);
            // One stored item gets the number 2, so the search has one match to mark as already in
            // the collection. The block closes this attachment before OpenDatabase opens the file.
            att->execute(QStringLiteral("UPDATE CON_COLLECTION SET UNIQUE_NUMBER = '2' WHERE ID = (SELECT MIN(ID) FROM CON_COLLECTION)"));
        }
        ASSERT_TRUE(OpenDatabase(db));
        lists = std::make_unique<TDMZentaroList>();
        Settings->StartHomeModule = true;
        Settings->PageSize = 1000;
        server = std::make_unique<FakeCatalogServer>();
        InstallCatalogSearch();
        // Assigned after InstallCatalogSearch so that this hook is the one in force. It walks the
        // whole buffer and then takes the row count, within the call that raises reviews, so a
        // test that sees reviews above 0 can read the rest.
        TfrmZentaroMain::CatalogSearch.OpenQAPISearchResults = [this](TfrmZentaroMain&) {
            ++reviews;
            MemDataSet& b = *DMZentaroTemp->cdsImportCoinData;
            for (b.first(); !b.eof(); b.next())
                if (b.fieldByName(QStringLiteral("IN_COLLECTION")).asInteger() == 1)
                    inCollection << b.fieldByName(QStringLiteral("UNIQUE_NUMBER")).asString();
            reviewRows = b.recordCount();
        };
        ClearZentaroModulePages();
        RegisterZentaroModulePages();
        w = std::make_unique<TfrmZentaroMain>();
        frmZentaroMain = w.get();
    }
    void TearDown() override
    {
        // The global pointer is cleared before the window goes, so nothing finds a destroyed
        // window through it. The hook captures this fixture and CatalogSearch is static, so it
        // must be emptied here too.
        frmZentaroMain = nullptr;
        w.reset();
        TfrmZentaroMain::CatalogSearch.OpenQAPISearchResults = nullptr;
        UninstallCatalogSearch();
        server.reset();
        lists.reset();
        ClearZentaroModulePages();
        BackupTest::TearDown();
    }
    TfrmZentaroCollection* openPage()
    {
        w->resize(1280, 800);
        w->show();
        w->NavBar->setActiveGroup(TfrmZentaroMain::groupName(TZentaroModule::Collection));
        auto* page = qobject_cast<TfrmZentaroCollection*>(w->modulePage(TZentaroModule::Collection));
        if (page) {
            // EXPECT, since ASSERT cannot be used in a function that returns a value; the caller
            // checks the page for null.
            EXPECT_TRUE(QTest::qWaitFor([page] { return page->FFormShow; }, 5000));
        }
        return page;
    }

    ScriptedWaitUi waitUi;
    QString db;
    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<FakeCatalogServer> server;
    std::unique_ptr<TfrmZentaroMain> w;
    int reviews = 0;
    // -1 tells a review that never ran from one with an empty buffer.
    int reviewRows = -1;
    QStringList inCollection;
};

} // namespace

TEST_F(AddCoinsAutomaticallyTest, SearchesWithTheChosenParametersUpToTheReview)
{
    QList<FakeCatalogRecord> records;
    for (int n = 1; n <= 45; ++n)
        records << FakeCatalogRecord::coin(n);
    server->setRecords(records, 20);
    const auto savedExec = TfrmZentaroMain::ExecModal;
    QStringList shown;
    // Stands in for running a dialog modally: it notes the class, fills in the search parameters
    // and accepts at once. The count of 45 equals the number of records on the server.
    TfrmZentaroMain::ExecModal = [&shown](QDialog& d) {
        shown << d.metaObject()->className();
        if (auto* params = qobject_cast<TfrmZentaroImportDataFromWebParams*>(&d)) {
            params->FParCountry = QStringLiteral("40");
            params->FCoinCount = 45;
        }
        return int(QDialog::Accepted);
    };
    // Restores the static hook also when an ASSERT below returns early; the hook refers to the
    // local list shown.
    const auto restore = qScopeGuard([savedExec] { TfrmZentaroMain::ExecModal = savedExec; });

    TfrmZentaroCollection* page = openPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->acnAddWebSearch->isEnabled());
    page->acnAddWebSearch->trigger();
    // Just the parameter dialog came through ExecModal; the download window is open without being
    // modal, as the next two checks confirm.
    EXPECT_EQ(shown, QStringList{"TfrmZentaroImportDataFromWebParams"});
    ASSERT_TRUE(qobject_cast<TfrmZentaroDlgDownload*>(w->FfrmZentaroDlgDownload.data()));
    EXPECT_FALSE(w->ShowModalActive());
    ASSERT_TRUE(QTest::qWaitFor([this] { return reviews > 0; }, 15000));
    EXPECT_EQ(reviewRows, 45);
    // The item already in the collection is marked as such.
    EXPECT_EQ(inCollection, QStringList{"2"});
    EXPECT_FALSE(w->Downloading(false));
}
