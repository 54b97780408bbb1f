// Editing many items at once from the collection page, checked in the database: "Edit Multi
// Coins" and "Edit Multi Quantities" driven by stand-ins of their dialogs, and the frame "Edit
// Multi Coins (Table)" sets up for its editor (the dialogs belong to the item-editing folder and
// are reached through framework/ZentaroMultiEditDialogs.h).

#include "CollectionTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "collection/ZentaroCollectionListViews.h"
#include "data/DataModuleZentaroList.h"
#include "framework/ZentaroMultiEditDialogs.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

// What the stand-in dialogs answer: the ticked pairs (tag = place in the list) and the boxes.
struct DialogScript
{
    bool ok = true;
    // First is the column, second the new text. An empty text clears the column: the pair
    // "COU_ID", "" is expected to leave NULL in the database.
    QList<std::pair<QString, QString>> pairs;
    bool front = false, back = false, additional = false;
    bool editExisting = true;
    QVariant conditionId;
    QString conditionName;
    bool changeStatusesGiven = false;        // what the page ticked before showing
    // Empty means the user left the box as the page set it, which is different from unticking it
    // (a stored false).
    std::optional<bool> changeStatusesChosen;  // what the user made of it
    QString multiAddText;  // what the page gave labMultiAdd
    int shown = 0;
};

// Both dialogs ask for their ticked columns through the same four methods, so one template over
// the dialog interface answers for either of them.
template <typename Base>
class ScriptedChoices : public Base
{
public:
    // Only a reference is kept, so the script has to outlive the dialog. As a member of the
    // fixture it does, because TearDown destroys the page first.
    explicit ScriptedChoices(DialogScript& AScript) : m_script(AScript) {}
    bool Exec() override
    {
        // Counted before the answer is given, so a cancelled dialog counts as shown too.
        ++m_script.shown;
        return m_script.ok;
    }
    QList<int> TickedTags() const override
    {
        // The tags are simply 0 to size - 1; two pairs give 0 and 1, and the two getters below
        // turn each tag back into its pair.
        QList<int> tags;
        for (int t = 0; t < m_script.pairs.size(); ++t)
            tags << t;
        return tags;
    }
    // value() returns an empty pair for a tag outside the list, so a wrong tag yields an empty
    // column name instead of a crash.
    QString GetFieldName(int ATag) const override { return m_script.pairs.value(ATag).first; }
    QString GetEditValue(int ATag) const override { return m_script.pairs.value(ATag).second; }

protected:
    DialogScript& m_script;
};

class ScriptedItemsDialog : public ScriptedChoices<TZentaroMultiEditDialog>
{
public:
    using ScriptedChoices::ScriptedChoices;
    bool RemoveImagesFront() const override { return m_script.front; }
    bool RemoveImagesBack() const override { return m_script.back; }
    bool RemoveImagesAdditional() const override { return m_script.additional; }
};

class ScriptedQuantityDialog : public ScriptedChoices<TZentaroMultiEditQuantityDialog>
{
public:
    using ScriptedChoices::ScriptedChoices;
    bool EditExisting() const override { return m_script.editExisting; }
    QVariant ConditionId() const override { return m_script.conditionId; }
    QString ConditionName() const override { return m_script.conditionName; }
    // The user's choice wins, otherwise the box stays as the page set it: given false and chosen
    // true answers true, given true with no choice also answers true.
    bool ChangeStatuses() const override { return m_script.changeStatusesChosen.value_or(m_script.changeStatusesGiven); }
    // Writes the page's value apart from the user's choice, so a test can still check what the
    // page passed in after the dialog has answered differently.
    void SetChangeStatuses(bool AOn) override { m_script.changeStatusesGiven = AOn; }
    void SetMultiAddText(const QString& AText) override { m_script.multiAddText = AText; }
    // These three texts stay empty; a test that wants to change such columns names them in the
    // script's pairs.
    QString CertifiedByText() const override { return {}; }
    QString AlbumText() const override { return {}; }
    QString Location1Text() const override { return {}; }
};

