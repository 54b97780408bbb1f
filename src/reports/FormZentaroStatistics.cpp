/*
 * Shows statistics of the collection for one grouping at a time, as a table and as a chart, both
 * fed by the single query tabStatistics. A reload detaches the table, reopens the query with SQL
 * built from the grouping and the filter, treats the rows without a name, fills the table and then
 * orders and draws the chart. FHandlers silences the change handlers while code sets the controls.
 * FChartRows maps chart positions to query rows and is valid only for the rows it was built from.
 * View choices and column layouts are read at creation and stored at destruction.
 */
#include "reports/FormZentaroStatistics.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroDataSetOpenThread.h"
#include "data/ZentaroStatisticsSql.h"
#include "framework/HvxFileDialogs.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/HvxWaitBoxes.h"
#include "framework/ZentaroPageHost.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/text/DisplayFormat.h"
#include "platform/ui/CheckCombo.h"
#include "platform/ui/GridExport.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ScrollbarMode.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QPieSeries>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

const QString CountFormat = QStringLiteral(",0;-,0");
// Used while the display format in the settings is blank, see moneyFormat.
const QString DesignMoneyFormat = QStringLiteral(",0.00##;-,0.00##");
const char* const DiagramNames[] = {"acnViewBar", "acnViewColumn", "acnViewLine", "acnViewPie"};
// Indexed by the position in parItemsPerPage. 0 means no limit, so the chart shows all categories
// at once and does not scroll.
const int ItemsPerPage[] = {0, 10, 20, 30, 40, 50};

// The view's object name is part of the section, so renaming a view cuts it off from the layouts
// stored so far.
QString layoutSection(const GridView* AView)
{
    return QStringLiteral("frmZentaroStatistics.") + AView->objectName();
}

template <class W>
W* named(W* AWidget, const char* AName)
{
    AWidget->setObjectName(QString::fromLatin1(AName));
    return AWidget;
}

// The people-view columns and the main-view columns, in the order shown.
QStringList mainColumns()
{
    // Walks the bands outside and the measures inside, so columns of one band stand side by side
    // even if the measure table mixes them: measures a, b, c in bands 0, 1, 0 give NAME, a, c, b.
    // fillTable builds its bands in the same order.
    QStringList c{QStringLiteral("NAME")};
    for (int band = 0; band < int(StatisticsBands.size()); ++band)
        for (const TStatisticsMeasure& m : StatisticsMeasures)
            if (m.band == band)
                c << QString::fromLatin1(m.column);
    return c;
}

