// The commands of the bottom pane's Quantities, Purchases and Sales tabs, checked in the
// database: add and edit through the row dialogs (a stand-in that types into the row as the
// user would), the quantity rule of a posted purchase, one purchase for many selected items,
// delete, copy and paste of purchases and of quantity rows.

#include "CollectionTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "collection/ZentaroCollectionListViews.h"
#include "data/DataModuleZentaroList.h"
#include "editing/FormZentaroCollectionAddPurchase.h"
#include "editing/ZentaroMoneyRowDialog.h"
#include "editing/ZentaroRowDialogWindows.h"
#include "framework/ZentaroRowDialogs.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTest>

namespace {

// Runs the bottom pane's commands on a real collection page over a new database and reads the
// results back through separate connections, so the checks see committed rows and not just the
// data sets in memory. A test focuses an item with showTab, fills `typed` and `answer`, and
// triggers an action. The runner installed in SetUp then stands in for the dialog: it logs the row
// in `shown`, writes `typed` into it and returns `answer`. Confirmations of a delete are answered
// from a queue that has to be filled before the trigger. `typed`, `answer` and `shown` carry over
// from one command to the next within a test.
class CollectionPurchaseCommandsTest : public DataModuleTest
{
protected:
    // What the stand-in dialog was shown, and what it does with the row.
    struct Shown
    {
        TZentaroRowDialog dialog;
        // Empty for a plain Add; with several items selected it holds the text that names their
        // number, which is how a test tells the two ways of adding apart.
        QString multiAddText;
        QVariantMap rowAtStart;  // the row's values when the dialog opened
    };

