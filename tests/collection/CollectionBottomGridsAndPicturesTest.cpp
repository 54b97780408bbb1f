// The bottom grids of the collection page (the sums that follow an edited purchase, the
// read-only sum, the lookup editors, layouts and currency) and its pictures: the additional
// pictures as cards, orange when the catalog delivered them, and the viewers that the cards and
// the linked series open.

#include "CollectionTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "data/DataModuleZentaroList.h"
#include "framework/ZentaroPageHost.h"
#include "framework/ZentaroPictureViewers.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/CardDelegate.h"
#include "platform/ui/GridView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace {

class CollectionBottomGridsAndPicturesTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        Settings->PageSize = 1000;
        Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
        // The user's layouts and the designed ones go to separate files below this test's own
        // settings path.
        Settings->IniGridUserSettings = Settings->UserStuffPath + QStringLiteral("GridCustom_2023.ini");
        Settings->IniGridUserSettingsDefault = Settings->UserStuffPath + QStringLiteral("GridDefault_2023.ini");
        // Some tests switch this on, so each one starts with it off.
        Settings->AlwaysShowHighQualityImages = false;
        path = newDatabase();
        {
            auto att = attach(path);
            FillCollectionFixture(*att);
            // Two additional pictures for item 1. COLNECT_ADD tells them apart: 0 for the user's
            // own, 1 for one from the catalog. The picture bytes are plain text, so a viewer's
            // input can be compared directly.
            att->execute(QStringLiteral("INSERT INTO CON_IMAGE (COL_ID, NAME, POS, IMAGE, COLNECT_ADD) VALUES (1, 'own', 1, ?, 0)"),
                         {QByteArray("own picture")});
            att->execute(QStringLiteral("INSERT INTO CON_IMAGE (COL_ID, NAME, POS, IMAGE, COLNECT_ADD) VALUES (1, 'catalog', 2, ?, 1)"),
                         {QByteArray("catalog picture")});
            // Items 1 and 4 get the same series and country, which makes them the two cards of the
            // linked series. Both also get a large front and back picture.
            att->execute(QStringLiteral("UPDATE CON_COLLECTION SET SERIES = 'Set', COU_ID = 9001, IMAGE_FRONT_LARGE = ?, "
                                        "IMAGE_BACK_LARGE = ? WHERE ID IN (1, 4)"),
                         {QByteArray("front large"), QByteArray("back large")});
        }
        ASSERT_TRUE(dm->SetConnection(path));
        // The lists are made once the connection stands and before the page opens.
        lists = std::make_unique<TDMZentaroList>();
        startPage();
    }
    void TearDown() override
    {
        // Viewers and host are set globally, and the tests pass in lambdas and objects that refer
        // to their own local variables. Those are gone by now, so the links are cut before the
        // page is destroyed.
        SetZentaroPictureViewer(nullptr);
        SetZentaroPictureDoubleViewer(nullptr);
        SetZentaroPageHost(nullptr);
        // Taken down in the reverse of the order in SetUp: page, lists, then the base class.
        page.reset();
        lists.reset();
        DataModuleTest::TearDown();
    }
    // Kept apart from SetUp because the layout test closes the page and starts a second one.
    void startPage()
    {
        page = std::make_unique<TfrmZentaroCollection>();
        page->resize(1200, 700);
        page->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow; }, 5000));
        ASSERT_TRUE(page->tabCollectionList->active());
    }
    Query& list() { return *page->tabCollectionList; }
    void focusItem(qint64 id)
    {
        ASSERT_TRUE(list().locate(QStringLiteral("ID"), QVariant(id)));
        // Calls the timer's handler directly, so the details follow the new item at once and the
        // test need not wait.
        page->tmrDetailsTimer();
    }
    QModelIndex purchaseCell(int ARow, const char* AField)
    {
        // Looks the column up by field name, so the tests do not depend on the order of the
        // columns.
        return page->dsPurchases->index(ARow, page->dsPurchases->columnOfField(QString::fromLatin1(AField)));
    }

    QString path;
    // Declared before the page, so the page is destroyed first even if TearDown is not reached.
    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<TfrmZentaroCollection> page;
};

