/*
 * Shows named rows of caption and value in a two-column tree and keeps them in step with one row
 * of a source model. PropertyGrid builds and changes the node list, the model answers the tree
 * view from it and looks bound values up in the source at each request, and the delegate paints
 * cells and makes editors. An edit goes from the editor through setData() to the source, whose
 * dataChanged signal comes back through onSourceDataChanged() to repaint the cells it touches.
 * Categories have to be added before the rows that name them.
 */
#include "platform/ui/PropertyGrid.h"

#include "platform/ui/FieldEditorDelegate.h"

#include <QHash>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QPainter>
#include <QStyledItemDelegate>

// ---- model: categories at the top level with their rows as children; rows without a
// category at the top level too. Column 0 the caption, column 1 the value. ----

class PropertyGridModel : public QAbstractItemModel
{
public:
    // One category or one row. A category uses only name and caption of its row part and fills
    // children; a plain row keeps children empty and may have a category as parent.
    struct Node
    {
        PropertyRow row;
        bool isCategory = false;
        // The value of a row without a sourceKey. Bound rows leave it unused, as data() and
        // setData() go to the source for them.
        QVariant ownValue;
        int parent = -1;  // index into m_nodes of the category, -1 top level
        // Node ids in display order: the position in this list is the row number under the
        // category.
        QList<int> children;
    };

    explicit PropertyGridModel(PropertyGrid* grid)
        : QAbstractItemModel(grid)
    {
    }

    using QAbstractItemModel::beginInsertRows;
    using QAbstractItemModel::beginResetModel;
    using QAbstractItemModel::endInsertRows;
    using QAbstractItemModel::endResetModel;

    // A node's position here is its id, held by parent, children, top and the internal id of model
    // indexes. Nodes are therefore only appended, or dropped all together by clearRows(); taking
    // one out or sorting the list would make the other ids point at the wrong nodes. PropertyGrid
    // changes the list itself, between the begin and end calls made public above.
    QList<Node> nodes;
    QList<int> top;
    // Turns null by itself when the source is destroyed. columnOfKey() tests it first, which keeps
    // lookups from reaching a dead model.
    QPointer<QAbstractItemModel> source;
    // -1 means no record: bound rows then have no source cell and show nothing.
    int sourceRow = -1;
    bool readOnly = false;
    QString editingRow;
    std::vector<QMetaObject::Connection> connections;
    // The cast holds because the constructor accepts only a PropertyGrid as parent; the model must
    // not be moved to another one.
    PropertyGrid* grid() const { return static_cast<PropertyGrid*>(QObject::parent()); }

    // The first match wins, and categories share their names with rows: a row named like an
    // earlier category cannot be reached by name.
    int find(const QString& name) const
    {
        for (int i = 0; i < nodes.size(); ++i)
            if (nodes[i].row.name == name)
                return i;
        return -1;
    }

    // Nodes do not store their row number, so it is searched in the list they belong to. With node
    // 0 a category holding children 1 and 2, indexOfNode(2, 1) gives row 1, column 1, id 2. For -1
    // the result is the invalid index, the root; parent() and addRow() rely on that at the top
    // level.
    QModelIndex indexOfNode(int n, int column) const
    {
        if (n < 0)
            return {};
        const int p = nodes[n].parent;
        const int r = p < 0 ? int(top.indexOf(n)) : int(nodes[p].children.indexOf(n));
        return createIndex(r, column, quintptr(n));
    }

    int nodeOf(const QModelIndex& index) const { return index.isValid() ? int(index.internalId()) : -1; }

    int sourceColumn(const Node& node) const { return columnOfKey(node.row.sourceKey); }

    // The source's columns by key (lower case), read once per change of the source's columns:
    // every change of a source row asks for the column of each property.
    mutable QHash<QString, int> keyColumns;
    // Has to turn false whenever the source or its columns change, or rows would read and write
    // the wrong columns.
    mutable bool keyColumnsRead = false;

