/*
 * Runs the update of records from the web as a wizard of five pages: options, search progress,
 * search result, update progress and outcome. btnNextClick drives it: from page 0 it searches and
 * leaves the ids to update in FstRecForUpdateIDs, from page 2 it updates exactly those. Both steps
 * run inside the click handler, and the progress callback built by control() processes events so
 * that the window stays alive. Cancel then only raises FForcedStop, which the step learns of
 * through stopConfirmed. m_run is created by the first step that needs it and shared by both.
 */
#include "webcatalog/FormZentaroUpdateDataFromWeb.h"
#include "webcatalog/ZentaroWizardWidgets.h"

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroUpdateFromWebRun.h"
#include "data/ZentaroUpdateRecordsLog.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "platform/data/Connection.h"
#include "webcatalog/FormZentaroMapCatalogCodes.h"
#include "webcatalog/FormZentaroUpdateDataFromWebImportFields.h"
#include "webcatalog/FormZentaroUpdateDataFromWebLog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using ZentaroWizard::heading;
using ZentaroWizard::named;

// A page with its heading, a text line, a progress bar and its count.
QWidget* progressPage(QLabel*& title, const char* titleName, QLabel*& text, QProgressBar*& bar, const char* barName,
                      QLabel*& count, const char* countName)
{
    // The pointers come in by reference, so the widgets created here land directly in the dialog's
    // fields. The page has no parent yet; adding it to PC1 gives it one, and with it an owner.
    auto* page = new QWidget;
    title = heading(page, titleName);
    text = new QLabel(page);
    bar = named<QProgressBar>(page, barName);
    bar->setTextVisible(false);
    count = named<QLabel>(page, countName);
    auto* l = new QVBoxLayout(page);
    l->addWidget(title);
    l->addSpacing(16);
    l->addWidget(text);
    l->addWidget(bar);
    l->addWidget(count);
    l->addStretch();
    return page;
}

QWidget* resultPage(QLabel*& title, const char* titleName, QLabel*& first, const char* firstName, QLabel*& second,
                    const char* secondName)
{
    // Works like progressPage, with two named text lines in place of the bar and its count;
    // btnNextClick fills them once the step has ended.
    auto* page = new QWidget;
    title = heading(page, titleName);
    first = named<QLabel>(page, firstName);
    second = named<QLabel>(page, secondName);
    auto* l = new QVBoxLayout(page);
    l->addWidget(title);
    l->addSpacing(16);
    l->addWidget(first);
    l->addWidget(second);
    l->addStretch();
    return page;
}

} // namespace

