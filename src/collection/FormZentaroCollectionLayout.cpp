// The assembly of the collection page: its datasets, the panes in their splitters, the view
// commands and timers, and the page's texts.

#include "collection/FormZentaroCollection.h"

#include "collection/ZentaroCollectionBottomPane.h"
#include "collection/ZentaroCollectionDetailsPane.h"
#include "collection/ZentaroCollectionFilterPanel.h"
#include "collection/ZentaroCollectionListViews.h"
#include "collection/ZentaroCollectionPaneSupport.h"
#include "collection/ZentaroCollectionQuickFilterPane.h"
#include "collection/ZentaroCollectionStatusTab.h"
#include "framework/ZentaroReportWindow.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PropertyGrid.h"
#include "platform/ui/StripScrollArea.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>
#include <QSignalBlocker>
#include <QComboBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Sets the object name and returns the same pointer in its own type, so a widget can be created,
// named and stored in one expression. The name must be Latin-1 text.
template <class T>
T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Returns a stopped timer owned by the parent. As it is single-shot, each start gives at most one
// timeout, and starting it again while it runs begins the wait anew: with 500 ms, starts at 0 and
// 300 ms lead to one timeout at about 800 ms.
QTimer* makeTimer(QObject* parent, const char* name, int interval)
{
    auto* t = new QTimer(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(interval);
    t->setSingleShot(true);
    return t;
}

} // namespace

