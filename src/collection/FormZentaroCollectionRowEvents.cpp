// The row events of the main list tabCollectionList and the save of an in-place edit
// (ApplyMainDataSet). Whichever path changes an item row (the item editor, the many-item
// commands, the status and keyword assignments, the web import, an edit in place) goes through
// these events, so a new row always gets its identity, marks and default values and every post
// stamps the edit date, the synchronisation mark and the sort keys.

#include "collection/FormZentaroCollection.h"

#include "collection/ZentaroCollectionListViews.h"

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroDefaultValues.h"
#include "data/ZentaroDropdownFields.h"
#include "data/ZentaroItemRules.h"
#include "data/ZentaroSave.h"
#include "framework/ZentaroStartTrace.h"
#include "framework/HvxFunctions.h"
#include "platform/data/Query.h"
#include "platform/ui/PropertyGrid.h"

#include <QDate>
#include <QDateTime>
#include <QTimer>

#include <array>

namespace {

const QString kID = QStringLiteral("ID");

// Columns the page query computes: shown and settable in memory, never written.
const std::array<const char*, 18> kComputedColumns = {
    "NAME_YEAR", "INDEX_AUTO_SHOW", "STATUS_ID", "STATUS_NAME", "STATUS_CUSTOM_NAME", "STATUS_CUSTOM",
    "NEW_SORT", "SUM_QUANTITY_HAVE", "SUM_QUANTITY_WISH", "SUM_QUANTITY_TRADE", "SUM_QUANTITY_SELL",
    "SUM_VALUE_SELL", "SUM_VALUE_PRICE", "SUM_VALUE_ESTIMATE_VALUE", "SUM_VALUE_CATALOG", "SUM_VALUE_CATALOG_2",
    "SUM_PURCHASE_SUM", "SUM_SALE_SUM"};

// A change of any of these in place is a change of the catalog's data.
const std::array<const char*, 19> kOutsideDataColumns = {
    "COU_ID", "SERIES", "FIRST_ISSUED_YEAR", "LAST_ISSUED_YEAR", "DENOMINATION", "CURRENCY", "MINT",
    "COMPOSITION", "NAME", "WORLD_COINS_NUMBER", "FIRST_ISSUED_DATE", "LAST_ISSUED_DATE", "WEIGHT",
    "DIAMETER", "MINTAGE", "EDGE", "SHAPE", "RIM", "ORIENTATION"};

// The columns whose change reloads a lookup list, with the list's reload and the "View by"
// dimension grouping by the column (-1: none), in the order the lists are reloaded.
struct TLookupColumn
{
    const char* column;
    int viewBy;
    void (TDMZentaroList::*reload)(bool);
    void (TDMZentaroList::*reloadAlso)(bool);
};
const std::array<TLookupColumn, 19> kLookupColumns = {{
    {"COU_ID", 0, &TDMZentaroList::SetDataSetCountry, &TDMZentaroList::SetDataSetCountryInColl},
    {"SERIES", 1, &TDMZentaroList::SetDataSetSeries, nullptr},
    {"ISSUED_YEAR", 2, nullptr, nullptr},
    {"FIRST_ISSUED_YEAR", 3, nullptr, nullptr},
    {"LAST_ISSUED_YEAR", 4, nullptr, nullptr},
    {"DENOMINATION", 6, &TDMZentaroList::SetDataSetDenomination, nullptr},
    {"CURRENCY", 7, &TDMZentaroList::SetDataSetCurrency, nullptr},
    {"MINT", 8, &TDMZentaroList::SetDataSetMint, nullptr},
    {"DISTRIBUTION", 9, &TDMZentaroList::SetDataSetDistribution, nullptr},
    {"COMPOSITION", 10, &TDMZentaroList::SetDataSetComposition, nullptr},
    {"COMPOSITION_DETAILS", 11, &TDMZentaroList::SetDataSetCompositionDetails, nullptr},
    {"EDGE", 12, &TDMZentaroList::SetDataSetEdge, nullptr},
    {"SHAPE", 14, &TDMZentaroList::SetDataSetShape, nullptr},
    {"RIM", 13, &TDMZentaroList::SetDataSetRim, nullptr},
    {"ORIENTATION", 15, &TDMZentaroList::SetDataSetOrientation, nullptr},
    {"MOTIF_OBVERSE", 16, &TDMZentaroList::SetDataSetMotifObverse, nullptr},
    {"MOTIF_REVERSE", 17, &TDMZentaroList::SetDataSetMotifReverse, nullptr},
    {"GROUP_NAME", 18, &TDMZentaroList::SetDataSetGroupName, nullptr},
    {"CUSTOM3", 19, &TDMZentaroList::SetDataSetCustom3, nullptr},
}};

bool valueChanged(const Field& AField)
{
    const QVariant now = AField.value();
    const QVariant old = AField.oldValue();
    if (now.isNull() != old.isNull())
        return true;
    return !now.isNull() && now != old;
}

// The first letter of a name and of its sort key made upper case (a to z only), and the sort
// key renewed, when the name changed.
void renewNameAndSortKey(DataSet& ARow, const QString& AName, const QString& ASortName)
{
    Field& name = ARow.fieldByName(AName);
    const QString now = name.asString();
    if (now == name.oldValue().toString())
        return;
    if (!now.trimmed().isEmpty())
        name.setAsString(DefaultValues::UpperFirstLetter(now));
    Field* sortName = ARow.findField(ASortName);
    if (!sortName)
        return;
    const QString key = GetSortName(name.asString());
    sortName->setAsString(key.trimmed().isEmpty() ? key : DefaultValues::UpperFirstLetter(key));
}

// Whether the posted row differs from what the database holds, as IsRecordChanged judges it,
// but without the marks the before-post stamps on every post (SYNC, RECORD_LAST_EDIT): an edit
// undone by hand has only those, and writes nothing.
bool editChangedSomething(const DataSet& ARow)
{
    if (ARow.state() == DataSet::State::Insert || ARow.updateStatus() == DataSet::UpdateStatus::Inserted)
        return true;
    if (!IsRecordChanged(&ARow))
        return false;
    static const QStringList ignored = {QStringLiteral("SYNC"), QStringLiteral("RECORD_LAST_EDIT"),
                                        QStringLiteral("STATUS_NAME"), QStringLiteral("STATUS_ID")};
    for (int i = 0; i < ARow.fieldCount(); ++i) {
        const Field& f = ARow.field(i);
        if (f.originTable().isEmpty() || f.originField().isEmpty() || f.isBlob()
            || ignored.contains(f.fieldName(), Qt::CaseInsensitive))
            continue;
        if (valueChanged(f))
            return true;
    }
    return false;
}

} // namespace

