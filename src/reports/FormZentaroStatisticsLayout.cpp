// The statistics page's controls: the filter panel across the top, the chart and table tabs,
// the quick-filter pane for the navigation bar, the actions and their texts.

#include "reports/FormZentaroStatistics.h"

#include "data/ZentaroStatisticsSql.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/CheckCombo.h"

#include <QAction>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Returns the same pointer with its own type, so a control can be created, named and stored in one
// expression. The name is read as Latin-1, which is enough for the identifiers used here.
template <class W>
W* named(W* AWidget, const char* AName)
{
    AWidget->setObjectName(QString::fromLatin1(AName));
    return AWidget;
}

// The width hint comes from six characters plus an icon instead of the longest item. Long captions
// such as "Catalog Value 2 (SUM)" therefore do not widen the panel, and a change of language
// leaves the layout steady.
QComboBox* combo(QWidget* AParent, const char* AName)
{
    auto* c = named(new QComboBox(AParent), AName);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(6);
    return c;
}

// Items of the filter panel's choosers (captions translated in retranslateUi).
#define STAT_TR(text) QT_TRANSLATE_NOOP("TfrmZentaroStatistics", text)
// The macro only marks the texts for translation; the lookup happens in translate(). An entry's
// place in the array is its item index in the combo, so inserting or moving an entry shifts the
// index of those after it.
const char* const SearchFields[] = {
    STAT_TR("Search By All Fields"), STAT_TR("Name"), STAT_TR("Country"), STAT_TR("Series"), STAT_TR("Denomination"),
    STAT_TR("Currency"), STAT_TR("Mint"), STAT_TR("Distribution"), STAT_TR("PCGS Code"), STAT_TR("Custom Code"),
    STAT_TR("World Coins No."), STAT_TR("Catalog No."), STAT_TR("Catalog 2 No."), STAT_TR("Custom Index"),
    STAT_TR("Custom 1"), STAT_TR("Custom 2"), STAT_TR("Custom 3"), STAT_TR("Auto Index"), STAT_TR("Colnect No.")};
const char* const YearKinds[] = {QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Year of Issue"),
                                 QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "First Year of Issue"),
                                 QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Last Year of Issue")};
// Serves both date choosers, so an index means the same kind of date in either one.
const char* const DateKinds[] = {
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "First Date of Issue"), QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Last Date of Issue"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Purchase Date"), QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Sale Date"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Records Added"), QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Records Last Edit")};
// Entries 0 to 8 are plain values and 9 to 15 are the (SUM) kinds. The two halves do not run in
// parallel: "Price" is 1 and "Price (SUM)" is 10, but "Purchase Sum" is 6 and "Purchase Sum (SUM)"
// is 14, because "Purchase Value" has no (SUM) entry. An index cannot be turned into its sum by
// adding a constant.
const char* const ValueKinds[] = {
    STAT_TR("Sell Value"), STAT_TR("Price"), STAT_TR("Estimate Value"), STAT_TR("Catalog Value"),
    STAT_TR("Catalog Value 2"), STAT_TR("Purchase Value"), STAT_TR("Purchase Sum"), STAT_TR("Sale Value"),
    STAT_TR("Sale Sum"), STAT_TR("Sell Value Sum (SUM)"), STAT_TR("Price (SUM)"), STAT_TR("Estimate Value (SUM)"),
    STAT_TR("Catalog Value (SUM)"), STAT_TR("Catalog Value 2 (SUM)"), STAT_TR("Purchase Sum (SUM)"),
    STAT_TR("Sale Sum (SUM)")};
// Here the halves do run in parallel: the (SUM) kind of entry i is entry i + 4, for example "Wish
// Qty." at 1 and "Wish Qty. (SUM)" at 5.
const char* const QuantityKinds[] = {
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Have Qty."), QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Wish Qty."),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Trade Qty."), QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Sell Qty."),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Have Qty. (SUM)"), QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Wish Qty. (SUM)"),
    QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Trade Qty. (SUM)"), QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "Sell Qty. (SUM)")};
