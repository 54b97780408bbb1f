/*
 * Downloads the chosen installer into the update folder through a temporary file that takes its
 * final name only on success. setEntries fills the two options, btnUpgradeClick checks the choice,
 * opens the file and starts the transfer, and downloadProgress and downloadFinished follow it from
 * there. m_file exists only from a started download until its commit or discardFile. The hidden
 * state of btnUpgrade also serves as a state: it tells btnCancelClick whether to return to the
 * choice or to close the window.
 */
#include "shell/FormZentaroUpdateCheckUpdate.h"

#include "framework/HvxCatalogServer.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/net/HttpTransfer.h"
#include "framework/ZentaroOpenUrl.h"
#include "shell/ZentaroUpdateCheck.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

TfrmZentaroUpdateCheckUpdate::TfrmZentaroUpdateCheckUpdate(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmZentaroUpdateCheckUpdate"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);

    m_question = new QLabel;
    layout->addWidget(m_question);
    rbVersion1 = new QRadioButton;
    rbVersion1->setObjectName(QStringLiteral("rbVersion1"));
    rbVersion2 = new QRadioButton;
    rbVersion2->setObjectName(QStringLiteral("rbVersion2"));
    layout->addWidget(rbVersion1);
    layout->addWidget(rbVersion2);

    labDownloadProgress = new QLabel;
    labDownloadProgress->setObjectName(QStringLiteral("labDownloadProgress"));
    labDownloadProgress->hide();
    pbDownload = new QProgressBar;
    pbDownload->setObjectName(QStringLiteral("pbDownload"));
    pbDownload->setRange(0, 100);
    pbDownload->setValue(0);
    pbDownload->hide();
    layout->addSpacing(6);
    layout->addWidget(labDownloadProgress);
    layout->addWidget(pbDownload);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnUpgrade = new QPushButton;
    btnUpgrade->setObjectName(QStringLiteral("btnUpgrade"));
    btnCancel = new QPushButton;
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnUpgrade);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    // One transfer object serves every attempt in this window. Its signals are connected once
    // here, so a retry after a cancel or a failure only needs another start.
    GET_HTTP = new net::HttpTransfer(this);
    connect(GET_HTTP, &net::HttpTransfer::progress, this, &TfrmZentaroUpdateCheckUpdate::downloadProgress);
    connect(GET_HTTP, &net::HttpTransfer::finished, this, &TfrmZentaroUpdateCheckUpdate::downloadFinished);
    connect(btnUpgrade, &QPushButton::clicked, this, &TfrmZentaroUpdateCheckUpdate::btnUpgradeClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmZentaroUpdateCheckUpdate::btnCancelClick);
    retranslateUi();
}

TfrmZentaroUpdateCheckUpdate::~TfrmZentaroUpdateCheckUpdate()
{
    // A download still running goes, and with it the part written so far.
    delete GET_HTTP;
    GET_HTTP = nullptr;
    delete m_file;
    m_file = nullptr;
}

void TfrmZentaroUpdateCheckUpdate::setEntries(bool AFirstNewer, const QString& AVersion, const QString& AGroup,
                                              const QString& AFileName, bool ASecondNewer, const QString& AVersion2,
                                              const QString& AGroup2, const QString& AFileName2)
{
    FNewerVersion = AVersion;
    FNewerVersionGroup = AGroup;
    FNewerVersionFileName = AFileName;
    FNewerVersion2 = AVersion2;
    FNewerVersionGroup2 = AGroup2;
    FNewerVersionFileName2 = AFileName2;
    // The flags are kept because the options are disabled during a download; discardFile uses them
    // to enable again just those that were offered.
    m_firstOffered = AFirstNewer;
    m_secondOffered = ASecondNewer;
    rbVersion1->setEnabled(AFirstNewer);
    rbVersion2->setEnabled(ASecondNewer);
    // With both entries newer the first is preselected. With neither newer, no option is enabled
    // and none is checked here.
    if (AFirstNewer)
        rbVersion1->setChecked(true);
    else if (ASecondNewer)
        rbVersion2->setChecked(true);
    retranslateUi();
}

void TfrmZentaroUpdateCheckUpdate::retranslateUi()
{
    setWindowTitle(tr("Upgrading"));
    m_question->setText(tr("Which version would you like to download?"));
    // A group that is empty or only blanks gives the bare program name without a version label.
    // Both options read that way until setEntries has supplied the entries.
    const auto option = [this](const QString& group, const QString& version) {
        return group.trimmed().isEmpty() ? tr("Zentaro") : tr("Zentaro") + u' ' + VersionLabel(group, version);
    };
    rbVersion1->setText(option(FNewerVersionGroup, FNewerVersion));
    rbVersion2->setText(option(FNewerVersionGroup2, FNewerVersion2));
    labDownloadProgress->setText(tr("Download progress"));
    btnUpgrade->setText(tr("Upgrade"));
    btnCancel->setText(tr("Cancel"));
}

void TfrmZentaroUpdateCheckUpdate::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TfrmZentaroUpdateCheckUpdate::showEvent(QShowEvent* event)
{
    SetControlHints(this);
    QDialog::showEvent(event);
}

bool TfrmZentaroUpdateCheckUpdate::downloading() const
{
    return GET_HTTP && GET_HTTP->isRunning();
}

