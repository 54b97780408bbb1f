// In-place editing of the details grid vgDetails and of the list views: a double-click makes
// the one details row under the mouse editable (never the computed and system rows), or, in
// the list, edits the cell in place or runs the item editor as the settings say; the edit is
// saved when the row is posted (the main list's after-post handler,
// FormZentaroCollectionRowEvents.cpp); Enter and leaving the grid end the editing. Lookup rows
// take their choices from the lists of TDMZentaroList when their editor opens.

#include "collection/FormZentaroCollection.h"

#include "data/DataModuleZentaroList.h"
#include "collection/ZentaroCollectionListViews.h"
#include "data/ZentaroSave.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroOpenUrl.h"
#include "framework/ZentaroPageHost.h"
#include "platform/ui/GridView.h"
#include "framework/HvxFunctions.h"
#include "platform/data/Query.h"
#include "platform/ui/PropertyGrid.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QTableView>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <array>
#include <functional>

namespace {

// The rows a double-click never makes editable: computed, system and sum rows.
const std::array<const char*, 15> kNeverEditableDetailsRows = {
    "INDEX_AUTO_SHOW", "UNIQUE_NUMBER", "SUM_QUANTITY_HAVE", "SUM_QUANTITY_WISH", "SUM_QUANTITY_TRADE",
    "SUM_QUANTITY_SELL", "SUM_VALUE_SELL", "SUM_VALUE_PRICE", "SUM_VALUE_ESTIMATE_VALUE", "SUM_VALUE_CATALOG",
    "SUM_VALUE_CATALOG_2", "SUM_PURCHASE_SUM", "SUM_SALE_SUM", "RECORD_ADDED", "RECORD_LAST_EDIT"};

// The value rows edited with a combo box over a list of the values in the collection.
struct TValueList
{
    const char* field;
    Query* TDMZentaroList::*list;
    void (TDMZentaroList::*open)(bool);
};
const std::array<TValueList, 15> kValueLists = {{
    {"SERIES", &TDMZentaroList::tabSeries, &TDMZentaroList::SetDataSetSeries},
    {"DENOMINATION", &TDMZentaroList::tabDenomination, &TDMZentaroList::SetDataSetDenomination},
    {"CURRENCY", &TDMZentaroList::tabCurrency, &TDMZentaroList::SetDataSetCurrency},
    {"MINT", &TDMZentaroList::tabMint, &TDMZentaroList::SetDataSetMint},
    {"DISTRIBUTION", &TDMZentaroList::tabDistribution, &TDMZentaroList::SetDataSetDistribution},
    {"COMPOSITION", &TDMZentaroList::tabComposition, &TDMZentaroList::SetDataSetComposition},
    {"COMPOSITION_DETAILS", &TDMZentaroList::tabCompositionDetails, &TDMZentaroList::SetDataSetCompositionDetails},
    {"EDGE", &TDMZentaroList::tabEdge, &TDMZentaroList::SetDataSetEdge},
    {"RIM", &TDMZentaroList::tabRim, &TDMZentaroList::SetDataSetRim},
    {"SHAPE", &TDMZentaroList::tabShape, &TDMZentaroList::SetDataSetShape},
    {"ORIENTATION", &TDMZentaroList::tabOrientation, &TDMZentaroList::SetDataSetOrientation},
    {"MOTIF_OBVERSE", &TDMZentaroList::tabMotifObverse, &TDMZentaroList::SetDataSetMotifObverse},
    {"MOTIF_REVERSE", &TDMZentaroList::tabMotifReverse, &TDMZentaroList::SetDataSetMotifReverse},
    {"GROUP_NAME", &TDMZentaroList::tabGroup, &TDMZentaroList::SetDataSetGroupName},
    {"CUSTOM3", &TDMZentaroList::tabCustom3, &TDMZentaroList::SetDataSetCustom3},
}};

bool isInside(const QWidget* AWidget, const QWidget* AContainer)
{
    for (const QWidget* w = AWidget; w; w = w->parentWidget())
        if (w == AContainer)
            return true;
    return false;
}

// The rows' area of an item view (a press there is on the rows, not in an open editor).
bool isViewport(const QWidget* AWidget)
{
    const auto* view = AWidget ? qobject_cast<const QAbstractItemView*>(AWidget->parentWidget()) : nullptr;
    return view && view->viewport() == AWidget;
}

// Hands every mouse press of the program to the page while it edits in place: a press on a
// widget that takes no focus (a ribbon button, a picture) leaves the edited grid as surely as
// a click into another control.
class TEditPressWatch : public QObject
{
public:
    TEditPressWatch(std::function<void(QWidget*)> APressed, QObject* AParent)
        : QObject(AParent), m_pressed(std::move(APressed))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::MouseButtonPress && AWatched->isWidgetType())
            m_pressed(static_cast<QWidget*>(AWatched));
        return false;
    }

