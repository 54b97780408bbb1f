/*
 * Tests the renaming and clearing of drop-down values across all items, first through the
 * DropdownFields functions and then through the window that calls them. Each test starts on a new
 * database with seven items whose values differ in letter case, are null or are empty. Statements
 * run on the data module's second connection, while results are read through separate attachments,
 * so only committed changes count. SYNC starts at 0 and is set to 1 on changed items, which shows
 * exactly what a statement touched. The last test compares the window's texts with the shipped
 * language file.
 */
#include "data/DataModuleZentaroTestSupport.h"

#include "data/ZentaroDropdownFields.h"
#include "lists/FormZentaroCollectionEditDropdownFields.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/text/Translation.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <cmath>

namespace {

// A collection whose items carry spelling variants of a few values, every item unmarked
// (SYNC 0), so a test sees exactly which items a statement touched.
class DropdownFieldsTest : public DataModuleTest
{
protected:
    // The omitted words are set before any rename, because the sort key of a series depends on
    // them. The items are written through a separate attachment, which is released before the data
    // module connects to the same database.
    void SetUp() override
    {
        DataModuleTest::SetUp();
        Settings->SortOmitWord = QStringList{"The", "Der"};
        path = newDatabase();
        auto att = attach(path);
        struct Item
        {
            const char* name;
            QVariant mint, series, denomination, custom3;
        };
        const QVariant null;
        // MINT has one value in three spellings on A to D, with "Royal Mint" used twice, so a most
        // used spelling exists. SERIES has three spellings used once each, which makes a tie. F
        // holds nulls and G empty strings, to show that neither is listed or changed.
        const Item items[] = {
            {"A", "Royal mint", "Britannia", "10", "King's \"best\""},
            {"B", "Royal Mint", "britannia", "10", "Plain"},
            {"C", "ROYAL MINT", "BRITANNIA", "1/2", null},
            {"D", "Royal Mint", "Lunar", "10", null},
            {"E", "Tower", "Lunar", "5 Mark", "King's \"best\""},
            {"F", null, null, null, null},
            {"G", "", "", "", ""},
        };
        // DENOMINATION_SORT gets the filler 7, which matches none of the denominations. An item
        // that still has 7 afterwards was not recalculated. SERIES_SORT starts as a plain copy of
        // the series.
        for (const Item& i : items)
            att->execute("INSERT INTO CON_COLLECTION (NAME, MINT, SERIES, SERIES_SORT, DENOMINATION, DENOMINATION_SORT, "
                         "CUSTOM3, SYNC) VALUES (?, ?, ?, ?, ?, 7, ?, 0)",
                         {QString::fromLatin1(i.name), i.mint, i.series, i.series, i.denomination, i.custom3});
        att.reset();
        ASSERT_TRUE(dm->SetConnection(path));
    }

    // Returns a reference into the field table itself, not a copy. An unknown column throws, so a
    // misspelt name in a test fails at once and does not pick another field.
    static const TDropdownField& field(const char* column)
    {
        for (const TDropdownField& f : DropdownFields::Fields())
            if (qstrcmp(f.column, column) == 0)
                return f;
        throw std::logic_error(column);
    }

    // NAME -> the column's value (null as "<null>") and SYNC, for every item.
    QMap<QString, QString> columnOf(const QString& column)
    {
        QMap<QString, QString> values;
        // Null and empty stay distinguishable: for MINT, item F gives "<null>|0" and item G gives
        // "|0". The column name is pasted into the SQL, so pass only literal names.
        for (const auto& row : attach(path)->queryRows("SELECT NAME, " + column + ", SYNC FROM CON_COLLECTION"))
            values[row[0].toString()] =
                (row[1].isNull() ? QStringLiteral("<null>") : row[1].toString()) + "|" + row[2].toString();
        return values;
    }
    static QStringList valueList(const TDropdownField& f) { return DropdownFields::ValueList(f); }
    // A trigger that refuses any change of the named item, so a statement that reaches it
    // fails after it changed the rows before.
    void refuseChangesOf(const QString& name)
    {
        // Position 99 places the trigger after those with lower positions, so the refusal comes
        // late in the handling of the row. The item is matched by NAME, which renames of other
        // columns leave alone.
        auto att = attach(path);
        att->execute("CREATE EXCEPTION E_REFUSED 'refused by the test'");
        att->execute("CREATE TRIGGER T_REFUSE FOR CON_COLLECTION ACTIVE BEFORE UPDATE POSITION 99 AS BEGIN "
                     "IF (NEW.NAME = '" + name + "') THEN EXCEPTION E_REFUSED; END");
        att.reset();
        // A fresh attachment for the statements, so it knows the new trigger.
        dm->FDConnection2->close();
        dm->FDConnection2->open();
    }

