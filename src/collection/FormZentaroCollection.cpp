/*
 * Drives the collection page: it turns the search box, filter panel and quick filters into a
 * filter state, builds SQL from that and loads one window of the matching rows into the main list.
 * ReadFilterState has to run before SetDataSetMain, because the where clause comes from the stored
 * state and not from the controls. FRecCount holds the number of matches and FRecCountView the
 * rows of the window; captions and paging work from them. Timers put the first load, paging and
 * requests from the home page off to the event loop. FFormShow holds back activation and language
 * reloads until the first load has run.
 */
#include "collection/FormZentaroCollection.h"

#include "collection/ZentaroCollectionPaging.h"

#include "platform/ui/GridPrintLink.h"
#include "platform/ui/CheckCombo.h"
#include "data/ZentaroDataSetOpenThread.h"
#include "data/DataModuleZentaro.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/HvxStopWatch.h"
#include "framework/HvxWaitBoxes.h"
#include "framework/ZentaroPageHost.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "collection/ZentaroCollectionDetailsPane.h"
#include "collection/ZentaroCollectionFilterPanel.h"
#include "collection/ZentaroCollectionListViews.h"
#include "collection/ZentaroCollectionQuickFilterPane.h"
#include "platform/ui/GridView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PropertyGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <optional>

