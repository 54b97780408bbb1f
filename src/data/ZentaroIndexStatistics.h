#pragma once

// Index statistics of a collection database.
//
// An index created on an empty table keeps the selectivity it had then (0, "every key
// unique") until its statistics are recomputed, and the engine then plans the collection
// browser's filters as if every index were perfect. Every new collection starts empty, so the
// connect sequence recomputes the statistics of every index when those of the item table's
// primary key count fewer than half of the items the statistics row counts (or none at all):
// about once each time the collection doubles.

#include "platform/firebird/Firebird.h"

// The number of distinct keys the primary-key statistics of CON_COLLECTION give (0 when none).
double CollectionKeyStatistics(fb::Attachment& att);
// Recomputes the statistics of every index of the database's own tables when the item keys'
// statistics are stale; returns whether it did.
bool RefreshIndexStatisticsWhenStale(fb::Attachment& att);
