// Not a check: shows the text export on the sample collection with its preview, or one of its
// pickers, for a look under a real display. ZENTARO_PICKER: 1 the field picker, 2 the sort
// picker, 3 the additional picker; unset: the export dialog with custom fields and blocks.
//
//   screenshot out.png 10 -- env QT_QPA_PLATFORM=xcb ZENTARO_PICKER=2 build/tests/test_reports --gtest_also_run_disabled_tests --gtest_filter='ExportDataToTXTShowcase.*'

#include "../data/DataBaseTestSupport.h"
#include "../data/DataModuleZentaroTestSupport.h"

#include "data/DataModuleZentaroTemp.h"
#include "framework/DataModuleHalvard.h"
#include "reports/FormZentaroExportDataToTXT.h"
#include "reports/FormZentaroMultiSelectFieldsExport.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTimer>

namespace {

class ExportDataToTXTShowcase : public DataModuleTest
{
};

TEST_F(ExportDataToTXTShowcase, DISABLED_ShowsTheDialog)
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
    ASSERT_TRUE(dm->SetConnection(path));
    TDMZentaroTemp temp;
    Settings->IniExportTXTUserSettings = Settings->UserStuffPath + QStringLiteral("ExportTXT.ini");
    const int count = dm->FDConnection1->execSQLScalar(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")).toInt();

    std::unique_ptr<QDialog> shown;
    switch (qEnvironmentVariableIntValue("ZENTARO_PICKER")) {
    case 1: {
        auto p = std::make_unique<TfrmZentaroMultiSelectFieldsExport>();
        p->FstFieldNames = {QStringLiteral("NAME"), QStringLiteral("COU_ID"), QStringLiteral("ISSUED_YEAR"),
                            QStringLiteral("DENOMINATION")};
        shown = std::move(p);
        break;
    }
    case 2: {
        auto p = std::make_unique<TfrmZentaroMultiSelectFieldsSortExport>();
        p->FstFieldNames = {QStringLiteral("COU_ID"), QStringLiteral("ISSUED_YEAR DESC "), QStringLiteral("NAME")};
        shown = std::move(p);
        break;
    }
    case 3: {
        auto p = std::make_unique<TfrmZentaroMultiSelectFieldsExportAdditional>();
        p->FstFieldNamesQuantites = {QStringLiteral("CONDITION"), QStringLiteral("QUANTITY_HAVE")};
        p->FstFieldNamesPurchases = {QStringLiteral("PURCHASE_DATE"), QStringLiteral("PEO_NAME")};
        p->FstFieldNamesSales = {QStringLiteral("SALE_DATE"), QStringLiteral("SALE_SUM")};
        shown = std::move(p);
        break;
    }
    default: {
        auto d = std::make_unique<TfrmZentaroExportDataToTXT>();
        d->FiMainFormItems = count;
        d->FiAllItems = count;
        d->FstExportFieldsMainForm = {QStringLiteral("NAME"), QStringLiteral("COU_ID"), QStringLiteral("ISSUED_YEAR")};
        d->show();
        d->rbPar23->click();
        d->chkIncludeAdditionalTables->click();
        shown = std::move(d);
        break;
    }
    }
    shown->show();
    QTimer::singleShot(qEnvironmentVariableIntValue("ZENTARO_SHOW_MS") + 12000, qApp, &QApplication::quit);
    QApplication::exec();
}

} // namespace
