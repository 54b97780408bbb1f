/*
 * Guides the user through importing a Colnect member's lists in four pages: name, lists found,
 * running import, outcome. btnNextClick drives both steps: on page 0 CheckColnectUser fetches the
 * four lists as text with their counts, and on page 1 ImportColnectData feeds the ticked ones to a
 * TZentaroColnectImport held in m_run. Both steps pump events while they work, so FbDownloading
 * bars a second step and turns Cancel into a stop request. A step ends in endStep, which drops
 * m_run, so finishRun must copy the counts before that.
 */
#include "webcatalog/FormZentaroImportFromColnectAccount.h"
#include "webcatalog/ZentaroWizardWidgets.h"

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroColnectImport.h"
#include "framework/HvxCatalogServer.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxQAPI.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroCatalogCodeMapping.h"
#include "platform/data/Connection.h"
#include "webcatalog/FormZentaroMapCatalogCodes.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using ZentaroWizard::heading;
using ZentaroWizard::named;

// List numbers run from 0 to 3 (Collection, Wish, Swap, Sell). The same number indexes FsLists,
// FiLists, FbPrivate and FbCounted, picks the check box and caption, and goes to ColnectListName
// and ImportColnectList, so the order must agree in all of them.
constexpr int kListCount = 4;

// A busy cursor for the lifetime of the guard; the window still takes the Cancel click.
class BusyCursor
{
public:
    // Qt keeps override cursors on a stack, so this push needs exactly one matching restore; the
    // destructor gives it on early returns and exceptions too.
    BusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

TfrmZentaroImportFromColnectAccount::TfrmZentaroImportFromColnectAccount(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZentaroImportFromColnectAccount"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    // Pages get their index from the order of the addWidget calls below. The rest of the class
    // compares currentIndex() with the plain numbers 0 to 3, so a page put in between would shift
    // those checks.
    PC1 = named<QStackedWidget>(this, "PC1");

    // Page 0: the member.
    auto* page0 = new QWidget;
    labPage1Title = heading(page0, "labPage1Title");
    labColnectUsername = named<QLabel>(page0, "labColnectUsername");
    dbeColnectUsername = named<QLineEdit>(page0, "dbeColnectUsername");
    dbeColnectUsername->setMaxLength(100);
    labColnectUsername->setBuddy(dbeColnectUsername);
    labProgress = named<QLabel>(page0, "labProgress");
    ProgressBar1 = named<QProgressBar>(page0, "ProgressBar1");
    ProgressBar1->setTextVisible(false);
    labProgress->setVisible(false);
    ProgressBar1->setVisible(false);
    auto* l0 = new QVBoxLayout(page0);
    l0->addWidget(labPage1Title);
    l0->addSpacing(16);
    l0->addWidget(labColnectUsername);
    l0->addWidget(dbeColnectUsername);
    l0->addSpacing(24);
    l0->addWidget(labProgress);
    l0->addWidget(ProgressBar1);
    l0->addStretch();
    PC1->addWidget(page0);

    // Page 1: the lists found and the options.
    auto* page1 = new QWidget;
    labPage2Title = heading(page1, "labPage2Title");
    chkCollection = named<QCheckBox>(page1, "chkCollection");
    chkWish = named<QCheckBox>(page1, "chkWish");
    chkSwap = named<QCheckBox>(page1, "chkSwap");
    chkSell = named<QCheckBox>(page1, "chkSell");
    grpImportParameters = named<QGroupBox>(page1, "grpImportParameters");
    chkParImportStatuses = named<QCheckBox>(grpImportParameters, "chkParImportStatuses");
    chkParChangeSystemStatuses = named<QCheckBox>(grpImportParameters, "chkParChangeSystemStatuses");
    chkParAdditionalImages = named<QCheckBox>(grpImportParameters, "chkParAdditionalImages");
    btnCatalogFieldsMapping = named<QPushButton>(grpImportParameters, "btnCatalogFieldsMapping");
    btnCatalogFieldsMapping->setAutoDefault(false);
    auto* lp = new QVBoxLayout(grpImportParameters);
    lp->addWidget(chkParImportStatuses);
    lp->addWidget(chkParChangeSystemStatuses);
    lp->addWidget(chkParAdditionalImages);
    lp->addWidget(btnCatalogFieldsMapping, 0, Qt::AlignRight);
    auto* l1 = new QVBoxLayout(page1);
    l1->addWidget(labPage2Title);
    l1->addSpacing(8);
    for (QCheckBox* box : {chkCollection, chkWish, chkSwap, chkSell})
        l1->addWidget(box);
    l1->addSpacing(8);
    l1->addWidget(grpImportParameters);
    l1->addStretch();
    PC1->addWidget(page1);

    // Page 2: the run.
    auto* page2 = new QWidget;
    labPage3Title = heading(page2, "labPage3Title");
    labPage31 = named<QLabel>(page2, "labPage31");
    ProgressBar2 = named<QProgressBar>(page2, "ProgressBar2");
    labParAA = named<QLabel>(page2, "labParAA");
    labPage32 = named<QLabel>(page2, "labPage32");
    ProgressBar3 = named<QProgressBar>(page2, "ProgressBar3");
    labParBB = named<QLabel>(page2, "labParBB");
    for (QProgressBar* bar : {ProgressBar2, ProgressBar3})
        bar->setTextVisible(false);
    auto* l2 = new QVBoxLayout(page2);
    l2->addWidget(labPage3Title);
    l2->addSpacing(16);
    l2->addWidget(labPage31);
    l2->addWidget(ProgressBar2);
    l2->addWidget(labParAA);
    l2->addSpacing(16);
    l2->addWidget(labPage32);
    l2->addWidget(ProgressBar3);
    l2->addWidget(labParBB);
    l2->addStretch();
    PC1->addWidget(page2);

    // Page 3: the outcome.
    auto* page3 = new QWidget;
    labPage4Title = heading(page3, "labPage4Title");
    labPage41 = named<QLabel>(page3, "labPage41");
    labPage42 = named<QLabel>(page3, "labPage42");
    auto* l3 = new QVBoxLayout(page3);
    l3->addWidget(labPage4Title);
    l3->addSpacing(16);
    l3->addWidget(labPage41);
    l3->addWidget(labPage42);
    l3->addStretch();
    PC1->addWidget(page3);

    btnBack = named<QPushButton>(this, "btnBack");
    btnNext = named<QPushButton>(this, "btnNext");
    btnCancel = named<QPushButton>(this, "btnCancel");
    // Enter in the name editor is handled there; no button takes it besides.
    for (QPushButton* b : {btnBack, btnNext, btnCancel})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PC1, 1);
    layout->addLayout(buttons);
    setFixedSize(560, 400);

