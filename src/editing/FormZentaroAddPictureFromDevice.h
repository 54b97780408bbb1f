#pragma once

// "Add Image from Device": takes one picture from a scanner or camera (through SANE) or from a
// picture file into the original view, lets the user brighten or darken it, select parts of it
// and copy them into the front and back output views, and hands the two outputs back.
//
//   TZentaroCaptureOutputs outputs;
//   if (TfrmZentaroAddPictureFromDevice::Run(this, outputs)) ... outputs.Front, outputs.Back
//
// The last original picture stays in DMZentaro->msPicFromDevice (JPEG bytes) for the run and
// shows again at the next opening. "Save and Close" without a front output closes as Cancel.
// The scan runs on a worker thread behind a progress box with Cancel; only the first picture a
// device delivers is taken. Brightness always stands at the slider's value over the unadjusted
// picture (original view and front output; the back output is not adjusted).

#include "editing/ZentaroPictureCapture.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QList>
#include <QTimer>

#include <memory>

namespace Ui {
class TfrmZentaroAddPictureFromDevice;
}
namespace capture {
class ScannerSession;
struct ScannerDevice;
}
namespace ui {
class PictureView;
}
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class Ribbon;

class TfrmZentaroAddPictureFromDevice : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroAddPictureFromDevice(QWidget* AParent = nullptr);
    ~TfrmZentaroAddPictureFromDevice() override;

    // Shows the dialog modally; true with the outputs when it closed with OK.
    static bool Run(QWidget* AParent, TZentaroCaptureOutputs& AOutputs);

    // The session of the device chosen in the list, opened on first use (null without one).
    capture::ScannerSession* ScannerSession();

    Ribbon* rbMain = nullptr;
    QComboBox* dbeDevices = nullptr;
    QCheckBox* chkShowDeviceSettings = nullptr;
    QPushButton* btnScan = nullptr;
    QSlider* tbBrightness = nullptr;
    ui::PictureView* ieOriginalImage = nullptr;
    ui::PictureView* ieOutputFrontImage = nullptr;
    ui::PictureView* ieOutputBackImage = nullptr;
    // The three size panels of the status bar.
    QLabel* pnlOriginalSize = nullptr;
    QLabel* pnlOutputFrontSize = nullptr;
    QLabel* pnlOutputBackSize = nullptr;

    QAction* acnAddPictureDevice = nullptr;
    QAction* acnAddPictureFile = nullptr;
    QAction* acnRemovePicture = nullptr;
    QAction* acnMoveSelectionOutputFront = nullptr;
    QAction* acnMoveSelectionOutputBack = nullptr;
    QAction* acnSaveClose = nullptr;
    QAction* acnCancel = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;

private:
    void createActions();
    void createRibbon();
    void retranslate();
    void FillDevices();
    void acnAddPictureDeviceExecute();
    void acnAddPictureFileExecute();
    void acnRemovePictureExecute();
    void MoveSelection(bool AFront);
    void acnSaveCloseExecute();
    // A new original picture (unadjusted) with its JPEG encoding, kept for the run.
    void SetOriginal(const QImage& AImage, const QByteArray& AJpeg);
    void ApplyBrightness();
    void RefreshSizePanels();
    void RefreshSizePanel(ui::PictureView* AView, QLabel* APanel, const QString& ACaption);
    void ClearView(ui::PictureView* AView);

    std::unique_ptr<Ui::TfrmZentaroAddPictureFromDevice> ui;
    QList<capture::ScannerDevice> FDevices;
    std::unique_ptr<capture::ScannerSession> FSession;
    int FSessionIndex = -1;
    // The unadjusted pictures of the two views that follow the brightness.
    QImage FOriginalBase;
    QImage FFrontBase;
    int FBrightnessApplied = 0;
    QTimer FBrightnessTimer;
    // The JPEG size of a view's picture, by the picture's cache key.
    QHash<qint64, qint64> FJpegSizes;
};
