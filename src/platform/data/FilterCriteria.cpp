/*
 * Holds a tree of conditions and turns it into an SQL condition, a readable caption or a byte
 * stream. isComplete is the gate for both texts: nodeText walks the tree and passes on complete
 * conditions alone, so conditionText and conditionCaption can rely on a known item and valid
 * values. The stream keeps incomplete conditions too, and load rebuilds the tree under limits on
 * depth, node count and string length. The items must be set before load, because conditions are
 * matched against them by expression.
 */
#include "platform/data/FilterCriteria.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDate>
#include <QIODevice>
#include <QRegularExpression>
#include <QStringList>

#include <cstring>
#include <functional>

namespace {

const char kMagic[4] = {'Z', 'F', 'C', 'R'};
constexpr quint16 kVersion = 1;
// The limit for the whole tree, groups included, not for one group.
constexpr quint32 kMaxNodes = 10000;
// Wider than MaxValueLength: a value of 300 characters still loads, but isValidValue rejects it
// and its condition stays out of the text.
constexpr int kMaxStreamString = 4096;

QString tr(const char* AText)
{
    // FilterCriteria is no QObject, so the translation context is given by hand; it must equal the
    // one in the translation files.
    return QCoreApplication::translate("FilterCriteria", AText);
}

// Doubling the quotes keeps a value inside its literal: O'Brien becomes 'O''Brien'. Values must
// not enter the SQL by another way.
QString literal(QString AValue)
{
    AValue.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + AValue + QLatin1Char('\'');
}

// The value as the text gives it: a number without blanks, a date as a typed ISO literal.
QString sqlValue(const FilterItem& AItem, const QString& AValue)
{
    // Expects a value that isValidValue accepted; a failed number conversion would silently give 0
    // here. Rewriting the number normalizes it, so " 007 " becomes '7'.
    switch (AItem.type) {
    case FilterValueType::Integer: return literal(QString::number(AValue.trimmed().toLongLong()));
    case FilterValueType::Date: return QStringLiteral("DATE ") + literal(AValue.trimmed());
    default: return literal(AValue);
    }
}

bool knownOperator(quint8 AOp)
{
    // Relies on the operators being numbered without gaps: 0 and 14 are refused. An operator added
    // after the last one must move the upper bound.
    return AOp >= quint8(FilterOperator::Equals) && AOp <= quint8(FilterOperator::IsNotEmpty);
}

} // namespace

// ---- nodes

FilterNode FilterNode::group(FilterJoin AJoin)
{
    FilterNode n;
    n.isGroup = true;
    n.join = AJoin;
    return n;
}

FilterNode FilterNode::condition(const QString& AItem, FilterOperator AOp, const QString& AValue, const QString& AValue2)
{
    FilterNode n;
    n.item = AItem;
    n.op = AOp;
    n.value = AValue;
    n.value2 = AValue2;
    return n;
}

// The reference points into the children vector, so a further add to the same group may invalidate
// it. Adding to the returned group itself leaves it valid.
FilterNode& FilterNode::add(FilterNode ANode)
{
    children.push_back(std::move(ANode));
    return children.back();
}

// Incomplete conditions count, empty groups don't. Criteria can therefore be non-empty and still
// give an empty filterText.
int FilterNode::conditionCount() const
{
    if (!isGroup)
        return 1;
    int n = 0;
    for (const FilterNode& c : children)
        n += c.conditionCount();
    return n;
}

// ---- criteria

FilterCriteria::FilterCriteria()
{
    // A default FilterNode is a condition; the root has to be a group before members can be added
    // or addressed.
    clear();
}

// The tree is left as it is: conditions whose item is gone become incomplete, and count again once
// the item is back.
void FilterCriteria::setItems(const QList<FilterItem>& AItems)
{
    m_items.clear();
    // Items without an expression or a caption are no items.
    for (const FilterItem& i : AItems)
        if (!i.expression.trimmed().isEmpty() && !i.caption.trimmed().isEmpty())
            m_items.append(i);
}

// An exact comparison, blanks and case included; the first of two equal expressions wins. The
// pointer is good until the items change.
const FilterItem* FilterCriteria::item(const QString& AExpression) const
{
    for (const FilterItem& i : m_items)
        if (i.expression == AExpression)
            return &i;
    return nullptr;
}

