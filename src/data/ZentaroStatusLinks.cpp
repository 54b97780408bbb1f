/*
 * Reads, adds and removes the rows that tie items to statuses. Single links go through the
 * caller's command, removals for deleted statuses through the running save, and bulk links through
 * a statement prepared once. Link and TBulkInsert share one insert text, so both must pass their
 * values in its order: GUID, item, status, synchronisation mark.
 */
#include "data/ZentaroStatusLinks.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroSave.h"
#include "data/ZentaroSqlIdList.h"
#include "framework/HvxFunctions.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/firebird/Firebird.h"

namespace StatusLinks {

namespace {

const QString kInsert = QStringLiteral("INSERT INTO CON_COL_STA_LINK (UNIQUE_GUID, COL_ID, STA_ID, SYNC) VALUES (?, ?, ?, ?)");

} // namespace

QList<TLinkedStatus> ItemStatuses(Connection& AConnection, qint64 AItemId)
{
    const QVector<QVariantList> rows =
        Query::fetch(AConnection.attachment(),
                     QStringLiteral("SELECT STAT.ID, STAT.NAME, STAT.SYS, STAT.SYS_INDEX, STAT.COLOR_INDEX "
                                    "FROM CON_COL_STA_LINK LNK LEFT OUTER JOIN CON_STATUS STAT ON (STAT.ID = LNK.STA_ID) "
                                    "WHERE LNK.COL_ID = ? ORDER BY LNK.ID"),
                     {AItemId}, false, AConnection.transaction())
            .rows;
    QList<TLinkedStatus> statuses;
    for (const QVariantList& row : rows) {
        TLinkedStatus s;
        // The outer join keeps a link whose status row is missing. Its id becomes 0 here, which
        // matches no real status when callers compare ids.
        s.statusId = row.value(0).isNull() ? 0 : row.value(0).toLongLong();
        s.name = row.value(1);
        s.system = !row.value(2).isNull() && row.value(2).toInt() == 1;
        s.sysIndex = row.value(3);
        s.colorIndex = row.value(4);
        statuses << s;
    }
    return statuses;
}

void Link(SqlCommand& ACommand, qint64 AItemId, qint64 AStatusId)
{
    ACommand.execute(kInsert, {NewGuidText(), AItemId, AStatusId, 1});
}

void Unlink(SqlCommand& ACommand, qint64 AItemId, qint64 AStatusId)
{
    // Removes every link of the pair, so a status linked twice to the item is gone after one call.
    ACommand.execute(QStringLiteral("DELETE FROM CON_COL_STA_LINK WHERE COL_ID = ? AND STA_ID = ?"), {AItemId, AStatusId});
}

int DeleteOfStatuses(TZentaroSave& ASave, const QList<qint64>& AStatusIds)
{
    int rows = 0;
    // The ids stand in the statement text as numbers, not as parameters; the rows of each group
    // add up to the result.
    for (const QString& ids : SqlIdList::Groups(AStatusIds))
        rows += ASave.exec(QStringLiteral("DELETE FROM CON_COL_STA_LINK WHERE STA_ID IN (%1)").arg(ids));
    return rows;
}

// The transaction is kept by reference and must outlive this object.
TBulkInsert::TBulkInsert(fb::Attachment& AAttachment, fb::Transaction& ATransaction)
    : m_tx(ATransaction), m_insert(std::make_unique<fb::Statement>(AAttachment, kInsert, &ATransaction))
{
}

// Defined here because unique_ptr needs the complete fb::Statement to delete it, and the header
// only declares that class.
TBulkInsert::~TBulkInsert() = default;

void TBulkInsert::insert(qint64 AItemId, const QVariant& AStatusId)
{
    m_insert->bindAll({NewGuidText(), AItemId, AStatusId, QVariant()});
    m_insert->execute(m_tx);
}

} // namespace StatusLinks
