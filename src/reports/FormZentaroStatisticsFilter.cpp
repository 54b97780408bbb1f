// The statistics page's quick filter: the status list of the quick-filter pane with its check
// rules and delayed reload, and the filter panel above the chart with its commands. The WHERE
// text itself is data/ZentaroStatisticsFilter.h; the page fills its state from the controls.

#include "reports/FormZentaroStatistics.h"

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroFilterLookups.h"
#include "data/ZentaroStatisticsFilter.h"
#include "data/ZentaroStatusFilterList.h"
#include "data/ZentaroStatusLists.h"
#include "framework/DataModuleHalvard.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroPageHost.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/CheckCombo.h"
#include "platform/ui/NavigationBar.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <numeric>

namespace {

// The panel's height is also its state: FilterPanelExpanded compares it with ExpandedHeight and
// SetFilterCaptionColor with CollapsedHeight. A third height would count as not expanded and still
// turn the caption red.
constexpr int CollapsedHeight = 39;
constexpr int ExpandedHeight = 145;
// Height of the status box when folded. imgbtnStatusMouseDown tells folded from open by comparing
// the box's maximum height with this value.
constexpr int StatusBoxFolded = 21;
// Item data role that holds a status's ID. Group rows do not get it, and statusTreeItemChanged
// ignores items without it.
constexpr int IdRole = Qt::UserRole + 1;

// This text is written into the search box as real content and later compared with the box's text
// to recognise "no search", so writing and comparing must both take it from here.
QString placeholderText()
{
    return QCoreApplication::translate("TfrmZentaroStatistics", "Filter Records");
}

// A QDateEdit has no empty state, so its minimum date stands for "no date". ResetQuickFilterInputs
// sets that date, and BuildWhereClause turns it into a null QDate.
bool dateGiven(const QDateEdit* AEdit)
{
    return AEdit->date() != AEdit->minimumDate();
}

// The search box's text colour lives in its own style sheet (the panel's colours are style
// sheets too, which would reset a palette).
void setTextColour(QLineEdit* AEdit, const QColor& AColour)
{
    AEdit->setStyleSheet(QStringLiteral("QLineEdit { color: %1; }").arg(AColour.name()));
}

} // namespace

// The scope object is created inside the guarded call, so it lives exactly as long as AWork and is
// released even if AWork throws. The lambda captures by reference and therefore relies on guarded
// running it before it returns.
template <class F>
void TfrmZentaroStatistics::reloadInWaitBox(F&& AWork)
{
    guarded([&] {
        ReloadScope scope(*this, FfrmZentaroDlgLoading);
        AWork();
    });
}

// ---------------------------------------------------------------------------------------------
// Wiring

void TfrmZentaroStatistics::connectFilterPanel()
{
    connect(acnAdvancedFilter, &QAction::triggered, this, [this] { acnAdvancedFilterExecute(); });
    connect(acnClearFilter, &QAction::triggered, this, [this] { acnClearFilterExecute(); });
    // Button 0 searches and button 1 clears. The box's own actions and the two tool buttons share
    // one handler, since acnAdvancedFilterExecute shows one pair or the other depending on the
    // panel's height.
    connect(btnFilterStringSearch, &QAction::triggered, this, [this] { dbeFilterStringPropertiesButtonClick(0); });
    connect(btnFilterStringClear, &QAction::triggered, this, [this] { dbeFilterStringPropertiesButtonClick(1); });
    connect(btnSearch, &QToolButton::clicked, this, [this] { dbeFilterStringPropertiesButtonClick(0); });
    connect(btnSearchClear, &QToolButton::clicked, this, [this] { dbeFilterStringPropertiesButtonClick(1); });
    // The mouse and key handlers of the toggles, the search box and the check editors run in
    // the page's event filter (installed on the application for the chart's wheel).
    for (TCollectionCheckCombo* c : dbeFilterParCheck) {
        connect(c, &TCollectionCheckCombo::checksChanged, this, [c] { c->setToolTip(c->checkedText()); });
    }
    connect(dbeFilterParStatus, &TCollectionCheckCombo::checksChanged, this,
            [this] { dbeFilterParStatus->setToolTip(dbeFilterParStatus->checkedText()); });
    // SetFilterOptions clears and refills these three boxes, which changes their index as well.
    // The FHandlers test keeps such changes by code from calling the handler again in the middle
    // of the refill.
    for (QComboBox* c : cbParFilter)
        connect(c, &QComboBox::currentIndexChanged, this, [this, c] {
            if (FHandlers)
                cbParFilterPropertiesEditValueChanged(c);
        });
    for (QComboBox* c : {cbParFilterYear, cbParFilterDate1, cbParFilterDate2, cbFilterParValue1, cbFilterParValue2,
                         cbFilterParQuantity1})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { SetFilterComboHints(); });
    connect(dbgViewByStatus, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* AItem, int) { statusTreeItemChanged(AItem); });
    connect(tmrViewByListStatus, &QTimer::timeout, this, [this] { tmrViewByListStatusTimer(); });
}

bool TfrmZentaroStatistics::FilterPanelExpanded() const
{
    return panFilter->height() == ExpandedHeight;
}

// ---------------------------------------------------------------------------------------------
// The status list

