#pragma once

// Access to collection database files through the embedded Firebird engine, in-process.
//
// Values travel as QVariant:
//   SMALLINT, INTEGER          int
//   BIGINT                     qlonglong
//   NUMERIC/DECIMAL with scale double (the scaled integer is rounded to the nearest value on the way in)
//   FLOAT, DOUBLE PRECISION    double
//   CHAR, VARCHAR (UTF8)       QString (CHAR values without their trailing pad blanks)
//   DATE / TIME / TIMESTAMP    QDate / QTime / QDateTime (local time, no time zone)
//   BOOLEAN                    bool
//   BLOB SUB_TYPE TEXT         QString
//   binary BLOB                QByteArray, or fb::BlobId when the statement reads blobs lazily
//   NULL                       a null QVariant (QVariant::isNull() is true)
//
// Details of the conversions:
//   - a FLOAT comes back as the double of its shortest decimal form (12.3, not 12.300000190734863);
//   - CHAR/VARCHAR in the OCTETS character set come back as QByteArray;
//   - a parameter takes any value its declared type can hold: text is converted by the engine
//     (a QString "42" for an INTEGER, "2024-02-29" for a DATE), a double is rounded to the
//     scale of a NUMERIC, a QByteArray or QString fills a blob, a fb::BlobId binds a stored
//     blob; an empty or blank QString binds NULL to a parameter that is neither text nor blob.
//   - a conflicting write fails with the engine's lock conflict error (gds codes isc_deadlock,
//     isc_update_conflict) once ConnectParams::lockTimeoutSeconds have passed.
//
// An Attachment, and everything made from it, is used by one thread at a time. Several
// attachments to one file may live in one process.

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace fb {

// Every failure of this layer: the engine's message text and its status codes.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString& message, QVector<intptr_t> gdsCodes = {}, int sqlCode = 0);
    QString message() const { return m_message; }
    // The engine's error codes in the order of its status vector (isc_... numbers).
    const QVector<intptr_t>& gdsCodes() const { return m_codes; }
    // The first code, or 0.
    intptr_t gdsCode() const { return m_codes.isEmpty() ? 0 : m_codes.first(); }
    bool hasCode(intptr_t code) const { return m_codes.contains(code); }
    int sqlCode() const { return m_sqlCode; }

private:
    QString m_message;
    QVector<intptr_t> m_codes;
    int m_sqlCode;
};

struct ConnectParams
{
    QString database;                       // a local file path: the embedded engine opens it
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString charset = QStringLiteral("UTF8");
    int lockTimeoutSeconds = 5;             // how long a write waits for another's uncommitted write
    // Forced writes (each commit reaches the disk before it returns) as stored in the file:
    // -1 leaves the file's setting alone, 0 switches it off, 1 on. Files are created with it on.
    int forcedWrites = -1;
};

enum class TxMode {
    ReadOnly,   // read-only, read committed, record version
    ReadWrite,  // read committed, record version, waits lockTimeoutSeconds for a lock, then fails
};

enum class FieldType {
    Unknown, SmallInt, Integer, BigInt, Float, Double, Char, VarChar,
    Date, Time, Timestamp, Boolean, TextBlob, BinaryBlob
};

struct ColumnInfo
{
    QString name;      // the name the select list gives the column (its alias, else the field)
    QString relation;  // source table; empty for a computed column
    QString field;     // source column; empty for a computed column
    FieldType type = FieldType::Unknown;
    int scale = 0;     // 0, or the number of decimals of a NUMERIC/DECIMAL column
    int length = 0;    // characters for text columns, bytes otherwise
    bool nullable = true;
};

// The id of a stored blob, handed out instead of the blob's bytes when a statement reads
// blobs lazily; read it with Attachment::readBlob.
struct BlobId
{
    uint32_t high = 0;
    uint32_t low = 0;
    bool operator==(const BlobId&) const = default;
};

class Transaction;
class Statement;

// Runs one engine call and returns when it has ended, raising what the call raised. Without
// one a call runs at once on the caller's thread; a window passes one that runs the call on a
// worker while its own thread keeps turning its event loop (the engine serialises the calls of
// one attachment, so the window's own statements meanwhile wait for the call to end).
using EngineCallRunner = std::function<void(const std::function<void()>& ACall)>;

class Attachment
{
public:
    // Creates a new database file (dialect 3, the given page size, default character set
    // UTF8 with its binary default collation) and attaches to it. Fails when the file exists.
    static std::unique_ptr<Attachment> create(const ConnectParams& params, int pageSize = 16384);
    static std::unique_ptr<Attachment> attach(const ConnectParams& params);

    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    void detach();
    // Drops the database file; the attachment is gone afterwards.
    void dropDatabase();
    bool isAttached() const;
    const ConnectParams& params() const;