    // Order matters here: the fixture is written before dm connects, and the runner is in place
    // before the page exists. The page is waited for last, so a test starts with an open list.
    void SetUp() override
    {
        DataModuleTest::SetUp();
        Settings->PageSize = 1000;
        Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
        path = newDatabase();
        {
            // The attachment belongs to this block and is gone before dm opens the same database.
            auto att = attach(path);
            ids = FillCollectionFixture(*att);
            // The template: UNC, VF, XF and F.
            att->execute(QStringLiteral("DELETE FROM CON_QUANTITES"));
            // The template rows refer to conditions through CON_ID, so they are deleted before the
            // conditions.
            att->execute(QStringLiteral("DELETE FROM CON_CONDITIONS"));
            for (const auto& [id, name] : {std::pair{9301, "UNC"}, std::pair{9302, "VF"}, std::pair{9303, "XF"},
                                           std::pair{9304, "F"}}) {
                // The position comes from the id: 9301 - 9300 = 1 for UNC, up to 4 for F. The
                // template row below gets the same position and id, and the tests rely on this
                // order.
                att->execute(QStringLiteral("INSERT INTO CON_CONDITIONS (ID, NAME, POS) VALUES (?, ?, ?)"),
                             {id, QString::fromLatin1(name), id - 9300});
                att->execute(QStringLiteral("INSERT INTO CON_QUANTITES (POS, CON_ID, CONDITION) VALUES (?, ?, ?)"),
                             {id - 9300, id, QString::fromLatin1(name)});
            }
            // Ties the fixture's stored rows to the new condition ids by their text. A row without
            // a condition matches neither update, which the last copy test needs.
            att->execute(QStringLiteral("UPDATE CON_COLLECTION_QUANTITES SET CON_ID = 9301 WHERE CONDITION = 'UNC'"));
            att->execute(QStringLiteral("UPDATE CON_COLLECTION_QUANTITES SET CON_ID = 9302 WHERE CONDITION = 'VF'"));
            // Gives item 1's purchase 3 x 7.5 = 22.5 and fills the columns that the paste test
            // compares. It has to run before the insert below, because it hits every purchase of
            // item 1 and would overwrite the 2.5 row as well. Together the two rows make 25.0.
            att->execute(QStringLiteral(
                "UPDATE CON_COLLECTION_PURCHASES SET CON_ID = 9302, CERTIFICAT_NO = 'C-17', NOTE = 'from the fair', "
                "PURCHASE_QUANTITY = 3, PURCHASE_SUM = 22.5 WHERE COL_ID = 1"));
            att->execute(QStringLiteral("INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, PURCHASE_VALUE, PURCHASE_QUANTITY, "
                                        "PURCHASE_SUM) VALUES (1, 2.5, 1, 2.5)"));
            att->execute(QStringLiteral("UPDATE CON_COLLECTION SET SYNC = 0"));
        }
        // A write that meets another connection's lock fails after a second.
        Settings->DatabaseLockTimeout = 1;
        ASSERT_TRUE(dm->SetConnection(path));
        // The lambda holds `this`, so TearDown must remove it before the test object dies. It
        // copies the row's values before typing anything, which lets a test check the defaults of
        // a new row or which row an edit opened.
        SetZentaroRowDialogRunner([this](TZentaroRowDialog ADialog, DataSet& ARows, QWidget*, const QString& AText) {
            Shown s{ADialog, AText, {}};
            for (int i = 0; i < ARows.fieldCount(); ++i)
                s.rowAtStart.insert(ARows.field(i).fieldName(), ARows.field(i).value());
            shown << s;
            // The values are written even when `answer` is false, so a cancelled command has
            // changes in the row that it must throw away.
            for (const auto& [field, value] : typed.asKeyValueRange())
                ARows.fieldByName(field).setValue(value);
            // The sum as the dialog computes it while the user types.
            const QString prefix = ADialog == TZentaroRowDialog::Sale ? QStringLiteral("SALE_") : QStringLiteral("PURCHASE_");
            // Works on the row and not on `typed`, so a part that was not typed comes from the
            // row: value 8.0 typed over a stored quantity of 3 gives 24.0. A quantity of 0 or null
            // counts as one here, so value 5 alone gives 5. Quantity rows have no such sum.
            if (ADialog != TZentaroRowDialog::Quantity
                && (typed.contains(prefix + QStringLiteral("QUANTITY")) || typed.contains(prefix + QStringLiteral("VALUE"))))
                ARows.fieldByName(prefix + QStringLiteral("SUM"))
                    .setValue(TZentaroMoneyRowDialog::RowSum(ARows.fieldByName(prefix + QStringLiteral("QUANTITY")).asString(),
                                                             ARows.fieldByName(prefix + QStringLiteral("VALUE")).asString()));
            return answer;
        });
        lists = std::make_unique<TDMZentaroList>();
        page = std::make_unique<TfrmZentaroCollection>();
        page->resize(1200, 700);
        page->show();
        // The wait keeps the event loop running, so work the page has queued while showing can
        // finish. Without an open list the first locate of a test would have nothing to search.
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow && page->tabCollectionList->active(); }, 10000));
    }
    // Takes things down in the reverse order of SetUp, the page before the lists. The runner is
    // cleared before the base class finishes, since it points to this object.
    void TearDown() override
    {
        page.reset();
        lists.reset();
        SetZentaroRowDialogRunner({});
        DataModuleTest::TearDown();
    }

    Query& list() { return *page->tabCollectionList; }
    MemDataSet& quantities() { return *page->cdsQuantitesShow; }
    // Calls the details step directly instead of waiting for its timer, so a test can read the
    // bottom pane on the next line. A failed ASSERT_TRUE leaves just this helper; the calling test
    // goes on.
    void focus(qint64 id)
    {
        ASSERT_TRUE(list().locate(QStringLiteral("ID"), QVariant(id)));
        page->tmrDetailsTimer();
    }
    // The tab is switched first, so the details step in focus runs with it as the current one.
    // Calling this again for the same item loads its rows afresh, which the quantity tests use
    // after a change.
    void showTab(QWidget* tab, qint64 id)
    {
        page->PC2->setCurrentWidget(tab);
        focus(id);
    }
    // Replaces the selection with whole rows, added in the order of `items`; SelectedItemIds is
    // later expected to give that order back. The focused item does not move, as just the
    // selection is changed. An id that is not in the list is skipped without an error.
    void select(const QList<qint64>& items)
    {
        GridView* view = page->dbgList->activeView();
        view->selectionModel()->clearSelection();
        const int f = list().fieldIndex(QStringLiteral("ID"));
        for (qint64 id : items)
            for (int row = 0; row < list().recordCount(); ++row)
                if (list().valueAt(row, f).toLongLong() == id)
                    view->selectionModel()->select(page->dsCollectionList->index(row, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Also used to read a single number such as SYNC. A null reads as 0, so a check for a missing
    // row needs a COUNT query and not a column.
    qint64 count(const QString& sql) { return valueIn(path, sql).toLongLong(); }
    // Gives the first row alone, or an empty list when nothing matches, so comparing it with
    // expected values fails cleanly for a missing row. Where several rows can match, the query has
    // to set the order.
    QVariantList row(const QString& sql) { return attach(path)->queryRows(sql).value(0); }
    // The shown quantity rows as "condition:position", in their order.
    QStringList positions()
    {
        QStringList rows;
        for (quantities().first(); !quantities().eof(); quantities().next())
            rows << quantities().fieldByName(QStringLiteral("CONDITION")).asString() + QLatin1Char(':')
                        + quantities().fieldByName(QStringLiteral("POS")).asString();
        return rows;
    }

    QString path;
    CollectionFixtureIds ids;
    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<TfrmZentaroCollection> page;
    QList<Shown> shown;
    // Stays in force until a test assigns a new map. Replace it as a whole when changing dialogs,
    // because its names must be fields of the row shown.
    QVariantMap typed;
    // What the dialog returns: true for OK, false for Cancel. A test that sets it to false must
    // set it back before the next command that should store something.
    bool answer = true;
};

// A quantity of 0 or null becomes 1 at the post if the value, rounded half to even, is not 0;
// other quantities stay. The sum is made earlier, in the dialog, so 0 and 0.40 store quantity 0
// but sum 0.40.
TEST_F(CollectionPurchaseCommandsTest, AnAddedPurchaseTakesTheQuantityRuleAndIsStoredAtOnce)
{
    // What the user types; what is stored (the quantity after the rule, the dialog's sum).
    const struct
    {
        // A QVariant, so that a case can leave the quantity null as well as 0.
        QVariant quantity;
        double value;
        int storedQuantity;
        double storedSum;
    } cases[] = {
        {0, 12.50, 1, 12.50},  // only the value typed: the quantity becomes 1
        {0, 0.40, 0, 0.40},    // 0.40 is 0 as a whole number: the quantity stays 0
        {0, 0.50, 0, 0.50},    // a half goes to the even neighbour, 0
        {0, 0.60, 1, 0.60},
        {QVariant(), 1.50, 1, 1.50},  // 1.5 goes to 2
        {2, -4.0, 2, 0.0},     // a negative value gives no sum
        {3, 2.50, 3, 7.50},
    };
    showTab(page->tsPurchases, 3);
    ASSERT_TRUE(page->acnPurchaseAdd->isEnabled());
    int added = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        typed = {{QStringLiteral("PURCHASE_QUANTITY"), c.quantity}, {QStringLiteral("PURCHASE_VALUE"), c.value}};
        page->acnPurchaseAdd->trigger();
        ++added;
        // Checked right after the trigger, without a save of the page, and with ASSERT because the
        // next query takes the newest row for this case's row.
        ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_PURCHASES WHERE COL_ID = 3")), added);
        const QVariantList stored = row(QStringLiteral(
            "SELECT FIRST 1 PURCHASE_QUANTITY, PURCHASE_SUM, SYNC, CHAR_LENGTH(UNIQUE_GUID) FROM CON_COLLECTION_PURCHASES "
            "WHERE COL_ID = 3 ORDER BY ID DESC"));
        EXPECT_EQ(stored.value(0).toInt(), c.storedQuantity);
        EXPECT_NEAR(stored.value(1).toDouble(), c.storedSum, 1e-6);
        EXPECT_EQ(stored.value(2).toInt(), 1);
        // The length of a GUID written with hyphens and braces: 32 + 4 + 2.
        EXPECT_EQ(stored.value(3).toInt(), 38);
    }
    // A new row started with quantity 1, value 0 and sum 0.
    EXPECT_EQ(shown.value(0).rowAtStart.value(QStringLiteral("PURCHASE_QUANTITY")).toInt(), 1);
    EXPECT_EQ(shown.value(0).rowAtStart.value(QStringLiteral("PURCHASE_SUM")).toDouble(), 0.0);
    EXPECT_TRUE(shown.value(0).multiAddText.isEmpty());
    // The item's sum column and the sums panel follow.
    const double total = valueIn(path, QStringLiteral("SELECT SUM(PURCHASE_SUM) FROM CON_COLLECTION_PURCHASES WHERE COL_ID = 3"))
                             .toDouble();
    // The cases add up to 12.5 + 0.4 + 0.5 + 0.6 + 1.5 + 0 + 7.5 = 23.0. The list row and the
    // panel must both show it without the list being loaded again.
    EXPECT_NEAR(list().fieldByName(QStringLiteral("SUM_PURCHASE_SUM")).asFloat(), total, 1e-6);
    EXPECT_NEAR(TfrmZentaroCollection::PanelAmount(page->dbePurchaseSUM), total, 1e-6);
    EXPECT_EQ(page->tabPurchases->recordCount(), added);

    // Cancel stores nothing and leaves no row behind.
    answer = false;
    // `typed` still holds the last case, so the new row is filled in before the cancel. The checks
    // cover the database, the rows in memory and the edit state, since a leftover could sit in any
    // of them.
    page->acnPurchaseAdd->trigger();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_PURCHASES WHERE COL_ID = 3")), added);
    EXPECT_EQ(page->tabPurchases->recordCount(), added);
    EXPECT_FALSE(page->tabPurchases->isEditing());

    // A sale the same way, in its own table.
    answer = true;
    showTab(page->tsSales, 3);
    typed = {{QStringLiteral("SALE_QUANTITY"), 0}, {QStringLiteral("SALE_VALUE"), 12.50}};
    page->acnSaleAdd->trigger();
    EXPECT_EQ(row(QStringLiteral("SELECT SALE_QUANTITY, SALE_SUM, SYNC FROM CON_COLLECTION_SALES WHERE COL_ID = 3")),
              (QVariantList{1, 12.5, 1}));
    EXPECT_EQ(shown.last().dialog, TZentaroRowDialog::Sale);
}

TEST_F(CollectionPurchaseCommandsTest, ThePurchaseDialogOfTheProgramAddsTheRowTheUserTyped)
{
    installRowDialogWindows();
    showTab(page->tsPurchases, 3);
    bool seen = false;
    // Queued before the trigger, because the trigger does not return while the modal dialog is
    // open; the lambda runs inside that wait. The references it captures stay valid for the same
    // reason.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000));
        auto* dialog = qobject_cast<TfrmZentaroCollectionAddPurchase*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // An ASSERT inside the lambda ends only the lambda, so this flag tells the test body that
        // the dialog was really reached.
        seen = true;
        // The new row's quantity 1 replaced by 0, then the value.
        dialog->dbeQuantity->setFocus();
        // Without the selection the typed 0 would be added to the 1 already there.
        dialog->dbeQuantity->selectAll();
        QTest::keyClicks(dialog->dbeQuantity, QStringLiteral("0"));
        dialog->dbeValue->setFocus();
        dialog->dbeValue->selectAll();
        QTest::keyClicks(dialog->dbeValue, QStringLiteral("12.50"));
        dialog->btnOK->click();
    });
    page->acnPurchaseAdd->trigger();
    ASSERT_TRUE(seen);
    EXPECT_EQ(row(QStringLiteral("SELECT PURCHASE_QUANTITY, PURCHASE_VALUE, PURCHASE_SUM, SYNC FROM CON_COLLECTION_PURCHASES "
                                 "WHERE COL_ID = 3")),
              (QVariantList{1, 12.5, 12.5, 1}));
}

