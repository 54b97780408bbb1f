#pragma once

// The delimited-text export of the collection and the pieces its dialogs share with the HTML
// export: the rows of the field pickers, the comma text of the named settings, the item
// statement, the line formats and the run that reads the items and hands out the lines.
//
// Safety: only program-built texts enter the statements (the browser's WHERE and ORDER BY
// texts, which its filter builder composes), ids enter as whole numbers, and a sort entry is
// one of the known sort keys or is dropped. Field names chosen for the lines only pick
// columns out of the rows read; they never enter a statement.

#include <QChar>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class DataSet;
class IniFile;
class QLocale;

namespace fb {
class Attachment;
}

// ---- the field pickers' rows

struct TExportFieldRow
{
    bool selected = false;
    QString parameterName;       // the display name
    QString parameterFieldName;  // the field name the export stores
    int sortOrder = 0;           // sort picker: 1 ascending, 2 descending, -1 unticked, 0 never chosen
    int position = 0;            // the row's place; rows are shown in ascending position
};
using TExportFieldRows = std::vector<TExportFieldRow>;

// An exportable field list: (field name, display name) in the list's order.
using TExportFieldList = QList<QPair<QString, QString>>;

// The rows of an exportable list read from its dataset (fields ParameterFieldName and
// ParameterName), in the dataset's order.
TExportFieldList ExportFieldListOf(const DataSet& AList);

// One unchosen row per exportable field, positions 1, 2, 3 ...
TExportFieldRows LoadFieldList(const TExportFieldList& AFields);

// Ticks the rows of the input names at positions 1, 2, ... in input order (a name without a
// row uses up its number), and moves every other row behind them (position + 666). The sort
// picker's entries may end with " DESC ": such a row opens descending (SortOrder 2), the others
// ascending (1).
void MarkSelectedFields(TExportFieldRows& ARows, const QStringList& ANames, bool ASortPicker = false);

// Row indexes in ascending position.
std::vector<int> ExportRowsInOrder(const TExportFieldRows& ARows);

// Moves a row: mode 1 to the first, 2 up, 3 down, 4 to the last place in position order (the
// row ACurrent), 10 from the position AFrom to the position ATo (a drop). The rows in between
// close up; true when anything changed.
enum { mfFirst = 1, mfUp = 2, mfDown = 3, mfLast = 4, mfFromTo = 10 };
bool MoveField(TExportFieldRows& ARows, int AMode, int ACurrent, int AFrom = 0, int ATo = 0);

// The field names of the ticked rows in position order; the sort picker's result carries
// " DESC " after a descending row.
QStringList ExportSelectedFieldNames(const TExportFieldRows& ARows);
QStringList ExportSelectedSortEntries(const TExportFieldRows& ARows);

// ---- comma text (the lists of the named settings)

// The entries joined by ","; an entry that is empty or holds a blank, a control character, a
// comma or a double quote is written in double quotes with inner double quotes doubled.
QString ExportCommaText(const QStringList& AEntries);
// Splits at commas and at blanks outside double quotes; a double-quoted entry is taken whole
// without its quotes (a doubled quote inside reads as one).
QStringList ExportCommaTextSplit(const QString& AText);

// ---- the options and the named settings

struct TExportTXTOptions
{
    int records = 1;    // 1 main-form records, 2 all, 3 selected
    int fields = 1;     // 1 main-form fields, 2 all, 3 custom
    int sort = 1;       // 1 main-form sort, 2 custom
    int delimiter = 1;  // 1 ";", 2 ",", 3 tab, 4 blank
    int qualifier = 1;  // 1 double quote, 2 single quote, 3 none
    bool fieldNames = true;
    bool additional = false;

    friend bool operator==(const TExportTXTOptions&, const TExportTXTOptions&) = default;
};

// The seven digits of PARAMETERS_CHECKED.
QString ExportParametersChecked(const TExportTXTOptions& AOptions);
// Reads the digits into AOptions: a digit outside its group's range, and the groups of digits
// missing from a short value, stay as they were; "3" for the records checks the main-form
// records when no rows were selected.
void ApplyParametersChecked(const QString& ADigits, TExportTXTOptions& AOptions, bool ASelectedEnabled);
inline const char* const kExportDefaultParameters = "1111100";

QChar ExportDelimiterChar(int ADelimiter);
QChar ExportQualifierChar(int AQualifier);  // null for none

