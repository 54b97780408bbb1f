/*
 * Turns ids into the text of SQL IN lists. WholeNumbers filters texts down to numbers, Groups
 * splits numbers into lists of limited length, and InCondition wraps those groups into one
 * condition.
 */
#include "data/ZentaroSqlIdList.h"

#include <algorithm>

namespace SqlIdList {

QList<qint64> WholeNumbers(const QStringList& AValues)
{
    QList<qint64> ids;
    for (const QString& value : AValues) {
        const QString text = value.trimmed();
        // toLongLong alone would also take a leading plus sign; an id is written plainly.
        const bool digits = !text.isEmpty()
            && std::all_of(text.cbegin() + (text.startsWith(QLatin1Char('-')) ? 1 : 0), text.cend(),
                           [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
        bool ok = false;
        // A lone "-" passes the digit test because nothing follows it, but toLongLong refuses it,
        // as it does a number beyond 64 bits. Both are dropped.
        const qint64 id = digits ? text.toLongLong(&ok) : 0;
        if (ok)
            ids << id;
    }
    return ids;
}

QStringList Groups(const QList<qint64>& AIds, int AGroupSize)
{
    // A size of 0 or less would keep the loop below from advancing.
    const qsizetype size = std::clamp(AGroupSize, 1, MaxIdsPerList);
    QStringList groups;
    for (qsizetype from = 0; from < AIds.size(); from += size) {
        QStringList numbers;
        for (qint64 id : AIds.mid(from, size))
            numbers << QString::number(id);
        groups << numbers.join(QLatin1Char(','));
    }
    return groups;
}

QString InCondition(const QString& AColumn, const QList<qint64>& AIds)
{
    QStringList lists;
    for (const QString& group : Groups(AIds))
        lists << AColumn + QStringLiteral(" IN (") + group + QLatin1Char(')');
    if (lists.size() <= 1)
        return lists.value(0);
    // The parentheses keep the OR together when the caller adds further conditions with AND.
    return QLatin1Char('(') + lists.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

} // namespace SqlIdList
