/*
 * Presents two flat datasets as a one-column tree of two levels, groups on top and statuses
 * beneath. build() fills m_tree with group IDs and dataset row numbers only; data() reads names,
 * ticks and colours from the datasets on demand through those rows. An index carries 0 in its
 * internalId for a group, or the group's position plus one for a row below it, and parent() works
 * back from that number. Change signals of the datasets run rebuild(), which keeps the stored row
 * numbers in step.
 */
#include "collection/ZentaroCollectionStatusTree.h"

#include "framework/DataModuleHalvard.h"
#include "platform/data/DataSet.h"

#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace {

// internalId of a top-level (group) index.
constexpr quintptr kGroupLevel = 0;

// Each icon is drawn once per colour index and then served from a static cache. The cache has no
// lock and QPixmap belongs to the user-interface thread, so call it from there only.
QIcon swatch(int AColorIndex)
{
    static QHash<int, QIcon> cache;
    auto it = cache.find(AColorIndex);
    if (it != cache.end())
        return *it;
    const QVector<QColor>& colors = TDMHalvard::statusColors();
    QPixmap pixmap(32, 16);
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is copied into an icon.
        QPainter p(&pixmap);
        // value() yields a default colour for an index outside the list, where at() would assert.
        p.fillRect(QRect(0, 2, 32, 12), colors.value(AColorIndex));
        p.setPen(QColor(0, 0, 0, 60));
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, so 31 by 11
        // puts the outline exactly on the edge of the 32 by 12 fill.
        p.drawRect(QRect(0, 2, 31, 11));
    }
    return *cache.insert(AColorIndex, QIcon(pixmap));
}

} // namespace

TCollectionStatusTreeModel::TCollectionStatusTreeModel(DataSet* AGroups, DataSet* AStatuses, QObject* parent)
    : QAbstractItemModel(parent), m_groups(AGroups), m_statuses(AStatuses)
{
    for (DataSet* ds : {AGroups, AStatuses}) {
        if (!ds)
            continue;
        connect(ds, &DataSet::reset, this, &TCollectionStatusTreeModel::rebuild);
        connect(ds, &DataSet::rowChanged, this, &TCollectionStatusTreeModel::rebuild);
        connect(ds, &DataSet::rowInserted, this, &TCollectionStatusTreeModel::rebuild);
        connect(ds, &DataSet::rowRemoved, this, &TCollectionStatusTreeModel::rebuild);
        connect(ds, &DataSet::rowMoved, this, &TCollectionStatusTreeModel::rebuild);
    }
    // No view can be attached during construction, so the tree is built without the reset signals
    // of rebuild().
    build();
}

// The reset invalidates every index held outside, persistent ones included. Callers that want
// their row back must remember its ID and look it up again with groupIndex() or statusIndex().
void TCollectionStatusTreeModel::rebuild()
{
    beginResetModel();
    build();
    endResetModel();
}

// Each early return leaves a usable tree: empty without groups, or groups that all show their
// placeholder when the statuses cannot be read.
void TCollectionStatusTreeModel::build()
{
    m_tree.clear();
    if (!m_groups || !m_groups->active())
        return;
    const int groupId = m_groups->fieldIndex(QStringLiteral("ID"));
    if (groupId < 0)
        return;
    for (int row = 0; row < m_groups->recordCount(); ++row)
        m_tree.push_back({m_groups->valueAt(row, groupId).toLongLong(), row, {}});
    if (!m_statuses || !m_statuses->active())
        return;
    const int statusGroup = m_statuses->fieldIndex(QStringLiteral("GROUP_ID"));
    if (statusGroup < 0)
        return;
    // With group IDs 5 and 9 and statuses whose GROUP_ID is 9, 5, 9, group 5 gets row 1 and group
    // 9 gets rows 0 and 2.
    for (int row = 0; row < m_statuses->recordCount(); ++row) {
        const QVariant group = m_statuses->valueAt(row, statusGroup);
        // A null would convert to 0 and could match a group whose ID is 0.
        if (group.isNull())
            continue;
        const qint64 id = group.toLongLong();
        // The first group with the ID takes the status. A status whose group is not found stays
        // out of the tree.
        for (Group& g : m_tree)
            if (g.id == id) {
                g.statuses.push_back(row);
                break;
            }
    }
}

// AGroup is a position in m_tree and is not checked here, so the caller must do that. A missing
// dataset or field gives an invalid value, which reads as empty text or 0.
QVariant TCollectionStatusTreeModel::groupValue(int AGroup, const char* AField) const
{
    const int field = m_groups ? m_groups->fieldIndex(QString::fromLatin1(AField)) : -1;
    return field < 0 ? QVariant() : m_groups->valueAt(m_tree[size_t(AGroup)].row, field);
}

// ARow is a row of the status dataset, not the position under the group.
QVariant TCollectionStatusTreeModel::statusValue(int ARow, const char* AField) const
{
    const int field = m_statuses ? m_statuses->fieldIndex(QString::fromLatin1(AField)) : -1;
    return field < 0 ? QVariant() : m_statuses->valueAt(ARow, field);
}

QModelIndex TCollectionStatusTreeModel::groupIndex(qint64 AGroupId) const
{
    for (size_t i = 0; i < m_tree.size(); ++i)
        if (m_tree[i].id == AGroupId)
            return createIndex(int(i), 0, kGroupLevel);
    return {};
}

