/*
 * Passes the country list to the TZentaroParamPicker base and sets the window's object name.
 */
#include "webcatalog/FormZentaroImportDataFromWebSelectCountry.h"

TfrmZentaroImportDataFromWebSelectCountry::TfrmZentaroImportDataFromWebSelectCountry(DataSet* AList, QWidget* parent)
    : TZentaroParamPicker(AList, parent)
{
    setObjectName(QStringLiteral("frmZentaroImportDataFromWebSelectCountry"));
}
