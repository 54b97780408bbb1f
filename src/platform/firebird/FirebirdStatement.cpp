/*
 * Prepares one SQL statement on a Firebird attachment, sends its parameters and turns the rows it
 * yields into QVariants. The constructor stores the engine's column and parameter descriptions as
 * slots, which later calls work from. For a run, buildInput writes the bound values into a message
 * of its own layout and the engine converts from there. Results land in outBuffer, where
 * decodeValue reads them before the next fetch overwrites it. A select goes through open and then
 * fetch until that returns false; open also takes other statements and presents their output row
 * as a one-row result.
 */
#include "platform/firebird/FirebirdPrivate.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

using namespace Firebird;

namespace fb {

using namespace detail;

namespace {

constexpr unsigned CS_NONE = 0;
constexpr unsigned CS_OCTETS = 1;
constexpr unsigned CS_UTF8 = 4;

// Days between the engine's day 0 (17 Nov 1858) and the Julian day number Qt counts in.
constexpr qint64 DateOffset = 2400001;

// Powers of ten up to 1e22 are exact in a double, so scaling by these entries adds one rounding at
// most, that of the multiplication or division itself.
const double Pow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

double pow10(int n)
{
    return n >= 0 && n <= 18 ? Pow10[n] : std::pow(10.0, n);
}

// Turns a byte length into a character count: a UTF8 column described with 80 bytes holds 80 / 4 =
// 20 characters. Only the low byte of the id is compared, so bits above it do not change the
// result.
int bytesPerChar(unsigned charSet)
{
    switch (charSet & 0xFF) {
    case 3: return 3;   // UNICODE_FSS
    case 4: return 4;   // UTF8
    default: return 1;
    }
}

// OCTETS is the one set whose bytes are handed out as a QByteArray; text in the other sets is
// decoded as UTF-8.
bool isTextCharSet(unsigned charSet)
{
    return (charSet & 0xFF) != CS_OCTETS;
}

// Expects a type without its nullable bit, as describe() stores it. Scale plays no part here: a
// NUMERIC kept in a 32-bit integer reports Integer, and ColumnInfo::scale carries the decimals.
FieldType fieldType(const Statement::Impl::Slot& s)
{
    switch (s.type) {
    case SQL_SHORT: return FieldType::SmallInt;
    case SQL_LONG: return FieldType::Integer;
    case SQL_INT64: return FieldType::BigInt;
    case SQL_FLOAT: return FieldType::Float;
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FieldType::Double;
    case SQL_TEXT: return FieldType::Char;
    case SQL_VARYING: return FieldType::VarChar;
    case SQL_TYPE_DATE: return FieldType::Date;
    case SQL_TYPE_TIME: return FieldType::Time;
    case SQL_TIMESTAMP: return FieldType::Timestamp;
    case SQL_BOOLEAN: return FieldType::Boolean;
    case SQL_BLOB: return s.subType == 1 ? FieldType::TextBlob : FieldType::BinaryBlob;
    default: return FieldType::Unknown;
    }
}

QString typeName(const Statement::Impl::Slot& s)
{
    switch (s.type) {
    case SQL_SHORT: return s.scale ? QStringLiteral("NUMERIC") : QStringLiteral("SMALLINT");
    case SQL_LONG: return s.scale ? QStringLiteral("NUMERIC") : QStringLiteral("INTEGER");
    case SQL_INT64: return s.scale ? QStringLiteral("NUMERIC") : QStringLiteral("BIGINT");
    case SQL_FLOAT: return QStringLiteral("FLOAT");
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return QStringLiteral("DOUBLE PRECISION");
    case SQL_TEXT: return QStringLiteral("CHAR");
    case SQL_VARYING: return QStringLiteral("VARCHAR");
    case SQL_TYPE_DATE: return QStringLiteral("DATE");
    case SQL_TYPE_TIME: return QStringLiteral("TIME");
    case SQL_TIMESTAMP: return QStringLiteral("TIMESTAMP");
    case SQL_BOOLEAN: return QStringLiteral("BOOLEAN");
    case SQL_BLOB: return QStringLiteral("BLOB");
    default: return QStringLiteral("type %1").arg(s.type);
    }
}

// Copies the metadata into plain slots so that decoding a row needs no engine call per column.
// Null metadata gives an empty list.
std::vector<Statement::Impl::Slot> describe(Status* st, IMessageMetadata* meta)
{
    std::vector<Statement::Impl::Slot> described;
    const unsigned n = meta ? meta->getCount(st) : 0;
    described.resize(n);
    for (unsigned i = 0; i < n; ++i) {
        auto& s = described[i];
        // The low bit of an SQL type code marks it as nullable. Clearing it lets the switches
        // compare with the plain constants; whether a value is null is read from the message at
        // nullOffset.
        s.type = meta->getType(st, i) & ~1u;
        s.subType = meta->getSubType(st, i);
        s.length = meta->getLength(st, i);
        s.scale = meta->getScale(st, i);
        s.charSet = meta->getCharSet(st, i);
        s.offset = meta->getOffset(st, i);
        s.nullOffset = meta->getNullOffset(st, i);
    }
    return described;
}

// A FLOAT column holds a 32-bit value; it is handed out as the double of its shortest
// decimal form, so 12.3 stored reads back as 12.3 and not 12.300000190734863.
double floatToDouble(float f)
{
    // Infinities and NaN skip the trip through text.
    if (!std::isfinite(f))
        return f;
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, f);
    // Starts from the plain widening, which stays in place if parsing the digits should fail.
    double d = f;
    std::from_chars(text, r.ptr, d);
    return d;
}

// Bool counts as integral, so true bound to a numeric parameter travels as 1.
bool isIntegral(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

QByteArray textBytes(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QByteArray:
        return v.toByteArray();
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toUtf8();
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toUtf8();
    case QMetaType::QDateTime:
        return v.toDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return v.toString().toUtf8();
    }
}

// One parameter as it travels to the engine.
struct Wire
{
    unsigned type = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charSet = 0;
    int subType = 0;
    bool null = false;
    QByteArray bytes;    // SQL_VARYING
    qint64 integer = 0;  // SQL_INT64
    double real = 0;     // SQL_DOUBLE
    ISC_QUAD quad{};     // SQL_BLOB
    ISC_DATE date = 0;
    ISC_TIME time = 0;
    bool boolean = false;
};

// Starts from the parameter's own description, which a null value keeps except for SQL_NULL. The
// conversions in buildInput then override what they need.
Wire fromSlot(const Statement::Impl::Slot& s)
{
    Wire w;
    w.type = s.type;
    w.length = s.length;
    w.scale = s.scale;
    w.charSet = s.charSet;
    w.subType = s.subType;
    return w;
}

// The message counts parameters from 1, while index counts from 0. The value is cut to 100
// characters, and the three texts go into one arg() call so that a "%4" inside the value is not
// taken for a placeholder.
[[noreturn]] void cannotConvert(int index, const QVariant& v, const Statement::Impl::Slot& s)
{
    throw Error(QStringLiteral("Parameter %1: the value \"%2\" (%3) cannot be converted to %4")
                    .arg(index + 1)
                    .arg(v.toString().left(100), QString::fromLatin1(v.typeName()), typeName(s)));
}

// The length is a capacity in steps of 64 bytes, with 64 as the least: 0 to 64 bytes give 64, and
// 65 bytes give (65 + 63) / 64 * 64 = 128. The real length is written in front of the bytes when
// the message is filled.
void setVarying(Wire& w, QByteArray bytes, unsigned charSet)
{
    w.type = SQL_VARYING;
    w.bytes = std::move(bytes);
    w.charSet = charSet;
    w.scale = 0;
    w.subType = 0;
    // Rounded up, so a statement run again with a little longer text keeps its message format.
    w.length = unsigned(qMax<qsizetype>(((w.bytes.size() + 63) / 64) * 64, 64));
}

// The timestamp carries no zone, so a value in another time spec is converted to local time first.
// The date becomes a day number, with 2000-01-01 giving 2451545 - 2400001 = 51544. The time counts
// tenths of a millisecond, so 1.5 seconds after midnight is 1500 * 10 = 15000.
void setDateTime(Wire& w, const QDateTime& dt)
{
    const QDateTime local = dt.timeSpec() == Qt::LocalTime ? dt : dt.toLocalTime();
    w.type = SQL_TIMESTAMP;
    w.length = sizeof(ISC_TIMESTAMP);
    w.date = ISC_DATE(local.date().toJulianDay() - DateOffset);
    w.time = ISC_TIME(local.time().msecsSinceStartOfDay()) * 10;
}

} // namespace

