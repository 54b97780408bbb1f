// The ORDER BY text and the page window of the collection browser's main list.

#include "data/ZentaroCollectionFilter.h"

#include <gtest/gtest.h>

namespace {

// One row of the sort table. The sort list gives the keys in their order of importance, desc names
// those that run descending, and expected is the whole clause compared character by character, so
// its leading blank and the blank after DESC count.
struct OrderCase
{
    const char* what;
    QStringList sort;
    QStringList desc;
    QString expected;
};

// Keys match whatever their case and outer blanks, and each known one becomes a fixed term: COU_ID
// sorts by COL.COU_NAME, while NAME_YEAR stays without a prefix. Unknown keys fall out one by one,
// and when none is left the text is empty, so no bare ORDER BY reaches the statement.
TEST(CollectionOrderBy, SortListsBecomeKnownTermsOnly)
{
    const OrderCase cases[] = {
        {"empty", {}, {}, QString()},
        {"country by name, descending", {"COU_ID"}, {"COU_ID"}, " ORDER BY COL.COU_NAME DESC "},
        {"sum then name", {"SUM_VALUE_SELL", "name"}, {}, " ORDER BY Q.SUM_VALUE_SELL,COL.NAME"},
        {"lower-case descending", {"NAME_SORT"}, {"name_sort"}, " ORDER BY COL.NAME_SORT DESC "},
        {"purchase and sale sums", {"SUM_PURCHASE_SUM", "SUM_SALE_SUM"}, {"SUM_SALE_SUM"},
         " ORDER BY P.SUM_PURCHASE_SUM,S.SUM_SALE_SUM DESC "},
        {"select-list names", {"NAME_YEAR", "INDEX_AUTO_SHOW", "STATUS_NAME"}, {},
         " ORDER BY NAME_YEAR,INDEX_AUTO_SHOW,STATUS_NAME"},
        {"catalogue companion", {" catalog_number_k "}, {}, " ORDER BY COL.CATALOG_NUMBER_K"},
        {"injected text dropped", {"NAME; DROP TABLE X"}, {}, QString()},
        {"unknown key among known ones", {"NAME", "NAME; DROP TABLE X", "ISSUED_YEAR"}, {"ISSUED_YEAR"},
         " ORDER BY COL.NAME,COL.ISSUED_YEAR DESC "},
        {"pictures do not sort", {"IMAGE_FRONT_SMALL"}, {}, QString()},
        {"a key given twice counts once", {"NAME", "name"}, {}, " ORDER BY COL.NAME"},
        {"the ascending list has no say", {"MINT"}, {}, " ORDER BY COL.MINT"},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(BuildOrderByClause(c.sort, c.desc), c.expected) << c.what;
}

struct WindowCase
{
    // Printed with a failing check, because the rows share one loop and the line number alone
    // would not tell them apart.
    const char* what;
    // A window narrower than pageSize is kept as it is: 0 to 100 stays 0 to 100 with a page size
    // of 1000.
    int from, to, count, pageSize;
    // The expected view count is the number of items really on the page, which can be less than
    // expTo - expFrom.
    int expFrom, expTo, expView;
};

// To is not cut down to the count: 4000 to 5000 over 4500 items keeps To at 5000 and shows 4500 -
// 4000 = 500. Only a count below From sends the window back to the start; an equal count keeps it
// and shows 0.
TEST(CollectionPageWindow, WindowAndItemsOnThePage)
{
    const WindowCase cases[] = {
        {"first page of many", 0, 1000, 5000, 1000, 0, 1000, 1000},
        {"last, short page", 4000, 5000, 4500, 1000, 4000, 5000, 500},
        {"count equals From: empty page", 1000, 2000, 1000, 1000, 1000, 2000, 0},
        {"count below From: back to the first window", 2000, 3000, 1500, 1000, 0, 1000, 1000},
        {"filtered to few: back to the start", 2000, 3000, 12, 1000, 0, 1000, 12},
        {"To at the count", 0, 100, 100, 1000, 0, 100, 100},
        {"empty collection", 0, 1000, 0, 1000, 0, 1000, 0},
        {"negative From clamped", -50, 100, 500, 1000, 0, 100, 100},
        {"To below From clamped", 300, 200, 500, 1000, 300, 300, 0},
    };
    for (const WindowCase& c : cases) {
        const TCollectionPageWindow w = CollectionPageWindow(c.from, c.to, c.count, c.pageSize);
        EXPECT_EQ(w.from, c.expFrom) << c.what;
        EXPECT_EQ(w.to, c.expTo) << c.what;
        EXPECT_EQ(w.recCountView, c.expView) << c.what;
    }
}

TEST(CollectionPageWindow, StatementTakesTheWindowAndTheTexts)
{
    TCollectionPageWindow w;
    w.from = 2000;
    w.to = 3000;
    TCollectionPageWindow first;
    // From is left at its default, which the SKIP 0 below relies on.
    first.to = 1000;
    const QString sql = CollectionMainSQL(QStringLiteral(" WHERE (COL.ID > 1)"), QStringLiteral(" ORDER BY COL.NAME"), first);
    EXPECT_TRUE(sql.startsWith(QLatin1String("SELECT FIRST 1000 SKIP 0 "))) << sql.toStdString();
    // Two blanks stand before ORDER BY: one separates the two texts and the other leads the sort
    // text itself.
    EXPECT_TRUE(sql.endsWith(QLatin1String(" WHERE (COL.ID > 1)  ORDER BY COL.NAME"))) << sql.toStdString();
    // The page never sorts by more than it is told.
    EXPECT_EQ(sql.count(QLatin1String("ORDER BY")), 1);
    // A later page chooses its window over the item keys.
    const QString later = CollectionMainSQL(QStringLiteral(" WHERE (COL.ID > 1)"), QStringLiteral(" ORDER BY COL.NAME"), w);
    EXPECT_TRUE(later.contains(QLatin1String("FIRST 1000 SKIP 2000 COL.ID AS PAGE_ID"))) << later.toStdString();
    // The order of a subquery does not carry over to the outer query in SQL, so the sort text has
    // to appear twice.
    EXPECT_EQ(later.count(QLatin1String(" ORDER BY COL.NAME")), 2);
    // A sort by a computed column chooses the window over the item keys first; the sort terms
    // stay those it was given.
    const QString bySum = CollectionMainSQL(QString(), QStringLiteral(" ORDER BY Q.SUM_VALUE_SELL DESC "), w);
    EXPECT_EQ(bySum.count(QLatin1String(" ORDER BY Q.SUM_VALUE_SELL DESC ")), 2) << bySum.toStdString();
    // Together with the check above, this shows that no third sort, such as a tie-breaker, was
    // added.
    EXPECT_EQ(bySum.count(QLatin1String("ORDER BY")), 2);
    EXPECT_TRUE(bySum.contains(QLatin1String("FIRST 1000 SKIP 2000 COL.ID AS PAGE_ID")));
    EXPECT_EQ(CollectionCountSQL(QString()).trimmed(), QStringLiteral("SELECT   COUNT(COL.ID) AS REC_COUNT FROM   CON_COLLECTION COL"));
}

} // namespace
