// Editing many items at once: "Edit Multi Coins" writes the columns ticked in its dialog into
// every selected item, "Edit Multi Quantities" edits or adds one quantity row per selected item,
// "Edit Multi Coins (Table)" lets a grid editor work on the selected rows of the main list.
// The dialogs belong to the item-editing folder and are reached through
// framework/ZentaroMultiEditDialogs.h; the commands stay disabled until they are installed.
// The writing rules are data/ZentaroMultiEdit.h; the progress and the selection are the frame
// the keyword and status assignment use (ZentaroCollectionSelectionRun.h).

#include "collection/FormZentaroCollection.h"

#include "collection/ZentaroCollectionListViews.h"
#include "collection/ZentaroCollectionSelectionRun.h"
#include "data/ZentaroQuantityStatuses.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroMultiEdit.h"
#include "data/ZentaroSave.h"
#include "framework/ZentaroMultiEditDialogs.h"
#include "framework/ZentaroPageHost.h"
#include "platform/data/Query.h"
#include "platform/ui/PropertyGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QSignalBlocker>
#include <QSize>

namespace {

// The key column, used to find rows in the main list, to look up countries and to identify the
// quantity rows on saving.
const QString kID = QStringLiteral("ID");

// Runs a modal window with the main window's FShowModalActive set around it.
struct TModalScope
{
    // The flag is cleared in the destructor, so it also goes off when the dialog ends with an
    // exception. It is set and cleared but not counted: scopes must not be nested, because the end
    // of an inner one would clear it for the outer one too. Without a page host nothing happens.
    TModalScope()
    {
        if (TZentaroPageHost* host = ZentaroPageHost())
            host->SetShowModalActive(true);
    }
    ~TModalScope()
    {
        if (TZentaroPageHost* host = ZentaroPageHost())
            host->SetShowModalActive(false);
    }
};

// The ticked pairs of a dialog (tags of -1 are the quantities' condition, read apart).
QList<MultiEdit::TValue> tickedValues(const TZentaroMultiEditChoices& ADialog, bool ASkipCondition)
{
    // The pairs keep the order of the ticked tags. A tag whose column name is blank after trimming
    // is left out, so each value returned has a column to go to.
    QList<MultiEdit::TValue> values;
    for (int tag : ADialog.TickedTags()) {
        if (ASkipCondition && tag == -1)
            continue;
        const QString column = ADialog.GetFieldName(tag).trimmed();
        if (!column.isEmpty())
            values << MultiEdit::TValue{column, ADialog.GetEditValue(tag)};
    }
    return values;
}

} // namespace

// Creates the three commands first, and only then sets their texts and enabled states, because
// both of those steps use all three pointers.
void TfrmZentaroCollection::createMultiEditCommands()
{
    acnEditMulti = new QAction(this);
    acnEditMulti->setObjectName(QStringLiteral("acnEditMulti"));
    addAction(acnEditMulti);
    connect(acnEditMulti, &QAction::triggered, this, [this] { acnEditMultiExecute(); });
    acnEditMultiQuantites = new QAction(this);
    acnEditMultiQuantites->setObjectName(QStringLiteral("acnEditMultiQuantites"));
    addAction(acnEditMultiQuantites);
    connect(acnEditMultiQuantites, &QAction::triggered, this, [this] { acnEditMultiQuantitesExecute(); });
    acnEditMultiTable = new QAction(this);
    acnEditMultiTable->setObjectName(QStringLiteral("acnEditMultiTable"));
    addAction(acnEditMultiTable);
    connect(acnEditMultiTable, &QAction::triggered, this, [this] { acnEditMultiTableExecute(); });
    retranslateMultiEditCommands();
    UpdateMultiEditCommands();
    // The list's context menu offers them beside the other edit commands.
    if (PopupMenuCollectionGrid)
        PopupMenuCollectionGrid->insertActions(acnDelete, {acnEditMulti, acnEditMultiTable, acnEditMultiQuantites});
}

void TfrmZentaroCollection::retranslateMultiEditCommands()
{
    // One test covers all three, as createMultiEditCommands creates them together. A call that
    // comes before it simply returns.
    if (!acnEditMulti)
        return;
    acnEditMulti->setText(tr("Edit Multi Coins"));
    acnEditMulti->setToolTip(acnEditMulti->text());
    acnEditMultiQuantites->setText(tr("Edit Multi Quantities"));
    acnEditMultiQuantites->setToolTip(acnEditMultiQuantites->text());
    acnEditMultiTable->setText(tr("Edit Multi Coins (Table)"));
    acnEditMultiTable->setToolTip(acnEditMultiTable->text());
}

