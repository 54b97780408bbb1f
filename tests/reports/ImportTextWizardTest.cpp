// The wizard "Import from Text File" on a real collection: the page flow with its messages,
// the mapping grid, the result texts, Cancel during an import, a failed batch and a file that
// goes away after the mapping page.

#include "../data/DataModuleZentaroTestSupport.h"

#include "data/DataModuleZentaroList.h"
#include "data/ZentaroTextImport.h"
#include "reports/FormZentaroImportDataFromTXT.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>

namespace {

// Runs the text import wizard on a fresh collection and checks both what it shows and what lands
// in CON_COLLECTION. A test writes a small file, calls open(), sets the file name and clicks Next
// twice: from page 0 to the mapping on page 1, and from there through the import to the result on
// page 3. The import runs inside the second click, so tests that step in do so through the
// importer's progress callback. SetUp() only creates the database, which lets a test change its
// structure before open() connects to it.
class ImportTextWizardTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        path = newDatabase();
    }
    // The wizard is really shown here, so the tests can rely on isVisible() for its buttons.
    void open()
    {
        ASSERT_TRUE(dm->SetConnection(path));
        lists = std::make_unique<TDMZentaroList>();
        wizard = std::make_unique<TfrmZentaroImportDataFromTXT>();
        wizard->show();
    }
    void TearDown() override
    {
        wizard.reset();
        lists.reset();
        DataModuleTest::TearDown();
    }
    // Writes the lines with CRLF ends, the last one included, and returns the path. The name is
    // fixed, so a second call in the same test replaces the file under the same path.
    QString writeFile(const QStringList& lines)
    {
        const QString file = tempPath(QStringLiteral("import.csv"));
        QFile f(file);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        return file;
    }
    // Gives the place of a target field in ImportTargetFields(), or -1 for an unknown name. The
    // tests use it as the row of the mapping grid, so grid and list must keep the same order.
    static int row(const char* name)
    {
        const QVector<TImportTargetField>& t = ImportTargetFields();
        for (int i = 0; i < t.size(); ++i)
            if (qstrcmp(t.at(i).name, name) == 0)
                return i;
        return -1;
    }
    // Counts in the database itself, so it is independent of the wizard's own counters.
    int items() { return valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")).toInt(); }

    QString path;
    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<TfrmZentaroImportDataFromTXT> wizard;
};

