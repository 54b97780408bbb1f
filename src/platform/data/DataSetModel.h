#pragma once

// A Qt item model over a dataset: one row per visible row of the dataset (in its current
// order and filter), one column per shown field. Views edit through the dataset; every model
// on one dataset follows it, so several views stay in step. While the dataset's controls are
// disabled the model is silent; enableControls resets it once.

#include "platform/data/DataSet.h"

#include <QAbstractTableModel>
#include <QPointer>

class QItemSelectionModel;

class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        FieldNameRole = Qt::UserRole + 1,  // the field's name (any row)
        OldValueRole,                      // the value before the pending change
        UpdateStatusRole,                  // DataSet::UpdateStatus of the row, as int
        MaxLengthRole,                     // the characters a text field takes; null when unlimited
    };

    explicit DataSetModel(DataSet* dataSet = nullptr, QObject* parent = nullptr);

    DataSet* dataSet() const { return m_ds; }
    void setDataSet(DataSet* dataSet);

    // The fields shown, in order; empty (the default): every visible field.
    void setColumns(const QStringList& fieldNames);
    QStringList columns() const { return m_columnNames; }
    int fieldIndexOfColumn(int column) const;
    int columnOfField(const QString& fieldName) const;

    // Edits post at once (the default); otherwise the row stays in edit until the dataset
    // moves or posts.
    void setAutoPost(bool on) { m_autoPost = on; }
    bool autoPost() const { return m_autoPost; }
    void setReadOnly(bool on) { m_readOnly = on; }
    bool readOnly() const { return m_readOnly; }
    // The message of the last edit the dataset refused.
    QString lastError() const { return m_lastError; }
    // How often the model was reset (views redraw on each).
    int resetCount() const { return m_resetCount; }

    // Keeps a view's current row and the dataset's current row in step.
    void attachSelectionModel(QItemSelectionModel* selection);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

public Q_SLOTS:
    // Moves the dataset to a row of the model.
    void setCurrentRow(int row);

Q_SIGNALS:
    void currentRowChanged(int row);

private:
    void rebuildColumns();
    void onReset();
    void onRowChanged(int row);
    void onRowInserted(int row);
    void onRowRemoved(int row);
    void onRowMoved(int from, int to);
    void onCurrentChanged(int row);

    QPointer<DataSet> m_ds;
    QStringList m_columnNames;
    std::vector<int> m_columns;  // field index per column
    int m_rows = 0;
    bool m_autoPost = true;
    bool m_readOnly = false;
    bool m_syncing = false;
    int m_resetCount = 0;
    QString m_lastError;
    std::vector<QMetaObject::Connection> m_connections;
};