    connect(btnNext, &QPushButton::clicked, this, &TfrmZentaroImportFromColnectAccount::btnNextClick);
    connect(btnBack, &QPushButton::clicked, this, &TfrmZentaroImportFromColnectAccount::btnBackClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmZentaroImportFromColnectAccount::btnCancelClick);
    connect(btnCatalogFieldsMapping, &QPushButton::clicked, this,
            &TfrmZentaroImportFromColnectAccount::btnCatalogFieldsMappingClick);
    // click() also works on a hidden button, so visibility is tested here as well as the enabled
    // state. While a step runs Next is disabled and Enter starts nothing.
    connect(dbeColnectUsername, &QLineEdit::returnPressed, this, [this] {
        if (btnNext->isEnabled() && btnNext->isVisible())
            btnNext->click();
    });

    // retranslate and updateButtons read the current page, so the starting state is set before
    // them.
    InitColnectImport();
    retranslate();
    updateButtons();
}

TfrmZentaroImportFromColnectAccount::~TfrmZentaroImportFromColnectAccount() = default;

void TfrmZentaroImportFromColnectAccount::InitColnectImport()
{
    dbeColnectUsername->setText(TrimText(Settings->ColnectUsername));
    PC1->setCurrentIndex(0);
    FbDownloading = false;
    FForcedStop = false;
    FForcedStopCommitted = false;
    FiRecInsertCount = 0;
    FiRecApplyCount = 0;
    FiRecEditCount = 0;
    for (QCheckBox* box : {chkParImportStatuses, chkParChangeSystemStatuses, chkParAdditionalImages})
        box->setChecked(true);
}

QCheckBox* TfrmZentaroImportFromColnectAccount::listBox(int AListNumber) const
{
    QCheckBox* const boxes[kListCount] = {chkCollection, chkWish, chkSwap, chkSell};
    return boxes[AListNumber];
}

