// The bottom pane's grids of the focused item: quantities (tvQuantites, its stored rows green
// while "Hide empty records" is off), purchases (tvPurchased) and sales (tvSales) with their
// lookup columns, footers and the sums panels. Each grid is read-only until a double-click
// (without Shift or Ctrl, on a record cell) switches it into editing; a posted purchase or sale
// row is saved by its after-post handler (FormZentaroCollectionQuantities.cpp), and leaving a
// grid posts a pending row or ends the editing. While a purchase or sale row is edited its
// tab's sums panel follows every change of its quantity or value.

#include "collection/FormZentaroCollection.h"

#include "collection/ZentaroCollectionBottomPane.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroItemRules.h"
#include "data/ZentaroSave.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroPageHost.h"
#include "platform/ini/IniFile.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/text/DisplayFormat.h"
#include "platform/ui/FieldEditorDelegate.h"
#include "platform/ui/GridView.h"

#include <QApplication>
#include <QColor>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QTableView>
#include <QToolButton>
#include <QTimer>

#include <array>
#include <functional>

namespace {

// The drop-down list of a lookup editor is white, whatever the skin paints the grid with.
void WhitePopup(QComboBox* ACombo)
{
    // Only the palette of the popup's view is changed; the closed combo box keeps the look of the
    // grid.
    QPalette palette = ACombo->view()->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Window, Qt::white);
    ACombo->view()->setPalette(palette);
}

// A column holding the ID of a list row: shows the row's NAME and edits with a choice of names.
class TLookupDelegate : public FieldEditorDelegate
{
public:
    // The list is asked for through a function at each use, because it may not exist or may not be
    // open when the delegate is made. The function may return null, and the delegate never owns
    // the list.
    TLookupDelegate(std::function<Query*()> AList, QObject* AParent) : FieldEditorDelegate(AParent), m_list(std::move(AList))
    {
    }

    QString displayText(const QVariant& AValue, const QLocale&) const override
    {
        Query* list = m_list();
        // Null and empty IDs give an empty cell without a lookup, and so does a list that could
        // not be opened.
        if (!list || !list->active() || AValue.isNull() || AValue.toString().isEmpty())
            return QString();
        return list->lookup(QStringLiteral("ID"), AValue, QStringLiteral("NAME")).toString();
    }

    // AEllipsis: the editor also gets a button "..." (button index 1) that runs it; the
    // drop-down arrow (index 0) only drops the list.
    void setEllipsis(std::function<void()> AEllipsis) { m_ellipsis = std::move(AEllipsis); }

    // Builds a small container with the combo box and, if setEllipsis was called, the button.
    // Since the editor is not the combo box itself, setEditorData and setModelData have to find it
    // as a child.
    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* editor = new QWidget(AParent);
        // The container paints its own background, so the cell's text does not show through beside
        // the combo box.
        editor->setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(editor);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* combo = new QComboBox(editor);
        combo->setObjectName(QStringLiteral("cbLookup"));
        WhitePopup(combo);
        // Entry 0 is empty and carries an invalid value. Choosing it clears the column, and it is
        // also what setEditorData falls back to.
        combo->addItem(QString(), QVariant());
        if (Query* list = m_list()) {
            const int id = list->fieldIndex(QStringLiteral("ID"));
            const int name = list->fieldIndex(QStringLiteral("NAME"));
            // A closed list leaves just the empty entry. Names are shown, but the ID is stored as
            // the entry's data, and that is what goes back to the row.
            for (int row = 0; list->active() && row < list->recordCount(); ++row)
                combo->addItem(list->valueAt(row, name).toString(), list->valueAt(row, id));
        }
        layout->addWidget(combo, 1);
        if (m_ellipsis) {
            auto* button = new QToolButton(editor);
            button->setObjectName(QStringLiteral("btnLookupEllipsis"));
            button->setText(QStringLiteral("..."));
            // The button takes no focus, so clicking it leaves the focus in the combo box and does
            // not count as leaving the editor.
            button->setFocusPolicy(Qt::NoFocus);
            // The function is copied into the connection, and the editor is its context, so the
            // connection ends when the editor is destroyed.
            QObject::connect(button, &QToolButton::clicked, editor, [f = m_ellipsis] { f(); });
            layout->addWidget(button);
        }
        // The view gives the focus to the container, which passes it on, so that keys reach the
        // combo box at once.
        editor->setFocusProxy(combo);
        return editor;
    }

    void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override
    {
        if (auto* combo = AEditor->findChild<QComboBox*>()) {
            const QVariant v = AIndex.data(Qt::EditRole);
            // findData returns -1 for an ID that is not in the list, and qMax turns that into 0,
            // the empty entry. With entries (empty), 4, 9, the value 9 selects index 2 and the
            // value 5 selects index 0.
            combo->setCurrentIndex(qMax(0, v.isNull() ? 0 : combo->findData(v)));
        }
    }

    void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override
    {
        if (auto* combo = AEditor->findChild<QComboBox*>())
            AModel->setData(AIndex, combo->currentData(), Qt::EditRole);
    }

private:
    std::function<Query*()> m_list;
    std::function<void()> m_ellipsis;
};

// A column shown but never edited in place (the row's sum follows its quantity and value).
class TReadOnlyDelegate : public FieldEditorDelegate
{
public:
    using FieldEditorDelegate::FieldEditorDelegate;
    // Without an editor the view cannot open the cell, even while the rest of the grid is in
    // editing.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
};