// Builds the page once, in an order the steps depend on: the datasets first, because the list and
// the status tab take them as arguments, then the panes, then the page's own pointers into the
// panes, and last the create and connect steps that work through those pointers.
void TfrmZentaroCollection::createControls()
{
    tabCollectionList = new Query(this);
    tabCollectionList->setObjectName(QStringLiteral("tabCollectionList"));
    // Pictures are read when a cell asks for them, never with the page's rows.
    tabCollectionList->setLazyBlobs(true);
    connectMainListEvents();
    dsCollectionList = new DataSetModel(tabCollectionList, this);
    dsCollectionList->setObjectName(QStringLiteral("dsCollectionList"));
    // The loop runs over the addresses of the members, so that the assignment in its body sets the
    // members themselves; a loop over plain pointers would fill only copies. The page is the
    // parent of each query and deletes it.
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

    // The outer splitter puts the main area on the left and the details pane on the right. The
    // main area holds the filter panel above an inner, vertical splitter with the list and the
    // bottom pane.
    splRightDetail = named(new QSplitter(Qt::Horizontal, this), "splRightDetail");
    // Dragging a splitter never collapses a pane.
    splRightDetail->setChildrenCollapsible(false);
    layout->addWidget(splRightDetail);

    auto* mainArea = named(new QWidget(splRightDetail), "panMain");
    auto* mainLayout = new QVBoxLayout(mainArea);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    // The filter panel scrolls sideways where the page is narrower than its controls, so that
    // opening it or a longer caption never squeezes the navigation pane or the details pane.
    auto* filterStrip = named(new StripScrollArea(mainArea), "scrFilterPanel");
    FFilterPanel = new TZentaroCollectionFilterPanel(filterStrip);
    filterStrip->setWidget(FFilterPanel);
    mainLayout->addWidget(filterStrip);

    splBottomDetail = named(new QSplitter(Qt::Vertical, mainArea), "splBottomDetail");
    splBottomDetail->setChildrenCollapsible(false);
    // Stretch 1 gives the list and the bottom pane the height that the filter strip above leaves
    // over.
    mainLayout->addWidget(splBottomDetail, 1);

    dbgList = named(new TZentaroCollectionListViews(splBottomDetail), "dbgList");
    dbgList->setModel(dsCollectionList);
    // The selection models are fetched after setModel, because a Qt item view gets a new selection
    // model together with a new model. Setting another model later would leave these connections
    // on the old one, and the record count would no longer follow the selection.
    for (int view = 0; view < 4; ++view)
        if (QItemSelectionModel* selection = dbgList->view(view)->selectionModel())
            connect(selection, &QItemSelectionModel::selectionChanged, this, [this] { SetNumberOfRecordsCaption(true); });
    {
        QPixmap placeholder;
        placeholder.loadFromData(CollectionNoPictureJpeg(), "JPG");
        dbgList->setNoPicture(placeholder);
    }
    // The details grid follows the list only while FGridEvents is on. With events off, or without
    // a current row (a negative number), it keeps the source row it had.
    connect(dbgList, &TZentaroCollectionListViews::currentRowChanged, this, [this](int row) {
        if (FGridEvents && row >= 0)
            vgDetails->setSourceRow(row);
    });

    // Created before the details pane, which takes the finished tab in its constructor. It works
    // on the two status queries made above, so these must exist by now.
    FStatusTab = new TZentaroCollectionStatusTab(tabStatusGroup, tabStatusList);
    FDetailsPane = new TZentaroCollectionDetailsPane(FStatusTab, splRightDetail);
    FBottomPane = new TZentaroCollectionBottomPane(splBottomDetail);
    // The pane's collapse button runs the same command as the acnShowDetailsBottom action, so both
    // ways of switching the pane go through one method. The flag sent with the signal is not used.
    connect(FBottomPane, &TZentaroCollectionBottomPane::collapseRequested, this,
            [this](bool) { acnShowDetailsBottomExecute(); });
    // Shown by the main window inside the page's navigation group.
    FQuickFilterPane = new TZentaroCollectionQuickFilterPane(this);

    // The documented controls, where the panes keep them.
    panFilter = FFilterPanel->panFilter;
    // These assignments copy pointers only. They must come after the panes are built and before
    // any step that uses the page's names for the controls, and a pane that replaced one of its
    // controls later would leave the page with the old pointer.
    panGizmoFilter = FFilterPanel->panGizmoFilter;
    dbeFilterString = FFilterPanel->dbeFilterString;
    dbeFilterFields = FFilterPanel->dbeFilterFields;
    rbSearchLike1 = FFilterPanel->rbSearchLike1;
    rbSearchLike2 = FFilterPanel->rbSearchLike2;
    rbSearchLike3 = FFilterPanel->rbSearchLike3;
    btnFilter = FFilterPanel->btnFilter;
    labFilterActive = FFilterPanel->labFilterActive;
    labFilterCaption = FFilterPanel->labFilterCaption;
    dbeParItemsFrom = FFilterPanel->dbeParItemsFrom;
    dbeParItemsTo = FFilterPanel->dbeParItemsTo;
    labItemsCount = FFilterPanel->labItemsCount;
    btnItemsPrior = FFilterPanel->btnItemsPrior;
    btnItemsNext = FFilterPanel->btnItemsNext;
    cbParFilterYear = FFilterPanel->cbParFilterYear;
    dbeFilterParIssuedYearFrom = FFilterPanel->dbeFilterParIssuedYearFrom;
    dbeFilterParIssuedYearTo = FFilterPanel->dbeFilterParIssuedYearTo;
    cbParFilterDate1 = FFilterPanel->cbParFilterDate1;
    dbeFilterParDate1 = FFilterPanel->dbeFilterParDate1;
    cbParFilterDate2 = FFilterPanel->cbParFilterDate2;
    dbeFilterParDate2 = FFilterPanel->dbeFilterParDate2;
    cbFilterParValue1 = FFilterPanel->cbFilterParValue1;
    dbeFilterParValueType1 = FFilterPanel->dbeFilterParValueType1;
    dbeFilterParValue1 = FFilterPanel->dbeFilterParValue1;
    cbFilterParValue2 = FFilterPanel->cbFilterParValue2;
    dbeFilterParValueType2 = FFilterPanel->dbeFilterParValueType2;
    dbeFilterParValue2 = FFilterPanel->dbeFilterParValue2;
    cbFilterParQuantity1 = FFilterPanel->cbFilterParQuantity1;
    dbeFilterParQuantityType1 = FFilterPanel->dbeFilterParQuantityType1;
    dbeFilterParQuantity1 = FFilterPanel->dbeFilterParQuantity1;
    dbeFilterParStatus = FFilterPanel->dbeFilterParStatus;
    cbParFilter = FFilterPanel->cbParFilter;
    dbeFilterParEdit = FFilterPanel->dbeFilterParEdit;
    dbeFilterParCheck = FFilterPanel->dbeFilterParCheck;
    panFilterBuilder = FFilterPanel->panFilterBuilder;
    labFilterBuilderText = FFilterPanel->labFilterBuilderText;
    chkFilterBuilderEnabled = FFilterPanel->chkFilterBuilderEnabled;
    btnFilterBuilderCustomize = FFilterPanel->btnFilterBuilderCustomize;
    // This is the quick filter pane itself under another name, not a child of it. The same holds
    // for panRightDetail and panBottomDetail below, so hiding or moving one of these acts on the
    // whole pane.
    pnlNavBar = FQuickFilterPane;
    imgbtnNavBar = FQuickFilterPane->imgbtnNavBar;
    cbViewBy = FQuickFilterPane->cbViewBy;
    dbgViewByList = FQuickFilterPane->dbgViewByList;
    gbViewByStatus = FQuickFilterPane->gbViewByStatus;
    imgbtnStatus = FQuickFilterPane->imgbtnStatus;
    dbgViewByStatus = FQuickFilterPane->dbgViewByStatus;
    panRightDetail = FDetailsPane;
    PC1 = FDetailsPane->PC1;
    tsDetails = FDetailsPane->tsDetails;
    vgDetails = FDetailsPane->vgDetails;
    tsKeywords = FDetailsPane->tsKeywords;
    tsImages = FDetailsPane->tsImages;
    dbeImageFront = FDetailsPane->dbeImageFront;
    dbeImageBack = FDetailsPane->dbeImageBack;
    tsDebugged = FDetailsPane->tsDebugged;
    dbeDebuggerMemo = FDetailsPane->dbeDebuggerMemo;
    panBottomDetail = FBottomPane;
    imgbtnBottomDetails = FBottomPane->imgbtnBottomDetails;
    PC2 = FBottomPane->PC2;
    tsSeries = FBottomPane->tsSeries;
    tsQuantites = FBottomPane->tsQuantites;
    tsPurchases = FBottomPane->tsPurchases;
    tsSales = FBottomPane->tsSales;
    tsCumulative = FBottomPane->tsCumulative;
    dbgStatus = FStatusTab->dbgStatus;
    tvStatusGroup = FStatusTab->tvStatusGroup;
    acnAddStatus = FStatusTab->acnAddStatus;
    acnInsertStatus = FStatusTab->acnInsertStatus;
    acnAddGroup = FStatusTab->acnAddGroup;
    acnInsertGroup = FStatusTab->acnInsertGroup;
    acnStatusEdit = FStatusTab->acnStatusEdit;
    acnStatusDelete = FStatusTab->acnStatusDelete;
    acnStatusCustomize = FStatusTab->acnStatusCustomize;
    // Runs once dbgStatus, tvStatusGroup and the status commands point to the tab's controls.
    createStatusTab();

    // Both widgets were created with the splitter as parent and are therefore in it already.
    // Adding them again moves each to the end, which fixes the order that the indexes below rely
    // on: 0 is the list, 1 the bottom pane.
    splBottomDetail->addWidget(dbgList);
    splBottomDetail->addWidget(panBottomDetail);
    // Stretch 1 against 0 sends extra height to the list when the page grows, while the bottom
    // pane keeps its own.
    splBottomDetail->setStretchFactor(0, 1);
    splBottomDetail->setStretchFactor(1, 0);
    splBottomDetail->setSizes({500, FBottomPane->openHeight()});
    // Qt sends this signal for a moved handle, not for setSizes, so sizes set by the program do
    // not arrive here. The pane follows its new height first, then the page's own handler runs.
    connect(splBottomDetail, &QSplitter::splitterMoved, this, [this] {
        FBottomPane->followHeight();
        splBottomDetailMoved();
    });

    // The same order rule as in the inner splitter: index 0 is the main area and takes the extra
    // width, index 1 is the details pane and keeps its width.
    splRightDetail->addWidget(mainArea);
    splRightDetail->addWidget(panRightDetail);
    splRightDetail->setStretchFactor(0, 1);
    splRightDetail->setStretchFactor(1, 0);
    splRightDetail->setSizes({900, 330});

    labTemp = named(new QLabel(this), "labTemp");
    labTemp->hide();

    // The pane shows the rows of dsFilteredBy, but the text of a row comes from the page through
    // this function, which is called with the row number.
    FQuickFilterPane->setViewByModel(dsFilteredBy, [this](int ARow) { return tvViewByListNazivGetDisplayText(ARow); });
    FNavBarControl = pnlNavBar;
    connectFilterPanes();
    createViewActions();
    createSavedFilterActions();
    // Has to run before the steps that connect the handlers of the detail, cumulative and sum
    // timers. Connecting to a timer that is still null only gives a Qt warning, and its handler
    // would then never run.
    createTimers();
    createDetailDataSets();
    createQuantityDataSets();
    createCumulativeOverview();
    createItemActions();
    createWindowCommands();
    createPictureViews();
    createAssignCommands();
    // This step puts its commands into PopupMenuCollectionGrid in front of acnDelete and skips
    // that silently when the menu is null, so the menu and acnDelete have to be created earlier.
    createMultiEditCommands();
    createSortFilterCommands();
    connectDetailsGrid();
    createBottomGrids();
    createOnlineControls();
    createPurchaseCommands();
    createExportCommands();
    connect(imgbtnNavBar, &QToolButton::clicked, this, [this] { imgbtnNavBarMouseDown(); });
}

