/*
 * Drives the database commands of a modal dialog and reports their outcome through dialogs, a log
 * and result flags. Backup, restore and shrink go through RunProcess, which shows the process
 * panel and runs the work on another thread, while progress returns as queued calls that touch the
 * widgets on the window's own thread. Restore and shrink close both connections first and reopen
 * the same file afterwards, whether the work succeeded or failed. m_busy is the shared state: it
 * holds off closing and most commands, and UpdateActions must run after it changes.
 */
#include "databasewindows/FormZentaroDatabaseManage.h"

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroDataBaseRepair.h"
#include "databasewindows/FormZentaroBackupWork.h"
#include "data/ZentaroBackup.h"
#include "data/ZentaroDataBaseCreate.h"
#include "data/ZentaroKnownDatabases.h"
#include "framework/HvxFileDialogs.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxQAPI.h"
#include "framework/HvxSettings.h"
#include "ui_FormZentaroDatabaseManage.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLayout>
#include <QScrollBar>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Decides where the backup folder picker starts. A blank setting or a path that names a file
// counts as missing, and the caller then falls back to the folder of the open database.
bool folderExists(const QString& folder)
{
    return !folder.trimmed().isEmpty() && QFileInfo(folder).isDir();
}

} // namespace

TfrmZentaroDatabaseManage::TfrmZentaroDatabaseManage(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmZentaroDatabaseManage>())
{
    ui->setupUi(this);
    // The public pointers are shortcuts to widgets that belong to the form; they are valid after
    // setupUi and must not be deleted through this class.
    panDatabase = ui->panDatabase;
    panProcess = ui->panProcess;
    panDebug = ui->panDebug;
    panProgressBar = ui->panProgressBar;
    cbDatabaseList = ui->cbDatabaseList;
    labDatabaseName = ui->labDatabaseName;
    labDatabasePath = ui->labDatabasePath;
    labDatabaseID = ui->labDatabaseID;
    labProgress = ui->labProgress;
    ProgressBar = ui->ProgressBar;
    dbeMemo = ui->dbeMemo;
    memDebug = ui->memDebug;
    btnChange = ui->btnChange;
    btnRemove = ui->btnRemove;
    btnRun = ui->btnRun;
    btnClose = ui->btnClose;
    acnDatabaseOpen = ui->acnDatabaseOpen;
    acnDatabaseCreate = ui->acnDatabaseCreate;
    acnDatabaseBackup = ui->acnDatabaseBackup;
    acnDatabaseRestore = ui->acnDatabaseRestore;
    acnDatabaseCheck = ui->acnDatabaseCheck;
    acnDatabaseShrink = ui->acnDatabaseShrink;
    acnShowDebug = ui->acnShowDebug;

    // A tool button takes its text and enabled state from its default action, so UpdateActions
    // switches the actions and the buttons follow.
    ui->btnDatabaseOpen->setDefaultAction(acnDatabaseOpen);
    ui->btnDatabaseCreate->setDefaultAction(acnDatabaseCreate);
    ui->btnDatabaseBackup->setDefaultAction(acnDatabaseBackup);
    ui->btnDatabaseRestore->setDefaultAction(acnDatabaseRestore);
    ui->btnDatabaseCheck->setDefaultAction(acnDatabaseCheck);
    ui->btnDatabaseShrink->setDefaultAction(acnDatabaseShrink);
    // The debug panel has no button: only its shortcut opens it.
    acnShowDebug->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works only when its action belongs to a widget; this one sits on no button, so
    // the window itself has to hold it.
    addAction(acnShowDebug);
    ProgressBar->setRange(0, 100);
    memDebug->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    connect(btnChange, &QPushButton::clicked, this, &TfrmZentaroDatabaseManage::btnChangeClick);
    connect(btnRemove, &QPushButton::clicked, this, &TfrmZentaroDatabaseManage::btnRemoveClick);
    connect(btnRun, &QPushButton::clicked, this, &TfrmZentaroDatabaseManage::btnRunClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmZentaroDatabaseManage::btnCloseClick);
    connect(acnDatabaseOpen, &QAction::triggered, this, &TfrmZentaroDatabaseManage::acnDatabaseOpenExecute);
    connect(acnDatabaseCreate, &QAction::triggered, this, &TfrmZentaroDatabaseManage::acnDatabaseCreateExecute);
    connect(acnDatabaseBackup, &QAction::triggered, this, &TfrmZentaroDatabaseManage::acnDatabaseBackupExecute);
    connect(acnDatabaseRestore, &QAction::triggered, this, &TfrmZentaroDatabaseManage::acnDatabaseRestoreExecute);
    connect(acnDatabaseCheck, &QAction::triggered, this, &TfrmZentaroDatabaseManage::acnDatabaseCheckExecute);
    connect(acnDatabaseShrink, &QAction::triggered, this, &TfrmZentaroDatabaseManage::acnDatabaseShrinkExecute);
    connect(acnShowDebug, &QAction::triggered, this, &TfrmZentaroDatabaseManage::acnShowDebugExecute);
    // Keeps the full entry readable as a tooltip when the box is too narrow for it.
    // FillDatabaseList blocks this signal and sets both texts itself.
    connect(cbDatabaseList, &QComboBox::currentIndexChanged, this, [this] {
        cbDatabaseList->setPlaceholderText(cbDatabaseList->currentText());
        cbDatabaseList->setToolTip(cbDatabaseList->currentText());
    });

    // Default picker; a caller may replace it after construction. An empty result means cancelled.
    chooseBackupFolder = [this](const QString& start) {
        return QFileDialog::getExistingDirectory(this, tr("Backup"), start);
    };

    // Opening: the commands, the list and the open database.
    ShowPanel(panDatabase);
    FillDatabaseList();
    FillDatabaseLabels();
}

