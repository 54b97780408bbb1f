#pragma once

// The program start: the facts of this build, the start-up order of the modules and the
// database chooser when no database opens.

#include "shell/FormZentaroDlgStartSelectDatabase.h"

#include <QString>

class QApplication;
class TSettings;

namespace appfacts {
inline constexpr const char* kAppGroup = "2023";
inline constexpr const char* kApplicationID = "2";
inline constexpr const char* kAppVersion = "7020";
inline constexpr const char* kAppVersionShowSuffix = " ver. 7.2";
inline constexpr int kDatabaseVersion = 110;
} // namespace appfacts

// The product name, one blank and the group: the title of the program.
QString ApplicationTitle();

// Writes the version and machine facts into the settings, in their order: application id,
// build, schema version, version text, operating system name and version, computer name; then
// the language -1 (not chosen yet) and the installation's configuration.
void FillApplicationFacts(TSettings& ASettings);

// Whether a file is a database of the older on-disk format (Firebird 2.x), which this engine
// cannot open: such a collection comes over through its .fbk backup.
bool IsOlderDatabaseFormat(const QString& APath);
// Tells the user so; false when the file is no such database (nothing shown).
bool ReportOlderDatabaseFormat(const QString& APath);

// Creates a new collection database (CreateNewDatabase); an engine error is shown, not thrown.
bool CreateStartDatabase(const QString& APath, bool ASamples);
// After a database was opened: when its lookup lists are in another language than the active
// one, switches their names to the active language.
void MatchLookupLanguage();

// The chooser's operations on the program's database module.
TStartDatabaseOperations ProgramStartDatabaseOperations();

// SIGTERM, SIGINT and SIGHUP end the program as closing its window does (the settings are saved,
// the database closed), instead of the engine library's own handling of those signals.
void QuitOnTerminationSignals();

// Runs the start after the single-instance guard: modules, database, main window, message loop.
// Returns the program's exit code.
int RunZentaro(QApplication& AApplication);
