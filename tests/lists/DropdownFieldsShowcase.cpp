// Shows "Edit Drop-Down Fields" on the sample collection for a look under a real display;
// disabled in the suite. ZENTARO_FIELD chooses the field's value (default 4, Mint),
// ZENTARO_EDIT=1 shows the editing state, ZENTARO_LANGUAGE=10 German.
//
//   QT_QPA_PLATFORM=xcb test_lists --gtest_also_run_disabled_tests --gtest_filter=DropdownFieldsShowcase.*

#include "data/DataBaseTestSupport.h"
#include "data/DataModuleZentaroTestSupport.h"
#include "lists/FormZentaroCollectionEditDropdownFields.h"
#include "platform/data/Query.h"
#include "platform/text/Translation.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

class DropdownFieldsShowcase : public DataModuleTest
{
};

TEST_F(DropdownFieldsShowcase, DISABLED_ShowsTheWindow)
{
    const QString path = dbPath("sample.fdb");
    CreateDatabaseOptions options;
    options.facts = NewDatabaseFacts::make();
    options.lookupSeedFile = sourceResourceFile("DatabaseInfo.dat");
    options.sampleFile = sourceResourceFile("SampleData.dat");
    CreateDatabaseFile(path, options);
    // A few spelling variants, as a collection gathers them over the years.
    execIn(path, "UPDATE CON_COLLECTION SET MINT = 'royal mint' WHERE ID = (SELECT MIN(ID) FROM CON_COLLECTION)");
    execIn(path, "UPDATE CON_COLLECTION SET MINT = 'Monnaie de Paris' WHERE ID = (SELECT MAX(ID) FROM CON_COLLECTION)");
    execIn(path, "UPDATE CON_COLLECTION SET MINT = 'Philadelphia Mint' WHERE MINT IS NULL OR MINT = ''");
    ASSERT_TRUE(dm->SetConnection(path));

    text::LanguageDispatcher dispatcher;
    if (const int language = qEnvironmentVariableIntValue("ZENTARO_LANGUAGE")) {
        dispatcher.loadAllFromFile(
            QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil"));
        dispatcher.setActiveLanguage(language);
    }

    TfrmZentaroCollectionEditDropdownFields dlg;
    dlg.show();
    const int field = qEnvironmentVariableIsSet("ZENTARO_FIELD") ? qEnvironmentVariableIntValue("ZENTARO_FIELD") : 4;
    dlg.SelectField(field);
    if (dlg.tabFieldValues->active() && dlg.tabFieldValues->recordCount() > 1)
        dlg.tabFieldValues->setRecNo(2);
    if (qEnvironmentVariableIntValue("ZENTARO_EDIT")) {
        dlg.btnEdit->click();
        dlg.edtFieldValue->setText(dlg.edtFieldValue->text() + " Ltd");
    }
    QTimer::singleShot(qEnvironmentVariableIntValue("ZENTARO_SHOW_MS") + 8000, qApp, &QApplication::quit);
    QApplication::exec();
}

} // namespace