namespace {

// Restores the page's state at the end of a load, also after an error.
class LoadScope
{
public:
    explicit LoadScope(TfrmZentaroCollection& page) : m_page(page), m_frozen(*page.tabCollectionList)
    {
        m_page.FInProgress = true;
        m_page.dbgList->setUpdatesEnabled(false);
        // The scroll handler is parked, so the row moves of opening and sorting do not run it; the
        // destructor puts it back and calls it once for the row the load ended on.
        m_scroll = m_page.tabCollectionList->afterScroll;
        m_page.tabCollectionList->afterScroll = nullptr;
        // Qt stacks override cursors, so this call needs its one restore in the destructor, or the
        // wait cursor would stay.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~LoadScope()
    {
        // The controls are released while the scroll handler is still off, so a scroll set off by
        // their refresh does not reach it.
        m_frozen.release();
        m_page.tabCollectionList->afterScroll = m_scroll;
        // After a failed load the dataset is closed and has no current row, so the handler is put
        // back but not called.
        if (m_scroll && m_page.tabCollectionList->active())
            m_scroll(*m_page.tabCollectionList);
        m_page.dbgList->setUpdatesEnabled(true);
        m_page.FInProgress = false;
        // The managed events come back on after every load, unless the window is closing.
        if (!m_page.FViewsDetached)
            m_page.MngGridEvents(true);
        QApplication::restoreOverrideCursor();
    }

private:
    TfrmZentaroCollection& m_page;
    DataSet::ControlsDisabled m_frozen;
    DataSet::Event m_scroll;
};

// The sort keys the page's rows can be sorted by on the client: known keys with a column.
QStringList clientSortKeys(const QStringList& keys, const DataSet& ds)
{
    QStringList out;
    for (const QString& key : keys) {
        // A key without a sort term is unknown and is dropped, not treated as an error.
        if (CollectionSortTerm(key).isEmpty())
            continue;
        const QString name = key.trimmed().toUpper();
        // Countries are looked up by their name column, but the key itself is passed on: " cou_id
        // " comes out as COU_ID if the rows have a COU_NAME field, and is left out if they do not.
        const QString column = name == QLatin1String("COU_ID") ? QStringLiteral("COU_NAME") : name;
        if (ds.findField(column))
            out << name;
    }
    return out;
}

} // namespace

TfrmZentaroCollection::TfrmZentaroCollection(QWidget* AOwner) : THvxTDIChildForm(AOwner)
{
    setObjectName(QStringLiteral("frmZentaroCollection"));
    // The controls must exist before FormCreate, which fills them and applies the stored settings
    // to them.
    createControls();
    FormCreate();
}

TfrmZentaroCollection::~TfrmZentaroCollection()
{
    // The child widgets go after this body, and the focus moves as they go: the application's
    // focus signal must no longer reach this page then.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    for (QTimer* t : findChildren<QTimer*>())
        t->stop();
    // An exception leaving a destructor would end the program, so a failure to store the settings
    // is only logged.
    try {
        FormDestroy();
    } catch (const std::exception& e) {
        qWarning("Collection page settings not stored: %s", e.what());
    }
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction

void TfrmZentaroCollection::FormCreate()
{
    // The events stay off while the controls take their start values and stored layouts. Nothing
    // in this method turns them on again; the end of a load does.
    MngGridEvents(false);
    // FNavBarControl is pnlNavBar (createQuickFilterPane).
    InitControls();
    InitCollectionForm();
    retranslateUi();
    SetCurrencyFormat();
    SetCustomFieldName();
    SetScrollbarMode();
    // The argument 1 reads the stored settings and 0, used in FormDestroy, writes them;
    // StoreRestoreGridLayouts takes its first argument the same way.
    LoadSaveViewSettings(1);
    StoreRestoreGridLayouts(1, 0);
    // Header clicks sort; the sorted columns are marked and tinted.
    InitHeaderSort();
    SetButtons(-1);
}

void TfrmZentaroCollection::InitControls()
{
    PC1->setTabVisible(PC1->indexOf(tsDebugged), Settings->IsDebugged);
    labTemp->setText(QStringLiteral("."));
    labTemp->hide();

    // A page size of zero or less counts as 1000. ResetSearch, loadMainList and both paging
    // methods repeat this fallback, so a change here must be made there too.
    FFilterPanel->InitControls(Settings->PageSize > 0 ? Settings->PageSize : 1000);
    PC1->setCurrentIndex(0);
    PC2->setCurrentIndex(0);

    FMultiEditTable = false;
    FInProgress = false;
    FDetailsEdit = FMainGridEdit = FBottomGridQuantitesEdit = FBottomGridPurchasesEdit = FBottomGridSalesEdit = false;

    {
        // The blocker keeps the preset from being handled as a choice of the user. A stored index
        // outside the list, say 7 with 5 entries, falls back to the first entry.
        const QSignalBlocker block(cbViewBy);
        const int index = Settings->QuickFilterViewByDefaultParamters;
        cbViewBy->setCurrentIndex(index >= 0 && index < cbViewBy->count() ? index : 0);
    }
    FQuickFilterPane->InitStatusBox(logicalDpiY());

    // In-place editing of the details grid is switched on by its own command.
    vgDetails->setReadOnly(true);
    // The paste commands wait for the first copy of their kind.
    for (QAction* paste : {acnQuantitiesPaste, acnPurchasePaste, acnSellPaste})
        if (paste)
            paste->setEnabled(false);
    SetFilterOptions(QString(), QString(), QString());
    InitFilterParameters();
    SetFilterOptions(QString(), QString(), QString());
    SetMainFilterActive();
}

// Puts the page into the state before its first load. FFormShow makes FormActivate and
// LanguageChanged return at once. FDatabaseName stays empty until a main load succeeds, so an
// activation after a failed first load finds another name than that of the open database and loads
// again.
void TfrmZentaroCollection::InitCollectionForm()
{
    FMainFilterActive = false;
    FQuickFilterActive = false;
    FStatusChange = false;
    FKeywordsChange = false;
    FRecCount = 0;
    FRecCountView = 0;
    FFilterString.clear();
    FFilterBuilderText.clear();
    FmsFilterBuilder.clear();
    FDatabaseName.clear();
    FFormShow = false;
    FMultiInsert = false;
    FDeleted = false;
    FDataSetState = DataSet::State::Inactive;
    FSortFields.clear();
    FSortAscFields.clear();
    FSortDescFields.clear();
    FMSNoPicture = CollectionNoPictureJpeg();
    FbExport = false;
    FbExportRefreshMainDataSet = false;
}

// Runs from the destructor body, when the child widgets whose layouts and settings are written
// still exist.
void TfrmZentaroCollection::FormDestroy()
{
    MngGridEvents(false);
    StoreRestoreGridLayouts(0, 0);
    LoadSaveViewSettings(0);
    FmsFilterBuilder.clear();
    FMSNoPicture.clear();
}

void TfrmZentaroCollection::FormShow()
{
    // The first load waits for the timer, so the page can be shown and sized first; the split of
    // the right pane needs the real width. Restarting the timer makes several calls in quick
    // succession end in one load.
    tmrFormShow->stop();
    tmrFormShow->start();
    SetControlHints(this);
}

void TfrmZentaroCollection::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        // A prompt of the language before is no search text.
        FFilterPanel->dropStalePrompt();
        // The texts the page wrote itself: the status tree's own rows, the counts, the caption
        // of the quick filters.
        RetranslateViewByStatusRows();
        RenewRecordsCaption();
        if (tabViewByStatusList->active())
            ApplyViewByStatusChecks();
    }
    THvxTDIChildForm::changeEvent(event);
}

