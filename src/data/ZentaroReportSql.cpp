#include "data/ZentaroReportSql.h"

#include "data/ZentaroCollectionFilter.h"

#include <QStringList>

namespace {

const char* const kSelectList =
    "  COL.*, %1 AS DISPLAY_FORMAT_SHOW, "
    "  COALESCE(COL.NAME, '') || '  (' || COALESCE(CAST(COL.FIRST_ISSUED_YEAR AS VARCHAR(4)), '') || ' - ' "
    "|| COALESCE(CAST(COL.LAST_ISSUED_YEAR AS VARCHAR(4)), '') || ')' AS NAME_YEAR, "
    "  COALESCE(CAST(COL.DENOMINATION AS VARCHAR(20)), '') || ' ' || COALESCE(COL.CURRENCY, '') AS DENOMINATION_SHOW, "
    "  COALESCE(CAST(COL.FIRST_ISSUED_YEAR AS VARCHAR(4)), '') || ' - ' "
    "|| COALESCE(CAST(COL.LAST_ISSUED_YEAR AS VARCHAR(4)), '') AS ISSUED_YEAR_SHOW, "
    "  RIGHT('0000000' || COL.ID, 7) AS INDEX_AUTO_SHOW, "
    "  STA.STA_ID AS STATUS_ID, STA.STA_NAME AS STATUS, KEW.NAME AS KEYWORDS, "
    "  Q.SUM_QUANTITY_HAVE, Q.SUM_QUANTITY_WISH, Q.SUM_QUANTITY_TRADE, Q.SUM_QUANTITY_SELL, "
    "  Q.SUM_VALUE_SELL, Q.SUM_VALUE_PRICE, Q.SUM_VALUE_ESTIMATE_VALUE, Q.SUM_VALUE_CATALOG, "
    "  Q.SUM_VALUE_CATALOG_2, P.SUM_PURCHASE_SUM, S.SUM_SALE_SUM ";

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

QString quoted(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

QString itemsOf(const QString& alias, const QString& filter)
{
    return QStringLiteral(" WHERE (%1.COL_ID IN (SELECT ID FROM CON_COLLECTION COL %2))").arg(alias, filter);
}

} // namespace

QString ReportMainListSQL(const QString& AFilter, const QString& AOrderBy, const QString& ADisplayFormatShow)
{
    return QStringLiteral("SELECT ") + QString::fromLatin1(kSelectList).arg(quoted(ADisplayFormatShow))
         + QStringLiteral("FROM   CON_COLLECTION COL ") + QLatin1String(kJoins) + AFilter + QLatin1Char(' ')
         + ReportOrderBy(AOrderBy);
}

QString ReportDetailSQL(TReportDetail ADetail, const QString& AFilter)
{
    const QString quantities = QStringLiteral("SELECT   Q.* FROM   CON_COLLECTION_QUANTITES Q") + itemsOf(QStringLiteral("Q"), AFilter);
    const QString quantityOrder = QStringLiteral(" ORDER BY Q.COL_ID, Q.CONDITION, Q.CERTIFIED_BY");
    const QString anyQuantity = QStringLiteral(
        "(COALESCE(Q.QUANTITY_HAVE, 0) <> 0) OR (COALESCE(Q.QUANTITY_WISH, 0) <> 0) "
        "OR (COALESCE(Q.QUANTITY_TRADE, 0) <> 0) OR (COALESCE(Q.QUANTITY_SELL, 0) <> 0)");
    switch (ADetail) {
    case TReportDetail::Qunatities:
        return quantities + QStringLiteral(" AND (") + anyQuantity
             + QStringLiteral(" OR (COALESCE(Q.VALUE_SELL, 0) <> 0) OR (COALESCE(Q.VALUE_CATALOG, 0) <> 0) "
                              "OR (COALESCE(Q.VALUE_CATALOG_2, 0) <> 0) OR (COALESCE(Q.VALUE_PRICE, 0) <> 0) "
                              "OR (COALESCE(Q.VALUE_ESTIMATE_VALUE, 0) <> 0))")
             + quantityOrder;
    case TReportDetail::QunatitiesAll:
        return quantities + quantityOrder;
    case TReportDetail::QunatitiesSell:
        return quantities + QStringLiteral(" AND ((COALESCE(Q.VALUE_SELL, 0) <> 0))") + quantityOrder;
    case TReportDetail::QunatitiesPersonal:
        return quantities
             + QStringLiteral(" AND ((COALESCE(Q.VALUE_PRICE, 0) <> 0) OR (COALESCE(Q.VALUE_ESTIMATE_VALUE, 0) <> 0))")
             + quantityOrder;
    case TReportDetail::QunatitiesAlbum:
        return quantities + QStringLiteral(" AND (") + anyQuantity
             + QStringLiteral(" OR (COALESCE(Q.LOCATION_ALBUM, '') <> '') OR (COALESCE(Q.LOCATION1, '') <> ''))")
             + quantityOrder;
    case TReportDetail::Purchases:
        return QStringLiteral("SELECT PUR.*, PEO.NAME AS PEO_NAME FROM CON_COLLECTION_PURCHASES PUR "
                              "LEFT OUTER JOIN CON_PEOPLE PEO ON PEO.ID = PUR.PEO_ID")
             + itemsOf(QStringLiteral("PUR"), AFilter) + QStringLiteral(" ORDER BY PUR.COL_ID, PUR.PURCHASE_DATE");
    case TReportDetail::Sales:
        return QStringLiteral("SELECT SAL.*, PEO.NAME AS PEO_NAME FROM CON_COLLECTION_SALES SAL "
                              "LEFT OUTER JOIN CON_PEOPLE PEO ON PEO.ID = SAL.PEO_ID")
             + itemsOf(QStringLiteral("SAL"), AFilter) + QStringLiteral(" ORDER BY SAL.COL_ID, SAL.SALE_DATE");
    case TReportDetail::Sum:
        return QStringLiteral(
                   "SELECT S.COL_ID, COALESCE(P.SUM_QUANTITY, 0) - COALESCE(S.SUM_QUANTITY, 0) AS QUANTITY_SUM, "
                   "COALESCE(S.SUM_SUM, 0) - COALESCE(P.SUM_SUM, 0) AS SUM_SUM "
                   "FROM (SELECT COL_ID, SUM(SALE_QUANTITY) AS SUM_QUANTITY, SUM(SALE_SUM) AS SUM_SUM "
                   "FROM CON_COLLECTION_SALES GROUP BY COL_ID) S "
                   "INNER JOIN (SELECT COL_ID, SUM(PURCHASE_QUANTITY) AS SUM_QUANTITY, SUM(PURCHASE_SUM) AS SUM_SUM "
                   "FROM CON_COLLECTION_PURCHASES GROUP BY COL_ID) P ON P.COL_ID = S.COL_ID")
             + itemsOf(QStringLiteral("S"), AFilter) + QStringLiteral(" ORDER BY S.COL_ID");
    }
    return {};
}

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
        if (words.size() != 1)
            continue;
        QString term = words.first();
        const QString key = term.mid(term.lastIndexOf(QLatin1Char('.')) + 1).toUpper();
        if (key == u"STATUS_NAME") {
            term = QStringLiteral("STATUS");
        } else if (key == u"STATUS_CUSTOM" || key == u"STATUS_CUSTOM_NAME" || key == u"COLOR_INDEX_LIST"
                   || CollectionSortTerm(key).compare(term, Qt::CaseInsensitive) != 0) {
            continue;
        }
        terms << (desc ? term + QStringLiteral(" DESC") : term);
    }
    return terms.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}
