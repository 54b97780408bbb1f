/*
 * Runs the backup or the restore of the open database from one dialog, with FFormType choosing the
 * side: 1 is backup, 2 is restore. The action button checks the input, swaps the input panel for a
 * log and runs the long job off the UI thread, while its log lines are queued back to the window.
 * The busy flag spans that job and blocks closing, a second start and the reset on showing. A
 * restore also closes both database connections first and reopens the database afterwards, whether
 * it succeeded or not.
 */
#include "databasewindows/FormZentaroBackupRestore.h"

#include "data/DataModuleZentaro.h"
#include "databasewindows/FormZentaroBackupWork.h"
#include "data/ZentaroBackup.h"
#include "framework/HvxFileDialogs.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "ui_FormZentaroBackupRestore.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QScrollBar>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString openDatabaseFile()
{
    return DMZentaro ? DMZentaro->FDatabasePath + DMZentaro->FDatabaseName : QString();
}

} // namespace

TfrmZentaroDatabaseBackupRestore::TfrmZentaroDatabaseBackupRestore(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmZentaroDatabaseBackupRestore>())
{
    ui->setupUi(this);
    gbBackupRestore = ui->gbBackupRestore;
    panBackup = ui->panBackup;
    panRestore = ui->panRestore;
    panMemo = ui->panMemo;
    dbeTargedDirectory = ui->dbeTargedDirectory;
    dbeSourceFile = ui->dbeSourceFile;
    btnTargetDirectory = ui->btnTargetDirectory;
    btnSourceFile = ui->btnSourceFile;
    dbeMemo = ui->dbeMemo;
    btnAction = ui->btnAction;
    btnCancel = ui->btnCancel;

    connect(btnAction, &QPushButton::clicked, this, &TfrmZentaroDatabaseBackupRestore::btnActionClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmZentaroDatabaseBackupRestore::btnCancelClick);
    connect(btnTargetDirectory, &QToolButton::clicked, this, &TfrmZentaroDatabaseBackupRestore::btnTargetDirectoryClick);
    connect(btnSourceFile, &QToolButton::clicked, this, &TfrmZentaroDatabaseBackupRestore::btnSourceFileClick);

    // Held as a replaceable function, so the folder choice can be answered without opening the
    // system dialog.
    chooseBackupFolder = [this](const QString& start) {
        return QFileDialog::getExistingDirectory(this, tr("Target Directory:"), start);
    };
    FormShow();
}

TfrmZentaroDatabaseBackupRestore::~TfrmZentaroDatabaseBackupRestore() = default;

// Each showing by the program starts with fresh fields. Spontaneous events come from the window
// system, such as un-minimizing, and must not wipe what was typed; a running job must not lose its
// log either.
void TfrmZentaroDatabaseBackupRestore::showEvent(QShowEvent* event)
{
    if (!event->spontaneous() && !m_busy)
        FormShow();
    QDialog::showEvent(event);
    SetControlHints(this);
}

// The captions set by ApplyTexts depend on the form type, so they are set again after
// retranslateUi has put back the texts of the form file.
void TfrmZentaroDatabaseBackupRestore::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        ApplyTexts();
        SetControlHints(this);
    }
    QDialog::changeEvent(event);
}

