/*
 * Runs a catalog search on a worker thread and feeds its results into a dataset on the caller's
 * thread. The worker asks for a record count, derives the number of pages, then fetches each page,
 * turns its rows into records and publishes them under one mutex together with the progress. The
 * controlling object polls: it takes the published rows, appends them to the buffer and keeps its
 * own count of what arrived there. A stop comes in two strengths, one that lets the current page
 * finish and one that aborts the pending request. The page counter and the rows change under the
 * same lock, which is what lets a resume continue at the right page.
 */
#include "data/ZentaroCatalogSearch.h"

#include "framework/HvxFunctions.h"
#include "framework/HvxSettings.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace {

// The context is spelled out because free functions such as FormatRemainingTime have no class to
// supply it.
QString tr(const char* text)
{
    return QCoreApplication::translate("TQAPISearchThread", text);
}

// Zero takes the plural too: 0 gives "0 Minutes", 1 gives "1 Minute".
QString unit(qint64 value, const char* word)
{
    return QString::number(value) + QLatin1Char(' ') + QLatin1String(word) + (value == 1 ? QString() : QStringLiteral("s"));
}

// Raised when a request is ended by the stop at once; never reported as a failure.
class EQAPISearchAborted : public EHttpError
{
public:
    EQAPISearchAborted() : EHttpError(QStringLiteral("Stopped")) {}
};

} // namespace

// Scales the average time per record so far to the records still to come. With 30 records, 20 done
// and 5 seconds elapsed, that is 0.25 s each for the remaining 10, so 2.5, which rounds to 2. The
// check for zero downloads also guards the division.
int QAPIRemainingSeconds(int ACoinCount, int ADownloaded, float AElapsedSeconds)
{
    if (ADownloaded <= 0)
        return 0;
    const float perRecord = AElapsedSeconds / static_cast<float>(ADownloaded);
    const float left = static_cast<float>(ACoinCount - ADownloaded) * perRecord;
    return static_cast<int>(std::nearbyint(left));   // the default rounding: halves to even
}

// Hours appear only when there is at least one, while minutes and seconds always do: 7325 gives "2
// Hours, 2 Minutes and 5 Seconds", 45 gives "0 Minutes and 45 Seconds". Negative input counts as
// 0.
QString FormatRemainingTime(int ASeconds)
{
    const qint64 s = qMax(0, ASeconds);
    const qint64 h = s / 3600, m = (s / 60) % 60, c = s % 60;
    QString text = tr("Remaining Time: About") + QLatin1Char(' ');
    if (h > 0)
        text += unit(h, "Hour") + QStringLiteral(", ");
    text += unit(m, "Minute") + QStringLiteral(" and ") + unit(c, "Second");
    return text;
}

TCatalogLookups TakeCatalogLookups(Connection& AConnection)
{
    TCatalogLookups lookups;
    const auto fetch = [&AConnection](const char* sql) {
        return Query::fetch(AConnection.attachment(), QString::fromLatin1(sql), {}, false, AConnection.transaction()).rows;
    };
    // Null numbers are skipped because toString() would turn them into an empty text that then
    // counts as a collected item number. The others are trimmed, so " 12 " is stored as "12".
    for (const QVariantList& row : fetch("SELECT   UNIQUE_NUMBER FROM   CON_COLLECTION "))
        if (!row.value(0).isNull())
            lookups.collectionNumbers.insert(row.value(0).toString().trimmed());
    for (const QVariantList& row : fetch("SELECT UNIQUE_NUMBER, ID, NAME FROM CON_COUNTRY WHERE SYS = 1"))
        lookups.countries.insert(row.value(0).toString().trimmed(), {row.value(1).toInt(), row.value(2).toString()});
    for (const QVariantList& row : fetch("SELECT UNIQUE_NUMBER, ID, NAME FROM CON_KEYWORDS WHERE SYS = 1"))
        lookups.keywords.insert(row.value(0).toString().trimmed(), {row.value(1).toInt(), row.value(2).toString()});
    lookups.sortOmitWords = Settings->SortOmitWord.value_or(QStringList());
    return lookups;
}

// Columns are matched by name, and a value whose column the buffer lacks is skipped. Texts go
// through the cutting setter so that they fit their column; other values are set as they are.
int AppendCatalogRows(DataSet& ABuffer, const QList<TCatalogRecordRow>& ARows)
{
    if (ARows.isEmpty())
        return 0;
    DataSet::ControlsDisabled frozen(ABuffer);
    for (const TCatalogRecordRow& row : ARows) {
        ABuffer.append();
        const QVariantMap values = row.columnValues();
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            Field* field = ABuffer.findField(it.key());
            if (!field)
                continue;
            if (it.value().typeId() == QMetaType::QString)
                field->setAsStringCut(it.value().toString());
            else
                field->setValue(it.value());
        }
        ABuffer.post();
    }
    return static_cast<int>(ARows.size());
}

