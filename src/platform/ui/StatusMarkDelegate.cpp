/*
 * Draws a cell's status marks as small tiles and turns mouse positions back into mark numbers.
 * Painting, size hints, clicks and tool tips all fetch the marks through marks() and place them
 * with markRect(), so what is drawn and what is hit agree as long as the source returns the same
 * list. A mark is known by its position in that list, and this number is what markClicked carries.
 */
#include "platform/ui/StatusMarkDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

StatusMarkDelegate::StatusMarkDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

// A provider, once set, replaces the model role entirely. Nothing is cached: the list is built
// anew for each paint, hit test and size hint, so a provider should be quick.
QList<StatusMark> StatusMarkDelegate::marks(const QModelIndex& index) const
{
    if (m_provider)
        return m_provider(index);
    QList<StatusMark> list;
    const QVariantList values = index.data(m_role).toList();
    for (const QVariant& v : values) {
        StatusMark m;
        if (v.typeId() == QMetaType::QColor) {
            m.color = v.value<QColor>();
            m.on = true;
        } else {
            // An item that is neither a colour nor a map gives an empty map and so an "off" mark
            // without a valid colour; it still takes its place, which keeps the numbers of later
            // marks in step with the model's list.
            const QVariantMap map = v.toMap();
            m.color = map.value(QStringLiteral("color")).value<QColor>();
            m.on = map.value(QStringLiteral("on")).toBool();
            m.text = map.value(QStringLiteral("text")).toString();
        }
        list.append(m);
    }
    return list;
}

// With the default layout the pitch is 33 by 17 pixels, so mark 2 of a row starts at (67, 1) from
// the cell's corner. With perColumn 3, mark 4 falls in column 1, row 1, and starts at (34, 18).
QRect StatusMarkDelegate::markRect(const StatusMarkLayout& layout, const QRect& cell, int n)
{
    const int pitchX = layout.markSize.width() + layout.gap;
    const int pitchY = layout.markSize.height() + layout.gap;
    const int col = layout.perColumn > 0 ? n / layout.perColumn : n;
    const int row = layout.perColumn > 0 ? n % layout.perColumn : 0;
    return {cell.left() + layout.origin.x() + col * pitchX, cell.top() + layout.origin.y() + row * pitchY,
            layout.markSize.width(), layout.markSize.height()};
}

int StatusMarkDelegate::markAt(const StatusMarkLayout& layout, const QRect& cell, const QPoint& pos, int count)
{
    for (int n = 0; n < count; ++n)
        if (markRect(layout, cell, n).contains(pos))
            return n;
    return -1;
}

void StatusMarkDelegate::paintMark(QPainter* painter, const QRect& rect, const StatusMark& mark)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    if (mark.on) {
        painter->fillRect(rect, mark.color);
    } else {
        painter->fillRect(rect, QColor(255, 255, 255, 180));
        // The frame is 2 pixels thick from a height of 12 on, and 1 pixel on smaller tiles.
        const int frame = rect.height() >= 12 ? 2 : 1;
        painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), frame), mark.color);
        // QRect::bottom() is the last row inside the rectangle, hence the + 1: for a tile with
        // rows 0 to 15 and a frame of 2, the fill starts at row 14 and covers 14 and 15.
        painter->fillRect(QRect(rect.left(), rect.bottom() - frame + 1, rect.width(), frame), mark.color);
        painter->fillRect(QRect(rect.left(), rect.top(), frame, rect.height()), mark.color);
        painter->fillRect(QRect(rect.right() - frame + 1, rect.top(), frame, rect.height()), mark.color);
    }
    if (!mark.text.isEmpty()) {
        QFont f = painter->font();
        // The font follows the tile's height, 9 pixels for a 16 pixel tile, but never drops below
        // 7.
        f.setPixelSize(qMax(7, rect.height() - 7));
        f.setBold(mark.on);
        painter->setFont(f);
        const bool lightFill = mark.on && mark.color.lightness() > 150;
        painter->setPen(mark.on ? (lightFill ? Qt::black : Qt::white) : mark.color.darker(120));
        painter->drawText(rect, Qt::AlignCenter, painter->fontMetrics().elidedText(mark.text, Qt::ElideRight,
                                                                                   rect.width() - 2));
    }
    painter->restore();
}

void StatusMarkDelegate::paintMarks(QPainter* painter, const QRect& cell, const QModelIndex& index) const
{
    const QList<StatusMark> list = marks(index);
    painter->save();
    // Marks that do not fit are cut at the cell's edge; intersecting keeps any clip the caller has
    // already set.
    painter->setClipRect(cell, Qt::IntersectClip);
    for (int n = 0; n < list.size(); ++n)
        paintMark(painter, markRect(m_layout, cell, n), list[n]);
    painter->restore();
}

void StatusMarkDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The style still draws background, selection and focus, but the cell's display text must go
    // or it would show beneath the marks.
    opt.text.clear();
    opt.features &= ~QStyleOptionViewItem::HasDisplay;
    const QWidget* w = option.widget;
    (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    paintMarks(painter, option.rect, index);
}

// An empty cell is measured as if it had one mark, so its row does not collapse. Three default
// marks in one row need 100 by 19 pixels: the last tile ends at x 98, plus 2, and the height is 1
// + 17 + 1. With perColumn 2 the same three need 67 by 36.
QSize StatusMarkDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const int count = qMax(1, int(marks(index).size()));
    // The highest number always lies in the rightmost column, so its right edge gives the width
    // for rows and columns alike.
    const QRect last = markRect(m_layout, QRect(), count - 1);
    const QRect first = markRect(m_layout, QRect(), 0);
    const int across = m_layout.perColumn > 0 ? qMin(count, m_layout.perColumn) : 1;
    return {last.right() + 2, first.top() + across * (m_layout.markSize.height() + m_layout.gap) + 1};
}

int StatusMarkDelegate::markAt(const QRect& cell, const QPoint& pos, const QModelIndex& index) const
{
    return markAt(m_layout, cell, pos, int(marks(index).size()));
}

bool StatusMarkDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    if (!m_interactive)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    if (event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton && !(me->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
            const int n = markAt(option.rect, me->position().toPoint(), index);
            if (n >= 0)
                Q_EMIT markClicked(index, n);
        }
    }
    // The press goes on to the base class even after a mark was hit; the signal is sent first and
    // does not consume the event.
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool StatusMarkDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip) {
        // The list is fetched once, so the number found and the text shown come from the same
        // marks. The tip gives the whole label, which the tile may show elided.
        const QList<StatusMark> list = marks(index);
        const int n = markAt(m_layout, option.rect, event->pos(), int(list.size()));
        if (n >= 0 && !list[n].text.isEmpty()) {
            QToolTip::showText(event->globalPos(), list[n].text, view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
