#pragma once

// Single facts of the open collection read straight from its tables, for windows that show
// them: the database row (COM_DATABASE) and the counters (CON_STATISTICS). Errors of the
// statements reach the caller.

#include <QString>
#include <QVariant>

#include <optional>

class Connection;

// DATABASE_LAST_BACKUP of the database row; null when there is none.
QVariant ReadLastBackupDate(Connection& AConnection);

// COLNECT_LOOKUP_LANGUAGE of the database row, as stored (null when there is none).
QVariant ReadLookupLanguage(Connection& AConnection);

// The item and country counters, as texts; nullopt when there is no counter row.
struct TCollectionCounts
{
    QString items;
    QString countries;
};
std::optional<TCollectionCounts> ReadCollectionCounts(Connection& AConnection);