// Paints the rows APredicate names in the stored-row green.
class TStoredRowDelegate : public FieldEditorDelegate
{
public:
    // The predicate receives the row number of the view's index, so it has to count rows in the
    // same order as the model.
    TStoredRowDelegate(std::function<bool(int)> APredicate, QObject* AParent)
        : FieldEditorDelegate(AParent), m_stored(std::move(APredicate))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const override
    {
        // The base call comes first because it fills the whole option from the model, background
        // included; called afterwards, it could overwrite the green.
        FieldEditorDelegate::initStyleOption(AOption, AIndex);
        if (m_stored(AIndex.row()))
            AOption->backgroundBrush = QColor(0xBB, 0xF2, 0xB5);
    }

private:
    std::function<bool(int)> m_stored;
};

// A quantity column of free text with the values in use offered in an editable drop-down
// ("Certified By", "Album", "Location"); its display text is the stored text, empty for null.
class TValueListDelegate : public TStoredRowDelegate
{
public:
    // Derives from TStoredRowDelegate because a column delegate takes the place of the view's
    // general one. Without the same predicate these columns would stay uncoloured in a green row.
    TValueListDelegate(std::function<bool(int)> APredicate, std::function<Query*()> AList, QString AColumn,
                       QObject* AParent)
        : TStoredRowDelegate(std::move(APredicate), AParent), m_list(std::move(AList)), m_column(std::move(AColumn))
    {
    }

    QString displayText(const QVariant& AValue, const QLocale&) const override
    {
        return AValue.isNull() ? QString() : AValue.toString();
    }

    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* combo = new QComboBox(AParent);
        combo->setEditable(true);
        // Pressing Enter on a new text leaves it in the edit line but does not add it to the
        // drop-down entries.
        combo->setInsertPolicy(QComboBox::NoInsert);
        WhitePopup(combo);
        if (Query* list = m_list()) {
            const int f = list->fieldIndex(m_column);
            // A missing column or a closed list gives an empty drop-down, and the text can still
            // be typed.
            for (int row = 0; f >= 0 && list->active() && row < list->recordCount(); ++row)
                combo->addItem(list->valueAt(row, f).toString());
        }
        return combo;
    }

    void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override
    {
        // The text is set directly and not looked up among the entries, so a stored value that the
        // list does not hold is shown as well.
        if (auto* combo = qobject_cast<QComboBox*>(AEditor))
            combo->setEditText(AIndex.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(AEditor)) {
            // Blank text is stored as null, not as an empty string: " Box 3 " is saved as "Box 3",
            // and a cell of spaces only is cleared.
            const QString text = combo->currentText().trimmed();
            AModel->setData(AIndex, text.isEmpty() ? QVariant() : QVariant(text), Qt::EditRole);
        }
    }

private:
    std::function<Query*()> m_list;
    QString m_column;
};

// Opens the list on first use. The member pointers name a list and the method that opens it, so
// one function serves several lists. If opening fails, the list is returned closed, which is why
// callers test both for null and for active().
Query* openList(Query* TDMZentaroList::*AList, void (TDMZentaroList::*AOpen)(bool))
{
    if (!DMZentaroList)
        return nullptr;
    Query* list = DMZentaroList->*AList;
    if (list && !list->active())
        RunCommand([&] { (DMZentaroList->*AOpen)(true); });
    return list;
}

Query* valueList(Query* TDMZentaroList::*AList, void (TDMZentaroList::*AOpen)(bool))
{
    return openList(AList, AOpen);
}

Query* conditions() { return openList(&TDMZentaroList::tabCondition, &TDMZentaroList::SetDataSetCondition); }

// The same opening on demand as openList, written out for the people list.
Query* people()
{
    if (!DMZentaroList)
        return nullptr;
    Query* list = DMZentaroList->tabPeople;
    if (list && !list->active())
        RunCommand([&] { DMZentaroList->SetDataSetPeople(true); });
    return list;
}

// Shift and Ctrl belong to selecting rows, so a double-click with either held must not start the
// editing.
bool anyModifier() { return IsShiftPressed() || IsCtrlPressed(); }

// A column delegate that holds while the grid's columns come and go: the grid's columns exist
// only while its dataset is open, so the delegate is given again whenever they (re)appear.
void setKeptColumnDelegate(GridView* AGrid, const QString& AKey, QAbstractItemDelegate* ADelegate)
{
    // The grid must already have its model, since the connections are made to it. The delegate is
    // their context, so they end with it, and the call of give() at the end covers a dataset that
    // is open already.
    auto give = [AGrid, AKey, ADelegate] { AGrid->setColumnDelegate(AKey, ADelegate); };
    QObject::connect(AGrid->model(), &QAbstractItemModel::modelReset, ADelegate, give);
    QObject::connect(AGrid->model(), &QAbstractItemModel::columnsInserted, ADelegate, give);
    give();
}

// The layout of one bottom grid. The grid's dataset is closed and reopened for every focused
// item, and a reset model loses its columns' places and widths, so the layout is kept here:
// taken before every reset and given back after it. The first time the grid has its columns,
// the layout it was built with is written as the designed one and the user's is restored.
class TBottomGridLayout : public QObject
{
public:
    // StoreRestoreBottomGridLayouts finds the object by this name among the grid's direct
    // children.
    static constexpr const char* kName = "bottomGridLayout";

