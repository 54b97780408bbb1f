// The collection page's paging rules, the sort picker and "Advanced Sort", the filter builder
// and its command, "Clear Filter", "Show Bottom Details" and "Pos. Res.".

#include "CollectionTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "collection/FormZentaroListFilterBuilder.h"
#include "collection/FormZentaroMultiSelectFieldsSortGrid.h"
#include "collection/ZentaroCollectionListViews.h"
#include "collection/ZentaroCollectionPaging.h"
#include "data/ZentaroFilterBuilderItems.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/CriteriaEditor.h"
#include "platform/ui/GridRowDrag.h"
#include "platform/ui/GridView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// ---- paging rules

struct PagingCase
{
    // Becomes the last part of the test's name through the generator at the end of the suite, so
    // it must be unique and made of letters and digits only.
    const char* name;
    // Picks the function under test: true calls CollectionPageNext, false CollectionPagePrior.
    bool next;
    // The window counts rows after from up to and including to: 0 to 1000 is the first page of
    // 1000, and 2000 to 3000 holds items 2001 onwards. The end may lie past count, as on a last
    // page that isn't full.
    int from, to, count, pageSize;
    TCollectionPageStep after;
};

// Needs no database or page, since both paging functions work on plain numbers alone.
class CollectionPagingRules : public ::testing::TestWithParam<PagingCase>
{
};

// Both ends are compared separately, so a failure shows whether the start or the end of the window
// went wrong.
TEST_P(CollectionPagingRules, WindowMovesByThePageSize)
{
    const PagingCase& c = GetParam();
    const TCollectionPageStep step = c.next ? CollectionPageNext(c.from, c.to, c.count, c.pageSize)
                                            : CollectionPagePrior(c.from, c.to, c.count, c.pageSize);
    EXPECT_EQ(step.from, c.after.from);
    EXPECT_EQ(step.to, c.after.to);
}

// Next starts at the old end, so 10 to 50 becomes 50 to 1050; Prior ends at the old start, so 1500
// to 1600 becomes 500 to 1500. Prior from 700 would start at -300 and gives the first page
// instead. Next stays put once the end has reached the count (3000 against 2500). The window goes
// back to the first page when all items fit on one page, a count equal to the page size included,
// or when from is greater than to.
INSTANTIATE_TEST_SUITE_P(
    CollectionSortFilterCommandsTest, CollectionPagingRules,
    ::testing::Values(PagingCase{"NextFromFirstPage", true, 0, 1000, 2500, 1000, {1000, 2000}},
                      PagingCase{"NextToLastPage", true, 1000, 2000, 2500, 1000, {2000, 3000}},
                      PagingCase{"NextStaysOnLastPage", true, 2000, 3000, 2500, 1000, {2000, 3000}},
                      PagingCase{"PriorFromLastPage", false, 2000, 3000, 2500, 1000, {1000, 2000}},
                      PagingCase{"PriorToFirstPage", false, 1000, 2000, 2500, 1000, {0, 1000}},
                      PagingCase{"PriorStaysOnFirstPage", false, 0, 1000, 2500, 1000, {0, 1000}},
                      PagingCase{"NextFromATypedWindow", true, 10, 50, 2500, 1000, {50, 1050}},
                      PagingCase{"PriorFromATypedWindow", false, 1500, 1600, 2500, 1000, {500, 1500}},
                      PagingCase{"PriorNearTheStart", false, 700, 900, 2500, 1000, {0, 1000}},
                      PagingCase{"NextOnOnePageResets", true, 10, 50, 800, 1000, {0, 1000}},
                      PagingCase{"PriorOnOnePageResets", false, 10, 50, 1000, 1000, {0, 1000}},
                      PagingCase{"NextOnABrokenWindowResets", true, 60, 50, 2500, 1000, {0, 1000}},
                      PagingCase{"PriorOnABrokenWindowResets", false, 60, 50, 2500, 1000, {0, 1000}}),
    [](const ::testing::TestParamInfo<PagingCase>& info) { return std::string(info.param.name); });

// Checks the SQL text only, with no database. The fourth argument of CollectionMainSQL decides
// whether the outer result is ordered too; a caller that passes false has to sort the rows it
// gets.
TEST(CollectionSortFilterCommandsTest, ALaterPageLeavesItsRowsToTheClientSort)
{
    TCollectionPageWindow later;
    later.from = 1000;
    later.to = 2000;
    // Without the fourth argument the order appears twice: once where the window is cut out and
    // once on the result.
    const QString ordered = CollectionMainSQL(QString(), QStringLiteral(" ORDER BY COL.NAME"), later);
    const QString unordered = CollectionMainSQL(QString(), QStringLiteral(" ORDER BY COL.NAME"), later, false);
    EXPECT_EQ(ordered.count(QLatin1String("ORDER BY")), 2);
    // The window is still chosen in the order.
    EXPECT_EQ(unordered.count(QLatin1String("ORDER BY")), 1);
    // The closing bracket and the alias PG right after the order prove that the one left is inside
    // the derived table. Were that one dropped instead, the page would hold arbitrary rows, and no
    // later sort could bring the right ones back.
    EXPECT_TRUE(unordered.contains(QLatin1String("ORDER BY COL.NAME) PG"))) << unordered.toStdString();
    // The first page walks the index in its order either way.
    TCollectionPageWindow first;
    first.to = 1000;
    EXPECT_EQ(CollectionMainSQL(QString(), QStringLiteral(" ORDER BY COL.NAME"), first, false),
              CollectionMainSQL(QString(), QStringLiteral(" ORDER BY COL.NAME"), first));
    // The lower-case cou_id is among the accepted keys, so a key need not be written in capitals.
    for (const char* key : {"NAME", "cou_id", "SUM_VALUE_SELL", "STATUS_NAME", "CATALOG_NUMBER_2_K", "NAME_YEAR"})
        EXPECT_TRUE(CollectionSortKeyHasColumn(QString::fromLatin1(key))) << key;
    for (const char* key : {"COLOR_INDEX_LIST", "NO_SUCH_COLUMN", "IMAGE_FRONT_SMALL", ""})
        EXPECT_FALSE(CollectionSortKeyHasColumn(QString::fromLatin1(key))) << key;
}

