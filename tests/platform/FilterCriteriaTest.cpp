// Free criteria and their editor: the SQL text of each operator by kind of value (quotes
// doubled, whole numbers checked, ISO dates), nested AND / OR groups in parentheses, the
// caption, incomplete conditions left out, the byte stream and its refusal of damaged
// streams, and the editor's value editors.

#include "platform/data/FilterCriteria.h"
#include "platform/ui/CriteriaEditor.h"

#include <QComboBox>
#include <QDataStream>
#include <QDateEdit>
#include <QIODevice>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The columns offered to the criteria, covering text (the default type), whole number, date and
// check. Mintage also widens its limits to the full 64-bit range. The order matters: tests pick
// the name by position 0, and the editor test selects the year and the date as entries 1 and 2.
QList<FilterItem> items()
{
    return {
        {QStringLiteral("COL.NAME"), QStringLiteral("Name")},
        {QStringLiteral("COL.ISSUED_YEAR"), QStringLiteral("Year of Issue"), FilterValueType::Integer},
        {QStringLiteral("COL.RECORD_ADDED"), QStringLiteral("Record Added"), FilterValueType::Date},
        {QStringLiteral("COL.SYNC"), QStringLiteral("Sync"), FilterValueType::Check},
        {QStringLiteral("COL.MINTAGE"), QStringLiteral("Mintage"), FilterValueType::Integer,
         std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()},
    };
}

// One condition and the SQL text expected for it. The second value is filled only for Between.
struct TextCase
{
    const char* name;
    const char* item;
    FilterOperator op;
    const char* value;
    const char* value2;
    const char* text;  // empty: the condition is incomplete and left out
};

class FilterCriteriaText : public ::testing::TestWithParam<TextCase>
{
};

// Puts the condition alone into the root group, so the expected texts have just the outer pair of
// parentheses around it. Completeness and text have to agree: a condition that is not complete
// gives no text at all, not a broken piece of SQL.
TEST_P(FilterCriteriaText, ConditionBecomesItsText)
{
    const TextCase& c = GetParam();
    FilterCriteria criteria;
    criteria.setItems(items());
    criteria.root().add(FilterNode::condition(QString::fromLatin1(c.item), c.op, QString::fromUtf8(c.value),
                                              QString::fromUtf8(c.value2)));
    EXPECT_EQ(criteria.filterText(), QString::fromUtf8(c.text));
    EXPECT_EQ(criteria.isComplete(criteria.root().children.front()), *c.text != 0);
}

