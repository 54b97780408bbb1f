/*
 * Checks the default values of new items from end to end: which rows a set of entered texts
 * becomes, how the dialog stores and reloads them, and how they reach a new record. The row cases
 * are pure input and output. The fixture tests write CON_DEFAULT_VALUES through the dialog or
 * DefaultValues::Save, then read it back by SQL, a second dialog or ApplyDefaultValues. The
 * fixture supplies the countries and a small in-memory series list, and counts how often a value
 * list is asked for.
 */
#include "ListEditorsTestSupport.h"

#include "data/ZentaroDefaultValues.h"
#include "lists/FormZentaroDefaultValues.h"
#include "platform/data/MemDataSet.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

// Beside the row's type, where GoogleTest looks for it.
namespace DefaultValues {
void PrintTo(const Row& r, std::ostream* os)
{
    *os << r.fieldName.toStdString() << "=" << r.value.toStdString();
}
} // namespace DefaultValues

namespace {

using Rows = QList<DefaultValues::Row>;

struct RowsCase
{
    const char* name;
    QHash<QString, QString> values;
    bool option;
    Rows expected;
};

// Puts the case name into GoogleTest's output, which otherwise dumps the raw bytes of a struct it
// cannot print.
void PrintTo(const RowsCase& c, std::ostream* os)
{
    *os << c.name;
}

class DefaultValueRowsTest : public ::testing::TestWithParam<RowsCase>
{
};

TEST_P(DefaultValueRowsTest, SaveWritesExactlyTheseRows)
{
    // QList equality compares order as well as content. The input is an unordered hash, so the
    // expected rows also fix the save order: the option first, then the columns in a set order,
    // such as PCGS_CODE before CUSTOM_CODE.
    EXPECT_EQ(DefaultValues::RowsToSave(GetParam().values, GetParam().option), GetParam().expected);
}

// The option row is written even when no value is, as "-1" when ticked and "0" when not. Trimming
// comes before capitalising, so "  zodiac  " becomes "Zodiac". Only the first letter changes and
// inner blanks stay: "krone  of the realm" keeps its two spaces, while "ärmel" stays lower case,
// as does "vienna", because MINT is not capitalised.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultValueRowsTest,
    ::testing::Values(
        RowsCase{"all empty", {}, false, {{"USE_IN_AUTOMATIC_IMPORT", "0"}}},
        RowsCase{"option ticked", {{"NAME", ""}}, true, {{"USE_IN_AUTOMATIC_IMPORT", "-1"}}},
        RowsCase{"capitalisation of name and series only",
                 {{"NAME", "krone  of the realm"}, {"SERIES", "ärmel"}, {"MINT", "vienna"}},
                 false,
                 {{"USE_IN_AUTOMATIC_IMPORT", "0"}, {"NAME", "Krone  of the realm"}, {"SERIES", "ärmel"},
                  {"MINT", "vienna"}}},
        RowsCase{"blanks trimmed, blank values not stored",
                 {{"SERIES", "  zodiac  "}, {"CURRENCY", "   "}, {"NOTE", "\n line \n"}},
                 false,
                 {{"USE_IN_AUTOMATIC_IMPORT", "0"}, {"SERIES", "Zodiac"}, {"NOTE", "line"}}},
        RowsCase{"two codes are two rows",
                 {{"CUSTOM_CODE", "C-7"}, {"PCGS_CODE", "12345"}},
                 false,
                 {{"USE_IN_AUTOMATIC_IMPORT", "0"}, {"PCGS_CODE", "12345"}, {"CUSTOM_CODE", "C-7"}}}));

TEST(DefaultValueFields, EveryColumnOnce)
{
    QStringList columns;
    for (const auto& f : DefaultValues::Fields())
        columns << f.column;
    // removeDuplicates returns how many entries it dropped, so 0 means that no column occurs
    // twice.
    EXPECT_EQ(columns.removeDuplicates(), 0);
    EXPECT_EQ(columns.size(), 39);
}

