/*
 * Edits status groups and their statuses as a two-level tree over two queries. Each command asks
 * through a dialog or a question, has TZentaroStatusLists change the lists with its writing left
 * pending, sets m_focusKind and m_focusId to the row to show next, and calls FillTree to rebuild
 * the tree. The focus pair, not the tree item, says what a command works on, and locateFocus moves
 * both queries to match it. SaveStatusLists hands the pending changes to WriteChanges when the
 * user saves.
 */
#include "lists/FormZentaroListStatus.h"

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroStatusLists.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "lists/FormZentaroListStatusAddGroup.h"
#include "lists/FormZentaroListStatusAddStatus.h"
#include "lists/ZentaroStatusColors.h"
#include "platform/ui/ScrollbarMode.h"
#include "ui_FormZentaroListStatus.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <map>

namespace {

const QString kID = QStringLiteral("ID");
const QString kName = QStringLiteral("NAME");
const QString kPos = QStringLiteral("POS");
const QString kGroupId = QStringLiteral("GROUP_ID");
const QString kColorIndex = QStringLiteral("COLOR_INDEX");
const QString kSortIndex = QStringLiteral("SortFields");

// Tree item data: the kind of row and its ID.
constexpr int RoleKind = Qt::UserRole;
constexpr int RoleId = Qt::UserRole + 1;
// The kinds start at 1, because treeCurrentChanged uses 0 for no item at all.
constexpr int KindGroup = 1;
constexpr int KindStatus = 2;
constexpr int KindPlaceholder = 3;

// Whether a command changed the lists. A failed one has shown its message and dropped its
// half-made row; what earlier commands changed stays pending.
bool changed(TZentaroStatusLists::Result AResult)
{
    return AResult == TZentaroStatusLists::Result::Changed;
}

// The editor's base works on the statuses; the groups are the editor's own second list.
TZentaroListSource StatusListSource(Query* AList)
{
    TZentaroListSource source;
    // No reopen function is set: OpenStatusLists defines and opens both queries itself.
    source.list = AList;
    return source;
}

} // namespace

// Both queries are made up front, because the base constructor already needs the address of the
// status query.
TfrmZentaroListStatus::TfrmZentaroListStatus(QWidget* parent)
    : TfrmZentaroListStatus(std::make_unique<Query>(), std::make_unique<Query>(), parent)
{
}

