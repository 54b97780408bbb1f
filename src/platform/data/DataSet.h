#pragma once

// Datasets: rows held in memory with a current row, typed fields, edit states, client-side
// indexes and filters, cached-update bookkeeping and swappable events.
//
//   DataSet      the common row and field API (this file)
//   MemDataSet   a dataset built from field definitions, with no database
//   Query        a dataset read from the database, with cached updates written back
//
// Typical use mirrors the classic dataset idiom:
//
//   ds.fieldByName("NAME").asString();
//   ds.edit(); ds.fieldByName("NAME").setAsString("x"); ds.post();
//   ds.afterPost = [](DataSet& d) { ... };   // swap or clear (= nullptr) at any time
//
// A dataset belongs to the thread that created it.

#include <QCollatorSortKey>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

class DataSet;
class Field;

// Every failure of the dataset layer that is not the engine's own error.
class DataSetError : public std::runtime_error
{
public:
    explicit DataSetError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

enum class DataType {
    Unknown,
    String,    // text of at most size characters (size 0: unlimited)
    Memo,      // long text
    SmallInt,
    Integer,
    LargeInt,  // 64-bit integer
    Float,     // double
    Boolean,
    Date,
    Time,
    DateTime,
    Blob,      // binary bytes (pictures)
};

// The description of one column.
struct FieldDef
{
    QString name;
    DataType type = DataType::String;
    int size = 0;            // characters for String; ignored otherwise
    bool required = false;
    bool readOnly = false;
    bool visible = true;
    QString displayLabel;    // empty: the name
    QString displayFormat;   // numbers: "#,##0.00" style; dates and times: a QDate/QTime format
    // Where a query column comes from; empty for in-memory and computed columns.
    QString originTable;
    QString originField;
};

// One column of a dataset, read and written on the dataset's current row.
class Field
{
public:
    Field(DataSet& ds, int index, FieldDef def);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    DataSet& dataSet() const { return *m_ds; }
    int index() const { return m_index; }
    const QString& fieldName() const { return m_def.name; }
    DataType dataType() const { return m_def.type; }
    int size() const { return m_def.size; }
    bool isBlob() const { return m_def.type == DataType::Blob; }
    bool isText() const { return m_def.type == DataType::String || m_def.type == DataType::Memo; }
    bool required() const { return m_def.required; }
    void setRequired(bool on) { m_def.required = on; }
    bool readOnly() const { return m_def.readOnly; }
    void setReadOnly(bool on) { m_def.readOnly = on; }
    bool visible() const { return m_def.visible; }
    void setVisible(bool on) { m_def.visible = on; }
    QString displayLabel() const { return m_def.displayLabel.isEmpty() ? m_def.name : m_def.displayLabel; }
    void setDisplayLabel(const QString& label) { m_def.displayLabel = label; }
    const QString& displayFormat() const { return m_def.displayFormat; }
    void setDisplayFormat(const QString& format) { m_def.displayFormat = format; }
    const QString& originTable() const { return m_def.originTable; }
    const QString& originField() const { return m_def.originField; }
    // True when applying cached updates writes this column (a query's update-table column).
    bool inUpdate() const { return m_inUpdate; }
    void setInUpdate(bool on) { m_inUpdate = on; }
    const FieldDef& def() const { return m_def; }

    // The value on the current row (the edit buffer while editing or inserting).
    QVariant value() const;
    QVariant asVariant() const { return value(); }
    // The value before the pending change: the value read from the database for a modified
    // row, the stored value while the row is being edited, null for an inserted row.
    QVariant oldValue() const;
    bool isNull() const;

    QString asString() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    bool asBoolean() const;
    QDateTime asDateTime() const;
    QDate asDate() const;
    QTime asTime() const;
    QByteArray asBytes() const;
    // The value as shown in a grid, with the display format applied.
    QString displayText() const;

    // Setting a value needs the dataset in edit or insert state. The value is converted to the
    // field's type; a null QVariant makes the field null. A text longer than the field's size
    // is kept whole here and refused by the post (DataSetError naming the field), as the engine
    // would refuse it.
    void setValue(const QVariant& value);
    void setAsVariant(const QVariant& value) { setValue(value); }
    void setAsString(const QString& value) { setValue(value); }
    void setAsInteger(int value) { setValue(value); }
    void setAsLargeInt(qint64 value) { setValue(value); }
    void setAsFloat(double value) { setValue(value); }
    void setAsBoolean(bool value) { setValue(value); }
    void setAsDateTime(const QDateTime& value) { setValue(value); }
    void setAsDate(const QDate& value) { setValue(value); }
    void setAsTime(const QTime& value) { setValue(value); }
    void setAsBytes(const QByteArray& value) { setValue(value); }
    void clear() { setValue(QVariant()); }
    // Sets a text cut to the field's size: for the few texts that are stored as far as they fit
    // (names received from outside, captions of a language file), never for what a user typed.
    void setAsStringCut(const QString& value) { setValue(cutToSize(value)); }
    // The text as the field holds it at most: its first size characters (all of it for a
    // field without a size or one that is not a String).
    QString cutToSize(const QString& text) const;
    // The length of a text as the engine counts it against a column's size: in characters
    // (a character outside the Basic Multilingual Plane counts once).
    static int textLength(const QString& text);

