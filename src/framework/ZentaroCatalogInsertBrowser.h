#pragma once

// What the insert of checked records (data/ZentaroCatalogInsert.h) asks of the collection
// browser. The browser page implements it; the web-catalog module reaches the page through it
// without knowing its class.
//
//   if (auto* browser = dynamic_cast<TZentaroCatalogInsertBrowser*>(page)) {
//       browser->SetCatalogMultiInsert(true);
//       browser->FreezeForCatalogInsert(true);  ...  browser->FreezeForCatalogInsert(false);
//   }

class Query;

class TZentaroCatalogInsertBrowser
{
public:
    virtual ~TZentaroCatalogInsertBrowser() = default;

    // The browser's item list (tabCollectionList), its dataset of new keyword links
    // (tabInsertKeywords) and its additional-picture query (tabImages).
    virtual Query* CatalogInsertList() = 0;
    virtual Query* CatalogInsertKeywords() = 0;
    virtual Query* CatalogInsertImages() = 0;
    // Opens the picture query for the focused item when it is closed (SetDataSetImages).
    virtual void OpenCatalogInsertImages() = 0;
    // FMultiInsert: while on, the list's row events neither count nor caption, and default
    // values follow the "USE_IN_AUTOMATIC_IMPORT" rule.
    virtual void SetCatalogMultiInsert(bool AOn) = 0;
    // On: the list and picture views stop updating, the grids enter their update brackets, the
    // grid events and the list's after-scroll handler are detached, and the list is sorted new
    // rows first (NEW_SORT, then the browser's sort). Off undoes all of it but the sort.
    virtual void FreezeForCatalogInsert(bool AOn) = 0;
    // Adds committed items to the counts (FRecCount, FRecCountView).
    virtual void AddCatalogInsertedCount(int ACount) = 0;
    // Reloads the "View by" list, the main list (keeping the current item) and the cumulative
    // overview (RefrestDataSetFilteredBy, ManageCumulativeDataSet).
    virtual void ReloadAfterCatalogInsert() = 0;
    // The record-count captions (SetNumberOfRecordsCaption).
    virtual void ShowCatalogInsertCounts() = 0;
};