// The base takes the status query's address while AList still owns it. The body then releases both
// pointers to the window, which deletes the queries as its children.
TfrmZentaroListStatus::TfrmZentaroListStatus(std::unique_ptr<Query> AGroups, std::unique_ptr<Query> AList,
                                             QWidget* parent)
    : TZentaroListEditor(StatusListSource(AList.get()), SaveMode::Cached, parent),
      ui(std::make_unique<Ui::TfrmZentaroListStatus>())
{
    // Both lists live as long as the window.
    tabStatusGroup = AGroups.release();
    tabStatusGroup->setParent(this);
    tabStatusGroup->setObjectName(QStringLiteral("tabStatusGroup"));
    tabStatusList = AList.release();
    tabStatusList->setParent(this);
    tabStatusList->setObjectName(QStringLiteral("tabStatusList"));

    ui->setupUi(this);
    setObjectName(QStringLiteral("frmZentaroListStatus"));
    setSizeGripEnabled(true);
    dbgStatus = ui->dbgStatus;
    btnAddStatus = ui->btnAddStatus;
    btnAddGroup = ui->btnAddGroup;
    btnEdit = ui->btnEdit;
    btnDelete = ui->btnDelete;
    btnMoveFirst = ui->btnMoveFirst;
    btnMoveUp = ui->btnMoveUp;
    btnMoveDown = ui->btnMoveDown;
    btnMoveLast = ui->btnMoveLast;
    btnSave = ui->btnSave;
    btnCancel = ui->btnCancel;

    btnMoveFirst->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    btnMoveUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    btnMoveDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    btnMoveLast->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));

    dbgStatus->setColumnCount(2);
    dbgStatus->setHeaderHidden(true);
    dbgStatus->setIconSize(StatusColors::SwatchSize);
    dbgStatus->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgStatus->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Groups cannot be folded by the user; FillTree opens them all after each rebuild.
    dbgStatus->setItemsExpandable(false);
    dbgStatus->setRootIsDecorated(false);
    dbgStatus->setIndentation(24);
    dbgStatus->header()->setStretchLastSection(false);
    dbgStatus->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    dbgStatus->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    // The second column holds nothing but the colour swatch, so its width follows from the swatch
    // plus a margin of 16 pixels.
    dbgStatus->header()->resizeSection(1, StatusColors::SwatchSize.width() + 16);
    // Without this policy the tree would not send the customContextMenuRequested signal used
    // below.
    dbgStatus->setContextMenuPolicy(Qt::CustomContextMenu);
    ui::applyScrollbarMode(dbgStatus, GetScrollbarMode());

    pmStatus = new QMenu(this);
    pmStatus->setObjectName(QStringLiteral("pmStatus"));
    // Makes one action and appends it to the menu, so the order of the calls is the order of the
    // menu entries. The menu must exist by then.
    const auto action = [this](const char* name, void (TfrmZentaroListStatus::*slot)()) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        pmStatus->addAction(a);
        return a;
    };
    acnAddStatus = action("acnAddStatus", &TfrmZentaroListStatus::btnAddStatusClick);
    acnInsertStatus = action("acnInsertStatus", &TfrmZentaroListStatus::acnInsertStatusExecute);
    acnEdit = action("acnEdit", &TfrmZentaroListStatus::btnEditClick);
    acnDelete = action("acnDelete", &TfrmZentaroListStatus::btnDeleteClick);

    connect(btnAddStatus, &QPushButton::clicked, this, &TfrmZentaroListStatus::btnAddStatusClick);
    connect(btnAddGroup, &QPushButton::clicked, this, &TfrmZentaroListStatus::btnAddGroupClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmZentaroListStatus::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmZentaroListStatus::btnDeleteClick);
    connect(btnMoveFirst, &QPushButton::clicked, this, &TfrmZentaroListStatus::btnMoveFirstClick);
    connect(btnMoveUp, &QPushButton::clicked, this, &TfrmZentaroListStatus::btnMoveUpClick);
    connect(btnMoveDown, &QPushButton::clicked, this, &TfrmZentaroListStatus::btnMoveDownClick);
    connect(btnMoveLast, &QPushButton::clicked, this, &TfrmZentaroListStatus::btnMoveLastClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmZentaroListStatus::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmZentaroListStatus::btnCancelClick);
    connect(dbgStatus, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { treeCurrentChanged(item); });
    connect(dbgStatus, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // The grey line of an empty group stands for no record, so a double click on it edits
        // nothing.
        if (item && item->data(0, RoleKind).toInt() != KindPlaceholder
            && IsEditClick(dbgStatus->indexFromItem(item)))
            btnEditClick();
    });
    connect(dbgStatus, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QTreeWidgetItem* item = dbgStatus->itemAt(at);
        // The menu opens on statuses only, since inserting needs a status to work from.
        if (item && item->data(0, RoleKind).toInt() == KindStatus)
            pmStatus->popup(dbgStatus->viewport()->mapToGlobal(at));
    });

    ShowGroupDialog = [](TfrmZentaroListStatusAddGroup& dlg) { return dlg.exec(); };
    ShowStatusDialog = [](TfrmZentaroListStatusAddStatus& dlg) { return dlg.exec(); };
    retranslate();
    OpenStatusLists();
}

// Nothing may be thrown out of a destructor, so an error while cancelling or closing is shown
// instead.
TfrmZentaroListStatus::~TfrmZentaroListStatus()
{
    try {
        for (Query* q : {tabStatusGroup, tabStatusList}) {
            if (q->isEditing())
                q->cancel();
            q->close();
        }
    } catch (const std::exception& e) {
        ShowError(ExceptionMessage(e));
    }
}

void TfrmZentaroListStatus::retranslate()
{
    ui->retranslateUi(this);
    acnAddStatus->setText(tr("Add Status"));
    acnInsertStatus->setText(tr("Insert Status"));
    acnEdit->setText(tr("Edit"));
    acnDelete->setText(tr("Delete"));
}

