// The focused item's quantities, purchases and sales on the collection page's bottom pane: the
// quantity template merged with the item's quantity rows (cdsQuantitesShow), the save of one
// quantity row with the system statuses its quantities call for, the save of one purchase or
// sale row, and the sums of the focused main row.

#include "collection/FormZentaroCollection.h"

#include "collection/ZentaroCollectionBottomPane.h"
#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroItemDetails.h"
#include "data/ZentaroItemRules.h"
#include "data/ZentaroQuantityStatuses.h"
#include "data/ZentaroSave.h"
#include "framework/HvxFunctions.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"

#include <QCheckBox>
#include <QTableView>
#include <QTimer>

#include <array>
#include <cmath>

namespace {

const QString kID = QStringLiteral("ID");
const QString kPOS = QStringLiteral("POS");
const QString kCONDITION = QStringLiteral("CONDITION");

// These three lists drive the emptiness test, the copy between stored and shown rows and the zero
// defaults of a new shown row. quantityRowEmpty spells its texts out itself, so a column added to
// kTexts must be added there too, or a row holding just that text counts as empty and its stored
// row is deleted.
const std::array<const char*, 4> kQuantities = {"QUANTITY_HAVE", "QUANTITY_WISH", "QUANTITY_TRADE", "QUANTITY_SELL"};
const std::array<const char*, 5> kValues = {"VALUE_SELL", "VALUE_PRICE", "VALUE_ESTIMATE_VALUE", "VALUE_CATALOG",
                                            "VALUE_CATALOG_2"};
const std::array<const char*, 5> kTexts = {"CERTIFIED_BY", "LOCATION_ALBUM", "LOCATION_ALBUM_PAGE", "LOCATION1", "NOTE"};
// A row added by the Add Quantity command: always written as a new row.
const qint64 kAddedQuantityRow = -666;

QString name(const char* AColumn)
{
    return QString::fromLatin1(AColumn);
}

// Closes the query and sets it up anew before it opens, so the same Query can serve first one
// table and then another. With an empty ATable it gets no key, no generator and no reconcile
// handler.
void openDetail(Query& AQuery, const QString& ATable, const QString& AGenerator, const QString& ASQL, qint64 AItem)
{
    AQuery.close();
    AQuery.setUpdateTable(ATable);
    AQuery.setKeyFields(ATable.isEmpty() ? QString() : kID);
    AQuery.setGenerator(AGenerator.isEmpty() ? QString() : kID, AGenerator);
    if (!ATable.isEmpty())
        AQuery.onReconcileError = DMZentaro->reconcileHandler();
    AQuery.setConnection(DMZentaro->FDConnection1);
    AQuery.setSQL(ASQL);
    // An AItem of 0 means SQL without a parameter, as for the quantity template; an ID such as 42
    // becomes the single parameter.
    AQuery.setParams(AItem > 0 ? QVariantList{AItem} : QVariantList{});
    AQuery.open();
}

// Judges by the current row alone, as a detail query is opened for one item at a time. An item
// without rows gives false, so its query is opened again at each call instead of being reused.
bool holdsItem(const Query& AQuery, qint64 AItem)
{
    if (!AQuery.active() || AQuery.isEmpty())
        return false;
    const Field* f = AQuery.findField(QStringLiteral("COL_ID"));
    return f && !f->isNull() && f->asLargeInt() == AItem;
}

// A quantity row holds nothing: quantities and values 0 (or empty), the texts empty and the
// note blank.
bool quantityRowEmpty(const DataSet& ARow)
{
    for (const char* c : kQuantities)
        if (ARow.fieldByName(name(c)).asInteger() != 0)
            return false;
    // Compared with exactly 0, without a tolerance: a value of 0.01 already makes the row worth
    // keeping.
    for (const char* c : kValues)
        if (ARow.fieldByName(name(c)).asFloat() != 0.0)
            return false;
    // These texts are not trimmed: an album of one blank counts as content, whereas a note of
    // blanks does not.
    for (const char* c : {"CERTIFIED_BY", "LOCATION_ALBUM", "LOCATION_ALBUM_PAGE", "LOCATION1"})
        if (!ARow.fieldByName(name(c)).asString().isEmpty())
            return false;
    return ARow.fieldByName(QStringLiteral("NOTE")).asString().trimmed().isEmpty();
}

// Copies the data columns of a quantity row (texts, quantities, values).
void copyQuantityColumns(const DataSet& AFrom, DataSet& ATo)
{
    // ID, POS, CON_ID and CONDITION are left out on purpose of the copy: both callers set the key
    // and the condition themselves, by different rules for each direction.
    for (const char* c : kTexts)
        ATo.fieldByName(name(c)).setValue(AFrom.fieldByName(name(c)).value());
    for (const char* c : kQuantities)
        ATo.fieldByName(name(c)).setValue(AFrom.fieldByName(name(c)).value());
    for (const char* c : kValues)
        ATo.fieldByName(name(c)).setValue(AFrom.fieldByName(name(c)).value());
}

// Runs AWork with the dataset's event detached, restoring it whatever happens.
template <typename Work>
void withoutEvent(DataSet::Event& AEvent, Work&& AWork)
{
    // The handler is copied before it is cleared, and the destructor of Restore puts it back even
    // when AWork throws. In nested calls the inner one finds and restores an empty handler, so the
    // event stays off until the outermost call ends.
    DataSet::Event saved = AEvent;
    AEvent = nullptr;
    struct Restore
    {
        DataSet::Event& e;
        DataSet::Event s;
        ~Restore() { e = s; }
    } restore{AEvent, saved};
    AWork();
}

bool sameSum(double AStored, double ANow)
{
    // The tolerance grows with the sums but is at least 1e-9. 0.1 + 0.2 against 0.3 differs by
    // about 6e-17 and counts as the same; at 2,000,000 the tolerance is 0.002, so a change of 0.01
    // is still seen.
    return std::fabs(AStored - ANow) <= 1e-9 * std::max({1.0, std::fabs(AStored), std::fabs(ANow)});
}

} // namespace

