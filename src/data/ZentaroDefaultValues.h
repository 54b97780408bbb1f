#pragma once

// The default values of new items: rows of CON_DEFAULT_VALUES (TABLE_NAME "CON_COLLECTION",
// FIELD_NAME the item column, FIELD_VALUE the value as text) read and written through
// DMZentaro->tabDefaultValues, plus the option row "USE_IN_AUTOMATIC_IMPORT" ("-1" ticked,
// "0" not) that decides whether items inserted in bulk from the web-catalog results take them.
//
// Value texts: dates as yyyy-MM-dd, numbers as plain digits, the country as its ID; each is
// what the item column takes back when a new item is given the defaults.
//
// No widgets here: the editor window (FormZentaroDefaultValues) and the collection page use it.

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

class DataSet;

namespace DefaultValues {

inline constexpr char kTable[] = "CON_COLLECTION";
inline constexpr char kOptionRow[] = "USE_IN_AUTOMATIC_IMPORT";

enum class Kind { Text, Country, List, Year, Number, Date, Memo, Link };

struct FieldDef
{
    const char* page;     // "General" or "Personal"
    const char* section;  // section caption
    const char* label;    // label caption (translated in the editor's context)
    const char* column;   // the CON_COLLECTION column
    Kind kind;
    int maxLength;        // 0: none
};

// Every field, in the order of the pages and sections; each column once.
const QVector<FieldDef>& Fields();

struct Row
{
    QString fieldName;
    QString value;
    bool operator==(const Row& o) const { return fieldName == o.fieldName && value == o.value; }
};

// A first character from a to z becomes upper case; everything else stays as typed.
QString UpperFirstLetter(const QString& AText);

// The rows a save writes, in order: the option row, then one row per field with a value
// (trimmed; blanks only count as no value; NAME and SERIES with the first letter rule).
// AValues: column -> the control's text (for the country: the country's ID).
QList<Row> RowsToSave(const QHash<QString, QString>& AValues, bool AUseInAutomaticImport);

// The stored values: column -> value of the item table's rows; the option in
// *AUseInAutomaticImport (ticked only for exactly "-1"). Opens tabDefaultValues when closed.
QHash<QString, QString> Load(bool* AUseInAutomaticImport = nullptr);

// Replaces every row of tabDefaultValues by ARows of the item table and writes them by the
// save convention (AFormName: the saving window). True when committed; on failure the
// message was shown and tabDefaultValues again matches the database.
bool Save(const QString& AFormName, const QList<Row>& ARows);

// Whether a stored default names the country with that ID.
bool IsCountryDefault(int AID);

} // namespace DefaultValues

// Writes the default values into the current (inserted) row of an item dataset. With
// AMultiInsert (items inserted in bulk from the web-catalog results) only when the option row
// holds "-1". Later rows win over earlier ones for one column; a row naming a column the
// dataset lacks, a value the column cannot take, or a country that no longer exists, is passed
// over.
void ApplyDefaultValues(DataSet& ARow, bool AMultiInsert = false);
