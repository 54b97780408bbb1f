// Times the collection browser's main list on a collection made by zentaro_fill --browser:
// opening the database (with the index-statistics step), the first page unfiltered in the
// default sort, the last page, a sort by a computed column (SUM_VALUE_SELL) and a "contains"
// search over all fields. Each figure is the time until the page's rows are in memory, and the
// process's peak memory so far (getrusage ru_maxrss).
//
//   bench_collection <database.fdb> [--sort KEY] [--search TEXT] [--worker] [--repeat-first N] [--sql FILE]

#include "collection/FormZentaroCollection.h"
#include "data/DataModuleZentaro.h"
#include "data/ZentaroCollectionFilter.h"
#include "data/ZentaroIndexStatistics.h"
#include "framework/HvxSettings.h"
#include "platform/data/Query.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSpinBox>

#include <sys/resource.h>

#include <cstdio>

namespace {

// CPU time of the process (the embedded engine runs inside it), in milliseconds.
double cpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time together, in milliseconds: 1 s and 250000 µs give 1000 + 250 = 1250.
    // All threads of the process count, so a step's CPU time can exceed its wall time.
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// A high-water mark that never falls: a step's figure includes the peaks of the steps before it,
// and only a rise from one line to the next says something about the later step.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

// The CPU time at the last startStep(), which report() subtracts. There is one value only, so
// steps cannot be nested or overlap.
double g_cpuStart = 0;

void startStep()
{
    g_cpuStart = cpuMilliseconds();
}

// The wall time comes from the caller's timer, while the CPU time is taken here as the difference
// since startStep(). Both must therefore be restarted before each step. The flush keeps finished
// lines visible when the output is piped and a later step fails.
void report(const char* step, qint64 nanoseconds, int rows)
{
    std::printf("%-38s %9.1f ms wall %9.1f ms cpu  %5d rows  peak %6.1f MB\n", step, nanoseconds / 1e6,
                cpuMilliseconds() - g_cpuStart, rows, peakMegabytes());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // Must happen before QApplication is constructed, which is when the platform plugin is chosen.
    // A value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the collection browser's main list."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("A collection made by zentaro_fill."));
    const QCommandLineOption sortOption(QStringLiteral("sort"), QStringLiteral("The default sort key."),
                                        QStringLiteral("KEY"), QStringLiteral("NAME"));
    const QCommandLineOption searchOption(QStringLiteral("search"), QStringLiteral("The text searched in all fields."),
                                          QStringLiteral("TEXT"), QStringLiteral("Units 42"));
    const QCommandLineOption workerOption(QStringLiteral("worker"), QStringLiteral("Open through the worker thread."));
    const QCommandLineOption repeatOption(QStringLiteral("repeat-first"),
                                          QStringLiteral("Only load the first page, N times (for a profiler)."),
                                          QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption sqlOption(QStringLiteral("sql"),
                                       QStringLiteral("Write the first page's and the search's statements to FILE (for isql-fb)."),
                                       QStringLiteral("FILE"));
    parser.addOptions({sortOption, searchOption, workerOption, repeatOption, sqlOption});
    parser.process(app);
    // showHelp() ends the process with status 2, so first() below runs only when there is exactly
    // one argument.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString path = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();

    // The range of 1000 rows set for the later steps and the 1001 keys of the search statement
    // rest on this size; change them together.
    Settings->PageSize = 1000;
    Settings->MultiTreating = parser.isSet(workerOption);
    std::printf("baseline                                                           peak %7.1f MB\n", peakMegabytes());

    TDMZentaro dm;
    try {
        QElapsedTimer timer;
        timer.start();
        {
            // Read through an attachment of its own, in a block that ends before dm connects,
            // because the opening step may change the statistics. The timer is restarted
            // afterwards, so this read is not part of the figure for opening.
            auto att = fb::Attachment::attach(TDMZentaro::ConnectParamsFor(path));
            std::printf("item key statistics before opening: %.0f\n", CollectionKeyStatistics(*att));
        }
        timer.restart();
        startStep();
        if (!dm.SetConnection(path)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
            return 1;
        }
        report("open (connect sequence)", timer.nsecsElapsed(), 0);
        std::printf("item key statistics after opening: %.0f\n",
                    CollectionKeyStatistics(dm.FDConnection1->attachment()));

        TfrmZentaroCollection page;
        // The same key in both lists asks for an ascending sort.
        page.FSortFields = {parser.value(sortOption)};
        page.FSortAscFields = page.FSortFields;

        timer.restart();
        startStep();
        page.SetDataSetMain(true, -1);
        report("first page, default sort", timer.nsecsElapsed(), page.tabCollectionList->recordCount());
        if (parser.isSet(sqlOption)) {
            // Truncate here and Append after the search: the file starts anew in each run and ends
            // with the page's statement first and the search's second.
            QFile out(parser.value(sqlOption));
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                out.write(page.tabCollectionList->sql().toUtf8() + "\n");
        }

        // For a profiler, so nothing else follows the loop. The figure printed is the sum of all
        // runs: 20 runs in 3000 ms mean 150 ms each. The default 0, or text that is no number,
        // skips this block.
        if (const int repeat = parser.value(repeatOption).toInt(); repeat > 0) {
            timer.restart();
            startStep();
            for (int i = 0; i < repeat; ++i)
                page.SetDataSetMain(true, -1);
            report("first page, repeated (all runs)", timer.nsecsElapsed(), page.tabCollectionList->recordCount());
            return 0;
        }

        timer.restart();
        startStep();
        page.SetDataSetMain(true, -1);
        report("first page again (warm)", timer.nsecsElapsed(), page.tabCollectionList->recordCount());

        const int count = page.FRecCount;
        // The last 1000 rows: with 100250 items the range is 99250 to 100250. A collection of 600
        // items gives 0 to 1000, since qMax keeps the start from going negative.
        page.dbeParItemsFrom->setValue(qMax(0, count - 1000));
        page.dbeParItemsTo->setValue(qMax(0, count - 1000) + 1000);
        timer.restart();
        startStep();
        page.SetDataSetMain(false, -1);
        report("last page, default sort", timer.nsecsElapsed(), page.tabCollectionList->recordCount());

        // Back to the first page, or the sort by the computed column would be timed on the last
        // page's range.
        page.dbeParItemsFrom->setValue(0);
        page.dbeParItemsTo->setValue(1000);
        page.FSortFields = {QStringLiteral("SUM_VALUE_SELL")};
        page.FSortDescFields = {QStringLiteral("SUM_VALUE_SELL")};
        timer.restart();
        startStep();
        page.SetDataSetMain(false, -1);
        report("first page, by SUM_VALUE_SELL desc", timer.nsecsElapsed(), page.tabCollectionList->recordCount());

        // The default sort is restored and the descending mark removed, so that the search is
        // compared with the first page under the same order.
        page.FSortFields = {parser.value(sortOption)};
        page.FSortDescFields.clear();
        page.FFilterState.searchField = 0;
        page.FFilterState.searchMode = csmContains;
        page.FFilterState.searchText = parser.value(searchOption);
        timer.restart();
        startStep();
        page.SetDataSetMain(true, -1);
        report("search all fields, contains", timer.nsecsElapsed(), page.tabCollectionList->recordCount());
        // The count of all matches, which can be larger than the rows reported above, as those are
        // one page at most.
        std::printf("  (%d items match)\n", page.FRecCount);
        if (parser.isSet(sqlOption)) {
            // The search's first statement (the keys of up to a page and one more), after the page's.
            QFile out(parser.value(sqlOption));
            if (out.open(QIODevice::WriteOnly | QIODevice::Append))
                out.write(CollectionFirstIdsSQL(page.BuildWhereClause(), 1001).toUtf8() + "\n");
        }

        // One page's pictures, read as the grid asks for them.
        page.FFilterState.searchText.clear();
        // Loads the page again without the search text. This happens before the timer restarts, so
        // the figure covers walking the rows and reading the picture field, not the page's query.
        page.SetDataSetMain(true, -1);
        timer.restart();
        startStep();
        qint64 bytes = 0;
        Query& q = *page.tabCollectionList;
        int n = 0;
        // Ends after 40 rows or at the end of a shorter page; n then holds the number really read
        // and is what the report shows as rows.
        for (q.first(); !q.eof() && n < 40; q.next(), ++n)
            bytes += q.fieldByName(QStringLiteral("IMAGE_FRONT_SMALL")).asBytes().size();
        report("40 small front pictures read", timer.nsecsElapsed(), n);
        std::printf("  (%.1f KB read)\n", bytes / 1024.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
