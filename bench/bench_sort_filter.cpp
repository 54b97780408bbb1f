// Times the collection page's "Next" (the paging timer's reload after the window moved by the
// page size, and the page's load alone) and a reload under a filter builder condition, on a
// collection made by zentaro_fill --browser. Writes the statements as the page sends them, so
// that the engine's own time can be taken with isql-fb beside them.
//
//   bench_sort_filter <database.fdb> [--begins TEXT] [--sql FILE]

#include "collection/FormZentaroCollection.h"
#include "data/DataModuleZentaro.h"
#include "data/ZentaroCollectionFilter.h"
#include "data/ZentaroFilterBuilderItems.h"
#include "framework/HvxSettings.h"
#include "framework/HvxWaitBoxes.h"
#include "platform/data/FilterCriteria.h"
#include "platform/data/Query.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSpinBox>
#include <QTimer>

#include <cstdio>

namespace {

void report(const char* step, qint64 nanoseconds, int rows, int count)
{
    std::printf("%-44s %9.1f ms  %5d rows  of %6d\n", step, nanoseconds / 1e6, rows, count);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("A collection made by zentaro_fill --browser."));
    const QCommandLineOption beginsOption(QStringLiteral("begins"), QStringLiteral("The start of the names filtered."),
                                          QStringLiteral("TEXT"), QStringLiteral("2 Units 4"));
    const QCommandLineOption sqlOption(QStringLiteral("sql"), QStringLiteral("Writes the statements for isql-fb here."),
                                       QStringLiteral("FILE"));
    parser.addOptions({beginsOption, sqlOption});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString path = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    Settings->PageSize = 1000;

    TDMZentaro dm;
    QStringList statements;
    try {
        if (!dm.SetConnection(path)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
            return 1;
        }
        TfrmZentaroCollection page;
        page.FSortFields = {QStringLiteral("NAME")};
        page.FSortAscFields = page.FSortFields;
        QElapsedTimer timer;
        timer.start();
        page.SetDataSetMain(true, -1);
        report("first page (0-1000)", timer.nsecsElapsed(), page.tabCollectionList->recordCount(), page.FRecCount);

        // "Next" three times, each timed from the paging timer's firing to the rows in memory.
        for (int i = 0; i < 3; ++i) {
            page.PageNext();
            page.tmrPaging->stop();
            const QByteArray step = QStringLiteral("Next to %1-%2, after the timer")
                                        .arg(page.dbeParItemsFrom->value())
                                        .arg(page.dbeParItemsTo->value())
                                        .toLatin1();
            timer.restart();
            page.tmrPagingTimer();
            report(step.constData(), timer.nsecsElapsed(), page.tabCollectionList->recordCount(), page.FRecCount);
            if (i == 0)
                statements << CollectionMainSQL(QString(), page.BuildOrderByClause(),
                                                CollectionPageWindow(1000, 2000, page.FRecCount, 1000), false);
        }

        // The same window read again by the page's load alone, without the timer's frame
        // (controls, loading box, captions).
        page.dbeParItemsFrom->setValue(1000);
        page.dbeParItemsTo->setValue(2000);
        for (int i = 0; i < 2; ++i) {
            timer.restart();
            page.SetDataSetMain(false, -1);
            report("1000-2000 again, the load alone", timer.nsecsElapsed(), page.tabCollectionList->recordCount(),
                   page.FRecCount);
        }

        // The builder: "Name" begins with a text, from page 0 with a fresh count.
        FilterCriteria criteria;
        criteria.setItems(FilterBuilderItems(fbtMain, *Settings));
        criteria.root().add(FilterNode::condition(QStringLiteral("COL.NAME"), FilterOperator::BeginsWith,
                                                  parser.value(beginsOption)));
        page.FFilterBuilderText = criteria.filterText();
        page.chkFilterBuilderEnabled->setChecked(true);
        page.dbeParItemsFrom->setValue(0);
        page.dbeParItemsTo->setValue(1000);
        for (int i = 0; i < 3; ++i) {
            timer.restart();
            page.ReadFilterState();
            page.SetDataSetMain(true, -1);
            report("builder: Name begins with, count and page", timer.nsecsElapsed(),
                   page.tabCollectionList->recordCount(), page.FRecCount);
        }
        const QString where = page.BuildWhereClause();
        std::printf("  WHERE text:%s\n", qPrintable(where));
        statements << CollectionCountSQL(where)
                   << CollectionMainSQL(where, page.BuildOrderByClause(), CollectionPageWindow(0, 1000, page.FRecCount, 1000));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (parser.isSet(sqlOption)) {
        QFile out(parser.value(sqlOption));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            out.write("SET STATS ON;\n");
            // The statements as the page sends them; run with the output sent to a file, the
            // figures include isql-fb's printing of the rows.
            for (const QString& s : std::as_const(statements))
                out.write(s.toUtf8() + ";\n");
        }
    }
    return 0;
}