void TfrmZentaroCollection::createQuantityDataSets()
{
    // Each pair holds the address of the member pointer, so that the loop can assign it. The
    // object names are more than labels: CalculateDataSetMainSums picks the rows to add up by
    // comparing its argument with them.
    for (auto [q, objectName] : {std::pair{&tabQuantites, "tabQuantites"}, std::pair{&tabPurchases, "tabPurchases"},
                                 std::pair{&tabSales, "tabSales"}}) {
        *q = new Query(this);
        (*q)->setObjectName(QString::fromLatin1(objectName));
    }
    // No afterPost is set for tabQuantites: its rows are posted by ApplyQuantites, which does the
    // save and the sums itself.
    tabQuantites->afterInsert = [](DataSet& d) { d.fieldByName(QStringLiteral("UNIQUE_GUID")).setAsString(NewGuidText()); };
    tabQuantites->beforePost = [](DataSet& d) { d.fieldByName(QStringLiteral("SYNC")).setAsInteger(1); };
    // Purchases and sales: a new row belongs to the focused item with quantity 1; every post
    // applies the quantity rule of the item editor and marks the row for synchronisation.
    struct Money
    {
        Query* q;
        const char* quantity;
        const char* value;
        const char* sum;
    };
    for (const Money& m : {Money{tabPurchases, "PURCHASE_QUANTITY", "PURCHASE_VALUE", "PURCHASE_SUM"},
                           Money{tabSales, "SALE_QUANTITY", "SALE_VALUE", "SALE_SUM"}}) {
        // The lambda takes m by value, since the loop variable is gone when the event fires. The
        // focused item is read at the moment of the insert, not when the event is connected.
        m.q->afterInsert = [this, m](DataSet& d) {
            d.fieldByName(QStringLiteral("UNIQUE_GUID")).setAsString(NewGuidText());
            d.fieldByName(QStringLiteral("COL_ID")).setAsLargeInt(focusedItemId());
            d.fieldByName(name(m.quantity)).setAsInteger(1);
            d.fieldByName(name(m.value)).setAsFloat(0);
            d.fieldByName(name(m.sum)).setAsFloat(0);
        };
        m.q->beforePost = [m](DataSet& d) {
            Field& quantity = d.fieldByName(name(m.quantity));
            // The quantity is replaced by what the rule makes of quantity and value together, so
            // the value has to be in the row before the post.
            quantity.setValue(ItemRules::PurchaseQuantity(quantity.value(), d.fieldByName(name(m.value)).value()));
            d.fieldByName(QStringLiteral("SYNC")).setAsInteger(1);
        };
        m.q->beforeClose = [](DataSet& d) { ClearDataSetSort(&d); };
    }
    tabPurchases->afterPost = [this](DataSet& d) { tabPurchasesAfterPost(d); };
    tabSales->afterPost = [this](DataSet& d) { tabSalesAfterPost(d); };

    cdsQuantitesShow = new MemDataSet(this);
    cdsQuantitesShow->setObjectName(QStringLiteral("cdsQuantitesShow"));
    cdsQuantitesShow->afterInsert = [this](DataSet& d) { cdsQuantitesShowAfterInsert(d); };
    // The shown rows are a copy in memory; this event is the way from an edited grid row to the
    // database, by ApplyQuantites.
    cdsQuantitesShow->afterPost = [this](DataSet& d) { cdsQuantitesShowAfterPost(d); };
    dsQuantitesShow = new DataSetModel(cdsQuantitesShow, this);
    dsQuantitesShow->setObjectName(QStringLiteral("dsQuantitesShow"));
    // In the order of the grid's bands: the sell quantity and its value under "Sell".
    dsQuantitesShow->setColumns({kCONDITION, QStringLiteral("QUANTITY_HAVE"), QStringLiteral("QUANTITY_WISH"),
                                 QStringLiteral("QUANTITY_TRADE"), QStringLiteral("QUANTITY_SELL"),
                                 QStringLiteral("VALUE_SELL"), QStringLiteral("VALUE_PRICE"),
                                 QStringLiteral("VALUE_ESTIMATE_VALUE"), QStringLiteral("VALUE_CATALOG"),
                                 QStringLiteral("VALUE_CATALOG_2"), QStringLiteral("CERTIFIED_BY"),
                                 QStringLiteral("LOCATION_ALBUM"), QStringLiteral("LOCATION_ALBUM_PAGE"),
                                 QStringLiteral("LOCATION1"), QStringLiteral("NOTE")});
    dbgQuantites = FBottomPane->dbgQuantites;
    dbgQuantites->setModel(dsQuantitesShow);
    dbgQuantites->tableView()->setObjectName(QStringLiteral("tvQuantites"));
    // A double-click on a cell starts editing the quantities; the posted row is saved at once.
    dbgQuantites->tableView()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // The flag arms the save: cdsQuantitesShowAfterPost calls ApplyQuantites just while it is set,
    // and ApplyQuantites clears it when it ends.
    connect(dbgQuantites->tableView(), &QAbstractItemView::doubleClicked, this,
            [this] { FBottomGridQuantitesEdit = true; });

    chkQuantitesHide = FBottomPane->chkQuantitesHide;
    chkQuantitesChangeStatuses = FBottomPane->chkQuantitesChangeStatuses;
    // toggled also fires when code changes the box with setChecked, so both handlers run then as
    // well, not just on a click.
    connect(chkQuantitesHide, &QCheckBox::toggled, this, [this] { chkQuantitesHidePropertiesEditValueChanged(); });
    connect(chkQuantitesChangeStatuses, &QCheckBox::toggled, this,
            [this] { chkQuantitesChangeStatusesPropertiesEditValueChanged(); });
}

