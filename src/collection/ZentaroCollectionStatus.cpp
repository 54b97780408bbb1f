/*
 * Two kinds of work share the helpers at the top. The toggles read an item's links and the status
 * on the main connection, work out the new texts from those rows, then write one link row through
 * the second connection. The list commands first check ids against the loaded rows without moving
 * the lists, and answer NotFound or Refused before anything is changed. They then hand a lambda to
 * save(), which edits the cached rows, removes item links where statuses go, and applies groups
 * and then statuses in one TZentaroSave. Positions come from a key and position snapshot given to
 * ListPositions, whose changes applyPositions() posts by key.
 */
#include "collection/ZentaroCollectionStatus.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroDataBaseScripts.h"
#include "data/ZentaroSave.h"
#include "framework/HvxFunctions.h"
#include "lists/ZentaroListPositions.h"
#include "platform/data/Query.h"

namespace {

const QString kID = QStringLiteral("ID");
const QString kPOS = QStringLiteral("POS");
const QString kNAME = QStringLiteral("NAME");
const QString kGROUP_ID = QStringLiteral("GROUP_ID");
const QString kSYNC = QStringLiteral("SYNC");

// The rows of a select on the main connection (inside its transaction when one is open).
QVector<QVariantList> selectRows(TDMZentaro& ADM, const QString& ASQL)
{
    Connection& conn = *ADM.FDConnection1;
    return Query::fetch(conn.attachment(), ASQL, {}, false, conn.transaction()).rows;
}

// Runs a statement on the second connection in a transaction of its own (its table is
// announced after the commit), then opens that connection afresh, so the next read of any
// attachment sees the statement's committed result.
void execOnSecondConnection(TDMZentaro& ADM, const QString& ASQL)
{
    TZentaroTransaction tx(*ADM.FDConnection2);
    tx.exec(ASQL);
    tx.commitAndAnnounce();
    ADM.FDConnection2->close();
    ADM.FDConnection2->open();
}

// Deletes by the pair of ids, not by the link's own ID, so if the pair is linked more than once, a
// single toggle removes all of these rows.
QString linkDeleteSQL(qint64 AItemId, qint64 AStatusId)
{
    return QStringLiteral("DELETE FROM CON_COL_STA_LINK WHERE ((COL_ID IN (") + QString::number(AItemId)
        + QStringLiteral(")) AND (STA_ID = ") + QString::number(AStatusId) + QStringLiteral("))");
}

QString linkInsertSQL(qint64 AItemId, qint64 AStatusId)
{
    return QStringLiteral("INSERT INTO CON_COL_STA_LINK (UNIQUE_GUID, COL_ID, STA_ID, SYNC) VALUES(")
        + QuotedSql(NewGuidText()) + QStringLiteral(", ") + QString::number(AItemId) + QStringLiteral(", ")
        + QString::number(AStatusId) + QStringLiteral(", 1)");
}

// A NULL cell becomes an empty text and is still added to its list by the toggles, so the ids and
// the names keep the same number of entries.
QString cellText(const QVariant& AValue)
{
    return AValue.isNull() ? QString() : AValue.toString().trimmed();
}

// Ids 1 and 3 with the names Have and Trade give "1,3" and "Have,Trade"; two empty lists give two
// empty texts, which is how an item without statuses is answered.
TStatusTexts joined(const QStringList& AIds, const QStringList& ANames)
{
    return {AIds.join(QLatin1Char(',')), ANames.join(QLatin1Char(','))};
}

// The value of a field on a row of the view, without moving the dataset.
QVariant valueOf(const DataSet& ADataSet, int ARow, const QString& AField)
{
    // A field the dataset does not have reads as a null value, so the callers see 0 (no ID, not a
    // system status) instead of an error.
    const int index = ADataSet.fieldIndex(AField);
    return index < 0 ? QVariant() : ADataSet.valueAt(ARow, index);
}

// 0 stands for "no ID" throughout: a NULL cell becomes 0, and rowOfId() and locateId() both turn 0
// away, so a row with a NULL ID is never taken for a match.
qint64 idOf(const QVariant& AValue)
{
    return AValue.isNull() ? 0 : AValue.toLongLong();
}

// The view row whose ID is AId; -1 when none.
int rowOfId(const DataSet& ADataSet, qint64 AId)
{
    if (!ADataSet.active() || AId == 0)
        return -1;
    for (int row = 0; row < ADataSet.recordCount(); ++row)
        if (idOf(valueOf(ADataSet, row, kID)) == AId)
            return row;
    return -1;
}

// Unlike rowOfId() this moves the dataset to the row, so the commands call it inside save(), just
// before they edit or delete.
bool locateId(DataSet& ADataSet, qint64 AId)
{
    return ADataSet.active() && AId != 0 && ADataSet.locate(kID, QVariant(AId));
}

// Gives rows new positions in the given order; each changed row is marked for
// synchronisation.
void applyPositions(DataSet& ADataSet, const ListPositions::Rows& ARows,
                    const std::vector<ListPositions::Change>& AChanges)
{
    // change.row is an index into the ARows snapshot, not a row number of the dataset, so each row
    // is found again by its key. The dataset is left on the last row changed; a caller that cares
    // about the current row has to set it again, as DeleteStatus does.
    for (const ListPositions::Change& change : AChanges) {
        // A missing key must raise an error: the exception leaves the lambda inside save(), so the
        // positions already posted are taken back with the rest.
        if (!ADataSet.locate(kID, ARows.keys.at(size_t(change.row))))
            throw DataSetError(QStringLiteral("%1: row %2 not found")
                                   .arg(ADataSet.objectName(), ARows.keys.at(size_t(change.row)).toString()));
        ADataSet.edit();
        ADataSet.fieldByName(kPOS).setAsInteger(change.newPos);
        if (Field* sync = ADataSet.findField(kSYNC))
            sync->setAsInteger(1);
        ADataSet.post();
    }
}

// The key and position of the rows of one group (statuses) or of every row (groups).
ListPositions::Rows rowsOf(DataSet& ADataSet, std::optional<qint64> AGroupId = std::nullopt)
{
    if (!AGroupId)
        return ListPositions::readRows(ADataSet);
    const qint64 group = *AGroupId;
    // The filter reads the row the dataset is on, which is why it takes the dataset; a NULL
    // GROUP_ID compares as group 0.
    return ListPositions::readRows(ADataSet, [group](DataSet& ds) {
        return idOf(ds.fieldByName(kGROUP_ID).value()) == group;
    });
}

// A new row of a status list, after its insert or append: what the row events give it.
void markNewRow(DataSet& ADataSet)
{
    // The afterInsert event of InstallRowEvents may already have given the row its GUID; testing
    // for null keeps that one and still covers a list without the events.
    if (Field* guid = ADataSet.findField(QStringLiteral("UNIQUE_GUID")); guid && guid->isNull())
        guid->setAsString(NewGuidText());
    if (Field* sync = ADataSet.findField(kSYNC))
        sync->setAsInteger(1);
}

} // namespace

