/*
 * Holds one attachment and at most one explicit transaction, and sends statements through both.
 * Statements are passed transaction(), which is null outside an explicit transaction, so one call
 * serves both modes. commit(), rollback() and close() drop m_tx before endTransaction() tells the
 * registered handlers, so a handler already sees the connection without a transaction. While the
 * engine's commit runs, m_committing bars starting, ending and closing.
 */
#include "platform/data/Connection.h"

#include "platform/data/DataSet.h"

Connection::Connection(QObject* parent) : QObject(parent) {}

Connection::~Connection()
{
    // close() can throw from checkNotCommitting() or from the beforeDisconnect hook, and an
    // exception leaving a destructor would end the program.
    try {
        close();
    } catch (...) {
    }
}

void Connection::setParams(const fb::ConnectParams& params) { m_params = params; }

void Connection::open()
{
    if (connected())
        return;
    m_att = fb::Attachment::attach(m_params);
    Q_EMIT connectedChanged(true);
    if (afterConnect)
        afterConnect(*this);
}

void Connection::close()
{
    if (!m_att)
        return;
    checkNotCommitting();
    if (beforeDisconnect)
        beforeDisconnect(*this);
    if (m_tx) {
        // A failed rollback is swallowed because the detach follows anyway; the handlers still
        // hear false.
        try {
            m_tx->rollback();
        } catch (...) {
        }
        m_tx.reset();
        endTransaction(false);
    }
    try {
        m_att->detach();
    } catch (...) {
    }
    m_att.reset();
    Q_EMIT connectedChanged(false);
}

bool Connection::connected() const { return m_att && m_att->isAttached(); }

fb::Attachment& Connection::attachment() const
{
    if (!connected())
        throw DataSetError(QStringLiteral("%1: not connected").arg(objectName().isEmpty() ? QStringLiteral("Connection") : objectName()));
    return *m_att;
}

void Connection::startTransaction()
{
    checkNotCommitting();
    if (inTransaction())
        throw DataSetError(QStringLiteral("A transaction is already active"));
    m_tx = attachment().startTransaction(fb::TxMode::ReadWrite);
}

void Connection::commit(const fb::EngineCallRunner& ARunner)
{
    checkNotCommitting();
    if (!inTransaction())
        return;
    m_committing = true;
    try {
        m_tx->commit(ARunner);  // on failure the transaction stays for the caller's rollback
    } catch (...) {
        // Cleared before the rethrow, otherwise checkNotCommitting() would refuse the caller's
        // rollback().
        m_committing = false;
        throw;
    }
    m_committing = false;
    m_tx.reset();
    endTransaction(true);
}

void Connection::rollback()
{
    checkNotCommitting();
    if (!m_tx)
        return;
    try {
        if (m_tx->isActive())
            m_tx->rollback();
    } catch (...) {
        // Even when the rollback fails the transaction is given up and reported as ended, so a new
        // one can be started.
        m_tx.reset();
        endTransaction(false);
        throw;
    }
    m_tx.reset();
    endTransaction(false);
}

void Connection::checkNotCommitting() const
{
    // The transaction being committed belongs to the waiting commit until it returns.
    if (m_committing)
        throw DataSetError(QStringLiteral("%1: a commit is running").arg(objectName().isEmpty() ? QStringLiteral("Connection") : objectName()));
}

bool Connection::inTransaction() const { return m_tx && m_tx->isActive(); }

fb::Transaction* Connection::transaction() const { return inTransaction() ? m_tx.get() : nullptr; }

void Connection::endTransaction(bool committed)
{
    // The list is moved out first, so a handler that registers another one adds to an empty list
    // instead of the one being walked.
    auto handlers = std::move(m_txEnd);
    m_txEnd.clear();
    for (auto& [owner, handler] : handlers)
        if (owner && handler)
            handler(committed);
}

void Connection::onTransactionEnd(QObject* owner, std::function<void(bool committed)> handler)
{
    m_txEnd.emplace_back(owner, std::move(handler));
}

int Connection::execSQL(const QString& sql, const QVariantList& params)
{
    return attachment().execute(sql, params, transaction());
}

QVariant Connection::execSQLScalar(const QString& sql, const QVariantList& params)
{
    return attachment().queryValue(sql, params, transaction());
}

qint64 Connection::generatorNext(const QString& generator, int step)
{
    // No transaction is passed: Firebird generators stand outside transaction control, so a
    // rollback does not give numbers back.
    return attachment().generatorNext(generator, step, nullptr);
}
