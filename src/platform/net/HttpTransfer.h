#pragma once

// One asynchronous HTTP GET through QNetworkAccessManager, for requests the user must not wait
// for with the window held (a check in the background, a download with a progress bar and a
// Cancel button). The caller's event loop runs on; progress() and finished() report back.
//
//   auto* t = new net::HttpTransfer(this);
//   connect(t, &net::HttpTransfer::finished, this, [t] { if (t->result().complete) ...; });
//   t->start(url, 30000, &file);
//
// A transfer is complete only when a 2xx reply arrived with its whole body: an HTTP error status,
// a connection that closes before the announced length, a silence longer than the time allowed,
// a failed write to the sink or a cancel leave it incomplete, with the reason in the result.
// With a sink, only the body of a 2xx reply goes there; the body of an error reply (the server's
// message) is kept in the result.

#include <QByteArray>
#include <QIODevice>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;

namespace net {

class HttpTransfer : public QObject
{
    Q_OBJECT

public:
    struct Result
    {
        bool complete = false;   // a 2xx reply with its whole body
        bool replied = false;    // an HTTP reply arrived (any status)
        int status = 0;          // its HTTP status
        QString reasonPhrase;    // its reason phrase ("Not Found")
        bool cancelled = false;  // cancel() ended it
        bool timedOut = false;   // no data within the time allowed
        QString error;           // why it is not complete (empty when complete)
        qint64 received = 0;     // body bytes received
        qint64 expected = -1;    // the announced body length, -1 when unknown
        QByteArray body;         // the body, unless it went to the sink
    };

    explicit HttpTransfer(QObject* parent = nullptr);
    // A running transfer is aborted quietly (no finished()).
    ~HttpTransfer() override;

    // Starts the GET (one per object at a time). Redirects are followed (at most 10, never from
    // https to http). idleTimeoutMs: the time allowed without any data, connecting included.
    // `sink` (not owned, open for writing) receives the body of a 2xx reply as it arrives.
    void start(const QUrl& url, int idleTimeoutMs, QIODevice* sink = nullptr);
    // Aborts a running transfer; finished() follows at once with `cancelled` set.
    void cancel();
    bool isRunning() const { return m_reply != nullptr; }
    const Result& result() const { return m_result; }

signals:
    // Body bytes received so far and the announced length (-1 when unknown).
    void progress(qint64 received, qint64 expected);
    // The transfer ended, whichever way; result() tells how.
    void finished();

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void fail(const QString& error);
    bool statusOk() const { return m_result.status >= 200 && m_result.status < 300; }

    QNetworkAccessManager* m_nam = nullptr;
    QPointer<QNetworkReply> m_reply;
    QPointer<QIODevice> m_sink;
    QTimer m_idle;
    Result m_result;
    QString m_abortReason;
    QUrl m_url;
};

} // namespace net
