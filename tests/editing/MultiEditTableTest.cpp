// "Edit Multi Coins (Table)": the grid editor over the collection page's selected items, opened
// through the page's command and checked in the list and in the database: the rules a posted
// row follows, one transaction for all rows, Cancel, and a failed save.

#include "../collection/CollectionTestSupport.h"
#include "../support/ScriptedMessageService.h"

#include "collection/FormZentaroCollection.h"
#include "collection/ZentaroCollectionListViews.h"
#include "data/DataModuleZentaroList.h"
#include "editing/FormZentaroCollectionMultiEditTable.h"
#include "editing/ZentaroRowDialogWindows.h"
#include "framework/ZentaroMultiEditDialogs.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Drives the grid editor end to end: SetUp opens a fixture database and a real collection page, a
// test selects items, the page's command opens the editor, and the results are read from the list
// and from the database. Page and dialog share one list query, so edits made through list() are
// the ones the dialog saves or drops. The command returns only after the modal dialog has closed,
// so the steps inside it are handed to runEditor, which runs them from a timer. The layout test
// builds the dialog alone.
class MultiEditTableTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        Settings->PageSize = 1000;
        // The ini paths are joined without a separator, so UserStuffPath has to end in one for the
        // files to land inside that folder.
        Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
        Settings->IniGridUserSettings = Settings->UserStuffPath + QStringLiteral("GridCustom_Test.ini");
        Settings->IniGridUserSettingsDefault = Settings->UserStuffPath + QStringLiteral("GridDefault_Test.ini");
        path = newDatabase();
        {
            // The attachment lives in its own block, so it is released before the data module
            // connects to the same file.
            auto att = attach(path);
            FillCollectionFixture(*att);
            // The two years feed the derived NAME_YEAR, and Krone is the name that Cancel and a
            // failed save have to bring back.
            att->execute(QStringLiteral("UPDATE CON_COLLECTION SET NAME = 'Krone', FIRST_ISSUED_YEAR = 1990, "
                                        "LAST_ISSUED_YEAR = 1995 WHERE ID = 1"));
            // With the stamp empty in every row, a later value can only come from an edit made in
            // the test.
            att->execute(QStringLiteral("UPDATE CON_COLLECTION SET RECORD_LAST_COLNECT_DATA_EDIT = NULL"));
            att->execute(QStringLiteral("CREATE EXCEPTION E_TEST_FAIL 'forced failure'"));
            att->execute(QStringLiteral("CREATE TABLE TEST_FAIL (ID INTEGER)"));
            // A switch for forced failures: while TEST_FAIL is empty the trigger does nothing;
            // once it holds 2, an update of item 2 raises the exception and item 1 can still be
            // written.
            att->execute(QStringLiteral("CREATE TRIGGER TEST_FAIL_UPDATE FOR CON_COLLECTION BEFORE UPDATE AS BEGIN "
                                        "IF (EXISTS(SELECT 1 FROM TEST_FAIL WHERE ID = NEW.ID)) THEN EXCEPTION E_TEST_FAIL; END"));
        }
        ASSERT_TRUE(dm->SetConnection(path));
        lists = std::make_unique<TDMZentaroList>();
        installRowDialogWindows();
        page = std::make_unique<TfrmZentaroCollection>();
        page->resize(1200, 700);
        page->show();
        // The page finishes opening from the event loop, after show() has returned, so FFormShow
        // is awaited before a test may select rows.
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow; }, 5000));
        ASSERT_TRUE(page->tabCollectionList->active());
    }
    void TearDown() override
    {
        // The page goes before the lists, in the reverse order of SetUp. The dialog registration
        // is global and is emptied so that it does not reach the next test.
        page.reset();
        SetZentaroMultiEditTableDialog({});
        lists.reset();
        DataModuleTest::TearDown();
    }

    // While the editor is open this query holds only the selected items, for example two of the
    // fixture's four.
    Query& list() { return *page->tabCollectionList; }
    int rowOfItem(qint64 id)
    {
        const int f = list().fieldIndex(QStringLiteral("ID"));
        for (int row = 0; row < list().recordCount(); ++row)
            if (list().valueAt(row, f).toLongLong() == id)
                return row;
        // select() passes the answer on as a model row, so the ids given to it have to be in the
        // list.
        return -1;
    }
    void select(const QList<qint64>& items)
    {
        GridView* view = page->dbgList->activeView();
        // The Select flag adds to what is selected, so a second call in one test would otherwise
        // keep the earlier rows. Rows widens each index from column 0 to the whole row.
        view->selectionModel()->clearSelection();
        for (qint64 id : items)
            view->selectionModel()->select(page->dsCollectionList->index(rowOfItem(id), 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Opens the editor on the selected items and runs AWork once its grid is bound; AWork
    // ends the dialog. The answer: whether the dialog closed with OK.
    bool runEditor(const std::function<void(TfrmZentaroCollectionMultiEditTable&)>& AWork)
    {
        // The trigger() call below blocks in the dialog's event loop, so the work has to come from
        // a timer that is already running. Each tick looks for the modal editor and does nothing
        // until its grid is bound.
        auto* timer = new QTimer(page.get());
        timer->setInterval(20);
        bool ran = false;
        bool accepted = false;
        QObject::connect(timer, &QTimer::timeout, page.get(), [timer, &AWork, &ran, &accepted] {
            auto* dialog = qobject_cast<TfrmZentaroCollectionMultiEditTable*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->GridBound())
                return;
            // Stopped before the work runs, because AWork can let events through and another tick
            // would start it a second time.
            timer->stop();
            timer->deleteLater();
            ran = true;
            AWork(*dialog);
            // Work that returned early, for instance after a failed ASSERT, leaves the dialog
            // open; cancelling it lets trigger() return.
            if (dialog->isVisible())
                dialog->acnCancelCloseExecute();
            accepted = dialog->result() == QDialog::Accepted;
        });
        timer->start();
        page->acnEditMultiTable->trigger();
        // A command that opened no editor would otherwise look like a plain Cancel, since accepted
        // starts as false.
        EXPECT_TRUE(ran);
        return accepted;
    }
    // Edits the row of item AId: the columns take the values, then the row is posted.
    void editRow(qint64 AId, const QList<std::pair<const char*, QVariant>>& AValues)
    {
        ASSERT_TRUE(list().locate(QStringLiteral("ID"), AId));
        list().edit();
        for (const auto& [column, value] : AValues)
            list().fieldByName(QString::fromLatin1(column)).setValue(value);
        // Posting fills the derived columns, so tests read them after this call. It changes the
        // list's row only; the database is written when the dialog saves.
        list().post();
    }
    // Reads the list's current record, which is the row last located or edited, whether saved or
    // not.
    QVariant row(const char* AColumn) { return list().fieldByName(QString::fromLatin1(AColumn)).value(); }
    QVariant stored(qint64 id, const char* column)
    {
        // Asks the database and not the list, so unsaved edits do not show. The column name goes
        // into the text because an SQL parameter can only stand for a value.
        return valueIn(path, QStringLiteral("SELECT %1 FROM CON_COLLECTION WHERE ID = ?").arg(QString::fromLatin1(column)), {id});
    }

    QString path;
    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<TfrmZentaroCollection> page;
};

// Derived columns are checked straight after each post, the database only once the editor has
// closed. The edits of item 2 build on each other: the stored key 7, sort value 5 and empty
// country are what the last of them leave behind.
TEST_F(MultiEditTableTest, PostedRowsTakeTheirDerivedColumnsAndOneSaveWritesThemAll)
{
    ScriptedMessageService messages;
    ASSERT_TRUE(ZentaroMultiEditTableDialogInstalled());
    ASSERT_TRUE(page->acnEditMultiTable->isEnabled());
    select({1, 2});
    const bool saved = runEditor([&](TfrmZentaroCollectionMultiEditTable& dialog) {
        EXPECT_EQ(list().recordCount(), 2);
        // The shown pick-list columns have their lists; the hidden ones stay closed.
        EXPECT_TRUE(DMZentaroList->tabEdge->active());
        EXPECT_TRUE(DMZentaroList->tabSeries->active());
        EXPECT_FALSE(DMZentaroList->tabMotifObverse->active());
        EXPECT_FALSE(DMZentaroList->tabComposition->active());

        editRow(1, {{"NAME", QStringLiteral("Krona")}});
        EXPECT_EQ(row("NAME_YEAR").toString(), QStringLiteral("Krona  (1990 - 1995)"));
        EXPECT_EQ(row("NAME_SORT").toString(), QStringLiteral("Krona"));
        EXPECT_FALSE(row("RECORD_LAST_COLNECT_DATA_EDIT").isNull());
        EXPECT_EQ(row("SYNC").toInt(), 1);

        // An edge not yet listed is offered to the next row and is no catalogue data.
        EXPECT_FALSE(dialog.PickListValues(QStringLiteral("EDGE")).contains(QStringLiteral("Milled Rope")));
        editRow(2, {{"EDGE", QStringLiteral("Milled Rope")}});
        EXPECT_TRUE(dialog.PickListValues(QStringLiteral("EDGE")).contains(QStringLiteral("Milled Rope")));
        EXPECT_TRUE(row("RECORD_LAST_COLNECT_DATA_EDIT").isNull());
        // The flags name what has changed so far, so bCountry has to be absent here; the country
        // is edited further down.
        EXPECT_TRUE(dialog.ChangeFlags().contains(QStringLiteral("bEdge")));
        EXPECT_FALSE(dialog.ChangeFlags().contains(QStringLiteral("bCountry")));

        // The key is the first run of digits: KM# 123a gives 123 and X-7-12 gives 7, not 12. The
        // eleven digits of the second case exceed a 32-bit integer and give null, as does an empty
        // number. Coming after 123, that null also shows that an old key does not stay behind.
        const struct
        {
            QString number;
            QVariant key;
        } numbers[] = {
            {QStringLiteral("KM# 123a"), 123},
            {QStringLiteral("KM# 12345678901"), QVariant()},
            {QString(), QVariant()},
            {QStringLiteral("X-7-12"), 7},
        };
        for (const auto& c : numbers) {
            editRow(2, {{"CATALOG_NUMBER", c.number}});
            // Null is compared by itself, since toLongLong() turns a null into 0 and would hide
            // the difference.
            EXPECT_EQ(row("CATALOG_NUMBER_K").isNull(), c.key.isNull()) << c.number.toStdString();
            if (!c.key.isNull()) {
                EXPECT_EQ(row("CATALOG_NUMBER_K").toLongLong(), c.key.toLongLong()) << c.number.toStdString();
            }
        }
        EXPECT_TRUE(row("RECORD_LAST_COLNECT_DATA_EDIT").isNull());

        // The sort value is the number the text stands for: the comma in 1,000 groups thousands,
        // 1/4 is divided out to 0.25, and a word gives null.
        const struct
        {
            QString denomination;
            QVariant sort;
        } denominations[] = {
            {QStringLiteral("1,000"), 1000.0},
            {QStringLiteral("1/4"), 0.25},
            {QStringLiteral("Thaler"), QVariant()},
        };
        for (const auto& c : denominations) {
            editRow(2, {{"DENOMINATION", c.denomination}});
            EXPECT_EQ(row("DENOMINATION_SORT").isNull(), c.sort.isNull()) << c.denomination.toStdString();
            if (!c.sort.isNull()) {
                EXPECT_DOUBLE_EQ(row("DENOMINATION_SORT").toDouble(), c.sort.toDouble()) << c.denomination.toStdString();
            }
        }
        // A denomination of digits and points that is no number refuses the post.
        ASSERT_TRUE(list().locate(QStringLiteral("ID"), 2));
        list().edit();
        list().fieldByName(QStringLiteral("DENOMINATION")).setAsString(QStringLiteral("1.2.3"));
        EXPECT_ANY_THROW(list().post());
        // The refused row stays in edit mode, so the text can be corrected in place; the 5 posted
        // next is the 5.0 found in the database.
        EXPECT_TRUE(list().isEditing());
        list().fieldByName(QStringLiteral("DENOMINATION")).setAsString(QStringLiteral("5"));
        list().post();

        // An unknown country clears the row's country.
        editRow(2, {{"COU_ID", 777777}});
        EXPECT_TRUE(row("COU_ID").isNull());
        EXPECT_TRUE(row("COU_NAME").isNull());

        dialog.acnSaveCloseExecute();
    });
    EXPECT_TRUE(saved);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored(1, "NAME").toString(), QStringLiteral("Krona"));
    EXPECT_EQ(stored(1, "NAME_SORT").toString(), QStringLiteral("Krona"));
    EXPECT_FALSE(stored(1, "RECORD_LAST_COLNECT_DATA_EDIT").isNull());
    EXPECT_EQ(stored(2, "EDGE").toString(), QStringLiteral("Milled Rope"));
    EXPECT_EQ(stored(2, "CATALOG_NUMBER_K").toLongLong(), 7);
    EXPECT_DOUBLE_EQ(stored(2, "DENOMINATION_SORT").toDouble(), 5.0);
    EXPECT_TRUE(stored(2, "COU_ID").isNull());
    // Only the denomination and the country made item 2's changes catalogue data.
    EXPECT_FALSE(stored(2, "RECORD_LAST_COLNECT_DATA_EDIT").isNull());
    // Item 3 was not selected, so the save must not touch it.
    EXPECT_EQ(stored(3, "NAME").toString(), QStringLiteral("Gamma"));
    // The edge list was read again and holds the new value.
    EXPECT_TRUE(DMZentaroList->tabEdge->locate(QStringLiteral("EDGE"), QStringLiteral("Milled Rope")));
    // Closing hands the list back to the page with no filter left and a beforePost handler in
    // place.
    EXPECT_FALSE(list().filtered());
    EXPECT_TRUE(list().beforePost != nullptr);
}

