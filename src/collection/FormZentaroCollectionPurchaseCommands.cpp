// The commands of the bottom pane's Quantities, Purchases and Sales tabs: add and edit a row
// through the quantity, purchase and sale dialogs (framework/ZentaroRowDialogs.h), delete,
// copy and paste rows, add one purchase or sale to every selected item, restore a grid's
// designed layout and open the quantity-column editor. Every command writes its change at
// once, in its own transaction, and then refreshes what depends on it: the item's sum columns,
// the purchases and sales panels, the "View by" list when it groups by the rows' people, and
// the cumulative overview.
//
// Purchases and sales are one family (TMoneyRows names what differs). The copy buffers live as
// long as the page: a purchase or sale is copied by its ID and read again when it is pasted,
// a quantity row by its values. A paste command is enabled by the first copy of its kind.

#include "collection/FormZentaroCollection.h"

#include "collection/ZentaroCollectionBottomPane.h"
#include "collection/ZentaroCollectionListViews.h"
#include "collection/ZentaroCollectionPaneSupport.h"
#include "collection/ZentaroCollectionSelectionRun.h"
#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroItemDetails.h"
#include "data/ZentaroSave.h"
#include "framework/HvxInteraction.h"
#include "framework/ZentaroPageHost.h"
#include "framework/ZentaroRowDialogs.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QColor>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <array>

// Carries out the commands on the quantity, purchase and sale rows of the focused item. Purchases
// and sales run through the same money functions, and a record of pointers and names, filled by
// moneyRows, tells them which table, grid and copy buffer to work on. A typical command first
// posts a row still being edited, puts the dataset into insert or edit state, lets a dialog fill
// the row, posts and saves it, and then recomputes sums and lists. Quantities differ: the user
// edits an in-memory dataset, and the stored table follows it. Dataset events do part of the work
// at each post, so bulk changes detach them first.
struct TfrmZentaroCollection::TMoneyRows
{
    bool purchases = true;
    Query* rows = nullptr;       // tabPurchases or tabSales
    GridView* grid = nullptr;    // dbgPurchased or dbgSales (tvPurchased, tvSales)
    QString table;               // CON_COLLECTION_PURCHASES or CON_COLLECTION_SALES
    QString generator;
    int* copyId = nullptr;       // FiPurchaseCopyID or FiSellCopyID
    QAction* paste = nullptr;    // acnPurchasePaste or acnSellPaste
    QAction* add = nullptr;      // acnPurchaseAdd or acnSaleAdd
    TZentaroRowDialog dialog = TZentaroRowDialog::Purchase;
    int layoutKind = 2;          // the grid's kind for StoreRestoreGridLayouts
};

namespace {

const QString kID = QStringLiteral("ID");
const QString kPOS = QStringLiteral("POS");
const QString kCON_ID = QStringLiteral("CON_ID");
const QString kCONDITION = QStringLiteral("CONDITION");

// The columns a copied row does not give its copy: these stay as the insert made them.
bool keptByCopy(const QString& AField)
{
    // ID and GUID identify a single row, and COL_ID ties it to its item, so copying any of them
    // would make the new row pose as the old one or land on the wrong item. Names are compared
    // without regard to case.
    return AField.compare(kID, Qt::CaseInsensitive) == 0 || AField.compare(QLatin1String("UNIQUE_GUID"), Qt::CaseInsensitive) == 0
           || AField.compare(QLatin1String("COL_ID"), Qt::CaseInsensitive) == 0;
}

// Runs AWork with a dataset event detached, restoring it whatever happens.
template <typename Work>
void withoutEvent(DataSet::Event& AEvent, Work&& AWork)
{
    // The first member refers to the live event and the second holds a copy of it; the destructor
    // writes the copy back, also when the work throws.
    struct Restore
    {
        DataSet::Event& event;
        DataSet::Event saved;
        ~Restore() { event = saved; }
    } restore{AEvent, AEvent};
    AEvent = nullptr;
    AWork();
}

// A command that stops because the user pressed Cancel in the progress box.
struct TMultiAddStopped
{
};

// The name of condition AId in the condition list; empty when it has none.
QString conditionName(const QVariant& AId)
{
    // A null or blank ID and a condition list that does not exist all give an empty name, so
    // callers can pass a field's value as it is.
    if (AId.isNull() || AId.toString().trimmed().isEmpty() || !DMZentaroList || !DMZentaroList->tabCondition)
        return QString();
    Query& conditions = *DMZentaroList->tabCondition;
    // The list is opened on first need; the lookup requires an active dataset.
    if (!conditions.active())
        DMZentaroList->SetDataSetCondition(true);
    return conditions.lookup(kID, AId, QStringLiteral("NAME")).toString();
}

} // namespace

// Takes the pointers as they are at the time of the call, so the grids, datasets and actions have
// to exist by then. The copy buffer is passed by address, which lets moneyCopy write to the page's
// own field.
TfrmZentaroCollection::TMoneyRows TfrmZentaroCollection::moneyRows(bool APurchases)
{
    TMoneyRows m;
    m.purchases = APurchases;
    m.rows = APurchases ? tabPurchases : tabSales;
    m.grid = APurchases ? dbgPurchased : dbgSales;
    m.table = APurchases ? QStringLiteral("CON_COLLECTION_PURCHASES") : QStringLiteral("CON_COLLECTION_SALES");
    // Gives, for instance, "CON_COLLECTION_PURCHASES_ID_GEN".
    m.generator = m.table + QStringLiteral("_ID_GEN");
    m.copyId = APurchases ? &FiPurchaseCopyID : &FiSellCopyID;
    m.paste = APurchases ? acnPurchasePaste : acnSellPaste;
    m.add = APurchases ? acnPurchaseAdd : acnSaleAdd;
    m.dialog = APurchases ? TZentaroRowDialog::Purchase : TZentaroRowDialog::Sale;
    // The same numbers are passed by acnPurchaseDefaultExecute and acnSalesDefaultExecute, so a
    // change here has to be made there too.
    m.layoutKind = APurchases ? 2 : 3;
    return m;
}