    // The key of a column is its ColumnKeyRole header text, or its caption where that is empty;
    // upper and lower case count as the same. With the keys id, name, id the loop stores id as 2,
    // name as 1, then overwrites id with 0. The result is -1 without a source and for an empty or
    // unknown key.
    int columnOfKey(const QString& AKey) const
    {
        if (!source || AKey.isEmpty())
            return -1;
        if (!keyColumnsRead) {
            keyColumns.clear();
            // From the right, so that the first column of a key wins.
            for (int c = source->columnCount() - 1; c >= 0; --c) {
                QString key = source->headerData(c, Qt::Horizontal, PropertyGrid::ColumnKeyRole).toString();
                if (key.isEmpty())
                    key = source->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                keyColumns.insert(key.toLower(), c);
            }
            keyColumnsRead = true;
        }
        return keyColumns.value(AKey.toLower(), -1);
    }

    // The source cell a row edits, worked out anew at each call so that no index has to outlive a
    // change of the source. The column is tested first: without a source it is -1, so rowCount()
    // is not called on null.
    QModelIndex sourceIndex(const Node& node) const
    {
        const int c = sourceColumn(node);
        if (c < 0 || sourceRow < 0 || sourceRow >= source->rowCount())
            return {};
        return source->index(sourceRow, c);
    }

