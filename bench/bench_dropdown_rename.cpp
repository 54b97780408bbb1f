// Times the drop-down values editor's statements on a big collection: a rename and a clear of
// one value that every tenth item holds, in two letter-case spellings.
//
//   bench_dropdown_rename <database.fdb> [runs]
//
// Make the database with zentaro_fill (for example --seed --items 100000). The program CHANGES
// the file: every tenth of the last 100,000 items gets "Royal mint" or "ROYAL MINT" in MINT,
// SERIES and EDGE, any other item with that value another one (MINT and SERIES have an index,
// EDGE none). Each run then lists the values of the column, renames
// the value to "Royal Mint" (one statement on the second connection, its own transaction),
// checks that exactly those items changed and were marked for synchronisation, and renames it
// back; the figure is the best of the runs (default 3). Last, one clear of the value.

#include "data/DataModuleZentaro.h"
#include "data/ZentaroDropdownFields.h"
#include "framework/HvxSettings.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

const TDropdownField& fieldOf(const char* column)
{
    for (const TDropdownField& f : DropdownFields::Fields())
        if (qstrcmp(f.column, column) == 0)
            return f;
    std::abort();
}

qint64 count(TDMZentaro& dm, const QString& sql, const QVariantList& params = {})
{
    return dm.FDConnection1->execSQLScalar(sql, params).toLongLong();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_dropdown_rename <database.fdb> [runs]\n");
        return 2;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    Settings->DatabaseVersion = 110;
    TDMZentaro dm;
    if (!dm.SetConnection(path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    const qint64 items = count(dm, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION"));
    QElapsedTimer t;
    t.start();
    // Every tenth of the last 100,000 items (the generated ones): 10,000 items.
    const QString chosen = QStringLiteral("MOD(ID, 10) = 0 AND ID > (SELECT MAX(ID) FROM CON_COLLECTION) - 100000");
    dm.FDConnection1->execSQL(QStringLiteral(
        "UPDATE CON_COLLECTION SET "
        "MINT = IIF(MOD(ID, 20) = 0, 'Royal mint', 'ROYAL MINT'), "
        "SERIES = IIF(MOD(ID, 20) = 0, 'Royal mint', 'ROYAL MINT'), "
        "EDGE = IIF(MOD(ID, 20) = 0, 'Royal mint', 'ROYAL MINT') WHERE ") + chosen);
    // Any other item with the value (the sample items have a "Royal Mint") gets another one.
    for (const char* column : {"MINT", "SERIES", "EDGE"})
        dm.FDConnection1->execSQL(QStringLiteral("UPDATE CON_COLLECTION SET %1 = 'Tower Hill' WHERE %1 = 'Royal mint' "
                                                 "AND NOT (%2)").arg(QLatin1String(column), chosen));
    const qint64 marked = count(dm, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE ") + chosen);
    std::printf("%s: %lld items, %lld of them given the value (%.1f s)\n\n", qPrintable(QFileInfo(path).fileName()),
                items, marked, t.elapsed() / 1000.0);

    std::printf("%-8s %12s %14s %14s %8s\n", "column", "value list", "rename", "rename back", "rows");
    for (const char* column : {"MINT", "SERIES", "EDGE"}) {
        const TDropdownField& field = fieldOf(column);
        double bestList = std::numeric_limits<double>::max();
        double bestRename = bestList;
        double bestBack = bestList;
        int rows = 0;
        for (int run = 0; run < runs; ++run) {
            dm.FDConnection1->execSQL(QStringLiteral("UPDATE CON_COLLECTION SET SYNC = 0 WHERE SYNC <> 0"));
            t.restart();
            const QStringList values = DropdownFields::ValueList(field);
            if (!values.contains(QStringLiteral("Royal mint")) && !values.contains(QStringLiteral("ROYAL MINT"))) {
                std::fprintf(stderr, "%s: value list without the value\n", column);
                return 1;
            }
            bestList = std::min(bestList, t.nsecsElapsed() / 1e6);

            t.restart();
            rows = DropdownFields::Rename(field, QStringLiteral("Royal mint"), QStringLiteral("Royal Mint"));
            bestRename = std::min(bestRename, t.nsecsElapsed() / 1e6);
            const QString exact = QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE %1 COLLATE UTF8 = 'Royal Mint' "
                                                 "AND SYNC = 1").arg(QLatin1String(column));
            if (rows != marked || count(dm, exact) != marked) {
                std::fprintf(stderr, "%s: %d rows renamed, %lld expected\n", column, rows, marked);
                return 1;
            }
            t.restart();
            DropdownFields::Rename(field, QStringLiteral("Royal Mint"), QStringLiteral("Royal mint"));
            bestBack = std::min(bestBack, t.nsecsElapsed() / 1e6);
        }
        std::printf("%-8s %9.0f ms %11.0f ms %11.0f ms %8d\n", column, bestList, bestRename, bestBack, rows);
    }

    t.restart();
    const int cleared = DropdownFields::Clear(fieldOf("EDGE"), QStringLiteral("royal MINT"));
    std::printf("\nclear EDGE: %d rows, %.0f ms\n", cleared, t.nsecsElapsed() / 1e6);
    return cleared == marked ? 0 : 1;
}
