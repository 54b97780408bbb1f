#pragma once

// The collection browser ("Collections"): the module page that lists the items of the open
// collection one page at a time, filters, sorts and shows them.
//
// The page's parts:
//   - the quick-filter pane pnlNavBar, which the main window shows inside the page's group of
//     its navigation bar: the "View by" choice cbViewBy with its list dbgViewByList, and the
//     status tree dbgViewByStatus in the group box gbViewByStatus;
//   - the filter panel panFilter (search box, search field, match mode, page window, the
//     advanced filter inputs; collapsed at height 38) and the filter-builder bar;
//   - the main list dbgList over tabCollectionList: one page window of the filtered items,
//     with the computed name line, automatic index, status lists and sums;
//   - the right pane PC1 (Details, Keywords / Status, Images, D) and the bottom pane PC2
//     (Linked Series, Quantities, Purchases, Sales, Cumulative Overview - Sums).
//
// The filter controls fill FFilterState, from which the WHERE text is built
// (data/ZentaroCollectionFilter.h). The view settings of the page live in section
// "Collection" of General.ini (collection/ZentaroCollectionViewSettings.h).
//
// Lifecycle: created by the main window on the first activation of its group (FormCreate runs
// in the constructor); the first load runs 10 ms after the first show (tmrFormShowTimer);
// later activations reload only when the list is closed on a connected database, the
// database changed, or the caller forces it (FormActivate). The destructor stores the grid
// layouts and the view settings.
//
// The page is a composition of panes that keep their own controls and state, each with its
// Designer file: the filter panel (ZentaroCollectionFilterPanel.h), the quick-filter pane
// (ZentaroCollectionQuickFilterPane.h), the Keywords / Status tab (ZentaroCollectionStatusTab.h),
// the right and bottom detail panes (ZentaroCollectionDetailsPane.h,
// ZentaroCollectionBottomPane.h) and the list views (ZentaroCollectionListViews.h). The page
// owns them, wires their signals, and keeps the datasets, the loads and the view settings; the
// documented control names stay reachable on the page as members that point into the panes.
//
// The page's units: FormZentaroCollection.cpp (creation, activation, main list, search),
// FormZentaroCollectionLayout.cpp (assembly of the panes, view commands, timers, texts),
// FormZentaroCollectionFilterPanel.cpp (filter state and quick-filter caption),
// FormZentaroCollectionStatusGrids.cpp (the status datasets and the status tree),
// FormZentaroCollectionStatus.cpp (status toggles and status commands),
// FormZentaroCollectionView.cpp (display and view settings, view buttons, grid layouts).

#include "data/ZentaroMultiEdit.h"
#include "data/ZentaroCollectionFilter.h"
#include "collection/ZentaroCollectionStatusTab.h"
#include "collection/ZentaroCollectionViewSettings.h"
#include "framework/ZentaroCatalogInsertBrowser.h"
#include "framework/HvxReloadScope.h"
#include "framework/HvxTDI.h"
#include "platform/data/DataSet.h"
#include "framework/ZentaroModulePages.h"
#include "framework/ZentaroExportWindows.h"

#include <QByteArray>
#include <QPoint>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class DataSetModel;
class GridView;
class MemDataSet;
class TZentaroCollectionBottomPane;
class TZentaroCollectionDetailsPane;
class TZentaroCollectionFilterPanel;
class TZentaroCollectionListViews;
class TZentaroCollectionQuickFilterPane;
class HvxWaitBox;
class IniFile;
class PropertyGrid;
class QAction;
class QActionGroup;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QCheckBox;
class QDialog;
class QModelIndex;
class QTreeView;
class TCollectionStatusTreeModel;
class TZentaroStatusLists;
class QRadioButton;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTableView;
class QTimer;
class QToolButton;
class QTreeWidget;
class QUrl;
class Query;
class TCollectionCheckCombo;
class TStopWatch;
struct TZentaroWindowHandOver;
struct TCollectionPageStep;
namespace ui { class GridPrintLink; }

// The picture shown for an item without one: a 175 x 175 JPEG.
QByteArray CollectionNoPictureJpeg();
// The own name ("Country", ...) of a caption of the filter parameter list, in the language the
// list was filled in or in English; empty for none.
QString CollectionOwnParameterName(const QString& ACaption);

class TfrmZentaroCollection : public THvxTDIChildForm, public TZentaroModulePage, public TZentaroCatalogInsertBrowser
{
    Q_OBJECT

public:
    explicit TfrmZentaroCollection(QWidget* AOwner = nullptr);
    ~TfrmZentaroCollection() override;

    // ---- the panes
    TZentaroCollectionFilterPanel* filterPanel() const { return FFilterPanel; }
    TZentaroCollectionQuickFilterPane* quickFilterPane() const { return FQuickFilterPane; }
    TZentaroCollectionStatusTab* statusTab() const { return FStatusTab; }
    TZentaroCollectionDetailsPane* detailsPane() const { return FDetailsPane; }
    TZentaroCollectionBottomPane* bottomPane() const { return FBottomPane; }

    // ---- creation, activation, requests of the Home page
    void FormActivate(bool AForceRefresh) override;
    // The main window closes: the quick-filter lists let go of their data and the managed
    // events stay off.
    void DetachViewByViews() override;
    // The interface language changed (the settings dialog's OK): the search and the filter
    // inputs go back to their defaults, and the status lists and the main list are read again
    // with the names the new language gave them.
    void LanguageChanged() override;
    void InitControls();
    void InitCollectionForm();
    // The first load after the first show.
    void tmrFormShowTimer();
    void StartExternalCallTimer();
    // Serves the first request flag of the main window that is set, and clears all three.
    void tmrExecuteExternalCallTimer();
    // The search box's prompt: entering empties a prompt, leaving an empty box shows it.
    void SetFilterStringPrompt(bool AEntering);
    // Empties the search and every filter-panel input; the page window goes back to
    // 0 .. PageSize. Does not reload.
    void ResetSearch();
    // The search box's buttons: 0 runs the search typed in the box; 1 clears the search and
    // the panel (reloading only when something filtered).
    void dbeFilterStringPropertiesButtonClick(int AButtonIndex);
    // Leaving the box: the search in force follows the box (emptied when the box was emptied).
    void dbeFilterStringExit();
    // Enter in the box: after its search the list takes the focus.
    void dbeFilterStringKeyPress();
    // The filter builder's switch and its close button: reload only when the builder's
    // condition filters (or filtered).
    void chkFilterBuilderEnabledPropertiesEditValueChanged();
    void imgbtnFilterBuilderCloseMouseDown();
    // Reads the filter controls and reloads the list under the loading box; an error is shown.
    void reloadListFromControls();
    // Fills FFilterState from the page's controls.
    void ReadFilterState();
    // The "View by" dimension (0 "Country" .. 26 "People"), -1 when none is chosen.
    int GetViewByIndex() const;
    // Writes the active quick filters into labFilterCaption.
    void ApplyViewByStatusChecks();
    void SetFilterCaptionColor();
    // "(Filter Active)" shows while a panel input, the search or a quick filter filters.
    void SetFilterActiveLabel();
    // Unticks the quick filters and ticks their "all" rows; no reload.
    void ClearViewByChecks();
    // Default parameters of the three parameter filters, and their choice lists.
    void InitFilterParameters();
    void SetFilterOptions(const QString& AParFilter1, const QString& AParFilter2, const QString& AParFilter3);
    void ShowFilterParameterEditor(QComboBox* ACombo, bool AFocus);
    void FillFilterParameterCheckList(TCollectionCheckCombo* ACheck);
    void SetFilterHints();
    // Opens or collapses the filter panel.
    void acnAdvancedSearchExecute();
    bool FilterPanelExpanded() const;
    // Layout handlers.
    void gbViewByStatusResize();
    void splBottomDetailMoved();

    // ---- saved filters (FormZentaroCollectionSavedFilters.cpp; the file: ZentaroSavedFilters.h)
    // Saves the state of the quick filters, the filter panel and the search box under a name
    // asked for in "Save Filter" (buttons btnFiterSave of the panel).
    void acnFiterSaveExecute();
    // Restores a state chosen in "Load Filter" and reloads the list (button btnFilterLoad).
    void acnFilterLoadExecute();
    QAction* acnFiterSave = nullptr;
    QAction* acnFilterLoad = nullptr;
    // Shows the name dialogs modally; replaceable so that tests answer them.
    static std::function<int(QDialog&)> ExecFilterDialog;

