/*
 * Edits a tree of filter conditions: m_criteria holds the data, and the tree widget is a picture
 * of it that rebuild throws away and makes anew. A FilterPath, the child indexes from the root
 * down, ties the two together: each row stores its path, and the handlers of the cell widgets look
 * their node up by it on every change. An edit writes to the node and then calls changed, which
 * renews the caption and emits criteriaChanged. Paths are positions, so removing a node must be
 * followed by a rebuild before any old path is used again.
 */
#include "platform/ui/CriteriaEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The order must match the header labels set in retranslate.
enum Column { ColItem = 0, ColOperator = 1, ColValue = 2, ColValue2 = 3 };

// Packs a path into a QVariantList so that a row can carry it as item data; pathOf is the inverse.
QVariant pathData(const FilterPath& APath)
{
    QVariantList l;
    for (int i : APath)
        l << i;
    return l;
}

// No item gives the empty path, which is also the path of the root row, so callers cannot tell the
// two apart.
FilterPath pathOf(const QTreeWidgetItem* AItem)
{
    FilterPath p;
    if (!AItem)
        return p;
    for (const QVariant& v : AItem->data(ColItem, Qt::UserRole).toList())
        p << v.toInt();
    return p;
}

// The value a condition starts with. A date is stored as today outright, because the date editor
// writes to the node only when its date changes: a day merely shown would not be in the criteria.
QString firstValue(const FilterItem& AItem)
{
    switch (AItem.type) {
    case FilterValueType::Date: return QDate::currentDate().toString(Qt::ISODate);
    case FilterValueType::Check: return QStringLiteral("1");
    default: return QString();
    }
}

} // namespace

CriteriaEditor::CriteriaEditor(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CriteriaEditor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvCriteria"));
    m_tree->setColumnCount(4);
    m_tree->setRootIsDecorated(true);
    m_tree->setUniformRowHeights(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->header()->setStretchLastSection(true);
    m_tree->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_tree->setIndentation(12);
    m_tree->setColumnWidth(ColItem, 200);
    m_tree->setColumnWidth(ColOperator, 150);
    m_tree->setColumnWidth(ColValue, 100);
    layout->addWidget(m_tree, 1);

    auto* buttons = new QHBoxLayout;
    m_add = new QPushButton(this);
    m_add->setObjectName(QStringLiteral("btnAddCondition"));
    m_addGroup = new QPushButton(this);
    m_addGroup->setObjectName(QStringLiteral("btnAddGroup"));
    m_remove = new QPushButton(this);
    m_remove->setObjectName(QStringLiteral("btnRemoveCondition"));
    buttons->addWidget(m_add);
    buttons->addWidget(m_addGroup);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("labCriteriaCaption"));
    m_caption->setWordWrap(true);
    m_caption->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_caption);

    connect(m_add, &QPushButton::clicked, this, [this] { addCondition(); });
    connect(m_addGroup, &QPushButton::clicked, this, [this] { addGroup(FilterJoin::Or); });
    connect(m_remove, &QPushButton::clicked, this, [this] { removeCurrent(); });
    // The root row has the empty path and cannot be removed, so the button is off there.
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this] { m_remove->setEnabled(!currentPath().isEmpty()); });
    retranslate();
    rebuild({});
}

// Starts over with empty criteria, since conditions name their field by an item's expression.
// Unlike clear(), it emits no criteriaChanged.
void CriteriaEditor::setItems(const QList<FilterItem>& AItems)
{
    m_criteria.setItems(AItems);
    m_criteria.clear();
    rebuild({});
}

void CriteriaEditor::refresh()
{
    rebuild(currentPath());
    changed(false);
}

void CriteriaEditor::clear()
{
    m_criteria.clear();
    rebuild({});
    changed(false);
}

bool CriteriaEditor::loadFromStream(const QByteArray& AStream)
{
    const bool ok = m_criteria.load(AStream);
    // Done whether or not the load succeeded, so the rows show whatever the criteria hold now;
    // criteriaChanged follows in both cases.
    rebuild({});
    changed(false);
    return ok;
}

FilterPath CriteriaEditor::currentPath() const
{
    return pathOf(m_tree->currentItem());
}

