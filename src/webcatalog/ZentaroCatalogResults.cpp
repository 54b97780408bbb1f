/*
 * Takes the web-search buffer through the review dialog and, if it is accepted, into the
 * collection browser. The insert runs inside one block in which the buffer, the browser and the
 * main window are frozen, and callbacks in the job connect it to the progress box. Cancelling and
 * failing arrive as exceptions that merely mark the buffer as kept, so the unfreezing below them
 * runs in each case. Error message, reload and counts follow after that block, and the buffer is
 * emptied and closed last unless it is to be kept.
 */
#include "webcatalog/ZentaroCatalogResults.h"

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroCatalogInsert.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroCatalogCodeMapping.h"
#include "framework/ZentaroCatalogInsertBrowser.h"
#include "framework/ZentaroEngineCallWaiting.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "webcatalog/FormZentaroImportDataFromWeb.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

std::function<int(QDialog&)> ExecCatalogReview = [](QDialog& ADialog) { return ADialog.exec(); };

namespace {

// A free function has no class context for translation, so the texts are looked up under this
// fixed one.
QString tr(const char* AText)
{
    return QCoreApplication::translate("TZentaroCatalogResults", AText);
}

// The progress box of the insert: a status line, a bar and Cancel.
std::unique_ptr<QProgressDialog> makeProgress(QWidget* AParent, int ARows)
{
    auto box = std::make_unique<QProgressDialog>(AParent);
    box->setObjectName(QStringLiteral("frmZentaroDlgProgress"));
    box->setWindowTitle(tr("Add Coins Automatically"));
    box->setLabelText(tr("Inserting Records..."));
    box->setCancelButtonText(tr("Cancel"));
    // The range is 5 percent longer than the row count, rounded up: 10 rows give 11. The bar is
    // thus not full when the last row is done and the save is still to come.
    box->setRange(0, int(std::ceil(ARows * 1.05)));
    box->setMinimumDuration(0);
    // Automatic closing and resetting are off, so the box stays up at its maximum until the caller
    // destroys it.
    box->setAutoClose(false);
    box->setAutoReset(false);
    box->setWindowModality(Qt::WindowModal);
    box->setValue(0);
    box->show();
    return box;
}

} // namespace