// These go into the combos as they are, without translation. The leading blanks are part of the
// item text, so code that compares the text has to allow for them; the index is the simpler key.
const char* const Operators[] = {"  =", "  >", "  <", " <>"};
const char* const SortItems[] = {QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "by Name"),
                                 QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "by Count")};
// Only the first entry is marked for translation, which is why retranslateUi() handles this list
// itself and does not pass it to translate().
const char* const ItemsPerPageItems[] = {QT_TRANSLATE_NOOP("TfrmZentaroStatistics", "all"), "10", "20", "30", "40", "50"};

// Adds N blank items; only the array's length is used, and it is deduced from the reference, so a
// bare pointer would not compile. The first item added to an empty combo becomes the current one,
// so a filled chooser starts at index 0 before it has any caption.
template <size_t N>
void fill(QComboBox* ACombo, const char* const (&AItems)[N])
{
    (void)AItems;
    for (size_t i = 0; i < N; ++i)
        ACombo->addItem(QString());
}

// Rewrites the captions in place instead of clearing the combo, so the current index survives a
// change of language. The loop stops at the shorter of the array and the combo. The context string
// has to equal the one in the marking macros, or the lookup falls back to the source text.
template <size_t N>
void translate(QComboBox* ACombo, const char* const (&AItems)[N])
{
    for (int i = 0; i < int(N) && i < ACombo->count(); ++i)
        ACombo->setItemText(i, QCoreApplication::translate("TfrmZentaroStatistics", AItems[i]));
}

} // namespace

// Builds the page from top to bottom, and the order matters. createActions() hangs its actions on
// the two grids made here, and retranslateUi() writes to controls from each of the create methods,
// so it comes last. The quick-filter pane is created as a child of the page but is not put into
// the page's layout.
void TfrmZentaroStatistics::createControls()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    createFilterPanel();
    root->addWidget(panFilter);

    PC1 = named(new QTabWidget(this), "PC1");
    dbgStatistics = named(new QChartView(PC1), "dbgStatistics");
    dbgStatistics->setRenderHint(QPainter::Antialiasing);
    PC1->addTab(dbgStatistics, QString());
    // Both grids share the second tab, and the stack shows one at a time. The one added first,
    // tvStatisticsDetailsTable, is in front at the start.
    dbgStatisticsDetailsTable = named(new QStackedWidget(PC1), "dbgStatisticsDetailsTable");
    tvStatisticsDetailsTable = named(new GridView(dbgStatisticsDetailsTable), "tvStatisticsDetailsTable");
    tvStatisticsDetailsPeopleTable = named(new GridView(dbgStatisticsDetailsTable), "tvStatisticsDetailsPeopleTable");
    dbgStatisticsDetailsTable->addWidget(tvStatisticsDetailsTable);
    dbgStatisticsDetailsTable->addWidget(tvStatisticsDetailsPeopleTable);
    // The models begin without a data set and are not attached to the grids in this method. Both
    // are read-only, since the tables show computed statistics and not records to edit.
    FModelMain = new DataSetModel(nullptr, this);
    FModelPeople = new DataSetModel(nullptr, this);
    for (DataSetModel* m : {FModelMain, FModelPeople})
        m->setReadOnly(true);
    PC1->addTab(dbgStatisticsDetailsTable, QString());
    // The stretch factor gives the tabs all the height that the fixed-height filter panel leaves.
    root->addWidget(PC1, 1);

    createQuickFilterPane();
    createActions();

    tabViewByStatusGroup = named(new Query(this), "tabViewByStatusGroup");
    tabViewByStatusList = named(new Query(this), "tabViewByStatusList");
    // Starting a single-shot timer that is already running restarts it, so several starts within
    // one second end in a single timeout, one second after the last of them.
    tmrViewByListStatus = named(new QTimer(this), "tmrViewByListStatus");
    tmrViewByListStatus->setSingleShot(true);
    tmrViewByListStatus->setInterval(1000);
    // Called after the panel's items and start values are in place, so the signals sent while
    // filling it do not reach the handlers connected here.
    connectFilterPanel();

    // One millisecond is just long enough to return to the event loop: once started, the timer
    // runs tmrFormShowTimer() after the current event has been handled, not in the middle of it.
    tmrFormShow = named(new QTimer(this), "tmrFormShow");
    tmrFormShow->setSingleShot(true);
    tmrFormShow->setInterval(1);
    connect(tmrFormShow, &QTimer::timeout, this, [this] { tmrFormShowTimer(); });
    retranslateUi();
}

