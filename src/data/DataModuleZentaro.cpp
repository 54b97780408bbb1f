/*
 * Opens a collection database and keeps the module's tables, switches and ids in step with it.
 * SetConnection opens the main connection, whose connect hook loads the database row, upgrades the
 * schema, looks after index statistics and reads the settings tables; the second connection
 * follows on the same file. A hook before disconnecting stops the background check and drops what
 * belonged to the old file. Edits go through cached updates: refused rows are collected as text in
 * FReconcileErrors, and the caller decides from the error count whether to throw or to cancel.
 */
#include "data/DataModuleZentaro.h"

#include "data/ZentaroDataBaseUpgrade.h"
#include "data/ZentaroIndexStatistics.h"
#include "data/ZentaroKnownDatabases.h"
#include "data/ZentaroSave.h"
#include "data/ZentaroSchemaServices.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/firebird/FirebirdLockFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <utility>

TDMZentaro* DMZentaro = nullptr;

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("TDMZentaro", text);
}

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

// The three known types carry their text as a QString, which is taken as it is; what() of any
// other exception is read as UTF-8. A new exception type with its own message() needs a branch
// here, or only its what() text is shown.
QString ExceptionMessage(const std::exception& e)
{
    if (const auto* x = dynamic_cast<const fb::Error*>(&e))
        return x->message();
    if (const auto* x = dynamic_cast<const DataSetError*>(&e))
        return x->message();
    if (const auto* x = dynamic_cast<const EError*>(&e))
        return x->message();
    return QString::fromUtf8(e.what());
}

bool ZentaroDatabaseOpen()
{
    return DMZentaro && DMZentaro->DatabaseOpen();
}

QString UpdateKindName(DataSet::UpdateStatus AKind)
{
    // No default branch, so a compiler can warn when a status is added; Unchanged leaves the
    // switch and shares the final return.
    switch (AKind) {
    case DataSet::UpdateStatus::Inserted: return QStringLiteral("rsInserted");
    case DataSet::UpdateStatus::Modified: return QStringLiteral("rsModified");
    case DataSet::UpdateStatus::Deleted: return QStringLiteral("rsDeleted");
    case DataSet::UpdateStatus::Unchanged: break;
    }
    return QStringLiteral("rsUnchanged");
}

QString ApplyErrorText(const QString& AFormName, const QString& ADataSetName)
{
    return tr("Error at Applying Data.") + kCrLf + tr("Form: ") + AFormName + QStringLiteral(", ") + tr("DataSet: ")
        + ADataSetName;
}

// ---------------------------------------------------------------------------------------------
// Command objects

int SqlCommand::execute(const QString& sql, const QVariantList& params)
{
    if (!m_conn)
        throw DataSetError(QStringLiteral("SqlCommand: no connection"));
    return m_conn->execSQL(sql, params);
}

QVariant SqlCommand::scalar(const QString& sql, const QVariantList& params)
{
    if (!m_conn)
        throw DataSetError(QStringLiteral("SqlCommand: no connection"));
    return m_conn->execSQLScalar(sql, params);
}

fb::ScriptResult SqlScriptRunner::execute(const QString& script)
{
    if (!m_conn)
        throw DataSetError(QStringLiteral("SqlScriptRunner: no connection"));
    // The script runs directly on the attachment of the connection, not through its execSQL as
    // single commands do.
    return fb::runScript(m_conn->attachment(), script);
}

// ---------------------------------------------------------------------------------------------
// The module

