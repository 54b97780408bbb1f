#pragma once

// The wizard that imports the items of another collection database file into the open one:
// page 0 takes the file and the choices, page 1 shows the progress of the import, page 2 its
// result. The tabs are hidden; "< Back", "Next >" and "Cancel" (on the result page "Close")
// lead through it, and the window has no title-bar buttons. Cancel while the import runs only
// asks it to stop. The import itself is data/ZentaroDatabaseImport.h; after the wizard closed,
// FNeedRefresh tells the caller that the connections were switched and the lookup lists and
// pages must be reloaded.

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmZentaroImportDataFromDatabase;
}
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class TZentaroDatabaseImport;

class TfrmZentaroImportDataFromDatabase : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmZentaroImportDataFromDatabase(QWidget* owner = nullptr);
    ~TfrmZentaroImportDataFromDatabase() override;

    // Set as soon as the import starts opening the source.
    bool FNeedRefresh = false;
    bool FbImporting = false;
    bool FForcedStop = false;

    // The import behind the wizard (its counts, its progress callbacks).
    TZentaroDatabaseImport& Import() const { return *m_import; }

    QStackedWidget* PC1 = nullptr;
    QLineEdit* dbeDestinationFile = nullptr;
    QToolButton* btnDestinationFile = nullptr;
    QRadioButton* rbParImportAll = nullptr;
    QRadioButton* rbParImportNew = nullptr;
    QLabel* labKeyField = nullptr;
    QComboBox* cbKeyField = nullptr;
    QLabel* labKeyFieldNote = nullptr;
    QCheckBox* chkImportStatuses = nullptr;
    QCheckBox* chkImportQuantities = nullptr;
    QCheckBox* chkImportPurchases = nullptr;
    QCheckBox* chkImportSales = nullptr;
    QProgressBar* pbImport = nullptr;
    QLabel* labImportStep = nullptr;
    QLabel* labImportCounter = nullptr;
    QLabel* labResult = nullptr;
    QLabel* labResultCount = nullptr;
    QLabel* labResultLost = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel = nullptr;

    void InitDatabaseImport();
    // Runs the import with the choices of page 0 and fills the result texts.
    void ImportDatabaseRecords();

public Q_SLOTS:
    void dbeDestinationFilePropertiesButtonClick();
    void chkParImportClick();
    void btnNextClick();
    void btnBackClick();
    void btnCancelClick();
    // Escape answers as Cancel does.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setPage(int APage);
    void showCounter(int APosition, int AMaximum);

    std::unique_ptr<Ui::TfrmZentaroImportDataFromDatabase> ui;
    TZentaroDatabaseImport* m_import = nullptr;
    int m_lastOutcome = -1;
};
