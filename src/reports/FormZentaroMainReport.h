#pragma once

// The report window "Print Preview": previews, prints and exports the items the collection page
// shows through the report templates (".zrt", docs/ReportTemplates.md) of the system folder and
// of the user's reports folder.
//
// The collection page creates it, sets FsMainFormFilter and FsMainOrderBy and shows it modally.
// On show the window lists the templates, opens its ten datasets once (the main list, eight
// detail queries and the row of custom captions) and previews the first template. Nothing here
// writes to the database.

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportExportFilter.h"
#include "platform/report/ReportTemplate.h"

#include <QDialog>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class HvxWaitBox;
class MemDataSet;
class Query;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTimer;
class Ribbon;
class ReportPreview;
class TfrmZentaroReportEditor;
class TfrmZentaroExportDialog;
class DataSet;

// The Stop box: shown while a preparation, print or export runs; its button ends it.
class TfrmZentaroDlgMsgWithStopButton : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroDlgMsgWithStopButton(QWidget* AOwner);
    void BindStop(QAction* AAction);
    QPushButton* btnStop = nullptr;
    QLabel* lblStatus = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

class TfrmZentaroMainReport : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroMainReport(QWidget* AOwner = nullptr);
    ~TfrmZentaroMainReport() override;

    QString FsMainFormFilter;
    QString FsMainOrderBy;

    // ---- the parts, by their documented names
    Ribbon* ribbon = nullptr;
    QComboBox* lcbReportList = nullptr;
    ReportPreview* frxPreview = nullptr;
    ReportPreview* thumbnails = nullptr;
    MemDataSet* cdsReportList = nullptr;
    MemDataSet* cdsCustomFieldsNames = nullptr;
    Query* tabCollectionList = nullptr;
    std::vector<Query*> detailQueries;   // in the order of the dataset names
    QLabel* lblPageNumber = nullptr;
    QLabel* lblPageCount = nullptr;

    QAction* acnPrint = nullptr;
    QAction* acnPrintDialog = nullptr;
    QAction* acnPageWidth = nullptr;
    QAction* acnWholePage = nullptr;
    QAction* acn100Percent = nullptr;
    QAction* acnZoomIn = nullptr;
    QAction* acnZoomOut = nullptr;
    QAction* acnFirstPage = nullptr;
    QAction* acnPriorPage = nullptr;
    QAction* acnNextPage = nullptr;
    QAction* acnLastPage = nullptr;
    QAction* acnEditPreview = nullptr;
    QAction* acnThumbnails = nullptr;
    QAction* acnClosePrintPreview = nullptr;
    QAction* acnCancel = nullptr;
    QAction* acnExportPDF = nullptr;
    QAction* acnExportXLS = nullptr;
    QAction* acnExportRTF = nullptr;
    QAction* acnExportXML = nullptr;
    QAction* acnExportHTML = nullptr;
    QAction* acnExportTXT = nullptr;
    QAction* acnExportCSV = nullptr;
    QAction* acnExportDBF = nullptr;
    QAction* acnExportODT = nullptr;
    QAction* acnExportODS = nullptr;
    QAction* acnExportJPEG = nullptr;
    QAction* acnExportBMP = nullptr;
    QAction* acnExportPNG = nullptr;
    QMenu* mnuExport = nullptr;
    QMenu* mnuZoom = nullptr;

    // ---- the steps, public for the tests
    void LoadReportList();
    void OpenReportDataSets();
    // Loads the chosen template and prepares it; true when prepared (not stopped, no error).
    bool Preview();
    // Prepares the loaded template again into the page model; false when stopped.
    bool PrepareReport();
    // The whole filling done on show (list, datasets, first preview).
    void FillOnShow();
    const report::ReportDocument& Document() const { return m_document; }
    QString LoadedFile() const { return m_loadedFile; }
    QString TemplateError() const { return m_templateError; }
    // The stop flag the Stop box's "Cancel" sets.
    std::atomic<bool>& StopFlag() { return m_stop; }
    // Runs while the Stop box is shown, for tests that press it (called on each progress step).
    std::function<void()> onProgressStep;
    // Runs instead of the template editor's modal run when set (tests act on the editor).
    std::function<void(TfrmZentaroReportEditor&)> onEditorShown;
    bool NewReportSaved() const { return FbNewReport; }
    bool ReportChanged() const { return FbReportChanged; }
    // Where exports are opened afterwards; tests replace it.
    std::function<void(const QString&)> openExportedFile;

    // Runs instead of the export dialog's modal run when set (tests fill it and press OK).
    std::function<void(TfrmZentaroExportDialog&)> onExportDialogShown;

    bool ExportPdf(const QString& APath);
    // The exports of the page model with a dialog of their own: shows it for the filter's
    // settings (the action's changes applied), writes the chosen pages, opens the file when the
    // settings say so. True when written.
    bool ExportReport(const report::ReportExportFilter& AFilter);
    bool ExportImages(const QString& APath, const char* AFormat);
    void ZoomIn();
    void ZoomOut();
    void EditPreview();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildLayout();
    void ApplySkin();
    void InitReportList();
    void SetScrollbarMode();
    void RetranslateUi();
    void UpdatePageStatus(int page, int count);
    void SetBusy(bool busy);
    void ShowStopBox();
    void FreeStopBox();
    void ShowPrepared();
    void Print(bool withDialog);
    // After a print or an export that succeeded: the report prepared and shown again at page width.
    void PrepareAgain();
    void ExportAction(const QString& filter, const QString& suffix, const std::function<bool(const QString&)>& write,
                      bool openAfter);
    bool DataSetsReady() const;

    report::ReportDocument m_document;
    std::unique_ptr<report::ReportTemplate> m_template;
    QString m_loadedFile;
    QString m_templateError;
    std::atomic<bool> m_stop{false};
    bool m_busy = false;
    QPointer<TfrmZentaroDlgMsgWithStopButton> FfrmZentaroDlgMsgWithStopButton;
    std::unique_ptr<HvxWaitBox> FfrmZentaroDlgLoading;
    QTimer* tmrFormShow = nullptr;
    QTimer* tmrPreview = nullptr;
    QStackedWidget* pnlPreview = nullptr;
    QLabel* lblChoose = nullptr;
    bool FbNewReport = false;
    bool FbReportChanged = false;
    bool m_filled = false;
};

// Installs the window behind ShowZentaroReportWindow (framework/ZentaroReportWindow.h).
void installReportWindow();
