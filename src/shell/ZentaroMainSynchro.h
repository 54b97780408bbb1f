#pragma once

// The main window's synchronisation state: whether rows of the open database wait for the cloud
// synchronisation, shown on the collection tab's synchronisation button (btnCollectionSynchro).
//
// The question reads whole tables, which takes seconds on a large collection, so the window's
// own commands ask it on a worker thread with an attachment of its own (RefreshSynchroButton);
// the answer is shown when it arrives, unless a newer question or another database overtook it.
// Closing and the database commands wait for the pending answers first.

#include <QObject>
#include <QList>

#include <functional>

template <typename T>
class QFutureWatcher;
class QWidget;

class TZentaroMainSynchro : public QObject
{
public:
    // AWindow holds the ribbon with the synchronisation button.
    explicit TZentaroMainSynchro(QWidget* AWindow);

    // Whether rows of this database wait for the cloud synchronisation (asked at once).
    bool GetSynchroStatus() const;
    // Shows that state on the button and in needed.
    void SetSynchroButton(bool AActive);
    // Asks GetSynchroStatus's question on a worker thread and shows the answer when it arrives.
    void RefreshSynchroButton();
    // Whether an answer of RefreshSynchroButton is still to come.
    bool pending() const { return !m_runs.isEmpty(); }
    // Waits for the pending answers and shows the last one.
    void WaitForSynchroButton();
    // Waits for the pending questions and drops their answers (the window is going).
    void abandon();

    // The state the button shows.
    bool needed = false;
    // Called on the worker thread before it asks (tests hold the worker here).
    static std::function<void()> QuestionStarting;

private:
    void answered(QFutureWatcher<bool>* AWatcher);

    QWidget* m_window;
    int m_asked = 0;
    QList<QFutureWatcher<bool>*> m_runs;
};