void TfrmZentaroListStatus::changeEvent(QEvent* event)
{
    // acnDelete is the last action made, so once it is set all four can be translated. The tree is
    // filled again because the line shown in empty groups is translated text too.
    if (event->type() == QEvent::LanguageChange && acnDelete) {
        retranslate();
        FillTree();
    }
    TZentaroListEditor::changeEvent(event);
}

// ---- lists

void TfrmZentaroListStatus::openList(Query& AQuery, const QString& AIndexFields)
{
    TZentaroStatusLists::InstallRowEvents(AQuery);
    AQuery.open();
    // An index left from an earlier opening is dropped first, which frees its name for the new
    // one.
    if (AQuery.hasIndex(kSortIndex))
        AQuery.deleteIndex(kSortIndex);
    AQuery.addIndex(kSortIndex, AIndexFields);
    AQuery.setIndexName(kSortIndex);
    AQuery.first();
}

// Reads both lists afresh and starts over: new TZentaroStatusLists, no deleted IDs, flags reset
// and the focus on the first group, or on nothing when there are no groups.
void TfrmZentaroListStatus::OpenStatusLists()
{
    THourglass hourglass;
    TZentaroStatusLists::DefineGroups(*DMZentaro, *tabStatusGroup);
    openList(*tabStatusGroup, kPos);
    TZentaroStatusLists::DefineStatuses(*DMZentaro, *tabStatusList);
    // This order keeps the statuses of a group together and sorted by position. FillTree and the
    // search for the next focus in deleteStatus both depend on it.
    openList(*tabStatusList, QStringLiteral("GROUP_ID;POS"));
    FbColorsSet = false;
    const int sysCol = tabStatusList->fieldIndex(QStringLiteral("SYS"));
    const int colorCol = tabStatusList->fieldIndex(kColorIndex);
    for (int row = 0; row < tabStatusList->recordCount(); ++row) {
        const QVariant sys = tabStatusList->valueAt(row, sysCol);
        const QVariant color = tabStatusList->valueAt(row, colorCol);
        // Only a coloured status that is not a system one counts. SYS null with COLOR_INDEX 0 sets
        // the flag; SYS 1 with COLOR_INDEX 3 does not, nor does a null or negative colour.
        if ((sys.isNull() || sys.toInt() != 1) && !color.isNull() && color.toInt() >= 0)
            FbColorsSet = true;
    }
    // What was pending goes with the lists it was pending in.
    m_lists = std::make_unique<TZentaroStatusLists>(*tabStatusGroup, *tabStatusList, objectName(),
                                                    TZentaroStatusLists::Writing::Pending);
    FDeleteIDs.clear();
    FbCheckCustomStatus = false;
    FbShowStatusCustomFields = false;
    // openList left the group query on its first row, so this is the group with the lowest
    // position.
    m_focusKind = tabStatusGroup->isEmpty() ? Kind::None : Kind::Group;
    m_focusId = tabStatusGroup->isEmpty() ? 0 : tabStatusGroup->fieldByName(kID).asInteger();
    FillTree();
}

// ---- the tree