// ---- on the page

class CollectionSortFilterPageTest : public DataModuleTest
{
protected:
    // The base class goes first, because the lines after it already use Settings and its
    // UserStuffPath.
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // A small page lets 80 items count as fully loaded and 250 as more than one page. A test
        // that needs another size sets it before it creates the page.
        Settings->PageSize = 100;
        // The bottom details test reads the page's saved state back from this file.
        Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
        // The hook is static and so outlives each test; it is kept here and put back in TearDown.
        savedExec = TfrmZentaroCollection::ExecSortFilterDialog;
    }
    void TearDown() override
    {
        // A hook set by a test may hold references to that test's local variables, which are gone
        // by now, so it must not stay installed.
        TfrmZentaroCollection::ExecSortFilterDialog = savedExec;
        // The page is destroyed while the data module and the settings of the base class are still
        // there.
        page.reset();
        DataModuleTest::TearDown();
    }
    // AItems items "Item 0001" ..., ids 1 .., years 1900 + id mod 7, second catalogue numbers
    // whose integer keys run against the ids.
    void openItems(int AItems)
    {
        path = newDatabase();
        {
            // The inner scope closes this attachment before the data module connects to the same
            // database.
            auto att = attach(path);
            att->execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                                        "INSERT INTO CON_COLLECTION (ID, NAME, ISSUED_YEAR, CATALOG_NUMBER_2, "
                                        "CATALOG_NUMBER_2_K) VALUES (:I, 'Item ' || LPAD(:I, 4, '0'), "
                                        "1900 + MOD(:I, 7), 'C' || (%1 - :I), %1 - :I); I = I + 1; END END")
                             .arg(AItems));
        }
        ASSERT_TRUE(dm->SetConnection(path));
        createPage();
        showAndLoad();
    }
    // Like openItems, but with the shared fixture's rows, whose ids are kept in ids for the tests
    // to look up.
    void openFixture()
    {
        path = newDatabase();
        {
            auto att = attach(path);
            ids = FillCollectionFixture(*att);
        }
        ASSERT_TRUE(dm->SetConnection(path));
        createPage();
        showAndLoad();
    }
    // Creates the page without showing it, which is enough for a test that needs no loaded list.
    // The handler captures the fixture, which outlives the page it owns.
    void createPage()
    {
        page = std::make_unique<TfrmZentaroCollection>();
        QObject::connect(page.get(), &TfrmZentaroCollection::MainListLoaded, [this] { ++loads; });
    }
    // Brings the page to a known state: shown, list open, details view active. Tests can then
    // count the loads that they cause themselves.
    void showAndLoad()
    {
        page->resize(1200, 700);
        page->show();
        // Showing the page does not promise a loaded list on return, so the wait runs until both
        // the form's flag and the open dataset confirm it, for ten seconds at most.
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow && page->tabCollectionList->active(); }, 10000));
        page->dbgList->setActiveView(lvListDetails);
        // Comes last, so that the opening load and anything the change of view sets off are not
        // counted.
        loads = 0;
    }
    // Reads the rows in the dataset's present order, so it sees a client-side sort as well as the
    // order of a query. A list shorter than n gives fewer ids and no error.
    QList<qint64> firstIds(int n) const
    {
        QList<qint64> out;
        const Query& list = *page->tabCollectionList;
        const int f = list.fieldIndex(QStringLiteral("ID"));
        for (int row = 0; row < n && row < list.recordCount(); ++row)
            out << list.valueAt(row, f).toLongLong();
        return out;
    }
    // Finds a status node by the id kept in column 0 under UserRole + 1; the id -1 is the "all"
    // node. Gives nullptr when no node has the id.
    QTreeWidgetItem* treeItem(qint64 id) const
    {
        QTreeWidgetItemIterator it(page->dbgViewByStatus);
        // The validity check matters because an invalid QVariant converts to 0, which would make a
        // node without an id match a search for 0.
        for (; *it; ++it)
            if ((*it)->data(0, Qt::UserRole + 1).isValid() && (*it)->data(0, Qt::UserRole + 1).toLongLong() == id)
                return *it;
        return nullptr;
    }

    ScriptedWaitUi waitUi;
    QString path;
    // Filled by openFixture only; after openItems it holds no ids of the database.
    CollectionFixtureIds ids;
    // Held by pointer so that a test can destroy the page and create a new one, as a restart
    // would.
    std::unique_ptr<TfrmZentaroCollection> page;
    // Counts MainListLoaded signals since showAndLoad or since a test last set it to 0.
    int loads = 0;
    std::function<int(QDialog&)> savedExec;
};

