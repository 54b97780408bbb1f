#pragma once

// The database module: the connection to the one open collection database file and the
// datasets of the database-wide facts (the COM_DATABASE row, the statistics row, the default
// field values and the cloud synchronisation parameters), the reconcile handler and error list
// of the save convention (data/ZentaroSave.h), the name, folder and identity of the open
// database, and the change notice: TablesChanged names the tables of every committed write.
//
// Every query of the program runs on FDConnection1. FDConnection2, a second attachment to the
// same file, serves database creation, seed data, bulk statements, find and replace and the
// database import.
//
// A query is (re)defined in one pattern (DefineDataSet): close it, set the update table, the
// key field ID, for a dataset that inserts rows the generator that fills ID at insert time,
// the reconcile handler, the connection and the SQL text; then open it when asked.
//
// The single instance: the program block creates the module once (right after the user
// interface resource module) and it lives for the whole run; `DMZentaro` points to it. A module
// created while none exists becomes `DMZentaro` (tests simply create one).

#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/firebird/Firebird.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

// The program's exception for failed saves and data errors: a plain message text.
class EError : public std::runtime_error
{
public:
    explicit EError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The text of any exception of the program (the engine's, the dataset layer's, ours).
QString ExceptionMessage(const std::exception& e);

// A command object: runs one statement text on its connection, inside the connection's
// explicit transaction when one is open, else committed by itself. Errors go to the caller.
class SqlCommand
{
public:
    explicit SqlCommand(Connection* connection = nullptr) : m_conn(connection) {}
    Connection* connection() const { return m_conn; }
    void setConnection(Connection* connection) { m_conn = connection; }
    // Returns the rows the statement changed.
    int execute(const QString& sql, const QVariantList& params = {});
    // The first column of the first row (null when none).
    QVariant scalar(const QString& sql, const QVariantList& params = {});

private:
    Connection* m_conn;
};

// The script runner of the schema scripts: each statement in a transaction of its own,
// committed; a failing statement is skipped and recorded, the run goes on.
class SqlScriptRunner
{
public:
    explicit SqlScriptRunner(Connection* connection = nullptr) : m_conn(connection) {}
    Connection* connection() const { return m_conn; }
    void setConnection(Connection* connection) { m_conn = connection; }
    fb::ScriptResult execute(const QString& script);

private:
    Connection* m_conn;
};

class TZentaroIndexStatisticsCheck;

class TDMZentaro : public QObject
{
    Q_OBJECT

public:
    explicit TDMZentaro(QObject* parent = nullptr);
    ~TDMZentaro() override;

    // ---- components (owned; their object names are the component names)
    Connection* FDConnection1 = nullptr;  // the main connection; its connect runs the connect sequence
    Connection* FDConnection2 = nullptr;  // second attachment to the same file, no events
    SqlCommand FDCommand1;                // plain statements on the main connection
    SqlCommand FDCommand2;                // plain statements on the second connection
    SqlScriptRunner FDScript1;            // schema scripts; on the main connection unless pointed elsewhere

    Query* tabDatabaseInfo = nullptr;       // the COM_DATABASE row
    Query* tabStatistics = nullptr;         // the CON_STATISTICS row with ID 1
    Query* tabDefaultValues = nullptr;      // the rows of CON_DEFAULT_VALUES
    Query* tabSynchroParameters = nullptr;  // the one row of CON_SYNC_PARAM_CONFIG
    // Scratch queries on the main connection: a window defines one for a single task and
    // closes it afterwards.
    Query* tabTemp = nullptr;
    Query* tabTemp2 = nullptr;
    Query* tabTemp3 = nullptr;
    Query* tabTemp4 = nullptr;
    Query* tabTemp5 = nullptr;
    Query* tabTemp6 = nullptr;
    Query* tabTemp7 = nullptr;
    Query* tabTemp8 = nullptr;
    Query* tabTemp9 = nullptr;
    Query* tabTemp10 = nullptr;
    Query* tabTemp11 = nullptr;
    Query* tabTemp12 = nullptr;
    Query* tabTemp13 = nullptr;

    // ---- public fields
    QStringList FReconcileErrors;  // the reconcile lines of the save in progress; empty otherwise
    QString FDatabaseName;         // file name of the open database, with extension
    QString FDatabasePath;         // its folder, ending with a path delimiter
    QString FDatabaseID;           // DATABASE_GUID of COM_DATABASE, trimmed
    int FSynchroType = 0;
    bool FSynchroActive = false;
    // The holding rows' condition ids are checked once an opening (and after an upgrade step).
    bool FConditionIdsChecked = false;
    bool FSynchroParDontExport = false;
    bool FSynchroParExportMainImages = false;
    bool FSynchroParExportAddImages = false;
    bool FSynchroParDontImport = false;
    bool FSynchroParDontShowSettings = false;
    // One captured picture as JPEG bytes, handed from the picture capture to the item editor.
    QByteArray msPicFromDevice;

    // Set by the lookup-list module: defines its lists and runs the daily lookup update after a
    // chosen database was opened (OpenDatabase). Empty while that module does not exist.
    std::function<void()> AfterDatabaseOpened;

    // ---- operations
    // Whether a collection database is open: the main connection is attached. The one test
    // of it; ZentaroDatabaseOpen() asks it of DMZentaro.
    bool DatabaseOpen() const;

