#pragma once

// "Update Records": the wizard that brings items imported from the catalog up to date. Page 0
// holds the options, page 1 the search for changed items, page 2 its outcome, page 3 the run
// and page 4 its outcome. The search and the run are TZentaroUpdateRun's; this window asks the
// questions (stop, Retry/Cancel) and shows progress.
//
//   TfrmZentaroUpdateDataFromWeb wizard(this);
//   wizard.FiAllItems = ...; wizard.FiMainFormItems = ...; wizard.FiSelectedItems = ...;
//   wizard.FsMainFormFilter = filter; wizard.FstRecSelectedIDs = ids;
//   wizard.exec();
//   if (wizard.FiRecUpdatedCount > 0) ...refresh...

#include "data/ZentaroUpdateFromWeb.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TZentaroUpdateRun;

class TfrmZentaroUpdateDataFromWeb : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroUpdateDataFromWeb(QWidget* parent = nullptr);
    ~TfrmZentaroUpdateDataFromWeb() override;

    // Handed over by the collection browser before showing.
    int FiMainFormItems = 0;
    int FiAllItems = 0;
    int FiSelectedItems = 0;
    QString FsMainFormFilter;
    QStringList FstRecSelectedIDs;
    // Items updated by the run (its stored batches).
    int FiRecUpdatedCount = 0;
    // The field choice ("Custom Fields"); all set when the wizard is made.
    TUpdateFieldChoice FFieldChoice;

    QStackedWidget* PC1 = nullptr;
    QLabel* labUpdateParameters = nullptr;
    QLabel* labPage11 = nullptr;
    QGroupBox* grpRecords = nullptr;
    QGroupBox* grpFields = nullptr;
    QGroupBox* grpEdit = nullptr;
    QGroupBox* grpCheck = nullptr;
    QRadioButton* rbPar11 = nullptr;
    QRadioButton* rbPar12 = nullptr;
    QRadioButton* rbPar13 = nullptr;
    QRadioButton* rbPar41 = nullptr;
    QRadioButton* rbPar42 = nullptr;
    QRadioButton* rbParAllFields = nullptr;
    QRadioButton* rbParOnlyEmptyFields = nullptr;
    QRadioButton* rbPar21 = nullptr;
    QRadioButton* rbPar22 = nullptr;
    QComboBox* dbeCheckUpdatesDays = nullptr;
    QDateEdit* dbeCheckUpdatesSince = nullptr;
    QPushButton* btnFieldsExportMain = nullptr;
    QPushButton* btnCatalogFieldsMapping = nullptr;
    QLabel* labPage2Title = nullptr;
    QLabel* labPage2Text = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* labPage2A = nullptr;
    QLabel* labPage3Title = nullptr;
    QLabel* labPage31 = nullptr;
    QLabel* labPage32 = nullptr;
    QLabel* labPage4Title = nullptr;
    QLabel* labPage4Text = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QLabel* labPage4A = nullptr;
    QLabel* labPage5Title = nullptr;
    QLabel* labPage51 = nullptr;
    QLabel* labPage52 = nullptr;
    QPushButton* btnShowLog = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel = nullptr;

    // The catalog numbers found by the search.
    QStringList FstRecForUpdateIDs;

    void SelectAllUpdateFields();
    void InitUpdateForm();
    void ShowLastUpdate();
    // The search of page 1 and the run of page 3.
    void SearchRecordsForUpdate();
    void UpdateRecords();

    // The days value of the period chosen now.
    int DaysValue() const;
    // The header of the change log, with the captions on screen.
    QString LogHeader() const;
    TUpdateRunOptions RunOptions() const;

public slots:
    void btnNextClick();
    void btnBackClick();
    void btnCancelClick();
    void btnFieldsExportMainClick();
    void btnCatalogFieldsMappingClick();
    void btnShowLogClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void retranslate();
    void updateEditors();
    TUpdateRunControl control(QProgressBar* ABar, QLabel* ACount);
    TUpdateRunOptions m_options;

    bool FbDownloading = false;
    bool FForcedStop = false;
    std::unique_ptr<TZentaroUpdateRun> m_run;
};
