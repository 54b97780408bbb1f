/*
 * Turns left-button presses and moves on a grid's table viewport into row drags, working as an
 * event filter on that viewport. A press remembers the row and the place, a move beyond the
 * system's drag distance starts a QDrag, and the drag events come back through the same filter
 * until a drop ends in rowDropped. The model is never touched here, so moving the row is up to
 * whoever receives that signal.
 */
#include "platform/ui/GridRowDrag.h"

#include "platform/ui/GridView.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableView>

namespace {
const char* const kRowFormat = "application/x-zentaro-grid-row";
}

GridRowDrag::GridRowDrag(GridView* AGrid) : QObject(AGrid), m_grid(AGrid)
{
    QWidget* viewport = m_grid->tableView()->viewport();
    viewport->setAcceptDrops(true);
    viewport->installEventFilter(this);
}

QMimeData* GridRowDrag::createDragData(int ARow) const
{
    auto* data = new QMimeData;
    // The helper's address says which grid the row came from.
    data->setData(QString::fromLatin1(kRowFormat), QByteArray::number(quintptr(this)) + ' ' + QByteArray::number(ARow));
    return data;
}

// Accepts data only with the helper's format, exactly two parts and this helper's own address:
// "1234 7" is row 7 for the helper at address 1234. ARow may already be overwritten when the
// result is false, so look at the result first.
bool GridRowDrag::draggedRow(const QMimeData* AData, int* ARow) const
{
    if (!AData || !AData->hasFormat(QString::fromLatin1(kRowFormat)))
        return false;
    const QList<QByteArray> parts = AData->data(QString::fromLatin1(kRowFormat)).split(' ');
    if (parts.size() != 2 || parts[0] != QByteArray::number(quintptr(this)))
        return false;
    bool ok = false;
    *ARow = parts[1].toInt(&ok);
    return ok && *ARow >= 0;
}

bool GridRowDrag::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Only the mouse and the drag events concern the helper; other events (also those the
    // viewport gets while the grid is being destroyed) pass untouched.
    switch (AEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        break;
    default:
        return QObject::eventFilter(AWatched, AEvent);
    }
    QTableView* table = m_grid->tableView();
    if (AWatched != table->viewport())
        return QObject::eventFilter(AWatched, AEvent);
    switch (AEvent->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(AEvent);
        // Another button, or a press below the last row (rowAt gives -1), leaves no row to drag,
        // and the moves that follow start nothing.
        m_pressRow = me->button() == Qt::LeftButton ? table->rowAt(me->position().toPoint().y()) : -1;
        m_pressPos = me->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(AEvent);
        if (m_pressRow < 0 || !(me->buttons() & Qt::LeftButton)
            || (me->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            break;
        const int row = m_pressRow;
        // Cleared before exec, which runs its own event loop until the drop, so one press cannot
        // start a second drag meanwhile.
        m_pressRow = -1;
        Q_EMIT dragStarted(row);
        auto* drag = new QDrag(table->viewport());
        drag->setMimeData(createDragData(row));
        drag->exec(Qt::MoveAction);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressRow = -1;
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* de = static_cast<QDragMoveEvent*>(AEvent);
        int from = -1;
        // Foreign data is refused here, and returning true keeps the table view from handling the
        // event itself.
        if (!draggedRow(de->mimeData(), &from)) {
            de->ignore();
            return true;
        }
        // The focus follows the pointer, so the user sees where the row will land.
        const int under = table->rowAt(de->position().toPoint().y());
        if (under >= 0)
            m_grid->setCurrentRow(under);
        de->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* de = static_cast<QDropEvent*>(AEvent);
        int from = -1;
        if (!draggedRow(de->mimeData(), &from)) {
            de->ignore();
            return true;
        }
        const int under = table->rowAt(de->position().toPoint().y());
        de->acceptProposedAction();
        if (under >= 0)
            Q_EMIT rowDropped(from, under);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(AWatched, AEvent);
}
