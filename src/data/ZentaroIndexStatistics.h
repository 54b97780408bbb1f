#pragma once

// Index statistics of a collection database.
//
// An index created on an empty table keeps the selectivity it had then (0, "every key
// unique") until its statistics are recomputed, and the engine then plans the collection
// browser's filters as if every index were perfect. Every new collection starts empty, so the
// connect sequence recomputes the statistics of every index when they are stale:
//   - those of the item table's primary key count fewer than half of the items the statistics
//     row counts (or none at all): about once each time the collection doubles;
//   - or those of a child table's item-key index (COL_ID of links, quantities, purchases, sales,
//     pictures) count fewer than half of the items the table now refers to: a table that grew
//     from empty under existing items, or that came to cover more than twice the items.
// One recompute at most per check, of every index at once.

#include "platform/firebird/Firebird.h"

#include <QStringList>

// The number of distinct keys the primary-key statistics of CON_COLLECTION give (0 when none).
double CollectionKeyStatistics(fb::Attachment& att);
// The tables that refer to items by COL_ID, from the program's schema.
const QStringList& CollectionChildTables();
// Whether the statistics are stale as described above. Reads at most twice as many item keys of
// a child table as its statistics count, and none where they count half the items or more.
bool IndexStatisticsStale(fb::Attachment& att);
// Recomputes the statistics of every index of the database's own tables when they are stale;
// returns whether it did.
bool RefreshIndexStatisticsWhenStale(fb::Attachment& att);
