/*
 * Rebuilds the two lists behind a status quick filter and keeps their ticks consistent.
 * ReloadStatusFilterLists notes the ticks and the current row before it redefines the datasets,
 * reopens both, appends the rows that exist in memory only and then puts the noted state back.
 * SettleStatusTicks works on the reopened status list after one tick has changed and adjusts the
 * other rows to match. Both functions move the dataset's cursor while its controls are disabled,
 * and both place it again before they return.
 */
#include "data/ZentaroStatusFilterList.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroStatusLists.h"
#include "platform/data/Query.h"

#include <QList>
#include <QPair>

namespace {

// Appends a row that stays in memory: never saved.
void appendLocalRow(Query& q, const QList<QPair<QString, QVariant>>& values)
{
    // A name the dataset has no field for is skipped, so the same call works on queries with fewer
    // columns.
    q.append();
    for (const auto& [name, value] : values)
        if (Field* f = q.findField(name))
            f->setValue(value);
    q.post();
}

} // namespace

bool ReloadStatusFilterLists(TDMZentaro& ADM, Query& AGroups, Query& AList, bool ALocate, bool ACountAfterDots,
                             const TStatusFilterListTexts& ATexts)
{
    bool result = true;
    QVariant currentId;
    QList<qint64> remembered;
    // The old state has to be read before DefineUsedStatuses gives AList its new statement. On a
    // first load the list is not active, so nothing is remembered.
    if (ALocate && AList.active()) {
        if (!AList.isEmpty())
            currentId = AList.fieldByName(QStringLiteral("ID")).value();
        const int id = AList.fieldIndex(QStringLiteral("ID"));
        const int checked = AList.fieldIndex(QStringLiteral("CHECKED"));
        for (int row = 0; row < AList.recordCount(); ++row)
            if (AList.valueAt(row, checked).toInt() == 1) {
                const qint64 rowId = AList.valueAt(row, id).toLongLong();
                // The tick of "all" is not remembered, because it is worked out again from the
                // ticks that are found. "undefined" (-2) is remembered like a stored status; its
                // row is appended again before the search.
                if (rowId != -1)
                    remembered << rowId;
            }
    }

    DataSet::ControlsDisabled groupsFrozen(AGroups);
    DataSet::ControlsDisabled listFrozen(AList);
    TZentaroStatusLists::DefineUsedGroups(ADM, AGroups);
    AGroups.open();
    appendLocalRow(AGroups, {{QStringLiteral("ID"), 0}, {QStringLiteral("NAME"), ATexts.system}, {QStringLiteral("POS"), 0}});

    TZentaroStatusLists::DefineUsedStatuses(ADM, AList, ACountAfterDots);
    AList.open();
    // The fields are unlocked before the two rows are appended, since those rows also write the
    // joined REC_COUNT and the computed NAME_SHOW.
    for (int i = 0; i < AList.fieldCount(); ++i)
        AList.field(i).setReadOnly(false);
    // A status row starts with the tick stored with it (none of our writes sets one); the
    // ticks the user sets live in memory only.
    const int checkedField = AList.fieldIndex(QStringLiteral("CHECKED"));
    appendLocalRow(AList, {{QStringLiteral("ID"), -1},
                           {QStringLiteral("NAME"), ATexts.all},
                           {QStringLiteral("NAME_SHOW"), ATexts.all},
                           {QStringLiteral("GROUP_ID"), 0},
                           {QStringLiteral("POS"), 1},
                           {QStringLiteral("COLOR_INDEX"), -1},
                           {QStringLiteral("CHECKED"), 1},
                           {QStringLiteral("REC_COUNT"), 0}});
    appendLocalRow(AList, {{QStringLiteral("ID"), -2},
                           {QStringLiteral("NAME"), ATexts.undefined},
                           {QStringLiteral("NAME_SHOW"), ATexts.undefined},
                           {QStringLiteral("GROUP_ID"), 0},
                           {QStringLiteral("POS"), 2},
                           {QStringLiteral("COLOR_INDEX"), -1},
                           {QStringLiteral("CHECKED"), 0},
                           {QStringLiteral("REC_COUNT"), 0}});

    if (ALocate) {
        // With 12 and 15 remembered and only 15 still listed, found becomes 1, "all" loses its
        // tick and the answer is true. With neither listed, found stays 0, "all" keeps its tick
        // and the answer is false.
        int found = 0;
        for (qint64 id : std::as_const(remembered))
            if (AList.locate(QStringLiteral("ID"), id)) {
                AList.edit();
                AList.field(checkedField).setAsInteger(1);
                AList.post();
                ++found;
            }
        if (found > 0 && AList.locate(QStringLiteral("ID"), -1)) {
            AList.edit();
            AList.field(checkedField).setAsInteger(0);
            AList.post();
        }
        if (found == 0 && !remembered.isEmpty())
            result = false;
        // The former current row may have dropped out of the used statuses; the cursor then goes
        // to the first row.
        if (!currentId.isValid() || !AList.locate(QStringLiteral("ID"), currentId))
            AList.first();
    } else {
        AList.first();
    }
    return result;
}

bool SettleStatusTicks(Query& list, const QVariant& AAllKey, const std::function<bool(const Field&)>& isAll)
{
    // Key and tick are read before anything moves the cursor; the key brings it back at the end.
    const QVariant current = list.fieldByName(QStringLiteral("ID")).value();
    const bool currentChecked = list.fieldByName(QStringLiteral("CHECKED")).asInteger() == 1;
    const int id = list.fieldIndex(QStringLiteral("ID"));
    const int checked = list.fieldIndex(QStringLiteral("CHECKED"));
    bool result = false;
    DataSet::ControlsDisabled frozen(list);
    // Writes to whichever row is current, so callers position the list first.
    auto setChecked = [&](bool on) {
        list.edit();
        list.field(checked).setAsInteger(on ? 1 : 0);
        list.post();
    };
    if (isAll(list.field(id))) {
        // The answer becomes true only when another tick was really cleared; ticking "all" with no
        // other tick set changes no filter.
        if (currentChecked) {
            for (list.first(); !list.eof(); list.next())
                if (!isAll(list.field(id)) && list.field(checked).asInteger() == 1) {
                    setChecked(false);
                    result = true;
                }
        } else {
            setChecked(true);
        }
    } else if (currentChecked) {
        // Ticking status 12 while "all" is ticked leaves 12 as the only tick. The answer is true
        // even when "all" was already clear.
        if (list.locate(QStringLiteral("ID"), AAllKey) && list.field(checked).asInteger() == 1)
            setChecked(false);
        result = true;
    } else {
        // valueAt reads the rows without moving the cursor. If 12 was the last tick and is
        // cleared, any stays false and "all" is ticked again.
        bool any = false;
        for (int row = 0; row < list.recordCount(); ++row)
            any = any || list.valueAt(row, checked).toInt() == 1;
        if (!any && list.locate(QStringLiteral("ID"), AAllKey))
            setChecked(true);
        result = true;
    }
    list.locate(QStringLiteral("ID"), current);
    return result;
}