    // ---- status datasets and the status tree
    void SetStatusGrid();
    void SetStatusCustom();
    // False when ticked statuses were kept but none of them exists any more.
    bool SetViewByStatusGrid(bool ALocate);
    void SetStatusFilter();
    bool SyncViewByStatusChecks();
    bool SyncViewByListChecks();
    void tmrViewByListStatusTimer();
    void tmrViewByListTimer();

    // ---- the "View by" list (FormZentaroCollectionViewBy.cpp)
    // Rebuilds the list of the current dimension under the status tree's ticks, with the rows
    // "all" and "undefined"; with ALocate the ticks and the focused row survive. False only when
    // ticked values existed and none of them exists any more (the caller reloads the main list).
    bool SetDataSetFilteredBy(bool ALocate);
    // Behind the loading box: the rebuild, the main list when the ticks were lost, the caption.
    void RefrestDataSetFilteredBy(bool ALocate);
    // Another dimension was chosen: a list without ticks; the main list reloads only when the
    // old list filtered.
    void cbViewByPropertiesEditValueChanged();
    // The shown text of row ARow: the name with its count ("Austria  (12)").
    QString tvViewByListNazivGetDisplayText(int ARow) const;
    // A tick in the "View by" list (row ARow of tabFilteredBy now AChecked).
    void tvViewByListCheckedPropertiesEditValueChanged(int ARow, bool AChecked);
    // A tick in the status tree (the tree row of status AID now AChecked).
    void tvViewByStatusListCHECKEDPropertiesEditValueChanged(qint64 AID, bool AChecked);

    // ---- status toggles and the status commands of the Keywords / Status tab
    //      (FormZentaroCollectionStatus.cpp; the database work: ZentaroCollectionStatus.h)
    // Switches system status AMark ("1" Have .. "4" Sell) of the focused item and writes the
    // item's new STATUS_ID and STATUS_NAME into its row; AStatusIds: the new STATUS_ID text,
    // empty when nothing was done or no system status is left.
    void ToggleSystemStatus(const QString& AMark, QString& AStatusIds);
    // Switches the coloured status at APosition (from 1) of tabStatusListCustom for the focused
    // item and writes STATUS_CUSTOM and STATUS_CUSTOM_NAME; false when nothing was done.
    bool ToggleCustomStatus(int APosition);
    // The status editor saved: re-reads the status lists, the status tree and the status
    // filter, shows the custom-status column after each view's status column when asked, and
    // re-applies the filter.
    void StatusesEdited(bool AShowCustomFields) override;
    void acnAddStatusExecute();
    void acnInsertStatusExecute();
    void acnAddGroupExecute();
    void acnInsertGroupExecute();
    void acnStatusEditExecute();
    void acnStatusDeleteExecute();
    // Runs the main window's status editor command (acnDataStatus).
    void acnStatusCustomizeExecute();
    // A click on a status mark of the list views; the mark under the mouse (position 0: none).
    void tvListStatusMarkClicked(int ARow, bool ACustom, int APosition, const QPoint& AGlobal);
    void tvListStatusMarkHovered(int ARow, bool ACustom, int APosition, const QPoint& AGlobal);
    // What the status grid's focus is on (ZentaroCollectionStatusTab.h).
    using TStatusFocus = TCollectionStatusFocus;
    TStatusFocus StatusFocus() const;
    void FocusStatusRow(bool AGroup, qint64 AId);
    // The balloon hint over the coloured marks as last shown.
    struct TBalloonHint
    {
        bool visible = false;
        int position = 0;
        QString title;
        QString description;
        QPoint at;
    };
    const TBalloonHint& BalloonHint() const { return FBalloonHint; }
    QTreeView* dbgStatus = nullptr;                       // the status grid of tsKeywords
    TCollectionStatusTreeModel* tvStatusGroup = nullptr;  // the groups, their statuses under them
    QAction* acnAddStatus = nullptr;
    QAction* acnInsertStatus = nullptr;
    QAction* acnAddGroup = nullptr;
    QAction* acnInsertGroup = nullptr;
    QAction* acnStatusEdit = nullptr;
    QAction* acnStatusDelete = nullptr;
    QAction* acnStatusCustomize = nullptr;
    // Shows the status dialogs modally; replaceable so that tests answer them.
    static std::function<int(QDialog&)> ExecStatusDialog;

    // ---- display settings
    void SetCurrencyFormat();
    void SetCustomFieldName();
    void SetScrollbarMode();
    void MngGridEvents(bool AEnable);
    bool GridEventsEnabled() const { return FGridEvents; }

    // ---- view settings, view buttons, grid layouts
    // 1 loads section "Collection" of General.ini into the page, 0 saves it; else nothing.
    void LoadSaveViewSettings(int AMode);
    // Sets the view buttons for the active list view (-1 or 0); else nothing.
    void SetButtons(int ARefreshType);
    // 0 stores the user layouts, 1 refreshes the designed ones and restores the user's, 2
    // restores the designed layout (kind 0: the active list view).
    void StoreRestoreGridLayouts(int AType, int AKind);
    // The list view shown: 0 table, 1 table with pictures, 2 cards with details, 3 cards with
    // pictures; -1 none of them (the designed view before a valid VIEW).
    int ActiveListView() const { return FActiveView; }
    void SetActiveListView(int AView);
    // The page's view state as stored in General.ini.
    TCollectionViewSettings ViewSettings() const;
    void ApplyViewSettings(const TCollectionViewSettings& ASettings);
    void SetDetailsVisible(bool AVisible);
    // The bottom pane open (211 high) or collapsed to its tab row (26); "Show Bottom Details"
    // and the arrow imgbtnBottomDetails toggle it, and DETAILS_BOTTOM keeps it.
    void SetDetailsBottomVisible(bool AVisible);
    void acnShowDetailsBottomExecute();
    void SetBottomDetailCollapsed(bool ACollapsed);

    // ---- documented controls: they live in the panes (the list views are dbgList)

    // ---- the main list
    Query* tabCollectionList = nullptr;
    DataSetModel* dsCollectionList = nullptr;
    // The four views of the list (tvListDetails, tvListDetailsPicture, tvListCardDetails,
    // tvListCardPicture), one shown at a time.
    TZentaroCollectionListViews* dbgList = nullptr;
    QSpinBox* dbeParItemsFrom = nullptr;  // items skipped before the page
    QSpinBox* dbeParItemsTo = nullptr;    // the item after the page's last
    QLabel* labItemsCount = nullptr;      // "of" and the filtered count
    QToolButton* btnItemsPrior = nullptr;
    QToolButton* btnItemsNext = nullptr;

    // ---- quick-filter pane
    QWidget* pnlNavBar = nullptr;  // the quick-filter pane (quickFilterPane())
    QToolButton* imgbtnNavBar = nullptr;
    QComboBox* cbViewBy = nullptr;
    QTableView* dbgViewByList = nullptr;
    Query* tabFilteredBy = nullptr;
    DataSetModel* dsFilteredBy = nullptr;
    QGroupBox* gbViewByStatus = nullptr;
    QToolButton* imgbtnStatus = nullptr;
    QTreeWidget* dbgViewByStatus = nullptr;