    // The grid is the parent and deletes this object, so it can be created with new and not kept
    // anywhere.
    TBottomGridLayout(GridView* AGrid, QString ASection) : QObject(AGrid), m_grid(AGrid), m_section(std::move(ASection))
    {
        setObjectName(QString::fromLatin1(kName));
        QAbstractItemModel* model = AGrid->model();
        // The layout has to be taken in the signal before the reset, while the columns still
        // exist; after it there may be nothing left to read.
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { take(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { give(); });
        connect(model, &QAbstractItemModel::columnsInserted, this, [this] { give(); });
        give();
    }

    // The user's layout into the user file (a grid that never had its columns keeps what is
    // stored for it).
    void store()
    {
        if (!m_applied)
            return;
        // Catches what the user has moved or resized since the last reset. If the dataset is
        // closed now, take() does nothing and the layout kept from before is written.
        take();
        try {
            IniFile ini(Settings->IniGridUserSettings);
            GridView::writeLayoutState(ini, m_section, m_state);
            ini.updateFile();
        } catch (const std::exception& e) {
            // A file error is only logged, so a layout that cannot be written does not interrupt
            // the caller.
            qWarning("Grid layout not stored: %s", e.what());
        }
    }

    void restoreDesigned()
    {
        try {
            GridLayoutState designed;
            if (!GridView::readLayoutState(IniFile(Settings->IniGridUserSettingsDefault), m_section, &designed))
                return;
            // The designed layout replaces the kept one even when the grid has no columns at the
            // moment; a grid that has shown its columns before then gets it when they next appear.
            m_state = designed;
            if (hasColumns())
                apply();
        } catch (const std::exception& e) {
            qWarning("Grid layout not restored: %s", e.what());
        }
    }

private:
    bool hasColumns() const { return m_grid->model() && m_grid->model()->columnCount() > 0; }

    void take()
    {
        // Three cases must not overwrite the kept layout: before the first give() it was never set
        // up, during apply() it is half done, and without columns it would be empty.
        if (m_applied && !m_applying && hasColumns())
            m_state = m_grid->layoutState();
    }

    void apply()
    {
        // While the layout is being applied, signals from the grid may lead back into take(); the
        // flag keeps such a call from storing an intermediate state.
        m_applying = true;
        m_grid->applyLayoutState(m_state);
        m_applying = false;
    }

    void give()
    {
        if (!hasColumns())
            return;
        if (m_applied) {
            apply();
            return;
        }
        // Set before the files are touched. If it were set only on success, a failed first attempt
        // would be repeated at the next opening, and by then the user's own changes could be saved
        // as the designed layout.
        m_applied = true;
        try {
            {
                // The designed layout must be saved before the user's is restored over it, because
                // afterwards the grid no longer shows the widths it was built with.
                IniFile designed(Settings->IniGridUserSettingsDefault);
                m_grid->saveLayout(designed, m_section);
                designed.updateFile();
            }
            m_applying = true;
            m_grid->restoreLayout(IniFile(Settings->IniGridUserSettings), m_section);
            m_applying = false;
        } catch (const std::exception& e) {
            m_applying = false;
            qWarning("Grid layout not stored or restored: %s", e.what());
        }
        // Whatever was restored, or the built layout if a file failed, is the state that later
        // resets give back.
        m_state = m_grid->layoutState();
    }

    GridView* m_grid;
    QString m_section;
    GridLayoutState m_state;
    bool m_applied = false;
    bool m_applying = false;
};


// Sums a column of the loaded rows without moving the current one. A closed dataset or a missing
// column gives 0, and the default of -1 skips no row. For 2, 3 and 5 with ASkipRow 1 the result is
// 7.
double sumOf(const DataSet& ARows, const char* AColumn, int ASkipRow = -1)
{
    if (!ARows.active())
        return 0;
    const int f = ARows.fieldIndex(QString::fromLatin1(AColumn));
    double sum = 0;
    for (int row = 0; f >= 0 && row < ARows.recordCount(); ++row)
        if (row != ASkipRow)
            sum += ARows.valueAt(row, f).toDouble();
    return sum;
}

} // namespace

