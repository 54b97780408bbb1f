// The item editor: the merge of the quantity template with an item's rows, the sum and quantity
// rules of purchases and sales, and the editor on a collection file: what one save writes, which
// "View by" dimensions it marks, the save question and a failed save.

#include "../collection/CollectionTestSupport.h"
#include "../support/ScriptedMessageService.h"
#include "fakes/FakeCatalogServer.h"

#include "data/DataModuleZentaroList.h"
#include "data/ZentaroItemEditorData.h"
#include "data/ZentaroItemRules.h"
#include "editing/FormZentaroCollectionAddSingle.h"
#include "editing/FormZentaroDlgPicture.h"
#include "editing/FormZentaroDlgPictureDouble.h"
#include "framework/ZentaroHighQualityPictures.h"
#include "framework/ZentaroRowDialogs.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"
#include "platform/text/Translation.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QComboBox>
#include <QRegularExpression>
#include <QMetaProperty>
#include <QPointer>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTest>
#include <QTranslator>

namespace {

// ---- the merge of the template with the item's rows

struct MergeCase
{
    // Becomes the last part of the gtest name, so it must be unique among the cases and consist of
    // letters and digits.
    const char* name;
    QStringList itemConditions;  // the item's rows, in ID order, each with have = its position
    QStringList expected;        // CONDITION of every line, in POS order
    QList<int> expectedHave;     // QUANTITY_HAVE of every line
};

// Runs on in-memory datasets alone, so the merge is tested without a database file.
class QuantityMergeTest : public ::testing::TestWithParam<MergeCase>
{
};

TEST_P(QuantityMergeTest, LinesFollowTheTemplateAndTheItemsRows)
{
    const MergeCase& c = GetParam();
    MemDataSet show;
    ItemEditorData::CreateQuantitiesShow(show);
    // Every line inserted into show starts with CHANGED 0 and zeros in its numeric data columns,
    // while text columns are left as they are. Template lines without a row of the item therefore
    // read 0 below.
    show.afterInsert = [](DataSet& d) {
        d.fieldByName(QStringLiteral("CHANGED")).setAsInteger(0);
        for (const QString& column : ItemEditorData::QuantityDataColumns())
            if (!d.fieldByName(column).isText())
                d.fieldByName(column).setValue(0);
    };
    MemDataSet templ;
    templ.addFieldDef(QStringLiteral("POS"), DataType::Integer);
    templ.addFieldDef(QStringLiteral("CON_ID"), DataType::Integer);
    templ.addFieldDef(QStringLiteral("CONDITION"), DataType::String, 50);
    templ.createDataSet();
    int pos = 0;
    // A braced list is evaluated from left to right, so pos is raised before it is multiplied: the
    // records are (1, 10, UNC), (2, 20, XF) and (3, 30, VF).
    for (const char* condition : {"UNC", "XF", "VF"})
        templ.appendRecord({++pos, pos * 10, QString::fromLatin1(condition)});
    MemDataSet rows;
    ItemEditorData::CreateQuantitiesShow(rows);
    // POS is not filled in these rows, so the index is taken off and they count in the order in
    // which they are appended.
    rows.setIndexName(QString());
    int id = 100;
    for (const QString& condition : c.itemConditions) {
        rows.append();
        rows.fieldByName(QStringLiteral("ID")).setAsInteger(++id);
        rows.fieldByName(QStringLiteral("CONDITION")).setAsString(condition);
        for (const QString& column : ItemEditorData::QuantityDataColumns())
            if (!rows.fieldByName(column).isText())
                rows.fieldByName(column).setValue(0);
        // The first row has ID 101 and gets 1, the second 102 and gets 2; the quantity thus tells
        // which row ended up on which line.
        rows.fieldByName(QStringLiteral("QUANTITY_HAVE")).setAsInteger(id - 100);
        rows.post();
    }

    const auto loaded = ItemEditorData::MergeQuantities(show, templ, rows);
    QStringList conditions;
    QList<int> have;
    for (show.first(); !show.eof(); show.next()) {
        conditions << show.fieldByName(QStringLiteral("CONDITION")).asString();
        have << show.fieldByName(QStringLiteral("QUANTITY_HAVE")).asInteger();
        // Loading is no edit: a line marked here would count as a change of the user's.
        EXPECT_EQ(show.fieldByName(QStringLiteral("CHANGED")).asInteger(), 0);
        // recNo() counts from 1, so this demands positions without gaps or duplicates, also for
        // lines appended after the template's.
        EXPECT_EQ(show.fieldByName(QStringLiteral("POS")).asInteger(), show.recNo());
    }
    EXPECT_EQ(conditions, c.expected);
    EXPECT_EQ(have, c.expectedHave);
    // The merge returns one entry for each line shown, template lines without a stored row
    // included.
    EXPECT_EQ(loaded.size(), show.recordCount());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuantityMergeTest,
    ::testing::Values(MergeCase{"NoRows", {}, {"UNC", "XF", "VF"}, {0, 0, 0}},
                      MergeCase{"TwoOfOneCondition", {"XF", "XF"}, {"UNC", "XF", "VF", "XF"}, {0, 1, 0, 2}},
                      MergeCase{"NotInTemplate", {"Proof"}, {"UNC", "XF", "VF", "Proof"}, {0, 0, 0, 1}},
                      MergeCase{"OtherLetterCase", {"unc"}, {"UNC", "XF", "VF", "unc"}, {0, 0, 0, 1}},
                      MergeCase{"WithBlanks", {"  VF "}, {"UNC", "XF", "VF"}, {0, 0, 1}}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

// ---- sums and the quantity rule

struct MoneyCase
{
    // May be null, as for a row whose quantity was not entered.
    QVariant quantity;
    double value;
    // What the quantity rule makes of the entered quantity; the sum is then taken from this result
    // and not from the entry.
    QVariant quantityAfterPost;
    double sum;
};

TEST(ItemEditorMoneyRules, QuantityAndSumOfOneRow)
{
    // A quantity of 0 turns into 1 once the value is above one half: 0.60 gives 1, while 0.40 and
    // 0.50 leave it at 0. The sum still counts a quantity of 0 as one piece, so 0.40 stays 0.40. A
    // null quantity becomes 1, a negative value gives the sum 0, and otherwise the two are
    // multiplied: 3 x 2.5 = 7.5.
    const MoneyCase cases[] = {
        {0, 12.50, 1, 12.50}, {0, 0.40, 0, 0.40}, {0, 0.50, 0, 0.50}, {0, 0.60, 1, 0.60},
        {0, 1.50, 1, 1.50},   {2, -4, 2, 0},      {QVariant(), 2.5, 1, 2.5}, {3, 2.5, 3, 7.5},
    };
    for (const MoneyCase& c : cases) {
        const QVariant quantity = ItemRules::PurchaseQuantity(c.quantity, c.value);
        EXPECT_EQ(quantity.toInt(), c.quantityAfterPost.toInt()) << c.value;
        EXPECT_DOUBLE_EQ(ItemEditorData::MoneyRowSum(quantity, c.value), c.sum) << c.value;
    }
    // One empty dataset with the columns of both tables serves as purchases and as sales. Without
    // rows the quantities add up to 0, and the averages must come out as 0 and not as the result
    // of a division by zero.
    MemDataSet none;
    for (const char* f : {"PURCHASE_SUM", "PURCHASE_QUANTITY", "SALE_SUM", "SALE_QUANTITY"})
        none.addFieldDef(QString::fromLatin1(f), DataType::Float);
    none.createDataSet();
    const ItemEditorData::TMoneySums sums = ItemEditorData::MoneySums(none, none);
    EXPECT_EQ(sums.FPurchaseAvg, 0);
    EXPECT_EQ(sums.FSaleAvg, 0);
    EXPECT_EQ(sums.FSum, 0);
}

// ---- the editor on a collection file

class ItemEditorTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, because newDatabase() and the data module used below belong
        // to it.
        DataModuleTest::SetUp();
        path = newDatabase();
        {
            auto att = attach(path);
            ids = FillCollectionFixture(*att);
            // The fixture's items have ids of their own.
            att->execute(QStringLiteral("SET GENERATOR CON_COLLECTION_ID_GEN TO 100"));
        }
        // Kept short and set before connecting, so that the test with a locked purchase gives up
        // soon.
        Settings->DatabaseLockTimeout = 1;
        ASSERT_TRUE(dm->SetConnection(path));
        lists = std::make_unique<TDMZentaroList>();
        lists->SetDataSetApplicationStart();
        // Takes the place of the page's list. STATUS_ID and STATUS_NAME are null casts in the
        // SELECT: they exist as fields for the editor to fill, but no column of the table stands
        // behind them.
        list = std::make_unique<Query>();
        list->setObjectName(QStringLiteral("tabCollectionList"));
        dm->DefineDataSet(*list, QStringLiteral("CON_COLLECTION"), QStringLiteral("CON_COLLECTION_ID_GEN"),
                          QStringLiteral("SELECT COL.*, CAST(NULL AS VARCHAR(200)) AS STATUS_ID, CAST(NULL AS VARCHAR(500)) "
                                         "AS STATUS_NAME FROM CON_COLLECTION COL ORDER BY COL.ID"));
        // The item's own UNIQUE_GUID comes from the list and not from the editor, so a fixed one
        // will do here.
        list->afterInsert = [](DataSet& d) {
            d.fieldByName(QStringLiteral("UNIQUE_GUID")).setAsString(QStringLiteral("{00000000-0000-0000-0000-00000000000A}"));
        };
        list->open();
        editor = std::make_unique<TfrmZentaroCollectionAddSingle>();
    }
    void TearDown() override
    {
        // The editor goes first since it was given a plain pointer to the list; the lists follow,
        // and the base class comes last.
        editor.reset();
        list.reset();
        lists.reset();
        DataModuleTest::TearDown();
    }
    // Opens the editor on the item (edit) or on a new row (insert), as the page does.
    void open(qint64 item)
    {
        // Item ids start at 1, so open(0) stands for a new coin. The list must be in edit or
        // insert state before the editor gets it as data source.
        if (item > 0) {
            ASSERT_TRUE(list->locate(QStringLiteral("ID"), item));
            list->edit();
        } else {
            list->insert();
        }
        editor->SetValuesDefault();
        editor->SetDataSource(list.get());
        editor->show();
        // Focus, clicks and cell editors need a window that is really on the screen, so the helper
        // waits until it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }
    // Is valid right after open(0) as well: the insert has already drawn the ID, before anything
    // is saved.
    qint64 itemId() const { return list->fieldByName(QStringLiteral("ID")).asLargeInt(); }
    // The quantity is entered as 0 on purpose, so that posting has to apply the quantity rule: a
    // value of 12.5 makes it 1.
    void addMoney(Query& rows, const char* prefix, double value)
    {
        rows.append();
        rows.fieldByName(QString::fromLatin1(prefix) + QStringLiteral("VALUE")).setAsFloat(value);
        rows.fieldByName(QString::fromLatin1(prefix) + QStringLiteral("QUANTITY")).setAsInteger(0);
        rows.post();
    }
    // Reads through the file's path and not through the editor's datasets, so it tells what is
    // stored and not what is still pending.
    QVariant one(const QString& sql, const QVariantList& params = {}) { return valueIn(path, sql, params); }

    QString path;
    CollectionFixtureIds ids;
    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<Query> list;
    std::unique_ptr<TfrmZentaroCollectionAddSingle> editor;
};

TEST_F(ItemEditorTest, LoadingShowsTheTemplateAndTicksWithoutMarkingChanges)
{
    open(1);
    const int templ = one(QStringLiteral("SELECT COUNT(*) FROM CON_QUANTITES")).toInt();
    MemDataSet& show = *editor->cdsQuantitesShow;
    // At least the template's lines are there; rows of the item that match no free template line
    // come on top.
    EXPECT_GE(show.recordCount(), templ);
    for (show.first(); !show.eof(); show.next())
        EXPECT_EQ(show.fieldByName(QStringLiteral("CHANGED")).asInteger(), 0);
    EXPECT_FALSE(editor->FbQuantitesChanged);
    EXPECT_FALSE(editor->FbStatusChanged);
    // The ticks are a CHECKED column of the status list itself, so the state of one status is
    // looked up by its ID.
    EXPECT_EQ(editor->tabStatusList->lookup(QStringLiteral("ID"), ids.have, QStringLiteral("CHECKED")).toInt(), 1);
    EXPECT_EQ(editor->tabKeywordsAlready->recordCount(), 1);
    // The fixture's one purchase of item 1 gives 7.5; the text is compared in the current locale,
    // as the decimal sign differs.
    EXPECT_EQ(editor->dbePurchaseSUM->text(), QLocale().toString(7.5, 'f', 2));
    // Posting a line without a difference leaves it unchanged.
    show.first();
    // Posting alone must not set CHANGED. It takes a difference in the data, or else walking
    // through the grid would make the editor ask to save.
    show.edit();
    show.post();
    EXPECT_EQ(show.fieldByName(QStringLiteral("CHANGED")).asInteger(), 0);
    EXPECT_FALSE(editor->FbQuantitesChanged);
}

TEST_F(ItemEditorTest, SaveAndCloseWritesANewCoinWithItsChildRowsInOneSave)
{
    ScriptedMessageService messages;
    open(0);
    // Read before saving and kept, since the list may stand on another row afterwards.
    const qint64 id = itemId();
    list->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Newcoin"));
    Query& links = *editor->tabKeywordsAlready;
    for (qint64 k : {ids.k1, ids.k2}) {
        links.append();
        links.fieldByName(QStringLiteral("KEY_ID")).setAsLargeInt(k);
        links.post();
    }
    // The links were appended to the dataset directly, past the command that normally raises this
    // flag, so the test raises it itself; the save goes by it.
    editor->FbKeywordsChanged = true;
    editor->SetStatusChecked(ids.wish, true);
    MemDataSet& show = *editor->cdsQuantitesShow;
    // Only the first template line is given a quantity. The other lines stay untouched, hence the
    // single CON_COLLECTION_QUANTITES row expected below.
    show.first();
    show.edit();
    show.fieldByName(QStringLiteral("QUANTITY_HAVE")).setAsInteger(2);
    show.post();
    addMoney(*editor->tabPurchases, "PURCHASE_", 12.5);
    addMoney(*editor->tabSales, "SALE_", 20);

    editor->acnSaveCloseExecute();
    EXPECT_TRUE(editor->FOK);
    // A failed save would show a message, so the texts of any messages are printed as the reason.
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT NAME FROM CON_COLLECTION WHERE ID = ?"), {id}).toString(), QStringLiteral("Newcoin"));
    // Braces and upper-case hex digits in groups of 8-4-4-4-12; an empty value does not match.
    const QRegularExpression guid(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    // Two keywords, one ticked status, one quantity line, one purchase and one sale: each table
    // must hold exactly what was entered above.
    const std::pair<const char*, int> tables[] = {{"CON_COL_KEY_LINK", 2}, {"CON_COL_STA_LINK", 1},
                                                  {"CON_COLLECTION_QUANTITES", 1}, {"CON_COLLECTION_PURCHASES", 1},
                                                  {"CON_COLLECTION_SALES", 1}};
    for (const auto& [table, rows] : tables) {
        auto att = attach(path);
        // A table name cannot be a bound parameter, so it is put into the text, while the ID is
        // bound.
        const auto found = att->queryRows(QStringLiteral("SELECT UNIQUE_GUID, SYNC FROM %1 WHERE COL_ID = ?").arg(QString::fromLatin1(table)),
                                      {id});
        ASSERT_EQ(found.size(), rows) << table;
        for (const QVariantList& row : found) {
            EXPECT_TRUE(guid.match(row.at(0).toString()).hasMatch()) << table << " " << row.at(0).toString().toStdString();
            EXPECT_EQ(row.at(1).toInt(), 1) << table;
        }
    }
    // The purchase was entered with quantity 0 and value 12.5, so 1 must have been stored.
    EXPECT_EQ(one(QStringLiteral("SELECT PURCHASE_QUANTITY FROM CON_COLLECTION_PURCHASES WHERE COL_ID = ?"), {id}).toInt(), 1);
    // The status texts are display columns of the list, never written.
    ASSERT_TRUE(list->locate(QStringLiteral("ID"), id));
    // Wish is the one status ticked, and the list shows it although the SELECT supplies only null
    // for this column.
    EXPECT_EQ(list->fieldByName(QStringLiteral("STATUS_ID")).asString(), QStringLiteral("2"));
    // These flags keep what any save of the session has touched, for whoever opened the editor;
    // the Fb flags beside them start anew after each save.
    EXPECT_TRUE(editor->FFinalKeywordsChanged && editor->FFinalStatusChanged && editor->FFinalQuantitesChanged
                && editor->FFinalPurchasesChanged && editor->FFinalSalesChanged);
}

TEST_F(ItemEditorTest, ChangedIsSetForTheDimensionsTheSaveTouched)
{
    struct Case
    {
        int viewBy;
        bool country;
        bool purchase;
        bool changed;
    };
    // The same edit counts or not depending on the view: a new country matters under 0 and not
    // under 1, a purchase matters under 24 and 26 and not under 25 or 0.
    const Case cases[] = {{0, true, false, true},  {0, false, true, false}, {24, false, true, true},
                          {26, false, true, true}, {25, false, true, false}, {1, true, false, false}};
    for (const Case& c : cases) {
        // Every round works on item 1 as the rounds before have stored it, so purchases pile up
        // and the country may already be swapped.
        open(1);
        editor->FiViewBy = c.viewBy;
        if (c.country) {
            // Taken from the current value and not fixed, because an earlier round has saved the
            // swap: a fixed country could be no change at all.
            const qint64 other = list->fieldByName(QStringLiteral("COU_ID")).asLargeInt() == ids.c1 ? ids.c2 : ids.c1;
            list->fieldByName(QStringLiteral("COU_ID")).setAsLargeInt(other);
            // The combo box is moved along with the field, so that control and field name the same
            // country when the save reads them.
            editor->dbeCountryName->setCurrentIndex(
                editor->dbeCountryName->findText(other == ids.c1 ? QStringLiteral("Countria") : QStringLiteral("Other's Land")));
        }
        if (c.purchase)
            addMoney(*editor->tabPurchases, "PURCHASE_", 3);
        ASSERT_TRUE(editor->SaveRecord(false, false));
        EXPECT_EQ(editor->FChanged, c.changed) << c.viewBy << " " << c.country;
        // Hidden and not closed, since closing can bring up the save question; the next open()
        // shows the window anew.
        editor->hide();
    }
}

TEST_F(ItemEditorTest, TheQuestionTellsClosingFromNo)
{
    ScriptedMessageService messages;
    open(0);
    // Escape: the window stays with every edit.
    messages.queueAnswer(TMsgDlgBtn::mbNone);
    addMoney(*editor->tabPurchases, "PURCHASE_", 4);
    editor->close();
    EXPECT_TRUE(editor->isVisible());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Do you want to save your changes?"));
    EXPECT_EQ(editor->tabPurchases->recordCount(), 1);
    // No: the window closes and the purchase entered since the last save is gone.
    messages.queueAnswer(TMsgDlgBtn::mbNo);
    editor->close();
    EXPECT_FALSE(editor->isVisible());
    // The rejected purchase must leave the dataset too, not just stay out of the file.
    EXPECT_EQ(editor->tabPurchases->recordCount(), 0);
    // The two purchases are the fixture's own; nothing of the unsaved coin has reached the file.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_PURCHASES")).toInt(), 2);
}

TEST_F(ItemEditorTest, AFailedSaveWritesNothingAndShowsTheItemAsStored)
{
    ScriptedMessageService messages;
    open(1);
    list->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Renamed"));
    addMoney(*editor->tabSales, "SALE_", 5);
    Query& purchases = *editor->tabPurchases;
    // Item 1 starts with a single purchase, so edit() below surely acts on the one that the second
    // attachment will lock.
    ASSERT_EQ(purchases.recordCount(), 1);
    purchases.edit();
    purchases.fieldByName(QStringLiteral("PURCHASE_VALUE")).setAsFloat(9);
    purchases.post();
    {
        // A second attachment holds the purchase until the lock timeout has passed.
        auto other = attach(path);
        // The update stays uncommitted, which keeps the row locked. The editor's own update of
        // that purchase waits for the short lock timeout and then fails, so the save has to run
        // inside this block.
        auto held = other->startTransaction(fb::TxMode::ReadWrite);
        other->execute(QStringLiteral("UPDATE CON_COLLECTION_PURCHASES SET NOTE = 'held' WHERE COL_ID = 1"), {}, held.get());
        EXPECT_FALSE(editor->SaveRecord(false, false));
    }
    ASSERT_EQ(messages.shown().size(), 1);
    const QString text = messages.shown()[0].text;
    // The message names the form and, further on, the dataset whose rows could not be written; it
    // is compared in English, the source language.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Error at Applying Data.\r\nForm: frmZentaroCollectionAddSingle\r\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("tabPurchases"))) << text.toStdString();
    // The name and the sale had no conflict of their own. That they are missing as well shows that
    // item and child rows stand or fall in one transaction.
    EXPECT_EQ(one(QStringLiteral("SELECT NAME FROM CON_COLLECTION WHERE ID = 1")).toString(), QStringLiteral("Alpha"));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_SALES WHERE COL_ID = 1")).toInt(), 0);
    EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT PURCHASE_VALUE FROM CON_COLLECTION_PURCHASES WHERE COL_ID = 1")).toDouble(), 7.5);
    // The editor shows the item as last stored.
    EXPECT_EQ(list->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Alpha"));
    // The 9 posted above is gone: after a failed save the editor reads the stored rows again, so
    // the pending edits are not kept for a second try.
    EXPECT_DOUBLE_EQ(purchases.fieldByName(QStringLiteral("PURCHASE_VALUE")).asFloat(), 7.5);
    EXPECT_EQ(editor->tabSales->recordCount(), 0);
}

TEST_F(ItemEditorTest, QuantitiesTickTheSystemStatusesWhenAsked)
{
    // Item 3 has no quantities, so every line is zero and the first result must be that no system
    // status is ticked.
    open(3);
    const qint64 wish = ids.wish;
    editor->SetStatusChecked(wish, true);
    // Switching the box on already sets the ticks from the quantities; no line has to be posted
    // first.
    editor->chkQuantitesChangeStatuses->setChecked(true);
    auto checked = [this](qint64 status) {
        return editor->tabStatusList->lookup(QStringLiteral("ID"), status, QStringLiteral("CHECKED")).toInt();
    };
    // All lines zero: both unticked, also the one ticked by hand.
    EXPECT_EQ(checked(ids.have), 0);
    EXPECT_EQ(checked(wish), 0);
    MemDataSet& show = *editor->cdsQuantitesShow;
    show.first();
    show.edit();
    show.fieldByName(QStringLiteral("QUANTITY_HAVE")).setAsInteger(2);
    show.post();
    // Lets the event loop run once, as the ticks need not have followed yet when post() returns.
    QTest::qWait(20);
    EXPECT_EQ(checked(ids.have), 1);
    EXPECT_TRUE(editor->FbQuantitesChanged);
}

TEST_F(ItemEditorTest, OnlyTheListsOfChangedDimensionsAreReopened)
{
    open(1);
    lists->SetDataSetMint(true);
    lists->SetDataSetSeries(true);
    // Opening the lists may have set their tags, so both are put to 0; a mark found later can only
    // come from the save.
    lists->tabMint->setTag(0);
    lists->tabSeries->setTag(0);
    list->fieldByName(QStringLiteral("MINT")).setAsString(QStringLiteral("New Mint"));
    ASSERT_TRUE(editor->SaveRecord(false, false));
    // Only MINT was edited, so that list alone is marked and read again. The untouched 0 of the
    // series list shows that a save does not reopen everything.
    EXPECT_EQ(lists->tabMint->tag(), TDMZentaroList::kChangeMarkAll);
    EXPECT_EQ(lists->tabSeries->tag(), 0);
    // The new name was typed into the item and not into the list; finding it proves that the list
    // was read after the save.
    EXPECT_TRUE(lists->tabMint->locate(QStringLiteral("MINT"), QStringLiteral("New Mint")));
}

TEST_F(ItemEditorTest, TaggingKeywordsReplacesEveryLinkAndCancellingChangesNothing)
{
    bool confirm = false;
    // Fills ASelected even when it returns false, so the first call checks that a cancelled
    // picker's selection is ignored. It also checks that the editor hands over the keywords the
    // item has now.
    SetZentaroKeywordPicker([&confirm, this](QWidget*, const QStringList& AKeyIDs, QList<QPair<qint64, QString>>& ASelected) {
        EXPECT_EQ(AKeyIDs, QStringList{QString::number(ids.k1)});
        ASelected = {{ids.k1, QStringLiteral("K1")}};
        return confirm;
    });
    open(1);
    // Brings the commands up to date first, because trigger() does nothing on a disabled action.
    editor->EnableCommands();
    const QString before = one(QStringLiteral("SELECT UNIQUE_GUID FROM CON_COL_KEY_LINK WHERE COL_ID = 1")).toString();
    editor->acnKeywordsAdd->trigger();
    EXPECT_FALSE(editor->FbKeywordsChanged);
    confirm = true;
    editor->acnKeywordsAdd->trigger();
    EXPECT_TRUE(editor->FbKeywordsChanged);
    ASSERT_TRUE(editor->SaveRecord(false, false));
    // The handler refers to a local variable and to this test, so it must not outlive them.
    SetZentaroKeywordPicker({});
    auto att = attach(path);
    const auto rows = att->queryRows(QStringLiteral("SELECT KEY_ID, UNIQUE_GUID FROM CON_COL_KEY_LINK WHERE COL_ID = 1"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].at(0).toLongLong(), ids.k1);
    // The same keyword was picked, yet the link has a new GUID: the old row was deleted and a new
    // one inserted, and not left in place.
    EXPECT_NE(rows[0].at(1).toString(), before);
}

TEST_F(ItemEditorTest, DeletedAndEmptiedLinesGoAndUntouchedTemplateLinesAreNeverStored)
{
    {
        // Done before open(), which reads the template; known names C1 to C5 make the order of
        // lines easy to follow.
        auto att = attach(path);
        att->execute(QStringLiteral("DELETE FROM CON_QUANTITES"));
        for (int pos = 1; pos <= 5; ++pos)
            att->execute(QStringLiteral("INSERT INTO CON_QUANTITES (POS, CONDITION) VALUES (?, ?)"),
                         {pos, QStringLiteral("C%1").arg(pos)});
    }
    open(2);  // two stored rows of "VF", after the five template lines
    MemDataSet& show = *editor->cdsQuantitesShow;
    // Five template lines, and two more because VF is not in the template and neither stored row
    // finds a line to fill.
    ASSERT_EQ(show.recordCount(), 7);
    // The second line goes: the others keep their order at positions 1 .. 6.
    ASSERT_TRUE(show.locate(QStringLiteral("POS"), 2));
    // Acts on the current line, which is C2 at position 2.
    editor->acnQuantitesDeleteExecute();
    QStringList order;
    for (show.first(); !show.eof(); show.next()) {
        // After the deletion the lines are numbered again: C3 moves from 3 to 2 and the first VF
        // from 6 to 5, and the steps below rely on these new positions.
        EXPECT_EQ(show.fieldByName(QStringLiteral("POS")).asInteger(), show.recNo());
        order << show.fieldByName(QStringLiteral("CONDITION")).asString();
    }
    EXPECT_EQ(order, (QStringList{"C1", "C3", "C4", "C5", "VF", "VF"}));
    // The first stored line is emptied, the template line C3 gets a piece.
    ASSERT_TRUE(show.locate(QStringLiteral("POS"), 5));
    show.edit();
    // A stored line counts as emptied only when its numbers are zero and its text is gone as well,
    // so the album is cleared too.
    for (const char* c : {"QUANTITY_HAVE", "QUANTITY_SELL", "VALUE_SELL"})
        show.fieldByName(QString::fromLatin1(c)).setAsInteger(0);
    show.fieldByName(QStringLiteral("LOCATION_ALBUM")).setAsString(QString());
    show.post();
    ASSERT_TRUE(show.locate(QStringLiteral("POS"), 2));
    show.edit();
    show.fieldByName(QStringLiteral("QUANTITY_TRADE")).setAsInteger(1);
    show.post();
    ASSERT_TRUE(editor->SaveRecord(false, false));
    auto att = attach(path);
    const auto rows = att->queryRows(QStringLiteral("SELECT CONDITION, QUANTITY_HAVE, QUANTITY_TRADE FROM "
                                                    "CON_COLLECTION_QUANTITES WHERE COL_ID = 2 ORDER BY CONDITION"));
    // C1, C4 and C5 were never touched and are not stored, the emptied VF is deleted, and C3 and
    // the second VF with its 3 pieces remain.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].at(0).toString(), QStringLiteral("C3"));
    EXPECT_EQ(rows[0].at(2).toInt(), 1);
    EXPECT_EQ(rows[1].at(0).toString(), QStringLiteral("VF"));
    EXPECT_EQ(rows[1].at(1).toInt(), 3);
}

TEST_F(ItemEditorTest, ADateThatIsNoDateKeepsTheFocusAndSaysWhy)
{
    ScriptedMessageService messages;
    open(1);
    auto* date = editor->findChild<QLineEdit*>(QStringLiteral("dbeFirstIssuedDate"));
    ASSERT_NE(date, nullptr);
    date->setFocus();
    date->setText(QStringLiteral("1990-13-45"));
    // setText() does not emit this signal, so leaving the field is acted out by hand; it is the
    // moment at which the text is checked.
    Q_EMIT date->editingFinished();
    // The warning and the return of the focus come by way of the event loop, not inside the
    // signal.
    QTest::qWait(10);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtWarning);
    EXPECT_EQ(QApplication::focusWidget(), date);
    // The text that is no date has not reached the field, which still has the stored day.
    EXPECT_EQ(list->fieldByName(QStringLiteral("FIRST_ISSUED_DATE")).asDate(), QDate(1990, 3, 1));
    date->setText(QStringLiteral("1990-04-02"));
    // No editingFinished this time: a valid date goes to the field as soon as the text changes.
    EXPECT_EQ(list->fieldByName(QStringLiteral("FIRST_ISSUED_DATE")).asDate(), QDate(1990, 4, 2));
}

TEST_F(ItemEditorTest, TheDesignedLayoutsAreStoredOnceAndRestoreDefaultsBringsThemBack)
{
    // Points both layout files into the test's temporary folder before the first show, which is
    // when the designed layouts are written.
    Settings->IniGridUserSettings = tempPath(QStringLiteral("GridCustom_2023.ini"));
    Settings->IniGridUserSettingsDefault = tempPath(QStringLiteral("GridDefault_2023.ini"));
    open(1);
    editor->hide();
    QFile designed(Settings->IniGridUserSettingsDefault);
    ASSERT_TRUE(designed.exists());
    ASSERT_TRUE(designed.open(QIODevice::ReadOnly));
    // Kept as raw bytes, so that the later comparison notices any rewriting of the file.
    const QByteArray first = designed.readAll();
    designed.close();
    EXPECT_TRUE(first.contains("[frmZentaroCollectionAddSingle.tvQuantites]"));
    // The user narrows a column; the layouts are stored when the editor closes, and a second
    // show in the run leaves the designed layouts alone.
    GridView* grid = editor->dbgQuantites;
    const int width = grid->columnWidth(QStringLiteral("NOTE"));
    grid->setColumnWidth(QStringLiteral("NOTE"), width + 40);
    // Called by hand because the editor was merely hidden; this writes the narrowed or widened
    // column to the user's file.
    editor->StoreRestoreGridLayouts(0, 0);
    // Takes the list out of edit state, so that the second open() begins with a fresh edit of the
    // item.
    list->cancel();
    open(1);
    EXPECT_EQ(grid->columnWidth(QStringLiteral("NOTE")), width + 40);
    ASSERT_TRUE(designed.open(QIODevice::ReadOnly));
    // By now the grid is 40 wider. Had the second show stored the designed layouts again, the file
    // would hold that width and the defaults would be lost.
    EXPECT_EQ(designed.readAll(), first);
    designed.close();
    editor->acnQuantitesDefault->trigger();
    EXPECT_EQ(grid->columnWidth(QStringLiteral("NOTE")), width);
}

TEST_F(ItemEditorTest, SaveStaysOnTheItemInEditStateWithItsRowsReadAgain)
{
    ScriptedMessageService messages;
    open(1);
    // A value of 0.6 is above one half, so the quantity of 0 is stored as 1, which the last query
    // counts on.
    addMoney(*editor->tabPurchases, "PURCHASE_", 0.6);
    editor->acnSaveExecute();
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(editor->isVisible());
    // Saving posts the item, so the editor must put the list back into edit state on the same row
    // for the user to go on.
    EXPECT_EQ(list->state(), DataSet::State::Edit);
    EXPECT_EQ(list->fieldByName(QStringLiteral("ID")).asLargeInt(), 1);
    // The flag for unsaved changes is cleared by the save, while the final flag stays set until
    // the editor is left.
    EXPECT_FALSE(editor->FbPurchasesChanged);
    EXPECT_TRUE(editor->FFinalPurchasesChanged);
    EXPECT_EQ(editor->tabPurchases->recordCount(), 2);
    // The rows were read again after the save, so nothing is waiting that a second save would
    // write twice.
    EXPECT_FALSE(editor->tabPurchases->updatesPending());
    // The 2 takes in the purchase item 1 had before, which also has quantity 1 and SYNC 1.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_PURCHASES WHERE COL_ID = 1 AND PURCHASE_QUANTITY = 1 "
                                 "AND SYNC = 1")).toInt(),
              2);
}

