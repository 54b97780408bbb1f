#pragma once

// A small SNTP client (RFC 4330): one request over UDP, one answer.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace net {

// Asks the time server for the current time and returns it in UTC, corrected by half the round
// trip. The caller's thread waits at most `timeoutMs` (name look-up included) in a local event
// loop that holds back user input. nullopt on any failure: no answer, refused, an answer that
// does not match the request or that comes from a server without time (stratum 0).
std::optional<QDateTime> sntpQuery(const QString& host, quint16 port, int timeoutMs);

// The 48-byte packets, shared with the test responder.
namespace sntp {
// Seconds between 1900-01-01 (the NTP epoch) and 1970-01-01.
inline constexpr qint64 kEpochOffset = 2208988800LL;
// 64-bit NTP time stamp (seconds since 1900 in the high 32 bits, fraction in the low 32 bits) of
// a time given in milliseconds since 1970; the era after 2036 wraps as the protocol says.
quint64 toNtp(qint64 msecsSinceEpoch);
qint64 fromNtp(quint64 stamp);
quint64 readStamp(const QByteArray& packet, int offset);
void writeStamp(QByteArray& packet, int offset, quint64 stamp);
} // namespace sntp

} // namespace net
