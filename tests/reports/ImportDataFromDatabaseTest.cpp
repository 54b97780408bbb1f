// The database import wizard as a user drives it: the checks of "Next >", the choices of
// page 0 and the result page after a run.

#include "../data/DataModuleZentaroTestSupport.h"

#include "data/DataModuleZentaroList.h"
#include "data/ZentaroDatabaseImport.h"
#include "reports/FormZentaroImportDataFromDatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

namespace {

// Drives the import wizard by its widgets against two real databases: dest is the open collection,
// source holds one country and three items to import. A test sets the file name, clicks Next and
// then reads the page index, the labels, the messages and the database itself. The clicks return
// after the work is done, so the results can be checked on the next line. The wizard is built only
// after dm is connected to dest, and TearDown() drops it before the lists and the base fixture.
class ImportDataFromDatabaseTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        lists = std::make_unique<TDMZentaroList>();
        dest = newDatabase(QStringLiteral("dest.fdb"));
        source = newDatabase(QStringLiteral("source.fdb"));
        auto att = attach(source);
        // The three items below carry COU_ID 1 and COU_NAME 'Atlantis', so the country row goes in
        // first.
        att->execute(QStringLiteral("INSERT INTO CON_COUNTRY (ID, NAME, UNIQUE_NUMBER, SYS) VALUES (1, 'Atlantis', 9001, 1)"));
        for (int i = 1; i <= 3; ++i)
            att->execute(QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME, COU_ID, COU_NAME) VALUES (?, ?, 1, 'Atlantis')"),
                         {i, QStringLiteral("Item %1").arg(i)});
        ASSERT_TRUE(dm->SetConnection(dest));
        wizard = std::make_unique<TfrmZentaroImportDataFromDatabase>();
    }
    void TearDown() override
    {
        wizard.reset();
        lists.reset();
        DataModuleTest::TearDown();
    }

    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<TfrmZentaroImportDataFromDatabase> wizard;
    QString dest;
    QString source;
};

