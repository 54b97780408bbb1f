/*
 * Exercises the fb wrapper around Firebird against database files that the tests create in a
 * per-test temporary folder. A typical test calls createDb, sets up tables through autocommitted
 * statements, then checks results through the same attachment or a second one opened with the same
 * params, which is how commits become visible from outside. Expected failures go through
 * expectError, which turns the thrown fb::Error into a value whose message and codes can be
 * examined. Value conversion is covered by a parameterised table of column types, script handling
 * by one shared schema script, and backup and restore by comparing query results before and after.
 * Objects tied to an attachment are mostly left to scope, so declaration order decides that
 * statements go before their transactions and those before the attachment.
 */
#include "support/TempDirTest.h"

#include "platform/firebird/Firebird.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <thread>

namespace {

// Fixture that turns short file names into connection parameters inside the test's folder.
// createDb and params share the same default name, so attaching with plain params() reaches the
// database that plain createDb() made.
class FirebirdTest : public TempDirTest
{
protected:
    // Builds the parameters for one database file; nothing is opened or created here, so it also
    // serves for paths that are meant to fail.
    fb::ConnectParams params(const QString& name = QStringLiteral("test.fdb")) const
    {
        fb::ConnectParams p;
        p.database = dbPath(name);
        // One second keeps the lock conflict test short: it has to sit through the whole wait
        // before the error arrives.
        p.lockTimeoutSeconds = 1;
        return p;
    }

    // The caller owns the attachment. Calling this as a bare statement drops the pointer at the
    // end of the line, which leaves just the file behind.
    std::unique_ptr<fb::Attachment> createDb(const QString& name = QStringLiteral("test.fdb")) const
    {
        return fb::Attachment::create(params(name));
    }