void TfrmZentaroListStatus::FillTree()
{
    // Rebuilds the whole tree from the two queries and puts the selection back on the row that
    // m_focusKind and m_focusId name. Callers set that pair first. If either list is closed the
    // old tree stays as it is.
    if (!tabStatusGroup->active() || !tabStatusList->active())
        return;
    // Clearing and filling can change the current item. The flag makes treeCurrentChanged ignore
    // that, as it would otherwise overwrite the very focus that is to be restored.
    m_filling = true;
    dbgStatus->clear();
    const int gName = tabStatusGroup->fieldIndex(kName);
    const int gId = tabStatusGroup->fieldIndex(kID);
    const int sName = tabStatusList->fieldIndex(kName);
    const int sId = tabStatusList->fieldIndex(kID);
    const int sGroup = tabStatusList->fieldIndex(kGroupId);
    const int sColor = tabStatusList->fieldIndex(kColorIndex);

    // The statuses of each group, in the list's order (GROUP_ID, POS).
    std::map<int, std::vector<int>> rowsOfGroup;
    // The rows are read by number, which spares moving the query's current record. A status
    // without a group is left out of the tree.
    for (int row = 0; row < tabStatusList->recordCount(); ++row) {
        const QVariant group = tabStatusList->valueAt(row, sGroup);
        if (!group.isNull())
            rowsOfGroup[group.toInt()].push_back(row);
    }

    // Rows a little taller than the swatches, so the colours do not touch.
    const QSize rowSize(0, StatusColors::SwatchSize.height() + 8);
    QTreeWidgetItem* focused = nullptr;
    QFont bold = dbgStatus->font();
    bold.setBold(true);
    for (int g = 0; g < tabStatusGroup->recordCount(); ++g) {
        const int groupId = tabStatusGroup->valueAt(g, gId).toInt();
        auto* groupItem = new QTreeWidgetItem(dbgStatus);
        groupItem->setText(0, tabStatusGroup->valueAt(g, gName).toString());
        groupItem->setFont(0, bold);
        groupItem->setData(0, RoleKind, KindGroup);
        groupItem->setData(0, RoleId, groupId);
        // Spanning works only on an item that is already in the tree, which the constructor above
        // has seen to.
        groupItem->setFirstColumnSpanned(true);
        groupItem->setSizeHint(0, rowSize);
        if (m_focusKind == Kind::Group && m_focusId == groupId)
            focused = groupItem;
        const auto found = rowsOfGroup.find(groupId);
        if (found == rowsOfGroup.end()) {
            auto* none = new QTreeWidgetItem(groupItem);
            none->setText(0, tr("<No records in this group>"));
            none->setForeground(0, QColor(128, 128, 128));
            // Enabled but not selectable, so the line cannot be picked like a record.
            none->setFlags(Qt::ItemIsEnabled);
            none->setData(0, RoleKind, KindPlaceholder);
            none->setSizeHint(0, rowSize);
            continue;
        }
        for (int row : found->second) {
            const int statusId = tabStatusList->valueAt(row, sId).toInt();
            auto* item = new QTreeWidgetItem(groupItem);
            item->setText(0, tabStatusList->valueAt(row, sName).toString());
            const QVariant color = tabStatusList->valueAt(row, sColor);
            // A status with no colour stored is treated as StatusColors::None; if that gives an
            // empty picture, the item simply gets no icon.
            const QPixmap swatch = StatusColors::swatch(color.isNull() ? StatusColors::None : color.toInt());
            if (!swatch.isNull())
                item->setIcon(1, QIcon(swatch));
            item->setData(0, RoleKind, KindStatus);
            item->setSizeHint(0, rowSize);
            item->setData(0, RoleId, statusId);
            if (m_focusKind == Kind::Status && m_focusId == statusId)
                focused = item;
        }
    }
    // New items start folded, so this has to come after the last one is added.
    dbgStatus->expandAll();
    // The focused row may be gone, say status 12 after a reload. The first group is taken then; in
    // an empty tree nothing is focused.
    if (!focused && dbgStatus->topLevelItemCount() > 0)
        focused = dbgStatus->topLevelItem(0);
    // The flag must be down before the current item is set, or the new focus would not be taken
    // over.
    m_filling = false;
    if (focused) {
        dbgStatus->setCurrentItem(focused);
        dbgStatus->scrollToItem(focused);
    }
    // Called directly as well, because setCurrentItem sends no signal when the item is already
    // current, and in an empty tree it is not called at all. With a null item the focus becomes
    // None.
    treeCurrentChanged(focused);
}

// Takes the focus over from the tree and moves the queries along with it. For the line of an empty
// group neither branch applies, so the focus stays on the record that had it before.
void TfrmZentaroListStatus::treeCurrentChanged(QTreeWidgetItem* AItem)
{
    if (m_filling)
        return;
    const int kind = AItem ? AItem->data(0, RoleKind).toInt() : 0;
    if (kind == KindGroup || kind == KindStatus) {
        m_focusKind = kind == KindGroup ? Kind::Group : Kind::Status;
        m_focusId = AItem->data(0, RoleId).toInt();
    } else if (!AItem) {
        m_focusKind = Kind::None;
        m_focusId = 0;
    }
    locateFocus();
}

// Moves the queries to the focused row and tells whether it was found. For a status both move:
// first the status query to the status, then the group query to its group. Commands read names,
// positions and group IDs from these current rows, so they call this first.
bool TfrmZentaroListStatus::locateFocus()
{
    switch (m_focusKind) {
    case Kind::None:
        return false;
    case Kind::Group:
        return tabStatusGroup->locate(kID, m_focusId);
    case Kind::Status:
        if (!tabStatusList->locate(kID, m_focusId))
            return false;
        return tabStatusGroup->locate(kID, tabStatusList->fieldByName(kGroupId).value());
    }
    return false;
}