TDMZentaro::TDMZentaro(QObject* parent)
    : QObject(parent), m_indexStatistics(std::make_unique<TZentaroIndexStatisticsCheck>())
{
    setObjectName(QStringLiteral("DMZentaro"));
    FDConnection1 = new Connection(this);
    FDConnection1->setObjectName(QStringLiteral("FDConnection1"));
    FDConnection2 = new Connection(this);
    FDConnection2->setObjectName(QStringLiteral("FDConnection2"));
    // Only FDCommand2 works on the second connection; the script runner and the tables made below
    // use the first.
    FDCommand1.setConnection(FDConnection1);
    FDCommand2.setConnection(FDConnection2);
    FDScript1.setConnection(FDConnection1);

    // makeQuery attaches each table to FDConnection1, so these calls must come after that
    // connection is created.
    tabDatabaseInfo = makeQuery("tabDatabaseInfo");
    tabStatistics = makeQuery("tabStatistics");
    tabDefaultValues = makeQuery("tabDefaultValues");
    tabSynchroParameters = makeQuery("tabSynchroParameters");
    tabTemp = makeQuery("tabTemp");
    tabTemp2 = makeQuery("tabTemp2");
    tabTemp3 = makeQuery("tabTemp3");
    tabTemp4 = makeQuery("tabTemp4");
    tabTemp5 = makeQuery("tabTemp5");
    tabTemp6 = makeQuery("tabTemp6");
    tabTemp7 = makeQuery("tabTemp7");
    tabTemp8 = makeQuery("tabTemp8");
    tabTemp9 = makeQuery("tabTemp9");
    tabTemp10 = makeQuery("tabTemp10");
    tabTemp11 = makeQuery("tabTemp11");
    tabTemp12 = makeQuery("tabTemp12");
    tabTemp13 = makeQuery("tabTemp13");

    // Every successful opening of the main connection runs the whole connect sequence; an
    // exception from it reaches the handlers in SetConnection.
    FDConnection1->afterConnect = [this](Connection&) { FDConnection1AfterConnect(); };
    // The module's rows describe the open database only.
    FDConnection1->beforeDisconnect = [this](Connection&) {
        // The statistics check behind the window reads this file: it ends first.
        m_indexStatistics->stop();
        // Without this, a check still waiting for its start would be carried over to the next
        // database.
        m_indexStatisticsDue = false;
        for (Query* q : {tabDatabaseInfo, tabStatistics, tabDefaultValues, tabSynchroParameters})
            q->close();
        FDatabaseID.clear();
    };

    SetValuesDefault();
    // The first module made becomes the global one; a further instance leaves the pointer alone.
    if (!DMZentaro)
        DMZentaro = this;
}

TDMZentaro::~TDMZentaro()
{
    // The hooks go first so that closing the connections no longer calls back into a module being
    // destroyed. The background check, which the hook would have stopped, is therefore stopped
    // here directly.
    FDConnection1->afterConnect = nullptr;
    FDConnection1->beforeDisconnect = nullptr;
    m_indexStatistics->stop();
    // An exception that leaves a destructor ends the program, so a failed close is swallowed.
    try {
        FDConnection1->close();
        FDConnection2->close();
    } catch (...) {
    }
    if (DMZentaro == this)
        DMZentaro = nullptr;
}

Query* TDMZentaro::makeQuery(const char* name)
{
    // The module is the parent, so Qt deletes the query with it.
    auto* q = new Query(this);
    q->setObjectName(QString::fromLatin1(name));
    q->setConnection(FDConnection1);
    return q;
}

void TDMZentaro::SetValuesDefault()
{
    FReconcileErrors.clear();
    msPicFromDevice.clear();
    FDatabaseName.clear();
    FDatabasePath.clear();
    FDatabaseID.clear();
}

// Builds the parameters for both connections and for the background check, so all of them log in
// alike. An empty user becomes SYSDBA, and a lock timeout of 0 or less leaves the default of
// ConnectParams in place.
fb::ConnectParams TDMZentaro::ConnectParamsFor(const QString& APath)
{
    fb::ConnectParams p;
    p.database = APath.trimmed();
    p.user = Settings->DatabaseUser.isEmpty() ? QStringLiteral("SYSDBA") : Settings->DatabaseUser;
    p.password = Settings->DatabasePassword;
    p.charset = QStringLiteral("UTF8");
    if (Settings->DatabaseLockTimeout > 0)
        p.lockTimeoutSeconds = Settings->DatabaseLockTimeout;
    return p;
}

QString TDMZentaro::DatabaseInUseMessage(const QString& APath)
{
    return tr("The collection \"%1\" is open in another program. Close it there first, then open it here again.")
        .arg(QDir::toNativeSeparators(APath.trimmed()));
}

// A positive setting overrides the built-in minimum; UpgradeDatabaseToCurrentVersion refuses a
// database below this number.
int TDMZentaro::ExpectedDatabaseVersion()
{
    return Settings->DatabaseVersion > 0 ? Settings->DatabaseVersion : 110;
}

