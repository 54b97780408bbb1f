/*
 * Fetches a query's rows on a std::thread and installs them on the thread this object lives in.
 * The constructor closes the query and starts run, which fills the result or the error fields,
 * sets m_fetched and queues deliver. deliver joins the thread, opens the query with the rows and
 * emits done.
 */
#include "platform/data/QueryOpenWorker.h"

#include "platform/core/ThreadHandOff.h"

QueryOpenWorker::QueryOpenWorker(Query* query, QObject* parent) : QObject(parent), m_query(query)
{
    // Finished and delivered are both set, so waitForFinished returns at once and done is not
    // emitted.
    if (!query || !query->connection()) {
        m_error = true;
        m_message = QStringLiteral("No query or no connection to open it on");
        m_finished = true;
        m_delivered = true;
        return;
    }
    query->close();
    // The arguments are evaluated here and copied into the thread, so run never touches the query.
    m_thread = std::thread(&QueryOpenWorker::run, this, query->connection()->params(), query->engineSQL(),
                           query->boundValues(), query->lazyBlobs());
}

QueryOpenWorker::~QueryOpenWorker()
{
    // Destroying a joinable std::thread ends the process, and run still uses the members.
    if (m_thread.joinable())
        m_thread.join();
}

void QueryOpenWorker::run(fb::ConnectParams params, QString sql, QVariantList values, bool lazyBlobs)
{
    try {
        auto att = fb::Attachment::attach(params);
        // The rows go over by column: the owning thread then only takes the columns over.
        m_result = Query::fetchColumns(*att, sql, values, lazyBlobs);
        att->detach();
    } catch (const fb::Error& e) {
        m_error = true;
        m_message = e.message();
    } catch (const DataSetError& e) {
        m_error = true;
        m_message = e.message();
    } catch (const std::exception& e) {
        m_error = true;
        m_message = QString::fromUtf8(e.what());
    } catch (...) {
        m_error = true;
        m_message = QStringLiteral("Unknown error while opening");
    }
    m_fetched.store(true, std::memory_order_release);
    // Runs on the thread this object lives in, when it next processes events.
    QMetaObject::invokeMethod(this, HandedOff([this] { deliver(); }), Qt::QueuedConnection);
}

void QueryOpenWorker::deliver()
{
    // The queued call and waitForFinished can both get here; the second one returns.
    if (m_delivered || !m_fetched.load(std::memory_order_acquire))
        return;
    if (m_thread.joinable())
        m_thread.join();
    m_delivered = true;
    if (!m_error) {
        if (m_query) {
            try {
                m_query->openWithResult(std::move(m_result));
            } catch (const std::exception& e) {
                m_error = true;
                const auto* de = dynamic_cast<const DataSetError*>(&e);
                const auto* fe = dynamic_cast<const fb::Error*>(&e);
                m_message = de ? de->message() : fe ? fe->message() : QString::fromUtf8(e.what());
            }
        } else {
            m_error = true;
            m_message = QStringLiteral("The query is gone");
        }
    }
    // Finished is set only after the install, so a polling owner never sees a half-opened query.
    m_result = {};
    m_finished = true;
    Q_EMIT done();
}

void QueryOpenWorker::waitForFinished()
{
    if (m_thread.joinable())
        m_thread.join();
    deliver();
}
