/*
 * Registers two openers that run an import wizard on the stack and, after exec() returns, copy one
 * outcome of it into the result: FNeedRefresh from the database wizard, FiRecApplyCount from the
 * text wizard.
 */
#include "reports/ZentaroImportWindows.h"

#include "framework/ZentaroWindowOpeners.h"
#include "reports/FormZentaroImportDataFromDatabase.h"
#include "reports/FormZentaroImportDataFromTXT.h"

#include <QWidget>

namespace {
// The page's window pops the wizard up (it is centred on it and stays in front of it).
QWidget* popupParent(QWidget* AParent)
{
    // window() climbs from the page to its top-level widget; a null page gives a null parent.
    return AParent ? AParent->window() : nullptr;
}
} // namespace

void installImportWindows()
{
    SetZentaroWindowOpener(TZentaroWindow::ImportDataFromDatabase, [](QWidget* AParent, const TZentaroWindowHandOver&) {
        TfrmZentaroImportDataFromDatabase wizard(popupParent(AParent));
        wizard.exec();
        TZentaroWindowResult result;
        // The result of exec() is not looked at, so the field is also copied after a cancel.
        result.FNeedRefresh = wizard.FNeedRefresh;
        return result;
    });
    SetZentaroWindowOpener(TZentaroWindow::ImportDataFromTXT, [](QWidget* AParent, const TZentaroWindowHandOver&) {
        TfrmZentaroImportDataFromTXT wizard(popupParent(AParent));
        wizard.exec();
        TZentaroWindowResult result;
        result.FiRecApplyCount = wizard.FiRecApplyCount;
        return result;
    });
}
