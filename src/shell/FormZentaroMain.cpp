#include "shell/FormZentaroMain.h"

#include "ui_FormZentaroMain.h"

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroKnownDatabases.h"
#include "data/ZentaroSynchroState.h"
#include "framework/DataModuleHalvard.h"
#include "framework/HvxCatalogServer.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxQAPI.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroOpenUrl.h"
#include "platform/firebird/Firebird.h"
#include "platform/ui/Backstage.h"
#include "platform/ui/ColorScheme.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/ScrollbarMode.h"
#include "databasewindows/FormZentaroBackupRestore.h"
#include "databasewindows/FormZentaroDatabaseManage.h"
#include "lists/FormZentaroCollectionEditDropdownFields.h"
#include "lists/FormZentaroDefaultValues.h"
#include "lists/FormZentaroListCondition.h"
#include "lists/FormZentaroListCountry.h"
#include "lists/FormZentaroListKeywords.h"
#include "lists/FormZentaroListPeople.h"
#include "lists/FormZentaroListQuantity.h"
#include "lists/FormZentaroListStatus.h"
#include "shell/FormZentaroDlgAbout.h"
#include "shell/FormZentaroDlgFirstStart.h"
#include "shell/FormZentaroMainIcons.h"
#include "shell/FormZentaroSettingsMain.h"
#include "shell/ZentaroRegistrations.h"
#include "shell/ZentaroStart.h"
#include "shell/ZentaroUpdateCheck.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QUrl>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

TfrmZentaroMain* frmZentaroMain = nullptr;

std::function<void(TfrmZentaroMain&, int)> TfrmZentaroMain::UserSettingsHandler;
std::function<int(QDialog&)> TfrmZentaroMain::ExecModal = [](QDialog& d) { return d.exec(); };
TfrmZentaroMain::TCatalogSearchHooks TfrmZentaroMain::CatalogSearch;
std::function<void()> TfrmZentaroMain::SynchroQuestionStarting;

namespace {

// The product name and the version group ("Zentaro 2023").
QString ProductAndGroup()
{
    const QString group = Settings->AppGroup.trimmed();
    const QString product = QCoreApplication::translate("TfrmZentaroMain", "Zentaro");
    return group.isEmpty() ? product : product + QLatin1Char(' ') + group;
}

// Restores the cursor at the end of a scope, also after an exception.
class HourGlass
{
public:
    HourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourGlass() { QApplication::restoreOverrideCursor(); }
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;
};

// The window's own commands: object name, English caption, shortcut.
struct ActionDef
{
    const char* name;
    const char* caption;
    const char* shortcut;
};

// Ribbon items bound to the actions of a module page, by name. A page that lacks an action
// simply gets no button for it.
enum class ItemKind { Large, Small, Split, SubMenu };
struct PageItem
{
    const char* group;
    ItemKind kind;
    const char* name;  // the action (Large, Small, Split) or the sub-menu button's name
    const char* caption;  // sub-menus only
    QList<const char*> items;  // drop-down actions of a split button or a sub-menu
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Tab sheets

TZentaroTabSheet::TZentaroTabSheet(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

QWidget* TZentaroTabSheet::form() const
{
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child))
            return w;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Creation

TfrmZentaroMain::TfrmZentaroMain(QWidget* parent) : QMainWindow(parent), ui(new Ui::TfrmZentaroMain)
{
    if (!AnyZentaroModulePageRegistered())
        RegisterZentaroModulePages();
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmZentaroMain"));
    NavBar = ui->NavBar;
    pcForms = ui->pcForms;
    panQAPIProgress = ui->panQAPIProgress;

    createActions();
    createRibbon();
    createBackstage();
    createNavigation();
    createStatusBar();
    createProgressStrip();
    connectCommands();

    tmrOnShow = new QTimer(this);
    tmrOnShow->setObjectName(QStringLiteral("tmrOnShow"));
    tmrOnShow->setInterval(1);
    tmrOnShow->setSingleShot(true);
    connect(tmrOnShow, &QTimer::timeout, this, &TfrmZentaroMain::tmrOnShowTimer);
    tmrQAPISearch = new QTimer(this);
    tmrQAPISearch->setObjectName(QStringLiteral("tmrQAPISearch"));
    tmrQAPISearch->setInterval(200);
    tmrQAPIForceStop = new QTimer(this);
    tmrQAPIForceStop->setObjectName(QStringLiteral("tmrQAPIForceStop"));
    tmrQAPIForceStop->setInterval(5000);

    connect(pcForms, &QTabWidget::currentChanged, this, [this] {
        if (m_groupChangeDepth == 0)
            pcFormsChange();
    });

    // A module whose page is not part of the program cannot be chosen.
    static const char* const moduleActions[] = {"acnModuleHome", "acnModuleCollection", "acnModuleStatistics"};
    for (int i = 0; i < ZentaroModuleCount; ++i) {
        const bool available = ZentaroModulePageClass(TZentaroModule(i)).isValid();
        action(QString::fromLatin1(moduleActions[i]))->setEnabled(available);
        if (QToolButton* b = NavBar->groupButton(groupName(TZentaroModule(i))))
            b->setEnabled(available);
    }

    retranslateUi();
    HvxTDISetMainForm(this);
    SetZentaroPageHost(this);
    FormCreate();
}

TfrmZentaroMain::~TfrmZentaroMain()
{
    FormDestroy();
    if (frmZentaroMain == this)
        frmZentaroMain = nullptr;
    if (HvxTDIMainFormWidget() == this)
        HvxTDISetMainForm(nullptr);
    if (ZentaroPageHost() == this)
        SetZentaroPageHost(nullptr);
    delete ui;
}

void TfrmZentaroMain::FormCreate()
{
    QFont f(QStringLiteral("Segoe UI"));
    f.setPointSize(8);
    setFont(f);
    setWindowTitle(QGuiApplication::applicationDisplayName());
    InitApplication();
}

void TfrmZentaroMain::FormDestroy()
{
    emit Destroying();
    // A synchronisation question still running reads the file: it ends first.
    for (QFutureWatcher<bool>* watcher : std::as_const(m_synchroRuns))
        watcher->waitForFinished();
    m_synchroRuns.clear();
    // A catalog search still running is told to stop; freeing the thread waits for its end.
    if (FQAPISearchThread) {
        FQAPISearchThread->requestInterruption();
        FQAPISearchThread->wait();
        delete FQAPISearchThread.data();
    }
    delete FfrmZentaroDlgDownload.data();
    // The pages go before the save: they hand their last state to the settings (Home its
    // "Always show this page" box).
    while (pcForms->count() > 0)
        delete pcForms->widget(0);
    try {
        MngUserSettings(gaSave);
    } catch (const std::exception& e) {
        qWarning("General.ini not saved: %s", e.what());
    }
}

void TfrmZentaroMain::InitApplication()
{
    LoadApplicationSettings();
    // The lookup lists of the open database (nothing opens while no database is open).
    if (DMZentaroList)
        DMZentaroList->SetDataSetApplicationStart();
    // The working datasets live as long as the window.
    if (!DMZentaroTemp)
        new TDMZentaroTemp(this);
    SetFormPosition();
    ResetStateFlags();
    ApplySkin();
    SetScrollbarMode();
}

void TfrmZentaroMain::LoadApplicationSettings()
{
    Settings->UserStuffPath.clear();
    Settings->IsDebugged = IsDebuggerHooked();
    Settings->PageSize = 1000;
    MngUserSettings(gaLoad);
    FShowModalActive = false;
}

void TfrmZentaroMain::ResetStateFlags()
{
    FForceClose = false;
    FRibbonChange = true;
    bCollectionAddSingel = false;
    bCollectionAddAutomatic = false;
    bCollectionAdvancedSearch = false;
    FbDatabaseManage = false;
    FSynchroNeeded = false;
    FSetDropboxHTTPServer = true;
}

void TfrmZentaroMain::MngUserSettings(TUserSettingsAction AAction)
{
    if (AAction == gaSave)
        StoreFormPosition();
    if (UserSettingsHandler)
        UserSettingsHandler(*this, AAction);
    if (AAction == gaSave)
        ApplySkin();
}

QAction* TfrmZentaroMain::action(const QString& name) const
{
    return m_actions.value(name);
}

QStringList TfrmZentaroMain::actionNames() const
{
    QStringList names = m_actions.keys();
    names.sort();
    return names;
}

void TfrmZentaroMain::createActions()
{
    static const ActionDef defs[] = {
        {"acnSettings", QT_TR_NOOP("Settings"), nullptr},
        {"acnDataCountry", QT_TR_NOOP("Country"), nullptr},
        {"acnDataKeywords", QT_TR_NOOP("Keywords"), nullptr},
        {"acnDataStatus", QT_TR_NOOP("Status"), nullptr},
        {"acnDataQuantites", QT_TR_NOOP("Quantities"), nullptr},
        {"acnDataPeople", QT_TR_NOOP("People"), nullptr},
        {"acnDataCondition", QT_TR_NOOP("Conditions"), nullptr},
        {"acnDefaultValues", QT_TR_NOOP("Default Values"), nullptr},
        {"acnEditDropdownValues", QT_TR_NOOP("Edit Drop-Down Values"), nullptr},
        {"acnDatabaseManage", QT_TR_NOOP("Manage Database"), nullptr},
        {"acnDatabaseBackup", QT_TR_NOOP("Backup"), nullptr},
        {"acnDatabaseRestore", QT_TR_NOOP("Restore"), nullptr},
        {"acnExit", QT_TR_NOOP("Exit"), "Ctrl+Alt+E"},
        {"acnModuleHome", QT_TR_NOOP("Home"), nullptr},
        {"acnModuleCollection", QT_TR_NOOP("Collection"), nullptr},
        {"acnModuleStatistics", QT_TR_NOOP("Statistics"), nullptr},
        {"acnHelpFile", QT_TR_NOOP("Help"), "F1"},
        {"acnOnlineSupport", QT_TR_NOOP("Online Support"), nullptr},
        {"acnContactUs", QT_TR_NOOP("Contact Us"), nullptr},
        {"acnHomepage", QT_TR_NOOP("Homepage"), nullptr},
        {"acnAbout", QT_TR_NOOP("About"), nullptr},
    };
    for (const ActionDef& d : defs) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(d.name));
        a->setIcon(ZentaroMainIcon(a->objectName()));
        if (d.shortcut) {
            a->setShortcut(QKeySequence(QString::fromLatin1(d.shortcut)));
            a->setShortcutContext(Qt::ApplicationShortcut);
            addAction(a);
        }
        const char* caption = d.caption;
        m_retranslate.append([this, a, caption] {
            a->setText(tr(caption));
            a->setToolTip(tr(caption));
        });
        // The commands are connected where they are built; until then they are off.
        a->setEnabled(false);
        m_actions.insert(a->objectName(), a);
    }

