#pragma once

// The collection page's "Keywords / Status" tab tsKeywords: the status grid dbgStatus (the
// groups with their statuses under them) and the status commands Add Status, Insert Status,
// Add Group, Insert Group, Edit, Delete and Customize... in two columns above it (also the
// grid's context menu).
//
// The tab keeps the grid's focus across every rebuild of its model and enables the commands
// for what is focused; the page runs the commands (it owns the two status lists).

#include <QWidget>

#include <memory>

namespace Ui {
class TZentaroCollectionStatusTab;
}
class QAction;
class QModelIndex;
class QLabel;
class QTreeView;
class Query;
class TCollectionStatusTreeModel;

// What the status grid's focus is on: a group (also the placeholder row of an empty one) or a
// status, with its ID and its group's ID; all 0 when nothing is focused.
struct TCollectionStatusFocus
{
    bool group = false;
    qint64 id = 0;
    qint64 groupId = 0;
};

class TZentaroCollectionStatusTab : public QWidget
{
    Q_OBJECT

public:
    // AGroups / AStatuses: the page's status groups and statuses, which the grid shows and
    // whose current rows follow the grid's focus.
    TZentaroCollectionStatusTab(Query* AGroups, Query* AStatuses, QWidget* parent = nullptr);
    ~TZentaroCollectionStatusTab() override;

    // ---- controls (object names are the component names)
    QTreeView* dbgStatus = nullptr;
    QLabel* labAssignedKeywords = nullptr;  // the focused item's keywords, ", "-separated
    TCollectionStatusTreeModel* tvStatusGroup = nullptr;
    QAction* acnAddStatus = nullptr;
    QAction* acnInsertStatus = nullptr;
    QAction* acnAddGroup = nullptr;
    QAction* acnInsertGroup = nullptr;
    QAction* acnStatusEdit = nullptr;
    QAction* acnStatusDelete = nullptr;
    QAction* acnStatusCustomize = nullptr;

    void retranslate();
    TCollectionStatusFocus StatusFocus() const;
    void FocusStatusRow(bool AGroup, qint64 AId);
    // Enables the commands for the focus and the open lists.
    void updateStatusActions();

private:
    void statusFocusChanged(const QModelIndex& ACurrent);
    void restoreStatusFocus();

    std::unique_ptr<Ui::TZentaroCollectionStatusTab> ui;
    Query* tabStatusGroup;
    Query* tabStatusList;
    TCollectionStatusFocus FStatusFocus;
    bool FStatusFocusRestoring = false;
};