void TfrmZentaroCollection::connectMainListEvents()
{
    Query& list = *tabCollectionList;
    list.afterInsert = [this](DataSet& d) { tabCollectionListAfterInsert(d); };
    list.beforePost = [this](DataSet& d) { tabCollectionListBeforePost(d); };
    list.afterPost = [this](DataSet& d) { tabCollectionListAfterPost(d); };
    list.afterApplyUpdates = [this](DataSet& d) { tabCollectionListAfterApplyUpdates(d); };
    list.afterOpen = [this](DataSet& d) { tabCollectionListAfterOpen(d); };
    list.beforeClose = [this](DataSet& d) { tabCollectionListBeforeClose(d); };
    list.afterClose = [this](DataSet& d) { tabCollectionListAfterClose(d); };
    list.afterScroll = [this](DataSet& d) { tabCollectionListAfterScroll(d); };
}

void TfrmZentaroCollection::tabCollectionListAfterInsert(DataSet& DataSet)
{
    DataSet.fieldByName(QStringLiteral("UNIQUE_GUID")).setAsString(NewGuidText());
    DataSet.fieldByName(QStringLiteral("SYNC")).setAsInteger(1);
    DataSet.fieldByName(QStringLiteral("RECORD_ADDED")).setAsDate(QDate::currentDate());
    if (Field* index = DataSet.findField(QStringLiteral("INDEX_AUTO_SHOW")))
        index->setAsString(IntToStrZero(DataSet.fieldByName(kID).asLargeInt(), 7));
    for (const char* column : {"NEW_SORT", "COMPOSITION_SILVER", "COMPOSITION_GOLD", "COMPOSITION_PLATINUM"})
        if (Field* f = DataSet.findField(QString::fromLatin1(column)))
            f->setAsInteger(0);
    // (The Home page renews its latest items from the change notice of the commit.)
    ApplyDefaultValues(DataSet, FMultiInsert);
}

