/*
 * Builds the SQL texts of a report: the main list of items and the detail rows that belong to
 * them. The main list comes either as one statement with its derived tables or as an items
 * statement plus separate statements for links, targets and sums, and ReportMainListReadsInParts
 * tells whether the sort order allows the second way. Detail statements are put together from the
 * parts detailParts returns, so the full, unordered and key-only forms pick the same rows. The
 * item filter goes in as a complete clause written for the alias COL, and sort orders for the main
 * list pass through ReportOrderBy.
 */
#include "data/ZentaroReportSql.h"

#include "data/ZentaroCollectionFilter.h"

#include <QStringList>

namespace {

// %1 takes the display format as a quoted literal. COALESCE keeps a NULL part from turning the
// whole text NULL: the name Peso with first year 1950 and no last year gives "Peso  (1950 - )". ID
// 42 shows as "0000042".
const char* const kItemSelectList =
    "  COL.*, %1 AS DISPLAY_FORMAT_SHOW, "
    "  COALESCE(COL.NAME, '') || '  (' || COALESCE(CAST(COL.FIRST_ISSUED_YEAR AS VARCHAR(4)), '') || ' - ' "
    "|| COALESCE(CAST(COL.LAST_ISSUED_YEAR AS VARCHAR(4)), '') || ')' AS NAME_YEAR, "
    "  COALESCE(CAST(COL.DENOMINATION AS VARCHAR(20)), '') || ' ' || COALESCE(COL.CURRENCY, '') AS DENOMINATION_SHOW, "
    "  COALESCE(CAST(COL.FIRST_ISSUED_YEAR AS VARCHAR(4)), '') || ' - ' "
    "|| COALESCE(CAST(COL.LAST_ISSUED_YEAR AS VARCHAR(4)), '') AS ISSUED_YEAR_SHOW, "
    "  RIGHT('0000000' || COL.ID, 7) AS INDEX_AUTO_SHOW";

// These names are also the ones the separate statements give their columns, so a rename has to be
// made in ReportListTargetsSQL and ReportMainListGroupsSQL too.
const char* const kDerivedSelectList =
    ",   STA.STA_ID AS STATUS_ID, STA.STA_NAME AS STATUS, KEW.NAME AS KEYWORDS, "
    "  Q.SUM_QUANTITY_HAVE, Q.SUM_QUANTITY_WISH, Q.SUM_QUANTITY_TRADE, Q.SUM_QUANTITY_SELL, "
    "  Q.SUM_VALUE_SELL, Q.SUM_VALUE_PRICE, Q.SUM_VALUE_ESTIMATE_VALUE, Q.SUM_VALUE_CATALOG, "
    "  Q.SUM_VALUE_CATALOG_2, P.SUM_PURCHASE_SUM, S.SUM_SALE_SUM ";

// Each table is grouped by item before it is joined. Joining the raw rows would multiply them: 2
// purchases and 3 sales of one item would make 6 rows and wrong sums. The outer joins keep items
// that have no such rows, with NULL in the derived columns.
const char* const kJoins =
    "  LEFT OUTER JOIN (SELECT LNK.COL_ID, LIST(STA.SYS_INDEX) AS STA_ID, LIST(STA.NAME) AS STA_NAME "
    "  FROM CON_COL_STA_LINK LNK "
    "  INNER JOIN (SELECT ID, SYS_INDEX, NAME FROM CON_STATUS WHERE SYS = 1) STA ON LNK.STA_ID = STA.ID "
    "  GROUP BY LNK.COL_ID) STA ON STA.COL_ID = COL.ID "
    "  LEFT OUTER JOIN (SELECT COL_ID, SUM(COALESCE(QUANTITY_HAVE, 0)) AS SUM_QUANTITY_HAVE, "
    "  SUM(COALESCE(QUANTITY_WISH, 0)) AS SUM_QUANTITY_WISH, "
    "  SUM(COALESCE(QUANTITY_TRADE, 0)) AS SUM_QUANTITY_TRADE, "
    "  SUM(COALESCE(QUANTITY_SELL, 0)) AS SUM_QUANTITY_SELL, "
    "  SUM(COALESCE(VALUE_SELL, 0) * COALESCE(QUANTITY_SELL, 0)) AS SUM_VALUE_SELL, "
    "  SUM(COALESCE(VALUE_PRICE, 0) * COALESCE(QUANTITY_HAVE, 0)) AS SUM_VALUE_PRICE, "
    "  SUM(COALESCE(VALUE_ESTIMATE_VALUE, 0) * COALESCE(QUANTITY_HAVE, 0)) AS SUM_VALUE_ESTIMATE_VALUE, "
    "  SUM(COALESCE(VALUE_CATALOG, 0) * COALESCE(QUANTITY_HAVE, 0)) AS SUM_VALUE_CATALOG, "
    "  SUM(COALESCE(VALUE_CATALOG_2, 0) * COALESCE(QUANTITY_HAVE, 0)) AS SUM_VALUE_CATALOG_2 "
    "  FROM CON_COLLECTION_QUANTITES GROUP BY COL_ID) Q ON Q.COL_ID = COL.ID "
    "  LEFT OUTER JOIN (SELECT COL_ID, SUM(COALESCE(P.PURCHASE_SUM, 0)) AS SUM_PURCHASE_SUM "
    "  FROM CON_COLLECTION_PURCHASES P GROUP BY COL_ID) P ON P.COL_ID = COL.ID "
    "  LEFT OUTER JOIN (SELECT COL_ID, SUM(COALESCE(S.SALE_SUM, 0)) AS SUM_SALE_SUM "
    "  FROM CON_COLLECTION_SALES S GROUP BY COL_ID) S ON S.COL_ID = COL.ID "
    "  LEFT OUTER JOIN (SELECT LNK.COL_ID, LIST(KEW.NAME) AS NAME FROM CON_COL_KEY_LINK LNK "
    "  INNER JOIN CON_KEYWORDS KEW ON KEW.ID = LNK.KEY_ID GROUP BY LNK.COL_ID) KEW ON KEW.COL_ID = COL.ID ";

// Makes an SQL string literal; a quote inside is doubled, so it's becomes 'it''s'.
QString quoted(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// Limits detail rows to the filtered items. The filter must bring its own WHERE, as it follows the
// table name directly; when it is empty the condition still stands, over all items. The
// two-argument arg fills both places in one pass, so a %1 inside the filter text stays as it is.
QString itemsOf(const QString& alias, const QString& filter)
{
    return QStringLiteral(" WHERE (%1.COL_ID IN (SELECT ID FROM CON_COLLECTION COL %2))").arg(alias, filter);
}

} // namespace

// Only the select list goes through arg; the filter is appended afterwards, so percent signs in
// its LIKE patterns are not taken for place markers.
QString ReportMainListSQL(const QString& AFilter, const QString& AOrderBy, const QString& ADisplayFormatShow)
{
    return QStringLiteral("SELECT ") + QString::fromLatin1(kItemSelectList).arg(quoted(ADisplayFormatShow))
         + QLatin1String(kDerivedSelectList) + QStringLiteral("FROM   CON_COLLECTION COL ") + QLatin1String(kJoins)
         + AFilter + QLatin1Char(' ') + ReportOrderBy(AOrderBy);
}

// True when the order can be carried out by ReportMainListItemsSQL, which has no derived tables.
// The order is judged after ReportOrderBy has dropped its unusable terms, and no order at all
// gives true.
bool ReportMainListReadsInParts(const QString& AOrderBy)
{
    // The terms ReportOrderBy keeps: item columns (COL.), the display texts, and the derived
    // tables' columns (Q., P., S., STATUS_ID, STATUS).
    const QString order = ReportOrderBy(AOrderBy);
    const QString by = QStringLiteral(" ORDER BY ");
    // Without the ORDER BY prefix the text is empty, which splits into one empty piece that is
    // passed over below.
    for (const QString& piece : order.mid(order.startsWith(by) ? by.size() : order.size()).split(QLatin1Char(','))) {
        // The first word is the column without its DESC. Upper case is needed because
        // ReportOrderBy keeps the caller's spelling.
        const QString term = piece.simplified().section(QLatin1Char(' '), 0, 0).toUpper();
        if (!term.isEmpty() && !term.startsWith(QLatin1String("COL.")) && term != u"NAME_YEAR"
            && term != u"INDEX_AUTO_SHOW")
            return false;
    }
    return true;
}

// Call it only when ReportMainListReadsInParts is true for the same order: a term such as STATUS
// or Q.SUM_VALUE_SELL names nothing in this statement.
QString ReportMainListItemsSQL(const QString& AFilter, const QString& AOrderBy, const QString& ADisplayFormatShow)
{
    return QStringLiteral("SELECT ") + QString::fromLatin1(kItemSelectList).arg(quoted(ADisplayFormatShow))
         + QStringLiteral(" FROM   CON_COLLECTION COL ") + AFilter + QLatin1Char(' ') + ReportOrderBy(AOrderBy);
}

// The aliases COL_ID and LINK_ID are what ReportLinkLists looks up by name. Links to statuses that
// are not system ones come along too; they fall out there because ReportListTargetsSQL does not
// return those statuses.
QString ReportListLinksSQL(TReportList AList, const QString& AFilter)
{
    const QString table = AList == TReportList::Statuses ? QStringLiteral("CON_COL_STA_LINK") : QStringLiteral("CON_COL_KEY_LINK");
    const QString target = AList == TReportList::Statuses ? QStringLiteral("STA_ID") : QStringLiteral("KEY_ID");
    // A blank filter means every link, so the subquery over the items is spared.
    return QStringLiteral("SELECT LNK.COL_ID, LNK.%1 AS LINK_ID FROM %2 LNK").arg(target, table)
         + (AFilter.trimmed().isEmpty() ? QString() : itemsOf(QStringLiteral("LNK"), AFilter));
}

// ID serves to match the links; the other columns become the lists, under the names they have in
// the main list.
QString ReportListTargetsSQL(TReportList AList)
{
    return AList == TReportList::Statuses
               ? QStringLiteral("SELECT ID, SYS_INDEX AS STATUS_ID, NAME AS STATUS FROM CON_STATUS WHERE SYS = 1")
               : QStringLiteral("SELECT ID, NAME AS KEYWORDS FROM CON_KEYWORDS");
}

// Returns three statements in a fixed order: quantities, purchases, sales. An item without rows in
// a table is absent from that statement's result, where the single main list shows NULL.
QStringList ReportMainListGroupsSQL(const QString& AFilter)
{
    // Each as its derived table in the main list, the sums named as the main list names them.
    const struct
    {
        const char* select;
        const char* from;
        // Must be the alias used in from, since the item condition and GROUP BY are built with it.
        const char* alias;
    } groups[] = {
        {"Q.COL_ID, SUM(COALESCE(QUANTITY_HAVE, 0)) AS SUM_QUANTITY_HAVE, "
         "SUM(COALESCE(QUANTITY_WISH, 0)) AS SUM_QUANTITY_WISH, "
         "SUM(COALESCE(QUANTITY_TRADE, 0)) AS SUM_QUANTITY_TRADE, "
         "SUM(COALESCE(QUANTITY_SELL, 0)) AS SUM_QUANTITY_SELL, "
         "SUM(COALESCE(VALUE_SELL, 0) * COALESCE(QUANTITY_SELL, 0)) AS SUM_VALUE_SELL, "
         "SUM(COALESCE(VALUE_PRICE, 0) * COALESCE(QUANTITY_HAVE, 0)) AS SUM_VALUE_PRICE, "
         "SUM(COALESCE(VALUE_ESTIMATE_VALUE, 0) * COALESCE(QUANTITY_HAVE, 0)) AS SUM_VALUE_ESTIMATE_VALUE, "
         "SUM(COALESCE(VALUE_CATALOG, 0) * COALESCE(QUANTITY_HAVE, 0)) AS SUM_VALUE_CATALOG, "
         "SUM(COALESCE(VALUE_CATALOG_2, 0) * COALESCE(QUANTITY_HAVE, 0)) AS SUM_VALUE_CATALOG_2",
         "CON_COLLECTION_QUANTITES Q", "Q"},
        {"P.COL_ID, SUM(COALESCE(P.PURCHASE_SUM, 0)) AS SUM_PURCHASE_SUM", "CON_COLLECTION_PURCHASES P", "P"},
        {"S.COL_ID, SUM(COALESCE(S.SALE_SUM, 0)) AS SUM_SALE_SUM", "CON_COLLECTION_SALES S", "S"},
    };
    QStringList out;
    for (const auto& g : groups) {
        const QString alias = QString::fromLatin1(g.alias);
        out << QStringLiteral("SELECT ") + QString::fromLatin1(g.select) + QStringLiteral(" FROM ")
                   + QString::fromLatin1(g.from) + (AFilter.trimmed().isEmpty() ? QString() : itemsOf(alias, AFilter))
                   + QStringLiteral(" GROUP BY ") + alias + QStringLiteral(".COL_ID");
    }
    return out;
}

namespace {

// One detail statement in its parts: select list, FROM and WHERE, ORDER BY.
struct DetailParts
{
    QString select;
    QString from;
    QString order;
    // Used by ReportDetailKeysSQL as the whole select list; its field name has to agree with
    // ReportDetailKeyField.
    QString keyColumn;  // the column that names a row, with its alias
};

// The condition that picks a quantity selection's rows out of all quantity rows; empty for all.
QString quantityCondition(TReportDetail ADetail)
{
    // COALESCE makes a NULL quantity count as 0, so the row is judged by its other values.
    const QString anyQuantity = QStringLiteral(
        "(COALESCE(Q.QUANTITY_HAVE, 0) <> 0) OR (COALESCE(Q.QUANTITY_WISH, 0) <> 0) "
        "OR (COALESCE(Q.QUANTITY_TRADE, 0) <> 0) OR (COALESCE(Q.QUANTITY_SELL, 0) <> 0)");
    switch (ADetail) {
    case TReportDetail::Qunatities:
        // The outer parentheses matter: the condition is joined to the item filter with AND, and a
        // bare OR would let in rows of items outside the filter.
        return QStringLiteral("(") + anyQuantity
             + QStringLiteral(" OR (COALESCE(Q.VALUE_SELL, 0) <> 0) OR (COALESCE(Q.VALUE_CATALOG, 0) <> 0) "
                              "OR (COALESCE(Q.VALUE_CATALOG_2, 0) <> 0) OR (COALESCE(Q.VALUE_PRICE, 0) <> 0) "
                              "OR (COALESCE(Q.VALUE_ESTIMATE_VALUE, 0) <> 0))");
    case TReportDetail::QunatitiesSell:
        return QStringLiteral("((COALESCE(Q.VALUE_SELL, 0) <> 0))");
    case TReportDetail::QunatitiesPersonal:
        return QStringLiteral("((COALESCE(Q.VALUE_PRICE, 0) <> 0) OR (COALESCE(Q.VALUE_ESTIMATE_VALUE, 0) <> 0))");
    case TReportDetail::QunatitiesAlbum:
        return QStringLiteral("(") + anyQuantity
             + QStringLiteral(" OR (COALESCE(Q.LOCATION_ALBUM, '') <> '') OR (COALESCE(Q.LOCATION1, '') <> ''))");
    // Empty covers QunatitiesAll, which takes every quantity row, and the kinds that do not read
    // quantities.
    default:
        return {};
    }
}

QString allQuantities(const QString& AFilter)
{
    return QStringLiteral(" FROM   CON_COLLECTION_QUANTITES Q") + itemsOf(QStringLiteral("Q"), AFilter);
}

// FROM includes an item condition for each kind, even with an empty filter. The AND added below
// and the search for WHERE in ReportDetailKeysSQL both rely on that.
DetailParts detailParts(TReportDetail ADetail, const QString& AFilter)
{
    switch (ADetail) {
    case TReportDetail::Qunatities:
    case TReportDetail::QunatitiesAll:
    case TReportDetail::QunatitiesSell:
    case TReportDetail::QunatitiesPersonal:
    case TReportDetail::QunatitiesAlbum: {
        const QString condition = quantityCondition(ADetail);
        return {QStringLiteral("SELECT   Q.*"),
                allQuantities(AFilter) + (condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition),
                QStringLiteral(" ORDER BY Q.COL_ID, Q.CONDITION, Q.CERTIFIED_BY"), QStringLiteral("Q.ID")};
    }
    case TReportDetail::Purchases:
        return {QStringLiteral("SELECT PUR.*, PEO.NAME AS PEO_NAME"),
                QStringLiteral(" FROM CON_COLLECTION_PURCHASES PUR LEFT OUTER JOIN CON_PEOPLE PEO ON PEO.ID = PUR.PEO_ID")
                    + itemsOf(QStringLiteral("PUR"), AFilter),
                QStringLiteral(" ORDER BY PUR.COL_ID, PUR.PURCHASE_DATE"), QStringLiteral("PUR.ID")};
    case TReportDetail::Sales:
        return {QStringLiteral("SELECT SAL.*, PEO.NAME AS PEO_NAME"),
                QStringLiteral(" FROM CON_COLLECTION_SALES SAL LEFT OUTER JOIN CON_PEOPLE PEO ON PEO.ID = SAL.PEO_ID")
                    + itemsOf(QStringLiteral("SAL"), AFilter),
                QStringLiteral(" ORDER BY SAL.COL_ID, SAL.SALE_DATE"), QStringLiteral("SAL.ID")};
    // One row per item, and only for items with both sales and purchases, because the join is an
    // inner one. Buying 5 for 100 and selling 2 for 60 gives QUANTITY_SUM 3 and SUM_SUM -40. Both
    // sides are summed before the join so that their rows do not multiply.
    case TReportDetail::Sum:
        return {QStringLiteral("SELECT S.COL_ID, COALESCE(P.SUM_QUANTITY, 0) - COALESCE(S.SUM_QUANTITY, 0) AS QUANTITY_SUM, "
                               "COALESCE(S.SUM_SUM, 0) - COALESCE(P.SUM_SUM, 0) AS SUM_SUM"),
                QStringLiteral(" FROM (SELECT COL_ID, SUM(SALE_QUANTITY) AS SUM_QUANTITY, SUM(SALE_SUM) AS SUM_SUM "
                               "FROM CON_COLLECTION_SALES GROUP BY COL_ID) S "
                               "INNER JOIN (SELECT COL_ID, SUM(PURCHASE_QUANTITY) AS SUM_QUANTITY, SUM(PURCHASE_SUM) AS SUM_SUM "
                               "FROM CON_COLLECTION_PURCHASES GROUP BY COL_ID) P ON P.COL_ID = S.COL_ID")
                    + itemsOf(QStringLiteral("S"), AFilter),
                QStringLiteral(" ORDER BY S.COL_ID"), QStringLiteral("S.COL_ID")};
    }
    return {};
}

} // namespace

QString ReportDetailSQL(TReportDetail ADetail, const QString& AFilter)
{
    const DetailParts parts = detailParts(ADetail, AFilter);
    return parts.select + parts.from + parts.order;
}

// For a caller that does not need the rows sorted; the same rows as ReportDetailSQL.
QString ReportDetailRowsSQL(TReportDetail ADetail, const QString& AFilter)
{
    const DetailParts parts = detailParts(ADetail, AFilter);
    return parts.select + parts.from;
}

// The same rows as ReportDetailSQL, reduced to the column that names them, with the sort order on
// request.
QString ReportDetailKeysSQL(TReportDetail ADetail, const QString& AFilter, bool AOrdered)
{
    // The joined names (PEO_NAME) neither filter nor order the rows: the keys leave them out.
    DetailParts parts = detailParts(ADetail, AFilter);
    // Only purchases and sales have this join. The text from here up to the first WHERE is cut
    // out; that WHERE is the item condition's own, as the filter comes after it. Changing the
    // join's wording in detailParts means changing it here as well.
    const int join = parts.from.indexOf(QLatin1String(" LEFT OUTER JOIN CON_PEOPLE"));
    if (join >= 0)
        parts.from.remove(join, parts.from.indexOf(QLatin1String(" WHERE ")) - join);
    return QStringLiteral("SELECT ") + parts.keyColumn + parts.from + (AOrdered ? parts.order : QString());
}

// True for the quantity kinds that narrow the rows; QunatitiesAll gives false although it reads
// the same table.
bool ReportIsQuantitySelection(TReportDetail ADetail)
{
    return !quantityCondition(ADetail).isEmpty();
}

// Reads each quantity row of the filtered items once and marks which selections it belongs to, in
// place of one statement per selection. A row with just VALUE_SELL set gets 1 for Qunatities and
// QunatitiesSell and 0 for the personal and album selections.
QString ReportQuantitySelectionsSQL(const QString& AFilter)
{
    QString select = QStringLiteral("SELECT Q.ID");
    // The number in IN_ is the value of the enum, so the columns have gaps where a kind has no
    // condition, and reordering the enum renames them.
    for (int i = 0; i < kReportDetailCount; ++i)
        if (const QString condition = quantityCondition(TReportDetail(i)); !condition.isEmpty())
            select += QStringLiteral(", CASE WHEN %1 THEN 1 ELSE 0 END AS IN_%2").arg(condition).arg(i);
    return select + allQuantities(AFilter);
}

// The name without an alias, as it appears in the result. The Sum rows are one per item and carry
// no ID.
QString ReportDetailKeyField(TReportDetail ADetail)
{
    return ADetail == TReportDetail::Sum ? QStringLiteral("COL_ID") : QStringLiteral("ID");
}

// The default takes in the quantity kinds.
QString ReportDetailUpdateTable(TReportDetail ADetail)
{
    switch (ADetail) {
    case TReportDetail::Purchases:
        return QStringLiteral("CON_COLLECTION_PURCHASES");
    case TReportDetail::Sales:
    case TReportDetail::Sum:
        return QStringLiteral("CON_COLLECTION_SALES");
    default:
        return QStringLiteral("CON_COLLECTION_QUANTITES");
    }
}

QString ReportOrderBy(const QString& AOrderBy)
{
    QString text = AOrderBy.trimmed();
    if (!text.startsWith(QLatin1String("ORDER BY"), Qt::CaseInsensitive))
        return {};
    // Skips the 8 characters of ORDER BY.
    text = text.mid(8);
    QStringList terms;
    for (const QString& piece : text.split(QLatin1Char(','))) {
        QStringList words = piece.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        bool desc = false;
        if (words.size() == 2 && words.last().compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0) {
            desc = true;
            words.removeLast();
        }
        // Just a single column name may be left by now; expressions with spaces in them drop out.
        if (words.size() != 1)
            continue;
        QString term = words.first();
        // The name after the last dot, or the whole term when there is no dot, since lastIndexOf
        // then gives -1.
        const QString key = term.mid(term.lastIndexOf(QLatin1Char('.')) + 1).toUpper();
        // The main list calls this column STATUS. Other terms stay only if CollectionSortTerm
        // returns the same text for their key, so a column with a wrong or missing alias is
        // dropped.
        if (key == u"STATUS_NAME") {
            term = QStringLiteral("STATUS");
        } else if (key == u"STATUS_CUSTOM" || key == u"STATUS_CUSTOM_NAME" || key == u"COLOR_INDEX_LIST"
                   || CollectionSortTerm(key).compare(term, Qt::CaseInsensitive) != 0) {
            continue;
        }
        terms << (desc ? term + QStringLiteral(" DESC") : term);
    }
    // With no term left the clause is omitted, as a bare ORDER BY would not be valid SQL.
    return terms.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}
