#pragma once

// "Select Fields for Import": which fields of the found records the insert writes, as a check
// list of the choosable fields (never the main pictures). Shows and, on OK, is read back into the
// flags of the review form it is given (frmZentaroImportDataFromWeb), see ZentaroImportFields.h.
//
//   TfrmZentaroImportDataFromWebImportFields dialog(this);
//   dialog.frmZentaroImportDataFromWeb = this;          // the review, a TZentaroImportFieldFlags
//   if (dialog.exec() == QDialog::Accepted) {
//       dialog.ApplyFieldList(*this);
//       ShowIgnoredFields();                             // IgnoredImportFieldsText(*this)
//   }

#include "webcatalog/ZentaroImportFields.h"

#include <QDialog>
#include <QStringList>

class DataSetModel;
class MemDataSet;
class QPushButton;
class QTableView;

class TfrmZentaroImportDataFromWebImportFields : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroImportDataFromWebImportFields(QWidget* parent = nullptr);
    ~TfrmZentaroImportDataFromWebImportFields() override;

    // The review form whose flags are shown; set before showing.
    TZentaroImportFieldFlags* frmZentaroImportDataFromWeb = nullptr;

    // Selected, ParameterName, SortOrder, Position, ParameterFieldIndex.
    MemDataSet* cdsFieldList = nullptr;
    DataSetModel* dsFieldList = nullptr;
    QTableView* dbgFieldList = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Fills the list from cdsImportCoinFields and the flags (done when the dialog is shown).
    void FillFieldList();
    // Sets each flag from the list: what the review does on OK.
    void ApplyFieldList(TZentaroImportFieldFlags& AFlags) const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    QStringList FstFieldNames;
};