TEST_F(ImportTextWizardTest, StartsWithDefaultsAndChecksTheFile)
{
    open();
    EXPECT_EQ(wizard->PC1->currentIndex(), 0);
    EXPECT_TRUE(wizard->rbDelimiterSemicolon->isChecked());
    EXPECT_TRUE(wizard->rbQualifierDouble->isChecked());
    EXPECT_TRUE(wizard->chkFieldNames->isChecked());
    EXPECT_EQ(wizard->seFirstDataRow->value(), 1);
    // 0 is allowed as a first data row although the default is 1.
    EXPECT_EQ(wizard->seFirstDataRow->minimum(), 0);
    EXPECT_EQ(wizard->cbDateFormat->count(), 4);
    // The expected separator follows the machine's locale, so the test holds for a comma as well
    // as for a point.
    EXPECT_EQ(wizard->edtDecimalSeparator->text(), QString(QLocale::system().decimalPoint()));
    EXPECT_FALSE(wizard->btnBack->isEnabled());
    // Without the close button in the title bar, the window is left through the wizard's own
    // buttons.
    EXPECT_FALSE(wizard->windowFlags().testFlag(Qt::WindowCloseButtonHint));

    // The first case is an empty field, the second a path in the test folder where no file was
    // written.
    struct Case { QString file; const char* message; };
    for (const Case& c : {Case{QString(), "Please do not leave the field empty."},
                          Case{tempPath(QStringLiteral("none.csv")), "The specified file does not exist."}}) {
        messages.clear();
        wizard->dbeDestinationFile->setText(c.file);
        wizard->btnNext->click();
        EXPECT_EQ(messages.texts(), QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(wizard->PC1->currentIndex(), 0);
        // A refused file must leave Next usable for another try.
        EXPECT_TRUE(wizard->btnNext->isEnabled());
    }

    // Options choose the delimiter and the qualifier.
    wizard->rbDelimiterTab->setChecked(true);
    wizard->rbQualifierNone->setChecked(true);
    EXPECT_EQ(wizard->GetDelimiter(), QLatin1Char('\t'));
    // "No qualifier" is expressed as a space, not as a null character; code that calls
    // GetQuoteChar() has to know this.
    EXPECT_EQ(wizard->GetQuoteChar(), QLatin1Char(' '));
}

TEST_F(ImportTextWizardTest, MapsImportsAndShowsTheResult)
{
    open();
    // Semicolons and a heading line match the defaults of page 0, so no option has to be set.
    wizard->dbeDestinationFile->setText(writeFile({QStringLiteral("Name;Year;Comment"), QStringLiteral("Euro;2002;a"),
                                                   QStringLiteral("Cent;2003;b")}));
    wizard->btnNext->click();
    ASSERT_EQ(wizard->PC1->currentIndex(), 1);
    EXPECT_TRUE(wizard->btnBack->isEnabled());
    ASSERT_EQ(wizard->dbgFieldList->rowCount(), 57);
    // Source fields count from 0, so NAME takes the first column and ISSUED_YEAR the second, each
    // found from its heading.
    EXPECT_EQ(wizard->SourceFieldOf(row("NAME")), 0);
    EXPECT_EQ(wizard->SourceFieldOf(row("ISSUED_YEAR")), 1);
    auto* note = qobject_cast<QComboBox*>(wizard->dbgFieldList->cellWidget(row("NOTE"), 1));
    ASSERT_NE(note, nullptr);
    // Three numberings meet here: the third column is source field 2, stands at item 3 of the box
    // and is labelled Column 3.
    EXPECT_EQ(note->itemText(3), QStringLiteral("Comment (Column 3)"));
    // Back loses the mapping; the user maps the third column by hand.
    wizard->btnBack->click();
    EXPECT_EQ(wizard->PC1->currentIndex(), 0);
    wizard->btnNext->click();
    wizard->SetSourceField(row("NOTE"), 2);
    wizard->btnNext->click();
    // The index goes from 1 to 3 in one click because the importing page lies between them and is
    // passed during the click.
    ASSERT_EQ(wizard->PC1->currentIndex(), 3);
    EXPECT_EQ(wizard->labResult->text(), QStringLiteral("Import successfully finished"));
    EXPECT_EQ(wizard->labCount->text(), QStringLiteral("2 Records updated"));
    EXPECT_EQ(wizard->btnCancel->text(), QStringLiteral("Close"));
    EXPECT_FALSE(wizard->btnNext->isVisible());
    EXPECT_FALSE(wizard->btnBack->isVisible());
    EXPECT_EQ(wizard->FiRecApplyCount, 2);
    // The value 'b' can only come from the third column, so this proves that the mapping made by
    // hand was used.
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT NOTE FROM CON_COLLECTION WHERE NAME = 'Cent'")).toString(), QStringLiteral("b"));
    wizard->btnCancel->click();
    EXPECT_FALSE(wizard->isVisible());
    // Closing the wizard must not take the collection's connection with it.
    EXPECT_TRUE(dm->FDConnection2->connected());
}

TEST_F(ImportTextWizardTest, CancelDuringTheImportKeepsWhatWasRead)
{
    open();
    QStringList lines{QStringLiteral("Name")};
    // Fifty items, far more than are read before Cancel, so a stop that does not work shows in the
    // count.
    for (int i = 1; i <= 50; ++i)
        lines << QStringLiteral("Item %1").arg(i);
    wizard->dbeDestinationFile->setText(writeFile(lines));
    wizard->btnNext->click();
    // The user presses Cancel while the eighth line is read.
    auto shown = wizard->importer().progress;
    // The wizard's own handler is called first, so its page is updated as in normal use. The
    // lambda holds references to locals, which works because the whole import runs inside the
    // click below.
    wizard->importer().progress = [&](int line, int count) {
        shown(line, count);
        if (line == 8)
            wizard->btnCancel->click();
    };
    wizard->btnNext->click();
    EXPECT_TRUE(wizard->isVisible());  // Cancel only stopped the import
    ASSERT_EQ(wizard->PC1->currentIndex(), 3);
    EXPECT_EQ(wizard->labResult->text(), QStringLiteral("Import Cancelled"));
    // Seven of the fifty items were applied, and the same seven are in the table: Cancel ends the
    // reading but keeps the records already read.
    EXPECT_EQ(wizard->FiRecApplyCount, 7);
    EXPECT_EQ(items(), 7);
}

TEST_F(ImportTextWizardTest, AFailedBatchIsNeverASuccess)
{
    // The trigger is created before open(), so it is in place when the wizard's connection is
    // made. It refuses a single name and lets the other rows pass.
    execIn(path, QStringLiteral("CREATE EXCEPTION E_TEST_REFUSED 'refused by the test'"));
    execIn(path, QStringLiteral("CREATE TRIGGER T_TEST_REFUSE FOR CON_COLLECTION BEFORE INSERT AS BEGIN "
                                "IF (NEW.NAME = 'Refused') THEN EXCEPTION E_TEST_REFUSED; END"));
    open();
    QStringList lines{QStringLiteral("Name")};
    // Item 250 of 1001 carries the refused name; there are more records than one batch holds, so a
    // good batch remains.
    for (int i = 1; i <= 1001; ++i)
        lines << (i == 250 ? QStringLiteral("Refused") : QStringLiteral("Item %1").arg(i));
    wizard->dbeDestinationFile->setText(writeFile(lines));
    wizard->btnNext->click();
    wizard->btnNext->click();
    ASSERT_EQ(wizard->PC1->currentIndex(), 3);
    EXPECT_EQ(wizard->labResult->text(), QStringLiteral("Import finished with errors"));
    // One refused record costs 501, because a batch is stored or lost as a whole. The remaining
    // 500 are kept, and 500 + 501 gives the 1001 records of the file.
    EXPECT_EQ(wizard->labCount->text(), QStringLiteral("500 Records updated\n501 Records lost"));
    EXPECT_EQ(wizard->FiRecApplyCount, 500);
    EXPECT_EQ(items(), 500);
    // The whole lost batch is reported in a single error message, not one per record.
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().at(0).type, TMsgDlgType::mtError);
}

