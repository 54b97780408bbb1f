/*
 * Holds the installed callbacks for the item editor, the list windows and the keyword picker, and
 * forwards each request to the matching one. Each lives in a function-local static behind an
 * accessor, which setters, queries and open calls share. A request with nothing installed returns
 * a negative answer and shows nothing.
 */
#include "framework/ZentaroItemEditorLinks.h"

#include <array>

namespace {

TZentaroItemEditorOpener& editorOpener()
{
    // Built on first use, so an opener can be installed even during the static initialisation of
    // another source file.
    static TZentaroItemEditorOpener installed;
    return installed;
}

std::array<TZentaroListWindowOpener, ZentaroListWindowCount>& listOpeners()
{
    static std::array<TZentaroListWindowOpener, ZentaroListWindowCount> installed;
    return installed;
}

bool valid(TZentaroListWindow AWindow)
{
    return int(AWindow) >= 0 && int(AWindow) < ZentaroListWindowCount;
}

TZentaroKeywordPicker& keywordPicker()
{
    static TZentaroKeywordPicker installed;
    return installed;
}

} // namespace

void SetZentaroItemEditor(TZentaroItemEditorOpener AOpener)
{
    editorOpener() = std::move(AOpener);
}

bool ZentaroItemEditorInstalled()
{
    return bool(editorOpener());
}

TZentaroItemEditorResult OpenZentaroItemEditor(QWidget* AParent, const TZentaroItemEditorHandOver& AHandOver)
{
    // The default result has FOK and FChanged false, so the caller sees an editor closed without
    // saving.
    if (!ZentaroItemEditorInstalled())
        return {};
    // A copy: the editor may install another opener while it is shown.
    const TZentaroItemEditorOpener opener = editorOpener();
    return opener(AParent, AHandOver);
}

void SetZentaroListWindowOpener(TZentaroListWindow AWindow, TZentaroListWindowOpener AOpener)
{
    if (valid(AWindow))
        listOpeners()[size_t(AWindow)] = std::move(AOpener);
}

bool ZentaroListWindowInstalled(TZentaroListWindow AWindow)
{
    return valid(AWindow) && bool(listOpeners()[size_t(AWindow)]);
}

bool OpenZentaroListWindow(TZentaroListWindow AWindow, QWidget* AParent)
{
    if (!ZentaroListWindowInstalled(AWindow))
        return false;
    // Copied like the editor's opener: replacing the stored function while it runs would destroy
    // the callable being executed.
    const TZentaroListWindowOpener opener = listOpeners()[size_t(AWindow)];
    return opener(AParent);
}

void SetZentaroKeywordPicker(TZentaroKeywordPicker APicker)
{
    keywordPicker() = std::move(APicker);
}

bool ZentaroKeywordPickerInstalled()
{
    return bool(keywordPicker());
}

bool PickZentaroKeywords(QWidget* AParent, const QStringList& AKeyIDs, QList<QPair<qint64, QString>>& ASelected)
{
    // ASelected keeps its old content on this path, so check the answer before reading it.
    if (!ZentaroKeywordPickerInstalled())
        return false;
    const TZentaroKeywordPicker picker = keywordPicker();
    return picker(AParent, AKeyIDs, ASelected);
}
