/*
 * Exercises the in-memory data set through its public calls: typed field access, navigation, edit
 * states and events, cached updates, indexes, filters, searches, blocked notifications and the
 * open and close cycle. Most tests build the same six-column table with defineItems(), fill it
 * through addRow() and read the visible rows back with column(). Each test owns its data sets, so
 * no rows or handlers pass from one test to the next. Inside a test the order of calls matters,
 * because later expectations rest on the cursor, the state and the rows that earlier steps left
 * behind.
 */
#include "platform/data/MemDataSet.h"
#include "DataSetTestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// NAME text 20, QTY integer, PRICE float, ADDED date, FLAG boolean
void defineItems(MemDataSet& ds)
{
    ds.addFieldDef("ID", DataType::Integer);
    ds.addFieldDef("NAME", DataType::String, 20);
    ds.addFieldDef("QTY", DataType::Integer);
    ds.addFieldDef("PRICE", DataType::Float);
    ds.addFieldDef("ADDED", DataType::Date);
    ds.addFieldDef("FLAG", DataType::Boolean);
    // The definitions have to be in place before this call; on a data set without fields it
    // throws, as the lifecycle test checks.
    ds.createDataSet();
}

// Returns the field's text for the rows of the current view, in index order and with the filter
// applied. The walk moves the cursor, so it is bracketed by a bookmark, and callers can go on
// checking the current row afterwards. Call it in browse state: leaving a row that is being edited
// posts it.
QStringList column(DataSet& ds, const QString& field)
{
    QStringList r;
    const auto mark = ds.bookmark();
    ds.first();
    while (!ds.eof()) {
        r << ds.fieldByName(field).asString();
        ds.next();
    }
    // A negative bookmark means there was no row to come back to.
    if (mark >= 0)
        ds.gotoBookmark(mark);
    return r;
}

// Appends and posts one row. A quantity or price that is not given arrives as an invalid QVariant
// and ends up null; ADDED and FLAG are not touched. The new row is then the current one unless a
// filter hides it, and several tests go on from there.
void addRow(DataSet& ds, int id, const QVariant& name, const QVariant& qty = {}, const QVariant& price = {})
{
    ds.append();
    ds.fieldByName("ID").setAsInteger(id);
    ds.fieldByName("NAME").setValue(name);
    ds.fieldByName("QTY").setValue(qty);
    ds.fieldByName("PRICE").setValue(price);
    ds.post();
}

} // namespace

