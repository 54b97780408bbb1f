/*
 * Runs SQL against a Firebird attachment, installs the result as dataset rows and writes edited
 * rows back. Opening takes rows from one of three places: another open dataset's store, a result
 * fetched beforehand, or the statement itself; fetched results all pass through installResult(),
 * which orders them, adds joined columns and builds the fields. applyUpdates() turns pending row
 * logs into INSERT, UPDATE and DELETE statements. Inside a caller's transaction the outcome is
 * provisional, so the earlier log flags are kept until that transaction ends and are put back on
 * rollback. Row order, joins and shared rows must be set before the open that uses them.
 */
#include "platform/data/Query.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

// Turns :NAME parameters into ? placeholders, skipping quoted text and comments.
QString translateParams(const QString& sql, QStringList* names)
{
    // One name is added per placeholder, in order, so a parameter used twice is listed twice. For
    // example "A = :id AND B = ':x'" becomes "A = ? AND B = ':x'" with the single name "ID".
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    int i = 0;
    auto isIdentStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    auto isIdent = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int start = i++;
            while (i < n) {
                if (sql.at(i) == c) {
                    // A doubled quote is an escaped quote inside the text, as in 'it''s', so the
                    // literal goes on. With no closing quote the rest of the SQL is copied
                    // unchanged.
                    if (i + 1 < n && sql.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out += QStringView(sql).mid(start, i - start);
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const int start = i;
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            out += QStringView(sql).mid(start, i - start);
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            // A comment that is not closed runs to the end of the SQL.
            const int stop = end < 0 ? n : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char(':') && i + 1 < n && isIdentStart(sql.at(i + 1))
                   && (i == 0 || sql.at(i - 1) != QLatin1Char(':'))) {
            // A colon counts only before a letter or underscore and not straight after another
            // colon, so "::name" and "10:30" stay as they are.
            int j = i + 1;
            while (j < n && isIdent(sql.at(j)))
                ++j;
            names->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += QLatin1Char('?');
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

DataType typeOf(const fb::ColumnInfo& c)
{
    // A whole-number column with a scale holds a decimal: NUMERIC(9,2) is stored as an integer
    // with a scale, and so becomes Float instead of Integer.
    switch (c.type) {
    case fb::FieldType::SmallInt:
        return c.scale ? DataType::Float : DataType::SmallInt;
    case fb::FieldType::Integer:
        return c.scale ? DataType::Float : DataType::Integer;
    case fb::FieldType::BigInt:
        return c.scale ? DataType::Float : DataType::LargeInt;
    case fb::FieldType::Float:
    case fb::FieldType::Double:
        return DataType::Float;
    case fb::FieldType::Char:
    case fb::FieldType::VarChar:
        return DataType::String;
    case fb::FieldType::Date:
        return DataType::Date;
    case fb::FieldType::Time:
        return DataType::Time;
    case fb::FieldType::Timestamp:
        return DataType::DateTime;
    case fb::FieldType::Boolean:
        return DataType::Boolean;
    case fb::FieldType::TextBlob:
        return DataType::Memo;
    case fb::FieldType::BinaryBlob:
        return DataType::Blob;
    case fb::FieldType::Unknown:
        break;
    }
    return DataType::Unknown;
}

QString quoteIdent(const QString& name)
{
    QString n = name;
    // A quote inside the name is doubled, so it cannot end the identifier early.
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

bool isNullValue(const QVariant& v) { return v.isNull() || !v.isValid(); }

bool differs(const QVariant& a, const QVariant& b)
{
    // Two nulls count as equal and a null differs from every real value; only two real values are
    // compared with each other.
    const bool an = isNullValue(a), bn = isNullValue(b);
    if (an || bn)
        return an != bn;
    return !(a == b);
}

const QString kNoRowMessage = QStringLiteral("The update changed no row: the record was deleted or changed by another user");

} // namespace

Query::Query(QObject* parent) : DataSet(parent)
{
    // A lazily fetched binary blob arrives as a BlobId in place of its bytes; resolveValue() later
    // swaps the id for the content.
    setDeferredType(qMetaTypeId<fb::BlobId>());
}

Query::~Query() = default;

void Query::setConnection(Connection* connection)
{
    if (active() && connection != m_conn)
        close();
    if (connection != m_conn)
        m_genLast = m_genNext - 1;
    m_conn = connection;
}

Connection& Query::requireConnection() const
{
    if (!m_conn)
        throw DataSetError(QStringLiteral("%1: no connection").arg(objectName().isEmpty() ? QStringLiteral("Query") : objectName()));
    return *m_conn;
}

// ---- SQL and parameters

void Query::setSQL(const QString& sql)
{
    if (active())
        close();
    m_sql = sql;
    // Joins were prepared for the previous statement. The parameter names must be emptied too,
    // since translateParams() only appends; values given through setParam() stay and are matched
    // by name again.
    m_joinField.clear();
    m_joinSources.clear();
    m_paramNames.clear();
    m_engineSql = translateParams(sql, &m_paramNames);
}

// Names are stored in upper case, as translateParams() lists them, so "Id" and ":ID" meet.
void Query::setParam(const QString& name, const QVariant& value) { m_params.insert(name.toUpper(), value); }

QVariant Query::param(const QString& name) const { return m_params.value(name.toUpper()); }

void Query::setParams(const QVariantList& values) { m_positional = values; }

QVariantList Query::boundValues() const
{
    // Values from setParams() count only when the SQL has no named parameters, that is when it was
    // written with plain ? marks.
    if (m_paramNames.isEmpty())
        return m_positional;
    QVariantList r;
    r.reserve(m_paramNames.size());
    // Follows the placeholders and not the order of the setParam() calls. A name that was never
    // set yields an invalid QVariant, which keeps the later values in their places.
    for (const QString& n : m_paramNames)
        r << m_params.value(n);
    return r;
}

// ---- what applyUpdates writes to

void Query::setUpdateTable(const QString& table)
{
    m_updateTable = table.trimmed();
    // Which fields may be written depends on the table, so an open dataset is marked again at
    // once.
    if (active())
        markUpdatable();
}

void Query::setKeyFields(const QString& fields)
{
    m_keyFields.clear();
    // "ID; LINE_NO" gives the two fields ID and LINE_NO.
    for (const QString& f : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        m_keyFields << f.trimmed();
}

void Query::setGenerator(const QString& field, const QString& generator)
{
    m_genField = field.trimmed();
    m_genName = generator.trimmed();
    // A block reserved from the former generator must not feed the new one, so the next new record
    // reserves again.
    m_genLast = m_genNext - 1;
}

void Query::setGeneratorBlock(int ASize)
{
    // Zero and negative sizes become 1, which means one generator call per new record.
    m_genBlock = std::max(1, ASize);
}

void Query::markUpdatable()
{
    for (int i = 0; i < fieldCount(); ++i) {
        Field& f = field(i);
        // A field is written only if it comes straight from a column of the update table.
        // Expressions, columns of other tables and joined columns stay out, and with no update
        // table nothing is writable.
        f.setInUpdate(!m_updateTable.isEmpty() && !f.originField().isEmpty()
                      && f.originTable().compare(m_updateTable, Qt::CaseInsensitive) == 0);
    }
}

QString Query::tableSql() const
{
    // Firebird folds unquoted names to upper case, so a plain name such as orders is sent as
    // ORDERS. A name with a space or other special character is quoted and must then match in
    // exact case.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return plain.match(m_updateTable).hasMatch() ? m_updateTable.toUpper() : quoteIdent(m_updateTable);
}

QString Query::columnSql(const Field& f) const
{
    // An alias in the select does not matter here, because the real column name is used. A key
    // field outside the update set has only its field name to go by, taken in upper case.
    if (f.inUpdate())
        return quoteIdent(f.originField());
    return quoteIdent(f.fieldName().toUpper());
}

// ---- opening

namespace {

// Runs a select in the given transaction, or in a read-only one of its own that is committed
// afterwards; AStore takes the prepared statement's rows into the result.
template <typename Store>
Query::FetchResult fetchWith(fb::Attachment& att, const QString& engineSql, const QVariantList& params, bool lazyBlobs,
                             fb::Transaction* tx, Store AStore)
{
    Query::FetchResult r;
    std::unique_ptr<fb::Transaction> own;
    // Only a transaction started here is committed here; one passed in remains the caller's to
    // end.
    if (!tx) {
        own = att.startTransaction(fb::TxMode::ReadOnly);
        tx = own.get();
    }
    {
        // The inner block destroys the statement before the transaction it was prepared in is
        // committed. AStore therefore has to take all it needs while the block runs.
        fb::Statement st(att, engineSql, tx);
        if (!st.isSelect())
            throw DataSetError(QStringLiteral("The statement returns no rows"));
        st.setLazyBinaryBlobs(lazyBlobs);
        st.bindAll(params);
        r.columns = st.columns();
        AStore(st, *tx, r);
    }
    if (own)
        own->commit();
    return r;
}

} // namespace

Query::FetchResult Query::fetch(fb::Attachment& att, const QString& engineSql, const QVariantList& params,
                                bool lazyBlobs, fb::Transaction* tx)
{
    // Fills result.rows, one value list per row. installResult() stores these row by row unless an
    // ordering or a join has turned them into columns first.
    return fetchWith(att, engineSql, params, lazyBlobs, tx,
                     [](fb::Statement& st, fb::Transaction& t, FetchResult& r) { r.rows = st.fetchAll(t); });
}

Query::FetchResult Query::fetchColumns(fb::Attachment& att, const QString& engineSql, const QVariantList& params,
                                       bool lazyBlobs, fb::Transaction* tx)
{
    return fetchWith(att, engineSql, params, lazyBlobs, tx, [](fb::Statement& st, fb::Transaction& t, FetchResult& r) {
        // A columnRows of zero or more is the sign, read by installResult() and toColumns(), that
        // the data lies in columnData. An empty result still sets it, to 0.
        r.columnRows = qsizetype(st.fetchColumns(t, r.columnData));
    });
}

void Query::doOpen()
{
    // Columns to join apply to this open alone, also when it fails.
    struct DropJoins
    {
        Query& q;
        ~DropJoins()
        {
            q.m_joinField.clear();
            q.m_joinSources.clear();
        }
    } dropJoins{*this};
    if (m_shareSource) {
        const Query& source = *m_shareSource;
        // Cleared before the work starts, so the request serves one open and a later one goes back
        // to the statement.
        m_shareSource = nullptr;
        // The fields copy the source's definitions, origins included, so markUpdatable() can judge
        // them against this dataset's own update table.
        std::vector<FieldDef> defs;
        defs.reserve(size_t(source.fieldCount()));
        for (int i = 0; i < source.fieldCount(); ++i)
            defs.push_back(source.field(i).def());
        setFieldDefsInternal(defs);
        markUpdatable();
        clearRows();
        // These records name slots of the rows just cleared; a later rollback would otherwise
        // change the flags of unrelated new rows.
        m_writtenInTx.clear();
        m_commitDeferred = false;
        shareStoredRows(source, std::exchange(m_shareKeep, {}));
        return;
    }
    if (m_prefetched) {
        // Taken out before it is installed, so the next open or refresh() runs the SQL again.
        FetchResult r = std::move(*m_prefetched);
        m_prefetched.reset();
        installResult(std::move(r));
        return;
    }
    Connection& c = requireConnection();
    // Without a transaction on the connection, transaction() is null and the fetch starts a
    // read-only one of its own.
    installResult(fetchColumns(c.attachment(), m_engineSql, boundValues(), m_lazyBlobs, c.transaction()));
}

void Query::setRowOrder(const QString& keyField, QList<qint64> keys)
{
    // Only noted here; arrangeRows() uses the order up at the next result that is installed.
    m_orderField = keyField;
    m_orderKeys = std::move(keys);
}

void Query::openSharing(const Query& source, const QString& keyField, const QSet<qint64>& keys)
{
    if (!source.active())
        throw DataSetError(QStringLiteral("Rows can only be shared from an open dataset"));
    // The checks and the key scan come before close(), so an unusable source or key field leaves
    // this dataset open as it was.
    const Field& key = source.fieldByName(keyField);
    std::vector<bool> keep(size_t(source.slotCount()), false);
    for (int slot = 0; slot < source.slotCount(); ++slot) {
        const QVariant& v = source.slotValue(slot, key.index());
        // Flags go by slot. With keys 5 and 9, slots holding 5, 7 and null give true, false,
        // false.
        keep[size_t(slot)] = !v.isNull() && keys.contains(v.toLongLong());
    }
    close();
    m_shareSource = &source;
    m_shareKeep = std::move(keep);
    try {
        open();
    } catch (...) {
        // open() may fail before doOpen() takes the request. A pointer left behind would make a
        // later open share from a dataset that may be gone by then.
        m_shareSource = nullptr;
        m_shareKeep.clear();
        throw;
    }
}

Query::JoinedColumns Query::columnsByKey(const DataSet& source, const QString& keyField)
{
    if (!source.active())
        throw DataSetError(QStringLiteral("Columns can only be joined from an open dataset"));
    const int key = source.fieldByName(keyField).index();
    JoinedColumns out;
    // The key column is left out, since the receiving dataset already has it. The values below
    // skip the same column, so definitions and values keep matching positions.
    for (int col = 0; col < source.fieldCount(); ++col)
        if (col != key)
            out.defs.push_back(source.field(col).def());
    out.values.reserve(source.recordCount());
    for (int row = 0; row < source.recordCount(); ++row) {
        const QVariant k = source.valueAt(row, key);
        // A null key can match nothing, so its row is dropped. When a key occurs in several rows,
        // a lookup finds the values of the last one.
        if (k.isNull())
            continue;
        QVariantList values;
        values.reserve(qsizetype(out.defs.size()));
        for (int col = 0; col < source.fieldCount(); ++col)
            if (col != key)
                values.append(source.valueAt(row, col));
        out.values.insert(k.toLongLong(), std::move(values));
    }
    return out;
}

void Query::joinColumns(const QString& keyField, JoinedColumns columns)
{
    // Several sources may be queued before one open, but appendJoinedColumns() looks up a single
    // key field for all of them.
    if (!m_joinSources.empty() && m_joinField.compare(keyField, Qt::CaseInsensitive) != 0)
        throw DataSetError(QStringLiteral("Columns can only be joined on one field"));
    m_joinField = keyField;
    m_joinSources.push_back(std::move(columns));
}

namespace {

// The fetched column of that name (case-insensitive); a name the statement does not return is an error.
qsizetype fetchedColumnIndex(const Query::FetchResult& AResult, const QString& AField)
{
    for (qsizetype c = 0; c < AResult.columns.size(); ++c)
        if (AResult.columns[c].name.compare(AField, Qt::CaseInsensitive) == 0)
            return c;
    throw DataSetError(QStringLiteral("Field '%1' not found").arg(AField));
}

} // namespace

void Query::appendJoinedColumns(FetchResult& result, std::vector<FieldDef>& defs)
{
    // Taken out of the members first, so the request is spent even when the key field is not found
    // below.
    const QString field = std::exchange(m_joinField, QString());
    const auto sources = std::exchange(m_joinSources, {});
    if (sources.empty())
        return;
    const qsizetype keyColumn = fetchedColumnIndex(result, field);
    // Joined data is added as whole columns, so a result held as rows has to be converted first.
    // The key index stays valid, because toColumns() keeps the column order.
    toColumns(result);
    const size_t rows = size_t(result.columnRows);
    QSet<QString> used;
    for (const FieldDef& d : defs)
        used.insert(d.name.toUpper());
    for (const JoinedColumns& source : sources) {
        std::vector<const QVariantList*> match(rows, nullptr);
        // This reference is used only to fill match. The push_back on columnData further down can
        // move the columns and leave it dangling.
        const auto& keyValues = result.columnData[size_t(keyColumn)];
        for (size_t r = 0; r < rows; ++r)
            if (const QVariant& v = keyValues[r]; !v.isNull())
                if (const auto it = source.values.constFind(v.toLongLong()); it != source.values.constEnd())
                    match[r] = &it.value();
        for (size_t col = 0; col < source.defs.size(); ++col) {
            FieldDef def = source.defs[col];
            // Without an origin, markUpdatable() never marks the field for writing, so joined
            // values are for display and never reach the update table.
            def.originTable.clear();
            def.originField.clear();
            const QString name = def.name;
            // A name in use gets a suffix: NAME becomes NAME_1, or NAME_2 if that is taken too.
            // Case is ignored.
            for (int k = 1; used.contains(def.name.toUpper()); ++k)
                def.name = name + QLatin1Char('_') + QString::number(k);
            used.insert(def.name.toUpper());
            defs.push_back(std::move(def));
            std::vector<QVariant> values;
            values.reserve(rows);
            // A row with no match, or a source row with too few values, gets an empty value, so
            // each new column has exactly one entry per row.
            for (size_t r = 0; r < rows; ++r)
                values.push_back(match[r] && qsizetype(col) < match[r]->size() ? match[r]->at(qsizetype(col)) : QVariant());
            result.columnData.push_back(std::move(values));
        }
    }
}

void Query::arrangeRows(FetchResult& result)
{
    // Emptied at once, so the order applies to this result only.
    const QString field = std::exchange(m_orderField, QString());
    const QList<qint64> keys = std::exchange(m_orderKeys, {});
    if (field.isEmpty())
        return;
    const qsizetype keyColumn = fetchedColumnIndex(result, field);
    toColumns(result);
    const size_t rows = size_t(result.columnRows);
    QHash<qint64, qsizetype> position;
    position.reserve(keys.size());
    // A key listed twice counts at its last position.
    for (qsizetype i = 0; i < keys.size(); ++i)
        position.insert(keys[i], i);
    // Each row's place: listed rows by their key's position, the others after them.
    std::vector<std::pair<qsizetype, size_t>> places(rows);
    const auto& keyValues = result.columnData[size_t(keyColumn)];
    for (size_t r = 0; r < rows; ++r) {
        const QVariant& v = keyValues[r];
        const auto it = v.isNull() ? position.constEnd() : position.constFind(v.toLongLong());
        // keys.size() lies beyond every real position, so unlisted and null keys sort last. With
        // keys 30, 10, 20 and rows 10, 99, 30 the places are 1, 3, 0 and the order becomes 30, 10,
        // 99.
        places[r] = {it == position.constEnd() ? keys.size() : it.value(), r};
    }
    // The sort must be stable: rows with the same key, and all unlisted rows, keep the order in
    // which they were fetched.
    std::stable_sort(places.begin(), places.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // One column at a time, so only one column stands twice in memory.
    for (auto& column : result.columnData) {
        std::vector<QVariant> arranged;
        arranged.reserve(rows);
        for (const auto& place : places)
            arranged.push_back(std::move(column[place.second]));
        column = std::move(arranged);
    }
}

void Query::installResult(FetchResult&& result)
{
    // Runs while the key can still be found under the name the statement returned, before
    // duplicate names are numbered.
    arrangeRows(result);
    std::vector<FieldDef> defs;
    defs.reserve(size_t(result.columns.size()));
    QSet<QString> used;
    for (const fb::ColumnInfo& c : result.columns) {
        FieldDef d;
        d.name = c.name;
        // Field names must be unique regardless of case. A select returning ID twice yields ID and
        // ID_1, while the origin still names the real column.
        for (int k = 1; used.contains(d.name.toUpper()); ++k)
            d.name = c.name + QLatin1Char('_') + QString::number(k);
        used.insert(d.name.toUpper());
        d.type = typeOf(c);
        d.size = d.type == DataType::String ? c.length : 0;
        d.originTable = c.relation;
        d.originField = c.field;
        defs.push_back(std::move(d));
    }
    // Joined fields come after the statement's own, and their names avoid the ones given above.
    // The definitions must be complete before the fields are built, and markUpdatable() needs
    // those fields.
    appendJoinedColumns(result, defs);
    setFieldDefsInternal(defs);
    markUpdatable();
    clearRows();
    m_writtenInTx.clear();
    m_commitDeferred = false;
    // Columns are handed over whole, without a copy per row. This path also serves row results
    // that an ordering or a join has converted.
    if (result.columnRows >= 0) {
        adoptStoredColumns(std::move(result.columnData), size_t(result.columnRows));
        result.columnData.clear();
        return;
    }
    reserveRows(size_t(result.rows.size()));
    for (QVariantList& row : result.rows) {
        appendStoredRow(std::move(row));
        // The moved-from values still hold the row's buffer: let it go now, not after the last
        // row (on 100,000 wide rows the two copies together cost hundreds of megabytes).
        row = QVariantList();
    }
    result.rows.clear();
}

void Query::toColumns(FetchResult& result)
{
    // Already in columns, so a second call, as when both an ordering and a join apply, costs
    // nothing.
    if (result.columnRows >= 0)
        return;
    const size_t columns = size_t(result.columns.size());
    const size_t rows = size_t(result.rows.size());
    result.columnData.assign(columns, {});
    for (auto& c : result.columnData)
        c.reserve(rows);
    for (QVariantList& row : result.rows) {
        // A row shorter than the column list is filled up with empty values, since all columns
        // must have the same length.
        for (size_t c = 0; c < columns; ++c)
            result.columnData[c].push_back(c < size_t(row.size()) ? std::move(row[qsizetype(c)]) : QVariant());
        // Frees each row's buffer as soon as its values have moved, so rows and columns do not
        // both stand in memory in full.
        row = QVariantList();
    }
    result.rows.clear();
    result.rows.squeeze();
    result.columnRows = qsizetype(rows);
}

void Query::openWithResult(FetchResult&& result)
{
    // Closed first, so that open() really runs doOpen(), which picks up the waiting result.
    close();
    m_prefetched = std::move(result);
    try {
        open();
    } catch (...) {
        // A result left over from a failed open must not turn up in a later one.
        m_prefetched.reset();
        throw;
    }
}

void Query::refresh()
{
    if (!active()) {
        open();
        return;
    }
    checkBrowseMode();
    // The key values are read before close(), while the current row still exists.
    QVariantList key;
    for (const QString& k : m_keyFields)
        if (Field* f = findField(k))
            key << f->value();
    const int recNo = this->recNo();
    ControlsDisabled frozen(*this);
    close();
    open();
    // Goes back to the same record by key. If a key field is missing or the record is gone, the
    // row number serves instead, limited to the new count: from row 8 with 5 rows left, the cursor
    // lands on row 5.
    if (key.isEmpty() || key.size() != m_keyFields.size() || !locate(m_keyFields.join(QLatin1Char(';')), key))
        setRecNo(std::min(recNo, recordCount()));
}

int Query::execSQL()
{
    Connection& c = requireConnection();
    return c.attachment().execute(m_engineSql, boundValues(), c.transaction());
}

// ---- values

void Query::initNewRecord()
{
    // Without a generator, or when the result lacks its field, the new record simply starts
    // without a number.
    if (m_genName.isEmpty() || m_genField.isEmpty())
        return;
    const int col = fieldIndex(m_genField);
    if (col < 0)
        return;
    if (m_genBlock <= 1) {
        setNewRecordValue(col, requireConnection().generatorNext(m_genName));
        return;
    }
    if (m_genNext > m_genLast) {
        m_genLast = requireConnection().generatorNext(m_genName, m_genBlock);
        // The generator moves on by the whole block and returns its last number. With a block of
        // 10 and a result of 120, this record gets 111 and the next nine get 112 to 120 without a
        // call to the server.
        m_genNext = m_genLast - m_genBlock + 1;
    }
    setNewRecordValue(col, m_genNext++);
}

void Query::resolveValue(int slot, int col, QVariant& v) const
{
    // Offline the value keeps its blob id, so it can still be read once the connection is back.
    if (!m_conn || !m_conn->connected())
        return;
    const fb::BlobId id = v.value<fb::BlobId>();
    QByteArray bytes;
    try {
        fb::Attachment& att = m_conn->attachment();
        // An open transaction is reused; otherwise a short read-only one serves this single read.
        if (fb::Transaction* tx = m_conn->transaction()) {
            bytes = att.readBlob(*tx, id);
        } else {
            auto tx2 = att.startTransaction(fb::TxMode::ReadOnly);
            bytes = att.readBlob(*tx2, id);
            tx2->commit();
        }
    } catch (const std::exception&) {
        return;  // left unread; a later read tries again
    }
    const QVariant loaded(bytes);
    auto* self = const_cast<Query*>(this);
    if (slot >= 0 && slot < slotCount()) {
        // The blob's bytes stand for the same value: a store shared with another dataset
        // takes them too, without being copied.
        QVariant& stored = const_cast<QVariant&>(slotValue(slot, col));
        // Replaced only while the slot still holds the same blob id, so a value edited in the
        // meantime is not overwritten. The address check leaves v itself to the last line.
        if (&stored != &v && stored.userType() == v.userType() && stored.value<fb::BlobId>() == id)
            stored = loaded;
        // The old value is loaded along with the current one. If one held bytes and the other an
        // id, differs() would report an unchanged blob as changed.
        if (RowLog* log = self->rowLog(slot); log && size_t(col) < log->old.size()) {
            QVariant& old = log->old[size_t(col)];
            if (&old != &v && old.userType() == v.userType() && old.value<fb::BlobId>() == id)
                old = loaded;
        }
    }
    v = loaded;
}

QVariant Query::writableValue(int slot, int col) const
{
    // Works on a copy, but resolveValue() also keeps the loaded bytes in the slot, so a blob is
    // read from the server once.
    QVariant v = slotValue(slot, col);
    if (v.userType() == qMetaTypeId<fb::BlobId>())
        resolveValue(slot, col, v);
    return v;
}

// ---- cached updates

int Query::applyUpdates(int maxErrors)
{
    if (!active())
        return 0;
    checkBrowseMode();
    m_lastErrors.clear();
    m_lastCounts = {};
    const std::vector<int> pending = pendingSlots();
    bool anything = false;
    // Rows already applied stay pending until commitUpdates(), so a pending slot alone does not
    // mean there is something to write.
    for (int slot : pending)
        if (const RowLog* log = rowLog(slot); log && !log->applied)
            anything = true;
    if (!anything) {
        fire(afterApplyUpdates);
        return 0;
    }
    if (m_updateTable.isEmpty())
        throw DataSetError(QStringLiteral("%1: no update table").arg(objectName().isEmpty() ? QStringLiteral("Query") : objectName()));

    Connection& conn = requireConnection();
    fb::Attachment& att = conn.attachment();
    fb::Transaction* outer = conn.transaction();
    std::unique_ptr<fb::Transaction> own;
    // Inside a caller's transaction the changes join it, and the caller decides on commit or
    // rollback. Only without one does this method start and end its own.
    if (!outer)
        own = att.startTransaction(fb::TxMode::ReadWrite);
    fb::Transaction& tx = outer ? *outer : *own;

    std::vector<int> keyCols;
    // Resolved before the first row is written, so an unknown key field stops the call with
    // nothing sent.
    for (const QString& k : m_keyFields)
        keyCols.push_back(fieldByName(k).index());
    std::vector<int> updCols;
    for (int i = 0; i < fieldCount(); ++i)
        if (field(i).inUpdate())
            updCols.push_back(i);

    std::vector<Written> written;
    // Rows that need the same SQL share one prepared statement: a hundred inserts filling the same
    // columns are prepared once.
    QHash<QString, std::shared_ptr<fb::Statement>> statements;
    auto statement = [&](const QString& sql) -> fb::Statement& {
        auto it = statements.find(sql);
        if (it == statements.end())
            it = statements.insert(sql, std::make_shared<fb::Statement>(att, sql, &tx));
        return **it;
    };
    // Appends the key values to those already collected, so it must be called after the SET values
    // to match the order of the ? marks. With useOld the row is found under its former key: after
    // changing ID from 5 to 6, the WHERE still asks for 5.
    auto keyWhere = [&](int slot, bool useOld, QVariantList& values) {
        if (keyCols.empty())
            throw DataSetError(QStringLiteral("%1: no key fields").arg(objectName().isEmpty() ? QStringLiteral("Query") : objectName()));
        const RowLog* log = rowLog(slot);
        QStringList parts;
        for (int c : keyCols) {
            parts << columnSql(field(c)) + QStringLiteral(" = ?");
            values << ((useOld && log && !log->old.empty()) ? log->old[size_t(c)] : slotValue(slot, c));
        }
        return parts.join(QStringLiteral(" AND "));
    };

    int failed = 0;
    bool aborted = false;
    int done = 0;
    for (int slot : pending) {
        RowLog* log = rowLog(slot);
        // Written by an earlier call and not changed since, so it must not be sent twice.
        if (!log || log->applied)
            continue;
        const SlotStatus st = slotStatus(slot);
        UpdateStatus kind = UpdateStatus::Unchanged;
        QString sql;
        QVariantList values;
        bool expectRow = true;
        QString message;
        try {
            if (st == SlotStatus::Inserted && !log->insertApplied) {
                kind = UpdateStatus::Inserted;
                expectRow = false;
                QStringList cols;
                for (int c : updCols) {
                    QVariant v = writableValue(slot, c);
                    // Null columns are left out of the INSERT, which lets the database apply its
                    // defaults to them.
                    if (isNullValue(v))
                        continue;
                    cols << columnSql(field(c));
                    values << v;
                }
                if (cols.isEmpty())
                    sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tableSql());
                else
                    sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(tableSql(), cols.join(QStringLiteral(", ")),
                                   QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
            } else if (st == SlotStatus::Inserted || st == SlotStatus::Modified) {
                // An inserted row whose INSERT has already run needs an UPDATE when it is edited
                // again. All writable columns are sent, and the row is found by its current key; a
                // modified row sends only changed columns and is found by its old key.
                kind = st == SlotStatus::Inserted ? UpdateStatus::Inserted : UpdateStatus::Modified;
                QStringList sets;
                for (int c : updCols) {
                    const bool changed = st == SlotStatus::Inserted || log->old.empty()
                                         || differs(slotValue(slot, c), log->old[size_t(c)]);
                    if (!changed)
                        continue;
                    sets << columnSql(field(c)) + QStringLiteral(" = ?");
                    values << writableValue(slot, c);
                }
                // When no writable column changed, the SQL stays empty: nothing is sent and the
                // row counts as applied.
                if (!sets.isEmpty()) {
                    const QString where = keyWhere(slot, st == SlotStatus::Modified, values);
                    sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(tableSql(), sets.join(QStringLiteral(", ")), where);
                }
            } else if (st == SlotStatus::Deleted) {
                kind = UpdateStatus::Deleted;
                const QString where = keyWhere(slot, true, values);
                sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(tableSql(), where);
            } else {
                continue;
            }
            if (!sql.isEmpty()) {
                fb::Statement& s = statement(sql);
                s.bindAll(values);
                const int n = s.execute(tx);
                // An UPDATE or DELETE that touches no row means the key no longer matches a
                // record, so it is reported as an error.
                if (expectRow && n == 0)
                    message = kNoRowMessage;
            }
        } catch (const fb::Error& e) {
            // One row's failure becomes a message and the loop goes on. Exceptions of other types
            // leave the method.
            message = e.message();
        } catch (const DataSetError& e) {
            message = e.message();
        }
        log = rowLog(slot);
        if (message.isEmpty()) {
            // expectRow is false only for a real INSERT, so the later UPDATE of an inserted row is
            // not counted as inserted again.
            if (!expectRow)
                ++m_lastCounts.inserted;
            else if (kind == UpdateStatus::Deleted)
                ++m_lastCounts.deleted;
            if (log) {
                // The flags are saved before they change, so restoreFlags() can undo them if the
                // transaction is rolled back.
                written.push_back({slot, log->applied, log->insertApplied});
                log->applied = true;
                if (kind == UpdateStatus::Inserted)
                    log->insertApplied = true;
            }
            if (onApplyProgress)
                onApplyProgress(++done, int(pending.size()));
            continue;
        }
        ++failed;
        m_lastErrors << message;
        ReconcileAction action = ReconcileAction::Skip;
        // The handler runs with the failed row's slot selected, so it can look at that row's
        // values. Without a handler the row is skipped and stays pending.
        if (onReconcileError)
            action = withSlot(slot, [&] { return onReconcileError(*this, message, kind); });
        aborted = action == ReconcileAction::Abort;
        // With maxErrors 0 the first failure stops the loop, with 2 the third does, and a negative
        // value sets no limit.
        if (aborted || (maxErrors >= 0 && failed > maxErrors))
            break;
    }
    // The prepared statements are released before the transaction they belong to ends.
    statements.clear();

    if (own) {
        // Stopping early undoes every row of this call. Failures within the limit do not: the good
        // rows are committed and the failed ones remain pending.
        if (aborted || (maxErrors >= 0 && failed > maxErrors)) {
            try {
                own->rollback();
            } catch (...) {
            }
            // The rolled-back rows are no longer in the database, so they must count as unwritten
            // and be sent again next time.
            restoreFlags(written);
            m_lastCounts = {};
        } else {
            try {
                own->commit();
            } catch (...) {
                restoreFlags(written);
                throw;
            }
        }
    } else {
        // The rows are written but not final. Records of several calls add up here until the
        // transaction ends, and stopping early rolls nothing back in this case.
        m_writtenInTx.insert(m_writtenInTx.end(), written.begin(), written.end());
        hookTransaction();
    }
    fire(afterApplyUpdates);
    return failed;
}

void Query::restoreFlags(const std::vector<Written>& written)
{
    // Goes backwards because one slot can occur twice, say an INSERT and then an UPDATE in the
    // same transaction. The oldest record is restored last, which brings back the state before the
    // first write.
    for (auto it = written.rbegin(); it != written.rend(); ++it) {
        if (RowLog* log = rowLog(it->slot)) {
            log->applied = it->applied;
            log->insertApplied = it->insertApplied;
        }
    }
}

void Query::hookTransaction()
{
    // One registration per transaction is enough, however many times applyUpdates() and
    // commitUpdates() are called within it.
    if (m_txHooked || !m_conn || !m_conn->inTransaction())
        return;
    m_txHooked = true;
    m_conn->onTransactionEnd(this, [this](bool committed) { onTransactionEnded(committed); });
}

void Query::onTransactionEnded(bool committed)
{
    // Reset first, so the next transaction can register again. The members are emptied as well, so
    // nothing carries over into it.
    m_txHooked = false;
    std::vector<Written> written = std::move(m_writtenInTx);
    m_writtenInTx.clear();
    const bool deferred = m_commitDeferred;
    m_commitDeferred = false;
    if (committed) {
        // Calls the base version directly: the wait for the commit is over, and the override could
        // defer once more.
        if (deferred && active())
            DataSet::commitUpdates();
    } else {
        // After a rollback the rows are pending again, and a deferred commitUpdates() has been
        // dropped with the transaction.
        restoreFlags(written);
    }
}

void Query::commitUpdates()
{
    if (!active())
        return;
    checkBrowseMode();
    if (m_conn && m_conn->inTransaction()) {
        // Takes effect with the transaction's commit; a rollback keeps the rows pending.
        m_commitDeferred = true;
        hookTransaction();
        return;
    }
    DataSet::commitUpdates();
}

void Query::cancelUpdates()
{
    // Otherwise a later commit of the transaction would still carry out a commitUpdates() asked
    // for before the cancel.
    m_commitDeferred = false;
    DataSet::cancelUpdates();
}