TEST_F(ItemEditorTest, TheEllipsisOfAPurchasesConditionOpensTheConditionList)
{
    int opened = 0;
    SetZentaroListWindowOpener(TZentaroListWindow::Condition, [&opened](QWidget*) {
        ++opened;
        return true;
    });
    // Built anew after the opener is set, as the one from SetUp was constructed without it. The
    // new editor exists before the assignment destroys the old one.
    editor = std::make_unique<TfrmZentaroCollectionAddSingle>();
    SetZentaroListWindowOpener(TZentaroListWindow::Condition, [&opened](QWidget*) {
        ++opened;
        return true;
    });
    open(1);
    // The cell editor needs its grid in front, so the page with the purchases is chosen first.
    editor->pcMain->setCurrentIndex(4);
    QTableView* table = editor->dbgPurchased->tableView();
    const int column = editor->dsPurchases->columnOfField(QStringLiteral("CON_ID"));
    ASSERT_GE(column, 0);
    const QModelIndex cell = editor->dsPurchases->index(0, column);
    table->setCurrentIndex(cell);
    // Opens the cell editor in place; its button is then looked up by object name among the
    // children of the viewport.
    table->edit(cell);
    QTest::qWait(10);
    auto* button = table->viewport()->findChild<QToolButton*>(QStringLiteral("btnEllipsis"));
    ASSERT_NE(button, nullptr);
    button->click();
    // The opener was set twice, and one click still counts once: setting replaces the handler and
    // does not add a second.
    EXPECT_EQ(opened, 1);
    SetZentaroListWindowOpener(TZentaroListWindow::Condition, {});
    // Without the list's window there is no button that would do nothing.
    editor->hide();
    list->cancel();
    // Again a new editor, this time built after the opener has been taken away.
    editor = std::make_unique<TfrmZentaroCollectionAddSingle>();
    open(1);
    editor->pcMain->setCurrentIndex(4);
    table = editor->dbgPurchased->tableView();
    table->setCurrentIndex(editor->dsPurchases->index(0, column));
    table->edit(editor->dsPurchases->index(0, column));
    QTest::qWait(10);
    EXPECT_EQ(table->viewport()->findChild<QToolButton*>(QStringLiteral("btnEllipsis")), nullptr);
}