// Writes each field through a setter that often differs from its own type, then reads it back
// through several getters, so both directions of the conversion are covered.
TEST(DataSetFields, TypedGettersAndSettersConvertLikeTheFieldType)
{
    MemDataSet ds;
    defineItems(ds);
    ds.append();
    ds.fieldByName("NAME").setAsStringCut("A name that is far too long for twenty");
    // Blanks around a number are ignored, and the text read back below is the plain "42".
    ds.fieldByName("QTY").setAsString(" 42 ");
    ds.fieldByName("PRICE").setAsString("2.5");
    // A date field keeps only the day: the 14:30 is dropped, so asDateTime() at the end of the
    // test gives midnight.
    ds.fieldByName("ADDED").setAsDateTime(QDateTime(QDate(2024, 3, 1), QTime(14, 30)));
    ds.fieldByName("FLAG").setAsInteger(1);
    ds.post();

    EXPECT_EQ(ds.fieldByName("NAME").asString(), "A name that is far t");  // cut to the size, as asked
    EXPECT_EQ(ds.fieldByName("QTY").asInteger(), 42);
    EXPECT_EQ(ds.fieldByName("QTY").asString(), "42");
    EXPECT_DOUBLE_EQ(ds.fieldByName("PRICE").asFloat(), 2.5);
    EXPECT_EQ(ds.fieldByName("PRICE").asInteger(), 3);  // rounded, not cut (2.5 rounds away)
    EXPECT_EQ(ds.fieldByName("ADDED").asDate(), QDate(2024, 3, 1));
    EXPECT_EQ(ds.fieldByName("ADDED").asString(), "2024-03-01");
    EXPECT_TRUE(ds.fieldByName("FLAG").asBoolean());
    EXPECT_EQ(ds.fieldByName("FLAG").asString(), "True");
    EXPECT_EQ(ds["name"].fieldName(), "NAME");  // names are case-insensitive

    // Null handling: an empty text on a number field is null; getters give empty defaults.
    ds.edit();
    ds.fieldByName("QTY").setAsString("");
    ds.fieldByName("PRICE").clear();
    ds.fieldByName("NAME").setAsString("");
    ds.post();
    EXPECT_TRUE(ds.fieldByName("QTY").isNull());
    EXPECT_EQ(ds.fieldByName("QTY").asInteger(), 0);
    EXPECT_TRUE(ds.fieldByName("PRICE").isNull());
    EXPECT_FALSE(ds.fieldByName("NAME").isNull());  // an empty text is not null
    EXPECT_EQ(ds.fieldByName("ADDED").asDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
}

// Each refused call has to throw DataSetError. The checks after cancel() then show that the failed
// assignments left neither a changed value nor an extra row.
TEST(DataSetFields, RefusedWritesThrowAndLeaveTheRowAlone)
{
    MemDataSet ds;
    defineItems(ds);
    addRow(ds, 1, "one", 5);

    EXPECT_THROW(ds.fieldByName("NAME").setAsString("x"), DataSetError);  // not in edit mode
    EXPECT_THROW(ds.fieldByName("NOPE"), DataSetError);
    // Use findField() to ask whether a field exists: an unknown name gives nullptr here, where
    // fieldByName() throws.
    EXPECT_EQ(ds.findField("NOPE"), nullptr);

    ds.edit();
    EXPECT_THROW(ds.fieldByName("QTY").setAsString("many"), DataSetError);
    EXPECT_THROW(ds.fieldByName("ADDED").setAsString("yesterday"), DataSetError);
    // The flag blocks setters even in edit mode, and nothing below resets it, so a later addRow()
    // on this data set would throw on its ID.
    ds.fieldByName("ID").setReadOnly(true);
    EXPECT_THROW(ds.fieldByName("ID").setAsInteger(2), DataSetError);
    ds.cancel();
    EXPECT_EQ(ds.fieldByName("QTY").asInteger(), 5);

    ds.fieldByName("NAME").setRequired(true);
    ds.append();
    // NAME was never filled in the new row, and the required check runs at the post, not at
    // append().
    EXPECT_THROW(ds.post(), DataSetError);
    EXPECT_EQ(ds.state(), DataSet::State::Insert);  // still inserting; the user may fix it
    ds.cancel();
    EXPECT_EQ(ds.recordCount(), 1);
}

// The size of a text field is checked by post() and not by the setter, for new rows and for edited
// ones. The limit counts whole characters, which the last part proves with characters that take
// two UTF-16 units each.
TEST(DataSetFields, ATextLongerThanItsFieldFailsThePostNamingTheField)
{
    MemDataSet ds;
    ds.addFieldDef("ID", DataType::Integer);
    ds.addFieldDef("NAME", DataType::String, 200);
    ds.addFieldDef("NOTE", DataType::Memo);
    ds.createDataSet();
    const QString fits(200, QLatin1Char('a'));
    const QString tooLong(300, QLatin1Char('b'));

    ds.append();
    ds.fieldByName("NAME").setAsString(tooLong);  // kept whole until the post
    EXPECT_EQ(ds.fieldByName("NAME").asString(), tooLong);
    try {
        ds.post();
        FAIL() << "a 300-character text was posted into a 200-character field";
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.message(), "Field \"NAME\" takes at most 200 characters; the text has 300.");
    }
    EXPECT_EQ(ds.state(), DataSet::State::Insert);  // the user may shorten it
    ds.fieldByName("NAME").setAsString(fits);
    ds.fieldByName("NOTE").setAsString(QString(5000, QLatin1Char('m')));  // a memo has no size
    ds.post();
    EXPECT_EQ(ds.fieldByName("NAME").asString(), fits);

    // An edit is refused the same way and the stored row stays as it was.
    ds.edit();
    // 201 characters, one over the limit.
    ds.fieldByName("NAME").setAsString(fits + QLatin1Char('c'));
    EXPECT_THROW(ds.post(), DataSetError);
    ds.cancel();
    EXPECT_EQ(ds.fieldByName("NAME").asString(), fits);

    // Characters, not UTF-16 units: 200 characters outside the Basic Multilingual Plane fit,
    // and a cut on request never leaves half of one.
    const QString coin = QString::fromUcs4(U"\U0001FA99");
    // QString counts UTF-16 units and each coin takes two, so the 201 coins make 402 units and
    // left(400) is exactly 200 characters.
    QString wide;
    for (int i = 0; i < 201; ++i)
        wide += coin;
    ds.edit();
    ds.fieldByName("NAME").setAsString(wide.left(400));
    ds.post();
    ds.edit();
    ds.fieldByName("NAME").setAsStringCut(wide);
    ds.post();
    EXPECT_EQ(ds.fieldByName("NAME").asString(), wide.left(400));
    // With one "a" in front, 200 characters are the "a" and 199 coins, which is 1 + 398 units. A
    // cut at 400 units would end in the middle of the 200th coin.
    EXPECT_EQ(ds.fieldByName("NAME").cutToSize(QStringLiteral("a") + wide), QStringLiteral("a") + wide.left(398));
}

