/*
 * Builds the tabbed pane beside the list and describes the rows of its property grid. The tabs
 * come from the form except the keywords and status tab, which the caller supplies and which is
 * inserted as the second one. The grid's rows come from two constant tables in designDetailsRows,
 * which runs in the constructor and again from retranslate, because the captions are translated
 * while the rows are built. No item values are set here: a row only carries the column names by
 * which its value is found.
 */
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

// AStatusTab becomes a page of PC1, and the tab widget takes it over as its child. Its caption
// stays empty until retranslate is called.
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
    tvImages = ui->tvImages;
    tsDebugged = ui->tsDebugged;
    dbeDebuggerMemo = ui->dbeDebuggerMemo;
    for (QLabel* l : {dbeImageFront, dbeImageBack})
        l->setAttribute(Qt::WA_TranslucentBackground);
    // Index 1 puts the page right after the first tab of the form and shifts the later ones, so
    // the other code finds tabs with indexOf and not by fixed numbers.
    PC1->insertTab(1, tsKeywords, QString());
    // A narrow pane shortens the tab captions rather than scrolling a tab out of sight.
    PC1->setUsesScrollButtons(false);
    // Takes effect together with the scroll buttons being off: the captions then end in an
    // ellipsis when the room runs out.
    PC1->setElideMode(Qt::ElideRight);
    designDetailsRows();
}

TZentaroCollectionDetailsPane::~TZentaroCollectionDetailsPane() = default;

// The row captions are stored in the grid as translated text, so a new language needs the rows
// built anew and not just the tabs renamed. Whatever is set on the rows from outside has to be
// applied again afterwards.
void TZentaroCollectionDetailsPane::retranslate()
{
    PC1->setTabText(PC1->indexOf(tsDetails), CollectionTr("Details"));
    PC1->setTabText(PC1->indexOf(tsKeywords), CollectionTr("Keywords / Status"));
    PC1->setTabText(PC1->indexOf(tsImages), CollectionTr("Images"));
    PC1->setTabText(PC1->indexOf(tsDebugged), QStringLiteral("D"));
    designDetailsRows();
}

// The width at which the tab captions fit without being shortened. For a bar of 300, a frame of 2,
// a pane of 260 and a PC1 of 248 it gives 300 + 4 + 12 = 316.
int TZentaroCollectionDetailsPane::tabsWidth() const
{
    // Only direct children are searched, so that a tab bar inside one of the pages is not taken
    // for PC1's own.
    const QTabBar* bar = PC1->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar)
        return minimumWidth();
    // The tab bar's own width, with the room the page frame and the pane's margins take.
    const int frame = PC1->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, PC1);
    // qMax keeps the margin from going negative while PC1 is wider than the pane, as can happen
    // before the layout has run.
    return bar->sizeHint().width() + 2 * frame + qMax(0, width() - PC1->width());
}