// What the stand-in table editor saw of the main list while it ran, and how it ends.
struct TableScript
{
    // Throw leaves Exec through an exception, which lets a test check that the page restores its
    // list on that path as well.
    enum class End { Ok, Cancel, Throw } end = End::Cancel;
    bool editFirstRow = false;  // leaves an unsaved change in the list before it ends
    int shown = 0;
    QList<qint64> rows;         // the ids the list showed
    bool flagSet = false;       // FMultiEditTable
    bool pageHandlersOff = false;
    bool gridEventsOn = true;
    QSize size;
    GridView* layoutFrom = nullptr;
};

// Takes the page besides the script because the state to be checked, the page's flag and its grid
// events, exists only while Exec runs.
class ScriptedTableDialog : public TZentaroMultiEditTableDialog
{
public:
    ScriptedTableDialog(TableScript& AScript, TfrmZentaroCollection& APage) : m_script(AScript), m_page(APage) {}
    void Resize(const QSize& ASize) override { m_script.size = ASize; }
    void SetListDetailsPicture(GridView* AView) override { m_script.layoutFrom = AView; }
    GridView* ListDetailsPicture() const override { return nullptr; }
    // Has to be called before Exec, which dereferences the list without checking it.
    void SetCollectionList(Query* AList) override { m_list = AList; }
    bool Exec() override
    {
        ++m_script.shown;
        Query& list = *m_list;
        // The same script is used for several runs, so the ids of the previous run have to go
        // first.
        m_script.rows.clear();
        // Walks the list by its cursor and so collects the rows that the page left visible to the
        // editor. The cursor ends behind the last row.
        for (list.first(); !list.eof(); list.next())
            m_script.rows << list.fieldByName(QStringLiteral("ID")).asLargeInt();
        m_script.flagSet = m_page.FMultiEditTable;
        // True only when both handlers are detached. One that is still attached would react to the
        // cursor moves and the post made below.
        m_script.pageHandlersOff = !list.beforePost && !list.afterScroll;
        m_script.gridEventsOn = m_page.GridEventsEnabled();
        if (m_script.editFirstRow) {
            // Back to the first row, since the loop above left the cursor at the end and edit()
            // needs a row to work on.
            list.first();
            list.edit();
            list.fieldByName(QStringLiteral("NOTE")).setAsString(QStringLiteral("never saved"));
            // post() completes the row in the list but does not bring it to the database; this is
            // the pending change that the page has to drop.
            list.post();
        }
        // Thrown after the edit on purpose, so that the exception meets a list that still holds a
        // pending change.
        if (m_script.end == TableScript::End::Throw)
            throw std::runtime_error("the editor broke");
        return m_script.end == TableScript::End::Ok;
    }

private:
    TableScript& m_script;
    TfrmZentaroCollection& m_page;
    Query* m_list = nullptr;
};

