/*
 * Drives the backup and restore window against a database of eight items: the panels and texts of
 * its two form types, a backup into a folder that is missing or cannot be made, and restores that
 * succeed or fail. Scripted file dialogs and message answers stand in for the user, so an answer
 * has to be queued before the click that asks for it. Where a test sets FFormType it does so
 * before FormShow, which applies it to the window. The outcome is read from the messages, the
 * dialog result, the visible panel and the rows behind the main connection.
 */
#include "data/ZentaroBackupTestSupport.h"

#include "databasewindows/FormZentaroBackupRestore.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class BackupRestoreWindowTest : public BackupTest
{
protected:
    void SetUp() override
    {
        BackupTest::SetUp();
        db = databaseWithItems(QStringLiteral("coins.fdb"), 8);
        ASSERT_TRUE(dm->SetConnection(db));
        // Drops whatever was reported while the database was prepared, so that a test can compare
        // the whole list of messages.
        messages.clear();
    }

    // Counts through the main connection, so that connection must be open; after a restore the
    // tests assert this first.
    int items() { return dm->FDConnection1->execSQLScalar(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")).toInt(); }
    // isVisibleTo tells whether the panel would be seen if the window were shown. isVisible would
    // be false here, as these windows never appear on the screen.
    static bool shows(QWidget* w, QWidget* panel) { return panel->isVisibleTo(w); }

    ScriptedFileDialogs files;
    ScriptedWaitUi waitUi;
    QString db;
};

} // namespace

TEST_F(BackupRestoreWindowTest, EachFormTypeShowsItsPanelAndTexts)
{
    // Set before FormShow, which copies it into the target field for the backup type with native
    // separators. For the restore type the field stays empty.
    Settings->BackupFolder = tempPath(QStringLiteral("saved"));
    struct Case
    {
        int type;
        const char* caption;
        const char* action;
        bool backupPanel;
    };
    for (const Case c : {Case{1, "Database Backup", "Backup", true}, Case{2, "Database Restore", "Restore", false}}) {
        SCOPED_TRACE(c.type);
        TfrmZentaroDatabaseBackupRestore w;
        w.FFormType = c.type;
        w.FormShow();
        EXPECT_EQ(w.windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(w.gbBackupRestore->title(), QString::fromLatin1(c.caption));
        EXPECT_EQ(w.btnAction->text(), QString::fromLatin1(c.action));
        EXPECT_EQ(shows(&w, w.panBackup), c.backupPanel);
        EXPECT_EQ(shows(&w, w.panRestore), !c.backupPanel);
        EXPECT_FALSE(shows(&w, w.panMemo));
        EXPECT_EQ(w.dbeTargedDirectory->text(), c.backupPanel ? QDir::toNativeSeparators(Settings->BackupFolder) : QString());
        EXPECT_TRUE(w.dbeSourceFile->text().isEmpty());
        // findChild looks up the object name, not the member, so a widget must carry its name as
        // objectName too.
        for (const char* name : {"gbBackupRestore", "panBackup", "panRestore", "panMemo", "dbeTargedDirectory", "dbeSourceFile",
                                 "dbeMemo", "btnAction", "btnCancel"})
            EXPECT_NE(w.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    }
}

TEST_F(BackupRestoreWindowTest, BackupShowsTheServiceLinesWhileItRuns)
{
    TfrmZentaroDatabaseBackupRestore w;
    w.FFormType = 1;
    w.FormShow();
    // A one-letter folder that does not exist, typed without the trailing delimiter.
    const QString folder = tempPath(QStringLiteral("b"));
    w.dbeTargedDirectory->setText(folder);
    int linesWhileBusy = 0;
    // Counts changes in the number of log lines, and only while the window is busy. Lines added in
    // one go after the work would leave the counter at 0.
    QObject::connect(w.dbeMemo, &QPlainTextEdit::blockCountChanged, [&] {
        if (w.busy())
            ++linesWhileBusy;
    });
    // Queued before the click, because btnActionClick asks about the folder and finishes the
    // backup before it returns.
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    w.btnActionClick();

    // The window puts the missing delimiter into the field itself.
    EXPECT_EQ(w.dbeTargedDirectory->text(), folder + QDir::separator());
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("The specified directory does not exist. Do you want to create it?"),
                                             QStringLiteral("Backup successfully created.")}));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The backup takes its name from the database: coins.fdb gives coins.fbk.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/coins.fbk")).isFile());
    EXPECT_TRUE(shows(&w, w.panMemo));
    EXPECT_FALSE(shows(&w, w.panBackup));
    const QStringList lines = w.dbeMemo->toPlainText().split(u'\n');
    EXPECT_GT(lines.size(), 10);
    EXPECT_TRUE(lines.last().contains(QStringLiteral("closing file, committing, and finishing"))) << lines.last().toStdString();
    // The lines came one by one while the service worked, not all at the end.
    EXPECT_GT(linesWhileBusy, 10);
    // A successful backup also records its date in the database.
    EXPECT_EQ(dm->FDConnection1->execSQLScalar(QStringLiteral("SELECT DATABASE_LAST_BACKUP FROM COM_DATABASE")).toDate(),
              QDate::currentDate());
}

