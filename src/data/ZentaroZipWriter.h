#pragma once

// Writing a zip archive from files on disk, shared by the backup and the exports that hand over
// several files in one archive. Entries are deflated unless marked stored (data that is already
// compressed, such as JPEG pictures, or a member a format wants uncompressed); progress and
// cancelling go through one callback.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

struct ZipWriteEntry
{
    QString filePath;  // the file whose bytes are stored (unless fromBytes)
    QString entryName; // its name inside the archive
    bool stored = false;   // written as it is, without compression
    bool fromBytes = false;
    QByteArray bytes;      // the entry's content when fromBytes

    // An entry read from a file.
    static ZipWriteEntry FromFile(const QString& AFilePath, const QString& AEntryName, bool AStored = false)
    {
        ZipWriteEntry entry;
        entry.filePath = AFilePath;
        entry.entryName = AEntryName;
        entry.stored = AStored;
        return entry;
    }

    // An entry whose content is held in memory.
    static ZipWriteEntry FromBytes(const QString& AEntryName, const QByteArray& ABytes, bool AStored = false)
    {
        ZipWriteEntry entry;
        entry.entryName = AEntryName;
        entry.stored = AStored;
        entry.fromBytes = true;
        entry.bytes = ABytes;
        return entry;
    }
};

// Overall progress 0 to 100; returning false cancels the writing.
using ZipWritePercent = std::function<bool(int percent)>;

struct ZipWriteResult
{
    bool ok = false;
    bool cancelled = false;
    QString reason; // the library's text when it failed
};

// Writes AArchivePath (replaced when it exists) with the entries in their order. On failure or
// cancel no archive is left at AArchivePath.
ZipWriteResult WriteZipArchive(const QString& AArchivePath, const QList<ZipWriteEntry>& AEntries,
                               const ZipWritePercent& APercent = {});
