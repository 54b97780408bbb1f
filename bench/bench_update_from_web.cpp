// "Update Records" on a large collection against the tests' fake catalog server on 127.0.0.1.
// The file needs items with catalog numbers (zentaro_fill --numbered N); every one of them is
// changed on the server (mint, name, front and back pictures of about 8 KB small and 40 KB large).
//
// First the pieces of single batches of 10, in the run's order, over the first [probe] batches
// (median and worst): the record request, the reply split into records and fields, the picture
// fields decoded, the batch's datasets opened by their IDs, the field rules on the batch's
// items, and the save of the batch. Then the plans of the batch's statements and the engine's
// own time for the item statement (isql-fb, best of 3, its start and attach taken off; every
// connection of the data module is closed while isql-fb runs). Last the whole run over all
// numbered items, with the wizard's progress (events handled every third record); the probe
// batches' items are changed once more there (the server's mint and picture addresses differ).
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
#include <ctime>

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
    // The probe's version of a record, then the whole run's: both differ from every item.
    const auto records = [&](bool probe) {
        QList<FakeCatalogRecord> list;
        for (const QString& n : numbers) {
            FakeCatalogRecord r = FakeCatalogRecord::coin(n.toInt());
            if (probe)
                r.text(14, QStringLiteral("Probe mint"))
                    .text(20, QStringLiteral("https://pictures.test/probe/") + n + QStringLiteral("-front.jpg"))
                    .text(24, QStringLiteral("https://pictures.test/probe/") + n + QStringLiteral("-back.jpg"));
            list << r.sent(21, small64).sent(22, large64).sent(25, small64).sent(26, large64);
        }
        return list;
    };
    FakeCatalogServer server;
    server.setRecords(records(true), 1000);
    server.setReply(QString::fromLatin1(kPathQAPIUpdateLog), "OK");
    std::printf("pictures per record: 2 x (%lld + %lld) bytes as sent\n", qlonglong(small64.size()),
                qlonglong(large64.size()));

    TUpdateRunOptions options;
    options.lookups = ReadUpdateLookups(conn);

    // The pieces of single batches, as the run does them.
    enum { pRequest, pSplit, pPictures, pOpen, pRules, pSave, pCount };
    const char* pieceNames[pCount] = {"record request", "reply split into fields", "picture fields decoded",
                                      "datasets opened", "field rules", "save"};
    QVector<double> pieces[pCount];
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
            const QString reply = QAPIGet(QString::fromLatin1(kPathQAPIReturnRecords), BuildQAPIRecordParams(head, batch, false),
                                          TQAPIReplyForm::List);
            pieces[pRequest] << ms(timer);
            timer.restart();
            QStringList rows;
            ParseQAPIList(reply, rows);
            QList<QStringList> fieldsOfRows;
            for (const QString& row : rows) {
                QStringList fields;
                SplitToList(row, fields, QLatin1Char(','));
                fieldsOfRows << fields;
            }
            pieces[pSplit] << ms(timer);
            timer.restart();
            qsizetype bytes = 0;
            for (const QStringList& fields : fieldsOfRows)
                for (int f : {21, 22, 25, 26})
                    bytes += DecodeQAPIPictureField(fields.value(f)).size();
            pieces[pPictures] << ms(timer);
            timer.restart();
            probe.OpenUpdateDataSets(batch);
            pieces[pOpen] << ms(timer);
            if (b == 0) {
                firstItemSql = probe.tabCollectionList->sql();
                firstLinkSql = probe.tabKeywordCoinLink->sql();
                firstImageSql = probe.tabImages->sql();
            }
            timer.restart();
            Query& items = *probe.tabCollectionList;
            for (const QStringList& fields : fieldsOfRows) {
                const QString number = TrimText(DecodeQAPITextField(fields.value(0)));
                for (items.first(); !items.eof(); items.next()) {
                    if (TrimText(items.fieldByName(QStringLiteral("UNIQUE_NUMBER")).asString()) != number)
                        continue;
                    items.edit();
                    QString lines;
                    if (ApplyUpdateRecordToItem(items, fields, options, probe.tabKeywordCoinLink.get(),
                                                probe.tabImages.get(), lines))
                        items.post();
                    else
                        items.cancel();
                }
            }
            pieces[pRules] << ms(timer);
            timer.restart();
            probe.ApplyImportBatch();
            pieces[pSave] << ms(timer);
            Q_UNUSED(bytes);
        }
    }
    std::printf("single batches of 10 (%lld), median / worst:\n", qlonglong(pieces[pOpen].size()));
    double sumOfMedians = 0;
    for (int p = 0; p < pCount; ++p) {
        sumOfMedians += median(pieces[p]);
        std::printf("  %-26s %7.2f ms / %7.2f ms\n", pieceNames[p], median(pieces[p]),
                    *std::max_element(pieces[p].begin(), pieces[p].end()));
    }
    std::printf("  (picture fields decoded are part of the field rules too)\n");
    std::printf("  sum of the medians        %7.2f ms per batch\n", sumOfMedians);

    // The plans of the batch's statements and the engine's own time for the item statement.
    // Every attachment of this process is closed: the embedded engine holds the file while one is open.
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    dm.FDConnection2->close();
    dm.FDConnection1->close();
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

    // The whole run, with the wizard's progress.
    server.setRecords(records(false), 1000);
    options.lookups = ReadUpdateLookups(*dm.FDConnection2);
    TUpdateRunControl control;
    control.progress = [](int position, int) {
        if (position % 3 == 0)
            QCoreApplication::processEvents();
    };
    TZentaroUpdateRun run(*dm.FDConnection2, form);
    int errors = 0;
    const std::clock_t cpuStart = std::clock();
    timer.restart();
    const bool ok = run.UpdateRecords(numbers, options, QStringLiteral("Update Parameters\r\n\r\n"), 30, head, control,
                                      [&](const QString&) { ++errors; });
    const double total = ms(timer);
    const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::printf("whole run: %lld items in %lld batches, %.1f s (CPU time of this process %.1f s), updated %d, "
                "failed batches %d, %s\n",
                qlonglong(numbers.size()), qlonglong((numbers.size() + 9) / 10), total / 1000, cpu, run.FiRecUpdatedCount,
                errors, ok ? "finished" : "stopped");
    const QString stored =
        Query::fetch(dm.FDConnection2->attachment(), QStringLiteral("SELECT LOG FROM CON_UPDATE_RECORDS_LOG WHERE ID = ?"),
                     {run.FsUpdateLogID}, false)
            .rows.value(0)
            .value(0)
            .toString();
    std::printf("log text %lld KB; the stored log row %s the run's log\n", qlonglong(run.LogText().size() / 1024),
                stored == run.LogText() ? "equals" : "DIFFERS FROM");
    return 0;
}
