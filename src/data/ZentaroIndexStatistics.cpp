#include "data/ZentaroIndexStatistics.h"

#include "data/ZentaroDataBaseScripts.h"

#include <algorithm>
#include <cmath>

namespace {

// The number of distinct keys a stored selectivity stands for (0 when none was computed).
double keysOf(const QVariant& selectivity)
{
    const double s = selectivity.isNull() ? 0.0 : selectivity.toDouble();
    return s > 0.0 ? 1.0 / s : 0.0;
}

// Whether the item keys of one child table are spread over more than twice the items its
// statistics counted. `items` bounds what any child can hold, so a table whose statistics count
// half the items or more is never looked at; otherwise at most 2k+1 distinct keys are read.
bool childKeysStale(fb::Attachment& att, const QString& table, double items)
{
    const QVector<QVariantList> indexes = att.queryRows(QStringLiteral(
        "SELECT I.RDB$STATISTICS FROM RDB$INDICES I "
        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
        "WHERE I.RDB$RELATION_NAME = ? AND S.RDB$FIELD_NAME = 'COL_ID' AND S.RDB$FIELD_POSITION = 0 "
        "AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0"), {table});
    if (indexes.isEmpty())
        return false;
    double counted = items;
    for (const QVariantList& row : indexes)
        counted = std::min(counted, keysOf(row.value(0)));
    if (counted >= items / 2.0)
        return false;
    const qint64 limit = qint64(std::floor(2.0 * counted)) + 1;
    // The table name comes from the program's own schema list.
    const QVariant found = att.queryValue(
        QStringLiteral("SELECT COUNT(*) FROM (SELECT COL_ID FROM %1 WHERE COL_ID IS NOT NULL GROUP BY COL_ID ROWS ?)")
            .arg(table),
        {limit});
    return found.toLongLong() >= limit;
}

} // namespace

double CollectionKeyStatistics(fb::Attachment& att)
{
    return keysOf(att.queryValue(QStringLiteral(
        "SELECT I.RDB$STATISTICS FROM RDB$RELATION_CONSTRAINTS C "
        "JOIN RDB$INDICES I ON I.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
        "WHERE C.RDB$RELATION_NAME = 'CON_COLLECTION' AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'")));
}

const QStringList& CollectionChildTables()
{
    static const QStringList tables = [] {
        QStringList names;
        for (const SchemaTable& t : SchemaTables()) {
            if (t.name == QLatin1String("CON_COLLECTION"))
                continue;
            for (const SchemaColumn& c : t.columns) {
                if (c.name == QLatin1String("COL_ID")) {
                    names << t.name;
                    break;
                }
            }
        }
        return names;
    }();
    return tables;
}

bool IndexStatisticsStale(fb::Attachment& att)
{
    const QVariant stored = att.queryValue(QStringLiteral("SELECT REC_COUNT FROM CON_STATISTICS WHERE ID = 1"));
    const double items = stored.isNull() ? 0.0 : stored.toDouble();
    if (items <= 0.0)
        return false;
    if (CollectionKeyStatistics(att) < items / 2.0)
        return true;
    for (const QString& table : CollectionChildTables()) {
        if (childKeysStale(att, table, items))
            return true;
    }
    return false;
}

bool RefreshIndexStatisticsWhenStale(fb::Attachment& att)
{
    if (!IndexStatisticsStale(att))
        return false;
    const QVector<QVariantList> indexes = att.queryRows(QStringLiteral(
        "SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES "
        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0"));
    for (const QVariantList& row : indexes) {
        // The names come from the engine's own catalogue; quoted as identifiers all the same.
        QString name = row.value(0).toString();
        name.replace(QLatin1Char('"'), QLatin1String("\"\""));
        att.execute(QStringLiteral("SET STATISTICS INDEX \"%1\"").arg(name));
    }
    return true;
}
