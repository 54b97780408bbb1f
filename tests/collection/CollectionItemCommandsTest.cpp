// The item commands and the in-place editing of the collection page, checked in the database:
// "Delete Coins" removes the selected items with every row that hangs on them in one save, asks
// as the settings say, and a failure anywhere leaves the database, the list and the counters as
// they were; a double-click in the details grid edits one row, saved when it is posted.

#include "CollectionTestSupport.h"
#include "../support/ScriptedMessageService.h"
#include "fakes/FakeCatalogServer.h"

#include "collection/FormZentaroCollection.h"
#include "collection/ZentaroCollectionListViews.h"
#include "data/DataModuleZentaroList.h"
#include "framework/ZentaroOpenUrl.h"
#include "framework/ZentaroPageHost.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/CardDelegate.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PropertyGrid.h"

#include <QAction>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QStyleOptionViewItem>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>
#include <QUrl>

namespace {

// The tables whose rows point to an item through COL_ID. The item table itself is left out because
// it is keyed by ID; count() and rowsOf() depend on that split.
const char* const kChildTables[] = {"CON_IMAGE", "CON_COL_KEY_LINK", "CON_COL_STA_LINK", "CON_COLLECTION_QUANTITES",
                                    "CON_COLLECTION_PURCHASES", "CON_COLLECTION_SALES"};

// Shared by all the suites below, some of them through an alias. It builds a fresh database of
// four items with dependent rows, adds triggers that can force a failure on demand, and opens the
// page on it.
class CollectionItemCommandsTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // Large enough for all four items to fit in one page; the test about emptying a page
        // lowers it and builds the page again.
        Settings->PageSize = 1000;
        Settings->ConformationDelete = true;
        Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
        path = newDatabase();
        {
            auto att = attach(path);
            ids = FillCollectionFixture(*att);
            att->execute(QStringLiteral("INSERT INTO CON_IMAGE (COL_ID, NAME, POS) VALUES (1, 'extra', 1)"));
            // A row of item 3, which the tests that delete other items expect to find untouched.
            att->execute(QStringLiteral("INSERT INTO CON_IMAGE (COL_ID, NAME, POS) VALUES (3, 'kept', 1)"));
            // A table named in TEST_FAIL refuses to lose rows.
            att->execute(QStringLiteral("CREATE TABLE TEST_FAIL (TABLE_NAME VARCHAR(40))"));
            // Raised by the triggers below. They stay silent while TEST_FAIL is empty, so tests
            // that put nothing in it see normal saves and deletes.
            att->execute(QStringLiteral("CREATE EXCEPTION E_TEST_FAIL 'forced failure'"));
            int n = 0;
            // One trigger for each of the seven tables. The first arg() fills %1 with a running
            // number for the trigger's name; the second fills both places of %2 with the table,
            // once as the trigger's target and once as the text looked up in TEST_FAIL.
            for (const char* table : {"CON_IMAGE", "CON_COL_KEY_LINK", "CON_COL_STA_LINK", "CON_COLLECTION_QUANTITES",
                                      "CON_COLLECTION_PURCHASES", "CON_COLLECTION_SALES", "CON_COLLECTION"})
                att->execute(QStringLiteral("CREATE TRIGGER TEST_FAIL_%1 FOR %2 BEFORE DELETE AS BEGIN "
                                            "IF (EXISTS(SELECT 1 FROM TEST_FAIL WHERE TABLE_NAME = '%2')) THEN "
                                            "EXCEPTION E_TEST_FAIL; END")
                                 .arg(++n)
                                 .arg(QString::fromLatin1(table)));
            // Updates are switched by the word UPDATE, not by a table name, so a forced failure of
            // a delete from CON_COLLECTION and one of a save stay independent.
            att->execute(QStringLiteral("CREATE TRIGGER TEST_FAIL_UPDATE FOR CON_COLLECTION BEFORE UPDATE AS BEGIN "
                                        "IF (EXISTS(SELECT 1 FROM TEST_FAIL WHERE TABLE_NAME = 'UPDATE')) THEN "
                                        "EXCEPTION E_TEST_FAIL; END"));
            // Front and back of item 1 differ in every column set here: the front has pictures and
            // an exists flag of 1, the back has a flag of 0, and addresses and ids are distinct. A
            // swap that misses one column is therefore visible.
            att->execute(QStringLiteral(
                "UPDATE CON_COLLECTION SET IMAGE_FRONT_SMALL = ?, IMAGE_FRONT_LARGE = ?, COLNECT_IMAGE_FRONT_EXISTS = 1, "
                "COLNECT_IMAGE_FRONT_URL = 'https://example.org/front', IMAGE_FRONT_ID = 'F1', "
                "COLNECT_IMAGE_BACK_EXISTS = 0, COLNECT_IMAGE_BACK_URL = 'https://example.org/back', "
                "IMAGE_BACK_ID = 'B1' WHERE ID = 1"),
                {QByteArray("front small"), QByteArray("front large")});
        }
        // Connects only after the block above has released its own attachment, when the tables,
        // triggers and rows are in place.
        ASSERT_TRUE(dm->SetConnection(path));
        lists = std::make_unique<TDMZentaroList>();
        startPage();
    }
    void TearDown() override
    {
        // Reverse order of creation: the page first, then the lists module, then what the base
        // class owns.
        page.reset();
        lists.reset();
        DataModuleTest::TearDown();
    }
    // Kept apart from SetUp so that a test can change a setting and open a second page on the same
    // database.
    void startPage()
    {
        page = std::make_unique<TfrmZentaroCollection>();
        page->resize(1200, 700);
        page->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow; }, 5000));
        ASSERT_TRUE(page->tabCollectionList->active());
    }

    Query& list() { return *page->tabCollectionList; }
    // Gives the row of an item in the list's current order, or -1 if the item is not listed. Rows
    // shift after a delete or a sort, so look the row up again instead of keeping it.
    int rowOfItem(qint64 id)
    {
        const int f = list().fieldIndex(QStringLiteral("ID"));
        for (int row = 0; row < list().recordCount(); ++row)
            if (list().valueAt(row, f).toLongLong() == id)
                return row;
        return -1;
    }
    // Selects the items in the shown view, in the order given.
    void select(const QList<qint64>& items)
    {
        GridView* view = page->dbgList->activeView();
        // Starts from nothing, so a selection left by an earlier step or loop pass cannot join the
        // new one.
        view->selectionModel()->clearSelection();
        for (qint64 id : items) {
            const int row = rowOfItem(id);
            ASSERT_GE(row, 0) << id;
            // List rows and model rows are taken as the same numbers here. The Rows flag widens
            // column 0 to the whole row.
            view->selectionModel()->select(page->dsCollectionList->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Counts in the database, not in the list, so it shows what was really saved.
    qint64 count(const QString& table, qint64 item)
    {
        return valueIn(path, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                 .arg(table, table == QLatin1String("CON_COLLECTION") ? QStringLiteral("ID")
                                                                                       : QStringLiteral("COL_ID")),
                       {item})
            .toLongLong();
    }
    // Every row of the item, over the item table and the six that hang on it.
    qint64 rowsOf(qint64 item)
    {
        qint64 n = count(QStringLiteral("CON_COLLECTION"), item);
        for (const char* table : kChildTables)
            n += count(QString::fromLatin1(table), item);
        return n;
    }

    QString path;
    CollectionFixtureIds ids;
    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<TfrmZentaroCollection> page;
};

TEST_F(CollectionItemCommandsTest, TheQuestionNamesTheSelectedCountOnlyForMoreThanOne)
{
    // Zero gets the singular text as well: with nothing selected the command works on the current
    // record.
    const struct { int selected; const char* question; } cases[] = {
        {3, "Are you sure that you want to delete all selected (3) records ?"},
        {2, "Are you sure that you want to delete all selected (2) records ?"},
        {1, "Are you sure that you want to delete the selected record?"},
        {0, "Are you sure that you want to delete the selected record?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TfrmZentaroCollection::DeleteQuestion(c.selected), QString::fromLatin1(c.question)) << c.selected;
}

TEST_F(CollectionItemCommandsTest, DeletingThreeSelectedRemovesThemAndEveryRowHangingOnThem)
{
    // Makes sure there is something to lose; without dependent rows the zero counts after the
    // delete would prove nothing.
    ASSERT_GT(rowsOf(1), 5);
    ASSERT_GT(rowsOf(2), 3);
    const qint64 gammaRows = rowsOf(3);
    ScriptedMessageService messages;
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    // Deliberately not in id order, so the delete may not depend on the selection being sorted.
    select({4, 1, 2});
    page->acnDelete->trigger();

    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Are you sure that you want to delete all selected (3) records ?"));
    for (qint64 item : {1, 2, 4})
        EXPECT_EQ(rowsOf(item), 0) << item;
    EXPECT_EQ(rowsOf(3), gammaRows);
    // Four items less three. The total and the number in view must both follow the delete.
    EXPECT_EQ(page->FRecCount, 1);
    EXPECT_EQ(page->FRecCountView, 1);
    ASSERT_EQ(list().recordCount(), 1);
    EXPECT_EQ(list().fieldByName(QStringLiteral("ID")).asLargeInt(), 3);
    // Nothing may stay cached as an unsaved change, or a later save would send the deletes again.
    EXPECT_FALSE(list().updatesPending());
}

TEST_F(CollectionItemCommandsTest, TheQuestionAndTheSettingDecideWhetherAnythingGoes)
{
    // The third row has the question switched off: the queued No is never asked for, no message
    // appears and the record goes all the same.
    const struct { bool confirm; TMsgDlgBtn answer; int questions; bool gone; } cases[] = {
        {true, TMsgDlgBtn::mbNo, 1, false},
        {true, TMsgDlgBtn::mbYes, 1, true},
        {false, TMsgDlgBtn::mbNo, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.confirm << " " << int(c.answer));
        // The current record is read anew in each pass, because a pass that deletes moves the list
        // on to another item.
        const qint64 item = list().fieldByName(QStringLiteral("ID")).asLargeInt();
        Settings->ConformationDelete = c.confirm;
        // A new service for each case, so an answer left unused in one case cannot reach the next.
        ScriptedMessageService messages;
        messages.queueAnswer(c.answer);
        // With an empty selection the command falls back on the current record, which is the item
        // remembered above.
        page->dbgList->activeView()->selectionModel()->clearSelection();
        page->acnDelete->trigger();
        EXPECT_EQ(messages.shown().size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Are you sure that you want to delete the selected record?"));
        }
        EXPECT_EQ(count(QStringLiteral("CON_COLLECTION"), item) == 0, c.gone);
        EXPECT_EQ(rowOfItem(item) < 0, c.gone);
    }
}

TEST_F(CollectionItemCommandsTest, AFailureInAnyStatementLeavesEveryRowTheListAndTheCounters)
{
    Settings->ConformationDelete = false;
    // Each table fails once in turn, so the rollback is checked for a failure at every point of
    // the delete, whatever the order of its statements.
    const char* const failing[] = {"CON_IMAGE", "CON_COL_KEY_LINK", "CON_COL_STA_LINK", "CON_COLLECTION_QUANTITES",
                                   "CON_COLLECTION_PURCHASES", "CON_COLLECTION_SALES", "CON_COLLECTION"};
    const qint64 before1 = rowsOf(1), before2 = rowsOf(2);
    for (const char* table : failing) {
        SCOPED_TRACE(table);
        // Clears the table chosen in the pass before; otherwise two tables would refuse and the
        // pass would not show which one was handled.
        execIn(path, QStringLiteral("DELETE FROM TEST_FAIL"));
        execIn(path, QStringLiteral("INSERT INTO TEST_FAIL (TABLE_NAME) VALUES (?)"), {QString::fromLatin1(table)});
        const int recCount = page->FRecCount, listed = list().recordCount();
        ScriptedMessageService messages;
        select({1, 2});
        page->acnDelete->trigger();
        // The question is switched off, so the single message has to be the error.
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtError);
        EXPECT_EQ(rowsOf(1), before1);
        EXPECT_EQ(rowsOf(2), before2);
        EXPECT_EQ(page->FRecCount, recCount);
        EXPECT_EQ(list().recordCount(), listed);
        // Both items must still be listed, not merely the same number of rows.
        EXPECT_GE(rowOfItem(1), 0);
        EXPECT_GE(rowOfItem(2), 0);
        EXPECT_FALSE(list().updatesPending());
    }
}

TEST_F(CollectionItemCommandsTest, EmptyingAPageReloadsTheNextItemsAndEmptyingTheCollectionLeavesNothing)
{
    Settings->ConformationDelete = false;
    // The old page is closed before the size changes, and startPage() opens a new one that shows
    // two of the four items.
    page.reset();
    Settings->PageSize = 2;
    startPage();
    ASSERT_EQ(list().recordCount(), 2);
    ASSERT_EQ(page->FRecCount, 4);
    // The ids are noted before the delete, since the list is filled with other items afterwards.
    QList<qint64> first;
    for (int row = 0; row < 2; ++row)
        first << list().valueAt(row, list().fieldIndex(QStringLiteral("ID"))).toLongLong();
    select(first);
    page->acnDelete->trigger();
    // Two of four are left. Both rows of the page are gone, so the list must load the remaining
    // two instead of staying empty.
    EXPECT_EQ(page->FRecCount, 2);
    ASSERT_EQ(list().recordCount(), 2);
    for (qint64 id : first)
        EXPECT_LT(rowOfItem(id), 0);

    const int idField = list().fieldIndex(QStringLiteral("ID"));
    // Selects by id what the reload brought in; deleting these two empties the collection.
    select({list().valueAt(0, idField).toLongLong(), list().valueAt(1, idField).toLongLong()});
    page->acnDelete->trigger();
    EXPECT_EQ(page->FRecCount, 0);
    EXPECT_EQ(page->FRecCountView, 0);
    EXPECT_EQ(list().recordCount(), 0);
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")).toInt(), 0);
}

TEST_F(CollectionItemCommandsTest, TheCommandsOfWindowsNotYetThereAreShownDisabled)
{
    // Disabled is not the same as absent: each action must exist and carry a text, so that menus
    // can show it.
    for (QAction* a : {page->acnAddSingle, page->acnAddSingleClone, page->acnEditSingle, page->acnAddWebSearch}) {
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_FALSE(a->text().isEmpty());
    }
    EXPECT_TRUE(page->acnDelete->isEnabled());
    // The action must also be reachable by its object name, for code that looks commands up that
    // way.
    EXPECT_EQ(page->findChild<QAction*>(QStringLiteral("acnDelete")), page->acnDelete);
}

} // namespace

// ---- in-place editing of the details grid

namespace {

class CollectionDetailsEditingTest : public CollectionItemCommandsTest
{
protected:
    PropertyGrid& grid() { return *page->vgDetails; }
    // Asks the model's flags, which decide whether a view may open an editor on the value cell of
    // that row.
    bool editable(const char* row)
    {
        return grid().model()->flags(grid().valueIndex(QString::fromLatin1(row))).testFlag(Qt::ItemIsEditable);
    }
    void focusItem(qint64 id)
    {
        // Two steps are needed: locate() moves the list's current record, and setSourceRow()
        // points the details grid at that same row.
        ASSERT_TRUE(list().locate(QStringLiteral("ID"), QVariant(id)));
        grid().setSourceRow(list().currentRow());
    }
    // Returns the editor open in the value cell of a row, or null if there is none or it is of
    // another type. Tests check for null before they use it.
    template <typename Editor> Editor* editorOf(const char* row)
    {
        return qobject_cast<Editor*>(grid().indexWidget(grid().valueIndex(QString::fromLatin1(row))));
    }
};

TEST_F(CollectionDetailsEditingTest, ADoubleClickOnNameMakesThatRowAloneEditableAndEnterSavesIt)
{
    focusItem(3);
    // Rows start read-only; the double-click has to unlock this one.
    EXPECT_FALSE(editable("NAME"));
    page->vgDetailsDblClick(QStringLiteral("NAME"));
    EXPECT_TRUE(page->FDetailsEdit);
    EXPECT_TRUE(editable("NAME"));
    // Only the clicked row is unlocked, not the whole grid.
    EXPECT_FALSE(editable("SERIES"));
    QLineEdit* editor = editorOf<QLineEdit>("NAME");
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Gamma renamed"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Lets the events queued by the Enter key run, so the commit and the closing of the editor are
    // done before the checks.
    QCoreApplication::processEvents();

    // Read from the database, which shows that posting the row also saved it.
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT NAME FROM CON_COLLECTION WHERE ID = 3")).toString(),
              QStringLiteral("Gamma renamed"));
    EXPECT_FALSE(page->FDetailsEdit);
    EXPECT_FALSE(editable("NAME"));
    EXPECT_FALSE(list().updatesPending());
}

TEST_F(CollectionDetailsEditingTest, ComputedSystemAndSumRowsNeverBecomeEditable)
{
    focusItem(1);
    // Rows the user may not type into. Each must leave all three signs of editing off: the page's
    // flag, the cell's editable flag and the grid's editing row.
    for (const char* row : {"RECORD_ADDED", "RECORD_LAST_EDIT", "SUM_PURCHASE_SUM", "SUM_QUANTITY_HAVE",
                            "INDEX_AUTO_SHOW", "UNIQUE_NUMBER"}) {
        SCOPED_TRACE(row);
        page->vgDetailsDblClick(QString::fromLatin1(row));
        EXPECT_FALSE(page->FDetailsEdit);
        EXPECT_FALSE(editable(row));
        EXPECT_TRUE(grid().editingRow().isEmpty());
    }
}

TEST_F(CollectionDetailsEditingTest, TheCountryIsChosenFromTheCountryListAndSavedWithItsName)
{
    focusItem(3);
    // Item 3 begins without a country, so the name shown at the end can come only from this edit.
    EXPECT_TRUE(grid().displayText(QStringLiteral("COU_ID")).isEmpty());
    page->vgDetailsDblClick(QStringLiteral("COU_ID"));
    QComboBox* combo = editorOf<QComboBox>("COU_ID");
    ASSERT_NE(combo, nullptr);
    // Found by the text shown, while the value stored is the country's id, ids.c2. The apostrophe
    // in the name also tests that it survives the save.
    const int other = combo->findText(QStringLiteral("Other's Land"));
    ASSERT_GE(other, 0);
    combo->setCurrentIndex(other);
    QTest::keyClick(combo, Qt::Key_Return);
    QCoreApplication::processEvents();

    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COU_ID FROM CON_COLLECTION WHERE ID = 3")).toLongLong(), ids.c2);
    // COU_NAME is a column of its own in the item's row, so choosing a country has to write both
    // the id and the name.
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COU_NAME FROM CON_COLLECTION WHERE ID = 3")).toString(),
              QStringLiteral("Other's Land"));
    EXPECT_EQ(grid().displayText(QStringLiteral("COU_ID")), QStringLiteral("Other's Land"));
}

TEST_F(CollectionDetailsEditingTest, AValueRowOffersTheCollectionsValuesAndTakesNewText)
{
    focusItem(3);
    page->vgDetailsDblClick(QStringLiteral("MINT"));
    QComboBox* combo = editorOf<QComboBox>("MINT");
    ASSERT_NE(combo, nullptr);
    // Unlike the country, this field takes free text: the list holds values already in use, and
    // the text typed below is not one of them.
    EXPECT_TRUE(combo->isEditable());
    EXPECT_GE(combo->findText(QStringLiteral("Alpha MINT")), 0);
    combo->setEditText(QStringLiteral("Brand new mint"));
    QTest::keyClick(combo, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT MINT FROM CON_COLLECTION WHERE ID = 3")).toString(),
              QStringLiteral("Brand new mint"));
}

TEST_F(CollectionDetailsEditingTest, APressOnAWidgetThatTakesNoFocusLeavesTheGridAndSavesTheOpenEditor)
{
    // Keyboard focus in Qt needs an active window, and the editor has to hold the focus for this
    // test to mean anything.
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    // A QLabel accepts no focus by default, so a click on it sends the editor no focus-out event.
    // The save must come from the press itself. The page is the label's parent and deletes it.
    auto* outside = new QLabel(QStringLiteral("outside"), page.get());
    outside->setGeometry(0, 0, 60, 20);
    outside->show();
    focusItem(3);
    page->vgDetailsDblClick(QStringLiteral("NAME"));
    QLineEdit* editor = editorOf<QLineEdit>("NAME");
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    editor->setText(QStringLiteral("Gamma pressed away"));
    QTest::mouseClick(outside, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT NAME FROM CON_COLLECTION WHERE ID = 3")).toString(),
              QStringLiteral("Gamma pressed away"));
    EXPECT_FALSE(page->FDetailsEdit);
    EXPECT_FALSE(editable("NAME"));
}

TEST_F(CollectionDetailsEditingTest, LeavingTheGridWithoutAChangeOnlyEndsTheEditing)
{
    focusItem(3);
    page->vgDetailsDblClick(QStringLiteral("NAME"));
    ASSERT_TRUE(page->FDetailsEdit);
    // Calls the exit handler directly with an open editor whose text was not touched: editing ends
    // and the name stays as it was.
    page->vgDetailsExit();
    EXPECT_FALSE(page->FDetailsEdit);
    EXPECT_FALSE(editable("NAME"));
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT NAME FROM CON_COLLECTION WHERE ID = 3")).toString(),
              QStringLiteral("Gamma"));
}

} // namespace

