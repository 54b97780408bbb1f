/*
 * Takes a picture from a scanner or a file, lets the user adjust its brightness and copy all or
 * part of it to a front and a back output, and hands both outputs to the caller of Run. Scanned
 * and opened pictures enter through SetOriginal, which keeps an unadjusted base; MoveSelection and
 * ApplyBrightness work from the bases. A scan runs on a worker while a nested event loop serves
 * the window. The JPEG bytes of the last original stay in DMZentaro, from where the constructor
 * brings the picture back.
 */
#include "editing/FormZentaroAddPictureFromDevice.h"

#include "ui_FormZentaroAddPictureFromDevice.h"

#include "data/DataModuleZentaro.h"
#include "editing/ZentaroScanSettingsDialog.h"
#include "framework/HvxFileDialogs.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/capture/Scanner.h"
#include "platform/ui/Backstage.h"
#include "platform/ui/PictureBrightness.h"
#include "platform/ui/PictureView.h"
#include "platform/ui/Ribbon.h"

#include <QAction>
#include <QBuffer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QLocale>
#include <QPointer>
#include <QProgressDialog>
#include <QStyle>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <utility>

namespace {

// What the worker hands back: the picture and its JPEG encoding.
struct TScanOutcome
{
    capture::ScanResult Result;
    // Filled only when the scan ended as Done.
    QByteArray Jpeg;
};

// Used by the scan worker and by RefreshSizePanel on the window's thread, so it keeps to local
// objects.
QByteArray EncodeJpeg(const QImage& AImage)
{
    JpegImage jpeg;
    jpeg.assign(AImage);
    return jpeg.data();
}

}  // namespace

TfrmZentaroAddPictureFromDevice::TfrmZentaroAddPictureFromDevice(QWidget* AParent)
    : QDialog(AParent), ui(std::make_unique<Ui::TfrmZentaroAddPictureFromDevice>())
{
    ui->setupUi(this);
    dbeDevices = ui->dbeDevices;
    chkShowDeviceSettings = ui->chkShowDeviceSettings;
    btnScan = ui->btnScan;
    tbBrightness = ui->tbBrightness;
    ieOriginalImage = ui->ieOriginalImage;
    ieOutputFrontImage = ui->ieOutputFrontImage;
    ieOutputBackImage = ui->ieOutputBackImage;
    ieOriginalImage->setSelectable(true);
    ui->splViews->setStretchFactor(0, 3);
    ui->splViews->setStretchFactor(1, 2);

    // Size panels: 350 and 200 pixels wide, the third takes the rest.
    pnlOriginalSize = new QLabel(this);
    pnlOriginalSize->setObjectName(QStringLiteral("pnlOriginalSize"));
    pnlOriginalSize->setFixedWidth(350);
    pnlOutputFrontSize = new QLabel(this);
    pnlOutputFrontSize->setObjectName(QStringLiteral("pnlOutputFrontSize"));
    pnlOutputFrontSize->setFixedWidth(200);
    pnlOutputBackSize = new QLabel(this);
    pnlOutputBackSize->setObjectName(QStringLiteral("pnlOutputBackSize"));
    ui->sbMain->addWidget(pnlOriginalSize);
    ui->sbMain->addWidget(pnlOutputFrontSize);
    ui->sbMain->addWidget(pnlOutputBackSize, 1);

    // The order matters: the ribbon takes the finished actions, and retranslate writes to the
    // actions, the ribbon and the size panels.
    createActions();
    createRibbon();
    retranslate();

    // A quick run of slider changes is applied once.
    FBrightnessTimer.setSingleShot(true);
    FBrightnessTimer.setInterval(2);
    connect(&FBrightnessTimer, &QTimer::timeout, this, &TfrmZentaroAddPictureFromDevice::ApplyBrightness);
    // Starting a running timer begins its 2 ms again. ApplyBrightness reads the slider when the
    // timer fires, so values in between are dropped.
    connect(tbBrightness, &QSlider::valueChanged, this, [this] { FBrightnessTimer.start(); });
    tbBrightness->setToolTip(QString::number(tbBrightness->value()));

    connect(ui->btnOriginalImageClear, &QToolButton::clicked, this, [this] { ClearView(ieOriginalImage); });
    connect(ui->btnOutputFrontImageClear, &QToolButton::clicked, this, [this] { ClearView(ieOutputFrontImage); });
    connect(ui->btnOutputBackImageClear, &QToolButton::clicked, this, [this] { ClearView(ieOutputBackImage); });
    // A session belongs to one device. Dropping it here makes ScannerSession() create a new one
    // when the next scan starts.
    connect(dbeDevices, &QComboBox::currentIndexChanged, this, [this] {
        FSession.reset();
        FSessionIndex = -1;
    });

    if (Settings && !Settings->SkinName.isEmpty())
        rbMain->setColorScheme(Settings->SkinName);
    if (Settings)
        rbMain->setRibbonStyle(Settings->SkinStyle);
    ui::applyScrollbarMode(dbeDevices->view(), GetScrollbarMode(-1));

    if (capture::Scanner::start())
        FillDevices();
    else
        MessageService().showMessage(TMsgDlgType::mtInformation, tr("SANE is not installed."), TMsgDlgBtn::mbOK);
    acnAddPictureDevice->setEnabled(!FDevices.isEmpty());
    btnScan->setEnabled(!FDevices.isEmpty());

    // The picture of the last capture of this run.
    if (DMZentaro && !DMZentaro->msPicFromDevice.isEmpty()) {
        QImage last;
        // Bytes that do not decode leave the original view empty. The base gets the same pixel
        // format that SetOriginal uses.
        if (last.loadFromData(DMZentaro->msPicFromDevice, "JPEG")) {
            FOriginalBase = last.convertToFormat(QImage::Format_RGB32);
            ieOriginalImage->setImage(FOriginalBase);
        }
    }
}

