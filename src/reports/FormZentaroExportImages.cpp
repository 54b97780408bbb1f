/*
 * Runs the picture export from a modal dialog and keeps the window responsive while the work
 * happens on the same thread. The first show fills the labels from the hand-over fields;
 * ExportImages() then turns the radio buttons into a request, locks the controls and calls
 * ExportImagesRun with callbacks for progress, stopping and questions about existing files. The
 * two flags m_running and m_stopRequested tie this together: buttons and the close box only raise
 * the stop flag during a run, and the export reads it through the sink. Controls are restored
 * before any result message, and only a completed run closes the dialog with Accepted.
 */
#include "reports/FormZentaroExportImages.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroExportHTML.h"
#include "framework/HvxFileDialogs.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/firebird/Firebird.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <utility>

TfrmZentaroExportImages::TfrmZentaroExportImages(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZentaroExportImages"));
    setWindowTitle(tr("Export Images"));
    buildControls();
}

TfrmZentaroExportImages::~TfrmZentaroExportImages() = default;

void TfrmZentaroExportImages::buildControls()
{
    resize(560, 320);
    auto* lay = new QVBoxLayout(this);

    auto* commands = new QHBoxLayout;
    lay->addLayout(commands);
    // Makes an action plus a text button for it. The button's object name swaps the three-letter
    // prefix, so "acnStop" gives "btnStop"; names passed here need a prefix of exactly that
    // length.
    auto command = [&](QAction** a, const char* name, const QString& text) {
        *a = new QAction(text, this);
        (*a)->setObjectName(QString::fromLatin1(name));
        addAction(*a);
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("btn") + QString::fromLatin1(name).mid(3));
        b->setDefaultAction(*a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        commands->addWidget(b);
    };
    command(&acnExport, "acnExport", tr("Export"));
    command(&acnStop, "acnStop", tr("Stop"));
    command(&acnCancelClose, "acnCancelClose", tr("Cancel and Close"));
    commands->addStretch(1);
    acnStop->setEnabled(false);
    connect(acnExport, &QAction::triggered, this, &TfrmZentaroExportImages::acnExportExecute);
    // Only sets a flag. The export ends when it next asks the sink, so files may still be written
    // after the click.
    connect(acnStop, &QAction::triggered, this, [this] { m_stopRequested = true; });
    connect(acnCancelClose, &QAction::triggered, this, &TfrmZentaroExportImages::acnCancelCloseExecute);

    // The radio buttons are children of their group box, which makes each box exclusive on its
    // own: choosing an image size does not clear the choice of records.
    auto radio = [](QGroupBox* box, QVBoxLayout* v, QRadioButton** rb, const char* name, const QString& text) {
        *rb = new QRadioButton(text, box);
        (*rb)->setObjectName(QString::fromLatin1(name));
        v->addWidget(*rb);
    };
    auto group = [&](QBoxLayout* into, const QString& title, const char* name) {
        auto* box = new QGroupBox(title, this);
        box->setObjectName(QString::fromLatin1(name));
        into->addWidget(box);
        auto* v = new QVBoxLayout(box);
        return std::pair{box, v};
    };
    auto* top = new QHBoxLayout;
    lay->addLayout(top);
    auto [g1, v1] = group(top, tr("Records to Export"), "rgPar1");
    radio(g1, v1, &rbPar11, "rbPar11", tr("Main Form Records"));
    radio(g1, v1, &rbPar12, "rbPar12", tr("All Records"));
    radio(g1, v1, &rbPar13, "rbPar13", tr("Selected Records"));
    v1->addStretch(1);
    auto [g4, v4] = group(top, tr("Existing Details"), "rgPar4");
    radio(g4, v4, &rbPar41, "rbPar41", tr("Overwrite"));
    radio(g4, v4, &rbPar42, "rbPar42", tr("Skip"));
    radio(g4, v4, &rbPar43, "rbPar43", tr("Ask"));
    v4->addStretch(1);

    auto [g6, v6] = group(lay, tr("Images"), "rgPar6");
    radio(g6, v6, &rbPar61, "rbPar61", tr("Export small images"));
    radio(g6, v6, &rbPar62, "rbPar62", tr("Export large images"));
    auto* dest = new QHBoxLayout;
    dest->addWidget(new QLabel(tr("Destination Folder: "), g6));
    dbeDestinationPath = new QLineEdit(g6);
    dbeDestinationPath->setObjectName(QStringLiteral("dbeDestinationPath"));
    dest->addWidget(dbeDestinationPath, 1);
    dbeDestinationPathButton = new QToolButton(g6);
    dbeDestinationPathButton->setObjectName(QStringLiteral("dbeDestinationPathButton"));
    dbeDestinationPathButton->setText(QStringLiteral("..."));
    dest->addWidget(dbeDestinationPathButton);
    v6->addLayout(dest);
    lay->addStretch(1);
    connect(dbeDestinationPathButton, &QToolButton::clicked, this,
            &TfrmZentaroExportImages::dbeDestinationPathPropertiesButtonClick);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("dxStatusBar1"));
    status->setSizeGripEnabled(false);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    status->addWidget(lblStatus, 1);
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setVisible(false);
    status->addPermanentWidget(progressBar);
    lay->addWidget(status);
}

