#pragma once

// The insert of checked records: every row of the web-search buffer (cdsImportCoinData) that
// the review left visible becomes a new item of the collection browser's list, with its keyword
// links and its additional picture, and all of them reach the database in one transaction.
//
// The rows go into the browser's own cached datasets (its list, tabInsertKeywords, tabImages),
// whose row events fill the new item's GUID, ID, dates and default values; then the three are
// applied in that order by one TZentaroSave on FDConnection1. Either every chosen record with
// its links and pictures is committed, or none: a failure rolls back, cancels the cached
// changes of the three datasets and raises EError with the text the user is shown.
//
//   TCatalogInsertJob job;
//   job.buffer = DMZentaroTemp->cdsImportCoinData;     // filtered to the chosen rows
//   job.list = page->tabCollectionList; job.keywords = page->tabInsertKeywords; ...
//   job.keywordIds = SystemKeywordIds(*DMZentaroList->tabKeywordsSys);
//   const TCatalogInsertResult r = InsertCheckedRecords(job);   // raises EError on failure
//
// Every text is cut to the width of its item column when it is written (NAME to 200 and
// trimmed), so a long catalog value never fails the insert.

#include "framework/ZentaroCatalogCodeMapping.h"
#include "framework/ZentaroImportFieldFlags.h"
#include "platform/firebird/Firebird.h"

#include <QHash>
#include <QList>
#include <QString>

#include <exception>
#include <functional>

class DataSet;
class Query;

struct TCatalogInsertJob
{
    DataSet* buffer = nullptr;   // the web-search buffer, showing the chosen rows
    Query* list = nullptr;       // the browser's item list (update table CON_COLLECTION)
    Query* keywords = nullptr;   // the keyword-link rows to write (CON_COL_KEY_LINK)
    Query* images = nullptr;     // the additional-picture rows (CON_IMAGE)
    // Opens the picture dataset when it is closed (the browser's SetDataSetImages).
    std::function<void()> openImages;
    TZentaroImportFieldFlags fields;
    TCatalogCodeMapping mapping;
    // The system keywords: their UNIQUE_NUMBER (as text) to their ID.
    QHash<QString, qint64> keywordIds;
    // Marks the inserted buffer rows IN_COLLECTION = 1 after the commit (KeepQAPISearchResults).
    bool markInCollection = false;
    // The component name the failure text names ("Form: ...").
    QString formName = QStringLiteral("frmZentaroMain");
    // Called after each row with the rows done; false cancels the insert (nothing is stored).
    std::function<bool(int ADone)> progress;
    // Called while the three datasets are written, with the rows written and the rows to write
    // of the dataset being applied (the window keeps repainting here; nothing can be cancelled
    // any more).
    std::function<void(int ADone, int ACount)> saveProgress;
    // The status line: "Inserting Records..." while the rows are collected, "Saving Records..."
    // before the applies.
    std::function<void(const QString&)> status;
    // Runs the engine's commit (TZentaroSave::commitRunner): the window passes one that keeps
    // its event loop turning while the engine writes the pictures' pages.
    fb::EngineCallRunner commitRunner;
};

// Told each step of the insert as it begins: "collect", "apply " and the dataset's name,
// "commit", then "committed" (and by the window "reload", "done"); the bench times the steps
// with it. Unset it tells nothing.
extern std::function<void(const QString& AStep)> CatalogInsertStepTrace;
// Tells CatalogInsertStepTrace of a step when it is set.
void TraceCatalogInsertStep(const QString& AStep);

struct TCatalogInsertResult
{
    int inserted = 0;        // items committed
    qint64 firstId = -1;     // ID of the first new item
};

// Raised by InsertCheckedRecords when the progress callback asked to stop; nothing was stored.
class ECatalogInsertCancelled : public std::exception
{
public:
    const char* what() const noexcept override { return "The insert was cancelled."; }
};

// The system keywords of AKeywordsSys (UNIQUE_NUMBER, ID), as the job's keywordIds.
QHash<QString, qint64> SystemKeywordIds(const DataSet& AKeywordsSys);

// Closes AKeywords and makes it the empty dataset of new keyword links: update table
// CON_COL_KEY_LINK, key ID, the data module's reconcile handler, FDConnection1; then opens it.
void PrepareInsertKeywords(Query& AKeywords);

// Writes the columns of a found record (the buffer's current row) into the list row being
// inserted, by the field choice; then the catalogue-code mapping. Raises EError for a year or a
// date that is no number or no "yyyy-mm-dd" date.
void WriteCatalogRecord(DataSet& AList, const DataSet& ABuffer, const TZentaroImportFieldFlags& AFields,
                        const TCatalogCodeMapping& AMapping);

// The insert (see above). Leaves the list on the first new item. Raises EError (after the
// rollback) or ECatalogInsertCancelled.
TCatalogInsertResult InsertCheckedRecords(const TCatalogInsertJob& AJob);
