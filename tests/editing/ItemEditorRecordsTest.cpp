// The item editor's clone, record navigation, cancel and delete on a collection file: what a
// saved copy holds, what a move saves or drops under the save question, and that a delete
// removes the item with every child row in one transaction or leaves all of it.

#include "../collection/CollectionTestSupport.h"
#include "../support/ScriptedMessageService.h"

#include "data/DataModuleZentaroList.h"
#include "editing/FormZentaroCollectionAddSingle.h"
#include "framework/HvxFunctions.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QSet>
#include <QTest>

namespace {

// Drives the item editor against a fresh database per test and checks the outcome in three places:
// the editor's own data sets, the list behind it and the stored rows. The list is a query shared
// with the editor, so moving, cancelling or deleting in the editor changes the list's current row
// and state. Tests call open first, then change fields or child rows, queue answers for expected
// questions and trigger an action. Stored rows are read by database path, independent of the
// list's buffers. Save and delete failures are produced by a second attachment that holds a row.
class ItemEditorRecordsTest : public DataModuleTest
{
protected:
    // The order matters: the file is filled before the data module connects, and the lists and the
    // query need that connection. The editor comes last because open hands it the query.
    void SetUp() override
    {
        DataModuleTest::SetUp();
        path = newDatabase();
        {
            auto att = attach(path);
            ids = FillCollectionFixture(*att);
            // The fixture's items have the IDs 1 to 4. Raising the generator to 100 keeps the IDs
            // of new rows clear of them.
            att->execute(QStringLiteral("SET GENERATOR CON_COLLECTION_ID_GEN TO 100"));
        }
        // Tests that hold a row in a second attachment wait for this timeout, so a small value
        // keeps them short. It is set before the connection is made.
        Settings->DatabaseLockTimeout = 1;
        ASSERT_TRUE(dm->SetConnection(path));
        lists = std::make_unique<TDMZentaroList>();
        lists->SetDataSetApplicationStart();
        list = std::make_unique<Query>();
        list->setObjectName(QStringLiteral("tabCollectionList"));
        defineList(QString());
        editor = std::make_unique<TfrmZentaroCollectionAddSingle>();
    }
    void TearDown() override
    {
        // Released here rather than by the member destructors, which would run after the base
        // class has torn down the data module. The editor goes first because it works on the list.
        editor.reset();
        list.reset();
        lists.reset();
        DataModuleTest::TearDown();
    }
    // The page's list, with its display columns and its insert event.
    void defineList(const QString& AWhere)
    {
        // One test defines the list a second time with a filter, so an open query has to be closed
        // first. AWhere is put into the statement as it stands: it is empty or a whole WHERE
        // clause that uses the alias COL. The order by ID is what the navigation tests count on.
        list->close();
        dm->DefineDataSet(*list, QStringLiteral("CON_COLLECTION"), QStringLiteral("CON_COLLECTION_ID_GEN"),
                          QStringLiteral("SELECT COL.*, COALESCE(COL.NAME, '') || '  (' AS NAME_YEAR, "
                                         "RIGHT('0000000' || COL.ID, 7) AS INDEX_AUTO_SHOW, CAST(0 AS INT) AS NEW_SORT, "
                                         "CAST(NULL AS VARCHAR(200)) AS STATUS_ID, CAST(NULL AS VARCHAR(500)) AS STATUS_NAME "
                                         "FROM CON_COLLECTION COL ")
                              + AWhere + QStringLiteral(" ORDER BY COL.ID"));
        // A new row does not come from the SELECT, so its display number is computed here as the
        // SELECT would do it: ID 101 gives 0000101. The event reads ID, which therefore has to be
        // assigned before it runs. The clone test relies on the GUID, SYNC and RECORD_ADDED set
        // here.
        list->afterInsert = [](DataSet& d) {
            d.fieldByName(QStringLiteral("UNIQUE_GUID")).setAsString(NewGuidText());
            d.fieldByName(QStringLiteral("SYNC")).setAsInteger(1);
            d.fieldByName(QStringLiteral("RECORD_ADDED")).setAsDate(QDate::currentDate());
            d.fieldByName(QStringLiteral("INDEX_AUTO_SHOW")).setAsString(IntToStrZero(d.fieldByName(QStringLiteral("ID")).asLargeInt(), 7));
        };
        list->open();
    }
    // Opens the editor on the item (edit) or on a new row (insert), as the page does; with
    // ACloneOf a new row that copies that item.
    void open(qint64 item, qint64 ACloneOf = 0)
    {
        // Zero for item means a new row. An ASSERT that fails in this helper ends only the helper;
        // the calling test goes on.
        if (item > 0) {
            ASSERT_TRUE(list->locate(QStringLiteral("ID"), item));
            list->edit();
        } else {
            if (ACloneOf > 0) {
                // The cursor is put on the source before the insert, so the new row is started
                // from the item being cloned.
                ASSERT_TRUE(list->locate(QStringLiteral("ID"), ACloneOf));
            }
            list->insert();
        }
        // The defaults come first, then the data source, then the clone flag with its source ID.
        // All of this is in place before the window is shown, and the source ID stays empty when
        // nothing is cloned.
        editor->SetValuesDefault();
        editor->SetDataSource(list.get());
        editor->FClone = ACloneOf > 0;
        editor->FSourceID = ACloneOf > 0 ? QString::number(ACloneOf) : QString();
        editor->EnableCommands();
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }
    // The ID of the list's current row, which is also the item the editor shows; for an insert it
    // is the number of the row not yet saved.
    qint64 itemId() const { return list->fieldByName(QStringLiteral("ID")).asLargeInt(); }
    QVariant one(const QString& sql, const QVariantList& params = {}) { return valueIn(path, sql, params); }
    // Counts stored rows, so unsaved rows in the editor are not included. The item table is
    // matched on ID, the child tables on COL_ID. The table name becomes part of the statement and
    // must be a constant from the test.
    int rowsOf(const char* table, qint64 item)
    {
        return one(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                       .arg(QString::fromLatin1(table),
                            QLatin1String(table) == QLatin1String("CON_COLLECTION") ? QStringLiteral("ID") : QStringLiteral("COL_ID")),
                   {item})
            .toInt();
    }
    // Being a set, the result merges equal GUIDs: a size of 3 for three links shows that no two of
    // them share one.
    QSet<QString> guidsOf(const char* table, qint64 item)
    {
        QSet<QString> guids;
        auto att = attach(path);
        for (const QVariantList& row :
             att->queryRows(QStringLiteral("SELECT UNIQUE_GUID FROM %1 WHERE COL_ID = ?").arg(QString::fromLatin1(table)), {item}))
            guids << row.at(0).toString();
        return guids;
    }
    // Every table that holds rows of an item, the item table first.
    static constexpr const char* kItemTables[] = {"CON_COLLECTION",           "CON_COL_KEY_LINK",         "CON_IMAGE",
                                                  "CON_COL_STA_LINK",         "CON_COLLECTION_QUANTITES", "CON_COLLECTION_PURCHASES",
                                                  "CON_COLLECTION_SALES"};

