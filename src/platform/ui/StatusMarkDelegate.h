#pragma once

// Status marks: a row of small coloured tiles drawn into a cell, one per status; a status that
// is on is a filled tile (with its label, if any, in a contrasting colour), one that is off a
// frame in its colour. The marks come from a role of the model (a list whose items are QColor
// for an "on" mark, or maps with "color", "on" and "text") or from a provider function.
//
// The geometry is pure (markRect, markAt), so a view can hit-test a click: marks of
// markSize follow each other with a gap of one pixel, from origin inside the cell, in a row,
// or in columns of perColumn marks. A gap pixel hits no mark. A left click on a mark emits
// markClicked unless the click had Shift or Ctrl (then it only selects the row).

#include "platform/ui/GridView.h"

#include <QColor>
#include <QList>
#include <QStyledItemDelegate>
#include <functional>

struct StatusMark
{
    QColor color;
    bool on = false;
    QString text;
};

struct StatusMarkLayout
{
    QSize markSize{32, 16};
    int gap = 1;
    QPoint origin{1, 1};  // from the cell's top left
    int perColumn = 0;    // 0: one row; n: columns of n marks, top to bottom
};

class StatusMarkDelegate : public QStyledItemDelegate, public GridCellHitTest
{
    Q_OBJECT

public:
    using Provider = std::function<QList<StatusMark>(const QModelIndex&)>;

    explicit StatusMarkDelegate(QObject* parent = nullptr);

    void setMarkRole(int role) { m_role = role; }
    void setProvider(Provider provider) { m_provider = std::move(provider); }
    void setLayout(const StatusMarkLayout& layout) { m_layout = layout; }
    const StatusMarkLayout& markLayout() const { return m_layout; }
    // Whether clicks toggle (emit markClicked) and the hand cursor shows over marks.
    void setInteractive(bool on) { m_interactive = on; }

    QList<StatusMark> marks(const QModelIndex& index) const;

    // Pure geometry: mark n (from 0) inside cell, and the mark under pos (-1 for none).
    static QRect markRect(const StatusMarkLayout& layout, const QRect& cell, int n);
    static int markAt(const StatusMarkLayout& layout, const QRect& cell, const QPoint& pos, int count);
    // The mark of index under pos in cell, with this delegate's layout and marks.
    int markAt(const QRect& cell, const QPoint& pos, const QModelIndex& index) const;
    bool isInteractive() const { return m_interactive; }
    bool isClickableAt(const QModelIndex& cell, const QRect& cellRect, const QPoint& pos) const override
    {
        return m_interactive && markAt(cellRect, pos, cell) >= 0;
    }

    static void paintMark(QPainter* painter, const QRect& rect, const StatusMark& mark);
    // Paints the marks of index into cell (also used by the card delegate).
    void paintMarks(QPainter* painter, const QRect& cell, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

Q_SIGNALS:
    void markClicked(const QModelIndex& index, int mark);

private:
    int m_role = Qt::UserRole + 50;
    Provider m_provider;
    StatusMarkLayout m_layout;
    bool m_interactive = true;
};