// ---------------------------------------------------------------------------------------------
// The actions, the tabs' buttons and pop-up menus

void TfrmZentaroCollection::createPurchaseCommands()
{
    const QColor green(0x2f, 0x8f, 0x4e), red(0xc0, 0x39, 0x2b), blue(0x2b, 0x6c, 0xb0), grey(0x55, 0x55, 0x55);
    // Takes the action member by reference and fills it, so the members are usable as soon as the
    // list below has run. The handler comes as a member pointer, which lets one connection serve
    // every command.
    auto action = [this](QAction*& a, const char* name, const QString& symbol, const QColor& colour,
                         void (TfrmZentaroCollection::*AExecute)()) {
        a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        if (!symbol.isEmpty())
            a->setIcon(CollectionSymbolIcon(symbol, colour));
        addAction(a);
        connect(a, &QAction::triggered, this, [this, AExecute] { (this->*AExecute)(); });
    };
    const QString plus = QStringLiteral("+"), pen = QStringLiteral("\u270E"), cross = QStringLiteral("\u2716"),
                  copy = QStringLiteral("\u2750"), paste = QStringLiteral("\u21E9"), undo = QStringLiteral("\u21BA");
    action(acnPurchaseAdd, "acnPurchaseAdd", plus, green, &TfrmZentaroCollection::acnPurchaseAddExecute);
    action(acnPurchaseEdit, "acnPurchaseEdit", pen, blue, &TfrmZentaroCollection::acnPurchaseEditExecute);
    action(acnPurchaseDelete, "acnPurchaseDelete", cross, red, &TfrmZentaroCollection::acnPurchaseDeleteExecute);
    action(acnPurchaseCopy, "acnPurchaseCopy", copy, grey, &TfrmZentaroCollection::acnPurchaseCopyExecute);
    action(acnPurchasePaste, "acnPurchasePaste", paste, grey, &TfrmZentaroCollection::acnPurchasePasteExecute);
    action(acnPurchaseDefault, "acnPurchaseDefault", undo, grey, &TfrmZentaroCollection::acnPurchaseDefaultExecute);
    action(acnPurchaseAddMulti, "acnPurchaseAddMulti", plus, green, &TfrmZentaroCollection::acnPurchaseAddMultiExecute);
    action(acnSaleAdd, "acnSaleAdd", plus, green, &TfrmZentaroCollection::acnSaleAddExecute);
    action(acnSaleEdit, "acnSaleEdit", pen, blue, &TfrmZentaroCollection::acnSaleEditExecute);
    action(acnSaleDelete, "acnSaleDelete", cross, red, &TfrmZentaroCollection::acnSaleDeleteExecute);
    action(acnSellCopy, "acnSellCopy", copy, grey, &TfrmZentaroCollection::acnSellCopyExecute);
    action(acnSellPaste, "acnSellPaste", paste, grey, &TfrmZentaroCollection::acnSellPasteExecute);
    action(acnSalesDefault, "acnSalesDefault", undo, grey, &TfrmZentaroCollection::acnSalesDefaultExecute);
    action(acnSaleAddMulti, "acnSaleAddMulti", plus, green, &TfrmZentaroCollection::acnSaleAddMultiExecute);
    action(acnQuantitesAdd, "acnQuantitesAdd", plus, green, &TfrmZentaroCollection::acnQuantitesAddExecute);
    action(acnQuantitesEdit, "acnQuantitesEdit", pen, blue, &TfrmZentaroCollection::acnQuantitesEditExecute);
    action(acnQuantitesDelete, "acnQuantitesDelete", cross, red, &TfrmZentaroCollection::acnQuantitesDeleteExecute);
    action(acnQuantitiesCopy, "acnQuantitiesCopy", copy, grey, &TfrmZentaroCollection::acnQuantitiesCopyExecute);
    action(acnQuantitiesPaste, "acnQuantitiesPaste", paste, grey, &TfrmZentaroCollection::acnQuantitiesPasteExecute);
    action(acnQuantitesCutomize, "acnQuantitesCutomize", QStringLiteral("\u2211"), green,
           &TfrmZentaroCollection::acnQuantitesCutomizeExecute);
    action(acnQuantitesDefault, "acnQuantitesDefault", undo, grey, &TfrmZentaroCollection::acnQuantitesDefaultExecute);

    // A row of buttons at the top of each tab.
    auto buttons = [this](QWidget* ATab, const std::vector<std::pair<QAction*, QToolButton**>>& AActions,
                          const char* APrefix) {
        // A pair with a null action stands for a gap between groups of buttons. The second half of
        // a pair, when given, receives the button for a page member.
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        for (const auto& [a, member] : AActions) {
            if (!a) {
                row->addSpacing(12);
                continue;
            }
            auto* button = new QToolButton(ATab);
            button->setDefaultAction(a);
            button->setAutoRaise(true);
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            // Derives the name from the action: "acnPurchaseAdd" loses its first three letters and
            // becomes "btnPurchaseAdd". Buttons kept in a member are named further down, since the
            // rule does not fit them all: acnSellCopy belongs to btnSaleCopy.
            button->setObjectName(member ? QString() : QString::fromLatin1(APrefix) + a->objectName().mid(3));
            if (member) {
                *member = button;
            }
            row->addWidget(button);
        }
        row->addStretch(1);
        // Placed at index 0 to stand above the grid. It depends on the tab having a box layout.
        if (auto* box = qobject_cast<QBoxLayout*>(ATab->layout()))
            box->insertLayout(0, row);
    };
    buttons(tsPurchases,
            {{acnPurchaseAdd, nullptr}, {acnPurchaseEdit, nullptr}, {acnPurchaseDelete, nullptr}, {nullptr, nullptr},
             {acnPurchaseCopy, &btnPurchaseCopy}, {acnPurchasePaste, &btnPurchasePaste}},
            "btn");
    buttons(tsSales,
            {{acnSaleAdd, nullptr}, {acnSaleEdit, nullptr}, {acnSaleDelete, nullptr}, {nullptr, nullptr},
             {acnSellCopy, &btnSaleCopy}, {acnSellPaste, &btnSalePaste}},
            "btn");
    buttons(tsQuantites,
            {{acnQuantitesAdd, nullptr}, {acnQuantitesEdit, nullptr}, {acnQuantitesDelete, nullptr}, {nullptr, nullptr},
             {acnQuantitiesCopy, &btnQuantitiesCopy}, {acnQuantitiesPaste, &btnQuantitiesPaste}, {nullptr, nullptr},
             {acnQuantitesCutomize, &btnQuantitesCutomize}},
            "btn");
    btnPurchaseCopy->setObjectName(QStringLiteral("btnPurchaseCopy"));
    btnPurchasePaste->setObjectName(QStringLiteral("btnPurchasePaste"));
    btnSaleCopy->setObjectName(QStringLiteral("btnSaleCopy"));
    btnSalePaste->setObjectName(QStringLiteral("btnSalePaste"));
    btnQuantitiesCopy->setObjectName(QStringLiteral("btnQuantitiesCopy"));
    btnQuantitiesPaste->setObjectName(QStringLiteral("btnQuantitiesPaste"));
    btnQuantitesCutomize->setObjectName(QStringLiteral("btnQuantitesCutomize"));

    // The grids' pop-up menus.
    auto popup = [this](QMenu*& AMenu, const char* AName, GridView* AGrid, std::initializer_list<QAction*> AActions) {
        // As with the actions, the menu member is filled through a reference; a null entry in the
        // list becomes a separator line.
        AMenu = new QMenu(this);
        AMenu->setObjectName(QString::fromLatin1(AName));
        for (QAction* a : AActions) {
            if (a)
                AMenu->addAction(a);
            else
                AMenu->addSeparator();
        }
        QTableView* view = AGrid->tableView();
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        // The menu pointer is copied into the lambda because AMenu is a reference parameter that
        // ends with this call. The position arrives in viewport coordinates and is mapped from
        // there.
        connect(view, &QWidget::customContextMenuRequested, this,
                [menu = AMenu, view](const QPoint& APos) { menu->popup(view->viewport()->mapToGlobal(APos)); });
    };
    popup(PopupMenuPurchases, "PopupMenuPurchases", dbgPurchased,
          {acnPurchaseAdd, acnPurchaseEdit, acnPurchaseDelete, nullptr, acnPurchaseDefault});
    popup(PopupMenuSales, "PopupMenuSales", dbgSales, {acnSaleAdd, acnSaleEdit, acnSaleDelete, nullptr, acnSalesDefault});
    popup(PopupMenuQuantites, "PopupMenuQuantites", dbgQuantites,
          {acnQuantitesAdd, acnQuantitesEdit, acnQuantitesDelete, nullptr, acnQuantitesCutomize, acnQuantitesDefault});

    // The list views' context menu offers the purchase and sale for the selected items.
    if (PopupMenuCollectionGrid) {
        PopupMenuCollectionGrid->addSeparator();
        PopupMenuCollectionGrid->addActions({acnPurchaseAddMulti, acnSaleAddMulti});
    }

    // Both calls need the finished actions and therefore come last.
    EnablePurchaseCommands();
    retranslatePurchaseCommands();
}

