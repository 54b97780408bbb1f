// Keyword and status assignment: the two pickers, the link writes of one and many items, the
// ticks of the Keywords / Status tab and the status marks of the loaded rows that follow them.

#include "CollectionTestSupport.h"
#include "../support/ScriptedMessageService.h"

#include "collection/FormZentaroCollection.h"
#include "collection/FormZentaroMultiSelectKeywords.h"
#include "collection/FormZentaroMultiSelectStatus.h"
#include "collection/ZentaroCollectionListViews.h"
#include "collection/ZentaroCollectionSelectionRun.h"
#include "collection/ZentaroCollectionStatusTree.h"
#include "data/ZentaroKeywordLinks.h"
#include "data/ZentaroSave.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QProgressDialog>
#include <QTest>
#include <QTreeWidget>

namespace {

// ---- the in-memory status columns

TEST(CollectionAssignTest, StatusTextsFollowALinkAndAnUnlink)
{
    using namespace StatusAssignment;
    // The colour flag picks the pair of functions and add picks the direction. Indexes are
    // compared as whole entries: taking 12 out of "4,1" changes nothing. An index already in the
    // text is not added twice. A new one goes to the end, so "4,7" plus 12 gives "4,7,12". Taking
    // system index 1 out of "3,1" keeps the comma and gives "3,".
    const struct
    {
        const char* before;
        const char* index;
        bool add;
        bool color;
        const char* after;
    } cases[] = {
        {"1", "3", true, false, "1,3"},     {"", "3", true, false, "3"},       {"1,3", "3", true, false, "1,3"},
        {"1,3", "1", false, false, "3"},    {"3,1", "1", false, false, "3,"},  {"1", "1", false, false, ""},
        {"4,12,7", "12", false, true, "4,7"}, {"12", "12", false, true, ""},   {"4,7", "12", true, true, "4,7,12"},
        {"4,12", "12", true, true, "4,12"}, {"", "12", true, true, "12"},      {"4,1", "12", false, true, "4,1"},
    };
    for (const auto& c : cases) {
        // Names the row of the table in a failure message, since the cases share one EXPECT.
        SCOPED_TRACE(std::string(c.before) + " " + c.index);
        const QString before = QString::fromLatin1(c.before), index = QString::fromLatin1(c.index);
        const QString after = c.color ? (c.add ? AddColorIndex(before, index) : RemoveColorIndex(before, index))
                                      : (c.add ? AddSystemIndex(before, index) : RemoveSystemIndex(before, index));
        EXPECT_EQ(after, QString::fromLatin1(c.after));
    }
}

// ---- the keyword picker (no database: the rows are given)

QList<TfrmZentaroMultiSelectKeywords::TKeywordRow> keywordRows()
{
    // The rows are given unsorted, in mixed case and with a quote in one name. Sorted without
    // regard to case they read alpha, Beta, Gamma, O'Neil, zeta, which is 5, 7, 3, 9, 1.
    return {{1, QStringLiteral("zeta")}, {3, QStringLiteral("Gamma")}, {5, QStringLiteral("alpha")},
            {7, QStringLiteral("Beta")}, {9, QStringLiteral("O'Neil")}};
}

// Keeps the order in which the picker holds its rows, so a comparison with this list checks the
// sorting too.
QList<qint64> rowIds(const TfrmZentaroMultiSelectKeywords& dlg)
{
    QList<qint64> ids;
    for (const auto& r : dlg.tabKeywords())
        ids << r.id;
    return ids;
}

TEST(CollectionAssignTest, KeywordPickerListsTheGivenKeywordsFirstAndTogglesThem)
{
    // The ids arrive as text. The blank before 3 does no harm, and 99, which no row has, is
    // dropped without a trace in the lists below. The 0 selects the mode for one item; the next
    // test passes 1 for many.
    TfrmZentaroMultiSelectKeywords dlg({QStringLiteral("7"), QStringLiteral(" 3"), QStringLiteral("99")}, 0,
                                       keywordRows());
    // The ticked rows 7 and 3 lead, then the rest by name: alpha, O'Neil, zeta.
    EXPECT_EQ(rowIds(dlg), (QList<qint64>{7, 3, 5, 9, 1}));
    EXPECT_EQ(dlg.IdsWith(1), (QList<qint64>{7, 3}));
    EXPECT_EQ(dlg.labSelectedKeywords->text(), QStringLiteral("Beta, Gamma"));
    // The dialog is not shown here, so isVisible would be false for each of its children. isHidden
    // tells whether the panel itself was hidden.
    EXPECT_TRUE(dlg.panMultiItems->isHidden());
    EXPECT_EQ(dlg.size(), QSize(350, 650));
    // For one item there are two states. Row 7 goes off, row 5 goes on and off again, row 1 goes
    // on, which leaves 3 and 1.
    dlg.ClickTick(7);
    dlg.DoubleClickName(5);
    dlg.DoubleClickName(5);
    dlg.DoubleClickName(1);
    // Ticking does not sort the rows again: both lists still follow 7, 3, 5, 9, 1.
    EXPECT_EQ(dlg.IdsWith(1), (QList<qint64>{3, 1}));
    EXPECT_EQ(dlg.IdsWith(0), (QList<qint64>{7, 5, 9}));
    EXPECT_EQ(dlg.labSelectedKeywords->text(), QStringLiteral("Gamma, zeta"));

    // The filter keeps the ticked rows; it ignores case, and a quote is plain text.
    dlg.SetFilterText(QStringLiteral("ALP"));
    // Only alpha matches the text; 3 and 1 are here because they are ticked. Rows keep their
    // places, so 5 stands between them.
    EXPECT_EQ(dlg.VisibleIds(), (QList<qint64>{3, 5, 1}));
    dlg.SetFilterText(QStringLiteral("nothing like it"));
    EXPECT_EQ(dlg.VisibleIds(), (QList<qint64>{3, 1}));
    dlg.SetFilterText(QStringLiteral("o'n"));
    EXPECT_EQ(dlg.VisibleIds(), (QList<qint64>{3, 9, 1}));
    EXPECT_EQ(dlg.labSelectedKeywords->text(), QStringLiteral("Gamma, zeta"));
    dlg.SetFilterText(QString());
    EXPECT_EQ(dlg.VisibleIds().size(), 5);
}

TEST(CollectionAssignTest, KeywordPickerForManyItemsStartsGreyedAndCyclesThreeWays)
{
    // No ids are given and the mode is 1, so no row leads the list and each one starts at -1,
    // undecided.
    TfrmZentaroMultiSelectKeywords dlg({}, 1, keywordRows());
    EXPECT_EQ(rowIds(dlg), (QList<qint64>{5, 7, 3, 9, 1}));
    EXPECT_EQ(dlg.IdsWith(-1).size(), 5);
    EXPECT_FALSE(dlg.panMultiItems->isHidden());
    // The steps after the start at -1: to add, to remove, undecided, to add again.
    const QList<int> expected{1, 0, -1, 1};
    // Answers -99 for a row that is not there, which no expected value can match.
    auto value = [&dlg](qint64 id) {
        for (const auto& r : dlg.tabKeywords())
            if (r.id == id)
                return r.selected;
        return -99;
    };
    // Each pass moves row 7 by its tick and row 3 by its name. After four steps from -1 both stand
    // at 1, and the summary at the end of the test counts on that.
    for (int i = 0; i < expected.size(); ++i) {
        dlg.ClickTick(7);
        EXPECT_EQ(value(7), expected.at(i)) << "click " << i;
        dlg.DoubleClickName(3);
        EXPECT_EQ(value(3), expected.at(i)) << "double click " << i;
    }
    // The tick box itself steps the same way.
    QTreeWidgetItem* item = dlg.dbgKeywords->topLevelItem(0);  // alpha
    // The stored value decides the next state, not the state asked for. The third call asks for
    // Checked, but the value goes from 0 to -1 and the box is set to partly checked.
    item->setCheckState(0, Qt::Checked);
    EXPECT_EQ(value(5), 1);
    item->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(value(5), 0);
    item->setCheckState(0, Qt::Checked);
    EXPECT_EQ(value(5), -1);
    EXPECT_EQ(item->checkState(0), Qt::PartiallyChecked);
    // Only keywords to add are summed up.
    EXPECT_EQ(dlg.labSelectedKeywords->text(), QStringLiteral("Beta, Gamma"));
}

// ---- with a collection

class CollectionAssignPageTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        // The base class comes first: Settings and dm are used right after it.
        DataModuleTest::SetUp();
        // A page of 1000 rows is far more than the few items used here. The helpers select and
        // rowText see only rows that are loaded.
        Settings->PageSize = 1000;
        Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
        path = newDatabase();
        {
            // The block releases this attachment before the data module connects to the same file.
            auto att = attach(path);
            ids = FillCollectionFixture(*att);
            trade = att->queryValue(QStringLiteral("SELECT ID FROM CON_STATUS WHERE SYS = 1 AND SYS_INDEX = 3")).toLongLong();
            // Two groups of the user's own: Colours gets two statuses below, Empty gets none, so
            // the picker test can check that a group without statuses is left out.
            att->execute(QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, IS_GROUP, POS, SYS) VALUES (8000, 'Colours', 1, 3, 0)"));
            att->execute(QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, IS_GROUP, POS, SYS) VALUES (8100, 'Empty', 1, 4, 0)"));
            // Red carries colour index 12, the text that the tests later expect in STATUS_CUSTOM.
            att->execute(QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, GROUP_ID, IS_GROUP, COLOR_INDEX, POS, SYS) "
                                        "VALUES (8001, 'Red', 8000, 0, 12, 1, 0)"));
            att->execute(QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, GROUP_ID, IS_GROUP, COLOR_INDEX, POS, SYS) "
                                        "VALUES (8002, 'Plain', 8000, 0, -1, 2, 0)"));
            att->execute(QStringLiteral("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (1, 8001)"));
            // Items and keyword links start at SYNC 0, so a 1 found later was written by the code
            // under test.
            att->execute(QStringLiteral("UPDATE CON_COLLECTION SET SYNC = 0"));
            att->execute(QStringLiteral("UPDATE CON_COL_KEY_LINK SET SYNC = 0"));
        }
        ASSERT_TRUE(dm->SetConnection(path));
        // The hook is a static member shared by all pages, so the old one is kept here and put
        // back in TearDown.
        savedExec = TfrmZentaroCollection::ExecAssignDialog;
    }
    void TearDown() override
    {
        TfrmZentaroCollection::ExecAssignDialog = savedExec;
        // The page has to go before the base class takes down what it works with. Left to the
        // member's destructor it would outlive that call.
        page.reset();
        DataModuleTest::TearDown();
    }
    void openPage()
    {
        page = std::make_unique<TfrmZentaroCollection>();
        page->resize(1200, 700);
        page->show();
        // Runs the event loop until the form has done its show work and the list is open, for at
        // most 10 seconds. The helpers below read that list.
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow && page->tabCollectionList->active(); }, 10000));
        page->SetStatusGrid();
        page->SetStatusCustom();
    }
    // Replaces the selection by the rows of the given ids. An id that is not among the loaded rows
    // is passed over silently. Row numbers of the query serve as row numbers of the model, so the
    // two must stay in step.
    void select(const QList<qint64>& items)
    {
        GridView* view = page->dbgList->activeView();
        view->selectionModel()->clearSelection();
        const Query& list = *page->tabCollectionList;
        const int f = list.fieldIndex(QStringLiteral("ID"));
        for (qint64 id : items)
            for (int row = 0; row < list.recordCount(); ++row)
                if (list.valueAt(row, f).toLongLong() == id)
                    view->selectionModel()->select(page->dsCollectionList->index(row, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Moves the current record of the list and makes no selection itself. A failed ASSERT leaves
    // this helper, not the test that called it.
    void focus(qint64 id) { ASSERT_TRUE(page->tabCollectionList->locate(QStringLiteral("ID"), QVariant(id))); }
    // Reads the loaded row and not the database, so it shows whether the marks in memory followed
    // a write. A row that is missing gives its own text and cannot pass for an empty mark.
    QString rowText(qint64 id, const char* field)
    {
        const Query& list = *page->tabCollectionList;
        for (int row = 0; row < list.recordCount(); ++row)
            if (list.valueAt(row, list.fieldIndex(QStringLiteral("ID"))).toLongLong() == id)
                return list.valueAt(row, list.fieldIndex(QString::fromLatin1(field))).toString();
        return QStringLiteral("<not loaded>");
    }
    // Reads through an attachment of its own, so it sees what was committed and not what the page
    // holds. Table and column names cannot be bound as parameters and are put into the text; the
    // item is bound. The ids come back ascending, so expected lists must be ascending as well.
    QList<qint64> linked(const char* table, const char* column, qint64 item)
    {
        QList<qint64> out;
        for (const QVariantList& row : attach(path)->queryRows(
                 QStringLiteral("SELECT %1 FROM %2 WHERE COL_ID = ? ORDER BY %1").arg(QLatin1String(column), QLatin1String(table)),
                 {item}))
            out << row.value(0).toLongLong();
        return out;
    }
    QList<qint64> keywords(qint64 item) { return linked("CON_COL_KEY_LINK", "KEY_ID", item); }
    QList<qint64> statuses(qint64 item) { return linked("CON_COL_STA_LINK", "STA_ID", item); }
    // The conversion turns a null into 0, so a check for 0 does not tell the two apart.
    qint64 value(const QString& sql, const QVariantList& params = {}) { return valueIn(path, sql, params).toLongLong(); }
    // The next picker is answered by AAnswer (which may change it) with OK, or with Cancel.
    void answer(std::function<void(QDialog&)> AAnswer, bool AOk = true)
    {
        // The lambda copies AAnswer and AOk because it outlives this call. It stays in place until
        // the next answer or TearDown, so one answer can serve several pickers in a row.
        TfrmZentaroCollection::ExecAssignDialog = [=, this](QDialog& dialog) {
            ++pickers;
            // The status picker's rows have to be loaded before AAnswer can click them. The
            // keyword picker needs no such call here.
            if (auto* status = qobject_cast<TfrmZentaroMultiSelectStatus*>(&dialog))
                status->LoadLists();
            AAnswer(dialog);
            return int(AOk ? QDialog::Accepted : QDialog::Rejected);
        };
    }

    QString path;
    CollectionFixtureIds ids;
    // ID of the status with SYS_INDEX 3, looked up in SetUp.
    qint64 trade = 0;
    std::unique_ptr<TfrmZentaroCollection> page;
    std::function<int(QDialog&)> savedExec;
    // Counts the pickers that were opened, so a test can tell an unchanged item from a picker that
    // never came up.
    int pickers = 0;
};

TEST_F(CollectionAssignPageTest, StatusPickerTicksTheItemsStatusesAndCyclesForManyItems)
{
    TfrmZentaroMultiSelectStatus one;
    // The item and the mode must be set before LoadLists, which works out the ticks from them.
    one.FID = QStringLiteral("1");
    one.FListType = 0;
    one.LoadLists();
    QList<qint64> ticked;
    for (const auto& s : one.StatusesWith(1))
        ticked << s.id;
    EXPECT_EQ(ticked, (QList<qint64>{ids.have, 8001}));
    EXPECT_TRUE(one.panRemove->isHidden());
    EXPECT_FALSE(one.ShownGroups().contains(QStringLiteral("Empty")));
    EXPECT_TRUE(one.ShownGroups().contains(QStringLiteral("Colours")));
    // With two states three clicks on an unticked row end ticked: on, off, on. Cycling through
    // three states would end at 0 instead. The click on Have takes its tick away.
    one.ClickTick(8002);
    one.ClickTick(8002);
    one.ClickTick(8002);
    one.ClickTick(ids.have);
    ticked.clear();
    for (const auto& s : one.StatusesWith(1))
        ticked << s.id;
    EXPECT_EQ(ticked, (QList<qint64>{8001, 8002}));

    TfrmZentaroMultiSelectStatus many;
    many.FListType = 1;
    many.LoadLists();
    EXPECT_FALSE(many.panRemove->isHidden());
    // Without an item to read from, each status starts undecided.
    EXPECT_EQ(many.StatusesWith(-1).size(), many.tabStatusList().size());
    auto checked = [&many](qint64 id) {
        for (const auto& s : many.tabStatusList())
            if (s.id == id)
                return s.checked;
        return -99;
    };
    // A click on the tick and a double click on the name step through one cycle: -1 to 1, then 0,
    // then -1 again.
    many.ClickTick(8001);
    EXPECT_EQ(checked(8001), 1);
    many.DoubleClickName(8001);
    EXPECT_EQ(checked(8001), 0);
    many.ClickTick(8001);
    EXPECT_EQ(checked(8001), -1);
}

TEST_F(CollectionAssignPageTest, KeywordsOfOneItemAreReplacedByNewLinksAndCancelChangesNothing)
{
    openPage();
    focus(1);
    // The link's GUID before the edit. A different one afterwards proves that the row was written
    // anew and not just left alone.
    const QString guid = valueIn(path, QStringLiteral("SELECT UNIQUE_GUID FROM CON_COL_KEY_LINK WHERE COL_ID = 1")).toString();
    // The picker is changed first and then cancelled, so this checks that the change is thrown
    // away. 9201 and 9202 are the ids of K1 and K2.
    answer([](QDialog& d) { static_cast<TfrmZentaroMultiSelectKeywords&>(d).DoubleClickName(9202); }, false);
    page->EditKeywords();
    EXPECT_EQ(keywords(1), QList<qint64>{ids.k1});

    // The same keyword again: a new link row, marked for synchronisation; the item keeps SYNC.
    answer([](QDialog& d) {
        auto& picker = static_cast<TfrmZentaroMultiSelectKeywords&>(d);
        EXPECT_EQ(picker.IdsWith(1), QList<qint64>{9201});
    });
    page->EditKeywords();
    EXPECT_EQ(pickers, 2);
    EXPECT_EQ(keywords(1), QList<qint64>{ids.k1});
    EXPECT_NE(valueIn(path, QStringLiteral("SELECT UNIQUE_GUID FROM CON_COL_KEY_LINK WHERE COL_ID = 1")).toString(), guid);
    EXPECT_EQ(value(QStringLiteral("SELECT SYNC FROM CON_COL_KEY_LINK WHERE COL_ID = 1")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT SYNC FROM CON_COLLECTION WHERE ID = 1")), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE ID = 1 AND RECORD_LAST_EDIT IS NOT NULL "
                                   "AND RECORD_LAST_COLNECT_DATA_EDIT IS NOT NULL")),
              1);
    // The page's list must not be left with edits that still wait to be written.
    EXPECT_FALSE(page->tabCollectionList->updatesPending());
    EXPECT_EQ(page->labAssignedKeywords->text(), QStringLiteral("K1"));
}

TEST_F(CollectionAssignPageTest, ManyItemsGetAndLoseKeywordsAndAnUndecidedKeywordStays)
{
    openPage();
    select({1, 2, 3});
    // Makes sure the selection reached the page; otherwise the edit below would work on other
    // items.
    ASSERT_EQ(page->SelectedItemIds(), (QList<qint64>{1, 2, 3}));
    // K2 to add, K1 left undecided.
    answer([](QDialog& d) { static_cast<TfrmZentaroMultiSelectKeywords&>(d).ClickTick(9202); });
    page->EditKeywords();
    EXPECT_EQ(keywords(1), (QList<qint64>{ids.k1, ids.k2}));
    EXPECT_EQ(keywords(2), QList<qint64>{ids.k2});
    EXPECT_EQ(keywords(3), QList<qint64>{ids.k2});
    // Item 2 had K2 already and its link still has SYNC 0, so that row was kept and not written
    // again.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CON_COL_KEY_LINK WHERE COL_ID = 2 AND SYNC = 0")), 1);
    // Beta had K2 already: its row is not stamped; the others are.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE RECORD_LAST_COLNECT_DATA_EDIT IS NOT NULL")), 2);

    // K1 to remove.
    answer([](QDialog& d) {
        auto& picker = static_cast<TfrmZentaroMultiSelectKeywords&>(d);
        // The first click takes K1 from undecided to add, the second to remove. The three items
        // are still selected from above.
        picker.ClickTick(9201);
        picker.ClickTick(9201);
    });
    page->EditKeywords();
    EXPECT_EQ(keywords(1), QList<qint64>{ids.k2});

    // "Remove Existing Keywords" with no keyword chosen: every link of the items goes.
    select({1, 2, 4});
    answer([](QDialog& d) { static_cast<TfrmZentaroMultiSelectKeywords&>(d).chkRemoveKeywords->setChecked(true); });
    page->EditKeywords();
    EXPECT_TRUE(keywords(1).isEmpty());
    EXPECT_TRUE(keywords(2).isEmpty());
    // Item 3 was not selected this time and keeps its link.
    EXPECT_EQ(keywords(3), QList<qint64>{ids.k2});
    EXPECT_EQ(value(QStringLiteral("SELECT SYNC FROM CON_COLLECTION WHERE ID = 1")), 0);
}

TEST_F(CollectionAssignPageTest, AFailedAssignmentRollsBackEveryLink)
{
    // The exception has to exist before the trigger that names it. The trigger refuses a keyword
    // link for item 4, the last of the three selected.
    attach(path)->execute(QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'refused'"));
    attach(path)->execute(QStringLiteral("CREATE TRIGGER TEST_REFUSE_4 FOR CON_COL_KEY_LINK BEFORE INSERT AS BEGIN "
                                         "IF (NEW.COL_ID = 4) THEN EXCEPTION TEST_REFUSED; END"));
    // Connects again now that the trigger is there, and before the page is opened.
    ASSERT_TRUE(dm->SetConnection(path));
    openPage();
    select({1, 2, 4});
    answer([](QDialog& d) {
        auto& picker = static_cast<TfrmZentaroMultiSelectKeywords&>(d);
        // Removing and adding together would change item 1 from K1 to K2, so its old link below
        // shows that both steps were undone.
        picker.chkRemoveKeywords->setChecked(true);
        picker.ClickTick(9202);
    });
    // Must exist before the edit, as it takes the error message that the page shows and keeps it
    // for the check at the end.
    ScriptedMessageService messages;
    page->EditKeywords();
    EXPECT_EQ(keywords(1), QList<qint64>{ids.k1});
    EXPECT_EQ(keywords(2), QList<qint64>{ids.k2});
    // The edit stamps of the items are undone along with the links.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE RECORD_LAST_COLNECT_DATA_EDIT IS NOT NULL")), 0);
    EXPECT_FALSE(messages.shown().isEmpty());
}

TEST_F(CollectionAssignPageTest, StatusesOfManyItemsShowTheirMarksAtOnceAndNeverMarkTheItems)
{
    openPage();
    select({2, 3, 4});
    answer([](QDialog& d) { static_cast<TfrmZentaroMultiSelectStatus&>(d).ClickTick(8001); });
    page->EditStatuses();
    for (qint64 item : {2, 3, 4}) {
        EXPECT_TRUE(statuses(item).contains(8001)) << item;
        // Colour index 12 of Red, read from the loaded rows without opening the list again.
        EXPECT_EQ(rowText(item, "STATUS_CUSTOM"), QStringLiteral("12")) << item;
    }
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE SYNC = 1")), 0);
    // Counts the three new links; the link that SetUp gave item 1 is not among them.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CON_COL_STA_LINK WHERE STA_ID = 8001 AND SYNC = 1")), 3);

    // Assigned again, then unticked from the tab: the mark is off.
    page->EditStatuses();
    // The second assignment leaves "12" and not "12,12", as a colour index that is present is not
    // added again.
    EXPECT_EQ(rowText(3, "STATUS_CUSTOM"), QStringLiteral("12"));
    // The handler takes the tick and the timer's handler follows. Calling the second one directly
    // spares the test the wait for the timer.
    page->tvStatusListCHECKEDPropertiesEditValueChanged(8001, false);
    page->tmrStatusListCheckTimer();
    for (qint64 item : {2, 3, 4}) {
        EXPECT_FALSE(statuses(item).contains(8001)) << item;
        EXPECT_EQ(rowText(item, "STATUS_CUSTOM"), QString()) << item;
    }
    EXPECT_FALSE(page->tabCollectionList->updatesPending());
}

TEST_F(CollectionAssignPageTest, OneItemsStatusesAreReplacedAndItsRowShowsThem)
{
    openPage();
    focus(4);
    answer([this](QDialog& d) {
        auto& picker = static_cast<TfrmZentaroMultiSelectStatus&>(d);
        // Item 4 starts with Have and Wish, so this click unticks while the next two tick.
        picker.ClickTick(ids.wish);  // off
        picker.ClickTick(trade);
        picker.ClickTick(8001);
    });
    page->EditStatuses();
    QList<qint64> expected{ids.have, trade, 8001};
    // The helper returns ids in ascending order, and the id of Trade is not known in advance.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(statuses(4), expected);
    // System indexes, not ids: Have is 1, Wish is 2 and Trade is 3.
    EXPECT_EQ(rowText(4, "STATUS_ID"), QStringLiteral("1,3"));
    EXPECT_EQ(rowText(4, "STATUS_CUSTOM"), QStringLiteral("12"));
    EXPECT_EQ(rowText(4, "STATUS_CUSTOM_NAME"), QStringLiteral("Red"));
    EXPECT_EQ(value(QStringLiteral("SELECT SYNC FROM CON_COLLECTION WHERE ID = 4")), 0);
}

TEST_F(CollectionAssignPageTest, TicksOfTheStatusTabLinkAndUnlinkTheSelectedItems)
{
    openPage();
    // One focused item: Trade joins Have.
    focus(1);
    page->tvStatusListCHECKEDPropertiesEditValueChanged(trade, true);
    page->tmrStatusListCheckTimer();
    EXPECT_EQ(rowText(1, "STATUS_ID"), QStringLiteral("1,3"));
    EXPECT_TRUE(statuses(1).contains(trade));

    // Three selected, one of which has Wish: two new links.
    select({1, 2, 3});
    // Counting before and after shows that an item which has the status gets no second link: three
    // items, two new rows.
    const qint64 before = value(QStringLiteral("SELECT COUNT(*) FROM CON_COL_STA_LINK"));
    page->tvStatusListCHECKEDPropertiesEditValueChanged(ids.wish, true);
    page->tmrStatusListCheckTimer();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CON_COL_STA_LINK")), before + 2);
    EXPECT_EQ(rowText(2, "STATUS_ID"), QStringLiteral("2"));
    EXPECT_EQ(rowText(3, "STATUS_ID"), QStringLiteral("2"));

    // Unticking Have from "1,3,2" and from nothing.
    page->tvStatusListCHECKEDPropertiesEditValueChanged(ids.have, false);
    page->tmrStatusListCheckTimer();
    // The text keeps the order in which the statuses were linked. Wish was added last, so "1,3,2"
    // without 1 is "3,2".
    EXPECT_EQ(rowText(1, "STATUS_ID"), QStringLiteral("3,2"));
    EXPECT_FALSE(statuses(1).contains(ids.have));
    EXPECT_FALSE(page->tabCollectionList->updatesPending());
}

TEST_F(CollectionAssignPageTest, TwoThousandIdsAreLinkedAndUnlinkedInOneGo)
{
    {
        auto att = attach(path);
        // Makes items 100 to 2099 in one statement. The loop below must cover the same range, as
        // the counts expect 2000.
        att->execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 100; BEGIN WHILE (I < 2100) DO BEGIN "
                                    "INSERT INTO CON_COLLECTION (ID, NAME) VALUES (:I, 'Bulk ' || :I); I = I + 1; END END"));
    }
    QList<qint64> items;
    for (qint64 id = 100; id < 2100; ++id)
        items << id;
    {
        TZentaroTransaction tx(*dm->FDConnection2);
        // The result is the number of links written, not the number of ids passed. The second call
        // below therefore returns 0 for the same list.
        EXPECT_EQ(StatusAssignment::LinkItems(tx, items, trade), 2000);
        // Commits before the count below, which reads through another attachment.
        tx.commitAndAnnounce();
    }
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CON_COL_STA_LINK WHERE STA_ID = ?"), {trade}), 2000);
    {
        TZentaroTransaction tx(*dm->FDConnection2);
        EXPECT_EQ(StatusAssignment::LinkItems(tx, items, trade), 0);
        EXPECT_EQ(StatusAssignment::UnlinkItems(tx, items, trade), 2000);
        tx.commitAndAnnounce();
    }
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CON_COL_STA_LINK WHERE STA_ID = ?"), {trade}), 0);
}

} // namespace

