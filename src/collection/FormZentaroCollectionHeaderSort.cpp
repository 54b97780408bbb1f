// Sorting the collection page's main list by its column headers: the sort lists follow the
// click (collection/ZentaroCollectionHeaderSort.h), the rows are sorted again in memory when
// every filtered item is loaded and read again in the new order otherwise, and both table views
// mark and tint their sorted columns.

#include "collection/FormZentaroCollection.h"

#include "collection/ZentaroCollectionHeaderSort.h"
#include "collection/ZentaroCollectionListViews.h"
#include "data/ZentaroCollectionFilter.h"
#include "framework/DataModuleHalvard.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxSettings.h"
#include "framework/HvxInteraction.h"
#include "data/ZentaroSave.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"

#include <QCoreApplication>
#include <QColor>

#include <algorithm>
#include <QSpinBox>

namespace {

TCollectionSortSettings sortSettings()
{
    TCollectionSortSettings s;
    if (Settings) {
        s.catalogAsInteger = Settings->SortCatalogNoAsInteger;
        s.name = Settings->SortName;
        s.series = Settings->SortSeries;
    }
    return s;
}

// The place of AKey in AList, letter case ignored; -1 when absent.
qsizetype keyIndex(const QStringList& AList, const QString& AKey)
{
    for (qsizetype i = 0; i < AList.size(); ++i)
        if (AList.at(i).trimmed().compare(AKey, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

void TfrmZentaroCollection::InitHeaderSort()
{
    connect(dbgList, &TZentaroCollectionListViews::sortRequested, this,
            [this](const QString& AField, Qt::SortOrder, bool AExtend) { tvListOnColumnHeaderClick(AField, AExtend); });
    HighlightSortColumns(dbgList->tvListDetails, FSortFields);
    HighlightSortColumns(dbgList->tvListDetailsPicture, FSortFields);
}

void TfrmZentaroCollection::tvListOnColumnHeaderClick(const QString& AField, bool AShift)
{
    RunCommand([&] { SortByColumn(AField, AShift); });
    HighlightSortColumns(dbgList->tvListDetails, FSortFields);
    HighlightSortColumns(dbgList->tvListDetailsPicture, FSortFields);
}

void TfrmZentaroCollection::SortByColumn(const QString& AField, bool AAdd)
{
    const QString key = CollectionHeaderSort::ColumnSortKey(AField, sortSettings());
    // Only keys the main query knows how to sort by.
    if (key.isEmpty() || CollectionSortTerm(key).isEmpty())
        return;
    TCollectionSortLists lists{FSortFields, FSortAscFields, FSortDescFields};
    CollectionHeaderSort::ApplyClick(lists, key, AAdd);
    FSortFields = lists.fields;
    FSortAscFields = lists.asc;
    FSortDescFields = lists.desc;

    if (tabCollectionList->active()
        && CollectionHeaderSort::AllItemsLoaded(FRecCount, dbeParItemsFrom->value(), dbeParItemsTo->value())) {
        // Every filtered item is loaded: the rows are sorted again where they are, by the keys
        // the rows hold, as a load sorts them.
        QStringList keys, desc;
        for (const QString& k : std::as_const(FSortFields)) {
            const QString upper = k.trimmed().toUpper();
            if (tabCollectionList->findField(upper == QLatin1String("COU_ID") ? QStringLiteral("COU_NAME") : upper)) {
                keys << upper;
                if (FSortDescFields.contains(k, Qt::CaseInsensitive))
                    desc << upper;
            }
        }
        SortDataSet(tabCollectionList, keys, desc);
        return;
    }
    QCoreApplication::processEvents();
    ReloadScope scope(*this);
    ReadFilterState();
    SetDataSetMain(true, -1);
}

void TfrmZentaroCollection::HighlightSortColumns(GridView* AView, const QStringList& ASortFields)
{
    if (!AView)
        return;
    const TCollectionSortSettings settings = sortSettings();
    QStringList tinted;
    QList<GridSortMark> marks;
    for (const QString& field : AView->columnKeys()) {
        // A hidden column (a sort companion such as DENOMINATION_SORT) is neither marked nor
        // tinted.
        if (!AView->isColumnVisible(field))
            continue;
        const QString key = CollectionHeaderSort::ColumnSortKey(field, settings, false);
        if (key.isEmpty())
            continue;
        const qsizetype at = keyIndex(ASortFields, key);
        if (at < 0)
            continue;
        tinted << field;
        marks.append({field, FSortDescFields.contains(key, Qt::CaseInsensitive) ? Qt::DescendingOrder
                                                                                 : Qt::AscendingOrder});
    }
    // The marks in the order of the sort keys.
    std::sort(marks.begin(), marks.end(), [&](const GridSortMark& a, const GridSortMark& b) {
        return keyIndex(ASortFields, CollectionHeaderSort::ColumnSortKey(a.key, settings, false))
               < keyIndex(ASortFields, CollectionHeaderSort::ColumnSortKey(b.key, settings, false));
    });
    AView->setSortMarks(marks);
    QColor tint(242, 242, 242);
    if (DMHalvard)
        tint = DMHalvard->csRowSortField.background;
    AView->setTintedColumns(tinted, tint);
}
