#pragma once

// Writing to the collection database: the one way a caller learns that a write failed, the
// scoped transaction, the save routine of the cached-update windows and the change notices.
//
// ---- A failed write
// A routine that writes returns normally only when its write was committed. When it fails it
// has rolled back, has put memory back to what the database holds (the pending edit and the
// cached updates of its datasets are cancelled), and throws EError whose message() is the
// text the user is shown. Nothing below the window shows that text: the window catches it at
// the command boundary, where the user's command ends, and shows it there (RunCommand below,
// or a command guard of the window's own, such as TZentaroListEditor::guarded). A routine
// that can end without a change and without failing (a system row that may not be renamed, a
// row that is gone) says so in its return value: that is an outcome, not a failure.
//
// ---- Change notices
// After a commit the tables the write changed are announced through TDMZentaro::TablesChanged
// (data/DataModuleZentaro.h); a rollback announces nothing, so an observer never sees data
// that the rollback took back. A table counts as changed when an applied dataset had pending
// updates for it (its update table) or a statement changed rows in it (the table an INSERT,
// UPDATE, DELETE or MERGE names); a statement whose table is not in its text (a procedure,
// a block) names it with wrote().
//
// ---- TZentaroTransaction: one scoped transaction
//   TZentaroTransaction tx(*DMZentaro->FDConnection1);   // the connection's explicit transaction
//   tx.exec(QStringLiteral("UPDATE CON_COLLECTION SET COU_NAME = ? WHERE COU_ID = ?"), {name, id});
//   tx.commitAndAnnounce();                                // commits, then announces CON_COLLECTION
// A guard left without its commit (an exception, an early return) rolls back in its destructor;
// nothing else in the program commits or rolls back a transaction by hand.
// On a bare attachment (database creation and upgrade, a worker's own attachment) the guard
// holds a transaction of its own; get() hands it to the engine's statements.
//
// ---- TZentaroSave: the save of a window's cached updates
//   TZentaroSave save(objectName(), {tabMain, tabKeywords});   // the datasets of the save
//   save.reopenLookups = [] { ...reopen the lookup lists the saved data feeds... };
//   save.run([&](TZentaroSave& s) {
//       s.apply(*tabMain);
//       s.exec(QStringLiteral("DELETE FROM CON_COL_STA_LINK WHERE COL_ID = ?"), {id});
//       s.apply(*tabKeywords);
//   });
//
// run() without steps applies the datasets in the order given. The steps, in order:
//   1. the views of the datasets are frozen (disableControls);
//   2. DMZentaro->FReconcileErrors is cleared and a TZentaroTransaction starts on FDConnection1;
//   3. each apply allows no refused row: a refused row raises EError ("Error at Applying
//      Data." CRLF "Form: " form ", " "DataSet: " dataset); otherwise the dataset's changes are
//      marked applied (they become final when the transaction commits); plain statements run
//      at their place inside the same transaction;
//   4. the transaction commits;
//   5. on any exception: the transaction rolls back; every dataset of the save (also one an
//      earlier apply of this save had written) loses its pending edit and its cached updates
//      (CancelChanges), so memory shows what the database holds;
//   6. finally, also after a failure: FReconcileErrors is cleared, reopenLookups runs (an error
//      of its own is shown as it happens: it does not make the save fail) and the views are
//      released;
//   7. a failed save then throws EError with "Error at Applying Data." CRLF "Form: " form CRLF
//      and every reconcile line followed by CRLF, or, without reconcile lines, the exception's
//      own message (FailureText); a committed one announces the tables it wrote.

