/*
 * Guides the user through making a collection database: the seed file is checked first, then the
 * path is settled, an existing file is cleared after a question, and the file is built by
 * CreateDatabaseFile. The quantity template and the optional samples are written afterwards
 * through the module's FDConnection2, which is borrowed for this and pointed at the new file.
 * restoreSecondConnection gives it back both on success and on failure, and does so before a
 * failed file is deleted. Only a finished database reaches the known-database list.
 */
#include "data/ZentaroDataBaseCreate.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroDataBaseManagment.h"
#include "data/ZentaroKnownDatabases.h"
#include "data/ZentaroSave.h"
#include "framework/HvxFileDialogs.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/HvxWaitBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// Entry 0 belongs to the row without a condition; entry i + 1 belongs to
// QuantityTemplateConditions[i]. The two arrays must therefore keep their order and stay one entry
// apart in length.
const std::array<const char*, 4> QuantityTemplateGuids = {
    "{2B2FF385-4A42-417D-A64A-2D512EE94471}",
    "{2742D88A-0461-467C-B3B5-BEC1CD9DF34F}",
    "{C6176E39-64BB-43ED-AD45-8929B4BDE911}",
    "{B91C99D4-CEA7-449F-954E-542477F6E761}",
};

// One is subtracted before these numbers index DefaultConditionNames, so 2 reads element 1.
const std::array<int, 3> QuantityTemplateConditions = {2, 4, 6};

namespace {

// The texts use the translation context of the creation core, so both files share one set of
// translations; under another context name the lookup would not find them.
QString tr(const char* text)
{
    return QCoreApplication::translate("ZentaroDataBaseManagment", text);
}

const QString kCrLf = QStringLiteral("\r\n");

QString invalidPathText() { return tr("The specified path is not valid."); }
QString cannotReplaceText() { return tr("The file cannot be replaced!") + kCrLf + tr("Try with different database name."); }

// The file name with its extension (the part from the last ".") replaced by ".fdb".
QString withDatabaseExtension(const QString& APath)
{
    const QFileInfo info(APath);
    // Only the file name is searched for a dot, so dots in folder names stay. "coins.v2" becomes
    // "coins.fdb", and a name without a dot just gains the extension.
    QString name = info.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return QDir(info.path()).filePath(name + QStringLiteral(".fdb"));
}

// The path of a typed APath after the folder rules, or the empty text after a message.
QString pathFromText(const QString& APath)
{
    const QString text = TrimText(APath);
    // "/data/coins/my.db" splits into the folder "/data/coins/" and the name "my.db". Without a
    // slash the index is -1: the folder is empty, the whole text is the name, and the path is
    // refused below.
    const int slash = text.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : text.left(slash + 1);
    const QString fileName = text.mid(slash + 1);
    // A folder relative to the working folder would put the file somewhere unforeseen.
    if (folder.isEmpty() || fileName.isEmpty() || !QDir::isAbsolutePath(folder)) {
        ShowInformation(invalidPathText());
        return QString();
    }
    // mkdir makes a single level, so a folder whose parent is missing as well is refused.
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder)) {
        ShowInformation(invalidPathText());
        return QString();
    }
    return withDatabaseExtension(text);
}

// The path chosen in the save dialog, or the empty text when it was cancelled.
QString pathFromDialog()
{
    TDMZentaro* dm = DMZentaro;
    const QString start = dm && dm->DatabaseOpen() && !dm->FDatabasePath.isEmpty()
        ? dm->FDatabasePath
        : DefaultNewDatabaseFolder();
    const QString chosen = TrimText(FileDialogs().getSaveFileName(tr("Create New Database"), start,
                                                                   tr("Zentaro Database (*.fdb)")));
    // A cancelled dialog gives the empty text without a message, and the caller then stops
    // quietly.
    return chosen.isEmpty() ? QString() : withDatabaseExtension(chosen);
}

