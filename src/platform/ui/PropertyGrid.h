#pragma once

// A vertical grid: rows of caption and value, grouped under collapsible category rows. A row
// shows either a value of its own or a column of one row of a source model (the details of the
// current record); editing a value writes it back through the source model's setData. A row
// may offer a fixed list of choices (a combo box), be read-only, span several text lines, or
// be painted by a delegate of its own (a picture, status marks).

#include <QAbstractItemModel>
#include <QPointer>
#include <QTreeView>

class QAbstractItemDelegate;
class PropertyGridModel;

struct PropertyRow
{
    QString name;       // object name of the row, unique in the grid
    QString caption;
    QString category;   // name of the category row; empty: at the top level
    QString sourceKey;  // column of the source model (header key or caption); empty: own value
    bool readOnly = false;
    QStringList choices = {};  // non-empty: the editor is a combo box of these texts
    int lines = 1;
    QAbstractItemDelegate* delegate = nullptr;  // paints the value instead of its text
};

class PropertyGrid : public QTreeView
{
    Q_OBJECT

public:
    static constexpr int ColumnKeyRole = Qt::UserRole + 1;

    explicit PropertyGrid(QWidget* parent = nullptr);

    void addCategory(const QString& name, const QString& caption);
    void addRow(const PropertyRow& row);
    void clearRows();
    QStringList rowNames() const;
    QString caption(const QString& name) const;
    void setCaption(const QString& name, const QString& caption);

    void setRowVisible(const QString& name, bool visible);
    bool isRowVisible(const QString& name) const;
    void setCategoryExpanded(const QString& name, bool expanded);
    bool isCategoryExpanded(const QString& name) const;
    void setCaptionWidth(int width);
    int captionWidth() const { return columnWidth(0); }
    void setReadOnly(bool readOnly);  // the whole grid
    bool isReadOnly() const;

    // The source: rows bound by sourceKey show row `row` of the model.
    void setSourceModel(QAbstractItemModel* model);
    QAbstractItemModel* sourceModel() const;
    void setSourceRow(int row);
    int sourceRow() const;

    QVariant value(const QString& name) const;
    // Sets a row's value (through the source for bound rows); false when refused.
    bool setValue(const QString& name, const QVariant& value);
    QString displayText(const QString& name) const;

    // The model index of a row's value cell (for tests and custom editing).
    QModelIndex valueIndex(const QString& name) const;

Q_SIGNALS:
    void valueChanged(const QString& name, const QVariant& value);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    PropertyGridModel* m_model;
};
