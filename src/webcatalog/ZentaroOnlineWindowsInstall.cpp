/*
 * Registers four window openers, each a function that builds its window on the stack, hands it the
 * caller's values, runs it modally and returns a result. Inputs have to be set before exec(), and
 * counts read after it while the window still exists. The functions capture nothing, so they stay
 * valid for as long as they are registered.
 */
#include "webcatalog/ZentaroOnlineWindowsInstall.h"

#include "framework/ZentaroWindowOpeners.h"
#include "webcatalog/FormZentaroColnectSendData.h"
#include "webcatalog/FormZentaroDlgOnlineAuctions.h"
#include "webcatalog/FormZentaroImportFromColnectAccount.h"
#include "webcatalog/FormZentaroUpdateDataFromWeb.h"

void installOnlineWindows()
{
    SetZentaroWindowOpener(TZentaroWindow::OnlineAuctions, [](QWidget* AParent, const TZentaroWindowHandOver& AHandOver) {
        TfrmZentaroDlgOnlineAuctions dialog(AParent);
        dialog.FCountry = AHandOver.FCountry;
        dialog.FYear = AHandOver.FYear;
        dialog.FWorldCoinsNo = AHandOver.FWorldCoinsNo;
        dialog.FCatalogNo = AHandOver.FCatalogNo;
        dialog.FCatalog2No = AHandOver.FCatalog2No;
        dialog.exec();
        // Nothing is reported back from this window; the default result stands for that.
        return TZentaroWindowResult();
    });
    SetZentaroWindowOpener(TZentaroWindow::ColnectSubmit, [](QWidget* AParent, const TZentaroWindowHandOver& AHandOver) {
        TfrmZentaroColnectSendData window(AParent);
        window.FiAllItems = AHandOver.FiAllItems;
        window.FiMainFormItems = AHandOver.FiMainFormItems;
        window.FiSelectedItems = AHandOver.FiSelectedItems;
        window.FsMainFormFilter = AHandOver.FsMainFormFilter;
        window.FsMainOrderBy = AHandOver.FsMainOrderBy;
        window.FstItemsIDs = AHandOver.FstItemsIDs;
        window.exec();
        return TZentaroWindowResult();
    });
    SetZentaroWindowOpener(TZentaroWindow::UpdateDataFromWeb, [](QWidget* AParent, const TZentaroWindowHandOver& AHandOver) {
        TfrmZentaroUpdateDataFromWeb wizard(AParent);
        wizard.FiAllItems = AHandOver.FiAllItems;
        wizard.FiMainFormItems = AHandOver.FiMainFormItems;
        wizard.FiSelectedItems = AHandOver.FiSelectedItems;
        wizard.FsMainFormFilter = AHandOver.FsMainFormFilter;
        // The wizard keeps its IDs as text, so each number is converted, 42 to "42", in the order
        // given.
        for (qint64 id : AHandOver.FstRecSelectedIDs)
            wizard.FstRecSelectedIDs.append(QString::number(id));
        wizard.exec();
        TZentaroWindowResult result;
        // The return value of exec() is not looked at: the count is handed back however the wizard
        // was closed.
        result.FiRecUpdatedCount = wizard.FiRecUpdatedCount;
        return result;
    });
    // This window takes no input, hence the unnamed hand-over; it reports two separate counts.
    SetZentaroWindowOpener(TZentaroWindow::ImportFromColnectAccount, [](QWidget* AParent, const TZentaroWindowHandOver&) {
        TfrmZentaroImportFromColnectAccount wizard(AParent);
        wizard.exec();
        TZentaroWindowResult result;
        result.FiRecApplyCount = wizard.FiRecApplyCount;
        result.FiRecEditCount = wizard.FiRecEditCount;
        return result;
    });
}