// A resume seeds the published counters with the totals of the earlier runs, so progress continues
// from there instead of dropping to zero. No lock is needed, as the thread has not started yet.
TQAPISearchThread::TQAPISearchThread(const TQAPISearchInputs& AInputs, QObject* parent)
    : QThread(parent), FInputs(AInputs)
{
    FPublished.detailsCount = AInputs.resume ? AInputs.detailsCount : 0;
    FPublished.packetNoProgress = AInputs.resume ? AInputs.firstPage : 0;
}

// The join has to happen here, while the members still exist, because run() uses them until it
// returns.
TQAPISearchThread::~TQAPISearchThread()
{
    ForceStop();
    wait();
}

void TQAPISearchThread::ForceStop()
{
    {
        // The flag is set under the lock because the worker checks it under the same lock just
        // before it publishes a page. Once this block is left, a page is either published
        // completely or will not be published at all.
        QMutexLocker lock(&FLock);
        FForcedStop = true;
    }
    requestInterruption();
}

void TQAPISearchThread::setCoinCount(int ACount)
{
    QMutexLocker lock(&FLock);
    FPublished.coinCount = ACount;
}

TQAPISearchProgress TQAPISearchThread::progress() const
{
    QMutexLocker lock(&FLock);
    return FPublished;
}

// The swap empties the shared list while the lock is held, so each row is handed out once and the
// worker is blocked only briefly.
QList<TCatalogRecordRow> TQAPISearchThread::takeFinishedRows()
{
    QMutexLocker lock(&FLock);
    QList<TCatalogRecordRow> rows;
    rows.swap(FRows);
    return rows;
}

QString TQAPISearchThread::errorText() const
{
    QMutexLocker lock(&FLock);
    return FErrorText;
}

QList<int> TQAPISearchThread::requestedPages() const
{
    QMutexLocker lock(&FLock);
    return FRequestedPages;
}

void TQAPISearchThread::run()
{
    // The handler for the abort must come before the one for EHttpError, its base class; otherwise
    // a stop would be recorded as a failure.
    try {
        {
            QMutexLocker lock(&FLock);
            FPublished.remainingTimeCaption = tr("Updating Lookup Data...");
        }
        DownloadSearchResults();
    } catch (const EQAPISearchAborted&) {
    } catch (const EHttpError& e) {
        QMutexLocker lock(&FLock);
        FErrorText = e.message();
        FError = true;
    } catch (const std::exception& e) {
        QMutexLocker lock(&FLock);
        FErrorText = QString::fromLocal8Bit(e.what());
        FError = true;
    }
    {
        QMutexLocker lock(&FLock);
        // A failure that coincides with a forced stop is dropped, so the run ends as stopped.
        if (FForcedStop)
            FError = false;
        FPublished.pictureFront.clear();
        FPublished.pictureBack.clear();
    }
    // Set after the last change to the rows and the error state, so a reader that sees it true can
    // rely on both being final.
    FFinished = true;
}