// ---- the list's double-click and in-place editing

namespace {

using CollectionListEditingTest = CollectionItemCommandsTest;

TEST_F(CollectionListEditingTest, TheDoubleClickEditsInPlaceOrOpensTheEditorAsTheSettingSays)
{
    // Counts how often the item editor would open. The handler below captures it by reference, so
    // it is set back to 0 before each case.
    int editorRuns = 0;
    page->acnEditSingle->setEnabled(true);  // stands in for the item editor
    QObject::connect(page->acnEditSingle, &QAction::triggered, [&] { ++editorRuns; });
    // With tableEdit off, a double-click opens the editor for every field listed except the
    // status. With it on, NAME and MINT are edited in place, while NAME_YEAR and the pictures
    // still go to the editor. The status columns do neither in both modes.
    const struct
    {
        bool tableEdit;
        const char* field;
        bool editor;
        bool inPlace;
    } cases[] = {
        {false, "NAME", true, false},           {false, "COU_NAME", true, false},
        {false, "NAME_YEAR", true, false},      {false, "STATUS_NAME", false, false},
        {true, "NAME", false, true},            {true, "MINT", false, true},
        {true, "NAME_YEAR", true, false},       {true, "IMAGE_FRONT_SMALL", true, false},
        {true, "IMAGE_BACK_SMALL", true, false}, {true, "STATUS_NAME", false, false},
        {true, "STATUS_CUSTOM_NAME", false, false},
        // A card row's caption: no column.
        {false, "", true, false},               {true, "", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tableEdit << " " << c.field);
        Settings->MainDataSetDblClickTableEdit = c.tableEdit;
        // Ends the editing a former case may have left on; otherwise FMainGridEdit could be true
        // without this double-click having set it.
        page->SetListEditing(false);
        editorRuns = 0;
        page->tvListOnDblClick(page->dsCollectionList->index(0, 0), QString::fromLatin1(c.field));
        EXPECT_EQ(editorRuns, c.editor ? 1 : 0);
        EXPECT_EQ(page->FMainGridEdit, c.inPlace);
        // The page's flag and the state of the list control must agree.
        EXPECT_EQ(page->dbgList->editing(), c.inPlace);
    }
}

TEST_F(CollectionListEditingTest, LeavingTheListSavesAPendingEditElseOnlyEndsTheEditing)
{
    Settings->MainDataSetDblClickTableEdit = true;
    // Item 3 becomes the current record, and the double-click below goes to its row.
    ASSERT_TRUE(list().locate(QStringLiteral("ID"), QVariant(3)));
    page->tvListOnDblClick(page->dsCollectionList->index(list().currentRow(), 0), QStringLiteral("MINT"));
    ASSERT_TRUE(page->FMainGridEdit);
    // The record is not in edit state yet, so leaving has nothing to post and only switches
    // editing off.
    page->dbgListExit();
    EXPECT_FALSE(page->FMainGridEdit);
    EXPECT_FALSE(page->dbgList->editing());

    page->tvListOnDblClick(page->dsCollectionList->index(list().currentRow(), 0), QStringLiteral("MINT"));
    // Changes the field without posting it, the state a user leaves behind when moving away in the
    // middle of an edit. The exit handler must post and save it.
    list().edit();
    list().fieldByName(QStringLiteral("MINT")).setAsString(QStringLiteral("Edited in the list"));
    page->dbgListExit();
    EXPECT_FALSE(page->FMainGridEdit);
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT MINT FROM CON_COLLECTION WHERE ID = 3")).toString(),
              QStringLiteral("Edited in the list"));
    EXPECT_FALSE(list().updatesPending());
}

