#include "shell/ZentaroMainSynchro.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroKnownDatabases.h"
#include "data/ZentaroSynchroState.h"
#include "framework/HvxSettings.h"
#include "platform/firebird/Firebird.h"

#include <QFutureWatcher>
#include <QToolButton>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

std::function<void()> TZentaroMainSynchro::QuestionStarting;

namespace {

// Whether the open database synchronises and the user wants to hear of it.
bool SynchroWatched()
{
    return DMZentaro && DMZentaro->FSynchroActive && !Settings->SynchroDisableNotifications;
}

} // namespace

bool HasSynchroLookupChanges()
{
    if (!ZentaroDatabaseOpen())
        return false;
    return SynchroLookupRowsWaiting(DMZentaro->FDConnection1->attachment());
}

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
    const int asked = ++m_asked;
    if (!SynchroWatched() || !ZentaroDatabaseOpen()) {
        SetSynchroButton(false);
        return;
    }
    const QString path = DMZentaro->FDatabasePath + DMZentaro->FDatabaseName;
    const bool addImages = DMZentaro->FSynchroParExportAddImages;
    auto* watcher = new QFutureWatcher<bool>(this);
    watcher->setProperty("asked", asked);
    watcher->setProperty("path", path);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher] { answered(watcher); });
    m_runs.append(watcher);
    watcher->setFuture(QtConcurrent::run([path, addImages, starting = QuestionStarting] {
        if (starting)
            starting();
        try {
            const std::unique_ptr<fb::Attachment> att = fb::Attachment::attach(TDMZentaro::ConnectParamsFor(path));
            return SynchroRowsWaiting(*att, addImages);
        } catch (const std::exception& e) {
            qWarning("Synchronisation state unknown: %s", e.what());
            return false;
        }
    }));
}

void TZentaroMainSynchro::answered(QFutureWatcher<bool>* AWatcher)
{
    if (!m_runs.removeOne(AWatcher))
        return;
    AWatcher->deleteLater();
    // An answer overtaken by a newer question, or about a database no longer open, is dropped.
    if (AWatcher->property("asked").toInt() != m_asked || !ZentaroDatabaseOpen()
        || !SameDatabasePath(AWatcher->property("path").toString(), DMZentaro->FDatabasePath + DMZentaro->FDatabaseName))
        return;
    SetSynchroButton(AWatcher->result());
}

void TZentaroMainSynchro::WaitForSynchroButton()
{
    while (!m_runs.isEmpty()) {
        QFutureWatcher<bool>* watcher = m_runs.constFirst();
        watcher->waitForFinished();
        answered(watcher);
    }
}

void TZentaroMainSynchro::abandon()
{
    for (QFutureWatcher<bool>* watcher : std::as_const(m_runs))
        watcher->waitForFinished();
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