    // Called after the field's value was set; may be swapped or cleared at run time.
    std::function<void(Field&)> onChange;

    // Converts value to this field's type, as setValue stores it. Throws DataSetError when
    // the value cannot be read as that type.
    QVariant convert(const QVariant& value) const;

private:
    DataSet* m_ds;
    int m_index;
    FieldDef m_def;
    bool m_inUpdate = false;
};

// A named client-side index: an order over one or more fields.
struct IndexDef
{
    QString name;
    QStringList fields;      // in order of precedence
    QStringList descFields;  // those of fields that sort descending
    // Nulls come first in every field (also in descending ones); without it a null is the
    // smallest value (first ascending, last descending).
    bool nullsFirst = false;
};

class DataSet : public QObject
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };
    // The cached-update state of a row.
    enum class UpdateStatus { Unchanged, Modified, Inserted, Deleted };
    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    // A stable mark of one row: survives posts, re-sorts and filters until the dataset is
    // closed or emptied. -1 is no row.
    using Bookmark = qint64;
    using Event = std::function<void(DataSet&)>;
    using FilterFunction = std::function<bool(DataSet&)>;

    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    // ---- events: public, swap or clear at any time
    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, afterInsert, onNewRecord;
    Event beforeEdit, afterEdit;
    Event beforePost, afterPost;
    Event beforeCancel, afterCancel;
    Event beforeDelete, afterDelete;
    Event beforeScroll, afterScroll;
    Event afterApplyUpdates;

    // ---- opening and closing
    void open();
    void close();
    bool active() const { return m_state != State::Inactive; }
    void setActive(bool on) { on ? open() : close(); }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // ---- fields
    int fieldCount() const { return int(m_fields.size()); }
    Field& field(int index) const { return *m_fields.at(size_t(index)); }
    Field& fieldByName(const QString& name) const;  // throws DataSetError when absent
    Field* findField(const QString& name) const;    // case-insensitive; nullptr when absent
    int fieldIndex(const QString& name) const;      // -1 when absent
    QStringList fieldNames() const;
    Field& operator[](const QString& name) const { return fieldByName(name); }

    // ---- navigation over the visible rows (after filter, in index order)
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    int recNo() const { return m_cur < 0 ? 0 : m_cur + 1; }  // 1-based; 0 when empty
    void setRecNo(int recNo);
    // The 0-based row shown at position row of the view; -1 when none.
    int currentRow() const { return m_cur; }
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int distance);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }

    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark mark) const;
    bool gotoBookmark(Bookmark mark);  // false (and no move) when the row is gone or hidden

    // fields: names separated by ";". One value per field.
    bool locate(const QString& fields, const QVariantList& values, LocateOptions options = {});
    bool locate(const QString& field, const QVariant& value, LocateOptions options = {});
    // The resultFields' values of the first row matching, without moving: one value, or a
    // QVariantList for several result fields; a null QVariant when no row matches.
    QVariant lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultFields) const;
    QVariant lookup(const QString& keyField, const QVariant& keyValue, const QString& resultFields) const;

    // ---- editing
    void edit();
    void insert();   // a new row before the current one
    void append();   // a new row at the end
    void post();
    void cancel();
    void deleteRecord();
    // Posts a pending edit or insert.
    void checkBrowseMode();
    bool modified() const { return m_modified; }
    void appendRecord(const QVariantList& values);
    void insertRecord(const QVariantList& values);

    // ---- cached-update bookkeeping
    UpdateStatus updateStatus() const;  // of the current row
    bool updatesPending() const;
    int changeCount() const;            // rows that are inserted, modified or deleted
    // Accepts every pending change: the current values become the old values, deleted rows
    // are dropped.
    virtual void commitUpdates();
    // Undoes every pending change: modified rows get their old values back, inserted rows
    // vanish, deleted rows return.
    virtual void cancelUpdates();
    // Undoes the pending change of the current row.
    void revertRecord();
    // Whether changes are logged at all. Off: a post is accepted at once, a delete drops the
    // row, and nothing is pending.
    bool logChanges() const { return m_logChanges; }
    void setLogChanges(bool on) { m_logChanges = on; }

    // ---- client-side indexes
    void addIndex(const IndexDef& index);
    void addIndex(const QString& name, const QString& fields, const QString& descFields = {}, bool nullsFirst = false);
    void deleteIndex(const QString& name);
    bool hasIndex(const QString& name) const;
    QStringList indexNames() const;
    // Makes a named index current (empty: none) and re-sorts the rows, keeping the current row.
    void setIndexName(const QString& name);
    QString indexName() const { return m_indexName; }
    // Sorts by fields given as "A;B;C" (ascending) without naming an index; empty: no order.
    void setIndexFieldNames(const QString& fields);
    QString indexFieldNames() const { return m_indexFieldNames; }

    // ---- filter
    // A predicate over the row being tested (read its fields through the dataset as usual).
    void setFilter(FilterFunction filter);
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    // Re-applies the filter and order to every row, keeping the current row when it stays.
    void refilter();

    // ---- views
    // A nesting counter; views are refreshed once when it returns to zero.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // Disables the views of datasets for its lifetime and enables them again when it ends, also
    // when an exception leaves the scope, so the views redraw once at the end:
    //
    //   DataSet::ControlsDisabled frozen(list);          // one dataset
    //   DataSet::ControlsDisabled frozen{&groups, &statuses};  // several; enabled in reverse
    //
    // release() enables them earlier, at a point of the caller's choice. The datasets must
    // outlive the guard.
    class ControlsDisabled
    {
    public:
        explicit ControlsDisabled(DataSet& dataSet);
        ControlsDisabled(std::initializer_list<DataSet*> dataSets);  // null entries are skipped
        ~ControlsDisabled();
        ControlsDisabled(const ControlsDisabled&) = delete;
        ControlsDisabled& operator=(const ControlsDisabled&) = delete;
        // Enables the views now (once); the end of the scope then does nothing.
        void release();

    private:
        std::vector<DataSet*> m_dataSets;
    };

    // ---- access for views and the dataset layer
    // The value of a field on the view row (0-based), as stored (the edit buffer for the row
    // being edited).
    QVariant valueAt(int row, int fieldIndex) const;
    QString displayTextAt(int row, int fieldIndex) const;
    // The value of a field on the current row.
    QVariant currentValue(int fieldIndex) const;
    QVariant oldValue(int fieldIndex) const;
    void setCurrentValue(int fieldIndex, const QVariant& value);

    // The collation text columns sort with: case-insensitive, accents count, Unicode order.
    static int compareText(const QString& a, const QString& b);

