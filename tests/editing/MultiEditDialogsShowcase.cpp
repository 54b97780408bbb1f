// Not a check: shows "Multi Edit" (ZENTARO_DIALOG=items, the default; ZENTARO_PAGE=1 for the page
// Personal) or "Add Quantity" (ZENTARO_DIALOG=quantity) on the sample collection, in German, with
// the custom fields renamed in a General.ini of the test's own, for a look under a real display.
// ZENTARO_ENGLISH=1 keeps English.
//
//   screenshot out.png 8 -- env QT_QPA_PLATFORM=xcb ZENTARO_DIALOG=quantity build/tests/test_editing --gtest_also_run_disabled_tests --gtest_filter='MultiEditDialogsShowcase.*'

#include "../data/DataBaseTestSupport.h"
#include "../data/DataModuleZentaroTestSupport.h"

#include "data/DataModuleZentaroList.h"
#include "editing/FormZentaroCollectionMultiEdit.h"
#include "editing/FormZentaroCollectionMultiEditQuantity.h"
#include "framework/DataModuleHalvard.h"
#include "platform/ini/IniFile.h"
#include "shell/ZentaroUserSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

// Nothing is added to DataModuleTest here; the one test does its whole setup in its body, in the
// order language, settings, database, lists and then the dialog.
class MultiEditDialogsShowcase : public DataModuleTest
{
};

// The DISABLED_ prefix makes googletest skip this test in a normal run, so the wait near the end
// costs time only when somebody asks for it.
TEST_F(MultiEditDialogsShowcase, DISABLED_ShowsADialog)
{
    // Stays empty when a TDMHalvard already exists. Otherwise it owns one until the test ends;
    // DMHalvard is used right after, so the constructor has to set that global.
    std::unique_ptr<TDMHalvard> halvard;
    if (!DMHalvard)
        halvard = std::make_unique<TDMHalvard>();
    DMHalvard->siLangDispatcher->loadAllFromFile(
        QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil"));
    // An unset or non-numeric variable reads as 0, so anything but 1 means German.
    const bool german = qEnvironmentVariableIntValue("ZENTARO_ENGLISH") != 1;
    // A default-constructed QLocale copies the current default. It has to be taken before
    // setDefault below, or the last line would restore German.
    const QLocale locale;
    if (german) {
        DMHalvard->siLangDispatcher->setActiveLanguage(10);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    TZentaroUserSettings user;
    // Keeps the settings files inside the test's temporary folder.
    user.DocumentsFolder = [this] { return tempPath(QStringLiteral("Documents")); };
    // An empty function, so that loading the settings cannot replace the language chosen above.
    user.ApplyLanguage = [](int) {};
    ASSERT_TRUE(user.MngUserSettings(gaLoad));
    {
        // The path is taken from Settings after the first load. The block ends the life of the
        // IniFile before the second load, which is the one that picks up the renamed captions.
        IniFile ini(Settings->IniGeneralUserSettings);
        ini.writeString(QStringLiteral("Main"), QStringLiteral("RENAME_CATALOG"), QStringLiteral("Krause"));
        ini.writeString(QStringLiteral("Main"), QStringLiteral("RENAME_CUSTOM_CODE"), QStringLiteral("Inventory"));
        ini.writeString(QStringLiteral("Main"), QStringLiteral("RENAME_CUSTOM1"), QStringLiteral("Provenance"));
        ini.writeString(QStringLiteral("Main"), QStringLiteral("RENAME_CUSTOM3"), QStringLiteral("Box"));
        ini.updateFile();
    }
    ASSERT_TRUE(user.MngUserSettings(gaLoad));
    // Set after the second load, so that loading cannot overwrite it.
    Settings->DisplayFormatShow = QStringLiteral(",0.00 \u20AC");

    const QString path = dbPath("sample.fdb");
    CreateDatabaseOptions options;
    options.facts = NewDatabaseFacts::make();
    options.lookupSeedFile = sourceResourceFile("DatabaseInfo.dat");
    options.sampleFile = sourceResourceFile("SampleData.dat");
    CreateDatabaseFile(path, options);
    ASSERT_TRUE(dm->SetConnection(path));
    auto lists = std::make_unique<TDMZentaroList>();
    DMZentaroList->SetDataSetApplicationStart();

    // Declared after the lists, so it is destroyed before them.
    std::unique_ptr<QDialog> dialog;
    if (qgetenv("ZENTARO_DIALOG") == "quantity") {
        auto quantity = std::make_unique<TfrmZentaroCollectionMultiEditQuantity>();
        quantity->SetMultiAddText(german ? QStringLiteral("Sie haben 12 ausgewählte Datensätze")
                                         : QStringLiteral("You have 12 selected records"));
        quantity->SetChangeStatuses(true);
        quantity->show();
        // The keys go to the line edit inside the combo box, as they would for a user.
        QTest::keyClicks(quantity->findChild<QComboBox*>(QStringLiteral("dbeLocationAlbum"))->lineEdit(),
                         QStringLiteral("Album 2"));
        auto* value = quantity->findChild<QLineEdit*>(QStringLiteral("dbeCatalogValue"));
        // The field opens with a number in it; without clearing, the typed digits would be added
        // to that.
        value->clear();
        QTest::keyClicks(value, german ? QStringLiteral("2,5") : QStringLiteral("2.5"));
        dialog = std::move(quantity);
    } else {
        auto items = std::make_unique<TfrmZentaroCollectionMultiEdit>();
        items->show();
        QTest::keyClicks(items->findChild<QComboBox*>(QStringLiteral("dbeMint"))->lineEdit(), QStringLiteral("Kremnica"));
        QTest::keyClicks(items->findChild<QLineEdit*>(QStringLiteral("dbeWeight")), QStringLiteral("7,5 g"));
        // Ticked with no text in its editor, which stands for emptying the column.
        items->findChild<QCheckBox*>(QStringLiteral("chkDiameter"))->setChecked(true);
        items->findChild<QCheckBox*>(QStringLiteral("chkRemoveImagesBack"))->setChecked(true);
        if (qEnvironmentVariableIntValue("ZENTARO_PAGE") == 1) {
            items->pcMain->setCurrentIndex(1);
            QTest::keyClicks(items->findChild<QLineEdit*>(QStringLiteral("dbeCustom1")), QStringLiteral("Auction 2019"));
        }
        dialog = std::move(items);
    }
    dialog->activateWindow();
    // qWait keeps handling events, so the window is painted and usable meanwhile. An unset, zero
    // or negative ZENTARO_SHOW_MS gives 6000 ms.
    QTest::qWait(qEnvironmentVariableIntValue("ZENTARO_SHOW_MS") > 0 ? qEnvironmentVariableIntValue("ZENTARO_SHOW_MS")
                                                                      : 6000);
    // The dialog goes first, while the settings and lists it was built on are still there.
    dialog.reset();
    user.MngUserSettings(gaDefault);
    QLocale::setDefault(locale);
}

} // namespace
