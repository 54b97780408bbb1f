// Not a check: shows the collection page over the sample collection sorted by country and then
// by year descending (a header click and two Shift-clicks), so that both headers carry their
// sort marks and both columns their tint. ZENTARO_GRAB: a file to save a picture of the page.
//
//   screenshot out.png 12 -- build/tests/test_collection --gtest_also_run_disabled_tests --gtest_filter='HeaderSortShowcase.*'

#include "../data/DataBaseTestSupport.h"
#include "../data/DataModuleZentaroTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "collection/ZentaroCollectionListViews.h"
#include "framework/DataModuleHalvard.h"
#include "platform/data/Query.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

class HeaderSortShowcase : public DataModuleTest
{
};

TEST_F(HeaderSortShowcase, DISABLED_ShowsTheSortedColumns)
{
    std::unique_ptr<TDMHalvard> halvard;
    if (!DMHalvard)
        halvard = std::make_unique<TDMHalvard>();
    const QString path = dbPath("sample.fdb");
    CreateDatabaseOptions options;
    options.facts = NewDatabaseFacts::make();
    options.lookupSeedFile = sourceResourceFile("DatabaseInfo.dat");
    options.sampleFile = sourceResourceFile("SampleData.dat");
    CreateDatabaseFile(path, options);
    Settings->PageSize = 1000;
    Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
    ASSERT_TRUE(dm->SetConnection(path));
    auto page = std::make_unique<TfrmZentaroCollection>();
    page->setWindowTitle(QStringLiteral("Zentaro"));
    page->resize(1280, 760);
    page->show();
    ASSERT_TRUE(QTest::qWaitFor([&page] { return page->FFormShow && page->tabCollectionList->active(); }, 10000));
    page->SetActiveListView(lvListDetails);
    page->tvListOnColumnHeaderClick(QStringLiteral("COU_NAME"), false);
    page->tvListOnColumnHeaderClick(QStringLiteral("ISSUED_YEAR"), true);
    page->tvListOnColumnHeaderClick(QStringLiteral("ISSUED_YEAR"), true);
    const QString grab = qEnvironmentVariable("ZENTARO_GRAB");
    if (!grab.isEmpty())
        QTimer::singleShot(3000, page.get(), [&page, grab] { page->grab().save(grab); });
    QTimer::singleShot(qEnvironmentVariableIntValue("ZENTARO_SHOW_MS") + 8000, qApp, &QApplication::quit);
    QApplication::exec();
}

} // namespace
