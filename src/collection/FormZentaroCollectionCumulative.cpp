// The cumulative overview of the collection page ("Cumulative Overview - Sums"): the sums of
// the quantities, values, purchases and sales of the filtered items grouped by one dimension
// (tabCumulative in dbgCumulative), and their totals (tabCumulativeTotal in vgCumulativeTotal).
// The overview follows the filter, not the focused item; it is built while its tab is shown and
// closed while it is hidden.

#include "collection/FormZentaroCollection.h"

#include "collection/ZentaroCollectionBottomPane.h"
#include "data/DataModuleZentaro.h"
#include "data/ZentaroItemDetails.h"
#include "data/ZentaroSave.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/HvxTDI.h"
#include "framework/HvxWaitBoxes.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PropertyGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace {

// One sum of the overview. This single table drives the field formatting, the columns of the
// grouped grid and the rows of the totals grid, so a sum is added or renamed here and in the SQL
// that delivers it.
struct TSumColumn
{
    // Field name in the query results; it also serves as the row name and source key in the totals
    // grid.
    const char* column;
    // Source text only: QT_TRANSLATE_NOOP marks it for translation, and trPage looks it up when it
    // is shown.
    const char* caption;
    // Must equal one of the category keys that SetDataSetCumulativeTotal adds before the rows.
    const char* category;
    // True gives the field the display format from Settings; the quantities keep their default
    // format.
    bool money;
};

