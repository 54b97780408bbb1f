#pragma once

// The one main window of the program (frmZentaroMain).
//
// It holds the ribbon with its backstage view and quick-access bar, the navigation pane with
// one group per module, the tab control in which the module pages live, the database pickers,
// the progress strip of a running catalog search and the status bar. It is the host of the tab
// pages (HvxTDIMainForm): pages are docked into tabs, parked in the navigation pane when
// minimised and brought back from there. It is also the page host (TZentaroPageHost): what a
// module page asks of the main window (Home's requests, commands by their action names, the
// ribbon, the progress strip, the status bar) it asks there.
//
// Modules (Home, Collection, Statistics) are opened through their navigation group: the
// window creates the module's page on the first activation of the group (the page classes
// come from the module-page registry), shows the page's navigation panel inside the group and
// shows the module's ribbon tab beside the always visible "Data" tab.
//
// Creation: the constructor builds the window and runs the creation sequence (settings,
// placement, colour scheme); the caller then shows it. The program has one instance, kept in
// frmZentaroMain.
//
// The window is assembled from parts that keep their own state: the ribbon with its commands
// (TZentaroMainRibbon), the backstage view (TZentaroMainBackstage), the database pickers
// (TZentaroMainDatabasePickers), the synchronisation state (TZentaroMainSynchro), the page
// tabs and parked pages (TZentaroMainPageDock) and the catalog search's progress strip
// (TZentaroMainProgressStrip). The window wires them together, runs the program's commands
// and keeps the names other windows and the tests use, handing the work to the parts.

#include "framework/HvxTDI.h"
#include "framework/HvxTypes.h"
#include "framework/ZentaroModulePages.h"
#include "framework/ZentaroPageHost.h"
#include "shell/FormZentaroMainPlacement.h"
#include "shell/ZentaroMainPageDock.h"
#include "shell/ZentaroMainSynchro.h"

#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <functional>

class Backstage;
class NavigationBar;
class QAction;
class QComboBox;
class QLabel;
class QUrl;
class QTabWidget;
class QTimer;
class Ribbon;
class TfrmZentaroCollectionAddSingle;
class TfrmZentaroImportDataFromWeb;
class TZentaroMainBackstage;
class TZentaroMainDatabasePickers;
class TZentaroMainProgressStrip;
class TZentaroMainRibbon;

namespace Ui {
class TfrmZentaroMain;
}

class TfrmZentaroMain : public QMainWindow, public HvxTDIMainForm, public TZentaroPageHost
{
    Q_OBJECT
    Q_INTERFACES(HvxTDIMainForm)

public:
    explicit TfrmZentaroMain(QWidget* parent = nullptr);
    ~TfrmZentaroMain() override;

private:
    // Made first: FSynchroNeeded is its state.
    TZentaroMainSynchro* m_synchro;

public:
    // ---- Public fields, read and written by other windows
    bool bCollectionAddSingel = false;
    bool bCollectionAddAutomatic = false;
    bool bCollectionAdvancedSearch = false;
    bool FbDatabaseManage = false;
    // The catalog search's download dialog while it exists (made without owner; cleared when
    // it is deleted).
    QPointer<QDialog> FfrmZentaroDlgDownload;
    QString FQAPICountry;
    QString FQAPIKeywords;
    QString FQAPIIssuedYears;
    bool FQAPIAdditionalImages = false;
    int FQAPICoinCount = 0;
    // The running catalog search, owned by the window. Its forced-stop flag is the thread's
    // interruption request; the window's destruction raises it, waits for the end and frees it.
    QPointer<QThread> FQAPISearchThread;
    bool FbHomeLatestAddedRefresh = false;
    QPointer<THvxTDIChildForm> FfrmZentaroHome;
    QPointer<THvxTDIChildForm> FfrmZentaroCollection;
    QPointer<THvxTDIChildForm> FfrmZentaroStatistics;
    TfrmZentaroCollectionAddSingle* FfrmZentaroCollectionAddSingle = nullptr;
    TfrmZentaroImportDataFromWeb* FfrmZentaroImportDataFromWeb = nullptr;
    // Rows wait for the cloud synchronisation (what the synchronisation button shows).
    bool& FSynchroNeeded;
    bool FSetDropboxHTTPServer = true;
    bool FShowModalActive = false;

    // ---- Components (their object names are the names other windows use)
    ::Ribbon* Ribbon = nullptr;
    Backstage* BackstageView = nullptr;
    NavigationBar* NavBar = nullptr;
    QTabWidget* pcForms = nullptr;
    QComboBox* cbDatabaseList = nullptr;
    QComboBox* cbDatabaseListBottom = nullptr;
    QComboBox* cbEditDatabaseList = nullptr;
    QLabel* labCurrentDatabase = nullptr;
    QLabel* labRibbonDatabaseID = nullptr;
    QLabel* labAboutDatabaseName = nullptr;
    QLabel* labAboutDatabasePath = nullptr;
    QLabel* labAboutDatabaseID = nullptr;
    QLabel* labAboutApp = nullptr;
    QLabel* labVersion1 = nullptr;
    QLabel* labVersion2 = nullptr;
    QWidget* panQAPIProgress = nullptr;
    QList<QLabel*> imgProgress;  // imgProgress1 .. imgProgress12
    QTimer* tmrOnShow = nullptr;
    QTimer* tmrQAPISearch = nullptr;
    QTimer* tmrQAPIForceStop = nullptr;

