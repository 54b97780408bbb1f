/*
 * Selects items whose text columns match a search text, replaces the text in the opened rows and
 * saves the result. Open builds the statement and binds one pattern per column, Replace walks the
 * rows and edits them in memory, and Save either hands the query to the save routine or reports
 * the texts that were too long. The calls share the query, the trimmed request and the list of
 * refused texts, so they must run in that order. The search is broader than the replacement: it
 * ignores case and knows wildcards, so a selected row may stay unchanged.
 */
#include "data/ZentaroFindAndReplace.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroDefaultValues.h"
#include "data/ZentaroDropdownFields.h"
#include "data/ZentaroItemRules.h"
#include "data/ZentaroSave.h"
#include "data/ZentaroSqlIdList.h"
#include "framework/HvxFunctions.h"
#include "platform/data/Query.h"

#include <QDate>
#include <QVariantList>

namespace {

// The sort columns a changed column brings along.
struct TDerived
{
    const char* column;
    const char* derived;
};
// Each source column appears once. A new pair also needs a look at renewDerived, whose last branch
// computes a catalogue number key for every column it does not name.
const TDerived kDerived[] = {
    {"NAME", "NAME_SORT"},
    {"SERIES", "SERIES_SORT"},
    {"DENOMINATION", "DENOMINATION_SORT"},
    {"WORLD_COINS_NUMBER", "WORLD_COINS_NUMBER_K"},
    {"CATALOG_NUMBER", "CATALOG_NUMBER_K"},
    {"CATALOG_NUMBER_2", "CATALOG_NUMBER_2_K"},
};

// Trims, uppercases and drops unknown or repeated names: " name", "NAME" and "ID" give just NAME.
// The names are put into the SQL text as they are, so this check against Columns() is what keeps
// other text out of the statement. SelectSql and Open both use it, which keeps the number of
// placeholders equal to the number of bound values.
QStringList usableFields(const QStringList& AFields)
{
    QStringList fields;
    for (const QString& f : AFields) {
        const QString column = f.trimmed().toUpper();
        if (FindAndReplace::Columns().contains(column) && !fields.contains(column))
            fields << column;
    }
    return fields;
}

// The sort key of a name or series as an item save stores it.
QString sortKey(const QString& AText)
{
    const QString key = GetSortName(AText);
    // A blank key is returned as it is, since there is no first letter to raise.
    return key.trimmed().isEmpty() ? key : DefaultValues::UpperFirstLetter(key);
}

// Call it after the new text is set and while the row is being edited: it reads the text back from
// the row and writes to the same row. A column without a sort column passes through without
// effect.
void renewDerived(DataSet& ARow, const QString& AColumn)
{
    const QString text = ARow.fieldByName(AColumn).asString();
    for (const TDerived& d : kDerived) {
        if (AColumn != QLatin1String(d.column))
            continue;
        // The field exists in the row because SelectSql adds the derived column for every ticked
        // source column.
        Field& derived = ARow.fieldByName(QString::fromLatin1(d.derived));
        if (AColumn == QLatin1String("NAME") || AColumn == QLatin1String("SERIES"))
            derived.setAsString(sortKey(text));
        else if (AColumn == QLatin1String("DENOMINATION"))
            derived.setValue(DropdownFields::DenominationSortValue(text));
        else
            derived.setValue(ItemRules::CatalogNumberKey(text));
    }
}

// The reconcile line of a refused row, as the save convention writes them.
QString refusedLine(const DataSet& ARow, const Field& AField, const QString& AText)
{
    // Gives a line ending such as "ID 12: NAME takes at most 50 characters; the new text has 53."
    return TDMZentaro::tr("DataSet: ") + ARow.objectName() + QStringLiteral(", ") + TDMZentaro::tr("UpdateKind: ")
        + UpdateKindName(DataSet::UpdateStatus::Modified) + QStringLiteral(", \r\n") + TDMZentaro::tr("Error Message: ")
        + QStringLiteral("ID %1: %2 takes at most %3 characters; the new text has %4.")
              .arg(ARow.fieldByName(QStringLiteral("ID")).asString(), AField.fieldName())
              .arg(AField.size())
              .arg(Field::textLength(AText));
}

} // namespace