    QString path;
};

TEST_F(DropdownFieldsTest, FieldTableNamesFifteenTextColumnsOfTheItemsAtTheirWidths)
{
    const auto& fields = DropdownFields::Fields();
    ASSERT_EQ(fields.size(), 15u);
    auto att = attach(path);
    for (int i = 0; i < 15; ++i) {
        const TDropdownField& f = fields[size_t(i)];
        EXPECT_EQ(f.value, i + 1);
        // Compares addresses: the lookup has to return the table's own entry. Values run from 1 to
        // 15, one above the index, so 0 and 16 are the first ones outside.
        EXPECT_EQ(DropdownFields::FieldOf(f.value), &f);
        // Reads the declared length in characters from the system tables, going from the column to
        // the field definition it is based on. The window uses the same width as the input limit,
        // so a table entry that differs from the database would allow texts the column refuses, or
        // cut off valid ones.
        const QVariant width = att->queryValue(
            "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F "
            "ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = 'CON_COLLECTION' "
            "AND R.RDB$FIELD_NAME = ?",
            {QString::fromLatin1(f.column)});
        EXPECT_EQ(width.toInt(), f.width) << f.column;
    }
    EXPECT_EQ(DropdownFields::FieldOf(0), nullptr);
    EXPECT_EQ(DropdownFields::FieldOf(16), nullptr);
    EXPECT_STREQ(fields[0].sortColumn, "SERIES_SORT");
    EXPECT_STREQ(fields[1].sortColumn, "DENOMINATION_SORT");

    // A field made elsewhere never reaches a statement.
    TDropdownField forged = fields[3];
    forged.column = "MINT = 'x', NAME";
    EXPECT_THROW(DropdownFields::RenameStatement(forged, "a", "b"), std::invalid_argument);
    EXPECT_THROW(DropdownFields::Clear(forged, "a"), std::invalid_argument);
}

TEST_F(DropdownFieldsTest, ValueListHoldsEachValueOnceInItsMostUsedSpelling)
{
    // A to D fold into one entry. "Royal Mint" occurs twice and the other two spellings once each,
    // so it represents the group. The null of F and the empty text of G give no entry.
    EXPECT_EQ(valueList(field("MINT")), QStringList({"Royal Mint", "Tower"}));
    // A tie between spellings: the first in code-unit order (capitals first).
    EXPECT_EQ(valueList(field("SERIES")), QStringList({"BRITANNIA", "Lunar"}));
    EXPECT_EQ(valueList(field("CUSTOM3")), QStringList({"King's \"best\"", "Plain"}));
    // No item was given an edge, so the list is empty and not an error.
    EXPECT_TRUE(valueList(field("EDGE")).isEmpty());
}

TEST_F(DropdownFieldsTest, DenominationSortValueReadsNumbersAndFractions)
{
    // The fraction signs keep their sort value just below the half and the quarter.
    const struct
    {
        // A comma is dropped as a thousands separator, so "1,000" is 1000, and outer blanks are
        // ignored. A text that is not a number as a whole gives null: "5 Mark" does not become 5.
        const char* text;
        QVariant sort;
    } cases[] = {{"10", 10.0},      {"1/2", 0.5},     {"½", 0.49},          {"1,000", 1000.0},
                 {" 2.5 ", 2.5},    {"-5", -5.0},     {"5 Mark", QVariant()}, {"", QVariant()},
                 {"1.2.3", QVariant()}, {"abc", QVariant()}};
    for (const auto& c : cases) {
        const QVariant v = DropdownFields::DenominationSortValue(QString::fromUtf8(c.text));
        // Nullness is compared first, since a null variant converts to 0.0 and would otherwise
        // look like a number.
        EXPECT_EQ(v.isNull(), c.sort.isNull()) << c.text;
        if (!c.sort.isNull()) {
            EXPECT_DOUBLE_EQ(v.toDouble(), c.sort.toDouble()) << c.text;
        }
    }
}

// Renames on every kind of column: all letter-case variants change, the derived column
// follows, the changed items are marked, no other item is touched.
TEST_F(DropdownFieldsTest, RenameChangesEveryCaseVariantMarksTheItemsAndKeepsTheSortKey)
{
    // The old values are given in other spellings than some items use, and CUSTOM3 also carries
    // both kinds of quotes. That shows that matching ignores letter case and that quotes reach the
    // database as plain text.
    const struct
    {
        const char* column;
        const char* oldValue;
        const char* newValue;
        const char* derived;  // column checked beside, or nullptr
        QMap<QString, QString> expected;  // NAME -> value|SYNC of the column, then of the derived one
    } cases[] = {
        {"MINT", "Royal mint", "Royal Mint", nullptr,
         {{"A", "Royal Mint|1"}, {"B", "Royal Mint|1"}, {"C", "Royal Mint|1"}, {"D", "Royal Mint|1"},
          {"E", "Tower|0"}, {"F", "<null>|0"}, {"G", "|0"}}},
        {"SERIES", "britannia", "The Golden Series", "SERIES_SORT",
         {{"A", "The Golden Series|1"}, {"B", "The Golden Series|1"}, {"C", "The Golden Series|1"},
          {"D", "Lunar|0"}, {"E", "Lunar|0"}, {"F", "<null>|0"}, {"G", "|0"}}},
        {"DENOMINATION", "10", "1,000", "DENOMINATION_SORT",
         {{"A", "1,000|1"}, {"B", "1,000|1"}, {"C", "1/2|0"}, {"D", "1,000|1"}, {"E", "5 Mark|0"},
          {"F", "<null>|0"}, {"G", "|0"}}},
        {"CUSTOM3", "KING'S \"BEST\"", "Queen's 'finest'", nullptr,
         {{"A", "Queen's 'finest'|1"}, {"B", "Plain|0"}, {"C", "<null>|0"}, {"D", "<null>|0"},
          {"E", "Queen's 'finest'|1"}, {"F", "<null>|0"}, {"G", "|0"}}},
    };
    // Rows changed per case, in the same order: A to D for MINT, A to C for SERIES, A, B and D for
    // DENOMINATION, A and E for CUSTOM3. The four of MINT include B and D, which already had the
    // new spelling and are marked all the same.
    const int expectedRows[] = {4, 3, 3, 2};
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const int rows = DropdownFields::Rename(field(c.column), QString::fromUtf8(c.oldValue), QString::fromUtf8(c.newValue));
        EXPECT_EQ(rows, expectedRows[i++]);
        EXPECT_EQ(columnOf(c.column), c.expected);
        // Reset the marks for the next case.
        execIn(path, "UPDATE CON_COLLECTION SET SYNC = 0");
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join('\n').toStdString();

    const auto att = attach(path);
    // The sort key of the series drops the omitted leading word.
    EXPECT_EQ(att->queryValue("SELECT SERIES_SORT FROM CON_COLLECTION WHERE NAME = 'B'").toString(), "Golden Series");
    // D was not renamed, so its key is still the text the fixture inserted.
    EXPECT_EQ(att->queryValue("SELECT SERIES_SORT FROM CON_COLLECTION WHERE NAME = 'D'").toString(), "Lunar");
    // The numeric value of a denomination, without its thousands comma.
    EXPECT_DOUBLE_EQ(att->queryValue("SELECT DENOMINATION_SORT FROM CON_COLLECTION WHERE NAME = 'D'").toDouble(), 1000.0);
    // "1/2" would give 0.5, but C was not part of the rename and keeps the filler 7. Sort values
    // are recalculated for the matched items only.
    EXPECT_DOUBLE_EQ(att->queryValue("SELECT DENOMINATION_SORT FROM CON_COLLECTION WHERE NAME = 'C'").toDouble(), 7.0);
}

TEST_F(DropdownFieldsTest, DenominationRenamesStoreTheirNumericValue)
{
    // Each rename takes the items of the one before (item C joins at "1/2").
    const struct
    {
        const char* oldValue;
        const char* newValue;
        int rows;
        QVariant sort;
    } cases[] = {{"10", "1/2", 3, 0.5}, {"1/2", "Ten Mark", 4, QVariant()}, {"ten mark", "1,000", 4, 1000.0}};
    for (const auto& c : cases) {
        // An assertion that ends the test, because each case builds on the items the one before
        // has moved.
        ASSERT_EQ(DropdownFields::Rename(field("DENOMINATION"), c.oldValue, c.newValue), c.rows) << c.newValue;
        const QVariant sort = valueIn(path, "SELECT DENOMINATION_SORT FROM CON_COLLECTION WHERE NAME = 'A'");
        EXPECT_EQ(sort.isNull(), c.sort.isNull()) << c.newValue;
        if (!c.sort.isNull()) {
            EXPECT_DOUBLE_EQ(sort.toDouble(), c.sort.toDouble()) << c.newValue;
        }
    }
}

TEST_F(DropdownFieldsTest, ClearEmptiesTheValueOnEveryItemThatHadIt)
{
    // Clearing stores an empty text, not null: A becomes "|1" while F stays "<null>|0". As with
    // renaming, letter case does not matter.
    EXPECT_EQ(DropdownFields::Clear(field("MINT"), "royal MINT"), 4);
    EXPECT_EQ(columnOf("MINT"), (QMap<QString, QString>{{"A", "|1"}, {"B", "|1"}, {"C", "|1"}, {"D", "|1"},
                                                        {"E", "Tower|0"}, {"F", "<null>|0"}, {"G", "|0"}}));
    EXPECT_EQ(DropdownFields::Clear(field("SERIES"), "Lunar"), 2);
    // The marks are not reset between the calls here. A to C carry theirs from the MINT step; only
    // E is newly marked by clearing "Lunar". The sort key is emptied together with the series.
    EXPECT_EQ(columnOf("SERIES_SORT"), (QMap<QString, QString>{{"A", "Britannia|1"}, {"B", "britannia|1"},
                                                               {"C", "BRITANNIA|1"}, {"D", "|1"}, {"E", "|1"},
                                                               {"F", "<null>|0"}, {"G", "|0"}}));
    // A denomination behaves differently from the text columns above: both the value and its sort
    // value become null. C and E hold other denominations and keep the filler 7.
    EXPECT_EQ(DropdownFields::Clear(field("DENOMINATION"), "10"), 3);
    EXPECT_EQ(columnOf("DENOMINATION_SORT"),
              (QMap<QString, QString>{{"A", "<null>|1"}, {"B", "<null>|1"}, {"C", "7|1"}, {"D", "<null>|1"},
                                      {"E", "7|1"}, {"F", "7|0"}, {"G", "7|0"}}));
    EXPECT_EQ(columnOf("DENOMINATION")["A"], "<null>|1");
    EXPECT_EQ(DropdownFields::Clear(field("CUSTOM3"), "King's \"best\""), 2);
    EXPECT_EQ(valueList(field("CUSTOM3")), QStringList({"Plain"}));
    // A value no item holds changes nothing.
    EXPECT_EQ(DropdownFields::Clear(field("EDGE"), "Reeded"), 0);
}

// A statement that fails on one of its rows leaves every item as it was and says so.
TEST_F(DropdownFieldsTest, AFailingStatementChangesNothingAndShowsTheMessage)
{
    // C is one of the matches for both "Royal Mint" and "Britannia", so items such as A and B may
    // already be changed when the trigger raises its exception. The comparisons below prove that
    // those changes are undone too.
    refuseChangesOf("C");
    const QMap<QString, QString> before = columnOf("MINT");
    const QMap<QString, QString> seriesBefore = columnOf("SERIES_SORT");
    const std::function<int()> calls[] = {
        [&] { return DropdownFields::Rename(field("MINT"), "Royal Mint", "Royal Mint Ltd"); },
        [&] { return DropdownFields::Clear(field("MINT"), "Royal Mint"); },
        [&] { return DropdownFields::Rename(field("SERIES"), "Britannia", "The Britannia"); },
        // Too long for the column: the engine refuses it.
        [&] { return DropdownFields::Rename(field("MINT"), "Tower", QString(201, 'x')); },
    };
    QStringList failures;
    for (const auto& call : calls) {
        // The failure line is reached only if the call returns normally. Errors must arrive as
        // EError; another exception type would leave the loop and fail the test.
        try {
            call();
            ADD_FAILURE() << "no error after " << failures.size() << " failures";
        } catch (const EError& e) {
            failures << e.message();
        }
    }
    EXPECT_EQ(columnOf("MINT"), before);
    EXPECT_EQ(columnOf("SERIES_SORT"), seriesBefore);
    // The caller shows the messages.
    EXPECT_TRUE(messages.shown().isEmpty());
    ASSERT_EQ(failures.size(), 4);
    // The text raised by the trigger has to survive into the exception, since it is what the user
    // gets to read.
    EXPECT_TRUE(failures[0].contains("refused by the test")) << failures[0].toStdString();
    // The second connection is usable afterwards: no transaction was left open.
    EXPECT_FALSE(dm->FDConnection2->inTransaction());
    // E is not covered by the trigger, so this rename works and shows that the connection
    // recovered.
    EXPECT_EQ(DropdownFields::Rename(field("MINT"), "Tower", "Tower Hill"), 1);
}

// ---- the window

class DropdownFieldsWindowTest : public DropdownFieldsTest
{
protected:
    // Reads the rows through the model behind the list, so it reports what the user sees and not
    // what the table holds.
    QStringList listed(TfrmZentaroCollectionEditDropdownFields& dlg)
    {
        QStringList values;
        for (int r = 0; r < dlg.dsFieldValues->rowCount(); ++r)
            values << dlg.dsFieldValues->index(r, 0).data().toString();
        return values;
    }
    // Makes the value the current record and lets pending events run, so the edit box has followed
    // before the test goes on. A failed assertion leaves this helper only, not the calling test.
    void select(TfrmZentaroCollectionEditDropdownFields& dlg, const QString& value)
    {
        ASSERT_TRUE(dlg.tabFieldValues->locate("FIELD_VALUE", value)) << value.toStdString();
        QCoreApplication::processEvents();
    }
    // Waits with the text until the window is in the editing state, because the box is read-only
    // while browsing.
    void edit(TfrmZentaroCollectionEditDropdownFields& dlg, const QString& text)
    {
        dlg.btnEdit->click();
        ASSERT_EQ(dlg.state(), TfrmZentaroCollectionEditDropdownFields::State::Editing);
        dlg.edtFieldValue->setText(text);
    }
};

TEST_F(DropdownFieldsWindowTest, RenamesAndClearsFromTheList)
{
    TfrmZentaroCollectionEditDropdownFields dlg;
    dlg.show();
    EXPECT_EQ(dlg.cbFields->currentIndex(), 0);
    // Fifteen fields and the prompt at index 0.
    EXPECT_EQ(dlg.cbFields->count(), 16);
    // Stays false until something was really written; the steps below check it after an unchanged
    // save and after the first true rename.
    EXPECT_FALSE(dlg.FbDataSetRefresh);
    // Nothing chosen: Edit does nothing.
    dlg.btnEdit->click();
    EXPECT_EQ(dlg.state(), TfrmZentaroCollectionEditDropdownFields::State::Browsing);

    // The item data holds the field's value, which is what findData looks for; the visible caption
    // could be translated.
    dlg.cbFields->setCurrentIndex(dlg.cbFields->findData(4));  // Mint
    EXPECT_EQ(listed(dlg), QStringList({"Royal Mint", "Tower"}));
    EXPECT_EQ(dlg.edtFieldValue->maxLength(), 200);
    // The first value is the current row at once: the box shows it and Edit works on it.
    EXPECT_EQ(dlg.edtFieldValue->text(), "Royal Mint");
    dlg.btnEdit->click();
    EXPECT_EQ(dlg.state(), TfrmZentaroCollectionEditDropdownFields::State::Editing);
    dlg.btnCancel->click();
    select(dlg, "Tower");
    EXPECT_EQ(dlg.edtFieldValue->text(), "Tower");
    EXPECT_TRUE(dlg.edtFieldValue->isReadOnly());

    // The same text saved: nothing written.
    edit(dlg, "  Tower ");
    EXPECT_TRUE(dlg.btnSave->isEnabled());
    EXPECT_FALSE(dlg.btnEdit->isEnabled());
    // The list is locked while editing, so the current row cannot move away from the value being
    // edited.
    EXPECT_FALSE(dlg.lstFieldValues->isEnabled());
    dlg.btnSave->click();
    EXPECT_EQ(dlg.state(), TfrmZentaroCollectionEditDropdownFields::State::Browsing);
    EXPECT_EQ(columnOf("MINT")["E"], "Tower|0");
    EXPECT_FALSE(dlg.FbDataSetRefresh);

    // Cancel shows the value again; so does Escape, which leaves the window open.
    edit(dlg, "Something else");
    dlg.btnCancel->click();
    EXPECT_EQ(dlg.edtFieldValue->text(), "Tower");
    edit(dlg, "Something else");
    // Escape closes a QDialog by default. While editing it has to be used up by the cancel step,
    // which the visibility check below confirms.
    QTest::keyClick(dlg.edtFieldValue, Qt::Key_Escape);
    EXPECT_EQ(dlg.state(), TfrmZentaroCollectionEditDropdownFields::State::Browsing);
    EXPECT_EQ(dlg.edtFieldValue->text(), "Tower");
    EXPECT_TRUE(dlg.isVisible());

    // Only the letter case changed: renamed (Enter in the value box saves).
    select(dlg, "Royal Mint");
    // Compared with regard to letter case, this is a change, unlike the "Tower" save above. C,
    // stored as "ROYAL MINT", takes the new spelling as well.
    edit(dlg, "royal mint");
    QTest::keyClick(dlg.edtFieldValue, Qt::Key_Return);
    EXPECT_TRUE(dlg.FbDataSetRefresh);
    EXPECT_EQ(listed(dlg), QStringList({"royal mint", "Tower"}));
    EXPECT_EQ(columnOf("MINT")["C"], "royal mint|1");
    EXPECT_EQ(columnOf("MINT")["A"], "royal mint|1");

    // An empty value asks the delete question; No keeps everything.
    messages.queueAnswer(TMsgDlgBtn::mbNo);
    edit(dlg, "   ");
    dlg.btnSave->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, "Are you sure that you want to remove selected value?");
    // After No the box goes back to the stored value and does not stay blank.
    EXPECT_EQ(dlg.edtFieldValue->text(), "royal mint");
    EXPECT_EQ(columnOf("MINT")["B"], "royal mint|1");

