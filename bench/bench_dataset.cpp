// Times the dataset layer on a generated table: open and fetch 100,000 rows x 20 columns into
// a Query, sort them client-side, edit 10,000 rows and apply them; and the same row work on
// an in-memory dataset.
//
//   bench_dataset [rows] [modified rows]

#include "platform/data/Connection.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Twenty columns of mixed types, so the fetch handles integers, floats, dates and collated text.
// kFill inserts without a column list, so a column added, removed or moved here needs the same
// change in its VALUES. The later steps also use ID, NAME, COU_ID, SERIES, DENOMINATION_SORT, NOTE
// and SYNC by name.
const char* kTable = R"(
CREATE TABLE BENCH_ITEMS (
  ID INTEGER NOT NULL PRIMARY KEY,
  NAME VARCHAR(200) COLLATE UNICODE_CI,
  NAME_SORT VARCHAR(200) COLLATE UNICODE_CI,
  COU_ID INTEGER,
  SERIES VARCHAR(200) COLLATE UNICODE_CI,
  ISSUED_YEAR INTEGER,
  DENOMINATION VARCHAR(50) COLLATE UNICODE_CI,
  DENOMINATION_SORT FLOAT,
  CURRENCY VARCHAR(150) COLLATE UNICODE_CI,
  MINTAGE BIGINT,
  CATALOG_NUMBER VARCHAR(100) COLLATE UNICODE_CI,
  CATALOG_NUMBER_K INTEGER,
  COMPOSITION VARCHAR(100) COLLATE UNICODE_CI,
  WEIGHT VARCHAR(50),
  DIAMETER VARCHAR(50),
  FIRST_ISSUED_DATE DATE,
  RECORD_ADDED TIMESTAMP,
  SYNC SMALLINT,
  NOTE VARCHAR(500) COLLATE UNICODE_CI,
  VALUE_SELL DOUBLE PRECISION)
)";

// The loop runs on the server, so generating takes one call instead of one per row. %1 is the row
// count, and IDs run from 0 to that count minus 1. Multiplying by 7919 modulo the prime 100003
// scatters the names: row 1 gets 'Item 7919', row 13 gets 'Item 2944', and none repeats within the
// first 100,003 rows. The sort therefore does not start from ordered text.
const char* kFill = R"(
EXECUTE BLOCK AS
DECLARE I INTEGER = 0;
BEGIN
  WHILE (I < %1) DO BEGIN
    INSERT INTO BENCH_ITEMS VALUES (:I,
      'Item ' || MOD(:I * 7919, 100003), 'item ' || MOD(:I * 7919, 100003), MOD(:I, 250),
      'Series ' || MOD(:I, 977), 1800 + MOD(:I, 220), MOD(:I, 100) || ' Cents', MOD(:I, 100) / 3.0,
      'Currency ' || MOD(:I, 60), :I * 1000, 'KM# ' || MOD(:I, 5000), MOD(:I, 5000),
      'Silver', '12.5 g', '30 mm', DATEADD(MOD(:I, 20000) DAY TO DATE '1950-01-01'),
      TIMESTAMP '2020-01-01 10:00:00', 0, 'Note of item ' || :I, MOD(:I, 1000) * 1.25);
    I = I + 1;
  END
END
)";

