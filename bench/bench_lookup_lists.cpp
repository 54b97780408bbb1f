// Opens every lookup list of the lookup-list module on a collection database and checks the
// distinct-value lists: no empty value, no value twice (also not in another letter case).
//
//   bench_lookup_lists <database.fdb> [runs]
//
// Make the database with zentaro_fill (for example --seed --items 100000). Each list is
// opened through its own SetDataSet routine; the figure is the best of the runs (default 3).

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "framework/HvxSettings.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Ties one opening routine to the query it fills, so that main can time and check every list in
// one loop. The query pointer is borrowed from the TDMZentaroList object in main, which has to
// outlive the cases.
struct ListCase
{
    const char* name;
    std::function<void(bool)> define;
    Query* list;
    QString valueField;  // distinct-value lists: the column to check
};

} // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin while the application object is constructed, so the variable
    // has to be set first. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_lookup_lists <database.fdb> [runs]\n");
        return 2;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    // atoi returns 0 for text that is not a number, and max turns that into 1, so each timing loop
    // below runs at least once and no best time stays at its 1e9 start value.
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    Settings->DatabaseVersion = 110;
    TDMZentaro dm;
    if (!dm.SetConnection(path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    // Declared after dm, so it is destroyed before the connection's data module.
    TDMZentaroList lists;
    TDMZentaroList* l = &lists;
    const qint64 items = dm.FDConnection1->execSQLScalar(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")).toLongLong();
    std::printf("%s: %lld items\n\n", qPrintable(QFileInfo(path).fileName()), items);

// One name serves as both the printed label and the call: LIST(SetDataSetMint, tabMint, "MINT")
// yields the label SetDataSetMint and a lambda calling l->SetDataSetMint(open). The lambda
// captures the local pointer l, so the macro works only where a variable of that name is in scope.
#define LIST(routine, query, field) \
    ListCase{#routine, [l](bool open) { l->routine(open); }, l->query, QStringLiteral(field)}
    // An empty field name leaves a list out of the value check and out of the joint opening
    // further down; it is still timed.
    const std::vector<ListCase> cases = {
        LIST(SetDataSetCountry, tabCountry, ""),
        LIST(SetDataSetKeywords, tabKeywords, ""),
        ListCase{"SetDataSetPeople", [l](bool open) { l->SetDataSetPeople(open); }, l->tabPeople, QString()},
        LIST(SetDataSetCondition, tabCondition, ""),
        LIST(SetDataSetCountrySys, tabCountrySys, ""),
        LIST(SetDataSetKeywordsSys, tabKeywordsSys, ""),
        LIST(SetDataSetStatusSys, tabStatusSys, ""),
        LIST(SetDataSetCountryInColl, tabCountryInColl, ""),
        LIST(SetDataSetKeywordsInColl, tabKeywordsInColl, ""),
        LIST(SetDataSetPeopleInColl, tabPeopleInColl, ""),
        LIST(SetDataSetPeoplePurchaseFromInColl, tabPeoplePurchaseFromInColl, ""),
        LIST(SetDataSetPeopleSoldToInColl, tabPeopleSoldToInColl, ""),
        LIST(SetDataSetConditionInColl, tabConditionInColl, "CONDITION"),
        LIST(SetDataSetAlbum, tabAlbum, "LOCATION_ALBUM"),
        LIST(SetDataSetLocation1, tabLocation1, "LOCATION1"),
        LIST(SetDataSetCertifiedBy, tabCertifiedBy, "CERTIFIED_BY"),
        LIST(SetDataSetSeries, tabSeries, "SERIES"),
        LIST(SetDataSetDenomination, tabDenomination, "DENOMINATION"),
        LIST(SetDataSetCurrency, tabCurrency, "CURRENCY"),
        LIST(SetDataSetDistribution, tabDistribution, "DISTRIBUTION"),
        LIST(SetDataSetMint, tabMint, "MINT"),
        LIST(SetDataSetComposition, tabComposition, "COMPOSITION"),
        LIST(SetDataSetCompositionDetails, tabCompositionDetails, "COMPOSITION_DETAILS"),
        LIST(SetDataSetEdge, tabEdge, "EDGE"),
        LIST(SetDataSetRim, tabRim, "RIM"),
        LIST(SetDataSetShape, tabShape, "SHAPE"),
        LIST(SetDataSetOrientation, tabOrientation, "ORIENTATION"),
        LIST(SetDataSetMotifObverse, tabMotifObverse, "MOTIF_OBVERSE"),
        LIST(SetDataSetMotifReverse, tabMotifReverse, "MOTIF_REVERSE"),
        LIST(SetDataSetGroupName, tabGroup, "GROUP_NAME"),
        LIST(SetDataSetCustom3, tabCustom3, "CUSTOM3"),
    };
#undef LIST

    QElapsedTimer timer;
    double startBest = 1e9;
    for (int r = 0; r < runs; ++r) {
        timer.start();
        lists.SetDataSetApplicationStart();
        startBest = std::min(startBest, timer.nsecsElapsed() / 1e6);
    }

    int problems = 0;
    double total = 0;
    std::printf("%-36s %8s %10s  %s\n", "list", "rows", "best ms", "check");
    for (const ListCase& c : cases) {
        double best = 1e9;
        for (int r = 0; r < runs; ++r) {
            timer.start();
            c.define(true);
            best = std::min(best, timer.nsecsElapsed() / 1e6);
        }
        // Adds up the best run of each list, so the total can be lower than any single pass
        // through all of them.
        total += best;
        QString check;
        if (!c.valueField.isEmpty()) {
            QSet<QString> seen;
            int empty = 0;
            int twice = 0;
            // Fetched once, after the last reopening; the same reference then reads whichever row
            // the cursor is on.
            Field& f = c.list->fieldByName(c.valueField);
            for (c.list->first(); !c.list->eof(); c.list->next()) {
                // NULL, zero-length and blank-only values all count as empty.
                if (f.isNull() || f.asString().trimmed().isEmpty())
                    ++empty;
                // Case folding makes "Reeded" and "REEDED" the same key, but blanks are kept, so
                // "Reeded " is a different one. Each occurrence after the first counts: "Plain",
                // "PLAIN", "plain" gives 2. A second empty value counts under both headings.
                const QString key = f.asString().toCaseFolded();
                if (seen.contains(key))
                    ++twice;
                seen.insert(key);
            }
            check = empty || twice ? QStringLiteral("%1 empty, %2 twice").arg(empty).arg(twice) : QStringLiteral("ok");
            // Counts lists, not values: a list with 3 empty and 2 repeated values adds 1.
            if (empty || twice)
                ++problems;
        }
        std::printf("%-36s %8d %10.1f  %s\n", c.name, c.list->recordCount(), best, qPrintable(check));
    }
    std::printf("\nall lists one after the other: %.1f ms; SetDataSetApplicationStart: %.1f ms\n", total, startBest);

    // Every list open, then reopened after a bulk change: one pass per table for the value lists.
    QList<Query*> valueLists;
    // Relies on the loop above, whose last define(true) for each case was not followed by a
    // closing call.
    for (const ListCase& c : cases)
        if (!c.valueField.isEmpty())
            valueLists << c.list;
    double together = 1e9;
    double tagsDoDefault = 1e9;
    for (int r = 0; r < runs; ++r) {
        timer.start();
        lists.OpenValueListsTogether(valueLists);
        together = std::min(together, timer.nsecsElapsed() / 1e6);
        timer.start();
        lists.SetDataSetTagsDoDefault();
        tagsDoDefault = std::min(tagsDoDefault, timer.nsecsElapsed() / 1e6);
    }
    std::printf("the %lld value lists opened together: %.1f ms; SetDataSetTagsDoDefault with every list open: %.1f ms\n",
                qlonglong(valueLists.size()), together, tagsDoDefault);
    std::printf("distinct-value lists with problems: %d\n", problems);
    // The exit code lets a script tell the outcomes apart: 0 for no problems, 1 when the database
    // cannot be opened, 2 for a missing argument, 3 when a list failed the check.
    return problems ? 3 : 0;
}
