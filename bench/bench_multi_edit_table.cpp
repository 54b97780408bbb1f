// Times "Edit Multi Coins (Table)" on a collection made by zentaro_fill --real: the first page
// of N items (500 by default) is selected; then
//   - the table opens with every pick-list column shown and every list closed (the lists are
//     read together, one pass over the items),
//   - it opens again with the lists open,
//   - every row gets a new weight and edge and "Save and Close" writes them.
// The file is changed: use a copy.
//
//   bench_multi_edit_table <database.fdb> [--items N]

#include "collection/FormZentaroCollection.h"
#include "collection/ZentaroCollectionListViews.h"
#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "editing/FormZentaroCollectionMultiEditTable.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroMultiEditDialogs.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"

#include <QApplication>
#include <QDateTime>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>

namespace {

const char* const kPickColumns[] = {"COU_ID", "SERIES", "DENOMINATION", "CURRENCY", "MINT", "DISTRIBUTION",
                                    "COMPOSITION", "COMPOSITION_DETAILS", "EDGE", "RIM", "SHAPE", "ORIENTATION",
                                    "MOTIF_OBVERSE", "MOTIF_REVERSE", "GROUP_NAME", "CUSTOM3"};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the grid editor for many items."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("A copy of a collection made by zentaro_fill."));
    const QCommandLineOption itemsOption(QStringLiteral("items"), QStringLiteral("Items selected."), QStringLiteral("N"),
                                         QStringLiteral("500"));
    parser.addOption(itemsOption);
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString path = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    const int items = std::max(2, parser.value(itemsOption).toInt());

    Settings->PageSize = items;
    TDMZentaro dm;
    if (!dm.SetConnection(path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    TDMZentaroList lists;
    lists.SetDataSetApplicationStart();
    // The dialog shows every pick-list column.
    SetZentaroMultiEditTableDialog([](QWidget* AParent) {
        auto dialog = std::make_unique<TfrmZentaroCollectionMultiEditTable>(AParent);
        for (const char* column : kPickColumns)
            dialog->tvListDetailsPicture->setColumnVisible(QString::fromLatin1(column), true);
        return dialog;
    });

    TfrmZentaroCollection page;
    page.resize(1200, 800);
    page.SetDataSetMain(true, -1);
    page.UpdateMultiEditCommands();
    Query& list = *page.tabCollectionList;
    std::printf("items %d, rows on the page %d\n", page.FRecCount, list.recordCount());
    const auto selectPage = [&] {
        GridView* view = page.dbgList->activeView();
        view->selectionModel()->select(QItemSelection(page.dsCollectionList->index(0, 0),
                                                      page.dsCollectionList->index(list.recordCount() - 1, 0)),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return static_cast<long long>(page.SelectedItemIds().size());
    };

    // Runs the command; AWork gets the dialog once its grid is bound, with the time it took to
    // get there, and ends it.
    const auto run = [&](const std::function<void(TfrmZentaroCollectionMultiEditTable&, double)>& AWork) {
        QElapsedTimer clock;
        auto* timer = new QTimer(&page);
        timer->setInterval(1);
        QObject::connect(timer, &QTimer::timeout, &page, [&, timer] {
            auto* dialog = qobject_cast<TfrmZentaroCollectionMultiEditTable*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->GridBound())
                return;
            timer->stop();
            timer->deleteLater();
            const double opened = clock.nsecsElapsed() / 1e6;
            AWork(*dialog, opened);
            if (dialog->isVisible())
                dialog->acnCancelCloseExecute();
        });
        timer->start();
        clock.start();
        page.acnEditMultiTableExecute();
    };

    long long selected = selectPage();
    run([&](TfrmZentaroCollectionMultiEditTable&, double AOpened) {
        std::printf("open with %zu pick-list columns, lists closed, %lld items: %.1f ms\n", std::size(kPickColumns),
                    selected, AOpened);
    });
    selected = selectPage();
    run([&](TfrmZentaroCollectionMultiEditTable&, double AOpened) {
        std::printf("open with the lists open, %lld items: %.1f ms\n", selected, AOpened);
    });
    selected = selectPage();
    run([&](TfrmZentaroCollectionMultiEditTable& ADialog, double) {
        QElapsedTimer edit;
        edit.start();
        int n = 0;
        // Values of this run only, so that a run on a file an earlier run changed saves too.
        const QString run = QString::number(QDateTime::currentMSecsSinceEpoch() % 100000);
        for (list.first(); !list.eof(); list.next()) {
            list.edit();
            list.fieldByName(QStringLiteral("WEIGHT")).setAsString(QStringLiteral("%1.%2 g").arg(5 + n % 7).arg(run));
            list.fieldByName(QStringLiteral("EDGE")).setAsString(n % 2 ? QStringLiteral("Bench edge ") + run : QStringLiteral("Reeded"));
            list.post();
            ++n;
        }
        std::printf("  %d rows edited and posted (with the row rules): %.1f ms\n", n, edit.nsecsElapsed() / 1e6);
        QElapsedTimer save;
        save.start();
        ADialog.acnSaveCloseExecute();
        std::printf("Save and Close, %d changed rows (with the edge list read again): %.1f ms\n", n,
                    save.nsecsElapsed() / 1e6);
    });
    // What the save's reading of the changed list costs (one pass over the items).
    std::printf("  of it the edge list read again: %.1f ms\n", [&] {
        QElapsedTimer reload;
        reload.start();
        lists.OpenValueListsTogether({lists.tabEdge});
        return reload.nsecsElapsed() / 1e6;
    }());
    SetZentaroMultiEditTableDialog({});
    return 0;
}
