#include "data/ZentaroPictureFit.h"

#include "data/DataModuleZentaro.h"
#include "framework/HvxFunctions.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QImage>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace {

QImage decodeJpeg(const QByteArray& ASource)
{
    QImage picture;
    if (FindGraphicClass(ASource) != GraphicClass::Jpeg || !picture.loadFromData(ASource, "JPEG"))
        throw EInvalidGraphic(QCoreApplication::translate("HvxFunctions", "Invalid image"));
    return picture;
}

QByteArray encode(const QImage& APicture, int AQuality)
{
    JpegImage jpeg;
    jpeg.assign(APicture, AQuality);
    return jpeg.data();
}

// The size a picture of ASize is scaled to for AMaxWidth; ASize itself when it is not wider.
QSize fittedSize(const QSize& ASize, int AMaxWidth)
{
    if (ASize.width() <= AMaxWidth)
        return ASize;
    const double ratio = double(ASize.width()) / double(AMaxWidth);
    // A picture of a few lines, made very much narrower, keeps one line.
    return {AMaxWidth, qMax(1, int(double(ASize.height()) / ratio))};
}

// One form. APicture is the decoded source or, when the source is scaled, any decoding of it at
// least as large as the form (so a second form can start from the first's scaled picture).
QByteArray fitForm(const QByteArray& ASource, const QSize& ASourceSize, const QImage& APicture, int AMaxWidth,
                   int AMaxBytes, QImage* AScaled = nullptr)
{
    QByteArray dest = ASource;
    QImage current = APicture;
    const QSize target = fittedSize(ASourceSize, AMaxWidth);
    if (target != ASourceSize) {
        current = APicture.size() == target ? APicture
                                            : APicture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        dest = encode(current, 90);
    }
    for (int quality = 80; dest.size() > AMaxBytes && quality >= 30; quality -= 10)
        dest = encode(current, quality);
    if (AScaled)
        *AScaled = current;
    return dest;
}

} // namespace

QByteArray ResizePicture(bool ALarge, const QByteArray& ASource)
{
    const QImage picture = decodeJpeg(ASource);
    return ALarge ? fitForm(ASource, picture.size(), picture, PictureFit::LargeWidth, PictureFit::LargeBytes)
                  : fitForm(ASource, picture.size(), picture, PictureFit::SmallWidth, PictureFit::SmallBytes);
}

TZentaroPictureForms FitPictureForms(const QByteArray& ASource)
{
    TZentaroPictureForms forms;
    try {
        const QImage picture = decodeJpeg(ASource);
        QImage large;
        forms.Large = fitForm(ASource, picture.size(), picture, PictureFit::LargeWidth, PictureFit::LargeBytes, &large);
        // The small form from the large form's picture when that is scaled down already: the
        // same picture, with far fewer pixels to scale.
        forms.Small = fitForm(ASource, picture.size(), large.width() >= PictureFit::SmallWidth ? large : picture,
                              PictureFit::SmallWidth, PictureFit::SmallBytes);
    } catch (const std::exception& e) {
        forms = {};
        forms.Error = ExceptionMessage(e);
    }
    return forms;
}

namespace {

template <typename F> TZentaroPictureForms runInBackground(F&& AWork)
{
    QFutureWatcher<TZentaroPictureForms> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(std::forward<F>(AWork)));
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return watcher.result();
}

} // namespace

TZentaroPictureForms FitPictureFormsInBackground(const QByteArray& ASource)
{
    return runInBackground([ASource] { return FitPictureForms(ASource); });
}

TZentaroPictureForms FitPictureFormsInBackground(const QImage& APicture)
{
    return runInBackground([APicture] {
        TZentaroPictureForms forms;
        try {
            JpegImage jpeg;
            jpeg.assign(APicture);
            return FitPictureForms(jpeg.data());
        } catch (const std::exception& e) {
            forms.Error = ExceptionMessage(e);
        }
        return forms;
    });
}
