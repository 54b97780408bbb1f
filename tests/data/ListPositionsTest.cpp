/*
 * Checks the arithmetic that keeps the positions of a hand-ordered list in order when a row is
 * moved, inserted, appended or deleted. The functions for moving, inserting and deleting work on
 * plain numbers and return a list of changes, each a row index with its new position, which the
 * tests apply and compare with the expected result. The order of the changes matters as much as
 * their values, because they are posted one by one and two rows must not hold the same position in
 * between. The last test posts such changes to a sorted dataset, where rows shift during the work.
 */
#include "data/ZentaroListPositions.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using ListPositions::Change;
using ListPositions::Move;
using Positions = std::vector<int>;

// Positions are indexed by row, not sorted: after[i] is the new position of row i. Moving row 3 of
// {1, 2, 3, 4} to the front gives {2, 3, 4, 1}.
struct MoveCase
{
    const char* name;
    Positions before;
    int row;
    Move direction;
    Positions after;  // equal to before when nothing may change
};

class ListPositionsMoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ListPositionsMoveTest, GivesThePositionsOfTheCase)
{
    const MoveCase& c = GetParam();
    const std::vector<Change> changes = ListPositions::move(c.before, c.row, c.direction);
    EXPECT_EQ(ListPositions::applied(c.before, changes), c.after);
    // Must return here for an unchanged list, since the checks below read the first and last
    // change.
    if (c.after == c.before) {
        EXPECT_TRUE(changes.empty()) << "a move that changes nothing must not post anything";
        return;
    }
    // The moved row is parked outside the range first and takes its target last, so no two
    // rows ever share a positive position while the changes are posted one by one.
    ASSERT_GE(changes.size(), 2u);
    // The parking place is the row's own position negated, so it cannot clash with a positive one.
    // Row 2 of {1, 2, 3, 4, 5} moving up goes to -3, then row 1 takes 3, and row 2 ends on 2.
    EXPECT_EQ(changes.front(), (Change{c.row, -c.before[c.row]}));
    EXPECT_EQ(changes.back().row, c.row);
    Positions now = c.before;
    for (const Change& step : changes) {
        now[step.row] = step.newPos;
        // Replays the changes and compares sizes after each: a set drops duplicates and a multiset
        // keeps them, so a difference means two rows share a position. Parked rows are negative
        // and left out.
        std::multiset<int> positive;
        for (int p : now)
            if (p > 0)
                positive.insert(p);
        EXPECT_EQ(std::set<int>(positive.begin(), positive.end()).size(), positive.size())
            << "duplicate position after posting row " << step.row;
    }
}