// Renames rows in the datasets that are already open. They are found by fixed keys that do not
// depend on the language: 0 for the "System" group, -1 for "all" and -2 for "undefined".
void TfrmZentaroCollection::RetranslateViewByStatusRows()
{
    const auto rename = [](Query& list, qint64 AId, const QStringList& AFields, const QString& AText) {
        if (!list.active())
            return;
        // locate() moves the cursor, so the bookmark brings the list back to the user's row,
        // whether or not the wanted row was found.
        const DataSet::Bookmark mark = list.bookmark();
        if (list.locate(QStringLiteral("ID"), AId)) {
            list.edit();
            for (const QString& field : AFields)
                if (Field* f = list.findField(field))
                    f->setValue(AText);
            list.post();
        }
        list.gotoBookmark(mark);
    };
    {
        DataSet::ControlsDisabled frozen(*tabViewByStatusGroup);
        rename(*tabViewByStatusGroup, 0, {QStringLiteral("NAME")}, tr("System"));
    }
    {
        DataSet::ControlsDisabled frozen(*tabViewByStatusList);
        const QStringList names = {QStringLiteral("NAME"), QStringLiteral("NAME_SHOW")};
        rename(*tabViewByStatusList, -1, names, tr("all"));
        rename(*tabViewByStatusList, -2, names, tr("undefined"));
    }
    // The tree is filled anew, since its items were made from the texts before the renaming.
    if (tabViewByStatusList->active())
        fillStatusTree();
    // The "View by" list's own rows, found by their sort places.
    if (tabFilteredBy->active() && tabFilteredBy->findField(QStringLiteral("SORT"))) {
        DataSet::ControlsDisabled frozen(*tabFilteredBy);
        const DataSet::Bookmark mark = tabFilteredBy->bookmark();
        // Here the ID is itself a translated word: the row with sort place -10 gets the ID "all"
        // and the name "(all)". As the ID changes with the language, it cannot serve to find the
        // row.
        for (const auto& [sort, word] : {std::pair<int, QString>{-10, tr("all")}, {-9, tr("undefined")}})
            if (tabFilteredBy->locate(QStringLiteral("SORT"), sort)) {
                tabFilteredBy->edit();
                tabFilteredBy->fieldByName(QStringLiteral("ID")).setAsString(word);
                tabFilteredBy->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("(") + word + QStringLiteral(")"));
                tabFilteredBy->post();
            }
        tabFilteredBy->gotoBookmark(mark);
    }
}

void TfrmZentaroCollection::LanguageChanged()
{
    // Before the first show the first load reads everything in the language of the day; a
    // page behind another reads again when it comes to the front.
    if (!FFormShow)
        return;
    if (!isVisible()) {
        FLanguageReloadPending = true;
        return;
    }
    ReloadInLanguage();
}

void TfrmZentaroCollection::ReloadInLanguage()
{
    // Cleared before the work, so a reload that fails is reported once and not repeated at each
    // activation.
    FLanguageReloadPending = false;
    {
        ReloadScope scope(*this);
        try {
            // A language reload also drops the search and the panel's inputs, so the list comes
            // back without them.
            ResetSearch();
            if (ZentaroDatabaseOpen()) {
                // The system statuses and the countries were renamed in the database.
                SetViewByStatusGrid(true);
                SetDataSetFilteredBy(true);
                ReadFilterState();
                SetDataSetMain(true, -1);
                SetStatusGrid();
                SetStatusCustom();
                SetStatusFilter();
                ApplyViewByStatusChecks();
            }
        } catch (const std::exception& e) {
            ShowError(ExceptionMessage(e));
        }
    }
    RenewRecordsCaption();
}

void TfrmZentaroCollection::RenewRecordsCaption()
{
    // The status bar belongs to the page in front; a page behind it only renews its own count.
    if (isVisible())
        SetNumberOfRecordsCaption(true);
    else if (!labItemsCount->text().isEmpty())
        labItemsCount->setText(tr("of") + QStringLiteral(" ") + QString::number(FRecCount));
}

void TfrmZentaroCollection::DebugLine(const QString& ALine)
{
    if (dbeDebuggerMemo)
        dbeDebuggerMemo->appendPlainText(ALine);
}

// ---------------------------------------------------------------------------------------------
// Loading behind the loading box