TEST_F(CollectionBottomGridsAndPicturesTest, AnEditedPurchaseRowDrivesItsSumAndTheSumsPanel)
{
    // Gamma has no purchases: every total starts at 0.
    page->PC2->setCurrentWidget(page->tsPurchases);
    // Selects the tab first and then the item, so the details are run with the purchases in front.
    focusItem(3);
    Query& rows = *page->tabPurchases;
    ASSERT_TRUE(rows.active());
    ASSERT_TRUE(rows.isEmpty());
    // The row sum is quantity times value, as in 3 * 2.5 = 7.5. With the quantity left empty the
    // value alone counts: 4 gives a sum of 4, while the footer's quantity stays 0.
    const struct
    {
        const char* name;
        QVariant quantity;  // null: left empty
        double value;
        double rowSum;
        double total;
        const char* footerQuantity;
    } cases[] = {
        {"quantity 3 and value 2.5", 3, 2.5, 7.5, 7.5, "3"},
        {"value 0 gives 0 whatever the quantity", 5, 0, 0, 0, "5"},
        {"a value without quantity adds the value, not the quantity", QVariant(), 4, 4, 4, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // As the grid's double-click leaves it (the grid has no row to click yet).
        page->FBottomGridPurchasesEdit = true;
        // The field events must be on before the values are set, since they carry a change on to
        // the row sum, the footer and the panels.
        page->MngPurchaseSaleFieldEvents(true);
        rows.append();
        rows.fieldByName(QStringLiteral("PURCHASE_QUANTITY")).setValue(c.quantity);
        rows.fieldByName(QStringLiteral("PURCHASE_VALUE")).setAsFloat(c.value);
        EXPECT_DOUBLE_EQ(rows.fieldByName(QStringLiteral("PURCHASE_SUM")).asFloat(), c.rowSum);
        EXPECT_DOUBLE_EQ(TfrmZentaroCollection::PanelAmount(page->dbePurchaseSUM), c.total);
        EXPECT_EQ(page->dbgPurchased->footerText(QStringLiteral("PURCHASE_QUANTITY")), QString::fromLatin1(c.footerQuantity));
        // The overall sum sets purchases against sales. There are no sales here, so purchases of
        // 7.5 show as -7.5.
        EXPECT_DOUBLE_EQ(TfrmZentaroCollection::PanelAmount(page->dbeSUM), -c.total);
        // The events go off before the row is dropped, and the sums are then worked out again, so
        // the next case starts from 0.
        page->MngPurchaseSaleFieldEvents(false);
        rows.cancel();
        page->CalculateSums();
    }

    // Quantity first, then the value: the total quantity stays the rows' own.
    page->FBottomGridPurchasesEdit = true;
    page->MngPurchaseSaleFieldEvents(true);
    rows.append();
    // A quantity of 2 at 1.5 makes 3, and changing it to 4 makes 6. The footer must then show 4:
    // adding each change on top would give 6. The average is 6 / 4 = 1.5.
    rows.fieldByName(QStringLiteral("PURCHASE_QUANTITY")).setAsInteger(2);
    rows.fieldByName(QStringLiteral("PURCHASE_VALUE")).setAsFloat(1.5);
    rows.fieldByName(QStringLiteral("PURCHASE_QUANTITY")).setAsInteger(4);
    EXPECT_DOUBLE_EQ(rows.fieldByName(QStringLiteral("PURCHASE_SUM")).asFloat(), 6.0);
    EXPECT_EQ(page->dbgPurchased->footerText(QStringLiteral("PURCHASE_QUANTITY")), QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(TfrmZentaroCollection::PanelAmount(page->dbePurchaseAVG), 1.5);
    // Until here the sum was only in the edited row; now it must be in the table as well.
    rows.post();
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT PURCHASE_SUM FROM CON_COLLECTION_PURCHASES WHERE COL_ID = 3")).toDouble(), 6.0);
}

TEST_F(CollectionBottomGridsAndPicturesTest, TheSumIsNeverEditedAndTheLookupCellsOfferTheirListsAndEditors)
{
    SetZentaroPageHost(nullptr);
    page->PC2->setCurrentWidget(page->tsPurchases);
    focusItem(1);
    ASSERT_FALSE(page->tabPurchases->isEmpty());
    QTableView* view = page->dbgPurchased->tableView();
    EXPECT_EQ(view->objectName(), QStringLiteral("tvPurchased"));
    QStyleOptionViewItem option;
    QWidget host;
    // Asks the cell's delegate for an editor without clicking in the grid. The editors are
    // children of host and are destroyed with it at the end of the test.
    auto editorOf = [&](QAbstractItemView* AView, const QModelIndex& AIndex) {
        return AView->itemDelegateForIndex(AIndex)->createEditor(&host, option, AIndex);
    };
    // No editor means that the cell cannot be edited: the sum comes from quantity and value.
    EXPECT_EQ(editorOf(view, purchaseCell(0, "PURCHASE_SUM")), nullptr);

    QWidget* person = editorOf(view, purchaseCell(0, "PEO_ID"));
    ASSERT_NE(person, nullptr);
    // The editor is a container here, with the list and the "..." button as its children.
    auto* names = person->findChild<QComboBox*>();
    ASSERT_NE(names, nullptr);
    EXPECT_GE(names->findText(QStringLiteral("P1")), 0);
    EXPECT_EQ(names->view()->palette().color(QPalette::Base), QColor(Qt::white));
    // Its "..." opens the people list editor of the main window.
    struct Host : TZentaroPageHost
    {
        TZentaroHomeRequests HomeRequests() const override { return {}; }
        void ClearHomeRequests() override {}
        // Reports each command as available, so that a click on "..." gets through to
        // TriggerCommand.
        bool CommandEnabled(const QString&) const override { return true; }
        bool TriggerCommand(const QString& AName) override
        {
            // Records the name and opens nothing, so the test can compare which commands were
            // asked for and in which order.
            triggered << AName;
            return true;
        }
        Ribbon* PageRibbon() const override { return nullptr; }
        QWidget* ProgressStrip() const override { return nullptr; }
        void SetStatusPanelText(int, const QString&) override {}
        QStringList triggered;
    } mainWindow;
    // The host is a local object and is set by address; TearDown takes it out again.
    SetZentaroPageHost(&mainWindow);
    auto* ellipsis = person->findChild<QToolButton*>(QStringLiteral("btnLookupEllipsis"));
    ASSERT_NE(ellipsis, nullptr);
    ellipsis->click();
    QWidget* condition = editorOf(view, purchaseCell(0, "CON_ID"));
    condition->findChild<QToolButton*>(QStringLiteral("btnLookupEllipsis"))->click();
    EXPECT_EQ(mainWindow.triggered, QStringList({QStringLiteral("acnDataPeople"), QStringLiteral("acnDataCondition")}));

    // The quantities' "Certified By" offers the values in use and shows the stored text.
    page->PC2->setCurrentWidget(page->tsQuantites);
    // The item is focused again after the change of tab, so the details are run with the
    // quantities in front.
    focusItem(1);
    QTableView* quantities = page->dbgQuantites->tableView();
    const int certified = page->dsQuantitesShow->columnOfField(QStringLiteral("CERTIFIED_BY"));
    ASSERT_GE(certified, 0);
    // Looks for the row by its text, as the order of the quantities is not fixed here. It stays -1
    // if no row has it.
    int stored = -1;
    for (int row = 0; row < page->dsQuantitesShow->rowCount() && stored < 0; ++row)
        if (page->dsQuantitesShow->index(row, certified).data().toString() == QLatin1String("PCGS"))
            stored = row;
    ASSERT_GE(stored, 0);
    // Unlike the people editor, this one is the combo box itself. It can be edited, so a value
    // that is not in the list can be typed.
    auto* values = qobject_cast<QComboBox*>(editorOf(quantities, page->dsQuantitesShow->index(stored, certified)));
    ASSERT_NE(values, nullptr);
    EXPECT_TRUE(values->isEditable());
    EXPECT_GE(values->findText(QStringLiteral("PCGS")), 0);
}

TEST_F(CollectionBottomGridsAndPicturesTest, TheBottomGridsKeepTheUsersLayoutAndRestoreTheDesignedOne)
{
    page->PC2->setCurrentWidget(page->tsPurchases);
    focusItem(1);
    // The width before any change, which "Restore Defaults" must bring back later.
    const int designed = page->dbgPurchased->columnWidth(QStringLiteral("NOTE"));
    page->dbgPurchased->setColumnWidth(QStringLiteral("NOTE"), designed + 77);
    page->dbgSales->setColumnVisible(QStringLiteral("CERTIFICAT_NO"), false);
    page.reset();  // stores the user's layouts
    // Opens the file afresh, so this checks what was written when the page closed.
    EXPECT_TRUE(IniFile(Settings->IniGridUserSettings).sectionExists(TfrmZentaroCollection::BottomGridLayoutSection(2)));

    startPage();
    page->PC2->setCurrentWidget(page->tsPurchases);
    focusItem(1);
    EXPECT_EQ(page->dbgPurchased->columnWidth(QStringLiteral("NOTE")), designed + 77);
    EXPECT_FALSE(page->dbgSales->isColumnVisible(QStringLiteral("CERTIFICAT_NO")));
    // "Restore Defaults" of the purchases leaves the sales as the user left them.
    page->StoreRestoreGridLayouts(2, 2);
    EXPECT_EQ(page->dbgPurchased->columnWidth(QStringLiteral("NOTE")), designed);
    EXPECT_FALSE(page->dbgSales->isColumnVisible(QStringLiteral("CERTIFICAT_NO")));
    page->StoreRestoreGridLayouts(2, 3);
    EXPECT_TRUE(page->dbgSales->isColumnVisible(QStringLiteral("CERTIFICAT_NO")));
}

TEST_F(CollectionBottomGridsAndPicturesTest, TheQuantitiesShowTheirBandRowEachBandOverItsOwnColumns)
{
    page->PC2->setCurrentWidget(page->tsQuantites);
    focusItem(1);
    // Lets pending layout and show events run, as the band row's height is measured below.
    QApplication::processEvents();
    GridView* grid = page->dbgQuantites;
    QWidget* bandRow = grid->findChild<QWidget*>(QStringLiteral("gridBands"));
    ASSERT_NE(bandRow, nullptr);
    EXPECT_TRUE(bandRow->isVisible());
    EXPECT_GT(bandRow->height(), 10);
    // In the designed layout every band's columns stand side by side, so each band is drawn once.
    const QStringList shown = grid->visibleColumns();
    for (const GridBand& band : grid->bands()) {
        QList<int> places;
        for (const QString& column : band.columns)
            if (shown.contains(column))
                places << int(shown.indexOf(column));
        std::sort(places.begin(), places.end());
        ASSERT_FALSE(places.isEmpty()) << band.caption.toStdString();
        // Places side by side span exactly as many columns as there are: 4, 5, 6 gives 6 - 4 + 1 =
        // 3. With a gap, as in 4 and 6, the span is 3 for two columns.
        EXPECT_EQ(places.last() - places.first() + 1, places.size()) << band.caption.toStdString();
    }
}

TEST_F(CollectionBottomGridsAndPicturesTest, TheCurrencyFormatReachesTheMoneyColumnsAndTheSumsPanels)
{
    page->PC2->setCurrentWidget(page->tsPurchases);
    focusItem(1);
    const QString before = page->dbePurchaseSUM->text();
    Settings->DisplayFormatShow = QStringLiteral(",0.000");
    // Changing the setting alone is not enough; this call passes it on to the fields and the
    // panels.
    page->SetCurrencyFormat();
    EXPECT_EQ(page->tabPurchases->fieldByName(QStringLiteral("PURCHASE_SUM")).displayFormat(), Settings->DisplayFormatShow);
    EXPECT_NE(page->dbePurchaseSUM->text(), before);
    // With three decimals a sum that ends in a half shows 500 at its end. Checking just the end
    // leaves the separators open, which can differ by locale.
    EXPECT_TRUE(page->dbePurchaseSUM->text().endsWith(QStringLiteral("500"))) << page->dbePurchaseSUM->text().toStdString();
}

TEST_F(CollectionBottomGridsAndPicturesTest, CatalogPicturesHaveOrangeCardsAndOpenTheirViewerAsTheSettingSays)
{
    struct Shown
    {
        QByteArray picture;
        QString title;
        QString number;
    };
    QList<Shown> shown;
    // Stands in for the viewer and notes what it was given. An empty number means that the stored
    // picture is all there is to show.
    SetZentaroPictureViewer([&](const QByteArray& APicture, const QString& ATitle, QWidget*, const QString& ANumber) {
        shown.append({APicture, ATitle, ANumber});
    });
    page->PC1->setCurrentWidget(page->tsImages);
    focusItem(1);
    ASSERT_EQ(page->tabImages->recordCount(), 2);
    EXPECT_EQ(page->tvImages->mode(), GridView::Cards);
    // The argument is the card's row: 0 is the user's own picture, 1 the one from the catalog.
    EXPECT_FALSE(page->tvImagesStylesGetContentStyle(0));
    EXPECT_TRUE(page->tvImagesStylesGetContentStyle(1));

    // The catalog number is passed on only when the picture came from the catalog and the setting
    // is on. The stored picture goes along in all four cases.
    const struct
    {
        int row;
        bool alwaysHQ;
        const char* picture;
        const char* number;
    } cases[] = {
        {0, false, "own picture", ""},
        {0, true, "own picture", ""},
        {1, false, "catalog picture", ""},
        {1, true, "catalog picture", "4711"},
    };
    for (const auto& c : cases) {
        shown.clear();
        Settings->AlwaysShowHighQualityImages = c.alwaysHQ;
        // The double-click handler works on the current card, so the row is set first.
        page->tvImages->setCurrentRow(c.row);
        page->tvImagesDblClick();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].picture, QByteArray(c.picture));
        EXPECT_EQ(shown[0].number, QString::fromLatin1(c.number));
        EXPECT_EQ(shown[0].title, list().fieldByName(QStringLiteral("NAME_YEAR")).asString());
    }
    // "Show image in HQ" always asks for the catalog's picture.
    shown.clear();
    Settings->AlwaysShowHighQualityImages = false;
    page->tvImages->setCurrentRow(0);
    // The current card is the user's own picture and the setting is off, yet the number is passed:
    // this command depends on neither.
    page->acnImageAddShowInHQExecute();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].number, QStringLiteral("4711"));

    // An item without additional pictures opens nothing; without a viewer the command is off.
    shown.clear();
    focusItem(2);
    page->tvImagesDblClick();
    EXPECT_TRUE(shown.isEmpty());
    SetZentaroPictureViewer(nullptr);
    focusItem(1);
    // Removing the viewer does not update the actions by itself, so the test calls this. Item 1
    // has pictures, so the missing viewer is what turns the command off.
    page->EnableImagesAdditionalActions();
    EXPECT_FALSE(page->acnImageAddShow->isEnabled());
}

