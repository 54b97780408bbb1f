// "Add Image from Device" over SANE's virtual scanner, and the editor's capture runner.

#include "data/DataModuleZentaro.h"
#include "editing/FormZentaroAddPictureFromDevice.h"
#include "editing/ZentaroPictureCapture.h"
#include "editing/ZentaroPictureViewerWindows.h"
#include "editing/ZentaroScanSettingsDialog.h"
#include "framework/HvxFileDialogs.h"
#include "platform/capture/Scanner.h"
#include "platform/ui/PictureView.h"
#include "support/SaneTestBackend.h"
#include "support/ScriptedMessageService.h"
#include "support/TempDirTest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <functional>

namespace {

// Acts on the next modal window of type T once it is shown.
template <typename T>
void WhenModal(std::function<void(T*)> AAct)
{
    // The call that opens a modal window does not return until the window closes, so this has to
    // be armed beforehand; the timer then ticks inside the window's event loop. Modal windows of
    // another type are passed over. AAct is captured by value because this function has returned
    // before it runs.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, AAct] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped first, because AAct can run events itself, for example by starting a scan,
            // and a further tick would call it again. The timer has no parent and has to delete
            // itself.
            timer->stop();
            timer->deleteLater();
            AAct(w);
        }
    });
    timer->start();
}

