/*
 * Runs Query, an editable dataset with cached changes, against a real Firebird database that is
 * set up anew for each test. Edits are posted to memory first, applyUpdates() writes them and
 * reports refused rows to a handler, and commitUpdates() then makes the cache accept them. Results
 * are read back through a second attachment, which sees only committed data. Rows arrive either by
 * a direct open() or through a QueryOpenWorker, and several tests run both ways and expect the
 * same outcome.
 */
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/QueryOpenWorker.h"
#include "support/TempDirTest.h"
#include "DataSetTestSupport.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// The tests count on these details. The people generator is set to 100, so the first new person
// gets 101, while purchases start at 1. The unique name and the NOT NULL PEO_ID give the tests
// rows the database will refuse, and Bert's NOTE is the null among the texts.
const char* kSchema = R"(
CREATE GENERATOR CON_PEOPLE_ID_GEN;
CREATE GENERATOR CON_PURCHASES_ID_GEN;
CREATE TABLE CON_COUNTRY (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(150) COLLATE UNICODE_CI);
CREATE TABLE CON_PEOPLE (
  ID INTEGER NOT NULL PRIMARY KEY,
  NAME VARCHAR(100) NOT NULL COLLATE UNICODE_CI,
  COU_ID INTEGER,
  NOTE VARCHAR(200) COLLATE UNICODE_CI,
  PHOTO BLOB SUB_TYPE 0,
  ADDED DATE,
  CONSTRAINT UQ_PEOPLE_NAME UNIQUE (NAME));
CREATE TABLE CON_PURCHASES (ID INTEGER NOT NULL PRIMARY KEY, PEO_ID INTEGER NOT NULL, QTY INTEGER);
INSERT INTO CON_COUNTRY VALUES (1, 'Austria');
INSERT INTO CON_COUNTRY VALUES (2, 'Belgium');
INSERT INTO CON_PEOPLE (ID, NAME, COU_ID, NOTE) VALUES (1, 'Anna', 1, 'first');
INSERT INTO CON_PEOPLE (ID, NAME, COU_ID, NOTE) VALUES (2, 'Bert', 2, NULL);
INSERT INTO CON_PEOPLE (ID, NAME, COU_ID, NOTE) VALUES (3, 'Carl', 1, 'third');
SET GENERATOR CON_PEOPLE_ID_GEN TO 100;
)";

// Mixes columns of the update table with a joined one (COU_NAME) and a computed one (LABEL), which
// must never be written back. The order by ID puts Anna, Bert and Carl in rows 0, 1 and 2.
const char* kPeopleSql =
    "SELECT P.ID, P.NAME, P.NOTE, P.COU_ID, C.NAME AS COU_NAME, P.NAME || ' / ' || COALESCE(C.NAME, '') AS LABEL "
    "FROM CON_PEOPLE P LEFT JOIN CON_COUNTRY C ON C.ID = P.COU_ID ORDER BY P.ID";

// Holds the open connection and a record of what the reconcile handlers were told. Queries are
// local to each test, so they are gone before the members their handlers use.
class QueryTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        params.database = dbPath();
        // The schema is created through its own attachment, which is closed before conn opens, so
        // the tests start on finished tables.
        auto att = fb::Attachment::create(params);
        const fb::ScriptResult r = fb::runScript(*att, QString::fromUtf8(kSchema));
        // The message is built only when the check fails, so failures.first() is not called on an
        // empty list.
        ASSERT_TRUE(r.ok()) << r.failures.first().message.toStdString();
        att->detach();
        conn.setParams(params);
        conn.open();
    }

    // A second attachment, as another user or connection sees the database.
    QVector<QVariantList> dbRows(const QString& sql)
    {
        // Attaches anew for each call, so it cannot see what an open transaction of conn has
        // written. Tests use this to show that something is not committed yet.
        auto other = fb::Attachment::attach(params);
        return other->queryRows(sql);
    }

    // Makes q an editable people query. It closes q first and sets everything before open(), so
    // that the new rows and the handler are ready from the first edit.
    void definePeople(Query& q, const QString& sql = QString::fromUtf8(kPeopleSql))
    {
        q.close();
        q.setUpdateTable("CON_PEOPLE");
        q.setKeyFields("ID");
        q.setGenerator("ID", "CON_PEOPLE_ID_GEN");
        // Called for each row the database refuses. It notes the dataset, the kind of change and
        // the message, and reads NAME from the refused row. The answer is taken from the member at
        // the time of the call, so a test can change it later.
        q.onReconcileError = [this](DataSet& ds, const QString& message, DataSet::UpdateStatus kind) {
            reconciled << QString("%1|%2|%3").arg(ds.objectName()).arg(int(kind)).arg(message);
            reconciledNames << ds.fieldByName("NAME").asString();
            return reconcileAction;
        };
        q.setConnection(&conn);
        q.setSQL(sql);
        q.open();
    }

    // The counterpart for purchases. Its handler does not read NAME, because this table has no
    // such column.
    void definePurchases(Query& q)
    {
        q.close();
        q.setUpdateTable("CON_PURCHASES");
        q.setKeyFields("ID");
        q.setGenerator("ID", "CON_PURCHASES_ID_GEN");
        q.onReconcileError = [this](DataSet& ds, const QString& message, DataSet::UpdateStatus kind) {
            reconciled << QString("%1|%2|%3").arg(ds.objectName()).arg(int(kind)).arg(message);
            return reconcileAction;
        };
        q.setConnection(&conn);
        q.setSQL("SELECT * FROM CON_PURCHASES ORDER BY ID");
        q.open();
    }

    // Reads the named fields of each row, in the dataset's current order, by moving its cursor.
    // The cursor is left past the last row, so callers must locate a row again before editing.
    static QVector<QVariantList> memoryRows(DataSet& ds, const QString& fields)
    {
        QVector<QVariantList> rows;
        ds.first();
        while (!ds.eof()) {
            QVariantList r;
            for (const QString& f : fields.split(';'))
                r << ds.fieldByName(f).value();
            rows << r;
            ds.next();
        }
        return rows;
    }

    fb::ConnectParams params;
    Connection conn;
    QStringList reconciled;
    QStringList reconciledNames;
    // Skip leaves the refused row pending and goes on with the next one. Tests that need the run
    // to stop set Abort.
    Query::ReconcileAction reconcileAction = Query::ReconcileAction::Skip;
};

} // namespace