// Has to run after FBottomPane and the datasets exist. The pointers taken here are shortcuts; the
// widgets still belong to the pane. The editors without a suffix are the panel followed while
// purchases are edited, those ending in 2 the one for sales.
void TfrmZentaroCollection::createBottomGrids()
{
    dbgPurchased = FBottomPane->dbgPurchased;
    dbgSales = FBottomPane->dbgSales;
    dbePurchaseSUM = FBottomPane->dbePurchaseSUM;
    dbeSaleSUM = FBottomPane->dbeSaleSUM;
    dbeSUM = FBottomPane->dbeSUM;
    dbePurchaseAVG = FBottomPane->dbePurchaseAVG;
    dbeSaleAVG = FBottomPane->dbeSaleAVG;
    dbePurchaseSUM2 = FBottomPane->dbePurchaseSUM2;
    dbeSaleSUM2 = FBottomPane->dbeSaleSUM2;
    dbeSUM2 = FBottomPane->dbeSUM2;
    dbePurchaseAVG2 = FBottomPane->dbePurchaseAVG2;
    dbeSaleAVG2 = FBottomPane->dbeSaleAVG2;

    dsPurchases = new DataSetModel(tabPurchases, this);
    dsPurchases->setObjectName(QStringLiteral("dsPurchases"));
    dsPurchases->setColumns({QStringLiteral("PURCHASE_DATE"), QStringLiteral("PURCHASE_QUANTITY"),
                             QStringLiteral("PURCHASE_VALUE"), QStringLiteral("PURCHASE_SUM"), QStringLiteral("CON_ID"),
                             QStringLiteral("PEO_ID"), QStringLiteral("NOTE"), QStringLiteral("CERTIFICAT_NO")});
    dsSales = new DataSetModel(tabSales, this);
    dsSales->setObjectName(QStringLiteral("dsSales"));
    dsSales->setColumns({QStringLiteral("SALE_DATE"), QStringLiteral("SALE_QUANTITY"), QStringLiteral("SALE_VALUE"),
                         QStringLiteral("SALE_SUM"), QStringLiteral("CON_ID"), QStringLiteral("PEO_ID"),
                         QStringLiteral("NOTE"), QStringLiteral("CERTIFICAT_NO")});
    struct Grid
    {
        GridView* grid;
        DataSetModel* model;
        void (TfrmZentaroCollection::*dblClick)(const QModelIndex&);
    };
    for (const Grid& g : {Grid{dbgPurchased, dsPurchases, &TfrmZentaroCollection::tvPurchasedDblClick},
                          Grid{dbgSales, dsSales, &TfrmZentaroCollection::tvSalesDblClick}}) {
        // The model has to be set before the delegates, because setKeptColumnDelegate connects to
        // the grid's model.
        g.grid->setModel(g.model);
        auto* condition = new TLookupDelegate(&conditions, g.grid);
        condition->setEllipsis([this] { ConditionPropertiesButtonClick(1); });
        setKeptColumnDelegate(g.grid, QStringLiteral("CON_ID"), condition);
        auto* person = new TLookupDelegate(&people, g.grid);
        person->setEllipsis([this] { PeoplePropertiesButtonClick(1); });
        setKeptColumnDelegate(g.grid, QStringLiteral("PEO_ID"), person);
        // The row's sum is computed by moneyValuesChange, so typing into it is prevented.
        setKeptColumnDelegate(g.grid, g.grid == dbgPurchased ? QStringLiteral("PURCHASE_SUM") : QStringLiteral("SALE_SUM"),
                              new TReadOnlyDelegate(g.grid));
        g.grid->setFooterVisible(true);
        // Nothing opens an editor until the double-click handler sets the triggers;
        // endBottomGridEditing takes them away again.
        g.grid->tableView()->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g.grid->tableView()->setObjectName(g.grid == dbgPurchased ? QStringLiteral("tvPurchased") : QStringLiteral("tvSales"));
        // The handler pointer is copied into the lambda, because g refers to an entry that is gone
        // once the loop ends.
        connect(g.grid->tableView(), &QAbstractItemView::doubleClicked, this,
                [this, f = g.dblClick](const QModelIndex& AIndex) { (this->*f)(AIndex); });
    }
    // The sums of a row follow its quantity and value.
    for (Query* rows : {tabPurchases, tabSales}) {
        const bool purchases = rows == tabPurchases;
        // Runs at every opening, so captions and money formats are set again for each focused
        // item. QT_TR_NOOP only marks the texts, and tr() translates them here, in the language in
        // use at that moment.
        rows->afterOpen = [this, purchases](DataSet& d) {
            const std::pair<const char*, const char*> captions[] = {
                {purchases ? "PURCHASE_DATE" : "SALE_DATE", QT_TR_NOOP("Date")},
                {purchases ? "PURCHASE_QUANTITY" : "SALE_QUANTITY", QT_TR_NOOP("Quantity")},
                {purchases ? "PURCHASE_VALUE" : "SALE_VALUE", QT_TR_NOOP("Value")},
                {purchases ? "PURCHASE_SUM" : "SALE_SUM", QT_TR_NOOP("Sum")},
                {"CON_ID", QT_TR_NOOP("Condition")},
                {"PEO_ID", purchases ? QT_TR_NOOP("Purchased from") : QT_TR_NOOP("Sold to")},
                {"NOTE", QT_TR_NOOP("Note")},
                {"CERTIFICAT_NO", QT_TR_NOOP("Certificat No.")},
            };
            for (const auto& [field, caption] : captions)
                if (Field* f = d.findField(QString::fromLatin1(field)))
                    f->setDisplayLabel(tr(caption));
            for (const char* money : {purchases ? "PURCHASE_VALUE" : "SALE_VALUE", purchases ? "PURCHASE_SUM" : "SALE_SUM"})
                if (Field* f = d.findField(QString::fromLatin1(money)))
                    f->setDisplayFormat(Settings->DisplayFormatShow);
        };
    }
    connect(trmCalculateSum, &QTimer::timeout, this, &TfrmZentaroCollection::trmCalculateSumTimer);

    // Quantities: the bands of the designed grid and the stored rows in green.
    dbgQuantites->setBands({{QString(), {QStringLiteral("CONDITION")}},
                            {tr("Have"), {QStringLiteral("QUANTITY_HAVE")}},
                            {tr("Wish"), {QStringLiteral("QUANTITY_WISH")}},
                            {tr("Trade"), {QStringLiteral("QUANTITY_TRADE")}},
                            {tr("Sell"), {QStringLiteral("QUANTITY_SELL"), QStringLiteral("VALUE_SELL")}},
                            {tr("Value"), {QStringLiteral("VALUE_PRICE"), QStringLiteral("VALUE_ESTIMATE_VALUE")}},
                            {tr("Catalog"), {QStringLiteral("VALUE_CATALOG"), QStringLiteral("VALUE_CATALOG_2")}},
                            {tr("Album"),
                             {QStringLiteral("CERTIFIED_BY"), QStringLiteral("LOCATION_ALBUM"),
                              QStringLiteral("LOCATION_ALBUM_PAGE"), QStringLiteral("LOCATION1"), QStringLiteral("NOTE")}}});
    // One test for the whole grid: the general delegate and the three value list columns share it,
    // so a stored row is green across its full width.
    const auto stored = [this](int ARow) { return QuantityRowStored(ARow); };
    dbgQuantites->tableView()->setItemDelegate(new TStoredRowDelegate(stored, dbgQuantites->tableView()));
    struct ValueList
    {
        const char* column;
        Query* TDMZentaroList::*list;
        void (TDMZentaroList::*open)(bool);
    };
    // Each entry pairs a column with its list and the method that opens it. The lambda below
    // copies the entry, since the array does not outlive the loop.
    for (const ValueList& v : {ValueList{"CERTIFIED_BY", &TDMZentaroList::tabCertifiedBy, &TDMZentaroList::SetDataSetCertifiedBy},
                               ValueList{"LOCATION_ALBUM", &TDMZentaroList::tabAlbum, &TDMZentaroList::SetDataSetAlbum},
                               ValueList{"LOCATION1", &TDMZentaroList::tabLocation1, &TDMZentaroList::SetDataSetLocation1}})
        setKeptColumnDelegate(
            dbgQuantites, QString::fromLatin1(v.column),
            new TValueListDelegate(stored, [v] { return valueList(v.list, v.open); }, QString::fromLatin1(v.column),
                                   dbgQuantites->tableView()));
    // The quantities' captions under their bands, and their money columns in the currency
    // format.
    connect(dsQuantitesShow, &QAbstractItemModel::modelReset, this, [this] {
        // The model is also reset when the dataset closes, and then there are no fields to label.
        if (!cdsQuantitesShow->active())
            return;
        const std::pair<const char*, const char*> captions[] = {
            {"CONDITION", QT_TR_NOOP("Condition")},     {"QUANTITY_HAVE", QT_TR_NOOP("Quantity")},
            {"QUANTITY_WISH", QT_TR_NOOP("Quantity")},  {"QUANTITY_TRADE", QT_TR_NOOP("Quantity")},
            {"QUANTITY_SELL", QT_TR_NOOP("Quantity")},  {"VALUE_SELL", QT_TR_NOOP("Value")},
            {"VALUE_PRICE", QT_TR_NOOP("Price")},       {"VALUE_ESTIMATE_VALUE", QT_TR_NOOP("Estimated Value")},
            {"VALUE_CATALOG", QT_TR_NOOP("Catalog")},   {"VALUE_CATALOG_2", QT_TR_NOOP("Catalog 2")},
            {"CERTIFIED_BY", QT_TR_NOOP("Certified By")}, {"LOCATION_ALBUM", QT_TR_NOOP("Album")},
            {"LOCATION_ALBUM_PAGE", QT_TR_NOOP("Album Page")}, {"LOCATION1", QT_TR_NOOP("Location")},
            {"NOTE", QT_TR_NOOP("Note")},
        };
        for (const auto& [field, caption] : captions)
            if (Field* f = cdsQuantitesShow->findField(QString::fromLatin1(field)))
                f->setDisplayLabel(tr(caption));
        for (const char* column : {"VALUE_SELL", "VALUE_PRICE", "VALUE_ESTIMATE_VALUE", "VALUE_CATALOG", "VALUE_CATALOG_2"})
            if (Field* f = cdsQuantitesShow->findField(QString::fromLatin1(column)))
                f->setDisplayFormat(Settings->DisplayFormatShow);
    });
    // The grids keep their layouts (TBottomGridLayout).
    for (int kind = 1; kind <= 3; ++kind)
        new TBottomGridLayout(bottomGrid(kind), BottomGridLayoutSection(kind));
    // The quantity grid edits from its double-click on (its handler set FBottomGridQuantitesEdit).
    dbgQuantites->tableView()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Drops the double-click connections already made from this view to the form, so that one
    // double-click is not handled twice. It has to stay before the next connect, or it would
    // remove that one too.
    disconnect(dbgQuantites->tableView(), &QAbstractItemView::doubleClicked, this, nullptr);
    connect(dbgQuantites->tableView(), &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& AIndex) { tvQuantitesDblClick(AIndex); });
    // QuantityRowStored depends on this check box, so the rows have to be painted again when it is
    // toggled; no data changes here that would cause a repaint.
    connect(chkQuantitesHide, &QCheckBox::toggled, dbgQuantites->tableView()->viewport(),
            qOverload<>(&QWidget::update));

    // Compares the old and the new focus widget. Going from the grid to one of its cell editors is
    // not leaving, because the editor is a descendant of the grid. A null new widget, as when the
    // application loses the focus, does count as leaving.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* AOld, QWidget* ANew) {
        auto inside = [](const QWidget* w, const QWidget* c) {
            // Climbs the parents from w up to c. A null w ends the loop at once and gives false.
            for (; w; w = w->parentWidget())
                if (w == c)
                    return true;
            return false;
        };
        if (FBottomGridQuantitesEdit && inside(AOld, dbgQuantites) && !inside(ANew, dbgQuantites))
            dbgQuantitesExit();
        if (FBottomGridPurchasesEdit && inside(AOld, dbgPurchased) && !inside(ANew, dbgPurchased))
            dbgPurchasedExit();
        if (FBottomGridSalesEdit && inside(AOld, dbgSales) && !inside(ANew, dbgSales))
            dbgSalesExit();
    });
}