// Both rows are posted before the cancel, so the edits already stand in the list and have to be
// dropped there too. The four records at the end show that the list is no longer narrowed to the
// two selected items.
TEST_F(MultiEditTableTest, CancelAndCloseLeavesTheDatabaseAndThePageRowsAsTheyWere)
{
    ScriptedMessageService messages;
    select({1, 2});
    const bool saved = runEditor([&](TfrmZentaroCollectionMultiEditTable& dialog) {
        editRow(1, {{"NAME", QStringLiteral("Changed")}});
        editRow(2, {{"EDGE", QStringLiteral("Reeded")}});
        dialog.acnCancelCloseExecute();
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(stored(1, "NAME").toString(), QStringLiteral("Krone"));
    EXPECT_EQ(stored(2, "EDGE").toString(), QStringLiteral("Beta's EDGE"));
    EXPECT_FALSE(list().updatesPending());
    ASSERT_TRUE(list().locate(QStringLiteral("ID"), 1));
    EXPECT_EQ(row("NAME").toString(), QStringLiteral("Krone"));
    ASSERT_TRUE(list().locate(QStringLiteral("ID"), 2));
    EXPECT_EQ(row("EDGE").toString(), QStringLiteral("Beta's EDGE"));
    EXPECT_EQ(list().recordCount(), 4);
    EXPECT_TRUE(messages.shown().isEmpty());
}

// Item 2 is made to fail while item 1 is valid by itself, so the unchanged name of item 1 shows
// that both updates share one transaction. The second half repeats the edits with the failure
// switched off: the first attempt must leave nothing behind that blocks a later save.
TEST_F(MultiEditTableTest, AFailureOnOneRowRollsBackEveryRowAndClosesAsCancel)
{
    ScriptedMessageService messages;
    attach(path)->execute(QStringLiteral("INSERT INTO TEST_FAIL (ID) VALUES (2)"));
    select({1, 2});
    const bool saved = runEditor([&](TfrmZentaroCollectionMultiEditTable& dialog) {
        editRow(1, {{"NAME", QStringLiteral("Krona")}});
        editRow(2, {{"NAME", QStringLiteral("Beta New")}});
        dialog.acnSaveCloseExecute();
        // Checked inside the work, before runEditor can cancel a dialog that is still open: the
        // failed save itself has to close it.
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    });
    EXPECT_FALSE(saved);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(stored(1, "NAME").toString(), QStringLiteral("Krone"));
    EXPECT_EQ(stored(2, "NAME").toString(), QStringLiteral("Beta O'Brien"));
    EXPECT_FALSE(list().updatesPending());
    ASSERT_TRUE(list().locate(QStringLiteral("ID"), 1));
    EXPECT_EQ(row("NAME").toString(), QStringLiteral("Krone"));

    // Without the failure the same two rows are written together.
    attach(path)->execute(QStringLiteral("DELETE FROM TEST_FAIL"));
    // Drops the error of the first attempt, so the last check sees only messages of the second.
    messages.clear();
    select({1, 2});
    EXPECT_TRUE(runEditor([&](TfrmZentaroCollectionMultiEditTable& dialog) {
        editRow(1, {{"NAME", QStringLiteral("Krona")}});
        editRow(2, {{"NAME", QStringLiteral("Beta New")}});
        dialog.acnSaveCloseExecute();
    }));
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored(1, "NAME").toString(), QStringLiteral("Krona"));
    EXPECT_EQ(stored(2, "NAME").toString(), QStringLiteral("Beta New"));
}

TEST_F(MultiEditTableTest, TheDetailPaneShowsTheFocusedItemsKeywordsAndReadsItsPicturesOnce)
{
    select({1, 2});
    runEditor([&](TfrmZentaroCollectionMultiEditTable& dialog) {
        dialog.acnShowDetailExecute();
        ASSERT_TRUE(list().locate(QStringLiteral("ID"), 1));
        auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("PC1"));
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentWidget(dialog.findChild<QWidget*>(QStringLiteral("tsKeywords")));
        EXPECT_EQ(dialog.AssignedKeywordsText(), QStringLiteral("K1"));
        tabs->setCurrentWidget(dialog.findChild<QWidget*>(QStringLiteral("tsImages")));
        // Taken with item 1 in focus and the picture tab current, so reading item 1 is already
        // counted. Two more refreshes must add nothing, and moving to item 2 must add exactly one.
        const int reads = dialog.ImageReads();
        dialog.RefreshDetail();
        dialog.RefreshDetail();
        EXPECT_EQ(dialog.ImageReads(), reads);
        ASSERT_TRUE(list().locate(QStringLiteral("ID"), 2));
        dialog.RefreshDetail();
        EXPECT_EQ(dialog.ImageReads(), reads + 1);
        dialog.acnCancelCloseExecute();
    });
}

