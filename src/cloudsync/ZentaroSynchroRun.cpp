/*
 * Carries out one synchronisation: partners' cloud files are downloaded and imported, then the own
 * changes are exported and uploaded. Run resets the counters, repairs the GUIDs, prepares the work
 * folder and calls runSteps, which picks the files for DownloadSynchroFiles and
 * ImportDownloadedFiles and then decides whether ExportAndUploadFiles has work. The steps share
 * two lists of local files, which Run deletes when runSteps returns, and the flags FbCanceled and
 * FInvalidToken. Events run inside the steps, so FbCanceled can change during any call to the
 * view's processEvents.
 */
#include "cloudsync/ZentaroSynchroRun.h"

#include "cloudsync/ZentaroManageClouds.h"
#include "data/DataModuleZentaro.h"
#include "data/ZentaroSynchroExport.h"
#include "data/ZentaroSynchroFile.h"
#include "data/ZentaroSynchroDatabases.h"
#include "data/ZentaroSynchroState.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/data/MemDataSet.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <algorithm>

namespace {

// The run is no QObject, so its texts are looked up here under the wizard's translation context.
// With another context name the existing translations would not be found.
QString tr(const char* text)
{
    return QCoreApplication::translate("TfrmZentaroSynchroDataWithCloud", text);
}

fb::Attachment& mainAttachment()
{
    return DMZentaro->FDConnection1->attachment();
}

QString fieldText(MemDataSet& ADataSet, const char* AField)
{
    return ADataSet.fieldByName(QString::fromLatin1(AField)).asString();
}

// The import's bars and cancel flag on the run's view.
class ImportProgress : public TSynchroImportProgress
{
public:
    // The cancel flag is held by reference, not copied: Cancel sets FbCanceled while processEvents
    // runs, and the next canceled() must see it.
    ImportProgress(TSynchroRunView& AView, const bool& ACanceled) : v(AView), c(ACanceled) {}
    void setFilesBar(double AMaximum, double APosition) override { v.setBar(TSynchroRunBar::ImportFiles, AMaximum, APosition); }
    void setFileBar(double AMaximum, double APosition) override { v.setBar(TSynchroRunBar::ImportFile, AMaximum, APosition); }
    void stepFilesBar() override { v.stepBar(TSynchroRunBar::ImportFiles, 1); }
    void stepFileBar(double AStep) override { v.stepBar(TSynchroRunBar::ImportFile, AStep); }
    bool canceled() const override { return c; }
    void processEvents() override { v.processEvents(); }

private:
    TSynchroRunView& v;
    const bool& c;
};

// The export's bar, caption and cancel flag on the run's view.
class ExportSink : public TSynchroExportSink
{
public:
    ExportSink(TSynchroRunView& AView, const bool& ACanceled) : v(AView), c(ACanceled) {}
    void setProgressMaximum(int AMaximum) override { v.setBar(TSynchroRunBar::Export, AMaximum, 0); }
    // The maximum of -1 keeps the one setProgressMaximum has set.
    void setProgressPosition(int APosition) override { v.setBar(TSynchroRunBar::Export, -1, APosition); }
    void stepProgress() override { v.stepBar(TSynchroRunBar::Export, 1); }
    void setCaption(const QString& ACaption) override { v.setExportCaption(ACaption); }
    bool canceled() const override { return c; }
    void processEvents() override { v.processEvents(); }

private:
    TSynchroRunView& v;
    const bool& c;
};

// The cloud folder of the open database: root, identity, a blank, the file name without its
// extension.
QString OwnCloudFolder()
{
    const QFileInfo file(DMZentaro->FDatabaseName);
    QString name = file.fileName();
    const QString suffix = file.suffix();
    if (!suffix.isEmpty())
        name.remove(QLatin1Char('.') + suffix);
    // The listing takes the identity from the 36 characters after the root and its slash, and the
    // name from one character further on. Order and single blank must therefore stay as they are,
    // or the next run would not recognise its own folder and would take itself for a first one.
    return QLatin1String(CloudSynchroRootFolder) + u'/' + DMZentaro->FDatabaseID + u' ' + name;
}

// Waits without freezing the window.
void WaitProcessingEvents(TSynchroRunView& AView, int AMilliseconds)
{
    QDeadlineTimer deadline(AMilliseconds);
    // Pauses of 10 ms keep the loop from using a whole core while the window still reacts; a wait
    // of 500 ms makes at most about 50 rounds.
    while (!deadline.hasExpired()) {
        AView.processEvents();
        QThread::msleep(10);
    }
}

} // namespace