// Opens ADatabase or, when it is blank, the main database of the known list. Errors are shown here
// and not passed on; the result tells whether the main connection is open at the end.
bool TDMZentaro::SetConnection(const QString& ADatabase)
{
    QString path;
    if (!ADatabase.trimmed().isEmpty()) {
        path = ADatabase;
    } else {
        if (Settings->UserStuffPath.isEmpty()) {
            Settings->UserStuffPath = GetMyDocumentsFolder() + QStringLiteral("/Zentaro/");
            // A folder that can't be made is forgotten again, so the block below is skipped and
            // the next call starts anew.
            if (!QDir().mkpath(Settings->UserStuffPath))
                Settings->UserStuffPath.clear();
        }
        if (!Settings->UserStuffPath.isEmpty()) {
            Settings->IniDatabaseUserSettings = Settings->UserStuffPath + QStringLiteral("Database.ini");
            path = MainDatabaseFromList();
        }
    }

    // A blank path or one that is no file changes nothing: the database open so far stays open,
    // and the result is then true although the requested one was not opened.
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty() || !QFileInfo(trimmed).isFile())
        return DatabaseOpen();

    const QFileInfo info(trimmed);
    FDatabaseName = info.fileName();
    FDatabasePath = info.absolutePath();
    // The path always ends with a slash so that path and name can simply be joined, as
    // StartIndexStatisticsCheck does. A root folder already ends with one, hence the test.
    if (!FDatabasePath.endsWith(u'/'))
        FDatabasePath += u'/';

    try {
        // Closing comes before the new parameters and, through the disconnect hook, drops the rows
        // and the id of the former database.
        FDConnection1->close();
        FDConnection1->setParams(ConnectParamsFor(trimmed));
        FDConnection1->open();  // runs the connect sequence
        // Reached only when the connect sequence has gone through. If that throws, this connection
        // may still be on the former file, which the general handler below deals with.
        FDConnection2->close();
        FDConnection2->setParams(ConnectParamsFor(trimmed));
        FDConnection2->open();
        // Both test the stored version first: after the connect sequence they change nothing.
        UpgradeDatabaseToCurrentVersion();
        UpdateDatabaseLastRun();
    } catch (const EDatabaseVersionError& e) {
        // A database the program cannot work with is not left open.
        FDConnection2->close();
        FDConnection1->close();
        ShowError(tr("Error at Opening Database.") + kCrLf + tr("Error Message: ") + e.message());
    } catch (const std::exception& e) {
        // The second connection never stays on another file than the main one.
        if (!DatabaseOpen())
            FDConnection2->close();
        // A file held by another program gets its own message, which tells the user what to do;
        // every other failure shows the error text.
        const auto* engine = dynamic_cast<const fb::Error*>(&e);
        if (engine && fb::isDatabaseInUse(*engine))
            ShowError(DatabaseInUseMessage(trimmed));
        else
            ShowError(tr("Error at Opening Database.") + kCrLf + tr("Error Message: ") + ExceptionMessage(e));
    }
    return DatabaseOpen();
}

// The order matters: the upgrade comes before the tables that depend on the current schema, and if
// it throws, none of the later steps run. DATABASE_GUID is read last, from the row as it stands
// after the upgrade.
void TDMZentaro::FDConnection1AfterConnect()
{
    SetDataSetDatabaseInfo();
    // Reset for every connection, so that the condition ids are checked once in each database
    // opened.
    FConditionIdsChecked = false;
    UpgradeDatabaseToCurrentVersion();
    if (FIndexStatisticsBehind) {
        // The items' half is one look into the catalogue; the children's half reads tables and
        // waits for the window (StartIndexStatisticsCheck).
        try {
            // A recompute covers every index, so the children's check is left waiting only when
            // the items' statistics are in order. A failure is merely logged and the opening goes
            // on.
            if (ItemKeyStatisticsStale(FDConnection1->attachment()))
                RecomputeIndexStatistics(FDConnection1->attachment());
            else
                m_indexStatisticsDue = true;
        } catch (const std::exception& e) {
            qWarning("index statistics not recomputed: %s", e.what());
        }
    } else {
        RefreshIndexStatistics();
    }
    UpdateDatabaseLastRun();
    SetDataSetStatistics();
    SetDataSetDefaultValues();
    SetSynchroParameters();
    MngDatabaseDeleteTriggers(true);
    FDatabaseID = tabDatabaseInfo->active() && !tabDatabaseInfo->isEmpty()
        ? tabDatabaseInfo->fieldByName(QStringLiteral("DATABASE_GUID")).asString().trimmed()
        : QString();
}