// The picker's rows in Position order: field, ticked, order, position.
struct PickerRow
{
    QString field;
    bool selected;
    // Null for a row that was never given an order, 1 for ascending, 2 for descending and -1 after
    // an untick. It stays a QVariant because toInt() alone would hide the null.
    QVariant order;
    int position;
};
// Returns a copy, so a list taken before a move can be compared with one taken after it. Rows are
// read by index, which leaves the picker's current record alone.
QList<PickerRow> pickerRows(const TfrmZentaroMultiSelectFieldsSortGrid& p)
{
    QList<PickerRow> out;
    const MemDataSet& d = *p.cdsFieldList;
    for (int r = 0; r < d.recordCount(); ++r)
        out.append({d.valueAt(r, d.fieldIndex(QStringLiteral("ParameterFieldName"))).toString(),
                    d.valueAt(r, d.fieldIndex(QStringLiteral("Selected"))).toBool(),
                    d.valueAt(r, d.fieldIndex(QStringLiteral("SortOrder"))),
                    d.valueAt(r, d.fieldIndex(QStringLiteral("Position"))).toInt()});
    return out;
}

// The picker translates the page's sort keys back to visible columns, lists those first in key
// order and puts all other columns behind them, unticked.
TEST_F(CollectionSortFilterPageTest, SortPickerOffersTheColumnsTheCurrentKeysFirst)
{
    openItems(20);
    TfrmZentaroMultiSelectFieldsSortGrid picker;
    // The view and the sort keys must be set before FillFieldList, which builds the rows from
    // them.
    picker.FGridView = page->dbgList->tvListDetails;
    picker.FSortFields = {QStringLiteral("NAME_SORT"), QStringLiteral("ISSUED_YEAR")};
    picker.FSortDescFields = {QStringLiteral("ISSUED_YEAR")};
    // With this switch on, NAME_SORT stands for the NAME column, so the first row is NAME although
    // no key has that name.
    picker.FSortSettings.name = true;
    picker.FillFieldList();
    QList<PickerRow> rows = pickerRows(picker);
    // Stops the test before the indexed checks below if the list came out too short.
    ASSERT_GT(rows.size(), 10);
    EXPECT_EQ(rows[0].field, QStringLiteral("NAME"));
    EXPECT_TRUE(rows[0].selected);
    EXPECT_EQ(rows[0].order.toInt(), 1);
    EXPECT_EQ(rows[1].field, QStringLiteral("ISSUED_YEAR"));
    EXPECT_TRUE(rows[1].selected);
    EXPECT_EQ(rows[1].order.toInt(), 2);  // descending
    // The grid's column 2 shows the same value as the dataset's SortOrder, so the order is checked
    // in both places.
    EXPECT_EQ(picker.tvFieldList->model()->data(picker.tvFieldList->model()->index(1, 2), Qt::EditRole).toInt(), 2);
    for (qsizetype i = 2; i < rows.size(); ++i) {
        EXPECT_FALSE(rows[i].selected) << rows[i].field.toStdString();
        EXPECT_TRUE(rows[i].order.isNull());
        // Columns that are no sort key are numbered from 666 up, which keeps them behind the
        // ticked ones.
        EXPECT_GE(rows[i].position, 666);
    }
    for (const PickerRow& r : rows)
        for (const char* never : {"STATUS_NAME", "STATUS_CUSTOM_NAME", "IMAGE_FRONT_SMALL", "IMAGE_BACK_SMALL"})
            EXPECT_NE(r.field, QString::fromLatin1(never));
    // Captions are the column captions.
    EXPECT_EQ(picker.cdsFieldList->valueAt(0, picker.cdsFieldList->fieldIndex(QStringLiteral("ParameterName"))).toString(),
              QStringLiteral("Name"));

    // Without the name's sort key NAME_SORT matches no column.
    TfrmZentaroMultiSelectFieldsSortGrid off;
    // A second picker with the same keys but the switch off: NAME_SORT is skipped without an
    // error, ISSUED_YEAR moves up to the first row, and NAME is listed as an ordinary unticked
    // column.
    off.FGridView = page->dbgList->tvListDetails;
    off.FSortFields = picker.FSortFields;
    off.FSortSettings.name = false;
    off.FillFieldList();
    rows = pickerRows(off);
    EXPECT_EQ(rows[0].field, QStringLiteral("ISSUED_YEAR"));
    EXPECT_TRUE(rows[0].selected);
    for (const PickerRow& r : rows) {
        if (r.field == QLatin1String("NAME")) {
            EXPECT_FALSE(r.selected);
        }
    }
}

