#include "lists/FormZentaroListKeywords.h"

TfrmZentaroListKeywords::TfrmZentaroListKeywords(const TZentaroListSource& ASource, QWidget* parent)
    : TZentaroNameListEditor(ASource, parent)
{
    setObjectName(QStringLiteral("frmZentaroListKeywords"));
    setupEditor();
}
