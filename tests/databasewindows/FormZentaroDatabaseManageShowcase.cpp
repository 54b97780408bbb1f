// Not a check: shows the database manager or the backup and restore window on a real display.
//   screenshot out.png 6 -- env QT_QPA_PLATFORM=xcb ZENTARO_WINDOW=manage build/tests/test_databasewindows --gtest_also_run_disabled_tests --gtest_filter='*Showcase*'
// ZENTARO_WINDOW: manage, manage-process, manage-debug, backup, backup-log, restore.

#include "data/ZentaroBackupTestSupport.h"

#include "databasewindows/FormZentaroBackupRestore.h"
#include "databasewindows/FormZentaroDatabaseManage.h"
#include "data/ZentaroKnownDatabases.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>

class DatabaseWindowShowcase : public BackupTest
{
};

// The DISABLED_ prefix keeps this out of normal runs, where it would hold up the suite until the
// timer ends.
TEST_F(DatabaseWindowShowcase, DISABLED_ShowsTheWindow)
{
    const QString db = databaseWithItems(QStringLiteral("My Coins.fdb"), 5);
    AddDatabaseToList(newDatabase(QStringLiteral("Dad's coins.fdb")), false);
    ASSERT_TRUE(OpenDatabase(db));
    Settings->BackupFolder = tempPath(QStringLiteral("Backups"));
    // Without the variable the plain manager window is shown.
    const QString which = qEnvironmentVariable("ZENTARO_WINDOW", QStringLiteral("manage"));
    std::unique_ptr<QDialog> window;
    if (which.startsWith(QStringLiteral("manage"))) {
        // The typed pointer reaches the panels; the unique_ptr owns the window and deletes it at
        // the end of the test.
        auto* w = new TfrmZentaroDatabaseManage;
        window.reset(w);
        if (which == QStringLiteral("manage-process")) {
            // The progress view is posed by hand and no backup runs.
            w->panDatabase->hide();
            w->panProcess->show();
            w->labProgress->setText(QStringLiteral("Database Backup"));
            w->ProgressBar->setValue(60);
            w->dbeMemo->setPlainText(QStringLiteral("Database Backup\n\nBackup file: %1\n\nCreating Backup...")
                                         .arg(QDir::toNativeSeparators(tempPath(QStringLiteral("Backups/My Coins.brwbk")))));
        } else if (which == QStringLiteral("manage-debug")) {
            w->acnShowDebug->trigger();
            w->memDebug->setPlainText(QStringLiteral("UPDATE CON_COLLECTION SET SYNC = 1"));
        }
    } else {
        auto* w = new TfrmZentaroDatabaseBackupRestore;
        window.reset(w);
        // Set before show, while panels and fields are changed after it. Anything but "restore"
        // gives type 1, the backup form.
        w->FFormType = which == QStringLiteral("restore") ? 2 : 1;
        w->show();
        if (which == QStringLiteral("backup-log")) {
            w->panBackup->hide();
            w->panMemo->show();
            // This one is a real backup, whose lines go to the memo through the callback. It
            // finishes before the event loop starts.
            fb::backupDatabase(TDMZentaro::ConnectParamsFor(db), tempPath(QStringLiteral("x.fbk")),
                               [&](const QString& line) { w->dbeMemo->appendPlainText(line); });
        } else if (which == QStringLiteral("restore")) {
            w->dbeSourceFile->setText(tempPath(QStringLiteral("Backups/My Coins.fbk")));
        }
    }
    window->show();
    // The time is added to five seconds: 2000 gives 7000 ms, and a missing or unreadable value
    // counts as 0 and gives 5000. The timer must be set before exec, which blocks until quit.
    QTimer::singleShot(qEnvironmentVariableIntValue("ZENTARO_SHOW_MS") + 5000, qApp, &QApplication::quit);
    QApplication::exec();
}
