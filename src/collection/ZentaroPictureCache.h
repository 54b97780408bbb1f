#pragma once

// The pictures of the main list's views: read by item ID and scaled off the user-interface
// thread, kept in a cache, and painted from it (a placeholder until they arrive).
//
// The page's query carries no picture bytes; a picture is named by a key "<ID>:<FIELD>" (the
// field one of IMAGE_FRONT_SMALL, IMAGE_BACK_SMALL, IMAGE_FRONT_LARGE, IMAGE_BACK_LARGE) and a
// worker reads a screenful of them with one statement on an attachment of its own (never the
// page's connection, never the page's dataset, so painting neither queries on the window's
// thread nor moves a current row). Attachments are kept in a small pool while pictures are
// being read and let go a few seconds after the last answer, when the program's own connection
// closes (a backup, restore or move of the file finds no attachment of the cache) and when the
// database changes.
//
//   TZentaroPictureCache cache;
//   cache.setDatabase(TDMZentaro::ConnectParamsFor(path));   // after every database switch
//   pictureDelegate->setLoader(cache.loader());
//   pictureDelegate->setKeyFunction(...TZentaroPictureCache::key(id, "IMAGE_FRONT_LARGE")...);
//   cache.clear();   // after pictures of items changed

#include "platform/firebird/Firebird.h"

#include <QHash>
#include <QObject>

#include <memory>

class ThumbnailLoader;

class TZentaroPictureCache : public QObject
{
    Q_OBJECT

public:
    explicit TZentaroPictureCache(QObject* parent = nullptr);
    ~TZentaroPictureCache() override;

    // The collection the pictures come from; drops the cache. An empty database name: no
    // pictures (every key answers none).
    void setDatabase(const fb::ConnectParams& params);
    fb::ConnectParams database() const;
    // Drops every cached picture (the views fetch again what they show).
    void clear();

    ThumbnailLoader* loader() const { return m_loader; }

    // Detaches the idle attachments at once (a batch still reading detaches when it ends).
    void releaseConnections();
    int idleConnectionCount() const;
    // How long idle attachments stay after the last answer (default 3000 ms).
    void setIdleTimeout(int ms);

    static QString key(qint64 id, const QString& field);
    // The picture fields a key may name.
    static bool isPictureField(const QString& field);

    // Reads the pictures of the keys on att, one statement per field; keys with an unknown
    // field, a bad ID or no picture are missing from the answer.
    static QHash<QString, QByteArray> readPictures(fb::Attachment& att, const QStringList& keys);

    // How many batches were read (for tests and benchmarks).
    int batchCount() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    ThumbnailLoader* m_loader;
    class QTimer* m_idle;
};
