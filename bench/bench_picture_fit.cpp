// Times the picture fit rule (both stored forms of one new main picture) on a 24-megapixel photo
// against one plain decode + scale to 1900 pixels + encode of the same photo in the same run, and
// on a noise picture that needs every quality step.
//
//   bench_picture_fit [runs]     (default 3; the median run is reported)

#include "data/ZentaroPictureFit.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A photo-like picture: soft gradients and shapes with a little grain, as a camera gives.
QImage photo(int AWidth, int AHeight)
{
    QImage picture(AWidth, AHeight, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the grain pass below writes to the same pixels
        // through scanLine.
        QPainter painter(&picture);
        QLinearGradient sky(0, 0, 0, AHeight);
        sky.setColorAt(0, QColor(70, 110, 170));
        sky.setColorAt(1, QColor(210, 190, 150));
        painter.fillRect(picture.rect(), sky);
        painter.setRenderHint(QPainter::Antialiasing);
        // Fixed seeds here and for the grain give every run of the program the same picture, so
        // its times can be compared.
        QRandomGenerator random(24);
        for (int i = 0; i < 60; ++i) {
            painter.setBrush(QColor(random.bounded(256), random.bounded(256), random.bounded(256), 160));
            painter.setPen(Qt::NoPen);
            // The upper bound is exclusive: at a width of 6000 the radius runs from 150 to 999.
            const int r = random.bounded(AWidth / 40, AWidth / 6);
            painter.drawEllipse(QPoint(random.bounded(AWidth), random.bounded(AHeight)), r, r);
        }
    }
    QRandomGenerator grain(7);
    for (int y = 0; y < AHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < AWidth; ++x) {
            // bounded(13) gives 0 to 12, so d lies between -6 and 6. The same d goes to all three
            // channels, which shifts the brightness of a pixel, and the clamp keeps a dark or
            // bright channel from wrapping round.
            const int d = int(grain.bounded(13)) - 6;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + d, 0, 255), std::clamp(qGreen(p) + d, 0, 255), std::clamp(qBlue(p) + d, 0, 255));
        }
    }
    return picture;
}

// Each pixel gets independent random colour bits with the alpha byte forced to 255. Neighbouring
// pixels have nothing in common, so JPEG can save little on them.
QImage noise(int AWidth, int AHeight)
{
    QImage picture(AWidth, AHeight, QImage::Format_RGB32);
    QRandomGenerator random(3);
    for (int y = 0; y < AHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < AWidth; ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    return picture;
}

QByteArray jpeg(const QImage& APicture, int AQuality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    APicture.save(&buffer, "JPEG", AQuality);
    return bytes;
}

// Sorts the times and takes the one at index size / 2: the second of 3 runs, or the slower of the
// middle two of 4. ARuns must be at least 1, as an empty list has no element to return; main
// ensures that.
double medianMs(int ARuns, const std::function<void()>& AWork)
{
    std::vector<double> times;
    for (int i = 0; i < ARuns; ++i) {
        QElapsedTimer clock;
        clock.start();
        AWork();
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1 run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    const QByteArray big = jpeg(photo(6000, 4000), 92);
    std::printf("photo: 6000 x 4000, %.1f MB as JPEG\n", big.size() / 1048576.0);
    TZentaroPictureForms forms;
    const double fitMs = medianMs(runs, [&] { forms = FitPictureForms(big); });
    QByteArray plain;
    // Decoding belongs to the timed work, because FitPictureForms also starts from the JPEG bytes.
    // The height keeps the photo's proportions: 4000 * 1900 / 6000 = 1266.67, cut to 1266.
    const double plainMs = medianMs(runs, [&] {
        QImage picture;
        picture.loadFromData(big, "JPEG");
        plain = jpeg(picture.scaled(1900, 1266, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 90);
    });
    std::printf("fit rule, both forms:               %8.1f ms (large %lld bytes, small %lld bytes)\n", fitMs,
                static_cast<long long>(forms.Large.size()), static_cast<long long>(forms.Small.size()));
    std::printf("decode + scale to 1900 + encode:    %8.1f ms (%lld bytes)\n", plainMs, static_cast<long long>(plain.size()));
    std::printf("ratio:                              %8.2f (goal at most 1.5)\n", fitMs / plainMs);

    const QByteArray rough = jpeg(noise(1900, 1400), 90);
    // Overwrites forms, so the photo's sizes have to be printed before this.
    const double noiseMs = medianMs(runs, [&] { forms = FitPictureForms(rough); });
    std::printf("noise 1900 x 1400 (%lld bytes), every quality step: %.1f ms (large %lld bytes, small %lld bytes)\n",
                static_cast<long long>(rough.size()), noiseMs, static_cast<long long>(forms.Large.size()),
                static_cast<long long>(forms.Small.size()));
    return 0;
}
