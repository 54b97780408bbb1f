// The collection page's commands for single items: "Delete Coins" here; adding, cloning and
// editing an item hand the list's row to the item editor; the catalog search stays disabled
// until its window comes.

#include "collection/FormZentaroCollection.h"

#include "collection/ZentaroCollectionListViews.h"
#include "collection/ZentaroCollectionPaneSupport.h"
#include "data/ZentaroItemDetails.h"
#include "platform/ui/GridView.h"
#include "data/ZentaroSave.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxCatalogServer.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroItemEditorLinks.h"
#include "framework/ZentaroPageHost.h"
#include "framework/ZentaroWindowOpeners.h"
#include "platform/data/Query.h"

#include <QAction>
#include <QCheckBox>
#include <QSignalBlocker>
#include <QLabel>
#include <QMenu>
#include <QAbstractItemView>
#include <QListView>
#include <QTableView>
#include <QColor>
#include <QTimer>

#include <utility>

// Creates the item actions, connects them and hangs them on the picture boxes and the list views.
// dbgList, the picture boxes and the grid actions used in the menu must exist before this runs.
// The actions have no text until retranslateItemActions sets it.
void TfrmZentaroCollection::createItemActions()
{
    const QColor green(0x2f, 0x8f, 0x4e), red(0xc0, 0x39, 0x2b), blue(0x2b, 0x6c, 0xb0);
    // Takes the member pointer by reference, so the helper both creates the action and fills the
    // member. The page is parent and owner, and adding the action to the page lets its shortcuts
    // work there.
    auto action = [this](QAction*& a, const char* name, const QString& symbol, const QColor& colour) {
        a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setIcon(CollectionSymbolIcon(symbol, colour));
        addAction(a);
    };
    action(acnAddWebSearch, "acnAddWebSearch", QStringLiteral("\u2601"), blue);
    action(acnAddSingle, "acnAddSingle", QStringLiteral("+"), green);
    action(acnAddSingleClone, "acnAddSingleClone", QStringLiteral("\u29C9"), green);
    action(acnEditSingle, "acnEditSingle", QStringLiteral("\u270E"), blue);
    action(acnDelete, "acnDelete", QStringLiteral("\u2716"), red);
    action(acnImagesSwitch, "acnImagesSwitch", QStringLiteral("\u21C6"), blue);
    connect(acnImagesSwitch, &QAction::triggered, this, [this] { acnImagesSwitchExecute(); });
    // The web import and the editor open when the program installed them.
    acnAddWebSearch->setEnabled(ZentaroWindowInstalled(TZentaroWindow::ImportDataFromWeb));
    connect(acnAddWebSearch, &QAction::triggered, this, [this] {
        // A running search is shown instead (the guards); else the parameters and a new search.
        if (!ZentaroWindowInstalled(TZentaroWindow::ImportDataFromWeb) || !CatalogCommandGuards())
            return;
        // Captures just the page, so the same callable can be passed to the host or run directly
        // when there is no host.
        const auto open = [this] { OpenZentaroWindow(TZentaroWindow::ImportDataFromWeb, this); };
        if (TZentaroPageHost* host = ZentaroPageHost())
            host->RunPageWindow(open);
        else
            open();
    });
    // The enabled state is set once, here. OpenItemEditor tests for the editor again when
    // triggered.
    for (QAction* a : {acnAddSingle, acnAddSingleClone, acnEditSingle})
        a->setEnabled(ZentaroItemEditorInstalled());
    // The two flags select the mode: (false) adds, (false, true) clones and (true) edits.
    connect(acnAddSingle, &QAction::triggered, this, [this] { OpenItemEditor(false); });
    connect(acnAddSingleClone, &QAction::triggered, this, [this] { OpenItemEditor(false, true); });
    connect(acnEditSingle, &QAction::triggered, this, [this] { OpenItemEditor(true); });
    connect(acnDelete, &QAction::triggered, this, [this] { acnDeleteExecute(); });

    // The picture boxes offer the switch of front and back.
    for (QLabel* box : {dbeImageFront, dbeImageBack}) {
        // With this policy Qt builds the box's context menu from the actions added to it, so no
        // menu object or handler is needed.
        box->setContextMenuPolicy(Qt::ActionsContextMenu);
        box->addAction(acnImagesSwitch);
    }

    // The context menu of the four list views: the item commands and the table's customisation.
    PopupMenuCollectionGrid = new QMenu(this);
    PopupMenuCollectionGrid->setObjectName(QStringLiteral("PopupMenuCollectionGrid"));
    PopupMenuCollectionGrid->addActions({acnAddWebSearch, acnAddSingle, acnAddSingleClone, acnEditSingle, acnDelete});
    PopupMenuCollectionGrid->addSeparator();
    PopupMenuCollectionGrid->addActions({acnGridViewColumnCustomization, acnShowGridLines, acnShowIndicator,
                                         acnGridShowFooter, acnAutoWidth, acnGridRestoreDefaults});
    PopupMenuCollectionGrid->addSeparator();
    PopupMenuCollectionGrid->addActions({acnShowDetail, acnShowDetailsBottom});
    // A grid has a table and a card view. Both get the handler, so the menu opens in whichever is
    // showing.
    for (int v = 0; v < 4; ++v) {
        GridView* grid = dbgList->view(v);
        // The casts give the two views a common type, which the braced list needs.
        for (QAbstractItemView* itemView : {static_cast<QAbstractItemView*>(grid->tableView()),
                                            static_cast<QAbstractItemView*>(grid->cardView())}) {
            itemView->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(itemView, &QWidget::customContextMenuRequested, this, [this, itemView](const QPoint& APos) {
                // For a scroll area the signal's position is relative to the viewport. Mapping
                // from the view itself would shift the menu by the height of the column header.
                PopupMenuCollectionGrid->popup(itemView->viewport()->mapToGlobal(APos));
            });
        }
    }
}