TZentaroSynchroRun::TZentaroSynchroRun(TSynchroRunView& AView, MemDataSet& AFileList)
    : m_view(AView), cdsFileList(AFileList)
{
}

QString TZentaroSynchroRun::TextCancelled() { return tr("Synchronization cancelled"); }
QString TZentaroSynchroRun::TextFinished() { return tr("Synchronization successfully finished"); }
QString TZentaroSynchroRun::TextCannotCreateFolder()
{
    return tr("Cannot create synchronization directory. Please change the synchronization directory in Settings.");
}
QString TZentaroSynchroRun::TextRetry(int AFiles)
{
    return QString::number(AFiles) + u' '
        + tr("files could not be downloaded, applied or uploaded and will be tried again");
}
QString TZentaroSynchroRun::TextRejected(const QStringList& ANames)
{
    QStringList shown;
    // Control characters become "?", so a name containing a line break cannot split the result
    // text: "a", line feed, "b" is shown as "a?b".
    for (const QString& name : ANames) {
        QString safe;
        for (const QChar c : name)
            safe += c.category() == QChar::Other_Control ? QChar(u'?') : c;
        shown << u'"' + safe + u'"';
    }
    return tr("Cloud files left out because of their names:") + u' ' + shown.join(QStringLiteral(", "));
}

// ---- GUID repair

void TZentaroSynchroRun::RepairUniqueGuids()
{
    for (const QString& table : SynchronisedGuidTables())
        RepairTableGuids(table);
}

void TZentaroSynchroRun::RepairTableGuids(const QString& ATable)
{
    // An EError passes unchanged. Any other standard exception is turned into an EError that
    // carries the database update text and the original message.
    try {
        RepairSynchroGuids(mainAttachment(), ATable);
    } catch (const EError&) {
        throw;
    } catch (const std::exception& e) {
        throw EError(tr("Error at Applying Data.") + QStringLiteral("\r\n") + tr("Database Update - Records Update")
                     + QStringLiteral(", ") + tr("DataSet: ") + QStringLiteral("tabTemp") + QStringLiteral("\r\n")
                     + ExceptionMessage(e));
    }
}

// ---- names and folders

QString TZentaroSynchroRun::SynchroWorkFolder()
{
    // On Windows a setting of "D:\Sync" becomes "D:/Sync/" and then "D:/Sync/SynchoTemp/". A
    // setting of blanks counts as empty and falls back to the database folder.
    QString base = TrimText(Settings->SynchroTempFolder);
    if (base.isEmpty())
        base = DMZentaro->FDatabasePath;
    if (TrimText(base).isEmpty())
        return QString();
    base = QDir::fromNativeSeparators(base);
    if (!base.endsWith(u'/'))
        base += u'/';
    // cleanPath drops a trailing slash, so it is added afterwards; runSteps appends file names
    // directly to this result.
    return QDir::cleanPath(base + QStringLiteral("SynchoTemp")) + u'/';
}

bool TZentaroSynchroRun::IsSafeCloudFileName(const QString& AName)
{
    if (AName.isEmpty() || AName.size() > 255 || AName == QLatin1String(".") || AName == QLatin1String(".."))
        return false;
    // The colon is refused as well, since on Windows it separates a drive or a stream from the
    // file name.
    for (const QChar c : AName)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control || c == u':')
            return false;
    // A name that trimming would change is refused too: " a.dat" fails, "a.dat" passes.
    return TrimText(AName) == AName;
}

// ---- the run

void TZentaroSynchroRun::Run()
{
    // Cancel works only while FbProgress is set, so the old cancel flag is cleared first and a
    // cancel during the run is not lost.
    FbCanceled = false;
    FbProgress = true;
    FslImportFileList.clear();
    FslExportFileList.clear();
    counters = {};
    recordsExported = additionalExported = filesToRetry = 0;
    rejectedNames.clear();
    marksCleared = false;
    labResult.clear();
    labResultRetry.clear();
    // The destructor ends the running state on each way out: the normal end, the early return for
    // a missing work folder, and an exception from the GUID repair or a later step.
    struct End
    {
        TZentaroSynchroRun& r;
        ~End()
        {
            r.FbProgress = false;
            r.m_view.setRunning(false);
        }
    } end{*this};

    RepairUniqueGuids();
    m_workFolder = SynchroWorkFolder();
    // mkpath also succeeds when the folder already exists, so one left from an earlier run is
    // simply used again.
    if (m_workFolder.isEmpty() || !QDir().mkpath(m_workFolder)) {
        ShowWarning(TextCannotCreateFolder());
        return;
    }
    m_view.setRunning(true);

    bool firstSync = false;
    try {
        runSteps(firstSync);
    } catch (...) {
        // Records inserted before the error stay counted, so the index statistics are refreshed
        // for them before the error goes on to the caller.
        if (counters.inserted > 0)
            DMZentaro->RefreshIndexStatistics();
        throw;
    }

    // The import list also names the empty files of failed downloads, so these are removed too.
    for (const QString& file : FslImportFileList + FslExportFileList)
        if (QFileInfo::exists(file))
            QFile::remove(file);
    if (QFileInfo::exists(m_workFolder))
        DeleteFileSilently(QDir::cleanPath(m_workFolder));

    if (counters.inserted > 0)
        DMZentaro->RefreshIndexStatistics();
    // After a refused token the not-connected page is already showing, and the result page must
    // not replace it.
    if (!FInvalidToken) {
        fillResultTexts();
        m_view.showPage(TSynchroRunPage::Result);
    }
}

