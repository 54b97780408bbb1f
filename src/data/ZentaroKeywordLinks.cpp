/*
 * Writes and reads the rows that link items to keywords and to statuses, and edits the
 * comma-separated index texts of a loaded row. Both link tables go through the same helpers, which
 * take the table and column names as a parameter, so a change there reaches keywords and statuses
 * alike. A many-item assignment reads the present links first, compares them with the choice and
 * writes just the differences, unless all links are to be replaced. The keyword paths then stamp
 * the edit dates of the items; the status paths leave the item rows alone. Nothing is committed
 * here: the caller's transaction holds every write until it ends.
 */
#include "data/ZentaroKeywordLinks.h"

#include "data/ZentaroSave.h"
#include "data/ZentaroSqlIdList.h"
#include "framework/HvxFunctions.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/firebird/Firebird.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

namespace {

// One link table: its name and the column of the linked row.
struct TLinkTable
{
    // Both names are put into the SQL text itself, where no parameter can stand, so they must stay
    // fixed identifiers and never come from input.
    QString table;
    QString column;
};

const TLinkTable kKeywords{QStringLiteral("CON_COL_KEY_LINK"), QStringLiteral("KEY_ID")};
const TLinkTable kStatuses{QStringLiteral("CON_COL_STA_LINK"), QStringLiteral("STA_ID")};

// Drops repeated ids and keeps the place of the first one: {7, 3, 7} gives {7, 3}. The set answers
// the lookup, the list keeps the order.
QList<qint64> unique(const QList<qint64>& AIds)
{
    QList<qint64> out;
    QSet<qint64> seen;
    for (qint64 id : AIds)
        if (!seen.contains(id)) {
            seen.insert(id);
            out << id;
        }
    return out;
}

// The linked ids of every item, read in groups of ids.
QHash<qint64, QSet<qint64>> linksOf(TZentaroTransaction& ATransaction, const TLinkTable& ATable, const QList<qint64>& AItemIds)
{
    // An item without links gets no entry, so look it up with value(), which then gives an empty
    // set. The read runs in the caller's transaction and therefore sees links written earlier in
    // it.
    QHash<qint64, QSet<qint64>> links;
    for (const QString& ids : SqlIdList::Groups(unique(AItemIds))) {
        const auto rows = Query::fetch(ATransaction.attachment(),
                                       QStringLiteral("SELECT COL_ID, %1 FROM %2 WHERE COL_ID IN (%3)")
                                           .arg(ATable.column, ATable.table, ids),
                                       {}, false, ATransaction.get())
                              .rows;
        // A NULL link is skipped, since toLongLong would turn it into the id 0.
        for (const QVariantList& row : rows)
            if (!row.value(1).isNull())
                links[row.value(0).toLongLong()].insert(row.value(1).toLongLong());
    }
    return links;
}

// A statement of the assignment prepared once and run for every item inside the transaction;
// the table counts as written when a run changed rows.
class TPrepared
{
public:
    TPrepared(TZentaroTransaction& ATransaction, const QString& ASQL, const QString& ATable)
        : m_tx(ATransaction), m_statement(ATransaction.attachment(), ASQL, ATransaction.get()), m_table(ATable)
    {
    }
    int run(const QVariantList& AParams)
    {
        m_statement.bindAll(AParams);
        const int rows = m_statement.execute(*m_tx.get());
        // A run that matched no row leaves the table unmarked, so it is not counted as written for
        // nothing.
        if (rows > 0)
            m_tx.wrote(m_table);
        return rows;
    }

private:
    // Held by reference: the transaction must outlive this object.
    TZentaroTransaction& m_tx;
    fb::Statement m_statement;
    QString m_table;
};

// The three statements on a link table.
struct TLinkStatements
{
    // The ids travel as bound values in the order of the question marks: GUID, item, linked row
    // for the insert, and item, linked row for the single delete. SYNC is fixed at 1 in the text.
    TLinkStatements(TZentaroTransaction& ATransaction, const TLinkTable& ATable)
        : insert(ATransaction,
                 QStringLiteral("INSERT INTO %1 (UNIQUE_GUID, COL_ID, %2, SYNC) VALUES (?, ?, ?, 1)")
                     .arg(ATable.table, ATable.column),
                 ATable.table),
          deleteAll(ATransaction, QStringLiteral("DELETE FROM %1 WHERE COL_ID = ?").arg(ATable.table), ATable.table),
          deleteOne(ATransaction,
                    QStringLiteral("DELETE FROM %1 WHERE COL_ID = ? AND %2 = ?").arg(ATable.table, ATable.column),
                    ATable.table)
    {
    }
    void link(qint64 AItemId, qint64 ALinkedId) { insert.run({NewGuidText(), AItemId, ALinkedId}); }
    TPrepared insert;
    TPrepared deleteAll;
    TPrepared deleteOne;
};

// The clock is read once, so all items of one call carry the same stamp. RECORD_LAST_EDIT gets the
// day at midnight, RECORD_LAST_COLNECT_DATA_EDIT the full time.
void stampItems(TZentaroTransaction& ATransaction, const QList<qint64>& AItemIds)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime today(now.date(), QTime(0, 0));
    for (const QString& ids : SqlIdList::Groups(AItemIds))
        ATransaction.exec(QStringLiteral("UPDATE CON_COLLECTION SET RECORD_LAST_EDIT = ?, "
                                         "RECORD_LAST_COLNECT_DATA_EDIT = ? WHERE ID IN (%1)")
                              .arg(ids),
                          {today, now});
}

