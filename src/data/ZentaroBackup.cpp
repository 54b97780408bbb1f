/*
 * Writes zip backups of a database, restores zip and engine backups over it, shrinks it and
 * reopens it afterwards. Both restore functions build the new file beside the current database,
 * open it as a check, call ABeforeSwap, confirm that no other attachment is left and only then
 * rename it into place, so an earlier failure leaves the current file where it was. Guard objects
 * remove temporary files on return and on an exception. Errors from the engine's backup and
 * restore calls are rethrown as EError.
 */
#include "data/ZentaroBackup.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroZipWriter.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ZentaroBackup", text);
}

// The engine's code for a database file of an on-disk structure it does not support.
constexpr intptr_t kIscWrongOds = 335544379;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Removes a folder with its contents when the guard ends.
class FolderGuard
{
public:
    explicit FolderGuard(QString path) : m_path(std::move(path)) {}
    ~FolderGuard()
    {
        // An empty path must be skipped: QDir takes it as the current directory, which would then
        // be deleted with its contents.
        if (!m_path.isEmpty())
            QDir(m_path).removeRecursively();
    }
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;

private:
    QString m_path;
};

// Removes a file when the guard ends, unless released.
class FileGuard
{
public:
    explicit FileGuard(QString path) : m_path(std::move(path)) {}
    ~FileGuard()
    {
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    void release() { m_path.clear(); }
    FileGuard(const FileGuard&) = delete;
    FileGuard& operator=(const FileGuard&) = delete;

private:
    QString m_path;
};

// Renames, replacing an existing target (atomic on one file system).
bool renameOver(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QString folderOf(const QString& path)
{
    return WithTrailingDelimiter(QFileInfo(path).absolutePath());
}

// A working folder beside APath: its folder + "Temp(" GUID ")".
QString makeWorkFolder(const QString& APath, const QString& AGuid)
{
    // For /data/coins.fdb this gives /data/Temp(GUID). Staying in the target's folder keeps later
    // renames on one file system, and the GUID keeps parallel runs apart.
    const QString work = folderOf(APath) + QStringLiteral("Temp(") + AGuid + QStringLiteral(")");
    if (!QDir().mkpath(work))
        throw EError(tr("Cannot create the working folder %1.").arg(native(work)));
    return work;
}

// Opens ANewFile with the engine as the database module would and reads the database facts;
// refuses a file that is not a collection database this engine can work with.
void checkDatabaseFile(const QString& ANewFile, const fb::ConnectParams& ADatabase)
{
    // Keeps the login and other settings and changes only the file, so the check opens the new
    // file as it will be opened after the swap.
    fb::ConnectParams params = ADatabase;
    params.database = ANewFile;
    try {
        auto att = fb::Attachment::attach(params);
        // The count itself is not used. The query fails when the table COM_DATABASE is missing,
        // which turns away a sound database that belongs to some other program.
        att->queryValue(QStringLiteral("SELECT COUNT(*) FROM COM_DATABASE"));
        att->detach();
    } catch (const fb::Error& e) {
        if (e.hasCode(kIscWrongOds))
            throw EError(tr("The backup holds a database file of an older format that this program cannot open.")
                         + QStringLiteral("\r\n")
                         + tr("Restore a backup file (*.fbk) made with the older program instead."));
        throw EError(tr("The backup does not hold a usable collection database.") + QStringLiteral("\r\n")
                     + tr("Error Message: ") + e.message());
    }
}

// Refuses the swap while another attachment works in the database file.
void checkNotInUse(const fb::ConnectParams& ADatabase)
{
    if (!QFileInfo::exists(ADatabase.database))
        return;
    std::unique_ptr<fb::Attachment> probe;
    try {
        probe = fb::Attachment::attach(ADatabase);
    } catch (const fb::Error&) {
        return;  // a file the engine cannot open: nothing works in it, it may be replaced
    }
    // Leaves out this probe's own attachment and the engine's internal ones, which would otherwise
    // make the count positive on an idle database. An attachment this program still holds counts
    // as another one, so ABeforeSwap has to close it first.
    const QVariant others = probe->queryValue(QStringLiteral(
        "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0"));
    probe->detach();
    if (others.toLongLong() > 0)
        throw EError(tr("The database %1 is in use and cannot be replaced.").arg(native(ADatabase.database)));
}

// Puts ANewFile in the place of ADatabasePath. The old file is moved aside first (its folder,
// its name without extension, "(" GUID ")", its extension) and removed once the new file is in
// place; when the new file cannot be moved in, the old one goes back.
void swapIn(const QString& ANewFile, const QString& ADatabasePath, const QString& AGuid)
{
    const QFileInfo info(ADatabasePath);
    QString aside;
    if (info.exists()) {
        // With coins.v2.fdb the name becomes coins.v2(GUID).fdb; a database without extension gets
        // no trailing dot. When no old file exists, aside stays empty and the later steps skip
        // putting it back and deleting it.
        aside = folderOf(ADatabasePath) + info.completeBaseName() + QStringLiteral("(") + AGuid + QStringLiteral(")")
            + (info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix());
        if (!renameOver(ADatabasePath, aside))
            throw EError(tr("Cannot replace the database %1: %2").arg(native(ADatabasePath), QString::fromLocal8Bit(strerror(errno))));
    }
    if (!renameOver(ANewFile, ADatabasePath)) {
        // Saved now because the rename that puts the old file back may change errno.
        const QString reason = QString::fromLocal8Bit(strerror(errno));
        if (!aside.isEmpty())
            renameOver(aside, ADatabasePath);
        throw EError(tr("Cannot replace the database %1: %2").arg(native(ADatabasePath), reason));
    }
    // Deleting comes last, so the old data still exists until the new file is in place. A failed
    // delete does not undo the swap.
    if (!aside.isEmpty())
        QFile::remove(aside);
}

QString zipError(zip_error_t* error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

QString zipOpenError(int code)
{
    // The text is copied into a QString before zip_error_fini, which frees the string the error
    // structure owns.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = zipError(&error);
    zip_error_fini(&error);
    return text;
}

struct ZipCloser
{
    void operator()(zip_t* z) const
    {
        if (z)
            zip_discard(z);
    }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

ZipHandle openArchiveForReading(const QString& AArchivePath)
{
    int code = 0;
    // ZIP_CHECKCONS makes libzip run extra consistency checks on the archive and refuse to open it
    // if they fail, before anything is extracted.
    zip_t* z = zip_open(QFile::encodeName(AArchivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z)
        throw EError(tr("The backup file %1 cannot be read: %2").arg(native(AArchivePath), zipOpenError(code)));
    return ZipHandle(z);
}

// Accepts a bare file name only: coins.fdb passes, while ../coins.fdb, sub\coins.fdb and
// C:coins.fdb are refused.
bool safeEntryName(const QString& name)
{
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return false;
    return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':');
}

// Chooses the first entry ending in .fdb in any letter case, else the first entry of all. With
// readme.txt and Coins.FDB the index is 1; with one.dat and two.dat it is 0. The loop runs to the
// end even after a match, because one unacceptable name refuses the whole archive. index may be
// null when only the name is wanted.
QString databaseEntry(zip_t* z, const QString& AArchivePath, zip_uint64_t* index)
{
    const zip_int64_t count = zip_get_num_entries(z, 0);
    if (count <= 0)
        throw EError(tr("The backup file %1 holds no database.").arg(native(AArchivePath)));
    QString first;
    zip_uint64_t firstIndex = 0;
    QString chosen;
    zip_uint64_t chosenIndex = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (!safeEntryName(name))
            throw EError(tr("The backup file %1 is not valid: it holds the entry \"%2\" with a folder.")
                             .arg(native(AArchivePath), name));
        if (first.isEmpty()) {
            first = name;
            firstIndex = zip_uint64_t(i);
        }
        if (chosen.isEmpty() && name.endsWith(QStringLiteral(".fdb"), Qt::CaseInsensitive)) {
            chosen = name;
            chosenIndex = zip_uint64_t(i);
        }
    }
    if (chosen.isEmpty()) {
        chosen = first;
        chosenIndex = firstIndex;
    }
    if (index)
        *index = chosenIndex;
    return chosen;
}

} // namespace

QString WithTrailingDelimiter(const QString& AFolder)
{
    if (AFolder.endsWith(u'/') || AFolder.endsWith(u'\\'))
        return AFolder;
    return AFolder + u'/';
}

// Drops only the last extension: folder /bak, database coins.v2.fdb and extension .zip give
// /bak/coins.v2.zip. AExtension must bring its own dot.
QString BackupFilePath(const QString& AFolder, const QString& ADatabaseFileName, const QString& AExtension)
{
    return WithTrailingDelimiter(AFolder) + QFileInfo(ADatabaseFileName).completeBaseName() + AExtension;
}

QString NewGuid36()
{
    return NewGuidText().mid(1, 36);
}

void CreateZipBackup(const fb::ConnectParams& ADatabase, const QString& AArchivePath, const BackupPercent& APercent)
{
    const QFileInfo target(AArchivePath);
    if (!target.absoluteDir().exists())
        throw EError(tr("The folder %1 does not exist.").arg(native(target.absolutePath())));
    const QString entryName = QFileInfo(ADatabase.database).fileName();

    // A consistent copy of the database through the engine, in a working folder beside the
    // archive.
    const QString guid = NewGuid36();
    const QString work = makeWorkFolder(AArchivePath, guid);
    FolderGuard workGuard(work);
    const QString fbk = work + QStringLiteral("/copy.fbk");
    const QString copy = work + QStringLiteral("/copy.fdb");
    try {
        // An engine backup reads one consistent snapshot even while others write, which copying
        // the file would not. Restoring it at once turns it into a database file, so the archive
        // holds that and not an .fbk.
        fb::backupDatabase(ADatabase, fbk);
        fb::ConnectParams copyParams = ADatabase;
        copyParams.database = copy;
        fb::restoreDatabase(fbk, copyParams);
    } catch (const fb::Error& e) {
        throw EError(e.message());
    }
    // No longer needed; deleting it now frees its disk space before the archive is written.
    QFile::remove(fbk);

    // The archive is written beside the target and moved over it when complete.
    const QString partial = folderOf(AArchivePath) + QStringLiteral(".") + target.fileName() + QStringLiteral(".") + guid
        + QStringLiteral(".tmp");
    // Removes the partial archive, named like .coins.zip.GUID.tmp, when a step below fails. An
    // earlier backup under the target name stays as it was until the final rename.
    FileGuard partialGuard(partial);
    const ZipWriteResult written = WriteZipArchive(partial, {ZipWriteEntry::FromFile(copy, entryName)}, [&APercent](int percent) {
        if (APercent)
            APercent(percent);
        return true;
    });
    if (!written.ok)
        throw EError(tr("Cannot create the backup file %1: %2").arg(native(AArchivePath), written.reason));
    if (!renameOver(partial, AArchivePath))
        throw EError(tr("Cannot create the backup file %1: %2").arg(native(AArchivePath), QString::fromLocal8Bit(strerror(errno))));
    partialGuard.release();
    if (APercent)
        APercent(100);
}

QString ZipBackupDatabaseEntry(const QString& AArchivePath)
{
    ZipHandle z = openArchiveForReading(AArchivePath);
    return databaseEntry(z.get(), AArchivePath, nullptr);
}

void RestoreZipBackup(const QString& AArchivePath, const fb::ConnectParams& ADatabase, const BeforeSwap& ABeforeSwap,
                      const BackupPercent& APercent)
{
    if (!QFileInfo(AArchivePath).isFile())
        throw EError(tr("The specified file does not exist."));
    ZipHandle z = openArchiveForReading(AArchivePath);
    zip_uint64_t index = 0;
    // Only the index is kept. The entry is written under the fixed name restored.fdb, so its name
    // from the archive never becomes a path.
    databaseEntry(z.get(), AArchivePath, &index);

    zip_stat_t st;
    zip_stat_init(&st);
    const bool haveSize = zip_stat_index(z.get(), index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE);

    const QString guid = NewGuid36();
    const QString work = makeWorkFolder(ADatabase.database, guid);
    FolderGuard workGuard(work);
    const QString extracted = work + QStringLiteral("/restored.fdb");
    {
        zip_file_t* entry = zip_fopen_index(z.get(), index, 0);
        if (!entry)
            throw EError(tr("The backup file %1 cannot be read: %2").arg(native(AArchivePath), zipError(zip_get_error(z.get()))));
        QFile out(extracted);
        if (!out.open(QIODevice::WriteOnly)) {
            zip_fclose(entry);
            throw EError(tr("Cannot write %1: %2").arg(native(extracted), out.errorString()));
        }
        QByteArray buffer(1 << 20, Qt::Uninitialized);
        zip_uint64_t done = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0) {
                // The reason has to be read first, as zip_fclose frees the entry it belongs to.
                const QString reason = zipError(zip_file_get_error(entry));
                zip_fclose(entry);
                throw EError(tr("The backup file %1 is damaged: %2").arg(native(AArchivePath), reason));
            }
            if (n == 0)
                break;
            if (out.write(buffer.constData(), n) != n) {
                zip_fclose(entry);
                throw EError(tr("Cannot write %1: %2").arg(native(extracted), out.errorString()));
            }
            done += zip_uint64_t(n);
            // With a size of 3,000,000 bytes, 1,048,576 bytes read give 34. A size of 0 is
            // excluded because it is the divisor, and the cap at 100 covers an entry longer than
            // announced.
            if (APercent && haveSize && st.size > 0)
                APercent(int(qMin<zip_uint64_t>(100, done * 100 / st.size)));
        }
        const int closed = zip_fclose(entry);
        if (closed != 0)
            throw EError(tr("The backup file %1 is damaged: %2").arg(native(AArchivePath), zipOpenError(closed)));
        if (!out.flush())
            throw EError(tr("Cannot write %1: %2").arg(native(extracted), out.errorString()));
        out.close();
        out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    z.reset();

    // Checking comes before ABeforeSwap, so an unusable backup is refused before the caller has to
    // give up its connection. The in-use check comes after it, because a connection the caller
    // still holds would block the swap.
    checkDatabaseFile(extracted, ADatabase);
    if (ABeforeSwap)
        ABeforeSwap();
    checkNotInUse(ADatabase);
    swapIn(extracted, ADatabase.database, guid);
    if (APercent)
        APercent(100);
}

void RestoreServerBackup(const QString& AFbkPath, const fb::ConnectParams& ADatabase, const fb::ServiceProgress& AProgress,
                         const BeforeSwap& ABeforeSwap)
{
    if (!QFileInfo(AFbkPath).isFile())
        throw EError(tr("The specified file does not exist."));
    const QString guid = NewGuid36();
    const QFileInfo info(ADatabase.database);
    fb::ConnectParams restored = ADatabase;
    // For /data/coins.fdb the backup is first restored to /data/coins_GUID.fdb, in the same folder
    // so that swapIn can rename it.
    restored.database = folderOf(ADatabase.database) + info.completeBaseName() + QStringLiteral("_") + guid + QStringLiteral(".fdb");
    FileGuard restoredGuard(restored.database);
    try {
        fb::restoreDatabase(AFbkPath, restored, AProgress);
    } catch (const fb::Error& e) {
        throw EError(e.message());
    }
    checkDatabaseFile(restored.database, ADatabase);
    if (ABeforeSwap)
        ABeforeSwap();
    checkNotInUse(ADatabase);
    swapIn(restored.database, ADatabase.database, guid);
    // swapIn has moved the file away by now. Had it thrown, the guard would still delete the
    // restored copy.
    restoredGuard.release();
}

QString ShrinkBackupPath(const QString& ADatabasePath)
{
    const QFileInfo info(ADatabasePath);
    return folderOf(ADatabasePath) + info.completeBaseName() + QStringLiteral("_") + NewGuid36() + QStringLiteral(".fbk");
}

void ShrinkDatabase(const fb::ConnectParams& ADatabase, const std::function<void(ShrinkStep)>& AStep,
                    const BeforeSwap& ABeforeSwap)
{
    auto step = [&](ShrinkStep s) {
        if (AStep)
            AStep(s);
    };
    if (!QFileInfo(ADatabase.database).isFile())
        throw EError(tr("The database file %1 does not exist.").arg(native(ADatabase.database)));
    const QString fbk = ShrinkBackupPath(ADatabase.database);
    {
        // The inner block exists for this guard: the .fbk is deleted at its closing brace, after
        // DeletingTemporaryFiles is reported and before Done.
        FileGuard fbkGuard(fbk);
        step(ShrinkStep::CreatingBackup);
        // Runs before the backup here, earlier than in the restore functions, so whatever the
        // caller closes in it stays out of the way during both the backup and the restore.
        if (ABeforeSwap)
            ABeforeSwap();
        try {
            fb::backupDatabase(ADatabase, fbk);
        } catch (const fb::Error& e) {
            throw EError(e.message());
        }
        step(ShrinkStep::BackupCreated);
        step(ShrinkStep::Shrinking);
        // Restored beside the database, checked, then moved over it (fb::restoreDatabase).
        try {
            fb::restoreDatabase(fbk, ADatabase, {}, true);
        } catch (const fb::Error& e) {
            throw EError(e.message());
        }
        step(ShrinkStep::DeletingTemporaryFiles);
    }
    step(ShrinkStep::Done);
}

bool ReopenDatabaseAfterRestore(const QString& APath)
{
    if (!DMZentaro)
        return false;
    if (!DMZentaro->SetConnection(APath))
        return false;
    if (DMZentaro->AfterDatabaseOpened) {
        // The database is already open at this point, so a failure in the handler is shown to the
        // user and the result stays true.
        try {
            DMZentaro->AfterDatabaseOpened();
        } catch (const std::exception& e) {
            ShowError(ExceptionMessage(e));
        }
    }
    return true;
}