// An empty data set is at both ends at once and has record number 0; with rows, the numbers start
// at 1.
TEST(DataSetNavigation, WalksRowsWithBofEofAndRecNo)
{
    MemDataSet ds;
    defineItems(ds);
    EXPECT_TRUE(ds.bof());
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 0);
    for (int i = 1; i <= 5; ++i)
        addRow(ds, i, QString("n%1").arg(i), i);

    EXPECT_EQ(column(ds, "ID"), QStringList({"1", "2", "3", "4", "5"}));
    ds.last();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 5);
    ds.prior();
    EXPECT_EQ(ds.recNo(), 4);
    // From row 4 this asks for a row far before the start; the move stops at row 1 and sets bof.
    ds.moveBy(-10);
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.recNo(), 1);
    ds.setRecNo(3);
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 3);

    // The delete-or-next loop ends, also when the last row is deleted.
    ds.first();
    // After a delete the cursor is already on the following row, so next() belongs only in the
    // other branch; calling it after a delete too would skip rows. Here 1 is deleted, 2 passed, 3
    // deleted, 4 passed and 5 deleted, and that last delete has to set eof.
    while (!ds.eof()) {
        if (ds.fieldByName("QTY").asInteger() % 2 == 1)
            ds.deleteRecord();
        else
            ds.next();
    }
    EXPECT_EQ(column(ds, "ID"), QStringList({"2", "4"}));
}