// ---------------------------------------------------------------------------------------------
// Quantities

void TfrmZentaroCollection::SetDataSetQuantites()
{
    // Rebuilds the shown rows from scratch in two passes: first one blank row per template
    // condition, then the item's stored rows laid over them or added. Edits not yet posted to the
    // shown set are lost.
    const qint64 item = focusedItemId();
    if (item <= 0) {
        // The shown set is emptied but stays open, so its fields and index need not be built again
        // for the next item.
        if (cdsQuantitesShow->active())
            cdsQuantitesShow->emptyDataSet();
        tabQuantites->close();
        return;
    }
    // Both sets are walked and refilled below; with their controls disabled the grid does not
    // follow each step.
    const DataSet::ControlsDisabled frozen{tabQuantites, cdsQuantitesShow};
    // The posts below load rows and must not save them: with FBottomGridQuantitesEdit still set,
    // each would start ApplyQuantites in the middle of the fill. The afterInsert event stays on,
    // as it gives the new rows their zeros.
    withoutEvent(cdsQuantitesShow->afterPost, [&] {
        // The structure is built on the first call; later calls find the set active and just empty
        // it.
        if (!cdsQuantitesShow->active()) {
            cdsQuantitesShow->clearFieldDefs();
            const struct { const char* name; DataType type; int size; } fields[] = {
                {"ID", DataType::Integer, 0},           {"POS", DataType::Integer, 0},
                {"CON_ID", DataType::Integer, 0},       {"CONDITION", DataType::String, 50},
                {"CERTIFIED_BY", DataType::String, 100}, {"QUANTITY_HAVE", DataType::Integer, 0},
                {"QUANTITY_WISH", DataType::Integer, 0}, {"QUANTITY_TRADE", DataType::Integer, 0},
                {"QUANTITY_SELL", DataType::Integer, 0}, {"VALUE_SELL", DataType::Float, 0},
                {"VALUE_CATALOG", DataType::Float, 0},   {"VALUE_CATALOG_2", DataType::Float, 0},
                {"LOCATION_ALBUM", DataType::String, 50}, {"LOCATION_ALBUM_PAGE", DataType::String, 50},
                {"LOCATION1", DataType::String, 100},    {"CHANGED", DataType::Integer, 0},
                {"VALUE_PRICE", DataType::Float, 0},     {"VALUE_ESTIMATE_VALUE", DataType::Float, 0},
                {"NOTE", DataType::String, 4000},
            };
            for (const auto& f : fields)
                cdsQuantitesShow->addFieldDef(name(f.name), f.type, f.size);
            cdsQuantitesShow->createDataSet();
            // Sorting by POS decides where the rows added below appear, whatever the order in
            // which they are appended.
            cdsQuantitesShow->addIndex(QStringLiteral("SortFields"), kPOS);
            cdsQuantitesShow->setIndexName(QStringLiteral("SortFields"));
        }
        // The filter has to be off during the fill: it hides rows without an ID, which is what the
        // template rows are, and the search by condition would not find them.
        cdsQuantitesShow->setFiltered(false);
        cdsQuantitesShow->emptyDataSet();

        // The template: one row per condition offered.
        openDetail(*tabTemp, QStringLiteral("CON_QUANTITES"), QStringLiteral("CON_QUANTITES_ID_GEN"),
                   ItemDetails::QuantityTemplateSQL(), 0);
        for (tabTemp->first(); !tabTemp->eof(); tabTemp->next()) {
            cdsQuantitesShow->append();
            // ID is left null. That marks the row as not stored, for the filter, for the match
            // below and for ApplyQuantites.
            for (const char* c : {"POS", "CON_ID", "CONDITION"})
                cdsQuantitesShow->fieldByName(name(c)).setValue(tabTemp->fieldByName(name(c)).value());
            cdsQuantitesShow->post();
        }
        tabTemp->close();

        // The item's rows: into the empty template row of their condition, else above the
        // template rows in the order of the query.
        openDetail(*tabQuantites, QStringLiteral("CON_COLLECTION_QUANTITES"),
                   QStringLiteral("CON_COLLECTION_QUANTITES_ID_GEN"), ItemDetails::QuantitiesSQL(), item);
        // The count is needed before the loop, to number the added rows with negative positions.
        const int rows = tabQuantites->recordCount();
        const int condition = cdsQuantitesShow->fieldIndex(kCONDITION);
        int position = 0;
        for (tabQuantites->first(); !tabQuantites->eof(); tabQuantites->next()) {
            ++position;
            // A stored row without a condition matches no template row and gets a row of its own.
            const QString wanted = tabQuantites->fieldByName(kCONDITION).asString().trimmed();
            int target = -1;
            if (!wanted.isEmpty()) {
                // The first match is enough: an added row of the same condition exists just when
                // the template row found before it was already taken or there was none.
                for (int row = 0; row < cdsQuantitesShow->recordCount() && target < 0; ++row)
                    if (cdsQuantitesShow->valueAt(row, condition).toString() == wanted)
                        target = row;
            }
            bool filled = false;
            if (target >= 0) {
                // setRecNo counts from 1, valueAt from 0, hence the + 1.
                cdsQuantitesShow->setRecNo(target + 1);
                // When two stored rows share a condition, the first takes the template row and
                // gives it an ID; the second finds that ID here and is appended instead of
                // overwriting the first.
                if (cdsQuantitesShow->fieldByName(kID).isNull() && quantityRowEmpty(*cdsQuantitesShow)) {
                    cdsQuantitesShow->edit();
                    filled = true;
                }
            }
            if (!filled) {
                cdsQuantitesShow->append();
                // Negative positions keep the query's order: with 3 stored rows the first gets 1 -
                // 3 - 1 = -3, the second -2 and the third -1.
                cdsQuantitesShow->fieldByName(kPOS).setAsInteger(position - rows - 1);
                cdsQuantitesShow->fieldByName(QStringLiteral("CON_ID")).setValue(
                    tabQuantites->fieldByName(QStringLiteral("CON_ID")).value());
                cdsQuantitesShow->fieldByName(kCONDITION).setValue(tabQuantites->fieldByName(kCONDITION).value());
            }
            // Reached with the row open in both cases, by edit() on a template row or by append().
            // The ID ties the shown row to its stored one for later edits.
            cdsQuantitesShow->fieldByName(kID).setValue(tabQuantites->fieldByName(kID).value());
            copyQuantityColumns(*tabQuantites, *cdsQuantitesShow);
            cdsQuantitesShow->post();
        }
        tabQuantites->first();
        // Applied after the last row is in place, when each stored row has its ID and the filter
        // can judge it.
        SetQuantitesFilter();
        cdsQuantitesShow->first();
    });
}