    // The action of that name (acnExit, acnModuleHome, ...), or null.
    QAction* action(const QString& name) const;
    QStringList actionNames() const;

    // ---- Settings and placement
    // Loads, saves or resets the user settings (General.ini) through UserSettingsHandler;
    // after a save the colour scheme is applied again.
    void MngUserSettings(TUserSettingsAction AAction);
    // Reads and writes General.ini; set by the program start. Without it MngUserSettings
    // only applies the colour scheme after a save.
    static std::function<void(TfrmZentaroMain&, int AAction)> UserSettingsHandler;
    // Places the window by the saved placement and the screen it is on.
    void SetFormPosition();
    // The same for a given screen size and desktop (all screens).
    void SetFormPosition(const QSize& AScreen, const QRect& ADesktop);
    // Writes the window's placement into the settings (what SetFormPosition restores).
    void StoreFormPosition() const;
    // Colour scheme and ribbon style from the settings.
    void ApplySkin();
    void SetScrollbarMode();

    // ---- Module pages and navigation
    void HandleMinimize(QWidget* AForm) override;
    void HandleMaximize(QWidget* AForm) override;
    void OpenChildForm(const QMetaObject* AFormClass, QWidget*& AForm, bool ANewInstance) override;
    void SetTabCaption(QObject* ATab, const QString& ACaption) override;
    void MaximizeFormFromNavBar(QObject* Sender);
    void SetActiveGroup(QWidget* AForm);
    void HideActiveGroupControls(const QString& AGroup);
    void ShowActiveGroupControl(const QString& AGroup, QWidget* AControl);
    void RefreshActiveForm() override;
    void NavBarActiveGroupChanged();
    void pcFormsChange();

    // ---- Database pickers and about texts
    void DatabaseChanged();
    void DatabaseAfterBackup();
    // True while a catalog download runs; with AShowMessage the user is told so.
    bool Downloading(bool AShowMessage);
    void SetAboutPanel();
    void LanguageChanged();
    // Refills the three database pickers from the known-database list and shows the open
    // database's name, path and identity.
    // "Database ID:" and the open database's id in the ribbon's database group.
    void SetRibbonDatabaseIdLabel();
    void FillDatabaseLists();
    // Opens the database at APath (the full path a picker entry keeps) and refreshes the
    // pages and pickers; the synchronisation button follows the new database.
    void OpenDatabaseFromList(const QString& APath);
    // The database of a picker's current entry is opened, unless a download runs (then the
    // picker goes back to the open database).
    void DatabasePickerChosen(QComboBox* APicker);

    // ---- Synchronisation state
    // Whether rows of this database wait for the cloud synchronisation.
    bool GetSynchroStatus();
    // Shows that state on btnCollectionSynchro and in FSynchroNeeded.
    void SetSynchroButton(bool AActive);
    // Asks GetSynchroStatus's question on a worker thread (with an attachment of its own) and
    // shows the answer through SetSynchroButton when it arrives; an answer overtaken by a newer
    // question or by another database is dropped. The window's own commands use it: on a large
    // collection the question reads whole tables, which would hold the window for seconds.
    void RefreshSynchroButton() override;
    // Whether an answer of RefreshSynchroButton is still to come.
    bool SynchroQuestionPending() const;
    // Called on the worker thread before it asks (tests hold the worker here).
    static std::function<void()>& SynchroQuestionStarting;
    // Waits for the pending answers and shows the last one (closing reads FSynchroNeeded).
    void WaitForSynchroButton();
    // The data module's change notice: a committed write to a table the question reads asks
    // it again through RefreshSynchroButton, once for the notices of one command. No editor
    // or page tells the window that it saved.
    void DataTablesChanged(const QStringList& ATables);

    // ---- Program commands (also run by their actions)
    void acnDataCountryExecute();
    void acnDataKeywordsExecute();
    void acnDataPeopleExecute();
    void acnDataConditionExecute();
    void acnDataStatusExecute();
    void acnDataQuantitesExecute();
    void acnDefaultValuesExecute();
    // After items changed: the lookup lists, the collection and statistics pages reloaded.
    void acnEditDropdownValuesExecute();
    void acnDatabaseManageExecute();
    void acnDatabaseBackupExecute();
    void acnDatabaseRestoreExecute();
    void acnHelpFileExecute();
    void acnAboutExecute();
    void acnSettingsExecute();