// The handlers write into a shared log, so the order in which they fire can be compared as one
// list. They are plain assignable members: a new function replaces the old one and nullptr
// switches it off.
TEST(DataSetEditing, StatesEventsAndSwappableHandlers)
{
    MemDataSet ds;
    defineItems(ds);
    QStringList log;
    ds.beforeInsert = [&](DataSet&) { log << "beforeInsert"; };
    // Sets a default without logging; the 1 read right after append() shows that it ran.
    ds.onNewRecord = [&](DataSet& d) { d.fieldByName("QTY").setAsInteger(1); };
    ds.afterInsert = [&](DataSet& d) {
        log << "afterInsert";
        d.fieldByName("FLAG").setAsBoolean(false);
    };
    ds.beforePost = [&](DataSet& d) { log << "beforePost:" + d.fieldByName("NAME").asString(); };
    ds.afterPost = [&](DataSet&) { log << "afterPost"; };
    ds.afterScroll = [&](DataSet&) { log << "afterScroll"; };
    // Belongs to the one field, so the values set in onNewRecord and afterInsert leave no "change"
    // entry in the log.
    ds.fieldByName("NAME").onChange = [&](Field& f) { log << "change:" + f.asString(); };

    ds.append();
    EXPECT_EQ(ds.state(), DataSet::State::Insert);
    EXPECT_EQ(ds.fieldByName("QTY").asInteger(), 1);
    ds.fieldByName("NAME").setAsString("a");
    ds.post();
    EXPECT_EQ(ds.state(), DataSet::State::Browse);
    // The scroll belongs to append(), which makes the new row current; post() adds no second one.
    EXPECT_EQ(log, QStringList({"beforeInsert", "afterInsert", "afterScroll", "change:a", "beforePost:a", "afterPost"}));

    // Swap one handler, clear another; a throwing beforePost aborts the post.
    log.clear();
    ds.afterPost = nullptr;
    ds.fieldByName("NAME").onChange = nullptr;
    // Throwing is how a handler vetoes the post. The exception comes out of post() and the row
    // stays in edit state, so cancel() can still bring back "a".
    ds.beforePost = [](DataSet&) { throw DataSetError("refused"); };
    ds.edit();
    EXPECT_EQ(ds.state(), DataSet::State::Edit);
    ds.fieldByName("NAME").setAsString("b");
    EXPECT_TRUE(ds.modified());
    EXPECT_THROW(ds.post(), DataSetError);
    EXPECT_EQ(ds.state(), DataSet::State::Edit);
    ds.cancel();
    EXPECT_EQ(ds.fieldByName("NAME").asString(), "a");
    // The afterScroll and insert handlers are still set, so an empty log also shows that edit,
    // failed post and cancel neither scroll nor insert.
    EXPECT_TRUE(log.isEmpty());

    // Moving away from an edited row posts it.
    ds.beforePost = nullptr;
    // The refusing handler has to be gone before this call, or the post inside addRow() would
    // throw.
    addRow(ds, 2, "two");
    ds.first();
    ds.edit();
    ds.fieldByName("NAME").setAsString("changed");
    ds.next();
    EXPECT_EQ(ds.state(), DataSet::State::Browse);
    EXPECT_EQ(column(ds, "NAME"), QStringList({"changed", "two"}));

    // insert() places the new row before the current one; cancel removes it again.
    ds.setRecNo(2);
    ds.insert();
    // The new row takes number 2 and pushes "two" to 3. It counts in recordCount() before it is
    // posted, and cancel() puts the cursor back on "two".
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.recordCount(), 3);
    ds.cancel();
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.fieldByName("NAME").asString(), "two");

    ds.setTag(111);
    EXPECT_EQ(ds.tag(), 111);
}