void TfrmZentaroListStatus::FocusGroup(int AID)
{
    m_focusKind = Kind::Group;
    m_focusId = AID;
    FillTree();
}

// The focus is set before the tree is built, because FillTree looks for the matching row while
// filling. An ID that is not in the list ends up on the first group.
void TfrmZentaroListStatus::FocusStatus(int AID)
{
    m_focusKind = Kind::Status;
    m_focusId = AID;
    FillTree();
}

bool TfrmZentaroListStatus::GroupLevelFocused() const
{
    return m_focusKind == Kind::Group;
}

// A focused status answers with the ID of its group; 0 means that nothing is focused or that the
// status has no group.
int TfrmZentaroListStatus::FocusedGroupId() const
{
    if (m_focusKind == Kind::Group)
        return m_focusId;
    if (m_focusKind == Kind::Status) {
        const QVariant group = tabStatusList->lookup(kID, m_focusId, kGroupId);
        return group.isNull() ? 0 : group.toInt();
    }
    return 0;
}

int TfrmZentaroListStatus::FocusedStatusId() const
{
    return m_focusKind == Kind::Status ? m_focusId : 0;
}

// Drops a row left in insert or edit state in either list, then rebuilds the tree so that it shows
// the lists as they now are.
void TfrmZentaroListStatus::commandFailed()
{
    for (Query* q : {tabStatusGroup, tabStatusList})
        if (q->isEditing())
            q->cancel();
    FillTree();
}

// ---- commands

void TfrmZentaroListStatus::btnAddGroupClick()
{
    if (!tabStatusGroup->active())
        return;
    TfrmZentaroListStatusAddGroup dlg(this);
    dlg.setWindowTitle(tr("Add Group"));
    dlg.labName->setText(tr("Group Name"));
    if (ShowGroupDialog(dlg) != QDialog::Accepted)
        return;
    // The new ID is read from the query's current row. That has to happen before FillTree, which
    // moves the query again through locateFocus. If the command changed nothing, the old focus is
    // kept.
    if (changed(m_lists->AddGroup(dlg.dbeName->text()))) {
        m_focusKind = Kind::Group;
        m_focusId = tabStatusGroup->fieldByName(kID).asInteger();
    }
    FillTree();
}

void TfrmZentaroListStatus::btnAddStatusClick()
{
    if (!tabStatusList->active())
        return;
    // Brings the group list to the focused group before the dialog gets it. The result is ignored,
    // since a status can be added with nothing focused.
    locateFocus();
    TfrmZentaroListStatusAddStatus dlg(this);
    dlg.setWindowTitle(tr("Add Status"));
    dlg.labGroup->setText(tr("Add to Group"));
    dlg.setGroupDataSet(tabStatusGroup);
    // With no group at all there would be no ID to read below, so the command ends here.
    if (ShowStatusDialog(dlg) != QDialog::Accepted || tabStatusGroup->isEmpty())
        return;
    // The dialog moved the group list to the group chosen.
    const qint64 groupId = tabStatusGroup->fieldByName(kID).asLargeInt();
    if (changed(m_lists->AddStatus(groupId, dlg.dbeName->text(), dlg.colorIndex()))) {
        m_focusKind = Kind::Status;
        m_focusId = tabStatusList->fieldByName(kID).asInteger();
    }
    FillTree();
}

void TfrmZentaroListStatus::acnInsertStatusExecute()
{
    if (m_focusKind != Kind::Status || !locateFocus())
        return;
    TfrmZentaroListStatusAddStatus dlg(this);
    dlg.setWindowTitle(tr("Insert Status"));
    dlg.labGroup->setText(tr("Insert into Group"));
    dlg.setGroupDataSet(tabStatusGroup);
    // The new status goes into the group of the focused one, so that group is shown but cannot be
    // changed.
    dlg.lcbGroup->setReadOnly(true);
    if (ShowStatusDialog(dlg) != QDialog::Accepted)
        return;
    // The focus kind is Status already, so only the ID has to move on to the new status.
    if (changed(m_lists->InsertStatus(m_focusId, dlg.dbeName->text(), dlg.colorIndex())))
        m_focusId = tabStatusList->fieldByName(kID).asInteger();
    FillTree();
}