class DefaultValuesEditorTest : public ListEditorTest
{
protected:
    void SetUp() override
    {
        ListEditorTest::SetUp();
        country = countrySource();
        // The lookups capture the fixture and hand out lists it owns. The dialogs are locals of
        // the test bodies, so they are gone before these lists are.
        lookups.countries = [this] { return country.list; };
        series = std::make_unique<MemDataSet>();
        series->addFieldDef("SERIES", DataType::String, 200);
        series->createDataSet();
        series->appendRecord({"Zodiac"});
        series->appendRecord({"Wildlife"});
        // Only SERIES has a list; other columns get nullptr. The counter goes up on each request,
        // whatever the answer, which lets a test prove that nothing was fetched yet.
        lookups.values = [this](const QString& column) -> DataSet* {
            ++listsOpened;
            return column == "SERIES" ? series.get() : nullptr;
        };
    }
    // Reads through an attachment of its own, so it sees what was committed and not what a dialog
    // merely holds. The fixed order by ID lets tests compare whole lists.
    Rows storedRows()
    {
        Rows rows;
        for (const auto& r : attach(path)->queryRows(
                 "SELECT FIELD_NAME, FIELD_VALUE FROM CON_DEFAULT_VALUES WHERE TABLE_NAME = 'CON_COLLECTION' ORDER BY ID"))
            rows << DefaultValues::Row{r[0].toString(), r[1].toString()};
        return rows;
    }
    // Gives null when the column's control is not a line edit. The callers use the result
    // unchecked, so it suits plain text columns only.
    static QLineEdit* edit(TfrmZentaroDefaultValues& dlg, const QString& column)
    {
        return qobject_cast<QLineEdit*>(dlg.control(column));
    }

    TZentaroListSource country;
    TZentaroDefaultValuesLookups lookups;
    std::unique_ptr<MemDataSet> series;
    int listsOpened = 0;
};

TEST_F(DefaultValuesEditorTest, SavedValuesAreStoredAndShownAgain)
{
    const int austria = idOf("CON_COUNTRY", "Austria");
    {
        // The inner scope destroys the first dialog, so the second one below can only know the
        // values from the database.
        TfrmZentaroDefaultValues dlg(lookups);
        edit(dlg, "NAME")->setText("  krone ");
        auto* countryBox = qobject_cast<QComboBox*>(dlg.control("COU_ID"));
        ASSERT_TRUE(countryBox);
        countryBox->setCurrentIndex(countryBox->findText("Austria"));
        // Typed in lower case and stored as "Wildlife". The capital comes from saving, not from
        // the list entry, since the list is not opened in this dialog.
        qobject_cast<QComboBox*>(dlg.control("SERIES"))->setCurrentText("wildlife");
        qobject_cast<QDateEdit*>(dlg.control("FIRST_ISSUED_DATE"))->setDate(QDate(1925, 3, 1));
        edit(dlg, "MINTAGE")->setText("250000");
        edit(dlg, "PCGS_CODE")->setText("12345");
        edit(dlg, "CUSTOM_CODE")->setText("C-7");
        dlg.chkUseInAutomaticImport->setChecked(true);
        dlg.acnSaveExecute();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join("|").toStdString();
    // The rows follow the field order and not the order of entry: MINTAGE was set after the date
    // but is stored before it. Columns left blank have no row.
    EXPECT_EQ(storedRows(), (Rows{{"USE_IN_AUTOMATIC_IMPORT", "-1"},
                                  {"NAME", "Krone"},
                                  {"COU_ID", QString::number(austria)},
                                  {"SERIES", "Wildlife"},
                                  {"MINTAGE", "250000"},
                                  {"FIRST_ISSUED_DATE", "1925-03-01"},
                                  {"PCGS_CODE", "12345"},
                                  {"CUSTOM_CODE", "C-7"}}));

    TfrmZentaroDefaultValues again(lookups);
    EXPECT_EQ(again.controlValue("COU_ID"), QString::number(austria));
    EXPECT_EQ(qobject_cast<QComboBox*>(again.control("COU_ID"))->currentText(), "Austria");
    EXPECT_EQ(again.controlValue("FIRST_ISSUED_DATE"), "1925-03-01");
    EXPECT_EQ(again.controlValue("SERIES"), "Wildlife");
    // A date edit holds some date at all times, so an unset one has to be reported as empty text.
    EXPECT_EQ(again.controlValue("LAST_ISSUED_DATE"), "");
    EXPECT_TRUE(again.chkUseInAutomaticImport->isChecked());
    // A list is filled on first use and keeps the text in the box.
    EXPECT_EQ(listsOpened, 0);
    again.control("SERIES")->setFocus();
    // The dialog is never shown, so setFocus alone delivers no focus event; the event is sent by
    // hand to trigger the filling.
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(again.control("SERIES"), &focusIn);
    auto* seriesBox = qobject_cast<QComboBox*>(again.control("SERIES"));
    EXPECT_EQ(seriesBox->count(), 2);
    EXPECT_EQ(seriesBox->currentText(), "Wildlife");

    // Clear All followed by Cancel and Close changes nothing stored.
    const Rows stored = storedRows();
    again.acnClearAllExecute();
    EXPECT_EQ(again.controlValue("NAME"), "");
    EXPECT_EQ(again.controlValue("COU_ID"), "");
    // Clear All empties the values but leaves the option as it was.
    EXPECT_TRUE(again.chkUseInAutomaticImport->isChecked());
    again.acnCancelExecute();
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_EQ(storedRows(), stored);
}

TEST_F(DefaultValuesEditorTest, UserCaptionsReplaceTheLabels)
{
    // A caption is trimmed and gets a colon. One of blanks only counts as not set, so
    // CATALOG_NUMBER keeps its built-in label.
    Settings->RenameCustom1 = "  Provenance ";
    Settings->RenameCatalog = "   ";
    TfrmZentaroDefaultValues dlg(lookups);
    EXPECT_EQ(dlg.label("CUSTOM1")->text(), "Provenance:");
    EXPECT_EQ(dlg.label("CATALOG_NUMBER")->text(), "Catalog No.:");
    EXPECT_EQ(dlg.label("CUSTOM2")->text(), "Custom 2:");
}

TEST_F(DefaultValuesEditorTest, NewItemTakesTheDefaults)
{
    // The last two rows cannot be applied: one text does not convert to its field's type, the
    // other names a column the record lacks. Neither may stop the usable rows.
    DefaultValues::Save("test", {{"USE_IN_AUTOMATIC_IMPORT", "0"},
                                 {"NAME", "Krone"},
                                 {"COU_ID", QString::number(idOf("CON_COUNTRY", "Zembla"))},
                                 {"FIRST_ISSUED_DATE", "1925-03-01"},
                                 {"MINTAGE", "not a number"},
                                 {"NO_SUCH_COLUMN", "x"}});
    MemDataSet item;
    item.addFieldDef("NAME", DataType::String, 200);
    item.addFieldDef("COU_ID", DataType::Integer);
    item.addFieldDef("FIRST_ISSUED_DATE", DataType::Date);
    item.addFieldDef("MINTAGE", DataType::LargeInt);
    item.createDataSet();

    // Bulk inserts take them only when the option says so.
    item.append();
    // The second argument marks a bulk insert. With the option stored as "0" the record stays
    // untouched.
    ApplyDefaultValues(item, true);
    EXPECT_TRUE(item.fieldByName("NAME").isNull());
    item.cancel();

    item.append();
    ApplyDefaultValues(item, false);
    EXPECT_EQ(item.fieldByName("NAME").asString(), "Krone");
    EXPECT_EQ(item.fieldByName("COU_ID").asInteger(), idOf("CON_COUNTRY", "Zembla"));
    EXPECT_EQ(item.fieldByName("FIRST_ISSUED_DATE").asDate(), QDate(1925, 3, 1));
    EXPECT_TRUE(item.fieldByName("MINTAGE").isNull());
    item.cancel();
    // The table is shared through the data module, so a filter left on would hide rows from its
    // next user.
    EXPECT_FALSE(dm->tabDefaultValues->filtered());

    // A default country that was deleted meanwhile selects nothing.
    DefaultValues::Save("test", {{"USE_IN_AUTOMATIC_IMPORT", "-1"}, {"NAME", "Krone"}, {"COU_ID", "999999"}});
    item.append();
    // The option is now "-1", so a bulk insert takes the defaults too. The name arrives although
    // the country ID matches no country.
    ApplyDefaultValues(item, true);
    EXPECT_EQ(item.fieldByName("NAME").asString(), "Krone");
    EXPECT_TRUE(item.fieldByName("COU_ID").isNull());
}

} // namespace