// Across a gap the moved row takes its neighbour's position and the neighbour ends right beside
// it: in {1, 3, 7} the middle row moving down gets 7 and the last row gets 6, not 3. Neighbours
// are found by position, not by row index, as {3, 1, 2} shows. First means the lowest position in
// use, which is 2 in {2, 5, 9}.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListPositionsMoveTest,
    ::testing::Values(
        MoveCase{"UpOnFirstChangesNothing", {1, 2, 3}, 0, Move::Up, {1, 2, 3}},
        MoveCase{"DownOnLastChangesNothing", {1, 2, 3}, 2, Move::Down, {1, 2, 3}},
        MoveCase{"FirstOnFirstChangesNothing", {1, 2, 3}, 0, Move::First, {1, 2, 3}},
        MoveCase{"LastOnLastChangesNothing", {1, 2, 3}, 2, Move::Last, {1, 2, 3}},
        MoveCase{"SingleRowStays", {1}, 0, Move::Down, {1}},
        MoveCase{"ThirdUpSwapsWithSecond", {1, 2, 3, 4, 5}, 2, Move::Up, {1, 3, 2, 4, 5}},
        MoveCase{"SecondDownSwapsWithThird", {1, 2, 3}, 1, Move::Down, {1, 3, 2}},
        MoveCase{"ToFirstKeepsTheOthersInOrder", {1, 2, 3, 4}, 3, Move::First, {2, 3, 4, 1}},
        MoveCase{"ToLastKeepsTheOthersInOrder", {1, 2, 3, 4}, 0, Move::Last, {4, 1, 2, 3}},
        MoveCase{"DownAcrossAGap", {1, 3, 7}, 1, Move::Down, {1, 7, 6}},
        MoveCase{"UpAcrossAGap", {1, 3, 7}, 2, Move::Up, {1, 4, 3}},
        MoveCase{"RowsInAnyOrder", {3, 1, 2}, 1, Move::Down, {3, 2, 1}},
        MoveCase{"ToFirstWithGaps", {2, 5, 9}, 2, Move::First, {3, 6, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListPositionsTest, MoveWithARowOutOfRangeChangesNothing)
{
    // Row 2 is one past the end of a two-row list, and an empty list has no valid row at all.
    EXPECT_TRUE(ListPositions::move({1, 2}, 2, Move::Up).empty());
    EXPECT_TRUE(ListPositions::move({1, 2}, -1, Move::Down).empty());
    EXPECT_TRUE(ListPositions::move({}, 0, Move::First).empty());
}

TEST(ListPositionsTest, AppendRulesDifferByList)
{
    // One rule gives the number of rows plus one, the other the highest position plus one. They
    // agree for a list without gaps and for an empty one, but {1, 2, 5} gives 4 and 6.
    struct Case { Positions positions; int atCount; int afterLast; };
    const Case cases[] = {
        {{}, 1, 1},
        {{1, 2, 3}, 4, 4},
        {{1, 2, 5}, 4, 6},   // a status group with a gap appends after its last status
        {{3, 1}, 3, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ListPositions::appendAtCount(c.positions), c.atCount);
        EXPECT_EQ(ListPositions::appendAfterLast(c.positions), c.afterLast);
    }
}

TEST(ListPositionsTest, InsertShiftsFromThePlaceOnFromTheTopDown)
{
    struct Case { Positions before; int at; Positions after; };
    const Case cases[] = {
        {{1, 2, 3, 4, 5}, 3, {1, 2, 4, 5, 6}},
        {{1, 2, 3}, 1, {2, 3, 4}},
        {{1, 2, 3}, 2, {1, 3, 4}},
        {{1, 3, 7}, 3, {1, 4, 8}},
        {{}, 1, {}},
    };
    // Positions from the given one upward grow by one, so {1, 3, 7} with 3 freed becomes {1, 4,
    // 8}. Going from the highest down, each row moves to a number that is already free: 3 to 4
    // before 2 to 3.
    for (const Case& c : cases) {
        const std::vector<Change> changes = ListPositions::shiftForInsert(c.before, c.at);
        EXPECT_EQ(ListPositions::applied(c.before, changes), c.after);
        for (size_t i = 1; i < changes.size(); ++i)
            EXPECT_GT(changes[i - 1].newPos, changes[i].newPos) << "highest first";
    }
}

TEST(ListPositionsTest, DeleteClosesTheGapFromTheBottomUp)
{
    struct Case { Positions remaining; int deleted; Positions after; };
    const Case cases[] = {
        {{1, 3, 4, 5}, 2, {1, 2, 3, 4}},
        {{1, 2}, 3, {1, 2}},
        {{}, 1, {}},
        {{2, 3}, 1, {1, 2}},
    };
    // The reverse of the insert: with 2 deleted, 3 moves to 2, then 4 to 3 and 5 to 4. Starting at
    // the lowest fills the gap first, so no step lands on a position still in use.
    for (const Case& c : cases) {
        const std::vector<Change> changes = ListPositions::closeAfterDelete(c.remaining, c.deleted);
        EXPECT_EQ(ListPositions::applied(c.remaining, changes), c.after);
        for (size_t i = 1; i < changes.size(); ++i)
            EXPECT_LT(changes[i - 1].newPos, changes[i].newPos) << "lowest first";
    }
}

} // namespace

#include "platform/data/MemDataSet.h"

namespace {

// A list sorted by its positions, as the editors show it: the rows re-sort while the changes
// are posted, and each change still reaches its row.
TEST(ListPositionsDataSetTest, MovesAndInsertsReachTheirRowsInASortedList)
{
    MemDataSet list;
    list.addFieldDef("ID", DataType::Integer);
    list.addFieldDef("GROUP_ID", DataType::Integer);
    list.addFieldDef("POS", DataType::Integer);
    list.createDataSet();
    list.open();
    // Group 1 has the positions 1, 3, 7 (IDs 10, 11, 12); group 2 the position 1 (ID 20).
    for (const QVariantList& r : {QVariantList{10, 1, 1}, QVariantList{11, 1, 3}, QVariantList{12, 1, 7},
                                  QVariantList{20, 2, 1}})
        list.appendRecord(r);
    // POS is part of the sort order, so posting a new position can move the row within the
    // dataset. Walking the rows by their place would then reach the wrong ones.
    list.setIndexFieldNames("GROUP_ID;POS");
    ASSERT_TRUE(list.locate("ID", 11));

    // Limits reading and renumbering to one group; positions are counted per group, so ID 20 may
    // also hold position 1.
    const auto inGroup1 = [](DataSet& ds) { return ds.fieldByName("GROUP_ID").asInteger() == 1; };
    ListPositions::Rows rows = ListPositions::readRows(list, inGroup1);
    ASSERT_EQ(rows.positions, (std::vector<int>{1, 3, 7}));
    EXPECT_EQ(list.fieldByName("ID").asInteger(), 11) << "reading keeps the current row";

    // The key leads from ID 11 to its row index in the positions just read. Moving down turns {1,
    // 3, 7} into {1, 7, 6}.
    ListPositions::applyTo(list, rows, ListPositions::move(rows.positions, rows.indexOfKey(11), Move::Down));
    EXPECT_EQ(list.fieldByName("ID").asInteger(), 11) << "the moved row stays current";
    // Looks rows up by ID, so the checks do not depend on the current sort order.
    const auto posOf = [&](int id) { return list.lookup("ID", id, "POS").toInt(); };
    EXPECT_EQ(posOf(10), 1);
    EXPECT_EQ(posOf(11), 7);
    EXPECT_EQ(posOf(12), 6);
    EXPECT_EQ(posOf(20), 1) << "another group is left alone";

    // The rows must be read again, since the move has changed the positions to 1, 6 and 7. Making
    // room at 1 then raises each of them by one.
    rows = ListPositions::readRows(list, inGroup1);
    ListPositions::applyTo(list, rows, ListPositions::shiftForInsert(rows.positions, 1));
    EXPECT_EQ(posOf(10), 2);
    EXPECT_EQ(posOf(12), 7);
    EXPECT_EQ(posOf(11), 8);
    EXPECT_EQ(posOf(20), 1);
}

} // namespace