void TfrmZentaroCollection::retranslatePurchaseCommands()
{
    // One action stands for the whole set, as they are created together; before that there is
    // nothing to translate.
    if (!acnPurchaseAdd)
        return;
    // The macro only marks the texts for translation. The lookup happens in the loop below, so
    // calling this again after a language change brings the new words.
    const std::pair<QAction*, const char*> texts[] = {
        {acnPurchaseAdd, QT_TR_NOOP("Add")},           {acnPurchaseEdit, QT_TR_NOOP("Edit")},
        {acnPurchaseDelete, QT_TR_NOOP("Delete")},     {acnPurchaseCopy, QT_TR_NOOP("Copy")},
        {acnPurchasePaste, QT_TR_NOOP("Paste")},       {acnPurchaseDefault, QT_TR_NOOP("Restore Defaults")},
        {acnPurchaseAddMulti, QT_TR_NOOP("Add Purchase")},
        {acnSaleAdd, QT_TR_NOOP("Add")},               {acnSaleEdit, QT_TR_NOOP("Edit")},
        {acnSaleDelete, QT_TR_NOOP("Delete")},         {acnSellCopy, QT_TR_NOOP("Copy")},
        {acnSellPaste, QT_TR_NOOP("Paste")},           {acnSalesDefault, QT_TR_NOOP("Restore Defaults")},
        {acnSaleAddMulti, QT_TR_NOOP("Add Sale")},
        {acnQuantitesAdd, QT_TR_NOOP("Add")},          {acnQuantitesEdit, QT_TR_NOOP("Edit")},
        {acnQuantitesDelete, QT_TR_NOOP("Delete")},    {acnQuantitiesCopy, QT_TR_NOOP("Copy")},
        {acnQuantitiesPaste, QT_TR_NOOP("Paste")},     {acnQuantitesCutomize, QT_TR_NOOP("Customize Quantities")},
        {acnQuantitesDefault, QT_TR_NOOP("Restore Defaults")},
    };
    for (const auto& [action, text] : texts) {
        action->setText(tr(text));
        action->setToolTip(tr(text));
    }
}

void TfrmZentaroCollection::EnablePurchaseCommands()
{
    if (!acnPurchaseAdd)
        return;
    // Commands that open a row dialog depend on one being installed. Delete, copy and paste work
    // without a dialog and are not touched here.
    const bool dialogs = ZentaroRowDialogInstalled();
    for (QAction* a : {acnPurchaseAdd, acnPurchaseEdit, acnPurchaseAddMulti, acnSaleAdd, acnSaleEdit, acnSaleAddMulti,
                       acnQuantitesAdd, acnQuantitesEdit})
        a->setEnabled(dialogs);
    TZentaroPageHost* host = ZentaroPageHost();
    // The column editor belongs to the host, so its command is available only if there is a host
    // and the host allows it.
    acnQuantitesCutomize->setEnabled(host && host->CommandEnabled(QStringLiteral("acnDataQuantites")));
}

