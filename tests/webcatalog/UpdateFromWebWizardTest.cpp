// The "Update Records" wizard opened directly on a collection against the fake catalog server:
// the first page's last update and choices, the page flow of a whole run, a search that finds
// nothing, the field choice and the log viewer.

#include "data/DataModuleZentaroTestSupport.h"
#include "fakes/FakeCatalogServer.h"
#include "webcatalog/ImportReviewFixture.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "webcatalog/FormZentaroUpdateDataFromWeb.h"
#include "webcatalog/FormZentaroUpdateDataFromWebImportFields.h"
#include "webcatalog/FormZentaroUpdateDataFromWebLog.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the record update wizard, its field chooser and its log viewer through their own widgets,
// with a fake catalog server answering the requests. SetUp makes a new database file for each test
// and seed() fills it, then connects the data module, so seed() has to run before a wizard or
// viewer is built. A test then sets the counts the main form would pass in, clicks the buttons and
// reads the labels, the page index and the rows left in the database. The disabled test at the end
// checks nothing and only shows chosen pages.
class UpdateFromWebWizardTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        path = newDatabase();
    }

    // Adds ANumbered rows with a catalog number and two more whose UNIQUE_NUMBER is null. seed(23)
    // gives 25 rows, of which 1 to 23 can be matched with the server, and seed(0) gives two rows
    // that cannot. Every row starts with the mint Paris, so an updated row can be told from an
    // untouched one.
    void seed(int ANumbered)
    {
        {
            // The inner block drops this attachment before the data module connects to the same
            // file.
            auto att = attach(path);
            for (int i = 1; i <= ANumbered + 2; ++i)
                att->execute(QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME, MINT, UNIQUE_NUMBER) VALUES (?, ?, 'Paris', ?)"),
                             {i, QStringLiteral("Old %1").arg(i), i <= ANumbered ? QVariant(i) : QVariant()});
        }
        ASSERT_TRUE(dm->SetConnection(path));
    }

    // Keeps the texts of messages raised while a test runs. A test that counts them calls clear()
    // first.
    ScriptedMessageService messages;
    QString path;
};

TEST_F(UpdateFromWebWizardTest, WholeRunThroughThePages)
{
    // 23 numbered rows and 2 without a number, the 25 that the wizard is told about below.
    seed(23);
    FakeCatalogServer server;
    QList<FakeCatalogRecord> records;
    QStringList changed;
    for (int i = 1; i <= 23; ++i) {
        // Each server record carries Vienna where the seeded row has Paris. The count on MINT at
        // the end relies on that difference.
        records << FakeCatalogRecord::coin(i).text(14, QStringLiteral("Vienna"));
        changed << QString::number(i);
    }
    server.setRecords(records, 50);
    // The server's answer to the search: all 23 numbers are reported as changed.
    server.setReply(QString::fromLatin1(kPathQAPIReturnRecordsForUpdate), FakeQAPIBase64List(changed));
    server.setReply(QStringLiteral("/QAPI/QAPICoinUpdateLog.php"), "OK");

    {
        // The block ends the first wizard before the database is read and before a second wizard
        // is opened.
        TfrmZentaroUpdateDataFromWeb wizard;
        wizard.FiAllItems = 25;
        wizard.FiMainFormItems = 25;
        wizard.show();
        // A database with no logged update shows Never, and the search period falls back to the
        // choice with a number of days, here 30.
        EXPECT_EQ(wizard.labPage11->text(), QStringLiteral("Last update: Never"));
        EXPECT_TRUE(wizard.rbPar21->isChecked());
        EXPECT_EQ(wizard.dbeCheckUpdatesDays->currentText(), QStringLiteral("30 days"));
        // FiSelectedItems was not set, so the choice for selected records stays disabled.
        EXPECT_FALSE(wizard.rbPar13->isEnabled());
        EXPECT_EQ(wizard.rbPar11->text(), QStringLiteral("Main Form Records (25)"));
        EXPECT_FALSE(wizard.btnFieldsExportMain->isEnabled());
        // The field button follows this choice. The test then goes back to rbPar41, and the log
        // further down accordingly says All Fields.
        wizard.rbPar42->setChecked(true);
        EXPECT_TRUE(wizard.btnFieldsExportMain->isEnabled());
        wizard.rbPar41->setChecked(true);

        wizard.btnNext->click();
        // One click runs the whole search: page 1, which holds the search progress, has already
        // been passed when click() returns. In the same way the next click passes page 3 and ends
        // on page 4.
        EXPECT_EQ(wizard.PC1->currentIndex(), 2);
        EXPECT_EQ(wizard.labPage31->text(), QStringLiteral("Searching successfully finished"));
        EXPECT_EQ(wizard.labPage32->text(), QStringLiteral("23 Records for update found"));
        // All 23 numbers travel in a single request.
        EXPECT_EQ(server.requestCount(QString::fromLatin1(kPathQAPIReturnRecordsForUpdate)), 1);

        wizard.btnNext->click();
        EXPECT_EQ(wizard.PC1->currentIndex(), 4);
        EXPECT_EQ(wizard.labPage51->text(), QStringLiteral("Update successfully finished"));
        EXPECT_EQ(wizard.labPage52->text(), QStringLiteral("23 Records updated"));
        EXPECT_EQ(wizard.FiRecUpdatedCount, 23);
        EXPECT_EQ(wizard.btnCancel->text(), QStringLiteral("Close"));
        EXPECT_FALSE(wizard.btnNext->isVisible());
        EXPECT_FALSE(wizard.btnBack->isVisible());
        wizard.btnCancel->click();
        // The closing button is still btnCancel under another caption, so the dialog reports
        // Rejected even after a successful update.
        EXPECT_EQ(wizard.result(), QDialog::Rejected);
    }
    // 23 and not 25, because the two rows without a number keep Paris.
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE MINT = 'Vienna'")).toInt(), 23);
    const QString log = valueIn(path, QStringLiteral("SELECT LOG FROM CON_UPDATE_RECORDS_LOG")).toString();
    // The log opens with the choices made on the first page, then a blank line, then one entry per
    // record beginning with its number and name. Lines end in CR LF. Only the start is compared,
    // so later entries may change freely.
    EXPECT_TRUE(log.startsWith(QStringLiteral("Update Parameters\r\nRecords to Update: Main Form Records (25)\r\n"
                                              "Fields to Update: All Fields\r\nEdit fields: Edit fields - change existing values\r\n"
                                              "Check for updates: In Last: 30 days\r\n\r\n1  Old 1\r\n")))
        << log.left(300).toStdString();

    // The next wizard starts from the last update.
    TfrmZentaroUpdateDataFromWeb next;
    // Now that a run is logged, the other period choice is preset. The wizard has not been shown,
    // so its constructor alone must have read the log.
    EXPECT_TRUE(next.rbPar22->isChecked());
    EXPECT_NE(next.labPage11->text(), QStringLiteral("Last update: Never"));
}

