// Not a check: shows the HTML export or the picture export on the sample collection for a look
// under a real display (ZENTARO_DIALOG=images for the picture export), or writes the sample
// collection's HTML export into the folder ZENTARO_EXPORT_DIR for a look in a browser.
//
//   screenshot out.png 10 -- env QT_QPA_PLATFORM=xcb build/tests/test_reports --gtest_also_run_disabled_tests --gtest_filter='ExportDataToHTMLShowcase.*Shows*'
//   ZENTARO_EXPORT_DIR="/tmp/x/Coins #1" build/tests/test_reports --gtest_also_run_disabled_tests --gtest_filter='ExportDataToHTMLShowcase.*Writes*'

#include "../data/DataBaseTestSupport.h"
#include "../data/DataModuleZentaroTestSupport.h"

#include "data/DataModuleZentaroTemp.h"
#include "framework/DataModuleHalvard.h"
#include "reports/FormZentaroExportDataToHTML.h"
#include "reports/FormZentaroExportImages.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

namespace {

class ExportDataToHTMLShowcase : public DataModuleTest
{
protected:
    // Builds a database from the seed and sample files, connects the data module to it and returns
    // the number of collection records, which the tests hand to the dialogs as item counts.
    int openSample()
    {
        // Creates the module only when there is none yet, and the fixture then owns it.
        if (!DMHalvard)
            halvard = std::make_unique<TDMHalvard>();
        const QString path = dbPath("sample.fdb");
        CreateDatabaseOptions options;
        options.facts = NewDatabaseFacts::make();
        options.lookupSeedFile = sourceResourceFile("DatabaseInfo.dat");
        options.sampleFile = sourceResourceFile("SampleData.dat");
        CreateDatabaseFile(path, options);
        // EXPECT, because this function returns a value and ASSERT could not be used.
        EXPECT_TRUE(dm->SetConnection(path));
        temp = std::make_unique<TDMZentaroTemp>();
        Settings->IniExportHTMLUserSettings = Settings->UserStuffPath + QStringLiteral("ExportHTML.ini");
        return dm->FDConnection1->execSQLScalar(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")).toInt();
    }
    void TearDown() override
    {
        // The temporary module was made last, on top of the open connection, and goes before the
        // base class takes down its own part.
        temp.reset();
        DataModuleTest::TearDown();
    }

    std::unique_ptr<TDMHalvard> halvard;
    std::unique_ptr<TDMZentaroTemp> temp;
};

// The DISABLED_ prefix keeps GoogleTest from running this unless disabled tests are asked for.
TEST_F(ExportDataToHTMLShowcase, DISABLED_ShowsTheDialog)
{
    const int count = openSample();
    // Declared outside the branches so that whichever dialog is made lives until the event loop
    // ends.
    std::unique_ptr<QDialog> shown;
    if (qEnvironmentVariable("ZENTARO_DIALOG") == QLatin1String("images")) {
        auto d = std::make_unique<TfrmZentaroExportImages>();
        d->FiMainFormItems = count;
        d->FiAllItems = count;
        d->FstItemsIDs = {QStringLiteral("1"), QStringLiteral("2")};
        d->show();
        d->rbPar43->setChecked(true);
        d->dbeDestinationPath->setText(QStringLiteral("/home/collector/Coins #1"));
        shown = std::move(d);
    } else {
        auto d = std::make_unique<TfrmZentaroExportDataToHTML>();
        d->FiMainFormItems = count;
        d->FiAllItems = count;
        d->FstExportFieldsMainForm = {QStringLiteral("NAME"), QStringLiteral("COU_ID"), QStringLiteral("ISSUED_YEAR")};
        d->show();
        // Unlike setChecked(), click() also emits clicked(), as a press by the user would.
        d->rbPar23->click();
        d->dbeDestinationPath->setText(QStringLiteral("/home/collector/Coins #1"));
        shown = std::move(d);
    }
    shown->show();
    // An unset or non-numeric variable counts as 0, which leaves 12 seconds; 3000 makes it 15.
    QTimer::singleShot(qEnvironmentVariableIntValue("ZENTARO_SHOW_MS") + 12000, qApp, &QApplication::quit);
    QApplication::exec();
}

TEST_F(ExportDataToHTMLShowcase, DISABLED_WritesTheSampleCollection)
{
    const QString folder = qEnvironmentVariable("ZENTARO_EXPORT_DIR");
    // Stops before a database is built when no folder was named.
    ASSERT_FALSE(folder.isEmpty()) << "ZENTARO_EXPORT_DIR names the folder to write";
    const int count = openSample();
    TfrmZentaroExportDataToHTML d;
    d.FiMainFormItems = count;
    d.FiAllItems = count;
    d.FsMainFormSortOrder = QStringLiteral(" ORDER BY COL.ID");
    d.show();
    d.rbPar23->click();  // the default custom fields
    d.dbeDestinationPath->setText(folder);
    // Queued whether or not an index file is there, so a repeated run into the same folder
    // overwrites it.
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    d.acnExport->trigger();
    // The export runs inside trigger(), so the result is final here; on failure the collected
    // message texts are printed.
    ASSERT_EQ(d.result(), QDialog::Accepted) << messages.texts().join('\n').toStdString();
}

} // namespace
