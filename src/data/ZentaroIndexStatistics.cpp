#include "data/ZentaroIndexStatistics.h"

double CollectionKeyStatistics(fb::Attachment& att)
{
    const QVariant selectivity = att.queryValue(QStringLiteral(
        "SELECT I.RDB$STATISTICS FROM RDB$RELATION_CONSTRAINTS C "
        "JOIN RDB$INDICES I ON I.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
        "WHERE C.RDB$RELATION_NAME = 'CON_COLLECTION' AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"));
    const double s = selectivity.isNull() ? 0.0 : selectivity.toDouble();
    return s > 0.0 ? 1.0 / s : 0.0;
}

bool RefreshIndexStatisticsWhenStale(fb::Attachment& att)
{
    const QVariant stored = att.queryValue(QStringLiteral("SELECT REC_COUNT FROM CON_STATISTICS WHERE ID = 1"));
    const double items = stored.isNull() ? 0.0 : stored.toDouble();
    if (items <= 0.0 || CollectionKeyStatistics(att) >= items / 2.0)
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