// Sets texts and tooltips in the current language and can be repeated after a language change.
void TfrmZentaroCollection::retranslateItemActions()
{
    // QT_TR_NOOP just marks the literals for the translation tools; the look-up happens at
    // tr(text) in the loop.
    const std::pair<QAction*, const char*> texts[] = {
        {acnAddWebSearch, QT_TR_NOOP("Add Coins Automatically")},
        {acnAddSingle, QT_TR_NOOP("Add Coins Manually")},
        {acnAddSingleClone, QT_TR_NOOP("Clone Existing Coin")},
        {acnEditSingle, QT_TR_NOOP("Edit Coins")},
        {acnDelete, QT_TR_NOOP("Delete Coins")},
        {acnImagesSwitch, QT_TR_NOOP("Switch Images (front \u21C6 back)")},
    };
    for (const auto& [action, text] : texts) {
        // Skips an action that has not been created yet.
        if (!action)
            continue;
        action->setText(tr(text));
        action->setToolTip(tr(text));
    }
}

// The count appears from two records up: 3 gives "... delete all selected (3) records ?". Both 0
// and 1 give the singular question, which fits 0 because the current row is deleted then.
QString TfrmZentaroCollection::DeleteQuestion(int ASelected)
{
    if (ASelected > 1)
        return tr("Are you sure that you want to delete all selected (") + QString::number(ASelected)
               + tr(") records ?");
    return tr("Are you sure that you want to delete the selected record?");
}

