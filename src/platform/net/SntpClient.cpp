/*
 * Asks a time server for the time with one UDP packet and turns the answer into a UTC time.
 * sntpQuery resolves the host, sends the 48-byte request and waits in waitResponsive while the
 * socket's signals fill the result; a single deadline covers these steps. The sntp helpers convert
 * between milliseconds since 1970 and NTP stamps and move the stamps in and out of the packet.
 */
#include "platform/net/SntpClient.h"

#include "platform/net/HttpGet.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QRandomGenerator>
#include <QUdpSocket>

namespace net {

namespace sntp {

// 1500 ms gives 2208988801 in the high half and 2147483648, half of 2^32, in the low half. The
// mask keeps the seconds to 32 bits, which is where the era wraps.
quint64 toNtp(qint64 ms)
{
    const qint64 secs = ms / 1000 + kEpochOffset;
    const qint64 frac = ((ms % 1000) << 32) / 1000;
    return (static_cast<quint64>(secs & 0xFFFFFFFFLL) << 32) | static_cast<quint64>(frac);
}

// Both directions round down, so a time may come back 1 ms earlier: 1 ms becomes the fraction
// 4294967, which reads back as 0.
qint64 fromNtp(quint64 stamp)
{
    qint64 secs = static_cast<qint64>(stamp >> 32);
    // Stamps with the top bit clear belong to the era that began on 2036-02-07.
    if ((secs & 0x80000000LL) == 0)
        secs += 0x100000000LL;
    const qint64 frac = static_cast<qint64>(stamp & 0xFFFFFFFFULL);
    return (secs - kEpochOffset) * 1000 + ((frac * 1000) >> 32);
}

// Stamps are big-endian. The cast to quint8 keeps bytes above 127 from being sign-extended; the
// caller ensures that 8 bytes follow the offset.
quint64 readStamp(const QByteArray& p, int offset)
{
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | static_cast<quint8>(p[offset + i]);
    return v;
}

void writeStamp(QByteArray& p, int offset, quint64 stamp)
{
    for (int i = 7; i >= 0; --i) {
        p[offset + i] = static_cast<char>(stamp & 0xFF);
        stamp >>= 8;
    }
}

} // namespace sntp

std::optional<QDateTime> sntpQuery(const QString& host, quint16 port, int timeoutMs)
{
    if (host.trimmed().isEmpty() || port == 0)
        return std::nullopt;
    QDeadlineTimer deadline(qMax(0, timeoutMs));

    // Name look-up without blocking the caller's loop.
    QHostAddress address;
    // A numeric address is taken as it is and needs no look-up.
    if (!address.setAddress(host.trimmed())) {
        bool looked = false;
        // Receiver of the look-up: it dies with this block, so a late answer is not delivered to a
        // lambda whose captured locals are gone.
        QObject context;
        QHostInfo::lookupHost(host.trimmed(), &context, [&](const QHostInfo& info) {
            for (const QHostAddress& a : info.addresses()) {
                // The first IPv4 address wins; an address of another kind stands only until one
                // turns up.
                if (a.protocol() == QAbstractSocket::IPv4Protocol || address.isNull())
                    address = a;
                if (a.protocol() == QAbstractSocket::IPv4Protocol)
                    break;
            }
            looked = true;
        });
        if (!waitResponsive([&] { return looked; }, static_cast<int>(deadline.remainingTime())) || address.isNull())
            return std::nullopt;
    }

    QUdpSocket socket;
    // A connected socket learns of a refusing port at once instead of waiting for the timeout.
    socket.connectToHost(address, port);
    if (socket.state() != QAbstractSocket::ConnectedState
        && !socket.waitForConnected(static_cast<int>(qMin<qint64>(deadline.remainingTime(), 1000))))
        return std::nullopt;

    QByteArray request(48, '\0');
    request[0] = static_cast<char>((0 << 6) | (4 << 3) | 3);   // no leap warning, version 4, client
    // The transmit stamp identifies our request; the answer must echo it as its origin stamp.
    const qint64 sentMs = QDateTime::currentMSecsSinceEpoch();
    quint64 transmit = sntp::toNtp(sentMs);
    // The low 16 bits are worth about 15 microseconds in all, so random bits there make the
    // request hard to confuse without shifting the time.
    transmit = (transmit & ~0xFFFFULL) | (QRandomGenerator::global()->generate() & 0xFFFF);
    sntp::writeStamp(request, 40, transmit);
    if (socket.write(request) != request.size())
        return std::nullopt;

    std::optional<QDateTime> result;
    bool failed = false;
    auto readAnswers = [&] {
        while (socket.hasPendingDatagrams() && !result) {
            QByteArray answer(static_cast<int>(qMax<qint64>(socket.pendingDatagramSize(), 0)), '\0');
            if (socket.read(answer.data(), answer.size()) < 48)
                continue;
            const int mode = static_cast<quint8>(answer[0]) & 0x7;
            const int version = (static_cast<quint8>(answer[0]) >> 3) & 0x7;
            const int leap = (static_cast<quint8>(answer[0]) >> 6) & 0x3;
            const int stratum = static_cast<quint8>(answer[1]);
            // Accepts server (4) and broadcast (5) modes. Leap 3 and a stratum of 0 or above 15
            // mark a server that has no valid time.
            if ((mode != 4 && mode != 5) || version < 1 || leap == 3 || stratum == 0 || stratum > 15)
                continue;
            if (sntp::readStamp(answer, 24) != transmit)
                continue;   // not the answer to this request
            const quint64 receivedStamp = sntp::readStamp(answer, 32);
            const quint64 transmitStamp = sntp::readStamp(answer, 40);
            if (transmitStamp == 0)
                continue;
            const qint64 arrivedMs = QDateTime::currentMSecsSinceEpoch();
            const qint64 serverMs = sntp::fromNtp(transmitStamp);
            const qint64 serverHeldMs = receivedStamp ? serverMs - sntp::fromNtp(receivedStamp) : 0;
            // The server's holding time does not count as travel. Sent at 1000, arrived at 1100
            // and held for 20 gives a round trip of 80, so 40 ms are added to the server's time.
            // The clamps cover clocks that step back meanwhile.
            const qint64 roundTrip = qMax<qint64>(0, (arrivedMs - sentMs) - qMax<qint64>(0, serverHeldMs));
            result = QDateTime::fromMSecsSinceEpoch(serverMs + roundTrip / 2, Qt::UTC);
        }
    };
    QObject::connect(&socket, &QUdpSocket::readyRead, &socket, readAnswers);
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &socket, [&](QAbstractSocket::SocketError e) {
        if (e == QAbstractSocket::ConnectionRefusedError || e == QAbstractSocket::HostNotFoundError
            || e == QAbstractSocket::NetworkError)
            failed = true;
    });
    waitResponsive([&] { return result.has_value() || failed; }, static_cast<int>(deadline.remainingTime()));
    // One last look for a datagram that arrived as the wait ended.
    if (!result)
        readAnswers();
    return result;
}

} // namespace net
