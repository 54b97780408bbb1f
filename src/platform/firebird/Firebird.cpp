/*
 * Wraps the Firebird client interface in C++ objects that own their handles and report engine
 * failures as Error. An Attachment owns the connection and keeps sets of its statements and
 * transactions, so that detaching can end them before the connection goes. Convenience calls such
 * as execute and generatorNext run in the caller's transaction, or in one of their own that
 * commits on success. An exit handler shuts the engine down and sets a flag; after that, cleanup
 * drops handles instead of calling the engine through them.
 */
#include "platform/firebird/FirebirdPrivate.h"

#include "platform/firebird/FirebirdLockFolder.h"

#include <QRegularExpression>

#include <atomic>
#include <cstdlib>
#include <mutex>

using namespace Firebird;

namespace fb {

// ---------------------------------------------------------------------------------------------
// Errors

Error::Error(const QString& message, QVector<intptr_t> gdsCodes, int sqlCode)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_codes(std::move(gdsCodes))
    , m_sqlCode(sqlCode)
{
}

namespace detail {

namespace {

// Set once by shutdownEngine and never cleared. Destructors of objects that outlive the engine
// read it through engineDown.
std::atomic<bool> g_engineDown{false};

// Sets the flag before the shutdown starts, so a thread cleaning up meanwhile already sees it. A
// failing shutdown is swallowed, because an exception that leaves an exit handler terminates the
// process.
void shutdownEngine()
{
    // Attachments still open at exit (a global object, a thread that never finished) would
    // keep the engine's threads alive and the process from ending.
    g_engineDown = true;
    IProvider* prov = master()->getDispatcher();
    StatusHolder holder;
    try {
        prov->shutdown(&holder.st, 5000, fb_shutrsn_app_stopped);
    } catch (const FbException&) {
    }
    prov->release();
}

} // namespace

void engineLoaded()
{
    // The engine tears its globals down in exit handlers it registers when its library loads;
    // handlers run in reverse order, so ours, registered after the engine answered its first
    // call, shuts the engine down (and lets its service threads end) before they run.
    static const bool registered = (std::atexit(shutdownEngine), true);
    (void)registered;
}

IMaster* master()
{
    static IMaster* const m = [] {
        // The engine reads its lock folder once, when it first needs it.
        ensureOwnLockFolder();
        return fb_get_master_interface();
    }();
    return m;
}

// Keeps one dispatcher reference for the life of the process. shutdownEngine takes and releases a
// reference of its own instead of this one.
IProvider* provider()
{
    static IProvider* const p = master()->getDispatcher();
    return p;
}

IUtil* util()
{
    static IUtil* const u = master()->getUtilInterface();
    return u;
}

bool engineDown()
{
    return g_engineDown;
}

// Turns an engine status into an Error with the formatted text, the gds codes and the SQL code.
// The codes are what Error::hasCode callers such as queryRows decide on, so they must not depend
// on the text.
Error errorFrom(const IStatus* status)
{
    char text[4096];
    const unsigned n = util()->formatStatus(text, sizeof text - 1, const_cast<IStatus*>(status));
    QString message = QString::fromUtf8(text, int(qMin<unsigned>(n, sizeof text - 1))).trimmed();

    QVector<intptr_t> codes;
    // The vector is a run of tags, each followed by its arguments: a counted string has two
    // (length and pointer), the other tags one. For {gds, A, cstring, 5, ptr, gds, B, end} the
    // loop appends A, skips two entries, appends B and stops. A wrong step would read an argument
    // as a tag and lose its place.
    const intptr_t* v = const_cast<IStatus*>(status)->getErrors();
    while (v && *v != isc_arg_end) {
        const intptr_t tag = *v++;
        if (tag == isc_arg_gds)
            codes.append(*v++);
        else if (tag == isc_arg_cstring)
            v += 2;
        else
            ++v;
    }
    const int sqlCode = int(isc_sqlcode(const_cast<IStatus*>(status)->getErrors()));
    if (message.isEmpty())
        message = QStringLiteral("Database engine error");
    return Error(message, codes, sqlCode);
}

// The status is kept and used again by length and buffer, so it must outlive this object. The
// bytes belong to the builder, so they must be used before the destructor disposes of it.
Xpb::Xpb(Status* st, unsigned kind)
    : m_st(st)
    , m_builder(util()->getXpbBuilder(st, kind, nullptr, 0))
{
}

Xpb::~Xpb()
{
    m_builder->dispose();
}

unsigned Xpb::length() const
{
    return m_builder->getBufferLength(m_st);
}

const unsigned char* Xpb::buffer() const
{
    return m_builder->getBuffer(m_st);
}

// Reads segment by segment until the engine reports no more data. A segment longer than the chunk
// arrives in several pieces, which are simply appended. A successful close also gives up the
// interface, so release is called only on the failure path.
QByteArray readBlob(Status* st, IAttachment* att, ITransaction* tra, const ISC_QUAD& id)
{
    ISC_QUAD blobId = id;
    IBlob* blob = att->openBlob(st, tra, &blobId, 0, nullptr);
    QByteArray data;
    try {
        char chunk[65535];
        for (;;) {
            unsigned got = 0;
            const int rc = blob->getSegment(st, sizeof chunk, chunk, &got);
            if (rc == IStatus::RESULT_NO_DATA)
                break;
            data.append(chunk, int(got));
        }
        blob->close(st);
    } catch (...) {
        blob->release();
        throw;
    }
    return data;
}

ISC_QUAD writeBlob(Status* st, IAttachment* att, ITransaction* tra, const QByteArray& data)
{
    ISC_QUAD id{};
    IBlob* blob = att->createBlob(st, tra, &id, 0, nullptr);
    try {
        // The largest segment the engine takes: a picture of up to 64 KB goes in one call.
        constexpr qsizetype segment = 65535;
        // For 150000 bytes this writes 65535, 65535 and 18930. Empty data writes no segment but
        // still creates a blob, so the returned id stands for an empty blob, not NULL.
        for (qsizetype pos = 0; pos < data.size(); pos += segment) {
            const qsizetype n = qMin(segment, data.size() - pos);
            blob->putSegment(st, unsigned(n), data.constData() + pos);
        }
        blob->close(st);
    } catch (...) {
        blob->release();
        throw;
    }
    return id;
}

} // namespace detail

using namespace detail;

// ---------------------------------------------------------------------------------------------
// Attachment

namespace {

// Fills in the settings shared by create and attach. The first tag declares the strings to be
// UTF-8, which is how they are encoded below. An empty user or password is left out, and a
// negative forcedWrites sends nothing, so the database keeps its own setting.
void fillConnectDpb(Xpb& dpb, Status* st, const ConnectParams& params)
{
    dpb->insertTag(st, isc_dpb_utf8_filename);
    if (!params.user.isEmpty())
        dpb->insertString(st, isc_dpb_user_name, params.user.toUtf8().constData());
    if (!params.password.isEmpty())
        dpb->insertString(st, isc_dpb_password, params.password.toUtf8().constData());
    dpb->insertString(st, isc_dpb_lc_ctype, (params.charset.isEmpty() ? QStringLiteral("UTF8") : params.charset).toUtf8().constData());
    if (params.forcedWrites >= 0)
        dpb->insertInt(st, isc_dpb_force_write, params.forcedWrites ? 1 : 0);
}

void checkPath(const ConnectParams& params)
{
    if (params.database.trimmed().isEmpty())
        throw Error(QStringLiteral("No database file given"));
}

} // namespace

Attachment::Attachment(std::unique_ptr<Impl> impl)
    : d(std::move(impl))
{
    d->self = this;
}

std::unique_ptr<Attachment> Attachment::create(const ConnectParams& params, int pageSize)
{
    checkPath(params);
    auto impl = std::make_unique<Impl>();
    impl->params = params;
    impl->att = call([&](Status* st) {
        Xpb dpb(st, IXpbBuilder::DPB);
        fillConnectDpb(dpb, st, params);
        dpb->insertInt(st, isc_dpb_page_size, pageSize);
        dpb->insertInt(st, isc_dpb_sql_dialect, 3);
        dpb->insertString(st, isc_dpb_set_db_charset, "UTF8");
        const EngineLoading loading;
        return provider()->createDatabase(st, enginePath(params.database).constData(), dpb.length(), dpb.buffer());
    });
    return std::unique_ptr<Attachment>(new Attachment(std::move(impl)));
}

std::unique_ptr<Attachment> Attachment::attach(const ConnectParams& params)
{
    checkPath(params);
    auto impl = std::make_unique<Impl>();
    impl->params = params;
    impl->att = call([&](Status* st) {
        Xpb dpb(st, IXpbBuilder::DPB);
        fillConnectDpb(dpb, st, params);
        const EngineLoading loading;
        return provider()->attachDatabase(st, enginePath(params.database).constData(), dpb.length(), dpb.buffer());
    });
    return std::unique_ptr<Attachment>(new Attachment(std::move(impl)));
}

Attachment::~Attachment()
{
    try {
        detach();
    } catch (...) {
    }
}

IAttachment* Attachment::Impl::handle() const
{
    if (!att)
        throw Error(QStringLiteral("The database %1 is not attached").arg(params.database));
    return att;
}

// Ends what still hangs on this connection, statements before transactions, and rolls back open
// transactions. The loops run over copies because ending a transaction erases it from the set
// being walked.
void Attachment::Impl::releaseChildren()
{
    if (engineDown()) {
        // The engine is gone: handles are dropped, not released.
        const auto txs = transactions;
        // Clearing att as well keeps the transaction's destructor from reaching back into this
        // attachment later.
        for (Transaction::Impl* t : txs) {
            t->tra = nullptr;
            t->att = nullptr;
        }
        transactions.clear();
    }
    const auto stmts = statements;
    for (Statement::Impl* s : stmts)
        s->abandon();
    statements.clear();
    const auto txs = transactions;
    for (Transaction::Impl* t : txs) {
        try {
            // A rollback can fail, for instance on a lost connection; the handle is then released
            // so that the remaining transactions still get their turn.
            t->end(false);
        } catch (...) {
            t->abandon();
        }
    }
    transactions.clear();
}

// Calling it again does nothing. The handle is cleared before the engine call, so even a failed
// detach leaves this object detached, with the handle released and the error passed on.
void Attachment::detach()
{
    if (!d->att)
        return;
    d->releaseChildren();
    if (engineDown()) {
        d->att = nullptr;
        return;
    }
    IAttachment* att = d->att;
    d->att = nullptr;
    try {
        call([&](Status* st) { att->detach(st); });
    } catch (...) {
        att->release();
        throw;
    }
}

// Unlike detach, this throws when nothing is attached. Open transactions are rolled back first,
// and if the drop fails the object is still left detached.
void Attachment::dropDatabase()
{
    IAttachment* att = d->handle();
    d->releaseChildren();
    d->att = nullptr;
    try {
        call([&](Status* st) { att->dropDatabase(st); });
    } catch (...) {
        att->release();
        throw;
    }
}

bool Attachment::isAttached() const
{
    return d->att != nullptr;
}

const ConnectParams& Attachment::params() const
{
    return d->params;
}

// The new transaction is entered in the attachment's set, through which releaseChildren finds it.
// Both modes read the latest committed version of a row, even while another transaction is
// changing it.
std::unique_ptr<Transaction> Attachment::startTransaction(TxMode mode)
{
    IAttachment* att = d->handle();
    auto impl = std::make_unique<Transaction::Impl>();
    impl->owner = this;
    impl->att = d.get();
    impl->mode = mode;
    impl->tra = call([&](Status* st) {
        Xpb tpb(st, IXpbBuilder::TPB);
        if (mode == TxMode::ReadOnly) {
            tpb->insertTag(st, isc_tpb_read);
            tpb->insertTag(st, isc_tpb_read_committed);
            tpb->insertTag(st, isc_tpb_rec_version);
            tpb->insertTag(st, isc_tpb_nowait);
        } else {
            tpb->insertTag(st, isc_tpb_write);
            tpb->insertTag(st, isc_tpb_read_committed);
            tpb->insertTag(st, isc_tpb_rec_version);
            // With a positive timeout, a write that meets another transaction's lock waits up to
            // that many seconds; with zero or less it fails at once.
            if (d->params.lockTimeoutSeconds > 0) {
                tpb->insertTag(st, isc_tpb_wait);
                tpb->insertInt(st, isc_tpb_lock_timeout, d->params.lockTimeoutSeconds);
            } else {
                tpb->insertTag(st, isc_tpb_nowait);
            }
        }
        return att->startTransaction(st, tpb.length(), tpb.buffer());
    });
    d->transactions.insert(impl.get());
    return std::unique_ptr<Transaction>(new Transaction(std::move(impl)));
}

namespace {

// Runs work in tx, or in a transaction of its own that commits when work succeeds.
template <typename F>
auto inTransaction(Attachment& att, Transaction* tx, TxMode mode, F&& work)
{
    if (tx)
        return work(*tx);
    // If work throws, own is destroyed uncommitted and its destructor rolls back. The result is
    // held until the commit has succeeded, so work must return a value, not void.
    auto own = att.startTransaction(mode);
    auto result = work(*own);
    own->commit();
    return result;
}

} // namespace

int Attachment::execute(const QString& sql, const QVariantList& params, Transaction* tx)
{
    return inTransaction(*this, tx, TxMode::ReadWrite, [&](Transaction& t) {
        Statement stmt(*this, sql, &t);
        stmt.bindAll(params);
        // A select is read to its end, so that whatever its procedures do takes place, and counts
        // as 0 changed rows.
        if (stmt.isSelect()) {
            stmt.fetchAll(t);
            return 0;
        }
        return stmt.execute(t);
    });
}

// With a transaction given, the statement runs there once, with no second try. Without one, a
// read-only attempt may be followed by a write one.
QVector<QVariantList> Attachment::queryRows(const QString& sql, const QVariantList& params, Transaction* tx)
{
    if (tx) {
        Statement stmt(*this, sql, tx);
        stmt.bindAll(params);
        return stmt.fetchAll(*tx);
    }
    // A select reads in a read-only transaction; anything else (EXECUTE PROCEDURE,
    // INSERT ... RETURNING), and a select that turns out to write (WITH LOCK, a procedure
    // that changes data), runs in a write transaction and commits.
    auto own = startTransaction(TxMode::ReadOnly);
    Statement stmt(*this, sql, own.get());
    stmt.bindAll(params);
    if (stmt.isSelect()) {
        try {
            auto rows = stmt.fetchAll(*own);
            own->commit();
            return rows;
        } catch (const Error& e) {
            // Only the refusal to write in a read-only transaction leads to the second run; other
            // errors go to the caller. The first run changed no data, so starting over repeats no
            // change.
            if (!e.hasCode(isc_read_only_trans))
                throw;
        }
    }
    own->rollback();
    // The statement stays prepared with its values bound, and only the transaction is replaced.
    own = startTransaction(TxMode::ReadWrite);
    auto rows = stmt.fetchAll(*own);
    own->commit();
    return rows;
}

QVariant Attachment::queryValue(const QString& sql, const QVariantList& params, Transaction* tx)
{
    const auto rows = queryRows(sql, params, tx);
    if (rows.isEmpty() || rows.first().isEmpty())
        return {};
    return rows.first().first();
}

// Adds step to the generator and returns the new value. From 100, a step of 10 returns 110, so the
// caller owns 101 to 110. A later rollback does not give the values back.
qint64 Attachment::generatorNext(const QString& generator, int step, Transaction* tx)
{
    // The name is an identifier, never a value: a plain name is used as written (the engine
    // folds it to upper case), anything else is quoted with its quotes doubled.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    QString name = generator.trimmed();
    if (name.isEmpty())
        throw Error(QStringLiteral("No generator name given"));
    // For example, My "Gen" becomes "My ""Gen""". A quoted name is case-sensitive.
    if (!plain.match(name).hasMatch())
        name = QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    const QString sql = QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(name).arg(step);
    return inTransaction(*this, tx, TxMode::ReadWrite, [&](Transaction& t) {
        Statement stmt(*this, sql, &t);
        const auto rows = stmt.fetchAll(t);
        return rows.first().first().toLongLong();
    });
}

QByteArray Attachment::readBlob(Transaction& tx, const BlobId& id)
{
    // An ended transaction is refused here too, because ending it clears att.
    if (tx.impl()->att != d.get())
        throw Error(QStringLiteral("The transaction belongs to another attachment"));
    ISC_QUAD quad;
    quad.gds_quad_high = ISC_LONG(id.high);
    quad.gds_quad_low = id.low;
    return call([&](Status* st) { return detail::readBlob(st, d->handle(), tx.impl()->handle(), quad); });
}

int Attachment::pageSize()
{
    return queryValue(QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")).toInt();
}

QString Attachment::defaultCharset()
{
    // System tables pad names with blanks, hence the trim.
    return queryValue(QStringLiteral("SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE")).toString().trimmed();
}

int Attachment::dialect()
{
    return queryValue(QStringLiteral("SELECT MON$SQL_DIALECT FROM MON$DATABASE")).toInt();
}

// ---------------------------------------------------------------------------------------------
// Transaction

Transaction::Transaction(std::unique_ptr<Impl> impl)
    : d(std::move(impl))
{
}

// A transaction that was neither committed nor rolled back is rolled back here. Errors cannot
// leave a destructor, so a failed rollback only releases the handle.
Transaction::~Transaction()
{
    if (d->tra && !engineDown()) {
        try {
            d->end(false);
        } catch (...) {
            d->abandon();
        }
    }
}

Transaction::Impl::~Impl()
{
    if (att)
        att->transactions.erase(this);
}

ITransaction* Transaction::Impl::handle() const
{
    if (!tra)
        throw Error(QStringLiteral("The transaction has ended"));
    return tra;
}

// Commits or rolls back, then leaves the attachment's set. Cursors opened in this transaction are
// closed first, while its handle is still valid. A transaction that has already ended throws in
// handle().
void Transaction::Impl::end(bool commit, const EngineCallRunner& ARunner)
{
    ITransaction* t = handle();
    if (att) {
        for (Statement::Impl* s : att->statements)
            if (s->cursorTx == this)
                s->closeCursor();
    }
    auto engineCall = [&] {
        call([&](Status* st) {
            if (commit)
                t->commit(st);
            else
                t->rollback(st);
        });
    };
    if (ARunner) {
        // Only the engine's call runs there: the bookkeeping stays on this thread. The handle
        // is hidden meanwhile, so no statement starts in a transaction that is ending.
        tra = nullptr;
        try {
            ARunner(engineCall);
        } catch (...) {
            // The handle comes back after a failure, so the transaction counts as active again and
            // can still be rolled back. Without a runner it was never hidden, and a throw skips
            // the clearing below.
            tra = t;
            throw;
        }
    } else {
        engineCall();
    }
    tra = nullptr;
    if (att) {
        att->transactions.erase(this);
        att = nullptr;
    }
}

// Gives up the handle without asking for a commit or rollback; used where a rollback has failed.
void Transaction::Impl::abandon()
{
    if (tra)
        tra->release();
    tra = nullptr;
    if (att) {
        att->transactions.erase(this);
        att = nullptr;
    }
}

void Transaction::commit(const EngineCallRunner& ARunner)
{
    d->end(true, ARunner);
}

void Transaction::rollback()
{
    d->end(false);
}

// Also false while a runner is carrying out the commit, since end hides the handle for that time.
bool Transaction::isActive() const
{
    return d->tra != nullptr;
}

TxMode Transaction::mode() const
{
    return d->mode;
}

// Ending the transaction does not clear owner, so this works afterwards too, but only while the
// Attachment object exists.
Attachment& Transaction::attachment() const
{
    return *d->owner;
}

} // namespace fb