// Each refusal gives exactly one message, leaves the wizard on page 0 and leaves FNeedRefresh
// unset.
TEST_F(ImportDataFromDatabaseTest, NextRefusesWhatCannotBeImported)
{
    // A text typed into the file field, and the one message that Next must answer with.
    struct Case
    {
        QString text;
        QString message;
    };
    // Three spaces count as an empty field. The last two rows name the open database, once as dm
    // spells it and once with "./" put in, so a plain comparison of the two texts would not be
    // enough.
    const Case cases[] = {
        {QStringLiteral("   "), QStringLiteral("Please do not leave the field empty.")},
        {tempPath(QStringLiteral("nothing-here.fdb")), QStringLiteral("The specified file does not exist.")},
        {dm->FDatabasePath + dm->FDatabaseName, QStringLiteral("You can not import the same database.")},
        // The same file through another spelling of its path.
        {dm->FDatabasePath + QStringLiteral("./") + dm->FDatabaseName, QStringLiteral("You can not import the same database.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Messages pile up over the loop, so they are cleared to let the list comparison below see
        // those of this case alone.
        messages.clear();
        wizard->dbeDestinationFile->setText(c.text);
        wizard->btnNext->click();
        EXPECT_EQ(messages.texts(), QStringList{c.message});
        EXPECT_EQ(wizard->PC1->currentIndex(), 0);
        EXPECT_FALSE(wizard->FNeedRefresh);
    }
}

// The key field serves to tell new records from known ones, so it follows the radio buttons:
// disabled with its note while everything is imported, enabled as soon as only new records are
// wanted.
TEST_F(ImportDataFromDatabaseTest, KeyFieldIsOfferedOnlyForImportOnlyNew)
{
    EXPECT_TRUE(wizard->rbParImportAll->isChecked());
    EXPECT_FALSE(wizard->cbKeyField->isEnabled());
    EXPECT_FALSE(wizard->labKeyFieldNote->isEnabled());
    // Setting the button from code is enough to switch the fields; no click is needed.
    wizard->rbParImportNew->setChecked(true);
    EXPECT_TRUE(wizard->cbKeyField->isEnabled());
    EXPECT_TRUE(wizard->labKeyField->isEnabled());
    EXPECT_TRUE(wizard->labKeyFieldNote->isEnabled());
    EXPECT_EQ(wizard->cbKeyField->currentText(), QStringLiteral("Colnect's Number"));
}

TEST_F(ImportDataFromDatabaseTest, RunEndsOnTheResultPage)
{
    wizard->dbeDestinationFile->setText(source);
    wizard->btnNext->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(wizard->PC1->currentIndex(), 2);
    EXPECT_EQ(wizard->labResult->text(), QStringLiteral("Import successfully finished"));
    // The three items put into source by SetUp(); the country is not counted here.
    EXPECT_EQ(wizard->labResultCount->text(), QStringLiteral("3 Records inserted"));
    EXPECT_EQ(wizard->btnCancel->text(), QStringLiteral("Close"));
    // isHidden() is asked because the wizard is never shown in this test: isVisible() would be
    // false for every child anyway, while isHidden() tells that the button itself was hidden.
    EXPECT_TRUE(wizard->btnNext->isHidden());
    EXPECT_TRUE(wizard->btnBack->isHidden());
    EXPECT_TRUE(wizard->FNeedRefresh);
    EXPECT_FALSE(wizard->FbImporting);
    EXPECT_EQ(valueIn(dest, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")).toInt(), 3);
    // Reading from source must leave dm on the collection it had before the run.
    EXPECT_EQ(dm->FDatabaseName, QStringLiteral("dest.fdb"));
    // Close now closes.
    wizard->btnCancel->click();
    EXPECT_EQ(wizard->result(), QDialog::Rejected);
}

// A file that exists but is no database passes the checks of page 0 and fails only when it is
// opened. The wizard still goes to the result page, shows one message, and the open collection
// stays connected.
TEST_F(ImportDataFromDatabaseTest, FailedOpenSaysSo)
{
    const QString bad = tempPath(QStringLiteral("bad.fdb"));
    {
        // The inner block closes the file, so its bytes are on disk before the wizard opens it.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no database");
    }
    wizard->dbeDestinationFile->setText(bad);
    wizard->btnNext->click();
    EXPECT_EQ(wizard->PC1->currentIndex(), 2);
    EXPECT_EQ(wizard->labResult->text(), QStringLiteral("Import failed"));
    EXPECT_EQ(wizard->labResultCount->text(), QStringLiteral("0 Records inserted"));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(dm->DatabaseOpen());
    EXPECT_EQ(dm->FDatabaseName, QStringLiteral("dest.fdb"));
}

// Not a check: the wizard's pages for a look under a real display. ZENTARO_PAGE: 0, 1 or 2.
//   screenshot out.png 8 -- env QT_QPA_PLATFORM=xcb ZENTARO_PAGE=2 build/tests/test_reports --gtest_also_run_disabled_tests --gtest_filter='ImportDataFromDatabaseTest.DISABLED_Showcase'
TEST_F(ImportDataFromDatabaseTest, DISABLED_Showcase)
{
    // An unset variable reads as 0, which shows the first page.
    const int page = qEnvironmentVariableIntValue("ZENTARO_PAGE");
    wizard->dbeDestinationFile->setText(source);
    wizard->show();
    if (page == 1) {
        // Page 1 is only dressed up, since a real run would pass it too quickly: the bar at 150 of
        // 250 stands at 60 percent and the label repeats the numbers.
        wizard->PC1->setCurrentIndex(1);
        wizard->btnBack->setEnabled(false);
        wizard->btnNext->setEnabled(false);
        wizard->findChild<QProgressBar*>(QStringLiteral("pbImport"))->setMaximum(250);
        wizard->findChild<QProgressBar*>(QStringLiteral("pbImport"))->setValue(150);
        wizard->labImportCounter->setText(QStringLiteral("150 / 250"));
        wizard->findChild<QLabel*>(QStringLiteral("labImportStep"))->setText(QStringLiteral("Importing Records..."));
    } else if (page == 2) {
        // Page 2 comes from a real import of the three items.
        wizard->btnNext->click();
    }
    // qWait() keeps events running for six seconds, so the window is painted and stays up.
    QTest::qWait(6000);
}

} // namespace
