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
#include "platform/ui/CardDelegate.h"
#include "platform/ui/GridView.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kBarScale = 1000;

QLabel* heading(QWidget* AParent, const QString& AName)
{
    auto* l = new QLabel(AParent);
    l->setObjectName(AName);
    l->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));
    return l;
}

QLabel* label(QWidget* AParent, const QString& AName, bool AWrap = false)
{
    auto* l = new QLabel(AParent);
    l->setObjectName(AName);
    l->setWordWrap(AWrap);
    return l;
}

QProgressBar* progressBar(QWidget* AParent, const QString& AName)
{
    auto* b = new QProgressBar(AParent);
    b->setObjectName(AName);
    b->setRange(0, 1);
    b->setValue(0);
    b->setTextVisible(false);
    return b;
}

QWidget* page(QStackedWidget* AStack, const QString& AName)
{
    auto* w = new QWidget(AStack);
    w->setObjectName(AName);
    AStack->addWidget(w);
    return w;
}

} // namespace

TfrmZentaroSynchroDataWithCloud::TfrmZentaroSynchroDataWithCloud(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmZentaroSynchroDataWithCloud"));
    cdsFileList = new MemDataSet(this);
    cdsFileList->setObjectName(QStringLiteral("cdsFileList"));
    cdsDatabaseList = new MemDataSet(this);
    cdsDatabaseList->setObjectName(QStringLiteral("cdsDatabaseList"));
    tabSyncDatabase = new Query(this);
    tabSyncDatabase->setObjectName(QStringLiteral("tabSyncDatabase"));

    m_connect = new TZentaroDropBoxConnect(TZentaroDropBoxConnect::Owner::Wizard, this);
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
    tmrShow->setSingleShot(true);
    tmrShow->setInterval(100);
    connect(tmrShow, &QTimer::timeout, this, [this] { m_connect->ConnectToDropBox(false); });

    buildPages();
    retranslate();
    LoadSynchroOptions();
    InitWizardPages();
    resize(780, 700);
}

TfrmZentaroSynchroDataWithCloud::~TfrmZentaroSynchroDataWithCloud() = default;

