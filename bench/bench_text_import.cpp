// Times the import from a delimited text file into a new, empty collection.
//
//   bench_text_import <work folder> plain [lines]      (default 100,000 lines)
//   bench_text_import <work folder> pictures [lines]   (default 1,000 lines)
//   bench_text_import <work folder> cancel [seconds]   (default 5 s)
//
// plain: a file of 25 mapped columns (the country among 200 names, quantity and purchase
// fields, no pictures). pictures: a file whose lines name one of ten 2 MB JPEG files in the
// front picture column. cancel: the plain file of 100,000 lines, stopped after the given time;
// the figure is the time from the stop until the import returned (it writes the last batch).
// Each mode makes a new collection "bench.fdb" in the work folder (an old one is removed) and
// prints the total time, lines per second, batches and the peak memory of the process.

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroDataBaseManagment.h"
#include "data/ZentaroTextImport.h"
#include "framework/HvxSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>

#include <cstdio>
#include <iterator>

namespace {

// Peak resident memory of this process in kB, from the VmHWM line that Linux keeps; -1 if the file
// or the line is missing. The mark does not fall when memory is freed, so a later reading includes
// all earlier peaks.
long PeakMemoryKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    // Reached when no line carries the mark.
    return -1;
}

// The position in this list is also the column number in the plain file: WritePlainFile writes its
// header and values in this order, and main maps entry k to column k. A name added or moved here
// needs the same change in the value list.
const char* const kTargets[] = {
    "NAME", "COU_ID", "SERIES", "ISSUED_YEAR", "DENOMINATION", "CURRENCY", "MINTAGE", "MINT", "DISTRIBUTION",
    "WORLD_COINS_NUMBER", "CATALOG_NUMBER", "FIRST_ISSUED_YEAR", "FIRST_ISSUED_DATE", "LAST_ISSUED_YEAR",
    "COMPOSITION", "WEIGHT", "DIAMETER", "EDGE", "SHAPE", "NOTE", "CONDITION", "QUANTITY_HAVE", "VALUE_CATALOG",
    "PURCHASE_DATE", "PURCHASE_VALUE",
};

// Writes the header and the lines without any quoting, which works because no name or value
// contains a semicolon, quote or line break. Everything derives from the line number, so equal
// line counts give equal files.
void WritePlainFile(const QString& APath, int ALines)
{
    QFile f(APath);
    f.open(QIODevice::WriteOnly);
    QStringList header;
    for (const char* t : kTargets)
        header << QString::fromLatin1(t);
    f.write(header.join(QLatin1Char(';')).toUtf8() + "\r\n");
    for (int i = 1; i <= ALines; ++i) {
        const int year = 1900 + i % 120;
        const QStringList v = {
            QStringLiteral("Coin %1").arg(i), QStringLiteral("Country %1").arg(i % 200), QStringLiteral("Series %1").arg(i % 50),
            QString::number(year), QStringLiteral("%1 Cents").arg(1 + i % 50), QStringLiteral("Euro"),
            QString::number(100000 + i), QStringLiteral("Mint %1").arg(i % 9), QStringLiteral("Circulation"),
            QStringLiteral("KM# %1").arg(i), QStringLiteral("N%1a").arg(i), QString::number(year),
            QStringLiteral("%1.%2.%3").arg(1 + i % 28).arg(1 + i % 12).arg(year), QString::number(year + 2),
            QStringLiteral("Copper-nickel"), QStringLiteral("5.5 g"), QStringLiteral("24 mm"), QStringLiteral("Reeded"),
            QStringLiteral("Round"), QStringLiteral("Imported from the bench file, line %1").arg(i), QStringLiteral("XF"),
            QString::number(1 + i % 3), QStringLiteral("%1.5").arg(i % 40), QStringLiteral("%1.%2.2020").arg(1 + i % 28).arg(1 + i % 12),
            QStringLiteral("%1.25").arg(i % 90),
        };
        f.write(v.join(QLatin1Char(';')).toUtf8() + "\r\n");
    }
}