// ---------------------------------------------------------------------------------------------
// Purchases and sales

bool TfrmZentaroCollection::postPendingRow(DataSet& ARows)
{
    // True means that no unfinished row stands in the way, either because there was none or
    // because it was posted. Callers stop on false, so that a reload or an insert does not run
    // over what the user has typed.
    if (!ARows.active() || !ARows.isEditing())
        return true;
    return RunCommand([&] { PostRecord(objectName(), ARows, true); });
}

void TfrmZentaroCollection::moneyRefresh(bool APurchases)
{
    const int viewBy = GetViewByIndex();
    // The list is read again only while it is grouped by something these rows can change: 24 goes
    // with purchases, 25 with sales and 26 with both. With 25 chosen, a changed purchase leaves
    // the list alone.
    if (viewBy == (APurchases ? 24 : 25) || viewBy == 26)
        RefrestDataSetFilteredBy(true);
    RunCommand([this] { ManageCumulativeDataSet(); });
}

// To be called after a row has been posted to the dataset; posting alone does not yet run the
// save.
void TfrmZentaroCollection::moneySaved(bool APurchases)
{
    // The save and the refresh that follows it (the people lists and the "View by" list).
    if (APurchases)
        ApplyPurchases();
    else
        ApplySales();
    // The item's sums and the panels show what is stored, also after a failed save.
    Query& rows = APurchases ? *tabPurchases : *tabSales;
    // The dataset's name is passed along to tell the function whose sums to compute.
    RunCommand([&] { CalculateDataSetMainSums(rows.objectName(), false); });
    CalculateSums();
}

// Adds or edits one row through the dialog. The dialog works directly on the dataset, which is
// already in insert or edit state by then, so each way out has to either post the row or cancel
// it.
void TfrmZentaroCollection::moneyAddOrEdit(bool APurchases, bool AEdit)
{
    const TMoneyRows m = moneyRows(APurchases);
    if (!ZentaroRowDialogInstalled())
        return;
    Query& rows = *m.rows;
    if (AEdit) {
        // Editing needs an existing row, while adding needs a focused item for the new row to
        // belong to.
        if (!rows.active() || rows.isEmpty())
            return;
    } else if (!tabCollectionList->active() || tabCollectionList->isEmpty() || focusedItemId() <= 0) {
        return;
    }
    // Comes before the rows are read below, because a reload would meet the row that is still
    // being edited.
    if (!postPendingRow(rows))
        return;
    // The rows of the focused item (the tab may not have read them yet).
    if (!AEdit && (!RunCommand([&] { APurchases ? SetDataSetPurchases() : SetDataSetSales(); }) || !rows.active()))
        return;
    // Runs after the reload, so that a new row is inserted into the rows of the focused item and
    // not into those shown earlier.
    if (!RunCommand([&] { AEdit ? rows.edit() : rows.insert(); }))
        return;
    bool accepted = false;
    if (TZentaroPageHost* host = ZentaroPageHost())
        host->HideCatalogSearchBox();
    // If the dialog throws, the started row is taken back before the exception goes on; otherwise
    // the dataset would stay in edit state and the next command would try to post the row.
    try {
        accepted = RunZentaroRowDialog(m.dialog, rows, this);
    } catch (...) {
        CancelChanges(rows, false);
        throw;
    }
    if (!accepted) {
        CancelChanges(rows, false);
        return;
    }
    bool posted = false;
    {
        // Holds back the controls during the post only. The inner block ends before the save and
        // the refresh, so these run with the controls active again.
        const DataSet::ControlsDisabled frozen(rows);
        // The post's own event recomputes the item's sums and the overview.
        posted = RunCommand([&] { PostRecord(objectName(), rows, true); });
    }
    // After a failed post there is nothing to save; just the sums shown are computed again.
    if (posted)
        moneySaved(APurchases);
    else
        CalculateSums();
}

void TfrmZentaroCollection::moneyDelete(bool APurchases)
{
    const TMoneyRows m = moneyRows(APurchases);
    Query& rows = *m.rows;
    if (!rows.active() || rows.isEmpty())
        return;
    // Tested for rows a second time, because posting the pending row may have changed what the
    // dataset holds.
    if (!postPendingRow(rows) || rows.isEmpty())
        return;
    if (AskConfirmation(tr("Are you sure that you want to delete the selected record?")) != TMsgDlgBtn::mbYes)
        return;
    {
        const DataSet::ControlsDisabled frozen(rows);
        // Has to be read before the deletion, which takes the field's value with it.
        const bool hadPerson = !rows.fieldByName(QStringLiteral("PEO_ID")).isNull();
        const bool deleted = RunCommand([&] {
            try {
                rows.deleteRecord();
            } catch (const std::exception& e) {
                // The changes are taken back first and the error is then thrown again with a text
                // made for this dataset, so that the enclosing RunCommand receives the readable
                // message.
                CancelChanges(rows, true);
                throw EError(PostingErrorText(objectName(), rows, ExceptionMessage(e)));
            }
        });
        // Two steps: the row leaves the dataset, then the save writes that to the database. The
        // sums and people lists are touched only when both have succeeded.
        if (deleted && RunCommand([&] { TZentaroSave(objectName(), {&rows}).run(); })) {
            RunCommand([&] {
                CalculateDataSetMainSums(rows.objectName(), false);
                ManageCumulativeDataSet();
                // The lists of the people in the collection may have lost one.
                if (hadPerson && DMZentaroList)
                    APurchases ? DMZentaroList->SetDataSetPeoplePurchaseFromInColl(true)
                               : DMZentaroList->SetDataSetPeopleSoldToInColl(true);
            });
        }
    }
    // Runs whatever the outcome, so that the lists and sums shown agree with the rows that remain.
    moneyRefresh(APurchases);
    CalculateSums();
}