void TfrmZentaroSynchroDataWithCloud::buildPages()
{
    auto* main = new QVBoxLayout(this);
    pcWizard = new QStackedWidget(this);
    pcWizard->setObjectName(QStringLiteral("pcWizard"));
    main->addWidget(pcWizard, 1);

    // ---- manual
    tsManual = page(pcWizard, QStringLiteral("tsManual"));
    {
        auto* l = new QVBoxLayout(tsManual);
        m_texts << heading(tsManual, QStringLiteral("labPage01"));
        l->addWidget(m_texts.last());
        m_texts << label(tsManual, QStringLiteral("labPage02"), true);
        l->addWidget(m_texts.last());
        btnHelp = new QPushButton(tsManual);
        btnHelp->setObjectName(QStringLiteral("btnHelp"));
        auto* row = new QHBoxLayout;
        row->addWidget(btnHelp);
        row->addStretch(1);
        l->addLayout(row);
        l->addStretch(1);
        chkParDontShowManuals = new QCheckBox(tsManual);
        chkParDontShowManuals->setObjectName(QStringLiteral("chkParDontShowManuals"));
        l->addWidget(chkParDontShowManuals);
        connect(btnHelp, &QPushButton::clicked, this, &TfrmZentaroSynchroDataWithCloud::btnHelpClick);
    }

    // ---- connecting
    tsConnecting = page(pcWizard, QStringLiteral("tsConnecting"));
    {
        auto* l = new QVBoxLayout(tsConnecting);
        m_texts << heading(tsConnecting, QStringLiteral("labPage10"));
        l->addWidget(m_texts.last());
        labPage11 = label(tsConnecting, QStringLiteral("labPage11"), true);
        l->addWidget(labPage11);
        btnConnectToDropBox = new QPushButton(tsConnecting);
        btnConnectToDropBox->setObjectName(QStringLiteral("btnConnectToDropBox"));
        auto* row = new QHBoxLayout;
        row->addWidget(btnConnectToDropBox);
        row->addStretch(1);
        l->addLayout(row);
        l->addStretch(1);
        connect(btnConnectToDropBox, &QPushButton::clicked, m_connect, &TZentaroDropBoxConnect::btnConnectToDropBoxClick);
    }

    // ---- database
    tsDatabase = page(pcWizard, QStringLiteral("tsDatabase"));
    {
        auto* l = new QVBoxLayout(tsDatabase);
        auto* grpExport = new QGroupBox(tsDatabase);
        grpExport->setObjectName(QStringLiteral("grpExport"));
        auto* ge = new QGridLayout(grpExport);
        chkParDontExport = new QCheckBox(grpExport);
        chkParDontExport->setObjectName(QStringLiteral("chkParDontExport"));
        chkParExportMainImages = new QCheckBox(grpExport);
        chkParExportMainImages->setObjectName(QStringLiteral("chkParExportMainImages"));
        labParExportMainImages = label(grpExport, QStringLiteral("labParExportMainImages"), true);
        chkParExportAddImages = new QCheckBox(grpExport);
        chkParExportAddImages->setObjectName(QStringLiteral("chkParExportAddImages"));
        labParExportAddImages = label(grpExport, QStringLiteral("labParExportAddImages"), true);
        for (QLabel* note : {labParExportMainImages, labParExportAddImages})
            note->setStyleSheet(QStringLiteral("QLabel:enabled { color: #a04000; }"));
        ge->addWidget(chkParDontExport, 0, 0, 1, 2);
        ge->addWidget(chkParExportMainImages, 1, 0);
        ge->addWidget(labParExportMainImages, 1, 1);
        ge->addWidget(chkParExportAddImages, 2, 0);
        ge->addWidget(labParExportAddImages, 2, 1);
        ge->setColumnStretch(1, 1);
        auto* grpImport = new QGroupBox(tsDatabase);
        grpImport->setObjectName(QStringLiteral("grpImport"));
        auto* gi = new QVBoxLayout(grpImport);
        chkParDontImport = new QCheckBox(grpImport);
        chkParDontImport->setObjectName(QStringLiteral("chkParDontImport"));
        gi->addWidget(chkParDontImport);
        grpDatabases = new QGroupBox(grpImport);
        grpDatabases->setObjectName(QStringLiteral("grpDatabases"));
        auto* gd = new QHBoxLayout(grpDatabases);
        tvSynchroDatabases = new GridView(grpDatabases);
        tvSynchroDatabases->setObjectName(QStringLiteral("tvSynchroDatabases"));
        gd->addWidget(tvSynchroDatabases, 1);
        auto* actions = new QVBoxLayout;
        acnDatabaseAdd = new QAction(this);
        acnDatabaseAdd->setObjectName(QStringLiteral("acnDatabaseAdd"));
        acnDatabaseEdit = new QAction(this);
        acnDatabaseEdit->setObjectName(QStringLiteral("acnDatabaseEdit"));
        acnDatabaseDelete = new QAction(this);
        acnDatabaseDelete->setObjectName(QStringLiteral("acnDatabaseDelete"));
        connect(acnDatabaseAdd, &QAction::triggered, this, &TfrmZentaroSynchroDataWithCloud::acnDatabaseAddExecute);
        connect(acnDatabaseEdit, &QAction::triggered, this, &TfrmZentaroSynchroDataWithCloud::acnDatabaseEditExecute);
        connect(acnDatabaseDelete, &QAction::triggered, this, &TfrmZentaroSynchroDataWithCloud::acnDatabaseDeleteExecute);
        for (auto [button, action, name] : {std::tuple{&btnDatabaseAdd, acnDatabaseAdd, "btnDatabaseAdd"},
                                            std::tuple{&btnDatabaseEdit, acnDatabaseEdit, "btnDatabaseEdit"},
                                            std::tuple{&btnDatabaseDelete, acnDatabaseDelete, "btnDatabaseDelete"}}) {
            *button = new QPushButton(grpDatabases);
            (*button)->setObjectName(QString::fromLatin1(name));
            connect(*button, &QPushButton::clicked, action, &QAction::trigger);
            connect(action, &QAction::changed, *button, [b = *button, action] { b->setEnabled(action->isEnabled()); });
            actions->addWidget(*button);
        }
        actions->addStretch(1);
        gd->addLayout(actions);
        gi->addWidget(grpDatabases, 1);
        chkParDontShowSettings = new QCheckBox(tsDatabase);
        chkParDontShowSettings->setObjectName(QStringLiteral("chkParDontShowSettings"));
        chkParDontShowManuals2 = new QCheckBox(tsDatabase);
        chkParDontShowManuals2->setObjectName(QStringLiteral("chkParDontShowManuals2"));
        l->addWidget(grpExport);
        l->addWidget(grpImport, 1);
        l->addWidget(chkParDontShowSettings);
        l->addWidget(chkParDontShowManuals2);
        connect(chkParDontExport, &QCheckBox::toggled, this, &TfrmZentaroSynchroDataWithCloud::chkParDontExportClick);
        connect(chkParDontImport, &QCheckBox::toggled, this, &TfrmZentaroSynchroDataWithCloud::chkParDontImportClick);
        connect(chkParExportMainImages, &QCheckBox::toggled, this, &TfrmZentaroSynchroDataWithCloud::chkParExportImagesClick);
        connect(chkParExportAddImages, &QCheckBox::toggled, this, &TfrmZentaroSynchroDataWithCloud::chkParExportImagesClick);
    }

    // ---- the run's pages
    auto runPage = [this](QWidget*& APage, const char* AName, const char* AHeading, QLabel** ACaption,
                          const char* ACaptionName, std::initializer_list<std::pair<QProgressBar**, const char*>> ABars) {
        APage = page(pcWizard, QString::fromLatin1(AName));
        auto* l = new QVBoxLayout(APage);
        m_texts << heading(APage, QString::fromLatin1(AHeading));
        l->addWidget(m_texts.last());
        QLabel* caption = label(APage, QString::fromLatin1(ACaptionName));
        if (ACaption)
            *ACaption = caption;
        else
            m_texts << caption;
        l->addWidget(caption);
        for (const auto& [bar, name] : ABars) {
            *bar = progressBar(APage, QString::fromLatin1(name));
            l->addWidget(*bar);
        }
        l->addStretch(1);
    };
    runPage(tsImportDownload, "tsImportDownload", "labPage30", nullptr, "labPage31",
            {{&pbImportDownload, "pbImportDownload"}, {&pbImportDownload2, "pbImportDownload2"}});
    runPage(tsImportEditing, "tsImportEditing", "labPage40", nullptr, "labPage41",
            {{&pbImportEdit1, "pbImportEdit1"}, {&pbImportEdit2, "pbImportEdit2"}});
    runPage(tsExportExporting, "tsExportExporting", "labPage20", &labPage21, "labPage21",
            {{&pbExportExporting, "pbExportExporting"}});
    runPage(tsExportUploading, "tsExportUploading", "labPage50", nullptr, "labPage51",
            {{&pbExportUploading, "pbExportUploading"}, {&pbExportUploading2, "pbExportUploading2"}});

    // ---- result
    tsResult = page(pcWizard, QStringLiteral("tsResult"));
    {
        auto* l = new QVBoxLayout(tsResult);
        m_texts << heading(tsResult, QStringLiteral("labPage60"));
        l->addWidget(m_texts.last());
        labResult = label(tsResult, QStringLiteral("labResult"), true);
        labResult->setStyleSheet(QStringLiteral("font-weight: bold;"));
        l->addWidget(labResult);
        for (auto [target, name] : {std::pair{&labResultImportNew, "labResultImportNew"},
                                    std::pair{&labResultImportEdit, "labResultImportEdit"},
                                    std::pair{&labResultImportDeleted, "labResultImportDeleted"},
                                    std::pair{&labResultExport, "labResultExport"},
                                    std::pair{&labResultExportDeleted, "labResultExportDeleted"},
                                    std::pair{&labResultRetry, "labResultRetry"}}) {
            *target = label(tsResult, QString::fromLatin1(name), true);
            l->addWidget(*target);
        }
        l->addStretch(1);
    }

    // ---- bottom buttons
    auto* buttons = new QHBoxLayout;
    btnChangeAccount = new QPushButton(this);
    btnChangeAccount->setObjectName(QStringLiteral("btnChangeAccount"));
    btnSynchronize = new QPushButton(this);
    btnSynchronize->setObjectName(QStringLiteral("btnSynchronize"));
    btnSynchronize->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnChangeAccount);
    buttons->addStretch(1);
    buttons->addWidget(btnSynchronize);
    buttons->addWidget(btnCancel);
    main->addLayout(buttons);
    connect(btnChangeAccount, &QPushButton::clicked, m_connect, &TZentaroDropBoxConnect::btnChangeAccountClick);
    connect(btnSynchronize, &QPushButton::clicked, this, &TfrmZentaroSynchroDataWithCloud::btnSynchronizeClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmZentaroSynchroDataWithCloud::btnCancelClick);

    // ---- the paired databases' cards
    dsSyncDatabase = new DataSetModel(tabSyncDatabase, this);
    dsSyncDatabase->setObjectName(QStringLiteral("dsSyncDatabase"));
    dsSyncDatabase->setReadOnly(true);
    dsSyncDatabase->setColumns({QStringLiteral("DATABASE_NAME"), QStringLiteral("SOURCE"), QStringLiteral("LAST_SYNC_EXPORT"),
                                QStringLiteral("LAST_SYNC_IMPORT"), QStringLiteral("DATABASE_UNIQUE_GUID"),
                                QStringLiteral("STATUS"), QStringLiteral("STATUS_INFO")});
    m_cards = new TZentaroSynchroCards(tvSynchroDatabases, dsSyncDatabase, [this](int ARow) {
        // A partner not in the cloud, while a card is selected: light red.
        if (!DMHalvard || !tabSyncDatabase->active() || tvSynchroDatabases->currentRow() < 0)
            return QColor();
        const int status = tabSyncDatabase->fieldIndex(QStringLiteral("STATUS"));
        return tabSyncDatabase->valueAt(ARow, status).toInt() == 1 ? DMHalvard->scRedLight.background : QColor();
    });
    connect(dsSyncDatabase, &QAbstractItemModel::modelReset, this, [this] { enableDatabaseActions(); });
    connect(tvSynchroDatabases, &GridView::currentRowChanged, this, [this] { enableDatabaseActions(); });
}