#include "data/DataModuleZentaro.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class TZentaroTransaction
{
public:
    // The explicit transaction of AConnection (read-write, with the lock timeout of its
    // parameters). Raises when the connection is closed or has one open already.
    explicit TZentaroTransaction(Connection& AConnection);
    // A transaction of its own on a bare attachment.
    explicit TZentaroTransaction(fb::Attachment& AAttachment, fb::TxMode AMode = fb::TxMode::ReadWrite);
    // Rolls back when not committed.
    ~TZentaroTransaction();
    TZentaroTransaction(const TZentaroTransaction&) = delete;
    TZentaroTransaction& operator=(const TZentaroTransaction&) = delete;

    // The engine's transaction, for statements run on the attachment directly.
    fb::Transaction* get() const;
    fb::Transaction& operator*() const { return *get(); }
    // The attachment the transaction runs on, for reads inside it.
    fb::Attachment& attachment() const;

    // A statement inside the transaction; returns the rows it changed and notes its table.
    int exec(const QString& ASQL, const QVariantList& AParams = {});
    // Notes a table the transaction's statements wrote.
    void wrote(const QString& ATable);
    const QStringList& tables() const { return m_tables; }

    // Commits, then announces the tables written (TDMZentaro::TablesChanged). A failed commit
    // raises, and the guard rolls back when it goes. ARunner runs the engine's commit (a long
    // one on a worker while the window repaints: fb::EngineCallRunner).
    void commitAndAnnounce(const fb::EngineCallRunner& ARunner = {});
    // Whether the transaction is still open (neither committed nor rolled back).
    bool active() const;

private:
    void rollback();

    Connection* m_conn = nullptr;
    fb::Attachment* m_att = nullptr;
    std::unique_ptr<fb::Transaction> m_own;
    QStringList m_tables;
    bool m_open = false;
};

class TZentaroSave
{
public:
    using Steps = std::function<void(TZentaroSave&)>;

    // AFormName: the component name of the saving window or module.
    TZentaroSave(const QString& AFormName, std::initializer_list<DataSet*> ADataSets = {});
    TZentaroSave(const QString& AFormName, const std::vector<DataSet*>& ADataSets);
    ~TZentaroSave();
    TZentaroSave(const TZentaroSave&) = delete;
    TZentaroSave& operator=(const TZentaroSave&) = delete;

    // Reopens the lookup lists the saved data feeds; runs at the end of every save.
    std::function<void()> reopenLookups;
    // Runs the engine's commit of the save (see fb::EngineCallRunner): a save that wrote much
    // (pictures with forced writes) lets the window repaint while the engine writes its pages.
    fb::EngineCallRunner commitRunner;
    // The connection of the save (default: DMZentaro->FDConnection1).
    void setConnection(Connection* AConnection) { m_conn = AConnection; }

    // Runs the save; returns when it was committed, raises EError when it failed.
    void run(const Steps& ASteps = {});

    // ---- inside the steps
    // Applies the dataset's cached updates allowing no error, then marks them applied. A
    // dataset not named at construction joins the save.
    void apply(Query& ADataSet);
    // A plain statement inside the save's transaction; returns the rows it changed.
    int exec(const QString& ASQL, const QVariantList& AParams = {});
    // Notes a table a statement of the steps wrote that exec cannot see.
    void wrote(const QString& ATable);

    const QString& formName() const { return m_form; }
    // The tables the save wrote so far.
    const QStringList& tables() const { return m_tables; }

    // The message of a failed save: with reconcile lines the apply text and every line, else
    // the exception's own message.
    static QString FailureText(const QString& AFormName, const QStringList& AReconcileErrors,
                               const QString& AExceptionMessage);

private:
    void involve(DataSet* ADataSet);
    void finish();
    Connection& connection() const;

    QString m_form;
    std::vector<QPointer<DataSet>> m_dataSets;
    Connection* m_conn = nullptr;
    QStringList m_tables;
    bool m_frozen = false;
};

// The cancel sequence: drops the pending edit of ADataSet, then (with ACancelUpdates) its
// cached updates, so that memory shows what the database holds again. Never raises.
void CancelChanges(DataSet& ADataSet, bool ACancelUpdates = true);

// Posts the current row of ADataSet. When the post is refused: cancels the edit (and the
// cached updates with ACancelUpdates) and raises EError "Error at Posting Data." CRLF
// "Form: " form ", " "DataSet: " dataset CRLF "Error Message: " message.
void PostRecord(const QString& AFormName, DataSet& ADataSet, bool ACancelUpdates = false);
// The message of a refused post (or delete) of ADataSet, as PostRecord raises it.
QString PostingErrorText(const QString& AFormName, const DataSet& ADataSet, const QString& AMessage);

// The command boundary of a window: runs ACommand and shows the message of an exception it
// raises as an error (for a failed save the text the save gave). True when it ran through.
bool RunCommand(const std::function<void()>& ACommand);

// The table a plain INSERT, UPDATE, DELETE, MERGE or UPDATE OR INSERT names (upper case); an
// empty text for any other statement.
QString StatementTable(const QString& ASQL);
