// The bottom pane's data of the collection page, checked in the database: the quantity rows
// merged with the quantity template and their save (with the system statuses the quantities
// call for), the save of a purchase, the focused row's sums, and the cumulative overview with
// its totals.

#include "CollectionTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroSave.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>

namespace {

class CollectionQuantitiesAndSumsTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        Settings->PageSize = 1000;
        Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
        path = newDatabase();
        {
            auto att = attach(path);
            ids = FillCollectionFixture(*att);
            // The template: UNC, VF and XF.
            att->execute(QStringLiteral("DELETE FROM CON_QUANTITES"));
            att->execute(QStringLiteral("DELETE FROM CON_CONDITIONS"));
            for (const auto& [id, name] : {std::pair{9301, "UNC"}, std::pair{9302, "VF"}, std::pair{9303, "XF"}}) {
                att->execute(QStringLiteral("INSERT INTO CON_CONDITIONS (ID, NAME, POS) VALUES (?, ?, ?)"),
                             {id, QString::fromLatin1(name), id - 9300});
                att->execute(QStringLiteral("INSERT INTO CON_QUANTITES (POS, CON_ID, CONDITION) VALUES (?, ?, ?)"),
                             {id - 9300, id, QString::fromLatin1(name)});
            }
            att->execute(QStringLiteral("UPDATE CON_COLLECTION_QUANTITES SET CON_ID = 9301 WHERE CONDITION = 'UNC'"));
            att->execute(QStringLiteral("UPDATE CON_COLLECTION_QUANTITES SET CON_ID = 9302 WHERE CONDITION = 'VF'"));
            // Alpha's purchases come to 10.
            att->execute(QStringLiteral("INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, PURCHASE_VALUE, PURCHASE_QUANTITY, "
                                        "PURCHASE_SUM) VALUES (1, 2.5, 1, 2.5)"));
            att->execute(QStringLiteral("UPDATE CON_COLLECTION SET SYNC = 0, RECORD_LAST_EDIT = NULL"));
        }
        ASSERT_TRUE(dm->SetConnection(path));
        lists = std::make_unique<TDMZentaroList>();
        page = std::make_unique<TfrmZentaroCollection>();
        page->resize(1200, 700);
        page->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow; }, 5000));
        ASSERT_TRUE(page->tabCollectionList->active());
    }
    void TearDown() override
    {
        page.reset();
        lists.reset();
        DataModuleTest::TearDown();
    }

    Query& list() { return *page->tabCollectionList; }
    MemDataSet& shown() { return *page->cdsQuantitesShow; }
    void focusItem(qint64 id)
    {
        ASSERT_TRUE(list().locate(QStringLiteral("ID"), QVariant(id)));
        page->tmrDetailsTimer();
    }
    void showQuantities(qint64 id)
    {
        page->PC2->setCurrentWidget(page->tsQuantites);
        focusItem(id);
    }
    // The shown rows as "condition:have:wish:trade:sell:stored", in their order.
    QStringList shownRows()
    {
        QStringList rows;
        for (shown().first(); !shown().eof(); shown().next())
            rows << QStringLiteral("%1:%2:%3:%4:%5:%6")
                        .arg(shown().fieldByName(QStringLiteral("CONDITION")).asString())
                        .arg(shown().fieldByName(QStringLiteral("QUANTITY_HAVE")).asInteger())
                        .arg(shown().fieldByName(QStringLiteral("QUANTITY_WISH")).asInteger())
                        .arg(shown().fieldByName(QStringLiteral("QUANTITY_TRADE")).asInteger())
                        .arg(shown().fieldByName(QStringLiteral("QUANTITY_SELL")).asInteger())
                        .arg(shown().fieldByName(QStringLiteral("ID")).isNull() ? QStringLiteral("-")
                                                                               : QStringLiteral("S"));
        return rows;
    }
    // Edits the shown row of a condition as the Quantities grid does and posts it.
    void editQuantities(const QString& condition, const QList<std::pair<const char*, QVariant>>& values)
    {
        ASSERT_TRUE(shown().locate(QStringLiteral("CONDITION"), condition));
        page->FBottomGridQuantitesEdit = true;
        shown().edit();
        for (const auto& [column, value] : values)
            shown().fieldByName(QString::fromLatin1(column)).setValue(value);
        shown().post();
    }
    QString linkedSystemStatuses(qint64 item)
    {
        return valueIn(path, QStringLiteral("SELECT LIST(S.SYS_INDEX) FROM (SELECT S.SYS_INDEX FROM CON_COL_STA_LINK L "
                                            "JOIN CON_STATUS S ON S.ID = L.STA_ID WHERE S.SYS = 1 AND L.COL_ID = %1 "
                                            "ORDER BY S.SYS_INDEX) S")
                                 .arg(item))
            .toString();
    }
    qint64 count(const QString& sql) { return valueIn(path, sql).toLongLong(); }

    QString path;
    CollectionFixtureIds ids;
    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<TfrmZentaroCollection> page;
};

