// Times the purchase, sale and quantity commands of the collection page's bottom tabs on a
// collection made by zentaro_fill --browser: the first page of N items (1000 by default) is
// selected; then
//   - "Add Purchase" adds one purchase (value, date, person) to all of them,
//   - "Add Sale" adds one sale to all of them,
//   - the purchases tab's "Add" adds one purchase to the focused item,
//   - the quantities tab's "Add" adds one holding row to the focused item.
// The dialogs are answered by the program. The file is changed: use a copy.
//
//   bench_purchases <database.fdb> [--items N] [--script FILE]
//
// --script writes an isql-fb script with the rows "Add Purchase" writes for the next N items
// (one INSERT per item, one transaction), for the engine's own time.

#include "collection/FormZentaroCollection.h"
#include "collection/ZentaroCollectionListViews.h"
#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroRowDialogs.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

qint64 valueOf(const QString& ASQL)
{
    Query q;
    q.setConnection(DMZentaro->FDConnection1);
    q.setSQL(ASQL);
    q.open();
    return q.isEmpty() ? 0 : q.field(0).asLargeInt();
}

double timed(const std::function<void()>& AWork)
{
    QElapsedTimer timer;
    timer.start();
    AWork();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the purchase, sale and quantity commands."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("A copy of a collection made by zentaro_fill."));
    const QCommandLineOption itemsOption(QStringLiteral("items"), QStringLiteral("Items selected."), QStringLiteral("N"),
                                         QStringLiteral("1000"));
    const QCommandLineOption scriptOption(QStringLiteral("script"), QStringLiteral("isql-fb script to write."),
                                          QStringLiteral("FILE"));
    parser.addOptions({itemsOption, scriptOption});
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
    const qint64 person = valueOf(QStringLiteral("SELECT FIRST 1 ID FROM CON_PEOPLE ORDER BY ID"));
    const qint64 condition = valueOf(QStringLiteral("SELECT FIRST 1 ID FROM CON_CONDITIONS ORDER BY POS"));
    SetZentaroRowDialogRunner([&](TZentaroRowDialog ADialog, DataSet& ARows, QWidget*, const QString&) {
        if (ADialog == TZentaroRowDialog::Quantity) {
            ARows.fieldByName(QStringLiteral("CON_ID")).setAsLargeInt(condition);
            ARows.fieldByName(QStringLiteral("QUANTITY_HAVE")).setAsInteger(2);
            ARows.fieldByName(QStringLiteral("VALUE_PRICE")).setAsFloat(12.5);
            return true;
        }
        const QString prefix = ADialog == TZentaroRowDialog::Sale ? QStringLiteral("SALE_") : QStringLiteral("PURCHASE_");
        ARows.fieldByName(prefix + QStringLiteral("DATE")).setAsDate(QDate(2024, 5, 18));
        ARows.fieldByName(prefix + QStringLiteral("VALUE")).setAsFloat(5);
        ARows.fieldByName(prefix + QStringLiteral("SUM")).setAsFloat(5);
        if (person > 0)
            ARows.fieldByName(QStringLiteral("PEO_ID")).setAsLargeInt(person);
        return true;
    });

    TfrmZentaroCollection page;
    page.resize(1200, 800);
    page.SetDataSetMain(true, -1);
    Query& list = *page.tabCollectionList;
    std::printf("items %d, rows on the page %d\n", page.FRecCount, list.recordCount());
    GridView* view = page.dbgList->activeView();
    view->selectionModel()->select(QItemSelection(page.dsCollectionList->index(0, 0),
                                                  page.dsCollectionList->index(list.recordCount() - 1, 0)),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const qsizetype selected = page.SelectedItemIds().size();
    const QString countSQL = QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_PURCHASES");
    const qint64 before = valueOf(countSQL);

    std::printf("\"Add Purchase\" to %lld items: %.1f ms\n", static_cast<long long>(selected),
                timed([&] { page.acnPurchaseAddMulti->trigger(); }));
    std::printf("  purchases written: %lld\n", static_cast<long long>(valueOf(countSQL) - before));
    std::printf("\"Add Sale\" to %lld items: %.1f ms\n", static_cast<long long>(selected),
                timed([&] { page.acnSaleAddMulti->trigger(); }));
    view->selectionModel()->clearSelection();
    page.PC2->setCurrentWidget(page.tsPurchases);
    page.tmrDetailsTimer();
    std::printf("purchases tab \"Add\", one purchase of the focused item: %.1f ms\n",
                timed([&] { page.acnPurchaseAdd->trigger(); }));
    page.PC2->setCurrentWidget(page.tsQuantites);
    page.tmrDetailsTimer();
    std::printf("quantities tab \"Add\", one holding row of the focused item: %.1f ms\n",
                timed([&] { page.acnQuantitesAdd->trigger(); }));

    if (parser.isSet(scriptOption)) {
        QFile file(parser.value(scriptOption));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        QTextStream out(&file);
        // The next items (after the page), as "Add Purchase" writes their rows.
        Query next;
        next.setConnection(DMZentaro->FDConnection1);
        next.setSQL(QStringLiteral("SELECT FIRST %1 SKIP %1 ID FROM CON_COLLECTION ORDER BY ID").arg(items));
        next.open();
        for (next.first(); !next.eof(); next.next())
            out << "INSERT INTO CON_COLLECTION_PURCHASES (ID, UNIQUE_GUID, COL_ID, PURCHASE_DATE, PURCHASE_VALUE, "
                   "PURCHASE_QUANTITY, PURCHASE_SUM, PEO_ID, SYNC) VALUES (GEN_ID(CON_COLLECTION_PURCHASES_ID_GEN, 1), '"
                << NewGuidText() << "', " << next.fieldByName(QStringLiteral("ID")).asLargeInt() << ", '2024-05-18', 5, 1, 5, "
                << (person > 0 ? QString::number(person) : QStringLiteral("NULL")) << ", 1);\n";
        out << "COMMIT;\n";
    }
    SetZentaroRowDialogRunner({});
    return 0;
}
