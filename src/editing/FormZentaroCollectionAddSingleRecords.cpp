// The item editor's commands that change which item it holds or whether the item exists: the
// copy of a stored item ("Save and New (Clone)", and the page's "Clone Existing Coin" through
// FClone), moving to the first, previous, next or last row of the page's list, "Cancel", and
// "Delete" of the item with all its child rows in one transaction.

#include "editing/FormZentaroCollectionAddSingle.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroItemDetails.h"
#include "data/ZentaroItemEditorData.h"
#include "data/ZentaroSave.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"

#include <QAction>
#include <QLineEdit>

namespace {

const QString kID = QStringLiteral("ID");

// Copies every column of ASource's current row into the same column of ATarget's edited row,
// but those ASkip names and those ATarget does not have.
void copyColumns(const DataSet& ASource, DataSet& ATarget, const std::function<bool(const QString&)>& ASkip)
{
    for (int i = 0; i < ASource.fieldCount(); ++i) {
        const Field& from = ASource.field(i);
        if (ASkip(from.fieldName()))
            continue;
        if (Field* to = ATarget.findField(from.fieldName()); to && !to->readOnly())
            to->setValue(from.value());
    }
}

// The after-scroll event of a dataset, taken away for a scope and given back at its end.
class TScrollEventSuspended
{
public:
    explicit TScrollEventSuspended(DataSet& ADataSet) : m_dataSet(ADataSet), m_event(ADataSet.afterScroll)
    {
        ADataSet.afterScroll = nullptr;
    }
    ~TScrollEventSuspended() { m_dataSet.afterScroll = m_event; }
    TScrollEventSuspended(const TScrollEventSuspended&) = delete;
    TScrollEventSuspended& operator=(const TScrollEventSuspended&) = delete;

private:
    DataSet& m_dataSet;
    DataSet::Event m_event;
};

} // namespace

void TfrmZentaroCollectionAddSingle::connectRecordCommands()
{
    connect(acnSaveNewClone, &QAction::triggered, this, [this] { acnSaveNewCloneExecute(); });
    connect(acnFirst, &QAction::triggered, this, [this] { MoveRecord(TRecordMove::First); });
    connect(acnPrior, &QAction::triggered, this, [this] { MoveRecord(TRecordMove::Prior); });
    connect(acnNext, &QAction::triggered, this, [this] { MoveRecord(TRecordMove::Next); });
    connect(acnLast, &QAction::triggered, this, [this] { MoveRecord(TRecordMove::Last); });
    connect(acnCancel, &QAction::triggered, this, [this] { acnCancelExecute(); });
    connect(acnDelete, &QAction::triggered, this, [this] { acnDeleteExecute(); });
}

void TfrmZentaroCollectionAddSingle::EnableRecordCommands()
{
    for (QAction* a : {acnSaveNewClone, acnDelete, acnCancel, acnFirst, acnPrior, acnNext, acnLast})
        a->setEnabled(true);
}

void TfrmZentaroCollectionAddSingle::HoldCurrentRow()
{
    RunCommand([&] {
        Query* list = m_list;
        if (!list || !list->active())
            return;
        if (list->isEmpty())
            list->insert();
        else if (!list->isEditing())
            list->edit();
        LoadDetailDataSets();
    });
    RefreshLookupTexts();
}

// ---- the copy of a stored item

