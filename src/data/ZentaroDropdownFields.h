#pragma once

// The bulk editing of the free-text item columns that the item editor offers in drop-down
// lists (series, denomination, currency, mint ...): the list of their distinct values, and the
// rename or clearing of one value in every item of the collection at once.
//
// The columns come from one fixed table (Fields()); no column name ever comes from outside:
// the statements take only fields of that table and raise std::invalid_argument for others.
// The columns compare without regard to letter case (their collation), so the values that
// differ only in case form one list entry, and a rename or a clear changes all of them.
//
//   const TDropdownField* field = DropdownFields::FieldOf(1);           // SERIES
//   int rows = DropdownFields::Rename(*field, "Royal mint", "Royal Mint");  // -1: failed
//
// Every change runs as one UPDATE on the second connection of the database module
// (DMZentaro->FDConnection2, through FDCommand2) inside a transaction of its own: it sets the
// value, keeps the derived sort column in step (SERIES_SORT: the sort key of the name;
// DENOMINATION_SORT: the numeric value) and marks every changed item for synchronisation
// (SYNC = 1). A failing statement is rolled back whole and its message shown (the save
// convention of data/ZentaroSave.h); nothing of it stays in the file.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

class DataSet;

struct TDropdownField
{
    int value;               // the field chooser's item value, 1 ... 15
    const char* caption;     // English caption; translated in the window's context
    const char* column;      // the CON_COLLECTION column
    const char* sortColumn;  // the derived column kept in step, or nullptr
    int width;               // characters the column holds
};

namespace DropdownFields {

constexpr int FieldCount = 15;

// The columns in the order of the field chooser (item 0, "Select field you want to edit", is
// no column and not in this table).
const std::array<TDropdownField, FieldCount>& Fields();
// The column of a chooser value; nullptr for 0 and any unknown value.
const TDropdownField* FieldOf(int AValue);

// The value list of a column. The statement gives one row per exact spelling: FIELD_VALUE and
// ITEMS (the number of items with that spelling), null and empty values left out, in the
// column's case-insensitive order, so the spellings of one value are neighbours.
// KeepMostUsedSpellings then leaves one row per value: the spelling most items use (on a tie
// the first in code-unit order). Rows are removed in memory only (the list logs no changes).
QString ValueListSQL(const TDropdownField& AField);
void KeepMostUsedSpellings(DataSet& AList);
// Both on the second connection: the values as the window lists them.
QStringList ValueList(const TDropdownField& AField);

// The DENOMINATION_SORT of a denomination: fraction signs and "a/b" fractions as decimals,
// every "," removed, trimmed; a text of only "0123456789,.-" that reads as a number with "."
// as the decimal separator gives that number, anything else null.
QVariant DenominationSortValue(const QString& ADenomination);

// One statement and its parameters, in order.
struct Statement
{
    QString sql;
    QVariantList params;
};
// UPDATE of every item whose column equals AOldValue (any letter case): the column becomes
// ANewValue, the derived column follows, SYNC = 1.
Statement RenameStatement(const TDropdownField& AField, const QString& AOldValue, const QString& ANewValue);
// UPDATE of every item whose column equals AValue (any letter case): the column and its
// derived column emptied (DENOMINATION and DENOMINATION_SORT null), SYNC = 1.
Statement ClearStatement(const TDropdownField& AField, const QString& AValue);

// Run the statement in a transaction of its own on DMZentaro->FDConnection2. Returns the
// number of items changed, or -1 when the statement failed: then it was rolled back and its
// message shown. AFormName names the window in that message's context.
int Rename(const TDropdownField& AField, const QString& AOldValue, const QString& ANewValue,
           const QString& AFormName = QString());
int Clear(const TDropdownField& AField, const QString& AValue, const QString& AFormName = QString());

} // namespace DropdownFields
