#pragma once

// The folder in which the embedded engine keeps its lock files (lock table, event and trace
// memory, the start-up guard).
//
// Left to itself the engine uses one folder for every process of the machine ("firebird" in the
// system's temporary folder), made with the owner and mode of whoever ran first: every other
// Unix user is then refused on each attach, and a process that hangs holds the others' start-up.
// Each user gets a folder of his own instead, handed to the engine through FIREBIRD_LOCK before
// it is loaded. Two processes still never work on one database file at a time: the engine locks
// the file itself, whatever the lock folder, and the second one is refused with
// isc_already_opened (see isDatabaseInUse).

#include <QString>

namespace fb {

class Error;

// The lock folder for these places, in order: FIREBIRD_LOCK as already set (kept as it is);
// "zentaro-firebird" in the user's runtime folder when there is one; "zentaro-firebird" in the
// user's cache folder; a folder of the user's own in the temporary folder. Pure: no file is
// looked at or made.
QString chooseLockFolder(const QString& preset, const QString& runtimeDir, const QString& cacheDir,
                         const QString& tempDir);

// Sets FIREBIRD_LOCK for this process (and the tools it starts) unless the environment already
// sets it, after making the folder with mode 0700. Runs once; later calls give the same folder.
// Called before the engine is first used (the program's start, and the first use of this layer
// as a fallback for tests and tools). Returns the folder the engine uses.
QString ensureOwnLockFolder();

// The engine refused a database file because another process has it open.
bool isDatabaseInUse(const Error& error);

} // namespace fb