// The defaults wait for the first show because the caller fills the counts and ids after
// construction. m_shown keeps a later show from resetting what the user chose.
void TfrmZentaroExportImages::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    SetDefaultOptions();
    SetControlHints(this);
}

// During a run ExportImages() is still on the call stack and using this dialog, so closing is
// refused and becomes a stop request. The user can close the window once the run has ended.
void TfrmZentaroExportImages::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        m_stopRequested = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmZentaroExportImages::SetDefaultOptions()
{
    rbPar11->setChecked(true);
    rbPar41->setChecked(true);
    rbPar61->setChecked(true);
    rbPar11->setText(tr("Main Form Records") + QStringLiteral(" (%1)").arg(FiMainFormItems));
    rbPar12->setText(tr("All Records") + QStringLiteral(" (%1)").arg(FiAllItems));
    // "Selected Records" is available only with ids at hand, and its count is the size of that
    // list: three ids give "Selected Records (3)".
    const bool selected = !FstItemsIDs.isEmpty();
    rbPar13->setEnabled(selected);
    rbPar13->setText(selected ? tr("Selected Records") + QStringLiteral(" (%1)").arg(FstItemsIDs.size())
                              : tr("Selected Records"));
}

void TfrmZentaroExportImages::SetStatusText(const QString& AText)
{
    lblStatus->setText(AText);
    // Paints at once, because the export blocks the event loop and a normal update would wait for
    // the next processEvents().
    lblStatus->repaint();
}

void TfrmZentaroExportImages::ShowProgress(bool AShow, int AMaximum)
{
    // A maximum of 0 would turn the bar into Qt's endless busy display, so an export of no records
    // uses 1 instead.
    progressBar->setMaximum(AShow ? std::max(AMaximum, 1) : 100);
    progressBar->setValue(0);
    progressBar->setVisible(AShow);
}

void TfrmZentaroExportImages::dbeDestinationPathPropertiesButtonClick()
{
    const QString folder = FileDialogs().getExistingDirectory(
        tr("Destination Folder: ").trimmed(), ExportFolderDialogStart(dbeDestinationPath->text(), Settings->BackupFolder));
    if (!folder.isEmpty())
        dbeDestinationPath->setText(folder);
}

void TfrmZentaroExportImages::acnExportExecute()
{
    ExportImages();
}

void TfrmZentaroExportImages::acnCancelCloseExecute()
{
    // Same rule as in closeEvent(): while an export runs, this asks it to stop and leaves the
    // dialog open.
    if (m_running) {
        m_stopRequested = true;
        return;
    }
    reject();
}

