// Times the keyword and status assignment of the collection page on a collection made by
// zentaro_fill --browser: the first page of N items (1000 by default) is selected; then
//   - two keywords are assigned to all of them through the keyword picker,
//   - a status (Trade) is assigned to all of them through the status picker,
//   - a tick of the Keywords / Status tab links Sell to all of them, and its untick unlinks it,
//   - the loaded page is sorted again in memory by name, and by year descending.
// The file is changed: use a copy.
//
//   bench_assign <database.fdb> [--items N] [--script FILE]
//
// --script writes an isql-fb script with the statements the keyword assignment runs for the next
// N items (one INSERT per link, the date stamps), for the engine's own time.

#include "collection/FormZentaroCollection.h"
#include "collection/FormZentaroMultiSelectKeywords.h"
#include "collection/FormZentaroMultiSelectStatus.h"
#include "collection/ZentaroCollectionListViews.h"
#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroKeywordLinks.h"
#include "data/ZentaroSave.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxSettings.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"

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

// Runs the query on FDConnection1 and returns the ID column of its first row, or 0 when it finds
// none. The statement must therefore select a column named ID; further rows are ignored.
qint64 idOf(const QString& ASQL)
{
    Query q;
    q.setConnection(DMZentaro->FDConnection1);
    q.setSQL(ASQL);
    q.open();
    return q.isEmpty() ? 0 : q.fieldByName(QStringLiteral("ID")).asLargeInt();
}

