/*
 * Builds the keyword window and calls setupEditor from this constructor, where this class's own
 * virtual texts are already in force.
 */
#include "lists/FormZentaroListKeywords.h"

#include "lists/ZentaroListSources.h"

TfrmZentaroListKeywords::TfrmZentaroListKeywords(const TZentaroListSource& ASource, QWidget* parent)
    : TZentaroNameListEditor(ASource, parent)
{
    setObjectName(QStringLiteral("frmZentaroListKeywords"));
    setupEditor();
}

TfrmZentaroListKeywords::TfrmZentaroListKeywords(QWidget* parent)
    : TfrmZentaroListKeywords(KeywordsListSource(), parent)
{
}
