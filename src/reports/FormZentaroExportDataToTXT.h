#pragma once

// "Export to Text File": writes collection items to a delimited text file, one line per item
// with the chosen fields, optionally preceded by header lines of display names and followed,
// per item, by blocks of its quantity, purchase and sale rows. Every change of an option
// redraws a preview of the first 15 items; "Export" writes the file (UTF-8, CR LF), with a
// Stop button while it runs. Options can be saved under a name and loaded again (ExportTXT.ini).
//
// The collection browser fills the public hand-over fields before exec() and reads nothing
// back; the dialog closes with Accepted after a written file and Rejected on "Cancel and Close".

#include <QDialog>
#include <QStringList>

class QAction;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
struct TExportTXTOptions;

class TfrmZentaroExportDataToTXT : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroExportDataToTXT(QWidget* parent = nullptr);
    ~TfrmZentaroExportDataToTXT() override;

    // ---- handed over by the collection browser
    int FiMainFormItems = 0;
    int FiAllItems = 0;
    int FiSelectedItems = 0;
    QString FsMainFormFilter;     // its WHERE text
    QString FsMainFormSortOrder;  // its ORDER BY text
    QStringList FstItemsIDs;      // the ids of the selected rows (two or more)
    QStringList FstExportFieldsMainForm, FstExportFieldsQuantitiesMainForm, FstExportFieldsPurchasesMainForm,
        FstExportFieldsSalesMainForm;

    // ---- the dialog's own lists
    QStringList FstExportFieldsAll, FstExportFieldsQuantitiesAll, FstExportFieldsPurchasesAll, FstExportFieldsSalesAll;
    QStringList FstExportFieldsCustom, FstExportFieldsQuantitiesCustom, FstExportFieldsPurchasesCustom,
        FstExportFieldsSalesCustom;
    QStringList FstSortFieldsCustom;

    // ---- controls
    QRadioButton *rbPar11 = nullptr, *rbPar12 = nullptr, *rbPar13 = nullptr;
    QRadioButton *rbPar21 = nullptr, *rbPar22 = nullptr, *rbPar23 = nullptr;
    QRadioButton *rbPar31 = nullptr, *rbPar32 = nullptr;
    QRadioButton *rbPar41 = nullptr, *rbPar42 = nullptr, *rbPar43 = nullptr, *rbPar44 = nullptr;
    QRadioButton *rbPar51 = nullptr, *rbPar52 = nullptr, *rbPar53 = nullptr;
    QCheckBox* chkFieldNames = nullptr;
    QCheckBox* chkIncludeAdditionalTables = nullptr;
    QPushButton* btnFieldsExportMain = nullptr;
    QPushButton* btnFieldsExportAdditional = nullptr;
    QPushButton* btnFieldsSort = nullptr;
    QLineEdit* dbeDestinationFile = nullptr;
    QToolButton* dbeDestinationFileButton = nullptr;
    QPlainTextEdit* memPreview = nullptr;
    QProgressBar* progressBar = nullptr;
    QLabel* lblStatus = nullptr;
    QAction* acnExport = nullptr;
    QAction* acnCancelClose = nullptr;
    QAction* acnSaveExportSettings = nullptr;
    QAction* acnLoadExportSettings = nullptr;
    QAction* acnStop = nullptr;

    // The writer: 1 the preview, 2 the file.
    void ExportRecords(int AMode);
    // The options as the seven groups (what PARAMETERS_CHECKED codes).
    TExportTXTOptions Options() const;

    // The picker hand-back steps, also used by the "Edit ..." buttons once a picker said OK.
    void TakeMainFields(const QStringList& ASelected, int ARowCount);
    void TakeAdditionalFields(const QStringList& AQuantities, const QStringList& APurchases, const QStringList& ASales,
                              const int ARowCounts[3]);
    void TakeSortFields(const QStringList& AEntries);
    // Loads a named setting of ExportTXT.ini (what "Load Export Settings" does after its dialog).
    void LoadSettings(const QString& AName);
    // Saves the current options under a name (what "Save Export Settings" does after its dialog).
    void SaveSettings(const QString& AName);

public Q_SLOTS:
    void acnExportExecute();
    void acnCancelCloseExecute();
    void acnSaveExportSettingsExecute();
    void acnLoadExportSettingsExecute();
    void btnFieldsExportMainClick();
    void btnFieldsExportAdditionalClick();
    void btnFieldsSortClick();
    void dbeDestinationFilePropertiesButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void SetDefaultOptions();
    void SetOptionEvents(bool ADetach);
    void SetStatusText(const QString& AText);
    void ShowProgress(bool AShow, int AMaximum = 0);
    void rbItemsToExportClick();
    void rbFieldToExportClick();
    void rbFieldSortOrderClick();
    void chkIncludeAdditionalTablesClick();
    void fillAllLists();
    void fillCustomDefaults();
    QStringList sortKeys() const;

    bool m_optionEventsDetached = false;
    bool m_shown = false;
    bool m_running = false;
    bool m_stopRequested = false;
};
