// The quantity, purchase and sale dialogs on a row of the caller's dataset: what the user types
// lands in the row, the sum follows the quantity and the value, an empty purchase cannot be
// confirmed, a number that does not read keeps the focus, and a stored album that the album
// list no longer holds still shows.

#include "../data/DataModuleZentaroTestSupport.h"

#include "data/DataModuleZentaroList.h"
#include "editing/FormZentaroCollectionAddPurchase.h"
#include "editing/FormZentaroCollectionAddQuantity.h"
#include "editing/FormZentaroCollectionAddSale.h"
#include "editing/ZentaroRowDialogFields.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// A purchase row as the caller's dataset holds it.
std::unique_ptr<MemDataSet> purchaseRows(const QString& APrefix = QStringLiteral("PURCHASE_"))
{
    // APrefix goes in front of the date, quantity, value and sum columns, so one builder serves
    // both the purchase rows and the "SALE_" rows; the other five names are fixed. Keep the order
    // of the nine columns, because the tests below fill rows by position with appendRecord.
    auto rows = std::make_unique<MemDataSet>();
    rows->setObjectName(QStringLiteral("tabPurchases"));
    rows->addFieldDef(QStringLiteral("ID"), DataType::Integer);
    rows->addFieldDef(APrefix + QStringLiteral("DATE"), DataType::Date);
    rows->addFieldDef(APrefix + QStringLiteral("QUANTITY"), DataType::Integer);
    rows->addFieldDef(APrefix + QStringLiteral("VALUE"), DataType::Float);
    rows->addFieldDef(APrefix + QStringLiteral("SUM"), DataType::Float);
    rows->addFieldDef(QStringLiteral("PEO_ID"), DataType::Integer);
    rows->addFieldDef(QStringLiteral("CON_ID"), DataType::Integer);
    rows->addFieldDef(QStringLiteral("CERTIFICAT_NO"), DataType::String, 200);
    rows->addFieldDef(QStringLiteral("NOTE"), DataType::String, 4000);
    rows->createDataSet();
    return rows;
}

// Types AText into AEditor as the user does; AReplace first selects what the editor shows.
void typeInto(QWidget* AEditor, const QString& AText, bool AReplace = false)
{
    // Without AReplace the keys are added to whatever the editor already shows. AReplace works on
    // a QLineEdit; for another widget, such as the note editor, the cast gives null and nothing is
    // selected.
    AEditor->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(AEditor); edit && AReplace)
        edit->selectAll();
    QTest::keyClicks(AEditor, AText);
}

// The tests that check focusWidget() or click into an editor open their dialog through this, since
// focus handling depends on the window being active. A failed wait is reported, but the test goes
// on.
void activate(QWidget& AWindow)
{
    AWindow.show();
    AWindow.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&AWindow));
}

class RowDialogsTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before Settings is touched. The display format set here is
        // what the expected texts "99.00" and "1,234.50" further down rest on.
        DataModuleTest::SetUp();
        Settings->DisplayFormatShow = QStringLiteral(",0.00");
    }
};