// The order here is the order of the grid columns and of the rows within each category.
const TSumColumn kSumColumns[] = {
    {"SUM_QUANTITY_HAVE", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Have Qty. (SUM)"), "catQuantities", false},
    {"SUM_QUANTITY_WISH", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Wish Qty. (SUM)"), "catQuantities", false},
    {"SUM_QUANTITY_TRADE", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Trade Qty. (SUM)"), "catQuantities", false},
    {"SUM_QUANTITY_SELL", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Sell Qty. (SUM)"), "catQuantities", false},
    {"SUM_VALUE_PRICE", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Price (SUM)"), "catValues", true},
    {"SUM_VALUE_ESTIMATE_VALUE", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Est. Val. (SUM)"), "catValues", true},
    {"SUM_VALUE_SELL", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Sell Val. (SUM)"), "catValues", true},
    {"SUM_VALUE_CATALOG", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Catalog Val. (SUM)"), "catValues", true},
    {"SUM_VALUE_CATALOG_2", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Catalog Val. 2 (SUM)"), "catValues", true},
    {"SUM_PURCHASE_SUM", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Purchase Val. (SUM)"), "catPurchaseSale", true},
    {"SUM_SALE_SUM", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Sale Val. (SUM)"), "catPurchaseSale", true},
    {"SUM_SALE_PURCHASE_SUM", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Sale - Purchase (SUM)"), "catPurchaseSale",
     true},
};

// The sums are named as in the list views.
QString trPage(const char* AText)
{
    // The context has to be the one used in the QT_TRANSLATE_NOOP entries, otherwise the lookup
    // finds nothing and returns the English source text.
    return QCoreApplication::translate("TZentaroCollectionListViews", AText);
}

// Reopens a query with new SQL. It is closed first, and the index fields are emptied so that a
// sort chosen on the previous result is not applied to the new one.
void defineCumulative(Query& AQuery, const QString& ASQL)
{
    AQuery.close();
    AQuery.setIndexFieldNames(QString());
    AQuery.setUpdateTable(QStringLiteral("CON_COLLECTION"));
    AQuery.setKeyFields(QStringLiteral("ID"));
    AQuery.setConnection(DMZentaro->FDConnection1);
    AQuery.setSQL(ASQL);
    AQuery.open();
}

// The money format on the money sums of an open overview dataset.
void formatSums(Query& AQuery)
{
    // Runs after each opening, on the fields of the fresh result. A column the query does not
    // deliver is skipped, which lets one table serve both the grouped and the total query.
    for (const TSumColumn& c : kSumColumns) {
        Field* f = AQuery.findField(QString::fromLatin1(c.column));
        if (!f)
            continue;
        f->setReadOnly(true);
        f->setDisplayLabel(trPage(c.caption));
        if (c.money)
            f->setDisplayFormat(Settings->DisplayFormatShow);
    }
    if (Field* f = AQuery.findField(QStringLiteral("NAME"))) {
        f->setReadOnly(true);
        f->setDisplayLabel(TfrmZentaroCollection::tr("Name"));
    }
}

} // namespace

// Has to run before the other cumulative methods, which use these datasets, models and controls
// without a null check. The queries come first because the models are built on them.
void TfrmZentaroCollection::createCumulativeOverview()
{
    // The pairs hold the addresses of the member pointers, so the assignment in the loop sets the
    // members themselves.
    for (auto [q, objectName] : {std::pair{&tabCumulative, "tabCumulative"},
                                 std::pair{&tabCumulativeTotal, "tabCumulativeTotal"}}) {
        *q = new Query(this);
        (*q)->setObjectName(QString::fromLatin1(objectName));
        (*q)->beforeClose = [](DataSet& d) { ClearDataSetSort(&d); };
    }
    cbCumulativeBy = FBottomPane->cbCumulativeBy;
    dbgCumulative = FBottomPane->dbgCumulative;
    tvCumulative = dbgCumulative->tableView();
    vgCumulativeTotal = FBottomPane->vgCumulativeTotal;

    dsCumulative = new DataSetModel(tabCumulative, this);
    dsCumulative->setObjectName(QStringLiteral("dsCumulative"));
    dsCumulative->setReadOnly(true);
    QStringList columns{QStringLiteral("NAME")};
    // The sale minus purchase sum is left out of the grouped grid but still gets its row in the
    // totals grid. qstrcmp returns 0 for equal texts, so every other column passes.
    for (const TSumColumn& c : kSumColumns)
        if (qstrcmp(c.column, "SUM_SALE_PURCHASE_SUM") != 0)
            columns << QString::fromLatin1(c.column);
    dsCumulative->setColumns(columns);
    dbgCumulative->setModel(dsCumulative);
    dbgCumulative->setColumnKeys(columns);
    dbgCumulative->setColumnWidth(QStringLiteral("NAME"), 220);

    dsCumulativeTotal = new DataSetModel(tabCumulativeTotal, this);
    dsCumulativeTotal->setObjectName(QStringLiteral("dsCumulativeTotal"));
    dsCumulativeTotal->setReadOnly(true);
    vgCumulativeTotal->setReadOnly(true);

    connect(cbCumulativeBy, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { cbCumulativeByPropertiesChange(); });
    connect(tmrCumulative, &QTimer::timeout, this, &TfrmZentaroCollection::tmrCumulativeTimer);
}

// Builds the label for the group without a value: an untranslated "undefined" becomes
// "[UNDEFINED]" with two leading spaces. Accented letters in a translation keep their case.
QString TfrmZentaroCollection::CumulativeUndefinedName()
{
    // Letters a to z only are made upper case.
    QString word = tr("undefined");
    for (QChar& c : word)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return QStringLiteral("  [") + word + QLatin1Char(']');
}

// Rebuilds the grouped sums. The focused item only decides whether there is anything to show; the
// rows summed come from BuildWhereClause.
void TfrmZentaroCollection::SetDataSetCumulative()
{
    if (focusedItemId() <= 0) {
        tabCumulative->close();
        return;
    }
    THourglass hourglass;
    const DataSet::ControlsDisabled frozen(*tabCumulative);
    if (cbCumulativeBy->currentIndex() < 0) {
        // Without the blocker, choosing the first entry would emit currentIndexChanged and could
        // start a second rebuild from within this one.
        const QSignalBlocker blocker(cbCumulativeBy);
        cbCumulativeBy->setCurrentIndex(0);
    }
    // The combo box index itself selects the grouping, so the order of its entries must agree with
    // CumulativeSQL.
    defineCumulative(*tabCumulative, ItemDetails::CumulativeSQL(cbCumulativeBy->currentIndex(), BuildWhereClause()));
    formatSums(*tabCumulative);
    // The row of the items without a value is named in memory only.
    if (tabCumulative->locate(QStringLiteral("NAME"), QString())) {
        // Change logging is off during the edit so that the label is not recorded as a change to
        // the data; the previous setting is put back afterwards. The field is unlocked briefly
        // because formatSums made it read-only.
        const bool logging = tabCumulative->logChanges();
        tabCumulative->setLogChanges(false);
        Field& f = tabCumulative->fieldByName(QStringLiteral("NAME"));
        f.setReadOnly(false);
        tabCumulative->edit();
        f.setAsString(CumulativeUndefinedName());
        tabCumulative->post();
        f.setReadOnly(true);
        tabCumulative->setLogChanges(logging);
    }
    // The locate may have left the cursor on the renamed row.
    tabCumulative->first();
}

void TfrmZentaroCollection::SetDataSetCumulativeTotal()
{
    if (focusedItemId() <= 0) {
        tabCumulativeTotal->close();
        return;
    }
    THourglass hourglass;
    const DataSet::ControlsDisabled frozen(*tabCumulativeTotal);
    defineCumulative(*tabCumulativeTotal, ItemDetails::CumulativeTotalSQL(BuildWhereClause()));
    formatSums(*tabCumulativeTotal);
    // The totals grid: one row per sum under its category, bound to the one row of totals.
    if (vgCumulativeTotal->rowNames().isEmpty()) {
        vgCumulativeTotal->addCategory(QStringLiteral("catQuantities"), tr("Quantities"));
        vgCumulativeTotal->addCategory(QStringLiteral("catValues"), tr("Values"));
        vgCumulativeTotal->addCategory(QStringLiteral("catPurchaseSale"), tr("Purchase / Sale"));
        for (const TSumColumn& c : kSumColumns) {
            PropertyRow row;
            row.name = QString::fromLatin1(c.column);
            row.caption = trPage(c.caption);
            row.category = QString::fromLatin1(c.category);
            row.sourceKey = QString::fromLatin1(c.column);
            row.readOnly = true;
            vgCumulativeTotal->addRow(row);
        }
        vgCumulativeTotal->setCaptionWidth(170);
    }
    // Set on every run, not just when the rows are created, because ManageCumulativeDataSet
    // detaches the model when the tab is hidden.
    vgCumulativeTotal->setSourceModel(dsCumulativeTotal);
    vgCumulativeTotal->setSourceRow(0);
}

// With AWithTotals false only the grouped sums are recalculated and the open totals stay as they
// are.
void TfrmZentaroCollection::rebuildCumulativeBehindBox(bool AWithTotals)
{
    ++FCumulativeBoxes;
    THourglass hourglass;
    std::unique_ptr<HvxWaitBox> box = WaitUi().showStatus(tr("Calculating..."));
    if (box)
        box->refresh();
    // Lets the box paint before the queries block the thread, while holding back clicks and keys
    // that could start another command.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QWidget* main = HvxTDIMainFormWidget();
    DisableFormControls(main, this);
    // Enables the controls again on every way out, including an exception from a query.
    struct Enable
    {
        QWidget* main;
        QWidget* page;
        ~Enable() { EnableFormControls(main, page); }
    } enable{main, this};
    SetDataSetCumulative();
    if (AWithTotals)
        SetDataSetCumulativeTotal();
}

// Brings the overview in line with the visible tab: rebuilds both datasets when it is shown,
// closes them when it is not. The filter label is updated in either case, after the inner block
// has released the datasets and the grid.
void TfrmZentaroCollection::ManageCumulativeDataSet()
{
    {
        const DataSet::ControlsDisabled frozen{tabCumulative, tabCumulativeTotal};
        vgCumulativeTotal->setUpdatesEnabled(false);
        struct Update
        {
            PropertyGrid* grid;
            ~Update() { grid->setUpdatesEnabled(true); }
        } update{vgCumulativeTotal};
        if (PC2->currentWidget() != tsCumulative) {
            if (tabCumulative->active() || tabCumulativeTotal->active()) {
                // The grid lets go of its model before the dataset beneath it closes.
                vgCumulativeTotal->setSourceModel(nullptr);
                tabCumulative->close();
                tabCumulativeTotal->close();
            }
        } else {
            rebuildCumulativeBehindBox(true);
        }
    }
    SetFilterActiveLabel();
}

void TfrmZentaroCollection::cbCumulativeByPropertiesChange()
{
    // Changes made while grid events are off, an empty selection and a hidden tab are ignored;
    // ManageCumulativeDataSet builds the overview when it is next called with the tab shown.
    if (!GridEventsEnabled() || cbCumulativeBy->currentIndex() < 0 || PC2->currentWidget() != tsCumulative)
        return;
    // The totals do not depend on the grouping.
    RunCommand([this] { rebuildCumulativeBehindBox(false); });
}

void TfrmZentaroCollection::tmrCumulativeTimer()
{
    // Stopped first so that one start gives one rebuild: the rebuild processes events, and a
    // running timer could fire again in the middle of it.
    tmrCumulative->stop();
    RunCommand([this] { rebuildCumulativeBehindBox(true); });
}
