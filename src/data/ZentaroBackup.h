#pragma once

// Backups of the open collection database, without any window:
//
//   zip backup (".brwbk")    a zip archive holding the database file alone, stored under the
//                            database's file name without a folder. The archived file is a
//                            consistent copy made by the engine (backup and restore into a
//                            working folder), never the live file the engine may be writing.
//   server backup (".fbk")   the engine's own backup file (fb::backupDatabase).
//   shrink                   a server backup into a temporary file restored over the database.
//
// Every restore and the shrink build the new database file beside the old one, check that the
// engine opens it, and only then swap it in: a damaged archive or backup leaves the old database
// where it was, unchanged and openable. The swap itself needs the database closed; the caller
// closes its connections in the beforeSwap callback (called only when the new file is ready)
// and opens them again afterwards.
//
// Failures raise EError with a message for the user (the engine's text included where it has
// one).

#include "platform/firebird/Firebird.h"

#include <QString>

#include <functional>

// The folder with exactly one trailing path delimiter ("/" unless it ends with "\" already).
QString WithTrailingDelimiter(const QString& AFolder);
// AFolder (with one delimiter added when it lacks one) + the database's file name with its
// extension replaced by AExtension (".brwbk", ".fbk").
QString BackupFilePath(const QString& AFolder, const QString& ADatabaseFileName, const QString& AExtension);
// A new GUID in its 36-character form, without braces.
QString NewGuid36();

// Overall progress of an archive operation, 0 to 100.
using BackupPercent = std::function<void(int percent)>;
// Called once the new database file is ready, right before it replaces the old one: close
// every connection to the database here. An exception thrown here cancels the swap.
using BeforeSwap = std::function<void()>;

// Writes the zip backup of the database into AArchivePath (an existing archive is replaced only
// when the new one is complete). The database may stay open meanwhile.
void CreateZipBackup(const fb::ConnectParams& ADatabase, const QString& AArchivePath, const BackupPercent& APercent = {});

// The name of the database entry of a zip backup: the first entry whose name ends with ".fdb",
// else the first entry. Refuses (EError) a file that is no zip archive, an archive without
// entries and an archive with any entry that carries a folder ("../x", "a/b", "/x", "C:x").
QString ZipBackupDatabaseEntry(const QString& AArchivePath);

// Restores a zip backup onto ADatabase.database: the database entry is extracted into a working
// folder beside the database ("Temp(<GUID>)") under a name of the program's choosing, opened by
// the engine as a check, then swapped in. A database file of an older format the engine cannot
// open is refused with a message naming the .fbk way. The working folder is removed in every
// case.
void RestoreZipBackup(const QString& AArchivePath, const fb::ConnectParams& ADatabase, const BeforeSwap& ABeforeSwap = {},
                      const BackupPercent& APercent = {});

// Restores a server backup onto ADatabase.database through the restore service (progress lines
// to AProgress); the old file is replaced only by a restored database that opens.
void RestoreServerBackup(const QString& AFbkPath, const fb::ConnectParams& ADatabase, const fb::ServiceProgress& AProgress = {},
                         const BeforeSwap& ABeforeSwap = {});

// The steps of a shrink, for the log.
enum class ShrinkStep { CreatingBackup, BackupCreated, Shrinking, DeletingTemporaryFiles, Done };

// The temporary backup of a shrink: the database's folder and name, "_", a new GUID, ".fbk".
QString ShrinkBackupPath(const QString& ADatabasePath);

// Shrinks the database: a server backup into ShrinkBackupPath, restored over the database (the
// connections must be closed: ABeforeSwap is called before the backup starts), the temporary
// backup removed in every case.
void ShrinkDatabase(const fb::ConnectParams& ADatabase, const std::function<void(ShrinkStep)>& AStep = {},
                    const BeforeSwap& ABeforeSwap = {});

// Opens the database file again in DMZentaro after a restore or a shrink (the connect
// sequence runs: schema upgrade, last run stamp, facts) and lets the lookup lists follow
// (TDMZentaro::AfterDatabaseOpened). True when the main connection is open on it.
bool ReopenDatabaseAfterRestore(const QString& APath);