TEST_F(MultiEditTableTest, TheTableKeepsItsOwnLayoutAndRestoreDefaultsBringsBackTheDesignedOne)
{
    {
        // The first dialog has its own block because its layout has to be stored by the time the
        // second one is built and reads it.
        TfrmZentaroCollectionMultiEditTable dialog;
        EXPECT_TRUE(dialog.tvListDetailsPicture->isColumnVisible(QStringLiteral("SERIES")));
        EXPECT_FALSE(dialog.acnShowImages->isChecked());
        dialog.tvListDetailsPicture->setColumnVisible(QStringLiteral("SERIES"), false);
        // Starting from the unchecked state, this turns the picture columns on, and the rows take
        // the height 80.
        dialog.acnShowImagesExecute();
        EXPECT_EQ(dialog.tvListDetailsPicture->rowHeight(), 80);
    }
    TfrmZentaroCollectionMultiEditTable again;
    EXPECT_FALSE(again.tvListDetailsPicture->isColumnVisible(QStringLiteral("SERIES")));
    EXPECT_TRUE(again.tvListDetailsPicture->isColumnVisible(QStringLiteral("IMAGE_FRONT_SMALL")));
    EXPECT_TRUE(again.acnShowImages->isChecked());
    EXPECT_EQ(again.tvListDetailsPicture->rowHeight(), 80);
    // Has to undo both changes: the hidden SERIES column and the picture columns with their
    // checked command.
    again.acnGridRestoreDefaultsExecute();
    EXPECT_TRUE(again.tvListDetailsPicture->isColumnVisible(QStringLiteral("SERIES")));
    EXPECT_FALSE(again.tvListDetailsPicture->isColumnVisible(QStringLiteral("IMAGE_FRONT_SMALL")));
    EXPECT_FALSE(again.acnShowImages->isChecked());
}

} // namespace