TfrmZentaroAddPictureFromDevice::~TfrmZentaroAddPictureFromDevice() = default;

// Runs the window modally. AOutputs is written only on acceptance, so after Cancel the caller's
// images are as before. QImage shares its pixels by reference count, so the copies outlive the
// dialog.
bool TfrmZentaroAddPictureFromDevice::Run(QWidget* AParent, TZentaroCaptureOutputs& AOutputs)
{
    TfrmZentaroAddPictureFromDevice dialog(AParent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    AOutputs.Front = dialog.ieOutputFrontImage->image();
    AOutputs.Back = dialog.ieOutputBackImage->image();
    return true;
}

void TfrmZentaroAddPictureFromDevice::createActions()
{
    auto make = [this](const char* AName, QStyle::StandardPixmap AIcon) {
        auto* a = new QAction(style()->standardIcon(AIcon), QString(), this);
        a->setObjectName(QString::fromLatin1(AName));
        // Adding the action to the window as well lets its shortcut work independently of the
        // ribbon button.
        addAction(a);
        return a;
    };
    acnAddPictureDevice = make("acnAddPictureDevice", QStyle::SP_DriveCDIcon);
    acnAddPictureFile = make("acnAddPictureFile", QStyle::SP_DialogOpenButton);
    acnRemovePicture = make("acnRemovePicture", QStyle::SP_TrashIcon);
    acnMoveSelectionOutputFront = make("acnMoveSelectionOutputFront", QStyle::SP_ArrowRight);
    acnMoveSelectionOutputBack = make("acnMoveSelectionOutputBack", QStyle::SP_ArrowDown);
    acnSaveClose = make("acnSaveClose", QStyle::SP_DialogSaveButton);
    acnCancel = make("acnCancel", QStyle::SP_DialogCancelButton);
    acnCancel->setShortcut(QKeySequence(Qt::Key_Escape));

    connect(acnAddPictureDevice, &QAction::triggered, this, &TfrmZentaroAddPictureFromDevice::acnAddPictureDeviceExecute);
    connect(btnScan, &QPushButton::clicked, this, &TfrmZentaroAddPictureFromDevice::acnAddPictureDeviceExecute);
    connect(acnAddPictureFile, &QAction::triggered, this, &TfrmZentaroAddPictureFromDevice::acnAddPictureFileExecute);
    connect(acnRemovePicture, &QAction::triggered, this, &TfrmZentaroAddPictureFromDevice::acnRemovePictureExecute);
    connect(acnMoveSelectionOutputFront, &QAction::triggered, this, [this] { MoveSelection(true); });
    connect(acnMoveSelectionOutputBack, &QAction::triggered, this, [this] { MoveSelection(false); });
    connect(acnSaveClose, &QAction::triggered, this, &TfrmZentaroAddPictureFromDevice::acnSaveCloseExecute);
    connect(acnCancel, &QAction::triggered, this, &QDialog::reject);
}

void TfrmZentaroAddPictureFromDevice::createRibbon()
{
    rbMain = new Ribbon(this);
    rbMain->setObjectName(QStringLiteral("rbMain"));
    rbMain->applicationButton()->hide();
    auto* box = new QVBoxLayout(ui->pnlRibbon);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(rbMain);
    // The tab and groups start without captions. retranslate looks them up by these names, so a
    // name changed here has to change there too.
    RibbonTab* edit = rbMain->addTab(QStringLiteral("tabEdit"), QString());
    RibbonGroup* action = edit->addGroup(QStringLiteral("rgAction"), QString());
    action->addLargeButton(acnSaveClose);
    action->addLargeButton(acnCancel);
    RibbonGroup* image = edit->addGroup(QStringLiteral("rgImage"), QString());
    image->addLargeButton(acnAddPictureDevice);
    image->addLargeButton(acnAddPictureFile);
    image->addLargeButton(acnRemovePicture);
    image->addSeparator();
    image->addLargeButton(acnMoveSelectionOutputFront);
    image->addLargeButton(acnMoveSelectionOutputBack);
}

void TfrmZentaroAddPictureFromDevice::retranslate()
{
    ui->retranslateUi(this);
    acnAddPictureDevice->setText(tr("Add Image from Device"));
    acnAddPictureFile->setText(tr("Add Image from File"));
    acnRemovePicture->setText(tr("Remove Image"));
    acnMoveSelectionOutputFront->setText(tr("Move Selection to Front"));
    acnMoveSelectionOutputBack->setText(tr("Move Selection to Back"));
    acnSaveClose->setText(tr("Save and Close"));
    acnCancel->setText(tr("Cancel"));
    if (RibbonTab* edit = rbMain->tab(QStringLiteral("tabEdit")))
        edit->setCaption(tr("Edit"));
    if (RibbonGroup* g = rbMain->group(QStringLiteral("rgAction")))
        g->setCaption(tr("Action"));
    if (RibbonGroup* g = rbMain->group(QStringLiteral("rgImage")))
        g->setCaption(tr("Image"));
    RefreshSizePanels();
}

void TfrmZentaroAddPictureFromDevice::changeEvent(QEvent* AEvent)
{
    if (AEvent->type() == QEvent::LanguageChange && ui)
        retranslate();
    QDialog::changeEvent(AEvent);
}

void TfrmZentaroAddPictureFromDevice::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    SetLabelHints(this);
    SetControlHints(this);
}