void TfrmZentaroDatabaseBackupRestore::closeEvent(QCloseEvent* event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape and the Cancel button arrive here rather than at closeEvent, so the busy test is needed
// in both places.
void TfrmZentaroDatabaseBackupRestore::reject()
{
    if (!m_busy)
        QDialog::reject();
}

void TfrmZentaroDatabaseBackupRestore::btnCancelClick()
{
    reject();
}

// Resets the dialog to its input state: every panel is hidden, then the one for the form type is
// shown. With another form type no panel appears, and btnActionClick does nothing.
void TfrmZentaroDatabaseBackupRestore::FormShow()
{
    panBackup->setVisible(false);
    panRestore->setVisible(false);
    panMemo->setVisible(false);
    dbeTargedDirectory->clear();
    dbeSourceFile->clear();
    dbeMemo->clear();
    if (FFormType == 1) {
        panBackup->setVisible(true);
        dbeTargedDirectory->setText(QDir::toNativeSeparators(Settings->BackupFolder));
    } else if (FFormType == 2) {
        panRestore->setVisible(true);
    }
    ApplyTexts();
    btnAction->setEnabled(ZentaroDatabaseOpen());
}

void TfrmZentaroDatabaseBackupRestore::ApplyTexts()
{
    const QString caption = FFormType == 2 ? tr("Database Restore") : tr("Database Backup");
    setWindowTitle(caption);
    gbBackupRestore->setTitle(caption);
    btnAction->setText(FFormType == 2 ? tr("Restore") : tr("Backup"));
}

// Locks the inputs and both buttons during a job. On release everything is enabled first, then the
// action button is set again by whether a database is open, since a restore may end without one.
void TfrmZentaroDatabaseBackupRestore::SetBusy(bool ABusy)
{
    m_busy = ABusy;
    for (QWidget* w : {static_cast<QWidget*>(btnAction), static_cast<QWidget*>(btnCancel), static_cast<QWidget*>(btnTargetDirectory),
                       static_cast<QWidget*>(btnSourceFile), static_cast<QWidget*>(dbeTargedDirectory),
                       static_cast<QWidget*>(dbeSourceFile)})
        w->setEnabled(!ABusy);
    if (!ABusy)
        btnAction->setEnabled(ZentaroDatabaseOpen());
}

void TfrmZentaroDatabaseBackupRestore::ShowMemo()
{
    dbeMemo->clear();
    panBackup->setVisible(false);
    panRestore->setVisible(false);
    panMemo->setVisible(true);
    // Room for the log.
    if (height() < 380)
        resize(width(), 380);
}

// Scrolls to the end after each line so that the latest message stays in view.
void TfrmZentaroDatabaseBackupRestore::Log(const QString& ALine)
{
    dbeMemo->appendPlainText(ALine);
    dbeMemo->verticalScrollBar()->setValue(dbeMemo->verticalScrollBar()->maximum());
}

void TfrmZentaroDatabaseBackupRestore::btnTargetDirectoryClick()
{
    const QString typed = dbeTargedDirectory->text().trimmed();
    // The dialog starts in the typed folder if that exists, otherwise in the database's own
    // folder. An empty answer means cancelled and leaves the field as it was.
    const QString start = !typed.isEmpty() && QFileInfo(typed).isDir() ? typed : (DMZentaro ? DMZentaro->FDatabasePath : QString());
    const QString chosen = chooseBackupFolder ? chooseBackupFolder(start) : QString();
    if (!chosen.isEmpty())
        dbeTargedDirectory->setText(QDir::toNativeSeparators(chosen));
}

void TfrmZentaroDatabaseBackupRestore::btnSourceFileClick()
{
    const QString chosen = FileDialogs().getOpenFileName(tr("Source File (Backup):"), Settings->BackupFolder,
                                                         tr("Zentaro Backup (*.fbk)"));
    if (!chosen.trimmed().isEmpty())
        dbeSourceFile->setText(chosen.trimmed());
}

void TfrmZentaroDatabaseBackupRestore::btnActionClick()
{
    if (m_busy || !ZentaroDatabaseOpen())
        return;
    if (FFormType == 1)
        Backup();
    else if (FFormType == 2)
        Restore();
}

// Checks the folder, creating it after a question, then writes the backup off the UI thread. Each
// return before ShowMemo leaves the input panel in place, so the user can correct the folder and
// try again.
void TfrmZentaroDatabaseBackupRestore::Backup()
{
    QString folder = dbeTargedDirectory->text().trimmed();
    if (folder.isEmpty()) {
        ShowWarning(tr("Cannot create specified directory."));
        return;
    }
    // Either slash counts as an ending, so "D:/Save/" stays as typed while "D:/Save" gets the
    // platform's separator.
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\')) {
        folder += QDir::separator();
        dbeTargedDirectory->setText(folder);
    }
    const QString source = openDatabaseFile();
    const QString target = BackupFilePath(QDir::fromNativeSeparators(folder), DMZentaro->FDatabaseName, QStringLiteral(".fbk"));
    if (!QFileInfo(folder).isDir()) {
        if (AskConfirmation(tr("The specified directory does not exist. Do you want to create it?")) != TMsgDlgBtn::mbYes)
            return;
        if (!QDir().mkpath(folder)) {
            ShowWarning(tr("Cannot create specified directory."));
            return;
        }
    }

    ShowMemo();
    const fb::ConnectParams params = TDMZentaro::ConnectParamsFor(source);
    // The backup reports its lines from the worker, but Log changes widgets, so each line has to
    // travel to the UI thread.
    const auto line = QueuedToUi<QString>(this, [this](const QString& l) { Log(l); });
    SetBusy(true);
    try {
        THourglass hourglass;
        RunOffUiThread([&] {
            // The database layer's error is rethrown as an EError inside the worker, so the
            // handler below gets its message like that of other failures.
            try {
                fb::backupDatabase(params, target, line);
            } catch (const fb::Error& e) {
                throw EError(e.message());
            }
        });
    } catch (const std::exception& e) {
        SetBusy(false);
        ShowError(ExceptionMessage(e));
        return;
    }
    SetBusy(false);
    // The backup file is complete by now, so failing to record its time is shown as an error but
    // does not undo the success.
    try {
        DMZentaro->InsertDatabaseInfoBackup(QDateTime::currentDateTime());
    } catch (const std::exception& e) {
        ShowError(ExceptionMessage(e));
    }
    ShowInformation(tr("Backup successfully created."));
    accept();
}

