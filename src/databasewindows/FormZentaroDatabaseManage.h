#pragma once

// "Manage Database": switch between the known database files, remove one from the list,
// create or open a database file, make and restore backups, check and shrink the open
// database, and run a statement on it (the debug panel, Ctrl+Alt+X).
//
// The caller creates the window, shows it modally and reads the result flags afterwards;
// closing it by any means gives the OK result. Every command works on the database open in
// DMZentaro at that moment.
//
// Restores and the shrink build the new file beside the database and swap it in only when it
// opens (data/ZentaroBackup.h); when they fail, the database that was open is opened again.
// Backups, restores and the shrink run on a worker thread; the window keeps painting, and the
// commands and "Close" wait until the work has ended.

#include "data/ZentaroDataBaseRepair.h"

#include <QDialog>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace Ui {
class TfrmZentaroDatabaseManage;
}
class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

class TfrmZentaroDatabaseManage : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroDatabaseManage(QWidget* owner = nullptr);
    ~TfrmZentaroDatabaseManage() override;

    // ---- result flags, false when the window opens
    bool bDatabaseListChange = false;  // the known-database list changed
    bool bDatabaseChange = false;      // another database is open, or the open one was shrunk
    bool bDatabaseRestore = false;     // a backup was restored
    bool bDatabaseBackup = false;      // a backup was made
    bool bDatabaseChecked = false;     // the schema was checked

    // ---- choices of files and folders (the tests answer them)
    // The folder for a backup: starts in AStartFolder; empty when cancelled.
    std::function<QString(const QString& AStartFolder)> chooseBackupFolder;
    // The folder of the seed files for a new database; empty: the one beside the program.
    QString seedFolder;

    // How the check runs (its upgrade options are taken from the settings each time).
    RepairOptions checkOptions;

    // ---- controls (object names are the component names)
    QWidget* panDatabase = nullptr;
    QWidget* panProcess = nullptr;
    QWidget* panDebug = nullptr;
    QWidget* panProgressBar = nullptr;
    QComboBox* cbDatabaseList = nullptr;
    QLabel* labDatabaseName = nullptr;
    QLabel* labDatabasePath = nullptr;
    QLabel* labDatabaseID = nullptr;
    QLabel* labProgress = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPlainTextEdit* dbeMemo = nullptr;
    QPlainTextEdit* memDebug = nullptr;
    QPushButton* btnChange = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnRun = nullptr;
    QPushButton* btnClose = nullptr;
    QAction* acnDatabaseOpen = nullptr;
    QAction* acnDatabaseCreate = nullptr;
    QAction* acnDatabaseBackup = nullptr;
    QAction* acnDatabaseRestore = nullptr;
    QAction* acnDatabaseCheck = nullptr;
    QAction* acnDatabaseShrink = nullptr;
    QAction* acnShowDebug = nullptr;

    // True while a backup, restore or shrink runs.
    bool busy() const { return m_busy; }

public Q_SLOTS:
    void btnChangeClick();
    void btnRemoveClick();
    void acnDatabaseOpenExecute();
    void acnDatabaseCreateExecute();
    void acnDatabaseBackupExecute();
    void acnDatabaseRestoreExecute();
    void acnDatabaseCheckExecute();
    void acnDatabaseShrinkExecute();
    void acnShowDebugExecute();
    void btnRunClick();
    void btnCloseClick();
    // Every way of closing gives the OK result (not while work runs).
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FillDatabaseList();
    void FillDatabaseLabels();
    void UpdateActions();
    void ShowPanel(QWidget* APanel);
    void Log(const QString& ALine);
    // After a database was opened by the window.
    void DatabaseOpened();
    // Runs AWork off the window's thread with the process panel shown; the panels and the
    // cursor come back afterwards, whatever happened.
    void RunProcess(const std::function<void()>& AWork);
    // Closes both connections of the database module.
    void CloseConnections();
    // Opens the database file again after a restore or shrink (the connect sequence runs);
    // true when it is open.
    bool ReopenDatabase(const QString& APath);
    QString OpenDatabaseFile() const;

    std::unique_ptr<Ui::TfrmZentaroDatabaseManage> ui;
    // The window's size while the database panel showed, before a work panel made it grow.
    QSize m_sizeWithDatabasePanel;
    bool m_busy = false;
};