// ---------------------------------------------------------------------------------------------

Statement::Impl::~Impl()
{
    abandon();
}

// Also resets the state of a singleton result, so it must run before a new execution and not after
// one. Calling it with no cursor open is harmless.
void Statement::Impl::closeCursor()
{
    pendingSingleton = false;
    cursorTx = nullptr;
    if (!cursor)
        return;
    IResultSet* rs = cursor;
    // The member is cleared before the engine is called, so a failing close cannot leave a pointer
    // that a later call would close again.
    cursor = nullptr;
    // Once the engine is down its interfaces must not be called any more, so the pointer is simply
    // dropped.
    if (engineDown())
        return;
    try {
        // A successful close also gives up the reference; release() is needed only when close
        // throws.
        rs->close(&holder.st);
    } catch (const FbException&) {
        rs->release();
    }
}

// Gives back what the statement holds in the engine and takes it off the attachment's list. The
// pointers are null afterwards, so a second call, such as the one from the destructor, finds
// nothing to do, and checkTransaction refuses further runs.
void Statement::Impl::abandon()
{
    // The cursor goes first because it was opened from the statement freed below.
    closeCursor();
    if (!engineDown()) {
        if (stmt) {
            try {
                // As with the cursor, free() consumes the reference when it succeeds, and
                // release() covers the failure.
                stmt->free(&holder.st);
            } catch (const FbException&) {
                stmt->release();
            }
        }
        if (wireMeta)
            wireMeta->release();
        if (inMeta)
            inMeta->release();
        if (outMeta)
            outMeta->release();
    }
    stmt = nullptr;
    wireMeta = inMeta = outMeta = nullptr;
    if (att) {
        att->statements.erase(this);
        att = nullptr;
    }
}

