#pragma once

// The statistics page, the third module page of the main window: the collection grouped by one
// of 28 "View by" groupings (data/ZentaroStatisticsSql.h) as a chart on the tab "Diagram" and as
// a banded table on the tab "Cumulative Overview".
//
// The main window creates the page on the first activation of its navigation group and keeps
// it; each activation calls FormActivate, which reloads when the statistics dataset is closed
// while a database is open, when another database was opened since the last load, or when
// forced. Loads run behind the loading box (ReloadScope) and open tabStatistics through
// OpenDataSetWaiting. Rows whose group value is empty are relabelled "[UNDEFINED]" or removed,
// in memory only; nothing is written back.
//
// The chart shows a window of "Max Items per Page" categories (all for "all") over the rows in
// chart order (by name descending, or by the bound measure descending); the mouse wheel moves
// the window by one category, wherever in the program it turns, except while the main window
// shows a modal editor.
//
// Settings: section "Statistics" of the user's General.ini (SORT, ITEMS, VIEW) and the two table
// layouts in the grid layout files (sections "frmZentaroStatistics.<view>").

#include "framework/HvxReloadScope.h"
#include "framework/HvxTDI.h"
#include "framework/ZentaroModulePages.h"
#include "platform/ui/GridView.h"

#include <QPointer>
#include <QStringList>

#include <array>
#include <exception>
#include <memory>
#include <vector>

class DataSetModel;
class HvxWaitBox;
class Query;
class QAction;
class QCheckBox;
class QChartView;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TCollectionCheckCombo;

class TfrmZentaroStatistics : public THvxTDIChildForm, public TZentaroModulePage
{
    Q_OBJECT

public:
    explicit TfrmZentaroStatistics(QWidget* AOwner = nullptr);
    ~TfrmZentaroStatistics() override;

    // ---- the module page
    void FormActivate(bool AForceRefresh) override;
    void SetCurrencyFormat() override;
    void SetScrollbarMode() override;
    void SetCustomFieldName() override;
    void SetFilterOptions(const QString& AParFilter1 = QString(), const QString& AParFilter2 = QString(),
                          const QString& AParFilter3 = QString()) override;
    void LanguageChanged() override;
    void DetachViewByViews() override;
    void StatusesInUseChanged() override;

    // Reloads the statistics: builds the statement, reopens tabStatistics, treats the undefined
    // rows, binds the chart and fills the table. Nothing happens without an open database.
    void SetDataSetStatistics();

    // ---- the chart
    // The categories the chart shows now, in chart order, and their values.
    QStringList ChartCategories() const { return FChartShownNames; }
    QList<double> ChartValues() const { return FChartShownValues; }
    // The chart's bound column (SetChartSeriesField) and its display text.
    QString ChartSeriesField() const { return FChartField; }
    QString ChartSeriesText() const { return FChartText; }
    // 0 bar, 1 column, 2 line, 3 pie.
    int ActiveDiagram() const { return FDiagram; }
    // The first category of the chart's window; moves by whole categories.
    int ChartFirst() const { return FChartFirst; }
    void ScrollChart(int ALines);

    // ---- the quick filter: the status list and the filter panel
    // Rebuilds the status list (tabViewByStatusGroup, tabViewByStatusList); with ALocate the
    // checks and the current row are kept.
    void SetViewByStatusGrid(bool ALocate);
    // The WHERE text of the status list and the panel's inputs as they stand (empty: no
    // restriction). Clears a parameter check editor whose values all vanished from its list
    // and updates FMainFilterActive and the panel's colours.
    void BuildWhereClause(QString& AWhere);
    void ResetQuickFilterInputs();
    void ResetStatusListChecks();
    // Rebuilds the items of a parameter check editor when its list changed.
    void RefreshParameterCheckList(TCollectionCheckCombo* ACheck);
    void SetSearchPlaceholder(bool AEntering);
    void SetStatusFilter();
    void UpdateStatusFilterCaption();
    // Button 0 runs the search, button 1 clears it.
    void dbeFilterStringPropertiesButtonClick(int AButton);
    void acnAdvancedFilterExecute();
    void acnClearFilterExecute();
    void imgbtnNavBarMouseDown();
    void imgbtnStatusMouseDown();
    // The lookup list of a parameter caption and its value field (none and empty for others).
    Query* GetFilterLookupDataSet(const QString& ACaption) const;
    QString GetFilterFieldName(const QString& ACaption) const;
    bool FilterPanelExpanded() const;

