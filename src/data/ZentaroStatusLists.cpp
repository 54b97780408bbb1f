/*
 * Switches the status links of single items and maintains the lists of statuses and status groups,
 * which share one table. The toggle functions read an item's links, change one of them on the
 * second connection and build the new display texts from what they read. The list commands check
 * their target first and then hand the change to command(), which either saves it at once or keeps
 * it pending until WriteChanges. Both ways of writing end in write(), which removes the links of
 * deleted statuses before it applies the two datasets. Positions are planned by ListPositions on a
 * snapshot of the rows and applied by key.
 */
#include "data/ZentaroStatusLists.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroSave.h"
#include "data/ZentaroStatusLinks.h"
#include "framework/HvxFunctions.h"
#include "platform/data/Query.h"

#include <utility>

namespace {

const QString kID = QStringLiteral("ID");
const QString kPOS = QStringLiteral("POS");
const QString kNAME = QStringLiteral("NAME");
const QString kGROUP_ID = QStringLiteral("GROUP_ID");
const QString kSYNC = QStringLiteral("SYNC");

// Runs a link statement on the second connection in a transaction of its own (its table is
// announced after the commit), then opens that connection afresh, so the next read of any
// attachment sees the statement's committed result.
void onSecondConnection(TDMZentaro& ADM, const std::function<void(TZentaroTransaction&)>& AStatement)
{
    // If AStatement throws, neither the commit nor the reopening is reached and the exception goes
    // on to the caller.
    TZentaroTransaction tx(*ADM.FDConnection2);
    AStatement(tx);
    tx.commitAndAnnounce();
    ADM.FDConnection2->close();
    ADM.FDConnection2->open();
}

// Links the status to the item, or unlinks it where it was linked.
void switchLink(TDMZentaro& ADM, qint64 AItemId, qint64 AStatusId, bool AWasLinked)
{
    onSecondConnection(ADM, [&](TZentaroTransaction& c) {
        if (AWasLinked)
            StatusLinks::Unlink(c, AItemId, AStatusId);
        else
            StatusLinks::Link(c, AItemId, AStatusId);
    });
}

QString cellText(const QVariant& AValue)
{
    // Null and blank values both give an empty text, so a status without a name still takes its
    // place in the joined lists.
    return AValue.isNull() ? QString() : AValue.toString().trimmed();
}

TStatusTexts joined(const QStringList& AIds, const QStringList& ANames)
{
    // The two texts run in parallel: the ids 1 and 3 with the names A and B give "1,3" and "A,B".
    return {AIds.join(QLatin1Char(',')), ANames.join(QLatin1Char(','))};
}

// The value of a field on a row of the view, without moving the dataset.
QVariant valueOf(const DataSet& ADataSet, int ARow, const QString& AField)
{
    // A field the dataset lacks reads as null, so callers need no check of their own.
    const int index = ADataSet.fieldIndex(AField);
    return index < 0 ? QVariant() : ADataSet.valueAt(ARow, index);
}

qint64 idOf(const QVariant& AValue)
{
    // Null becomes 0, the value the searches below take for "no id".
    return AValue.isNull() ? 0 : AValue.toLongLong();
}

// The view row whose ID is AId; -1 when none.
int rowOfId(const DataSet& ADataSet, qint64 AId)
{
    // 0 is refused because idOf also gives 0 for a row whose ID is null, and such a row would
    // otherwise count as a match.
    if (!ADataSet.active() || AId == 0)
        return -1;
    for (int row = 0; row < ADataSet.recordCount(); ++row)
        if (idOf(valueOf(ADataSet, row, kID)) == AId)
            return row;
    return -1;
}

bool locateId(DataSet& ADataSet, qint64 AId)
{
    // Unlike rowOfId this moves the cursor, which is needed before an edit or a delete.
    return ADataSet.active() && AId != 0 && ADataSet.locate(kID, QVariant(AId));
}

// The index of the row with ID AId among the rows read; -1 when none.
int indexOfId(const ListPositions::Rows& ARows, qint64 AId)
{
    // The result counts within the snapshot, which may hold one group only, and so differs from a
    // row number of the view.
    for (size_t i = 0; i < ARows.keys.size(); ++i)
        if (idOf(ARows.keys[i]) == AId)
            return int(i);
    return -1;
}

// Gives rows new positions in the given order; each changed row is marked for
// synchronisation.
void applyPositions(DataSet& ADataSet, const ListPositions::Rows& ARows,
                    const std::vector<ListPositions::Change>& AChanges)
{
    // change.row counts within the snapshot ARows, not within the dataset. It is turned into a key
    // and located, so the changes still reach the right rows when the snapshot covers a single
    // group. A missing row raises an error, which makes the whole command fail instead of leaving
    // the order half applied.
    for (const ListPositions::Change& change : AChanges) {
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
    // A group id of 0 would select the statuses whose GROUP_ID is null, since idOf maps null to 0.
    const qint64 group = *AGroupId;
    return ListPositions::readRows(ADataSet, [group](DataSet& ds) {
        return idOf(ds.fieldByName(kGROUP_ID).value()) == group;
    });
}

// A new row of a status list, after its insert or append: what the row events give it.
void markNewRow(DataSet& ADataSet)
{
    // A GUID the row already has, for instance from the afterInsert event of InstallRowEvents, is
    // kept. A list without those events gets its GUID here.
    if (Field* guid = ADataSet.findField(QStringLiteral("UNIQUE_GUID")); guid && guid->isNull())
        guid->setAsString(NewGuidText());
    if (Field* sync = ADataSet.findField(kSYNC))
        sync->setAsInteger(1);
}

} // namespace

bool IsSystemStatusMark(const QString& AMark)
{
    // One character from 1 to 4 is accepted; "", "0", "5" and "12" are not.
    return AMark.size() == 1 && AMark.at(0) >= QLatin1Char('1') && AMark.at(0) <= QLatin1Char('4');
}

std::optional<TStatusTexts> ToggleSystemStatusLink(TDMZentaro& ADM, qint64 AItemId, const QString& AMark)
{
    if (!IsSystemStatusMark(AMark) || AItemId <= 0)
        return std::nullopt;
    Connection& conn = *ADM.FDConnection1;
    // The links are read before the switch, and the returned texts are derived from this reading,
    // so the table is not read again afterwards.
    const QList<StatusLinks::TLinkedStatus> linked = StatusLinks::ItemStatuses(conn, AItemId);
    const QVector<QVariantList> status =
        Query::fetch(conn.attachment(),
                     QStringLiteral("SELECT ID, NAME FROM CON_STATUS WHERE (SYS_INDEX = ?) AND (SYS = 1) ORDER BY ID"),
                     {AMark.toInt()}, false, conn.transaction())
            .rows;
    // Without a system status of this index there is nothing to link, and no write takes place.
    if (status.isEmpty() || idOf(status.first().value(0)) == 0)
        return std::nullopt;
    const qint64 statusId = idOf(status.first().value(0));

    // The item's system statuses, in the order they were linked.
    bool isLinked = false;
    QStringList ids, names;
    // The toggled status is left out here and added at the end only if it was not linked. With 1
    // and 3 linked, mark "3" removes the link and gives "1", while mark "2" adds one and gives
    // "1,3,2".
    for (const StatusLinks::TLinkedStatus& link : linked) {
        if (!link.system)
            continue;
        if (link.statusId == statusId) {
            isLinked = true;
            continue;
        }
        ids << cellText(link.sysIndex);
        names << cellText(link.name);
    }
    // The switch comes before the texts are completed; if it throws, the caller gets no texts for
    // a state that was not written.
    switchLink(ADM, AItemId, statusId, isLinked);
    if (!isLinked) {
        ids << AMark;
        names << cellText(status.first().value(1));
    }
    return joined(ids, names);
}

std::optional<TStatusTexts> ToggleCustomStatusLink(TDMZentaro& ADM, qint64 AItemId, DataSet& ACustomList,
                                                   int APosition)
{
    // APosition counts from 1: in a list of three rows 1 to 3 are valid, while 0 and 4 answer
    // nullopt without a write.
    if (!ACustomList.active() || APosition < 1 || ACustomList.recordCount() < APosition || AItemId <= 0)
        return std::nullopt;
    // This moves the cursor of the caller's list, and it stays on the chosen row.
    ACustomList.setRecNo(APosition);
    const qint64 statusId = idOf(ACustomList.fieldByName(kID).value());
    if (statusId == 0)
        return std::nullopt;
    const QString color = cellText(ACustomList.fieldByName(QStringLiteral("COLOR_INDEX")).value());
    const QString name = cellText(ACustomList.fieldByName(kNAME).value());

    bool isLinked = false;
    QStringList colors, names;
    for (const StatusLinks::TLinkedStatus& link : StatusLinks::ItemStatuses(*ADM.FDConnection1, AItemId)) {
        // This test comes before the colour test, so an existing link is recognised even when the
        // status has no colour; otherwise it would be linked a second time.
        if (link.statusId == statusId) {
            isLinked = true;
            continue;
        }
        // Statuses with a null or negative colour index have no colour to show and are left out of
        // both texts, which keeps the two in step.
        if (link.colorIndex.isNull() || link.colorIndex.toInt() < 0)
            continue;
        colors << cellText(link.colorIndex);
        names << cellText(link.name);
    }
    switchLink(ADM, AItemId, statusId, isLinked);
    if (!isLinked) {
        colors << color;
        names << name;
    }
    return joined(colors, names);
}

// ---- the lists

void TZentaroStatusLists::DefineGroups(TDMZentaro& ADM, Query& AList)
{
    // Groups and statuses are rows of the same table, told apart by IS_GROUP, and take their new
    // ids from the same generator.
    ADM.DefineDataSet(AList, QStringLiteral("CON_STATUS"), QStringLiteral("CON_STATUS_ID_GEN"),
                      QStringLiteral("SELECT * FROM CON_STATUS WHERE IS_GROUP = 1 ORDER BY POS"));
}

void TZentaroStatusLists::DefineStatuses(TDMZentaro& ADM, Query& AList)
{
    // Sorting by group first keeps each group's statuses together; POS orders them within the
    // group, and ID settles equal positions.
    ADM.DefineDataSet(AList, QStringLiteral("CON_STATUS"), QStringLiteral("CON_STATUS_ID_GEN"),
                      QStringLiteral("SELECT * FROM CON_STATUS WHERE IS_GROUP = 0 ORDER BY GROUP_ID, POS, ID"));
}

void TZentaroStatusLists::DefineColouredStatuses(TDMZentaro& ADM, Query& AList)
{
    // Rows with a null COLOR_INDEX drop out as well, because a comparison with null is not true in
    // SQL.
    ADM.DefineDataSet(AList, QStringLiteral("CON_STATUS"), QString(),
                      QStringLiteral("SELECT * FROM CON_STATUS WHERE (IS_GROUP = 0) AND (COLOR_INDEX <> -1) "
                                     "ORDER BY GROUP_ID, POS, ID"));
}

void TZentaroStatusLists::DefineUsedGroups(TDMZentaro& ADM, Query& AList)
{
    // A group counts as used when at least one of its statuses is linked to an item. An empty
    // group, or one whose statuses have no links, is not listed.
    ADM.DefineDataSet(AList, QStringLiteral("CON_STATUS"), QString(),
                      QStringLiteral("SELECT * FROM CON_STATUS WHERE (IS_GROUP = 1) AND (ID IN (SELECT GROUP_ID FROM "
                                     "CON_STATUS WHERE (IS_GROUP = 0) AND (ID IN (SELECT STA_ID FROM CON_COL_STA_LINK)))) "
                                     "ORDER BY POS"));
}

void TZentaroStatusLists::DefineUsedStatuses(TDMZentaro& ADM, Query& AList, bool ACountAfterDots)
{
    // The links are counted per status first (one pass over the link table's status index),
    // then joined with the few status rows: the same rows as grouping the status rows joined
    // with every link, in about a tenth of the time on a large collection.
    const QString nameShow = ACountAfterDots
        ? QStringLiteral("STAT.NAME || ' ... ' || CAST(LNK.REC_COUNT AS VARCHAR(10))")
        : QStringLiteral("STAT.NAME || ' (' || CAST(LNK.REC_COUNT AS VARCHAR(10)) || ')'");
    // A status "Sold" with 12 links shows as "Sold ... 12" or "Sold (12)". The inner join leaves
    // out statuses without links.
    ADM.DefineDataSet(AList, QStringLiteral("CON_STATUS"), QString(),
                      QStringLiteral("SELECT STAT.ID, STAT.NAME, STAT.GROUP_ID, STAT.POS, STAT.COLOR_INDEX, STAT.CHECKED, "
                                     "LNK.REC_COUNT, ")
                          + nameShow
                          + QStringLiteral(" AS NAME_SHOW FROM CON_STATUS STAT INNER JOIN (SELECT STA_ID, COUNT(ID) AS "
                                           "REC_COUNT FROM CON_COL_STA_LINK GROUP BY STA_ID) LNK ON (STAT.ID = LNK.STA_ID) "
                                           "WHERE (STAT.IS_GROUP = 0) AND (LNK.REC_COUNT > 0) "
                                           "ORDER BY STAT.GROUP_ID, STAT.POS, STAT.ID"));
}

QList<TStatusChoice> TZentaroStatusLists::UsedStatusChoices(Connection& AConnection)
{
    // The join with the group row sorts the choices by the group's position rather than its id. It
    // also drops a status whose GROUP_ID names no existing group.
    const QVector<QVariantList> rows =
        Query::fetch(AConnection.attachment(),
                     // One look into the link table's status index per status, instead of
                     // joining and grouping every link of the collection.
                     QStringLiteral("SELECT S.NAME, S.ID FROM CON_STATUS S INNER JOIN CON_STATUS G "
                                    "ON (G.ID = S.GROUP_ID AND G.IS_GROUP = 1) "
                                    "WHERE EXISTS (SELECT 1 FROM CON_COL_STA_LINK L WHERE L.STA_ID = S.ID) "
                                    "ORDER BY G.POS, S.POS, S.ID"),
                     {}, false, AConnection.transaction())
            .rows;
    QList<TStatusChoice> choices;
    // The query gives the name first and the id second, while a choice is filled with the id
    // first.
    for (const QVariantList& row : rows)
        choices.append({row.value(1).toLongLong(), row.value(0).toString()});
    return choices;
}

// ---- the commands

TZentaroStatusLists::TZentaroStatusLists(Query& AGroups, Query& AStatuses, const QString& AFormName, Writing AWriting)
    : m_groups(AGroups), m_statuses(AStatuses), m_form(AFormName), m_writing(AWriting)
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
    // This runs before each post, so a change that does not set SYNC itself, such as RenameGroup,
    // is marked for synchronisation too.
    AList.beforePost = [](DataSet& ds) {
        if (Field* sync = ds.findField(kSYNC))
            sync->setAsInteger(1);
    };
    // An empty function gets no handler, because calling an empty std::function throws.
    if (AAfterApply)
        AList.afterApplyUpdates = [after = std::move(AAfterApply)](DataSet&) { after(); };
}

