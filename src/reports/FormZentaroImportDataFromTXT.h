#pragma once

// "Import from Text File": the wizard that imports items from a delimited text file
// (data/ZentaroTextImport.h does the reading and writing).
//
// Four pages with hidden tabs in PC1: the import parameters, the field mapping (57 target
// fields, each with a drop-down of the file's columns), the progress of the import and its
// result. "< Back" returns to the first page, "Next >" moves on, "Cancel" stops a running import
// (before the next data line) or closes the wizard; after the import it reads "Close".
// The caller reads FiRecApplyCount afterwards: the items of committed batches (0: nothing
// written, no reload needed).

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmZentaroImportDataFromTXT;
}
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class TZentaroTextImport;

class TfrmZentaroImportDataFromTXT : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroImportDataFromTXT(QWidget* parent = nullptr);
    ~TfrmZentaroImportDataFromTXT() override;

    // ---- public fields
    int FiRecApplyCount = 0;     // items of committed batches; the caller's result
    bool FForcedStop = false;    // set by Cancel while an import runs
    bool FbImporting = false;    // the import loop runs

    // ---- components (object names are the component names)
    QStackedWidget* PC1 = nullptr;
    QLineEdit* dbeDestinationFile = nullptr;
    QRadioButton* rbDelimiterSemicolon = nullptr;
    QRadioButton* rbDelimiterComma = nullptr;
    QRadioButton* rbDelimiterTab = nullptr;
    QRadioButton* rbQualifierDouble = nullptr;
    QRadioButton* rbQualifierSingle = nullptr;
    QRadioButton* rbQualifierNone = nullptr;
    QCheckBox* chkFieldNames = nullptr;
    QSpinBox* seFirstDataRow = nullptr;
    QLineEdit* edtDecimalSeparator = nullptr;
    QLineEdit* edtThousandSeparator = nullptr;
    QComboBox* cbDateFormat = nullptr;
    QTableWidget* dbgFieldList = nullptr;
    QProgressBar* pbImport = nullptr;
    QLabel* labCounter = nullptr;
    QLabel* labResult = nullptr;
    QLabel* labCount = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel = nullptr;

    // The import behind the wizard (its counters, its source columns and mapping).
    TZentaroTextImport& importer() const { return *m_import; }

    // ---- operations
    void InitTextImport();
    void FillTargetFields();
    void ReadSourceFields();
    void ImportTextRecords();
    QChar GetDelimiter() const;
    QChar GetQuoteChar() const;
    // The source column chosen for a target row (-1: none) and its choice.
    int SourceFieldOf(int ATargetRow) const;
    void SetSourceField(int ATargetRow, int ASourceColumn);

public Q_SLOTS:
    void btnNextClick();
    void btnBackClick();
    void btnCancelClick();
    void dbeDestinationFilePropertiesButtonClick();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateButtons();
    void applyOptions();

    std::unique_ptr<Ui::TfrmZentaroImportDataFromTXT> ui;
    std::unique_ptr<TZentaroTextImport> m_import;
    bool m_closing = false;
};
