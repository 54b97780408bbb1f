/*
 * Registers one function that turns a dialog kind into the Run call of the matching window and
 * hands its result back. The multi-add text reaches only the purchase and sale windows.
 */
#include "editing/ZentaroRowDialogWindows.h"

#include "editing/FormZentaroCollectionAddPurchase.h"
#include "editing/FormZentaroCollectionAddQuantity.h"
#include "editing/FormZentaroCollectionAddSale.h"
#include "editing/FormZentaroCollectionMultiEditTable.h"
#include "framework/ZentaroRowDialogs.h"

void installRowDialogWindows()
{
    SetZentaroRowDialogRunner(
        [](TZentaroRowDialog ADialog, DataSet& ARows, QWidget* AParent, const QString& AMultiAddText) {
            switch (ADialog) {
            case TZentaroRowDialog::Quantity:
                return TfrmZentaroCollectionAddQuantity::Run(ARows, AParent);
            case TZentaroRowDialog::Purchase:
                return TfrmZentaroCollectionAddPurchase::Run(ARows, AParent, AMultiAddText);
            case TZentaroRowDialog::Sale:
                return TfrmZentaroCollectionAddSale::Run(ARows, AParent, AMultiAddText);
            }
            // Reached only by a value outside the three cases. With no default label, a compiler
            // can warn when a new enumerator is left out of the switch.
            return false;
        });
    // The grid editor for many items is installed with them.
    installMultiEditTableWindow();
}
