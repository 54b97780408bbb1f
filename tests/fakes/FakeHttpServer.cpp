/*
 * A small HTTP/1.1 server driven by the Qt event loop. Bytes from a connection collect in
 * m_buffers; onReadyRead() cuts them into requests, with m_pending holding one whose body is still
 * arriving. A complete request is logged in m_requests and passed to answer(), which applies a
 * fault or looks up a handler, and send() writes the reply at once, later, in pieces or from a
 * file. Nothing here waits, so the thread that owns the server must keep its event loop running.
 */
#include "fakes/FakeHttpServer.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

// The phrase is only for reading; a status without an entry, such as 409, goes out as "409
// Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

// A request whose head has been parsed while its body is still coming in. The remaining field
// counts the body bytes yet to come, and file is set only when the body goes to disk.
struct FakeHttpServer::Pending
{
    Request request;
    qint64 remaining = 0;
    std::unique_ptr<QFile> file;
};

FakeHttpServer::FakeHttpServer(QObject* parent)
    : QObject(parent)
{
    listen();
}

// Aborting here, while the members still exist, lets the disconnected handlers clean m_buffers and
// m_pending. Sockets that are already gone show up as null.
FakeHttpServer::~FakeHttpServer()
{
    for (const QPointer<QTcpSocket>& s : std::as_const(m_stalled))
        if (s)
            s->abort();
}

// Once listening has succeeded, m_port keeps the number, so a later call opens the same port again
// and addresses taken from baseUrl() stay valid.
void FakeHttpServer::listen()
{
    delete m_server;
    m_server = new QTcpServer(this);
    if (!m_server->listen(QHostAddress::LocalHost, m_port)) {
        qWarning("FakeHttpServer: cannot listen on 127.0.0.1:%d: %s", m_port, qPrintable(m_server->errorString()));
        return;
    }
    m_port = m_server->serverPort();
    connect(m_server, &QTcpServer::newConnection, this, &FakeHttpServer::onNewConnection);
}

QString FakeHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void FakeHttpServer::setReply(const QString& path, const QByteArray& body, int status)
{
    Reply r;
    r.status = status;
    r.body = body;
    setReply(path, r);
}

void FakeHttpServer::setReply(const QString& path, const Reply& reply)
{
    m_handlers.insert(path, [reply](const Request&) { return reply; });
}

void FakeHttpServer::setHandler(const QString& path, Handler handler)
{
    m_handlers.insert(path, std::move(handler));
}

void FakeHttpServer::setRedirect(const QString& path, const QString& location, int status)
{
    Reply r;
    r.status = status;
    r.body = "moved";
    r.headers.append({"Location", location.toUtf8()});
    setReply(path, r);
}

void FakeHttpServer::removeReply(const QString& path)
{
    m_handlers.remove(path);
}

void FakeHttpServer::setFault(Fault fault, const QString& path)
{
    if (!path.isEmpty()) {
        // None only removes the path's own entry, after which the general fault applies to that
        // path again; it does not exempt the path from it.
        if (fault == Fault::None)
            m_pathFaults.remove(path);
        else
            m_pathFaults.insert(path, fault);
        return;
    }
    const Fault before = m_fault;
    m_fault = fault;
    // Refuse acts on the listening socket, so it works for the server as a whole: new connections
    // are turned away, while open ones stay. The comparison with the previous fault makes sure the
    // port is closed or reopened only when Refuse begins or ends.
    if (fault == Fault::Refuse && before != Fault::Refuse)
        m_server->close();
    else if (fault != Fault::Refuse && before == Fault::Refuse)
        listen();
}

QStringList FakeHttpServer::requestedTargets() const
{
    QStringList out;
    for (const Request& r : m_requests)
        out << r.target;
    return out;
}

// Counts by decoded path without the query. Requests that met a fault count too, as they are
// logged before they are answered.
int FakeHttpServer::requestCount(const QString& path) const
{
    int n = 0;
    for (const Request& r : m_requests)
        if (r.path == path)
            ++n;
    return n;
}

int FakeHttpServer::stalledCount() const
{
    int n = 0;
    for (const QPointer<QTcpSocket>& s : m_stalled)
        if (s)
            ++n;
    return n;
}

void FakeHttpServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // A new socket is a child of the QTcpServer, which listen() deletes; the new parent keeps
        // open connections alive through that.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Both tables are keyed by the socket's address, which a later socket may get again,
            // so leftovers must not remain.
            m_buffers.remove(socket);
            m_pending.remove(socket);
            socket->deleteLater();
        });
    }
}

