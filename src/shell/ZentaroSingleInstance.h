#pragma once

// One running program per user. The first start holds a lock file named after the program's
// fixed GUID and listens on a local socket of the same name; a second start finds the lock
// taken, asks the first one through the socket to bring its top window to the front, and ends.
//
// A crashed or killed run leaves its lock file and socket file behind: the lock file names the
// dead process and is taken over (QLockFile's stale-lock detection), and the socket file is
// removed before listening, which is safe because only the lock holder listens.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// The fixed GUID of the program.
inline constexpr const char* kZentaroInstanceGuid = "6F1C2A4E-93B7-4D58-A0E2-7C4B9E35D1F8";

class TSingleInstanceGuard : public QObject
{
    Q_OBJECT
public:
    // `id` names the lock and the socket (with the user's id added); `folder` holds the lock file
    // (default: the temporary folder).
    explicit TSingleInstanceGuard(const QString& id = QString::fromLatin1(kZentaroInstanceGuid),
                                  const QString& folder = QString(), QObject* parent = nullptr);
    ~TSingleInstanceGuard() override;

    // Takes the lock and starts listening; false when another run holds it.
    bool tryAcquire();
    bool isPrimary() const { return m_primary; }
    // From a second start: asks the running one to show its window. False when it did not answer.
    bool notifyRunningInstance(int timeoutMs = 2000);

    QString lockFileName() const { return m_lockFileName; }
    QString serverName() const { return m_serverName; }

    // What the first run does when a second start asks (default: BringProgramWindowToFront).
    std::function<void()> OnShowRequested;

private:
    void acceptConnection();

    QString m_lockFileName;
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
    bool m_primary = false;
};

// Brings the program's top window to the front, looking in this order for the splash, the main
// window and the database chooser; does nothing when none is shown.
void BringProgramWindowToFront();
