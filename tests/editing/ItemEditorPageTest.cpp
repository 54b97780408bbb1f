// The item editor opened by the collection page: "Add Coins Manually" hands the page's new row
// to the editor, "Save and Close" writes it with a purchase, and the page then shows the coin
// with its sums; "Edit Coins" opens the focused item; "Clone Existing Coin" copies it.

#include "../collection/CollectionTestSupport.h"
#include "../support/ScriptedMessageService.h"

#include "collection/FormZentaroCollection.h"
#include "data/DataModuleZentaroList.h"
#include "editing/FormZentaroCollectionAddSingle.h"
#include "framework/ZentaroItemEditorLinks.h"
#include "platform/data/Query.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <vector>

namespace {

// Joins a real page and a real editor over a fresh database file. The page's actions reach the
// editor through the hook set in SetUp and block while it is open, so a test hands its editor
// steps to whenShown before it triggers an action.
class ItemEditorPageTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // Larger than the number of items used here, so the page holds them on one page and its
        // row count can be compared with the table's.
        Settings->PageSize = 1000;
        Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
        path = newDatabase();
        {
            // The block lets go of this attachment before the data module connects to the same
            // file.
            auto att = attach(path);
            FillCollectionFixture(*att);
            // New items get IDs above 100, clear of the fixture's own low IDs.
            att->execute(QStringLiteral("SET GENERATOR CON_COLLECTION_ID_GEN TO 100"));
        }
        ASSERT_TRUE(dm->SetConnection(path));
        lists = std::make_unique<TDMZentaroList>();
        editor = std::make_unique<TfrmZentaroCollectionAddSingle>();
        // The lambda looks up the editor when it is called, so the hook must be cleared before the
        // editor is destroyed, as TearDown does.
        SetZentaroItemEditor([this](QWidget* AParent, const TZentaroItemEditorHandOver& AHandOver) {
            return editor->Execute(AParent, AHandOver);
        });
        page = std::make_unique<TfrmZentaroCollection>();
        page->resize(1200, 700);
        page->show();
        // The page is ready once FFormShow is set, which needs the event loop to run; a page that
        // takes over five seconds fails the setup.
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow; }, 5000));
    }
    void TearDown() override
    {
        // The hook goes first because it uses the editor, and the page goes before the editor and
        // the lists.
        SetZentaroItemEditor({});
        page.reset();
        editor.reset();
        lists.reset();
        DataModuleTest::TearDown();
    }
    // Runs AWork inside the editor's modal loop once it shows.
    void whenShown(std::function<void()> AWork)
    {
        // Polls every 20 ms, since the action that opens the editor does not return until the
        // editor closes. AWork therefore has to close the editor, or the triggering line would
        // wait for good.
        auto* timer = new QTimer(editor.get());
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, editor.get(), [this, timer, AWork] {
            if (!editor->isVisible())
                return;
            // Stopped before AWork runs: a nested event loop inside AWork could otherwise fire the
            // timer again and repeat the steps.
            timer->stop();
            timer->deleteLater();
            AWork();
        });
        timer->start();
    }

    QString path;
    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<TfrmZentaroCollectionAddSingle> editor;
    std::unique_ptr<TfrmZentaroCollection> page;
};

