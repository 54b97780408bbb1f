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
#include "webcatalog/ZentaroFieldChoiceDialog.h"

class TfrmZentaroUpdateDataFromWebImportFields : public TZentaroFieldChoiceDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroUpdateDataFromWebImportFields(QWidget* parent = nullptr);

    // The field choice whose flags are shown; set before showing.
    const TUpdateFieldChoice* frmZentaroUpdateDataFromWeb = nullptr;

    // Sets each flag from the list: what the wizard does on OK.
    void ApplyFieldList(TUpdateFieldChoice& AChoice) const;

protected:
    // The 23 updatable fields.
    bool FieldOffered(const QString& AIndex) const override;
    bool FieldSelected(const QString& AIndex) const override;
    QString Title() const override;
};
