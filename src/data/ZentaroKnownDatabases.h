#pragma once

// The database files the user has worked with, kept in Database.ini in the user folder
// (TSettings::IniDatabaseUserSettings):
//
//   [DatabaseMain]  DatabaseName=<the main database, opened at start>
//   [Database1]     DatabaseName=<a known database>
//   [Database2]     ...                                 numbered from 1 without gaps
//
// The list ends at the first number whose section lacks the key. While
// IniDatabaseUserSettings is empty nothing is read or written. Paths are compared as
// absolute, cleaned paths, trimmed, with regard to case (two files may differ only in case);
// files that no longer exist compare the same way. Paths are written trimmed.
//
// OpenDatabase opens a database chosen by path or in the open dialog, handles a remembered
// file that has gone, and records the result in the list.

#include <QString>
#include <QStringList>

// Whether two texts name the same database file.
bool SameDatabasePath(const QString& a, const QString& b);

// The picker item of a path: file name + " - " + "'" + path + "'", trimmed.
QString DatabaseListItem(const QString& APath);
// The path between the quotes of a picker item (the whole text when it has none).
QString DatabasePathFromListItem(const QString& AItem);

// "DatabaseName" of "DatabaseMain", or the empty text.
QString MainDatabaseFromList();
// The known paths ("Database1", "Database2", ... up to the first gap), as stored.
QStringList KnownDatabasePaths();

// Appends APath unless it is listed; with AsMain it also becomes the main database.
void AddDatabaseToList(const QString& APath, bool AsMain);
// Appends one picker item for the main database and one for each listed database, without
// duplicates (also of items AItems already holds).
void GetDatabaseList(QStringList& AItems);
// Removes APath from the list and closes the gap. Refuses the main database with "You cannot
// remove an opened database.". True when an entry was removed.
bool RemoveDatabaseFromList(const QString& APath);
// Replaces a remembered path by another one; when ANewPath is listed already, AOldPath is
// removed instead.
void ReplaceDatabaseInList(const QString& AOldPath, const QString& ANewPath);

// Opens the database at APath, or one the user chooses when APath is empty; records it as the
// main database. True when it was opened.
bool OpenDatabase(const QString& APath);
// The folder the open dialog starts in when no database is open.
QString DefaultDatabaseFolder();
