#include "platform/ui/PictureBrightness.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <array>
#include <vector>

namespace ui {

QImage adjustBrightness(const QImage& picture, int offset)
{
    if (picture.isNull() || offset == 0)
        return picture;
    offset = std::clamp(offset, -255, 255);
    QImage result = picture.format() == QImage::Format_ARGB32 || picture.format() == QImage::Format_RGB32
                        ? picture.copy()
                        : picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                            : QImage::Format_RGB32);
    std::array<uchar, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[v] = uchar(std::clamp(v + offset, 0, 255));

    // Bands of rows; every byte of a pixel but alpha goes through the table.
    constexpr int kBandRows = 64;
    std::vector<int> bands;
    for (int y = 0; y < result.height(); y += kBandRows)
        bands.push_back(y);
    const int width = result.width();
    const int height = result.height();
    // The rows are reached through one pointer taken here, so no thread detaches the picture.
    uchar* const bits = result.bits();
    const qsizetype stride = result.bytesPerLine();
    auto work = [bits, stride, &table, width, height](int first) {
        const int last = std::min(height, first + kBandRows);
        for (int y = first; y < last; ++y) {
            auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
            for (int x = 0; x < width; ++x) {
                const QRgb p = line[x];
                line[x] = qRgba(table[qRed(p)], table[qGreen(p)], table[qBlue(p)], qAlpha(p));
            }
        }
    };
    if (bands.size() > 1)
        QtConcurrent::blockingMap(bands, work);
    else if (!bands.empty())
        work(bands.front());
    return result;
}

} // namespace ui