// Builds all widgets first, then connects them, and only then sets texts and starting values,
// since those last calls write through nearly every pointer created here.
TfrmZentaroUpdateDataFromWeb::TfrmZentaroUpdateDataFromWeb(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZentaroUpdateDataFromWeb"));
    // With CustomizeWindowHint only the listed decorations remain, so the title bar has no close
    // button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    PC1 = named<QStackedWidget>(this, "PC1");

    // Page 0: the options.
    auto* page0 = new QWidget;
    labUpdateParameters = heading(page0, "labUpdateParameters");
    labPage11 = named<QLabel>(page0, "labPage11");
    grpRecords = named<QGroupBox>(page0, "grpRecords");
    rbPar11 = named<QRadioButton>(grpRecords, "rbPar11");
    rbPar12 = named<QRadioButton>(grpRecords, "rbPar12");
    rbPar13 = named<QRadioButton>(grpRecords, "rbPar13");
    auto* lr = new QVBoxLayout(grpRecords);
    lr->addWidget(rbPar11);
    lr->addWidget(rbPar12);
    lr->addWidget(rbPar13);
    grpFields = named<QGroupBox>(page0, "grpFields");
    rbPar41 = named<QRadioButton>(grpFields, "rbPar41");
    rbPar42 = named<QRadioButton>(grpFields, "rbPar42");
    btnFieldsExportMain = named<QPushButton>(grpFields, "btnFieldsExportMain");
    auto* lf = new QGridLayout(grpFields);
    lf->addWidget(rbPar41, 0, 0);
    lf->addWidget(rbPar42, 1, 0);
    lf->addWidget(btnFieldsExportMain, 1, 1);
    grpEdit = named<QGroupBox>(page0, "grpEdit");
    rbParAllFields = named<QRadioButton>(grpEdit, "rbParAllFields");
    rbParOnlyEmptyFields = named<QRadioButton>(grpEdit, "rbParOnlyEmptyFields");
    auto* le = new QVBoxLayout(grpEdit);
    le->addWidget(rbParAllFields);
    le->addWidget(rbParOnlyEmptyFields);
    grpCheck = named<QGroupBox>(page0, "grpCheck");
    rbPar21 = named<QRadioButton>(grpCheck, "rbPar21");
    rbPar22 = named<QRadioButton>(grpCheck, "rbPar22");
    dbeCheckUpdatesDays = named<QComboBox>(grpCheck, "dbeCheckUpdatesDays");
    dbeCheckUpdatesSince = named<QDateEdit>(grpCheck, "dbeCheckUpdatesSince");
    dbeCheckUpdatesSince->setCalendarPopup(true);
    dbeCheckUpdatesSince->setDate(QDate::currentDate());
    auto* lc = new QGridLayout(grpCheck);
    lc->addWidget(rbPar21, 0, 0);
    lc->addWidget(dbeCheckUpdatesDays, 0, 1);
    lc->addWidget(rbPar22, 1, 0);
    lc->addWidget(dbeCheckUpdatesSince, 1, 1);
    btnCatalogFieldsMapping = named<QPushButton>(page0, "btnCatalogFieldsMapping");
    // A button group is exclusive by default: checking one button of a pair unchecks the other,
    // while the pairs stay independent of each other.
    for (auto [a, b] : {std::pair{rbPar41, rbPar42}, std::pair{rbParAllFields, rbParOnlyEmptyFields}, std::pair{rbPar21, rbPar22}}) {
        auto* g = new QButtonGroup(this);
        g->addButton(a);
        g->addButton(b);
    }
    auto* g1 = new QButtonGroup(this);
    g1->addButton(rbPar11);
    g1->addButton(rbPar12);
    g1->addButton(rbPar13);
    auto* l0 = new QGridLayout(page0);
    l0->addWidget(labUpdateParameters, 0, 0, 1, 2);
    l0->addWidget(labPage11, 1, 0, 1, 2);
    l0->addWidget(grpRecords, 2, 0);
    l0->addWidget(grpFields, 2, 1);
    l0->addWidget(grpEdit, 3, 0);
    l0->addWidget(grpCheck, 3, 1);
    l0->addWidget(btnCatalogFieldsMapping, 4, 1, Qt::AlignRight);
    l0->setRowStretch(5, 1);
    // The order of these addWidget calls fixes the page numbers 0 to 4, which the rest of the
    // class uses as plain numbers. A page inserted in between shifts all the later ones.
    PC1->addWidget(page0);
    PC1->addWidget(progressPage(labPage2Title, "labPage2Title", labPage2Text, ProgressBar, "ProgressBar", labPage2A, "labPage2A"));
    PC1->addWidget(resultPage(labPage3Title, "labPage3Title", labPage31, "labPage31", labPage32, "labPage32"));
    PC1->addWidget(progressPage(labPage4Title, "labPage4Title", labPage4Text, ProgressBar2, "ProgressBar2", labPage4A, "labPage4A"));
    PC1->addWidget(resultPage(labPage5Title, "labPage5Title", labPage51, "labPage51", labPage52, "labPage52"));

    btnShowLog = named<QPushButton>(this, "btnShowLog");
    btnBack = named<QPushButton>(this, "btnBack");
    btnNext = named<QPushButton>(this, "btnNext");
    btnCancel = named<QPushButton>(this, "btnCancel");
    btnNext->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnShowLog);
    buttons->addStretch();
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PC1, 1);
    layout->addLayout(buttons);
    setFixedSize(640, 420);

    connect(btnNext, &QPushButton::clicked, this, &TfrmZentaroUpdateDataFromWeb::btnNextClick);
    connect(btnBack, &QPushButton::clicked, this, &TfrmZentaroUpdateDataFromWeb::btnBackClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmZentaroUpdateDataFromWeb::btnCancelClick);
    connect(btnShowLog, &QPushButton::clicked, this, &TfrmZentaroUpdateDataFromWeb::btnShowLogClick);
    connect(btnFieldsExportMain, &QPushButton::clicked, this, &TfrmZentaroUpdateDataFromWeb::btnFieldsExportMainClick);
    connect(btnCatalogFieldsMapping, &QPushButton::clicked, this, &TfrmZentaroUpdateDataFromWeb::btnCatalogFieldsMappingClick);
    // Both buttons of a pair emit toggled when the choice changes, so updateEditors runs twice; it
    // only copies the present state, so the second run alters nothing.
    for (QRadioButton* rb : {rbPar21, rbPar22, rbPar41, rbPar42})
        connect(rb, &QRadioButton::toggled, this, [this] { updateEditors(); });

    // The order of these three calls matters. retranslate fills the list of periods, without which
    // InitUpdateForm could not select entry 2, and ShowLastUpdate may switch to rbPar22, which
    // InitUpdateForm would set back to rbPar21 if it ran later.
    retranslate();
    InitUpdateForm();
    ShowLastUpdate();
    if (auto* popup = qobject_cast<QAbstractScrollArea*>(dbeCheckUpdatesDays->view()))
        ui::applyScrollbarMode(popup, GetScrollbarMode());
    SelectAllUpdateFields();
}

