#pragma once

// The rules of the review of found records ("Coin Search") over the web-search buffer
// (cdsImportCoinData), apart from any widget: the filter the quick-filter buttons and the search
// box set, the bulk check marks, the counts of the status bar, the sort keys of the table's
// columns and the view settings of General.ini.
//
// The filter is a predicate built in code: the search text is matched as a LIKE pattern ("%"
// any run of characters, "_" any one character, a quote is a quote), without regard to letter
// case, and never becomes filter text.
//
//   TImportReviewFilter f;
//   f.quick.onlyWithImages = true;
//   f.searchText = ImportReview::SearchTextOf(box->text());
//   f.searchField = 1;                                   // "Name"
//   ImportReview::ApplyFilter(*cdsImportCoinData, f);

#include "platform/data/DataSet.h"

#include <QString>
#include <QStringList>

#include <functional>

class IniFile;

// The pressed quick-filter buttons.
struct TImportReviewQuickFilter
{
    bool onlyNew = false;            // "Show Only New": IN_COLLECTION is -1
    bool onlyWithImages = false;     // "Only With Images": a front or back picture
    bool onlyWithCatalogNo = false;  // "Only With Catalog No.": CATALOG_CODES not empty
    bool any() const { return onlyNew || onlyWithImages || onlyWithCatalogNo; }
};

struct TImportReviewFilter
{
    TImportReviewQuickFilter quick;
    QString searchText;     // the LIKE text between the two "%" (SearchTextOf); empty: none
    int searchField = 0;    // the field list's index: 0 all 18 columns, 1..18 one column
    bool onlyChecked = false;  // CHECKED must be true as well ("Save and Close")
};

// The view settings of section "ImportDataFromWeb".
struct TImportReviewViewSettings
{
    QStringList sortFields{QStringLiteral("FIRST_ISSUED_YEAR")};
    QStringList sortAscFields;
    QStringList sortDescFields{QStringLiteral("FIRST_ISSUED_YEAR")};
    int view = 1;                  // 0 table, 1 detail cards, 2 picture cards (other: as it is)
    int pictureSizes[3] = {0, 0, 0};  // table, detail cards, picture cards: 0 Small .. 2 Large
};

// The settings the column-to-key mapping reads (TSettings::SortCatalogNoAsInteger, SortName,
// SortSeries).
struct TImportReviewSortSettings
{
    bool catalogAsInteger = false;
    bool name = false;
    bool series = false;
};

namespace ImportReview {

inline constexpr const char* kSection = "ImportDataFromWeb";
inline constexpr const char* kPlaceholder = QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Search Records");

// The columns the field list's entry AIndex searches (0: all 18 in their order); empty for an
// index out of range.
QStringList SearchColumns(int AIndex);
// The untranslated captions of the field list, index 0 "Search By All Fields" to 18 "Keywords".
QStringList SearchFieldCaptions();

// The text the search box stands for: empty when it is blank or the placeholder (APlaceholder,
// compared trimmed); otherwise the box text without its leading blanks (trailing ones stay).
QString SearchTextOf(const QString& ABoxText, const QString& APlaceholder = QString::fromLatin1(kPlaceholder));

// Whether AValue matches the LIKE pattern APattern ("%" any run, "_" any one character, every
// other character itself), without regard to letter case.
bool LikeMatch(const QString& AValue, const QString& APattern);

// The predicate of AFilter over the rows of ADataSet (null when it holds no condition).
DataSet::FilterFunction BuildFilter(const DataSet& ADataSet, const TImportReviewFilter& AFilter);
// Sets the buffer's filter to AFilter and switches it on, or switches the filter off when
// AFilter holds no condition. Keeps the current row when it stays visible.
void ApplyFilter(DataSet& ADataSet, const TImportReviewFilter& AFilter);

// The number of rows whose CHECKED is true among all rows of the buffer, whatever the filter
// (the filter is back as it was afterwards).
int CountCheckedRows(DataSet& ADataSet);
// Whether a row's IN_COLLECTION is other than -1, among all rows of the buffer.
bool AnyInCollection(DataSet& ADataSet);

// Sets the mark of every row the filter lets through to AChecked, editing and posting only the
// rows whose mark differs; AStep is called after each row (may be empty). The previously
// current row is current again when it still shows. Answers the number of rows walked.
int SetAllMarks(DataSet& ADataSet, bool AChecked, const std::function<void(int)>& AStep = {});
// Sets the mark of the rows with the given IDs to AChecked, posting each whatever it was.
int SetMarksOfIds(DataSet& ADataSet, const QStringList& AIds, bool AChecked, const std::function<void(int)>& AStep = {});

// The first status-bar panel: "n records", or "n records  /  c selected records".
QString RecordCountsText(int ARecords, int AChecked);

// The sort key of a column bound to AField (trimmed, upper-cased and mapped); empty when the
// column never sorts (no name, the picture columns, CHECKED).
QString ColumnSortKey(const QString& AField, const TImportReviewSortSettings& ASettings);

// Reads and writes the view settings (section "ImportDataFromWeb" of the user's General.ini).
TImportReviewViewSettings LoadViewSettings(const IniFile& AIni);
void SaveViewSettings(IniFile& AIni, const TImportReviewViewSettings& ASettings);

// The picture size a table row height stands for (130 Large, 100 Medium, other Small), and the
// one a card's front-picture line count stands for (8 Large, 6 Medium, other Small).
int TableSizeOfRowHeight(int AHeight);
int CardSizeOfLines(int ALines);

} // namespace ImportReview
