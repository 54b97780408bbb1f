/*
 * Leads from the file parameters through the field mapping to one import run and its result. The
 * options are copied from the controls into the import object, which reads the file's columns;
 * each target row then gets a combo box of those columns, and the chosen column numbers go back to
 * the import as its mapping. The run is synchronous: its progress callback processes events, which
 * lets a Cancel click set FForcedStop, and the stopRequested callback hands that flag to the
 * import. Buttons are disabled while a step works and set again from the current page by
 * updateButtons.
 */
#include "reports/FormZentaroImportDataFromTXT.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroTextImport.h"
#include "framework/HvxFileDialogs.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "ui_FormZentaroImportDataFromTXT.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {

// Page indexes of PC1; they must match the order of the pages in the form.
enum Page { kParameters = 0, kMapping = 1, kImporting = 2, kResult = 3 };

// The first character of a separator box; a blank when the box, trimmed, is empty.
QChar SeparatorOf(const QLineEdit* AEdit)
{
    // Only the first character counts: a box holding ".," yields the full stop.
    const QString text = TrimText(AEdit->text());
    return text.isEmpty() ? QLatin1Char(' ') : text.at(0);
}

}  // namespace

TfrmZentaroImportDataFromTXT::TfrmZentaroImportDataFromTXT(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmZentaroImportDataFromTXT>()),
      m_import(std::make_unique<TZentaroTextImport>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmZentaroImportDataFromTXT"));
    // No title-bar buttons: the way out is Cancel (or Close).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    PC1 = ui->PC1;
    dbeDestinationFile = ui->dbeDestinationFile;
    rbDelimiterSemicolon = ui->rbDelimiterSemicolon;
    rbDelimiterComma = ui->rbDelimiterComma;
    rbDelimiterTab = ui->rbDelimiterTab;
    rbQualifierDouble = ui->rbQualifierDouble;
    rbQualifierSingle = ui->rbQualifierSingle;
    rbQualifierNone = ui->rbQualifierNone;
    chkFieldNames = ui->chkFieldNames;
    seFirstDataRow = ui->seFirstDataRow;
    edtDecimalSeparator = ui->edtDecimalSeparator;
    edtThousandSeparator = ui->edtThousandSeparator;
    cbDateFormat = ui->cbDateFormat;
    dbgFieldList = ui->dbgFieldList;
    pbImport = ui->pbImport;
    labCounter = ui->labCounter;
    labResult = ui->labResult;
    labCount = ui->labCount;
    btnBack = ui->btnBack;
    btnNext = ui->btnNext;
    btnCancel = ui->btnCancel;

    dbgFieldList->setColumnCount(2);
    dbgFieldList->verticalHeader()->setVisible(false);
    dbgFieldList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    dbgFieldList->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    dbgFieldList->setSortingEnabled(false);

    connect(btnNext, &QPushButton::clicked, this, &TfrmZentaroImportDataFromTXT::btnNextClick);
    connect(btnBack, &QPushButton::clicked, this, &TfrmZentaroImportDataFromTXT::btnBackClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmZentaroImportDataFromTXT::btnCancelClick);
    connect(ui->btnDestinationFile, &QToolButton::clicked, this,
            &TfrmZentaroImportDataFromTXT::dbeDestinationFilePropertiesButtonClick);

    // The flag is read anew at each question, so a Cancel click handled inside the progress
    // callback is seen the next time the import asks.
    m_import->stopRequested = [this] { return FForcedStop; };
    m_import->progress = [this](int APosition, int ACount) {
        // The maximum is kept at 1 or more because a QProgressBar with the range 0 to 0 shows a
        // busy animation. For 0 of 0 the bar has maximum 1 and value 0, while the label reads "0 /
        // 0".
        pbImport->setMaximum(qMax(ACount, 1));
        pbImport->setValue(qMin(APosition, qMax(ACount, 1)));
        const QLocale locale;
        labCounter->setText(locale.toString(APosition) + QStringLiteral(" / ") + locale.toString(ACount));
        // Without this the window would neither repaint nor take the Cancel click, since the
        // import runs inside btnNextClick. Handlers can therefore be entered in the middle of a
        // run, and they check FbImporting for that reason.
        QCoreApplication::processEvents();
    };
    InitTextImport();
}