// Runs one picker through a chain of moves. Each step starts from the order the step before it
// left, so the steps can't be reordered on their own.
TEST_F(CollectionSortFilterPageTest, SortPickerMovesAndDropsRenumberThePositions)
{
    openItems(20);
    TfrmZentaroMultiSelectFieldsSortGrid picker;
    picker.FGridView = page->dbgList->tvListDetails;
    // NAME is the only key, so row 0 starts as the only ticked row; the last part of the test
    // relies on this.
    picker.FSortFields = {QStringLiteral("NAME")};
    picker.FillFieldList();
    const QList<PickerRow> before = pickerRows(picker);
    ASSERT_GT(before.size(), 6);

    // Up on the first row and Down on the last change nothing.
    picker.tvFieldList->setCurrentRow(0);
    picker.btnMoveUp->click();
    picker.tvFieldList->setCurrentRow(int(before.size()) - 1);
    picker.btnMoveDown->click();
    QList<PickerRow> rows = pickerRows(picker);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].field, before[i].field);
        EXPECT_EQ(rows[i].position, before[i].position);
    }

    // The fifth row dropped on the second takes its position; the second to fourth move down.
    GridRowDrag* drag = picker.findChild<GridRowDrag*>();
    ASSERT_NE(drag, nullptr);
    // The signal is emitted directly, with the zero-based source and target rows, so no mouse drag
    // has to be simulated. Rows A B C D E become A E B C D.
    Q_EMIT drag->rowDropped(4, 1);
    rows = pickerRows(picker);
    EXPECT_EQ(rows[1].field, before[4].field);
    EXPECT_EQ(rows[1].position, before[1].position);
    // The former rows 1 to 3 are now found at 2 to 4, each with a position one higher than before.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(rows[i + 1].field, before[i].field);
        EXPECT_EQ(rows[i + 1].position, i == 1 ? before[1].position + 1 : before[i].position + 1);
    }
    EXPECT_EQ(picker.tvFieldList->currentRow(), 1);  // the dragged row stays focused

    // "Move Field to Last" and "to First".
    picker.btnMoveLast->click();
    // The buttons act on the focused row, which is still the dragged one, so before[4] goes to the
    // end and then to the front.
    EXPECT_EQ(pickerRows(picker).last().field, before[4].field);
    picker.btnMoveFirst->click();
    EXPECT_EQ(pickerRows(picker).first().field, before[4].field);

    // An untick leaves the row out with -1; a tick sorts ascending.
    QAbstractItemModel* model = picker.tvFieldList->model();
    // With the dragged row now first, NAME has moved from row 0 to row 1; the next line makes sure
    // of that before the tick is taken away.
    picker.tvFieldList->setCurrentRow(1);
    ASSERT_TRUE(pickerRows(picker)[1].selected);
    // The tick is changed through the grid's model, as a click in the cell would do, and must
    // reach the dataset behind it.
    model->setData(model->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(pickerRows(picker)[1].order.toInt(), -1);
    model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(pickerRows(picker)[0].order.toInt(), 1);
    // NAME has been unticked and the dragged row ticked, so exactly one row is left to sort by.
    const QList<TfrmZentaroMultiSelectFieldsSortGrid::TSortRow> selected = picker.SelectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].field, before[4].field);
}

// With every item in memory, a new sort only reorders the loaded rows. The load counter has to
// stay at 0 through two accepted sorts and one cancelled one.
TEST_F(CollectionSortFilterPageTest, AdvancedSortByTheIntegerKeyWithoutAQueryWhenAllItemsAreLoaded)
{
    // Makes the command sort by CATALOG_NUMBER_2_K when CATALOG_NUMBER_2 is picked. As text, C9
    // would come after C10; the integer key puts 9 before 10.
    Settings->SortCatalogNoAsInteger = true;
    openItems(80);
    // 80 items fit the page size of 100, which is the condition for sorting without a query.
    ASSERT_EQ(page->FRecCount, 80);
    // The picker: only "Catalog 2 No." ticked, descending.
    TfrmZentaroCollection::ExecSortFilterDialog = [](QDialog& ADialog) {
        auto& picker = dynamic_cast<TfrmZentaroMultiSelectFieldsSortGrid&>(ADialog);
        picker.FillFieldList();
        MemDataSet& d = *picker.cdsFieldList;
        for (d.first(); !d.eof(); d.next()) {
            // Every row is written, wanted or not, so that ticks left from the page's current sort
            // are removed.
            const bool wanted = d.fieldByName(QStringLiteral("ParameterFieldName")).asString() == QLatin1String("CATALOG_NUMBER_2");
            d.edit();
            d.fieldByName(QStringLiteral("Selected")).setAsBoolean(wanted);
            if (wanted)
                d.fieldByName(QStringLiteral("SortOrder")).setAsInteger(2);
            d.post();
        }
        return int(QDialog::Accepted);
    };
    page->dbgList->tvListDetails->setColumnVisible(QStringLiteral("CATALOG_NUMBER_2"), true);
    page->acnAdvancedSort->trigger();
    EXPECT_EQ(page->FSortFields, QStringList{QStringLiteral("CATALOG_NUMBER_2_K")});
    EXPECT_EQ(page->FSortDescFields, QStringList{QStringLiteral("CATALOG_NUMBER_2_K")});
    EXPECT_TRUE(page->FSortAscFields.isEmpty());
    EXPECT_EQ(loads, 0);
    // Keys 80 - id, descending: item 1 first.
    EXPECT_EQ(firstIds(3), (QList<qint64>{1, 2, 3}));
    // The tint goes to the column the user sees, not to the hidden integer key that does the
    // sorting.
    EXPECT_EQ(page->dbgList->tvListDetails->tintedColumns(), QStringList{QStringLiteral("CATALOG_NUMBER_2")});

    // Ascending now; Cancel changes nothing.
    TfrmZentaroCollection::ExecSortFilterDialog = [](QDialog& ADialog) {
        auto& picker = dynamic_cast<TfrmZentaroMultiSelectFieldsSortGrid&>(ADialog);
        picker.FillFieldList();
        MemDataSet& d = *picker.cdsFieldList;
        d.first();
        // The key of the sort just made comes back as the first row, translated from
        // CATALOG_NUMBER_2_K to its visible column.
        EXPECT_EQ(d.fieldByName(QStringLiteral("ParameterFieldName")).asString(), QStringLiteral("CATALOG_NUMBER_2"));
        d.edit();
        d.fieldByName(QStringLiteral("SortOrder")).setAsInteger(1);
        return int(QDialog::Accepted);  // the pending edit is taken by the command
    };
    page->acnAdvancedSort->trigger();
    EXPECT_EQ(page->FSortAscFields, QStringList{QStringLiteral("CATALOG_NUMBER_2_K")});
    // Item 80 has the key 0 and item 79 the key 1, so ascending order starts at the highest id.
    EXPECT_EQ(firstIds(2), (QList<qint64>{80, 79}));
    TfrmZentaroCollection::ExecSortFilterDialog = [](QDialog&) { return int(QDialog::Rejected); };
    page->acnAdvancedSort->trigger();
    EXPECT_EQ(page->FSortAscFields, QStringList{QStringLiteral("CATALOG_NUMBER_2_K")});
    EXPECT_EQ(loads, 0);
}