// Does both halves of the check at once and waits for the result, unlike the path that leaves the
// children's half to StartIndexStatisticsCheck.
void TDMZentaro::RefreshIndexStatistics()
{
    // Only a help to the engine's plans: a failure leaves the database usable as it was.
    try {
        fb::Attachment& att = FDConnection1->attachment();
        if (ItemKeyStatisticsStale(att) || ChildKeyStatisticsStale(att)) {
            // Every index is recomputed: a check behind the window has nothing left to do.
            m_indexStatistics->stop();
            m_indexStatisticsDue = false;
            RecomputeIndexStatistics(att);
        }
    } catch (const std::exception& e) {
        qWarning("index statistics not recomputed: %s", e.what());
    }
}

void TDMZentaro::StartIndexStatisticsCheck()
{
    // The flag is cleared even when no database is open, so one connect leads to one start at
    // most; repeated calls do nothing.
    if (!std::exchange(m_indexStatisticsDue, false) || !DatabaseOpen())
        return;
    // The check gets connection parameters, not the open connection of the module.
    m_indexStatistics->start(ConnectParamsFor(FDatabasePath + FDatabaseName));
}

// Runs in the connect sequence and again from SetConnection. Each failure of the upgrade itself
// becomes an EDatabaseVersionError, the type on which SetConnection closes both connections.
void TDMZentaro::UpgradeDatabaseToCurrentVersion()
{
    if (!DatabaseOpen())
        return;
    // A file that cannot reach the current version is not opened for work.
    try {
        // True means that the file was changed: the database row loaded earlier is out of date and
        // is read again, and the condition ids need another check.
        if (UpgradeDatabase(FDConnection1->attachment(), DatabaseUpgradeOptions::fromSettings())) {
            SetDataSetDatabaseInfo();
            FConditionIdsChecked = false;
        }
    } catch (const DatabaseUpgradeError& e) {
        throw EDatabaseVersionError(e.message());
    } catch (const std::exception& e) {
        // The engine failed in the middle of a step: the file is no more fit for work.
        throw EDatabaseVersionError(ExceptionMessage(e));
    }
    // The flag is set before the call, so the second run of this method for the same connection
    // skips the work.
    if (!std::exchange(FConditionIdsChecked, true))
        UpdateQuantityConditionIds();
    const int expected = ExpectedDatabaseVersion();
    const QVariant stored = FDConnection1->execSQLScalar(QStringLiteral("SELECT MAX(DATABASE_VERSION) FROM COM_DATABASE"));
    // An empty COM_DATABASE gives a null maximum, which counts as version 0 and is refused. With
    // 110 expected, 108 is refused and 112 accepted, since a later schema is allowed.
    const int version = stored.isNull() ? 0 : stored.toInt();
    if (version < expected)
        throw EDatabaseVersionError(
            tr("The database has the schema version %1; this program needs version %2 or later. "
               "The database cannot be used until it is upgraded.")
                .arg(version)
                .arg(expected));
}

// Notes the refused row and skips it, so one refusal doesn't end the run. Nothing is shown here:
// callers learn of it from the count applyUpdates returns.
Query::ReconcileAction TDMZentaro::ReconcileErrorHandler(DataSet& DataSet, const QString& E,
                                                         DataSet::UpdateStatus FDDatSRowState)
{
    FReconcileErrors << (tr("DataSet: ") + DataSet.objectName() + QStringLiteral(", ") + tr("UpdateKind: ")
                         + UpdateKindName(FDDatSRowState) + QStringLiteral(", ") + kCrLf + tr("Error Message: ") + E);
    return Query::ReconcileAction::Skip;
}

Query::ReconcileHandler TDMZentaro::reconcileHandler()
{
    // The handler holds a plain pointer to this module, so no data set may apply updates with it
    // after the module is gone.
    return [this](DataSet& ds, const QString& message, DataSet::UpdateStatus kind) {
        return ReconcileErrorHandler(ds, message, kind);
    };
}