// Takes the state at the time of the call, so it has to be called again once dialogs are installed
// later. It has no null test and needs the three actions to exist.
void TfrmZentaroCollection::UpdateMultiEditCommands()
{
    acnEditMulti->setEnabled(ZentaroMultiEditDialogInstalled());
    acnEditMultiQuantites->setEnabled(ZentaroMultiEditQuantityDialogInstalled());
    acnEditMultiTable->setEnabled(ZentaroMultiEditTableDialogInstalled());
}

// Returns the selection if it has at least two items, otherwise just the focused item. The focus
// wins over a single selected row: with item 7 selected and the focus on 9, the result is 9 alone.
// An id of 0 counts as no focused item and gives an empty list, on which the callers stop.
QList<qint64> TfrmZentaroCollection::MultiEditIds() const
{
    QList<qint64> ids = SelectedItemIds();
    if (ids.size() >= 2)
        return ids;
    ids.clear();
    if (const qint64 item = focusedItemId())
        ids << item;
    return ids;
}

void TfrmZentaroCollection::acnEditMultiExecute()
{
    if (!ZentaroMultiEditDialogInstalled() || !tabCollectionList->active() || tabCollectionList->isEmpty())
        return;
    // Changes being typed in the details or in the grid are applied first. Otherwise a cancelled
    // run, which drops the list's cached changes, would take them along.
    if (FDetailsEdit || FMainGridEdit)
        ApplyMainDataSet();
    const QList<qint64> ids = MultiEditIds();
    std::unique_ptr<TZentaroMultiEditDialog> dialog = CreateZentaroMultiEditDialog(this);
    if (ids.isEmpty() || !dialog)
        return;
    bool accepted = false;
    {
        TModalScope modal;
        accepted = dialog->Exec();
    }
    if (!accepted)
        return;
    // Everything needed is copied out of the dialog here, because it is destroyed before the items
    // are written.
    const QList<MultiEdit::TValue> values = tickedValues(*dialog, false);
    const MultiEdit::TPictures pictures{dialog->RemoveImagesFront(), dialog->RemoveImagesBack(),
                                        dialog->RemoveImagesAdditional()};
    dialog.reset();
    EditMultiCoins(ids, values, pictures);
    dbgList->setFocus();
}

// Writes the values into the cached rows of the main list, one item after another, and saves them
// all together at the end. Returns true only after that save. An empty AValues is allowed, since
// the command may be there just to remove pictures.
bool TfrmZentaroCollection::EditMultiCoins(const QList<qint64>& AIds, const QList<MultiEdit::TValue>& AValues,
                                           const MultiEdit::TPictures& APictures)
{
    Query& list = *tabCollectionList;
    if (!list.active() || AIds.isEmpty())
        return false;
    // Gives the name for a country id that arrives as text, opening the country table on first
    // use. Text that is not a number, an unknown id or a missing table gives an empty name.
    const auto countryName = [](const QString& AId) -> QString {
        if (!DMZentaroList || !DMZentaroList->tabCountry)
            return {};
        Query& countries = *DMZentaroList->tabCountry;
        if (!countries.active())
            DMZentaroList->SetDataSetCountry(true);
        bool ok = false;
        const qint64 id = AId.toLongLong(&ok);
        const QVariant found = ok ? countries.lookup(kID, QVariant(id), QStringLiteral("NAME")) : QVariant();
        return found.isNull() ? QString() : found.toString();
    };
    bool saved = false;
    {
        // The walk moves the list's row: the grid's handlers and the details rest meanwhile, and
        // come back, with the row the user was on, in every outcome.
        struct Frame
        {
            TfrmZentaroCollection& page;
            Query& list;
            DataSet::Event scroll;
            DataSet::Bookmark mark;
            // The scroll handler and the row are saved in the initialiser list, before the body
            // switches the handlers off.
            Frame(TfrmZentaroCollection& p, Query& l) : page(p), list(l), scroll(l.afterScroll), mark(l.bookmark())
            {
                page.MngGridEvents(false);
                list.afterScroll = nullptr;
            }
            ~Frame()
            {
                // The row is restored while the scroll handler is still off, so the way back does
                // not trigger it. A bookmark that is no longer valid is skipped, and the list
                // stays where it is.
                if (list.active() && list.bookmarkValid(mark))
                    list.gotoBookmark(mark);
                list.afterScroll = scroll;
                page.MngGridEvents(true);
            }
        } frame(*this, list);
        // Declared after the frame and therefore released before it: the controls are live again
        // by the time the frame goes back to the user's row.
        const DataSet::ControlsDisabled frozen(list);
        RunCommand([&] {
            TZentaroCollectionSelectionRun run(*this, int(AIds.size()));
            // Read once, so that all rows of the run are written with the same time.
            const QDateTime now = QDateTime::currentDateTime();
            for (qint64 id : AIds) {
                // An item that is not in the list is passed over but still counts as a step, so
                // the progress reaches its end.
                if (list.locate(kID, QVariant(id))) {
                    list.edit();
                    MultiEdit::WriteItemRow(list, AValues, APictures, countryName, now);
                    // A refused row cancels every cached change: nothing is written.
                    PostRecord(objectName(), list, true);
                }
                // Posted rows are only cached so far. Stopping at item 30 of 50 therefore drops
                // the changes of the rows already posted as well, and the database stays as it
                // was.
                if (!run.Step()) {
                    CancelChanges(list);
                    return;
                }
            }
            run.SetStatus(tr("Saving Records..."));
            // The deletion of the additional pictures and the changed rows go through the same
            // save, with the deletions first.
            TZentaroSave save(objectName(), {&list});
            save.run([&](TZentaroSave& s) {
                if (APictures.additional)
                    for (const QString& statement : MultiEdit::AdditionalPicturesDeleteSQL(AIds))
                        s.exec(statement);
                s.apply(list);
            });
            run.Finish();
            saved = true;
        });
    }
    // The handler was off during the walk, so it is called once by hand for the row now current,
    // whether or not the run saved anything.
    tabCollectionListAfterScroll(list);
    if (!saved)
        return false;
    // The refresh receives the column names trimmed and in upper case, whatever form the dialog
    // gave them in.
    QStringList columns;
    for (const MultiEdit::TValue& v : AValues)
        columns << v.column.trimmed().toUpper();
    RefreshAfterItemColumnsChanged(columns);
    RunCommand([this] { ManageCumulativeDataSet(); });
    return true;
}