// Does the whole export synchronously. The m_running guard matters because processEvents() below
// can deliver another Export trigger while the first call is still active.
void TfrmZentaroExportImages::ExportImages()
{
    if (m_running)
        return;
    const int records = rbPar13->isChecked() ? 3 : rbPar12->isChecked() ? 2 : 1;

    const QString dest = ExportFolderWithSeparator(dbeDestinationPath->text());
    // The adjusted folder text goes back into the field, so the user sees the same string that the
    // folder check, the request and the final message use.
    dbeDestinationPath->setText(dest);
    // This check comes before any control is locked, so returning here leaves nothing to restore.
    if (!ExportEnsureFolder(dest)) {
        ShowWarning(tr("Could not create folder") + QStringLiteral(": ") + ExportQuotedPath(dest));
        return;
    }

    TExportImagesRequest r;
    // Count and filter must describe the same choice. With 3 selected rows they are 3 and a
    // condition built from the ids; for all records the filter stays empty.
    r.count = records == 3 ? int(FstItemsIDs.size()) : records == 2 ? FiAllItems : FiMainFormItems;
    r.where = records == 1 ? FsMainFormFilter : records == 3 ? ExportSelectedWhere(FstItemsIDs) : QString();
    r.largePictures = rbPar62->isChecked();
    r.existing = rbPar43->isChecked()   ? TExistingPictures::Ask
               : rbPar42->isChecked()   ? TExistingPictures::Skip
                                        : TExistingPictures::Overwrite;
    r.folder = dest;
    // Called back from within the export, so the run waits until the question is answered.
    r.askExisting = [this](const QString& path) {
        const QString text = tr("File") + QStringLiteral(" \"") + ExportQuotedPath(path) + QStringLiteral("\" ")
            + tr("already exists, do you want to overwrite it?");
        return MessageDlg(text, TMsgDlgType::mtConfirmation,
                          TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo | TMsgDlgBtn::mbNoToAll | TMsgDlgBtn::mbYesToAll);
    };
    // Mirrors a changed rule in the radio buttons. The request was filled before the run, so this
    // only updates the display and the starting choice of a later export.
    r.ruleChanged = [this](TExistingPictures rule) {
        (rule == TExistingPictures::Overwrite ? rbPar41 : rule == TExistingPictures::Skip ? rbPar42 : rbPar43)
            ->setChecked(true);
    };

    HourGlass hourglass;
    m_running = true;
    // Clears a stop left over from an earlier run, which would otherwise end this one as soon as
    // the flag is read.
    m_stopRequested = false;
    DisableFormControls(nullptr, this);
    // The general lock covers the whole dialog, so the status bar and the Stop button are switched
    // on again afterwards. The button is a widget with its own enabled state, hence the separate
    // step from enabling acnStop.
    for (QWidget* w : findChildren<QStatusBar*>())
        w->setEnabled(true);
    for (QToolButton* b : findChildren<QToolButton*>())
        if (b->defaultAction() == acnStop)
            b->setEnabled(true);
    acnStop->setEnabled(true);
    SetStatusText(tr("Exporting Images..."));
    ShowProgress(true, r.count);

    TExportRunSink sink;
    // Events are handled at every tenth item only, which keeps the cost low. A click on Stop
    // during item 13 is thus normally noticed at item 20. The value is capped in case more items
    // arrive than the count announced.
    sink.itemWritten = [&](int n) {
        progressBar->setValue(std::min(n, progressBar->maximum()));
        if (n % 10 == 0)
            QApplication::processEvents();
    };
    sink.stopRequested = [this] { return m_stopRequested; };

    TExportRunResult result;
    // Errors are held as text rather than shown inside the handlers, so that the controls are
    // restored before a message box appears.
    QString error;
    try {
        // The pointers are tested from the outside in, so a missing data module is never
        // dereferenced. Throwing here sends this case through the same clean-up as a failed
        // export; the text travels as UTF-8 both ways.
        if (!DMZentaro || !DMZentaro->FDConnection1 || !DMZentaro->FDConnection1->connected())
            throw std::runtime_error(tr("No database is open.").toStdString());
        result = ExportImagesRun(DMZentaro->FDConnection1->attachment(), r, sink);
    } catch (const fb::Error& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }

    // Always at the end, also after a stop or an error.
    SetStatusText(QString());
    ShowProgress(false);
    EnableFormControls(nullptr, this);
    // Enabling the form as a whole may also switch on controls that must stay off, so this option
    // and Stop get their idle state back after it, not before.
    rbPar13->setEnabled(!FstItemsIDs.isEmpty());
    acnStop->setEnabled(false);
    for (QToolButton* b : findChildren<QToolButton*>())
        if (b->defaultAction() == acnStop)
            b->setEnabled(false);
    // Cleared only once the controls are back, so closing works normally from here on, including
    // the accept() below.
    m_running = false;

    // An error or a stop leaves the dialog open for another try. After a stop, the number shown is
    // what the run reported up to that point.
    if (!error.isEmpty()) {
        ShowError(error);
        return;
    }
    if (result.stopped) {
        ShowInformation(tr("The export was stopped: %1 records written to").arg(result.items) + QStringLiteral(" \"")
                        + dest + QLatin1Char('"'));
        return;
    }
    ShowInformation(QString::number(result.items) + QLatin1Char(' ') + tr("Records exported to") + QStringLiteral(" \"")
                    + dest + QLatin1Char('"'));
    accept();
}