    const struct
    {
        const char* name;
        TZentaroModule module;
    } modules[] = {{"acnModuleHome", TZentaroModule::Home},
                   {"acnModuleCollection", TZentaroModule::Collection},
                   {"acnModuleStatistics", TZentaroModule::Statistics}};
    for (const auto& m : modules) {
        QAction* a = action(QString::fromLatin1(m.name));
        a->setEnabled(true);
        a->setCheckable(true);
        const TZentaroModule module = m.module;
        connect(a, &QAction::triggered, this, [this, module] { NavBar->setActiveGroup(groupName(module)); });
    }

    QAction* exit = action(QStringLiteral("acnExit"));
    exit->setEnabled(true);
    connect(exit, &QAction::triggered, this, &QWidget::close);

    // The button "Find And Replace" runs the collection page's command of that name.
    m_findAndReplace = new QAction(this);
    m_findAndReplace->setObjectName(QStringLiteral("btnFindAndReplace"));
    m_findAndReplace->setIcon(ZentaroMainIcon(m_findAndReplace->objectName()));
    m_findAndReplace->setEnabled(false);
    m_retranslate.append([this] {
        m_findAndReplace->setText(tr("Find And Replace"));
        m_findAndReplace->setToolTip(tr("Find And Replace"));
    });
    connect(m_findAndReplace, &QAction::triggered, this, &TfrmZentaroMain::btnFindAndReplaceClick);
}

void TfrmZentaroMain::createRibbon()
{
    Ribbon = new ::Ribbon(this);
    Ribbon->setObjectName(QStringLiteral("Ribbon"));
    setMenuWidget(Ribbon);

    m_moduleMenu = new QMenu(this);
    m_moduleMenu->setObjectName(QStringLiteral("popModules"));
    for (const char* name : {"acnModuleHome", "acnModuleCollection", "acnModuleStatistics"})
        m_moduleMenu->addAction(action(QString::fromLatin1(name)));

    const struct
    {
        TZentaroModule module;
        const char* caption;
        char keyTip;
        const char* prefix;
    } moduleTabs[] = {{TZentaroModule::Home, QT_TR_NOOP("Home"), 'H', "rgHome"},
                      {TZentaroModule::Collection, QT_TR_NOOP("Collection"), 'C', "rgCollection"},
                      {TZentaroModule::Statistics, QT_TR_NOOP("Statistics"), 'S', "rgStatistics"}};
    for (const auto& t : moduleTabs) {
        RibbonTab* tab = Ribbon->addTab(ribbonTabName(t.module), tr(t.caption), QChar::fromLatin1(t.keyTip));
        const char* caption = t.caption;
        m_retranslate.append([this, tab, caption] { tab->setCaption(tr(caption)); });
        RibbonGroup* modules =
            tab->addGroup(QString::fromLatin1(t.prefix) + QStringLiteral("Modules"), tr("Modules"));
        m_retranslate.append([this, modules] { modules->setCaption(tr("Modules")); });
        QToolButton* b = modules->addMenuButton(QString::fromLatin1(t.prefix) + QStringLiteral("ModulesMenu"),
                                                tr("Home"), ZentaroMainIcon(QStringLiteral("acnModuleHome")),
                                                m_moduleMenu);
        m_moduleMenuButtons.append(b);
    }

    // The page-independent groups of the module tabs; the rest of "Collection" and "Statistics"
    // arrives with their pages (bindPageActions).
    auto group = [this](const QString& tabName, const char* name, const char* caption) {
        RibbonGroup* g = Ribbon->tab(tabName)->addGroup(QString::fromLatin1(name), tr(caption));
        m_retranslate.append([this, g, caption] { g->setCaption(tr(caption)); });
        return g;
    };
    const QString home = ribbonTabName(TZentaroModule::Home);
    RibbonGroup* support = group(home, "rgHomeSupport", QT_TR_NOOP("Support"));
    support->addLargeButton(action(QStringLiteral("acnHelpFile")));
    support->addLargeButton(action(QStringLiteral("acnOnlineSupport")));
    RibbonGroup* about = group(home, "rgHomeAbout", QT_TR_NOOP("About"));
    about->addLargeButton(action(QStringLiteral("acnAbout")));
    about->addLargeButton(action(QStringLiteral("acnHomepage")));
    group(home, "rgHomeExit", QT_TR_NOOP("Exit"))->addLargeButton(action(QStringLiteral("acnExit")));

    const QString coll = ribbonTabName(TZentaroModule::Collection);
    for (const auto& [name, caption] :
         {std::pair{"rgCollectionEdit", QT_TR_NOOP("Edit")}, std::pair{"rgCollectionPrinting", QT_TR_NOOP("Printing")},
          std::pair{"rgCollectionFilter", QT_TR_NOOP("Filter and Sort")},
          std::pair{"rgCollectionView", QT_TR_NOOP("View")},
          std::pair{"rgCollectionCustomization", QT_TR_NOOP("Customization")},
          std::pair{"rgCollectionColnect", QT_TR_NOOP("Colnect")}, std::pair{"rgCollectionCloud", QT_TR_NOOP("Cloud")},
          std::pair{"rgCollectionOnlineSearch", QT_TR_NOOP("Online Search")}})
        group(coll, name, caption);
    const QString stat = ribbonTabName(TZentaroModule::Statistics);
    for (const auto& [name, caption] :
         {std::pair{"rgStatisticsView", QT_TR_NOOP("View")}, std::pair{"rgStatisticsSearch", QT_TR_NOOP("Search")},
          std::pair{"rgStatisticsExport", QT_TR_NOOP("Export")}})
        group(stat, name, caption);

    // "Data": always visible.
    RibbonTab* data = Ribbon->addTab(QStringLiteral("rtData"), tr("Data"), QChar(u'D'));
    m_retranslate.append([this, data] { data->setCaption(tr("Data")); });
    const QString dataName = QStringLiteral("rtData");
    RibbonGroup* lookup = group(dataName, "rgDataLookup", QT_TR_NOOP("Lookup Data"));
    for (const char* name : {"acnDataCountry", "acnDataKeywords", "acnDataStatus", "acnDataQuantites", "acnDataPeople",
                             "acnDataCondition"})
        lookup->addLargeButton(action(QString::fromLatin1(name)));
    lookup->addSmallButton(action(QStringLiteral("acnDefaultValues")));
    lookup->addSmallButton(m_findAndReplace);
    lookup->addSmallButton(action(QStringLiteral("acnEditDropdownValues")));

    RibbonGroup* exportGroup = group(dataName, "rgDataExport", QT_TR_NOOP("Export"));
    m_importDataMenu = new QMenu(this);
    m_importDataMenu->setObjectName(QStringLiteral("popImportData"));
    m_exportDataMenu = new QMenu(this);
    m_exportDataMenu->setObjectName(QStringLiteral("popExportData"));
    QToolButton* importData = exportGroup->addMenuButton(QStringLiteral("btnImportData"), tr("Import Data"),
                                                         ZentaroMainIcon(QStringLiteral("btnImportData")),
                                                         m_importDataMenu);
    QToolButton* exportData = exportGroup->addMenuButton(QStringLiteral("btnExportData"), tr("Export Data"),
                                                         ZentaroMainIcon(QStringLiteral("btnExportData")),
                                                         m_exportDataMenu);
    importData->setEnabled(false);
    exportData->setEnabled(false);
    m_retranslate.append([this, importData, exportData] {
        importData->setText(tr("Import Data"));
        exportData->setText(tr("Export Data"));
    });

    RibbonGroup* database = group(dataName, "rgDataDatabase", QT_TR_NOOP("Database"));
    auto* pickerBox = new QWidget;
    pickerBox->setObjectName(QStringLiteral("panRibbonDatabase"));
    auto* pickerLayout = new QVBoxLayout(pickerBox);
    pickerLayout->setContentsMargins(2, 2, 2, 2);
    pickerLayout->setSpacing(3);
    auto* changeCaption = new QLabel;
    changeCaption->setObjectName(QStringLiteral("labRibbonChangeDatabase"));
    auto* currentRow = new QHBoxLayout;
    auto* currentCaption = new QLabel;
    currentCaption->setObjectName(QStringLiteral("labRibbonCurrent"));
    cbDatabaseList = new QComboBox;
    cbDatabaseList->setObjectName(QStringLiteral("cbDatabaseList"));
    cbDatabaseList->setMinimumWidth(200);
    cbDatabaseList->setMaximumWidth(260);
    cbDatabaseList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    currentRow->addWidget(currentCaption);
    currentRow->addWidget(cbDatabaseList, 1);
    labRibbonDatabaseID = new QLabel;
    labRibbonDatabaseID->setObjectName(QStringLiteral("labRibbonDatabaseID"));
    labRibbonDatabaseID->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pickerLayout->addWidget(changeCaption);
    pickerLayout->addLayout(currentRow);
    pickerLayout->addWidget(labRibbonDatabaseID);
    database->addWidget(pickerBox);
    database->addLargeButton(action(QStringLiteral("acnDatabaseManage")));
    m_retranslate.append([this, changeCaption, currentCaption] {
        changeCaption->setText(tr("Change Database:"));
        currentCaption->setText(tr("Current:"));
    });

    Ribbon->addQuickAccessAction(action(QStringLiteral("acnSettings")));
    Ribbon->addQuickAccessAction(action(QStringLiteral("acnDatabaseManage")));
    Ribbon->setHelpAction(action(QStringLiteral("acnHelpFile")));
    m_retranslate.append([this] { Ribbon->setApplicationButtonText(tr("File")); });

    hideEmptyGroups();
    Ribbon->setTabVisible(Ribbon->tab(ribbonTabName(TZentaroModule::Collection)), false);
    Ribbon->setTabVisible(Ribbon->tab(ribbonTabName(TZentaroModule::Statistics)), false);
    Ribbon->setCurrentTab(Ribbon->tab(home));
}

