/*
 * Drives the database manager through its commands on real database files: open, change, remove,
 * create, backup, restore, shrink, check, and a typed statement. The fixture lists two databases
 * and opens coins.fdb with twelve items. A test scripts the file dialogs, queues the message
 * answers where a question is expected, and then triggers the action or calls its slot. The result
 * is read from the messages, the window's flags, labels and log, and the rows in the file. Restore
 * and shrink replace the file of the open database, so those tests also look at whether the
 * connections are back and whether other attachments were let go.
 */
#include "data/ZentaroBackupTestSupport.h"

#include "databasewindows/FormZentaroDatabaseManage.h"
#include "data/ZentaroKnownDatabases.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// Also answers the save dialog.
class SavingFileDialogs : public ScriptedFileDialogs
{
public:
    // Records the start folder and filter in the same lists as the base class and ignores the
    // first argument.
    QString getSaveFileName(const QString&, const QString& startFolder, const QString& filter) override
    {
        folders << startFolder;
        filters << filter;
        return saveAnswer;
    }
    // Returned as it is, blanks included. It is kept apart from the answer for opening, and while
    // empty it stands for a cancelled dialog.
    QString saveAnswer;
};

class DatabaseManageTest : public BackupTest
{
protected:
    // coins.fdb is opened last, after the other database was listed, and so takes the first place
    // in the list. The tests rely on index 0 being the open database and index 1 the other one.
    void SetUp() override
    {
        BackupTest::SetUp();
        db = databaseWithItems(QStringLiteral("coins.fdb"), 12);
        other = newDatabase(QStringLiteral("more/Dad's coins.fdb"));
        AddDatabaseToList(other, false);
        ASSERT_TRUE(OpenDatabase(db));
        messages.clear();
    }

