/*
 * Stores three dialog factories in one shared struct and calls them on request, so the page works
 * with interfaces alone. Each create call makes a new dialog that the caller owns through the
 * returned pointer.
 */
#include "framework/ZentaroMultiEditDialogs.h"

namespace {
struct TFactories
{
    TZentaroMultiEditDialogFactory items;
    TZentaroMultiEditQuantityDialogFactory quantities;
    TZentaroMultiEditTableDialogFactory table;
};
TFactories& factories()
{
    static TFactories installed;
    return installed;
}
} // namespace

void SetZentaroMultiEditDialogs(TZentaroMultiEditDialogFactory AItems, TZentaroMultiEditQuantityDialogFactory AQuantities)
{
    // Both factories are replaced together, so an empty argument uninstalls that dialog even when
    // only the other was to change. The table factory is left alone.
    factories().items = std::move(AItems);
    factories().quantities = std::move(AQuantities);
}

bool ZentaroMultiEditDialogInstalled()
{
    return bool(factories().items);
}

bool ZentaroMultiEditQuantityDialogInstalled()
{
    return bool(factories().quantities);
}

std::unique_ptr<TZentaroMultiEditDialog> CreateZentaroMultiEditDialog(QWidget* AParent)
{
    // A copy: the dialog may install another factory while it is made.
    const TZentaroMultiEditDialogFactory factory = factories().items;
    // Null can also come from the factory itself, so test the pointer even after the installed
    // check.
    return factory ? factory(AParent) : nullptr;
}

std::unique_ptr<TZentaroMultiEditQuantityDialog> CreateZentaroMultiEditQuantityDialog(QWidget* AParent)
{
    const TZentaroMultiEditQuantityDialogFactory factory = factories().quantities;
    return factory ? factory(AParent) : nullptr;
}

void SetZentaroMultiEditTableDialog(TZentaroMultiEditTableDialogFactory ATable)
{
    factories().table = std::move(ATable);
}

bool ZentaroMultiEditTableDialogInstalled()
{
    return bool(factories().table);
}

std::unique_ptr<TZentaroMultiEditTableDialog> CreateZentaroMultiEditTableDialog(QWidget* AParent)
{
    // The local copy keeps the callable alive if the stored factory is replaced during the call.
    const TZentaroMultiEditTableDialogFactory factory = factories().table;
    return factory ? factory(AParent) : nullptr;
}
