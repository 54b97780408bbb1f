#pragma once

// The import of the partners' synchronisation files that a run downloaded: lookup files merged
// into the five lookup lists, record files handed item line by item line to the merge of
// data/ZentaroSynchroMerge.h, delete files to the deletions of data/ZentaroSynchroDeletes.h.
// Every file applied is written into the import log CON_SYNC_DB_LOG, so that it is never
// applied twice.
//
//   TSynchroImportCounters counters;                 // the caller's, increased here
//   const TSynchroImportOutcome outcome = ImportSynchroFiles(files, progress, counters);
//
// Files are applied in list order (the run orders them by stamp, then kind). A file whose save
// failed (the lookup save, or a save of the items of a record file) is shown, left out of the
// log and ends that partner's share of the import: its later files wait (outcome.waiting), so
// the next run applies the failed file and its successors again, in order. A logged file is
// never offered again, so logging a failed file would lose its changes for good.
// Consecutive record files of one partner whose items are distinct are saved together, with
// their log rows inside that save; a batch whose save fails is taken back and applied again
// file by file, so the rule above holds for each file.
//
// Everything runs on DMZentaro's main connection, on the calling thread; progress and the cancel
// flag go through TSynchroImportProgress, which the synchronisation window implements.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class MemDataSet;
class Query;
class TSynchroCollectionMerge;
struct TSynchroRecord;

// What the import shows and asks while it runs: two bars (the files, and the lines of the
// current file, which advances by fractions) and the cancel flag.
class TSynchroImportProgress
{
public:
    virtual ~TSynchroImportProgress() = default;
    virtual void setFilesBar(double AMaximum, double APosition) = 0;
    virtual void setFileBar(double AMaximum, double APosition) = 0;
    virtual void stepFilesBar() = 0;
    virtual void stepFileBar(double AStep) = 0;
    virtual bool canceled() const = 0;
    // Lets pending events run (repaint, the Cancel button).
    virtual void processEvents() = 0;
};

// One downloaded file: where it lies, its cloud name and its partner database.
struct TSynchroImportFile
{
    QString localPath;
    QString fileName;      // the cloud file name, without folder (the log's FILE_NAME)
    QString databaseGuid;  // the partner's DATABASE_GUID (the log's DATABASE_UNIQUE_GUID)
};

// The counters the caller owns: rows of lookup files read, items inserted, items updated,
// lines of delete files read.
struct TSynchroImportCounters
{
    int lookupRows = 0;
    int inserted = 0;
    int updated = 0;
    int deleteLines = 0;
    bool any() const { return lookupRows > 0 || inserted > 0 || updated > 0 || deleteLines > 0; }
};

struct TSynchroImportOutcome
{
    QStringList applied;  // file names applied and logged, in order
    QStringList failed;   // file names whose save failed (not logged)
    QStringList waiting;  // later files of a partner with a failed file (not applied, not logged)
    bool canceled = false;
};

class TSynchroImport
{
public:
    TSynchroImport();
    ~TSynchroImport();
    TSynchroImport(const TSynchroImport&) = delete;
    TSynchroImport& operator=(const TSynchroImport&) = delete;

    // Applies the files in order (see the top of this file). Nothing is done when the progress
    // is cancelled on entry. A database error outside the saves is raised (delete logging is
    // switched on again first); the files applied before stay applied and logged.
    TSynchroImportOutcome ImportSynchroFiles(const QList<TSynchroImportFile>& AFiles,
                                             TSynchroImportProgress& AProgress, TSynchroImportCounters& ACounters);

    // ---- the steps, public for the tests

    // Opens the five lookup datasets (all rows) and the local delete log.
    void OpenSynchroLookupTables();
    // Merges the lines of a lookup file (after its header) into the lookup datasets; true when a
    // row was added or changed. Every data row counts in ALookupRows.
    bool ImportSynchroLookupFile(const QList<QByteArray>& ALines, TSynchroImportProgress* AProgress, int& ALookupRows);
    // Saves the lookup datasets, the item datasets; false when the save failed (its message was
    // shown and the datasets are back to what the database holds).
    bool LookupSaveDataSets();
    // ALogFiles are written into the import log inside the same save; AShowError false leaves
    // the failure's message unshown (a batch that is retried file by file).
    bool CollectionSaveDataSets(const QList<const TSynchroImportFile*>& ALogFiles = {}, bool AShowError = true);
    // Applies one item line; AIsNew: its item is not in this database. True when the item or a
    // child row was added or changed.
    bool ImportSynchroRecordLine(const TSynchroRecord& ARecord, bool AIsNew);
    // Fetches the catalog pictures of the items the merge listed (batches of 10 numbers) and puts
    // them into the item rows. Never fails: a batch that cannot be fetched is left out.
    void SynchroRefreshCatalogImages(TSynchroImportProgress* AProgress);

    // The working datasets (owned).
    Query* tabSynchroCountry = nullptr;
    Query* tabSynchroKeywords = nullptr;
    Query* tabSynchroConditions = nullptr;
    Query* tabSynchroPeople = nullptr;
    Query* tabSynchroStatus = nullptr;
    TSynchroCollectionMerge& merge() const { return *m_merge; }

    // The routine names of the two saves (translated), as failed saves name them.
    static QString LookupSaveName();
    static QString CollectionSaveName();

private:
    enum class FileResult { Applied, Failed, Canceled };
    // Merges the item lines of one record file, or of several consecutive files of one partner
    // whose items are distinct, and saves them; the files of ALogFiles are logged inside the
    // last save (nothing to save: ALogged stays false and the caller logs them).
    FileResult importRecords(std::vector<TSynchroRecord>&& ARecords, TSynchroImportProgress& AProgress,
                             TSynchroImportCounters& ACounters, const QList<const TSynchroImportFile*>& ALogFiles,
                             bool AShowError, bool& ALogged);
    void buildLookupIndexes();
    void logFile(const TSynchroImportFile& AFile);
    MemDataSet& pictureBuffer();

    std::unique_ptr<TSynchroCollectionMerge> m_merge;
    std::unique_ptr<MemDataSet> m_ownPictureBuffer;
    QSet<QString> m_deleteLog;              // RECORD_UNIQUE_GUID of the local delete log
    QHash<QString, int> m_countryRows, m_keywordRows, m_conditionRows, m_peopleRows, m_statusRows;
};

// The same as TSynchroImport().ImportSynchroFiles(...).
TSynchroImportOutcome ImportSynchroFiles(const QList<TSynchroImportFile>& AFiles, TSynchroImportProgress& AProgress,
                                         TSynchroImportCounters& ACounters);

