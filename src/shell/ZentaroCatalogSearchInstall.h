#pragma once

// The catalog search as the main window runs it: the download window of the web-catalog folder
// (TfrmZentaroDlgDownload), the run of the data layer (TQAPISearchRun) over the web-search
// buffer, the 200 ms poll (tmrQAPISearch), Stop with its 5-second countdown (tmrQAPIForceStop),
// the progress strip in its three colours, the resume question after a failure and Resume.
//
// InstallCatalogSearch fills the main window's hooks CreateDownloadDialog and StartQAPISearch
// (OpenQAPISearchResults, the review and the insert, is installed elsewhere and only called here
// when the run is over) and installs the opener of "Add Coins Automatically". The program start
// calls it once; each main window gets its own TZentaroMainCatalogSearch on first use.
//
//   InstallCatalogSearch();
//   ... "Add Coins Automatically": parameters dialog, then
//   w.FfrmZentaroDlgDownload = TfrmZentaroMain::CatalogSearch.CreateDownloadDialog(w);
//   w.FfrmZentaroDlgDownload->show();
//   TfrmZentaroMain::CatalogSearch.StartQAPISearch(w, false);

#include <QObject>

#include <functional>
#include <memory>

class TfrmZentaroMain;
class TfrmZentaroDlgDownload;
class TQAPISearchRun;
struct TQAPISearchInputs;

void InstallCatalogSearch();
void UninstallCatalogSearch();

class TZentaroMainCatalogSearch : public QObject
{
    Q_OBJECT

public:
    // The search part of AMain, made on first use (a child of the window).
    static TZentaroMainCatalogSearch& Of(TfrmZentaroMain& AMain);
    ~TZentaroMainCatalogSearch() override;

    // Starts a run with the window's FQAPICountry ... FQAPIAdditionalImages; AResume continues
    // the interrupted search at the first page it did not complete, keeping the buffer's rows.
    void StartQAPISearch(bool AResume);
    // Starts the countdown to the stop at once, unless it runs already.
    void ForceStopQAPIDownload(bool AStart);
    // The 200 ms poll: moves the finished rows into the buffer and shows the progress, or ends
    // the run (the review, the resume question or the strip's finished look).
    void tmrQAPISearchTimer();
    // The end of the countdown after Stop: the run ends at once, without failure.
    void tmrQAPIForceStopTimer();
    // The download window's "Stop Downloading" and "Hide".
    void btnStopSearchClick();
    void btnHideClick();

    // Makes a download window for this main window (without owner, centred on it).
    TfrmZentaroDlgDownload* CreateDownloadDialog();

    TQAPISearchRun* Run() const { return m_run.get(); }

    // What the run is given besides the window's parameters: by default the program's catalog
    // server, head values and time-out, and the lookups of the open collection. Tests replace it.
    static std::function<void(TQAPISearchInputs&)>& InputsHook();

private:
    explicit TZentaroMainCatalogSearch(TfrmZentaroMain& AMain);
    void Shutdown();
    void ShowFinished(bool AFailed);
    void OpenResults();

    TfrmZentaroMain& m_main;
    std::unique_ptr<TQAPISearchRun> m_run;
};