QString TfrmZentaroImportFromColnectAccount::listCaption(int AListNumber) const
{
    switch (AListNumber) {
    case 0:
        return tr("Collection");
    case 1:
        return tr("Wish");
    case 2:
        return tr("Swap");
    default:
        return tr("Sell");
    }
}

// Builds the check box text from the stored results, so a language change can rebuild it without a
// new request. Before a list has been counted only its caption shows; a private Wish list with 12
// records reads "Wish - 12 records found (Marked as private)".
void TfrmZentaroImportFromColnectAccount::showListCount(int AListNumber)
{
    if (!FbCounted[AListNumber]) {
        listBox(AListNumber)->setText(listCaption(AListNumber));
        return;
    }
    QString text = listCaption(AListNumber) + QStringLiteral(" - ") + QString::number(FiLists[AListNumber])
                   + QLatin1Char(' ') + tr("records found");
    if (FbPrivate[AListNumber])
        text += QStringLiteral(" (") + tr("Marked as private") + QLatin1Char(')');
    listBox(AListNumber)->setText(text);
}

// Runs at construction and again on each language change. labPage31, labPage41 and labPage42 are
// filled by ImportColnectData and finishRun instead, in the language current at that moment.
void TfrmZentaroImportFromColnectAccount::retranslate()
{
    setWindowTitle(tr("Import from Colnect"));
    labPage1Title->setText(tr("User's information"));
    labColnectUsername->setText(tr("Colnect Username (Member Login):"));
    labProgress->setText(tr("Getting user's information. "));
    labPage2Title->setText(tr("Search results"));
    for (int i = 0; i < kListCount; ++i)
        showListCount(i);
    grpImportParameters->setTitle(tr("Import parameters"));
    chkParImportStatuses->setText(tr("Import system statuses (Collection, Wish, Swap, Sell)"));
    chkParChangeSystemStatuses->setText(tr("Change system statuses if record already exists"));
    chkParAdditionalImages->setText(tr("Import Additional Images"));
    btnCatalogFieldsMapping->setText(tr("Additional Catalog Codes..."));
    labPage3Title->setText(tr("Importing user's data"));
    labPage32->setText(tr("Importing user's data (Total)"));
    labPage4Title->setText(tr("Import result"));
    btnBack->setText(tr("< Back"));
    btnNext->setText(tr("Next >"));
    btnCancel->setText(PC1->currentIndex() == 3 ? tr("Close") : tr("Cancel"));
}

void TfrmZentaroImportFromColnectAccount::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TfrmZentaroImportFromColnectAccount::keyPressEvent(QKeyEvent* event)
{
    // "Cancel" (or "Close") is the only way out: Escape would end a run without its question.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmZentaroImportFromColnectAccount::closeEvent(QCloseEvent* event)
{
    // The window manager's close acts as "Cancel": a stop request while a step runs.
    if (m_closing) {
        QDialog::closeEvent(event);
        return;
    }
    // Ignoring the event keeps the window open; when no step runs, btnCancelClick closes it itself
    // through reject(), with m_closing set so that a close event arriving then passes.
    event->ignore();
    btnCancelClick();
}

void TfrmZentaroImportFromColnectAccount::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SetControlHints(this);
    dbeColnectUsername->setFocus();
}

// Asks again on each Retry and gives false on any other answer; the number of tries has no limit.
bool TfrmZentaroImportFromColnectAccount::ServerAvailable()
{
    while (!IsColnectServerAvailable()) {
        if (MessageDlg(tr("Colnect's server is temporarily unavailable."), TMsgDlgType::mtWarning,
                       TMsgDlgBtn::mbOK | TMsgDlgBtn::mbRetry)
            != TMsgDlgBtn::mbRetry)
            return false;
    }
    return true;
}