    Query* tabViewByStatusGroup = nullptr;
    Query* tabViewByStatusList = nullptr;
    QTimer* tmrViewByListStatus = nullptr;
    QWidget* panFilterInputs = nullptr;
    QToolButton* imgbtnFilter = nullptr;
    QToolButton* btnSearch = nullptr;
    QToolButton* btnSearchClear = nullptr;
    QAction* btnFilterStringSearch = nullptr;  // the search box's own buttons (0 and 1)
    QAction* btnFilterStringClear = nullptr;
    QToolButton* imgbtnStatus = nullptr;
    QSplitter* spQuickFilter = nullptr;
    QComboBox* dbeTemp = nullptr;
    bool FMainFilterActive = false;
    bool FQuickFilterActive = false;
    QString FFilterString;

    // ---- the statistics page's controls (documented names)
    QFrame* panFilter = nullptr;
    QLabel* labFilterCaption = nullptr;
    QLineEdit* dbeFilterString = nullptr;
    QComboBox* dbeFilterFields = nullptr;
    QComboBox* cbParFilterYear = nullptr;
    QSpinBox* dbeFilterParIssuedYearFrom = nullptr;
    QSpinBox* dbeFilterParIssuedYearTo = nullptr;
    QComboBox* cbParFilterDate1 = nullptr;
    QComboBox* cbParFilterDate2 = nullptr;
    QDateEdit* dbeFilterParDate1 = nullptr;
    QDateEdit* dbeFilterParDate2 = nullptr;
    QComboBox* cbFilterParValue1 = nullptr;
    QComboBox* cbFilterParValue2 = nullptr;
    QComboBox* dbeFilterParValueType1 = nullptr;
    QComboBox* dbeFilterParValueType2 = nullptr;
    QDoubleSpinBox* dbeFilterParValue1 = nullptr;
    QDoubleSpinBox* dbeFilterParValue2 = nullptr;
    QComboBox* cbFilterParQuantity1 = nullptr;
    QComboBox* dbeFilterParQuantityType1 = nullptr;
    QSpinBox* dbeFilterParQuantity1 = nullptr;
    TCollectionCheckCombo* dbeFilterParStatus = nullptr;
    std::array<QComboBox*, 3> cbParFilter{};
    std::array<QLineEdit*, 3> dbeFilterParEdit{};
    std::array<TCollectionCheckCombo*, 3> dbeFilterParCheck{};

    QWidget* pnlNavBar = nullptr;
    QToolButton* imgbtnNavBar = nullptr;
    QGroupBox* gbViewByStatus = nullptr;
    QTreeWidget* dbgViewByStatus = nullptr;
    QGroupBox* gbViewBy = nullptr;
    QComboBox* cbViewBy = nullptr;
    QComboBox* cbViewByValue = nullptr;
    QComboBox* cbViewByPeopleValue = nullptr;
    QGroupBox* gbViewParameters = nullptr;
    QCheckBox* parShowUndefined = nullptr;
    QComboBox* parSortBy = nullptr;
    QComboBox* parSortType = nullptr;
    QComboBox* parItemsPerPage = nullptr;

    QTabWidget* PC1 = nullptr;
    QChartView* dbgStatistics = nullptr;
    QStackedWidget* dbgStatisticsDetailsTable = nullptr;
    GridView* tvStatisticsDetailsTable = nullptr;
    GridView* tvStatisticsDetailsPeopleTable = nullptr;

