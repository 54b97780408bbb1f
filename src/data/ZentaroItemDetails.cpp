#include "data/ZentaroItemDetails.h"

namespace ItemDetails {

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

QString ImagesAdditionalSQL()
{
    return QStringLiteral("SELECT ID, COL_ID, COLNECT_ADD, COLNECT_ADD_URL FROM CON_IMAGE WHERE (COL_ID = ?)");
}

namespace {
QString seriesColumns()
{
    return QStringLiteral(
        "SELECT ID, UNIQUE_NUMBER, COU_ID, SERIES, IMAGE_FRONT_LARGE, IMAGE_BACK_LARGE, NAME, DENOMINATION, "
        "DENOMINATION_SORT, CURRENCY, WORLD_COINS_NUMBER, CATALOG_NUMBER, "
        "COALESCE(NAME, '') || '  (' || COALESCE(CAST(ISSUED_YEAR AS VARCHAR(4)), '') || ')' AS NAME_YEAR "
        "FROM CON_COLLECTION ");
}
} // namespace

QString SeriesSQL()
{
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
