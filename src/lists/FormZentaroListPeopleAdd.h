#pragma once

// One person added or edited: edits bound to the current row of the people list, which the
// caller has put into insert or edit state. The dialog never posts: it answers Accepted (OK,
// with a name that is not blank) or Rejected, and the caller posts or cancels the row.

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmZentaroListPeopleAdd;
}
class DataSet;
class FieldBinding;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmZentaroListPeopleAdd : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroListPeopleAdd(QWidget* parent = nullptr);
    ~TfrmZentaroListPeopleAdd() override;

    // Binds the edits to the people list ("dsPeople"): NAME, PHONE, EMAIL, ADDRESS, NOTE.
    void SetDataSource(DataSet* ADataSet);

    QLineEdit* dbeName = nullptr;
    QLineEdit* dbePhone = nullptr;
    QLineEdit* dbeEmail = nullptr;
    QPlainTextEdit* dbeAddress = nullptr;
    QPlainTextEdit* dbeNote = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

public Q_SLOTS:
    void btnOKClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmZentaroListPeopleAdd> ui;
    QList<FieldBinding*> m_bindings;
};