TEST_F(RowDialogsTest, TheSumFollowsTheQuantityAndTheValue)
{
    // An empty or zero quantity counts as one piece, so "" and "0" with 2.50 both give 2.50. A
    // value that is empty, zero or negative gives the sum 0.0. The comma in "1,000" is a thousands
    // separator: 1000 x 0.5 = 500.
    const struct
    {
        const char* quantity;
        const char* value;
        double sum;
    } cases[] = {
        {"3", "2.50", 7.50}, {"", "2.50", 2.50}, {"0", "2.50", 2.50}, {"5", "0", 0.0},
        {"5", "", 0.0},      {"5", "-1", 0.0},   {"2", "-4", 0.0},    {"1,000", "0.5", 500.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.quantity) + " x " + c.value);
        // The rows are declared before the dialog, so the dialog is destroyed first and does not
        // outlive the dataset it was given.
        auto rows = purchaseRows();
        rows->insert();
        TfrmZentaroCollectionAddPurchase dialog;
        dialog.SetDataSource(rows.get());
        dialog.show();
        typeInto(dialog.dbeQuantity, QString::fromLatin1(c.quantity));
        typeInto(dialog.dbeValue, QString::fromLatin1(c.value));
        EXPECT_NEAR(rows->fieldByName(QStringLiteral("PURCHASE_SUM")).asFloat(), c.sum, 1e-9);
        // A sum of 0.0 has to be a value written to the row, not a column left null.
        EXPECT_FALSE(rows->fieldByName(QStringLiteral("PURCHASE_SUM")).isNull());
        const QString quantity = QString::fromLatin1(c.quantity);
        if (quantity.isEmpty()) {
            // The sum treats a missing quantity as one, but the row itself must keep null and not
            // a made-up 1.
            EXPECT_TRUE(rows->fieldByName(QStringLiteral("PURCHASE_QUANTITY")).isNull());
        } else {
            // QString::toInt() does not accept a group separator and would return 0 for "1,000",
            // hence the separate case.
            EXPECT_EQ(rows->fieldByName(QStringLiteral("PURCHASE_QUANTITY")).asInteger(),
                      quantity == QLatin1String("1,000") ? 1000 : quantity.toInt());
        }
    }

    // Opening the dialog on a stored row keeps its sum until the quantity or the value changes.
    auto rows = purchaseRows(QStringLiteral("SALE_"));
    // The stored sum 99.0 deliberately differs from 2 x 3.0 = 6.0, so a recalculation on opening
    // the dialog would show up in the next checks.
    rows->appendRecord({1, QDate(2021, 1, 1), 2, 3.0, 99.0, QVariant(), QVariant(), QVariant(), QVariant()});
    rows->edit();
    TfrmZentaroCollectionAddSale dialog;
    dialog.SetDataSource(rows.get());
    dialog.show();
    EXPECT_EQ(rows->fieldByName(QStringLiteral("SALE_SUM")).asFloat(), 99.0);
    EXPECT_EQ(dialog.dbeSum->text(), QStringLiteral("99.00"));
    EXPECT_EQ(dialog.dbeDate->text(), QStringLiteral("2021-01-01"));
    // The old value is selected first so that "30" replaces it; the quantity 2 is untouched,
    // giving 2 x 30 = 60.
    typeInto(dialog.dbeValue, QStringLiteral("30"), true);
    EXPECT_EQ(rows->fieldByName(QStringLiteral("SALE_SUM")).asFloat(), 60.0);
}

