#pragma once

// Free criteria over a fixed list of items: conditions ("Name begins with 'Eu'") combined in
// nested groups with AND or OR, turned into an SQL condition and into a readable caption.
//
// The items come from the program: each names the SQL expression its conditions test (which is
// also its identity in a saved stream), the caption the user sees and the type of its values.
// Values are the only thing that comes from the user, and they enter the text as quoted
// literals with their quotes doubled: text as it stands, whole numbers checked against the
// item's range, dates as ISO literals. A condition whose value does not fit its item (or whose
// item or operator is unknown) is incomplete and left out of the text, so the text is always a
// valid condition.
//
//   FilterCriteria c;
//   c.setItems({{"COL.NAME", "Name"}, {"COL.ISSUED_YEAR", "Year of Issue", FilterValueType::Integer}});
//   FilterNode& or_ = c.root().add(FilterNode::group(FilterJoin::Or));
//   or_.add(FilterNode::condition("COL.NAME", FilterOperator::BeginsWith, "Eu"));
//   or_.add(FilterNode::condition("COL.ISSUED_YEAR", FilterOperator::Equals, "1990"));
//   c.filterText();     // ((COL.NAME STARTING WITH 'Eu' OR COL.ISSUED_YEAR = '1990'))
//   c.filterCaption();  // (Name begins with 'Eu' or Year of Issue equals '1990')
//   QByteArray s = c.save(); ... c.load(s);
//
// The stream format is described in docs/FilterCriteriaStream.md.

#include <QByteArray>
#include <QList>
#include <QString>

#include <limits>
#include <vector>

enum class FilterValueType {
    Text,     // any text (a text editor)
    Integer,  // a whole number within the item's range (a text editor that takes digits only)
    Date,     // a date (a date editor); ISO yyyy-MM-dd in the criteria
    Check,    // checked "1" or not "0" (a check box)
};

struct FilterItem
{
    QString expression;  // what the conditions test; from the program, never from outside
    QString caption;
    FilterValueType type = FilterValueType::Text;
    qint64 minimum = std::numeric_limits<qint32>::min();  // the range of an Integer item
    qint64 maximum = std::numeric_limits<qint32>::max();
};

// The numbers are those of the stream; never renumber them.
enum class FilterOperator : quint8 {
    Equals = 1,
    NotEquals = 2,
    Less = 3,
    LessOrEqual = 4,
    Greater = 5,
    GreaterOrEqual = 6,
    Between = 7,
    BeginsWith = 8,
    NotBeginsWith = 9,
    Contains = 10,
    NotContains = 11,
    IsEmpty = 12,
    IsNotEmpty = 13,
};

enum class FilterJoin : quint8 { And = 0, Or = 1 };

struct FilterNode
{
    bool isGroup = false;
    // A group: how its members combine, and the members.
    FilterJoin join = FilterJoin::And;
    std::vector<FilterNode> children;
    // A condition: the item (its expression), the operator and up to two values.
    QString item;
    FilterOperator op = FilterOperator::Equals;
    QString value;
    QString value2;

    static FilterNode group(FilterJoin AJoin);
    static FilterNode condition(const QString& AItem, FilterOperator AOp, const QString& AValue = QString(),
                                const QString& AValue2 = QString());
    // Appends a member to a group and returns it.
    FilterNode& add(FilterNode ANode);
    // The number of conditions in this node and below.
    int conditionCount() const;
};

// A node is addressed by its path from the root: the index in each group on the way.
using FilterPath = QList<int>;

class FilterCriteria
{
public:
    // The longest value the editor takes, and the deepest nesting a stream may hold.
    static constexpr int MaxValueLength = 255;
    static constexpr int MaxDepth = 16;

    FilterCriteria();

    void setItems(const QList<FilterItem>& AItems);
    const QList<FilterItem>& items() const { return m_items; }
    const FilterItem* item(const QString& AExpression) const;

    FilterNode& root() { return m_root; }
    const FilterNode& root() const { return m_root; }
    // The node at APath (the root for an empty path); null when there is none.
    FilterNode* node(const FilterPath& APath);
    const FilterNode* node(const FilterPath& APath) const;
    // Removes the node at APath (never the root); false when there is none.
    bool remove(const FilterPath& APath);
    // An empty AND group.
    void clear();
    bool isEmpty() const { return m_root.conditionCount() == 0; }

    // The operators offered for a type of value, in the order the editor lists them.
    static QList<FilterOperator> operatorsFor(FilterValueType AType);
    // How many values an operator takes: 0, 1 or 2.
    static int valueCount(FilterOperator AOp);
    static QString operatorCaption(FilterOperator AOp);
    static QString joinCaption(FilterJoin AJoin);
    // Whether AValue is a value of AItem: a text up to MaxValueLength without NUL, a whole number in the
    // item's range (blanks around it allowed), an ISO date, "0" or "1".
    static bool isValidValue(const FilterItem& AItem, const QString& AValue);
    // The condition's item exists, its operator fits the item and its values are valid.
    bool isComplete(const FilterNode& ACondition) const;
    // The path of the first incomplete condition; empty when every one is complete.
    FilterPath firstIncomplete() const;

    // The SQL condition of the complete conditions, in parentheses; empty when there is none.
    QString filterText() const;
    // The same in words, with the items' captions.
    QString filterCaption() const;

    // The criteria as a byte stream, and back. load takes only a stream of this format;
    // conditions on items the list does not hold are dropped. On a damaged stream load answers
    // false and leaves the criteria empty.
    QByteArray save() const;
    bool load(const QByteArray& AStream);

private:
    QString nodeText(const FilterNode& ANode, bool ACaption) const;
    QString conditionText(const FilterNode& ACondition) const;
    QString conditionCaption(const FilterNode& ACondition) const;
    void dropUnknown(FilterNode& AGroup) const;

    QList<FilterItem> m_items;
    FilterNode m_root;
};