    std::unique_ptr<Transaction> startTransaction(TxMode mode);

    // Runs one statement. Without a transaction it runs in a write transaction of its own
    // that commits at once (rolled back on failure). Returns the rows it changed.
    int execute(const QString& sql, const QVariantList& params = {}, Transaction* tx = nullptr);
    // The first column of the first row, or a null QVariant when there is no row.
    QVariant queryValue(const QString& sql, const QVariantList& params = {}, Transaction* tx = nullptr);
    // All rows of a select, every blob read.
    QVector<QVariantList> queryRows(const QString& sql, const QVariantList& params = {}, Transaction* tx = nullptr);
    // GEN_ID(generator, step): the next value, in a transaction of its own when tx is null.
    qint64 generatorNext(const QString& generator, int step = 1, Transaction* tx = nullptr);
    QByteArray readBlob(Transaction& tx, const BlobId& id);

    int pageSize();
    QString defaultCharset();  // the database's default character set, e.g. "UTF8"
    int dialect();

    struct Impl;
    Impl* impl() const { return d.get(); }

private:
    explicit Attachment(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

class Transaction
{
public:
    ~Transaction();  // rolls back when still active
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // A commit through ARunner runs only the engine's commit there; while it runs the
    // transaction is not active (nothing else can start a statement in it), and a failed
    // commit leaves it active for the caller's rollback.
    void commit(const EngineCallRunner& ARunner = {});
    void rollback();
    bool isActive() const;
    TxMode mode() const;
    Attachment& attachment() const;

    struct Impl;
    Impl* impl() const { return d.get(); }

private:
    friend class Attachment;
    explicit Transaction(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

// A prepared statement with positional parameters (?), 0-based.
class Statement
{
public:
    // Prepares sql on the attachment; tx is used for the prepare when given, else a short
    // read transaction of its own.
    Statement(Attachment& att, const QString& sql, Transaction* tx = nullptr);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isSelect() const;
    int paramCount() const;
    const QVector<ColumnInfo>& columns() const;
    int columnIndex(const QString& name) const;  // case-insensitive; -1 when absent

    // A value is converted to the parameter's declared type; a null QVariant binds NULL.
    void bind(int index, const QVariant& value);
    void bindAll(const QVariantList& values);
    void clearBindings();

    // Binary blobs come back as fb::BlobId instead of their bytes (text blobs are always read).
    void setLazyBinaryBlobs(bool lazy);

    // Runs a statement that is not a select; returns the rows it changed.
    int execute(Transaction& tx);

    // Select: open a cursor, then fetch row by row.
    void open(Transaction& tx);
    bool fetch();                        // false at the end; the cursor is then closed
    QVariant value(int column) const;
    QVariantList row() const;
    void close();
    QVector<QVariantList> fetchAll(Transaction& tx);
    // Opens and fetches every row straight into columns (one vector per column, appended to;
    // resized to the statement's column count). Returns the number of rows fetched.
    size_t fetchColumns(Transaction& tx, std::vector<std::vector<QVariant>>& columns);

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// Scripts: statements end with the current terminator (";" at first); "SET TERM x ;" changes
// it, so trigger and procedure bodies pass whole. Comments (-- and /* */) and quoted text
// are respected when splitting.
QStringList splitScript(const QString& script);

struct ScriptFailure
{
    int index = 0;        // 0-based position of the statement in the script
    QString statement;
    QString message;      // the engine's message
};

struct ScriptResult
{
    int executed = 0;     // statements that ran without error
    QVector<ScriptFailure> failures;
    bool ok() const { return failures.isEmpty(); }
};

// Runs each statement in a write transaction of its own and commits it. A failed statement
// is rolled back and recorded; the run goes on unless stopOnFirstFailure.
ScriptResult runScript(Attachment& att, const QString& script, bool stopOnFirstFailure = false);

// The engine's services, in-process. Progress lines of the service arrive in progress.
using ServiceProgress = std::function<void(const QString& line)>;
void backupDatabase(const ConnectParams& database, const QString& fbkPath, const ServiceProgress& progress = {});
// Restores fbkPath into target.database. Without replace an existing target file is an error.
// The file being restored is left behind only when the restore succeeded.
void restoreDatabase(const QString& fbkPath, const ConnectParams& target, const ServiceProgress& progress = {},
                     bool replace = false, int pageSize = 16384);

} // namespace fb

Q_DECLARE_METATYPE(fb::BlobId)
