/*
 * Runs the DropBox synchronisation as a wizard: manual, connecting, settings with the paired
 * databases, then the pages of import, export and result. TZentaroDropBoxConnect connects and
 * reports through signals; once the cloud is listed, CloudListed either shows the settings or
 * starts the run at once. The run is a TZentaroSynchroRun working inside the Synchronize command,
 * which calls back into this form for pages, bars and event processing. While it works, cancelling
 * or closing only asks it to stop. With FForceShowSettings the same window merely edits and saves
 * the settings.
 */
#include "cloudsync/FormZentaroSynchroDataWithCloud.h"

#include "cloudsync/FormZentaroSynchroDataWithCloudDatabase.h"
#include "cloudsync/ZentaroDropBoxConnect.h"
#include "cloudsync/ZentaroManageClouds.h"
#include "cloudsync/ZentaroSynchroCards.h"
#include "data/DataModuleZentaro.h"
#include "data/ZentaroSave.h"
#include "data/ZentaroSynchroDatabases.h"
#include "framework/DataModuleHalvard.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroOpenUrl.h"
#include "framework/ZentaroSaveUserSettings.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"
#include "ui_FormZentaroSynchroDataWithCloud.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {
// The progress bars count in whole numbers while the run reports doubles, so every bar shows its
// share of the maximum in thousandths: a quarter done is 250.
constexpr int kBarScale = 1000;
} // namespace

