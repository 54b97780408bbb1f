/*
 * Hands the keyword list to the TZentaroParamPicker base and gives the window its object name.
 */
#include "webcatalog/FormZentaroImportDataFromWebSelectKeyword.h"

TfrmZentaroImportDataFromWebSelectKeyword::TfrmZentaroImportDataFromWebSelectKeyword(DataSet* AList, QWidget* parent)
    : TZentaroParamPicker(AList, parent)
{
    setObjectName(QStringLiteral("frmZentaroImportDataFromWebSelectKeyword"));
}
