// The controls of the collection page: panes, filter panel, detail tabs, view commands and
// timers, and their texts.

#include "collection/FormZentaroCollection.h"

#include "platform/ui/CheckCombo.h"
#include "framework/HvxSettings.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "collection/ZentaroCollectionListViews.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PropertyGrid.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <climits>

namespace {

template <class T>
T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A small picture with a symbol, for the page's commands and arrow buttons.
QIcon symbolIcon(const QString& symbol, const QColor& colour)
{
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QFont font = p.font();
        font.setPixelSize(size * 3 / 4);
        font.setBold(true);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, symbol);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

QTimer* makeTimer(QObject* parent, const char* name, int interval)
{
    auto* t = new QTimer(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(interval);
    t->setSingleShot(true);
    return t;
}

} // namespace

void TfrmZentaroCollection::createControls()
{
    tabCollectionList = new Query(this);
    tabCollectionList->setObjectName(QStringLiteral("tabCollectionList"));
    // Pictures are read when a cell asks for them, never with the page's rows.
    tabCollectionList->setLazyBlobs(true);
    dsCollectionList = new DataSetModel(tabCollectionList, this);
    dsCollectionList->setObjectName(QStringLiteral("dsCollectionList"));
    for (Query** q : {&tabStatusGroup, &tabStatusList, &tabStatusListCustom, &tabViewByStatusGroup, &tabViewByStatusList,
                      &tabFilteredBy}) {
        *q = new Query(this);
    }
    tabStatusGroup->setObjectName(QStringLiteral("tabStatusGroup"));
    tabStatusList->setObjectName(QStringLiteral("tabStatusList"));
    tabStatusListCustom->setObjectName(QStringLiteral("tabStatusListCustom"));
    tabViewByStatusGroup->setObjectName(QStringLiteral("tabViewByStatusGroup"));
    tabViewByStatusList->setObjectName(QStringLiteral("tabViewByStatusList"));
    tabFilteredBy->setObjectName(QStringLiteral("tabFilteredBy"));
    dsFilteredBy = new DataSetModel(tabFilteredBy, this);
    dsFilteredBy->setObjectName(QStringLiteral("dsFilteredBy"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    splRightDetail = named(new QSplitter(Qt::Horizontal, this), "splRightDetail");
    // Dragging a splitter never collapses a pane.
    splRightDetail->setChildrenCollapsible(false);
    layout->addWidget(splRightDetail);

    auto* mainArea = named(new QWidget(splRightDetail), "panMain");
    auto* mainLayout = new QVBoxLayout(mainArea);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    createFilterPanel(mainArea);
    mainLayout->addWidget(panFilter);

    panFilterBuilder = named(new QFrame(mainArea), "panFilterBuilder");
    panFilterBuilder->setFrameShape(QFrame::StyledPanel);
    auto* builder = new QHBoxLayout(panFilterBuilder);
    builder->setContentsMargins(6, 2, 6, 2);
    chkFilterBuilderEnabled = named(new QCheckBox(panFilterBuilder), "chkFilterBuilderEnabled");
    labFilterBuilderText = named(new QLabel(panFilterBuilder), "labFilterBuilderText");
    labFilterBuilderText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btnFilterBuilderCustomize = named(new QPushButton(panFilterBuilder), "btnFilterBuilderCustomize");
    builder->addWidget(chkFilterBuilderEnabled);
    builder->addWidget(labFilterBuilderText, 1);
    builder->addWidget(btnFilterBuilderCustomize);
    mainLayout->addWidget(panFilterBuilder);

    splBottomDetail = named(new QSplitter(Qt::Vertical, mainArea), "splBottomDetail");
    splBottomDetail->setChildrenCollapsible(false);
    mainLayout->addWidget(splBottomDetail, 1);

    dbgList = named(new TZentaroCollectionListViews(splBottomDetail), "dbgList");
    dbgList->setModel(dsCollectionList);
    for (int view = 0; view < 4; ++view)
        if (QItemSelectionModel* selection = dbgList->view(view)->selectionModel())
            connect(selection, &QItemSelectionModel::selectionChanged, this, [this] { SetNumberOfRecordsCaption(true); });
    {
        QPixmap placeholder;
        placeholder.loadFromData(CollectionNoPictureJpeg(), "JPG");
        dbgList->setNoPicture(placeholder);
    }
    connect(dbgList, &TZentaroCollectionListViews::currentRowChanged, this, [this](int row) {
        if (FGridEvents && row >= 0)
            vgDetails->setSourceRow(row);
    });

    createDetailPanes();
    splBottomDetail->addWidget(dbgList);
    splBottomDetail->addWidget(panBottomDetail);
    splBottomDetail->setStretchFactor(0, 1);
    splBottomDetail->setStretchFactor(1, 0);
    splBottomDetail->setSizes({500, FBottomOpenHeight});
    connect(splBottomDetail, &QSplitter::splitterMoved, this, [this] { splBottomDetailMoved(); });

    splRightDetail->addWidget(mainArea);
    splRightDetail->addWidget(panRightDetail);
    splRightDetail->setStretchFactor(0, 1);
    splRightDetail->setStretchFactor(1, 0);
    splRightDetail->setSizes({900, 330});

    labTemp = named(new QLabel(this), "labTemp");
    labTemp->hide();

    createQuickFilterPane();
    createViewActions();
    createTimers();
}

void TfrmZentaroCollection::createFilterPanel(QWidget* parent)
{
    panFilter = named(new QFrame(parent), "panFilter");
    auto* outer = new QVBoxLayout(panFilter);
    outer->setContentsMargins(0, 0, 0, 0);
    panGizmoFilter = named(new QFrame(panFilter), "panGizmoFilter");
    outer->addWidget(panGizmoFilter);
    auto* rows = new QVBoxLayout(panGizmoFilter);
    rows->setContentsMargins(6, 4, 6, 4);
    rows->setSpacing(4);

    // First row: search, match mode, page window.
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    btnFilter = named(new QToolButton(panGizmoFilter), "btnFilter");
    btnFilter->setAutoRaise(true);
    btnFilter->setIcon(symbolIcon(QStringLiteral("\u25BE"), QColor(0x40, 0x40, 0x40)));
    connect(btnFilter, &QToolButton::clicked, this, [this] { acnAdvancedSearchExecute(); });
    dbeFilterString = named(new QLineEdit(panGizmoFilter), "dbeFilterString");
    dbeFilterString->setFixedWidth(146);
    dbeFilterString->setClearButtonEnabled(false);
    dbeFilterString->installEventFilter(this);
    auto* searchAction = dbeFilterString->addAction(symbolIcon(QStringLiteral("\u2315"), QColor(0x30, 0x30, 0x30)),
                                                    QLineEdit::TrailingPosition);
    searchAction->setObjectName(QStringLiteral("btnFilterStringSearch"));
    connect(searchAction, &QAction::triggered, this, [this] { dbeFilterStringPropertiesButtonClick(0); });
    connect(dbeFilterString, &QLineEdit::returnPressed, this, [this] { dbeFilterStringPropertiesButtonClick(0); });
    dbeFilterFields = named(new QComboBox(panGizmoFilter), "dbeFilterFields");
    dbeFilterFields->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    dbeFilterFields->setMinimumContentsLength(19);
    rbSearchLike1 = named(new QRadioButton(QStringLiteral("A%"), panGizmoFilter), "rbSearchLike1");
    rbSearchLike2 = named(new QRadioButton(QStringLiteral("%A%"), panGizmoFilter), "rbSearchLike2");
    rbSearchLike3 = named(new QRadioButton(QStringLiteral("A"), panGizmoFilter), "rbSearchLike3");
    rbSearchLike2->setChecked(true);
    labFilterActive = named(new QLabel(panGizmoFilter), "labFilterActive");
    labFilterActive->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    labFilterCaption = named(new QLabel(panGizmoFilter), "labFilterCaption");
    labFilterCaption->setMinimumWidth(20);
    labFilterCaption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    labFilterCaption->hide();
    labItemsFrom = named(new QLabel(panGizmoFilter), "labItemsFrom");
    btnItemsPrior = named(new QToolButton(panGizmoFilter), "btnItemsPrior");
    btnItemsPrior->setAutoRaise(true);
    btnItemsPrior->setIcon(symbolIcon(QStringLiteral("\u25C0"), QColor(0x2b, 0x6c, 0xb0)));
    connect(btnItemsPrior, &QToolButton::clicked, this, [this] { PagePrior(); });
    dbeParItemsFrom = named(new QSpinBox(panGizmoFilter), "dbeParItemsFrom");
    dbeParItemsTo = named(new QSpinBox(panGizmoFilter), "dbeParItemsTo");
    for (QSpinBox* box : {dbeParItemsFrom, dbeParItemsTo}) {
        // The editors take any number; SetDataSetMain clamps the window.
        box->setRange(INT_MIN / 2, INT_MAX / 2);
        box->setMinimumWidth(56);
        box->setMaximumWidth(80);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        box->setAlignment(Qt::AlignRight);
    }
    btnItemsNext = named(new QToolButton(panGizmoFilter), "btnItemsNext");
    btnItemsNext->setAutoRaise(true);
    btnItemsNext->setIcon(symbolIcon(QStringLiteral("\u25B6"), QColor(0x2b, 0x6c, 0xb0)));
    connect(btnItemsNext, &QToolButton::clicked, this, [this] { PageNext(); });
    labItemsCount = named(new QLabel(panGizmoFilter), "labItemsCount");
    top->addWidget(btnFilter);
    top->addWidget(dbeFilterString);
    top->addWidget(dbeFilterFields);
    top->addWidget(rbSearchLike1);
    top->addWidget(rbSearchLike2);
    top->addWidget(rbSearchLike3);
    top->addWidget(labFilterActive);
    top->addWidget(labFilterCaption, 3);
    top->addStretch(1);  // the room the caption leaves while it is hidden
    top->addWidget(labItemsFrom);
    top->addWidget(btnItemsPrior);
    top->addWidget(dbeParItemsFrom);
    top->addWidget(dbeParItemsTo);
    top->addWidget(btnItemsNext);
    top->addWidget(labItemsCount);
    rows->addLayout(top);

    // The advanced inputs, shown while the panel is open.
    auto* advanced = named(new QWidget(panGizmoFilter), "panAdvancedFilter");
    auto* grid = new QGridLayout(advanced);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    auto combo = [&](const char* name, int width) {
        auto* c = named(new QComboBox(advanced), name);
        c->setMinimumWidth(width);
        return c;
    };
    auto line = [&](const char* name, int width) {
        auto* e = named(new QLineEdit(advanced), name);
        e->setFixedWidth(width);
        return e;
    };
    auto dateEdit = [&](const char* name) {
        auto* d = named(new QDateEdit(advanced), name);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // The smallest date stands for "no date".
        d->setMinimumDate(QDate(1000, 1, 1));
        d->setSpecialValueText(QStringLiteral(" "));
        d->setDate(d->minimumDate());
        d->setFixedWidth(110);
        return d;
    };
    cbParFilterYear = combo("cbParFilterYear", 150);
    dbeFilterParIssuedYearFrom = line("dbeFilterParIssuedYearFrom", 55);
    dbeFilterParIssuedYearTo = line("dbeFilterParIssuedYearTo", 55);
    for (QLineEdit* e : {dbeFilterParIssuedYearFrom, dbeFilterParIssuedYearTo}) {
        e->setMaxLength(4);
        e->setValidator(new QIntValidator(-9999, 9999, e));
    }
    cbParFilterDate1 = combo("cbParFilterDate1", 150);
    dbeFilterParDate1 = dateEdit("dbeFilterParDate1");
    cbParFilterDate2 = combo("cbParFilterDate2", 150);
    dbeFilterParDate2 = dateEdit("dbeFilterParDate2");
    cbFilterParValue1 = combo("cbFilterParValue1", 160);
    dbeFilterParValueType1 = combo("dbeFilterParValueType1", 48);
    dbeFilterParValue1 = line("dbeFilterParValue1", 80);
    cbFilterParValue2 = combo("cbFilterParValue2", 160);
    dbeFilterParValueType2 = combo("dbeFilterParValueType2", 48);
    dbeFilterParValue2 = line("dbeFilterParValue2", 80);
    cbFilterParQuantity1 = combo("cbFilterParQuantity1", 160);
    dbeFilterParQuantityType1 = combo("dbeFilterParQuantityType1", 48);
    dbeFilterParQuantity1 = line("dbeFilterParQuantity1", 80);
    dbeFilterParQuantity1->setValidator(new QIntValidator(dbeFilterParQuantity1));
    for (QLineEdit* e : {dbeFilterParValue1, dbeFilterParValue2}) {
        // A money value with up to 4 decimals, either separator.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*([.,][0-9]{0,4})?")), e));
    }
    dbeFilterParStatus = named(new TCollectionCheckCombo(advanced), "dbeFilterParStatus");
    dbeFilterParStatus->setMinimumWidth(180);
    auto* labStatus = named(new QLabel(advanced), "labFilterParStatus");
    static const char* const parNames[3] = {"cbParFilter1", "cbParFilter2", "cbParFilter3"};
    static const char* const editNames[3] = {"dbeFilterPar1Edit", "dbeFilterPar2Edit", "dbeFilterPar3Edit"};
    static const char* const checkNames[3] = {"dbeFilterPar1Check", "dbeFilterPar2Check", "dbeFilterPar3Check"};
    for (int i = 0; i < 3; ++i) {
        cbParFilter[size_t(i)] = combo(parNames[i], 130);
        dbeFilterParEdit[size_t(i)] = named(new QLineEdit(advanced), editNames[i]);
        dbeFilterParEdit[size_t(i)]->setMinimumWidth(180);
        dbeFilterParCheck[size_t(i)] = named(new TCollectionCheckCombo(advanced), checkNames[i]);
        dbeFilterParCheck[size_t(i)]->setMinimumWidth(180);
        dbeFilterParEdit[size_t(i)]->hide();
    }

    auto* yearBox = new QHBoxLayout;
    yearBox->addWidget(dbeFilterParIssuedYearFrom);
    yearBox->addWidget(named(new QLabel(QStringLiteral("-"), advanced), "labYearDash"));
    yearBox->addWidget(dbeFilterParIssuedYearTo);
    yearBox->addStretch(1);
    grid->addWidget(cbParFilterYear, 0, 0);
    grid->addLayout(yearBox, 0, 1, 1, 2);
    grid->addWidget(cbParFilterDate1, 1, 0);
    grid->addWidget(dbeFilterParDate1, 1, 1, 1, 2);
    grid->addWidget(cbParFilterDate2, 2, 0);
    grid->addWidget(dbeFilterParDate2, 2, 1, 1, 2);
    grid->addWidget(cbFilterParValue1, 0, 4);
    grid->addWidget(dbeFilterParValueType1, 0, 5);
    grid->addWidget(dbeFilterParValue1, 0, 6);
    grid->addWidget(cbFilterParValue2, 1, 4);
    grid->addWidget(dbeFilterParValueType2, 1, 5);
    grid->addWidget(dbeFilterParValue2, 1, 6);
    grid->addWidget(cbFilterParQuantity1, 2, 4);
    grid->addWidget(dbeFilterParQuantityType1, 2, 5);
    grid->addWidget(dbeFilterParQuantity1, 2, 6);
    grid->addWidget(labStatus, 3, 0);
    grid->addWidget(dbeFilterParStatus, 3, 1, 1, 6);
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(cbParFilter[size_t(i)], i, 8);
        auto* cell = new QHBoxLayout;
        cell->addWidget(dbeFilterParEdit[size_t(i)]);
        cell->addWidget(dbeFilterParCheck[size_t(i)]);
        grid->addLayout(cell, i, 9);
    }
    // Every input keeps the panel's active colours current; a new parameter shows its editor.
    for (QLineEdit* e : {dbeFilterParIssuedYearFrom, dbeFilterParIssuedYearTo, dbeFilterParValue1, dbeFilterParValue2,
                         dbeFilterParQuantity1, dbeFilterParEdit[0], dbeFilterParEdit[1], dbeFilterParEdit[2]})
        connect(e, &QLineEdit::textChanged, this, [this] { SetMainFilterActive(); });
    for (QDateEdit* d : {dbeFilterParDate1, dbeFilterParDate2})
        connect(d, &QDateEdit::dateChanged, this, [this] { SetMainFilterActive(); });
    for (TCollectionCheckCombo* c : {dbeFilterParStatus, dbeFilterParCheck[0], dbeFilterParCheck[1], dbeFilterParCheck[2]})
        connect(c, &TCollectionCheckCombo::checksChanged, this, [this] { SetMainFilterActive(); });
    for (size_t i = 0; i < 3; ++i) {
        TCollectionCheckCombo* check = dbeFilterParCheck[i];
        connect(check, &TCollectionCheckCombo::aboutToShowPopup, this, [this, check] { FillFilterParameterCheckList(check); });
        QComboBox* choice = cbParFilter[i];
        connect(choice, &QComboBox::currentIndexChanged, this, [this, choice, check] {
            ShowFilterParameterEditor(choice, true);
            check->clearItems();
            FillFilterParameterCheckList(check);
            // The other two choices no longer offer this parameter.
            SetFilterOptions(QString(), QString(), QString());
            SetFilterHints();
            SetMainFilterActive();
        });
    }
    for (QComboBox* c : {cbParFilterYear, cbParFilterDate1, cbParFilterDate2, cbFilterParValue1, cbFilterParValue2,
                         cbFilterParQuantity1})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { SetFilterHints(); });
    grid->setColumnMinimumWidth(3, 12);
    grid->setColumnMinimumWidth(7, 12);
    grid->setColumnStretch(10, 1);
    rows->addWidget(advanced);
    rows->addStretch(1);
    advanced->hide();
    panFilter->setFixedHeight(38);
}

void TfrmZentaroCollection::createQuickFilterPane()
{
    // Shown by the main window inside the page's navigation group; until then it stays hidden
    // on the page.
    pnlNavBar = named(new QWidget(this), "pnlNavBar");
    pnlNavBar->setProperty("Tag", 1);
    pnlNavBar->setMinimumWidth(190);
    pnlNavBar->hide();
    auto* nav = new QVBoxLayout(pnlNavBar);
    nav->setContentsMargins(2, 2, 2, 2);
    nav->setSpacing(3);

    auto* head = new QHBoxLayout;
    auto* labViewBy = named(new QLabel(pnlNavBar), "labViewBy");
    imgbtnNavBar = named(new QToolButton(pnlNavBar), "imgbtnNavBar");
    imgbtnNavBar->setAutoRaise(true);
    head->addWidget(labViewBy, 1);
    head->addWidget(imgbtnNavBar);
    nav->addLayout(head);
    cbViewBy = named(new QComboBox(pnlNavBar), "cbViewBy");
    nav->addWidget(cbViewBy);
    dbgViewByList = named(new QTableView(pnlNavBar), "dbgViewByList");
    dbgViewByList->setModel(dsFilteredBy);
    dbgViewByList->verticalHeader()->hide();
    dbgViewByList->horizontalHeader()->setStretchLastSection(true);
    dbgViewByList->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgViewByList->setShowGrid(false);
    nav->addWidget(dbgViewByList, 1);

    gbViewByStatus = named(new QGroupBox(pnlNavBar), "gbViewByStatus");
    auto* status = new QVBoxLayout(gbViewByStatus);
    status->setContentsMargins(2, 2, 2, 2);
    imgbtnStatus = named(new QToolButton(gbViewByStatus), "imgbtnStatus");
    imgbtnStatus->setAutoRaise(true);
    auto* statusHead = new QHBoxLayout;
    statusHead->addStretch(1);
    statusHead->addWidget(imgbtnStatus);
    status->addLayout(statusHead);
    dbgViewByStatus = named(new QTreeWidget(gbViewByStatus), "dbgViewByStatus");
    dbgViewByStatus->setHeaderHidden(true);
    dbgViewByStatus->setColumnCount(1);
    dbgViewByStatus->setRootIsDecorated(true);
    status->addWidget(dbgViewByStatus, 1);
    connect(cbViewBy, &QComboBox::currentIndexChanged, this, [this] {
        // The "View by" list of the new dimension comes with its loader; the caption follows.
        if (!FGridEvents)
            return;
        ReadFilterState();
        ApplyViewByStatusChecks();
    });
    connect(dbgViewByStatus, &QTreeWidget::itemChanged, this, &TfrmZentaroCollection::viewByStatusItemChanged);
    connect(imgbtnStatus, &QToolButton::clicked, this, [this] {
        // The arrow collapses the group box to its caption and opens it again.
        const bool collapsed = gbViewByStatus->height() <= 21 || dbgViewByStatus->isHidden();
        dbgViewByStatus->setVisible(collapsed);
        gbViewByStatus->setFixedHeight(collapsed ? FStatusBoxHeight : 21);
        gbViewByStatusResize();
    });
    nav->addWidget(gbViewByStatus);
    FNavBarControl = pnlNavBar;
}

void TfrmZentaroCollection::createDetailPanes()
{
    panRightDetail = named(new QWidget(splRightDetail), "panRightDetail");
    auto* right = new QVBoxLayout(panRightDetail);
    right->setContentsMargins(0, 0, 0, 0);
    PC1 = named(new QTabWidget(panRightDetail), "PC1");
    right->addWidget(PC1);
    panRightDetail->setMinimumWidth(170);

    tsDetails = named(new QWidget(PC1), "tsDetails");
    auto* details = new QVBoxLayout(tsDetails);
    details->setContentsMargins(0, 0, 0, 0);
    vgDetails = named(new PropertyGrid(tsDetails), "vgDetails");
    details->addWidget(vgDetails);
    designDetailsRows();
    tsKeywords = named(new QWidget(PC1), "tsKeywords");
    auto* keywords = new QVBoxLayout(tsKeywords);
    keywords->setContentsMargins(0, 0, 0, 0);
    tsImages = named(new QWidget(PC1), "tsImages");
    auto* images = new QVBoxLayout(tsImages);
    dbeImageFront = named(new QLabel(tsImages), "dbeImageFront");
    dbeImageBack = named(new QLabel(tsImages), "dbeImageBack");
    for (QLabel* l : {dbeImageFront, dbeImageBack}) {
        l->setAlignment(Qt::AlignCenter);
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->setMinimumHeight(120);
        images->addWidget(l, 1);
    }
    tsDebugged = named(new QWidget(PC1), "tsDebugged");
    auto* debug = new QVBoxLayout(tsDebugged);
    debug->setContentsMargins(0, 0, 0, 0);
    dbeDebuggerMemo = named(new QPlainTextEdit(tsDebugged), "dbeDebuggerMemo");
    dbeDebuggerMemo->setReadOnly(true);
    debug->addWidget(dbeDebuggerMemo);
    PC1->addTab(tsDetails, QString());
    PC1->addTab(tsKeywords, QString());
    PC1->addTab(tsImages, QString());
    PC1->addTab(tsDebugged, QString());
    createStatusTab();

    panBottomDetail = named(new QWidget(splBottomDetail), "panBottomDetail");
    panBottomDetail->setMinimumHeight(26);
    auto* bottom = new QVBoxLayout(panBottomDetail);
    bottom->setContentsMargins(0, 0, 0, 0);
    PC2 = named(new QTabWidget(panBottomDetail), "PC2");
    bottom->addWidget(PC2);
    imgbtnBottomDetails = named(new QToolButton(PC2), "imgbtnBottomDetails");
    imgbtnBottomDetails->setAutoRaise(true);
    PC2->setCornerWidget(imgbtnBottomDetails, Qt::TopRightCorner);
    connect(imgbtnBottomDetails, &QToolButton::clicked, this,
            [this] { SetBottomDetailCollapsed(imgbtnBottomDetails->property("Tag").toInt() == 0); });
    tsSeries = named(new QWidget(PC2), "tsSeries");
    tsQuantites = named(new QWidget(PC2), "tsQuantites");
    tsPurchases = named(new QWidget(PC2), "tsPurchases");
    tsSales = named(new QWidget(PC2), "tsSales");
    tsCumulative = named(new QWidget(PC2), "tsCumulative");
    for (QWidget* tab : {tsSeries, tsQuantites, tsPurchases, tsSales, tsCumulative}) {
        auto* l = new QVBoxLayout(tab);
        l->setContentsMargins(0, 0, 0, 0);
        PC2->addTab(tab, QString());
    }
}

// The rows of the details grid: categories and the item columns they show.
void TfrmZentaroCollection::designDetailsRows()
{
    struct Row
    {
        const char* category;
        const char* field;
        const char* caption;
    };
    static const Row rows[] = {
        {"catGeneral", "NAME", QT_TR_NOOP("Name")},
        {"catGeneral", "COU_NAME", QT_TR_NOOP("Country")},
        {"catGeneral", "SERIES", QT_TR_NOOP("Series")},
        {"catGeneral", "ISSUED_YEAR", QT_TR_NOOP("Year of Issue")},
        {"catGeneral", "DENOMINATION", QT_TR_NOOP("Denomination")},
        {"catGeneral", "CURRENCY", QT_TR_NOOP("Currency")},
        {"catGeneral", "MINT", QT_TR_NOOP("Mint")},
        {"catGeneral", "MINTAGE", QT_TR_NOOP("Mintage")},
        {"catGeneral", "DISTRIBUTION", QT_TR_NOOP("Distribution")},
        {"catPhysical", "COMPOSITION", QT_TR_NOOP("Composition")},
        {"catPhysical", "COMPOSITION_DETAILS", QT_TR_NOOP("Composition Details")},
        {"catPhysical", "WEIGHT", QT_TR_NOOP("Weight")},
        {"catPhysical", "DIAMETER", QT_TR_NOOP("Diameter")},
        {"catPhysical", "EDGE", QT_TR_NOOP("Edge")},
        {"catPhysical", "SHAPE", QT_TR_NOOP("Shape")},
        {"catPhysical", "ORIENTATION", QT_TR_NOOP("Orientation")},
        {"catCatalog", "WORLD_COINS_NUMBER", QT_TR_NOOP("World Coins No.")},
        {"catCatalog", "CATALOG_NUMBER", QT_TR_NOOP("Catalog No.")},
        {"catCatalog", "CATALOG_NUMBER_2", QT_TR_NOOP("Catalog 2 No.")},
        {"catCatalog", "PCGS_CODE", QT_TR_NOOP("PCGS Code")},
        {"catCatalog", "NGC_CODE", QT_TR_NOOP("NGC Code")},
        {"catCustom", "CUSTOM_CODE", QT_TR_NOOP("Custom Code")},
        {"catCustom", "INDEX_CUSTOM", QT_TR_NOOP("Custom Index")},
        {"catCustom", "INDEX_AUTO_SHOW", QT_TR_NOOP("Auto Index")},
        {"catCustom", "CUSTOM1", QT_TR_NOOP("Custom 1")},
        {"catCustom", "CUSTOM2", QT_TR_NOOP("Custom 2")},
        {"catCustom", "CUSTOM3", QT_TR_NOOP("Custom 3")},
        {"catSums", "SUM_QUANTITY_HAVE", QT_TR_NOOP("Have Qty. (SUM)")},
        {"catSums", "SUM_VALUE_SELL", QT_TR_NOOP("Sell Val. (SUM)")},
        {"catSums", "SUM_VALUE_PRICE", QT_TR_NOOP("Price (SUM)")},
        {"catSums", "SUM_VALUE_ESTIMATE_VALUE", QT_TR_NOOP("Est. Val. (SUM)")},
        {"catSums", "SUM_VALUE_CATALOG", QT_TR_NOOP("Catalog Val. (SUM)")},
        {"catSums", "SUM_PURCHASE_SUM", QT_TR_NOOP("Purchase Val. (SUM)")},
        {"catSums", "SUM_SALE_SUM", QT_TR_NOOP("Sale Val. (SUM)")},
        {"catRecord", "RECORD_ADDED", QT_TR_NOOP("Records Added")},
        {"catRecord", "RECORD_LAST_EDIT", QT_TR_NOOP("Records Last Edit")},
    };
    static const std::pair<const char*, const char*> categories[] = {
        {"catGeneral", QT_TR_NOOP("General")}, {"catPhysical", QT_TR_NOOP("Physical Properties")},
        {"catCatalog", QT_TR_NOOP("Catalog")}, {"catCustom", QT_TR_NOOP("Custom Fields")},
        {"catSums", QT_TR_NOOP("Sums")},       {"catRecord", QT_TR_NOOP("Record")},
    };
    vgDetails->clearRows();
    for (const auto& [name, caption] : categories)
        vgDetails->addCategory(QString::fromLatin1(name), tr(caption));
    for (const Row& r : rows) {
        PropertyRow row;
        row.name = QString::fromLatin1(r.field);
        row.caption = tr(r.caption);
        row.category = QString::fromLatin1(r.category);
        row.sourceKey = row.name;
        row.readOnly = true;
        vgDetails->addRow(row);
    }
    vgDetails->setCaptionWidth(125);
}

void TfrmZentaroCollection::createViewActions()
{
    auto action = [this](QAction*& a, const char* name, const QString& symbol, const QColor& colour, bool checkable) {
        a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setIcon(symbolIcon(symbol, colour));
        a->setCheckable(checkable);
        addAction(a);
    };
    const QColor blue(0x2b, 0x6c, 0xb0), green(0x2f, 0x8f, 0x4e), grey(0x5f, 0x6b, 0x78), orange(0xd9, 0x7a, 0x1c);
    action(btnCollectionGridViewDetail, "btnCollectionGridViewDetail", QStringLiteral("\u2637"), blue, true);
    action(btnCollectionGridViewDetailPicture, "btnCollectionGridViewDetailPicture", QStringLiteral("\u25A4"), blue, true);
    action(btnCollectionGridViewCardDetailPicture, "btnCollectionGridViewCardDetailPicture", QStringLiteral("\u25A6"), blue, true);
    action(btnCollectionGridViewCardPicture, "btnCollectionGridViewCardPicture", QStringLiteral("\u25A9"), blue, true);
    // The view buttons are set by SetButtons, never by a group: an unknown view leaves all up.
    const QList<QAction*> views = {btnCollectionGridViewDetail, btnCollectionGridViewDetailPicture,
                                   btnCollectionGridViewCardDetailPicture, btnCollectionGridViewCardPicture};
    for (int i = 0; i < views.size(); ++i)
        connect(views[i], &QAction::triggered, this, [this, i] {
            SetActiveListView(i);
            SetButtons(0);
        });
    action(acnShowDetail, "acnShowDetail", QStringLiteral("\u25E8"), green, true);
    action(acnShowDetailsBottom, "acnShowDetailsBottom", QStringLiteral("\u2B13"), green, true);
    connect(acnShowDetail, &QAction::triggered, this, [this](bool on) { SetDetailsVisible(on); });
    connect(acnShowDetailsBottom, &QAction::triggered, this, [this](bool on) { SetDetailsBottomVisible(on); });
    action(acnShowGridLines, "acnShowGridLines", QStringLiteral("#"), grey, true);
    action(acnAutoWidth, "acnAutoWidth", QStringLiteral("\u2194"), grey, true);
    action(acnShowIndicator, "acnShowIndicator", QStringLiteral("\u25B8"), grey, true);
    action(acnGridShowFooter, "acnGridShowFooter", QStringLiteral("\u2211"), grey, true);
    connect(acnShowGridLines, &QAction::triggered, this, [this](bool on) {
        applyGridLines(on);
        SetButtons(0);
    });
    connect(acnAutoWidth, &QAction::triggered, this, [this](bool on) {
        if (FActiveView == 2 || FActiveView == 3)
            FCardAutoWidth[size_t(FActiveView - 2)] = on;
        dbgList->setCardAutoWidth(FActiveView, on);
        SetButtons(0);
    });
    connect(acnShowIndicator, &QAction::triggered, this, [this](bool on) {
        if (FActiveView == 0 || FActiveView == 1)
            FIndicator[size_t(FActiveView)] = on;
        dbgList->setShowIndicator(FActiveView, on);
        SetButtons(0);
    });
    connect(acnGridShowFooter, &QAction::triggered, this, [this](bool on) {
        if (FActiveView == 0 || FActiveView == 1)
            FFooter[size_t(FActiveView)] = on;
        dbgList->setFooterVisible(FActiveView, on);
        SetButtons(0);
    });
    action(acnGridPictureLarge, "acnGridPictureLarge", QStringLiteral("L"), orange, true);
    action(acnGridPictureMedium, "acnGridPictureMedium", QStringLiteral("M"), orange, true);
    action(acnGridPictureSmall, "acnGridPictureSmall", QStringLiteral("S"), orange, true);
    const QList<QAction*> sizes = {acnGridPictureSmall, acnGridPictureMedium, acnGridPictureLarge};
    for (int i = 0; i < sizes.size(); ++i)
        connect(sizes[i], &QAction::triggered, this, [this, i] {
            if (FActiveView >= 1 && FActiveView <= 3)
                applyPictureSize(FActiveView, i);
            SetButtons(0);
        });
    action(acnGridPictureQualitySmall, "acnGridPictureQualitySmall", QStringLiteral("\u25AB"), orange, true);
    action(acnGridPictureQualityLarge, "acnGridPictureQualityLarge", QStringLiteral("\u25A1"), orange, true);
    connect(acnGridPictureQualitySmall, &QAction::triggered, this, [this] {
        applyPictureQuality(0);
        SetButtons(0);
    });
    connect(acnGridPictureQualityLarge, &QAction::triggered, this, [this] {
        applyPictureQuality(1);
        SetButtons(0);
    });
    action(acnGridRestoreDefaults, "acnGridRestoreDefaults", QStringLiteral("\u21BA"), grey, false);
    connect(acnGridRestoreDefaults, &QAction::triggered, this, [this] {
        LoadSaveViewSettings(2);
        StoreRestoreGridLayouts(2, 0);
        SetButtons(0);
    });
    action(acnGridViewColumnCustomization, "acnGridViewColumnCustomization", QStringLiteral("\u2630"), grey, false);
    connect(acnGridViewColumnCustomization, &QAction::triggered, this,
            [this] {
                if (GridView* view = dbgList->activeView())
                    view->showColumnChooser(view->mapToGlobal(QPoint(40, 40)));
            });
    action(acnAdvancedSearch, "acnAdvancedSearch", QStringLiteral("\u25BD"), blue, false);
    connect(acnAdvancedSearch, &QAction::triggered, this, [this] { acnAdvancedSearchExecute(); });
}

void TfrmZentaroCollection::createTimers()
{
    tmrFormShow = makeTimer(this, "tmrFormShow", 10);
    connect(tmrFormShow, &QTimer::timeout, this, &TfrmZentaroCollection::tmrFormShowTimer);
    tmrExecuteExternalCall = makeTimer(this, "tmrExecuteExternalCall", 1);
    connect(tmrExecuteExternalCall, &QTimer::timeout, this, &TfrmZentaroCollection::tmrExecuteExternalCallTimer);
    tmrPaging = makeTimer(this, "tmrPaging", 500);
    connect(tmrPaging, &QTimer::timeout, this, &TfrmZentaroCollection::tmrPagingTimer);
    tmrViewByList = makeTimer(this, "tmrViewByList", 1000);
    connect(tmrViewByList, &QTimer::timeout, this, &TfrmZentaroCollection::tmrViewByListTimer);
    tmrViewByListStatus = makeTimer(this, "tmrViewByListStatus", 1000);
    connect(tmrViewByListStatus, &QTimer::timeout, this, &TfrmZentaroCollection::tmrViewByListStatusTimer);
    // The detail panes, the cumulative overview, in-place editing and sums join with their
    // handlers.
    tmrDetails = makeTimer(this, "tmrDetails", 100);
    tmrCumulative = makeTimer(this, "tmrCumulative", 10);
    tmrDetailsCountryValidate = makeTimer(this, "tmrDetailsCountryValidate", 1);
    tmrDetailsKeyDown = makeTimer(this, "tmrDetailsKeyDown", 1);
    tmrStatusListCheck = makeTimer(this, "tmrStatusListCheck", 1);
    trmCalculateSum = makeTimer(this, "trmCalculateSum", 1);
}

void TfrmZentaroCollection::fillFilterCombos()
{
    auto refill = [](QComboBox* c, const QStringList& items) {
        const QSignalBlocker block(c);
        const int index = c->currentIndex();
        c->clear();
        c->addItems(items);
        c->setCurrentIndex(index >= 0 && index < items.size() ? index : 0);
    };
    refill(cbParFilterYear, {tr("Year of Issue"), tr("First Year of Issue"), tr("Last Year of Issue")});
    const QStringList dates = {tr("First Date of Issue"), tr("Last Date of Issue"), tr("Purchase Date"),
                               tr("Sale Date"), tr("Records Added"), tr("Records Last Edit")};
    refill(cbParFilterDate1, dates);
    refill(cbParFilterDate2, dates);
    const QStringList values = {tr("Sell Value"), tr("Price"), tr("Estimate Value"), tr("Catalog Value"),
                                tr("Catalog Value 2"), tr("Purchase Value"), tr("Purchase Sum"), tr("Sale Value"),
                                tr("Sale Sum"), tr("Sell Value Sum (SUM)"), tr("Price (SUM)"),
                                tr("Estimate Value (SUM)"), tr("Catalog Value (SUM)"), tr("Catalog Value 2 (SUM)"),
                                tr("Purchase Sum (SUM)"), tr("Sale Sum (SUM)")};
    refill(cbFilterParValue1, values);
    refill(cbFilterParValue2, values);
    refill(cbFilterParQuantity1, {tr("Have Qty."), tr("Wish Qty."), tr("Trade Qty."), tr("Sell Qty."),
                                  tr("Have Qty. (SUM)"), tr("Wish Qty. (SUM)"), tr("Trade Qty. (SUM)"),
                                  tr("Sell Qty. (SUM)")});
    const QStringList operators = {QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("<>")};
    refill(dbeFilterParValueType1, operators);
    refill(dbeFilterParValueType2, operators);
    refill(dbeFilterParQuantityType1, operators);
    refill(dbeFilterFields, {tr("Search By All Fields"), tr("Name"), tr("Country"), tr("Series"), tr("Denomination"),
                             tr("Currency"), tr("Mint"), tr("Distribution"), tr("PCGS Code"), tr("NGC Code"),
                             tr("Custom Code"), tr("World Coins No."), tr("Catalog No."), tr("Catalog 2 No."),
                             tr("Custom Index"), tr("Custom 1"), tr("Custom 2"), tr("Custom 3"), tr("Auto Index"),
                             tr("Colnect No.")});
    refill(cbViewBy, {tr("Country"), tr("Series"), tr("Year of Issue"), tr("First Year of Issue"),
                      tr("Last Year of Issue"), tr("Keywords"), tr("Denomination"), tr("Currency"), tr("Mint"),
                      tr("Distribution"), tr("Composition"), tr("Composition Details"), tr("Edge"), tr("Rim"),
                      tr("Shape"), tr("Orientation"), tr("Motif (Obverse)"), tr("Motif (Reverse)"), tr("Group"),
                      tr("Custom 3"), tr("Certified By"), tr("Album"), tr("Location"), tr("Condition"),
                      tr("Purchased From"), tr("Sold To"), tr("People")});
}

void TfrmZentaroCollection::retranslateUi()
{
    setWindowTitle(tr("Collections"));
    labItemsFrom->setText(tr("Items"));
    btnItemsPrior->setToolTip(tr("Previous Items"));
    btnItemsNext->setToolTip(tr("Next Items"));
    btnFilter->setToolTip(tr("Advanced Filter"));
    labFilterActive->setText(tr("(Filter Active)"));
    chkFilterBuilderEnabled->setText(tr("Filter Builder"));
    btnFilterBuilderCustomize->setText(tr("Customize..."));
    if (auto* l = findChild<QLabel*>(QStringLiteral("labViewBy")))
        l->setText(tr("View by"));
    if (auto* l = findChild<QLabel*>(QStringLiteral("labFilterParStatus")))
        l->setText(tr("Status"));
    gbViewByStatus->setTitle(tr("Status"));
    PC1->setTabText(PC1->indexOf(tsDetails), tr("Details"));
    PC1->setTabText(PC1->indexOf(tsKeywords), tr("Keywords / Status"));
    retranslateStatusTab();
    PC1->setTabText(PC1->indexOf(tsImages), tr("Images"));
    PC1->setTabText(PC1->indexOf(tsDebugged), QStringLiteral("D"));
    PC2->setTabText(PC2->indexOf(tsSeries), tr("Linked Series"));
    PC2->setTabText(PC2->indexOf(tsQuantites), tr("Quantities"));
    PC2->setTabText(PC2->indexOf(tsPurchases), tr("Purchases"));
    PC2->setTabText(PC2->indexOf(tsSales), tr("Sales"));
    PC2->setTabText(PC2->indexOf(tsCumulative), tr("Cumulative Overview - Sums"));
    fillFilterCombos();
    designDetailsRows();
    SetCustomFieldName();
    SetFilterHints();

    struct Text
    {
        QAction* action;
        const char* text;
    };
    const Text texts[] = {
        {btnCollectionGridViewDetail, QT_TR_NOOP("Table View")},
        {btnCollectionGridViewDetailPicture, QT_TR_NOOP("Table View with Pictures")},
        {btnCollectionGridViewCardDetailPicture, QT_TR_NOOP("Card View with Details")},
        {btnCollectionGridViewCardPicture, QT_TR_NOOP("Card View with Pictures")},
        {acnShowDetail, QT_TR_NOOP("Show Details")},
        {acnShowDetailsBottom, QT_TR_NOOP("Show Bottom Details")},
        {acnShowGridLines, QT_TR_NOOP("Show Grid Lines")},
        {acnAutoWidth, QT_TR_NOOP("Auto Width")},
        {acnShowIndicator, QT_TR_NOOP("Show Indicator")},
        {acnGridShowFooter, QT_TR_NOOP("Show Footer")},
        {acnGridPictureLarge, QT_TR_NOOP("Large Pictures")},
        {acnGridPictureMedium, QT_TR_NOOP("Medium Pictures")},
        {acnGridPictureSmall, QT_TR_NOOP("Small Pictures")},
        {acnGridPictureQualitySmall, QT_TR_NOOP("Picture Quality: Small")},
        {acnGridPictureQualityLarge, QT_TR_NOOP("Picture Quality: Large")},
        {acnGridRestoreDefaults, QT_TR_NOOP("Restore Defaults")},
        {acnGridViewColumnCustomization, QT_TR_NOOP("Column Customization")},
        {acnAdvancedSearch, QT_TR_NOOP("Advanced Filter")},
    };
    for (const Text& t : texts) {
        t.action->setText(tr(t.text));
        t.action->setToolTip(tr(t.text));
    }
}