// Writes the pictures into the folder and then a two-column file that refers to them by path. The
// folder must be absolute, as main passes it, for the paths to hold whatever the current directory
// is.
void WritePictureFile(const QString& AFolder, const QString& APath, int ALines)
{
    // Ten JPEG files of about 2 MB: noise compresses badly.
    QStringList pictures;
    for (int k = 0; k < 10; ++k) {
        QImage image(1500, 1250, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
            // Each pixel is one 32-bit value in this format, so a line can be filled directly; the
            // top byte has to be 0xFF.
            for (int x = 0; x < image.width(); ++x)
                line[x] = QRandomGenerator::global()->generate() | 0xFF000000u;
        }
        const QString file = QDir(AFolder).filePath(QStringLiteral("picture%1.jpg").arg(k));
        image.save(file, "JPG", 90);
        pictures << file;
    }
    std::printf("picture file size: %lld bytes\n", static_cast<long long>(QFileInfo(pictures.first()).size()));
    QFile f(APath);
    f.open(QIODevice::WriteOnly);
    f.write("Name;Front\r\n");
    for (int i = 1; i <= ALines; ++i)
        f.write(QStringLiteral("Coin %1;%2\r\n").arg(i).arg(pictures.at(i % 10)).toUtf8());
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application object is created, which picks the platform then. It
    // allows a run without a display, and a platform chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_text_import <work folder> plain|pictures|cancel [lines|seconds]\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QByteArray mode = argv[2];
    const bool pictures = mode == "pictures";
    const bool cancel = mode == "cancel";
    // The third argument means lines or seconds, depending on the mode: "plain 500" gives 500
    // lines, while "cancel 2" keeps 100,000 lines and sets stopAfter to 2.0. A mode that is
    // neither pictures nor cancel runs as plain.
    const int lines = !cancel && argc > 3 ? atoi(argv[3]) : (pictures ? 1000 : 100000);
    const double stopAfter = cancel && argc > 3 ? atof(argv[3]) : 5.0;
    QDir().mkpath(folder);

    const QString db = QDir(folder).filePath(QStringLiteral("bench.fdb"));
    // A leftover file would bring its old items into the measurement.
    QFile::remove(db);
    Settings->DatabaseVersion = 110;
    CreateDatabaseOptions options;
    options.facts = NewDatabaseFacts::make();
    CreateDatabaseFile(db, options);

    const QString file = QDir(folder).filePath(pictures ? QStringLiteral("pictures.csv") : QStringLiteral("plain.csv"));
    if (pictures)
        WritePictureFile(folder, file, lines);
    else
        WritePlainFile(file, lines);
    std::printf("file: %s, %lld bytes, %d data lines\n", qPrintable(file), static_cast<long long>(QFileInfo(file).size()), lines);

    TDMZentaro dm;
    if (!dm.SetConnection(db)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(db));
        return 1;
    }
    TDMZentaroList lists;
    // Already includes the peak of writing the source file and creating the database.
    const long before = PeakMemoryKb();

    TZentaroTextImport imp;
    imp.options.fileName = file;
    // The separator and the date order match what WritePlainFile writes, such as 30.5 and
    // 11.7.2020.
    imp.options.decimalSeparator = QLatin1Char('.');
    imp.options.dateFormat = TImportDateFormat::DayMonthYear;
    imp.ReadSourceFields();
    // Clears every target, so that only the columns mapped below are imported; -1 stands for no
    // column.
    imp.FMapping.fill(-1);
    // FMapping is indexed by target field and holds the source column, counted from 0. A name that
    // is not among the target fields changes nothing, which shows only in the mapped count printed
    // below: 25 is expected for the plain file and 2 for pictures.
    auto mapTo = [&](const char* name, int column) {
        const QVector<TImportTargetField>& t = ImportTargetFields();
        for (int i = 0; i < t.size(); ++i)
            if (qstrcmp(t.at(i).name, name) == 0)
                imp.FMapping[i] = column;
    };
    if (pictures) {
        mapTo("NAME", 0);
        mapTo("IMAGE_FRONT_LARGE", 1);
    } else {
        for (int k = 0; k < int(std::size(kTargets)); ++k)
            mapTo(kTargets[k], k);
    }
    int mapped = 0;
    for (int m : imp.FMapping)
        mapped += m >= 0 ? 1 : 0;
    std::printf("mapped columns: %d\n", mapped);
    imp.showError = [](const QString& m) { std::fprintf(stderr, "error: %s\n", qPrintable(m)); };

    QElapsedTimer total;
    QElapsedTimer sinceStop;
    // Serves as stop signal and stopwatch at once. The first call after the limit starts
    // sinceStop, and its being valid makes this and all later calls return true. With a limit of 5
    // s, a call at 4990 ms returns false and one at 5020 ms starts the watch, so the answer time
    // counts from 5020. Outside cancel mode the watch never starts.
    imp.stopRequested = [&] {
        if (cancel && !sinceStop.isValid() && total.elapsed() >= qint64(stopAfter * 1000))
            sinceStop.start();
        return sinceStop.isValid();
    };
    // Started before the import, because stopRequested reads this timer while the import runs.
    total.start();
    imp.ImportTextRecords();
    const qint64 ms = total.elapsed();

    // The rate counts items written, not lines in the file: 50,000 items in 4000 ms give 12,500
    // lines/s. The minimum of 1 ms avoids a division by zero.
    std::printf("total: %.2f s, %.0f lines/s\n", ms / 1000.0, imp.FiRecApplyCount * 1000.0 / std::max<qint64>(ms, 1));
    std::printf("items written: %d, batches: %d, failed: %d\n", imp.FiRecApplyCount, imp.FiBatches, imp.FiFailedBatches);
    // Prints -1 when the import finished before the stop was due.
    if (cancel)
        std::printf("stop answered in: %lld ms (stopped at %.1f s)\n", static_cast<long long>(sinceStop.isValid() ? sinceStop.elapsed() : -1), stopAfter);
    std::printf("peak memory: %ld MB (%ld MB before the import)\n", PeakMemoryKb() / 1024, before / 1024);
    // A cancelled import also exits with 0, provided no batch failed and reading gave no error.
    return imp.FiFailedBatches == 0 && imp.FReadError.isEmpty() ? 0 : 1;
}
