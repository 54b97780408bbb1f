#pragma once

// Shared pieces of the Firebird access layer; only its own sources include this header.

#include "platform/firebird/Firebird.h"

#include <firebird/Interface.h>

#include <set>
#include <vector>

namespace fb::detail {

using Status = Firebird::ThrowStatusWrapper;

Firebird::IMaster* master();
// The dispatcher that routes a local path to the embedded engine. The first call also arranges
// for the engine to shut down when the process exits.
Firebird::IProvider* provider();
// Registers the engine's shutdown at exit once the engine has loaded; an EngineLoading guard
// around each call that may load it calls this when the call ends, whether it succeeded or not.
void engineLoaded();
struct EngineLoading {
    ~EngineLoading() { engineLoaded(); }
};
Firebird::IUtil* util();
// True once the engine was shut down at process exit: handles are then left alone.
bool engineDown();

// The engine's formatted message and codes.
Error errorFrom(const Firebird::IStatus* status);

// A status object of its own for the duration of one operation.
class StatusHolder
{
public:
    StatusHolder() : st(master()->getStatus()) {}
    ~StatusHolder() { st.dispose(); }
    StatusHolder(const StatusHolder&) = delete;
    StatusHolder& operator=(const StatusHolder&) = delete;
    Status* operator&() { return &st; }
    Status st;
};

// Runs f(Status*) and turns an engine failure into fb::Error.
template <typename F>
auto call(F&& f) -> decltype(f(static_cast<Status*>(nullptr)))
{
    detail::StatusHolder holder;
    try {
        return f(&holder.st);
    } catch (const Firebird::FbException& e) {
        throw errorFrom(e.getStatus());
    }
}

// The same with a status object kept by the caller, for calls made once per row.
template <typename F>
auto callWith(StatusHolder& holder, F&& f) -> decltype(f(static_cast<Status*>(nullptr)))
{
    try {
        return f(&holder.st);
    } catch (const Firebird::FbException& e) {
        throw errorFrom(e.getStatus());
    }
}

// An XPB (DPB, SPB, TPB) built by the engine's own builder.
class Xpb
{
public:
    Xpb(detail::Status* st, unsigned kind);
    ~Xpb();
    Xpb(const Xpb&) = delete;
    Xpb& operator=(const Xpb&) = delete;
    Firebird::IXpbBuilder* operator->() const { return m_builder; }
    unsigned length() const;
    const unsigned char* buffer() const;

private:
    Status* m_st;
    Firebird::IXpbBuilder* m_builder;
};

QByteArray readBlob(detail::Status* st, Firebird::IAttachment* att, Firebird::ITransaction* tra, const ISC_QUAD& id);
ISC_QUAD writeBlob(detail::Status* st, Firebird::IAttachment* att, Firebird::ITransaction* tra, const QByteArray& data);

// A path as the engine takes it (file names travel in UTF-8).
inline QByteArray enginePath(const QString& path) { return path.toUtf8(); }

} // namespace fb::detail

namespace fb {

struct Attachment::Impl
{
    Attachment* self = nullptr;
    ConnectParams params;
    Firebird::IAttachment* att = nullptr;
    std::set<Transaction::Impl*> transactions;
    std::set<Statement::Impl*> statements;

    Firebird::IAttachment* handle() const;
    // Ends what still lives on this attachment: cursors and statements are freed, open
    // transactions rolled back. Used before detaching or dropping.
    void releaseChildren();
};

struct Transaction::Impl
{
    Attachment* owner = nullptr;
    Attachment::Impl* att = nullptr;
    Firebird::ITransaction* tra = nullptr;
    TxMode mode = TxMode::ReadOnly;

    ~Impl();
    Firebird::ITransaction* handle() const;
    // Commits or rolls back; cursors opened in this transaction are closed first.
    void end(bool commit, const EngineCallRunner& ARunner = {});
    // Drops the handle without talking to the engine (the attachment is gone).
    void abandon();
};

struct Statement::Impl
{
    struct Slot
    {
        unsigned type = 0;      // SQL_... without the null bit
        int subType = 0;
        unsigned length = 0;    // bytes
        int scale = 0;
        unsigned charSet = 0;
        unsigned offset = 0;
        unsigned nullOffset = 0;
    };

    Attachment::Impl* att = nullptr;
    Firebird::IStatement* stmt = nullptr;
    unsigned stmtType = 0;
    bool hasCursor = false;
    bool lazyBlobs = false;

    Firebird::IMessageMetadata* inMeta = nullptr;   // as the statement describes its parameters
    std::vector<Slot> inSlots;
    QVariantList bound;
    // The message actually sent, rebuilt only when the wire types change.
    Firebird::IMessageMetadata* wireMeta = nullptr;
    std::vector<unsigned> wireKey;
    std::vector<std::max_align_t> inBuffer;

    Firebird::IMessageMetadata* outMeta = nullptr;
    std::vector<Slot> outSlots;
    QVector<ColumnInfo> columns;
    std::vector<std::max_align_t> outBuffer;

    Firebird::IResultSet* cursor = nullptr;
    Transaction::Impl* cursorTx = nullptr;
    // A statement without a cursor that returns one row (EXECUTE PROCEDURE, RETURNING) hands
    // it out through fetch() once.
    bool pendingSingleton = false;
    QVariantList current;

    ~Impl();
    void closeCursor();
    // Frees the engine's statement; the attachment is about to go.
    void abandon();
    void checkTransaction(const Transaction& tx) const;
    void buildInput(detail::Status* st, Transaction::Impl* tx);
    void decodeRow(detail::Status* st, Firebird::ITransaction* tra);
    // The fetched row's value of column into out.
    void decodeValue(detail::Status* st, Firebird::ITransaction* tra, size_t column, QVariant& out);

    detail::StatusHolder holder;
};

} // namespace fb
