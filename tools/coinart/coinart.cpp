// Draws the coin pictures of Resource/SampleData.dat: simple coin-like JPEGs made for the
// program (no photographs). Used by tools/make_sample_data.py, which builds and runs it:
//
//     coinart <spec.json> <output folder>
//
// spec.json: a list of pictures {"file", "size", "shape" ("round" | "polygon:N"), "hole",
// "metal" [r,g,b], "centre" [r,g,b] or null, "top", "middle", "bottom", "quality"}.

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <cstdio>

// Paints one coin picture for each entry of the JSON list and saves it to the output folder.
// main() stacks the layers from back to front: shadow, metal body, rim lines, an optional centre
// of another metal, beads, lettering and last the hole, so their order matters. Sizes are
// fractions of the picture's edge or of the coin's radius, which keeps the design the same at any
// size. The exit code is 2 for wrong arguments and 1 for a file that cannot be read or written,
// and the first failed write ends the run.
static QColor color(const QJsonValue& v)
{
    const QJsonArray a = v.toArray();
    return QColor(a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt());
}

// Returns a regular polygon for "polygon:N" and a circle for any other text. The corners lie on
// the circle of radius r, so a polygon never reaches beyond the round coin of the same size.
static QPainterPath outline(const QString& shape, const QPointF& c, double r)
{
    QPainterPath path;
    if (shape.startsWith("polygon:")) {
        const int n = shape.mid(8).toInt();
        QPolygonF poly;
        for (int i = 0; i < n; ++i) {
            // Starts at the top, because y grows downwards in the picture. With N = 4 the corners
            // are top, right, bottom and left.
            const double a = -M_PI / 2 + 2 * M_PI * i / n;
            poly << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        }
        // addPolygon() leaves the path open, so without the repeated first corner the outline
        // would lack its last edge.
        poly << poly.first();
        path.addPolygon(poly);
    } else {
        path.addEllipse(c, r, r);
    }
    return path;
}

static void fillMetal(QPainter& p, const QPainterPath& path, const QColor& metal, const QPointF& c, double r)
{
    // The light comes from the upper left. The gradient's centre lies about 0.5 r from the coin's
    // centre, so the far edge is about 1.5 r away and just reaches the darkest tone.
    QRadialGradient g(c - QPointF(r * 0.35, r * 0.35), r * 1.5);
    g.setColorAt(0, metal.lighter(150));
    g.setColorAt(0.6, metal);
    g.setColorAt(1, metal.darker(160));
    p.fillPath(path, g);
}

static void drawText(QPainter& p, const QString& text, const QRectF& box, double pixelSize, const QColor& ink)
{
    if (text.isEmpty())
        return;
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // Small pictures would ask for tiny letters; 6 pixels is the lower limit.
    f.setPixelSize(qMax(6, int(pixelSize)));
    p.setFont(f);
    // Engraved look: a light edge below, the dark letters above.
    p.setPen(ink.lighter(170));
    p.drawText(box.translated(1, 1), Qt::AlignCenter, text);
    p.setPen(ink.darker(200));
    p.drawText(box, Qt::AlignCenter, text);
}

// Text along the rim: on the upper arc reading clockwise, on the lower arc reading
// anticlockwise so the letters stand upright.
static void drawArcText(QPainter& p, const QString& text, const QPointF& c, double radius, double pixelSize,
                        const QColor& ink, bool upper)
{
    if (text.isEmpty())
        return;
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(qMax(6, int(pixelSize)));
    QFontMetricsF fm(f);
    // Shrink until the text spans at most 150 degrees.
    while (fm.horizontalAdvance(text) / radius > M_PI * 150 / 180 && f.pixelSize() > 6) {
        // Measures again after each step of one pixel. At 6 pixels the loop stops, even if the
        // text still spans more than 150 degrees.
        f.setPixelSize(f.pixelSize() - 1);
        fm = QFontMetricsF(f);
    }
    p.setFont(f);
    // Width divided by radius gives the angle in radians that the text covers.
    const double total = fm.horizontalAdvance(text) / radius;
    // Both arcs begin at the left end and are centred on the top or bottom point. The upper angle
    // then grows and the lower one shrinks, so both texts read from left to right.
    double angle = upper ? -M_PI / 2 - total / 2 : M_PI / 2 + total / 2;
    for (const QChar ch : text) {
        const double w = fm.horizontalAdvance(ch) / radius;
        const double mid = upper ? angle + w / 2 : angle - w / 2;
        p.save();
        p.translate(c + QPointF(std::cos(mid), std::sin(mid)) * radius);
        // Turns the letter to follow the rim. At the top, -90 + 90 gives 0, and at the bottom 90 -
        // 90 also gives 0, so the middle letter stands upright on both arcs.
        p.rotate(qRadiansToDegrees(mid) + (upper ? 90 : -90));
        // Centred on the moved origin and twice the letter's advance wide, which leaves room for
        // glyphs that reach past their advance.
        const QRectF box(-fm.horizontalAdvance(ch), -fm.height() / 2, 2 * fm.horizontalAdvance(ch), fm.height());
        p.setPen(ink.lighter(170));
        p.drawText(box.translated(0.8, 0.8), Qt::AlignCenter, QString(ch));
        p.setPen(ink.darker(200));
        p.drawText(box, Qt::AlignCenter, QString(ch));
        p.restore();
        angle = upper ? angle + w : angle - w;
    }
}