TfrmZentaroUpdateDataFromWeb::~TfrmZentaroUpdateDataFromWeb() = default;

void TfrmZentaroUpdateDataFromWeb::retranslate()
{
    setWindowTitle(tr("Update Records"));
    labUpdateParameters->setText(tr("Update Parameters"));
    grpRecords->setTitle(tr("Records to Update"));
    grpFields->setTitle(tr("Fields to Update"));
    grpEdit->setTitle(tr("Edit fields"));
    grpCheck->setTitle(tr("Check for updates"));
    rbPar41->setText(tr("All Fields"));
    rbPar42->setText(tr("Custom Fields"));
    btnFieldsExportMain->setText(tr("Edit ..."));
    rbParAllFields->setText(tr("Edit fields - change existing values"));
    rbParOnlyEmptyFields->setText(tr("Edit only empty fields - don't change existing values"));
    rbPar21->setText(tr("In Last:"));
    rbPar22->setText(tr("Since:"));
    // Clearing the list loses the selection, so its index is kept and restored: index 4 stays at
    // 90 days in the new language. On the first call the list is empty and the index is -1, which
    // becomes 2, the 30 days.
    const int days = dbeCheckUpdatesDays->currentIndex();
    dbeCheckUpdatesDays->clear();
    dbeCheckUpdatesDays->addItems({tr("5 days"), tr("15 days"), tr("30 days"), tr("60 days"), tr("90 days"), tr("120 days"),
                                   tr("1 Year"), tr("2 Years"), tr("All records")});
    dbeCheckUpdatesDays->setCurrentIndex(days < 0 ? 2 : days);
    btnCatalogFieldsMapping->setText(tr("Additional Catalog Codes..."));
    labPage2Title->setText(tr("Searching Records for Update"));
    labPage2Text->setText(tr("Searching for records"));
    labPage3Title->setText(tr("Search results"));
    labPage4Title->setText(tr("Updating Records"));
    labPage4Text->setText(tr("Updating records"));
    labPage5Title->setText(tr("Update result"));
    btnShowLog->setText(tr("Show log"));
    btnBack->setText(tr("< Back"));
    btnNext->setText(tr("Next >"));
    // The caption depends on the page, so a language change on the outcome page must not turn
    // Close back into Cancel.
    btnCancel->setText(PC1->currentIndex() == 4 ? tr("Close") : tr("Cancel"));
    rbPar11->setText(tr("Main Form Records") + QStringLiteral(" (%1)").arg(FiMainFormItems));
    rbPar12->setText(tr("All Records") + QStringLiteral(" (%1)").arg(FiAllItems));
    rbPar13->setText(FiSelectedItems != 0 ? tr("Selected Records") + QStringLiteral(" (%1)").arg(FiSelectedItems)
                                          : tr("Selected Records"));
}

