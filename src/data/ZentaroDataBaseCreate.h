#pragma once

// Creating a new collection database from the program: the path and its rules, the questions
// and messages around it, the file with its objects, first rows and lookup rows (the creation
// core of ZentaroDataBaseManagment), the quantity template written through the save
// convention on the second connection, optionally the sample items, and the entry in the
// known-database list. The new database is not opened; the database that is open stays open,
// and both connections serve it again afterwards.

#include <QString>

#include <array>

// The quantity template of a new collection: the GUIDs of its rows POS 1 to 4 (row 1 has no
// condition; rows 2 to 4 name the default conditions 2, 4 and 6).
extern const std::array<const char*, 4> QuantityTemplateGuids;
// The numbers of the default conditions the template rows 2 to 4 name (1-based, as
// DefaultConditionNames counts them).
extern const std::array<int, 3> QuantityTemplateConditions;

// The folder the save dialog starts in while no database is open: "Zentaro Database" in the
// user's home folder, ending with a path delimiter.
QString DefaultNewDatabaseFolder();

// Creates the database at APath, or at a file the user chooses when APath is blank; the
// extension becomes ".fdb". ASamples adds the sample items. True when the database was made
// and listed. Refusals (no seed file, a path that is not valid, a folder that cannot be made,
// "No" to replacing a file, the open database's own file, a file that cannot be removed, a
// cancelled dialog) show their message and change nothing. A failure while the file is being
// made removes the file: a failed template or sample save shows its message and gives false;
// an error of the engine reaches the caller.
bool CreateNewDatabase(const QString& APath, bool ASamples);

// The same with the seed files (DatabaseInfo.dat, SampleData.dat) taken from ASeedFolder.
bool CreateNewDatabase(const QString& APath, bool ASamples, const QString& ASeedFolder);