FilterNode* FilterCriteria::node(const FilterPath& APath)
{
    // Shares the const walk; the cast gives back the write access this non-const object already
    // has.
    return const_cast<FilterNode*>(std::as_const(*this).node(APath));
}

// The path {1, 0} leads to the root's second member and then to its first. A step into a condition
// or past the end gives null. Adding or removing nodes can make both pointers and paths stale.
const FilterNode* FilterCriteria::node(const FilterPath& APath) const
{
    const FilterNode* n = &m_root;
    for (int index : APath) {
        if (!n->isGroup || index < 0 || index >= int(n->children.size()))
            return nullptr;
        n = &n->children[size_t(index)];
    }
    return n;
}

bool FilterCriteria::remove(const FilterPath& APath)
{
    if (APath.isEmpty())
        return false;
    // The parent is the node at the path without its last step. A group goes with all below it,
    // and the siblings after it move down by one index.
    FilterNode* parent = node(APath.mid(0, APath.size() - 1));
    const int index = APath.last();
    if (!parent || !parent->isGroup || index < 0 || index >= int(parent->children.size()))
        return false;
    parent->children.erase(parent->children.begin() + index);
    return true;
}

void FilterCriteria::clear()
{
    m_root = FilterNode::group(FilterJoin::And);
}

// This is also the rule for isComplete: an operator taken out of a list makes existing conditions
// with it incomplete.
QList<FilterOperator> FilterCriteria::operatorsFor(FilterValueType AType)
{
    using O = FilterOperator;
    switch (AType) {
    case FilterValueType::Text:
        return {O::Equals,  O::NotEquals,      O::BeginsWith, O::NotBeginsWith, O::Contains,
                O::NotContains, O::Less,        O::LessOrEqual, O::Greater,     O::GreaterOrEqual,
                O::Between, O::IsEmpty,        O::IsNotEmpty};
    case FilterValueType::Integer:
    case FilterValueType::Date:
        return {O::Equals,  O::NotEquals,         O::Less,    O::LessOrEqual, O::Greater,
                O::GreaterOrEqual, O::Between, O::IsEmpty, O::IsNotEmpty};
    case FilterValueType::Check:
        return {O::Equals, O::NotEquals};
    }
    return {};
}

// isComplete checks as many values as this tells, so a second value left over from an earlier
// Between does no harm to an Equals.
int FilterCriteria::valueCount(FilterOperator AOp)
{
    switch (AOp) {
    case FilterOperator::IsEmpty:
    case FilterOperator::IsNotEmpty: return 0;
    case FilterOperator::Between: return 2;
    default: return 1;
    }
}

QString FilterCriteria::operatorCaption(FilterOperator AOp)
{
    switch (AOp) {
    case FilterOperator::Equals: return tr("equals");
    case FilterOperator::NotEquals: return tr("does not equal");
    case FilterOperator::Less: return tr("is less than");
    case FilterOperator::LessOrEqual: return tr("is less than or equal to");
    case FilterOperator::Greater: return tr("is greater than");
    case FilterOperator::GreaterOrEqual: return tr("is greater than or equal to");
    case FilterOperator::Between: return tr("is between");
    case FilterOperator::BeginsWith: return tr("begins with");
    case FilterOperator::NotBeginsWith: return tr("does not begin with");
    case FilterOperator::Contains: return tr("contains");
    case FilterOperator::NotContains: return tr("does not contain");
    case FilterOperator::IsEmpty: return tr("is empty");
    case FilterOperator::IsNotEmpty: return tr("is not empty");
    }
    return {};
}

QString FilterCriteria::joinCaption(FilterJoin AJoin)
{
    return AJoin == FilterJoin::Or ? tr("or") : tr("and");
}