TEST_F(ItemEditorTest, AValueTypedIntoThePurchaseGridGivesTheRowItsSum)
{
    open(1);
    editor->pcMain->setCurrentIndex(4);
    QTableView* table = editor->dbgPurchased->tableView();
    const int column = editor->dsPurchases->columnOfField(QStringLiteral("PURCHASE_VALUE"));
    ASSERT_GE(column, 0);
    const QModelIndex cell = editor->dsPurchases->index(0, column);
    QAbstractItemDelegate* delegate = table->itemDelegateForColumn(column);
    ASSERT_NE(delegate, nullptr);
    // The delegate is driven directly through the steps of a cell edit (create, fill, change,
    // write back), so the test depends on neither keyboard nor focus.
    QStyleOptionViewItem option;
    QWidget* cellEditor = delegate->createEditor(table->viewport(), option, cell);
    ASSERT_NE(cellEditor, nullptr);
    delegate->setEditorData(cellEditor, cell);
    // Writes to the widget's user property, so the test need not know which kind of input the
    // delegate creates.
    ASSERT_TRUE(cellEditor->metaObject()->userProperty().write(cellEditor, 12.5));
    delegate->setModelData(cellEditor, editor->dsPurchases, cell);
    delete cellEditor;
    // The row is posted and summed up by way of the event loop, so the results are read after a
    // short wait.
    QTest::qWait(30);
    Query& purchases = *editor->tabPurchases;
    EXPECT_DOUBLE_EQ(purchases.fieldByName(QStringLiteral("PURCHASE_VALUE")).asFloat(), 12.5);
    // The quantity is 1, so the sum follows the new value: 1 x 12.5 in place of 7.5. It is also
    // the total, as the item has no other purchase.
    EXPECT_DOUBLE_EQ(purchases.fieldByName(QStringLiteral("PURCHASE_SUM")).asFloat(), 12.5);
    EXPECT_TRUE(editor->FbPurchasesChanged);
    EXPECT_EQ(editor->dbePurchaseSUM->text(), QLocale().toString(12.5, 'f', 2));
}

