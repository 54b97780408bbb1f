// The Home page: database facts, counts, recently added items and its links.

#include "MainWindowTestPages.h"

#include "data/ZentaroBackupTestSupport.h"
#include "data/ZentaroKnownDatabases.h"
#include "platform/ui/NavigationBar.h"
#include "shell/FormZentaroDlgAbout.h"
#include "shell/FormZentaroHome.h"
#include "shell/FormZentaroMain.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class HomePageTest : public BackupTest
{
protected:
    void SetUp() override
    {
        BackupTest::SetUp();
        db = databaseWithItems(QStringLiteral("coins.fdb"), 30);
        // Two items without a picture do not show.
        execIn(db, QStringLiteral("UPDATE CON_COLLECTION SET IMAGE_FRONT_SMALL = NULL WHERE ID IN "
                                  "(SELECT FIRST 2 ID FROM CON_COLLECTION ORDER BY ID DESC)"));
        other = newDatabase(QStringLiteral("Dad's coins.fdb"));
        AddDatabaseToList(other, false);
        ASSERT_TRUE(OpenDatabase(db));
        ClearZentaroModulePages();
        RegisterZentaroModulePage<TfrmZentaroHome>(TZentaroModule::Home);
        RegisterZentaroModulePage<TestCollectionPage>(TZentaroModule::Collection);
        RegisterZentaroModulePage<TestStatisticsPage>(TZentaroModule::Statistics);
        Settings->StartHomeModule = true;
        TfrmZentaroMain::ExecModal = [this](QDialog& d) {
            shown << QString::fromLatin1(d.metaObject()->className());
            return int(QDialog::Rejected);
        };
        w = std::make_unique<TfrmZentaroMain>();
        frmZentaroMain = w.get();
        w->FillDatabaseLists();
        w->show();
        home = dynamic_cast<TfrmZentaroHome*>(w->modulePage(TZentaroModule::Home));
        ASSERT_NE(home, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([this] { return home->formShown(); }, 5000));
    }
    void TearDown() override
    {
        w.reset();
        ClearZentaroModulePages();
        TfrmZentaroMain::ExecModal = [](QDialog& d) { return d.exec(); };
        BackupTest::TearDown();
    }
    void settle() { QTest::qWait(20); }

    ScriptedWaitUi waitUi;
    QString db;
    QString other;
    std::unique_ptr<TfrmZentaroMain> w;
    TfrmZentaroHome* home = nullptr;
    QStringList shown;
};

} // namespace

TEST_F(HomePageTest, ShowsTheOpenDatabaseAndItsNewestItemsWithPictures)
{
    EXPECT_EQ(home->labDatabaseName->text(), QStringLiteral("coins.fdb"));
    EXPECT_FALSE(home->labDatabaseSize->text().isEmpty());
    EXPECT_EQ(home->labLastBackup->text(), QStringLiteral("Never"));
    EXPECT_EQ(home->dbgList->count(), 25);
    // The newest item with a picture comes first: items 27 down to 3.
    EXPECT_TRUE(home->dbgList->item(0)->text().startsWith(QStringLiteral("Coin 27 ")));
    EXPECT_TRUE(home->labStatiscticsRecordCount->text().contains(QStringLiteral("records from")));
}

TEST_F(HomePageTest, SwitchingDatabaseRefreshesTheFactsAndTheList)
{
    const int i = w->cbDatabaseListBottom->findData(other);
    ASSERT_GE(i, 0);
    w->cbDatabaseListBottom->setCurrentIndex(i);
    emit w->cbDatabaseListBottom->activated(i);
    settle();
    EXPECT_EQ(home->labDatabaseName->text(), QStringLiteral("Dad's coins.fdb"));
    EXPECT_EQ(home->dbgList->count(), 0);
    EXPECT_EQ(home->labLastBackup->text(), QStringLiteral("Never"));
}

TEST_F(HomePageTest, LinksSetTheRequestsAndRunTheCommands)
{
    home->RunLink(QStringLiteral("labCollectionAddSingel"));
    EXPECT_TRUE(w->bCollectionAddSingel);
    EXPECT_EQ(w->NavBar->activeGroup(), TfrmZentaroMain::groupName(TZentaroModule::Collection));
    home->RunLink(QStringLiteral("labCollectionSearchItems"));
    EXPECT_TRUE(w->bCollectionAdvancedSearch);
    home->RunLink(QStringLiteral("labStatisticsBrowse"));
    EXPECT_EQ(w->NavBar->activeGroup(), TfrmZentaroMain::groupName(TZentaroModule::Statistics));
    home->RunLink(QStringLiteral("labAbout"));
    home->RunLink(QStringLiteral("labDatabaseBackup"));
    EXPECT_EQ(shown, QStringList({"TfrmZentaroDlgAbout", "TfrmZentaroDatabaseBackupRestore"}));
}

// Not a check: pictures of the Home page and the About window for a look at them.
//   ZENTARO_SHOT_DIR=/tmp build/tests/test_shell --gtest_also_run_disabled_tests --gtest_filter='*HomePageShowcase*'
TEST_F(HomePageTest, DISABLED_HomePageShowcase)
{
    const QString dir = qEnvironmentVariable("ZENTARO_SHOT_DIR", QStringLiteral("."));
    w->resize(1280, 800);
    QTest::qWait(50);
    w->grab().save(dir + QStringLiteral("/home.png"));
    Settings->AppVersionShow = QStringLiteral("1.0");
    TfrmZentaroDlgAbout about(w.get());
    about.show();
    QTest::qWait(20);
    about.grab().save(dir + QStringLiteral("/about.png"));
}