void TfrmZentaroCollection::cdsQuantitesShowAfterInsert(DataSet& DataSet)
{
    DataSet.fieldByName(QStringLiteral("CHANGED")).setAsInteger(0);
    // With zeros in place a new row shows numbers instead of blanks and passes quantityRowEmpty
    // until something is entered.
    for (const char* c : kQuantities)
        DataSet.fieldByName(name(c)).setAsInteger(0);
    for (const char* c : kValues)
        DataSet.fieldByName(name(c)).setAsFloat(0);
}

void TfrmZentaroCollection::cdsQuantitesShowAfterPost(DataSet&)
{
    // Posts made by code while no grid edit is under way are not saved from here.
    if (FBottomGridQuantitesEdit)
        ApplyQuantites();
}

void TfrmZentaroCollection::SetQuantitesFilter()
{
    // The pointer is tested too, so a call before createQuantityDataSets has run does nothing.
    if (!cdsQuantitesShow || !cdsQuantitesShow->active())
        return;
    const DataSet::ControlsDisabled frozen(*cdsQuantitesShow);
    if (chkQuantitesHide && chkQuantitesHide->isChecked()) {
        // The test is for a stored row, not for its quantities: a row with just a note stays
        // visible. A row carrying kAddedQuantityRow as its ID passes as well, although it is not
        // stored yet.
        cdsQuantitesShow->setFilter([](DataSet& d) { return !d.fieldByName(kID).isNull(); });
        cdsQuantitesShow->setFiltered(true);
    } else {
        cdsQuantitesShow->setFiltered(false);
    }
}

void TfrmZentaroCollection::chkQuantitesHidePropertiesEditValueChanged()
{
    FQuantitiesHideEmpty = chkQuantitesHide->isChecked();
    SetQuantitesFilter();
}

void TfrmZentaroCollection::chkQuantitesChangeStatusesPropertiesEditValueChanged()
{
    FQuantitiesChangeStatuses = chkQuantitesChangeStatuses->isChecked();
    // Switching the box off leaves the statuses as they are; switching it on applies them to the
    // focused item at once.
    if (!FQuantitiesChangeStatuses || focusedItemId() <= 0)
        return;
    RunCommand([this] {
        if (!holdsItem(*tabQuantites, focusedItemId()))
            openDetail(*tabQuantites, QStringLiteral("CON_COLLECTION_QUANTITES"),
                       QStringLiteral("CON_COLLECTION_QUANTITES_ID_GEN"), ItemDetails::QuantitiesSQL(), focusedItemId());
        // An item without quantity rows keeps its present statuses here. ApplyQuantites has no
        // such test: after the last row is deleted it still sets the statuses from the empty rows.
        if (tabQuantites->isEmpty())
            return;
        SetQuantitesChangeStatuses();
        SetViewByStatusGrid(true);
    });
}