// Edits fields of all three kinds and then checks in the database that only changed columns of
// CON_PEOPLE were written.
TEST_F(QueryTest, JoinedAndComputedColumnsStayInMemoryAndOnlyChangedColumnsAreWritten)
{
    Query q;
    definePeople(q);
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_TRUE(q.fieldByName("NOTE").inUpdate());
    EXPECT_FALSE(q.fieldByName("COU_NAME").inUpdate());
    EXPECT_FALSE(q.fieldByName("LABEL").inUpdate());
    EXPECT_EQ(q.fieldByName("NAME").dataType(), DataType::String);
    EXPECT_EQ(q.fieldByName("NAME").size(), 100);

    // Someone else renames Bert after we read him; our save of his note must not undo it.
    auto other = fb::Attachment::attach(params);
    // Done after q has read its rows. If the save wrote all columns of the row, it would put the
    // old name "Bert" back.
    other->execute("UPDATE CON_PEOPLE SET NAME = 'Bertram' WHERE ID = 2");

    ASSERT_TRUE(q.locate("ID", 2));
    q.edit();
    q.fieldByName("NOTE").setAsString("second");
    q.fieldByName("COU_NAME").setAsString("Belgique");   // joined column: memory only
    q.fieldByName("LABEL").setAsString("computed");     // computed column: memory only
    q.post();
    // The value as read stays available after post(), until the change is accepted.
    EXPECT_EQ(q.fieldByName("COU_NAME").oldValue().toString(), "Belgium");

    // A new row over the join: the generator gives its ID, the joined column is not written.
    q.append();
    q.fieldByName("NAME").setAsString("Dora");
    q.fieldByName("COU_NAME").setAsString("Nowhere");
    q.post();

    // The argument is the number of refused rows to tolerate, with -1 for no limit, and the result
    // is the number refused.
    EXPECT_EQ(q.applyUpdates(0), 0);
    // Outside a transaction this accepts the applied changes at once, so nothing is pending
    // afterwards.
    q.commitUpdates();
    EXPECT_FALSE(q.updatesPending());
    // The row is not read again after the save, so the text typed into the joined column is still
    // in memory.
    EXPECT_EQ(q.fieldByName("COU_NAME").asString(), "Nowhere");
    EXPECT_EQ(dbRows("SELECT ID, NAME, NOTE, COU_ID FROM CON_PEOPLE WHERE ID IN (2, 101) ORDER BY ID"),
              (QVector<QVariantList>{{2, "Bertram", "second", 2}, {101, "Dora", QVariant(), QVariant()}}));
    // Editing the joined column must not change the table it came from.
    EXPECT_EQ(dbRows("SELECT NAME FROM CON_COUNTRY ORDER BY ID"), (QVector<QVariantList>{{"Austria"}, {"Belgium"}}));

    // Deleting by key.
    ASSERT_TRUE(q.locate("ID", 3));
    q.deleteRecord();
    EXPECT_EQ(q.applyUpdates(0), 0);
    q.commitUpdates();
    EXPECT_TRUE(dbRows("SELECT ID FROM CON_PEOPLE WHERE ID = 3").isEmpty());
}

// The length is checked by post(), before any SQL is sent, and counts characters.
TEST_F(QueryTest, ATextLongerThanItsColumnFailsThePostAndNeverReachesTheDatabase)
{
    Query q;
    definePeople(q);
    Field& note = q.fieldByName("NOTE");
    EXPECT_EQ(note.size(), 200);  // characters of a UTF8 column, not bytes

    ASSERT_TRUE(q.locate("ID", 1));
    q.edit();
    // Setting the field accepts any length; the check comes with post().
    note.setAsString(QString(300, QLatin1Char('x')));
    // FAIL() is reached only if post() does not throw, and it ends the test there.
    try {
        q.post();
        FAIL() << "a 300-character text was posted into VARCHAR(200)";
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.message(), "Field \"NOTE\" takes at most 200 characters; the text has 300.");
    }
    // The failed post leaves the row in edit mode with the long text. Cancelling drops it, and no
    // change is left behind.
    q.cancel();
    EXPECT_FALSE(q.updatesPending());

    // 200 characters of two bytes each fill the column exactly.
    const QString full(200, QChar(0x00FC));
    q.edit();
    note.setAsString(full);
    q.post();
    EXPECT_EQ(q.applyUpdates(0), 0);
    q.commitUpdates();
    EXPECT_EQ(dbRows("SELECT NOTE FROM CON_PEOPLE WHERE ID = 1"), (QVector<QVariantList>{{full}}));
}