// Runs the step of the current page from start to end inside the click. The steps end early by a
// plain return or by an exception; either way endStep follows.
void TfrmZentaroImportFromColnectAccount::btnNextClick()
{
    // The page is noted before the step, since the steps switch pages themselves. FbDownloading
    // stops a click that arrives through processEvents from starting a second step inside the
    // first.
    const int page = PC1->currentIndex();
    if (page > 1 || FbDownloading)
        return;
    // Asked before any state changes, so a refusal leaves the page and its buttons as they were.
    if (!ServerAvailable())
        return;
    btnBack->setEnabled(false);
    btnNext->setEnabled(false);
    btnCancel->setEnabled(false);
    FbDownloading = true;
    FForcedStop = false;
    FForcedStopCommitted = false;
    try {
        if (page == 0)
            CheckColnectUser();
        else
            ImportColnectData();
    } catch (const std::exception& e) {
        // A run that fails on the way ends as a cancelled one: the result page says what was stored.
        if (PC1->currentIndex() == 2)
            finishRun(true);
        // The wizard is brought back to rest before the message, so the box does not appear over a
        // step still marked as running.
        endStep();
        ShowError(ExceptionMessage(e));
        return;
    }
    endStep();
}

// Common end of both steps, after success, early return or exception. The counts must have been
// copied by finishRun already, because the import object is destroyed first.
void TfrmZentaroImportFromColnectAccount::endStep()
{
    // The run's own state (added numbers, handled IDs, pending items) goes with it.
    m_run.reset();
    labProgress->setVisible(false);
    ProgressBar1->setVisible(false);
    if (FForcedStopCommitted)
        PC1->setCurrentIndex(3);
    FbDownloading = false;
    updateButtons();
}

// Derives the buttons from the page and FbDownloading alone. At rest page 0 allows Next, page 1
// Back and Next, and page 3 shows only Cancel, renamed Close.
void TfrmZentaroImportFromColnectAccount::updateButtons()
{
    const int page = PC1->currentIndex();
    const bool last = page == 3;
    btnBack->setEnabled(!FbDownloading && page == 1);
    btnNext->setEnabled(!FbDownloading && page <= 1);
    btnCancel->setEnabled(true);
    btnBack->setVisible(!last);
    btnNext->setVisible(!last);
    btnCancel->setText(last ? tr("Close") : tr("Cancel"));
}

// Looks up the member, then requests the four lists one by one and moves to page 1 only when all
// of them were read. Any earlier return leaves the user on page 0 to try again.
void TfrmZentaroImportFromColnectAccount::CheckColnectUser()
{
    const QString trimmed = TrimText(dbeColnectUsername->text());
    if (trimmed.isEmpty()) {
        ShowInformation(tr("Please do not leave the field empty."));
        dbeColnectUsername->setFocus();
        return;
    }
    THourglass hourglass;
    const QString name = ColnectMemberName(trimmed);
    // ImportColnectData reads the name from this editor again, so the form actually checked is
    // written back.
    dbeColnectUsername->setText(name);
    ProgressBar1->setMaximum(3);
    ProgressBar1->setValue(0);
    labProgress->setVisible(true);
    ProgressBar1->setVisible(true);
    QApplication::processEvents();

    const TColnectMember member = ColnectMemberCheck(name);
    if (member == TColnectMember::GivenUp) {
        FForcedStop = true;
        return;
    }
    if (member == TColnectMember::NotFound) {
        ShowInformation(tr("Collector not found on Colnect. You might have entered a wrong name or the account has been "
                           "deactivated."));
        return;
    }
    // Reached only after the member check, so a name that was not found never replaces the stored
    // one.
    Settings->ColnectUsername = name;
    if (DMZentaroList) {
        try {
            DMZentaroList->QAPIUpdateLookupData(true);
        } catch (const std::exception&) {
            // The countries and keywords held already still serve; records of others stay without.
        }
    }
    for (int i = 0; i < kListCount; ++i) {
        // All four lists are cleared before the first request. If a later request fails, no count
        // or text of a previously checked member remains among the new ones.
        FsLists[i].clear();
        FiLists[i] = 0;
        FbPrivate[i] = false;
        FbCounted[i] = false;
        listBox(i)->setChecked(false);
        showListCount(i);
    }
    bool anyPrivate = false;
    for (int i = 0; i < kListCount; ++i) {
        const std::optional<QString> reply = ColnectRequest(QString::fromLatin1(kPathQAPIUsersCountryList),
                                                            BuildQAPIAccountParams(name, ColnectListName(i)),
                                                            TQAPIReplyForm::Base64);
        if (!reply) {
            FForcedStop = true;
            return;
        }
        const QString decoded = TrimText(Base64DecodeText(*reply));
        const TColnectListCount count = ReadColnectCountryList(decoded);
        if (count.error) {
            ShowWarning(tr("Server unavailable. Please check your internet connection."));
            return;
        }
        // The decoded text is kept because ImportColnectList works from it later; this class does
        // not request the lists again for the import.
        FsLists[i] = decoded;
        FiLists[i] = count.count;
        FbPrivate[i] = count.privatePage;
        FbCounted[i] = true;
        anyPrivate = anyPrivate || count.privatePage;
        showListCount(i);
        // Lists with records start ticked and empty ones unticked: counts of 12, 0, 5 and 0 tick
        // Collection and Swap.
        listBox(i)->setChecked(count.count > 0);
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        QApplication::processEvents();
    }
    PC1->setCurrentIndex(1);
    if (anyPrivate)
        ShowInformation(tr("In your Colnect account some data are marked as private and cannot be imported."));
}

