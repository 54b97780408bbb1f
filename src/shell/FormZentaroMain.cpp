/*
 * Builds the main window and joins its parts: ribbon, backstage, database pickers, progress strip,
 * page dock and synchronisation state. Many methods here only pass a call on to one of these.
 * Choosing a module goes from the navigation pane to NavBarActiveGroupChanged, which opens or
 * reuses the page, and on to SetActiveGroup, which matches pane and ribbon to the page in front;
 * ChangeScope keeps this chain from activating a page twice. Window state and options travel
 * through the shared Settings object, which has to be loaded before placement and colours are
 * applied. The database commands first wait for a running synchronisation question and refuse to
 * start during a catalog search.
 */
#include "shell/ZentaroItemEditorInstall.h"
#include "shell/FormZentaroMain.h"

#include "ui_FormZentaroMain.h"

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroKnownDatabases.h"
#include "data/ZentaroSynchroState.h"
#include "framework/ZentaroStartTrace.h"
#include "framework/DataModuleHalvard.h"
#include "framework/HvxCatalogServer.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxQAPI.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroOpenUrl.h"
#include "framework/ZentaroSaveUserSettings.h"
#include "platform/firebird/Firebird.h"
#include "platform/ui/Backstage.h"
#include "platform/ui/ColorScheme.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Ribbon.h"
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
#include "shell/ZentaroMainBackstage.h"
#include "shell/ZentaroMainDatabasePickers.h"
#include "shell/ZentaroMainProgressStrip.h"
#include "shell/ZentaroMainRibbon.h"
#include "shell/ZentaroRegistrations.h"
#include "shell/ZentaroStart.h"
#include "shell/ZentaroUpdateCheck.h"
#include "webcatalog/FormZentaroImportDataFromWeb.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <algorithm>

// The destructor clears this pointer only while it still names the window being destroyed, so
// another window that has taken its place keeps it.
TfrmZentaroMain* frmZentaroMain = nullptr;

// MngUserSettings tests this before calling it. Without a handler a save still stores the window
// position in Settings and applies the colours, but nothing is read or written.
std::function<void(TfrmZentaroMain&, int)> TfrmZentaroMain::UserSettingsHandler;
// The modal dialogs built in this file run through this function, so a replacement can answer them
// without showing them. Its return value is compared with QDialog::Accepted.
std::function<int(QDialog&)> TfrmZentaroMain::ExecModal = [](QDialog& d) { return d.exec(); };
// The buttons of the progress strip test each hook before calling it, so an unset hook just skips
// its step.
TfrmZentaroMain::TCatalogSearchHooks TfrmZentaroMain::CatalogSearch;
// A reference, not a second function: assigning to either name changes the same object.
std::function<void()>& TfrmZentaroMain::SynchroQuestionStarting = TZentaroMainSynchro::QuestionStarting;