// Takes a refused insert, a refused update and a refused delete through the handler. A refused row
// must keep its change and its kind, so that it can be corrected and applied again.
TEST_F(QueryTest, RefusedRowsGoThroughTheReconcileHandlerAndStayPending)
{
    Query q;
    q.setObjectName("tabPeople");
    definePeople(q);

    // A unique-key violation on insert.
    q.append();
    q.fieldByName("NAME").setAsString("anna");  // UNICODE_CI: the same name as "Anna"
    q.post();
    EXPECT_EQ(q.applyUpdates(0), 1);
    ASSERT_EQ(reconciled.size(), 1);
    EXPECT_TRUE(reconciled[0].startsWith(QString("tabPeople|%1|").arg(int(DataSet::UpdateStatus::Inserted))));
    EXPECT_TRUE(reconciled[0].contains("UQ_PEOPLE_NAME")) << reconciled[0].toStdString();
    EXPECT_EQ(reconciledNames, QStringList{"anna"});  // the handler reads the refused row
    EXPECT_TRUE(q.updatesPending());
    // The refused row is still an insert, so editing it below changes what will be inserted and
    // does not turn it into an update.
    EXPECT_EQ(q.updateStatus(), DataSet::UpdateStatus::Inserted);
    EXPECT_EQ(q.lastApplyErrors().size(), 1);

    // Fixed, the same row goes in on the next apply.
    q.edit();
    q.fieldByName("NAME").setAsString("Anneliese");
    q.post();
    EXPECT_EQ(q.applyUpdates(0), 0);
    q.commitUpdates();
    EXPECT_EQ(dbRows("SELECT COUNT(*) FROM CON_PEOPLE WHERE NAME = 'Anneliese'").first().first().toInt(), 1);

    // An UPDATE or DELETE that touches no row is refused: the rows vanished meanwhile.
    auto other = fb::Attachment::attach(params);
    // Removes both rows behind the query's back, so its later UPDATE and DELETE match nothing.
    other->execute("DELETE FROM CON_PEOPLE WHERE ID IN (1, 2)");
    reconciled.clear();
    q.locate("ID", 1);
    q.edit();
    q.fieldByName("NOTE").setAsString("gone?");
    q.post();
    q.locate("ID", 2);
    q.deleteRecord();
    // With no limit on failures both rows are tried, and the handler hears of each with its own
    // kind.
    EXPECT_EQ(q.applyUpdates(-1), 2);
    ASSERT_EQ(reconciled.size(), 2);
    EXPECT_TRUE(reconciled[0].startsWith(QString("tabPeople|%1|").arg(int(DataSet::UpdateStatus::Modified))));
    EXPECT_TRUE(reconciled[1].startsWith(QString("tabPeople|%1|").arg(int(DataSet::UpdateStatus::Deleted))));

    // Abort stops at the first refused row.
    reconciled.clear();
    reconcileAction = Query::ReconcileAction::Abort;
    // The result is 1 and not 2, because the second row is never tried after Abort. Both changes
    // stay pending, as changeCount() shows.
    EXPECT_EQ(q.applyUpdates(-1), 1);
    EXPECT_EQ(reconciled.size(), 1);
    EXPECT_EQ(q.changeCount(), 2);
    q.cancelUpdates();
    EXPECT_FALSE(q.updatesPending());
}

// Applies one good and one refused row twice, first with no failure tolerated and then with any
// number.
TEST_F(QueryTest, TooManyFailuresUndoTheWholeApplyOutsideATransaction)
{
    Query q;
    definePeople(q);
    q.locate("ID", 3);
    q.edit();
    q.fieldByName("NOTE").setAsString("changed");
    q.post();
    q.append();
    q.fieldByName("NAME").setAsString("Carl");  // refused: duplicate
    q.post();
    // One refusal is more than the 0 allowed, so the good update is undone as well. The database
    // still has "third", and both changes remain pending.
    EXPECT_EQ(q.applyUpdates(0), 1);
    EXPECT_EQ(dbRows("SELECT NOTE FROM CON_PEOPLE WHERE ID = 3").first().first().toString(), "third");
    EXPECT_EQ(q.changeCount(), 2);

    // Tolerated failures: the good row is committed at once and seen by another attachment.
    EXPECT_EQ(q.applyUpdates(-1), 1);
    EXPECT_EQ(dbRows("SELECT NOTE FROM CON_PEOPLE WHERE ID = 3").first().first().toString(), "changed");
    // A second apply does not write the applied row again.
    reconciled.clear();
    // The refused insert is still pending, so it is tried and reported once more.
    EXPECT_EQ(q.applyUpdates(-1), 1);
    EXPECT_EQ(reconciled.size(), 1);
}

// Saves two datasets in one transaction. The first succeeds and the second is refused, so the
// rollback must also take back what the first had already written, in the database and in memory.
TEST_F(QueryTest, FailedSaveOfTwoDataSetsInATransactionLeavesMemoryEqualToTheDatabase)
{
    Query people, purchases;
    people.setObjectName("tabPeople");
    purchases.setObjectName("tabPurchases");
    definePeople(people);
    definePurchases(purchases);
    // Taken before any edit, to compare both the database and the cache with it after the
    // rollback.
    const auto peopleBefore = dbRows("SELECT ID, NAME, NOTE FROM CON_PEOPLE ORDER BY ID");

    people.append();
    people.fieldByName("NAME").setAsString("Erik");
    people.post();
    people.locate("ID", 1);
    people.edit();
    people.fieldByName("NOTE").setAsString("edited");
    people.post();
    purchases.append();
    // post() accepts the missing value; it is the database that refuses it when the row is
    // applied.
    purchases.fieldByName("PEO_ID").clear();  // NOT NULL: refused
    purchases.fieldByName("QTY").setAsInteger(1);
    purchases.post();

    conn.startTransaction();
    EXPECT_EQ(people.applyUpdates(0), 0);
    people.commitUpdates();
    EXPECT_TRUE(people.updatesPending());  // takes effect with the transaction
    EXPECT_EQ(purchases.applyUpdates(0), 1);
    // Rolling back drops the accepted state that was waiting for the transaction. The people
    // changes are therefore still pending, and cancelUpdates() can restore the rows as they were
    // read.
    conn.rollback();
    people.cancelUpdates();
    purchases.cancelUpdates();

    EXPECT_EQ(dbRows("SELECT ID, NAME, NOTE FROM CON_PEOPLE ORDER BY ID"), peopleBefore);
    EXPECT_TRUE(dbRows("SELECT * FROM CON_PURCHASES").isEmpty());
    // The appended row is gone and Anna's note is back, so memory again matches the snapshot.
    EXPECT_EQ(memoryRows(people, "ID;NAME;NOTE"), peopleBefore);
    EXPECT_EQ(purchases.recordCount(), 0);

    // The same save done right: the commit of the transaction makes the cache clean.
    people.locate("ID", 2);
    // Uses the same datasets again, so it also shows that the failed save left them usable.
    people.edit();
    people.fieldByName("NOTE").setAsString("kept");
    people.post();
    purchases.append();
    purchases.fieldByName("PEO_ID").setAsInteger(2);
    purchases.post();
    conn.startTransaction();
    EXPECT_EQ(people.applyUpdates(0), 0);
    people.commitUpdates();
    EXPECT_EQ(purchases.applyUpdates(0), 0);
    purchases.commitUpdates();
    EXPECT_TRUE(dbRows("SELECT * FROM CON_PURCHASES").isEmpty());  // not committed yet
    // One commit on the connection makes the changes of both datasets final; neither needs another
    // call.
    conn.commit();
    EXPECT_FALSE(people.updatesPending());
    EXPECT_FALSE(purchases.updatesPending());
    EXPECT_EQ(dbRows("SELECT NOTE FROM CON_PEOPLE WHERE ID = 2").first().first().toString(), "kept");
    EXPECT_EQ(dbRows("SELECT PEO_ID FROM CON_PURCHASES").size(), 1);
}

