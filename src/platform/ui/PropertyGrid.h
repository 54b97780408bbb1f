#pragma once

// A vertical grid: rows of caption and value, grouped under collapsible category rows. A row
// shows either a value of its own or a column of one row of a source model (the details of the
// current record); editing a value writes it back through the source model's setData. A row
// may offer a fixed list of choices (a combo box), be read-only, span several text lines, or
// be painted by a delegate of its own (a picture, status marks).

#include <QAbstractItemModel>
#include <QPointer>
#include <QColor>
#include <QTreeView>
#include <QVariantList>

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
    // With choices: the value each choice stands for (a lookup: the row shows the choice of its
    // value, and choosing writes the value). Empty: the choice's text is the value.
    QVariantList choiceValues = {};
    // With choices and no choice values: other text than the choices may be typed.
    bool choicesEditable = false;
    // A bound row may show another column of the source than the one it edits (a name for an
    // id); empty: the edited column.
    QString displayKey = {};
    // Non-empty: a small button with this text at the right end of the value cell; a click on
    // it emits PropertyGrid::rowButtonClicked (and starts no editing).
    QString buttonText = {};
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
    // While the grid is read-only, this one row (by name) may still be edited; empty: none.
    void setEditingRow(const QString& name);
    QString editingRow() const;
    // The name of the row an index of the grid is on (empty for none or a category).
    QString rowName(const QModelIndex& index) const;
    // The choices of a row (and their values for a lookup), replaced.
    void setChoices(const QString& name, const QStringList& choices, const QVariantList& values = {});

    // The source: rows bound by sourceKey show row `row` of the model.
    void setSourceModel(QAbstractItemModel* model);
    QAbstractItemModel* sourceModel() const;
    void setSourceRow(int row);
    int sourceRow() const;

    QVariant value(const QString& name) const;
    // Sets a row's value (through the source for bound rows); false when refused.
    bool setValue(const QString& name, const QVariant& value);
    QString displayText(const QString& name) const;

    // Where a row's button is drawn in the viewport (empty without a button).
    QRect buttonRect(const QString& name) const;
    // The button's place in a value cell.
    static QRect buttonRectIn(const QRect& ACell);

    // The ground of the category rows and of the row captions; an invalid colour (the default)
    // lets the style paint them.
    void setCategoryBackground(const QColor& colour);
    QColor categoryBackground() const { return m_categoryBackground; }
    void setHeaderBackground(const QColor& colour);
    QColor headerBackground() const { return m_headerBackground; }

    // The model index of a row's value cell (for tests and custom editing).
    QModelIndex valueIndex(const QString& name) const;

Q_SIGNALS:
    void valueChanged(const QString& name, const QVariant& value);
    // An editor of the row is about to be made (its choices may still be replaced).
    void editorOpening(const QString& name);
    // The row's button was clicked.
    void rowButtonClicked(const QString& name);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    PropertyGridModel* m_model;
    QColor m_categoryBackground;
    QColor m_headerBackground;
};