    // ---- filter panel
    QFrame* panFilter = nullptr;  // in the filter panel (filterPanel())
    QFrame* panGizmoFilter = nullptr;
    QLineEdit* dbeFilterString = nullptr;
    QComboBox* dbeFilterFields = nullptr;
    QRadioButton* rbSearchLike1 = nullptr;  // "A%"
    QRadioButton* rbSearchLike2 = nullptr;  // "%A%"
    QRadioButton* rbSearchLike3 = nullptr;  // "A"
    QToolButton* btnFilter = nullptr;       // opens and collapses the panel
    QLabel* labFilterActive = nullptr;
    QLabel* labFilterCaption = nullptr;
    QComboBox* cbParFilterYear = nullptr;
    QLineEdit* dbeFilterParIssuedYearFrom = nullptr;
    QLineEdit* dbeFilterParIssuedYearTo = nullptr;
    QComboBox* cbParFilterDate1 = nullptr;
    QDateEdit* dbeFilterParDate1 = nullptr;
    QComboBox* cbParFilterDate2 = nullptr;
    QDateEdit* dbeFilterParDate2 = nullptr;
    QComboBox* cbFilterParValue1 = nullptr;
    QComboBox* dbeFilterParValueType1 = nullptr;
    QLineEdit* dbeFilterParValue1 = nullptr;
    QComboBox* cbFilterParValue2 = nullptr;
    QComboBox* dbeFilterParValueType2 = nullptr;
    QLineEdit* dbeFilterParValue2 = nullptr;
    QComboBox* cbFilterParQuantity1 = nullptr;
    QComboBox* dbeFilterParQuantityType1 = nullptr;
    QLineEdit* dbeFilterParQuantity1 = nullptr;
    TCollectionCheckCombo* dbeFilterParStatus = nullptr;
    std::array<QComboBox*, 3> cbParFilter{};           // cbParFilter1 .. 3
    std::array<QLineEdit*, 3> dbeFilterParEdit{};      // dbeFilterPar1Edit .. 3
    std::array<TCollectionCheckCombo*, 3> dbeFilterParCheck{};  // dbeFilterPar1Check .. 3

    // ---- filter builder bar
    QFrame* panFilterBuilder = nullptr;
    QLabel* labFilterBuilderText = nullptr;
    QCheckBox* chkFilterBuilderEnabled = nullptr;
    QPushButton* btnFilterBuilderCustomize = nullptr;

    // ---- right and bottom panes
    QSplitter* splRightDetail = nullptr;   // main area | right pane
    QSplitter* splBottomDetail = nullptr;  // list | bottom pane
    QWidget* panRightDetail = nullptr;  // the right pane (detailsPane())
    QTabWidget* PC1 = nullptr;
    QWidget* tsDetails = nullptr;
    PropertyGrid* vgDetails = nullptr;
    QWidget* tsKeywords = nullptr;  // "Keywords / Status": its layout holds the status commands
    QWidget* tsImages = nullptr;
    QLabel* dbeImageFront = nullptr;
    QLabel* dbeImageBack = nullptr;
    QWidget* tsDebugged = nullptr;
    QPlainTextEdit* dbeDebuggerMemo = nullptr;
    QWidget* panBottomDetail = nullptr;  // the bottom pane (bottomPane())
    QToolButton* imgbtnBottomDetails = nullptr;
    QTabWidget* PC2 = nullptr;
    QWidget* tsSeries = nullptr;
    QWidget* tsQuantites = nullptr;
    QWidget* tsPurchases = nullptr;
    QWidget* tsSales = nullptr;
    QWidget* tsCumulative = nullptr;
    QLabel* labTemp = nullptr;

    // ---- status datasets
    Query* tabStatusGroup = nullptr;
    Query* tabStatusList = nullptr;
    Query* tabStatusListCustom = nullptr;
    Query* tabViewByStatusGroup = nullptr;
    Query* tabViewByStatusList = nullptr;

    // ---- timers (all created stopped)
    QTimer* tmrFormShow = nullptr;              // 10 ms: the first load
    QTimer* tmrExecuteExternalCall = nullptr;   // 1 ms: a request of the Home page
    QTimer* tmrPaging = nullptr;                // 500 ms after a paging button
    QTimer* tmrViewByList = nullptr;            // 1000 ms after a tick in the "View by" list
    QTimer* tmrViewByListStatus = nullptr;      // 1000 ms after a tick in the status tree
    QTimer* tmrDetails = nullptr;               // 100 ms: detail panes of the focused item
    QTimer* tmrCumulative = nullptr;            // 10 ms: cumulative overview
    QTimer* tmrDetailsCountryValidate = nullptr;
    QTimer* tmrDetailsKeyDown = nullptr;
    QTimer* tmrStatusListCheck = nullptr;
    QTimer* trmCalculateSum = nullptr;

    // ---- view commands (the main window puts them on its ribbon by name)
    QAction* btnCollectionGridViewDetail = nullptr;
    QAction* btnCollectionGridViewDetailPicture = nullptr;
    QAction* btnCollectionGridViewCardDetailPicture = nullptr;
    QAction* btnCollectionGridViewCardPicture = nullptr;
    QAction* acnShowDetail = nullptr;         // btnCollectionShowDetail
    QAction* acnShowDetailsBottom = nullptr;  // btnCollectionShowDetailsBottom
    QAction* acnShowGridLines = nullptr;      // btnCollectionShowGridLines
    QAction* acnAutoWidth = nullptr;          // btnCollectionAutoWidth
    QAction* acnShowIndicator = nullptr;      // btnCollectionShowIndicator
    QAction* acnGridShowFooter = nullptr;     // btnCollectionGridShowFooter
    QAction* acnGridPictureLarge = nullptr;
    QAction* acnGridPictureMedium = nullptr;
    QAction* acnGridPictureSmall = nullptr;
    QAction* acnGridPictureQualitySmall = nullptr;
    QAction* acnGridPictureQualityLarge = nullptr;
    QAction* acnGridRestoreDefaults = nullptr;
    QAction* acnGridViewColumnCustomization = nullptr;
    QAction* acnAdvancedSearch = nullptr;
    // Enabled state of the picture-size sub-menu (btnSubCollectionPictureSize).
    bool PictureSizeMenuEnabled() const { return FPictureSizeMenuEnabled; }

    // ---- state
    bool bInDrawTab = false;
    bool FViewsDetached = false;  // the main window is closing: the managed events stay off
    bool FMainFilterActive = false;
    bool FQuickFilterActive = false;
    bool FStatusChange = false;
    bool FKeywordsChange = false;
    QString FFilterString;
    bool FFormShow = false;
    QString FDatabaseName;
    std::unique_ptr<HvxWaitBox> FfrmZentaroDlgLoading;
    DataSet::State FDataSetState = DataSet::State::Inactive;
    bool FDeleted = false;
    QString FFilterBuilderText;
    QByteArray FmsFilterBuilder;
    bool FMultiEditTable = false;
    bool FManageSums = false;
    bool FInProgress = false;
    QByteArray FMSNoPicture;  // the placeholder picture of an item without one (JPEG)
    bool FDetailsEdit = false;
    bool FMainGridEdit = false;
    bool FBottomGridQuantitesEdit = false;
    bool FBottomGridPurchasesEdit = false;
    bool FBottomGridSalesEdit = false;
    bool FbExport = false;
    bool FbExportRefreshMainDataSet = false;
    QString FsQunatitiesCopyCertifiedBy, FsQunatitiesCopyLocationAlbum, FsQunatitiesCopyLocationAlbumPage,
        FsQunatitiesCopyLocation1, FsQunatitiesCopyNote;
    int FiQunatitiesCopyConID = 0, FiQunatitiesCopyQtyHave = 0, FiQunatitiesCopyQtyWish = 0,
        FiQunatitiesCopyQtyTrade = 0, FiQunatitiesCopyQtySell = 0;
    double FfQunatitiesCopyValueSell = 0, FfQunatitiesCopyValuePrice = 0, FfQunatitiesCopyValueEstValue = 0,
        FfQunatitiesCopyValueCatalog = 0, FfQunatitiesCopyValueCatalog2 = 0;
    int FiPurchaseCopyID = 0, FiSellCopyID = 0;
    int FRecCount = 0;      // items that satisfy the filter
    int FRecCountView = 0;  // items on the current page
    bool FMultiInsert = false;
    // Sort keys in priority order, and those sorted ascending / descending (";" lists in
    // General.ini).
    QStringList FSortFields;
    QStringList FSortAscFields;
    QStringList FSortDescFields;
    // Everything the filter controls hold.
    TCollectionFilterState FFilterState;

    // Recounts (ARecCountRefresh), or takes ARecCount as the count (when not -1), or keeps it;
    // fixes the page window; rebuilds and opens tabCollectionList. Nothing without a database
    // connection. Errors of the count or the open leave the list closed and reach the caller.
    void SetDataSetMain(bool ARecCountRefresh, int ARecCount);
    // Writes the record counts into the main window's status bar and labItemsCount.
    void SetNumberOfRecordsCaption(bool AVisible);
    // The WHERE text of the current filter; renews FMainFilterActive.
    QString BuildWhereClause();
    // The ORDER BY text of the sort lists.
    QString BuildOrderByClause() const;
    // Renews FMainFilterActive from the filter inputs and colours the panel.
    void SetMainFilterActive();

