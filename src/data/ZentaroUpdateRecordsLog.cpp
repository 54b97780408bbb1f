/*
 * Reads the stored update runs in two ways: one function fetches the date and item count of a
 * single row, the other leaves the caller's query open on whole rows. Both sort by UPDATE_DATE
 * descending, so the first row is the latest run.
 */
#include "data/ZentaroUpdateRecordsLog.h"

#include "platform/data/Connection.h"
#include "platform/data/Query.h"

std::optional<TUpdateLogNewest> NewestUpdateLog(Connection& AConnection)
{
    const QVector<QVariantList> rows =
        Query::fetch(AConnection.attachment(),
                     QStringLiteral("SELECT FIRST 1 SKIP 0   UPDATE_DATE, RECORDS_UPDATED_COUNT FROM   "
                                    "CON_UPDATE_RECORDS_LOG ORDER BY   UPDATE_DATE DESC "),
                     {}, false, AConnection.transaction())
            .rows;
    // An empty table gives no value, which differs from a stored run with a count of 0.
    if (rows.isEmpty())
        return std::nullopt;
    return TUpdateLogNewest{rows.first().value(0).toDate(), rows.first().value(1).toInt()};
}

void OpenUpdateLogList(Query& AQuery, Connection& AConnection)
{
    // The query belongs to the caller and may still be open on an earlier statement, so it is
    // closed before its setup changes.
    AQuery.close();
    AQuery.setConnection(&AConnection);
    AQuery.setUpdateTable(QStringLiteral("CON_UPDATE_RECORDS_LOG"));
    AQuery.setKeyFields(QStringLiteral("ID"));
    AQuery.setGenerator(QStringLiteral("ID"), QStringLiteral("CON_UPDATE_RECORDS_LOG_ID_GEN"));
    AQuery.setSQL(QStringLiteral("SELECT   * FROM   CON_UPDATE_RECORDS_LOG ORDER BY   UPDATE_DATE DESC "));
    AQuery.open();
}