TEST_F(ItemEditorTest, TheRowDialogsAddAQuantityLineAndAPurchase)
{
    bool confirm = true;
    QList<TZentaroRowDialog> shown;
    // Any existing condition will do; its name is looked up as well, because the dialog stands for
    // a user who picks by ID.
    const qint64 condition = one(QStringLiteral("SELECT FIRST 1 ID FROM CON_CONDITIONS ORDER BY ID")).toLongLong();
    const QString conditionName = one(QStringLiteral("SELECT NAME FROM CON_CONDITIONS WHERE ID = ?"), {condition}).toString();
    // Plays the dialogs: it gets the rows already in edit or insert state, fills in fields and
    // answers with confirm. Posting or cancelling is left to the editor.
    SetZentaroRowDialogRunner([&](TZentaroRowDialog ADialog, DataSet& ARows, QWidget*, const QString&) {
        shown << ADialog;
        EXPECT_TRUE(ARows.isEditing());
        if (ADialog == TZentaroRowDialog::Quantity) {
            ARows.fieldByName(QStringLiteral("CON_ID")).setAsLargeInt(condition);
            ARows.fieldByName(QStringLiteral("QUANTITY_HAVE")).setAsInteger(3);
        } else {
            ARows.fieldByName(QStringLiteral("PURCHASE_QUANTITY")).setAsInteger(0);
            ARows.fieldByName(QStringLiteral("PURCHASE_VALUE")).setAsFloat(0.6);
        }
        return confirm;
    });
    // Built after the runner is installed, as the add commands are expected to be enabled only
    // with dialogs to open.
    editor = std::make_unique<TfrmZentaroCollectionAddSingle>();
    open(3);
    ASSERT_TRUE(editor->acnQuantitesAdd->isEnabled());
    MemDataSet& show = *editor->cdsQuantitesShow;
    const int lines = show.recordCount();
    editor->acnQuantitesAdd->trigger();
    ASSERT_EQ(show.recordCount(), lines + 1);
    show.last();
    EXPECT_EQ(show.fieldByName(QStringLiteral("POS")).asInteger(), lines + 1);
    // The dialog set only CON_ID; the editor itself fills in the name that belongs to it.
    EXPECT_EQ(show.fieldByName(QStringLiteral("CONDITION")).asString(), conditionName);
    editor->acnPurchaseAdd->trigger();
    EXPECT_EQ(editor->tabPurchases->recordCount(), 1);
    // Entered as 0 with a value of 0.6, so the quantity rule applies to rows from the dialog too.
    EXPECT_EQ(editor->tabPurchases->fieldByName(QStringLiteral("PURCHASE_QUANTITY")).asInteger(), 1);
    confirm = false;
    editor->acnPurchaseAdd->trigger();
    // A cancelled dialog must take back the row that was appended for it; the list of dialogs
    // below shows that it was really opened.
    EXPECT_EQ(editor->tabPurchases->recordCount(), 1);
    EXPECT_EQ(shown, (QList<TZentaroRowDialog>{TZentaroRowDialog::Quantity, TZentaroRowDialog::Purchase,
                                               TZentaroRowDialog::Purchase}));
    ASSERT_TRUE(editor->SaveRecord(false, false));
    SetZentaroRowDialogRunner({});
    EXPECT_EQ(one(QStringLiteral("SELECT QUANTITY_HAVE FROM CON_COLLECTION_QUANTITES WHERE COL_ID = 3 AND CONDITION = ?"),
                  {conditionName})
                  .toInt(),
              3);
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_PURCHASES WHERE COL_ID = 3")).toInt(), 1);
}