    // Paging buttons: move the window by PageSize (collection/ZentaroCollectionPaging.h) and,
    // when it moved, restart the paging timer, so quick repeated clicks load only the last window.
    void PageNext();
    void PagePrior();
    void movePageWindow(const TCollectionPageStep& AStep);
    // The paging timer's handler: reloads the window without recounting (skipped while a load
    // is running).
    void tmrPagingTimer();

    // The texts of the status bar's first two panels as last written.
    QString StatusPanelText(int APanel) const { return FStatusPanelText.at(size_t(APanel)); }
    // Appends a line to the diagnostics memo (tab "D").
    void DebugLine(const QString& ALine);

    // ---- row events of the main list and the in-place save (FormZentaroCollectionRowEvents.cpp)
    void tabCollectionListAfterInsert(DataSet& DataSet);
    void tabCollectionListBeforePost(DataSet& DataSet);
    void tabCollectionListAfterPost(DataSet& DataSet);
    void tabCollectionListAfterApplyUpdates(DataSet& DataSet);
    void tabCollectionListAfterOpen(DataSet& DataSet);
    void tabCollectionListBeforeClose(DataSet& DataSet);
    void tabCollectionListAfterClose(DataSet& DataSet);
    void tabCollectionListAfterScroll(DataSet& DataSet);
    // Saves a pending in-place edit of the focused item: derives the dependent columns, writes
    // the row in one transaction, reloads the lookup lists of the changed columns and rebuilds
    // the "View by" list when it groups by one of them. A failed post or save is shown and
    // leaves the database and the list as they were; an edit that changed nothing writes
    // nothing. FDetailsEdit and FMainGridEdit are clear afterwards.
    void ApplyMainDataSet();
    // In-place editing of the details grid / the list views on or off. The details grid edits
    // only the focused row, and only one a double-click may make editable; off clears
    // FDetailsEdit.
    void SetDetailsEditing(bool AEditing);
    // ---- the details grid's editing (FormZentaroCollectionDetailsEditing.cpp)
    // The rows (by name) a double-click never makes editable: the computed, system and sum rows.
    static bool DetailsRowNeverEditable(const QString& ARowName);
    // A double-click on row ARowName: that row alone becomes editable, FDetailsEdit is set and
    // its editor opens.
    void vgDetailsDblClick(const QString& ARowName);
    // An editor of row ARowName opens: a lookup row gets the current choices of its list.
    void vgDetailsEditing(const QString& ARowName);
    // The focus left the grid while editing: a pending edit is posted (and so saved), else the
    // editing ends.
    void vgDetailsExit();
    // A double-click on a cell of the list (AField its field; empty on a card row's caption): nothing with
    // Shift or Ctrl held or on the status columns; with MainDataSetDblClickTableEdit on, any
    // column but the name-and-year and the pictures is edited in place; else the item editor
    // (acnEditSingle) opens.
    void tvListOnDblClick(const QModelIndex& ACell, const QString& AField);
    // The focus left the list while editing: a pending edit is posted (and so saved), else the
    // editing ends.
    void dbgListExit();
    // A mouse press anywhere in the program (ATarget the widget pressed) while the list or the
    // details grid edits in place: on the list's rows it saves the pending edit first
    // (ApplyMainDataSet); outside the edited grid it leaves that grid (dbgListExit,
    // vgDetailsExit), committing an editor that is still open.
    void EditingMousePress(QWidget* ATarget);
    // The buttons of the details grid: the country's opens the country list editor, a web
    // link's opens the link.
    void vgDetailsButtonClick(const QString& ARowName);
    // The web address a stored web link stands for: http or https only, a text without a scheme
    // taken as http; invalid for anything else (a local path, file:, another scheme) and for an
    // empty text.
    static QUrl WebLinkUrl(const QString& AValue);
    // Opens a web link through OpenUrl; one that is no web address is refused with a message,
    // an empty one does nothing.
    void OpenWebLink(const QString& AValue);
    void SetListEditing(bool AEditing);
    // The columns of a pending item row that feed lookup lists and changed (in the order the
    // lists reload), and whether a column of the catalog's data changed.
    struct TMainListChanges
    {
        QStringList columns;
        bool outsideData = false;
    };
    static TMainListChanges MainListChanges(const DataSet& ARow);
    // COU_NAME, RECORD_LAST_COLNECT_DATA_EDIT, NAME_YEAR, DENOMINATION_SORT and the catalogue
    // number keys of a row being edited, after AChanges.
    static void DeriveMainListColumns(DataSet& ARow, const TMainListChanges& AChanges);
    // The picture pane and the linked-series card show no item.
    void ShowNoItemDetails();

    // ---- the focused item's detail panes (FormZentaroCollectionDetails.cpp)
    // 100 ms after the last scroll: the pictures, the name line, the "Images" marker and the
    // visible pages (nothing while the table editor of many items is open).
    void tmrDetailsTimer();
    void tmrDetailsCountryValidateTimer();
    void tmrDetailsKeyDownTimer();
    // The pictures (large, else small, else the placeholder) and the name line of the focused
    // item, read on demand.
    void ShowFocusedPictures();
    // The keyword links of the focused item, and labAssignedKeywords with their names.
    void SetDataSetKeywords();
    void SetDataSetImages();
    // The additional pictures' rows without picture data (whether the item has any).
    void SetDataSetImagesAdditional();
    void SetDataSetSeries();
    void ShowLinkedSeriesDetails(bool AClear);
    // Ticks the focused item's statuses in tabStatusList; the ticks are display state only.
    void SetStatusDetails();
    void PC1Change();
    void PC2Change();
    // The "Images" tab: caption "Images" and two blanks with a red "!" while the focused item
    // has additional pictures.
    void MarkImagesTab();
    bool ImagesTabMarked() const;
    // How many times the details timer loaded the panes (for the checks of the pause).
    int DetailLoadCount() const { return FDetailLoads; }
    Query* tabKeywords = nullptr;
    Query* tabImages = nullptr;
    // The keyword links the insert of checked catalog records writes (made at its first use).
    Query* tabInsertKeywords = nullptr;

    // ---- the insert of checked catalog records (FormZentaroCollectionCatalogInsert.cpp)
    Query* CatalogInsertList() override { return tabCollectionList; }
    Query* CatalogInsertKeywords() override;
    Query* CatalogInsertImages() override { return tabImages; }
    void OpenCatalogInsertImages() override { SetDataSetImages(); }
    void SetCatalogMultiInsert(bool AOn) override { FMultiInsert = AOn; }
    void FreezeForCatalogInsert(bool AOn) override;
    void AddCatalogInsertedCount(int ACount) override;
    void ReloadAfterCatalogInsert() override;
    void ShowCatalogInsertCounts() override { SetNumberOfRecordsCaption(true); }
    Query* tabImagesAdditional = nullptr;
    Query* tabSeries = nullptr;
    Query* tabTemp = nullptr;
    QLabel* dblNameYear = nullptr;
    // ---- pictures in the browser (FormZentaroCollectionPictures.cpp)
    // The additional pictures as cards (orange: the picture came from the catalog) and the
    // linked series as cards with their large pictures.
    GridView* tvImages = nullptr;
    GridView* tvSeries = nullptr;
    DataSetModel* dsImages = nullptr;
    DataSetModel* dsSeries = nullptr;
    QAction* acnImageAddShow = nullptr;      // "Show image"
    QAction* acnImageAddShowInHQ = nullptr;  // "Show image in HQ"
    QMenu* PopupMenuImagesAdditional = nullptr;
    // Whether the card of row ARow of tabImages is orange (COLNECT_ADD reads "1").
    bool tvImagesStylesGetContentStyle(int ARow) const;
    // The focused card's picture in the one-picture viewer: with the item's catalog number when
    // the picture came from the catalog and high-quality pictures are always wanted.
    void tvImagesDblClick();
    void acnImageAddShowExecute();
    void acnImageAddShowInHQExecute();
    // The focused linked-series item's large pictures in the two-picture viewer.
    void tvSeriesDblClick();
    // A click on the detail panel's front or back picture: the focused item's large pictures in
    // the two-picture viewer (with its catalog number when high-quality pictures are wanted).
    void ImageClick();
    // The enabling of the additional pictures' pop-up menu.
    void EnableImagesAdditionalActions();
    void createPictureViews();
    void retranslatePictureViews();
    QLabel* labAssignedKeywords = nullptr;
    QLabel* labName = nullptr;
    QLabel* labDenomination = nullptr;
    QLabel* labCurrency = nullptr;
    QLabel* labWorldCoinsNo = nullptr;
    QLabel* labCatalogNo = nullptr;

