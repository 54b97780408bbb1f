// The collection page's status datasets: the statuses of the Keywords / Status tab, the
// coloured statuses, the status tree of the quick-filter pane with its tick rules, and the
// status choice of the filter panel.

#include "collection/FormZentaroCollection.h"

#include "platform/ui/CheckCombo.h"
#include "collection/ZentaroCollectionListViews.h"
#include "collection/ZentaroCollectionQuickFilterPane.h"
#include "data/DataModuleZentaro.h"
#include "data/ZentaroStatusFilterList.h"
#include "data/ZentaroStatusLists.h"
#include "framework/ZentaroModulePages.h"
#include "framework/ZentaroPageHost.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/data/Query.h"

#include <QApplication>
#include <QTimer>
#include <functional>

namespace {

// Hourglass and the dataset's controls disabled for the lifetime of the guard.
class DataSetWork
{
public:
    // The controls are frozen before the cursor changes. Qt keeps override cursors on a stack, so
    // each one set here has to be matched by exactly one restore; tying both to the guard keeps
    // this true when an exception is thrown.
    explicit DataSetWork(DataSet& ds) : m_frozen(ds) { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~DataSetWork()
    {
        // Released explicitly, since the member would otherwise go only after this body: whatever
        // the controls do on being enabled still happens under the hourglass.
        m_frozen.release();
        QApplication::restoreOverrideCursor();
    }

private:
    DataSet::ControlsDisabled m_frozen;
};

} // namespace

// Fills the two datasets behind the status grid. Each has its own guard in its own block, so the
// groups are finished and released before the statuses are opened.
void TfrmZentaroCollection::SetStatusGrid()
{
    if (!ZentaroDatabaseOpen())
        return;
    {
        DataSetWork work(*tabStatusGroup);
        TZentaroStatusLists::DefineGroups(*DMZentaro, *tabStatusGroup);
        tabStatusGroup->open();
        tabStatusGroup->setIndexFieldNames(QStringLiteral("POS"));
    }
    {
        DataSetWork work(*tabStatusList);
        TZentaroStatusLists::DefineStatuses(*DMZentaro, *tabStatusList);
        tabStatusList->open();
        // Statuses are sorted by group first and by POS within it, so POS only has to order the
        // statuses of one group among themselves.
        tabStatusList->setIndexFieldNames(QStringLiteral("GROUP_ID;POS"));
    }
}

void TfrmZentaroCollection::SetStatusCustom()
{
    if (!ZentaroDatabaseOpen())
        return;
    DataSetWork work(*tabStatusListCustom);
    TZentaroStatusLists::DefineColouredStatuses(*DMZentaro, *tabStatusListCustom);
    tabStatusListCustom->open();
    // The list views draw the coloured marks in this order.
    QList<TCustomStatusEntry> marks;
    // The field indexes are looked up once, ahead of the loop. The row order matters beyond
    // drawing: a mark's place in this list plus 1 is the position that clicks and hovers send
    // back, and it is used there as a record number of this same dataset.
    const int colour = tabStatusListCustom->fieldIndex(QStringLiteral("COLOR_INDEX"));
    const int name = tabStatusListCustom->fieldIndex(QStringLiteral("NAME"));
    const int id = tabStatusListCustom->fieldIndex(QStringLiteral("ID"));
    for (int row = 0; row < tabStatusListCustom->recordCount(); ++row)
        marks.append({tabStatusListCustom->valueAt(row, colour).toInt(), tabStatusListCustom->valueAt(row, name).toString(),
                      tabStatusListCustom->valueAt(row, id).toLongLong()});
    dbgList->setCustomStatuses(marks);
}

bool TfrmZentaroCollection::SetViewByStatusGrid(bool ALocate)
{
    // With the database closed the answer is true, meaning the ticks were kept, so callers do not
    // start a reload that could not read anything.
    if (!ZentaroDatabaseOpen())
        return true;
    bool result = true;
    try {
        const THourglass hourglass;
        // Arabic reads name, " ... ", count.
        result = ReloadStatusFilterLists(*DMZentaro, *tabViewByStatusGroup, *tabViewByStatusList, ALocate,
                                         Settings->ApplicationLanguage == 11, {tr("System"), tr("all"), tr("undefined")});
    } catch (...) {
        // Even after a failed reload the tree is filled again from whatever the datasets now hold,
        // so it does not go on showing rows they no longer have. The error is then passed on to
        // the caller.
        fillStatusTree();
        throw;
    }
    fillStatusTree();
    // The statistics page's status list follows (when that page is open).
    if (TZentaroPageHost* host = ZentaroPageHost())
        if (TZentaroModulePage* statistics = host->OpenModulePage(TZentaroModule::Statistics))
            statistics->StatusesInUseChanged();
    return result;
}

void TfrmZentaroCollection::fillStatusTree()
{
    FQuickFilterPane->fillStatusTree(*tabViewByStatusGroup, *tabViewByStatusList);
}

// Only stores the tick. The rules between "all" and the single statuses are settled when the timer
// fires, in tmrViewByListStatusTimer, and not here. An ID that is not in the list is ignored and
// does not start the timer.
void TfrmZentaroCollection::tvViewByStatusListCHECKEDPropertiesEditValueChanged(qint64 AID, bool AChecked)
{
    if (!tabViewByStatusList->active() || !tabViewByStatusList->locate(QStringLiteral("ID"), AID))
        return;
    tabViewByStatusList->edit();
    tabViewByStatusList->fieldByName(QStringLiteral("CHECKED")).setAsInteger(AChecked ? 1 : 0);
    tabViewByStatusList->post();
    // Every tick starts the wait anew, so a burst of ticks reloads once.
    tmrViewByListStatus->stop();
    tmrViewByListStatus->start();
}

void TfrmZentaroCollection::SetStatusFilter()
{
    if (!ZentaroDatabaseOpen())
        return;
    // The ticks are remembered by tag, which is the status ID, before the items are cleared. A
    // renamed status therefore stays ticked, and one that is no longer among the choices loses its
    // tick without further work.
    QList<qint64> ticked;
    if (!dbeFilterParStatus->checkedText().trimmed().isEmpty())
        ticked = dbeFilterParStatus->checkedTags();
    const THourglass hourglass;
    const QList<TStatusChoice> choices = TZentaroStatusLists::UsedStatusChoices(*DMZentaro->FDConnection1);
    {
        // Clearing, adding and ticking would otherwise look like choices made by the user. The
        // blocker ends with the block, and the control is then repainted explicitly.
        const QSignalBlocker block(dbeFilterParStatus);
        dbeFilterParStatus->clearItems();
        for (const TStatusChoice& choice : choices) {
            const QString& text = choice.name;
            const qint64 tag = choice.id;
            // A name of 13 characters is kept whole. One of 14 goes through TrimAndCut with a
            // limit of 10 and gets three dots, which makes 13 again at most.
            const QString shortText = text.size() <= 13 ? text : TrimAndCut(text, 10) + QStringLiteral("...");
            dbeFilterParStatus->addCheckItem(text, shortText, tag);
            // The item just added is the last one, hence the index itemCount() - 1.
            if (ticked.contains(tag))
                dbeFilterParStatus->setChecked(dbeFilterParStatus->itemCount() - 1, true);
        }
    }
    dbeFilterParStatus->update();
}

namespace {

// The tick rules shared by the status tree and the "View by" list (data/ZentaroStatusFilterList.h).
bool SettleAllTicks(Query& list, const QVariant& AAllKey, const std::function<bool(const Field&)>& isAll)
{
    DataSetWork work(list);
    return SettleStatusTicks(list, AAllKey, isAll);
}

} // namespace

bool TfrmZentaroCollection::SyncViewByStatusChecks()
{
    Query& list = *tabViewByStatusList;
    if (!list.active() || list.isEmpty())
        return false;
    // In this list the row for "all" has the ID -1, which is both the key to find it and the test
    // to recognise it.
    const bool result =
        SettleAllTicks(list, QVariant(-1), [](const Field& f) { return f.asLargeInt() == -1; });
    // Settling may change ticks other than the one the user clicked, so the tree is filled again
    // from the dataset whatever the result was.
    fillStatusTree();
    return result;
}

bool TfrmZentaroCollection::SyncViewByListChecks()
{
    // The "View by" list joins with its loader; without rows there is nothing to settle.
    Query& list = *tabFilteredBy;
    // The field is looked for as well, because the dataset may be open without a CHECKED column,
    // and then there are no ticks to settle.
    if (!list.active() || list.isEmpty() || !list.findField(QStringLiteral("CHECKED")))
        return false;
    const QString all = tr("all");
    // Here the row for "all" is recognised by its translated text instead of a number. The same
    // translation has to be used wherever the list's ID column is filled or compared, as in
    // tmrViewByListTimer.
    return SettleAllTicks(list, QVariant(all), [&all](const Field& f) { return f.asString() == all; });
}

void TfrmZentaroCollection::tmrViewByListStatusTimer()
{
    // Stopped at once, so that one wait leads to one reload. When settling the ticks reports
    // false, the item list is left as it is.
    tmrViewByListStatus->stop();
    if (!SyncViewByStatusChecks())
        return;
    {
        ReloadScope scope(*this);
        try {
            // The counts of the "View by" list follow the status tree.
            SetDataSetFilteredBy(true);
            // The filter state is taken after the ticks are settled and the "View by" list is
            // rebuilt, so the main query sees both in their final form.
            ReadFilterState();
            SetDataSetMain(true, -1);
            ApplyViewByStatusChecks();
        } catch (const std::exception& e) {
            ShowError(ExceptionMessage(e));
        }
    }
    SetNumberOfRecordsCaption(true);
    // The reload can take the focus away from the tree; it is given back only if the tree can
    // accept it.
    if (dbgViewByStatus->isVisible() && dbgViewByStatus->isEnabled())
        dbgViewByStatus->setFocus();
}

void TfrmZentaroCollection::tmrViewByListTimer()
{
    tmrViewByList->stop();
    if (!SyncViewByListChecks())
        return;
    {
        ReloadScope scope(*this);
        try {
            ReadFilterState();
            const int dim = GetViewByIndex();
            // For these values of the index the main dataset is read without a known total, and
            // the loop below is skipped entirely.
            bool fresh = dim == 5 || dim >= 20;
            int sum = 0;
            const int checked = tabFilteredBy->fieldIndex(QStringLiteral("CHECKED"));
            const int id = tabFilteredBy->fieldIndex(QStringLiteral("ID"));
            const int count = tabFilteredBy->fieldIndex(QStringLiteral("REC_COUNT"));
            // Adds up the counts of the ticked rows. With two ticked rows of 4 and 7 the sum is
            // 11, and it can be passed on as the record count. A ticked "all" or "undefined" row
            // ends the loop, and the sum is then not used.
            for (int row = 0; row < tabFilteredBy->recordCount() && !fresh; ++row) {
                if (tabFilteredBy->valueAt(row, checked).toInt() != 1)
                    continue;
                const QString rowId = tabFilteredBy->valueAt(row, id).toString();
                if (rowId == tr("all") || rowId == tr("undefined"))
                    fresh = true;
                sum += tabFilteredBy->valueAt(row, count).toInt();
            }
            // The sum of the ticked counts is the total only when nothing else filters.
            fresh = fresh || CollectionMainFilterActive(FFilterState)
                || (FFilterState.builderEnabled && !FFilterState.builderText.trimmed().isEmpty());
            // A fresh read passes -1 in place of a total. Otherwise the known sum is handed over,
            // so that 4 and 7 give SetDataSetMain(false, 11).
            if (fresh)
                SetDataSetMain(true, -1);
            else
                SetDataSetMain(false, sum);
            ApplyViewByStatusChecks();
        } catch (const std::exception& e) {
            ShowError(ExceptionMessage(e));
        }
    }
    SetNumberOfRecordsCaption(true);
    if (dbgViewByList->isVisible() && dbgViewByList->isEnabled())
        dbgViewByList->setFocus();
}