    // Needs the main connection open; tests that replace the file assert this before they count.
    int items() { return dm->FDConnection1->execSQLScalar(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")).toInt(); }
    // Works for a window that was never shown, as is the case in most of these tests, where
    // isVisible would be false.
    static bool shows(QWidget* w, QWidget* panel) { return panel->isVisibleTo(w); }

    SavingFileDialogs files;
    ScriptedWaitUi waitUi;
    QString db;
    QString other;
};

} // namespace

TEST_F(DatabaseManageTest, OpensWithTheCommandsTheListAndTheOpenDatabase)
{
    TfrmZentaroDatabaseManage w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Manage Database"));
    EXPECT_TRUE(shows(&w, w.panDatabase));
    EXPECT_FALSE(shows(&w, w.panProcess));
    EXPECT_FALSE(shows(&w, w.panDebug));
    // The flags start as false, so a true one later comes from an action of this very window.
    for (bool flag : {w.bDatabaseListChange, w.bDatabaseChange, w.bDatabaseRestore, w.bDatabaseBackup, w.bDatabaseChecked})
        EXPECT_FALSE(flag);
    // The documented components, by name.
    for (const char* name : {"panDatabase", "panProcess", "panDebug", "panProgressBar", "cbDatabaseList", "labDatabaseName",
                             "labDatabasePath", "labDatabaseID", "labProgress", "ProgressBar", "dbeMemo", "memDebug"})
        EXPECT_NE(w.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    const QStringList actions = {"acnDatabaseOpen", "acnDatabaseCreate", "acnDatabaseBackup", "acnDatabaseRestore",
                                 "acnDatabaseCheck", "acnDatabaseShrink", "acnShowDebug"};
    for (const QString& name : actions)
        EXPECT_NE(w.findChild<QAction*>(name), nullptr) << name.toStdString();
    EXPECT_EQ(w.acnDatabaseCheck->text(), QStringLiteral("Check if Database works properly"));
    EXPECT_EQ(w.acnShowDebug->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+X")));

    ASSERT_EQ(w.cbDatabaseList->count(), 2);
    EXPECT_EQ(w.cbDatabaseList->currentIndex(), 0);
    EXPECT_EQ(w.cbDatabaseList->itemText(0), DatabaseListItem(db));
    EXPECT_EQ(w.cbDatabaseList->placeholderText(), DatabaseListItem(db));
    EXPECT_EQ(w.labDatabaseName->text(), QStringLiteral("coins.fdb"));
    EXPECT_EQ(w.labDatabaseID->text(), dm->FDatabaseID);
    EXPECT_FALSE(w.labDatabaseID->text().isEmpty());

    // Without an open database the labels are empty and the backup commands off.
    dm->FDConnection2->close();
    dm->FDConnection1->close();
    // A new window is needed, because list, labels and enabled commands are filled in when it is
    // built.
    TfrmZentaroDatabaseManage closed;
    EXPECT_TRUE(closed.labDatabaseName->text().isEmpty());
    EXPECT_FALSE(closed.acnDatabaseBackup->isEnabled());
    EXPECT_FALSE(closed.acnDatabaseShrink->isEnabled());
}

TEST_F(DatabaseManageTest, ChangeOpensTheChosenEntryAndRemoveDropsOne)
{
    TfrmZentaroDatabaseManage w;
    // Choosing an entry changes just the shown text; the database is opened by the button.
    w.cbDatabaseList->setCurrentIndex(1);
    EXPECT_EQ(w.cbDatabaseList->placeholderText(), DatabaseListItem(other));
    w.btnChangeClick();
    // The path is kept with its trailing delimiter, so putting the two parts together gives the
    // full file name.
    EXPECT_TRUE(SameDatabasePath(dm->FDatabasePath + dm->FDatabaseName, other));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Database successfully opened.")});
    EXPECT_TRUE(w.bDatabaseChange);
    EXPECT_EQ(w.labDatabaseName->text(), QStringLiteral("Dad's coins.fdb"));
    // The newly opened database has moved to the top, which leaves coins.fdb at index 1 for the
    // removal below.
    EXPECT_EQ(w.cbDatabaseList->itemText(0), DatabaseListItem(other));

    // The open database cannot be removed; the other one can.
    messages.clear();
    w.cbDatabaseList->setCurrentIndex(0);
    w.btnRemoveClick();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("You cannot remove an opened database.")});
    EXPECT_FALSE(w.bDatabaseListChange);
    messages.clear();
    w.cbDatabaseList->setCurrentIndex(1);
    w.btnRemoveClick();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Database successfully removed.")});
    EXPECT_TRUE(w.bDatabaseListChange);
    EXPECT_EQ(w.cbDatabaseList->count(), 1);
    // The slash matters: "Dad's coins.fdb" also ends in "coins.fdb" and would match without it.
    EXPECT_EQ(KnownDatabasePaths().filter(QStringLiteral("/coins.fdb")).size(), 0);
    EXPECT_EQ(KnownDatabasePaths().size(), 1);
}

TEST_F(DatabaseManageTest, OpenTakesTheChosenFile)
{
    TfrmZentaroDatabaseManage w;
    // The blanks check that the path is trimmed before it is opened.
    files.answer = QStringLiteral("  ") + other + QStringLiteral(" ");
    w.acnDatabaseOpen->trigger();
    EXPECT_EQ(files.filters, QStringList{QStringLiteral("Zentaro Database (*.fdb)")});
    EXPECT_TRUE(SameDatabasePath(dm->FDatabasePath + dm->FDatabaseName, other));
    EXPECT_TRUE(w.bDatabaseChange);
    EXPECT_EQ(w.labDatabaseName->text(), QStringLiteral("Dad's coins.fdb"));

    // Cancelled: nothing changes.
    TfrmZentaroDatabaseManage again;
    // An empty path is what a file dialog gives back on Cancel. The new window above starts with
    // its flags false again.
    files.answer.clear();
    messages.clear();
    again.acnDatabaseOpen->trigger();
    EXPECT_FALSE(again.bDatabaseChange);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(DatabaseManageTest, ZipBackupAndRestoreThroughTheWindow)
{
    const QStringList before = fingerprint(db);
    TfrmZentaroDatabaseManage w;
    QList<int> progress;
    // valueChanged fires only when the value differs, so a last entry of 100 means that the bar
    // reached its end and was not set back afterwards.
    QObject::connect(w.ProgressBar, &QProgressBar::valueChanged, [&](int v) { progress << v; });
    QString asked;
    // A folder that does not exist yet, typed without a trailing delimiter.
    const QString folder = tempPath(QStringLiteral("backups/b"));
    // Stands in for the folder dialog and notes where it would have started. Two levels of the
    // answer are missing, "backups" and "b", so the window has to create the whole path.
    w.chooseBackupFolder = [&](const QString& start) {
        asked = start;
        return folder;
    };
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    w.acnDatabaseBackup->trigger();
    // The dialog starts in the folder of the open database.
    EXPECT_EQ(asked, dm->FDatabasePath);
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("The specified directory does not exist. Do you want to create it?"),
                                             QStringLiteral("Backup successfully created.")}));
    const QString archive = folder + QStringLiteral("/coins.brwbk");
    // The archive holds the database file alone, under its plain name without a folder.
    EXPECT_EQ(zipEntries(archive), QStringList{QStringLiteral("coins.fdb")});
    EXPECT_TRUE(w.bDatabaseBackup);
    EXPECT_TRUE(shows(&w, w.panDatabase));
    EXPECT_FALSE(shows(&w, w.panProcess));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 100);
    // The log is compared line by line; each empty QString is a blank line between two steps.
    EXPECT_EQ(w.dbeMemo->toPlainText().split(u'\n'),
              (QStringList{QStringLiteral("Database Backup"), QString(),
                           QStringLiteral("Backup file: ") + QDir::toNativeSeparators(archive), QString(),
                           QStringLiteral("Creating Backup...")}));
    EXPECT_EQ(dm->FDConnection1->execSQLScalar(QStringLiteral("SELECT DATABASE_LAST_BACKUP FROM COM_DATABASE")).toDate(),
              QDate::currentDate());
    EXPECT_TRUE(dm->FDConnection1->connected());

    // Restore it over a changed database: "No" changes nothing, "Yes" brings the content back.
    dm->FDConnection1->execSQL(QStringLiteral("DELETE FROM CON_COLLECTION"));
    // The archive just made becomes the answer for the open dialog. It holds twelve rows while the
    // database now has none, so the count shows which content is in place.
    files.answer = archive;
    messages.clear();
    messages.queueAnswer(TMsgDlgBtn::mbNo);
    w.acnDatabaseRestore->trigger();
    EXPECT_EQ(items(), 0);
    EXPECT_FALSE(w.bDatabaseRestore);

    messages.clear();
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    w.acnDatabaseRestore->trigger();
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("Restoring a backup by overwriting the current database.\r\n"
                                                            "Are you sure that you want to proceed?"),
                                             QStringLiteral("Database successfully restored.")}));
    EXPECT_TRUE(w.bDatabaseRestore);
    ASSERT_TRUE(dm->FDConnection1->connected());
    // The restore has to bring back both connections, not just the main one.
    ASSERT_TRUE(dm->FDConnection2->connected());
    EXPECT_EQ(items(), 12);
    // Both connections are closed so that the fingerprint is taken from the file as the restore
    // left it.
    dm->FDConnection2->close();
    dm->FDConnection1->close();
    QStringList restored = fingerprint(db);
    // Only the backup date differs from the state before the backup.
    EXPECT_EQ(restored.filter(QStringLiteral("CON_COLLECTION:")), before.filter(QStringLiteral("CON_COLLECTION:")));
}

