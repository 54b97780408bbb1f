/*
 * Carries out database writes as units that either commit and announce their tables or roll back
 * and raise. TZentaroTransaction wraps a connection's explicit transaction or one it owns on a
 * bare attachment. TZentaroSave builds on it: run freezes the datasets, opens the guard, lets the
 * steps call apply and exec, commits, and then passes through finish whether the save failed or
 * not. Both collect table names through noteTable and hand them to announce after the commit. The
 * free functions at the end cancel edits, post single rows and show errors for window commands.
 */
#include "data/ZentaroSave.h"

#include "data/ZentaroKnownDatabases.h"
#include "framework/HvxInteraction.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("TDMZentaro", text);
}

const QString kCrLf = QStringLiteral("\r\n");

// Trimming and upper-casing make " con_keywords " and "CON_KEYWORDS" one entry, so a table written
// several times is announced once.
void noteTable(QStringList& ATables, const QString& ATable)
{
    const QString table = ATable.trimmed().toUpper();
    if (!table.isEmpty() && !ATables.contains(table))
        ATables << table;
}

// Announces a committed write on the database file of AParams. Only a write on the open
// database is news: one on a file being created or a copy of it is not.
void announce(const QStringList& ATables, const fb::ConnectParams& AParams)
{
    if (ATables.isEmpty() || !DMZentaro || !DMZentaro->FDConnection1->connected())
        return;
    const QString open = DMZentaro->FDConnection1->params().database;
    if (AParams.database == open || SameDatabasePath(AParams.database, open))
        DMZentaro->AnnounceTablesChanged(ATables);
}

} // namespace