namespace FindAndReplace {

const QStringList& Columns()
{
    static const QStringList columns = {
        QStringLiteral("NAME"), QStringLiteral("SERIES"), QStringLiteral("DENOMINATION"), QStringLiteral("CURRENCY"),
        QStringLiteral("WORLD_COINS_NUMBER"), QStringLiteral("CATALOG_NUMBER"), QStringLiteral("CATALOG_NUMBER_2"),
        QStringLiteral("DISTRIBUTION"), QStringLiteral("MINT"), QStringLiteral("COMPOSITION"),
        QStringLiteral("COMPOSITION_DETAILS"), QStringLiteral("WEIGHT"), QStringLiteral("DIAMETER"),
        QStringLiteral("EDGE"), QStringLiteral("SHAPE"), QStringLiteral("RIM"), QStringLiteral("ORIENTATION"),
        QStringLiteral("MOTIF_OBVERSE"), QStringLiteral("MOTIF_REVERSE"), QStringLiteral("PCGS_CODE"),
        QStringLiteral("CUSTOM_CODE"), QStringLiteral("RARITY_SCALE"), QStringLiteral("FIND_LOCATION"),
        QStringLiteral("INDEX_CUSTOM"), QStringLiteral("GROUP_NAME"), QStringLiteral("CUSTOM1"),
        QStringLiteral("CUSTOM2"), QStringLiteral("CUSTOM3"), QStringLiteral("DESCRIPTION"), QStringLiteral("NOTE"),
        QStringLiteral("WEB_LINK1"), QStringLiteral("WEB_LINK2"),
    };
    return columns;
}

// The search text "50" gives "50%", "%50" or "%50%". Contains leaves the switch and takes the last
// return.
QString Pattern(const QString& AFindText, TFindReplaceType AType)
{
    const QString f = AFindText.trimmed();
    switch (AType) {
    case TFindReplaceType::StartsWith: return f + QLatin1Char('%');
    case TFindReplaceType::EndsWith: return QLatin1Char('%') + f;
    case TFindReplaceType::Contains: break;
    }
    return QLatin1Char('%') + f + QLatin1Char('%');
}

QString SelectSql(const TFindAndReplaceRequest& ARequest)
{
    const QStringList fields = usableFields(ARequest.fields);
    if (fields.isEmpty())
        return {};
    // SYNC and RECORD_LAST_EDIT are selected because Replace writes them, and ID because it is the
    // key the changed rows are saved by.
    QStringList columns = {QStringLiteral("COL.ID"), QStringLiteral("COL.SYNC"), QStringLiteral("COL.RECORD_LAST_EDIT")};
    QStringList terms;
    for (const QString& f : fields) {
        columns << QStringLiteral("COL.") + f;
        // One placeholder per column, in the order of the fields. The terms are joined with OR, so
        // a match in one column selects the row.
        terms << QStringLiteral("(COL.%1 COLLATE UNICODE_CI LIKE ?)").arg(f);
    }
    for (const TDerived& d : kDerived)
        if (fields.contains(QLatin1String(d.column)))
            columns << QStringLiteral("COL.") + QString::fromLatin1(d.derived);
    const QString match = QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');

    QString scope;
    switch (ARequest.scope) {
    case TFindReplaceScope::MainFormRecords: {
        QString where = ARequest.mainFormFilter.trimmed();
        // The keyword is cut off so that the condition can be combined with the match. The
        // parentheses added below matter: in "(A OR B) AND (match)" they keep the OR of the filter
        // from letting in rows that don't match.
        if (where.startsWith(QLatin1String("WHERE"), Qt::CaseInsensitive))
            where = where.mid(5).trimmed();
        if (!where.isEmpty())
            scope = QLatin1Char('(') + where + QLatin1Char(')');
        break;
    }
    case TFindReplaceScope::AllRecords: break;
    case TFindReplaceScope::SelectedRecords: {
        // Texts that are no whole number drop out here, so a list made up of such texts ends as an
        // empty one too.
        const QList<qint64> ids = SqlIdList::WholeNumbers(ARequest.itemIds);
        // No selected item selects nothing rather than everything.
        scope = ids.isEmpty() ? QStringLiteral("(1 = 0)") : SqlIdList::InCondition(QStringLiteral("COL.ID"), ids);
        break;
    }
    }
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM CON_COLLECTION COL WHERE ")
        + (scope.isEmpty() ? match : scope + QStringLiteral(" AND ") + match) + QStringLiteral(" ORDER BY COL.ID");
}

QString ReplaceExact(const QString& AText, const QString& AFind, const QString& AReplace)
{
    // QString::replace with an empty search text would insert the replacement around every
    // character.
    if (AFind.isEmpty())
        return AText;
    QString text = AText;
    // Inserted text is not searched again: replacing "a" with "aa" turns "ab" into "aab" and ends.
    return text.replace(AFind, AReplace, Qt::CaseSensitive);
}

} // namespace FindAndReplace

TZentaroFindAndReplace::TZentaroFindAndReplace(Connection* AConnection)
    : m_query(std::make_unique<Query>()), m_conn(AConnection)
{
    m_query->setObjectName(QStringLiteral("tabCollectionList"));
}

// Defined here because Query is only declared in the header, and unique_ptr needs the complete
// type to delete it.
TZentaroFindAndReplace::~TZentaroFindAndReplace() = default;