// Measures wall-clock time on the calling thread, in milliseconds: 2,500,000 ns come back as 2.5.
// Work that AWork merely queues for later is not in the figure.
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
    // Must come before QApplication, whose constructor picks the platform plugin. A value already
    // in the environment is kept, so the run can still be watched on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times keyword and status assignment on selected items."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("A copy of a collection made by zentaro_fill."));
    const QCommandLineOption itemsOption(QStringLiteral("items"), QStringLiteral("Items selected."), QStringLiteral("N"),
                                         QStringLiteral("1000"));
    const QCommandLineOption scriptOption(QStringLiteral("script"), QStringLiteral("isql-fb script to write."),
                                          QStringLiteral("FILE"));
    parser.addOptions({itemsOption, scriptOption});
    parser.process(app);
    // showHelp ends the process with code 2, so the first() below has an element to return.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString path = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    // toInt gives 0 for text that is no number, and max lifts 0 and negative values to 1: "--items
    // abc" selects one item.
    const int items = std::max(1, parser.value(itemsOption).toInt());

    // Set before the page is created and loaded, since the rows of the loaded page are the ones
    // selected.
    Settings->PageSize = items;
    // Locals are destroyed in reverse order, so the data module outlives the lists and the page
    // declared after it.
    TDMZentaro dm;
    if (!dm.SetConnection(path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    TDMZentaroList lists;
    {
        TZentaroTransaction tx(*DMZentaro->FDConnection1);
        for (const char* name : {"Bench A1", "Bench A2"})
            tx.exec(QStringLiteral("INSERT INTO CON_KEYWORDS (NAME, NAME_EN, SYS) SELECT ?, ?, 0 FROM RDB$DATABASE "
                                   "WHERE NOT EXISTS (SELECT 1 FROM CON_KEYWORDS WHERE NAME = ?)"),
                    {QString::fromLatin1(name), QString::fromLatin1(name), QString::fromLatin1(name)});
        tx.commitAndAnnounce();
    }
    // Looked up after the commit, because the keywords may come from an earlier run and the INSERT
    // above returns no ID.
    const qint64 k1 = idOf(QStringLiteral("SELECT ID FROM CON_KEYWORDS WHERE NAME = 'Bench A1'"));
    const qint64 k2 = idOf(QStringLiteral("SELECT ID FROM CON_KEYWORDS WHERE NAME = 'Bench A2'"));
    // The two statuses are system rows found by SYS_INDEX, so their names play no part.
    const qint64 trade = idOf(QStringLiteral("SELECT ID FROM CON_STATUS WHERE SYS = 1 AND SYS_INDEX = 3"));
    const qint64 sell = idOf(QStringLiteral("SELECT ID FROM CON_STATUS WHERE SYS = 1 AND SYS_INDEX = 4"));

    // A file used before starts without the links this benchmark makes.
    {
        TZentaroTransaction tx(*DMZentaro->FDConnection1);
        // Both deletes cover the whole file, not just the items of the page: Trade and Sell links
        // that were there before are lost too.
        tx.exec(QStringLiteral("DELETE FROM CON_COL_KEY_LINK WHERE KEY_ID IN (?, ?)"), {k1, k2});
        tx.exec(QStringLiteral("DELETE FROM CON_COL_STA_LINK WHERE STA_ID IN (?, ?)"), {trade, sell});
        tx.commitAndAnnounce();
    }

    TfrmZentaroCollection page;
    page.resize(1200, 800);
    page.SetDataSetMain(true, -1);
    page.SetStatusGrid();
    // A reference to the page's own dataset, so the sorts below reorder the rows the page holds.
    Query& list = *page.tabCollectionList;
    std::printf("items %d, rows on the page %d\n", page.FRecCount, list.recordCount());
    GridView* view = page.dbgList->activeView();
    // The range covers only column 0, from the first to the last loaded row (0 to 999 for 1000
    // rows); the Rows flag widens it to whole rows.
    view->selectionModel()->select(QItemSelection(page.dsCollectionList->index(0, 0),
                                                  page.dsCollectionList->index(list.recordCount() - 1, 0)),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Taken once, before the first assignment, so the statement-only timings below work on the
    // same items whatever a refresh does to the selection.
    const QList<qint64> pageIds = page.SelectedItemIds();
    const qsizetype selected = pageIds.size();

    // Answers the pickers in place of a user: it ticks by ID and returns Accepted, so EditKeywords
    // and EditStatuses run through without input. The lambda captures locals of main by reference,
    // so it must not be called after main returns.
    TfrmZentaroCollection::ExecAssignDialog = [&](QDialog& dialog) {
        if (auto* keywords = qobject_cast<TfrmZentaroMultiSelectKeywords*>(&dialog)) {
            keywords->ClickTick(k1);
            keywords->ClickTick(k2);
        } else if (auto* statuses = qobject_cast<TfrmZentaroMultiSelectStatus*>(&dialog)) {
            // The lists are loaded before the tick, so that Trade is there to be ticked.
            statuses->LoadLists();
            statuses->ClickTick(trade);
        }
        return int(QDialog::Accepted);
    };
    // The timed call is an argument of printf, so the work is finished before the line appears.
    // The figure includes the ticks made by the hook above.
    std::printf("keyword assignment, 2 keywords to %lld items: %.1f ms\n", static_cast<long long>(selected),
                timed([&] { page.EditKeywords(); }));
    std::printf("status assignment, Trade to %lld items: %.1f ms\n", static_cast<long long>(selected),
                timed([&] { page.EditStatuses(); }));
    std::printf("tick of the status tab, Sell linked to %lld items: %.1f ms\n", static_cast<long long>(selected),
                timed([&] {
                    // The timer's handler is called directly after the edit handler, which keeps
                    // the timer's delay out of the figure.
                    page.tvStatusListCHECKEDPropertiesEditValueChanged(sell, true);
                    page.tmrStatusListCheckTimer();
                }));
    std::printf("untick of the status tab, Sell unlinked from %lld items: %.1f ms\n", static_cast<long long>(selected),
                timed([&] {
                    // Relies on the Sell links made by the previous step; run first, it would have
                    // nothing to unlink.
                    page.tvStatusListCHECKEDPropertiesEditValueChanged(sell, false);
                    page.tmrStatusListCheckTimer();
                }));
    std::printf("in-memory re-sort of the %d loaded rows by name: %.1f ms\n", list.recordCount(),
                timed([&] { SortDataSet(&list, {QStringLiteral("NAME")}, {}); }));
    std::printf("in-memory re-sort of the %d loaded rows by country, year descending: %.1f ms\n", list.recordCount(),
                timed([&] {
                    // The first list gives the sort keys in order, the second those that run
                    // descending: countries ascend, and within one country 2001 comes before 1990.
                    SortDataSet(&list, {QStringLiteral("COU_ID"), QStringLiteral("ISSUED_YEAR")},
                                {QStringLiteral("ISSUED_YEAR")});
                }));

    // Where the time goes: the statements alone (on the page's items), and the refresh of the
    // status views that follows every assignment.
    std::printf("  statements alone, Sell linked to %lld items: %.1f ms\n", static_cast<long long>(pageIds.size()),
                timed([&] {
                    // Sell was unlinked by the untick above, so these are real inserts again; the
                    // next step removes them.
                    TZentaroTransaction tx(*DMZentaro->FDConnection2);
                    StatusAssignment::LinkItems(tx, pageIds, sell);
                    tx.commitAndAnnounce();
                }));
    std::printf("  statements alone, Sell unlinked from %lld items: %.1f ms\n", static_cast<long long>(pageIds.size()),
                timed([&] {
                    TZentaroTransaction tx(*DMZentaro->FDConnection2);
                    StatusAssignment::UnlinkItems(tx, pageIds, sell);
                    tx.commitAndAnnounce();
                }));
    std::printf("  statements alone, 2 keywords removed from and added to %lld items: %.1f ms\n",
                static_cast<long long>(pageIds.size()), timed([&] {
                    TZentaroTransaction tx(*DMZentaro->FDConnection1);
                    TLinkChoice choice;
                    // The links made by EditKeywords are still there, so the removal has rows to
                    // delete and the add puts them back. Both calls share one transaction and one
                    // commit.
                    choice.remove = {k1, k2};
                    KeywordLinks::AssignToItems(tx, pageIds, choice);
                    // The choice is reused, so the removals must be cleared, or the second call
                    // would name the same keywords in both lists.
                    choice.remove.clear();
                    choice.add = {k1, k2};
                    KeywordLinks::AssignToItems(tx, pageIds, choice);
                    tx.commitAndAnnounce();
                }));
    std::printf("  status tree (SetViewByStatusGrid): %.1f ms\n", timed([&] { page.SetViewByStatusGrid(true); }));
    std::printf("  status filter list (SetStatusFilter): %.1f ms\n", timed([&] { page.SetStatusFilter(); }));
    std::printf("  ticks of the focused item (SetStatusDetails): %.1f ms\n", timed([&] { page.SetStatusDetails(); }));

    if (parser.isSet(scriptOption)) {
        QFile file(parser.value(scriptOption));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        QTextStream out(&file);
        // The next items (after the page), as the keyword assignment writes them.
        Query next;
        next.setConnection(DMZentaro->FDConnection1);
        // The single arg call fills both %1 places: with 1000 items it reads rows 1001 to 2000 in
        // ID order. A file with no more than 1000 items gives a script with only the COMMIT.
        next.setSQL(QStringLiteral("SELECT FIRST %1 SKIP %1 ID FROM CON_COLLECTION ORDER BY ID").arg(items));
        next.open();
        int n = 0;
        for (next.first(); !next.eof(); next.next(), ++n) {
            const qint64 id = next.fieldByName(QStringLiteral("ID")).asLargeInt();
            // Two INSERTs, each with its own GUID, and one UPDATE per item: 1000 items make 3000
            // statements, while n counts items.
            for (qint64 k : {k1, k2})
                out << "INSERT INTO CON_COL_KEY_LINK (UNIQUE_GUID, COL_ID, KEY_ID, SYNC) VALUES ('" << NewGuidText()
                    << "', " << id << ", " << k << ", 1);\n";
            out << "UPDATE CON_COLLECTION SET RECORD_LAST_EDIT = CURRENT_DATE, RECORD_LAST_COLNECT_DATA_EDIT = "
                   "CURRENT_TIMESTAMP WHERE ID = "
                << id << ";\n";
        }
        // The single COMMIT at the end keeps all the statements in one transaction.
        out << "COMMIT;\n";
        std::printf("script for %d items written\n", n);
    }
    return 0;
}