void TZentaroSynchroRun::runSteps(bool& AFirstSync)
{
    fb::Attachment& att = mainAttachment();
    const QString ownGuid = DMZentaro->FDatabaseID;

    // A database with no file of its own in the cloud sends everything.
    AFirstSync = true;
    for (int r = 0; r < cdsFileList.recordCount() && AFirstSync; ++r)
        if (cdsFileList.valueAt(r, cdsFileList.fieldIndex(QStringLiteral("DatabaseGUID"))).toString() == ownGuid)
            AFirstSync = false;
    if (AFirstSync) {
        SetSynchroFlags(att, false);
        ClearSynchroDeleteLog(att);
    }

    // ---- import
    if (!DMZentaro->FSynchroParDontImport) {
        const QStringList paired = PairedSynchroDatabaseGuids(att);
        if (!paired.isEmpty()) {
            const QSet<QString> logged = OpenSynchroDatabaseLog(att);

            struct Candidate
            {
                QDateTime stamp;
                QString ext, guid, name, folder;
            };
            std::vector<Candidate> candidates;
            const QSet<QString> pairedSet(paired.begin(), paired.end());
            for (int r = 0; r < cdsFileList.recordCount(); ++r) {
                // Record numbers start at 1, row indexes at 0: row 0 is record 1. fieldText reads
                // the current record, so the move must come first.
                cdsFileList.setRecNo(r + 1);
                const QString guid = fieldText(cdsFileList, "DatabaseGUID");
                if (!pairedSet.contains(guid))
                    continue;
                // A partner's file whose name cannot name a local file is only reported.
                if (!IsSafeCloudFileName(fieldText(cdsFileList, "FileName"))) {
                    rejectedNames << fieldText(cdsFileList, "FileName");
                    continue;
                }
                // A row without a stamp has no place in the order of application; it is passed
                // over without being reported or counted.
                if (fieldText(cdsFileList, "SynchroDateTemp").isEmpty())
                    continue;
                candidates.push_back({cdsFileList.fieldByName(QStringLiteral("SynchroDate")).asDateTime(),
                                      fieldText(cdsFileList, "FileExt"), guid, fieldText(cdsFileList, "FileName"),
                                      fieldText(cdsFileList, "FilePath")});
            }
            // Oldest first across all partners; at equal stamps the extension decides, and the
            // stable sort keeps the listing's order for what is still equal. Files stamped 10:05,
            // 10:00 and 10:00 are taken as the two of 10:00 by extension, then 10:05.
            std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
                return a.stamp != b.stamp ? a.stamp < b.stamp : a.ext < b.ext;
            });

            QList<Pending> pending;
            for (const Candidate& c : candidates) {
                if (FbCanceled)
                    break;
                // The log's key is identity, line feed, file name, so the same file name from
                // another partner is still imported.
                if (logged.contains(c.guid + u'\n' + c.name))
                    continue;
                // Numbered, so that two partners' files of one name never meet in the folder.
                const QString local = m_workFolder + QString::number(pending.size() + 1) + u'_' + c.name;
                pending << Pending{c.folder + u'/' + c.name, {local, c.name, c.guid}};
            }
            if (!pending.isEmpty() && !FbCanceled) {
                m_view.setBar(TSynchroRunBar::Download, 0, 0);
                m_view.showPage(TSynchroRunPage::ImportDownload);
                m_view.processEvents();
                DownloadSynchroFiles(pending);
            }
        }
    }

    // ---- export
    if (!FInvalidToken && !DMZentaro->FSynchroParDontExport) {
        // The changes are counted after the import has finished, so the counts reflect the
        // database as the import left it.
        const bool lookupChanged = HasSynchroLookupChanges(att);
        const int recordCount = GetSynchroRecordCount(att, DMZentaro->FSynchroParExportAddImages);
        int deleteCount = 0;
        // On a first run deleteCount stays 0, so ExportAndUploadFiles gets ADeletes as false and
        // writes no delete log.
        if (AFirstSync)
            ClearSynchroDeleteLog(att);
        else
            deleteCount = GetSynchroDeleteLogCount(att);
        if (lookupChanged || recordCount > 0 || deleteCount > 0) {
            m_view.setBar(TSynchroRunBar::Export, 1, 0);
            m_view.showPage(TSynchroRunPage::ExportExporting);
            m_view.processEvents();
            ExportAndUploadFiles(AFirstSync, lookupChanged, deleteCount, recordCount, deleteCount > 0, recordCount > 0);
        }
    }
}

