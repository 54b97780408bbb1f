/*
 * Builds the SQL texts for the rows that hang on one item and for cumulative sums over many items;
 * it runs none of them. The single-item texts are fixed and take their values through
 * placeholders. The cumulative ones are joined from shared pieces: the outer sums, a FROM part
 * that first sums each child table per item, and the caller's WHERE text, inserted as it stands.
 * The pieces carry their own separating blanks, so trimming one breaks the statement around it.
 */
#include "data/ZentaroItemDetails.h"

namespace ItemDetails {

// The inner join leaves out a link whose keyword row no longer exists.
QString KeywordsSQL()
{
    return QStringLiteral(
        "SELECT K_LINK.ID, K_LINK.UNIQUE_GUID, K_LINK.KEY_ID, K_LINK.COL_ID, K_LINK.SYNC, KEYW.NAME AS KEY_NAME "
        "FROM CON_KEYWORDS KEYW INNER JOIN CON_COL_KEY_LINK K_LINK ON (KEYW.ID = K_LINK.KEY_ID) "
        "WHERE (K_LINK.COL_ID = ?) ORDER BY KEYW.NAME");
}

QString ImagesSQL()
{
    return QStringLiteral("SELECT * FROM CON_IMAGE WHERE (COL_ID = ?) ORDER BY POS");
}

// Without an ORDER BY these rows may come in another order than those of ImagesSQL, so match the
// two by ID and not by position.
QString ImagesAdditionalSQL()
{
    return QStringLiteral("SELECT ID, COL_ID, COLNECT_ADD, COLNECT_ADD_URL FROM CON_IMAGE WHERE (COL_ID = ?)");
}

namespace {
QString seriesColumns()
{
    // In SQL a null operand makes the whole concatenation null, hence a COALESCE around each part:
    // name Euro and year 2002 give "Euro  (2002)", and without a year "Euro  ()". The text ends in
    // a blank so that a WHERE can follow.
    return QStringLiteral(
        "SELECT ID, UNIQUE_NUMBER, COU_ID, SERIES, IMAGE_FRONT_LARGE, IMAGE_BACK_LARGE, NAME, DENOMINATION, "
        "DENOMINATION_SORT, CURRENCY, WORLD_COINS_NUMBER, CATALOG_NUMBER, "
        "COALESCE(NAME, '') || '  (' || COALESCE(CAST(ISSUED_YEAR AS VARCHAR(4)), '') || ')' AS NAME_YEAR "
        "FROM CON_COLLECTION ");
}
} // namespace

QString SeriesSQL()
{
    // A null bound for either parameter matches no row, since = is never true for null.
    return seriesColumns() + QStringLiteral("WHERE (COU_ID = ?) AND (SERIES = ?) ORDER BY DENOMINATION_SORT");
}

QString SeriesOfItemSQL()
{
    return seriesColumns() + QStringLiteral("WHERE (ID = ?)");
}

QString StatusLinksSQL()
{
    return QStringLiteral("SELECT STA_ID FROM CON_COL_STA_LINK WHERE (COL_ID = ?)");
}

} // namespace ItemDetails

