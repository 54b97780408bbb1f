#pragma once

// The wizard "Synchronize Data with Cloud": connects to the user's cloud account, shows and
// stores the synchronisation options, keeps the list of databases paired with the open one and
// runs a synchronisation (TZentaroSynchroRun) on its pages, ending on the result page.
//
// Pages (tabs hidden): manual, connecting, database (options and the paired databases as
// cards), the four run pages and the result. Run mode: Synchronize on the database page runs;
// settings mode (FForceShowSettings, set before showing): the caption ends " - Settings", the
// button reads "Save & Close" and stores the options without a run. After closing, FbRefresh
// tells the caller that the run changed local data.
//
// During a run, Cancel, Escape and the window's close button only ask the run to stop; the
// window closes once it has.

#include "cloudsync/ZentaroSynchroRun.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TfrmZentaroSynchroDataWithCloud;
}
class DataSetModel;
class GridView;
class MemDataSet;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class Query;
class TZentaroDropBoxConnect;
class TZentaroSynchroCards;

class TfrmZentaroSynchroDataWithCloud : public QDialog, public TSynchroRunView
{
    Q_OBJECT

public:
    explicit TfrmZentaroSynchroDataWithCloud(QWidget* owner = nullptr);
    ~TfrmZentaroSynchroDataWithCloud() override;

    // ---- the caller's fields
    bool FForceShowSettings = false;  // set before showing: settings mode
    bool FbRefresh = false;           // read after closing: the import changed data

    // ---- components
    QStackedWidget* pcWizard = nullptr;
    QWidget* tsManual = nullptr;
    QWidget* tsConnecting = nullptr;
    QWidget* tsDatabase = nullptr;
    QWidget* tsImportDownload = nullptr;
    QWidget* tsImportEditing = nullptr;
    QWidget* tsExportExporting = nullptr;
    QWidget* tsExportUploading = nullptr;
    QWidget* tsResult = nullptr;
    QCheckBox* chkParDontShowManuals = nullptr;
    QPushButton* btnHelp = nullptr;
    QLabel* labPage11 = nullptr;
    QPushButton* btnConnectToDropBox = nullptr;
    QCheckBox* chkParDontExport = nullptr;
    QCheckBox* chkParExportMainImages = nullptr;
    QLabel* labParExportMainImages = nullptr;
    QCheckBox* chkParExportAddImages = nullptr;
    QLabel* labParExportAddImages = nullptr;
    QCheckBox* chkParDontImport = nullptr;
    QCheckBox* chkParDontShowSettings = nullptr;
    QCheckBox* chkParDontShowManuals2 = nullptr;
    QGroupBox* grpDatabases = nullptr;
    GridView* tvSynchroDatabases = nullptr;
    QAction* acnDatabaseAdd = nullptr;
    QAction* acnDatabaseEdit = nullptr;
    QAction* acnDatabaseDelete = nullptr;
    QToolButton* btnDatabaseAdd = nullptr;
    QToolButton* btnDatabaseEdit = nullptr;
    QToolButton* btnDatabaseDelete = nullptr;
    QProgressBar* pbImportDownload = nullptr;
    QProgressBar* pbImportDownload2 = nullptr;
    QProgressBar* pbImportEdit1 = nullptr;
    QProgressBar* pbImportEdit2 = nullptr;
    QLabel* labPage21 = nullptr;
    QProgressBar* pbExportExporting = nullptr;
    QProgressBar* pbExportUploading = nullptr;
    QProgressBar* pbExportUploading2 = nullptr;
    QLabel* labResult = nullptr;
    QLabel* labResultImportNew = nullptr;
    QLabel* labResultImportEdit = nullptr;
    QLabel* labResultImportDeleted = nullptr;
    QLabel* labResultExport = nullptr;
    QLabel* labResultExportDeleted = nullptr;
    QLabel* labResultRetry = nullptr;
    QPushButton* btnSynchronize = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnChangeAccount = nullptr;
    QTimer* tmrShow = nullptr;

    MemDataSet* cdsFileList = nullptr;
    MemDataSet* cdsDatabaseList = nullptr;
    Query* tabSyncDatabase = nullptr;
    DataSetModel* dsSyncDatabase = nullptr;
    TZentaroDropBoxConnect* DropBoxConnect() const { return m_connect; }
    // The run under way or last run (null before the first).
    TZentaroSynchroRun* SynchroRun() const { return m_run.get(); }
    bool FbProgress() const { return m_run && m_run->FbProgress; }

    // Saves the user settings (General.ini); empty: the main window's save.
    std::function<void()> SaveUserSettings;

    void LoadSynchroOptions();
    void InitWizardPages();
    void LoadSynchroDatabases();
    void SaveSynchroDatabases();

    // The cloud listing into cdsFileList and cdsDatabaseList (the open database left out).
    bool LoadCloudFileList();
    // The page choice after a successful listing.
    void CloudListed();

    // The file the "Manual" button opens: the program's name followed by "SynchroManual.pdf",
    // beside the program.
    static QString SynchroManualPath();

    // The option rules of the database page.
    void chkParDontExportClick();
    void chkParDontImportClick();
    void chkParExportImagesClick();

public Q_SLOTS:
    void btnSynchronizeClick();
    void btnCancelClick();
    void btnHelpClick();
    void acnDatabaseAddExecute();
    void acnDatabaseEditExecute();
    void acnDatabaseDeleteExecute();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

    // ---- TSynchroRunView
    void showPage(TSynchroRunPage APage) override;
    void setBar(TSynchroRunBar ABar, double AMaximum, double APosition) override;
    void stepBar(TSynchroRunBar ABar, double AStep) override;
    void setExportCaption(const QString& ACaption) override;
    void setRunning(bool ARunning) override;
    void ShowDropBoxNotConnected() override;
    void processEvents() override;

private:
    std::unique_ptr<Ui::TfrmZentaroSynchroDataWithCloud> ui;

    void bindComponents();
    void retranslate();
    void showWizardPage(QWidget* APage);
    void enableDatabaseActions();
    void saveUserSettings();
    void showResultTexts();
    int currentSyncDatabaseId() const;
    bool selectDatabase(int AFormType, QString* AGuid, QString* AName, QString* ASource, QDateTime* ADate);
    QProgressBar* bar(TSynchroRunBar ABar) const;

    TZentaroDropBoxConnect* m_connect = nullptr;
    TZentaroSynchroCards* m_cards = nullptr;
    std::unique_ptr<TZentaroSynchroRun> m_run;
    bool m_shown = false;
    struct BarState
    {
        double maximum = 0;
        double position = 0;
    };
    BarState m_bars[5];
};
