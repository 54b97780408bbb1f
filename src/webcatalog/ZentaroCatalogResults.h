#pragma once

// OpenQAPISearchResults: the end of a catalog search. The review "Coin Search" is shown over
// the web-search buffer; on "Save and Close" every chosen record is inserted as a new item of
// the collection browser (data/ZentaroCatalogInsert.h) behind a progress box with Cancel, with
// the browser frozen; afterwards the browser shows the new items, the first one current.
//
// The main window calls it through its hook TfrmZentaroMain::CatalogSearch.OpenQAPISearchResults
// (installed by the shell at start-up) and hands over what it holds:
//
//   TCatalogResultsHost host;
//   host.mainWindow = &window;  host.review = window.FfrmZentaroImportDataFromWeb;
//   host.browser = dynamic_cast<TZentaroCatalogInsertBrowser*>(window.FfrmZentaroCollection.data());
//   host.releaseSearchThread = [&window] { ... };
//   OpenQAPISearchResults(host);
//
// With KeepQAPISearchResults off the buffer is emptied after the review and the search thread
// released; with it on the buffer keeps its rows and marks, the inserted ones IN_COLLECTION = 1.
// A failed or cancelled insert stores nothing and leaves the buffer's rows and marks as they
// were, so the results can be reviewed again.

#include <QDialog>

#include <functional>

class QWidget;
class TfrmZentaroImportDataFromWeb;
class TZentaroCatalogInsertBrowser;

struct TCatalogResultsHost
{
    QWidget* mainWindow = nullptr;                   // parent of the boxes; its controls are disabled
    TfrmZentaroImportDataFromWeb* review = nullptr;  // the one review form of the run
    TZentaroCatalogInsertBrowser* browser = nullptr; // the collection browser
    // Releases the finished search thread (FQAPISearchThread) and clears the field.
    std::function<void()> releaseSearchThread;
};

// Shows the review modally and gives its result; replaceable so that tests drive the review.
extern std::function<int(QDialog&)> ExecCatalogReview;

// Shows the review and inserts the chosen records. Does nothing when the buffer is empty.
void OpenQAPISearchResults(const TCatalogResultsHost& AHost);