// The panes only send signals; the decisions stay in the page's handlers. Search and clear share
// one handler and differ in the button number, 0 for search and 1 for clear. A changed input calls
// only SetMainFilterActive, apart from both of them.
void TfrmZentaroCollection::connectFilterPanes()
{
    connect(FFilterPanel, &TZentaroCollectionFilterPanel::searchRequested, this,
            [this] { dbeFilterStringPropertiesButtonClick(0); });
    connect(FFilterPanel, &TZentaroCollectionFilterPanel::clearRequested, this,
            [this] { dbeFilterStringPropertiesButtonClick(1); });
    connect(FFilterPanel, &TZentaroCollectionFilterPanel::enterPressed, this, &TfrmZentaroCollection::dbeFilterStringKeyPress);
    connect(FFilterPanel, &TZentaroCollectionFilterPanel::searchBoxLeft, this, &TfrmZentaroCollection::dbeFilterStringExit);
    connect(FFilterPanel, &TZentaroCollectionFilterPanel::builderSwitched, this,
            &TfrmZentaroCollection::chkFilterBuilderEnabledPropertiesEditValueChanged);
    connect(FFilterPanel, &TZentaroCollectionFilterPanel::builderCloseRequested, this,
            &TfrmZentaroCollection::imgbtnFilterBuilderCloseMouseDown);
    connect(FFilterPanel, &TZentaroCollectionFilterPanel::expandRequested, this, [this] { acnAdvancedSearchExecute(); });
    connect(FFilterPanel, &TZentaroCollectionFilterPanel::priorPageRequested, this, [this] { PagePrior(); });
    connect(FFilterPanel, &TZentaroCollectionFilterPanel::nextPageRequested, this, [this] { PageNext(); });
    connect(FFilterPanel, &TZentaroCollectionFilterPanel::inputsChanged, this, [this] { SetMainFilterActive(); });
    connect(FQuickFilterPane, &TZentaroCollectionQuickFilterPane::viewByChanged, this,
            &TfrmZentaroCollection::cbViewByPropertiesEditValueChanged);
    connect(FQuickFilterPane, &TZentaroCollectionQuickFilterPane::viewByTicked, this,
            &TfrmZentaroCollection::tvViewByListCheckedPropertiesEditValueChanged);
    connect(FQuickFilterPane, &TZentaroCollectionQuickFilterPane::statusTicked, this,
            &TfrmZentaroCollection::tvViewByStatusListCHECKEDPropertiesEditValueChanged);
}

