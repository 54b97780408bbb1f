/*
 * Maps a column's field to the key it sorts by and runs that key through the shared click rule; it
 * holds no state, so the caller keeps the lists.
 */
#include "collection/ZentaroCollectionHeaderSort.h"

#include "framework/HvxSortClick.h"

namespace CollectionHeaderSort {

bool NeverSorts(const QString& AField)
{
    static const QStringList never{QStringLiteral("IMAGE_FRONT_SMALL"), QStringLiteral("IMAGE_BACK_SMALL"),
                                   QStringLiteral("IMAGE_FRONT_LARGE"), QStringLiteral("IMAGE_BACK_LARGE"),
                                   QStringLiteral("STATUS_ID"),         QStringLiteral("STATUS_NAME"),
                                   QStringLiteral("STATUS_CUSTOM_NAME")};
    const QString field = AField.trimmed();
    return field.isEmpty() || never.contains(field, Qt::CaseInsensitive);
}

QString ColumnSortKey(const QString& AField, const TCollectionSortSettings& ASettings, bool AUpper)
{
    if (NeverSorts(AField))
        return QString();
    QString key = AField.trimmed();
    if (AUpper)
        key = key.toUpper();
    // The tests use an upper-cased copy, so with AUpper false the suffix joins the key in its own
    // spelling: with the name setting on, "Name" gives "Name_SORT".
    const QString upper = key.toUpper();
    if (ASettings.catalogAsInteger
        && (upper == QLatin1String("WORLD_COINS_NUMBER") || upper == QLatin1String("CATALOG_NUMBER")
            || upper == QLatin1String("CATALOG_NUMBER_2")))
        return key + QStringLiteral("_K");
    if ((upper == QLatin1String("NAME") && ASettings.name) || (upper == QLatin1String("SERIES") && ASettings.series)
        || upper == QLatin1String("DENOMINATION"))
        return key + QStringLiteral("_SORT");
    return key;
}

void ApplyClick(TCollectionSortLists& ALists, const QString& AKey, bool AAdd)
{
    // The shared rule works on its own list type, so the lists are copied in and the results
    // copied back.
    TSortLists lists{ALists.fields, ALists.asc, ALists.desc};
    ApplySortClick(lists, AKey, AAdd);
    ALists.fields = lists.fields;
    ALists.asc = lists.asc;
    ALists.desc = lists.desc;
}

// A window from 0 to 100 holds 100 items: a count of 100 is fully loaded, 101 is not.
bool AllItemsLoaded(int ARecCount, int AItemsFrom, int AItemsTo) { return ARecCount <= AItemsTo - AItemsFrom; }

} // namespace CollectionHeaderSort