    // ---- quantities, purchases and sales of the focused item (FormZentaroCollectionQuantities.cpp)
    // The quantity template merged with the item's quantity rows into cdsQuantitesShow: one
    // row per template condition, filled from the item's row of that condition; the item's other
    // rows (a second row of a condition, a row without condition) above the template rows.
    void SetDataSetQuantites();
    void SetDataSetPurchases();
    void SetDataSetSales();
    // A new in-memory quantity row starts unchanged with quantities and values 0.
    void cdsQuantitesShowAfterInsert(DataSet& DataSet);
    // A posted in-memory quantity row is saved while the quantities are edited.
    void cdsQuantitesShowAfterPost(DataSet& DataSet);
    // Saves the current row of cdsQuantitesShow: an empty row deletes its stored row, another
    // one is written (a row added by the Add Quantity command, ID -666, always as a new row);
    // then the lookup lists, the "View by" list, the quantity-driven statuses, the sums and the
    // cumulative overview follow.
    void ApplyQuantites();
    // The quantity-driven system statuses of the focused item (from tabQuantites), and of the
    // item AID (from its stored rows; its row is refreshed when it is on the current page).
    void SetQuantitesChangeStatuses();
    void SetQuantitesChangeStatusesByID(const QString& AID);
    // The status texts of an item in the list after its statuses followed its quantities.
    void showQuantityStatuses(qint64 item, const std::array<bool, 4>& flags);
    // "Hide empty records" shows only the rows that have a stored row.
    void SetQuantitesFilter();
    void chkQuantitesHidePropertiesEditValueChanged();
    void chkQuantitesChangeStatusesPropertiesEditValueChanged();
    // Saves the posted purchase / sale row in its own transaction.
    void ApplyPurchases();
    void ApplySales();
    void tabPurchasesAfterPost(DataSet& DataSet);
    void tabSalesAfterPost(DataSet& DataSet);
    // The focused main row's sums of the group(s) of AChangedDatasetName ("tabQuantites",
    // "tabPurchases", "tabSales" or "FullRefresh") made equal to the child rows (the open child
    // dataset of the item, or re-read with ARefreshDataSet); the row changes only when a value
    // differs, and the sums never mark it for synchronisation nor make it pending.
    void CalculateDataSetMainSums(const QString& AChangedDatasetName, bool ARefreshDataSet);
    MemDataSet* cdsQuantitesShow = nullptr;
    DataSetModel* dsQuantitesShow = nullptr;
    Query* tabQuantites = nullptr;
    Query* tabPurchases = nullptr;
    Query* tabSales = nullptr;
    QCheckBox* chkQuantitesHide = nullptr;
    QCheckBox* chkQuantitesChangeStatuses = nullptr;
    GridView* dbgQuantites = nullptr;

    // ---- item commands (FormZentaroCollectionItemCommands.cpp)
    // "Delete Coins": the selected items of the shown view (in selection order; the focused one
    // when none is selected), after the question when TSettings::ConformationDelete is on. Their
    // pictures, keyword and status links, quantities, purchases and sales and then the items go
    // in one save; a failure leaves every row, the list and the counters as they were. A page
    // left empty while further items match reloads.
    void acnDeleteExecute();
    // "Add Coins Manually" (AEdit false) and "Edit Coins" (AEdit true): the list's row in insert
    // or edit state, edited by the item editor; afterwards the page follows what was saved.
    // AClone: a new row that the editor fills with a copy of the item focused before.
    void OpenItemEditor(bool AEdit, bool AClone = false);
    // "Switch Images": the focused item's front and back pictures change places with their
    // catalog flags, addresses and ids, saved at once; a failed save leaves the list and the
    // database as they were. The picture boxes follow.
    void acnImagesSwitchExecute();
    QAction* acnImagesSwitch = nullptr;
    // The context menu of the four list views.
    QMenu* PopupMenuCollectionGrid = nullptr;
    // The guards of the commands that ask the catalog server ("Add Coins Automatically" and
    // the catalog updates): a running search is brought to the front instead; without a
    // server "No catalog server is set."; an unreachable server asks Retry or Cancel; then the
    // server's notice may stop the command. True when the command may go on.
    bool CatalogCommandGuards();
    // The question of the delete command for ASelected selected items.
    static QString DeleteQuestion(int ASelected);
    // Add, clone, edit and the catalog search hand the list to the item editor and the web
    // import; they stay disabled until those windows exist.
    QAction* acnAddSingle = nullptr;
    QAction* acnAddSingleClone = nullptr;
    QAction* acnEditSingle = nullptr;
    QAction* acnAddWebSearch = nullptr;
    QAction* acnDelete = nullptr;

    // ---- editing many items at once (FormZentaroCollectionMultiEdit.cpp)
    // "Edit Multi Coins" and "Edit Multi Quantities": enabled while their dialogs are installed
    // (framework/ZentaroMultiEditDialogs.h; UpdateMultiEditCommands after installing).
    QAction* acnEditMulti = nullptr;
    QAction* acnEditMultiQuantites = nullptr;
    void UpdateMultiEditCommands();
    void acnEditMultiExecute();
    void acnEditMultiQuantitesExecute();
    // "Edit Multi Coins (Table)": the table editor over the main list, filtered to the selected
    // items (the whole page for fewer than two), with the page's own handlers resting meanwhile;
    // the list comes back unfiltered with its handlers in every outcome.
    QAction* acnEditMultiTable = nullptr;
    void acnEditMultiTableExecute();
    // The items the commands work on: the selected ones in selection order when at least two
    // are selected, else the focused one.
    QList<qint64> MultiEditIds() const;
    // Writes AValues (and the picture removals) into the items AIds: every row posted into the
    // main list's cache, then one save with the deletes of the additional pictures; a refused
    // row or a failed save writes nothing and is shown. Then the lookup lists of the columns,
    // the "View by" list when it groups by one of them, and the cumulative overview. True when
    // saved.
    bool EditMultiCoins(const QList<qint64>& AIds, const QList<MultiEdit::TValue>& AValues,
                        const MultiEdit::TPictures& APictures);
    // Edits or adds one quantity row per item (MultiEdit::EditQuantityRows) in one save; then,
    // with AChangeStatuses, the quantity-driven statuses of each item; the sums of the items on
    // the page, the overview and the focused item's quantities. True when saved.
    bool EditMultiQuantities(const QList<qint64>& AIds, const MultiEdit::TQuantityEdit& AEdit, bool AChangeStatuses);
    // After item columns AColumns changed and were saved: their lookup lists are reloaded and
    // the "View by" list is rebuilt when it groups by one of them.
    void RefreshAfterItemColumnsChanged(const QStringList& AColumns);

    // ---- commands that open windows of other folders (FormZentaroCollectionWindowCommands.cpp)
    // Each is enabled while its window is installed (framework/ZentaroWindowOpeners.h).
    void acnImportDataFromDatabaseExecute();
    void acnImportDataFromTXTExecute();
    void acnImportFromColnectAccountExecute();
    void acnUpdateRecordsWebExecute();
    void acnSynchroExecute();
    void acnSynchroTempExecute();
    void acnSynchroSettingsExecute();
    void acnSynchroManageExecute();
    void EnableWindowCommands();
    // False (and the running catalog search brought to the front) while a search runs.
    bool NoRunningCatalogSearch();
    // The page's state for the windows that work on its items: counts, WHERE text, the
    // selected items' ids in selection order.
    TZentaroWindowHandOver WindowHandOver();
    // After another window changed items: the lookup lists, then behind the loading box the
    // "View by" list, the status tree and the main list; the synchronisation button.
    void RefreshAfterWindowChanges();
    QAction* acnImportDataFromDatabase = nullptr;
    QAction* acnImportDataFromTXT = nullptr;
    QAction* acnImportFromColnectAccount = nullptr;
    QAction* acnUpdateRecordsWeb = nullptr;
    QAction* acnSynchro = nullptr;
    QAction* acnSynchroTemp = nullptr;
    QAction* acnSynchroSettings = nullptr;
    QAction* acnSynchroManage = nullptr;
    void createWindowCommands();
    void retranslateWindowCommands();