TEST_F(CollectionPurchaseCommandsTest, EditAndDeleteWriteTheFocusedPurchase)
{
    showTab(page->tsPurchases, 1);
    ASSERT_EQ(page->tabPurchases->recordCount(), 2);  // 7.5 from P1 and 2.5
    ASSERT_TRUE(page->tabPurchases->locate(QStringLiteral("PURCHASE_VALUE"), 7.5));
    const qint64 id = page->tabPurchases->fieldByName(QStringLiteral("ID")).asLargeInt();
    typed = {{QStringLiteral("PURCHASE_VALUE"), 8.0}};
    page->acnPurchaseEdit->trigger();
    EXPECT_EQ(shown.last().rowAtStart.value(QStringLiteral("ID")).toLongLong(), id);
    // The quantity was not typed, so the sum uses the stored one: 3 x 8.0 = 24.0.
    EXPECT_EQ(row(QStringLiteral("SELECT PURCHASE_VALUE, PURCHASE_QUANTITY, PURCHASE_SUM, SYNC FROM CON_COLLECTION_PURCHASES "
                                 "WHERE ID = %1")
                      .arg(id)),
              (QVariantList{8.0, 3, 24.0, 1}));

    // Delete asks; No keeps the row, Yes deletes it and the item's sums follow.
    ASSERT_TRUE(page->tabPurchases->locate(QStringLiteral("ID"), id));
    // The question is asked during the trigger, so its answer has to be queued first. Each delete
    // uses up one answer, and the edit above asks nothing, which gives the two messages counted at
    // the end.
    messages.queueAnswer(TMsgDlgBtn::mbNo);
    page->acnPurchaseDelete->trigger();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_PURCHASES WHERE COL_ID = 1")), 2);
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    page->acnPurchaseDelete->trigger();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_PURCHASES WHERE COL_ID = 1")), 1);
    EXPECT_NEAR(list().fieldByName(QStringLiteral("SUM_PURCHASE_SUM")).asFloat(), 2.5, 1e-6);
    EXPECT_NEAR(TfrmZentaroCollection::PanelAmount(page->dbePurchaseSUM), 2.5, 1e-6);
    EXPECT_EQ(messages.shown().size(), 2);
}

