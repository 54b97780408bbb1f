/*
 * Sets up the tabbed pane under the list and publishes the controls of its form as plain pointers,
 * which the form's widgets keep owning. A click on the corner arrow only emits collapseRequested;
 * the receiver is expected to call setCollapsed with the splitter. FCollapsed holds the state,
 * while the arrow has its own copy in the property "Tag", which showCollapsed writes, so
 * showCollapsed has to follow each change of state. The constructor sets no captions of its own;
 * retranslate does.
 */
#include "collection/ZentaroCollectionBottomPane.h"

#include "collection/ZentaroCollectionPaneSupport.h"
#include "ui_ZentaroCollectionBottomPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>

#include <utility>

TZentaroCollectionBottomPane::TZentaroCollectionBottomPane(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TZentaroCollectionBottomPane>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("panBottomDetail"));
    // The sums and averages keep their height in a low pane: they scroll instead of squeezing.
    for (auto [layout, panel] : {std::pair{ui->laydbgPurchased, ui->panSums1}, std::pair{ui->laydbgSales, ui->panSums2}}) {
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The horizontal bar is off, so the vertical bar's width is added to both limits;
        // otherwise it would take its room from the panel. A panel limited to 200 with a bar of 17
        // gets 217.
        scroll->setMinimumWidth(panel->minimumWidth() + scroll->verticalScrollBar()->sizeHint().width());
        scroll->setMaximumWidth(panel->maximumWidth() + scroll->verticalScrollBar()->sizeHint().width());
        // replaceWidget hands back the layout item of the old widget, which the caller must
        // delete; the panel itself lives on and moves into the scroll area on the next line.
        delete layout->replaceWidget(panel, scroll);
        scroll->setWidget(panel);
    }
    // The same 26 as in setCollapsed and followHeight; the three must change together.
    setMinimumHeight(26);
    PC2 = ui->PC2;
    tsSeries = ui->tsSeries;
    tsQuantites = ui->tsQuantites;
    tsPurchases = ui->tsPurchases;
    tsSales = ui->tsSales;
    tsCumulative = ui->tsCumulative;
    labName = ui->labName;
    labDenomination = ui->labDenomination;
    labCurrency = ui->labCurrency;
    labWorldCoinsNo = ui->labWorldCoinsNo;
    labCatalogNo = ui->labCatalogNo;
    chkQuantitesHide = ui->chkQuantitesHide;
    chkQuantitesChangeStatuses = ui->chkQuantitesChangeStatuses;
    dbgQuantites = ui->dbgQuantites;
    dbgPurchased = ui->dbgPurchased;
    dbgPurchased->tableView()->setObjectName(QStringLiteral("tvPurchased"));
    dbgSales = ui->dbgSales;
    dbgSales->tableView()->setObjectName(QStringLiteral("tvSales"));
    dbePurchaseSUM = ui->dbePurchaseSUM;
    dbeSaleSUM = ui->dbeSaleSUM;
    dbeSUM = ui->dbeSUM;
    dbePurchaseAVG = ui->dbePurchaseAVG;
    dbeSaleAVG = ui->dbeSaleAVG;
    dbePurchaseSUM2 = ui->dbePurchaseSUM2;
    dbeSaleSUM2 = ui->dbeSaleSUM2;
    dbeSUM2 = ui->dbeSUM2;
    dbePurchaseAVG2 = ui->dbePurchaseAVG2;
    dbeSaleAVG2 = ui->dbeSaleAVG2;
    cbCumulativeBy = ui->cbCumulativeBy;
    dbgCumulative = ui->dbgCumulative;
    dbgCumulative->tableView()->setObjectName(QStringLiteral("tvCumulative"));
    panCumulativeTotal = ui->panCumulativeTotal;
    vgCumulativeTotal = ui->vgCumulativeTotal;
    ui->splCumulative->setStretchFactor(0, 3);
    ui->splCumulative->setStretchFactor(1, 1);
    imgbtnBottomDetails = new QToolButton(PC2);
    imgbtnBottomDetails->setObjectName(QStringLiteral("imgbtnBottomDetails"));
    imgbtnBottomDetails->setAutoRaise(true);
    PC2->setCornerWidget(imgbtnBottomDetails, Qt::TopRightCorner);
    // An unset "Tag" reads as 0, so before the first showCollapsed a click asks to collapse.
    connect(imgbtnBottomDetails, &QToolButton::clicked, this,
            [this] { Q_EMIT collapseRequested(imgbtnBottomDetails->property("Tag").toInt() == 0); });
}