namespace {

// The product name and the version group ("Zentaro 2023").
QString ProductAndGroup()
{
    // A group of blanks counts as none, which gives plain "Zentaro" without a trailing space. The
    // translation context is written out because a free function has no tr() of its own.
    const QString group = Settings->AppGroup.trimmed();
    const QString product = QCoreApplication::translate("TfrmZentaroMain", "Zentaro");
    return group.isEmpty() ? product : product + QLatin1Char(' ') + group;
}

// Indexed by the numeric value of TZentaroModule, both in the constructor and in connectCommands.
// The order has to follow the enum, and a new module needs an entry here, or the loop up to
// ZentaroModuleCount reads past the end.
const char* const ModuleActionNames[] = {"acnModuleHome", "acnModuleCollection", "acnModuleStatistics"};

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation

TfrmZentaroMain::TfrmZentaroMain(QWidget* parent)
    : QMainWindow(parent),
      m_synchro(new TZentaroMainSynchro(this)),
      FSynchroNeeded(m_synchro->needed),
      ui(new Ui::TfrmZentaroMain)
{
    // Pages registered before the window is built are kept; the standard set is added only when
    // there is none. This has to come before the loop below that asks which module pages exist.
    if (!AnyZentaroModulePageRegistered())
        RegisterZentaroModulePages();
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmZentaroMain"));
    NavBar = ui->NavBar;
    pcForms = ui->pcForms;
    // The progress strip is reachable under two names. Hiding panQAPIProgress hides m_progress,
    // and Downloading() reads that hidden state.
    m_progress = ui->panQAPIProgress;
    panQAPIProgress = m_progress;
    imgProgress = m_progress->images();

    // The parts: the pickers first, as the ribbon and the backstage hold two of them.
    m_pickers = new TZentaroMainDatabasePickers(this);
    // The ribbon has to exist before anything asks for a command: action() looks names up in it,
    // and the backstage, connectCommands and the module loop below all use action().
    m_ribbon = new TZentaroMainRibbon(this, m_pickers->ribbonBox());
    Ribbon = m_ribbon->ribbon();
    cbDatabaseList = m_pickers->ribbonPicker();
    labRibbonDatabaseID = m_pickers->ribbonDatabaseId();
    m_backstage = new TZentaroMainBackstage(this, Ribbon, [this](const QString& name) { return action(name); });
    BackstageView = m_backstage->view();
    cbEditDatabaseList = m_backstage->databasePicker();
    labAboutDatabaseName = m_backstage->databaseName();
    labAboutDatabasePath = m_backstage->databasePath();
    labAboutDatabaseID = m_backstage->databaseId();
    labAboutApp = m_backstage->aboutApp();
    labVersion1 = m_backstage->version1();
    labVersion2 = m_backstage->version2();
    // The dock works on the tab control and the navigation pane, so both are fetched from the form
    // first.
    m_dock = new TZentaroMainPageDock(pcForms, NavBar, this);
    createNavigation();
    createStatusBar();
    connectCommands();
    // The synchronisation button follows the data module's notices of committed writes.
    if (DMZentaro)
        connect(DMZentaro, &TDMZentaro::TablesChanged, this, &TfrmZentaroMain::DataTablesChanged);

    // FormShow starts this one-shot timer. The work behind it can open a modal dialog, so it waits
    // until the show event has returned and the event loop runs.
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

    // Opening a page can switch the tab in the middle of NavBarActiveGroupChanged. Such a switch
    // is ignored here, because that method calls pcFormsChange itself once the page is fully set
    // up.
    connect(pcForms, &QTabWidget::currentChanged, this, [this] {
        if (m_groupChangeDepth == 0)
            pcFormsChange();
    });

    // A module whose page is not part of the program cannot be chosen.
    for (int i = 0; i < ZentaroModuleCount; ++i) {
        // The ribbon command and the pane button are disabled together, so neither way leads to a
        // module without a page class.
        const bool available = ZentaroModulePageClass(TZentaroModule(i)).isValid();
        action(QString::fromLatin1(ModuleActionNames[i]))->setEnabled(available);
        if (QToolButton* b = NavBar->groupButton(groupName(TZentaroModule(i))))
            b->setEnabled(available);
    }

    // Sets the captions of all parts, so it has to follow their creation; it would otherwise reach
    // through null pointers.
    retranslateUi();
    HvxTDISetMainForm(this);
    SetZentaroPageHost(this);
    // Lets other code save the settings without knowing this window. The lambda holds the window's
    // address, so the destructor has to clear the hook.
    SaveUserSettingsHook = [this] { MngUserSettings(gaSave); };
    InstallItemEditor(*this);
    // Loads the settings, then places and colours the window. It uses the ribbon, the pickers and
    // the status bar label, so it comes after all of them.
    FormCreate();
    // The review of found records lives hidden for the whole run.
    FfrmZentaroImportDataFromWeb = new TfrmZentaroImportDataFromWeb(this);
}

TfrmZentaroMain::~TfrmZentaroMain()
{
    // Runs first because the final save still needs the pages, the ribbon and the status bar
    // label, which the base class destructor would free too late for it.
    FormDestroy();
    UninstallItemEditor(*this);
    if (frmZentaroMain == this)
        frmZentaroMain = nullptr;
    if (HvxTDIMainFormWidget() == this)
        HvxTDISetMainForm(nullptr);
    // Host and hook were set together and are cleared together, but only if no other window has
    // become the host since.
    if (ZentaroPageHost() == this) {
        SetZentaroPageHost(nullptr);
        SaveUserSettingsHook = nullptr;
    }
    // Frees only the generated holder object. The widgets it points to are children of the window
    // and go with it.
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
    // Sent before anything is taken down, so a receiver still finds the pages and the search
    // thread in place.
    emit Destroying();
    // A synchronisation question still running reads the file: it ends first.
    m_synchro->abandon();
    // A catalog search still running is told to stop; freeing the thread waits for its end.
    if (FQAPISearchThread) {
        // The request only sets a flag that the thread has to look at. wait() has no time limit,
        // so closing lasts as long as the thread does; deleting a QThread that is still running
        // would abort the program.
        FQAPISearchThread->requestInterruption();
        FQAPISearchThread->wait();
        delete FQAPISearchThread.data();
    }
    // Deleting a null pointer does nothing, so no test is needed when no search dialog is open.
    delete FfrmZentaroDlgDownload.data();
    // The pages go before the save: they hand their last state to the settings (Home its
    // "Always show this page" box).
    while (pcForms->count() > 0)
        delete pcForms->widget(0);
    // This runs inside the destructor, where an escaping exception would end the program. A failed
    // save is therefore only logged.
    try {
        MngUserSettings(gaSave);
    } catch (const std::exception& e) {
        qWarning("General.ini not saved: %s", e.what());
    }
}

void TfrmZentaroMain::InitApplication()
{
    // Has to come first: position, colours and scroll-bar mode further down are taken from the
    // loaded values.
    LoadApplicationSettings();
    // The lookup lists of the open database (nothing opens while no database is open).
    if (DMZentaroList)
        DMZentaroList->SetDataSetApplicationStart();
    // The working datasets live as long as the window.
    if (!DMZentaroTemp)
        new TDMZentaroTemp(this);
    // Also fills the database pickers, so it needs them as well as the saved position.
    SetFormPosition();
    ResetStateFlags();
    ApplySkin();
    SetScrollbarMode();
}

void TfrmZentaroMain::LoadApplicationSettings()
{
    // These values go in before the load, so a value the settings handler writes afterwards
    // replaces them.
    Settings->UserStuffPath.clear();
    Settings->IsDebugged = IsDebuggerHooked();
    Settings->PageSize = 1000;
    MngUserSettings(gaLoad);
    FShowModalActive = false;
}

void TfrmZentaroMain::ResetStateFlags()
{
    FForceClose = false;
    // While this is true, SetActiveGroup switches the ribbon tab along with the page.
    // OpenDatabaseFromList turns it off for a while.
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
    // On a save the position has to be in Settings before the handler runs, or the previous one
    // would be written.
    if (AAction == gaSave)
        StoreFormPosition();
    if (UserSettingsHandler)
        UserSettingsHandler(*this, AAction);
    // Makes a changed colour scheme visible right after the save. A load does not do this;
    // InitApplication applies the colours itself, once the window has been placed.
    if (AAction == gaSave)
        ApplySkin();
}

QAction* TfrmZentaroMain::action(const QString& name) const
{
    return m_ribbon->action(name);
}

QStringList TfrmZentaroMain::actionNames() const
{
    return m_ribbon->actionNames();
}

void TfrmZentaroMain::createNavigation()
{
    // QT_TR_NOOP only marks the captions for translation and leaves the English text in the table,
    // so the same text can be translated again after each language change.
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
        // The pointer is copied because g ends with the loop pass. The string literal it points to
        // lives as long as the program, so the stored function can use it later.
        const char* caption = g.caption;
        m_retranslate.append([this, name, caption] { NavBar->setGroupCaption(name, tr(caption)); });
    }
    NavBar->setCollapsible(true);
    NavBar->setCollapsed(false);
    NavBar->setMinimumWidth(48);
    connect(NavBar, &NavigationBar::activeGroupChanged, this, [this] { NavBarActiveGroupChanged(); });

