/*
 * Puts one table view through the touch, hybrid and classic modes and checks its scroll step and
 * bar styling after each.
 */
#include "platform/ui/ScrollbarMode.h"

#include <QScroller>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

TEST(ScrollbarMode, EachModeGivesItsScrollingAndCanBeUndone)
{
    QTableView view;
    ui::applyScrollbarMode(&view, ui::ScrollbarMode::Touch);
    EXPECT_EQ(view.verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
    EXPECT_TRUE(QScroller::hasScroller(view.viewport()));
    EXPECT_FALSE(view.verticalScrollBar()->styleSheet().isEmpty()) << "thin bars";

    // The view is reused, so an empty style sheet here means the touch styling was taken off.
    ui::applyScrollbarMode(&view, ui::ScrollbarMode::Hybrid);
    EXPECT_EQ(view.verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
    EXPECT_TRUE(view.verticalScrollBar()->styleSheet().isEmpty());

    ui::applyScrollbarMode(&view, ui::ScrollbarMode::Classic);
    EXPECT_EQ(view.verticalScrollMode(), QAbstractItemView::ScrollPerItem);
    EXPECT_TRUE(view.verticalScrollBar()->styleSheet().isEmpty());
    // A null view must be tolerated.
    ui::applyScrollbarMode(nullptr, ui::ScrollbarMode::Touch);
}