QStringList peopleColumns()
{
    QStringList c{QStringLiteral("NAME")};
    for (const TStatisticsMeasure& m : StatisticsPeopleMeasures)
        c << QString::fromLatin1(m.column);
    return c;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation and destruction

TfrmZentaroStatistics::TfrmZentaroStatistics(QWidget* AOwner) : THvxTDIChildForm(AOwner)
{
    setObjectName(QStringLiteral("frmZentaroStatistics"));
    // Created before the controls and FormCreate, because setting up the controls already asks
    // whether the query is active.
    tabStatistics = new Query(this);
    tabStatistics->setObjectName(QStringLiteral("tabStatistics"));
    createControls();
    FormCreate();
    // Installed on the application, so eventFilter sees the events of all widgets and not just
    // those of this page. It comes last because the filter compares against controls that must
    // exist by then.
    qApp->installEventFilter(this);
}

TfrmZentaroStatistics::~TfrmZentaroStatistics()
{
    // Taken off first, so that no event reaches the filter while the page is being taken down.
    qApp->removeEventFilter(this);
    tmrFormShow->stop();
    // An exception leaving a destructor would end the program, so a failure to store the settings
    // is only logged.
    try {
        FormDestroy();
    } catch (const std::exception& e) {
        qWarning("Statistics page settings not stored: %s", e.what());
    }
    // The models release the query before the child objects are deleted.
    detachTable();
}

void TfrmZentaroStatistics::FormCreate()
{
    // The program's own font, 8 points.
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    FNavBarControl = pnlNavBar;
    FFormShow = false;
    FDatabaseName.clear();
    InitStatisticsControls();
    SetScrollbarMode();
    SetCustomFieldName();
    // With 1 the stored values are read, with 0, as in FormDestroy, they are written. Reading has
    // to follow InitStatisticsControls, whose defaults would otherwise overwrite what was stored.
    LoadSaveStatisticsView(1);
    StoreRestoreStatisticsGrids(1);
    SyncChartTypeButtons();
}

void TfrmZentaroStatistics::FormDestroy()
{
    LoadSaveStatisticsView(0);
    StoreRestoreStatisticsGrids(0);
}

void TfrmZentaroStatistics::InitStatisticsControls()
{
    // Without this each index set below would run its change handler and could start a load before
    // the page is ready.
    const HandlersOff off(FHandlers);
    panFilter->setFixedHeight(39);
    dbeFilterFields->setCurrentIndex(0);
    cbParFilterYear->setCurrentIndex(0);
    cbParFilterDate1->setCurrentIndex(0);
    cbParFilterDate2->setCurrentIndex(1);
    cbFilterParValue1->setCurrentIndex(0);
    cbFilterParValue2->setCurrentIndex(3);
    cbFilterParQuantity1->setCurrentIndex(0);
    parSortBy->setCurrentIndex(0);
    parSortType->setCurrentIndex(0);
    parItemsPerPage->setCurrentIndex(2);
    SetChartDiagram(0);
    PC1->setCurrentIndex(0);
    const bool highDpi = screen() && screen()->logicalDotsPerInch() >= 120;
    gbViewByStatus->setMinimumHeight(highDpi ? 224 : 215);
    gbViewBy->setFixedHeight(highDpi ? 103 : 100);
    dbgStatisticsDetailsTable->setCurrentWidget(tvStatisticsDetailsTable);
    cbViewByPeopleValue->hide();
    // The setting is one lower than the combo index: -1 selects item 0 and 0 selects item 1. A
    // result outside the list falls back to sgCountry.
    const int viewBy = Settings->QuickFilterViewByDefaultParamters + 1;
    cbViewBy->setCurrentIndex(viewBy >= 0 && viewBy < StatisticsGroupingCount ? viewBy : sgCountry);
    // Called directly, since the handler that normally does it is switched off here.
    AdaptTableToViewBy();
    InitFilterParameters();
    ResetQuickFilterInputs();
    SetFilterCaptionColor();
    SetCurrencyFormat();
}

void TfrmZentaroStatistics::FormShow()
{
    if (TZentaroPageHost* host = ZentaroPageHost()) {
        host->SetStatusPanelText(0, QString());
        host->SetStatusPanelText(1, QString());
    }
    SetControlHints(this);
    // The load is left to the timer, so the show handling is finished before the query runs.
    tmrFormShow->start();
}

void TfrmZentaroStatistics::tmrFormShowTimer()
{
    tmrFormShow->stop();
    guarded([this] {
        ReloadScope scope(*this, FfrmZentaroDlgLoading);
        SetViewByStatusGrid(true);
        SetStatusFilter();
        // The stored "Sort By" and "Max Items per Page" stay as read at creation.
        SetDataSetStatistics();
    });
    // Set at the end of the first load. Until then FormActivate returns at once, which avoids a
    // second load while the page is still opening.
    FFormShow = true;
}

void TfrmZentaroStatistics::FormActivate(bool AForceRefresh)
{
    if (!FFormShow)
        return;
    const bool connected = ZentaroDatabaseOpen();
    const QString openDatabase = DMZentaro ? DMZentaro->FDatabaseName : QString();
    // Rows are kept when the page is merely activated again. A reload needs a closed query with an
    // open database, another database than the one last loaded, or the caller's demand.
    if ((!tabStatistics->active() && connected) || FDatabaseName != openDatabase || AForceRefresh) {
        guarded([this] {
            ReloadScope scope(*this, FfrmZentaroDlgLoading);
            SetViewByStatusGrid(true);
            SetStatusFilter();
            SetDataSetStatistics();
        });
    }
    if (TZentaroPageHost* host = ZentaroPageHost()) {
        host->SetStatusPanelText(0, QString());
        host->SetStatusPanelText(1, QString());
    }
}

void TfrmZentaroStatistics::showFailure(const std::exception& AError)
{
    ShowError(ExceptionMessage(AError));
}

// ---------------------------------------------------------------------------------------------
// Loading

void TfrmZentaroStatistics::SetDataSetStatistics()
{
    if (!ZentaroDatabaseOpen())
        return;
    {
        // A combo can have no selection, index -1, which would name no grouping or measure. The
        // defaults are set silently, so they do not start another load from within this one.
        const HandlersOff off(FHandlers);
        if (cbViewBy->currentIndex() < 0)
            cbViewBy->setCurrentIndex(sgCountry);
        if (cbViewByValue->currentIndex() < 0)
            cbViewByValue->setCurrentIndex(1);
        if (cbViewByPeopleValue->currentIndex() < 0)
            cbViewByPeopleValue->setCurrentIndex(1);
    }
    // The views let go of the dataset while it is reopened (on a worker, perhaps).
    detachTable();
    // The old order refers to rows that are about to disappear. With it empty, a wheel turn during
    // the wait finds nothing to draw.
    FChartRows.clear();
    tabStatistics->close();
    tabStatistics->setUpdateTable(QString());
    tabStatistics->setKeyFields(QStringLiteral("ID"));
    tabStatistics->setConnection(DMZentaro->FDConnection1);
    QString where;
    BuildWhereClause(where);
    tabStatistics->setSQL(BuildStatisticsSql(cbViewBy->currentIndex(), where));
    OpenDataSetWaiting(*tabStatistics, FfrmZentaroDlgLoading.get());
    // Has to run before the table and the chart are filled, as it can delete rows and so shift the
    // row numbers both rely on.
    TreatUndefinedRows();
    // Recorded after the open, so if that throws, the name still differs after a change of
    // database and the next activation tries again.
    FDatabaseName = DMZentaro->FDatabaseName;
    // Comes before fillTable, whose footer sums are written with the display formats set here.
    applyColumnFormats();
    fillTable();
    SetChartSeriesField();
    SetFilterCaptionColor();
}

void TfrmZentaroStatistics::TreatUndefinedRows()
{
    Field& name = tabStatistics->fieldByName(QStringLiteral("NAME"));
    name.setReadOnly(false);
    const int nameIndex = name.index();
    const QString label = QStringLiteral("  [") + tr("undefined").toUpper() + QStringLiteral("]");
    const bool show = parShowUndefined->isChecked();
    DataSet::ControlsDisabled frozen(*tabStatistics);
    // The count is read anew on each pass, and the index stands still after a deletion. With the
    // names A, blank, B the blank row 1 is deleted, B moves to row 1 and is checked next, and the
    // loop ends at a count of 2.
    for (int row = 0; row < tabStatistics->recordCount();) {
        const QVariant v = tabStatistics->valueAt(row, nameIndex);
        if (!v.isNull() && !v.toString().trimmed().isEmpty()) {
            ++row;
            continue;
        }
        // Record numbers start at 1, the row index at 0.
        tabStatistics->setRecNo(row + 1);
        if (show) {
            tabStatistics->edit();
            name.setAsString(label);
            tabStatistics->post();
            ++row;
        } else {
            // The row that follows moves up to this place.
            tabStatistics->deleteRecord();
        }
    }
    tabStatistics->first();
}

void TfrmZentaroStatistics::applyColumnFormats()
{
    if (!tabStatistics->active())
        return;
    const bool people = IsPeopleGrouping(cbViewBy->currentIndex());
    const QString money = moneyFormat();
    auto label = [&](const TStatisticsMeasure& m) {
        // The statement of a grouping need not contain every measure; a missing column is passed
        // over.
        if (Field* f = tabStatistics->findField(QString::fromLatin1(m.column))) {
            f->setDisplayLabel(tr(m.tableCaption));
            f->setDisplayFormat(m.money ? money : CountFormat);
        }
    };
    if (people)
        std::for_each(StatisticsPeopleMeasures.begin(), StatisticsPeopleMeasures.end(), label);
    else
        std::for_each(StatisticsMeasures.begin(), StatisticsMeasures.end(), label);
    // The first column is headed by the grouping chosen, so the same field can read as a country
    // in one view and as something else in another.
    if (Field* f = tabStatistics->findField(QStringLiteral("NAME")))
        f->setDisplayLabel(cbViewBy->currentText());
}

QString TfrmZentaroStatistics::moneyFormat() const
{
    // A format of blanks alone counts as not set.
    return Settings->DisplayFormatShow.trimmed().isEmpty() ? DesignMoneyFormat : Settings->DisplayFormatShow;
}

GridView* TfrmZentaroStatistics::ShownTableView() const
{
    return qobject_cast<GridView*>(dbgStatisticsDetailsTable->currentWidget());
}

void TfrmZentaroStatistics::detachTable()
{
    for (int v = 0; v < 2; ++v) {
        GridView* view = v == 0 ? tvStatisticsDetailsTable : tvStatisticsDetailsPeopleTable;
        DataSetModel* model = v == 0 ? FModelMain : FModelPeople;
        // Only an attached view has a layout worth keeping. A second call in a row finds no
        // dataset and so does not overwrite the saved state with that of an empty view. The layout
        // is taken before the model is emptied.
        if (model && model->dataSet()) {
            FLayouts[size_t(v)] = view->layoutState();
            FLayoutRestored[size_t(v)] = true;
            model->setDataSet(nullptr);
        }
    }
}

void TfrmZentaroStatistics::fillTable()
{
    const bool people = IsPeopleGrouping(cbViewBy->currentIndex());
    GridView* view = people ? tvStatisticsDetailsPeopleTable : tvStatisticsDetailsTable;
    DataSetModel* model = people ? FModelPeople : FModelMain;
    const int v = people ? 1 : 0;
    // The layout is applied last, because it addresses columns that must already be in the model.
    model->setDataSet(tabStatistics);
    model->setColumns(people ? peopleColumns() : mainColumns());
    view->setModel(model);
    if (FLayoutRestored[size_t(v)])
        view->applyLayoutState(FLayouts[size_t(v)]);
    // The people table leaves out the band that has no meaning for its grouping: sgSoldTo gets no
    // purchase band and sgPurchasedFrom no sale band, while other people groupings get both.
    if (people) {
        const int viewBy = cbViewBy->currentIndex();
        QList<GridBand> bands;
        bands << GridBand{tr(StatisticsPeopleBands[0]), {QStringLiteral("NAME"), QStringLiteral("REC_COUNT")}};
        if (viewBy != sgSoldTo)
            bands << GridBand{tr(StatisticsPeopleBands[1]),
                              {QStringLiteral("SUM_PURCHASE_QUANTITY_SUM"), QStringLiteral("SUM_PURCHASE_SUM")}};
        if (viewBy != sgPurchasedFrom)
            bands << GridBand{tr(StatisticsPeopleBands[2]), {QStringLiteral("SUM_SALE_QUANTITY_SUM"), QStringLiteral("SUM_SALE_SUM")}};
        view->setBands(bands);
    } else {
        QList<GridBand> bands;
        for (int b = 0; b < int(StatisticsBands.size()); ++b) {
            GridBand band{tr(StatisticsBands[size_t(b)]), {}};
            // NAME is not a measure and so would belong to no band; it is placed at the front of
            // the first one.
            if (b == 0)
                band.columns << QStringLiteral("NAME");
            for (const TStatisticsMeasure& m : StatisticsMeasures)
                if (m.band == b)
                    band.columns << QString::fromLatin1(m.column);
            bands << band;
        }
        view->setBands(bands);
    }
    // Footer: sums under the measures, the row count under the first column.
    view->clearFooter();
    view->setFooterVisible(true);
    const int rows = tabStatistics->recordCount();
    // The caption is put in front of the number format, so one call yields both, for example
    // "Count: 12". The other columns get the sum over all loaded rows, with null adding 0, and a
    // column the query lacks gets no footer.
    for (const QString& key : model->columns()) {
        if (key == QLatin1String("NAME")) {
            view->setFooterText(key, text::formatFloat(tr("Count") + QStringLiteral(": ") + CountFormat, rows),
                                Qt::AlignLeft);
            continue;
        }
        const Field* f = tabStatistics->findField(key);
        if (!f)
            continue;
        double sum = 0;
        for (int r = 0; r < rows; ++r)
            sum += tabStatistics->valueAt(r, f->index()).toDouble();
        view->setFooterText(key, text::formatFloat(f->displayFormat(), sum));
    }
    // Row -1 leaves an empty table without a current row.
    view->setCurrentRow(rows > 0 ? 0 : -1);
}

// ---------------------------------------------------------------------------------------------
// Grouping, measures and chart options

void TfrmZentaroStatistics::AdaptTableToViewBy()
{
    // Switches just the visible combo and table. The rows stay those of the previous grouping
    // until SetDataSetStatistics has run.
    const int viewBy = cbViewBy->currentIndex();
    const bool people = IsPeopleGrouping(viewBy);
    cbViewByValue->setVisible(!people);
    cbViewByPeopleValue->setVisible(people);
    // The shown measure combo takes the width of "View by": both fill the group box's line.
    dbgStatisticsDetailsTable->setCurrentWidget(people ? tvStatisticsDetailsPeopleTable : tvStatisticsDetailsTable);
}

void TfrmZentaroStatistics::SetChartSeriesField()
{
    QString column = QStringLiteral("REC_COUNT");
    QString text;
    if (!IsPeopleGrouping(cbViewBy->currentIndex())) {
        column = StatisticsMeasureColumn(false, cbViewByValue->currentIndex());
        text = cbViewByValue->currentText();
    } else {
        column = StatisticsMeasureColumn(true, cbViewByPeopleValue->currentIndex());
        text = cbViewByPeopleValue->currentText();
    }
    FChartField = column;
    FChartText = text.isEmpty() ? tr("Number of Coins") : text;
    // Needs FChartField from above, since the order can depend on the measure. RefreshChart in
    // turn reads the order, so the three steps cannot be swapped.
    rebuildChartOrder();
    RefreshChart();
}

void TfrmZentaroStatistics::rebuildChartOrder()
{
    FChartRows.clear();
    if (!tabStatistics->active())
        return;
    const int rows = tabStatistics->recordCount();
    FChartRows.resize(size_t(rows));
    // Starts as the query's own order; the sorts below move these row numbers and leave the query
    // untouched.
    for (int r = 0; r < rows; ++r)
        FChartRows[size_t(r)] = r;
    const int nameIndex = tabStatistics->fieldByName(QStringLiteral("NAME")).index();
    const Field* measure = tabStatistics->findField(FChartField);
    // If the measure is missing from the query, the order falls back to names even when sorting by
    // value is chosen.
    if (parSortBy->currentIndex() == 1 && measure) {
        // By the bound measure, largest first.
        std::vector<double> v(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r)
            v[size_t(r)] = tabStatistics->valueAt(r, measure->index()).toDouble();
        // The values are read once beforehand because the comparison runs many times. Equal values
        // keep the query's order: 3, 7, 7 gives the rows 1, 2, 0.
        std::stable_sort(FChartRows.begin(), FChartRows.end(), [&](int a, int b) { return v[size_t(a)] > v[size_t(b)]; });
    } else {
        QStringList names;
        names.reserve(rows);
        for (int r = 0; r < rows; ++r)
            names << tabStatistics->valueAt(r, nameIndex).toString();
        // Names run from Z to A without regard to case: "Austria", "france", "Italy" gives the
        // rows 2, 1, 0.
        std::stable_sort(FChartRows.begin(), FChartRows.end(),
                         [&](int a, int b) { return QString::compare(names[a], names[b], Qt::CaseInsensitive) > 0; });
    }
    // A new order starts from its beginning, as the old scroll position would point to other
    // categories.
    FChartFirst = 0;
}

void TfrmZentaroStatistics::ScrollChart(int ALines)
{
    const int perPage = ItemsPerPage[qBound(0, parItemsPerPage->currentIndex(), 5)];
    // The last position still fills a whole page: 45 rows at 20 per page stop at 25. Without a
    // page limit, or with fewer rows than a page, it is 0 and nothing scrolls.
    const int last = perPage > 0 ? qMax(0, int(FChartRows.size()) - perPage) : 0;
    const int first = qBound(0, FChartFirst + ALines, last);
    // At either end the chart is left alone, which saves building it again for each further wheel
    // turn.
    if (first == FChartFirst)
        return;
    FChartFirst = first;
    RefreshChart();
}

void TfrmZentaroStatistics::RefreshChart()
{
    FChartShownNames.clear();
    FChartShownValues.clear();
    if (tabStatistics->active()) {
        const int perPage = ItemsPerPage[qBound(0, parItemsPerPage->currentIndex(), 5)];
        const int count = int(FChartRows.size());
        // Clamped once more, because the page size or the row count can differ from when
        // FChartFirst was set. A position of 35 with 45 rows and 20 per page becomes 25.
        const int from = perPage > 0 ? qBound(0, FChartFirst, qMax(0, count - perPage)) : 0;
        const int to = perPage > 0 ? qMin(count, from + perPage) : count;
        const int nameIndex = tabStatistics->fieldByName(QStringLiteral("NAME")).index();
        // A people measure the grouping's statement lacks shows 0 for every category.
        const Field* measure = tabStatistics->findField(FChartField);
        for (int i = from; i < to; ++i) {
            const int r = FChartRows[size_t(i)];
            FChartShownNames << tabStatistics->valueAt(r, nameIndex).toString();
            FChartShownValues << (measure ? tabStatistics->valueAt(r, measure->index()).toDouble() : 0.0);
        }
    }

    auto* chart = new QChart;
    chart->setObjectName(QStringLiteral("tvStatisticsChart"));
    chart->setBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundVisible(true);
    chart->legend()->setVisible(false);
    chart->setFont(font());
    const int n = int(FChartShownNames.size());
    // A pie has no axes to name its slices, so the legend is shown for it alone.
    if (FDiagram == 3) {
        auto* series = new QPieSeries(chart);
        series->setObjectName(QStringLiteral("tvStatisticsChartSeries1"));
        series->setName(FChartText);
        for (int i = 0; i < n; ++i)
            series->append(FChartShownNames[i], FChartShownValues[i]);
        chart->addSeries(series);
        chart->legend()->setVisible(true);
        chart->legend()->setAlignment(Qt::AlignRight);
        chart->legend()->setShowToolTips(true);
        chart->legend()->setBorderColor(Qt::transparent);
    } else {
        auto* axisValue = new QValueAxis(chart);
        auto* axisCategories = new QBarCategoryAxis(chart);
        if (FDiagram == 2) {
            auto* series = new QLineSeries(chart);
            series->setObjectName(QStringLiteral("tvStatisticsChartSeries1"));
            series->setName(FChartText);
            QPen pen = series->pen();
            pen.setWidth(3);
            pen.setColor(QColor(0x4f, 0x81, 0xbd));
            series->setPen(pen);
            // A category axis places category i at the value i, so the index serves as the x
            // coordinate.
            for (int i = 0; i < n; ++i)
                series->append(i, FChartShownValues[i]);
            axisCategories->append(FChartShownNames);
            chart->addSeries(series);
            chart->addAxis(axisCategories, Qt::AlignBottom);
            chart->addAxis(axisValue, Qt::AlignLeft);
            // An axis can be attached only after both it and the series have been added to the
            // chart.
            series->attachAxis(axisCategories);
            series->attachAxis(axisValue);
        } else {
            auto* set = new QBarSet(FChartText);
            set->setObjectName(QStringLiteral("tvStatisticsChartSeries1"));
            QAbstractBarSeries* series = nullptr;
            if (FDiagram == 0) {
                // Horizontal bars: the first category at the top.
                series = new QHorizontalBarSeries(chart);
                // A vertical category axis counts from the bottom up. Names and values are both
                // reversed, so each bar keeps its name: A, B, C is handed over as C, B, A and
                // reads A, B, C downwards.
                QStringList names = FChartShownNames;
                std::reverse(names.begin(), names.end());
                for (int i = n - 1; i >= 0; --i)
                    set->append(FChartShownValues[i]);
                axisCategories->append(names);
            } else {
                series = new QBarSeries(chart);
                for (int i = 0; i < n; ++i)
                    set->append(FChartShownValues[i]);
                axisCategories->append(FChartShownNames);
            }
            set->setColor(QColor(0x4f, 0x81, 0xbd));
            series->append(set);
            chart->addSeries(series);
            chart->addAxis(axisCategories, FDiagram == 0 ? Qt::AlignLeft : Qt::AlignBottom);
            chart->addAxis(axisValue, FDiagram == 0 ? Qt::AlignBottom : Qt::AlignLeft);
            series->attachAxis(axisCategories);
            series->attachAxis(axisValue);
        }
        // Ticks at a round step; whole-number measures never get fractions.
        double top = 0;
        double bottom = 0;
        bool whole = true;
        // Both limits start at 0, so the axis includes zero even if all values lie on one side of
        // it.
        for (double v : std::as_const(FChartShownValues)) {
            top = qMax(top, v);
            bottom = qMin(bottom, v);
            whole = whole && v == std::floor(v);
        }
        // Aims at about five intervals and rounds the step up to 1, 2, 5 or 10 times a power of
        // ten. For a top of 1200 the raw step is 240, the magnitude 100 and the ratio 2.4, which
        // gives a step of 500 and an axis up to 1500. The small lower limit keeps the logarithm
        // defined when all values are 0.
        const double raw = qMax(top - bottom, 1e-9) / 5;
        const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
        const double norm = raw / magnitude;
        double step = (norm <= 1 ? 1 : norm <= 2 ? 2 : norm <= 5 ? 5 : 10) * magnitude;
        if (whole)
            step = qMax(step, 1.0);
        const double low = std::floor(bottom / step) * step;
        double high = std::ceil(top / step) * step;
        // With all values at 0 both ends would coincide; one step is added, so whole numbers get
        // an axis from 0 to 1.
        if (high <= low)
            high = low + step;
        axisValue->setTickType(QValueAxis::TicksDynamic);
        // Ticks counted from 0 fall on multiples of the step, and so also on both ends of the
        // range.
        axisValue->setTickAnchor(0);
        axisValue->setTickInterval(step);
        axisValue->setRange(low, high);
        axisValue->setLabelFormat(step >= 1 ? QStringLiteral("%.0f") : QStringLiteral("%.2f"));
    }
    // The view gives up ownership of the previous chart when it receives a new one. The old chart
    // is therefore fetched first and deleted after the exchange.
    QChart* old = dbgStatistics->chart();
    dbgStatistics->setChart(chart);
    delete old;
}

void TfrmZentaroStatistics::SetChartDiagram(int ADiagram)
{
    // 0 is horizontal bars, 1 columns, 2 a line and 3 a pie; other numbers are clamped to the
    // nearest of these.
    FDiagram = qBound(0, ADiagram, 3);
    SyncChartTypeButtons();
    RefreshChart();
}

void TfrmZentaroStatistics::SyncChartTypeButtons()
{
    // The ribbon's chart buttons carry these actions: their checked state is the button's.
    const std::array<QAction*, 4> actions{acnViewBar, acnViewColumn, acnViewLine, acnViewPie};
    for (int i = 0; i < 4; ++i)
        if (actions[size_t(i)])
            actions[size_t(i)]->setChecked(i == FDiagram);
}

void TfrmZentaroStatistics::cbViewByChange()
{
    if (!FHandlers)
        return;
    guarded([this] {
        ReloadScope scope(*this, FfrmZentaroDlgLoading);
        // The matching table and measure combo are switched before the load, which fills the table
        // of the new grouping.
        AdaptTableToViewBy();
        SetDataSetStatistics();
    });
}

void TfrmZentaroStatistics::measureChange()
{
    if (!FHandlers)
        return;
    guarded([this] {
        ReloadScope scope(*this, FfrmZentaroDlgLoading);
        // The loaded rows already hold all measures of the grouping, so another measure needs a
        // new chart but no new query.
        SetChartSeriesField();
    });
}

void TfrmZentaroStatistics::parShowUndefinedChange()
{
    if (!FHandlers)
        return;
    guarded([this] {
        ReloadScope scope(*this, FfrmZentaroDlgLoading);
        // The query has to run again, because rows without a name were deleted from the loaded
        // result and cannot be brought back from it.
        SetDataSetStatistics();
    });
}

void TfrmZentaroStatistics::chartOptionChange()
{
    if (!FHandlers)
        return;
    rebuildChartOrder();
    RefreshChart();
    if (FFormShow)
        focusNextChild();
}

// ---------------------------------------------------------------------------------------------
// Settings

void TfrmZentaroStatistics::LoadSaveStatisticsView(int AType)
{
    if (Settings->IniGeneralUserSettings.isEmpty())
        return;
    const QString section = QStringLiteral("Statistics");
    IniFile ini(Settings->IniGeneralUserSettings);
    if (AType == 1) {
        // Reading must not write the file back.
        ini.setAutoSave(false);
        const HandlersOff off(FHandlers);
        const int sort = ini.readInteger(section, QStringLiteral("SORT"), 0);
        // A stored index outside the list is ignored and the preset selection stays.
        if (sort >= 0 && sort < parSortBy->count())
            parSortBy->setCurrentIndex(sort);
        // Without a stored value index 2 applies, which is 20 categories per page.
        const int items = ini.readInteger(section, QStringLiteral("ITEMS"), 2);
        if (items >= 0 && items < parItemsPerPage->count())
            parItemsPerPage->setCurrentIndex(items);
        const int view = ini.readInteger(section, QStringLiteral("VIEW"), 0);
        SetChartDiagram(view >= 0 && view <= 3 ? view : 0);
    } else {
        ini.writeInteger(section, QStringLiteral("SORT"), parSortBy->currentIndex());
        ini.writeInteger(section, QStringLiteral("ITEMS"), parItemsPerPage->currentIndex());
        ini.writeInteger(section, QStringLiteral("VIEW"), FDiagram);
        ini.updateFile();
    }
}

void TfrmZentaroStatistics::StoreRestoreStatisticsGrids(int AType)
{
    const HourGlass hourGlass;
    const std::array<GridView*, 2> views{tvStatisticsDetailsTable, tvStatisticsDetailsPeopleTable};
    const std::array<QStringList, 2> columns{mainColumns(), peopleColumns()};
    try {
        if (AType == 1) {
            // The designed layouts: every column shown, in design order.
            std::array<GridLayoutState, 2> designed;
            // The first column, NAME, gets a width of 180 and the others 100. These states are
            // written to the defaults file and also serve as the fallback below.
            for (int v = 0; v < 2; ++v) {
                for (int c = 0; c < columns[size_t(v)].size(); ++c)
                    designed[size_t(v)].columns << GridColumnState{columns[size_t(v)][c], c, c == 0 ? 180 : 100, true};
                designed[size_t(v)].footer = 1;
            }
            if (!Settings->IniGridUserSettingsDefault.isEmpty()) {
                IniFile ini(Settings->IniGridUserSettingsDefault);
                for (int v = 0; v < 2; ++v)
                    GridView::writeLayoutState(ini, layoutSection(views[size_t(v)]), designed[size_t(v)]);
                ini.updateFile();
            }
            for (int v = 0; v < 2; ++v) {
                // The designed layout is put in place first and the user's own replaces it if it
                // can be read. Marking both as restored makes fillTable apply them at the first
                // load.
                FLayouts[size_t(v)] = designed[size_t(v)];
                FLayoutRestored[size_t(v)] = true;
            }
            if (!Settings->IniGridUserSettings.isEmpty()) {
                IniFile user(Settings->IniGridUserSettings);
                user.setAutoSave(false);
                for (int v = 0; v < 2; ++v) {
                    GridLayoutState state;
                    if (GridView::readLayoutState(user, layoutSection(views[size_t(v)]), &state, designed[size_t(v)]))
                        FLayouts[size_t(v)] = state;
                }
            }
        } else if (!Settings->IniGridUserSettings.isEmpty()) {
            IniFile user(Settings->IniGridUserSettings);
            for (int v = 0; v < 2; ++v) {
                const DataSetModel* model = v == 0 ? FModelMain : FModelPeople;
                // An attached view is asked for its current state; a detached one is represented
                // by the state detachTable saved.
                const GridLayoutState state = model && model->dataSet() ? views[size_t(v)]->layoutState() : FLayouts[size_t(v)];
                // An empty state is not written, so it cannot wipe out the layout stored earlier.
                if (!state.columns.isEmpty())
                    GridView::writeLayoutState(user, layoutSection(views[size_t(v)]), state);
            }
            user.updateFile();
        }
    } catch (...) {
        // A missing or unwritable layout file leaves the views as they are.
    }
}

void TfrmZentaroStatistics::SetCurrencyFormat()
{
    applyColumnFormats();
    // The footer texts were formatted when the table was filled, so a new currency format needs a
    // refill. Detaching first saves the user's column layout, which fillTable then applies again.
    if (tabStatistics->active() && (FModelMain->dataSet() || FModelPeople->dataSet())) {
        detachTable();
        fillTable();
    }
}

void TfrmZentaroStatistics::SetScrollbarMode()
{
    const ui::ScrollbarMode mode = GetScrollbarMode(-1);
    tvStatisticsDetailsTable->setScrollbarMode(mode);
    tvStatisticsDetailsPeopleTable->setScrollbarMode(mode);
    ui::applyScrollbarMode(dbgViewByStatus, mode);
    ui::applyScrollbarMode(dbgStatistics, mode);
}

void TfrmZentaroStatistics::SetCustomFieldName()
{
    // A blank setting yields the translated default caption, anything else the user's own name
    // without outer blanks.
    auto own = [](const QString& ASetting, const char* ADefault) {
        return ASetting.trimmed().isEmpty() ? tr(ADefault).trimmed() : ASetting.trimmed();
    };
    const HandlersOff off(FHandlers);
    cbViewBy->setItemText(sgCustom3, own(Settings->RenameCustom3, "Custom 3"));
    // The numbers are positions in dbeFilterFields. Inserting or moving an entry in that list
    // means changing them here as well.
    const std::pair<int, std::pair<const QString*, const char*>> fields[] = {
        {9, {&Settings->RenameCustomCode, "Custom Code"}}, {11, {&Settings->RenameCatalog, "Catalog No."}},
        {12, {&Settings->RenameCatalog2, "Catalog 2 No."}}, {14, {&Settings->RenameCustom1, "Custom 1"}},
        {15, {&Settings->RenameCustom2, "Custom 2"}}, {16, {&Settings->RenameCustom3, "Custom 3"}}};
    for (const auto& [item, field] : fields)
        if (item < dbeFilterFields->count())
            dbeFilterFields->setItemText(item, own(*field.first, field.second));
}

void TfrmZentaroStatistics::LanguageChanged()
{
    retranslateUi();
    // The inputs are emptied; the lists take the new language's captions.
    SetFilterOptions();
    ResetQuickFilterInputs();
    if (!FFormShow)
        return;
    // A reload is needed and not just new captions, because TreatUndefinedRows wrote its
    // translated label into the rows themselves.
    guarded([this] {
        ReloadScope scope(*this, FfrmZentaroDlgLoading);
        SetViewByStatusGrid(true);
        SetStatusFilter();
        SetDataSetStatistics();
        UpdateStatusFilterCaption();
    });
}

void TfrmZentaroStatistics::changeEvent(QEvent* event)
{
    // A language event can arrive before the controls are created; cbViewBy being set shows that
    // they exist.
    if (event->type() == QEvent::LanguageChange && cbViewBy)
        retranslateUi();
    THvxTDIChildForm::changeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// The mouse wheel scrolls the chart wherever it turns in the program.

bool TfrmZentaroStatistics::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows an event. Otherwise it continues to the base class and then to the
    // widget it was meant for.
    const QEvent::Type type = event->type();
    if (watched == dbeFilterString) {
        if (type == QEvent::FocusIn) {
            SetSearchPlaceholder(true);
        } else if (type == QEvent::FocusOut) {
            dbeFilterStringExit();
        } else if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Enter starts the search and is swallowed, so it does not also trigger something else
            // in the window.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                dbeFilterStringPropertiesButtonClick(0);
                return true;
            }
        }
    } else if (type == QEvent::MouseButtonPress && watched == imgbtnFilter) {
        acnAdvancedFilterExecute();
        return true;
    } else if (type == QEvent::MouseButtonPress && watched == imgbtnNavBar) {
        imgbtnNavBarMouseDown();
        return true;
    } else if (type == QEvent::MouseButtonPress && watched == imgbtnStatus) {
        imgbtnStatusMouseDown();
        return true;
    } else if ((type == QEvent::KeyPress || type == QEvent::MouseButtonPress) && watched->isWidgetType()) {
        auto* check = qobject_cast<TCollectionCheckCombo*>(watched);
        const bool parameter = check && std::find(dbeFilterParCheck.begin(), dbeFilterParCheck.end(), check) != dbeFilterParCheck.end();
        if (check && (parameter || check == dbeFilterParStatus)) {
            if (type == QEvent::KeyPress) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                // In a check list these keys clear all ticks at once, and the tooltip follows the
                // now empty selection.
                if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
                    check->clearChecks();
                    check->setToolTip(check->checkedText());
                    return true;
                }
            }
            // The choices are refreshed on the key or mouse press, which then goes on to the
            // combo, so a list that opens shows current entries. The status combo is left out of
            // this.
            if (parameter)
                guarded([&] { RefreshParameterCheckList(check); });
        }
    }
    if (event->type() == QEvent::Wheel && watched->isWidgetType()) {
        const TZentaroPageHost* host = ZentaroPageHost();
        // While the host reports a modal window, the wheel belongs to that window and the chart
        // stays where it is.
        if (!(host && host->ShowModalActive())) {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            const int delta = wheel->angleDelta().y();
            const bool plain = wheel->modifiers() == Qt::NoModifier && wheel->buttons() == Qt::NoButton;
            // One to three notches up with nothing held scroll up; anything else scrolls down.
            const bool up = plain && (delta == 120 || delta == 240 || delta == 360);
            ScrollChart(up ? -1 : 1);
        }
    }
    return THvxTDIChildForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Export and print

