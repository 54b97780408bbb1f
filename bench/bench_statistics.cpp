// Times the statistics page on a collection made by zentaro_fill --browser: the database opened
// through the database module (whose connect step recomputes stale index statistics), then per
// grouping the statement alone opened through the worker (rows in memory, and the longest gap
// between ticks of a 5 ms timer on the window's thread meanwhile), the whole load of the page
// until chart and table are painted (its statement included; "after rows" is the part from the
// page's dataset holding its rows to shown), and the XLSX export of the last table shown.
//
//   bench_statistics <database.fdb> [--direct] [--groupings 1,6,0,24,21,27,17] [--export FILE]
//   bench_statistics <database.fdb> --filters [--sql-dir DIR]
//   bench_statistics --sql N          prints the statement of grouping N (for isql-fb)
//
// --filters times the "Country" grouping unfiltered, with "Search By All Fields" for one letter
// and with the status list holding the one status closest to a third of the items; each
// filtered statement is written to DIR (for isql-fb beside the program's figures).

#include "data/DataModuleZentaro.h"
#include "data/ZentaroDataSetOpenThread.h"
#include "data/ZentaroIndexStatistics.h"
#include "data/ZentaroStatisticsSql.h"
#include "framework/HvxSettings.h"
#include "platform/data/Query.h"
#include "reports/FormZentaroStatistics.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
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

// The status list's checks set through its dataset: only AId (or "all" with -1).
void checkOnlyStatus(Query& list, qint64 AId)
{
    const int id = list.fieldIndex(QStringLiteral("ID"));
    const int checked = list.fieldIndex(QStringLiteral("CHECKED"));
    DataSet::ControlsDisabled frozen(list);
    for (int row = 0; row < list.recordCount(); ++row) {
        const int want = list.valueAt(row, id).toLongLong() == AId ? 1 : 0;
        if (list.valueAt(row, checked).toInt() != want) {
            list.setRecNo(row + 1);
            list.edit();
            list.field(checked).setAsInteger(want);
            list.post();
        }
    }
}

// Country unfiltered, searched for one letter, and held by one status of about a third.
int timeFilters(TDMZentaro& dm, TfrmZentaroStatistics& page, const QString& sqlDir)
{
    constexpr int country = 1;
    if (page.cbViewBy->currentIndex() != country)
        page.cbViewBy->setCurrentIndex(country);
    settle();
    const QVector<QVariantList> counts = dm.FDConnection1->attachment().queryRows(QStringLiteral(
        "SELECT L.STA_ID, COUNT(DISTINCT L.COL_ID), (SELECT COUNT(*) FROM CON_COLLECTION) FROM CON_COL_STA_LINK L"
        " GROUP BY L.STA_ID"));
    qint64 status = -1;
    double share = 0, best = 1e9;
    for (const QVariantList& row : counts) {
        const double part = row.at(1).toDouble() / qMax(1.0, row.at(2).toDouble());
        if (qAbs(part - 1.0 / 3) < best) {
            best = qAbs(part - 1.0 / 3);
            status = row.at(0).toLongLong();
            share = part;
        }
    }
    std::printf("status filter: status %lld, held by %.1f %% of the items\n\n", status, share * 100);
    std::printf("%-26s %8s %10s %10s\n", "filter", "groups", "rows ms", "shown ms");
    struct State
    {
        const char* name;
        QString search;
        qint64 status;
    };
    const State states[] = {{"unfiltered", QString(), -1},
                            {"search \"a\" (all fields)", QStringLiteral("a"), -1},
                            {"status (a third)", QString(), status}};
    int n = 0;
    for (const State& st : states) {
        page.dbeFilterString->setText(st.search);
        page.FFilterString = st.search;
        checkOnlyStatus(*page.tabViewByStatusList, st.status);
        QString where;
        page.BuildWhereClause(where);
        const QString sql = BuildStatisticsSql(country, where);
        if (!sqlDir.isEmpty()) {
            QFile f(QDir(sqlDir).filePath(QStringLiteral("statistics_filter_%1.sql").arg(n)));
            if (f.open(QIODevice::WriteOnly))
                f.write("SET STATS ON;\nSELECT COUNT(*) FROM (" + sql.toUtf8() + ");\n");
        }
        double rows = 1e12, shown = 1e12;
        int groups = 0;
        QElapsedTimer timer;
        for (int run = 0; run < 2; ++run) {
            Query q;
            q.setConnection(dm.FDConnection1);
            q.setSQL(sql);
            timer.restart();
            OpenDataSetWaiting(q);
            rows = qMin(rows, timer.nsecsElapsed() / 1e6);
            groups = q.recordCount();
            q.close();
            timer.restart();
            page.SetDataSetStatistics();
            page.PC1->setCurrentIndex(0);
            page.repaint();
            settle();
            shown = qMin(shown, timer.nsecsElapsed() / 1e6);
        }
        std::printf("%-26s %8d %10.0f %10.0f\n", st.name, groups, rows, shown);
        std::fflush(stdout);
        ++n;
    }
    return 0;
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
    const QCommandLineOption filtersOption(QStringLiteral("filters"), QStringLiteral("Time the filtered loads."));
    const QCommandLineOption sqlDirOption(QStringLiteral("sql-dir"), QStringLiteral("Folder for the filtered statements."),
                                          QStringLiteral("DIR"), QStringLiteral("/dev/shm"));
    parser.addOptions({directOption, groupingsOption, exportOption, sqlOption, filtersOption, sqlDirOption});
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
        if (parser.isSet(filtersOption))
            return timeFilters(dm, page, parser.value(sqlDirOption));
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