// The order matters: the widgets are bound before they are connected, the cards exist before
// retranslate uses them, and the options are loaded before InitWizardPages picks the first page
// from one of them. Nothing connects to the cloud yet; that waits for the first showing. The
// objects created with this as parent are deleted by Qt along with the form.
TfrmZentaroSynchroDataWithCloud::TfrmZentaroSynchroDataWithCloud(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmZentaroSynchroDataWithCloud>())
{
    ui->setupUi(this);
    bindComponents();
    cdsFileList = new MemDataSet(this);
    cdsFileList->setObjectName(QStringLiteral("cdsFileList"));
    cdsDatabaseList = new MemDataSet(this);
    cdsDatabaseList->setObjectName(QStringLiteral("cdsDatabaseList"));
    tabSyncDatabase = new Query(this);
    tabSyncDatabase->setObjectName(QStringLiteral("tabSyncDatabase"));

    m_connect = new TZentaroDropBoxConnect(TZentaroDropBoxConnect::Owner::Wizard, this);
    // The connection calls back into the form for listing the files and saving the settings, and
    // reports the rest by signals, so it needs no access to the wizard's widgets.
    m_connect->LoadCloudFileList = [this] { return LoadCloudFileList(); };
    m_connect->SaveUserSettings = [this] { saveUserSettings(); };
    connect(m_connect, &TZentaroDropBoxConnect::labelTextChanged, this, [this](const QString& AText) {
        labPage11->setText(AText);
    });
    connect(m_connect, &TZentaroDropBoxConnect::pageRequested, this, [this](TZentaroDropBoxConnect::Page APage) {
        if (APage == TZentaroDropBoxConnect::Page::Connecting) {
            showWizardPage(tsConnecting);
            btnSynchronize->hide();
        }
    });
    connect(m_connect, &TZentaroDropBoxConnect::buttonsChanged, this, [this](bool AConnect, bool AChangeAccount) {
        btnConnectToDropBox->setVisible(AConnect);
        btnChangeAccount->setVisible(AChangeAccount);
    });
    connect(m_connect, &TZentaroDropBoxConnect::cloudListed, this, &TfrmZentaroSynchroDataWithCloud::CloudListed);

    tmrShow = new QTimer(this);
    tmrShow->setObjectName(QStringLiteral("tmrShow"));
    // Fires once per start, from the event loop, so the show event or click that started it has
    // returned before connecting begins.
    tmrShow->setSingleShot(true);
    tmrShow->setInterval(100);
    connect(tmrShow, &QTimer::timeout, this, [this] { m_connect->ConnectToDropBox(false); });

    connect(btnHelp, &QPushButton::clicked, this, &TfrmZentaroSynchroDataWithCloud::btnHelpClick);
    connect(btnConnectToDropBox, &QPushButton::clicked, m_connect, &TZentaroDropBoxConnect::btnConnectToDropBoxClick);
    connect(btnChangeAccount, &QPushButton::clicked, m_connect, &TZentaroDropBoxConnect::btnChangeAccountClick);
    connect(btnSynchronize, &QPushButton::clicked, this, &TfrmZentaroSynchroDataWithCloud::btnSynchronizeClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmZentaroSynchroDataWithCloud::btnCancelClick);
    connect(chkParDontExport, &QCheckBox::toggled, this, &TfrmZentaroSynchroDataWithCloud::chkParDontExportClick);
    connect(chkParDontImport, &QCheckBox::toggled, this, &TfrmZentaroSynchroDataWithCloud::chkParDontImportClick);
    connect(chkParExportMainImages, &QCheckBox::toggled, this, &TfrmZentaroSynchroDataWithCloud::chkParExportImagesClick);
    connect(chkParExportAddImages, &QCheckBox::toggled, this, &TfrmZentaroSynchroDataWithCloud::chkParExportImagesClick);
    connect(acnDatabaseAdd, &QAction::triggered, this, &TfrmZentaroSynchroDataWithCloud::acnDatabaseAddExecute);
    connect(acnDatabaseEdit, &QAction::triggered, this, &TfrmZentaroSynchroDataWithCloud::acnDatabaseEditExecute);
    connect(acnDatabaseDelete, &QAction::triggered, this, &TfrmZentaroSynchroDataWithCloud::acnDatabaseDeleteExecute);
    btnDatabaseAdd->setDefaultAction(acnDatabaseAdd);
    btnDatabaseEdit->setDefaultAction(acnDatabaseEdit);
    btnDatabaseDelete->setDefaultAction(acnDatabaseDelete);

    // ---- the paired databases' cards
    dsSyncDatabase = new DataSetModel(tabSyncDatabase, this);
    dsSyncDatabase->setObjectName(QStringLiteral("dsSyncDatabase"));
    // Rows change only through the add, edit and delete actions, which work on tabSyncDatabase
    // directly.
    dsSyncDatabase->setReadOnly(true);
    dsSyncDatabase->setColumns({QStringLiteral("DATABASE_NAME"), QStringLiteral("SOURCE"), QStringLiteral("LAST_SYNC_EXPORT"),
                                QStringLiteral("LAST_SYNC_IMPORT"), QStringLiteral("DATABASE_UNIQUE_GUID"),
                                QStringLiteral("STATUS"), QStringLiteral("STATUS_INFO")});
    m_cards = new TZentaroSynchroCards(tvSynchroDatabases, dsSyncDatabase, TZentaroSynchroCards::Lines::Paired,
                                       [this](int ARow) {
        // A partner not in the cloud, while a card is selected: light red.
        if (!DMHalvard || !tabSyncDatabase->active() || tvSynchroDatabases->currentRow() < 0)
            return QColor();
        // STATUS 1 marks a partner that is not in the cloud; acnDatabaseDeleteExecute tests the
        // same value to choose its question.
        const int status = tabSyncDatabase->fieldIndex(QStringLiteral("STATUS"));
        return tabSyncDatabase->valueAt(ARow, status).toInt() == 1 ? DMHalvard->scRedLight.background : QColor();
    });
    // A reset or another current row can change whether there is a record to edit or delete, so
    // both lead to the same update of the actions.
    connect(dsSyncDatabase, &QAbstractItemModel::modelReset, this, [this] { enableDatabaseActions(); });
    connect(tvSynchroDatabases, &GridView::currentRowChanged, this, [this] { enableDatabaseActions(); });

    retranslate();
    LoadSynchroOptions();
    InitWizardPages();
}

// Defined here, where the generated Ui class is complete, as the unique_ptr needs to delete it.
TfrmZentaroSynchroDataWithCloud::~TfrmZentaroSynchroDataWithCloud() = default;

