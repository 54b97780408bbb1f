/*
 * Turns picture bytes into pixmaps that fit a box and keeps the results for later requests. A
 * request builds a key from the picture and the box, looks it up, and decodes only on a miss.
 */
#include "platform/ui/ThumbnailCache.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>

ThumbnailCache::ThumbnailCache(int maxKiloPixels)
    : m_cache(qMax(1, maxKiloPixels))
{
}

ThumbnailCache& ThumbnailCache::shared()
{
    static ThumbnailCache cache;
    return cache;
}

QImage ThumbnailCache::decode(const QByteArray& data, const QSize& box)
{
    if (data.isEmpty() || box.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && !full.isEmpty()) {
        // A 4000 by 3000 picture in a 100 by 100 box is read at 100 by 75. One of 20 by 10 would
        // become 100 by 50, more than twice its width, and is held at 40 by 20.
        QSize target = full.scaled(box, Qt::KeepAspectRatio);
        if (target.width() > full.width() * 2)
            target = full * 2;
        // A very flat picture can round to zero height, as 5000 by 10 does in a 100 pixel box; at
        // least one pixel is kept.
        reader.setScaledSize(target.expandedTo(QSize(1, 1)));
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (!full.isValid()) {  // a format that cannot report its size first
        QSize target = image.size().scaled(box, Qt::KeepAspectRatio);
        image = image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

QPixmap ThumbnailCache::thumbnail(const QByteArray& data, const QSize& box, const QString& key)
{
    if (data.isEmpty() || box.isEmpty())
        return {};
    // Without a key the bytes name the picture: their length and a 64-bit hash (cheaper than a
    // digest, and a grid passes row keys where it can).
    QString cacheKey = key.isEmpty()
        ? QString::number(data.size()) + QLatin1Char('#') + QString::number(qHash(data, 0x5a17), 16)
        : key;
    // The box is part of the key, so one picture shown at two sizes has two entries.
    cacheKey += QLatin1Char('@') + QString::number(box.width()) + QLatin1Char('x') + QString::number(box.height());
    if (QPixmap* hit = m_cache.object(cacheKey))
        return *hit;
    // Failed decodes count too, and are not cached: unreadable data is tried again at each
    // request.
    ++m_decodes;
    const QImage image = decode(data, box);
    if (image.isNull())
        return {};
    auto* pixmap = new QPixmap(QPixmap::fromImage(image));
    // The copy must be taken before insert(), since the cache then owns the pixmap and deletes it
    // at once if its cost exceeds the limit.
    const QPixmap result = *pixmap;
    m_cache.insert(cacheKey, pixmap, qMax(1, image.width() * image.height() / 1000));
    return result;
}