void TfrmZentaroAddPictureFromDevice::FillDevices()
{
    HourGlass wait;
    // Filling the list would emit currentIndexChanged for a half-built list, so signals are
    // blocked and the session is reset by hand below.
    const QSignalBlocker block(dbeDevices);
    dbeDevices->clear();
    FDevices = capture::Scanner::devices();
    for (const capture::ScannerDevice& device : FDevices)
        dbeDevices->addItem(device.displayName());
    dbeDevices->setCurrentIndex(FDevices.isEmpty() ? -1 : 0);
    // The same index may now stand for another device, so a session from the old list cannot be
    // matched by index any more.
    FSession.reset();
    FSessionIndex = -1;
    // Without a device scanning has nothing to do; files still work.
    acnAddPictureDevice->setEnabled(!FDevices.isEmpty());
    btnScan->setEnabled(!FDevices.isEmpty());
}

// Returns the session of the chosen device, or null when none is chosen. It is created on first
// use and reused while the index stays the same. FSession keeps ownership, and the caller has to
// check isOpen(), as a session is returned even when the device could not be opened.
capture::ScannerSession* TfrmZentaroAddPictureFromDevice::ScannerSession()
{
    const int index = dbeDevices->currentIndex();
    if (index < 0 || index >= FDevices.size())
        return nullptr;
    if (!FSession || FSessionIndex != index) {
        FSession = std::make_unique<capture::ScannerSession>(FDevices[index].name);
        FSessionIndex = index;
    }
    return FSession.get();
}