TEST_F(DatabaseManageTest, RestoreOfADamagedBackupKeepsTheDatabaseOpen)
{
    TfrmZentaroDatabaseManage w;
    const QString damaged = tempPath(QStringLiteral("damaged.brwbk"));
    // Begins like a zip file but holds no archive. The blank after \x04 also ends the hex escape,
    // which would otherwise swallow the "da" of "damaged".
    writeFile(damaged, QByteArray("PK\x03\x04 damaged").repeated(50));
    const QString damagedFbk = tempPath(QStringLiteral("damaged.fbk"));
    writeFile(damagedFbk, QByteArray("not a backup").repeated(50));
    // The same window takes both files in turn, so it must still work after a failed restore.
    for (const QString& file : {damaged, damagedFbk}) {
        SCOPED_TRACE(file.toStdString());
        files.answer = file;
        messages.clear();
        messages.queueAnswer(TMsgDlgBtn::mbYes);
        w.acnDatabaseRestore->trigger();
        // The question and then the error. Fatal on another count, since the next line reads the
        // second entry.
        ASSERT_EQ(messages.shown().size(), 2);
        EXPECT_EQ(messages.shown()[1].type, TMsgDlgType::mtError);
        EXPECT_FALSE(w.bDatabaseRestore);
        ASSERT_TRUE(dm->FDConnection1->connected());
        EXPECT_EQ(items(), 12);
        EXPECT_TRUE(shows(&w, w.panDatabase));
    }
    // A file that is gone by the time of the answer.
    files.answer = tempPath(QStringLiteral("gone.fbk"));
    messages.clear();
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    w.acnDatabaseRestore->trigger();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("The specified file does not exist."));
    EXPECT_TRUE(dm->FDConnection1->connected());
}

