#pragma once

// The statements of the detail datasets of the collection page's focused item. Every value
// (the item's ID, its country and series) enters as a bound parameter, in the order named.

#include <QString>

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
