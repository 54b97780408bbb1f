// Times the statistics page on a collection made by zentaro_fill --browser: the database opened
// through the database module (whose connect step recomputes stale index statistics), then per
// grouping the statement alone opened through the worker (rows in memory, and the longest gap
// between ticks of a 5 ms timer on the window's thread meanwhile), the whole load of the page
// until chart and table are painted (its statement included; "after rows" is the part from the
// page's dataset holding its rows to shown), and the XLSX export of the last table shown.
//
//   bench_statistics <database.fdb> [--direct] [--groupings 1,6,0,24,21,27,17] [--export FILE]
//   bench_statistics --sql N          prints the statement of grouping N (for isql-fb)

#include "data/DataModuleZentaro.h"
#include "data/ZentaroDataSetOpenThread.h"
#include "data/ZentaroIndexStatistics.h"
#include "data/ZentaroStatisticsSql.h"
#include "framework/HvxSettings.h"
#include "platform/data/Query.h"
#include "reports/FormZentaroStatistics.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

namespace {

// The longest gap between two ticks of a fast timer on this thread while it runs.
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        m_timer.setInterval(5);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = qMax(m_longest, m_last.nsecsElapsed());
            m_last.restart();
        });
    }
    void start()
    {
        m_longest = 0;
        m_last.start();
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        m_longest = qMax(m_longest, m_last.nsecsElapsed());
        return m_longest / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_last;
    qint64 m_longest = 0;
};

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the statistics page."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("A collection made by zentaro_fill."));
    const QCommandLineOption directOption(QStringLiteral("direct"), QStringLiteral("Open without the worker thread."));
    const QCommandLineOption groupingsOption(QStringLiteral("groupings"), QStringLiteral("The groupings timed."),
                                             QStringLiteral("LIST"), QStringLiteral("1,6,0,24,21,27,17"));
    const QCommandLineOption exportOption(QStringLiteral("export"), QStringLiteral("XLSX file of the last table."),
                                          QStringLiteral("FILE"), QStringLiteral("/dev/shm/bench_statistics.xlsx"));
    const QCommandLineOption sqlOption(QStringLiteral("sql"), QStringLiteral("Print the statement of a grouping."),
                                       QStringLiteral("N"));
    parser.addOptions({directOption, groupingsOption, exportOption, sqlOption});
    parser.process(app);
    if (parser.isSet(sqlOption)) {
        std::printf("%s\n", qPrintable(BuildStatisticsSql(parser.value(sqlOption).toInt(), QString())));
        return 0;
    }
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString path = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    Settings->MultiTreating = !parser.isSet(directOption);

    TDMZentaro dm;
    try {
        {
            auto att = fb::Attachment::attach(TDMZentaro::ConnectParamsFor(path));
            std::printf("item key statistics before opening: %.0f\n", CollectionKeyStatistics(*att));
        }
        QElapsedTimer timer;
        timer.start();
        if (!dm.SetConnection(path)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
            return 1;
        }
        std::printf("open (connect sequence): %.0f ms\n", timer.nsecsElapsed() / 1e6);
        std::printf("item key statistics after opening: %.0f\n", CollectionKeyStatistics(dm.FDConnection1->attachment()));

        TfrmZentaroStatistics page;
        page.resize(1400, 850);
        page.show();
        timer.restart();
        while (!page.FFormShow)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        settle();
        std::printf("first show (Country): %.0f ms, %d groups\n\n", timer.nsecsElapsed() / 1e6,
                    page.tabStatistics->recordCount());
        std::printf("%-18s %8s %10s %10s %10s %12s\n", "grouping", "groups", "rows ms", "stall ms", "shown ms",
                    "after rows");

        // Each grouping twice; the better of the two runs is printed (the machine is shared).
        StallMeter stall;
        qint64 rowsAt = -1;  // when the page's dataset opened, on the load's clock
        QObject::connect(page.tabStatistics, &DataSet::stateChanged, &page, [&] {
            if (page.tabStatistics->active() && rowsAt < 0)
                rowsAt = timer.nsecsElapsed();
        });
        for (const QString& g : parser.value(groupingsOption).split(QLatin1Char(','))) {
            const int viewBy = g.toInt();
            double rows = 1e12, longest = 1e12, shown = 1e12, after = 1e12;
            int groups = 0;
            for (int run = 0; run < 2; ++run) {
                Query q;
                q.setConnection(dm.FDConnection1);
                q.setSQL(BuildStatisticsSql(viewBy, QString()));
                stall.start();
                timer.restart();
                OpenDataSetWaiting(q);
                const double r = timer.nsecsElapsed() / 1e6;
                longest = qMin(longest, stall.stop());
                groups = q.recordCount();
                q.close();

                rowsAt = -1;
                timer.restart();
                if (page.cbViewBy->currentIndex() == viewBy)
                    page.SetDataSetStatistics();
                else
                    page.cbViewBy->setCurrentIndex(viewBy);
                page.PC1->setCurrentIndex(0);
                page.repaint();
                page.PC1->setCurrentIndex(1);
                page.repaint();
                settle();
                const double s = timer.nsecsElapsed() / 1e6;
                rows = qMin(rows, r);
                shown = qMin(shown, s);
                after = qMin(after, s - rowsAt / 1e6);
            }
            std::printf("%-18s %8d %10.0f %10.0f %10.0f %12.0f\n", qPrintable(page.cbViewBy->currentText()), groups,
                        rows, longest, shown, after);
            std::fflush(stdout);
        }

        timer.restart();
        page.ExportTable(0, parser.value(exportOption));
        std::printf("\nXLSX export of the %s table (%d groups): %.0f ms, %.1f MB\n",
                    qPrintable(page.cbViewBy->currentText()), page.tabStatistics->recordCount(),
                    timer.nsecsElapsed() / 1e6, QFileInfo(parser.value(exportOption)).size() / 1048576.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