void TfrmZentaroCollection::tmrFormShowTimer()
{
    tmrFormShow->stop();
    // The right pane takes about a quarter of the page once the page has its size, and at
    // least the width that shows its tab captions whole (up to half the page).
    const int total = splRightDetail->width();
    if (total > 600) {
        // With a width of 1200, a minimum of 200 and tabs that need 350, the quarter gives 300,
        // the tabs raise it to 350, and the limit of 600 does not bite: the panes get 850 and 350.
        // At 600 or less the split is left as it is.
        const int details = qMin(qMax(qMax(panRightDetail->minimumWidth(), total / 4), FDetailsPane->tabsWidth()), total / 2);
        splRightDetail->setSizes({total - details, details});
    }

    std::unique_ptr<TStopWatch> watch;
    if (Settings->IsDebugged) {
        watch = std::make_unique<TStopWatch>();
        watch->Start();
        DebugLine(QString());
    }
    if (FNavBar)
        FQuickFilterPane->showNavBarCollapsed(FNavBar->isCollapsed());
    // At the first showing nothing is ticked in the status tree and the "View by" list but their
    // "all" rows, which leave the main list unfiltered by them: the main list is read first and
    // shown, and the two lists (a count of every status link, a pass over every item) are read
    // after it.
    bool viewByPending = false;
    {
        ReloadScope scope(*this);
        try {
            if (ZentaroDatabaseOpen()) {
                SetStatusGrid();
                SetStatusCustom();
                SetStatusFilter();
                ReadFilterState();
                SetDataSetMain(true, -1);
                // Reached only when the main load did not throw, so a closed database or a failed
                // load skips the second stage.
                viewByPending = true;
            }
        } catch (const std::exception& e) {
            ShowError(ExceptionMessage(e));
        }
    }
    if (viewByPending) {
        // repaint() draws at once and does not wait for the event loop, so the rows are on the
        // screen while the slower lists are read.
        repaint();
        ReloadScope scope(*this);
        try {
            SetViewByStatusGrid(true);
            SetDataSetFilteredBy(true);
            ReadFilterState();
            ApplyViewByStatusChecks();
        } catch (const std::exception& e) {
            ShowError(ExceptionMessage(e));
        }
    }
    // Later activations reload as usual, also after an error.
    FFormShow = true;
    if (watch) {
        watch->Stop();
        DebugLine(QStringLiteral("tmrFormShowTimer: ") + QString::number(watch->ElapsedMilliseconds()));
    }
    // Requests from the home page are served after the load, when the page is ready for them.
    StartExternalCallTimer();
}

void TfrmZentaroCollection::FormActivate(bool AForceRefresh)
{
    // Before the first load has run, loading is left to tmrFormShowTimer; going on here would read
    // everything twice.
    if (!FFormShow)
        return;
    if (FNavBar)
        FQuickFilterPane->showNavBarCollapsed(FNavBar->isCollapsed());
    const bool connected = ZentaroDatabaseOpen();
    const QString openDatabase = DMZentaro ? DMZentaro->FDatabaseName : QString();
    // A language reload put off while the page was hidden is made up for here, but only for the
    // same database. If another one was opened, the ordinary reload below reads everything in the
    // new language anyway.
    if (FLanguageReloadPending && FDatabaseName == openDatabase) {
        ReloadInLanguage();
        StartExternalCallTimer();
        SetNumberOfRecordsCaption(true);
        return;
    }
    FLanguageReloadPending = false;
    // Three cases reload: the list is closed although a database is open, the open database is not
    // the one last loaded, or the caller forces it. Otherwise the rows stay as they are and only
    // the caption is renewed.
    if ((!tabCollectionList->active() && connected) || FDatabaseName != openDatabase || AForceRefresh) {
        {
            ReloadScope scope(*this);
            try {
                // A search is dropped when the database changes; a forced reload of the same
                // database keeps it.
                if (FDatabaseName != openDatabase)
                    ResetSearch();
                if (connected) {
                    SetStatusGrid();
                    SetStatusCustom();
                    SetStatusFilter();
                    // Unlike at the first showing, both quick filter lists are read before the
                    // main list, so ReadFilterState can take their state into the main load.
                    SetViewByStatusGrid(true);
                    SetDataSetFilteredBy(true);
                    ReadFilterState();
                    SetDataSetMain(true, -1);
                    ApplyViewByStatusChecks();
                }
            } catch (const std::exception& e) {
                ShowError(ExceptionMessage(e));
            }
        }
        if (dbgViewByList->isVisible() && dbgViewByList->isEnabled())
            dbgViewByList->setFocus();
        else if (dbgViewByStatus->isVisible() && dbgViewByStatus->isEnabled())
            dbgViewByStatus->setFocus();
    }
    StartExternalCallTimer();
    SetNumberOfRecordsCaption(true);
}

void TfrmZentaroCollection::DetachViewByViews()
{
    // Set before the events go off, because the end of a load turns them on again unless this flag
    // is set; a load still running would otherwise undo the next line.
    FViewsDetached = true;
    MngGridEvents(false);
    tmrViewByList->stop();
    tmrViewByListStatus->stop();
    FQuickFilterPane->detach();  // ticks no longer reach the tree's dataset
}

void TfrmZentaroCollection::StartExternalCallTimer()
{
    // Stopping and starting begins the wait anew, so several calls in a row end in one tick.
    tmrExecuteExternalCall->stop();
    tmrExecuteExternalCall->start();
}