    // Shows a modal window of the main window's commands and gives its result; replaceable
    // so that the commands can be driven without a user.
    static std::function<int(QDialog&)> ExecModal;
    // The catalog search of the web-catalog module, driven by the progress strip's buttons;
    // the window knows none of its classes. A hook left unset is skipped.
    struct TCatalogSearchHooks
    {
        // Makes the download dialog (without owner); the window keeps it in FfrmZentaroDlgDownload.
        std::function<QDialog*(TfrmZentaroMain&)> CreateDownloadDialog;
        // Starts the search, or continues the interrupted one with AResume.
        std::function<void(TfrmZentaroMain&, bool AResume)> StartQAPISearch;
        // Opens the review of the downloaded results.
        std::function<void(TfrmZentaroMain&)> OpenQAPISearchResults;
    };
    static TCatalogSearchHooks CatalogSearch;
    // "Show Progress" of the progress strip (also a double click on the strip or its labels):
    // hides the strip and shows the download dialog again, or the downloaded results.
    void btnQAPISearchShowClick();
    // "Resume": hides the strip, opens a new download dialog and continues the search.
    void btnResumeClick();

    // Panel 0 or 1 of the status bar (the texts the pages show there), or null.
    QLabel* StatusBarPanel(int APanel) const;

    // ---- The page host (the request flags are the public fields above)
    TZentaroHomeRequests HomeRequests() const override;
    void ClearHomeRequests() override;
    bool CommandEnabled(const QString& AActionName) const override;
    bool TriggerCommand(const QString& AActionName) override;
    ::Ribbon* PageRibbon() const override { return Ribbon; }
    QWidget* ProgressStrip() const override { return panQAPIProgress; }
    void SetStatusPanelText(int APanel, const QString& AText) override;
    bool ShowModalActive() const override { return FShowModalActive; }
    // The running catalog search: its download window exists or the strip shows.
    bool CatalogSearchRunning() const override;
    // "Show Progress" when the download window is missing or hidden; else it comes to the front.
    void ShowCatalogSearch() override;
    void HideCatalogSearchBox() override;
    void RunPageWindow(const std::function<void()>& AWindow, bool ADatabaseManage = false) override;
    bool NavigationPaneCollapsed() const override;
    void SetNavigationPaneCollapsed(bool ACollapsed) override;
    void SetShowModalActive(bool AActive) override { FShowModalActive = AActive; }
    TZentaroModulePage* OpenModulePage(TZentaroModule AModule) const override
    {
        return dynamic_cast<TZentaroModulePage*>(modulePage(AModule));
    }
    // The help file beside the program: its folder, its name and ".html"; in another interface
    // language the manual of that language ("zentaro.de.html") when it is there.
    static QString HelpFilePath();

    // The module page of a group (null before its first activation).
    THvxTDIChildForm* modulePage(TZentaroModule AModule) const;
    // The object names of the navigation groups and module ribbon tabs, by module.
    static QString groupName(TZentaroModule AModule);
    static QString ribbonTabName(TZentaroModule AModule);

    bool ribbonChange() const { return FRibbonChange; }
    void setRibbonChange(bool on) { FRibbonChange = on; }
    bool forceClose() const { return FForceClose; }
    void setForceClose(bool on) { FForceClose = on; }

signals:
    // Emitted first when the window is destroyed, before the settings are saved: work that runs
    // in the background for the window (an installer download, say) stops here and returns only
    // when it has ended.
    void Destroying();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormDestroy();
    // Closing, step 3: the pages with "View by" views let go of their data.
    void DetachViewByViews();
    void InitApplication();
    void LoadApplicationSettings();
    void ResetStateFlags();
    void tmrOnShowTimer();

    void createNavigation();
    void createStatusBar();
    void retranslateUi();
    void activateModulePage(QWidget* AForm, bool AForceRefresh);
    QPointer<THvxTDIChildForm>& modulePageField(TZentaroModule AModule);
    void btnFindAndReplaceClick();
    void connectCommands();
    // Runs a modal editor of the window with FShowModalActive set around it.
    int execModalEditor(QDialog& ADialog);

    Ui::TfrmZentaroMain* ui;
    TZentaroMainDatabasePickers* m_pickers = nullptr;
    TZentaroMainRibbon* m_ribbon = nullptr;
    TZentaroMainBackstage* m_backstage = nullptr;
    TZentaroMainPageDock* m_dock = nullptr;
    TZentaroMainProgressStrip* m_progress = nullptr;
    bool m_synchroRecheck = false;  // a change notice asked for the question again
    bool FRibbonChange = true;
    bool FForceClose = false;
    QList<std::function<void()>> m_retranslate;  // re-applies each translatable text of the window
    bool m_shown = false;

    // A group change activates its page once: repeated non-forced activations of one page
    // while the change runs are dropped.
    int m_groupChangeDepth = 0;
    QSet<QWidget*> m_activatedInChange;
    class ChangeScope
    {
    public:
        explicit ChangeScope(TfrmZentaroMain* w);
        ~ChangeScope();
        ChangeScope(const ChangeScope&) = delete;
        ChangeScope& operator=(const ChangeScope&) = delete;

    private:
        TfrmZentaroMain* m_w;
    };
};

// The one main window (null before the program start created it).
extern TfrmZentaroMain* frmZentaroMain;