void CriteriaEditor::setCurrentPath(const FilterPath& APath)
{
    if (QTreeWidgetItem* item = itemAt(APath))
        m_tree->setCurrentItem(item);
}

// The empty path is the root row, and {1, 0} is the first child of the root's second child. This
// relies on addRow making the rows in the order of the nodes' children.
QTreeWidgetItem* CriteriaEditor::itemAt(const FilterPath& APath) const
{
    QTreeWidgetItem* item = m_tree->topLevelItem(0);
    for (int index : APath) {
        if (!item || index < 0 || index >= item->childCount())
            return nullptr;
        item = item->child(index);
    }
    return item;
}

QWidget* CriteriaEditor::cellWidget(const FilterPath& APath, int AColumn) const
{
    QTreeWidgetItem* item = itemAt(APath);
    return item ? m_tree->itemWidget(item, AColumn) : nullptr;
}

void CriteriaEditor::addCondition()
{
    if (m_criteria.items().isEmpty())
        return;
    FilterPath group = currentPath();
    const FilterNode* current = m_criteria.node(group);
    if (!current || !current->isGroup) {
        // A condition cannot hold children, so the new one goes into its parent group: with the
        // condition {1, 0} current, the group is {1}. If no node is found, the root is used.
        group = current ? group.mid(0, group.size() - 1) : FilterPath();
    }
    FilterNode* g = m_criteria.node(group);
    const FilterItem& first = m_criteria.items().first();
    g->add(FilterNode::condition(first.expression, FilterCriteria::operatorsFor(first.type).first(), firstValue(first)));
    // The size is read after the append, so size - 1 is the new node: a third child of {1} becomes
    // current as {1, 2}.
    rebuild(group + FilterPath{int(g->children.size()) - 1});
    changed(false);
}

void CriteriaEditor::addGroup(FilterJoin AJoin)
{
    if (m_criteria.items().isEmpty())
        return;
    FilterPath group = currentPath();
    const FilterNode* current = m_criteria.node(group);
    if (!current || !current->isGroup)
        group = current ? group.mid(0, group.size() - 1) : FilterPath();
    // group.size() + 1 is the length of the new group's path. Adding inside {1, 0} would make a
    // path of three, which is refused if MaxDepth is 3 or less.
    if (group.size() + 1 >= FilterCriteria::MaxDepth)
        return;
    FilterNode* g = m_criteria.node(group);
    FilterNode& added = g->add(FilterNode::group(AJoin));
    // A new group starts with one condition to fill in.
    const FilterItem& first = m_criteria.items().first();
    added.add(FilterNode::condition(first.expression, FilterCriteria::operatorsFor(first.type).first(), firstValue(first)));
    // The trailing 0 makes the group's first condition current, not the group itself.
    rebuild(group + FilterPath{int(g->children.size()) - 1, 0});
    changed(false);
}

void CriteriaEditor::removeCurrent()
{
    const FilterPath path = currentPath();
    if (path.isEmpty() || !m_criteria.remove(path))
        return;
    // The parent group becomes current: after removing {1, 2} that is {1}.
    rebuild(path.mid(0, path.size() - 1));
    changed(false);
}

// Pass true when the row needs other cell widgets than it has now. The caption and the signal do
// not wait for that rebuild: criteriaChanged is emitted while the old widgets still stand.
void CriteriaEditor::changed(bool ARebuild)
{
    if (ARebuild) {
        // The row's widgets are replaced after the signal that asked for it has returned.
        const FilterPath current = currentPath();
        // The path is taken now and the rows are replaced from the event loop, because the combo
        // box whose signal is running is among the widgets that go. With this as context, the call
        // is dropped if the editor is destroyed first.
        QTimer::singleShot(0, this, [this, current] { rebuild(current); });
    }
    const QString caption = m_criteria.filterCaption();
    m_caption->setText(caption.isEmpty() ? tr("No criteria: every item is shown.") : caption);
    Q_EMIT criteriaChanged();
}

