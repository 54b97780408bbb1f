/*
 * Caps typing at the field size: createEditor() lets the base class build the editor, then
 * capLength() sets the limit from the model.
 */
#include "platform/ui/FieldEditorDelegate.h"

#include "platform/data/DataSetModel.h"

QWidget* FieldEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    capLength(editor, index);
    return editor;
}

void FieldEditorDelegate::capLength(QWidget* editor, const QModelIndex& index)
{
    if (!editor)
        return;
    // A role without a value gives 0 through toInt(), which sets no limit.
    const int size = index.data(DataSetModel::MaxLengthRole).toInt();
    if (size > 0 && editor->metaObject()->indexOfProperty("maxLength") >= 0)
        editor->setProperty("maxLength", size);
}