void TZentaroCollectionDetailsPane::designDetailsRows()
{
    // Rows are named by the column they edit; the country row edits COU_ID and shows COU_NAME.
    enum Kind { kText, kLookup, kList, kMemo, kMemoReadOnly, kReadOnly };
    // One line of the table below. The strings are literals and the caption is the untranslated
    // source text, so the table can be static and still serve each language.
    struct Row
    {
        const char* category;
        const char* field;
        const char* caption;
        Kind kind;
    };
    // The order here is the order in which the rows are added. QT_TRANSLATE_NOOP leaves the text
    // as it is and only marks it for the translation tools; CollectionTr translates it in the loop
    // below. A new row needs a category key listed in categories, and its field must be the name
    // of the column, since the same text serves as row name and source key.
    static const Row rows[] = {
        {"catGeneral", "NAME", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Name"), kText},
        {"catGeneral", "COU_ID", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Country"), kLookup},
        {"catGeneral", "SERIES", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Series"), kList},
        {"catGeneral", "ISSUED_YEAR", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Year of Issue"), kText},
        {"catGeneral", "DENOMINATION", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Denomination"), kList},
        {"catGeneral", "CURRENCY", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Currency"), kList},
        {"catGeneral", "MINTAGE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Mintage"), kText},
        {"catGeneral", "MINT", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Mint"), kList},
        {"catGeneral", "DISTRIBUTION", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Distribution"), kList},
        {"catCatalog", "WORLD_COINS_NUMBER", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "World Coins No."), kText},
        {"catCatalog", "CATALOG_NUMBER", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Catalog No."), kText},
        {"catCatalog", "CATALOG_NUMBER_2", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Catalog 2 No."), kText},
        {"catCatalog", "COLNECT_CATALOG_NUMBER", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Colnect Catalog"), kMemoReadOnly},
        {"catSizeShape", "COMPOSITION", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Composition"), kList},
        {"catSizeShape", "COMPOSITION_DETAILS", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Comp. Details"), kList},
        {"catSizeShape", "WEIGHT", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Weight"), kText},
        {"catSizeShape", "DIAMETER", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Diameter"), kText},
        {"catSizeShape", "EDGE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Edge"), kList},
        {"catSizeShape", "RIM", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Rim"), kList},
        {"catSizeShape", "SHAPE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Shape"), kList},
        {"catSizeShape", "ORIENTATION", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Orientation"), kList},
        {"catMotif", "MOTIF_OBVERSE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Obverse"), kList},
        {"catMotif", "MOTIF_REVERSE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Reverse"), kList},
        {"catIssued", "FIRST_ISSUED_YEAR", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "First Year of Issue"), kText},
        {"catIssued", "FIRST_ISSUED_DATE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "First Date of Issue"), kText},
        {"catIssued", "LAST_ISSUED_YEAR", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Last Year of Issue"), kText},
        {"catIssued", "LAST_ISSUED_DATE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Last Date of Issue"), kText},
        {"catOther", "PCGS_CODE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "PCGS Code"), kText},
        {"catOther", "NGC_CODE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "NGC Code"), kText},
        {"catOther", "CUSTOM_CODE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Custom Code"), kText},
        {"catOther", "RARITY_SCALE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Rarity Scale"), kText},
        {"catOther", "FIND_LOCATION", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Find Location"), kText},
        {"catIndex", "INDEX_AUTO_SHOW", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Auto Index"), kReadOnly},
        {"catIndex", "INDEX_CUSTOM", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Custom Index"), kText},
        {"catIndex", "UNIQUE_NUMBER", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Colnect No."), kReadOnly},
        {"catCustom", "GROUP_NAME", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Group"), kList},
        {"catCustom", "CUSTOM1", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Custom 1"), kText},
        {"catCustom", "CUSTOM2", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Custom 2"), kText},
        {"catCustom", "CUSTOM3", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Custom 3"), kList},
        {"catLinks", "WEB_LINK1", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Web Link 1"), kText},
        {"catLinks", "WEB_LINK2", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Web Link 2"), kText},
        {"catNotes", "DESCRIPTION", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Description"), kMemo},
        {"catNotes", "NOTE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Note"), kMemo},
        {"catSums", "SUM_QUANTITY_HAVE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Have Qty. (SUM)"), kReadOnly},
        {"catSums", "SUM_QUANTITY_WISH", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Wish Qty. (SUM)"), kReadOnly},
        {"catSums", "SUM_QUANTITY_TRADE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Trade Qty. (SUM)"), kReadOnly},
        {"catSums", "SUM_QUANTITY_SELL", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Sell Qty. (SUM)"), kReadOnly},
        {"catSums", "SUM_VALUE_SELL", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Sell Val. (SUM)"), kReadOnly},
        {"catSums", "SUM_VALUE_PRICE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Price (SUM)"), kReadOnly},
        {"catSums", "SUM_VALUE_ESTIMATE_VALUE", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Est. Val. (SUM)"), kReadOnly},
        {"catSums", "SUM_VALUE_CATALOG", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Catalog Val. (SUM)"), kReadOnly},
        {"catSums", "SUM_VALUE_CATALOG_2", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Catalog 2 Val. (SUM)"), kReadOnly},
        {"catSums", "SUM_PURCHASE_SUM", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Purchase Val. (SUM)"), kReadOnly},
        {"catSums", "SUM_SALE_SUM", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Sale Val. (SUM)"), kReadOnly},
        {"catSystem", "RECORD_ADDED", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Record Added"), kReadOnly},
        {"catSystem", "RECORD_LAST_EDIT", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Record Last Edited"), kReadOnly},
    };
    // Categories are added in this order. The first text is the key the rows refer to and is not
    // translated, so the link between rows and categories holds in each language; the second is
    // the caption.
    static const std::pair<const char*, const char*> categories[] = {
        {"catGeneral", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "General")},
        {"catCatalog", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Catalog")},
        {"catSizeShape", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Size / Shape")},
        {"catMotif", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Motif")},
        {"catIssued", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Issued / Expiry")},
        {"catOther", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Other")},
        {"catIndex", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Index")},
        {"catCustom", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Custom")},
        {"catLinks", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Links")},
        {"catNotes", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Notes")},
        {"catSums", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Quantities / Values")},
        {"catSystem", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "System")},
    };
    // This method runs more than once on the same grid, so the earlier rows have to go before the
    // new ones are added.
    vgDetails->clearRows();
    // The categories go in before the rows, which refer to them by name.
    for (const auto& [name, caption] : categories)
        vgDetails->addCategory(QString::fromLatin1(name), CollectionTr(caption));
    // Turns each table line into a PropertyRow. COU_ID, a kLookup, becomes an editable row of one
    // line with source key COU_ID, display key COU_NAME and a button. SERIES, a kList, gets
    // editable choices and no button. COLNECT_CATALOG_NUMBER, a kMemoReadOnly, is read-only and
    // three lines high.
    for (const Row& r : rows) {
        PropertyRow row;
        row.name = QString::fromLatin1(r.field);
        row.caption = CollectionTr(r.caption);
        row.category = QString::fromLatin1(r.category);
        row.sourceKey = row.name;
        // The two read-only kinds differ in height alone, which the next line sets: 3 for both
        // memo kinds, 1 for the rest.
        row.readOnly = r.kind == kReadOnly || r.kind == kMemoReadOnly;
        row.lines = r.kind == kMemo || r.kind == kMemoReadOnly ? 3 : 1;
        // Without the display key the row would have only the id column to show instead of the
        // country's name.
        if (r.kind == kLookup)
            row.displayKey = QStringLiteral("COU_NAME");
        // The lists fill the choices when editing starts (editorOpening).
        row.choicesEditable = r.kind == kList;
        // The country opens the country list; a web link opens in the browser.
        if (r.kind == kLookup)
            row.buttonText = QStringLiteral("\u2026");
        else if (row.name.startsWith(QLatin1String("WEB_LINK")))
            row.buttonText = QStringLiteral("\u2197");
        // The web link button depends on the start of the column name and not on the kind, so
        // WEB_LINK1 and WEB_LINK2 get it although they are plain kText, and a further column named
        // that way would get it too.
        vgDetails->addRow(row);
    }
    // A fixed width for the caption column, set again on each build together with the rows.
    vgDetails->setCaptionWidth(125);
}