TfrmZentaroImportDataFromTXT::~TfrmZentaroImportDataFromTXT() = default;

void TfrmZentaroImportDataFromTXT::InitTextImport()
{
    PC1->setCurrentIndex(kParameters);
    FForcedStop = false;
    FbImporting = false;
    FiRecApplyCount = 0;
    rbDelimiterSemicolon->setChecked(true);
    rbQualifierDouble->setChecked(true);
    chkFieldNames->setChecked(true);
    seFirstDataRow->setMinimum(0);
    seFirstDataRow->setValue(1);
    // The suggested separators come from the system's locale, not from the default QLocale that
    // the counter texts use.
    const QLocale system = QLocale::system();
    edtDecimalSeparator->setText(system.decimalPoint());
    edtThousandSeparator->setText(system.groupSeparator());
    // Cleared first so that another call does not add the formats twice. The order of the entries
    // matters: applyOptions casts the index to TImportDateFormat.
    cbDateFormat->clear();
    cbDateFormat->addItems({tr("D.M.YYYY (31.1.2019)"), tr("M.D.YYYY (1.31.2019)"), tr("DD-MM-YYYY (31-01-2019)"),
                            tr("YYYY-MM-DD (2019-01-31)")});
    cbDateFormat->setCurrentIndex(0);
    labCounter->setText(QStringLiteral("0 / 0"));
    labCount->setText(tr("0 Records Imported"));
    updateButtons();
}

QChar TfrmZentaroImportDataFromTXT::GetDelimiter() const
{
    if (rbDelimiterComma->isChecked())
        return QLatin1Char(',');
    if (rbDelimiterTab->isChecked())
        return QLatin1Char('\t');
    // Semicolon is the answer when neither of the other two buttons is checked, so a delimiter is
    // returned in every case.
    return QLatin1Char(';');
}

QChar TfrmZentaroImportDataFromTXT::GetQuoteChar() const
{
    if (rbQualifierSingle->isChecked())
        return QLatin1Char('\'');
    // A blank stands for "no qualifier" in the options.
    if (rbQualifierNone->isChecked())
        return QLatin1Char(' ');
    return QLatin1Char('"');
}

// Copies the first page into the import's options. It runs before the columns are read and again
// before the import, so both work with what the controls hold at that moment.
void TfrmZentaroImportDataFromTXT::applyOptions()
{
    TTextImportOptions& o = m_import->options;
    o.fileName = TrimText(dbeDestinationFile->text());
    o.delimiter = GetDelimiter();
    o.qualifier = GetQuoteChar();
    o.firstRowContainsFieldNames = chkFieldNames->isChecked();
    o.firstDataRow = seFirstDataRow->value();
    o.decimalSeparator = SeparatorOf(edtDecimalSeparator);
    o.thousandSeparator = SeparatorOf(edtThousandSeparator);
    // qBound turns "nothing selected" (-1) into 0 and holds the index within 0 to 3 before the
    // cast.
    o.dateFormat = static_cast<TImportDateFormat>(qBound(0, cbDateFormat->currentIndex(), 3));
}

void TfrmZentaroImportDataFromTXT::FillTargetFields()
{
    // The row number of a target is also its position in FMapping, so the rows have to stay in
    // this order; sorting is switched off in the constructor for the same table.
    const QVector<TImportTargetField>& targets = ImportTargetFields();
    dbgFieldList->setUpdatesEnabled(false);
    dbgFieldList->clearContents();
    dbgFieldList->setRowCount(int(targets.size()));
    dbgFieldList->setHorizontalHeaderLabels({tr("Target Field"), tr("Source Field")});
    for (int r = 0; r < targets.size(); ++r) {
        auto* caption = new QTableWidgetItem(ImportTargetCaption(targets.at(r)));
        // Leaving out the editable flag keeps the captions from being typed over.
        caption->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        dbgFieldList->setItem(r, 0, caption);
        auto* source = new QComboBox(dbgFieldList);
        source->setObjectName(QStringLiteral("cbSource_%1").arg(QString::fromLatin1(targets.at(r).name)));
        source->setMaxVisibleItems(15);
        // The entry's data is the source column number; -1 marks "no column". The table takes
        // ownership of the combo box with setCellWidget.
        source->addItem(QString(), -1);
        dbgFieldList->setCellWidget(r, 1, source);
    }
    dbgFieldList->setUpdatesEnabled(true);
}

