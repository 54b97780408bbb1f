#pragma once

// The statements of the detail datasets of the collection page's focused item. Every value
// (the item's ID, its country and series) enters as a bound parameter, in the order named.

#include <QString>
#include <QStringList>

namespace ItemDetails {

// The item's keyword links with the keyword's name as KEY_NAME, by keyword name. (ID)
QString KeywordsSQL();
// The additional pictures, all columns, by POS. (ID)
QString ImagesSQL();
// The same rows without picture data: ID, COL_ID, COLNECT_ADD, COLNECT_ADD_URL. (ID)
QString ImagesAdditionalSQL();
// The items of one series and country, by DENOMINATION_SORT, with NAME_YEAR "name  (year)".
// (COU_ID, SERIES)
QString SeriesSQL();
// The same columns for the item alone. (ID)
QString SeriesOfItemSQL();
// The STA_ID of the item's status links. (ID)
QString StatusLinksSQL();

} // namespace ItemDetails

namespace ItemDetails {

// The quantity template (the conditions offered for every item), all columns, by POS.
QString QuantityTemplateSQL();
// The item's quantity rows, all columns, by CONDITION (the merge with the template), or by ID
// (the sums). (ID)
QString QuantitiesSQL();
QString QuantitiesByIdSQL();
// The item's purchases and sales, all columns. (ID)
QString PurchasesSQL();
QString SalesSQL();
// One purchase or sale row by its own ID, all columns (no row when it is gone). (ID)
QString PurchaseRowSQL();
QString SaleRowSQL();

// The statements that remove every row of an item in the tables that hang on it, in the order
// they run before the item row itself goes: additional pictures, keyword links, status links,
// quantities, purchases, sales. (ID)
QStringList ItemChildRowsDeleteSQL();

// The cumulative overview: the groupings of the overview's choice, in the order of the "View by"
// dimensions 0 "Country" to 19 "Custom 3" (5 "Keywords" groups by the items' keywords).
constexpr int CumulativeGroupingCount = 20;
// One row per value of grouping AGrouping (0 .. 19; another value groups by country) over the
// items AWhere selects: NAME (the value trimmed, empty for none) and the eleven sums of the
// main list. AWhere is the WHERE text of the collection filter (empty, or "WHERE ..." over the
// item table as COL). By keywords, an item counts once under each of its keywords and an item
// without keywords is left out.
QString CumulativeSQL(int AGrouping, const QString& AWhere);
// One row of the eleven sums over the items AWhere selects, each item once, and
// SUM_SALE_PURCHASE_SUM, the sales less the purchases.
QString CumulativeTotalSQL(const QString& AWhere);

} // namespace ItemDetails