namespace {

TEST_F(CollectionAssignPageTest, AStoppedAssignmentChangesNothing)
{
    {
        TZentaroTransaction tx(*dm->FDConnection1);
        TLinkChoice choice;
        choice.add = {ids.k2};
        // The callback returns false as soon as two items are done, which stops the run before the
        // third. The exception leaves tx without a commit, so the links written up to then are
        // dropped too.
        EXPECT_THROW(KeywordLinks::AssignToItems(tx, {1, 3, 4}, choice, [](int ADone, int) { return ADone < 2; }),
                     EAssignmentStopped);
    }
    EXPECT_EQ(keywords(1), QList<qint64>{ids.k1});
    EXPECT_TRUE(keywords(3).isEmpty());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE RECORD_LAST_COLNECT_DATA_EDIT IS NOT NULL")), 0);

    // The progress box runs to 1.05 times the count, so it is full only after the save.
    QWidget owner;
    TZentaroCollectionSelectionRun run(owner, 100);
    EXPECT_EQ(run.Maximum(), 105);
    // Each step moves the box by one, and Step returns true until the box is cancelled.
    for (int i = 0; i < 30; ++i)
        EXPECT_TRUE(run.Step());
    EXPECT_EQ(run.Position(), 30);
    run.Box()->cancel();
    EXPECT_FALSE(run.Step());
}

} // namespace
