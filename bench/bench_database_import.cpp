// Times the import of another collection file (data/ZentaroDatabaseImport.h) into a new, empty
// collection made by the program's creation code: the total, and the time of every 1,000 source
// items as the import moves through the source, so a cost that grows with the offset shows.
//
//   bench_database_import <source.fdb> [--step N]
//
// The source is made by zentaro_fill (it is upgraded and stamped by the import, nothing else
// changes in it); the destination is made beside it as "<source>-import-dest.fdb" and removed
// afterwards. --step: items per reported line (default 1,000).

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroDataBaseManagment.h"
#include "data/ZentaroDatabaseImport.h"
#include "framework/HvxSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_database_import <source.fdb> [--step N]\n");
        return 2;
    }
    const QString source = QFileInfo(args.at(1)).absoluteFilePath();
    const qsizetype stepAt = args.indexOf(QStringLiteral("--step"));
    const int step = stepAt > 0 && stepAt + 1 < args.size() ? std::max(1, args.at(stepAt + 1).toInt()) : 1000;
    const QString dest = source + QStringLiteral("-import-dest.fdb");
    QFile::remove(dest);

    Settings->DatabaseVersion = 110;
    CreateDatabaseOptions options;
    options.facts = NewDatabaseFacts::make();
    CreateDatabaseFile(dest, options);

    int result = 0;
    {
        TDMZentaro dm;
        TDMZentaroList lists;
        if (!dm.SetConnection(dest)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(dest));
            return 1;
        }
        TZentaroDatabaseImport import;
        QElapsedTimer total;
        QElapsedTimer slice;
        int lastReported = 0;
        import.onProgress = [&](int APosition, int AMaximum) {
            if (APosition == 0) {
                std::printf("source items: %d\n", AMaximum);
                slice.start();
                return;
            }
            if (APosition - lastReported >= step || APosition == AMaximum) {
                const double ms = slice.nsecsElapsed() / 1e6;
                std::printf("items %7d..%7d: %9.1f ms, %7.1f ms per 1,000\n", lastReported + 1, APosition, ms,
                            ms * 1000.0 / (APosition - lastReported));
                lastReported = APosition;
                slice.restart();
            }
        };
        total.start();
        const auto outcome = import.ImportDatabaseRecords(source, {});
        const double ms = total.nsecsElapsed() / 1e6;
        std::printf("outcome %d, inserted %d, lost %d, total %.1f s (with opening and closing), %.1f ms per 1,000\n",
                    int(outcome), import.FiRecInsertCount, import.FiRecLostCount, ms / 1000.0,
                    import.FiRecInsertCount > 0 ? ms * 1000.0 / import.FiRecInsertCount : 0.0);
        result = outcome == TZentaroDatabaseImport::Outcome::Finished ? 0 : 1;
    }
    QFile::remove(dest);
    return result;
}