private:
    std::function<void(QWidget*)> m_pressed;
};

} // namespace

bool TfrmZentaroCollection::DetailsRowNeverEditable(const QString& ARowName)
{
    for (const char* name : kNeverEditableDetailsRows)
        if (ARowName == QLatin1String(name))
            return true;
    return false;
}

void TfrmZentaroCollection::connectDetailsGrid()
{
    connect(vgDetails, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& AIndex) { vgDetailsDblClick(vgDetails->rowName(AIndex)); });
    connect(vgDetails, &PropertyGrid::editorOpening, this, &TfrmZentaroCollection::vgDetailsEditing);
    connect(vgDetails, &PropertyGrid::rowButtonClicked, this, &TfrmZentaroCollection::vgDetailsButtonClick);
    connect(vgDetails, &PropertyGrid::valueChanged, this, [this](const QString& AName, const QVariant&) {
        if (AName == QLatin1String("COU_ID")) {
            tmrDetailsCountryValidate->stop();
            tmrDetailsCountryValidate->start();
        }
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* AOld, QWidget* ANew) {
        if (FDetailsEdit && isInside(AOld, vgDetails) && !isInside(ANew, vgDetails))
            vgDetailsExit();
        if (FMainGridEdit && isInside(AOld, dbgList) && !isInside(ANew, dbgList))
            dbgListExit();
    });
    connect(dbgList, &TZentaroCollectionListViews::cellDoubleClicked, this,
            [this](const QModelIndex& ACell, const QString& AField) { tvListOnDblClick(ACell, AField); });
    // Another row ends the editing of the list (its pending edit was posted with the move).
    connect(dbgList, &TZentaroCollectionListViews::currentRowChanged, this, [this] {
        if (FMainGridEdit)
            SetListEditing(false);
    });
    vgDetails->installEventFilter(this);
    new TEditPressWatch([this](QWidget* ATarget) { EditingMousePress(ATarget); }, this);
}

void TfrmZentaroCollection::EditingMousePress(QWidget* ATarget)
{
    if (!FMainGridEdit && !FDetailsEdit)
        return;
    // A press in a modal window (a message of the save itself) leaves the editing alone.
    if (QApplication::activeModalWidget())
        return;
    // A press on the rows of a list view saves a pending in-place edit first (the open
    // editor, if any, committed its text when it lost the focus to the press).
    if (isInside(ATarget, dbgList) && isViewport(ATarget)) {
        ApplyMainDataSet();
        return;
    }
    // A press outside an edited grid leaves it: an editor still open gives up the focus, which
    // commits its text and ends the editing as leaving the grid does; else the grid is left
    // at once.
    auto leave = [ATarget](QWidget* AGrid, const std::function<void()>& AExit) {
        if (isInside(ATarget, AGrid))
            return;
        QWidget* focus = QApplication::focusWidget();
        if (focus && isInside(focus, AGrid) && !qobject_cast<QAbstractItemView*>(focus) && !isViewport(focus))
            focus->clearFocus();
        else
            AExit();
    };
    if (FMainGridEdit)
        leave(dbgList, [this] { dbgListExit(); });
    if (FDetailsEdit)
        leave(vgDetails, [this] { vgDetailsExit(); });
}

bool TfrmZentaroCollection::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == vgDetails && AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(AEvent)->key();
        if (FDetailsEdit && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            tmrDetailsKeyDown->stop();
            tmrDetailsKeyDown->start();
        }
    }
    return THvxTDIChildForm::eventFilter(AWatched, AEvent);
}

void TfrmZentaroCollection::vgDetailsDblClick(const QString& ARowName)
{
    if (ARowName.isEmpty() || DetailsRowNeverEditable(ARowName) || !tabCollectionList->active()
        || tabCollectionList->isEmpty())
        return;
    const QModelIndex value = vgDetails->valueIndex(ARowName);
    if (!value.isValid())
        return;
    vgDetails->setCurrentIndex(value);
    vgDetails->setEditingRow(ARowName);
    FDetailsEdit = true;
    vgDetails->edit(value);
}

