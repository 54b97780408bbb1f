#include "data/ZentaroIndexStatistics.h"

#include "data/ZentaroDataBaseScripts.h"
#include "platform/core/ThreadHandOff.h"

#include <QThread>

#include <algorithm>
#include <cmath>

std::function<void()> TZentaroIndexStatisticsCheck::CheckStarting;
std::function<void()> TZentaroIndexStatisticsCheck::StopAsked;

namespace {

// The number of distinct keys a stored selectivity stands for (0 when none was computed).
double keysOf(const QVariant& selectivity)
{
    const double s = selectivity.isNull() ? 0.0 : selectivity.toDouble();
    return s > 0.0 ? 1.0 / s : 0.0;
}

// Whether the item keys of one child table are spread over more than twice the items its
// statistics counted. `items` bounds what any child can hold, so a table whose statistics count
// half the items or more is never looked at; otherwise at most 2k+1 distinct keys are read.
bool childKeysStale(fb::Attachment& att, const QString& table, double items)
{
    const QVector<QVariantList> indexes = att.queryRows(QStringLiteral(
        "SELECT I.RDB$STATISTICS FROM RDB$INDICES I "
        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
        "WHERE I.RDB$RELATION_NAME = ? AND S.RDB$FIELD_NAME = 'COL_ID' AND S.RDB$FIELD_POSITION = 0 "
        "AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0"), {table});
    if (indexes.isEmpty())
        return false;
    double counted = items;
    for (const QVariantList& row : indexes)
        counted = std::min(counted, keysOf(row.value(0)));
    if (counted >= items / 2.0)
        return false;
    const qint64 limit = qint64(std::floor(2.0 * counted)) + 1;
    // The table name comes from the program's own schema list.
    const QVariant found = att.queryValue(
        QStringLiteral("SELECT COUNT(*) FROM (SELECT COL_ID FROM %1 WHERE COL_ID IS NOT NULL GROUP BY COL_ID ROWS ?)")
            .arg(table),
        {limit});
    return found.toLongLong() >= limit;
}

} // namespace

double CollectionKeyStatistics(fb::Attachment& att)
{
    return keysOf(att.queryValue(QStringLiteral(
        "SELECT I.RDB$STATISTICS FROM RDB$RELATION_CONSTRAINTS C "
        "JOIN RDB$INDICES I ON I.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
        "WHERE C.RDB$RELATION_NAME = 'CON_COLLECTION' AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'")));
}

const QStringList& CollectionChildTables()
{
    static const QStringList tables = [] {
        QStringList names;
        for (const SchemaTable& t : SchemaTables()) {
            if (t.name == QLatin1String("CON_COLLECTION"))
                continue;
            for (const SchemaColumn& c : t.columns) {
                if (c.name == QLatin1String("COL_ID")) {
                    names << t.name;
                    break;
                }
            }
        }
        return names;
    }();
    return tables;
}

namespace {

// The item count the statistics row keeps (0 when none).
double storedItems(fb::Attachment& att)
{
    const QVariant stored = att.queryValue(QStringLiteral("SELECT REC_COUNT FROM CON_STATISTICS WHERE ID = 1"));
    return stored.isNull() ? 0.0 : stored.toDouble();
}

bool stopped(const std::atomic<bool>* AStop)
{
    return AStop && AStop->load();
}

} // namespace

bool ItemKeyStatisticsStale(fb::Attachment& att)
{
    const double items = storedItems(att);
    return items > 0.0 && CollectionKeyStatistics(att) < items / 2.0;
}

bool ChildKeyStatisticsStale(fb::Attachment& att, const std::atomic<bool>* AStop)
{
    const double items = storedItems(att);
    if (items <= 0.0)
        return false;
    for (const QString& table : CollectionChildTables()) {
        if (stopped(AStop))
            return false;
        if (childKeysStale(att, table, items))
            return true;
    }
    return false;
}

bool IndexStatisticsStale(fb::Attachment& att)
{
    return ItemKeyStatisticsStale(att) || ChildKeyStatisticsStale(att);
}

bool RecomputeIndexStatistics(fb::Attachment& att, const std::atomic<bool>* AStop)
{
    const QVector<QVariantList> indexes = att.queryRows(QStringLiteral(
        "SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES "
        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0"));
    for (const QVariantList& row : indexes) {
        if (stopped(AStop))
            return false;
        // The names come from the engine's own catalogue; quoted as identifiers all the same.
        QString name = row.value(0).toString();
        name.replace(QLatin1Char('"'), QLatin1String("\"\""));
        att.execute(QStringLiteral("SET STATISTICS INDEX \"%1\"").arg(name));
    }
    return true;
}

bool RefreshIndexStatisticsWhenStale(fb::Attachment& att)
{
    if (!IndexStatisticsStale(att))
        return false;
    return RecomputeIndexStatistics(att);
}

// ---------------------------------------------------------------------------------------------

TZentaroIndexStatisticsCheck::~TZentaroIndexStatisticsCheck()
{
    stop();
}

void TZentaroIndexStatisticsCheck::start(const fb::ConnectParams& AParams)
{
    stop();
    m_recomputed = false;
    m_stop = std::make_shared<std::atomic<bool>>(false);
    // The worker holds its own copies: nothing it reads is changed by this thread meanwhile.
    m_thread.reset(QThread::create(HandedOff([params = AParams, stop = m_stop, starting = CheckStarting, this] {
        if (starting)
            starting();
        try {
            if (!stop->load()) {
                const std::unique_ptr<fb::Attachment> att = fb::Attachment::attach(params);
                if (ChildKeyStatisticsStale(*att, stop.get()) && RecomputeIndexStatistics(*att, stop.get()))
                    m_recomputed = true;
                att->detach();
            }
        } catch (const std::exception& e) {
            // Only a help to the engine's plans: the database stays usable as it was.
            qWarning("index statistics not recomputed: %s", e.what());
        }
        // Read by the thread that waits for the end.
        handOffRelease(this);
    })));
    m_thread->setObjectName(QStringLiteral("index statistics"));
    m_thread->start(QThread::LowPriority);
}

void TZentaroIndexStatisticsCheck::wait()
{
    if (!m_thread)
        return;
    m_thread->wait();
    handOffAcquire(this);
    m_thread.reset();
}

void TZentaroIndexStatisticsCheck::stop()
{
    if (!m_thread)
        return;
    m_stop->store(true);
    if (StopAsked)
        StopAsked();
    wait();
}

bool TZentaroIndexStatisticsCheck::running() const
{
    return m_thread && !m_thread->isFinished();
}
