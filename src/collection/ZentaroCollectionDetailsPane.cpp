#include "collection/ZentaroCollectionDetailsPane.h"

#include "collection/ZentaroCollectionPaneSupport.h"
#include "platform/ui/PropertyGrid.h"
#include "ui_ZentaroCollectionDetailsPane.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

TZentaroCollectionDetailsPane::TZentaroCollectionDetailsPane(QWidget* AStatusTab, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TZentaroCollectionDetailsPane>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("panRightDetail"));
    setMinimumWidth(170);
    PC1 = ui->PC1;
    tsDetails = ui->tsDetails;
    vgDetails = ui->vgDetails;
    tsKeywords = AStatusTab;
    tsImages = ui->tsImages;
    dbeImageFront = ui->dbeImageFront;
    dbeImageBack = ui->dbeImageBack;
    dblNameYear = ui->dblNameYear;
    panPicture = ui->panPicture;
    lvImagesAdditional = ui->lvImagesAdditional;
    tsDebugged = ui->tsDebugged;
    dbeDebuggerMemo = ui->dbeDebuggerMemo;
    for (QLabel* l : {dbeImageFront, dbeImageBack})
        l->setAttribute(Qt::WA_TranslucentBackground);
    PC1->insertTab(1, tsKeywords, QString());
    // A narrow pane shortens the tab captions rather than scrolling a tab out of sight.
    PC1->setUsesScrollButtons(false);
    PC1->setElideMode(Qt::ElideRight);
    designDetailsRows();
}

TZentaroCollectionDetailsPane::~TZentaroCollectionDetailsPane() = default;

void TZentaroCollectionDetailsPane::retranslate()
{
    PC1->setTabText(PC1->indexOf(tsDetails), CollectionTr("Details"));
    PC1->setTabText(PC1->indexOf(tsKeywords), CollectionTr("Keywords / Status"));
    PC1->setTabText(PC1->indexOf(tsImages), CollectionTr("Images"));
    PC1->setTabText(PC1->indexOf(tsDebugged), QStringLiteral("D"));
    designDetailsRows();
}

int TZentaroCollectionDetailsPane::tabsWidth() const
{
    const QTabBar* bar = PC1->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar)
        return minimumWidth();
    // The tab bar's own width, with the room the page frame and the pane's margins take.
    const int frame = PC1->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, PC1);
    return bar->sizeHint().width() + 2 * frame + qMax(0, width() - PC1->width());
}

void TZentaroCollectionDetailsPane::designDetailsRows()
{
    struct Row
    {
        const char* category;
        const char* field;
        const char* caption;
    };
    static const Row rows[] = {
        {"catGeneral", "NAME", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Name")},
        {"catGeneral", "COU_NAME", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Country")},
        {"catGeneral", "SERIES", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Series")},
        {"catGeneral", "ISSUED_YEAR", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Year of Issue")},
        {"catGeneral", "DENOMINATION", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Denomination")},
        {"catGeneral", "CURRENCY", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Currency")},
        {"catGeneral", "MINT", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Mint")},
        {"catGeneral", "MINTAGE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Mintage")},
        {"catGeneral", "DISTRIBUTION", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Distribution")},
        {"catPhysical", "COMPOSITION", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Composition")},
        {"catPhysical", "COMPOSITION_DETAILS", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Composition Details")},
        {"catPhysical", "WEIGHT", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Weight")},
        {"catPhysical", "DIAMETER", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Diameter")},
        {"catPhysical", "EDGE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Edge")},
        {"catPhysical", "SHAPE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Shape")},
        {"catPhysical", "ORIENTATION", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Orientation")},
        {"catCatalog", "WORLD_COINS_NUMBER", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "World Coins No.")},
        {"catCatalog", "CATALOG_NUMBER", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Catalog No.")},
        {"catCatalog", "CATALOG_NUMBER_2", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Catalog 2 No.")},
        {"catCatalog", "PCGS_CODE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "PCGS Code")},
        {"catCatalog", "NGC_CODE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "NGC Code")},
        {"catCustom", "CUSTOM_CODE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Custom Code")},
        {"catCustom", "INDEX_CUSTOM", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Custom Index")},
        {"catCustom", "INDEX_AUTO_SHOW", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Auto Index")},
        {"catCustom", "CUSTOM1", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Custom 1")},
        {"catCustom", "CUSTOM2", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Custom 2")},
        {"catCustom", "CUSTOM3", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Custom 3")},
        {"catSums", "SUM_QUANTITY_HAVE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Have Qty. (SUM)")},
        {"catSums", "SUM_VALUE_SELL", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Sell Val. (SUM)")},
        {"catSums", "SUM_VALUE_PRICE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Price (SUM)")},
        {"catSums", "SUM_VALUE_ESTIMATE_VALUE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Est. Val. (SUM)")},
        {"catSums", "SUM_VALUE_CATALOG", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Catalog Val. (SUM)")},
        {"catSums", "SUM_PURCHASE_SUM", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Purchase Val. (SUM)")},
        {"catSums", "SUM_SALE_SUM", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Sale Val. (SUM)")},
        {"catRecord", "RECORD_ADDED", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Records Added")},
        {"catRecord", "RECORD_LAST_EDIT", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Records Last Edit")},
    };
    static const std::pair<const char*, const char*> categories[] = {
        {"catGeneral", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "General")}, {"catPhysical", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Physical Properties")},
        {"catCatalog", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Catalog")}, {"catCustom", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Custom Fields")},
        {"catSums", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Sums")},       {"catRecord", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Record")},
    };
    vgDetails->clearRows();
    for (const auto& [name, caption] : categories)
        vgDetails->addCategory(QString::fromLatin1(name), CollectionTr(caption));
    for (const Row& r : rows) {
        PropertyRow row;
        row.name = QString::fromLatin1(r.field);
        row.caption = CollectionTr(r.caption);
        row.category = QString::fromLatin1(r.category);
        row.sourceKey = row.name;
        row.readOnly = true;
        vgDetails->addRow(row);
    }
    vgDetails->setCaptionWidth(125);
}