void TfrmZentaroUpdateDataFromWeb::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TfrmZentaroUpdateDataFromWeb::keyPressEvent(QKeyEvent* event)
{
    // "Cancel" (or "Close") is the only way out.
    if (event->key() == Qt::Key_Escape) {
        // Passed on, Escape would make QDialog reject at once, skipping both the stop request and
        // the reopening of the connection in btnCancelClick.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmZentaroUpdateDataFromWeb::SelectAllUpdateFields()
{
    // Replaces only the stored field choice and leaves the radio buttons alone; RunOptions takes
    // allFields from rbPar41 in any case.
    FFieldChoice = TUpdateFieldChoice();
}

void TfrmZentaroUpdateDataFromWeb::InitUpdateForm()
{
    // Expects the list of periods to be filled already, because selecting index 2 in an empty
    // combo box has no effect.
    PC1->setCurrentIndex(0);
    FbDownloading = false;
    FForcedStop = false;
    FiRecUpdatedCount = 0;
    rbPar11->setChecked(true);
    rbPar21->setChecked(true);
    rbPar41->setChecked(true);
    rbParAllFields->setChecked(true);
    dbeCheckUpdatesDays->setCurrentIndex(2);
}

void TfrmZentaroUpdateDataFromWeb::ShowLastUpdate()
{
    // Stays empty when there is no open connection, when the log has no entry to give or when
    // reading it throws. All three end in the text "Never", so a log that can't be read does not
    // keep the wizard from opening.
    std::optional<TUpdateLogNewest> newest;
    if (DMZentaro && DMZentaro->FDConnection2 && DMZentaro->FDConnection2->connected()) {
        try {
            newest = NewestUpdateLog(*DMZentaro->FDConnection2);
        } catch (const std::exception&) {
            newest.reset();
        }
    }
    if (newest) {
        labPage11->setText(tr("Last update") + QStringLiteral(": ") + QLocale().toString(newest->date, QLocale::ShortFormat));
        // With an earlier update known, the wizard proposes to check from that date on instead of
        // the last 30 days.
        dbeCheckUpdatesSince->setDate(newest->date);
        rbPar22->setChecked(true);
    } else {
        labPage11->setText(tr("Last update") + QStringLiteral(": ") + tr("Never"));
    }
    // Needed for the branch without a last update, where no radio button changes and so no toggled
    // signal sets the editors.
    updateEditors();
}

void TfrmZentaroUpdateDataFromWeb::updateEditors()
{
    dbeCheckUpdatesDays->setEnabled(rbPar21->isChecked());
    dbeCheckUpdatesSince->setEnabled(rbPar22->isChecked());
    btnFieldsExportMain->setEnabled(rbPar42->isChecked());
}

void TfrmZentaroUpdateDataFromWeb::showEvent(QShowEvent* event)
{
    // With no selected records this choice would search nothing, so it is disabled. The captions
    // are then written again, so that counts assigned after the constructor ran are shown too.
    rbPar13->setEnabled(FiSelectedItems != 0);
    retranslate();
    QDialog::showEvent(event);
    SetControlHints(this);
}

int TfrmZentaroUpdateDataFromWeb::DaysValue() const
{
    // Reduces either way of giving the period to one number. The search and the update both call
    // this, so they work from the same controls.
    return UpdateDaysValue(rbPar21->isChecked(), dbeCheckUpdatesDays->currentIndex(), dbeCheckUpdatesSince->date(),
                           QDate::currentDate());
}

QString TfrmZentaroUpdateDataFromWeb::LogHeader() const
{
    // Returns the caption of the checked button, or an empty text if none is checked. The header
    // is thus in the language of the window and includes the record count, as in "Main Form
    // Records (120)".
    const auto chosen = [](std::initializer_list<QRadioButton*> buttons) {
        for (QRadioButton* b : buttons)
            if (b->isChecked())
                return b->text();
        return QString();
    };
    // Joins the caption and its value, for example "In Last: 30 days".
    const QString period = rbPar21->isChecked() ? rbPar21->text() + QLatin1Char(' ') + dbeCheckUpdatesDays->currentText()
                                                : rbPar22->text() + QLatin1Char(' ') + dbeCheckUpdatesSince->text();
    return UpdateLogHeader(labUpdateParameters->text(),
                           {{grpRecords->title(), chosen({rbPar11, rbPar12, rbPar13})},
                            {grpFields->title(), chosen({rbPar41, rbPar42})},
                            {grpEdit->title(), chosen({rbParAllFields, rbParOnlyEmptyFields})},
                            {grpCheck->title(), period}});
}

TUpdateRunOptions TfrmZentaroUpdateDataFromWeb::RunOptions() const
{
    TUpdateRunOptions options;
    options.fields = FFieldChoice;
    // The radio button decides, not the stored choice: FFieldChoice keeps a custom list even after
    // the user has gone back to All Fields.
    options.fields.allFields = rbPar41->isChecked();
    options.overwrite = rbParAllFields->isChecked();
    // Read afresh for each update, so a mapping changed through btnCatalogFieldsMapping counts
    // without being handed over by that dialog.
    options.mapping = TCatalogCodeMapping::FromSettings();
    if (DMZentaro && DMZentaro->FDConnection2)
        options.lookups = ReadUpdateLookups(*DMZentaro->FDConnection2);
    return options;
}

TUpdateRunControl TfrmZentaroUpdateDataFromWeb::control(QProgressBar* ABar, QLabel* ACount)
{
    // The callbacks capture this dialog and the two widgets by pointer, so the control must not
    // outlive the window. Both steps pass it as a temporary.
    TUpdateRunControl c;
    c.stopConfirmed = [this] {
        if (!FForcedStop)
            return false;
        // The question is put only after Cancel has raised the flag. Any answer but Yes lowers it
        // again, so the step goes on and the user is not asked again until the next click on
        // Cancel.
        if (AskConfirmation(tr("Are you sure that you want to cancel the update?")) == TMsgDlgBtn::mbYes)
            return true;
        FForcedStop = false;
        return false;
    };
    c.retryRequest = [this] {
        // Takes the wait cursor away while the message waits for an answer. The matching
        // setOverrideCursor below puts it back, which keeps Qt's stack of override cursors
        // balanced for the step's hourglass.
        QApplication::restoreOverrideCursor();
        const bool retry = MessageDlg(tr("Server unavailable. Please check your internet connection."), TMsgDlgType::mtWarning,
                                      TMsgDlgBtn::mbCancel | TMsgDlgBtn::mbRetry)
                           == TMsgDlgBtn::mbRetry;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Declining to retry counts as stopping, so the result page speaks of a cancelled step.
        if (!retry)
            FForcedStop = true;
        return retry;
    };
    c.progress = [ABar, ACount](int position, int maximum) {
        // The maximum goes first because QProgressBar ignores a value outside its range: position
        // 5 would be lost while the maximum was still 0.
        ABar->setMaximum(maximum);
        ABar->setValue(position);
        ACount->setText(QStringLiteral("%1/%2").arg(position).arg(maximum));
        // Lets clicks and repaints through at every third position, such as 3, 6 and 9. Without it
        // a click on Cancel would not be handled until the step was over.
        if (position % 3 == 0)
            QApplication::processEvents();
    };
    return c;
}

void TfrmZentaroUpdateDataFromWeb::SearchRecordsForUpdate()
{
    THourglass hourglass;
    FForcedStop = false;
    // A range of 0 to 0 makes the bar show a busy indicator, which suits the time until the number
    // of records is known.
    ProgressBar->setMaximum(0);
    ProgressBar->setValue(0);
    labPage2A->setText(QStringLiteral("0/0"));
    PC1->setCurrentIndex(1);
    QApplication::processEvents();
    // Needs DMZentaro and its connection to exist. The object keeps working with this connection,
    // so it has to be dropped before the connection is closed, as btnCancelClick does.
    if (!m_run)
        m_run = std::make_unique<TZentaroUpdateRun>(*DMZentaro->FDConnection2, objectName());
    const TUpdateRecordsChoice choice = rbPar12->isChecked()   ? TUpdateRecordsChoice::All
                                        : rbPar13->isChecked() ? TUpdateRecordsChoice::Selected
                                                               : TUpdateRecordsChoice::MainForm;
    const QStringList numbers = m_run->ReadUniqueNumbers(UpdateSearchWhere(choice, FsMainFormFilter, FstRecSelectedIDs));
    ProgressBar->setMaximum(int(numbers.size()));
    labPage2A->setText(QStringLiteral("0/%1").arg(numbers.size()));
    QApplication::processEvents();
    // The leading colons pick the free function; without them the name would resolve to this very
    // method, which takes no arguments.
    if (!::SearchRecordsForUpdate(numbers, DaysValue(), CurrentQAPIHead(), control(ProgressBar, labPage2A), FstRecForUpdateIDs))
        FForcedStop = true;
}

void TfrmZentaroUpdateDataFromWeb::UpdateRecords()
{
    THourglass hourglass;
    FForcedStop = false;
    ProgressBar2->setMaximum(int(FstRecForUpdateIDs.size()));
    ProgressBar2->setValue(0);
    labPage4A->setText(QStringLiteral("0/%1").arg(FstRecForUpdateIDs.size()));
    PC1->setCurrentIndex(3);
    QApplication::processEvents();
    if (!m_run)
        m_run = std::make_unique<TZentaroUpdateRun>(*DMZentaro->FDConnection2, objectName());
    // Options, log header and period are gathered at this moment and handed over together, so the
    // log describes the settings the update runs with.
    const bool finished = m_run->UpdateRecords(FstRecForUpdateIDs, RunOptions(), LogHeader(), DaysValue(), CurrentQAPIHead(),
                                               control(ProgressBar2, labPage4A),
                                               [](const QString& message) { ShowError(message); });
    if (!finished)
        FForcedStop = true;
    // Copied after a stopped run as well, so that the outcome page and btnCancelClick know of the
    // records updated before the stop.
    FiRecUpdatedCount = m_run->FiRecUpdatedCount;
}

void TfrmZentaroUpdateDataFromWeb::btnNextClick()
{
    // Taken once, because the steps below switch pages themselves while the branches still have to
    // go by the page the click came from.
    const int page = PC1->currentIndex();
    if (page == 0 && rbPar22->isChecked() && !dbeCheckUpdatesSince->date().isValid()) {
        ShowInformation(tr("Please do not leave the field empty."));
        dbeCheckUpdatesSince->setFocus();
        return;
    }
    // The steps process events while they run, so a second click on Next could start another step
    // inside the first. Cancel stays enabled as the way to stop.
    btnBack->setEnabled(false);
    btnNext->setEnabled(false);
    btnShowLog->setEnabled(false);
    // Shared by the normal end and the exception path, so that the buttons come back in both
    // cases. On the outcome page Back and Next are hidden and Cancel becomes Close.
    const auto finish = [this] {
        FbDownloading = false;
        btnBack->setEnabled(true);
        btnNext->setEnabled(true);
        btnShowLog->setEnabled(true);
        const bool last = PC1->currentIndex() == 4;
        btnBack->setVisible(!last);
        btnNext->setVisible(!last);
        btnCancel->setText(last ? tr("Close") : tr("Cancel"));
    };
    try {
        if (page == 0) {
            // From here until finish() runs, Cancel means a stop request rather than closing the
            // window.
            FbDownloading = true;
            if (DMZentaroList) {
                try {
                    DMZentaroList->QAPIUpdateLookupData(true);
                } catch (const std::exception&) {
                    // The lists kept locally still serve; the search reports its own failures.
                }
            }
            SearchRecordsForUpdate();
            // A cancelled search also leads to the result page, and Next there goes on with
            // whatever ids are in the list.
            labPage31->setText(FForcedStop ? tr("Searching Cancelled") : tr("Searching successfully finished"));
            labPage32->setText(QString::number(FstRecForUpdateIDs.size()) + QLatin1Char(' ') + tr("Records for update found"));
            PC1->setCurrentIndex(2);
        } else if (page == 1) {
            // A step leaves its progress page by itself, but an exception keeps the wizard on it
            // with Next enabled again; Next then moves on to the result page. Page 3 is handled
            // the same way.
            PC1->setCurrentIndex(2);
        } else if (page == 3) {
            PC1->setCurrentIndex(4);
        } else if (page == 2) {
            // With nothing to update the wizard stays on this page, and Back leads to other
            // options.
            if (FstRecForUpdateIDs.isEmpty()) {
                ShowInformation(tr("No records for update."));
            } else {
                FbDownloading = true;
                UpdateRecords();
                labPage51->setText(FForcedStop ? tr("Update Cancelled") : tr("Update successfully finished"));
                labPage52->setText(QString::number(FiRecUpdatedCount) + QLatin1Char(' ') + tr("Records updated"));
                PC1->setCurrentIndex(4);
            }
        }
    } catch (const std::exception& e) {
        // Runs before the message, so that the buttons are usable and FbDownloading is down by the
        // time the error is shown.
        finish();
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    finish();
}

void TfrmZentaroUpdateDataFromWeb::btnBackClick()
{
    // Goes straight to the options from any later page, skipping the progress and result pages;
    // the next step from there is a new search.
    if (PC1->currentIndex() != 0)
        PC1->setCurrentIndex(0);
}

void TfrmZentaroUpdateDataFromWeb::btnCancelClick()
{
    if (FbDownloading) {
        FForcedStop = true;
        return;
    }
    if (FiRecUpdatedCount > 0 && DMZentaro && DMZentaro->FDConnection2) {
        // The run was built on this connection, so it is released before the connection is closed
        // and opened again.
        m_run.reset();
        DMZentaro->FDConnection2->close();
        DMZentaro->FDConnection2->open();
    }
    // Close on the outcome page ends here too, so exec() returns Rejected even after a successful
    // update; FiRecUpdatedCount tells whether records were changed.
    reject();
}

void TfrmZentaroUpdateDataFromWeb::btnFieldsExportMainClick()
{
    TfrmZentaroUpdateDataFromWebImportFields dialog(this);
    // The dialog gets the address of the current choice, which stays valid because exec() returns
    // before this window can go away. ApplyFieldList is called only on acceptance.
    dialog.frmZentaroUpdateDataFromWeb = &FFieldChoice;
    if (dialog.exec() == QDialog::Accepted)
        dialog.ApplyFieldList(FFieldChoice);
}

void TfrmZentaroUpdateDataFromWeb::btnCatalogFieldsMappingClick()
{
    TfrmZentaroMapCatalogCodes dialog(this);
    dialog.exec();
}

void TfrmZentaroUpdateDataFromWeb::btnShowLogClick()
{
    TfrmZentaroUpdateDataFromWebLog viewer(this);
    viewer.exec();
}