// Copies the pointers of the generated form into the members used everywhere else. They are valid
// only after setupUi and are not owned here. A widget added to the form and used under a member
// name needs its line here, before the constructor connects it.
void TfrmZentaroSynchroDataWithCloud::bindComponents()
{
    pcWizard = ui->pcWizard;
    tsManual = ui->tsManual;
    tsConnecting = ui->tsConnecting;
    tsDatabase = ui->tsDatabase;
    tsImportDownload = ui->tsImportDownload;
    tsImportEditing = ui->tsImportEditing;
    tsExportExporting = ui->tsExportExporting;
    tsExportUploading = ui->tsExportUploading;
    tsResult = ui->tsResult;
    chkParDontShowManuals = ui->chkParDontShowManuals;
    btnHelp = ui->btnHelp;
    labPage11 = ui->labPage11;
    btnConnectToDropBox = ui->btnConnectToDropBox;
    chkParDontExport = ui->chkParDontExport;
    chkParExportMainImages = ui->chkParExportMainImages;
    labParExportMainImages = ui->labParExportMainImages;
    chkParExportAddImages = ui->chkParExportAddImages;
    labParExportAddImages = ui->labParExportAddImages;
    chkParDontImport = ui->chkParDontImport;
    chkParDontShowSettings = ui->chkParDontShowSettings;
    chkParDontShowManuals2 = ui->chkParDontShowManuals2;
    grpDatabases = ui->grpDatabases;
    tvSynchroDatabases = ui->tvSynchroDatabases;
    acnDatabaseAdd = ui->acnDatabaseAdd;
    acnDatabaseEdit = ui->acnDatabaseEdit;
    acnDatabaseDelete = ui->acnDatabaseDelete;
    btnDatabaseAdd = ui->btnDatabaseAdd;
    btnDatabaseEdit = ui->btnDatabaseEdit;
    btnDatabaseDelete = ui->btnDatabaseDelete;
    pbImportDownload = ui->pbImportDownload;
    pbImportDownload2 = ui->pbImportDownload2;
    pbImportEdit1 = ui->pbImportEdit1;
    pbImportEdit2 = ui->pbImportEdit2;
    labPage21 = ui->labPage21;
    pbExportExporting = ui->pbExportExporting;
    pbExportUploading = ui->pbExportUploading;
    pbExportUploading2 = ui->pbExportUploading2;
    labResult = ui->labResult;
    labResultImportNew = ui->labResultImportNew;
    labResultImportEdit = ui->labResultImportEdit;
    labResultImportDeleted = ui->labResultImportDeleted;
    labResultExport = ui->labResultExport;
    labResultExportDeleted = ui->labResultExportDeleted;
    labResultRetry = ui->labResultRetry;
    btnSynchronize = ui->btnSynchronize;
    btnCancel = ui->btnCancel;
    btnChangeAccount = ui->btnChangeAccount;
}

void TfrmZentaroSynchroDataWithCloud::retranslate()
{
    // The form's own texts; the texts that follow the page and the run (labPage11, labPage21,
    // the result, the two buttons' captions) are set where they change.
    ui->retranslateUi(this);
    // The form's own title has just been set again, so the suffix is added once however often the
    // language changes.
    if (FForceShowSettings)
        setWindowTitle(windowTitle() + QStringLiteral(" - ") + tr("Settings"));
    m_cards->retranslate();
}

// ---- creation and showing

void TfrmZentaroSynchroDataWithCloud::LoadSynchroOptions()
{
    // FbRefresh goes back to false only here; a finished run can only set it.
    FbRefresh = false;
    m_run.reset();
    CreateCloudFileLists(*cdsFileList, *cdsDatabaseList);
    chkParDontShowManuals->setChecked(Settings->SynchroDontShowManual);
    chkParDontShowManuals2->setChecked(Settings->SynchroDontShowManual);
    chkParDontExport->setChecked(DMZentaro->FSynchroParDontExport);
    chkParExportMainImages->setChecked(DMZentaro->FSynchroParExportMainImages);
    chkParExportAddImages->setChecked(DMZentaro->FSynchroParExportAddImages);
    chkParDontImport->setChecked(DMZentaro->FSynchroParDontImport);
    chkParDontShowSettings->setChecked(DMZentaro->FSynchroParDontShowSettings);
    // Called directly because toggled is not emitted when a box already had the loaded state. It
    // also settles stored options that disagree: with "don't export" and main images both stored
    // as set, the image box is ticked by the loading and unticked again here.
    chkParDontExportClick();
    chkParDontImportClick();
}

