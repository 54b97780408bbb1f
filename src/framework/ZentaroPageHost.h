#pragma once

// What a module page may ask of the main window, without knowing the main window's class.
//
// The main window implements TZentaroPageHost and registers itself while it exists
// (SetZentaroPageHost); a page asks ZentaroPageHost() and does without when there is none (a
// page shown on its own, as tests do). Pages never include a shell header.
//
//   if (TZentaroPageHost* host = ZentaroPageHost())
//       host->TriggerCommand(QStringLiteral("acnDataStatus"));

#include <QString>

#include <functional>

class QWidget;
class TZentaroModulePage;
enum class TZentaroModule;
class Ribbon;

// The requests that a link of the Home page leaves for the collection page: the page serves
// the first one set once it is shown, and clears them all.
struct TZentaroHomeRequests
{
    bool bCollectionAddSingel = false;
    bool bCollectionAddAutomatic = false;
    bool bCollectionAdvancedSearch = false;

    bool any() const { return bCollectionAddSingel || bCollectionAddAutomatic || bCollectionAdvancedSearch; }
};

class TZentaroPageHost
{
public:
    virtual ~TZentaroPageHost() = default;

    // ---- Home's requests
    virtual TZentaroHomeRequests HomeRequests() const = 0;
    // Clears every request (a request is never served twice).
    virtual void ClearHomeRequests() = 0;

    // ---- The main window's commands, by their action names ("acnDataStatus", ...)
    // Whether the command exists and is enabled.
    virtual bool CommandEnabled(const QString& AActionName) const = 0;
    // Runs the command when it exists and is enabled; whether it ran.
    virtual bool TriggerCommand(const QString& AActionName) = 0;

    // ---- The main window's parts a page shows itself in
    // The ribbon (null when the window has none).
    virtual Ribbon* PageRibbon() const = 0;
    // The progress strip of a running catalog search (null when the window has none).
    virtual QWidget* ProgressStrip() const = 0;
    // Shows a text in panel 0 or 1 of the status bar.
    virtual void SetStatusPanelText(int APanel, const QString& AText) = 0;
    // Whether the window shows one of its modal editors or wizards now (FShowModalActive).
    virtual bool ShowModalActive() const { return false; }
    // A page shows one of its modal windows (true) or closed it (false).
    virtual void SetShowModalActive(bool AActive) { (void)AActive; }
    // The open page of a module (null when the window has not opened it).
    virtual TZentaroModulePage* OpenModulePage(TZentaroModule AModule) const
    {
        (void)AModule;
        return nullptr;
    }

    // ---- The running catalog search (its download box and progress strip)
    // Whether a catalog search runs (its download box exists or its progress strip shows).
    virtual bool CatalogSearchRunning() const { return false; }
    // Brings the running search's download box to the front (shows it when hidden).
    virtual void ShowCatalogSearch() {}
    // Hides a shown download box, before a page opens a window of its own.
    virtual void HideCatalogSearchBox() {}
    // The main window's navigation pane: collapsed to its strip of icons, or expanded.
    virtual bool NavigationPaneCollapsed() const { return false; }
    virtual void SetNavigationPaneCollapsed(bool ACollapsed) { (void)ACollapsed; }

    // ---- Windows of other folders that a page opens
    // Runs AWindow (which shows a modal window) with FShowModalActive set, and with
    // ADatabaseManage also FbDatabaseManage, both cleared afterwards, also on failure.
    virtual void RunPageWindow(const std::function<void()>& AWindow, bool ADatabaseManage = false)
    {
        (void)ADatabaseManage;
        AWindow();
    }
    // Reloads the page in front as after a change of the database (its FormActivate with True).
    virtual void RefreshActiveForm() {}
    // Asks again whether rows wait for the cloud and lights the synchronisation button.
    virtual void RefreshSynchroButton() {}

    // A page that saved says nothing: the synchronisation button follows the data module's
    // change notice (TDMZentaro::TablesChanged).
};

// The registered host, or null.
TZentaroPageHost* ZentaroPageHost();
// Registers the host (not owned); nullptr unregisters. The main window registers itself at
// creation and unregisters when it goes.
void SetZentaroPageHost(TZentaroPageHost* AHost);