void TfrmZentaroCollection::ApplyQuantites()
{
    // Saves the current shown row. Finish runs on each way out, the early returns included: it
    // lets the controls follow again and then clears the edit flag, without which later posts by
    // code would be saved as grid edits.
    struct Finish
    {
        TfrmZentaroCollection& page;
        DataSet::ControlsDisabled frozen;
        explicit Finish(TfrmZentaroCollection& p) : page(p), frozen{p.tabQuantites, p.cdsQuantitesShow} {}
        ~Finish()
        {
            frozen.release();
            page.FBottomGridQuantitesEdit = false;
        }
    } finish(*this);
    Query& stored = *tabQuantites;
    MemDataSet& shown = *cdsQuantitesShow;
    const qint64 item = focusedItemId();
    if (!shown.active() || shown.isEmpty() || item <= 0)
        return;
    // The place and the content of the shown row are noted first; the ID is written back to this
    // same row after the save.
    const DataSet::Bookmark r = shown.bookmark();
    const bool empty = quantityRowEmpty(shown);
    const QVariant shownId = shown.fieldByName(kID).value();
    const bool hasId = !shownId.isNull() && !shownId.toString().trimmed().isEmpty();
    // The stored rows may still belong to another item or be closed; locate and append below need
    // those of the focused one.
    if (!stored.active() || !holdsItem(stored, item))
        openDetail(stored, QStringLiteral("CON_COLLECTION_QUANTITES"), QStringLiteral("CON_COLLECTION_QUANTITES_ID_GEN"),
                   ItemDetails::QuantitiesSQL(), item);

    bool certifiedChanged = false, albumChanged = false, locationChanged = false;
    QVariant storedId;
    if (empty) {
        // A row emptied by the user removes its stored row. One that was empty and had no ID
        // touches nothing in the database.
        if (hasId && stored.locate(kID, shownId))
            stored.deleteRecord();
    } else {
        // Three cases lead to append(): no ID, the ID -666 of an added row, and an ID that is no
        // longer among the stored rows. An ID such as 15 that is found is edited in place.
        if (hasId && shownId.toLongLong() != kAddedQuantityRow && stored.locate(kID, shownId))
            stored.edit();
        else
            stored.append();
        stored.fieldByName(QStringLiteral("SYNC")).setAsInteger(1);
        // Taken while the row is open, so a new row must already have its generated key at this
        // point. The shown row gets this value below.
        storedId = stored.fieldByName(kID).value();
        stored.fieldByName(QStringLiteral("COL_ID")).setAsLargeInt(item);
        // Both condition columns are cleared first, so that a condition no longer in the list
        // leaves them empty together instead of an ID and a name that do not belong together.
        stored.fieldByName(QStringLiteral("CON_ID")).clear();
        stored.fieldByName(kCONDITION).clear();
        const QString conditionId = shown.fieldByName(QStringLiteral("CON_ID")).asString().trimmed();
        if (!conditionId.isEmpty() && DMZentaroList && DMZentaroList->tabCondition) {
            Query& conditions = *DMZentaroList->tabCondition;
            if (!conditions.active())
                DMZentaroList->SetDataSetCondition(true);
            // The ID is checked against the condition list, and the name comes from that list, not
            // from the text in the shown row.
            if (!conditions.lookup(kID, conditionId.toLongLong(), kID).isNull()) {
                stored.fieldByName(QStringLiteral("CON_ID")).setAsLargeInt(conditionId.toLongLong());
                stored.fieldByName(kCONDITION).setValue(conditions.lookup(kID, conditionId.toLongLong(), QStringLiteral("NAME")));
            }
        }
        auto before = [&](const char* c) { return stored.fieldByName(name(c)).oldValue().toString(); };
        // The three texts as they were before the edit. Each feeds a lookup list, which is
        // reloaded below just when its text changed; a missing old value reads as an empty text.
        const QString certified = before("CERTIFIED_BY"), album = before("LOCATION_ALBUM"), location = before("LOCATION1");
        copyQuantityColumns(shown, stored);
        auto now = [&](const char* c) { return stored.fieldByName(name(c)).asString(); };
        certifiedChanged = now("CERTIFIED_BY") != certified;
        albumChanged = now("LOCATION_ALBUM") != album;
        locationChanged = now("LOCATION1") != location;
        // A failed post ends the method before the save; the shown row keeps the user's entries
        // and its old ID.
        if (!RunCommand([&] { PostRecord(objectName(), stored, true); }))
            return;
    }
    // A failed save is shown; the rest follows as after a good one.
    RunCommand([&] { TZentaroSave(objectName(), {&stored}).run(); });

    // The edit flag is still set here, so with the event attached this post would start
    // ApplyQuantites again from within itself.
    withoutEvent(shown.afterPost, [&] {
        if (shown.bookmarkValid(r))
            shown.gotoBookmark(r);
        shown.edit();
        // After a delete the ID becomes null and the row is a blank template row again. Otherwise
        // it holds the stored key, so the next edit finds that row by locate instead of appending
        // a second one.
        shown.fieldByName(kID).setValue(empty ? QVariant() : storedId);
        shown.post();
    });

    RunCommand([&] {
        if (!DMZentaroList)
            return;
        if (certifiedChanged)
            DMZentaroList->SetDataSetCertifiedBy(true);
        if (albumChanged)
            DMZentaroList->SetDataSetAlbum(true);
        if (locationChanged)
            DMZentaroList->SetDataSetLocation1(true);
    });
    const int viewBy = GetViewByIndex();
    // The views 20, 21 and 22 group by one of the three texts and are reloaded if that text
    // changed; 23 is reloaded after any save that gets this far.
    if ((viewBy == 20 && certifiedChanged) || (viewBy == 21 && albumChanged) || (viewBy == 22 && locationChanged)
        || viewBy == 23)
        RefrestDataSetFilteredBy(true);

    if (chkQuantitesChangeStatuses->isChecked()) {
        // The row is noted by its POS and found again afterwards, so the user stays on the row
        // just edited.
        const QVariant position = shown.fieldByName(kPOS).value();
        RunCommand([this] {
            SetQuantitesChangeStatuses();
            SetViewByStatusGrid(true);
        });
        shown.locate(kPOS, position);
    }
    // The sums come last, when the stored rows hold the new values. With false they are added up
    // from the open rows instead of a new query.
    RunCommand([this] {
        CalculateDataSetMainSums(tabQuantites->objectName(), false);
        ManageCumulativeDataSet();
    });
}