// Run before the engine is touched. A statement can only run in a transaction of the attachment
// that prepared it, and the attachment pointer is null once the statement was abandoned.
void Statement::Impl::checkTransaction(const Transaction& tx) const
{
    if (!att || !stmt)
        throw Error(QStringLiteral("The statement's database is no longer attached"));
    if (tx.impl()->att != att)
        throw Error(QStringLiteral("The transaction belongs to another attachment"));
    tx.impl()->handle();
}

// Works in three passes: convert each bound value to a Wire, make sure wireMeta describes exactly
// those wires, then write the values at the offsets wireMeta gives. Without parameters it returns
// early and leaves wireMeta unbuilt, which is why callers pass null pointers in that case.
void Statement::Impl::buildInput(Status* st, Transaction::Impl* tx)
{
    const int n = int(inSlots.size());
    if (n == 0)
        return;
    std::vector<Wire> wires;
    wires.reserve(n);
    for (int i = 0; i < n; ++i) {
        const Slot& s = inSlots[i];
        const QVariant& v = i < bound.size() ? bound[i] : QVariant();
        Wire w = fromSlot(s);
        const bool textTarget = s.type == SQL_TEXT || s.type == SQL_VARYING;
        // Blank text for a parameter that is neither text nor blob means null: "  " bound to an
        // INTEGER or DATE is sent as null, while a VARCHAR receives the two blanks. This covers
        // QString only, not QByteArray.
        if (v.isNull() || (!textTarget && s.type != SQL_BLOB && v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())) {
            w.null = true;
            // A parameter typed SQL_NULL has no data type of its own, so its null is sent as a
            // one-byte VARCHAR.
            if (w.type == SQL_NULL) {
                w.type = SQL_VARYING;
                w.length = 1;
            }
            wires.push_back(std::move(w));
            continue;
        }
        if (s.type == SQL_BLOB) {
            // A BlobId, as handed out by lazy reads, names a blob that already exists, so its id
            // is passed on and nothing is written. Other values are stored as a new blob in this
            // transaction, before the statement itself runs.
            if (v.canConvert<BlobId>() && v.metaType() == QMetaType::fromType<BlobId>()) {
                const BlobId id = v.value<BlobId>();
                w.quad.gds_quad_high = ISC_LONG(id.high);
                w.quad.gds_quad_low = id.low;
            } else {
                w.quad = writeBlob(st, att->handle(), tx->handle(), textBytes(v));
            }
        } else if (textTarget) {
            setVarying(w, textBytes(v), s.charSet);
        } else if (isText(v)) {
            // The engine converts text to the parameter's type, with its own rules and messages.
            setVarying(w, textBytes(v), v.typeId() == QMetaType::QByteArray ? CS_NONE : CS_UTF8);
        } else {
            switch (s.type) {
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64:
                if (isIntegral(v)) {
                    // A quint64 above 9223372036854775807 would turn negative in the signed 64-bit
                    // field.
                    if (v.typeId() == QMetaType::ULongLong && v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
                        cannotConvert(i, v, s);
                    w.type = SQL_INT64;
                    w.length = 8;
                    // The integer is sent as a whole number with scale 0 even when the parameter
                    // has decimals: 5 for a NUMERIC with two decimals goes out as 5, and the
                    // engine scales it to 5.00.
                    w.scale = 0;
                    w.integer = v.toLongLong();
                } else if (isFloating(v) || v.canConvert<double>()) {
                    bool ok = false;
                    const double d = v.toDouble(&ok);
                    // NaN and the infinities have no integer form, and rounding would not remove
                    // them.
                    if (!ok || !std::isfinite(d))
                        cannotConvert(i, v, s);
                    if (s.scale < 0) {
                        // A scaled NUMERIC takes the nearest scaled integer: 0.3 -> 30 for two decimals.
                        const double scaled = std::round(d * pow10(-s.scale));
                        // The limit lies just under 2^63, about 9.223e18, beyond which the cast to
                        // qint64 would be undefined.
                        if (std::fabs(scaled) >= 9.2e18)
                            cannotConvert(i, v, s);
                        w.type = SQL_INT64;
                        w.length = 8;
                        // The scale from the slot is kept, unlike in the integral case, because
                        // the number is already scaled: 12.34 with scale -2 travels as 1234.
                        w.integer = qint64(scaled);
                    } else {
                        // Without decimals the value goes out as a double, and the engine makes
                        // the integer from it.
                        w.type = SQL_DOUBLE;
                        w.length = 8;
                        w.scale = 0;
                        w.real = d;
                    }
                } else {
                    cannotConvert(i, v, s);
                }
                break;
            case SQL_FLOAT:
            case SQL_DOUBLE:
            case SQL_D_FLOAT: {
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (!ok || !(isFloating(v) || isIntegral(v) || v.canConvert<double>()))
                    cannotConvert(i, v, s);
                w.type = SQL_DOUBLE;
                w.length = 8;
                w.scale = 0;
                w.real = d;
                break;
            }
            case SQL_TYPE_DATE:
            case SQL_TYPE_TIME:
            case SQL_TIMESTAMP:
                // The value's own type picks the wire type, not the parameter's. A QDate bound to
                // a TIMESTAMP is sent as a DATE and converted by the engine.
                if (v.typeId() == QMetaType::QDate) {
                    const QDate date = v.toDate();
                    if (!date.isValid())
                        cannotConvert(i, v, s);
                    w.type = SQL_TYPE_DATE;
                    w.length = sizeof(ISC_DATE);
                    w.date = ISC_DATE(date.toJulianDay() - DateOffset);
                } else if (v.typeId() == QMetaType::QTime) {
                    const QTime time = v.toTime();
                    if (!time.isValid())
                        cannotConvert(i, v, s);
                    w.type = SQL_TYPE_TIME;
                    w.length = sizeof(ISC_TIME);
                    w.time = ISC_TIME(time.msecsSinceStartOfDay()) * 10;
                } else if (v.typeId() == QMetaType::QDateTime) {
                    const QDateTime dt = v.toDateTime();
                    if (!dt.isValid())
                        cannotConvert(i, v, s);
                    setDateTime(w, dt);
                } else {
                    cannotConvert(i, v, s);
                }
                w.scale = 0;
                w.charSet = 0;
                w.subType = 0;
                break;
            case SQL_BOOLEAN:
                // Takes numbers as well as bools, with nonzero meaning true. Text never gets here,
                // as it was sent as VARCHAR above.
                if (!(isIntegral(v) || isFloating(v)))
                    cannotConvert(i, v, s);
                w.type = SQL_BOOLEAN;
                w.length = 1;
                w.boolean = v.toBool();
                break;
            default:
                setVarying(w, textBytes(v), CS_UTF8);
                break;
            }
        }
        wires.push_back(std::move(w));
    }

    // Five numbers per parameter describe the message format. As long as they match the previous
    // run, wireMeta is reused and the builder calls are saved. A parameter that switches between
    // null and a value may change its type here and so force a rebuild: a null INTEGER keeps
    // SQL_LONG, while a value goes out as SQL_INT64.
    std::vector<unsigned> key;
    key.reserve(wires.size() * 5);
    for (const Wire& w : wires) {
        key.push_back(w.type);
        key.push_back(w.length);
        key.push_back(unsigned(w.scale));
        key.push_back(w.charSet);
        key.push_back(unsigned(w.subType));
    }
    if (!wireMeta || key != wireKey) {
        if (wireMeta) {
            // Cleared at once after the release, so that if building fails below, the next run
            // sees a null wireMeta and builds again, even though wireKey still holds the old key.
            wireMeta->release();
            wireMeta = nullptr;
        }
        // The builder starts from the statement's own input metadata, and each item is then
        // overwritten with its wire form.
        IMetadataBuilder* builder = inMeta->getBuilder(st);
        try {
            for (int i = 0; i < n; ++i) {
                const Wire& w = wires[i];
                builder->setType(st, unsigned(i), w.type);
                builder->setLength(st, unsigned(i), w.length);
                builder->setScale(st, unsigned(i), w.scale);
                builder->setCharSet(st, unsigned(i), w.charSet);
                builder->setSubType(st, unsigned(i), w.subType);
            }
            wireMeta = builder->getMetadata(st);
        } catch (...) {
            builder->release();
            throw;
        }
        builder->release();
        // Stored only after the metadata was built, so a non-null wireMeta and wireKey belong
        // together.
        wireKey = std::move(key);
    }

    const unsigned size = wireMeta->getMessageLength(st);
    // Elements of max_align_t give the message the strictest standard alignment. The count is
    // rounded up by adding one: with 16-byte elements a 40-byte message takes 40 / 16 + 1 = 3 of
    // them. Filling with zeros also removes the values of the previous run.
    inBuffer.assign(size / sizeof(std::max_align_t) + 1, std::max_align_t{});
    auto* buf = reinterpret_cast<unsigned char*>(inBuffer.data());
    for (int i = 0; i < n; ++i) {
        const Wire& w = wires[i];
        unsigned char* p = buf + wireMeta->getOffset(st, unsigned(i));
        *reinterpret_cast<short*>(buf + wireMeta->getNullOffset(st, unsigned(i))) = w.null ? -1 : 0;
        // The indicator alone says null; the value bytes stay zero.
        if (w.null)
            continue;
        switch (w.type) {
        case SQL_VARYING: {
            // A VARCHAR in a message is a two-byte length followed by the bytes, without a
            // terminator.
            const auto len = ISC_USHORT(w.bytes.size());
            std::memcpy(p, &len, sizeof len);
            std::memcpy(p + sizeof len, w.bytes.constData(), size_t(w.bytes.size()));
            break;
        }
        case SQL_INT64:
            std::memcpy(p, &w.integer, sizeof(qint64));
            break;
        case SQL_DOUBLE:
            std::memcpy(p, &w.real, sizeof(double));
            break;
        case SQL_BLOB:
            std::memcpy(p, &w.quad, sizeof(ISC_QUAD));
            break;
        case SQL_TYPE_DATE:
            std::memcpy(p, &w.date, sizeof(ISC_DATE));
            break;
        case SQL_TYPE_TIME:
            std::memcpy(p, &w.time, sizeof(ISC_TIME));
            break;
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts{w.date, w.time};
            std::memcpy(p, &ts, sizeof ts);
            break;
        }
        case SQL_BOOLEAN:
            *p = w.boolean ? 1 : 0;
            break;
        default:
            break;
        }
    }
}

