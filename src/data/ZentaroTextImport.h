#pragma once

// Import of items from a delimited text file (".txt", ".csv"): the reading of the file, the
// splitting of its lines, the conversions of its values, the 57 target fields with their
// automatic mapping, and the writing of the new items in batches. The wizard
// TfrmZentaroImportDataFromTXT (reports/) holds the options and the mapping grid and drives it.
//
// ---- The file
// One physical line is one record (CR, LF or CR LF end a line; a value cannot span lines). The
// file is read as UTF-8 (a leading byte-order mark skipped); a file that is not valid UTF-8 is
// read as Windows-1252, the code page of files written on Windows. A file that cannot be
// opened or read raises EError with a message that names it.
//
// ---- A line
// SplitImportLine splits strictly at the delimiter (blanks belong to the values); a value that
// begins with a double quote runs to its closing double quote (a doubled one inside stands for
// one, a delimiter inside does not split) and loses its quotes, whatever the qualifier option;
// text after the closing quote is a value of its own; a delimiter at the very end adds an empty
// value; an empty line has no value. UnquoteImportValue then strips the chosen qualifier.
//
// ---- The writing
// Each data line that gives at least one item field creates one item in CON_COLLECTION, with
// at most one quantity and one purchase row; countries and people it names are matched exactly
// in the lookup lists of TDMZentaroList and created there when missing. Rows are cached and
// written in batches of 501 and the rest (a batch whose pictures pass 128 MB is written at
// once, so that memory stays bounded): first the new countries and people in a save of their
// own on FDConnection1, then the items, quantities and purchases in a save on FDConnection2.
// A failure of either is the batch's failure: its rows are lost, the message is shown, and the
// import goes on. FiRecApplyCount counts only items of committed batches.

#include <QDate>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class Query;

// ---- Lines and values -------------------------------------------------------------------

// The values of one line, split as described above.
QStringList SplitImportLine(const QString& ALine, QChar ADelimiter);
// The value with the qualifier stripped when it begins with it: the qualifier removed from both
// ends and doubled qualifiers inside halved. A blank qualifier ("None") leaves the value as is.
QString UnquoteImportValue(const QString& AValue, QChar AQualifier);

// The "Date Format:" choices, in the order the wizard offers them.
enum class TImportDateFormat { DayMonthYear, MonthDayYear, DashedDayMonthYear, IsoYearMonthDay };
// The date a value gives under a choice; none when it gives no valid date. A value of at most
// four characters (untrimmed) gives none under every choice. The first two choices read day,
// month and year in the order their labels show: parts of one or two digits and a four-digit
// year, separated by ".", "/" or "-". The other two read fixed positions of the trimmed value.
std::optional<QDate> ImportDate(const QString& AValue, TImportDateFormat AFormat);
// The number a value gives: blanks around it, an optional sign, digits and at most one decimal
// separator; no grouping characters, no exponent.
std::optional<double> ImportNumber(const QString& AValue, QChar ADecimalSeparator);

// ---- Target fields ----------------------------------------------------------------------

enum class TImportTable { Item = 1, Quantity = 2, Purchase = 3 };
enum class TImportFieldType { Text = 0, Lookup = 1, Date = 2, Picture = 3, Integer = 4, Decimal = 5 };

struct TImportTargetField
{
    const char* name;     // the column of the destination table
    const char* caption;  // untranslated; translated in the context "TfrmZentaroImportDataFromTXT"
    TImportTable table;
    TImportFieldType type;
};
// The 57 target fields in the order the mapping grid lists them.
const QVector<TImportTargetField>& ImportTargetFields();
// The translated caption of a target field.
QString ImportTargetCaption(const TImportTargetField& AField);

// The automatic mapping: for each source name in order, the first target (in list order) still
// unmapped whose upper-cased caption contains the upper-cased name. One entry per target: the
// source column, or -1. An empty name matches nothing.
QVector<int> AutoMapImportColumns(const QStringList& ATargetCaptions, const QStringList& ASourceNames);

// ---- The file ---------------------------------------------------------------------------

// Reads a text file line by line, UTF-8 or (when not valid UTF-8) Windows-1252.
class TImportTextFile
{
public:
    // Opens the file and decides its encoding (reads it once). EError naming the file when it
    // cannot be opened or read.
    explicit TImportTextFile(const QString& APath);
    ~TImportTextFile();
    // The next line without its line end; false at the end of the file. EError naming the file
    // when a read fails.
    bool readLine(QString& ALine);
    bool utf8() const { return m_utf8; }

private:
    bool nextRaw(QByteArray& ALine);
    void fill();
    [[noreturn]] void fail() const;

