// The collection page's commands that open a window of another folder: the imports from
// another collection file and from a text file, the import of a Colnect user's lists, the
// update of items from the catalog and the cloud synchronisation. Each one guards, hands over
// the page's state, shows the window modally over the page (the main window knows a modal
// window is open meanwhile), reads its result and refreshes the page as the result asks. A
// command whose window has not been installed (framework/ZentaroWindowOpeners.h) stays disabled.

#include "collection/FormZentaroCollection.h"

#include "collection/ZentaroCollectionListViews.h"
#include "collection/ZentaroCollectionPaneSupport.h"
#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroSave.h"
#include "framework/HvxInteraction.h"
#include "framework/ZentaroPageHost.h"
#include "framework/ZentaroWindowOpeners.h"
#include "platform/data/Query.h"

#include <QAction>
#include <QColor>

namespace {

// Each row ties a page action to the window it opens. Creating, translating and enabling walk this
// table, while the handlers are connected one by one in createWindowCommands, so a new command
// needs a line in both.
struct TWindowCommand
{
    // A pointer to the page's member, so the table can be constant and shared while the action
    // itself belongs to a page object.
    QAction* TfrmZentaroCollection::*action;
    const char* name;
    TZentaroWindow window;
    const char* text;
    const char* symbol;
};

// acnSynchro and acnSynchroTemp name the same window and are therefore enabled and disabled
// together.
const TWindowCommand kWindowCommands[] = {
    {&TfrmZentaroCollection::acnImportDataFromDatabase, "acnImportDataFromDatabase",
     TZentaroWindow::ImportDataFromDatabase, QT_TRANSLATE_NOOP("TfrmZentaroCollection", "From Zentaro Database"),
     "\u26C1"},
    {&TfrmZentaroCollection::acnImportDataFromTXT, "acnImportDataFromTXT", TZentaroWindow::ImportDataFromTXT,
     QT_TRANSLATE_NOOP("TfrmZentaroCollection", "From Text File (CSV)"), "\u2263"},
    {&TfrmZentaroCollection::acnImportFromColnectAccount, "acnImportFromColnectAccount",
     TZentaroWindow::ImportFromColnectAccount, QT_TRANSLATE_NOOP("TfrmZentaroCollection", "From Colnect Account"),
     "\u21E9"},
    {&TfrmZentaroCollection::acnUpdateRecordsWeb, "acnUpdateRecordsWeb", TZentaroWindow::UpdateDataFromWeb,
     QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Update Coins Automatically"), "\u21BB"},
    {&TfrmZentaroCollection::acnSynchro, "acnSynchro", TZentaroWindow::SynchroDataWithCloud,
     QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Synchro"), "\u2601"},
    {&TfrmZentaroCollection::acnSynchroTemp, "acnSynchroTemp", TZentaroWindow::SynchroDataWithCloud,
     QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Synchronization"), "\u2601"},
    {&TfrmZentaroCollection::acnSynchroSettings, "acnSynchroSettings", TZentaroWindow::SynchroSettings,
     QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Synchronization - Settings"), "\u2699"},
    {&TfrmZentaroCollection::acnSynchroManage, "acnSynchroManage", TZentaroWindow::SynchroManage,
     QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Manage Cloud Databases"), "\u2630"},
};

// Runs AWindow through the main window (which knows a modal window is open meanwhile), or
// directly on a page shown on its own.
void runPageWindow(const std::function<void()>& AWindow, bool ADatabaseManage = false)
{
    // Callers fill a result captured by reference inside AWindow and read it on the next line, so
    // the window has to be finished when this returns.
    if (TZentaroPageHost* host = ZentaroPageHost())
        host->RunPageWindow(AWindow, ADatabaseManage);
    else
        AWindow();
}

void refreshSynchroButton()
{
    if (TZentaroPageHost* host = ZentaroPageHost())
        host->RefreshSynchroButton();
}

} // namespace

void TfrmZentaroCollection::createWindowCommands()
{
    const QColor colour(0x2b, 0x6c, 0xb0);
    for (const TWindowCommand& c : kWindowCommands) {
        // A reference to the pointer member: assigning to it sets the page's own field, which the
        // connections below then use. A plain copy would leave the field unset.
        QAction*& a = this->*c.action;
        a = new QAction(this);
        a->setObjectName(QString::fromLatin1(c.name));
        a->setIcon(CollectionSymbolIcon(QString::fromUtf8(c.symbol), colour));
        addAction(a);
    }
    connect(acnImportDataFromDatabase, &QAction::triggered, this, [this] { acnImportDataFromDatabaseExecute(); });
    connect(acnImportDataFromTXT, &QAction::triggered, this, [this] { acnImportDataFromTXTExecute(); });
    connect(acnImportFromColnectAccount, &QAction::triggered, this, [this] { acnImportFromColnectAccountExecute(); });
    connect(acnUpdateRecordsWeb, &QAction::triggered, this, [this] { acnUpdateRecordsWebExecute(); });
    connect(acnSynchro, &QAction::triggered, this, [this] { acnSynchroExecute(); });
    connect(acnSynchroTemp, &QAction::triggered, this, [this] { acnSynchroTempExecute(); });
    connect(acnSynchroSettings, &QAction::triggered, this, [this] { acnSynchroSettingsExecute(); });
    connect(acnSynchroManage, &QAction::triggered, this, [this] { acnSynchroManageExecute(); });
    // Needs the finished actions, as does the setting of texts after it; the loop above sets
    // neither state nor text.
    EnableWindowCommands();
    retranslateWindowCommands();
}

void TfrmZentaroCollection::retranslateWindowCommands()
{
    // Called again after a language change, it looks each text up anew. An action that has not
    // been created yet is skipped.
    for (const TWindowCommand& c : kWindowCommands)
        if (QAction* a = this->*c.action) {
            a->setText(tr(c.text));
            a->setToolTip(tr(c.text));
        }
}

// Asks for each window at the moment of the call, so a window installed later needs another call
// before its command becomes usable.
void TfrmZentaroCollection::EnableWindowCommands()
{
    for (const TWindowCommand& c : kWindowCommands)
        if (QAction* a = this->*c.action)
            a->setEnabled(ZentaroWindowInstalled(c.window));
}

// Returns true when the command may go on. If a catalog search is running, its window is brought
// up instead and the command is dropped. A page without a host has no search to wait for.
bool TfrmZentaroCollection::NoRunningCatalogSearch()
{
    TZentaroPageHost* host = ZentaroPageHost();
    if (host && host->CatalogSearchRunning()) {
        host->ShowCatalogSearch();
        return false;
    }
    return true;
}

TZentaroWindowHandOver TfrmZentaroCollection::WindowHandOver()
{
    TZentaroWindowHandOver handOver;
    if (DMZentaro && DMZentaro->tabStatistics) {
        // The statistics are computed anew before the count is read, so the window is not given an
        // old total.
        DMZentaro->SetDataSetStatistics();
        if (const Field* count = DMZentaro->tabStatistics->findField(QStringLiteral("REC_COUNT")))
            handOver.FiAllItems = count->asInteger();
    }
    handOver.FiMainFormItems = FRecCount;
    // The filter state is read from the controls first, because BuildWhereClause works from that
    // state.
    ReadFilterState();
    handOver.FsMainFormFilter = BuildWhereClause();
    if (tabCollectionList->active()) {
        const int id = tabCollectionList->fieldIndex(QStringLiteral("ID"));
        // The IDs are handed over in the order the user selected the rows, not in list order. The
        // count takes in each selected row, while the ID list takes only rows that lie within the
        // records.
        const QList<int> rows = dbgList->selectedRowsInSelectionOrder();
        handOver.FiSelectedItems = int(rows.size());
        for (int row : rows)
            if (id >= 0 && row >= 0 && row < tabCollectionList->recordCount())
                handOver.FstRecSelectedIDs.append(tabCollectionList->valueAt(row, id).toLongLong());
    }
    return handOver;
}

void TfrmZentaroCollection::RefreshAfterWindowChanges()
{
    // Runs as a command of its own, ahead of the try block that reloads the page.
    if (DMZentaroList)
        RunCommand([] { DMZentaroList->SetDataSetTagsDoDefault(); });
    try {
        ReloadScope scope(*this);
        // Keeps the ticks where their rows still exist. The return value can be ignored, since the
        // main list is reloaded below in either case.
        SetDataSetFilteredBy(true);
        SetViewByStatusGrid(true);
        ReadFilterState();
        SetDataSetMain(true, -1);
    } catch (const std::exception& e) {
        ShowError(ExceptionMessage(e));
    }
    // Outside the try block, so the caption and the synchro button are brought up to date even
    // after a failed reload.
    SetNumberOfRecordsCaption(true);
    refreshSynchroButton();
}

void TfrmZentaroCollection::acnImportDataFromDatabaseExecute()
{
    // The window is tested first, so a command that cannot open anything does not bring the
    // catalog search to the front.
    if (!ZentaroWindowInstalled(TZentaroWindow::ImportDataFromDatabase) || !NoRunningCatalogSearch())
        return;
    // Open edits are written before the window starts, so the import does not work beside unsaved
    // changes on the page.
    if (FDetailsEdit || FMainGridEdit)
        ApplyMainDataSet();
    TZentaroWindowResult result;
    {
        // The list is left alone while the import works on the database.
        dbgList->setEnabled(false);
        // Enables the list again when the block is left, by an exception as well; a plain call
        // after the window would be skipped then and leave the list dead.
        struct Enable
        {
            QWidget* w;
            ~Enable() { w->setEnabled(true); }
        } enable{dbgList};
        // The second argument tells the host that this window manages databases; the other windows
        // opened this way use the default, false.
        runPageWindow([&] { result = OpenZentaroWindow(TZentaroWindow::ImportDataFromDatabase, this); }, true);
    }
    if (!result.FNeedRefresh)
        return;
    // The import switched the connections: every list is read anew.
    if (DMZentaroList)
        RunCommand([] { DMZentaroList->SetDataSetApplicationStart(); });
    // With a host, the host refreshes the active page and its synchro button; a page shown on its
    // own activates itself again.
    if (TZentaroPageHost* host = ZentaroPageHost()) {
        host->RefreshActiveForm();
        host->RefreshSynchroButton();
    } else {
        FormActivate(true);
    }
}

void TfrmZentaroCollection::acnImportDataFromTXTExecute()
{
    if (!ZentaroWindowInstalled(TZentaroWindow::ImportDataFromTXT) || !NoRunningCatalogSearch())
        return;
    if (FDetailsEdit || FMainGridEdit)
        ApplyMainDataSet();
    TZentaroWindowResult result;
    runPageWindow([&] { result = OpenZentaroWindow(TZentaroWindow::ImportDataFromTXT, this); });
    // A cancelled window or an import that applied no rows leaves the count at zero, and the page
    // is not reloaded.
    if (result.FiRecApplyCount > 0)
        RefreshAfterWindowChanges();
}

void TfrmZentaroCollection::acnImportFromColnectAccountExecute()
{
    if (!ZentaroWindowInstalled(TZentaroWindow::ImportFromColnectAccount) || !CatalogCommandGuards())
        return;
    TZentaroWindowResult result;
    runPageWindow([&] { result = OpenZentaroWindow(TZentaroWindow::ImportFromColnectAccount, this); });
    // This import can change existing items as well as add new ones, so either count asks for a
    // refresh.
    if (result.FiRecApplyCount > 0 || result.FiRecEditCount > 0)
        RefreshAfterWindowChanges();
}

void TfrmZentaroCollection::acnUpdateRecordsWebExecute()
{
    if (!ZentaroWindowInstalled(TZentaroWindow::UpdateDataFromWeb) || !CatalogCommandGuards())
        return;
    TZentaroWindowHandOver handOver;
    {
        // The inner block ends the hourglass before the window opens; the user would otherwise
        // work in it under a busy cursor.
        THourglass hourglass;
        // If the state cannot be gathered, the command stops here, and the window is not opened
        // with a half-filled hand-over.
        if (!RunCommand([&] { handOver = WindowHandOver(); }))
            return;
    }
    TZentaroWindowResult result;
    runPageWindow([&] { result = OpenZentaroWindow(TZentaroWindow::UpdateDataFromWeb, this, handOver); });
    if (result.FiRecUpdatedCount > 0)
        RefreshAfterWindowChanges();
}

void TfrmZentaroCollection::acnSynchroExecute()
{
    if (!ZentaroWindowInstalled(TZentaroWindow::SynchroDataWithCloud))
        return;
    if (TZentaroPageHost* host = ZentaroPageHost())
        host->HideCatalogSearchBox();
    // Unlike the imports, this window is opened directly rather than through runPageWindow.
    const TZentaroWindowResult result = OpenZentaroWindow(TZentaroWindow::SynchroDataWithCloud, this);
    if (result.FbRefresh) {
        if (DMZentaroList)
            RunCommand([] { DMZentaroList->SetDataSetTagsDoDefault(); });
        try {
            ReloadScope scope(*this);
            // Synchronising may have changed the data behind these queries, so they are closed
            // before the lists are read again and cannot go on showing old rows.
            for (Query* q : {tabSeries, tabQuantites, tabPurchases, tabSales, tabCumulative})
                q->close();
            SetStatusGrid();
            SetDataSetFilteredBy(true);
            SetViewByStatusGrid(true);
            ReadFilterState();
            SetDataSetMain(true, -1);
        } catch (const std::exception& e) {
            ShowError(ExceptionMessage(e));
        }
        SetNumberOfRecordsCaption(true);
    }
    // Runs whether or not a refresh was asked for, since the state the button shows can change
    // without new items.
    refreshSynchroButton();
}

void TfrmZentaroCollection::acnSynchroTempExecute()
{
    // Goes through the other action instead of opening the window itself, so both commands share
    // one path and one set of conditions.
    if (acnSynchro->isEnabled())
        acnSynchro->trigger();
}

void TfrmZentaroCollection::acnSynchroSettingsExecute()
{
    if (!ZentaroWindowInstalled(TZentaroWindow::SynchroSettings))
        return;
    if (TZentaroPageHost* host = ZentaroPageHost())
        host->HideCatalogSearchBox();
    // The result is not used: changing the settings reloads nothing on the page.
    OpenZentaroWindow(TZentaroWindow::SynchroSettings, this);
}

void TfrmZentaroCollection::acnSynchroManageExecute()
{
    if (!ZentaroWindowInstalled(TZentaroWindow::SynchroManage))
        return;
    if (TZentaroPageHost* host = ZentaroPageHost())
        host->HideCatalogSearchBox();
    // Here too the result is dropped, and the page keeps the lists it has.
    OpenZentaroWindow(TZentaroWindow::SynchroManage, this);
}
