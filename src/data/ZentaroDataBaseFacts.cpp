/*
 * Reads single facts with one-row queries on the caller's connection; the counters use a Query
 * instead of a scalar so that both columns come from the same row.
 */
#include "data/ZentaroDataBaseFacts.h"

#include "platform/data/Connection.h"
#include "platform/data/Query.h"

QVariant ReadLastBackupDate(Connection& AConnection)
{
    return AConnection.execSQLScalar(QStringLiteral("SELECT FIRST 1 DATABASE_LAST_BACKUP FROM COM_DATABASE"));
}

QVariant ReadLookupLanguage(Connection& AConnection)
{
    return AConnection.execSQLScalar(QStringLiteral("SELECT FIRST 1 COLNECT_LOOKUP_LANGUAGE FROM COM_DATABASE"));
}

std::optional<TCollectionCounts> ReadCollectionCounts(Connection& AConnection)
{
    Query q;
    q.setConnection(&AConnection);
    q.setSQL(QStringLiteral("SELECT FIRST 1 REC_COUNT, COUNTRY_COUNT FROM CON_STATISTICS"));
    q.open();
    // Tested before the fields are read, as an empty table has no row to take them from.
    if (q.eof())
        return std::nullopt;
    return TCollectionCounts{q.fieldByName(QStringLiteral("REC_COUNT")).asString(),
                             q.fieldByName(QStringLiteral("COUNTRY_COUNT")).asString()};
}
