/*
 * Fetches a URL by HTTP GET in two ways, with Qt's network classes or with libcurl, and returns
 * status, body or error in the same HttpResponse. Both block the caller but run a local event loop
 * without user input, so timers and repaints go on. qtHttpGet() works on the calling thread, while
 * curlHttpGet() runs curlPerform() on its own thread and joins it before returning.
 * waitResponsive() offers the same kind of waiting for a condition of the caller's. In both
 * fetches an HTTP error status counts as a reply, and only a failed transfer sets the error text.
 */
#include "platform/net/HttpGet.h"

#include "platform/core/ThreadHandOff.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace net {

namespace {

// Errors that stand for an HTTP status: the reply itself arrived and is the answer.
bool isStatusError(QNetworkReply::NetworkError e)
{
    // The range tests rely on the order of Qt's error enum. A 404 is reported as
    // ContentNotFoundError, inside the first range, and counts as a reply; a refused connection is
    // in none of them.
    return e == QNetworkReply::NoError
        || (e >= QNetworkReply::ContentAccessDenied && e <= QNetworkReply::UnknownContentError)
        || e == QNetworkReply::ProtocolInvalidOperationError
        || (e >= QNetworkReply::InternalServerError && e <= QNetworkReply::UnknownServerError);
}

} // namespace

HttpResponse qtHttpGet(const QUrl& url, int timeoutMs, int maxRedirects)
{
    HttpResponse r;
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        r.error = QStringLiteral("Invalid URL: %1").arg(url.toString());
        return r;
    }
    QNetworkAccessManager nam;
    QNetworkRequest request(url);
    // Redirects are followed except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(qMax(1, timeoutMs));
    QNetworkReply* reply = nam.get(request);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Any data restarts the clock: the limit is on silence, not on the whole transfer.
    QObject::connect(reply, &QNetworkReply::downloadProgress, &idle, [&idle] { idle.start(); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &idle, [&idle] { idle.start(); });
    // abort() makes the reply emit finished, which ends the loop; the flag tells this end from a
    // normal one.
    QObject::connect(&idle, &QTimer::timeout, reply, [&r, reply] {
        r.timedOut = true;
        reply->abort();
    });
    idle.start();
    // A reply that has already finished has emitted its signal, and a loop started after that
    // would have nothing to end it.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    idle.stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The timeout is tested first because a status may have arrived before the silence; the
    // partial body is then not passed on as an answer.
    if (r.timedOut) {
        r.error = QStringLiteral("Timeout: no answer from %1 within %2 ms").arg(url.host()).arg(timeoutMs);
    } else if (status.isValid() && isStatusError(reply->error())) {
        r.replied = true;
        r.status = status.toInt();
        r.body = reply->readAll();
    } else {
        r.error = reply->errorString();
    }
    delete reply;
    return r;
}

// Calls done() on this thread, at once and then every 20 ms, so it should be quick and bear
// repeated calls. A negative timeout counts as zero.
bool waitResponsive(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start();
    deadline.start(qMax(0, timeoutMs));
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Asked once more, since the condition may have come true between the last poll and the
    // deadline.
    return done();
}

namespace {

// Guards the process-wide libcurl start. g_curlReady is written inside call_once and read after
// it, so every thread sees the outcome; a failure is remembered and not tried again.
std::once_flag g_curlInit;
bool g_curlReady = false;

size_t appendBody(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
    // Any other count than the one offered would make libcurl stop with a write error.
    return size * count;
}

QByteArray noProxyList()
{
    QByteArray list = qgetenv("no_proxy");
    if (list.isEmpty())
        list = qgetenv("NO_PROXY");
    if (!list.isEmpty())
        list += ',';
    return list + "localhost,127.0.0.1,::1";
}

HttpResponse curlPerform(const QByteArray& url, int timeoutMs, const QByteArray& userAgent, bool noCache,
                         int maxRedirects, bool* initFailed)
{
    HttpResponse r;
    std::call_once(g_curlInit, [] { g_curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    CURL* curl = g_curlReady ? curl_easy_init() : nullptr;
    if (!curl) {
        *initFailed = true;
        r.error = QStringLiteral("libcurl could not be initialised");
        return r;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray noProxy = noProxyList();
    curl_slist* headers = nullptr;
    if (noCache) {
        headers = curl_slist_append(headers, "Cache-Control: no-cache");
        headers = curl_slist_append(headers, "Pragma: no-cache");
    }
    // Whole seconds, rounded up: 1500 ms gives 2 and 500 ms gives 1. The minimum of 1 matters
    // because zero would turn the low-speed check off.
    const long lowSpeedSeconds = qMax(1L, static_cast<long>((timeoutMs + 999) / 1000));
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(maxRedirects));
    // Limits the first request and the redirects alike, so a server cannot lead the transfer to
    // another scheme such as file.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.constData());
    curl_easy_setopt(curl, CURLOPT_NOPROXY, noProxy.constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(qMax(1, timeoutMs)));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 1024L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    if (headers)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    const CURLcode rc = curl_easy_perform(curl);
    // An HTTP error status is still CURLE_OK here, since libcurl is not told to fail on it: a 404
    // ends as replied with status 404.
    if (rc == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        r.replied = true;
        r.status = static_cast<int>(status);
    } else {
        r.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
        r.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(rc));
        // Drops what arrived before the failure, so that a partial body is not taken for a
        // complete one.
        r.body.clear();
    }
    // libcurl uses the header list without copying it, so it is freed only after the transfer; a
    // null list is accepted.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return r;
}

} // namespace

HttpResponse curlHttpGet(const QUrl& url, int timeoutMs, const QByteArray& userAgent, bool noCache,
                         bool* initFailed, int maxRedirects)
{
    // A thread of its own (not a pool's, which other work may keep busy); curl bounds its time,
    // and the caller waits for it with the loop running.
    bool failedInit = false;
    HttpResponse result;
    std::atomic<bool> finished{false};
    QEventLoop loop;
    const QByteArray encoded = url.toEncoded();
    std::thread worker([&] {
        result = curlPerform(encoded, timeoutMs, userAgent, noCache, maxRedirects, &failedInit);
        finished = true;
        // Queued, so that quit() runs in the loop's own thread. If the worker ends between the
        // test below and exec(), the call waits in the queue and ends the loop once it runs.
        QMetaObject::invokeMethod(&loop, HandedOff([&loop] { loop.quit(); }), Qt::QueuedConnection);
    });
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The worker refers to locals of this function, so it must have ended before they go; the join
    // also makes its writes to result and failedInit visible here.
    worker.join();
    if (initFailed)
        *initFailed = failedInit;
    return result;
}

} // namespace net