    // The splitter never closes the navigation pane.
    QSplitter* splitter = ui->splNavBar;
    // Dragging the splitter can narrow the pane but not close it. Of the two stretch factors only
    // the second is above zero, so extra window width goes to the pages while the pane keeps its
    // starting share of 220 to 1000.
    splitter->setChildrenCollapsible(false);
    splitter->setCollapsible(0, false);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 1000});
}

void TfrmZentaroMain::createStatusBar()
{
    // The panels are found again by name: panel 0 is "StatusBarMainPanel0". Renaming them here
    // without changing StatusBarPanel would make the status texts vanish silently.
    QStatusBar* bar = ui->StatusBarMain;
    // Panels 0 and 1: texts of the pages (the collection page's counts, for one).
    for (int i = 0; i < 2; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusBarMainPanel%1").arg(i));
        panel->setMinimumWidth(i == 0 ? 220 : 140);
        bar->insertWidget(i, panel);
    }
    // At the right end: "Current Database:" and its picker.
    m_pickers->addToStatusBar(bar);
    // ApplySkin recolours this label without testing it, so the status bar has to be built before
    // FormCreate runs.
    labCurrentDatabase = m_pickers->statusBarCaption();
    cbDatabaseListBottom = m_pickers->statusBarPicker();
}

QLabel* TfrmZentaroMain::StatusBarPanel(int APanel) const
{
    // Gives null for a number without a panel; SetStatusPanelText then drops the text.
    return ui->StatusBarMain->findChild<QLabel*>(QStringLiteral("StatusBarMainPanel%1").arg(APanel));
}

TZentaroHomeRequests TfrmZentaroMain::HomeRequests() const
{
    // Reading the requests does not reset them. They stay set until ClearHomeRequests or
    // ResetStateFlags runs.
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
    // An unknown name gives the same answer as a disabled command: false.
    const QAction* a = action(AActionName);
    return a && a->isEnabled();
}

bool TfrmZentaroMain::TriggerCommand(const QString& AActionName)
{
    QAction* a = action(AActionName);
    if (!a || !a->isEnabled())
        return false;
    a->trigger();
    // True means that the command was started, not that it succeeded or that its dialog was
    // accepted.
    return true;
}

void TfrmZentaroMain::SetStatusPanelText(int APanel, const QString& AText)
{
    if (QLabel* panel = StatusBarPanel(APanel))
        panel->setText(AText);
}

void TfrmZentaroMain::btnQAPISearchShowClick()
{
    // A visible strip counts as a running search. Once it is hidden, only an existing download
    // dialog keeps Downloading() true.
    panQAPIProgress->hide();
    // An existing dialog is brought back with its present state; the result hook is used only when
    // there is none.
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
    m_progress->resumeButton()->hide();
    // The dialog is created and stored before the search starts, so the search can find it in
    // FfrmZentaroDlgDownload. The hook may return null, and the search is then started without a
    // dialog.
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
    // Runs first because the generated code can set a window title of its own; the next line puts
    // the display name back.
    ui->retranslateUi(this);
    setWindowTitle(QGuiApplication::applicationDisplayName());
    m_ribbon->retranslate();
    m_backstage->retranslate();
    for (const auto& apply : std::as_const(m_retranslate))
        apply();
    m_pickers->retranslate();
    // The module menus depend on the active module, so they are set again for the group that is
    // active now. No page is opened or activated by this.
    for (int i = 0; i < ZentaroModuleCount; ++i)
        if (NavBar->activeGroup() == groupName(TZentaroModule(i)))
            m_ribbon->updateModuleMenus(TZentaroModule(i));
    SetAboutPanel();
}

void TfrmZentaroMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Qt sends this event to the windows when a translator is installed or removed, so a language
    // change reaches all captions without a restart.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

// ---------------------------------------------------------------------------------------------
// Placement and colour scheme

