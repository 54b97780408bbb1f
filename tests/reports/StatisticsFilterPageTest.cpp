// The statistics page's quick filter as the user works it: the status list with its check
// rules and delayed reload, the filter panel's commands, the parameter filters and their lists.

#include "StatisticsPageTestSupport.h"

#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTemp.h"
#include "framework/HvxSettings.h"
#include "platform/data/Query.h"
#include "platform/ui/CheckCombo.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>

namespace {

class StatisticsFilterPageTest : public StatisticsPageTest
{
protected:
    // Items 1 .. 6 in two countries; "Gift" on 1 and 2, "Commemorative issue" on 3.
    void fill()
    {
        for (int id = 1; id <= 6; ++id)
            addItem(id, id <= 3 ? QStringLiteral("Peru") : QStringLiteral("Chile"));
        // The countries' own rows: the country list offers the countries the items refer to.
        exec(QStringLiteral("INSERT INTO CON_COUNTRY (ID, NAME, NAME_EN, SYS) VALUES (9001, 'Peru', 'Peru', 0)"));
        exec(QStringLiteral("INSERT INTO CON_COUNTRY (ID, NAME, NAME_EN, SYS) VALUES (9002, 'Chile', 'Chile', 0)"));
        exec(QStringLiteral("UPDATE CON_COLLECTION SET COU_ID = IIF(ID <= 3, 9001, 9002)"));
        exec(QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, IS_GROUP, POS, SYS) VALUES (8000, 'Mine', 1, 3, 0)"));
        exec(QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, GROUP_ID, IS_GROUP, COLOR_INDEX, POS, SYS) "
                            "VALUES (8001, 'Gift', 8000, 0, 2, 1, 0)"));
        exec(QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, GROUP_ID, IS_GROUP, COLOR_INDEX, POS, SYS) "
                            "VALUES (8002, 'Commemorative issue', 8000, 0, -1, 2, 0)"));
        for (int item : {1, 2})
            exec(QStringLiteral("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (?, 8001)"), {item});
        exec(QStringLiteral("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (3, 8002)"));
    }
    int loads() const { return int(waits.statuses.count(QStringLiteral("<loading>"))); }
    // The item counted in the statistics now.
    int counted() const
    {
        int sum = 0;
        const int count = page->tabStatistics->fieldByName(QStringLiteral("REC_COUNT")).index();
        for (int r = 0; r < page->tabStatistics->recordCount(); ++r)
            sum += page->tabStatistics->valueAt(r, count).toInt();
        return sum;
    }
    QTreeWidgetItem* statusItem(const QString& AStartsWith) const
    {
        QTreeWidget* tree = page->dbgViewByStatus;
        for (int g = 0; g < tree->topLevelItemCount(); ++g)
            for (int c = 0; c < tree->topLevelItem(g)->childCount(); ++c)
                if (tree->topLevelItem(g)->child(c)->text(0).startsWith(AStartsWith))
                    return tree->topLevelItem(g)->child(c);
        return nullptr;
    }
    void check(const QString& AStatus, bool AOn)
    {
        QTreeWidgetItem* item = statusItem(AStatus);
        ASSERT_NE(item, nullptr) << AStatus.toStdString();
        item->setCheckState(0, AOn ? Qt::Checked : Qt::Unchecked);
    }
    bool checked(const QString& AStatus) const
    {
        QTreeWidgetItem* item = statusItem(AStatus);
        return item && item->checkState(0) == Qt::Checked;
    }
    // Waits until the status timer fired and nothing is pending.
    void settle()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !page->tmrViewByListStatus->isActive(); }, 5000));
        QTest::qWait(20);
    }
    void openFilledPage()
    {
        // The filter parameter list the panel's combos offer.
        if (!DMZentaroTemp)
            temp = std::make_unique<TDMZentaroTemp>();
        // The value lists of the parameter check editors (the main window holds them).
        if (!DMZentaroList)
            lists = std::make_unique<TDMZentaroList>();
        fill();
        openPage();
        page->tmrViewByListStatus->setInterval(30);
    }
    void TearDown() override
    {
        page.reset();
        lists.reset();
        StatisticsPageTest::TearDown();
        temp.reset();
    }
    std::unique_ptr<TDMZentaroTemp> temp;
    std::unique_ptr<TDMZentaroList> lists;
};