bool TZentaroStatusLists::IsSystemStatus(qint64 AStatusId) const
{
    // An id that is not listed answers false, the same as an ordinary status. RenameStatus and
    // DeleteStatus therefore check that the row exists before they ask.
    const int row = rowOfId(m_statuses, AStatusId);
    return row >= 0 && valueOf(m_statuses, row, QStringLiteral("SYS")).toInt() == 1;
}

bool TZentaroStatusLists::GroupHoldsSystemStatuses(qint64 AGroupId) const
{
    // A closed list answers false, so the answer means something only while the statuses are open.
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
    // 0 stands both for a status that is not listed and for one without a group.
    return row < 0 ? 0 : idOf(valueOf(m_statuses, row, kGROUP_ID));
}

TZentaroStatusLists::Result TZentaroStatusLists::command(const std::function<void()>& AChange,
                                                         const QList<qint64>& ADeletedStatuses)
{
    // AtOnce runs the change inside a save of its own and answers Saved. Otherwise the change
    // stays in the datasets, the answer is Changed, and the database sees nothing until
    // WriteChanges.
    if (m_writing == Writing::AtOnce) {
        // The change in memory belongs to the save: when it fails half way, the save takes
        // both lists back to what the database holds.
        write(AChange, ADeletedStatuses, {});
        return Result::Saved;
    }
    try {
        DataSet::ControlsDisabled frozen{&m_groups, &m_statuses};
        AChange();
    } catch (const std::exception& e) {
        // Only the half-made row goes: what earlier commands changed stays pending.
        for (DataSet* ds : {static_cast<DataSet*>(&m_groups), static_cast<DataSet*>(&m_statuses)})
            CancelChanges(*ds, false);
        // Whatever the change threw reaches the caller as an EError with the same message.
        throw EError(ExceptionMessage(e));
    }
    // Reached only when the change succeeded. A failed delete must not leave its ids here, or the
    // next WriteChanges would remove the links of statuses that still exist.
    m_deleted += ADeletedStatuses;
    return Result::Changed;
}

