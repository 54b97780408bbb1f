#include "platform/ui/PictureBrightness.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cstdlib>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ui {

namespace {

// One row: every colour byte of a 32-bit pixel raised or lowered by `amount`, saturating at 0
// and 255; the alpha byte stays.
void adjustRow(const quint32* source, quint32* target, int width, bool brighter, int amount)
{
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time; the lane constant has 0 in the alpha byte of each pixel.
    const __m128i step = _mm_set1_epi32(int(quint32(amount) * 0x010101u));
    for (; x + 4 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + x),
                         brighter ? _mm_adds_epu8(pixels, step) : _mm_subs_epu8(pixels, step));
    }
#endif
    const int offset = brighter ? amount : -amount;
    for (; x < width; ++x) {
        const QRgb p = source[x];
        target[x] = qRgba(std::clamp(qRed(p) + offset, 0, 255), std::clamp(qGreen(p) + offset, 0, 255),
                          std::clamp(qBlue(p) + offset, 0, 255), qAlpha(p));
    }
}

} // namespace

QImage adjustBrightness(const QImage& picture, int offset)
{
    QImage result;
    adjustBrightnessInto(picture, offset, result);
    return result;
}

void adjustBrightnessInto(const QImage& picture, int offset, QImage& target)
{
    if (picture.isNull() || offset == 0) {
        target = picture;
        return;
    }
    offset = std::clamp(offset, -255, 255);
    const QImage::Format format = picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QImage source = picture.format() == format ? picture : picture.convertToFormat(format);
    // The target's memory is reused only when nobody else holds it (and it is not the source).
    if (target.size() != source.size() || target.format() != format || !target.isDetached()
        || target.constBits() == source.constBits())
        target = QImage(source.size(), format);
    if (target.isNull()) {
        target = picture;  // no memory for a copy: the picture stays as it is
        return;
    }

    // Bands of rows on the thread pool. The rows are reached through pointers taken here, so no
    // thread detaches a picture.
    constexpr int kBandRows = 128;
    std::vector<int> bands;
    for (int y = 0; y < target.height(); y += kBandRows)
        bands.push_back(y);
    const uchar* const from = source.constBits();
    uchar* const to = target.bits();
    const qsizetype fromStride = source.bytesPerLine();
    const qsizetype toStride = target.bytesPerLine();
    const int width = target.width();
    const int height = target.height();
    const bool brighter = offset > 0;
    const int amount = std::abs(offset);
    auto work = [=](int first) {
        const int last = std::min(height, first + kBandRows);
        for (int y = first; y < last; ++y)
            adjustRow(reinterpret_cast<const quint32*>(from + y * fromStride),
                      reinterpret_cast<quint32*>(to + y * toStride), width, brighter, amount);
    };
    if (bands.size() > 1)
        QtConcurrent::blockingMap(bands, work);
    else if (!bands.empty())
        work(bands.front());
}

} // namespace ui