void TfrmZentaroSynchroDataWithCloud::InitWizardPages()
{
    pbImportDownload2->hide();
    pbExportUploading2->hide();
    // Without the manual the wizard opens on the connecting page, where there is nothing to
    // synchronize yet, so the button is hidden. With the manual the same button serves as "Next
    // >".
    if (chkParDontShowManuals->isChecked()) {
        showWizardPage(tsConnecting);
        btnSynchronize->hide();
    } else {
        showWizardPage(tsManual);
        btnSynchronize->setText(tr("Next >"));
    }
    btnConnectToDropBox->hide();
    btnChangeAccount->hide();
    labPage11->setText(tr("Connecting to DropBox. Please wait . . ."));
    btnCancel->setText(tr("Close"));
    labPage21->setText(tr("Exporting Lookup Data..."));
    for (QLabel* l : {labResultImportNew, labResultImportEdit, labResultImportDeleted, labResultExport,
                      labResultExportDeleted})
        l->clear();
    // These zero texts stay visible when a run leaves its export texts empty, as showResultTexts
    // then does not overwrite them.
    labResultImportNew->setText(QStringLiteral("0 ") + tr("Records inserted"));
    labResultImportEdit->setText(QStringLiteral("0 ") + tr("Records updated"));
    labResultImportDeleted->setText(QStringLiteral("0 ") + tr("Additional information imported"));
    labResultExport->setText(QStringLiteral("0 ") + tr("Records exported"));
    labResultExportDeleted->setText(QStringLiteral("0 ") + tr("Additional information exported"));
    labResultRetry->clear();
    labResultRetry->hide();
    enableDatabaseActions();
}

void TfrmZentaroSynchroDataWithCloud::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Hiding and showing the window again must not restart the connection or throw the wizard back
    // to an earlier page.
    if (m_shown)
        return;
    m_shown = true;
    // FForceShowSettings may have been set after the constructor ran, so the title is built once
    // more before the window appears.
    retranslate();
    if (FForceShowSettings) {
        btnSynchronize->setText(tr("Save && Close"));
        btnCancel->setText(tr("Close"));
        showWizardPage(tsConnecting);
        btnSynchronize->hide();
    }
    chkParDontShowManuals2->setVisible(FForceShowSettings);
    // Otherwise the manual page is in front, and the timer is started by "Next >" in
    // btnSynchronizeClick.
    if (chkParDontShowManuals->isChecked() || FForceShowSettings)
        tmrShow->start();
}

void TfrmZentaroSynchroDataWithCloud::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TfrmZentaroSynchroDataWithCloud::showWizardPage(QWidget* APage)
{
    pcWizard->setCurrentWidget(APage);
}

// ---- the options

void TfrmZentaroSynchroDataWithCloud::chkParDontExportClick()
{
    const bool exporting = !chkParDontExport->isChecked();
    for (QCheckBox* c : {chkParExportMainImages, chkParExportAddImages}) {
        // Unticking emits toggled and so updates the labels, but only for a box that was ticked;
        // the call at the end covers the other cases. Allowing the export again enables the boxes
        // without bringing their ticks back.
        if (!exporting && c->isChecked())
            c->setChecked(false);
        c->setEnabled(exporting);
    }
    chkParExportImagesClick();
}

void TfrmZentaroSynchroDataWithCloud::chkParDontImportClick()
{
    // Only the import uses this group. Disabling it leaves the stored pairs as they are.
    grpDatabases->setEnabled(!chkParDontImport->isChecked());
}

void TfrmZentaroSynchroDataWithCloud::chkParExportImagesClick()
{
    const bool exporting = !chkParDontExport->isChecked();
    labParExportMainImages->setEnabled(exporting && chkParExportMainImages->isChecked());
    labParExportAddImages->setEnabled(exporting && chkParExportAddImages->isChecked());
}

