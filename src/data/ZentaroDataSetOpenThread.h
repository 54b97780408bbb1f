#pragma once

// Opening a large query without freezing the window: with TSettings::MultiTreating on, the
// open runs on a worker (TDataSetOpenThread) with an attachment of its own while the window
// keeps its loading box painted; otherwise the window opens the query itself.
//
//   query.close(); ... set connection, update options, text ...;   // prepared completely
//   OpenDataSetWaiting(query, box);   // throws EError with the open's message on failure
//
// While the worker runs the caller must leave the query and its connection alone: its
// controls are disabled and the events that touch the query detached beforehand.

#include <QString>

#include <memory>

class HvxWaitBox;
class Query;
class QueryOpenWorker;

class TDataSetOpenThread
{
public:
    // Starts at once.
    explicit TDataSetOpenThread(Query* ADataSet);
    // Waits for the worker's end.
    ~TDataSetOpenThread();
    TDataSetOpenThread(const TDataSetOpenThread&) = delete;
    TDataSetOpenThread& operator=(const TDataSetOpenThread&) = delete;

    // The open has ended, with or without success (the rows are in the query then).
    bool FFinished() const;
    // The open raised an error; its message.
    bool FError() const;
    QString FErrorMessage() const;

private:
    Query* FDataSet;
    std::unique_ptr<QueryOpenWorker> m_worker;
};

// Opens the query directly, or with TSettings::MultiTreating on through a TDataSetOpenThread
// while messages are processed and ABox (may be null) repainted. A failed open leaves the
// query closed and raises EError with the open's message.
void OpenDataSetWaiting(Query& ADataSet, HvxWaitBox* ABox = nullptr);