bool FilterCriteria::isValidValue(const FilterItem& AItem, const QString& AValue)
{
    // A NUL would end the statement text early.
    if (AValue.size() > MaxValueLength || AValue.contains(QChar(u'\0')))
        return false;
    switch (AItem.type) {
    case FilterValueType::Text: return true;
    case FilterValueType::Integer: {
        // The pattern refuses forms such as "+5". Nineteen digits can still exceed a qint64, which
        // ok reports: nineteen nines pass the pattern but not the conversion. 3000000000 converts,
        // yet fails the default maximum of 2147483647.
        static const QRegularExpression digits(QStringLiteral("^-?[0-9]{1,19}$"));
        const QString v = AValue.trimmed();
        if (!digits.match(v).hasMatch())
            return false;
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        return ok && n >= AItem.minimum && n <= AItem.maximum;
    }
    case FilterValueType::Date: {
        // The pattern fixes the shape and QDate checks the calendar: 2023-02-30 matches the
        // pattern but is no date.
        static const QRegularExpression iso(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
        const QString v = AValue.trimmed();
        return iso.match(v).hasMatch() && QDate::fromString(v, Qt::ISODate).isValid();
    }
    case FilterValueType::Check: return AValue == QLatin1String("0") || AValue == QLatin1String("1");
    }
    return false;
}

bool FilterCriteria::isComplete(const FilterNode& ACondition) const
{
    // A group is never complete in this sense, so callers test isGroup first.
    if (ACondition.isGroup)
        return false;
    const FilterItem* i = item(ACondition.item);
    if (!i || !operatorsFor(i->type).contains(ACondition.op))
        return false;
    const int values = valueCount(ACondition.op);
    return (values < 1 || isValidValue(*i, ACondition.value)) && (values < 2 || isValidValue(*i, ACondition.value2));
}

// Searches depth first, in the order of the members, and stops at the first hit. The empty path
// can mean "none" because the root is a group and no condition has that path.
FilterPath FilterCriteria::firstIncomplete() const
{
    FilterPath found;
    std::function<bool(const FilterNode&, FilterPath)> walk = [&](const FilterNode& n, FilterPath path) {
        if (!n.isGroup) {
            if (isComplete(n))
                return false;
            found = path;
            return true;
        }
        for (int i = 0; i < int(n.children.size()); ++i)
            if (walk(n.children[size_t(i)], path + FilterPath{i}))
                return true;
        return false;
    };
    walk(m_root, {});
    return found;
}

QString FilterCriteria::conditionText(const FilterNode& c) const
{
    // No null check: the caller must have passed the condition through isComplete. The expression
    // goes in as it stands, so one with a loosely binding operator needs parentheses of its own.
    const FilterItem& i = *item(c.item);
    // A date item compares days, also where the column holds a time of day.
    const QString e = i.type == FilterValueType::Date
        ? QString(QStringLiteral("CAST(") + i.expression + QStringLiteral(" AS DATE)"))
        : i.expression;
    const QString v = valueCount(c.op) > 0 ? sqlValue(i, c.value) : QString();
    const bool text = i.type == FilterValueType::Text;
    switch (c.op) {
    case FilterOperator::Equals: return e + QStringLiteral(" = ") + v;
    // In SQL a comparison with NULL is not true, so a plain <> would lose the rows without a
    // value. The added IS NULL keeps them, here and in the other negated operators; the
    // parentheses hold the OR together within a surrounding AND.
    case FilterOperator::NotEquals: return QStringLiteral("(") + e + QStringLiteral(" IS NULL OR ") + e + QStringLiteral(" <> ") + v + QStringLiteral(")");
    case FilterOperator::Less: return e + QStringLiteral(" < ") + v;
    case FilterOperator::LessOrEqual: return e + QStringLiteral(" <= ") + v;
    case FilterOperator::Greater: return e + QStringLiteral(" > ") + v;
    case FilterOperator::GreaterOrEqual: return e + QStringLiteral(" >= ") + v;
    case FilterOperator::Between:
        // Both bounds belong to the range; a lower bound above the upper one matches no row.
        return e + QStringLiteral(" BETWEEN ") + v + QStringLiteral(" AND ") + sqlValue(i, c.value2);
    // Unlike LIKE, STARTING WITH and CONTAINING know no wildcards, so a % or _ in the value stands
    // for itself.
    case FilterOperator::BeginsWith: return e + QStringLiteral(" STARTING WITH ") + v;
    case FilterOperator::NotBeginsWith:
        return QStringLiteral("(") + e + QStringLiteral(" IS NULL OR ") + e + QStringLiteral(" NOT STARTING WITH ") + v + QStringLiteral(")");
    case FilterOperator::Contains: return e + QStringLiteral(" CONTAINING ") + v;
    case FilterOperator::NotContains:
        return QStringLiteral("(") + e + QStringLiteral(" IS NULL OR ") + e + QStringLiteral(" NOT CONTAINING ") + v + QStringLiteral(")");
    case FilterOperator::IsEmpty:
        // A text counts as empty when it is null or ''; numbers and dates have null alone.
        return text ? QString(QStringLiteral("(") + e + QStringLiteral(" IS NULL OR ") + e + QStringLiteral(" = '')"))
                    : QString(e + QStringLiteral(" IS NULL"));
    case FilterOperator::IsNotEmpty:
        return text ? QString(QStringLiteral("(") + e + QStringLiteral(" IS NOT NULL AND ") + e + QStringLiteral(" <> '')"))
                    : QString(e + QStringLiteral(" IS NOT NULL"));
    }
    return {};
}

QString FilterCriteria::conditionCaption(const FilterNode& c) const
{
    const FilterItem& i = *item(c.item);
    // Trimmed like the SQL value but not normalized: "007" reads '007' here while the condition
    // tests '7'.
    auto shown = [&](const QString& v) {
        return i.type == FilterValueType::Text ? literal(v) : literal(v.trimmed());
    };
    QString s = i.caption + QLatin1Char(' ') + operatorCaption(c.op);
    if (valueCount(c.op) >= 1)
        s += QLatin1Char(' ') + shown(c.value);
    if (valueCount(c.op) == 2)
        s += QLatin1Char(' ') + tr("and") + QLatin1Char(' ') + shown(c.value2);
    return s;
}

QString FilterCriteria::nodeText(const FilterNode& n, bool ACaption) const
{
    if (!n.isGroup) {
        // An empty result tells the parent to skip this node, so neither an incomplete condition
        // nor a group without complete members leaves a dangling AND or OR.
        if (!isComplete(n))
            return {};
        return ACaption ? conditionCaption(n) : conditionText(n);
    }
    QStringList parts;
    for (const FilterNode& c : n.children) {
        const QString t = nodeText(c, ACaption);
        if (!t.isEmpty())
            parts << t;
    }
    if (parts.isEmpty())
        return {};
    const QString glue = ACaption ? QString(QLatin1Char(' ') + joinCaption(n.join) + QLatin1Char(' '))
                                  : (n.join == FilterJoin::Or ? QStringLiteral(" OR ") : QStringLiteral(" AND "));
    // A group of several stands in parentheses, so that it keeps its own meaning wherever it is.
    if (parts.size() == 1)
        return parts.first();
    return QLatin1Char('(') + parts.join(glue) + QLatin1Char(')');
}

// One condition A gives (A), two give ((A AND B)). An empty result means no restriction, and a
// caller must not AND it to other conditions.
QString FilterCriteria::filterText() const
{
    const QString t = nodeText(m_root, false);
    if (t.isEmpty())
        return {};
    // The whole text in parentheses, whatever joins it, so that a caller may AND it to others.
    return QLatin1Char('(') + t + QLatin1Char(')');
}

QString FilterCriteria::filterCaption() const
{
    // The outermost parentheses add nothing to the reading: a group that holds a single member
    // reads as that member, and the top group's members are joined without them.
    const FilterNode* n = &m_root;
    QStringList parts;
    // Each round goes one level down while the only member with a text is a group. A root holding
    // just an OR group of X and Y moves to that group and reads "X or Y"; n then supplies the
    // joining word.
    for (;;) {
        parts.clear();
        const FilterNode* only = nullptr;
        for (const FilterNode& c : n->children) {
            const QString t = nodeText(c, true);
            if (!t.isEmpty()) {
                parts << t;
                only = &c;
            }
        }
        if (parts.size() == 1 && only->isGroup) {
            n = only;
            continue;
        }
        break;
    }
    return parts.join(QLatin1Char(' ') + joinCaption(n->join) + QLatin1Char(' '));
}

// ---- the stream

namespace {

// A kind byte comes first, 0 for a group and 1 for a condition, then a group's members follow in
// order, depth first. readNode must read the same fields in the same widths, so a change here
// needs one there and a new kVersion. Both values are written even when the operator doesn't use
// them.
void writeNode(QDataStream& s, const FilterNode& n)
{
    s << quint8(n.isGroup ? 0 : 1);
    if (n.isGroup) {
        s << quint8(n.join) << quint32(n.children.size());
        for (const FilterNode& c : n.children)
            writeNode(s, c);
        return;
    }
    s << n.item << quint8(n.op) << n.value << n.value2;
}

bool readString(QDataStream& s, QString& AOut)
{
    s >> AOut;
    return s.status() == QDataStream::Ok && AOut.size() <= kMaxStreamString;
}

// The budget is shared by reference across the whole recursion, while depth counts from 0 at the
// root, so nodes at depth 16 are still taken. On false the node may be half filled, and the caller
// has to discard it.
bool readNode(QDataStream& s, FilterNode& n, int depth, quint32& budget)
{
    if (depth > FilterCriteria::MaxDepth || budget == 0)
        return false;
    --budget;
    quint8 kind = 0;
    s >> kind;
    if (s.status() != QDataStream::Ok)
        return false;
    if (kind == 0) {
        quint8 join = 0;
        quint32 count = 0;
        s >> join >> count;
        // A count above the remaining budget cannot be met and is refused before any member is
        // read. The join is checked before the cast, so no value outside the enum gets into the
        // tree.
        if (s.status() != QDataStream::Ok || join > 1 || count > budget)
            return false;
        n = FilterNode::group(FilterJoin(join));
        for (quint32 i = 0; i < count; ++i) {
            FilterNode child;
            if (!readNode(s, child, depth + 1, budget))
                return false;
            n.children.push_back(std::move(child));
        }
        return true;
    }
    if (kind != 1)
        return false;
    n = FilterNode();
    quint8 op = 0;
    if (!readString(s, n.item))
        return false;
    s >> op;
    // This checks that the operator exists; whether it suits the item's type is left to
    // isComplete.
    if (s.status() != QDataStream::Ok || !knownOperator(op))
        return false;
    n.op = FilterOperator(op);
    return readString(s, n.value) && readString(s, n.value2);
}

} // namespace

QByteArray FilterCriteria::save() const
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    // Fixes how strings are encoded whatever Qt release runs; load must set the same version and
    // byte order.
    s.setVersion(QDataStream::Qt_6_0);
    s.setByteOrder(QDataStream::BigEndian);
    s.writeRawData(kMagic, 4);
    s << kVersion;
    writeNode(s, m_root);
    return out;
}

