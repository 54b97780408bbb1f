#pragma once

// The catalog search's worker: downloads every catalog record that matches the search parameters
// from the catalog server, page by page, into a private list of finished buffer rows, which the
// user-interface thread collects on its poll (takeFinishedRows) and moves into the web-search
// buffer.
//
// The worker owns everything it touches: copies of its inputs taken on the user-interface thread
// (TQAPISearchInputs) and its own HTTP client, created on its thread. A request that waits for a
// reply is ended at once by ForceStop (or QThread::requestInterruption), so stopping, replacing
// or destroying a worker never waits on a stalled server. The destructor requests the stop and
// joins the thread: a worker is never freed while it runs.
//
//   TQAPISearchInputs in = TakeQAPISearchInputs(...);   // user-interface thread
//   auto* worker = new TQAPISearchThread(in);
//   worker->start();
//   ... every 200 ms: rows = worker->takeFinishedRows(); p = worker->progress();
//   ... Stop: worker->FStop = true; after 5 s worker->ForceStop();

#include "data/ZentaroCatalogRecord.h"
#include "framework/HvxQAPI.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

class QTimer;

// What a run works on, copied before it starts.
struct TQAPISearchInputs
{
    QString country;            // FCountry: country number (may be empty)
    QString keywords;           // FKeywords: keyword number (may be empty)
    QString issuedYears;        // FIssuedYears: comma list of years (may be empty)
    bool additionalImages = false;
    TQAPIHead head;             // values of the requests' common head
    QString countUrl;           // the full address of the count request, without its query
    QString searchUrl;          // the full address of the result pages, without their query
    int timeoutMs = 30000;      // time allowed without data before a request fails
    TCatalogLookups lookups;    // what each record is matched against
    // A resume: pages the interrupted run completed and the records downloaded so far.
    bool resume = false;
    int firstPage = 0;
    int detailsCount = 0;
};

// A copy of the worker's published progress.
struct TQAPISearchProgress
{
    int coinCount = 0;          // FCoinCount: records the server counted
    int packetCount = 0;        // FPacketCount: pages
    int packetNoProgress = 0;   // FPacketNoProgress: pages done (of all runs of the search)
    int detailsCount = 0;       // records downloaded (of all runs of the search)
    QString remainingTimeCaption;
    QString progress;           // "120 records found"
    QString coinName;           // name of the latest previewed record
    QByteArray pictureFront, pictureBack;   // its small pictures
};

// Seconds left after n of ACoinCount records took AElapsedSeconds: rounded, halves to even.
int QAPIRemainingSeconds(int ACoinCount, int ADownloaded, float AElapsedSeconds);
// "Remaining Time: About 1 Hour, 2 Minutes and 1 Second" (the unit words are not translated).
QString FormatRemainingTime(int ASeconds);

class DataSet;
class MemDataSet;
class Connection;

// The lookups a run matches its records against, read on the user-interface thread: the item
// numbers of the collection, the system countries and keywords (number, ID, NAME) and the words
// the sort names drop (the setting SortOmitWord).
TCatalogLookups TakeCatalogLookups(Connection& AConnection);

// Appends finished rows to the web-search buffer (cdsImportCoinData) in their order, with the
// views refreshed once at the end; each text is cut to its column. Returns the rows appended.
int AppendCatalogRows(DataSet& ABuffer, const QList<TCatalogRecordRow>& ARows);

class TQAPISearchThread : public QThread
{
    Q_OBJECT

public:
    explicit TQAPISearchThread(const TQAPISearchInputs& AInputs, QObject* parent = nullptr);
    // Requests the stop at once and waits for the thread to end.
    ~TQAPISearchThread() override;

    std::atomic_bool FStop{false};        // stop after the current page
    std::atomic_bool FForcedStop{false};  // stop at once; set through ForceStop
    std::atomic_bool FFinished{false};    // the run is over (set last)
    std::atomic_bool FError{false};       // the run ended by a failure

    // Stops at once: a waiting request is aborted, and no row finished from now on is handed
    // out. Rows finished before stay for the next takeFinishedRows.
    void ForceStop();
    // The record count the run starts with (a resume keeps the earlier count).
    void setCoinCount(int ACount);

    TQAPISearchProgress progress() const;
    // The rows finished since the last call, in the order they were stored.
    QList<TCatalogRecordRow> takeFinishedRows();
    // Why the run failed (when FError).
    QString errorText() const;
    // The item numbers of the result pages requested so far (1 = first page), for checks.
    QList<int> requestedPages() const;

protected:
    void run() override;   // Execute

private:
    void DownloadSearchResults();
    // One GET on the worker's own client; raises EHttpError on failure. An abort by ForceStop
    // raises too (the run then ends without failure).
    QString Get(const QString& AUrl, TQAPIReplyForm AForm);
    // The estimate after a stored record, every 20 records.
    void UpdateRemainingTime();
    bool stopAtOnce() const { return FForcedStop || isInterruptionRequested(); }

    const TQAPISearchInputs FInputs;

    mutable QMutex FLock;   // guards every field below
    TQAPISearchProgress FPublished;
    QList<TCatalogRecordRow> FRows;
    QString FErrorText;
    QList<int> FRequestedPages;

    // Worker-only state.
    QElapsedTimer FClock;
    qint64 FStart = 0;
    float FElapsedSeconds = 0;
    int FDownloaded = 0;
};

// One catalog search as the main window drives it: the worker of the current run, the moves of
// its finished rows into the web-search buffer on each poll, Stop with its countdown to the stop
// at once, and the resume, which continues at the first page the interrupted run did not
// complete and keeps the rows already in the buffer. Lives on the user-interface thread.
class TQAPISearchRun : public QObject
{
    Q_OBJECT

public:
    explicit TQAPISearchRun(MemDataSet& ABuffer, QObject* parent = nullptr);
    ~TQAPISearchRun() override;   // stops and joins the worker

    // Starts a run. A fresh one empties the buffer first; a resume continues after the pages the
    // previous run completed, with its record count. The worker of the previous run is stopped
    // and joined first, and a countdown of an earlier Stop ends.
    void Start(TQAPISearchInputs AInputs, bool AResume);
    // Moves the rows finished since the last poll into the buffer (one view refresh) and
    // returns true when the run is over. Nothing of a worker stopped at once enters later.
    bool Poll();
    // Stop: the worker ends after its current page; when it has not ended after the countdown
    // (ForceStopDelayMs), it is stopped at once and the run counts as finished without failure.
    void Stop();
    // The end of the countdown: stops at once.
    void ForceStop();

    bool Running() const { return FWorker && !Finished(); }
    bool Finished() const;
    bool Failed() const;   // the run ended by a failure (never after a stop at once)
    int DetailsCount() const { return FDetailsCount; }   // records in the buffer from this search
    TQAPISearchProgress Progress() const;
    TQAPISearchThread* Worker() const { return FWorker.get(); }
    // Frees the worker of a finished run (joined first).
    void Release();

    int ForceStopDelayMs = 5000;

private:
    MemDataSet& FBuffer;
    std::unique_ptr<TQAPISearchThread> FWorker;
    QTimer* tmrQAPIForceStop = nullptr;
    bool FForced = false;
    int FDetailsCount = 0;
    TQAPISearchProgress FLast;   // progress of the released or replaced worker
};
