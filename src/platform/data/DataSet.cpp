/*
 * Keeps rows in memory, one vector of values per column, and shows them through a list of slots. A
 * slot is a row's fixed place in the columns and in m_status; m_view lists the visible slots in
 * display order, and m_cur is a position in that list. An edit works on a copy, m_buf, which
 * post() writes to the slot, logging the old values first when changes are cached. Field objects
 * hold no values: they ask the dataset, which picks the buffer or a stored slot. Changes of index
 * or filter on an open dataset post a running edit before rebuildView() makes a new list.
 */
#include "platform/data/DataSet.h"

#include "platform/text/DisplayFormat.h"

#include <QCollator>
#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

namespace {

// Gives the functions that return a reference something lasting to refer to when there is no row.
const QVariant& nullVariant()
{
    static const QVariant v;
    return v;
}

// Built once per thread and reused, since a QCollator may not be shared between threads without
// locking. The sort keys and compareText() both use it, so their orders agree.
QCollator& textCollator()
{
    // Root Unicode order, case ignored, accents counted: the order of UNICODE_CI.
    thread_local QCollator collator = [] {
        QCollator c(QLocale(QLocale::English, QLocale::UnitedStates));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        // Digits compare as characters, so "10" comes before "9".
        c.setNumericMode(false);
        c.setIgnorePunctuation(false);
        return c;
    }();
    return collator;
}

bool isNullValue(const QVariant& v) { return v.isNull() || !v.isValid(); }

QString formatNumber(double value, const QString& format)
{
    // The display patterns of grids and exports: sections, grouping, decimals, literal text.
    return text::DisplayFormat::format(format, value);
}

// Blank text is a valid false and "-1" a valid true. For unknown words ok becomes false and the
// returned value means nothing.
bool parseBool(const QString& text, bool* ok)
{
    const QString t = text.trimmed().toLower();
    *ok = true;
    if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("-1") || t == QLatin1String("yes"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String("no") || t.isEmpty())
        return false;
    *ok = false;
    return false;
}

} // namespace

// ======================================================================================
// Field

Field::Field(DataSet& ds, int index, FieldDef def)
    : m_ds(&ds), m_index(index), m_def(std::move(def))
{
}

QVariant Field::value() const { return m_ds->currentValue(m_index); }
QVariant Field::oldValue() const { return m_ds->oldValue(m_index); }
bool Field::isNull() const { return isNullValue(value()); }
void Field::setValue(const QVariant& value) { m_ds->setCurrentValue(m_index, value); }

// Counts characters, not QChars: a character outside the 16-bit range takes two QChars, and its
// low surrogate is taken off again. The letter a followed by one emoji has size 3 and length 2.
int Field::textLength(const QString& text)
{
    qsizetype n = text.size();
    for (const QChar c : text)
        if (c.isLowSurrogate())
            --n;
    return int(n);
}

QString Field::cutToSize(const QString& text) const
{
    if (m_def.type != DataType::String || m_def.size <= 0 || textLength(text) <= m_def.size)
        return text;
    qsizetype end = 0;
    // Steps over a surrogate pair as a whole, so the cut cannot split one. With size 2, the text
    // a, emoji, b (4 QChars) is cut at 1 + 2 = 3 QChars and keeps the emoji.
    for (int chars = 0; chars < m_def.size && end < text.size(); ++chars)
        end += (text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate()) ? 2 : 1;
    return text.left(end);
}

// Brings a value to the type its column stores, so that the comparisons in post() and matches()
// meet like types. Null stays null, and a value that cannot be converted throws a DataSetError
// naming the field.
QVariant Field::convert(const QVariant& v) const
{
    if (isNullValue(v))
        return {};
    // A deferred value stands in for data that cellRef() resolves on a read. It must pass
    // unchanged, because converting it would lose the link to that data.
    if (m_ds->m_deferredType >= 0 && v.userType() == m_ds->m_deferredType)
        return v;
    const int t = v.typeId();
    const bool isString = t == QMetaType::QString;
    bool ok = true;
    auto fail = [&]() -> QVariant {
        throw DataSetError(QStringLiteral("'%1' is not a valid value for field '%2'").arg(v.toString(), m_def.name));
    };
    // Blank text in a field that is neither text nor blob becomes null, so emptying the editor of
    // a number or date clears the field instead of raising an error.
    if (isString && !isText() && m_def.type != DataType::Blob && v.toString().trimmed().isEmpty())
        return {};
    switch (m_def.type) {
    case DataType::String:
    case DataType::Memo: {
        QString s;
        if (t == QMetaType::QByteArray)
            s = QString::fromUtf8(v.toByteArray());
        else if (t == QMetaType::Bool)
            s = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else if (t == QMetaType::Double || t == QMetaType::Float)
            s = QString::number(v.toDouble(), 'g', 15);
        else if (t == QMetaType::QDate)
            s = v.toDate().toString(Qt::ISODate);
        else if (t == QMetaType::QDateTime)
            s = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        else
            s = v.toString();
        return s;
    }
    case DataType::SmallInt:
    case DataType::Integer: {
        int r = 0;
        if (isString)
            r = v.toString().trimmed().toInt(&ok);
        else if (t == QMetaType::Double || t == QMetaType::Float)
            r = int(qRound64(v.toDouble()));
        else if (t == QMetaType::Bool)
            r = v.toBool() ? 1 : 0;
        else
            r = v.toInt(&ok);
        return ok ? QVariant(r) : fail();
    }
    case DataType::LargeInt: {
        qint64 r = 0;
        if (isString)
            r = v.toString().trimmed().toLongLong(&ok);
        else if (t == QMetaType::Double || t == QMetaType::Float)
            r = qRound64(v.toDouble());
        else if (t == QMetaType::Bool)
            r = v.toBool() ? 1 : 0;
        else
            r = v.toLongLong(&ok);
        return ok ? QVariant(r) : fail();
    }
    case DataType::Float: {
        double r = 0;
        if (isString) {
            QString s = v.toString().trimmed();
            // The form with a decimal point is tried before the default locale, and the order
            // matters: "1.234" reads as 1.234 here, where a German locale would make 1234 of it.
            // "1,5" fails here and is left to the locale.
            r = s.toDouble(&ok);
            if (!ok)
                r = QLocale().toDouble(s, &ok);
        } else {
            r = v.toDouble(&ok);
        }
        return ok ? QVariant(r) : fail();
    }
    case DataType::Boolean: {
        bool r = false;
        if (isString)
            r = parseBool(v.toString(), &ok);
        else if (t == QMetaType::Bool)
            r = v.toBool();
        else
            r = v.toDouble(&ok) != 0;
        return ok ? QVariant(r) : fail();
    }
    case DataType::Date: {
        QDate d;
        if (t == QMetaType::QDate)
            d = v.toDate();
        else if (t == QMetaType::QDateTime)
            d = v.toDateTime().date();
        else if (isString) {
            // Ten characters are enough for an ISO date, so a text with a time behind it is
            // accepted: "2024-03-05 14:30" gives 2024-03-05.
            d = QDate::fromString(v.toString().trimmed().left(10), Qt::ISODate);
        }
        return d.isValid() ? QVariant(d) : fail();
    }
    case DataType::Time: {
        QTime tm;
        if (t == QMetaType::QTime)
            tm = v.toTime();
        else if (t == QMetaType::QDateTime)
            tm = v.toDateTime().time();
        else if (isString)
            tm = QTime::fromString(v.toString().trimmed(), Qt::ISODate);
        return tm.isValid() ? QVariant(tm) : fail();
    }
    case DataType::DateTime: {
        QDateTime dt;
        if (t == QMetaType::QDateTime)
            dt = v.toDateTime();
        else if (t == QMetaType::QDate)
            dt = v.toDate().startOfDay();
        else if (isString) {
            const QString s = v.toString().trimmed();
            // Three forms are tried in turn: ISO, the form with a space that asString() writes,
            // and a bare date, which becomes the start of that day.
            dt = QDateTime::fromString(s, Qt::ISODate);
            if (!dt.isValid())
                dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!dt.isValid()) {
                const QDate d = QDate::fromString(s, Qt::ISODate);
                if (d.isValid())
                    dt = d.startOfDay();
            }
        }
        return dt.isValid() ? QVariant(dt) : fail();
    }
    case DataType::Blob:
        if (t == QMetaType::QByteArray)
            return v;
        // Text goes into a blob as UTF-8, the encoding in which asString() reads it back.
        if (isString)
            return v.toString().toUtf8();
        return fail();
    case DataType::Unknown:
        return v;
    }
    return v;
}