void TfrmZentaroMain::createBackstage()
{
    BackstageView = new Backstage(this);
    BackstageView->setObjectName(QStringLiteral("BackstageView"));
    Ribbon->setBackstage(BackstageView);

    auto heading = [this](const char* text) {
        auto* l = new QLabel;
        QFont f = l->font();
        f.setPointSizeF(f.pointSizeF() * 1.5);
        l->setFont(f);
        m_retranslate.append([this, l, text] { l->setText(tr(text)); });
        return l;
    };
    auto caption = [this](const char* text) {
        auto* l = new QLabel;
        m_retranslate.append([this, l, text] { l->setText(tr(text)); });
        return l;
    };
    auto value = [](const char* name) {
        auto* l = new QLabel;
        l->setObjectName(QString::fromLatin1(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };

    // Page "Database".
    auto* database = new QWidget;
    auto* dl = new QVBoxLayout(database);
    dl->setContentsMargins(24, 16, 24, 16);
    dl->setSpacing(10);
    auto* commands = new QHBoxLayout;
    for (const char* name : {"acnDatabaseManage", "acnDatabaseBackup", "acnDatabaseRestore"})
        commands->addWidget(BackstageView->makePageButton(action(QString::fromLatin1(name)), database));
    commands->addStretch(1);
    dl->addLayout(commands);
    dl->addSpacing(8);
    dl->addWidget(heading(QT_TR_NOOP("Change Database")));
    dl->addWidget(caption(QT_TR_NOOP("Available Databases:")));
    auto* openRow = new QHBoxLayout;
    cbEditDatabaseList = new QComboBox;
    cbEditDatabaseList->setObjectName(QStringLiteral("cbEditDatabaseList"));
    cbEditDatabaseList->setMinimumWidth(420);
    auto* btnEditOpen = new QPushButton;
    btnEditOpen->setObjectName(QStringLiteral("btnEditOpen"));
    btnEditOpen->setEnabled(false);  // opening a database from here comes with the database commands
    m_retranslate.append([this, btnEditOpen] { btnEditOpen->setText(tr("Open")); });
    openRow->addWidget(cbEditDatabaseList);
    openRow->addWidget(btnEditOpen);
    openRow->addStretch(1);
    dl->addLayout(openRow);
    dl->addSpacing(8);
    dl->addWidget(heading(QT_TR_NOOP("Currently Opened Database:")));
    auto* info = new QFormLayout;
    labAboutDatabaseName = value("labAboutDatabaseName");
    labAboutDatabasePath = value("labAboutDatabasePath");
    labAboutDatabaseID = value("labAboutDatabaseID");
    info->addRow(caption(QT_TR_NOOP("Database Name:")), labAboutDatabaseName);
    info->addRow(caption(QT_TR_NOOP("Database Path:")), labAboutDatabasePath);
    info->addRow(caption(QT_TR_NOOP("Database ID:")), labAboutDatabaseID);
    dl->addLayout(info);
    dl->addStretch(1);
    QPushButton* databaseTab = BackstageView->addPage(QStringLiteral("bvtDatabase"), tr("Database"), database);

    // Page "Help".
    auto* help = new QWidget;
    auto* hl = new QVBoxLayout(help);
    hl->setContentsMargins(24, 16, 24, 16);
    hl->setSpacing(10);
    hl->addWidget(heading(QT_TR_NOOP("Support")));
    auto* supportRow = new QHBoxLayout;
    for (const char* name : {"acnHelpFile", "acnOnlineSupport", "acnContactUs", "acnHomepage"})
        supportRow->addWidget(BackstageView->makePageButton(action(QString::fromLatin1(name)), help));
    supportRow->addStretch(1);
    hl->addLayout(supportRow);
    hl->addSpacing(8);
    hl->addWidget(heading(QT_TR_NOOP("About")));
    labAboutApp = value("labAboutApp");
    QFont appFont = labAboutApp->font();
    appFont.setBold(true);
    labAboutApp->setFont(appFont);
    labVersion1 = value("labVersion1");
    labVersion2 = value("labVersion2");
    hl->addWidget(labAboutApp);
    hl->addWidget(labVersion1);
    hl->addWidget(labVersion2);
    hl->addStretch(1);
    QPushButton* helpTab = BackstageView->addPage(QStringLiteral("bvtHelp"), tr("Help"), help);

    BackstageView->addCommand(action(QStringLiteral("acnSettings")));
    BackstageView->addCommand(action(QStringLiteral("acnExit")));
    m_retranslate.append([this, databaseTab, helpTab] {
        databaseTab->setText(tr("Database"));
        helpTab->setText(tr("Help"));
    });
}

void TfrmZentaroMain::createNavigation()
{
    const struct
    {
        TZentaroModule module;
        const char* caption;
        const char* control;
    } groups[] = {{TZentaroModule::Home, QT_TR_NOOP("Home"), "nbgHomeControl"},
                  {TZentaroModule::Collection, QT_TR_NOOP("Collection"), "nbgCollectionsControl"},
                  {TZentaroModule::Statistics, QT_TR_NOOP("Statistics"), "nbgStatisticsControl"}};
    for (const auto& g : groups) {
        const QString name = groupName(g.module);
        NavBar->addGroup(name, tr(g.caption), ZentaroMainIcon(name), QString::fromLatin1(g.control));
        const char* caption = g.caption;
        m_retranslate.append([this, name, caption] { NavBar->setGroupCaption(name, tr(caption)); });
    }
    NavBar->setCollapsible(true);
    NavBar->setCollapsed(false);
    NavBar->setMinimumWidth(48);
    connect(NavBar, &NavigationBar::activeGroupChanged, this, [this] { NavBarActiveGroupChanged(); });
    connect(NavBar, &NavigationBar::itemClicked, this,
            [this](const QString& name) { MaximizeFormFromNavBar(NavBar->item(name)); });

    // The splitter never closes the navigation pane.
    QSplitter* splitter = ui->splNavBar;
    splitter->setChildrenCollapsible(false);
    splitter->setCollapsible(0, false);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 1000});
}

