#pragma once

// One synchronisation run of the open collection with the partner databases paired with it:
// the GUID repair, the download and import of the partners' files not yet imported, the export
// of the own changes and their upload, and the clearing of the change marks. The synchronisation
// wizard owns one run, shows what it reports through TSynchroRunView and reads its results.
//
//   TZentaroSynchroRun run(view, cdsFileList);  // the wizard's listing of the cloud
//   run.Run();                                  // inside the Synchronize command
//   ... btnCancelClick during the run: run.Cancel();
//   run.FbRefresh, run.labResult, run.labResultImportNew ...
//
// The switches come from DMZentaro (FSynchroParDontImport, FSynchroParDontExport,
// FSynchroParExportMainImages, FSynchroParExportAddImages), the paired databases from
// CON_SYNC_DB_CONFIG in their stored order. Cloud calls go through data/../cloudsync
// ZentaroManageClouds, statements through DMZentaro's main connection.
//
// Safe forms the run keeps:
// - The change marks and the delete log are cleared only after an export that wrote every file
//   and an upload in which every file answered "ok"; otherwise the next run exports the same
//   changes again.
// - After a failed download, or a file whose save failed, the later files of that partner wait
//   for the next run, so every partner's files are always applied in stamp order.
// - A cloud file name becomes a local file only when it is a bare, safe name; any other file is
//   left out of the run and named in the result texts.

#include "data/ZentaroSynchroImport.h"

#include <QString>
#include <QStringList>

class MemDataSet;

// The pages a run shows, each when its step begins.
enum class TSynchroRunPage { ImportDownload, ImportEditing, ExportExporting, ExportUploading, Result };
// The progress bars of those pages.
enum class TSynchroRunBar { Download, ImportFiles, ImportFile, Export, Upload };

// What the run shows and asks of the wizard.
class TSynchroRunView
{
public:
    virtual ~TSynchroRunView() = default;
    virtual void showPage(TSynchroRunPage APage) = 0;
    // AMaximum below 0 keeps the bar's maximum.
    virtual void setBar(TSynchroRunBar ABar, double AMaximum, double APosition) = 0;
    virtual void stepBar(TSynchroRunBar ABar, double AStep) = 0;
    // The caption of the export page (labPage21).
    virtual void setExportCaption(const QString& ACaption) = 0;
    // ARunning: the Synchronize and Change Account buttons hidden and Cancel reading "Cancel";
    // false: Cancel reads "Close" again (the two buttons stay hidden).
    virtual void setRunning(bool ARunning) = 0;
    // A cloud call refused the token: the not-connected page, the stored token forgotten.
    virtual void ShowDropBoxNotConnected() = 0;
    // Lets pending events run (repaint, the Cancel button).
    virtual void processEvents() = 0;
};

class TZentaroSynchroRun
{
public:
    // AFileList: the wizard's cdsFileList, filled by LoadCloudFileList (not owned).
    TZentaroSynchroRun(TSynchroRunView& AView, MemDataSet& AFileList);

    // The run proper. An error that escapes a step (the GUID repair, the database) is raised to
    // the command boundary after the run ended (FbProgress false, Cancel reading "Close").
    void Run();
    // The Cancel button during a run.
    void Cancel() { if (FbProgress) FbCanceled = true; }

    // ---- the steps
    // Every synchronised table: rows without a GUID get one, duplicate GUIDs are re-issued on
    // every row but the one with the lowest ID.
    static void RepairUniqueGuids();
    static void RepairTableGuids(const QString& ATable);
    // The local work folder of a run: the setting SynchroTempFolder (empty: the open database's
    // folder) and "SynchoTemp/"; empty when neither gives a folder.
    static QString SynchroWorkFolder();
    // Whether a cloud file name may name a local file: no "/" or "\", not "." or "..", no control
    // characters, not empty and at most 255 characters.
    static bool IsSafeCloudFileName(const QString& AName);

    // ---- state (the wizard's fields)
    bool FbProgress = false;
    bool FbCanceled = false;
    bool FInvalidToken = false;
    bool FbRefresh = false;
    QStringList FslImportFileList;
    QStringList FslExportFileList;

    // ---- results
    TSynchroImportCounters counters;
    int recordsExported = 0;
    int additionalExported = 0;
    QStringList rejectedNames;   // cloud files left out for their names
    int filesToRetry = 0;        // files that could not be downloaded, applied or uploaded
    bool marksCleared = false;   // the upload ended fully and the change marks were cleared
    // The result page's texts.
    QString labResult;
    QString labResultImportNew;
    QString labResultImportEdit;
    QString labResultImportDeleted;
    QString labResultExport;
    QString labResultExportDeleted;
    QString labResultRetry;      // empty when nothing waits

    // The texts of the run.
    static QString TextCancelled();
    static QString TextFinished();
    static QString TextCannotCreateFolder();
    static QString TextRetry(int AFiles);
    static QString TextRejected(const QStringList& ANames);

private:
    struct Pending
    {
        QString cloudPath;
        TSynchroImportFile file;
    };
    void runSteps(bool& AFirstSync);
    void DownloadSynchroFiles(const QList<Pending>& AFiles);
    void ImportDownloadedFiles(const QList<TSynchroImportFile>& AFiles);
    void ExportAndUploadFiles(bool AFirstSync, bool ALookupChanged, int ADeleteCount, int ARecordCount, bool ADeletes,
                              bool ARecords);
    void fillResultTexts();

    TSynchroRunView& m_view;
    MemDataSet& cdsFileList;
    QString m_workFolder;
};
