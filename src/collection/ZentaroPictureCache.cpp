/*
 * Supplies the thumbnail loader with picture bytes read in batches over separate database
 * attachments. The loader calls Shared::fetch(), which borrows an idle attachment or opens one,
 * reads through readPictures() and returns the attachment to the pool. Parameters, pool and
 * counters are shared under one mutex, and a generation number keeps attachments from before a
 * release or database switch out of the pool.
 */
#include "collection/ZentaroPictureCache.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroItemPictures.h"
#include "platform/data/Connection.h"
#include "platform/ui/ThumbnailLoader.h"

#include <QMutex>
#include <QTimer>

#include <vector>

namespace {

// Limits only what is kept for reuse; more attachments can be open while several batches read at
// once.
constexpr size_t kIdleAttachments = 2;

} // namespace

struct TZentaroPictureCache::Shared
{
    QMutex mutex;
    fb::ConnectParams params;
    // Raised by releaseConnections() and setDatabase(). A batch that began at 4 and ends at 5
    // finds a different number and its attachment is not kept.
    quint64 generation = 0;
    std::vector<std::unique_ptr<fb::Attachment>> idle;  // of the current generation
    int batches = 0;

    QHash<QString, QByteArray> fetch(const QStringList& keys)
    {
        std::unique_ptr<fb::Attachment> att;
        fb::ConnectParams p;
        quint64 gen = 0;
        {
            QMutexLocker lock(&mutex);
            if (params.database.isEmpty())
                return {};
            // Copies are taken under the lock so that attaching and reading, the slow parts, run
            // without it.
            p = params;
            gen = generation;
            ++batches;
            if (!idle.empty()) {
                att = std::move(idle.back());
                idle.pop_back();
            }
        }
        if (!att)
            att = fb::Attachment::attach(p);
        QHash<QString, QByteArray> answer;
        try {
            answer = readPictures(*att, keys);
        } catch (...) {
            return {};  // the attachment is dropped: a broken one is not reused
        }
        // Declared after att, so the lock is released first on return, and an attachment that was
        // not kept detaches outside it.
        QMutexLocker lock(&mutex);
        if (gen == generation && idle.size() < kIdleAttachments)
            idle.push_back(std::move(att));
        return answer;
    }
};

TZentaroPictureCache::TZentaroPictureCache(QObject* parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
{
    // The callback captures this pointer copy instead of the cache object, so the shared state
    // lives as long as the callback does.
    std::shared_ptr<Shared> shared = m_shared;
    m_loader = new ThumbnailLoader(
        ThumbnailLoader::BatchFetch([shared](const QStringList& keys) { return shared->fetch(keys); }), this, 24576);
    m_idle = new QTimer(this);
    m_idle->setSingleShot(true);
    m_idle->setInterval(3000);
    connect(m_idle, &QTimer::timeout, this, &TZentaroPictureCache::releaseConnections);
    // Each answer restarts the countdown, so release comes only after a full interval without one.
    connect(m_loader, &ThumbnailLoader::ready, m_idle, qOverload<>(&QTimer::start));
    // The link is made only if the data module and its connection already exist when the cache is
    // constructed.
    if (DMZentaro && DMZentaro->FDConnection1)
        connect(DMZentaro->FDConnection1, &Connection::connectedChanged, this, [this](bool on) {
            if (!on)
                releaseConnections();
        });
}

void TZentaroPictureCache::releaseConnections()
{
    // The pool is swapped out under the lock and detached after it, so workers need not wait for
    // the detaching.
    std::vector<std::unique_ptr<fb::Attachment>> old;
    {
        QMutexLocker lock(&m_shared->mutex);
        ++m_shared->generation;  // an attachment still reading is not kept afterwards
        old.swap(m_shared->idle);
    }
    old.clear();
}

int TZentaroPictureCache::idleConnectionCount() const
{
    QMutexLocker lock(&m_shared->mutex);
    return int(m_shared->idle.size());
}

void TZentaroPictureCache::setIdleTimeout(int ms) { m_idle->setInterval(qMax(0, ms)); }

TZentaroPictureCache::~TZentaroPictureCache()
{
    // Deleted here because QObject would delete its children only after this class's members are
    // gone.
    delete m_loader;  // waits for its workers
    m_loader = nullptr;
}

void TZentaroPictureCache::setDatabase(const fb::ConnectParams& params)
{
    std::vector<std::unique_ptr<fb::Attachment>> old;
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->params = params;
        ++m_shared->generation;
        old.swap(m_shared->idle);
    }
    // The parameters are replaced before the cache is dropped, so a batch started after that uses
    // the new database.
    m_loader->clear();
    old.clear();  // detaches outside the lock
}

fb::ConnectParams TZentaroPictureCache::database() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->params;
}

void TZentaroPictureCache::clear() { m_loader->clear(); }

int TZentaroPictureCache::batchCount() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->batches;
}

// ID 42 and IMAGE_FRONT_LARGE give "42:IMAGE_FRONT_LARGE"; readPictures() splits at the first
// colon.
QString TZentaroPictureCache::key(qint64 id, const QString& field)
{
    return QString::number(id) + QLatin1Char(':') + field;
}

bool TZentaroPictureCache::isPictureField(const QString& field)
{
    return IsItemPictureField(field);
}

// Groups the keys by field first: two IDs for IMAGE_FRONT_SMALL and one for IMAGE_BACK_SMALL make
// two column reads in one read-only transaction.
QHash<QString, QByteArray> TZentaroPictureCache::readPictures(fb::Attachment& att, const QStringList& keys)
{
    // IDs per field, each once.
    QHash<QString, QList<qint64>> byField;
    for (const QString& k : keys) {
        const int colon = k.indexOf(QLatin1Char(':'));
        // Skips keys without a colon and keys with nothing before it.
        if (colon <= 0)
            continue;
        bool ok = false;
        const qint64 id = k.left(colon).toLongLong(&ok);
        const QString field = k.mid(colon + 1);
        if (!ok || !isPictureField(field))
            continue;  // the field name enters the statement: only the fixed ones
        QList<qint64>& ids = byField[field];
        if (!ids.contains(id))
            ids.append(id);
    }
    QHash<QString, QByteArray> answer;
    if (byField.isEmpty())
        return answer;
    auto tx = att.startTransaction(fb::TxMode::ReadOnly);
    for (auto it = byField.cbegin(); it != byField.cend(); ++it) {
        const QHash<qint64, QByteArray> pictures = ReadPictureColumn(att, *tx, it.key(), it.value());
        for (auto p = pictures.cbegin(); p != pictures.cend(); ++p)
            answer.insert(key(p.key(), it.key()), p.value());
    }
    tx->commit();
    return answer;
}
