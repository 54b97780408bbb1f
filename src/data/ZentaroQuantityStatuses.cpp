/*
 * Derives four flags from an item's quantity rows and brings its system status links in line with
 * them. FlagsOfRows takes the rows from a dataset and StoredFlags from the database; Apply and
 * ApplyMany then compare the flags with the present links and write just the differences. Flag
 * position k, counted from 0, stands for SYS_INDEX k + 1 throughout, in the links as in IdsText
 * and NamesText.
 */
#include "data/ZentaroQuantityStatuses.h"

#include "data/ZentaroSave.h"
#include "data/ZentaroStatusLinks.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"

#include <QHash>

namespace QuantityStatuses {

namespace {

// In the order of TFlags; moving a name here would tie its quantities to another status.
const char* const kQuantityColumns[4] = {"QUANTITY_HAVE", "QUANTITY_WISH", "QUANTITY_TRADE", "QUANTITY_SELL"};

} // namespace

// A closed dataset leaves the flags false, as does a missing column for its own flag; a NULL
// quantity counts as 0.
TFlags FlagsOfRows(const DataSet& AQuantities)
{
    TFlags flags{};
    if (!AQuantities.active())
        return flags;
    for (size_t k = 0; k < 4; ++k) {
        const int f = AQuantities.fieldIndex(QString::fromLatin1(kQuantityColumns[k]));
        if (f < 0)
            continue;
        for (int row = 0; row < AQuantities.recordCount() && !flags[k]; ++row)
            flags[k] = AQuantities.valueAt(row, f).toInt() > 0;
    }
    return flags;
}

TFlags StoredFlags(Connection& AConnection, qint64 AItemId)
{
    const QVector<QVariantList> rows =
        Query::fetch(AConnection.attachment(),
                     QStringLiteral("SELECT ID, COL_ID, QUANTITY_HAVE, QUANTITY_WISH, QUANTITY_TRADE, QUANTITY_SELL "
                                    "FROM CON_COLLECTION_QUANTITES WHERE (COL_ID = ?)"),
                     {AItemId}, false, AConnection.transaction())
            .rows;
    TFlags flags{};
    // The quantities start at field 2, after ID and COL_ID. A flag once set stays set, so 3 in one
    // row and 0 in the next give true.
    for (const QVariantList& row : rows)
        for (size_t k = 0; k < 4; ++k)
            flags[k] = flags[k] || row.value(int(k) + 2).toInt() > 0;
    return flags;
}

namespace {

// The system statuses by index.
QHash<int, qint64> systemStatuses(Connection& AConnection)
{
    const QVector<QVariantList> system =
        Query::fetch(AConnection.attachment(), QStringLiteral("SELECT ID, SYS_INDEX FROM CON_STATUS WHERE (SYS = 1)"),
                     {}, false, AConnection.transaction())
            .rows;
    QHash<int, qint64> statusOfIndex;
    // A status without an index is passed over, and of several with the same index the first row
    // read wins.
    for (const QVariantList& row : system)
        if (!row.value(1).isNull() && !statusOfIndex.contains(row.value(1).toInt()))
            statusOfIndex.insert(row.value(1).toInt(), row.value(0).toLongLong());
    return statusOfIndex;
}

// The links of one item made to match its flags inside ATx; returns the links written or removed.
int applyOne(Connection& AConnection, TZentaroTransaction& ATx, const QHash<int, qint64>& AStatusOfIndex,
             qint64 AItemId, const TFlags& AFlags)
{
    QSet<qint64> linked;
    for (const StatusLinks::TLinkedStatus& s : StatusLinks::ItemStatuses(AConnection, AItemId))
        if (s.system)
            linked.insert(s.statusId);
    int changes = 0;
    for (int k = 1; k <= 4; ++k) {
        if (!AStatusOfIndex.contains(k))
            continue;
        const qint64 status = AStatusOfIndex.value(k);
        const bool wanted = AFlags[size_t(k - 1)];
        // Only a difference is written: with statuses 1 and 3 wanted and 1 and 2 linked, 2 is
        // removed, 3 is added and the result is 2.
        if (!wanted && linked.contains(status)) {
            StatusLinks::Unlink(ATx, AItemId, status);
            ++changes;
        } else if (wanted && !linked.contains(status)) {
            StatusLinks::Link(ATx, AItemId, status);
            ++changes;
        }
    }
    return changes;
}

} // namespace

int Apply(Connection& AConnection, qint64 AItemId, const TFlags& AFlags)
{
    return ApplyMany(AConnection, {{AItemId, AFlags}});
}

int ApplyMany(Connection& AConnection, const QList<QPair<qint64, TFlags>>& AItems)
{
    const QHash<int, qint64> statusOfIndex = systemStatuses(AConnection);
    int changes = 0;
    TZentaroTransaction tx(AConnection);
    for (const auto& [item, flags] : AItems)
        changes += applyOne(AConnection, tx, statusOfIndex, item, flags);
    // When the links match already there is nothing to commit or announce.
    if (changes > 0)
        tx.commitAndAnnounce();
    return changes;
}

QString IdsText(const TFlags& AFlags)
{
    QStringList ids;
    for (size_t k = 0; k < 4; ++k)
        if (AFlags[k])
            ids << QString::number(k + 1);
    return ids.join(QLatin1Char(','));
}

QString NamesText(const TFlags& AFlags, const QStringList& AWords)
{
    QStringList names;
    for (size_t k = 0; k < 4; ++k)
        if (AFlags[k])
            names << AWords.value(int(k)).trimmed();
    return names.join(QLatin1Char(','));
}

} // namespace QuantityStatuses
