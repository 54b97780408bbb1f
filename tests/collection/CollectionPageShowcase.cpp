// Not a check: shows the whole collection page on the sample collection, in German, with its
// quick-filter pane at the left as the main window's navigation bar holds it, for a look under
// a real display. ZENTARO_VIEW: 0 table, 1 table with pictures, 2 cards with details, 3 cards
// with pictures; ZENTARO_FILTER=1 opens the filter panel.
//
//   screenshot out.png 12 -- env QT_QPA_PLATFORM=xcb ZENTARO_VIEW=2 build/tests/test_collection --gtest_also_run_disabled_tests --gtest_filter='CollectionPageShowcase.*'

#include "../data/DataBaseTestSupport.h"
#include "../data/DataModuleZentaroTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "framework/DataModuleHalvard.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QTest>
#include <QTimer>

namespace {

class CollectionPageShowcase : public DataModuleTest
{
};

TEST_F(CollectionPageShowcase, DISABLED_ShowsThePage)
{
    std::unique_ptr<TDMHalvard> halvard;
    if (!DMHalvard)
        halvard = std::make_unique<TDMHalvard>();
    DMHalvard->siLangDispatcher->loadAllFromFile(
        QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil"));
    DMHalvard->siLangDispatcher->setActiveLanguage(10);

    const QString path = dbPath("sample.fdb");
    CreateDatabaseOptions options;
    options.facts = NewDatabaseFacts::make();
    options.lookupSeedFile = sourceResourceFile("DatabaseInfo.dat");
    options.sampleFile = sourceResourceFile("SampleData.dat");
    CreateDatabaseFile(path, options);
    Settings->MainDataStatusEdit = true;
    Settings->PageSize = 1000;
    Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
    ASSERT_TRUE(dm->SetConnection(path));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Zentaro"));
    window.resize(1560, 860);
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new TfrmZentaroCollection(&window);
    page->setWindowFlags(Qt::Widget);
    page->FSortFields = QStringList{QStringLiteral("NAME")};
    page->FSortAscFields = page->FSortFields;
    page->pnlNavBar->setParent(&window);
    page->pnlNavBar->setFixedWidth(230);
    layout->addWidget(page->pnlNavBar);
    layout->addWidget(page, 1);
    page->pnlNavBar->show();
    window.show();
    // The first load, as the main window's first activation of the page starts it.
    QTest::qWait(200);
    if (!page->FFormShow)
        page->tmrFormShowTimer();
    ASSERT_TRUE(page->FFormShow);
    page->SetActiveListView(qEnvironmentVariableIntValue("ZENTARO_VIEW"));
    page->SetButtons(0);
    if (qEnvironmentVariableIntValue("ZENTARO_FILTER") == 1)
        page->acnAdvancedSearchExecute();
    QTimer::singleShot(qEnvironmentVariableIntValue("ZENTARO_SHOW_MS") + 9000, qApp, &QApplication::quit);
    QApplication::exec();
}

} // namespace
