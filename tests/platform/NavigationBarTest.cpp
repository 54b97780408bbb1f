// The navigation pane: groups, hosted controls, items and collapsing.

#include "platform/ui/NavigationBar.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The fixture state for most tests here: a shown bar with three groups, of which the last leaves
// the icon and control name to their defaults. The bar must be shown, because isVisible() is false
// for children of a hidden window.
struct Pane
{
    NavigationBar bar;
    Pane()
    {
        bar.addGroup("nbgHome", "Home", QIcon(), "nbgHomeControl");
        bar.addGroup("nbgCollections", "Collection", QIcon(), "nbgCollectionsControl");
        bar.addGroup("nbgStatistics", "Statistics");
        bar.resize(220, 500);
        bar.show();
    }
};

} // namespace

// Follows one active group through clicks, indexes and names. Of the five requests to switch, two
// change the group, so exactly two signals are expected.
TEST(NavigationBar, OneGroupIsActiveAndAGroupButtonSwitchesItOnce)
{
    Pane p;
    EXPECT_EQ(p.bar.groupCount(), 3);
    EXPECT_EQ(p.bar.activeGroup(), "nbgHome");  // the first group becomes active
    EXPECT_EQ(p.bar.groupIndex("nbgStatistics"), 2);
    EXPECT_EQ(p.bar.groupName(5), QString());
    EXPECT_EQ(p.bar.groupControl("nbgCollections")->objectName(), "nbgCollectionsControl");
    // No control name was given for this group, so it is derived from the group's own name by
    // adding "Control".
    EXPECT_EQ(p.bar.groupControl("nbgStatistics")->objectName(), "nbgStatisticsControl");
    EXPECT_EQ(p.bar.groupControl("nope"), nullptr);

    // Created after the groups were added, so the first group becoming active is not counted.
    QSignalSpy spy(&p.bar, &NavigationBar::activeGroupChanged);
    QTest::mouseClick(p.bar.groupButton("nbgCollections"), Qt::LeftButton);
    EXPECT_EQ(p.bar.activeGroup(), "nbgCollections");
    EXPECT_EQ(p.bar.activeGroupIndex(), 1);
    EXPECT_TRUE(p.bar.groupControl("nbgCollections")->isVisible());
    EXPECT_FALSE(p.bar.groupControl("nbgHome")->isVisible());
    EXPECT_TRUE(p.bar.groupButton("nbgCollections")->isChecked());

    QTest::mouseClick(p.bar.groupButton("nbgCollections"), Qt::LeftButton);  // already active
    p.bar.setActiveGroupIndex(1);
    p.bar.setActiveGroupIndex(9);  // out of range: ignored
    p.bar.setActiveGroup("nbgStatistics");
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), "nbgCollections");
    EXPECT_EQ(spy.at(1).at(0).toString(), "nbgStatistics");
    EXPECT_EQ(p.bar.findChild<QLabel*>("navCaption")->text(), "Statistics");

    // Renaming the active group has to reach the caption label at once, without a switch of
    // groups.
    p.bar.setGroupCaption("nbgStatistics", "Stats");
    EXPECT_EQ(p.bar.groupCaption("nbgStatistics"), "Stats");
    EXPECT_EQ(p.bar.findChild<QLabel*>("navCaption")->text(), "Stats");
}

TEST(NavigationBar, AGroupControlHostsAPanelMovedIntoIt)
{
    Pane p;
    QWidget owner;
    auto* panel = new QLabel("filters", &owner);
    QWidget* control = p.bar.groupControl("nbgCollections");
    // setParent() takes the panel away from owner, so the bar's control deletes it later, not
    // owner. It also leaves the panel hidden, which is why show() follows.
    panel->setParent(control);
    control->layout()->addWidget(panel);
    panel->show();
    p.bar.setActiveGroup("nbgCollections");
    // Lets the layout run first, since the width checked below is set by it.
    QApplication::processEvents();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_GT(panel->width(), 100);  // it fills the pane's width
    p.bar.setActiveGroup("nbgHome");
    EXPECT_FALSE(panel->isVisible());
}