bool TfrmZentaroCollection::QuantityRowStored(int ARow) const
{
    // With "Hide empty records" on, no row is coloured. The range is checked because the row
    // number comes from painting and may not match the dataset at that moment.
    if (chkQuantitesHide->isChecked() || !cdsQuantitesShow->active() || ARow < 0 || ARow >= cdsQuantitesShow->recordCount())
        return false;
    const QVariant id = cdsQuantitesShow->valueAt(ARow, cdsQuantitesShow->fieldIndex(QStringLiteral("ID")));
    // A row without an ID, or with a blank one, is a line offered for entry that has no record
    // yet.
    return !id.isNull() && !id.toString().trimmed().isEmpty();
}

// Reads the number kept beside the text, not the text itself. The text is rounded and formatted
// for display, and computing from it would lose digits. An editor that was never set counts as 0.
double TfrmZentaroCollection::PanelAmount(const QLineEdit* AEditor)
{
    return AEditor ? AEditor->property("amount").toDouble() : 0;
}

void TfrmZentaroCollection::setPanelAmount(QLineEdit* AEditor, double AValue)
{
    // Amount and text are written together; setting only the text elsewhere would leave
    // PanelAmount with an old number.
    AEditor->setProperty("amount", AValue);
    AEditor->setText(text::formatFloat(Settings->DisplayFormatShow, AValue));
}