void TfrmZentaroCollection::SetQuantitesChangeStatuses()
{
    // Works on the rows now in tabQuantites, so the caller must have opened them for the focused
    // item.
    const qint64 item = focusedItemId();
    if (item <= 0)
        return;
    QuantityStatuses::TFlags flags{};
    {
        const DataSet::ControlsDisabled frozen(*tabQuantites);
        flags = QuantityStatuses::FlagsOfRows(*tabQuantites);
    }
    // The second connection is used if it is there and connected, else the main one.
    Connection* second = DMZentaro->FDConnection2 && DMZentaro->FDConnection2->connected() ? DMZentaro->FDConnection2
                                                                                            : DMZentaro->FDConnection1;
    // The statuses are written to the database in any case; the comparison below just spares the
    // list row a needless post.
    QuantityStatuses::Apply(*second, item, flags);
    const QString ids = QuantityStatuses::IdsText(flags);
    const QString names = QuantityStatuses::NamesText(flags, {tr("Have"), tr("Wish"), tr("Trade"), tr("Sell")});
    if (ids == tabCollectionList->fieldByName(QStringLiteral("STATUS_ID")).asString().trimmed()
        && names == tabCollectionList->fieldByName(QStringLiteral("STATUS_NAME")).asString().trimmed())
        return;
    // The list's afterScroll restarts the timer of the detail panes, which a mere change of status
    // texts should not do.
    withoutEvent(tabCollectionList->afterScroll,
                 [&] { postStatusTexts(QStringLiteral("STATUS_ID"), QStringLiteral("STATUS_NAME"), ids, names); });
    // The status details are renewed just while their tab is in front.
    if (PC1->currentWidget() == tsKeywords)
        SetStatusDetails();
}

void TfrmZentaroCollection::SetQuantitesChangeStatusesByID(const QString& AID)
{
    // Text that is no number, or one below 1, is ignored. The flags are read from the database and
    // not from tabQuantites, because the given item need not be the focused one.
    bool ok = false;
    const qint64 item = AID.trimmed().toLongLong(&ok);
    if (!ok || item <= 0)
        return;
    Connection* second = DMZentaro->FDConnection2 && DMZentaro->FDConnection2->connected() ? DMZentaro->FDConnection2
                                                                                            : DMZentaro->FDConnection1;
    const QuantityStatuses::TFlags flags = QuantityStatuses::StoredFlags(*second, item);
    QuantityStatuses::Apply(*second, item, flags);
    showQuantityStatuses(item, flags);
}

void TfrmZentaroCollection::showQuantityStatuses(qint64 item, const std::array<bool, 4>& flags)
{
    if (!tabCollectionList->active())
        return;
    // Carries the new statuses into the list row of an item that may not be the focused one, then
    // returns to the row where the user was.
    const DataSet::Bookmark current = tabCollectionList->bookmark();
    bool found = false;
    // Without the event detached, moving to the other item would start loading its details into
    // the panes.
    withoutEvent(tabCollectionList->afterScroll, [&] { found = tabCollectionList->locate(kID, item); });
    // An item absent from the list as now shown has no row to renew; its statuses in the database
    // are already set.
    if (!found)
        return;
    const QString ids = QuantityStatuses::IdsText(flags);
    const QString names = QuantityStatuses::NamesText(flags, {tr("Have"), tr("Wish"), tr("Trade"), tr("Sell")});
    withoutEvent(tabCollectionList->afterScroll, [&] {
        if (ids != tabCollectionList->fieldByName(QStringLiteral("STATUS_ID")).asString().trimmed()
            || names != tabCollectionList->fieldByName(QStringLiteral("STATUS_NAME")).asString().trimmed())
            postStatusTexts(QStringLiteral("STATUS_ID"), QStringLiteral("STATUS_NAME"), ids, names);
        if (tabCollectionList->bookmarkValid(current))
            tabCollectionList->gotoBookmark(current);
    });
}

// ---------------------------------------------------------------------------------------------
// Purchases and sales

void TfrmZentaroCollection::SetDataSetPurchases()
{
    const qint64 item = focusedItemId();
    if (item <= 0) {
        tabPurchases->close();
        return;
    }
    // Rows already open for this item are kept, along with the position in them. An item without
    // purchases is queried again.
    if (holdsItem(*tabPurchases, item))
        return;
    const DataSet::ControlsDisabled frozen(*tabPurchases);
    openDetail(*tabPurchases, QStringLiteral("CON_COLLECTION_PURCHASES"), QStringLiteral("CON_COLLECTION_PURCHASES_ID_GEN"),
               ItemDetails::PurchasesSQL(), item);
}