TEST_F(CollectionListEditingTest, ADoubleClickEditsInPlaceOnlyWithoutShiftOrCtrl)
{
    Settings->MainDataSetDblClickTableEdit = true;
    // Uses the table form of the list, because the test needs a real cell to click on.
    page->SetActiveListView(0);
    QTableView* table = page->dbgList->activeView()->tableView();
    const int column = page->dsCollectionList->columnOfField(QStringLiteral("MINT"));
    ASSERT_GE(column, 0);
    // The column may lie outside the visible part. It is scrolled in before visualRect() is asked,
    // so that the click point falls inside the viewport.
    table->scrollTo(page->dsCollectionList->index(0, column));
    const QPoint at = table->visualRect(page->dsCollectionList->index(0, column)).center();
    // Both modifiers are tried before the plain double-click, as that one switches editing on and
    // would hide a wrong result.
    for (Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier}) {
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, modifier, at);
        EXPECT_FALSE(page->FMainGridEdit) << int(modifier);
    }
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(page->FMainGridEdit);
    EXPECT_TRUE(page->dbgList->editing());
    // Closes the cell editor, if one is open, without keeping its text, so that leaving the list
    // has no change to save.
    if (QWidget* editor = table->indexWidget(page->dsCollectionList->index(0, column)))
        QTest::keyClick(editor, Qt::Key_Escape);
    page->dbgListExit();
    EXPECT_FALSE(page->FMainGridEdit);
}