// Works everything out afresh from the loaded rows. Purchases of 30 and 20 for quantities 3 and 2
// give a sum of 50 and an average of 10; sales of 80 for a quantity of 4 give an average of 20 and
// a difference of 80 - 50 = 30.
void TfrmZentaroCollection::CalculateSums()
{
    const double purchaseSum = sumOf(*tabPurchases, "PURCHASE_SUM");
    const double purchaseQuantity = sumOf(*tabPurchases, "PURCHASE_QUANTITY");
    const double saleSum = sumOf(*tabSales, "SALE_SUM");
    const double saleQuantity = sumOf(*tabSales, "SALE_QUANTITY");
    const QString money = Settings->DisplayFormatShow;
    dbgPurchased->setFooterText(QStringLiteral("PURCHASE_SUM"), text::formatFloat(money, purchaseSum));
    dbgPurchased->setFooterText(QStringLiteral("PURCHASE_QUANTITY"), QString::number(purchaseQuantity));
    dbgSales->setFooterText(QStringLiteral("SALE_SUM"), text::formatFloat(money, saleSum));
    dbgSales->setFooterText(QStringLiteral("SALE_QUANTITY"), QString::number(saleQuantity));
    // The order here must match panel1 and panel2, which are filled by index. An average without
    // any quantity is shown as 0, which avoids a division by zero.
    const double values[] = {purchaseSum, saleSum, saleSum - purchaseSum,
                             purchaseQuantity > 0 ? purchaseSum / purchaseQuantity : 0,
                             saleQuantity > 0 ? saleSum / saleQuantity : 0};
    const std::array<QLineEdit*, 5> panel1 = {dbePurchaseSUM, dbeSaleSUM, dbeSUM, dbePurchaseAVG, dbeSaleAVG};
    const std::array<QLineEdit*, 5> panel2 = {dbePurchaseSUM2, dbeSaleSUM2, dbeSUM2, dbePurchaseAVG2, dbeSaleAVG2};
    for (size_t i = 0; i < 5; ++i) {
        setPanelAmount(panel1[i], values[i]);
        setPanelAmount(panel2[i], values[i]);
    }
}

void TfrmZentaroCollection::trmCalculateSumTimer()
{
    // Stopped first, so one start of the timer leads to one calculation.
    trmCalculateSum->stop();
    CalculateSums();
}

void TfrmZentaroCollection::MngPurchaseSaleFieldEvents(bool AEnable)
{
    // Sets the same handler on the quantity and the value field; a null handler detaches them. A
    // closed dataset is skipped.
    auto handlers = [](Query* ARows, const char* AQuantity, const char* AValue, std::function<void(Field&)> AHandler) {
        if (!ARows->active())
            return;
        for (const char* name : {AQuantity, AValue})
            if (Field* f = ARows->findField(QString::fromLatin1(name)))
                f->onChange = AHandler;
    };
    // Attaching looks at the visible tab and serves only that one, while detaching clears both
    // datasets, whichever tab is shown by then.
    if (AEnable) {
        if (PC2->currentWidget() == tsPurchases)
            handlers(tabPurchases, "PURCHASE_QUANTITY", "PURCHASE_VALUE", [this](Field&) { PurchaseValuesChange(); });
        else if (PC2->currentWidget() == tsSales)
            handlers(tabSales, "SALE_QUANTITY", "SALE_VALUE", [this](Field&) { SaleValuesChange(); });
        return;
    }
    handlers(tabPurchases, "PURCHASE_QUANTITY", "PURCHASE_VALUE", nullptr);
    handlers(tabSales, "SALE_QUANTITY", "SALE_VALUE", nullptr);
}