void TfrmZentaroStatistics::SetViewByStatusGrid(bool ALocate)
{
    if (!ZentaroDatabaseOpen())
        return;
    const HourGlass hourGlass;
    // A local object whose destructor redraws the tree on every way out from here, including an
    // exception during the reload, so the tree matches whatever the two datasets hold by then. It
    // is declared after the hour glass and so runs while that is still showing.
    struct Refill
    {
        TfrmZentaroStatistics* page;
        ~Refill() { page->fillStatusTree(); }
    } refill{this};
    ReloadStatusFilterLists(*DMZentaro, *tabViewByStatusGroup, *tabViewByStatusList, ALocate,
                            Settings->ApplicationLanguage == 11, {tr("System"), tr("all"), tr("undefined")});
}

void TfrmZentaroStatistics::StatusesInUseChanged()
{
    // Before the form is shown, or while the list is closed, there is nothing to bring up to date.
    // Otherwise both places that offer statuses are refreshed together: the quick filter's tree
    // and the panel's status editor.
    if (!FFormShow || !tabViewByStatusList->active())
        return;
    guarded([this] {
        SetViewByStatusGrid(true);
        SetStatusFilter();
    });
}

void TfrmZentaroStatistics::DetachViewByViews()
{
    // The timer goes first, so that a waiting check does not fire after the datasets are closed.
    // FFillingStatusTree is left set on purpose of the same kind: item changes are ignored until
    // the next fillStatusTree resets it.
    tmrViewByListStatus->stop();
    FFillingStatusTree = true;
    dbgViewByStatus->clear();
    tabViewByStatusList->close();
    tabViewByStatusGroup->close();
}

void TfrmZentaroStatistics::fillStatusTree()
{
    // Setting texts, flags and check states would emit itemChanged for each item. Without the
    // block and the flag, filling the tree would write back to the dataset and start the reload
    // timer.
    const QSignalBlocker block(dbgViewByStatus);
    FFillingStatusTree = true;
    dbgViewByStatus->clear();
    const DataSet& groups = *tabViewByStatusGroup;
    const DataSet& list = *tabViewByStatusList;
    // With either dataset closed the tree simply stays empty; the flag is still reset at the end.
    if (groups.active() && list.active()) {
        const int gId = groups.fieldIndex(QStringLiteral("ID"));
        const int gName = groups.fieldIndex(QStringLiteral("NAME"));
        const int gPos = groups.fieldIndex(QStringLiteral("POS"));
        const int sId = list.fieldIndex(QStringLiteral("ID"));
        const int sGroup = list.fieldIndex(QStringLiteral("GROUP_ID"));
        const int sPos = list.fieldIndex(QStringLiteral("POS"));
        const int sShow = list.fieldIndex(QStringLiteral("NAME_SHOW"));
        const int sColour = list.fieldIndex(QStringLiteral("COLOR_INDEX"));
        const int sChecked = list.fieldIndex(QStringLiteral("CHECKED"));
        // Groups by POS ("System" is 0), statuses by POS within their group.
        std::vector<int> groupRows(size_t(groups.recordCount()));
        std::iota(groupRows.begin(), groupRows.end(), 0);
        // Row numbers are sorted, not the dataset, so its order and current row stay as they are.
        // POS values 2, 0, 1 in rows 0, 1, 2 give the order 1, 2, 0. Rows with equal POS keep the
        // dataset's order because the sort is stable.
        std::stable_sort(groupRows.begin(), groupRows.end(), [&](int a, int b) {
            return groups.valueAt(a, gPos).toInt() < groups.valueAt(b, gPos).toInt();
        });
        QHash<qint64, QTreeWidgetItem*> items;
        for (int row : groupRows) {
            auto* item = new QTreeWidgetItem(dbgViewByStatus);
            item->setText(0, groups.valueAt(row, gName).toString());
            QFont bold = item->font(0);
            bold.setBold(true);
            item->setFont(0, bold);
            // Enabled only: a group heading can be neither selected nor checked.
            item->setFlags(Qt::ItemIsEnabled);
            items.insert(groups.valueAt(row, gId).toLongLong(), item);
        }
        std::vector<int> statusRows(size_t(list.recordCount()));
        std::iota(statusRows.begin(), statusRows.end(), 0);
        std::stable_sort(statusRows.begin(), statusRows.end(), [&](int a, int b) {
            return list.valueAt(a, sPos).toInt() < list.valueAt(b, sPos).toInt();
        });
        for (int row : statusRows) {
            QTreeWidgetItem* group = items.value(list.valueAt(row, sGroup).toLongLong());
            // A status whose GROUP_ID matches no group gets no tree item. Its row stays in the
            // dataset, and its CHECKED value still counts in BuildWhereClause and the caption.
            if (!group)
                continue;
            auto* item = new QTreeWidgetItem(group);
            item->setText(0, list.valueAt(row, sShow).toString());
            item->setData(0, IdRole, list.valueAt(row, sId).toLongLong());
            // A null colour has to be told apart from colour 0, because toInt would turn null into
            // 0 and show the first icon. Null becomes -1, which fails the range test below and
            // leaves the item without an icon.
            const int colour = list.valueAt(row, sColour).isNull() ? -1 : list.valueAt(row, sColour).toInt();
            if (DMHalvard && colour >= 0 && colour <= 16)
                item->setIcon(0, DMHalvard->ImageListStatusCustomColors.icon(colour));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(0, list.valueAt(row, sChecked).toInt() == 1 ? Qt::Checked : Qt::Unchecked);
        }
    }
    dbgViewByStatus->expandAll();
    FFillingStatusTree = false;
}