// One command for both levels. locateFocus comes first because the dialogs are filled from the
// current rows. System statuses are turned away before any dialog opens.
void TfrmZentaroListStatus::btnEditClick()
{
    if (!locateFocus())
        return;
    if (m_focusKind == Kind::Status && m_lists->IsSystemStatus(m_focusId)) {
        ShowInformation(tr("You cannot edit system statuses."));
        return;
    }
    if (m_focusKind == Kind::Group) {
        TfrmZentaroListStatusAddGroup dlg(this);
        dlg.setWindowTitle(tr("Edit Group"));
        dlg.labName->setText(tr("Group Name"));
        dlg.dbeName->setText(tabStatusGroup->fieldByName(kName).asString());
        if (ShowGroupDialog(dlg) != QDialog::Accepted)
            return;
        // The result is not needed: a renamed record keeps its ID, so the focus is right whether
        // or not anything changed.
        changed(m_lists->RenameGroup(m_focusId, dlg.dbeName->text()));
    } else {
        TfrmZentaroListStatusAddStatus dlg(this);
        dlg.setWindowTitle(tr("Edit Status"));
        dlg.setGroupDataSet(tabStatusGroup);
        // RenameStatus receives a name and a colour but no group, so the choice of group is
        // switched off.
        dlg.lcbGroup->setEnabled(false);
        dlg.dbeName->setText(tabStatusList->fieldByName(kName).asString());
        const Field& color = tabStatusList->fieldByName(kColorIndex);
        dlg.setColorIndex(color.isNull() ? StatusColors::None : color.asInteger());
        if (ShowStatusDialog(dlg) != QDialog::Accepted)
            return;
        changed(m_lists->RenameStatus(m_focusId, dlg.dbeName->text(), dlg.colorIndex()));
    }
    FillTree();
}

void TfrmZentaroListStatus::btnDeleteClick()
{
    // Besides checking that the record is there, this places both queries on the rows from which
    // deleteStatus reads the group and the position.
    if (!locateFocus())
        return;
    if (m_focusKind == Kind::Group)
        deleteGroup();
    else
        deleteStatus();
}

// Builds the text anew from the list kept by m_lists instead of appending, so no ID is entered
// twice by repeated calls. IDs 7 and 12 give "7,12"; no IDs give an empty text.
void TfrmZentaroListStatus::takeDeletedIds()
{
    QStringList ids;
    for (qint64 id : m_lists->DeletedStatusIds())
        ids << QString::number(id);
    FDeleteIDs = ids.join(QLatin1Char(','));
}

void TfrmZentaroListStatus::deleteGroup()
{
    // A copy, because the focus is changed further down while the deleted group's ID is still
    // being used.
    const int groupId = m_focusId;
    // One system status is enough to protect the whole group, as its statuses would go with it.
    if (m_lists->GroupHoldsSystemStatuses(groupId)) {
        ShowInformation(tr("You cannot delete system statuses."));
        return;
    }
    if (AskConfirmation(tr("Are you sure that you want to delete the selected group?")) != TMsgDlgBtn::mbYes)
        return;
    // The position must be read while the group is still in the list.
    const int pos = tabStatusGroup->lookup(kID, groupId, kPos).toInt();
    if (!changed(m_lists->DeleteGroup(groupId))) {
        FillTree();
        return;
    }
    takeDeletedIds();
    // The focus goes to the group that took the deleted one's place, else the last one.
    m_focusKind = Kind::None;
    // The rows come in order of POS. After group 2 of 1, 2, 3 is deleted, the loop stops at the
    // former third group, whether it still has position 3 or has moved up to 2. After group 3 is
    // deleted it runs to the end and keeps group 2. With no group left the focus stays None.
    for (int row = 0; row < tabStatusGroup->recordCount(); ++row) {
        m_focusKind = Kind::Group;
        m_focusId = tabStatusGroup->valueAt(row, tabStatusGroup->fieldIndex(kID)).toInt();
        if (tabStatusGroup->valueAt(row, tabStatusGroup->fieldIndex(kPos)).toInt() >= pos)
            break;
    }
    FillTree();
}