// Builds the panel in its closed state. The first line lies in an outer grid directly on
// panFilter; the other inputs lie in an inner grid on panFilterInputs, which starts hidden. Each
// input is given the value that displays as blank, so a new panel shows no limits.
void TfrmZentaroStatistics::createFilterPanel()
{
    panFilter = named(new QFrame(this), "panFilter");
    // A child widget does not paint its own background by default, so without this the white set
    // in the palette below would have no effect.
    panFilter->setAutoFillBackground(true);
    panFilter->setFrameShape(QFrame::NoFrame);
    QPalette pal = panFilter->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panFilter->setPalette(pal);
    QGridLayout* grid = new QGridLayout(panFilter);
    grid->setContentsMargins(8, 6, 8, 6);
    labPageCaption = named(new QLabel(panFilter), "labPageCaption");
    QLabel* caption = labPageCaption;
    QFont big = caption->font();
    big.setPointSize(big.pointSize() + 4);
    caption->setFont(big);
    labFilterCaption = named(new QLabel(panFilter), "labFilterCaption");
    dbeFilterString = named(new QLineEdit(panFilter), "dbeFilterString");
    dbeFilterFields = combo(panFilter, "dbeFilterFields");
    dbeFilterFields->setMinimumWidth(180);
    fill(dbeFilterFields, SearchFields);
    dbeFilterString->setFixedWidth(217);
    // These two actions sit inside the edit, at its right end. The tool buttons btnSearch and
    // btnSearchClear carry the same icons next to the edit and start hidden.
    btnFilterStringSearch = dbeFilterString->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                                       QLineEdit::TrailingPosition);
    btnFilterStringSearch->setObjectName(QStringLiteral("btnFilterStringSearch"));
    btnFilterStringClear = dbeFilterString->addAction(style()->standardIcon(QStyle::SP_DialogResetButton),
                                                      QLineEdit::TrailingPosition);
    btnFilterStringClear->setObjectName(QStringLiteral("btnFilterStringClear"));
    btnSearch = named(new QToolButton(panFilter), "btnSearch");
    btnSearch->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    btnSearch->hide();
    btnSearchClear = named(new QToolButton(panFilter), "btnSearchClear");
    btnSearchClear->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    btnSearchClear->hide();
    imgbtnFilter = named(new QToolButton(panFilter), "imgbtnFilter");
    imgbtnFilter->setAutoRaise(true);
    imgbtnFilter->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    // A hidden editor that takes the focus from a parameter combo whose list closes.
    dbeTemp = named(new QComboBox(panFilter), "dbeTemp");
    dbeTemp->setFixedSize(1, 1);
    dbeTemp->hide();
    labFilterCaption->hide();
    grid->addWidget(caption, 0, 0);
    grid->addWidget(labFilterCaption, 0, 1);
    grid->addWidget(imgbtnFilter, 0, 2);
    grid->addWidget(dbeFilterString, 0, 3);
    grid->addWidget(btnSearch, 0, 4);
    grid->addWidget(btnSearchClear, 0, 5);
    grid->addWidget(dbeFilterFields, 0, 6);
    // Column 1 holds only the hidden labFilterCaption, so the spare width gathers there and pushes
    // the arrow button and the search controls to the right edge.
    grid->setColumnStretch(1, 1);
    // The inputs below the first line: shown when the panel is open.
    panFilterInputs = named(new QWidget(panFilter), "panFilterInputs");
    QWidget* inputs = panFilterInputs;
    inputs->hide();
    // From here on the variable grid means the inner grid, with rows counted from 0 again, while
    // outer keeps the first line's grid. The inputs below are created with panFilter as parent,
    // but adding them to the inner grid moves them to panFilterInputs, so showing or hiding that
    // one widget covers them all.
    auto* outer = grid;
    grid = new QGridLayout(inputs);
    grid->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(inputs, 1, 0, 1, 7);

    cbParFilterYear = combo(panFilter, "cbParFilterYear");
    fill(cbParFilterYear, YearKinds);
    dbeFilterParIssuedYearFrom = named(new QSpinBox(panFilter), "dbeFilterParIssuedYearFrom");
    dbeFilterParIssuedYearTo = named(new QSpinBox(panFilter), "dbeFilterParIssuedYearTo");
    // A spin box shows its special text while it stands at its minimum, so year 0 appears blank
    // and can mean "no limit". The text is one space because Qt switches the feature off for an
    // empty one.
    for (QSpinBox* s : {dbeFilterParIssuedYearFrom, dbeFilterParIssuedYearTo}) {
        s->setRange(0, 9999);
        s->setSpecialValueText(QStringLiteral(" "));
        s->setGroupSeparatorShown(false);
    }
    cbParFilterDate1 = combo(panFilter, "cbParFilterDate1");
    cbParFilterDate2 = combo(panFilter, "cbParFilterDate2");
    fill(cbParFilterDate1, DateKinds);
    fill(cbParFilterDate2, DateKinds);
    dbeFilterParDate1 = named(new QDateEdit(panFilter), "dbeFilterParDate1");
    dbeFilterParDate2 = named(new QDateEdit(panFilter), "dbeFilterParDate2");
    // The minimum date plays the part of "not set" and is shown as a blank. It has to be set
    // explicitly, as a new QDateEdit starts at 1 January 2000 and would look like a real date.
    for (QDateEdit* d : {dbeFilterParDate1, dbeFilterParDate2}) {
        d->setCalendarPopup(true);
        d->setSpecialValueText(QStringLiteral(" "));
        d->setDate(d->minimumDate());
    }
    cbFilterParValue1 = combo(panFilter, "cbFilterParValue1");
    cbFilterParValue2 = combo(panFilter, "cbFilterParValue2");
    fill(cbFilterParValue1, ValueKinds);
    fill(cbFilterParValue2, ValueKinds);
    dbeFilterParValueType1 = combo(panFilter, "dbeFilterParValueType1");
    dbeFilterParValueType2 = combo(panFilter, "dbeFilterParValueType2");
    dbeFilterParQuantityType1 = combo(panFilter, "dbeFilterParQuantityType1");
    for (QComboBox* c : {dbeFilterParValueType1, dbeFilterParValueType2, dbeFilterParQuantityType1})
        for (const char* op : Operators)
            c->addItem(QString::fromLatin1(op));
    dbeFilterParValue1 = named(new QDoubleSpinBox(panFilter), "dbeFilterParValue1");
    dbeFilterParValue2 = named(new QDoubleSpinBox(panFilter), "dbeFilterParValue2");
    // The blank state is the minimum, -1e12, so zero and negative amounts remain usable as real
    // values. A new box stands at 0, which is why the minimum is set after the range.
    for (QDoubleSpinBox* s : {dbeFilterParValue1, dbeFilterParValue2}) {
        s->setDecimals(4);
        s->setRange(-1e12, 1e12);
        s->setSpecialValueText(QStringLiteral(" "));
        s->setValue(s->minimum());
    }
    cbFilterParQuantity1 = combo(panFilter, "cbFilterParQuantity1");
    fill(cbFilterParQuantity1, QuantityKinds);
    dbeFilterParQuantity1 = named(new QSpinBox(panFilter), "dbeFilterParQuantity1");
    // Here -1 is the blank state, unlike the year boxes, so that a quantity of 0 can still be
    // entered as a condition. The upper limit stays within a 32-bit int.
    dbeFilterParQuantity1->setRange(-1, 1000000000);
    dbeFilterParQuantity1->setSpecialValueText(QStringLiteral(" "));
    dbeFilterParQuantity1->setValue(-1);
    dbeFilterParStatus = named(new TCollectionCheckCombo(panFilter), "dbeFilterParStatus");

    // Rows 0 to 3 hold year and status, dates, values and quantity; row 4 holds the three free
    // parameters. The variable row keeps the cells of one line together, so a new line needs only
    // another increment.
    int row = 0;
    grid->addWidget(cbParFilterYear, row, 0);
    grid->addWidget(dbeFilterParIssuedYearFrom, row, 1);
    grid->addWidget(dbeFilterParIssuedYearTo, row, 2);
    grid->addWidget(dbeFilterParStatus, row, 3, 1, 2);
    ++row;
    grid->addWidget(cbParFilterDate1, row, 0);
    grid->addWidget(dbeFilterParDate1, row, 1);
    grid->addWidget(cbParFilterDate2, row, 2);
    grid->addWidget(dbeFilterParDate2, row, 3);
    ++row;
    grid->addWidget(cbFilterParValue1, row, 0);
    grid->addWidget(dbeFilterParValueType1, row, 1);
    grid->addWidget(dbeFilterParValue1, row, 2);
    grid->addWidget(cbFilterParValue2, row, 3);
    grid->addWidget(dbeFilterParValueType2, row, 4);
    grid->addWidget(dbeFilterParValue2, row, 5);
    ++row;
    grid->addWidget(cbFilterParQuantity1, row, 0);
    grid->addWidget(dbeFilterParQuantityType1, row, 1);
    grid->addWidget(dbeFilterParQuantity1, row, 2);
    ++row;
    static const char* const comboNames[] = {"cbParFilter1", "cbParFilter2", "cbParFilter3"};
    static const char* const editNames[] = {"dbeFilterPar1Edit", "dbeFilterPar2Edit", "dbeFilterPar3Edit"};
    static const char* const checkNames[] = {"dbeFilterPar1Check", "dbeFilterPar2Check", "dbeFilterPar3Check"};
    // Each pass builds one parameter: a chooser and its two possible inputs. For i = 1 these are
    // cbParFilter2 in column 2 and its inputs in column 3. Tag counts from 1, like the object
    // names, while the arrays count from 0, so a handler reading Tag has to subtract 1.
    for (int i = 0; i < 3; ++i) {
        cbParFilter[size_t(i)] = combo(panFilter, comboNames[i]);
        cbParFilter[size_t(i)]->setProperty("Tag", i + 1);
        dbeFilterParEdit[size_t(i)] = named(new QLineEdit(panFilter), editNames[i]);
        dbeFilterParEdit[size_t(i)]->hide();
        dbeFilterParCheck[size_t(i)] = named(new TCollectionCheckCombo(panFilter), checkNames[i]);
        dbeFilterParCheck[size_t(i)]->setProperty("Tag", i + 1);
        grid->addWidget(cbParFilter[size_t(i)], row, i * 2);
        // The edit and the check combo occupy the same cell. The edit is hidden explicitly and
        // stays hidden when panFilterInputs is shown; whoever shows it has to hide the other, or
        // the two overlap.
        grid->addWidget(dbeFilterParEdit[size_t(i)], row, i * 2 + 1);
        grid->addWidget(dbeFilterParCheck[size_t(i)], row, i * 2 + 1);
    }
    // Fixes both the minimum and the maximum height, leaving room for the first line alone. To
    // open the panel, this height has to be changed as well as panFilterInputs shown.
    panFilter->setFixedHeight(39);
}