// Reads the timer without stopping it, so every step below has to restart it first.
double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int modified = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10000;
    // Declared before the connection, so it is destroyed after it and the folder is removed last.
    QTemporaryDir dir;
    fb::ConnectParams params;
    params.database = dir.filePath(QStringLiteral("bench.fdb"));

    QElapsedTimer t;
    t.start();
    {
        // The table is created before the block that fills it, and this attachment is gone before
        // the measured connection opens. The printed time includes creating the database and
        // detaching.
        auto att = fb::Attachment::create(params);
        att->execute(QString::fromUtf8(kTable));
        att->execute(QString::fromUtf8(kFill).arg(rows));
        att->detach();
    }
    std::printf("generate %d rows x 20 columns:           %9.1f ms\n", rows, ms(t));

    Connection conn;
    conn.setParams(params);
    conn.open();
    Query q;
    q.setConnection(&conn);
    q.setUpdateTable(QStringLiteral("BENCH_ITEMS"));
    q.setKeyFields(QStringLiteral("ID"));
    q.setSQL(QStringLiteral("SELECT * FROM BENCH_ITEMS ORDER BY ID"));
    t.restart();
    q.open();
    std::printf("Query open, fetch all (%d rows):         %9.1f ms\n", q.recordCount(), ms(t));

    t.restart();
    q.setIndexFieldNames(QStringLiteral("NAME"));
    std::printf("client sort by NAME (text, collation):   %9.1f ms\n", ms(t));

    t.restart();
    // With 250 countries and 977 series, a pair first repeats after 244,250 rows, so at the
    // default size COU_ID and then SERIES settle the order.
    q.addIndex(QStringLiteral("SortFields"), QStringLiteral("COU_ID;SERIES;DENOMINATION_SORT"), QStringLiteral("SERIES"), true);
    q.setIndexName(QStringLiteral("SortFields"));
    std::printf("client index COU_ID;SERIES desc;FLOAT:   %9.1f ms\n", ms(t));

    t.restart();
    int found = 0;
    // The remainder keeps every wanted ID within 0 to rows - 1, so all 100 should be found. At
    // 100,000 rows they run from 0 to 96,723 in steps of 977.
    for (int i = 0; i < 100; ++i)
        found += q.locate(QStringLiteral("ID"), (i * 977) % rows) ? 1 : 0;
    std::printf("100 locates by ID (scan):                %9.1f ms (%d found)\n", ms(t), found);

    t.restart();
    // Done before the edits, so that they walk the rows by ID.
    q.setIndexName(QString());
    std::printf("back to the fetched order:               %9.1f ms\n", ms(t));
    t.restart();
    q.disableControls();
    q.first();
    for (int i = 0; i < modified && !q.eof(); ++i) {
        q.edit();
        q.fieldByName(QStringLiteral("NOTE")).setAsString(QStringLiteral("changed %1").arg(i));
        q.fieldByName(QStringLiteral("SYNC")).setAsInteger(1);
        q.post();
        // Spreads the edits over the table: 100,000 / 10,000 gives a step of 10, so IDs 0, 10, 20
        // up to 99,990 are changed.
        q.moveBy(rows / modified);
    }
    q.enableControls();
    std::printf("edit and post %d rows:                %9.1f ms\n", q.changeCount(), ms(t));

    t.restart();
    // The changes are written first and then committed in the query; the time covers both calls.
    const int failed = q.applyUpdates(0);
    q.commitUpdates();
    std::printf("applyUpdates of %d modified rows:     %9.1f ms (%d failed)\n", modified, ms(t), failed);

    t.restart();
    q.close();
    std::printf("close:                                   %9.1f ms\n", ms(t));
    conn.close();

    MemDataSet m;
    m.addFieldDef(QStringLiteral("ID"), DataType::Integer);
    m.addFieldDef(QStringLiteral("ParameterName"), DataType::String, 50);
    m.addFieldDef(QStringLiteral("VALUE"), DataType::Float);
    // The fields have to be defined before this call, and their order gives the positions 0, 1 and
    // 2 used below.
    m.createDataSet();
    t.restart();
    m.disableControls();
    for (int i = 0; i < rows; ++i) {
        m.append();
        m.field(0).setAsInteger(i);
        // The same scatter as in kFill, so the index built afterwards has real sorting to do.
        m.field(1).setAsString(QStringLiteral("Name %1").arg((i * 7919) % 100003));
        m.field(2).setAsFloat(i * 0.5);
        m.post();
    }
    m.enableControls();
    std::printf("MemDataSet append+post %d rows:       %9.1f ms\n", rows, ms(t));
    t.restart();
    // Added only after all rows are in, so the append time above contains no index upkeep.
    m.addIndex(QStringLiteral("Index1"), QStringLiteral("ParameterName"));
    m.setIndexName(QStringLiteral("Index1"));
    std::printf("MemDataSet index on text:                %9.1f ms\n", ms(t));
    t.restart();
    m.disableControls();
    m.first();
    // Nothing moves the cursor here, so each edit takes the row that the post before left current.
    // "Renamed" sorts after "Name", so the first post sends its row from the front of the index to
    // the end.
    for (int i = 0; i < modified; ++i) {
        m.edit();
        m.field(1).setAsString(QStringLiteral("Renamed %1").arg(i));
        m.post();  // the row moves to its place in the index
    }
    m.enableControls();
    std::printf("MemDataSet %d posts kept in index:    %9.1f ms\n", modified, ms(t));
    return 0;
}