void TfrmZentaroCollection::SetDataSetSales()
{
    const qint64 item = focusedItemId();
    if (item <= 0) {
        tabSales->close();
        return;
    }
    // The same reuse as for the purchases: a call for the item already shown opens nothing.
    if (holdsItem(*tabSales, item))
        return;
    const DataSet::ControlsDisabled frozen(*tabSales);
    openDetail(*tabSales, QStringLiteral("CON_COLLECTION_SALES"), QStringLiteral("CON_COLLECTION_SALES_ID_GEN"),
               ItemDetails::SalesSQL(), item);
}

namespace {

// The save of one purchase or sale row, and what follows it.
void applyMoneyRow(TfrmZentaroCollection& APage, Query& ARows, void (TDMZentaroList::*AReloadPeople)(bool),
                   int AViewByPeople)
{
    const DataSet::ControlsDisabled frozen(ARows);
    bool personChanged = false;
    if (ARows.active() && !ARows.isEmpty()) {
        // Compared before the save, since the old value may not tell the change any more once the
        // row is stored.
        const Field& person = ARows.fieldByName(QStringLiteral("PEO_ID"));
        // The second test tells an empty person from a value that may compare equal to it, such as
        // 0.
        personChanged = person.value() != person.oldValue() || person.isNull() != person.oldValue().isNull();
    }
    // Unlike a quantity row, a failed save stops here: neither the list of people nor the view is
    // reloaded.
    if (!RunCommand([&] { TZentaroSave(APage.objectName(), {&ARows}).run(); }))
        return;
    RunCommand([&] {
        if (personChanged && DMZentaroList)
            (DMZentaroList->*AReloadPeople)(true);
    });
    const int viewBy = APage.GetViewByIndex();
    // AViewByPeople is 24 for purchases and 25 for sales; view 26 is reloaded after either.
    if (viewBy == AViewByPeople || viewBy == 26)
        APage.RefrestDataSetFilteredBy(true);
    RunCommand([&] { APage.ManageCumulativeDataSet(); });
}

} // namespace

void TfrmZentaroCollection::ApplyPurchases()
{
    applyMoneyRow(*this, *tabPurchases, &TDMZentaroList::SetDataSetPeoplePurchaseFromInColl, 24);
}

void TfrmZentaroCollection::ApplySales()
{
    applyMoneyRow(*this, *tabSales, &TDMZentaroList::SetDataSetPeopleSoldToInColl, 25);
}

void TfrmZentaroCollection::tabPurchasesAfterPost(DataSet&)
{
    // Declared first so that the editing of the grid ends on each way out, also when something
    // below throws.
    struct Finish
    {
        TfrmZentaroCollection& page;
        ~Finish() { page.endBottomGridEditing(page.dbgPurchased, page.FBottomGridPurchasesEdit); }
    } finish{*this};
    MngPurchaseSaleFieldEvents(false);
    // A post that does not come from an edit in the bottom grid is not saved here, yet the sums
    // below are renewed for it too.
    if (FBottomGridPurchasesEdit)
        ApplyPurchases();
    // Stopping and starting begins the interval anew, so several posts in quick succession put the
    // calculation off until they pause.
    trmCalculateSum->stop();
    trmCalculateSum->start();
    RunCommand([this] {
        // ApplyPurchases has already renewed the cumulative data, but before this sum was in the
        // main row; the second call works with the new one.
        CalculateDataSetMainSums(tabPurchases->objectName(), false);
        ManageCumulativeDataSet();
    });
}

void TfrmZentaroCollection::tabSalesAfterPost(DataSet&)
{
    // The sales follow the same steps as the purchases, with their own grid and edit flag.
    struct Finish
    {
        TfrmZentaroCollection& page;
        ~Finish() { page.endBottomGridEditing(page.dbgSales, page.FBottomGridSalesEdit); }
    } finish{*this};
    MngPurchaseSaleFieldEvents(false);
    if (FBottomGridSalesEdit)
        ApplySales();
    trmCalculateSum->stop();
    trmCalculateSum->start();
    RunCommand([this] {
        CalculateDataSetMainSums(tabSales->objectName(), false);
        ManageCumulativeDataSet();
    });
}

// ---------------------------------------------------------------------------------------------
// Sums of the focused main row

