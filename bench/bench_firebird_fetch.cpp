// Fetch speed of the Firebird access layer beside the engine's own isql.
//
// Creates a database in a temporary folder, fills a table of 20 typed columns with generated
// rows (100,000 unless a count is given), then reads every row through fb::Statement and
// runs the same SELECT through isql-fb with its output sent to /dev/null.
//
//   bench_firebird_fetch [rows]

#include "platform/firebird/Firebird.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

// Builds a throwaway database, fills it through the layer and then compares two readers of the
// same SELECT. The layer is timed inside this process over one attachment, while isql-fb is timed
// as a child process, so its start and attach are measured with a tiny script and subtracted. Both
// sides keep the best of three runs, which leaves out runs slowed by a cold cache or other load.
// The steps depend on their order: the fill must be committed and its attachment closed before the
// readers start. A failed step ends the program instead of printing a comparison.
const char* const CreateTable = R"(
CREATE TABLE BENCH_ITEM (
  ID          INTEGER NOT NULL PRIMARY KEY,
  GUID        CHAR(38) NOT NULL,
  NAME        VARCHAR(100) COLLATE UNICODE_CI,
  COUNTRY     VARCHAR(60) COLLATE UNICODE_CI,
  DENOM       VARCHAR(40) COLLATE UNICODE_CI,
  YEAR_       SMALLINT,
  MINTAGE     BIGINT,
  FACE_VALUE  NUMERIC(15,2),
  PRICE       NUMERIC(15,2),
  WEIGHT      DOUBLE PRECISION,
  DIAMETER    FLOAT,
  FINENESS    NUMERIC(9,4),
  QUANTITY    INTEGER,
  GRADE       CHAR(10) COLLATE UNICODE_CI,
  BOUGHT      DATE,
  BOUGHT_AT   TIME,
  CHANGED     TIMESTAMP,
  IS_PROOF    BOOLEAN,
  CATALOG_NO  VARCHAR(30) COLLATE UNICODE_CI,
  NOTE        BLOB SUB_TYPE TEXT
))";

// Shared by both readers, so they fetch the same columns. fetchThroughLayer picks values by
// position: 0 is ID and 2 is NAME.
const char* const SelectAll =
    "SELECT ID, GUID, NAME, COUNTRY, DENOM, YEAR_, MINTAGE, FACE_VALUE, PRICE, WEIGHT, DIAMETER, FINENESS, "
    "QUANTITY, GRADE, BOUGHT, BOUGHT_AT, CHANGED, IS_PROOF, CATALOG_NO, NOTE FROM BENCH_ITEM";

// fill indexes this list with i % 8 and Grades with i % 6, so a change in length needs a change
// there. The names hold non-ASCII letters and are decoded as UTF-8.
const char* const Countries[] = {"Deutschland", "Österreich", "Schweiz", "France", "España", "Česko", "日本", "Ελλάδα"};
const char* const Grades[] = {"UNC", "AU", "XF", "VF", "F", "PP"};

void fill(fb::Attachment& db, int rows)
{
    // The table must exist before the INSERT below is prepared against it.
    db.execute(QString::fromUtf8(CreateTable));
    auto tx = db.startTransaction(fb::TxMode::ReadWrite);
    // One statement is prepared and then executed again for every row. Its 20 placeholders match
    // the 20 columns of the table.
    fb::Statement insert(db, QStringLiteral("INSERT INTO BENCH_ITEM VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         tx.get());
    const QDate day0(1990, 1, 1);
    for (int i = 1; i <= rows; ++i) {
        const QString country = QString::fromUtf8(Countries[i % 8]);
        // Values follow the column order of the table, since the INSERT names no columns. The GUID
        // text fills CHAR(38) exactly: row 1 gives {00000001-0000-4000-8000-000000001eef}, where
        // 1eef is 7919 in hexadecimal. The numbers depend on i alone, so every fill of the same
        // size has the same content. NOTE is set in every tenth row and null in the others.
        insert.bindAll({
            i,
            QStringLiteral("{%1-0000-4000-8000-%2}").arg(i, 8, 16, QLatin1Char('0')).arg(i * 7919LL, 12, 16, QLatin1Char('0')),
            QStringLiteral("%1 Münze Nr. %2").arg(country).arg(i),
            country,
            QStringLiteral("%1 Cent").arg(i % 50 + 1),
            1900 + i % 125,
            qlonglong(i) * 1000003LL,
            (i % 1000) / 100.0,
            (i % 100000) / 100.0 + 0.05,
            3.0 + (i % 997) / 1000.0,
            18.5 + (i % 20),
            0.9 + (i % 100) / 1000.0,
            i % 5 + 1,
            QString::fromLatin1(Grades[i % 6]),
            day0.addDays(i % 12000),
            QTime(i % 24, i % 60, (i / 60) % 60),
            QDateTime(day0.addDays(i % 12000), QTime(12, i % 60, 0)),
            i % 3 == 0,
            QStringLiteral("KM# %1").arg(i % 5000),
            i % 10 == 0 ? QVariant(QStringLiteral("Randschrift: GOTT MIT UNS – Stück %1").arg(i)) : QVariant(),
        });
        insert.execute(*tx);
    }
    // All rows go in under one transaction, so the fill time holds a single commit for them.
    tx->commit();
}

// Seconds to read every row through the layer; the values are touched so nothing is skipped.
double fetchThroughLayer(fb::Attachment& db, int expectedRows)
{
    QElapsedTimer timer;
    // Started before the transaction, so the time covers preparing, opening, fetching and
    // committing as well as the rows themselves.
    timer.start();
    auto tx = db.startTransaction(fb::TxMode::ReadOnly);
    fb::Statement stmt(db, QString::fromLatin1(SelectAll), tx.get());
    stmt.open(*tx);
    int rows = 0;
    qint64 check = 0;
    while (stmt.fetch()) {
        // row() builds the list of values for the whole row, although the sum below uses just two
        // of them.
        const QVariantList row = stmt.row();
        check += row[0].toInt() + row[2].toString().size();
        ++rows;
    }
    tx->commit();
    const double seconds = timer.nsecsElapsed() / 1e9;
    // Guards the measurement: a short read or an unused result ends the program, so no speed is
    // printed for it. For one row with ID 1 and a name of 23 characters the sum would be 24.
    if (rows != expectedRows || check == 0) {
        std::fprintf(stderr, "layer read %d rows, expected %d\n", rows, expectedRows);
        std::exit(1);
    }
    return seconds;
}

// Seconds isql-fb needs for the script, its output to /dev/null.
double runIsql(const QString& isql, const QString& database, const QString& scriptPath)
{
    QProcess p;
    p.setProgram(isql);
    p.setArguments({QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-ch"),
                    QStringLiteral("UTF8"), QStringLiteral("-i"), scriptPath, database});
    // Discarding the output keeps a pipe or a disk out of the time, but isql still formats every
    // value. Standard error stays connected so that it can be shown on failure.
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    p.start();
    // The wait is limited to 600000 ms, ten minutes. It also returns false if the program could
    // not be started.
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "isql-fb failed: %s\n", p.readAllStandardError().constData());
        std::exit(1);
    }
    return timer.nsecsElapsed() / 1e9;
}

