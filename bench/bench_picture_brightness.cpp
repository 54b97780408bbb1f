// Times one brightness step of "Add Image from Device" on a 24-megapixel original (6000 x 4000):
// the adjustment of the unadjusted picture alone, into a new picture (ui::adjustBrightness) and
// into the same buffer again (ui::adjustBrightnessInto), and the whole step as
// the user sees it (slider moved, the 2 ms debounce, both views worked, the original view
// repainted), each as the best and the median of several steps.
//
//   bench_picture_brightness [steps]     (default 9)

#include "data/DataModuleZentaro.h"
#include "editing/FormZentaroAddPictureFromDevice.h"
#include "framework/HvxFileDialogs.h"
#include "platform/ui/PictureBrightness.h"
#include "platform/ui/PictureView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSlider>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A photo-like picture: smooth colour gradients with some noise.
QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator rng(20261218);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int n = int(rng.bounded(16));
            line[x] = qRgb((x * 255 / width + n) & 255, (y * 255 / height + n) & 255, ((x + y) / 40 + n) & 255);
        }
    }
    return image;
}

class OneFile : public HvxFileDialogs
{
public:
    explicit OneFile(const QString& file) : m_file(file) { SetFileDialogs(this); }
    ~OneFile() override { SetFileDialogs(nullptr); }
    QString getOpenFileName(const QString&, const QString&, const QString&) override { return m_file; }

private:
    QString m_file;
};

void report(const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-58s best %7.1f ms   median %7.1f ms\n", what, ms.front(), ms[ms.size() / 2]);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int steps = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    const QImage original = photo(6000, 4000);

    std::vector<double> alone;
    QElapsedTimer clock;
    for (int i = 0; i < steps; ++i) {
        clock.start();
        const QImage adjusted = ui::adjustBrightness(original, i % 2 ? -20 : 30);
        alone.push_back(clock.nsecsElapsed() / 1e6);
        if (adjusted.size() != original.size())
            return 1;
    }
    report("adjustBrightness, 6000 x 4000, a new picture each step", alone);

    std::vector<double> reused;
    QImage target;
    for (int i = 0; i < steps; ++i) {
        clock.start();
        ui::adjustBrightnessInto(original, i % 2 ? -20 : 30, target);
        reused.push_back(clock.nsecsElapsed() / 1e6);
    }
    report("adjustBrightnessInto, 6000 x 4000, the same buffer", reused);

    // The dialog with the photo as its original and a 2000 x 1500 part in the front output.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("photo.jpg"));
    if (!original.save(file, "JPEG", 90))
        return 1;
    TDMZentaro module;
    OneFile files(file);
    TfrmZentaroAddPictureFromDevice dialog;
    dialog.resize(1200, 800);
    dialog.show();
    dialog.acnAddPictureFile->trigger();
    dialog.ieOriginalImage->setSelection(QRect(1000, 1000, 2000, 1500));
    dialog.acnMoveSelectionOutputFront->trigger();
    QCoreApplication::processEvents();

    std::vector<double> whole;
    for (int i = 0; i < steps; ++i) {
        const qint64 before = dialog.ieOriginalImage->image().cacheKey();
        clock.start();
        dialog.tbBrightness->setValue(i % 2 ? -20 : 30);
        while (dialog.ieOriginalImage->image().cacheKey() == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        dialog.ieOriginalImage->viewport()->repaint();
        dialog.ieOutputFrontImage->viewport()->repaint();
        whole.push_back(clock.nsecsElapsed() / 1e6);
    }
    report("one step in the dialog (both views, repainted)", whole);
    return 0;
}
