#include "webcatalog/ZentaroOnlineWindowsInstall.h"

#include "framework/ZentaroWindowOpeners.h"
#include "webcatalog/FormZentaroColnectSendData.h"
#include "webcatalog/FormZentaroDlgOnlineAuctions.h"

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
}