TZentaroCollectionBottomPane::~TZentaroCollectionBottomPane() = default;

void TZentaroCollectionBottomPane::retranslate()
{
    PC2->setTabText(PC2->indexOf(tsSeries), CollectionTr("Linked Series"));
    PC2->setTabText(PC2->indexOf(tsQuantites), CollectionTr("Quantities"));
    PC2->setTabText(PC2->indexOf(tsPurchases), CollectionTr("Purchases"));
    PC2->setTabText(PC2->indexOf(tsSales), CollectionTr("Sales"));
    PC2->setTabText(PC2->indexOf(tsCumulative), CollectionTr("Cumulative Overview - Sums"));
    ui->labNameCaption->setText(CollectionTr("Name") + QLatin1Char(':'));
    ui->labDenominationCaption->setText(CollectionTr("Denomination") + QLatin1Char(':'));
    ui->labCurrencyCaption->setText(CollectionTr("Currency") + QLatin1Char(':'));
    ui->labWorldCoinsNoCaption->setText(CollectionTr("World Coins No.") + QLatin1Char(':'));
    ui->labCatalogNoCaption->setText(CollectionTr("Catalog No.") + QLatin1Char(':'));
    chkQuantitesHide->setText(CollectionTr("Hide empty records"));
    chkQuantitesChangeStatuses->setText(CollectionTr("Change statuses depending on quantities"));
    // The sums panels exist twice, with and without the suffix 2, so "labSUM" is looked up as
    // labSUM and then labSUM2. The labels must keep these object names in the form, as the lookup
    // is by text and the compiler does not check it.
    for (const QString& suffix : {QString(), QStringLiteral("2")}) {
        const auto label = [this, &suffix](const char* AName) {
            return findChild<QLabel*>(QString::fromLatin1(AName) + suffix);
        };
        if (auto* box = findChild<QGroupBox*>(QStringLiteral("gbSums") + suffix))
            box->setTitle(CollectionTr("Sums"));
        if (auto* box = findChild<QGroupBox*>(QStringLiteral("gbAverage") + suffix))
            box->setTitle(CollectionTr("Average"));
        label("labPurchaseSUM")->setText(CollectionTr("Purchase Value (SUM):"));
        label("labSaleSUM")->setText(CollectionTr("Sale Value (SUM):"));
        label("labSUM")->setText(CollectionTr("SUM:"));
        label("labPurchaseAVG")->setText(CollectionTr("Purchase Value:"));
        label("labSaleAVG")->setText(CollectionTr("Sale Value:"));
    }
    ui->labCumulativeBy->setText(CollectionTr("Cumulative by") + QLatin1Char(':'));
}

// The order matters: the height limit is lifted before opening, or the splitter could not give the
// pane more than 26, and it is set only after collapsing. Sizes 600 and 211 become 785 and 26, and
// opening restores 600 and 211. The pane must be the second of two widgets in ASplitter; with
// another number the sizes stay untouched.
void TZentaroCollectionBottomPane::setCollapsed(QSplitter* ASplitter, bool ACollapsed)
{
    FCollapsed = ACollapsed;
    if (!ACollapsed)
        setMaximumHeight(QWIDGETSIZE_MAX);
    QList<int> sizes = ASplitter->sizes();
    if (sizes.size() == 2) {
        const int total = sizes[0] + sizes[1];
        const int bottom = ACollapsed ? 26 : FBottomOpenHeight;
        ASplitter->setSizes({qMax(0, total - bottom), bottom});
    }
    if (ACollapsed)
        setMaximumHeight(26);
}

bool TZentaroCollectionBottomPane::isCollapsed() const
{
    return FCollapsed;
}

// Sets only the flag, not the height limit, so a pane dragged down to its tab row can be dragged
// up again.
void TZentaroCollectionBottomPane::followHeight()
{
    // The user dragged the splitter: down to the tab row is collapsed.
    FCollapsed = height() <= 26;
}

// "Tag" 1 means collapsed; the click handler reads it to choose between opening and collapsing.
void TZentaroCollectionBottomPane::showCollapsed(bool ACollapsed)
{
    imgbtnBottomDetails->setProperty("Tag", ACollapsed ? 1 : 0);
    imgbtnBottomDetails->setIcon(style()->standardIcon(ACollapsed ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
}