// The file is closed when f goes out of scope, so the script is complete on disk before isql opens
// it.
void writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    f.write(text.toUtf8());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    constexpr int Runs = 3;

    // Looked up before the fill, so a missing tool is reported at once and not after the long
    // part.
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty()) {
        std::fprintf(stderr, "isql-fb is not installed (package firebird3.0-utils)\n");
        return 1;
    }
    // Removes the folder with the database and scripts when it is destroyed.
    QTemporaryDir dir;
    fb::ConnectParams params;
    params.database = dir.filePath(QStringLiteral("bench.fdb"));

    try {
        QElapsedTimer timer;
        timer.start();
        {
            // The inner block closes this attachment before the time is taken, so the fill figure
            // includes creating the database and detaching from it.
            auto db = fb::Attachment::create(params);
            fill(*db, rows);
        }
        const double fillSeconds = timer.nsecsElapsed() / 1e9;

        // The layer: best of several runs on a warm cache, attached once.
        double layerBest = 1e30;
        {
            // Attaching happens outside the timed function, which is why the isql side has its
            // start and attach subtracted.
            auto db = fb::Attachment::attach(params);
            for (int run = 0; run < Runs; ++run)
                layerBest = std::min(layerBest, fetchThroughLayer(*db, rows));
        }

        // isql: the same SELECT, and an empty one to take off its start and attach.
        const QString selectScript = dir.filePath(QStringLiteral("select.sql"));
        const QString emptyScript = dir.filePath(QStringLiteral("empty.sql"));
        // SET BLOB ALL makes isql print blob contents, so the NOTE texts are read too and not just
        // their identifiers.
        writeFile(selectScript, QStringLiteral("SET BLOB ALL;\n%1;\n").arg(QString::fromLatin1(SelectAll)));
        writeFile(emptyScript, QStringLiteral("SELECT 1 FROM RDB$DATABASE;\n"));
        double isqlBest = 1e30;
        double startBest = 1e30;
        for (int run = 0; run < Runs; ++run) {
            // The two scripts alternate, so a slow spell of the machine tends to affect both
            // figures.
            startBest = std::min(startBest, runIsql(isql, params.database, emptyScript));
            isqlBest = std::min(isqlBest, runIsql(isql, params.database, selectScript));
        }
        // With 1.2 s for the whole run and 0.2 s for the start, 1.0 s remains for fetching. The
        // lower bound keeps the divisor above zero when the two times are nearly equal.
        const double isqlFetch = std::max(isqlBest - startBest, 1e-9);

        QTextStream out(stdout);
        out << "rows:                          " << rows << " x 20 columns\n";
        out << "fill through the layer:        " << QString::number(fillSeconds, 'f', 2) << " s ("
            << qRound64(rows / fillSeconds) << " rows/s)\n";
        out << "fetch through the layer:       " << QString::number(layerBest, 'f', 3) << " s ("
            << qRound64(rows / layerBest) << " rows/s)\n";
        out << "isql-fb, whole run:            " << QString::number(isqlBest, 'f', 3) << " s ("
            << qRound64(rows / isqlBest) << " rows/s)\n";
        out << "isql-fb, start and attach:     " << QString::number(startBest, 'f', 3) << " s\n";
        out << "isql-fb, fetch and print only: " << QString::number(isqlFetch, 'f', 3) << " s ("
            << qRound64(rows / isqlFetch) << " rows/s)\n";
        // Times are divided the other way round to compare speeds: 1.0 s for isql and 0.5 s for
        // the layer give 2.00.
        out << "layer speed / isql speed:      " << QString::number(isqlFetch / layerBest, 'f', 2)
            << " (above 1: the layer is faster)\n";
    } catch (const fb::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