void TfrmZentaroCollection::acnEditMultiQuantitesExecute()
{
    if (!ZentaroMultiEditQuantityDialogInstalled() || !tabCollectionList->active() || tabCollectionList->isEmpty())
        return;
    if (FDetailsEdit || FMainGridEdit)
        ApplyMainDataSet();
    const QList<qint64> ids = MultiEditIds();
    std::unique_ptr<TZentaroMultiEditQuantityDialog> dialog = CreateZentaroMultiEditQuantityDialog(this);
    if (ids.isEmpty() || !dialog)
        return;
    dialog->SetChangeStatuses(chkQuantitesChangeStatuses->isChecked());
    dialog->SetMultiAddText(tr("You have") + QLatin1Char(' ') + QString::number(SelectedItemIds().size())
                            + QLatin1Char(' ') + tr("selected records"));
    bool accepted = false;
    {
        TModalScope modal;
        accepted = dialog->Exec();
    }
    if (!accepted)
        return;
    // All answers are read before the dialog is destroyed. The condition, tag -1, is skipped among
    // the values because its id and name travel in fields of their own.
    MultiEdit::TQuantityEdit edit;
    edit.values = tickedValues(*dialog, true);
    edit.editExisting = dialog->EditExisting();
    edit.conditionId = dialog->ConditionId();
    edit.conditionName = dialog->ConditionName().trimmed();
    const bool changeStatuses = dialog->ChangeStatuses();
    const QString certifiedBy = dialog->CertifiedByText().trimmed();
    const QString album = dialog->AlbumText().trimmed();
    const QString location = dialog->Location1Text().trimmed();
    dialog.reset();

    EditMultiQuantities(ids, edit, changeStatuses);

    RunCommand([&] {
        if (!DMZentaroList)
            return;
        // Only the lists for which the dialog returned a text are loaded again. This comes before
        // the refresh of the "View by" list below.
        if (!certifiedBy.isEmpty())
            DMZentaroList->SetDataSetCertifiedBy(true);
        if (!album.isEmpty())
            DMZentaroList->SetDataSetAlbum(true);
        if (!location.isEmpty())
            DMZentaroList->SetDataSetLocation1(true);
    });
    // The "View by" list is reloaded only if it groups by something just entered: 20 is the
    // certifier, 21 the album, 22 the location and 23 the condition. With 21 active, an album text
    // reloads it, but a location alone does not.
    const int viewBy = GetViewByIndex();
    const bool condition = !edit.conditionId.isNull() && !edit.conditionId.toString().trimmed().isEmpty();
    if ((viewBy == 20 && !certifiedBy.isEmpty()) || (viewBy == 21 && !album.isEmpty())
        || (viewBy == 22 && !location.isEmpty()) || (viewBy == 23 && condition))
        RefrestDataSetFilteredBy(true);
    // The page's check box takes over the choice made in the dialog, with its signals blocked so
    // that this does not count as a click by the user.
    if (changeStatuses != chkQuantitesChangeStatuses->isChecked()) {
        const QSignalBlocker blocker(chkQuantitesChangeStatuses);
        chkQuantitesChangeStatuses->setChecked(changeStatuses);
    }
    dbgList->setFocus();
}