Q_SIGNALS:
    // Notifications for views. While controls are disabled none is sent; enableControls
    // sends one reset.
    void reset();
    void rowChanged(int row);
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowMoved(int from, int to);
    void currentChanged(int row);
    void stateChanged();

protected:
    // ---- for subclasses
    // Builds the fields from definitions (the dataset must be inactive).
    void setFieldDefsInternal(const std::vector<FieldDef>& defs);
    void clearFieldsInternal();
    // Removes every row (storage and view).
    void clearRows();
    // Appends a stored, unchanged row without events (used while opening).
    void reserveRows(size_t count);
    void appendStoredRow(QVariantList&& values);
    void appendStoredRow(const std::vector<QVariant>& values);
    // Takes over whole columns of stored, unchanged rows (one vector per field, each of count
    // values) in place of appending them row by row; the dataset must have no rows.
    void adoptStoredColumns(std::vector<std::vector<QVariant>>&& columns, size_t count);
    // Takes over the stored rows of source (same fields, no pending change) without copying
    // them: this dataset shows the slots marked in keep, in source's stored order, and copies
    // the values only when one of the two changes a row. The dataset must have no rows.
    void shareStoredRows(const DataSet& source, const std::vector<bool>& keep);
    // Called by open() between beforeOpen and afterOpen: fill fields and rows.
    virtual void doOpen() = 0;
    virtual void doClose() {}
    // Lets a subclass fill a deferred value (a blob read on demand) into v.
    // Values of the type set with setDeferredType are handed here when read; the subclass
    // replaces v (the stored cell) with the real value.
    virtual void resolveValue(int slot, int fieldIndex, QVariant& v) const { Q_UNUSED(slot) Q_UNUSED(fieldIndex) Q_UNUSED(v) }
    void setDeferredType(int metaTypeId) { m_deferredType = metaTypeId; }
    // Sets a value of the row being inserted without checks or events (generator values).
    void setNewRecordValue(int fieldIndex, const QVariant& value);
    // Called for a new row after onNewRecord could not be used (e.g. a generator value).
    virtual void initNewRecord() {}
    // Opens (state Browse) with the rows already stored: builds the view and moves first.
    void finishOpen();

    // Row storage: one vector per column, indexed by slot.
    enum class SlotStatus : quint8 { Unchanged, Modified, Inserted, Deleted, Dead, New };
    struct RowLog
    {
        std::vector<QVariant> old;  // original values (empty for an inserted row)
        quint64 seq = 0;            // order of the first change
        bool applied = false;       // the database holds this change already
        bool insertApplied = false; // an inserted row that the database holds
    };
    int slotCount() const { return int(m_status.size()); }
    SlotStatus slotStatus(int slot) const { return m_status[size_t(slot)]; }
    const QVariant& slotValue(int slot, int col) const { return (*m_store)[size_t(col)][size_t(slot)]; }
    QVariant& slotValueRef(int slot, int col)
    {
        detachStore();
        return (*m_store)[size_t(col)][size_t(slot)];
    }
    RowLog* rowLog(int slot);
    const RowLog* rowLog(int slot) const;
    std::unordered_map<int, RowLog>& rowLogs() { return m_logs; }
    // Pending slots in the order of their first change.
    std::vector<int> pendingSlots() const;
    void acceptSlot(int slot);   // the slot's change becomes permanent
    void revertSlot(int slot);   // the slot's change is undone
    // After changes to storage made by a subclass: rebuild the view, keep the current row.
    void rebuildView();
    int currentSlot() const;
    // Evaluates fields on the given slot instead of the current row while f runs.
    template <typename F> auto withSlot(int slot, F&& f) const
    {
        const int saved = m_evalSlot;
        m_evalSlot = slot;
        struct Restore { const DataSet* d; int s; ~Restore() { d->m_evalSlot = s; } } restore{this, saved};
        return f();
    }
    void notifyReset();
    void fire(const Event& e) { if (e) e(*this); }

