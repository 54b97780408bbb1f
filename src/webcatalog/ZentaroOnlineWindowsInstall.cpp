#include "webcatalog/ZentaroOnlineWindowsInstall.h"

#include "framework/ZentaroOnlineWindows.h"
#include "webcatalog/FormZentaroColnectSendData.h"
#include "webcatalog/FormZentaroDlgOnlineAuctions.h"

void installOnlineWindows()
{
    SetZentaroOnlineWindows(
        [](QWidget* AParent, const TZentaroAuctionRequest& ARequest) {
            TfrmZentaroDlgOnlineAuctions dialog(AParent);
            dialog.FCountry = ARequest.country;
            dialog.FYear = ARequest.year;
            dialog.FWorldCoinsNo = ARequest.worldCoinsNo;
            dialog.FCatalogNo = ARequest.catalogNo;
            dialog.FCatalog2No = ARequest.catalog2No;
            dialog.exec();
        },
        [](QWidget* AParent, const TZentaroColnectSubmitRequest& ARequest) {
            TfrmZentaroColnectSendData window(AParent);
            window.FiAllItems = ARequest.allItems;
            window.FiMainFormItems = ARequest.mainFormItems;
            window.FiSelectedItems = ARequest.selectedItems;
            window.FsMainFormFilter = ARequest.mainFormFilter;
            window.FsMainOrderBy = ARequest.mainOrderBy;
            window.FstItemsIDs = ARequest.itemIds;
            window.exec();
        });
}
