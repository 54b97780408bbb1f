/*
 * Presents a DataSet to Qt views as a table model: the dataset's signals drive the model's
 * notifications, and edits made in a view go back through the dataset's edit, set and post steps.
 * m_columns maps view columns to field indexes, and m_rows is the row count already announced to
 * the views, so it changes only between matching begin and end calls. Model rows are the dataset's
 * 0-based view positions, whereas setRecNo takes 1-based numbers. The current row travels both
 * ways between the dataset and an attached selection model, with m_syncing stopping the echo.
 */
#include "platform/data/DataSetModel.h"

#include <QItemSelectionModel>

DataSetModel::DataSetModel(DataSet* dataSet, QObject* parent) : QAbstractTableModel(parent)
{
    setDataSet(dataSet);
}

void DataSetModel::setDataSet(DataSet* dataSet)
{
    beginResetModel();
    // Without this the previous dataset would go on driving the model after the switch.
    for (auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_ds = dataSet;
    if (m_ds) {
        m_connections.push_back(connect(m_ds, &DataSet::reset, this, &DataSetModel::onReset));
        m_connections.push_back(connect(m_ds, &DataSet::rowChanged, this, &DataSetModel::onRowChanged));
        m_connections.push_back(connect(m_ds, &DataSet::rowInserted, this, &DataSetModel::onRowInserted));
        m_connections.push_back(connect(m_ds, &DataSet::rowRemoved, this, &DataSetModel::onRowRemoved));
        m_connections.push_back(connect(m_ds, &DataSet::rowMoved, this, &DataSetModel::onRowMoved));
        m_connections.push_back(connect(m_ds, &DataSet::currentChanged, this, &DataSetModel::onCurrentChanged));
    }
    rebuildColumns();
    m_rows = m_ds && m_ds->active() ? m_ds->recordCount() : 0;
    endResetModel();
}

void DataSetModel::setColumns(const QStringList& fieldNames)
{
    beginResetModel();
    m_columnNames = fieldNames;
    rebuildColumns();
    endResetModel();
}

// With no names set, the visible fields are taken in field order. Otherwise the names decide the
// order, hidden fields can be shown, and unknown names are skipped: with ID at 0 and NAME at 1,
// asking for NAME, X, ID gives {1, 0}. Callers wrap this in a model reset, because the column
// count may change.
void DataSetModel::rebuildColumns()
{
    m_columns.clear();
    if (!m_ds)
        return;
    if (m_columnNames.isEmpty()) {
        for (int i = 0; i < m_ds->fieldCount(); ++i)
            if (m_ds->field(i).visible())
                m_columns.push_back(i);
    } else {
        for (const QString& n : m_columnNames)
            if (Field* f = m_ds->findField(n))
                m_columns.push_back(f->index());
    }
}

int DataSetModel::fieldIndexOfColumn(int column) const
{
    return column >= 0 && column < int(m_columns.size()) ? m_columns[size_t(column)] : -1;
}

int DataSetModel::columnOfField(const QString& fieldName) const
{
    if (!m_ds)
        return -1;
    // An unknown name gives -1, which equals no entry in m_columns, so the loop falls through to
    // -1.
    const int fi = m_ds->fieldIndex(fieldName);
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (m_columns[c] == fi)
            return int(c);
    return -1;
}

int DataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int DataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!m_ds || !index.isValid() || index.row() >= m_rows || index.column() >= int(m_columns.size()))
        return {};
    const int fi = m_columns[size_t(index.column())];
    const Field& f = m_ds->field(fi);
    switch (role) {
    case Qt::DisplayRole:
        // A Boolean is drawn as a check box through CheckStateRole, so it has no text here.
        if (f.dataType() == DataType::Boolean)
            return {};
        return m_ds->displayTextAt(index.row(), fi);
    case Qt::EditRole:
        return m_ds->valueAt(index.row(), fi);
    case Qt::CheckStateRole:
        if (f.dataType() != DataType::Boolean)
            return {};
        return m_ds->valueAt(index.row(), fi).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        switch (f.dataType()) {
        case DataType::SmallInt:
        case DataType::Integer:
        case DataType::LargeInt:
        case DataType::Float:
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    case FieldNameRole:
        return f.fieldName();
    // The dataset gives old values and update status for its current row only, so other rows
    // answer with nothing.
    case OldValueRole: {
        if (index.row() == m_ds->currentRow())
            return m_ds->oldValue(fi);
        return {};
    }
    case UpdateStatusRole:
        if (index.row() == m_ds->currentRow())
            return int(m_ds->updateStatus());
        return {};
    case MaxLengthRole:
        // Size 0 means unlimited, so no maximum is reported for it.
        if (f.dataType() == DataType::String && f.size() > 0)
            return f.size();
        return {};
    default:
        return {};
    }
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_ds || m_readOnly || !index.isValid() || index.row() >= m_rows)
        return false;
    if (role != Qt::EditRole && role != Qt::CheckStateRole)
        return false;
    const int fi = m_columns[size_t(index.column())];
    QVariant v = value;
    // Only a full check counts as true; a partially checked value becomes false.
    if (role == Qt::CheckStateRole)
        v = value.toInt() == Qt::Checked;
    m_lastError.clear();
    try {
        // The dataset edits only its current row, so a pending edit on the row being left is
        // posted before moving to the target.
        if (m_ds->currentRow() != index.row()) {
            m_ds->checkBrowseMode();
            m_ds->setRecNo(index.row() + 1);
        }
        m_ds->edit();
        m_ds->field(fi).setValue(v);
        if (m_autoPost)
            m_ds->post();
        return true;
    } catch (const std::exception& e) {
        // A DataSetError carries its message as a QString; the text of other exceptions is read as
        // UTF-8.
        const auto* de = dynamic_cast<const DataSetError*>(&e);
        m_lastError = de ? de->message() : QString::fromUtf8(e.what());
        // With auto-post a failed edit is dropped whole. Without it the row stays in its editing
        // state, keeping values set earlier in other fields.
        if (m_autoPost)
            m_ds->cancel();
        return false;
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A column's field name, so views key their saved layouts by field, not by caption.
    if (role == FieldNameRole && orientation == Qt::Horizontal && m_ds && section >= 0
        && section < int(m_columns.size()))
        return m_ds->field(m_columns[size_t(section)]).fieldName();
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (!m_ds || section < 0 || section >= int(m_columns.size()))
        return {};
    return m_ds->field(m_columns[size_t(section)]).displayLabel();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !m_ds)
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Field& f = m_ds->field(m_columns[size_t(index.column())]);
    // Booleans are toggled by their check box rather than opened in an editor, and blobs get
    // neither flag.
    if (!m_readOnly && !f.readOnly()) {
        if (f.dataType() == DataType::Boolean)
            fl |= Qt::ItemIsUserCheckable;
        else if (f.dataType() != DataType::Blob)
            fl |= Qt::ItemIsEditable;
    }
    return fl;
}