int main(int argc, char** argv)
{
    // Must be set before the application object is built, which picks the platform then. Offscreen
    // drawing needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application object exists, because Qt takes the options it knows out of
    // argc.
    if (argc != 3) {
        std::fprintf(stderr, "usage: coinart spec.json outdir\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    const QJsonArray pictures = QJsonDocument::fromJson(in.readAll()).array();
    for (const QJsonValue& v : pictures) {
        const QJsonObject o = v.toObject();
        const int size = o["size"].toInt();
        QImage img(size, size, QImage::Format_RGB32);
        img.fill(QColor(245, 245, 240));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QPointF c(size / 2.0, size / 2.0);
        // Leaves 4 % of the edge free on each side, enough for the shadow, which is shifted by at
        // most 2 %.
        const double r = size * 0.46;
        const QString shape = o["shape"].toString();
        const QColor metal = color(o["metal"]);

        // Shadow, body, rim.
        p.fillPath(outline(shape, c + QPointF(size * 0.015, size * 0.02), r), QColor(0, 0, 0, 50));
        const QPainterPath body = outline(shape, c, r);
        fillMetal(p, body, metal, c, r);
        p.setPen(QPen(metal.darker(170), qMax(1.0, size * 0.012)));
        p.drawPath(body);
        p.setPen(QPen(metal.darker(130), qMax(1.0, size * 0.008)));
        p.drawPath(outline(shape, c, r * 0.9));

        // The middle text is toned after the metal beneath it, so a separate centre replaces this
        // colour.
        QColor ink = metal;
        if (o["centre"].isArray()) {
            const QColor centre = color(o["centre"]);
            const QPainterPath inner = outline(QStringLiteral("round"), c, r * 0.66);
            fillMetal(p, inner, centre, c, r * 0.66);
            p.setPen(QPen(centre.darker(170), qMax(1.0, size * 0.008)));
            p.drawPath(inner);
            ink = centre;
        }
        // Beads along the rim.
        p.setPen(Qt::NoPen);
        // 60 beads, 6 degrees apart, at 0.84 r: inside the rim line at 0.9 r and outside the
        // centre, which ends at 0.66 r.
        p.setBrush(metal.darker(125));
        for (int i = 0; i < 60; ++i) {
            const double a = 2 * M_PI * i / 60;
            p.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * r * 0.84, size * 0.006, size * 0.006);
        }
        const bool hole = o["hole"].toBool();
        const bool bimetal = o["centre"].isArray();
        // With a separate centre the lettering has to fit into the ring between 0.66 r and the
        // beads, hence the larger radius and the smaller letters.
        const double textRadius = bimetal ? r * 0.76 : r * 0.7;
        drawArcText(p, o["top"].toString(), c, textRadius, size * (bimetal ? 0.065 : 0.075), metal, true);
        drawArcText(p, o["bottom"].toString(), c, textRadius, size * (bimetal ? 0.065 : 0.075), metal, false);
        // A hole takes up the middle, so the text moves below it and gets smaller. Its box is then
        // centred at 0.67 of the height instead of 0.5.
        drawText(p, o["middle"].toString(), QRectF(0, hole ? size * 0.56 : size * 0.39, size, size * 0.22),
                 size * (hole ? 0.12 : 0.17), ink);
        if (hole) {
            // The hole is painted in the background colour, after everything it has to cover.
            p.setBrush(QColor(245, 245, 240));
            p.setPen(QPen(metal.darker(170), qMax(1.0, size * 0.01)));
            p.drawEllipse(c, r * 0.2, r * 0.2);
        }
        // The painter has to finish with the image before it is saved.
        p.end();
        const QString file = QString::fromLocal8Bit(argv[2]) + "/" + o["file"].toString();
        // A name ending in .png is saved as PNG, any other name as JPEG. Quality is 80 when the
        // entry gives none.
        if (!img.save(file, file.endsWith(".png") ? "PNG" : "JPEG", o["quality"].toInt(80))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
