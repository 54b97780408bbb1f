#pragma once

// Small pieces the collection page's panes share: their texts, which belong to the page
// ("TfrmZentaroCollection" in the language file), and the symbol pictures of their buttons.

#include <QString>

class QColor;
class QIcon;

// A text of the collection page in the interface language.
QString CollectionTr(const char* ASource);
// A small picture with a symbol, for the page's commands and arrow buttons (16 and 32 pixels).
QIcon CollectionSymbolIcon(const QString& ASymbol, const QColor& AColour);