// Each test gets a fresh database and a shown page. SetUp builds in the order database,
// connection, list module, dialog factories, page, and TearDown starts with the page because it
// uses all the others.
class CollectionMultiEditTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // Far above the number of items in the fixture, so paging does not hide an item that a
        // test wants to select.
        Settings->PageSize = 1000;
        Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
        path = newDatabase();
        {
            // The block ends the life of this handle before the data module connects to the same
            // database.
            auto att = attach(path);
            ids = FillCollectionFixture(*att);
            // Gives the items a known start: a stamp that is not NULL later must come from the
            // edit, and the 5 differs from both outcomes the tests expect for that column, -1 and
            // NULL.
            att->execute(QStringLiteral("UPDATE CON_COLLECTION SET RECORD_LAST_COLNECT_DATA_EDIT = NULL, "
                                        "WORLD_COINS_NUMBER = 'KM 5', WORLD_COINS_NUMBER_K = 5"));
            // One extra picture for each of the items 1 to 4, so the pictures of any two of them
            // count 2 until they are removed.
            for (int item = 1; item <= 4; ++item)
                att->execute(QStringLiteral("INSERT INTO CON_IMAGE (COL_ID, NAME, POS) VALUES (?, 'extra', 1)"), {item});
            att->execute(QStringLiteral("CREATE EXCEPTION E_TEST_FAIL 'forced failure'"));
            // This table is a switch: while it is empty updates pass, and one row in it makes the
            // trigger below refuse them.
            att->execute(QStringLiteral("CREATE TABLE TEST_FAIL (ID INTEGER)"));
            // Fires before an update of CON_COLLECTION, so a test can provoke a genuine database
            // error in the middle of a save by inserting a single row into TEST_FAIL.
            att->execute(QStringLiteral("CREATE TRIGGER TEST_FAIL_UPDATE FOR CON_COLLECTION BEFORE UPDATE AS BEGIN "
                                        "IF (EXISTS(SELECT 1 FROM TEST_FAIL)) THEN EXCEPTION E_TEST_FAIL; END"));
        }
        ASSERT_TRUE(dm->SetConnection(path));
        lists = std::make_unique<TDMZentaroList>();
        // Installed before the page is built, because the first test expects both commands to be
        // enabled without asking for an update. The factories capture the fixture, so TearDown has
        // to remove them.
        SetZentaroMultiEditDialogs(
            [this](QWidget*) { return std::make_unique<ScriptedItemsDialog>(script); },
            [this](QWidget*) { return std::make_unique<ScriptedQuantityDialog>(script); });
        page = std::make_unique<TfrmZentaroCollection>();
        page->resize(1200, 700);
        page->show();
        // The page is not ready when show() returns; FFormShow tells when it is. The wait gives up
        // after five seconds and fails the test.
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow; }, 5000));
        ASSERT_TRUE(page->tabCollectionList->active());
    }
    void TearDown() override
    {
        page.reset();
        // The factories point into this fixture, and one left installed would reach a destroyed
        // object in the next test.
        SetZentaroMultiEditDialogs({}, {});
        SetZentaroMultiEditTableDialog({});
        lists.reset();
        DataModuleTest::TearDown();
    }

    Query& list() { return *page->tabCollectionList; }
    // Finds the row by reading values directly, without moving the cursor, and returns -1 when the
    // list does not hold the item.
    int rowOfItem(qint64 id)
    {
        const int f = list().fieldIndex(QStringLiteral("ID"));
        for (int row = 0; row < list().recordCount(); ++row)
            if (list().valueAt(row, f).toLongLong() == id)
                return row;
        return -1;
    }
    // Replaces the selection by whole rows in the order given. A selection model does not change
    // its current row on select(), so the focused item stays where it was.
    void select(const QList<qint64>& items)
    {
        GridView* view = page->dbgList->activeView();
        view->selectionModel()->clearSelection();
        for (qint64 id : items)
            view->selectionModel()->select(page->dsCollectionList->index(rowOfItem(id), 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Leaves no earlier multiple selection behind, so the commands act on one item. The assertion
    // confirms that the list's cursor followed the grid; it ends this helper but not the calling
    // test.
    void focus(qint64 id)
    {
        select({});
        page->dbgList->activeView()->setCurrentRow(rowOfItem(id));
        ASSERT_EQ(list().fieldByName(QStringLiteral("ID")).asLargeInt(), id);
    }
    // Reads from the database and not from the page's list, so a change that is merely pending in
    // the list does not show up here. The column goes into the SQL as text and must be a plain
    // column name.
    QVariant stored(qint64 id, const char* column)
    {
        return valueIn(path, QStringLiteral("SELECT %1 FROM CON_COLLECTION WHERE ID = %2").arg(QString::fromLatin1(column)).arg(id));
    }
    // A NULL result converts to 0, so a 0 alone does not prove that a row exists.
    qint64 count(const QString& sql) { return valueIn(path, sql).toLongLong(); }

    QString path;
    CollectionFixtureIds ids;
    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<TfrmZentaroCollection> page;
    // Both scripts start with their defaults in each test, because GoogleTest creates a new
    // fixture object per test.
    DialogScript script;
    TableScript table;
};

TEST_F(CollectionMultiEditTest, TheCommandsAreEnabledOnlyWhileTheirDialogsAreInstalled)
{
    EXPECT_TRUE(page->acnEditMulti->isEnabled());
    EXPECT_TRUE(page->acnEditMultiQuantites->isEnabled());
    EXPECT_TRUE(page->PopupMenuCollectionGrid->actions().contains(page->acnEditMultiQuantites));
    SetZentaroMultiEditDialogs({}, {});
    // The tests call this after swapping the factories so that the commands are worked out again.
    page->UpdateMultiEditCommands();
    EXPECT_FALSE(page->acnEditMulti->isEnabled());
    EXPECT_FALSE(page->acnEditMultiQuantites->isEnabled());
    // The handler is called directly because a disabled QAction would ignore trigger(); it has to
    // cope with a missing dialog by itself.
    page->acnEditMultiExecute();  // and does nothing
    EXPECT_EQ(script.shown, 0);
}

TEST_F(CollectionMultiEditTest, TickedColumnsReachEverySelectedItemAndOnlyCatalogueColumnsStampTheOutsideData)
{
    // The focused item alone when fewer than two are selected.
    focus(3);
    // NOTE is the user's own column, so the edit must leave the stamp of the outside data at NULL.
    script.pairs = {{"NOTE", "only a note"}};
    page->acnEditMultiExecute();
    EXPECT_EQ(script.shown, 1);
    EXPECT_EQ(stored(3, "NOTE").toString(), QStringLiteral("only a note"));
    EXPECT_TRUE(stored(3, "RECORD_LAST_COLNECT_DATA_EDIT").isNull());
    EXPECT_TRUE(stored(1, "NOTE").isNull());

    select({4, 1});
    // Three kinds of value in one run: an empty id that clears the country with its stored name, a
    // catalogue number without digits, and a plain text.
    script.pairs = {{"COU_ID", ""}, {"WORLD_COINS_NUMBER", "no digits"}, {"WEIGHT", "5 g"}};
    page->acnEditMultiExecute();
    for (qint64 item : {1, 4}) {
        SCOPED_TRACE(item);
        EXPECT_TRUE(stored(item, "COU_ID").isNull());
        EXPECT_TRUE(stored(item, "COU_NAME").isNull());
        // Text without a number gives -1, while an empty text gives NULL, as the second run below
        // shows. Both replace the 5 from SetUp.
        EXPECT_EQ(stored(item, "WORLD_COINS_NUMBER_K").toInt(), -1);
        EXPECT_EQ(stored(item, "WEIGHT").toString(), QStringLiteral("5 g"));
        EXPECT_FALSE(stored(item, "RECORD_LAST_COLNECT_DATA_EDIT").isNull());
        EXPECT_EQ(stored(item, "SYNC").toInt(), 1);
    }
    // Item 2 was not selected and keeps its country and the 5.
    EXPECT_EQ(stored(2, "COU_ID").toLongLong(), ids.c2);
    EXPECT_EQ(stored(2, "WORLD_COINS_NUMBER_K").toInt(), 5);
    // Everything was saved, so nothing may be left waiting in the list for a later save to pick
    // up.
    EXPECT_FALSE(list().updatesPending());
    // The list shows what was stored.
    ASSERT_TRUE(list().locate(QStringLiteral("ID"), 4));
    EXPECT_TRUE(list().fieldByName(QStringLiteral("COU_NAME")).isNull());

    select({2, 3});
    // Setting only the id must also fill the stored country name, here the one that belongs to c1.
    script.pairs = {{"WORLD_COINS_NUMBER", ""}, {"COU_ID", QString::number(ids.c1)}};
    page->acnEditMultiExecute();
    for (qint64 item : {2, 3}) {
        EXPECT_TRUE(stored(item, "WORLD_COINS_NUMBER_K").isNull()) << item;
        EXPECT_EQ(stored(item, "COU_NAME").toString(), QStringLiteral("Countria")) << item;
    }
}

TEST_F(CollectionMultiEditTest, RemovingAdditionalPicturesReachesItemsOffThePageAndAFailedSaveWritesNothing)
{
    // Item 4 is not on the page; its pictures go all the same.
    ASSERT_TRUE(list().locate(QStringLiteral("ID"), 1));
    // Calls the page's method with ids directly, so neither the selection nor a dialog takes part.
    // Of the three picture flags only the last, the additional pictures, is set.
    EXPECT_TRUE(page->EditMultiCoins({1, 4}, {{QStringLiteral("IMAGE"), QStringLiteral("1")}},
                                     MultiEdit::TPictures{false, false, true}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_IMAGE WHERE COL_ID IN (1, 4)")), 0);
    // Items 2 and 3 were not named and keep one picture each, which the failing save below relies
    // on.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_IMAGE WHERE COL_ID IN (2, 3)")), 2);

    // A save the database refuses: nothing written, the list as stored, the window usable.
    attach(path)->execute(QStringLiteral("INSERT INTO TEST_FAIL (ID) VALUES (1)"));
    select({2, 3});
    script.pairs = {{"NOTE", "never stored"}};
    // The run is to change a text and remove pictures together, so the checks below can tell
    // whether a refused update leaves half of the work behind.
    script.additional = true;
    // The difference is checked and not the total, so messages shown earlier do not matter.
    const int shownBefore = int(messages.texts().size());
    page->acnEditMultiExecute();
    // Delivers queued events, so a message that is shown with a delay is counted as well.
    QApplication::processEvents();
    EXPECT_EQ(int(messages.texts().size()), shownBefore + 1);  // the failure is shown
    // Still one picture each: the removal must not survive when the update of the same run is
    // refused.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_IMAGE WHERE COL_ID IN (2, 3)")), 2);
    EXPECT_TRUE(stored(2, "NOTE").isNull());
    EXPECT_FALSE(list().updatesPending());
    ASSERT_TRUE(list().locate(QStringLiteral("ID"), 2));
    EXPECT_TRUE(list().fieldByName(QStringLiteral("NOTE")).isNull());
    // Qt returns null when no override cursor is set, so a wait cursor left behind by the failure
    // would be noticed here.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(page->isEnabled());
    EXPECT_TRUE(page->dbgList->isEnabled());
}

TEST_F(CollectionMultiEditTest, QuantitiesAreEditedOrAppendedPerItemAndStatusesFollowOnlyWhenAsked)
{
    const qint64 have = ids.have;
    // Looks a row up by item and condition text. The column is put into the SQL as text, since a
    // name cannot be bound, while the values are parameters.
    auto quantity = [&](qint64 item, const char* condition, const char* column) {
        return valueIn(path, QStringLiteral("SELECT %1 FROM CON_COLLECTION_QUANTITES WHERE COL_ID = ? AND CONDITION = ?")
                                 .arg(QString::fromLatin1(column)),
                       {item, QString::fromLatin1(condition)});
    };
    auto rowsOf = [&](qint64 item) {
        return count(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_QUANTITES WHERE COL_ID = %1").arg(item));
    };
    // Gives 1 when the item is linked to the status in ids.have and 0 when it is not.
    auto linked = [&](qint64 item) {
        return count(QStringLiteral("SELECT COUNT(*) FROM CON_COL_STA_LINK WHERE COL_ID = %1 AND STA_ID = %2").arg(item).arg(have));
    };
    // Item 1 holds "UNC", item 3 nothing: item 3 gets a row of "UNC".
    select({1, 3});
    // The page hands this box to the dialog. As the script holds no choice of the user yet, the
    // dialog answers false and no status may change.
    page->chkQuantitesChangeStatuses->setChecked(false);
    script.pairs = {{"QUANTITY_HAVE", "6"}};
    script.conditionId = 77;
    // The blanks around the name must not matter: the existing "UNC" row of item 1 has to be
    // found, and the new row of item 3 is stored as "UNC".
    script.conditionName = QStringLiteral(" UNC ");
    page->acnEditMultiQuantitesExecute();
    EXPECT_EQ(script.multiAddText, QStringLiteral("You have 2 selected records"));
    EXPECT_EQ(quantity(1, "UNC", "QUANTITY_HAVE").toInt(), 6);
    // Still one row, so the existing one was changed and no second one appended.
    EXPECT_EQ(rowsOf(1), 1);
    EXPECT_EQ(quantity(3, "UNC", "QUANTITY_HAVE").toInt(), 6);
    EXPECT_EQ(quantity(3, "UNC", "SYNC").toInt(), 1);
    EXPECT_EQ(linked(3), 0);  // the box was not ticked

    // With the box ticked the system statuses follow; the page's box follows the dialog's.
    select({3, 2});
    // The pairs still set 6. Item 3 already has its row from the first run, so this run shows that
    // the link also appears when an existing row is edited.
    script.changeStatusesChosen = true;
    page->acnEditMultiQuantitesExecute();
    EXPECT_EQ(linked(3), 1);
    // It was unticked at the start of the test, so the tick can only have come from the dialog's
    // answer.
    EXPECT_TRUE(page->chkQuantitesChangeStatuses->isChecked());

    // Only zeros on an existing row delete it.
    focus(1);
    // All these columns become zero or blank in one edit, which leaves nothing worth keeping in
    // the row; the count for item 1 must drop from 1 to 0.
    script.pairs = {{"QUANTITY_HAVE", "0"}, {"QUANTITY_SELL", "0"}, {"VALUE_SELL", "0"}, {"VALUE_PRICE", "0"},
                    {"CERTIFIED_BY", ""}, {"LOCATION_ALBUM", ""}, {"LOCATION_ALBUM_PAGE", ""}, {"LOCATION1", ""}};
    // With no choice stored the dialog answers with whatever the page passes in, so the next check
    // sees the remembered box.
    script.changeStatusesChosen.reset();
    page->acnEditMultiQuantitesExecute();
    EXPECT_TRUE(script.changeStatusesGiven);  // the page's box, ticked by the last run
    EXPECT_EQ(rowsOf(1), 0);
}

TEST_F(CollectionMultiEditTest, TwoThousandItemsAreReadForTheirQuantitiesWithoutAnError)
{
    QList<qint64> many;
    // Ids far beyond the items that exist. Firebird has traditionally limited an IN list to 1500
    // values, so one list of all 2000 would be an error there.
    for (qint64 id = 1; id <= 2000; ++id)
        many << id;
    MultiEdit::TQuantityEdit edit;
    // Only one column is set to zero, unlike the deletion in the test before, so the existing
    // "UNC" row of item 1 stays.
    edit.values = {{QStringLiteral("QUANTITY_HAVE"), QStringLiteral("0")}};
    edit.conditionId = 77;
    edit.conditionName = QStringLiteral("UNC");
    // Rows that stay empty are not written, so the ids without an item cost nothing.
    EXPECT_TRUE(page->EditMultiQuantities(many, edit, false));
    // Together with the next check this shows that item 1 got its zero while no rows were appended
    // for the other ids; the zero alone could also come from a NULL.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_QUANTITES")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT QUANTITY_HAVE FROM CON_COLLECTION_QUANTITES WHERE COL_ID = 1")), 0);
}

TEST_F(CollectionMultiEditTest, TheTableEditorSeesThePageOrTheSelectionAndTheListComesBackInEveryOutcome)
{
    EXPECT_FALSE(page->acnEditMultiTable->isEnabled());  // until the editor is installed
    SetZentaroMultiEditTableDialog([this](QWidget*) { return std::make_unique<ScriptedTableDialog>(table, *page); });
    page->UpdateMultiEditCommands();
    ASSERT_TRUE(page->acnEditMultiTable->isEnabled());
    EXPECT_TRUE(page->PopupMenuCollectionGrid->actions().contains(page->acnEditMultiTable));

    QList<qint64> pageIds;
    for (list().first(); !list().eof(); list().next())
        pageIds << list().fieldByName(QStringLiteral("ID")).asLargeInt();
    // The cases below use the first three ids by index.
    ASSERT_GE(pageIds.size(), 3);
    const auto listIsBack = [&] {
        EXPECT_FALSE(page->FMultiEditTable);
        EXPECT_TRUE(page->GridEventsEnabled());
        EXPECT_TRUE(list().beforePost);
        EXPECT_TRUE(list().afterScroll);
        EXPECT_FALSE(list().filtered());
        EXPECT_EQ(list().recordCount(), int(pageIds.size()));
        EXPECT_FALSE(list().updatesPending());
    };

    struct Case
    {
        const char* what;
        QList<qint64> selected;  // empty: only the focused row
        TableScript::End end;
        // One focused row opens the editor on the whole page, two or more selected rows restrict
        // it to these.
        bool sees_page;
    } cases[] = {
        {"one focused row, cancelled", {}, TableScript::End::Cancel, true},
        {"two selected, saved", {pageIds[2], pageIds[0]}, TableScript::End::Ok, false},
        {"two selected, the editor fails with a change unsaved", {pageIds[0], pageIds[1]}, TableScript::End::Throw, false},
    };
    // The cases share one page, so each also starts from the state that the one before left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.selected.isEmpty())
            focus(pageIds[1]);
        else
            select(c.selected);
        table.end = c.end;
        // Only the failing case leaves a change behind; there the page has to drop it while
        // handling the exception.
        table.editFirstRow = c.end == TableScript::End::Throw;
        const int shownBefore = int(messages.texts().size());
        page->acnEditMultiTableExecute();
        QApplication::processEvents();
        EXPECT_EQ(table.shown, 1);
        // Back to zero, so the check above can expect exactly one run in each case.
        table.shown = 0;
        QList<qint64> expected = c.sees_page ? pageIds : c.selected;
        // Both sides are sorted because the order does not matter here: the second case selects
        // the third row before the first, while the editor walks the list in its own order.
        std::sort(expected.begin(), expected.end());
        QList<qint64> seen = table.rows;
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, expected);
        EXPECT_TRUE(table.flagSet);
        EXPECT_TRUE(table.pageHandlersOff);
        EXPECT_FALSE(table.gridEventsOn);
        EXPECT_EQ(table.layoutFrom, page->dbgList->tvListDetailsPicture);
        // The editor is 50 pixels smaller than the page's window each way, so 1200 by 700 gives
        // 1150 by 650.
        EXPECT_EQ(table.size, page->window()->size() - QSize(50, 50));
        listIsBack();
        // A failing editor is reported, and what it left unsaved is dropped.
        EXPECT_EQ(int(messages.texts().size()), shownBefore + (c.end == TableScript::End::Throw ? 1 : 0));
        // Checks database and list for each item, since the dropped note could survive in either.
        // The locate is asserted because a failed one would compare the wrong row.
        for (qint64 item : pageIds) {
            EXPECT_NE(stored(item, "NOTE").toString(), QStringLiteral("never saved")) << item;
            ASSERT_TRUE(list().locate(QStringLiteral("ID"), item));
            EXPECT_NE(list().fieldByName(QStringLiteral("NOTE")).asString(), QStringLiteral("never saved")) << item;
        }
    }
}

} // namespace