    // Delete, Yes: cleared on every item, gone from the list.
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    dlg.btnDelete->click();
    EXPECT_EQ(listed(dlg), QStringList({"Tower"}));
    EXPECT_EQ(columnOf("MINT")["D"], "|1");
    // With the deleted row gone, the next one becomes current and the box follows it.
    EXPECT_EQ(dlg.edtFieldValue->text(), "Tower");

    // Choosing another field lists its values; the prompt item keeps the list.
    dlg.cbFields->setCurrentIndex(dlg.cbFields->findData(2));
    // The order is that of texts, not of numbers: "1/2" precedes "10" because the slash sorts
    // before the zero.
    EXPECT_EQ(listed(dlg), QStringList({"1/2", "10", "5 Mark"}));
    EXPECT_EQ(dlg.edtFieldValue->maxLength(), 50);
    dlg.cbFields->setCurrentIndex(0);
    EXPECT_EQ(listed(dlg), QStringList({"1/2", "10", "5 Mark"}));

    dlg.btnClose->click();
    // Closing gives Rejected even though values were changed, so a caller has to look at
    // FbDataSetRefresh to learn of changes. The shared connection stays open for its other users.
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(dm->FDConnection2->connected());
}

TEST_F(DropdownFieldsWindowTest, AFailedRenameKeepsTheListRowAndReportsIt)
{
    // E is the only item with "Tower", so the rename fails on the one row it would change.
    refuseChangesOf("E");
    TfrmZentaroCollectionEditDropdownFields dlg;
    dlg.show();
    dlg.SelectField(4);
    select(dlg, "Tower");
    edit(dlg, "Tower Hill");
    dlg.btnSave->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(listed(dlg), QStringList({"Royal Mint", "Tower"}));
    EXPECT_EQ(dlg.edtFieldValue->text(), "Tower");
    EXPECT_EQ(dlg.state(), TfrmZentaroCollectionEditDropdownFields::State::Browsing);
    // Nothing was written, so no refresh is requested, and the window is back to browsing with the
    // old value shown.
    EXPECT_FALSE(dlg.FbDataSetRefresh);
    EXPECT_EQ(columnOf("MINT")["E"], "Tower|0");
}

