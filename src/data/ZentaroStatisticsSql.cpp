/*
 * Composes the SELECT statements behind the statistics page: one result row per group value, with
 * ID, NAME, REC_COUNT and sums. BuildStatisticsSql sends the three people groupings to fixed
 * statements and the rest through groupingParts, which supplies the group expression and FROM
 * part, to itemGroupingSql. The measure tables name the result columns, so their column texts must
 * equal the aliases written in the statements. The caller's WHERE text is spliced in unchanged; it
 * may be empty, otherwise it brings its own leading " WHERE " and may refer to the item table as
 * COL.
 */
#include "data/ZentaroStatisticsSql.h"

#include <QStringList>
#include <QtGlobal>

// The position of a caption is the grouping number that groupingParts handles: Series stands at 2
// as in its column table, Year of Issue at 3 as in its switch. A new caption in the middle would
// shift those behind it. The macro only marks the text for translation; the array keeps the
// English.
const std::array<const char*, StatisticsGroupingCount> StatisticsGroupingCaptions = {
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Status"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Country"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Series"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Year of Issue"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "First Year of Issue"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Last Year of Issue"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Keywords"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Denomination"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Currency"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Mint"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Distribution"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Composition"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Composition Details"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Edge"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Rim"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Shape"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Orientation"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Motif (Obverse)"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Motif (Reverse)"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Group"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Custom 3"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Certified By"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Album"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Location"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Condition"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Purchased From"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Sold To"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "People"),
};

#define ST(x) QT_TRANSLATE_NOOP("TfrmZentaroStatistics", x)
// The number in each row is the position of its band in StatisticsBands, so 4 places a column
// under "Value * Sell Qty.". The closing flag is true for sums of values and false for counts and
// quantities. Several captions repeat between bands, such as "Have Qty.", so the column name is
// what tells two measures apart.
const std::array<TStatisticsMeasure, StatisticsMeasureCount> StatisticsMeasures = {{
    {ST("Record Count"), "REC_COUNT", ST("Count"), 0, false},
    {ST("Have Qty. (Status)"), "SUM_STATUS_HAVE_QUANTITY", ST("Have Qty."), 1, false},
    {ST("Wish Qty. (Status)"), "SUM_STATUS_WISH_QUANTITY", ST("Wish Qty."), 1, false},
    {ST("Trade Qty. (Status)"), "SUM_STATUS_TRADE_QUANTITY", ST("Trade Qty."), 1, false},
    {ST("Sell Qty. (Status)"), "SUM_STATUS_SELL_QUANTITY", ST("Sell Qty."), 1, false},
    {ST("Have Qty."), "SUM_QUANTITY_HAVE", ST("Have Qty."), 2, false},
    {ST("Wish Qty."), "SUM_QUANTITY_WISH", ST("Wish Qty."), 2, false},
    {ST("Trade Qty."), "SUM_QUANTITY_TRADE", ST("Trade Qty."), 2, false},
    {ST("Sell Qty."), "SUM_QUANTITY_SELL", ST("Sell Qty."), 2, false},
    {ST("Sell Value"), "SUM_VALUE_SELL", ST("Sale Value"), 3, true},
    {ST("Price"), "SUM_VALUE_PRICE", ST("Price"), 3, true},
    {ST("Est. Value"), "SUM_VALUE_ESTIMATE_VALUE", ST("Est. Value"), 3, true},
    {ST("Catalog Value"), "SUM_VALUE_CATALOG", ST("Catalog Value"), 3, true},
    {ST("Catalog 2 Value"), "SUM_VALUE_CATALOG_2", ST("Catalog 2 Value"), 3, true},
    {ST("Sell Value (Value * Sell Qty.)"), "SUM_VALUE_QUANTITY_SELL", ST("Sell Value"), 4, true},
    {ST("Price (Value * Have Qty.)"), "SUM_VALUE_QUANTITY_PRICE", ST("Price"), 5, true},
    {ST("Est. Value (Value * Have Qty.)"), "SUM_VALUE_QUANTITY_ESTIMATE_VAL", ST("Est. Value"), 5, true},
    {ST("Catalog Value (Value * Have Qty.)"), "SUM_VALUE_QUANTITY_CATALOG", ST("Catalog Value"), 5, true},
    {ST("Catalog 2 Value (Value * Have Qty.)"), "SUM_VALUE_QUANTITY_CATALOG_2", ST("Catalog 2 Value"), 5, true},
    {ST("Purchase Qty."), "SUM_PURCHASE_QUANTITY_SUM", ST("Purchase Qty."), 6, false},
    {ST("Purchase Value"), "SUM_PURCHASE_SUM", ST("Purchase Value"), 7, true},
    {ST("Sale Qty."), "SUM_SALE_QUANTITY_SUM", ST("Sale Qty."), 6, false},
    {ST("Sale Value"), "SUM_SALE_SUM", ST("Sale Value"), 7, true},
}};