void DataSetModel::setCurrentRow(int row)
{
    // Asking for the row that is already current does nothing, so the dataset is not scrolled
    // needlessly.
    if (!m_ds || !m_ds->active() || row < 0 || row >= m_rows || row == m_ds->currentRow())
        return;
    m_ds->setRecNo(row + 1);
}

void DataSetModel::attachSelectionModel(QItemSelectionModel* selection)
{
    if (!selection)
        return;
    // Turns null when the selection model is destroyed, which the lambda below tests.
    QPointer<QItemSelectionModel> sel(selection);
    connect(selection, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (m_syncing || !current.isValid())
            return;
        m_syncing = true;
        // An exception must not escape into Qt's signal delivery, and m_syncing has to be cleared
        // even when the move fails.
        try {
            setCurrentRow(current.row());
        } catch (...) {
        }
        m_syncing = false;
    });
    connect(this, &DataSetModel::currentRowChanged, selection, [this, sel](int row) {
        if (m_syncing || !sel || row < 0 || row >= m_rows)
            return;
        m_syncing = true;
        // Keeps the user's column while the row follows the dataset; with no current index yet,
        // column 0 is used.
        const int col = sel->currentIndex().isValid() ? sel->currentIndex().column() : 0;
        sel->setCurrentIndex(index(row, std::max(0, col)), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_syncing = false;
    });
}

void DataSetModel::onReset()
{
    beginResetModel();
    // The dataset may have been reopened with other fields, so the old field indexes cannot be
    // kept.
    rebuildColumns();
    m_rows = m_ds && m_ds->active() ? m_ds->recordCount() : 0;
    ++m_resetCount;
    endResetModel();
}

void DataSetModel::onRowChanged(int row)
{
    if (row < 0 || row >= m_rows || m_columns.empty())
        return;
    Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

void DataSetModel::onRowInserted(int row)
{
    beginInsertRows({}, row, row);
    ++m_rows;
    endInsertRows();
}

void DataSetModel::onRowRemoved(int row)
{
    // A row outside the announced count cannot be removed step by step, so the model is rebuilt
    // from the dataset.
    if (row < 0 || row >= m_rows)
        return onReset();
    beginRemoveRows({}, row, row);
    --m_rows;
    endRemoveRows();
}

void DataSetModel::onRowMoved(int from, int to)
{
    if (from == to)
        return;
    // Qt counts the destination before the row is taken out, so a move down needs one more: 1 to 3
    // passes 4, while 3 to 1 passes 1. endMoveRows may only follow when Qt accepted the move.
    if (beginMoveRows({}, from, from, {}, to > from ? to + 1 : to))
        endMoveRows();
}

void DataSetModel::onCurrentChanged(int row) { Q_EMIT currentRowChanged(row); }