// Only 100 of the 250 items are loaded. Sorting those by name descending could not bring up item
// 250, so the command has to query again.
TEST_F(CollectionSortFilterPageTest, AdvancedSortReloadsWhenTheFilterHasMoreItemsThanThePage)
{
    openItems(250);
    TfrmZentaroCollection::ExecSortFilterDialog = [](QDialog& ADialog) {
        auto& picker = dynamic_cast<TfrmZentaroMultiSelectFieldsSortGrid&>(ADialog);
        picker.FillFieldList();
        MemDataSet& d = *picker.cdsFieldList;
        d.first();
        d.edit();
        // Takes the tick off the current first key, so that NAME remains as the only one. If the
        // first row is NAME itself, it is ticked again just below.
        d.fieldByName(QStringLiteral("Selected")).setAsBoolean(false);
        d.post();
        EXPECT_TRUE(d.locate(QStringLiteral("ParameterFieldName"), QStringLiteral("NAME")));
        d.edit();
        d.fieldByName(QStringLiteral("Selected")).setAsBoolean(true);
        d.fieldByName(QStringLiteral("SortOrder")).setAsInteger(2);
        d.post();
        return int(QDialog::Accepted);
    };
    page->acnAdvancedSort->trigger();
    EXPECT_EQ(page->FSortFields, QStringList{QStringLiteral("NAME")});
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(firstIds(2), (QList<qint64>{250, 249}));
}

// ---- filter builder

TEST_F(CollectionSortFilterPageTest, BuilderListsEveryItemOnceInTableOrder)
{
    const QStringList captions = {
        "Auto Index", "Custom Index", "Name", "Country", "Series", "Year of Issue", "Denomination", "Currency",
        "Mintage", "Mint", "Distribution", "World Coins No.", "Catalog No.", "Catalog 2 No.", "First Year of Issue",
        "First Date of Issue", "Last Year of Issue", "Last Date of Issue", "Composition", "Composition Details",
        "Weight", "Diameter", "Edge", "Rim", "Shape", "Orientation", "Motif (Obverse)", "Motif (Reverse)",
        "Colnect No.", "PCGS Code", "Custom Code", "Rarity Scale", "Find Location", "Group", "Custom 1", "Custom 2",
        "Custom 3", "Record Added", "Record Last Edited"};
    // The spaces around the name check that a renamed catalogue caption is trimmed; the rename
    // changes the caption at index 12 but not its expression.
    Settings->RenameCatalog = QStringLiteral("  Krause  ");
    const auto dialog = TfrmZentaroListFilterBuilder::CreateType(fbtMain);
    EXPECT_EQ(dialog->size(), QSize(526, 446));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Filter Builder"));
    const QList<FilterItem>& items = dialog->FilterBuilder->items();
    ASSERT_EQ(items.size(), captions.size());
    // A set drops duplicates, so its size equals the number of items only if no two share an
    // expression.
    QSet<QString> expressions;
    for (qsizetype i = 0; i < items.size(); ++i) {
        expressions.insert(items[i].expression);
        if (i == 12) {
            EXPECT_EQ(items[i].caption, QStringLiteral("Krause"));
            EXPECT_EQ(items[i].expression, QStringLiteral("COL.CATALOG_NUMBER"));
        } else {
            EXPECT_EQ(items[i].caption, captions[i]);
        }
    }
    EXPECT_EQ(expressions.size(), captions.size());
    // The auto index is compared as text of seven digits: the id 42 is matched by 0000042.
    EXPECT_EQ(items[0].expression, QStringLiteral("RIGHT('0000000' || COL.ID, 7)"));
    // Whole numbers for the three years, the mintage and the Colnect number; dates for four.
    QStringList whole, days;
    for (const FilterItem& i : items) {
        if (i.type == FilterValueType::Integer)
            whole << i.caption;
        if (i.type == FilterValueType::Date)
            days << i.caption;
    }
    EXPECT_EQ(whole, (QStringList{"Year of Issue", "Mintage", "First Year of Issue", "Last Year of Issue", "Colnect No."}));
    EXPECT_EQ(days, (QStringList{"First Date of Issue", "Last Date of Issue", "Record Added", "Record Last Edited"}));
    // A type without an item list gives an empty builder, not an error.
    EXPECT_TRUE(TfrmZentaroListFilterBuilder(TFilterBuilerType(7)).FilterBuilder->items().isEmpty());
}