// ---- the cloud and the paired databases

bool TfrmZentaroSynchroDataWithCloud::LoadCloudFileList()
{
    // The leading :: reaches the free function that this method's name hides. Of the two lists it
    // fills, the file list is later handed to the run and the database list feeds the refresh of
    // the paired databases.
    return ::LoadCloudFileList(*cdsFileList, *cdsDatabaseList, DMZentaro->FDatabaseID,
                               [this] { m_connect->ShowDropBoxNotConnected(); });
}

void TfrmZentaroSynchroDataWithCloud::CloudListed()
{
    LoadSynchroDatabases();
    // Settings mode shows the page even when the user chose to skip it, as the page is then the
    // whole purpose of the window.
    if (FForceShowSettings || !chkParDontShowSettings->isChecked()) {
        showWizardPage(tsDatabase);
        btnChangeAccount->show();
        btnConnectToDropBox->hide();
        btnSynchronize->setText(FForceShowSettings ? tr("Save && Close") : tr("Synchronize"));
        btnSynchronize->show();
    } else {
        btnChangeAccount->hide();
        btnSynchronize->hide();
        // Starts the synchronisation without a click. The manual page has been left by now, so the
        // command goes on to saving and running instead of acting as "Next >".
        btnSynchronizeClick();
    }
}

void TfrmZentaroSynchroDataWithCloud::LoadSynchroDatabases()
{
    RunCommand([this] { RefreshSynchroDatabases(*tabSyncDatabase, *cdsDatabaseList, objectName()); });
    enableDatabaseActions();
}

void TfrmZentaroSynchroDataWithCloud::SaveSynchroDatabases()
{
    RunCommand([this] { ::SaveSynchroDatabases(*tabSyncDatabase, objectName()); });
}

// Adding needs only an open table, while editing and deleting also need a record.
void TfrmZentaroSynchroDataWithCloud::enableDatabaseActions()
{
    const bool current = tabSyncDatabase->active() && tabSyncDatabase->recordCount() > 0;
    acnDatabaseAdd->setEnabled(tabSyncDatabase->active());
    acnDatabaseEdit->setEnabled(current);
    acnDatabaseDelete->setEnabled(current);
}

// Gives -1 when the table is closed or empty; callers take a negative number as "no record".
int TfrmZentaroSynchroDataWithCloud::currentSyncDatabaseId() const
{
    if (!tabSyncDatabase->active() || tabSyncDatabase->recordCount() == 0)
        return -1;
    return tabSyncDatabase->fieldByName(QStringLiteral("ID")).asInteger();
}

// Lets the user choose a cloud database, with form type 1 for adding and 2 for editing. The four
// results are written only when the dialog was accepted with a record in its list; on false they
// are untouched. They are copied out here because the dialog and its list end with this call.
bool TfrmZentaroSynchroDataWithCloud::selectDatabase(int AFormType, QString* AGuid, QString* AName, QString* ASource,
                                                     QDateTime* ADate)
{
    TfrmZentaroSynchroDataWithCloudDatabase dialog(this);
    dialog.FFormType = AFormType;
    dialog.FfrmZentaroSynchroDataWithCloud = this;
    if (dialog.exec() != QDialog::Accepted || dialog.cdsDatabaseListSelect->recordCount() == 0)
        return false;
    MemDataSet& chosen = *dialog.cdsDatabaseListSelect;
    *AGuid = chosen.fieldByName(QStringLiteral("DatabaseGUID")).asString();
    *AName = chosen.fieldByName(QStringLiteral("DatabaseName")).asString();
    *ASource = chosen.fieldByName(QStringLiteral("Source")).asString();
    const Field& date = chosen.fieldByName(QStringLiteral("SynchroDate"));
    *ADate = date.isNull() ? QDateTime() : date.asDateTime();
    return true;
}