// Follows one change of quantity or value in the edited row. The new total is derived from the
// total on the panel and the row's old sum, so the panel must match the rows when the editing
// starts. Only the edited tab's panel is updated; CalculateSums writes both.
void TfrmZentaroCollection::moneyValuesChange(bool APurchases)
{
    Query& rows = APurchases ? *tabPurchases : *tabSales;
    // The field handlers can also fire outside an edit; the row's sum could not be written then.
    if (!rows.active() || !rows.isEditing())
        return;
    const QString quantityName = APurchases ? QStringLiteral("PURCHASE_QUANTITY") : QStringLiteral("SALE_QUANTITY");
    const QString valueName = APurchases ? QStringLiteral("PURCHASE_VALUE") : QStringLiteral("SALE_VALUE");
    const QString sumName = APurchases ? QStringLiteral("PURCHASE_SUM") : QStringLiteral("SALE_SUM");
    QLineEdit* sumEditor = APurchases ? dbePurchaseSUM : dbeSaleSUM2;
    QLineEdit* averageEditor = APurchases ? dbePurchaseAVG : dbeSaleAVG2;
    GridView* grid = APurchases ? dbgPurchased : dbgSales;
    // Starts as the amount on the panel, so if the calculation fails, the same total is put back.
    double total = PanelAmount(sumEditor);
    double quantity = 0;
    RunCommand([&] {
        // The sum field still holds the row's old amount here. It has to be read for
        // MoneyRowChange before the new one is written below.
        Field& sum = rows.fieldByName(sumName);
        // The edited row, also a new one, is among the rows: the others are all but it.
        const int skip = rows.currentRow();
        // The last argument is the quantity of the other rows. With quantities 2, 3 and 5 and the
        // second row being edited, 7 is passed, and the edited 3 comes in through its own field.
        const ItemRules::TMoneyRowChange change =
            ItemRules::MoneyRowChange(rows.fieldByName(quantityName).value(), rows.fieldByName(valueName).value(),
                                      sum.asFloat(), total, sumOf(rows, APurchases ? "PURCHASE_QUANTITY" : "SALE_QUANTITY", skip));
        total = change.total;
        quantity = change.totalQuantity;
        {
            // The sum is the row's own; its change is no change of the values.
            const auto handler = sum.onChange;
            // The handler is taken off while the sum is written and put back afterwards, so that
            // this write does not count as a change made by the user.
            sum.onChange = nullptr;
            sum.setAsFloat(change.rowSum);
            sum.onChange = handler;
        }
        setPanelAmount(averageEditor, change.average);
    });
    setPanelAmount(sumEditor, total);
    grid->setFooterText(sumName, text::formatFloat(Settings->DisplayFormatShow, total));
    grid->setFooterText(quantityName, QString::number(quantity));
    // The difference is read back from the panel, so it has to come after the new total was set
    // above. The other side's amount is the one last shown on the same panel.
    if (APurchases)
        setPanelAmount(dbeSUM, PanelAmount(dbeSaleSUM) - PanelAmount(dbePurchaseSUM));
    else
        setPanelAmount(dbeSUM2, PanelAmount(dbeSaleSUM2) - PanelAmount(dbePurchaseSUM2));
}

void TfrmZentaroCollection::PurchaseValuesChange() { moneyValuesChange(true); }

void TfrmZentaroCollection::SaleValuesChange() { moneyValuesChange(false); }

// Once a grid is in editing, its own triggers open the cells, so the handler must not act again.
// An invalid index means the double-click hit no cell.
bool TfrmZentaroCollection::bottomGridDoubleClickAllowed(bool AEditing, const QModelIndex& AIndex) const
{
    return !anyModifier() && !AEditing && AIndex.isValid();
}

void TfrmZentaroCollection::tvQuantitesDblClick(const QModelIndex& AIndex)
{
    if (!bottomGridDoubleClickAllowed(FBottomGridQuantitesEdit, AIndex))
        return;
    QTableView* view = dbgQuantites->tableView();
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    FBottomGridQuantitesEdit = true;
    // The double-click that switched the editing on came while the triggers were off, so the cell
    // has to be opened here; later ones open through the triggers.
    view->edit(AIndex);
}

void TfrmZentaroCollection::tvPurchasedDblClick(const QModelIndex& AIndex)
{
    if (!bottomGridDoubleClickAllowed(FBottomGridPurchasesEdit, AIndex))
        return;
    QTableView* view = dbgPurchased->tableView();
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    FBottomGridPurchasesEdit = true;
    // The field handlers are attached before the editor opens, so the very first change already
    // reaches the sums panel.
    MngPurchaseSaleFieldEvents(true);
    view->edit(AIndex);
}

void TfrmZentaroCollection::tvSalesDblClick(const QModelIndex& AIndex)
{
    if (!bottomGridDoubleClickAllowed(FBottomGridSalesEdit, AIndex))
        return;
    QTableView* view = dbgSales->tableView();
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    FBottomGridSalesEdit = true;
    // Attaches the sales handlers only if the sales tab is the current one, which it is when its
    // grid is double-clicked.
    MngPurchaseSaleFieldEvents(true);
    view->edit(AIndex);
}

// The flag is passed by reference, so triggers and flag go back together; if they differed, the
// next double-click would be ignored or would open nothing.
void TfrmZentaroCollection::endBottomGridEditing(GridView* AGrid, bool& AFlag)
{
    AGrid->tableView()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AFlag = false;
}

void TfrmZentaroCollection::dbgQuantitesExit()
{
    if (!FBottomGridQuantitesEdit)
        return;
    // A pending row is posted, and this handler leaves the editing flag alone in that case. Only
    // when nothing is pending does it switch the grid back to read-only.
    if (cdsQuantitesShow->active() && cdsQuantitesShow->isEditing())
        RunCommand([this] { cdsQuantitesShow->post(); });
    else
        endBottomGridEditing(dbgQuantites, FBottomGridQuantitesEdit);
}

