// The collection page's status datasets: the statuses of the Keywords / Status tab, the
// coloured statuses, the status tree of the quick-filter pane with its tick rules, and the
// status choice of the filter panel.

#include "collection/FormZentaroCollection.h"

#include "platform/ui/CheckCombo.h"
#include "collection/ZentaroCollectionListViews.h"
#include "collection/ZentaroCollectionQuickFilterPane.h"
#include "data/DataModuleZentaro.h"
#include "data/ZentaroStatusLists.h"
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
    explicit DataSetWork(DataSet& ds) : m_frozen(ds) { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~DataSetWork()
    {
        m_frozen.release();
        QApplication::restoreOverrideCursor();
    }

private:
    DataSet::ControlsDisabled m_frozen;
};

// Appends a row that stays in memory: never saved.
void appendLocalRow(Query& q, const QList<QPair<QString, QVariant>>& values)
{
    q.append();
    for (const auto& [name, value] : values)
        if (Field* f = q.findField(name))
            f->setValue(value);
    q.post();
}

} // namespace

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
    if (!ZentaroDatabaseOpen())
        return true;
    bool result = true;
    QVariant currentId;
    QList<qint64> remembered;
    if (ALocate && tabViewByStatusList->active()) {
        if (!tabViewByStatusList->isEmpty())
            currentId = tabViewByStatusList->fieldByName(QStringLiteral("ID")).value();
        const int id = tabViewByStatusList->fieldIndex(QStringLiteral("ID"));
        const int checked = tabViewByStatusList->fieldIndex(QStringLiteral("CHECKED"));
        for (int row = 0; row < tabViewByStatusList->recordCount(); ++row)
            if (tabViewByStatusList->valueAt(row, checked).toInt() == 1) {
                const qint64 rowId = tabViewByStatusList->valueAt(row, id).toLongLong();
                if (rowId != -1)
                    remembered << rowId;
            }
    }

    try {
        DataSetWork groupWork(*tabViewByStatusGroup);
        DataSetWork listWork(*tabViewByStatusList);
        TZentaroStatusLists::DefineUsedGroups(*DMZentaro, *tabViewByStatusGroup);
        tabViewByStatusGroup->open();
        appendLocalRow(*tabViewByStatusGroup,
                       {{QStringLiteral("ID"), 0}, {QStringLiteral("NAME"), tr("System")}, {QStringLiteral("POS"), 0}});

        // Arabic reads name, " ... ", count.
        TZentaroStatusLists::DefineUsedStatuses(*DMZentaro, *tabViewByStatusList, Settings->ApplicationLanguage == 11);
        tabViewByStatusList->open();
        for (int i = 0; i < tabViewByStatusList->fieldCount(); ++i)
            tabViewByStatusList->field(i).setReadOnly(false);
        // A status row starts with the tick stored with it (none of our writes sets one); the
        // ticks the user sets live in memory only.
        const int checkedField = tabViewByStatusList->fieldIndex(QStringLiteral("CHECKED"));
        appendLocalRow(*tabViewByStatusList, {{QStringLiteral("ID"), -1},
                                              {QStringLiteral("NAME"), tr("all")},
                                              {QStringLiteral("NAME_SHOW"), tr("all")},
                                              {QStringLiteral("GROUP_ID"), 0},
                                              {QStringLiteral("POS"), 1},
                                              {QStringLiteral("COLOR_INDEX"), -1},
                                              {QStringLiteral("CHECKED"), 1},
                                              {QStringLiteral("REC_COUNT"), 0}});
        appendLocalRow(*tabViewByStatusList, {{QStringLiteral("ID"), -2},
                                              {QStringLiteral("NAME"), tr("undefined")},
                                              {QStringLiteral("NAME_SHOW"), tr("undefined")},
                                              {QStringLiteral("GROUP_ID"), 0},
                                              {QStringLiteral("POS"), 2},
                                              {QStringLiteral("COLOR_INDEX"), -1},
                                              {QStringLiteral("CHECKED"), 0},
                                              {QStringLiteral("REC_COUNT"), 0}});

        if (ALocate) {
            int found = 0;
            for (qint64 id : std::as_const(remembered))
                if (tabViewByStatusList->locate(QStringLiteral("ID"), id)) {
                    tabViewByStatusList->edit();
                    tabViewByStatusList->field(checkedField).setAsInteger(1);
                    tabViewByStatusList->post();
                    ++found;
                }
            if (found > 0 && tabViewByStatusList->locate(QStringLiteral("ID"), -1)) {
                tabViewByStatusList->edit();
                tabViewByStatusList->field(checkedField).setAsInteger(0);
                tabViewByStatusList->post();
            }
            if (found == 0 && !remembered.isEmpty())
                result = false;
            if (!currentId.isValid() || !tabViewByStatusList->locate(QStringLiteral("ID"), currentId))
                tabViewByStatusList->first();
        } else {
            tabViewByStatusList->first();
        }
    } catch (...) {
        fillStatusTree();
        throw;
    }
    fillStatusTree();
    return result;
}

