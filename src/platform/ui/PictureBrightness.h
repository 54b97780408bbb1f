#pragma once

// Brightness of a picture: the same offset added to the red, green and blue channel of every
// pixel, clipped to 0..255. Alpha stays. Large pictures are worked in bands on the thread pool.

#include <QImage>

namespace ui {

// The picture with `offset` (-255..255) added; offset 0 gives the picture itself.
QImage adjustBrightness(const QImage& picture, int offset);
// The same into `target`, reusing its memory when it has the picture's size and format and is
// not shared: a fresh buffer of a large picture costs more than the adjustment itself.
void adjustBrightnessInto(const QImage& picture, int offset, QImage& target);

} // namespace ui