void TfrmZentaroStatistics::statusTreeItemChanged(QTreeWidgetItem* AItem)
{
    if (FFillingStatusTree || !AItem || !AItem->data(0, IdRole).isValid() || !tabViewByStatusList->active())
        return;
    // The edit below works on the current row, so the dataset must first be moved to the status
    // that was clicked. If the ID is no longer there, nothing is written and no reload is started.
    if (!tabViewByStatusList->locate(QStringLiteral("ID"), AItem->data(0, IdRole)))
        return;
    tabViewByStatusList->edit();
    tabViewByStatusList->fieldByName(QStringLiteral("CHECKED")).setAsInteger(AItem->checkState(0) == Qt::Checked ? 1 : 0);
    tabViewByStatusList->post();
    // Every check starts the wait anew, so a burst of checks reloads once.
    tmrViewByListStatus->stop();
    tmrViewByListStatus->start();
}

// Settles the ticks in the dataset, where ID -1 is the "all" row, and then redraws the tree, which
// is only a copy of the dataset and does not follow it by itself. The result tells the timer
// whether the page has to be reloaded; a closed or empty list gives false.
bool TfrmZentaroStatistics::ApplyStatusListCheck()
{
    Query& list = *tabViewByStatusList;
    if (!list.active() || list.isEmpty())
        return false;
    const bool result = SettleStatusTicks(list, QVariant(-1), [](const Field& f) { return f.asLargeInt() == -1; });
    fillStatusTree();
    return result;
}

void TfrmZentaroStatistics::tmrViewByListStatusTimer()
{
    tmrViewByListStatus->stop();
    // Starts as false so that a check that does not run to its end leads to no reload. The check
    // has a guarded call of its own, and the wait box comes up only once a reload is known to be
    // needed.
    bool reload = false;
    guarded([&] { reload = ApplyStatusListCheck(); });
    if (!reload)
        return;
    reloadInWaitBox([this] {
        SetDataSetStatistics();
        UpdateStatusFilterCaption();
    });
    if (dbgViewByStatus->isVisible() && dbgViewByStatus->isEnabled())
        dbgViewByStatus->setFocus();
}

// Builds the caption from the ticked rows in dataset order. Ticks on ID -2 and on a status named
// Sold give "Status: undefined, Sold". A tick on ID -1 means all statuses, so it ends the loop and
// empties the caption, as does having no tick at all.
void TfrmZentaroStatistics::UpdateStatusFilterCaption()
{
    if (!tabViewByStatusList->active())
        return;
    const DataSet& list = *tabViewByStatusList;
    const int id = list.fieldIndex(QStringLiteral("ID"));
    const int name = list.fieldIndex(QStringLiteral("NAME"));
    const int checked = list.fieldIndex(QStringLiteral("CHECKED"));
    QStringList names;
    bool all = false;
    for (int row = 0; row < list.recordCount() && !all; ++row) {
        if (list.valueAt(row, checked).toInt() != 1)
            continue;
        const qint64 rowId = list.valueAt(row, id).toLongLong();
        if (rowId == -1)
            all = true;
        else
            names << (rowId == -2 ? tr("undefined") : list.valueAt(row, name).toString());
    }
    const QString text = all || names.isEmpty() ? QString() : tr("Status") + QStringLiteral(": ") + names.join(QStringLiteral(", "));
    labFilterCaption->setText(text);
    labFilterCaption->setToolTip(text);
    labFilterCaption->setVisible(!text.isEmpty());
    // An empty caption means the status list does not narrow the data. acnClearFilterExecute reads
    // this flag to decide whether clearing needs a reload, so this method has to run after the
    // ticks have changed.
    FQuickFilterActive = !text.isEmpty();
    SetFilterCaptionColor();
}

void TfrmZentaroStatistics::SetFilterCaptionColor()
{
    // Depends on both the filter flag and the panel's height, so it must be called again after
    // either one changes. The caption is dark blue only when no panel filter is active and the
    // panel is collapsed.
    const bool red = FMainFilterActive || panFilter->height() != CollapsedHeight;
    labFilterCaption->setStyleSheet(red ? QStringLiteral("color: #ff0000;") : QStringLiteral("color: #000080;"));
}

void TfrmZentaroStatistics::ResetStatusListChecks()
{
    Query& list = *tabViewByStatusList;
    if (!list.active())
        return;
    // Through the dataset: the tree is redrawn without signals, so the timer stays idle.
    {
        DataSet::ControlsDisabled frozen(list);
        const int checked = list.fieldIndex(QStringLiteral("CHECKED"));
        for (int row = 0; row < list.recordCount(); ++row)
            if (list.valueAt(row, checked).toInt() == 1) {
                // Record numbers count from 1 while valueAt counts rows from 0, so row 0 is record
                // 1. Only ticked rows are visited and edited.
                list.setRecNo(row + 1);
                list.edit();
                list.field(checked).setAsInteger(0);
                list.post();
            }
        list.first();
        // The list ends with just the "all" row ticked. If that row is missing, no tick is left,
        // which UpdateStatusFilterCaption also treats as no status filter.
        if (list.locate(QStringLiteral("ID"), -1)) {
            list.edit();
            list.field(checked).setAsInteger(1);
            list.post();
        }
    }
    fillStatusTree();
}