TEST_F(CollectionPurchaseCommandsTest, AnEditWhoseSaveFailsLeavesTheStoredRow)
{
    showTab(page->tsPurchases, 1);
    ASSERT_TRUE(page->tabPurchases->locate(QStringLiteral("PURCHASE_VALUE"), 7.5));
    const qint64 id = page->tabPurchases->fieldByName(QStringLiteral("ID")).asLargeInt();
    // Another connection holds the row.
    auto other = attach(path);
    auto held = other->startTransaction(fb::TxMode::ReadWrite);
    // The update is left uncommitted, and that is what locks the row. The page's write then waits
    // for the one second set in SetUp and fails. It touches NOTE alone, so PURCHASE_VALUE can
    // still tell whether the page's edit got through.
    other->execute(QStringLiteral("UPDATE CON_COLLECTION_PURCHASES SET NOTE = 'held' WHERE ID = ?"), {id}, held.get());
    typed = {{QStringLiteral("PURCHASE_VALUE"), 8.0}};
    page->acnPurchaseEdit->trigger();
    held->rollback();
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_EQ(messages.shown().last().type, TMsgDlgType::mtError);
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT PURCHASE_VALUE FROM CON_COLLECTION_PURCHASES WHERE ID = %1").arg(id)).toDouble(),
              7.5);
    // Memory shows what is stored, and nothing waits to be written.
    EXPECT_FALSE(page->tabPurchases->isEditing());
    // A change left pending would let a later save write the 8.0 after all.
    EXPECT_FALSE(page->tabPurchases->updatesPending());
    ASSERT_TRUE(page->tabPurchases->locate(QStringLiteral("ID"), QVariant(id)));
    EXPECT_EQ(page->tabPurchases->fieldByName(QStringLiteral("PURCHASE_VALUE")).asFloat(), 7.5);
    // Still 22.5 + 2.5; with the edit it would be 24.0 + 2.5 = 26.5.
    EXPECT_NEAR(list().fieldByName(QStringLiteral("SUM_PURCHASE_SUM")).asFloat(), 25.0, 1e-6);
}

