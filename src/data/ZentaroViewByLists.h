#pragma once

// The statements of the collection browser's "View by" list: for each of its 27 dimensions
// the distinct values in use with the number of items that carry each, restricted by the
// ticked statuses of the status tree. One row per value: CHECKED (0), SORT (1), ID (the
// value's key as text), REC_COUNT, NAME, and for Denomination NAME_SORT.
//
// The keys are what the main list's WHERE text reads back (data/ZentaroCollectionFilter.h):
// country and keyword ids as text, the values themselves for the item columns, "..." for an
// empty value of a quantity row and for a purchase or sale without a person.
//
// The statements are built from one fixed table; nothing from outside enters their text but
// the status condition, which is made of whole numbers (CollectionStatusCondition).

#include <QString>

class Query;
class TDMZentaro;
struct TCollectionFilterState;

// The number of dimensions (0 "Country" .. 26 "People").
constexpr int ViewByDimensionCount = 27;

// Whether the dimension's statement begins its own WHERE with the status condition (Keywords,
// the quantity dimensions and the people dimensions have no test of their own).
bool ViewByStatusStartsWhere(int ADimension);

// The statement of dimension ADimension (0 .. 26; anything else is treated as 0) with the
// status condition AStatusCondition (" (COL.ID IN (...)) " or empty) in its place.
QString ViewByListSQL(int ADimension, const QString& AStatusCondition);

// The status condition of the status tree's ticked rows in AState (-1 "all" ends the walk and
// drops it, -2 "undefined" adds the items without status).
QString ViewByStatusCondition(const TCollectionFilterState& AState);

// Prepares AList (closed) for the dimension on the main connection: update table CON_COLLECTION
// and key ID, so that its ticks can be changed in memory; it is never applied.
void DefineViewByList(TDMZentaro& ADM, Query& AList, int ADimension, const QString& AStatusCondition);

// Stores ACount as COUNTRY_COUNT of the statistics row (tabStatistics), which Home reads.
void StoreCountryCount(TDMZentaro& ADM, int ACount);