void TfrmZentaroImportDataFromTXT::ReadSourceFields()
{
    // May throw EError, which btnNextClick turns into a message. The combo boxes filled below are
    // made by FillTargetFields, so that has to run first.
    m_import->ReadSourceFields();
    for (int r = 0; r < dbgFieldList->rowCount(); ++r) {
        auto* source = qobject_cast<QComboBox*>(dbgFieldList->cellWidget(r, 1));
        if (!source)
            continue;
        source->clear();
        source->addItem(QString(), -1);
        for (int k = 0; k < m_import->FSourceFields.size(); ++k)
            source->addItem(m_import->FSourceFields.at(k).caption, k);
        // The import's own mapping preselects the column; a row beyond the end of FMapping starts
        // without one.
        SetSourceField(r, r < m_import->FMapping.size() ? m_import->FMapping.at(r) : -1);
    }
    dbgFieldList->setCurrentCell(0, 0);
}

int TfrmZentaroImportDataFromTXT::SourceFieldOf(int ATargetRow) const
{
    auto* source = qobject_cast<QComboBox*>(dbgFieldList->cellWidget(ATargetRow, 1));
    // The column number is taken from the entry's data and not from its caption, so two columns
    // with the same caption remain distinct.
    return source ? source->currentData().toInt() : -1;
}

void TfrmZentaroImportDataFromTXT::SetSourceField(int ATargetRow, int ASourceColumn)
{
    auto* source = qobject_cast<QComboBox*>(dbgFieldList->cellWidget(ATargetRow, 1));
    if (!source)
        return;
    // findData gives -1 for a column that is not in the list, and the blank first entry is chosen
    // then: asking for column 12 of a file with 5 columns leaves the target unmapped.
    const int index = source->findData(ASourceColumn);
    source->setCurrentIndex(index < 0 ? 0 : index);
}

void TfrmZentaroImportDataFromTXT::ImportTextRecords()
{
    applyOptions();
    // One entry per target row. If the first three rows hold column 3, nothing and column 0, the
    // mapping begins 3, -1, 0.
    QVector<int> mapping(dbgFieldList->rowCount(), -1);
    for (int r = 0; r < mapping.size(); ++r)
        mapping[r] = SourceFieldOf(r);
    m_import->FMapping = mapping;
    pbImport->setValue(0);
    labCounter->setText(QStringLiteral("0 / 0"));
    m_import->ImportTextRecords();
    // Copied into the dialog because the caller reads it there and btnCancelClick decides by it
    // whether to reopen the second connection.
    FiRecApplyCount = m_import->FiRecApplyCount;
}

void TfrmZentaroImportDataFromTXT::updateButtons()
{
    const bool last = PC1->currentIndex() == kResult;
    btnBack->setVisible(!last);
    btnNext->setVisible(!last);
    btnBack->setEnabled(PC1->currentIndex() != kParameters);
    btnNext->setEnabled(true);
    btnCancel->setText(last ? tr("Close") : tr("Cancel"));
}