TEST_F(StatisticsFilterPageTest, StatusChecksFollowTheirRulesAndReloadOnceAfterAQuickSeries)
{
    openFilledPage();
    ASSERT_EQ(counted(), 6);
    ASSERT_TRUE(checked(QStringLiteral("all")));
    EXPECT_NE(statusItem(QStringLiteral("Gift (2)")), nullptr);

    // Several quick clicks: one reload after the last.
    const int before = loads();
    check(QStringLiteral("Gift"), true);
    check(QStringLiteral("Gift"), false);
    check(QStringLiteral("Gift"), true);
    settle();
    EXPECT_EQ(loads(), before + 1);
    EXPECT_FALSE(checked(QStringLiteral("all")));
    EXPECT_TRUE(checked(QStringLiteral("Gift")));
    EXPECT_EQ(counted(), 2);
    EXPECT_TRUE(page->labFilterCaption->isVisibleTo(page.get()));
    EXPECT_EQ(page->labFilterCaption->text(), QStringLiteral("Status: Gift"));
    EXPECT_TRUE(page->FQuickFilterActive);

    // Unchecking the last status checks "all" again and reloads unfiltered.
    check(QStringLiteral("Gift"), false);
    settle();
    EXPECT_EQ(loads(), before + 2);
    EXPECT_TRUE(checked(QStringLiteral("all")));
    EXPECT_EQ(counted(), 6);
    EXPECT_FALSE(page->labFilterCaption->isVisibleTo(page.get()));
    EXPECT_FALSE(page->FQuickFilterActive);

    // Unchecking "all" alone checks it again and reloads nothing.
    check(QStringLiteral("all"), false);
    settle();
    EXPECT_EQ(loads(), before + 2);
    EXPECT_TRUE(checked(QStringLiteral("all")));

    // "undefined" with a status: items without status or with it.
    check(QStringLiteral("undefined"), true);
    check(QStringLiteral("Commem"), true);
    settle();
    EXPECT_EQ(counted(), 4);
    EXPECT_EQ(page->labFilterCaption->text(), QStringLiteral("Status: Commemorative issue, undefined"));
}

TEST_F(StatisticsFilterPageTest, ClearFilterAndClearSearchReloadOnlyWhatWasApplied)
{
    openFilledPage();
    int before = loads();

    // Nothing active: Clear Filter empties the inputs and reloads nothing.
    page->dbeFilterParIssuedYearFrom->setValue(1950);
    page->acnClearFilter->trigger();
    EXPECT_EQ(loads(), before);
    EXPECT_EQ(page->dbeFilterParIssuedYearFrom->text().trimmed(), QString());

    // After a status filter: the list goes back to "all", the statistics reload unfiltered.
    check(QStringLiteral("Gift"), true);
    settle();
    ASSERT_EQ(counted(), 2);
    before = loads();
    page->acnClearFilter->trigger();
    EXPECT_EQ(loads(), before + 1);
    EXPECT_EQ(counted(), 6);
    EXPECT_TRUE(checked(QStringLiteral("all")));
    EXPECT_FALSE(checked(QStringLiteral("Gift")));
    EXPECT_FALSE(page->labFilterCaption->isVisibleTo(page.get()));
    QTest::qWait(80);
    EXPECT_EQ(loads(), before + 1) << "the reset through the dataset started the status timer";

    // The clear-search button with inputs never applied: nothing reloads, the box is empty
    // and has the focus.
    page->acnAdvancedFilter->trigger();
    ASSERT_TRUE(page->btnSearchClear->isVisible());
    page->dbeFilterString->setText(QStringLiteral("Item 1"));
    before = loads();
    QTest::mouseClick(page->btnSearchClear, Qt::LeftButton);
    EXPECT_EQ(loads(), before);
    EXPECT_EQ(page->dbeFilterString->text(), QString());
    EXPECT_TRUE(QTest::qWaitFor([this] { return page->dbeFilterString->hasFocus(); }, 2000));

    // Enter runs the search with every input of the panel.
    page->dbeFilterFields->setCurrentIndex(1);
    page->dbeFilterString->setText(QStringLiteral("item"));
    page->dbeFilterParCheck[0]->clearItems();
    page->cbParFilter[0]->setCurrentText(QStringLiteral("Name"));
    ASSERT_TRUE(page->dbeFilterParEdit[0]->isVisibleTo(page.get()));
    page->dbeFilterParEdit[0]->setText(QStringLiteral("Item 4"));
    before = loads();
    QTest::keyClick(page->dbeFilterString, Qt::Key_Return);
    EXPECT_EQ(loads(), before + 1);
    EXPECT_EQ(counted(), 1);
    EXPECT_TRUE(page->FMainFilterActive);
    EXPECT_EQ(page->FFilterString, QStringLiteral("item"));

    // Clear search with the filter applied reloads unfiltered.
    QTest::mouseClick(page->btnSearchClear, Qt::LeftButton);
    EXPECT_EQ(loads(), before + 2);
    EXPECT_EQ(counted(), 6);
    EXPECT_FALSE(page->FMainFilterActive);
}

