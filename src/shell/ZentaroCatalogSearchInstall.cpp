/*
 * Connects the web catalog search to the main window and runs it from the parameters dialog to the
 * results. addWebSearch collects the parameters in the main window's fields, and StartQAPISearch
 * turns them into inputs and starts a worker that fills the import buffer. A timer then polls the
 * run and passes its progress to the download window or, while that is hidden, to the progress
 * strip. At the end either the results open or the strip offers them. One
 * TZentaroMainCatalogSearch per main window holds the run, which has to end before the buffer it
 * writes to is destroyed.
 */
#include "shell/ZentaroCatalogSearchInstall.h"

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroCatalogSearch.h"
#include "framework/HvxCatalogServer.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxQAPI.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroWindowOpeners.h"
#include "platform/data/Connection.h"
#include "platform/data/MemDataSet.h"
#include "shell/FormZentaroMain.h"
#include "shell/ZentaroMainProgressStrip.h"
#include "webcatalog/FormZentaroDlgDownload.h"
#include "webcatalog/FormZentaroImportDataFromWebParams.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <limits>

namespace {

// Of finds the existing part by this object name, so the constructor has to set the same one.
const QString kPartName = QStringLiteral("CatalogSearchPart");

TZentaroMainProgressStrip* strip(TfrmZentaroMain& AMain)
{
    // The cast gives null when the panel is not a progress strip, so callers check the result
    // before using it.
    return qobject_cast<TZentaroMainProgressStrip*>(AMain.panQAPIProgress);
}

void defaultInputs(TQAPISearchInputs& AInputs)
{
    AInputs.head = CurrentQAPIHead();
    AInputs.countUrl = CatalogServerUrl(QString::fromLatin1(kPathQAPISearchRecCount));
    AInputs.searchUrl = CatalogServerUrl(QString::fromLatin1(kPathQAPIMainSearch));
    AInputs.timeoutMs = Settings->HttpTimeout;
    // The lookups are taken from the open collection before the worker starts. Without a connected
    // collection they keep their initial state and the search can still go on.
    if (DMZentaro && DMZentaro->FDConnection1 && DMZentaro->FDConnection1->connected())
        AInputs.lookups = TakeCatalogLookups(*DMZentaro->FDConnection1);
}

// "Add Coins Automatically" past the page's guards: the kept results of the last search, or
// the parameters dialog and a new search with its download window.
TZentaroWindowResult addWebSearch(QWidget* AParent, const TZentaroWindowHandOver&)
{
    // The result is returned unchanged on every path; a search that was started goes on after this
    // function has returned.
    TZentaroWindowResult result;
    // The main window is looked up from the caller's top-level window first, with the global one
    // as fallback.
    TfrmZentaroMain* main = AParent ? qobject_cast<TfrmZentaroMain*>(AParent->window()) : nullptr;
    if (!main)
        main = frmZentaroMain;
    if (!main)
        return result;
    // Only one search runs at a time: a second request brings the running one to the front instead
    // of starting another.
    if (main->CatalogSearchRunning()) {
        main->ShowCatalogSearch();
        return result;
    }
    TZentaroMainCatalogSearch::Of(*main);   // makes the buffer's module when there is none
    MemDataSet& buffer = *DMZentaroTemp->cdsImportCoinData;
    // The buffer has to be active before its records are counted and before a run fills it.
    if (!buffer.active())
        buffer.createDataSet();
    // Kept results take the place of a new search, so the parameters dialog does not appear while
    // the option is on and the buffer holds records.
    if (Settings->KeepQAPISearchResults && buffer.recordCount() > 0) {
        if (TfrmZentaroMain::CatalogSearch.OpenQAPISearchResults)
            TfrmZentaroMain::CatalogSearch.OpenQAPISearchResults(*main);
        return result;
    }
    {
        TfrmZentaroImportDataFromWebParams params(AParent ? AParent : main);
        if (TfrmZentaroMain::ExecModal(params) != QDialog::Accepted)
            return result;
        // The values are copied while the dialog still exists, as it is destroyed at the end of
        // this block. They stay in the main window, where a resumed search reads them again.
        main->FQAPICountry = params.FParCountry;
        main->FQAPIKeywords = params.FParKeywords;
        main->FQAPIIssuedYears = params.FParIssuedYears;
        main->FQAPIAdditionalImages = params.FParAdditionalImages;
        main->FQAPICoinCount = params.FCoinCount;
    }
    main->FfrmZentaroDlgDownload = TZentaroMainCatalogSearch::Of(*main).CreateDownloadDialog();
    // The window is shown before the start because StartQAPISearch deletes it again if the inputs
    // cannot be prepared.
    main->FfrmZentaroDlgDownload->show();
    TZentaroMainCatalogSearch::Of(*main).StartQAPISearch(false);
    return result;
}

} // namespace

