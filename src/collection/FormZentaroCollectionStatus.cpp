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
#include "lists/FormZentaroListStatusAddGroup.h"
#include "lists/FormZentaroListStatusAddStatus.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QGridLayout>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>

std::function<int(QDialog&)> TfrmZentaroCollection::ExecStatusDialog = [](QDialog& ADialog) { return ADialog.exec(); };

namespace {

const QString kID = QStringLiteral("ID");

void lightSynchroButton()
{
    if (TZentaroPageHost* host = ZentaroPageHost())
        host->SetSynchroButton(true);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The tab

void TfrmZentaroCollection::createStatusTab()
{
    // The page's two status lists: new rows get their GUID, posts mark them for
    // synchronisation, applies light the synchronisation button.
    for (Query* q : {tabStatusGroup, tabStatusList})
        TZentaroStatusLists::InstallRowEvents(*q, [] { lightSynchroButton(); });
    FStatusLists = std::make_unique<TZentaroStatusLists>(*tabStatusGroup, *tabStatusList, objectName());

    auto make = [this](QAction*& AAction, const char* AName, void (TfrmZentaroCollection::*ASlot)()) {
        AAction = new QAction(this);
        AAction->setObjectName(QString::fromLatin1(AName));
        connect(AAction, &QAction::triggered, this, [this, ASlot] {
            try {
                (this->*ASlot)();
            } catch (const std::exception& e) {
                ShowError(ExceptionMessage(e));
            }
        });
    };
    make(acnAddStatus, "acnAddStatus", &TfrmZentaroCollection::acnAddStatusExecute);
    make(acnInsertStatus, "acnInsertStatus", &TfrmZentaroCollection::acnInsertStatusExecute);
    make(acnAddGroup, "acnAddGroup", &TfrmZentaroCollection::acnAddGroupExecute);
    make(acnInsertGroup, "acnInsertGroup", &TfrmZentaroCollection::acnInsertGroupExecute);
    make(acnStatusEdit, "acnStatusEdit", &TfrmZentaroCollection::acnStatusEditExecute);
    make(acnStatusDelete, "acnStatusDelete", &TfrmZentaroCollection::acnStatusDeleteExecute);
    make(acnStatusCustomize, "acnStatusCustomize", &TfrmZentaroCollection::acnStatusCustomizeExecute);

    // The commands in two columns, so that the narrow pane shows them all.
    auto* bar = new QWidget(tsKeywords);
    bar->setObjectName(QStringLiteral("panStatusCommands"));
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);
    const QList<QAction*> commands = {acnAddStatus, acnInsertStatus, acnAddGroup, acnInsertGroup,
                                      acnStatusEdit, acnStatusDelete, acnStatusCustomize};
    for (int i = 0; i < commands.size(); ++i) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QStringLiteral("btn") + commands[i]->objectName().mid(3));
        button->setDefaultAction(commands[i]);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setAutoRaise(true);
        grid->addWidget(button, i / 2, i % 2);
    }

    dbgStatus = new QTreeView(tsKeywords);
    dbgStatus->setObjectName(QStringLiteral("dbgStatus"));
    tvStatusGroup = new TCollectionStatusTreeModel(tabStatusGroup, tabStatusList, dbgStatus);
    tvStatusGroup->setObjectName(QStringLiteral("tvStatusGroup"));
    dbgStatus->setModel(tvStatusGroup);
    dbgStatus->setHeaderHidden(true);
    dbgStatus->setRootIsDecorated(true);
    dbgStatus->setUniformRowHeights(true);
    dbgStatus->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgStatus->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgStatus->setIconSize(QSize(32, 16));
    dbgStatus->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (QAction* a : {acnAddStatus, acnInsertStatus, acnAddGroup, acnInsertGroup, acnStatusEdit, acnStatusDelete})
        dbgStatus->addAction(a);
    connect(dbgStatus, &QTreeView::doubleClicked, this, [this](const QModelIndex& AIndex) {
        if (!TCollectionStatusTreeModel::isPlaceholder(AIndex) && !IsCtrlPressed() && !IsShiftPressed())
            acnStatusEdit->trigger();
    });
    connect(dbgStatus->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& ACurrent) { statusFocusChanged(ACurrent); });
    // Every rebuild of the model (any change of the lists) shows all groups expanded and the
    // focused row again.
    connect(tvStatusGroup, &QAbstractItemModel::modelReset, this, [this] { restoreStatusFocus(); });

    // The marks of the list views.
    connect(dbgList, &TZentaroCollectionListViews::statusMarkClicked, this, &TfrmZentaroCollection::tvListStatusMarkClicked);
    connect(dbgList, &TZentaroCollectionListViews::statusMarkHovered, this, &TfrmZentaroCollection::tvListStatusMarkHovered);

    if (auto* box = qobject_cast<QBoxLayout*>(tsKeywords->layout())) {
        box->addWidget(bar);
        box->addWidget(dbgStatus, 1);
    }
    updateStatusActions();
}

