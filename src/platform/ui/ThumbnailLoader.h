#pragma once

// Pictures read and scaled off the user-interface thread: pixmap(key, box) answers at once
// from the cache, or answers a null pixmap and queues the key; a worker calls the fetch
// function (on its own thread: it must open its own connection if it reads a database),
// decodes the bytes to the box, and ready(key) tells the views to repaint. The newest requests
// are served first and only the last few dozen are kept, so scrolling fast through a long list
// does not queue every row it passed. clear() drops the cache and every answer still on its way.
//
// With a batch fetch a worker takes up to MaxBatch of the newest requests at once and asks for
// all their keys in one call (one statement for a screenful of pictures).

#include <QCache>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QThreadPool>
#include <functional>
#include <memory>

class ThumbnailLoader : public QObject
{
    Q_OBJECT

public:
    using Fetch = std::function<QByteArray(const QString& key)>;
    // The bytes of each key asked for; a key missing from the answer has no picture.
    using BatchFetch = std::function<QHash<QString, QByteArray>(const QStringList& keys)>;

    explicit ThumbnailLoader(Fetch fetch, QObject* parent = nullptr, int maxKiloPixels = 8192);
    explicit ThumbnailLoader(BatchFetch fetch, QObject* parent = nullptr, int maxKiloPixels = 8192);
    ~ThumbnailLoader() override;

    QPixmap pixmap(const QString& key, const QSize& box);
    void clear();
    // Waits until no request is queued or running (tests, shutdown).
    void waitForDone();
    int pendingCount() const;
    int fetchCount() const;

    // Whether the picture of key at box is in the cache (answered without a fetch).
    bool contains(const QString& key, const QSize& box) const;

    static constexpr int MaxQueued = 64;
    static constexpr int MaxBatch = 16;

Q_SIGNALS:
    void ready(const QString& key);

private:
    struct Shared;
    void startWorker();
    void deliver(quint64 generation, const QString& cacheKey, const QString& key, const QImage& image);
    static QString cacheKey(const QString& key, const QSize& box);

    std::shared_ptr<Shared> m_shared;
    QCache<QString, QPixmap> m_cache;
    QThreadPool m_pool;
};