QString TQAPISearchThread::Get(const QString& AUrl, TQAPIReplyForm AForm)
{
    if (stopAtOnce())
        throw EQAPISearchAborted();
    QNetworkAccessManager nam;
    QNetworkRequest request{QUrl(AUrl)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

    QEventLoop loop;
    bool timedOut = false, aborted = false;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(qMax(1, FInputs.timeoutMs));
    // The stop flags are set from another thread and do not wake this event loop, so they are
    // polled every 20 ms.
    QTimer stopCheck;
    stopCheck.setInterval(20);
    QNetworkReply* reply = nam.get(request);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Each sign of progress restarts the timer, so the limit applies to silence and not to the
    // whole transfer. With 30000 ms, a download of several minutes passes as long as data keeps
    // arriving within each 30 seconds.
    QObject::connect(reply, &QNetworkReply::downloadProgress, &idle, [&idle] { idle.start(); });
    QObject::connect(&idle, &QTimer::timeout, reply, [&timedOut, reply] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(&stopCheck, &QTimer::timeout, reply, [this, &aborted, reply] {
        if (stopAtOnce()) {
            aborted = true;
            reply->abort();
        }
    });
    idle.start();
    stopCheck.start();
    // A reply that has already finished would not emit the signal again, and the loop would then
    // wait for a quit that does not come.
    if (!reply->isFinished())
        loop.exec();
    idle.stop();
    stopCheck.stop();

    // Checked before the timeout and the network error, so a stop wins over both, even when the
    // reply arrived at the same moment.
    if (aborted || stopAtOnce()) {
        delete reply;
        throw EQAPISearchAborted();
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    const QByteArray body = timedOut ? QByteArray() : reply->readAll();
    const QString errorString = reply->errorString();
    delete reply;

    if (timedOut)
        throw EHttpError(QStringLiteral("Timeout: no answer from %1 within %2 ms")
                             .arg(QUrl(AUrl).host())
                             .arg(FInputs.timeoutMs));
    // A reply with a status is judged by it; one without (a dropped connection) is no reply.
    if (!status.isValid() || (error != QNetworkReply::NoError && status.toInt() < 400))
        throw EHttpError(errorString);
    // Statuses of 400 and above get here although Qt also reports a network error for them. A 200
    // whose transfer broke off does not: it has already raised the error text above.
    CheckQAPIReplyStatus(status.toInt());
    return CheckQAPIReplyForm(QString::fromUtf8(body), AForm);
}

void TQAPISearchThread::DownloadSearchResults()
{
    FClock.start();

    // The record count and the page size.
    const QString count = Get(FInputs.countUrl + BuildQAPIParams3(FInputs.country, FInputs.keywords, FInputs.issuedYears),
                              TQAPIReplyForm::Count);
    int pageSize = 0, coinCount = 0;
    if (!ParseQAPICountReply(count, pageSize, coinCount))
        throw EHttpError(QStringLiteral("Unexpected count reply"));
    // Rounds up to whole pages: 120 records at 50 per page give 2, and since 100 is less than 120,
    // a third page is added. With no records there are no pages and the loop below does not run.
    int packetCount = coinCount / pageSize;
    if (pageSize * packetCount < coinCount)
        ++packetCount;
    {
        QMutexLocker lock(&FLock);
        FPublished.coinCount = coinCount;
        FPublished.packetCount = packetCount;
        if (coinCount > 0)
            FPublished.progress = QString::number(coinCount) + QLatin1Char(' ') + tr("records found");
        FPublished.remainingTimeCaption = tr("Remaining Time: Calculating...");
    }

    FElapsedSeconds = 0;
    FStart = FClock.elapsed();
    FDownloaded = FInputs.resume ? FInputs.detailsCount : 0;
    const int firstPage = FInputs.resume ? FInputs.firstPage : 0;

    QStringList rows, fields;
    // The index starts at 0 while the server's pages start at 1. The number of completed pages is
    // therefore also the index of the next one: after 3 completed pages, a resume starts at index
    // 3 and requests page 4.
    for (int page = firstPage; page < packetCount; ++page) {
        // FStop is looked at only here, between pages, so a page already requested is still
        // completed and published.
        if (FStop || stopAtOnce())
            break;
        {
            QMutexLocker lock(&FLock);
            FRequestedPages << page + 1;
        }
        const QString reply = Get(FInputs.searchUrl
                                      + BuildQAPISearchParams(FInputs.head, FInputs.country, FInputs.keywords,
                                                              FInputs.issuedYears, FInputs.additionalImages, page + 1),
                                  TQAPIReplyForm::List);
        // Rearmed for each page, so the preview shows the first record of the page that has a
        // front picture.
        bool previewArmed = true;
        ParseQAPIList(reply, rows);
        // The rows of a page are parsed first and handed out together: a page that fails half-way
        // leaves none of its rows behind, so a resume that repeats the page gives each record once.
        QList<TCatalogRecordRow> pageRows;
        for (const QString& row : rows) {
            SplitToList(row, fields, u',');
            // Short rows are skipped without being counted, so the downloaded total can stay below
            // the server's count; the loop then ends with the last page.
            if (fields.size() < kCatalogRecordFieldCount)
                continue;
            if (stopAtOnce())
                throw EQAPISearchAborted();
            std::optional<TCatalogRecordRow> record = StoreCatalogRecord(fields, FInputs.lookups);
            if (!record)
                continue;
            pageRows << *record;
        }
        // Held to the end of the iteration, so rows, page counter and preview change as one step
        // for the other thread. If the check below throws, unwinding releases the lock before
        // run() takes it again.
        QMutexLocker lock(&FLock);
        if (FForcedStop)
            throw EQAPISearchAborted();
        for (TCatalogRecordRow& record : pageRows) {
            ++FDownloaded;
            // The preview is copied before the record is moved into FRows, since its contents
            // cannot be relied on afterwards.
            if (previewArmed && record.IMAGE_FRONT_EXISTS) {
                FPublished.pictureFront = record.IMAGE_FRONT_SMALL;
                FPublished.pictureBack = record.IMAGE_BACK_SMALL;
                FPublished.coinName = record.NAME;
                previewArmed = false;
            }
            FRows << std::move(record);
            UpdateRemainingTime();
        }
        FPublished.detailsCount = FDownloaded;
        ++FPublished.packetNoProgress;
        UpdateRemainingTime();
        if (FDownloaded == FPublished.coinCount)
            break;
    }
}

// Adds the time since the last estimate to the running total and restarts the stretch at FStart. A
// second call at the same count, as happens when a page ends on a multiple of 20, therefore counts
// no time twice.
void TQAPISearchThread::UpdateRemainingTime()
{
    // Called with FLock held.
    if (FDownloaded <= 0 || FDownloaded % 20 != 0)
        return;
    const qint64 end = FClock.elapsed();
    FElapsedSeconds += static_cast<float>(end - FStart) / 1000.0f;
    FPublished.remainingTimeCaption =
        FormatRemainingTime(QAPIRemainingSeconds(FPublished.coinCount, FDownloaded, FElapsedSeconds));
    FStart = FClock.elapsed();
}

TQAPISearchRun::TQAPISearchRun(MemDataSet& ABuffer, QObject* parent)
    : QObject(parent), FBuffer(ABuffer), tmrQAPIForceStop(new QTimer(this))
{
    tmrQAPIForceStop->setObjectName(QStringLiteral("tmrQAPIForceStop"));
    tmrQAPIForceStop->setSingleShot(true);
    connect(tmrQAPIForceStop, &QTimer::timeout, this, &TQAPISearchRun::ForceStop);
}

TQAPISearchRun::~TQAPISearchRun()
{
    // Done explicitly while this object is still whole, because deleting the worker emits
    // destroyed, whose handler reads FWorker.
    FWorker.reset();   // the destructor stops at once and joins
}

void TQAPISearchRun::Start(TQAPISearchInputs AInputs, bool AResume)
{
    tmrQAPIForceStop->stop();
    // Read before the reset, because the page and record counts come from the worker that is about
    // to be deleted. After Release they come from FLast, so a resume still works then.
    const TQAPISearchProgress previous = Progress();
    FWorker.reset();
    FForced = false;
    if (AResume) {
        AInputs.resume = true;
        AInputs.firstPage = previous.packetNoProgress;
        AInputs.detailsCount = FDetailsCount;
    } else {
        AInputs.resume = false;
        AInputs.firstPage = 0;
        AInputs.detailsCount = 0;
        FDetailsCount = 0;
        FBuffer.emptyDataSet();
    }
    FLast = TQAPISearchProgress();
    FWorker = std::make_unique<TQAPISearchThread>(AInputs);
    // A worker freed by another owner (the main window's closing, the review's release through
    // FQAPISearchThread) is let go here, never freed twice.
    TQAPISearchThread* worker = FWorker.get();
    // When FWorker.reset() does the deleting, the pointer has already been cleared, so the
    // comparison fails and nothing is released. It matches only when someone else deleted the
    // worker.
    connect(worker, &QObject::destroyed, this, [this, worker] {
        if (FWorker.get() == worker)
            (void)FWorker.release();
    });
    // Shows the earlier count until the new run's own count reply replaces it.
    if (AResume)
        FWorker->setCoinCount(previous.coinCount);
    FWorker->start();
}

bool TQAPISearchRun::Poll()
{
    if (!FWorker)
        return false;
    // After a forced stop the buffer is left alone and the run counts as over, even if the thread
    // is still winding down.
    if (!FForced) {
        // FFinished is read before the rows: a worker that has finished has published them all.
        const bool over = FWorker->FFinished;
        FDetailsCount += AppendCatalogRows(FBuffer, FWorker->takeFinishedRows());
        if (over)
            tmrQAPIForceStop->stop();
        return over;
    }
    return true;
}

void TQAPISearchRun::Stop()
{
    if (!FWorker)
        return;
    FWorker->FStop = true;
    // Pressing Stop again does not restart a countdown that is already running.
    if (!tmrQAPIForceStop->isActive())
        tmrQAPIForceStop->start(ForceStopDelayMs);
}

void TQAPISearchRun::ForceStop()
{
    tmrQAPIForceStop->stop();
    // A worker that has already finished is left as it is, with FForced still false, so its
    // failure can still be reported and its last rows collected by Poll.
    if (!FWorker || FWorker->FFinished)
        return;
    // The rows finished before the stop still count; nothing after it enters.
    FWorker->ForceStop();
    FDetailsCount += AppendCatalogRows(FBuffer, FWorker->takeFinishedRows());
    FForced = true;
}

bool TQAPISearchRun::Finished() const
{
    return FWorker && (FForced || FWorker->FFinished);
}

bool TQAPISearchRun::Failed() const
{
    return FWorker && !FForced && FWorker->FFinished && FWorker->FError;
}

TQAPISearchProgress TQAPISearchRun::Progress() const
{
    if (!FWorker)
        return FLast;
    TQAPISearchProgress p = FWorker->progress();
    // The worker's own figure may include rows not yet collected, so it is replaced by the number
    // actually appended to the buffer.
    p.detailsCount = FDetailsCount;
    return p;
}

void TQAPISearchRun::Release()
{
    // Saved first, because Progress() falls back to FLast once the worker is gone.
    FLast = Progress();
    FWorker.reset();
}
