/*
 * Hands the framework one factory for each of the two many-item dialogs, so it can create them
 * without knowing the form classes; every call builds a new dialog that the caller owns.
 */
#include "editing/ZentaroMultiEditWindows.h"

#include "editing/FormZentaroCollectionMultiEdit.h"
#include "editing/FormZentaroCollectionMultiEditQuantity.h"
#include "framework/ZentaroMultiEditDialogs.h"

void installMultiEditWindows()
{
    SetZentaroMultiEditDialogs(
        [](QWidget* AParent) -> std::unique_ptr<TZentaroMultiEditDialog> {
            return std::make_unique<TfrmZentaroCollectionMultiEdit>(AParent);
        },
        [](QWidget* AParent) -> std::unique_ptr<TZentaroMultiEditQuantityDialog> {
            return std::make_unique<TfrmZentaroCollectionMultiEditQuantity>(AParent);
        });
}
