#pragma once

// What the purchase and the sale dialog share (TfrmZentaroCollectionAddPurchase and
// TfrmZentaroCollectionAddSale are twins: their columns differ by the prefix PURCHASE_ or
// SALE_, and their person list by its caption).
//
// The dialog edits the current row of the dataset bound with SetDataSource, which the caller
// has put into insert or edit state, and posts nothing (framework/ZentaroRowDialogs.h gives
// the calling protocol). Its editors: the date, the quantity (a whole number), the value
// (money), the sum (money, read-only, skipped by Tab), the person and the condition (pick
// lists with a "..." button that opens the people or the condition list editor), the
// certificate number and the note.
//
// The sum follows every change of the quantity or the value: 0 unless the value is above 0,
// else the value times the quantity (an empty or 0 quantity counts 1), written into the sum
// column also when it is 0. Opening the dialog does not compute it, so an edited row keeps its
// stored sum until its quantity or value changes.
//
// OK takes the row only when the date, quantity, value, sum, person or note shows something;
// an empty dialog (a row for many items starts empty) keeps the focus on the date. A number or
// date that does not read as one keeps the focus on its editor and says why.

#include <QDialog>

class DataSet;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TZentaroDateEdit;
class TZentaroRowFields;

class TZentaroMoneyRowDialog : public QDialog
{
    Q_OBJECT

public:
    ~TZentaroMoneyRowDialog() override;

    // Binds the editors to the current row of ADataSet (the dialog's data source).
    void SetDataSource(DataSet* ADataSet);
    DataSet* DataSource() const;
    // labMultiAdd shows AText; an empty text hides it.
    void SetMultiAddText(const QString& AText);

    // The sum of a row from the texts of the quantity and value editors.
    static double RowSum(const QString& AQuantity, const QString& AValue);

    QLabel* labMultiAdd = nullptr;
    TZentaroDateEdit* dbeDate = nullptr;
    QLineEdit* dbeQuantity = nullptr;
    QLineEdit* dbeValue = nullptr;
    QLineEdit* dbeSum = nullptr;
    QComboBox* dbeCondition = nullptr;
    QLineEdit* dbeCertificat = nullptr;
    QPlainTextEdit* dbeNote = nullptr;
    QToolButton* btnPeopleList = nullptr;
    QToolButton* btnConditionList = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

public Q_SLOTS:
    void btnOKClick();
    void btnCancelClick();
    // The "..." buttons: the people and the condition list editors.
    void btnPeopleListClick();
    void btnConditionListClick();

protected:
    // APrefix: "PURCHASE_" or "SALE_".
    TZentaroMoneyRowDialog(const QString& APrefix, QWidget* parent);
    // After the Designer form was set up: the person list and the editors the twin names.
    void InitEditors(QComboBox* APerson);
    // The person pick list (dbePurchasedFromName or dbeSoldToName).
    QComboBox* PersonEditor() const { return m_person; }
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    virtual void RetranslateUi() = 0;

private:
    void CalculateSum();

    QString m_prefix;
    QComboBox* m_person = nullptr;
    TZentaroRowFields* m_fields = nullptr;
};