void TfrmZentaroCollectionAddSingle::CloneRecord(const QString& ASourceID)
{
    Query* listPtr = m_list;
    if (!listPtr || !listPtr->active() || !DMZentaro)
        return;
    Query& list = *listPtr;
    bool isNumber = false;
    const qint64 source = ASourceID.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return;

    THourglass hourglass;
    bool failed = false;
    {
        DataSet::ControlsDisabled frozen{&list, tabKeywordsAlready, tabImages};
        auto readSource = [this](const QString& ASQL, qint64 AId) {
            tabTemp->close();
            tabTemp->setConnection(DMZentaro->FDConnection1);
            tabTemp->setSQL(ASQL);
            tabTemp->setParams({AId});
            tabTemp->open();
        };
        bool told = false;
        auto postCopy = [this, &told](Query& ARows) {
            try {
                ARows.post();
            } catch (const std::exception& e) {
                PostError(ARows.objectName(), ExceptionMessage(e));
                told = true;
                throw;
            }
        };
        try {
            // The item row.
            readSource(ItemEditorData::CloneSourceSQL(), source);
            if (list.state() != DataSet::State::Insert) {
                list.checkBrowseMode();
                list.insert();
            }
            if (!tabTemp->isEmpty())
                copyColumns(*tabTemp, list, [](const QString& c) { return ItemEditorData::CloneSkipsColumn(c); });
            tabTemp->close();
            const qint64 id = itemId();
            LoadDetailDataSets();

            // Its keyword links and additional pictures, each a new row of the copy.
            auto ownColumns = [](const QString& c) {
                return c == kID || c == QLatin1String("UNIQUE_GUID") || c == QLatin1String("COL_ID") || c == QLatin1String("SYNC");
            };
            const std::pair<Query*, QString> children[] = {{tabKeywordsAlready, ItemDetails::KeywordsSQL()},
                                                           {tabImages, ItemDetails::ImagesSQL()}};
            for (const auto& [rows, sql] : children) {
                readSource(sql, source);
                for (tabTemp->first(); !tabTemp->eof(); tabTemp->next()) {
                    rows->append();
                    copyColumns(*tabTemp, *rows, ownColumns);
                    if (rows->fieldByName(QStringLiteral("UNIQUE_GUID")).asString().trimmed().isEmpty())
                        rows->fieldByName(QStringLiteral("UNIQUE_GUID")).setAsString(NewGuidText());
                    rows->fieldByName(QStringLiteral("COL_ID")).setAsLargeInt(id);
                    rows->fieldByName(QStringLiteral("SYNC")).setAsInteger(1);
                    postCopy(*rows);
                }
                tabTemp->close();
                rows->first();
            }
        } catch (const std::exception& e) {
            // The copy is dropped whole, and the user learns why; the editor goes on with the
            // row the list moved to.
            failed = true;
            if (!told)
                ShowError(ExceptionMessage(e));
            tabTemp->close();
            for (DataSet* d : {static_cast<DataSet*>(&list), static_cast<DataSet*>(tabKeywordsAlready),
                               static_cast<DataSet*>(tabImages)})
                if (d->active())
                    CancelChanges(*d);
        }
    }
    if (failed) {
        // Nothing of the dropped copy may be saved onto that row: its own child rows are read.
        HoldCurrentRow();
        return;
    }
    ShowMainPictures();
}

void TfrmZentaroCollectionAddSingle::acnSaveNewCloneExecute()
{
    CommitFocusedValue();
    const qint64 before = itemId();
    if (!SaveRecord(false, false)) {
        // Nothing is copied from an item that was not stored.
        if (!m_list || itemId() != before) {
            FCancel = true;
            done(QDialog::Rejected);
            return;
        }
        HoldCurrentRow();
        return;
    }
    CloneRecord(QString::number(itemId()));
    RefreshLookupTexts();
    dbeName->setFocus();
}

// ---- record navigation

void TfrmZentaroCollectionAddSingle::MoveRecord(TRecordMove AMove)
{
    Query* listPtr = m_list;
    if (!listPtr || !listPtr->active())
        return;
    Query& list = *listPtr;
    CommitFocusedValue();
    {
        DataSet::ControlsDisabled frozen(list);
        // A refused, closed or failed question does not stop the move: what was not saved of
        // the item left is dropped.
        SaveRecord(true, true);
        DiscardPending(true);
        FbImagesChanged = FbKeywordsChanged = FbStatusChanged = FbQuantitesChanged = FbPurchasesChanged = FbSalesChanged =
            false;
        if (list.isEditing())
            list.cancel();
        switch (AMove) {
        case TRecordMove::First:
            list.first();
            break;
        case TRecordMove::Prior:
            list.prior();
            break;
        case TRecordMove::Next:
            list.next();
            break;
        case TRecordMove::Last:
            list.last();
            break;
        }
    }
    HoldCurrentRow();
}