void TfrmZentaroMain::createStatusBar()
{
    QStatusBar* bar = ui->StatusBarMain;
    labCurrentDatabase = new QLabel;
    labCurrentDatabase->setObjectName(QStringLiteral("labCurrentDatabase"));
    cbDatabaseListBottom = new QComboBox;
    cbDatabaseListBottom->setObjectName(QStringLiteral("cbDatabaseListBottom"));
    cbDatabaseListBottom->setEditable(false);
    cbDatabaseListBottom->setMaxVisibleItems(12);
    cbDatabaseListBottom->setMinimumWidth(320);
    cbDatabaseListBottom->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Panels 0 and 1: texts of the pages (the collection page's counts, for one).
    for (int i = 0; i < 2; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusBarMainPanel%1").arg(i));
        panel->setMinimumWidth(i == 0 ? 220 : 140);
        bar->insertWidget(i, panel);
    }
    bar->addPermanentWidget(labCurrentDatabase);
    bar->addPermanentWidget(cbDatabaseListBottom);
    m_retranslate.append([this] { labCurrentDatabase->setText(tr("Current Database:")); });
}

QLabel* TfrmZentaroMain::StatusBarPanel(int APanel) const
{
    return ui->StatusBarMain->findChild<QLabel*>(QStringLiteral("StatusBarMainPanel%1").arg(APanel));
}

TZentaroHomeRequests TfrmZentaroMain::HomeRequests() const
{
    return {bCollectionAddSingel, bCollectionAddAutomatic, bCollectionAdvancedSearch};
}

void TfrmZentaroMain::ClearHomeRequests()
{
    bCollectionAddSingel = false;
    bCollectionAddAutomatic = false;
    bCollectionAdvancedSearch = false;
}

bool TfrmZentaroMain::CommandEnabled(const QString& AActionName) const
{
    const QAction* a = action(AActionName);
    return a && a->isEnabled();
}

bool TfrmZentaroMain::TriggerCommand(const QString& AActionName)
{
    QAction* a = action(AActionName);
    if (!a || !a->isEnabled())
        return false;
    a->trigger();
    return true;
}

void TfrmZentaroMain::SetStatusPanelText(int APanel, const QString& AText)
{
    if (QLabel* panel = StatusBarPanel(APanel))
        panel->setText(AText);
}

void TfrmZentaroMain::createProgressStrip()
{
    panQAPIProgress->hide();
    ui->btnResume->hide();
    connect(ui->btnQAPISearchShow, &QPushButton::clicked, this, &TfrmZentaroMain::btnQAPISearchShowClick);
    connect(ui->btnResume, &QPushButton::clicked, this, &TfrmZentaroMain::btnResumeClick);
    // A double click on the strip or on its two labels shows the progress too.
    for (QWidget* w : {static_cast<QWidget*>(panQAPIProgress), static_cast<QWidget*>(ui->labDownloading),
                       static_cast<QWidget*>(ui->labRemainingTime)})
        w->installEventFilter(this);
    // The catalog search's preview pictures, hidden until a search shows them.
    for (int i = 1; i <= 12; ++i) {
        auto* img = new QLabel(panQAPIProgress);
        img->setObjectName(QStringLiteral("imgProgress%1").arg(i));
        img->setFixedSize(32, 32);
        img->setScaledContents(true);
        img->hide();
        // Beside the progress bar, before the remaining time.
        ui->layQAPIProgress->insertWidget(ui->layQAPIProgress->indexOf(ui->labRemainingTime), img);
        imgProgress.append(img);
    }
}

bool TfrmZentaroMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick
        && (watched == panQAPIProgress || watched == ui->labDownloading || watched == ui->labRemainingTime)) {
        btnQAPISearchShowClick();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmZentaroMain::btnQAPISearchShowClick()
{
    panQAPIProgress->hide();
    if (FfrmZentaroDlgDownload) {
        FfrmZentaroDlgDownload->show();
        FfrmZentaroDlgDownload->raise();
        FfrmZentaroDlgDownload->activateWindow();
    } else if (CatalogSearch.OpenQAPISearchResults) {
        CatalogSearch.OpenQAPISearchResults(*this);
    }
}

void TfrmZentaroMain::btnResumeClick()
{
    panQAPIProgress->hide();
    ui->btnResume->hide();
    if (CatalogSearch.CreateDownloadDialog) {
        FfrmZentaroDlgDownload = CatalogSearch.CreateDownloadDialog(*this);
        if (FfrmZentaroDlgDownload)
            FfrmZentaroDlgDownload->show();
    }
    if (CatalogSearch.StartQAPISearch)
        CatalogSearch.StartQAPISearch(*this, true);
}

void TfrmZentaroMain::retranslateUi()
{
    ui->retranslateUi(this);
    setWindowTitle(QGuiApplication::applicationDisplayName());
    for (const auto& apply : m_retranslate)
        apply();
    for (int i = 0; i < ZentaroModuleCount; ++i)
        if (NavBar->activeGroup() == groupName(TZentaroModule(i)))
            updateModuleMenus(TZentaroModule(i));
    SetAboutPanel();
    SetRibbonDatabaseIdLabel();
}

void TfrmZentaroMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

// ---------------------------------------------------------------------------------------------
// Placement and colour scheme

void TfrmZentaroMain::SetFormPosition()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->size() : QSize(1920, 1080);
    SetFormPosition(screenSize, screen ? screen->virtualGeometry() : QRect(QPoint(0, 0), screenSize));
}

void TfrmZentaroMain::SetFormPosition(const QSize& screenSize, const QRect& desktop)
{
    NavBar->setCollapsible(true);
    NavBar->setCollapsed(false);
    FillDatabaseLists();

    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    TSavedFormPosition saved;
    saved.maximized = Settings->AppPositionMaximized;
    saved.left = Settings->AppPositionLeft;
    saved.top = Settings->AppPositionTop;
    saved.height = Settings->AppPositionHeight;
    saved.width = Settings->AppPositionWidth;
    const TFormPlacement p = ComputeFormPlacement(screenSize, desktop, saved);

    setWindowState(Qt::WindowNoState);
    resize(p.clientSize);
    if (p.moveLeftOnly) {
        move(p.topLeft.x(), screen ? screen->availableGeometry().top() : 0);
    } else if (p.centred) {
        const QRect area = screen && screen->size() == screenSize ? screen->availableGeometry()
                                                                  : QRect(QPoint(0, 0), screenSize);
        move(area.x() + (area.width() - p.clientSize.width()) / 2, area.y() + (area.height() - p.clientSize.height()) / 2);
    } else {
        move(p.topLeft);
    }
    if (p.maximized)
        setWindowState(Qt::WindowMaximized);
}

void TfrmZentaroMain::StoreFormPosition() const
{
    const bool maximized = isMaximized();
    Settings->AppPositionMaximized = maximized;
    if (maximized) {
        // The left edge tells the screen the window is maximized on; the size is not used.
        Settings->AppPositionLeft = x() - 8;
        Settings->AppPositionTop = y();
        return;
    }
    // Frame position and client size; a minimized window reports its normal place.
    QRect normal(pos(), size());
    if (isMinimized() && normalGeometry().isValid())
        normal = QRect(normalGeometry().topLeft() - (geometry().topLeft() - pos()), normalGeometry().size());
    Settings->AppPositionLeft = normal.x();
    Settings->AppPositionTop = normal.y();
    Settings->AppPositionHeight = normal.height();
    Settings->AppPositionWidth = normal.width();
}

void TfrmZentaroMain::ApplySkin()
{
    const QString name = Settings->SkinName.isEmpty() ? ColorScheme::defaultName() : Settings->SkinName;
    const ColorScheme& scheme = ColorScheme::applyToApplication(name);
    // Before the event loop runs Qt does not hand the new palette to open windows.
    setPalette(scheme.palette());
    Ribbon->setColorScheme(name);
    Ribbon->setRibbonStyle(Settings->SkinStyle);
    if (DMHalvard)
        DMHalvard->SkinController.SkinName = name;
    // Light text on the dark schemes.
    const bool dark = scheme.dark || IsDarkColorScheme(name);
    QPalette pal = labCurrentDatabase->palette();
    pal.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
    labCurrentDatabase->setPalette(pal);
}

void TfrmZentaroMain::SetScrollbarMode()
{
    const ui::ScrollbarMode mode = GetScrollbarMode();
    for (QComboBox* combo : {cbEditDatabaseList, cbDatabaseListBottom})
        if (QAbstractItemView* view = combo->view())
            ui::applyScrollbarMode(view, mode);
}

// ---------------------------------------------------------------------------------------------
// Showing

void TfrmZentaroMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        FormShow();
    }
}

void TfrmZentaroMain::FormShow()
{
    if (!Settings->StartHomeModule) {
        const int start = Settings->StartModule;
        const bool available = start >= 0 && start < ZentaroModuleCount
            && ZentaroModulePageClass(TZentaroModule(start)).isValid();
        const QSignalBlocker block(NavBar);
        NavBar->setActiveGroupIndex(available ? start : int(TZentaroModule::Home));
    }
    NavBarActiveGroupChanged();
    tmrOnShow->stop();
    tmrOnShow->start();
    SetControlHints(this);
}

void TfrmZentaroMain::tmrOnShowTimer()
{
    tmrOnShow->stop();
    // The periodic update check asks the server in the background and returns at once.
    CheckIfUpdateAvailable(this);
    SetAboutPanel();
    cbDatabaseList->setToolTip(cbDatabaseList->currentText().trimmed());
    // The starting tips, until the user ticks "Don't show me again".
    if (Settings->ShowStartingTips) {
        TfrmZentaroDlgFirstStart tips(this);
        ExecModal(tips);
        const bool showAgain = !tips.chkDontShowMeAgain->isChecked();
        if (showAgain != Settings->ShowStartingTips) {
            Settings->ShowStartingTips = showAgain;
            MngUserSettings(gaSave);
        }
    }
    RefreshSynchroButton();
}

