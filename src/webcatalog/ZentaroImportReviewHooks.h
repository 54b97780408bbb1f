#pragma once

// Where the review of found records ("Coin Search") reaches the two option dialogs of the web
// import: the field choice ("Import Fields") and the catalogue-code mapping ("Additional Catalog
// Codes"). Their windows install these at start-up; until then the review keeps both commands
// disabled.
//
// The field choice works on the review's 23 flags, in the order of cdsImportCoinFields ("01" to
// "23"): a flag on means the field group is imported. The dialog answers whether it ended with
// OK (and then changed the flags).

#include <array>
#include <functional>

class QWidget;

using TImportFieldFlags = std::array<bool, 23>;
using TImportFieldsDialog = std::function<bool(QWidget* AParent, TImportFieldFlags& AFlags)>;
using TMapCatalogCodesDialog = std::function<void(QWidget* AParent)>;

void SetZentaroImportFieldsDialog(TImportFieldsDialog ADialog);
void SetZentaroMapCatalogCodesDialog(TMapCatalogCodesDialog ADialog);
const TImportFieldsDialog& ZentaroImportFieldsDialog();
const TMapCatalogCodesDialog& ZentaroMapCatalogCodesDialog();