// Scans one picture and makes it the original. The work goes from the session through the optional
// settings dialog to the worker, and the outcome is handled back on the window's thread. Only a
// scan that ends as Done replaces the original.
void TfrmZentaroAddPictureFromDevice::acnAddPictureDeviceExecute()
{
    capture::ScannerSession* session = ScannerSession();
    if (!session)
        return;
    if (!session->isOpen()) {
        ShowError(tr("The device \"%1\" cannot be opened: %2").arg(dbeDevices->currentText(), session->errorText()));
        // The next attempt then starts with a new session. The error text has to be read before
        // this, since it comes from the session.
        FSession.reset();
        return;
    }
    if (chkShowDeviceSettings->isChecked()) {
        TZentaroScanSettingsDialog settings(*session, this);
        if (settings.exec() != QDialog::Accepted)
            return;
    }

    // The scan runs on a worker; the window stays responsive and Cancel stops the device.
    QProgressDialog progress(tr("Scanning ..."), tr("Cancel"), 0, 100, this);
    progress.setObjectName(QStringLiteral("dlgScanProgress"));
    progress.setWindowModality(Qt::WindowModal);
    // At 100 percent the box would otherwise reset and hide itself, although the worker may still
    // be encoding the JPEG.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // With no minimum duration the first setValue shows the box at once instead of after Qt's
    // usual delay.
    progress.setMinimumDuration(0);
    progress.setValue(0);
    QPointer<QProgressDialog> progressPtr(&progress);
    const QMetaObject::Connection cancelling =
        connect(&progress, &QProgressDialog::canceled, this, [session] { session->cancel(); });

    QFutureWatcher<TScanOutcome> watcher;
    QEventLoop loop;
    // Connected before setFuture, so that the end of a very short scan is not missed.
    connect(&watcher, &QFutureWatcher<TScanOutcome>::finished, &loop, &QEventLoop::quit);
    // The worker holds a bare pointer to the session that FSession owns, so the session has to
    // live until the future has finished.
    watcher.setFuture(QtConcurrent::run([session, progressPtr] {
        int lastPercent = -1;
        TScanOutcome outcome;
        outcome.Result = session->scanFirstPicture([&lastPercent, progressPtr](qint64 ADone, qint64 AExpected) {
            // 3000 of 12000 gives 25, and anything beyond the expected amount stays at 100. An
            // expected amount of 0 or less gives 0, which also avoids a division by zero.
            const int percent = AExpected > 0 ? int(qMin<qint64>(100, ADone * 100 / AExpected)) : 0;
            // Only a change of the whole percent is sent on: 3100 of 12000 is 25 again and returns
            // here. The start value of -1 lets the first 0 through.
            if (percent == lastPercent)
                return;
            lastPercent = percent;
            // The box belongs to the window's thread, so the new value is queued there instead of
            // touching the widget from the worker.
            QMetaObject::invokeMethod(
                progressPtr.data(), [progressPtr, percent] {
                    if (progressPtr && !progressPtr->wasCanceled())
                        progressPtr->setValue(percent);
                },
                Qt::QueuedConnection);
        });
        // Encoding a large picture takes time too, so it is done here and not on the window's
        // thread. SetOriginal needs the bytes.
        if (outcome.Result.status == capture::ScanResult::Status::Done)
            outcome.Jpeg = EncodeJpeg(outcome.Result.image);
        return outcome;
    }));
    // The nested loop delivers paint events, progress values and the Cancel click while this
    // method waits for the worker.
    if (!watcher.isFinished())
        loop.exec();
    // Closing the box would count as Cancel for the next scan.
    disconnect(cancelling);
    progress.close();
    const TScanOutcome outcome = watcher.result();

    switch (outcome.Result.status) {
    case capture::ScanResult::Status::Done:
        // The selection was made on the old picture and would mark an unrelated part of the new
        // one.
        ieOriginalImage->clearSelection();
        SetOriginal(outcome.Result.image, outcome.Jpeg);
        break;
    case capture::ScanResult::Status::Cancelled:
        break;
    case capture::ScanResult::Status::Failed:
        ShowError(tr("The scan failed: %1").arg(outcome.Result.error));
        break;
    }
}

