#pragma once

// The logic of "Update Records": which local items are searched, the requests to the catalog
// server, and what one catalog record does to the local items that carry its item number, field
// by field, with the lines of the change log. Headless: the wizard (TfrmZentaroUpdateDataFromWeb)
// drives it and shows progress and questions.
//
//   TUpdateRunOptions options;                   // field choice, edit mode, mapping, lookups
//   QString lines;
//   item.edit();
//   if (ApplyUpdateRecordToItem(item, fields, options, &links, &images, lines)) { ... post ... }
//   else item.cancel();

#include "data/ZentaroCatalogRecord.h"
#include "framework/HvxQAPI.h"
#include "framework/ZentaroCatalogCodeMapping.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class DataSet;

// ---- The search ------------------------------------------------------------------------------

// Which local items are searched.
enum class TUpdateRecordsChoice { MainForm, All, Selected };

// The entries of the "In Last:" drop-down, in their order; the last is "All records".
inline constexpr int kUpdateDaysCount = 9;
inline constexpr int kUpdateDaysAllIndex = 8;
// The days value sent to the server: with "In Last:" the drop-down position 0..8 gives 5, 15, 30,
// 60, 90, 120, 365, 730 or -1 (all records), any other position 0; with "Since:" the whole days
// from the date to today (0 for a date after today or no date).
int UpdateDaysValue(bool AInLast, int ADaysIndex, const QDate& ASince, const QDate& AToday);

// "/QAPI/QAPICoinReturnRecordsForUpdate.php": head, p5 the comma list of item numbers, p6 the days.
QString BuildUpdateSearchParams(const TQAPIHead& AHead, const QString& AItemNumbers, int ADays);
// "/QAPI/QAPICoinUpdateLog.php": head, p5 the days, p6 the number of items found.
QString BuildUpdateLogParams(const TQAPIHead& AHead, int ADays, int ACount);
inline constexpr const char* kPathQAPIUpdateLog = "/QAPI/QAPICoinUpdateLog.php";

// The WHERE text over CON_COLLECTION COL for the chosen items, always restricted to items with a
// catalog number. AMainFormFilter is the browser's own WHERE text (built by the collection page's
// filter builder); the selected ids enter as whole numbers only, in IN groups the engine takes.
QString UpdateSearchWhere(TUpdateRecordsChoice AChoice, const QString& AMainFormFilter,
                          const QStringList& ASelectedIds);
// The statement that lists the catalog number of every chosen item (one row per item).
QString UpdateSearchSql(const QString& AWhere);

// The item numbers of a search reply, already Base64-decoded: split at ";", each piece trimmed
// and kept only when it is one or more digits 0-9.
QStringList ParseUpdateSearchReply(const QString& ADecoded);

// The numbers in comma lists of at most ASize entries each, in their order.
QStringList UpdateBatches(const QStringList& ANumbers, int ASize);
inline constexpr int kUpdateSearchBatch = 1000;
inline constexpr int kUpdateRecordBatch = 10;

// ---- The field rules ---------------------------------------------------------------------------

// The updatable fields by their number in the field-choice dialog (01 to 23).
enum TUpdateField : int {
    ufName = 1, ufCountry, ufSeries, ufWorldCoinsNo, ufIssuedYear, ufIssuedDate, ufLastIssuedYear,
    ufLastIssuedDate, ufDenomination, ufCurrency, ufDistribution, ufComposition, ufWeight, ufDiameter,
    ufMint, ufMintage, ufKeywords, ufEdge, ufRim, ufShape, ufOrientation, ufImage, ufImageAdditional,
};
inline constexpr int kUpdateFieldCount = 23;

// The field choice: "All Fields" or "Custom Fields" with one flag per field.
struct TUpdateFieldChoice
{
    bool allFields = true;
    std::array<bool, kUpdateFieldCount + 1> flags{};   // by TUpdateField; [0] unused

    TUpdateFieldChoice() { flags.fill(true); }
    bool chosen(int AField) const { return allFields || (AField >= 1 && AField <= kUpdateFieldCount && flags[size_t(AField)]); }
};

// Everything a run applies records with.
struct TUpdateRunOptions
{
    TUpdateFieldChoice fields;
    bool overwrite = true;             // "Edit fields - change existing values"; false: only empty fields
    TCatalogCodeMapping mapping;       // the four mapped catalogue columns
    TCatalogLookups lookups;           // system countries and keywords by their catalog number
};

// One line of the change log: indent, label, 'old' --> 'new' (quotes doubled), CRLF.
QString UpdateLogLine(const QString& ALabel, const QString& AOld, const QString& ANew);
// The block of one updated item: its number, the indent, its old name, CRLF, then its lines.
QString UpdateLogItemBlock(const QString& ANumber, const QString& AOldName, const QString& ALines);
// The header: the heading, then "caption: choice" per option group, each with CRLF, and one more
// CRLF.
QString UpdateLogHeader(const QString& AHeading, const QList<QPair<QString, QString>>& AGroups);

// Applies one catalog record (the raw fields of a reply row, at least 36) to the item on the
// current row of AItem, which must be in edit state, rule by rule; keyword links are appended to
// AKeywordLinks (CON_COL_KEY_LINK rows with KEY_UNIQUE_NUMBER) and additional pictures written to
// AImages (CON_IMAGE rows), either of which may be null when its rule does not run. ALines
// receives the item's log lines. Returns whether the item changed; the caller posts the item or
// cancels the edit. A server value that does not convert to its column skips that field.
bool ApplyUpdateRecordToItem(DataSet& AItem, const QStringList& AFields, const TUpdateRunOptions& AOptions,
                             DataSet* AKeywordLinks, DataSet* AImages, QString& ALines);

// ---- The search's requests ---------------------------------------------------------------------

// What the window answers while a search or run goes on.
struct TUpdateRunControl
{
    // Asked before each entry; true ends the loop (the user asked to stop and confirmed it).
    std::function<bool()> stopConfirmed;
    // Asked after a failed request; true sends it again, false gives up and ends the loop.
    std::function<bool()> retryRequest;
    // The position after each entry, of the maximum.
    std::function<void(int APosition, int AMaximum)> progress;
};

// Sends one catalog request through the catalog GET, asking ARetry after each failure; returns
// false when the user gave up.
bool UpdateRequest(const char* APath, const QString& AQuery, TQAPIReplyForm AForm, const TUpdateRunControl& AControl,
                   QString& AReply);

// The catalog numbers of the searched items (one entry per item, in their order) asked of the
// server in lists of 1000 with the days value; the changed ones go into AFound. With the days
// value -1 ("All records") every number is taken without a request. Returns false when the loop
// was stopped or a request given up; AFound then holds what was found so far.
bool SearchRecordsForUpdate(const QStringList& ANumbers, int ADays, const TQAPIHead& AHead,
                            const TUpdateRunControl& AControl, QStringList& AFound);
