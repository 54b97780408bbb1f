#pragma once

// "Export to HTML": writes collection items into one HTML file of tables, each item with its
// front and back picture (files in the subfolder "Images") and a text cell of field lines.
// The user chooses the items, the fields, their order, small or large pictures, how many
// items stand side by side and a few text options; options are saved and loaded by name
// (ExportHTML.ini). "Export" writes the files with a Stop button while it runs.
//
// The collection browser fills the public hand-over fields before exec() and reads nothing
// back; the dialog closes with Accepted after a written export and Rejected on "Cancel and
// Close".

#include <QDialog>
#include <QStringList>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
struct TExportHTMLOptions;

class TfrmZentaroExportDataToHTML : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroExportDataToHTML(QWidget* parent = nullptr);
    ~TfrmZentaroExportDataToHTML() override;

    // ---- handed over by the collection browser
    int FiMainFormItems = 0;
    int FiAllItems = 0;
    int FiSelectedItems = 0;
    QString FsMainFormFilter;     // its WHERE text
    QString FsMainFormSortOrder;  // its ORDER BY text
    QStringList FstItemsIDs;      // the ids of the selected rows
    QStringList FstExportFieldsMainForm;

    // ---- the dialog's own lists (the quantity, purchase and sale lists only travel with the
    // named settings)
    QStringList FstSortFieldsCustom, FstExportFieldsCustom, FstExportFieldsAll;
    QStringList FstExportFieldsQuantitiesMainForm, FstExportFieldsQuantitiesCustom, FstExportFieldsQuantitiesAll;
    QStringList FstExportFieldsPurchasesMainForm, FstExportFieldsPurchasesCustom, FstExportFieldsPurchasesAll;
    QStringList FstExportFieldsSalesMainForm, FstExportFieldsSalesCustom, FstExportFieldsSalesAll;

    // ---- controls
    QRadioButton *rbPar11 = nullptr, *rbPar12 = nullptr, *rbPar13 = nullptr;
    QRadioButton *rbPar21 = nullptr, *rbPar22 = nullptr, *rbPar23 = nullptr;
    QRadioButton *rbPar31 = nullptr, *rbPar32 = nullptr;
    QRadioButton *rbPar41 = nullptr, *rbPar42 = nullptr;
    QRadioButton *rbPar51 = nullptr, *rbPar52 = nullptr, *rbPar53 = nullptr;
    QRadioButton *rbPar61 = nullptr, *rbPar62 = nullptr;
    QCheckBox* chkIncludeFieldNames = nullptr;
    QCheckBox* chkIncludeEmptyFields = nullptr;
    QCheckBox* chkIncludeAdditionalTables = nullptr;  // never shown, always off
    QSpinBox* dbeColumnCount = nullptr;
    QPushButton* btnFieldsExportMain = nullptr;
    QPushButton* btnFieldsSort = nullptr;
    QLineEdit* dbeDestinationPath = nullptr;
    QToolButton* dbeDestinationPathButton = nullptr;
    QLineEdit* dbeIndexFilename = nullptr;
    QProgressBar* progressBar = nullptr;
    QLabel* lblStatus = nullptr;
    QAction* acnExport = nullptr;
    QAction* acnStop = nullptr;
    QAction* acnCancelClose = nullptr;
    QAction* acnSaveExportSettings = nullptr;
    QAction* acnLoadExportSettings = nullptr;

    // The options as the eight groups (what PARAMETERS_CHECKED codes).
    TExportHTMLOptions Options() const;
    void ExportRecords();

    // The picker hand-back steps, also used by the "Edit ..." buttons once a picker said OK.
    void TakeMainFields(const QStringList& ASelected, int ARowCount);
    void TakeSortFields(const QStringList& AEntries);
    // Loads a named setting of ExportHTML.ini (what "Load Export Settings" does after its dialog).
    void LoadSettings(const QString& AName);
    // Saves the current options under a name (what "Save Export Settings" does after its dialog).
    void SaveSettings(const QString& AName);

public Q_SLOTS:
    void acnExportExecute();
    void acnCancelCloseExecute();
    void acnSaveExportSettingsExecute();
    void acnLoadExportSettingsExecute();
    void btnFieldsExportMainClick();
    void btnFieldsSortClick();
    void dbeDestinationPathPropertiesButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void SetDefaultOptions();
    void SetOptionEvents(bool AClear);
    void SetStatusText(const QString& AText);
    void ShowProgress(bool AShow, int AMaximum = 0);
    void rbFieldToExportClick();
    void rbFieldSortOrderClick();
    void restoreEnabledStates();
    QStringList sortKeys() const;

    bool m_optionEventsCleared = false;
    bool m_shown = false;
    bool m_running = false;
    bool m_stopRequested = false;
};
