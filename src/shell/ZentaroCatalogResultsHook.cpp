/*
 * Gives the main window a function that gathers the collection page, the import review window and
 * a way to end the search thread, then opens the search results with them.
 */
#include "shell/ZentaroCatalogResultsHook.h"

#include "framework/ZentaroCatalogInsertBrowser.h"
#include "shell/FormZentaroMain.h"
#include "webcatalog/ZentaroCatalogResults.h"

#include <QThread>

void installCatalogResultsHook()
{
    TfrmZentaroMain::CatalogSearch.OpenQAPISearchResults = [](TfrmZentaroMain& AWindow) {
        TCatalogResultsHost host;
        host.mainWindow = &AWindow;
        host.review = AWindow.FfrmZentaroImportDataFromWeb;
        // A collection page that is already open is preferred; otherwise one is opened. The
        // browser stays null if neither offers the needed interface.
        host.browser = dynamic_cast<TZentaroCatalogInsertBrowser*>(AWindow.FfrmZentaroCollection.data());
        if (!host.browser)
            host.browser = dynamic_cast<TZentaroCatalogInsertBrowser*>(AWindow.OpenModulePage(TZentaroModule::Collection));
        host.releaseSearchThread = [&AWindow] {
            if (QThread* thread = AWindow.FQAPISearchThread.data()) {
                AWindow.FQAPISearchThread.clear();
                thread->requestInterruption();
                thread->wait();
                delete thread;
            }
        };
        OpenQAPISearchResults(host);
    };
}