void TfrmZentaroMain::SetFormPosition()
{
    // Without any screen a size of 1920 by 1080 is assumed. The virtual geometry covers all
    // monitors of the desktop, so a saved place on a second monitor can be recognised as lying on
    // it.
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
    // Gathers the stored values for ComputeFormPlacement, which decides between a saved, a
    // left-only and a centred place. The code below only carries the decision out.
    TSavedFormPosition saved;
    saved.maximized = Settings->AppPositionMaximized;
    saved.left = Settings->AppPositionLeft;
    saved.top = Settings->AppPositionTop;
    saved.height = Settings->AppPositionHeight;
    saved.width = Settings->AppPositionWidth;
    const TFormPlacement p = ComputeFormPlacement(screenSize, desktop, saved);

    // The window is made normal before it is sized and moved, and maximized only at the end.
    // Restoring it later then returns to the place set here.
    setWindowState(Qt::WindowNoState);
    resize(p.clientSize);
    // Only the saved left edge is used; the top comes from the usable area of the screen, below a
    // bar docked at its upper edge.
    if (p.moveLeftOnly) {
        move(p.topLeft.x(), screen ? screen->availableGeometry().top() : 0);
    } else if (p.centred) {
        // The usable area counts only if the real screen has the size that was passed in;
        // otherwise a plain area from 0,0 is taken. For a client size of 1200 by 800 on a usable
        // area of 1920 by 1040 at 0,0, x is (1920 - 1200) / 2 = 360 and y is (1040 - 800) / 2 =
        // 120.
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
    // Height and width are left alone here, so Settings keeps the last normal size while the
    // window is maximized.
    if (maximized) {
        // The left edge tells the screen the window is maximized on; the size is not used.
        Settings->AppPositionLeft = x() - 8;
        Settings->AppPositionTop = y();
        return;
    }
    // Frame position and client size; a minimized window reports its normal place.
    QRect normal(pos(), size());
    // normalGeometry() leaves out the window frame, while the saved position includes it. The
    // distance between client area and frame is therefore taken off: a client corner at 108,131
    // with a frame offset of 8,31 is stored as 100,100.
    if (isMinimized() && normalGeometry().isValid())
        normal = QRect(normalGeometry().topLeft() - (geometry().topLeft() - pos()), normalGeometry().size());
    Settings->AppPositionLeft = normal.x();
    Settings->AppPositionTop = normal.y();
    Settings->AppPositionHeight = normal.height();
    Settings->AppPositionWidth = normal.width();
}

void TfrmZentaroMain::ApplySkin()
{
    // An empty name in the settings stands for the default scheme, and the ribbon and the shared
    // skin controller receive the resolved name as well.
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
    // Works on a copy of the label's palette, so only the text colour differs from what the label
    // already uses.
    QPalette pal = labCurrentDatabase->palette();
    pal.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
    labCurrentDatabase->setPalette(pal);
}

void TfrmZentaroMain::SetScrollbarMode()
{
    m_pickers->SetScrollbarMode();
}

// ---------------------------------------------------------------------------------------------
// Showing

void TfrmZentaroMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored, and do not count as a first showing. The flag is set before FormShow so that a
    // show event arriving during it cannot start it again.
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        FormShow();
        StartTraceMark("window");
    }
}