void TZentaroStatusLists::WriteChanges(const std::function<void()>& AReopenLookups)
{
    // No new change is passed: this writes what earlier commands left in the two datasets,
    // together with the deleted statuses gathered so far.
    write({}, {}, AReopenLookups);
}

void TZentaroStatusLists::write(const std::function<void()>& AChange, const QList<qint64>& ADeletedStatuses,
                                const std::function<void()>& AReopenLookups)
{
    // A failed save drops the pending changes with their deleted statuses.
    const QList<qint64> deleted = std::exchange(m_deleted, {}) + ADeletedStatuses;
    TZentaroSave saving(m_form, {&m_groups, &m_statuses});
    saving.reopenLookups = AReopenLookups;
    // The change, the removal of links and both apply calls run in one save, so they succeed or
    // fail together.
    saving.run([&](TZentaroSave& s) {
        if (AChange)
            AChange();
        // The items lose their links before the statuses go.
        StatusLinks::DeleteOfStatuses(s, deleted);
        // Groups go before statuses, so a group added in memory is written before the statuses
        // that name it in GROUP_ID.
        s.apply(m_groups);
        s.apply(m_statuses);
    });
}

TZentaroStatusLists::Result TZentaroStatusLists::AddStatus(qint64 AGroupId, const QString& AName, int AColorIndex)
{
    // The group must be listed, since the new status takes its id as GROUP_ID.
    if (rowOfId(m_groups, AGroupId) < 0 || !m_statuses.active())
        return Result::NotFound;
    return command([&] {
        // The position is worked out before the append, so the blank new row is not among the
        // positions read, and only from the rows of this group.
        const int pos = ListPositions::appendAfterLast(rowsOf(m_statuses, AGroupId).positions);
        m_statuses.append();
        markNewRow(m_statuses);
        m_statuses.fieldByName(kNAME).setAsString(AName);
        m_statuses.fieldByName(kGROUP_ID).setValue(AGroupId);
        m_statuses.fieldByName(QStringLiteral("IS_GROUP")).setAsInteger(0);
        // Any negative index is stored as -1, the value DefineColouredStatuses filters out.
        m_statuses.fieldByName(QStringLiteral("COLOR_INDEX")).setAsInteger(AColorIndex < 0 ? -1 : AColorIndex);
        m_statuses.fieldByName(kPOS).setAsInteger(pos);
        m_statuses.post();
    });
}