TEST_F(StatisticsFilterPageTest, AdvancedFilterToggleKeepsTheCommandInStep)
{
    openFilledPage();
    ASSERT_EQ(page->panFilter->height(), 39);
    EXPECT_FALSE(page->acnAdvancedFilter->isChecked());
    EXPECT_FALSE(page->btnSearch->isVisibleTo(page.get()));
    EXPECT_TRUE(page->btnFilterStringSearch->isVisible());
    EXPECT_EQ(page->dbeFilterString->width(), 217);
    const int before = loads();

    QTest::mouseClick(page->imgbtnFilter, Qt::LeftButton);
    EXPECT_EQ(page->panFilter->height(), 145);
    EXPECT_TRUE(page->acnAdvancedFilter->isChecked());
    EXPECT_TRUE(page->btnSearch->isVisibleTo(page.get()));
    EXPECT_FALSE(page->btnFilterStringSearch->isVisible());
    EXPECT_EQ(page->dbeFilterString->width(), 146);

    page->acnAdvancedFilter->trigger();
    EXPECT_EQ(page->panFilter->height(), 39);
    EXPECT_FALSE(page->acnAdvancedFilter->isChecked());
    EXPECT_EQ(loads(), before);
}

// Disabled until the parameter editor switch and the lazy list fill pass here (see the branch report).
TEST_F(StatisticsFilterPageTest, ParameterListsFollowTheirChoicesAndTheirLists)
{
    Settings->RenameCustomCode = QStringLiteral("Box");
    openFilledPage();
    // The parameter rows are part of the expanded panel.
    page->acnAdvancedFilter->trigger();
    TCollectionCheckCombo* country = page->dbeFilterParCheck[0];

    // The status editor shortens long names.
    int commemorative = -1;
    for (int i = 0; i < page->dbeFilterParStatus->itemCount(); ++i)
        if (page->dbeFilterParStatus->description(i) == QLatin1String("Commemorative issue"))
            commemorative = i;
    ASSERT_GE(commemorative, 0);
    page->dbeFilterParStatus->setChecked(commemorative, true);
    EXPECT_EQ(page->dbeFilterParStatus->checkedText(), QStringLiteral("Commemorat..."));

    // A parameter of combo 1 is offered by neither other combo; own captions are offered.
    for (size_t other : {size_t(1), size_t(2)}) {
        EXPECT_EQ(page->cbParFilter[other]->findText(QStringLiteral("Country")), -1);
        EXPECT_GE(page->cbParFilter[other]->findText(QStringLiteral("Box - COD")), 0);
        EXPECT_EQ(page->cbParFilter[other]->findText(QStringLiteral("Custom Code")), -1);
        EXPECT_EQ(page->cbParFilter[other]->findText(QStringLiteral("Purchase Date")), -1);
    }
    page->cbParFilter[2]->setCurrentText(QStringLiteral("Box - COD"));
    EXPECT_TRUE(page->dbeFilterParEdit[2]->isVisibleTo(page.get()));
    EXPECT_FALSE(page->dbeFilterParCheck[2]->isVisibleTo(page.get()));
    EXPECT_EQ(page->cbParFilter[0]->findText(QStringLiteral("Box - COD")), -1);

    // The first click fills the check editor from its list.
    QTest::mouseClick(country, Qt::LeftButton);
    country->hidePopup();
    ASSERT_EQ(country->itemCount(), 2);
    for (int i = 0; i < country->itemCount(); ++i)
        country->setChecked(i, true);
    // Backspace unchecks all without opening.
    QTest::keyClick(country, Qt::Key_Backspace);
    EXPECT_TRUE(country->checkedTags().isEmpty());
    for (int i = 0; i < country->itemCount(); ++i)
        if (country->description(i) == QLatin1String("Peru") || country->description(i) == QLatin1String("Chile"))
            country->setChecked(i, true);

    // The list is reopened after its values were edited: the next click rebuilds the items and
    // keeps the checks of the values still there.
    exec(QStringLiteral("UPDATE CON_COUNTRY SET NAME = 'Bolivia' WHERE ID = 9002"));
    Query* list = page->GetFilterLookupDataSet(QStringLiteral("Country"));
    ASSERT_NE(list, nullptr);
    list->close();
    DMZentaroList->OpenValueListsTogether({list});
    QTest::mouseClick(country, Qt::LeftButton);
    country->hidePopup();
    QStringList values;
    for (int i = 0; i < country->itemCount(); ++i)
        values << country->description(i);
    values.sort();
    EXPECT_EQ(values, (QStringList{QStringLiteral("Bolivia"), QStringLiteral("Peru")}));
    EXPECT_EQ(country->checkedDescriptions(), QStringList{QStringLiteral("Peru")});
}

TEST_F(StatisticsFilterPageTest, ARenamedCheckedStatusKeepsItsCheck)
{
    openFilledPage();
    check(QStringLiteral("Gift"), true);
    settle();
    // The status editor saved a new name; the collection page rebuilds its list and passes
    // the change on.
    exec(QStringLiteral("UPDATE CON_STATUS SET NAME = 'Present' WHERE ID = 8001"));
    page->StatusesInUseChanged();
    EXPECT_EQ(statusItem(QStringLiteral("Gift")), nullptr);
    EXPECT_TRUE(checked(QStringLiteral("Present (2)")));
    EXPECT_FALSE(checked(QStringLiteral("all")));
}

} // namespace
