#pragma once

// The save convention: every window that changes data keeps its changes in cached updates and
// writes them here, in one transaction on the main connection.
//
//   TZentaroSave save(objectName(), {tabMain, tabKeywords});   // the datasets of the save
//   save.reopenLookups = [] { ...reopen the lookup lists the saved data feeds... };
//   const bool ok = save.run([&](TZentaroSave& s) {
//       s.apply(*tabMain);
//       s.exec(QStringLiteral("DELETE FROM CON_COL_STA_LINK WHERE COL_ID = ?"), {id});
//       s.apply(*tabKeywords);
//   });
//
// run() without steps applies the datasets in the order given. The steps, in order:
//   1. the views of the datasets are frozen (disableControls);
//   2. DMZentaro->FReconcileErrors is cleared and a transaction starts on FDConnection1;
//   3. each apply allows no refused row: a refused row raises EError ("Error at Applying
//      Data." CRLF "Form: " form ", " "DataSet: " dataset); otherwise the dataset's changes are
//      marked applied (they become final when the transaction commits); plain statements run
//      at their place inside the same transaction;
//   4. the transaction commits: run() returns true;
//   5. on any exception: roll back; show "Error at Applying Data." CRLF "Form: " form CRLF and
//      every reconcile line followed by CRLF, or, without reconcile lines, the exception's own
//      message; cancel the pending edit and the cached updates of every dataset of the save
//      (also those an earlier apply of this save had written), so memory shows what the
//      database holds; run() returns false;
//   6. finally, also after a failure: FReconcileErrors is cleared, reopenLookups runs and the
//      views are released.
//
// A guard left without run() finishing (an exception that escaped) rolls back in its
// destructor.

#include "data/DataModuleZentaro.h"

#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>
#include <initializer_list>
#include <vector>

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
    // The connection of the save (default: DMZentaro->FDConnection1).
    void setConnection(Connection* AConnection) { m_conn = AConnection; }

    // Runs the save; true when it was committed.
    bool run(const Steps& ASteps = {});

    // ---- inside the steps
    // Applies the dataset's cached updates allowing no error, then marks them applied. A
    // dataset not named at construction joins the save.
    void apply(Query& ADataSet);
    // A plain statement inside the save's transaction; returns the rows it changed.
    int exec(const QString& ASQL, const QVariantList& AParams = {});

    const QString& formName() const { return m_form; }

    // The message of a failed save: with reconcile lines the apply text and every line, else
    // the exception's own message.
    static QString FailureText(const QString& AFormName, const QStringList& AReconcileErrors,
                               const QString& AExceptionMessage);

private:
    void involve(DataSet* ADataSet);
    void fail(const QString& AMessage);
    void finish();
    Connection& connection() const;

    QString m_form;
    std::vector<QPointer<DataSet>> m_dataSets;
    Connection* m_conn = nullptr;
    bool m_frozen = false;
    bool m_finished = true;
};

// Posts the current row of ADataSet inside a guard. On failure shows "Error at Posting Data."
// CRLF "Form: " form ", " "DataSet: " dataset CRLF "Error Message: " message, cancels the edit
// (and the cached updates with ACancelUpdates) and returns false.
bool PostRecord(const QString& AFormName, DataSet& ADataSet, bool ACancelUpdates = false);
