#include "platform/firebird/FirebirdPrivate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace Firebird;

namespace fb {

using namespace detail;

namespace {

// The engine's restore asks on the terminal for the next volume when a backup file ends
// early, and waits for an answer. While a service runs, standard input reads from /dev/null,
// so that question is answered at once by an end of file and the restore fails instead.
class StdinClosed
{
public:
    StdinClosed()
    {
        m_lock = std::unique_lock<std::mutex>(mutex());
        m_saved = ::dup(STDIN_FILENO);
        const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (null >= 0 && null != STDIN_FILENO) {
            ::dup2(null, STDIN_FILENO);
            ::close(null);
        }
    }
    ~StdinClosed()
    {
        if (m_saved >= 0) {
            ::dup2(m_saved, STDIN_FILENO);
            ::close(m_saved);
        }
        std::clearerr(stdin);
    }
    StdinClosed(const StdinClosed&) = delete;
    StdinClosed& operator=(const StdinClosed&) = delete;

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    std::unique_lock<std::mutex> m_lock;
    int m_saved = -1;
};

// The last output line comes before the engine has let go of the files: a failed restore
// still detaches and removes its half-built database on the service's thread. The action is
// over when the service says it no longer runs (at most a minute).
void waitWhileRunning(Status* st, IService* svc)
{
    const unsigned char items[] = {isc_info_svc_running};
    unsigned char buffer[16];
    for (int i = 0; i < 3000; ++i) {
        svc->query(st, 0, nullptr, sizeof items, items, sizeof buffer, buffer);
        if (buffer[0] != isc_info_svc_running)
            return;
        const quint32 running = quint32(buffer[1]) | quint32(buffer[2]) << 8 | quint32(buffer[3]) << 16 | quint32(buffer[4]) << 24;
        if (running == 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Runs one service action and hands its output lines to progress until it ends; returns the
// lines. The action's own failure comes back as the engine's error.
QStringList runService(const ConnectParams& login, const std::function<void(Status*, Xpb&)>& fillStart,
                       const ServiceProgress& progress)
{
    StdinClosed stdinClosed;
    QStringList lines;
    call([&](Status* st) {
        IService* svc = nullptr;
        {
            Xpb spb(st, IXpbBuilder::SPB_ATTACH);
            if (!login.user.isEmpty())
                spb->insertString(st, isc_spb_user_name, login.user.toUtf8().constData());
            if (!login.password.isEmpty())
                spb->insertString(st, isc_spb_password, login.password.toUtf8().constData());
            spb->insertTag(st, isc_spb_utf8_filename);
            const EngineLoading loading;
            svc = provider()->attachServiceManager(st, "service_mgr", spb.length(), spb.buffer());
        }
        try {
            {
                Xpb start(st, IXpbBuilder::SPB_START);
                fillStart(st, start);
                svc->start(st, start.length(), start.buffer());
            }
            const unsigned char items[] = {isc_info_svc_line};
            std::vector<unsigned char> buffer(16384);
            for (;;) {
                svc->query(st, 0, nullptr, sizeof items, items, unsigned(buffer.size()), buffer.data());
                const unsigned char* p = buffer.data();
                const unsigned char* end = p + buffer.size();
                bool more = false;
                while (p < end && *p != isc_info_end) {
                    const unsigned char tag = *p++;
                    if (tag == isc_info_svc_line) {
                        if (end - p < 2)
                            break;
                        const unsigned len = unsigned(p[0]) | (unsigned(p[1]) << 8);
                        p += 2;
                        if (len == 0)
                            continue;
                        const unsigned n = qMin<unsigned>(len, unsigned(end - p));
                        more = true;
                        lines.append(QString::fromUtf8(reinterpret_cast<const char*>(p), int(n)).trimmed());
                        if (progress)
                            progress(lines.last());
                        p += n;
                    } else if (tag == isc_info_truncated || tag == isc_info_svc_timeout || tag == isc_info_data_not_ready) {
                        more = true;
                    } else {
                        break;
                    }
                }
                if (!more)
                    break;
            }
            waitWhileRunning(st, svc);
            svc->detach(st);
        } catch (...) {
            // A failed action still cleans up on the service's thread.
            try {
                waitWhileRunning(st, svc);
            } catch (...) {
            }
            svc->release();
            throw;
        }
    });
    return lines;
}

// The engine's restore can end a damaged backup without an error; only its closing line
// tells a finished run.
void checkFinished(const QStringList& lines, const QString& closingLine, const QString& failure)
{
    for (const QString& line : lines)
        if (line.contains(closingLine))
            return;
    throw Error(failure + (lines.isEmpty() ? QString() : QStringLiteral(" (last step: %1)").arg(lines.last())));
}

QString sibling(const QString& path, const QString& tag)
{
    const QFileInfo info(path);
    return info.absoluteDir().filePath(QStringLiteral(".%1.%2-%3.tmp")
                                           .arg(info.fileName(), tag, QUuid::createUuid().toString(QUuid::Id128).left(12)));
}

void checkFolder(const QString& path, const QString& what)
{
    const QFileInfo info(path);
    if (path.trimmed().isEmpty())
        throw Error(QStringLiteral("No %1 given").arg(what));
    if (!info.absoluteDir().exists())
        throw Error(QStringLiteral("The folder of the %1 %2 does not exist").arg(what, QDir::toNativeSeparators(path)));
    if (info.isDir())
        throw Error(QStringLiteral("The %1 %2 is a folder").arg(what, QDir::toNativeSeparators(path)));
}

void moveOver(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        const int err = errno;
        QFile::remove(from);
        throw Error(QStringLiteral("Cannot rename %1 to %2: %3")
                        .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), QString::fromLocal8Bit(strerror(err))));
    }
}

} // namespace

void backupDatabase(const ConnectParams& database, const QString& fbkPath, const ServiceProgress& progress)
{
    if (!QFileInfo(database.database).isFile())
        throw Error(QStringLiteral("The database file %1 does not exist").arg(QDir::toNativeSeparators(database.database)));
    checkFolder(fbkPath, QStringLiteral("backup file"));

    // Written beside the target first, so a failed backup never spoils an older one.
    const QString partial = sibling(fbkPath, QStringLiteral("backup"));
    try {
        const QStringList lines = runService(database, [&](Status* st, Xpb& spb) {
            spb->insertTag(st, isc_action_svc_backup);
            spb->insertString(st, isc_spb_dbname, enginePath(database.database).constData());
            spb->insertString(st, isc_spb_bkp_file, enginePath(partial).constData());
            spb->insertTag(st, isc_spb_verbose);
        }, progress);
        checkFinished(lines, QStringLiteral("closing file, committing, and finishing"),
                      QStringLiteral("The backup of %1 did not finish").arg(QDir::toNativeSeparators(database.database)));
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    if (!QFileInfo(partial).isFile() || QFileInfo(partial).size() == 0) {
        QFile::remove(partial);
        throw Error(QStringLiteral("The backup of %1 wrote no file").arg(QDir::toNativeSeparators(database.database)));
    }
    moveOver(partial, fbkPath);
}

void restoreDatabase(const QString& fbkPath, const ConnectParams& target, const ServiceProgress& progress, bool replace,
                     int pageSize)
{
    if (!QFileInfo(fbkPath).isFile())
        throw Error(QStringLiteral("The backup file %1 does not exist").arg(QDir::toNativeSeparators(fbkPath)));
    checkFolder(target.database, QStringLiteral("database file"));
    const bool exists = QFileInfo::exists(target.database);
    if (exists && !replace)
        throw Error(QStringLiteral("The database file %1 exists already").arg(QDir::toNativeSeparators(target.database)));

    if (exists) {
        // The file is swapped only when nobody works in it.
        std::unique_ptr<Attachment> probe;
        try {
            probe = Attachment::attach(target);
        } catch (const Error& e) {
            // Open in another program: left alone. Not a database this engine opens: replaced.
            if (e.hasCode(isc_already_opened))
                throw Error(QStringLiteral("The database file %1 is in use by another program")
                                .arg(QDir::toNativeSeparators(target.database)),
                            e.gdsCodes(), e.sqlCode());
        }
        if (probe) {
            const auto others = probe->queryValue(QStringLiteral(
                "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0"));
            probe->detach();
            if (others.toLongLong() > 0)
                throw Error(QStringLiteral("The database file %1 is in use").arg(QDir::toNativeSeparators(target.database)));
        }
    }

    // Restored beside the target first: a failed restore leaves no half-made database, and
    // an existing target stays as it was until the restore succeeded.
    const QString partial = sibling(target.database, QStringLiteral("restore"));
    try {
        const QStringList lines = runService(target, [&](Status* st, Xpb& spb) {
            spb->insertTag(st, isc_action_svc_restore);
            spb->insertString(st, isc_spb_bkp_file, enginePath(fbkPath).constData());
            spb->insertString(st, isc_spb_dbname, enginePath(partial).constData());
            spb->insertInt(st, isc_spb_options, isc_spb_res_create);
            if (pageSize > 0)
                spb->insertInt(st, isc_spb_res_page_size, pageSize);
            spb->insertTag(st, isc_spb_verbose);
        }, progress);
        checkFinished(lines, QStringLiteral("finishing, closing, and going home"),
                      QStringLiteral("The restore of %1 did not finish: the backup file is damaged or incomplete")
                          .arg(QDir::toNativeSeparators(fbkPath)));
        // The service may end without an error and still have made nothing usable.
        ConnectParams check = target;
        check.database = partial;
        auto att = Attachment::attach(check);
        att->queryValue(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS"));
        att->detach();
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    moveOver(partial, target.database);
}

} // namespace fb