QString FakeHttpServer::bodyFilePath()
{
    // The folder is created for the first large body only. The counter gives every body its own
    // name, so the files of earlier requests in the log are not overwritten.
    if (!m_bodyFolder)
        m_bodyFolder = std::make_unique<QTemporaryDir>();
    return m_bodyFolder->filePath(QStringLiteral("body-%1").arg(++m_bodyFiles));
}

// Moves body bytes from the buffer into the pending request; true when the body is complete.
bool FakeHttpServer::readBody(QTcpSocket* socket, Pending& pending, QByteArray& buffer)
{
    (void)socket;
    // Takes no more than this body still needs, so bytes of a following request stay in the
    // buffer. With 10 bytes remaining and 4 in the buffer, 6 are left to wait for; if 8 come next,
    // 6 are taken and 2 stay.
    const qint64 take = qMin<qint64>(pending.remaining, buffer.size());
    if (take > 0) {
        if (pending.file)
            pending.file->write(buffer.constData(), take);
        else
            pending.request.body.append(buffer.constData(), take);
        buffer.remove(0, take);
        pending.remaining -= take;
    }
    if (pending.remaining > 0)
        return false;
    if (pending.file)
        pending.file->close();
    return true;
}

void FakeHttpServer::onReadyRead(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    // A request is its head up to the blank line, then Content-Length bytes of body.
    while (true) {
        std::shared_ptr<Pending> pending = m_pending.value(socket);
        if (!pending) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            // The head is still incomplete; its bytes stay in the buffer until more arrive.
            if (end < 0)
                return;
            const QByteArray head = buffer.left(end);
            buffer.remove(0, end + 4);
            const QList<QByteArray> lines = head.split('\n');
            // Reading through value() makes a short or empty request line give empty strings
            // instead of an index out of range.
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            pending = std::make_shared<Pending>();
            Request& request = pending->request;
            request.method = first.value(0);
            request.target = QString::fromUtf8(first.value(1));
            const qsizetype q = request.target.indexOf(QLatin1Char('?'));
            // The path is decoded for lookups while target and query stay as sent: "/a%20b?x=1"
            // gives the path "/a b" and the query "x=1".
            request.path = QUrl::fromPercentEncoding(request.target.left(q < 0 ? request.target.size() : q).toUtf8());
            request.query = q < 0 ? QString() : request.target.mid(q + 1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon > 0)
                    request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
            }
            // A missing or unreadable length counts as 0, and a negative one is raised to 0, so
            // such a request is complete right after its head.
            request.bodySize = qMax<qint64>(0, request.headers.value("content-length").toLongLong());
            pending->remaining = request.bodySize;
            // A larger body goes straight to disk and request.body stays empty; handlers have to
            // check bodyFile.
            if (request.bodySize > m_bodyMemoryLimit) {
                request.bodyFile = bodyFilePath();
                pending->file = std::make_unique<QFile>(request.bodyFile);
                pending->file->open(QIODevice::WriteOnly);
            }
            m_pending.insert(socket, pending);
        }
        if (!readBody(socket, *pending, buffer))
            return;
        // The entry is removed before the answer, so the next bytes start a new request. The local
        // shared pointer keeps the request alive even if the connection closes while it is being
        // answered.
        m_pending.remove(socket);
        m_requests.append(pending->request);
        answer(socket, pending->request);
        // Must come before the buffer is used again: an aborted connection has already had its
        // buffer removed by the disconnected handler, leaving the reference dangling.
        if (socket->state() != QAbstractSocket::ConnectedState || m_stalled.contains(socket))
            return;
    }
}

void FakeHttpServer::answer(QTcpSocket* socket, const Request& request)
{
    // A fault set for the whole target (path and query) wins over one for the bare path.
    Fault fault = m_pathFaults.value(request.target, m_pathFaults.value(request.path, m_fault));
    // The redirect's own target is exempt, otherwise a client following it would be sent round in
    // circles.
    if (fault == Fault::Redirect && request.path == QUrl(m_redirectTarget).path())
        fault = Fault::None;
    switch (fault) {
    case Fault::Stall:
        // The socket stays open without an answer; the list lets stalledCount() report it and the
        // destructor abort it.
        m_stalled.append(socket);
        return;
    case Fault::Garbage:
        socket->write("\x01\xfe garbage, no HTTP here \x02\r\n\x7f\x80\x81\r\n\r\n");
        socket->disconnectFromHost();
        return;
    case Fault::ServerError: {
        Reply r;
        r.status = 500;
        r.body = "Internal Server Error";
        send(socket, r);
        return;
    }
    case Fault::Redirect: {
        Reply r;
        r.status = 302;
        r.headers.append({"Location", m_redirectTarget.toUtf8()});
        send(socket, r);
        return;
    }
    case Fault::Refuse:
    case Fault::None:
        break;
    }
    // A handler for the exact target, query included, wins over one for the bare path. It is held
    // as a copy, so a handler may replace its own entry while it runs.
    Handler handler = m_handlers.value(request.target);
    if (!handler)
        handler = m_handlers.value(request.path);
    if (handler) {
        Reply reply = handler(request);
        finishReply(request, reply);
        send(socket, reply);
    } else {
        Reply r;
        r.status = 404;
        r.body = "Not Found";
        send(socket, r);
    }
}

