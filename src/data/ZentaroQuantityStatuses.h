#pragma once

// The system statuses an item's quantities call for: an item with a positive "have" quantity
// in any of its quantity rows is linked to the system status Have (SYS_INDEX 1), one with a
// positive "wish" quantity to Wish (2), "trade" to Trade (3) and "sell" to Sell (4); an item
// without such a quantity loses that link. Other statuses are never touched. The links go
// through the one status-link routine (data/ZentaroStatusLinks.h), values bound.
//
//   const auto wanted = QuantityStatuses::StoredFlags(conn, itemId);   // or FlagsOfRows(rows)
//   QuantityStatuses::Apply(conn, itemId, wanted);                    // one transaction
//   row["STATUS_ID"] = QuantityStatuses::IdsText(wanted);              // "1,3"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>

class Connection;
class DataSet;

namespace QuantityStatuses {

// Have, Wish, Trade, Sell.
using TFlags = std::array<bool, 4>;

// The flags of the rows of a dataset of quantity rows (QUANTITY_HAVE .. QUANTITY_SELL).
TFlags FlagsOfRows(const DataSet& AQuantities);
// The flags of the item's stored quantity rows, read on AConnection.
TFlags StoredFlags(Connection& AConnection, qint64 AItemId);

// Links and unlinks the item's system statuses to match AFlags, on AConnection in one
// transaction; a system status that does not exist is passed over. Returns the links written
// or removed. Errors reach the caller (nothing written then).
int Apply(Connection& AConnection, qint64 AItemId, const TFlags& AFlags);
// The same for many items in one transaction (one commit instead of one an item).
int ApplyMany(Connection& AConnection, const QList<QPair<qint64, TFlags>>& AItems);

// The STATUS_ID text of the flags: the status indexes that are set, joined by ","; empty for
// none.
QString IdsText(const TFlags& AFlags);
// The STATUS_NAME text: AWords (the names of Have, Wish, Trade, Sell) of the flags that are
// set, trimmed, joined by ",".
QString NamesText(const TFlags& AFlags, const QStringList& AWords);

} // namespace QuantityStatuses