    QString path;
    CollectionFixtureIds ids;
    std::unique_ptr<TDMZentaroList> lists;
    // The editor receives this as a plain pointer, so the query has to outlive it.
    std::unique_ptr<Query> list;
    std::unique_ptr<TfrmZentaroCollectionAddSingle> editor;
};

// ---- clone

TEST_F(ItemEditorRecordsTest, ASavedCloneIsANewItemWithCopiedKeywordsAndPicturesOnly)
{
    // Different colours give pictures with different bytes, so the comparisons further down also
    // notice pictures that were swapped.
    auto jpeg = [](Qt::GlobalColor AColour) {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(AColour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return bytes;
    };
    const QByteArray front = jpeg(Qt::red);
    const QList<QByteArray> additional{jpeg(Qt::green), jpeg(Qt::blue)};
    {
        auto att = attach(path);
        att->execute(QStringLiteral("INSERT INTO CON_KEYWORDS (ID, NAME, NAME_EN, SYS) VALUES (9203, 'K3', 'K3', 0)"));
        // Together with the fixture's link to 9201 the source now has three keywords.
        for (qint64 k : {9202, 9203})
            att->execute(QStringLiteral("INSERT INTO CON_COL_KEY_LINK (COL_ID, KEY_ID) VALUES (1, ?)"), {QVariant(k)});
        // Gives the source links known GUIDs, for example {S7} for the link with ID 7, so the
        // later check for shared GUIDs compares real values.
        att->execute(QStringLiteral("UPDATE CON_COL_KEY_LINK SET UNIQUE_GUID = '{S' || ID || '}' WHERE COL_ID = 1"));
        for (int pos : {1, 2})
            att->execute(QStringLiteral("INSERT INTO CON_IMAGE (UNIQUE_GUID, COL_ID, POS, NAME, IMAGE) VALUES (?, 1, ?, ?, ?)"),
                         {QStringLiteral("{IMG%1}").arg(pos), pos, QStringLiteral("Picture %1").arg(pos),
                          additional.at(pos - 1)});
        // SYNC is 0 and the last edit is set in the source; the clone must end with 1 and null, so
        // neither can have come from the copy.
        att->execute(QStringLiteral("UPDATE CON_COLLECTION SET UNIQUE_GUID = '{SOURCE}', IMAGE_FRONT_SMALL = ?, "
                                    "COLNECT_IMAGE_FRONT_EXISTS = 1, COLNECT_IMAGE_FRONT_URL = 'http://x/f.jpg', "
                                    "COLNECT_IMAGE_BACK_EXISTS = 1, RECORD_LAST_EDIT = '2020-01-01', SYNC = 0 WHERE ID = 1"),
                     {front});
        // Without a sale in the source, the check that the clone has none would prove nothing.
        att->execute(QStringLiteral("INSERT INTO CON_COLLECTION_SALES (COL_ID, SALE_VALUE, SALE_QUANTITY, SALE_SUM) VALUES (1, 2, 1, 2)"));
    }
    // The list was opened in SetUp, before these updates, and would otherwise still show the old
    // values of item 1.
    list->refresh();
    ScriptedMessageService messages;
    open(0, 1);
    ASSERT_TRUE(messages.shown().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    const qint64 id = itemId();
    EXPECT_NE(id, 1);
    EXPECT_EQ(list->state(), DataSet::State::Insert);
    EXPECT_EQ(editor->dbeName->text(), QStringLiteral("Alpha"));
    EXPECT_EQ(editor->tabKeywordsAlready->recordCount(), 3);
    EXPECT_EQ(editor->tabImages->recordCount(), 2);
    // The copied keywords and pictures are present in the editor while the change flags are still
    // down. The save below has to store them all the same.
    EXPECT_FALSE(editor->FbKeywordsChanged || editor->FbImagesChanged || editor->FbStatusChanged);
    editor->acnSaveCloseExecute();
    ASSERT_TRUE(editor->FOK) << messages.texts().join(QLatin1Char('\n')).toStdString();

    auto att = attach(path);
    const QVector<QVariantList> rows = att->queryRows(
        QStringLiteral("SELECT NAME, CATALOG_NUMBER, COU_ID, UNIQUE_GUID, UNIQUE_NUMBER, COLNECT_IMAGE_FRONT_EXISTS, "
                       "COLNECT_IMAGE_FRONT_URL, COLNECT_IMAGE_BACK_EXISTS, RECORD_ADDED, RECORD_LAST_EDIT, IMAGE_FRONT_SMALL, SYNC "
                       "FROM CON_COLLECTION WHERE ID = ?"),
        {id});
    ASSERT_EQ(rows.size(), 1);
    const QVariantList& r = rows[0];
    EXPECT_EQ(r.at(0).toString(), QStringLiteral("Alpha"));
    EXPECT_EQ(r.at(1).toString(), QStringLiteral("KM# 12"));
    EXPECT_EQ(r.at(2).toLongLong(), ids.c1);
    EXPECT_NE(r.at(3).toString(), QStringLiteral("{SOURCE}"));
    EXPECT_FALSE(r.at(3).toString().isEmpty());
    // Columns 4 to 7 are UNIQUE_NUMBER and the three image columns that belong to the source's own
    // record.
    for (int c : {4, 5, 6, 7})
        EXPECT_TRUE(r.at(c).isNull()) << c;
    EXPECT_FALSE(r.at(8).isNull());
    EXPECT_TRUE(r.at(9).isNull());
    EXPECT_EQ(r.at(10).toByteArray(), front);
    EXPECT_EQ(r.at(11).toInt(), 1);
    EXPECT_EQ(list->fieldByName(QStringLiteral("INDEX_AUTO_SHOW")).asString(), IntToStrZero(id, 7));

    // Three links and two pictures of their own; nothing else of the source.
    const QSet<QString> links = guidsOf("CON_COL_KEY_LINK", id), pictures = guidsOf("CON_IMAGE", id);
    EXPECT_EQ(links.size(), 3);
    EXPECT_EQ(pictures.size(), 2);
    EXPECT_FALSE(links.intersects(guidsOf("CON_COL_KEY_LINK", 1)));
    EXPECT_FALSE(pictures.intersects(guidsOf("CON_IMAGE", 1)));
    QList<qint64> keys;
    for (const QVariantList& row :
         att->queryRows(QStringLiteral("SELECT KEY_ID FROM CON_COL_KEY_LINK WHERE COL_ID = ? ORDER BY KEY_ID"), {id}))
        keys << row.at(0).toLongLong();
    EXPECT_EQ(keys, (QList<qint64>{9201, 9202, 9203}));
    QList<QByteArray> images;
    for (const QVariantList& row : att->queryRows(QStringLiteral("SELECT IMAGE FROM CON_IMAGE WHERE COL_ID = ? ORDER BY POS"), {id}))
        images << row.at(0).toByteArray();
    // Ordered by POS and compared byte for byte, so both the content and the sequence of the
    // pictures must match.
    EXPECT_EQ(images, additional);
    for (const char* table : {"CON_COL_STA_LINK", "CON_COLLECTION_QUANTITES", "CON_COLLECTION_PURCHASES", "CON_COLLECTION_SALES"})
        EXPECT_EQ(rowsOf(table, id), 0) << table;
    // The source still has its rows: they were copied, not moved to the new item.
    EXPECT_EQ(rowsOf("CON_COL_KEY_LINK", 1), 3);
    EXPECT_EQ(rowsOf("CON_IMAGE", 1), 2);
}

// Triggers the same action twice, first with a save that fails and then with one that succeeds. A
// clone may start only from stored data, so the failure must leave the editor on item 1.
TEST_F(ItemEditorRecordsTest, SaveAndNewCloneCopiesOnlyAnItemThatWasSaved)
{
    ScriptedMessageService messages;
    open(1);
    list->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Alpha II"));
    {
        // A second attachment holds the item row until the lock timeout has passed.
        auto other = attach(path);
        // The update stays uncommitted, so the editor's save runs into a lock on the row. Leaving
        // the block releases the transaction and the attachment, and the second attempt can go
        // through.
        auto held = other->startTransaction(fb::TxMode::ReadWrite);
        other->execute(QStringLiteral("UPDATE CON_COLLECTION SET NOTE = 'held' WHERE ID = 1"), {}, held.get());
        editor->acnSaveNewClone->trigger();
    }
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtError);
    // Still the fixture's four items: no row for a clone was started after the failed save.
    EXPECT_EQ(list->recordCount(), 4);
    EXPECT_EQ(itemId(), 1);
    EXPECT_EQ(list->state(), DataSet::State::Edit);
    EXPECT_TRUE(editor->isVisible());

    list->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Alpha II"));
    editor->acnSaveNewClone->trigger();
    // The count is still the one error from the first attempt, so the second save reported
    // nothing.
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(one(QStringLiteral("SELECT NAME FROM CON_COLLECTION WHERE ID = 1")).toString(), QStringLiteral("Alpha II"));
    EXPECT_EQ(list->state(), DataSet::State::Insert);
    EXPECT_NE(itemId(), 1);
    EXPECT_EQ(editor->dbeName->text(), QStringLiteral("Alpha II"));
    ASSERT_EQ(editor->tabKeywordsAlready->recordCount(), 1);
    // The copied link already carries the new item's ID before the clone is saved.
    EXPECT_EQ(editor->tabKeywordsAlready->fieldByName(QStringLiteral("COL_ID")).asLargeInt(), itemId());
}

// ---- navigation

struct MoveCase
{
    // Becomes the suffix of the test name, so it must be unique and consist of letters, digits or
    // underscores.
    const char* name;
    bool askSetting;         // CONFORMATION_EDITING_ONE_BY_ONE
    bool change;             // the item is changed before the move
    TModalResult answer;     // to the save question, when asked
    bool holdRow;            // another attachment holds the item row: the save fails
    int questions;           // save questions shown
    // Whether the changed name and the added status link are expected in the database after the
    // move.
    bool saved;
};

class ItemEditorMoveTest : public ItemEditorRecordsTest, public ::testing::WithParamInterface<MoveCase>
{
};

// Moves from item 2 to item 3 under each case. The outcome for item 2 varies, but the editor must
// arrive at item 3 even when the save fails or the question is closed without an answer.
TEST_P(ItemEditorMoveTest, NextAlwaysMovesAndSavesOnlyWhatTheQuestionAllows)
{
    const MoveCase& c = GetParam();
    Settings->ConformationEditingOneByOne = c.askSetting;
    ScriptedMessageService messages;
    open(2);
    // Changes a field of the item and a child row together, because a move has to save both or
    // drop both.
    if (c.change) {
        list->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Moved"));
        editor->SetStatusChecked(ids.have, true);
    }
    // Queued in every case, also where no question is expected. The case Unchanged queues a Yes
    // and still expects nothing to be saved.
    messages.queueAnswer(c.answer);
    {
        auto other = attach(path);
        auto held = other->startTransaction(fb::TxMode::ReadWrite);
        // The second transaction is opened in every case but locks the row only for SaveFails.
        if (c.holdRow)
            other->execute(QStringLiteral("UPDATE CON_COLLECTION SET NOTE = 'held' WHERE ID = 2"), {}, held.get());
        editor->acnNext->trigger();
    }
    int questions = 0;
    // Counted by text, so that another message, such as an error from a failed save, is not taken
    // for the question.
    for (const auto& shown : messages.shown())
        questions += shown.text == QStringLiteral("Do you want to save your changes?") ? 1 : 0;
    EXPECT_EQ(questions, c.questions);
    EXPECT_EQ(one(QStringLiteral("SELECT NAME FROM CON_COLLECTION WHERE ID = 2")).toString(),
              c.saved ? QStringLiteral("Moved") : QStringLiteral("Beta O'Brien"));
    // Item 2 starts with one status link. With AskedYes the checked status adds a second; with
    // AskedNo the count stays at 1.
    EXPECT_EQ(rowsOf("CON_COL_STA_LINK", 2), c.saved ? 2 : 1);
    // The editor holds the next item in edit state, with its own rows and nothing unsaved.
    EXPECT_EQ(itemId(), 3);
    EXPECT_EQ(list->state(), DataSet::State::Edit);
    EXPECT_EQ(editor->dbeName->text(), QStringLiteral("Gamma"));
    // This status was checked for item 2 in the changed cases. Finding it on item 3 would mean
    // that the previous item's state was carried over.
    EXPECT_EQ(editor->tabStatusList->lookup(QStringLiteral("ID"), ids.have, QStringLiteral("CHECKED")).toInt(), 0);
    EXPECT_FALSE(editor->FbStatusChanged);
    // Goes back in the list itself: its buffered row must agree with the database and not keep a
    // name that was dropped.
    ASSERT_TRUE(list->locate(QStringLiteral("ID"), 2));
    EXPECT_EQ(list->fieldByName(QStringLiteral("NAME")).asString(),
              c.saved ? QStringLiteral("Moved") : QStringLiteral("Beta O'Brien"));
}

// AskedNo and QuestionClosed expect the same result, so closing the question counts as No.
// NotAsked saves without a question, and SaveFails differs from it only by the held row.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemEditorMoveTest,
    ::testing::Values(MoveCase{"AskedYes", true, true, TMsgDlgBtn::mbYes, false, 1, true},
                      MoveCase{"AskedNo", true, true, TMsgDlgBtn::mbNo, false, 1, false},
                      MoveCase{"QuestionClosed", true, true, TMsgDlgBtn::mbNone, false, 1, false},
                      MoveCase{"NotAsked", false, true, TMsgDlgBtn::mbNone, false, 0, true},
                      MoveCase{"Unchanged", true, false, TMsgDlgBtn::mbYes, false, 0, false},
                      MoveCase{"SaveFails", false, true, TMsgDlgBtn::mbNone, true, 0, false}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(ItemEditorRecordsTest, TheMovesStayWithinTheListAndReloadTheItemAtEitherEnd)
{
    ScriptedMessageService messages;
    Settings->ConformationEditingOneByOne = true;
    open(4);
    // The moves run in sequence from item 4: Next stays on 4, First goes to 1, Prior stays on 1,
    // Next goes to 2, Last to 4 and Prior to 3. Both ends of the list are thus tried from the
    // outside.
    const std::pair<QAction*, qint64> moves[] = {{editor->acnNext, 4},  {editor->acnFirst, 1}, {editor->acnPrior, 1},
                                                 {editor->acnNext, 2},  {editor->acnLast, 4}, {editor->acnPrior, 3}};
    for (const auto& [action, expected] : moves) {
        // The actions stay enabled at the ends too, where a move reloads the item instead of
        // leaving it.
        ASSERT_TRUE(action->isEnabled());
        // A purchase added and not saved is gone after the move, also when the item stays.
        Query& purchases = *editor->tabPurchases;
        purchases.append();
        purchases.fieldByName(QStringLiteral("PURCHASE_VALUE")).setAsFloat(1);
        purchases.post();
        messages.queueAnswer(TMsgDlgBtn::mbNo);
        action->trigger();
        EXPECT_EQ(itemId(), expected) << action->objectName().toStdString();
        EXPECT_EQ(list->state(), DataSet::State::Edit);
        // The editor's rows must match the stored ones for the item now shown, which fails if the
        // added purchase survives the reload.
        EXPECT_EQ(editor->tabPurchases->recordCount(), rowsOf("CON_COLLECTION_PURCHASES", expected));
        EXPECT_FALSE(editor->FbPurchasesChanged);
    }
    // Six purchases were added on the way and none was stored; the two that remain are the
    // fixture's.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_PURCHASES")).toInt(), 2);
}

// ---- cancel

TEST_F(ItemEditorRecordsTest, CancelDropsANewItemForItsNeighbourAndRevertsAnEditedOne)
{
    ScriptedMessageService messages;
    open(0);
    const qint64 fresh = itemId();
    list->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Never"));
    editor->acnCancel->trigger();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(list->recordCount(), 4);
    EXPECT_NE(itemId(), fresh);
    // Which neighbour is taken is left open; it only has to be a stored item, opened for editing.
    EXPECT_GT(itemId(), 0);
    EXPECT_EQ(list->state(), DataSet::State::Edit);
    EXPECT_EQ(rowsOf("CON_COLLECTION", fresh), 0);

    // Remembers the neighbour and its name, since the second half has to return to exactly this
    // state.
    const qint64 shown = itemId();
    const QString name = list->fieldByName(QStringLiteral("NAME")).asString();
    list->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Changed"));
    editor->tabPurchases->append();
    editor->tabPurchases->fieldByName(QStringLiteral("PURCHASE_VALUE")).setAsFloat(3);
    editor->tabPurchases->post();
    editor->acnCancel->trigger();
    EXPECT_EQ(itemId(), shown);
    EXPECT_EQ(editor->dbeName->text(), name);
    EXPECT_EQ(editor->tabPurchases->recordCount(), rowsOf("CON_COLLECTION_PURCHASES", shown));
    // Both cancels dropped unsaved changes without asking.
    EXPECT_TRUE(messages.shown().isEmpty());
}

// ---- delete

TEST_F(ItemEditorRecordsTest, DeleteRemovesTheItemWithEveryChildRowAndTheShownItemKeepsItsOwn)
{
    {
        auto att = attach(path);
        att->execute(QStringLiteral("INSERT INTO CON_IMAGE (COL_ID, POS, IMAGE) VALUES (1, 1, 'x')"));
        att->execute(QStringLiteral("INSERT INTO CON_COLLECTION_SALES (COL_ID, SALE_VALUE, SALE_QUANTITY, SALE_SUM) VALUES (1, 2, 1, 2)"));
    }
    Settings->ConformationDelete = true;
    ScriptedMessageService messages;
    open(1);
    // Guards the checks for zero below: a table that was empty from the start would pass them
    // without any delete.
    for (const char* table : kItemTables)
        ASSERT_GT(rowsOf(table, 1), 0) << table;
    // Unsaved changes of the item to delete: none of them may reach the item shown next.
    editor->SetStatusChecked(ids.wish, true);
    // Raised by hand, with no quantity changed, so that a flag left standing after the delete
    // would show up.
    editor->FbQuantitesChanged = true;

    messages.queueAnswer(TMsgDlgBtn::mbNo);
    editor->acnDelete->trigger();
    EXPECT_EQ(rowsOf("CON_COLLECTION", 1), 1);
    EXPECT_FALSE(editor->FChanged);

    messages.queueAnswer(TMsgDlgBtn::mbYes);
    editor->acnDelete->trigger();
    // One question for each of the two deletes, and no error message.
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown()[1].text, QStringLiteral("Are you sure that you want to delete the current record?"));
    for (const char* table : kItemTables)
        EXPECT_EQ(rowsOf(table, 1), 0) << table;
    EXPECT_TRUE(editor->FChanged);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(list->recordCount(), 3);
    const qint64 shown = itemId();
    EXPECT_NE(shown, 1);
    EXPECT_EQ(list->state(), DataSet::State::Edit);
    EXPECT_FALSE(editor->FbStatusChanged || editor->FbQuantitesChanged);

    const int links = rowsOf("CON_COL_STA_LINK", shown), quantities = rowsOf("CON_COLLECTION_QUANTITES", shown);
    // The item shown next must have child rows of its own, or the comparison after the save could
    // not reveal a loss.
    ASSERT_GT(links + quantities, 0);
    // If a flag or a checked status had been carried over, this save would rewrite the shown
    // item's links or quantities and the counts below could change.
    ASSERT_TRUE(editor->SaveRecord(false, false));
    EXPECT_EQ(rowsOf("CON_COL_STA_LINK", shown), links);
    EXPECT_EQ(rowsOf("CON_COLLECTION_QUANTITES", shown), quantities);
    EXPECT_EQ(messages.shown().size(), 2);
}

// The lock sits on a child row, not on the item. The delete therefore fails on one table, and the
// rows of the other tables must still be there afterwards.
TEST_F(ItemEditorRecordsTest, AFailedDeleteLeavesTheItemAndAllItsChildRows)
{
    Settings->ConformationDelete = false;
    ScriptedMessageService messages;
    open(1);
    // Kept in the order of kItemTables, so comparing the two lists compares table by table.
    QList<int> before;
    for (const char* table : kItemTables)
        before << rowsOf(table, 1);
    {
        // Another attachment holds the item's status link until the lock timeout has passed.
        auto other = attach(path);
        // The uncommitted update blocks the delete of the status link. The block ends before the
        // rows are counted again.
        auto held = other->startTransaction(fb::TxMode::ReadWrite);
        other->execute(QStringLiteral("UPDATE CON_COL_STA_LINK SET SYNC = 1 WHERE COL_ID = 1"), {}, held.get());
        editor->acnDelete->trigger();
    }
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtError);
    QList<int> after;
    for (const char* table : kItemTables)
        after << rowsOf(table, 1);
    EXPECT_EQ(after, before);
    EXPECT_EQ(list->recordCount(), 4);
    EXPECT_EQ(itemId(), 1);
    EXPECT_EQ(list->state(), DataSet::State::Edit);
    // The editor's own child rows must be intact as well, not just the stored ones, because the
    // item stays open for editing.
    EXPECT_EQ(editor->tabKeywordsAlready->recordCount(), 1);
    EXPECT_EQ(editor->tabPurchases->recordCount(), 1);
    EXPECT_TRUE(editor->isVisible());
}

// Two cases where no neighbour is deleted by mistake: a new row that was never stored, and a list
// with a single item, after which the editor has nothing left to show.
TEST_F(ItemEditorRecordsTest, DeletingTheOnlyItemClosesAndANewRowStoresNothing)
{
    Settings->ConformationDelete = false;
    ScriptedMessageService messages;
    // A new row: nothing is stored, the editor goes on with a stored item.
    open(0);
    editor->tabPurchases->append();
    editor->tabPurchases->fieldByName(QStringLiteral("PURCHASE_VALUE")).setAsFloat(3);
    editor->tabPurchases->post();
    editor->acnDelete->trigger();
    // The change flag is raised although the database still has its four items and two purchases.
    EXPECT_TRUE(editor->FChanged);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(list->recordCount(), 4);
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")).toInt(), 4);
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_PURCHASES")).toInt(), 2);
    // The editor went on with a stored item in edit state, so it is hidden and that edit is given
    // up before the list is defined anew.
    editor->hide();
    list->cancel();

    // The only item of the page's list.
    defineList(QStringLiteral("WHERE COL.ID = 3"));
    open(3);
    editor->acnDelete->trigger();
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(editor->FChanged);
    // With no item left the editor closes as cancelled, not as confirmed. FChanged is set
    // nevertheless, and it is the flag that tells of the delete.
    EXPECT_TRUE(editor->FCancel);
    EXPECT_FALSE(editor->FOK);
    EXPECT_EQ(rowsOf("CON_COLLECTION", 3), 0);
    EXPECT_TRUE(list->isEmpty());
}

} // namespace