void TfrmZentaroCollection::tmrExecuteExternalCallTimer()
{
    tmrExecuteExternalCall->stop();
    TZentaroPageHost* host = ZentaroPageHost();
    if (!host)
        return;
    // The actions are looked up by object name among the page's children. If an action is renamed,
    // its request does nothing and no error is shown.
    auto run = [this](const char* name) {
        if (auto* a = findChild<QAction*>(QString::fromLatin1(name)))
            a->trigger();
    };
    const TZentaroHomeRequests requests = host->HomeRequests();
    try {
        // One request is served per tick: advanced search goes before adding a single item, and
        // that before the automatic way.
        if (requests.bCollectionAdvancedSearch) {
            // The action is triggered only for a collapsed panel, so one that is already open is
            // left alone and just gets the focus.
            if (!FilterPanelExpanded())
                run("acnAdvancedSearch");
            if (dbeFilterString->isVisible() && dbeFilterString->isEnabled())
                dbeFilterString->setFocus();
        } else if (requests.bCollectionAddSingel) {
            run("acnAddSingle");
        } else if (requests.bCollectionAddAutomatic) {
            run("acnAddWebSearch");
        }
    } catch (const std::exception& e) {
        ShowError(ExceptionMessage(e));
    }
    // A request is never served twice.
    host->ClearHomeRequests();
}

// ---------------------------------------------------------------------------------------------
// Search box and filter panel

void TfrmZentaroCollection::SetFilterStringPrompt(bool AEntering)
{
    FFilterPanel->SetFilterStringPrompt(AEntering);
}

// Empties the search and the inputs and renews the filter state, but does not touch the rows; a
// caller that wants the list to follow must call SetDataSetMain afterwards.
void TfrmZentaroCollection::ResetSearch()
{
    FFilterString.clear();
    FFilterPanel->clearInputs(Settings->PageSize > 0 ? Settings->PageSize : 1000);
    ReadFilterState();
    SetMainFilterActive();
}

void TfrmZentaroCollection::dbeFilterStringPropertiesButtonClick(int AButtonIndex)
{
    // Button 0 runs the typed search and button 1 clears the filters; other indexes do nothing.
    if (AButtonIndex == 0) {
        try {
            // The scope stands inside the try block, so it has ended and the page is restored
            // before the handler shows the error.
            ReloadScope scope(*this);
            FFilterString = FFilterPanel->typedSearch();
            ReadFilterState();
            SetDataSetMain(true, -1);
        } catch (const std::exception& e) {
            ShowError(ExceptionMessage(e));
        }
        SetNumberOfRecordsCaption(true);
        return;
    }
    if (AButtonIndex != 1)
        return;
    // The flag is worked out anew before it is read, because the inputs may have changed since the
    // last load.
    SetMainFilterActive();
    if (FMainFilterActive) {
        try {
            ReloadScope scope(*this);
            ResetSearch();
            FFilterString.clear();
            ReadFilterState();
            SetDataSetMain(true, -1);
        } catch (const std::exception& e) {
            ShowError(ExceptionMessage(e));
        }
        SetNumberOfRecordsCaption(true);
        return;
    }
    // Nothing filters: no reload, the box is made ready for typing.
    ResetSearch();
    FFilterString.clear();
    if (dbeFilterString->isVisible() && dbeFilterString->isEnabled()) {
        dbeFilterString->setFocus();
        SetFilterStringPrompt(true);
        dbeFilterString->clear();
        dbeFilterString->setCursorPosition(0);
    }
}

void TfrmZentaroCollection::dbeFilterStringExit()
{
    const QString typed = FFilterPanel->typedSearch();
    if (typed.isEmpty()) {
        // An emptied box clears the search in force; the list keeps it until its next reload.
        if (!FFilterString.isEmpty()) {
            FFilterString.clear();
            dbeFilterString->clear();
        }
    } else if (typed != FFilterString) {
        // Text typed but not searched for is kept for the next load; leaving the box does not
        // start one.
        FFilterString = typed;
    }
}

void TfrmZentaroCollection::dbeFilterStringKeyPress()
{
    // The search itself ran on the panel's search request.
    dbgList->setFocus();
}

void TfrmZentaroCollection::chkFilterBuilderEnabledPropertiesEditValueChanged()
{
    // Without builder text there is no condition to switch on or off, so the tick needs no reload.
    if (!FFilterBuilderText.trimmed().isEmpty())
        reloadListFromControls();
}

