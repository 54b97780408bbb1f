#pragma once

// Brings a collection database written by an older program (schema version 100 to 109) to the
// version this program works with (110), one numbered step after the other.
//
// Each step N runs only when the stored version (COM_DATABASE.DATABASE_VERSION) is below N and
// ends by stamping N, so a file is never taken through a step twice. Schema statements run one
// by one, each committed on its own; a statement that fails (an object that already exists, a
// column that is already wide enough) is skipped and the step goes on. Data passes are
// set-based statements inside one transaction together with what makes them final:
//
//   102  the item columns of quantities, purchases and sellers move into their own tables and
//        the old columns are dropped in the same transaction. The version is stamped 102 before
//        the move; a file at 102 or later that still has the old columns (a move that failed,
//        here or in an older program) gets the move again at its next opening.
//   106  row identities (GUIDs), the fixed identities of the system rows, condition references
//        and the number keys of catalogue numbers; the stamp 106 is written in the same
//        transaction, so a failed pass leaves the file at 105 and the next opening repeats it.
//
// A step that cannot complete (a data pass that the database refuses, the seed file missing at
// step 105) stops the upgrade with DatabaseUpgradeError; the file stays at its last completed
// version and is not to be worked on until an upgrade succeeds.
//
// Every run also adds the COM_DATABASE columns COUNTRY_LANGUAGE, KEYWORDS_LANGUAGE and
// LOOKUP_LAST_UPDATE when they are missing: the lookup lists read them at every start, and it
// creates every index of the schema that the file lacks (the indexes on SYNC and UNIQUE_GUID of
// the items and their child tables came after version 110 was fixed), each committed on its own;
// one that fails is logged and tried again at the next opening.

#include "platform/firebird/Firebird.h"

#include <QString>

#include <functional>
#include <stdexcept>

// The upgrade could not bring the file to the current version; message() names the reason.
class DatabaseUpgradeError : public std::runtime_error
{
public:
    explicit DatabaseUpgradeError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct DatabaseUpgradeOptions
{
    // The lookup seed file; step 105 reads its language sections.
    QString seedFile;
    // The user's folder of the program ("<documents>/Zentaro/"); the steps 102 and 104 remove
    // the grid layout file "GridCustom2015.ini" from it. Empty: nothing is removed.
    QString userFolder;
    // The name of the system status "Sell" that step 102 adds, in the user-interface language.
    QString sellStatusName;

    // The seed file beside the program (or the one SetUpgradeSeedFile named), the user folder
    // of the settings, the translated name.
    static DatabaseUpgradeOptions fromSettings();
};

// Points the upgrades of every opening at another seed file (tests and tools that do not run
// beside the installed program); empty: the file beside the program.
void SetUpgradeSeedFile(const QString& path);

// The version this program works with, and the oldest version it can upgrade.
constexpr int kCurrentDatabaseVersion = 110;
constexpr int kOldestDatabaseVersion = 100;  // a null version reads as 0 and runs every step

// The stored schema version; a null version (or no row) reads as 0.
int ReadDatabaseVersion(fb::Attachment& att);

// Raises the database to the current version. Returns true when any step or completion ran
// (the caller reloads what it read of the database). Shows the progress box while it works.
// Throws DatabaseUpgradeError when the file cannot reach the current version (fb::Error for
// failures of the engine outside the steps).
bool UpgradeDatabase(fb::Attachment& att, const DatabaseUpgradeOptions& options);

// Runs the one step (101 to 110) on a database whose version is just below it.
void UpgradeDatabaseStep(fb::Attachment& att, int step, const DatabaseUpgradeOptions& options);

// Moves the quantities, purchases and sellers still held by the old item columns into their
// tables and drops those columns, in one transaction. Does nothing when the columns are gone.
// Returns true when it moved. Throws DatabaseUpgradeError when the database refused the move.
bool MoveOldItemColumns(fb::Attachment& att);

// Adds COUNTRY_LANGUAGE, KEYWORDS_LANGUAGE ("en" in the row) and LOOKUP_LAST_UPDATE to
// COM_DATABASE when they are missing. Returns true when any was added.
bool AddMissingDatabaseFactColumns(fb::Attachment& att);

// The indexes of the schema's table list that the file lacks (tables it lacks left aside).
QStringList MissingSchemaIndexes(fb::Attachment& att);
// Creates each missing index of the schema's table list, one committed statement each, under the
// progress box. An index that cannot be made is logged and left for the next opening. Returns
// true when any was created.
bool AddMissingIndexes(fb::Attachment& att);

// The names of the columns of a table, as the engine lists them (empty for a missing table).
QStringList TableColumnNames(fb::Attachment& att, const QString& table);

// The upgrade of the database open on the main connection of the database module, as every
// opening runs it (TDMZentaro::UpgradeDatabaseToCurrentVersion): does nothing while none is
// open; raises EDatabaseVersionError with the reason when the file cannot reach the version.
void UpgradeDatabase();