// A group that loses all its members stays in the tree, where nodeText skips it. erase returns the
// next element, so the iterator advances in the other branches alone.
void FilterCriteria::dropUnknown(FilterNode& AGroup) const
{
    auto& c = AGroup.children;
    for (auto it = c.begin(); it != c.end();) {
        if (it->isGroup) {
            dropUnknown(*it);
            ++it;
        } else if (!item(it->item)) {
            it = c.erase(it);
        } else {
            ++it;
        }
    }
}

bool FilterCriteria::load(const QByteArray& AStream)
{
    // Cleared first, so that each early return below leaves empty criteria behind.
    clear();
    QDataStream s(AStream);
    s.setVersion(QDataStream::Qt_6_0);
    s.setByteOrder(QDataStream::BigEndian);
    char magic[4] = {};
    quint16 version = 0;
    if (s.readRawData(magic, 4) != 4 || memcmp(magic, kMagic, 4) != 0)
        return false;
    s >> version;
    if (s.status() != QDataStream::Ok || version != kVersion)
        return false;
    FilterNode root;
    quint32 budget = kMaxNodes;
    // The tree is read into a local node, and m_root is replaced after all checks. Bytes left over
    // after the tree make the stream invalid, as does a root that is a single condition.
    if (!readNode(s, root, 0, budget) || !root.isGroup || !s.atEnd())
        return false;
    // With no items set, this would drop every condition and load would still answer true.
    dropUnknown(root);
    m_root = std::move(root);
    return true;
}
