#pragma once

// "Multi Edit": which columns of the selected items to change, and their new values. Each
// value editor is paired with a check box by a tag; the collection page asks, for every ticked
// tag, the column (GetFieldName) and the value as text (GetEditValue), and writes them into the
// items itself: the dialog touches no data. The picture boxes carry the tag -50 and the column
// "IMAGE" and are read on their own.
//
//   TfrmZentaroCollectionMultiEdit dialog(this);
//   if (dialog.Exec())
//       for (int tag : dialog.TickedTags())
//           write(dialog.GetFieldName(tag), dialog.GetEditValue(tag));
//
// Typing into an editor ticks its box, emptying it unticks it; unticking a box clears its
// editor, while ticking an empty one asks to empty the column. The pick lists read their rows
// when the user first presses a key in or clicks them.

#include "framework/ZentaroMultiEditDialogs.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmZentaroCollectionMultiEdit;
}
class QCheckBox;
class QPushButton;
class QTabWidget;
class TZentaroMultiEditPairs;

class TfrmZentaroCollectionMultiEdit : public QDialog, public TZentaroMultiEditDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroCollectionMultiEdit(QWidget* parent = nullptr);
    ~TfrmZentaroCollectionMultiEdit() override;

    // TZentaroMultiEditDialog
    bool Exec() override;
    QList<int> TickedTags() const override;
    QString GetFieldName(int ATag) const override;
    QString GetEditValue(int ATag) const override;
    bool RemoveImagesFront() const override;
    bool RemoveImagesBack() const override;
    bool RemoveImagesAdditional() const override;

    TZentaroMultiEditPairs& Pairs() const { return *m_pairs; }

    QTabWidget* pcMain = nullptr;
    QCheckBox* chkRemoveImagesFront = nullptr;
    QCheckBox* chkRemoveImagesBack = nullptr;
    QCheckBox* chkRemoveImagesAdditional = nullptr;
    QPushButton* btnClearAll = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

public Q_SLOTS:
    void btnClearAllClick();
    void btnSaveClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The six captions the user may rename in the settings.
    void SetCustomFieldName();

    std::unique_ptr<Ui::TfrmZentaroCollectionMultiEdit> ui;
    TZentaroMultiEditPairs* m_pairs = nullptr;
};
