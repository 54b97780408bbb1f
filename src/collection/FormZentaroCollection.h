#pragma once

// The collection browser: one page of the items of the open collection that satisfy the
// current filter, in the current sort order.
//
// This unit holds the page's main list: its query tabCollectionList (one page window of the
// filtered items, with the computed name line, automatic index, status lists and sums), the
// count of the filtered items (the statistics row when nothing filters), the page window
// editors dbeParItemsFrom / dbeParItemsTo, the captions that say how many items there are, the
// paging timer, and the WHERE and ORDER BY texts built from FFilterState and the sort lists
// (collection/ZentaroCollectionFilter.h). The rest of the page's controls fill FFilterState.

#include "collection/ZentaroCollectionFilter.h"
#include "framework/HvxTDI.h"
#include "shell/ZentaroModulePages.h"

#include <QStringList>

#include <array>

class DataSetModel;
class GridView;
class QLabel;
class QSpinBox;
class QStatusBar;
class QTimer;
class Query;
class TStopWatch;

class TfrmZentaroCollection : public THvxTDIChildForm, public TZentaroModulePage
{
    Q_OBJECT

public:
    explicit TfrmZentaroCollection(QWidget* AOwner = nullptr);
    ~TfrmZentaroCollection() override;

    void FormActivate(bool AForceRefresh) override;

    // ---- the main list
    Query* tabCollectionList = nullptr;
    DataSetModel* dsCollectionList = nullptr;
    GridView* dbgList = nullptr;
    QSpinBox* dbeParItemsFrom = nullptr;  // items skipped before the page
    QSpinBox* dbeParItemsTo = nullptr;    // the item after the page's last
    QLabel* labItemsCount = nullptr;      // "of" and the filtered count
    QTimer* tmrPaging = nullptr;          // 500 ms after a paging button

    // ---- state
    int FRecCount = 0;      // items that satisfy the filter
    int FRecCountView = 0;  // items on the current page
    bool FInProgress = false;
    bool FMainFilterActive = false;
    QString FDatabaseName;
    // Sort keys in priority order, and those sorted ascending / descending (";" lists in
    // General.ini).
    QStringList FSortFields;
    QStringList FSortAscFields;
    QStringList FSortDescFields;
    // Everything the filter controls hold.
    TCollectionFilterState FFilterState;

    // Recounts (ARecCountRefresh), or takes ARecCount as the count (when not -1), or keeps it;
    // fixes the page window; rebuilds and opens tabCollectionList. Nothing without a database
    // connection. Errors of the count or the open leave the list closed and reach the caller.
    void SetDataSetMain(bool ARecCountRefresh, int ARecCount);
    // Writes the record counts into the main window's status bar and labItemsCount.
    void SetNumberOfRecordsCaption(bool AVisible);
    // The WHERE text of the current filter; renews FMainFilterActive.
    QString BuildWhereClause();
    // The ORDER BY text of the sort lists.
    QString BuildOrderByClause() const;
    void SetMainFilterActive();

    // Paging buttons: move the window and restart the paging timer, so quick repeated clicks
    // load only the last window.
    void PageNext();
    void PagePrior();
    // The paging timer's handler: reloads the window without recounting (skipped while a load
    // is running).
    void tmrPagingTimer();

    // The texts of the status bar's first two panels as last written.
    QString StatusPanelText(int APanel) const { return FStatusPanelText.at(size_t(APanel)); }

Q_SIGNALS:
    // After every load of the main list (the detail panes follow the current row).
    void MainListLoaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void createControls();
    void loadMainList(bool ARecCountRefresh, int ARecCount, TStopWatch* step);
    void retranslateUi();
    void setStatusPanel(int APanel, const QString& AText);
    QStatusBar* StatusBarMain() const;
    int selectedRecordCount() const;

    std::array<QString, 2> FStatusPanelText;
    QLabel* labItemsFrom = nullptr;
};