// ---------------------------------------------------------------------------------------------
// Module pages

QString TfrmZentaroMain::groupName(TZentaroModule AModule)
{
    switch (AModule) {
    case TZentaroModule::Home:
        return QStringLiteral("nbgHome");
    case TZentaroModule::Collection:
        return QStringLiteral("nbgCollections");
    case TZentaroModule::Statistics:
        return QStringLiteral("nbgStatistics");
    }
    return QString();
}

QString TfrmZentaroMain::ribbonTabName(TZentaroModule AModule)
{
    switch (AModule) {
    case TZentaroModule::Home:
        return QStringLiteral("rtModulHome");
    case TZentaroModule::Collection:
        return QStringLiteral("rtModulCollections");
    case TZentaroModule::Statistics:
        return QStringLiteral("rtModulStatistics");
    }
    return QString();
}

QPointer<THvxTDIChildForm>& TfrmZentaroMain::modulePageField(TZentaroModule AModule)
{
    switch (AModule) {
    case TZentaroModule::Collection:
        return FfrmZentaroCollection;
    case TZentaroModule::Statistics:
        return FfrmZentaroStatistics;
    case TZentaroModule::Home:
        break;
    }
    return FfrmZentaroHome;
}

THvxTDIChildForm* TfrmZentaroMain::modulePage(TZentaroModule AModule) const
{
    return const_cast<TfrmZentaroMain*>(this)->modulePageField(AModule).data();
}

void TfrmZentaroMain::OpenChildForm(const QMetaObject* AFormClass, QWidget*& AForm, bool ANewInstance)
{
    const HourGlass hourGlass;
    if (AForm) {
        auto* child = dynamic_cast<HvxTDIChildForm*>(AForm);
        if (child) {
            if (auto* sheet = qobject_cast<QWidget*>(child->GetTabParent())) {
                if (pcForms->indexOf(sheet) >= 0) {
                    pcForms->setCurrentWidget(sheet);
                    return;
                }
            }
        }
        if (AForm->isVisible())
            AForm->hide();
    } else {
        if (!AFormClass)
            return;
        if (!ANewInstance) {
            TZentaroTabSheet* found = nullptr;
            for (int i = 0; i < pcForms->count(); ++i) {
                auto* sheet = qobject_cast<TZentaroTabSheet*>(pcForms->widget(i));
                if (!sheet)
                    continue;
                for (QObject* c : sheet->children())
                    if (c->metaObject()->inherits(AFormClass))
                        found = sheet;
            }
            if (found) {
                pcForms->setCurrentWidget(found);
                AForm = found->form();
                return;
            }
        }
        const int module = ZentaroModuleOfClass(AFormClass);
        if (module >= 0) {
            AForm = ZentaroModulePageClass(TZentaroModule(module)).create();
        } else {
            QObject* created = AFormClass->newInstance();
            AForm = qobject_cast<QWidget*>(created);
            if (!AForm)
                delete created;
        }
        if (!AForm)
            return;
    }

    // Dock the form in a new tab sheet.
    auto* sheet = new TZentaroTabSheet;
    sheet->Tag = AForm->width() * 10000 + AForm->height();
    if (auto* child = dynamic_cast<HvxTDIChildForm*>(AForm))
        child->SetTabParent(sheet);
    AForm->hide();
    const QString caption = AForm->windowTitle();
    AForm->setWindowTitle(QString());
    AForm->setParent(sheet, Qt::Widget);
    sheet->layout()->addWidget(AForm);
    const int index = pcForms->addTab(sheet, caption);
    pcForms->setTabVisible(index, false);
    if (!AForm->isVisible())
        AForm->show();
    pcForms->setTabVisible(index, true);
    pcForms->setCurrentIndex(index);
}

void TfrmZentaroMain::SetTabCaption(QObject* ATab, const QString& ACaption)
{
    auto* sheet = qobject_cast<TZentaroTabSheet*>(ATab);
    if (!sheet || ACaption.trimmed().isEmpty())
        return;
    const int index = pcForms->indexOf(sheet);
    if (index >= 0)
        pcForms->setTabText(index, ACaption);
}

TfrmZentaroMain::ChangeScope::ChangeScope(TfrmZentaroMain* w) : m_w(w)
{
    ++m_w->m_groupChangeDepth;
}

TfrmZentaroMain::ChangeScope::~ChangeScope()
{
    if (--m_w->m_groupChangeDepth == 0)
        m_w->m_activatedInChange.clear();
}

void TfrmZentaroMain::activateModulePage(QWidget* AForm, bool AForceRefresh)
{
    auto* page = dynamic_cast<TZentaroModulePage*>(AForm);
    if (!page)
        return;
    if (!AForceRefresh && m_groupChangeDepth > 0) {
        if (m_activatedInChange.contains(AForm))
            return;
        m_activatedInChange.insert(AForm);
    }
    page->FormActivate(AForceRefresh);
}

void TfrmZentaroMain::NavBarActiveGroupChanged()
{
    const QString active = NavBar->activeGroup();
    int module = -1;
    for (int i = 0; i < ZentaroModuleCount; ++i)
        if (groupName(TZentaroModule(i)) == active)
            module = i;
    if (module < 0)
        return;
    const auto mod = TZentaroModule(module);

    const ChangeScope scope(this);

    const TZentaroModulePageClass pageClass = ZentaroModulePageClass(mod);
    QPointer<THvxTDIChildForm>& field = modulePageField(mod);
    if (pageClass.isValid()) {
        QWidget* form = nullptr;
        const bool isNew = field.isNull();
        OpenChildForm(pageClass.pageClass, form, false);
        auto* page = qobject_cast<THvxTDIChildForm*>(form);
        field = page;
        if (auto* modulePage = dynamic_cast<TZentaroModulePage*>(form)) {
            modulePage->FNavBar = NavBar;
            if (mod == TZentaroModule::Collection)
                modulePage->FRibbon = Ribbon;
            if (isNew && page)
                bindPageActions(mod, page);
            activateModulePage(form, false);
        }
    }
    updateModuleMenus(mod);

    const bool collection = mod == TZentaroModule::Collection;
    m_findAndReplace->setEnabled(collection && FfrmZentaroCollection);
    if (QToolButton* b = Ribbon->button(QStringLiteral("btnImportData")))
        b->setEnabled(collection);
    if (QToolButton* b = Ribbon->button(QStringLiteral("btnExportData")))
        b->setEnabled(collection);

    pcFormsChange();
}

void TfrmZentaroMain::updateModuleMenus(TZentaroModule AModule)
{
    static const char* const names[] = {"acnModuleHome", "acnModuleCollection", "acnModuleStatistics"};
    for (int i = 0; i < ZentaroModuleCount; ++i)
        action(QString::fromLatin1(names[i]))->setChecked(i == int(AModule));
    QAction* current = action(QString::fromLatin1(names[int(AModule)]));
    for (QToolButton* b : std::as_const(m_moduleMenuButtons)) {
        b->setText(current->text());
        b->setIcon(current->icon());
    }
}

void TfrmZentaroMain::pcFormsChange()
{
    const ChangeScope scope(this);
    auto* sheet = qobject_cast<TZentaroTabSheet*>(pcForms->currentWidget());
    if (!sheet)
        return;
    if (QWidget* form = sheet->form())
        SetActiveGroup(form);
}

void TfrmZentaroMain::SetActiveGroup(QWidget* AForm)
{
    if (!AForm)
        return;
    if (FRibbonChange)
        for (int i = 0; i < ZentaroModuleCount; ++i)
            Ribbon->setTabVisible(Ribbon->tab(ribbonTabName(TZentaroModule(i))), false);

    const int module = ZentaroModuleOfClass(AForm->metaObject());
    TZentaroModule tabModule = TZentaroModule::Home;
    if (module >= 0) {
        const auto mod = TZentaroModule(module);
        const QString group = groupName(mod);
        HideActiveGroupControls(NavBar->activeGroup());
        if (auto* page = dynamic_cast<TZentaroModulePage*>(AForm))
            ShowActiveGroupControl(group, page->FNavBarControl);
        NavBar->setActiveGroup(group);
        if (mod == TZentaroModule::Collection)
            activateModulePage(AForm, false);
        tabModule = mod;
    } else {
        NavBar->setActiveGroup(groupName(TZentaroModule::Home));
    }

    if (FRibbonChange)
        showModuleRibbonTab(tabModule);
}

void TfrmZentaroMain::showModuleRibbonTab(TZentaroModule AModule)
{
    for (int i = 0; i < ZentaroModuleCount; ++i)
        if (i != int(AModule))
            Ribbon->setTabVisible(Ribbon->tab(ribbonTabName(TZentaroModule(i))), false);
    RibbonTab* tab = Ribbon->tab(ribbonTabName(AModule));
    Ribbon->setTabVisible(tab, true);
    Ribbon->setCurrentTab(tab);
    // The tab row takes the width of the tabs now shown.
    if (auto* bar = Ribbon->findChild<QTabBar*>(QStringLiteral("ribbonTabBar"))) {
        bar->updateGeometry();
        bar->adjustSize();
    }
}

