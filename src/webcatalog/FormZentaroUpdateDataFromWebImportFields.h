#pragma once

// "Select Fields for Update": which of the 23 updatable fields an "Update Records" run may
// change, as a check list sorted by caption (typing jumps to a caption). Shows the field choice
// it is given and, on OK, is read back into it.
//
//   TfrmZentaroUpdateDataFromWebImportFields dialog(this);
//   dialog.frmZentaroUpdateDataFromWeb = &choice;        // a TUpdateFieldChoice
//   if (dialog.exec() == QDialog::Accepted)
//       dialog.ApplyFieldList(choice);

#include "data/ZentaroUpdateFromWeb.h"

#include <QDialog>
#include <QStringList>

class DataSetModel;
class MemDataSet;
class QPushButton;
class QTableView;

class TfrmZentaroUpdateDataFromWebImportFields : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroUpdateDataFromWebImportFields(QWidget* parent = nullptr);
    ~TfrmZentaroUpdateDataFromWebImportFields() override;

    // The field choice whose flags are shown; set before showing.
    const TUpdateFieldChoice* frmZentaroUpdateDataFromWeb = nullptr;

    // Selected, ParameterName, SortOrder, Position, ParameterFieldIndex.
    MemDataSet* cdsFieldList = nullptr;
    DataSetModel* dsFieldList = nullptr;
    QTableView* dbgFieldList = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Fills the list from cdsImportCoinFields and the flags (done when the dialog is shown).
    void FillFieldList();
    // Sets each flag from the list: what the wizard does on OK.
    void ApplyFieldList(TUpdateFieldChoice& AChoice) const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
};