TEST_F(UpdateFromWebWizardTest, NoNumberedItemsFindNothing)
{
    seed(0);
    FakeCatalogServer server;
    TfrmZentaroUpdateDataFromWeb wizard;
    wizard.FiSelectedItems = 2;
    // Both selected rows lack a catalog number, so the search has nothing to ask about.
    wizard.FstRecSelectedIDs = {QStringLiteral("1"), QStringLiteral("2")};
    wizard.show();
    EXPECT_TRUE(wizard.rbPar13->isEnabled());
    wizard.rbPar13->setChecked(true);
    wizard.btnNext->click();
    EXPECT_EQ(wizard.labPage32->text(), QStringLiteral("0 Records for update found"));
    // The search ends with 0 records without contacting the server at all.
    EXPECT_TRUE(server.requests().isEmpty());
    // Cleared so that the comparison below sees only what the next click raises.
    messages.clear();
    wizard.btnNext->click();
    // With nothing to update, Next gives a message and stays on the result page. Back then returns
    // straight to page 0, past the progress page.
    EXPECT_EQ(wizard.PC1->currentIndex(), 2);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("No records for update.")});
    wizard.btnBack->click();
    EXPECT_EQ(wizard.PC1->currentIndex(), 0);
}

TEST_F(UpdateFromWebWizardTest, FieldChoiceCancelChangesNothingAndOkApplies)
{
    seed(0);
    const ImportReviewFixture::Module module;   // the field list of the working datasets
    TUpdateFieldChoice choice;
    {
        TfrmZentaroUpdateDataFromWebImportFields dialog;
        // The dialog fills its list from this choice, but edits stay in cdsFieldList until
        // ApplyFieldList() copies them back.
        dialog.frmZentaroUpdateDataFromWeb = &choice;
        dialog.FillFieldList();
        ASSERT_EQ(dialog.cdsFieldList->recordCount(), kUpdateFieldCount);
        dialog.cdsFieldList->first();
        dialog.cdsFieldList->edit();
        dialog.cdsFieldList->fieldByName(QStringLiteral("Selected")).setAsBoolean(false);
        dialog.cdsFieldList->post();
        // Cancel: the caller does not read the list.
    }
    // Entry 0 is left out, and the flags from 1 onwards must all still be set although a row was
    // unticked and posted.
    EXPECT_TRUE(std::all_of(choice.flags.begin() + 1, choice.flags.end(), [](bool b) { return b; }));
    TfrmZentaroUpdateDataFromWebImportFields dialog;
    dialog.frmZentaroUpdateDataFromWeb = &choice;
    dialog.FillFieldList();
    dialog.cdsFieldList->first();   // sorted by caption: "Composition" comes first
    EXPECT_EQ(dialog.cdsFieldList->fieldByName(QStringLiteral("ParameterName")).asString(), QStringLiteral("Composition"));
    dialog.cdsFieldList->edit();
    dialog.cdsFieldList->fieldByName(QStringLiteral("Selected")).setAsBoolean(false);
    dialog.cdsFieldList->post();
    // Only this call carries the unticked row over: Composition is cleared, while Name keeps its
    // tick.
    dialog.ApplyFieldList(choice);
    EXPECT_FALSE(choice.flags[ufComposition]);
    EXPECT_TRUE(choice.flags[ufName]);
}

