/*
 * Shows one model row as a card of stacked lines, where each entry of m_rows displays one column
 * of that row. rowRect and valueRect are the single source of the layout: painting, hit testing
 * and the events passed on all use them with option.rect, so a click lands on what was drawn. An
 * entry may have its own delegate, which then paints its value and gets its mouse and help events.
 * Editors come from the delegate that m_editorSource names for a cell, or else from the base
 * class.
 */
#include "platform/ui/CardDelegate.h"

#include "platform/ui/FieldEditorDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

CardDelegate::CardDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

int CardDelegate::lineHeight(const QStyleOptionViewItem& option) const { return option.fontMetrics.height() + 3; }

// Adds up the heights of the visible rows above r. At a line height of 19, with rows of 1, 2
// (hidden) and 3 lines, the third starts 19 pixels below the top padding and is 57 high. An
// invalid or hidden row gives an empty rectangle, which callers take as "not there".
QRect CardDelegate::rowRect(const QStyleOptionViewItem& option, const QRect& cardRect, int r) const
{
    if (r < 0 || r >= m_rows.size() || !m_rows[r].visible)
        return {};
    const int lh = lineHeight(option);
    int y = cardRect.top() + kPad;
    for (int i = 0; i < r; ++i)
        if (m_rows[i].visible)
            y += m_rows[i].lines * lh;
    return {cardRect.left() + kPad, y, cardRect.width() - 2 * kPad, m_rows[r].lines * lh};
}

// A row without a caption gives its whole width to the value. The empty check comes first because
// it also protects m_rows[r] from an index out of range.
QRect CardDelegate::valueRect(const QStyleOptionViewItem& option, const QRect& cardRect, int r) const
{
    QRect rect = rowRect(option, cardRect, r);
    if (!rect.isEmpty() && !m_rows[r].caption.isEmpty())
        rect.setLeft(rect.left() + m_captionWidth);
    return rect;
}

// Hidden rows cannot be hit, as their rectangle is empty. The caption counts as part of its row;
// the padding around the rows gives -1.
int CardDelegate::rowAt(const QStyleOptionViewItem& option, const QRect& cardRect, const QPoint& pos) const
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (rowRect(option, cardRect, r).contains(pos))
            return r;
    return -1;
}

int CardDelegate::rowOfColumn(int column) const
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].column == column && m_rows[r].visible)
            return r;
    return -1;
}

// Rows with their own delegate are excluded, as that delegate handles their input. m_cellEditable
// is optional and can only forbid: the model's flags must allow editing as well.
bool CardDelegate::isRowEditable(int r, const QModelIndex& cell) const
{
    return r >= 0 && r < m_rows.size() && m_rows[r].visible && !m_rows[r].delegate && cell.isValid()
        && (cell.flags() & Qt::ItemIsEditable) && (cell.flags() & Qt::ItemIsEnabled)
        && (!m_cellEditable || m_cellEditable(cell));
}

void CardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QPalette& pal = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    const QRect card = option.rect.adjusted(1, 1, -1, -1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half pixel puts the center of a one pixel pen on pixel centers, so the antialiased
    // border stays sharp.
    path.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    QColor background = m_colourOf ? m_colourOf(index) : QColor();
    painter->fillPath(path, background.isValid() ? background : pal.color(QPalette::Base));
    if (selected) {
        QColor tint = pal.color(QPalette::Highlight);
        // A faint tint, 40 of 255 or about 16 percent, leaves the card's own background color and
        // the text readable. Hovering uses 14, about 5 percent.
        tint.setAlpha(40);
        painter->fillPath(path, tint);
    } else if (option.state & QStyle::State_MouseOver) {
        QColor tint = pal.color(QPalette::Highlight);
        tint.setAlpha(14);
        painter->fillPath(path, tint);
    }
    // A selected card gets its outline even when borders are switched off.
    if (m_border || selected) {
        painter->setPen(QPen(selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid), selected ? 2 : 1));
        painter->drawPath(path);
    }
    // Ends antialiasing and the border pen before the rows are drawn.
    painter->restore();

    const QModelIndex rowIndex = index.sibling(index.row(), 0);
    // The current card of an editing view shows where it takes input.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // Only the model row is compared, so the card counts as current whichever of its columns holds
    // the current index. Without a view in option.widget no fields are drawn.
    const bool editFields = m_editing && view && view->currentIndex().row() == index.row();
    QColor captionColor = pal.color(QPalette::Text);
    captionColor.setAlphaF(0.6f);
    for (int r = 0; r < m_rows.size(); ++r) {
        const CardRow& row = m_rows[r];
        const QRect rect = rowRect(option, option.rect, r);
        if (rect.isEmpty())
            continue;
        const QModelIndex cell = rowIndex.sibling(rowIndex.row(), row.column);
        const int lh = lineHeight(option);
        if (!row.caption.isEmpty()) {
            painter->setPen(captionColor);
            // Four pixels of the caption column stay free, so a long, elided caption does not
            // touch the value. In a row of several lines the caption sits on the first.
            painter->drawText(QRect(rect.left(), rect.top(), m_captionWidth - 4, lh), Qt::AlignLeft | Qt::AlignVCenter,
                              option.fontMetrics.elidedText(row.caption + QLatin1Char(':'), Qt::ElideRight,
                                                            m_captionWidth - 4));
        }
        const QRect value = valueRect(option, option.rect, r);
        if (editFields && isRowEditable(r, cell)) {
            painter->save();
            // Starts two pixels left of the value, as updateEditorGeometry does, so an opened
            // editor lies over this frame and the text does not jump.
            const QRect field = value.adjusted(-2, 0, 0, -1);
            painter->fillRect(field, pal.color(QPalette::Base));
            painter->setPen(pal.color(QPalette::Mid));
            painter->drawRect(field.adjusted(0, 0, -1, -1));
            painter->restore();
        }
        if (row.delegate) {
            QStyleOptionViewItem cellOption = option;
            cellOption.rect = value;
            // The card as a whole already shows selection and hover. With these flags left on, the
            // row's delegate could paint its own highlight across the value.
            cellOption.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
            cellOption.showDecorationSelected = false;
            row.delegate->paint(painter, cellOption, cell);
            continue;
        }
        painter->setPen(pal.color(QPalette::Text));
        const QString text = cell.data(Qt::DisplayRole).toString();
        if (row.lines <= 1) {
            painter->drawText(QRect(value.left(), value.top(), value.width(), lh), Qt::AlignLeft | Qt::AlignVCenter,
                              option.fontMetrics.elidedText(text, Qt::ElideRight, value.width()));
        } else {
            painter->drawText(value, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        }
    }
}