// A parent's key must be known before the parent is saved, so that child rows can refer to it.
TEST_F(QueryTest, GeneratorValueIsKnownAtAppendAndChildRowsUseIt)
{
    Query people, purchases;
    definePeople(people);
    definePurchases(purchases);

    people.append();
    // Read while the new row is not even posted. The number was drawn from the generator by
    // append().
    const QVariant id = people.fieldByName("ID").value();
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(id.toInt(), 101);
    people.fieldByName("NAME").setAsString("Fritz");
    // Purchases are appended and posted while the person is still being inserted. Their own
    // generator has not been used yet, so their IDs are 1 and 2.
    for (int i = 0; i < 2; ++i) {
        purchases.append();
        EXPECT_EQ(purchases.fieldByName("ID").asInteger(), i + 1);
        purchases.fieldByName("PEO_ID").setValue(id);
        purchases.fieldByName("QTY").setAsInteger(i + 5);
        purchases.post();
    }
    people.post();
    // A cancelled append uses up its number; the next row gets the next one.
    people.append();
    // 101 went to Fritz. The number 102 is spent although this row is cancelled next.
    EXPECT_EQ(people.fieldByName("ID").asInteger(), 102);
    people.cancel();

    // The parent is applied before its children, and both become visible together with the commit.
    conn.startTransaction();
    EXPECT_EQ(people.applyUpdates(0), 0);
    people.commitUpdates();
    EXPECT_EQ(purchases.applyUpdates(0), 0);
    purchases.commitUpdates();
    conn.commit();
    EXPECT_EQ(dbRows("SELECT P.NAME, COUNT(*) FROM CON_PURCHASES U JOIN CON_PEOPLE P ON P.ID = U.PEO_ID GROUP BY P.NAME"),
              (QVector<QVariantList>{{"Fritz", 2}}));
}

// Follows a picture from an unread reference to loaded bytes, and checks that saving another field
// leaves it alone.
TEST_F(QueryTest, BlobsAreReadWhenAskedAndWrittenOnlyWhenChanged)
{
    {
        auto other = fb::Attachment::attach(params);
        other->execute("UPDATE CON_PEOPLE SET PHOTO = ? WHERE ID = 1", {QByteArray("\xff\xd8picture-1", 11)});
    }
    // Makes slotValue() public, to look at the stored value itself. Reading the field's bytes
    // would load the picture and change what is being checked.
    struct Probe : Query
    {
        using DataSet::slotValue;
    } q;
    definePeople(q, "SELECT * FROM CON_PEOPLE ORDER BY ID");
    EXPECT_EQ(q.fieldByName("PHOTO").dataType(), DataType::Blob);
    EXPECT_EQ(q.slotValue(0, q.fieldIndex("PHOTO")).userType(), qMetaTypeId<fb::BlobId>());  // not read yet
    EXPECT_EQ(q.fieldByName("PHOTO").displayText(), "(BLOB)");
    // Showing the placeholder text must not load the picture, so the slot still holds the
    // reference.
    EXPECT_EQ(q.slotValue(0, q.fieldIndex("PHOTO")).userType(), qMetaTypeId<fb::BlobId>());
    EXPECT_EQ(q.fieldByName("PHOTO").asBytes(), QByteArray("\xff\xd8picture-1", 11));
    // After the first read the bytes replace the reference in the slot.
    EXPECT_EQ(q.slotValue(0, q.fieldIndex("PHOTO")).typeId(), QMetaType::QByteArray);  // kept once read
    q.next();
    EXPECT_TRUE(q.fieldByName("PHOTO").isNull());

    // Another note change does not rewrite the picture; a new picture is written.
    q.first();
    q.edit();
    q.fieldByName("NOTE").setAsString("with photo");
    q.post();
    q.next();
    q.edit();
    q.fieldByName("PHOTO").setAsBytes(QByteArray("\x89PNG-2", 6));
    q.post();
    // Two rows are written: Anna's with a new note only, and Bert's with a first picture. Both
    // pictures are then compared byte for byte.
    EXPECT_EQ(q.applyUpdates(0), 0);
    q.commitUpdates();
    EXPECT_EQ(dbRows("SELECT PHOTO FROM CON_PEOPLE WHERE ID IN (1, 2) ORDER BY ID"),
              (QVector<QVariantList>{{QByteArray("\xff\xd8picture-1", 11)}, {QByteArray("\x89PNG-2", 6)}}));

    // Rows opened by the worker's own attachment read their pictures through the query's.
    Query w;
    w.setConnection(&conn);
    w.setSQL("SELECT ID, PHOTO FROM CON_PEOPLE ORDER BY ID");
    QueryOpenWorker worker(&w);
    // The rows belong to w only once the worker has finished, so nothing is read from it before.
    worker.waitForFinished();
    ASSERT_FALSE(worker.error()) << worker.errorMessage().toStdString();
    EXPECT_EQ(w.fieldByName("PHOTO").asBytes(), QByteArray("\xff\xd8picture-1", 11));
}