// ---- texts

class RecordingTranslator : public QTranslator
{
public:
    // Notes the texts asked for in the editor's context and translates nothing: the null string
    // lets Qt go on to the next translator or to the source text.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (context && source && QByteArray(context) == "TfrmZentaroCollectionAddSingle")
            asked.insert(QString::fromUtf8(source));
        return QString();
    }
    // A QTranslator without a loaded file calls itself empty; this one says otherwise so that it
    // counts as a working translator.
    bool isEmpty() const override { return false; }
    // Mutable because translate() is const and still has to collect.
    mutable QSet<QString> asked;
};

TEST_F(DataModuleTest, ItemEditorTextsHaveGermanAndFollowTheLanguage)
{
    const QString shipped = QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil");
    RecordingTranslator recorder;
    // Installed just around the constructor, so asked holds the texts requested while the editor
    // was built and nothing from elsewhere.
    QCoreApplication::installTranslator(&recorder);
    auto editor = std::make_unique<TfrmZentaroCollectionAddSingle>();
    QCoreApplication::removeTranslator(&recorder);
    // Guards the loop below, which would pass without checking anything if no text had been
    // recorded.
    ASSERT_GE(recorder.asked.size(), 80);
    text::LanguageFile file;
    ASSERT_TRUE(file.load(shipped));
    for (const QString& source : std::as_const(recorder.asked))
        EXPECT_TRUE(file.contains(10, QStringLiteral("TfrmZentaroCollectionAddSingle"), source)) << source.toStdString();

    text::LanguageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.loadAllFromFile(shipped));
    dispatcher.setActiveLanguage(10);
    // The change of language reaches the open window as an event, so the events are processed
    // before its texts are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Münzeigenschaften"));
    EXPECT_EQ(editor->pcMain->tabText(3), QStringLiteral("Mengen"));
    EXPECT_EQ(editor->acnSaveClose->text(), QStringLiteral("Speichern und schließen"));
    // Going back to English shows that the texts are set from their sources each time and not
    // translated once for good.
    dispatcher.setActiveLanguage(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Coin Properties"));
    EXPECT_EQ(editor->pcMain->tabText(3), QStringLiteral("Quantities"));
}