// An item gets its name either from its action's objectName or from the name passed in; both kinds
// share one selection.
TEST(NavigationBar, ItemsRunActionsOrReportClicksAndKeepOneSelected)
{
    Pane p;
    QAction action("Open Coin");
    action.setObjectName("acnOpen");
    QSignalSpy triggered(&action, &QAction::triggered);
    QToolButton* a = p.bar.addItem("nbgHome", &action);
    QToolButton* b = p.bar.addItem("nbgHome", "itemMinimized", "Coin Properties");
    // An unknown group gives no button instead of creating the group.
    EXPECT_EQ(p.bar.addItem("nope", "x", "x"), nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    QSignalSpy clicked(&p.bar, &NavigationBar::itemClicked);

    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(p.bar.selectedItem(), "acnOpen");
    QTest::mouseClick(b, Qt::LeftButton);
    // Two items were clicked but one click is reported: the first item ran its action instead of
    // emitting itemClicked.
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toString(), "itemMinimized");
    EXPECT_EQ(p.bar.selectedItem(), "itemMinimized");
    EXPECT_FALSE(a->isChecked());

    // The button keeps following its action after it was added: text, enabled state and
    // visibility.
    action.setText("Open Item");
    action.setEnabled(false);
    EXPECT_EQ(a->text(), "Open Item");
    EXPECT_FALSE(a->isEnabled());
    action.setVisible(false);
    EXPECT_FALSE(a->isVisible());

    p.bar.setSelectedItem(QString());
    EXPECT_EQ(p.bar.selectedItem(), QString());
    EXPECT_EQ(p.bar.item("itemMinimized"), b);
    // The lookup must forget the item at once. Pending deferred deletions are then run inside the
    // test, so b must not be used afterwards.
    p.bar.removeItem(b);
    EXPECT_EQ(p.bar.item("itemMinimized"), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(NavigationBar, CollapsesToAnIconStripUnlessNotCollapsible)
{
    Pane p;
    QSignalSpy spy(&p.bar, &NavigationBar::collapsedChanged);
    QTest::mouseClick(p.bar.findChild<QToolButton*>("navCollapseButton"), Qt::LeftButton);
    EXPECT_TRUE(p.bar.isCollapsed());
    QApplication::processEvents();
    EXPECT_LE(p.bar.width(), 40);
    EXPECT_FALSE(p.bar.groupControl("nbgHome")->isVisible());
    EXPECT_EQ(p.bar.groupButton("nbgHome")->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QTest::mouseClick(p.bar.groupButton("nbgStatistics"), Qt::LeftButton);  // the strip still switches groups
    EXPECT_EQ(p.bar.activeGroup(), "nbgStatistics");

    p.bar.setCollapsed(false);
    QApplication::processEvents();
    EXPECT_GT(p.bar.width(), 40);
    EXPECT_TRUE(p.bar.groupControl("nbgStatistics")->isVisible());
    // One signal for collapsing and one for expanding; switching the group in between adds none.
    EXPECT_EQ(spy.count(), 2);

    p.bar.setCollapsible(false);
    // Once the bar is not collapsible, a request to collapse it is ignored.
    p.bar.setCollapsed(true);
    EXPECT_FALSE(p.bar.isCollapsed());
}

TEST(NavigationBar, ItsSplitterCannotCloseIt)
{
    QSplitter splitter;
    auto* bar = new NavigationBar;
    bar->addGroup("nbgHome", "Home");
    // The splitter takes ownership of both widgets, so neither is deleted here.
    splitter.addWidget(bar);
    splitter.addWidget(new QWidget);
    splitter.resize(800, 400);
    splitter.show();
    QApplication::processEvents();
    EXPECT_FALSE(splitter.isCollapsible(0));
    splitter.setSizes({0, 800});  // dragged fully to the left
    EXPECT_GE(bar->width(), bar->minimumWidth());
    // Needed beside the check above, which would also pass at width 0 if the minimum width were 0.
    EXPECT_GT(bar->width(), 0);
}