void TfrmZentaroMain::FormShow()
{
    // With StartHomeModule set the pane keeps its present group. Otherwise the stored number is
    // checked first: -1, or a module whose page is not registered, leads to Home.
    if (!Settings->StartHomeModule) {
        const int start = Settings->StartModule;
        const bool available = start >= 0 && start < ZentaroModuleCount
            && ZentaroModulePageClass(TZentaroModule(start)).isValid();
        // With the signal blocked, selecting the group opens nothing yet. The direct call of
        // NavBarActiveGroupChanged below then opens the start page once, whether or not the group
        // has changed.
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
    m_pickers->showCurrentAsHint();
    // The starting tips, until the user ticks "Don't show me again".
    if (Settings->ShowStartingTips) {
        // The tips are modal, so the lines after this block wait until the user closes them.
        TfrmZentaroDlgFirstStart tips(this);
        ExecModal(tips);
        const bool showAgain = !tips.chkDontShowMeAgain->isChecked();
        // The settings are written only when the answer differs from the stored one. The box is
        // worded the other way round, so ticked means false.
        if (showAgain != Settings->ShowStartingTips) {
            Settings->ShowStartingTips = showAgain;
            MngUserSettings(gaSave);
        }
    }
    RefreshSynchroButton();
    if (DMZentaro)
        DMZentaro->StartIndexStatisticsCheck();
}

// ---------------------------------------------------------------------------------------------
// Module pages

QString TfrmZentaroMain::groupName(TZentaroModule AModule)
{
    // The names do more than label the groups: the pane, the icons and the comparisons with the
    // active group all use them as keys. A value outside the enum gives an empty string.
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
    return TZentaroMainRibbon::tabName(AModule);
}

QPointer<THvxTDIChildForm>& TfrmZentaroMain::modulePageField(TZentaroModule AModule)
{
    // Returns the slot itself so that the caller can store a new page in it. A QPointer turns null
    // by itself when its page is deleted, which is how a closed page is noticed. Home is the
    // fallback because a reference has to be returned.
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
    // The cast only lets the const method share the lookup above; nothing is written through it.
    return const_cast<TfrmZentaroMain*>(this)->modulePageField(AModule).data();
}

void TfrmZentaroMain::OpenChildForm(const QMetaObject* AFormClass, QWidget*& AForm, bool ANewInstance)
{
    m_dock->OpenChildForm(AFormClass, AForm, ANewInstance);
}

void TfrmZentaroMain::SetTabCaption(QObject* ATab, const QString& ACaption)
{
    m_dock->SetTabCaption(ATab, ACaption);
}

TfrmZentaroMain::ChangeScope::ChangeScope(TfrmZentaroMain* w) : m_w(w)
{
    // Counts nested changes. Choosing a module raises the depth to 1 and the pcFormsChange inside
    // it to 2; only when the outermost scope ends is the list of activated pages cleared. The
    // destructor also does this when an exception leaves the method.
    ++m_w->m_groupChangeDepth;
}

TfrmZentaroMain::ChangeScope::~ChangeScope()
{
    if (--m_w->m_groupChangeDepth == 0)
        m_w->m_activatedInChange.clear();
}

void TfrmZentaroMain::activateModulePage(QWidget* AForm, bool AForceRefresh)
{
    // Gives null for a null pointer and for a form that is not a module page, so callers need not
    // test either.
    auto* page = dynamic_cast<TZentaroModulePage*>(AForm);
    if (!page)
        return;
    // Within one change a page is activated once: opening the collection asks for it in
    // NavBarActiveGroupChanged and again in SetActiveGroup, and the second request is dropped. A
    // forced refresh passes straight through and is not recorded.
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
    // A group that belongs to no module leaves page and ribbon as they are.
    if (module < 0)
        return;
    const auto mod = TZentaroModule(module);

    // From here to the end of the method tab switches are ignored and repeated activations are
    // dropped.
    const ChangeScope scope(this);

    const TZentaroModulePageClass pageClass = ZentaroModulePageClass(mod);
    QPointer<THvxTDIChildForm>& field = modulePageField(mod);
    if (pageClass.isValid()) {
        QWidget* form = nullptr;
        // Has to be read before the page is opened and stored, since the slot is filled
        // afterwards. It decides whether the page's commands are bound to the ribbon, which is
        // done once for each page object.
        const bool isNew = field.isNull();
        OpenChildForm(pageClass.pageClass, form, false);
        auto* page = qobject_cast<THvxTDIChildForm*>(form);
        field = page;
        if (auto* modulePage = dynamic_cast<TZentaroModulePage*>(form)) {
            // The page receives the pane, and the collection page the ribbon, before FormActivate
            // runs, so both are available in its first activation.
            modulePage->FNavBar = NavBar;
            if (mod == TZentaroModule::Collection)
                modulePage->FRibbon = Ribbon;
            if (isNew && page)
                m_ribbon->bindPageActions(mod, page);
            activateModulePage(form, false);
        }
    }
    m_ribbon->updateModuleMenus(mod);

    const bool collection = mod == TZentaroModule::Collection;
    // The first value needs an open collection page, the second only the collection module.
    m_ribbon->enableCollectionCommands(collection && FfrmZentaroCollection, collection);

    // The tab signal was ignored during this change, so pane and ribbon are matched to the page in
    // front here.
    pcFormsChange();
}

void TfrmZentaroMain::pcFormsChange()
{
    const ChangeScope scope(this);
    if (QWidget* form = m_dock->currentForm())
        SetActiveGroup(form);
}

void TfrmZentaroMain::SetActiveGroup(QWidget* AForm)
{
    if (!AForm)
        return;
    // All module tabs are hidden first and one is shown at the end, so just one module's tab
    // remains. With FRibbonChange off both steps are skipped and the ribbon stays as it is.
    if (FRibbonChange)
        m_ribbon->hideModuleTabs();

    // A negative number means that the form is no module page; the Home group and the Home tab
    // then stand in for it.
    const int module = ZentaroModuleOfClass(AForm->metaObject());
    TZentaroModule tabModule = TZentaroModule::Home;
    if (module >= 0) {
        const auto mod = TZentaroModule(module);
        const QString group = groupName(mod);
        // The control of the group that is still active has to be hidden before the active group
        // changes, because afterwards its name can no longer be asked for.
        HideActiveGroupControls(NavBar->activeGroup());
        if (auto* page = dynamic_cast<TZentaroModulePage*>(AForm))
            ShowActiveGroupControl(group, page->FNavBarControl);
        // When this changes the group, NavBarActiveGroupChanged can run nested inside the present
        // one. The shared scope then still limits each page to one activation.
        NavBar->setActiveGroup(group);
        // A switch of tabs activates the collection page here even if the group was already
        // active. The other modules get their activation from NavBarActiveGroupChanged.
        if (mod == TZentaroModule::Collection)
            activateModulePage(AForm, false);
        tabModule = mod;
    } else {
        NavBar->setActiveGroup(groupName(TZentaroModule::Home));
    }

    if (FRibbonChange)
        m_ribbon->showModuleTab(tabModule);
}

void TfrmZentaroMain::HideActiveGroupControls(const QString& AGroup)
{
    m_dock->HideActiveGroupControls(AGroup);
}

void TfrmZentaroMain::ShowActiveGroupControl(const QString& AGroup, QWidget* AControl)
{
    m_dock->ShowActiveGroupControl(AGroup, AControl);
}

void TfrmZentaroMain::RefreshActiveForm()
{
    QWidget* form = m_dock->currentForm();
    // Forms that are not module pages are left alone. The refresh is forced, so it also works
    // inside a running change.
    if (!form || ZentaroModuleOfClass(form->metaObject()) < 0)
        return;
    activateModulePage(form, true);
}

void TfrmZentaroMain::HandleMinimize(QWidget* AForm)
{
    m_dock->HandleMinimize(AForm, groupName(TZentaroModule::Home));
}

void TfrmZentaroMain::HandleMaximize(QWidget* AForm)
{
    m_dock->HandleMaximize(AForm);
}

void TfrmZentaroMain::MaximizeFormFromNavBar(QObject* Sender)
{
    m_dock->MaximizeFormFromNavBar(Sender);
}

void TfrmZentaroMain::btnFindAndReplaceClick()
{
    if (!FfrmZentaroCollection)
        return;
    // The command belongs to the collection page and is found by its object name. If the page is
    // closed or has no such command, the click does nothing.
    if (auto* a = FfrmZentaroCollection->findChild<QAction*>(QStringLiteral("acnFindAndReplace")))
        a->trigger();
}

// ---------------------------------------------------------------------------------------------
// Database pickers and about texts

void TfrmZentaroMain::SetRibbonDatabaseIdLabel()
{
    m_pickers->SetRibbonDatabaseIdLabel();
}

void TfrmZentaroMain::FillDatabaseLists()
{
    m_pickers->FillDatabaseLists();
}

void TfrmZentaroMain::DatabaseChanged()
{
    // Only the page in front is reloaded here; then the pickers are filled again.
    RefreshActiveForm();
    FillDatabaseLists();
    // The index statistics check of a newly opened database, behind its first page.
    if (DMZentaro)
        DMZentaro->StartIndexStatisticsCheck();
}

void TfrmZentaroMain::DatabaseAfterBackup()
{
    // A backup changes no items, only the last backup shown on the Home page, so other pages need
    // no reload.
    if (NavBar->activeGroup() == groupName(TZentaroModule::Home))
        RefreshActiveForm();
}

bool TfrmZentaroMain::CatalogSearchRunning() const
{
    // A dialog counts even while it is hidden. isHidden() asks whether the strip itself was
    // hidden, so a shown strip still counts while its window is not visible.
    return !FfrmZentaroDlgDownload.isNull() || !panQAPIProgress->isHidden();
}

void TfrmZentaroMain::ShowCatalogSearch()
{
    // A visible dialog is only brought to the front and the strip stays as it is. In all other
    // cases this acts like the strip's own button.
    if (FfrmZentaroDlgDownload && FfrmZentaroDlgDownload->isVisible()) {
        FfrmZentaroDlgDownload->raise();
        FfrmZentaroDlgDownload->activateWindow();
        return;
    }
    btnQAPISearchShowClick();
}

void TfrmZentaroMain::HideCatalogSearchBox()
{
    // The dialog is hidden but not deleted, so the search still counts as running and
    // ShowCatalogSearch can bring it back.
    if (FfrmZentaroDlgDownload && FfrmZentaroDlgDownload->isVisible())
        FfrmZentaroDlgDownload->hide();
}

bool TfrmZentaroMain::Downloading(bool AShowMessage)
{
    // With AShowMessage false this is a silent question; with true the user is also told why the
    // database command does not start.
    const bool running = !FfrmZentaroDlgDownload.isNull() || !panQAPIProgress->isHidden();
    if (running && AShowMessage)
        ShowWarning(tr("You cannot manage the database while downloading coin information."));
    return running;
}

void TfrmZentaroMain::SetAboutPanel()
{
    // A call that comes before the backstage has been built does nothing.
    if (!m_backstage)
        return;
    m_backstage->SetAboutPanel();
}

void TfrmZentaroMain::LanguageChanged()
{
    SetAboutPanel();
}

// ---------------------------------------------------------------------------------------------
// Program commands

void TfrmZentaroMain::connectCommands()
{
    // Each row ties a command name to the method that runs it. A new command needs a row here and
    // an action of the same name in the ribbon, since the loop uses the result of action() without
    // testing it.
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
        // The pointer is copied out of the row because the table is gone by the time the command
        // is clicked.
        const auto run = c.run;
        connect(a, &QAction::triggered, this, [this, run] { (this->*run)(); });
    }
    // The address is given as a function and asked for at each click, so it follows the current
    // settings. An exception is turned into a message here and does not reach the Qt event loop.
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
    m_pickers->setBackstage(cbEditDatabaseList, m_backstage->openButton(), labAboutDatabaseName, labAboutDatabasePath,
                            labAboutDatabaseID);
    // The pickers reach the window through these two functions: one asks whether a search forbids
    // a change of database, the other opens the chosen file.
    m_pickers->Downloading = [this](bool AShowMessage) { return Downloading(AShowMessage); };
    m_pickers->Open = [this](const QString& APath) { OpenDatabaseFromList(APath); };

    // Choosing a module, leaving, "Find And Replace" and the progress strip's buttons.
    const TZentaroModule modules[] = {TZentaroModule::Home, TZentaroModule::Collection, TZentaroModule::Statistics};
    // The command only selects the group in the pane. The page opens through the pane's change
    // signal, so ribbon and pane share one path.
    for (const TZentaroModule module : modules)
        connect(action(QString::fromLatin1(ModuleActionNames[int(module)])), &QAction::triggered, this,
                [this, module] { NavBar->setActiveGroup(groupName(module)); });
    // Leaving goes through close(), so the questions in closeEvent are asked here too.
    connect(action(QStringLiteral("acnExit")), &QAction::triggered, this, &QWidget::close);
    connect(m_ribbon->findAndReplace(), &QAction::triggered, this, &TfrmZentaroMain::btnFindAndReplaceClick);
    connect(m_progress, &TZentaroMainProgressStrip::showRequested, this, &TfrmZentaroMain::btnQAPISearchShowClick);
    connect(m_progress, &TZentaroMainProgressStrip::resumeRequested, this, &TfrmZentaroMain::btnResumeClick);
}