void OpenQAPISearchResults(const TCatalogResultsHost& AHost)
{
    MemDataSet* buffer = DMZentaroTemp ? DMZentaroTemp->cdsImportCoinData : nullptr;
    if (!buffer || !buffer->active() || buffer->isEmpty() || !AHost.review)
        return;
    // Read once, so that marking the rows and emptying the buffer follow the same value even if
    // the setting changes during the review.
    const bool keep = Settings->KeepQAPISearchResults;
    // Done before the review opens, hence also when the user then rejects it.
    if (!keep && AHost.releaseSearchThread)
        AHost.releaseSearchThread();
    TZentaroCatalogInsertBrowser* browser = AHost.browser;
    if (browser)
        browser->SetCatalogMultiInsert(true);

    TfrmZentaroImportDataFromWeb& review = *AHost.review;
    review.FShowAdditionalImages = DMZentaroTemp->FImportDataFromWebParamsAdditionalImage;
    // Nearly as high as the main window but at least 200: a height of 900 gives 885, one of 180
    // gives 200.
    if (AHost.mainWindow)
        review.resize(review.width(), std::max(200, AHost.mainWindow->height() - 15));
    const bool accepted = ExecCatalogReview(review) == QDialog::Accepted;

    // A failed or cancelled insert keeps the buffer, so nothing the search found is lost.
    bool keepBuffer = keep;
    if (accepted && browser) {
        bool committed = false;
        // Declared outside the block so that the message appears after the hourglass, the frozen
        // controls and the progress box are gone.
        QString failure;
        TCatalogInsertResult result;
        {
            THourglass hourglass;
            const DataSet::ControlsDisabled frozenBuffer(*buffer);
            browser->FreezeForCatalogInsert(true);
            std::optional<FormControlsDisabled> controls;
            if (AHost.mainWindow)
                controls.emplace(AHost.mainWindow, AHost.mainWindow);
            std::unique_ptr<QProgressDialog> progress = makeProgress(AHost.mainWindow, buffer->recordCount());
            try {
                TCatalogInsertJob job;
                job.buffer = buffer;
                job.list = browser->CatalogInsertList();
                job.keywords = browser->CatalogInsertKeywords();
                PrepareInsertKeywords(*job.keywords);
                job.images = browser->CatalogInsertImages();
                job.openImages = [browser] { browser->OpenCatalogInsertImages(); };
                job.fields = review;
                job.mapping = TCatalogCodeMapping::FromSettings();
                if (DMZentaroList)
                    job.keywordIds = SystemKeywordIds(*DMZentaroList->tabKeywordsSys);
                // Marks matter only for rows that stay; otherwise the buffer is emptied after the
                // insert.
                job.markInCollection = keep;
                job.commitRunner = RunEngineCallWaiting;
                QProgressDialog* box = progress.get();
                // The first comparison is with the label set by makeProgress, so a first status of
                // the same text leaves Cancel in place.
                job.status = [box](const QString& AText) {
                    // The second status begins the save: from there nothing can be cancelled.
                    if (box->labelText() != AText)
                        box->setCancelButton(nullptr);
                    box->setLabelText(AText);
                    QCoreApplication::processEvents();
                };
                QElapsedTimer sinceRepaint;
                sinceRepaint.start();
                // Handles events at most once per 40 ms, so frequent calls do not slow the save:
                // calls after 10, 30 and 45 ms lead to one pass, at 45.
                job.saveProgress = [&sinceRepaint](int, int) {
                    if (sinceRepaint.elapsed() >= 40) {
                        QCoreApplication::processEvents();
                        sinceRepaint.restart();
                    }
                };
                job.progress = [box](int ADone) {
                    box->setValue(ADone);
                    if (ADone % 5 == 0)
                        QCoreApplication::processEvents();
                    // False tells the insert that Cancel was pressed.
                    return !box->wasCanceled();
                };
                result = InsertCheckedRecords(job);
                box->setValue(box->maximum());
                QCoreApplication::processEvents();
                // Reached only when InsertCheckedRecords returned without an exception; the
                // inserted count is added to the browser on this condition.
                committed = true;
                if (DMZentaroList)
                    DMZentaroList->SetDataSetTagsDoDefault();
            } catch (const ECatalogInsertCancelled&) {
                // A cancel is the user's own wish, so it leaves failure empty and shows no
                // message.
                keepBuffer = true;
            } catch (const std::exception& e) {
                keepBuffer = true;
                failure = ExceptionMessage(e);
            }
            // Both handlers end normally, so this undoes the freeze after success, cancel and
            // failure alike.
            browser->FreezeForCatalogInsert(false);
            if (!keepBuffer)
                buffer->emptyDataSet();
            // With the filter off, rows it had hidden are visible again in a kept buffer.
            buffer->setFiltered(false);
            progress.reset();
        }
        if (!failure.isEmpty())
            ShowError(failure);
        if (committed)
            browser->AddCatalogInsertedCount(review.FInsertedRecordCount);
        if (review.FInsertedRecordCount > 0) {
            TraceCatalogInsertStep(QStringLiteral("reload"));
            browser->ReloadAfterCatalogInsert();
        }
        TraceCatalogInsertStep(QStringLiteral("done"));
    } else if (accepted) {
        // No browser to insert into: the chosen rows stay for another review.
        keepBuffer = true;
        buffer->setFiltered(false);
    }
    // A rejected review with the setting off loses its results here. Once closed, the buffer makes
    // the next call return at the first check.
    if (!keepBuffer) {
        buffer->emptyDataSet();
        buffer->close();
    }
    // Also runs after a rejected review, to end the multi-insert mode switched on before it.
    if (browser) {
        browser->ShowCatalogInsertCounts();
        browser->SetCatalogMultiInsert(false);
    }
}
