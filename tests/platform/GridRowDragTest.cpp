// Dragging a row of a grid onto another: the row under the pointer becomes current while
// dragging, a drop reports both rows, and a drag from another grid is refused.

#include "platform/ui/GridRowDrag.h"
#include "platform/ui/GridView.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Sends hand-made drag events to a grid's viewport and checks what its GridRowDrag does with them.
// Data made by the grid's own helper goes through enter, move and drop, which must set the current
// row and emit rowDropped once. Data from a second grid's helper and plain text then take the same
// path and must change nothing. The grid has to be exposed first, because the drop point is
// computed from the laid-out rows.
TEST(GridRowDragTest, DropOnARowReportsBothRowsAndTheFocusFollowsThePointer)
{
    QStandardItemModel model(6, 2);
    for (int r = 0; r < 6; ++r)
        model.setItem(r, 0, new QStandardItem(QStringLiteral("Row %1").arg(r)));
    GridView grid;
    grid.setModel(&model);
    grid.resize(300, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    GridRowDrag drag(&grid);
    GridView other;
    GridRowDrag foreign(&other);
    QSignalSpy dropped(&drag, &GridRowDrag::rowDropped);

    QTableView* table = grid.tableView();
    QWidget* viewport = table->viewport();
    // Two pixels below the top edge of row 1, in viewport coordinates, which is where the events
    // are delivered.
    const QPoint onRow1(10, table->rowViewportPosition(1) + 2);
    // The caller owns the drag data; the events below only borrow the pointer.
    const std::unique_ptr<QMimeData> own(drag.createDragData(4));
    QDragEnterEvent enter(onRow1, Qt::MoveAction, own.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(onRow1, Qt::MoveAction, own.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(grid.currentRow(), 1);
    QDropEvent drop(onRow1, Qt::MoveAction, own.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    ASSERT_EQ(dropped.count(), 1);
    // The signal carries the dragged row first and the row dropped on second.
    EXPECT_EQ(dropped.at(0).at(0).toInt(), 4);
    EXPECT_EQ(dropped.at(0).at(1).toInt(), 1);

    // Rows of another grid, and data of no grid, are refused.
    const std::unique_ptr<QMimeData> theirs(foreign.createDragData(2));
    auto text = std::make_unique<QMimeData>();
    // The same number as the row dragged above, but as bare text: a readable number alone must not
    // pass for a row.
    text->setText(QStringLiteral("4"));
    for (QMimeData* data : {theirs.get(), text.get()}) {
        QDragMoveEvent refused(onRow1, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &refused);
        EXPECT_FALSE(refused.isAccepted());
        // Sent even though the move was refused, so the drop has to check the data for itself.
        QDropEvent ignored(onRow1, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &ignored);
    }
    EXPECT_EQ(dropped.count(), 1);
    int row = -1;
    EXPECT_FALSE(drag.draggedRow(theirs.get(), &row));
    // The same data is accepted by the helper that made it, which then writes row 2 into the
    // output.
    EXPECT_TRUE(foreign.draggedRow(theirs.get(), &row));
    EXPECT_EQ(row, 2);
}

} // namespace