// Writes the quantity template into the new database through the second connection with the
// save convention. False (after the convention's message) when the save failed.
bool writeQuantityTemplate(TDMZentaro& dm)
{
    // The second connection must already be open on the new database. The rows are first collected
    // in the quantities dataset and handed to TZentaroSave at the end; the conditions dataset is
    // only read.
    Connection* conn = dm.FDConnection2;
    Query conditions;
    conditions.setObjectName(QStringLiteral("tabCondition"));
    dm.DefineDataSet(conditions, QStringLiteral("CON_CONDITIONS"), QString(),
                     QStringLiteral("SELECT * FROM CON_CONDITIONS"), conn);
    conditions.open();
    Query quantities;
    quantities.setObjectName(QStringLiteral("tabTemp"));
    dm.DefineDataSet(quantities, QStringLiteral("CON_QUANTITES"), QStringLiteral("CON_QUANTITES_ID_GEN"),
                     QStringLiteral("SELECT * FROM CON_QUANTITES"), conn);
    quantities.open();

    quantities.append();
    quantities.fieldByName(QStringLiteral("POS")).setAsInteger(1);
    quantities.fieldByName(QStringLiteral("UNIQUE_GUID")).setAsString(QString::fromLatin1(QuantityTemplateGuids[0]));
    quantities.post();
    // The position advances even when a condition is not found, so each row keeps its fixed place:
    // without the second condition, POS 3 stays unused and the third still gets 4.
    int pos = 2;
    for (size_t i = 0; i < QuantityTemplateConditions.size(); ++i, ++pos) {
        const QString name = QString::fromLatin1(DefaultConditionNames[size_t(QuantityTemplateConditions[i] - 1)]);
        bool found = false;
        // Leaving the loop at a match keeps the cursor on that row, and the ID and NAME copied
        // below are read from there.
        for (conditions.first(); !conditions.eof(); conditions.next()) {
            if (TrimText(conditions.fieldByName(QStringLiteral("NAME")).asString()) == name) {
                found = true;
                break;
            }
        }
        if (!found)
            continue;
        quantities.append();
        quantities.fieldByName(QStringLiteral("POS")).setAsInteger(pos);
        quantities.fieldByName(QStringLiteral("UNIQUE_GUID")).setAsString(QString::fromLatin1(QuantityTemplateGuids[i + 1]));
        quantities.fieldByName(QStringLiteral("CON_ID")).setValue(conditions.fieldByName(QStringLiteral("ID")).value());
        quantities.fieldByName(QStringLiteral("CONDITION")).setValue(conditions.fieldByName(QStringLiteral("NAME")).value());
        quantities.post();
    }
    conditions.close();

    TZentaroSave save(tr("Database Update - Records Update"), {&quantities});
    save.setConnection(conn);
    return save.run();
}

// Puts the second connection back on the database that is open on the main connection (or
// leaves it closed when none is).
void restoreSecondConnection(TDMZentaro& dm, bool AWasConnected)
{
    // Errors are swallowed because this also runs while another exception is being handled; a
    // throw from here would hide the real cause. A second connection that was closed before gets
    // its parameters back but stays closed.
    try {
        dm.FDConnection2->close();
        if (!dm.DatabaseOpen())
            return;
        dm.FDConnection2->setParams(dm.FDConnection1->params());
        if (AWasConnected)
            dm.FDConnection2->open();
    } catch (...) {
    }
}

} // namespace

QString DefaultNewDatabaseFolder()
{
    return QDir(QDir::homePath()).filePath(QStringLiteral("Zentaro Database")) + QLatin1Char('/');
}

bool CreateNewDatabase(const QString& APath, bool ASamples)
{
    return CreateNewDatabase(APath, ASamples, SeedDataFolder());
}