    // ---- keyword and status assignment (FormZentaroCollectionAssign.cpp)
    // The IDs of the selected records of the shown view, in selection order.
    QList<qint64> SelectedItemIds() const;
    // "Edit Keyword" and the "Edit..." button: the keyword picker for the focused item (fewer
    // than two selected) or for every selected item; "Edit Status" the same with the status
    // picker, then the status views follow. Each assignment is one transaction; a picker closed
    // with Cancel, a failure (its message shown) and a Cancel of the progress change nothing.
    void EditKeywords();
    void EditKeywordsSingle();
    void EditKeywordsMulti(const QList<qint64>& AIds);
    void EditStatuses();
    bool EditStatusesSingle();
    bool EditStatusesMulti(const QList<qint64>& AIds);
    // A tick of the status grid changed: 1 ms later the status is linked to (or unlinked from)
    // the focused item or every selected item, and the marks of the loaded rows follow.
    void tvStatusListCHECKEDPropertiesEditValueChanged(qint64 AStatusId, bool AChecked);
    void tmrStatusListCheckTimer();
    QAction* acnEditKeywords = nullptr;
    QAction* acnEditStatus = nullptr;
    QToolButton* btnKeywordsEdit = nullptr;
    // Shows the pickers modally; replaceable so that tests answer them.
    static std::function<int(QDialog&)> ExecAssignDialog;

    // ---- sort picker, filter builder, "Clear Filter", "Pos. Res."
    //      (FormZentaroCollectionSortFilterCommands.cpp)
    // "Advanced Sort": the sort picker over tvListDetails; its ticked rows become the sort lists,
    // the loaded rows are sorted again in memory when every filtered item is on the page, else
    // the page reloads; both table views mark their sorted columns. Cancel changes nothing.
    void acnAdvancedSortExecute();
    // "Filter Builder" (and the bar's "Customize..."): the builder with the criteria of last
    // time; after OK a changed condition text is kept with its criteria, the bar shows its
    // caption switched on, and the list reloads. An unchanged text reloads nothing.
    void acnFilterBuilderExecute();
    void btnFilterBuilderCustomizeClick();
    // "Clear Filter": the search, the panel, the builder and the quick filters back to nothing
    // filtering; reloads only when something filtered.
    void acnClearSearchExecute();
    // "Pos. Res." on the diagnostics tab: the main window's place and size and the screen's.
    void btnPosResClick();
    QAction* acnAdvancedSort = nullptr;
    QAction* acnFilterBuilder = nullptr;
    QAction* acnClearSearch = nullptr;
    QPushButton* btnPosRes = nullptr;
    // Shows the sort picker and the filter builder modally; replaceable so that tests answer them.
    static std::function<int(QDialog&)> ExecSortFilterDialog;

    // ---- column-header sorting (FormZentaroCollectionHeaderSort.cpp)
    // A click on the header of a table view's column showing AField (AShift: Shift held).
    void tvListOnColumnHeaderClick(const QString& AField, bool AShift);
    // The sort lists follow the click; the rows are sorted again in memory when every filtered
    // item is loaded, else the page reloads in the new order.
    void SortByColumn(const QString& AField, bool AAdd);
    // Sort marks in the headers of AView's sorted columns, and their cells tinted.
    void HighlightSortColumns(GridView* AView, const QStringList& ASortFields);

    // ---- the bottom grids of the focused item (FormZentaroCollectionBottomGrids.cpp)
    // The purchase and sale sums panels (and the grids' footers) from the rows of tabPurchases
    // and tabSales: the sums, the balance sales less purchases, and the averages of one piece
    // (0 without a quantity); both tabs show the same five amounts.
    void CalculateSums();
    void trmCalculateSumTimer();
    // With AEnable the quantity and value fields of the shown tab's rows (purchases or sales)
    // drive its sums panel; without, those of both are detached.
    void MngPurchaseSaleFieldEvents(bool AEnable);
    void PurchaseValuesChange();
    void SaleValuesChange();
    // A double-click without Shift and Ctrl on a record cell, while the grid is not editing,
    // switches the grid into editing (and opens the cell's editor).
    void tvQuantitesDblClick(const QModelIndex& AIndex);
    void tvPurchasedDblClick(const QModelIndex& AIndex);
    void tvSalesDblClick(const QModelIndex& AIndex);
    // The focus left an editing grid: a pending row is posted (and so saved), else the editing
    // ends.
    void dbgQuantitesExit();
    void dbgPurchasedExit();
    void dbgSalesExit();
    void endBottomGridEditing(GridView* AGrid, bool& AFlag);
    // A quantity row shown green: stored (ID set) while "Hide empty records" is off.
    bool QuantityRowStored(int ARow) const;
    // The amount a sums-panel editor shows.
    static double PanelAmount(const QLineEdit* AEditor);
    // The grids' layouts (kind 1 quantities, 2 purchases, 3 sales): 0 stores the user's, 2
    // restores the designed one of AKind; each grid writes its designed layout and takes the
    // user's when it first has its columns, and keeps its layout while its rows are reread.
    void StoreRestoreBottomGridLayouts(int AType, int AKind);
    static QString BottomGridLayoutSection(int AKind);
    GridView* bottomGrid(int AKind) const;
    // The money columns of the three grids, their footers and the sums panels in the currency
    // format of the settings.
    void SetBottomGridsCurrencyFormat();
    // The "..." button of the people and condition cells (button 1) opens their list editor.
    void PeoplePropertiesButtonClick(int AButtonIndex);
    void ConditionPropertiesButtonClick(int AButtonIndex);
    GridView* dbgPurchased = nullptr;
    GridView* dbgSales = nullptr;
    DataSetModel* dsPurchases = nullptr;
    DataSetModel* dsSales = nullptr;
    QLineEdit* dbePurchaseSUM = nullptr;
    QLineEdit* dbeSaleSUM = nullptr;
    QLineEdit* dbeSUM = nullptr;
    QLineEdit* dbePurchaseAVG = nullptr;
    QLineEdit* dbeSaleAVG = nullptr;
    QLineEdit* dbePurchaseSUM2 = nullptr;
    QLineEdit* dbeSaleSUM2 = nullptr;
    QLineEdit* dbeSUM2 = nullptr;
    QLineEdit* dbePurchaseAVG2 = nullptr;
    QLineEdit* dbeSaleAVG2 = nullptr;