// Lets the event loop run until the condition holds (or a generous while has passed).
bool WaitFor(const std::function<bool()>& ACondition)
{
    QElapsedTimer clock;
    clock.start();
    while (!ACondition() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more, so the answer is the condition itself and not whether the time ran out.
    return ACondition();
}

// Answers every request for a file to open with one fixed path. It registers itself on
// construction and clears the registration on destruction, so only one may exist at a time, and it
// is declared before the dialog that uses it in order to outlive it.
class OneFileDialog : public HvxFileDialogs
{
public:
    explicit OneFileDialog(const QString& AFile) : FFile(AFile) { SetFileDialogs(this); }
    ~OneFileDialog() override { SetFileDialogs(nullptr); }
    QString getOpenFileName(const QString&, const QString&, const QString&) override { return FFile; }

private:
    QString FFile;
};

class PictureCaptureTest : public TempDirTest
{
protected:
    static void SetUpTestSuite() { UseSaneTestBackend(); }

    void SetUp() override
    {
        TempDirTest::SetUp();
        // A module that already exists is used as it is and stays with its owner; otherwise
        // FModule holds one for the length of the test.
        if (!DMZentaro)
            FModule = std::make_unique<TDMZentaro>();
        // The dialog opens with the picture remembered here, so a scan left by an earlier test
        // would break the checks for an empty view.
        DMZentaro->msPicFromDevice.clear();
    }

    // The dialog's first scanner draws a colour pattern; its settings are not shown.
    static void PrepareScan(TfrmZentaroAddPictureFromDevice& ADialog)
    {
        // With the box checked, a scan first opens the modal settings dialog, and a test that has
        // not armed WhenModal would wait there.
        ADialog.chkShowDeviceSettings->setChecked(false);
        capture::ScannerSession* session = ADialog.ScannerSession();
        ASSERT_TRUE(session && session->isOpen());
        ASSERT_TRUE(session->setOption("test-picture", QStringLiteral("Color pattern")));
        ASSERT_TRUE(session->setOption("mode", QStringLiteral("Color")));
        // The backend's own default is a fraction of a dpi.
        ASSERT_TRUE(session->setOption("resolution", 50.0));
        // The backend keeps its options from one opening to the next.
        ASSERT_TRUE(session->setOption("source", QStringLiteral("Flatbed")));
        // The cancel test turns both on to slow its scan down; left on, they would slow the scans
        // of later tests as well.
        ASSERT_TRUE(session->setOption("read-limit", false));
        ASSERT_TRUE(session->setOption("read-delay", false));
    }

    ScriptedMessageService FMessages;
    std::unique_ptr<TDMZentaro> FModule;
};

// Checks the dialog as it opens and again after one scan. The second dialog is built while the
// first is still alive, so the remembered picture has to be stored by the scan itself and not on
// closing.
TEST_F(PictureCaptureTest, ListsTheVirtualScannerAndScansIntoTheOriginalView)
{
    TfrmZentaroAddPictureFromDevice dialog;
    ASSERT_GE(dialog.dbeDevices->count(), 1);
    EXPECT_EQ(dialog.dbeDevices->itemText(0), QStringLiteral("Noname frontend-tester"));
    EXPECT_EQ(dialog.dbeDevices->currentIndex(), 0);
    EXPECT_TRUE(dialog.acnAddPictureDevice->isEnabled());
    EXPECT_TRUE(dialog.btnScan->isEnabled());
    EXPECT_TRUE(FMessages.shown().isEmpty());
    EXPECT_TRUE(dialog.ieOriginalImage->isEmpty());

    PrepareScan(dialog);
    dialog.acnAddPictureDevice->trigger();
    ASSERT_FALSE(dialog.ieOriginalImage->isEmpty()) << FMessages.texts().join(u'|').toStdString();
    EXPECT_TRUE(FMessages.shown().isEmpty());
    EXPECT_TRUE(dialog.pnlOriginalSize->text().startsWith(QStringLiteral("Original Image Size: ")));
    EXPECT_TRUE(dialog.pnlOriginalSize->text().endsWith(QStringLiteral(" Kb")));
    EXPECT_TRUE(dialog.pnlOutputFrontSize->text().isEmpty());
    ASSERT_FALSE(DMZentaro->msPicFromDevice.isEmpty());

    // The next opening in the run shows the last original.
    TfrmZentaroAddPictureFromDevice again;
    EXPECT_EQ(again.ieOriginalImage->image().size(), dialog.ieOriginalImage->image().size());
}

TEST_F(PictureCaptureTest, DeviceSettingsShownBeforeTheScanApplyToIt)
{
    TfrmZentaroAddPictureFromDevice dialog;
    PrepareScan(dialog);
    dialog.acnAddPictureDevice->trigger();
    // The width at 50 dpi is the yardstick: with 100 set in the settings dialog the scan has to
    // come out twice as wide, within 2 pixels.
    const QSize at50 = dialog.ieOriginalImage->image().size();

    dialog.chkShowDeviceSettings->setChecked(true);
    QStringList offered;
    WhenModal<TZentaroScanSettingsDialog>([&offered](TZentaroScanSettingsDialog* settings) {
        for (const char* name : {"source", "mode", "resolution", "tl-x", "br-y"})
            if (settings->findChild<QWidget*>(QString::fromLatin1(name)))
                offered << QString::fromLatin1(name);
        auto* resolution = settings->findChild<QDoubleSpinBox*>(QStringLiteral("resolution"));
        ASSERT_TRUE(resolution);
        resolution->setValue(100);
        settings->accept();
    });
    dialog.acnAddPictureDevice->trigger();
    EXPECT_EQ(offered, QStringList({"source", "mode", "resolution", "tl-x", "br-y"}));
    EXPECT_NEAR(dialog.ieOriginalImage->image().width(), 2 * at50.width(), 2);

    // Cancel in the settings: no scan.
    DMZentaro->msPicFromDevice.clear();
    WhenModal<TZentaroScanSettingsDialog>([](TZentaroScanSettingsDialog* settings) { settings->reject(); });
    dialog.acnAddPictureDevice->trigger();
    EXPECT_TRUE(DMZentaro->msPicFromDevice.isEmpty());
}

TEST_F(PictureCaptureTest, ADocumentFeederGivesOnlyItsFirstPage)
{
    TfrmZentaroAddPictureFromDevice dialog;
    PrepareScan(dialog);
    dialog.acnAddPictureDevice->trigger();
    const QImage flatbed = dialog.ieOriginalImage->image();
    // Set after PrepareScan, which puts the source back to Flatbed.
    ASSERT_TRUE(dialog.ScannerSession()->setOption("source", QStringLiteral("Automatic Document Feeder")));
    dialog.acnAddPictureDevice->trigger();
    // One page is as large as the flatbed scan, so the equal size shows that pages were not joined
    // into one picture.
    EXPECT_EQ(dialog.ieOriginalImage->image().size(), flatbed.size());
    EXPECT_TRUE(FMessages.shown().isEmpty()) << FMessages.texts().join(u'|').toStdString();
}

TEST_F(PictureCaptureTest, CancelDuringTheScanKeepsTheViewsAsTheyWere)
{
    TfrmZentaroAddPictureFromDevice dialog;
    PrepareScan(dialog);
    capture::ScannerSession* session = dialog.ScannerSession();
    // A byte at a time with a pause after each: the scan would take minutes.
    ASSERT_TRUE(session->setOption("read-limit", true));
    ASSERT_TRUE(session->setOption("read-limit-size", 1));
    ASSERT_TRUE(session->setOption("read-delay", true));
    ASSERT_TRUE(session->setOption("read-delay-duration", 10000));
    // Shows that the progress window did appear and was cancelled; an empty view alone could also
    // mean that the scan never began.
    bool cancelClicked = false;
    WhenModal<QProgressDialog>([&cancelClicked](QProgressDialog* progress) {
        if (auto* cancel = progress->findChild<QPushButton*>()) {
            cancel->click();
            cancelClicked = true;
        }
    });
    dialog.acnAddPictureDevice->trigger();
    EXPECT_TRUE(cancelClicked);
    EXPECT_TRUE(dialog.ieOriginalImage->isEmpty());
    EXPECT_TRUE(DMZentaro->msPicFromDevice.isEmpty());
    EXPECT_TRUE(FMessages.shown().isEmpty()) << FMessages.texts().join(u'|').toStdString();
}

// Goes the whole way: the registered runner opens the dialog, the lambda plays the user, and the
// runner hands the outputs back. RunZentaroCapture blocks until the dialog closes, so WhenModal
// comes first.
TEST_F(PictureCaptureTest, ASelectionMovedToTheFrontComesBackThroughTheRunner)
{
    installPictureViewerWindows();
    ASSERT_TRUE(ZentaroCaptureRunnerInstalled());
    const QRect part(10, 20, 40, 30);
    QImage expected;
    WhenModal<TfrmZentaroAddPictureFromDevice>([&](TfrmZentaroAddPictureFromDevice* dialog) {
        PrepareScan(*dialog);
        dialog->acnAddPictureDevice->trigger();
        dialog->ieOriginalImage->setSelection(part);
        // Cut from the original before the move, 40 by 30 pixels from (10, 20), so the expected
        // picture does not depend on the output view.
        expected = dialog->ieOriginalImage->image().copy(part);
        dialog->acnMoveSelectionOutputFront->trigger();
        EXPECT_TRUE(dialog->pnlOutputFrontSize->text().startsWith(QStringLiteral("Output Front Image Size: ")));
        dialog->acnSaveClose->trigger();
    });
    TZentaroCaptureOutputs outputs;
    ASSERT_TRUE(RunZentaroCapture(nullptr, outputs));
    // Two null images compare equal, so a lambda that never reached the scan could otherwise pass
    // the next check.
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(outputs.Front, expected);
    EXPECT_TRUE(outputs.Back.isNull());
    // The runner is global and is cleared for the tests that follow.
    SetZentaroCaptureRunner({});
}

TEST_F(PictureCaptureTest, WithoutAFrontOutputSaveAndCloseEndsAsCancel)
{
    // A back output alone; a front output cleared again.
    for (const bool frontCleared : {false, true}) {
        TfrmZentaroAddPictureFromDevice dialog;
        PrepareScan(dialog);
        dialog.acnAddPictureDevice->trigger();
        // No selection is set here; the move still gives an output, which the size label of the
        // back confirms below.
        dialog.acnMoveSelectionOutputBack->trigger();
        if (frontCleared) {
            // The front is filled and then emptied by its button, so the outcome has to depend on
            // what is there on saving, not on whether a front was ever set.
            dialog.acnMoveSelectionOutputFront->trigger();
            dialog.findChild<QAbstractButton*>(QStringLiteral("btnOutputFrontImageClear"))->click();
            EXPECT_TRUE(dialog.pnlOutputFrontSize->text().isEmpty());
        }
        EXPECT_FALSE(dialog.pnlOutputBackSize->text().isEmpty());
        dialog.acnSaveClose->trigger();
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << frontCleared;
    }
}

// The slider value is an offset from the unadjusted picture, not a step from the last value. At x
// = 0 the level is 60: +30 gives 90, and going on to -20 has to give 40, where adding both up
// would give 70.
TEST_F(PictureCaptureTest, BrightnessStandsAtTheSliderValueOverTheUnadjustedPicture)
{
    // Grey levels 60..187 across the picture, so that neither end clips at -20 or +30.
    QImage grey(128, 64, QImage::Format_RGB32);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            grey.setPixel(x, y, qRgb(60 + x, 60 + x, 60 + x));
    // PNG is lossless, which the comparisons to the exact level need.
    const QString file = tempPath(QStringLiteral("grey.png"));
    ASSERT_TRUE(grey.save(file));
    OneFileDialog files(file);

    TfrmZentaroAddPictureFromDevice dialog;
    dialog.acnAddPictureFile->trigger();
    ASSERT_EQ(dialog.ieOriginalImage->image().size(), grey.size());
    // The front output holds columns 32 to 95 of the original, so its x = 0 has level 92 and its x
    // = 63 has 155; at -20 they have to read 72 and 135.
    const QRect part(32, 0, 64, 64);
    dialog.ieOriginalImage->setSelection(part);
    dialog.acnMoveSelectionOutputFront->trigger();
    dialog.acnMoveSelectionOutputBack->trigger();
    const QImage original = dialog.ieOriginalImage->image();
    const QImage front = dialog.ieOutputFrontImage->image();

    const auto level = [](const QImage& AImage, int AX) { return qRed(AImage.pixel(AX, 10)); };
    dialog.tbBrightness->setValue(30);
    ASSERT_TRUE(WaitFor([&] { return level(dialog.ieOriginalImage->image(), 0) == level(original, 0) + 30; }));
    dialog.tbBrightness->setValue(-20);
    // Waits only for the old level to go, so a wrong new one shows up with its number in the
    // checks below and not as a timeout.
    ASSERT_TRUE(WaitFor([&] { return level(dialog.ieOriginalImage->image(), 0) != level(original, 0) + 30; }));
    for (const int x : {0, 40, 100})
        EXPECT_EQ(level(dialog.ieOriginalImage->image(), x), level(original, x) - 20) << x;
    for (const int x : {0, 63})
        EXPECT_EQ(level(dialog.ieOutputFrontImage->image(), x), level(front, x) - 20) << x;
    // The slider acts on the original and the front; the back keeps the unadjusted cut.
    EXPECT_EQ(dialog.ieOutputBackImage->image(), original.copy(part));
    EXPECT_EQ(dialog.ieOriginalImage->selection(), part);
    EXPECT_EQ(dialog.tbBrightness->toolTip(), QStringLiteral("-20"));

    // A part moved to the front now shows at the same brightness as the original.
    dialog.ieOriginalImage->setSelection(QRect(0, 0, 10, 10));
    dialog.acnMoveSelectionOutputFront->trigger();
    // Column 5 has level 65 and has to show 45; 25 would mean that the offset was applied twice.
    EXPECT_EQ(qRed(dialog.ieOutputFrontImage->image().pixel(5, 5)), level(original, 5) - 20);
}

TEST_F(PictureCaptureTest, AFileThatIsNoPictureIsReportedAndChangesNothing)
{
    const QString file = tempPath(QStringLiteral("broken.jpg"));
    QFile broken(file);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    // Closed before the dialog reads the file, so that the buffered text is written out.
    broken.close();
    OneFileDialog files(file);
    TfrmZentaroAddPictureFromDevice dialog;
    dialog.acnAddPictureFile->trigger();
    EXPECT_TRUE(dialog.ieOriginalImage->isEmpty());
    EXPECT_EQ(FMessages.shown().size(), 1);
    EXPECT_TRUE(DMZentaro->msPicFromDevice.isEmpty());
}

} // namespace