// Asks for confirmation before it looks at the source file. The connections are closed only after
// both checks, so a refusal or a missing file leaves the database open and untouched.
void TfrmZentaroDatabaseBackupRestore::Restore()
{
    if (AskConfirmation(tr("Restoring a backup by overwriting the current database.") + kCrLf
                        + tr("Are you sure that you want to proceed?"))
        != TMsgDlgBtn::mbYes)
        return;
    const QString source = dbeSourceFile->text().trimmed();
    if (source.isEmpty() || !QFileInfo(source).isFile()) {
        ShowWarning(tr("The specified file does not exist."));
        return;
    }

    ShowMemo();
    // The path is read once and used for both the restore and the reopening, so the two refer to
    // the same file.
    const QString database = openDatabaseFile();
    const fb::ConnectParams params = TDMZentaro::ConnectParamsFor(database);
    const auto line = QueuedToUi<QString>(this, [this](const QString& l) { Log(l); });
    SetBusy(true);
    try {
        THourglass hourglass;
        // Both connections are closed here, before the worker starts, because the restore replaces
        // the file they are open on. Inside the try, an error while closing also leads to the
        // reopening below.
        DMZentaro->FDConnection2->close();
        DMZentaro->FDConnection1->close();
        RunOffUiThread([&] { RestoreServerBackup(source, params, line); });
    } catch (const std::exception& e) {
        SetBusy(false);
        ShowError(ExceptionMessage(e));
        // The old database is in place still: it is opened again.
        ReopenDatabaseAfterRestore(database);
        // Called again because the first call set the action button while the database was still
        // closed; now the result of the reopening counts.
        SetBusy(false);
        return;
    }
    // If the database does not reopen, the dialog stays up with its log and reports no success.
    const bool reopened = ReopenDatabaseAfterRestore(database);
    SetBusy(false);
    if (!reopened)
        return;
    ShowInformation(tr("Database successfully restored."));
    accept();
}