void CriteriaEditor::rebuild(const FilterPath& ACurrent)
{
    // Drops every row with its cell widgets, so rebuild must not be called straight from a cell
    // widget's signal. The current row goes too, which is why callers pass its path in.
    m_tree->clear();
    addRow(nullptr, m_criteria.root(), {});
    m_tree->expandAll();
    QTreeWidgetItem* current = itemAt(ACurrent);
    // If the path leads to no row any more, the root row becomes current.
    m_tree->setCurrentItem(current ? current : m_tree->topLevelItem(0));
    m_remove->setEnabled(!currentPath().isEmpty());
    const QString caption = m_criteria.filterCaption();
    m_caption->setText(caption.isEmpty() ? tr("No criteria: every item is shown.") : caption);
}

// Makes the row of one node and, for a group, calls itself for each child with the child's index
// added to the path.
void CriteriaEditor::addRow(QTreeWidgetItem* AParent, const FilterNode& ANode, const FilterPath& APath)
{
    auto* row = AParent ? new QTreeWidgetItem(AParent) : new QTreeWidgetItem(m_tree);
    row->setData(ColItem, Qt::UserRole, pathData(APath));
    if (ANode.isGroup) {
        auto* join = new QComboBox(m_tree);
        join->setObjectName(QStringLiteral("cbJoin"));
        join->addItem(tr("AND: all of these"), int(FilterJoin::And));
        join->addItem(tr("OR: any of these"), int(FilterJoin::Or));
        join->setCurrentIndex(ANode.join == FilterJoin::Or ? 1 : 0);
        m_tree->setItemWidget(row, ColItem, join);
        // Connected after the index is set, so building a row reports no change. The handler keeps
        // the path and not a pointer to the node, and does nothing if no node is found there.
        connect(join, &QComboBox::currentIndexChanged, this, [this, APath, join] {
            if (FilterNode* n = m_criteria.node(APath)) {
                n->join = FilterJoin(join->currentData().toInt());
                changed(false);
            }
        });
        for (int i = 0; i < int(ANode.children.size()); ++i)
            addRow(row, ANode.children[size_t(i)], APath + FilterPath{i});
        return;
    }

    auto* items = new QComboBox(m_tree);
    items->setObjectName(QStringLiteral("cbItem"));
    items->setMaxVisibleItems(20);
    for (const FilterItem& i : m_criteria.items())
        items->addItem(i.caption, i.expression);
    // A field that is not among the items gives index -1, so the box stays blank. Such a row
    // returns below without operator and value cells until a field is chosen.
    items->setCurrentIndex(items->findData(ANode.item));
    m_tree->setItemWidget(row, ColItem, items);
    connect(items, &QComboBox::currentIndexChanged, this, [this, APath, items] {
        FilterNode* n = m_criteria.node(APath);
        const FilterItem* chosen = m_criteria.item(items->currentData().toString());
        if (!n || !chosen)
            return;
        // Looked up before the node is overwritten, to compare the kinds of value. From one text
        // field to another, operator and value stay; from a date to a check, the value becomes
        // "1".
        const FilterItem* before = m_criteria.item(n->item);
        n->item = chosen->expression;
        // Another kind of value: operator and values start again.
        if (!before || before->type != chosen->type) {
            n->op = FilterCriteria::operatorsFor(chosen->type).first();
            n->value = firstValue(*chosen);
            n->value2.clear();
        }
        changed(true);
    });

    const FilterItem* item = m_criteria.item(ANode.item);
    if (!item)
        return;
    auto* ops = new QComboBox(m_tree);
    ops->setObjectName(QStringLiteral("cbOperator"));
    for (FilterOperator op : FilterCriteria::operatorsFor(item->type))
        ops->addItem(FilterCriteria::operatorCaption(op), int(op));
    ops->setCurrentIndex(ops->findData(int(ANode.op)));
    m_tree->setItemWidget(row, ColOperator, ops);
    connect(ops, &QComboBox::currentIndexChanged, this, [this, APath, ops] {
        FilterNode* n = m_criteria.node(APath);
        if (!n)
            return;
        // Read before the operator changes: only a different number of values calls for new cells.
        // Going from one value to two rebuilds the row, from one to one just renews the caption.
        const int before = FilterCriteria::valueCount(n->op);
        n->op = FilterOperator(ops->currentData().toInt());
        const FilterItem* i = m_criteria.item(n->item);
        // Only an empty second value is filled. One left from an earlier two-value operator is
        // still in the node and shows again.
        if (i && FilterCriteria::valueCount(n->op) == 2 && n->value2.isEmpty())
            n->value2 = firstValue(*i);
        changed(before != FilterCriteria::valueCount(n->op));
    });
    const int values = FilterCriteria::valueCount(ANode.op);
    if (values >= 1)
        m_tree->setItemWidget(row, ColValue, valueEditor(APath, *item, 1, ANode.value));
    if (values == 2)
        m_tree->setItemWidget(row, ColValue2, valueEditor(APath, *item, 2, ANode.value2));
}

