// Times the report window on a collection made by zentaro_fill --browser: each of its queries
// alone (rows and time, so a slow one shows), the window's datasets opened as on show, the
// preparation of a template into pages, page 1 painted, the latency of a Stop during a
// preparation, and the peak memory of the process.
//
//   bench_report <database.fdb> [--template "Collection List"] [--order " ORDER BY COL.NAME"]
//                [--direct] [--stop-after MS]
//   bench_report --sql N      prints query N (0 the main list, 1 to 8 the details), for isql-fb
//   bench_report --sql N --split   prints the statements the window runs for it instead: the
//                             keys in their order, then the rows unsorted; for the main list
//                             the lists' links, the sums' grouped passes, then the items

#include "data/DataModuleZentaro.h"
#include "data/ZentaroDataSetOpenThread.h"
#include "data/ZentaroReportSql.h"
#include "framework/HvxSettings.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/report/ReportDocument.h"
#include "platform/ui/ReportPreview.h"
#include "reports/FormZentaroMainReport.h"
#include "reports/ZentaroReportList.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace {

// The process's peak resident memory, in megabytes.
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

QString querySql(int AIndex, const QString& AOrder)
{
    return AIndex == 0 ? ReportMainListSQL(QString(), AOrder, Settings->DisplayFormatShow)
                       : ReportDetailSQL(TReportDetail(AIndex - 1), QString());
}