// With change logging on, the data set keeps the base values beside the current ones. Rows can
// then be asked for their status, taken back one by one or all together, or made the new base.
TEST(DataSetCachedUpdates, OldValuesStatusesCommitCancelAndRevert)
{
    MemDataSet ds;
    defineItems(ds);
    addRow(ds, 1, "one", 1);
    addRow(ds, 2, "two", 2);
    addRow(ds, 3, "three", 3);
    // Switched on only after the three rows are posted, so they form the base and are not pending
    // inserts themselves.
    ds.setLogChanges(true);
    EXPECT_FALSE(ds.updatesPending());

    ds.first();
    ds.edit();
    ds.fieldByName("NAME").setAsString("ONE");
    EXPECT_EQ(ds.fieldByName("NAME").oldValue().toString(), "one");  // while editing
    ds.post();
    EXPECT_EQ(ds.updateStatus(), DataSet::UpdateStatus::Modified);
    EXPECT_EQ(ds.fieldByName("NAME").oldValue().toString(), "one");
    ds.edit();
    ds.fieldByName("NAME").setAsString("Uno");
    ds.post();
    EXPECT_EQ(ds.fieldByName("NAME").oldValue().toString(), "one");  // still the original

    ds.next();
    ds.deleteRecord();
    addRow(ds, 4, "four");
    EXPECT_EQ(ds.updateStatus(), DataSet::UpdateStatus::Inserted);
    EXPECT_TRUE(ds.fieldByName("NAME").oldValue().isNull());
    // Counts changed rows, not posts: the first row was posted twice but counts once, next to one
    // deleted and one inserted row.
    EXPECT_EQ(ds.changeCount(), 3);

    // Revert one row, cancel the rest: back to the start.
    ds.first();
    // Takes back the first row only; the deleted "two" and the inserted "four" stay pending until
    // cancelUpdates().
    ds.revertRecord();
    EXPECT_EQ(ds.fieldByName("NAME").asString(), "one");
    EXPECT_EQ(ds.updateStatus(), DataSet::UpdateStatus::Unchanged);
    ds.cancelUpdates();
    EXPECT_FALSE(ds.updatesPending());
    EXPECT_EQ(column(ds, "NAME"), QStringList({"one", "two", "three"}));

    // Commit makes the changes the new base.
    ds.first();
    ds.edit();
    ds.fieldByName("QTY").setAsInteger(10);
    ds.post();
    ds.last();
    ds.deleteRecord();
    ds.commitUpdates();
    EXPECT_FALSE(ds.updatesPending());
    ds.first();
    // The old value now equals the committed 10 and no longer the 1 from the start.
    EXPECT_EQ(ds.fieldByName("QTY").oldValue().toInt(), 10);
    // Nothing is pending after the commit, so this must not bring back the deleted "three".
    ds.cancelUpdates();
    EXPECT_EQ(column(ds, "NAME"), QStringList({"one", "two"}));
}

// Checks a mixed ascending and descending index while rows are inserted and edited, and that the
// cursor stays with the row as its position changes.
TEST(DataSetIndexes, ThreeFieldIndexKeepsOrderThroughInsertsAndEdits)
{
    MemDataSet ds;
    defineItems(ds);
    // QTY ascending, NAME descending (nulls first), PRICE ascending.
    addRow(ds, 1, "b", 1, 1.0);
    addRow(ds, 2, QVariant(), 1, 2.0);
    addRow(ds, 3, "a", 1, 3.0);
    addRow(ds, 4, "b", 1, 0.5);
    addRow(ds, 5, "z", 0, 1.0);
    ds.addIndex("SortFields", "QTY;NAME;PRICE", "NAME", true);
    ds.setIndexName("SortFields");
    // Row 5 leads with QTY 0. Among the rows with QTY 1 the null name comes first, then the two
    // "b" rows by price (0.5 before 1.0), then "a".
    EXPECT_EQ(column(ds, "ID"), QStringList({"5", "2", "4", "1", "3"}));

    addRow(ds, 6, "c", 1, 9.0);  // lands between the null and the "b" rows
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 6);  // the cursor follows the posted row
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(column(ds, "ID"), QStringList({"5", "2", "6", "4", "1", "3"}));

    // Rows are picked by ID because record numbers follow the active index and shift with each
    // change.
    ds.locate("ID", 5);
    ds.edit();
    ds.fieldByName("QTY").setAsInteger(2);  // moves to the end
    ds.post();
    EXPECT_EQ(ds.recNo(), 6);
    ds.locate("ID", 2);
    ds.edit();
    ds.fieldByName("NAME").setAsString("A");  // case ignored: equal to "a", then PRICE decides
    ds.post();
    EXPECT_EQ(column(ds, "ID"), QStringList({"6", "4", "1", "2", "3", "5"}));

    // Without nulls first a null is the smallest value: last in a descending field.
    ds.addIndex("Plain", "NAME", "NAME");
    ds.setIndexName("Plain");
    ds.locate("ID", 3);
    ds.edit();
    ds.fieldByName("NAME").clear();
    ds.post();
    EXPECT_EQ(column(ds, "ID").last(), "3");

    // Deleting the active index also deselects it, and the rows return to the order in which they
    // were added.
    ds.deleteIndex("Plain");
    EXPECT_EQ(ds.indexName(), "");
    EXPECT_EQ(column(ds, "ID"), QStringList({"1", "2", "3", "4", "5", "6"}));
}