void TfrmZentaroCollection::moneyCopy(bool APurchases)
{
    const TMoneyRows m = moneyRows(APurchases);
    Query& rows = *m.rows;
    // A row without an ID cannot be found again when it is pasted, so it is not copied.
    if (!rows.active() || rows.isEmpty() || rows.fieldByName(kID).isNull())
        return;
    *m.copyId = rows.fieldByName(kID).asInteger();
    m.paste->setEnabled(true);
}

void TfrmZentaroCollection::moneyPaste(bool APurchases)
{
    const TMoneyRows m = moneyRows(APurchases);
    Query& rows = *m.rows;
    if (!tabCollectionList->active() || tabCollectionList->isEmpty() || focusedItemId() <= 0)
        return;
    THourglass hourglass;
    bool posted = false;
    {
        const DataSet::ControlsDisabled frozen(rows);
        posted = RunCommand([&] {
            // If the tab has not been opened for this item, its rows are read first, so that there
            // is a dataset to insert into.
            if (!rows.active())
                APurchases ? SetDataSetPurchases() : SetDataSetSales();
            // tabTemp is a shared work dataset that moneyAddMulti sets up in its own way. It is
            // therefore closed and configured from scratch here: table, key, connection, SQL and
            // parameter, and only then opened.
            Query& source = *tabTemp;
            source.close();
            source.setUpdateTable(m.table);
            source.setKeyFields(kID);
            source.setGenerator(QString(), QString());
            source.setConnection(DMZentaro->FDConnection1);
            source.setSQL(APurchases ? ItemDetails::PurchaseRowSQL() : ItemDetails::SaleRowSQL());
            source.setParams({*m.copyId});
            source.open();
            // A row the user started is taken; else a new one (a new GUID, the focused item).
            if (rows.state() != DataSet::State::Insert)
                rows.insert();
            const bool found = !source.isEmpty();
            // Fields are matched by name, so the two queries may list their columns in different
            // orders. A column the source lacks keeps the value the insert gave it.
            for (int i = 0; i < rows.fieldCount(); ++i) {
                Field& target = rows.field(i);
                if (keptByCopy(target.fieldName()))
                    continue;
                const Field* from = source.findField(target.fieldName());
                if (!from)
                    continue;
                // A row deleted since the copy gives an empty one.
                target.setValue(found ? from->value() : QVariant());
            }
            // The work dataset is released before the post, whose events may run other code of the
            // page.
            source.close();
            PostRecord(objectName(), rows, true);
        });
    }
    if (posted)
        moneySaved(APurchases);
    else
        CalculateSums();
}

// Adds the same purchase or sale to every selected item: one dialog fills a template row, whose
// values are then copied into a new row per item. The refresh is done once at the end.
void TfrmZentaroCollection::moneyAddMulti(bool APurchases)
{
    const TMoneyRows m = moneyRows(APurchases);
    if (!ZentaroRowDialogInstalled() || !tabCollectionList->active() || tabCollectionList->isEmpty())
        return;
    // The dialog is not to be covered by a catalog search's download box.
    if (TZentaroPageHost* host = ZentaroPageHost()) {
        host->HideCatalogSearchBox();
        // Lets the pending events run, so that the hidden box is really gone from the screen
        // before the dialog opens.
        QApplication::processEvents();
    }
    // The selection is noted as IDs at the start. The steps below move and reload datasets, and
    // the same list serves to select the items again at the end.
    const QList<qint64> ids = SelectedItemIds();
    Query& rows = *m.rows;
    if (!rows.active())
        RunCommand([&] { APurchases ? SetDataSetPurchases() : SetDataSetSales(); });
    // With one item or none this is an ordinary add, so the single command takes over. Going
    // through the action means that nothing happens while it is disabled.
    if (ids.size() < 2) {
        m.add->trigger();
        return;
    }
    if (!postPendingRow(rows))
        return;

    // The template row: a row of the table with no defaults; what the user leaves empty stays
    // empty in every new row.
    Query& row = *tabTemp;
    if (!RunCommand([&] {
            DMZentaro->DefineDataSet(row, m.table, m.generator,
                                     APurchases ? ItemDetails::PurchasesSQL() : ItemDetails::SalesSQL());
            row.setParams({-1});
            row.open();
            row.insert();
        }))
        return;
    // For five items the English text reads "You have 5 selected records".
    const QString label = tr("You have") + QLatin1Char(' ') + QString::number(ids.size()) + QLatin1Char(' ')
                          + tr("selected records");
    bool accepted = false;
    try {
        accepted = RunZentaroRowDialog(m.dialog, row, this, label);
    } catch (...) {
        CancelChanges(row, true);
        throw;
    }
    QVariantList values;
    QStringList fields;
    if (accepted) {
        // Only plain values are taken over, with the identifying columns left out. This must
        // happen before the template row is cancelled below, since the row is never posted and its
        // contents are lost then.
        for (int i = 0; i < row.fieldCount(); ++i)
            if (!keptByCopy(row.field(i).fieldName())) {
                fields << row.field(i).fieldName();
                values << row.field(i).value();
            }
    }
    CancelChanges(row, true);
    row.close();
    if (!accepted)
        return;

    bool saved = false;
    {
        // One new row per selected item, all saved in one transaction; the item's own sums follow
        // afterwards, not at every post.
        const DataSet::ControlsDisabled frozen(rows);
        // The event handler would recompute sums and overview after each post; for a long
        // selection that work would be repeated once per item.
        withoutEvent(rows.afterPost, [&] {
            saved = RunCommand([&] {
                TZentaroCollectionSelectionRun run(*this, int(ids.size()));
                try {
                    for (qint64 id : ids) {
                        rows.insert();
                        for (int i = 0; i < fields.size(); ++i)
                            if (Field* f = rows.findField(fields.at(i)))
                                f->setValue(values.at(i));
                        // Set from the selection and not from the template: COL_ID is among the
                        // columns keptByCopy leaves out, and it is what ties the new row to its
                        // item.
                        rows.fieldByName(QStringLiteral("COL_ID")).setAsLargeInt(id);
                        PostRecord(objectName(), rows, true);
                        // A false answer means the user pressed Cancel. The exception leaves the
                        // loop, and the handler drops the rows collected so far before anything
                        // has been saved.
                        if (!run.Step())
                            throw TMultiAddStopped();
                    }
                } catch (const TMultiAddStopped&) {
                    CancelChanges(rows, true);
                    return;
                }
                run.SetStatus(tr("Saving Records..."));
                // Reached only after the last item, so the rows are written together or not at
                // all.
                TZentaroSave(objectName(), {&rows}).run();
                run.Finish();
            });
        });
    }
    if (saved) {
        const int viewBy = GetViewByIndex();
        if (viewBy == (APurchases ? 24 : 25) || viewBy == 26)
            RefrestDataSetFilteredBy(true);
        if (DMZentaroList)
            RunCommand([&] {
                APurchases ? DMZentaroList->SetDataSetPeoplePurchaseFromInColl(true)
                           : DMZentaroList->SetDataSetPeopleSoldToInColl(true);
            });
    }
    // The sum columns of the items on the page, each from its own rows (the purchases are read
    // per item); the focused row stays focused and the detail panes do not follow the walk.
    rows.close();
    Query& list = *tabCollectionList;
    if (list.active()) {
        const DataSet::ControlsDisabled frozen(rows);
        // Guards the walk over the list. The constructor remembers position and scroll event,
        // freezes the controls and silences the selection. The destructor's body runs before the
        // members are destroyed, so the return to the old row happens while controls and selection
        // are still quiet, and the scroll event comes back after that move.
        struct Walk
        {
            Query& list;
            DataSet::Event afterScroll;
            DataSet::ControlsDisabled frozen;
            DataSet::Bookmark mark;
            QSignalBlocker quiet;
            Walk(Query& l, QItemSelectionModel* selection)
                : list(l), afterScroll(l.afterScroll), frozen(l), mark(l.bookmark()), quiet(selection)
            {
                list.afterScroll = nullptr;
            }
            ~Walk()
            {
                // The position is restored only if it still exists; the list may have changed
                // during the walk.
                if (list.active() && list.bookmarkValid(mark))
                    list.gotoBookmark(mark);
                list.afterScroll = afterScroll;
            }
        } walk(list, activeSelection());
        RunCommand([&] {
            // The sum function works on the list's current row, which is why each item is located
            // first. Items that are no longer in the list are passed over.
            for (qint64 id : ids)
                if (list.locate(kID, QVariant(id)))
                    CalculateDataSetMainSums(rows.objectName(), false);
        });
    }
    // Comes after the walk's guard has gone, so the selection's signals work again.
    reselectItems(ids);
    RunCommand([&] {
        ManageCumulativeDataSet();
        // The tab shows the focused item's rows again.
        rows.close();
        APurchases ? SetDataSetPurchases() : SetDataSetSales();
    });
    CalculateSums();
}