void TfrmZentaroCollection::imgbtnFilterBuilderCloseMouseDown()
{
    // Must be read before the text and the tick are cleared. A builder filter that was empty or
    // switched off did not shape the list, so closing it costs no reload.
    const bool wasFiltering = !FFilterBuilderText.trimmed().isEmpty() && chkFilterBuilderEnabled->isChecked();
    FFilterBuilderText.clear();
    FmsFilterBuilder.clear();
    panFilterBuilder->hide();
    {
        // Keeps the tick's own change handler out; the one reload needed is started below.
        const QSignalBlocker block(chkFilterBuilderEnabled);
        chkFilterBuilderEnabled->setChecked(false);
    }
    labFilterBuilderText->clear();
    if (wasFiltering)
        reloadListFromControls();
}

void TfrmZentaroCollection::reloadListFromControls()
{
    try {
        ReloadScope scope(*this);
        // Must come before the load, which builds its where clause from FFilterState and would
        // otherwise repeat the old filter.
        ReadFilterState();
        SetDataSetMain(true, -1);
    } catch (const std::exception& e) {
        ShowError(ExceptionMessage(e));
    }
    SetNumberOfRecordsCaption(true);
}

QString TfrmZentaroCollection::BuildWhereClause()
{
    // The leading colons pick the free function of the same name, which this method hides.
    // SetMainFilterActive follows, so each build of the clause also renews the flag for an active
    // filter.
    const QString where = ::BuildWhereClause(FFilterState);
    SetMainFilterActive();
    return where;
}

QString TfrmZentaroCollection::BuildOrderByClause() const
{
    return ::BuildOrderByClause(FSortFields, FSortDescFields);
}


// With ARecCountRefresh the matches are counted anew and ARecCount is ignored. Without it,
// ARecCount becomes the new count, except that -1 keeps the count of the last load, as paging
// does.
void TfrmZentaroCollection::SetDataSetMain(bool ARecCountRefresh, int ARecCount)
{
    if (!ZentaroDatabaseOpen())
        return;
    // Both watches stay null outside debug mode, and debugLine then does nothing. One times the
    // whole load, the other its parts.
    std::unique_ptr<TStopWatch> whole, step;
    if (Settings->IsDebugged) {
        whole = std::make_unique<TStopWatch>();
        step = std::make_unique<TStopWatch>();
        whole->Start();
        step->Start();
    }
    auto debugLine = [&](const QString& text, TStopWatch* watch) {
        if (!watch)
            return;
        watch->Stop();
        qDebug("%s%lld", qPrintable(text), watch->ElapsedMilliseconds());
    };

    // Declared outside the try block, so on an error the list is closed first and the scope ends
    // afterwards; its destructor then finds an inactive dataset and skips the scroll handler.
    LoadScope scope(*this);
    try {
        loadMainList(ARecCountRefresh, ARecCount, step.get());
    } catch (...) {
        // A failed count or open leaves the list closed.
        tabCollectionList->close();
        throw;
    }
    debugLine(QStringLiteral("SetDataSetMain: "), whole.get());
    // A shown cumulative overview follows the new filter.
    if (PC2->currentWidget() == tsCumulative && tabCumulative->active()) {
        // Restarting the timer makes a run of quick reloads renew the overview once, after the
        // last of them.
        tmrCumulative->stop();
        tmrCumulative->start();
    }
    // Sent while the scope still lives: directly connected receivers run with FInProgress set and
    // the list's scroll handler still off.
    Q_EMIT MainListLoaded();
}