void TfrmZentaroCollection::retranslateStatusTab()
{
    if (!acnAddStatus)
        return;
    acnAddStatus->setText(tr("Add Status"));
    acnInsertStatus->setText(tr("Insert Status"));
    acnAddGroup->setText(tr("Add Group"));
    acnInsertGroup->setText(tr("Insert Group"));
    acnStatusEdit->setText(tr("Edit"));
    acnStatusDelete->setText(tr("Delete"));
    acnStatusCustomize->setText(tr("Customize..."));
    // The placeholder row of empty groups.
    tvStatusGroup->rebuild();
}

TfrmZentaroCollection::TStatusFocus TfrmZentaroCollection::StatusFocus() const
{
    TStatusFocus focus;
    if (!dbgStatus)
        return focus;
    const QModelIndex current = dbgStatus->currentIndex();
    if (!current.isValid())
        return focus;
    focus.group = TCollectionStatusTreeModel::isGroup(current) || TCollectionStatusTreeModel::isPlaceholder(current);
    focus.groupId = tvStatusGroup->groupIdOf(current);
    focus.id = focus.group ? focus.groupId : TCollectionStatusTreeModel::idOf(current);
    return focus;
}

void TfrmZentaroCollection::FocusStatusRow(bool AGroup, qint64 AId)
{
    if (!dbgStatus)
        return;
    const QModelIndex index = AGroup ? tvStatusGroup->groupIndex(AId) : tvStatusGroup->statusIndex(AId);
    if (index.isValid())
        dbgStatus->setCurrentIndex(index);
}

void TfrmZentaroCollection::statusFocusChanged(const QModelIndex& ACurrent)
{
    if (FStatusFocusRestoring)
        return;
    FStatusFocus = StatusFocus();
    // The page's lists follow the focus: the group (for a status, its group) and the status.
    if (ACurrent.isValid()) {
        if (FStatusFocus.groupId != 0 && tabStatusGroup->active())
            tabStatusGroup->locate(kID, QVariant(FStatusFocus.groupId));
        if (!FStatusFocus.group && FStatusFocus.id != 0 && tabStatusList->active())
            tabStatusList->locate(kID, QVariant(FStatusFocus.id));
    }
    updateStatusActions();
}

void TfrmZentaroCollection::restoreStatusFocus()
{
    FStatusFocusRestoring = true;
    dbgStatus->expandAll();
    QModelIndex index;
    if (FStatusFocus.id != 0)
        index = FStatusFocus.group ? tvStatusGroup->groupIndex(FStatusFocus.id) : tvStatusGroup->statusIndex(FStatusFocus.id);
    if (!index.isValid() && FStatusFocus.groupId != 0)
        index = tvStatusGroup->groupIndex(FStatusFocus.groupId);
    if (index.isValid())
        dbgStatus->setCurrentIndex(index);
    FStatusFocusRestoring = false;
    FStatusFocus = StatusFocus();
    updateStatusActions();
}

void TfrmZentaroCollection::updateStatusActions()
{
    if (!acnAddStatus)
        return;
    const bool open = tabStatusGroup->active() && tabStatusList->active();
    const TStatusFocus focus = StatusFocus();
    const bool any = open && focus.id != 0;
    acnAddStatus->setEnabled(open && !tabStatusGroup->isEmpty());
    acnInsertStatus->setEnabled(any && !focus.group);
    acnAddGroup->setEnabled(open);
    acnInsertGroup->setEnabled(any);
    acnStatusEdit->setEnabled(any);
    acnStatusDelete->setEnabled(any);
    acnStatusCustomize->setEnabled(ZentaroDatabaseOpen());
}

// After a status command changed statuses that items may show.
void TfrmZentaroCollection::refreshAfterStatusCommand(bool AReloadWhenTreeChanged)
{
    const bool ticksKept = SetViewByStatusGrid(true);
    if (!ticksKept && AReloadWhenTreeChanged) {
        ReloadScope scope(*this);
        SetDataSetMain(true, -1);
    }
    SetStatusFilter();
}

