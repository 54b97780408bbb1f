#pragma once

// The small dialog of one quantity-template row ("Add Record", also when editing): the
// condition, chosen from the condition list or typed. A typed name that is no condition of
// the list chooses nothing.

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmZentaroListQuantityAdd;
}

class QComboBox;
class QLabel;
class QPushButton;
class DataSet;

class TfrmZentaroListQuantityAdd : public QDialog
{
    Q_OBJECT

public:
    // AConditions: the condition list (ID, NAME), read when the dialog is made.
    explicit TfrmZentaroListQuantityAdd(DataSet* AConditions, QWidget* parent = nullptr);
    ~TfrmZentaroListQuantityAdd() override;

    // ---- components (object names are the component names)
    QLabel* labCondition = nullptr;
    QComboBox* dbeCondition = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Shows the condition with that ID (none for a null ID).
    void setConditionId(const QVariant& AID);
    // The ID of the condition whose name is in the box, trimmed; null when the box is empty or
    // names no condition of the list.
    QVariant conditionId() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    std::unique_ptr<Ui::TfrmZentaroListQuantityAdd> ui;
};