std::function<void(TQAPISearchInputs&)>& TZentaroMainCatalogSearch::InputsHook()
{
    // The hook is returned by reference, so a caller can replace the default source of the inputs.
    // If it is set to empty, the inputs keep just the parameters from the main window.
    static std::function<void(TQAPISearchInputs&)> hook = defaultInputs;
    return hook;
}

void InstallCatalogSearch()
{
    TfrmZentaroMain::CatalogSearch.CreateDownloadDialog = [](TfrmZentaroMain& AMain) -> QDialog* {
        return TZentaroMainCatalogSearch::Of(AMain).CreateDownloadDialog();
    };
    TfrmZentaroMain::CatalogSearch.StartQAPISearch = [](TfrmZentaroMain& AMain, bool AResume) {
        TZentaroMainCatalogSearch::Of(AMain).StartQAPISearch(AResume);
    };
    // The function pointers in CatalogSearch and this opener are separate ways in, but both lead
    // to the part that Of returns for the window.
    SetZentaroWindowOpener(TZentaroWindow::ImportDataFromWeb, addWebSearch);
}

void UninstallCatalogSearch()
{
    // OpenQAPISearchResults is left as it is, since InstallCatalogSearch does not set it.
    TfrmZentaroMain::CatalogSearch.CreateDownloadDialog = nullptr;
    TfrmZentaroMain::CatalogSearch.StartQAPISearch = nullptr;
    SetZentaroWindowOpener(TZentaroWindow::ImportDataFromWeb, nullptr);
}

TZentaroMainCatalogSearch& TZentaroMainCatalogSearch::Of(TfrmZentaroMain& AMain)
{
    // Only direct children are searched, which suffices because the constructor makes the part a
    // direct child of the main window. That parent also owns it, so callers must not delete it.
    if (auto* part = AMain.findChild<TZentaroMainCatalogSearch*>(kPartName, Qt::FindDirectChildrenOnly))
        return *part;
    return *new TZentaroMainCatalogSearch(AMain);
}

TZentaroMainCatalogSearch::TZentaroMainCatalogSearch(TfrmZentaroMain& AMain) : QObject(&AMain), m_main(AMain)
{
    setObjectName(kPartName);
    // The new module is not stored here: the next statement relies on its constructor having set
    // DMZentaroTemp.
    if (!DMZentaroTemp)
        new TDMZentaroTemp(&AMain);
    // The run works on the buffer by reference, which is why Shutdown has to end it before the
    // buffer goes.
    m_run = std::make_unique<TQAPISearchRun>(*DMZentaroTemp->cdsImportCoinData);
    // The window's countdown decides; the run's own stays unused.
    m_run->ForceStopDelayMs = std::numeric_limits<int>::max();
    connect(AMain.tmrQAPISearch, &QTimer::timeout, this, &TZentaroMainCatalogSearch::tmrQAPISearchTimer);
    AMain.tmrQAPIForceStop->setSingleShot(true);
    connect(AMain.tmrQAPIForceStop, &QTimer::timeout, this, &TZentaroMainCatalogSearch::tmrQAPIForceStopTimer);
    // The main window's hidden animation frames are the ones the download window shows.
    for (int i = 0; i < AMain.imgProgress.size(); ++i)
        AMain.imgProgress[i]->setPixmap(TfrmZentaroDlgDownload::ProgressFrame(i));
    // Closing the window: the worker is stopped at once and joined before the buffer goes.
    connect(&AMain, &TfrmZentaroMain::Destroying, this, &TZentaroMainCatalogSearch::Shutdown);
}

TZentaroMainCatalogSearch::~TZentaroMainCatalogSearch() = default;

void TZentaroMainCatalogSearch::Shutdown()
{
    // The timers are stopped and disconnected before the run is destroyed, so no tick arrives
    // during the teardown. The part itself lives on with a null m_run, which the other methods
    // check for.
    m_main.tmrQAPISearch->stop();
    m_main.tmrQAPIForceStop->stop();
    disconnect(m_main.tmrQAPISearch, nullptr, this, nullptr);
    disconnect(m_main.tmrQAPIForceStop, nullptr, this, nullptr);
    m_run.reset();   // stops the worker at once and waits for it (a stalled request is aborted)
}