// Covers parameters, refresh() and the client index, and last a statement that returns no rows.
TEST_F(QueryTest, ParametersRefreshAndClientSortMatchTheDatabase)
{
    Query q;
    definePeople(q, "SELECT ID, NAME FROM CON_PEOPLE WHERE NAME STARTING WITH :P OR ID = :ID ORDER BY ID");
    EXPECT_EQ(q.paramNames(), QStringList({"P", "ID"}));
    // Neither parameter has a value yet. Comparing with NULL is not true for any row, so the
    // result is empty.
    EXPECT_EQ(q.recordCount(), 0);
    // Given in lower case, but it still sets the parameter written as :P.
    q.setParam("p", "B");
    q.setParam("ID", 3);
    q.refresh();
    // Bert is found by the prefix "B" and Carl by the ID 3.
    EXPECT_EQ(memoryRows(q, "ID;NAME"), (QVector<QVariantList>{{2, "Bert"}, {3, "Carl"}}));

    // refresh keeps the current row by key and shows what others wrote.
    q.locate("ID", 3);
    auto other = fb::Attachment::attach(params);
    other->execute("UPDATE CON_PEOPLE SET NAME = 'Carla' WHERE ID = 3");
    q.refresh();
    EXPECT_EQ(q.fieldByName("NAME").asString(), "Carla");

    // The client index orders text as the database's UNICODE_CI collation does.
    const QStringList names = {"aa", "\xc3\xa4" "b", "ac", "Zebra", "\xc3\xa9mile", "eagle", "Emu", "ABC", "zz", "\xc3\x96l", "Ol", "om"};
    // IDs from 10 keep these names apart from the two countries of the schema. In the list above,
    // one literal is split before its "b" because the compiler would otherwise read that letter as
    // part of the hex escape.
    for (int i = 0; i < names.size(); ++i)
        other->execute("INSERT INTO CON_COUNTRY (ID, NAME) VALUES (?, ?)", {10 + i, names[i]});
    Query c;
    c.setConnection(&conn);
    c.setSQL("SELECT NAME FROM CON_COUNTRY WHERE ID >= 10 ORDER BY NAME");
    c.open();
    // Read before the index is set, so this is the order the database's own ORDER BY gave.
    const auto dbOrder = memoryRows(c, "NAME");
    c.addIndex("SortFields", "NAME", "", true);
    c.setIndexName("SortFields");
    EXPECT_EQ(memoryRows(c, "NAME"), dbOrder);

    // A statement that is not a select runs through execSQL.
    Query cmd;
    cmd.setConnection(&conn);
    cmd.setSQL("UPDATE CON_COUNTRY SET NAME = :N WHERE ID = :ID");
    // The text is passed as a parameter value and not pasted into the SQL, so its apostrophe needs
    // no doubling.
    cmd.setParam("N", "O'Brien's land");
    cmd.setParam("ID", 1);
    // The result is the number of rows changed.
    EXPECT_EQ(cmd.execSQL(), 1);
    EXPECT_EQ(dbRows("SELECT NAME FROM CON_COUNTRY WHERE ID = 1").first().first().toString(), "O'Brien's land");
}

