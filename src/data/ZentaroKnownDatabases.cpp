/*
 * Keeps the ini-file list of known databases and uses it when a database is opened. Each list
 * function loads its own copy of the file, and the writing ones save it with one updateFile after
 * their edits, so no state stays in memory between calls. Path comparison goes through
 * SameDatabasePath, which lets differently written paths to one file share an entry. OpenDatabase
 * ties this together: it settles on an existing file, connects, and only after success records the
 * path as the main database.
 */
#include "data/ZentaroKnownDatabases.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroSchemaServices.h"
#include "framework/HvxFileDialogs.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/HvxWaitBoxes.h"
#include "platform/ini/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

// These are free functions without a class context, so the context is given by hand. It is part of
// the lookup key for translations and must stay spelled exactly as it is.
QString tr(const char* text)
{
    return QCoreApplication::translate("ZentaroDataBaseManagment", text);
}

const QString kMainSection = QStringLiteral("DatabaseMain");
const QString kKey = QStringLiteral("DatabaseName");

QString numberedSection(int k)
{
    // k = 3 gives "Database3". A number can never produce "DatabaseMain", so the main entry and
    // the numbered ones don't collide.
    return QStringLiteral("Database") + QString::number(k);
}

// The list file, or null while no user folder is known.
std::unique_ptr<IniFile> openList()
{
    if (Settings->IniDatabaseUserSettings.isEmpty())
        return nullptr;
    auto ini = std::make_unique<IniFile>(Settings->IniDatabaseUserSettings);
    // Edits stay in this object until updateFile is called, so every function that writes must end
    // with that call.
    ini->setAutoSave(false);
    return ini;
}

QString canonicalForm(const QString& path)
{
    // Works on the text alone and needs no existing file: "/data/old/../coins.fdb" becomes
    // "/data/coins.fdb". Symbolic links are not resolved, so a link and its target count as two
    // databases.
    return QDir::cleanPath(QFileInfo(path.trimmed()).absoluteFilePath());
}

} // namespace

bool SameDatabasePath(const QString& a, const QString& b)
{
    // Blank texts name no file, so two of them must not count as equal.
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty())
        return false;
    return canonicalForm(a) == canonicalForm(b);
}

QString DatabaseListItem(const QString& APath)
{
    const QString path = APath.trimmed();
    // "/data/coins.fdb" becomes "coins.fdb - '/data/coins.fdb'". DatabasePathFromListItem rebuilds
    // items with this function to check its result, so the format may only change in both places.
    return QString(QFileInfo(path).fileName() + QStringLiteral(" - ") + u'\'' + path + u'\'').trimmed();
}

QString DatabasePathFromListItem(const QString& AItem)
{
    // The item is the path's file name, " - '", the path and "'": the first split that gives
    // back the same item wins (names and paths may hold quotes and the separator themselves).
    const QString item = AItem.trimmed();
    const QString separator = QStringLiteral(" - '");
    if (item.endsWith(u'\'')) {
        // For the file "a - 'b.fdb" in "/x", the first split yields "b.fdb - '/x/a - 'b.fdb",
        // which builds a different item. The second yields "/x/a - 'b.fdb", which builds the same
        // one. The final -1 in the length drops the closing quote.
        for (qsizetype at = item.indexOf(separator); at >= 0; at = item.indexOf(separator, at + 1)) {
            const QString path = item.mid(at + separator.size(), item.size() - at - separator.size() - 1);
            if (DatabaseListItem(path) == item)
                return path;
        }
    }
    // Fallback for text that DatabaseListItem did not build: "old 'D:/a.fdb' copy" gives
    // "D:/a.fdb". With a single quote mark, first equals last and the whole text is returned.
    const qsizetype first = item.indexOf(u'\'');
    const qsizetype last = item.lastIndexOf(u'\'');
    return first >= 0 && last > first ? item.mid(first + 1, last - first - 1) : item;
}

QString MainDatabaseFromList()
{
    auto ini = openList();
    return ini ? ini->readString(kMainSection, kKey) : QString();
}

QStringList KnownDatabasePaths()
{
    auto ini = openList();
    return ini ? ini->readNumberedSections(QStringLiteral("Database"), kKey) : QStringList();
}

void AddDatabaseToList(const QString& APath, bool AsMain)
{
    auto ini = openList();
    if (!ini)
        return;
    int k = 1;
    bool listed = false;
    // The loop leaves k at the matching entry or at the first free number. With two entries and a
    // new path it stops at 3, which is where the path is then appended.
    for (; ini->valueExists(numberedSection(k), kKey); ++k) {
        if (SameDatabasePath(ini->readString(numberedSection(k), kKey), APath)) {
            listed = true;
            break;
        }
    }
    if (!listed)
        ini->writeString(numberedSection(k), kKey, APath.trimmed());
    // Written whether or not the path was listed already, so a main database set here also has a
    // numbered entry. That numbered entry keeps its earlier spelling.
    if (AsMain)
        ini->writeString(kMainSection, kKey, APath.trimmed());
    ini->updateFile();
}

void GetDatabaseList(QStringList& AItems)
{
    auto ini = openList();
    if (!ini)
        return;
    const auto add = [&AItems](const QString& path) {
        if (path.isEmpty())
            return;
        // Compares the paths inside the items, not the item texts, because two spellings of one
        // path give different texts.
        for (const QString& item : std::as_const(AItems))
            if (SameDatabasePath(DatabasePathFromListItem(item), path))
                return;
        AItems << DatabaseListItem(path);
    };
    // The main database goes first, so its spelling is the one shown and its numbered entry is
    // dropped as a duplicate.
    add(ini->readString(kMainSection, kKey).trimmed());
    for (const QString& path : ini->readNumberedSections(QStringLiteral("Database"), kKey))
        add(path.trimmed());
}