void TfrmZentaroMain::RunPageWindow(const std::function<void()>& AWindow, bool ADatabaseManage)
{
    // The destructor resets the flags however the window ends, also by an exception. The manage
    // flag is touched only when the caller asked for it.
    struct Reset
    {
        bool& modal;
        bool& manage;
        bool managed;
        ~Reset()
        {
            modal = false;
            if (managed)
                manage = false;
        }
    } reset{FShowModalActive, FbDatabaseManage, ADatabaseManage};
    FShowModalActive = true;
    // While this flag is set, a change notice does not start a synchronisation question, so the
    // file is not read behind the database window.
    if (ADatabaseManage)
        FbDatabaseManage = true;
    AWindow();
}

bool TfrmZentaroMain::NavigationPaneCollapsed() const
{
    // Without a pane the answer is false, the same as for an expanded one.
    return NavBar && NavBar->isCollapsed();
}

void TfrmZentaroMain::SetNavigationPaneCollapsed(bool ACollapsed)
{
    if (NavBar)
        NavBar->setCollapsed(ACollapsed);
}

int TfrmZentaroMain::execModalEditor(QDialog& ADialog)
{
    FShowModalActive = true;
    // Clears the flag even if the dialog throws; otherwise the window would go on reporting an
    // open modal dialog.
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
    // Accepting alone is not enough: the page is reloaded only if a country was renamed.
    if (execModalEditor(dlg) == QDialog::Accepted && dlg.bRename)
        RefreshActiveForm();
}