TEST_F(DatabaseManageTest, ShrinkKeepsTheRowsAndLogsItsSteps)
{
    // The whole fingerprint is compared at the end, unlike in the backup test. The shrink makes a
    // backup on its way, and a backup date written by it would show as a difference.
    const QStringList before = fingerprint(db);
    TfrmZentaroDatabaseManage w;
    // No answer is queued, because the shrink starts without a question.
    w.acnDatabaseShrink->trigger();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Database successfully shrinked.")});
    // The path stays the same, yet a shrink counts as a change of the database.
    EXPECT_TRUE(w.bDatabaseChange);
    EXPECT_EQ(w.dbeMemo->toPlainText().split(u'\n'),
              (QStringList{QStringLiteral("Database Shrink"), QString(), QStringLiteral("  Creating Backup..."), QString(),
                           QStringLiteral("  Backup successfully created."), QString(), QStringLiteral("  Shrinking Database..."),
                           QString(), QStringLiteral("  Deleting Temporary Files..."), QString(),
                           QStringLiteral("Database successfully shrinked.")}));
    ASSERT_TRUE(dm->FDConnection1->connected());
    EXPECT_EQ(items(), 12);
    // The filter also catches the second database in its subfolder. Beyond these two, a temporary
    // backup or copy left by the shrink would appear here.
    EXPECT_EQ(filesBelow(QFileInfo(db).absolutePath()).filter(QStringLiteral("coins")),
              (QStringList{QStringLiteral("coins.fdb"), QStringLiteral("more/Dad's coins.fdb")}));
    dm->FDConnection2->close();
    dm->FDConnection1->close();
    EXPECT_EQ(fingerprint(db), before);
}