QString StatementTable(const QString& ASQL)
{
    // UPDATE OR INSERT INTO has to stand before plain UPDATE: the other way round, UPDATE would
    // match first and "OR" would be captured as the table name.
    static const QRegularExpression statement(
        QStringLiteral("^\\s*(?:INSERT\\s+INTO|UPDATE\\s+OR\\s+INSERT\\s+INTO|UPDATE|DELETE\\s+FROM|MERGE\\s+INTO)"
                       "\\s+(\"[^\"]+\"|[A-Z][A-Z0-9_$]*)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = statement.match(ASQL);
    if (!m.hasMatch())
        return QString();
    const QString name = m.captured(1);
    // "delete from con_keywords where ..." gives CON_KEYWORDS; a quoted name loses its quotes and
    // keeps its case.
    return name.startsWith(QLatin1Char('"')) ? name.mid(1, name.size() - 2) : name.toUpper();
}

// ---------------------------------------------------------------------------------------------
// The scoped transaction

TZentaroTransaction::TZentaroTransaction(Connection& AConnection) : m_conn(&AConnection)
{
    m_conn->startTransaction();
    // Set after the start: if startTransaction raises, the object was never built and no
    // destructor runs for it.
    m_open = true;
}

TZentaroTransaction::TZentaroTransaction(fb::Attachment& AAttachment, fb::TxMode AMode)
    : m_att(&AAttachment), m_own(AAttachment.startTransaction(AMode))
{
    m_open = true;
}

// Swallows a failing rollback, because an exception leaving a destructor, above all during
// unwinding, would end the program.
TZentaroTransaction::~TZentaroTransaction()
{
    try {
        rollback();
    } catch (...) {
    }
}

fb::Attachment& TZentaroTransaction::attachment() const { return m_att ? *m_att : m_conn->attachment(); }

fb::Transaction* TZentaroTransaction::get() const
{
    if (!m_open)
        throw DataSetError(QStringLiteral("The transaction has ended"));
    if (m_own)
        return m_own.get();
    // Asked from the connection on each call and not stored, since the connection can end its
    // transaction without this guard knowing.
    fb::Transaction* tx = m_conn->transaction();
    if (!tx)
        throw DataSetError(QStringLiteral("The transaction has ended"));
    return tx;
}

bool TZentaroTransaction::active() const
{
    if (!m_open)
        return false;
    return m_own ? m_own->isActive() : m_conn->inTransaction();
}

int TZentaroTransaction::exec(const QString& ASQL, const QVariantList& AParams)
{
    // get() raises once the guard is closed, so no statement runs outside the transaction. A
    // statement that changed 0 rows notes no table.
    const int rows = m_own ? m_att->execute(ASQL, AParams, get()) : m_conn->attachment().execute(ASQL, AParams, get());
    if (rows > 0)
        noteTable(m_tables, StatementTable(ASQL));
    return rows;
}

void TZentaroTransaction::wrote(const QString& ATable)
{
    noteTable(m_tables, ATable);
}

void TZentaroTransaction::commitAndAnnounce(const fb::EngineCallRunner& ARunner)
{
    // A transaction that ended behind the guard's back (its connection closed) wrote nothing.
    if (!active())
        throw DataSetError(QStringLiteral("The transaction ended before its commit"));
    if (m_own)
        m_own->commit(ARunner);
    else
        m_conn->commit(ARunner);
    // Cleared only after the commit returned: a commit that raises leaves it true, so the
    // destructor rolls back. It is cleared before announcing, so an exception from there starts no
    // rollback of committed work.
    m_open = false;
    announce(m_tables, m_own ? m_att->params() : m_conn->params());
}

void TZentaroTransaction::rollback()
{
    if (!m_open)
        return;
    // Cleared first, so a rollback that raises is not tried a second time by the destructor.
    m_open = false;
    if (m_own) {
        if (m_own->isActive())
            m_own->rollback();
    } else {
        m_conn->rollback();
    }
}

// ---------------------------------------------------------------------------------------------
// The save

TZentaroSave::TZentaroSave(const QString& AFormName, std::initializer_list<DataSet*> ADataSets)
    : TZentaroSave(AFormName, std::vector<DataSet*>(ADataSets))
{
}

TZentaroSave::TZentaroSave(const QString& AFormName, const std::vector<DataSet*>& ADataSets) : m_form(AFormName)
{
    for (DataSet* ds : ADataSets)
        involve(ds);
}

// Releases the views if run was left by an exception before finish had done so.
TZentaroSave::~TZentaroSave()
{
    if (m_frozen)
        finish();
}

// A dataset is held once, so its disableControls and enableControls calls stay paired. One that
// joins while the save runs is frozen here, because finish releases every dataset in the list. The
// list holds QPointers, so a dataset destroyed meanwhile reads as null and is skipped.
void TZentaroSave::involve(DataSet* ADataSet)
{
    if (!ADataSet)
        return;
    for (const auto& ds : m_dataSets)
        if (ds == ADataSet)
            return;
    m_dataSets.emplace_back(ADataSet);
    if (m_frozen)
        ADataSet->disableControls();
}

Connection& TZentaroSave::connection() const
{
    if (m_conn)
        return *m_conn;
    if (!DMZentaro)
        throw DataSetError(QStringLiteral("No database module"));
    return *DMZentaro->FDConnection1;
}

QString TZentaroSave::FailureText(const QString& AFormName, const QStringList& AReconcileErrors,
                                  const QString& AExceptionMessage)
{
    if (AReconcileErrors.isEmpty())
        return AExceptionMessage;
    QString text = tr("Error at Applying Data.") + kCrLf + tr("Form: ") + AFormName + kCrLf;
    for (const QString& line : AReconcileErrors)
        text += line + kCrLf;
    return text;
}

void TZentaroSave::run(const Steps& ASteps)
{
    // Starts each run with an empty list, so a second run of the same object does not announce the
    // tables of the first.
    m_tables.clear();
    for (const auto& ds : m_dataSets)
        if (ds)
            ds->disableControls();
    m_frozen = true;
    if (DMZentaro)
        DMZentaro->FReconcileErrors.clear();

    bool failed = false;
    QString failure;
    auto cancelAll = [this] {
        for (const auto& ds : m_dataSets)
            if (ds)
                CancelChanges(*ds);
    };
    try {
        // The guard rolls back before the catch below runs: the rows an apply of this save
        // wrote become pending again, so the cancel takes memory back to what the database holds.
        TZentaroTransaction tx(connection());
        if (ASteps) {
            ASteps(*this);
        } else {
            // Datasets that are not a Query have nothing applied here, yet they are still frozen,
            // cancelled on failure and released with the others.
            for (std::size_t i = 0; i < m_dataSets.size(); ++i)
                if (auto* q = qobject_cast<Query*>(m_dataSets[i].data()))
                    apply(*q);
        }
        tx.commitAndAnnounce(commitRunner);  // the save announces its own tables below, after finish()
    } catch (const std::exception& e) {
        failed = true;
        // The text has to be built here, because finish() clears FReconcileErrors.
        failure = FailureText(m_form, DMZentaro ? DMZentaro->FReconcileErrors : QStringList(), ExceptionMessage(e));
        cancelAll();
    } catch (...) {
        failed = true;
        failure = FailureText(m_form, DMZentaro ? DMZentaro->FReconcileErrors : QStringList(), tr("Unknown error"));
        cancelAll();
    }
    // Comes before both the throw and the announcement, so the caller's error handling and the
    // observers of the tables find the views released.
    finish();
    if (failed)
        throw EError(failure);
    announce(m_tables, connection().params());
}

void TZentaroSave::apply(Query& ADataSet)
{
    involve(&ADataSet);
    // An apply on another connection would commit on its own, outside this save.
    if (ADataSet.connection() != &connection())
        throw DataSetError(QStringLiteral("%1: %2 is not on the connection of the save")
                               .arg(m_form, ADataSet.objectName()));
    // Read before the apply, since the updates no longer count as pending once they are applied
    // and marked; it decides whether the table is noted.
    const bool pending = ADataSet.updatesPending();
    if (ADataSet.applyUpdates(0) > 0)
        throw EError(ApplyErrorText(m_form, ADataSet.objectName()));
    ADataSet.commitUpdates();
    if (pending)
        noteTable(m_tables, ADataSet.updateTable());
}

int TZentaroSave::exec(const QString& ASQL, const QVariantList& AParams)
{
    // Runs on the connection whose transaction run has opened, so it commits or rolls back
    // together with the applies around it.
    const int rows = connection().execSQL(ASQL, AParams);
    if (rows > 0)
        noteTable(m_tables, StatementTable(ASQL));
    return rows;
}

void TZentaroSave::wrote(const QString& ATable)
{
    noteTable(m_tables, ATable);
}

void TZentaroSave::finish()
{
    if (DMZentaro)
        DMZentaro->FReconcileErrors.clear();
    // Runs while the views are still frozen, so they come back with the lookup lists already
    // reopened. An error is shown and not raised, because the outcome of the save is already
    // settled.
    if (reopenLookups) {
        try {
            reopenLookups();
        } catch (const std::exception& e) {
            ShowError(ExceptionMessage(e));
        }
    }
    if (m_frozen) {
        // Cleared before the release, so the destructor does not call finish a second time.
        m_frozen = false;
        for (const auto& ds : m_dataSets)
            if (ds)
                ds->enableControls();
    }
}

// ---------------------------------------------------------------------------------------------

void CancelChanges(DataSet& ADataSet, bool ACancelUpdates)
{
    // The open edit is dropped before the cached updates. Exceptions are swallowed because this
    // runs inside catch blocks, where a new one would replace the error being reported.
    try {
        if (ADataSet.isEditing())
            ADataSet.cancel();
        if (ACancelUpdates)
            ADataSet.cancelUpdates();
    } catch (...) {
    }
}

QString PostingErrorText(const QString& AFormName, const DataSet& ADataSet, const QString& AMessage)
{
    return tr("Error at Posting Data.") + kCrLf + tr("Form: ") + AFormName + QStringLiteral(", ") + tr("DataSet: ")
           + ADataSet.objectName() + kCrLf + tr("Error Message: ") + AMessage;
}

void PostRecord(const QString& AFormName, DataSet& ADataSet, bool ACancelUpdates)
{
    try {
        ADataSet.post();
    } catch (const std::exception& e) {
        // The message is composed before the cancel, while the dataset is still in the state that
        // was refused.
        const QString text = PostingErrorText(AFormName, ADataSet, ExceptionMessage(e));
        CancelChanges(ADataSet, ACancelUpdates);
        throw EError(text);
    }
}

// Returns false after showing the error, so a caller can stop follow-up work such as closing its
// window. Exceptions not derived from std::exception get a general text.
bool RunCommand(const std::function<void()>& ACommand)
{
    try {
        ACommand();
        return true;
    } catch (const std::exception& e) {
        ShowError(ExceptionMessage(e));
    } catch (...) {
        ShowError(tr("Unknown error"));
    }
    return false;
}
