#pragma once

// The deletions a partner's delete file hands over: every listed row is deleted here too, found
// by its UNIQUE_GUID, with the rows that hang on it; rows that refer to a deleted list entry
// lose the reference. Each statement runs on DMZentaro's main connection through FDCommand1 and
// is committed on its own; the GUID is a bound parameter, and the table name decides which of a
// fixed set of statements runs (an unknown name runs none).
//
// The caller switches delete logging off around the call (MngDatabaseDeleteTriggers), so the
// partner's deletions do not enter the local delete log and are not sent back.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class TSynchroExportSink;

// The statements for one deleted row of ATable (every "MOB_" already removed), in the order they
// run, each with one parameter, the GUID. Empty for a table that is none of the known ones.
QStringList SynchroDeleteStatements(const QString& ATable);

// Applies the lines of a delete file (the lines after its header, as ReadSynchroFileLines gives
// them): for each line with a table and a GUID the statements of SynchroDeleteStatements, each
// committed at once. Short lines and unknown tables are passed over. AProgress (optional) gets
// the number of lines as maximum and one step per line. A database error is raised: the lines
// after it are not applied, the statements run before it stay. Returns true.
bool ApplySynchroDeletes(const QList<QByteArray>& ALines, TSynchroExportSink* AProgress = nullptr);
