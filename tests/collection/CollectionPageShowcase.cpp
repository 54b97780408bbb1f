// Not a check: shows the whole collection page on the sample collection, in German, with its
// quick-filter pane at the left as the main window's navigation bar holds it, for a look under
// a real display. ZENTARO_VIEW: 0 table, 1 table with pictures, 2 cards with details, 3 cards
// with pictures; ZENTARO_FILTER=1 opens the filter panel; ZENTARO_ENGLISH=1 keeps English;
// ZENTARO_QUICK=1 ticks Have and Wish in the status tree and Austria in the "View by" list, and
// with the panel open ticks a value of its first parameter filter (twelve Austrian coins are
// added to the sample for it, and the details pane gives the caption its room).
// ZENTARO_PICTURES=small keeps only the small pictures of the sample, =none drops them all;
// ZENTARO_FOCUS=N focuses row N of the list; ZENTARO_IMAGES=1 gives every item an additional
// picture (the "Images" tab's marker), =2 two, the second one from the catalog (an orange card),
// and shows the "Images" tab. ZENTARO_BOTTOM=quantities, purchases, series or cumulative shows
// that tab of the bottom pane.
//
//   screenshot out.png 12 -- env QT_QPA_PLATFORM=xcb ZENTARO_VIEW=2 build/tests/test_collection --gtest_also_run_disabled_tests --gtest_filter='CollectionPageShowcase.*'

