#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for tests: a free port, canned replies per path, a log of
// the requests, and switches for the faults a real server shows. It runs on the test's thread;
// the program's web calls wait with a local event loop, so the server is served meanwhile.
//
//   FakeHttpServer server;
//   server.setReply("/a.php", "hello");                  // 200, text
//   server.setReply("/b.php", "oops", 500);
//   server.setRedirect("/old", "/a.php");
//   server.setFault(FakeHttpServer::Fault::Stall, "/slow.php");
//   server.setReply("/big", FakeHttpServer::slowReply(body, 4096, 20));  // paced body
//   HttpGetText(server.url("/a.php?p1=1"));
//   server.requests().last().query == "p1=1"
//
// Unknown paths get 404 "Not Found". A reply set for a path with a query ("/x.php?p1=2") is
// matched against the whole request target first, then the reply of the bare path.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTcpServer;
class QTemporaryDir;
class QTcpSocket;

class FakeHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QString target;     // path and query as sent
        QString path;       // decoded path
        QString query;      // the raw query without "?"
        QMap<QByteArray, QByteArray> headers;   // names in lower case
        // The body (Content-Length bytes). A body larger than bodyMemoryLimit() goes to a file
        // instead (bodyFile, in a folder of the server's; body stays empty).
        QByteArray body;
        QString bodyFile;
        qint64 bodySize = 0;
    };

    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/plain; charset=utf-8";
        QList<QPair<QByteArray, QByteArray>> headers;
        // Pacing, for replies that take their time: the reply starts after delayMs; with
        // chunkSize > 0 the body goes out in pieces of that size, one every chunkIntervalMs.
        int delayMs = 0;
        int chunkSize = 0;
        int chunkIntervalMs = 0;
        // >= 0: only that many body bytes are sent (the full length is still announced), then
        // the connection closes: a body cut short.
        qint64 sendOnly = -1;
        // Non-empty: the body is this file's content, streamed as the connection takes it
        // (`body` is ignored).
        QString bodyFile;
    };

    enum class Fault {
        None,
        Refuse,        // the port refuses connections (whole server only)
        Stall,         // the request is read and never answered
        ServerError,   // HTTP 500 with the body "Internal Server Error"
        Garbage,       // bytes that are no HTTP reply, then the connection closes
        Redirect,      // 302 to redirectTarget() (whose own path is answered normally)
    };

    using Handler = std::function<Reply(const Request&)>;

    // A reply whose body goes out in pieces of chunkSize bytes, one every intervalMs.
    static Reply slowReply(const QByteArray& body, int chunkSize, int intervalMs);
    // A reply that starts only after delayMs.
    static Reply delayedReply(const QByteArray& body, int delayMs);
    // A reply that announces the whole body but sends only its first sentBytes, then closes.
    static Reply truncatedReply(const QByteArray& body, qint64 sentBytes);

    explicit FakeHttpServer(QObject* parent = nullptr);
    ~FakeHttpServer() override;

    quint16 port() const { return m_port; }
    QString baseUrl() const;                               // "http://127.0.0.1:<port>"
    QString url(const QString& pathAndQuery) const { return baseUrl() + pathAndQuery; }

    void setReply(const QString& path, const QByteArray& body, int status = 200);
    void setReply(const QString& path, const Reply& reply);
    void setHandler(const QString& path, Handler handler);
    void setRedirect(const QString& path, const QString& location, int status = 302);
    void removeReply(const QString& path);
    // The handler set for a path (empty when none).
    Handler handlerFor(const QString& path) const { return m_handlers.value(path); }

    // A fault for one path, or for every request when path is empty. Fault::None clears it.
    // A path with a query ("/x.php?p1=2") is matched against the whole request target first.
    void setFault(Fault fault, const QString& path = QString());
    void setRedirectTarget(const QString& location) { m_redirectTarget = location; }
    QString redirectTarget() const { return m_redirectTarget; }

    QList<Request> requests() const { return m_requests; }
    QStringList requestedTargets() const;
    int requestCount(const QString& path) const;
    void clearRequests() { m_requests.clear(); }
    int stalledCount() const;
    // Request bodies larger than this go to a file (default 1 MB).
    void setBodyMemoryLimit(qint64 bytes) { m_bodyMemoryLimit = bytes; }
    qint64 bodyMemoryLimit() const { return m_bodyMemoryLimit; }

protected:
    // Called with every reply a handler gave, before it is sent: a subclass may change it.
    virtual void finishReply(const Request& request, Reply& reply) { (void)request; (void)reply; }

private:
    void listen();
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);
    static void send(QTcpSocket* socket, const Reply& reply);
    static void sendNow(QTcpSocket* socket, const Reply& reply);
    static void sendFile(QTcpSocket* socket, const QByteArray& head, const QString& path);
    struct Pending;
    bool readBody(QTcpSocket* socket, Pending& pending, QByteArray& buffer);
    QString bodyFilePath();

    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
    QHash<QString, Handler> m_handlers;
    QHash<QString, Fault> m_pathFaults;
    Fault m_fault = Fault::None;
    QString m_redirectTarget = QStringLiteral("/");
    QList<Request> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QHash<QTcpSocket*, std::shared_ptr<Pending>> m_pending;
    qint64 m_bodyMemoryLimit = 1 << 20;
    std::unique_ptr<QTemporaryDir> m_bodyFolder;
    int m_bodyFiles = 0;
    QList<QPointer<QTcpSocket>> m_stalled;
};