void TfrmZentaroSynchroDataWithCloud::acnDatabaseAddExecute()
{
    if (!tabSyncDatabase->active())
        return;
    // Kept so that the earlier record is current again afterwards, whether the dialog was accepted
    // or cancelled. With an empty list it is -1 and the position is left alone.
    const int remembered = currentSyncDatabaseId();
    QString guid, name, source;
    QDateTime date;
    if (selectDatabase(1, &guid, &name, &source, &date)) {
        RunCommand([&] {
            // The record is appended only after the dialog was accepted, so cancelling leaves no
            // half-filled row. It is posted before the table is saved.
            tabSyncDatabase->append();
            SetSynchroDatabaseValues(*tabSyncDatabase, guid, name, source, date);
            PostRecord(objectName(), *tabSyncDatabase, true);
            ::SaveSynchroDatabases(*tabSyncDatabase, objectName());
        });
    }
    if (remembered >= 0)
        tabSyncDatabase->locate(QStringLiteral("ID"), remembered);
    enableDatabaseActions();
}

void TfrmZentaroSynchroDataWithCloud::acnDatabaseEditExecute()
{
    const int id = currentSyncDatabaseId();
    if (id < 0)
        return;
    QString guid, name, source;
    QDateTime date;
    if (!selectDatabase(2, &guid, &name, &source, &date))
        return;
    RunCommand([&] {
        // The record is looked up again by its ID, because the dialog ran its own event loop in
        // between and the current row may be another one. If the ID is gone nothing is edited.
        if (!tabSyncDatabase->locate(QStringLiteral("ID"), id))
            return;
        tabSyncDatabase->edit();
        SetSynchroDatabaseValues(*tabSyncDatabase, guid, name, source, date);
        PostRecord(objectName(), *tabSyncDatabase, true);
        ::SaveSynchroDatabases(*tabSyncDatabase, objectName());
    });
    tabSyncDatabase->locate(QStringLiteral("ID"), id);
    enableDatabaseActions();
}

void TfrmZentaroSynchroDataWithCloud::acnDatabaseDeleteExecute()
{
    if (currentSyncDatabaseId() < 0)
        return;
    // A partner missing from the cloud gets the short question; for the others the text also says
    // that the history is lost and the cloud data kept.
    const bool notInCloud = tabSyncDatabase->fieldByName(QStringLiteral("STATUS")).asInteger() == 1;
    const QString question =
        notInCloud ? tr("Are you sure that you want to remove the selected database?")
                   : tr("By removing the selected database you will delete all the synchronization history but all the "
                        "data in the cloud will be preserved. ")
                         + QStringLiteral("\r\n") + tr("Are you sure that you want to proceed?");
    if (MessageDlg(question, TMsgDlgType::mtInformation, TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo, TMsgDlgBtn::mbNo)
        != TMsgDlgBtn::mbYes)
        return;
    RunCommand([this] {
        // Read before the deletion, since afterwards the current record is another one or none.
        // The save needs it to know which database was removed.
        const QString guid = tabSyncDatabase->fieldByName(QStringLiteral("DATABASE_UNIQUE_GUID")).asString();
        tabSyncDatabase->deleteRecord();
        ::SaveSynchroDatabases(*tabSyncDatabase, objectName(), guid);
    });
    enableDatabaseActions();
}

// ---- the manual

QString TfrmZentaroSynchroDataWithCloud::SynchroManualPath()
{
    // The manual lies beside the program and carries its name without the last suffix: Demo.exe
    // looks for DemoSynchroManual.pdf.
    const QFileInfo program(QCoreApplication::applicationFilePath());
    return program.absoluteDir().filePath(program.completeBaseName() + QStringLiteral("SynchroManual.pdf"));
}

void TfrmZentaroSynchroDataWithCloud::btnHelpClick()
{
    const QString file = SynchroManualPath();
    if (!QFileInfo::exists(file)) {
        ShowWarning(tr("The manual \"%1\" was not found.").arg(QDir::toNativeSeparators(file)));
        return;
    }
    // The file is known to exist at this point, so an unset OpenUrl and a failed call both mean
    // that no program opened it.
    if (!OpenUrl || !OpenUrl(QUrl::fromLocalFile(file)))
        ShowWarning(tr("No program was found to open the manual \"%1\".").arg(QDir::toNativeSeparators(file)));
}