TfrmZentaroDatabaseManage::~TfrmZentaroDatabaseManage() = default;

// The hints are applied at each showing, after the base class has handled the event.
void TfrmZentaroDatabaseManage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SetControlHints(this);
}

void TfrmZentaroDatabaseManage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi writes the form's texts anew, so the hints have to be set again after it,
        // not before.
        ui->retranslateUi(this);
        SetControlHints(this);
    }
    QDialog::changeEvent(event);
}

// The title bar's close button arrives here, while Esc goes straight to reject(), so both test
// m_busy. When idle, the base class calls reject(), which ends in accept().
void TfrmZentaroDatabaseManage::closeEvent(QCloseEvent* event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmZentaroDatabaseManage::reject()
{
    if (m_busy)
        return;
    // Closing has no cancel meaning here: the caller reads the result flags, so the dialog ends
    // with the OK result.
    accept();
}

void TfrmZentaroDatabaseManage::btnCloseClick()
{
    reject();
}

// ---------------------------------------------------------------------------------------------
// List and labels

void TfrmZentaroDatabaseManage::FillDatabaseList()
{
    // The list is rebuilt from scratch. clear() and addItem() would each fire currentIndexChanged,
    // so signals stay blocked until the method returns, and the placeholder and tooltip are set
    // once at the end. The first entry becomes current; with an empty list both texts become
    // empty.
    QStringList items;
    GetDatabaseList(items);
    const QSignalBlocker block(cbDatabaseList);
    cbDatabaseList->clear();
    for (const QString& item : items)
        // The path rides along with the entry: cutting it out of the text breaks on quotes.
        cbDatabaseList->addItem(item, DatabasePathFromListItem(item));
    if (cbDatabaseList->count() > 0)
        cbDatabaseList->setCurrentIndex(0);
    cbDatabaseList->setPlaceholderText(cbDatabaseList->currentText());
    cbDatabaseList->setToolTip(cbDatabaseList->currentText());
}

void TfrmZentaroDatabaseManage::FillDatabaseLabels()
{
    // DMZentaro is read only when a database is open; otherwise the three labels are emptied.
    // Ending with UpdateActions keeps the commands in step with the labels, so callers need only
    // this one call after opening or closing.
    const bool open = ZentaroDatabaseOpen();
    labDatabaseName->setText(open ? DMZentaro->FDatabaseName : QString());
    labDatabasePath->setText(open ? QDir::toNativeSeparators(DMZentaro->FDatabasePath) : QString());
    labDatabaseID->setText(open ? DMZentaro->FDatabaseID : QString());
    UpdateActions();
}

void TfrmZentaroDatabaseManage::UpdateActions()
{
    // Backup, restore, shrink and check need an open database and an idle window; open and create
    // need only the idle window. Call this after m_busy or the connection changes, since nothing
    // else refreshes these states.
    const bool open = ZentaroDatabaseOpen();
    for (QAction* a : {acnDatabaseBackup, acnDatabaseRestore, acnDatabaseShrink})
        a->setEnabled(open && !m_busy);
    acnDatabaseOpen->setEnabled(!m_busy);
    acnDatabaseCheck->setEnabled(open && !m_busy);
    acnDatabaseCreate->setEnabled(!m_busy);
    btnRun->setEnabled(open);
}

// Shows exactly one of the three panels. The size is saved only when leaving a visible database
// panel and only if none is saved yet, so going from the debug panel to the process panel keeps
// the first size. For example, a window of 500x300 that grows to 500x420 returns to 500x300. In
// the constructor the panel is not visible yet, so nothing is saved or resized.
void TfrmZentaroDatabaseManage::ShowPanel(QWidget* APanel)
{
    // A work panel may need more room than the database panel: the window grows for it and
    // takes its former size back when the database panel returns.
    if (APanel != panDatabase && panDatabase->isVisible() && !m_sizeWithDatabasePanel.isValid())
        m_sizeWithDatabasePanel = size();
    for (QWidget* panel : {panDatabase, panProcess, panDebug})
        panel->setVisible(panel == APanel);
    if (APanel == panDatabase && m_sizeWithDatabasePanel.isValid()) {
        if (layout())
            layout()->activate();  // the minimum size of the work panel goes first
        // Without the activation above, the old minimum size could still hold the window larger
        // than the saved size. Resetting the saved size afterwards lets the next switch record a
        // new one.
        resize(m_sizeWithDatabasePanel);
        m_sizeWithDatabasePanel = QSize();
    }
}

// Appends a line and scrolls to it. It touches widgets, so worker code must reach it through
// QueuedToUi.
void TfrmZentaroDatabaseManage::Log(const QString& ALine)
{
    dbeMemo->appendPlainText(ALine);
    dbeMemo->verticalScrollBar()->setValue(dbeMemo->verticalScrollBar()->maximum());
}

QString TfrmZentaroDatabaseManage::OpenDatabaseFile() const
{
    // The folder and the name are joined without a separator, so FDatabasePath has to end with
    // one. The result is empty when there is no database module.
    return DMZentaro ? DMZentaro->FDatabasePath + DMZentaro->FDatabaseName : QString();
}

// Called only after OpenDatabase returned true, because it uses DMZentaro without a test.
void TfrmZentaroDatabaseManage::DatabaseOpened()
{
    // The lookup lists follow the user-interface language.
    Query& info = *DMZentaro->tabDatabaseInfo;
    // The field is read only from an active, non-empty info row. The lists are rebuilt only when
    // the stored language differs from the program's; if that fails, the error is shown but the
    // database still counts as opened.
    if (DMZentaroList && info.active() && !info.isEmpty()
        && info.fieldByName(QStringLiteral("COLNECT_LOOKUP_LANGUAGE")).asString().trimmed()
            != GetLanguageCode(Settings->ApplicationLanguage)) {
        try {
            DMZentaroList->UpdateLanguage();
        } catch (const std::exception& e) {
            ShowError(ExceptionMessage(e));
        }
    }
    ShowInformation(tr("Database successfully opened."));
    bDatabaseChange = true;
}

// ---------------------------------------------------------------------------------------------
// Change, remove, open, create

void TfrmZentaroDatabaseManage::btnChangeClick()
{
    if (cbDatabaseList->currentText().trimmed().isEmpty())
        return;
    // The path stored with the entry is preferred; cutting it out of the text is the fallback for
    // an entry that carries no data.
    const QVariant stored = cbDatabaseList->currentData();
    const QString path = stored.isValid() ? stored.toString() : DatabasePathFromListItem(cbDatabaseList->currentText());
    if (OpenDatabase(path))
        DatabaseOpened();
    // The list and labels are refreshed after a failed attempt too, so they show the state
    // OpenDatabase really left behind.
    FillDatabaseList();
    FillDatabaseLabels();
}

void TfrmZentaroDatabaseManage::btnRemoveClick()
{
    if (cbDatabaseList->currentText().trimmed().isEmpty())
        return;
    const QVariant stored = cbDatabaseList->currentData();
    const QString path = stored.isValid() ? stored.toString() : DatabasePathFromListItem(cbDatabaseList->currentText());
    // Only the list changes here: the open database and its labels stay as they are, so neither is
    // refreshed.
    if (RemoveDatabaseFromList(path)) {
        ShowInformation(tr("Database successfully removed."));
        bDatabaseListChange = true;
        FillDatabaseList();
    }
}

void TfrmZentaroDatabaseManage::acnDatabaseOpenExecute()
{
    const QString chosen =
        FileDialogs().getOpenFileName(tr("Open Database"), Settings->DatabaseFolder, tr("Zentaro Database (*.fdb)"));
    if (chosen.trimmed().isEmpty())
        return;
    // The labels and list are refreshed below whether or not the file opened; DatabaseOpened runs
    // only on success.
    if (OpenDatabase(chosen.trimmed()))
        DatabaseOpened();
    FillDatabaseList();
    FillDatabaseLabels();
}

void TfrmZentaroDatabaseManage::acnDatabaseCreateExecute()
{
    const QString chosen =
        FileDialogs().getSaveFileName(tr("Create New Database"), Settings->DatabaseFolder, tr("Zentaro Database (*.fdb)"));
    if (chosen.trimmed().isEmpty())
        return;
    const QFileInfo info(chosen.trimmed());
    // The ending is forced to .fdb by replacing the text after the last dot: "shop" and "shop.txt"
    // both become "shop.fdb", and "shop.old.fdb" keeps its name.
    const QString path = WithTrailingDelimiter(info.path()) + info.completeBaseName() + QStringLiteral(".fdb");
    bool created = false;
    try {
        created = seedFolder.isEmpty() ? CreateNewDatabase(path, false) : CreateNewDatabase(path, false, seedFolder);
    } catch (const std::exception& e) {
        ShowError(ExceptionMessage(e));
    }
    // Reached after an exception, already shown, or when CreateNewDatabase returned false; either
    // way the list and flags stay untouched.
    if (!created)
        return;
    // The new file is opened only after a Yes, because the second operand is not evaluated
    // otherwise. The list counts as changed in both cases.
    if (MessageDlg(tr("Database successfully created.") + kCrLf + tr("Do you want to open a new database?"),
                   TMsgDlgType::mtConfirmation, TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo)
            == TMsgDlgBtn::mbYes
        && OpenDatabase(path))
        DatabaseOpened();
    bDatabaseListChange = true;
    FillDatabaseList();
    FillDatabaseLabels();
}

// ---------------------------------------------------------------------------------------------
// Backups

void TfrmZentaroDatabaseManage::RunProcess(const std::function<void()>& AWork)
{
    // The flag is set before UpdateActions, which reads it, and before the event loop starts,
    // since clicks are still handled while the worker runs.
    m_busy = true;
    UpdateActions();
    btnClose->setEnabled(false);
    ShowPanel(panProcess);
    // The destructor restores the window on a normal return and when the worker's exception is
    // rethrown. It clears m_busy first, because FillDatabaseLabels ends in UpdateActions and would
    // otherwise leave the commands disabled.
    struct Restore
    {
        TfrmZentaroDatabaseManage* w;
        ~Restore()
        {
            w->m_busy = false;
            w->btnClose->setEnabled(true);
            w->ShowPanel(w->panDatabase);
            w->FillDatabaseLabels();
        }
    } restore{this};
    THourglass hourglass;
    // Returns only when the worker has ended, so AWork may capture the caller's local variables by
    // reference. Its exceptions come out here, on the window's thread, where the command handlers
    // catch them.
    RunOffUiThread(AWork);
}

// Needs an existing DMZentaro; restore and shrink ensure that by testing for an open database
// first. Whoever calls this must call ReopenDatabase afterwards, on failure too.
void TfrmZentaroDatabaseManage::CloseConnections()
{
    DMZentaro->FDConnection2->close();
    DMZentaro->FDConnection1->close();
}

bool TfrmZentaroDatabaseManage::ReopenDatabase(const QString& APath)
{
    return ReopenDatabaseAfterRestore(APath);
}

void TfrmZentaroDatabaseManage::acnDatabaseBackupExecute()
{
    if (!ZentaroDatabaseOpen())
        return;
    const QString start = folderExists(Settings->BackupFolder) ? Settings->BackupFolder : DMZentaro->FDatabasePath;
    // An unset picker counts as cancelled; calling an empty std::function would throw.
    const QString chosen = chooseBackupFolder ? chooseBackupFolder(start) : QString();
    if (chosen.trimmed().isEmpty())
        return;
    const QString folder = WithTrailingDelimiter(chosen);
    const QString archive = BackupFilePath(folder, DMZentaro->FDatabaseName, QStringLiteral(".brwbk"));
    // The picker can be replaced and may name a folder that does not exist yet. mkpath creates
    // missing parent folders as well.
    if (!QFileInfo(folder).isDir()) {
        if (AskConfirmation(tr("The specified directory does not exist. Do you want to create it?")) != TMsgDlgBtn::mbYes)
            return;
        if (!QDir().mkpath(folder)) {
            ShowWarning(tr("Cannot create specified directory."));
            return;
        }
    }

    dbeMemo->clear();
    ProgressBar->setValue(0);
    panProgressBar->setVisible(true);
    labProgress->setText(tr("Database Backup"));
    Log(tr("Database Backup"));
    Log(QString());
    Log(tr("Backup file") + QStringLiteral(": ") + QDir::toNativeSeparators(archive));
    Log(QString());
    Log(tr("Creating Backup..."));

    // The parameters are built on the window's thread, before the worker starts. The connections
    // stay open during a backup, unlike in a restore or shrink.
    const fb::ConnectParams params = TDMZentaro::ConnectParamsFor(OpenDatabaseFile());
    const auto percent = QueuedToUi<int>(this, [this](int p) { ProgressBar->setValue(p); });
    try {
        RunProcess([&] { CreateZipBackup(params, archive, percent); });
        // Recorded after the archive is finished, so the archive does not contain its own entry.
        // An exception from either step skips the flag and the success message.
        DMZentaro->InsertDatabaseInfoBackup(QDateTime::currentDateTime());
        bDatabaseBackup = true;
        ShowInformation(tr("Backup successfully created."));
    } catch (const std::exception& e) {
        ShowError(ExceptionMessage(e));
    }
}

void TfrmZentaroDatabaseManage::acnDatabaseRestoreExecute()
{
    if (!ZentaroDatabaseOpen())
        return;
    const QString chosen = FileDialogs().getOpenFileName(tr("Restore"), Settings->BackupFolder,
                                                         tr("Zentaro Backup (*.fbk *.brwbk)"));
    if (chosen.trimmed().isEmpty())
        return;
    const QString file = chosen.trimmed();
    if (AskConfirmation(tr("Restoring a backup by overwriting the current database.") + kCrLf
                        + tr("Are you sure that you want to proceed?"))
        != TMsgDlgBtn::mbYes)
        return;
    // Checked after the question but before anything is closed, so a missing file or a wrong
    // ending leaves the open database untouched.
    if (!QFileInfo(file).isFile()) {
        ShowWarning(tr("The specified file does not exist."));
        return;
    }
    // Only the last ending counts and case is ignored: "shop.2.BRWBK" gives "brwbk" and takes the
    // archive path, while "shop.fbk" goes to the server restore.
    const QString suffix = QFileInfo(file).suffix().toLower();
    const bool zip = suffix == QStringLiteral("brwbk");
    if (!zip && suffix != QStringLiteral("fbk")) {
        ShowWarning(tr("The specified file is not a backup."));
        return;
    }

    dbeMemo->clear();
    ProgressBar->setValue(0);
    // Only the archive restore is given the percent callback, so the bar is hidden for an .fbk
    // file.
    panProgressBar->setVisible(zip);
    labProgress->setText(tr("Database Restore"));
    if (zip) {
        Log(tr("Database Restore"));
        Log(QString());
        Log(tr("Backup file") + QStringLiteral(": ") + QDir::toNativeSeparators(file));
        Log(QString());
        Log(tr("Restoring Database..."));
    }

    // The path and parameters are taken before the connections close; the same path serves to
    // reopen the database on both outcomes.
    const QString database = OpenDatabaseFile();
    const fb::ConnectParams params = TDMZentaro::ConnectParamsFor(database);
    const auto percent = QueuedToUi<int>(this, [this](int p) { ProgressBar->setValue(p); });
    try {
        CloseConnections();
        RunProcess([&] {
            if (zip)
                RestoreZipBackup(file, params, {}, percent);
            else
                RestoreServerBackup(file, params);
        });
    } catch (const std::exception& e) {
        // The old database is still in place: it is opened again.
        ShowError(ExceptionMessage(e));
        ReopenDatabase(database);
        // RunProcess already refreshed the labels while the connections were closed, so they are
        // filled again after reopening.
        FillDatabaseLabels();
        return;
    }
    // The restore counts as done only when the database opens again; otherwise the flag stays
    // false and no success is reported.
    if (ReopenDatabase(database)) {
        bDatabaseRestore = true;
        ShowInformation(tr("Database successfully restored."));
    }
    FillDatabaseLabels();
}

// Runs on the window's own thread over the open connection, without RunProcess, so the window does
// not repaint until the repair returns.
void TfrmZentaroDatabaseManage::acnDatabaseCheckExecute()
{
    if (!ZentaroDatabaseOpen())
        return;
    RepairResult result;
    try {
        // Lives only inside the try block, so the normal cursor is back before a message appears.
        THourglass hourglass;
        RepairOptions options = checkOptions;
        // Overwrites the upgrade part of the copied options with the current settings; the rest of
        // checkOptions applies as the caller set it.
        options.upgrade = DatabaseUpgradeOptions::fromSettings();
        result = RepairDatabaseStructure(DMZentaro->FDConnection1->attachment(), options);
    } catch (const DatabaseUpgradeError& e) {
        ShowError(e.message());
        return;
    } catch (const std::exception& e) {
        ShowError(ExceptionMessage(e));
        return;
    }
    // Set once the repair has run to its end, even if single statements failed; an exception above
    // leaves it false.
    bDatabaseChecked = true;
    try {
        // Reloads the info row after the repair. A failure here does not alter the result reported
        // for the check.
        DMZentaro->SetDataSetDatabaseInfo();
    } catch (const std::exception&) {
    }
    if (!result.run.ok()) {
        // What the database refused is named, not reported as a success.
        QStringList lines{tr("The database could not be completed:")};
        for (const fb::ScriptFailure& f : result.run.failures)
            lines << f.message;
        ShowError(lines.join(kCrLf));
        return;
    }
    ShowInformation(tr("Database successfully checked."));
}

void TfrmZentaroDatabaseManage::acnDatabaseShrinkExecute()
{
    if (!ZentaroDatabaseOpen())
        return;
    bDatabaseChange = true;
    dbeMemo->clear();
    panProgressBar->setVisible(false);
    labProgress->setText(tr("Database Shrink"));
    Log(tr("Database Shrink"));
    Log(QString());

    const QString database = OpenDatabaseFile();
    const fb::ConnectParams params = TDMZentaro::ConnectParamsFor(database);
    const QString indent = QStringLiteral("  ");
    // The worker reports each stage as a value, and the text is built and logged later on the
    // window's thread. RunOffUiThread delivers the stages still queued before it returns, so the
    // log is complete before any result message.
    const auto step = QueuedToUi<ShrinkStep>(this, [this, indent](ShrinkStep s) {
        switch (s) {
        case ShrinkStep::CreatingBackup:
            Log(indent + tr("Creating Backup..."));
            break;
        case ShrinkStep::BackupCreated:
            Log(QString());
            Log(indent + tr("Backup successfully created."));
            break;
        case ShrinkStep::Shrinking:
            Log(QString());
            Log(indent + tr("Shrinking Database..."));
            break;
        case ShrinkStep::DeletingTemporaryFiles:
            Log(QString());
            Log(indent + tr("Deleting Temporary Files..."));
            break;
        case ShrinkStep::Done:
            Log(QString());
            Log(tr("Database successfully shrinked."));
            break;
        }
    });
    bool ok = false;
    try {
        CloseConnections();
        RunProcess([&] { ShrinkDatabase(params, step); });
        ok = true;
    } catch (const std::exception& e) {
        ShowError(ExceptionMessage(e));
    }
    if (ok)
        ShowInformation(tr("Database successfully shrinked."));
    // Runs on success and failure alike, because the connections were closed for the shrink. The
    // labels follow last, once the outcome of reopening is known.
    ReopenDatabase(database);
    FillDatabaseLabels();
}

// ---------------------------------------------------------------------------------------------
// Debug panel

void TfrmZentaroDatabaseManage::acnShowDebugExecute()
{
    // UpdateActions does not disable this action, so the shortcut can fire during work; the test
    // keeps it from replacing the process panel.
    if (m_busy)
        return;
    ShowPanel(panDebug);
    UpdateActions();
}

// Runs the typed text in a transaction of its own on the main connection, so a statement that
// fails is undone as a whole.
void TfrmZentaroDatabaseManage::btnRunClick()
{
    if (!DMZentaro)
        return;
    Connection& conn = *DMZentaro->FDConnection1;
    try {
        conn.startTransaction();
        DMZentaro->FDCommand1.execute(memDebug->toPlainText().trimmed());
        conn.commit();
        ShowInformation(tr("Done"));
    } catch (const std::exception& e) {
        // The failure may have come from startTransaction or from a lost connection, so a rollback
        // is tried only when a transaction is really open.
        if (conn.connected() && conn.inTransaction())
            conn.rollback();
        ShowError(ExceptionMessage(e));
    }
}