namespace {

TEST_F(DefaultValuesEditorTest, ListsOfTheLookupModuleOpenOnFirstUse)
{
    // Derives each series from the item's name, so the expected list entries follow from the
    // sample items.
    execIn(path, "UPDATE CON_COLLECTION SET SERIES = NAME || ' series'");
    TfrmZentaroDefaultValues dlg;  // the lookup module's lists
    EXPECT_FALSE(DMZentaroList->tabSeries->active());
    auto* seriesBox = qobject_cast<QComboBox*>(dlg.control("SERIES"));
    seriesBox->setCurrentText("typed");
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(seriesBox, &focusIn);
    EXPECT_TRUE(DMZentaroList->tabSeries->active());
    QStringList items;
    for (int i = 0; i < seriesBox->count(); ++i)
        items << seriesBox->itemText(i);
    // Sorted here so that the check does not depend on the order in which the list delivers its
    // values.
    items.sort();
    EXPECT_EQ(items, (QStringList{"Groschen series", "Schilling series"}));
    EXPECT_EQ(seriesBox->currentText(), "typed");
    // The country list shows the countries and keeps their IDs.
    auto* countryBox = qobject_cast<QComboBox*>(dlg.control("COU_ID"));
    countryBox->setCurrentIndex(countryBox->findText("Germany"));
    EXPECT_EQ(dlg.controlValue("COU_ID"), QString::number(idOf("CON_COUNTRY", "Germany")));
}

} // namespace