TEST_F(ItemEditorPageTest, AddCoinsManuallySavesTheNewCoinAndThePageShowsItWithItsSums)
{
    ScriptedMessageService messages;
    ASSERT_TRUE(page->acnAddSingle->isEnabled());
    EXPECT_TRUE(page->acnAddSingleClone->isEnabled());
    qint64 id = 0;
    whenShown([&] {
        // The new row already has its ID before it is saved, so it can be noted here and looked up
        // in the file later.
        id = editor->dsCollectionList()->fieldByName(QStringLiteral("ID")).asLargeInt();
        editor->dbeName->setText(QStringLiteral("Zeta"));
        Query& purchases = *editor->tabPurchases;
        purchases.append();
        purchases.fieldByName(QStringLiteral("PURCHASE_VALUE")).setAsFloat(12.5);
        // A quantity of 0 does not make the sum 0: a value of 12.5 still gives a purchase sum of
        // 12.5 in the file and on the page.
        purchases.fieldByName(QStringLiteral("PURCHASE_QUANTITY")).setAsInteger(0);
        purchases.post();
        editor->UpdatePurchaseSum();
        editor->acnSaveCloseExecute();
    });
    page->acnAddSingle->trigger();
    // No message may have appeared; if one did, its text is printed with the failure.
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    ASSERT_GT(id, 0);
    // Read from the database file, while the checks on the list below show that the page caught up
    // without a manual reload.
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT NAME FROM CON_COLLECTION WHERE ID = ?"), {id}).toString(), QStringLiteral("Zeta"));
    EXPECT_DOUBLE_EQ(valueIn(path, QStringLiteral("SELECT PURCHASE_SUM FROM CON_COLLECTION_PURCHASES WHERE COL_ID = ?"), {id}).toDouble(),
                     12.5);
    Query& list = *page->tabCollectionList;
    EXPECT_FALSE(list.isEditing());
    ASSERT_TRUE(list.locate(QStringLiteral("ID"), id));
    EXPECT_EQ(list.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Zeta"));
    EXPECT_DOUBLE_EQ(list.fieldByName(QStringLiteral("SUM_PURCHASE_SUM")).asFloat(), 12.5);
}

TEST_F(ItemEditorPageTest, EditCoinsOpensTheFocusedItemAndCancelLeavesItAsItWas)
{
    ScriptedMessageService messages;
    Query& list = *page->tabCollectionList;
    // The edit action works on the page's current row, so this choice decides which item the
    // editor opens.
    ASSERT_TRUE(list.locate(QStringLiteral("ID"), 2));
    QString shownName;
    whenShown([&] {
        shownName = editor->dbeName->text();
        // The change gives Cancel something to undo; the old name must then be back both in the
        // page's row and in the file.
        editor->dbeName->setText(QStringLiteral("Changed"));
        editor->acnCancelCloseExecute();
    });
    page->acnEditSingle->trigger();
    EXPECT_EQ(shownName, QStringLiteral("Beta O'Brien"));
    EXPECT_FALSE(list.isEditing());
    EXPECT_EQ(list.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Beta O'Brien"));
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT NAME FROM CON_COLLECTION WHERE ID = 2")).toString(), QStringLiteral("Beta O'Brien"));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(ItemEditorPageTest, CloneExistingCoinCopiesTheFocusedItemIntoANewOne)
{
    ScriptedMessageService messages;
    Query& list = *page->tabCollectionList;
    ASSERT_TRUE(list.locate(QStringLiteral("ID"), 2));
    qint64 id = 0;
    QString shownName;
    // -1 tells "the steps never ran" apart from "no keywords were copied".
    int links = -1;
    whenShown([&] {
        id = editor->dsCollectionList()->fieldByName(QStringLiteral("ID")).asLargeInt();
        shownName = editor->dbeName->text();
        links = editor->tabKeywordsAlready->recordCount();
        editor->acnSaveCloseExecute();
    });
    page->acnAddSingleClone->trigger();
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shownName, QStringLiteral("Beta O'Brien"));
    EXPECT_EQ(links, 1);
    // The clone must be a new row and not item 2 itself.
    ASSERT_GT(id, 4);
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT NAME FROM CON_COLLECTION WHERE ID = ?"), {id}).toString(),
              QStringLiteral("Beta O'Brien"));
    // The clone takes over the keyword link but none of the sales.
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT KEY_ID FROM CON_COL_KEY_LINK WHERE COL_ID = ?"), {id}).toLongLong(), 9202);
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_SALES WHERE COL_ID = ?"), {id}).toInt(), 0);
    EXPECT_FALSE(list.isEditing());
    EXPECT_TRUE(list.locate(QStringLiteral("ID"), id));
}

// The page's counters after an editor session of saves and deletes equal the items the page's
// filter selects (here every item) and the rows the page holds.
TEST_F(ItemEditorPageTest, TheCountsFollowTheItemsAnEditorSessionSavedAndDeleted)
{
    // The steps a session is built from. Each case is a list of them, run in order inside one
    // opening of the editor.
    enum TStep { Name, Save, SaveNew, First, Delete };
    const struct
    {
        const char* session;
        bool edit;  // "Edit Coins" on the focused item, else "Add Coins Manually"
        std::vector<TStep> steps;
    } cases[] = {
        {"a new item saved, then deleted", false, {Name, Save, Delete}},
        {"a new item saved, then another item deleted", false, {Name, Save, First, Delete}},
        {"two new items saved, the second deleted", false, {Name, SaveNew, Name, Save, Delete}},
        {"a new item deleted before it was saved", false, {Name, Delete}},
        {"the edited item deleted", true, {Delete}},
        {"the edited item deleted, then the next one", true, {Delete, Delete}},
    };
    // Deletes then run without a confirmation, which nothing here would answer.
    Settings->ConformationDelete = false;
    Query& list = *page->tabCollectionList;
    // Counts across the cases, so the names "New 1", "New 2" and so on do not repeat.
    int named = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.session);
        ScriptedMessageService messages;
        whenShown([&] {
            for (TStep step : c.steps) {
                // A step may close the editor, for instance a delete; the steps left are then
                // dropped.
                if (!editor->isVisible())
                    return;
                switch (step) {
                case Name:
                    editor->dbeName->setText(QStringLiteral("New %1").arg(++named));
                    break;
                case Save:
                    editor->acnSaveExecute();
                    break;
                case SaveNew:
                    editor->acnSaveNewExecute();
                    break;
                case First:
                    // Moves off the item just saved, so the delete that follows hits a different
                    // one.
                    editor->MoveRecord(TfrmZentaroCollectionAddSingle::TRecordMove::First);
                    break;
                case Delete:
                    editor->acnDeleteExecute();
                    break;
                }
            }
            // Closes an editor that is still open, so that the trigger below can return.
            if (editor->isVisible())
                editor->acnCancelCloseExecute();
        });
        (c.edit ? page->acnEditSingle : page->acnAddSingle)->trigger();
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
        // The cases share one database and each starts from what the last one left, so the
        // expected count is read from the file and not written down as a number.
        const int stored = valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")).toInt();
        // Three separate counts have to agree with the table: the total, the filtered total and
        // the rows loaded.
        EXPECT_EQ(page->FRecCount, stored);
        EXPECT_EQ(page->FRecCountView, stored);
        EXPECT_EQ(list.recordCount(), stored);
    }
}

} // namespace
