// "Update Records" on a large collection against the tests' fake catalog server on 127.0.0.1.
// The file needs items with catalog numbers (zentaro_fill --numbered N); every one of them is
// changed on the server (mint, name, front and back pictures of about 8 KB small and 40 KB large).
//
// First the database side of single batches of 10: the batch's datasets opened by their IDs and
// the save of the changed items, over the first [probe] batches (median and worst). Then the
// plans of the batch's statements and the engine's own time for the item statement (isql-fb,
// best of 3, its start and attach taken off). Last the whole run over all numbered items.
//
//   bench_update_from_web <database.fdb> [probe batches]     (default 100)

#include "data/DataModuleZentaro.h"
#include "data/ZentaroUpdateFromWebRun.h"
#include "fakes/FakeCatalogServer.h"
#include "framework/HvxCatalogServer.h"
#include "framework/HvxFunctions.h"
#include "platform/data/Query.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>

namespace {

QByteArray noiseJpeg(int side, QRandomGenerator& rng)
{
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, rng.generate() | 0xFF000000u);
    JpegImage jpeg;
    jpeg.assign(image, 90);
    return jpeg.data();
}

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

QString isqlRun(const QString& isql, const QString& database, const QString& script, double* seconds = nullptr)
{
    const QString scriptPath = QStringLiteral("/tmp/bench_update_from_web.sql");
    QFile f(scriptPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    f.write(script.toUtf8());
    f.close();
    QProcess p;
    p.setProgram(isql);
    p.setArguments({QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-ch"),
                    QStringLiteral("UTF8"), QStringLiteral("-i"), scriptPath, database});
    p.setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    p.start();
    p.waitForFinished(600000);
    if (seconds)
        *seconds = timer.nsecsElapsed() / 1e9;
    QFile::remove(scriptPath);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

double median(QVector<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_update_from_web <database.fdb> [probe batches]\n");
        return 2;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const int probeBatches = argc > 2 ? atoi(argv[2]) : 100;

    TDMZentaro dm;
    if (!dm.SetConnection(path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    Connection& conn = *dm.FDConnection2;
    const QString form = QStringLiteral("frmZentaroUpdateDataFromWeb");
    const TQAPIHead head{QStringLiteral("Linux"), QStringLiteral("3"), QStringLiteral("en")};

    QElapsedTimer timer;
    timer.start();
    TZentaroUpdateRun reader(conn, form);
    const QStringList numbers = reader.ReadUniqueNumbers(UpdateSearchWhere(TUpdateRecordsChoice::All, {}, {}));
    std::printf("items with a catalog number: %lld (read in %.1f ms)\n", qlonglong(numbers.size()), ms(timer));
    if (numbers.isEmpty()) {
        std::fprintf(stderr, "no numbered items: fill with zentaro_fill --numbered N\n");
        return 1;
    }

    QRandomGenerator rng(20261218);
    const QByteArray small64 = noiseJpeg(88, rng).toBase64(), large64 = noiseJpeg(210, rng).toBase64();
    QList<FakeCatalogRecord> records;
    for (const QString& n : numbers)
        records << FakeCatalogRecord::coin(n.toInt())
                       .sent(21, small64).sent(22, large64).sent(25, small64).sent(26, large64);
    FakeCatalogServer server;
    server.setRecords(records, 1000);
    server.setReply(QString::fromLatin1(kPathQAPIUpdateLog), "OK");
    std::printf("pictures per record: 2 x (%lld + %lld) bytes as sent\n", qlonglong(small64.size()),
                qlonglong(large64.size()));

    // The database side of single batches: open by IDs, change every item, save.
    QVector<double> opens, saves;
    QString firstItemSql, firstLinkSql, firstImageSql;
    {
        TZentaroUpdateRun probe(conn, form);
        // The save takes the run's log table too: here it holds no row.
        probe.tabUpdateLog->setConnection(&conn);
        probe.tabUpdateLog->setSQL(QStringLiteral("SELECT * FROM CON_UPDATE_RECORDS_LOG WHERE ID = -1"));
        probe.tabUpdateLog->open();
        for (int b = 0; b < probeBatches && b * 10 < numbers.size(); ++b) {
            const QString batch = numbers.mid(b * 10, 10).join(QLatin1Char(','));
            timer.restart();
            probe.OpenUpdateDataSets(batch);
            opens << ms(timer);
            if (b == 0) {
                firstItemSql = probe.tabCollectionList->sql();
                firstLinkSql = probe.tabKeywordCoinLink->sql();
                firstImageSql = probe.tabImages->sql();
            }
            Query& items = *probe.tabCollectionList;
            for (items.first(); !items.eof(); items.next()) {
                items.edit();
                items.fieldByName(QStringLiteral("MINT")).setAsString(QStringLiteral("Probe %1").arg(b));
                items.post();
            }
            timer.restart();
            probe.ApplyImportBatch();
            saves << ms(timer);
        }
    }
    std::printf("single batches of 10 (%lld): open median %.1f ms, worst %.1f ms; save median %.1f ms, worst %.1f ms\n",
                qlonglong(opens.size()), median(opens), *std::max_element(opens.begin(), opens.end()), median(saves),
                *std::max_element(saves.begin(), saves.end()));

    // The plans of the batch's statements and the engine's own time for the item statement.
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    conn.close();
    if (isql.isEmpty()) {
        std::printf("isql-fb is not installed: no plan\n");
    } else {
        const QString plan = isqlRun(isql, path, QStringLiteral("SET PLANONLY ON;\n") + firstItemSql + QStringLiteral(";\n")
                                                     + firstLinkSql + QStringLiteral(";\n") + firstImageSql
                                                     + QStringLiteral(";\n"));
        std::printf("item statement: %s\nplans:\n%s", qPrintable(firstItemSql), qPrintable(plan.trimmed() + u'\n'));
        const bool natural = plan.contains(QRegularExpression(QStringLiteral("COL NATURAL|CON_COLLECTION NATURAL")));
        std::printf("NATURAL scan of CON_COLLECTION: %s\n",
                    !plan.contains(QLatin1String("PLAN")) ? "unknown (no plan)" : natural ? "YES" : "no");
        double best = 1e30, startBest = 1e30;
        for (int i = 0; i < 3; ++i) {
            double s = 0;
            isqlRun(isql, path, QStringLiteral("SELECT 1 FROM RDB$DATABASE;\n"), &s);
            startBest = std::min(startBest, s);
            isqlRun(isql, path, firstItemSql + QStringLiteral(";\n"), &s);
            best = std::min(best, s);
        }
        std::printf("isql-fb, item statement: %.1f ms (whole run %.1f ms, start and attach %.1f ms)\n",
                    (best - startBest) * 1000, best * 1000, startBest * 1000);
    }
    if (!dm.SetConnection(path)) {
        std::fprintf(stderr, "cannot open %s again\n", qPrintable(path));
        return 1;
    }

    // The whole run.
    TUpdateRunOptions options;
    options.lookups = ReadUpdateLookups(*dm.FDConnection2);
    TZentaroUpdateRun run(*dm.FDConnection2, form);
    int errors = 0;
    timer.restart();
    const bool ok = run.UpdateRecords(numbers, options, QStringLiteral("Update Parameters\r\n\r\n"), 30, head, {},
                                      [&](const QString&) { ++errors; });
    const double total = ms(timer);
    std::printf("whole run: %lld items in %lld batches, %.1f s, updated %d, failed batches %d, %s\n",
                qlonglong(numbers.size()), qlonglong((numbers.size() + 9) / 10), total / 1000, run.FiRecUpdatedCount,
                errors, ok ? "finished" : "stopped");
    std::printf("log text %lld KB\n", qlonglong(run.LogText().size() / 1024));
    return 0;
}