    QAction* acnViewBar = nullptr;
    QAction* acnViewColumn = nullptr;
    QAction* acnViewLine = nullptr;
    QAction* acnViewPie = nullptr;
    QAction* acnAdvancedFilter = nullptr;
    QAction* acnClearFilter = nullptr;
    QAction* acnPrintPreview = nullptr;
    QAction* acnExportViewXLSX = nullptr;
    QAction* acnExportViewXML = nullptr;
    QAction* acnExportViewHTML = nullptr;

    Query* tabStatistics = nullptr;
    QTimer* tmrFormShow = nullptr;

    // The database of the last load (empty before the first).
    QString FDatabaseName;
    bool FFormShow = false;

    // The table view the page shows now.
    GridView* ShownTableView() const;

    // The table exports and the print preview (the commands ask for the file first).
    void ExportTable(int AKind, const QString& APath);  // 0 XLSX, 1 XML, 2 HTML

protected:
    void FormShow() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Detaches the change handlers of the page's combos while code changes them.
    struct HandlersOff
    {
        explicit HandlersOff(bool& AFlag) : flag(AFlag), was(AFlag) { flag = false; }
        ~HandlersOff() { flag = was; }
        bool& flag;
        bool was;
    };

    void createControls();
    void createFilterPanel();
    void createQuickFilterPane();
    void createActions();
    void connectFilterPanel();
    void fillStatusTree();
    void statusTreeItemChanged(QTreeWidgetItem* AItem);
    void tmrViewByListStatusTimer();
    bool ApplyStatusListCheck();
    void SetFilterCaptionColor();
    void SetFilterParameterEditor(QComboBox* ACombo, bool AFocus);
    void InitFilterParameters();
    void SetFilterComboHints();
    void UpdateFilterActiveState(bool AActive);
    void cbParFilterPropertiesEditValueChanged(QComboBox* ACombo);
    void dbeFilterStringExit();
    // Runs a reload inside the loading box; a failure is shown.
    template <class F>
    void reloadInWaitBox(F&& AWork);
    void retranslateUi();
    void FormCreate();
    void FormDestroy();
    void InitStatisticsControls();
    void tmrFormShowTimer();

    void AdaptTableToViewBy();
    void SetChartSeriesField();
    void TreatUndefinedRows();
    void SetChartDiagram(int ADiagram);
    void SyncChartTypeButtons();
    void LoadSaveStatisticsView(int AType);  // 0 save, 1 load
    void StoreRestoreStatisticsGrids(int AType);  // 0 store, 1 store designed and restore

    void cbViewByChange();
    void measureChange();
    void parShowUndefinedChange();
    void chartOptionChange();
    void exportCommand(int AKind);
    void acnPrintPreviewExecute();

    void rebuildChartOrder();
    void RefreshChart();
    void fillTable();
    void detachTable();
    void applyColumnFormats();
    QString moneyFormat() const;
    // Runs a handler's work; a failure is shown where it arises.
    template <class F>
    void guarded(F&& AWork)
    {
        try {
            AWork();
        } catch (const std::exception& e) {
            showFailure(e);
        }
    }
    void showFailure(const std::exception& AError);

    // Labels of the page and of its quick-filter pane (which the main window docks elsewhere).
    QLabel* labPageCaption = nullptr;
    QLabel* labQuickFilterTitle = nullptr;
    QLabel* labStatisticsValue = nullptr;
    QLabel* labSortBy = nullptr;
    QLabel* labItemsPerPage = nullptr;
    std::unique_ptr<HvxWaitBox> FfrmZentaroDlgLoading;
    DataSetModel* FModelMain = nullptr;
    DataSetModel* FModelPeople = nullptr;
    std::array<GridLayoutState, 2> FLayouts;
    std::array<bool, 2> FLayoutRestored{false, false};
    int FDiagram = 0;
    int FChartFirst = 0;
    std::vector<int> FChartRows;
    QStringList FChartShownNames;
    QList<double> FChartShownValues;
    QString FChartField = QStringLiteral("REC_COUNT");
    QString FChartText;
    QString FLastExportFile;
    bool FHandlers = true;
    bool FFillingStatusTree = false;
};