// Here the band numbers refer to StatisticsPeopleBands. Only the People grouping selects all five
// columns: Purchased From has no sale sums, and Sold To has no purchase sums.
const std::array<TStatisticsMeasure, StatisticsPeopleMeasureCount> StatisticsPeopleMeasures = {{
    {ST("Record Count"), "REC_COUNT", ST("Count"), 0, false},
    {ST("Purchase Qty."), "SUM_PURCHASE_QUANTITY_SUM", ST("Purchase Qty."), 1, false},
    {ST("Purchase Value"), "SUM_PURCHASE_SUM", ST("Purchase Value"), 1, true},
    {ST("Sale Qty."), "SUM_SALE_QUANTITY_SUM", ST("Sale Qty."), 2, false},
    {ST("Sale Value"), "SUM_SALE_SUM", ST("Sale Value"), 2, true},
}};
// The equal titles at 2 and 3, and at 6 and 7, are separate bands: the first of each pair holds
// quantities, the second values. Merging them would shift the band numbers used in the measure
// table.
const std::array<const char*, 8> StatisticsBands = {ST("View By"), ST("Status Qty."), ST("Quantities"), ST("Quantities"),
                                                  ST("Value * Sell Qty."), ST("Value * Have Qty."), ST("Purchase / Sale"),
                                                  ST("Purchase / Sale")};
const std::array<const char*, 3> StatisticsPeopleBands = {ST("View By"), ST("Purchase"), ST("Sale")};
#undef ST

// The same index means different measures in the two tables: 1 is SUM_PURCHASE_QUANTITY_SUM for
// people and SUM_STATUS_HAVE_QUANTITY otherwise. An index out of range gives REC_COUNT, which
// every statement here selects.
QString StatisticsMeasureColumn(bool APeople, int AIndex)
{
    if (APeople) {
        if (AIndex >= 0 && AIndex < StatisticsPeopleMeasureCount)
            return QString::fromLatin1(StatisticsPeopleMeasures[size_t(AIndex)].column);
    } else if (AIndex >= 0 && AIndex < StatisticsMeasureCount) {
        return QString::fromLatin1(StatisticsMeasures[size_t(AIndex)].column);
    }
    return QStringLiteral("REC_COUNT");
}

