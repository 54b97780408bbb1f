#pragma once

// The windows of other folders that the collection page opens: the imports, the catalog
// updates, the cloud synchronisation, the auction search and the submission of items to the
// catalog. A page never includes another window folder; it asks for a window by its kind here,
// and the folder that owns the window installs an opener at start-up
// (reports/ZentaroImportWindows.h for the imports, webcatalog/ZentaroOnlineWindowsInstall.h
// for the online catalog's windows). A command whose window has no opener stays disabled.
//
//   if (ZentaroWindowInstalled(TZentaroWindow::ImportDataFromTXT)) {
//       const TZentaroWindowResult r = OpenZentaroWindow(TZentaroWindow::ImportDataFromTXT, this);
//       if (r.FiRecApplyCount > 0)
//           ... reload
//   }

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

enum class TZentaroWindow {
    ImportDataFromDatabase,    // "From Zentaro Database"
    ImportDataFromTXT,         // "From Text File (CSV)"
    ImportFromColnectAccount,  // "From Colnect Account"
    UpdateDataFromWeb,         // "Update Coins Automatically"
    SynchroDataWithCloud,      // "Synchro"
    SynchroSettings,           // the synchronisation wizard opened at its settings
    SynchroManage,             // "Manage Cloud Databases"
    OnlineAuctions,            // "Online Auctions" (the focused item's auction search)
    ColnectSubmit,             // "Submit to Colnect"
    ImportDataFromWeb,         // "Add Coins Automatically" (search parameters, then the search)
};
inline constexpr int ZentaroWindowCount = 10;

// What the page hands to the window before showing it (the windows that take no state ignore
// it).
struct TZentaroWindowHandOver
{
    int FiAllItems = 0;           // items of the collection
    int FiMainFormItems = 0;      // items that satisfy the page's filter
    int FiSelectedItems = 0;      // selected items of the shown list view
    QString FsMainFormFilter;     // the page's WHERE text
    QList<qint64> FstRecSelectedIDs;  // the selected items' ids, in selection order
    QString FsMainOrderBy;        // the page's ORDER BY text
    QStringList FstItemsIDs;      // items to submit: the focused one, or the selected ones in selection order
    // The focused item's parts an auction search starts from.
    QString FCountry;
    QString FYear;
    QString FWorldCoinsNo;
    QString FCatalogNo;
    QString FCatalog2No;
};

// What the window reports when it closed.
struct TZentaroWindowResult
{
    bool FNeedRefresh = false;    // the database import switched the connections
    bool FbRefresh = false;       // the synchronisation changed items
    int FiRecApplyCount = 0;      // items added
    int FiRecEditCount = 0;       // items changed
    int FiRecUpdatedCount = 0;    // items updated from the catalog
};

// Shows the window modally over AParent and returns its result.
using TZentaroWindowOpener =
    std::function<TZentaroWindowResult(QWidget* AParent, const TZentaroWindowHandOver& AHandOver)>;

// Installs the opener of a window; an empty one uninstalls it.
void SetZentaroWindowOpener(TZentaroWindow AWindow, TZentaroWindowOpener AOpener);
bool ZentaroWindowInstalled(TZentaroWindow AWindow);
// Runs the installed opener; without one nothing is shown and the result is empty.
TZentaroWindowResult OpenZentaroWindow(TZentaroWindow AWindow, QWidget* AParent,
                                       const TZentaroWindowHandOver& AHandOver = TZentaroWindowHandOver());