void TfrmZentaroCollection::dbgPurchasedExit()
{
    if (!FBottomGridPurchasesEdit)
        return;
    // Testing for a pending row first keeps the typed values; ending the editing straight away
    // would leave the row unposted.
    if (tabPurchases->active() && tabPurchases->isEditing())
        RunCommand([this] { tabPurchases->post(); });
    else
        endBottomGridEditing(dbgPurchased, FBottomGridPurchasesEdit);
}

void TfrmZentaroCollection::dbgSalesExit()
{
    if (!FBottomGridSalesEdit)
        return;
    // The post runs in RunCommand, since it is called from a focus change, where an exception must
    // not escape into Qt's event handling.
    if (tabSales->active() && tabSales->isEditing())
        RunCommand([this] { tabSales->post(); });
    else
        endBottomGridEditing(dbgSales, FBottomGridSalesEdit);
}

// ---------------------------------------------------------------------------------------------
// Layouts, currency, and the list editors behind the lookup cells

GridView* TfrmZentaroCollection::bottomGrid(int AKind) const
{
    // These numbers are shared with BottomGridLayoutSection and StoreRestoreBottomGridLayouts; a
    // further grid needs an entry here, a name there and a higher loop limit.
    switch (AKind) {
    case 1:
        return dbgQuantites;
    case 2:
        return dbgPurchased;
    case 3:
        return dbgSales;
    default:
        return nullptr;
    }
}

QString TfrmZentaroCollection::BottomGridLayoutSection(int AKind)
{
    // The order has to follow bottomGrid. The names are part of the sections in the layout files,
    // so changing one would cut users off from the layout they have stored. Kind 2 gives
    // "frmZentaroCollection.tvPurchased".
    static const char* const views[] = {"tvQuantites", "tvPurchased", "tvSales"};
    if (AKind < 1 || AKind > 3)
        return QString();
    return QStringLiteral("frmZentaroCollection.") + QString::fromLatin1(views[AKind - 1]);
}

// AType 0 stores the layouts of all three grids and ignores AKind, while AType 2 brings back the
// designed layout of the one grid named by AKind. Other types do nothing.
void TfrmZentaroCollection::StoreRestoreBottomGridLayouts(int AType, int AKind)
{
    for (int kind = 1; kind <= 3; ++kind) {
        GridView* grid = bottomGrid(kind);
        // TBottomGridLayout declares no Q_OBJECT, so findChild could not tell it from other
        // objects by type. It is found by name instead, and the cast holds as long as no other
        // direct child of the grid uses that name.
        auto* layout = grid ? static_cast<TBottomGridLayout*>(grid->findChild<QObject*>(
                                  QString::fromLatin1(TBottomGridLayout::kName), Qt::FindDirectChildrenOnly))
                            : nullptr;
        if (!layout)
            continue;
        if (AType == 0)
            layout->store();
        else if (AType == 2 && AKind == kind)
            layout->restoreDesigned();
    }
}

// Applies a changed currency format to what is open now. The display format belongs to the fields,
// so they are set first, then the cells are painted again and the footers and panels are
// rewritten.
void TfrmZentaroCollection::SetBottomGridsCurrencyFormat()
{
    const QString format = Settings->DisplayFormatShow;
    const std::pair<DataSet*, QStringList> money[] = {
        {tabPurchases, {QStringLiteral("PURCHASE_VALUE"), QStringLiteral("PURCHASE_SUM")}},
        {tabSales, {QStringLiteral("SALE_VALUE"), QStringLiteral("SALE_SUM")}},
        {cdsQuantitesShow,
         {QStringLiteral("VALUE_SELL"), QStringLiteral("VALUE_PRICE"), QStringLiteral("VALUE_ESTIMATE_VALUE"),
          QStringLiteral("VALUE_CATALOG"), QStringLiteral("VALUE_CATALOG_2")}},
    };
    for (const auto& [rows, columns] : money) {
        // A closed dataset needs nothing here, because its fields are given the current format
        // when it is next opened.
        if (!rows || !rows->active())
            continue;
        for (const QString& column : columns)
            if (Field* f = rows->findField(column))
                f->setDisplayFormat(format);
    }
    // The grids are tested for null, so the method can also be called before they have been
    // created.
    for (GridView* grid : {dbgQuantites, dbgPurchased, dbgSales})
        if (grid)
            grid->tableView()->viewport()->update();
    // The footers and the sums panels in the new format.
    if (dbePurchaseSUM && tabPurchases && tabSales)
        CalculateSums();
}

void TfrmZentaroCollection::PeoplePropertiesButtonClick(int AButtonIndex)
{
    // Index 1 is the "..." button; the drop-down arrow has index 0 and opens no list editor.
    if (AButtonIndex != 1)
        return;
    if (TZentaroPageHost* host = ZentaroPageHost())
        host->TriggerCommand(QStringLiteral("acnDataPeople"));
}

void TfrmZentaroCollection::ConditionPropertiesButtonClick(int AButtonIndex)
{
    if (AButtonIndex != 1)
        return;
    // Without a page host the click has no effect. The command is named by text, so the name has
    // to match the one the host knows.
    if (TZentaroPageHost* host = ZentaroPageHost())
        host->TriggerCommand(QStringLiteral("acnDataCondition"));
}