// ---------------------------------------------------------------------------------------------
// The panel's status editor and parameter filters

void TfrmZentaroStatistics::SetStatusFilter()
{
    if (!ZentaroDatabaseOpen())
        return;
    QList<qint64> checked;
    // The ticks are remembered by status ID before clearItems drops them, and are set again below
    // for the statuses still offered. A status that is no longer in use loses its tick.
    if (!dbeFilterParStatus->checkedText().trimmed().isEmpty())
        checked = dbeFilterParStatus->checkedTags();
    const HourGlass hourGlass;
    const QList<TStatusChoice> choices = TZentaroStatusLists::UsedStatusChoices(*DMZentaro->FDConnection1);
    {
        const QSignalBlocker block(dbeFilterParStatus);
        dbeFilterParStatus->clearItems();
        for (const TStatusChoice& choice : choices) {
            // A name of up to 13 characters is used whole as the short text. From 14 characters on
            // it is cut with a limit of 10 and gets three dots, while the list itself keeps the
            // full name.
            const QString shortText = choice.name.size() < 14 ? choice.name : TrimAndCut(choice.name, 10) + QStringLiteral("...");
            dbeFilterParStatus->addCheckItem(choice.name, shortText, choice.id);
            if (checked.contains(choice.id))
                dbeFilterParStatus->setChecked(dbeFilterParStatus->itemCount() - 1, true);
        }
    }
    dbeFilterParStatus->update();
}

Query* TfrmZentaroStatistics::GetFilterLookupDataSet(const QString& ACaption) const
{
    // This state is never used to build a filter; it only carries the names needed to turn the
    // caption shown on screen, which may be translated or renamed, back into the parameter's own
    // name. The lists are looked up by that own name.
    TStatisticsFilterState names;
    names.renameCustom3 = Settings->RenameCustom3;
    names.catalogue = DMZentaroTemp ? StatisticsFilterCatalogue(*DMZentaroTemp->cdsFilterParameters)
                                    : QList<TStatisticsFilterParameter>();
    const QString own = StatisticsParameterOwnName(names, ACaption);
    // Only the lists of the table (the values in use); "Album Page" has none here.
    return own == QLatin1String("Album Page") ? nullptr : FilterParameterList(own);
}

QString TfrmZentaroStatistics::GetFilterFieldName(const QString& ACaption) const
{
    TStatisticsFilterState names;
    names.renameCustom3 = Settings->RenameCustom3;
    names.catalogue = DMZentaroTemp ? StatisticsFilterCatalogue(*DMZentaroTemp->cdsFilterParameters)
                                    : QList<TStatisticsFilterParameter>();
    const QString own = StatisticsParameterOwnName(names, ACaption);
    // Empty wherever GetFilterLookupDataSet returns null for the same caption. The two results
    // belong together, and callers test both before reading the list.
    return own == QLatin1String("Album Page") || !FilterParameterList(own) ? QString() : FilterParameterListField(own);
}

void TfrmZentaroStatistics::SetFilterOptions(const QString& AParFilter1, const QString& AParFilter2,
                                             const QString& AParFilter3)
{
    if (!DMZentaroTemp)
        return;
    const HandlersOff off(FHandlers);
    static const char* const blanks[] = {QT_TR_NOOP("Country"), QT_TR_NOOP("Location"), QT_TR_NOOP("Album")};
    const std::array<QString, 3> given{AParFilter1, AParFilter2, AParFilter3};
    std::array<QString, 3> wanted;
    // An empty argument means "keep what the box shows", and a blank box falls back to its default
    // name. All three choices are worked out before any box is cleared, since clearing would lose
    // the texts and each box needs the other two choices.
    for (size_t i = 0; i < 3; ++i) {
        wanted[i] = given[i].isEmpty() ? cbParFilter[i]->currentText() : given[i];
        if (wanted[i].trimmed().isEmpty())
            wanted[i] = tr(blanks[i]);
    }
    const std::pair<const QString*, std::pair<const char*, const char*>> renames[] = {
        {&Settings->RenameCustomCode, {"Custom Code", " - COD"}}, {&Settings->RenameCatalog, {"Catalog No.", " - CAT"}},
        {&Settings->RenameCatalog2, {"Catalog 2 No.", " - CAT2"}}, {&Settings->RenameCustom1, {"Custom 1", " - C1"}},
        {&Settings->RenameCustom2, {"Custom 2", " - C2"}}, {&Settings->RenameCustom3, {"Custom 3", " - C3"}}};
    QStringList captions;
    for (const TStatisticsFilterParameter& row : StatisticsFilterCatalogue(*DMZentaroTemp->cdsFilterParameters)) {
        if (row.type == fptDate)
            continue;
        QString caption = row.name;
        // A parameter the user has renamed is shown under that name plus a fixed suffix:
        // RenameCatalog set to "Ref" gives "Ref - CAT". The suffix keeps two parameters apart even
        // if both were given the same name. A blank setting leaves the catalogue's name.
        for (const auto& [setting, names] : renames)
            if (row.own == QLatin1String(names.first) && !setting->trimmed().isEmpty())
                caption = *setting + QLatin1String(names.second);
        captions << caption;
    }
    for (size_t i = 0; i < 3; ++i) {
        QComboBox* c = cbParFilter[i];
        c->clear();
        // Each box leaves out what the other two have chosen, so no parameter can be picked twice.
        // With Country, Location and Album chosen, the first box (i = 0) skips entries 1 and 2,
        // Location and Album, and still offers Country.
        for (const QString& caption : std::as_const(captions))
            if (caption != wanted[(i + 1) % 3] && caption != wanted[(i + 2) % 3])
                c->addItem(caption);
        c->setCurrentIndex(c->findText(wanted[i]));
        // A choice that is not among the captions is kept as edit text, so refilling does not
        // silently switch the box to another parameter.
        if (c->currentIndex() < 0)
            c->setEditText(wanted[i]);
    }
}