// The size test turns away an empty mark as well as "12". ToggleSystemStatusLink puts the mark
// into its SQL as it stands, so this test must come before that query is built.
bool IsSystemStatusMark(const QString& AMark)
{
    return AMark.size() == 1 && AMark.at(0) >= QLatin1Char('1') && AMark.at(0) <= QLatin1Char('4');
}

// With the statuses "1" and "3" linked, toggling "1" removes its link and answers "3", while
// toggling "4" adds a link and answers "1,3,4".
std::optional<TStatusTexts> ToggleSystemStatusLink(TDMZentaro& ADM, qint64 AItemId, const QString& AMark)
{
    if (!IsSystemStatusMark(AMark) || AItemId <= 0)
        return std::nullopt;
    const QString item = QString::number(AItemId);
    // The item's system statuses, in the order they were linked.
    const QVector<QVariantList> linked = selectRows(ADM, QStringLiteral(
        "SELECT   STAT.ID,   STAT.NAME,   STAT.SYS_INDEX FROM   CON_COL_STA_LINK LNK LEFT OUTER JOIN   CON_STATUS STAT "
        "ON (STAT.ID = LNK.STA_ID) WHERE   (STAT.SYS = 1) AND (LNK.COL_ID = ") + item + QStringLiteral(") ORDER BY LNK.ID"));
    // When several system statuses share an index, ORDER BY ID makes the one with the lowest ID
    // count, so repeated toggles work on the same status.
    const QVector<QVariantList> status = selectRows(ADM, QStringLiteral(
        "SELECT   ID, NAME FROM   CON_STATUS WHERE   (SYS_INDEX = ") + AMark + QStringLiteral(") AND (SYS = 1) ORDER BY ID"));
    if (status.isEmpty() || idOf(status.first().value(0)) == 0)
        return std::nullopt;
    const qint64 statusId = idOf(status.first().value(0));

    bool isLinked = false;
    for (const QVariantList& row : linked)
        isLinked = isLinked || idOf(row.value(0)) == statusId;

    // The texts are collected without the switched status. That is already the result after a
    // removal; after a link it is added at the end, matching the order of LNK.ID on the next read.
    QStringList ids, names;
    for (const QVariantList& row : linked) {
        if (idOf(row.value(0)) == statusId)
            continue;
        ids << cellText(row.value(2));
        names << cellText(row.value(1));
    }
    // The write comes after all reads, and the answer is built from the rows read before it. If
    // the statement fails, its exception leaves here and the caller gets no texts.
    if (isLinked) {
        execOnSecondConnection(ADM, linkDeleteSQL(AItemId, statusId));
    } else {
        execOnSecondConnection(ADM, linkInsertSQL(AItemId, statusId));
        ids << AMark;
        names << cellText(status.first().value(1));
    }
    return joined(ids, names);
}