    // Decided by the key alone: a bound row whose column or record is missing shows nothing and
    // does not fall back to ownValue.
    bool isBound(const Node& node) const { return !node.row.sourceKey.isEmpty(); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override
    {
        if (column < 0 || column > 1)
            return {};
        const int p = nodeOf(parent);
        const QList<int>& list = p < 0 ? top : nodes[p].children;
        if (row < 0 || row >= list.size())
            return {};
        return createIndex(row, column, quintptr(list[row]));
    }

    QModelIndex parent(const QModelIndex& child) const override
    {
        const int n = nodeOf(child);
        return n < 0 ? QModelIndex() : indexOfNode(nodes[n].parent, 0);
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // Only column 0 has children, matching parent(), which gives the category's index at
        // column 0.
        if (parent.isValid() && parent.column() != 0)
            return 0;
        const int p = nodeOf(parent);
        return p < 0 ? int(top.size()) : int(nodes[p].children.size());
    }

    int columnCount(const QModelIndex& = {}) const override { return 2; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const int n = nodeOf(index);
        if (n < 0)
            return {};
        const Node& node = nodes[n];
        // Captions and categories end here, so the code below deals with value cells only. The
        // second cell of a category stays empty because its caption spans both columns.
        if (index.column() == 0 || node.isCategory) {
            if (index.column() == 1)
                return {};
            if (role == Qt::DisplayRole)
                return node.row.caption;
            if (role == Qt::FontRole && node.isCategory) {
                QFont f = grid()->font();
                f.setBold(true);
                return f;
            }
            if (role == Qt::ToolTipRole)
                return node.row.caption;
            return {};
        }
        // Values start at the caption line whatever the source aligns them to: a number put to
        // the right edge goes out of sight once the value column is wider than a narrow grid.
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        if (isBound(node)) {
            const QModelIndex si = sourceIndex(node);
            if (!si.isValid())
                return {};
            // Only the display role is redirected. The edit role still gives the edited column, so
            // an editor works on the id while the cell shows the name. If the display column is
            // missing, the choices are tried next, then the source's own text.
            if (role == Qt::DisplayRole && !node.row.displayKey.isEmpty()) {
                const int c = columnOfKey(node.row.displayKey);
                if (c >= 0)
                    return source->index(si.row(), c).data(role);
            }
            if (role == Qt::DisplayRole && !node.row.choiceValues.isEmpty()) {
                // Compared as text, so a number 2 in the source matches a choice value "2". With
                // the values 1, 2 and the choices Open, Closed, a 2 shows Closed. A null or
                // unlisted value falls through to the source's own text.
                const QVariant v = si.data(Qt::EditRole);
                for (int i = 0; i < node.row.choiceValues.size() && i < node.row.choices.size(); ++i)
                    if (!v.isNull() && node.row.choiceValues[i].toString() == v.toString())
                        return node.row.choices[i];
            }
            return si.data(role);
        }
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return node.ownValue;
        return {};
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        const int n = nodeOf(index);
        // flags() brings the grounds for refusal together: a category, a read-only row or grid, a
        // source cell that is absent or not editable. PropertyGrid::setValue() comes through here
        // too, so code is held to the same rules as the user.
        if (n < 0 || index.column() != 1 || !(flags(index) & Qt::ItemIsEditable))
            return false;
        Node& node = nodes[n];
        if (isBound(node)) {
            // No dataChanged is emitted for a bound row: announcing the change is left to the
            // source, and onSourceDataChanged() passes it on.
            const QModelIndex si = sourceIndex(node);
            if (!si.isValid() || !source->setData(si, value, role))
                return false;
        } else {
            if (role != Qt::EditRole)
                return false;
            node.ownValue = value;
            Q_EMIT dataChanged(index, index);
        }
        // The value is read back instead of handing on the argument, since the source may have
        // stored it in another form.
        Q_EMIT grid()->valueChanged(node.row.name, data(index, Qt::EditRole));
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        const int n = nodeOf(index);
        if (n < 0)
            return Qt::NoItemFlags;
        const Node& node = nodes[n];
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (node.isCategory || index.column() == 0)
            return f;
        if (isBound(node)) {
            const QModelIndex si = sourceIndex(node);
            // Without a record or a matching column the value cell is not enabled, though its row
            // can still be selected.
            if (!si.isValid())
                return Qt::ItemIsSelectable;
            // Both sides have to agree: the grid's own rules and the flag of the source cell.
            if (editable(node) && (si.flags() & Qt::ItemIsEditable))
                f |= Qt::ItemIsEditable;
        } else if (editable(node)) {
            f |= Qt::ItemIsEditable;
        }
        return f;
    }

    // The row's own readOnly comes first; editingRow lifts only the lock of the whole grid. In a
    // read-only grid with editingRow "note", the row note can be edited and the others cannot, and
    // note cannot either if it is marked readOnly itself.
    bool editable(const Node& node) const
    {
        if (node.row.readOnly)
            return false;
        return !readOnly || (!editingRow.isEmpty() && node.row.name == editingRow);
    }

    // For changes that may touch any bound row, such as another record or a reset of the source.
    // Rows with a value of their own do not depend on the source and are left out.
    void refreshValues()
    {
        for (int i = 0; i < nodes.size(); ++i)
            if (!nodes[i].isCategory && isBound(nodes[i])) {
                const QModelIndex idx = indexOfNode(i, 1);
                Q_EMIT dataChanged(idx, idx);
            }
    }

    void onSourceDataChanged(const QModelIndex& tl, const QModelIndex& br)
    {
        if (sourceRow < tl.row() || sourceRow > br.row())
            return;
        for (int i = 0; i < nodes.size(); ++i) {
            const int c = nodes[i].isCategory ? -1 : sourceColumn(nodes[i]);
            const int d = nodes[i].isCategory ? -1 : columnOfKey(nodes[i].row.displayKey);
            // A row is touched through the column it edits or the one it displays. If columns 2 to
            // 3 changed, a row that edits column 1 but displays column 3 is repainted. A missing
            // column is -1 and stays outside, as valid ranges start at 0.
            if ((c >= tl.column() && c <= br.column()) || (d >= tl.column() && d <= br.column())) {
                const QModelIndex idx = indexOfNode(i, 1);
                Q_EMIT dataChanged(idx, idx);
            }
        }
    }
};

// ---- delegate: row lines, combo box editors, and the rows' own painters ----

namespace {

// Works on indexes of the grid and finds the settings of a row through the model's nodes; the
// exception is a row's own delegate, which is handed an index of the source.
class PropertyDelegate : public QStyledItemDelegate
{
public:
    PropertyDelegate(PropertyGrid* grid, PropertyGridModel* model)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
        , m_model(model)
    {
    }

