/*
 * Joins link rows to target rows in memory and gives each linked item one text per target column.
 * It first picks the columns, then indexes the targets by id, then groups the links by item.
 * Definitions and values are both built in the order of the picked columns, so a position means
 * the same column in both.
 */
#include "data/ZentaroReportLists.h"

#include <QStringList>

#include <algorithm>

Query::JoinedColumns ReportLinkLists(const DataSet& links, const DataSet& targets)
{
    Query::JoinedColumns out;
    const int targetId = targets.fieldByName(QStringLiteral("ID")).index();
    std::vector<int> listed;
    for (int col = 0; col < targets.fieldCount(); ++col) {
        if (col == targetId)
            continue;
        listed.push_back(col);
        FieldDef def;
        def.name = targets.field(col).fieldName();
        // The joined values are text, whatever type the target column has.
        def.type = DataType::Memo;
        out.defs.push_back(std::move(def));
    }
    QHash<qint64, int> targetRow;
    for (int row = 0; row < targets.recordCount(); ++row)
        if (const QVariant id = targets.valueAt(row, targetId); !id.isNull())
            targetRow.insert(id.toLongLong(), row);

    // Each item's targets, then in the order of their ids.
    const int itemField = links.fieldByName(QStringLiteral("COL_ID")).index();
    const int linkField = links.fieldByName(QStringLiteral("LINK_ID")).index();
    QHash<qint64, std::vector<qint64>> items;
    for (int row = 0; row < links.recordCount(); ++row) {
        const QVariant item = links.valueAt(row, itemField);
        const QVariant target = links.valueAt(row, linkField);
        // A link whose target was not read drops out here; an item with no other links gets no
        // entry.
        if (!item.isNull() && !target.isNull() && targetRow.contains(target.toLongLong()))
            items[item.toLongLong()].push_back(target.toLongLong());
    }
    out.values.reserve(items.size());
    for (auto it = items.begin(); it != items.end(); ++it) {
        std::vector<qint64>& ids = it.value();
        // Links to targets 5 and 2, named B and A, give "A,B".
        std::stable_sort(ids.begin(), ids.end());
        QVariantList values;
        for (const int col : listed) {
            QStringList texts;
            for (const qint64 id : ids)
                if (const QVariant v = targets.valueAt(targetRow.value(id), col); !v.isNull())
                    texts << v.toString();
            values.append(texts.isEmpty() ? QVariant() : QVariant(texts.join(QLatin1Char(','))));
        }
        out.values.insert(it.key(), std::move(values));
    }
    return out;
}