FakeHttpServer::Reply FakeHttpServer::slowReply(const QByteArray& body, int chunkSize, int intervalMs)
{
    Reply r;
    r.body = body;
    r.contentType = "application/octet-stream";
    // At least 1, because sendNow() takes a size of 0 as "send everything at once".
    r.chunkSize = qMax(1, chunkSize);
    r.chunkIntervalMs = qMax(0, intervalMs);
    return r;
}

FakeHttpServer::Reply FakeHttpServer::delayedReply(const QByteArray& body, int delayMs)
{
    Reply r;
    r.body = body;
    r.delayMs = delayMs;
    return r;
}

FakeHttpServer::Reply FakeHttpServer::truncatedReply(const QByteArray& body, qint64 sentBytes)
{
    Reply r;
    r.body = body;
    r.contentType = "application/octet-stream";
    // The head still announces the full length. For a body of 100 bytes and sentBytes 40, the
    // client is promised 100, gets 40 and then sees the connection close.
    r.sendOnly = sentBytes;
    return r;
}

void FakeHttpServer::send(QTcpSocket* socket, const Reply& reply)
{
    if (reply.delayMs > 0) {
        // The timer belongs to the socket: a connection that goes away takes its reply along.
        auto* timer = new QTimer(socket);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, reply, timer] {
            timer->deleteLater();
            Reply now = reply;
            // Works on a copy because the captured reply is const; the delay is over, so it is
            // cleared before sending.
            now.delayMs = 0;
            if (socket->state() == QAbstractSocket::ConnectedState)
                sendNow(socket, now);
        });
        timer->start(reply.delayMs);
        return;
    }
    sendNow(socket, reply);
}

void FakeHttpServer::sendNow(QTcpSocket* socket, const Reply& reply)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    const qint64 length = reply.bodyFile.isEmpty() ? reply.body.size() : QFileInfo(reply.bodyFile).size();
    out += "Content-Length: " + QByteArray::number(length) + "\r\n";
    for (const auto& h : reply.headers)
        out += h.first + ": " + h.second + "\r\n";
    // A reply from a file leaves here, so sendOnly and chunkSize have no effect on it.
    if (!reply.bodyFile.isEmpty()) {
        out += "Connection: close\r\n\r\n";
        sendFile(socket, out, reply.bodyFile);
        return;
    }
    out += "Connection: close\r\n\r\n";
    const QByteArray body = reply.sendOnly >= 0 ? reply.body.left(reply.sendOnly) : reply.body;
    if (reply.chunkSize <= 0) {
        socket->write(out + body);
        // disconnectFromHost() lets the written bytes go out before it closes, unlike abort().
        socket->disconnectFromHost();
        return;
    }
    socket->write(out);
    auto* timer = new QTimer(socket);
    // Shared so that the position survives from one tick to the next. A body of 10 bytes in pieces
    // of 4 takes three ticks (4, 4, 2); the offset then stands at 12 and the connection closes.
    auto offset = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, body, offset, timer, size = reply.chunkSize] {
        if (socket->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            return;
        }
        socket->write(body.mid(*offset, size));
        *offset += size;
        if (*offset >= body.size()) {
            timer->stop();
            socket->disconnectFromHost();
        }
    });
    timer->start(reply.chunkIntervalMs);
}

void FakeHttpServer::sendFile(QTcpSocket* socket, const QByteArray& head, const QString& path)
{
    // The file goes out as the connection takes it: at most a few pieces wait in the socket.
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        // No head has been written yet, so the client sees a dropped connection and not a reply
        // with a wrong length.
        socket->abort();
        return;
    }
    socket->write(head);
    auto pump = [socket, file] {
        // Refills in pieces of 256 KiB while less than 1 MiB is waiting, so a large file does not
        // pile up in memory.
        while (socket->bytesToWrite() < (1 << 20) && !file->atEnd())
            socket->write(file->read(256 * 1024));
        if (file->atEnd() && socket->bytesToWrite() == 0)
            socket->disconnectFromHost();
    };
    // Each bytesWritten signal calls the pump again, and the connection's copy of the shared
    // pointer keeps the file open. The direct call below starts the chain.
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    pump();
}
