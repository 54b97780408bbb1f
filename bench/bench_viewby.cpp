// Times the collection browser's quick filters on a collection made by zentaro_fill --browser:
// the status tree (SetViewByStatusGrid) and the "View by" list (SetDataSetFilteredBy) for each
// of its 27 dimensions, first with "all" ticked in the tree and then with one status ticked;
// and a burst of ten ticks in the "View by" grid, counting the main-list loads it causes.
//
//   bench_viewby <database.fdb> [--sql]   (--sql prints the statements for isql-fb)

#include "collection/FormZentaroCollection.h"
#include "data/DataModuleZentaro.h"
#include "data/ZentaroViewByLists.h"
#include "framework/HvxSettings.h"
#include "platform/data/Query.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCommandLineParser>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTableView>
#include <QTimer>

#include <cstdio>

// Runs in a fixed order: options, connection, status tree twice, each dimension twice, then the
// burst of ticks. The page is driven through its own datasets and methods without being shown.
// Returns 1 if the database can't be opened or a std::exception is caught.
int main(int argc, char** argv)
{
    // Has to happen before QApplication is constructed, because Qt picks its platform plugin
    // there. A value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the collection browser's quick filters."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("A collection made by zentaro_fill."));
    const QCommandLineOption sqlOption(QStringLiteral("sql"), QStringLiteral("Print the statements and stop."));
    parser.addOption(sqlOption);
    parser.process(app);
    // Handled before the positional argument is checked, so the statements can be printed without
    // naming a database.
    if (parser.isSet(sqlOption)) {
        for (int dim = 0; dim < ViewByDimensionCount; ++dim)
            std::printf("%s;\n", qPrintable(ViewByListSQL(dim, QString())));
        return 0;
    }
    // showHelp ends the process with code 2, so first() below has an argument to read.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString path = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    Settings->PageSize = 1000;

    // Declared before the page, which lives inside the try block, so the data module outlasts the
    // page on return and on an exception.
    TDMZentaro dm;
    try {
        if (!dm.SetConnection(path)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
            return 1;
        }
        TfrmZentaroCollection page;
        QElapsedTimer timer;
        timer.start();
        page.SetViewByStatusGrid(false);
        std::printf("%-34s %8.1f ms  %6d rows\n", "status tree (SetViewByStatusGrid)", timer.nsecsElapsed() / 1e6,
                    page.tabViewByStatusList->recordCount());
        timer.restart();
        page.SetViewByStatusGrid(true);
        std::printf("%-34s %8.1f ms\n", "status tree again", timer.nsecsElapsed() / 1e6);

        // The status ticked in the second run: the first of the statuses in use.
        qint64 status = 0;
        // Stops at the first positive ID; the row with ID -1, which stands for "all" in the runs
        // below, is passed over.
        for (int row = 0; row < page.tabViewByStatusList->recordCount() && status <= 0; ++row)
            status = page.tabViewByStatusList->valueAt(row, page.tabViewByStatusList->fieldIndex(QStringLiteral("ID"))).toLongLong();

        std::printf("\n%-24s %14s %14s\n", "dimension", "all statuses", "one status");
        for (int dim = 0; dim < ViewByDimensionCount; ++dim) {
            double times[2] = {0, 0};
            int rows[2] = {0, 0};
            for (int run = 0; run < 2; ++run) {
                page.tabViewByStatusList->first();
                // Writes CHECKED on all rows, not just the ticked one, so the tick of the previous
                // run is cleared. With status 2, run 0 ticks ID -1 alone and run 1 ticks ID 2
                // alone.
                for (page.tabViewByStatusList->first(); !page.tabViewByStatusList->eof(); page.tabViewByStatusList->next()) {
                    const qint64 id = page.tabViewByStatusList->fieldByName(QStringLiteral("ID")).asLargeInt();
                    const int on = run == 0 ? (id == -1) : (id == status);
                    page.tabViewByStatusList->edit();
                    page.tabViewByStatusList->fieldByName(QStringLiteral("CHECKED")).setAsInteger(on);
                    page.tabViewByStatusList->post();
                }
                {
                    // Without the blocker the index change would emit the combo box's signals, and
                    // a slot could load the list before the timed call. The inner braces lift the
                    // block again before the timer starts.
                    const QSignalBlocker block(page.cbViewBy);
                    page.cbViewBy->setCurrentIndex(dim);
                }
                timer.restart();
                page.SetDataSetFilteredBy(false);
                times[run] = timer.nsecsElapsed() / 1e6;
                // Two rows are taken off the count, the same two leading rows that the grid burst
                // below skips.
                rows[run] = page.tabFilteredBy->recordCount() - 2;
            }
            std::printf("%2d %-21s %8.1f ms %5d %8.1f ms %5d\n", dim, qPrintable(page.cbViewBy->itemText(dim)), times[0],
                        rows[0], times[1], rows[1]);
        }

        // Ten ticks in the grid in quick succession: the timer folds them into one load.
        for (page.tabViewByStatusList->first(); !page.tabViewByStatusList->eof(); page.tabViewByStatusList->next()) {
            page.tabViewByStatusList->edit();
            page.tabViewByStatusList->fieldByName(QStringLiteral("CHECKED"))
                .setAsInteger(page.tabViewByStatusList->fieldByName(QStringLiteral("ID")).asLargeInt() == -1);
            page.tabViewByStatusList->post();
        }
        {
            const QSignalBlocker block(page.cbViewBy);
            page.cbViewBy->setCurrentIndex(0);
        }
        page.SetDataSetFilteredBy(false);
        int loads = 0;
        // Connected after the load above, so a signal sent during that call isn't counted.
        QObject::connect(&page, &TfrmZentaroCollection::MainListLoaded, [&loads] { ++loads; });
        QAbstractItemModel* model = page.dbgViewByList->model();
        // A grid of 6 rows gives 4 ticks. With two rows or fewer nothing is ticked, and the wait
        // below may run to its 20-second limit.
        const int ticks = qMin(10, model->rowCount() - 2);
        // No events are processed between these ticks, so a timer they start can't fire before the
        // wait loop.
        for (int row = 2; row < 2 + ticks; ++row)
            model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
        timer.restart();
        // There is no exec() here, so timers and queued signals run only while events are pumped
        // by hand.
        while (loads == 0 && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const double firstLoad = timer.nsecsElapsed() / 1e6;
        QElapsedTimer settle;
        settle.start();
        // Keeps pumping for two more seconds, so that a second load, if the ticks were not folded
        // into one, still shows up in the count.
        while (settle.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        std::printf("\n%d ticks in the grid: %d main-list load(s), the first %.0f ms after the last tick, %d items\n",
                    ticks, loads, firstLoad, page.FRecCount);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
