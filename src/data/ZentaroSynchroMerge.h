#pragma once

// The merge of a partner's record file into the collection: the item rows (section 0 of an
// item line) and their child rows (sections 1 to 6), one line at a time, into seven cached
// merge datasets that the import saves per file.
//
//   TSynchroCollectionMerge merge;                    // on DMZentaro's main connection
//   merge.tabSynchroCountry = &countries; ...         // the import's lookup datasets
//   merge.LoadSynchroCollectionKeys();                // once per import
//   merge.OpenSynchroCollectionTables(true, knownIds) // once per record file
//   qint64 id = -1;
//   bool changed = merge.ImportSynchroCollection(record.item, isNew, id);
//   if (id != -1) for each row of sections 1..6: changed |= merge.ImportSynchroQuantities(row, changed && isNew, id) ...
//   TZentaroSave save(form, merge.CollectionDataSets()); save.run();
//
// Items and child rows are matched by UNIQUE_GUID alone, exactly. The partner's change mark
// (field 1 of every row) decides: a known item or child row marked "1" takes every incoming
// value that differs from the local one, whatever was changed locally; an unmarked one is left
// alone. The merge never writes SYNC, so an inserted row has no mark and an updated one keeps
// its own. Look-ups by GUID, number or name go through hash tables kept beside the datasets,
// built when the merge datasets open (the lookup files of an import are merged before its
// record files) and extended by every row the merge appends.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class DataSet;
class MemDataSet;
class Query;
class Connection;
struct TSynchroRow;

namespace fb {
class Attachment;
}

class TSynchroCollectionMerge
{
public:
    // The merge datasets run on AConnection (DMZentaro's FDConnection1 when none is given).
    explicit TSynchroCollectionMerge(Connection* AConnection = nullptr);
    ~TSynchroCollectionMerge();
    TSynchroCollectionMerge(const TSynchroCollectionMerge&) = delete;
    TSynchroCollectionMerge& operator=(const TSynchroCollectionMerge&) = delete;

    // ---- the import's lookup datasets (not owned), each with every row of its table:
    // countries (ID, NAME, UNIQUE_NUMBER), keywords (ID, UNIQUE_NUMBER, NAME), statuses (ID,
    // UNIQUE_GUID), conditions (ID, UNIQUE_GUID, NAME), people (ID, UNIQUE_GUID).
    DataSet* tabSynchroCountry = nullptr;
    DataSet* tabSynchroKeywords = nullptr;
    DataSet* tabSynchroStatus = nullptr;
    DataSet* tabSynchroConditions = nullptr;
    DataSet* tabSynchroPeople = nullptr;

    // ---- the merge datasets (owned), in the order they are saved
    Query* tabSynchroCollection = nullptr;
    Query* tabSynchroKeywordLinks = nullptr;
    Query* tabSynchroStatusLinks = nullptr;
    Query* tabSynchroQuantites = nullptr;
    Query* tabSynchroPurchases = nullptr;
    Query* tabSynchroSales = nullptr;
    Query* tabSynchroImages = nullptr;
    std::vector<DataSet*> CollectionDataSets() const;

    // ---- the key cache: ID, UNIQUE_GUID, UNIQUE_NUMBER of every local item (owned, never
    // saved); every item the merge inserts joins it.
    MemDataSet* tabSynchroCollectionKeys = nullptr;
    // Fills the key cache from the database (every item).
    void LoadSynchroCollectionKeys();
    // The local ID of the item with this GUID (exact match); -1 when the cache has none.
    qint64 SynchroCollectionKeyId(const QString& AGuid) const;

    // ---- catalog items whose catalog pictures are to be fetched again, index-aligned; the
    // import empties both after the fetch.
    QStringList SynchroImageNumbers;
    QStringList SynchroImageGuids;

    // Reopens the seven merge datasets: with AFilterByIds the rows of the items AIds (the
    // file's known items) and their child rows, else empty. Rebuilds the look-up tables of the
    // lookup datasets. Database errors are raised.
    void OpenSynchroCollectionTables(bool AFilterByIds, const QList<qint64>& AIds);

    // Merges section 0 of an item line (at least 56 fields, still escaped). AIsNew: the GUID is
    // unknown here. AID gets the item's local ID, or -1 when a known item is not in the merge
    // datasets. True when the row was inserted or a column changed. An error while the row is
    // merged is caught: the row keeps what was assigned before it, is posted, and the result
    // is false.
    bool ImportSynchroCollection(const TSynchroRow& AFields, bool AIsNew, qint64& AID);

    // Merge one child row of the item ARecordID (sections 1 to 6). AParentNew: the item was
    // just inserted (then every row is merged, whatever its mark). True when a row was written.
    // A value that does not convert raises (EConvertError or DataSetError); the row's edit is
    // cancelled first.
    bool ImportSynchroKeywordLinks(const TSynchroRow& AFields, bool AParentNew, qint64 ARecordID);
    bool ImportSynchroStatusLinks(const TSynchroRow& AFields, bool AParentNew, qint64 ARecordID);
    bool ImportSynchroQuantities(const TSynchroRow& AFields, bool AParentNew, qint64 ARecordID);
    bool ImportSynchroPurchases(const TSynchroRow& AFields, bool AParentNew, qint64 ARecordID);
    bool ImportSynchroSales(const TSynchroRow& AFields, bool AParentNew, qint64 ARecordID);
    bool ImportSynchroImages(const TSynchroRow& AFields, bool AParentNew, qint64 ARecordID);

private:
    struct Index;
    bool importTrade(Query& ADataSet, Index& AIndex, const QString& APrefix, const TSynchroRow& AFields,
                     bool AParentNew, qint64 ARecordID);
    bool importLink(Query& ADataSet, Index& AIndex, const QString& AColumn, int AFoundId, const TSynchroRow& AFields,
                    qint64 ARecordID);
    void rebuildLookupIndexes();

    Connection* m_conn;
    std::unique_ptr<Index> m_collection, m_keywordLinks, m_statusLinks, m_quantities, m_purchases, m_sales, m_images;
    QHash<QString, int> m_keys;                 // key cache: GUID -> row
    QHash<qint64, int> m_countryByNumber, m_keywordByNumber;
    QHash<QString, int> m_countryByName, m_keywordByName;
    QHash<QString, int> m_statusByGuid, m_conditionByGuid, m_peopleByGuid;
};

// The text of a number with at most four decimals, trailing zeros dropped ("0.####"), "."
// as separator: the precision at which two decimal values of the merge count as equal.
QString SynchroDecimalText(double AValue);
// A numeric text of the partner ("." or "," as decimal separator) as a number; raises
// EConvertError when it does not convert (two separators, a stray "-").
double SynchroDecimalValue(const QString& AText);
