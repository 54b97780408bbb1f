#include "platform/firebird/FirebirdLockFolder.h"

#include "platform/firebird/Firebird.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <ibase.h>

#include <cerrno>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace fb {

namespace {

const char* const kLockVariable = "FIREBIRD_LOCK";
const QString kFolderName = QStringLiteral("zentaro-firebird");

// A folder of this user's own, with no access for anyone else: made when missing; an existing
// one is taken only when it is a folder of this user (not a link), and is closed to others.
bool makePrivateFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        // A missing parent (a cache folder not made yet) is made with the usual mode.
        if (errno != ENOENT || !QDir().mkpath(QFileInfo(path).absolutePath())
            || (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST))
            return false;
    }
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

} // namespace

QString chooseLockFolder(const QString& preset, const QString& runtimeDir, const QString& cacheDir,
                         const QString& tempDir)
{
    if (!preset.isEmpty())
        return preset;
    if (!runtimeDir.isEmpty())
        return QDir(runtimeDir).filePath(kFolderName);
    if (!cacheDir.isEmpty())
        return QDir(cacheDir).filePath(kFolderName);
    return QDir(tempDir).filePath(kFolderName + QStringLiteral("-%1").arg(::geteuid()));
}

QString ensureOwnLockFolder()
{
    static std::once_flag once;
    static QString folder;
    std::call_once(once, [] {
        const QString preset = qEnvironmentVariable(kLockVariable);
        if (!preset.isEmpty()) {
            folder = preset;
            return;
        }
        // A runtime folder that is not there (a session without one) is passed over, and so
        // is any place where no private folder can be made.
        QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (!runtime.isEmpty() && !QFileInfo(runtime).isDir())
            runtime.clear();
        QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        const QString temp = QDir::tempPath();
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QString candidate = chooseLockFolder(QString(), runtime, cache, temp);
            if (makePrivateFolder(candidate)) {
                folder = candidate;
                break;
            }
            if (!runtime.isEmpty())
                runtime.clear();
            else
                cache.clear();
        }
        // Nowhere to make one: the engine keeps its own default.
        if (!folder.isEmpty())
            qputenv(kLockVariable, QFile::encodeName(folder));
    });
    return folder;
}

bool isDatabaseInUse(const Error& error)
{
    return error.hasCode(isc_already_opened);
}

} // namespace fb
