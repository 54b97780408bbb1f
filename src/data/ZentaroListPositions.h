#pragma once

// Positions of the ordered reference lists (conditions, quantity template, statuses within a
// group, status groups). Every row carries a 1-based position POS; the editors only ask this
// helper which rows get which new position and then post those changes in the given order.
//
// Rows are addressed by their index in the vector handed in; the vector may be in any order
// and may have gaps (1, 3, 7). Each change list is in the order the editor must post it, so a
// moved row is first parked at -POS and no two rows share a positive position on the way.

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace ListPositions {

struct Change
{
    int row = 0;     // index into the positions handed in
    int newPos = 0;  // the row's position after this step

    friend bool operator==(const Change&, const Change&) = default;
};

enum class Move { First, Up, Down, Last };

// Conditions and quantity rows: appended at the number of rows plus 1.
int appendAtCount(const std::vector<int>& positions);

// Statuses of a group and groups: appended after the highest position, 1 for an empty list.
int appendAfterLast(const std::vector<int>& positions);

// Making room for a row inserted at position at: every row at at or after it moves one on.
// Posted from the highest position down.
std::vector<Change> shiftForInsert(const std::vector<int>& positions, int at);

// Closing the gap a deleted row at deletedPos leaves: every remaining row after it moves one
// back. positions are the remaining rows. Posted from the lowest position up.
std::vector<Change> closeAfterDelete(const std::vector<int>& positions, int deletedPos);

// Moving the row movedRow to the first, previous, next or last row in position order, the
// rows in between closing up. Empty when the row is already there (or the index is out of
// range): nothing to change, nothing to save. Otherwise the moved row is parked at -d first
// and takes the target's position last; the rows between are shifted by one.
std::vector<Change> move(const std::vector<int>& positions, int movedRow, Move direction);

// Moving the row at position fromPos to position toPos (a row dropped on another row): the
// same steps as move, the rows with positions between the two shifted by one towards fromPos's
// place. Only rows with a positive position shift; empty when fromPos equals toPos or no row
// holds fromPos.
std::vector<Change> moveToPosition(const std::vector<int>& positions, int fromPos, int toPos);

// The positions after applying changes (for tests and for the editors' in-memory lists).
std::vector<int> applied(std::vector<int> positions, const std::vector<Change>& changes);

} // namespace ListPositions

// ---- the same on a dataset: its rows are identified by their key, so a client index on the
// position that re-sorts the rows while they are posted does not confuse the changes.

class DataSet;

namespace ListPositions {

struct Rows
{
    std::vector<QVariant> keys;
    std::vector<int> positions;  // a null position counts as 0

    int indexOfKey(const QVariant& key) const;
};

// The key and position of every row the dataset shows (only those include accepts, e.g. the
// statuses of one group), in the order shown. The current row stays.
Rows readRows(DataSet& ADataSet, const std::function<bool(DataSet&)>& include = {},
              const QString& keyField = QStringLiteral("ID"), const QString& posField = QStringLiteral("POS"));

// Edits and posts each change in order. The current row is the one current before.
void applyTo(DataSet& ADataSet, const Rows& rows, const std::vector<Change>& changes,
             const QString& keyField = QStringLiteral("ID"), const QString& posField = QStringLiteral("POS"));

} // namespace ListPositions