TfrmZentaroDlgDownload* TZentaroMainCatalogSearch::CreateDownloadDialog()
{
    auto* dlg = new TfrmZentaroDlgDownload(&m_main);
    connect(dlg, &TfrmZentaroDlgDownload::StopRequested, this, &TZentaroMainCatalogSearch::btnStopSearchClick);
    connect(dlg, &TfrmZentaroDlgDownload::Hidden, this, &TZentaroMainCatalogSearch::btnHideClick);
    return dlg;
}

void TZentaroMainCatalogSearch::StartQAPISearch(bool AResume)
{
    // After Shutdown there is no run any more, and a late start does nothing.
    if (!m_run)
        return;
    TZentaroMainProgressStrip* panel = strip(m_main);
    // The strip of a running search.
    if (panel) {
        panel->showButton()->setText(tr("Show Progress"));
        panel->downloadingLabel()->setText(tr("Downloading") + QStringLiteral(":"));
        panel->progressBar()->show();
        panel->remainingTimeLabel()->show();
        panel->resumeButton()->hide();
        panel->SetProgressState(TZentaroMainProgressStrip::TProgressState::Running);
    }
    DMZentaroTemp->FbQAPIResume = AResume;
    // A new search starts with an empty record list and a count of zero. A resumed one keeps both,
    // so it builds on what was already downloaded.
    if (!AResume) {
        DMZentaroTemp->FiQAPIDetailsCount = 0;
        DMZentaroTemp->FstQAPIImportRecordList.clear();
    }

    TQAPISearchInputs inputs;
    inputs.country = m_main.FQAPICountry;
    inputs.keywords = m_main.FQAPIKeywords;
    inputs.issuedYears = m_main.FQAPIIssuedYears;
    inputs.additionalImages = m_main.FQAPIAdditionalImages;
    try {
        if (InputsHook())
            InputsHook()(inputs);
    } catch (const std::exception& e) {
        // No server address or no collection to read: nothing starts.
        ShowError(QString::fromLocal8Bit(e.what()));
        // The download window may already be on screen, waiting for a run that will not come, so
        // it is removed along with the strip. Deleting a null pointer has no effect if there is
        // none.
        delete m_main.FfrmZentaroDlgDownload.data();
        if (panel)
            panel->hide();
        return;
    }
    // A countdown of an earlier Stop never reaches the new run.
    m_main.tmrQAPIForceStop->stop();
    m_run->Start(inputs, AResume);
    // The main window's pointer has to follow each new worker, because the results hook ends the
    // search thread through it.
    m_main.FQAPISearchThread = m_run->Worker();
    m_main.tmrQAPISearch->stop();
    m_main.tmrQAPISearch->start();
}

void TZentaroMainCatalogSearch::ForceStopQAPIDownload(bool AStart)
{
    // Further clicks on Stop leave a countdown that is already running alone; starting the timer
    // again would push the forced stop back each time.
    if (!m_main.tmrQAPIForceStop->isActive() && AStart)
        m_main.tmrQAPIForceStop->start();
}

void TZentaroMainCatalogSearch::tmrQAPIForceStopTimer()
{
    m_main.tmrQAPIForceStop->stop();
    // The forced stop is carried out only while the download window still exists.
    if (m_run && m_main.FfrmZentaroDlgDownload)
        m_run->ForceStop();
}

void TZentaroMainCatalogSearch::btnStopSearchClick()
{
    if (!m_run || !m_run->Worker())
        return;
    // The worker is first asked to stop by itself. The countdown forces it only if the run is not
    // over in time; a run that ends earlier stops the countdown in tmrQAPISearchTimer.
    m_run->Worker()->FStop = true;
    ForceStopQAPIDownload(true);
}

void TZentaroMainCatalogSearch::btnHideClick()
{
    // Once the window is hidden, the strip takes over and the timer sends the progress there.
    if (m_main.panQAPIProgress->isHidden())
        m_main.panQAPIProgress->show();
}