// Goes by the type of the stored value, not by the field's type. The forms do not depend on the
// locale, and convert() can read them back; displayText() is the one for users. Null gives an
// empty text.
QString Field::asString() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

int Field::asInteger() const { return int(asLargeInt()); }

// Null and blank text read as 0 and reals are rounded; other text that is no whole number throws.
qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return qRound64(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0;
        bool ok = false;
        const qint64 r = s.toLongLong(&ok);
        if (!ok)
            throw DataSetError(QStringLiteral("'%1' is not a valid integer value").arg(s));
        return r;
    }
    default:
        return v.toLongLong();
    }
}

// Reads text in the same two steps as convert(), decimal point first and then the locale. Null and
// blank text give 0.
double Field::asFloat() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return 0;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0;
        bool ok = false;
        double r = s.toDouble(&ok);
        if (!ok)
            r = QLocale().toDouble(s, &ok);
        if (!ok)
            throw DataSetError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
        return r;
    }
    return v.toDouble();
}

// Null is false, text goes through parseBool() and throws on an unknown word, and other values are
// true when their number is not 0.
bool Field::asBoolean() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return false;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const bool r = parseBool(v.toString(), &ok);
        if (!ok)
            throw DataSetError(QStringLiteral("'%1' is not a valid boolean value").arg(v.toString()));
        return r;
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return v.toDouble() != 0;
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().startOfDay();
    case QMetaType::QTime:
        // A QDateTime needs a date to be valid, so a bare time gets this fixed one: 08:15 reads as
        // 1899-12-30 08:15.
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QString: {
        QDateTime dt = QDateTime::fromString(v.toString().trimmed(), Qt::ISODate);
        return dt;
    }
    default:
        return v.toDateTime();
    }
}

QDate Field::asDate() const { return asDateTime().date(); }