void TfrmZentaroCollection::fillStatusTree()
{
    FQuickFilterPane->fillStatusTree(*tabViewByStatusGroup, *tabViewByStatusList);
}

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
    QList<qint64> ticked;
    if (!dbeFilterParStatus->checkedText().trimmed().isEmpty())
        ticked = dbeFilterParStatus->checkedTags();
    const THourglass hourglass;
    const QList<TStatusChoice> choices = TZentaroStatusLists::UsedStatusChoices(*DMZentaro->FDConnection1);
    {
        const QSignalBlocker block(dbeFilterParStatus);
        dbeFilterParStatus->clearItems();
        for (const TStatusChoice& choice : choices) {
            const QString& text = choice.name;
            const qint64 tag = choice.id;
            const QString shortText = text.size() <= 13 ? text : TrimAndCut(text, 10) + QStringLiteral("...");
            dbeFilterParStatus->addCheckItem(text, shortText, tag);
            if (ticked.contains(tag))
                dbeFilterParStatus->setChecked(dbeFilterParStatus->itemCount() - 1, true);
        }
    }
    dbeFilterParStatus->update();
}

namespace {

// The tick rules shared by the status tree and the "View by" list: ticking "all" clears the
// other ticks, ticking another row clears "all", and clearing the last tick ticks "all" again.
// AAllKey is the key of the "all" row. Answers whether the ticks now filter the list by rows
// other than "all" (the list needs a reload); the current row is kept.
bool SettleAllTicks(Query& list, const QVariant& AAllKey, const std::function<bool(const Field&)>& isAll)
{
    const QVariant current = list.fieldByName(QStringLiteral("ID")).value();
    const bool currentChecked = list.fieldByName(QStringLiteral("CHECKED")).asInteger() == 1;
    const int id = list.fieldIndex(QStringLiteral("ID"));
    const int checked = list.fieldIndex(QStringLiteral("CHECKED"));
    bool result = false;
    DataSetWork work(list);
    auto setChecked = [&](bool on) {
        list.edit();
        list.field(checked).setAsInteger(on ? 1 : 0);
        list.post();
    };
    if (isAll(list.field(id))) {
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
        if (list.locate(QStringLiteral("ID"), AAllKey) && list.field(checked).asInteger() == 1)
            setChecked(false);
        result = true;
    } else {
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

} // namespace

bool TfrmZentaroCollection::SyncViewByStatusChecks()
{
    Query& list = *tabViewByStatusList;
    if (!list.active() || list.isEmpty())
        return false;
    const bool result =
        SettleAllTicks(list, QVariant(-1), [](const Field& f) { return f.asLargeInt() == -1; });
    fillStatusTree();
    return result;
}

bool TfrmZentaroCollection::SyncViewByListChecks()
{
    // The "View by" list joins with its loader; without rows there is nothing to settle.
    Query& list = *tabFilteredBy;
    if (!list.active() || list.isEmpty() || !list.findField(QStringLiteral("CHECKED")))
        return false;
    const QString all = tr("all");
    return SettleAllTicks(list, QVariant(all), [&all](const Field& f) { return f.asString() == all; });
}

void TfrmZentaroCollection::tmrViewByListStatusTimer()
{
    tmrViewByListStatus->stop();
    if (!SyncViewByStatusChecks())
        return;
    {
        ReloadScope scope(*this);
        try {
            // The counts of the "View by" list follow the status tree.
            SetDataSetFilteredBy(true);
            ReadFilterState();
            SetDataSetMain(true, -1);
            ApplyViewByStatusChecks();
        } catch (const std::exception& e) {
            ShowError(ExceptionMessage(e));
        }
    }
    SetNumberOfRecordsCaption(true);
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
            bool fresh = dim == 5 || dim >= 20;
            int sum = 0;
            const int checked = tabFilteredBy->fieldIndex(QStringLiteral("CHECKED"));
            const int id = tabFilteredBy->fieldIndex(QStringLiteral("ID"));
            const int count = tabFilteredBy->fieldIndex(QStringLiteral("REC_COUNT"));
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