TEST_F(RowDialogsTest, AnEmptyPurchaseCannotBeConfirmed)
{
    // Each row lists the first five columns: ID, date, quantity, value and sum. A stored quantity
    // of 1 is enough to confirm even with value and sum at 0.0, while a note made of blanks counts
    // as empty. A null type function means that the user types nothing.
    const struct
    {
        const char* name;
        QVariantList row;
        std::function<void(TfrmZentaroCollectionAddPurchase&)> type;
        bool accepted;
    } cases[] = {
        {"empty", {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}, nullptr, false},
        {"new single row", {QVariant(), QVariant(), 1, 0.0, 0.0}, nullptr, true},
        {"a note", {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
         [](TfrmZentaroCollectionAddPurchase& d) { typeInto(d.dbeNote, QStringLiteral("gift")); }, true},
        {"blanks only", {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
         [](TfrmZentaroCollectionAddPurchase& d) { typeInto(d.dbeNote, QStringLiteral("   ")); }, false},
        {"a date", {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
         [](TfrmZentaroCollectionAddPurchase& d) { typeInto(d.dbeDate, QStringLiteral("2024-02-29")); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = purchaseRows();
        QVariantList values = c.row;
        // These four nulls fill PEO_ID, CON_ID, CERTIFICAT_NO and NOTE, bringing the five values
        // of the case up to the nine columns of purchaseRows.
        values << QVariant() << QVariant() << QVariant() << QVariant();
        rows->appendRecord(values);
        rows->edit();
        TfrmZentaroCollectionAddPurchase dialog;
        dialog.SetDataSource(rows.get());
        activate(dialog);
        if (c.type)
            c.type(dialog);
        dialog.btnOKClick();
        // A refused purchase leaves the dialog open with the focus on the date, whatever editor
        // was used last; in the blanks case that was the note.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(dialog.focusWidget(), dialog.dbeDate);
        }
    }
    // Checked after the loop, so it covers all five cases: the refusal of an empty purchase is
    // silent, unlike that of unreadable input in the next test.
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(RowDialogsTest, ANumberOrDateThatDoesNotReadKeepsTheFocus)
{
    // "2.5" is a readable number but not a whole one, so it is tried on the quantity and not on
    // the value. "2024-13-01" has the right shape but names a thirteenth month. The lambdas
    // capture nothing, which lets them convert to the plain function pointer.
    const struct
    {
        const char* text;
        QLineEdit* (*editor)(TfrmZentaroCollectionAddPurchase&);
    } cases[] = {
        {"12x", [](TfrmZentaroCollectionAddPurchase& d) -> QLineEdit* { return d.dbeValue; }},
        {"2.5", [](TfrmZentaroCollectionAddPurchase& d) -> QLineEdit* { return d.dbeQuantity; }},
        {"2024-13-01", [](TfrmZentaroCollectionAddPurchase& d) -> QLineEdit* { return d.dbeDate; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The number of messages is checked for each case, so those of the case before have to go.
        messages.clear();
        auto rows = purchaseRows();
        rows->insert();
        TfrmZentaroCollectionAddPurchase dialog;
        dialog.SetDataSource(rows.get());
        activate(dialog);
        // With a note the purchase is not empty. Otherwise the dialog could refuse it for being
        // empty, and the test would not show that the unreadable text is the cause.
        typeInto(dialog.dbeNote, QStringLiteral("note"));
        QLineEdit* editor = c.editor(dialog);
        typeInto(editor, QString::fromLatin1(c.text));
        dialog.btnOKClick();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.focusWidget(), editor);
        // ASSERT stops the test here if there is no message, because the next line reads element
        // 0.
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.shown()[0].text.contains(QString::fromLatin1(c.text)));
    }
}

TEST_F(RowDialogsTest, TheMultiAddLabelShowsOnlyWhenGiven)
{
    auto rows = purchaseRows();
    rows->insert();
    TfrmZentaroCollectionAddPurchase dialog;
    dialog.SetDataSource(rows.get());
    // isVisible() is false for any child of a hidden window, so the dialog must be shown before
    // the label's own state can be tested.
    dialog.show();
    EXPECT_FALSE(dialog.labMultiAdd->isVisible());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add Purchase"));
    dialog.SetMultiAddText(QStringLiteral("You have 2 selected records"));
    EXPECT_TRUE(dialog.labMultiAdd->isVisible());
    EXPECT_EQ(dialog.labMultiAdd->text(), QStringLiteral("You have 2 selected records"));
}

TEST_F(RowDialogsTest, TheQuantityDialogShowsTheStoredRowAndWritesWhatIsTyped)
{
    const QString path = newDatabase();
    {
        auto att = attach(path);
        // The row below refers to this condition by its ID 9301, and ConditionName() has to turn
        // that into "UNC".
        att->execute(QStringLiteral("INSERT INTO CON_CONDITIONS (ID, NAME, POS) VALUES (9301, 'UNC', 99)"));
        att->execute(QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME) VALUES (1, 'Alpha')"));
        // This gives the album list one entry, "Album A". "Old Album", which the edited row holds,
        // is left out of the database on purpose.
        att->execute(QStringLiteral("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, LOCATION_ALBUM, CERTIFIED_BY) "
                                    "VALUES (1, 'Album A', 'PCGS')"));
    }
    ASSERT_TRUE(dm->SetConnection(path));
    // Declared before the rows and the dialog, so it is destroyed after both.
    auto lists = std::make_unique<TDMZentaroList>();

    MemDataSet rows;
    rows.setObjectName(QStringLiteral("cdsQuantitesShow"));
    for (const char* f : {"ID", "CON_ID", "QUANTITY_HAVE", "QUANTITY_WISH", "QUANTITY_TRADE", "QUANTITY_SELL"})
        rows.addFieldDef(QString::fromLatin1(f), DataType::Integer);
    for (const char* f : {"VALUE_SELL", "VALUE_PRICE", "VALUE_ESTIMATE_VALUE", "VALUE_CATALOG", "VALUE_CATALOG_2"})
        rows.addFieldDef(QString::fromLatin1(f), DataType::Float);
    rows.addFieldDef(QStringLiteral("CERTIFIED_BY"), DataType::String, 100);
    // The width of 50 is the limit that the typing of 60 characters is checked against below.
    rows.addFieldDef(QStringLiteral("LOCATION_ALBUM"), DataType::String, 50);
    rows.addFieldDef(QStringLiteral("LOCATION_ALBUM_PAGE"), DataType::String, 50);
    rows.addFieldDef(QStringLiteral("LOCATION1"), DataType::String, 100);
    rows.addFieldDef(QStringLiteral("NOTE"), DataType::String, 4000);
    rows.createDataSet();
    rows.append();
    rows.fieldByName(QStringLiteral("CON_ID")).setAsInteger(9301);
    rows.fieldByName(QStringLiteral("LOCATION_ALBUM")).setAsString(QStringLiteral("Old Album"));
    rows.fieldByName(QStringLiteral("VALUE_SELL")).setAsFloat(1234.5);
    rows.fieldByName(QStringLiteral("QUANTITY_HAVE")).setAsInteger(2);
    // Posting and then editing again makes the dialog open on a stored row, not on one still being
    // appended.
    rows.post();
    rows.edit();

    TfrmZentaroCollectionAddQuantity dialog;
    dialog.SetDataSource(&rows);
    activate(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add Quantity"));
    EXPECT_EQ(dialog.ConditionName(), QStringLiteral("UNC"));
    EXPECT_EQ(dialog.dbeSellValue->text(), QStringLiteral("1,234.50"));
    // An album that is not in the album list shows; the list is read on first use and keeps it.
    EXPECT_EQ(dialog.dbeLocationAlbum->currentText(), QStringLiteral("Old Album"));
    EXPECT_FALSE(DMZentaroList->tabAlbum->active());
    dialog.dbeLocationAlbum->setFocus();
    // The click goes to the line edit inside the combo box, as a user's click would, and is what
    // opens tabAlbum. Loading the list must change neither the text shown nor the row.
    QTest::mouseClick(dialog.dbeLocationAlbum->lineEdit(), Qt::LeftButton);
    EXPECT_TRUE(DMZentaroList->tabAlbum->active());
    EXPECT_GE(dialog.dbeLocationAlbum->findText(QStringLiteral("Album A")), 0);
    EXPECT_EQ(dialog.dbeLocationAlbum->currentText(), QStringLiteral("Old Album"));
    EXPECT_EQ(rows.fieldByName(QStringLiteral("LOCATION_ALBUM")).asString(), QStringLiteral("Old Album"));

    // Typed values land in the row; an album longer than the column is cut at typing.
    typeInto(dialog.dbeQuantityHave, QStringLiteral("7"), true);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("QUANTITY_HAVE")).asInteger(), 7);
    typeInto(dialog.dbeLocationAlbum->lineEdit(), QString(60, QLatin1Char('x')), true);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("LOCATION_ALBUM")).asString(), QString(50, QLatin1Char('x')));
    dialog.dbeCondition->setCurrentIndex(0);
    // QComboBox emits activated() for a choice made by the user, not for setCurrentIndex(), so the
    // test emits it by hand. Entry 0 means no condition: CON_ID becomes null, not 0.
    Q_EMIT dialog.dbeCondition->activated(0);
    EXPECT_TRUE(rows.fieldByName(QStringLiteral("CON_ID")).isNull());
    EXPECT_TRUE(dialog.ConditionName().isEmpty());
    dialog.btnOKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