QString shippedLanguageFile()
{
    return QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil");
}

// Notes the texts the window asks for without translating them: the null result makes Qt go on to
// the next translator or the source text. isEmpty is overridden because QTranslator calls itself
// empty while no file is loaded, and installTranslator reports that as failure. The set is mutable
// since translate is const.
class RecordingTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (context && source && QByteArray(context) == "TfrmZentaroCollectionEditDropdownFields")
            asked.insert(QString::fromUtf8(source));
        return QString();
    }
    bool isEmpty() const override { return false; }
    mutable QSet<QString> asked;
};

TEST_F(DropdownFieldsWindowTest, EveryTextHasGermanAndTheWindowSwitchesLanguage)
{
    RecordingTranslator recorder;
    // Installed before the window is built, as its texts are requested during construction, and
    // removed before the real translations come in.
    QCoreApplication::installTranslator(&recorder);
    auto dlg = std::make_unique<TfrmZentaroCollectionEditDropdownFields>();
    QCoreApplication::removeTranslator(&recorder);
    // The question is asked for only when it is shown, which does not happen here, so its text is
    // added by hand.
    recorder.asked.insert("Are you sure that you want to remove selected value?");
    // Guards the loop below: with nothing recorded it would pass without checking a single text.
    ASSERT_GE(recorder.asked.size(), 25);
    text::LanguageFile file;
    ASSERT_TRUE(file.load(shippedLanguageFile()));
    for (const QString& source : std::as_const(recorder.asked))
        EXPECT_TRUE(file.contains(10, "TfrmZentaroCollectionEditDropdownFields", source)) << source.toStdString();

    text::LanguageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.loadAllFromFile(shippedLanguageFile()));
    dispatcher.setActiveLanguage(10);
    // Lets the language change reach the window before its texts are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg->btnClose->text(), "Schließen");
    // Index 1 is the first field, because the prompt takes index 0.
    EXPECT_EQ(dlg->cbFields->itemText(1), "Serie");
    dispatcher.setActiveLanguage(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg->btnClose->text(), "Close");
    EXPECT_EQ(dlg->cbFields->itemText(1), "Series");
}

} // namespace