TEST_F(CollectionPurchaseCommandsTest, OnePurchaseForEachSelectedItem)
{
    showTab(page->tsPurchases, 2);
    // Item 2 stays the focused one while 3 is selected first, so the test can tell the selection
    // from the focus afterwards.
    select({3, 2});
    typed = {{QStringLiteral("PURCHASE_VALUE"), 5.0}, {QStringLiteral("PEO_ID"), ids.p2}};
    page->acnPurchaseAddMulti->trigger();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].multiAddText, QStringLiteral("You have 2 selected records"));
    // The row for many items starts empty.
    EXPECT_TRUE(shown[0].rowAtStart.value(QStringLiteral("PURCHASE_QUANTITY")).isNull());
    EXPECT_TRUE(shown[0].rowAtStart.value(QStringLiteral("PURCHASE_SUM")).isNull());

    const auto rows = attach(path)->queryRows(QStringLiteral(
        "SELECT COL_ID, PURCHASE_VALUE, PEO_ID, PURCHASE_QUANTITY, PURCHASE_SUM, PURCHASE_DATE, NOTE, SYNC, UNIQUE_GUID "
        "FROM CON_COLLECTION_PURCHASES WHERE COL_ID IN (2, 3) ORDER BY COL_ID"));
    ASSERT_EQ(rows.size(), 2);
    QSet<QString> guids;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The rows are ordered by COL_ID, so row 0 belongs to item 2 and row 1 to item 3. The size
        // check above also shows that neither got a second purchase.
        EXPECT_EQ(rows[i].value(0).toLongLong(), 2 + i);
        EXPECT_EQ(rows[i].value(1).toDouble(), 5.0);
        EXPECT_EQ(rows[i].value(2).toLongLong(), ids.p2);
        // The quantity rule of every post, the dialog's sum; the fields left empty stay empty.
        EXPECT_EQ(rows[i].value(3).toInt(), 1);
        EXPECT_EQ(rows[i].value(4).toDouble(), 5.0);
        EXPECT_TRUE(rows[i].value(5).isNull());
        EXPECT_TRUE(rows[i].value(6).isNull());
        EXPECT_EQ(rows[i].value(7).toInt(), 1);
        EXPECT_EQ(rows[i].value(8).toString().size(), 38);
        guids.insert(rows[i].value(8).toString());
    }
    // A set drops duplicates, so two entries mean that each row got its own GUID.
    EXPECT_EQ(guids.size(), 2);
    // The tab shows the focused item's rows only; the items stay selected.
    EXPECT_EQ(page->tabPurchases->recordCount(), 1);
    EXPECT_EQ(page->tabPurchases->fieldByName(QStringLiteral("COL_ID")).asLargeInt(), 2);
    EXPECT_EQ(list().fieldByName(QStringLiteral("ID")).asLargeInt(), 2);
    EXPECT_EQ(page->SelectedItemIds(), (QList<qint64>{3, 2}));

    // With one item selected it is the tab's own Add for the focused item.
    select({2});
    typed = {{QStringLiteral("PURCHASE_VALUE"), 1.0}};
    page->acnPurchaseAddMulti->trigger();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].multiAddText.isEmpty());
    EXPECT_EQ(shown[1].rowAtStart.value(QStringLiteral("PURCHASE_QUANTITY")).toInt(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_PURCHASES WHERE COL_ID = 2")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_PURCHASES WHERE COL_ID = 3")), 1);

    // Cancel adds nothing.
    select({3, 2});
    answer = false;
    page->acnPurchaseAddMulti->trigger();
    // Two rows from the first command and one from the single Add make 3.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_PURCHASES WHERE COL_ID IN (2, 3)")), 3);
}