QWidget* CriteriaEditor::valueEditor(const FilterPath& APath, const FilterItem& AItem, int AWhich, const QString& AValue)
{
    const QString name = AWhich == 1 ? QStringLiteral("edtValue") : QStringLiteral("edtValue2");
    // Writes the text to the first or second value of the node. It asks for no rebuild, so the
    // editor being typed in survives each keystroke.
    auto store = [this, APath, AWhich](const QString& AText) {
        if (FilterNode* n = m_criteria.node(APath)) {
            (AWhich == 1 ? n->value : n->value2) = AText;
            changed(false);
        }
    };
    switch (AItem.type) {
    case FilterValueType::Date: {
        auto* edit = new QDateEdit(m_tree);
        edit->setObjectName(name);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        const QDate d = QDate::fromString(AValue.trimmed(), Qt::ISODate);
        edit->setDate(d.isValid() ? d : QDate::currentDate());
        connect(edit, &QDateEdit::dateChanged, this, [store](const QDate& ADate) { store(ADate.toString(Qt::ISODate)); });
        return edit;
    }
    case FilterValueType::Check: {
        auto* box = new QCheckBox(m_tree);
        box->setObjectName(name);
        box->setChecked(AValue == QLatin1String("1"));
        connect(box, &QCheckBox::toggled, this, [store](bool AOn) { store(AOn ? QStringLiteral("1") : QStringLiteral("0")); });
        return box;
    }
    case FilterValueType::Integer:
    case FilterValueType::Text: break;
    }
    auto* edit = new QLineEdit(m_tree);
    edit->setObjectName(name);
    edit->setMaxLength(FilterCriteria::MaxValueLength);
    if (AItem.type == FilterValueType::Integer) {
        // Digits only (and a leading minus); the range is checked as the value is stored.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,19}")), edit));
        // Room for a minus and 19 digits, the longest text the pattern admits; it replaces the
        // general limit set above.
        edit->setMaxLength(20);
    }
    edit->setText(AValue);
    // The handler outlives this call, so it keeps a copy: AItem refers to the criteria's own list,
    // which setItems can replace.
    const FilterItem item = AItem;
    // Only marks the text with colour and tooltip. It does not hold the value back: store has
    // already written it to the node.
    auto mark = [edit, item] {
        const bool ok = FilterCriteria::isValidValue(item, edit->text());
        edit->setToolTip(ok ? QString() : tr("This value does not fit the field."));
        edit->setStyleSheet(ok ? QString() : QStringLiteral("QLineEdit { color: #c00000; }"));
    };
    // Run once by hand, so that an unfit value already in the criteria is marked before anyone
    // types.
    mark();
    connect(edit, &QLineEdit::textChanged, this, [store, mark](const QString& AText) {
        store(AText);
        mark();
    });
    return edit;
}

void CriteriaEditor::changeEvent(QEvent* AEvent)
{
    if (AEvent->type() == QEvent::LanguageChange) {
        retranslate();
        // The captions of the joins and operators were translated when the rows were made, so the
        // rows are made again. The criteria stay the same, and no criteriaChanged is emitted.
        rebuild(currentPath());
    }
    QWidget::changeEvent(AEvent);
}

void CriteriaEditor::retranslate()
{
    m_tree->setHeaderLabels({tr("Field"), tr("Operator"), tr("Value"), tr("and")});
    m_add->setText(tr("Add Condition"));
    m_addGroup->setText(tr("Add Group"));
    m_remove->setText(tr("Remove"));
}
