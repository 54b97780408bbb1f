#pragma once

// An FTP server on 127.0.0.1 with a free port, for the uploads: a small script around Debian's
// python3-pyftpdlib (one user and password, a temporary home, active data connections), started
// by the constructor and stopped by the destructor.

#include <QString>
#include <QTemporaryDir>

class QProcess;

class FakeFtpServer
{
public:
    enum class Mode { Ok, RefuseLogin, DenyStore, CloseMidTransfer, Stall, DropBeforeTransfer };

    explicit FakeFtpServer(Mode mode = Mode::Ok, const QString& user = QStringLiteral("submitter"),
                           const QString& password = QStringLiteral("s3cret-pw"));
    ~FakeFtpServer();
    FakeFtpServer(const FakeFtpServer&) = delete;
    FakeFtpServer& operator=(const FakeFtpServer&) = delete;

    bool started() const { return m_port != 0; }
    int port() const { return m_port; }
    QString home() const { return m_home.path(); }
    QString user() const { return m_user; }
    QString password() const { return m_password; }

private:
    QTemporaryDir m_home;
    QString m_user;
    QString m_password;
    QProcess* m_process = nullptr;
    int m_port = 0;
};