TEST_F(CollectionPurchaseCommandsTest, APastedPurchaseCopiesTheStoredRowForTheFocusedItem)
{
    // The paste commands wait for the first copy of their kind.
    EXPECT_FALSE(page->acnPurchasePaste->isEnabled());
    EXPECT_FALSE(page->acnSellPaste->isEnabled());
    EXPECT_FALSE(page->acnQuantitiesPaste->isEnabled());
    showTab(page->tsPurchases, 1);
    ASSERT_TRUE(page->tabPurchases->locate(QStringLiteral("PURCHASE_VALUE"), 7.5));
    page->acnPurchaseCopy->trigger();
    EXPECT_TRUE(page->acnPurchasePaste->isEnabled());
    EXPECT_FALSE(page->acnSellPaste->isEnabled());

    showTab(page->tsPurchases, 3);
    page->acnPurchasePaste->trigger();
    // Shared by both queries so that the eight values line up by index; the GUID follows at 8 and,
    // for the copy, SYNC at 9.
    const QString columns = QStringLiteral("PURCHASE_DATE, PURCHASE_VALUE, PURCHASE_QUANTITY, PURCHASE_SUM, PEO_ID, CON_ID, "
                                           "CERTIFICAT_NO, NOTE");
    const QVariantList source =
        row(QStringLiteral("SELECT %1, UNIQUE_GUID FROM CON_COLLECTION_PURCHASES WHERE COL_ID = 1 AND PURCHASE_VALUE = 7.5")
                .arg(columns));
    const QVariantList copy =
        row(QStringLiteral("SELECT %1, UNIQUE_GUID, SYNC FROM CON_COLLECTION_PURCHASES WHERE COL_ID = 3").arg(columns));
    // A paste that stored nothing would give an empty list here and stop the test before the
    // values are compared.
    ASSERT_EQ(copy.size(), 10);
    EXPECT_EQ(copy.mid(0, 8), source.mid(0, 8));
    EXPECT_NE(copy.value(8), source.value(8));
    EXPECT_EQ(copy.value(8).toString().size(), 38);
    EXPECT_EQ(copy.value(9).toInt(), 1);
    EXPECT_EQ(page->tabPurchases->recordCount(), 1);
    EXPECT_NEAR(list().fieldByName(QStringLiteral("SUM_PURCHASE_SUM")).asFloat(), 22.5, 1e-6);
}