QTime Field::asTime() const
{
    const QVariant v = value();
    // A stored time is returned as it is, without the detour through a date.
    if (v.typeId() == QMetaType::QTime)
        return v.toTime();
    return asDateTime().time();
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return {};
    if (v.typeId() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

QString Field::displayText() const
{
    // rawCell() is used because value() goes through cellRef(), which would resolve a deferred
    // value just to paint a cell.
    if (m_def.type == DataType::Blob)  // shown without reading the bytes
        return isNullValue(m_ds->rawCell(m_index)) ? QString() : QStringLiteral("(BLOB)");
    const QVariant v = value();
    if (isNullValue(v))
        return {};
    // For numbers this is a DisplayFormat pattern, for dates and times a Qt format string. Without
    // one, a real is written in the default locale and the date types fall back to the ISO-like
    // forms below.
    const QString& fmt = m_def.displayFormat;
    switch (m_def.type) {
    case DataType::Float:
        return fmt.isEmpty() ? QLocale().toString(v.toDouble(), 'g', 15) : formatNumber(v.toDouble(), fmt);
    case DataType::SmallInt:
    case DataType::Integer:
    case DataType::LargeInt:
        return fmt.isEmpty() ? v.toString() : formatNumber(double(v.toLongLong()), fmt);
    case DataType::Date:
        return v.toDate().toString(fmt.isEmpty() ? QStringLiteral("yyyy-MM-dd") : fmt);
    case DataType::Time:
        return v.toTime().toString(fmt.isEmpty() ? QStringLiteral("HH:mm:ss") : fmt);
    case DataType::DateTime:
        return v.toDateTime().toString(fmt.isEmpty() ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : fmt);
    case DataType::Blob:
        return QStringLiteral("(BLOB)");
    default:
        return asString();
    }
}

// ======================================================================================
// Sorting

struct DataSet::SortColumn
{
    // One column of the current index with its keys laid out by slot. They are computed once, so a
    // sort compares plain numbers or finished collation keys instead of variants. Of ints, reals
    // and texts, the one that belongs to kind is sized and filled.
    enum Kind { Text, Int, Real };
    int col = 0;
    bool desc = false;
    // When set, nulls lead in both directions. Otherwise null counts as the smallest value: first
    // in an ascending column, last in a descending one.
    bool nullsFirst = false;
    Kind kind = Int;
    std::vector<quint8> isNull;
    std::vector<qint64> ints;
    std::vector<double> reals;
    std::vector<std::optional<QCollatorSortKey>> texts;

    void resize(size_t n)
    {
        // Added slots start as null, so compare() does not look for a text key that set() has not
        // made yet.
        isNull.resize(n, 1);
        if (kind == Text)
            texts.resize(n);
        else if (kind == Real)
            reals.resize(n);
        else
            ints.resize(n);
    }

    void set(size_t slot, const QVariant& v)
    {
        if (isNullValue(v)) {
            isNull[slot] = 1;
            // Frees the old collation key; compare() looks at isNull first and does not read the
            // key of a null.
            if (kind == Text)
                texts[slot].reset();
            return;
        }
        isNull[slot] = 0;
        switch (kind) {
        case Text:
            texts[slot].emplace(textCollator().sortKey(v.toString()));
            break;
        case Real:
            reals[slot] = v.toDouble();
            break;
        case Int:
            // Dates become day numbers, times milliseconds since midnight and date-times
            // milliseconds since the epoch, so one integer comparison serves them all.
            switch (v.typeId()) {
            case QMetaType::QDate:
                ints[slot] = v.toDate().toJulianDay();
                break;
            case QMetaType::QTime:
                ints[slot] = v.toTime().msecsSinceStartOfDay();
                break;
            case QMetaType::QDateTime:
                ints[slot] = v.toDateTime().toMSecsSinceEpoch();
                break;
            case QMetaType::Bool:
                ints[slot] = v.toBool() ? 1 : 0;
                break;
            default:
                ints[slot] = v.toLongLong();
            }
            break;
        }
    }

    // <0, 0, >0 in the column's direction.
    int compare(size_t a, size_t b) const
    {
        // Nulls are settled before the keys are touched, since texts holds no key for a null slot.
        const bool an = isNull[a], bn = isNull[b];
        if (an || bn) {
            if (an && bn)
                return 0;
            if (nullsFirst)
                return an ? -1 : 1;
            const int c = an ? -1 : 1;  // null is the smallest value
            // With a null and a 5, ascending gives -1 for the null, so it leads; descending turns
            // that into 1, so it follows.
            return desc ? -c : c;
        }
        int c = 0;
        switch (kind) {
        case Text:
            c = texts[a]->compare(*texts[b]);
            break;
        case Real:
            c = reals[a] < reals[b] ? -1 : (reals[a] > reals[b] ? 1 : 0);
            break;
        case Int:
            c = ints[a] < ints[b] ? -1 : (ints[a] > ints[b] ? 1 : 0);
            break;
        }
        return desc ? -c : c;
    }
};

// Uses the collator of the text sort keys. A result of 0 means equal apart from case, not
// identical.
int DataSet::compareText(const QString& a, const QString& b) { return textCollator().compare(a, b); }

// ======================================================================================
// DataSet

DataSet::DataSet(QObject* parent) : QObject(parent) {}

DataSet::~DataSet() = default;

void DataSet::requireActive() const
{
    if (m_state == State::Inactive)
        throw DataSetError(QStringLiteral("%1: Cannot perform this operation on a closed dataset")
                               .arg(objectName().isEmpty() ? QStringLiteral("DataSet") : objectName()));
}

// Reports real changes only. open, insert, post, cancel and close set m_state directly instead and
// call emitState() themselves, once the view and the current row agree again.
void DataSet::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    emitState();
}

// ---- opening and closing

void DataSet::open()
{
    if (active())
        return;
    fire(beforeOpen);
    try {
        // Runs while the dataset still counts as inactive, because clearFieldsInternal() refuses
        // to change the fields of an open one.
        doOpen();
        finishOpen();
    } catch (...) {
        // A failure in loading, sorting or filtering leaves a closed dataset without rows, and the
        // views are told before the error goes on.
        clearRows();
        m_sortCols.clear();
        m_state = State::Inactive;
        notifyReset();
        throw;
    }
    fire(afterOpen);
    fire(afterScroll);
}

void DataSet::finishOpen()
{
    // Set before prepareSort(), which does nothing on an inactive dataset. With m_cur at -1,
    // rebuildView() has no row to return to and goes to the first one.
    m_state = State::Browse;
    m_cur = -1;
    prepareSort();
    rebuildView();
    // rebuildView() has set both flags to whether the view is empty. A freshly opened dataset also
    // stands at its beginning, so bof is true even when there are rows.
    m_bof = true;
    m_eof = m_view.empty();
    emitState();
}

void DataSet::close()
{
    if (!active())
        return;
    fire(beforeClose);
    // A running edit is dropped here, not posted; callers who want to keep it must post before
    // closing.
    m_buf.clear();
    m_modified = false;
    doClose();
    clearRows();
    m_sortCols.clear();
    m_state = State::Inactive;
    notifyReset();
    emitState();
    fire(afterClose);
}

// ---- fields

void DataSet::setFieldDefsInternal(const std::vector<FieldDef>& defs)
{
    // Same columns as before: keep the Field objects (bindings hold them), refresh the rest.
    bool same = defs.size() == m_fields.size();
    // Columns count as the same when names, ignoring case, and types agree position by position.
    for (size_t i = 0; same && i < defs.size(); ++i)
        same = m_fields[i]->fieldName().compare(defs[i].name, Qt::CaseInsensitive) == 0
               && m_fields[i]->dataType() == defs[i].type;
    if (same) {
        for (size_t i = 0; i < defs.size(); ++i) {
            FieldDef d = defs[i];
            const FieldDef& cur = m_fields[i]->def();
            // Settings made on the field by its user stay.
            d.displayLabel = cur.displayLabel.isEmpty() ? d.displayLabel : cur.displayLabel;
            d.displayFormat = cur.displayFormat.isEmpty() ? d.displayFormat : cur.displayFormat;
            d.visible = cur.visible;
            // These two flags can only be tightened: set on either side, they stay set.
            d.readOnly = cur.readOnly || d.readOnly;
            d.required = cur.required || d.required;
            auto onChange = std::move(m_fields[i]->onChange);
            const bool inUpdate = m_fields[i]->inUpdate();
            m_fields[i] = std::make_unique<Field>(*this, int(i), d);
            m_fields[i]->onChange = std::move(onChange);
            m_fields[i]->setInUpdate(inUpdate);
        }
        return;
    }
    clearFieldsInternal();
    for (size_t i = 0; i < defs.size(); ++i) {
        m_fields.push_back(std::make_unique<Field>(*this, int(i), defs[i]));
        // Names are stored in upper case and looked up the same way, which makes field names
        // independent of case.
        m_fieldIndex.insert(defs[i].name.toUpper(), int(i));
    }
    // One empty column per field, so rows have to be loaded after the fields are defined.
    m_store = std::make_shared<Columns>(defs.size());
}

void DataSet::clearFieldsInternal()
{
    if (active())
        throw DataSetError(QStringLiteral("Cannot change the fields of an open dataset"));
    m_fields.clear();
    m_fieldIndex.clear();
    m_store = std::make_shared<Columns>();
}

Field* DataSet::findField(const QString& name) const
{
    auto it = m_fieldIndex.constFind(name.toUpper());
    return it == m_fieldIndex.cend() ? nullptr : m_fields[size_t(*it)].get();
}

Field& DataSet::fieldByName(const QString& name) const
{
    if (Field* f = findField(name))
        return *f;
    throw DataSetError(QStringLiteral("%1: Field '%2' not found")
                           .arg(objectName().isEmpty() ? QStringLiteral("DataSet") : objectName(), name));
}

// Answers -1 for an unknown name, where fieldByName() throws.
int DataSet::fieldIndex(const QString& name) const
{
    auto it = m_fieldIndex.constFind(name.toUpper());
    return it == m_fieldIndex.cend() ? -1 : *it;
}

QStringList DataSet::fieldNames() const
{
    QStringList r;
    for (const auto& f : m_fields)
        r << f->fieldName();
    return r;
}

// "ID; NAME" gives the indexes of both fields in that order. Empty parts are skipped and an
// unknown name throws.
std::vector<int> DataSet::fieldList(const QString& names) const
{
    std::vector<int> r;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        r.push_back(fieldByName(n.trimmed()).index());
    return r;
}

// ---- storage

void DataSet::clearRows()
{
    // Columns shared with another dataset are left to it and replaced by empty ones of the same
    // number. Unshared columns are emptied in place and their memory is given back.
    if (m_store.use_count() > 1) {
        m_store = std::make_shared<Columns>(m_store->size());
    } else {
        for (auto& c : *m_store) {
            c.clear();
            c.shrink_to_fit();
        }
    }
    m_status.clear();
    m_status.shrink_to_fit();
    m_logs.clear();
    m_view.clear();
    m_view.shrink_to_fit();
    m_cur = -1;
    m_bof = m_eof = true;
    m_seq = 0;
    // The sort columns stay, since the index is still chosen, but their keys go with the rows.
    for (auto& sc : m_sortCols)
        sc->resize(0);
}

void DataSet::reserveRows(size_t count)
{
    detachStore();
    for (auto& c : (*m_store))
        c.reserve(count);
    m_status.reserve(count);
}

// Stores a loaded row without events and without touching the view; it shows after the next
// rebuildView(). Missing values become null and surplus ones are ignored.
void DataSet::appendStoredRow(QVariantList&& values)
{
    detachStore();
    const size_t n = (*m_store).size();
    for (size_t c = 0; c < n; ++c)
        (*m_store)[c].push_back(c < size_t(values.size()) ? std::move(values[qsizetype(c)]) : QVariant());
    m_status.push_back(SlotStatus::Unchanged);
}

void DataSet::appendStoredRow(const std::vector<QVariant>& values)
{
    detachStore();
    const size_t n = (*m_store).size();
    for (size_t c = 0; c < n; ++c)
        (*m_store)[c].push_back(c < values.size() ? values[c] : QVariant());
    m_status.push_back(SlotStatus::Unchanged);
}

// Moves whole loaded columns in instead of copying row by row. Each column is then brought to
// count entries, because the columns and m_status must have the same length; a short one is padded
// with nulls.
void DataSet::adoptStoredColumns(std::vector<std::vector<QVariant>>&& columns, size_t count)
{
    detachStore();
    for (size_t c = 0; c < (*m_store).size(); ++c) {
        if (c < columns.size())
            (*m_store)[c] = std::move(columns[c]);
        (*m_store)[c].resize(count);
    }
    m_status.assign(count, SlotStatus::Unchanged);
}

void DataSet::shareStoredRows(const DataSet& source, const std::vector<bool>& keep)
{
    // The receiver must have as many columns as the source and hold no rows yet.
    if (source.m_store->size() != m_store->size() || !m_status.empty())
        throw DataSetError(QStringLiteral("Rows can only be shared between datasets of the same fields"));
    // The old values of a pending change are in the source's log, which is not shared, so the
    // receiver could neither undo nor apply it.
    if (!source.m_logs.empty())
        throw DataSetError(QStringLiteral("Rows with pending changes cannot be shared"));
    // Both datasets now use the same columns until one writes and detachStore() gives it a copy.
    // Rows left out are marked Dead instead of removed, so slot numbers still fit the columns:
    // keep = {true, false, true} leaves slots 0 and 2 and kills 1. Rows beyond the end of keep are
    // left out too.
    m_store = source.m_store;
    const size_t n = source.m_status.size();
    m_status.assign(n, SlotStatus::Dead);
    for (size_t s = 0; s < n && s < keep.size(); ++s)
        if (keep[s] && source.m_status[s] == SlotStatus::Unchanged)
            m_status[s] = SlotStatus::Unchanged;
}

// Copies the columns before a write when another dataset shares them. Call it before taking
// references to cells, because after a copy those would still point into the shared columns.
void DataSet::detachStore()
{
    if (m_store.use_count() > 1)
        m_store = std::make_shared<Columns>(*m_store);
}

// Adds a row of nulls at the end and keeps columns, m_status and sort columns equally long. Dead
// slots are not reused, so an old bookmark cannot come to mean another row while the rows stay
// loaded.
int DataSet::newSlot()
{
    detachStore();
    for (auto& c : (*m_store))
        c.emplace_back();
    m_status.push_back(SlotStatus::New);
    for (auto& sc : m_sortCols)
        sc->resize(m_status.size());
    return int(m_status.size()) - 1;
}

void DataSet::killSlot(int slot)
{
    // The slot is marked and not removed, since removal would shift the numbers held in m_view,
    // m_logs and bookmarks. Taking it out of m_view is left to the caller.
    m_status[size_t(slot)] = SlotStatus::Dead;
    // A shared store keeps the value for its other users.
    if (m_store.use_count() == 1)
        for (auto& c : *m_store)
            c[size_t(slot)] = QVariant();
    m_logs.erase(slot);
    for (auto& sc : m_sortCols)
        sc->set(size_t(slot), QVariant());
}

DataSet::RowLog* DataSet::rowLog(int slot)
{
    auto it = m_logs.find(slot);
    return it == m_logs.end() ? nullptr : &it->second;
}

const DataSet::RowLog* DataSet::rowLog(int slot) const
{
    auto it = m_logs.find(slot);
    return it == m_logs.end() ? nullptr : &it->second;
}

// Turns the position in the view into a slot; -1 when there is no current row.
int DataSet::currentSlot() const { return m_cur >= 0 && m_cur < int(m_view.size()) ? m_view[size_t(m_cur)] : -1; }

// A walk through the view, which is in display order and not sorted by slot. Gives -1 for a row
// that is filtered out or deleted.
int DataSet::findInView(int slot) const
{
    auto it = std::find(m_view.begin(), m_view.end(), slot);
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

// ---- values

const QVariant& DataSet::rawCell(int col) const
{
    // An evaluated slot goes before the edit buffer, so a filter or lookup that examines another
    // row is not given values of the row being edited. Unlike cellRef(), this returns a deferred
    // value unresolved.
    if (m_evalSlot >= 0)
        return (*m_store)[size_t(col)][size_t(m_evalSlot)];
    if (isEditing())
        return m_buf[size_t(col)];
    const int slot = currentSlot();
    return slot < 0 ? nullVariant() : (*m_store)[size_t(col)][size_t(slot)];
}

const QVariant& DataSet::cellRef(int col) const
{
    int slot = -1;
    const QVariant* cell = nullptr;
    if (m_evalSlot >= 0) {
        slot = m_evalSlot;
        cell = &(*m_store)[size_t(col)][size_t(slot)];
    } else if (isEditing()) {
        slot = currentSlot();
        cell = &m_buf[size_t(col)];
    } else {
        slot = currentSlot();
        if (slot < 0)
            return nullVariant();
        cell = &(*m_store)[size_t(col)][size_t(slot)];
    }
    if (m_deferredType >= 0 && cell->userType() == m_deferredType) {
        // resolveValue() gets the cell itself and not a copy, so what it puts there serves later
        // reads as well. That is why a const read may change the cell.
        auto* mutableCell = const_cast<QVariant*>(cell);
        resolveValue(slot, col, *mutableCell);
    }
    return *cell;
}

QVariant DataSet::currentValue(int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= fieldCount())
        throw DataSetError(QStringLiteral("Field index %1 out of range").arg(fieldIndex));
    return cellRef(fieldIndex);
}

QVariant DataSet::valueAt(int row, int fieldIndex) const
{
    // A row or field out of range gives null here, while currentValue() throws.
    if (row < 0 || row >= int(m_view.size()) || fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    // The row being edited shows its buffer; withSlot() would show the stored values from before
    // the edit.
    if (row == m_cur && isEditing())
        return currentValue(fieldIndex);
    return withSlot(m_view[size_t(row)], [&] { return QVariant(cellRef(fieldIndex)); });
}

QString DataSet::displayTextAt(int row, int fieldIndex) const
{
    if (row < 0 || row >= int(m_view.size()) || fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    // The same choice as in valueAt(): the buffer for the row being edited, the stored row for the
    // others.
    if (row == m_cur && isEditing())
        return field(fieldIndex).displayText();
    return withSlot(m_view[size_t(row)], [&] { return field(fieldIndex).displayText(); });
}

QVariant DataSet::oldValue(int col) const
{
    const int slot = m_evalSlot >= 0 ? m_evalSlot : currentSlot();
    if (slot < 0 || col < 0 || col >= fieldCount())
        return {};
    const SlotStatus st = m_status[size_t(slot)];
    // A row added here has no earlier state, so its old values are null.
    if (st == SlotStatus::New || st == SlotStatus::Inserted)
        return {};
    // Logged values come first. A row without a log still has its old values in the store, even
    // during an edit, because withSlot() reads past the buffer.
    if (const RowLog* log = rowLog(slot); log && !log->old.empty()) {
        QVariant& v = const_cast<QVariant&>(log->old[size_t(col)]);
        if (m_deferredType >= 0 && v.userType() == m_deferredType)
            resolveValue(-1, col, v);
        return v;
    }
    return withSlot(slot, [&] { return QVariant(cellRef(col)); });
}

void DataSet::setCurrentValue(int col, const QVariant& value)
{
    if (!isEditing())
        throw DataSetError(QStringLiteral("%1: Dataset not in edit or insert mode")
                               .arg(objectName().isEmpty() ? QStringLiteral("DataSet") : objectName()));
    Field& f = field(col);
    if (f.readOnly())
        throw DataSetError(QStringLiteral("Field '%1' cannot be modified").arg(f.fieldName()));
    // convert() throws on a bad value before anything is assigned, so the buffer and m_modified
    // stay as they were. The handler below runs last and reads the new value.
    m_buf[size_t(col)] = f.convert(value);
    m_modified = true;
    emitChanged(m_cur);
    if (f.onChange)
        f.onChange(f);
}

// Meant for filling a new row: unlike setCurrentValue() it ignores readOnly, sends no signal,
// calls no handler and leaves m_modified alone. Outside an edit it does nothing.
void DataSet::setNewRecordValue(int col, const QVariant& value)
{
    if (!isEditing())
        return;
    m_buf[size_t(col)] = field(col).convert(value);
}

// ---- navigation

void DataSet::scrollTo(int row, bool fireEvents)
{
    // Staying on the same row fires nothing. The bof and eof flags are left to the callers, who
    // set them after this returns.
    if (row == m_cur)
        return;
    if (fireEvents)
        fire(beforeScroll);
    m_cur = row;
    emitCurrent();
    if (fireEvents)
        fire(afterScroll);
}

// Moving posts a running edit first. When post() throws, the move does not take place and the edit
// stays open.
void DataSet::requireBrowse()
{
    requireActive();
    checkBrowseMode();
}

void DataSet::first()
{
    requireBrowse();
    scrollTo(m_view.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_view.empty();
}

void DataSet::last()
{
    requireBrowse();
    // An empty view gives 0 - 1 = -1, the value for no current row.
    scrollTo(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
}

void DataSet::next()
{
    requireBrowse();
    if (m_cur + 1 < int(m_view.size())) {
        scrollTo(m_cur + 1);
        m_bof = m_eof = false;
    } else {
        // On the last row the position stays and eof turns true, so a loop that calls next() until
        // eof visits each row once.
        m_eof = true;
    }
}

void DataSet::prior()
{
    requireBrowse();
    if (m_cur > 0) {
        scrollTo(m_cur - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
}

void DataSet::moveBy(int distance)
{
    requireBrowse();
    if (m_view.empty())
        return;
    // With 5 rows and m_cur 3, a distance of 4 wants row 7, lands on 4 and sets eof. A distance of
    // 1 lands on 4 as well but leaves eof false, because the wanted row exists.
    const int target = std::clamp(m_cur + distance, 0, int(m_view.size()) - 1);
    const int wanted = m_cur + distance;
    scrollTo(target);
    m_bof = wanted < 0;
    m_eof = wanted >= int(m_view.size());
}

// Counts from 1. A number out of range is ignored, though a running edit has been posted by then.
void DataSet::setRecNo(int recNo)
{
    requireBrowse();
    if (recNo < 1 || recNo > int(m_view.size()))
        return;
    scrollTo(recNo - 1);
    m_bof = m_eof = false;
}

// The mark is the slot, so it survives sorting and filtering; -1 when there is no row.
DataSet::Bookmark DataSet::bookmark() const { return currentSlot(); }

// Also false for a row that still exists but is hidden by the filter.
bool DataSet::bookmarkValid(Bookmark mark) const
{
    if (mark < 0 || mark >= Bookmark(m_status.size()))
        return false;
    const SlotStatus st = m_status[size_t(mark)];
    if (st == SlotStatus::Dead || st == SlotStatus::Deleted)
        return false;
    return findInView(int(mark)) >= 0;
}

bool DataSet::gotoBookmark(Bookmark mark)
{
    requireBrowse();
    if (mark < 0 || mark >= Bookmark(m_status.size()))
        return false;
    // Looked up after requireBrowse(), since posting may have moved the row or filtered it out.
    const int row = findInView(int(mark));
    if (row < 0)
        return false;
    scrollTo(row);
    m_bof = m_eof = false;
    return true;
}

QVariantList DataSet::prepareKeys(const std::vector<int>& cols, const QVariantList& values, bool* impossible) const
{
    // Non-text keys are converted to the field's type once, not per row.
    QVariantList keys = values;
    *impossible = false;
    for (size_t i = 0; i < cols.size(); ++i) {
        const Field& f = field(cols[i]);
        QVariant& k = keys[qsizetype(i)];
        if (f.isText() || isNullValue(k))
            continue;
        // A key that does not convert, such as "abc" for an integer field, can match no row, so
        // the callers give up without a search.
        try {
            k = f.convert(k);
        } catch (const DataSetError&) {
            *impossible = true;
        }
    }
    return keys;
}

bool DataSet::matches(int slot, const std::vector<int>& cols, const QVariantList& keys, LocateOptions options) const
{
    for (size_t i = 0; i < cols.size(); ++i) {
        const int col = cols[i];
        const QVariant& key = keys.at(qsizetype(i));
        const QVariant& v = (*m_store)[size_t(col)][size_t(slot)];
        const bool kn = isNullValue(key), vn = isNullValue(v);
        const bool text = field(col).isText();
        // Null matches null and nothing else, except that null and empty are the same for texts.
        if (kn || vn) {
            if (kn && vn)
                continue;
            // An empty key text matches an empty or null text.
            if (text && (kn ? v.toString().isEmpty() : key.toString().isEmpty()))
                continue;
            return false;
        }
        if (text) {
            const QString a = v.toString();
            const QString b = key.toString();
            const Qt::CaseSensitivity cs = options.testFlag(CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            // With PartialKey the stored text has to begin with the key: "Mon" finds "Monday".
            if (options.testFlag(PartialKey) ? !a.startsWith(b, cs) : a.compare(b, cs) != 0)
                return false;
        } else if (key.typeId() == QMetaType::Int && v.typeId() == QMetaType::Int) {
            // Two ints are read straight from the variants, which spares QVariant's general
            // comparison on each row of a search.
            if (*static_cast<const int*>(key.constData()) != *static_cast<const int*>(v.constData()))
                return false;
        } else if (!(key == v)) {
            return false;
        }
    }
    return true;
}

bool DataSet::locate(const QString& fields, const QVariantList& values, LocateOptions options)
{
    // The search goes through the view from the top, so the first match in display order wins and
    // hidden rows are not found. Without a match the position stays, but a running edit has been
    // posted.
    requireBrowse();
    const std::vector<int> cols = fieldList(fields);
    if (cols.size() != size_t(values.size()))
        throw DataSetError(QStringLiteral("Locate: %1 fields but %2 values").arg(cols.size()).arg(values.size()));
    bool impossible = false;
    const QVariantList keys = prepareKeys(cols, values, &impossible);
    if (impossible)
        return false;
    for (size_t row = 0; row < m_view.size(); ++row) {
        if (matches(m_view[row], cols, keys, options)) {
            scrollTo(int(row));
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

bool DataSet::locate(const QString& field, const QVariant& value, LocateOptions options)
{
    return locate(field, QVariantList{value}, options);
}

QVariant DataSet::lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultFields) const
{
    // Searches like locate(), but with exact, case-sensitive texts, and neither moves nor posts.
    // It reads stored rows, not the values of a running edit. One result field gives its value,
    // several give a list in the order named, and no match gives an invalid variant.
    requireActive();
    const std::vector<int> cols = fieldList(keyFields);
    const std::vector<int> res = fieldList(resultFields);
    if (cols.size() != size_t(keyValues.size()))
        throw DataSetError(QStringLiteral("Lookup: %1 fields but %2 values").arg(cols.size()).arg(keyValues.size()));
    bool impossible = false;
    const QVariantList keys = prepareKeys(cols, keyValues, &impossible);
    if (impossible)
        return {};
    for (int slot : m_view) {
        if (!matches(slot, cols, keys, {}))
            continue;
        return withSlot(slot, [&]() -> QVariant {
            if (res.size() == 1)
                return cellRef(res[0]);
            QVariantList out;
            for (int c : res)
                out << cellRef(c);
            return out;
        });
    }
    return {};
}

QVariant DataSet::lookup(const QString& keyField, const QVariant& keyValue, const QString& resultFields) const
{
    return lookup(keyField, QVariantList{keyValue}, resultFields);
}

// ---- editing

void DataSet::edit()
{
    requireActive();
    if (isEditing())
        return;
    // An empty dataset has no row to edit, so the call starts a new one.
    if (m_view.empty()) {
        append();
        return;
    }
    fire(beforeEdit);
    const int slot = currentSlot();
    // The buffer is a copy of the row; the store stays untouched until post(), so cancel() has
    // nothing to undo.
    m_buf.resize((*m_store).size());
    for (size_t c = 0; c < (*m_store).size(); ++c)
        m_buf[c] = (*m_store)[c][size_t(slot)];
    m_modified = false;
    setState(State::Edit);
    fire(afterEdit);
}

void DataSet::insert() { doInsert(false); }
void DataSet::append() { doInsert(true); }

void DataSet::doInsert(bool appendAtEnd)
{
    requireActive();
    checkBrowseMode();
    fire(beforeInsert);
    fire(beforeScroll);
    // A new row gets its slot and its place in the view at once, with status New, while its values
    // stay in m_buf until post().
    const int slot = newSlot();
    // append() goes behind the last row, insert() takes the place of the current one and pushes it
    // down.
    const int pos = (appendAtEnd || m_cur < 0) ? int(m_view.size()) : m_cur;
    m_view.insert(m_view.begin() + pos, slot);
    m_cur = pos;
    m_bof = m_eof = false;
    m_buf.assign((*m_store).size(), QVariant());
    m_state = State::Insert;
    try {
        initNewRecord();
        fire(onNewRecord);
    } catch (...) {
        // When the initial values fail, slot and place are taken back. rowInserted has not been
        // sent yet, so the views have nothing to correct.
        m_view.erase(m_view.begin() + pos);
        killSlot(slot);
        m_buf.clear();
        m_state = State::Browse;
        m_cur = m_view.empty() ? -1 : std::min(pos, int(m_view.size()) - 1);
        throw;
    }
    // Values set while the row was being initialised do not count as a modification by the user.
    m_modified = false;
    if (!m_disableCount)
        Q_EMIT rowInserted(pos);
    emitState();
    emitCurrent();
    fire(afterInsert);
    fire(afterScroll);
}

void DataSet::post()
{
    if (!isEditing())
        return;
    // All that can refuse the row comes before the first write: this event, the required fields
    // and the text lengths. If one of them throws, the dataset stays in its edit with the buffer
    // intact.
    fire(beforePost);
    for (const auto& f : m_fields) {
        if (f->required() && isNullValue(m_buf[size_t(f->index())]))
            throw DataSetError(QStringLiteral("Field '%1' must have a value").arg(f->fieldName()));
    }
    const int slot = currentSlot();
    checkTextLengths(slot);
    const size_t s = size_t(slot);
    if (m_state == State::Insert) {
        detachStore();
        for (size_t c = 0; c < (*m_store).size(); ++c)
            (*m_store)[c][s] = std::move(m_buf[c]);
        if (m_logChanges) {
            m_status[s] = SlotStatus::Inserted;
            // The log of an inserted row keeps old empty; revertSlot() takes that as a sign that
            // there is nothing to restore.
            RowLog& log = m_logs[slot];
            log.seq = ++m_seq;
        } else {
            m_status[s] = SlotStatus::Unchanged;
        }
    } else {
        bool changed = false;
        // Whether a value is null is compared separately, so a change that differs only in that
        // still counts.
        for (size_t c = 0; c < (*m_store).size() && !changed; ++c)
            changed = !(m_buf[c] == (*m_store)[c][s]) || m_buf[c].isNull() != (*m_store)[c][s].isNull();
        if (changed) {
            if (m_logChanges) {
                SlotStatus& st = m_status[s];
                // Old values are saved at the first change only. Later edits keep them, so a
                // revert goes back to the state before all pending changes.
                if (st == SlotStatus::Unchanged) {
                    RowLog& log = m_logs[slot];
                    log.old.resize((*m_store).size());
                    for (size_t c = 0; c < (*m_store).size(); ++c)
                        log.old[c] = (*m_store)[c][s];
                    log.seq = ++m_seq;
                    st = SlotStatus::Modified;
                } else if (RowLog* log = rowLog(slot)) {
                    // A change already marked as applied is open again after another edit.
                    log->applied = false;
                }
            }
            detachStore();
            for (size_t c = 0; c < (*m_store).size(); ++c)
                (*m_store)[c][s] = std::move(m_buf[c]);
        }
    }
    // Buffer and state are settled before the signals go out, so a listener reads the stored row.
    m_buf.clear();
    m_modified = false;
    m_state = State::Browse;
    // The new key must be in place before placeAfterPost(), whose binary search compares it.
    refreshSortKey(slot);
    placeAfterPost(slot);
    emitState();
    fire(afterPost);
}

void DataSet::checkTextLengths(int slot) const
{
    // Only the texts this edit changed: a stored row is what the database gave.
    const bool inserting = m_state == State::Insert;
    for (const auto& f : m_fields) {
        if (f->dataType() != DataType::String || f->size() <= 0)
            continue;
        const size_t c = size_t(f->index());
        const QVariant& v = m_buf[c];
        if (v.typeId() != QMetaType::QString || (!inserting && v == (*m_store)[c][size_t(slot)]))
            continue;
        // Counted like the limit in cutToSize(), in characters, so an emoji takes one place and
        // not two.
        const int length = Field::textLength(v.toString());
        if (length > f->size())
            throw DataSetError(QCoreApplication::translate("DataSet", "Field \"%1\" takes at most %2 characters; the text has %3.")
                                   .arg(f->fieldName())
                                   .arg(f->size())
                                   .arg(length));
    }
}

// Fits the changed current row into the view again: it may vanish through the filter or move
// through the index. post() and revertRecord() call it after the store has the final values.
void DataSet::placeAfterPost(int slot)
{
    const int pos = m_cur;
    if (!acceptsRow(slot)) {
        m_view.erase(m_view.begin() + pos);
        if (!m_disableCount)
            Q_EMIT rowRemoved(pos);
        if (m_view.empty()) {
            m_cur = -1;
            m_bof = m_eof = true;
        } else {
            // The next row moves up into the gap. If the last of 3 rows goes, pos is 2 and the
            // size 2, so eof turns true and the cursor falls back to row 1.
            m_eof = pos >= int(m_view.size());
            m_cur = std::min(pos, int(m_view.size()) - 1);
        }
        emitCurrent();
        return;
    }
    if (currentIndex()) {
        // Taken out first, because lower_bound() needs the remaining rows in order. With keys 10,
        // 20, 30 and the 10 changed to 25, the rest is 20, 30 and the place is 1, so the row moves
        // from 0 to 1.
        m_view.erase(m_view.begin() + pos);
        auto it = std::lower_bound(m_view.begin(), m_view.end(), slot, [this](int a, int b) { return slotLess(a, b); });
        const int to = int(it - m_view.begin());
        m_view.insert(it, slot);
        m_cur = to;
        if (to != pos) {
            if (!m_disableCount)
                Q_EMIT rowMoved(pos, to);
            emitChanged(to);
            emitCurrent();
            return;
        }
    }
    emitChanged(pos);
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    fire(beforeCancel);
    const int pos = m_cur;
    // A cancelled insert takes its slot and its row with it, while a cancelled edit just drops the
    // buffer.
    if (m_state == State::Insert) {
        const int slot = currentSlot();
        m_view.erase(m_view.begin() + pos);
        killSlot(slot);
        m_buf.clear();
        m_state = State::Browse;
        m_cur = m_view.empty() ? -1 : std::min(pos, int(m_view.size()) - 1);
        m_bof = m_eof = m_view.empty();
        if (!m_disableCount)
            Q_EMIT rowRemoved(pos);
        emitCurrent();
    } else {
        m_buf.clear();
        m_state = State::Browse;
        emitChanged(pos);
    }
    m_modified = false;
    emitState();
    fire(afterCancel);
}

// Posts a running edit, it does not discard it. An error from post() passes to the caller, whose
// operation then does not go on.
void DataSet::checkBrowseMode()
{
    if (isEditing())
        post();
}

void DataSet::deleteRecord()
{
    requireActive();
    // A new row that was not posted is given up by cancel(), so the delete events do not fire.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_view.empty())
        throw DataSetError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    fire(beforeDelete);
    fire(beforeScroll);
    const int pos = m_cur;
    const int slot = currentSlot();
    const size_t s = size_t(slot);
    SlotStatus& st = m_status[s];
    const RowLog* log = rowLog(slot);
    // A row whose insert has not been applied leaves no trace: killSlot() drops its log as well,
    // and no delete stays pending.
    if (st == SlotStatus::Inserted && !(log && log->insertApplied)) {
        killSlot(slot);
    } else if (m_logChanges) {
        if (st == SlotStatus::Unchanged) {
            // The values are saved so that a revert can bring the row back; the log also keeps the
            // delete pending.
            RowLog& l = m_logs[slot];
            l.old.resize((*m_store).size());
            for (size_t c = 0; c < (*m_store).size(); ++c)
                l.old[c] = (*m_store)[c][s];
            l.seq = ++m_seq;
        } else if (RowLog* l = rowLog(slot)) {
            // The log from an earlier change keeps its old values and is now pending as a delete.
            l->applied = false;
        }
        st = SlotStatus::Deleted;
    } else {
        killSlot(slot);
    }
    m_view.erase(m_view.begin() + pos);
    if (!m_disableCount)
        Q_EMIT rowRemoved(pos);
    if (m_view.empty()) {
        m_cur = -1;
        m_bof = m_eof = true;
    } else {
        // As in placeAfterPost(), deleting the last row sets eof and steps back to the row before
        // it.
        m_eof = pos >= int(m_view.size());
        m_bof = false;
        m_cur = std::min(pos, int(m_view.size()) - 1);
    }
    emitCurrent();
    fire(afterDelete);
    fire(afterScroll);
}

// Takes the normal path of an edit, so handlers, conversion and checks apply. Surplus values are
// ignored, fields without a value keep their initial one, and an error leaves the insert open.
void DataSet::appendRecord(const QVariantList& values)
{
    append();
    for (int i = 0; i < values.size() && i < fieldCount(); ++i)
        setCurrentValue(i, values.at(i));
    post();
}

void DataSet::insertRecord(const QVariantList& values)
{
    insert();
    for (int i = 0; i < values.size() && i < fieldCount(); ++i)
        setCurrentValue(i, values.at(i));
    post();
}

// ---- cached updates

DataSet::UpdateStatus DataSet::updateStatus() const
{
    const int slot = currentSlot();
    if (slot < 0)
        return UpdateStatus::Unchanged;
    switch (m_status[size_t(slot)]) {
    case SlotStatus::Modified:
        return UpdateStatus::Modified;
    case SlotStatus::Inserted:
    // A row not yet posted already reports as inserted.
    case SlotStatus::New:
        return UpdateStatus::Inserted;
    case SlotStatus::Deleted:
        return UpdateStatus::Deleted;
    default:
        return UpdateStatus::Unchanged;
    }
}

bool DataSet::updatesPending() const { return !m_logs.empty(); }
// Counts rows, not edits: a row changed three times counts once.
int DataSet::changeCount() const { return int(m_logs.size()); }

std::vector<int> DataSet::pendingSlots() const
{
    // Ordered by the sequence number given at a row's first logged change. The result is a copy,
    // so callers may drop logs while they walk it.
    std::vector<std::pair<quint64, int>> order;
    order.reserve(m_logs.size());
    for (const auto& [slot, log] : m_logs)
        order.emplace_back(log.seq, slot);
    std::sort(order.begin(), order.end());
    std::vector<int> r;
    r.reserve(order.size());
    for (const auto& p : order)
        r.push_back(p.second);
    return r;
}

// Makes the present state the new base: the old values go, and a deleted row becomes a dead slot.
void DataSet::acceptSlot(int slot)
{
    SlotStatus& st = m_status[size_t(slot)];
    if (st == SlotStatus::Deleted) {
        killSlot(slot);
        return;
    }
    if (st == SlotStatus::Modified || st == SlotStatus::Inserted)
        st = SlotStatus::Unchanged;
    m_logs.erase(slot);
}

void DataSet::revertSlot(int slot)
{
    const size_t s = size_t(slot);
    SlotStatus& st = m_status[s];
    RowLog* log = rowLog(slot);
    // There are no old values to return to when the row began as an insert, even if that insert
    // was applied and the row deleted afterwards.
    if (st == SlotStatus::Inserted || (st == SlotStatus::Deleted && log && log->old.empty())) {
        killSlot(slot);
        return;
    }
    if ((st == SlotStatus::Modified || st == SlotStatus::Deleted) && log && !log->old.empty()) {
        // Puts the logged values back into the store and renews the sort key. The view is not
        // touched; the callers rebuild it or place the row.
        detachStore();
        for (size_t c = 0; c < (*m_store).size(); ++c)
            (*m_store)[c][s] = std::move(log->old[c]);
        st = SlotStatus::Unchanged;
        refreshSortKey(slot);
    }
    m_logs.erase(slot);
}

void DataSet::commitUpdates()
{
    // Posts first, so a running edit is included. The loop then takes all changes as final in
    // memory without looking at the applied mark, and writes nothing to the database itself.
    checkBrowseMode();
    for (int slot : pendingSlots())
        acceptSlot(slot);
}

void DataSet::cancelUpdates()
{
    if (!active())
        return;
    cancel();
    if (m_logs.empty())
        return;
    for (int slot : pendingSlots())
        revertSlot(slot);
    // Needed because deleted rows come back, inserted ones are dead and restored values may sort
    // or filter differently.
    rebuildView();
}

void DataSet::revertRecord()
{
    requireActive();
    cancel();
    const int slot = currentSlot();
    if (slot < 0 || !rowLog(slot))
        return;
    // Read before revertSlot(), which changes the status.
    const SlotStatus st = m_status[size_t(slot)];
    revertSlot(slot);
    if (st == SlotStatus::Inserted) {
        const int pos = m_cur;
        m_view.erase(m_view.begin() + pos);
        if (!m_disableCount)
            Q_EMIT rowRemoved(pos);
        m_cur = m_view.empty() ? -1 : std::min(pos, int(m_view.size()) - 1);
        m_bof = m_eof = m_view.empty();
        emitCurrent();
    } else {
        placeAfterPost(slot);
    }
}

// ---- indexes

void DataSet::addIndex(const IndexDef& index)
{
    for (auto& i : m_indexes) {
        // Names are compared without case, and an index of the same name is replaced. If it is the
        // one in use, the open dataset is sorted again at once.
        if (i.name.compare(index.name, Qt::CaseInsensitive) == 0) {
            i = index;
            if (m_indexName.compare(index.name, Qt::CaseInsensitive) == 0 && active()) {
                checkBrowseMode();
                prepareSort();
                rebuildView();
            }
            return;
        }
    }
    m_indexes.push_back(index);
}

// Both lists are separated by semicolons: fields "NAME;DAY" with descFields "DAY" sorts names
// upwards and, within a name, days downwards.
void DataSet::addIndex(const QString& name, const QString& fields, const QString& descFields, bool nullsFirst)
{
    IndexDef d;
    d.name = name;
    d.fields = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    d.descFields = descFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (auto& f : d.fields)
        f = f.trimmed();
    for (auto& f : d.descFields)
        f = f.trimmed();
    d.nullsFirst = nullsFirst;
    addIndex(d);
}

void DataSet::deleteIndex(const QString& name)
{
    auto it = std::find_if(m_indexes.begin(), m_indexes.end(),
                           [&](const IndexDef& d) { return d.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (it == m_indexes.end())
        return;
    m_indexes.erase(it);
    if (m_indexName.compare(name, Qt::CaseInsensitive) == 0) {
        m_indexName.clear();
        if (active()) {
            checkBrowseMode();
            prepareSort();
            rebuildView();
        }
    }
}

bool DataSet::hasIndex(const QString& name) const
{
    return std::any_of(m_indexes.begin(), m_indexes.end(),
                       [&](const IndexDef& d) { return d.name.compare(name, Qt::CaseInsensitive) == 0; });
}

QStringList DataSet::indexNames() const
{
    QStringList r;
    for (const auto& i : m_indexes)
        r << i.name;
    return r;
}

void DataSet::setIndexName(const QString& name)
{
    // An unknown name throws before anything changes; an empty name is allowed and selects no
    // named index.
    if (!name.isEmpty() && !hasIndex(name))
        throw DataSetError(QStringLiteral("Index '%1' not found").arg(name));
    // Posted while the old index is still in force, since post() places the row by the present
    // sort keys.
    if (active())
        checkBrowseMode();
    m_indexName = name;
    m_indexFieldNames.clear();
    if (active()) {
        prepareSort();
        rebuildView();
    }
}

void DataSet::setIndexFieldNames(const QString& fields)
{
    if (active())
        checkBrowseMode();
    m_indexFieldNames = fields;
    m_indexName.clear();
    // An index without a name; descFields stays empty, so its columns all ascend.
    m_adhocIndex = IndexDef{};
    m_adhocIndex.fields = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (auto& f : m_adhocIndex.fields)
        f = f.trimmed();
    if (active()) {
        prepareSort();
        rebuildView();
    }
}

// A named index goes before the field list; null means the rows stay in slot order. The pointer
// may lead into m_indexes, so do not keep it across adding or deleting an index.
const IndexDef* DataSet::currentIndex() const
{
    if (!m_indexName.isEmpty()) {
        for (const auto& i : m_indexes)
            if (i.name.compare(m_indexName, Qt::CaseInsensitive) == 0)
                return &i;
        return nullptr;
    }
    if (!m_adhocIndex.fields.isEmpty())
        return &m_adhocIndex;
    return nullptr;
}

void DataSet::prepareSort()
{
    m_sortCols.clear();
    const IndexDef* idx = currentIndex();
    if (!idx || !active())
        return;
    // Built aside and moved in at the end, so an unknown field name, which throws below, leaves no
    // half-filled sort columns.
    std::vector<std::unique_ptr<SortColumn>> cols;
    for (const QString& name : idx->fields) {
        auto sc = std::make_unique<SortColumn>();
        const Field& f = fieldByName(name);
        sc->col = f.index();
        sc->desc = idx->descFields.contains(name, Qt::CaseInsensitive);
        sc->nullsFirst = idx->nullsFirst;
        switch (f.dataType()) {
        case DataType::String:
        case DataType::Memo:
            sc->kind = SortColumn::Text;
            break;
        case DataType::Float:
            sc->kind = SortColumn::Real;
            break;
        // The other types use integer keys; set() turns dates, times and booleans into numbers.
        default:
            sc->kind = SortColumn::Int;
        }
        const size_t n = m_status.size();
        sc->resize(n);
        const auto& column = (*m_store)[size_t(sc->col)];
        for (size_t s = 0; s < n; ++s) {
            const SlotStatus st = m_status[s];
            // Dead slots stay null. Deleted rows get their keys, as a revert can bring them back.
            if (st != SlotStatus::Dead)
                sc->set(s, column[s]);
        }
        cols.push_back(std::move(sc));
    }
    m_sortCols = std::move(cols);
}

// Reads the store and not the buffer, so the row's values must have been written first.
void DataSet::refreshSortKey(int slot)
{
    for (auto& sc : m_sortCols) {
        if (sc->isNull.size() < m_status.size())
            sc->resize(m_status.size());
        sc->set(size_t(slot), (*m_store)[size_t(sc->col)][size_t(slot)]);
    }
}

bool DataSet::slotLess(int a, int b) const
{
    for (const auto& sc : m_sortCols) {
        const int c = sc->compare(size_t(a), size_t(b));
        if (c != 0)
            return c < 0;
    }
    // Rows with equal keys go by slot. This makes the order complete, so std::sort() and the
    // binary search in placeAfterPost() agree on the place of each row.
    return a < b;
}

// ---- filter and view

void DataSet::setFilter(FilterFunction filter)
{
    m_filter = std::move(filter);
    // Without filtered the function is kept but has no effect until setFiltered(true).
    if (m_filtered && active())
        refilter();
}

void DataSet::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    m_filtered = on;
    if (active())
        refilter();
}

void DataSet::refilter()
{
    if (!active())
        return;
    // A running edit is posted first, as rebuildView() may hide or move the row it belongs to.
    checkBrowseMode();
    rebuildView();
}

bool DataSet::acceptsRow(int slot) const
{
    if (!m_filtered || !m_filter)
        return true;
    // The filter gets the dataset and reads its fields as usual; withSlot() points those reads at
    // the row under test, not at the current one.
    return withSlot(slot, [&] { return m_filter(const_cast<DataSet&>(*this)); });
}

void DataSet::rebuildView()
{
    // The slot is remembered, not the position, so the same row stays current after sorting. If it
    // is no longer visible, the first row takes over.
    const int keep = currentSlot();
    m_view.clear();
    m_view.reserve(m_status.size());
    const int n = int(m_status.size());
    for (int s = 0; s < n; ++s) {
        const SlotStatus st = m_status[size_t(s)];
        if (st == SlotStatus::Unchanged || st == SlotStatus::Modified || st == SlotStatus::Inserted)
            if (acceptsRow(s))
                m_view.push_back(s);
    }
    if (!m_sortCols.empty()) {
        // Rows may have been added since the keys were sized; the comparison must find an entry
        // for each slot.
        for (auto& sc : m_sortCols)
            if (sc->isNull.size() < m_status.size())
                sc->resize(m_status.size());
        std::sort(m_view.begin(), m_view.end(), [this](int a, int b) { return slotLess(a, b); });
    }
    const int pos = keep >= 0 ? findInView(keep) : -1;
    m_cur = pos >= 0 ? pos : (m_view.empty() ? -1 : 0);
    m_bof = m_eof = m_view.empty();
    notifyReset();
}

// ---- views

void DataSet::notifyReset()
{
    // Nothing is sent while controls are disabled; the last enableControls() sends one reset for
    // all that happened.
    if (m_disableCount)
        return;
    Q_EMIT reset();
    Q_EMIT currentChanged(m_cur);
}

// The calls nest: each needs its own enableControls(), and signals resume with the last.
void DataSet::disableControls() { ++m_disableCount; }

DataSet::ControlsDisabled::ControlsDisabled(DataSet& dataSet) : m_dataSets{&dataSet}
{
    dataSet.disableControls();
}

DataSet::ControlsDisabled::ControlsDisabled(std::initializer_list<DataSet*> dataSets)
{
    m_dataSets.reserve(dataSets.size());
    for (DataSet* ds : dataSets) {
        // Null entries are skipped, so a caller can list datasets that may be absent.
        if (!ds)
            continue;
        ds->disableControls();
        m_dataSets.push_back(ds);
    }
}

DataSet::ControlsDisabled::~ControlsDisabled() { release(); }

void DataSet::ControlsDisabled::release()
{
    // Taken out first, so a second release (the end of the scope) enables nothing twice.
    std::vector<DataSet*> dataSets;
    dataSets.swap(m_dataSets);
    // Enabled in the reverse of the order in which they were disabled.
    for (auto it = dataSets.rbegin(); it != dataSets.rend(); ++it)
        (*it)->enableControls();
}

void DataSet::enableControls()
{
    // A surplus call is ignored, so the count cannot fall below zero and block a later disable.
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0) {
        // Single row signals were held back, so the views reload everything, then take up the
        // current row and the state.
        Q_EMIT reset();
        Q_EMIT currentChanged(m_cur);
        Q_EMIT stateChanged();
    }
}