// Edits the quantity rows of all items in a query of its own, saves them together, and then brings
// the parts of the page that depend on them up to date. Without values there is nothing to write
// and it returns false. True means the rows were saved.
bool TfrmZentaroCollection::EditMultiQuantities(const QList<qint64>& AIds, const MultiEdit::TQuantityEdit& AEdit,
                                                bool AChangeStatuses)
{
    Query& list = *tabCollectionList;
    if (!list.active() || AIds.isEmpty() || AEdit.values.isEmpty())
        return false;
    bool saved = false;
    RunCommand([&] {
        TZentaroCollectionSelectionRun run(*this, int(AIds.size()));
        run.SetStatus(tr("Editing Quantities..."));
        // A local query, so the quantities shown on the page are not touched during the run. The
        // table, the key and the generator that numbers added rows are set before it is opened.
        Query rows;
        rows.setObjectName(QStringLiteral("tabTemp"));
        rows.setConnection(DMZentaro->FDConnection1);
        rows.setUpdateTable(QStringLiteral("CON_COLLECTION_QUANTITES"));
        rows.setKeyFields(kID);
        rows.setGenerator(kID, QStringLiteral("CON_COLLECTION_QUANTITES_ID_GEN"));
        rows.onReconcileError = DMZentaro->reconcileHandler();
        rows.setSQL(MultiEdit::QuantityRowsSQL(AIds));
        rows.open();
        // The callback moves the progress on and passes its answer back. When the edit returns
        // false, the cached rows are dropped before anything is saved.
        if (!MultiEdit::EditQuantityRows(rows, AIds, AEdit, [&run] { return run.Step(); })) {
            CancelChanges(rows);
            return;
        }
        run.SetStatus(tr("Saving Records..."));
        TZentaroSave(objectName(), {&rows}).run();
        run.Finish();
        saved = true;
    });
    if (!saved)
        return false;
    // The statuses, the sums of the items on the page, the overview and the focused item's
    // quantities follow the saved rows.
    RunCommand([&] {
        // This runs after the save, so the flags are read from the stored rows. They are collected
        // for all items first, applied together, and then shown in the list.
        if (AChangeStatuses) {
            // Every item's statuses in one transaction, then their texts in the list.
            Connection* second = DMZentaro->FDConnection2 && DMZentaro->FDConnection2->connected()
                ? DMZentaro->FDConnection2
                : DMZentaro->FDConnection1;
            QList<QPair<qint64, QuantityStatuses::TFlags>> wanted;
            for (qint64 id : AIds)
                wanted.append({id, QuantityStatuses::StoredFlags(*second, id)});
            QuantityStatuses::ApplyMany(*second, wanted);
            for (const auto& [id, flags] : wanted)
                showQuantityStatuses(id, flags);
            if (PC1->currentWidget() == tsKeywords)
                SetStatusDetails();
        }
        {
            struct Frame
            {
                Query& list;
                DataSet::Event scroll;
                DataSet::Bookmark mark;
                // Only the scroll handler rests here, because the loop below moves the list's row;
                // the destructor returns to the user's row before it puts the handler back.
                explicit Frame(Query& l) : list(l), scroll(l.afterScroll), mark(l.bookmark()) { list.afterScroll = nullptr; }
                ~Frame()
                {
                    if (list.active() && list.bookmarkValid(mark))
                        list.gotoBookmark(mark);
                    list.afterScroll = scroll;
                }
            } frame(list);
            // The sums are worked out for the list's current row, so each item has to be found
            // first. Items that are not in the list are left out.
            for (qint64 id : AIds)
                if (list.locate(kID, QVariant(id)))
                    CalculateDataSetMainSums(QStringLiteral("tabQuantites"), true);
        }
        // Comes after the frame's block, when the list is back on the user's row, so the
        // quantities loaded next belong to the focused item and not to the last one summed.
        ManageCumulativeDataSet();
        SetDataSetQuantites();
    });
    return true;
}

