#pragma once

// "Add Quantity" for many items: which columns of the items' holding rows to change and their
// new values, whether to edit the existing row of the chosen condition or add a new one, and
// whether the statuses follow the quantities. As in "Multi Edit" every value editor is paired
// with a check box by a tag and the collection page does the writing; the condition
// (dbeCondition, tag -1) has no box and is read on its own.
//
// The dialog opens with every box unticked although the quantity and value editors show 0;
// typing into an editor ticks its box, emptying it unticks it. The certification, album and
// location lists are read when the user first enters, types into or clicks them, the
// conditions when the user first types into or clicks them.

#include "framework/ZentaroMultiEditDialogs.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmZentaroCollectionMultiEditQuantity;
}
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class TZentaroMultiEditPairs;

class TfrmZentaroCollectionMultiEditQuantity : public QDialog, public TZentaroMultiEditQuantityDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroCollectionMultiEditQuantity(QWidget* parent = nullptr);
    ~TfrmZentaroCollectionMultiEditQuantity() override;

    // TZentaroMultiEditQuantityDialog
    bool Exec() override;
    QList<int> TickedTags() const override;
    QString GetFieldName(int ATag) const override;
    QString GetEditValue(int ATag) const override;
    bool EditExisting() const override;
    QVariant ConditionId() const override;
    QString ConditionName() const override;
    bool ChangeStatuses() const override;
    void SetChangeStatuses(bool AOn) override;
    void SetMultiAddText(const QString& AText) override;
    QString CertifiedByText() const override;
    QString AlbumText() const override;
    QString Location1Text() const override;

    TZentaroMultiEditPairs& Pairs() const { return *m_pairs; }

    QFrame* panData = nullptr;
    QComboBox* dbeCondition = nullptr;
    QRadioButton* rbEdit = nullptr;
    QRadioButton* rbInsert = nullptr;
    QCheckBox* chkChangeStatuses = nullptr;
    QLabel* labMultiAdd = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

public Q_SLOTS:
    void btnOKClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmZentaroCollectionMultiEditQuantity> ui;
    TZentaroMultiEditPairs* m_pairs = nullptr;
};
