#pragma once

// The item model of the status grid dbgStatus on the collection page's Keywords / Status tab:
// the status groups (tvStatusGroup) as top-level rows in the order of the group list, and
// under each group its statuses (tvStatusList: the rows of the status list whose GROUP_ID is
// the group's ID) in the order of the status list. An empty group shows one placeholder row,
// "<No records in this group>", which is not selectable.
//
// One column: the NAME, groups in bold, a status with a colour with its swatch. The model
// follows both datasets: any change of either rebuilds it (the lists are short), so views keep
// their expanded state only through the caller (expand all after a reset).

#include <QAbstractItemModel>
#include <QPointer>

#include <vector>

class DataSet;

class TCollectionStatusTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,  // the row's ID (qint64); none for the placeholder
        IsGroupRole,                // true on group rows
        SystemRole,                 // SYS = 1
        ColorIndexRole,             // COLOR_INDEX (-1 none)
    };

    TCollectionStatusTreeModel(DataSet* AGroups, DataSet* AStatuses, QObject* parent = nullptr);

    // The index of the group or status with that ID (invalid when none).
    QModelIndex groupIndex(qint64 AGroupId) const;
    QModelIndex statusIndex(qint64 AStatusId) const;
    static bool isGroup(const QModelIndex& AIndex);
    static bool isPlaceholder(const QModelIndex& AIndex);
    // The ID of a group or status row (0 for the placeholder and invalid indexes).
    static qint64 idOf(const QModelIndex& AIndex);
    // The group ID of a row: its own for a group, its parent's for a status or placeholder.
    qint64 groupIdOf(const QModelIndex& AIndex) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Rebuilds from the datasets now (the model does this itself on their changes).
    void rebuild();

    // With AOn the ticks of the statuses can be clicked: the model then only reports the new
    // tick (checkChanged); whoever links the status sets CHECKED.
    void setChecksEditable(bool AOn) { m_checksEditable = AOn; }
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void checkChanged(qint64 AStatusId, bool AChecked);

private:
    struct Group
    {
        qint64 id = 0;
        int row = 0;               // view row in the group list
        std::vector<int> statuses; // view rows in the status list
    };
    void build();
    QVariant groupValue(int AGroup, const char* AField) const;
    QVariant statusValue(int ARow, const char* AField) const;

    QPointer<DataSet> m_groups;
    QPointer<DataSet> m_statuses;
    std::vector<Group> m_tree;
    bool m_checksEditable = false;
};
