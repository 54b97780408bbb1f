#include "shell/ZentaroMainSynchro.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroKnownDatabases.h"
#include "framework/HvxSettings.h"
#include "platform/firebird/Firebird.h"

#include <QFutureWatcher>
#include <QToolButton>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

std::function<void()> TZentaroMainSynchro::QuestionStarting;

namespace {

bool LookupRowsWaiting(fb::Attachment& AAttachment)
{
    static const char* const counts[] = {
        "SELECT COUNT(ID) AS REC_COUNT FROM CON_COUNTRY WHERE ((SYS <> 1) AND (SYNC = 1))",
        "SELECT COUNT(ID) AS REC_COUNT FROM CON_KEYWORDS WHERE ((SYS <> 1) AND (SYNC = 1))",
        "SELECT COUNT(ID) AS REC_COUNT FROM CON_CONDITIONS WHERE (SYNC = 1)",
        "SELECT COUNT(ID) AS REC_COUNT FROM CON_PEOPLE WHERE (SYNC = 1)",
        "SELECT COUNT(ID) AS REC_COUNT FROM CON_STATUS S WHERE ((SYS <> 1) AND (SYNC = 1))",
    };
    for (const char* sql : counts)
        if (AAttachment.queryValue(QString::fromLatin1(sql)).toLongLong() > 0)
            return true;
    return false;
}

// Whether a synchronised lookup row, an item or a row of an item's child tables (with
// AAddImages also its additional pictures) is marked for the synchronisation.
bool SynchroRowsWaiting(fb::Attachment& AAttachment, bool AAddImages)
{
    if (LookupRowsWaiting(AAttachment))
        return true;
    // One short statement per table, stopping at the first marked row: the tables have no
    // index on SYNC, and one statement testing the child tables per item (C.ID IN (...))
    // probes five indexes for every item, which takes seconds on a large collection.
    if (!AAttachment.queryValue(QStringLiteral("SELECT FIRST 1 ID FROM CON_COLLECTION WHERE SYNC = 1")).isNull())
        return true;
    QStringList children = {QStringLiteral("CON_COL_STA_LINK"), QStringLiteral("CON_COL_KEY_LINK"),
                            QStringLiteral("CON_COLLECTION_QUANTITES"), QStringLiteral("CON_COLLECTION_PURCHASES"),
                            QStringLiteral("CON_COLLECTION_SALES")};
    if (AAddImages)
        children << QStringLiteral("CON_IMAGE");
    for (const QString& table : std::as_const(children))
        if (!AAttachment
                 .queryValue(QStringLiteral("SELECT FIRST 1 T.COL_ID FROM %1 T WHERE T.SYNC = 1 AND EXISTS "
                                            "(SELECT 1 FROM CON_COLLECTION C WHERE C.ID = T.COL_ID)")
                                 .arg(table))
                 .isNull())
            return true;
    return false;
}

bool MainConnected()
{
    return DMZentaro && DMZentaro->FDConnection1 && DMZentaro->FDConnection1->connected();
}

// Whether the open database synchronises and the user wants to hear of it.
bool SynchroWatched()
{
    return DMZentaro && DMZentaro->FSynchroActive && !Settings->SynchroDisableNotifications;
}

} // namespace

bool HasSynchroLookupChanges()
{
    if (!MainConnected())
        return false;
    return LookupRowsWaiting(DMZentaro->FDConnection1->attachment());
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
        if (!MainConnected())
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
    if (!SynchroWatched() || !MainConnected()) {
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
    if (AWatcher->property("asked").toInt() != m_asked || !MainConnected()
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