// Sets up a query from scratch and leaves it closed; the caller opens it. ID is always the key. An
// empty AGenerator means that no column is filled from a generator, and a null AConnection means
// the main connection.
void TDMZentaro::DefineDataSet(Query& ADataSet, const QString& AUpdateTable, const QString& AGenerator,
                               const QString& ASQL, Connection* AConnection)
{
    ADataSet.close();
    ADataSet.setUpdateTable(AUpdateTable);
    ADataSet.setKeyFields(QStringLiteral("ID"));
    ADataSet.setGenerator(AGenerator.isEmpty() ? QString() : QStringLiteral("ID"), AGenerator);
    ADataSet.onReconcileError = reconcileHandler();
    ADataSet.setConnection(AConnection ? AConnection : FDConnection1);
    ADataSet.setSQL(ASQL);
}

bool TDMZentaro::DatabaseOpen() const
{
    return FDConnection1 && FDConnection1->connected();
}

void TDMZentaro::ApplyOwnUpdates(Query& ADataSet, const QString& AFormName)
{
    // commitUpdates is reached only when no row was refused; otherwise the exception names the
    // form and the data set, while the details stay in FReconcileErrors.
    if (ADataSet.applyUpdates(0) > 0)
        throw EError(ApplyErrorText(AFormName.isEmpty() ? objectName() : AFormName, ADataSet.objectName()));
    ADataSet.commitUpdates();
}

void TDMZentaro::ExecuteDebugStatement(const QString& ASQL)
{
    // An exception from exec skips the commit and with it the announcement, so listeners hear only
    // of committed changes.
    TZentaroTransaction tx(*FDConnection1);
    tx.exec(ASQL);
    tx.commitAndAnnounce();
}

void TDMZentaro::AnnounceTablesChanged(const QStringList& ATables)
{
    if (!ATables.isEmpty())
        Q_EMIT TablesChanged(ATables);
}

void TDMZentaro::SetDataSetDatabaseInfo()
{
    // No generator is given, as the module only edits the existing row and never appends one.
    DefineDataSet(*tabDatabaseInfo, QStringLiteral("COM_DATABASE"), QString(), QStringLiteral("SELECT * FROM COM_DATABASE"));
    tabDatabaseInfo->open();
}

void TDMZentaro::SetDataSetStatistics()
{
    DefineDataSet(*tabStatistics, QStringLiteral("CON_STATISTICS"), QString(),
                  QStringLiteral("SELECT * FROM CON_STATISTICS WHERE ID = 1"));
    tabStatistics->open();
}

void TDMZentaro::SetDataSetDefaultValues()
{
    DefineDataSet(*tabDefaultValues, QStringLiteral("CON_DEFAULT_VALUES"), QStringLiteral("CON_DEFAULT_VALUES_ID_GEN"),
                  QStringLiteral("SELECT * FROM CON_DEFAULT_VALUES"));
    tabDefaultValues->open();
}

// Opens the table afresh on each call and makes sure that it has a row, so both callers can go to
// the first row without a test. A new row has every switch off, type 0 and the delete triggers on.
void TDMZentaro::ensureSynchroRow()
{
    DefineDataSet(*tabSynchroParameters, QStringLiteral("CON_SYNC_PARAM_CONFIG"),
                  QStringLiteral("CON_SYNC_PARAM_CONFIG_ID_GEN"), QStringLiteral("SELECT * FROM CON_SYNC_PARAM_CONFIG"));
    tabSynchroParameters->open();
    if (!tabSynchroParameters->isEmpty())
        return;
    Query& q = *tabSynchroParameters;
    q.append();
    for (const char* column : {"ACTIVE", "TYPE", "PAR_DONT_EXPORT", "PAR_EXPORT_MAIN_IMAGES", "PAR_EXPORT_ADD_IMAGES",
                               "PAR_DONT_IMPORT", "PAR_DONT_SHOW_SETTINGS"})
        q.fieldByName(QString::fromLatin1(column)).setAsInteger(0);
    q.fieldByName(QStringLiteral("DELETE_TRIGGERS_ACTIVE")).setAsInteger(1);
    q.post();
    // Written at once; if the database refuses the row, this throws and neither caller goes on
    // without it.
    ApplyOwnUpdates(q);
}