// Opens 100000 rows on the worker while this thread keeps handling events, and then checks how a
// failed open is reported.
TEST_F(QueryTest, WorkerOpensALargeQueryWhileEventsAreProcessed)
{
    {
        auto other = fb::Attachment::attach(params);
        // Fills IDs 0 to 99999 with QTY twice the ID, so the last row has 2 * 99999 = 199998.
        other->execute(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
            "WHILE (I < 100000) DO BEGIN "
            "INSERT INTO CON_PURCHASES (ID, PEO_ID, QTY) VALUES (:I, MOD(:I, 7), :I * 2); I = I + 1; END END");
    }
    Query q;
    q.setConnection(&conn);
    q.setSQL("SELECT ID, PEO_ID, QTY FROM CON_PURCHASES ORDER BY ID");
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // A timer with interval 0 fires on each pass of the event loop, so the ticks show that events
    // were handled during the open.
    timer.start(0);
    {
        QueryOpenWorker worker(&q);
        // Each pass handles events for up to 20 ms and then looks at the worker again.
        while (!worker.finished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(worker.error()) << worker.errorMessage().toStdString();
    }
    timer.stop();
    EXPECT_GT(ticks, 0);
    // Checked first, because the calls below need an open dataset.
    ASSERT_TRUE(q.active());
    EXPECT_EQ(q.recordCount(), 100000);
    q.last();
    EXPECT_EQ(q.fieldByName("QTY").asInteger(), 199998);

    // An SQL error comes back as the error flag with the engine's message; the query stays closed.
    Query bad;
    bad.setConnection(&conn);
    bad.setSQL("SELECT * FROM NO_SUCH_TABLE");
    QueryOpenWorker worker(&bad);
    worker.waitForFinished();
    EXPECT_TRUE(worker.finished());
    EXPECT_TRUE(worker.error());
    EXPECT_TRUE(worker.errorMessage().contains("NO_SUCH_TABLE")) << worker.errorMessage().toStdString();
    EXPECT_FALSE(bad.active());
}

namespace {

// Rows handed over by the worker (by column) are the same as a direct open's, and edit alike.
TEST_F(QueryTest, AWorkerOpenGivesTheRowsOfADirectOpenAndTheyEditAlike)
{
    // Both queries have the same SQL and key settings; only the way they are opened differs.
    Query direct;
    definePeople(direct);
    Query w;
    w.setUpdateTable("CON_PEOPLE");
    w.setKeyFields("ID");
    w.setGenerator("ID", "CON_PEOPLE_ID_GEN");
    w.setConnection(&conn);
    w.setSQL(QString::fromUtf8(kPeopleSql));
    {
        QueryOpenWorker worker(&w);
        worker.waitForFinished();
        ASSERT_FALSE(worker.error()) << worker.errorMessage().toStdString();
    }
    // Both counts are fatal checks, because the loops below use them as limits for both datasets.
    ASSERT_EQ(w.recordCount(), direct.recordCount());
    ASSERT_EQ(w.fieldCount(), direct.fieldCount());
    for (int r = 0; r < direct.recordCount(); ++r)
        for (int f = 0; f < direct.fieldCount(); ++f)
            EXPECT_EQ(w.valueAt(r, f), direct.valueAt(r, f)) << "row " << r << ", field " << f;
    EXPECT_TRUE(w.valueAt(1, w.fieldByName("NOTE").index()).isNull()) << "a null stays null";

    w.first();
    w.edit();
    w.fieldByName("NOTE").setAsString("changed");
    w.post();
    w.append();
    w.fieldByName("NAME").setAsString("Dora");
    w.post();
    w.last();
    // The appended Dora is the last row, so one step back is Carl.
    w.prior();
    w.deleteRecord();  // Carl
    // There is no commitUpdates() here: outside a transaction the rows are already committed by
    // the apply, and the other attachment can see them.
    EXPECT_EQ(w.applyUpdates(0), 0);
    EXPECT_EQ(dbRows("SELECT NAME, NOTE FROM CON_PEOPLE ORDER BY ID"),
              (QVector<QVariantList>{{"Anna", "changed"}, {"Bert", QVariant()}, {"Dora", QVariant()}}));
}

// Rows stored in the order of a key list, directly and through the worker: listed rows in the
// list's order, unlisted rows after them as fetched, a listed key without a row ignored; the
// order applies to one open only.
TEST_F(QueryTest, RowsFollowAKeyListDirectlyAndThroughTheWorker)
{
    {
        auto other = fb::Attachment::attach(params);
        // Gives Carl a picture, so the test can tell whether the picture reference moves with its
        // row when the rows are reordered.
        other->execute("UPDATE CON_PEOPLE SET PHOTO = ? WHERE ID = 3", {QByteArray("photo-3", 7)});
    }
    const auto names = [](Query& q) {
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName("NAME").asString();
        return out;
    };
    // Each case pairs a key list with the names expected. With {2}, Bert comes first, then Anna
    // and Carl as fetched. With {99, 3, 98}, two keys have no row, so Carl is simply first. An
    // empty list changes nothing.
    const struct
    {
        QList<qint64> keys;
        QStringList names;
    } cases[] = {
        {{3, 1, 2}, {"Carl", "Anna", "Bert"}},
        {{2}, {"Bert", "Anna", "Carl"}},
        {{99, 3, 98}, {"Carl", "Anna", "Bert"}},
        {{}, {"Anna", "Bert", "Carl"}},
    };
    for (bool worker : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(QString("worker %1, keys %2").arg(worker).arg(c.keys.size()).toStdString());
            Query q;
            q.setConnection(&conn);
            q.setSQL("SELECT ID, NAME, PHOTO FROM CON_PEOPLE ORDER BY ID");
            // Must be set before the open, since the order is applied while the rows are being
            // stored.
            q.setRowOrder("ID", c.keys);
            if (worker) {
                QueryOpenWorker w(&q);
                w.waitForFinished();
                ASSERT_FALSE(w.error()) << w.errorMessage().toStdString();
            } else {
                q.open();
            }
            EXPECT_EQ(names(q), c.names);
            ASSERT_TRUE(q.locate("ID", 3));
            EXPECT_EQ(q.fieldByName("PHOTO").asBytes(), QByteArray("photo-3", 7)) << "a picture moves with its row";
            // The second open has no key list, so the rows come back in the order of the SQL.
            q.close();
            q.open();
            EXPECT_EQ(names(q), (QStringList{"Anna", "Bert", "Carl"})) << "the order applied once";
        }
    }
}

// Columns joined by key: each row takes its key's values (NULL without), a clashing name gets a
// suffix, the columns are never written, directly and through the worker; applies once.
TEST_F(QueryTest, JoinedColumnsFollowTheirKeyDirectlyAndThroughTheWorker)
{
    // Gives country 1 two people with "Carl" as the greatest name, and country 2 one person. It is
    // read once before the loop, so both passes join the same values.
    Query counts;
    counts.setConnection(&conn);
    counts.setSQL("SELECT COU_ID, COUNT(*) AS PEOPLE, MAX(NAME) AS NAME FROM CON_PEOPLE GROUP BY COU_ID");
    counts.open();
    for (bool worker : {false, true}) {
        SCOPED_TRACE(worker);
        Query q;
        q.setUpdateTable("CON_PEOPLE");
        q.setKeyFields("ID");
        q.setConnection(&conn);
        q.setSQL("SELECT ID, NAME, COU_ID FROM CON_PEOPLE ORDER BY ID");
        Query::JoinedColumns byCountry = Query::columnsByKey(counts, "COU_ID");
        // Country 2 is removed from the joined values, so Bert's row has no match and must show
        // NULL.
        byCountry.values.remove(2);
        // The values are moved into the query, which is why they are built again in each pass.
        q.joinColumns("COU_ID", std::move(byCountry));
        if (worker) {
            QueryOpenWorker w(&q);
            w.waitForFinished();
            ASSERT_FALSE(w.error()) << w.errorMessage().toStdString();
        } else {
            q.open();
        }
        // NAME exists in both sources. The query's own column keeps its name, and the joined one
        // becomes NAME_1.
        EXPECT_EQ(q.fieldNames(), (QStringList{"ID", "NAME", "COU_ID", "PEOPLE", "NAME_1"}));
        QStringList rows;
        for (q.first(); !q.eof(); q.next())
            rows << q.fieldByName("NAME").asString() + '/' + q.fieldByName("PEOPLE").value().toString() + '/'
                        + q.fieldByName("NAME_1").asString() + (q.fieldByName("PEOPLE").value().isNull() ? "-" : "");
        // Each entry is name, count and joined name. "Anna/2/Carl" comes from country 1; "Bert//-"
        // has both joined values empty, and the dash marks a real NULL.
        EXPECT_EQ(rows, (QStringList{"Anna/2/Carl", "Bert//-", "Carl/2/Carl"}));
        q.first();
        q.edit();
        // PEOPLE is not a column of CON_PEOPLE, so an UPDATE that included it would be refused.
        // The apply returning 0 shows it was left out while NAME was written.
        q.fieldByName("PEOPLE").setValue(7);
        q.fieldByName("NAME").setValue("Anne");
        q.post();
        EXPECT_EQ(q.applyUpdates(0), 0);
        q.commitUpdates();
        q.close();
        q.open();
        EXPECT_EQ(q.fieldNames(), (QStringList{"ID", "NAME", "COU_ID"})) << "the join applied once";
        EXPECT_EQ(q.fieldByName("NAME").asString(), "Anne");
        q.edit();
        // Puts the old name back, so the second pass starts from the same rows.
        q.fieldByName("NAME").setValue("Anna");
        q.post();
        q.applyUpdates(0);
        q.commitUpdates();
    }
}

// A dataset opened on another's rows shows the chosen rows in the other's order and shares
// their values until one of the two changes a row; each change stays in its own dataset.
TEST_F(QueryTest, SharedRowsShowTheChosenRowsAndEachSideKeepsItsOwnChanges)
{
    Query all;
    definePeople(all);
    Query some;
    some.setUpdateTable("CON_PEOPLE");
    some.setKeyFields("ID");
    some.setConnection(&conn);
    // The keys choose rows but do not order them: Anna comes before Carl, as in the source. Key 42
    // has no row, so two records remain.
    some.openSharing(all, "ID", {3, 1, 42});
    ASSERT_EQ(some.fieldNames(), all.fieldNames());
    ASSERT_EQ(some.recordCount(), 2);
    EXPECT_EQ(some.fieldByName("LABEL").asString(), "Anna / Austria");
    some.next();
    EXPECT_EQ(some.fieldByName("NAME").asString(), "Carl");
    // Naming the field in the third argument as well makes the index descending, so Carl comes
    // before Anna. The source keeps its own order.
    some.addIndex("NAME_DESC", "NAME", "NAME");
    some.setIndexName("NAME_DESC");
    some.first();
    EXPECT_EQ(some.fieldByName("NAME").asString(), "Carl");
    EXPECT_TRUE(some.locate("ID", 1));
    EXPECT_FALSE(some.locate("ID", 2)) << "a row left out is not found";

    // A change on the shared rows, then on the source: neither sees the other's.
    some.edit();
    // Both datasets start from the same stored values, so this edit must not reach the row that
    // the source still shows.
    some.fieldByName("NOTE").setAsString("edited in the selection");
    some.post();
    all.first();
    EXPECT_EQ(all.fieldByName("NOTE").asString(), "first");
    all.edit();
    all.fieldByName("NAME").setAsString("Anne");
    all.post();
    ASSERT_TRUE(some.locate("ID", 1));
    EXPECT_EQ(some.fieldByName("NAME").asString(), "Anna");
    EXPECT_EQ(some.fieldByName("NOTE").asString(), "edited in the selection");
    // Writes only the note. The new name "Anne" is a pending change of the other dataset and is
    // not applied here.
    EXPECT_EQ(some.applyUpdates(0), 0);
    EXPECT_EQ(dbRows("SELECT NOTE FROM CON_PEOPLE WHERE ID = 1"), (QVector<QVariantList>{{"edited in the selection"}}));

    // A source with a pending change cannot be shared.
    Query more;
    more.setConnection(&conn);
    // The source still has its unsaved rename, so sharing is refused with an exception and the new
    // dataset stays closed.
    EXPECT_THROW(more.openSharing(all, "ID", {1}), DataSetError);
    EXPECT_FALSE(more.active());
}

} // namespace