private:
    friend class Field;
    struct SortColumn;
    struct Sorter;

    const QVariant& cellRef(int col) const;
    const QVariant& rawCell(int col) const;
    void setState(State s);
    void requireActive() const;
    void requireBrowse();
    void scrollTo(int row, bool fireEvents = true);
    void doInsert(bool appendAtEnd);
    void placeAfterPost(int slot);
    bool acceptsRow(int slot) const;
    const IndexDef* currentIndex() const;
    void checkTextLengths(int slot) const;
    void prepareSort();
    void refreshSortKey(int slot);
    bool slotLess(int a, int b) const;
    int findInView(int slot) const;
    QVariantList prepareKeys(const std::vector<int>& cols, const QVariantList& values, bool* impossible) const;
    bool matches(int slot, const std::vector<int>& cols, const QVariantList& keys, LocateOptions options) const;
    std::vector<int> fieldList(const QString& names) const;
    int newSlot();
    void detachStore();
    void killSlot(int slot);
    void emitChanged(int row) { if (!m_disableCount) Q_EMIT rowChanged(row); }
    void emitCurrent() { if (!m_disableCount) Q_EMIT currentChanged(m_cur); }
    void emitState() { if (!m_disableCount) Q_EMIT stateChanged(); }

    State m_state = State::Inactive;
    int m_tag = 0;
    std::vector<std::unique_ptr<Field>> m_fields;
    QHash<QString, int> m_fieldIndex;  // upper-case name -> index

    // Per column, per slot; shared with the datasets made by shareStoredRows until one of
    // them writes (detachStore).
    using Columns = std::vector<std::vector<QVariant>>;
    std::shared_ptr<Columns> m_store = std::make_shared<Columns>();
    std::vector<SlotStatus> m_status;           // per slot
    std::unordered_map<int, RowLog> m_logs;     // per changed slot
    quint64 m_seq = 0;
    bool m_logChanges = true;

    std::vector<int> m_view;  // slots in display order
    int m_cur = -1;           // position in m_view
    bool m_bof = true;
    bool m_eof = true;
    mutable int m_evalSlot = -1;

    std::vector<QVariant> m_buf;  // edit buffer
    bool m_modified = false;

    std::vector<IndexDef> m_indexes;
    QString m_indexName;
    QString m_indexFieldNames;
    IndexDef m_adhocIndex;
    std::vector<std::unique_ptr<SortColumn>> m_sortCols;

    FilterFunction m_filter;
    bool m_filtered = false;

    int m_disableCount = 0;
    int m_deferredType = -1;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DataSet::LocateOptions)