// ---- the command

void TfrmZentaroSynchroDataWithCloud::saveUserSettings()
{
    // A function set on this form takes precedence; the global one is used only when none is set.
    if (SaveUserSettings)
        SaveUserSettings();
    else
        ::SaveUserSettings();
}

// One button with three jobs: "Next >" on the manual page, "Save & Close" in settings mode, and
// otherwise saving the options and running the synchronisation. CloudListed calls it too when the
// settings page is skipped.
void TfrmZentaroSynchroDataWithCloud::btnSynchronizeClick()
{
    // The run processes events while it works, so a second call can arrive in the middle of it;
    // going on would replace m_run under the running one.
    if (FbProgress())
        return;
    if (pcWizard->currentWidget() == tsManual) {
        btnSynchronize->setText(tr("Synchronize"));
        btnSynchronize->hide();
        showWizardPage(tsConnecting);
        tmrShow->start();
        Settings->SynchroDontShowManual = chkParDontShowManuals->isChecked();
        saveUserSettings();
        return;
    }
    // The options are copied into DMZentaro first because SaveSynchroParameters has no arguments
    // and works from there. If saving fails, settings mode stays open and no run starts.
    const bool saved = RunCommand([this] {
        DMZentaro->FSynchroType = 1;
        DMZentaro->FSynchroActive = true;
        DMZentaro->FSynchroParDontExport = chkParDontExport->isChecked();
        DMZentaro->FSynchroParExportMainImages = chkParExportMainImages->isChecked();
        DMZentaro->FSynchroParExportAddImages = chkParExportAddImages->isChecked();
        DMZentaro->FSynchroParDontImport = chkParDontImport->isChecked();
        DMZentaro->FSynchroParDontShowSettings = chkParDontShowSettings->isChecked();
        DMZentaro->SaveSynchroParameters();
    });
    if (FForceShowSettings) {
        if (!saved)
            return;
        // Settings mode never shows the manual page, so the second copy of the box, visible only
        // in this mode, decides.
        Settings->SynchroDontShowManual = chkParDontShowManuals2->isChecked();
        saveUserSettings();
        accept();
        return;
    }
    if (!saved)
        return;

    // The run object is kept after it ends, because the result texts and FbRefresh are read from
    // it; the next run replaces it.
    m_run = std::make_unique<TZentaroSynchroRun>(*this, *cdsFileList);
    btnSynchronize->hide();
    btnChangeAccount->hide();
    // Returns only when the run has ended. Its pages, bars and button changes arrive through this
    // form's methods during the call.
    RunCommand([this] { m_run->Run(); });
    // Only ever raised: a later run without changes must not hide that an earlier one changed
    // data.
    if (m_run->FbRefresh)
        FbRefresh = true;
    showResultTexts();
    btnCancel->setText(tr("Close"));
}

void TfrmZentaroSynchroDataWithCloud::showResultTexts()
{
    // An empty main text means the run has no result to show, so the labels keep their starting
    // texts.
    if (!m_run || m_run->labResult.isEmpty())
        return;
    labResult->setText(m_run->labResult);
    labResultImportNew->setText(m_run->labResultImportNew);
    labResultImportEdit->setText(m_run->labResultImportEdit);
    labResultImportDeleted->setText(m_run->labResultImportDeleted);
    if (!m_run->labResultExport.isEmpty())
        labResultExport->setText(m_run->labResultExport);
    if (!m_run->labResultExportDeleted.isEmpty())
        labResultExportDeleted->setText(m_run->labResultExportDeleted);
    labResultRetry->setText(m_run->labResultRetry);
    // The retry line takes up room only when there is something to say.
    labResultRetry->setVisible(!m_run->labResultRetry.isEmpty());
}

void TfrmZentaroSynchroDataWithCloud::btnCancelClick()
{
    // During a run the first press only asks for the stop and leaves the window open; closing
    // takes another press once the run has ended.
    if (FbProgress()) {
        m_run->Cancel();
        return;
    }
    // The base class is named on purpose: a plain reject() would call the override below, which
    // calls this method again without end.
    QDialog::reject();
}