// Keys in blocks: one reservation serves several new rows, and a new block is reserved when one
// is used up; a redefined generator starts a fresh block, never reusing a value.
TEST_F(QueryTest, NewRowsTakeTheirKeysFromReservedBlocks)
{
    Query q;
    definePeople(q);
    // The first append reserves 101 to 103 and hands them out one by one. The fourth finds the
    // block empty and reserves 104 to 106.
    q.setGeneratorBlock(3);
    QList<qint64> ids;
    for (const char* name : {"Dora", "Emil", "Fritz", "Gina"}) {
        q.append();
        q.fieldByName("NAME").setAsString(QString::fromLatin1(name));
        ids << q.fieldByName("ID").asLargeInt();
        q.post();
    }
    EXPECT_EQ(ids, (QList<qint64>{101, 102, 103, 104}));
    // An increment of 0 reads the generator without moving it. It stands at 106, although 104 is
    // the last key in use.
    EXPECT_EQ(dbRows("SELECT GEN_ID(CON_PEOPLE_ID_GEN, 0) FROM RDB$DATABASE").first().first().toLongLong(), 106)
        << "two blocks of three reserved";

    // Defining the generator again drops the unused 105 and 106, so the next key is the first of a
    // new block, 107. Gaps are accepted, repeated keys are not.
    q.setGenerator("ID", "CON_PEOPLE_ID_GEN");
    q.append();
    q.fieldByName("NAME").setAsString(QStringLiteral("Hugo"));
    EXPECT_EQ(q.fieldByName("ID").asLargeInt(), 107);
    q.post();
    EXPECT_EQ(q.applyUpdates(0), 0);
    // Three rows from the schema, four from the loop and Hugo.
    EXPECT_EQ(dbRows("SELECT COUNT(*) FROM CON_PEOPLE").first().first().toInt(), 8);
}