TEST_F(CollectionQuantitiesAndSumsTest, TheTemplateTakesTheItemsRowsAndListsTheOthersAboveIt)
{
    const struct { qint64 item; QStringList rows; } cases[] = {
        // Gamma has no rows: the template only.
        {3, {"UNC:0:0:0:0:-", "VF:0:0:0:0:-", "XF:0:0:0:0:-"}},
        // Alpha's UNC row fills the template's.
        {1, {"UNC:2:0:0:1:S", "VF:0:0:0:0:-", "XF:0:0:0:0:-"}},
        // Delta's row without a condition comes above the template.
        {4, {":0:1:0:0:S", "UNC:0:0:0:0:-", "VF:0:0:0:0:-", "XF:0:0:0:0:-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        showQuantities(c.item);
        EXPECT_EQ(shownRows(), c.rows);
    }
    // Beta's two VF rows: one fills the template's, the second comes above the template.
    showQuantities(2);
    const QStringList beta = shownRows();
    ASSERT_EQ(beta.size(), 4);
    EXPECT_TRUE(beta[0].startsWith(QStringLiteral("VF:")) && beta[0].endsWith(QStringLiteral(":S"))) << beta[0].toStdString();
    EXPECT_TRUE(beta[2].startsWith(QStringLiteral("VF:")) && beta[2].endsWith(QStringLiteral(":S"))) << beta[2].toStdString();
    EXPECT_EQ(beta[1], QStringLiteral("UNC:0:0:0:0:-"));

    // "Hide empty records" shows only the rows with a stored row, and is a view setting.
    page->chkQuantitesHide->setChecked(true);
    EXPECT_EQ(shown().recordCount(), 2);
    showQuantities(3);
    EXPECT_EQ(shown().recordCount(), 0);
    EXPECT_TRUE(page->ViewSettings().quantitiesHideEmptyRecords);
}

TEST_F(CollectionQuantitiesAndSumsTest, PostingAQuantityRowWritesDeletesOrAddsTheStoredRow)
{
    showQuantities(1);
    // A new row of the Add Quantity command is written beside the stored UNC row.
    page->FBottomGridQuantitesEdit = true;
    shown().append();
    shown().fieldByName(QStringLiteral("ID")).setAsInteger(-666);
    shown().fieldByName(QStringLiteral("POS")).setAsInteger(99);
    shown().fieldByName(QStringLiteral("CON_ID")).setAsInteger(9301);
    shown().fieldByName(QStringLiteral("QUANTITY_HAVE")).setAsInteger(4);
    shown().post();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_QUANTITES WHERE COL_ID = 1 AND CONDITION = 'UNC' "
                                   "AND CON_ID = 9301 AND SYNC = 1 AND CHAR_LENGTH(UNIQUE_GUID) = 38")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_QUANTITES WHERE COL_ID = 1")), 2);
    EXPECT_GT(shown().fieldByName(QStringLiteral("ID")).asLargeInt(), 0);
    EXPECT_FALSE(page->FBottomGridQuantitesEdit);
    // The focused row's sums follow: 2 + 4 held.
    EXPECT_EQ(list().fieldByName(QStringLiteral("SUM_QUANTITY_HAVE")).asInteger(), 6);

    // Clearing every value of the template's stored row deletes that row.
    showQuantities(1);
    editQuantities(QStringLiteral("UNC"), {{"QUANTITY_HAVE", 0}, {"QUANTITY_SELL", 0}, {"VALUE_SELL", 0},
                                           {"VALUE_PRICE", 0}, {"CERTIFIED_BY", QString()}, {"LOCATION_ALBUM", QString()},
                                           {"LOCATION_ALBUM_PAGE", QString()}, {"LOCATION1", QString()}});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_QUANTITES WHERE COL_ID = 1")), 1);
    EXPECT_TRUE(shown().fieldByName(QStringLiteral("ID")).isNull());

    // An empty template row without a stored row writes nothing.
    editQuantities(QStringLiteral("XF"), {{"NOTE", QStringLiteral("   ")}});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_QUANTITES WHERE COL_ID = 1")), 1);
}

TEST_F(CollectionQuantitiesAndSumsTest, TheStatusRuleFollowsTheQuantitiesOnlyWhileItsBoxIsTicked)
{
    attach(path)->execute(QStringLiteral("UPDATE CON_STATUS SET SYNC = 0"));
    showQuantities(1);
    ASSERT_EQ(linkedSystemStatuses(1), QStringLiteral("1"));
    // Unticked: the quantities change, the links stay.
    editQuantities(QStringLiteral("UNC"), {{"QUANTITY_HAVE", 0}, {"QUANTITY_SELL", 0}, {"QUANTITY_TRADE", 3}});
    EXPECT_EQ(linkedSystemStatuses(1), QStringLiteral("1"));
    // Ticking the box applies the rule at once: Trade only.
    page->chkQuantitesChangeStatuses->setChecked(true);
    EXPECT_EQ(linkedSystemStatuses(1), QStringLiteral("3"));
    EXPECT_EQ(list().fieldByName(QStringLiteral("STATUS_ID")).asString(), QStringLiteral("3"));
    EXPECT_EQ(list().fieldByName(QStringLiteral("STATUS_NAME")).asString(), QStringLiteral("Trade"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_COL_STA_LINK WHERE COL_ID = 1 AND SYNC = 1")), 1);
    // Ticked: every save applies it.
    editQuantities(QStringLiteral("UNC"), {{"QUANTITY_WISH", 2}, {"QUANTITY_SELL", 1}});
    EXPECT_EQ(linkedSystemStatuses(1), QStringLiteral("2,3,4"));
    EXPECT_EQ(list().fieldByName(QStringLiteral("STATUS_ID")).asString(), QStringLiteral("2,3,4"));
    // The item row itself is not marked for synchronisation by the status texts.
    EXPECT_EQ(count(QStringLiteral("SELECT SYNC FROM CON_COLLECTION WHERE ID = 1")), 0);
    // The by-id form reads the stored rows: Beta holds and sells.
    page->SetQuantitesChangeStatusesByID(QStringLiteral("2"));
    EXPECT_EQ(linkedSystemStatuses(2), QStringLiteral("1,4"));
    EXPECT_TRUE(page->ViewSettings().quantitiesChangeStatuses);
}

TEST_F(CollectionQuantitiesAndSumsTest, WithViewByConditionEveryQuantityChangeRebuildsThatList)
{
    page->cbViewBy->setCurrentIndex(23);
    page->RefrestDataSetFilteredBy(false);
    ASSERT_FALSE(page->tabFilteredBy->locate(QStringLiteral("NAME"), QStringLiteral("XF")));
    showQuantities(3);
    editQuantities(QStringLiteral("XF"), {{"QUANTITY_HAVE", 1}});
    EXPECT_TRUE(page->tabFilteredBy->locate(QStringLiteral("NAME"), QStringLiteral("XF")));
}

TEST_F(CollectionQuantitiesAndSumsTest, APostedPurchaseIsSavedWithItsQuantityAndOnlyThePurchaseSumIsRewritten)
{
    page->PC2->setCurrentWidget(page->tsPurchases);
    focusItem(1);
    ASSERT_DOUBLE_EQ(list().fieldByName(QStringLiteral("SUM_PURCHASE_SUM")).asFloat(), 10.0);
    // A marker in the quantity group shows whether that group was rewritten.
    list().setLogChanges(false);
    list().edit();
    page->FManageSums = true;
    list().fieldByName(QStringLiteral("SUM_QUANTITY_HAVE")).setAsInteger(99);
    list().post();
    page->FManageSums = false;
    list().setLogChanges(true);

    Query& purchases = *page->tabPurchases;
    page->FBottomGridPurchasesEdit = true;
    purchases.append();
    purchases.fieldByName(QStringLiteral("PURCHASE_QUANTITY")).setAsInteger(0);
    purchases.fieldByName(QStringLiteral("PURCHASE_VALUE")).setAsFloat(5);
    purchases.fieldByName(QStringLiteral("PURCHASE_SUM")).setAsFloat(5);
    purchases.post();
    EXPECT_EQ(count(QStringLiteral("SELECT PURCHASE_QUANTITY FROM CON_COLLECTION_PURCHASES WHERE COL_ID = 1 AND "
                                   "PURCHASE_VALUE = 5 AND SYNC = 1")),
              1);
    EXPECT_DOUBLE_EQ(list().fieldByName(QStringLiteral("SUM_PURCHASE_SUM")).asFloat(), 15.0);
    EXPECT_EQ(list().fieldByName(QStringLiteral("SUM_QUANTITY_HAVE")).asInteger(), 99);
    EXPECT_FALSE(page->FBottomGridPurchasesEdit);
    // A later save of the row writes nothing for the sums.
    EXPECT_FALSE(list().updatesPending());
    TZentaroSave(page->objectName(), {&list()}).run();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE ID = 1 AND SYNC = 0 AND RECORD_LAST_EDIT IS NULL")), 1);
}

TEST_F(CollectionQuantitiesAndSumsTest, SumsArePostedOnlyWhenAGroupDiffers)
{
    int posts = 0;
    DataSet::Event beforePost = list().beforePost;
    list().beforePost = [&](DataSet& d) {
        ++posts;
        beforePost(d);
    };
    // Beta's sales already sum to its row's value.
    focusItem(2);
    page->CalculateDataSetMainSums(QStringLiteral("tabSales"), true);
    EXPECT_EQ(posts, 0);
    // Another name recomputes nothing.
    page->CalculateDataSetMainSums(QStringLiteral("tabOther"), true);
    EXPECT_EQ(posts, 0);
    // Gamma gets 2 x 3.5 and 1 x no catalogue value.
    focusItem(3);
    attach(path)->execute(QStringLiteral("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, QUANTITY_HAVE, VALUE_CATALOG) "
                                         "VALUES (3, 2, 3.5)"));
    attach(path)->execute(QStringLiteral("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, QUANTITY_HAVE) VALUES (3, 1)"));
    page->CalculateDataSetMainSums(QStringLiteral("FullRefresh"), true);
    EXPECT_EQ(posts, 1);
    EXPECT_DOUBLE_EQ(list().fieldByName(QStringLiteral("SUM_VALUE_CATALOG")).asFloat(), 7.0);
    EXPECT_EQ(list().fieldByName(QStringLiteral("SUM_QUANTITY_HAVE")).asInteger(), 3);
    EXPECT_FALSE(list().updatesPending());
    EXPECT_EQ(count(QStringLiteral("SELECT SYNC FROM CON_COLLECTION WHERE ID = 3")), 0);
}

TEST_F(CollectionQuantitiesAndSumsTest, TheCumulativeOverviewGroupsTheFilteredItemsAndTotalsEachOnce)
{
    page->PC2->setCurrentWidget(page->tsCumulative);
    page->ManageCumulativeDataSet();
    Query& groups = *page->tabCumulative;
    Query& totals = *page->tabCumulativeTotal;
    auto rows = [&] {
        QMap<QString, int> have;
        for (groups.first(); !groups.eof(); groups.next())
            have.insert(groups.fieldByName(QStringLiteral("NAME")).asString(),
                        groups.fieldByName(QStringLiteral("SUM_QUANTITY_HAVE")).asInteger());
        return have;
    };
    const QString undefined = QStringLiteral("  [UNDEFINED]");
    // By country: Gamma has none.
    ASSERT_TRUE(groups.active());
    EXPECT_EQ(rows(), (QMap<QString, int>{{undefined, 0}, {"Countria", 2}, {"Other's Land", 4}}));
    EXPECT_EQ(totals.fieldByName(QStringLiteral("SUM_QUANTITY_HAVE")).asInteger(), 6);
    EXPECT_DOUBLE_EQ(totals.fieldByName(QStringLiteral("SUM_SALE_PURCHASE_SUM")).asFloat(), 12.25 - 11.0);

    // By keywords: an item with two keywords counts twice, one without keywords not at all.
    attach(path)->execute(QStringLiteral("INSERT INTO CON_COL_KEY_LINK (COL_ID, KEY_ID) VALUES (1, 9202)"));
    page->cbCumulativeBy->setCurrentIndex(5);
    EXPECT_EQ(rows(), (QMap<QString, int>{{"K1", 2}, {"K2", 6}}));

    // The totals follow the filter.
    page->dbeFilterString->setText(QStringLiteral("Beta"));
    page->dbeFilterStringPropertiesButtonClick(0);
    page->ManageCumulativeDataSet();
    EXPECT_EQ(totals.fieldByName(QStringLiteral("SUM_QUANTITY_HAVE")).asInteger(), 4);
    EXPECT_EQ(rows(), (QMap<QString, int>{{"K2", 4}}));

    // With its tab hidden the overview closes, and no box shows.
    const int boxes = page->CumulativeBoxCount();
    page->PC2->setCurrentWidget(page->tsSeries);
    page->ManageCumulativeDataSet();
    EXPECT_FALSE(groups.active());
    EXPECT_FALSE(totals.active());
    EXPECT_EQ(page->CumulativeBoxCount(), boxes);
}

} // namespace
