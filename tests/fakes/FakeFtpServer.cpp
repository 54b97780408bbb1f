/*
 * Runs the FTP server script as a child process: the constructor blocks until the script prints
 * its port as a line or exits, and the destructor ends the process.
 */
#include "fakes/FakeFtpServer.h"

#include <QFileInfo>
#include <QProcess>

FakeFtpServer::FakeFtpServer(Mode mode, const QString& user, const QString& password)
    : m_user(user), m_password(password)
{
    // Indexed by the value of Mode, so the order must follow the enum; a new mode needs its word
    // at the same position.
    static const char* const modes[] = {"ok", "refuse-login", "deny-store", "close-mid", "stall", "drop-before"};
    m_process = new QProcess;
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    // The system's interpreter, which sees the distribution's pyftpdlib (a python3 earlier on
    // the path may not).
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                  : QStringLiteral("python3");
    m_process->start(python,
                     {QStringLiteral(ZENTARO_FAKES_DIR "/fake_ftp_server.py"), m_home.path(), user, password,
                      QString::fromLatin1(modes[int(mode)])});
    if (!m_process->waitForStarted(10000))
        return;
    while (m_process->state() == QProcess::Running && !m_process->canReadLine())
        m_process->waitForReadyRead(10000);
    // If the script exited without printing a number, this gives 0 and started() reports false.
    m_port = m_process->readLine().trimmed().toInt();
}

FakeFtpServer::~FakeFtpServer()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        // A script that ignores the polite request for five seconds is killed.
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    delete m_process;
}
