/*
 * Answers SNTP requests on a loopback UDP socket and redirects the program's time settings to it.
 * The constructor saves the old host and port before overwriting them and the destructor writes
 * them back, so instances whose lives overlap must be destroyed in reverse order. Replies leave
 * from the readyRead slot, so the owning thread needs a running event loop while a client waits.
 */
#include "fakes/FakeSntpServer.h"

#include "framework/HvxSettings.h"
#include "platform/net/SntpClient.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

FakeSntpServer::FakeSntpServer(QObject* parent)
    : QObject(parent)
    , m_socket(new QUdpSocket(this))
    , m_previousHost(Settings->TimeServerHost)
    , m_previousPort(Settings->TimeServerPort)
{
    if (!m_socket->bind(QHostAddress::LocalHost, 0))
        qWarning("FakeSntpServer: cannot bind 127.0.0.1: %s", qPrintable(m_socket->errorString()));
    m_port = m_socket->localPort();
    connect(m_socket, &QUdpSocket::readyRead, this, &FakeSntpServer::onReadyRead);
    Settings->TimeServerHost = QStringLiteral("127.0.0.1");
    Settings->TimeServerPort = m_port;
}

FakeSntpServer::~FakeSntpServer()
{
    Settings->TimeServerHost = m_previousHost;
    Settings->TimeServerPort = m_previousPort;
}

void FakeSntpServer::onReadyRead()
{
    namespace sntp = net::sntp;
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram request = m_socket->receiveDatagram();
        // Counted before the check below, so silent and undersized requests also show in
        // requestCount().
        ++m_requests;
        if (m_silent || request.data().size() < 48)
            continue;
        const qint64 now = (m_time.isValid() ? m_time : QDateTime::currentDateTimeUtc()).toMSecsSinceEpoch();
        QByteArray answer(48, '\0');
        answer[0] = static_cast<char>((0 << 6) | (4 << 3) | 4);   // no leap warning, version 4, server
        answer[1] = static_cast<char>(m_stratum);
        answer[2] = 6;
        answer[3] = static_cast<char>(-20);
        // A client recognises its answer by finding its own transmit stamp (offset 40) in the
        // origin field (offset 24); the XOR spoils that match.
        quint64 origin = sntp::readStamp(request.data(), 40);
        if (m_wrongOrigin)
            origin ^= 0x5A5A5A5AULL;
        sntp::writeStamp(answer, 24, origin);
        sntp::writeStamp(answer, 32, sntp::toNtp(now));
        sntp::writeStamp(answer, 40, sntp::toNtp(now));
        m_socket->writeDatagram(request.makeReply(answer));
    }
}