void TfrmZentaroUpdateCheckUpdate::btnUpgradeClick()
{
    if (downloading())
        return;
    // The second entry counts only when its option is both checked and enabled; in every other
    // case the first entry is used.
    const bool second = rbVersion2->isChecked() && rbVersion2->isEnabled();
    // Only the base name of the server's file name is used, so the file lands directly in the
    // download folder. An empty name ends the click without a message.
    const QString fileName = InstallerBaseName(second ? FNewerVersionFileName2 : FNewerVersionFileName);
    const QString group = second ? FNewerVersionGroup2 : FNewerVersionGroup;
    if (fileName.isEmpty())
        return;

    QString url;
    try {
        url = CatalogUrlInstaller(group.trimmed());
    } catch (const EHttpError& e) {
        ShowWarning(e.message());
        return;
    }
    const QString folder = UpdateDownloadFolder();
    // mkpath creates missing parent folders too and also succeeds when the folder already exists.
    // Up to the opened file, each failure returns before any control has changed, so the user can
    // simply click again.
    if (!QDir().mkpath(folder)) {
        ShowWarning(tr("The folder %1 could not be created.").arg(QDir::toNativeSeparators(folder)));
        return;
    }
    // The file appears under its name only once it is complete; until then it is a temporary
    // file beside it, which goes away with a cancel or a failure.
    m_file = new QSaveFile(folder + fileName, this);
    // The file is opened before the transfer starts, so a folder that cannot be written to is
    // reported without downloading anything.
    if (!m_file->open(QIODevice::WriteOnly)) {
        ShowWarning(tr("The file %1 could not be created: %2")
                        .arg(QDir::toNativeSeparators(m_file->fileName()), m_file->errorString()));
        delete m_file;
        m_file = nullptr;
        return;
    }
    // Traces of an earlier attempt are cleared, so FbCancel and FDownloadedFile describe this
    // download only.
    FbCancel = false;
    FDownloadedFile.clear();
    labDownloadProgress->show();
    btnUpgrade->hide();
    // The choice is locked while the transfer runs, so the options keep showing the version that
    // is being fetched.
    rbVersion1->setEnabled(false);
    rbVersion2->setEnabled(false);
    pbDownload->setValue(0);
    pbDownload->show();
    GET_HTTP->start(QUrl(url), Settings->HttpTimeout, m_file);
}

void TfrmZentaroUpdateCheckUpdate::downloadProgress(qint64 received, qint64 expected)
{
    if (expected > 0) {
        pbDownload->setRange(0, 100);
        // The percentage is whole-number division in 64 bits: 1,500,000 of 4,000,000 bytes gives
        // 37. The clamp keeps the bar at 100 if more arrives than was announced, where 5 of 4
        // bytes would give 125.
        pbDownload->setValue(int(std::clamp<qint64>(received * 100 / expected, 0, 100)));
    } else {
        pbDownload->setRange(0, 0);  // no length announced: a busy bar
    }
}

void TfrmZentaroUpdateCheckUpdate::downloadFinished()
{
    const net::HttpTransfer::Result& r = GET_HTTP->result();
    if (r.complete && m_file) {
        // The path is read now because m_file is deleted before the path is used for the folder
        // and the message.
        const QString path = m_file->fileName();
        // commit moves the temporary file to its final name and returns false if that or an
        // earlier write failed. Only after it succeeds is FDownloadedFile set and the window
        // accepted, which also closes the dialog that opened it.
        if (m_file->commit()) {
            delete m_file;
            m_file = nullptr;
            pbDownload->setRange(0, 100);
            pbDownload->setValue(100);
            FDownloadedFile = path;
            OpenUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
            ShowInformation(tr("The installer of the new version was saved as\n%1\n\nZentaro does not start it "
                               "itself: close Zentaro and install the new version from this file.")
                                .arg(QDir::toNativeSeparators(path)));
            accept();
            return;
        }
        // The error text is read from m_file before discardFile deletes it. btnUpgrade stays
        // hidden, so Cancel then leads back to the choice.
        ShowWarning(tr("The file %1 could not be written: %2").arg(QDir::toNativeSeparators(path), m_file->errorString()));
        discardFile();
        return;
    }
    discardFile();
    pbDownload->setRange(0, 100);
    // A cancel is the user's own wish, so the window returns to the choice without a message.
    if (r.cancelled) {
        btnUpgrade->show();
        labDownloadProgress->hide();
        pbDownload->setValue(0);
        pbDownload->hide();
        return;
    }
    // The reason: the server's message for an HTTP error, else what went wrong. "Upgrade" stays
    // hidden until "Cancel" brings it back.
    ShowWarning(r.error);
}

void TfrmZentaroUpdateCheckUpdate::discardFile()
{
    // There may be no file left to drop, but the options are enabled again in either case.
    if (m_file) {
        m_file->cancelWriting();
        delete m_file;
        m_file = nullptr;
    }
    rbVersion1->setEnabled(m_firstOffered);
    rbVersion2->setEnabled(m_secondOffered);
}

void TfrmZentaroUpdateCheckUpdate::btnCancelClick()
{
    if (downloading()) {
        FbCancel = true;
        // The window stays open here. The clean-up is left to downloadFinished, which discards the
        // partial file and shows btnUpgrade again when the result is marked as cancelled.
        GET_HTTP->cancel();
        return;
    }
    if (btnUpgrade->isHidden()) {
        // After a failed download: back to the choice.
        btnUpgrade->show();
        labDownloadProgress->hide();
        pbDownload->setValue(0);
        pbDownload->hide();
        return;
    }
    QDialog::reject();
}

void TfrmZentaroUpdateCheckUpdate::reject()
{
    // Escape and the window's close box end a running download, then close.
    if (downloading()) {
        FbCancel = true;
        GET_HTTP->cancel();
    }
    // Unlike btnCancelClick, this closes the window even during a download or after a failed one.
    QDialog::reject();
}
