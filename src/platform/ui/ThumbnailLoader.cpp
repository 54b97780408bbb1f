/*
 * Keeps decoded pictures in a cache on the loader's own thread and fills it from a pool of two
 * workers. A miss in pixmap() puts a request into Shared and starts a worker, which fetches and
 * decodes to QImage and posts the result back, so that deliver() makes the pixmap on the loader's
 * thread. The mutex guards what both sides use; workers never touch m_cache. A generation number
 * ties each answer to the list it was asked for.
 */
#include "platform/ui/ThumbnailLoader.h"

#include "platform/core/ThreadHandOff.h"
#include "platform/ui/ThumbnailCache.h"

#include <QImage>
#include <QPointer>
#include <QRunnable>

// State the workers share with the loader; it outlives the loader while a worker still runs.
struct ThumbnailLoader::Shared
{
    struct Request
    {
        QString key;
        QString cacheKey;
        QSize box;
    };
    mutable QMutex mutex;
    Fetch fetch;
    BatchFetch batchFetch;
    QList<Request> queue;   // newest last
    QSet<QString> pending;  // cache keys queued or running
    quint64 generation = 0;
    int fetches = 0;
};

ThumbnailLoader::ThumbnailLoader(Fetch fetch, QObject* parent, int maxKiloPixels)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
    , m_cache(qMax(1, maxKiloPixels))
{
    m_shared->fetch = std::move(fetch);
    m_pool.setMaxThreadCount(2);
}

ThumbnailLoader::ThumbnailLoader(BatchFetch fetch, QObject* parent, int maxKiloPixels)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
    , m_cache(qMax(1, maxKiloPixels))
{
    m_shared->batchFetch = std::move(fetch);
    m_pool.setMaxThreadCount(2);
}

bool ThumbnailLoader::contains(const QString& key, const QSize& box) const
{
    return m_cache.contains(cacheKey(key, box));
}

// Emptying the queue lets workers that have not begun return without a fetch, so only running
// fetches are waited for. The lock must be released before the wait, because those workers take
// the same mutex.
ThumbnailLoader::~ThumbnailLoader()
{
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->queue.clear();
        ++m_shared->generation;
    }
    m_pool.waitForDone();
}

QString ThumbnailLoader::cacheKey(const QString& key, const QSize& box)
{
    return key + QLatin1Char('@') + QString::number(box.width()) + QLatin1Char('x') + QString::number(box.height());
}

QPixmap ThumbnailLoader::pixmap(const QString& key, const QSize& box)
{
    if (key.isEmpty() || box.isEmpty())
        return {};
    const QString ck = cacheKey(key, box);
    // A hit can be a null pixmap, stored for a picture that could not be read; it is returned like
    // any other hit, without a new request.
    if (QPixmap* hit = m_cache.object(ck))
        return *hit;
    {
        QMutexLocker lock(&m_shared->mutex);
        if (m_shared->pending.contains(ck)) {
            // Asked again: serve it sooner.
            for (int i = 0; i < m_shared->queue.size(); ++i)
                if (m_shared->queue[i].cacheKey == ck) {
                    m_shared->queue.move(i, m_shared->queue.size() - 1);
                    break;
                }
            return {};
        }
        m_shared->queue.append({key, ck, box});
        m_shared->pending.insert(ck);
        // The newest request sits at the end, so the oldest go first. Their keys leave pending
        // too; otherwise a dropped picture would count as on its way and could not be queued
        // again.
        while (m_shared->queue.size() > MaxQueued)
            m_shared->pending.remove(m_shared->queue.takeFirst().cacheKey);
    }
    startWorker();
    return {};
}

void ThumbnailLoader::startWorker()
{
    std::shared_ptr<Shared> shared = m_shared;
    QPointer<ThumbnailLoader> self(this);
    m_pool.start(HandedOff([shared, self] {
        QList<Shared::Request> requests;
        quint64 generation = 0;
        {
            QMutexLocker lock(&shared->mutex);
            const int take = shared->batchFetch ? MaxBatch : 1;
            while (!shared->queue.isEmpty() && requests.size() < take)
                requests.append(shared->queue.takeLast());
            // Each new request starts a worker, but one batch can take several: after 5 quick
            // calls the first worker may take all 5, and the other four end here.
            if (requests.isEmpty())
                return;
            generation = shared->generation;
            ++shared->fetches;
        }
        QList<QImage> images;
        images.reserve(requests.size());
        try {
            if (shared->batchFetch) {
                // A key wanted at two sizes is fetched once and decoded for each box.
                QStringList keys;
                for (const Shared::Request& r : std::as_const(requests))
                    if (!keys.contains(r.key))
                        keys.append(r.key);
                const QHash<QString, QByteArray> bytes = shared->batchFetch(keys);
                for (const Shared::Request& r : std::as_const(requests))
                    images.append(ThumbnailCache::decode(bytes.value(r.key), r.box));
            } else {
                images.append(ThumbnailCache::decode(shared->fetch(requests.first().key), requests.first().box));
            }
        } catch (...) {
            // Pictures that cannot be read stay empty.
        }
        // After an exception the list is short; padding keeps images[i] matched to requests[i] and
        // lets each key leave pending.
        while (images.size() < requests.size())
            images.append(QImage());
        QMetaObject::invokeMethod(
            self.data(),
            HandedOff([self, generation, requests, images] {
                if (!self)
                    return;
                for (int i = 0; i < requests.size(); ++i)
                    self->deliver(generation, requests[i].cacheKey, requests[i].key, images[i]);
            }),
            Qt::QueuedConnection);
    }));
}

void ThumbnailLoader::deliver(quint64 generation, const QString& ck, const QString& key, const QImage& image)
{
    {
        QMutexLocker lock(&m_shared->mutex);
        if (generation != m_shared->generation)
            return;  // asked before clear(): the answer belongs to another list
        m_shared->pending.remove(ck);
    }
    // An unreadable picture is cached as an empty pixmap, so it is not fetched again and again.
    auto* pixmap = new QPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    // The cost is in thousands of pixels, at least 1: a 200 x 150 picture costs 30, an empty one
    // 1. The cache owns the pixmap from here on and may delete it at once if the cost exceeds its
    // limit.
    m_cache.insert(ck, pixmap, qMax(1, image.width() * image.height() / 1000));
    Q_EMIT ready(key);
}

void ThumbnailLoader::clear()
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->queue.clear();
    m_shared->pending.clear();
    ++m_shared->generation;
    m_cache.clear();
}

void ThumbnailLoader::waitForDone() { m_pool.waitForDone(); }

int ThumbnailLoader::pendingCount() const
{
    QMutexLocker lock(&m_shared->mutex);
    return int(m_shared->pending.size());
}

int ThumbnailLoader::fetchCount() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->fetches;
}
