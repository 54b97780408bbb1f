#pragma once

// Opens a query on a worker thread with an attachment of its own, so the thread that owns the
// query keeps processing events meanwhile. The rows come back to the owning thread, which
// installs them into the query while it processes its events (or in waitForFinished):
//
//   QueryOpenWorker worker(&query);           // starts at once
//   while (!worker.finished())
//       QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
//   if (worker.error()) ... worker.errorMessage() ...;   // the query stays closed
//
// The query and its connection must be left alone by the owning thread until finished().

#include "platform/data/Query.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <thread>

class QueryOpenWorker : public QObject
{
    Q_OBJECT

public:
    explicit QueryOpenWorker(Query* query, QObject* parent = nullptr);
    // Waits for the thread to end (the rows are then dropped when not yet handed over).
    ~QueryOpenWorker() override;

    // True once the query is open, or the open failed. Read on the owning thread.
    bool finished() const { return m_finished; }
    bool error() const { return m_error; }
    QString errorMessage() const { return m_message; }

    // Blocks until the worker is done and hands the rows over, without processing events.
    void waitForFinished();

Q_SIGNALS:
    void done();

private:
    void run(fb::ConnectParams params, QString sql, QVariantList values, bool lazyBlobs);
    void deliver();

    QPointer<Query> m_query;
    std::thread m_thread;
    std::atomic<bool> m_fetched{false};
    bool m_finished = false;
    bool m_delivered = false;
    bool m_error = false;
    QString m_message;
    Query::FetchResult m_result;
};