TEST_F(ImportTextWizardTest, AFileThatGoesAwayAfterTheMapping)
{
    open();
    const QString file = writeFile({QStringLiteral("Name"), QStringLiteral("Euro")});
    wizard->dbeDestinationFile->setText(file);
    wizard->btnNext->click();
    ASSERT_EQ(wizard->PC1->currentIndex(), 1);
    // The path still exists as a folder but cannot be opened as a file, so the failure comes when
    // the import starts, after the checks of page 0 have long passed.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file));  // a folder in its place
    wizard->btnNext->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown().at(0).text.contains(file)) << messages.shown().at(0).text.toStdString();
    // The wizard stays on the mapping page with both buttons enabled, and nothing was applied.
    EXPECT_EQ(wizard->PC1->currentIndex(), 1);
    EXPECT_TRUE(wizard->btnNext->isEnabled());
    EXPECT_TRUE(wizard->btnBack->isEnabled());
    EXPECT_EQ(wizard->FiRecApplyCount, 0);
    EXPECT_EQ(items(), 0);
    // Still usable: the file is back and the import runs.
    QDir(file).removeRecursively();
    // Writes to the same path as before, so the wizard needs neither a new file name nor a new
    // mapping: one Next from page 1 runs the import.
    writeFile({QStringLiteral("Name"), QStringLiteral("Euro")});
    wizard->btnNext->click();
    EXPECT_EQ(wizard->PC1->currentIndex(), 3);
    EXPECT_EQ(items(), 1);
}

}  // namespace