void TfrmZentaroCollection::StatusesEdited(bool AShowCustomFields)
{
    SetStatusGrid();
    SetStatusCustom();
    dbgList->update();
    SetStatusFilter();
    SetViewByStatusGrid(true);
    if (AShowCustomFields) {
        for (int v = 0; v < 4; ++v) {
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
    if (!FStatusLists || !tabStatusGroup->active() || tabStatusGroup->isEmpty())
        return;
    const TStatusFocus focus = StatusFocus();
    if (focus.groupId != 0)
        tabStatusGroup->locate(kID, QVariant(focus.groupId));
    TfrmZentaroListStatusAddStatus dialog(this);
    dialog.setWindowTitle(tr("Add Status"));
    dialog.labGroup->setText(tr("Add to Group"));
    dialog.setGroupDataSet(tabStatusGroup);
    if (ExecStatusDialog(dialog) != QDialog::Accepted)
        return;
    // The group chosen in the dialog is the current group row.
    const qint64 group = tabStatusGroup->fieldByName(kID).asLargeInt();
    if (FStatusLists->AddStatus(group, dialog.dbeName->text(), dialog.colorIndex()) != TZentaroStatusLists::Result::Saved)
        return;
    FocusStatusRow(false, tabStatusList->fieldByName(kID).asLargeInt());
    SetStatusCustom();
    dbgList->update();
}

void TfrmZentaroCollection::acnInsertStatusExecute()
{
    const TStatusFocus focus = StatusFocus();
    if (!FStatusLists || focus.group || focus.id == 0)
        return;
    tabStatusGroup->locate(kID, QVariant(focus.groupId));
    TfrmZentaroListStatusAddStatus dialog(this);
    dialog.setWindowTitle(tr("Insert Status"));
    dialog.labGroup->setText(tr("Insert into Group"));
    dialog.setGroupDataSet(tabStatusGroup);
    dialog.lcbGroup->setReadOnly(true);
    // The inserted status has no colour: the chooser is not offered.
    dialog.dbeColorIndex->setEnabled(false);
    dialog.btnClear->setEnabled(false);
    if (ExecStatusDialog(dialog) != QDialog::Accepted)
        return;
    if (FStatusLists->InsertStatus(focus.id, dialog.dbeName->text()) != TZentaroStatusLists::Result::Saved)
        return;
    FocusStatusRow(false, tabStatusList->fieldByName(kID).asLargeInt());
}

void TfrmZentaroCollection::acnAddGroupExecute()
{
    if (!FStatusLists || !tabStatusGroup->active())
        return;
    TfrmZentaroListStatusAddGroup dialog(this);
    dialog.setWindowTitle(tr("Add Group"));
    dialog.labName->setText(tr("Group Name"));
    if (ExecStatusDialog(dialog) != QDialog::Accepted)
        return;
    if (FStatusLists->AddGroup(dialog.dbeName->text()) != TZentaroStatusLists::Result::Saved)
        return;
    FocusStatusRow(true, tabStatusGroup->fieldByName(kID).asLargeInt());
    dbgStatus->expandAll();
}

void TfrmZentaroCollection::acnInsertGroupExecute()
{
    const TStatusFocus focus = StatusFocus();
    if (!FStatusLists || focus.groupId == 0)
        return;
    TfrmZentaroListStatusAddGroup dialog(this);
    dialog.setWindowTitle(tr("Insert Group"));
    dialog.labName->setText(tr("Group Name"));
    if (ExecStatusDialog(dialog) != QDialog::Accepted)
        return;
    if (FStatusLists->InsertGroup(focus.groupId, dialog.dbeName->text()) != TZentaroStatusLists::Result::Saved)
        return;
    FocusStatusRow(true, tabStatusGroup->fieldByName(kID).asLargeInt());
    dbgStatus->expandAll();
}

void TfrmZentaroCollection::acnStatusEditExecute()
{
    const TStatusFocus focus = StatusFocus();
    if (!FStatusLists || focus.id == 0)
        return;
    if (!focus.group && FStatusLists->IsSystemStatus(focus.id)) {
        ShowInformation(tr("You cannot edit system statuses."));
        return;
    }
    Query& list = focus.group ? *tabStatusGroup : *tabStatusList;
    const QVariant name = list.lookup(kID, QVariant(focus.id), QStringLiteral("NAME"));
    TfrmZentaroListStatusAddGroup dialog(this);
    dialog.setWindowTitle(focus.group ? tr("Edit Group") : tr("Edit Status"));
    dialog.labName->setText(focus.group ? tr("Group Name") : tr("Status Name"));
    dialog.dbeName->setText(name.toString());
    if (ExecStatusDialog(dialog) != QDialog::Accepted)
        return;
    const auto result = focus.group ? FStatusLists->RenameGroup(focus.id, dialog.dbeName->text())
                                    : FStatusLists->RenameStatus(focus.id, dialog.dbeName->text());
    if (result != TZentaroStatusLists::Result::Saved)
        return;
    // The hint over a coloured mark shows the new name.
    if (!focus.group)
        SetStatusCustom();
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
    if (AskConfirmation(question) != TMsgDlgBtn::mbYes)
        return;
    const auto result = focus.group ? FStatusLists->DeleteGroup(focus.id) : FStatusLists->DeleteStatus(focus.id);
    if (result != TZentaroStatusLists::Result::Saved)
        return;
    if (!focus.group && !tabStatusList->isEmpty()
        && tabStatusList->fieldByName(QStringLiteral("GROUP_ID")).asLargeInt() == focus.groupId)
        FocusStatusRow(false, tabStatusList->fieldByName(kID).asLargeInt());
    else
        FocusStatusRow(true, focus.groupId);
    SetStatusCustom();
    dbgList->update();
    refreshAfterStatusCommand(true);
}

void TfrmZentaroCollection::acnStatusCustomizeExecute()
{
    if (TZentaroPageHost* host = ZentaroPageHost())
        host->TriggerCommand(QStringLiteral("acnDataStatus"));
}

// ---------------------------------------------------------------------------------------------
// The toggles

void TfrmZentaroCollection::postStatusTexts(const QString& AIdField, const QString& ANameField, const QString& AIds,
                                            const QString& ANames)
{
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
            page.FStatusChange = false;
            page.MngGridEvents(events);
            frozen.release();
            page.dbgList->setUpdatesEnabled(true);
        }
    } scope(*this);
    tabCollectionList->edit();
    tabCollectionList->fieldByName(AIdField).setAsString(AIds);
    tabCollectionList->fieldByName(ANameField).setAsString(ANames);
    tabCollectionList->post();
    lightSynchroButton();
}

