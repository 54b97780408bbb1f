// The collection page's side of the insert of checked catalog records: its dataset of new
// keyword links, the freeze of its views while the rows are appended, and the counts and the
// reload afterwards.

#include "collection/FormZentaroCollection.h"

#include "collection/ZentaroCollectionListViews.h"
#include "framework/HvxFunctions.h"
#include "platform/data/Query.h"
#include "platform/ui/PropertyGrid.h"

namespace {

// The browser's sort keys that the list holds as columns (the country by its name).
QStringList listColumns(const QStringList& AKeys, const DataSet& AList)
{
    QStringList out;
    for (const QString& key : AKeys) {
        const QString name = key.trimmed().toUpper();
        const QString column = name == QLatin1String("COU_ID") ? QStringLiteral("COU_NAME") : name;
        if (AList.findField(column))
            out << column;
    }
    return out;
}

} // namespace

Query* TfrmZentaroCollection::CatalogInsertKeywords()
{
    if (!tabInsertKeywords) {
        tabInsertKeywords = new Query(this);
        tabInsertKeywords->setObjectName(QStringLiteral("tabInsertKeywords"));
    }
    return tabInsertKeywords;
}

void TfrmZentaroCollection::FreezeForCatalogInsert(bool AOn)
{
    if (AOn == FCatalogInsertFrozen)
        return;
    FCatalogInsertFrozen = AOn;
    if (AOn) {
        tabCollectionList->disableControls();
        tabImages->disableControls();
        dbgList->setUpdatesEnabled(false);
        MngGridEvents(false);
        vgDetails->setUpdatesEnabled(false);
        FCatalogInsertAfterScroll = tabCollectionList->afterScroll;
        tabCollectionList->afterScroll = nullptr;
        if (tabCollectionList->active())
            SortDataSet(tabCollectionList, listColumns(FSortFields, *tabCollectionList),
                        listColumns(FSortDescFields, *tabCollectionList), true, true);
        return;
    }
    tabCollectionList->afterScroll = FCatalogInsertAfterScroll;
    FCatalogInsertAfterScroll = nullptr;
    tabCollectionList->enableControls();
    dbgList->setUpdatesEnabled(true);
    MngGridEvents(true);
    vgDetails->setUpdatesEnabled(true);
    tabImages->enableControls();
}

void TfrmZentaroCollection::AddCatalogInsertedCount(int ACount)
{
    FRecCount += ACount;
    FRecCountView += ACount;
}

void TfrmZentaroCollection::ReloadAfterCatalogInsert()
{
    const qint64 current = focusedItemId();
    RefrestDataSetFilteredBy(true);
    if (current > 0 && tabCollectionList->active())
        tabCollectionList->locate(QStringLiteral("ID"), current);
    ManageCumulativeDataSet();
}
