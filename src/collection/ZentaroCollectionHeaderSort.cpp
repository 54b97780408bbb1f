#include "collection/ZentaroCollectionHeaderSort.h"

namespace CollectionHeaderSort {

namespace {

bool holds(const QStringList& AList, const QString& AKey) { return AList.contains(AKey, Qt::CaseInsensitive); }

void drop(QStringList& AList, const QString& AKey)
{
    AList.removeIf([&AKey](const QString& s) { return s.compare(AKey, Qt::CaseInsensitive) == 0; });
}

} // namespace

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
    const QString key = AKey.trimmed();
    if (key.isEmpty())
        return;
    const bool ascending = holds(ALists.asc, key);
    if (!AAdd) {
        ALists.fields = QStringList{key};
        if (ascending) {
            ALists.asc.clear();
            ALists.desc = QStringList{key};
        } else {
            ALists.asc = QStringList{key};
            ALists.desc.clear();
        }
        return;
    }
    if (ascending) {
        drop(ALists.asc, key);
        drop(ALists.desc, key);
        ALists.desc.append(key);
    } else {
        drop(ALists.desc, key);
        ALists.asc.append(key);
    }
    if (!holds(ALists.fields, key))
        ALists.fields.append(key);
}

bool AllItemsLoaded(int ARecCount, int AItemsFrom, int AItemsTo) { return ARecCount <= AItemsTo - AItemsFrom; }

} // namespace CollectionHeaderSort
