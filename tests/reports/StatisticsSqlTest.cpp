// The statistics statement of every grouping, run on a small collection.

#include "data/DataBaseTestSupport.h"

#include "data/ZentaroStatisticsSql.h"
#include "platform/firebird/Firebird.h"

#include <QMap>

namespace {

// Key for the rows whose NAME is null or blank. It differs from "...", which is a name that the
// statement itself returns.
constexpr const char* Undefined = "<undefined>";

// The rows of one grouping by their NAME (null or blank: Undefined), each a column-to-value map.
using StatisticsRows = QMap<QString, QMap<QString, QVariant>>;

// Runs the built statements directly on a new database, without the page. Tests call fill for the
// sample and rows for the result of one grouping.
class StatisticsSqlTest : public NewDatabaseTest
{
protected:
    StatisticsRows rows(int AViewBy, const QString& AWhere = QString())
    {
        auto tx = att->startTransaction(fb::TxMode::ReadOnly);
        fb::Statement st(*att, BuildStatisticsSql(AViewBy, AWhere), tx.get());
        StatisticsRows out;
        const QVector<QVariantList> all = st.fetchAll(*tx);
        const int nameColumn = st.columnIndex(QStringLiteral("NAME"));
        for (const QVariantList& row : all) {
            const QVariant name = row.at(nameColumn);
            // Null and blank names share one key, so a statement that returned a row for each
            // would be caught by the duplicate check below.
            const QString key = name.isNull() || name.toString().trimmed().isEmpty() ? QString::fromLatin1(Undefined)
                                                                                     : name.toString();
            // The check does not stop the run; the later of two equal names overwrites the values
            // of the earlier one.
            EXPECT_FALSE(out.contains(key)) << "two rows for " << key.toStdString() << " in grouping " << AViewBy;
            QMap<QString, QVariant>& r = out[key];
            // Values are stored under their column names, so the tests do not depend on the order
            // of the columns.
            for (int c = 0; c < st.columns().size(); ++c)
                r.insert(st.columns().at(c).name, row.at(c));
        }
        tx->commit();
        return out;
    }

    qint64 statusId(int ASysIndex)
    {
        // The built-in statuses are found by SYS_INDEX, not by a fixed id. MIN always returns one
        // row, so an unknown index gives NULL, which becomes 0.
        return value(QStringLiteral("SELECT MIN(ID) FROM CON_STATUS WHERE SYS_INDEX = ?"), {ASysIndex}).toLongLong();
    }

