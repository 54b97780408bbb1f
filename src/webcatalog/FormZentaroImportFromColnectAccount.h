#pragma once

// "Import from Colnect": the wizard that turns a Colnect member's lists into items of the open
// collection. Page 0 takes the member name and checks it, with the count of every list; page 1
// the choice of lists and options; page 2 the run with its two bars and Cancel as the stop
// button; page 3 the outcome. The storing of the records is TZentaroColnectImport's; this window
// asks the questions and shows the progress.
//
//   TfrmZentaroImportFromColnectAccount wizard(this);
//   wizard.exec();
//   if (wizard.FiRecApplyCount > 0 || wizard.FiRecEditCount > 0) ...refresh...

#include <QDialog>
#include <QString>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class TZentaroColnectImport;

class TfrmZentaroImportFromColnectAccount : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroImportFromColnectAccount(QWidget* parent = nullptr);
    ~TfrmZentaroImportFromColnectAccount() override;

    // Items created by the run (stored or pending), items handed to storing and stored, and
    // existing items whose system statuses the run replaced.
    int FiRecInsertCount = 0;
    int FiRecApplyCount = 0;
    int FiRecEditCount = 0;

    QStackedWidget* PC1 = nullptr;
    QLabel* labPage1Title = nullptr;
    QLabel* labColnectUsername = nullptr;
    QLineEdit* dbeColnectUsername = nullptr;
    QLabel* labProgress = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* labPage2Title = nullptr;
    QCheckBox* chkCollection = nullptr;
    QCheckBox* chkWish = nullptr;
    QCheckBox* chkSwap = nullptr;
    QCheckBox* chkSell = nullptr;
    QGroupBox* grpImportParameters = nullptr;
    QCheckBox* chkParImportStatuses = nullptr;
    QCheckBox* chkParChangeSystemStatuses = nullptr;
    QCheckBox* chkParAdditionalImages = nullptr;
    QPushButton* btnCatalogFieldsMapping = nullptr;
    QLabel* labPage3Title = nullptr;
    QLabel* labPage31 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QLabel* labParAA = nullptr;
    QLabel* labPage32 = nullptr;
    QProgressBar* ProgressBar3 = nullptr;
    QLabel* labParBB = nullptr;
    QLabel* labPage4Title = nullptr;
    QLabel* labPage41 = nullptr;
    QLabel* labPage42 = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel = nullptr;

    void InitColnectImport();
    // The page 0 step: the member check, the lookup refresh and the four list counts.
    void CheckColnectUser();
    // The page 1 step: the run over the chosen lists.
    void ImportColnectData();

    // The item count and the private mark of a list (0 Collection ... 3 Sell), as page 0 found.
    int listCount(int AListNumber) const { return FiLists[AListNumber]; }
    bool listPrivate(int AListNumber) const { return FbPrivate[AListNumber]; }
    // The running import while page 2 works (null otherwise).
    TZentaroColnectImport* run() const { return m_run.get(); }

signals:
    // After every handled record of the run.
    void recordImported(int ARecordsDone);

public slots:
    void btnNextClick();
    void btnBackClick();
    void btnCancelClick();
    void btnCatalogFieldsMappingClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void retranslate();
    QCheckBox* listBox(int AListNumber) const;
    QString listCaption(int AListNumber) const;
    void showListCount(int AListNumber);
    bool ServerAvailable();
    void endStep();
    // "< Back" only where there is a page to go back to, "Next >" only before the run.
    void updateButtons();
    void finishRun(bool ACancelled);
    void copyCounts();

    // The decoded country-list replies (FsCollection, FsWish, FsSwap, FsSell) and the item
    // counts (FiCollection ... FiSell) of the four lists, in list order.
    QString FsLists[4];
    int FiLists[4] = {0, 0, 0, 0};
    bool FbPrivate[4] = {false, false, false, false};
    bool FbCounted[4] = {false, false, false, false};   // the count came from the server
    bool FbDownloading = false;
    bool FForcedStop = false;
    bool FForcedStopCommitted = false;
    bool m_closing = false;   // Cancel or Close is closing the wizard
    std::unique_ptr<TZentaroColnectImport> m_run;
};
