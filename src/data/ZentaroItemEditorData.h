#pragma once

// The item editor's data rules, headless: the statements of its child sets, the shown
// quantity lines (one per template condition, merged with the item's own rows), the "View by"
// dimensions a save touches and the lists they reopen, the status texts of the item row, and
// the purchase and sale sums. The editor window holds no SQL and calls these.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

class DataSet;
class MemDataSet;

namespace ItemEditorData {

// The status groups that hold at least one status, by POS.
QString StatusGroupsSQL();
// Every status (IS_GROUP = 0), by GROUP_ID, POS, ID.
QString StatusListSQL();
// The item's status links go and come back: delete (COL_ID), insert (UNIQUE_GUID, COL_ID,
// STA_ID; SYNC 1).
QString DeleteStatusLinksSQL();
QString InsertStatusLinkSQL();
// The item's quantity rows go (COL_ID).
QString DeleteQuantityRowsSQL();

// ---- a copy of a stored item
// The source of a copy: every column of the item table, NAME_YEAR (the name, two blanks and
// "(first - last)"), INDEX_AUTO_SHOW (the ID zero-padded to 7 digits) and NEW_SORT 0. (ID)
QString CloneSourceSQL();
// The columns a copy does not take from its source (the new row keeps what its insert gave
// it): its own keys, the outside-service number and picture marks, the record dates and the
// synchronisation mark.
bool CloneSkipsColumn(const QString& AColumn);

// ---- the shown quantity lines

// Defines the fields of the shown set (ID, POS, CON_ID, CONDITION, CERTIFIED_BY, the four
// quantities, VALUE_SELL, VALUE_CATALOG, VALUE_CATALOG_2, LOCATION_ALBUM, LOCATION_ALBUM_PAGE,
// LOCATION1, CHANGED, VALUE_PRICE, VALUE_ESTIMATE_VALUE, NOTE), creates it and sorts it by POS.
void CreateQuantitiesShow(MemDataSet& AShow);
// The columns a shown line and a stored row share, copied both ways (not ID, POS, CON_ID,
// CONDITION).
const QStringList& QuantityDataColumns();
// The columns whose change marks a line changed (CONDITION and the data columns).
const QStringList& QuantityComparedColumns();
// A line that holds nothing: four quantities and five values 0, certification, album, page,
// location empty and the note blank.
bool QuantityLineEmpty(const DataSet& ALine);
// Fills the emptied shown set: one line per template row (POS, CON_ID, CONDITION), then the
// item's rows in AItemRows' order: each fills the first line (by POS) of its condition,
// compared case-sensitively with the row's condition trimmed, when that line is still empty,
// or else is appended as a new last line with its own condition. Every line is posted.
// Returns the loaded values of QuantityComparedColumns per line, by the line's bookmark.
QHash<qint64, QVariantList> MergeQuantities(DataSet& AShow, DataSet& ATemplate, DataSet& AItemRows);
// The compared values of the current line of AShow, in QuantityComparedColumns' order.
QVariantList ComparedValues(const DataSet& AShow);
// Whether two values differ as the editor's change test sees them (a null differs from an
// empty text; numbers by value).
bool ValueDiffers(const QVariant& AOld, const QVariant& ANew);

// ---- the "View by" dimensions (0 country .. 26 people) a save can touch
inline constexpr int ViewByDimensionCount = 27;
using TViewByFlags = std::array<bool, ViewByDimensionCount>;
// The item column compared for the dimensions 1 .. 4 and 6 .. 19; empty for the others.
QString ViewByColumn(int ADimension);
// The lookup lists of the dimensions set, reopened (DMZentaroList).
void ReopenLookups(const TViewByFlags& AFlags);
// Whether a change of the dimensions set concerns the dimension AViewBy.
bool ConcernsViewBy(const TViewByFlags& AFlags, int AViewBy);

// ---- status texts of the item row, from the ticked statuses (CHECKED = 1) in list order
struct TStatusTexts
{
    QString FStatusId;          // SYS_INDEX of the ticked system statuses, joined by ","
    QString FStatusName;        // their names
    QString FStatusCustom;      // COLOR_INDEX of the ticked coloured statuses
    QString FStatusCustomName;  // their names
};
TStatusTexts StatusTexts(const DataSet& AStatusList);

// ---- purchase and sale sums
// The sum of one row the grid shows: value times quantity (an empty or 0 quantity counts one)
// for a value above 0, else 0.
double MoneyRowSum(const QVariant& AQuantity, const QVariant& AValue);
struct TMoneySums
{
    double FPurchaseSum = 0;
    double FSaleSum = 0;
    double FSum = 0;          // sales less purchases
    double FPurchaseAvg = 0;  // 0 without a quantity
    double FSaleAvg = 0;
};
TMoneySums MoneySums(const DataSet& APurchases, const DataSet& ASales);

} // namespace ItemEditorData