void TfrmZentaroStatistics::InitFilterParameters()
{
    {
        const HandlersOff off(FHandlers);
        // The defaults leave each other out of the lists from the start.
        SetFilterOptions(tr("Country"), tr("Distribution"), tr("Currency"));
        for (size_t i = 0; i < 3; ++i) {
            dbeFilterParCheck[i]->show();
            dbeFilterParEdit[i]->hide();
        }
    }
    // The boxes' change handler was switched off during the setup above, so the tool tips are
    // brought up to date here.
    SetFilterComboHints();
}

void TfrmZentaroStatistics::SetFilterComboHints()
{
    for (QComboBox* c : {cbParFilterYear, cbParFilterDate1, cbParFilterDate2, cbFilterParValue1, cbFilterParValue2,
                         cbFilterParQuantity1, cbParFilter[0], cbParFilter[1], cbParFilter[2]})
        c->setToolTip(c->currentText());
}

void TfrmZentaroStatistics::cbParFilterPropertiesEditValueChanged(QComboBox* ACombo)
{
    // Read before the focus moves, because moving it can close the drop-down list. An open list
    // means the user picked with the mouse or from the popup, and only then does the focus go on
    // to the parameter's editor; otherwise it stays in the box.
    const bool dropped = ACombo->view() && ACombo->view()->isVisible();
    if (dropped)
        dbeTemp->setFocus();
    // Refills all three boxes: the other two lose the new choice and get the old one back. The
    // changed box keeps its text, which the next call reads to choose the editor.
    SetFilterOptions();
    SetFilterParameterEditor(ACombo, dropped);
    SetFilterComboHints();
}

void TfrmZentaroStatistics::SetFilterParameterEditor(QComboBox* ACombo, bool AFocus)
{
    // The Tag property numbers the boxes 1 to 3, while the arrays count from 0. A missing property
    // reads as 0 and is turned away by the range test.
    const int tag = ACombo->property("Tag").toInt();
    if (tag < 1 || tag > 3 || !DMZentaroTemp)
        return;
    const size_t i = size_t(tag - 1);
    TStatisticsFilterState names;
    names.renameCustomCode = Settings->RenameCustomCode;
    names.renameCatalog = Settings->RenameCatalog;
    names.renameCatalog2 = Settings->RenameCatalog2;
    names.renameCustom1 = Settings->RenameCustom1;
    names.renameCustom2 = Settings->RenameCustom2;
    names.renameCustom3 = Settings->RenameCustom3;
    names.catalogue = StatisticsFilterCatalogue(*DMZentaroTemp->cdsFilterParameters);
    const QString own = StatisticsParameterOwnName(names, ACombo->currentText());
    int type = -1;
    for (const TStatisticsFilterParameter& row : std::as_const(names.catalogue))
        if (row.own == own)
            type = row.type;
    if (type < 0)
        return;  // not in the list: both editors stay
    const bool text = type == fptText;
    dbeFilterParEdit[i]->setVisible(text);
    dbeFilterParCheck[i]->setVisible(!text);
    // The cast gives both branches a common type, since the two editors are different widget
    // classes.
    if (AFocus)
        (text ? static_cast<QWidget*>(dbeFilterParEdit[i]) : dbeFilterParCheck[i])->setFocus();
    // A text entry survives a change from one text parameter to another, but not a change to a
    // check list.
    if (!text)
        dbeFilterParEdit[i]->clear();
    // The old parameter's values are dropped in either case. The empty box then differs in count
    // from any list that has rows, which makes RefreshParameterCheckList fill it.
    dbeFilterParCheck[i]->clearItems();
}