void TfrmZentaroCollection::loadMainList(bool ARecCountRefresh, int ARecCount, TStopWatch* step)
{
    auto debugLine = [&](const QString& text, TStopWatch* watch) {
        if (!watch)
            return;
        watch->Stop();
        qDebug("%s%lld", qPrintable(text), watch->ElapsedMilliseconds());
    };
    Query* tabTemp = DMZentaro->tabTemp;
    DataSet::ControlsDisabled tempFrozen(*tabTemp);

    const QString where = BuildWhereClause();
    const int pageSize = Settings->PageSize > 0 ? Settings->PageSize : 1000;
    // Every filtered item, when no more match than fit a page.
    std::optional<QList<qint64>> everyItem;
    if (ARecCountRefresh) {
        if (!where.trimmed().isEmpty()) {
            auto runTemp = [&](const QString& ASQL) {
                tabTemp->close();
                // The query belongs to the data module and is shared, so settings left by an
                // earlier user are cleared before it is opened for plain reading.
                tabTemp->setUpdateTable(QString());
                tabTemp->setKeyFields(QString());
                tabTemp->setGenerator(QString(), QString());
                tabTemp->setConnection(DMZentaro->FDConnection1);
                tabTemp->setSQL(ASQL);
                OpenDataSetWaiting(*tabTemp);
            };
            // The keys of one more item than a page holds: when fewer match, they are the count
            // and the whole page, and a search that finds few items costs what finding them
            // costs (the page need not walk the sort's index over every item in search of them).
            runTemp(CollectionFirstIdsSQL(where, pageSize + 1));
            QList<qint64> ids;
            for (tabTemp->first(); !tabTemp->eof(); tabTemp->next())
                ids << tabTemp->field(0).asLargeInt();
            // With a page size of 1000, up to 1001 keys are asked for. If 240 come back, the count
            // is 240 and the keys are kept; if 1001 come back, there are more than a page holds
            // and a real count is needed. The size is stored before the move empties the list.
            if (ids.size() <= pageSize) {
                FRecCount = int(ids.size());
                everyItem = std::move(ids);
            } else {
                runTemp(CollectionCountSQL(where));
                FRecCount = tabTemp->fieldByName(QStringLiteral("REC_COUNT")).asInteger();
            }
            tabTemp->close();
        } else {
            // The statistics row that the database's triggers keep current.
            DMZentaro->tabStatistics->close();
            OpenDataSetWaiting(*DMZentaro->tabStatistics);
            FRecCount = DMZentaro->tabStatistics->isEmpty()
                ? 0
                : DMZentaro->tabStatistics->fieldByName(QStringLiteral("REC_COUNT")).asInteger();
        }
        if (step) {
            debugLine(QStringLiteral("Record Count: "), step);
            step->Start();
        }
    } else if (ARecCount != -1) {
        FRecCount = ARecCount;
    }

    // The boxes hold the wanted bounds, which may no longer suit the new count; the window
    // returned is what the SQL, the boxes and the captions go by.
    const TCollectionPageWindow window =
        CollectionPageWindow(dbeParItemsFrom->value(), dbeParItemsTo->value(), FRecCount, pageSize);
    {
        // Writing the bounds back must not look like an entry by the user, or the boxes' handlers
        // would answer a load with another one.
        const QSignalBlocker b1(dbeParItemsFrom), b2(dbeParItemsTo);
        dbeParItemsFrom->setValue(window.from);
        dbeParItemsTo->setValue(window.to);
    }
    FRecCountView = window.recCountView;
    labItemsCount->setText(tr("of") + QStringLiteral(" ") + QString::number(FRecCount));
    labItemsCount->show();

    // Closed before its SQL and connection change. The setup is repeated for each load, as another
    // database may have been opened since.
    tabCollectionList->close();
    tabCollectionList->setUpdateTable(QStringLiteral("CON_COLLECTION"));
    tabCollectionList->setKeyFields(QStringLiteral("ID"));
    tabCollectionList->setGenerator(QStringLiteral("ID"), QStringLiteral("CON_COLLECTION_ID_GEN"));
    tabCollectionList->onReconcileError = DMZentaro->reconcileHandler();
    tabCollectionList->setConnection(DMZentaro->FDConnection1);
    // The kept keys may replace the filter only if the window shows all of them. A window starting
    // at 50 of 240 matches takes the other branch although the keys are known.
    if (everyItem && window.from == 0 && FRecCount <= window.to) {
        tabCollectionList->setSQL(CollectionItemsPageSQL(*everyItem, BuildOrderByClause()));
    } else {
        // The rows are sorted below by the same keys when each has a column of the rows, so a
        // later page is not sorted by the engine as well.
        const bool clientOrders = std::all_of(FSortFields.cbegin(), FSortFields.cend(), [](const QString& AKey) {
            return CollectionSortTerm(AKey).isEmpty() || CollectionSortKeyHasColumn(AKey);
        });
        // One known key without a column is enough to leave the sorting to the engine, since the
        // client sort below would drop that key. With no sort keys at all, all_of is true and the
        // engine is not asked to sort.
        tabCollectionList->setSQL(CollectionMainSQL(where, BuildOrderByClause(), window, !clientOrders));
    }
    OpenDataSetWaiting(*tabCollectionList);
    // The pictures of the rows come from the open collection.
    const QString openPath = DMZentaro->FDatabasePath + DMZentaro->FDatabaseName;
    // The grid gets new connection parameters only when the path has changed; reloading the same
    // database leaves its picture source alone.
    if (openPath != FPictureDatabase) {
        dbgList->setPictureDatabase(TDMZentaro::ConnectParamsFor(openPath));
        FPictureDatabase = openPath;
    }
    SetCurrencyFormat();
    SetCustomFieldName();
    // Needs the open dataset, because a key is kept only if its column is among the fields.
    const QStringList sortKeys = clientSortKeys(FSortFields, *tabCollectionList);
    if (!sortKeys.isEmpty())
        SortDataSet(tabCollectionList, sortKeys, clientSortKeys(FSortDescFields, *tabCollectionList));
    if (step)
        debugLine(QStringLiteral("Main DataSet: "), step);

    // Written last, so a load that throws leaves the old name in place and FormActivate can tell
    // that this database was not loaded.
    FDatabaseName = DMZentaro->FDatabaseName;
}