// In these calls the first argument chooses purchases or sales and the second, where there is one,
// edit or add.
void TfrmZentaroCollection::acnPurchaseAddExecute() { moneyAddOrEdit(true, false); }
void TfrmZentaroCollection::acnPurchaseEditExecute() { moneyAddOrEdit(true, true); }
void TfrmZentaroCollection::acnPurchaseDeleteExecute() { moneyDelete(true); }
void TfrmZentaroCollection::acnPurchaseCopyExecute() { moneyCopy(true); }
void TfrmZentaroCollection::acnPurchasePasteExecute() { moneyPaste(true); }
// The second argument is the grid's kind: 2 for purchases, 3 for sales below, and 1 for quantities
// at the end of the file.
void TfrmZentaroCollection::acnPurchaseDefaultExecute() { StoreRestoreGridLayouts(2, 2); }
void TfrmZentaroCollection::acnPurchaseAddMultiExecute() { moneyAddMulti(true); }
void TfrmZentaroCollection::acnSaleAddExecute() { moneyAddOrEdit(false, false); }
void TfrmZentaroCollection::acnSaleEditExecute() { moneyAddOrEdit(false, true); }
void TfrmZentaroCollection::acnSaleDeleteExecute() { moneyDelete(false); }
void TfrmZentaroCollection::acnSellCopyExecute() { moneyCopy(false); }
void TfrmZentaroCollection::acnSellPasteExecute() { moneyPaste(false); }
void TfrmZentaroCollection::acnSalesDefaultExecute() { StoreRestoreGridLayouts(2, 3); }
void TfrmZentaroCollection::acnSaleAddMultiExecute() { moneyAddMulti(false); }

// ---------------------------------------------------------------------------------------------
// Quantities

void TfrmZentaroCollection::acnQuantitesAddExecute()
{
    if (!ZentaroRowDialogInstalled() || !tabCollectionList->active() || tabCollectionList->isEmpty()
        || focusedItemId() <= 0)
        return;
    // This is the in-memory dataset behind the tab; the stored rows are in tabQuantites. A row
    // added here reaches the database through the post's handling, not by itself.
    MemDataSet& shown = *cdsQuantitesShow;
    if (!shown.active() && !RunCommand([this] { SetDataSetQuantites(); }))
        return;
    if (!shown.active() || !postPendingRow(shown))
        return;
    // A new row, marked as not stored yet.
    if (!RunCommand([&] {
            shown.insert();
            shown.fieldByName(kID).setAsInteger(-666);
        })) {
        // Takes back a row that was inserted but could not be marked, so that no half-made row
        // stays in the grid.
        CancelChanges(shown, false);
        return;
    }
    runQuantityDialog(shown, true);
}

void TfrmZentaroCollection::acnQuantitesEditExecute()
{
    MemDataSet& shown = *cdsQuantitesShow;
    if (!ZentaroRowDialogInstalled() || !shown.active() || shown.isEmpty() || focusedItemId() <= 0)
        return;
    // After the pending row is posted the dataset is tested for rows once more, as edit needs a
    // current row.
    if (!postPendingRow(shown) || shown.isEmpty())
        return;
    if (!RunCommand([&] { shown.edit(); }))
        return;
    runQuantityDialog(shown, false);
}

