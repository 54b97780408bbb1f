// The collection page's "View by" list: the values of the chosen dimension with their item
// counts under the ticked statuses, its rebuilds (keeping the ticks), the change of dimension,
// the shown text of a row and the ticks that restart the list's timer.

#include "collection/FormZentaroCollection.h"

#include "collection/ZentaroCollectionQuickFilterPane.h"
#include "data/DataModuleZentaro.h"
#include "data/ZentaroDataSetOpenThread.h"
#include "data/ZentaroViewByLists.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/HvxStopWatch.h"
#include "framework/HvxWaitBoxes.h"
#include "platform/data/Query.h"

#include <QComboBox>
#include <QTimer>

namespace {

// The count is 0 so that tvViewByListNazivGetDisplayText shows the name without a number. The
// fields must be writable by now, which SetDataSetFilteredBy sees to before it calls this.
void appendListRow(Query& q, const QString& AId, int ASort, const QString& AName, int AChecked)
{
    q.append();
    q.fieldByName(QStringLiteral("CHECKED")).setAsInteger(AChecked);
    q.fieldByName(QStringLiteral("SORT")).setAsInteger(ASort);
    q.fieldByName(QStringLiteral("ID")).setAsString(AId);
    q.fieldByName(QStringLiteral("REC_COUNT")).setAsInteger(0);
    q.fieldByName(QStringLiteral("NAME")).setAsString(AName);
    q.post();
}

} // namespace

QString TfrmZentaroCollection::ViewByStatusConditionOfTree() const
{
    TCollectionFilterState tree;
    // Kept apart from the ticks, so ViewByStatusCondition can tell a list that is not open from an
    // open one with nothing ticked.
    tree.statusListOpen = tabViewByStatusList->active();
    if (tree.statusListOpen) {
        const int id = tabViewByStatusList->fieldIndex(QStringLiteral("ID"));
        const int checked = tabViewByStatusList->fieldIndex(QStringLiteral("CHECKED"));
        for (int row = 0; row < tabViewByStatusList->recordCount(); ++row)
            if (tabViewByStatusList->valueAt(row, checked).toInt() == 1)
                tree.statusChecked << tabViewByStatusList->valueAt(row, id).toLongLong();
    }
    return ViewByStatusCondition(tree);
}

// Returns false in one case: rows were ticked before and none of them exists in the new list. The
// filter has then fallen back to "all", and the caller has to reload the main list.
bool TfrmZentaroCollection::SetDataSetFilteredBy(bool ALocate)
{
    // Nothing was lost without an open database, so the answer is true and the caller reloads
    // nothing.
    if (!ZentaroDatabaseOpen())
        return true;
    std::unique_ptr<TStopWatch> watch;
    if (Settings->IsDebugged) {
        watch = std::make_unique<TStopWatch>();
        watch->Start();
        DebugLine(QString());
    }
    Query& list = *tabFilteredBy;
    bool result = true;
    // The translated word is itself the ID of the row, not just its text.
    // cbViewByPropertiesEditValueChanged finds the row by the same tr("all").
    const QString all = tr("all");
    const QString undefined = tr("undefined");
    // Holds the bound controls still until the method returns, across the close, the reopening and
    // the many moves of the current record.
    DataSet::ControlsDisabled frozen(list);

    QString currentId;
    QStringList remembered;
    // The ticks live only in this data set, so they and the current row have to be read before the
    // close below. The "all" row is left out, since its tick is worked out afresh from what is
    // found again.
    if (ALocate && list.active() && list.findField(QStringLiteral("CHECKED"))) {
        if (!list.isEmpty())
            currentId = list.fieldByName(QStringLiteral("ID")).asString();
        const int id = list.fieldIndex(QStringLiteral("ID"));
        const int checked = list.fieldIndex(QStringLiteral("CHECKED"));
        for (int row = 0; row < list.recordCount(); ++row)
            if (list.valueAt(row, checked).toInt() == 1 && list.valueAt(row, id).toString() != all)
                remembered << list.valueAt(row, id).toString();
    }

    const QString statusCondition = ViewByStatusConditionOfTree();
    if (cbViewBy->currentIndex() < 0 || cbViewBy->currentText().isEmpty()) {
        // Without the blocker, choosing the first item would run the change handler and rebuild
        // the list a second time from within this rebuild.
        const QSignalBlocker block(cbViewBy);
        cbViewBy->setCurrentIndex(0);
    }
    const int dim = qMax(0, GetViewByIndex());

    list.close();
    // The old order may name NAME_SORT, which belongs to dimension 6, so it is cleared before the
    // fields of another dimension arrive.
    list.setIndexFieldNames(QString());
    DefineViewByList(*DMZentaro, list, dim, statusCondition);
    OpenDataSetWaiting(list, FfrmZentaroDlgLoading.get());
    // The ticks and the two added rows are written through these fields, so read-only is lifted on
    // each one first.
    for (int i = 0; i < list.fieldCount(); ++i)
        list.field(i).setReadOnly(false);

    // Taken before the two extra rows are appended: 30 countries are stored as 30, not 32.
    if (dim == 0)
        StoreCountryCount(*DMZentaro, list.recordCount());

    // The sort values -10 and -9 put "all" first and "undefined" second, ahead of rows with a
    // higher SORT. "all" starts ticked, which means no filter until a remembered tick is found
    // again.
    appendListRow(list, all, -10, QStringLiteral("(") + all + QStringLiteral(")"), 1);
    appendListRow(list, undefined, -9, QStringLiteral("(") + undefined + QStringLiteral(")"), 0);
    list.setIndexFieldNames(dim == 6 ? QStringLiteral("SORT;NAME_SORT") : QStringLiteral("SORT;NAME"));

    if (ALocate) {
        int found = 0;
        for (const QString& id : std::as_const(remembered))
            if (list.locate(QStringLiteral("ID"), id)) {
                list.edit();
                list.fieldByName(QStringLiteral("CHECKED")).setAsInteger(1);
                list.post();
                ++found;
            }
        // With A and B remembered and B gone, found is 1: A is ticked and "all" is cleared. With
        // both gone, found is 0, "all" stays ticked and the result is false.
        if (found > 0 && list.locate(QStringLiteral("ID"), all)) {
            list.edit();
            list.fieldByName(QStringLiteral("CHECKED")).setAsInteger(0);
            list.post();
        }
        if (found == 0 && !remembered.isEmpty())
            result = false;
        // Comes last because every locate above moved the current record. A row that has vanished
        // gives way to the first one.
        if (currentId.isEmpty() || !list.locate(QStringLiteral("ID"), currentId))
            list.first();
    } else {
        list.first();
    }
    if (watch) {
        watch->Stop();
        DebugLine(QStringLiteral("SetDataSetFilteredBy: ") + QString::number(watch->ElapsedMilliseconds()));
    }
    return result;
}

