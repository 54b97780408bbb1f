/*
 * Brings local items up to date from catalog records in batches, each batch being one server
 * request, one set of opened rows and one save. UpdateRecords resets the run and hands over to
 * runBatches, which opens the rows belonging to the requested numbers, lets applyRecord change
 * them and saves them together with the change log. Two sets of counters run side by side: m_count
 * and m_log include the batch in progress, while FiRecUpdatedCount and m_storedLogSize move only
 * after a successful save, so a failed batch can be rolled back in memory. The log row may lag
 * behind the stored items, and storeLogRow catches it up when the run ends, including when it ends
 * by an exception.
 */
#include "data/ZentaroUpdateFromWebRun.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroSave.h"
#include "data/ZentaroSqlIdList.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxSettings.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"

#include <QDateTime>

namespace {

// Rebinds a query for its next use; it is closed first because the same query objects are reopened
// for every batch. A null AGenerator leaves the ID without a generator, and the reconcile handler
// is attached only when the data module exists.
void prepare(Query& AQuery, Connection& AConnection, const char* ATable, const char* AGenerator, bool AReconcile)
{
    AQuery.close();
    AQuery.setConnection(&AConnection);
    AQuery.setUpdateTable(QLatin1String(ATable));
    AQuery.setKeyFields(QStringLiteral("ID"));
    if (AGenerator)
        AQuery.setGenerator(QStringLiteral("ID"), QLatin1String(AGenerator));
    if (AReconcile && DMZentaro)
        AQuery.onReconcileError = DMZentaro->reconcileHandler();
}

} // namespace

// Builds the lookups from system rows (SYS = 1) that have a catalog number, keyed by the trimmed
// number.
TCatalogLookups ReadUpdateLookups(Connection& AConnection)
{
    TCatalogLookups lookups;
    const auto read = [&AConnection](const char* ATable, QHash<QString, TCatalogLookups::Entry>& AInto) {
        const QVector<QVariantList> rows =
            Query::fetch(AConnection.attachment(),
                         QStringLiteral("SELECT ID, NAME, UNIQUE_NUMBER FROM %1 WHERE (SYS = 1) AND (UNIQUE_NUMBER IS NOT NULL) "
                                        "ORDER BY ID").arg(QLatin1String(ATable)),
                         {}, false, AConnection.transaction())
                .rows;
        for (const QVariantList& row : rows) {
            const QString number = TrimText(row.value(2).toString());
            // Rows arrive in ID order and the first one wins, so if IDs 4 and 9 both carry number
            // 120, the entry keeps ID 4.
            if (!AInto.contains(number))
                AInto.insert(number, {row.value(0).toInt(), row.value(1).toString()});
        }
    };
    read("CON_COUNTRY", lookups.countries);
    read("CON_KEYWORDS", lookups.keywords);
    lookups.sortOmitWords = Settings->SortOmitWord.value_or(QStringList());
    return lookups;
}

TZentaroUpdateRun::TZentaroUpdateRun(Connection& AConnection, const QString& AFormName)
    : tabCollectionList(std::make_unique<Query>()), tabKeywordCoinLink(std::make_unique<Query>()),
      tabImages(std::make_unique<Query>()), tabUpdateLog(std::make_unique<Query>()), m_conn(AConnection),
      m_formName(AFormName)
{
    tabCollectionList->setObjectName(QStringLiteral("tabCollectionList"));
    tabKeywordCoinLink->setObjectName(QStringLiteral("tabKeywordCoinLink"));
    tabImages->setObjectName(QStringLiteral("tabImages"));
    tabUpdateLog->setObjectName(QStringLiteral("tabUpdateLog"));
}

TZentaroUpdateRun::~TZentaroUpdateRun() = default;

// Returns one entry per row, so a number shared by several items appears several times.
QStringList TZentaroUpdateRun::ReadUniqueNumbers(const QString& AWhere)
{
    const QVector<QVariantList> rows =
        Query::fetch(m_conn.attachment(), UpdateSearchSql(AWhere), {}, false, m_conn.transaction()).rows;
    QStringList numbers;
    numbers.reserve(rows.size());
    for (const QVariantList& row : rows)
        numbers.append(TrimText(row.value(0).toString()));
    return numbers;
}