    // ---- purchase, sale and quantity commands of the bottom tabs
    //      (FormZentaroCollectionPurchaseCommands.cpp)
    // Each writes its change at once in its own transaction (window name frmZentaroCollection)
    // and refreshes what depends on it. Add and edit open the dialogs of
    // framework/ZentaroRowDialogs.h and stay disabled while they are not installed.
    void acnPurchaseAddExecute();
    void acnPurchaseEditExecute();
    void acnPurchaseDeleteExecute();
    void acnPurchaseCopyExecute();
    void acnPurchasePasteExecute();
    void acnPurchaseDefaultExecute();
    // One purchase added to every selected item (the focused one alone when fewer than two are
    // selected).
    void acnPurchaseAddMultiExecute();
    void acnSaleAddExecute();
    void acnSaleEditExecute();
    void acnSaleDeleteExecute();
    void acnSellCopyExecute();
    void acnSellPasteExecute();
    void acnSalesDefaultExecute();
    void acnSaleAddMultiExecute();
    void acnQuantitesAddExecute();
    void acnQuantitesEditExecute();
    // Deletes the focused quantity row (its stored row too) and closes the gap in the positions.
    void acnQuantitesDeleteExecute();
    void acnQuantitiesCopyExecute();
    void acnQuantitiesPasteExecute();
    // "Customize Quantities": the main window's quantity-column editor.
    void acnQuantitesCutomizeExecute();
    void acnQuantitesDefaultExecute();
    // Enables the commands whose windows are there (the dialogs, the quantity-column editor).
    void EnablePurchaseCommands();
    QAction* acnPurchaseAdd = nullptr;
    QAction* acnPurchaseEdit = nullptr;
    QAction* acnPurchaseDelete = nullptr;
    QAction* acnPurchaseCopy = nullptr;
    QAction* acnPurchasePaste = nullptr;
    QAction* acnPurchaseDefault = nullptr;
    QAction* acnPurchaseAddMulti = nullptr;
    QAction* acnSaleAdd = nullptr;
    QAction* acnSaleEdit = nullptr;
    QAction* acnSaleDelete = nullptr;
    QAction* acnSellCopy = nullptr;
    QAction* acnSellPaste = nullptr;
    QAction* acnSalesDefault = nullptr;
    QAction* acnSaleAddMulti = nullptr;
    QAction* acnQuantitesAdd = nullptr;
    QAction* acnQuantitesEdit = nullptr;
    QAction* acnQuantitesDelete = nullptr;
    QAction* acnQuantitiesCopy = nullptr;
    QAction* acnQuantitiesPaste = nullptr;
    QAction* acnQuantitesCutomize = nullptr;
    QAction* acnQuantitesDefault = nullptr;
    QMenu* PopupMenuPurchases = nullptr;
    QMenu* PopupMenuSales = nullptr;
    QMenu* PopupMenuQuantites = nullptr;
    QToolButton* btnPurchaseCopy = nullptr;
    QToolButton* btnPurchasePaste = nullptr;
    QToolButton* btnSaleCopy = nullptr;
    QToolButton* btnSalePaste = nullptr;
    QToolButton* btnQuantitiesCopy = nullptr;
    QToolButton* btnQuantitiesPaste = nullptr;
    QToolButton* btnQuantitesCutomize = nullptr;

    // ---- the cumulative overview (FormZentaroCollectionCumulative.cpp)
    // The sums of the filtered items grouped by the dimension of cbCumulativeBy, and their
    // totals; closed when the main list has no current row.
    void SetDataSetCumulative();
    void SetDataSetCumulativeTotal();
    // Rebuilds the overview while its tab is shown, closes it otherwise; renews the
    // "(Filter Active)" label.
    void ManageCumulativeDataSet();
    void cbCumulativeByPropertiesChange();
    void tmrCumulativeTimer();
    // The name of the row of items without a value: "  [UNDEFINED]" in the current language.
    static QString CumulativeUndefinedName();
    Query* tabCumulative = nullptr;
    Query* tabCumulativeTotal = nullptr;
    DataSetModel* dsCumulative = nullptr;
    DataSetModel* dsCumulativeTotal = nullptr;
    QComboBox* cbCumulativeBy = nullptr;
    GridView* dbgCumulative = nullptr;
    QTableView* tvCumulative = nullptr;
    PropertyGrid* vgCumulativeTotal = nullptr;
    // How many times the overview showed its wait box (for the checks of a hidden tab).
    int CumulativeBoxCount() const { return FCumulativeBoxes; }

    // ---- online searches and links, find and replace (FormZentaroCollectionOnline.cpp)
    // The quick search of a marketplace (ASite 3 Delcampe, 4 eBay; any other: nothing) with the
    // phrase of AMode (1 country, series, year; 2 country, year; 3 country, world coins number;
    // 4 series, year) of the focused item; an empty phrase opens nothing.
    void QuickOnlineSearch(int ASite, int AMode);
    // The phrase: the mode's values that are not empty, joined by one blank. For Delcampe a
    // system country takes its English name while the program speaks another language.
    QString QuickOnlineSearchPhrase(int ASite, int AMode) const;
    // The site of the panel's button that holds the focus (1 Colnect, 3 Delcampe, 4 eBay), 0.
    int QuickOnlineSearchFocusedSite() const;
    // A choice of the menu "Search by": the focused button's site with mode AMode.
    void acnQuickOnlineSearchParExecute(int AMode);
    // The panel's small button: closes the panel to 20 pixels or opens it to 89.
    void imgbtnQuickOnlineSearchMouseDown();
    // "Go to Colnect", the quick-search button and "HQ" follow the focused item's Colnect number.
    void SetColnectControls();
    void acnGoToColnectExecute();
    void btnImageHQClick();
    void acnAuctionsExecute();
    void acnColnectDataSendExecute();
    // "Find And Replace" with the page's filter, counts and selection; after saved changes the
    // value lists, the quick filters and the list are read again.
    void acnFindAndReplaceExecute();
    // "Go to Coin": the linked item becomes the focused one, found through a search for its
    // series when it is not on the page.
    void acnGotoLinkedCoinExecute();
    // The ids of the selected records of the shown view as decimal text, in selection order.
    QStringList SelectedItemIdTexts() const;
    // The number of all items (the statistics row, read again).
    static int AllItemsCount();
    // Shows the find-and-replace window modally; replaceable so that tests drive it.
    static std::function<int(QDialog&)> ExecFindAndReplaceDialog;
    QAction* acnFindAndReplace = nullptr;
    QAction* acnAuctions = nullptr;
    QAction* acnGoToColnect = nullptr;
    QAction* acnColnectDataSend = nullptr;
    QAction* acnGotoLinkedCoin = nullptr;
    QAction* acnQuickOnlineSearchPar1 = nullptr;
    QAction* acnQuickOnlineSearchPar2 = nullptr;
    QAction* acnQuickOnlineSearchPar3 = nullptr;
    QAction* acnQuickOnlineSearchPar4 = nullptr;
    QFrame* panQuickOnlineSearch = nullptr;
    QLabel* labQuickOnlineSearch = nullptr;
    QToolButton* imgbtnQuickOnlineSearch = nullptr;
    QToolButton* btnQuickOnlineSearcheBay = nullptr;
    QToolButton* btnQuickOnlineSearchDelcampe = nullptr;
    QToolButton* btnQuickOnlineSearchColnect = nullptr;
    QMenu* bpmQuickOnlineSearch = nullptr;
    QAction* bpmQuickOnlineSearchHeading = nullptr;
    QToolButton* btnImageHQ = nullptr;
    QToolButton* btnGotoLinkedCoin = nullptr;