void TfrmZentaroStatistics::ExportTable(int AKind, const QString& APath)
{
    GridView* view = ShownTableView();
    // Thrown rather than returned, so that exportCommand does not go on to report success.
    if (!view || !view->model())
        throw std::runtime_error(tr("There is nothing to export.").toStdString());
    view->setUpdatesEnabled(false);
    // The destructor switches painting on again on every way out, including an exception from one
    // of the writers.
    struct Resume
    {
        GridView* view;
        ~Resume() { view->setUpdatesEnabled(true); }
    } resume{view};
    switch (AKind) {
    case 0:
        ui::WriteGridXlsx(*view, APath, cbViewBy->currentText());
        break;
    case 1:
        ui::WriteGridXml(*view, APath);
        break;
    default:
        ui::WriteGridHtml(*view, APath, tr("Statistics") + QStringLiteral(" - ") + cbViewBy->currentText());
        break;
    }
}

void TfrmZentaroStatistics::exportCommand(int AKind)
{
    // Indexed by AKind, which must be 0, 1 or 2; ExportTable uses the same numbers.
    static const char* const filters[] = {QT_TR_NOOP("Excel Workbook (*.xlsx)"), QT_TR_NOOP("XML Document (*.xml)"),
                                          QT_TR_NOOP("HTML file (*.html)")};
    QString start = FLastExportFile.isEmpty() ? Settings->BackupFolder : FLastExportFile;
    // For HTML a fixed file name is proposed: a folder gets index.html inside it, and a last file
    // "out/stat.xlsx" leads to "out/index.html".
    if (AKind == 2)
        start = QFileInfo(start).isDir() || start.isEmpty() ? QDir(start).filePath(QStringLiteral("index.html"))
                                                            : QFileInfo(start).dir().filePath(QStringLiteral("index.html"));
    const QString path = FileDialogs().getSaveFileName(tr("Export"), start, tr(filters[AKind]));
    if (path.isEmpty())
        return;
    // Remembered before the export runs, so the next proposal starts here even if the writing
    // fails.
    FLastExportFile = path;
    const HourGlass hourGlass;
    guarded([&] {
        std::unique_ptr<HvxWaitBox> box = WaitUi().showStatus(tr("Exporting Records..."));
        // Lets the status box paint before the export blocks the event loop. User input stays
        // excluded, so no second command can start meanwhile.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        ExportTable(AKind, path);
        // Closed before the message appears, which would otherwise share the screen with the
        // status box.
        box.reset();
        ShowInformation(tr("Export successfully completed."));
    });
}

void TfrmZentaroStatistics::acnPrintPreviewExecute()
{
    GridView* view = ShownTableView();
    // Without a filled table the command ends silently, unlike the export.
    if (!view || !view->model())
        return;
    ui::GridPrintLayout layout;
    layout.title = tr("Statistics") + QStringLiteral(" - ") + cbViewBy->currentText();
    ui::ShowGridPrintPreview(*view, layout, this);
}