// Escape reaches a dialog through reject, so it is sent the same way as the Cancel button and
// cannot close the window during a run.
void TfrmZentaroSynchroDataWithCloud::reject()
{
    btnCancelClick();
}

void TfrmZentaroSynchroDataWithCloud::closeEvent(QCloseEvent* event)
{
    // The run lives inside the Synchronize command: the window waits for it to stop.
    if (FbProgress()) {
        m_run->Cancel();
        event->ignore();
        return;
    }
    // QDialog's handler closes by calling reject, which ends in btnCancelClick; with no run active
    // that closes the window.
    QDialog::closeEvent(event);
}

// ---- what the run shows

void TfrmZentaroSynchroDataWithCloud::showPage(TSynchroRunPage APage)
{
    switch (APage) {
    case TSynchroRunPage::ImportDownload: showWizardPage(tsImportDownload); break;
    case TSynchroRunPage::ImportEditing: showWizardPage(tsImportEditing); break;
    case TSynchroRunPage::ExportExporting: showWizardPage(tsExportExporting); break;
    case TSynchroRunPage::ExportUploading: showWizardPage(tsExportUploading); break;
    case TSynchroRunPage::Result:
        // The labels are filled before the page comes to the front. The command fills them again
        // after the run, for texts that were set later.
        showResultTexts();
        showWizardPage(tsResult);
        break;
    }
}

QProgressBar* TfrmZentaroSynchroDataWithCloud::bar(TSynchroRunBar ABar) const
{
    // setBar uses the returned pointer directly, so a new bar value needs its own case here.
    switch (ABar) {
    case TSynchroRunBar::Download: return pbImportDownload;
    case TSynchroRunBar::ImportFiles: return pbImportEdit1;
    case TSynchroRunBar::ImportFile: return pbImportEdit2;
    case TSynchroRunBar::Export: return pbExportExporting;
    case TSynchroRunBar::Upload: return pbExportUploading;
    }
    return nullptr;
}

// A negative maximum keeps the one set before, which lets stepBar move the position alone. The
// position is stored as given and limited only for display: maximum 8 and position 2 show 250 of
// 1000, position 9 shows 1000. A maximum of 0 shows an empty bar instead of dividing by it.
void TfrmZentaroSynchroDataWithCloud::setBar(TSynchroRunBar ABar, double AMaximum, double APosition)
{
    BarState& state = m_bars[int(ABar)];
    if (AMaximum >= 0)
        state.maximum = AMaximum;
    state.position = APosition;
    QProgressBar* b = bar(ABar);
    b->setRange(0, kBarScale);
    b->setValue(state.maximum > 0 ? int(std::clamp(state.position / state.maximum, 0.0, 1.0) * kBarScale) : 0);
}

void TfrmZentaroSynchroDataWithCloud::stepBar(TSynchroRunBar ABar, double AStep)
{
    // Adds to the stored position, not to the bar's rounded value, so small steps are not lost:
    // from 2 of 8, a step of 1 gives 3 and shows 375.
    setBar(ABar, -1, m_bars[int(ABar)].position + AStep);
}

void TfrmZentaroSynchroDataWithCloud::setExportCaption(const QString& ACaption)
{
    labPage21->setText(ACaption);
}

// The end of a run changes only the caption back to "Close"; the two hidden buttons are not shown
// again.
void TfrmZentaroSynchroDataWithCloud::setRunning(bool ARunning)
{
    if (ARunning) {
        btnSynchronize->hide();
        btnChangeAccount->hide();
        btnCancel->setText(tr("Cancel"));
    } else {
        btnCancel->setText(tr("Close"));
    }
}

void TfrmZentaroSynchroDataWithCloud::ShowDropBoxNotConnected()
{
    m_connect->ShowDropBoxNotConnected();
}

// The run occupies the user interface thread, so without this call the bars would not repaint and
// a click on Cancel would not arrive. It is also why the click and close handlers test FbProgress
// first.
void TfrmZentaroSynchroDataWithCloud::processEvents()
{
    QCoreApplication::processEvents();
}