void TfrmZentaroCollection::vgDetailsEditing(const QString& ARowName)
{
    if (!DMZentaroList)
        return;
    RunCommand([&] {
        if (ARowName == QLatin1String("COU_ID")) {
            Query& countries = *DMZentaroList->tabCountry;
            if (!countries.active())
                DMZentaroList->SetDataSetCountry(true);
            QStringList names;
            QVariantList ids;
            const int id = countries.fieldIndex(QStringLiteral("ID"));
            const int name = countries.fieldIndex(QStringLiteral("NAME"));
            for (int row = 0; row < countries.recordCount(); ++row) {
                ids << countries.valueAt(row, id);
                names << countries.valueAt(row, name).toString();
            }
            vgDetails->setChoices(ARowName, names, ids);
            return;
        }
        for (const TValueList& v : kValueLists) {
            if (ARowName != QLatin1String(v.field))
                continue;
            Query& list = *(DMZentaroList->*v.list);
            if (!list.active())
                (DMZentaroList->*v.open)(true);
            QStringList values;
            const int column = list.fieldIndex(ARowName);
            for (int row = 0; column >= 0 && row < list.recordCount(); ++row) {
                const QString text = list.valueAt(row, column).toString();
                if (!text.trimmed().isEmpty())
                    values << text;
            }
            vgDetails->setChoices(ARowName, values);
            return;
        }
    });
}

void TfrmZentaroCollection::vgDetailsExit()
{
    if (!FDetailsEdit)
        return;
    if (tabCollectionList->active() && tabCollectionList->isEditing())
        RunCommand([this] { tabCollectionList->post(); });
    else
        SetDetailsEditing(false);
}

void TfrmZentaroCollection::tvListOnDblClick(const QModelIndex& ACell, const QString& AField)
{
    // Shift and Ctrl extend the selection.
    if (IsShiftPressed() || IsCtrlPressed())
        return;
    // The marks take single clicks.
    if (AField == QLatin1String("STATUS_NAME") || AField == QLatin1String("STATUS_CUSTOM_NAME"))
        return;
    // A card row's caption is no column: with in-place editing allowed it switches the card's
    // editing on, otherwise it opens the item editor.
    const bool opensEditor = AField == QLatin1String("NAME_YEAR") || AField.startsWith(QLatin1String("IMAGE_FRONT"))
                             || AField.startsWith(QLatin1String("IMAGE_BACK"));
    if (!opensEditor && Settings->MainDataSetDblClickTableEdit) {
        // The view's own double-click trigger (a table's edit trigger, a card's row editor),
        // now on, opens the cell's editor.
        FMainGridEdit = true;
        SetListEditing(true);
        return;
    }
    if (ACell.isValid())
        acnEditSingle->trigger();
}

void TfrmZentaroCollection::dbgListExit()
{
    if (!FMainGridEdit)
        return;
    if (tabCollectionList->active() && tabCollectionList->isEditing())
        RunCommand([this] { tabCollectionList->post(); });
    else
        SetListEditing(false);
}

QUrl TfrmZentaroCollection::WebLinkUrl(const QString& AValue)
{
    return WebLinkAddress(AValue);
}

void TfrmZentaroCollection::OpenWebLink(const QString& AValue)
{
    if (AValue.trimmed().isEmpty())
        return;
    const QUrl url = WebLinkUrl(AValue);
    if (!url.isValid()) {
        ShowWarning(tr("Only web addresses (http or https) are opened from a web link:") + QLatin1Char('\n')
                    + AValue.trimmed());
        return;
    }
    OpenUrl(url);
}

void TfrmZentaroCollection::vgDetailsButtonClick(const QString& ARowName)
{
    if (ARowName == QLatin1String("COU_ID")) {
        if (TZentaroPageHost* host = ZentaroPageHost())
            host->TriggerCommand(QStringLiteral("acnDataCountry"));
        return;
    }
    if (ARowName.startsWith(QLatin1String("WEB_LINK")) && tabCollectionList->active() && !tabCollectionList->isEmpty())
        OpenWebLink(tabCollectionList->fieldByName(ARowName).asString());
}