// Runs the generated conditions against the database, so a wrong quote or cast shows up as a wrong
// set of names or an SQL error, where a comparison of texts might miss it.
TEST_F(CollectionSortFilterPageTest, BuilderTextSelectsTheRightItemsInTheDatabase)
{
    openItems(50);
    {
        auto att = attach(path);
        // The doubled quotes are SQL escapes; the stored value is O'Brien's. The conditions below
        // pass it unescaped, so the filter text has to do the escaping.
        att->execute(QStringLiteral("UPDATE CON_COLLECTION SET SERIES = 'O''Brien''s' WHERE ID IN (3, 5)"));
        // The time of day is set on purpose: an equality test with the plain date would miss this
        // row unless the filter covers the whole day.
        att->execute(QStringLiteral("UPDATE CON_COLLECTION SET RECORD_ADDED = '2024-02-29 13:45:00' WHERE ID = 7"));
    }
    const QList<FilterItem> items = FilterBuilderItems(fbtMain, *Settings);
    const struct
    {
        // Shown by SCOPED_TRACE, so a failure inside the loop tells which case it belongs to.
        const char* name;
        FilterNode condition;
        QSet<QString> names;
    } cases[] = {
        {"auto index", FilterNode::condition("RIGHT('0000000' || COL.ID, 7)", FilterOperator::Equals, "0000042"), {"Item 0042"}},
        {"quote", FilterNode::condition("COL.SERIES", FilterOperator::Equals, "O'Brien's"), {"Item 0003", "Item 0005"}},
        {"quote inside", FilterNode::condition("COL.SERIES", FilterOperator::Contains, "n's"), {"Item 0003", "Item 0005"}},
        {"year as number", FilterNode::condition("COL.ISSUED_YEAR", FilterOperator::Between, "1906", "1906"),
         {"Item 0006", "Item 0013", "Item 0020", "Item 0027", "Item 0034", "Item 0041", "Item 0048"}},
        {"date of a time stamp", FilterNode::condition("COL.RECORD_ADDED", FilterOperator::Equals, "2024-02-29"), {"Item 0007"}},
    };
    auto att = attach(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilterCriteria criteria;
        // The items come before the condition is turned into text, since they carry the value type
        // of each expression.
        criteria.setItems(items);
        criteria.root().add(c.condition);
        const QString text = criteria.filterText();
        // An empty text would leave a bare WHERE in the statement below, so the test stops here
        // instead.
        ASSERT_FALSE(text.isEmpty());
        EXPECT_EQ(CollectionNamesSelected(*att, QStringLiteral(" WHERE ") + text), c.names);
    }
}

// The command compares the new filter text with the stored one and reloads only on a difference.
// The load counter after each step shows which steps read the database.
TEST_F(CollectionSortFilterPageTest, BuilderCommandKeepsItsCriteriaAndReloadsOnlyOnAChangedText)
{
    openItems(50);
    // Lets one hook serve several openings: it adds the condition on the first and leaves the
    // dialog as it finds it on later ones.
    int opened = 0;
    QString seenText;
    TfrmZentaroCollection::ExecSortFilterDialog = [&](QDialog& ADialog) {
        auto& dialog = dynamic_cast<TfrmZentaroListFilterBuilder&>(ADialog);
        ++opened;
        // Read before anything is changed, so on a later opening it shows what the page handed
        // back to the dialog.
        seenText = dialog.FilterBuilder->filterText();
        if (opened == 1) {
            dialog.FilterBuilder->criteria().root().add(
                FilterNode::condition(QStringLiteral("COL.NAME"), FilterOperator::BeginsWith, QStringLiteral("Item 001")));
            dialog.FilterBuilder->refresh();
        }
        return int(QDialog::Accepted);
    };
    EXPECT_TRUE(page->panFilterBuilder->isHidden());
    page->acnFilterBuilder->trigger();
    EXPECT_EQ(loads, 1);
    // The prefix Item 001 matches Item 0010 to Item 0019, ten items.
    EXPECT_EQ(page->FRecCount, 10);
    EXPECT_EQ(page->FFilterBuilderText, QStringLiteral("(COL.NAME STARTING WITH 'Item 001')"));
    EXPECT_FALSE(page->panFilterBuilder->isHidden());
    EXPECT_TRUE(page->chkFilterBuilderEnabled->isChecked());
    // The bar shows the condition in words, while FFilterBuilderText holds the SQL for the same
    // criteria.
    EXPECT_EQ(page->labFilterBuilderText->text(), QStringLiteral("Name begins with 'Item 001'"));

    // Reopened: the criteria come back; OK with them unchanged reads nothing again, also when
    // the bar is switched off.
    page->btnFilterBuilderCustomize->click();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(seenText, page->FFilterBuilderText);
    EXPECT_EQ(loads, 1);
    // Switching the bar off takes the filter out of the query and reloads all 50 items, but keeps
    // the criteria and their text. That is why OK in the next step still finds nothing changed.
    page->chkFilterBuilderEnabled->setChecked(false);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(page->FRecCount, 50);
    page->acnFilterBuilder->trigger();
    EXPECT_EQ(loads, 2);

    // Cancel changes nothing; Clear then OK gives an empty text, which reloads.
    TfrmZentaroCollection::ExecSortFilterDialog = [](QDialog&) { return int(QDialog::Rejected); };
    page->acnFilterBuilder->trigger();
    EXPECT_EQ(loads, 2);
    TfrmZentaroCollection::ExecSortFilterDialog = [](QDialog& ADialog) {
        auto& dialog = dynamic_cast<TfrmZentaroListFilterBuilder&>(ADialog);
        dialog.btnClear->click();
        return int(QDialog::Accepted);
    };
    page->acnFilterBuilder->trigger();
    // The text went from the condition to empty, which counts as a change and explains the third
    // load.
    EXPECT_EQ(page->FFilterBuilderText, QString());
    EXPECT_EQ(loads, 3);
}