void TfrmZentaroMain::HideActiveGroupControls(const QString& AGroup)
{
    QWidget* control = AGroup.isEmpty() ? nullptr : NavBar->groupControl(AGroup);
    if (!control)
        return;
    for (QObject* child : control->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->property("Tag").toInt() == 0)
            continue;
        w->hide();
        if (control->layout())
            control->layout()->removeWidget(w);
    }
}

void TfrmZentaroMain::ShowActiveGroupControl(const QString& AGroup, QWidget* AControl)
{
    QWidget* control = AGroup.isEmpty() ? nullptr : NavBar->groupControl(AGroup);
    if (!control || !AControl || !AControl->parentWidget())
        return;
    if (AControl->parentWidget() != control)
        AControl->setParent(control);
    if (control->height() < AControl->minimumHeight())
        control->setMinimumHeight(AControl->minimumHeight());
    if (control->layout() && control->layout()->indexOf(AControl) < 0)
        control->layout()->addWidget(AControl);
    AControl->show();
}

void TfrmZentaroMain::RefreshActiveForm()
{
    auto* sheet = qobject_cast<TZentaroTabSheet*>(pcForms->currentWidget());
    QWidget* form = sheet ? sheet->form() : nullptr;
    if (!form || ZentaroModuleOfClass(form->metaObject()) < 0)
        return;
    activateModulePage(form, true);
}

void TfrmZentaroMain::HandleMinimize(QWidget* AForm)
{
    if (!AForm)
        return;
    AForm->hide();
    QString group = NavBar->activeGroup();
    if (group.isEmpty())
        group = groupName(TZentaroModule::Home);
    const QString name = QStringLiteral("nbiMinimized%1").arg(++m_minimizedItems);
    QToolButton* item = NavBar->addItem(group, name, AForm->windowTitle(), ZentaroMainIcon(QStringLiteral("minimized")));
    if (!item)
        return;
    item->setToolTip(AForm->windowTitle());
    item->setVisible(true);
    if (auto* child = dynamic_cast<HvxTDIChildForm*>(AForm))
        child->SetMinimizedParent(item);
}

void TfrmZentaroMain::HandleMaximize(QWidget* AForm)
{
    auto* child = dynamic_cast<HvxTDIChildForm*>(AForm);
    if (!child)
        return;
    auto* item = qobject_cast<QToolButton*>(child->GetMinimizedParent());
    if (!item || NavBar->item(item->objectName()) != item)
        return;
    NavBar->removeItem(item);
    child->SetMinimizedParent(nullptr);
}

void TfrmZentaroMain::MaximizeFormFromNavBar(QObject* Sender)
{
    if (!Sender)
        return;
    const QList<QWidget*> widgets = QApplication::allWidgets();
    for (QWidget* w : widgets) {
        auto* child = dynamic_cast<HvxTDIChildForm*>(w);
        if (child && child->GetMinimizedParent() == Sender)
            child->ActivateEx();
    }
}

void TfrmZentaroMain::btnFindAndReplaceClick()
{
    if (!FfrmZentaroCollection)
        return;
    if (auto* a = FfrmZentaroCollection->findChild<QAction*>(QStringLiteral("acnFindAndReplace")))
        a->trigger();
}

void TfrmZentaroMain::bindPageActions(TZentaroModule AModule, QWidget* APage)
{
    static const QList<PageItem> collection = {
        {"rgCollectionEdit", ItemKind::Split, "acnAddWebSearch", nullptr, {"acnAddWebSearch", "acnUpdateRecordsWeb"}},
        {"rgCollectionEdit", ItemKind::Split, "acnAddSingle", nullptr, {"acnAddSingle", "acnAddSingleClone"}},
        {"rgCollectionEdit",
         ItemKind::Split,
         "acnEditSingle",
         nullptr,
         {"acnEditSingle", "acnEditKeywords", "acnEditStatus", "acnEditMulti", "acnEditMultiTable"}},
        {"rgCollectionEdit", ItemKind::Large, "acnDelete", nullptr, {}},
        {"rgCollectionPrinting", ItemKind::Large, "acnPrintPreview", nullptr, {}},
        {"rgCollectionFilter", ItemKind::Large, "acnAdvancedSearch", nullptr, {}},
        {"rgCollectionFilter", ItemKind::Small, "acnClearSearch", nullptr, {}},
        {"rgCollectionFilter", ItemKind::Small, "acnFilterBuilder", nullptr, {}},
        {"rgCollectionFilter", ItemKind::Small, "acnAdvancedSort", nullptr, {}},
        {"rgCollectionView",
         ItemKind::SubMenu,
         "btnCollectionTableView",
         QT_TR_NOOP("Table View"),
         {"btnCollectionGridViewDetail", "btnCollectionGridViewDetailPicture", "btnCollectionGridViewCardDetailPicture",
          "btnCollectionGridViewCardPicture"}},
        {"rgCollectionView",
         ItemKind::SubMenu,
         "btnCollectionImageSize",
         QT_TR_NOOP("Image Size"),
         {"acnGridPictureSmall", "acnGridPictureMedium", "acnGridPictureLarge", "acnGridPictureQualitySmall",
          "acnGridPictureQualityLarge"}},
        {"rgCollectionView",
         ItemKind::Split,
         "acnPrintCurrentView",
         nullptr,
         {"acnPrintCurrentView", "acnPrintCurrentViewCumulative"}},
        {"rgCollectionView",
         ItemKind::SubMenu,
         "btnCollectionExportView",
         QT_TR_NOOP("Export View"),
         {"acnExportViewXLSX", "acnExportViewXML", "acnExportViewHTML", "acnExportViewJPG", "acnExportViewBMP"}},
        {"rgCollectionCustomization",
         ItemKind::SubMenu,
         "btnCollectionCustomizeTable",
         QT_TR_NOOP("Customize Table"),
         {"acnGridViewColumnCustomization", "acnShowGridLines", "acnShowIndicator", "acnGridShowFooter",
          "acnAutoWidth", "acnGridRestoreDefaults"}},
        {"rgCollectionCustomization",
         ItemKind::SubMenu,
         "btnCollectionDetailsView",
         QT_TR_NOOP("Details View"),
         {"acnShowDetail", "acnShowDetailsBottom"}},
        {"rgCollectionColnect",
         ItemKind::SubMenu,
         "btnCollectionColnect",
         QT_TR_NOOP("Colnect"),
         {"acnGoToColnect", "acnImportFromColnectAccount", "acnColnectDataSend"}},
        {"rgCollectionCloud",
         ItemKind::Split,
         "acnSynchro",
         nullptr,
         {"acnSynchro", "acnSynchroTemp", "acnSynchroSettings", "acnSynchroManage"}},
        {"rgCollectionOnlineSearch", ItemKind::Large, "acnAuctions", nullptr, {}},
    };
    static const QList<PageItem> statistics = {
        {"rgStatisticsView", ItemKind::Large, "acnViewBar", nullptr, {}},
        {"rgStatisticsView", ItemKind::Large, "acnViewColumn", nullptr, {}},
        {"rgStatisticsView", ItemKind::Large, "acnViewLine", nullptr, {}},
        {"rgStatisticsView", ItemKind::Large, "acnViewPie", nullptr, {}},
        {"rgStatisticsSearch", ItemKind::Large, "acnAdvancedFilter", nullptr, {}},
        {"rgStatisticsSearch", ItemKind::Small, "acnClearFilter", nullptr, {}},
        {"rgStatisticsExport", ItemKind::Large, "acnExportViewXLSX", nullptr, {}},
        {"rgStatisticsExport", ItemKind::Large, "acnExportViewXML", nullptr, {}},
        {"rgStatisticsExport", ItemKind::Large, "acnExportViewHTML", nullptr, {}},
    };

    auto find = [APage](const char* name) { return APage->findChild<QAction*>(QString::fromLatin1(name)); };
    auto fillMenu = [&](QMenu* menu, const QList<const char*>& names) {
        for (const char* n : names)
            if (QAction* a = find(n))
                menu->addAction(a);
        return !menu->isEmpty();
    };

    if (AModule == TZentaroModule::Collection) {
        // The Data tab's import and export menus hold collection commands.
        fillMenu(m_importDataMenu, {"acnImportDataFromTXT", "acnImportDataFromDatabase", "acnImportFromColnectAccount"});
        fillMenu(m_exportDataMenu, {"acnExportDataToTXT", "acnExportDataToHTML", "acnExportImages"});
    }
    const QList<PageItem>* items = AModule == TZentaroModule::Collection   ? &collection
                                   : AModule == TZentaroModule::Statistics ? &statistics
                                                                           : nullptr;
    if (!items)
        return;
    for (const PageItem& item : *items) {
        RibbonGroup* group = Ribbon->group(QString::fromLatin1(item.group));
        if (!group)
            continue;
        switch (item.kind) {
        case ItemKind::Large:
        case ItemKind::Small:
            if (QAction* a = find(item.name))
                item.kind == ItemKind::Large ? group->addLargeButton(a) : group->addSmallButton(a);
            break;
        case ItemKind::Split: {
            QAction* a = find(item.name);
            if (!a)
                break;
            auto* menu = new QMenu(this);
            fillMenu(menu, item.items);
            QToolButton* b = group->addSplitButton(a, menu);
            if (qstrcmp(item.name, "acnSynchro") == 0)
                b->setObjectName(QStringLiteral("btnCollectionSynchro"));
            break;
        }
        case ItemKind::SubMenu: {
            auto* menu = new QMenu(this);
            if (!fillMenu(menu, item.items)) {
                delete menu;
                break;
            }
            QAction* first = menu->actions().constFirst();
            QToolButton* b = group->addMenuButton(QString::fromLatin1(item.name), tr(item.caption), first->icon(), menu);
            const char* caption = item.caption;
            m_retranslate.append([this, b, caption] { b->setText(tr(caption)); });
            break;
        }
        }
    }
    hideEmptyGroups();
}

