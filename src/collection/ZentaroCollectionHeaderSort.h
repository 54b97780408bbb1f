#pragma once

// The rules of sorting the main list by its column headers, apart from any widget.
//
// A column's sort key comes from the field it shows: WORLD_COINS_NUMBER, CATALOG_NUMBER and
// CATALOG_NUMBER_2 sort by their whole-number companions ("_K") while the catalogue numbers sort
// as numbers; NAME and SERIES by their keys without a leading omitted word ("_SORT") while those
// settings are on; DENOMINATION always by DENOMINATION_SORT. The picture and status columns never
// sort.
//
// A plain click makes the column the only key and turns its direction (ascending first); a
// Shift-click adds it as the last key, or turns the direction of a key already there without
// changing the keys' order.
//
//   TCollectionSortLists lists{page.FSortFields, page.FSortAscFields, page.FSortDescFields};
//   CollectionHeaderSort::ApplyClick(lists, key, shift);

#include <QString>
#include <QStringList>

struct TCollectionSortLists
{
    QStringList fields;  // the keys in priority order
    QStringList asc;     // those sorted ascending
    QStringList desc;    // those sorted descending
};

// The settings the key mapping reads (TSettings::SortCatalogNoAsInteger, SortName, SortSeries).
struct TCollectionSortSettings
{
    bool catalogAsInteger = false;
    bool name = false;
    bool series = false;
};

namespace CollectionHeaderSort {

// Whether a column bound to AField never sorts (no field, a picture or a status column).
bool NeverSorts(const QString& AField);
// The sort key of a column bound to AField: the field trimmed (and upper-cased with AUpper), then
// mapped; empty for a column that never sorts.
QString ColumnSortKey(const QString& AField, const TCollectionSortSettings& ASettings, bool AUpper = true);
// A header click on the column of key AKey (AAdd: Shift was held). An empty key changes nothing.
void ApplyClick(TCollectionSortLists& ALists, const QString& AKey, bool AAdd);
// Whether every filtered item is on the current page, so that a new order needs no query.
bool AllItemsLoaded(int ARecCount, int AItemsFrom, int AItemsTo);

} // namespace CollectionHeaderSort