// The second half of add and edit. The caller must already have put the dataset into insert or
// edit state, and this function ends that state by posting or cancelling.
void TfrmZentaroCollection::runQuantityDialog(MemDataSet& shown, bool ANew)
{
    if (TZentaroPageHost* host = ZentaroPageHost())
        host->HideCatalogSearchBox();
    bool accepted = false;
    try {
        accepted = RunZentaroRowDialog(TZentaroRowDialog::Quantity, shown, this);
    } catch (...) {
        // The same care as with purchases: the open row is cancelled before the exception travels
        // on.
        CancelChanges(shown, false);
        throw;
    }
    if (!accepted) {
        CancelChanges(shown, false);
        return;
    }
    // Resets the page's flag on every way out, also after a failed post. It is declared before the
    // freeze and so destroyed after it: when the controls wake up, the flag is still set.
    struct Flag
    {
        bool& flag;
        ~Flag() { flag = false; }
    } clear{FBottomGridQuantitesEdit};
    const DataSet::ControlsDisabled frozen(shown);
    FBottomGridQuantitesEdit = true;
    // The post stores the row (ApplyQuantites); a new row comes after the others.
    RunCommand([&] {
        if (ANew)
            shown.fieldByName(kPOS).setAsInteger(shown.recordCount());
        // The row carries the condition's name next to its ID, so the name is looked up again
        // whenever the ID may have changed. Without a condition the name becomes empty.
        shown.fieldByName(kCONDITION).setValue(conditionName(shown.fieldByName(kCON_ID).value()));
        PostRecord(objectName(), shown, true);
    });
}

void TfrmZentaroCollection::acnQuantitesDeleteExecute()
{
    MemDataSet& shown = *cdsQuantitesShow;
    if (!shown.active() || shown.isEmpty())
        return;
    if (!postPendingRow(shown) || shown.isEmpty())
        return;
    if (AskConfirmation(tr("Are you sure that you want to delete the selected record?")) != TMsgDlgBtn::mbYes)
        return;
    // Both datasets are frozen because both lose a row, and the loop below walks through the shown
    // one.
    const DataSet::ControlsDisabled frozen{tabQuantites, cdsQuantitesShow};
    bool storedDeleted = false;
    RunCommand([&] {
        try {
            // Position and ID are read before the deletion, as they decide which stored row goes
            // and which rows move up.
            const int position = shown.fieldByName(kPOS).asInteger();
            const Field& idField = shown.fieldByName(kID);
            // A null or blank ID is treated as -1, the mark of a row that exists only in memory;
            // for such a row the stored table is left alone.
            const qint64 id = idField.isNull() || idField.asString().trimmed().isEmpty() ? -1 : idField.asLargeInt();
            withoutEvent(shown.afterPost, [&] { shown.deleteRecord(); });
            // The stored row goes in its own save; when that fails the row stays stored and shows
            // again when the tab is read again.
            if (id != -1 && tabQuantites->active() && tabQuantites->locate(kID, QVariant(id))) {
                // Has a RunCommand of its own, so a failure here gives false and the renumbering
                // and sums below still run.
                storedDeleted = RunCommand([this] {
                    tabQuantites->deleteRecord();
                    TZentaroSave(objectName(), {tabQuantites}).run();
                });
            }
            // The positions after the deleted one close the gap.
            withoutEvent(shown.afterPost, [&] {
                // Goes by record number, counting from 1. With positions 1, 2, 3 and 4 and the
                // second row deleted, 3 becomes 2 and 4 becomes 3, while 1 stays. The event is
                // detached because each of these posts would otherwise start the storing of a row.
                for (int row = 1; row <= shown.recordCount(); ++row) {
                    shown.setRecNo(row);
                    const int pos = shown.fieldByName(kPOS).asInteger();
                    if (pos > position) {
                        shown.edit();
                        shown.fieldByName(kPOS).setAsInteger(pos - 1);
                        shown.post();
                    }
                }
                // The loop leaves the dataset on its last row, so it is set back to a defined
                // place.
                shown.first();
            });
            CalculateDataSetMainSums(tabQuantites->objectName(), false);
            ManageCumulativeDataSet();
        } catch (const std::exception& e) {
            // Drops what is pending in the shown rows before the error is turned into a readable
            // message for the outer RunCommand.
            CancelChanges(shown, true);
            throw EError(PostingErrorText(objectName(), shown, ExceptionMessage(e)));
        }
    });
    // The statuses follow the quantities while the page's box asks for it.
    if (storedDeleted && chkQuantitesChangeStatuses->isChecked())
        RunCommand([this] {
            SetQuantitesChangeStatuses();
            SetViewByStatusGrid(true);
        });
}