TEST_F(UpdateFromWebWizardTest, LogViewerListsNewestFirst)
{
    seed(0);
    {
        TfrmZentaroUpdateDataFromWebLog viewer;
        viewer.show();
        // Calls the timer's handler directly, so the test need not wait for the event loop to fire
        // it.
        viewer.tmrFormShowTimer();
        EXPECT_EQ(viewer.dbgUpdateLog->model()->rowCount(), 0);
        EXPECT_TRUE(viewer.memLog->toPlainText().isEmpty());
    }
    // The older entry is inserted first, so plain insertion order would put it on top and fail the
    // checks below.
    execIn(path, QStringLiteral("INSERT INTO CON_UPDATE_RECORDS_LOG (ID, UPDATE_DATE, RECORDS_UPDATED_COUNT, LOG) VALUES (1, '2026-01-02', 1200, 'older')"));
    execIn(path, QStringLiteral("INSERT INTO CON_UPDATE_RECORDS_LOG (ID, UPDATE_DATE, RECORDS_UPDATED_COUNT, LOG) VALUES (2, '2026-03-04', 5, 'newer')"));
    TfrmZentaroUpdateDataFromWebLog viewer;
    viewer.show();
    viewer.tmrFormShowTimer();
    ASSERT_EQ(viewer.dbgUpdateLog->model()->rowCount(), 2);
    EXPECT_EQ(viewer.memLog->toPlainText(), QStringLiteral("newer"));
    EXPECT_EQ(viewer.dbgUpdateLog->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Updated Count"));
    // Row 1 is the older entry. Its count is shown with the locale's grouping, for example 1,200
    // in US English.
    EXPECT_EQ(viewer.dbgUpdateLog->model()->index(1, 1).data().toString(), QLocale().toString(1200));
    // Moving the current row must bring the matching log text into the memo.
    viewer.dbgUpdateLog->setCurrentIndex(viewer.dbgUpdateLog->model()->index(1, 0));
    EXPECT_EQ(viewer.memLog->toPlainText(), QStringLiteral("older"));
}

// Not a check: the wizard's pages for a look under a real display (ZENTARO_PAGE 0 to 4, 5 the
// log viewer).
//   screenshot out.png 6 -- env QT_QPA_PLATFORM=xcb ZENTARO_PAGE=0 build/tests/test_webcatalog --gtest_also_run_disabled_tests --gtest_filter='UpdateFromWebWizardTest.DISABLED_*'
TEST_F(UpdateFromWebWizardTest, DISABLED_ShowsThePages)
{
    seed(23);
    // One logged run, so that the log viewer has an entry to show. ASCII_CHAR(13) and
    // ASCII_CHAR(10) build the line break inside the SQL text.
    execIn(path, QStringLiteral("INSERT INTO CON_UPDATE_RECORDS_LOG (ID, UPDATE_DATE, RECORDS_UPDATED_COUNT, LOG) VALUES (1, '2026-03-04', 23, "
                                "'Update Parameters' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Records to Update: All Records (25)')"));
    // An unset variable reads as 0, which leaves the first page showing.
    const int page = qEnvironmentVariableIntValue("ZENTARO_PAGE");
    TfrmZentaroUpdateDataFromWeb wizard;
    wizard.FiAllItems = 25;
    wizard.FiMainFormItems = 12;
    wizard.FiSelectedItems = 3;
    wizard.show();
    if (page == 1 || page == 3) {
        // Pages are switched by hand and filled with sample values, so no search or update runs
        // and no server is needed.
        wizard.PC1->setCurrentIndex(page);
        QProgressBar* bar = page == 1 ? wizard.ProgressBar : wizard.ProgressBar2;
        bar->setMaximum(23);
        bar->setValue(9);
        (page == 1 ? wizard.labPage2A : wizard.labPage4A)->setText(QStringLiteral("9/23"));
    } else if (page == 2) {
        wizard.PC1->setCurrentIndex(2);
        wizard.labPage31->setText(QStringLiteral("Searching successfully finished"));
        wizard.labPage32->setText(QStringLiteral("23 Records for update found"));
    } else if (page == 4) {
        wizard.PC1->setCurrentIndex(4);
        wizard.labPage51->setText(QStringLiteral("Update successfully finished"));
        wizard.labPage52->setText(QStringLiteral("23 Records updated"));
        wizard.btnNext->hide();
        wizard.btnBack->hide();
        wizard.btnCancel->setText(QStringLiteral("Close"));
    }
    std::unique_ptr<TfrmZentaroUpdateDataFromWebLog> viewer;
    if (page == 5) {
        // The wizard is the parent, yet the pointer also owns the viewer. Being declared after the
        // wizard, it is destroyed first and takes itself off the parent's list, so it is deleted
        // once.
        viewer = std::make_unique<TfrmZentaroUpdateDataFromWebLog>(&wizard);
        viewer->show();
    }
    // Keeps the event loop running for four seconds so that the windows are painted and can be
    // captured.
    QTest::qWait(4000);
}

} // namespace