void TZentaroUpdateRun::readNumberMap()
{
    // The number column has no index: one read of the whole collection, then each batch's items
    // by their IDs.
    m_idsOfNumber.clear();
    const QVector<QVariantList> rows =
        Query::fetch(m_conn.attachment(),
                     QStringLiteral("SELECT ID, UNIQUE_NUMBER FROM CON_COLLECTION WHERE (UNIQUE_NUMBER IS NOT NULL)"), {},
                     false, m_conn.transaction())
            .rows;
    // A number maps to a list of IDs because several items may carry the same catalog number.
    for (const QVariantList& row : rows)
        m_idsOfNumber[TrimText(row.value(1).toString())].append(row.value(0).toLongLong());
    m_mapRead = true;
}

// Opens the items, keyword links and pictures of one batch, replacing those of the batch before.
// The number map is read on the first call and reused by later ones.
void TZentaroUpdateRun::OpenUpdateDataSets(const QString& ANumbers)
{
    if (!m_mapRead)
        readNumberMap();
    QList<qint64> ids;
    // With number 101 on items 7 and 12 and 205 on item 9, "101,205" gives the IDs 7, 12, 9. A
    // number missing from the map adds nothing.
    for (const QString& number : ANumbers.split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids += m_idsOfNumber.value(TrimText(number));
    // Without IDs the condition is always false, so the datasets still open, but empty, and
    // applyRecord finds no row to change.
    const QString itemIds = ids.isEmpty() ? QStringLiteral("(1 = 0)") : SqlIdList::InCondition(QStringLiteral("COL.ID"), ids);
    const QString linkIds = ids.isEmpty() ? QStringLiteral("(1 = 0)") : SqlIdList::InCondition(QStringLiteral("L.COL_ID"), ids);
    const QString imageIds = ids.isEmpty() ? QStringLiteral("(1 = 0)") : SqlIdList::InCondition(QStringLiteral("COL_ID"), ids);

    prepare(*tabCollectionList, m_conn, "CON_COLLECTION", "CON_COLLECTION_ID_GEN", true);
    tabCollectionList->setSQL(QStringLiteral("SELECT COL.* FROM CON_COLLECTION COL WHERE ") + itemIds
                              + QStringLiteral(" ORDER BY COL.UNIQUE_NUMBER, COL.ID"));
    tabCollectionList->open();
    tabCollectionList->first();

    // KEY_UNIQUE_NUMBER comes from CON_KEYWORDS, so the writes of CON_COL_KEY_LINK never hold it.
    prepare(*tabKeywordCoinLink, m_conn, "CON_COL_KEY_LINK", "CON_COL_KEY_LINK_ID_GEN", true);
    tabKeywordCoinLink->setSQL(QStringLiteral("SELECT L.*, K.UNIQUE_NUMBER AS KEY_UNIQUE_NUMBER FROM CON_COL_KEY_LINK L "
                                              "JOIN CON_KEYWORDS K ON (K.ID = L.KEY_ID) WHERE (K.UNIQUE_NUMBER IS NOT NULL) AND ")
                               + linkIds);
    tabKeywordCoinLink->open();

    prepare(*tabImages, m_conn, "CON_IMAGE", nullptr, false);
    tabImages->setSQL(QStringLiteral("SELECT * FROM CON_IMAGE WHERE ") + imageIds + QStringLiteral(" ORDER BY COL_ID, POS"));
    tabImages->open();
}

// The log dataset goes into the same save as the items, so a log row posted beforehand is stored
// along with the changes it describes.
void TZentaroUpdateRun::ApplyImportBatch()
{
    TZentaroSave save(m_formName, {tabCollectionList.get(), tabKeywordCoinLink.get(), tabImages.get(), tabUpdateLog.get()});
    save.setConnection(&m_conn);
    save.run();
}

void TZentaroUpdateRun::insertLogRow()
{
    tabUpdateLog->append();
    // A row inserted again after a failed save takes its earlier ID, so FsUpdateLogID keeps naming
    // the same log row for the whole run.
    if (FsUpdateLogID.isValid())
        tabUpdateLog->fieldByName(QStringLiteral("ID")).setValue(FsUpdateLogID);
    tabUpdateLog->fieldByName(QStringLiteral("UPDATE_DATE")).setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
    tabUpdateLog->post();
    FsUpdateLogID = tabUpdateLog->fieldByName(QStringLiteral("ID")).value();
}

void TZentaroUpdateRun::writeLogRow()
{
    writeLogRow(m_count, m_log);
}

void TZentaroUpdateRun::writeLogRow(int ACount, const QString& AText)
{
    // The row may no longer be in the dataset after a failed save; it is then inserted again
    // before being edited.
    if (!tabUpdateLog->locate(QStringLiteral("ID"), FsUpdateLogID))
        insertLogRow();
    tabUpdateLog->edit();
    tabUpdateLog->fieldByName(QStringLiteral("RECORDS_UPDATED_COUNT")).setAsInteger(ACount);
    tabUpdateLog->fieldByName(QStringLiteral("LOG")).setAsString(AText);
    tabUpdateLog->post();
}

void TZentaroUpdateRun::storeLogRow()
{
    // Nothing is written when no batch was stored, so such a run leaves no log row, nor when the
    // row already holds the full log.
    if (!m_logStored || !m_logBehind)
        return;
    // Uses the stored count and cuts the text at the stored size, because an exception may have
    // left lines of an unsaved batch at the end of m_log.
    writeLogRow(FiRecUpdatedCount, m_log.left(m_storedLogSize));
    TZentaroSave save(m_formName, {tabUpdateLog.get()});
    save.setConnection(&m_conn);
    save.run();
    m_logBehind = false;
    m_sinceLogWrite.start();
    m_writtenLogSize = m_storedLogSize;
}

// Applies one record to every opened item with its number. A record whose number cannot be decoded
// or is empty is skipped without an error.
void TZentaroUpdateRun::applyRecord(const QStringList& AFields, const TUpdateRunOptions& AOptions)
{
    QString number;
    try {
        number = TrimText(DecodeQAPITextField(AFields.value(0)));
    } catch (const EConvertError&) {
        return;
    }
    if (number.isEmpty())
        return;
    Query& items = *tabCollectionList;
    const int numberField = items.fieldIndex(QStringLiteral("UNIQUE_NUMBER"));
    for (int row = 0; row < items.recordCount(); ++row) {
        // Values are read by zero-based row without moving the cursor; setRecNo below counts from
        // 1, hence row + 1.
        if (TrimText(items.valueAt(row, numberField).toString()) != number)
            continue;
        items.setRecNo(row + 1);
        items.edit();
        // Read before the record is applied, since the name is itself an updatable field and the
        // log block shows the old one.
        const QString oldName = items.fieldByName(QStringLiteral("NAME")).asString();
        QString lines;
        if (ApplyUpdateRecordToItem(items, AFields, AOptions, tabKeywordCoinLink.get(), tabImages.get(), lines)) {
            items.fieldByName(QStringLiteral("SYNC")).setAsInteger(1);
            items.fieldByName(QStringLiteral("RECORD_LAST_EDIT")).setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
            items.post();
            ++m_count;
            m_batchChanged = true;
            m_log += UpdateLogItemBlock(items.fieldByName(QStringLiteral("UNIQUE_NUMBER")).asString(), oldName, lines);
        } else {
            // Drops the edit, so an item without differences is not posted, counted or logged.
            items.cancel();
        }
    }
}

// Returns true when all numbers were gone through and false when the user stopped or gave up a
// request. A batch that failed to save is reported through AShowError and does not change the
// result.
bool TZentaroUpdateRun::UpdateRecords(const QStringList& ANumbers, const TUpdateRunOptions& AOptions,
                                      const QString& AHeader, int ADays, const TQAPIHead& AHead,
                                      const TUpdateRunControl& AControl,
                                      const std::function<void(const QString&)>& AShowError)
{
    FiRecUpdatedCount = m_count = 0;
    m_log = AHeader;
    m_storedLogSize = m_log.size();
    m_logStored = m_logBehind = false;
    m_writtenLogSize = 0;
    m_sinceLogWrite.invalidate();
    FsUpdateLogID = QVariant();
    prepare(*tabUpdateLog, m_conn, "CON_UPDATE_RECORDS_LOG", "CON_UPDATE_RECORDS_LOG_ID_GEN", true);
    // ID = -1 serves to open an empty result with the table's columns, into which the log row is
    // then inserted.
    tabUpdateLog->setSQL(QStringLiteral("SELECT   * FROM   CON_UPDATE_RECORDS_LOG WHERE   ID = -1 "));
    tabUpdateLog->open();
    // The row is only pending here; the save of the first changed batch stores it.
    insertLogRow();

    bool finished = false;
    try {
        finished = runBatches(ANumbers, AOptions, ADays, AHead, AControl, AShowError);
    } catch (...) {
        // The stored batches keep their log; the error that ended the run is the one reported.
        try {
            storeLogRow();
        } catch (const std::exception&) {
        }
        throw;
    }
    // A failure to bring the log up to date is shown but leaves the result alone, as the items are
    // already stored.
    try {
        storeLogRow();
    } catch (const EError& e) {
        if (AShowError)
            AShowError(e.message());
    }
    return finished;
}

bool TZentaroUpdateRun::runBatches(const QStringList& ANumbers, const TUpdateRunOptions& AOptions, int ADays,
                                   const TQAPIHead& AHead, const TUpdateRunControl& AControl,
                                   const std::function<void(const QString&)>& AShowError)
{
    QString reply;
    // This request comes before any batch, so giving it up ends the run with no item touched.
    if (!UpdateRequest(kPathQAPIUpdateLog, BuildUpdateLogParams(AHead, ADays, int(ANumbers.size())), TQAPIReplyForm::Text,
                       AControl, reply))
        return false;

    int position = 0;
    QStringList batch;
    for (int i = 0; i < ANumbers.size(); ++i) {
        // Asked before each number, not each batch: stopping at the 14th number drops 11 to 13,
        // which were collected but not yet requested, while the first ten are already processed.
        if (AControl.stopConfirmed && AControl.stopConfirmed())
            return false;
        batch.append(ANumbers[i]);
        // Collects until the batch is full or the last number is reached; 23 numbers make batches
        // of 10, 10 and 3.
        if (batch.size() < kUpdateRecordBatch && i < ANumbers.size() - 1)
            continue;
        const QString numbers = batch.join(QLatin1Char(','));
        batch.clear();
        if (!UpdateRequest(kPathQAPIReturnRecords,
                           BuildQAPIRecordParams(AHead, numbers, AOptions.fields.chosen(ufImageAdditional)),
                           TQAPIReplyForm::List, AControl, reply))
            return false;
        OpenUpdateDataSets(numbers);
        m_batchChanged = false;
        QStringList rows, fields;
        ParseQAPIList(reply, rows);
        for (const QString& row : rows) {
            SplitToList(row, fields, QLatin1Char(','));
            if (fields.size() <= kCatalogRecordFieldCount - 1)
                continue;
            applyRecord(fields, AOptions);
            // The position counts records received and applied, so numbers for which the server
            // returns no usable record do not advance it.
            if (AControl.progress)
                AControl.progress(++position, int(ANumbers.size()));
        }
        if (!m_batchChanged)
            continue;
        // The first stored batch creates the log row; later ones carry it now and then.
        const bool withLog = !m_logStored
                             || ((!m_sinceLogWrite.isValid() || m_sinceLogWrite.elapsed() >= LogWriteIntervalMs)
                                 && m_log.size() - m_writtenLogSize >= m_writtenLogSize / 4);
        // Must come before ApplyImportBatch, which saves what is posted in the log dataset.
        if (withLog)
            writeLogRow();
        try {
            ApplyImportBatch();
            // Reached only when the save did not throw; from here on this batch's count and log
            // lines count as stored.
            m_logStored = true;
            m_storedLogSize = m_log.size();
            FiRecUpdatedCount = m_count;
            m_logBehind = !withLog;
            if (withLog) {
                m_sinceLogWrite.start();
                m_writtenLogSize = m_storedLogSize;
            }
        } catch (const EError& e) {
            // The failed batch's changes are gone, its items with them: the count and the log
            // go back to the stored batches, and a log row never stored is made pending again.
            m_count = FiRecUpdatedCount;
            m_log.truncate(m_storedLogSize);
            if (!m_logStored)
                insertLogRow();
            if (AShowError)
                AShowError(e.message());
        }
    }
    return true;
}
