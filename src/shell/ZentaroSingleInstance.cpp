/*
 * Keeps one running instance per id and user, and lets a later start ask the first to show itself.
 * A lock file decides who is primary; the primary then listens on a local socket, to which the
 * later one sends kShowRequest. The request runs OnShowRequested if set, otherwise
 * BringProgramWindowToFront. tryAcquire comes first, and notifyRunningInstance is meant for when
 * it returns false.
 */
#include "shell/ZentaroSingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QLocalSocket>
#include <QWidget>

#include <unistd.h>

namespace {
const QByteArray kShowRequest = QByteArrayLiteral("show\n");
}

TSingleInstanceGuard::TSingleInstanceGuard(const QString& id, const QString& folder, QObject* parent)
    : QObject(parent)
{
    // The user id keeps users apart: id "main" of user 1000 gives "zentaro-main-1000", used for
    // both lock and socket.
    const QString name = QStringLiteral("zentaro-%1-%2").arg(id).arg(::getuid());
    m_lockFileName = QDir(folder.isEmpty() ? QDir::tempPath() : folder).filePath(name + QStringLiteral(".lock"));
    m_serverName = name;
    m_lock = std::make_unique<QLockFile>(m_lockFileName);
    // Only a lock whose process is gone is stale, however old it is.
    m_lock->setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, &TSingleInstanceGuard::acceptConnection);
}

TSingleInstanceGuard::~TSingleInstanceGuard()
{
    // Closed before the lock is released, so that a successor cannot start listening under this
    // name while the old socket is still being removed.
    m_server.close();
    if (m_primary)
        m_lock->unlock();
}

bool TSingleInstanceGuard::tryAcquire()
{
    if (m_primary)
        return true;
    if (!m_lock->tryLock(0))
        return false;
    // Set before listen(): if that fails, this instance is still the primary, but later starts
    // cannot reach it.
    m_primary = true;
    // A socket file left by a killed run would make listen() fail.
    QLocalServer::removeServer(m_serverName);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_serverName))
        qWarning("Single instance: cannot listen on %s: %s", qPrintable(m_serverName),
                 qPrintable(m_server.errorString()));
    return true;
}

// The timeout applies to each wait separately, so the call can take up to three times as long.
// True means that the request was written, not that a window came forward.
bool TSingleInstanceGuard::notifyRunningInstance(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kShowRequest);
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return written;
}

void TSingleInstanceGuard::acceptConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray request = socket->readAll();
            if (!request.contains(kShowRequest))
                return;
            if (OnShowRequested)
                OnShowRequested();
            else
                BringProgramWindowToFront();
        });
    }
}

void BringProgramWindowToFront()
{
    // The order is the precedence: the first visible window of the earliest class is raised, and
    // when none is visible nothing happens.
    static const char* const order[] = {"TfrmZentaroDlgStartApplication", "TfrmZentaroMain",
                                         "TfrmZentaroDlgStartSelectDatabase"};
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const char* className : order) {
        for (QWidget* window : windows) {
            if (!window->isVisible() || !window->inherits(className))
                continue;
            if (window->isMinimized())
                window->showNormal();
            window->raise();
            window->activateWindow();
            return;
        }
    }
}