// m_run does not outlive the step, while btnCancelClick still needs the counts afterwards. Without
// a run the fields stay as they are, which is zero when the import stops before m_run is made.
void TfrmZentaroImportFromColnectAccount::copyCounts()
{
    if (!m_run)
        return;
    FiRecInsertCount = m_run->FiRecInsertCount;
    FiRecApplyCount = m_run->FiRecApplyCount;
    FiRecEditCount = m_run->FiRecEditCount;
}

// Fills the outcome page. A cancelled run reports FiRecApplyCount and a finished one
// FiRecInsertCount: with 120 inserted and 100 applied, cancelling shows "100 records inserted".
void TfrmZentaroImportFromColnectAccount::finishRun(bool ACancelled)
{
    copyCounts();
    if (ACancelled) {
        FForcedStopCommitted = true;
        labPage41->setText(tr("Import Cancelled"));
        labPage42->setText(QString::number(FiRecApplyCount) + QLatin1Char(' ') + tr("records inserted"));
    } else {
        labPage41->setText(tr("Import successfully finished"));
        labPage42->setText(QString::number(FiRecInsertCount) + QLatin1Char(' ') + tr("records inserted"));
    }
    PC1->setCurrentIndex(3);
}

// Imports the ticked lists in the order of their numbers through one TZentaroColnectImport. Each
// way out after the page switch goes through finishRun, directly or through the exception handler
// of btnNextClick.
void TfrmZentaroImportFromColnectAccount::ImportColnectData()
{
    FiRecInsertCount = 0;
    FiRecApplyCount = 0;
    FiRecEditCount = 0;
    // Only ticked lists count: with 12 in Collection, 5 in Swap and only Swap ticked, the total
    // bar runs to 5.
    int total = 0;
    for (int i = 0; i < kListCount; ++i)
        if (listBox(i)->isChecked())
            total += FiLists[i];
    if (total < 1) {
        ShowInformation(tr("No records for import."));
        return;
    }
    const QString name = TrimText(dbeColnectUsername->text());

    // The page must change before the requests and the import, because btnNextClick turns an
    // exception into a cancelled run only on page 2.
    PC1->setCurrentIndex(2);
    btnCancel->setEnabled(true);
    ProgressBar3->setMaximum(total);
    ProgressBar3->setValue(0);
    labParBB->setText(QStringLiteral("0/%1").arg(total));
    ProgressBar2->setMaximum(1);
    ProgressBar2->setValue(0);
    labPage31->setText(tr("Importing user's data"));
    labParAA->clear();
    BusyCursor busy;
    QApplication::processEvents();

    // The usage notice; its reply is not read.
    if (!ColnectRequest(QString::fromLatin1(kPathQAPIImportFromColnectLog), BuildQAPIAccountPageParams(name, total),
                        TQAPIReplyForm::Text)) {
        finishRun(true);
        return;
    }

    // Kept in the member so that btnCancelClick can reach the run while events are pumped. It
    // works on the second connection, which btnCancelClick reopens when items were stored.
    m_run = std::make_unique<TZentaroColnectImport>(*DMZentaro->FDConnection2, objectName());
    TZentaroColnectImport& run = *m_run;
    run.userName = name;
    run.options.importStatuses = chkParImportStatuses->isChecked();
    run.options.changeSystemStatuses = chkParChangeSystemStatuses->isChecked();
    run.options.additionalImages = chkParAdditionalImages->isChecked();
    run.options.mapping = TCatalogCodeMapping::FromSettings();
    // Cancel may have been clicked before m_run existed; that request is carried over here.
    run.FForcedStop = FForcedStop;
    run.recordDone = [this] {
        // qMin holds each bar at its maximum if more calls come than records were counted, so with
        // 5 records the label stops at 5/5.
        ProgressBar2->setValue(qMin(ProgressBar2->value() + 1, ProgressBar2->maximum()));
        labParAA->setText(QStringLiteral("%1/%2").arg(ProgressBar2->value()).arg(ProgressBar2->maximum()));
        ProgressBar3->setValue(qMin(ProgressBar3->value() + 1, ProgressBar3->maximum()));
        labParBB->setText(QStringLiteral("%1/%2").arg(ProgressBar3->value()).arg(ProgressBar3->maximum()));
        if (m_run)
            emit recordImported(m_run->recordsDone());
    };
    // Gives a click on Cancel the chance to set FForcedStop while a list is being imported.
    run.processEvents = [] { QApplication::processEvents(); };
    run.OpenImportDataSets();
    run.LoadLookups();

    for (int i = 0; i < kListCount; ++i) {
        // A stop noticed between two lists is confirmed here. Answering No clears the request, and
        // the loop goes on with the current list.
        if (run.FForcedStop) {
            if (AskConfirmation(tr("Are you sure that you want to cancel the import?")) == TMsgDlgBtn::mbYes) {
                finishRun(true);
                return;
            }
            run.FForcedStop = false;
        }
        if (!listBox(i)->isChecked() || FiLists[i] <= 0)
            continue;
        labPage31->setText(tr("Importing user's data") + QStringLiteral(" (") + listCaption(i) + QLatin1Char(')'));
        ProgressBar2->setMaximum(FiLists[i]);
        ProgressBar2->setValue(0);
        labParAA->setText(QStringLiteral("0/%1").arg(FiLists[i]));
        QApplication::processEvents();
        run.ImportColnectList(FsLists[i], i);
        // Set when a stop took effect inside the list; no further question is asked.
        if (run.FForcedStopCommitted) {
            finishRun(true);
            return;
        }
        copyCounts();
    }
    // Fills both bars even if fewer records were reported than the server counted.
    ProgressBar2->setValue(ProgressBar2->maximum());
    ProgressBar3->setValue(ProgressBar3->maximum());
    QApplication::processEvents();
    run.FiRecApplyCount = run.FiRecInsertCount;
    run.ApplyImportBatch();
    // Caps the applied count at the inserted one after the batch: 125 applied against 120 inserted
    // would become 120.
    run.FiRecApplyCount = qMin(run.FiRecApplyCount, run.FiRecInsertCount);
    finishRun(false);
}

