/*
 * Fills the hooks through which other code opens the item editor, the five list editors and the
 * keyword picker, so that callers need not know these windows. The list editors and the picker are
 * made afresh for each opening, while the item editor is one window kept in the main window and
 * run again each time. Installing must be paired with uninstalling, because the editor's hook
 * holds a plain pointer to the main window.
 */
#include "shell/ZentaroItemEditorInstall.h"

#include "collection/FormZentaroMultiSelectKeywords.h"
#include "editing/FormZentaroCollectionAddSingle.h"
#include "framework/ZentaroItemEditorLinks.h"
#include "lists/FormZentaroListCondition.h"
#include "lists/FormZentaroListCountry.h"
#include "lists/FormZentaroListKeywords.h"
#include "lists/FormZentaroListPeople.h"
#include "lists/FormZentaroListQuantity.h"
#include "shell/FormZentaroMain.h"

#include <QPointer>

namespace {

template <typename TEditor>
TZentaroListWindowOpener listOpener()
{
    // The dialog lives on the stack for one call, so nothing of an earlier opening carries over.
    // The opener gives true only when the user accepted.
    return [](QWidget* AParent) {
        TEditor dlg(AParent);
        return TfrmZentaroMain::ExecModal(dlg) == QDialog::Accepted;
    };
}

} // namespace

void InstallItemEditor(TfrmZentaroMain& AMain)
{
    // The list editors and the keyword picker first: the editor enables its buttons by them.
    SetZentaroListWindowOpener(TZentaroListWindow::Country, listOpener<TfrmZentaroListCountry>());
    SetZentaroListWindowOpener(TZentaroListWindow::Keywords, listOpener<TfrmZentaroListKeywords>());
    SetZentaroListWindowOpener(TZentaroListWindow::People, listOpener<TfrmZentaroListPeople>());
    SetZentaroListWindowOpener(TZentaroListWindow::Condition, listOpener<TfrmZentaroListCondition>());
    SetZentaroListWindowOpener(TZentaroListWindow::Quantities, listOpener<TfrmZentaroListQuantity>());
    SetZentaroKeywordPicker([](QWidget*, const QStringList& AKeyIDs, QList<QPair<qint64, QString>>& ASelected) {
        std::unique_ptr<TfrmZentaroMultiSelectKeywords> picker = TfrmZentaroMultiSelectKeywords::CreateListID(AKeyIDs, 0);
        if (TfrmZentaroMain::ExecModal(*picker) != QDialog::Accepted)
            return false;
        // Cleared only after acceptance, so a cancelled picker leaves the caller's list as it was.
        // With rows 3 and 8 at selected == 1 and row 5 at 0, the list becomes 3 and 8 with their
        // names.
        ASelected.clear();
        for (const TfrmZentaroMultiSelectKeywords::TKeywordRow& row : picker->tabKeywords())
            if (row.selected == 1)
                ASelected.append({row.id, row.name});
        return true;
    });
    AMain.FfrmZentaroCollectionAddSingle = new TfrmZentaroCollectionAddSingle(&AMain);
    // The QPointer turns null when the editor is deleted; the hook then returns a default result
    // instead of running a dead window.
    QPointer<TfrmZentaroCollectionAddSingle> editor = AMain.FfrmZentaroCollectionAddSingle;
    TfrmZentaroMain* main = &AMain;
    SetZentaroItemEditor([editor, main](QWidget* AParent, const TZentaroItemEditorHandOver& AHandOver) {
        TZentaroItemEditorResult result;
        if (!editor)
            return result;
        // The main window knows that a modal window is open meanwhile.
        const bool wasActive = main->FShowModalActive;
        main->FShowModalActive = true;
        result = editor->Execute(AParent, AHandOver);
        // Puts back the earlier value, not plain false: an editor opened from within another modal
        // window must not clear that window's mark.
        main->FShowModalActive = wasActive;
        return result;
    });
}

void UninstallItemEditor(TfrmZentaroMain&)
{
    SetZentaroItemEditor({});
    // The cast needs the list windows numbered from 0 without gaps, or an opener would stay
    // installed.
    for (int w = 0; w < ZentaroListWindowCount; ++w)
        SetZentaroListWindowOpener(TZentaroListWindow(w), {});
    SetZentaroKeywordPicker({});
}