// The row is built apart and moved into current at the end, so an error halfway, for instance
// while reading a blob, leaves the previous current row whole.
void Statement::Impl::decodeRow(Status* st, ITransaction* tra)
{
    const int n = int(outSlots.size());
    QVariantList row(n);
    for (int i = 0; i < n; ++i)
        decodeValue(st, tra, size_t(i), row[i]);
    current = std::move(row);
}

// Reads one column of the message now in outBuffer, so it has to run before the next fetch. Values
// are copied out with memcpy, which asks nothing of the alignment of p. The transaction is needed
// only for blobs, whose content is read by separate engine calls.
void Statement::Impl::decodeValue(Status* st, ITransaction* tra, size_t column, QVariant& out)
{
    const auto* buf = reinterpret_cast<const unsigned char*>(outBuffer.data());
    {
        const Slot& s = outSlots[column];
        // A nonzero indicator means null, and the value bytes are then not looked at.
        if (*reinterpret_cast<const short*>(buf + s.nullOffset)) {
            out = QVariant();
            return;
        }
        const unsigned char* p = buf + s.offset;
        switch (s.type) {
        case SQL_VARYING: {
            ISC_USHORT len;
            std::memcpy(&len, p, sizeof len);
            const char* text = reinterpret_cast<const char*>(p + sizeof len);
            if (isTextCharSet(s.charSet))
                out = QString::fromUtf8(text, len);
            else
                out = QByteArray(text, len);
            break;
        }
        case SQL_TEXT: {
            const char* text = reinterpret_cast<const char*>(p);
            if (isTextCharSet(s.charSet)) {
                int len = int(s.length);
                // CHAR values come padded with blanks to the full column length, so "ab" in a
                // CHAR(5) is handed out as "ab". In an OCTETS column a 0x20 byte may be data, so
                // there the full length is kept.
                while (len > 0 && text[len - 1] == ' ')
                    --len;
                out = QString::fromUtf8(text, len);
            } else {
                out = QByteArray(text, int(s.length));
            }
            break;
        }
        case SQL_SHORT: {
            ISC_SHORT v;
            std::memcpy(&v, p, sizeof v);
            // A negative scale counts decimals: 1234 with scale -2 becomes 1234 / 100 = 12.34.
            // Dividing by an exact power gives the double nearest to the decimal value, which
            // multiplying by 0.01 would not always do.
            out = s.scale < 0 ? QVariant(double(v) / pow10(-s.scale)) : QVariant(int(v));
            break;
        }
        case SQL_LONG: {
            ISC_LONG v;
            std::memcpy(&v, p, sizeof v);
            out = s.scale < 0 ? QVariant(double(v) / pow10(-s.scale)) : QVariant(int(v));
            break;
        }
        case SQL_INT64: {
            ISC_INT64 v;
            std::memcpy(&v, p, sizeof v);
            out = s.scale < 0 ? QVariant(double(v) / pow10(-s.scale)) : QVariant(qlonglong(v));
            break;
        }
        case SQL_FLOAT: {
            float v;
            std::memcpy(&v, p, sizeof v);
            out = floatToDouble(v);
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double v;
            std::memcpy(&v, p, sizeof v);
            out = v;
            break;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE v;
            std::memcpy(&v, p, sizeof v);
            out = QDate::fromJulianDay(qint64(v) + DateOffset);
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME v;
            std::memcpy(&v, p, sizeof v);
            // The engine counts tenths of a millisecond and QTime whole ones, so the last digit is
            // dropped: 15005 becomes 1500 ms.
            out = QTime::fromMSecsSinceStartOfDay(int(v / 10));
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP v;
            std::memcpy(&v, p, sizeof v);
            out = QDateTime(QDate::fromJulianDay(qint64(v.timestamp_date) + DateOffset),
                            QTime::fromMSecsSinceStartOfDay(int(v.timestamp_time / 10)));
            break;
        }
        case SQL_BOOLEAN:
            out = *p != 0;
            break;
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, p, sizeof id);
            // Text blobs are read at once whatever lazyBlobs says. With lazyBlobs set, a binary
            // blob yields just its id, which can be bound to a parameter again without copying the
            // content.
            if (s.subType == 1) {
                out = QString::fromUtf8(readBlob(st, att->handle(), tra, id));
            } else if (lazyBlobs) {
                out = QVariant::fromValue(BlobId{uint32_t(id.gds_quad_high), uint32_t(id.gds_quad_low)});
            } else {
                out = readBlob(st, att->handle(), tra, id);
            }
            break;
        }
        default:
            out = QVariant();
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------

Statement::Statement(Attachment& attachment, const QString& sql, Transaction* tx)
    : d(std::make_unique<Impl>())
{
    Attachment::Impl* att = attachment.impl();
    IAttachment* handle = att->handle();
    if (tx && tx->impl()->att != att)
        throw Error(QStringLiteral("The transaction belongs to another attachment"));
    d->att = att;
    // Registered before prepare, so if a step below throws, d is destroyed and its destructor
    // takes the entry out again.
    att->statements.insert(d.get());

    std::unique_ptr<Transaction> own;
    if (!tx)
        own = attachment.startTransaction(TxMode::ReadOnly);
    Transaction& t = tx ? *tx : *own;
    const QByteArray text = sql.toUtf8();
    call([&](Status* st) {
        d->stmt = handle->prepare(st, t.impl()->handle(), unsigned(text.size()), text.constData(), SQL_DIALECT_V6,
                                  IStatement::PREPARE_PREFETCH_METADATA);
        d->stmtType = d->stmt->getType(st);
        d->hasCursor = (d->stmt->getFlags(st) & IStatement::FLAG_HAS_CURSOR) != 0;
        d->inMeta = d->stmt->getInputMetadata(st);
        d->outMeta = d->stmt->getOutputMetadata(st);
        d->inSlots = describe(st, d->inMeta);
        d->outSlots = describe(st, d->outMeta);
        // Sized once, since the output layout stays the same for the life of the statement. The
        // element count is worked out as for inBuffer.
        d->outBuffer.assign(d->outMeta->getMessageLength(st) / sizeof(std::max_align_t) + 1, std::max_align_t{});
        d->columns.reserve(int(d->outSlots.size()));
        for (unsigned i = 0; i < d->outSlots.size(); ++i) {
            const auto& s = d->outSlots[i];
            ColumnInfo c;
            c.name = QString::fromUtf8(d->outMeta->getAlias(st, i));
            c.relation = QString::fromUtf8(d->outMeta->getRelation(st, i));
            c.field = QString::fromUtf8(d->outMeta->getField(st, i));
            // A column that comes from no table, such as an expression, reports no field name
            // either.
            if (c.relation.isEmpty())
                c.field.clear();
            if (c.name.isEmpty())
                c.name = c.field;
            c.type = fieldType(s);
            // The engine gives decimals as a negative scale; callers see them as a positive count,
            // so -2 becomes 2.
            c.scale = -s.scale;
            c.length = (s.type == SQL_TEXT || s.type == SQL_VARYING) ? int(s.length) / bytesPerChar(s.charSet) : int(s.length);
            c.nullable = d->outMeta->isNullable(st, i);
            d->columns.append(c);
        }
    });
    // One null value per parameter, so a parameter that is never bound is sent as null.
    d->bound = QVariantList(int(d->inSlots.size()));
    if (own)
        own->commit();
}

Statement::~Statement() = default;

bool Statement::isSelect() const
{
    return d->hasCursor;
}

int Statement::paramCount() const
{
    return int(d->inSlots.size());
}

const QVector<ColumnInfo>& Statement::columns() const
{
    return d->columns;
}

// Ignores case and returns the first match, so of two columns with the same name only the left one
// can be found this way. -1 means no such column.
int Statement::columnIndex(const QString& name) const
{
    for (int i = 0; i < d->columns.size(); ++i)
        if (d->columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void Statement::bind(int index, const QVariant& value)
{
    if (index < 0 || index >= d->bound.size())
        throw Error(QStringLiteral("Parameter %1 does not exist: the statement has %2").arg(index + 1).arg(d->bound.size()));
    d->bound[index] = value;
}

void Statement::bindAll(const QVariantList& values)
{
    if (values.size() != d->bound.size())
        throw Error(QStringLiteral("The statement takes %1 parameters, %2 given").arg(d->bound.size()).arg(values.size()));
    d->bound = values;
}

void Statement::clearBindings()
{
    d->bound = QVariantList(d->bound.size());
}

void Statement::setLazyBinaryBlobs(bool lazy)
{
    d->lazyBlobs = lazy;
}

// Runs a statement without a cursor and returns the number of affected records. If it yields
// output, as INSERT ... RETURNING does, that single row is decoded into current, where value() and
// row() find it and open() picks it up.
int Statement::execute(Transaction& tx)
{
    d->checkTransaction(tx);
    if (d->hasCursor)
        throw Error(QStringLiteral("A select is opened and fetched, not executed"));
    d->closeCursor();
    return callWith(d->holder, [&](Status* st) {
        ITransaction* tra = tx.impl()->handle();
        d->buildInput(st, tx.impl());
        const bool hasOutput = !d->outSlots.empty();
        d->stmt->execute(st, tra, d->inSlots.empty() ? nullptr : d->wireMeta, d->inSlots.empty() ? nullptr : d->inBuffer.data(),
                         hasOutput ? d->outMeta : nullptr, hasOutput ? d->outBuffer.data() : nullptr);
        if (hasOutput)
            d->decodeRow(st, tra);
        else
            d->current.clear();
        return int(d->stmt->getAffectedRecords(st));
    });
}

// Accepts statements without a cursor as well: they run at once, and pendingSingleton makes the
// first fetch() report the row already in current. One without output gives an empty result,
// though it has still been run.
void Statement::open(Transaction& tx)
{
    d->checkTransaction(tx);
    d->closeCursor();
    if (!d->hasCursor) {
        execute(tx);
        // Set after execute, because that calls closeCursor, which would reset both members.
        d->cursorTx = tx.impl();
        d->pendingSingleton = !d->outSlots.empty();
        return;
    }
    call([&](Status* st) {
        d->buildInput(st, tx.impl());
        d->cursor = d->stmt->openCursor(st, tx.impl()->handle(), d->inSlots.empty() ? nullptr : d->wireMeta,
                                        d->inSlots.empty() ? nullptr : d->inBuffer.data(), d->outMeta, 0);
    });
    d->cursorTx = tx.impl();
}

// Moves to the next row and returns false at the end. The row of a singleton is reported once and,
// with no cursor behind it, the following call ends the result. At the end of a select the cursor
// is closed, so further calls keep returning false.
bool Statement::fetch()
{
    if (d->pendingSingleton) {
        d->pendingSingleton = false;
        return true;
    }
    if (!d->cursor) {
        d->cursorTx = nullptr;
        d->current.clear();
        return false;
    }
    const bool got = callWith(d->holder, [&](Status* st) {
        if (d->cursor->fetchNext(st, d->outBuffer.data()) == IStatus::RESULT_NO_DATA)
            return false;
        d->decodeRow(st, d->cursorTx->handle());
        return true;
    });
    if (!got) {
        d->closeCursor();
        d->current.clear();
    }
    return got;
}

QVariant Statement::value(int column) const
{
    return column >= 0 && column < d->current.size() ? d->current[column] : QVariant();
}

QVariantList Statement::row() const
{
    return d->current;
}

void Statement::close()
{
    d->closeCursor();
    d->current.clear();
}

// Reads a whole result column by column and returns the number of rows read. The resize keeps
// values already in the vectors, so new rows are added after them. It opens and closes the result
// itself and leaves current empty.
size_t Statement::fetchColumns(Transaction& tx, std::vector<std::vector<QVariant>>& columns)
{
    open(tx);
    const size_t n = d->outSlots.size();
    columns.resize(n);
    size_t rows = 0;
    if (d->pendingSingleton) {
        d->pendingSingleton = false;
        // The values can be moved out because current is cleared right after.
        for (size_t c = 0; c < n; ++c)
            columns[c].push_back(std::move(d->current[qsizetype(c)]));
        d->current.clear();
        return 1;
    }
    if (!d->cursor) {
        d->cursorTx = nullptr;
        return 0;
    }
    // A text column with few distinct values (a country, a status, a display text) keeps one
    // string per value, shared by its rows, instead of one string per row. A column shows
    // otherwise within its first values and is then decoded as any other.
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view v) const { return std::hash<std::string_view>{}(v); }
    };
    struct Texts
    {
        bool on = false;
        std::unordered_map<std::string, QString, Hash, std::equal_to<>> known;
    };
    // While a column has shown at most this many distinct texts, they are kept for reuse. The 65th
    // switches sharing off for that column and frees its map; rows already read keep their
    // strings, as a QString shares ownership of its data.
    constexpr size_t kMaxShared = 64;
    std::vector<Texts> texts(n);
    for (size_t c = 0; c < n; ++c) {
        const Impl::Slot& s = d->outSlots[c];
        texts[c].on = (s.type == SQL_VARYING || s.type == SQL_TEXT) && isTextCharSet(s.charSet);
    }
    const auto* buf = reinterpret_cast<const unsigned char*>(d->outBuffer.data());
    callWith(d->holder, [&](Status* st) {
        ITransaction* tra = d->cursorTx->handle();
        while (d->cursor->fetchNext(st, d->outBuffer.data()) != IStatus::RESULT_NO_DATA) {
            // Each value is made in its column's own place: no row is built and moved apart.
            for (size_t c = 0; c < n; ++c) {
                Texts& t = texts[c];
                const Impl::Slot& s = d->outSlots[c];
                // Nulls take the general path and do not count towards the limit. The reference
                // from emplace_back stays valid during the call, since nothing else is added to
                // that column meanwhile.
                if (!t.on || *reinterpret_cast<const short*>(buf + s.nullOffset)) {
                    d->decodeValue(st, tra, c, columns[c].emplace_back());
                    continue;
                }
                // The bytes are found by the same rules as in decodeValue, including the trimming
                // of CHAR padding. Both places must agree, or a column's values would change form
                // once sharing is switched off.
                const unsigned char* p = buf + s.offset;
                std::string_view text;
                if (s.type == SQL_VARYING) {
                    ISC_USHORT len;
                    std::memcpy(&len, p, sizeof len);
                    text = std::string_view(reinterpret_cast<const char*>(p + sizeof len), len);
                } else {
                    size_t len = s.length;
                    const char* chars = reinterpret_cast<const char*>(p);
                    while (len > 0 && chars[len - 1] == ' ')
                        --len;
                    text = std::string_view(chars, len);
                }
                if (const auto it = t.known.find(text); it != t.known.end()) {
                    columns[c].emplace_back(it->second);
                    continue;
                }
                const QString value = QString::fromUtf8(text.data(), qsizetype(text.size()));
                columns[c].emplace_back(value);
                if (t.known.size() < kMaxShared) {
                    // The key is an owned copy because text points into outBuffer, which the next
                    // fetch overwrites.
                    t.known.emplace(std::string(text), value);
                } else {
                    t.on = false;
                    t.known = {};
                }
            }
            ++rows;
        }
        return 0;
    });
    d->closeCursor();
    d->current.clear();
    return rows;
}

// Collects the rows through fetch(), so it also works for a statement with RETURNING, which gives
// one row. A statement without output gives an empty list.
QVector<QVariantList> Statement::fetchAll(Transaction& tx)
{
    open(tx);
    QVector<QVariantList> rows;
    while (fetch())
        rows.append(d->current);
    return rows;
}

} // namespace fb