    QString m_path;
    QFile m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_atEnd = false;
    bool m_utf8 = true;
};

// The lines of a whole file's bytes at once: what TImportTextFile reads line by line.
QStringList ImportTextLines(const QByteArray& ABytes);

// How many lines the file holds. EError naming the file when it cannot be read.
int CountFileLines(const QString& APath);

// ---- The import -------------------------------------------------------------------------

struct TTextImportOptions
{
    QString fileName;
    QChar delimiter = QLatin1Char(';');
    QChar qualifier = QLatin1Char('"');  // a blank: "None"
    bool firstRowContainsFieldNames = true;
    int firstDataRow = 1;                 // the column line's number; 0: none
    QChar decimalSeparator = QLatin1Char('.');
    QChar thousandSeparator = QLatin1Char(',');
    TImportDateFormat dateFormat = TImportDateFormat::DayMonthYear;
};

class TZentaroTextImport
{
public:
    // AFormName: the component name of the window the import runs for (in failure messages).
    explicit TZentaroTextImport(const QString& AFormName = QStringLiteral("frmZentaroImportDataFromTXT"));
    ~TZentaroTextImport();
    TZentaroTextImport(const TZentaroTextImport&) = delete;
    TZentaroTextImport& operator=(const TZentaroTextImport&) = delete;

    TTextImportOptions options;

    // ---- source columns (ReadSourceFields) and the mapping
    struct SourceField
    {
        QString name;     // the token of the column line as split
        QString caption;  // what the drop-down shows
    };
    QVector<SourceField> FSourceFields;
    // One entry per target field: the source column, or -1.
    QVector<int> FMapping;

    // Reads the column line (line firstDataRow; none when 0), fills FSourceFields and maps
    // automatically. EError naming the file when it cannot be read.
    void ReadSourceFields();

    // ---- the run
    bool FbNewCountry = false;
    bool FbNewPeople = false;
    int FiRecInsertCount = 0;  // items created in this import (committed or not)
    int FiRecApplyCount = 0;   // items of committed batches
    int FiRecLostCount = 0;    // items of failed batches
    int FiFailedBatches = 0;
    int FiBatches = 0;         // batches handed to the database
    bool FForcedStop = false;  // the run ended at a stop request
    QString FReadError;        // the file could not be read (the message shown); empty otherwise

    // Called before each data line; true stops the run there.
    std::function<bool()> stopRequested;
    // After each data line: lines handled so far and the file's line count.
    std::function<void(int, int)> progress;
    // Shows the message of a failed batch or of a file that cannot be read (default: ShowError).
    std::function<void(const QString&)> showError;

    // The import loop: counts the lines, opens the destination datasets, writes every data line
    // in batches. Never raises for a failed batch or an unreadable file: both are shown and
    // recorded (FiFailedBatches, FReadError). Recomputes stale index statistics when items were
    // written.
    void ImportTextRecords();

    // ---- parts of the run (public for the wizard and the tests)
    QChar GetDelimiter() const { return options.delimiter; }
    QChar GetQuoteChar() const { return options.qualifier; }
    void OpenImportDataSets();
    // Handles one data line; true when it created an item.
    bool ImportLine(const QStringList& AValues);
    // Writes the cached rows; true when the batch was committed.
    bool ApplyImportBatch();

    Query* tabCollectionList = nullptr;
    Query* tabQuantities = nullptr;
    Query* tabPurchases = nullptr;

private:
    bool assignField(const TImportTargetField& AField, Query& ADataSet, const QString& AValue);
    bool assignLookup(const TImportTargetField& AField, Query& ADataSet, const QString& AValue);
    void prepareLookups();
    void reportError(const QString& AMessage);

    // Keys are taken from the generators in blocks: one committed transaction per block
    // instead of one per row.
    struct KeyBlock
    {
        QString generator;
        qint64 next = 0;
        qint64 last = -1;
    };
    void appendWithKey(Query& ADataSet, KeyBlock& ABlock);

    QString m_form;
    qint64 m_batchPictureBytes = 0;  // picture bytes the cached rows hold
    KeyBlock m_itemKeys{QStringLiteral("CON_COLLECTION_ID_GEN")};
    KeyBlock m_quantityKeys{QStringLiteral("CON_COLLECTION_QUANTITES_ID_GEN")};
    KeyBlock m_purchaseKeys{QStringLiteral("CON_COLLECTION_PURCHASES_ID_GEN")};
    std::unique_ptr<Query> m_items;
    std::unique_ptr<Query> m_quantities;
    std::unique_ptr<Query> m_purchases;
    QHash<QString, int> m_countries;
    QHash<QString, int> m_people;
};
