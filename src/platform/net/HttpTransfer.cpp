/*
 * Runs one GET on the caller's event loop and gathers its outcome in m_result. start() creates the
 * reply and arms the idle timer; headers and data then pass through onMetaData and onReadyRead,
 * and the end comes either through onFinished or, for a timeout, a cancel or a failed write,
 * through fail. m_reply marks a running transfer: whichever end comes first clears it, and the
 * handlers return early once it is null, so finished() is emitted once per transfer.
 */
#include "platform/net/HttpTransfer.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace net {

HttpTransfer::HttpTransfer(QObject* parent)
    : QObject(parent)
    , m_nam(new QNetworkAccessManager(this))
{
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, [this] {
        m_result.timedOut = true;
        // The limit is rounded up to whole seconds: 1500 ms is reported as 2, 30000 ms as 30.
        fail(QCoreApplication::translate("HttpTransfer", "No answer from %1 within %2 seconds.")
                 .arg(m_url.host())
                 .arg((m_idle.interval() + 999) / 1000));
    });
}

// abort() emits finished() synchronously, so the reply is disconnected first; otherwise onFinished
// would run on an object being destroyed.
HttpTransfer::~HttpTransfer()
{
    m_idle.stop();
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        delete reply;
    }
}

void HttpTransfer::start(const QUrl& url, int idleTimeoutMs, QIODevice* sink)
{
    // The previous transfer must have ended; the assertion checks this in debug builds only.
    Q_ASSERT(!m_reply);
    m_result = Result();
    m_url = url;
    m_sink = sink;
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        m_result.error = QCoreApplication::translate("HttpTransfer", "Invalid address: %1").arg(url.toString());
        // Queued, so that finished() arrives after start() has returned, as it does for a request
        // that went out. isRunning() stays false meanwhile.
        QMetaObject::invokeMethod(this, &HttpTransfer::finished, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    m_reply = m_nam->get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpTransfer::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpTransfer::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &HttpTransfer::onFinished);
    // Any data restarts the clock: the limit is on silence, not on the whole transfer.
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this] { m_idle.start(); });
    // The interval set here is reused by each later m_idle.start() without an argument.
    m_idle.start(qMax(1, idleTimeoutMs));
}

// Without a running transfer nothing happens and no finished() follows. The flag is set before
// fail(), whose finished() lets the receiver read it.
void HttpTransfer::cancel()
{
    if (!m_reply)
        return;
    m_result.cancelled = true;
    fail(QCoreApplication::translate("HttpTransfer", "Cancelled."));
}

void HttpTransfer::onMetaData()
{
    if (!m_reply)
        return;
    m_idle.start();
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    m_result.status = status.toInt();
    m_result.reasonPhrase = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    m_result.expected = length.isValid() ? length.toLongLong() : -1;
}

void HttpTransfer::onReadyRead()
{
    if (!m_reply)
        return;
    // The status must be known before the first bytes are sorted, since statusOk() chooses between
    // sink and body.
    if (m_result.status == 0)
        onMetaData();
    const QByteArray data = m_reply->readAll();
    if (data.isEmpty())
        return;
    if (m_sink && statusOk()) {
        if (m_sink->write(data) != data.size()) {
            fail(QCoreApplication::translate("HttpTransfer", "The file could not be written: %1").arg(m_sink->errorString()));
            return;
        }
        m_result.received += data.size();
    } else {
        // The body of an error reply is kept but not counted, so received stays 0 for a 404 and
        // progress covers 2xx bodies only.
        m_result.body += data;
        if (statusOk())
            m_result.received += data.size();
    }
    emit progress(m_result.received, m_result.expected);
}

void HttpTransfer::onFinished()
{
    if (!m_reply)
        return;
    m_idle.stop();
    // Takes the last bytes before the reply is let go. A failed write in there has already run
    // fail() and emitted finished().
    onReadyRead();
    if (!m_reply)  // the last write failed
        return;
    QNetworkReply* reply = m_reply;
    // Cleared before finished() is emitted, so a receiver sees isRunning() false and may call
    // start() again.
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // An error that stands for an HTTP status still means the reply itself arrived.
    const bool statusError = (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || error == QNetworkReply::ProtocolInvalidOperationError
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
    if (status.isValid()) {
        m_result.status = status.toInt();
        m_result.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    }
    m_result.replied = status.isValid() && (error == QNetworkReply::NoError || statusError);
    // With 5000 bytes announced and 3000 received the body is cut short; with no announced length
    // it cannot be judged and passes as whole.
    const bool whole = m_result.expected < 0 || m_result.received >= m_result.expected;
    if (m_result.replied && !statusOk()) {
        // The trim covers replies without a reason phrase, as in HTTP/2: "404 " becomes "404".
        m_result.error = QStringLiteral("%1 %2").arg(m_result.status).arg(m_result.reasonPhrase).trimmed();
    } else if (statusOk() && !whole) {
        // A body cut short, whether or not the connection reported it as an error.
        m_result.replied = false;
        m_result.error = QCoreApplication::translate("HttpTransfer", "The connection closed after %1 of %2 bytes.")
                             .arg(m_result.received)
                             .arg(m_result.expected);
    } else if (error != QNetworkReply::NoError) {
        m_result.error = reply->errorString();
    } else {
        m_result.complete = m_result.replied;
    }
    emit finished();
}

// Common end for timeout, cancel and a failed write. Clearing m_reply and disconnecting come
// before abort(), whose own finished() would otherwise reach onFinished and report a second end.
// deleteLater() is used because this may run inside a signal of that reply.
void HttpTransfer::fail(const QString& error)
{
    m_idle.stop();
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    m_result.complete = false;
    m_result.error = error;
    emit finished();
}

} // namespace net