    void SetValuesDefault();
    // Opens both connections on a database file; an empty ADatabase means the main database of
    // Database.ini. A missing path or file changes nothing. Returns whether the main connection
    // is open afterwards.
    bool SetConnection(const QString& ADatabase);
    // The connect sequence, run after every successful open of the main connection.
    void FDConnection1AfterConnect();

    void SetDataSetDatabaseInfo();
    void SetDataSetStatistics();
    void SetDataSetDefaultValues();
    // (Re)opens the synchronisation parameters, creates the default row when the table is
    // empty and copies the row into the synchronisation fields. EError on a failed apply.
    void SetSynchroParameters();
    // Writes the synchronisation fields into the row when any of them differs. EError on a
    // failed apply.
    void SaveSynchroParameters();
    // Stores the date part of ADate in DATABASE_LAST_BACKUP.
    void InsertDatabaseInfoBackup(const QDateTime& ADate);
    // Stores today's date in LOOKUP_LAST_UPDATE.
    void InsertLookupLastUpdate();

    // Brings the open database to the schema version this build expects, step by step
    // (data/ZentaroDataBaseUpgrade.h), reloads the database facts when it changed anything and
    // fills the missing condition references of quantity rows. A file that cannot reach the
    // version raises EDatabaseVersionError with the reason.
    void UpgradeDatabaseToCurrentVersion();
    // The schema version the program expects (TSettings::DatabaseVersion, 110 when unset).
    static int ExpectedDatabaseVersion();
    // Recomputes the index statistics when they are stale (data/ZentaroIndexStatistics.h); part
    // of the connect sequence unless FIndexStatisticsBehind.
    void RefreshIndexStatistics();
    // When set (the program with its window), the connect sequence asks only the items' half of
    // the index statistics question and leaves the child tables' half due; the window starts it
    // behind itself with StartIndexStatisticsCheck. Tools and tests ask both halves at once.
    bool FIndexStatisticsBehind = false;
    // Starts the due child tables' half of the check on a worker thread with an attachment of its
    // own (nothing when none is due or no database is open). Closing the main connection stops
    // it between two statements and waits for it.
    void StartIndexStatisticsCheck();
    // The check StartIndexStatisticsCheck started (tests wait for it).
    TZentaroIndexStatisticsCheck& IndexStatisticsCheck() { return *m_indexStatistics; }

    // The reconcile handler of every cached-update query: one line per refused row in
    // FReconcileErrors; the row stays pending and counts as failed.
    Query::ReconcileAction ReconcileErrorHandler(DataSet& DataSet, const QString& E, DataSet::UpdateStatus FDDatSRowState);
    // The handler as a query takes it.
    Query::ReconcileHandler reconcileHandler();

    // The dataset definition pattern: close; update table and key field ID; with a generator,
    // ID filled from it at insert; the reconcile handler; the connection (FDConnection1 when
    // none is given); the SQL text. Does not open.
    void DefineDataSet(Query& ADataSet, const QString& AUpdateTable, const QString& AGenerator, const QString& ASQL,
                       Connection* AConnection = nullptr);

    // The connection parameters for a database file, from the settings (user, password, lock
    // timeout).
    static fb::ConnectParams ConnectParamsFor(const QString& APath);
    // What a user reads when a collection cannot be opened because another program has it open.
    static QString DatabaseInUseMessage(const QString& APath);

    // Applies the cached updates of a dataset of this module with no error allowed; raises
    // EError with the module's name as the form when a row is refused, else commits them.
    void ApplyOwnUpdates(Query& ADataSet, const QString& AFormName = QString());

    // Runs one statement typed into the database manager's debug panel on the main connection,
    // in a transaction of its own: committed when it ran, else rolled back and the engine's
    // error raised.
    void ExecuteDebugStatement(const QString& ASQL);

    // Announces through TablesChanged that a committed write changed ATables (nothing for an
    // empty list). The transaction guard and the save routine call it after their commit
    // (data/ZentaroSave.h); so does whatever else commits a write of its own.
    void AnnounceTablesChanged(const QStringList& ATables);

Q_SIGNALS:
    // After a committed write: the tables it changed (upper-case names, each once). Never for
    // a write that was rolled back. Emitted on the thread that committed.
    void TablesChanged(const QStringList& ATables);

private:
    Query* makeQuery(const char* name);
    void ensureSynchroRow();

    std::unique_ptr<TZentaroIndexStatisticsCheck> m_indexStatistics;
    bool m_indexStatisticsDue = false;
};

// A database whose schema version is below the one the program expects.
class EDatabaseVersionError : public EError
{
public:
    using EError::EError;
};

// The single database module (null before the program block created it).
extern TDMZentaro* DMZentaro;

// Whether the program has a collection database open: DMZentaro exists and has one open.
bool ZentaroDatabaseOpen();

// The kind of an update as the reconcile lines name it: "rsInserted", "rsModified", "rsDeleted".
QString UpdateKindName(DataSet::UpdateStatus AKind);
// "Error at Applying Data." CRLF "Form: " form ", " "DataSet: " dataset.
QString ApplyErrorText(const QString& AFormName, const QString& ADataSetName);
