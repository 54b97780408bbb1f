#pragma once

// Checks an open collection database against the schema this program works with and adds what
// is missing: whole tables, columns a table lacks, and the objects that make a table usable —
// its primary key, generator (set past the highest ID in the table), before-insert trigger,
// indexes, the delete-logging and item counter triggers and the foreign keys. It changes no
// existing column, drops nothing and writes no rows.
//
// A file below the current version is upgraded first, so that the data passes of the upgrade
// (row identities, the fixed identities of the system rows, colour indexes) run on it; the
// version is stamped only on a file that the upgrade brought to the current version. When the
// upgrade cannot complete, the structure is still completed and the upgrade's error is raised
// at the end.

#include "data/ZentaroDataBaseUpgrade.h"
#include "platform/firebird/Firebird.h"

#include <QString>
#include <QStringList>

// Appends "ALTER TABLE ATable ADD AColumn AType [CHARACTER SET UTF8] [NOT NULL] [COLLATE UNICODE_CI];"
// to AScript unless AColumn is among AQuery (the table's column names, exact match). Text
// columns get the character set and collation; ANullable false adds NOT NULL.
void AddMissingColumn(QString& AScript, const QStringList& AQuery, const QString& ATable, const QString& AColumn,
                      const QString& AType, bool ANullable);

// One entry of the check list of a table: the column as the repair adds it.
struct RepairColumn
{
    QString name;
    QString type;       // without character set, collation and NOT NULL
    bool nullable = true;
};

// The tables in the order the repair checks them.
const QStringList& RepairTableOrder();
// The check list of a table (empty for an unknown table).
QVector<RepairColumn> RepairCheckList(const QString& table);

struct RepairResult
{
    QStringList statements;   // what the repair ran, in order
    fb::ScriptResult run;     // statements the database refused are listed in run.failures
    bool upgraded = false;    // the file was below the current version and the upgrade ran
};

struct RepairOptions
{
    DatabaseUpgradeOptions upgrade;
    // How long the "Checking Database..." box stays up after the work, so the user sees it.
    int holdMilliseconds = 2000;
};

// Checks and completes the database (see above). Shows "Checking Database..." while it works.
// Throws DatabaseUpgradeError when the upgrade before it could not complete, fb::Error when the
// system tables cannot be read.
RepairResult RepairDatabaseStructure(fb::Attachment& att, const RepairOptions& options);

// The repair of the database open on the main connection of the database module (does nothing
// while none is open); the database facts are reloaded afterwards. The box stays up for
// AHoldMilliseconds after the work.
void RepairDatabaseStructure(int AHoldMilliseconds = 2000);