// The delete comes first, otherwise it would take the new links too. An empty ALinkedIds leaves
// the item without links.
void replaceLinks(TZentaroTransaction& ATransaction, const TLinkTable& ATable, qint64 AItemId,
                  const QList<qint64>& ALinkedIds)
{
    TLinkStatements statements(ATransaction, ATable);
    statements.deleteAll.run({AItemId});
    for (qint64 id : unique(ALinkedIds))
        statements.link(AItemId, id);
}

// Answers the items that had a link inserted or deleted, in the order given. For an item linked to
// {3, 5}, with add {7, 5} and remove {3, 7}: remove shrinks to {3}, 7 is inserted, 5 is skipped as
// present, 3 is deleted, and {5, 7} remain.
QList<qint64> assign(TZentaroTransaction& ATransaction, const TLinkTable& ATable,
                     const QList<qint64>& AItemIds, const TLinkChoice& AChoice, const TAssignProgress& AProgress)
{
    const QList<qint64> items = unique(AItemIds);
    const QList<qint64> add = unique(AChoice.add);
    QList<qint64> remove = unique(AChoice.remove);
    // An id in both lists counts as added. Without this, an item that already has the link would
    // lose it in the remove step.
    remove.removeIf([&add](qint64 id) { return add.contains(id); });
    QHash<qint64, QSet<qint64>> links;
    // Read for all items before the loop, which saves a query per item. With removeExisting the
    // old links are deleted unseen, so they are not needed.
    if (!AChoice.removeExisting)
        links = linksOf(ATransaction, ATable, items);
    TLinkStatements statements(ATransaction, ATable);
    QList<qint64> changed;
    int done = 0;
    for (qint64 item : items) {
        bool itemChanged = false;
        QSet<qint64> linked;
        // Here linked stays empty, so every id of add is inserted below. The item counts as
        // changed when a row was deleted or add is not empty.
        if (AChoice.removeExisting)
            itemChanged = statements.deleteAll.run({item}) > 0;
        else
            linked = links.value(item);
        for (qint64 id : add)
            if (!linked.contains(id)) {
                statements.link(item, id);
                itemChanged = true;
            }
        if (!AChoice.removeExisting)
            for (qint64 id : remove)
                if (linked.contains(id)) {
                    // Only links found in the first read are deleted, so itemChanged stays false
                    // for an item that never had the id.
                    statements.deleteOne.run({item, id});
                    itemChanged = true;
                }
        if (itemChanged)
            changed << item;
        ++done;
        // Asked after the item's writes, the last item included. Throwing leaves those writes
        // pending in the transaction, so the caller must not commit after EAssignmentStopped.
        if (AProgress && !AProgress(done, int(items.size())))
            throw EAssignmentStopped();
    }
    return changed;
}

} // namespace

namespace KeywordLinks {

QString EmptyLinksSQL()
{
    // Relies on no link having the ID -1.
    return QStringLiteral("SELECT * FROM CON_COL_KEY_LINK WHERE ID = -1");
}

QList<TKeyword> AllKeywords(Connection& AConnection)
{
    const auto rows = Query::fetch(AConnection.attachment(), QStringLiteral("SELECT ID, NAME FROM CON_KEYWORDS"), {},
                                   false, AConnection.transaction())
                          .rows;
    QList<TKeyword> keywords;
    for (const QVariantList& row : rows)
        keywords.append({row.value(0).toLongLong(), row.value(1).toString()});
    return keywords;
}

QList<qint64> ItemKeywordIds(Connection& AConnection, qint64 AItemId)
{
    const auto rows = Query::fetch(AConnection.attachment(),
                                   QStringLiteral("SELECT KEY_ID FROM CON_COL_KEY_LINK WHERE COL_ID = ? ORDER BY ID"),
                                   {AItemId}, false, AConnection.transaction())
                          .rows;
    QList<qint64> ids;
    // Rows without a keyword are passed over; a keyword linked twice is listed twice.
    for (const QVariantList& row : rows)
        if (!row.value(0).isNull())
            ids << row.value(0).toLongLong();
    return ids;
}

void ReplaceItemKeywords(TZentaroTransaction& ATransaction, qint64 AItemId, const QList<qint64>& AKeywordIds)
{
    replaceLinks(ATransaction, kKeywords, AItemId, AKeywordIds);
    // Stamped even when the new keywords equal the old ones, as the links were rewritten anyway.
    stampItems(ATransaction, {AItemId});
}

QList<qint64> AssignToItems(TZentaroTransaction& ATransaction, const QList<qint64>& AItemIds,
                            const TLinkChoice& AChoice, const TAssignProgress& AProgress)
{
    const QList<qint64> changed =
        assign(ATransaction, kKeywords, AItemIds, AChoice, AProgress);
    // Reached only when the assignment ran to its end; items whose links stayed the same keep
    // their dates.
    stampItems(ATransaction, changed);
    return changed;
}

} // namespace KeywordLinks