// Builds the hidden pane and connects its signals at the very end. The first item added to a combo
// moves its index from -1 to 0, and ticking parShowUndefined sends toggled; connected earlier,
// both would call handlers while the pane is still half built.
void TfrmZentaroStatistics::createQuickFilterPane()
{
    pnlNavBar = named(new QWidget(this), "pnlNavBar");
    pnlNavBar->setProperty("Tag", 1);
    pnlNavBar->hide();
    auto* pane = new QVBoxLayout(pnlNavBar);
    pane->setContentsMargins(4, 4, 4, 4);
    auto* head = new QHBoxLayout;
    labQuickFilterTitle = named(new QLabel(pnlNavBar), "labQuickFilterTitle");
    QLabel* title = labQuickFilterTitle;
    imgbtnNavBar = named(new QToolButton(pnlNavBar), "imgbtnNavBar");
    imgbtnNavBar->setAutoRaise(true);
    imgbtnNavBar->setText(QStringLiteral("\u25C2"));
    head->addWidget(title, 1);
    head->addWidget(imgbtnNavBar);
    pane->addLayout(head);

    // The splitter has two parts, the status list above and one plain widget below that holds both
    // the grouping and the parameter boxes, so the user can move the border between those two
    // parts only.
    auto* splitter = named(new QSplitter(Qt::Vertical, pnlNavBar), "spQuickFilter");
    spQuickFilter = splitter;
    gbViewByStatus = named(new QGroupBox(splitter), "gbViewByStatus");
    auto* statusLayout = new QVBoxLayout(gbViewByStatus);
    statusLayout->setContentsMargins(2, 2, 2, 2);
    imgbtnStatus = named(new QToolButton(gbViewByStatus), "imgbtnStatus");
    imgbtnStatus->setAutoRaise(true);
    imgbtnStatus->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    statusLayout->addWidget(imgbtnStatus, 0, Qt::AlignRight);
    dbgViewByStatus = named(new QTreeWidget(gbViewByStatus), "dbgViewByStatus");
    dbgViewByStatus->setHeaderHidden(true);
    dbgViewByStatus->setColumnCount(1);
    dbgViewByStatus->setEditTriggers(QAbstractItemView::NoEditTriggers);
    statusLayout->addWidget(dbgViewByStatus);
    splitter->addWidget(gbViewByStatus);

    auto* lower = new QWidget(splitter);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    gbViewBy = named(new QGroupBox(lower), "gbViewBy");
    auto* viewByLayout = new QVBoxLayout(gbViewBy);
    cbViewBy = combo(gbViewBy, "cbViewBy");
    // The combo index is also the index into StatisticsGroupingCaptions, from which
    // retranslateUi() takes the texts. The two measure combos below follow StatisticsMeasures and
    // StatisticsPeopleMeasures in the same way.
    for (int i = 0; i < StatisticsGroupingCount; ++i)
        cbViewBy->addItem(QString());
    cbViewBy->setMaxVisibleItems(28);
    labStatisticsValue = named(new QLabel(gbViewBy), "labStatisticsValue");
    QLabel* valueLabel = labStatisticsValue;
    cbViewByValue = combo(gbViewBy, "cbViewByValue");
    for (int i = 0; i < StatisticsMeasureCount; ++i)
        cbViewByValue->addItem(QString());
    cbViewByValue->setMaxVisibleItems(23);
    cbViewByPeopleValue = combo(gbViewBy, "cbViewByPeopleValue");
    for (int i = 0; i < StatisticsPeopleMeasureCount; ++i)
        cbViewByPeopleValue->addItem(QString());
    viewByLayout->addWidget(cbViewBy);
    viewByLayout->addWidget(valueLabel);
    viewByLayout->addWidget(cbViewByValue);
    viewByLayout->addWidget(cbViewByPeopleValue);
    lowerLayout->addWidget(gbViewBy);

    gbViewParameters = named(new QGroupBox(lower), "gbViewParameters");
    auto* parameters = new QGridLayout(gbViewParameters);
    parShowUndefined = named(new QCheckBox(gbViewParameters), "parShowUndefined");
    parShowUndefined->setChecked(true);
    labSortBy = named(new QLabel(gbViewParameters), "labSortBy");
    QLabel* sortLabel = labSortBy;
    parSortBy = combo(gbViewParameters, "parSortBy");
    fill(parSortBy, SortItems);
    parSortType = combo(gbViewParameters, "parSortType");
    // Index 0 is the down arrow and index 1 the up arrow. The combo starts hidden and is not
    // placed in the grid, but a change of its index still reaches chartOptionChange().
    parSortType->addItem(QStringLiteral("\u2193"));
    parSortType->addItem(QStringLiteral("\u2191"));
    parSortType->hide();
    labItemsPerPage = named(new QLabel(gbViewParameters), "labItemsPerPage");
    QLabel* itemsLabel = labItemsPerPage;
    parItemsPerPage = combo(gbViewParameters, "parItemsPerPage");
    fill(parItemsPerPage, ItemsPerPageItems);
    parameters->addWidget(parShowUndefined, 0, 0, 1, 2);
    parameters->addWidget(sortLabel, 1, 0);
    parameters->addWidget(parSortBy, 1, 1);
    parameters->addWidget(itemsLabel, 2, 0);
    parameters->addWidget(parItemsPerPage, 2, 1);
    lowerLayout->addWidget(gbViewParameters);
    lowerLayout->addStretch(1);
    splitter->addWidget(lower);
    pane->addWidget(splitter, 1);

    // The pane takes the width the navigation bar gives it.
    for (QWidget* w : pnlNavBar->findChildren<QWidget*>()) {
        if (qobject_cast<QComboBox*>(w) || qobject_cast<QTreeView*>(w) || qobject_cast<QCheckBox*>(w)) {
            QSizePolicy policy = w->sizePolicy();
            policy.setHorizontalPolicy(QSizePolicy::Ignored);
            w->setSizePolicy(policy);
            w->setMinimumWidth(60);
        }
    }
    // The lambdas drop the signal's argument, so the handlers have to read the state from the
    // controls. currentIndexChanged is also sent when code changes the index, not just when the
    // user does.
    connect(cbViewBy, &QComboBox::currentIndexChanged, this, [this] { cbViewByChange(); });
    connect(cbViewByValue, &QComboBox::currentIndexChanged, this, [this] { measureChange(); });
    connect(cbViewByPeopleValue, &QComboBox::currentIndexChanged, this, [this] { measureChange(); });
    connect(parShowUndefined, &QCheckBox::toggled, this, [this] { parShowUndefinedChange(); });
    connect(parSortBy, &QComboBox::currentIndexChanged, this, [this] { chartOptionChange(); });
    connect(parSortType, &QComboBox::currentIndexChanged, this, [this] { chartOptionChange(); });
    connect(parItemsPerPage, &QComboBox::currentIndexChanged, this, [this] { chartOptionChange(); });
}

