/*
 * Finds out whether rows wait for the synchronisation and shows the answer on the ribbon button.
 * The question is asked at once by GetSynchroStatus, or on a pool thread by RefreshSynchroButton,
 * where m_runs holds a watcher for each unanswered question and m_asked numbers the questions.
 * Whether the finished signal or WaitForSynchroButton comes first, the answer passes through
 * answered(), which lets only the newest one about the open database reach the button.
 */
#include "shell/ZentaroMainSynchro.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroKnownDatabases.h"
#include "data/ZentaroSynchroState.h"
#include "framework/HvxSettings.h"
#include "platform/core/ThreadHandOff.h"
#include "platform/firebird/Firebird.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>
#include <QToolButton>
#include <QWidget>

#include <memory>

std::function<void()> TZentaroMainSynchro::QuestionStarting;

namespace {

// Whether the open database synchronises and the user wants to hear of it.
bool SynchroWatched()
{
    return DMZentaro && DMZentaro->FSynchroActive && !Settings->SynchroDisableNotifications;
}

} // namespace

TZentaroMainSynchro::TZentaroMainSynchro(QWidget* AWindow) : QObject(AWindow), m_window(AWindow)
{
}

bool TZentaroMainSynchro::GetSynchroStatus() const
{
    if (!SynchroWatched())
        return false;
    try {
        if (HasSynchroLookupChanges())
            return true;
        if (!ZentaroDatabaseOpen())
            return false;
        return SynchroRowsWaiting(DMZentaro->FDConnection1->attachment(), DMZentaro->FSynchroParExportAddImages);
    } catch (const std::exception& e) {
        qWarning("Synchronisation state unknown: %s", e.what());
        return false;
    }
}

void TZentaroMainSynchro::RefreshSynchroButton()
{
    // Raised before the early return, so a question still running is outdated even when the button
    // is just switched off here.
    const int asked = ++m_asked;
    if (!SynchroWatched() || !ZentaroDatabaseOpen()) {
        SetSynchroButton(false);
        return;
    }
    const QString path = DMZentaro->FDatabasePath + DMZentaro->FDatabaseName;
    const bool addImages = DMZentaro->FSynchroParExportAddImages;
    // The settings are read here: the worker touches nothing the window's thread may change.
    const fb::ConnectParams params = TDMZentaro::ConnectParamsFor(path);
    auto* watcher = new QFutureWatcher<bool>(this);
    watcher->setProperty("asked", asked);
    watcher->setProperty("path", path);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher] { answered(watcher); });
    m_runs.append(watcher);
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    watcher->setFuture(promise->future());
    // The lambda works on copies, also of QuestionStarting; the watcher serves only as the token
    // of the hand-off to answered().
    QThreadPool::globalInstance()->start(HandedOff([promise, params, addImages, watcher, starting = QuestionStarting] {
        if (starting)
            starting();
        bool waiting = false;
        try {
            const std::unique_ptr<fb::Attachment> att = fb::Attachment::attach(params);
            waiting = SynchroRowsWaiting(*att, addImages);
        } catch (const std::exception& e) {
            qWarning("Synchronisation state unknown: %s", e.what());
        }
        // A failed attach or query leaves false here, so answered() finds a result to read in
        // either case.
        promise->addResult(waiting);
        // The answer is read on the window's thread once the watcher has seen the end.
        handOffRelease(watcher);
        promise->finish();
    }));
}

void TZentaroMainSynchro::answered(QFutureWatcher<bool>* AWatcher)
{
    // After WaitForSynchroButton has handled a watcher, its finished signal can still arrive; the
    // watcher is then no longer listed and the second call ends here.
    if (!m_runs.removeOne(AWatcher))
        return;
    AWatcher->deleteLater();
    handOffAcquire(AWatcher);
    // An answer overtaken by a newer question, or about a database no longer open, is dropped.
    if (AWatcher->property("asked").toInt() != m_asked || !ZentaroDatabaseOpen()
        || !SameDatabasePath(AWatcher->property("path").toString(), DMZentaro->FDatabasePath + DMZentaro->FDatabaseName))
        return;
    SetSynchroButton(AWatcher->result());
}

void TZentaroMainSynchro::WaitForSynchroButton()
{
    // answered() takes the watcher out of m_runs, which is what ends this loop.
    while (!m_runs.isEmpty()) {
        QFutureWatcher<bool>* watcher = m_runs.constFirst();
        watcher->waitForFinished();
        answered(watcher);
    }
}

void TZentaroMainSynchro::abandon()
{
    for (QFutureWatcher<bool>* watcher : std::as_const(m_runs)) {
        watcher->waitForFinished();
        handOffAcquire(watcher);
    }
    // With the list empty, a finished signal that still arrives is ignored by answered(). The
    // watchers are children of this object and go with it.
    m_runs.clear();
}

void TZentaroMainSynchro::SetSynchroButton(bool AActive)
{
    const bool on = AActive && SynchroWatched();
    if (auto* b = m_window->findChild<QToolButton*>(QStringLiteral("btnCollectionSynchro"))) {
        b->setCheckable(on);
        b->setChecked(on);
    }
    needed = on;
}
