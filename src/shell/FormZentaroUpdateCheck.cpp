/*
 * Asks the catalog server for newer builds and shows its answer beside the running version. The
 * constructor builds the dialog and starts a one-shot timer, whose tick works out the address and
 * starts a background transfer that ends in requestFinished. There the reply is parsed into two
 * offers, which are copied into the public fields and turned into label texts, a heading state and
 * the visibility of btnUpdate. btnUpdateClick hands the same fields to the download window, so
 * they have to be filled before that button appears.
 */
#include "shell/FormZentaroUpdateCheck.h"

#include "framework/HvxCatalogServer.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroOpenUrl.h"
#include "platform/net/HttpTransfer.h"
#include "shell/FormZentaroMain.h"
#include "shell/FormZentaroUpdateCheckUpdate.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

TfrmZentaroUpdateCheck::TfrmZentaroUpdateCheck(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmZentaroUpdateCheck"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);

    labCaption = new QLabel;
    labCaption->setObjectName(QStringLiteral("labCaption"));
    QFont headingFont = labCaption->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
    headingFont.setBold(true);
    labCaption->setFont(headingFont);
    layout->addWidget(labCaption);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    const auto value = [](const char* name) {
        auto* l = new QLabel;
        l->setObjectName(QString::fromLatin1(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    m_yourVersionCaption = new QLabel;
    m_latestVersionCaption = new QLabel;
    labLatestVersionCaption2 = new QLabel;
    labLatestVersionCaption2->setObjectName(QStringLiteral("labLatestVersionCaption2"));
    labYourVersion = value("labYourVersion");
    labLatestVersion = value("labLatestVersion");
    labLatestVersion2 = value("labLatestVersion2");
    grid->addWidget(m_yourVersionCaption, 0, 0);
    grid->addWidget(labYourVersion, 0, 1);
    grid->addWidget(m_latestVersionCaption, 1, 0);
    grid->addWidget(labLatestVersion, 1, 1);
    grid->addWidget(labLatestVersionCaption2, 2, 0);
    grid->addWidget(labLatestVersion2, 2, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    // The row for a later version group stays hidden until requestFinished finds a newer build
    // there; the row above it is always shown and its value stays empty until the reply arrives.
    labLatestVersionCaption2->hide();
    labLatestVersion2->hide();

    auto* buttons = new QHBoxLayout;
    btnHomepage = new QPushButton;
    btnHomepage->setObjectName(QStringLiteral("btnHomepage"));
    btnUpdate = new QPushButton;
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    btnUpdate->hide();
    btnClose = new QPushButton;
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnHomepage);
    buttons->addStretch(1);
    buttons->addWidget(btnUpdate);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    // A dialog border: the size follows the contents, with room for the longer headings.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    labCaption->setMinimumWidth(380);

    connect(btnHomepage, &QPushButton::clicked, this, &TfrmZentaroUpdateCheck::btnHomepageClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnUpdate, &QPushButton::clicked, this, &TfrmZentaroUpdateCheck::btnUpdateClick);

    labYourVersion->setText(Settings->AppVersionShow);
    tmrFormShow = new QTimer(this);
    tmrFormShow->setObjectName(QStringLiteral("tmrFormShow"));
    tmrFormShow->setSingleShot(true);
    // The tick needs a running event loop, so the request starts only after the constructor has
    // returned and the dialog can be shown, not while it is still being built.
    tmrFormShow->setInterval(1);
    connect(tmrFormShow, &QTimer::timeout, this, &TfrmZentaroUpdateCheck::tmrFormShowTimer);
    tmrFormShow->start();
    // This comes last because retranslateUi writes to the labels and buttons created above.
    retranslateUi();
}

void TfrmZentaroUpdateCheck::retranslateUi()
{
    setWindowTitle(tr("Check for Upgrade"));
    // The heading depends on how far the check has got, so its text is chosen from m_heading. A
    // language switch after the reply therefore translates the current heading instead of falling
    // back to "Checking for Upgrade".
    switch (m_heading) {
    case Heading::Checking:
        labCaption->setText(tr("Checking for Upgrade"));
        break;
    case Heading::Newer:
        labCaption->setText(tr("A newer version available"));
        break;
    case Heading::NoNewer:
        labCaption->setText(tr("No newer version available"));
        break;
    }
    m_yourVersionCaption->setText(tr("Your version:"));
    m_latestVersionCaption->setText(tr("Latest version:"));
    labLatestVersionCaption2->setText(tr("Latest version:"));
    btnHomepage->setText(tr("Homepage"));
    btnClose->setText(tr("Close"));
    btnUpdate->setText(tr("Upgrade Now"));
}

void TfrmZentaroUpdateCheck::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TfrmZentaroUpdateCheck::showEvent(QShowEvent* event)
{
    SetControlHints(this);
    QDialog::showEvent(event);
}

bool TfrmZentaroUpdateCheck::checking() const
{
    // The active timer covers the short time before the request exists. m_request is still null
    // then, and it stays null when no address could be built, in which case this returns false
    // once the timer has fired.
    return tmrFormShow->isActive() || (m_request && m_request->isRunning());
}

void TfrmZentaroUpdateCheck::tmrFormShowTimer()
{
    tmrFormShow->stop();
    QString url;
    try {
        // An address that cannot be built ends the check here: the error is shown, no transfer is
        // created and the heading keeps its first text.
        url = CatalogUrlCheckUpdate(Settings->AppVersion);
    } catch (const EHttpError& e) {
        ShowError(e.message());
        return;
    }
    // In the background: the dialog stays usable and "Close" ends the wait.
    m_request = new net::HttpTransfer(this);
    // The signal is connected before start, so even a transfer that ends at once reaches
    // requestFinished. The transfer is a child of the dialog and is destroyed with it.
    connect(m_request, &net::HttpTransfer::finished, this, &TfrmZentaroUpdateCheck::requestFinished);
    m_request->start(QUrl(url), Settings->HttpTimeout);
}

void TfrmZentaroUpdateCheck::requestFinished()
{
    const net::HttpTransfer::Result& r = m_request->result();
    if (!r.complete) {
        // The heading stays "Checking for Upgrade" and nothing is offered.
        ShowError(r.error);
        return;
    }
    // The running version and its group go into the parser, which decides what counts as newer;
    // this method only displays the outcome.
    const TUpdateOffer offer = ParseCheckUpdateReply(QString::fromUtf8(r.body), Settings->AppVersion, Settings->AppGroup);
    FNewerVersionName = offer.First.Name;
    FNewerVersion = offer.First.Version;
    FNewerVersionGroup = offer.First.Group;
    FNewerVersionFileName = offer.First.FileName;
    FNewerVersionName2 = offer.Second.Name;
    FNewerVersion2 = offer.Second.Version;
    FNewerVersionGroup2 = offer.Second.Group;
    FNewerVersionFileName2 = offer.Second.FileName;
    FIsNewerVersion = offer.FirstNewer;
    FIsNewerVersion2 = offer.SecondNewer;

    // When the first entry is valid but not newer, the program's own version is repeated as the
    // latest one. An entry that is neither newer nor valid leaves the label empty.
    if (FIsNewerVersion)
        labLatestVersion->setText(VersionLabel(FNewerVersionGroup, FNewerVersion));
    else if (offer.FirstValid)
        labLatestVersion->setText(labYourVersion->text());
    if (FIsNewerVersion2) {
        labLatestVersion2->setText(VersionLabel(FNewerVersionGroup2, FNewerVersion2));
        labLatestVersionCaption2->show();
        labLatestVersion2->show();
    }
    // One newer entry is enough. With only the second one newer, the first row can repeat the
    // running version while the heading still announces a newer version and btnUpdate appears.
    const bool newer = FIsNewerVersion || FIsNewerVersion2;
    btnUpdate->setVisible(newer);
    // m_heading has to be set before retranslateUi, which reads it to choose the caption.
    m_heading = newer ? Heading::Newer : Heading::NoNewer;
    retranslateUi();
}

void TfrmZentaroUpdateCheck::btnHomepageClick()
{
    try {
        OpenUrl(QUrl(CatalogUrlHomePage()));
    } catch (const EHttpError& e) {
        ShowError(e.message());
    }
}

void TfrmZentaroUpdateCheck::btnUpdateClick()
{
    // The download window lives on the stack for this one call and gets copies of both offers
    // together with their flags, so it can disable the option that is not newer. If it closes
    // without a complete download, this dialog stays open and the user can try again.
    TfrmZentaroUpdateCheckUpdate download(this);
    download.setEntries(FIsNewerVersion, FNewerVersion, FNewerVersionGroup, FNewerVersionFileName, FIsNewerVersion2,
                        FNewerVersion2, FNewerVersionGroup2, FNewerVersionFileName2);
    // After a complete download the installer waits in its folder; nothing more to check here.
    if (TfrmZentaroMain::ExecModal(download) == QDialog::Accepted)
        accept();
}