    // The pointer leads into the node list, so it must not be kept across anything that may add or
    // clear rows, a signal included.
    const PropertyGridModel::Node* node(const QModelIndex& index) const
    {
        const int n = m_model->nodeOf(index);
        return n < 0 ? nullptr : &m_model->nodes[n];
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const PropertyGridModel::Node* nd = node(index);
        if (nd && index.column() == 1 && nd->row.delegate) {
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            // The style is to draw only the ground of the cell here; text left in would show
            // beneath what the row's own delegate paints.
            opt.text.clear();
            opt.features &= ~QStyleOptionViewItem::HasDisplay;
            const QWidget* w = option.widget;
            (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
            // The row's delegate reads the source cell directly, so it sees the source's roles
            // unaltered. A row without a source cell, which includes any row without a sourceKey,
            // gets the empty ground only.
            const QModelIndex si = m_model->sourceIndex(*nd);
            if (si.isValid()) {
                QStyleOptionViewItem cell = option;
                // Selection and focus belong to the ground drawn above; left set, they could be
                // drawn a second time over it.
                cell.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
                nd->row.delegate->paint(painter, cell, si);
            }
        } else {
            QStyleOptionViewItem opt = option;
            if (nd && nd->row.lines > 1 && index.column() == 1)
                opt.displayAlignment = Qt::AlignLeft | Qt::AlignTop;
            QStyledItemDelegate::paint(painter, opt, index);
        }
        // Drawn after the value so that it lies on top. buttonRect() uses the same buttonRectIn()
        // for the mouse, so the drawn button and the area that reacts agree.
        if (nd && index.column() == 1 && !nd->row.buttonText.isEmpty()) {
            QStyleOptionButton button;
            button.rect = PropertyGrid::buttonRectIn(option.rect);
            button.text = nd->row.buttonText;
            button.state = QStyle::State_Enabled | QStyle::State_Raised;
            const QWidget* w = option.widget;
            (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_PushButton, &button, painter, w);
        }
        // Grid lines: under every row, and between caption and value.
        painter->save();
        painter->setPen(option.palette.color(QPalette::Midlight));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        // A category has no line here because its caption runs across both columns.
        if (index.column() == 0 && nd && !nd->isCategory)
            painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        const PropertyGridModel::Node* nd = node(index);
        const int lineHeight = option.fontMetrics.height() + 6;
        // With a font height of 14 and 3 lines this asks for (14 + 6) * 3 = 60 pixels. A larger
        // hint of the base class stays, and a line count below 1 counts as 1.
        s.setHeight(qMax(s.height(), lineHeight * (nd ? qMax(1, nd->row.lines) : 1)));
        return s;
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The signal comes before the choices are read, so a handler can call setChoices() and the
        // combo box is filled with the new ones. The node is looked up again afterwards, as the
        // handler may have changed the list the first pointer leads into.
        if (const PropertyGridModel::Node* opening = node(index))
            Q_EMIT m_grid->editorOpening(opening->row.name);
        const PropertyGridModel::Node* nd = node(index);
        if (nd && !nd->row.choices.isEmpty()) {
            auto* combo = new QComboBox(parent);
            // A choice beyond the end of choiceValues gets an invalid QVariant as its value.
            for (int i = 0; i < nd->row.choices.size(); ++i)
                combo->addItem(nd->row.choices[i], i < nd->row.choiceValues.size() ? nd->row.choiceValues[i] : QVariant());
            // In a lookup, typed text would have no value to write, so free text is allowed only
            // without choice values.
            combo->setEditable(nd->row.choicesEditable && nd->row.choiceValues.isEmpty());
            combo->setFrame(false);
            return combo;
        }
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        FieldEditorDelegate::capLength(editor, index);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            const PropertyGridModel::Node* nd = node(index);
            const QString value = index.data(Qt::EditRole).toString();
            // A lookup is found by its value, other combo boxes by their text. What is not in the
            // list gives -1, no current choice.
            if (nd && !nd->row.choiceValues.isEmpty())
                combo->setCurrentIndex(combo->findData(index.data(Qt::EditRole)));
            else
                combo->setCurrentIndex(combo->findText(value));
            // Has to follow setCurrentIndex(): an index of -1 empties the edit line, and this puts
            // back a text that is not among the choices.
            if (combo->isEditable())
                combo->setEditText(value);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            const PropertyGridModel::Node* nd = node(index);
            if (nd && !nd->row.choiceValues.isEmpty()) {
                // With no current choice nothing is written, so opening and closing the editor on
                // an unlisted value leaves that value in the source.
                if (combo->currentIndex() >= 0)
                    model->setData(index, combo->currentData(), Qt::EditRole);
                return;
            }
            model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    PropertyGrid* m_grid;
    PropertyGridModel* m_model;
};

} // namespace

PropertyGrid::PropertyGrid(QWidget* parent)
    : QTreeView(parent)
    , m_model(new PropertyGridModel(this))
{
    // The model comes first, as the settings for column 0 further down need the header to have
    // that section.
    setModel(m_model);
    // setItemDelegate() takes no ownership; the delegate is freed as a child of the grid, like the
    // model.
    setItemDelegate(new PropertyDelegate(this, m_model));
    setHeaderHidden(true);
    setIndentation(12);
    setRootIsDecorated(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setExpandsOnDoubleClick(true);
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    setColumnWidth(0, 130);
}

// A square at the right end, one pixel in from the edges. For a cell at x 100, y 0, 200 wide and
// 20 high, right() is 299 and the side 18, so the button covers x 281 to 298 and y 1 to 18.
QRect PropertyGrid::buttonRectIn(const QRect& ACell)
{
    const int side = qMax(12, ACell.height() - 2);
    return QRect(ACell.right() - side, ACell.top() + 1, side, side);
}

// Empty for an unknown name, a category or a row without a button; contains() is then false and
// the mouse handlers pass the event on to the tree view.
QRect PropertyGrid::buttonRect(const QString& name) const
{
    const int n = m_model->find(name);
    if (n < 0 || m_model->nodes[n].isCategory || m_model->nodes[n].row.buttonText.isEmpty())
        return {};
    return buttonRectIn(visualRect(m_model->indexOfNode(n, 1)));
}

// A left press on the button is taken before the tree view sees it, so it neither selects the row
// nor starts editing. The signal goes out on the press, not on the release.
void PropertyGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const QString name = rowName(index);
    if (event->button() == Qt::LeftButton && index.column() == 1 && !name.isEmpty()
        && buttonRect(name).contains(event->position().toPoint())) {
        event->accept();
        Q_EMIT rowButtonClicked(name);
        return;
    }
    QTreeView::mousePressEvent(event);
}

// Qt delivers the second press of a double click here. Over the button it is swallowed, which
// keeps the editor closed, and rowButtonClicked is not repeated: a quick double click counts as
// one.
void PropertyGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const QString name = rowName(index);
    if (index.column() == 1 && !name.isEmpty() && buttonRect(name).contains(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

// The ground is filled before the base class draws, so that text and lines come on top. It starts
// at x 0 to cover the indentation left of the cells too.
void PropertyGrid::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int n = m_model->nodeOf(index);
    if (n >= 0 && m_model->nodes[n].isCategory) {
        const QColor band =
            m_categoryBackground.isValid() ? m_categoryBackground : option.palette.color(QPalette::Button);
        painter->fillRect(QRect(0, option.rect.top(), viewport()->width(), option.rect.height()), band);
    } else if (n >= 0 && m_headerBackground.isValid()) {
        painter->fillRect(QRect(0, option.rect.top(), columnWidth(0), option.rect.height()), m_headerBackground);
    }
    QTreeView::drawRow(painter, option, index);
}

void PropertyGrid::setCategoryBackground(const QColor& colour)
{
    m_categoryBackground = colour;
    viewport()->update();
}

void PropertyGrid::setHeaderBackground(const QColor& colour)
{
    m_headerBackground = colour;
    viewport()->update();
}

void PropertyGrid::addCategory(const QString& name, const QString& caption)
{
    PropertyGridModel::Node node;
    node.row.name = name;
    node.row.caption = caption;
    node.isCategory = true;
    const int pos = int(m_model->top.size());
    m_model->beginInsertRows({}, pos, pos);
    m_model->nodes.append(node);
    m_model->top.append(int(m_model->nodes.size()) - 1);
    m_model->endInsertRows();
    // Spanning and expanding wait until endInsertRows(), as the view has to know the row first.
    setFirstColumnSpanned(pos, {}, true);
    expand(m_model->index(pos, 0));
}

void PropertyGrid::addRow(const PropertyRow& row)
{
    PropertyGridModel::Node node;
    node.row = row;
    const int cat = row.category.isEmpty() ? -1 : m_model->find(row.category);
    // A category that is not there yet, or a name that belongs to a plain row, puts the new row at
    // the top level.
    node.parent = cat >= 0 && m_model->nodes[cat].isCategory ? cat : -1;
    const QModelIndex parentIndex = m_model->indexOfNode(node.parent, 0);
    // Taken before the append, because beginInsertRows() has to announce the place while the lists
    // are still unchanged. New rows go last in their list.
    const int pos = node.parent < 0 ? int(m_model->top.size()) : int(m_model->nodes[node.parent].children.size());
    m_model->beginInsertRows(parentIndex, pos, pos);
    m_model->nodes.append(node);
    const int id = int(m_model->nodes.size()) - 1;
    if (node.parent < 0)
        m_model->top.append(id);
    else
        m_model->nodes[node.parent].children.append(id);
    m_model->endInsertRows();
    // This also opens a category again that had been collapsed before.
    if (node.parent >= 0)
        expand(parentIndex);
}

// Drops rows and categories, and ids start again at 0. The source, its row and the read-only
// settings stay, so rows added afterwards show the same record.
void PropertyGrid::clearRows()
{
    m_model->beginResetModel();
    m_model->nodes.clear();
    m_model->top.clear();
    m_model->endResetModel();
}

QStringList PropertyGrid::rowNames() const
{
    QStringList names;
    for (const auto& n : m_model->nodes)
        if (!n.isCategory)
            names.append(n.row.name);
    return names;
}

QString PropertyGrid::caption(const QString& name) const
{
    const int n = m_model->find(name);
    return n < 0 ? QString() : m_model->nodes[n].row.caption;
}

void PropertyGrid::setCaption(const QString& name, const QString& caption)
{
    const int n = m_model->find(name);
    if (n < 0)
        return;
    m_model->nodes[n].row.caption = caption;
    const QModelIndex i = m_model->indexOfNode(n, 0);
    Q_EMIT m_model->dataChanged(i, i);
}

// Works for categories as well as rows. The view keeps the hidden state, by row number and parent,
// not the node.
void PropertyGrid::setRowVisible(const QString& name, bool visible)
{
    const int n = m_model->find(name);
    if (n < 0)
        return;
    const QModelIndex i = m_model->indexOfNode(n, 0);
    setRowHidden(i.row(), i.parent(), !visible);
}

// Tells only whether the row itself is hidden: one inside a collapsed category still counts as
// visible. An unknown name gives false.
bool PropertyGrid::isRowVisible(const QString& name) const
{
    const int n = m_model->find(name);
    if (n < 0)
        return false;
    const QModelIndex i = m_model->indexOfNode(n, 0);
    return !isRowHidden(i.row(), i.parent());
}

void PropertyGrid::setCategoryExpanded(const QString& name, bool expanded)
{
    const int n = m_model->find(name);
    if (n >= 0 && m_model->nodes[n].isCategory)
        setExpanded(m_model->indexOfNode(n, 0), expanded);
}

bool PropertyGrid::isCategoryExpanded(const QString& name) const
{
    const int n = m_model->find(name);
    return n >= 0 && isExpanded(m_model->indexOfNode(n, 0));
}

void PropertyGrid::setCaptionWidth(int width) { setColumnWidth(0, width); }

// Only stores the flag; flags() reads it at the next request. An editor already open stays open,
// but setData() then refuses its value unless the row is the editing row.
void PropertyGrid::setReadOnly(bool readOnly) { m_model->readOnly = readOnly; }

bool PropertyGrid::isReadOnly() const { return m_model->readOnly; }

void PropertyGrid::setEditingRow(const QString& name)
{
    // An open editor finishes by itself (it may be committing right now).
    m_model->editingRow = name;
}

QString PropertyGrid::editingRow() const { return m_model->editingRow; }

QString PropertyGrid::rowName(const QModelIndex& index) const
{
    const int n = m_model->nodeOf(index);
    return n < 0 || m_model->nodes[n].isCategory ? QString() : m_model->nodes[n].row.name;
}

void PropertyGrid::setChoices(const QString& name, const QStringList& choices, const QVariantList& values)
{
    const int n = m_model->find(name);
    if (n < 0 || m_model->nodes[n].isCategory)
        return;
    m_model->nodes[n].row.choices = choices;
    m_model->nodes[n].row.choiceValues = values;
    // The shown text may depend on the choices, so the value cell is repainted although the value
    // itself is unchanged.
    const QModelIndex i = m_model->indexOfNode(n, 1);
    Q_EMIT m_model->dataChanged(i, i);
}

// The connections to the former source are cut first, or its changes would go on refreshing this
// grid. The source row number is kept and now counts in the new model; with nullptr the bound rows
// turn empty.
void PropertyGrid::setSourceModel(QAbstractItemModel* model)
{
    for (const auto& c : m_model->connections)
        disconnect(c);
    m_model->connections.clear();
    m_model->source = model;
    m_model->keyColumnsRead = false;
    if (model) {
        // The column keys are read again after any change of the source's columns.
        m_model->connections.push_back(connect(model, &QAbstractItemModel::headerDataChanged, this,
                                               [this] { m_model->keyColumnsRead = false; }));
        m_model->connections.push_back(connect(model, &QAbstractItemModel::columnsInserted, this,
                                               [this] { m_model->keyColumnsRead = false; }));
        m_model->connections.push_back(connect(model, &QAbstractItemModel::columnsRemoved, this,
                                               [this] { m_model->keyColumnsRead = false; }));
        m_model->connections.push_back(connect(model, &QAbstractItemModel::columnsMoved, this,
                                               [this] { m_model->keyColumnsRead = false; }));
        // The keys are forgotten before the reset, so the refresh on modelReset looks them up in
        // the new headers.
        m_model->connections.push_back(connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
                                               [this] { m_model->keyColumnsRead = false; }));
        m_model->connections.push_back(connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this,
                                               [this] { m_model->keyColumnsRead = false; }));
        m_model->connections.push_back(connect(model, &QAbstractItemModel::dataChanged, this,
                                               [this](const QModelIndex& tl, const QModelIndex& br) {
                                                   m_model->onSourceDataChanged(tl, br);
                                               }));
        m_model->connections.push_back(
            connect(model, &QAbstractItemModel::modelReset, this, [this] { m_model->refreshValues(); }));
        m_model->connections.push_back(
            connect(model, &QAbstractItemModel::layoutChanged, this, [this] { m_model->refreshValues(); }));
        m_model->connections.push_back(connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
            // If the last of 5 rows was shown (row 4) and one row goes, 4 is no longer below the
            // count of 4 and the grid shows no record. A number still in range is kept and shows
            // whatever record is now at that place.
            if (m_model->source && m_model->sourceRow >= m_model->source->rowCount())
                m_model->sourceRow = -1;
            m_model->refreshValues();
        }));
    }
    m_model->refreshValues();
}

QAbstractItemModel* PropertyGrid::sourceModel() const { return m_model->source; }

void PropertyGrid::setSourceRow(int row)
{
    if (row == m_model->sourceRow)
        return;
    if (state() == QAbstractItemView::EditingState)
        closePersistentEditor(currentIndex());
    m_model->sourceRow = row;
    m_model->refreshValues();
}

int PropertyGrid::sourceRow() const { return m_model->sourceRow; }

QModelIndex PropertyGrid::valueIndex(const QString& name) const
{
    const int n = m_model->find(name);
    return n < 0 || m_model->nodes[n].isCategory ? QModelIndex() : m_model->indexOfNode(n, 1);
}

// An unknown name or a category has an invalid index, whose data() is an invalid QVariant.
QVariant PropertyGrid::value(const QString& name) const { return valueIndex(name).data(Qt::EditRole); }

QString PropertyGrid::displayText(const QString& name) const { return valueIndex(name).data(Qt::DisplayRole).toString(); }

// Takes the same way as an editor: a read-only row refuses the value, and success emits
// valueChanged.
bool PropertyGrid::setValue(const QString& name, const QVariant& value)
{
    const QModelIndex i = valueIndex(name);
    return i.isValid() && m_model->setData(i, value, Qt::EditRole);
}