    // ---- export, print and hand-over commands (FormZentaroCollectionExportCommands.cpp), printing
    //      the list (FormZentaroCollectionPrintList.cpp), the sample-data export and the colour
    //      style and panel buttons (FormZentaroCollectionPanelButtons.cpp)
    // The page's state for an export window: counts, WHERE and ORDER BY texts, the selected ids
    // (two or more selected), the field lists that window takes.
    TZentaroExportHandOver ExportHandOver(TZentaroExportWindow AWindow);
    // The field names of the visible columns (cards: rows) of a view, in the view's designed order.
    static QStringList VisibleFieldsOf(const GridView* AView);
    // The field names of the list view's columns or rows that take part in the sort.
    QStringList SortedFieldsOfListView() const;
    void acnExportDataToTXTExecute();
    void acnExportDataToHTMLExecute();
    void acnExportImagesExecute();
    void acnPrintPreviewExecute();
    // Exports of the shown list view (the rows of the current page) as the grid shows them:
    // AFormat 0 HTML, 1 XLSX, 2 XML.
    void ExportView(int AFormat);
    void acnExportViewHTMLExecute() { ExportView(0); }
    void acnExportViewXLSXExecute() { ExportView(1); }
    void acnExportViewXMLExecute() { ExportView(2); }
    // Every printed page of the print link as a picture: ABmp false JPEG, true bitmap.
    void ExportViewPages(bool ABmp);
    void acnExportViewJPGExecute() { ExportViewPages(false); }
    void acnExportViewBMPExecute() { ExportViewPages(true); }
    // The file mask of the page pictures: the name's extension (or the end of a name without one)
    // becomes "%d" and AExtension (".jpg"); "%d" stands for the page number.
    static QString ExportPagesFileMask(const QString& AFileName, const QString& AExtension);
    static QString ExportPageFileName(const QString& AMask, int APage);
    void acnPrintCurrentViewExecute();
    void acnPrintCurrentViewCumulativeExecute();
    // The focused item's front and back pictures as "<name>_F.jpg" and "<name>_B.jpg".
    void acnExportImageMainExecute();
    // The focused additional picture, byte for byte.
    void acnExportImageAdditionalExecute();
    // The name chosen in the save dialog with the extension rule of the picture saves: its
    // extension becomes ".jpg", a name without one gets ".jpg".
    static QString ExportImageFileName(const QString& AFileName);
    // The sample-data file from the items of the page.
    void btnDebugExportClick();
    // The print link of the list (compriGridListLink1): its settings, the grid it is bound to
    // and its cell handlers.
    ui::GridPrintLink& compriGridListLink1();
    // Shows the preview of the print link; replaceable so that tests look at the link instead.
    static std::function<void(ui::GridPrintLink&, QWidget*)> ShowPrintPreview;
    // The text the print link puts into a status cell of view AView (empty: none).
    QString PrintStatusText(int AView, int ARow) const;
    void SetFormColorStyle() override;
    void SetCumulativeTotalLayout();
    void SetDetailsLayout();
    void acnGridShowFooterExecute();
    void imgbtnNavBarMouseDown();
    QAction* acnExportDataToTXT = nullptr;
    QAction* acnExportDataToHTML = nullptr;
    QAction* acnExportImages = nullptr;
    QAction* acnExportViewXLSX = nullptr;
    QAction* acnExportViewXML = nullptr;
    QAction* acnExportViewHTML = nullptr;
    QAction* acnExportViewJPG = nullptr;
    QAction* acnExportViewBMP = nullptr;
    QAction* acnPrintCurrentView = nullptr;
    QAction* acnPrintCurrentViewCumulative = nullptr;
    QAction* acnExportImageMain = nullptr;
    QAction* acnExportImageAdditional = nullptr;
    QPushButton* btnDebugExport = nullptr;

Q_SIGNALS:
    // After every load of the main list (the detail panes follow the current row).
    void MainListLoaded();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void FormShow() override;

private:
    // ---- purchase, sale and quantity commands (FormZentaroCollectionPurchaseCommands.cpp)
    struct TMoneyRows;
    TMoneyRows moneyRows(bool APurchases);
    void createPurchaseCommands();
    void retranslatePurchaseCommands();
    void moneyAddOrEdit(bool APurchases, bool AEdit);
    void moneyDelete(bool APurchases);
    void moneyCopy(bool APurchases);
    void moneyPaste(bool APurchases);
    void moneyAddMulti(bool APurchases);
    // Saves the posted row of a purchase or sale command and refreshes what follows it.
    void moneySaved(bool APurchases);
    // After a purchase or sale change: the "View by" list when it groups by the people of the
    // rows, and the cumulative overview.
    void moneyRefresh(bool APurchases);
    // Runs the quantity dialog on the row put into insert (ANew) or edit state and posts it.
    void runQuantityDialog(MemDataSet& shown, bool ANew);
    // Puts a pending edit of ARows into the database; false when it was refused.
    bool postPendingRow(DataSet& ARows);
    // ---- sort picker, filter builder and Clear Filter
    void createSortFilterCommands();
    void retranslateSortFilterCommands();
    // The rows loaded sorted again by the sort lists, without a query.
    void resortLoadedRows();

    // ---- assignment and header sorting
    void createAssignCommands();
    void retranslateAssignCommands();
    void InitHeaderSort();
    void afterKeywordAssignment();
    void patchKeywordDates(const QList<qint64>& AIds);
    void refreshAfterStatusAssignment();
    void reselectItems(const QList<qint64>& AIds);
    class QItemSelectionModel* activeSelection() const;
    qint64 FStatusListCheckId = 0;
    bool FStatusListCheckValue = false;

    // ---- status toggles and the status commands (FormZentaroCollectionStatus.cpp)
    void createStatusTab();
    void refreshAfterStatusCommand(bool AReloadWhenTreeChanged);
    // The status tree lost every ticked status: the lists are read again without them.
    void reloadAfterTreeLostItsTicks();
    void postStatusTexts(const QString& AIdField, const QString& ANameField, const QString& AIds, const QString& ANames);
    qint64 focusedItemId() const;
    void connectMainListEvents();
    void createDetailDataSets();
    void createQuantityDataSets();
    void createCumulativeOverview();
    void createItemActions();
    void createBottomGrids();
    void createOnlineControls();
    void retranslateOnlineControls();
    void createExportCommands();
    void retranslateExportCommands();
    // Runs AWork with the export state on and, when stale status columns ask for it, the list
    // reloaded first.
    void runExport(const std::function<void()>& AWork);
    std::unique_ptr<ui::GridPrintLink> FPrintLink;
    void moneyValuesChange(bool APurchases);
    bool bottomGridDoubleClickAllowed(bool AEditing, const QModelIndex& AIndex) const;
    static void setPanelAmount(QLineEdit* AEditor, double AValue);
    void connectDetailsGrid();
    void createMultiEditCommands();
    void retranslateMultiEditCommands();
    void retranslateItemActions();
    // The cumulative overview's queries (with or without the totals) under the wait box.
    void rebuildCumulativeBehindBox(bool AWithTotals);
    int FDetailLoads = 0;
    int FCumulativeBoxes = 0;
    std::shared_ptr<TZentaroStatusLists> FStatusLists;
    TBalloonHint FBalloonHint;

    void FormCreate();
    void FormDestroy();
    void createControls();
    void connectFilterPanes();
    void createViewActions();
    void createSavedFilterActions();
    // Restores section AName of the saved filters; false when a key stopped it (its message
    // was shown).
    bool restoreSavedFilter(const IniFile& AIni, const QString& AName);
    void createTimers();
    void retranslateUi();
    void loadMainList(bool ARecCountRefresh, int ARecCount, TStopWatch* step);
    void setStatusPanel(int APanel, const QString& AText);
    int selectedRecordCount() const;
    // Shows the loading box and disables the controls; the returned guard undoes both.
    class ReloadScope : public ::ReloadScope
    {
    public:
        explicit ReloadScope(TfrmZentaroCollection& page) : ::ReloadScope(page, page.FfrmZentaroDlgLoading) {}
    };
    // The status tree from tabViewByStatusGroup / tabViewByStatusList.
    void fillStatusTree();
    // The status condition of the status tree's ticks, as the "View by" counts honour it.
    QString ViewByStatusConditionOfTree() const;
    // The quick filters' own rows ("System", "all", "undefined") in the current language.
    void RetranslateViewByStatusRows();
    // The item count in the language of the day; the status bar's counts only while the page
    // is in front.
    void RenewRecordsCaption();
    // The search and filter inputs back to their defaults, the lists read again (after a
    // language change).
    void ReloadInLanguage();
    // The language changed while the page was behind another: it reads again when shown.
    bool FLanguageReloadPending = false;
    void applyPictureSize(int AView, int ASize);
    void applyPictureQuality(int AQuality);
    void applyGridLines(bool AOn);

    TZentaroCollectionFilterPanel* FFilterPanel = nullptr;
    TZentaroCollectionQuickFilterPane* FQuickFilterPane = nullptr;
    TZentaroCollectionStatusTab* FStatusTab = nullptr;
    TZentaroCollectionDetailsPane* FDetailsPane = nullptr;
    TZentaroCollectionBottomPane* FBottomPane = nullptr;
    std::array<QString, 2> FStatusPanelText;
    bool FGridEvents = true;
    bool FPictureSizeMenuEnabled = true;
    int FActiveView = 1;
    // Per view: grid lines / card borders, indicator, footer, card auto width, picture size.
    std::array<bool, 4> FGridLines{true, true, true, true};
    std::array<bool, 2> FIndicator{false, false};
    std::array<bool, 2> FFooter{false, false};
    std::array<bool, 2> FCardAutoWidth{false, false};
    std::array<int, 3> FPictureSize{0, 0, 0};
    int FPictureQuality = 1;
    bool FDetailsVisible = true;
    bool FDetailsBottomVisible = true;
    bool FQuantitiesHideEmpty = false;
    bool FQuantitiesChangeStatuses = false;
    QString FPictureDatabase;  // the file the list's pictures are read from
    // The list's after-scroll handler while the catalog insert has it detached.
    DataSet::Event FCatalogInsertAfterScroll;
    bool FCatalogInsertFrozen = false;
};