TZentaroStatusLists::Result TZentaroStatusLists::InsertStatus(qint64 AFocusedStatusId, const QString& AName,
                                                              int AColorIndex)
{
    const int focused = rowOfId(m_statuses, AFocusedStatusId);
    if (focused < 0)
        return Result::NotFound;
    const qint64 group = idOf(valueOf(m_statuses, focused, kGROUP_ID));
    // Group and position are taken before the change, because shifting gives the focused row a new
    // position. If it stands at 2, the new status is to get 2.
    const int pos = valueOf(m_statuses, focused, kPOS).toInt();
    return command([&] {
        const ListPositions::Rows rows = rowsOf(m_statuses, group);
        // The old rows make room first, so the new row does not share its position with the
        // focused one.
        applyPositions(m_statuses, rows, ListPositions::shiftForInsert(rows.positions, pos));
        // The row is appended to the dataset although it belongs before the focused one; its place
        // in the order comes from POS.
        m_statuses.append();
        markNewRow(m_statuses);
        m_statuses.fieldByName(kNAME).setAsString(AName);
        m_statuses.fieldByName(kGROUP_ID).setValue(group);
        m_statuses.fieldByName(QStringLiteral("IS_GROUP")).setAsInteger(0);
        m_statuses.fieldByName(QStringLiteral("COLOR_INDEX")).setAsInteger(AColorIndex < 0 ? -1 : AColorIndex);
        m_statuses.fieldByName(kPOS).setAsInteger(pos);
        m_statuses.post();
    });
}