void TfrmZentaroCollection::CalculateDataSetMainSums(const QString& AChangedDatasetName, bool ARefreshDataSet)
{
    // AChangedDatasetName is the object name of the rows that changed, or "FullRefresh" for all
    // three groups. Any other name matches no group and leaves the row untouched. ARefreshDataSet
    // forces the rows to be queried again.
    Query& list = *tabCollectionList;
    if (!list.active() || list.isEmpty())
        return;
    const qint64 item = focusedItemId();
    if (item <= 0)
        return;
    struct Flag
    {
        // While the flag is set, tabCollectionListBeforePost returns at once, so the post below
        // stamps neither the edit date nor the synchronisation mark. The destructor clears it also
        // after an exception.
        bool& f;
        explicit Flag(bool& flag) : f(flag) { f = true; }
        ~Flag() { f = false; }
    } manageSums(FManageSums);

    struct Group
    {
        // The order of columns must match the indexes of acc below: sums are paired with their
        // columns by position alone.
        Query* rows;
        QString table;
        QString generator;
        QString sql;
        std::vector<const char*> columns;
        bool keepPosition;
    };
    const bool full = AChangedDatasetName == QLatin1String("FullRefresh");
    const Group groups[] = {
        {tabQuantites, QStringLiteral("CON_COLLECTION_QUANTITES"), QStringLiteral("CON_COLLECTION_QUANTITES_ID_GEN"),
         ItemDetails::QuantitiesByIdSQL(),
         {"SUM_QUANTITY_HAVE", "SUM_QUANTITY_WISH", "SUM_QUANTITY_TRADE", "SUM_QUANTITY_SELL", "SUM_VALUE_SELL",
          "SUM_VALUE_PRICE", "SUM_VALUE_ESTIMATE_VALUE", "SUM_VALUE_CATALOG", "SUM_VALUE_CATALOG_2"},
         false},
        {tabPurchases, QStringLiteral("CON_COLLECTION_PURCHASES"), QStringLiteral("CON_COLLECTION_PURCHASES_ID_GEN"),
         ItemDetails::PurchasesSQL(), {"SUM_PURCHASE_SUM"}, true},
        {tabSales, QStringLiteral("CON_COLLECTION_SALES"), QStringLiteral("CON_COLLECTION_SALES_ID_GEN"),
         ItemDetails::SalesSQL(), {"SUM_SALE_SUM"}, true},
    };
    std::vector<std::pair<const char*, double>> sums;
    bool differs = false;
    for (const Group& g : groups) {
        if (!full && AChangedDatasetName != g.rows->objectName())
            continue;
        Query& rows = *g.rows;
        if (ARefreshDataSet || !holdsItem(rows, item))
            openDetail(rows, g.table, g.generator, g.sql, item);
        // The ID of the current row, to return to it after the sums; 0 stands for no row to return
        // to.
        const int kept = g.keepPosition && !rows.isEmpty() ? rows.fieldByName(kID).asInteger() : 0;
        auto column = [&](const char* c) { return rows.fieldIndex(name(c)); };
        std::vector<double> acc(g.columns.size(), 0.0);
        for (int row = 0; row < rows.recordCount(); ++row) {
            auto v = [&](const char* c) { return rows.valueAt(row, column(c)).toDouble(); };
            // The sell value is multiplied by the quantity for sale, the other four values by the
            // quantity owned. Two rows with 2 owned at a price of 5 and 1 owned at 10 give 2 * 5 +
            // 1 * 10 = 20 in acc[5].
            if (g.rows == tabQuantites) {
                const double have = v("QUANTITY_HAVE");
                acc[0] += have;
                acc[1] += v("QUANTITY_WISH");
                acc[2] += v("QUANTITY_TRADE");
                acc[3] += v("QUANTITY_SELL");
                acc[4] += v("QUANTITY_SELL") * v("VALUE_SELL");
                acc[5] += have * v("VALUE_PRICE");
                acc[6] += have * v("VALUE_ESTIMATE_VALUE");
                acc[7] += have * v("VALUE_CATALOG");
                acc[8] += have * v("VALUE_CATALOG_2");
            } else {
                // The row's own sum column is added as it stands, without multiplying quantity and
                // value again.
                acc[0] += v(g.rows == tabPurchases ? "PURCHASE_SUM" : "SALE_SUM");
            }
        }
        if (g.keepPosition && kept != 0)
            rows.locate(kID, kept);
        // Each column of the group is collected, changed or not: one difference is enough to write
        // them all.
        for (size_t i = 0; i < g.columns.size(); ++i) {
            sums.emplace_back(g.columns[i], acc[i]);
            // A null sum (an item without child rows) counts as 0.
            if (!sameSum(list.fieldByName(name(g.columns[i])).asFloat(), acc[i]))
                differs = true;
        }
    }
    // With equal sums the list row is not posted at all, which spares its events and a redraw.
    if (!differs)
        return;
    // The sums are computed columns: written in memory, they neither mark the item for
    // synchronisation nor leave its row pending (a later save writes nothing for them).
    const bool ownEdit = !list.isEditing();
    // ownEdit is true when nobody has the row open. Then the change log is switched off for this
    // edit; if the row is already being edited, the log stays on, so that the changes pending in
    // it are still recorded.
    const bool logging = list.logChanges();
    if (ownEdit)
        list.setLogChanges(false);
    try {
        if (ownEdit)
            list.edit();
        for (const auto& [column, value] : sums) {
            Field& f = list.fieldByName(name(column));
            // Whole-number columns get the rounded sum, so 2.9999999996 is stored as 3 and not cut
            // to 2.
            if (f.dataType() == DataType::Float)
                f.setAsFloat(value);
            else
                f.setAsLargeInt(qRound64(value));
        }
        // This also posts an edit that was already open, and afterPost still fires: with
        // FDetailsEdit or FMainGridEdit set, tabCollectionListAfterPost goes on to save the row.
        list.post();
    } catch (...) {
        // The former setting has to come back on both ways out, after an error here and after
        // success below; otherwise later edits of the list would go unrecorded.
        list.setLogChanges(logging);
        throw;
    }
    list.setLogChanges(logging);
}