void TfrmZentaroSynchroDataWithCloud::retranslate()
{
    const QString caption = tr("Synchronize Data with Cloud");
    setWindowTitle(FForceShowSettings ? caption + QStringLiteral(" - ") + tr("Settings") : caption);
    const char* const texts[] = {
        QT_TR_NOOP("Synchronize Data with Cloud"),
        QT_TR_NOOP("Synchronizing data with cloud allows you to transfer data between multiple devices by using online "
                   "cloud so no cable connection is needed. We strongly recommend you to read manual about that feature. "
                   "Please click the Manual button below."),
        QT_TR_NOOP("Connecting to DropBox"),
        QT_TR_NOOP("Downloading Information"),
        QT_TR_NOOP("Downloading Information..."),
        QT_TR_NOOP("Importing Information"),
        QT_TR_NOOP("Importing Information..."),
        QT_TR_NOOP("Exporting Records"),
        QT_TR_NOOP("Uploading Records"),
        QT_TR_NOOP("Uploading Records..."),
        QT_TR_NOOP("Synchronization Result"),
    };
    for (int i = 0; i < m_texts.size() && i < int(std::size(texts)); ++i)
        m_texts[i]->setText(tr(texts[i]));
    btnHelp->setText(tr("Manual"));
    chkParDontShowManuals->setText(tr("Don't show me again"));
    btnConnectToDropBox->setText(tr("Connect to DropBox"));
    if (auto* g = findChild<QGroupBox*>(QStringLiteral("grpExport")))
        g->setTitle(tr("Export Parameters"));
    if (auto* g = findChild<QGroupBox*>(QStringLiteral("grpImport")))
        g->setTitle(tr("Import Parameters"));
    grpDatabases->setTitle(tr("Database to synchronize with"));
    chkParDontExport->setText(tr("Don't export any records"));
    chkParExportMainImages->setText(tr("Export main images"));
    chkParExportAddImages->setText(tr("Export additional images"));
    labParExportAddImages->setText(tr("This option can drastically slow down synchronization."));
    labParExportMainImages->setText(
        tr("Use this option only if you have changed the Colnect's images and you want to synchronize those images. If "
           "you are using only the Colnect's images do NOT use this option! This option can drastically slow down the "
           "synchronization process and will increase use of cloud storage."));
    chkParDontImport->setText(tr("Don't import any records"));
    chkParDontShowSettings->setText(
        tr("Don't show parameters again (you can change that in Synchronization Settings)"));
    chkParDontShowManuals2->setText(tr("Don't show manuals at the start"));
    acnDatabaseAdd->setText(tr("Add"));
    acnDatabaseEdit->setText(tr("Edit"));
    acnDatabaseDelete->setText(tr("Delete"));
    btnDatabaseAdd->setText(acnDatabaseAdd->text());
    btnDatabaseEdit->setText(acnDatabaseEdit->text());
    btnDatabaseDelete->setText(acnDatabaseDelete->text());
    btnChangeAccount->setText(tr("Change Account"));
    m_cards->setRows({{QStringLiteral("DATABASE_NAME"), tr("Database Name")},
                      {QStringLiteral("SOURCE"), tr("Source")},
                      {QStringLiteral("LAST_SYNC_EXPORT"), tr("Last Synchro Date")},
                      {QStringLiteral("LAST_SYNC_IMPORT"), tr("Last Import Date")},
                      {QStringLiteral("DATABASE_UNIQUE_GUID"), tr("Database ID")},
                      {QStringLiteral("STATUS_INFO"), QString()}});
}