std::optional<TStatusTexts> ToggleCustomStatusLink(TDMZentaro& ADM, qint64 AItemId, DataSet& ACustomList,
                                                   int APosition)
{
    // active() is tested first, so recordCount() and setRecNo() are not reached on a closed list,
    // and the position is known to lie within the rows.
    if (!ACustomList.active() || APosition < 1 || ACustomList.recordCount() < APosition || AItemId <= 0)
        return std::nullopt;
    ACustomList.setRecNo(APosition);
    const qint64 statusId = idOf(ACustomList.fieldByName(kID).value());
    if (statusId == 0)
        return std::nullopt;
    // Colour and name come from the list row, because a status not yet linked has no row in the
    // query below.
    const QString color = cellText(ACustomList.fieldByName(QStringLiteral("COLOR_INDEX")).value());
    const QString name = cellText(ACustomList.fieldByName(kNAME).value());

    const QVector<QVariantList> linked = selectRows(ADM, QStringLiteral(
        "SELECT   STAT.ID,   STAT.NAME,   STAT.COLOR_INDEX FROM   CON_COL_STA_LINK LNK LEFT OUTER JOIN   CON_STATUS STAT "
        "ON (STAT.ID = LNK.STA_ID) WHERE   (LNK.COL_ID = ") + QString::number(AItemId) + QStringLiteral(") ORDER BY LNK.ID"));
    bool isLinked = false;
    QStringList colors, names;
    for (const QVariantList& row : linked) {
        // The ID is compared before the colour is tested, so an existing link is recognised even
        // when the status's stored COLOR_INDEX is NULL or negative; otherwise a second link would
        // be inserted.
        if (idOf(row.value(0)) == statusId) {
            isLinked = true;
            continue;
        }
        // The query returns links to statuses of every kind, so those without a colour are dropped
        // here: -1 is what AddStatus and InsertStatus store for "no colour", and a link whose
        // status row is gone gives NULL through the outer join.
        const QVariant colorIndex = row.value(2);
        if (colorIndex.isNull() || colorIndex.toInt() < 0)
            continue;
        colors << cellText(colorIndex);
        names << cellText(row.value(1));
    }
    if (isLinked) {
        execOnSecondConnection(ADM, linkDeleteSQL(AItemId, statusId));
    } else {
        execOnSecondConnection(ADM, linkInsertSQL(AItemId, statusId));
        colors << color;
        names << name;
    }
    return joined(colors, names);
}