bool RemoveDatabaseFromList(const QString& APath)
{
    auto ini = openList();
    if (!ini)
        return false;
    // Checked before anything is changed. The caller gets the same false as for an unlisted path,
    // but here the user has already been told why.
    if (SameDatabasePath(ini->readString(kMainSection, kKey), APath)) {
        ShowInformation(tr("You cannot remove an opened database."));
        return false;
    }
    int k = 1;
    bool removed = false;
    for (; ini->valueExists(numberedSection(k), kKey); ++k) {
        if (SameDatabasePath(ini->readString(numberedSection(k), kKey), APath)) {
            ini->eraseSection(numberedSection(k));
            removed = true;
            break;
        }
    }
    if (!removed)
        return false;
    // Readers stop at the first missing number, so a gap would hide all later entries. Removing 2
    // of 4 moves 3 to 2 and 4 to 3, and leaves no section 4. Each value is read before its section
    // is erased, and only the path is carried over.
    for (int j = k + 1; ini->valueExists(numberedSection(j), kKey); ++j) {
        const QString value = ini->readString(numberedSection(j), kKey).trimmed();
        ini->eraseSection(numberedSection(j));
        ini->writeString(numberedSection(j - 1), kKey, value);
    }
    ini->updateFile();
    return true;
}

void ReplaceDatabaseInList(const QString& AOldPath, const QString& ANewPath)
{
    auto ini = openList();
    if (!ini)
        return;
    // Looks for the new path first, since writing it over the old entry would list the same file
    // twice.
    for (int k = 1; ini->valueExists(numberedSection(k), kKey); ++k) {
        if (SameDatabasePath(ini->readString(numberedSection(k), kKey), ANewPath)) {
            // RemoveDatabaseFromList loads and saves its own copy, so this unchanged one is let go
            // first.
            ini.reset();
            RemoveDatabaseFromList(AOldPath);
            return;
        }
    }
    // Only the numbered entry changes here. The main entry still names the old path until
    // OpenDatabase records the new one after a successful open.
    for (int k = 1; ini->valueExists(numberedSection(k), kKey); ++k) {
        if (SameDatabasePath(ini->readString(numberedSection(k), kKey), AOldPath)) {
            ini->writeString(numberedSection(k), kKey, ANewPath);
            ini->updateFile();
            return;
        }
    }
}

QString DefaultDatabaseFolder()
{
    if (!Settings->DatabaseFolder.trimmed().isEmpty())
        return Settings->DatabaseFolder;
    return GetMyDocumentsFolder() + QStringLiteral("/Zentaro Database/");
}

bool OpenDatabase(const QString& APath)
{
    if (!DMZentaro)
        return false;
    TDMZentaro& dm = *DMZentaro;
    const QString caption = tr("Open Database");
    const QString filter = tr("Zentaro Database (*.fdb)");
    // FDatabasePath is the folder alone. The file name is appended to it directly further down, so
    // it must end with a separator.
    const QString startFolder = dm.DatabaseOpen() ? dm.FDatabasePath : DefaultDatabaseFolder();

    QString path = APath;
    const QString trimmed = APath.trimmed();
    // A folder at this path also counts as missing, because isFile is true for files only.
    if (!trimmed.isEmpty() && !QFileInfo(trimmed).isFile()) {
        switch (WaitUi().askDatabaseNotExists(QFileInfo(trimmed).fileName(), trimmed)) {
        case MissingDatabaseChoice::Search: {
            const QString chosen = FileDialogs().getOpenFileName(caption, startFolder, filter);
            if (chosen.trimmed().isEmpty())
                return false;
            // The list is corrected before the connection is tried, so the replacement stays even
            // if opening the chosen file fails.
            ReplaceDatabaseInList(trimmed, chosen.trimmed());
            path = chosen;
            break;
        }
        case MissingDatabaseChoice::Remove:
            // Removal can be refused with a message of its own, so success is reported only when
            // an entry really went.
            if (RemoveDatabaseFromList(APath))
                ShowInformation(tr("Database successfully removed."));
            return false;
        case MissingDatabaseChoice::Cancel:
            return false;
        }
    }
    if (path.trimmed().isEmpty()) {
        path = FileDialogs().getOpenFileName(caption, startFolder, filter);
        if (path.trimmed().isEmpty())
            return false;
    }
    path = path.trimmed();

    bool result = false;
    {
        auto box = WaitUi().showStatus(tr("Opening Database..."));
        box->refresh();
        // The open database must be the chosen one: a file that vanished in between leaves the
        // previous database open, and that is no success.
        if (dm.SetConnection(path) && SameDatabasePath(dm.FDatabasePath + dm.FDatabaseName, path)) {
            box->refresh();
            // An error in this handler is shown but does not undo the opening: the path is still
            // recorded and the result is still true.
            if (dm.AfterDatabaseOpened) {
                try {
                    dm.AfterDatabaseOpened();
                } catch (const std::exception& e) {
                    ShowError(ExceptionMessage(e));
                }
                box->refresh();
            }
            AddDatabaseToList(path, true);
            box->refresh();
            result = true;
        }
    }

    // Runs for whichever database is open now, which after a failed attempt can be the previous
    // one. Errors here are shown and leave the result unchanged.
    if (dm.DatabaseOpen()) {
        try {
            dm.UpgradeDatabaseToCurrentVersion();
            if (dm.tabDatabaseInfo->active())
                UpdateDatabaseLastRun();
        } catch (const std::exception& e) {
            ShowError(ExceptionMessage(e));
        }
    }
    return result;
}
