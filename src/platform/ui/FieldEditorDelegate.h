#pragma once

// The item delegate of grids that edit dataset fields: the editor of a text cell takes at most
// as many characters as the field holds (DataSetModel::MaxLengthRole), so typing into a grid
// never makes a text the post would refuse. Everything else is QStyledItemDelegate's.

#include <QStyledItemDelegate>

class FieldEditorDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Gives an editor with a maxLength property (a line edit) the cell's field size as its
    // limit; other editors and cells without a size are left alone.
    static void capLength(QWidget* editor, const QModelIndex& index);
};