TEST_F(CollectionListEditingTest, ACardRowEditsInPlaceAndEnterOrAPressOutsideTheEditorSavesIt)
{
    Settings->MainDataSetDblClickTableEdit = true;
    page->SetActiveListView(lvListCardDetails);
    // The cases depend on keyboard focus and on presses that move it or leave it, which need an
    // active window.
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    GridView* grid = page->dbgList->activeView();
    ASSERT_EQ(grid->mode(), GridView::Cards);
    QListView* cards = grid->cardView();
    const int seriesColumn = page->dsCollectionList->columnOfField(QStringLiteral("SERIES"));
    ASSERT_GE(seriesColumn, 0);
    // Gives the centre of the SERIES value on an item's card, in viewport coordinates. It is
    // worked out anew on each call because scrolling to one card moves the others; the events are
    // processed in between so that visualRect() sees the finished layout.
    auto seriesOf = [&](qint64 id) {
        const int row = rowOfItem(id);
        const QModelIndex card = page->dsCollectionList->index(row, cards->modelColumn());
        cards->scrollTo(card);
        QApplication::processEvents();
        // The delegate computes the rectangle from the font and its metrics, so the option must
        // carry those of the view for the point to match what is drawn.
        QStyleOptionViewItem opt;
        opt.font = cards->font();
        opt.fontMetrics = cards->fontMetrics();
        return grid->cardDelegate()->valueRect(opt, cards->visualRect(card),
                                               grid->cardDelegate()->rowOfColumn(seriesColumn)).center();
    };
    // Reads the series from the database, so a text that has only reached the editor or the list
    // does not count as saved.
    auto stored = [&](qint64 id) {
        return valueIn(path, QStringLiteral("SELECT SERIES FROM CON_COLLECTION WHERE ID = %1").arg(id)).toString();
    };
    // Finds the open editor among the viewport's children. Hidden ones are passed over, since Qt
    // may delete a closed editor only later.
    auto editor = [&]() -> QLineEdit* {
        for (QLineEdit* e : cards->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    };
    // A widget that takes no focus, outside the list.
    auto* outside = new QLabel(QStringLiteral("outside"), page.get());
    outside->setGeometry(0, 0, 60, 20);
    outside->show();

    // Three ways to finish an edit, all with the same result: text saved, editor closed, editing
    // off. Each case types a text containing its own name, so a value left from the former case
    // cannot pass.
    struct
    {
        const char* name;
        bool enter;          // Enter commits, which saves the row at once
        bool pressOnTheRows;  // else the press lands outside the list (on a label: no focus moves)
    } const cases[] = {
        {"Enter", true, false},
        {"editor open, a press outside", false, false},
        {"editor open, a press on another card", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The single click comes first and makes the card of item 3 the current one, as the case
        // before may have ended on item 4.
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, seriesOf(3));
        QTest::mouseDClick(cards->viewport(), Qt::LeftButton, {}, seriesOf(3));
        ASSERT_TRUE(page->FMainGridEdit);
        QLineEdit* line = editor();
        ASSERT_NE(line, nullptr);
        const QString text = QStringLiteral("Series %1").arg(c.name);
        // Selects the old text so that typing replaces it instead of adding to it.
        line->selectAll();
        QTest::keyClicks(line, text);
        // Typing alone must not write to the database; only the action that follows may.
        EXPECT_NE(stored(3), text);
        if (c.enter)
            QTest::keyClick(line, Qt::Key_Return);
        else if (c.pressOnTheRows)
            QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, seriesOf(4));
        else
            QTest::mouseClick(outside, Qt::LeftButton);
        // Lets the commit and the closing of the editor finish before the state is checked.
        QApplication::processEvents();
        EXPECT_EQ(editor(), nullptr);
        EXPECT_FALSE(page->FMainGridEdit);
        EXPECT_FALSE(grid->cardEditing());
        EXPECT_EQ(stored(3), text);
        EXPECT_FALSE(list().updatesPending());
    }
    // The country's name follows the country's id: never typed in place.
    const int countryName = page->dsCollectionList->columnOfField(QStringLiteral("COU_NAME"));
    // The view itself must refuse the cell, whatever the page's double-click rules say.
    EXPECT_FALSE(grid->editCardCell(page->dsCollectionList->index(rowOfItem(3), countryName)));
    // Editing off, a press outside changes nothing.
    QTest::mouseClick(outside, Qt::LeftButton);
    // Nothing is being edited any more, so the press must neither start nor save anything.
    EXPECT_FALSE(page->FMainGridEdit);
}

} // namespace