void TfrmZentaroMain::acnDataKeywordsExecute()
{
    TfrmZentaroListKeywords dlg(this);
    if (execModalEditor(dlg) == QDialog::Accepted)
        RefreshActiveForm();
}

void TfrmZentaroMain::acnDataPeopleExecute()
{
    TfrmZentaroListPeople dlg(this);
    execModalEditor(dlg);
}

void TfrmZentaroMain::acnDataConditionExecute()
{
    TfrmZentaroListCondition dlg(this);
    execModalEditor(dlg);
}

void TfrmZentaroMain::acnDataStatusExecute()
{
    TfrmZentaroListStatus dlg(this);
    // Null when the collection page has not been opened. The dialog is told so through
    // FbCheckCustomStatus, and the call after it is skipped as well.
    auto* collection = dynamic_cast<TZentaroModulePage*>(modulePage(TZentaroModule::Collection));
    dlg.FbCheckCustomStatus = collection != nullptr;
    if (execModalEditor(dlg) != QDialog::Accepted)
        return;
    if (collection)
        collection->StatusesEdited(dlg.FbShowStatusCustomFields);
}

void TfrmZentaroMain::acnDataQuantitesExecute()
{
    TfrmZentaroListQuantity dlg(this);
    execModalEditor(dlg);
}

void TfrmZentaroMain::acnSettingsExecute()
{
    TfrmZentaroSettings dlg;
    // This dialog gets no parent, so it learns of the main window through this field, which has to
    // be set before it runs.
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
    // The dialog's own flag decides, not its result, so changes already made count even if it was
    // closed without accepting.
    if (!dlg.FbDataSetRefresh)
        return;
    const HourGlass hourGlass;
    try {
        // The lookup lists are renewed before the pages, so the pages reload with the new values.
        // Only the collection and statistics pages that are open are refreshed.
        if (DMZentaroList)
            DMZentaroList->SetDataSetTagsDoDefault();
        for (TZentaroModule module : {TZentaroModule::Collection, TZentaroModule::Statistics})
            if (THvxTDIChildForm* page = modulePage(module))
                activateModulePage(page, true);
    } catch (const std::exception& e) {
        ShowError(ExceptionMessage(e));
    }
}

void TfrmZentaroMain::acnDatabaseManageExecute()
{
    // Nothing of ours reads the file while its windows work on it.
    WaitForSynchroButton();
    // Checked after the wait and before the dialog exists; the user has already been shown the
    // message when this returns.
    if (Downloading(true))
        return;
    TfrmZentaroDatabaseManage dlg(this);
    // Keeps DataTablesChanged from asking a synchronisation question while the dialog works on the
    // file.
    FbDatabaseManage = true;
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{FbDatabaseManage};
    execModalEditor(dlg);
    // The widest result comes first: DatabaseChanged reloads the page and also fills the pickers,
    // so the smaller steps are not needed after it.
    if (dlg.bDatabaseChange || dlg.bDatabaseRestore || dlg.bDatabaseChecked)
        DatabaseChanged();
    else if (dlg.bDatabaseBackup)
        DatabaseAfterBackup();
    else if (dlg.bDatabaseListChange)
        FillDatabaseLists();
    // Questions held back while the dialog was open are made up for by this single one. It is
    // called directly, so the flag that is still set does not stop it.
    RefreshSynchroButton();
}