void TfrmZentaroCollection::acnEditMultiTableExecute()
{
    Query& list = *tabCollectionList;
    if (!ZentaroMultiEditTableDialogInstalled() || !list.active() || list.isEmpty())
        return;
    if (FDetailsEdit || FMainGridEdit)
        ApplyMainDataSet();
    // Tested again because applying the pending changes works on this same list, and the steps
    // below need it open and with rows.
    if (!list.active() || list.isEmpty())
        return;
    if (TZentaroPageHost* host = ZentaroPageHost())
        host->HideCatalogSearchBox();
    // Read before the frame switches the handlers off and before a filter is set. Unlike the other
    // two commands there is no fallback to the focused item: with one or no selected row the
    // editor gets the whole list.
    const QList<qint64> selected = SelectedItemIds();
    bool saved = false;
    {
        // The editor works on the main list itself: the page's handlers, the details and the
        // name label rest while it runs, and everything comes back, with the list unfiltered
        // and without changes the editor left unsaved, however the editor ends.
        struct Frame
        {
            TfrmZentaroCollection& page;
            Query& list;
            DataSet::Event scroll;
            DataSet::Event beforePost;
            bool nameShown;
            bool filtered = false;
            // isHidden() tells whether the label itself was hidden, even if the page around it is
            // not on screen at the moment. isVisible() would report false then, and the label
            // would not come back.
            Frame(TfrmZentaroCollection& p, Query& l)
                : page(p), list(l), scroll(l.afterScroll), beforePost(l.beforePost),
                  nameShown(p.dblNameYear && !p.dblNameYear->isHidden())
            {
                page.MngGridEvents(false);
                list.afterScroll = nullptr;
                list.beforePost = nullptr;
                page.FMultiEditTable = true;
                page.vgDetails->setUpdatesEnabled(false);
                if (page.dblNameYear)
                    page.dblNameYear->hide();
            }
            void filterTo(const QList<qint64>& AIds)
            {
                // The filter function stays in the list after this method returns, so it holds its
                // own copies of the id set and the field index. Looking up the index once here
                // avoids a search by name for each row.
                const QSet<qint64> ids(AIds.cbegin(), AIds.cend());
                const int idField = list.fieldIndex(kID);
                list.setFilter([ids, idField](DataSet& d) { return ids.contains(d.field(idField).asLargeInt()); });
                list.setFiltered(true);
                filtered = true;
            }
            ~Frame()
            {
                // Drops an open edit and unsaved cached changes while the handlers are still off,
                // so that none of this reaches the page as a change by the user.
                if (list.active() && (list.isEditing() || list.updatesPending()))
                    CancelChanges(list);
                // The filter is removed only if this frame set it.
                if (filtered) {
                    list.setFiltered(false);
                    list.setFilter(nullptr);
                }
                list.afterScroll = scroll;
                list.beforePost = beforePost;
                page.FMultiEditTable = false;
                page.vgDetails->setUpdatesEnabled(true);
                if (page.dblNameYear && nameShown)
                    page.dblNameYear->show();
                page.MngGridEvents(true);
                // Called last, when the handlers, the details and the label are back, so the page
                // catches up once with the row the list ended on.
                if (scroll && list.active())
                    scroll(list);
            }
        } frame(*this, list);
        RunCommand([&] {
            // The dialog lives inside this function and is gone before the frame's destructor
            // removes the filter and cancels changes, so it never sees the list being put back.
            std::unique_ptr<TZentaroMultiEditTableDialog> dialog = CreateZentaroMultiEditTableDialog(this);
            if (!dialog)
                return;
            // 50 pixels less than the window each way, but at least 200 by 150: a window of 1200
            // by 800 gives 1150 by 750, and one of 220 by 180 gives 200 by 150 instead of 170 by
            // 130.
            const QSize area = window()->size() - QSize(50, 50);
            dialog->Resize(area.expandedTo(QSize(200, 150)));
            dialog->SetListDetailsPicture(dbgList->tvListDetailsPicture);
            if (GridView* own = dialog->ListDetailsPicture())
                HighlightSortColumns(own, FSortFields);
            // The filter is set before the list is handed over, so the editor starts with the
            // selected rows only.
            if (selected.size() > 1)
                frame.filterTo(selected);
            dialog->SetCollectionList(&list);
            TModalScope modal;
            saved = dialog->Exec();
        });
    }
    // Runs after the frame has restored the list, and only for a saved edit.
    if (saved) {
        RefrestDataSetFilteredBy(true);
        if (TZentaroPageHost* host = ZentaroPageHost())
            host->RefreshSynchroButton();
    }
    dbgList->setFocus();
}
