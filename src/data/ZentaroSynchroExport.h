#pragma once

// The export of changed rows into synchronisation files, the counters the run asks before it,
// and the resetting of the change marks afterwards.
//
// A row takes part through its change mark (SYNC = 1); an item travels when it changed itself
// or through one of its child rows (keyword and status links, quantities, purchases, sales, and
// with the additional pictures also CON_IMAGE), and then with all its child rows. Deleted rows
// reach the delete log through the delete-logging triggers.
//
// The export runs on the thread that calls it; it reports progress and reads the cancel flag
// through TSynchroExportSink, which the synchronisation window implements.

#include <QString>
#include <QStringList>

namespace fb {
class Attachment;
}

// What the export shows and asks while it runs.
class TSynchroExportSink
{
public:
    virtual ~TSynchroExportSink() = default;
    virtual void setProgressMaximum(int AMaximum) = 0;
    virtual void setProgressPosition(int APosition) = 0;
    virtual void stepProgress() = 0;
    // The caption of the progress page ("Exporting Records..." and the like).
    virtual void setCaption(const QString& ACaption) = 0;
    // Whether the user asked to cancel; read before every lookup row, item and delete line.
    virtual bool canceled() const = 0;
    // Lets pending events run (repaint, the Cancel button).
    virtual void processEvents() = 0;
};

struct TSynchroExportOptions
{
    bool lookups = false;      // the changed rows of the lookup lists
    bool records = false;      // the changed items
    bool mainImages = false;   // "Export main images": also the catalog's main pictures
    bool addImages = false;    // "Export additional images"
    bool deleteLog = false;    // the delete log
    int recordCount = 0;       // GetSynchroRecordCount, taken just before (the progress bar's maximum)
    QString workFolder;        // the local work folder of the run; the files are written there
    // Machine facts of the source file; empty: the settings' computer and system names.
    QString computerName;
    QString osName;
};

struct TSynchroExportResult
{
    QStringList files;         // full paths of the files written, in the order written
    int lookupRows = 0;        // lookup rows written
    int records = 0;           // items written
    bool canceled = false;     // stopped by the cancel flag: files holds what was begun
    // A file could not be created or written: the export stopped, failure names the file and the
    // reason. The run must then upload nothing and keep every change mark and the delete log.
    bool failed = false;
    QString failure;
    QString stamp;             // the 14-digit stamp all files of this export carry
};

// The number of changed items (with AWithImages also those changed only through CON_IMAGE).
int GetSynchroRecordCount(fb::Attachment& AAttachment, bool AWithImages);
// The rows of the delete log.
int GetSynchroDeleteLogCount(fb::Attachment& AAttachment);

// Writes the files of one export into AOptions.workFolder: the source file, the lookup file
// (only when a list has rows), the record files (100 items each), the delete file (only when the
// log has rows). All carry one stamp: the network time (GetInternetTime), the local clock when
// that gives none. Nothing is written when the sink is cancelled on entry. Database errors are
// raised to the caller; file failures end in the result.
TSynchroExportResult ExportSynchroFiles(fb::Attachment& AAttachment, const TSynchroExportOptions& AOptions,
                                        TSynchroExportSink& ASink);

// After an upload (AAfterExport true): every mark SYNC = 1 becomes 0. Before a first
// synchronisation (false): every row is marked, but not the countries, keywords and statuses
// whose SYS is 1 or empty. One committed transaction; the change is announced.
void SetSynchroFlags(fb::Attachment& AAttachment, bool AAfterExport);
// Empties the delete log.
void ClearSynchroDeleteLog(fb::Attachment& AAttachment);

// The item IDs of the changed items, ascending: chosen once from the marks of the items and of
// their child tables (these are served by the indexes on SYNC).
QList<qint64> ChangedSynchroItemIds(fb::Attachment& AAttachment, bool AWithImages);
