#pragma once

// The small dialog of one condition name ("Add Record", also when editing). The name is at
// most 50 characters, the size of the column; the box takes no more.

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmZentaroListConditionAdd;
}
class QLineEdit;
class QPushButton;

class TfrmZentaroListConditionAdd : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroListConditionAdd(QWidget* parent = nullptr);
    ~TfrmZentaroListConditionAdd() override;

    // ---- components (object names are the component names)
    QLineEdit* dbeCondition = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmZentaroListConditionAdd> ui;
};
