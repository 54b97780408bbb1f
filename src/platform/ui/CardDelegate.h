#pragma once

// Paints a record as a card: lines of "caption: value" for chosen columns of the row, and rows
// painted by a delegate of their own (a picture, status marks) that may span several lines.
// Used by the card mode of GridView, whose list shows one item per record (the model's first
// column); every line reads its value from the same row's column.
//
// Editing: the editor of a card row is made, filled, placed and read back by the editor
// source's delegate for that row's cell (GridView gives its table's), else as
// QStyledItemDelegate does. While editing is on, the current card shows its editable rows as
// edit fields.

#include <QColor>
#include <QList>
#include <QPointer>

#include <functional>
#include <QStyledItemDelegate>

struct CardRow
{
    int column = 0;
    QString caption;          // empty: the value spans the whole width
    int lines = 1;            // height in text lines
    QAbstractItemDelegate* delegate = nullptr;  // paints the value (picture, marks); null: text
    bool visible = true;
};

class CardDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CardDelegate(QObject* parent = nullptr);

    void setRows(const QList<CardRow>& rows) { m_rows = rows; }
    QList<CardRow> rows() const { return m_rows; }
    void setCardWidth(int width) { m_cardWidth = width; }
    int cardWidth() const { return m_cardWidth; }
    void setCaptionWidth(int width) { m_captionWidth = width; }
    int captionWidth() const { return m_captionWidth; }
    void setShowBorder(bool on) { m_border = on; }
    // The background of a card (an invalid colour: the view's base colour).
    void setCardColour(std::function<QColor(const QModelIndex&)> colourOf) { m_colourOf = std::move(colourOf); }
    bool showBorder() const { return m_border; }
    // The delegate that edits a cell of a card row (null: this one's own default editors).
    void setEditorSource(std::function<QAbstractItemDelegate*(const QModelIndex&)> source)
    {
        m_editorSource = std::move(source);
    }
    // Whether a cell may be edited beyond what the model allows (null: every cell).
    void setCellEditable(std::function<bool(const QModelIndex&)> editable) { m_cellEditable = std::move(editable); }
    void setEditing(bool on) { m_editing = on; }
    bool editing() const { return m_editing; }
    // The shown row that shows model column column, -1 for none.
    int rowOfColumn(int column) const;
    // Whether row r takes an in-place editor for cell: shown, painted as text, cell editable.
    bool isRowEditable(int r, const QModelIndex& cell) const;

    int lineHeight(const QStyleOptionViewItem& option) const;
    // Rectangle of row r (index into rows()) inside a card at cardRect (hidden rows: empty).
    QRect rowRect(const QStyleOptionViewItem& option, const QRect& cardRect, int r) const;
    // The row under pos, -1 for none.
    int rowAt(const QStyleOptionViewItem& option, const QRect& cardRect, const QPoint& pos) const;
    // The value rectangle of a row (after its caption).
    QRect valueRect(const QStyleOptionViewItem& option, const QRect& cardRect, int r) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Mouse events go on to the delegate of the row under the mouse, with that row's rectangle.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // The editor of a card row's cell (index is the cell, option.rect the row's value).
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    QList<CardRow> m_rows;
    int m_cardWidth = 240;
    int m_captionWidth = 90;
    bool m_border = true;
    std::function<QColor(const QModelIndex&)> m_colourOf;
    std::function<QAbstractItemDelegate*(const QModelIndex&)> m_editorSource;
    std::function<bool(const QModelIndex&)> m_cellEditable;
    bool m_editing = false;
    QAbstractItemDelegate* editorDelegate(const QModelIndex& index) const;
    static constexpr int kPad = 6;
};
