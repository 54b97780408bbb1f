#pragma once

// Dragging a row of a grid's table onto another row of the same table, to reorder a list:
// while dragging, the row under the pointer becomes the current row; a drop on a row reports
// the row the drag started on and the row it was dropped on. Drags from elsewhere (another
// grid, another program) are refused.
//
//   auto* drag = new GridRowDrag(grid);
//   connect(drag, &GridRowDrag::rowDropped, this, [](int from, int to) { ... });

#include <QObject>
#include <QPoint>

class GridView;
class QMimeData;

class GridRowDrag : public QObject
{
    Q_OBJECT

public:
    explicit GridRowDrag(GridView* AGrid);

    // The data a drag of row ARow carries, and the row a drop of AData brings (false when the
    // data did not come from this grid).
    QMimeData* createDragData(int ARow) const;
    bool draggedRow(const QMimeData* AData, int* ARow) const;

Q_SIGNALS:
    void dragStarted(int ARow);
    void rowDropped(int AFromRow, int AToRow);

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    GridView* m_grid;
    int m_pressRow = -1;
    QPoint m_pressPos;
};
