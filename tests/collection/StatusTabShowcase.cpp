// Not a check: shows the collection page on the sample collection, in German, with the
// Keywords / Status tab in front and a few statuses of the user's own, for a look under a
// real display.
//
//   screenshot out.png 10 -- env QT_QPA_PLATFORM=xcb build/tests/test_collection --gtest_also_run_disabled_tests --gtest_filter='StatusTabShowcase.*'

#include "../data/DataBaseTestSupport.h"
#include "../data/DataModuleZentaroTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "collection/ZentaroCollectionStatusTree.h"
#include "framework/DataModuleHalvard.h"

#include <QApplication>
#include <QFileInfo>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

// Builds a sample database, adds two status groups and four coloured statuses through a direct
// attachment, then opens the collection page on it and keeps the window up until a timer ends the
// event loop. The order matters: language and settings are set before the page is made, and the
// extra rows are in the file before the data module connects to it. The DISABLED_ prefix keeps it
// out of ordinary runs.
class StatusTabShowcase : public DataModuleTest
{
};

TEST_F(StatusTabShowcase, DISABLED_ShowsTheTab)
{
    // Filled only when no resource module exists yet; declared at this level so that the module
    // outlives the window.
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
    {
        auto att = attach(path);
        att->execute(QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, IS_GROUP, COLOR_INDEX, POS, SYS) "
                                    "VALUES (9000, 'Farben', 1, -1, 3, 0)"));
        // Group 9100 gets no members, so an empty group is on view too.
        att->execute(QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, IS_GROUP, COLOR_INDEX, POS, SYS) "
                                    "VALUES (9100, 'Leer', 1, -1, 4, 0)"));
        // Colour index and name. The loop gives them IDs 9001 to 9004 and POS 1 to 4, so Album is
        // 9002, the row focused at the end.
        const QList<QPair<int, QString>> added = {{2, "Rahmen"}, {5, "Album"}, {9, "Geschenk"}, {12, "Zu prüfen"}};
        for (int i = 0; i < added.size(); ++i)
            att->execute(QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, GROUP_ID, IS_GROUP, COLOR_INDEX, POS, SYS) "
                                        "VALUES (?, ?, 9000, 0, ?, ?, 0)"),
                         {9001 + i, added[i].second, added[i].first, i + 1});
    }
    Settings->MainDataStatusEdit = true;
    Settings->PageSize = 1000;
    Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
    ASSERT_TRUE(dm->SetConnection(path));
    auto page = std::make_unique<TfrmZentaroCollection>();
    page->setWindowTitle(QStringLiteral("Zentaro"));
    page->resize(1280, 760);
    page->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->FFormShow; }, 8000));
    page->SetStatusGrid();
    page->PC1->setCurrentWidget(page->tsKeywords);
    page->FocusStatusRow(false, 9002);
    // An unset or non-numeric variable counts as 0 and leaves 7 seconds; a value of 3000 makes it
    // 10.
    QTimer::singleShot(qEnvironmentVariableIntValue("ZENTARO_SHOW_MS") + 7000, qApp, &QApplication::quit);
    QApplication::exec();
}

} // namespace
