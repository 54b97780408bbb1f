#pragma once

// Writing a zip archive from files on disk, shared by the backup and the exports that hand over
// several files in one archive. Every entry is deflated; progress and cancelling go through one
// callback.

#include <QString>
#include <QStringList>

#include <functional>

struct ZipWriteEntry
{
    QString filePath;  // the file whose bytes are stored
    QString entryName; // its name inside the archive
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