using O = FilterOperator;
// Each quote is doubled on its own, so the three in O'Brien''s become six. The negated operators
// add IS NULL because SQL does not count a comparison with NULL as true, and their OR needs an
// inner pair of parentheses. 2147483648 is one more than a 32-bit integer holds and is refused for
// the year, while Mintage takes 9000000000. February 29 exists in 2024 but not in 2023. The
// function at the end names each test after its case, so the names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    FilterCriteriaTest, FilterCriteriaText,
    ::testing::Values(
        TextCase{"TextEquals", "COL.NAME", O::Equals, "Euro", "", "(COL.NAME = 'Euro')"},
        TextCase{"QuotesAreDoubled", "COL.NAME", O::Equals, "O'Brien''s", "", "(COL.NAME = 'O''Brien''''s')"},
        TextCase{"InjectionStaysALiteral", "COL.NAME", O::Contains, "x' OR 1=1 --", "",
                 "(COL.NAME CONTAINING 'x'' OR 1=1 --')"},
        TextCase{"NotEqualsKeepsEmptyRows", "COL.NAME", O::NotEquals, "A", "",
                 "((COL.NAME IS NULL OR COL.NAME <> 'A'))"},
        TextCase{"BeginsWith", "COL.NAME", O::BeginsWith, "Eu", "", "(COL.NAME STARTING WITH 'Eu')"},
        TextCase{"NotBeginsWith", "COL.NAME", O::NotBeginsWith, "Eu", "",
                 "((COL.NAME IS NULL OR COL.NAME NOT STARTING WITH 'Eu'))"},
        TextCase{"NotContains", "COL.NAME", O::NotContains, "ro", "",
                 "((COL.NAME IS NULL OR COL.NAME NOT CONTAINING 'ro'))"},
        TextCase{"TextBetween", "COL.NAME", O::Between, "A", "C", "(COL.NAME BETWEEN 'A' AND 'C')"},
        TextCase{"TextIsEmpty", "COL.NAME", O::IsEmpty, "", "", "((COL.NAME IS NULL OR COL.NAME = ''))"},
        TextCase{"TextIsNotEmpty", "COL.NAME", O::IsNotEmpty, "", "", "((COL.NAME IS NOT NULL AND COL.NAME <> ''))"},
        TextCase{"EmptyTextIsAValue", "COL.NAME", O::Equals, "", "", "(COL.NAME = '')"},
        TextCase{"TooLongText", "COL.NAME", O::Equals,
                 "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
                 "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
                 "01234567890123456789012345678901234567890123456789012345", "", ""},
        TextCase{"WholeNumberQuotedAndTrimmed", "COL.ISSUED_YEAR", O::GreaterOrEqual, " 1990 ", "",
                 "(COL.ISSUED_YEAR >= '1990')"},
        TextCase{"WholeNumberBetween", "COL.ISSUED_YEAR", O::Between, "1990", "-5", "(COL.ISSUED_YEAR BETWEEN '1990' AND '-5')"},
        TextCase{"WholeNumberIsEmpty", "COL.ISSUED_YEAR", O::IsEmpty, "", "", "(COL.ISSUED_YEAR IS NULL)"},
        TextCase{"LettersAreNoNumber", "COL.ISSUED_YEAR", O::Equals, "abc", "", ""},
        TextCase{"NumberOutOfRange", "COL.ISSUED_YEAR", O::Equals, "2147483648", "", ""},
        TextCase{"BigColumnTakesBigNumbers", "COL.MINTAGE", O::Less, "9000000000", "", "(COL.MINTAGE < '9000000000')"},
        TextCase{"EmptyNumberIsIncomplete", "COL.ISSUED_YEAR", O::Equals, "", "", ""},
        TextCase{"TextOperatorNotForNumbers", "COL.ISSUED_YEAR", O::BeginsWith, "19", "", ""},
        TextCase{"DateAsIsoLiteral", "COL.RECORD_ADDED", O::Equals, "2024-02-29", "",
                 "(CAST(COL.RECORD_ADDED AS DATE) = DATE '2024-02-29')"},
        TextCase{"DateBetween", "COL.RECORD_ADDED", O::Between, "2024-01-01", "2024-12-31",
                 "(CAST(COL.RECORD_ADDED AS DATE) BETWEEN DATE '2024-01-01' AND DATE '2024-12-31')"},
        TextCase{"NoSuchDate", "COL.RECORD_ADDED", O::Equals, "2023-02-29", "", ""},
        TextCase{"DateNotIso", "COL.RECORD_ADDED", O::Equals, "01.02.2024", "", ""},
        TextCase{"SecondValueChecked", "COL.RECORD_ADDED", O::Between, "2024-01-01", "x", ""},
        TextCase{"CheckChecked", "COL.SYNC", O::Equals, "1", "", "(COL.SYNC = '1')"},
        TextCase{"CheckTakesOnlyZeroOrOne", "COL.SYNC", O::Equals, "2", "", ""},
        TextCase{"UnknownItem", "COL.ID; DROP TABLE X", O::Equals, "1", "", ""}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// The tree shared by the tests below. Their paths refer to its layout: the name condition is {0},
// the OR group is {1}, and its members are {1, 0} to {1, 2}.
FilterCriteria nested()
{
    // Name begins with "Eu" and (year 1990 or year 2000 or no record date).
    FilterCriteria c;
    c.setItems(items());
    c.root().add(FilterNode::condition(QStringLiteral("COL.NAME"), O::BeginsWith, QStringLiteral("Eu")));
    // The reference points into the root's children, so the group is filled before anything else
    // is added to the root.
    FilterNode& any = c.root().add(FilterNode::group(FilterJoin::Or));
    any.add(FilterNode::condition(QStringLiteral("COL.ISSUED_YEAR"), O::Equals, QStringLiteral("1990")));
    any.add(FilterNode::condition(QStringLiteral("COL.ISSUED_YEAR"), O::Equals, QStringLiteral("2000")));
    any.add(FilterNode::condition(QStringLiteral("COL.RECORD_ADDED"), O::IsEmpty));
    return c;
}

// Only the NUL makes the text invalid here; another control character, the tab, is accepted.
TEST(FilterCriteriaTest, ATextWithANulIsNoValue)
{
    FilterItem name{QStringLiteral("COL.NAME"), QStringLiteral("Name")};
    EXPECT_FALSE(FilterCriteria::isValidValue(name, QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")));
    EXPECT_TRUE(FilterCriteria::isValidValue(name, QStringLiteral("a\tb")));
}

// Changes one tree step by step, so each expectation depends on the edits above it. The SQL text
// keeps parentheses around the whole filter, while the caption puts them only around inner groups.
TEST(FilterCriteriaTest, GroupsNestInParenthesesAndReadInWords)
{
    FilterCriteria c = nested();
    // The outermost pair wraps the whole filter, the second belongs to the AND group at the root,
    // and the third to the OR group.
    EXPECT_EQ(c.filterText(), QStringLiteral("((COL.NAME STARTING WITH 'Eu' AND (COL.ISSUED_YEAR = '1990' OR "
                                             "COL.ISSUED_YEAR = '2000' OR CAST(COL.RECORD_ADDED AS DATE) IS NULL)))"));
    EXPECT_EQ(c.filterCaption(), QStringLiteral("Name begins with 'Eu' and (Year of Issue equals '1990' or Year of "
                                                "Issue equals '2000' or Record Added is empty)"));
    // A single group at the top reads without parentheses.
    FilterCriteria single;
    single.setItems(items());
    // add() returns the stored group, whose children are then replaced with copies of the three
    // conditions in the OR group of c.
    single.root().add(FilterNode::group(FilterJoin::Or)).children = c.root().children[1].children;
    EXPECT_EQ(single.filterCaption(), QStringLiteral("Year of Issue equals '1990' or Year of Issue equals '2000' or "
                                                     "Record Added is empty"));
    EXPECT_TRUE(single.filterText().startsWith(QStringLiteral("((COL.ISSUED_YEAR")));
    // An OR at the top stays one condition for whoever ANDs it to others.
    c.root().join = FilterJoin::Or;
    EXPECT_TRUE(c.filterText().startsWith(QStringLiteral("((COL.NAME STARTING WITH 'Eu' OR (")));

    // An incomplete condition is left out, and a group with one member needs no parentheses;
    // empty groups add nothing.
    c.node({1, 1})->value = QStringLiteral("20x0");
    // Erasing the 1990 condition moves the others up, so the damaged one goes from {1, 1} to {1,
    // 0}. That is why its value is changed before the erase.
    c.node({1})->children.erase(c.node({1})->children.begin());
    c.root().add(FilterNode::group(FilterJoin::And));
    EXPECT_EQ(c.firstIncomplete(), (FilterPath{1, 0}));
    EXPECT_EQ(c.filterText(), QStringLiteral("((COL.NAME STARTING WITH 'Eu' OR CAST(COL.RECORD_ADDED AS DATE) IS NULL))"));
    EXPECT_TRUE(c.remove({1, 0}));
    EXPECT_TRUE(c.firstIncomplete().isEmpty());
    // An empty path stands for the root, which cannot be removed; a path that leads to no node is
    // refused as well.
    EXPECT_FALSE(c.remove({}));
    EXPECT_FALSE(c.remove({7}));

    c.clear();
    EXPECT_TRUE(c.isEmpty());
    EXPECT_EQ(c.filterText(), QString());
    EXPECT_EQ(c.filterCaption(), QString());
}

// Saves and loads the tree, then feeds load() streams that are each damaged in one way and have to
// be refused.
TEST(FilterCriteriaTest, StreamKeepsTheCriteriaAndRefusesDamagedOnes)
{
    const FilterCriteria c = nested();
    const QByteArray stream = c.save();
    EXPECT_TRUE(stream.startsWith("ZFCR"));
    FilterCriteria back;
    back.setItems(items());
    ASSERT_TRUE(back.load(stream));
    EXPECT_EQ(back.filterText(), c.filterText());
    // Saving the loaded tree again gives the same bytes, so nothing is lost or reordered on the
    // way.
    EXPECT_EQ(back.save(), stream);

    // Conditions on items the list no longer holds are dropped.
    FilterCriteria fewer;
    fewer.setItems({items().at(0)});
    ASSERT_TRUE(fewer.load(stream));
    // All three members of the OR group used other columns, so the whole group disappears from the
    // text.
    EXPECT_EQ(fewer.filterText(), QStringLiteral("(COL.NAME STARTING WITH 'Eu')"));

    // A deeper nesting than allowed.
    QByteArray deep;
    {
        QDataStream s(&deep, QIODevice::WriteOnly);
        // Fixes the encoding whatever Qt version runs the test.
        s.setVersion(QDataStream::Qt_6_0);
        s.writeRawData("ZFCR", 4);
        s << quint16(1);
        // Each header announces a group with one child, so every group holds the next one. The
        // loop writes MaxDepth + 2 of them, counting the root.
        for (int i = 0; i <= FilterCriteria::MaxDepth + 1; ++i)
            s << quint8(0) << quint8(0) << quint32(1);
    }
    QByteArray badOperator = stream;
    // The first condition's operator: after magic, version, the root group (kind, join, count),
    // the condition's kind and its item "COL.NAME" (length and 16 bytes of UTF-16).
    badOperator[4 + 2 + 6 + 1 + 4 + 16] = char(99);
    // The header takes 12 bytes: magic 0 to 3, version 4 and 5, the root's kind and join at 6 and
    // 7, its count from 8 to 11. The slices follow these offsets, for example left(8) keeps all up
    // to the count and then claims 4294967295 children. Arrays that contain a zero byte need the
    // explicit length, or they would end at it.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } damaged[] = {
        {"empty", QByteArray()},
        {"other magic", QByteArray("XXXX") + stream.mid(4)},
        {"other version", stream.left(4) + QByteArray("\0\x02", 2) + stream.mid(6)},
        {"cut short", stream.left(stream.size() - 3)},
        {"trailing bytes", stream + QByteArray("!")},
        {"unknown operator", badOperator},
        {"too deep", deep},
        {"huge count", stream.left(8) + QByteArray("\xff\xff\xff\xff", 4)},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.name);
        // Starts with a filled tree, so the empty result shows that a failed load clears the
        // target and keeps neither the old conditions nor part of the new ones.
        FilterCriteria target = nested();
        EXPECT_FALSE(target.load(d.bytes));
        EXPECT_TRUE(target.isEmpty());
    }
}

// Drives the editor through its real widgets. cellWidget() takes the path of a row and a column: 0
// holds the item, 1 the operator and 2 the first value; in a group's row, column 0 holds the AND /
// OR choice.
TEST(FilterCriteriaTest, EditorOffersEditorsByKindAndTakesOnlyDigitsForNumbers)
{
    CriteriaEditor editor;
    editor.setItems(items());
    editor.resize(700, 300);
    editor.show();
    editor.addCondition();
    ASSERT_EQ(editor.criteria().root().children.size(), 1u);
    EXPECT_EQ(editor.criteria().root().children.front().item, QStringLiteral("COL.NAME"));
    EXPECT_NE(qobject_cast<QLineEdit*>(editor.cellWidget({0}, 2)), nullptr);

    // The year: the value editor takes no letters.
    auto* itemBox = qobject_cast<QComboBox*>(editor.cellWidget({0}, 0));
    ASSERT_NE(itemBox, nullptr);
    itemBox->setCurrentIndex(1);
    // Lets pending events run after the item changed. The widgets of the row are then fetched
    // again, because pointers from before the switch may no longer belong to it.
    QCoreApplication::processEvents();
    auto* year = qobject_cast<QLineEdit*>(editor.cellWidget({0}, 2));
    ASSERT_NE(year, nullptr);
    QTest::keyClicks(year, QStringLiteral("abc"));
    EXPECT_EQ(year->text(), QString());
    EXPECT_TRUE(editor.filterText().isEmpty());
    // The x is swallowed and the digits around it are kept, which leaves 1990.
    QTest::keyClicks(year, QStringLiteral("19x90"));
    EXPECT_EQ(editor.filterText(), QStringLiteral("(COL.ISSUED_YEAR = '1990')"));
    // Operators of a number: no "begins with".
    auto* ops = qobject_cast<QComboBox*>(editor.cellWidget({0}, 1));
    ASSERT_NE(ops, nullptr);
    // The entries carry the operator as an integer in their data, and -1 means that no entry has
    // this one.
    EXPECT_EQ(ops->findData(int(FilterOperator::BeginsWith)), -1);

    // A date item gets a date editor and starts complete.
    itemBox = qobject_cast<QComboBox*>(editor.cellWidget({0}, 0));
    ASSERT_NE(itemBox, nullptr);
    itemBox->setCurrentIndex(2);
    QCoreApplication::processEvents();
    EXPECT_NE(qobject_cast<QDateEdit*>(editor.cellWidget({0}, 2)), nullptr);
    // No date was typed: the value the editor starts with already counts as complete.
    EXPECT_TRUE(editor.criteria().isComplete(editor.criteria().root().children.front()));

    // A group goes into the current group with one condition to fill in; Remove takes the
    // current row; Clear everything.
    editor.addGroup(FilterJoin::Or);
    // The new group became {1} beside the date condition at {0}, and the cursor went to the
    // condition created inside it. The next addCondition() therefore lands in the same group.
    EXPECT_EQ(editor.currentPath(), (FilterPath{1, 0}));
    editor.addCondition();
    EXPECT_EQ(editor.currentPath(), (FilterPath{1, 1}));
    // Counts the conditions at all levels but not the group itself: {0}, {1, 0} and {1, 1}.
    EXPECT_EQ(editor.criteria().root().conditionCount(), 3);
    editor.removeCurrent();
    EXPECT_EQ(editor.criteria().root().conditionCount(), 2);
    const QByteArray saved = editor.saveToStream();
    editor.clear();
    EXPECT_TRUE(editor.criteria().isEmpty());
    // The stream is loaded into the emptied editor, so the two conditions and the group row can
    // only come from the saved bytes.
    EXPECT_TRUE(editor.loadFromStream(saved));
    EXPECT_EQ(editor.criteria().root().conditionCount(), 2);
    EXPECT_NE(editor.cellWidget({1}, 0), nullptr);  // the group's AND / OR choice
}

} // namespace
