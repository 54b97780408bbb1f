#include "data/ZentaroViewByLists.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroCollectionFilter.h"
#include "platform/data/Query.h"

namespace {

// The item sources of the dimensions that are not columns of the item itself. Each joins one
// row per item and distinct value (quantity rows) or per item and person (purchases, sales),
// so that an item counts once per value.
#define ZQ_QUANTITY_SOURCE(C)                                                                                  \
    "CON_COLLECTION COL   INNER JOIN (SELECT COL_ID, COALESCE(IIF(" C " = '', '...', " C "), '...') AS " C    \
    " FROM CON_COLLECTION_QUANTITES GROUP BY COL_ID, " C ") QUA ON (COL.ID = QUA.COL_ID) "
#define ZQ_PEOPLE_KEY "CAST(COALESCE(PEO.ID, '...') AS VARCHAR(40))"
#define ZQ_PEOPLE_NAME "COALESCE(PEO.NAME, '...')"

struct Dimension
{
    const char* key;     // the ID column
    const char* count;   // REC_COUNT, and the HAVING test unless having says otherwise
    const char* name;    // the NAME column
    const char* source;  // FROM ...
    const char* test;    // the column whose empty values are left out; null: none
    const char* group;   // GROUP BY ...
    const char* having = nullptr;
    const char* extra = nullptr;  // one more column after NAME
};

#define ZQ_ITEM_COLUMN(C) {C, "COUNT(" C ")", C, "CON_COLLECTION COL ", C, C}
#define ZQ_ITEM_YEAR(C) \
    {"CAST(" C " AS VARCHAR(50))", "COUNT(" C ")", "CAST(" C " AS VARCHAR(50))", "CON_COLLECTION COL ", C, C}
#define ZQ_QUANTITY(C) {C, "COUNT(" C ")", C, ZQ_QUANTITY_SOURCE(C), nullptr, C}

// The 27 dimensions in the order of the "View by" choice. The keys of countries, keywords and
// people are cast wide enough for the translated words of the "all" and "undefined" rows that
// the page appends.
const Dimension kDimensions[ViewByDimensionCount] = {
    /* 0 Country */ {"CAST(COU_ID AS VARCHAR(40))", "COUNT(COU_ID)", "COU_NAME", "CON_COLLECTION COL ", "COU_NAME",
                     "COU_ID, COU_NAME", "COUNT(COU_NAME)"},
    /* 1 Series */ ZQ_ITEM_COLUMN("SERIES"),
    /* 2 Year of Issue */ ZQ_ITEM_YEAR("ISSUED_YEAR"),
    /* 3 First Year of Issue */ ZQ_ITEM_YEAR("FIRST_ISSUED_YEAR"),
    /* 4 Last Year of Issue */ ZQ_ITEM_YEAR("LAST_ISSUED_YEAR"),
    /* 5 Keywords */
    {"CAST(KEW.ID AS VARCHAR(40))", "COUNT(KEW.NAME)", "KEW.NAME",
     "CON_COLLECTION COL   INNER JOIN CON_COL_KEY_LINK KEL ON (COL.ID = KEL.COL_ID)   INNER JOIN CON_KEYWORDS KEW "
     "ON (KEL.KEY_ID = KEW.ID) ",
     nullptr, "KEW.ID, KEW.NAME"},
    /* 6 Denomination */
    {"DENOMINATION", "COUNT(DENOMINATION)", "DENOMINATION", "CON_COLLECTION COL ", "DENOMINATION",
     "DENOMINATION, DENOMINATION_SORT", nullptr, "DENOMINATION_SORT AS NAME_SORT"},
    /* 7 */ ZQ_ITEM_COLUMN("CURRENCY"),
    /* 8 */ ZQ_ITEM_COLUMN("MINT"),
    /* 9 */ ZQ_ITEM_COLUMN("DISTRIBUTION"),
    /* 10 */ ZQ_ITEM_COLUMN("COMPOSITION"),
    /* 11 */ ZQ_ITEM_COLUMN("COMPOSITION_DETAILS"),
    /* 12 */ ZQ_ITEM_COLUMN("EDGE"),
    /* 13 */ ZQ_ITEM_COLUMN("RIM"),
    /* 14 */ ZQ_ITEM_COLUMN("SHAPE"),
    /* 15 */ ZQ_ITEM_COLUMN("ORIENTATION"),
    /* 16 */ ZQ_ITEM_COLUMN("MOTIF_OBVERSE"),
    /* 17 */ ZQ_ITEM_COLUMN("MOTIF_REVERSE"),
    /* 18 */ ZQ_ITEM_COLUMN("GROUP_NAME"),
    /* 19 */ ZQ_ITEM_COLUMN("CUSTOM3"),
    /* 20 */ ZQ_QUANTITY("CERTIFIED_BY"),
    /* 21 */ ZQ_QUANTITY("LOCATION_ALBUM"),
    /* 22 */ ZQ_QUANTITY("LOCATION1"),
    /* 23 */ ZQ_QUANTITY("CONDITION"),
    /* 24 Purchased From */
    {ZQ_PEOPLE_KEY, "COUNT(PUR.COL_ID)", ZQ_PEOPLE_NAME,
     "CON_COLLECTION COL   INNER JOIN (SELECT COL_ID, PEO_ID FROM CON_COLLECTION_PURCHASES GROUP BY COL_ID, PEO_ID) PUR "
     "ON (COL.ID = PUR.COL_ID)   LEFT OUTER JOIN CON_PEOPLE PEO ON (PUR.PEO_ID = PEO.ID) ",
     nullptr, "PEO.ID, PEO.NAME"},
    /* 25 Sold To */
    {ZQ_PEOPLE_KEY, "COUNT(SAL.COL_ID)", ZQ_PEOPLE_NAME,
     "CON_COLLECTION COL   INNER JOIN (SELECT COL_ID, PEO_ID FROM CON_COLLECTION_SALES GROUP BY COL_ID, PEO_ID) SAL "
     "ON (COL.ID = SAL.COL_ID)   LEFT OUTER JOIN CON_PEOPLE PEO ON (SAL.PEO_ID = PEO.ID) ",
     nullptr, "PEO.ID, PEO.NAME"},
    /* 26 People: bought from or sold to, once per item and person */
    {ZQ_PEOPLE_KEY, "COUNT(SAL.COL_ID)", ZQ_PEOPLE_NAME,
     "CON_COLLECTION COL   INNER JOIN (SELECT COL_ID, PEO_ID FROM CON_COLLECTION_PURCHASES UNION SELECT COL_ID, PEO_ID "
     "FROM CON_COLLECTION_SALES) SAL ON (COL.ID = SAL.COL_ID)   LEFT OUTER JOIN CON_PEOPLE PEO ON (SAL.PEO_ID = PEO.ID) ",
     nullptr, "PEO.ID, PEO.NAME"},
};

#undef ZQ_ITEM_COLUMN
#undef ZQ_ITEM_YEAR
#undef ZQ_QUANTITY
#undef ZQ_QUANTITY_SOURCE
#undef ZQ_PEOPLE_KEY
#undef ZQ_PEOPLE_NAME

} // namespace

