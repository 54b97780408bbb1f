// The collection page's panes on their own, without a page or a database: the filter panel
// reads its inputs into a filter state and knows when they filter, and the quick-filter pane
// draws the status tree and reports only the user's ticks.

#include "../data/DataModuleZentaroTestSupport.h"

#include "collection/ZentaroCollectionFilterPanel.h"
#include "collection/ZentaroCollectionQuickFilterPane.h"
#include "data/ZentaroCollectionFilter.h"
#include "platform/data/MemDataSet.h"
#include "platform/ui/CheckCombo.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace {

using CollectionPanesTest = DataModuleTest;

// Each row fills a single input on a fresh panel and follows it through the whole cycle: inactive,
// entered, active, read into a state, cleared, inactive again. A fresh panel keeps one row's input
// from making the next one look active.
TEST_F(CollectionPanesTest, FilterPanelInputsReachTheStateAndCountAsActive)
{
    struct Case
    {
        const char* name;
        std::function<void(TZentaroCollectionFilterPanel&)> enter;
        // Looks at the field that the input should have filled. The typed search row returns true
        // without looking, so for that row only the active flag is tested.
        std::function<bool(const TCollectionFilterState&)> read;
    };
    // The date row also demands that the untouched date1 is read as null, so an empty date edit
    // must not pass its displayed date on as a limit. The money row needs the comma taken as a
    // decimal sign: "7,5" has to arrive as 7.5.
    const Case cases[] = {
        {"year", [](auto& p) { p.dbeFilterParIssuedYearFrom->setText(QStringLiteral("1990")); },
         [](const auto& s) { return s.yearFrom == QLatin1String("1990"); }},
        {"date", [](auto& p) { p.dbeFilterParDate2->setDate(QDate(2020, 5, 1)); },
         [](const auto& s) { return s.date2 == QDate(2020, 5, 1) && s.date1.isNull(); }},
        {"money with a comma", [](auto& p) { p.dbeFilterParValue1->setText(QStringLiteral("7,5")); },
         [](const auto& s) { return s.value1 && *s.value1 == 7.5; }},
        {"quantity", [](auto& p) { p.dbeFilterParQuantity1->setText(QStringLiteral("3")); },
         [](const auto& s) { return s.quantity && *s.quantity == 3; }},
        {"typed search", [](auto& p) { p.dbeFilterString->setText(QStringLiteral("Alpha")); },
         [](const auto&) { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TZentaroCollectionFilterPanel panel;
        panel.InitControls(1000);
        EXPECT_FALSE(panel.inputsActive());
        // Attached after InitControls, so signals sent while the controls are being set up are not
        // counted.
        QSignalSpy changed(&panel, &TZentaroCollectionFilterPanel::inputsChanged);
        c.enter(panel);
        EXPECT_TRUE(panel.inputsActive());
        TCollectionFilterState state;
        panel.readInputs(state);
        EXPECT_TRUE(c.read(state));
        if (QLatin1String(c.name) != QLatin1String("typed search")) {
            // At least one, because a single entry may change its control more than once.
            EXPECT_GE(changed.count(), 1);
        }
        // 500 differs from the 1000 given to InitControls, so the last check proves that the new
        // upper limit arrived and the old one did not simply stay.
        panel.clearInputs(500);
        EXPECT_FALSE(panel.inputsActive());
        EXPECT_EQ(panel.dbeParItemsTo->value(), 500);
    }
}

TEST_F(CollectionPanesTest, FilterPanelSearchIgnoresThePromptAndOpensOnItsArrow)
{
    TZentaroCollectionFilterPanel panel;
    panel.InitControls(1000);
    // The prompt is real text in the edit, not a Qt placeholder, so typedSearch has to tell it
    // apart from something the user entered.
    EXPECT_EQ(panel.dbeFilterString->text(), QStringLiteral("Search Records"));
    EXPECT_TRUE(panel.typedSearch().isEmpty());
    TCollectionFilterState state;
    panel.rbSearchLike1->setChecked(true);
    panel.readInputs(state);
    EXPECT_EQ(state.searchMode, csmBeginsWith);

    QSignalSpy search(&panel, &TZentaroCollectionFilterPanel::searchRequested);
    panel.dbeFilterString->setText(QStringLiteral("Beta"));
    QTest::keyClick(panel.dbeFilterString, Qt::Key_Return);
    EXPECT_EQ(search.count(), 1);
    EXPECT_EQ(panel.typedSearch(), QStringLiteral("Beta"));

    EXPECT_FALSE(panel.expanded());
    panel.toggleExpanded();
    EXPECT_TRUE(panel.expanded());
    // isHidden reads the widget's own flag. The panel is never shown here, so isVisible would be
    // false even when expanded.
    EXPECT_FALSE(panel.panAdvancedFilter->isHidden());
    panel.toggleExpanded();
    EXPECT_FALSE(panel.expanded());
    // Folding up works through the height limit: 38 is the most the closed panel may take.
    EXPECT_EQ(panel.panFilter->maximumHeight(), 38);
}

// The tree is built from two data sets joined by GROUP_ID, and a tick is reported as status ID
// plus new state. Filling the tree, renaming a group and changes after detach must stay silent.
TEST_F(CollectionPanesTest, QuickFilterPaneDrawsTheTreeAndReportsOnlyTheUsersTicks)
{
    MemDataSet groups;
    groups.addFieldDef(QStringLiteral("ID"), DataType::LargeInt);
    groups.addFieldDef(QStringLiteral("NAME"), DataType::String, 50);
    groups.createDataSet();
    MemDataSet statuses;
    statuses.addFieldDef(QStringLiteral("ID"), DataType::LargeInt);
    statuses.addFieldDef(QStringLiteral("GROUP_ID"), DataType::LargeInt);
    statuses.addFieldDef(QStringLiteral("NAME_SHOW"), DataType::String, 50);
    statuses.addFieldDef(QStringLiteral("CHECKED"), DataType::Integer);
    statuses.createDataSet();
    // Values can be set only between append, which opens a new record, and post, which stores it.
    auto add = [](DataSet& ds, const QList<QPair<QString, QVariant>>& values) {
        ds.append();
        for (const auto& [name, value] : values)
            ds.fieldByName(name).setValue(value);
        ds.post();
    };
    add(groups, {{QStringLiteral("ID"), 7}, {QStringLiteral("NAME"), QStringLiteral("Status")}});
    // Group 0 is added after group 7 and still has to come first in the tree, so the order of the
    // records does not decide.
    add(groups, {{QStringLiteral("ID"), 0}, {QStringLiteral("NAME"), QStringLiteral("System")}});
    add(statuses, {{"ID", 70}, {"GROUP_ID", 7}, {"NAME_SHOW", QStringLiteral("Have (2)")}, {"CHECKED", 0}});
    add(statuses, {{"ID", -1}, {"GROUP_ID", 0}, {"NAME_SHOW", QStringLiteral("all")}, {"CHECKED", 1}});
    // No group has the ID 5, so this status gets no place: two top-level rows with one child each
    // are expected below.
    add(statuses, {{"ID", 99}, {"GROUP_ID", 5}, {"NAME_SHOW", QStringLiteral("no group")}, {"CHECKED", 0}});

    TZentaroCollectionQuickFilterPane pane;
    // The spy is in place before the fill, because setting the check marks while drawing would
    // otherwise go unnoticed if it were reported as ticks.
    QSignalSpy ticks(&pane, &TZentaroCollectionQuickFilterPane::statusTicked);
    pane.fillStatusTree(groups, statuses);
    EXPECT_EQ(ticks.count(), 0);
    QTreeWidget* tree = pane.dbgViewByStatus;
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("System"));
    // An ASSERT rather than an EXPECT, since child(0) returns null when there is no child and the
    // next line would dereference it.
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->checkState(0), Qt::Checked);
    ASSERT_EQ(tree->topLevelItem(1)->childCount(), 1);
    QTreeWidgetItem* have = tree->topLevelItem(1)->child(0);
    EXPECT_EQ(have->text(0), QStringLiteral("Have (2)"));

    // Setting the state from code raises the same item change in the tree as a click, so it stands
    // in for the user.
    have->setCheckState(0, Qt::Checked);
    ASSERT_EQ(ticks.count(), 1);
    EXPECT_EQ(ticks.at(0).at(0).toLongLong(), 70);
    EXPECT_TRUE(ticks.at(0).at(1).toBool());
    // A group row carries no tick of its own.
    tree->topLevelItem(1)->setText(0, QStringLiteral("Renamed"));
    EXPECT_EQ(ticks.count(), 1);

    // The items outlive detach, so have can still be changed, but the count must stay at 1.
    pane.detach();
    have->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(ticks.count(), 1);
}

} // namespace
