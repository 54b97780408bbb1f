// Id lists written into statement text: groups of at most 1,500 ids, whole numbers only, and
// an IN condition of many groups that the engine takes.

#include "DataBaseTestSupport.h"

#include "data/ZentaroSqlIdList.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// Feeds runs of consecutive ids to SqlIdList and checks the text that comes back. Groups cuts a
// list into comma-separated pieces, InCondition turns such pieces into IN lists joined with OR,
// and WholeNumbers filters text down to ids. The last test runs a condition of three groups on a
// real database. idsFrom supplies the input, so the expected sizes follow from the count alone.
QList<qint64> idsFrom(qint64 first, int count)
{
    QList<qint64> ids;
    for (int i = 0; i < count; ++i)
        ids << first + i;
    return ids;
}

TEST(SqlIdListTest, GroupsHoldAtMost1500IdsEachAndKeepEveryIdInOrder)
{
    const struct
    {
        int ids;
        QList<int> sizes;
    } cases[] = {{0, {}}, {1, {1}}, {1500, {1500}}, {1501, {1500, 1}}, {3001, {1500, 1500, 1}}};
    // Digits, commas and a leading minus only: blanks, empty entries and a trailing comma all
    // fail.
    const QRegularExpression numbers(QStringLiteral("^-?[0-9]+(,-?[0-9]+)*$"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ids);
        // Starting at -2 brings negative ids and zero into the first group.
        const QList<qint64> ids = idsFrom(-2, c.ids);
        const QStringList groups = SqlIdList::Groups(ids);
        QList<int> sizes;
        QList<qint64> back;
        for (const QString& group : groups) {
            EXPECT_TRUE(numbers.match(group).hasMatch()) << group.left(40).toStdString();
            const QStringList parts = group.split(QLatin1Char(','));
            sizes << int(parts.size());
            for (const QString& part : parts)
                back << part.toLongLong();
        }
        EXPECT_EQ(sizes, c.sizes);
        // The groups read back in sequence must equal the input, which catches an id lost or
        // doubled at a group edge.
        EXPECT_EQ(back, ids);
    }
}

TEST(SqlIdListTest, GroupSizeIsKeptWithinOneAnd1500)
{
    const QList<qint64> ids = idsFrom(1, 3100);
    // 120 ids in groups of 50 give 50, 50 and 20.
    EXPECT_EQ(SqlIdList::Groups(idsFrom(1, 120), 50).size(), 3);
    // 5000 is lowered to 1500, so 3100 ids give 1500, 1500 and 100; taken as it is, it would give
    // one group.
    EXPECT_EQ(SqlIdList::Groups(ids, 5000).size(), 3) << "never more than the engine takes";
    // A size of 0 is raised to 1.
    EXPECT_EQ(SqlIdList::Groups(idsFrom(1, 3), 0), (QStringList{"1", "2", "3"}));
}

TEST(SqlIdListTest, InConditionJoinsTheGroupsWithOr)
{
    // No ids give an empty text, not a condition; a caller has to handle that before putting it
    // behind WHERE.
    EXPECT_EQ(SqlIdList::InCondition(QStringLiteral("STA_ID"), {}), QString());
    EXPECT_EQ(SqlIdList::InCondition(QStringLiteral("STA_ID"), {7}), QStringLiteral("STA_ID IN (7)"));
    const struct
    {
        int ids;
        int lists;
    } cases[] = {{1500, 1}, {1501, 2}, {3001, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ids);
        const QString condition = SqlIdList::InCondition(QStringLiteral("STA_ID"), idsFrom(1, c.ids));
        EXPECT_EQ(condition.count(QStringLiteral("STA_ID IN (")), c.lists);
        EXPECT_EQ(condition.count(QStringLiteral(" OR ")), c.lists - 1);
        // Several lists are put in brackets, so that the OR stays together when more conditions
        // are joined with AND.
        EXPECT_EQ(condition.startsWith(QLatin1Char('(')), c.lists > 1);
    }
}

TEST(SqlIdListTest, OnlyWholeNumbersEnter)
{
    const QStringList values = {QStringLiteral("12"), QStringLiteral(" 7 "), QStringLiteral("-3"),
                                QStringLiteral("1) OR (1 = 1"), QStringLiteral("1; DELETE FROM CON_STATUS"),
                                QStringLiteral("1e3"), QStringLiteral("+4"), QStringLiteral(""), QStringLiteral("-"),
                                QStringLiteral("0x10"), QStringLiteral("12 13"), QStringLiteral("3.0"),
                                QStringLiteral("99999999999999999999"), QString::fromUtf8("\u0663")};
    // Blanks around a number are accepted. Everything else is dropped without an error, including
    // a plus sign, a number beyond 64 bits and a non-ASCII digit.
    EXPECT_EQ(SqlIdList::WholeNumbers(values), (QList<qint64>{12, 7, -3}));
}

// The engine takes a condition of more ids than one IN list may hold, and finds the ids of
// every group.
class SqlIdListEngineTest : public NewDatabaseTest
{
};

TEST_F(SqlIdListEngineTest, AConditionOfManyGroupsRunsAndFindsTheIdsOfEachGroup)
{
    QList<qint64> system;
    for (const QVariantList& row : att->queryRows(QStringLiteral("SELECT ID FROM CON_STATUS WHERE SYS = 1 ORDER BY ID")))
        system << row.value(0).toLongLong();
    // Exactly five are needed, as the loop below takes one for each of its five positions.
    ASSERT_EQ(system.size(), 5);
    // 3001 ids, the existing ones at the start, at the edges of the groups and at the end.
    QList<qint64> ids = idsFrom(1000000, 3001);
    // 0 and 1499 are the ends of the first group, 1500 and 2999 those of the second, and 3000 is
    // alone in the third.
    for (const int at : {0, 1499, 1500, 2999, 3000})
        ids[at] = system.takeFirst();
    const QString condition = SqlIdList::InCondition(QStringLiteral("ID"), ids);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_STATUS WHERE ") + condition), 5);
}

} // namespace