TEST_F(ItemEditorTest, ClicksOnThePicturesOpenTheViewersWithTheCatalogNumberAsTheSettingSays)
{
    // Four colours give four different byte arrays, so comparing bytes tells exactly which stored
    // picture a viewer has.
    const QByteArray front = FakeTinyJpeg(Qt::red, 40, 30);
    const QByteArray back = FakeTinyJpeg(Qt::blue, 40, 30);
    const QByteArray own = FakeTinyJpeg(Qt::green, 40, 30);
    const QByteArray fromCatalog = FakeTinyJpeg(Qt::yellow, 40, 30);
    execIn(path, QStringLiteral("UPDATE CON_COLLECTION SET IMAGE_FRONT_LARGE = ?, IMAGE_BACK_LARGE = ? WHERE ID = 1"),
           {front, back});
    // The two additional pictures differ in COLNECT_ADD: 0 for the user's own, 1 for the one
    // supplied by the catalog. POS puts them in rows 1 and 2.
    execIn(path, QStringLiteral("INSERT INTO CON_IMAGE (COL_ID, NAME, POS, IMAGE, COLNECT_ADD) VALUES (1, 'own', 1, ?, 0)"), {own});
    execIn(path, QStringLiteral("INSERT INTO CON_IMAGE (COL_ID, NAME, POS, IMAGE, COLNECT_ADD) VALUES (1, 'cat', 2, ?, 1)"),
           {fromCatalog});
    FakeCatalogServer server;   // knows no high-quality picture: the stored ones are shown
    SetHighQualityPictureTimeout(400);
    open(1);
    // The requests must name this number, which is set in the list only and not yet saved.
    list->fieldByName(QStringLiteral("UNIQUE_NUMBER")).setAsString(QStringLiteral("4711"));
    ASSERT_EQ(editor->tabImages->recordCount(), 2);
    // The viewer opened last (and the letters of the high-quality requests sent for it).
    auto opened = [&server]() -> std::pair<QPointer<TfrmZentaroDlgPictureBase>, QString> {
        QPointer<TfrmZentaroDlgPictureBase> viewer;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<TfrmZentaroDlgPictureBase*>(top); v && v->isVisible())
                viewer = v;
        QString letters;
        for (const QString& target : server.requestedTargets())
            if (target.startsWith(QString::fromLatin1(kPathQAPIReturnImageHQ))) {
                EXPECT_TRUE(target.contains(QStringLiteral("p1=4711&"))) << target.toStdString();
                letters += target.right(1);
            }
        server.clearRequests();
        return {viewer, letters};
    };
    for (const bool hq : {false, true}) {
        SCOPED_TRACE(hq ? "AlwaysShowHighQualityImages on" : "off");
        Settings->AlwaysShowHighQualityImages = hq;
        QTest::mouseClick(editor->dbeImageFront, Qt::LeftButton);
        auto [pair, pairLetters] = opened();
        auto* two = qobject_cast<TfrmZentaroDlgPictureDouble*>(pair.data());
        ASSERT_NE(two, nullptr);
        EXPECT_EQ(two->imgFront->Bytes(), front);
        EXPECT_EQ(two->imgBack->Bytes(), back);
        // With the setting on, one click asks for front and back in this order; with it off the
        // server must not be asked at all.
        EXPECT_EQ(pairLetters, hq ? QStringLiteral("FB") : QString());
        // Removed at once, since opened() takes any visible viewer and could find this one again
        // after the next click.
        delete two;
        // An additional picture asks the catalog only when the catalog supplied it.
        for (const int row : {0, 1}) {
            // Record numbers count from 1 while the loop's rows count from 0.
            editor->tabImages->setRecNo(row + 1);
            QTest::mouseClick(editor->dbeImage2, Qt::LeftButton);
            auto [single, letters] = opened();
            auto* one = qobject_cast<TfrmZentaroDlgPicture*>(single.data());
            ASSERT_NE(one, nullptr);
            EXPECT_EQ(one->dbeImage->Bytes(), row == 0 ? own : fromCatalog);
            // Of the four combinations only the catalog's picture with the setting on sends a
            // request; the user's own picture is unknown to the catalog.
            EXPECT_EQ(letters, hq && row == 1 ? QStringLiteral("A") : QString());
            delete one;
        }
    }
    // Both settings reach beyond this test, so they are put back for those that follow.
    Settings->AlwaysShowHighQualityImages = false;
    SetHighQualityPictureTimeout(0);
}

} // namespace