void TfrmZentaroStatistics::RefreshParameterCheckList(TCollectionCheckCombo* ACheck)
{
    const int tag = ACheck->property("Tag").toInt();
    if (tag < 1 || tag > 3 || !ZentaroDatabaseOpen() || !DMZentaroList)
        return;
    const HourGlass hourGlass;
    const QString caption = cbParFilter[size_t(tag - 1)]->currentText();
    Query* list = GetFilterLookupDataSet(caption);
    const QString field = GetFilterFieldName(caption);
    if (!list || field.isEmpty())
        return;
    if (!list->active())
        DMZentaroList->OpenValueListsTogether({list});
    const int valueField = list->fieldIndex(field);
    // Tested after the attempt to open, so a list that did not open or that lacks the value's
    // field leaves the box as it was.
    if (!list->active() || valueField < 0)
        return;
    // Three tests decide whether the box must be refilled, and the first hit is enough: the list's
    // change mark, a different count, and finally a comparison by value.
    bool changed = TakeListChangeMark(*list, 2);
    if (!changed && list->recordCount() != ACheck->itemCount())
        changed = true;
    // Looks only for box items missing from the list. With equal counts and no repeated values
    // that is enough: a box with A, B, C against a list with A, B, D fails on C and is refilled.
    for (int item = 0; item < ACheck->itemCount() && !changed; ++item) {
        bool found = false;
        for (int row = 0; row < list->recordCount() && !found; ++row)
            found = list->valueAt(row, valueField).toString() == ACheck->description(item);
        changed = !found;
    }
    if (!changed)
        return;
    // Ticks are carried over by their full text, not by ID, since some lists have no ID field. A
    // value that has gone from the list loses its tick.
    const QStringList checked = ACheck->checkedText().trimmed().isEmpty() ? QStringList() : ACheck->checkedDescriptions();
    const int idField = list->fieldIndex(QStringLiteral("ID"));
    const QSignalBlocker block(ACheck);
    ACheck->clearItems();
    for (int row = 0; row < list->recordCount(); ++row) {
        const QString value = list->valueAt(row, valueField).toString();
        const QString shortText = value.size() < 14 ? value : TrimAndCut(value, 10) + QStringLiteral("...");
        ACheck->addCheckItem(value, shortText, idField >= 0 ? list->valueAt(row, idField).toLongLong() : 0);
        if (checked.contains(value))
            ACheck->setChecked(ACheck->itemCount() - 1, true);
    }
    // The box's signals are blocked here, so the handler that normally sets the tool tip does not
    // run.
    ACheck->setToolTip(ACheck->checkedText());
    ACheck->update();
}

// ---------------------------------------------------------------------------------------------
// The WHERE text and the panel's state

void TfrmZentaroStatistics::BuildWhereClause(QString& AWhere)
{
    // Everything the filter depends on is copied from the controls into this plain state first;
    // BuildStatisticsWhere then works from the state alone and does not touch the page.
    TStatisticsFilterState s;
    // The status list: its checked rows in the list's order; the current row stays.
    s.statusListOpen = tabViewByStatusList->active();
    if (s.statusListOpen) {
        const int id = tabViewByStatusList->fieldIndex(QStringLiteral("ID"));
        const int checked = tabViewByStatusList->fieldIndex(QStringLiteral("CHECKED"));
        for (int row = 0; row < tabViewByStatusList->recordCount(); ++row)
            if (tabViewByStatusList->valueAt(row, checked).toInt() == 1)
                s.statusChecked << tabViewByStatusList->valueAt(row, id).toLongLong();
    }
    s.placeholder = placeholderText();
    s.searchText = dbeFilterString->text();
    // A combo box without a selection has index -1, which is read here as the first entry.
    s.searchField = qMax(0, dbeFilterFields->currentIndex());
    s.yearKind = cbParFilterYear->currentIndex();
    // Year 0 means "not given" and becomes an empty string, so a start of 1950 with the end left
    // at 0 is passed on as "1950" and "".
    s.yearFrom = dbeFilterParIssuedYearFrom->value() > 0 ? QString::number(dbeFilterParIssuedYearFrom->value()) : QString();
    s.yearTo = dbeFilterParIssuedYearTo->value() > 0 ? QString::number(dbeFilterParIssuedYearTo->value()) : QString();
    s.date1Kind = cbParFilterDate1->currentIndex();
    s.date2Kind = cbParFilterDate2->currentIndex();
    s.date1 = dateGiven(dbeFilterParDate1) ? dbeFilterParDate1->date() : QDate();
    s.date2 = dateGiven(dbeFilterParDate2) ? dbeFilterParDate2->date() : QDate();
    s.value1Kind = cbFilterParValue1->currentIndex();
    s.value2Kind = cbFilterParValue2->currentIndex();
    s.value1Operator = dbeFilterParValueType1->currentIndex();
    s.value2Operator = dbeFilterParValueType2->currentIndex();
    // The spin box's minimum stands for an empty input, which is also what ResetQuickFilterInputs
    // sets. In that case the state's value is left as it was constructed.
    if (dbeFilterParValue1->value() != dbeFilterParValue1->minimum())
        s.value1 = dbeFilterParValue1->value();
    if (dbeFilterParValue2->value() != dbeFilterParValue2->minimum())
        s.value2 = dbeFilterParValue2->value();
    s.quantityKind = cbFilterParQuantity1->currentIndex();
    s.quantityOperator = dbeFilterParQuantityType1->currentIndex();
    if (dbeFilterParQuantity1->value() != dbeFilterParQuantity1->minimum())
        s.quantity = dbeFilterParQuantity1->value();
    s.statusEditorIds = dbeFilterParStatus->checkedTags();
    s.sortCatalogNoAsInteger = Settings->SortCatalogNoAsInteger;
    s.renameCustomCode = Settings->RenameCustomCode;
    s.renameCatalog = Settings->RenameCatalog;
    s.renameCatalog2 = Settings->RenameCatalog2;
    s.renameCustom1 = Settings->RenameCustom1;
    s.renameCustom2 = Settings->RenameCustom2;
    s.renameCustom3 = Settings->RenameCustom3;
    if (DMZentaroTemp)
        s.catalogue = StatisticsFilterCatalogue(*DMZentaroTemp->cdsFilterParameters);
    for (size_t i = 0; i < 3; ++i) {
        TStatisticsParameterInput& p = s.parameters[i];
        p.caption = cbParFilter[i]->currentText();
        // isHidden reports the editor's own state, as set by SetFilterParameterEditor. isVisible
        // would also be false while the panel is collapsed or the page is not showing, and the
        // parameter would drop out of the filter although its entry is still there.
        p.textVisible = !dbeFilterParEdit[i]->isHidden();
        p.text = dbeFilterParEdit[i]->text();
        p.checkVisible = !dbeFilterParCheck[i]->isHidden();
        p.checked = dbeFilterParCheck[i]->checkedDescriptions();
        if (p.checkVisible && !p.checked.isEmpty()) {
            Query* list = GetFilterLookupDataSet(p.caption);
            const QString field = GetFilterFieldName(p.caption);
            // The list is read only if it is already open; it is not opened here.
            // RefreshParameterCheckList does that when it fills the box.
            if (list && list->active() && list->fieldIndex(field) >= 0) {
                const int value = list->fieldIndex(field);
                const int id = list->fieldIndex(QStringLiteral("ID"));
                // The two lists run in parallel: entry n of listIds belongs to entry n of
                // listValues. A list without an ID field gets 0 for each row, so that the
                // positions still match.
                for (int row = 0; row < list->recordCount(); ++row) {
                    p.listValues << list->valueAt(row, value).toString();
                    p.listIds << (id >= 0 ? list->valueAt(row, id).toLongLong() : 0);
                }
            }
        }
    }
    const TStatisticsWhere w = BuildStatisticsWhere(s);
    // The result can also ask for a box's ticks to be dropped, so building the text may change the
    // controls.
    for (size_t i = 0; i < 3; ++i)
        if (w.clearChecks[i])
            dbeFilterParCheck[i]->clearChecks();
    // Building the clause also sets FMainFilterActive and recolours the panel. Code that needs the
    // flag for the current inputs must read it after this method has run.
    UpdateFilterActiveState(w.mainFilterActive);
    AWhere = w.text;
}