void TfrmZentaroAddPictureFromDevice::acnAddPictureFileExecute()
{
    const QString fileName = FileDialogs().getOpenFileName(
        tr("Add Image from File"), QString(), tr("All graphics (*.jpg *.jpeg *.png *.gif *.bmp)"));
    // An empty name means that the user cancelled the file dialog.
    if (fileName.isEmpty())
        return;
    JpegImage jpeg;
    try {
        HourGlass wait;
        LoadImageFileAsJpeg(fileName, jpeg);
    } catch (const std::exception&) {
        ShowError(tr("The file \"%1\" is no picture that can be read.").arg(fileName));
        return;
    }
    // The picture is decoded back from the JPEG form, so what is shown matches the bytes that
    // SetOriginal stores.
    const QImage image = jpeg.toImage();
    // Data that loads without an exception but gives no picture is reported in the same way, and
    // the current original stays.
    if (jpeg.isEmpty() || image.isNull()) {
        ShowError(tr("The file \"%1\" is no picture that can be read.").arg(fileName));
        return;
    }
    ieOriginalImage->clearSelection();
    ieOriginalImage->setFitted(true);
    ieOutputFrontImage->setFitted(true);
    SetOriginal(image, jpeg.data());
    // The file comes in fitted to the view, which then keeps that scale when it is resized.
    ieOriginalImage->setFitted(false);
}

// The common way in for scanned and opened pictures. AJpeg has to be the encoding of AImage before
// any brightness change: it is stored for the next opening of the window, and its length becomes
// the size shown for the original.
void TfrmZentaroAddPictureFromDevice::SetOriginal(const QImage& AImage, const QByteArray& AJpeg)
{
    FOriginalBase = AImage.convertToFormat(QImage::Format_RGB32);
    // The view stands at the slider's value over the new picture as well.
    ieOriginalImage->setImage(ui::adjustBrightness(FOriginalBase, FBrightnessApplied));
    // The key is read back from the view because RefreshSizePanel looks up the image shown there,
    // which may be an adjusted copy of AImage. Filing the size now saves encoding the picture
    // again.
    FJpegSizes.insert(ieOriginalImage->image().cacheKey(), AJpeg.size());
    if (DMZentaro) {
        DMZentaro->msPicFromDevice.clear();
        DMZentaro->msPicFromDevice = AJpeg;
    }
    RefreshSizePanels();
}

// The bases have to go along with the views, or the next slider change would draw the removed
// pictures again. The back output has no base to clear.
void TfrmZentaroAddPictureFromDevice::acnRemovePictureExecute()
{
    for (ui::PictureView* view : {ieOriginalImage, ieOutputFrontImage, ieOutputBackImage})
        view->clear();
    FOriginalBase = QImage();
    FFrontBase = QImage();
    RefreshSizePanels();
}

// Clears one view and, for the original and the front, its base, since ApplyBrightness redraws
// each view whose base is not null.
void TfrmZentaroAddPictureFromDevice::ClearView(ui::PictureView* AView)
{
    AView->clear();
    if (AView == ieOriginalImage)
        FOriginalBase = QImage();
    else if (AView == ieOutputFrontImage)
        FFrontBase = QImage();
    RefreshSizePanels();
}