// Searches only statuses that found a place under a group, reading each ID from the dataset. The
// position plus one in the internalId keeps 0 free for groups.
QModelIndex TCollectionStatusTreeModel::statusIndex(qint64 AStatusId) const
{
    const int field = m_statuses ? m_statuses->fieldIndex(QStringLiteral("ID")) : -1;
    if (field < 0)
        return {};
    for (size_t g = 0; g < m_tree.size(); ++g)
        for (size_t i = 0; i < m_tree[g].statuses.size(); ++i)
            if (m_statuses->valueAt(m_tree[g].statuses[i], field).toLongLong() == AStatusId)
                return createIndex(int(i), 0, quintptr(g + 1));
    return {};
}

// An invalid index also has internalId 0, hence the validity test.
bool TCollectionStatusTreeModel::isGroup(const QModelIndex& AIndex)
{
    return AIndex.isValid() && AIndex.internalId() == kGroupLevel;
}

// A real status answers IdRole with a number even if its ID is null, so a row below a group
// without that role is the placeholder.
bool TCollectionStatusTreeModel::isPlaceholder(const QModelIndex& AIndex)
{
    return AIndex.isValid() && !isGroup(AIndex) && !AIndex.data(IdRole).isValid();
}

qint64 TCollectionStatusTreeModel::idOf(const QModelIndex& AIndex)
{
    const QVariant id = AIndex.isValid() ? AIndex.data(IdRole) : QVariant();
    return id.isValid() ? id.toLongLong() : 0;
}

qint64 TCollectionStatusTreeModel::groupIdOf(const QModelIndex& AIndex) const
{
    if (!AIndex.isValid())
        return 0;
    // For a row below a group, an internalId of 3 means the group at position 2.
    const size_t g = isGroup(AIndex) ? size_t(AIndex.row()) : size_t(AIndex.internalId() - 1);
    return g < m_tree.size() ? m_tree[g].id : 0;
}

QModelIndex TCollectionStatusTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < int(m_tree.size()) ? createIndex(row, 0, kGroupLevel) : QModelIndex();
    // rowCount() counts the placeholder, so row 0 of an empty group gets an index too. Rows below
    // a group have no children.
    if (!isGroup(parent) || row >= rowCount(parent))
        return {};
    return createIndex(row, 0, quintptr(parent.row() + 1));
}

QModelIndex TCollectionStatusTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == kGroupLevel)
        return {};
    return createIndex(int(child.internalId() - 1), 0, kGroupLevel);
}

int TCollectionStatusTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_tree.size());
    if (!isGroup(parent) || parent.row() >= int(m_tree.size()))
        return 0;
    // An empty group has its placeholder row.
    return qMax(1, int(m_tree[size_t(parent.row())].statuses.size()));
}

int TCollectionStatusTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TCollectionStatusTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (isGroup(index)) {
        if (size_t(index.row()) >= m_tree.size())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return groupValue(index.row(), "NAME").toString().trimmed();
        case Qt::FontRole: {
            QFont font;
            font.setBold(true);
            return font;
        }
        case IdRole:
            return m_tree[size_t(index.row())].id;
        case IsGroupRole:
            return true;
        case SystemRole:
            return groupValue(index.row(), "SYS").toInt() == 1;
        default:
            return {};
        }
    }
    const size_t g = size_t(index.internalId() - 1);
    if (g >= m_tree.size())
        return {};
    const std::vector<int>& rows = m_tree[g].statuses;
    // Leaving IdRole unanswered here is what isPlaceholder() relies on.
    if (rows.empty()) {
        if (role == Qt::DisplayRole)
            return tr("<No records in this group>");
        if (role == Qt::ForegroundRole)
            return QColor(Qt::gray);
        if (role == IsGroupRole)
            return false;
        return {};
    }
    if (size_t(index.row()) >= rows.size())
        return {};
    const int row = rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return statusValue(row, "NAME").toString().trimmed();
    case Qt::CheckStateRole:
        // The focused item's statuses, ticked (clickable when the checks are editable).
        return statusValue(row, "CHECKED").toInt() == 1 ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole: {
        const QVariant color = statusValue(row, "COLOR_INDEX");
        // Only positions inside the palette get a swatch; null, negative or too large numbers show
        // none.
        if (color.isNull() || color.toInt() < 0 || color.toInt() >= TDMHalvard::statusColors().size())
            return {};
        return swatch(color.toInt());
    }
    case IdRole:
        return statusValue(row, "ID").toLongLong();
    case IsGroupRole:
        return false;
    case SystemRole:
        return statusValue(row, "SYS").toInt() == 1;
    // Passes the stored number on without the palette check that the swatch makes; only null
    // becomes -1.
    case ColorIndexRole: {
        const QVariant color = statusValue(row, "COLOR_INDEX");
        return color.isNull() ? -1 : color.toInt();
    }
    default:
        return {};
    }
}

Qt::ItemFlags TCollectionStatusTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (isPlaceholder(index))
        return Qt::ItemIsEnabled;
    if (m_checksEditable && !isGroup(index))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool TCollectionStatusTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !m_checksEditable || !index.isValid() || isGroup(index) || isPlaceholder(index))
        return false;
    // Nothing is stored and no dataChanged is sent: the tick shown comes from CHECKED, so it
    // changes once the dataset does.
    Q_EMIT checkChanged(idOf(index), value.toInt() == Qt::Checked);
    return true;
}