struct TExportTXTSettings
{
    QString destination;
    QString parametersChecked = QString::fromLatin1(kExportDefaultParameters);
    QStringList fields, quantities, purchases, sales, sort;
};
// Writes the seven keys of one named setting (lists only where their choice uses them).
void WriteExportTXTSettings(IniFile& AIni, const QString& ASection, const TExportTXTOptions& AOptions,
                            const QString& ADestination, const QStringList& AFields, const QStringList& AQuantities,
                            const QStringList& APurchases, const QStringList& ASales, const QStringList& ASort);
TExportTXTSettings ReadExportTXTSettings(const IniFile& AIni, const QString& ASection);

// A section name the ini file can hold: not blank, no line break.
bool ExportSettingsNameValid(const QString& AName);

// ---- sort entries

// The known sort keys: the exportable item fields that are columns of the item statement
// (every one but KEYWORDS).
QStringList ExportSortKeys(const TExportFieldList& AMainFields);
// The entries that are a known key, each optionally followed by " DESC " (written back in that
// form); every other entry is dropped.
QStringList ExportValidSortEntries(const QStringList& AEntries, const QStringList& AKnownKeys);
// "ORDER BY " and the valid entries' terms joined by ","; empty when none is valid.
QString ExportCustomOrderBy(const QStringList& AEntries, const QStringList& AKnownKeys);

// ---- the statement and the lines

// The item statement: the page clause, the item columns and the computed columns of the main
// list (money sums rounded to 4 decimals), the browser's derived tables, the WHERE and ORDER BY.
QString ExportItemsSQL(const QString& APageClause, const QString& AWhere, const QString& AOrderBy);
// The WHERE text of the selected rows: ids as whole numbers, in IN groups of at most 1,500
// joined by OR; empty when no id is a whole number.
QString ExportSelectedWhere(const QStringList& AIds);

// The skip values of the pages of a file run of N items (pages of 1000).
QList<int> ExportPageSkips(int ACount);

// The qualified text: the qualifier, the text with every qualifier inside doubled, the
// qualifier; the text unchanged without a qualifier.
QString ExportQualified(const QString& AText, QChar AQualifier);
// A value in the user's regional form: integers in decimal, floating values with the locale's
// decimal separator and no grouping, dates short, time stamps as date and time; null empty.
QString ExportValueText(const QVariant& AValue, const QLocale& ALocale);

// A header line: the display names of the entries found in the list, qualified, joined by D.
QString ExportHeaderLine(const QStringList& AFields, const TExportFieldList& AList, QChar ADelimiter, QChar AQualifier);
// An item line from the values of the entries (one value per non-picture entry, in order).
QString ExportItemLine(const QStringList& AValues, QChar ADelimiter, QChar AQualifier);
// A block row line: every value qualified and followed by D.
QString ExportBlockRowLine(const QStringList& AValues, QChar ADelimiter, QChar AQualifier);
// A block label ("Quantities" ...): with a qualifier the qualified word, without "<word>:".
QString ExportBlockLabel(const QString& AWord, QChar AQualifier);
// Whether an entry of the main list adds no cell (empty or a picture field).
bool ExportSkipsField(const QString& AField);

// ---- the run

struct TExportTXTRequest
{
    bool preview = true;    // the first 15 items, else a file run of count items
    int count = 0;
    QString where;          // program-built: the browser's WHERE text or ExportSelectedWhere
    QString orderBy;        // program-built: the browser's ORDER BY text or ExportCustomOrderBy
    QStringList mainFields, quantityFields, purchaseFields, saleFields;
    bool fieldNames = true;
    bool additional = false;
    QChar delimiter = QLatin1Char(';');
    QChar qualifier = QLatin1Char('"');
    TExportFieldList mainList, quantityList, purchaseList, saleList;  // display names
    QStringList blockWords = {QStringLiteral("Quantities"), QStringLiteral("Purchases"), QStringLiteral("Sales")};
};

struct TExportTXTSink
{
    std::function<void(const QString& line)> line;   // each finished line, in order
    std::function<bool()> stopRequested;             // polled after every item
    std::function<void(int written)> itemWritten;    // after every item
    std::function<void(int skip)> pageRead;          // the skip value of every page read
};

struct TExportTXTResult
{
    int items = 0;
    bool stopped = false;
};

// Reads the items in pages and hands out the header lines once, then per item its line and,
// with additional tables, its blocks. Errors of the engine leave as fb::Error.
TExportTXTResult ExportTXTRun(fb::Attachment& AAttachment, const TExportTXTRequest& ARequest, const TExportTXTSink& ASink);
