#pragma once

// The status editor ("Edit Statuses"): the status groups and the statuses in them, both rows
// of CON_STATUS. Groups are ordered by POS, the statuses of a group by POS within it. Every
// change stays in the two cached datasets until "Save and close" writes them in one
// transaction, after the item links of the deleted statuses (CON_COL_STA_LINK) are deleted in
// the same transaction; "Cancel" writes nothing. The lists and their commands are
// data/ZentaroStatusLists.h, which the collection page's status commands use as well.
//
// The system rows (SYS = 1: the group "Status" and its statuses "Have", "Wish", "Trade",
// "Sell") stay: a system status can be neither edited nor deleted, and a group that holds one
// cannot be deleted; the system group may be renamed, and system rows move like any other.
//
// The result is Accepted after "Save and close" (also when the save failed: the database then
// is as it was, and the caller refreshes from it), Rejected after "Cancel". The caller sets
// FbCheckCustomStatus when the collection page exists and reads FbShowStatusCustomFields
// after Accepted: the user asked to show the custom-status columns.
//
//   TfrmZentaroListStatus dlg(mainWindow);
//   dlg.FbCheckCustomStatus = collectionPageExists;
//   if (dlg.exec() == QDialog::Accepted) ...refresh the status views...

#include "lists/ZentaroListEditor.h"

#include <functional>
#include <memory>

namespace Ui {
class TfrmZentaroListStatus;
}
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmZentaroListStatusAddGroup;
class TfrmZentaroListStatusAddStatus;
class TZentaroStatusLists;

class TfrmZentaroListStatus : public TZentaroListEditor
{
    Q_OBJECT

public:
    explicit TfrmZentaroListStatus(QWidget* parent = nullptr);
    ~TfrmZentaroListStatus() override;

    // ---- components (object names are the component names)
    // Groups (bold) with their statuses under them: name and colour swatch; no headers.
    QTreeWidget* dbgStatus = nullptr;
    QPushButton* btnAddStatus = nullptr;
    QPushButton* btnAddGroup = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnMoveFirst = nullptr;
    QPushButton* btnMoveUp = nullptr;
    QPushButton* btnMoveDown = nullptr;
    QPushButton* btnMoveLast = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    // The context menu of the status rows: Add Status, Insert Status, Edit, Delete.
    QMenu* pmStatus = nullptr;
    QAction* acnAddStatus = nullptr;
    QAction* acnInsertStatus = nullptr;
    QAction* acnEdit = nullptr;
    QAction* acnDelete = nullptr;

    // The groups (IS_GROUP = 1, client index "SortFields" on POS) and the statuses
    // (IS_GROUP = 0, "SortFields" on GROUP_ID; POS); cached, update table CON_STATUS.
    Query* tabStatusGroup = nullptr;
    Query* tabStatusList = nullptr;

    // The IDs of the statuses deleted since the editor opened, "12,15,16".
    QString FDeleteIDs;
    // Whether a status other than the system ones had a colour when the editor opened.
    bool FbColorsSet = false;
    // In: the collection page exists (the colour question may be asked).
    bool FbCheckCustomStatus = false;
    // Out: the user asked to show the custom-status columns.
    bool FbShowStatusCustomFields = false;

    // Show the dialogs modally (exec by default); tests answer them instead.
    std::function<int(TfrmZentaroListStatusAddGroup&)> ShowGroupDialog;
    std::function<int(TfrmZentaroListStatusAddStatus&)> ShowStatusDialog;

    // (Re)reads both lists from the database and shows them, every group expanded.
    void OpenStatusLists();

    // ---- the focused row: a group (the group level has the focus) or a status
    void FocusGroup(int AID);
    void FocusStatus(int AID);
    bool GroupLevelFocused() const;
    // The focused group, or the group of the focused status; 0 when nothing is focused.
    int FocusedGroupId() const;
    // The focused status; 0 when a group or nothing is focused.
    int FocusedStatusId() const;

public Q_SLOTS:
    void btnAddGroupClick();
    // A status appended to the chosen group (the focused one preselected).
    void btnAddStatusClick();
    // A status inserted at the focused status's place (its group fixed).
    void acnInsertStatusExecute();
    void btnEditClick();
    void btnDeleteClick();
    void btnMoveFirstClick();
    void btnMoveUpClick();
    void btnMoveDownClick();
    void btnMoveLastClick();
    // Writes everything, asks about the custom-status columns, closes with Accepted.
    void btnSaveClick();
    // Closes with Rejected; nothing is written.
    void btnCancelClick();

protected:
    void changeEvent(QEvent* event) override;
    // Cancels a pending edit of either list; what earlier commands changed stays pending.
    void commandFailed() override;

private:
    enum class Kind { None, Group, Status };

    TfrmZentaroListStatus(std::unique_ptr<Query> AGroups, std::unique_ptr<Query> AList, QWidget* parent);
    void retranslate();
    // Installs the row events, opens, and orders by the client index "SortFields".
    static void openList(Query& AQuery, const QString& AIndexFields);
    // Rebuilds the tree from the two lists and marks the focused row again.
    void FillTree();
    // Follows the tree's current row: the lists' current rows and the focus.
    void treeCurrentChanged(QTreeWidgetItem* AItem);
    // Moves both lists to the focused row (the status's group for a status).
    bool locateFocus();
    void MoveStatus(ListPositions::Move AMove);
    void deleteGroup();
    void deleteStatus();
    // FDeleteIDs from the statuses deleted so far.
    void takeDeletedIds();
    // The statement part of the save: the links of the deleted statuses, then both lists.
    bool SaveStatusLists();

    std::unique_ptr<Ui::TfrmZentaroListStatus> ui;
    std::unique_ptr<TZentaroStatusLists> m_lists;
    Kind m_focusKind = Kind::None;
    int m_focusId = 0;
    bool m_filling = false;
};
