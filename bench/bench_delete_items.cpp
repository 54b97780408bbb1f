// Times "Delete Coins" on a collection made by zentaro_fill --browser: the first page of 1000
// items is selected, each item is given exactly 2 quantity rows, 1 purchase, 3 status links and
// 2 keyword links, and the command deletes them all in one save (the page then reloads the next
// items). The file is changed: use a copy.
//
//   bench_delete_items <database.fdb> [--items N] [--script FILE]
//
// --script writes an isql-fb script that deletes the next N items' rows with the same
// statements in one transaction (plain statements, committed at the end), for the engine's own
// time.

#include "collection/FormZentaroCollection.h"
#include "collection/ZentaroCollectionListViews.h"
#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroItemDetails.h"
#include "data/ZentaroSave.h"
#include "framework/HvxSettings.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

// Gives each item exactly the child rows of the benchmark.
void prepareChildren(const QList<qint64>& AIds)
{
    TZentaroTransaction tx(*DMZentaro->FDConnection1);
    const QVariantList statuses = [&] {
        QVariantList ids;
        Query q;
        q.setConnection(DMZentaro->FDConnection1);
        q.setSQL(QStringLiteral("SELECT FIRST 3 ID FROM CON_STATUS WHERE IS_GROUP = 0 OR IS_GROUP IS NULL ORDER BY ID"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            ids << q.fieldByName(QStringLiteral("ID")).value();
        return ids;
    }();
    tx.exec(QStringLiteral("INSERT INTO CON_KEYWORDS (NAME, NAME_EN, SYS) SELECT 'Bench K1', 'Bench K1', 0 FROM RDB$DATABASE "
                           "WHERE NOT EXISTS (SELECT 1 FROM CON_KEYWORDS WHERE NAME = 'Bench K1')"));
    tx.exec(QStringLiteral("INSERT INTO CON_KEYWORDS (NAME, NAME_EN, SYS) SELECT 'Bench K2', 'Bench K2', 0 FROM RDB$DATABASE "
                           "WHERE NOT EXISTS (SELECT 1 FROM CON_KEYWORDS WHERE NAME = 'Bench K2')"));
    for (qint64 id : AIds) {
        for (const QString& statement : ItemDetails::ItemChildRowsDeleteSQL())
            tx.exec(statement, {id});
        for (int i = 0; i < 2; ++i)
            tx.exec(QStringLiteral("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, QUANTITY_HAVE) VALUES (?, ?)"), {id, i + 1});
        tx.exec(QStringLiteral("INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, PURCHASE_QUANTITY, PURCHASE_VALUE, "
                               "PURCHASE_SUM) VALUES (?, 1, 2, 2)"),
                {id});
        for (const QVariant& status : statuses)
            tx.exec(QStringLiteral("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (?, ?)"), {id, status});
        tx.exec(QStringLiteral("INSERT INTO CON_COL_KEY_LINK (COL_ID, KEY_ID) SELECT ?, ID FROM CON_KEYWORDS "
                               "WHERE NAME IN ('Bench K1', 'Bench K2')"),
                {id});
    }
    tx.commitAndAnnounce();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times Delete Coins on a page of selected items."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("A copy of a collection made by zentaro_fill."));
    const QCommandLineOption itemsOption(QStringLiteral("items"), QStringLiteral("Items selected and deleted."),
                                         QStringLiteral("N"), QStringLiteral("1000"));
    const QCommandLineOption scriptOption(QStringLiteral("script"), QStringLiteral("isql-fb script to write."),
                                          QStringLiteral("FILE"));
    parser.addOptions({itemsOption, scriptOption});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString path = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    const int items = std::max(1, parser.value(itemsOption).toInt());

    Settings->PageSize = items;
    Settings->ConformationDelete = false;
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
    QList<qint64> ids;
    const int idField = list.fieldIndex(QStringLiteral("ID"));
    for (int row = 0; row < list.recordCount(); ++row)
        ids << list.valueAt(row, idField).toLongLong();
    prepareChildren(ids);

    GridView* view = page.dbgList->activeView();
    const QModelIndex first = page.dsCollectionList->index(0, 0);
    const QModelIndex last = page.dsCollectionList->index(list.recordCount() - 1, 0);
    view->selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    QElapsedTimer timer;
    timer.start();
    page.acnDelete->trigger();
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("Delete Coins, %lld selected items with their rows, then the next page: %.1f ms\n",
                static_cast<long long>(ids.size()), ms);
    std::printf("items left %d, rows on the page %d\n", page.FRecCount, list.recordCount());

    if (parser.isSet(scriptOption)) {
        // The next page's items, prepared alike, deleted by the engine alone.
        QList<qint64> next;
        for (int row = 0; row < list.recordCount(); ++row)
            next << list.valueAt(row, idField).toLongLong();
        prepareChildren(next);
        QFile file(parser.value(scriptOption));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        QTextStream out(&file);
        // Plain statements in isql's one transaction, committed at the end; time the run with
        // and without them (an empty script) to get the engine's share.
        for (qint64 id : next) {
            for (QString statement : ItemDetails::ItemChildRowsDeleteSQL())
                out << statement.replace(QLatin1Char('?'), QString::number(id)) << ";\n";
            out << "DELETE FROM CON_COLLECTION WHERE ID = " << id << ";\n";
        }
        out << "COMMIT;\n";
        std::printf("script for %lld items written\n", static_cast<long long>(next.size()));
    }
    return 0;
}