void TfrmZentaroCollection::tabCollectionListBeforePost(DataSet& DataSet)
{
    if (FManageSums)
        return;
    FDataSetState = DataSet.state();
    if (DataSet.state() == DataSet::State::Edit)
        DataSet.fieldByName(QStringLiteral("RECORD_LAST_EDIT")).setAsDate(QDate::currentDate());
    if (FStatusChange || FKeywordsChange)
        return;
    DataSet.fieldByName(QStringLiteral("SYNC")).setAsInteger(1);
    renewNameAndSortKey(DataSet, QStringLiteral("NAME"), QStringLiteral("NAME_SORT"));
    renewNameAndSortKey(DataSet, QStringLiteral("SERIES"), QStringLiteral("SERIES_SORT"));
}

void TfrmZentaroCollection::tabCollectionListAfterPost(DataSet&)
{
    if (FDetailsEdit || FMainGridEdit)
        ApplyMainDataSet();
}

void TfrmZentaroCollection::tabCollectionListAfterApplyUpdates(DataSet&)
{
    // The counts follow the item rows this apply stored and removed, whichever window applied
    // the list: a new item raises them, a deleted one lowers them. The many-item inserts add
    // their rows themselves. Inside a save's transaction they change only when it commits, so
    // a save rolled back leaves them as they were.
    const Query::ApplyCounts written = tabCollectionList->lastApplyCounts();
    const int change = (FMultiInsert ? 0 : written.inserted) - written.deleted;
    // The synchronisation button follows the data module's change notice of the commit.
    FDataSetState = DataSet::State::Inactive;
    if (change == 0)
        return;
    auto count = [this, change] {
        FRecCount = qMax(0, FRecCount + change);
        FRecCountView = qMax(0, FRecCountView + change);
        SetNumberOfRecordsCaption(true);
    };
    Connection* connection = tabCollectionList->connection();
    if (connection && connection->inTransaction())
        connection->onTransactionEnd(this, [count](bool ACommitted) {
            if (ACommitted)
                count();
        });
    else
        count();
}

void TfrmZentaroCollection::tabCollectionListAfterOpen(DataSet& DataSet)
{
    for (const char* column : kComputedColumns)
        if (Field* f = DataSet.findField(QString::fromLatin1(column)))
            f->setInUpdate(false);
    SetNumberOfRecordsCaption(true);
    StartTraceMark("rows");
}

void TfrmZentaroCollection::tabCollectionListBeforeClose(DataSet& DataSet)
{
    ClearDataSetSort(&DataSet);
    SetNumberOfRecordsCaption(false);
}

void TfrmZentaroCollection::tabCollectionListAfterClose(DataSet&)
{
    // Closed with the database (the database windows work on the file): the panes show no item.
    if (!ZentaroDatabaseOpen())
        ShowNoItemDetails();
}

void TfrmZentaroCollection::tabCollectionListAfterScroll(DataSet&)
{
    SetColnectControls();
    tmrDetails->stop();
    tmrDetails->start();
}

void TfrmZentaroCollection::SetDetailsEditing(bool AEditing)
{
    // The grid stays read-only; only the row the double-click chose is edited.
    if (vgDetails) {
        const QString row = vgDetails->rowName(vgDetails->currentIndex());
        vgDetails->setEditingRow(AEditing && !DetailsRowNeverEditable(row) ? row : QString());
    }
    if (!AEditing)
        FDetailsEdit = false;
}

void TfrmZentaroCollection::SetListEditing(bool AEditing)
{
    // The shown view edits its cells in place; off, no view edits.
    if (dbgList)
        dbgList->setEditing(AEditing);
    if (!AEditing)
        FMainGridEdit = false;
}

TfrmZentaroCollection::TMainListChanges TfrmZentaroCollection::MainListChanges(const DataSet& ARow)
{
    TMainListChanges changes;
    for (const TLookupColumn& c : kLookupColumns)
        if (const Field* f = ARow.findField(QString::fromLatin1(c.column)); f && valueChanged(*f))
            changes.columns << QString::fromLatin1(c.column);
    for (const char* column : kOutsideDataColumns)
        if (const Field* f = ARow.findField(QString::fromLatin1(column)); f && valueChanged(*f))
            changes.outsideData = true;
    return changes;
}