// ---- cancel

void TfrmZentaroCollectionAddSingle::acnCancelExecute()
{
    Query* listPtr = m_list;
    if (!listPtr || !listPtr->active())
        return;
    Query& list = *listPtr;
    {
        DataSet::ControlsDisabled frozen{&list, tabKeywordsAlready, tabImages};
        // A new row goes, and the list moves to a neighbouring row.
        if (list.isEditing())
            list.cancel();
        for (Query* rows : {tabKeywordsAlready, tabImages})
            if (rows->active() && rows->isEditing())
                rows->cancel();
    }
    // The child sets are read again, which drops their unsaved changes.
    HoldCurrentRow();
}

// ---- delete

void TfrmZentaroCollectionAddSingle::acnDeleteExecute()
{
    Query* listPtr = m_list;
    if (!listPtr || !listPtr->active() || !DMZentaro)
        return;
    Query& list = *listPtr;
    if (Settings->ConformationDelete
        && AskConfirmation(tr("Are you sure that you want to delete the current record?")) != TMsgDlgBtn::mbYes)
        return;

    {
        DataSet::ControlsDisabled frozen{&list, tabKeywordsAlready, tabImages, tabPurchases, tabSales, cdsQuantitesShow};
        TScrollEventSuspended scroll(list);
        if (list.state() == DataSet::State::Insert || list.isEmpty()) {
            // A new row was never stored: it and what was added to it go.
            if (list.isEditing())
                list.cancel();
            for (Query* rows : {tabKeywordsAlready, tabImages, tabPurchases, tabSales})
                if (rows->active())
                    CancelChanges(*rows);
        } else {
            const qint64 id = itemId();
            const QVariantList key{QVariant(id)};
            auto emptyRows = [](Query& ARows) {
                if (!ARows.active())
                    return;
                ARows.checkBrowseMode();
                ARows.first();
                while (!ARows.isEmpty())
                    ARows.deleteRecord();
            };
            try {
                TZentaroSave save(objectName(), {&list, tabKeywordsAlready, tabImages, tabPurchases, tabSales});
                save.run([&](TZentaroSave& s) {
                    // The row's unsaved edits go with it.
                    if (list.isEditing())
                        list.cancel();
                    if (!list.locate(kID, QVariant(id)))
                        return;
                    list.deleteRecord();
                    emptyRows(*tabKeywordsAlready);
                    emptyRows(*tabImages);
                    // The status links before the item row, which their foreign key requires.
                    s.exec(ItemEditorData::DeleteStatusLinksSQL(), key);
                    quantityRowsEvents(false);
                    cdsQuantitesShow->emptyDataSet();
                    quantityRowsEvents(true);
                    s.exec(ItemEditorData::DeleteQuantityRowsSQL(), key);
                    emptyRows(*tabPurchases);
                    emptyRows(*tabSales);
                    s.apply(list);
                    s.apply(*tabKeywordsAlready);
                    s.apply(*tabImages);
                    s.apply(*tabPurchases);
                    s.apply(*tabSales);
                });
            } catch (const EError& e) {
                ShowError(e.message());
            } catch (const std::exception& e) {
                ShowError(ExceptionMessage(e));
            }
            // After a failed delete the item, as the database holds it, is current again.
            list.locate(kID, QVariant(id));
        }
    }
    FChanged = true;
    DMZentaro->FReconcileErrors.clear();
    if (list.isEmpty()) {
        FCancel = true;
        FOK = false;
        done(QDialog::Rejected);
        return;
    }
    // Nothing of the deleted item (its ticks, its flags of unsaved changes) may be saved onto
    // the row now shown: that row is held as navigation holds it.
    FbImagesChanged = FbKeywordsChanged = FbStatusChanged = FbQuantitesChanged = FbPurchasesChanged = FbSalesChanged = false;
    HoldCurrentRow();
    ShowMainPictures();
}
