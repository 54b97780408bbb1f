/*
 * Paints each language's flag from plain rectangles, so no image files are needed. LanguageFlag
 * picks colours and stripe direction by language number, lets stripes() fill the pixmap, adds a
 * cross or canton for two of the numbers and finally lays one common border over the result.
 */
#include "shell/ZentaroStartFlags.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QVector>

namespace {

enum class Stripes { Horizontal, Vertical };

// Without weights the stripes are equal; otherwise there must be one weight for each colour.
QPixmap stripes(Stripes direction, const QVector<QColor>& colors, const QVector<int>& weights = {})
{
    QPixmap pixmap(16, 11);
    QPainter p(&pixmap);
    const int total = weights.isEmpty() ? int(colors.size()) : [&] {
        int sum = 0;
        for (int w : weights)
            sum += w;
        return sum;
    }();
    const int length = direction == Stripes::Horizontal ? 11 : 16;
    int used = 0;
    int position = 0;
    for (int i = 0; i < colors.size(); ++i) {
        used += weights.isEmpty() ? 1 : weights.at(i);
        // Rounds the running total rather than each stripe, so rounding errors do not add up and
        // the last stripe ends exactly at the edge. Three equal stripes over 11 pixels end at 4, 7
        // and 11; weights 1, 2, 1 end at 3, 8 and 11.
        const int end = (used * length + total / 2) / total;
        if (direction == Stripes::Horizontal)
            p.fillRect(0, position, 16, end - position, colors.at(i));
        else
            p.fillRect(position, 0, end - position, 11, colors.at(i));
        position = end;
    }
    return pixmap;
}

} // namespace

QIcon LanguageFlag(int language)
{
    const QColor red(0xCE, 0x11, 0x26), white(Qt::white), blue(0x00, 0x39, 0xA6), green(0x00, 0x96, 0x6E);
    QPixmap pixmap;
    switch (language) {
    case 1: {  // English: a red cross on white over a blue field
        pixmap = stripes(Stripes::Horizontal, {QColor(0x01, 0x21, 0x69)});
        // The case has its own block so that this painter ends before the border painter opens on
        // the same pixmap; a pixmap takes only one active painter. White goes first and the
        // narrower red over it, which leaves a white edge of one pixel on both sides.
        QPainter p(&pixmap);
        p.fillRect(6, 0, 4, 11, white);
        p.fillRect(0, 4, 16, 3, white);
        p.fillRect(7, 0, 2, 11, red);
        p.fillRect(0, 5, 16, 1, red);
        break;
    }
    case 10:
        pixmap = stripes(Stripes::Horizontal, {Qt::black, QColor(0xDD, 0x00, 0x00), QColor(0xFF, 0xCE, 0x00)});
        break;
    case 5:
        pixmap = stripes(Stripes::Vertical, {QColor(0x00, 0x23, 0x95), white, QColor(0xED, 0x29, 0x39)});
        break;
    case 13:
        pixmap = stripes(Stripes::Horizontal, {QColor(0xAE, 0x1C, 0x28), white, QColor(0x21, 0x46, 0x8B)});
        break;
    case 8:
        pixmap = stripes(Stripes::Vertical, {QColor(0x00, 0x92, 0x46), white, red});
        break;
    case 3:
        pixmap = stripes(Stripes::Horizontal, {QColor(0xAA, 0x15, 0x1B), QColor(0xF1, 0xBF, 0x00),
                                               QColor(0xAA, 0x15, 0x1B)}, {1, 2, 1});
        break;
    case 4:
        // Weights 2 and 3 over 16 pixels give 6 and 10.
        pixmap = stripes(Stripes::Vertical, {QColor(0x04, 0x6A, 0x38), QColor(0xDA, 0x29, 0x1C)}, {2, 3});
        break;
    case 14:
    case 2:
        pixmap = stripes(Stripes::Horizontal, {white, blue, red});
        break;
    case 15:
        pixmap = stripes(Stripes::Horizontal, {white, green, QColor(0xD6, 0x26, 0x12)});
        break;
    case 9:
        pixmap = stripes(Stripes::Horizontal, {white, QColor(0xDC, 0x14, 0x3C)});
        break;
    case 12: {  // a red field with a blue canton
        pixmap = stripes(Stripes::Horizontal, {QColor(0xFE, 0x00, 0x00)});
        QPainter p(&pixmap);
        p.fillRect(0, 0, 8, 6, QColor(0x00, 0x00, 0x95));
        p.setBrush(white);
        p.setPen(Qt::NoPen);
        // Centred in the 8 x 6 canton, three pixels across.
        p.drawEllipse(QPointF(4, 3), 1.5, 1.5);
        break;
    }
    default:
        pixmap = stripes(Stripes::Horizontal, {QColor(0xC0, 0xC0, 0xC0)});
        break;
    }
    // The translucent outline keeps white stripes visible on a white background. A one-pixel pen
    // draws a rectangle one pixel larger than its size, so 15 x 10 reaches the last column and row
    // of the 16 x 11 pixmap.
    QPainter border(&pixmap);
    border.setPen(QColor(0, 0, 0, 70));
    border.drawRect(0, 0, 15, 10);
    return QIcon(pixmap);
}
