/*
 * Holds two replaceable callbacks, each empty until its setter runs and then shared by the whole
 * program.
 */
#include "webcatalog/ZentaroImportReviewHooks.h"

namespace {

// A function-local static is built on the first call, so setters may run during static
// initialisation.
TImportFieldsDialog& fieldsDialog()
{
    static TImportFieldsDialog d;
    return d;
}

TMapCatalogCodesDialog& mapDialog()
{
    static TMapCatalogCodesDialog d;
    return d;
}

} // namespace

void SetZentaroImportFieldsDialog(TImportFieldsDialog ADialog) { fieldsDialog() = std::move(ADialog); }
void SetZentaroMapCatalogCodesDialog(TMapCatalogCodesDialog ADialog) { mapDialog() = std::move(ADialog); }
const TImportFieldsDialog& ZentaroImportFieldsDialog() { return fieldsDialog(); }
const TMapCatalogCodesDialog& ZentaroMapCatalogCodesDialog() { return mapDialog(); }