// Works on the dialog alone, without a page or a list. A condition without a usable value must not
// get past OK.
TEST_F(CollectionSortFilterPageTest, BuilderRefusesAConditionWhoseValueDoesNotFit)
{
    TfrmZentaroListFilterBuilder dialog(fbtMain);
    dialog.show();
    dialog.FilterBuilder->addCondition();
    // The path {0} is the first condition under the root; column 0 holds its item and column 2 its
    // value.
    auto* item = qobject_cast<QComboBox*>(dialog.FilterBuilder->cellWidget({0}, 0));
    ASSERT_NE(item, nullptr);
    item->setCurrentIndex(item->findText(QStringLiteral("Year of Issue")));
    // The value editor depends on the chosen item, so pending events run before it is looked up;
    // an editor fetched earlier might no longer be the one in use.
    QCoreApplication::processEvents();
    auto* value = qobject_cast<QLineEdit*>(dialog.FilterBuilder->cellWidget({0}, 2));
    ASSERT_NE(value, nullptr);
    QTest::keyClicks(value, QStringLiteral("abc"));
    // A whole-number field takes no letters, so the value is still empty when OK is clicked.
    EXPECT_EQ(value->text(), QString());
    // OK names the condition and keeps the dialog open.
    dialog.btnOK->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("\"Year of Issue\"")));
    // The dialog stayed open with its condition in place, so the same editor can be filled in and
    // OK tried again.
    QTest::keyClicks(value, QStringLiteral("1990"));
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.FilterBuilder->filterText(), QStringLiteral("(COL.ISSUED_YEAR = '1990')"));
}

// ---- Clear Filter

