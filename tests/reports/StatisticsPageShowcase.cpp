// Not a check: shows the statistics page on the sample collection, with its quick-filter pane
// at the left as the main window's navigation bar holds it, for a look under a real display.
// ZENTARO_DIAGRAM: 0 bar, 1 column, 2 line, 3 pie; ZENTARO_VIEWBY: the grouping (1 Country);
// ZENTARO_TAB=1 shows the table; ZENTARO_PREVIEW=1 opens the print preview of the table;
// ZENTARO_ADD_PURCHASES=1 adds purchases from three people and one from nobody to the sample.
// ZENTARO_FILTER=1 opens the filter panel; ZENTARO_FILTER_VALUE=1 also applies a year range;
// ZENTARO_STATUS=1 checks the second status of the status list. A value list of the filter
// panel opens under xdotool: ZENTARO_FILTER=1, then a click on the editor beside "Country".
//
//   screenshot out.png 10 -- env QT_QPA_PLATFORM=xcb ZENTARO_DIAGRAM=3 build/tests/test_reports --gtest_also_run_disabled_tests --gtest_filter='StatisticsPageShowcase.*'

#include "../data/DataBaseTestSupport.h"
#include "../data/DataModuleZentaroTestSupport.h"

#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTemp.h"
#include "framework/DataModuleHalvard.h"
#include "reports/FormZentaroStatistics.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QTest>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>

namespace {

class StatisticsPageShowcase : public DataModuleTest
{
};

TEST_F(StatisticsPageShowcase, DISABLED_ShowsThePage)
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
    Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
    ASSERT_TRUE(dm->SetConnection(path));
    if (qEnvironmentVariableIntValue("ZENTARO_ADD_PURCHASES") == 1) {
        // The sample has no purchases: a few from three people and one from nobody.
        auto att = fb::Attachment::attach(TDMZentaro::ConnectParamsFor(path));
        att->execute(QStringLiteral("INSERT INTO CON_PEOPLE (ID, NAME) VALUES (901, 'Coin Shop Vienna')"));
        att->execute(QStringLiteral("INSERT INTO CON_PEOPLE (ID, NAME) VALUES (902, 'Ana Novak')"));
        att->execute(QStringLiteral("INSERT INTO CON_PEOPLE (ID, NAME) VALUES (903, 'Auction House Basel')"));
        const QVector<QVariantList> items = att->queryRows(QStringLiteral("SELECT ID FROM CON_COLLECTION ORDER BY ID"));
        for (int i = 0; i < items.size(); ++i)
            att->execute(QStringLiteral("INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, PEO_ID, PURCHASE_QUANTITY, PURCHASE_SUM)"
                                        " VALUES (?, ?, ?, ?)"),
                         {items[i].at(0), i % 4 == 3 ? QVariant() : QVariant(901 + i % 3), 1 + i % 2, 12.5 * (i + 1)});
    }

    // The filter parameter catalogue and the value lists, as the main window holds them.
    std::unique_ptr<TDMZentaroTemp> temp;
    if (!DMZentaroTemp)
        temp = std::make_unique<TDMZentaroTemp>();
    std::unique_ptr<TDMZentaroList> lists;
    if (!DMZentaroList)
        lists = std::make_unique<TDMZentaroList>();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Zentaro - Statistics"));
    window.resize(1400, 820);
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new TfrmZentaroStatistics(&window);
    page->setWindowFlags(Qt::Widget);
    page->pnlNavBar->setParent(&window);
    page->pnlNavBar->setFixedWidth(240);
    layout->addWidget(page->pnlNavBar);
    layout->addWidget(page, 1);
    page->pnlNavBar->show();
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->FFormShow; }, 10000));
    if (qEnvironmentVariableIsSet("ZENTARO_VIEWBY"))
        page->cbViewBy->setCurrentIndex(qEnvironmentVariableIntValue("ZENTARO_VIEWBY"));
    const std::array<QAction*, 4> diagrams{page->acnViewBar, page->acnViewColumn, page->acnViewLine, page->acnViewPie};
    diagrams[size_t(qBound(0, qEnvironmentVariableIntValue("ZENTARO_DIAGRAM"), 3))]->trigger();
    if (qEnvironmentVariableIntValue("ZENTARO_TAB") == 1)
        page->PC1->setCurrentIndex(1);
    if (qEnvironmentVariableIntValue("ZENTARO_FILTER") == 1)
        page->acnAdvancedFilter->trigger();
    if (qEnvironmentVariableIntValue("ZENTARO_FILTER_VALUE") == 1) {
        page->dbeFilterParIssuedYearFrom->setValue(1990);
        page->dbeFilterParIssuedYearTo->setValue(2010);
        page->dbeFilterStringPropertiesButtonClick(0);
    }
    if (qEnvironmentVariableIntValue("ZENTARO_STATUS") == 1) {
        page->tmrViewByListStatus->setInterval(100);
        if (QTreeWidgetItem* group = page->dbgViewByStatus->topLevelItem(1))
            if (group->childCount() > 0)
                group->child(0)->setCheckState(0, Qt::Checked);
    }
    if (qEnvironmentVariableIntValue("ZENTARO_PREVIEW") == 1)
        QTimer::singleShot(300, page, [page] { page->acnPrintPreview->trigger(); });
    QTimer::singleShot(qEnvironmentVariableIntValue("ZENTARO_SHOW_MS") + 12000, qApp, &QApplication::quit);
    QApplication::exec();
}

} // namespace
