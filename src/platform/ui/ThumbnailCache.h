#pragma once

// Small pictures for grids: a picture's bytes (JPEG or any format Qt reads) decoded straight
// to the size asked for (JPEG decoding scales while it reads, so a large picture costs little)
// and kept in a least-recently-used cache bounded by the pixels it holds.

#include <QByteArray>
#include <QCache>
#include <QPixmap>
#include <QSize>

class ThumbnailCache
{
public:
    // maxKiloPixels: the total pixels the cache may hold, in thousands (default about 16 MB).
    explicit ThumbnailCache(int maxKiloPixels = 4096);

    // The picture scaled to fit `box` keeping its aspect ratio (never enlarged beyond 2x).
    // `key` names the picture (a row id, a file); empty: the bytes themselves are the key.
    // A null pixmap for empty or unreadable data.
    QPixmap thumbnail(const QByteArray& data, const QSize& box, const QString& key = QString());

    static QImage decode(const QByteArray& data, const QSize& box);

    void clear() { m_cache.clear(); }
    int count() const { return int(m_cache.count()); }
    // How many pictures were decoded (cache misses), for tests and benchmarks.
    int decodeCount() const { return m_decodes; }

    // One cache for the whole program.
    static ThumbnailCache& shared();

private:
    QCache<QString, QPixmap> m_cache;
    int m_decodes = 0;
};