// ---- creation and showing

void TfrmZentaroSynchroDataWithCloud::LoadSynchroOptions()
{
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
    chkParDontExportClick();
    chkParDontImportClick();
}

void TfrmZentaroSynchroDataWithCloud::InitWizardPages()
{
    pbImportDownload2->hide();
    pbExportUploading2->hide();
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
    if (m_shown)
        return;
    m_shown = true;
    retranslate();
    if (FForceShowSettings) {
        btnSynchronize->setText(tr("Save && Close"));
        btnCancel->setText(tr("Close"));
        showWizardPage(tsConnecting);
        btnSynchronize->hide();
    }
    chkParDontShowManuals2->setVisible(FForceShowSettings);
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
        if (!exporting && c->isChecked())
            c->setChecked(false);
        c->setEnabled(exporting);
    }
    chkParExportImagesClick();
}

void TfrmZentaroSynchroDataWithCloud::chkParDontImportClick()
{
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
    return ::LoadCloudFileList(*cdsFileList, *cdsDatabaseList, DMZentaro->FDatabaseID,
                               [this] { m_connect->ShowDropBoxNotConnected(); });
}

void TfrmZentaroSynchroDataWithCloud::CloudListed()
{
    LoadSynchroDatabases();
    if (FForceShowSettings || !chkParDontShowSettings->isChecked()) {
        showWizardPage(tsDatabase);
        btnChangeAccount->show();
        btnConnectToDropBox->hide();
        btnSynchronize->setText(FForceShowSettings ? tr("Save && Close") : tr("Synchronize"));
        btnSynchronize->show();
    } else {
        btnChangeAccount->hide();
        btnSynchronize->hide();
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

void TfrmZentaroSynchroDataWithCloud::enableDatabaseActions()
{
    const bool current = tabSyncDatabase->active() && tabSyncDatabase->recordCount() > 0;
    acnDatabaseAdd->setEnabled(tabSyncDatabase->active());
    acnDatabaseEdit->setEnabled(current);
    acnDatabaseDelete->setEnabled(current);
}

int TfrmZentaroSynchroDataWithCloud::currentSyncDatabaseId() const
{
    if (!tabSyncDatabase->active() || tabSyncDatabase->recordCount() == 0)
        return -1;
    return tabSyncDatabase->fieldByName(QStringLiteral("ID")).asInteger();
}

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
    const int remembered = currentSyncDatabaseId();
    QString guid, name, source;
    QDateTime date;
    if (selectDatabase(1, &guid, &name, &source, &date)) {
        RunCommand([&] {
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
        const QString guid = tabSyncDatabase->fieldByName(QStringLiteral("DATABASE_UNIQUE_GUID")).asString();
        tabSyncDatabase->deleteRecord();
        ::SaveSynchroDatabases(*tabSyncDatabase, objectName(), guid);
    });
    enableDatabaseActions();
}

// ---- the manual

QString TfrmZentaroSynchroDataWithCloud::SynchroManualPath()
{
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
    if (!OpenUrl || !OpenUrl(QUrl::fromLocalFile(file)))
        ShowWarning(tr("No program was found to open the manual \"%1\".").arg(QDir::toNativeSeparators(file)));
}

// ---- the command

void TfrmZentaroSynchroDataWithCloud::saveUserSettings()
{
    if (SaveUserSettings)
        SaveUserSettings();
    else
        ::SaveUserSettings();
}

void TfrmZentaroSynchroDataWithCloud::btnSynchronizeClick()
{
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
        Settings->SynchroDontShowManual = chkParDontShowManuals2->isChecked();
        saveUserSettings();
        accept();
        return;
    }
    if (!saved)
        return;

    m_run = std::make_unique<TZentaroSynchroRun>(*this, *cdsFileList);
    btnSynchronize->hide();
    btnChangeAccount->hide();
    RunCommand([this] { m_run->Run(); });
    if (m_run->FbRefresh)
        FbRefresh = true;
    showResultTexts();
    btnCancel->setText(tr("Close"));
}

void TfrmZentaroSynchroDataWithCloud::showResultTexts()
{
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
    labResultRetry->setVisible(!m_run->labResultRetry.isEmpty());
}

void TfrmZentaroSynchroDataWithCloud::btnCancelClick()
{
    if (FbProgress()) {
        m_run->Cancel();
        return;
    }
    QDialog::reject();
}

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
        showResultTexts();
        showWizardPage(tsResult);
        break;
    }
}

QProgressBar* TfrmZentaroSynchroDataWithCloud::bar(TSynchroRunBar ABar) const
{
    switch (ABar) {
    case TSynchroRunBar::Download: return pbImportDownload;
    case TSynchroRunBar::ImportFiles: return pbImportEdit1;
    case TSynchroRunBar::ImportFile: return pbImportEdit2;
    case TSynchroRunBar::Export: return pbExportExporting;
    case TSynchroRunBar::Upload: return pbExportUploading;
    }
    return nullptr;
}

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
    setBar(ABar, -1, m_bars[int(ABar)].position + AStep);
}

void TfrmZentaroSynchroDataWithCloud::setExportCaption(const QString& ACaption)
{
    labPage21->setText(ACaption);
}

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

void TfrmZentaroSynchroDataWithCloud::processEvents()
{
    QCoreApplication::processEvents();
}
