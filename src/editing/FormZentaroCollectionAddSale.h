#pragma once

// "Add Sale": one sale of an item, in the columns of CON_COLLECTION_SALES (SALE_DATE,
// SALE_QUANTITY, SALE_VALUE, SALE_SUM, PEO_ID (the person it was sold to), CON_ID,
// CERTIFICAT_NO, NOTE). The dialog edits the current row of the caller's dataset and posts
// nothing; the calling protocol is in framework/ZentaroRowDialogs.h, the behaviour the twins
// share in editing/ZentaroMoneyRowDialog.h.
//
//   rows.insert();   // or rows.edit()
//   if (TfrmZentaroCollectionAddSale::Run(rows, this))
//       ...post the row (PostRecord), save...
//   else
//       rows.cancel();

#include "editing/ZentaroMoneyRowDialog.h"

#include <memory>

namespace Ui {
class TfrmZentaroCollectionAddSale;
}

class TfrmZentaroCollectionAddSale : public TZentaroMoneyRowDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroCollectionAddSale(QWidget* parent = nullptr);
    ~TfrmZentaroCollectionAddSale() override;

    // Shows the dialog modally over AParent on the current row of ARows (in insert or edit
    // state); AMultiAddText, when not empty, in labMultiAdd. True for OK.
    static bool Run(DataSet& ARows, QWidget* AParent, const QString& AMultiAddText = QString());

    QComboBox* dbeSoldToName = nullptr;  // "Sold To:"

protected:
    void RetranslateUi() override;

private:
    std::unique_ptr<Ui::TfrmZentaroCollectionAddSale> ui;
};