void TfrmZentaroCollection::DeriveMainListColumns(DataSet& ARow, const TMainListChanges& AChanges)
{
    auto text = [&](const char* column) { return ARow.fieldByName(QString::fromLatin1(column)).asString(); };
    if (AChanges.columns.contains(QStringLiteral("COU_ID"))) {
        Field& country = ARow.fieldByName(QStringLiteral("COU_ID"));
        Field& name = ARow.fieldByName(QStringLiteral("COU_NAME"));
        if (country.isNull() || country.asString().trimmed().isEmpty()) {
            name.clear();
        } else if (DMZentaroList && DMZentaroList->tabCountry) {
            Query& countries = *DMZentaroList->tabCountry;
            if (!countries.active())
                DMZentaroList->SetDataSetCountry(true);
            const QVariant found = countries.lookup(kID, country.value(), QStringLiteral("NAME"));
            if (!found.isNull())
                name.setAsString(found.toString());
        }
    }
    if (AChanges.outsideData)
        ARow.fieldByName(QStringLiteral("RECORD_LAST_COLNECT_DATA_EDIT")).setAsDateTime(QDateTime::currentDateTime());
    const bool nameChanged = valueChanged(ARow.fieldByName(QStringLiteral("NAME")));
    if (nameChanged || AChanges.columns.contains(QStringLiteral("FIRST_ISSUED_YEAR"))
        || AChanges.columns.contains(QStringLiteral("LAST_ISSUED_YEAR"))) {
        if (Field* nameYear = ARow.findField(QStringLiteral("NAME_YEAR")))
            nameYear->setAsString(ItemRules::StoredNameYear(text("NAME"), text("FIRST_ISSUED_YEAR"), text("LAST_ISSUED_YEAR")));
    }
    if (AChanges.columns.contains(QStringLiteral("DENOMINATION")))
        ARow.fieldByName(QStringLiteral("DENOMINATION_SORT")).setValue(DropdownFields::DenominationSortValue(text("DENOMINATION")));
    for (const auto& [number, key] : {std::pair{"WORLD_COINS_NUMBER", "WORLD_COINS_NUMBER_K"},
                                      std::pair{"CATALOG_NUMBER", "CATALOG_NUMBER_K"},
                                      std::pair{"CATALOG_NUMBER_2", "CATALOG_NUMBER_2_K"}})
        if (Field* k = ARow.findField(QString::fromLatin1(key)))
            k->setValue(ItemRules::CatalogNumberKey(text(number)));
}

void TfrmZentaroCollection::ApplyMainDataSet()
{
    Query& list = *tabCollectionList;
    // The post below must not come back here; the handler returns, and the flags clear,
    // whatever happens.
    struct Scope
    {
        TfrmZentaroCollection& page;
        DataSet::Event afterPost;
        explicit Scope(TfrmZentaroCollection& p) : page(p), afterPost(p.tabCollectionList->afterPost)
        {
            page.tabCollectionList->afterPost = nullptr;
        }
        ~Scope()
        {
            page.tabCollectionList->afterPost = afterPost;
            page.FDetailsEdit = false;
            page.FMainGridEdit = false;
            if (DMZentaro)
                DMZentaro->FReconcileErrors.clear();
        }
    } scope(*this);

    if (FDetailsEdit)
        SetDetailsEditing(false);
    if (FMainGridEdit)
        SetListEditing(false);
    if (!list.active())
        return;
    if (!editChangedSomething(list)) {
        CancelChanges(list);
        return;
    }
    const TMainListChanges changes = MainListChanges(list);
    if (!list.isEditing())
        list.edit();
    DeriveMainListColumns(list, changes);

    if (!RunCommand([&] { PostRecord(objectName(), list, true); }))
        return;
    bool saved = false;
    RunCommand([&] {
        TZentaroSave(objectName(), {&list}).run();
        saved = true;
    });
    if (!saved)
        return;
    RefreshAfterItemColumnsChanged(changes.columns);
}

void TfrmZentaroCollection::RefreshAfterItemColumnsChanged(const QStringList& AColumns)
{
    RunCommand([&] {
        if (!DMZentaroList)
            return;
        for (const TLookupColumn& c : kLookupColumns) {
            if (!AColumns.contains(QString::fromLatin1(c.column)))
                continue;
            if (c.reload)
                (DMZentaroList->*c.reload)(true);
            if (c.reloadAlso)
                (DMZentaroList->*c.reloadAlso)(true);
        }
    });
    const int viewBy = GetViewByIndex();
    for (const TLookupColumn& c : kLookupColumns) {
        if (c.viewBy == viewBy && AColumns.contains(QString::fromLatin1(c.column))) {
            RefrestDataSetFilteredBy(true);
            break;
        }
    }
}

