/*
 * Builds the status grid with its actions and keeps three things in step: the grid's current row,
 * the remembered FStatusFocus and the current rows of the two queries. A focus change in the grid
 * is stored, moves the queries to the same group and status, and refreshes the actions. A model
 * reset goes the other way: the remembered focus is looked up in the rebuilt tree and set again,
 * with a flag holding back the normal focus handling. Apart from the double click, which triggers
 * Edit, no command is carried out here.
 */
#include "collection/ZentaroCollectionStatusTab.h"

#include "collection/ZentaroCollectionPaneSupport.h"
#include "collection/ZentaroCollectionStatusTree.h"
#include "data/DataModuleZentaro.h"
#include "framework/HvxFunctions.h"
#include "platform/data/Query.h"
#include "ui_ZentaroCollectionStatusTab.h"

#include <QAction>

namespace {

const QString kID = QStringLiteral("ID");

} // namespace

TZentaroCollectionStatusTab::TZentaroCollectionStatusTab(Query* AGroups, Query* AStatuses, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TZentaroCollectionStatusTab>()), tabStatusGroup(AGroups),
      tabStatusList(AStatuses)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("tsKeywords"));
    auto make = [this](const char* AName) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(AName));
        return action;
    };
    acnAddStatus = make("acnAddStatus");
    acnInsertStatus = make("acnInsertStatus");
    acnAddGroup = make("acnAddGroup");
    acnInsertGroup = make("acnInsertGroup");
    acnStatusEdit = make("acnStatusEdit");
    acnStatusDelete = make("acnStatusDelete");
    acnStatusCustomize = make("acnStatusCustomize");
    // A tool button takes text, enabled state and click from its default action, so retranslate()
    // and updateStatusActions() deal with the actions alone.
    ui->btnAddStatus->setDefaultAction(acnAddStatus);
    ui->btnInsertStatus->setDefaultAction(acnInsertStatus);
    ui->btnAddGroup->setDefaultAction(acnAddGroup);
    ui->btnInsertGroup->setDefaultAction(acnInsertGroup);
    ui->btnStatusEdit->setDefaultAction(acnStatusEdit);
    ui->btnStatusDelete->setDefaultAction(acnStatusDelete);
    ui->btnStatusCustomize->setDefaultAction(acnStatusCustomize);

    dbgStatus = ui->dbgStatus;
    labAssignedKeywords = ui->labAssignedKeywords;
    tvStatusGroup = new TCollectionStatusTreeModel(tabStatusGroup, tabStatusList, dbgStatus);
    tvStatusGroup->setObjectName(QStringLiteral("tvStatusGroup"));
    dbgStatus->setModel(tvStatusGroup);
    for (QAction* a : {acnAddStatus, acnInsertStatus, acnAddGroup, acnInsertGroup, acnStatusEdit, acnStatusDelete})
        dbgStatus->addAction(a);
    // StatusFocus() reports a placeholder row as its group, so without this test a double click on
    // one would trigger Edit for the group.
    connect(dbgStatus, &QTreeView::doubleClicked, this, [this](const QModelIndex& AIndex) {
        if (!TCollectionStatusTreeModel::isPlaceholder(AIndex) && !IsCtrlPressed() && !IsShiftPressed())
            acnStatusEdit->trigger();
    });
    // Must come after setModel(), which gives the view a new selection model; a connection made
    // earlier would belong to the old one.
    connect(dbgStatus->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& ACurrent) { statusFocusChanged(ACurrent); });
    // Every rebuild of the model (any change of the lists) shows all groups expanded and the
    // focused row again.
    connect(tvStatusGroup, &QAbstractItemModel::modelReset, this, [this] { restoreStatusFocus(); });
    updateStatusActions();
}

TZentaroCollectionStatusTab::~TZentaroCollectionStatusTab() = default;