TEST_F(CollectionPurchaseCommandsTest, WithViewByPeopleAPurchaseRebuildsTheList)
{
    const auto listed = [this] {
        QStringList names;
        for (int row = 0; row < page->tabFilteredBy->recordCount(); ++row)
            names << page->tabFilteredBy->valueAt(row, page->tabFilteredBy->fieldIndex(QStringLiteral("NAME"))).toString();
        return names;
    };
    page->cbViewBy->setCurrentIndex(24);  // "Purchased From"
    page->cbViewByPropertiesEditValueChanged();
    // P2 has to be absent first, or finding it after the purchase would not show that the list was
    // rebuilt.
    ASSERT_FALSE(listed().contains(QStringLiteral("P2")));
    showTab(page->tsPurchases, 3);
    typed = {{QStringLiteral("PURCHASE_VALUE"), 1.0}, {QStringLiteral("PEO_ID"), ids.p2}};
    page->acnPurchaseAdd->trigger();
    EXPECT_TRUE(listed().contains(QStringLiteral("P2"))) << listed().join(QLatin1Char('|')).toStdString();
}

TEST_F(CollectionPurchaseCommandsTest, QuantityRowsAreAddedEditedAndDeletedWithTheirPositions)
{
    showTab(page->tsQuantites, 1);
    ASSERT_EQ(positions(), (QStringList{"UNC:1", "VF:2", "XF:3", "F:4"}));
    // Add: a new VF row after the others, stored with its condition's name.
    typed = {{QStringLiteral("CON_ID"), 9302}, {QStringLiteral("QUANTITY_HAVE"), 3}};
    page->acnQuantitesAdd->trigger();
    // A new row carries this id in memory until its save; a stored row has a positive one.
    EXPECT_EQ(shown.last().rowAtStart.value(QStringLiteral("ID")).toInt(), -666);
    EXPECT_EQ(row(QStringLiteral("SELECT CONDITION, QUANTITY_HAVE, SYNC FROM CON_COLLECTION_QUANTITES WHERE COL_ID = 1 "
                                 "AND CON_ID = 9302")),
              (QVariantList{QStringLiteral("VF"), 3, 1}));
    // The stored UNC row holds 2 and the new VF row 3.
    EXPECT_EQ(list().fieldByName(QStringLiteral("SUM_QUANTITY_HAVE")).asInteger(), 5);
    EXPECT_FALSE(page->FBottomGridQuantitesEdit);

    // Edit the stored UNC row.
    showTab(page->tsQuantites, 1);
    ASSERT_TRUE(quantities().locate(QStringLiteral("CONDITION"), QStringLiteral("UNC")));
    typed = {{QStringLiteral("QUANTITY_WISH"), 4}};
    page->acnQuantitesEdit->trigger();
    EXPECT_EQ(count(QStringLiteral("SELECT QUANTITY_WISH FROM CON_COLLECTION_QUANTITES WHERE COL_ID = 1 AND CON_ID = 9301")), 4);

    // Deleting a row only the template has changes nothing stored; positions close the gap.
    showTab(page->tsQuantites, 3);
    ASSERT_EQ(positions(), (QStringList{"UNC:1", "VF:2", "XF:3", "F:4"}));
    ASSERT_TRUE(quantities().locate(QStringLiteral("POS"), 2));
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    // Counts the rows of all items, so a delete that hit another item's row would show too.
    const qint64 before = count(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_QUANTITES"));
    page->acnQuantitesDelete->trigger();
    EXPECT_EQ(positions(), (QStringList{"UNC:1", "XF:2", "F:3"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_QUANTITES")), before);

    // Deleting a stored row deletes it.
    showTab(page->tsQuantites, 1);
    ASSERT_TRUE(quantities().locate(QStringLiteral("CONDITION"), QStringLiteral("UNC")));
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    page->acnQuantitesDelete->trigger();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_QUANTITES WHERE COL_ID = 1 AND CON_ID = 9301")), 0);
    // The UNC row's 2 are gone from 5, which leaves the 3 of the added VF row.
    EXPECT_EQ(list().fieldByName(QStringLiteral("SUM_QUANTITY_HAVE")).asInteger(), 3);
}

TEST_F(CollectionPurchaseCommandsTest, WhileTheStatusBoxIsTickedADeletedQuantityRowTakesItsStatusesAlong)
{
    // The inner query sorts the system statuses, so the joined text can be compared as it is. With
    // no link left, LIST gives null and the text is empty.
    const auto linked = [this] {
        return valueIn(path, QStringLiteral("SELECT LIST(S.SYS_INDEX) FROM (SELECT S.SYS_INDEX FROM CON_COL_STA_LINK L "
                                            "JOIN CON_STATUS S ON S.ID = L.STA_ID WHERE S.SYS = 1 AND L.COL_ID = 1 "
                                            "ORDER BY S.SYS_INDEX) S"))
            .toString();
    };
    showTab(page->tsQuantites, 1);
    // Ticking the box applies the status rule at once, so the links already match the quantities
    // before the delete.
    page->chkQuantitesChangeStatuses->setChecked(true);
    ASSERT_EQ(linked(), QStringLiteral("1,4"));  // Alpha's UNC row: have 2, sell 1
    ASSERT_TRUE(quantities().locate(QStringLiteral("CONDITION"), QStringLiteral("UNC")));
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    page->acnQuantitesDelete->trigger();
    EXPECT_TRUE(linked().isEmpty()) << linked().toStdString();
    EXPECT_TRUE(list().fieldByName(QStringLiteral("STATUS_ID")).asString().isEmpty());
}

TEST_F(CollectionPurchaseCommandsTest, AQuantityRowIsCopiedByItsValues)
{
    // An empty row gives nothing to copy.
    showTab(page->tsQuantites, 3);
    page->acnQuantitiesCopy->trigger();
    EXPECT_FALSE(page->acnQuantitiesPaste->isEnabled());

    // Alpha's UNC row onto Gamma.
    showTab(page->tsQuantites, 1);
    ASSERT_TRUE(quantities().locate(QStringLiteral("CONDITION"), QStringLiteral("UNC")));
    page->acnQuantitiesCopy->trigger();
    ASSERT_TRUE(page->acnQuantitiesPaste->isEnabled());
    showTab(page->tsQuantites, 3);
    // Copying an empty row now leaves the buffer as it was.
    page->acnQuantitiesCopy->trigger();
    page->acnQuantitiesPaste->trigger();
    const QString columns = QStringLiteral("CON_ID, CONDITION, CERTIFIED_BY, LOCATION_ALBUM, LOCATION_ALBUM_PAGE, LOCATION1, "
                                           "QUANTITY_HAVE, QUANTITY_SELL, VALUE_SELL, VALUE_PRICE");
    // Compares the two stored rows with each other instead of with fixed values. The SYNC check
    // that follows also proves that item 3 has a row.
    EXPECT_EQ(row(QStringLiteral("SELECT %1 FROM CON_COLLECTION_QUANTITES WHERE COL_ID = 3").arg(columns)),
              row(QStringLiteral("SELECT %1 FROM CON_COLLECTION_QUANTITES WHERE COL_ID = 1").arg(columns)));
    EXPECT_EQ(count(QStringLiteral("SELECT SYNC FROM CON_COLLECTION_QUANTITES WHERE COL_ID = 3")), 1);
    EXPECT_EQ(positions().first(), QStringLiteral("UNC:1"));
    EXPECT_EQ(list().fieldByName(QStringLiteral("SUM_QUANTITY_HAVE")).asInteger(), 2);

    // A row without a condition pastes without one.
    showTab(page->tsQuantites, 4);
    // This row has no condition to search for, so it is found by its wish quantity.
    ASSERT_TRUE(quantities().locate(QStringLiteral("QUANTITY_WISH"), 1));
    page->acnQuantitiesCopy->trigger();
    showTab(page->tsQuantites, 2);
    page->acnQuantitiesPaste->trigger();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_QUANTITES WHERE COL_ID = 2 AND CON_ID IS NULL "
                                   "AND QUANTITY_WISH = 1")),
              1);
}

} // namespace