void TfrmZentaroImportDataFromTXT::btnNextClick()
{
    // Both buttons are off while a step works, since events processed during the import could
    // otherwise start the next step inside this one.
    btnBack->setEnabled(false);
    btnNext->setEnabled(false);
    const int page = PC1->currentIndex();
    // Restores the buttons on each way out, the early returns and exceptions included, according
    // to the page reached by then.
    auto done = qScopeGuard([this] { updateButtons(); });
    if (page == kParameters) {
        const QString file = TrimText(dbeDestinationFile->text());
        if (file.isEmpty()) {
            ShowInformation(tr("Please do not leave the field empty."));
            dbeDestinationFile->setFocus();
            return;
        }
        if (!QFileInfo(file).isFile()) {
            ShowInformation(tr("The specified file does not exist."));
            dbeDestinationFile->setFocus();
            return;
        }
        applyOptions();
        // The rows and their combo boxes must exist before ReadSourceFields fills them. They are
        // made anew each time, so choices made by hand in the old boxes are replaced.
        FillTargetFields();
        try {
            ReadSourceFields();
        } catch (const EError& e) {
            ShowError(e.message());
            return;
        }
        PC1->setCurrentIndex(kMapping);
    } else if (page == kMapping) {
        PC1->setCurrentIndex(kImporting);
        FForcedStop = false;
        FbImporting = true;
        {
            // The inner scope ends the running state as soon as the import returns or throws,
            // before the result is worked out.
            auto importing = qScopeGuard([this] { FbImporting = false; });
            ImportTextRecords();
        }
        const TZentaroTextImport& run = *m_import;
        const bool failed = run.FiFailedBatches > 0 || !run.FReadError.isEmpty();
        // The file could not be read and no record was either applied or lost. A read error after
        // 200 applied records does not come here; it goes on to the result page as "finished with
        // errors".
        if (!run.FReadError.isEmpty() && run.FiRecApplyCount == 0 && run.FiRecLostCount == 0) {
            // Nothing was written: back to the mapping, where the file can be checked.
            PC1->setCurrentIndex(kMapping);
            return;
        }
        // A cancelled run is reported as cancelled even when errors occurred too.
        labResult->setText(run.FForcedStop ? tr("Import Cancelled")
                           : failed        ? tr("Import finished with errors")
                                           : tr("Import successfully finished"));
        QString count = QString::number(run.FiRecApplyCount) + QLatin1Char(' ') + tr("Records updated");
        // The second line appears only with losses: 120 applied and 3 lost give two lines, 120 and
        // 0 give one.
        if (run.FiRecLostCount > 0)
            count += QLatin1Char('\n') + QString::number(run.FiRecLostCount) + QLatin1Char(' ') + tr("Records lost");
        labCount->setText(count);
        PC1->setCurrentIndex(kResult);
    }
}

void TfrmZentaroImportDataFromTXT::btnBackClick()
{
    if (FbImporting)
        return;
    PC1->setCurrentIndex(kParameters);
    updateButtons();
}

void TfrmZentaroImportDataFromTXT::btnCancelClick()
{
    // The import is still running below this call, so the click only raises the flag that
    // stopRequested reports; the dialog closes with a later click.
    if (FbImporting) {
        FForcedStop = true;
        return;
    }
    if (FiRecApplyCount > 0 && DMZentaro && DMZentaro->FDConnection2->connected()) {
        // The second connection sees the database as the main one does again.
        try {
            DMZentaro->FDConnection2->close();
            DMZentaro->FDConnection2->open();
        } catch (const std::exception& e) {
            // A failure is only logged, so that the wizard can still be closed.
            qWarning("second connection not reopened: %s", e.what());
        }
    }
    // Set before the base call, so that a reject() arriving while the dialog closes does not run
    // this handler a second time. QDialog::reject is named directly because the override would
    // lead back here.
    m_closing = true;
    QDialog::reject();
}

void TfrmZentaroImportDataFromTXT::reject()
{
    // Escape behaves as Cancel.
    if (!m_closing)
        btnCancelClick();
}

void TfrmZentaroImportDataFromTXT::dbeDestinationFilePropertiesButtonClick()
{
    const QString file = FileDialogs().getOpenFileName(windowTitle(), Settings->BackupFolder,
                                                       tr("Text File (*.txt *.csv)"));
    if (!file.isEmpty())
        dbeDestinationFile->setText(TrimText(file));
}

void TfrmZentaroImportDataFromTXT::closeEvent(QCloseEvent* event)
{
    if (FbImporting) {
        // Unlike a mere refusal, closing during a run also asks it to stop. The event is ignored
        // because the import's callbacks still use the controls of this window.
        FForcedStop = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmZentaroImportDataFromTXT::changeEvent(QEvent* event)
{
    // The event can arrive during construction, before the pointers are assigned. btnNext is
    // assigned after the two result labels, so once it is set they are too.
    if (event->type() == QEvent::LanguageChange && btnNext) {
        // Saved because retranslateUi replaces them with the form's texts; updateButtons
        // afterwards sets the Cancel or Close caption for the current page.
        const QString result = labResult->text();
        const QString count = labCount->text();
        ui->retranslateUi(this);
        labResult->setText(result);
        labCount->setText(count);
        updateButtons();
    }
    QDialog::changeEvent(event);
}
