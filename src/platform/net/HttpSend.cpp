/*
 * Sends one HTTP request and holds the caller in a local event loop until the reply ends, the line
 * stays silent too long or the sink refuses data. The reply's signals run lambdas that share the
 * locals of qtHttpSend: the headers decide where the body goes, drain moves the bytes, and the
 * idle timer aborts a silent request. After the loop, the flags set on the way are weighed in a
 * fixed order to fill the result.
 */
#include "platform/net/HttpSend.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace net {

namespace {

// Qt reports 4xx and 5xx statuses as network errors, a 404 for example as ContentNotFoundError.
// These ranges separate such answers from failures of the connection, so they still count as
// replies.
bool isStatusError(QNetworkReply::NetworkError e)
{
    return e == QNetworkReply::NoError
        || (e >= QNetworkReply::ContentAccessDenied && e <= QNetworkReply::UnknownContentError)
        || e == QNetworkReply::ProtocolInvalidOperationError
        || (e >= QNetworkReply::InternalServerError && e <= QNetworkReply::UnknownServerError);
}

} // namespace

HttpResponse qtHttpSend(const HttpSendRequest& ARequest)
{
    HttpResponse r;
    const QUrl& url = ARequest.url;
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        r.error = QStringLiteral("Invalid URL: %1").arg(url.toString());
        return r;
    }
    QNetworkAccessManager nam;
    QNetworkRequest request(url);
    // A 3xx answer is not followed; its status and body go back to the caller.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    for (const auto& h : ARequest.headers)
        request.setRawHeader(h.first, h.second);

    QNetworkReply* reply = nullptr;
    if (ARequest.bodyDevice) {
        // With its length known the device is read as the bytes go out, not buffered first.
        const qint64 left = ARequest.bodyDevice->size() - ARequest.bodyDevice->pos();
        // A file of 1000 bytes positioned at 200 announces 800.
        request.setHeader(QNetworkRequest::ContentLengthHeader, qMax<qint64>(0, left));
        reply = nam.sendCustomRequest(request, ARequest.method, ARequest.bodyDevice);
    } else if (ARequest.method == "GET" && ARequest.body.isEmpty()) {
        reply = nam.get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentLengthHeader, ARequest.body.size());
        reply = nam.sendCustomRequest(request, ARequest.method, ARequest.body);
    }
    // At most 1 MiB waits inside the reply, so drain has to keep emptying it or the download
    // stalls.
    reply->setReadBufferSize(1 << 20);

    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(qMax(1, ARequest.timeoutMs));
    bool toSink = false;
    QString sinkError;
    auto status = [reply] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    auto drain = [&] {
        if (!reply->isOpen())
            return;
        if (!toSink) {
            r.body += reply->readAll();
            return;
        }
        const QByteArray chunk = reply->readAll();
        // A short write counts as a failure; abort() then ends the loop through finished().
        if (!chunk.isEmpty() && ARequest.sink->write(chunk) != chunk.size() && sinkError.isEmpty()) {
            sinkError = ARequest.sink->errorString();
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        idle.start();
        const int s = status();
        // Decided when the headers arrive, so that drain already knows the target when body bytes
        // follow.
        toSink = ARequest.sink && s >= 200 && s < 300;
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        idle.start();
        drain();
    });
    // Any data either way restarts the clock: the limit is on silence, not on the whole transfer.
    QObject::connect(reply, &QNetworkReply::uploadProgress, &idle, [&idle] { idle.start(); });
    QObject::connect(&idle, &QTimer::timeout, reply, [&r, reply] {
        // Set before abort(), which emits finished() and so ends the wait.
        r.timedOut = true;
        reply->abort();
    });
    idle.start();
    // A reply that has already finished would not emit finished() again, and the loop would have
    // nothing to quit it.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    idle.stop();
    // Fetches what came in with the end of the reply. This write can fail too, so sinkError is
    // judged only afterwards.
    if (sinkError.isEmpty())
        drain();

    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An abort leaves an error in the reply as well, so the two causes raised here are tested
    // before the reply's own error.
    if (r.timedOut) {
        r.error = QStringLiteral("Timeout: no answer from %1 within %2 ms").arg(url.host()).arg(ARequest.timeoutMs);
    } else if (!sinkError.isEmpty()) {
        r.error = QStringLiteral("The received data could not be written: %1").arg(sinkError);
    } else if (statusValue.isValid() && isStatusError(reply->error())) {
        r.replied = true;
        r.status = statusValue.toInt();
    } else {
        r.error = reply->errorString();
    }
    if (!r.replied && !r.timedOut && toSink)
        r.body.clear();
    delete reply;
    return r;
}

} // namespace net