TEST_F(CollectionSortFilterPageTest, ClearFilterReloadsOnlyWhenSomethingFilters)
{
    openFixture();
    // Nothing filters: the panel's choices and the page window go back, nothing is read again.
    page->dbeFilterFields->setCurrentIndex(3);
    // A typed window of 10 to 50 is not a filter. It goes back to 0 to 100, the page size set in
    // SetUp, without a load.
    page->dbeParItemsFrom->setValue(10);
    page->dbeParItemsTo->setValue(50);
    ASSERT_FALSE(page->FMainFilterActive);
    page->acnClearSearch->trigger();
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(page->dbeFilterFields->currentIndex(), 0);
    EXPECT_EQ(page->dbeParItemsFrom->value(), 0);
    EXPECT_EQ(page->dbeParItemsTo->value(), 100);
    EXPECT_EQ(page->acnClearSearch->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+X")));

    // A status of the quick filter and a builder condition: one reload, only "all" ticked.
    QTreeWidgetItem* have = treeItem(ids.have);
    ASSERT_NE(have, nullptr);
    have->setCheckState(0, Qt::Checked);
    // Calls the timer's handler directly, so the ticked status takes effect now and not after the
    // timer's delay.
    page->tmrViewByListStatusTimer();
    ASSERT_TRUE(page->FQuickFilterActive);
    TfrmZentaroCollection::ExecSortFilterDialog = [](QDialog& ADialog) {
        auto& dialog = dynamic_cast<TfrmZentaroListFilterBuilder&>(ADialog);
        dialog.FilterBuilder->criteria().root().add(
            FilterNode::condition(QStringLiteral("COL.NAME"), FilterOperator::Equals, QStringLiteral("Alpha")));
        return int(QDialog::Accepted);
    };
    // The status and the name condition both apply, which leaves one item of the fixture.
    page->acnFilterBuilder->trigger();
    EXPECT_EQ(page->FRecCount, 1);
    // Setting up the two filters caused loads of its own; from here on only those of "Clear
    // Filter" count.
    loads = 0;
    page->acnClearSearch->trigger();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(page->FRecCount, 4);
    EXPECT_FALSE(page->FQuickFilterActive);
    EXPECT_EQ(treeItem(-1)->checkState(0), Qt::Checked);
    EXPECT_EQ(treeItem(ids.have)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(page->panFilterBuilder->isHidden());
    EXPECT_FALSE(page->chkFilterBuilderEnabled->isChecked());
    EXPECT_TRUE(page->FFilterBuilderText.isEmpty());
    // The stored criteria must go as well as the text, or the next opening of the builder would
    // bring the old condition back.
    EXPECT_TRUE(page->FmsFilterBuilder.isEmpty());
    // Changing the ticks in code may start the tree's timers. The short wait lets pending events
    // run, and an active timer after it would mean a second reload still to come.
    QTest::qWait(50);
    EXPECT_FALSE(page->tmrViewByList->isActive() || page->tmrViewByListStatus->isActive());
}

// ---- paging on the page, bottom details, diagnostics

TEST_F(CollectionSortFilterPageTest, QuickNextClicksLoadOnceAndStopOnTheLastPage)
{
    // Replaces the 100 from SetUp and must come before openItems, which creates and loads the
    // page.
    Settings->PageSize = 1000;
    openItems(2500);
    // The clicks go from 0 to 1000, then 2000, and the third finds the last page and stays there.
    for (int i = 0; i < 3; ++i)
        page->btnItemsNext->click();
    EXPECT_EQ(page->dbeParItemsFrom->value(), 2000);
    EXPECT_EQ(page->dbeParItemsTo->value(), 3000);
    ASSERT_TRUE(QTest::qWaitFor([this] { return loads > 0; }, 5000));
    // Waits on after the first load, so that a second one from the other clicks would still be
    // counted.
    QTest::qWait(600);
    EXPECT_EQ(loads, 1);
    // The window ends at 3000 but the table at 2500, which leaves 500 rows.
    EXPECT_EQ(page->tabCollectionList->recordCount(), 500);
    // The last page in the name order: items 2001 to 2500, sorted.
    const Query& list = *page->tabCollectionList;
    const int name = list.fieldIndex(QStringLiteral("NAME"));
    EXPECT_EQ(list.valueAt(0, name).toString(), QStringLiteral("Item 2001"));
    EXPECT_EQ(list.valueAt(499, name).toString(), QStringLiteral("Item 2500"));
    // The strict comparison also rules out duplicates. ASSERT stops at the first bad pair instead
    // of reporting hundreds.
    for (int r = 1; r < 500; ++r)
        ASSERT_LT(list.valueAt(r - 1, name).toString(), list.valueAt(r, name).toString()) << r;
    // On the last page "Next" changes nothing and starts no reload.
    page->btnItemsNext->click();
    // A running timer would mean a reload on its way, so checking it spares another wait.
    EXPECT_FALSE(page->tmrPaging->isActive());
}

// The button's Tag is 0 with the details open and 1 with them folded; the action's check mark is
// its opposite. Both controls must change the same state, so each is used and the other is
// checked.
TEST_F(CollectionSortFilterPageTest, BottomDetailsCommandAndArrowAreOneToggleKeptAcrossARestart)
{
    openItems(5);
    EXPECT_EQ(page->imgbtnBottomDetails->property("Tag").toInt(), 0);
    EXPECT_TRUE(page->acnShowDetailsBottom->isChecked());
    page->acnShowDetailsBottom->trigger();
    EXPECT_EQ(page->imgbtnBottomDetails->property("Tag").toInt(), 1);
    EXPECT_EQ(page->panBottomDetail->height(), 26);
    EXPECT_FALSE(page->acnShowDetailsBottom->isChecked());
    // Folded means reduced to a strip 26 high, not hidden, so the arrow button stays within reach.
    EXPECT_TRUE(page->panBottomDetail->isVisible());
    page->imgbtnBottomDetails->click();
    EXPECT_EQ(page->imgbtnBottomDetails->property("Tag").toInt(), 0);
    EXPECT_EQ(page->panBottomDetail->height(), 211);
    EXPECT_TRUE(page->acnShowDetailsBottom->isChecked());
    // Folds the panel again before the restart, so that the saved state differs from the default
    // and can be told apart from it.
    page->imgbtnBottomDetails->click();
    EXPECT_FALSE(page->acnShowDetailsBottom->isChecked());

    page.reset();
    // The default passed is true, so a missing entry fails the check; only a stored false passes.
    EXPECT_FALSE(IniFile(Settings->IniGeneralUserSettings).readBool(QStringLiteral("Collection"), QStringLiteral("DETAILS_BOTTOM"), true));
    createPage();
    showAndLoad();
    // The new page has to start folded from the file alone, as the old one has been destroyed.
    EXPECT_EQ(page->imgbtnBottomDetails->property("Tag").toInt(), 1);
    EXPECT_EQ(page->panBottomDetail->height(), 26);
    EXPECT_FALSE(page->acnShowDetailsBottom->isChecked());
    page->acnShowDetailsBottom->trigger();
    EXPECT_EQ(page->panBottomDetail->height(), 211);
}

// The page is neither shown nor connected to a database; the measures come from the window and the
// screen.
TEST_F(CollectionSortFilterPageTest, PosResWritesTheWindowAndScreenMeasures)
{
    createPage();
    page->dbeDebuggerMemo->setPlainText(QStringLiteral("before"));
    page->btnPosRes->click();
    const QStringList lines = page->dbeDebuggerMemo->toPlainText().split(QLatin1Char('\n'));
    // The 11 lines are one whose content isn't checked, an empty one, the window state and eight
    // measures. The exact count makes the fixed indexes below valid.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[1], QString());
    EXPECT_TRUE(lines[2] == QLatin1String("Normal") || lines[2] == QLatin1String("Maximized"));
    const char* prefixes[] = {"Width: ", "Height: ", "Client Width: ", "Client Height: ", "Left: ", "Top: ",
                              "Screen Width: ", "Screen Height: "};
    // Only the labels and their order are compared, since the numbers depend on the machine's
    // screen.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(lines[3 + i].startsWith(QLatin1String(prefixes[i]))) << lines[3 + i].toStdString();
}

} // namespace