// The constructor gives the actions no texts, so they stay without labels until this has run once.
void TZentaroCollectionStatusTab::retranslate()
{
    acnAddStatus->setText(CollectionTr("Add Status"));
    acnInsertStatus->setText(CollectionTr("Insert Status"));
    acnAddGroup->setText(CollectionTr("Add Group"));
    acnInsertGroup->setText(CollectionTr("Insert Group"));
    acnStatusEdit->setText(CollectionTr("Edit"));
    acnStatusDelete->setText(CollectionTr("Delete"));
    acnStatusCustomize->setText(CollectionTr("Customize..."));
    // The placeholder row of empty groups.
    tvStatusGroup->rebuild();
}

TCollectionStatusFocus TZentaroCollectionStatusTab::StatusFocus() const
{
    TCollectionStatusFocus focus;
    const QModelIndex current = dbgStatus->currentIndex();
    if (!current.isValid())
        return focus;
    // A status 7 in group 3 gives false, 7, 3; the group 3 itself and its placeholder row both
    // give true, 3, 3.
    focus.group = TCollectionStatusTreeModel::isGroup(current) || TCollectionStatusTreeModel::isPlaceholder(current);
    focus.groupId = tvStatusGroup->groupIdOf(current);
    focus.id = focus.group ? focus.groupId : TCollectionStatusTreeModel::idOf(current);
    return focus;
}

// An ID that is not in the tree leaves the focus where it is. A found row that was not current
// passes through statusFocusChanged(), so the queries follow.
void TZentaroCollectionStatusTab::FocusStatusRow(bool AGroup, qint64 AId)
{
    const QModelIndex index = AGroup ? tvStatusGroup->groupIndex(AId) : tvStatusGroup->statusIndex(AId);
    if (index.isValid())
        dbgStatus->setCurrentIndex(index);
}

void TZentaroCollectionStatusTab::statusFocusChanged(const QModelIndex& ACurrent)
{
    // While the focus is being restored the change comes from the remembered focus itself, so the
    // queries are not moved and FStatusFocus is not overwritten half way.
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

void TZentaroCollectionStatusTab::restoreStatusFocus()
{
    FStatusFocusRestoring = true;
    dbgStatus->expandAll();
    QModelIndex index;
    if (FStatusFocus.id != 0)
        index = FStatusFocus.group ? tvStatusGroup->groupIndex(FStatusFocus.id) : tvStatusGroup->statusIndex(FStatusFocus.id);
    // When the focused status 7 of group 3 is gone after a rebuild, the focus falls back to group
    // 3; when that is gone too, no row is set.
    if (!index.isValid() && FStatusFocus.groupId != 0)
        index = tvStatusGroup->groupIndex(FStatusFocus.groupId);
    if (index.isValid())
        dbgStatus->setCurrentIndex(index);
    FStatusFocusRestoring = false;
    // Read back from the grid, so that a focus whose row and group are both gone is not looked for
    // again at the next rebuild.
    FStatusFocus = StatusFocus();
    updateStatusActions();
}

void TZentaroCollectionStatusTab::updateStatusActions()
{
    const bool open = tabStatusGroup->active() && tabStatusList->active();
    const TCollectionStatusFocus focus = StatusFocus();
    const bool any = open && focus.id != 0;
    // Needs some group to exist but no focus, unlike the insert commands, which take their place
    // from the focused row.
    acnAddStatus->setEnabled(open && !tabStatusGroup->isEmpty());
    acnInsertStatus->setEnabled(any && !focus.group);
    acnAddGroup->setEnabled(open);
    // Also enabled on a status, because the focus carries the ID of its group.
    acnInsertGroup->setEnabled(any);
    // Edit and Delete are enabled for system statuses as well; the refusal comes from
    // TZentaroStatusLists, not from the action's state.
    acnStatusEdit->setEnabled(any);
    acnStatusDelete->setEnabled(any);
    acnStatusCustomize->setEnabled(ZentaroDatabaseOpen());
}