// Copies the selected part to an output and leaves the original as it is. For the front, an empty
// selection means the whole picture.
void TfrmZentaroAddPictureFromDevice::MoveSelection(bool AFront)
{
    if (ieOriginalImage->isEmpty())
        return;
    const QRect selection = ieOriginalImage->selection();
    if (AFront) {
        // The front keeps the unadjusted part too, so that it follows the slider from there.
        FFrontBase = selection.isEmpty() ? FOriginalBase : FOriginalBase.copy(selection);
        ieOutputFrontImage->setImage(ui::adjustBrightness(FFrontBase, FBrightnessApplied));
        ieOutputFrontImage->setFitted(true);
    } else {
        // Taken from the picture as shown, with its present brightness. The back then keeps that
        // look, as ApplyBrightness does not work on it.
        ieOutputBackImage->setImage(ieOriginalImage->selectedImage());
        ieOutputBackImage->setFitted(true);
    }
    RefreshSizePanels();
}

void TfrmZentaroAddPictureFromDevice::ApplyBrightness()
{
    const int value = tbBrightness->value();
    tbBrightness->setToolTip(QString::number(value));
    // SetOriginal and MoveSelection read this value, so a picture that arrives later is shown at
    // the same brightness. Moving the slider from 20 to 30 works the base with 30, not with 50.
    FBrightnessApplied = value;
    // Both views are worked from their unadjusted pictures: the brightness stands at the value
    // instead of adding up. The selection of the original stays where it is.
    // The views' own pictures are worked in place, as a new buffer for a large picture costs more
    // than the step itself.
    const std::pair<ui::PictureView*, const QImage*> views[] = {{ieOriginalImage, &FOriginalBase},
                                                               {ieOutputFrontImage, &FFrontBase}};
    for (const auto& [view, base] : views) {
        // A null base means that the view has no picture to adjust.
        if (base->isNull())
            continue;
        // The image is taken out of the view first because writing to a QImage that is still
        // shared makes it copy all its pixels.
        QImage shown = view->releaseImage();
        ui::adjustBrightnessInto(*base, value, shown);
        view->replaceImage(shown);
    }
}

void TfrmZentaroAddPictureFromDevice::RefreshSizePanels()
{
    RefreshSizePanel(ieOriginalImage, pnlOriginalSize, tr("Original Image Size: "));
    RefreshSizePanel(ieOutputFrontImage, pnlOutputFrontSize, tr("Output Front Image Size: "));
    RefreshSizePanel(ieOutputBackImage, pnlOutputBackSize, tr("Output Back Image Size: "));
}

// Shows the JPEG size of the view's picture, or nothing for an empty view. Encoding is slow, so
// the size is remembered under the image's cacheKey; changed pixels get a new key and are
// therefore measured again.
void TfrmZentaroAddPictureFromDevice::RefreshSizePanel(ui::PictureView* AView, QLabel* APanel, const QString& ACaption)
{
    if (AView->isEmpty()) {
        APanel->clear();
        return;
    }
    const qint64 key = AView->image().cacheKey();
    auto it = FJpegSizes.constFind(key);
    if (it == FJpegSizes.constEnd())
        it = FJpegSizes.insert(key, EncodeJpeg(AView->image()).size());
    // Whole kilobytes, rounded down: 200000 bytes show as 195, and fewer than 1024 show as 0.
    // QLocale adds the user's digit grouping.
    APanel->setText(ACaption + QLocale().toString(it.value() / 1024) + tr(" Kb"));
}

// Without a front output this ends like Cancel: Run returns false and leaves AOutputs alone. With
// one it accepts, whether or not there is a back output.
void TfrmZentaroAddPictureFromDevice::acnSaveCloseExecute()
{
    // A back output alone is not handed over.
    if (ieOutputFrontImage->isEmpty())
        reject();
    else
        accept();
}