// Must add up the same rows as rowRect, or the last ones would fall outside the card. Visible rows
// of 1 and 2 lines at a line height of 19 give 57 plus the padding at top and bottom. The index
// plays no part, so the cards are all equally high.
QSize CardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    int lines = 0;
    for (const CardRow& row : m_rows)
        if (row.visible)
            lines += row.lines;
    return {m_cardWidth, lines * lineHeight(option) + 2 * kPad};
}

bool CardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    // Other events, such as key presses, arrive here too; the cast to QMouseEvent is valid only
    // for these three types.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
        || event->type() == QEvent::MouseButtonDblClick) {
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        const int r = rowAt(option, option.rect, pos);
        if (r >= 0 && m_rows[r].delegate) {
            // The row's delegate gets the value's rectangle and the index of its own column, so it
            // works as if it served an ordinary cell. A click on the caption reaches it as well,
            // with a position outside that rectangle.
            QStyleOptionViewItem cellOption = option;
            cellOption.rect = valueRect(option, option.rect, r);
            return m_rows[r].delegate->editorEvent(event, model, cellOption,
                                                   index.sibling(index.row(), m_rows[r].column));
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool CardDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                             const QModelIndex& index)
{
    const int r = rowAt(option, option.rect, event->pos());
    if (r >= 0 && m_rows[r].delegate) {
        QStyleOptionViewItem cellOption = option;
        cellOption.rect = valueRect(option, option.rect, r);
        // When the row's delegate shows no help, the base class gets its turn with the card's own
        // index.
        if (m_rows[r].delegate->helpEvent(event, view, cellOption, index.sibling(index.row(), m_rows[r].column)))
            return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// If the source names this very delegate, null is returned; createEditor and the other editor
// methods would otherwise call themselves without end.
QAbstractItemDelegate* CardDelegate::editorDelegate(const QModelIndex& index) const
{
    QAbstractItemDelegate* source = m_editorSource ? m_editorSource(index) : nullptr;
    return source == this ? nullptr : source;
}

// An editor has to be filled and read by the delegate that made it. createEditor, setEditorData
// and setModelData each ask editorDelegate anew, so the source must give the same answer for an
// index as long as its editor is open.
QWidget* CardDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (QAbstractItemDelegate* source = editorDelegate(index))
        return source->createEditor(parent, option, index);
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // Applies to editors made by the base class only; one from another delegate is returned as
    // that delegate built it.
    FieldEditorDelegate::capLength(editor, index);
    return editor;
}

void CardDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (QAbstractItemDelegate* source = editorDelegate(index))
        source->setEditorData(editor, index);
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void CardDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (QAbstractItemDelegate* source = editorDelegate(index))
        source->setModelData(editor, model, index);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

void CardDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex&) const
{
    // option.rect is the row's value (GridView's card list places a cell there).
    if (option.rect.isEmpty())
        return;
    // An editor taller than the row (a line edit's frame) grows around it.
    QRect rect = option.rect.adjusted(-2, 0, 0, 0);
    const int want = editor->sizeHint().height();
    if (want > rect.height()) {
        // For a row 19 high and an editor that wants 24, the top moves up by 5 / 2 = 2 and the
        // remaining 3 pixels go below. setTop leaves the bottom edge in place and so changes the
        // height, which is why the height is set after it.
        rect.setTop(rect.top() - (want - rect.height()) / 2);
        rect.setHeight(want);
    }
    editor->setGeometry(rect);
}