namespace {

// The alias COL is fixed, because the joins and the column expressions refer to the items by it.
const QString DefaultFrom = QStringLiteral("CON_COLLECTION COL");

// The text-column groupings: trimmed, a missing value as empty text (undefined).
QString trimmedColumn(const char* AColumn)
{
    // Null, empty text and blanks fall into one group this way instead of forming separate rows.
    return QStringLiteral("TRIM(COALESCE(COL.%1, ''))").arg(QLatin1String(AColumn));
}

QString issueYear(const char* AColumn)
{
    // Trimming comes before the cast, so blanks around a year do not use up the four characters: "
    // 1999 " becomes 1999.
    return QStringLiteral("CAST(TRIM(COALESCE(COL.%1, '')) AS VARCHAR(4))").arg(QLatin1String(AColumn));
}

// The quantity-row column of groupings 21 to 24, an empty or missing value mapped to "...";
// APrefix is the alias and point, or empty.
QString mappedQuantityColumn(const QString& AColumn, const QString& APrefix)
{
    const QString c = APrefix + AColumn;
    // For a null the comparison with '' is unknown, so IIF passes the null on and COALESCE turns
    // it into "..." as well. A real text is needed because this value is joined by equality, and
    // null never equals null. Both sides of that join, QUA and Q, must use this same expression.
    return QStringLiteral("COALESCE(IIF(%1 = '', '...', %1), '...')").arg(c);
}

// The pieces that differ between item groupings. The group expression may use an alias such as
// STA, KEW or QUA only if the FROM part of the same object introduces it. A filled quantityColumn
// makes itemGroupingSql split the quantity sums by that column too.
struct GroupingParts
{
    QString group;           // G
    QString from;            // F
    QString quantityColumn;  // the quantity-row column of 21 to 24, else empty
};

GroupingParts groupingParts(int AViewBy)
{
    // Indexed by grouping number, for example 7 for DENOMINATION. A null entry marks a number that
    // has its own case in the switch below.
    static const char* const textColumns[] = {
        nullptr,         nullptr,          "SERIES",     nullptr,   nullptr,      nullptr,
        nullptr,         "DENOMINATION",   "CURRENCY",   "MINT",    "DISTRIBUTION", "COMPOSITION",
        "COMPOSITION_DETAILS", "EDGE",     "RIM",        "SHAPE",   "ORIENTATION", "MOTIF_OBVERSE",
        "MOTIF_REVERSE", "GROUP_NAME",     "CUSTOM3"};
    switch (AViewBy) {
    case sgStatus:
        // An item with several statuses is counted once under each, so the rows can add up to more
        // than the number of items. The group statuses are filtered inside the sub-select, which
        // leaves an item without a proper status in the result under a null name; the same test in
        // the WHERE part would drop it.
        return {QStringLiteral("STA.NAME"),
                QStringLiteral("CON_COLLECTION COL"
                               "  LEFT JOIN CON_COL_STA_LINK LNK ON (COL.ID = LNK.COL_ID)"
                               "  LEFT JOIN (SELECT * FROM CON_STATUS WHERE IS_GROUP = 0) STA ON (LNK.STA_ID = STA.ID)"),
                QString()};
    case sgCountry:
        return {trimmedColumn("COU_NAME"), DefaultFrom, QString()};
    case 3:
        return {issueYear("ISSUED_YEAR"), DefaultFrom, QString()};
    case 4:
        return {issueYear("FIRST_ISSUED_YEAR"), DefaultFrom, QString()};
    case 5:
        return {issueYear("LAST_ISSUED_YEAR"), DefaultFrom, QString()};
    case sgKeywords:
        // The left joins keep items without keywords as a null group, and an item with three
        // keywords is counted in three rows.
        return {QStringLiteral("KEW.NAME"),
                QStringLiteral("CON_COLLECTION COL"
                               "   LEFT JOIN CON_COL_KEY_LINK LIN ON (COL.ID = LIN.COL_ID)"
                               "   LEFT JOIN CON_KEYWORDS KEW ON (LIN.KEY_ID = KEW.ID)"),
                QString()};
    case sgCertifiedBy:
    case sgAlbum:
    case sgLocation:
    case sgCondition: {
        static const char* const columns[] = {"CERTIFIED_BY", "LOCATION_ALBUM", "LOCATION1", "CONDITION"};
        // The subtraction relies on the four grouping constants being consecutive and in the order
        // of this array.
        const QString column = QString::fromLatin1(columns[AViewBy - sgCertifiedBy]);
        const QString mapped = mappedQuantityColumn(column, QString());
        // Grouping by item and value makes two quantity rows in the same album one QUA row, so the
        // item is counted once there. An item without quantity rows keeps a null here, unlike one
        // whose quantity row has an empty value, which shows as "...".
        return {QStringLiteral("QUA.") + column,
                QStringLiteral("CON_COLLECTION COL   LEFT JOIN (SELECT COL_ID, %1 AS %2 FROM CON_COLLECTION_QUANTITES"
                               " GROUP BY COL_ID, %1) QUA ON (COL.ID = QUA.COL_ID)")
                    .arg(mapped, column),
                column};
    }
    default:
        // A number that has neither a case nor a column falls back to grouping by country.
        if (AViewBy >= 0 && AViewBy < int(std::size(textColumns)) && textColumns[AViewBy])
            return {trimmedColumn(textColumns[AViewBy]), DefaultFrom, QString()};
        return {trimmedColumn("COU_NAME"), DefaultFrom, QString()};
    }
}

// Builds the statement in numbered pieces around the item table. The quantities, purchases and
// sales are summed in sub-selects before they are joined: joined as raw rows, an item with two
// purchases and three sales would turn into six rows and inflate each sum and the record count.
QString itemGroupingSql(const GroupingParts& AParts, const QString& AWhere)
{
    const QString& G = AParts.group;
    QString sql;
    sql.reserve(6000);
    // 1. the group value
    sql += QStringLiteral("SELECT ") + G + QStringLiteral(" AS ID, COUNT(COL.ID) AS REC_COUNT, ") + G +
           QStringLiteral(" AS NAME, ");
    // 2. the outer sums
    static const char* const quantitySums[] = {
        "SUM_QUANTITY_HAVE", "SUM_QUANTITY_WISH", "SUM_QUANTITY_TRADE", "SUM_QUANTITY_SELL", "SUM_VALUE_SELL",
        "SUM_VALUE_PRICE", "SUM_VALUE_ESTIMATE_VALUE", "SUM_VALUE_CATALOG", "SUM_VALUE_CATALOG_2",
        "SUM_VALUE_QUANTITY_SELL", "SUM_VALUE_QUANTITY_PRICE", "SUM_VALUE_QUANTITY_ESTIMATE_VAL",
        "SUM_VALUE_QUANTITY_CATALOG", "SUM_VALUE_QUANTITY_CATALOG_2"};
    QStringList outer;
    // The left joins give null for an item without quantity rows; COALESCE turns that into 0, so a
    // group made up of such items shows 0 rather than null.
    for (const char* c : quantitySums)
        outer << QStringLiteral("SUM(COALESCE(Q.%1, 0)) AS %1").arg(QLatin1String(c));
    // Purchases and sales are known per item only. An item whose quantities lie in two albums
    // therefore brings its whole purchase sum into both album rows.
    outer << QStringLiteral("SUM(COALESCE(P.SUM_PURCHASE_QUANTITY_SUM, 0)) AS SUM_PURCHASE_QUANTITY_SUM")
          << QStringLiteral("SUM(COALESCE(S.SUM_SALE_QUANTITY_SUM, 0)) AS SUM_SALE_QUANTITY_SUM")
          << QStringLiteral("SUM(COALESCE(P.SUM_PURCHASE_SUM, 0)) AS SUM_PURCHASE_SUM")
          << QStringLiteral("SUM(COALESCE(S.SUM_SALE_SUM, 0)) AS SUM_SALE_SUM");
    // The order matters beyond the names: further down, the position plus one is compared with
    // SYS_INDEX, so HAVE belongs to 1 and SELL to 4.
    static const char* const statuses[] = {"HAVE", "WISH", "TRADE", "SELL"};
    for (const char* s : statuses)
        outer << QStringLiteral("SUM(COALESCE(STA_%1.STATUS_%1_QUANTITY, 0)) AS SUM_STATUS_%1_QUANTITY").arg(QLatin1String(s));
    sql += outer.join(QStringLiteral(", "));
    // 3. FROM
    sql += QStringLiteral(" FROM ") + AParts.from;
    // 4. the per-item quantity sums (per item and group value for 21 to 24)
    const bool byQuantityRow = !AParts.quantityColumn.isEmpty();
    const QString mapped = byQuantityRow ? mappedQuantityColumn(AParts.quantityColumn, QStringLiteral("Q.")) : QString();
    sql += QStringLiteral(" LEFT OUTER JOIN (SELECT Q.COL_ID");
    // The extra column lets the sums be split by album, location, certifier or condition instead
    // of per item alone.
    if (byQuantityRow)
        sql += QStringLiteral(", ") + mapped + QStringLiteral(" AS ") + AParts.quantityColumn;
    sql += QStringLiteral(", ");
    // Each pair is an expression and its alias, and the aliases must match the names the outer
    // sums read. Values are multiplied by quantity row by row before summing: 2 pieces at 10 and 1
    // piece at 5 give 25, whereas multiplying the finished sums would give 45.
    static const char* const rowSums[][2] = {
        {"SUM(COALESCE(Q.QUANTITY_HAVE, 0))", "SUM_QUANTITY_HAVE"},
        {"SUM(COALESCE(Q.QUANTITY_WISH, 0))", "SUM_QUANTITY_WISH"},
        {"SUM(COALESCE(Q.QUANTITY_TRADE, 0))", "SUM_QUANTITY_TRADE"},
        {"SUM(COALESCE(Q.QUANTITY_SELL, 0))", "SUM_QUANTITY_SELL"},
        {"SUM(COALESCE(Q.VALUE_SELL, 0))", "SUM_VALUE_SELL"},
        {"SUM(COALESCE(Q.VALUE_PRICE, 0))", "SUM_VALUE_PRICE"},
        {"SUM(COALESCE(Q.VALUE_ESTIMATE_VALUE, 0))", "SUM_VALUE_ESTIMATE_VALUE"},
        {"SUM(COALESCE(Q.VALUE_CATALOG, 0))", "SUM_VALUE_CATALOG"},
        {"SUM(COALESCE(Q.VALUE_CATALOG_2, 0))", "SUM_VALUE_CATALOG_2"},
        {"SUM(COALESCE(Q.VALUE_SELL, 0) * COALESCE(Q.QUANTITY_SELL, 0))", "SUM_VALUE_QUANTITY_SELL"},
        {"SUM(COALESCE(Q.VALUE_PRICE, 0) * COALESCE(Q.QUANTITY_HAVE, 0))", "SUM_VALUE_QUANTITY_PRICE"},
        // Firebird names are at most 31 characters: the inner alias is the outer column's name.
        {"SUM(COALESCE(Q.VALUE_ESTIMATE_VALUE, 0) * COALESCE(Q.QUANTITY_HAVE, 0))", "SUM_VALUE_QUANTITY_ESTIMATE_VAL"},
        {"SUM(COALESCE(Q.VALUE_CATALOG, 0) * COALESCE(Q.QUANTITY_HAVE, 0))", "SUM_VALUE_QUANTITY_CATALOG"},
        {"SUM(COALESCE(Q.VALUE_CATALOG_2, 0) * COALESCE(Q.QUANTITY_HAVE, 0))", "SUM_VALUE_QUANTITY_CATALOG_2"}};
    QStringList inner;
    for (const auto& s : rowSums)
        inner << QLatin1String(s[0]) + QStringLiteral(" AS ") + QLatin1String(s[1]);
    sql += inner.join(QStringLiteral(", "));
    sql += QStringLiteral(" FROM CON_COLLECTION_QUANTITES Q GROUP BY Q.COL_ID");
    if (byQuantityRow)
        sql += QStringLiteral(", ") + mapped;
    sql += QStringLiteral(") AS Q ON (Q.COL_ID = COL.ID)");
    // Without this second condition each group row of an item would meet all its Q rows. With 3
    // pieces in album A and 2 in album B, both albums would then show 5.
    if (byQuantityRow)
        sql += QStringLiteral(" AND (Q.%1 = QUA.%1)").arg(AParts.quantityColumn);
    // 5. and 6. the per-item purchase and sale sums
    sql += QStringLiteral(
        " LEFT OUTER JOIN (SELECT P.COL_ID, SUM(COALESCE(P.PURCHASE_QUANTITY, 0)) AS SUM_PURCHASE_QUANTITY_SUM,"
        " SUM(COALESCE(P.PURCHASE_SUM, 0)) AS SUM_PURCHASE_SUM FROM CON_COLLECTION_PURCHASES P"
        " GROUP BY P.COL_ID) AS P ON (P.COL_ID = COL.ID)"
        " LEFT OUTER JOIN (SELECT S.COL_ID, SUM(COALESCE(S.SALE_QUANTITY, 0)) AS SUM_SALE_QUANTITY_SUM,"
        " SUM(COALESCE(S.SALE_SUM, 0)) AS SUM_SALE_SUM FROM CON_COLLECTION_SALES S"
        " GROUP BY S.COL_ID) AS S ON (S.COL_ID = COL.ID)");
    // 7. the four system statuses
    for (int i = 0; i < 4; ++i) {
        // Each pass joins one status and yields the constant 1 for a linked item, so the outer sum
        // counts items having that status, not pieces. The first pass writes STATUS_HAVE_QUANTITY
        // with SYS_INDEX = 1. The aliases LNK and STA inside the brackets are local and do not
        // collide with those of the status grouping.
        const QLatin1String s(statuses[i]);
        sql += QStringLiteral(" LEFT OUTER JOIN (SELECT LNK.COL_ID, 1 AS STATUS_%1_QUANTITY FROM CON_COL_STA_LINK LNK"
                              " INNER JOIN CON_STATUS STA ON (STA.ID = LNK.STA_ID) WHERE (STA.SYS_INDEX = %2))"
                              " AS STA_%1 ON (STA_%1.COL_ID = COL.ID)")
                   .arg(s)
                   .arg(i + 1);
    }
    // 8. and 9.
    sql += AWhere;
    // The group expression is repeated in full, exactly as selected for ID and NAME, since a
    // selected column that is not aggregated has to appear in the grouping.
    sql += QStringLiteral(" GROUP BY ") + G;
    return sql;
}

// Grouping by ID as well as name keeps two people of the same name in separate rows.
const QString PeopleTail = QStringLiteral(" GROUP BY PEO.ID, PEO.NAME");

QString purchasedFromSql(const QString& AWhere)
{
    // The inner join leaves out items without purchases. PUR has one row per item and person, so
    // REC_COUNT counts items, not purchases: an item bought from one person in two lots of 2 and 3
    // counts once with quantity 5. Purchases without a known person gather under "...", which is
    // why the ID is returned as text. The later join on P matches at most one row per item and
    // person, so it does not raise the count.
    return QStringLiteral(
               "SELECT   CAST(COALESCE(PEO.ID, '...') AS VARCHAR(10)) AS ID,   COUNT(PUR.COL_ID) AS REC_COUNT,"
               "   COALESCE(PEO.NAME, '...') AS NAME,   SUM(COALESCE(PUR.SUM_PURCHASE_QUANTITY_SUM, 0)) AS SUM_PURCHASE_QUANTITY_SUM,"
               " SUM(COALESCE(PUR.SUM_PURCHASE_SUM, 0)) AS SUM_PURCHASE_SUM FROM   CON_COLLECTION COL"
               "   INNER JOIN (SELECT COL_ID, PEO_ID, SUM(COALESCE(PURCHASE_QUANTITY, 0)) AS SUM_PURCHASE_QUANTITY_SUM,"
               " SUM(COALESCE(PURCHASE_SUM, 0)) AS SUM_PURCHASE_SUM FROM CON_COLLECTION_PURCHASES GROUP BY COL_ID, PEO_ID) PUR"
               " ON (COL.ID = PUR.COL_ID)   LEFT OUTER JOIN CON_PEOPLE PEO ON (PUR.PEO_ID = PEO.ID)"
               " LEFT OUTER JOIN (SELECT P.COL_ID, P.PEO_ID FROM CON_COLLECTION_PURCHASES P GROUP BY P.COL_ID, P.PEO_ID)"
               " AS P ON (P.COL_ID = COL.ID) AND (PEO.ID = P.PEO_ID)") +
           AWhere + PeopleTail;
}

QString soldToSql(const QString& AWhere)
{
    // Mirrors the purchase statement on the sales table, with the same row per item and person. An
    // item sold in parts to two people is counted under both, each with their own share of
    // quantity and value.
    return QStringLiteral(
               "SELECT   CAST(COALESCE(PEO.ID, '...') AS VARCHAR(10)) AS ID,   COUNT(SAL.COL_ID) AS REC_COUNT,"
               "   COALESCE(PEO.NAME, '...') AS NAME,   SUM(COALESCE(SAL.SUM_SALE_QUANTITY_SUM, 0)) AS SUM_SALE_QUANTITY_SUM,"
               "   SUM(COALESCE(SAL.SUM_SALE_SUM, 0)) AS SUM_SALE_SUM FROM   CON_COLLECTION COL"
               "   INNER JOIN (SELECT COL_ID, PEO_ID, SUM(COALESCE(SALE_QUANTITY, 0)) AS SUM_SALE_QUANTITY_SUM,"
               " SUM(COALESCE(SALE_SUM, 0)) AS SUM_SALE_SUM FROM CON_COLLECTION_SALES GROUP BY COL_ID, PEO_ID) SAL"
               " ON (COL.ID = SAL.COL_ID)   LEFT OUTER JOIN CON_PEOPLE PEO ON (SAL.PEO_ID = PEO.ID)"
               " LEFT OUTER JOIN (SELECT S.COL_ID, S.PEO_ID FROM CON_COLLECTION_SALES S GROUP BY S.COL_ID, S.PEO_ID)"
               " AS S ON (S.COL_ID = COL.ID) AND (PEO.ID = S.PEO_ID)") +
           AWhere + PeopleTail;
}

QString peopleSql(const QString& AWhere)
{
    // Purchases and sales are brought to one row layout, with zeros for the missing half, then
    // stacked and summed again per item and person. An item bought from someone for 10 and sold
    // back to them for 15 arrives as (10, 0) and (0, 15) and leaves as one row, so REC_COUNT
    // counts it once. UNION drops duplicate rows, but here two rows can be equal only if all their
    // sums are 0, so no amount is lost. SAL therefore carries both directions despite its
    // sale-like alias.
    return QStringLiteral(
               "SELECT   CAST(COALESCE(PEO.ID, '...') AS VARCHAR(10)) AS ID,   COUNT(SAL.COL_ID) AS REC_COUNT,"
               "   COALESCE(PEO.NAME, '...') AS NAME,   SUM(COALESCE(SAL.SUM_PURCHASE_QUANTITY_SUM, 0)) AS SUM_PURCHASE_QUANTITY_SUM,"
               " SUM(COALESCE(SAL.SUM_PURCHASE_SUM, 0)) AS SUM_PURCHASE_SUM,"
               "   SUM(COALESCE(SAL.SUM_SALE_QUANTITY_SUM, 0)) AS SUM_SALE_QUANTITY_SUM,"
               "   SUM(COALESCE(SAL.SUM_SALE_SUM, 0)) AS SUM_SALE_SUM FROM   CON_COLLECTION COL"
               "   INNER JOIN (SELECT COL_ID, PEO_ID,"
               " SUM(COALESCE(SUM_PURCHASE_QUANTITY_SUM, 0)) AS SUM_PURCHASE_QUANTITY_SUM,"
               " SUM(COALESCE(SUM_PURCHASE_SUM, 0)) AS SUM_PURCHASE_SUM,"
               " SUM(COALESCE(SUM_SALE_QUANTITY_SUM, 0)) AS SUM_SALE_QUANTITY_SUM, SUM(COALESCE(SUM_SALE_SUM, 0)) AS SUM_SALE_SUM"
               " FROM (SELECT COL_ID, PEO_ID,"
               " SUM(COALESCE(PURCHASE_QUANTITY, 0)) AS SUM_PURCHASE_QUANTITY_SUM, SUM(COALESCE(PURCHASE_SUM, 0)) AS SUM_PURCHASE_SUM,"
               " CAST(0 AS FLOAT) AS SUM_SALE_QUANTITY_SUM, CAST(0 AS FLOAT) AS SUM_SALE_SUM"
               " FROM CON_COLLECTION_PURCHASES GROUP BY COL_ID, PEO_ID"
               " UNION"
               " SELECT COL_ID, PEO_ID,"
               " CAST(0 AS FLOAT) AS SUM_PURCHASE_QUANTITY_SUM, CAST(0 AS FLOAT) AS SUM_PURCHASE_SUM,"
               " SUM(COALESCE(SALE_QUANTITY, 0)) AS SUM_SALE_QUANTITY_SUM, SUM(COALESCE(SALE_SUM, 0)) AS SUM_SALE_SUM"
               " FROM CON_COLLECTION_SALES GROUP BY COL_ID, PEO_ID)"
               " GROUP BY COL_ID, PEO_ID) SAL ON (COL.ID = SAL.COL_ID)   LEFT OUTER JOIN CON_PEOPLE PEO ON (SAL.PEO_ID = PEO.ID)"
               " LEFT OUTER JOIN (SELECT P.COL_ID, P.PEO_ID FROM CON_COLLECTION_PURCHASES P GROUP BY P.COL_ID, P.PEO_ID)"
               " AS P ON (P.COL_ID = COL.ID) AND (PEO.ID = P.PEO_ID)"
               " LEFT OUTER JOIN (SELECT S.COL_ID, S.PEO_ID FROM CON_COLLECTION_SALES S GROUP BY S.COL_ID, S.PEO_ID)"
               " AS S ON (S.COL_ID = COL.ID) AND (PEO.ID = S.PEO_ID)") +
           AWhere + PeopleTail;
}

} // namespace

// People groupings start from purchase or sale rows and cannot use the item statement, so they
// branch off first. Any other number, even an unknown one, still yields a valid grouping through
// the country fallback in groupingParts.
QString BuildStatisticsSql(int AViewBy, const QString& AWhere)
{
    switch (AViewBy) {
    case sgPurchasedFrom:
        return purchasedFromSql(AWhere);
    case sgSoldTo:
        return soldToSql(AWhere);
    case sgPeople:
        return peopleSql(AWhere);
    default:
        return itemGroupingSql(groupingParts(AViewBy), AWhere);
    }
}
