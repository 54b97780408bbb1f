#pragma once

// A dataset read from the database by one select, with cached updates written back.
//
//   q.close();
//   q.setUpdateTable("CON_PEOPLE");
//   q.setKeyFields("ID");
//   q.setGenerator("ID", "CON_PEOPLE_ID_GEN");  // a new row gets its ID at insert/append
//   q.onReconcileError = handler;
//   q.setConnection(&conn);
//   q.setSQL("SELECT * FROM CON_PEOPLE WHERE NAME STARTING WITH :PREFIX");
//   q.setParam("PREFIX", text);
//   q.open();                                    // all rows, in a short read transaction
//   ... edit / insert / delete ...
//   if (q.applyUpdates(0) > 0) ...;              // parameterised INSERT / UPDATE / DELETE
//   q.commitUpdates();
//
// Only columns whose source is the update table are written (by each column's source table
// and column), so joined and computed columns can be changed in memory and are never written.
// An INSERT writes the update table's columns that hold a value (column defaults and triggers
// fill the rest); an UPDATE writes only the changed columns and finds its row by the old key
// values; a DELETE finds it the same way. An UPDATE or DELETE that touches no row is a
// refused row. Binary blobs are read when a field's value is first asked for, not with every
// row.
//
// Inside the connection's explicit transaction, an apply writes in that transaction and
// commitUpdates takes effect when the transaction commits; a rollback leaves the rows
// pending, so cancelUpdates then brings memory back to what the database holds.

#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <optional>

class Query : public DataSet
{
    Q_OBJECT

public:
    enum class ReconcileAction {
        Skip,   // the row stays pending and counts as failed; the apply goes on
        Abort,  // the row stays pending and counts as failed; the apply stops (and, outside
                // an explicit transaction, writes nothing)
    };
    // Called once per refused row; the dataset's fields read that row while it runs.
    using ReconcileHandler = std::function<ReconcileAction(DataSet& dataSet, const QString& message, UpdateStatus kind)>;

    // What an open fetched: the columns and the rows.
    struct FetchResult
    {
        QVector<fb::ColumnInfo> columns;
        QVector<QVariantList> rows;
        // The rows by column instead (toColumns): rows is then empty and columnRows their count.
        std::vector<std::vector<QVariant>> columnData;
        qsizetype columnRows = -1;
    };
    // Turns the rows of a result into its columns, so that the query takes them over as they
    // are; a worker does this on its own thread, which leaves the owning thread little to do.
    static void toColumns(FetchResult& result);

    explicit Query(QObject* parent = nullptr);
    ~Query() override;

    void setConnection(Connection* connection);
    Connection* connection() const { return m_conn; }

    // SQL text with named parameters (:NAME) or positional ones (?).
    void setSQL(const QString& sql);
    QString sql() const { return m_sql; }
    QStringList paramNames() const { return m_paramNames; }
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    // Values of positional (?) parameters, in order.
    void setParams(const QVariantList& values);
    // The statement as the engine gets it, and its parameter values in order.
    QString engineSQL() const { return m_engineSql; }
    QVariantList boundValues() const;

    // ---- what applyUpdates writes to
    void setUpdateTable(const QString& table);
    QString updateTable() const { return m_updateTable; }
    void setKeyFields(const QString& fields);  // "ID" or "A;B"
    QString keyFields() const { return m_keyFields.join(QLatin1Char(';')); }
    // A new row gets the generator's next value in field at insert/append; empty: none.
    void setGenerator(const QString& field, const QString& generator);
    QString generatorField() const { return m_genField; }
    QString generatorName() const { return m_genName; }
    // New rows take their keys from blocks of ASize values, each block reserved with one
    // statement (GEN_ID(generator, ASize)) instead of one committed fetch per row; values of a
    // block left unused when the generator or connection changes are skipped. 1 (the default):
    // one fetch per row.
    void setGeneratorBlock(int ASize);
    int generatorBlock() const { return m_genBlock; }

    // Binary blobs read on demand (the default) or with every row.
    void setLazyBlobs(bool on) { m_lazyBlobs = on; }
    bool lazyBlobs() const { return m_lazyBlobs; }