    // Files in the test's folder, hidden ones included.
    QStringList folderEntries() const
    {
        // Hidden files count because a leftover work file could be hidden, and the corrupt restore
        // test compares this list before and after.
        return QDir(tempDir()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

// Runs f and returns the fb::Error it throws; fails the test when it throws none.
template <typename F>
fb::Error expectError(F&& f)
{
    // Only fb::Error is caught; another exception type passes through and fails the test in the
    // usual way.
    try {
        f();
    } catch (const fb::Error& e) {
        return e;
    }
    // ADD_FAILURE is not fatal, so the caller goes on with the empty error returned below and its
    // own message checks still run.
    ADD_FAILURE() << "no fb::Error thrown";
    return fb::Error(QString());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Creating and attaching

TEST_F(FirebirdTest, CreatedDatabaseHasPageSizeUtf8AndDialect3)
{
    auto db = createDb();
    EXPECT_EQ(db->pageSize(), 16384);
    EXPECT_EQ(db->defaultCharset(), QStringLiteral("UTF8"));
    EXPECT_EQ(db->dialect(), 3);
    // The default collation of the database's character set is its binary one.
    EXPECT_EQ(db->queryValue(QStringLiteral(
                  "SELECT TRIM(c.RDB$DEFAULT_COLLATE_NAME) FROM RDB$CHARACTER_SETS c "
                  "JOIN RDB$DATABASE d ON d.RDB$CHARACTER_SET_NAME = c.RDB$CHARACTER_SET_NAME")).toString(),
              QStringLiteral("UTF8"));
    // Detaching first makes the attach below open the file anew, so the page size is read from
    // what was stored and not from the creating attachment.
    db->detach();
    EXPECT_FALSE(db->isAttached());

    auto again = fb::Attachment::attach(params());
    EXPECT_EQ(again->pageSize(), 16384);
}

TEST_F(FirebirdTest, BadPathsGiveTheEnginesMessage)
{
    // The file name is expected in the message so that a user can tell which path was wrong.
    const auto missing = expectError([&] { fb::Attachment::attach(params(QStringLiteral("missing.fdb"))); });
    EXPECT_TRUE(missing.message().contains(QStringLiteral("missing.fdb"))) << missing.message().toStdString();
    EXPECT_NE(missing.gdsCode(), 0);

    // The attachment is dropped at once but the file stays, so the second create runs into an
    // existing database.
    createDb();
    const auto exists = expectError([&] { createDb(); });
    EXPECT_FALSE(exists.message().isEmpty());

    fb::ConnectParams noFolder = params();
    // The missing part is the folder, not the file, so create cannot succeed by making the file.
    noFolder.database = tempPath(QStringLiteral("no/such/folder/x.fdb"));
    const auto folder = expectError([&] { fb::Attachment::create(noFolder); });
    EXPECT_TRUE(folder.message().contains(QStringLiteral("x.fdb"))) << folder.message().toStdString();
}

TEST_F(FirebirdTest, UnicodeCiCollationIgnoresCaseWhileDefaultIsBinary)
{
    auto db = createDb();
    // Two columns hold the same word and differ only in collation, so the differing counts below
    // can come from nothing but the collation.
    db->execute(QStringLiteral("CREATE TABLE WORDS (PLAIN VARCHAR(20), CI VARCHAR(20) COLLATE UNICODE_CI)"));
    db->execute(QStringLiteral("INSERT INTO WORDS VALUES (?, ?)"), {QStringLiteral("Ärger"), QStringLiteral("Ärger")});

    const QString lower = QStringLiteral("ärger");
    EXPECT_EQ(db->queryValue(QStringLiteral("SELECT COUNT(*) FROM WORDS WHERE CI = ?"), {lower}).toInt(), 1);
    EXPECT_EQ(db->queryValue(QStringLiteral("SELECT COUNT(*) FROM WORDS WHERE PLAIN = ?"), {lower}).toInt(), 0);
    // Matching ignores case, but the stored spelling comes back: searching for the lower-case word
    // returns the capitalised one.
    EXPECT_EQ(db->queryValue(QStringLiteral("SELECT CI FROM WORDS WHERE CI = ?"), {lower}).toString(), QStringLiteral("Ärger"));
}

// ---------------------------------------------------------------------------------------------
// Types

namespace {

// One row of the type table: the column type is pasted into CREATE TABLE, value is bound, and
// expected is compared in both metatype and content. The two values are kept apart so that a case
// can describe a conversion.
struct TypeCase
{
    const char* name;
    const char* columnType;
    QVariant value;     // bound as parameter
    QVariant expected;  // read back
};

// GoogleTest finds this by argument lookup and prints the case name, where it would otherwise dump
// the raw bytes of the struct.
void PrintTo(const TypeCase& c, std::ostream* os)
{
    *os << c.name;
}

class FirebirdTypeTest : public FirebirdTest, public ::testing::WithParamInterface<TypeCase>
{
};

// Makes a 1 MB pattern in which misplaced pieces show up. The factor 131 is odd, so the first term
// runs through all 256 byte values before repeating, and i / 4096 shifts each 4096-byte block by
// one more. Byte 0 is 0, while byte 4096 is (536576 + 1) & 0xFF = 1, so swapped or repeated blocks
// do not compare equal.
QByteArray megabyte()
{
    // The buffer starts uninitialised because the loop writes every byte.
    QByteArray data(1024 * 1024, Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i * 131 + i / 4096) & 0xFF);
    return data;
}

} // namespace

// Row 1 carries the value and row 2 a NULL, so a single ordered query checks both, and the NULL
// must survive next to a filled row.
TEST_P(FirebirdTypeTest, ValueAndNullRoundTrip)
{
    const TypeCase& c = GetParam();
    auto db = createDb();
    db->execute(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, V %1)").arg(QLatin1String(c.columnType)));
    db->execute(QStringLiteral("INSERT INTO T (ID, V) VALUES (?, ?)"), {1, c.value});
    db->execute(QStringLiteral("INSERT INTO T (ID, V) VALUES (?, ?)"), {2, QVariant()});

    const auto rows = db->queryRows(QStringLiteral("SELECT V FROM T ORDER BY ID"));
    // Fatal on purpose: the indexing below would run out of range with fewer rows.
    ASSERT_EQ(rows.size(), 2);
    const QVariant got = rows[0][0];
    // The metatype is compared separately because QVariant equality converts between numeric
    // types, so an int 1 would equal a double 1.0 and hide a wrong type.
    EXPECT_EQ(got.metaType(), c.expected.metaType()) << got.typeName();
    EXPECT_EQ(got, c.expected) << got.toString().left(80).toStdString();
    EXPECT_TRUE(rows[1][0].isNull());

    // The value read back also finds its row when bound again.
    EXPECT_EQ(db->queryValue(QStringLiteral("SELECT COUNT(*) FROM T WHERE V IS NOT DISTINCT FROM ?"), {got}).toInt(), 1)
        << "type " << c.columnType;
}

// The values sit at awkward spots. -9007199254740993 is one past 2^53 in size, so a detour through
// double would change it. A 12.3 stored as FLOAT and merely widened would read 12.30000019, yet
// 12.3 is expected. CHAR values must come back without their padding. The small binary blob gives
// its length of 10 explicitly because it starts with a zero byte; the tenth byte is the literal's
// own terminator. Case names become test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Types, FirebirdTypeTest,
    ::testing::Values(
        TypeCase{"SmallInt", "SMALLINT", -32768, -32768},
        TypeCase{"Integer", "INTEGER", 2147483647, 2147483647},
        TypeCase{"BigInt", "BIGINT", qlonglong(-9007199254740993LL), qlonglong(-9007199254740993LL)},
        TypeCase{"Numeric15_2", "NUMERIC(15,2)", 1234567.89, 1234567.89},
        TypeCase{"Numeric4_1", "NUMERIC(4,1)", -12.3, -12.3},
        TypeCase{"Decimal18_4", "DECIMAL(18,4)", 0.0001, 0.0001},
        TypeCase{"Double", "DOUBLE PRECISION", 3.141592653589793, 3.141592653589793},
        TypeCase{"Float", "FLOAT", 12.3, 12.3},
        TypeCase{"VarCharUtf8", "VARCHAR(40)", QStringLiteral("Münze 1€ – ¥ 日本"), QStringLiteral("Münze 1€ – ¥ 日本")},
        TypeCase{"VarCharEmpty", "VARCHAR(10)", QStringLiteral(""), QStringLiteral("")},
        TypeCase{"CharIsTrimmed", "CHAR(10)", QStringLiteral("Ab ü"), QStringLiteral("Ab ü")},
        TypeCase{"CharUnicodeCi", "CHAR(5) COLLATE UNICODE_CI", QStringLiteral("ß"), QStringLiteral("ß")},
        TypeCase{"Date", "DATE", QDate(1858, 11, 17), QDate(1858, 11, 17)},
        TypeCase{"DateLeap", "DATE", QDate(2024, 2, 29), QDate(2024, 2, 29)},
        TypeCase{"Time", "TIME", QTime(23, 59, 58, 123), QTime(23, 59, 58, 123)},
        TypeCase{"Timestamp", "TIMESTAMP", QDateTime(QDate(1999, 12, 31), QTime(12, 34, 56, 789)),
                 QDateTime(QDate(1999, 12, 31), QTime(12, 34, 56, 789))},
        TypeCase{"BooleanTrue", "BOOLEAN", true, true},
        TypeCase{"BooleanFalse", "BOOLEAN", false, false},
        TypeCase{"TextBlob", "BLOB SUB_TYPE TEXT", QStringLiteral("Zeile 1\nÄ Ö Ü – 日本"), QStringLiteral("Zeile 1\nÄ Ö Ü – 日本")},
        TypeCase{"BinaryBlob", "BLOB SUB_TYPE BINARY", QByteArray("\x00\x01\xFF\xFE zero", 10), QByteArray("\x00\x01\xFF\xFE zero", 10)},
        TypeCase{"BinaryBlob1MB", "BLOB SUB_TYPE BINARY", megabyte(), megabyte()}),
    [](const ::testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

// In binary floating point 0.1 + 0.2 gives 0.30000000000000004. NUMERIC(15,2) adds scaled
// integers, 10 + 20 = 30, so the result must convert to exactly the double 0.3, and 0.3 bound as a
// parameter must match it again.
TEST_F(FirebirdTest, NumericSumIsExact)
{
    auto db = createDb();
    db->execute(QStringLiteral("CREATE TABLE M (A NUMERIC(15,2), B NUMERIC(15,2))"));
    db->execute(QStringLiteral("INSERT INTO M VALUES (?, ?)"), {0.1, 0.2});
    const QVariant sum = db->queryValue(QStringLiteral("SELECT A + B FROM M"));
    EXPECT_EQ(sum.typeId(), QMetaType::Double);
    EXPECT_EQ(sum.toDouble(), 0.3);
    EXPECT_EQ(db->queryValue(QStringLiteral("SELECT COUNT(*) FROM M WHERE A + B = ?"), {0.3}).toInt(), 1);
}

TEST_F(FirebirdTest, ParametersAreConvertedToTheDeclaredType)
{
    auto db = createDb();
    db->execute(QStringLiteral("CREATE TABLE P (I INTEGER, D DATE, N NUMERIC(9,2), TS TIMESTAMP, V VARCHAR(20), "
                               "TB BLOB SUB_TYPE TEXT, BB BLOB SUB_TYPE BINARY, B BOOLEAN, DP DOUBLE PRECISION)"));
    // Each value is deliberately of another kind than its column: text for the integer, date and
    // double, a date for the timestamp, a number for the text, bytes for the text blob and text
    // for the binary blob. The order follows the columns of the table.
    db->execute(QStringLiteral("INSERT INTO P VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("42"), QStringLiteral("2024-02-29"), 2.675, QDate(2020, 1, 2), 17,
                 QByteArray("bytes as text"), QStringLiteral("text as bytes ü"), 1, QStringLiteral("1.5")});
    // value(0) yields an empty list when there is no row, so the size check below reports that
    // case without an index out of range.
    const auto row = db->queryRows(QStringLiteral("SELECT I, D, N, TS, V, TB, BB, B, DP FROM P")).value(0);
    ASSERT_EQ(row.size(), 9);
    EXPECT_EQ(row[0], QVariant(42));
    EXPECT_EQ(row[1], QVariant(QDate(2024, 2, 29)));
    // The double nearest to 2.675 lies slightly below it, so cutting off or rounding its exact
    // binary value would give 2.67; the expected result follows the decimal digits.
    EXPECT_EQ(row[2], QVariant(2.68));
    // A date without a time becomes midnight of that day.
    EXPECT_EQ(row[3], QVariant(QDateTime(QDate(2020, 1, 2), QTime(0, 0))));
    EXPECT_EQ(row[4], QVariant(QStringLiteral("17")));
    EXPECT_EQ(row[5], QVariant(QStringLiteral("bytes as text")));
    // Text written to a binary blob is stored as its UTF-8 bytes, so the ü takes two of them.
    EXPECT_EQ(row[6], QVariant(QStringLiteral("text as bytes ü").toUtf8()));
    EXPECT_EQ(row[7], QVariant(true));
    EXPECT_EQ(row[8], QVariant(1.5));

    // What cannot be converted fails with a message that says so; nothing is written.
    const auto bad = expectError([&] {
        db->execute(QStringLiteral("INSERT INTO P (I) VALUES (?)"), {QStringLiteral("forty-two")});
    });
    EXPECT_TRUE(bad.message().contains(QStringLiteral("forty-two"))) << bad.message().toStdString();
    EXPECT_NE(bad.gdsCode(), 0);
    // The number has no meaning as a date, and the message is expected to name the target type.
    const auto wrongKind = expectError([&] { db->execute(QStringLiteral("INSERT INTO P (D) VALUES (?)"), {3.5}); });
    EXPECT_TRUE(wrongKind.message().contains(QStringLiteral("DATE"))) << wrongKind.message().toStdString();
    // 21 characters for a VARCHAR(20): one too many must raise an error and not be cut off
    // silently.
    const auto tooLong = expectError([&] {
        db->execute(QStringLiteral("INSERT INTO P (V) VALUES (?)"), {QString(21, QLatin1Char('x'))});
    });
    EXPECT_TRUE(tooLong.message().contains(QStringLiteral("truncation"), Qt::CaseInsensitive)) << tooLong.message().toStdString();
    // Only the first insert counts; the three failed ones ran in their own transactions and left
    // no rows.
    EXPECT_EQ(db->queryValue(QStringLiteral("SELECT COUNT(*) FROM P")).toInt(), 1);
}

TEST_F(FirebirdTest, LazyBinaryBlobsAreReadWhenAsked)
{
    auto db = createDb();
    db->execute(QStringLiteral("CREATE TABLE PIC (ID INTEGER, IMG BLOB SUB_TYPE BINARY, NOTE BLOB SUB_TYPE TEXT)"));
    const QByteArray data = megabyte();
    db->execute(QStringLiteral("INSERT INTO PIC VALUES (1, ?, ?)"), {data, QStringLiteral("Vorderseite")});
    db->execute(QStringLiteral("INSERT INTO PIC VALUES (2, NULL, NULL)"));

    // The cursor and the later readBlob share this transaction, so it has to stay open after the
    // last fetch.
    auto tx = db->startTransaction(fb::TxMode::ReadOnly);
    fb::Statement stmt(*db, QStringLiteral("SELECT IMG, NOTE FROM PIC ORDER BY ID"), tx.get());
    // Must be set before the rows are fetched, since it decides whether value() holds the bytes or
    // only an id.
    stmt.setLazyBinaryBlobs(true);
    stmt.open(*tx);
    ASSERT_TRUE(stmt.fetch());
    ASSERT_EQ(stmt.value(0).metaType(), QMetaType::fromType<fb::BlobId>());
    // The lazy setting concerns binary blobs only; a text blob in the same row still arrives as a
    // string.
    EXPECT_EQ(stmt.value(1).toString(), QStringLiteral("Vorderseite"));
    // The id is copied out now because the next fetch replaces the current row, and it is used
    // after the cursor has reached its end.
    const auto id = stmt.value(0).value<fb::BlobId>();
    ASSERT_TRUE(stmt.fetch());
    EXPECT_TRUE(stmt.value(0).isNull());
    EXPECT_FALSE(stmt.fetch());
    EXPECT_EQ(db->readBlob(*tx, id), data);

    // A blob id taken from one row can be bound to write the same bytes elsewhere.
    auto wtx = db->startTransaction(fb::TxMode::ReadWrite);
    // The id came from tx, which is still open, and is written through wtx. The closing query
    // reads without the lazy setting and so compares the real bytes.
    db->execute(QStringLiteral("UPDATE PIC SET IMG = ? WHERE ID = 2"), {QVariant::fromValue(id)}, wtx.get());
    wtx->commit();
    EXPECT_EQ(db->queryValue(QStringLiteral("SELECT IMG FROM PIC WHERE ID = 2")).toByteArray(), data);
}

TEST_F(FirebirdTest, ColumnsKnowTheirAliasTableAndField)
{
    auto db = createDb();
    // Two statements in one string need runScript, which splits them at the semicolons.
    fb::runScript(*db, QStringLiteral("CREATE TABLE COUNTRY (ID INTEGER, NAME VARCHAR(30) COLLATE UNICODE_CI);"
                                  "CREATE TABLE COIN (ID INTEGER, COUNTRY_ID INTEGER, VAL NUMERIC(15,2), YEAR_ CHAR(4));"));
    fb::Statement stmt(*db, QStringLiteral("SELECT c.ID, k.NAME AS COUNTRY_NAME, c.VAL * 2 AS DOUBLED, c.YEAR_ "
                                           "FROM COIN c JOIN COUNTRY k ON k.ID = c.COUNTRY_ID"));
    ASSERT_TRUE(stmt.isSelect());
    const auto& cols = stmt.columns();
    ASSERT_EQ(cols.size(), 4);

    // Relation and field are empty for a computed column, as it comes from no single table field.
    // Length means characters for text columns, so the VARCHAR(30) reports 30 and not its UTF-8
    // byte capacity, and bytes for numbers.
    struct Expected { const char* name; const char* relation; const char* field; fb::FieldType type; int scale; int length; };
    // DOUBLED is NUMERIC(15,2) times an integer: the product is held in a BIGINT of 8 bytes and
    // keeps the two decimals as scale 2.
    const Expected expected[] = {
        {"ID", "COIN", "ID", fb::FieldType::Integer, 0, 4},
        {"COUNTRY_NAME", "COUNTRY", "NAME", fb::FieldType::VarChar, 0, 30},
        {"DOUBLED", "", "", fb::FieldType::BigInt, 2, 8},
        {"YEAR_", "COIN", "YEAR_", fb::FieldType::Char, 0, 4},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(cols[i].name, QLatin1String(expected[i].name));
        EXPECT_EQ(cols[i].relation, QLatin1String(expected[i].relation));
        EXPECT_EQ(cols[i].field, QLatin1String(expected[i].field));
        EXPECT_EQ(cols[i].type, expected[i].type);
        EXPECT_EQ(cols[i].scale, expected[i].scale);
        EXPECT_EQ(cols[i].length, expected[i].length);
    }
    // The lookup ignores case, and an unknown name gives -1 rather than an error.
    EXPECT_EQ(stmt.columnIndex(QStringLiteral("country_name")), 1);
    EXPECT_EQ(stmt.columnIndex(QStringLiteral("NOPE")), -1);
}

// ---------------------------------------------------------------------------------------------
// Transactions

TEST_F(FirebirdTest, AutocommitAndExplicitTransactions)
{
    auto a = createDb();
    a->execute(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(10))"));
    auto b = fb::Attachment::attach(params());

    // A statement without a transaction commits at once: the other attachment sees it.
    EXPECT_EQ(a->execute(QStringLiteral("INSERT INTO T VALUES (1, 'one')")), 1);
    // This also proves that b reads fresh data, as b was attached before the row was inserted.
    EXPECT_EQ(b->queryValue(QStringLiteral("SELECT S FROM T WHERE ID = 1")).toString(), QStringLiteral("one"));

    // A failed statement leaves nothing behind.
    expectError([&] { a->execute(QStringLiteral("INSERT INTO T VALUES (1, 'dup')")); });

    {
        auto tx = a->startTransaction(fb::TxMode::ReadWrite);
        a->execute(QStringLiteral("INSERT INTO T VALUES (2, 'two')"), {}, tx.get());
        // queryValue returns a null value when no row matches, which here means the uncommitted
        // row is invisible to b.
        EXPECT_TRUE(b->queryValue(QStringLiteral("SELECT S FROM T WHERE ID = 2")).isNull());
        tx->rollback();
        EXPECT_FALSE(tx->isActive());
        // A finished transaction cannot be ended again: commit throws instead of silently doing
        // nothing.
        EXPECT_THROW(tx->commit(), fb::Error);
    }
    {
        auto tx = a->startTransaction(fb::TxMode::ReadWrite);
        a->execute(QStringLiteral("INSERT INTO T VALUES (3, 'three')"), {}, tx.get());
        // Ends without commit: rolled back.
    }
    {
        auto tx = a->startTransaction(fb::TxMode::ReadWrite);
        EXPECT_EQ(a->execute(QStringLiteral("UPDATE T SET S = 'eins' WHERE ID = 1"), {}, tx.get()), 1);
        tx->commit();
    }
    // Row 2 was rolled back and row 3 went with its abandoned transaction, so only the committed
    // update of row 1 is left.
    EXPECT_EQ(b->queryRows(QStringLiteral("SELECT ID, S FROM T ORDER BY ID")),
              (QVector<QVariantList>{{1, QStringLiteral("eins")}}));
    // A locking select needs a write transaction; without one it gets its own.
    EXPECT_EQ(a->queryValue(QStringLiteral("SELECT S FROM T WHERE ID = 1 WITH LOCK")).toString(), QStringLiteral("eins"));

    // Read committed: an open read-only transaction sees what others commit meanwhile.
    auto ro = a->startTransaction(fb::TxMode::ReadOnly);
    EXPECT_EQ(ro->mode(), fb::TxMode::ReadOnly);
    EXPECT_EQ(a->queryValue(QStringLiteral("SELECT COUNT(*) FROM T"), {}, ro.get()).toInt(), 1);
    // The count seen through ro goes from 1 to 2 without restarting it; under a snapshot isolation
    // it would stay at 1.
    b->execute(QStringLiteral("INSERT INTO T VALUES (4, 'four')"));
    EXPECT_EQ(a->queryValue(QStringLiteral("SELECT COUNT(*) FROM T"), {}, ro.get()).toInt(), 2);
    EXPECT_THROW(a->execute(QStringLiteral("DELETE FROM T"), {}, ro.get()), fb::Error);
    EXPECT_THROW(b->execute(QStringLiteral("DELETE FROM T"), {}, ro.get()), fb::Error);  // another attachment's transaction
}

TEST_F(FirebirdTest, ConflictingWriteFailsAfterTheLockTimeout)
{
    auto a = createDb();
    a->execute(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(10))"));
    a->execute(QStringLiteral("INSERT INTO T VALUES (1, 'one')"));
    auto b = fb::Attachment::attach(params());

    // txA holds the changed row until its commit below. Since the same thread would have to run
    // that commit, an endless wait in b would hang the test, so the finite lock timeout is
    // essential.
    auto txA = a->startTransaction(fb::TxMode::ReadWrite);
    a->execute(QStringLiteral("UPDATE T SET S = 'A' WHERE ID = 1"), {}, txA.get());

    // Same thread, other attachment: waits lockTimeoutSeconds, then fails.
    const auto conflict = expectError([&] { b->execute(QStringLiteral("UPDATE T SET S = 'B' WHERE ID = 1")); });
    EXPECT_TRUE(conflict.message().contains(QStringLiteral("lock time-out"))
                || conflict.message().contains(QStringLiteral("conflict"))) << conflict.message().toStdString();
    EXPECT_FALSE(conflict.gdsCodes().isEmpty());

    // Readers are not blocked and see the last committed value.
    EXPECT_EQ(b->queryValue(QStringLiteral("SELECT S FROM T WHERE ID = 1")).toString(), QStringLiteral("one"));

    txA->commit();
    // This runs in a new transaction begun after txA committed, so the row is free and exactly one
    // row is updated.
    EXPECT_EQ(b->execute(QStringLiteral("UPDATE T SET S = 'B' WHERE ID = 1")), 1);
    EXPECT_EQ(a->queryValue(QStringLiteral("SELECT S FROM T WHERE ID = 1")).toString(), QStringLiteral("B"));
}

TEST_F(FirebirdTest, WorkerThreadReadsThroughItsOwnAttachment)
{
    auto db = createDb();
    db->execute(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(20))"));
    for (int i = 0; i < 100; ++i)
        db->execute(QStringLiteral("INSERT INTO T VALUES (?, ?)"), {i, QStringLiteral("Stück %1").arg(i)});

    // The main thread keeps writing (uncommitted) while a worker reads the committed rows.
    auto tx = db->startTransaction(fb::TxMode::ReadWrite);
    // The uncommitted change touches every row, so a worker that saw any of it would read
    // 'changed' instead of the numbered text.
    db->execute(QStringLiteral("UPDATE T SET S = 'changed'"), {}, tx.get());
    QVector<QVariantList> rows;
    QString failure;
    // The worker opens its own attachment and shares only rows and failure. Those need no lock
    // because the main thread looks at them after join.
    std::thread worker([&] {
        try {
            auto own = fb::Attachment::attach(params());
            rows = own->queryRows(QStringLiteral("SELECT ID, S FROM T ORDER BY ID"));
        } catch (const fb::Error& e) {
            failure = e.message();
        }
    });
    worker.join();
    tx->commit();
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_EQ(rows.size(), 100);
    // Row 42 still shows its original text, although the update was pending while it was read.
    EXPECT_EQ(rows[42], (QVariantList{42, QStringLiteral("Stück 42")}));
}

TEST_F(FirebirdTest, StatementsAndTransactionsOutlivingTheirAttachmentFailCleanly)
{
    auto db = createDb();
    db->execute(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
    db->execute(QStringLiteral("INSERT INTO T VALUES (1)"));
    auto tx = db->startTransaction(fb::TxMode::ReadOnly);
    auto stmt = std::make_unique<fb::Statement>(*db, QStringLiteral("SELECT ID FROM T"), tx.get());
    stmt->open(*tx);
    ASSERT_TRUE(stmt->fetch());

    // Detaching while a cursor is open and a transaction is active is the point here: both must
    // become unusable but remain valid objects.
    db->detach();
    EXPECT_FALSE(tx->isActive());
    EXPECT_THROW(stmt->open(*tx), fb::Error);
    EXPECT_THROW(db->execute(QStringLiteral("SELECT 1 FROM RDB$DATABASE")), fb::Error);
    // Destroying them after the detach must not touch the closed connection; the statement goes
    // first because it was prepared with the transaction.
    stmt.reset();
    tx.reset();

    // The file is free again.
    auto again = fb::Attachment::attach(params());
    EXPECT_EQ(again->queryValue(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
    again->dropDatabase();
    EXPECT_FALSE(QFile::exists(dbPath()));
}

TEST_F(FirebirdTest, PreparedStatementRunsManyTimes)
{
    auto db = createDb();
    db->execute(QStringLiteral("CREATE TABLE T (ID INTEGER, S VARCHAR(100), N NUMERIC(9,2))"));
    auto tx = db->startTransaction(fb::TxMode::ReadWrite);
    // RETURNING makes the insert yield one row without a cursor, so isSelect is false and the row
    // is read with value() straight after execute.
    fb::Statement insert(*db, QStringLiteral("INSERT INTO T (ID, S, N) VALUES (?, ?, ?) RETURNING ID * 10"), tx.get());
    EXPECT_FALSE(insert.isSelect());
    EXPECT_EQ(insert.paramCount(), 3);
    for (int i = 1; i <= 50; ++i) {
        // Text of growing length and values of changing kinds through one statement.
        insert.bind(0, i);
        // The character é needs two bytes in UTF-8, so lengths of 1 to 50 characters also exercise
        // a growing byte length.
        insert.bind(1, QString(i, QChar(0x00E9)));
        // Odd rows bind a double and even rows a string to the same NUMERIC(9,2) parameter: 7
        // gives 7 / 4.0 = 1.75, and 8 gives the text "8", read back as 8.0.
        insert.bind(2, i % 2 ? QVariant(i / 4.0) : QVariant(QString::number(i)));
        EXPECT_EQ(insert.execute(*tx), 1);
        EXPECT_EQ(insert.value(0).toLongLong(), i * 10);
    }
    // Clearing sets the parameters back to NULL, so the row with ID 0 gets no text or number left
    // over from round 50.
    insert.clearBindings();
    insert.bind(0, 0);
    insert.execute(*tx);
    // Parameters are numbered from 0, so index 3 is past the last of three; bindAll likewise wants
    // the full count and refuses two values.
    EXPECT_THROW(insert.bind(3, 1), fb::Error);
    EXPECT_THROW(insert.bindAll({1, 2}), fb::Error);
    tx->commit();

    // The lengths 1 to 50 add up to 1275. The row with ID 0 has a NULL text, which SUM leaves out.
    EXPECT_EQ(db->queryValue(QStringLiteral("SELECT SUM(CHAR_LENGTH(S)) FROM T")).toInt(), 50 * 51 / 2);
    EXPECT_EQ(db->queryValue(QStringLiteral("SELECT N FROM T WHERE ID = 7")).toDouble(), 1.75);
    EXPECT_EQ(db->queryValue(QStringLiteral("SELECT N FROM T WHERE ID = 8")).toDouble(), 8.0);
    EXPECT_TRUE(db->queryValue(QStringLiteral("SELECT S FROM T WHERE ID = 0")).isNull());
    // No such row exists, so a missing row and a NULL column look the same through queryValue.
    EXPECT_TRUE(db->queryValue(QStringLiteral("SELECT S FROM T WHERE ID = -1")).isNull());
    // A statement that returns a row without a cursor hands it out through the query calls.
    EXPECT_EQ(db->queryValue(QStringLiteral("INSERT INTO T (ID) VALUES (99) RETURNING ID")).toInt(), 99);
}

// ---------------------------------------------------------------------------------------------
// Generators and scripts

TEST_F(FirebirdTest, GeneratorCountsUp)
{
    auto db = createDb();
    db->execute(QStringLiteral("CREATE GENERATOR GEN_COIN_ID"));
    // The step defaults to 1 and the first value handed out is 1. The values then run 2, 3 and,
    // with a step of 10, 13.
    EXPECT_EQ(db->generatorNext(QStringLiteral("GEN_COIN_ID")), 1);
    EXPECT_EQ(db->generatorNext(QStringLiteral("gen_coin_id")), 2);
    auto tx = db->startTransaction(fb::TxMode::ReadWrite);
    EXPECT_EQ(db->generatorNext(QStringLiteral("GEN_COIN_ID"), 1, tx.get()), 3);
    // The 3 taken above is not given back, which is why the next call starts from 3 and reaches
    // 13.
    tx->rollback();  // generators are outside transactions
    EXPECT_EQ(db->generatorNext(QStringLiteral("GEN_COIN_ID"), 10), 13);
    // The name contains a quote followed by more SQL, and the call must end in an error rather
    // than return a value.
    EXPECT_THROW(db->generatorNext(QStringLiteral("GEN_X\" FROM RDB$DATABASE; --")), fb::Error);
}

// Plain string work without a database, hence TEST instead of the fixture.
TEST(FirebirdScriptSplit, HonoursTerminatorsCommentsAndQuotes)
{
    struct Case { const char* name; QString script; QStringList expected; };
    // The expected statements come without terminator, surrounding blanks or leading comments, and
    // a piece holding nothing but comments or blanks disappears. SET TERM is consumed by the
    // splitter: the line itself still ends with the old terminator, and afterwards a semicolon
    // inside a trigger body is ordinary text. In q'{a;'b}' the string ends only at }', so the
    // inner quote does not close it. The keyword works in lower case, and a terminator may have
    // several characters.
    const Case cases[] = {
        {"plain", QStringLiteral("CREATE TABLE A (X INTEGER);\n\nINSERT INTO A VALUES (1) ;  "),
         {QStringLiteral("CREATE TABLE A (X INTEGER)"), QStringLiteral("INSERT INTO A VALUES (1)")}},
        {"last without terminator", QStringLiteral("SELECT 1 FROM RDB$DATABASE;SELECT 2 FROM RDB$DATABASE"),
         {QStringLiteral("SELECT 1 FROM RDB$DATABASE"), QStringLiteral("SELECT 2 FROM RDB$DATABASE")}},
        {"quoted terminators", QStringLiteral("INSERT INTO A VALUES ('a;b', 'it''s;');SELECT \"x;\" FROM A;"),
         {QStringLiteral("INSERT INTO A VALUES ('a;b', 'it''s;')"), QStringLiteral("SELECT \"x;\" FROM A")}},
        {"q string", QStringLiteral("SELECT q'{a;'b}' FROM A; SELECT 1 FROM A;"),
         {QStringLiteral("SELECT q'{a;'b}' FROM A"), QStringLiteral("SELECT 1 FROM A")}},
        {"comments", QStringLiteral("-- lead; comment\n/* block; */ CREATE TABLE B (Y INTEGER); -- tail;\n/* only; a comment */"),
         {QStringLiteral("CREATE TABLE B (Y INTEGER)")}},
        {"set term", QStringLiteral("SET TERM ^ ;\nCREATE TRIGGER T FOR A BEFORE INSERT AS\nBEGIN\n  NEW.X = 1;\nEND^\n"
                                    "SET TERM ; ^\nINSERT INTO A VALUES (2);"),
         {QStringLiteral("CREATE TRIGGER T FOR A BEFORE INSERT AS\nBEGIN\n  NEW.X = 1;\nEND"),
          QStringLiteral("INSERT INTO A VALUES (2)")}},
        {"long terminator", QStringLiteral("set term !! ;\nEXECUTE BLOCK AS BEGIN END!!\nset term ;!!\nSELECT 1 FROM A;"),
         {QStringLiteral("EXECUTE BLOCK AS BEGIN END"), QStringLiteral("SELECT 1 FROM A")}},
        {"empty", QStringLiteral("  ;; -- nothing\n"), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fb::splitScript(c.script), c.expected) << c.name;
}

namespace {

// Shared by the two script tests. Counting from 0 and leaving out SET TERM, the statements are the
// table COIN 0, the generator 1, the trigger 2, the misspelt table BROKEN 3, NOTE 4 and the insert
// 5. Adding or moving a statement shifts the numbers both tests expect.
const char* const SchemaScript = R"(
/* The coin table and its key. */
CREATE TABLE COIN (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40) COLLATE UNICODE_CI);
CREATE GENERATOR GEN_COIN_ID;
SET TERM ^ ;
CREATE TRIGGER COIN_BI FOR COIN ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_COIN_ID, 1); -- a key when none is given
END^
SET TERM ; ^
CREATE TABLE BROKEN (ID INTEGR);
CREATE TABLE NOTE (ID INTEGER, TXT VARCHAR(10));
INSERT INTO COIN (NAME) VALUES ('Taler; alt');
COMMIT WORK;
)";

} // namespace

TEST_F(FirebirdTest, ScriptRunsPastFailuresAndReportsThem)
{
    auto db = createDb();
    const fb::ScriptResult result = fb::runScript(*db, QString::fromUtf8(SchemaScript));
    // Statements 0, 1, 2, 4 and 5 succeed; the closing COMMIT WORK is not part of the count.
    EXPECT_EQ(result.executed, 5);
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.failures[0].index, 3);
    EXPECT_EQ(result.failures[0].statement, QStringLiteral("CREATE TABLE BROKEN (ID INTEGR)"));
    EXPECT_TRUE(result.failures[0].message.contains(QStringLiteral("INTEGR"))) << result.failures[0].message.toStdString();

    // Everything else exists, the trigger included.
    EXPECT_EQ(db->queryRows(QStringLiteral("SELECT ID, NAME FROM COIN")),
              (QVector<QVariantList>{{1, QStringLiteral("Taler; alt")}}));
    EXPECT_EQ(db->queryValue(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'NOTE'")).toInt(), 1);
    EXPECT_EQ(db->queryValue(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'BROKEN'")).toInt(), 0);
}

TEST_F(FirebirdTest, ScriptStopsOnFirstFailureWhenAsked)
{
    auto db = createDb();
    const fb::ScriptResult result = fb::runScript(*db, QString::fromUtf8(SchemaScript), true);
    // Only statements 0, 1 and 2 ran before the failure at 3. What they created stays; NOTE comes
    // later and must be missing.
    EXPECT_EQ(result.executed, 3);
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_EQ(result.failures[0].index, 3);
    EXPECT_EQ(db->queryValue(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'NOTE'")).toInt(), 0);
}

// ---------------------------------------------------------------------------------------------
// Backup and restore

TEST_F(FirebirdTest, BackupAndRestoreRoundTripEveryRow)
{
    {
        auto db = createDb();
        db->execute(QStringLiteral("CREATE TABLE COIN (ID INTEGER, NAME VARCHAR(40) COLLATE UNICODE_CI, "
                                   "VAL NUMERIC(15,2), PIC BLOB SUB_TYPE BINARY)"));
        auto tx = db->startTransaction(fb::TxMode::ReadWrite);
        fb::Statement ins(*db, QStringLiteral("INSERT INTO COIN VALUES (?, ?, ?, ?)"), tx.get());
        for (int i = 0; i < 200; ++i) {
            // Every tenth row gets a 5000-byte picture filled with its own number, 20 of the 200,
            // and the rest get NULL, so both kinds pass through the backup.
            ins.bindAll({i, QStringLiteral("Münze %1").arg(i), i / 100.0, i % 10 ? QVariant() : QVariant(QByteArray(5000, char(i)))});
            ins.execute(*tx);
        }
        tx->commit();
    }
    const QString select = QStringLiteral("SELECT ID, NAME, VAL, PIC FROM COIN ORDER BY ID");
    const QString fbk = tempPath(QStringLiteral("coins.fbk"));
    // The backup runs while the database is open, as a collection is backed up in use.
    auto source = fb::Attachment::attach(params());
    // Reference for both restores. The query orders by ID, so whole result lists can be compared
    // directly.
    const auto before = source->queryRows(select);
    QStringList lines;
    fb::backupDatabase(params(), fbk, [&](const QString& line) { lines << line; });
    EXPECT_TRUE(QFileInfo(fbk).size() > 0);
    EXPECT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("COIN"))) << lines.join(QLatin1Char('\n')).toStdString();

    // Restore into a new file while the source stays attached and untouched.
    const QDateTime sourceModified = QFileInfo(dbPath()).lastModified();
    lines.clear();
    fb::restoreDatabase(fbk, params(QStringLiteral("restored.fdb")), [&](const QString& line) { lines << line; });
    EXPECT_FALSE(lines.isEmpty());
    EXPECT_EQ(QFileInfo(dbPath()).lastModified(), sourceModified);

    auto restored = fb::Attachment::attach(params(QStringLiteral("restored.fdb")));
    EXPECT_EQ(restored->pageSize(), 16384);
    EXPECT_EQ(restored->queryRows(select), before);
    // Guards the comparison above, which two empty results would also satisfy.
    EXPECT_EQ(before.size(), 200);
    // Closed so that the next refusal is about the file existing and not about it being open.
    restored->detach();

    // An existing file is kept unless replacing is asked for, and is not replaced while in use.
    const auto exists = expectError([&] { fb::restoreDatabase(fbk, params(QStringLiteral("restored.fdb"))); });
    EXPECT_TRUE(exists.message().contains(QStringLiteral("exists"))) << exists.message().toStdString();
    // Replacing is allowed here by the last argument, but source is still attached to this very
    // file.
    const auto inUse = expectError([&] { fb::restoreDatabase(fbk, params(), {}, true); });
    EXPECT_TRUE(inUse.message().contains(QStringLiteral("in use"))) << inUse.message().toStdString();
    // Emptying the table first means the 200 rows found at the end can come only from the backup.
    source->execute(QStringLiteral("DELETE FROM COIN"));
    source->detach();
    fb::restoreDatabase(fbk, params(), {}, true);
    auto replaced = fb::Attachment::attach(params());
    EXPECT_EQ(replaced->queryRows(select), before);
}

TEST_F(FirebirdTest, RestoringACorruptBackupLeavesNoFile)
{
    {
        auto db = createDb();
        db->execute(QStringLiteral("CREATE TABLE T (ID INTEGER, S VARCHAR(100))"));
        for (int i = 0; i < 50; ++i)
            db->execute(QStringLiteral("INSERT INTO T VALUES (?, ?)"), {i, QString(80, QLatin1Char('x'))});
    }
    const QString fbk = tempPath(QStringLiteral("good.fbk"));
    // Needs no attachment of its own; the one used to fill the table ended with the block above.
    fb::backupDatabase(params(), fbk);

    QFile good(fbk);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    QByteArray bytes = good.readAll();
    good.close();

    struct Case { const char* name; QByteArray content; };
    QByteArray truncated = bytes.left(bytes.size() / 2);
    QByteArray scrambled = bytes;
    // The first third stays intact, so the damage lies past the start of the backup. XOR with a
    // nonzero value changes each byte it touches, here every seventh.
    for (qsizetype i = bytes.size() / 3; i < bytes.size(); i += 7)
        scrambled[i] = char(scrambled[i] ^ 0x5A);
    const Case cases[] = {
        {"not a backup", QByteArray("this is not a backup file at all\n").repeated(100)},
        {"truncated", truncated},
        {"scrambled", scrambled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString bad = tempPath(QStringLiteral("bad.fbk"));
        QFile f(bad);
        // The same file name is used for each case; truncating prevents the tail of a longer
        // earlier content from remaining.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        // Listed after bad.fbk is written, as that file is new in the first round and would
        // otherwise count as a leftover.
        const QStringList filesBefore = folderEntries();
        const auto error = expectError([&] { fb::restoreDatabase(bad, params(QStringLiteral("target.fdb"))); });
        EXPECT_FALSE(error.message().isEmpty());
        EXPECT_FALSE(QFile::exists(dbPath(QStringLiteral("target.fdb"))));
        // Goes further than the check for the target file: a partly restored database under
        // another name would show up here.
        EXPECT_EQ(folderEntries(), filesBefore);
    }
}

TEST_F(FirebirdTest, ServicesGiveClearErrorsForBadPaths)
{
    // The source database must exist so that the second backup below can fail only because of its
    // missing target folder.
    createDb();
    const auto noDb = expectError([&] {
        fb::backupDatabase(params(QStringLiteral("missing.fdb")), tempPath(QStringLiteral("x.fbk")));
    });
    EXPECT_TRUE(noDb.message().contains(QStringLiteral("missing.fdb"))) << noDb.message().toStdString();

    const auto noFolder = expectError([&] { fb::backupDatabase(params(), tempPath(QStringLiteral("nowhere/x.fbk"))); });
    EXPECT_TRUE(noFolder.message().contains(QStringLiteral("nowhere"))) << noFolder.message().toStdString();

    const auto noFbk = expectError([&] {
        fb::restoreDatabase(tempPath(QStringLiteral("missing.fbk")), params(QStringLiteral("r.fdb")));
    });
    EXPECT_TRUE(noFbk.message().contains(QStringLiteral("missing.fbk"))) << noFbk.message().toStdString();
    // A failed service call must not leave an empty or partial output file, neither the database
    // nor the backup.
    EXPECT_FALSE(QFile::exists(dbPath(QStringLiteral("r.fdb"))));
    EXPECT_FALSE(QFile::exists(tempPath(QStringLiteral("x.fbk"))));
}
