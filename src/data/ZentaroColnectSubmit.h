#pragma once

// The files of a submission of new and changed items to Colnect, without any window: the
// condition that picks the items, the "New Items Form" files (one per country and currency)
// with the items' pictures beside them, written into a working folder, and the stamp of the
// items once the upload is done. The dialog TfrmZentaroColnectSendData drives it.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Connection;
class QLocale;

enum class TSubmitRecords { MainForm, All, Selected };
enum class TSubmitData { NewAndChanged, NewOnly, ChangedOnly };
enum class TSubmitAlready { DontInclude, IncludeAll, SubmittedDaysAgo };

struct TSubmitOptions
{
    TSubmitRecords records = TSubmitRecords::MainForm;
    QString mainFormFilter;       // the browser's WHERE text over CON_COLLECTION COL, or empty
    QStringList selectedIds;      // ID of every selected item
    TSubmitData data = TSubmitData::NewAndChanged;
    TSubmitAlready already = TSubmitAlready::DontInclude;
    int daysAgo = 30;
};

// The WHERE text (beginning with " WHERE ") of the options; items without a country are always
// left out. Only whole numbers of the selection enter the text.
QString BuildSubmitWhereClause(const TSubmitOptions& AOptions);

// The number of items the WHERE text picks.
int CountSubmitRecords(Connection& AConnection, const QString& AWhere);

// The Windows code page of the system locale, read as Windows reads it (language and script).
int SubmitCodePage(const QLocale& ALocale);
// AText in the code page; a character it cannot represent becomes "?".
QByteArray EncodeInCodePage(const QString& AText, int ACodePage);

// One field of an item line: the trimmed text in double quotes (quotes inside doubled) and ";".
QString SubmitCsvValue(const QString& AValue);
// Header line 14's currency: the trimmed text after the first "-", or the whole trimmed text.
QString SubmitCurrencyName(const QString& ACurrency);

struct TSubmitFormHeader
{
    QString submitterName;
    QString submitterEMail;
    QString country;
    QString countryNumber;
    QString currency;
    QString productName;
    QString version;
};
// The 23 header lines of a form file, each ended by CR LF.
QString SubmitFormHeaderText(const TSubmitFormHeader& AHeader);

struct TSubmitExportOptions
{
    QString where;           // BuildSubmitWhereClause, built once per run
    QString folder;          // the run's working folder, with a trailing "/"
    QString dateText;        // "yyyymmdd"
    bool includeImages = true;
    int codePage = 1252;
    QString submitterName;
    QString submitterEMail;
    QString productName;
    QString version;
    int recordCount = 0;     // the count taken before; the pages cover this many rows
    int pageSize = 1000;
};

// What the export shows and asks while it runs.
struct TSubmitExportSink
{
    std::function<void(int position)> position; // items written so far
    std::function<bool()> cancelled;            // read before every item
};

struct TSubmitExportResult
{
    QStringList files;      // full paths of the form files and pictures written, in order
    int items = 0;
    bool cancelled = false;
    bool failed = false;
    QString failedPath;     // the path that could not be created
};

// Writes the form files and pictures of the run into AOptions.folder.
TSubmitExportResult ExportSubmitRecords(Connection& AConnection, const TSubmitExportOptions& AOptions,
                                        const TSubmitExportSink& ASink = {});

// Stamps RECORD_LAST_COLNECT_SEND of the items the WHERE text picks, in a transaction of its own.
int StampSubmittedRecords(Connection& AConnection, const QString& AWhere);

// ---- the whole run, behind the dialog

struct FtpUploadParams;
struct FtpUploadResult;

// What a run shows and asks: the progress box and the message boxes of the dialog.
class TSubmitRunUi
{
public:
    virtual ~TSubmitRunUi() = default;
    virtual void showBox() = 0;
    virtual void closeBox() = 0;
    virtual void setStatus(const QString& AText) = 0;
    virtual void setBarVisible(bool AVisible) = 0;
    virtual void setMaximum(int AMaximum) = 0;
    virtual void setPosition(int APosition) = 0;
    virtual bool cancelRequested() const = 0;     // the box's Cancel was pressed
    virtual void processEvents() = 0;
    virtual void warning(const QString& AText) = 0;
    virtual bool askRetry(const QString& AText) = 0; // Retry (true) or Cancel
    virtual void information(const QString& AText) = 0;
};

enum class TSubmitOutcome { NothingToSubmit, NoAccount, NotReachable, Completed, Cancelled, Failed };

struct TSubmitRun
{
    TSubmitOptions options;
    int recordCount = 0;             // the dialog's last count
    QString submitterName;
    QString submitterEMail;
    bool includeImages = true;
    QString userStuffPath;           // the user folder, with a trailing delimiter
    int codePage = 1252;
    QString productName;
    QString version;
    QString ftpHost;
    int ftpPort = 21;
    QString ftpUser;
    QString ftpPassword;
    int stallSeconds = 10;
    QString guid;                    // empty: a new one
    QString dateText;                // empty: today
    // The reachability test; empty: none (no catalog server is configured).
    std::function<bool()> reachable;
    // The upload; empty: FtpUploadFile.
    std::function<FtpUploadResult(const FtpUploadParams&, const std::function<bool(qint64, qint64)>&)> upload;
};

// "Step n of 5  text".
QString SubmitStepCaption(int AStep, const QString& AText);

// The submission: files into "Temp_<GUID>" in the user folder, the archive "Coins_<GUID>.zip",
// the upload (on a worker thread; the box stays responsive), the clean-up (on every way out) and
// the stamp on ASecond after a completed upload. Shows the end message itself.
TSubmitOutcome RunColnectSubmission(Connection& AMain, Connection& ASecond, const TSubmitRun& ARun, TSubmitRunUi& AUi);