void TfrmZentaroCollection::acnQuantitiesCopyExecute()
{
    MemDataSet& shown = *cdsQuantitesShow;
    if (!shown.active() || shown.isEmpty())
        return;
    // Short readers for the current row; they take a column name and fail if the column does not
    // exist, since fieldByName is used and not findField.
    auto integer = [&](const char* AField) { return shown.fieldByName(QString::fromLatin1(AField)).asInteger(); };
    auto number = [&](const char* AField) { return shown.fieldByName(QString::fromLatin1(AField)).asFloat(); };
    auto text = [&](const char* AField) { return shown.fieldByName(QString::fromLatin1(AField)).asString(); };
    // An empty row gives nothing to copy.
    bool empty = true;
    // One value that differs from zero or from an empty text is enough to allow the copy. The
    // condition is not among the tests, so a row with a condition and nothing else counts as
    // empty, and so does a note made of spaces.
    for (const char* f : {"QUANTITY_HAVE", "QUANTITY_WISH", "QUANTITY_TRADE", "QUANTITY_SELL"})
        empty = empty && integer(f) == 0;
    for (const char* f : {"VALUE_SELL", "VALUE_PRICE", "VALUE_ESTIMATE_VALUE", "VALUE_CATALOG", "VALUE_CATALOG_2"})
        empty = empty && number(f) == 0;
    for (const char* f : {"CERTIFIED_BY", "LOCATION_ALBUM", "LOCATION_ALBUM_PAGE", "LOCATION1"})
        empty = empty && text(f).isEmpty();
    empty = empty && text("NOTE").trimmed().isEmpty();
    if (empty)
        return;
    const Field& condition = shown.fieldByName(kCON_ID);
    // Here -1 means that the copied row has no condition; the paste tests for the same number.
    FiQunatitiesCopyConID = condition.isNull() || condition.asString().trimmed().isEmpty() ? -1 : condition.asInteger();
    // The values themselves are kept, not the row's ID, so a paste gives what was copied even if
    // the row has been changed or deleted since, and it works for a row that was never stored.
    FsQunatitiesCopyCertifiedBy = text("CERTIFIED_BY");
    FiQunatitiesCopyQtyHave = integer("QUANTITY_HAVE");
    FiQunatitiesCopyQtyWish = integer("QUANTITY_WISH");
    FiQunatitiesCopyQtyTrade = integer("QUANTITY_TRADE");
    FiQunatitiesCopyQtySell = integer("QUANTITY_SELL");
    FfQunatitiesCopyValueSell = number("VALUE_SELL");
    FfQunatitiesCopyValuePrice = number("VALUE_PRICE");
    FfQunatitiesCopyValueEstValue = number("VALUE_ESTIMATE_VALUE");
    FfQunatitiesCopyValueCatalog = number("VALUE_CATALOG");
    FfQunatitiesCopyValueCatalog2 = number("VALUE_CATALOG_2");
    FsQunatitiesCopyLocationAlbum = text("LOCATION_ALBUM");
    FsQunatitiesCopyLocationAlbumPage = text("LOCATION_ALBUM_PAGE");
    FsQunatitiesCopyLocation1 = text("LOCATION1");
    FsQunatitiesCopyNote = text("NOTE");
    acnQuantitiesPaste->setEnabled(true);
}

void TfrmZentaroCollection::acnQuantitiesPasteExecute()
{
    MemDataSet& shown = *cdsQuantitesShow;
    if (!tabCollectionList->active() || tabCollectionList->isEmpty() || focusedItemId() <= 0)
        return;
    // The rows of the focused item are read first if the tab has not done so, because the new row
    // is appended to them.
    if (!shown.active() && !RunCommand([this] { SetDataSetQuantites(); }))
        return;
    if (!shown.active() || !postPendingRow(shown))
        return;
    const DataSet::ControlsDisabled frozen{tabQuantites, cdsQuantitesShow};
    const bool posted = RunCommand([&] {
        try {
            shown.append();
            // Not stored yet: ApplyQuantites writes it as a new row.
            shown.fieldByName(kID).setAsInteger(-1);
            // Without a copied condition both fields are left as the append made them. Otherwise
            // the name is looked up now and not copied, so it shows the condition's current name.
            if (FiQunatitiesCopyConID != -1) {
                shown.fieldByName(kCON_ID).setAsInteger(FiQunatitiesCopyConID);
                shown.fieldByName(kCONDITION).setValue(conditionName(FiQunatitiesCopyConID));
            }
            // Turns an empty text into a null, so that a column empty in the copied row does not
            // receive an empty string.
            auto text = [&](const char* AField, const QString& AValue) {
                shown.fieldByName(QString::fromLatin1(AField)).setValue(AValue.isEmpty() ? QVariant() : QVariant(AValue));
            };
            text("CERTIFIED_BY", FsQunatitiesCopyCertifiedBy);
            shown.fieldByName(QStringLiteral("QUANTITY_HAVE")).setAsInteger(FiQunatitiesCopyQtyHave);
            shown.fieldByName(QStringLiteral("QUANTITY_WISH")).setAsInteger(FiQunatitiesCopyQtyWish);
            shown.fieldByName(QStringLiteral("QUANTITY_TRADE")).setAsInteger(FiQunatitiesCopyQtyTrade);
            shown.fieldByName(QStringLiteral("QUANTITY_SELL")).setAsInteger(FiQunatitiesCopyQtySell);
            shown.fieldByName(QStringLiteral("VALUE_SELL")).setAsFloat(FfQunatitiesCopyValueSell);
            shown.fieldByName(QStringLiteral("VALUE_PRICE")).setAsFloat(FfQunatitiesCopyValuePrice);
            shown.fieldByName(QStringLiteral("VALUE_ESTIMATE_VALUE")).setAsFloat(FfQunatitiesCopyValueEstValue);
            shown.fieldByName(QStringLiteral("VALUE_CATALOG")).setAsFloat(FfQunatitiesCopyValueCatalog);
            shown.fieldByName(QStringLiteral("VALUE_CATALOG_2")).setAsFloat(FfQunatitiesCopyValueCatalog2);
            text("LOCATION_ALBUM", FsQunatitiesCopyLocationAlbum);
            text("LOCATION_ALBUM_PAGE", FsQunatitiesCopyLocationAlbumPage);
            text("LOCATION1", FsQunatitiesCopyLocation1);
            text("NOTE", FsQunatitiesCopyNote);
            shown.post();
        } catch (const std::exception& e) {
            // Takes the appended row back, so that a failed paste leaves the tab as it was.
            CancelChanges(shown, false);
            throw EError(PostingErrorText(objectName(), shown, ExceptionMessage(e)));
        }
    });
    if (!posted)
        return;
    // The row is stored, then the tab is read again.
    ApplyQuantites();
    RunCommand([this] {
        // Read again after the storing, so the tab shows the rows as the database has them, in
        // place of the one marked -1. The sums and the overview follow and are computed from those
        // rows.
        SetDataSetQuantites();
        CalculateDataSetMainSums(tabQuantites->objectName(), false);
        ManageCumulativeDataSet();
    });
}

void TfrmZentaroCollection::acnQuantitesCutomizeExecute()
{
    if (TZentaroPageHost* host = ZentaroPageHost())
        host->TriggerCommand(QStringLiteral("acnDataQuantites"));
}

void TfrmZentaroCollection::acnQuantitesDefaultExecute()
{
    StoreRestoreGridLayouts(2, 1);
}