// ---- the status lists

TZentaroStatusLists::TZentaroStatusLists(Query& AGroups, Query& AStatuses, const QString& AFormName)
    : m_groups(AGroups), m_statuses(AStatuses), m_form(AFormName)
{
}

void TZentaroStatusLists::InstallRowEvents(Query& AList, std::function<void()> AAfterApply)
{
    // CHECKED marks the statuses of the focused item in memory; it is never written.
    AList.afterOpen = [](DataSet& ds) {
        if (Field* checked = ds.findField(QStringLiteral("CHECKED")))
            checked->setInUpdate(false);
    };
    AList.afterInsert = [](DataSet& ds) {
        if (Field* guid = ds.findField(QStringLiteral("UNIQUE_GUID")))
            guid->setAsString(NewGuidText());
    };
    // RenameGroup and RenameStatus do not set SYNC themselves and rely on this event to mark the
    // changed row for synchronisation.
    AList.beforePost = [](DataSet& ds) {
        if (Field* sync = ds.findField(kSYNC))
            sync->setAsInteger(1);
    };
    // Without a callback the list's afterApplyUpdates handler is left as it is, while the three
    // events above are replaced on each call.
    if (AAfterApply)
        AList.afterApplyUpdates = [after = std::move(AAfterApply)](DataSet&) { after(); };
}

// Judges by the loaded rows, not the database. An unknown id or a closed list gives false, so
// RenameStatus and DeleteStatus test for the row first; otherwise "not found" would pass as "may
// be changed".
bool TZentaroStatusLists::IsSystemStatus(qint64 AStatusId) const
{
    const int row = rowOfId(m_statuses, AStatusId);
    return row >= 0 && valueOf(m_statuses, row, QStringLiteral("SYS")).toInt() == 1;
}

bool TZentaroStatusLists::GroupHoldsSystemStatuses(qint64 AGroupId) const
{
    if (!m_statuses.active())
        return false;
    for (int row = 0; row < m_statuses.recordCount(); ++row)
        if (idOf(valueOf(m_statuses, row, kGROUP_ID)) == AGroupId
            && valueOf(m_statuses, row, QStringLiteral("SYS")).toInt() == 1)
            return true;
    return false;
}

qint64 TZentaroStatusLists::GroupOfStatus(qint64 AStatusId) const
{
    const int row = rowOfId(m_statuses, AStatusId);
    return row < 0 ? 0 : idOf(valueOf(m_statuses, row, kGROUP_ID));
}

// AChange runs inside run(), so an exception from it ends the save before any statement or apply.
// ALinkDeleteIds is a ready comma-separated list of status IDs; when it is empty no link is
// touched. The function either returns Saved or throws.
TZentaroStatusLists::Result TZentaroStatusLists::save(const std::function<void()>& AChange,
                                                      const QString& ALinkDeleteIds)
{
    // The change in memory belongs to the save: when it fails half way, the save takes both
    // lists back to what the database holds.
    TZentaroSave saving(m_form, {&m_groups, &m_statuses});
    saving.run([&](TZentaroSave& s) {
        AChange();
        // The items lose their links before the statuses go.
        if (!ALinkDeleteIds.isEmpty())
            s.exec(QStringLiteral("DELETE FROM CON_COL_STA_LINK WHERE STA_ID IN (") + ALinkDeleteIds + QStringLiteral(")"));
        s.apply(m_groups);
        s.apply(m_statuses);
    });
    return Result::Saved;
}

