#pragma once

// A connection of datasets to one collection database: the attachment, and an optional
// explicit transaction that statements and cached-update applies of its queries share.
//
//   conn.startTransaction();
//   try { q1.applyUpdates(0) ...; q1.commitUpdates(); ...; conn.commit(); }
//   catch (...) { conn.rollback(); q1.cancelUpdates(); ... }
//
// Outside an explicit transaction every statement and every apply commits on its own.

#include "platform/firebird/Firebird.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class Connection : public QObject
{
    Q_OBJECT

public:
    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    void setParams(const fb::ConnectParams& params);
    const fb::ConnectParams& params() const { return m_params; }

    // Attaches to the database named in params (fires afterConnect).
    void open();
    // Rolls back an open explicit transaction and detaches (fires beforeDisconnect).
    void close();
    bool connected() const;
    void setConnected(bool on) { on ? open() : close(); }
    // Throws DataSetError when not connected.
    fb::Attachment& attachment() const;

    // ---- the explicit transaction (read-write, with the lock timeout of params)
    void startTransaction();
    // With ARunner only the engine's commit runs through it (see fb::EngineCallRunner). While
    // it runs, the thread that waits may use the attachment (its statements wait in the
    // engine), but starting, ending or closing raises DataSetError.
    void commit(const fb::EngineCallRunner& ARunner = {});
    void rollback();
    bool inTransaction() const;
    // The explicit transaction, or nullptr.
    fb::Transaction* transaction() const;

    // ---- statements: inside the explicit transaction when there is one, else committed at once
    int execSQL(const QString& sql, const QVariantList& params = {});
    QVariant execSQLScalar(const QString& sql, const QVariantList& params = {});
    qint64 generatorNext(const QString& generator, int step = 1);

    std::function<void(Connection&)> afterConnect;
    std::function<void(Connection&)> beforeDisconnect;

    // Calls handler once when the current explicit transaction ends: true when it committed,
    // false when it rolled back (also when the connection closes). Skipped when owner is gone.
    void onTransactionEnd(QObject* owner, std::function<void(bool committed)> handler);

Q_SIGNALS:
    void connectedChanged(bool connected);

private:
    void endTransaction(bool committed);
    void checkNotCommitting() const;

    fb::ConnectParams m_params;
    std::unique_ptr<fb::Attachment> m_att;
    std::unique_ptr<fb::Transaction> m_tx;
    bool m_committing = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void(bool)>>> m_txEnd;
};