TEST_F(CollectionBottomGridsAndPicturesTest, ALinkedSeriesCardOpensItsLargePicturesInTheTwoPictureViewer)
{
    QStringList calls;
    // Packs each call into one line, front|back|title|number, so that the contents and the order
    // of calls are compared at once.
    SetZentaroPictureDoubleViewer([&](const QByteArray& AFront, const QByteArray& ABack, const QString& ATitle, QWidget*,
                                      const QString& ANumber) {
        calls << QStringLiteral("%1|%2|%3|%4").arg(QString::fromLatin1(AFront), QString::fromLatin1(ABack), ATitle, ANumber);
    });
    page->PC2->setCurrentWidget(page->tsSeries);
    focusItem(1);
    // Items 1 and 4, which SetUp put into the same series.
    ASSERT_EQ(page->tabSeries->recordCount(), 2);
    EXPECT_EQ(page->tvSeries->mode(), GridView::Cards);
    ASSERT_TRUE(page->tabSeries->locate(QStringLiteral("ID"), 1));
    // Called once with the setting off and once with it on. The pictures are the same both times;
    // only the second call carries the number.
    page->tvSeriesDblClick();
    Settings->AlwaysShowHighQualityImages = true;
    page->tvSeriesDblClick();
    const QString title = page->tabSeries->fieldByName(QStringLiteral("NAME_YEAR")).asString();
    EXPECT_EQ(calls, QStringList({QStringLiteral("front large|back large|%1|").arg(title),
                                  QStringLiteral("front large|back large|%1|4711").arg(title)}));

    // A click on the detail panel's picture shows the focused item's large pair the same way.
    calls.clear();
    // The setting is still on from above, so here the call with the number comes first.
    page->ImageClick();
    Settings->AlwaysShowHighQualityImages = false;
    page->ImageClick();
    // This title comes from the main list, as the click shows the focused item and not the current
    // series card.
    const QString name = list().fieldByName(QStringLiteral("NAME_YEAR")).asString();
    EXPECT_EQ(calls, QStringList({QStringLiteral("front large|back large|%1|4711").arg(name),
                                  QStringLiteral("front large|back large|%1|").arg(name)}));
}

} // namespace