// Runs each statement through both ways of fetching and compares value by value, then does the
// same for a direct open and a worker open.
TEST_F(QueryTest, RowsFetchedByColumnMatchRowsFetchedByRow)
{
    // Every kind of value, nulls among them; a statement without rows and a singleton procedure
    // call fetch the same way.
    auto other = fb::Attachment::attach(params);
    // Only Bert gets a picture and a date, so these columns hold both values and nulls.
    other->execute("UPDATE CON_PEOPLE SET PHOTO = ?, ADDED = '2024-02-29' WHERE ID = 2", {QByteArray("\xff\xd8pic", 5)});
    other->detach();
    const QStringList statements = {
        QString::fromUtf8(kPeopleSql),
        "SELECT ID, PHOTO, ADDED, CAST(ID AS NUMERIC(10, 2)) / 3 AS SCALED, CAST(ID AS BIGINT) * 1000000000 AS BIG, "
        "CAST(ID AS DOUBLE PRECISION) / 7 AS D, CAST('2024-01-02 03:04:05.678' AS TIMESTAMP) AS TS, "
        "CAST('12:34:56' AS TIME) AS T, ID > 1 AS B, CAST(NAME AS CHAR(8)) AS FIXED, "
        "CAST(NOTE AS BLOB SUB_TYPE TEXT) AS MEMO FROM CON_PEOPLE ORDER BY ID",
        "SELECT ID, NAME FROM CON_PEOPLE WHERE ID < 0",
        "EXECUTE BLOCK RETURNS (A INTEGER, B VARCHAR(10)) AS BEGIN A = 7; B = 'seven'; SUSPEND; END",
        // Text columns with few and with many distinct values, repeated.
        "EXECUTE BLOCK RETURNS (S VARCHAR(20), F CHAR(6), E VARCHAR(5)) AS DECLARE I INTEGER = 0; BEGIN "
        "WHILE (I < 300) DO BEGIN S = 'v' || MOD(I, 100); F = MOD(I, 3); E = IIF(MOD(I, 4) = 0, NULL, ''); "
        "SUSPEND; I = I + 1; END END",
    };
    // Among the statements, the last returns 300 rows. Its S has 100 distinct values, F has three,
    // and E is NULL in every fourth row and an empty text in the others, so the two must not be
    // mixed up.
    for (const QString& sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        // The flag is passed to both fetches, so blobs are compared in each of the two modes.
        for (const bool lazy : {true, false}) {
            const Query::FetchResult byRow = Query::fetch(conn.attachment(), sql, {}, lazy);
            const Query::FetchResult byColumn = Query::fetchColumns(conn.attachment(), sql, {}, lazy);
            // Fatal, because the loops index both results. One is stored as rows of values and the
            // other as columns of values, so the indexes are swapped below.
            ASSERT_EQ(byColumn.columnRows, byRow.rows.size());
            ASSERT_EQ(byColumn.columnData.size(), size_t(byRow.columns.size()));
            for (qsizetype r = 0; r < byRow.rows.size(); ++r)
                for (size_t c = 0; c < byColumn.columnData.size(); ++c) {
                    const QVariant& a = byRow.rows[r][qsizetype(c)];
                    const QVariant& b = byColumn.columnData[c][size_t(r)];
                    // The type is compared separately, because two variants holding the same
                    // number in different integer types can still compare equal.
                    EXPECT_EQ(a.userType(), b.userType()) << r << " " << c;
                    EXPECT_EQ(a.isNull(), b.isNull()) << r << " " << c;
                    // Blob references are taken out of the variants and compared with their own
                    // operator.
                    if (a.userType() == qMetaTypeId<fb::BlobId>())
                        EXPECT_TRUE(a.value<fb::BlobId>() == b.value<fb::BlobId>()) << r << " " << c;
                    else
                        EXPECT_EQ(a, b) << r << " " << c;
                }
        }

        // Opened directly and on the worker: the same fields and values.
        Query direct;
        // No update table or key is set here, since these queries are only read.
        direct.setConnection(&conn);
        direct.setSQL(sql);
        direct.open();
        Query worked;
        worked.setConnection(&conn);
        worked.setSQL(sql);
        QueryOpenWorker worker(&worked);
        worker.waitForFinished();
        ASSERT_FALSE(worker.error()) << worker.errorMessage().toStdString();
        // Fields and rows must agree in number before they are compared one by one.
        ASSERT_EQ(worked.fieldCount(), direct.fieldCount());
        ASSERT_EQ(worked.recordCount(), direct.recordCount());
        for (int c = 0; c < direct.fieldCount(); ++c) {
            EXPECT_EQ(worked.field(c).fieldName(), direct.field(c).fieldName());
            EXPECT_EQ(int(worked.field(c).dataType()), int(direct.field(c).dataType()));
            for (int r = 0; r < direct.recordCount(); ++r)
                EXPECT_EQ(worked.valueAt(r, c), direct.valueAt(r, c)) << r << " " << c;
        }
    }
}
