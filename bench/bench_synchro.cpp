// Times the synchronisation's own routines on a collection made by zentaro_fill: the question
// whether anything waits (nothing marked), the creation of the indexes on SYNC and UNIQUE_GUID
// at opening (after dropping them), and the export of changed items into synchronisation files.
//
//   bench_synchro <database.fdb> [--items N] [--main-images] [--add-images] [--keep-indexes]
//
// The file's SYNC marks are changed: every mark is cleared, then the N items with the lowest
// IDs (default 10,000) are marked; the export writes into a folder beside the file, which is
// removed afterwards. Without --keep-indexes the 14 indexes are dropped and made again first.

#include "data/DataModuleZentaro.h"
#include "data/ZentaroDataBaseUpgrade.h"
#include "data/ZentaroSynchroExport.h"
#include "data/ZentaroSynchroState.h"
#include "framework/HvxSettings.h"
#include "platform/data/Connection.h"
#include "platform/firebird/Firebird.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <sys/resource.h>

namespace {

// Takes the exporter's progress calls and drops them, so the measured time holds no display work.
// canceled() is constantly false, so the export is never stopped from here.
class SilentSink : public TSynchroExportSink
{
public:
    void setProgressMaximum(int) override {}
    void setProgressPosition(int) override {}
    void stepProgress() override {}
    void setCaption(const QString&) override {}
    bool canceled() const override { return false; }
    void processEvents() override {}
};

// The drop loop reads the first string of each pair, the index name. The "14" in the printed line
// further down is fixed text, so it has to follow this table when a pair is added or removed.
const char* const kIndexes[][2] = {
    {"IDX_CON_COLLECTION12", "CON_COLLECTION (SYNC)"}, {"IDX_CON_COLLECTION13", "CON_COLLECTION (UNIQUE_GUID)"},
    {"IDX_CON_COLLECTION_QUANTITES02", ""}, {"IDX_CON_COLLECTION_QUANTITES03", ""},
    {"IDX_CON_COLLECTION_PURCHASES02", ""}, {"IDX_CON_COLLECTION_PURCHASES03", ""},
    {"IDX_CON_COLLECTION_SALES02", ""}, {"IDX_CON_COLLECTION_SALES03", ""}, {"IDX_CON_COL_KEY_LINK3", ""},
    {"IDX_CON_COL_KEY_LINK4", ""}, {"IDX_CON_IMAGE2", ""}, {"IDX_CON_IMAGE3", ""}, {"IDX_CON_COL_STA_LINK3", ""},
    {"IDX_CON_COL_STA_LINK4", ""}};

double msSince(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Line buffering makes each finished line appear at once, also when the output goes into a
    // pipe or file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_synchro <database.fdb> [--items N] [--main-images] [--add-images] [--keep-indexes]\n");
        return 2;
    }
    const QString path = QFileInfo(args.at(1)).absoluteFilePath();
    // indexOf gives -1 when the option is absent, and the value must follow it: with "prog db
    // --items 500" itemsAt is 2, 3 < 4 holds and items becomes 500. A trailing "--items" without a
    // number keeps 10000.
    const qsizetype itemsAt = args.indexOf(QStringLiteral("--items"));
    const int items = itemsAt > 0 && itemsAt + 1 < args.size() ? args.at(itemsAt + 1).toInt() : 10000;
    try {
        fb::ConnectParams params;
        params.database = path;
        params.user = Settings->DatabaseUser;
        auto att = fb::Attachment::attach(params);

        if (!args.contains(QStringLiteral("--keep-indexes"))) {
            for (const auto& index : kIndexes) {
                // A drop that fails, for example because the index is not there, is passed over so
                // that the remaining ones are still tried.
                try {
                    att->execute(QStringLiteral("DROP INDEX %1").arg(QLatin1String(index[0])));
                } catch (const std::exception&) {
                }
            }
            SetSynchroFlags(*att, true);
            // Both runs are printed because the second can find pages in the cache that the first
            // had to read.
            for (int run = 0; run < 2; ++run) {
                QElapsedTimer q;
                q.start();
                const bool waiting = SynchroRowsWaiting(*att, true);
                std::printf("synchronisation question without the indexes, nothing marked (run %d): %.2f ms (%s)\n",
                            run + 1, msSince(q), waiting ? "waiting" : "nothing");
            }
            QElapsedTimer t;
            t.start();
            AddMissingIndexes(*att);
            std::printf("creating the 14 indexes at opening: %.0f ms\n", msSince(t));
            std::fflush(stdout);
        }

        // Needed again because --keep-indexes skips the block above. The UPDATE below only adds
        // marks, so any left over would enlarge the export.
        SetSynchroFlags(*att, true);
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer t;
            t.start();
            const bool waiting = SynchroRowsWaiting(*att, true);
            std::printf("synchronisation question, nothing marked (run %d): %.2f ms (%s)\n", run + 1, msSince(t),
                        waiting ? "waiting" : "nothing");
        }

        // IDs can have gaps, so the bound is looked up instead of using N itself. With IDs 3, 7,
        // 9, 12 and N = 3 the inner select gives 3, 7, 9, the bound is 9 and three items are
        // marked. An empty table gives null, and "ID <= null" matches no row.
        const QVariant last = att->queryValue(
            QStringLiteral("SELECT MAX(ID) FROM (SELECT FIRST %1 ID FROM CON_COLLECTION ORDER BY ID)").arg(items));
        att->execute(QStringLiteral("UPDATE CON_COLLECTION SET SYNC = 1 WHERE ID <= ?"), {last});
        // Started after the UPDATE, so the cost of marking stays out of the figure.
        QElapsedTimer count;
        count.start();
        TSynchroExportOptions options;
        options.records = true;
        options.mainImages = args.contains(QStringLiteral("--main-images"));
        options.addImages = args.contains(QStringLiteral("--add-images"));
        // Comes after the marking and after addImages is set, since the count is asked for with
        // that option.
        options.recordCount = GetSynchroRecordCount(*att, options.addImages);
        std::printf("record count %d: %.0f ms\n", options.recordCount, msSince(count));
        options.workFolder = QFileInfo(path).absolutePath() + QStringLiteral("/SynchoTempBench");
        // A run that ended in an exception skips the removal at the end, so its files could still
        // be here.
        QDir(options.workFolder).removeRecursively();
        QDir().mkpath(options.workFolder);
        SilentSink sink;
        QElapsedTimer t;
        t.start();
        const TSynchroExportResult result = ExportSynchroFiles(*att, options, sink);
        // Taken before the file sizes are summed and the folder is removed, so neither counts as
        // export time.
        const double ms = msSince(t);
        qint64 bytes = 0;
        for (const QString& file : result.files)
            bytes += QFileInfo(file).size();
        // The peak covers the whole process up to here, index creation included. Linux reports
        // ru_maxrss in kilobytes, hence the division by 1024.
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // File sizes use decimal megabytes: 50,000,000 bytes in 2,000 ms print as 50.0 MB and 25.0
        // MB/s.
        std::printf("export of %d items: %.0f ms, %d files, %.1f MB written, %.1f MB/s, peak memory %.0f MB%s\n",
                    result.records, ms, int(result.files.size()), bytes / 1e6, bytes / 1e6 / (ms / 1000.0),
                    usage.ru_maxrss / 1024.0, result.failed ? " FAILED" : "");
        QDir(options.workFolder).removeRecursively();
        // Clears the marks set for the export. Marks the file had before the run are not brought
        // back.
        SetSynchroFlags(*att, true);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
