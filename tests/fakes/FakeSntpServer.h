#pragma once

// A time server on 127.0.0.1 (UDP, a free port) that answers SNTP requests with the time it is
// given. While it lives, the settings TimeServerHost and TimeServerPort point at it (the values
// before come back when it is destroyed).

#include <QDateTime>
#include <QObject>

class QUdpSocket;

class FakeSntpServer : public QObject
{
    Q_OBJECT

public:
    explicit FakeSntpServer(QObject* parent = nullptr);
    ~FakeSntpServer() override;

    quint16 port() const { return m_port; }

    // The time the answers carry (UTC); by default the current time.
    void setTime(const QDateTime& time) { m_time = time; }
    // Silent: requests are read and never answered.
    void setSilent(bool silent) { m_silent = silent; }
    // Stratum 0 marks a server without time (a "kiss of death"); the default is 2.
    void setStratum(int stratum) { m_stratum = stratum; }
    // Answers that do not echo the request's transmit stamp (a stray or forged packet).
    void setWrongOrigin(bool wrong) { m_wrongOrigin = wrong; }

    int requestCount() const { return m_requests; }

private:
    void onReadyRead();

    QUdpSocket* m_socket = nullptr;
    quint16 m_port = 0;
    QDateTime m_time;
    bool m_silent = false;
    bool m_wrongOrigin = false;
    int m_stratum = 2;
    int m_requests = 0;
    QString m_previousHost;
    int m_previousPort = 0;
};