void TfrmZentaroMain::hideEmptyGroups()
{
    for (RibbonTab* tab : Ribbon->tabs())
        for (RibbonGroup* group : tab->groups())
            group->setVisible(!group->buttons().isEmpty() || group->findChild<QComboBox*>());
}

// ---------------------------------------------------------------------------------------------
// Database pickers and about texts

void TfrmZentaroMain::SetRibbonDatabaseIdLabel()
{
    const bool open = ZentaroDatabaseOpen();
    labRibbonDatabaseID->setText(open ? tr("Database ID:") + QLatin1Char(' ') + DMZentaro->FDatabaseID
                                      : tr("Database ID:"));
}

void TfrmZentaroMain::FillDatabaseLists()
{
    // Each entry keeps its full path as item data: the text cannot be cut back into a path
    // when the file name holds an apostrophe.
    QStringList paths;
    QStringList candidates = KnownDatabasePaths();
    candidates.prepend(MainDatabaseFromList());
    for (const QString& p : candidates) {
        const QString path = p.trimmed();
        if (path.isEmpty())
            continue;
        bool listed = false;
        for (const QString& q : paths)
            listed = listed || SameDatabasePath(q, path);
        if (!listed)
            paths << path;
    }
    for (QComboBox* combo : {cbDatabaseList, cbDatabaseListBottom, cbEditDatabaseList}) {
        const QSignalBlocker block(combo);
        combo->clear();
        for (const QString& path : paths)
            combo->addItem(DatabaseListItem(path), path);
        combo->setCurrentIndex(paths.isEmpty() ? -1 : 0);
    }
    SetRibbonDatabaseIdLabel();
    if (ZentaroDatabaseOpen()) {
        labAboutDatabaseName->setText(DMZentaro->FDatabaseName);
        labAboutDatabasePath->setText(DMZentaro->FDatabasePath);
        labAboutDatabaseID->setText(DMZentaro->FDatabaseID);
    } else {
        labAboutDatabaseName->clear();
        labAboutDatabasePath->clear();
        labAboutDatabaseID->clear();
    }
}

void TfrmZentaroMain::DatabaseChanged()
{
    RefreshActiveForm();
    FillDatabaseLists();
}

void TfrmZentaroMain::DatabaseAfterBackup()
{
    if (NavBar->activeGroup() == groupName(TZentaroModule::Home))
        RefreshActiveForm();
}

bool TfrmZentaroMain::Downloading(bool AShowMessage)
{
    const bool running = !FfrmZentaroDlgDownload.isNull() || !panQAPIProgress->isHidden();
    if (running && AShowMessage)
        ShowWarning(tr("You cannot manage the database while downloading coin information."));
    return running;
}

void TfrmZentaroMain::SetAboutPanel()
{
    if (!labAboutApp)
        return;
    labAboutApp->setText(QGuiApplication::applicationDisplayName());
    labVersion1->setText(Settings->AppVersionShow);
    labVersion2->setText(tr("Zentaro") + QLatin1Char(' ') + Settings->AppVersionShow);
}

void TfrmZentaroMain::LanguageChanged()
{
    SetAboutPanel();
}

// ---------------------------------------------------------------------------------------------
// Program commands

void TfrmZentaroMain::connectCommands()
{
    const struct
    {
        const char* name;
        void (TfrmZentaroMain::*run)();
    } commands[] = {{"acnDataCountry", &TfrmZentaroMain::acnDataCountryExecute},
                    {"acnDataKeywords", &TfrmZentaroMain::acnDataKeywordsExecute},
                    {"acnDataPeople", &TfrmZentaroMain::acnDataPeopleExecute},
                    {"acnDataCondition", &TfrmZentaroMain::acnDataConditionExecute},
                    {"acnDataStatus", &TfrmZentaroMain::acnDataStatusExecute},
                    {"acnDataQuantites", &TfrmZentaroMain::acnDataQuantitesExecute},
                    {"acnDefaultValues", &TfrmZentaroMain::acnDefaultValuesExecute},
                    {"acnEditDropdownValues", &TfrmZentaroMain::acnEditDropdownValuesExecute},
                    {"acnDatabaseManage", &TfrmZentaroMain::acnDatabaseManageExecute},
                    {"acnDatabaseBackup", &TfrmZentaroMain::acnDatabaseBackupExecute},
                    {"acnDatabaseRestore", &TfrmZentaroMain::acnDatabaseRestoreExecute},
                    {"acnHelpFile", &TfrmZentaroMain::acnHelpFileExecute},
                    {"acnAbout", &TfrmZentaroMain::acnAboutExecute},
                    {"acnSettings", &TfrmZentaroMain::acnSettingsExecute}};
    for (const auto& c : commands) {
        QAction* a = action(QString::fromLatin1(c.name));
        a->setEnabled(true);
        const auto run = c.run;
        connect(a, &QAction::triggered, this, [this, run] { (this->*run)(); });
    }
    const auto link = [this](const char* name, std::function<QUrl()> url) {
        QAction* a = action(QString::fromLatin1(name));
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [url] {
            // Without a catalog server in the configuration there is no page to open.
            try {
                const QUrl address = url();
                if (!OpenUrl(address))
                    ShowWarning(tr("No program was found to open \"%1\".").arg(address.toString()));
            } catch (const std::exception& e) {
                ShowWarning(QString::fromUtf8(e.what()));
            }
        });
    };
    link("acnOnlineSupport", [] { return QUrl(CatalogUrlSupportPage()); });
    link("acnHomepage", [] { return QUrl(CatalogUrlHomePage()); });
    link("acnContactUs", [] { return QUrl(QStringLiteral("mailto:") + Settings->SupportMailAddress.trimmed()); });

    // The pickers: a chosen entry opens its database.
    for (QComboBox* picker : {cbDatabaseList, cbDatabaseListBottom})
        connect(picker, &QComboBox::activated, this, [this, picker] { DatabasePickerChosen(picker); });
    if (auto* open = findChild<QPushButton*>(QStringLiteral("btnEditOpen"))) {
        open->setEnabled(true);
        connect(open, &QPushButton::clicked, this, [this] {
            if (!Downloading(true))
                OpenDatabaseFromList(cbEditDatabaseList->currentData().toString());
        });
    }
}

int TfrmZentaroMain::execModalEditor(QDialog& ADialog)
{
    FShowModalActive = true;
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{FShowModalActive};
    return ExecModal(ADialog);
}

void TfrmZentaroMain::acnDataCountryExecute()
{
    TfrmZentaroListCountry dlg(this);
    if (execModalEditor(dlg) == QDialog::Accepted && dlg.bRename)
        RefreshActiveForm();
    RefreshSynchroButton();
}

void TfrmZentaroMain::acnDataKeywordsExecute()
{
    TfrmZentaroListKeywords dlg(this);
    if (execModalEditor(dlg) == QDialog::Accepted)
        RefreshActiveForm();
    RefreshSynchroButton();
}

void TfrmZentaroMain::acnDataPeopleExecute()
{
    TfrmZentaroListPeople dlg(this);
    execModalEditor(dlg);
    RefreshSynchroButton();
}

void TfrmZentaroMain::acnDataConditionExecute()
{
    TfrmZentaroListCondition dlg(this);
    execModalEditor(dlg);
    RefreshSynchroButton();
}

void TfrmZentaroMain::acnDataStatusExecute()
{
    TfrmZentaroListStatus dlg(this);
    auto* collection = dynamic_cast<TZentaroModulePage*>(modulePage(TZentaroModule::Collection));
    dlg.FbCheckCustomStatus = collection != nullptr;
    if (execModalEditor(dlg) != QDialog::Accepted)
        return;
    if (collection)
        collection->StatusesEdited(dlg.FbShowStatusCustomFields);
    RefreshSynchroButton();
}

void TfrmZentaroMain::acnDataQuantitesExecute()
{
    TfrmZentaroListQuantity dlg(this);
    execModalEditor(dlg);
}

void TfrmZentaroMain::acnSettingsExecute()
{
    TfrmZentaroSettings dlg;
    dlg.FfrmZentaroMain = this;
    execModalEditor(dlg);
}

void TfrmZentaroMain::acnDefaultValuesExecute()
{
    TfrmZentaroDefaultValues dlg(this);
    execModalEditor(dlg);
}