int TZentaroFindAndReplace::Open(const TFindAndReplaceRequest& ARequest)
{
    // Drops the unsaved changes of an earlier run before the query gets a new statement.
    Close();
    m_request = ARequest;
    m_request.findText = ARequest.findText.trimmed();
    m_request.replaceText = ARequest.replaceText.trimmed();
    m_fields = usableFields(ARequest.fields);
    m_changed = 0;
    const QString sql = FindAndReplace::SelectSql(m_request);
    // An empty search text would give the pattern "%%", which matches every text that is not null.
    // The query stays closed in this case, so a following Replace returns 0.
    if (sql.isEmpty() || m_request.findText.isEmpty())
        return 0;
    // A connection given to the constructor goes first, then the second connection of the data
    // module.
    Connection* conn = m_conn ? m_conn : (DMZentaro ? DMZentaro->FDConnection2 : nullptr);
    if (!conn)
        throw EError(QStringLiteral("No database is open."));
    if (DMZentaro)
        DMZentaro->DefineDataSet(*m_query, QStringLiteral("CON_COLLECTION"), QStringLiteral("CON_COLLECTION_ID_GEN"), sql, conn);
    else {
        // Without the data module the query is told here which table and key its changes are
        // written to.
        m_query->setUpdateTable(QStringLiteral("CON_COLLECTION"));
        m_query->setKeyFields(QStringLiteral("ID"));
        m_query->setConnection(conn);
        m_query->setSQL(sql);
    }
    const QString pattern = FindAndReplace::Pattern(m_request.findText, m_request.type);
    QVariantList params;
    // The same pattern is bound once for each placeholder that SelectSql wrote.
    for (int i = 0; i < m_fields.size(); ++i)
        params << pattern;
    m_query->setParams(params);
    m_query->open();
    return m_query->recordCount();
}

int TZentaroFindAndReplace::Replace(const Progress& AProgress)
{
    m_changed = 0;
    m_refused.clear();
    Query& q = *m_query;
    if (!q.active())
        return 0;
    const QString& find = m_request.findText;
    const QString& replace = m_request.replaceText;
    // Read once, so all records of a run get the same date even if it passes midnight.
    const QDate today = QDate::currentDate();
    // The fields are looked up once, after the query is open, and reused for every row.
    std::vector<Field*> fields;
    for (const QString& f : m_fields)
        fields.push_back(&q.fieldByName(f));
    const int total = q.recordCount();
    int done = 0;
    q.first();
    while (!q.eof()) {
        bool edited = false;
        bool refused = false;
        for (Field* f : fields) {
            if (f->isNull())
                continue;
            const QString before = f->asString();
            // The row may have been selected by another column or by different case: "dollar"
            // finds "Dollar" but does not replace it.
            if (!before.contains(find, Qt::CaseSensitive))
                continue;
            const QString after = FindAndReplace::ReplaceExact(before, find, replace);
            // A text longer than its column is refused as the engine would refuse it; the
            // save then fails and writes nothing.
            if (f->size() > 0 && Field::textLength(after) > f->size()) {
                m_refused << refusedLine(q, *f, after);
                refused = true;
                // Goes on with the next column, so every text that is too long gets its own line
                // in the message.
                continue;
            }
            // The row enters edit mode at its first real change; rows without one are not marked
            // or stamped and stay out of the save.
            if (!edited) {
                q.edit();
                edited = true;
            }
            f->setAsString(after);
            renewDerived(q, f->fieldName());
        }
        if (edited) {
            q.fieldByName(QStringLiteral("SYNC")).setAsInteger(1);
            q.fieldByName(QStringLiteral("RECORD_LAST_EDIT")).setAsDate(today);
            q.post();
        }
        // Refused rows count as well. Callers save only when the count is above 0, so a run with
        // nothing but refusals still reaches Save, which reports them.
        if (edited || refused)
            ++m_changed;
        ++done;
        if (AProgress && !AProgress(done, total, m_changed)) {
            // Stopping drops the changes of all rows so far, not just the current one, and the
            // refusals with them, so a later Save has nothing to report.
            CancelChanges(q);
            m_changed = 0;
            m_refused.clear();
            return -1;
        }
        q.next();
    }
    return m_changed;
}

void TZentaroFindAndReplace::Save(const QString& AFormName)
{
    Query& q = *m_query;
    if (!m_refused.isEmpty()) {
        // The lines are copied and the pending changes dropped before the exception leaves, so the
        // object holds no remains of the failed run.
        const QStringList refused = m_refused;
        m_refused.clear();
        CancelChanges(q);
        throw EError(TZentaroSave::FailureText(AFormName, refused, QString()));
    }
    TZentaroSave save(AFormName, {&q});
    // Saves on the connection the rows were read from, which may be the one given to the
    // constructor.
    save.setConnection(q.connection());
    save.run();
}

// Does nothing on a closed query, so it may be called repeatedly and before the first Open.
void TZentaroFindAndReplace::Close()
{
    if (m_query->active()) {
        CancelChanges(*m_query);
        m_query->close();
    }
}