void TfrmZentaroCollection::RefrestDataSetFilteredBy(bool ALocate)
{
    {
        ReloadScope scope(*this);
        try {
            if (!SetDataSetFilteredBy(ALocate)) {
                // The ticks could not be kept, so the filter is read again from the new list
                // before the main list is loaded with it.
                ReadFilterState();
                SetDataSetMain(true, -1);
            }
            ApplyViewByStatusChecks();
        } catch (const std::exception& e) {
            ShowError(ExceptionMessage(e));
        }
    }
    // Placed after the inner block, so the reload scope has ended, and runs even when an error was
    // shown.
    SetNumberOfRecordsCaption(true);
}

void TfrmZentaroCollection::cbViewByPropertiesEditValueChanged()
{
    if (GetViewByIndex() < 0 || !FGridEvents)
        return;
    // A tick still waiting in the timer belongs to the old dimension; letting it fire would reload
    // for a list that is being replaced.
    tmrViewByList->stop();
    {
        ReloadScope scope(*this);
        try {
            // The old list filtered when a row other than "all" was ticked.
            bool filtered = false;
            // Has to be asked before the rebuild, which replaces the rows and ticks "all" again.
            if (tabFilteredBy->active() && tabFilteredBy->findField(QStringLiteral("CHECKED")))
                filtered = tabFilteredBy->lookup(QStringLiteral("ID"), tr("all"), QStringLiteral("CHECKED")).toInt() != 1;
            // Ticks are not carried over, because the IDs of one dimension mean nothing in
            // another.
            SetDataSetFilteredBy(false);
            ApplyViewByStatusChecks();
            // If "all" was ticked before, the main list was unfiltered and still is, so the costly
            // reload is left out.
            if (filtered) {
                ReadFilterState();
                SetDataSetMain(true, -1);
            }
        } catch (const std::exception& e) {
            ShowError(ExceptionMessage(e));
        }
    }
    SetNumberOfRecordsCaption(true);
}

QString TfrmZentaroCollection::tvViewByListNazivGetDisplayText(int ARow) const
{
    const Query& list = *tabFilteredBy;
    const int name = list.fieldIndex(QStringLiteral("NAME"));
    const int count = list.fieldIndex(QStringLiteral("REC_COUNT"));
    if (name < 0 || ARow < 0 || ARow >= list.recordCount())
        return QString();
    const QString text = list.valueAt(ARow, name).toString();
    const QVariant n = count >= 0 ? list.valueAt(ARow, count) : QVariant();
    // Rows with no count, or a count of zero, show the bare name; this covers the added "all" and
    // "undefined" rows.
    if (n.isNull() || n.toLongLong() <= 0)
        return text;
    // Language 11 gets its own form: a name "Gold" with 5 items reads "Gold ... 5" there and "Gold
    // (5)" in the others.
    if (Settings->ApplicationLanguage == 11)
        return text + QStringLiteral(" ... ") + QString::number(n.toLongLong());
    return text + QStringLiteral("  (") + QString::number(n.toLongLong()) + QStringLiteral(")");
}

void TfrmZentaroCollection::tvViewByListCheckedPropertiesEditValueChanged(int ARow, bool AChecked)
{
    Query& list = *tabFilteredBy;
    if (!list.active() || ARow < 0 || ARow >= list.recordCount() || !list.findField(QStringLiteral("CHECKED")))
        return;
    // ARow counts from 0 and the record number from 1, so row 0 is record 1. The record must be
    // current before it can be edited.
    list.setRecNo(ARow + 1);
    list.edit();
    list.fieldByName(QStringLiteral("CHECKED")).setAsInteger(AChecked ? 1 : 0);
    list.post();
    // Every tick starts the wait anew, so a burst of ticks reloads once.
    tmrViewByList->stop();
    tmrViewByList->start();
}