TZentaroStatusLists::Result TZentaroStatusLists::AddStatus(qint64 AGroupId, const QString& AName, int AColorIndex)
{
    if (rowOfId(m_groups, AGroupId) < 0 || !m_statuses.active())
        return Result::NotFound;
    return save([&] {
        // The position is worked out before append(), so the new row is not among those counted:
        // positions 1, 2, 3 give 4.
        const int pos = ListPositions::appendAfterLast(rowsOf(m_statuses, AGroupId).positions);
        m_statuses.append();
        markNewRow(m_statuses);
        m_statuses.fieldByName(kNAME).setAsString(AName);
        m_statuses.fieldByName(kGROUP_ID).setValue(AGroupId);
        m_statuses.fieldByName(QStringLiteral("IS_GROUP")).setAsInteger(0);
        // Any negative colour is stored as the one value -1, so -7 becomes -1 while 5 stays 5.
        m_statuses.fieldByName(QStringLiteral("COLOR_INDEX")).setAsInteger(AColorIndex < 0 ? -1 : AColorIndex);
        m_statuses.fieldByName(kPOS).setAsInteger(pos);
        m_statuses.post();
    });
}

TZentaroStatusLists::Result TZentaroStatusLists::InsertStatus(qint64 AFocusedStatusId, const QString& AName)
{
    const int focused = rowOfId(m_statuses, AFocusedStatusId);
    if (focused < 0)
        return Result::NotFound;
    // Group and position are copied before the save, because the shift below also moves the
    // focused row. With positions 1, 2, 3 and the focus on 2, the rows at 2 and 3 go to 3 and 4,
    // and the new status takes the freed 2.
    const qint64 group = idOf(valueOf(m_statuses, focused, kGROUP_ID));
    const int pos = valueOf(m_statuses, focused, kPOS).toInt();
    return save([&] {
        const ListPositions::Rows rows = rowsOf(m_statuses, group);
        applyPositions(m_statuses, rows, ListPositions::shiftForInsert(rows.positions, pos));
        m_statuses.append();
        markNewRow(m_statuses);
        m_statuses.fieldByName(kNAME).setAsString(AName);
        m_statuses.fieldByName(kGROUP_ID).setValue(group);
        m_statuses.fieldByName(QStringLiteral("IS_GROUP")).setAsInteger(0);
        m_statuses.fieldByName(QStringLiteral("COLOR_INDEX")).setAsInteger(-1);
        m_statuses.fieldByName(kPOS).setAsInteger(pos);
        m_statuses.post();
    });
}

TZentaroStatusLists::Result TZentaroStatusLists::AddGroup(const QString& AName)
{
    if (!m_groups.active())
        return Result::NotFound;
    return save([&] {
        const int pos = ListPositions::appendAfterLast(rowsOf(m_groups).positions);
        m_groups.append();
        markNewRow(m_groups);
        m_groups.fieldByName(kNAME).setAsString(AName);
        // Groups and statuses are rows of the same table, and this flag tells them apart.
        m_groups.fieldByName(QStringLiteral("IS_GROUP")).setAsInteger(1);
        m_groups.fieldByName(kPOS).setAsInteger(pos);
        m_groups.post();
    });
}

TZentaroStatusLists::Result TZentaroStatusLists::InsertGroup(qint64 AFocusedGroupId, const QString& AName)
{
    const int focused = rowOfId(m_groups, AFocusedGroupId);
    if (focused < 0)
        return Result::NotFound;
    const int pos = valueOf(m_groups, focused, kPOS).toInt();
    return save([&] {
        // No group id is passed, so all groups form one sequence; the snapshot is taken before
        // append(), which keeps the new group out of the shift.
        const ListPositions::Rows rows = rowsOf(m_groups);
        applyPositions(m_groups, rows, ListPositions::shiftForInsert(rows.positions, pos));
        m_groups.append();
        markNewRow(m_groups);
        m_groups.fieldByName(kNAME).setAsString(AName);
        m_groups.fieldByName(QStringLiteral("IS_GROUP")).setAsInteger(1);
        m_groups.fieldByName(kPOS).setAsInteger(pos);
        m_groups.post();
    });
}