namespace ItemDetails {

QString QuantityTemplateSQL()
{
    return QStringLiteral("SELECT * FROM CON_QUANTITES ORDER BY POS");
}

QString QuantitiesSQL()
{
    return QStringLiteral("SELECT * FROM CON_COLLECTION_QUANTITES WHERE (COL_ID = ?) ORDER BY CONDITION");
}

QString QuantitiesByIdSQL()
{
    return QStringLiteral("SELECT * FROM CON_COLLECTION_QUANTITES WHERE (COL_ID = ?) ORDER BY ID");
}

QString PurchasesSQL()
{
    return QStringLiteral("SELECT * FROM CON_COLLECTION_PURCHASES WHERE (COL_ID = ?)");
}

QString SalesSQL()
{
    return QStringLiteral("SELECT * FROM CON_COLLECTION_SALES WHERE (COL_ID = ?)");
}

QString PurchaseRowSQL()
{
    return QStringLiteral("SELECT * FROM CON_COLLECTION_PURCHASES WHERE (ID = ?)");
}

QString SaleRowSQL()
{
    return QStringLiteral("SELECT * FROM CON_COLLECTION_SALES WHERE (ID = ?)");
}

QStringList ItemChildRowsDeleteSQL()
{
    QStringList statements;
    // Table names cannot be bound as parameters, so they are put in from this fixed list; the
    // item's ID stays bound in each statement.
    for (const char* table : {"CON_IMAGE", "CON_COL_KEY_LINK", "CON_COL_STA_LINK", "CON_COLLECTION_QUANTITES",
                              "CON_COLLECTION_PURCHASES", "CON_COLLECTION_SALES"})
        statements << QStringLiteral("DELETE FROM %1 WHERE COL_ID = ?").arg(QString::fromLatin1(table));
    return statements;
}

namespace {

// The grouping expressions, fixed texts only.
const char* const kCumulativeGroupings[CumulativeGroupingCount] = {
    "TRIM(COALESCE(COL.COU_NAME, ''))",
    "TRIM(COALESCE(COL.SERIES, ''))",
    "TRIM(COALESCE(CAST(COL.ISSUED_YEAR AS VARCHAR(20)), ''))",
    "TRIM(COALESCE(CAST(COL.FIRST_ISSUED_YEAR AS VARCHAR(20)), ''))",
    "TRIM(COALESCE(CAST(COL.LAST_ISSUED_YEAR AS VARCHAR(20)), ''))",
    "TRIM(COALESCE(KEW.NAME, ''))",
    "TRIM(COALESCE(COL.DENOMINATION, ''))",
    "TRIM(COALESCE(COL.CURRENCY, ''))",
    "TRIM(COALESCE(COL.MINT, ''))",
    "TRIM(COALESCE(COL.DISTRIBUTION, ''))",
    "TRIM(COALESCE(COL.COMPOSITION, ''))",
    "TRIM(COALESCE(COL.COMPOSITION_DETAILS, ''))",
    "TRIM(COALESCE(COL.EDGE, ''))",
    "TRIM(COALESCE(COL.RIM, ''))",
    "TRIM(COALESCE(COL.SHAPE, ''))",
    "TRIM(COALESCE(COL.ORIENTATION, ''))",
    "TRIM(COALESCE(COL.MOTIF_OBVERSE, ''))",
    "TRIM(COALESCE(COL.MOTIF_REVERSE, ''))",
    "TRIM(COALESCE(COL.GROUP_NAME, ''))",
    "TRIM(COALESCE(COL.CUSTOM3, ''))",
};

// Each name must match an alias made in itemsWithSums, because sumsOverRows uses it both as the
// column it reads and as the name of its result.
const char* const kSumColumns[] = {
    "SUM_QUANTITY_HAVE", "SUM_QUANTITY_WISH", "SUM_QUANTITY_TRADE", "SUM_QUANTITY_SELL",
    "SUM_VALUE_SELL", "SUM_VALUE_PRICE", "SUM_VALUE_ESTIMATE_VALUE", "SUM_VALUE_CATALOG",
    "SUM_VALUE_CATALOG_2", "SUM_PURCHASE_SUM", "SUM_SALE_SUM"};

// The eleven sums over the rows of the statement.
QString sumsOverRows()
{
    // The COALESCE is needed although the derived tables already have one: an item without
    // purchases finds no row in the left join, and its SUM_PURCHASE_SUM is null.
    QStringList sums;
    for (const char* c : kSumColumns)
        sums << QStringLiteral("SUM(COALESCE(%1, 0)) AS %1").arg(QLatin1String(c));
    return sums.join(QStringLiteral(", "));
}

// The items with their per-item sums: the item table as COL and the three derived tables.
QString itemsWithSums()
{
    // Each child table is grouped by COL_ID before it is joined, so an item meets at most one row
    // of each. Joined directly, 2 quantity rows and 3 purchases would make 6 rows, counting the
    // quantities three times and the purchases twice. VALUE_SELL is multiplied by QUANTITY_SELL,
    // the other values by QUANTITY_HAVE.
    return QStringLiteral(
        "FROM CON_COLLECTION COL "
        "LEFT OUTER JOIN (SELECT COL_ID, SUM(COALESCE(QUANTITY_HAVE, 0)) AS SUM_QUANTITY_HAVE, "
        "SUM(COALESCE(QUANTITY_WISH, 0)) AS SUM_QUANTITY_WISH, "
        "SUM(COALESCE(QUANTITY_TRADE, 0)) AS SUM_QUANTITY_TRADE, "
        "SUM(COALESCE(QUANTITY_SELL, 0)) AS SUM_QUANTITY_SELL, "
        "SUM(COALESCE(VALUE_SELL, 0) * COALESCE(QUANTITY_SELL, 0)) AS SUM_VALUE_SELL, "
        "SUM(COALESCE(VALUE_PRICE, 0) * COALESCE(QUANTITY_HAVE, 0)) AS SUM_VALUE_PRICE, "
        "SUM(COALESCE(VALUE_ESTIMATE_VALUE, 0) * COALESCE(QUANTITY_HAVE, 0)) AS SUM_VALUE_ESTIMATE_VALUE, "
        "SUM(COALESCE(VALUE_CATALOG, 0) * COALESCE(QUANTITY_HAVE, 0)) AS SUM_VALUE_CATALOG, "
        "SUM(COALESCE(VALUE_CATALOG_2, 0) * COALESCE(QUANTITY_HAVE, 0)) AS SUM_VALUE_CATALOG_2 "
        "FROM CON_COLLECTION_QUANTITES GROUP BY COL_ID) Q ON (Q.COL_ID = COL.ID) "
        "LEFT OUTER JOIN (SELECT COL_ID, SUM(COALESCE(PURCHASE_SUM, 0)) AS SUM_PURCHASE_SUM "
        "FROM CON_COLLECTION_PURCHASES GROUP BY COL_ID) P ON (P.COL_ID = COL.ID) "
        "LEFT OUTER JOIN (SELECT COL_ID, SUM(COALESCE(SALE_SUM, 0)) AS SUM_SALE_SUM "
        "FROM CON_COLLECTION_SALES GROUP BY COL_ID) S ON (S.COL_ID = COL.ID) ");
}

} // namespace

QString CumulativeSQL(int AGrouping, const QString& AWhere)
{
    if (AGrouping < 0 || AGrouping >= CumulativeGroupingCount)
        AGrouping = 0;
    const QString name = QLatin1String(kCumulativeGroupings[AGrouping]);
    QString sql = QStringLiteral("SELECT ") + name + QStringLiteral(" AS NAME, ") + sumsOverRows() + QLatin1Char(' ')
                  + itemsWithSums();
    // Grouping 5 reads KEW.NAME, and only these joins supply KEW. The number must follow that
    // entry if the array is reordered.
    if (AGrouping == 5)
        sql += QStringLiteral("INNER JOIN CON_COL_KEY_LINK LIN ON (COL.ID = LIN.COL_ID) "
                              "INNER JOIN CON_KEYWORDS KEW ON (LIN.KEY_ID = KEW.ID) ");
    // GROUP BY repeats the selected expression, so null, empty and blank values fall into one
    // group.
    return sql + AWhere + QStringLiteral(" GROUP BY ") + name + QStringLiteral(" ORDER BY 1");
}

QString CumulativeTotalSQL(const QString& AWhere)
{
    // Without a GROUP BY this gives one row even when AWhere selects no item; its sums are then
    // null, as the COALESCE works only on rows that exist.
    return QStringLiteral("SELECT ") + sumsOverRows()
           + QStringLiteral(", SUM(COALESCE(SUM_SALE_SUM, 0)) - SUM(COALESCE(SUM_PURCHASE_SUM, 0)) AS SUM_SALE_PURCHASE_SUM ")
           + itemsWithSums() + AWhere;
}

} // namespace ItemDetails