void TfrmZentaroListStatus::deleteStatus()
{
    if (m_lists->IsSystemStatus(m_focusId)) {
        ShowInformation(tr("You cannot delete system statuses."));
        return;
    }
    if (AskConfirmation(tr("Are you sure that you want to delete the selected status?")) != TMsgDlgBtn::mbYes)
        return;
    // Both values come from the current rows placed by btnDeleteClick and are gone once the status
    // is deleted.
    const int groupId = tabStatusGroup->fieldByName(kID).asInteger();
    const int pos = tabStatusList->fieldByName(kPos).asInteger();
    if (!changed(m_lists->DeleteStatus(m_focusId))) {
        FillTree();
        return;
    }
    takeDeletedIds();
    // The focus goes to the status that took the deleted one's place, else the one before it,
    // else the group.
    m_focusKind = Kind::Group;
    m_focusId = groupId;
    const int idCol = tabStatusList->fieldIndex(kID);
    const int groupCol = tabStatusList->fieldIndex(kGroupId);
    const int posCol = tabStatusList->fieldIndex(kPos);
    for (int row = 0; row < tabStatusList->recordCount(); ++row) {
        // Rows of other groups are passed over. Within the group the last row seen is kept, so
        // deleting the status at the end leaves the one before it focused, and deleting the only
        // status leaves the group focused.
        if (tabStatusList->valueAt(row, groupCol).toInt() != groupId)
            continue;
        m_focusKind = Kind::Status;
        m_focusId = tabStatusList->valueAt(row, idCol).toInt();
        if (tabStatusList->valueAt(row, posCol).toInt() >= pos)
            break;
    }
    FillTree();
}

// The four move buttons all end here, for groups as well as statuses. The focus names the record
// by ID and not by place, so after the move FillTree finds the same record in its new position.
void TfrmZentaroListStatus::MoveStatus(ListPositions::Move AMove)
{
    if (!locateFocus())
        return;
    changed(m_focusKind == Kind::Group ? m_lists->MoveGroup(m_focusId, AMove) : m_lists->MoveStatus(m_focusId, AMove));
    FillTree();
}

void TfrmZentaroListStatus::btnMoveFirstClick()
{
    MoveStatus(ListPositions::Move::First);
}

void TfrmZentaroListStatus::btnMoveUpClick()
{
    MoveStatus(ListPositions::Move::Up);
}

void TfrmZentaroListStatus::btnMoveDownClick()
{
    MoveStatus(ListPositions::Move::Down);
}

void TfrmZentaroListStatus::btnMoveLastClick()
{
    MoveStatus(ListPositions::Move::Last);
}

// ---- saving

bool TfrmZentaroListStatus::SaveStatusLists()
{
    // The function passed along refreshes the lookup module's list of system statuses. It does
    // nothing when the module or that list is missing or closed.
    return m_lists->WriteChanges([] {
        // The system statuses the rest of the program finds by SYS_INDEX may have a new name.
        if (DMZentaroList && DMZentaroList->tabStatusSys && DMZentaroList->tabStatusSys->active())
            DMZentaroList->SetDataSetStatusSys(true);
    });
}

void TfrmZentaroListStatus::btnSaveClick()
{
    guarded([this] { SaveStatusLists(); });
    if (FbCheckCustomStatus && !FbColorsSet) {
        bool coloured = false;
        const int colorCol = tabStatusList->fieldIndex(kColorIndex);
        // The search ends at the first status with a colour. Index 0 is a colour; null and
        // negative values are not.
        for (int row = 0; row < tabStatusList->recordCount() && !coloured; ++row) {
            const QVariant color = tabStatusList->valueAt(row, colorCol);
            coloured = !color.isNull() && color.toInt() >= 0;
        }
        if (coloured
            && AskConfirmation(tr("You have set the colors to custom statuses. Do you want to show custom status field?"))
                == TMsgDlgBtn::mbYes)
            FbShowStatusCustomFields = true;
    }
    done(QDialog::Accepted);
}

void TfrmZentaroListStatus::btnCancelClick()
{
    // Leaves without calling WriteChanges, so the pending commands are not written by this window.
    reject();
}
