#pragma once

// The country editor: the user's countries of the open collection (CON_COUNTRY). Changes stay
// cached until "Save and close"; renamed countries are copied into the items that use them in
// the same transaction (COU_NAME of CON_COLLECTION). Result Accepted after a successful save,
// Rejected otherwise; bRename tells whether any country was renamed.
//
//   TfrmZentaroListCountry dlg(mainWindow);   // on DMZentaroList->tabCountry
//   if (dlg.exec() == QDialog::Accepted && dlg.bRename) ...refresh the active page...

#include "lists/ZentaroNameListEditor.h"

class TfrmZentaroListCountry : public TZentaroNameListEditor
{
    Q_OBJECT

public:
    explicit TfrmZentaroListCountry(const TZentaroListSource& ASource, QWidget* parent = nullptr);
    // On the lookup-list module's list (CountryListSource).
    explicit TfrmZentaroListCountry(QWidget* parent = nullptr);

protected:
    QString captionText() const override { return tr("Country"); }
    QString addGroupText() const override { return tr("Country to Add"); }
    QString inUseText() const override { return tr("You cannot delete country which is already used in data."); }
    QString confirmDeleteText() const override { return tr("Are you sure that you want to delete selected country?"); }
    // Used by an item, or the default country of new items (which a new item could then not
    // be saved with).
    bool isInUse(int AID) const override;
    void saveSteps(TZentaroSave& ASave) override;
};