void TfrmZentaroMain::acnEditDropdownValuesExecute()
{
    TfrmZentaroCollectionEditDropdownFields dlg(this);
    execModalEditor(dlg);
    if (!dlg.FbDataSetRefresh)
        return;
    const HourGlass hourGlass;
    try {
        if (DMZentaroList)
            DMZentaroList->SetDataSetTagsDoDefault();
        for (TZentaroModule module : {TZentaroModule::Collection, TZentaroModule::Statistics})
            if (THvxTDIChildForm* page = modulePage(module))
                activateModulePage(page, true);
    } catch (const std::exception& e) {
        ShowError(ExceptionMessage(e));
    }
    SetSynchroButton(true);
}

void TfrmZentaroMain::acnDatabaseManageExecute()
{
    // Nothing of ours reads the file while its windows work on it.
    WaitForSynchroButton();
    if (Downloading(true))
        return;
    TfrmZentaroDatabaseManage dlg(this);
    FbDatabaseManage = true;
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{FbDatabaseManage};
    execModalEditor(dlg);
    if (dlg.bDatabaseChange || dlg.bDatabaseRestore || dlg.bDatabaseChecked)
        DatabaseChanged();
    else if (dlg.bDatabaseBackup)
        DatabaseAfterBackup();
    else if (dlg.bDatabaseListChange)
        FillDatabaseLists();
    RefreshSynchroButton();
}

void TfrmZentaroMain::acnDatabaseBackupExecute()
{
    // Nothing of ours reads the file while its windows work on it.
    WaitForSynchroButton();
    if (Downloading(true) || !ZentaroDatabaseOpen())
        return;
    TfrmZentaroDatabaseBackupRestore dlg(this);
    dlg.FFormType = 1;
    if (ExecModal(dlg) == QDialog::Accepted)
        DatabaseAfterBackup();
}

void TfrmZentaroMain::acnDatabaseRestoreExecute()
{
    // Nothing of ours reads the file while its windows work on it.
    WaitForSynchroButton();
    if (Downloading(true) || !ZentaroDatabaseOpen())
        return;
    TfrmZentaroDatabaseBackupRestore dlg(this);
    dlg.FFormType = 2;
    if (ExecModal(dlg) == QDialog::Accepted) {
        DatabaseChanged();
        RefreshSynchroButton();
    }
}

QString TfrmZentaroMain::HelpFilePath()
{
    // The manual in the interface language ("zentaro.de.html") when there is one.
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QString code = GetLanguageCode(Settings->ApplicationLanguage);
    if (code != QLatin1String("en")) {
        const QString translated =
            program.absoluteDir().filePath(program.completeBaseName() + QLatin1Char('.') + code + QStringLiteral(".html"));
        if (QFileInfo::exists(translated))
            return translated;
    }
    return program.absoluteDir().filePath(program.completeBaseName() + QStringLiteral(".html"));
}

void TfrmZentaroMain::acnHelpFileExecute()
{
    const QString file = HelpFilePath();
    if (!QFileInfo::exists(file)) {
        ShowWarning(tr("The help file \"%1\" was not found.").arg(QDir::toNativeSeparators(file)));
        return;
    }
    if (!OpenUrl(QUrl::fromLocalFile(file)))
        ShowWarning(tr("No program was found to open the help file \"%1\". Open it with a web browser.")
                        .arg(QDir::toNativeSeparators(file)));
}

void TfrmZentaroMain::acnAboutExecute()
{
    TfrmZentaroDlgAbout dlg(this);
    ExecModal(dlg);
}

// ---------------------------------------------------------------------------------------------
// Opening from a picker, synchronisation state, closing

void TfrmZentaroMain::DatabasePickerChosen(QComboBox* APicker)
{
    if (Downloading(true)) {
        // Back to the entry of the open database (the first one).
        const QSignalBlocker block(APicker);
        APicker->setCurrentIndex(APicker->count() > 0 ? 0 : -1);
        return;
    }
    const QString path = APicker->currentData().toString();
    APicker->setToolTip(APicker->currentText().trimmed());
    OpenDatabaseFromList(path);
}

void TfrmZentaroMain::OpenDatabaseFromList(const QString& APath)
{
    const QString path = APath.trimmed();
    if (path.isEmpty())
        return;
    SetSynchroButton(false);
    FRibbonChange = false;
    struct Finish
    {
        TfrmZentaroMain* w;
        ~Finish()
        {
            w->FRibbonChange = true;
            w->RefreshSynchroButton();
        }
    } finish{this};
    if (OpenDatabase(path)) {
        MatchLookupLanguage();
        DatabaseChanged();
    } else {
        FillDatabaseLists();
    }
}

bool HasSynchroLookupChanges()
{
    if (!ZentaroDatabaseOpen())
        return false;
    return SynchroLookupRowsWaiting(DMZentaro->FDConnection1->attachment());
}

bool TfrmZentaroMain::GetSynchroStatus()
{
    if (!DMZentaro || !DMZentaro->FSynchroActive || Settings->SynchroDisableNotifications)
        return false;
    try {
        if (HasSynchroLookupChanges())
            return true;
        if (!ZentaroDatabaseOpen())
            return false;
        return SynchroRowsWaiting(DMZentaro->FDConnection1->attachment(), DMZentaro->FSynchroParExportAddImages);
    } catch (const std::exception& e) {
        qWarning("Synchronisation state unknown: %s", e.what());
        return false;
    }
}

void TfrmZentaroMain::RefreshSynchroButton()
{
    const int asked = ++m_synchroAsked;
    if (!DMZentaro || !DMZentaro->FSynchroActive || Settings->SynchroDisableNotifications || !ZentaroDatabaseOpen()) {
        SetSynchroButton(false);
        return;
    }
    const QString path = DMZentaro->FDatabasePath + DMZentaro->FDatabaseName;
    const bool addImages = DMZentaro->FSynchroParExportAddImages;
    auto* watcher = new QFutureWatcher<bool>(this);
    watcher->setProperty("asked", asked);
    watcher->setProperty("path", path);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher] { SynchroAnswered(watcher); });
    m_synchroRuns.append(watcher);
    watcher->setFuture(QtConcurrent::run([path, addImages, starting = SynchroQuestionStarting] {
        if (starting)
            starting();
        try {
            const std::unique_ptr<fb::Attachment> att = fb::Attachment::attach(TDMZentaro::ConnectParamsFor(path));
            return SynchroRowsWaiting(*att, addImages);
        } catch (const std::exception& e) {
            qWarning("Synchronisation state unknown: %s", e.what());
            return false;
        }
    }));
}

void TfrmZentaroMain::SynchroAnswered(QFutureWatcher<bool>* AWatcher)
{
    if (!m_synchroRuns.removeOne(AWatcher))
        return;
    AWatcher->deleteLater();
    // An answer overtaken by a newer question, or about a database no longer open, is dropped.
    if (AWatcher->property("asked").toInt() != m_synchroAsked || !ZentaroDatabaseOpen()
        || !SameDatabasePath(AWatcher->property("path").toString(), DMZentaro->FDatabasePath + DMZentaro->FDatabaseName))
        return;
    SetSynchroButton(AWatcher->result());
}

bool TfrmZentaroMain::SynchroQuestionPending() const
{
    return !m_synchroRuns.isEmpty();
}

void TfrmZentaroMain::WaitForSynchroButton()
{
    while (!m_synchroRuns.isEmpty()) {
        QFutureWatcher<bool>* watcher = m_synchroRuns.constFirst();
        watcher->waitForFinished();
        SynchroAnswered(watcher);
    }
}

void TfrmZentaroMain::SetSynchroButton(bool AActive)
{
    const bool on = AActive && DMZentaro && DMZentaro->FSynchroActive && !Settings->SynchroDisableNotifications;
    if (auto* b = findChild<QToolButton*>(QStringLiteral("btnCollectionSynchro"))) {
        b->setCheckable(on);
        b->setChecked(on);
    }
    FSynchroNeeded = on;
}

void TfrmZentaroMain::closeEvent(QCloseEvent* event)
{
    WaitForSynchroButton();
    // Rows waiting for the cloud: offer the synchronisation of the collection page first.
    if (FfrmZentaroCollection && FSynchroNeeded && DMZentaro && DMZentaro->FSynchroActive
        && !Settings->SynchroDisableNotifications) {
        if (AskConfirmation(tr("Some data need to be synchronized with cloud. Do you want to start Synchronization now?"))
            == TMsgDlgBtn::mbYes) {
            event->ignore();
            if (auto* synchro = FfrmZentaroCollection->findChild<QAction*>(QStringLiteral("acnSynchro")))
                synchro->trigger();
            return;
        }
    }
    if (!FForceClose && Settings->ConformationCloseApplication
        && AskConfirmation(tr("Are you sure that you want to close") + QLatin1Char(' ') + ProductAndGroup() + QLatin1Char('?'))
               != TMsgDlgBtn::mbYes) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        DetachViewByViews();
}

void TfrmZentaroMain::DetachViewByViews()
{
    for (TZentaroModule module : {TZentaroModule::Collection, TZentaroModule::Statistics})
        if (auto* page = dynamic_cast<TZentaroModulePage*>(modulePage(module)))
            page->DetachViewByViews();
}
