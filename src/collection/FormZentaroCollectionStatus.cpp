// The collection page's status toggles (the clicks on the status marks of the list views and
// the hint over the coloured marks) and the status commands of the Keywords / Status tab: the
// status grid dbgStatus with its groups and statuses, Add Status, Insert Status, Add Group,
// Insert Group, Edit, Delete and Customize...
//
// The database work is data/ZentaroStatusLists.h; this unit asks the user, keeps the grid's
// focus and the page's datasets in step and refreshes what depends on statuses.

#include "collection/FormZentaroCollection.h"

#include "collection/ZentaroCollectionListViews.h"
#include "collection/ZentaroCollectionStatusTree.h"
#include "data/DataModuleZentaro.h"
#include "data/ZentaroSave.h"
#include "data/ZentaroStatusLists.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroPageHost.h"
#include "framework/ZentaroStatusDialogs.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QGridLayout>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>

#include <memory>
#include <optional>

// The commands below run their modal dialogs through this replaceable function object, by default
// with exec(). A replacement has to return QDialog::Accepted for the answer to be read; any other
// value counts as a cancel.
std::function<int(QDialog&)> TfrmZentaroCollection::ExecStatusDialog = [](QDialog& ADialog) { return ADialog.exec(); };

namespace {

const QString kID = QStringLiteral("ID");

// Shows the status lists' dialog of a status (AStatus) or of a name over the page; the user's
// answer, or nothing when the dialog was cancelled or no dialogs are installed.
std::optional<TZentaroStatusDialogAnswer> runStatusDialog(QWidget* AParent, bool AStatus,
                                                          const TZentaroStatusDialogSetup& ASetup)
{
    // Without installed dialogs the caller gets the same empty result as after a cancel, so a
    // command has one test for both and then changes nothing.
    TZentaroStatusDialogs* dialogs = ZentaroStatusDialogs();
    if (!dialogs)
        return std::nullopt;
    // The dialog is owned here and destroyed on return, so its answer has to be taken out while
    // the pointer still lives. The name dialog serves both groups and the renaming of statuses;
    // AStatus picks the other one.
    const std::unique_ptr<QDialog> dialog =
        AStatus ? dialogs->CreateStatusDialog(AParent, ASetup) : dialogs->CreateNameDialog(AParent, ASetup);
    if (!dialog || TfrmZentaroCollection::ExecStatusDialog(*dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialogs->Answer(*dialog);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The tab

void TfrmZentaroCollection::createStatusTab()
{
    // The page's two status lists: new rows get their GUID, posts mark them for
    // synchronisation. The synchronisation button follows the data module's change notice.
    for (Query* q : {tabStatusGroup, tabStatusList})
        TZentaroStatusLists::InstallRowEvents(*q);
    // The commands test FStatusLists before they use it, so an action triggered before this line
    // has run does nothing. The object works on the same two datasets that the grid commands read
    // their current row from.
    FStatusLists = std::make_unique<TZentaroStatusLists>(*tabStatusGroup, *tabStatusList, objectName());

    // Binds an action to a member function and turns a thrown exception into a message. The catch
    // has to sit inside the slot, because Qt does not support exceptions that leave a slot and
    // pass through its event loop. The commands can therefore let database errors escape.
    auto wire = [this](QAction* AAction, void (TfrmZentaroCollection::*ASlot)()) {
        connect(AAction, &QAction::triggered, this, [this, ASlot] {
            try {
                (this->*ASlot)();
            } catch (const std::exception& e) {
                ShowError(ExceptionMessage(e));
            }
        });
    };
    wire(acnAddStatus, &TfrmZentaroCollection::acnAddStatusExecute);
    wire(acnInsertStatus, &TfrmZentaroCollection::acnInsertStatusExecute);
    wire(acnAddGroup, &TfrmZentaroCollection::acnAddGroupExecute);
    wire(acnInsertGroup, &TfrmZentaroCollection::acnInsertGroupExecute);
    wire(acnStatusEdit, &TfrmZentaroCollection::acnStatusEditExecute);
    wire(acnStatusDelete, &TfrmZentaroCollection::acnStatusDeleteExecute);
    wire(acnStatusCustomize, &TfrmZentaroCollection::acnStatusCustomizeExecute);

    // The marks of the list views.
    connect(dbgList, &TZentaroCollectionListViews::statusMarkClicked, this, &TfrmZentaroCollection::tvListStatusMarkClicked);
    // Clicks and hovers both carry a position that counts from 1. For coloured marks it is the row
    // number in tabStatusListCustom, which SetStatusCustom also hands to the list views in the
    // same order.
    connect(dbgList, &TZentaroCollectionListViews::statusMarkHovered, this, &TfrmZentaroCollection::tvListStatusMarkHovered);
}

// The commands take this focus once, before their dialog opens, and go on working with the copy.
// They test its ids against 0, so a focus without a row ends the command early.
TfrmZentaroCollection::TStatusFocus TfrmZentaroCollection::StatusFocus() const
{
    return FStatusTab ? FStatusTab->StatusFocus() : TStatusFocus();
}

// AId is a group's ID when AGroup is set and a status's ID otherwise. The flag is needed because
// groups and statuses come from two datasets, each with its own ID column.
void TfrmZentaroCollection::FocusStatusRow(bool AGroup, qint64 AId)
{
    if (FStatusTab)
        FStatusTab->FocusStatusRow(AGroup, AId);
}

// After a status command changed statuses that items may show.
void TfrmZentaroCollection::refreshAfterStatusCommand(bool AReloadWhenTreeChanged)
{
    // The status tree is rebuilt first. A false result means that its former ticks could not be
    // kept, so the item list still shows a selection that the tree no longer has; the list is then
    // read again if the caller asked for it. The choice in the filter panel is rebuilt in either
    // case.
    const bool ticksKept = SetViewByStatusGrid(true);
    if (!ticksKept && AReloadWhenTreeChanged)
        reloadAfterTreeLostItsTicks();
    SetStatusFilter();
}

void TfrmZentaroCollection::reloadAfterTreeLostItsTicks()
{
    // The tree ticks "all" again: the list is read with the ticks as they are now, not with
    // the vanished statuses of the last read.
    {
        // The scope ends before the caption is set, so the record count is written once the reload
        // is complete. Inside it the order matters: the "View by" list and the filter state are
        // brought up to date before the main dataset is read from them, and the tick checks are
        // applied to the result.
        ReloadScope scope(*this);
        SetDataSetFilteredBy(true);
        ReadFilterState();
        SetDataSetMain(true, -1);
        ApplyViewByStatusChecks();
    }
    SetNumberOfRecordsCaption(true);
}

// Brings the page in line after statuses were edited elsewhere: the grid's datasets, the coloured
// marks, the filter panel and the status tree are read again, and finally the filter is applied.
// With AShowCustomFields the custom status column is also shown beside the status column.
void TfrmZentaroCollection::StatusesEdited(bool AShowCustomFields)
{
    SetStatusGrid();
    SetStatusCustom();
    dbgList->update();
    SetStatusFilter();
    SetViewByStatusGrid(true);
    if (AShowCustomFields) {
        for (int v = 0; v < 4; ++v) {
            // A view may not exist, and one that lacks either column is skipped, since the
            // position below is worked out from both.
            GridView* view = dbgList->view(v);
            if (!view)
                continue;
            const QString status = QStringLiteral("STATUS_NAME");
            const QString custom = QStringLiteral("STATUS_CUSTOM_NAME");
            if (!view->columnKeys().contains(status) || !view->columnKeys().contains(custom))
                continue;
            view->setColumnVisible(custom, true);
            const int after = view->visualIndex(status);
            const int at = view->visualIndex(custom);
            // The target depends on the side the column comes from. With the status column at 3
            // and the custom column at 6, the target is 4, right behind it. With the custom column
            // at 1, taking it out shifts the status column from 3 to 2, so the target is 3 and not
            // 4.
            view->moveColumn(custom, at > after ? after + 1 : after);
        }
    }
    // As the search box's button does: the filter is applied again.
    dbeFilterStringPropertiesButtonClick(0);
}

// ---------------------------------------------------------------------------------------------
// The commands

void TfrmZentaroCollection::acnAddStatusExecute()
{
    // A status needs a group to go into, so the command does nothing while there are no groups.
    if (!FStatusLists || !tabStatusGroup->active() || tabStatusGroup->isEmpty())
        return;
    const TStatusFocus focus = StatusFocus();
    // The dialog works on tabStatusGroup itself, so moving that dataset to the focused group first
    // makes it the starting choice. With nothing focused, the dataset stays on its present row.
    if (focus.groupId != 0)
        tabStatusGroup->locate(kID, QVariant(focus.groupId));
    const auto answer =
        runStatusDialog(this, true, {.caption = tr("Add Status"), .label = tr("Add to Group"), .groups = tabStatusGroup});
    if (!answer)
        return;
    // The group chosen in the dialog is the current group row.
    const qint64 group = tabStatusGroup->fieldByName(kID).asLargeInt();
    if (FStatusLists->AddStatus(group, answer->name, answer->colorIndex) != TZentaroStatusLists::Result::Saved)
        return;
    // After a save the new status is expected to be the current row of tabStatusList; its ID is
    // read from there. The coloured list is then loaded again and the views repainted, because the
    // new status may have been given a colour.
    FocusStatusRow(false, tabStatusList->fieldByName(kID).asLargeInt());
    SetStatusCustom();
    dbgList->update();
}

void TfrmZentaroCollection::acnInsertStatusExecute()
{
    const TStatusFocus focus = StatusFocus();
    // Inserting needs a status row as its reference point. A focused group row is refused here,
    // whereas adding a status also works from a group.
    if (!FStatusLists || focus.group || focus.id == 0)
        return;
    // The group is fixed in this dialog, so its row has to be located beforehand for the dialog to
    // show the group the status really goes into.
    tabStatusGroup->locate(kID, QVariant(focus.groupId));
    // The inserted status has no colour: the chooser is not offered.
    const auto answer = runStatusDialog(this, true,
                                        {.caption = tr("Insert Status"), .label = tr("Insert into Group"),
                                         .groups = tabStatusGroup, .groupFixed = true, .colourOffered = false});
    if (!answer)
        return;
    if (FStatusLists->InsertStatus(focus.id, answer->name) != TZentaroStatusLists::Result::Saved)
        return;
    // Only the focus moves here. Having no colour, the new status does not alter the coloured
    // marks, and they need no reload.
    FocusStatusRow(false, tabStatusList->fieldByName(kID).asLargeInt());
}

void TfrmZentaroCollection::acnAddGroupExecute()
{
    // Unlike adding a status, this works with an empty group list, which is how the first group
    // can be made.
    if (!FStatusLists || !tabStatusGroup->active())
        return;
    const auto answer = runStatusDialog(this, false, {.caption = tr("Add Group"), .label = tr("Group Name")});
    if (!answer)
        return;
    if (FStatusLists->AddGroup(answer->name) != TZentaroStatusLists::Result::Saved)
        return;
    FocusStatusRow(true, tabStatusGroup->fieldByName(kID).asLargeInt());
    // The new row is focused first, then the grid is expanded so that the statuses under the
    // groups can be seen.
    dbgStatus->expandAll();
}

void TfrmZentaroCollection::acnInsertGroupExecute()
{
    const TStatusFocus focus = StatusFocus();
    // Only groupId is tested, not the kind of row, so a focused status serves as well: the new
    // group is then inserted relative to the group that status belongs to.
    if (!FStatusLists || focus.groupId == 0)
        return;
    const auto answer = runStatusDialog(this, false, {.caption = tr("Insert Group"), .label = tr("Group Name")});
    if (!answer)
        return;
    if (FStatusLists->InsertGroup(focus.groupId, answer->name) != TZentaroStatusLists::Result::Saved)
        return;
    FocusStatusRow(true, tabStatusGroup->fieldByName(kID).asLargeInt());
    dbgStatus->expandAll();
}

void TfrmZentaroCollection::acnStatusEditExecute()
{
    const TStatusFocus focus = StatusFocus();
    if (!FStatusLists || focus.id == 0)
        return;
    // The refusal concerns statuses only; a group can be renamed even when it holds system
    // statuses. Deleting is stricter and tests the group as well.
    if (!focus.group && FStatusLists->IsSystemStatus(focus.id)) {
        ShowInformation(tr("You cannot edit system statuses."));
        return;
    }
    Query& list = focus.group ? *tabStatusGroup : *tabStatusList;
    // The present name is looked up by ID in the dataset that matches the focused row and is
    // offered in the dialog as the text to edit.
    const QVariant name = list.lookup(kID, QVariant(focus.id), QStringLiteral("NAME"));
    const auto answer = runStatusDialog(this, false,
                                        {.caption = focus.group ? tr("Edit Group") : tr("Edit Status"),
                                         .label = focus.group ? tr("Group Name") : tr("Status Name"),
                                         .name = name.toString()});
    if (!answer)
        return;
    const auto result = focus.group ? FStatusLists->RenameGroup(focus.id, answer->name)
                                    : FStatusLists->RenameStatus(focus.id, answer->name);
    if (result != TZentaroStatusLists::Result::Saved)
        return;
    // The hint over a coloured mark shows the new name.
    if (!focus.group)
        SetStatusCustom();
    // A rename leaves the ID as it is. The tree and the filter panel are filled again for the new
    // text, but with false the item list is not reloaded even if the tree reports lost ticks.
    refreshAfterStatusCommand(false);
}

void TfrmZentaroCollection::acnStatusDeleteExecute()
{
    const TStatusFocus focus = StatusFocus();
    if (!FStatusLists || focus.id == 0)
        return;
    // The system statuses stay, and so does the group that holds them.
    const bool system = focus.group ? FStatusLists->GroupHoldsSystemStatuses(focus.id) : FStatusLists->IsSystemStatus(focus.id);
    if (system) {
        ShowInformation(tr("You cannot delete system statuses."));
        return;
    }
    const QString question = focus.group ? tr("Are you sure that you want to delete the selected group?")
                                         : tr("Are you sure that you want to delete the selected status?");
    // The system test comes before the question, so the user is not asked to confirm something
    // that would then be refused. Any answer other than Yes leaves the data alone.
    if (AskConfirmation(question) != TMsgDlgBtn::mbYes)
        return;
    const auto result = focus.group ? FStatusLists->DeleteGroup(focus.id) : FStatusLists->DeleteStatus(focus.id);
    if (result != TZentaroStatusLists::Result::Saved)
        return;
    // After a status is deleted, the dataset's current row is a neighbour, which may lie in
    // another group. It gets the focus only if its GROUP_ID is that of the deleted status;
    // otherwise the focus goes to the group row, so it stays within the group.
    if (!focus.group && !tabStatusList->isEmpty()
        && tabStatusList->fieldByName(QStringLiteral("GROUP_ID")).asLargeInt() == focus.groupId)
        FocusStatusRow(false, tabStatusList->fieldByName(kID).asLargeInt());
    else
        FocusStatusRow(true, focus.groupId);
    SetStatusCustom();
    dbgList->update();
    // Here true is passed, since the deleted status may have been ticked in the tree. If its ticks
    // were lost, the item list has to be read again.
    refreshAfterStatusCommand(true);
}

void TfrmZentaroCollection::acnStatusCustomizeExecute()
{
    // The command belongs to the host of the pages and is triggered by name; without a host the
    // action has no effect.
    if (TZentaroPageHost* host = ZentaroPageHost())
        host->TriggerCommand(QStringLiteral("acnDataStatus"));
}

// ---------------------------------------------------------------------------------------------
// The toggles

void TfrmZentaroCollection::postStatusTexts(const QString& AIdField, const QString& ANameField, const QString& AIds,
                                            const QString& ANames)
{
    // Keeps the grid quiet while one row is edited and posted, and undoes this in the destructor,
    // so an exception from the post also leaves the page usable. The earlier state of the grid
    // events is stored before they are switched off, so events that were already off stay off.
    struct Scope
    {
        TfrmZentaroCollection& page;
        bool events;
        DataSet::ControlsDisabled frozen;
        explicit Scope(TfrmZentaroCollection& p) : page(p), events(p.GridEventsEnabled()), frozen(*p.tabCollectionList)
        {
            page.MngGridEvents(false);
            page.dbgList->setUpdatesEnabled(false);
            page.FStatusChange = true;
        }
        ~Scope()
        {
            // The controls are released by hand because members are destroyed only after this body
            // has run. Done that way, updates come back on after the dataset is live again, and
            // the list is not repainted halfway through.
            page.FStatusChange = false;
            page.MngGridEvents(events);
            frozen.release();
            page.dbgList->setUpdatesEnabled(true);
        }
    } scope(*this);
    // Ids and names go into the row in one edit and one post, so the two texts stay in step. The
    // links themselves were already toggled by the caller; this only brings the shown row up to
    // date.
    tabCollectionList->edit();
    tabCollectionList->fieldByName(AIdField).setAsString(AIds);
    tabCollectionList->fieldByName(ANameField).setAsString(ANames);
    tabCollectionList->post();
}

qint64 TfrmZentaroCollection::focusedItemId() const
{
    // Yields 0 for a closed or empty list and for a row whose ID is null or blank, as on a row not
    // yet given one. The toggles treat 0 and below as no item.
    if (!tabCollectionList->active() || tabCollectionList->isEmpty())
        return 0;
    const Field& id = tabCollectionList->fieldByName(kID);
    return id.isNull() || id.asString().trimmed().isEmpty() ? 0 : id.asLargeInt();
}

void TfrmZentaroCollection::ToggleSystemStatus(const QString& AMark, QString& AStatusIds)
{
    // Cleared first, so each early return hands back empty ids. Empty ids are also the result when
    // the last status was removed, which is why the click handler compares the row's text as well.
    AStatusIds.clear();
    if (AMark.trimmed().isEmpty())
        return;
    const qint64 item = focusedItemId();
    if (item <= 0)
        return;
    const std::optional<TStatusTexts> texts = ToggleSystemStatusLink(*DMZentaro, item, AMark.trimmed());
    if (!texts)
        return;
    postStatusTexts(QStringLiteral("STATUS_ID"), QStringLiteral("STATUS_NAME"), texts->ids, texts->names);
    AStatusIds = texts->ids;
}

bool TfrmZentaroCollection::ToggleCustomStatus(int APosition)
{
    if (!tabStatusListCustom->active())
        SetStatusCustom();
    // APosition counts from 1, so with three coloured statuses 3 is accepted and 4 is refused.
    // Positions below 1 are kept out by the click handler.
    if (!tabStatusListCustom->active() || tabStatusListCustom->recordCount() < APosition)
        return false;
    const qint64 item = focusedItemId();
    if (item <= 0)
        return false;
    const std::optional<TStatusTexts> texts = ToggleCustomStatusLink(*DMZentaro, item, *tabStatusListCustom, APosition);
    if (!texts)
        return false;
    postStatusTexts(QStringLiteral("STATUS_CUSTOM"), QStringLiteral("STATUS_CUSTOM_NAME"), texts->ids, texts->names);
    return true;
}

void TfrmZentaroCollection::applyPendingListEdit()
{
    if (!tabCollectionList->active())
        return;
    // A refused post or save is shown here; the status click goes on either way.
    if (tabCollectionList->isEditing()
        && !RunCommand([this] { PostRecord(objectName(), *tabCollectionList, true); }))
        return;
    if (tabCollectionList->updatesPending())
        RunCommand([this] { TZentaroSave(objectName(), {tabCollectionList}).run(); });
    FDetailsEdit = false;
    FMainGridEdit = false;
}

void TfrmZentaroCollection::tvListStatusMarkClicked(int ARow, bool ACustom, int APosition, const QPoint& AGlobal)
{
    Q_UNUSED(ARow)
    Q_UNUSED(AGlobal)
    if (!Settings->MainDataStatusEdit || IsShiftPressed() || IsCtrlPressed() || !ZentaroDatabaseOpen())
        return;
    try {
        // An open edit of the row is finished first, because the toggle starts its own edit and
        // post on the same dataset.
        if (FDetailsEdit || FMainGridEdit)
            applyPendingListEdit();
        bool changed = false;
        if (!ACustom) {
            // The system marks have the positions 1 to 4, and the position itself, as text, is the
            // mark passed on. Clicks outside them are ignored.
            if (APosition < 1 || APosition > 4)
                return;
            // Removing an item's last system status leaves no ids: the row's text tells.
            const QString before = tabCollectionList->fieldByName(QStringLiteral("STATUS_ID")).asString();
            QString ids;
            ToggleSystemStatus(QString::number(APosition), ids);
            // If nothing could be toggled, ids is empty and the field still equals its former
            // text, so the click counts as no change and the tree is not rebuilt.
            changed = !ids.trimmed().isEmpty()
                || tabCollectionList->fieldByName(QStringLiteral("STATUS_ID")).asString() != before;
        } else {
            if (tabStatusListCustom->active())
                SetStatusCustom();
            // An open list was just read again, and a closed one is opened by ToggleCustomStatus,
            // so the position is resolved against freshly read rows in both cases.
            changed = APosition > 0 && ToggleCustomStatus(APosition);
        }
        if (!changed)
            return;
        // The tree's counts depend on the links, so it is rebuilt after each change. The item list
        // is reloaded only if the tree lost its ticks; otherwise the row posted above is enough.
        if (!SetViewByStatusGrid(true))
            reloadAfterTreeLostItsTicks();
    } catch (const std::exception& e) {
        ShowError(ExceptionMessage(e));
    }
}

void TfrmZentaroCollection::tvListStatusMarkHovered(int ARow, bool ACustom, int APosition, const QPoint& AGlobal)
{
    Q_UNUSED(ARow)
    auto hide = [this] {
        // QToolTip is shared by the whole application, so its text is hidden only when this page
        // has put it up. Resetting the record lets the same position show its hint again later.
        if (FBalloonHint.visible)
            QToolTip::hideText();
        FBalloonHint = {};
    };
    if (!Settings->MainDataStatusEdit || !ACustom || APosition < 1) {
        hide();
        return;
    }
    try {
        if (!tabStatusListCustom->active())
            SetStatusCustom();
        if (!tabStatusListCustom->active() || APosition > tabStatusListCustom->recordCount()) {
            hide();
            return;
        }
        if (!Settings->ShowHintsCustomStatuses)
            return;
        // The mouse sends many hovers over one mark; the hint already shown for this position is
        // left standing instead of being put up again.
        if (FBalloonHint.visible && FBalloonHint.position == APosition)
            return;
        if (focusedItemId() <= 0)
            return;
        // valueAt counts rows from 0 and setRecNo from 1, so position 3 is tested as row 2 and
        // then selected as record 3. The name is read from that current record.
        const QVariant id = tabStatusListCustom->valueAt(APosition - 1, tabStatusListCustom->fieldIndex(kID));
        if (id.isNull() || id.toString().trimmed().isEmpty())
            return;
        tabStatusListCustom->setRecNo(APosition);
        FBalloonHint.visible = true;
        FBalloonHint.position = APosition;
        FBalloonHint.title = tr("Custom status");
        FBalloonHint.description = tabStatusListCustom->fieldByName(QStringLiteral("NAME")).asString();
        // The mouse in the coordinates of the view's cell area, taken as a point of the page,
        // moved 55 right and 35 down.
        QWidget* site = QApplication::widgetAt(AGlobal);
        const QPoint local = site ? site->mapFromGlobal(AGlobal) : mapFromGlobal(AGlobal);
        FBalloonHint.at = mapToGlobal(local + QPoint(55, 35));
        // The text is shown as rich text because of its tags, so title and name are escaped; a
        // status called "A<B" would otherwise be read as markup.
        QToolTip::showText(FBalloonHint.at,
                           QStringLiteral("<b>") + FBalloonHint.title.toHtmlEscaped() + QStringLiteral("</b><br>")
                               + FBalloonHint.description.toHtmlEscaped(),
                           this);
    } catch (const std::exception&) {
        // A failure while hovering just takes the hint down. A message box, as the click handler
        // shows, could come up again with each move of the mouse.
        hide();
    }
}