// Fetches the files in the given order and hands those that arrived to the import. A failure
// blocks just its own partner: if the first of A's three files fails, the other two are not
// requested, filesToRetry rises by 3, and B's files go on. A's files that arrived before the
// failure are still imported.
void TZentaroSynchroRun::DownloadSynchroFiles(const QList<Pending>& AFiles)
{
    THourglass hourglass;
    if (FbCanceled)
        return;
    FslImportFileList.clear();
    m_view.setBar(TSynchroRunBar::Download, AFiles.size(), 0);
    QList<TSynchroImportFile> arrived;
    QSet<QString> blocked;  // partners with a failed download: their later files wait
    for (const Pending& p : AFiles) {
        if (FbCanceled)
            break;
        if (blocked.contains(p.file.databaseGuid)) {
            ++filesToRetry;
        } else {
            const QString status = DropBoxDownloadFile(p.cloudPath, p.file.localPath);
            if (status == QLatin1String(CloudStatusOk)) {
                FslImportFileList << p.file.localPath;
                arrived << p.file;
            } else if (status == QLatin1String(CloudStatusInvalidToken)) {
                FslImportFileList << p.file.localPath;  // the empty file is cleaned up
                m_view.ShowDropBoxNotConnected();
                FInvalidToken = true;
                break;
            } else {
                FslImportFileList << p.file.localPath;
                ++filesToRetry;
                blocked.insert(p.file.databaseGuid);
            }
        }
        m_view.stepBar(TSynchroRunBar::Download, 1);
        m_view.processEvents();
    }
    // After a refused token even the files that did arrive are not imported. A cancel is tested
    // again in ImportDownloadedFiles.
    if (!FInvalidToken && !arrived.isEmpty()) {
        m_view.setBar(TSynchroRunBar::ImportFiles, 0, 0);
        m_view.setBar(TSynchroRunBar::ImportFile, 0, 0);
        m_view.showPage(TSynchroRunPage::ImportEditing);
        m_view.processEvents();
        ImportDownloadedFiles(arrived);
    }
}

void TZentaroSynchroRun::ImportDownloadedFiles(const QList<TSynchroImportFile>& AFiles)
{
    if (!FbCanceled) {
        ImportProgress progress(m_view, FbCanceled);
        TSynchroImport import;
        const TSynchroImportOutcome outcome = import.ImportSynchroFiles(AFiles, progress, counters);
        // Files whose import failed and files held back behind them both count as to be tried
        // again.
        filesToRetry += int(outcome.failed.size() + outcome.waiting.size());
    }
    // The wizard reads FbRefresh after the run; it is set for whatever was applied, even if the
    // import was cancelled part way.
    if (counters.any())
        FbRefresh = true;
}