TEST_F(DatabaseManageTest, DebugPanelRunsTheTypedStatement)
{
    TfrmZentaroDatabaseManage w;
    w.show();
    w.activateWindow();
    // A shortcut reaches its action only in an active window, so the key press has to wait for
    // that. Without it the panel would stay hidden for a reason that has nothing to do with the
    // window's code.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(w.panDebug->isVisible());
    EXPECT_FALSE(w.panDatabase->isVisible());

    // The outer blanks and the line break must not disturb the statement. The doubled apostrophe
    // stands for one, so the stored value is x'y, and with no WHERE clause it goes to all twelve
    // rows.
    w.memDebug->setPlainText(QStringLiteral("  UPDATE CON_COLLECTION SET SERIES = 'x''y'  \n"));
    w.btnRunClick();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Done")});
    EXPECT_EQ(dm->FDConnection1->execSQLScalar(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE SERIES = 'x''y'")).toInt(), 12);

    messages.clear();
    w.memDebug->setPlainText(QStringLiteral("UPDATE NO_SUCH_TABLE SET X = 1"));
    w.btnRunClick();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtError);
    // The failed statement must not leave its transaction open, or later work on the main
    // connection would run inside it.
    EXPECT_FALSE(dm->FDConnection1->inTransaction());
    w.reject();
    // QDialog::reject would normally give Rejected. Here the window ends as Accepted, so closing
    // it does not look like a cancel to its caller.
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(DatabaseManageTest, CheckCompletesTheSchemaOfTheOpenDatabase)
{
    // Dropping one column makes the schema incomplete while the rows stay.
    dm->FDConnection1->execSQL(QStringLiteral("ALTER TABLE CON_COLLECTION DROP CUSTOM3"));
    // The system table has one row for each column of a table, so the count is 0 while CUSTOM3 is
    // missing and 1 once the check has added it again.
    const QString count = QStringLiteral(
        "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'CON_COLLECTION' AND RDB$FIELD_NAME = 'CUSTOM3'");
    ASSERT_EQ(dm->FDConnection1->execSQLScalar(count).toInt(), 0);
    TfrmZentaroDatabaseManage w;
    w.checkOptions.holdMilliseconds = 0;
    ASSERT_TRUE(w.acnDatabaseCheck->isEnabled());
    w.acnDatabaseCheck->trigger();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Database successfully checked.")});
    EXPECT_TRUE(w.bDatabaseChecked);
    EXPECT_EQ(dm->FDConnection1->execSQLScalar(count).toInt(), 1);
    EXPECT_EQ(items(), 12);
}

TEST_F(DatabaseManageTest, CreateMakesAListedDatabaseAndOpensItOnYes)
{
    QDir().mkpath(tempPath(QStringLiteral("new")));
    struct Case
    {
        const char* chosen;
        TMsgDlgBtn answer;
        const char* made;
    };
    // "Fresh.db" has its extension replaced and "Second" has none and gets one, so both end in
    // .fdb. The "No" case comes first, because its expected label coins.fdb needs the fixture's
    // database to be still open.
    for (const Case& c : {Case{"new/Fresh.db", TMsgDlgBtn::mbNo, "new/Fresh.fdb"}, Case{" new/Second ", TMsgDlgBtn::mbYes, "new/Second.fdb"}}) {
        SCOPED_TRACE(c.chosen);
        TfrmZentaroDatabaseManage w;
        // Points the window to the Resource folder of the source tree through the build's macro,
        // so the test does not depend on the folder it is started from.
        w.seedFolder = QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath(QStringLiteral("../../Resource"));
        // The name is trimmed before tempPath, as its blank would otherwise end up in the middle
        // of the path. One blank then goes in front of the full path for the window to trim.
        files.saveAnswer = QStringLiteral(" ") + tempPath(QString::fromUtf8(c.chosen).trimmed());
        messages.clear();
        messages.queueAnswer(c.answer);
        w.acnDatabaseCreate->trigger();
        const QString made = tempPath(QString::fromUtf8(c.made));
        ASSERT_TRUE(QFileInfo(made).isFile());
        EXPECT_EQ(messages.texts().first(), QStringLiteral("Database successfully created.\r\nDo you want to open a new database?"));
        EXPECT_TRUE(w.bDatabaseListChange);
        // The new file may stand either among the known databases or as the main one.
        EXPECT_TRUE(KnownDatabasePaths().contains(made) || MainDatabaseFromList() == made);
        const bool opened = c.answer == TMsgDlgBtn::mbYes;
        EXPECT_EQ(w.bDatabaseChange, opened);
        EXPECT_EQ(SameDatabasePath(dm->FDatabasePath + dm->FDatabaseName, made), opened);
        EXPECT_EQ(w.labDatabaseName->text(), opened ? QFileInfo(made).fileName() : QStringLiteral("coins.fdb"));
        // "Yes" adds a second message after the one that asks; "No" ends with the question.
        EXPECT_EQ(messages.texts().size(), opened ? 2 : 1);
    }
}

// A page that reads pictures through an attachment of its own (as the collection page does)
// lets it go when the main connection closes; restore and shrink then replace the file, and the
// page may attach again.
TEST_F(DatabaseManageTest, RestoreAndShrinkWorkWhileAPageKeepsAnAttachmentOfItsOwn)
{
    std::unique_ptr<fb::Attachment> pageAttachment = fb::Attachment::attach(TDMZentaro::ConnectParamsFor(db));
    int released = 0;
    // Plays the part of the page. Signals for opening, and those that come when nothing is held,
    // are skipped, so released counts real releases.
    const QMetaObject::Connection hook = QObject::connect(dm->FDConnection1, &Connection::connectedChanged, [&](bool on) {
        if (on || !pageAttachment)
            return;
        ++released;
        pageAttachment.reset();
    });

    TfrmZentaroDatabaseManage w;
    w.show();
    // Taken before any action, while the window shows its database panel, as the size to come back
    // to.
    const QSize shown = w.size();
    const QString folder = tempPath(QStringLiteral("backups"));
    w.chooseBackupFolder = [&](const QString&) { return folder; };
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    w.acnDatabaseBackup->trigger();
    EXPECT_EQ(released, 0);  // a backup reads the open file; nobody needs to let go
    // The log panel made room for itself; the window is back at its size with the database panel.
    EXPECT_EQ(w.size(), shown);

    dm->FDConnection1->execSQL(QStringLiteral("DELETE FROM CON_COLLECTION"));
    files.answer = folder + QStringLiteral("/coins.brwbk");
    messages.clear();
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    w.acnDatabaseRestore->trigger();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Database successfully restored."));
    // The restore had to close the main connection, which made the page let go once.
    EXPECT_EQ(released, 1);
    ASSERT_TRUE(dm->FDConnection1->connected());
    EXPECT_EQ(items(), 12);

    // The page attaches again to the restored file, so the shrink meets a second foreign
    // attachment and released goes from 1 to 2.
    pageAttachment = fb::Attachment::attach(TDMZentaro::ConnectParamsFor(db));
    messages.clear();
    w.acnDatabaseShrink->trigger();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Database successfully shrinked.")});
    EXPECT_EQ(released, 2);
    ASSERT_TRUE(dm->FDConnection1->connected());
    EXPECT_EQ(items(), 12);
    EXPECT_EQ(w.size(), shown);
    // The hook refers to locals of this test, and the main connection lives on after them.
    QObject::disconnect(hook);
}