// What the window runs for query N, each statement with its label: the keys in the query's
// order, then the rows without an order; for the main list the links and targets of its lists,
// the grouped passes of its sums, then the items.
QList<std::pair<QString, QString>> splitSql(int AIndex, const QString& AOrder)
{
    const QString n = QString::number(AIndex);
    if (AIndex == 0) {
        if (!ReportMainListReadsInParts(AOrder))
            return {{n, querySql(AIndex, AOrder)}};
        QList<std::pair<QString, QString>> out;
        for (const auto& [list, name] : {std::pair{TReportList::Statuses, "statuses"}, std::pair{TReportList::Keywords, "keywords"}}) {
            out.append({QStringLiteral("0 %1 links").arg(QLatin1String(name)), ReportListLinksSQL(list, QString())});
            out.append({QStringLiteral("0 %1").arg(QLatin1String(name)), ReportListTargetsSQL(list)});
        }
        const QStringList groups = ReportMainListGroupsSQL(QString());
        for (int g = 0; g < groups.size(); ++g)
            out.append({QStringLiteral("0 group %1").arg(g + 1), groups[g]});
        out.append({QStringLiteral("0 items"), ReportMainListItemsSQL(QString(), AOrder, Settings->DisplayFormatShow)});
        return out;
    }
    const auto detail = TReportDetail(AIndex - 1);
    if (detail == TReportDetail::Sum)
        return {{n, ReportDetailSQL(detail, QString())}};
    // The selections of quantity rows share the rows of all quantity rows; one statement tells
    // which rows each holds.
    if (ReportIsQuantitySelection(detail))
        return {{n + QStringLiteral(" keys"), ReportQuantitySelectionsSQL(QString())}};
    return {{n + QStringLiteral(" keys"), ReportDetailKeysSQL(detail, QString())},
            {n + QStringLiteral(" rows"), ReportDetailRowsSQL(detail, QString())}};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the report window."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("A collection made by zentaro_fill."));
    const QCommandLineOption templateOption(QStringLiteral("template"), QStringLiteral("The template prepared."),
                                            QStringLiteral("NAME"), QStringLiteral("Collection List"));
    const QCommandLineOption orderOption(QStringLiteral("order"), QStringLiteral("The browser's ORDER BY text."),
                                         QStringLiteral("TEXT"), QStringLiteral(" ORDER BY COL.NAME"));
    const QCommandLineOption directOption(QStringLiteral("direct"), QStringLiteral("Open without the worker thread."));
    const QCommandLineOption stopOption(QStringLiteral("stop-after"), QStringLiteral("Stop a preparation after MS."),
                                        QStringLiteral("MS"), QStringLiteral("500"));
    const QCommandLineOption queriesOption(QStringLiteral("queries"), QStringLiteral("Time each query alone first."));
    const QCommandLineOption sqlOption(QStringLiteral("sql"), QStringLiteral("Print query N."), QStringLiteral("N"));
    const QCommandLineOption splitOption(QStringLiteral("split"),
                                         QStringLiteral("With --sql: the window's statements for it (keys, rows)."));
    parser.addOptions({templateOption, orderOption, directOption, stopOption, queriesOption, sqlOption, splitOption});
    parser.process(app);
    if (parser.isSet(sqlOption) && parser.isSet(splitOption)) {
        for (const auto& [label, sql] : splitSql(parser.value(sqlOption).toInt(), parser.value(orderOption)))
            std::printf("%s;\n", qPrintable(sql));
        return 0;
    }
    if (parser.isSet(sqlOption)) {
        std::printf("%s;\n", qPrintable(querySql(parser.value(sqlOption).toInt(), parser.value(orderOption))));
        return 0;
    }
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString path = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    Settings->MultiTreating = !parser.isSet(directOption);
    SetSystemReportsFolder(QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).filePath(QStringLiteral("../Resource/Reports/")));
    Settings->UserReporsPath = QDir::tempPath() + QStringLiteral("/bench_report_user/");

    TDMZentaro dm;
    try {
        QElapsedTimer timer;
        timer.start();
        if (!dm.SetConnection(path)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
            return 1;
        }
        std::printf("open (connect sequence): %.0f ms\n", timer.nsecsElapsed() / 1e6);

        if (parser.isSet(queriesOption)) {
            std::printf("\n%-22s %9s %10s %10s\n", "query alone", "rows", "ms", "peak MB");
            // With --split: the statements the window runs in their place, keys then rows.
            QStringList statements;
            QStringList labels;
            for (int i = 0; i <= kReportDetailCount; ++i) {
                if (!parser.isSet(splitOption)) {
                    statements << querySql(i, parser.value(orderOption));
                    labels << QString::number(i);
                    continue;
                }
                for (const auto& [label, sql] : splitSql(i, parser.value(orderOption)))
                    if (!statements.contains(sql)) {
                        statements << sql;
                        labels << label;
                    }
            }
            for (int i = 0; i < statements.size(); ++i) {
                Query q;
                q.setConnection(dm.FDConnection1);
                q.setSQL(statements[i]);
                timer.restart();
                OpenDataSetWaiting(q);
                std::printf("%-22s %9d %10.0f %10.0f\n", qPrintable(labels[i]), q.recordCount(),
                            timer.nsecsElapsed() / 1e6, peakMegabytes());
                std::fflush(stdout);
            }
        }

        TfrmZentaroMainReport window;
        window.FsMainFormFilter = QString();
        window.FsMainOrderBy = parser.value(orderOption);
        window.resize(1400, 900);
        // Shown before the timing, with the filling that the first show starts held back: the
        // bench runs its steps one by one.
        window.show();
        for (QTimer* t : window.findChildren<QTimer*>())
            if (t->isSingleShot() && t->interval() <= 1)
                t->stop();
        timer.restart();
        window.LoadReportList();
        window.OpenReportDataSets();
        const double open = timer.nsecsElapsed() / 1e6;
        std::printf("\ndatasets open: %.0f ms, %d items, peak %.0f MB\n", open, window.tabCollectionList->recordCount(),
                    peakMegabytes());
        std::printf("detail rows:");
        for (const Query* q : window.detailQueries)
            std::printf(" %d", q->recordCount());
        std::printf("\n");
        std::fflush(stdout);

        const int index = window.lcbReportList->findText(parser.value(templateOption));
        if (index < 0) {
            std::fprintf(stderr, "no template \"%s\"\n", qPrintable(parser.value(templateOption)));
            return 1;
        }
        {
            const QSignalBlocker blocker(window.lcbReportList);
            window.lcbReportList->setCurrentIndex(index);
        }
        timer.restart();
        const bool prepared = window.Preview();
        const double preparation = timer.nsecsElapsed() / 1e6;
        window.frxPreview->repaint();
        const double shown = timer.nsecsElapsed() / 1e6;
        std::printf("preparation of \"%s\": %.0f ms, %d pages (%s), page 1 painted after %.0f ms, peak %.0f MB\n",
                    qPrintable(parser.value(templateOption)), preparation, window.Document().pageCount(),
                    prepared ? "complete" : "stopped", shown, peakMegabytes());
        std::fflush(stdout);

        // A Stop pressed while the template is prepared again: the time until the window is back.
        const qint64 stopAfter = parser.value(stopOption).toLongLong() * 1000000;
        qint64 pressedAt = -1;
        window.onProgressStep = [&] {
            if (pressedAt < 0 && timer.nsecsElapsed() >= stopAfter) {
                pressedAt = timer.nsecsElapsed();
                window.acnCancel->trigger();
            }
        };
        timer.restart();
        const bool again = window.PrepareReport();
        const qint64 back = timer.nsecsElapsed();
        if (pressedAt >= 0)
            std::printf("Stop after %.0f ms: back after %.1f ms (%s)\n", pressedAt / 1e6, (back - pressedAt) / 1e6,
                        again ? "completed anyway" : "stopped");
        else
            std::printf("preparation ended before the Stop (%.0f ms)\n", back / 1e6);
        std::printf("peak memory: %.0f MB\n", peakMegabytes());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
