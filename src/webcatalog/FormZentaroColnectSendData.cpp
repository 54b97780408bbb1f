/*
 * Lets the user choose catalogue records and send them to Colnect, with a dialog for the FTP
 * account and a progress box with a stop button. The main dialog turns its radio buttons into
 * submit options, recounts the matching records when a choice changes, and on Submit packs
 * everything into a TSubmitRun for RunColnectSubmission. The run sees no windows: it reports
 * through the TSubmitRunUi interface, which DialogRunUi maps to the progress box and to message
 * dialogs. Cancel only sets a flag in the box, which the run has to ask for while it lets events
 * through. The item counts, the main form's filter and the selected ids must be filled in before
 * the dialog is shown, because the captions and the first count use them.
 */
#include "webcatalog/FormZentaroColnectSendData.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroColnectSubmit.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroSaveSettings.h"
#include "platform/data/Connection.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

// ---- progress box

TfrmZentaroDlgProgressWithStopButton::TfrmZentaroDlgProgressWithStopButton(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmZentaroDlgProgressWithStopButton"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // The selector is the object name set above, so both have to change together or the frameless
    // box loses its border. Naming the box also keeps the border from spreading to its child
    // widgets.
    setStyleSheet(QStringLiteral("#frmZentaroDlgProgressWithStopButton { border: 1px solid #7a7a7a; }"));
    labStatus = new QLabel(tr("Loading ..."), this);
    labStatus->setObjectName(QStringLiteral("labStatus"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    btnStop = new QPushButton(tr("Cancel"), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    // A click neither closes the box nor stops anything by itself; it sets the flag that
    // DialogRunUi::cancelRequested returns. The flag is not set back here, and each submission
    // makes a new box.
    connect(btnStop, &QPushButton::clicked, this, [this] { FCancel = true; });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addWidget(labStatus);
    layout->addWidget(ProgressBar);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btnStop);
    layout->addLayout(row);
    setMinimumWidth(420);
}

void TfrmZentaroDlgProgressWithStopButton::showEvent(QShowEvent* event)
{
    SetControlHints(this);
    if (QWidget* owner = parentWidget()) {
        // The size has to be settled before the box is centred, since rect() is part of the sum.
        // An owner of 800 by 600 at 0,0 has its centre at 399,299; a box of 420 by 120 has its own
        // at 209,59 and so moves to 190,240. Without an owner the position is left to the window
        // system.
        adjustSize();
        const QRect area = owner->frameGeometry();
        move(area.center() - rect().center());
    }
    QDialog::showEvent(event);
}

// ---- account

TfrmZentaroColnectAccount::TfrmZentaroColnectAccount(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZentaroColnectAccount"));
    setWindowTitle(tr("Submission Account"));
    // The fields start from the current settings, and nothing is written back before accept, so
    // Cancel leaves the account as it was.
    edtHost = new QLineEdit(Settings->SubmitFtpHost, this);
    edtHost->setObjectName(QStringLiteral("edtHost"));
    edtPort = new QSpinBox(this);
    edtPort->setObjectName(QStringLiteral("edtPort"));
    edtPort->setRange(1, 65535);
    // A stored port of zero or less is shown as 21, the standard FTP port. The range is set first,
    // because the spin box forces its value into the range in force.
    edtPort->setValue(Settings->SubmitFtpPort > 0 ? Settings->SubmitFtpPort : 21);
    edtUsername = new QLineEdit(Settings->SubmitFtpUsername, this);
    edtUsername->setObjectName(QStringLiteral("edtUsername"));
    edtPassword = new QLineEdit(Settings->SubmitFtpPassword, this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(tr("FTP host:"), edtHost);
    form->addRow(tr("Port:"), edtPort);
    form->addRow(tr("User name:"), edtUsername);
    form->addRow(tr("Password:"), edtPassword);
    auto* note = new QLabel(tr("The password is kept in the desktop's secret store, never in a file."), this);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK leads to the accept of this class, which stores the fields before it closes the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmZentaroColnectAccount::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
    edtHost->setMinimumWidth(260);
}

// Copies the fields to Settings and then asks for the settings to be written. No field is checked,
// so an empty host is accepted.
void TfrmZentaroColnectAccount::accept()
{
    Settings->SubmitFtpHost = edtHost->text().trimmed();
    Settings->SubmitFtpPort = edtPort->value();
    Settings->SubmitFtpUsername = edtUsername->text().trimmed();
    // Not trimmed, unlike the host and the user name, because blanks can be part of a password.
    Settings->SubmitFtpPassword = edtPassword->text();
    // Without this hook the account is changed in memory only.
    if (WriteUserSettings)
        WriteUserSettings();
    QDialog::accept();
}

// ---- the run's window side

namespace {

// Connects the submission run to the windows. It holds references only, so the dialog and the box
// must outlive it; acnExportSubmitExecute keeps all of them alive for the whole run.
class DialogRunUi final : public TSubmitRunUi
{
public:
    DialogRunUi(TfrmZentaroColnectSendData& dialog, TfrmZentaroDlgProgressWithStopButton& box) : m_dialog(dialog), m_box(box) {}

    void showBox() override
    {
        m_box.show();
        // Paints the box at once instead of waiting for the event loop, which gets no turn until
        // the run calls processEvents.
        m_box.repaint();
    }
    // Hidden, not destroyed: the box is a local object of acnExportSubmitExecute, which still uses
    // it after the run.
    void closeBox() override { m_box.hide(); }
    void setStatus(const QString& AText) override
    {
        m_box.labStatus->setText(AText);
        // The text goes to the box in any case and also to the dialog's onStatus hook when one is
        // set.
        if (m_dialog.onStatus)
            m_dialog.onStatus(AText);
    }
    void setBarVisible(bool AVisible) override { m_box.ProgressBar->setVisible(AVisible); }
    void setMaximum(int AMaximum) override { m_box.ProgressBar->setMaximum(AMaximum); }
    void setPosition(int APosition) override { m_box.ProgressBar->setValue(APosition); }
    // The flag changes in a click handler, so it can turn true only while events are being
    // processed.
    bool cancelRequested() const override { return m_box.FCancel; }
    // The run has to call this regularly; between calls a click on Cancel is not delivered.
    void processEvents() override { QCoreApplication::processEvents(); }
    void warning(const QString& AText) override { MessageDlg(AText, TMsgDlgType::mtWarning, TMsgDlgBtn::mbOK); }
    bool askRetry(const QString& AText) override
    {
        // Only an explicit Retry gives true; any other answer counts as a refusal.
        return MessageDlg(AText, TMsgDlgType::mtWarning, TMsgDlgBtn::mbCancel | TMsgDlgBtn::mbRetry)
            == TMsgDlgBtn::mbRetry;
    }
    void information(const QString& AText) override
    {
        MessageDlg(AText, TMsgDlgType::mtInformation, TMsgDlgBtn::mbOK);
    }

private:
    TfrmZentaroColnectSendData& m_dialog;
    TfrmZentaroDlgProgressWithStopButton& m_box;
};

} // namespace

// ---- the dialog

TfrmZentaroColnectSendData::TfrmZentaroColnectSendData(QWidget* parent) : QDialog(parent)
{
    // The widgets are made without captions. retranslate fills them in and finds many labels and
    // group boxes by object name, so the names set in this constructor are lookup keys.
    setObjectName(QStringLiteral("frmZentaroColnectSendData"));
    auto radio = [this](const char* name) {
        auto* r = new QRadioButton(this);
        r->setObjectName(QLatin1String(name));
        return r;
    };
    dbeName = new QLineEdit(this);
    dbeName->setObjectName(QStringLiteral("dbeName"));
    dbeEMail = new QLineEdit(this);
    dbeEMail->setObjectName(QStringLiteral("dbeEMail"));
    rbPar11 = radio("rbPar11");
    rbPar12 = radio("rbPar12");
    rbPar13 = radio("rbPar13");
    rbPar21 = radio("rbPar21");
    rbPar22 = radio("rbPar22");
    rbPar23 = radio("rbPar23");
    rbPar31 = radio("rbPar31");
    rbPar32 = radio("rbPar32");
    rbPar33 = radio("rbPar33");
    chkIncludeImages = new QCheckBox(this);
    chkIncludeImages->setObjectName(QStringLiteral("chkIncludeImages"));
    dbeSubmittedDayAgo = new QSpinBox(this);
    dbeSubmittedDayAgo->setObjectName(QStringLiteral("dbeSubmittedDayAgo"));
    dbeSubmittedDayAgo->setRange(0, 36500);
    // The range and the value are set before valueChanged is connected further down, so they do
    // not start a count while the dialog is still being built.
    dbeSubmittedDayAgo->setValue(30);
    labSubmitRecordsCount = new QLabel(QStringLiteral("0"), this);
    labSubmitRecordsCount->setObjectName(QStringLiteral("labSubmitRecordsCount"));
    btnSubmit = new QPushButton(this);
    btnSubmit->setObjectName(QStringLiteral("btnSubmit"));
    btnAccount = new QPushButton(this);
    btnAccount->setObjectName(QStringLiteral("btnAccount"));
    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    tmrOnShow = new QTimer(this);
    tmrOnShow->setObjectName(QStringLiteral("tmrOnShow"));
    tmrOnShow->setSingleShot(true);
    // The short delay lets the dialog appear before the first count runs, as the count may keep
    // the thread busy.
    tmrOnShow->setInterval(10);
    connect(tmrOnShow, &QTimer::timeout, this, [this] {
        tmrOnShow->stop();
        CountSubmitRecords();
    });

    // Each group is a group of its own for the radio buttons.
    auto group = [this](std::initializer_list<QRadioButton*> buttons) {
        auto* g = new QButtonGroup(this);
        for (QRadioButton* b : buttons) {
            g->addButton(b);
            // Connected to clicked and not to toggled: setChecked calls from code then start no
            // count, and a change of choice counts once and not for both the button going off and
            // the one going on.
            connect(b, &QRadioButton::clicked, this, &TfrmZentaroColnectSendData::rbParClick);
        }
    };
    group({rbPar11, rbPar12, rbPar13});
    group({rbPar21, rbPar22, rbPar23});
    group({rbPar31, rbPar32, rbPar33});
    // Each change of the number of days counts again, through the same slot as the radio buttons.
    connect(dbeSubmittedDayAgo, &QSpinBox::valueChanged, this, &TfrmZentaroColnectSendData::rbParClick);
    connect(btnSubmit, &QPushButton::clicked, this, &TfrmZentaroColnectSendData::acnExportSubmitExecute);
    connect(btnAccount, &QPushButton::clicked, this, [this] {
        // The account dialog writes to Settings, and acnExportSubmitExecute reads the account from
        // there at each Submit, so a change applies to the next submission without reopening this
        // dialog.
        TfrmZentaroColnectAccount account(this);
        account.exec();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("labHeading"));
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    heading->setFont(bold);
    auto* intro = new QLabel(this);
    intro->setObjectName(QStringLiteral("labIntro"));
    intro->setWordWrap(true);
    layout->addWidget(heading);
    layout->addWidget(intro);

    auto* submitter = new QGroupBox(this);
    submitter->setObjectName(QStringLiteral("grpSubmitter"));
    auto* sform = new QFormLayout(submitter);
    auto* labName = new QLabel(submitter);
    labName->setObjectName(QStringLiteral("labName"));
    auto* labMail = new QLabel(submitter);
    labMail->setObjectName(QStringLiteral("labEMail"));
    sform->addRow(labName, dbeName);
    sform->addRow(labMail, dbeEMail);
    auto* note = new QLabel(submitter);
    note->setObjectName(QStringLiteral("labSubmitterNote"));
    note->setWordWrap(true);
    sform->addRow(note);
    layout->addWidget(submitter);

    auto* groups = new QHBoxLayout;
    auto* records = new QGroupBox(this);
    records->setObjectName(QStringLiteral("grpRecords"));
    auto* rl = new QVBoxLayout(records);
    rl->addWidget(rbPar11);
    rl->addWidget(rbPar12);
    rl->addWidget(rbPar13);
    rl->addStretch();
    groups->addWidget(records);
    auto* include = new QGroupBox(this);
    include->setObjectName(QStringLiteral("grpInclude"));
    auto* il = new QVBoxLayout(include);
    for (QRadioButton* b : {rbPar21, rbPar22, rbPar23}) {
        il->addWidget(b);
        auto* explain = new QLabel(include);
        // Gives names such as rbPar21Note, under which retranslate looks for the three notes.
        explain->setObjectName(b->objectName() + QStringLiteral("Note"));
        // One line each: wrapped in this narrow column the three notes were cut off.
        explain->setIndent(20);
        // A disabled label is drawn in the dimmed text colour, which sets the note apart from its
        // radio button.
        explain->setEnabled(false);
        il->addWidget(explain);
    }
    il->addWidget(chkIncludeImages);
    groups->addWidget(include, 1);
    auto* already = new QGroupBox(this);
    already->setObjectName(QStringLiteral("grpAlready"));
    auto* al = new QVBoxLayout(already);
    al->addWidget(rbPar31);
    al->addWidget(rbPar32);
    auto* daysRow = new QHBoxLayout;
    daysRow->addWidget(rbPar33);
    daysRow->addWidget(dbeSubmittedDayAgo);
    auto* labDays = new QLabel(already);
    labDays->setObjectName(QStringLiteral("labDaysAgo"));
    daysRow->addWidget(labDays);
    daysRow->addStretch();
    al->addLayout(daysRow);
    al->addStretch();
    groups->addWidget(already);
    layout->addLayout(groups);

    auto* bottom = new QHBoxLayout;
    auto* labCount = new QLabel(this);
    labCount->setObjectName(QStringLiteral("labCount"));
    QFont countFont = labSubmitRecordsCount->font();
    countFont.setBold(true);
    labSubmitRecordsCount->setFont(countFont);
    bottom->addWidget(labCount);
    bottom->addWidget(labSubmitRecordsCount);
    bottom->addStretch();
    bottom->addWidget(btnAccount);
    bottom->addWidget(btnSubmit);
    bottom->addWidget(btnClose);
    layout->addLayout(bottom);

    // Has to follow the creation of all widgets: a name that does not exist yet would be skipped
    // and its caption would stay empty.
    retranslate();
    // The submitter from the settings.
    dbeName->setText(Settings->SubmitName.trimmed());
    dbeEMail->setText(Settings->SubmitEMail.trimmed());
}

TfrmZentaroColnectSendData::~TfrmZentaroColnectSendData() = default;

// Called by the constructor and again by InitSubmitOptions at each show. It puts the plain
// captions back, which removes the item counts added to the radio buttons by an earlier show.
void TfrmZentaroColnectSendData::retranslate()
{
    setWindowTitle(tr("Submit to Colnect"));
    auto set = [this](const char* name, const QString& text) {
        // Looks for a label first and then for a group box, also inside nested widgets. A name
        // that matches neither is ignored without a message, so a misspelt one shows only as a
        // missing caption.
        if (auto* w = findChild<QLabel*>(QLatin1String(name)))
            w->setText(text);
        else if (auto* g = findChild<QGroupBox*>(QLatin1String(name)))
            g->setTitle(text);
    };
    set("labHeading", tr("Submit to Colnect online database"));
    set("labIntro", tr("By submitting data you help to improve the quality and coverage of the Zentaro and Colnects online "
                       "database. Other Zentaro and Colnect users will benefit from your submissions!"));
    set("grpSubmitter", tr("Submitter"));
    set("labName", tr("Your name:"));
    set("labEMail", tr("E-mail address:"));
    set("labSubmitterNote", tr("Both are optional and serve only to contact you about your submission. If you are a "
                               "Colnect member, enter your Colnect login name as the name."));
    set("grpRecords", tr("Records to Submit"));
    set("grpInclude", tr("Include Records"));
    set("grpAlready", tr("Already Submitted Records"));
    set("rbPar21Note", tr("Submit data that you added yourself or which you get from Colnect and you changed it"));
    set("rbPar22Note", tr("Submit only data that you added yourself (not from Colnect)"));
    set("rbPar23Note", tr("Submit only data that you get from Colnect and you changed it"));
    set("labDaysAgo", tr("days ago"));
    set("labCount", tr("Records for submit:"));
    rbPar11->setText(tr("Main Form Records"));
    rbPar12->setText(tr("All Records"));
    rbPar13->setText(tr("Selected Records"));
    rbPar21->setText(tr("New and changed data"));
    rbPar22->setText(tr("New data only"));
    rbPar23->setText(tr("Changed data only"));
    chkIncludeImages->setText(tr("Include Images"));
    rbPar31->setText(tr("Don't Include"));
    rbPar32->setText(tr("Include All"));
    rbPar33->setText(tr("Records submitted"));
    btnSubmit->setText(tr("Submit"));
    btnAccount->setText(tr("Account..."));
    btnClose->setText(tr("Close"));
}

// Runs at each show, so the choices return to their defaults each time. The options are set up
// before the timer starts, because the count it triggers reads the radio buttons.
void TfrmZentaroColnectSendData::showEvent(QShowEvent* event)
{
    InitSubmitOptions();
    SetControlHints(this);
    QDialog::showEvent(event);
    tmrOnShow->start();
}

void TfrmZentaroColnectSendData::InitSubmitOptions()
{
    // Must come before the counts are appended below; otherwise a second show would turn "All
    // Records (12)" into "All Records (12) (12)".
    retranslate();
    // setChecked does not emit clicked, so these lines start no count of their own; the timer
    // started in showEvent does the first one.
    rbPar11->setChecked(true);
    rbPar21->setChecked(true);
    rbPar31->setChecked(true);
    chkIncludeImages->setChecked(true);
    // Matches the choice of rbPar31 above; rbParClick enables the field once rbPar33 is chosen.
    dbeSubmittedDayAgo->setEnabled(false);
    rbPar11->setText(rbPar11->text() + QStringLiteral(" (") + QString::number(FiMainFormItems) + QLatin1Char(')'));
    rbPar12->setText(rbPar12->text() + QStringLiteral(" (") + QString::number(FiAllItems) + QLatin1Char(')'));
    if (FiSelectedItems != 0)
        rbPar13->setText(rbPar13->text() + QStringLiteral(" (") + QString::number(FiSelectedItems) + QLatin1Char(')'));
    // With nothing selected the choice is disabled and shows no number. It cannot be the active
    // one then, because rbPar11 was checked above.
    rbPar13->setEnabled(FiSelectedItems != 0);
}

// Translates the three button groups into the option enums, with the first button of each group as
// the fallback. The count and the submission both take their options from here, so they work on
// the same choice.
TSubmitOptions TfrmZentaroColnectSendData::options() const
{
    TSubmitOptions o;
    o.records = rbPar12->isChecked() ? TSubmitRecords::All
        : rbPar13->isChecked()       ? TSubmitRecords::Selected
                                     : TSubmitRecords::MainForm;
    // The filter and the selected ids, like the number of days below, are copied whichever button
    // is checked.
    o.mainFormFilter = FsMainFormFilter;
    o.selectedIds = FstItemsIDs;
    o.data = rbPar22->isChecked() ? TSubmitData::NewOnly
        : rbPar23->isChecked()    ? TSubmitData::ChangedOnly
                                  : TSubmitData::NewAndChanged;
    o.already = rbPar32->isChecked() ? TSubmitAlready::IncludeAll
        : rbPar33->isChecked()       ? TSubmitAlready::SubmittedDaysAgo
                                     : TSubmitAlready::DontInclude;
    o.daysAgo = dbeSubmittedDayAgo->value();
    return o;
}

QString TfrmZentaroColnectSendData::BuildSubmitWhereClause() const
{
    // The leading :: calls the free function, which the member of the same name would otherwise
    // hide.
    return ::BuildSubmitWhereClause(options());
}

// Serves all nine radio buttons and the days field. The field is enabled only while rbPar33 is
// checked, so it also goes off when the user moves to another choice in that group.
void TfrmZentaroColnectSendData::rbParClick()
{
    dbeSubmittedDayAgo->setEnabled(rbPar33->isChecked());
    CountSubmitRecords();
}

void TfrmZentaroColnectSendData::CountSubmitRecords()
{
    THourglass hourglass;
    // The result is kept in a member as well as shown, because acnExportSubmitExecute passes this
    // number to the run instead of counting again. The data module and its connection must exist
    // by then; they are used without a check.
    FiRecCount = ::CountSubmitRecords(*DMZentaro->FDConnection1, BuildSubmitWhereClause());
    labSubmitRecordsCount->setText(QString::number(FiRecCount));
}

// Collects everything the run needs into one structure, so the run reads neither the dialog nor
// its radio buttons. It then locks the dialog, runs the submission and unlocks the dialog again.
void TfrmZentaroColnectSendData::acnExportSubmitExecute()
{
    TSubmitRun run;
    run.options = options();
    run.recordCount = FiRecCount;
    run.submitterName = dbeName->text().trimmed();
    run.submitterEMail = dbeEMail->text().trimmed();
    run.includeImages = chkIncludeImages->isChecked();
    run.userStuffPath = Settings->UserStuffPath;
    run.codePage = SubmitCodePage(QLocale::system());
    run.productName = tr("Zentaro");
    run.version = Settings->AppVersionShow;
    run.ftpHost = Settings->SubmitFtpHost;
    run.ftpPort = Settings->SubmitFtpPort;
    run.ftpUser = Settings->SubmitFtpUsername;
    run.ftpPassword = Settings->SubmitFtpPassword;
    // The reachability test asks the catalog server; without one configured it is skipped.
    if (!Settings->CatalogServerAddress.trimmed().isEmpty())
        run.reachable = [] { return IsInternetConnection(); };
    // The submitter is remembered only if there is something to send and a host to send it to.
    // Only Settings changes here; the name and address are not written to the file by this step.
    if (FiRecCount > 0 && !run.ftpHost.trimmed().isEmpty()) {
        Settings->SubmitName = run.submitterName;
        Settings->SubmitEMail = run.submitterEMail;
    }

    THourglass hourglass;
    // Cleared at the start and set again from the outcome below, so it always describes the latest
    // submission.
    FbSubmitCancel = false;
    // The dialog's controls go off before the box is made: the box is a child of the dialog and
    // its Cancel must stay on.
    DisableFormControls(nullptr, this);
    TfrmZentaroDlgProgressWithStopButton box(this);
    // Makes the box reachable through the member while the run lasts. It is set back to null
    // further down because the box is a local object, and the pointer would dangle after this
    // method.
    FfrmZentaroDlgProgressWithStopButton = &box;
    DialogRunUi ui(*this, box);
    // Failed is the starting value, so a run that ends in an exception counts neither as completed
    // nor as cancelled.
    TSubmitOutcome outcome = TSubmitOutcome::Failed;
    try {
        outcome = RunColnectSubmission(*DMZentaro->FDConnection1, *DMZentaro->FDConnection2, run, ui);
    } catch (const std::exception& e) {
        // An exception can leave the run before it calls closeBox, so the box is hidden here
        // before the message appears.
        box.hide();
        MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtError, TMsgDlgBtn::mbOK);
    }
    FfrmZentaroDlgProgressWithStopButton = nullptr;
    FbSubmitCancel = outcome == TSubmitOutcome::Cancelled;
    // Reached after a normal end and after a caught exception alike; without it the dialog would
    // stay disabled.
    EnableFormControls(nullptr, this);
    if (outcome == TSubmitOutcome::Completed)
        labSubmitRecordsCount->setText(QStringLiteral("0"));
}
