// Not a check: opens the item editor from the collection page's "Edit Coins" (or "Add Coins
// Manually" with ZENTARO_ADD=1, "Clone Existing Coin" with ZENTARO_CLONE=1) on the sample
// collection, in German unless ZENTARO_ENGLISH=1, with the tab ZENTARO_TAB (0 "Additional" .. 5 "Images") in front, for a look under a real
// display. The sample gets a quantity template of five conditions, a holding, a purchase and a
// sale and two additional pictures on its first item.
//
//   screenshot out.png 12 -- env QT_QPA_PLATFORM=xcb ZENTARO_TAB=3 build/tests/test_editing --gtest_also_run_disabled_tests --gtest_filter='ItemEditorShowcase.*'

#include "../data/DataBaseTestSupport.h"
#include "../data/DataModuleZentaroTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTemp.h"
#include "editing/FormZentaroCollectionAddSingle.h"
#include "editing/ZentaroRowDialogWindows.h"
#include "framework/DataModuleHalvard.h"
#include "framework/ZentaroItemEditorLinks.h"
#include "platform/data/Query.h"

#include <QAction>
#include <QDir>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// Adds nothing to DataModuleTest: the temporary paths, Settings and the data module dm come from
// there, and the class exists to give the gtest filter its own suite name.
class ItemEditorShowcase : public DataModuleTest
{
};

// The DISABLED_ prefix keeps gtest from running this test in a normal pass, so no window waits for
// a user there.
TEST_F(ItemEditorShowcase, DISABLED_ShowsTheEditor)
{
    // Built just when no global DMHalvard exists yet, and declared first so that it is destroyed
    // after every other local of the test.
    std::unique_ptr<TDMHalvard> halvard;
    if (!DMHalvard)
        halvard = std::make_unique<TDMHalvard>();
    DMHalvard->siLangDispatcher->loadAllFromFile(
        QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil"));
    // An unset or non-numeric variable reads as 0, so German is what comes up unless the value is
    // exactly 1.
    if (qEnvironmentVariableIntValue("ZENTARO_ENGLISH") != 1)
        DMHalvard->siLangDispatcher->setActiveLanguage(10);
    auto temp = std::make_unique<TDMZentaroTemp>();

    const QString path = dbPath("sample.fdb");
    CreateDatabaseOptions options;
    options.facts = NewDatabaseFacts::make();
    options.lookupSeedFile = sourceResourceFile("DatabaseInfo.dat");
    options.sampleFile = sourceResourceFile("SampleData.dat");
    CreateDatabaseFile(path, options);
    Settings->PageSize = 1000;
    Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
    Settings->IniGridUserSettings = Settings->UserStuffPath + QStringLiteral("GridCustom_2023.ini");
    Settings->IniGridUserSettingsDefault = Settings->UserStuffPath + QStringLiteral("GridDefault_2023.ini");
    {
        // This block works on the file directly and ends its attachment before the data module
        // connects to the same file.
        auto att = fb::Attachment::attach(TDMZentaro::ConnectParamsFor(path));
        // The template is emptied first, so that its lines are just the first five conditions by
        // POS, whatever the new file contained.
        att->execute(QStringLiteral("DELETE FROM CON_QUANTITES"));
        att->execute(QStringLiteral("INSERT INTO CON_QUANTITES (POS, CON_ID, CONDITION) SELECT FIRST 5 POS, ID, NAME "
                                    "FROM CON_CONDITIONS ORDER BY POS"));
        // The smallest ID is the item to fill, because the page below sorts by ID and goes to its
        // first row.
        const QVariant first = att->queryValue(QStringLiteral("SELECT MIN(ID) FROM CON_COLLECTION"));
        // CON_ID and CONDITION are copied from the template line at POS 2, so the holding belongs
        // to a line that the template also has.
        att->execute(QStringLiteral("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CON_ID, CONDITION, QUANTITY_HAVE, "
                                    "VALUE_PRICE, LOCATION_ALBUM) SELECT FIRST 1 ?, CON_ID, CONDITION, 2, 12.5, 'Album 1' "
                                    "FROM CON_QUANTITES WHERE POS = 2"),
                     {first});
        // Plain SQL passes by the editor's sum rule, so the sums are written out: 2 x 12.5 = 25
        // here and 1 x 30 = 30 for the sale.
        att->execute(QStringLiteral("INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, PURCHASE_DATE, PURCHASE_VALUE, "
                                    "PURCHASE_QUANTITY, PURCHASE_SUM) VALUES (?, '2023-04-01', 12.5, 2, 25)"),
                     {first});
        att->execute(QStringLiteral("INSERT INTO CON_COLLECTION_SALES (COL_ID, SALE_DATE, SALE_VALUE, SALE_QUANTITY, "
                                    "SALE_SUM) VALUES (?, '2024-02-01', 30, 1, 30)"),
                     {first});
        // Two additional pictures, made from the item's own.
        att->execute(QStringLiteral("INSERT INTO CON_IMAGE (COL_ID, POS, IMAGE) SELECT ID, 1, IMAGE_FRONT_SMALL FROM "
                                    "CON_COLLECTION WHERE ID = ?"),
                     {first});
        att->execute(QStringLiteral("INSERT INTO CON_IMAGE (COL_ID, POS, IMAGE) SELECT ID, 2, IMAGE_BACK_SMALL FROM "
                                    "CON_COLLECTION WHERE ID = ?"),
                     {first});
    }
    ASSERT_TRUE(dm->SetConnection(path));
    // Comes after SetConnection, since the lists read from the connected collection.
    auto lists = std::make_unique<TDMZentaroList>();
    lists->SetDataSetApplicationStart();

    // Installed before the editor is constructed, so that the row dialogs are already there when
    // it sets up its commands.
    installRowDialogWindows();
    auto editor = std::make_unique<TfrmZentaroCollectionAddSingle>();
    // The handler refers to the local editor, which is why it is replaced by an empty one once the
    // command has returned.
    SetZentaroItemEditor([&editor](QWidget* AParent, const TZentaroItemEditorHandOver& AHandOver) {
        return editor->Execute(AParent, AHandOver);
    });
    auto page = std::make_unique<TfrmZentaroCollection>();
    // Sorting by ID alone makes first() land on the item that was given the holding, the purchase,
    // the sale and the pictures.
    page->FSortFields = QStringList{QStringLiteral("ID")};
    page->FSortAscFields = page->FSortFields;
    page->resize(1400, 800);
    page->show();
    QTest::qWait(200);
    // If 200 ms were not enough for the page's own timer, its slot is called by hand; the page
    // must have finished showing before a command is used.
    if (!page->FFormShow)
        page->tmrFormShowTimer();
    ASSERT_TRUE(page->FFormShow);
    page->tabCollectionList->first();
    const int tab = qEnvironmentVariableIntValue("ZENTARO_TAB");
    // Set before the trigger, because trigger() runs the handler synchronously; the timer then
    // fires while the editor is open. With the editor as context the call is dropped if the editor
    // is gone.
    QTimer::singleShot(500, editor.get(), [&editor, tab] { editor->pcMain->setCurrentIndex(tab); });
    // ZENTARO_ADD wins when both variables are 1; with neither set the item is edited.
    QAction* command = qEnvironmentVariableIntValue("ZENTARO_ADD") == 1     ? page->acnAddSingle
                       : qEnvironmentVariableIntValue("ZENTARO_CLONE") == 1 ? page->acnAddSingleClone
                                                                            : page->acnEditSingle;
    // Triggering a disabled action does nothing, so without this check the test would end with no
    // window and no reason given.
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    SetZentaroItemEditor({});
}

} // namespace
