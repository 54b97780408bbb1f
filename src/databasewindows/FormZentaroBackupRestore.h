#pragma once

// The engine's backup of the open database into a ".fbk" file (FFormType 1), or the restore of
// the open database from such a file (FFormType 2), with every progress line of the service in
// the log as it arrives.
//
// The caller creates the window, sets FFormType, shows it modally and frees it. The OK result
// means the backup or the restore was carried out; Cancel otherwise. The service runs on a
// worker thread: the window keeps painting while it works, and "Cancel" and closing wait until
// it has ended (a service stopped half-way could leave a half-written file behind).
//
// A restore builds the new database beside the old one and swaps it in only when it opens
// (data/ZentaroBackup.h); when it fails, the database that was open is opened again.

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

namespace Ui {
class TfrmZentaroDatabaseBackupRestore;
}
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;

class TfrmZentaroDatabaseBackupRestore : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroDatabaseBackupRestore(QWidget* owner = nullptr);
    ~TfrmZentaroDatabaseBackupRestore() override;

    // 1 backup (the value after creation), 2 restore.
    int FFormType = 1;

    // The folder picker: starts in AStartFolder; empty when cancelled (the tests answer it).
    std::function<QString(const QString& AStartFolder)> chooseBackupFolder;

    // ---- controls (object names are the component names)
    QGroupBox* gbBackupRestore = nullptr;
    QWidget* panBackup = nullptr;
    QWidget* panRestore = nullptr;
    QWidget* panMemo = nullptr;
    QLineEdit* dbeTargedDirectory = nullptr;
    QLineEdit* dbeSourceFile = nullptr;
    QToolButton* btnTargetDirectory = nullptr;
    QToolButton* btnSourceFile = nullptr;
    QPlainTextEdit* dbeMemo = nullptr;
    QPushButton* btnAction = nullptr;
    QPushButton* btnCancel = nullptr;

    // True while the service runs.
    bool busy() const { return m_busy; }

    // Sets the window up for FFormType (done when it is shown).
    void FormShow();

public Q_SLOTS:
    void btnActionClick();
    void btnCancelClick();
    void btnTargetDirectoryClick();
    void btnSourceFileClick();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Backup();
    void Restore();
    void ApplyTexts();
    void SetBusy(bool ABusy);
    void ShowMemo();
    void Log(const QString& ALine);

    std::unique_ptr<Ui::TfrmZentaroDatabaseBackupRestore> ui;
    bool m_busy = false;
};