// Compares positions in pairs and not the full list, because texts such as "AB" and "Ab" compare
// as equal and their order among themselves is left open.
TEST(DataSetIndexes, TextSortsLikeTheDatabaseCollation)
{
    MemDataSet ds;
    ds.addFieldDef("ParameterName", DataType::String, 50);
    ds.createDataSet();
    ds.addIndex("Index1", "ParameterName");
    ds.setIndexName("Index1");
    // The index is already active, so each unsorted text has to be placed as it is appended.
    for (const char* s : {"ac", "Äb", "aa", "äb", "AB", "Zeta", "Ab", "émile", "eagle", "zebra", "Album Page", "Album"})
        ds.appendRecord({QString::fromUtf8(s)});
    const QStringList got = column(ds, "ParameterName");
    // "äb" between "aa" and "ac", case ignored, accents after the plain letter.
    EXPECT_LT(got.indexOf("aa"), got.indexOf(QString::fromUtf8("äb")));
    EXPECT_LT(got.indexOf(QString::fromUtf8("äb")), got.indexOf("ac"));
    EXPECT_LT(got.indexOf("AB"), got.indexOf(QString::fromUtf8("äb")));
    EXPECT_LT(got.indexOf("Album"), got.indexOf("Album Page"));
    EXPECT_LT(got.indexOf("eagle"), got.indexOf(QString::fromUtf8("émile")));
    EXPECT_LT(got.indexOf(QString::fromUtf8("émile")), got.indexOf("zebra"));
    EXPECT_LT(got.indexOf("zebra"), got.indexOf("Zeta"));
    // The same comparison without an index: the sign gives the order, and 0 means equal with case
    // ignored.
    EXPECT_LT(DataSet::compareText("aa", QString::fromUtf8("äb")), 0);
    EXPECT_LT(DataSet::compareText(QString::fromUtf8("äb"), "ac"), 0);
    EXPECT_EQ(DataSet::compareText("ABC", "abc"), 0);
}

// Follows a row that stops matching the filter, and a bookmark that has to keep pointing at its
// row while the view is filtered, sorted anew and opened up again.
TEST(DataSetFilter, PostedRowLeavesTheViewAndBookmarksSurviveResorts)
{
    MemDataSet ds;
    defineItems(ds);
    for (int i = 1; i <= 6; ++i)
        addRow(ds, i, QString("n%1").arg(i), i * 10);
    // The function is asked per row and reads that row's fields through the data set it is given.
    // Quantities 10 to 40 pass; 50 and 60 are hidden, which leaves 4 rows.
    ds.setFilter([](DataSet& d) { return d.fieldByName("QTY").asInteger() < 45; });
    ds.setFiltered(true);
    EXPECT_EQ(ds.recordCount(), 4);

    ds.locate("ID", 2);
    const DataSet::Bookmark two = ds.bookmark();
    ds.locate("ID", 3);
    ds.edit();
    ds.fieldByName("QTY").setAsInteger(99);
    ds.post();
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(column(ds, "ID"), QStringList({"1", "2", "4"}));
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 4);  // the cursor moved to the next row

    // A new row outside the filter vanishes on post too.
    addRow(ds, 7, "n7", 70);
    EXPECT_EQ(ds.recordCount(), 3);

    ds.setIndexFieldNames("NAME");
    ds.addIndex("ByQtyDesc", "QTY", "QTY");
    ds.setIndexName("ByQtyDesc");
    EXPECT_EQ(column(ds, "ID"), QStringList({"4", "2", "1"}));
    // The bookmark was taken before the sort, yet it finds ID 2 at its new position: the
    // quantities 40, 20, 10 put it second.
    ASSERT_TRUE(ds.gotoBookmark(two));
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 2);
    EXPECT_EQ(ds.recNo(), 2);

    ds.setFiltered(false);
    // Hidden rows were never removed: the first six and the added seventh are all back.
    EXPECT_EQ(ds.recordCount(), 7);
    EXPECT_TRUE(ds.gotoBookmark(two));
    ds.deleteRecord();
    // A bookmark dies with its row; going to it then returns false and does not throw.
    EXPECT_FALSE(ds.bookmarkValid(two));
    EXPECT_FALSE(ds.gotoBookmark(two));
}