    // ---- cached updates
    ReconcileHandler onReconcileError;
    // Writes every pending change. maxErrors: how many refused rows are tolerated (-1: any).
    // Outside an explicit transaction the apply commits at once, or, when more rows failed
    // than tolerated or the handler aborted, is rolled back whole. Inside one it writes in
    // that transaction and leaves commit or rollback to its owner. Returns the number of
    // refused rows; they stay pending.
    int applyUpdates(int maxErrors = -1);
    // Called by applyUpdates after each row it wrote, with the rows written so far and the rows
    // pending at its start (a window lets its progress box repaint here). It must not change
    // this dataset.
    std::function<void(int ADone, int ACount)> onApplyProgress;
    void commitUpdates() override;
    void cancelUpdates() override;
    // The messages of the rows refused by the last apply.
    QStringList lastApplyErrors() const { return m_lastErrors; }
    // The rows the last apply stored anew and removed (a refused row counts in neither; an
    // apply rolled back whole counts nothing). Inside an explicit transaction they are final
    // only when it commits.
    struct ApplyCounts
    {
        int inserted = 0;
        int deleted = 0;
    };
    ApplyCounts lastApplyCounts() const { return m_lastCounts; }

    // Reopens, keeping the current row (by key) when it still exists.
    void refresh();
    // Runs a statement that is not a select; returns the rows it changed.
    int execSQL();

    // Reads every row of sql on att (in tx, or a short read transaction of its own).
    static FetchResult fetch(fb::Attachment& att, const QString& engineSql, const QVariantList& params,
                             bool lazyBlobs, fb::Transaction* tx = nullptr);
    // The same rows decoded straight into their columns (columnData, columnRows), as an open
    // stores them: no row list is built and turned around afterwards.
    static FetchResult fetchColumns(fb::Attachment& att, const QString& engineSql, const QVariantList& params,
                                    bool lazyBlobs, fb::Transaction* tx = nullptr);
    // Opens with rows fetched elsewhere (the open worker).
    void openWithResult(FetchResult&& result);

    // The next open (here or through the worker) stores its rows in the order of keys, the
    // values of keyField (an integer column), instead of the order fetched: a statement can
    // leave the sort of wide rows to a narrow one over the keys. Rows whose key is not listed
    // follow in the order fetched. Applies once.
    void setRowOrder(const QString& keyField, QList<qint64> keys);
    // Opens with the rows of source (open, no pending change) whose keyField value is one of
    // keys, in source's order, with source's fields, without running this query's statement.
    // The values are shared with source, not copied, until one of the two changes a row.
    void openSharing(const Query& source, const QString& keyField, const QSet<qint64>& keys);
    // Columns for joinColumns: their definitions and, by key, each key's values (one per
    // definition).
    struct JoinedColumns
    {
        std::vector<FieldDef> defs;
        QHash<qint64, QVariantList> values;
    };
    // Every column of source (open) but keyField (an integer column), by the key's value.
    static JoinedColumns columnsByKey(const DataSet& source, const QString& keyField);
    // The next open (here or through the worker) appends columns to its rows: each row takes
    // the values listed under its keyField value (an integer column), NULL where none are.
    // Several calls append in the order given. Such columns are never written. A statement can
    // so read the aggregates of a child table in one grouped pass instead of once per row.
    // Applies to the next open only, whether it succeeds or not; a new statement drops it.
    void joinColumns(const QString& keyField, JoinedColumns columns);

protected:
    void doOpen() override;
    void initNewRecord() override;
    void resolveValue(int slot, int fieldIndex, QVariant& v) const override;

private:
    struct Written
    {
        int slot;
        bool applied;
        bool insertApplied;
    };
    void installResult(FetchResult&& result);
    void arrangeRows(FetchResult& result);
    void appendJoinedColumns(FetchResult& result, std::vector<FieldDef>& defs);
    void markUpdatable();
    Connection& requireConnection() const;
    QString columnSql(const Field& f) const;
    QString tableSql() const;
    QVariant writableValue(int slot, int col) const;
    void hookTransaction();
    void onTransactionEnded(bool committed);
    void restoreFlags(const std::vector<Written>& written);

    QPointer<Connection> m_conn;
    QString m_sql;
    QString m_engineSql;
    QStringList m_paramNames;             // one per placeholder, in order (empty: positional)
    QHash<QString, QVariant> m_params;    // by upper-case name
    QVariantList m_positional;
    QString m_updateTable;
    QStringList m_keyFields;
    QString m_genField;
    QString m_genName;
    int m_genBlock = 1;
    qint64 m_genNext = 0;   // the next value of the reserved block
    qint64 m_genLast = -1;  // its last value (below m_genNext: no block)
    bool m_lazyBlobs = true;
    bool m_commitDeferred = false;
    bool m_txHooked = false;
    std::vector<Written> m_writtenInTx;
    QStringList m_lastErrors;
    ApplyCounts m_lastCounts;
    std::optional<FetchResult> m_prefetched;
    QString m_orderField;
    QList<qint64> m_orderKeys;
    const Query* m_shareSource = nullptr;
    std::vector<bool> m_shareKeep;
    QString m_joinField;
    std::vector<JoinedColumns> m_joinSources;
};