// Deletes the selected items, or the current one when none is selected, together with their child
// rows in one save, then refreshes the views and counts that depend on them.
void TfrmZentaroCollection::acnDeleteExecute()
{
    Query& list = *tabCollectionList;
    if (!list.active() || list.isEmpty())
        return;
    // Pending edits are written first. That can change the list, so it is tested again before a
    // row is read from it.
    if (FDetailsEdit || FMainGridEdit)
        ApplyMainDataSet();
    if (!list.active() || list.isEmpty())
        return;

    if (TZentaroPageHost* host = ZentaroPageHost())
        host->HideCatalogSearchBox();
    const QList<int> selected = dbgList->selectedRowsInSelectionOrder();
    // The question is asked only when the setting wants it; any answer but Yes leaves everything
    // as it was.
    if (Settings->ConformationDelete
        && AskConfirmation(DeleteQuestion(int(selected.size()))) != TMsgDlgBtn::mbYes)
        return;

    THourglass hourglass;
    // The detail panes follow the row that is current at the end, not every row the delete
    // passes on its way.
    struct Scope
    {
        // Members are initialised in the order declared, so the handler and the bookmark are saved
        // before the constructor body detaches the handler.
        TfrmZentaroCollection& page;
        Query& list;
        DataSet::Event afterScroll;
        DataSet::Bookmark mark;
        Scope(TfrmZentaroCollection& p, Query& l) : page(p), list(l), afterScroll(l.afterScroll), mark(l.bookmark())
        {
            list.afterScroll = nullptr;
        }
        ~Scope()
        {
            // The bookmarked row may be among those deleted. The cursor then stays where the
            // delete or the reload left it.
            if (list.active() && list.bookmarkValid(mark))
                list.gotoBookmark(mark);
            // The handler comes back after gotoBookmark, so that jump does not fire it. The
            // destructor runs when the method returns, which is after the refreshes below and also
            // on a failed delete.
            list.afterScroll = afterScroll;
            if (DMZentaro)
                DMZentaro->FReconcileErrors.clear();
            // Restarting the timer replaces the suppressed scroll events with one delayed update
            // of the detail panes.
            page.tmrDetails->stop();
            page.tmrDetails->start();
        }
    } scope(*this, list);

    // Row numbers are turned into ids before anything is deleted, because deleting shifts the
    // rows: with rows 2 and 5 selected, the old row 5 is row 4 once row 2 is gone.
    QList<qint64> ids;
    const int idField = list.fieldIndex(QStringLiteral("ID"));
    if (selected.isEmpty()) {
        ids << list.fieldByName(QStringLiteral("ID")).asLargeInt();
    } else {
        // Row numbers outside the list are skipped.
        for (int row : selected)
            if (row >= 0 && row < list.recordCount())
                ids << list.valueAt(row, idField).toLongLong();
    }

    const QStringList childStatements = ItemDetails::ItemChildRowsDeleteSQL();
    bool deleted = false;
    RunCommand([&] {
        // The item rows and their child rows go through one save object, so they belong to the
        // same run.
        TZentaroSave save(objectName(), {&list});
        save.run([&](TZentaroSave& s) {
            // Each item is located again by id. One that is no longer in the list is passed over,
            // and its child statements are not run either.
            for (qint64 id : ids) {
                if (!list.locate(QStringLiteral("ID"), QVariant(id)))
                    continue;
                list.deleteRecord();
                for (const QString& statement : childStatements)
                    s.exec(statement, {QVariant(id)});
            }
            // The item deletions are applied once for the whole list, after the child statements
            // of all items have been executed.
            s.apply(list);
        });
        // Reached when the save has returned normally. After a failure the flag stays false and
        // the refreshes below are skipped.
        deleted = true;
    });
    if (!deleted)
        return;

    // (The list's after-apply lowered the counts by the items the save removed.)
    RunCommand([&] {
        SetViewByStatusGrid(true);
        RefrestDataSetFilteredBy(true);
        ManageCumulativeDataSet();
        // The list holds a range of the filtered items, so it can be empty while others remain.
        // With 100 of 250 items loaded and all 100 deleted, FRecCount is 150 and the range is read
        // again.
        if (list.isEmpty() && FRecCount > 0) {
            ReloadScope reload(*this);
            ReadFilterState();
            SetDataSetMain(true, -1);
        }
    });
    SetNumberOfRecordsCaption(true);
}

// Puts the list into edit or insert state, lets the editor work on that row and refreshes what its
// result says has changed.
void TfrmZentaroCollection::OpenItemEditor(bool AEdit, bool AClone)
{
    if (!ZentaroItemEditorInstalled())
        return;
    Query& list = *tabCollectionList;
    if (!list.active())
        return;
    if (FDetailsEdit || FMainGridEdit)
        ApplyMainDataSet();
    // Editing and cloning need a current row; a plain add also works on an empty list.
    if ((AEdit || AClone) && list.isEmpty())
        return;
    if (TZentaroPageHost* host = ZentaroPageHost())
        host->HideCatalogSearchBox();
    // The copy's source is the item focused before the new row is inserted.
    const QString sourceId = AClone ? list.fieldByName(QStringLiteral("ID")).asString() : QString();
    // A failure returns before the scroll handler is detached, so there is nothing to restore.
    if (!RunCommand([&] { AEdit ? list.edit() : list.insert(); }))
        return;

    TZentaroItemEditorHandOver handOver;
    // The editor gets the page's own data set, not a copy, already in edit or insert state.
    handOver.tabCollectionList = &list;
    handOver.FiViewBy = GetViewByIndex();
    handOver.FClone = AClone;
    handOver.FSourceID = sourceId;
    // Without the check box the option counts as off.
    handOver.FQuantitesChangeStatuses = chkQuantitesChangeStatuses && chkQuantitesChangeStatuses->isChecked();
    handOver.CalculateDataSetMainSums = [this](const QString& ADataSetName, bool ARefresh) {
        CalculateDataSetMainSums(ADataSetName, ARefresh);
    };
    TZentaroItemEditorResult result;
    // The detail panes follow the row the editor leaves current, once.
    const DataSet::Event afterScroll = list.afterScroll;
    list.afterScroll = nullptr;
    {
        // Restores the handler when the inner block ends, also if the editor throws. On the normal
        // path that is after the cancel below, so dropping a row does not fire it, and before the
        // refreshes, which run with it attached.
        struct Restore
        {
            Query& list;
            DataSet::Event event;
            ~Restore() { list.afterScroll = event; }
        } restore{list, afterScroll};
        result = OpenZentaroItemEditor(this, handOver);
        // A row the editor left unsaved is the page's to drop.
        if (list.isEditing())
            list.cancel();
    }
    // The flags are independent: the filtered totals, the cumulative data and the status views are
    // refreshed just for the kind of change reported.
    RunCommand([&] {
        if (result.FChanged)
            RefrestDataSetFilteredBy(true);
        if (result.FFinalQuantitesChanged)
            ManageCumulativeDataSet();
        if (result.FFinalStatusChanged) {
            SetStatusFilter();
            SetViewByStatusGrid(true);
        }
    });
    if (chkQuantitesChangeStatuses) {
        // The editor's choice is copied back with signals blocked, so handlers of the check box do
        // not take it for a user's click.
        const QSignalBlocker blocker(chkQuantitesChangeStatuses);
        chkQuantitesChangeStatuses->setChecked(result.FQuantitesChangeStatuses);
    }
    SetNumberOfRecordsCaption(true);
    // Makes up for the scroll events suppressed while the editor was open.
    tmrDetails->stop();
    tmrDetails->start();
}