#include "../data/DataBaseTestSupport.h"
#include "../data/DataModuleZentaroTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTemp.h"
#include "editing/ZentaroRowDialogWindows.h"
#include "framework/DataModuleHalvard.h"
#include "platform/data/Query.h"
#include "platform/ui/CheckCombo.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QTabWidget>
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
    if (qEnvironmentVariableIntValue("ZENTARO_ENGLISH") != 1)
        DMHalvard->siLangDispatcher->setActiveLanguage(10);
    auto temp = std::make_unique<TDMZentaroTemp>();
    installRowDialogWindows();

    const QString path = dbPath("sample.fdb");
    CreateDatabaseOptions options;
    options.facts = NewDatabaseFacts::make();
    options.lookupSeedFile = sourceResourceFile("DatabaseInfo.dat");
    options.sampleFile = sourceResourceFile("SampleData.dat");
    CreateDatabaseFile(path, options);
    Settings->MainDataStatusEdit = true;
    Settings->PageSize = 1000;
    Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
    if (qEnvironmentVariableIntValue("ZENTARO_QUICK") == 1) {
        auto att = fb::Attachment::attach(TDMZentaro::ConnectParamsFor(path));
        att->execute(QStringLiteral("UPDATE OR INSERT INTO CON_COUNTRY (ID, NAME, NAME_EN, SYS) VALUES (9040, 'Austria', "
                                    "'Austria', 0) MATCHING (NAME)"));
        const QVariant austria = att->queryValue(QStringLiteral("SELECT ID FROM CON_COUNTRY WHERE NAME = 'Austria'"));
        const QVariant have = att->queryValue(QStringLiteral("SELECT ID FROM CON_STATUS WHERE SYS = 1 AND SYS_INDEX = 1"));
        const QVariant wish = att->queryValue(QStringLiteral("SELECT ID FROM CON_STATUS WHERE SYS = 1 AND SYS_INDEX = 2"));
        for (int i = 1; i <= 12; ++i) {
            const QVariant id = att->queryValue(QStringLiteral("SELECT GEN_ID(CON_COLLECTION_ID_GEN, 1) FROM RDB$DATABASE"));
            att->execute(QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME, COU_ID, COU_NAME, ISSUED_YEAR, DENOMINATION) "
                                        "VALUES (?, ?, ?, 'Austria', ?, ?)"),
                         {id, QStringLiteral("%1 Schilling").arg(i), austria, 1950 + 3 * i, QString::number(i)});
            att->execute(QStringLiteral("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (?, ?)"),
                         {id, i % 3 == 0 ? wish : have});
        }
    }
    {
        auto att = fb::Attachment::attach(TDMZentaro::ConnectParamsFor(path));
        const QByteArray pictures = qgetenv("ZENTARO_PICTURES");
        if (pictures == "small" || pictures == "none")
            att->execute(QStringLiteral("UPDATE CON_COLLECTION SET IMAGE_FRONT_LARGE = NULL, IMAGE_BACK_LARGE = NULL"));
        if (pictures == "none")
            att->execute(QStringLiteral("UPDATE CON_COLLECTION SET IMAGE_FRONT_SMALL = NULL, IMAGE_BACK_SMALL = NULL"));
        // The quantity template a new collection gets, and holdings for the bottom pane.
        if (qEnvironmentVariableIsSet("ZENTARO_BOTTOM")) {
            att->execute(QStringLiteral("INSERT INTO CON_QUANTITES (POS) VALUES (1)"));
            att->execute(QStringLiteral("INSERT INTO CON_QUANTITES (POS, CON_ID, CONDITION) SELECT FIRST 4 POS + 1, ID, "
                                        "NAME FROM CON_CONDITIONS ORDER BY POS"));
            att->execute(QStringLiteral(
                "INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CON_ID, CONDITION, QUANTITY_HAVE, QUANTITY_TRADE, "
                "VALUE_PRICE, VALUE_CATALOG, LOCATION_ALBUM) SELECT C.ID, Q.CON_ID, Q.CONDITION, MOD(C.ID, 3) + 1, "
                "MOD(C.ID, 2), 2.5 * C.ID, 4 * C.ID, 'Album 1' FROM CON_COLLECTION C, CON_QUANTITES Q WHERE Q.POS = 3"));
            att->execute(QStringLiteral("INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, PURCHASE_VALUE, PURCHASE_QUANTITY, "
                                        "PURCHASE_SUM) SELECT ID, 3, 1, 3 FROM CON_COLLECTION"));
        }
        if (qEnvironmentVariableIntValue("ZENTARO_IMAGES") >= 1)
            att->execute(QStringLiteral("INSERT INTO CON_IMAGE (COL_ID, POS, IMAGE) SELECT ID, 1, "
                                        "COALESCE(IMAGE_FRONT_SMALL, IMAGE_BACK_SMALL) FROM CON_COLLECTION"));
        if (qEnvironmentVariableIntValue("ZENTARO_IMAGES") == 2)
            att->execute(QStringLiteral("INSERT INTO CON_IMAGE (COL_ID, POS, IMAGE, COLNECT_ADD) SELECT ID, 2, "
                                        "COALESCE(IMAGE_BACK_SMALL, IMAGE_FRONT_SMALL), 1 FROM CON_COLLECTION"));
    }
    ASSERT_TRUE(dm->SetConnection(path));
    auto lists = std::make_unique<TDMZentaroList>();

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
    if (qEnvironmentVariableIntValue("ZENTARO_QUICK") == 1) {
        page->SetDetailsVisible(false);
        Query& tree = *page->tabViewByStatusList;
        for (const char* name : {"Have", "Wish"})
            if (tree.locate(QStringLiteral("NAME"), QString::fromLatin1(name))) {
                page->tvViewByStatusListCHECKEDPropertiesEditValueChanged(tree.fieldByName(QStringLiteral("ID")).asLargeInt(), true);
                page->tmrViewByListStatusTimer();
            }
        Query& list = *page->tabFilteredBy;
        if (list.locate(QStringLiteral("NAME"), QStringLiteral("Austria"))) {
            page->tvViewByListCheckedPropertiesEditValueChanged(list.recNo() - 1, true);
            page->tmrViewByListTimer();
        }
    }
    if (qEnvironmentVariableIntValue("ZENTARO_FILTER") == 1) {
        page->acnAdvancedSearchExecute();
        if (qEnvironmentVariableIntValue("ZENTARO_QUICK") == 1) {
            TCollectionCheckCombo* check = page->dbeFilterParCheck[0];
            page->FillFilterParameterCheckList(check);
            for (int i = 0; i < check->itemCount(); ++i)
                check->setChecked(i, check->description(i) == QStringLiteral("Austria"));
        }
    }
    if (qEnvironmentVariableIsSet("ZENTARO_BOTTOM")) {
        const QByteArray tab = qgetenv("ZENTARO_BOTTOM");
        page->PC2->setCurrentWidget(tab == "cumulative" ? page->tsCumulative
                                    : tab == "purchases" ? page->tsPurchases
                                    : tab == "series"    ? page->tsSeries
                                                         : page->tsQuantites);
    }
    if (qEnvironmentVariableIntValue("ZENTARO_IMAGES") == 2)
        page->PC1->setCurrentWidget(page->tsImages);
    if (qEnvironmentVariableIsSet("ZENTARO_FOCUS")) {
        page->tabCollectionList->setRecNo(qEnvironmentVariableIntValue("ZENTARO_FOCUS") + 1);
        QTest::qWait(300);
    }
    QTimer::singleShot(qEnvironmentVariableIntValue("ZENTARO_SHOW_MS") + 9000, qApp, &QApplication::quit);
    QApplication::exec();
}

} // namespace