void TfrmZentaroStatistics::UpdateFilterActiveState(bool AActive)
{
    FMainFilterActive = AActive;
    // The #panFilter selector limits the background to the panel itself; a plain rule would be
    // inherited by the controls inside it.
    panFilter->setStyleSheet(AActive ? QStringLiteral("#panFilter { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                                      "stop:0 #fade70, stop:1 #ffd86c); }")
                                     : QStringLiteral("#panFilter { background: #ffffff; }"));
    const QString combo = AActive ? QStringLiteral("QComboBox { background: #ffd86c; }")
                                  : QStringLiteral("QComboBox { background: #ffffff; }");
    for (QComboBox* c : {cbParFilterYear, cbParFilterDate1, cbParFilterDate2, cbFilterParValue1, cbFilterParValue2,
                         cbFilterParQuantity1, cbParFilter[0], cbParFilter[1], cbParFilter[2]})
        c->setStyleSheet(combo);
    // The search box keeps its text colour.
    SetSearchPlaceholder(dbeFilterString->hasFocus());
    panFilter->update();
}

// Puts each input back to the value that BuildWhereClause reads as "not given": minimum, empty
// text or no ticks. The boxes that choose what is filtered, such as the year and date kinds, keep
// their choice. Nothing is reloaded here; that is up to the caller.
void TfrmZentaroStatistics::ResetQuickFilterInputs()
{
    FFilterString.clear();
    dbeFilterString->setText(placeholderText());
    setTextColour(dbeFilterString, QColor(158, 158, 158));
    dbeFilterFields->setCurrentIndex(0);
    dbeFilterParIssuedYearFrom->setValue(dbeFilterParIssuedYearFrom->minimum());
    dbeFilterParIssuedYearTo->setValue(dbeFilterParIssuedYearTo->minimum());
    dbeFilterParDate1->setDate(dbeFilterParDate1->minimumDate());
    dbeFilterParDate2->setDate(dbeFilterParDate2->minimumDate());
    dbeFilterParValue1->setValue(dbeFilterParValue1->minimum());
    dbeFilterParValue2->setValue(dbeFilterParValue2->minimum());
    dbeFilterParQuantity1->setValue(dbeFilterParQuantity1->minimum());
    dbeFilterParValueType1->setCurrentIndex(0);
    dbeFilterParValueType2->setCurrentIndex(0);
    dbeFilterParQuantityType1->setCurrentIndex(0);
    dbeFilterParStatus->clearChecks();
    for (size_t i = 0; i < 3; ++i) {
        dbeFilterParEdit[i]->clear();
        dbeFilterParCheck[i]->clearChecks();
    }
    // Clears FMainFilterActive, so a caller that wants to know whether a filter was active has to
    // ask before calling this method.
    UpdateFilterActiveState(false);
}

// ---------------------------------------------------------------------------------------------
// The search box and the commands

void TfrmZentaroStatistics::SetSearchPlaceholder(bool AEntering)
{
    const QString placeholder = placeholderText();
    // Entering removes the placeholder so that typing starts in an empty box, and leaves real text
    // alone. Leaving puts the placeholder back, in grey, if the box holds nothing but spaces.
    if (AEntering) {
        if (dbeFilterString->text() == placeholder) {
            dbeFilterString->clear();
            dbeFilterString->setCursorPosition(0);
            dbeFilterString->deselect();
        }
        setTextColour(dbeFilterString, Qt::black);
    } else if (dbeFilterString->text().trimmed().isEmpty()) {
        dbeFilterString->setText(placeholder);
        setTextColour(dbeFilterString, QColor(158, 158, 158));
    } else {
        setTextColour(dbeFilterString, dbeFilterString->text() == placeholder ? QColor(158, 158, 158) : QColor(Qt::black));
    }
}

void TfrmZentaroStatistics::dbeFilterStringExit()
{
    const QString text = dbeFilterString->text();
    // Leaving the box only stores the text in FFilterString and does not reload; the search starts
    // from the button handler. The placeholder is never stored as a search text.
    if (text.trimmed().isEmpty() && !FFilterString.isEmpty()) {
        dbeFilterString->clear();
        FFilterString.clear();
    } else if (FFilterString != text && text != placeholderText()) {
        FFilterString = text;
    }
    SetSearchPlaceholder(false);
}

void TfrmZentaroStatistics::dbeFilterStringPropertiesButtonClick(int AButton)
{
    if (AButton == 0) {
        reloadInWaitBox([this] {
            const QString text = dbeFilterString->text();
            // Blank text and the placeholder both mean "no search". Other text is stored as typed,
            // with its outer spaces.
            FFilterString = text.trimmed().isEmpty() || text.trimmed() == placeholderText() ? QString() : text;
            SetDataSetStatistics();
        });
        SetFilterCaptionColor();
        return;
    }
    // The flag is tested before ResetQuickFilterInputs clears it. A reload is needed only if the
    // panel was filtering; the ticks of the status list are not touched by this button.
    if (FMainFilterActive) {
        reloadInWaitBox([this] {
            ResetQuickFilterInputs();
            FFilterString.clear();
            SetDataSetStatistics();
        });
        SetFilterCaptionColor();
        return;
    }
    ResetQuickFilterInputs();
    FFilterString.clear();
    // The reset has just written the placeholder into the box, so it is emptied again and turned
    // black before it gets the focus for typing.
    if (dbeFilterString->isVisible() && dbeFilterString->isEnabled()) {
        dbeFilterString->clear();
        dbeFilterString->setCursorPosition(0);
        dbeFilterString->deselect();
        setTextColour(dbeFilterString, Qt::black);
        dbeFilterString->setFocus();
    }
}

void TfrmZentaroStatistics::acnClearFilterExecute()
{
    // With neither the panel nor the status list filtering, the displayed data would not change,
    // so only unused entries are cleared and the reload is saved.
    if (!FMainFilterActive && !FQuickFilterActive) {
        ResetQuickFilterInputs();
        FFilterString.clear();
        return;
    }
    // Ticks and inputs are reset before the data is fetched, so one reload covers both.
    // ResetStatusListChecks does not start the timer, which would otherwise cause a second one.
    // The caption follows last and clears FQuickFilterActive.
    reloadInWaitBox([this] {
        ResetStatusListChecks();
        ResetQuickFilterInputs();
        FFilterString.clear();
        SetDataSetStatistics();
        UpdateStatusFilterCaption();
    });
}

void TfrmZentaroStatistics::acnAdvancedFilterExecute()
{
    const bool open = !FilterPanelExpanded();
    panFilter->setFixedHeight(open ? ExpandedHeight : CollapsedHeight);
    panFilterInputs->setVisible(open);
    imgbtnFilter->setIcon(style()->standardIcon(open ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
    // The tool buttons serve the open panel and the actions inside the search box the collapsed
    // one, so one pair is offered at a time. The box is narrower while the tool buttons are shown.
    btnSearch->setVisible(open);
    btnSearchClear->setVisible(open);
    btnFilterStringSearch->setVisible(!open);
    btnFilterStringClear->setVisible(!open);
    dbeFilterString->setFixedWidth(open ? 146 : 217);
    dbeFilterString->setFocus();
    // The action's check mark follows the panel's real height. setChecked does not emit triggered,
    // so this handler is not called again.
    acnAdvancedFilter->setChecked(FilterPanelExpanded());
    SetFilterCaptionColor();
}

void TfrmZentaroStatistics::imgbtnNavBarMouseDown()
{
    if (!FNavBar)
        return;
    // Holds the state before the click. A bar that was collapsed is now open and gets the arrow
    // pointing left; one that was open gets the arrow pointing right.
    const bool collapsed = FNavBar->isCollapsed();
    FNavBar->setCollapsed(!collapsed);
    imgbtnNavBar->setText(collapsed ? QStringLiteral("\u25C2") : QStringLiteral("\u25B8"));
}

void TfrmZentaroStatistics::imgbtnStatusMouseDown()
{
    // The box's fixed height is its state (a hidden page has not laid it out yet).
    if (gbViewByStatus->maximumHeight() == StatusBoxFolded) {
        // 120 dots per inch is 125 % of the usual 96; from there on the open box is 224 high
        // instead of 215.
        const bool highDpi = screen() && screen()->logicalDotsPerInch() >= 120;
        gbViewByStatus->setFixedHeight(highDpi ? 224 : 215);
        dbgViewByStatus->show();
        imgbtnStatus->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    } else {
        dbgViewByStatus->hide();
        gbViewByStatus->setFixedHeight(StatusBoxFolded);
        imgbtnStatus->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    }
    // Handle 1 lies between the splitter's first and second widgets. It is hidden while the box is
    // folded to its fixed height, and the test reads the maximum height that was set just above.
    spQuickFilter->handle(1)->setVisible(gbViewByStatus->maximumHeight() != StatusBoxFolded);
}