// The actions are connected through triggered, not toggled. Qt sends triggered for a user's click
// but not for setChecked, so SetButtons can put buttons up or down without running their commands.
// A click flips a checkable action before its handler runs, which is why most handlers end with
// SetButtons(0), to bring the buttons back in line with the page's state.
void TfrmZentaroCollection::createViewActions()
{
    // Takes the pointer by reference, so that the member, or the local variable, receives the new
    // action. Adding the action to the page also makes a shortcut on it work while the page has
    // the focus.
    auto action = [this](QAction*& a, const char* name, const QString& symbol, const QColor& colour, bool checkable) {
        a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setIcon(CollectionSymbolIcon(symbol, colour));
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
    // The position in the list is the view number given to SetActiveListView: 0 and 1 are the
    // tables without and with pictures, 2 and 3 the cards with details and with pictures.
    // Reordering the list would make the buttons open the wrong views.
    for (int i = 0; i < views.size(); ++i)
        connect(views[i], &QAction::triggered, this, [this, i] {
            SetActiveListView(i);
            SetButtons(0);
        });
    // Print preview: the report window over the items of the current filter, in the list's
    // order. Without the report window (a test program of this folder alone) it stays off.
    QAction* acnPrintPreview = nullptr;
    // No member keeps this action. retranslateUi finds it again by its object name, so the name
    // here and the one there have to stay the same.
    action(acnPrintPreview, "acnPrintPreview", QStringLiteral("\u2399"), grey, false);
    // Read once, while the page is being built, so the report window has to be installed before
    // the page is created for the command to be enabled.
    acnPrintPreview->setEnabled(ZentaroReportWindowInstalled());
    connect(acnPrintPreview, &QAction::triggered, this, [this] { acnPrintPreviewExecute(); });
    action(acnShowDetail, "acnShowDetail", QStringLiteral("\u25E8"), green, true);
    action(acnShowDetailsBottom, "acnShowDetailsBottom", QStringLiteral("\u2B13"), green, true);
    // The details pane is set to the state the click gave the button. The bottom pane's command
    // takes no state, because the pane's own collapse button calls it as well.
    connect(acnShowDetail, &QAction::triggered, this, [this](bool on) { SetDetailsVisible(on); });
    connect(acnShowDetailsBottom, &QAction::triggered, this, [this] { acnShowDetailsBottomExecute(); });
    action(acnShowGridLines, "acnShowGridLines", QStringLiteral("#"), grey, true);
    action(acnAutoWidth, "acnAutoWidth", QStringLiteral("\u2194"), grey, true);
    action(acnShowIndicator, "acnShowIndicator", QStringLiteral("\u25B8"), grey, true);
    action(acnGridShowFooter, "acnGridShowFooter", QStringLiteral("\u2211"), grey, true);
    connect(acnShowGridLines, &QAction::triggered, this, [this](bool on) {
        applyGridLines(on);
        SetButtons(0);
    });
    connect(acnAutoWidth, &QAction::triggered, this, [this](bool on) {
        // Only the two card views remember this choice, in an array of two: view 2 uses slot 0 and
        // view 3 slot 1. The test keeps a table view from giving an index outside the array, since
        // view 0 would become -2.
        if (FActiveView == 2 || FActiveView == 3)
            FCardAutoWidth[size_t(FActiveView - 2)] = on;
        dbgList->setCardAutoWidth(FActiveView, on);
        SetButtons(0);
    });
    connect(acnShowIndicator, &QAction::triggered, this, [this](bool on) {
        // The counterpart for the tables: views 0 and 1 are their own slots in FIndicator, and a
        // card view stores nothing.
        if (FActiveView == 0 || FActiveView == 1)
            FIndicator[size_t(FActiveView)] = on;
        dbgList->setShowIndicator(FActiveView, on);
        SetButtons(0);
    });
    connect(acnGridShowFooter, &QAction::triggered, this, [this] {
        acnGridShowFooterExecute();
        SetButtons(0);
    });
    action(acnGridPictureLarge, "acnGridPictureLarge", QStringLiteral("L"), orange, true);
    action(acnGridPictureMedium, "acnGridPictureMedium", QStringLiteral("M"), orange, true);
    action(acnGridPictureSmall, "acnGridPictureSmall", QStringLiteral("S"), orange, true);
    // Ordered from small to large, because the position is the size number passed to
    // applyPictureSize: small is 0, medium 1 and large 2. The actions above are created in the
    // opposite order.
    const QList<QAction*> sizes = {acnGridPictureSmall, acnGridPictureMedium, acnGridPictureLarge};
    for (int i = 0; i < sizes.size(); ++i)
        connect(sizes[i], &QAction::triggered, this, [this, i, sizes] {
            if (FActiveView >= 1 && FActiveView <= 3)
                applyPictureSize(FActiveView, i);
            // Has to come before the loop for the plain table, which sets the three size buttons
            // by hand; called afterwards, SetButtons could undo them. In view 0 the choice is not
            // passed to applyPictureSize.
            SetButtons(0);
            // The plain table has no pictures: only the buttons show the choice.
            if (FActiveView == 0)
                for (int j = 0; j < sizes.size(); ++j)
                    sizes[j]->setChecked(j == i);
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
    // The view settings come back first, then the grid layouts, and the buttons are set last so
    // that they show the restored state.
    connect(acnGridRestoreDefaults, &QAction::triggered, this, [this] {
        LoadSaveViewSettings(2);
        StoreRestoreGridLayouts(2, 0);
        SetButtons(0);
    });
    action(acnGridViewColumnCustomization, "acnGridViewColumnCustomization", QStringLiteral("\u2630"), grey, false);
    connect(acnGridViewColumnCustomization, &QAction::triggered, this,
            [this] {
                // The chooser opens 40 pixels right of and below the top left corner of the active
                // view, turned into screen coordinates. Without an active view the command does
                // nothing.
                if (GridView* view = dbgList->activeView())
                    view->showColumnChooser(view->mapToGlobal(QPoint(40, 40)));
            });
    // Down exactly while the filter panel is open.
    action(acnAdvancedSearch, "acnAdvancedSearch", QStringLiteral("\u25BD"), blue, true);
    connect(acnAdvancedSearch, &QAction::triggered, this, [this] { acnAdvancedSearchExecute(); });
}

// Creates the timers without starting them. The waits of 1 and 10 ms mainly move work out of the
// current event handler into the event loop, while those of 500 and 1000 ms can also gather
// several starts into one run. The object that starts a timer does not wait for its handler.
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
    // The handlers of the detail timers are connected with the detail datasets; the cumulative
    // overview and the sums join with theirs.
    tmrDetails = makeTimer(this, "tmrDetails", 100);
    tmrCumulative = makeTimer(this, "tmrCumulative", 10);
    tmrDetailsCountryValidate = makeTimer(this, "tmrDetailsCountryValidate", 1);
    tmrDetailsKeyDown = makeTimer(this, "tmrDetailsKeyDown", 1);
    tmrStatusListCheck = makeTimer(this, "tmrStatusListCheck", 1);
    trmCalculateSum = makeTimer(this, "trmCalculateSum", 1);
}

// Sets texts only and creates no controls, so it can run again for another language.
// createControls has to come first, because the panes are used here without a test.
void TfrmZentaroCollection::retranslateUi()
{
    setWindowTitle(tr("Collections"));
    FFilterPanel->retranslate();
    FQuickFilterPane->retranslate();
    FDetailsPane->retranslate();
    FStatusTab->retranslate();
    FBottomPane->retranslate();
    // The groupings of the cumulative overview are the first 20 "View by" dimensions.
    if (cbCumulativeBy) {
        // Clearing and refilling a combo box changes its current index several times. Blocked
        // signals keep each of these changes from looking like a new choice of grouping.
        const QSignalBlocker blocker(cbCumulativeBy);
        // The choice is kept by position, since the texts change with the language. For example, 5
        // is saved, clear() drops the index to -1, and 5 is set again after the refill. A box that
        // is still empty gives -1, which becomes 0, the first grouping.
        const int grouping = qMax(0, cbCumulativeBy->currentIndex());
        cbCumulativeBy->clear();
        // Copies the texts cbViewBy has at this moment, so the quick filter pane has to be
        // retranslated before this loop. If cbViewBy holds fewer than 20 entries, the loop ends
        // with its last one.
        for (int i = 0; i < 20 && i < cbViewBy->count(); ++i)
            cbCumulativeBy->addItem(cbViewBy->itemText(i));
        cbCumulativeBy->setCurrentIndex(grouping);
    }
    SetCustomFieldName();
    SetFilterHints();

    // Pairs an action with its untranslated text. QT_TR_NOOP only marks the text for the
    // translation tools; the translation itself happens in the loop below, through tr() with the
    // current language.
    struct Text
    {
        QAction* action;
        const char* text;
    };
    // The table is filled on each call, so it reads the pointers as they are now. Each action in
    // it has to exist already, as the loop uses them without a test.
    const Text texts[] = {
        {btnCollectionGridViewDetail, QT_TR_NOOP("Table View")},
        {btnCollectionGridViewDetailPicture, QT_TR_NOOP("Table View with Pictures")},
        {btnCollectionGridViewCardDetailPicture, QT_TR_NOOP("Card View with Details")},
        {btnCollectionGridViewCardPicture, QT_TR_NOOP("Card View with Pictures")},
        {findChild<QAction*>(QStringLiteral("acnPrintPreview")), QT_TR_NOOP("Print Preview")},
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
        {acnFiterSave, QT_TR_NOOP("Save")},
        {acnFilterLoad, QT_TR_NOOP("Load")},
    };
    for (const Text& t : texts) {
        // The tooltip is set as well, so that a button showing only its symbol still tells its
        // name.
        t.action->setText(tr(t.text));
        t.action->setToolTip(tr(t.text));
    }
    retranslateItemActions();
    retranslateMultiEditCommands();
    retranslateWindowCommands();
    retranslatePictureViews();
    retranslateOnlineControls();
    retranslateAssignCommands();
    retranslatePurchaseCommands();
    retranslateSortFilterCommands();
    retranslateExportCommands();
}