qint64 TfrmZentaroCollection::focusedItemId() const
{
    if (!tabCollectionList->active() || tabCollectionList->isEmpty())
        return 0;
    const Field& id = tabCollectionList->fieldByName(kID);
    return id.isNull() || id.asString().trimmed().isEmpty() ? 0 : id.asLargeInt();
}

void TfrmZentaroCollection::ToggleSystemStatus(const QString& AMark, QString& AStatusIds)
{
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
    if (tabCollectionList->isEditing() && !PostRecord(objectName(), *tabCollectionList, true))
        return;
    if (tabCollectionList->updatesPending()) {
        TZentaroSave save(objectName(), {tabCollectionList});
        save.run();
    }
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
        if (FDetailsEdit || FMainGridEdit)
            applyPendingListEdit();
        bool changed = false;
        if (!ACustom) {
            if (APosition < 1 || APosition > 4)
                return;
            QString ids;
            ToggleSystemStatus(QString::number(APosition), ids);
            changed = !ids.trimmed().isEmpty();
        } else {
            if (tabStatusListCustom->active())
                SetStatusCustom();
            changed = APosition > 0 && ToggleCustomStatus(APosition);
        }
        if (!changed)
            return;
        if (!SetViewByStatusGrid(true)) {
            ReloadScope scope(*this);
            SetDataSetMain(true, -1);
        }
    } catch (const std::exception& e) {
        ShowError(ExceptionMessage(e));
    }
}

void TfrmZentaroCollection::tvListStatusMarkHovered(int ARow, bool ACustom, int APosition, const QPoint& AGlobal)
{
    Q_UNUSED(ARow)
    auto hide = [this] {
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
        if (FBalloonHint.visible && FBalloonHint.position == APosition)
            return;
        if (focusedItemId() <= 0)
            return;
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
        QToolTip::showText(FBalloonHint.at,
                           QStringLiteral("<b>") + FBalloonHint.title.toHtmlEscaped() + QStringLiteral("</b><br>")
                               + FBalloonHint.description.toHtmlEscaped(),
                           this);
    } catch (const std::exception&) {
        hide();
    }
}
