/*
 * Leads through one import from page to page: the choices are checked, the import runs, and its
 * outcome is put into words. The import is called synchronously from the Next handler, so the
 * window can react during the run only through the processMessages callback handed to the import
 * object. A Cancel click arriving that way only sets the stop flags of the dialog and the import,
 * and closing is refused until the call has returned. setPage keeps the page, the visible buttons
 * and the Cancel/Close caption in step.
 */
#include "reports/FormZentaroImportDataFromDatabase.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroDatabaseImport.h"
#include "framework/HvxFileDialogs.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "ui_FormZentaroImportDataFromDatabase.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLocale>

namespace {
// The values are page indexes of PC1, so they must follow the order of the pages in the form.
enum Page { kPageParameters = 0, kPageImporting = 1, kPageResult = 2 };
}

TfrmZentaroImportDataFromDatabase::TfrmZentaroImportDataFromDatabase(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(std::make_unique<Ui::TfrmZentaroImportDataFromDatabase>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmZentaroImportDataFromDatabase"));
    PC1 = ui->PC1;
    dbeDestinationFile = ui->dbeDestinationFile;
    btnDestinationFile = ui->btnDestinationFile;
    rbParImportAll = ui->rbParImportAll;
    rbParImportNew = ui->rbParImportNew;
    labKeyField = ui->labKeyField;
    cbKeyField = ui->cbKeyField;
    labKeyFieldNote = ui->labKeyFieldNote;
    chkImportStatuses = ui->chkImportStatuses;
    chkImportQuantities = ui->chkImportQuantities;
    chkImportPurchases = ui->chkImportPurchases;
    chkImportSales = ui->chkImportSales;
    pbImport = ui->pbImport;
    labImportStep = ui->labImportStep;
    labImportCounter = ui->labImportCounter;
    labResult = ui->labResult;
    labResultCount = ui->labResultCount;
    labResultLost = ui->labResultLost;
    btnBack = ui->btnBack;
    btnNext = ui->btnNext;
    btnCancel = ui->btnCancel;

    m_import = new TZentaroDatabaseImport(this);
    // The callbacks use the dialog's labels and progress bar, so the pointers above have to be
    // assigned before the import can call back.
    m_import->onStepText = [this](const QString& AText) { labImportStep->setText(AText); };
    m_import->onProgress = [this](int APosition, int AMaximum) { showCounter(APosition, AMaximum); };
    m_import->processMessages = [] { QCoreApplication::processEvents(); };

    connect(btnDestinationFile, &QToolButton::clicked, this,
            &TfrmZentaroImportDataFromDatabase::dbeDestinationFilePropertiesButtonClick);
    // Both buttons report to the same slot, so one switch of the choice may run it twice; it only
    // derives the enabled states from rbParImportNew, and a repeated call changes nothing.
    connect(rbParImportAll, &QRadioButton::toggled, this, &TfrmZentaroImportDataFromDatabase::chkParImportClick);
    connect(rbParImportNew, &QRadioButton::toggled, this, &TfrmZentaroImportDataFromDatabase::chkParImportClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmZentaroImportDataFromDatabase::btnNextClick);
    connect(btnBack, &QPushButton::clicked, this, &TfrmZentaroImportDataFromDatabase::btnBackClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmZentaroImportDataFromDatabase::btnCancelClick);

    // Comes last because it uses the control pointers and m_import.
    InitDatabaseImport();
}

TfrmZentaroImportDataFromDatabase::~TfrmZentaroImportDataFromDatabase() = default;

void TfrmZentaroImportDataFromDatabase::InitDatabaseImport()
{
    FNeedRefresh = false;
    FForcedStop = false;
    FbImporting = false;
    m_import->FKeyField.clear();
    m_import->FiRecInsertCount = 0;
    m_import->FiRecLostCount = 0;
    rbParImportAll->setChecked(true);
    cbKeyField->setCurrentIndex(0);
    for (QCheckBox* c : {chkImportStatuses, chkImportQuantities, chkImportPurchases, chkImportSales})
        c->setChecked(true);
    // setChecked emits toggled only when the state changes. If "import all" was checked already,
    // no signal comes, and this call sets the key field's controls instead.
    chkParImportClick();
    setPage(kPageParameters);
}

// On the result page only the third button stays, captioned as Close. The language change calls
// this again with the current page, because retranslating puts the form's own caption back on that
// button.
void TfrmZentaroImportDataFromDatabase::setPage(int APage)
{
    PC1->setCurrentIndex(APage);
    const bool result = APage == kPageResult;
    btnBack->setVisible(!result);
    btnNext->setVisible(!result);
    btnCancel->setText(result ? tr("Close") : tr("Cancel"));
}

void TfrmZentaroImportDataFromDatabase::showCounter(int APosition, int AMaximum)
{
    // A QProgressBar whose minimum and maximum are both 0 shows a busy animation, so the maximum
    // is kept at 1 or more. With 0 of 0 the bar gets maximum 1 and value 0. With 12 of 10 the bar
    // stops at 10, while the label still reads "12 / 10".
    pbImport->setMaximum(std::max(AMaximum, 1));
    pbImport->setValue(std::min(APosition, std::max(AMaximum, 1)));
    const QLocale locale;
    labImportCounter->setText(locale.toString(APosition) + QStringLiteral(" / ") + locale.toString(AMaximum));
}

void TfrmZentaroImportDataFromDatabase::dbeDestinationFilePropertiesButtonClick()
{
    const QString file = FileDialogs().getOpenFileName(tr("Import from Database"), Settings->BackupFolder,
                                                        tr("Zentaro Database (*.fdb)"));
    // An empty name means the file dialog was cancelled; the path entered before then stays.
    if (!file.isEmpty())
        dbeDestinationFile->setText(file.trimmed());
}

void TfrmZentaroImportDataFromDatabase::chkParImportClick()
{
    const bool onlyNew = rbParImportNew->isChecked();
    cbKeyField->setEnabled(onlyNew);
    labKeyField->setEnabled(onlyNew);
    labKeyFieldNote->setEnabled(onlyNew);
}

void TfrmZentaroImportDataFromDatabase::btnNextClick()
{
    // While the import runs the wizard stands on the progress page, so a call arriving from the
    // events processed meanwhile ends here and cannot start a second import.
    if (PC1->currentIndex() != kPageParameters)
        return;
    const QString path = dbeDestinationFile->text();
    const auto refuse = [this](const QString& AText) {
        ShowInformation(AText);
        dbeDestinationFile->setFocus();
    };
    if (path.trimmed().isEmpty())
        return refuse(tr("Please do not leave the field empty."));
    if (!QFileInfo(path.trimmed()).isFile())
        return refuse(tr("The specified file does not exist."));
    // The open file, also when reached through another spelling of its path.
    const QString openPath = DMZentaro->FDatabasePath + DMZentaro->FDatabaseName;
    // canonicalFilePath resolves links and relative parts, and is empty when the file cannot be
    // found. The test for empty keeps two unresolved paths from counting as the same file.
    const QString canonical = QFileInfo(path.trimmed()).canonicalFilePath();
    if (path == openPath || (!canonical.isEmpty() && canonical == QFileInfo(openPath).canonicalFilePath()))
        return refuse(tr("You can not import the same database."));

    btnBack->setEnabled(false);
    btnNext->setEnabled(false);
    setPage(kPageImporting);
    // Set before the call, since Cancel and closeEvent look at it to tell a running import from an
    // idle wizard. Both stop flags are cleared too, or a Cancel from an earlier run would still be
    // set when this one starts.
    FbImporting = true;
    FForcedStop = false;
    m_import->FForcedStop = false;
    m_import->FiRecInsertCount = 0;
    try {
        ImportDatabaseRecords();
    } catch (const std::exception& e) {
        ShowError(ExceptionMessage(e));
    }
    // Reached after a caught exception as well; otherwise Cancel would go on asking a finished run
    // to stop and the window could not be closed.
    FbImporting = false;
    btnBack->setEnabled(true);
    btnNext->setEnabled(true);
    setPage(kPageResult);
}

void TfrmZentaroImportDataFromDatabase::ImportDatabaseRecords()
{
    TZentaroDatabaseImport::Options options;
    options.ImportOnlyNew = rbParImportNew->isChecked();
    // Only the second entry selects INDEX_CUSTOM; the first one, and also no selection (-1), give
    // UNIQUE_NUMBER.
    options.KeyField = cbKeyField->currentIndex() == 1 ? QStringLiteral("INDEX_CUSTOM") : QStringLiteral("UNIQUE_NUMBER");
    options.ImportStatuses = chkImportStatuses->isChecked();
    options.ImportQuantities = chkImportQuantities->isChecked();
    options.ImportPurchases = chkImportPurchases->isChecked();
    options.ImportSales = chkImportSales->isChecked();
    // Set before the call so that it holds for the caller even when the import throws and the
    // lines below it are skipped.
    FNeedRefresh = true;
    const auto outcome = m_import->ImportDatabaseRecords(dbeDestinationFile->text().trimmed(), options);
    FNeedRefresh = m_import->FNeedRefresh || FNeedRefresh;
    FForcedStop = m_import->FForcedStop;

    using O = TZentaroDatabaseImport::Outcome;
    switch (outcome) {
    case O::Cancelled:
        labResult->setText(tr("Import Cancelled"));
        break;
    case O::Failed:
        labResult->setText(tr("Import failed"));
        break;
    case O::FinishedWithLoss:
        labResult->setText(tr("Import finished with errors"));
        break;
    case O::Finished:
        labResult->setText(tr("Import successfully finished"));
        break;
    }
    // Starts at -1; from here on changeEvent knows that the result labels carry the texts of a run
    // and keeps them.
    m_lastOutcome = int(outcome);
    labResultCount->setText(QString::number(m_import->FiRecInsertCount) + QStringLiteral(" ") + tr("Records inserted"));
    labResultLost->setText(m_import->FiRecLostCount > 0 ? QString::number(m_import->FiRecLostCount) + QStringLiteral(" ")
                                                              + tr("Records could not be imported")
                                                        : QString());
}

void TfrmZentaroImportDataFromDatabase::btnBackClick()
{
    if (PC1->currentIndex() != kPageParameters)
        setPage(kPageParameters);
}

void TfrmZentaroImportDataFromDatabase::btnCancelClick()
{
    // The run is still on the call stack below this click, so the dialog must stay. It is only
    // asked to stop, and btnNextClick moves to the result page when the import returns.
    if (FbImporting) {
        FForcedStop = true;
        m_import->FForcedStop = true;
        return;
    }
    // The base class is named on purpose: the overridden reject() calls this method, and a plain
    // reject() would recurse without end.
    QDialog::reject();
}

void TfrmZentaroImportDataFromDatabase::reject()
{
    btnCancelClick();
}

void TfrmZentaroImportDataFromDatabase::closeEvent(QCloseEvent* event)
{
    // Closing during the run is refused without asking the import to stop; only Cancel or Escape
    // does that.
    if (FbImporting) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmZentaroImportDataFromDatabase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SetControlHints(this);
}

void TfrmZentaroImportDataFromDatabase::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi writes the form's texts over the labels filled at run time, so those are
        // saved first and put back afterwards. The restored texts stay in the language they were
        // made in.
        const QString result = labResult->text();
        const QString count = labResultCount->text();
        const QString step = labImportStep->text();
        ui->retranslateUi(this);
        setPage(PC1->currentIndex());
        if (m_lastOutcome >= 0) {
            labResult->setText(result);
            labResultCount->setText(count);
        }
        labImportStep->setText(step);
        SetControlHints(this);
    }
    QDialog::changeEvent(event);
}
