/*
 * Supplies the icons of the main window's commands by painting them instead of loading image
 * files. A key is looked up in a table that gives a colour and a symbol, the pair is painted as a
 * tile in three sizes, and the finished icon goes into a cache so that a later request for the
 * same key paints nothing. Painting needs a running GUI application, and the cache has no lock, so
 * icons are to be requested from the GUI thread.
 */
#include "shell/FormZentaroMainIcons.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

struct Look
{
    QColor colour;
    QString symbol;
};

// The table is built once, on the first call. Several keys may share a look: acnModuleHome and
// nbgHome both give the blue house, so a change to one has to be repeated in the other.
Look lookFor(const QString& key)
{
    static const QColor blue(0x2b, 0x6c, 0xb0), green(0x2f, 0x8f, 0x4e), orange(0xd9, 0x7a, 0x1c),
        red(0xc0, 0x39, 0x2b), purple(0x7b, 0x4f, 0xa6), teal(0x1f, 0x8a, 0x8a), grey(0x5f, 0x6b, 0x78),
        gold(0xb8, 0x8a, 0x1a);
    // The entries copy the colours above, so the colours have to be initialised first.
    static const QHash<QString, Look> looks = {
        {QStringLiteral("acnModuleHome"), {blue, QStringLiteral("\u2302")}},
        {QStringLiteral("nbgHome"), {blue, QStringLiteral("\u2302")}},
        {QStringLiteral("acnModuleCollection"), {gold, QStringLiteral("\u25C9")}},
        {QStringLiteral("nbgCollections"), {gold, QStringLiteral("\u25C9")}},
        {QStringLiteral("acnModuleStatistics"), {purple, QStringLiteral("\u2261")}},
        {QStringLiteral("nbgStatistics"), {purple, QStringLiteral("\u2261")}},
        {QStringLiteral("acnSettings"), {grey, QStringLiteral("\u2699")}},
        {QStringLiteral("acnDataCountry"), {teal, QStringLiteral("\u2691")}},
        {QStringLiteral("acnDataKeywords"), {teal, QStringLiteral("#")}},
        {QStringLiteral("acnDataStatus"), {green, QStringLiteral("\u2714")}},
        {QStringLiteral("acnDataQuantites"), {green, QStringLiteral("\u2211")}},
        {QStringLiteral("acnDataPeople"), {teal, QStringLiteral("\u263A")}},
        {QStringLiteral("acnDataCondition"), {orange, QStringLiteral("\u2605")}},
        {QStringLiteral("acnDefaultValues"), {grey, QStringLiteral("\u2713")}},
        {QStringLiteral("acnEditDropdownValues"), {grey, QStringLiteral("\u25BE")}},
        {QStringLiteral("btnFindAndReplace"), {orange, QStringLiteral("\u21C4")}},
        {QStringLiteral("acnDatabaseManage"), {blue, QStringLiteral("\u26C1")}},
        {QStringLiteral("acnDatabaseBackup"), {green, QStringLiteral("\u2193")}},
        {QStringLiteral("acnDatabaseRestore"), {orange, QStringLiteral("\u2191")}},
        {QStringLiteral("acnExit"), {red, QStringLiteral("\u2715")}},
        {QStringLiteral("acnHelpFile"), {blue, QStringLiteral("?")}},
        {QStringLiteral("acnOnlineSupport"), {teal, QStringLiteral("\u260E")}},
        {QStringLiteral("acnContactUs"), {teal, QStringLiteral("\u2709")}},
        {QStringLiteral("acnHomepage"), {blue, QStringLiteral("\u2302")}},
        {QStringLiteral("acnAbout"), {grey, QStringLiteral("i")}},
        {QStringLiteral("btnImportData"), {green, QStringLiteral("\u21E5")}},
        {QStringLiteral("btnExportData"), {orange, QStringLiteral("\u21E4")}},
        {QStringLiteral("minimized"), {grey, QStringLiteral("\u25A3")}},
    };
    // A key without an entry gets a grey bullet, so the caller always receives a drawable look.
    return looks.value(key, Look{grey, QStringLiteral("\u2022")});
}

QPixmap draw(const Look& look, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The one pixel outline is centred on this path, so the half pixel inset puts it on whole
    // pixels: at size 16 the path runs from 0.5 to 15.5 and nothing is cut off.
    const QRectF r(0.5, 0.5, size - 1.0, size - 1.0);
    QPainterPath path;
    path.addRoundedRect(r, size * 0.2, size * 0.2);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, look.colour.lighter(118));
    g.setColorAt(1, look.colour);
    p.fillPath(path, g);
    p.setPen(QPen(look.colour.darker(125), 1));
    p.drawPath(path);
    QFont f(QStringLiteral("DejaVu Sans"));
    // The cast cuts the fraction off: sizes 16, 24 and 32 give text heights of 9, 14 and 19
    // pixels.
    f.setPixelSize(int(size * 0.62));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, look.symbol);
    return pm;
}

} // namespace

QIcon ZentaroMainIcon(const QString& key)
{
    // Holds one icon for each distinct key asked for, unknown keys included, until the program
    // ends.
    static QHash<QString, QIcon> cache;
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    const Look look = lookFor(key);
    QIcon icon;
    icon.addPixmap(draw(look, 16));
    icon.addPixmap(draw(look, 24));
    icon.addPixmap(draw(look, 32));
    cache.insert(key, icon);
    return icon;
}