TEST(DataSetSearch, LocateAndLookupOverOneOrSeveralFields)
{
    MemDataSet ds;
    defineItems(ds);
    addRow(ds, 1, "Crown", 1);
    addRow(ds, 2, "crown", 2);
    addRow(ds, 3, "Crown Piece", 2);
    addRow(ds, 4, QVariant(), 3);

    // The field names are separated by semicolons and the values follow in the same order. An id
    // of 0 means that no row should be found.
    struct Case { QString fields; QVariantList values; DataSet::LocateOptions options; int id; };
    // An exact "crown" skips "Crown" and finds row 2, while ignoring case stops at row 1. Values
    // may differ in type from the field ("2" and 3.0 against an integer), a partial key matches
    // the start of a text, and a null value finds the null name.
    const std::vector<Case> cases = {
        {"NAME", {"crown"}, {}, 2},
        {"NAME", {"CROWN"}, DataSet::CaseInsensitive, 1},
        {"NAME;QTY", {"crown", 2}, DataSet::CaseInsensitive, 2},
        {"NAME;QTY", {"crown p", "2"}, DataSet::CaseInsensitive | DataSet::PartialKey, 3},
        {"NAME", {QVariant()}, {}, 4},
        {"NAME", {"Florin"}, {}, 0},
        {"QTY", {3.0}, {}, 4},
    };
    for (const auto& c : cases) {
        // Each case starts on row 1, so the check for an unsuccessful search has a known position
        // to compare with.
        ds.first();
        const bool found = ds.locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.id != 0) << c.fields.toStdString();
        if (found)
            EXPECT_EQ(ds.fieldByName("ID").asInteger(), c.id) << c.fields.toStdString();
        else
            EXPECT_EQ(ds.recNo(), 1);  // no move when nothing matches
    }

    ds.first();
    // One result field gives a plain value, several give a list, and no match gives null. The
    // cursor does not move, as the last check shows.
    EXPECT_EQ(ds.lookup("ID", 3, "NAME").toString(), "Crown Piece");
    EXPECT_EQ(ds.lookup("ID", 2, "NAME;QTY").toList(), QVariantList({"crown", 2}));
    EXPECT_TRUE(ds.lookup("ID", 9, "NAME").isNull());
    EXPECT_EQ(ds.recNo(), 1);
}

// Disabling is counted: notifications resume only when each disable has its enable, and all that
// happened in between arrives as a single reset.
TEST(DataSetControls, DisabledControlsNestAndRefreshOnce)
{
    MemDataSet ds;
    defineItems(ds);
    QSignalSpy resets(&ds, &DataSet::reset);
    QSignalSpy changes(&ds, &DataSet::rowChanged);
    QSignalSpy inserts(&ds, &DataSet::rowInserted);

    ds.disableControls();
    ds.disableControls();
    for (int i = 0; i < 20; ++i)
        addRow(ds, i, "x");
    ds.enableControls();
    // One of the two levels is still open, so the index change below stays silent as well.
    EXPECT_TRUE(ds.controlsDisabled());
    ds.addIndex("Index1", "ID", "ID");
    ds.setIndexName("Index1");
    ds.enableControls();
    EXPECT_FALSE(ds.controlsDisabled());
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(inserts.count(), 0);

    addRow(ds, 100, "y");
    EXPECT_EQ(inserts.count(), 1);
    ds.enableControls();  // unbalanced: ignored
    EXPECT_FALSE(ds.controlsDisabled());
}