// Swaps the front and back picture fields of the current item and saves at once, then redraws the
// pictures.
void TfrmZentaroCollection::acnImagesSwitchExecute()
{
    Query& list = *tabCollectionList;
    if (!list.active() || list.isEmpty())
        return;
    if (FDetailsEdit || FMainGridEdit)
        ApplyMainDataSet();
    if (!list.active() || list.isEmpty())
        return;
    THourglass hourglass;
    RunCommand([&] {
        // The front takes the back's pictures, catalog flag, address and id, and the back the
        // front's; an empty picture is stored as none.
        const std::pair<const char*, const char*> pairs[] = {
            {"COLNECT_IMAGE_FRONT_EXISTS", "COLNECT_IMAGE_BACK_EXISTS"},
            {"COLNECT_IMAGE_FRONT_URL", "COLNECT_IMAGE_BACK_URL"},
            {"IMAGE_FRONT_ID", "IMAGE_BACK_ID"},
            {"IMAGE_FRONT_SMALL", "IMAGE_BACK_SMALL"},
            {"IMAGE_FRONT_LARGE", "IMAGE_BACK_LARGE"},
        };
        list.edit();
        for (const auto& [front, back] : pairs) {
            Field& f = list.fieldByName(QString::fromLatin1(front));
            Field& b = list.fieldByName(QString::fromLatin1(back));
            // Both values are read before either is written; otherwise the second write would put
            // back the value the first had just stored.
            QVariant frontValue = f.value(), backValue = b.value();
            if (f.isBlob()) {
                // Null and zero-length blobs both end as an invalid QVariant. If the back holds an
                // empty blob, the front becomes null and the back receives the front's bytes.
                const QByteArray frontBytes = f.isNull() ? QByteArray() : f.asBytes();
                const QByteArray backBytes = b.isNull() ? QByteArray() : b.asBytes();
                frontValue = frontBytes.isEmpty() ? QVariant() : QVariant(frontBytes);
                backValue = backBytes.isEmpty() ? QVariant() : QVariant(backBytes);
            }
            f.setValue(backValue);
            b.setValue(frontValue);
        }
        // Written to the same record as the swap, so it is saved or cancelled together with it.
        list.fieldByName(QStringLiteral("SYNC")).setAsInteger(1);
        PostRecord(objectName(), list, true);
        // A failed save cancels the swap in the list too, so no later save writes it unseen.
        TZentaroSave(objectName(), {&list}).run();
    });
    // Runs after a failed save too, so the page shows the pictures the list really holds.
    ShowFocusedPictures();
    dbgList->refreshPictures();
}

// Tells whether a catalog command may start. The checks run in order and the first that fails ends
// the method: a search already running, the server setting, the connection, then
// CheckMessageForClient.
bool TfrmZentaroCollection::CatalogCommandGuards()
{
    TZentaroPageHost* host = ZentaroPageHost();
    // A search that runs already is shown instead of starting another.
    if (host && host->CatalogSearchRunning()) {
        host->ShowCatalogSearch();
        return false;
    }
    if (!IsCatalogServerSet()) {
        ShowWarning(ECatalogServerNotSet().message());
        return false;
    }
    // Tests the connection again after each Retry. Any other answer, including closing the box,
    // gives up.
    while (!IsInternetConnection()) {
        if (MessageDlg(tr("Server unavailable. Please check your internet connection."), TMsgDlgType::mtWarning,
                       TMsgDlgBtn::mbCancel | TMsgDlgBtn::mbRetry)
            != TMsgDlgBtn::mbRetry)
            return false;
    }
    // Starts as false, so a check that fails with an error also counts as a refusal.
    bool proceed = false;
    RunCommand([&] { proceed = CheckMessageForClient(); });
    return proceed;
}
