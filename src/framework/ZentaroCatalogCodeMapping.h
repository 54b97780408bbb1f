#pragma once

// Which published catalogue's number goes into each of an item's four catalogue columns, and the
// one rule that writes it there from the item's catalogue-codes text (COLNECT_CATALOG_NUMBER).
// Every import and update from the catalog calls ApplyCatalogCodeMapping on the item row it
// fills.
//
//   row.edit();  // or insert/append
//   row.fieldByName("COLNECT_CATALOG_NUMBER").setAsString(codes);
//   ApplyCatalogCodeMapping(row, TCatalogCodeMapping::FromSettings());
//   row.post();

#include <QString>

class DataSet;

// The catalogue (1..26, see CatalogPrefix in HvxQAPI.h) for each target; 0, or any value outside
// 1..26, maps nothing.
struct TCatalogCodeMapping
{
    int Catalog = 0;   // CATALOG_NUMBER and its key CATALOG_NUMBER_K
    int Catalog2 = 0;  // CATALOG_NUMBER_2 and its key CATALOG_NUMBER_2_K
    int Custom1 = 0;   // CUSTOM1
    int Custom2 = 0;   // CUSTOM2

    // The four settings CatalogMappingField* as they are now.
    static TCatalogCodeMapping FromSettings();
};

// Widths of the target columns; a longer code is cut to them before it is compared or written.
inline constexpr int kCatalogNumberWidth = 100;
inline constexpr int kCustomFieldWidth = 50;

// The sort key of a catalogue number: its first unbroken run of the digits 0-9 as an integer
// when that run has 1 to 9 digits; -1 when there is no digit or the run is longer.
int CatalogNumberKey(const QString& ACode);

// Applies the mapping to the row being edited or inserted in ARow: for each target, in the order
// Catalog, Catalog 2, Custom 1, Custom 2, the code GetCatalogNumber finds for its catalogue in
// COLNECT_CATALOG_NUMBER, cut to the column's width, is written into the column (with the key for
// the two catalogue targets); a target whose code is empty keeps its values. A value equal to the
// one the row holds is not written again. Returns whether a value changed.
bool ApplyCatalogCodeMapping(DataSet& ARow, const TCatalogCodeMapping& AMapping);