bool ViewByStatusStartsWhere(int ADimension)
{
    return ADimension == 5 || (ADimension >= 20 && ADimension <= 26);
}

QString ViewByListSQL(int ADimension, const QString& AStatusCondition)
{
    const int dim = ADimension >= 0 && ADimension < ViewByDimensionCount ? ADimension : 0;
    const Dimension& d = kDimensions[dim];
    QString sql = QStringLiteral("SELECT 0 AS CHECKED, 1 AS SORT, %1 AS ID, %2 AS REC_COUNT, %3 AS NAME")
                      .arg(QLatin1String(d.key), QLatin1String(d.count), QLatin1String(d.name));
    if (d.extra)
        sql += QStringLiteral(", ") + QLatin1String(d.extra);
    sql += QStringLiteral(" FROM ") + QLatin1String(d.source);
    if (d.test)
        sql += QStringLiteral(" WHERE (TRIM(COALESCE(%1, '')) <> '') ").arg(QLatin1String(d.test));
    if (!AStatusCondition.trimmed().isEmpty())
        sql += (ViewByStatusStartsWhere(dim) ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + AStatusCondition;
    sql += QStringLiteral(" GROUP BY ") + QLatin1String(d.group);
    sql += QStringLiteral(" HAVING ") + QLatin1String(d.having ? d.having : d.count) + QStringLiteral(" > 0");
    return sql;
}

QString ViewByStatusCondition(const TCollectionFilterState& AState)
{
    // The same text as the status group of the main list's WHERE, so that the counts of the
    // list and the items the main list then shows agree.
    return CollectionStatusCondition(AState);
}

void DefineViewByList(TDMZentaro& ADM, Query& AList, int ADimension, const QString& AStatusCondition)
{
    ADM.DefineDataSet(AList, QStringLiteral("CON_COLLECTION"), QString(), ViewByListSQL(ADimension, AStatusCondition));
}

void StoreCountryCount(TDMZentaro& ADM, int ACount)
{
    Query& stats = *ADM.tabStatistics;
    if (!stats.active())
        ADM.SetDataSetStatistics();
    if (stats.isEmpty())
        return;
    stats.edit();
    stats.fieldByName(QStringLiteral("COUNTRY_COUNT")).setAsInteger(ACount);
    stats.post();
    ADM.ApplyOwnUpdates(stats, QStringLiteral("frmZentaroCollection"));
}