void TZentaroSynchroRun::ExportAndUploadFiles(bool AFirstSync, bool ALookupChanged, int ADeleteCount, int ARecordCount,
                                              bool ADeletes, bool ARecords)
{
    fb::Attachment& att = mainAttachment();
    FslExportFileList.clear();
    ExportSink sink(m_view, FbCanceled);
    TSynchroExportOptions options;
    options.lookups = ALookupChanged;
    options.records = ARecords;
    options.mainImages = DMZentaro->FSynchroParExportMainImages;
    options.addImages = DMZentaro->FSynchroParExportAddImages;
    options.deleteLog = ADeletes;
    options.recordCount = ARecordCount;
    options.workFolder = m_workFolder;
    const TSynchroExportResult exported = ExportSynchroFiles(att, options, sink);
    // Taken over before the tests below, so that Run also deletes the files of a cancelled or
    // failed export.
    FslExportFileList = exported.files;
    if (FbCanceled || exported.canceled)
        return;
    if (exported.failed) {
        // Nothing goes up from an incomplete export; the marks stay for the next run.
        ShowError(exported.failure);
        return;
    }

    m_view.showPage(TSynchroRunPage::ExportUploading);
    const int count = int(FslExportFileList.size());
    // A single file gives the maximum 0, five files give 5.
    m_view.setBar(TSynchroRunBar::Upload, count >= 2 ? count : 0, 0);
    m_view.processEvents();
    const QString target = OwnCloudFolder();
    bool allOk = true;
    int done = 0;
    for (const QString& file : std::as_const(FslExportFileList)) {
        if (FbCanceled)
            break;
        const QString name = QFileInfo(file).fileName();
        bool skip = false;
        // For a source file, the first own row of that extension in the listing decides. The same
        // name means the file is already in the cloud and its upload is skipped; another name
        // means the old one is deleted before the new one goes up.
        if (SynchroFileExtension(name) == QLatin1String(SynchroSourceFileExt)) {
            for (int r = 0; r < cdsFileList.recordCount(); ++r) {
                cdsFileList.setRecNo(r + 1);
                if (fieldText(cdsFileList, "DatabaseGUID") != DMZentaro->FDatabaseID
                    || fieldText(cdsFileList, "FileExt") != QLatin1String(SynchroSourceFileExt))
                    continue;
                if (TrimText(fieldText(cdsFileList, "FileName")) == TrimText(name)) {
                    skip = true;
                } else {
                    QString status;
                    // An exception leaves status empty, which differs from the refused-token
                    // status, so the upload below goes ahead.
                    try {
                        status = DropBoxDeletePath(fieldText(cdsFileList, "FilePath") + u'/'
                                                   + fieldText(cdsFileList, "FileName"));
                    } catch (const std::exception&) {
                        // The upload still takes place.
                    }
                    if (status == QLatin1String(CloudStatusInvalidToken)) {
                        m_view.ShowDropBoxNotConnected();
                        FInvalidToken = true;
                    }
                }
                break;
            }
            // This leaves the upload loop itself, since the break above ends just the search of
            // the listing.
            if (FInvalidToken)
                break;
        }
        if (!skip) {
            const QString status = DropBoxUploadFile(file, target + u'/' + name);
            if (status == QLatin1String(CloudStatusInvalidToken)) {
                m_view.ShowDropBoxNotConnected();
                FInvalidToken = true;
                break;
            }
            // A failed file does not stop the others, but allOk then keeps the change marks in
            // place.
            if (status != QLatin1String(CloudStatusOk)) {
                allOk = false;
                ++filesToRetry;
            }
        }
        // A skipped source file counts as done, otherwise done could not reach count.
        ++done;
        m_view.stepBar(TSynchroRunBar::Upload, 1);
        m_view.processEvents();
    }
    // Each condition matters: with three files and one failed upload, done equals count at 3 and
    // allOk alone stops the clearing; after a break done stays below count.
    if (done != count || !allOk || FInvalidToken || FbCanceled)
        return;
    WaitProcessingEvents(m_view, 500);
    SetSynchroFlags(att, true);
    // On a first run the delete log was already emptied in runSteps before the export.
    if (!AFirstSync)
        ClearSynchroDeleteLog(att);
    marksCleared = true;
    // These totals are set after a complete upload only; on the earlier returns they keep the 0
    // from Run. Three delete log entries and two lookup rows give 5 as additional information.
    recordsExported = ARecordCount;
    additionalExported = ADeleteCount + exported.lookupRows;
    labResultExport = QString::number(recordsExported) + u' ' + tr("Records exported");
    labResultExportDeleted = QString::number(additionalExported) + u' ' + tr("Additional information exported");
}

void TZentaroSynchroRun::fillResultTexts()
{
    labResult = FbCanceled ? TextCancelled() : TextFinished();
    labResultImportNew = QString::number(counters.inserted) + u' ' + tr("Records inserted");
    labResultImportEdit = QString::number(counters.updated) + u' ' + tr("Records updated");
    labResultImportDeleted =
        QString::number(counters.deleteLines + counters.lookupRows) + u' ' + tr("Additional information imported");
    // Holds up to two lines, one for files to be tried again and one for rejected names; with
    // neither, the joined text is empty.
    QStringList extra;
    if (filesToRetry > 0)
        extra << TextRetry(filesToRetry);
    if (!rejectedNames.isEmpty())
        extra << TextRejected(rejectedNames);
    labResultRetry = extra.join(QStringLiteral("\n"));
}