void TfrmZentaroCollection::setStatusPanel(int APanel, const QString& AText)
{
    // The page keeps its own copy of the text, also when there is no host to show it. at() checks
    // the index and throws for one out of range; a negative one becomes a huge size_t and is
    // caught as well.
    FStatusPanelText.at(size_t(APanel)) = AText;
    if (TZentaroPageHost* host = ZentaroPageHost())
        host->SetStatusPanelText(APanel, AText);
}

int TfrmZentaroCollection::selectedRecordCount() const
{
    return int(dbgList->selectedRows().size());
}

void TfrmZentaroCollection::SetNumberOfRecordsCaption(bool AVisible)
{
    // Both panels are emptied first, so a case that sets no text below leaves no old one standing.
    setStatusPanel(0, QString());
    setStatusPanel(1, QString());
    labItemsCount->clear();
    int selected = 0;
    if (tabCollectionList->active() && AVisible)
        selected = selectedRecordCount();
    if (tabCollectionList->active() && AVisible) {
        // 240 matches in a window of 240 give "Showing 240 records"; 2500 matches in a window of
        // 1000 give "Showing 1000 of 2500 records". An empty result, 0 of 0, meets neither
        // condition and leaves the panel blank.
        if (FRecCount == FRecCountView && FRecCount > 0)
            setStatusPanel(0, tr("Showing") + QStringLiteral(" ") + QString::number(FRecCountView) + QStringLiteral(" ")
                                  + tr("records"));
        else if (FRecCount != FRecCountView && FRecCountView >= 0)
            setStatusPanel(0, tr("Showing") + QStringLiteral(" ") + QString::number(FRecCountView) + QStringLiteral(" ")
                                  + tr("of") + QStringLiteral(" ") + QString::number(FRecCount) + QStringLiteral(" ")
                                  + tr("records"));
        // A single selected row is not reported; the text starts with two.
        if (selected > 1)
            setStatusPanel(1, QString::number(selected) + QStringLiteral(" ") + tr("selected records"));
    }
    if (FRecCount < 0) {
        labItemsCount->hide();
    } else {
        labItemsCount->setText(tr("of") + QStringLiteral(" ") + QString::number(FRecCount));
        labItemsCount->show();
    }
}

void TfrmZentaroCollection::PageNext()
{
    const int pageSize = Settings->PageSize > 0 ? Settings->PageSize : 1000;
    // The step is only computed here; movePageWindow writes the bounds and leaves the load to the
    // paging timer.
    movePageWindow(CollectionPageNext(dbeParItemsFrom->value(), dbeParItemsTo->value(), FRecCount, pageSize));
}

void TfrmZentaroCollection::PagePrior()
{
    const int pageSize = Settings->PageSize > 0 ? Settings->PageSize : 1000;
    movePageWindow(CollectionPagePrior(dbeParItemsFrom->value(), dbeParItemsTo->value(), FRecCount, pageSize));
}

void TfrmZentaroCollection::movePageWindow(const TCollectionPageStep& AStep)
{
    // A step that leaves both bounds where they are starts no load.
    if (AStep.from == dbeParItemsFrom->value() && AStep.to == dbeParItemsTo->value())
        return;
    dbeParItemsFrom->setValue(AStep.from);
    dbeParItemsTo->setValue(AStep.to);
    // Quick clicks load only the last window.
    tmrPaging->stop();
    tmrPaging->start();
}

void TfrmZentaroCollection::tmrPagingTimer()
{
    tmrPaging->stop();
    // LoadScope sets this flag for the length of a load, so a tick that comes in during one does
    // not start a second load on the same dataset.
    if (FInProgress)
        return;
    QWidget* main = HvxTDIMainFormWidget();
    std::unique_ptr<HvxWaitBox> box = WaitUi().showLoading();
    DisableFormControls(main, this);
    // Gives the controls and the focus back on each way out, also when the load throws. Its object
    // is created after the box and so destroyed before it: the controls are enabled again before
    // the box goes.
    struct Restore
    {
        TfrmZentaroCollection* page;
        QWidget* main;
        ~Restore()
        {
            EnableFormControls(main, page);
            page->dbgList->setFocus();
        }
    } restore{this, main};
    if (box)
        box->refresh();
    ReadFilterState();
    // Paging keeps the count of the last counting load, so no count query runs. The list of keys
    // stays unset on this path, and the rows come through the window's SQL.
    SetDataSetMain(false, -1);
    SetNumberOfRecordsCaption(true);
}
