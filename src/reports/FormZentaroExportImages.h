#pragma once

// "Export Images": writes the stored front and back pictures of collection items as JPEG files
// into one folder, named by the seven-digit item number ("0000042_F.jpg", "0000042_B.jpg").
// The user chooses the items, small or large pictures and what happens to files that already
// exist: overwrite, skip or ask (Yes, No, No to All, Yes to All; an "All" answer switches the
// option shown for the rest of the run). Nothing is saved. "Export" runs with a Stop button.
//
// The collection browser fills the public hand-over fields before exec() and reads nothing
// back; the dialog closes with Accepted after a completed export and Rejected on "Cancel and
// Close".

#include <QDialog>
#include <QStringList>

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QToolButton;

class TfrmZentaroExportImages : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroExportImages(QWidget* parent = nullptr);
    ~TfrmZentaroExportImages() override;

    // ---- handed over by the collection browser
    int FiMainFormItems = 0;
    int FiAllItems = 0;
    int FiSelectedItems = 0;
    QString FsMainFormFilter;  // its WHERE text
    QStringList FstItemsIDs;   // the ids of the selected rows
    QStringList FstMainFormSortFields;  // the sorted columns of the browser's list view

    // ---- controls
    QRadioButton *rbPar11 = nullptr, *rbPar12 = nullptr, *rbPar13 = nullptr;
    QRadioButton *rbPar41 = nullptr, *rbPar42 = nullptr, *rbPar43 = nullptr;
    QRadioButton *rbPar61 = nullptr, *rbPar62 = nullptr;
    QLineEdit* dbeDestinationPath = nullptr;
    QToolButton* dbeDestinationPathButton = nullptr;
    QProgressBar* progressBar = nullptr;
    QLabel* lblStatus = nullptr;
    QAction* acnExport = nullptr;
    QAction* acnStop = nullptr;
    QAction* acnCancelClose = nullptr;

    void ExportImages();

public Q_SLOTS:
    void acnExportExecute();
    void acnCancelCloseExecute();
    void dbeDestinationPathPropertiesButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void SetDefaultOptions();
    void SetStatusText(const QString& AText);
    void ShowProgress(bool AShow, int AMaximum = 0);

    bool m_shown = false;
    bool m_running = false;
    bool m_stopRequested = false;
};
