#pragma once

// Editing many items at once: the rules by which the chosen values of the many-item dialogs
// are written into the item rows and quantity rows of the selected items.
//
// Item rows ("Edit Multi Coins"): each ticked pair of the dialog gives a column and a value as
// text. WriteItemRow writes them into a row already in edit mode; the caller posts it into the
// main list's cache and saves all rows in one apply, with the deletes of the additional
// pictures (AdditionalPicturesDeleteSQL) in the same transaction.
//
// Quantity rows ("Edit Multi Quantities"): QuantityRowsSQL reads the quantity rows of the
// selected items into a cached query over CON_COLLECTION_QUANTITES; EditQuantityRows edits or
// appends one row per item in it and drops a row left empty; the caller applies the query in
// one save.
//
//   MultiEdit::WriteItemRow(list, values, pictures, countryName, QDateTime::currentDateTime());
//   PostRecord(objectName(), list, true);

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class DataSet;

namespace MultiEdit {

// One ticked pair of a dialog: the column its editor names and the editor's value as text.
struct TValue
{
    QString column;
    QString value;
};

// The picture boxes of the many-item dialog.
struct TPictures
{
    bool front = false;       // "Remove Front Image"
    bool back = false;        // "Remove Back Image"
    bool additional = false;  // "Remove Additional Images"
};

// A date as the many-item dialogs give it: the user's short date format with the year in four
// digits (24.12.2020 under a German locale, 12/24/2020 under an American one); empty for none.
QString DateText(const QDate& ADate);
// Reads such a text back, or one typed as yyyy-mm-dd or in the plain short date format; a
// null date for a blank or unreadable text.
QDate ReadDate(const QString& AText);

// The columns that came from the catalogue: ticking one of them stamps the edited items'
// RECORD_LAST_COLNECT_DATA_EDIT.
bool IsOutsideDataColumn(const QString& AColumn);
bool AnyOutsideDataColumn(const QList<TValue>& AValues);

// The key of a catalogue number as this edit writes it: null for an empty number, the first
// run of its digits when that run has 1 to 9 digits, else -1.
//   "KM# 123a" -> 123, "none" -> -1, "1234567890" -> -1, "" -> null
QVariant CatalogNumberKey(const QString& ANumber);

// Writes AValues into ARow (in edit mode): empty columns and "IMAGE" are skipped; COU_ID with a
// value sets COU_NAME to ACountryName of it (unchanged when that gives no name), without a
// value clears both; NAME and SERIES get their first letter upper-cased; every other column
// takes the text. Then the keys of ticked catalogue numbers, NAME_YEAR when the name or a year
// of issue is ticked, DENOMINATION_SORT when the denomination is; the front and back pictures
// are cleared as APictures says; RECORD_LAST_COLNECT_DATA_EDIT := ANow when an outside-data
// column is ticked. A column the row lacks raises (a dialog naming an unknown column).
void WriteItemRow(DataSet& ARow, const QList<TValue>& AValues, const TPictures& APictures,
                  const std::function<QString(const QString& ACountryId)>& ACountryName, const QDateTime& ANow);

// The statements that delete the additional pictures of AIds (one per group of at most 1,500
// ids).
QStringList AdditionalPicturesDeleteSQL(const QList<qint64>& AIds);

// ---- quantities

// The quantity rows of AIds with the columns the edit reads and writes, and CONDITION_SEARCH
// (the condition's name, empty for none) to find a row by its condition; ids in IN lists of at
// most 1,500, joined by OR for more. Null when AIds is empty.
QString QuantityRowsSQL(const QList<qint64>& AIds);

// A row that holds nothing: the four quantities and five values 0 (or empty), album, album
// page, location and certifier empty, the note blank.
bool QuantityRowEmpty(const DataSet& ARow);

struct TQuantityEdit
{
    QList<TValue> values;     // ticked columns and their texts
    bool editExisting = true;  // "Edit existing quantities", else "Add new record in quantities"
    QVariant conditionId;     // the chosen condition's ID; null: none (-1 is written)
    QString conditionName;    // its name, trimmed; empty for none
};

// In ARows (opened with QuantityRowsSQL, cached updates): for each id, the row of that item and
// condition is edited (with editExisting, when there is one), else a row is appended with a new
// braced UNIQUE_GUID, COL_ID, CON_ID (-1 without a condition) and CONDITION; the ticked values
// are written as text, SYNC := 1, the row is posted, and a row that is then empty is deleted (an
// appended one is dropped). AStep is called after each item; false stops (the caller cancels).
// True when every item was done.
bool EditQuantityRows(DataSet& ARows, const QList<qint64>& AIds, const TQuantityEdit& AEdit,
                      const std::function<bool()>& AStep = {});

} // namespace MultiEdit