TEST(DataSetControls, ScopedGuardEnablesOnceAlsoWhenAnExceptionLeavesTheScope)
{
    MemDataSet a, b;
    defineItems(a);
    defineItems(b);
    QSignalSpy resetsA(&a, &DataSet::reset);
    QSignalSpy resetsB(&b, &DataSet::reset);
    QSignalSpy insertsA(&a, &DataSet::rowInserted);

    try {
        // Null entries in the list are skipped, and b behind the null is still disabled.
        DataSet::ControlsDisabled frozen{&a, nullptr, &b};
        addRow(a, 1, "one");
        EXPECT_TRUE(a.controlsDisabled());
        EXPECT_TRUE(b.controlsDisabled());
        // No enableControls() stands in this block, so only the guard's destructor can lift the
        // block while the exception passes.
        throw DataSetError("failed in the middle");
    } catch (const DataSetError&) {
    }
    EXPECT_FALSE(a.controlsDisabled());
    EXPECT_FALSE(b.controlsDisabled());
    EXPECT_EQ(resetsA.count(), 1);
    EXPECT_EQ(resetsB.count(), 1);
    EXPECT_EQ(insertsA.count(), 0);

    // Nested in a disable of the caller's own: released early, the guard enables only its own
    // level, and the end of its scope adds nothing.
    a.disableControls();
    {
        DataSet::ControlsDisabled frozen(a);
        frozen.release();
        EXPECT_TRUE(a.controlsDisabled());
    }
    EXPECT_TRUE(a.controlsDisabled());
    a.enableControls();
    EXPECT_FALSE(a.controlsDisabled());
    // The whole nested sequence adds just one reset to the one from the block above.
    EXPECT_EQ(resetsA.count(), 2);
}

TEST(MemDataSetLifecycle, CreateEmptyCloseAndRedefine)
{
    MemDataSet ds;
    EXPECT_THROW(ds.createDataSet(), DataSetError);  // no fields
    defineItems(ds);
    EXPECT_THROW(ds.addFieldDef("name", DataType::String), DataSetError);
    addRow(ds, 1, "a");
    // Removes the rows but keeps the data set open with its fields, so rows can be added again at
    // once.
    ds.emptyDataSet();
    EXPECT_TRUE(ds.active());
    EXPECT_TRUE(ds.isEmpty());
    addRow(ds, 2, "b");
    int closes = 0;
    // Runs while close() is under way and can still use the data set, here to drop the index
    // selection.
    ds.beforeClose = [&](DataSet& d) {
        ++closes;
        d.setIndexName({});
    };
    ds.close();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(ds.active());
    EXPECT_THROW(ds.first(), DataSetError);
    // The old definitions outlast close() and are cleared before the table gets a different
    // layout.
    ds.clearFieldDefs();
    ds.addFieldDef("UNIQUE_NUMBER", DataType::String, 50);
    ds.addFieldDef("IMAGE_FRONT_SMALL", DataType::Blob);
    ds.createDataSet();
    EXPECT_EQ(ds.fieldNames(), QStringList({"UNIQUE_NUMBER", "IMAGE_FRONT_SMALL"}));
    // The values follow the order of the field definitions. The length is passed explicitly: two
    // raw bytes and the four letters make 6.
    ds.appendRecord({"7", QByteArray("\xff\xd8jpeg", 6)});
    EXPECT_EQ(ds.fieldByName("IMAGE_FRONT_SMALL").asBytes().size(), 6);
    EXPECT_TRUE(ds.fieldByName("IMAGE_FRONT_SMALL").isBlob());
}