    // Three items:
    //  1 "Slovenia", keywords K1 K2 K3, status Have; quantity rows Fine (F) 4 x price 2.5 certified
    //    "NGC", Very Fine (VF) 1 x 7 certified "", Very Fine (VF) 2 x 1 certified null; bought
    //    from Ana (1 for 10) and from nobody (2 for 5), sold to Ana (1 for 12).
    //  2 "Slovenia", nothing else but a sale to nobody (3 for 9).
    //  3 country blank, one quantity row Fine (F) 1 x catalogue 3 certified "  ".
    void fill()
    {
        const auto exec = [this](const char* sql, const QVariantList& params = {}) {
            att->execute(QString::fromLatin1(sql), params);
        };
        exec("INSERT INTO CON_COLLECTION (ID, NAME, COU_NAME) VALUES (1, 'One', 'Slovenia')");
        exec("INSERT INTO CON_COLLECTION (ID, NAME, COU_NAME) VALUES (2, 'Two', 'Slovenia')");
        exec("INSERT INTO CON_COLLECTION (ID, NAME, COU_NAME) VALUES (3, 'Three', '   ')");
        // Three keywords on one item, so that a grouping that counts the item only once, or gives
        // it to one keyword only, is noticed.
        for (int k = 1; k <= 3; ++k) {
            exec("INSERT INTO CON_KEYWORDS (ID, NAME, SYS) VALUES (?, ?, 0)", {900 + k, QStringLiteral("K%1").arg(k)});
            exec("INSERT INTO CON_COL_KEY_LINK (KEY_ID, COL_ID) VALUES (?, 1)", {900 + k});
        }
        // Only item 1 gets a status, which leaves items 2 and 3 for the undefined row of the
        // status grouping.
        exec("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (1, ?)", {statusId(1)});
        exec("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION, CERTIFIED_BY, QUANTITY_HAVE, VALUE_PRICE)"
             " VALUES (1, 'Fine (F)', 'NGC', 4, 2.5)");
        exec("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION, CERTIFIED_BY, QUANTITY_HAVE, VALUE_PRICE)"
             " VALUES (1, 'Very Fine (VF)', '', 1, 7)");
        // Very Fine occurs twice on the same item, so counting items (1) and summing quantities (1
        // + 2 = 3) give different results.
        exec("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION, CERTIFIED_BY, QUANTITY_HAVE, VALUE_PRICE)"
             " VALUES (1, 'Very Fine (VF)', NULL, 2, 1)");
        exec("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION, CERTIFIED_BY, QUANTITY_HAVE, VALUE_CATALOG)"
             " VALUES (3, 'Fine (F)', '  ', 1, 3)");
        exec("INSERT INTO CON_PEOPLE (ID, NAME) VALUES (77, 'Ana')");
        exec("INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, PEO_ID, PURCHASE_QUANTITY, PURCHASE_SUM) VALUES (1, 77, 1, 10)");
        // A purchase without a person is not the same as no purchase: this one must appear under
        // "...", whereas an item never bought has no row there.
        exec("INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, PEO_ID, PURCHASE_QUANTITY, PURCHASE_SUM) VALUES (1, NULL, 2, 5)");
        exec("INSERT INTO CON_COLLECTION_SALES (COL_ID, PEO_ID, SALE_QUANTITY, SALE_SUM) VALUES (1, 77, 1, 12)");
        exec("INSERT INTO CON_COLLECTION_SALES (COL_ID, PEO_ID, SALE_QUANTITY, SALE_SUM) VALUES (2, NULL, 3, 9)");
    }
};

// Not even an undefined row with a count of 0 may appear when there are no items.
TEST_F(StatisticsSqlTest, AnEmptyCollectionGivesNoRowsInAnyGrouping)
{
    for (int viewBy = 0; viewBy < StatisticsGroupingCount; ++viewBy)
        EXPECT_TRUE(rows(viewBy).isEmpty()) << "grouping " << viewBy;
}

// One expected cell: the value of a column in the row called name, in the grouping viewBy. The
// text in why is printed when the check fails.
struct Expected
{
    int viewBy;
    const char* name;  // the group, Undefined for the undefined row
    const char* column;
    double value;
    const char* why;
};

// Item 1 has three quantity rows, two purchases and one sale. A plain join of these tables would
// repeat each purchase three times and give 45 instead of 15, so the sums show that each table is
// added up on its own.
TEST_F(StatisticsSqlTest, EachKindOfGroupingCountsAndSumsItsOwnRows)
{
    fill();
    // In the detail groupings "..." means that a row exists without a value, and the undefined row
    // means that the item has no such row. For the certification, the empty, missing and blank
    // entries of items 1 and 3 give "..." a count of 2, and item 2 is undefined. Their quantities
    // are 1 + 2 + 1 = 4 and their prices 7 x 1 + 1 x 2 = 9.
    const Expected cases[] = {
        {sgCountry, "Slovenia", "REC_COUNT", 2, "two items of one country"},
        {sgCountry, Undefined, "REC_COUNT", 1, "a blank country is undefined"},
        {sgCountry, "Slovenia", "SUM_VALUE_QUANTITY_PRICE", 2.5 * 4 + 7 * 1 + 1 * 2, "price times quantity had"},
        {sgCountry, "Slovenia", "SUM_VALUE_PRICE", 2.5 + 7 + 1, "price alone"},
        {sgCountry, "Slovenia", "SUM_STATUS_HAVE_QUANTITY", 1, "one item with the status Have"},
        {sgCountry, "Slovenia", "SUM_PURCHASE_SUM", 15, "both purchases of item 1"},
        {sgCountry, "Slovenia", "SUM_SALE_QUANTITY_SUM", 4, "sales of items 1 and 2"},
        {sgKeywords, "K1", "REC_COUNT", 1, "an item with three keywords counts in each"},
        {sgKeywords, "K2", "REC_COUNT", 1, "an item with three keywords counts in each"},
        {sgKeywords, "K3", "REC_COUNT", 1, "an item with three keywords counts in each"},
        {sgKeywords, "K3", "SUM_QUANTITY_HAVE", 7, "the keyword's item's quantities"},
        {sgKeywords, Undefined, "REC_COUNT", 2, "items without keywords"},
        {sgStatus, Undefined, "REC_COUNT", 2, "items without status"},
        {sgCondition, "Fine (F)", "REC_COUNT", 2, "items 1 and 3 have Fine rows"},
        {sgCondition, "Fine (F)", "SUM_QUANTITY_HAVE", 5, "only the Fine rows"},
        {sgCondition, "Fine (F)", "SUM_VALUE_QUANTITY_PRICE", 10, "2.5 x 4"},
        {sgCondition, "Very Fine (VF)", "REC_COUNT", 1, "item 1 once for its two VF rows"},
        {sgCondition, "Very Fine (VF)", "SUM_QUANTITY_HAVE", 3, "only the VF rows"},
        {sgCondition, "Very Fine (VF)", "SUM_VALUE_QUANTITY_PRICE", 9, "7 x 1 + 1 x 2"},
        {sgCondition, Undefined, "REC_COUNT", 1, "item 2 has no quantity rows"},
        {sgCondition, Undefined, "SUM_QUANTITY_HAVE", 0, "no rows, no quantity"},
        {sgCondition, Undefined, "SUM_PURCHASE_SUM", 0, "item 2 bought nothing"},
        {sgCertifiedBy, "NGC", "REC_COUNT", 1, "one item certified"},
        {sgCertifiedBy, "NGC", "SUM_QUANTITY_HAVE", 4, "the NGC row"},
        {sgCertifiedBy, "...", "REC_COUNT", 2, "items 1 and 3 once each, empty and missing alike"},
        {sgCertifiedBy, "...", "SUM_QUANTITY_HAVE", 4, "1 + 2 of item 1 and 1 of item 3"},
        {sgCertifiedBy, "...", "SUM_VALUE_QUANTITY_PRICE", 9, "the uncertified rows' prices"},
        {sgCertifiedBy, "...", "SUM_VALUE_CATALOG", 3, "item 3's blank row"},
        {sgCertifiedBy, Undefined, "REC_COUNT", 1, "item 2 has no quantity rows"},
        {sgAlbum, "...", "REC_COUNT", 2, "no album: one group of items with rows"},
        {sgAlbum, "...", "SUM_QUANTITY_HAVE", 8, "all quantity rows"},
        {sgPurchasedFrom, "Ana", "REC_COUNT", 1, "bought from Ana"},
        {sgPurchasedFrom, "Ana", "SUM_PURCHASE_SUM", 10, "Ana's purchase"},
        {sgPurchasedFrom, "...", "REC_COUNT", 1, "a purchase without a person"},
        {sgPurchasedFrom, "...", "SUM_PURCHASE_QUANTITY_SUM", 2, "the purchase without a person"},
        {sgSoldTo, "...", "SUM_SALE_SUM", 9, "the sale without a person"},
        {sgSoldTo, "Ana", "SUM_SALE_SUM", 12, "sold to Ana"},
        {sgPeople, "Ana", "REC_COUNT", 1, "bought from and sold to Ana: once"},
        {sgPeople, "Ana", "SUM_PURCHASE_SUM", 10, "Ana's purchase"},
        {sgPeople, "Ana", "SUM_SALE_SUM", 12, "Ana's sale"},
        {sgPeople, "...", "REC_COUNT", 2, "items 1 and 2 without a person"},
    };
    QMap<int, StatisticsRows> byGrouping;
    for (const Expected& c : cases) {
        // Each grouping is queried once, at its first case, and later cases read the stored rows.
        if (!byGrouping.contains(c.viewBy))
            byGrouping.insert(c.viewBy, rows(c.viewBy));
        const StatisticsRows& r = byGrouping[c.viewBy];
        const QString name = QString::fromUtf8(c.name);
        // The row must exist before its value is compared: looking up a missing name in the
        // constant map would give an empty row, and its 0 would match the cases that expect 0.
        ASSERT_TRUE(r.contains(name)) << "grouping " << c.viewBy << " has no row " << c.name << " (" << c.why << ")";
        // A null value also converts to 0, so the cases with an expected 0 accept a NULL sum as
        // well.
        EXPECT_DOUBLE_EQ(r[name].value(QString::fromLatin1(c.column)).toDouble(), c.value)
            << "grouping " << c.viewBy << ", " << c.name << ", " << c.column << ": " << c.why;
    }
    // The cases only look at rows they name, so the count is needed to show that empty and missing
    // certificates did not get a further row of their own.
    EXPECT_EQ(byGrouping[sgCertifiedBy].size(), 3) << "NGC, ... and the undefined row";
}

TEST_F(StatisticsSqlTest, EveryGroupingRunsWithAQuickFilterAndKeepsTheResultColumns)
{
    fill();
    // The condition is put into the statement as it stands, so it brings its own leading blank and
    // WHERE. It names the alias COL, which the statement of every grouping therefore has to offer
    // for the collection.
    const QString where = QStringLiteral(" WHERE COL.ID IN (1, 2)");
    for (int viewBy = 0; viewBy < StatisticsGroupingCount; ++viewBy) {
        auto tx = att->startTransaction(fb::TxMode::ReadOnly);
        // Uses the statement itself and not rows, because the columns are to be checked even for a
        // grouping that returns no row.
        fb::Statement st(*att, BuildStatisticsSql(viewBy, where), tx.get());
        for (const char* column : {"ID", "NAME", "REC_COUNT"})
            EXPECT_GE(st.columnIndex(QString::fromLatin1(column)), 0) << "grouping " << viewBy << ": " << column;
        // The measures in this list belong to the item groupings; for the people groupings only
        // the three common columns are checked.
        if (!IsPeopleGrouping(viewBy)) {
            for (const TStatisticsMeasure& m : StatisticsMeasures)
                EXPECT_GE(st.columnIndex(QString::fromLatin1(m.column)), 0) << "grouping " << viewBy << ": " << m.column;
        }
        // Fetching runs the statement to its end, so errors that appear only while rows are
        // computed are found too.
        st.fetchAll(*tx);
        tx->commit();
    }
    // Item 3 is filtered out: the blank country disappears.
    EXPECT_FALSE(rows(sgCountry, where).contains(QString::fromLatin1(Undefined)));
}

} // namespace
