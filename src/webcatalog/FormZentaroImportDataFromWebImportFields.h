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

#include "webcatalog/ZentaroFieldChoiceDialog.h"
#include "webcatalog/ZentaroImportFields.h"

class TfrmZentaroImportDataFromWebImportFields : public TZentaroFieldChoiceDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroImportDataFromWebImportFields(QWidget* parent = nullptr);

    // The review form whose flags are shown; set before showing.
    TZentaroImportFieldFlags* frmZentaroImportDataFromWeb = nullptr;

    // Sets each flag from the list: what the review does on OK.
    void ApplyFieldList(TZentaroImportFieldFlags& AFlags) const;

protected:
    // Every field but the main pictures.
    bool FieldOffered(const QString& AIndex) const override;
    bool FieldSelected(const QString& AIndex) const override;
    QString Title() const override;
};
