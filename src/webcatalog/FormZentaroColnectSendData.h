#pragma once

// "Submit to Colnect": which items to send (the browser's list, all, the selection; new and/or
// changed; already sent or not), the submitter, the account, and the run in five steps under a
// progress box with a Cancel button (data/ZentaroColnectSubmit.h does the work).

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
struct TSubmitOptions;

// The progress box of a submission: a borderless white window with a status line, a bar and
// "Cancel". The button only sets FCancel; the run reads it.
class TfrmZentaroDlgProgressWithStopButton : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroDlgProgressWithStopButton(QWidget* owner);

    bool FCancel = false;
    QLabel* labStatus = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* btnStop = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// The submission account: host, port, user name and password (masked). OK writes the first
// three into the user settings and the password into the secret store only.
class TfrmZentaroColnectAccount : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroColnectAccount(QWidget* parent = nullptr);

    QLineEdit* edtHost = nullptr;
    QSpinBox* edtPort = nullptr;
    QLineEdit* edtUsername = nullptr;
    QLineEdit* edtPassword = nullptr;

    void accept() override;
};

class TfrmZentaroColnectSendData : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroColnectSendData(QWidget* parent = nullptr);
    ~TfrmZentaroColnectSendData() override;

    // Handed over by the opener before the dialog is shown.
    int FiMainFormItems = 0;
    int FiAllItems = 0;
    int FiSelectedItems = 0;
    QString FsMainFormFilter;
    QString FsMainOrderBy;
    QStringList FstItemsIDs;

    QLineEdit* dbeName = nullptr;
    QLineEdit* dbeEMail = nullptr;
    QRadioButton* rbPar11 = nullptr;
    QRadioButton* rbPar12 = nullptr;
    QRadioButton* rbPar13 = nullptr;
    QRadioButton* rbPar21 = nullptr;
    QRadioButton* rbPar22 = nullptr;
    QRadioButton* rbPar23 = nullptr;
    QCheckBox* chkIncludeImages = nullptr;
    QRadioButton* rbPar31 = nullptr;
    QRadioButton* rbPar32 = nullptr;
    QRadioButton* rbPar33 = nullptr;
    QSpinBox* dbeSubmittedDayAgo = nullptr;
    QLabel* labSubmitRecordsCount = nullptr;
    QPushButton* btnSubmit = nullptr;
    QPushButton* btnAccount = nullptr;
    QPushButton* btnClose = nullptr;
    QTimer* tmrOnShow = nullptr;

    void InitSubmitOptions();
    QString BuildSubmitWhereClause() const;
    void CountSubmitRecords();
    void acnExportSubmitExecute();
    int recordCount() const { return FiRecCount; }

    // The progress box of the running submission, or null.
    TfrmZentaroDlgProgressWithStopButton* FfrmZentaroDlgProgressWithStopButton = nullptr;
    // Called at each step caption of a run (the screenshot of step 3 uses it).
    std::function<void(const QString&)> onStatus;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TSubmitOptions options() const;
    void rbParClick();
    void retranslate();

    int FiRecCount = 0;
    bool FbSubmitCancel = false;
};