TZentaroStatusLists::Result TZentaroStatusLists::RenameGroup(qint64 AGroupId, const QString& AName)
{
    if (rowOfId(m_groups, AGroupId) < 0)
        return Result::NotFound;
    return save([&] {
        if (!locateId(m_groups, AGroupId))
            throw DataSetError(QStringLiteral("%1: group not found").arg(m_groups.objectName()));
        m_groups.edit();
        m_groups.fieldByName(kNAME).setAsString(AName);
        m_groups.post();
    });
}

TZentaroStatusLists::Result TZentaroStatusLists::RenameStatus(qint64 AStatusId, const QString& AName)
{
    if (rowOfId(m_statuses, AStatusId) < 0)
        return Result::NotFound;
    // The test for a missing row comes first, since IsSystemStatus() answers false for an unknown
    // id.
    if (IsSystemStatus(AStatusId))
        return Result::Refused;
    return save([&] {
        if (!locateId(m_statuses, AStatusId))
            throw DataSetError(QStringLiteral("%1: status not found").arg(m_statuses.objectName()));
        m_statuses.edit();
        m_statuses.fieldByName(kNAME).setAsString(AName);
        m_statuses.post();
    });
}

TZentaroStatusLists::Result TZentaroStatusLists::DeleteGroup(qint64 AGroupId)
{
    if (rowOfId(m_groups, AGroupId) < 0)
        return Result::NotFound;
    if (GroupHoldsSystemStatuses(AGroupId))
        return Result::Refused;
    // The ids are collected before the save, while the rows are still there. They serve twice: for
    // deleting the rows in memory and, as "7,9" for example, for deleting the item links. An empty
    // group gives an empty text, and save() then skips the link statement.
    QStringList ids;
    for (const QVariant& key : rowsOf(m_statuses, AGroupId).keys)
        ids << QString::number(idOf(key));
    return save(
        [&] {
            for (const QString& id : ids) {
                if (!locateId(m_statuses, id.toLongLong()))
                    throw DataSetError(QStringLiteral("%1: status %2 not found").arg(m_statuses.objectName(), id));
                m_statuses.deleteRecord();
            }
            if (!locateId(m_groups, AGroupId))
                throw DataSetError(QStringLiteral("%1: group not found").arg(m_groups.objectName()));
            // The position has to be read before the record goes, and the remaining rows after it.
            // Deleting the group at 2 from 1, 2, 3 leaves 1 and 3, and the last one moves up to 2.
            const int deletedPos = m_groups.fieldByName(kPOS).asInteger();
            m_groups.deleteRecord();
            const ListPositions::Rows rows = rowsOf(m_groups);
            applyPositions(m_groups, rows, ListPositions::closeAfterDelete(rows.positions, deletedPos));
        },
        ids.join(QLatin1Char(',')));
}

TZentaroStatusLists::Result TZentaroStatusLists::DeleteStatus(qint64 AStatusId)
{
    const int row = rowOfId(m_statuses, AStatusId);
    if (row < 0)
        return Result::NotFound;
    if (IsSystemStatus(AStatusId))
        return Result::Refused;
    const qint64 group = idOf(valueOf(m_statuses, row, kGROUP_ID));
    return save(
        [&] {
            if (!locateId(m_statuses, AStatusId))
                throw DataSetError(QStringLiteral("%1: status not found").arg(m_statuses.objectName()));
            const int deletedPos = m_statuses.fieldByName(kPOS).asInteger();
            m_statuses.deleteRecord();
            // Remembers the row the dataset stands on after the delete, since renumbering moves
            // the dataset. It is taken from the whole list, so it can belong to another group; in
            // an empty list there is none.
            const QVariant next = m_statuses.isEmpty() ? QVariant() : m_statuses.fieldByName(kID).value();
            const ListPositions::Rows rows = rowsOf(m_statuses, group);
            applyPositions(m_statuses, rows, ListPositions::closeAfterDelete(rows.positions, deletedPos));
            if (!next.isNull())
                m_statuses.locate(kID, next);
        },
        QString::number(AStatusId));
}