TZentaroStatusLists::Result TZentaroStatusLists::AddGroup(const QString& AName)
{
    if (!m_groups.active())
        return Result::NotFound;
    return command([&] {
        // Without a group id rowsOf reads every row of the list, so the new group follows the last
        // of all groups.
        const int pos = ListPositions::appendAfterLast(rowsOf(m_groups).positions);
        m_groups.append();
        markNewRow(m_groups);
        m_groups.fieldByName(kNAME).setAsString(AName);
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
    // Read before the shift, which would otherwise already have moved the focused group away from
    // the position the new one is to take.
    const int pos = valueOf(m_groups, focused, kPOS).toInt();
    return command([&] {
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
    return command([&] {
        // The check above only looked the row up; the edit needs the cursor on it. Throwing here,
        // rather than returning, lets command() take the change back.
        if (!locateId(m_groups, AGroupId))
            throw DataSetError(QStringLiteral("%1: group not found").arg(m_groups.objectName()));
        m_groups.edit();
        m_groups.fieldByName(kNAME).setAsString(AName);
        m_groups.post();
    });
}

TZentaroStatusLists::Result TZentaroStatusLists::RenameStatus(qint64 AStatusId, const QString& AName,
                                                              std::optional<int> AColorIndex)
{
    if (rowOfId(m_statuses, AStatusId) < 0)
        return Result::NotFound;
    // System statuses keep their name and colour. The test follows the search, so an unknown id
    // answers NotFound and not Refused.
    if (IsSystemStatus(AStatusId))
        return Result::Refused;
    return command([&] {
        if (!locateId(m_statuses, AStatusId))
            throw DataSetError(QStringLiteral("%1: status not found").arg(m_statuses.objectName()));
        m_statuses.edit();
        m_statuses.fieldByName(kNAME).setAsString(AName);
        // Without a colour argument the stored colour stays as it is; a negative one is stored as
        // -1, which means no colour.
        if (AColorIndex)
            m_statuses.fieldByName(QStringLiteral("COLOR_INDEX")).setAsInteger(*AColorIndex < 0 ? -1 : *AColorIndex);
        m_statuses.post();
    });
}

TZentaroStatusLists::Result TZentaroStatusLists::DeleteGroup(qint64 AGroupId)
{
    if (rowOfId(m_groups, AGroupId) < 0)
        return Result::NotFound;
    // One system status is enough to keep the whole group, including its other statuses.
    if (GroupHoldsSystemStatuses(AGroupId))
        return Result::Refused;
    // The ids are gathered before anything is deleted, because the deletes change the rows being
    // read. The same list goes to command(), so the items lose their links to these statuses.
    QList<qint64> ids;
    for (const QVariant& key : rowsOf(m_statuses, AGroupId).keys)
        ids << idOf(key);
    return command(
        [&] {
            // The statuses go before their group, so no row in memory is left pointing at a
            // deleted group.
            for (qint64 id : std::as_const(ids)) {
                if (!locateId(m_statuses, id))
                    throw DataSetError(QStringLiteral("%1: status %2 not found").arg(m_statuses.objectName()).arg(id));
                m_statuses.deleteRecord();
            }
            if (!locateId(m_groups, AGroupId))
                throw DataSetError(QStringLiteral("%1: group not found").arg(m_groups.objectName()));
            // The position has to be read while the row still exists; it tells closeAfterDelete
            // where the gap is.
            const int deletedPos = m_groups.fieldByName(kPOS).asInteger();
            m_groups.deleteRecord();
            // Read after the delete, so the snapshot no longer holds the deleted group and
            // applyPositions does not look for it.
            const ListPositions::Rows rows = rowsOf(m_groups);
            applyPositions(m_groups, rows, ListPositions::closeAfterDelete(rows.positions, deletedPos));
        },
        ids);
}

TZentaroStatusLists::Result TZentaroStatusLists::DeleteStatus(qint64 AStatusId)
{
    const int row = rowOfId(m_statuses, AStatusId);
    if (row < 0)
        return Result::NotFound;
    if (IsSystemStatus(AStatusId))
        return Result::Refused;
    // Taken from the row before it is deleted; afterwards the group could no longer be looked up
    // by the status id.
    const qint64 group = idOf(valueOf(m_statuses, row, kGROUP_ID));
    return command(
        [&] {
            if (!locateId(m_statuses, AStatusId))
                throw DataSetError(QStringLiteral("%1: status not found").arg(m_statuses.objectName()));
            const int deletedPos = m_statuses.fieldByName(kPOS).asInteger();
            m_statuses.deleteRecord();
            // After the delete the cursor stands on a neighbouring row. Its id is kept because
            // applyPositions moves the cursor, and the focus should return to this neighbour. An
            // emptied list has no such row, and next stays null.
            const QVariant next = m_statuses.isEmpty() ? QVariant() : m_statuses.fieldByName(kID).value();
            const ListPositions::Rows rows = rowsOf(m_statuses, group);
            applyPositions(m_statuses, rows, ListPositions::closeAfterDelete(rows.positions, deletedPos));
            if (!next.isNull())
                m_statuses.locate(kID, next);
        },
        {AStatusId});
}

TZentaroStatusLists::Result TZentaroStatusLists::MoveGroup(qint64 AGroupId, ListPositions::Move AMove)
{
    if (rowOfId(m_groups, AGroupId) < 0)
        return Result::NotFound;
    // The move is planned outside command(), so a move that changes nothing answers Unchanged
    // without starting a save.
    const ListPositions::Rows rows = rowsOf(m_groups);
    const std::vector<ListPositions::Change> changes = ListPositions::move(rows.positions, indexOfId(rows, AGroupId), AMove);
    if (changes.empty())
        return Result::Unchanged;
    return command([&] {
        applyPositions(m_groups, rows, changes);
        // applyPositions leaves the cursor on the last row it changed; this puts it back on the
        // moved group, which a repeated move would start from.
        locateId(m_groups, AGroupId);
    });
}

TZentaroStatusLists::Result TZentaroStatusLists::MoveStatus(qint64 AStatusId, ListPositions::Move AMove)
{
    const int row = rowOfId(m_statuses, AStatusId);
    if (row < 0)
        return Result::NotFound;
    // The snapshot covers only the status's own group, so a move changes positions within that
    // group and never carries the status into another one.
    const ListPositions::Rows rows = rowsOf(m_statuses, idOf(valueOf(m_statuses, row, kGROUP_ID)));
    const std::vector<ListPositions::Change> changes =
        ListPositions::move(rows.positions, indexOfId(rows, AStatusId), AMove);
    if (changes.empty())
        return Result::Unchanged;
    return command([&] {
        applyPositions(m_statuses, rows, changes);
        // The focus follows the moved status and not the last row that received a new position.
        locateId(m_statuses, AStatusId);
    });
}
