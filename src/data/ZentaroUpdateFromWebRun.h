#pragma once

// The run of "Update Records" on the collection database: the catalog numbers of the chosen
// items, and the update of the changed ones in batches of 10 (one record request per batch, the
// batch's items, keyword links and additional pictures opened by their IDs, the field rules,
// and the batch stored in one transaction, with the run's change-log row).
//
// The change log grows in memory. Its row is stored with the first stored batch, then with a
// stored batch once LogWriteIntervalMs have passed and the text has grown by a quarter since
// the row was last written, and in full when the run ends (finished, stopped, a request given
// up, or an error raised): rewriting a log of megabytes with every batch costs more than the
// batches themselves, and this way the text written in all is a few times its final size.
//
//   TZentaroUpdateRun run(*DMZentaro->FDConnection2, objectName());
//   const QStringList numbers = run.ReadUniqueNumbers(UpdateSearchWhere(...));
//   ... SearchRecordsForUpdate(numbers, days, head, control, found) ...
//   run.UpdateRecords(found, options, header, days, head, control);
//   run.FiRecUpdatedCount   // items updated by the stored batches

#include "data/ZentaroUpdateFromWeb.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class Connection;
class Query;

// The system countries and keywords by their catalog number and the sort name's omitted words,
// as the field rules match them.
TCatalogLookups ReadUpdateLookups(Connection& AConnection);

class TZentaroUpdateRun
{
public:
    TZentaroUpdateRun(Connection& AConnection, const QString& AFormName);
    ~TZentaroUpdateRun();

    // The catalog number of every item the WHERE text (UpdateSearchWhere) chooses, one per item,
    // in number order.
    QStringList ReadUniqueNumbers(const QString& AWhere);

    // Updates the items of the numbers; returns false when stopped (stored batches stay).
    // AShowError shows the message of a batch that failed to store; the run goes on after it.
    bool UpdateRecords(const QStringList& ANumbers, const TUpdateRunOptions& AOptions, const QString& AHeader,
                       int ADays, const TQAPIHead& AHead, const TUpdateRunControl& AControl,
                       const std::function<void(const QString&)>& AShowError);

    // Opens the batch's datasets for the comma list of its catalog numbers.
    void OpenUpdateDataSets(const QString& ANumbers);
    // Stores the batch (items, links, pictures, log row) in one transaction; raises EError.
    void ApplyImportBatch();

    // Items updated by the stored batches of the run.
    int FiRecUpdatedCount = 0;
    // The change log of the stored batches (header and their items' blocks).
    QString LogText() const { return m_log.left(m_storedLogSize); }
    QVariant FsUpdateLogID;
    // The log row goes with a stored batch at most this often (ms); the run's end stores it whole.
    int LogWriteIntervalMs = 2000;

    std::unique_ptr<Query> tabCollectionList, tabKeywordCoinLink, tabImages, tabUpdateLog;

private:
    void readNumberMap();
    void applyRecord(const QStringList& AFields, const TUpdateRunOptions& AOptions);
    bool runBatches(const QStringList& ANumbers, const TUpdateRunOptions& AOptions, int ADays, const TQAPIHead& AHead,
                    const TUpdateRunControl& AControl, const std::function<void(const QString&)>& AShowError);
    void insertLogRow();
    void writeLogRow();
    void writeLogRow(int ACount, const QString& AText);
    void storeLogRow();

    Connection& m_conn;
    QString m_formName;
    QHash<QString, QList<qint64>> m_idsOfNumber;   // the collection's items by catalog number
    bool m_mapRead = false;
    QString m_log;                                 // the log text as it grows
    qsizetype m_storedLogSize = 0;                 // its part of the stored batches
    int m_count = 0;                               // FiRecUpdatedCount including the pending batch
    bool m_logStored = false;                      // the log row exists in the database
    bool m_logBehind = false;                      // a stored batch went without the log row
    qsizetype m_writtenLogSize = 0;                // the text's size when the row was last written
    QElapsedTimer m_sinceLogWrite;
    bool m_batchChanged = false;
};
