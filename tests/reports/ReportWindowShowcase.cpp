// Not a check: the report window on the sample collection, with the shipped reports listed from
// the source tree, for a look under a real display and for checking exported files by hand.
// ZENTARO_REPORT: the report to choose ("Collection List" unless given); ZENTARO_MODE: width
// (default), whole, thumbs, stop (holds the preparation so the Stop box stays up); ZENTARO_PDF:
// a file to export the report to as PDF (then the program ends; the status bar's page count is
// printed); ZENTARO_EXPORT: an export action's name ("acnExportODS") whose dialog opens.
//
//   screenshot out.png 12 -- env QT_QPA_PLATFORM=xcb ZENTARO_MODE=thumbs build/tests/test_reports --gtest_also_run_disabled_tests --gtest_filter='ReportWindowShowcase.*'

#include "../data/DataBaseTestSupport.h"
#include "../data/DataModuleZentaroTestSupport.h"

#include "framework/DataModuleHalvard.h"
#include "framework/HvxFileDialogs.h"
#include "platform/firebird/Firebird.h"
#include "platform/ui/ReportPreview.h"
#include "reports/FormZentaroMainReport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <iostream>

namespace {

class ReportWindowShowcase : public DataModuleTest
{
};

class FixedSaveDialog : public HvxFileDialogs
{
public:
    explicit FixedSaveDialog(QString path) : m_path(std::move(path)) { SetFileDialogs(this); }
    ~FixedSaveDialog() override { SetFileDialogs(nullptr); }
    QString getOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString getSaveFileName(const QString&, const QString&, const QString&) override { return m_path; }

private:
    QString m_path;
};

TEST_F(ReportWindowShowcase, DISABLED_ShowsTheWindow)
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
    {
        // A few purchases and a sale, so the item sheet shows its detail bands.
        auto att = fb::Attachment::attach(TDMZentaro::ConnectParamsFor(path));
        att->execute(QStringLiteral("INSERT INTO CON_PEOPLE (ID, NAME) VALUES (901, 'Coin Shop Vienna')"));
        const QVector<QVariantList> items = att->queryRows(QStringLiteral("SELECT ID FROM CON_COLLECTION ORDER BY ID"));
        for (int i = 0; i < items.size(); ++i)
            att->execute(QStringLiteral("INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, PEO_ID, PURCHASE_DATE, PURCHASE_QUANTITY, PURCHASE_SUM)"
                                        " VALUES (?, 901, '2023-03-01', 1, ?)"),
                         {items[i].at(0), 12.5 * (i + 1)});
        att->execute(QStringLiteral("INSERT INTO CON_COLLECTION_SALES (COL_ID, PEO_ID, SALE_DATE, SALE_QUANTITY, SALE_SUM)"
                                    " VALUES (?, 901, '2023-06-01', 1, 40)"),
                     {items.value(0).value(0)});
    }
    Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
    Settings->DisplayFormatShow = QStringLiteral(",0.00 \u20AC");
    Settings->UserReporsPath = sourceResourceFile(QStringLiteral("Reports/"));
    ASSERT_TRUE(dm->SetConnection(path));

    TfrmZentaroMainReport window;
    window.resize(1400, 850);
    window.FsMainOrderBy = QStringLiteral(" ORDER BY COL.NAME");
    const QString mode = qEnvironmentVariable("ZENTARO_MODE", QStringLiteral("width"));
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.lcbReportList->count() > 0; }, 10000));
    const QString report = qEnvironmentVariable("ZENTARO_REPORT", QStringLiteral("Collection List"));
    window.lcbReportList->setCurrentIndex(window.lcbReportList->findText(report));
    if (mode == u"stop")
        window.onProgressStep = [] { QTest::qWait(30000); };
    QTest::qWait(300);
    if (mode == u"whole")
        window.acnWholePage->trigger();
    if (mode == u"thumbs")
        window.acnThumbnails->trigger();
    if (qEnvironmentVariableIsSet("ZENTARO_PDF")) {
        FixedSaveDialog dialog(qEnvironmentVariable("ZENTARO_PDF"));
        window.openExportedFile = nullptr;
        window.acnExportPDF->trigger();
        std::cout << "report " << report.toStdString() << ": " << window.lblPageCount->text().toStdString()
                  << " pages in the status bar" << std::endl;
        return;
    }
    if (qEnvironmentVariableIsSet("ZENTARO_EXPORT"))
        QTimer::singleShot(1500, &window, [&window] {
            if (auto* action = window.findChild<QAction*>(qEnvironmentVariable("ZENTARO_EXPORT")))
                action->trigger();
        });
    QTimer::singleShot(20000, qApp, &QApplication::quit);
    QApplication::exec();
}

} // namespace
