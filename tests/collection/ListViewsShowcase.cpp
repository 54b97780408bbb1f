// Not a check: shows one of the main list's four views over the sample collection, in German,
// for a look under a real display. ZENTARO_VIEW: 0 table, 1 table with pictures, 2 cards with
// details, 3 cards with pictures; ZENTARO_SIZE: picture size 0 to 2; ZENTARO_GRAB: a file to
// save a picture of the view into (also on the offscreen platform).
//
//   screenshot out.png 8 -- env QT_QPA_PLATFORM=xcb ZENTARO_VIEW=1 build/tests/test_collection --gtest_also_run_disabled_tests --gtest_filter='ListViewsShowcase.*'

#include "../data/DataBaseTestSupport.h"
#include "../data/DataModuleZentaroTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "collection/ZentaroCollectionListViews.h"
#include "framework/DataModuleHalvard.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

namespace {

class ListViewsShowcase : public DataModuleTest
{
};

TEST_F(ListViewsShowcase, DISABLED_ShowsTheView)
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
    // A few coloured statuses and links, so both kinds of marks show on and off.
    {
        auto att = attach(path);
        att->execute(QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, GROUP_ID, IS_GROUP, COLOR_INDEX, POS, SYS) "
                                    "VALUES (9000, 'Farben', 0, 1, -1, 9, 0)"));
        const QList<QPair<int, QString>> added = {{2, "Rahmen"}, {5, "Album"}, {9, "Geschenk"}, {12, "Zu prüfen"},
                                                  {0, "Gold"}};
        for (int i = 0; i < added.size(); ++i)
            att->execute(QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, GROUP_ID, IS_GROUP, COLOR_INDEX, POS, SYS) "
                                        "VALUES (?, ?, 9000, 0, ?, ?, 0)"),
                         {9001 + i, added[i].second, added[i].first, i});
        const QVector<QVariantList> colours = att->queryRows(QStringLiteral(
            "SELECT ID, NAME, COLOR_INDEX FROM CON_STATUS WHERE IS_GROUP = 0 AND COLOR_INDEX <> -1 "
            "ORDER BY GROUP_ID, POS, ID"));
        const QVector<QVariantList> items = att->queryRows(QStringLiteral("SELECT ID FROM CON_COLLECTION ORDER BY ID"));
        for (int i = 0; i < items.size(); ++i)
            for (int c = 0; c < colours.size(); ++c)
                if ((i + c) % 3 == 0)
                    att->execute(QStringLiteral("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (?, ?)"),
                                 {items[i].value(0), colours[c].value(0)});
    }
    Settings->MainDataStatusEdit = true;
    Settings->PageSize = 1000;
    ASSERT_TRUE(dm->SetConnection(path));
    auto page = std::make_unique<TfrmZentaroCollection>();
    page->FSortFields = QStringList{QStringLiteral("NAME")};
    page->FSortAscFields = page->FSortFields;
    page->SetDataSetMain(true, -1);

    TZentaroCollectionListViews views;
    views.setWindowTitle(QStringLiteral("Zentaro"));
    views.resize(1180, 720);
    views.setModel(page->dsCollectionList);
    views.setPictureDatabase(TDMZentaro::ConnectParamsFor(path));
    QList<TCustomStatusEntry> custom;
    {
        auto att = attach(path);
        for (const QVariantList& row : att->queryRows(QStringLiteral(
                 "SELECT ID, NAME, COLOR_INDEX FROM CON_STATUS WHERE IS_GROUP = 0 AND COLOR_INDEX <> -1 "
                 "ORDER BY GROUP_ID, POS, ID")))
            custom.append({row.value(2).toInt(), row.value(1).toString(), row.value(0).toLongLong()});
    }
    views.setCustomStatuses(custom);
    const int view = qEnvironmentVariableIntValue("ZENTARO_VIEW");
    for (GridView* grid : {views.tvListDetails, views.tvListDetailsPicture, views.tvListCardDetails, views.tvListCardPicture})
        grid->setColumnVisible(QStringLiteral("STATUS_CUSTOM_NAME"), true);
    views.setPictureSize(view, qEnvironmentVariableIntValue("ZENTARO_SIZE"));
    views.setActiveView(view);
    views.activeView()->setCurrentRow(1);
    views.show();
    // ZENTARO_GRAB: also save a picture of the view, once its pictures are in.
    const QString grab = qEnvironmentVariable("ZENTARO_GRAB");
    if (!grab.isEmpty())
        QTimer::singleShot(3000, &views, [&views, grab] { views.grab().save(grab); });
    QTimer::singleShot(qEnvironmentVariableIntValue("ZENTARO_SHOW_MS") + 6000, qApp, &QApplication::quit);
    QApplication::exec();
}

} // namespace