// Expects both grids to exist already, because their context menus are filled at the end. Each
// action is owned by the page and also added to it.
void TfrmZentaroStatistics::createActions()
{
    // The pointer is taken by reference, so the call fills the member itself.
    auto action = [this](QAction*& AAction, const char* AName, bool ACheckable) {
        AAction = new QAction(this);
        AAction->setObjectName(QString::fromLatin1(AName));
        AAction->setCheckable(ACheckable);
        addAction(AAction);
    };
    action(acnViewBar, "acnViewBar", true);
    action(acnViewColumn, "acnViewColumn", true);
    action(acnViewLine, "acnViewLine", true);
    action(acnViewPie, "acnViewPie", true);
    action(acnAdvancedFilter, "acnAdvancedFilter", true);
    action(acnClearFilter, "acnClearFilter", false);
    action(acnPrintPreview, "acnPrintPreview", false);
    action(acnExportViewXLSX, "acnExportViewXLSX", false);
    action(acnExportViewXML, "acnExportViewXML", false);
    action(acnExportViewHTML, "acnExportViewHTML", false);
    const std::array<QAction*, 4> diagrams{acnViewBar, acnViewColumn, acnViewLine, acnViewPie};
    for (int i = 0; i < 4; ++i)
        connect(diagrams[size_t(i)], &QAction::triggered, this, [this, i] { SetChartDiagram(i); });
    // The argument selects the format: 0 for XLSX, 1 for XML, 2 for HTML.
    connect(acnExportViewXLSX, &QAction::triggered, this, [this] { exportCommand(0); });
    connect(acnExportViewXML, &QAction::triggered, this, [this] { exportCommand(1); });
    connect(acnExportViewHTML, &QAction::triggered, this, [this] { exportCommand(2); });
    connect(acnPrintPreview, &QAction::triggered, this, [this] { acnPrintPreviewExecute(); });
    // The print preview has no ribbon button: the table's context menu offers it.
    tvStatisticsDetailsTable->setContextMenuPolicy(Qt::ActionsContextMenu);
    tvStatisticsDetailsPeopleTable->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (GridView* v : {tvStatisticsDetailsTable, tvStatisticsDetailsPeopleTable})
        v->addActions({acnPrintPreview, acnExportViewXLSX, acnExportViewXML, acnExportViewHTML});
}