TEST_F(BackupRestoreWindowTest, BackupIntoAFolderThatCannotBeMade)
{
    // Neither FFormType nor FormShow is used here; a new window acts as the backup form from the
    // start.
    TfrmZentaroDatabaseBackupRestore w;
    // A plain file stands where the parent folder would have to be, so "file/sub" cannot be
    // created whatever the rights of the user.
    writeFile(tempPath(QStringLiteral("file")), "x");
    w.dbeTargedDirectory->setText(tempPath(QStringLiteral("file/sub")));
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    w.btnActionClick();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Cannot create specified directory."));
    EXPECT_NE(w.result(), QDialog::Accepted);
    // The failure comes before the switch to the log panel, so another folder can be typed at
    // once.
    EXPECT_TRUE(shows(&w, w.panBackup));

    // "No" leaves the window as it was.
    messages.clear();
    w.dbeTargedDirectory->setText(tempPath(QStringLiteral("new")));
    messages.queueAnswer(TMsgDlgBtn::mbNo);
    w.btnActionClick();
    // Just the question about the folder; a "No" is not followed by an error message.
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(tempPath(QStringLiteral("new"))));
    EXPECT_TRUE(shows(&w, w.panBackup));
}

TEST_F(BackupRestoreWindowTest, RestoreReplacesTheOpenDatabase)
{
    const QString fbk = tempPath(QStringLiteral("coins.fbk"));
    fb::backupDatabase(TDMZentaro::ConnectParamsFor(db), fbk);
    // The backup holds eight rows and the open database now none, so the count tells the two
    // apart: 0 is untouched, 8 is restored.
    dm->FDConnection1->execSQL(QStringLiteral("DELETE FROM CON_COLLECTION"));

    TfrmZentaroDatabaseBackupRestore w;
    w.FFormType = 2;
    w.FormShow();
    // The blanks around the path check that the window trims the answer before it fills the field.
    files.answer = QStringLiteral(" ") + fbk + QStringLiteral(" ");
    w.btnSourceFile->click();
    EXPECT_EQ(w.dbeSourceFile->text(), fbk);
    EXPECT_EQ(files.filters, QStringList{QStringLiteral("Zentaro Backup (*.fbk)")});

    // "No": nothing happens, the window stays.
    messages.queueAnswer(TMsgDlgBtn::mbNo);
    w.btnActionClick();
    EXPECT_EQ(items(), 0);
    EXPECT_TRUE(shows(&w, w.panRestore));
    EXPECT_NE(w.result(), QDialog::Accepted);

    // A page that keeps an attachment of its own lets it go when the main connection closes.
    std::unique_ptr<fb::Attachment> pageAttachment = fb::Attachment::attach(TDMZentaro::ConnectParamsFor(db));
    // An attachment of its own keeps the file in use, so the restore can replace it only after
    // this hook has run. The pointer is empty afterwards only if the main connection was really
    // closed.
    const QMetaObject::Connection hook = QObject::connect(dm->FDConnection1, &Connection::connectedChanged, [&](bool on) {
        if (!on)
            pageAttachment.reset();
    });
    messages.clear();
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    w.btnActionClick();
    // The main connection outlives this test body, while the hook refers to the local
    // pageAttachment, so it has to be cut here.
    QObject::disconnect(hook);
    EXPECT_FALSE(pageAttachment);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Database successfully restored."));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    ASSERT_TRUE(dm->FDConnection1->connected());
    EXPECT_EQ(items(), 8);
    EXPECT_TRUE(w.dbeMemo->toPlainText().contains(QStringLiteral("finishing, closing, and going home")));
    // Just the backup and the database remain; a working copy left over from the restore would
    // show up in this list.
    EXPECT_EQ(filesBelow(tempDir()).filter(QStringLiteral("coins")), (QStringList{QStringLiteral("coins.fbk"), QStringLiteral("coins.fdb")}));
}

TEST_F(BackupRestoreWindowTest, FailedRestoreKeepsTheDatabaseAndTheWindow)
{
    const QString fbk = tempPath(QStringLiteral("coins.fbk"));
    fb::backupDatabase(TDMZentaro::ConnectParamsFor(db), fbk);
    const QByteArray bytes = readFile(fbk);
    // Half of the file still begins like a backup but ends too early, so the restore fails on its
    // content and not on a missing file.
    writeFile(fbk, bytes.left(bytes.size() / 2));

    TfrmZentaroDatabaseBackupRestore w;
    w.FFormType = 2;
    w.FormShow();
    w.dbeSourceFile->setText(fbk);
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    w.btnActionClick();
    // The question and then the error. Fatal on another count, because the next line reads the
    // second entry.
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown()[1].type, TMsgDlgType::mtError);
    EXPECT_NE(w.result(), QDialog::Accepted);
    // After a failure the log stays in view and the window is no longer busy, so the lines can be
    // read and another try started.
    EXPECT_TRUE(shows(&w, w.panMemo));
    EXPECT_FALSE(w.busy());
    ASSERT_TRUE(dm->FDConnection1->connected());
    // The eight rows are those of the old file, which the cut backup did not replace.
    EXPECT_EQ(items(), 8);

    // A file that does not exist.
    messages.clear();
    w.dbeSourceFile->setText(tempPath(QStringLiteral("missing.fbk")));
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    w.btnActionClick();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("The specified file does not exist."));
    EXPECT_TRUE(dm->FDConnection1->connected());
}
