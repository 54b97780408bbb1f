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
//
// The items' half is one look into the engine's catalogue; the children's half reads item keys
// of the tables (a quarter of a second on 100,000 items). Both only help the engine's plans, so
// the program opening a collection asks the children's half behind its window on an attachment
// of its own (TZentaroIndexStatisticsCheck); closing the database stops that check between two
// statements and waits for it.

#include "platform/firebird/Firebird.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

// The number of distinct keys the primary-key statistics of CON_COLLECTION give (0 when none).
double CollectionKeyStatistics(fb::Attachment& att);
// The tables that refer to items by COL_ID, from the program's schema.
const QStringList& CollectionChildTables();
// Whether the statistics are stale as described above. Reads at most twice as many item keys of
// a child table as its statistics count, and none where they count half the items or more.
bool IndexStatisticsStale(fb::Attachment& att);
// The two halves of that question: the items' own statistics (the catalogue only), and those
// of the child tables (reads item keys; asks AStop, when given, before each table and gives
// false once it is set).
bool ItemKeyStatisticsStale(fb::Attachment& att);
bool ChildKeyStatisticsStale(fb::Attachment& att, const std::atomic<bool>* AStop = nullptr);
// Recomputes the statistics of every index of the database's own tables, asking AStop, when
// given, before each index; returns whether it went through all of them.
bool RecomputeIndexStatistics(fb::Attachment& att, const std::atomic<bool>* AStop = nullptr);
// Recomputes the statistics of every index of the database's own tables when they are stale;
// returns whether it did.
bool RefreshIndexStatisticsWhenStale(fb::Attachment& att);

// The children's half of the check with the recompute it may call for, on a worker thread with
// an attachment of its own. One check at a time; stop() asks it to end before its next statement
// and waits for it, so the file is no longer read once it returns.
class TZentaroIndexStatisticsCheck
{
public:
    TZentaroIndexStatisticsCheck() = default;
    ~TZentaroIndexStatisticsCheck();
    TZentaroIndexStatisticsCheck(const TZentaroIndexStatisticsCheck&) = delete;
    TZentaroIndexStatisticsCheck& operator=(const TZentaroIndexStatisticsCheck&) = delete;

    // Starts the check on the database AParams names; a check still running is stopped first.
    void start(const fb::ConnectParams& AParams);
    // Waits for the running check to end of itself.
    void wait();
    // Asks the running check to end before its next statement and waits for it.
    void stop();
    bool running() const;
    // Whether the last check that ended recomputed the statistics.
    bool recomputed() const { return m_recomputed.load(); }

    // Called on the worker thread before it asks (tests hold the worker here).
    static std::function<void()> CheckStarting;
    // Called on the stopping thread once the stop is asked, before it waits.
    static std::function<void()> StopAsked;

private:
    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<std::atomic<bool>> m_stop;
    std::atomic<bool> m_recomputed{false};
};