// Moves one page back without clearing anything: the lists found stay until CheckColnectUser
// clears them for the next name.
void TfrmZentaroImportFromColnectAccount::btnBackClick()
{
    if (FbDownloading)
        return;
    const int page = PC1->currentIndex();
    if (page > 0 && page < 3)
        PC1->setCurrentIndex(page - 1);
    updateButtons();
}

// Has two roles. While a step runs it only records the wish to stop, in the form and in m_run if
// that exists, and the window stays open. At rest it closes the dialog.
void TfrmZentaroImportFromColnectAccount::btnCancelClick()
{
    if (FbDownloading) {
        FForcedStop = true;
        if (m_run)
            m_run->FForcedStop = true;
        return;
    }
    // FiRecApplyCount is the form's own copy, since endStep has already destroyed m_run. With a
    // count of zero the connection is left alone.
    if (FiRecApplyCount > 0 && DMZentaro && DMZentaro->FDConnection2) {
        // Later reads of the second connection see the stored items.
        DMZentaro->FDConnection2->close();
        DMZentaro->FDConnection2->open();
    }
    // Must be set before reject(), see closeEvent. reject() also ends a successful import, so the
    // result of exec() does not tell the caller whether records came in.
    m_closing = true;
    reject();
}

void TfrmZentaroImportFromColnectAccount::btnCatalogFieldsMappingClick()
{
    TfrmZentaroMapCatalogCodes dialog(this);
    dialog.exec();
}