namespace {

struct SynchroSwitch
{
    const char* column;
    bool TDMZentaro::*field;
};

// Loading, comparing and saving all run over this table, so a new switch needs one entry here and
// its column in the list of ensureSynchroRow, which sets the starting value.
const SynchroSwitch kSynchroSwitches[] = {
    {"ACTIVE", &TDMZentaro::FSynchroActive},
    {"PAR_DONT_EXPORT", &TDMZentaro::FSynchroParDontExport},
    {"PAR_EXPORT_MAIN_IMAGES", &TDMZentaro::FSynchroParExportMainImages},
    {"PAR_EXPORT_ADD_IMAGES", &TDMZentaro::FSynchroParExportAddImages},
    {"PAR_DONT_IMPORT", &TDMZentaro::FSynchroParDontImport},
    {"PAR_DONT_SHOW_SETTINGS", &TDMZentaro::FSynchroParDontShowSettings},
};

// The column as an integer; null reads as -1 so that it is neither on nor off.
int switchValue(const Query& q, const char* column)
{
    const Field& f = q.fieldByName(QString::fromLatin1(column));
    return f.isNull() ? -1 : f.asInteger();
}

} // namespace

void TDMZentaro::SetSynchroParameters()
{
    ensureSynchroRow();
    Query& q = *tabSynchroParameters;
    q.first();
    // Cleared first so that no switch keeps its value from a database opened before.
    for (const SynchroSwitch& s : kSynchroSwitches)
        this->*s.field = false;
    FSynchroType = q.fieldByName(QStringLiteral("TYPE")).asInteger();
    // Only the value 1 turns a switch on; null and any other number leave it off.
    for (const SynchroSwitch& s : kSynchroSwitches)
        if (switchValue(q, s.column) == 1)
            this->*s.field = true;
}

void TDMZentaro::SaveSynchroParameters()
{
    ensureSynchroRow();
    Query& q = *tabSynchroParameters;
    q.first();
    // The stored row is compared first, so saving unchanged settings writes nothing. Null counts
    // as different: a switch that is off wants 0, a null column reads as -1, and the row is then
    // saved with a proper 0.
    bool differs = q.fieldByName(QStringLiteral("TYPE")).isNull()
        || q.fieldByName(QStringLiteral("TYPE")).asInteger() != FSynchroType;
    for (const SynchroSwitch& s : kSynchroSwitches)
        if (switchValue(q, s.column) != (this->*s.field ? 1 : 0))
            differs = true;
    if (!differs)
        return;

    q.edit();
    // DELETE_TRIGGERS_ACTIVE is not among the switches and so keeps its stored value.
    for (const SynchroSwitch& s : kSynchroSwitches)
        q.fieldByName(QString::fromLatin1(s.column)).setAsInteger(0);
    q.fieldByName(QStringLiteral("TYPE")).setAsInteger(FSynchroType);
    for (const SynchroSwitch& s : kSynchroSwitches)
        if (this->*s.field)
            q.fieldByName(QString::fromLatin1(s.column)).setAsInteger(1);
    q.post();
    ApplyOwnUpdates(q);
}

namespace {

// Edits the one COM_DATABASE row: a refused write is dropped from memory too, and leaves no
// reconcile line behind, so the row shows what the database holds.
void storeDatabaseInfoDate(TDMZentaro& dm, const char* column, const QDate& date)
{
    Query& q = *dm.tabDatabaseInfo;
    // Without an open database or without its row there is nothing to edit, and the date is
    // silently not stored.
    if (!q.active() || q.isEmpty())
        return;
    q.edit();
    q.fieldByName(QString::fromLatin1(column)).setAsDate(date);
    q.post();
    // ReconcileErrorHandler adds a line for a refused write. With 2 lines before and 3 after, the
    // loop below takes off the new one and keeps the older two for whoever reads them.
    const qsizetype lines = dm.FReconcileErrors.size();
    if (q.applyUpdates(0) > 0) {
        q.cancelUpdates();
        while (dm.FReconcileErrors.size() > lines)
            dm.FReconcileErrors.removeLast();
        return;
    }
    q.commitUpdates();
}

} // namespace

void TDMZentaro::InsertDatabaseInfoBackup(const QDateTime& ADate)
{
    // Only the day is kept; the time of ADate is dropped.
    storeDatabaseInfoDate(*this, "DATABASE_LAST_BACKUP", ADate.date());
}

void TDMZentaro::InsertLookupLastUpdate()
{
    // Uses the local day of this computer. As with the backup date, a refused write raises no
    // error from the count.
    storeDatabaseInfoDate(*this, "LOOKUP_LAST_UPDATE", QDate::currentDate());
}
