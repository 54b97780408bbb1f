// Times the collection page's work for the focused item and the cumulative overview on a
// collection made by zentaro_fill --browser: the details of a newly focused item once the
// pause is over (pictures, name line, keywords and statuses, quantities merged with the
// template; then again with the purchases and sales grids and their sums panels, and with the
// additional pictures' and the linked series' card views), the save of one quantity row with
// the quantity-driven statuses, and the cumulative overview with its totals grouped by
// country and by keywords.
//
//   bench_collection_details <database.fdb> [--repeat N] [--details-only]

#include "collection/FormZentaroCollection.h"
#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "framework/HvxSettings.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void report(const char* step, std::vector<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("%-52s median %8.1f ms  min %8.1f ms  max %8.1f ms  (%zu runs)\n", step,
                milliseconds[milliseconds.size() / 2], milliseconds.front(), milliseconds.back(), milliseconds.size());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the focused item's details and the cumulative overview."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("A collection made by zentaro_fill."));
    const QCommandLineOption repeatOption(QStringLiteral("repeat"), QStringLiteral("Runs of each step."),
                                          QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption detailsOnly(QStringLiteral("details-only"),
                                         QStringLiteral("Only the focused item's details (no save, no overview)."));
    parser.addOptions({repeatOption, detailsOnly});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString path = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    const int repeat = std::max(1, parser.value(repeatOption).toInt());

    Settings->PageSize = 1000;
    TDMZentaro dm;
    if (!dm.SetConnection(path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    TDMZentaroList lists;
    TfrmZentaroCollection page;
    page.resize(1200, 800);
    page.SetDataSetMain(true, -1);
    Query& list = *page.tabCollectionList;
    std::printf("items %d, rows on the page %d\n", page.FRecCount, list.recordCount());

    QElapsedTimer timer;
    // Details of a newly focused item: the pane pictures and the visible pages.
    page.PC1->setCurrentWidget(page.tsKeywords);
    page.PC2->setCurrentWidget(page.tsQuantites);
    std::vector<double> details;
    for (int i = 0; i < repeat * 4; ++i) {
        list.setRecNo(1 + (i * 37) % std::max(1, list.recordCount()));
        timer.start();
        page.tmrDetailsTimer();
        details.push_back(timer.nsecsElapsed() / 1e6);
    }
    report("details of a newly focused item (keywords, quantities)", details);

    // The same with the other bottom grids and the card views shown.
    struct Pages
    {
        const char* label;
        QWidget* top;
        QWidget* bottom;
    };
    for (const Pages& pages : {Pages{"details (keywords, purchases and sales with sums)", page.tsKeywords, page.tsPurchases},
                               Pages{"details (images cards, linked series cards)", page.tsImages, page.tsSeries}}) {
        page.PC1->setCurrentWidget(pages.top);
        page.PC2->setCurrentWidget(pages.bottom);
        std::vector<double> runs;
        int rows = 0;
        for (int i = 0; i < repeat * 4; ++i) {
            list.setRecNo(1 + (i * 53 + 11) % std::max(1, list.recordCount()));
            timer.start();
            page.tmrDetailsTimer();
            runs.push_back(timer.nsecsElapsed() / 1e6);
            rows += pages.bottom == page.tsSeries ? page.tabSeries->recordCount()
                                                  : page.tabPurchases->recordCount() + page.tabSales->recordCount();
        }
        report(pages.label, runs);
        std::printf("  rows shown in the bottom grid, all runs: %d\n", rows);
    }
    page.PC1->setCurrentWidget(page.tsKeywords);
    page.PC2->setCurrentWidget(page.tsQuantites);
    page.tmrDetailsTimer();
    if (parser.isSet(detailsOnly))
        return 0;

    // One quantity row saved, with the status rule.
    page.chkQuantitesChangeStatuses->setChecked(true);
    std::vector<double> quantities;
    for (int i = 0; i < repeat; ++i) {
        MemDataSet& shown = *page.cdsQuantitesShow;
        shown.first();
        page.FBottomGridQuantitesEdit = true;
        shown.edit();
        shown.fieldByName(QStringLiteral("QUANTITY_HAVE")).setAsInteger(1 + i % 2);
        timer.start();
        shown.post();
        quantities.push_back(timer.nsecsElapsed() / 1e6);
    }
    report("ApplyQuantites with the status rule", quantities);

    // The cumulative overview and its totals.
    page.PC2->setCurrentWidget(page.tsCumulative);
    for (const auto& [grouping, label] : {std::pair{0, "cumulative overview and totals by country"},
                                          std::pair{5, "cumulative overview and totals by keywords"}}) {
        {
            const QSignalBlocker blocker(page.cbCumulativeBy);
            page.cbCumulativeBy->setCurrentIndex(grouping);
        }
        std::vector<double> runs;
        for (int i = 0; i < repeat; ++i) {
            timer.start();
            page.ManageCumulativeDataSet();
            runs.push_back(timer.nsecsElapsed() / 1e6);
        }
        report(label, runs);
        std::printf("  groups %d\n", page.tabCumulative->recordCount());
    }
    return 0;
}