void TfrmZentaroMain::acnDatabaseBackupExecute()
{
    // Nothing of ours reads the file while its windows work on it.
    WaitForSynchroButton();
    // The search check comes first and shows its message; without an open database the command
    // ends silently.
    if (Downloading(true) || !ZentaroDatabaseOpen())
        return;
    TfrmZentaroDatabaseBackupRestore dlg(this);
    // Form type 1 is used for the backup and 2 for the restore. A backup leaves the data as it
    // was, so only the Home page may need a refresh, while a restore reloads the page in front and
    // the pickers.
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
    // English is the language of the file without a code, so no "zentaro.en.html" is looked for.
    // completeBaseName() drops only the last suffix, so "zentaro.exe" gives "zentaro".
    if (code != QLatin1String("en")) {
        const QString translated =
            program.absoluteDir().filePath(program.completeBaseName() + QLatin1Char('.') + code + QStringLiteral(".html"));
        if (QFileInfo::exists(translated))
            return translated;
    }
    // This path is returned without a check; acnHelpFileExecute tests it and names it in its
    // message.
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
    m_pickers->DatabasePickerChosen(APicker);
}

void TfrmZentaroMain::OpenDatabaseFromList(const QString& APath)
{
    const QString path = APath.trimmed();
    if (path.isEmpty())
        return;
    // The button is switched off first so that it does not show the previous database's state
    // while the next one opens.
    SetSynchroButton(false);
    // Keeps the ribbon tab in place while the pages reload. Finish turns switching on again and
    // asks for the new synchronisation state on every way out, a failed opening or an exception
    // included.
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
        // Comes before DatabaseChanged so that the pages reload after the lookup language has been
        // matched.
        MatchLookupLanguage();
        DatabaseChanged();
    } else {
        // After a failed opening only the pickers are filled again; the pages are not touched.
        FillDatabaseLists();
    }
}

void TfrmZentaroMain::DataTablesChanged(const QStringList& ATables)
{
    // A saved item (a new one among them) renews the Home page's latest items when it is shown.
    if (ATables.contains(QStringLiteral("CON_COLLECTION")))
        FbHomeLatestAddedRefresh = true;
    // Nothing happens if a question is already queued or if none of the changed tables matters for
    // synchronisation.
    if (m_synchroRecheck
        || std::none_of(ATables.cbegin(), ATables.cend(),
                        [](const QString& ATable) { return SynchroStateTables().contains(ATable); }))
        return;
    // One question for the notices of one command, asked when it has ended.
    m_synchroRecheck = true;
    // A delay of zero runs the function when control returns to the event loop. Ten notices from
    // one command therefore lead to one question. With the window as context, the call is dropped
    // if the window is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // WaitForSynchroButton may have asked the queued question in the meantime and cleared the
        // flag; asking again would be wasted.
        if (!m_synchroRecheck)
            return;
        m_synchroRecheck = false;
        // While the database windows work on the file nothing of ours reads it; the button is
        // asked again when they close.
        if (!FbDatabaseManage)
            RefreshSynchroButton();
    });
}

bool TfrmZentaroMain::GetSynchroStatus()
{
    return m_synchro->GetSynchroStatus();
}

void TfrmZentaroMain::RefreshSynchroButton()
{
    m_synchro->RefreshSynchroButton();
}

bool TfrmZentaroMain::SynchroQuestionPending() const
{
    return m_synchro->pending();
}

void TfrmZentaroMain::WaitForSynchroButton()
{
    // A question a change notice has called for is asked now.
    if (m_synchroRecheck && !FbDatabaseManage) {
        // Clearing the flag makes the waiting timer call do nothing, so the question is not asked
        // a second time later.
        m_synchroRecheck = false;
        RefreshSynchroButton();
    }
    m_synchro->WaitForSynchroButton();
}

void TfrmZentaroMain::SetSynchroButton(bool AActive)
{
    m_synchro->SetSynchroButton(AActive);
}

void TfrmZentaroMain::closeEvent(QCloseEvent* event)
{
    // The next test reads FSynchroNeeded, so a question still running or queued has to be answered
    // first.
    WaitForSynchroButton();
    // Rows waiting for the cloud: offer the synchronisation of the collection page first.
    if (FfrmZentaroCollection && FSynchroNeeded && DMZentaro && DMZentaro->FSynchroActive
        && !Settings->SynchroDisableNotifications) {
        if (AskConfirmation(tr("Some data need to be synchronized with cloud. Do you want to start Synchronization now?"))
            == TMsgDlgBtn::mbYes) {
            // Yes cancels the closing and starts the synchronisation. The window stays open
            // afterwards, and the user has to close it again.
            event->ignore();
            if (auto* synchro = FfrmZentaroCollection->findChild<QAction*>(QStringLiteral("acnSynchro")))
                synchro->trigger();
            return;
        }
    }
    // FForceClose skips this question only, not the one about synchronisation. The name and
    // version group are put into the text, as in "close Zentaro 2023?".
    if (!FForceClose && Settings->ConformationCloseApplication
        && AskConfirmation(tr("Are you sure that you want to close") + QLatin1Char(' ') + ProductAndGroup() + QLatin1Char('?'))
               != TMsgDlgBtn::mbYes) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // The pages are told to detach only once the closing is certain; a refused close leaves them
    // working.
    if (event->isAccepted())
        DetachViewByViews();
}

void TfrmZentaroMain::DetachViewByViews()
{
    // Home is not part of this. A page that was never opened gives null and is skipped.
    for (TZentaroModule module : {TZentaroModule::Collection, TZentaroModule::Statistics})
        if (auto* page = dynamic_cast<TZentaroModulePage*>(modulePage(module)))
            page->DetachViewByViews();
}
