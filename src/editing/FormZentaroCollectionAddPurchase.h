#pragma once

// "Add Purchase": one purchase of an item, in the columns of CON_COLLECTION_PURCHASES
// (PURCHASE_DATE, PURCHASE_QUANTITY, PURCHASE_VALUE, PURCHASE_SUM, PEO_ID (the person it was
// bought from), CON_ID, CERTIFICAT_NO, NOTE). The dialog edits the current row of the caller's
// dataset and posts nothing; the calling protocol is in framework/ZentaroRowDialogs.h, the
// behaviour the twins share in editing/ZentaroMoneyRowDialog.h.
//
//   rows.insert();   // or rows.edit()
//   if (TfrmZentaroCollectionAddPurchase::Run(rows, this))
//       ...post the row (PostRecord), save...
//   else
//       rows.cancel();

#include "editing/ZentaroMoneyRowDialog.h"

#include <memory>

namespace Ui {
class TfrmZentaroCollectionAddPurchase;
}

class TfrmZentaroCollectionAddPurchase : public TZentaroMoneyRowDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroCollectionAddPurchase(QWidget* parent = nullptr);
    ~TfrmZentaroCollectionAddPurchase() override;

    // Shows the dialog modally over AParent on the current row of ARows (in insert or edit
    // state); AMultiAddText, when not empty, in labMultiAdd. True for OK.
    static bool Run(DataSet& ARows, QWidget* AParent, const QString& AMultiAddText = QString());

    QComboBox* dbePurchasedFromName = nullptr;  // "Purchased From:"

protected:
    void RetranslateUi() override;

private:
    std::unique_ptr<Ui::TfrmZentaroCollectionAddPurchase> ui;
};