// ---- web links

namespace {

using CollectionWebLinkTest = CollectionItemCommandsTest;

TEST_F(CollectionWebLinkTest, OnlyWebAddressesOpenAndTheRestIsRefusedWithAMessage)
{
    QList<QUrl> opened;
    // OpenUrl is a replaceable global function. The test puts a recorder in its place, so no
    // browser starts, and restores the old one at the end because later tests share it.
    const auto saved = OpenUrl;
    OpenUrl = [&](const QUrl& AUrl) {
        opened << AUrl;
        // Reports success, so a message in a case that opens would have to come from the address
        // check.
        return true;
    };
    const struct
    {
        const char* stored;
        const char* opens;  // null: refused
        int messages;
    } cases[] = {
        {"https://example.org/a", "https://example.org/a", 0},
        {"www.example.org", "http://www.example.org", 0},
        {"  HTTP://Example.org/x?y=1  ", "http://example.org/x?y=1", 0},
        {"/usr/bin/xterm", nullptr, 1},
        {"file:///etc/passwd", nullptr, 1},
        {"C:\\Windows\\notepad.exe", nullptr, 1},
        {"javascript:alert(1)", nullptr, 1},
        {"smb://server/share", nullptr, 1},
        {"", nullptr, 0},
        {"   ", nullptr, 0},
    };
    ASSERT_TRUE(list().locate(QStringLiteral("ID"), QVariant(3)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        opened.clear();
        ScriptedMessageService messages;
        // Both link fields run through the same cases, which is why the checks below expect two
        // openings or twice the messages.
        for (const char* row : {"WEB_LINK1", "WEB_LINK2"}) {
            // The button reads the value from the list, so the address is put there and posted
            // before the click.
            list().edit();
            list().fieldByName(QString::fromLatin1(row)).setAsString(QString::fromLatin1(c.stored));
            list().post();
            page->vgDetailsButtonClick(QString::fromLatin1(row));
        }
        EXPECT_EQ(messages.shown().size(), 2 * c.messages);
        if (c.opens) {
            ASSERT_EQ(opened.size(), 2);
            EXPECT_EQ(opened[0], QUrl(QString::fromLatin1(c.opens)));
        } else {
            EXPECT_TRUE(opened.isEmpty());
        }
    }
    // Drops the changes that the posts left waiting in the list.
    list().cancelUpdates();
    OpenUrl = saved;
}

} // namespace

// ---- switching the front and back pictures

namespace {

using CollectionSwitchImagesTest = CollectionItemCommandsTest;

// The order matters: pictureState() returns the values in this order and the tests address them by
// position. Positions 0 and 1 are the front pictures, 2 and 3 the back, then come flags, addresses
// and ids, each front before back.
const char* const kPictureColumns = "IMAGE_FRONT_SMALL, IMAGE_FRONT_LARGE, IMAGE_BACK_SMALL, IMAGE_BACK_LARGE, "
                                    "COLNECT_IMAGE_FRONT_EXISTS, COLNECT_IMAGE_BACK_EXISTS, COLNECT_IMAGE_FRONT_URL, "
                                    "COLNECT_IMAGE_BACK_URL, IMAGE_FRONT_ID, IMAGE_BACK_ID";

QVariantList pictureState(DataModuleTest& ATest, const QString& APath, qint64 AItem)
{
    Q_UNUSED(ATest)
    auto att = fb::Attachment::attach(TDMZentaro::ConnectParamsFor(APath));
    // Read over an attachment of its own, so it sees only what has been committed, not what the
    // page still holds.
    const QVector<QVariantList> rows = att->queryRows(
        QStringLiteral("SELECT %1 FROM CON_COLLECTION WHERE ID = %2").arg(QString::fromLatin1(kPictureColumns)).arg(AItem));
    // An item that does not exist gives an empty list, which the size check in the test catches
    // before any position is read.
    return rows.isEmpty() ? QVariantList() : rows.first();
}

TEST_F(CollectionSwitchImagesTest, SwitchingTwiceRestoresPicturesFlagsAddressesAndIds)
{
    ASSERT_TRUE(list().locate(QStringLiteral("ID"), QVariant(1)));
    const QVariantList before = pictureState(*this, path, 1);
    page->acnImagesSwitch->trigger();
    const QVariantList once = pictureState(*this, path, 1);
    ASSERT_EQ(once.size(), 10);
    // Item 1 had no back pictures, so after the swap the front columns are null.
    EXPECT_TRUE(once[0].isNull());
    EXPECT_TRUE(once[1].isNull());
    EXPECT_EQ(once[2].toByteArray(), QByteArray("front small"));
    EXPECT_EQ(once[3].toByteArray(), QByteArray("front large"));
    // The flags started as front 1 and back 0, and have to change places with the pictures.
    EXPECT_EQ(once[4].toInt(), 0);
    EXPECT_EQ(once[5].toInt(), 1);
    EXPECT_EQ(once[6].toString(), QStringLiteral("https://example.org/back"));
    EXPECT_EQ(once[7].toString(), QStringLiteral("https://example.org/front"));
    EXPECT_EQ(once[8].toString(), QStringLiteral("B1"));
    EXPECT_EQ(once[9].toString(), QStringLiteral("F1"));
    // A swap is an edit of the item, so it also marks the row through SYNC. That column is not
    // among the picture columns and does not disturb the comparison after the second swap.
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT SYNC FROM CON_COLLECTION WHERE ID = 1")).toInt(), 1);
    EXPECT_FALSE(list().updatesPending());

    // The front now shows what an item without pictures shows.
    const QImage front = page->dbeImageFront->pixmap().toImage();
    ASSERT_TRUE(list().locate(QStringLiteral("ID"), QVariant(3)));
    // Moving the list's record is followed by an explicit refresh here, so that the picture box
    // shows item 3 before it is read.
    page->ShowFocusedPictures();
    EXPECT_EQ(front, page->dbeImageFront->pixmap().toImage());

    ASSERT_TRUE(list().locate(QStringLiteral("ID"), QVariant(1)));
    page->acnImagesSwitch->trigger();
    // A second swap must give back all ten values, nulls included.
    EXPECT_EQ(pictureState(*this, path, 1), before);
}

TEST_F(CollectionSwitchImagesTest, AFailedSaveLeavesTheListAndTheDatabaseAsBefore)
{
    // Arms the update trigger, so the swap reaches the database and is refused there.
    execIn(path, QStringLiteral("INSERT INTO TEST_FAIL (TABLE_NAME) VALUES ('UPDATE')"));
    ASSERT_TRUE(list().locate(QStringLiteral("ID"), QVariant(1)));
    const QVariantList before = pictureState(*this, path, 1);
    ScriptedMessageService messages;
    page->acnImagesSwitch->trigger();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(pictureState(*this, path, 1), before);
    EXPECT_FALSE(list().updatesPending());
    // The list must have taken back the swapped values too; otherwise it would show a state the
    // database does not have.
    EXPECT_EQ(list().fieldByName(QStringLiteral("IMAGE_FRONT_ID")).asString(), QStringLiteral("F1"));
    EXPECT_EQ(list().fieldByName(QStringLiteral("IMAGE_FRONT_LARGE")).asBytes(), QByteArray("front large"));
    // A later save of the item writes no swap.
    execIn(path, QStringLiteral("DELETE FROM TEST_FAIL"));
    // Sets by hand the flag that a double-click on a details row sets, so the post below runs as
    // an edit in the grid would.
    page->FDetailsEdit = true;
    list().edit();
    list().fieldByName(QStringLiteral("NOTE")).setAsString(QStringLiteral("later"));
    list().post();
    // NOTE is not a picture column, so any difference here would be a leftover of the failed swap.
    EXPECT_EQ(pictureState(*this, path, 1), before);
}

} // namespace

// ---- the guards of the catalog commands

namespace {

using CollectionCatalogGuardTest = CollectionItemCommandsTest;

// The main window as far as the guards see it: a search may be running (its download box).
class SearchHost : public TZentaroPageHost
{
public:
    TZentaroHomeRequests HomeRequests() const override { return {}; }
    void ClearHomeRequests() override {}
    bool CommandEnabled(const QString&) const override { return false; }
    // Records the command's name instead of running it, so a test can check what the page asked
    // for.
    bool TriggerCommand(const QString& AName) override
    {
        triggered << AName;
        return true;
    }
    Ribbon* PageRibbon() const override { return nullptr; }
    QWidget* ProgressStrip() const override { return nullptr; }
    void SetStatusPanelText(int, const QString&) override {}
    bool CatalogSearchRunning() const override { return running; }
    // Counts the requests to bring the search forward; nothing is shown.
    void ShowCatalogSearch() override { ++shown; }
    bool running = false;
    int shown = 0;
    QStringList triggered;
};

TEST_F(CollectionCatalogGuardTest, ARunningSearchIsOnlyBroughtToTheFront)
{
    FakeCatalogServer server;
    SearchHost host;
    host.running = true;
    // The host is global and the object lives on this test's stack, so it is taken out again
    // before the function ends, and before the checks.
    SetZentaroPageHost(&host);
    ScriptedMessageService messages;
    EXPECT_FALSE(page->CatalogCommandGuards());
    SetZentaroPageHost(nullptr);
    EXPECT_EQ(host.shown, 1);
    EXPECT_TRUE(messages.shown().isEmpty());
    // The guard must stop at the running search, before it asks the server anything.
    EXPECT_TRUE(server.requestedTargets().isEmpty());
}

TEST_F(CollectionCatalogGuardTest, AnUnreachableServerAsksRetryOrCancelAndNoServerSaysSo)
{
    FakeCatalogServer server;
    server.setFault(FakeHttpServer::Fault::Refuse);
    ScriptedMessageService messages;
    // Retry makes the guard try the server again, which fails again and asks a second time; Cancel
    // then ends it. That is why two messages are expected.
    messages.queueAnswer(TMsgDlgBtn::mbRetry);
    messages.queueAnswer(TMsgDlgBtn::mbCancel);
    EXPECT_FALSE(page->CatalogCommandGuards());
    ASSERT_EQ(messages.shown().size(), 2);
    for (const auto& shown : messages.shown()) {
        EXPECT_EQ(shown.text, QStringLiteral("Server unavailable. Please check your internet connection."));
        EXPECT_EQ(shown.buttons, TMsgDlgBtn::mbCancel | TMsgDlgBtn::mbRetry);
    }

    // With the server answering again the same guard lets the command through and stays silent.
    // The messages are cleared first, so the two from before do not count.
    server.setFault(FakeHttpServer::Fault::None);
    messages.clear();
    EXPECT_TRUE(page->CatalogCommandGuards());
    EXPECT_TRUE(messages.shown().isEmpty());

    // The address is kept and put back before the ASSERT below, because a failed ASSERT leaves the
    // function at once and the setting would stay empty.
    const QString address = Settings->CatalogServerAddress;
    Settings->CatalogServerAddress.clear();
    EXPECT_FALSE(page->CatalogCommandGuards());
    Settings->CatalogServerAddress = address;
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("No catalog server is set."));
    // Without an address a retry could not help, so the message offers only OK.
    EXPECT_EQ(messages.shown()[0].buttons, TMsgDlgButtons(TMsgDlgBtn::mbOK));
}

TEST_F(CollectionCatalogGuardTest, TheCountryButtonOpensTheCountryListEditor)
{
    SearchHost host;
    SetZentaroPageHost(&host);
    page->vgDetailsButtonClick(QStringLiteral("COU_ID"));
    SetZentaroPageHost(nullptr);
    // The button of the country row runs the command for the country list by name through the
    // host, and does not start editing the row.
    EXPECT_EQ(host.triggered, QStringList{QStringLiteral("acnDataCountry")});
    EXPECT_FALSE(page->FDetailsEdit);
}

} // namespace