namespace StatusAssignment {

void ReplaceItemStatuses(TZentaroTransaction& ATransaction, qint64 AItemId, const QList<qint64>& AStatusIds)
{
    replaceLinks(ATransaction, kStatuses, AItemId, AStatusIds);
}

QList<qint64> AssignToItems(TZentaroTransaction& ATransaction, const QList<qint64>& AItemIds,
                            const TLinkChoice& AChoice, const TAssignProgress& AProgress)
{
    return assign(ATransaction, kStatuses, AItemIds, AChoice, AProgress);
}

int LinkItems(TZentaroTransaction& ATransaction, const QList<qint64>& AItemIds, qint64 AStatusId)
{
    // Repeated ids must go before the insert loop, because have is not updated there and a second
    // occurrence would be linked again. For {4, 5, 4, 6} with 5 already linked, 4 and 6 are
    // inserted and the answer is 2.
    const QList<qint64> items = unique(AItemIds);
    QSet<qint64> have;
    for (const QString& ids : SqlIdList::Groups(items)) {
        const auto rows = Query::fetch(ATransaction.attachment(),
                                       QStringLiteral("SELECT COL_ID FROM CON_COL_STA_LINK WHERE COL_ID IN (%1) "
                                                      "AND STA_ID = ?")
                                           .arg(ids),
                                       {AStatusId}, false, ATransaction.get())
                              .rows;
        for (const QVariantList& row : rows)
            have.insert(row.value(0).toLongLong());
    }
    TPrepared insert(ATransaction,
                     QStringLiteral("INSERT INTO CON_COL_STA_LINK (UNIQUE_GUID, COL_ID, STA_ID, SYNC) VALUES (?, ?, ?, 1)"),
                     QStringLiteral("CON_COL_STA_LINK"));
    int inserted = 0;
    for (qint64 item : items)
        if (!have.contains(item)) {
            insert.run({NewGuidText(), item, AStatusId});
            ++inserted;
        }
    return inserted;
}

// The count is of link rows, not of items: an item linked twice to the status adds 2.
int UnlinkItems(TZentaroTransaction& ATransaction, const QList<qint64>& AItemIds, qint64 AStatusId)
{
    int deleted = 0;
    for (const QString& ids : SqlIdList::Groups(unique(AItemIds)))
        deleted += ATransaction.exec(
            QStringLiteral("DELETE FROM CON_COL_STA_LINK WHERE COL_ID IN (%1) AND STA_ID = ?").arg(ids), {AStatusId});
    return deleted;
}

QString AddSystemIndex(const QString& AStatusId, const QString& AIndex)
{
    const QString index = AIndex.trimmed();
    if (index.isEmpty() || AStatusId.contains(index))
        return AStatusId;
    const QString text = AStatusId.trimmed();
    // The first index stands without a comma: an empty text and "3" give "3", "1" and "3" give
    // "1,3".
    return text.isEmpty() ? index : text + QLatin1Char(',') + index;
}

QString RemoveSystemIndex(const QString& AStatusId, const QString& AIndex)
{
    const QString index = AIndex.trimmed();
    if (index.isEmpty())
        return AStatusId;
    QString text = AStatusId;
    text.remove(QString(index + QLatin1Char(',')));
    text.remove(index);
    return text;
}

QString AddColorIndex(const QString& AStatusCustom, const QString& AColor)
{
    const QString color = AColor.trimmed();
    const QString text = AStatusCustom.trimmed();
    // Commas around both sides make the test match whole indexes: "2" is not found in "4,12,7", so
    // it is added as "4,12,7,2". An empty colour or "-1" adds nothing.
    if (color.isEmpty() || color == QLatin1String("-1")
        || QString(QLatin1Char(',') + text + QLatin1Char(',')).contains(QString(QLatin1Char(',') + color + QLatin1Char(','))))
        return AStatusCustom;
    return text.isEmpty() ? color : text + QLatin1Char(',') + color;
}

QString RemoveColorIndex(const QString& AStatusCustom, const QString& AColor)
{
    const QString color = AColor.trimmed();
    if (color.isEmpty())
        return AStatusCustom;
    // The outer commas let the first and last index match the same pattern as the middle ones.
    // Removing "12" from "12,12,4" goes ",12,12,4,", ",12,4,", ",4," and ends as "4".
    QString text = QString(QLatin1Char(',') + AStatusCustom.trimmed() + QLatin1Char(','));
    const QString pattern = QString(QLatin1Char(',') + color + QLatin1Char(','));
    // ",12,12," holds two occurrences that share a comma: replace until none is left.
    while (text.contains(pattern))
        text.replace(pattern, QStringLiteral(","));
    if (text.startsWith(QLatin1Char(',')))
        text.remove(0, 1);
    // Tested after the leading comma is gone: when every index was removed, the text was a single
    // comma and is already empty here.
    if (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    return text;
}

} // namespace StatusAssignment