void TZentaroMainCatalogSearch::tmrQAPISearchTimer()
{
    if (!m_run || !m_run->Worker()) {
        m_main.tmrQAPISearch->stop();
        return;
    }
    // Poll tells whether the run is over. The count is copied to the data module on every tick, so
    // ShowFinished later reports the final number.
    const bool over = m_run->Poll();
    DMZentaroTemp->FiQAPIDetailsCount = m_run->DetailsCount();
    TfrmZentaroDlgDownload* dlg = qobject_cast<TfrmZentaroDlgDownload*>(m_main.FfrmZentaroDlgDownload.data());
    if (over) {
        // Both timers stop before the question below; otherwise a tick while it is open could find
        // the run over and ask again.
        m_main.tmrQAPISearch->stop();
        m_main.tmrQAPIForceStop->stop();
        const bool failed = m_run->Failed();
        if (dlg && dlg->isVisible()) {
            // The window shows where the run ended before the question is asked.
            dlg->ShowProgress(m_run->Progress());
            if (failed
                && AskConfirmation(tr("Connection to the server has been interrupted.") + QLatin1Char(' ') + tr("Resume")
                                   + QLatin1Char('?'))
                       == TMsgDlgBtn::mbYes) {
                // The same window shows the resumed run.
                StartQAPISearch(true);
                // dlg must not be used after the restart, because a failed start deletes the
                // window.
                return;
            }
            // A finished run and an interrupted one that the user does not resume end alike: the
            // window goes and the results open with what has been downloaded.
            delete dlg;
            OpenResults();
            return;
        }
        // With the window hidden or gone, nothing opens by itself; the strip announces the end and
        // leaves the next step to the user.
        ShowFinished(failed);
        return;
    }
    if (!dlg)
        return;
    const TQAPISearchProgress p = m_run->Progress();
    if (dlg->isVisible()) {
        dlg->ShowProgress(p);
        return;
    }
    TZentaroMainProgressStrip* panel = strip(m_main);
    if (!panel)
        return;
    if (panel->isHidden()) {
        panel->show();
        panel->showButton()->setText(tr("Show Progress"));
    }
    panel->remainingTimeLabel()->setText(p.remainingTimeCaption);
    QProgressBar* bar = panel->progressBar();
    bar->setTextVisible(true);
    bar->setFormat(p.progress);
    // The maximum is at least 1 because a range of 0 to 0 would turn the bar into a busy
    // indicator. The value is capped because QProgressBar ignores one outside its range: with a
    // packetCount of 0 and packet 3, both become 1.
    bar->setMaximum(qMax(1, p.packetCount));
    bar->setValue(qMin(p.packetNoProgress, bar->maximum()));
}

void TZentaroMainCatalogSearch::ShowFinished(bool AFailed)
{
    TZentaroMainProgressStrip* panel = strip(m_main);
    // The hidden window is removed even when there is no strip to report to.
    delete m_main.FfrmZentaroDlgDownload.data();
    if (!panel)
        return;
    panel->show();
    panel->showButton()->setText(tr("Open Search Result"));
    panel->progressBar()->hide();
    panel->remainingTimeLabel()->hide();
    panel->downloadingLabel()->adjustSize();
    const TQAPISearchProgress p = m_run->Progress();
    if (AFailed) {
        panel->SetProgressState(TZentaroMainProgressStrip::TProgressState::Interrupted);
        // An interrupted run offers both ways on: resuming it or opening what has arrived. With
        // 120 of 300 records the text ends in "Downloaded: 120 / 300 records".
        panel->resumeButton()->show();
        // The second number is what the search found: the records it set out to download.
        panel->downloadingLabel()->setText(tr("Connection to the server has been interrupted.") + QLatin1Char(' ')
                                           + tr("Downloaded") + QStringLiteral(": ")
                                           + QString::number(DMZentaroTemp->FiQAPIDetailsCount) + QStringLiteral(" / ")
                                           + QString::number(p.coinCount) + QLatin1Char(' ') + tr("records"));
    } else {
        panel->SetProgressState(TZentaroMainProgressStrip::TProgressState::Finished);
        panel->resumeButton()->hide();
        panel->downloadingLabel()->setText(tr("Download Finished") + QStringLiteral(":  ")
                                           + QString::number(DMZentaroTemp->FiQAPIDetailsCount) + QLatin1Char(' ')
                                           + tr("Records Downloaded"));
    }
}

void TZentaroMainCatalogSearch::OpenResults()
{
    // The hook is installed separately, so it may be empty; the records then simply stay in the
    // buffer.
    if (TfrmZentaroMain::CatalogSearch.OpenQAPISearchResults)
        TfrmZentaroMain::CatalogSearch.OpenQAPISearchResults(m_main);
}