// Sets texts only and creates nothing, so it can run again after a change of language without
// losing a choice. It relies on the item counts and tab order laid down by the create methods.
void TfrmZentaroStatistics::retranslateUi()
{
    // The object needs its name: it lives until the method returns and so also covers the two
    // calls at the end, whereas an unnamed temporary would be gone after this line.
    const HandlersOff off(FHandlers);
    setWindowTitle(tr("Statistics"));
    labPageCaption->setText(tr("Statistics"));
    btnFilterStringSearch->setToolTip(tr("Search"));
    btnFilterStringClear->setToolTip(tr("Clear Search"));
    btnSearch->setToolTip(tr("Search"));
    btnSearchClear->setToolTip(tr("Clear Search"));
    imgbtnFilter->setToolTip(tr("Advanced Filter"));
    translate(dbeFilterFields, SearchFields);
    translate(cbParFilterYear, YearKinds);
    translate(cbParFilterDate1, DateKinds);
    translate(cbParFilterDate2, DateKinds);
    translate(cbFilterParValue1, ValueKinds);
    translate(cbFilterParValue2, ValueKinds);
    translate(cbFilterParQuantity1, QuantityKinds);
    // Tab numbers follow the addTab() calls in createControls(): the chart is 0, the tables are 1.
    PC1->setTabText(0, tr("Diagram"));
    PC1->setTabText(1, tr("Cumulative Overview"));
    labQuickFilterTitle->setText(tr("Quick Filter"));
    gbViewByStatus->setTitle(tr("Status"));
    gbViewBy->setTitle(tr("View by"));
    labStatisticsValue->setText(tr("Statistics Value:"));
    // tr() receives a run-time string here, so it can find a translation only if the caption was
    // marked under this class's context where the table is defined.
    for (int i = 0; i < StatisticsGroupingCount; ++i)
        cbViewBy->setItemText(i, tr(StatisticsGroupingCaptions[size_t(i)]));
    for (int i = 0; i < StatisticsMeasureCount; ++i)
        cbViewByValue->setItemText(i, tr(StatisticsMeasures[size_t(i)].caption));
    for (int i = 0; i < StatisticsPeopleMeasureCount; ++i)
        cbViewByPeopleValue->setItemText(i, tr(StatisticsPeopleMeasures[size_t(i)].caption));
    gbViewParameters->setTitle(tr("View Parameters"));
    parShowUndefined->setText(tr("Show Undefined Records"));
    labSortBy->setText(tr("Sort By:"));
    labItemsPerPage->setText(tr("Max Items per Page:"));
    translate(parSortBy, SortItems);
    // The numbers stand as they are; "all" is a word.
    for (int i = 0; i < parItemsPerPage->count(); ++i)
        parItemsPerPage->setItemText(i, i == 0 ? tr(ItemsPerPageItems[0]) : QString::fromLatin1(ItemsPerPageItems[i]));
    // QT_TR_NOOP leaves the text unchanged and only marks it; the tr() call in the loop below does
    // the translating. One caption serves as both menu text and tooltip.
    const std::pair<QAction*, const char*> captions[] = {
        {acnViewBar, QT_TR_NOOP("Bar Diagram")},
        {acnViewColumn, QT_TR_NOOP("Column Diagram")},
        {acnViewLine, QT_TR_NOOP("Line Diagram")},
        {acnViewPie, QT_TR_NOOP("Pie Diagram")},
        {acnAdvancedFilter, QT_TR_NOOP("Advanced Filter")},
        {acnClearFilter, QT_TR_NOOP("Clear Filter")},
        {acnPrintPreview, QT_TR_NOOP("Print Preview")},
        {acnExportViewXLSX, QT_TR_NOOP("Export to Excel (*.xlsx)")},
        {acnExportViewXML, QT_TR_NOOP("Export to XML")},
        {acnExportViewHTML, QT_TR_NOOP("Export to HTML")}};
    for (const auto& [a, caption] : captions) {
        a->setText(tr(caption));
        a->setToolTip(tr(caption));
    }
    // Comes after the translate() calls, so the built-in captions they write cannot overwrite what
    // it sets.
    SetCustomFieldName();
    // The null test has to come first, as active() needs an object. When data is already open, a
    // change of language refreshes the column formats too.
    if (tabStatistics && tabStatistics->active())
        applyColumnFormats();
}
