/*
 * Works out which rows of an ordered list need new positions, and applies such changes to a
 * dataset. The calculations only read a vector of positions and return steps, so they can be used
 * without a dataset. For a dataset, readRows takes a snapshot of keys and positions, a calculation
 * turns the positions into changes, and applyTo posts them by key. The row numbers in the changes
 * are indexes into that snapshot, so applyTo must get the same Rows.
 */
#include "data/ZentaroListPositions.h"

#include "platform/data/DataSet.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace ListPositions {

namespace {

// Row indexes sorted by position, ties kept in index order.
std::vector<int> byPosition(const std::vector<int>& positions)
{
    // Positions {5, 2, 2} give the order {1, 2, 0}: the result holds row indexes, not positions.
    std::vector<int> order(positions.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return positions[a] < positions[b]; });
    return order;
}

std::vector<Change> moveRow(const std::vector<int>& positions, int movedRow, int toPos);

} // namespace

int appendAtCount(const std::vector<int>& positions)
{
    // Counts rows and ignores their positions: {1, 3, 7} gives 4, where appendAfterLast gives 8.
    return static_cast<int>(positions.size()) + 1;
}

int appendAfterLast(const std::vector<int>& positions)
{
    // max_element returns the end iterator for an empty vector, which must not be dereferenced.
    if (positions.empty())
        return 1;
    return *std::max_element(positions.begin(), positions.end()) + 1;
}

std::vector<Change> shiftForInsert(const std::vector<int>& positions, int at)
{
    std::vector<Change> changes;
    const std::vector<int> order = byPosition(positions);
    // With {1, 2, 3} and at = 2, row 2 goes to 4 first and then row 1 to 3. Going upwards would
    // put two rows on position 3 for a moment.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (positions[*it] >= at)
            changes.push_back({*it, positions[*it] + 1});
    }
    return changes;
}

std::vector<Change> closeAfterDelete(const std::vector<int>& positions, int deletedPos)
{
    std::vector<Change> changes;
    // With {1, 3, 4} left after deleting position 2, 3 becomes 2 before 4 becomes 3, so each step
    // enters a free place.
    for (int row : byPosition(positions)) {
        if (positions[row] > deletedPos)
            changes.push_back({row, positions[row] - 1});
    }
    return changes;
}

std::vector<Change> move(const std::vector<int>& positions, int movedRow, Move direction)
{
    if (movedRow < 0 || movedRow >= static_cast<int>(positions.size()))
        return {};
    const std::vector<int> order = byPosition(positions);
    // This is the row's rank in the sorted order, not its position. In {1, 3, 7}, row 2 has rank
    // 2, and Up leads to rank 1, whose position is 3.
    const int at = static_cast<int>(std::find(order.begin(), order.end(), movedRow) - order.begin());
    int target = at;
    // At either end the target is clamped to the row's own rank, so moveRow gets the position the
    // row already has and returns no changes.
    switch (direction) {
    case Move::First: target = 0; break;
    case Move::Up: target = std::max(at - 1, 0); break;
    case Move::Down: target = std::min(at + 1, static_cast<int>(order.size()) - 1); break;
    case Move::Last: target = static_cast<int>(order.size()) - 1; break;
    }
    return moveRow(positions, movedRow, positions[order[target]]);
}

std::vector<Change> moveToPosition(const std::vector<int>& positions, int fromPos, int toPos)
{
    // If several rows share fromPos, the one with the lowest index is moved.
    const auto found = std::find(positions.begin(), positions.end(), fromPos);
    if (found == positions.end())
        return {};
    return moveRow(positions, static_cast<int>(found - positions.begin()), toPos);
}

namespace {

// Callers must pass a valid movedRow, as the index is not checked here. toPos need not be held by
// any row.
std::vector<Change> moveRow(const std::vector<int>& positions, int movedRow, int toPos)
{
    const std::vector<int> order = byPosition(positions);
    const int d = positions[movedRow];
    const int b = toPos;
    if (d == b)
        return {};

    // Parking frees position d for the first neighbour. In {1, 2, 3, 4}, moving row 3 to position
    // 2 gives row 3 to -4, row 2 to 4, row 1 to 3, and finally row 3 to 2.
    std::vector<Change> changes{{movedRow, -d}};
    if (b < d) {
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const int p = positions[*it];
            if (*it != movedRow && p > 0 && p >= b && p < d)
                changes.push_back({*it, p + 1});
        }
    } else {
        // Moving towards the end runs upwards instead: in {1, 2, 3, 4}, row 0 to position 3 gives
        // row 0 to -1, row 1 to 1, row 2 to 2, then row 0 to 3.
        for (int row : order) {
            const int p = positions[row];
            if (row != movedRow && p > 0 && p > d && p <= b)
                changes.push_back({row, p - 1});
        }
    }
    changes.push_back({movedRow, b});
    return changes;
}

} // namespace

std::vector<int> applied(std::vector<int> positions, const std::vector<Change>& changes)
{
    for (const Change& c : changes) {
        if (c.row >= 0 && c.row < static_cast<int>(positions.size()))
            positions[c.row] = c.newPos;
    }
    return positions;
}

} // namespace ListPositions

// ---- datasets

namespace ListPositions {

// The result can go straight into move, which returns no changes for -1.
int Rows::indexOfKey(const QVariant& key) const
{
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key)
            return static_cast<int>(i);
    return -1;
}

Rows readRows(DataSet& ADataSet, const std::function<bool(DataSet&)>& include, const QString& keyField,
              const QString& posField)
{
    Rows rows;
    if (!ADataSet.active())
        return rows;
    const DataSet::Bookmark mark = ADataSet.bookmark();
    ADataSet.first();
    while (!ADataSet.eof()) {
        // An empty include accepts every row. Key and position are added together, so one index
        // always fits both vectors.
        if (!include || include(ADataSet)) {
            rows.keys.push_back(ADataSet.fieldByName(keyField).value());
            rows.positions.push_back(ADataSet.fieldByName(posField).asInteger());
        }
        ADataSet.next();
    }
    if (ADataSet.bookmarkValid(mark))
        ADataSet.gotoBookmark(mark);
    return rows;
}

void applyTo(DataSet& ADataSet, const Rows& rows, const std::vector<Change>& changes, const QString& keyField,
             const QString& posField)
{
    // Remembered by key, not by bookmark, because posting new positions may re-sort the rows.
    const QVariant current = ADataSet.isEmpty() ? QVariant() : ADataSet.fieldByName(keyField).value();
    for (const Change& c : changes) {
        if (c.row < 0 || c.row >= static_cast<int>(rows.keys.size()))
            continue;
        // Each row is looked up again for the same reason. A missing key stops with an exception,
        // and changes posted before it are not taken back here.
        if (!ADataSet.locate(keyField, rows.keys[size_t(c.row)]))
            throw std::runtime_error("row not found: " + rows.keys[size_t(c.row)].toString().toStdString());
        ADataSet.edit();
        ADataSet.fieldByName(posField).setAsInteger(c.newPos);
        ADataSet.post();
    }
    if (current.isValid())
        ADataSet.locate(keyField, current);
}

} // namespace ListPositions