bool CreateNewDatabase(const QString& APath, bool ASamples, const QString& ASeedFolder)
{
    // The module is dereferenced from here on, so its absence is raised as an error rather than
    // shown as a refusal.
    if (!DMZentaro)
        throw EError(QStringLiteral("The database module does not exist."));
    TDMZentaro& dm = *DMZentaro;

    // 1. The seed file of the lookup lists.
    const QString seedFile = QDir(ASeedFolder).filePath(QStringLiteral("DatabaseInfo.dat"));
    // Tested before the path is asked for and before an old file is removed, so a missing seed
    // file costs the user nothing.
    if (!QFileInfo::exists(seedFile)) {
        ShowInformation(QDir::toNativeSeparators(seedFile) + kCrLf + tr("Does not exist.") + kCrLf
                        + tr("Reinstalling the application may fix this problem."));
        return false;
    }

    // 2. The path.
    const QString path = TrimText(APath).isEmpty() ? pathFromDialog() : pathFromText(APath);
    if (path.isEmpty())
        return false;

    // 3. An existing file: never the open database; others only when the user agrees.
    if (QFileInfo::exists(path)) {
        if (dm.DatabaseOpen() && SameDatabasePath(dm.FDatabasePath + dm.FDatabaseName, path)) {
            ShowInformation(cannotReplaceText());
            return false;
        }
        // An answer other than mbYes counts as a refusal.
        if (AskConfirmation(tr("File") + QLatin1Char(' ') + path + QLatin1Char(' ') + tr("already exists.") + kCrLf
                            + tr("Do you want to replace it?"))
            != TMsgDlgBtn::mbYes)
            return false;
        // The old file has to go first, since the creation core throws when the path already
        // exists.
        if (!QFile::remove(path)) {
            ShowInformation(cannotReplaceText());
            return false;
        }
    }

    // 4. to 9. The file, its rows, the template and the samples.
    std::unique_ptr<HvxWaitBox> box = WaitUi().showStatus(tr("Creating Database..."));
    box->refresh();
    const bool secondWasConnected = dm.FDConnection2->connected();
    // Tells who cleans up. Until CreateDatabaseFile returns, that function removes its own
    // unfinished file; from then on the file has to be deleted here.
    bool made = false;
    try {
        CreateDatabaseOptions options;
        options.user = Settings->DatabaseUser;
        options.password = Settings->DatabasePassword;
        options.facts = NewDatabaseFacts::make(TDMZentaro::ExpectedDatabaseVersion());
        // The sample file is left unset in the options because the samples are imported below,
        // after the template is saved.
        options.lookupSeedFile = seedFile;
        CreateDatabaseFile(path, options);
        made = true;
        box->refresh();

        dm.FDConnection2->close();
        dm.FDConnection2->setParams(TDMZentaro::ConnectParamsFor(path));
        dm.FDConnection2->open();
        bool ok = writeQuantityTemplate(dm);
        if (ok && ASamples) {
            const QString samples = QDir(ASeedFolder).filePath(QStringLiteral("SampleData.dat"));
            // A failed import is shown here and becomes a plain false, unlike the other errors,
            // which are thrown on. A missing sample file counts as zero items, not as a failure.
            try {
                ImportSampleData(dm.FDConnection2->attachment(), samples);
            } catch (const std::exception& e) {
                ShowError(ExceptionMessage(e));
                ok = false;
            }
        }
        dm.FDConnection2->close();
        box->refresh();
        if (!ok) {
            // Restoring closes the connection to the new file, so it must come before the removal;
            // an open attachment could keep the file from being deleted.
            restoreSecondConnection(dm, secondWasConnected);
            QFile::remove(path);
            return false;
        }
    } catch (...) {
        restoreSecondConnection(dm, secondWasConnected);
        if (made)
            QFile::remove(path);
        throw;
    }
    restoreSecondConnection(dm, secondWasConnected);

    // 12. Known, not the main database.
    box.reset();
    AddDatabaseToList(path, false);
    return true;
}
