#pragma once

// Brightness of a picture: the same offset added to the red, green and blue channel of every
// pixel, clipped to 0..255. Alpha stays. Large pictures are worked in bands on the thread pool.

#include <QImage>

namespace ui {

// The picture with `offset` (-255..255) added; offset 0 gives the picture itself.
QImage adjustBrightness(const QImage& picture, int offset);

} // namespace ui
