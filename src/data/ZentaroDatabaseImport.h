#pragma once

// The import of the items of another collection database file into the open database.
//
// While it runs, FDConnection1 stays on the open database (the destination) and FDConnection2
// is on the source file. Opening the source goes through TDMZentaro::SetConnection, which
// upgrades the source to the current schema and stamps its last run; afterwards the open
// database is opened again the same way in every case (also after a stop, a failed open or an
// exception), so its connect sequence runs once more (upgrade check, stamp, index statistics).
//
// The source is read in pages of 100 items ordered by ID, each page by key range (the items
// after the last ID of the page before), with one query per kind of child row over the page's
// ids. Each copied item gets a new UNIQUE_GUID and SYNC = 1, and so does each of its copied
// child rows; countries, keywords and people the destination lacks are created in its lookup
// lists. Every page is written in one transaction through TZentaroSave; a page that fails is
// rolled back, shown, and its items count as lost, and the import goes on with the next page.
// An item whose copy fails part-way is dropped whole (its rows are taken out of the page) and
// counts as lost as well. Items without a country row are not read.
//
// Copied quantity rows refer to the destination's condition of the same name (CONDITION), or
// to none when the destination has no such condition; purchases and sales likewise by the name
// of their source condition. An id of the source's own condition list would name an unrelated
// condition of the destination.
//
// The window shows progress through the callbacks and sets FForcedStop to stop; the import
// tests it before each page and before and after each item.

#include "platform/data/Query.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>
#include <vector>

class TZentaroDatabaseImport : public QObject
{
    Q_OBJECT

public:
    // Items per source page.
    static constexpr int kPageSize = 100;

    struct Options
    {
        bool ImportOnlyNew = false;
        // The key of the duplicate test: "UNIQUE_NUMBER" or "INDEX_CUSTOM".
        QString KeyField = QStringLiteral("UNIQUE_NUMBER");
        bool ImportStatuses = true;
        bool ImportQuantities = true;
        bool ImportPurchases = true;
        bool ImportSales = true;
    };

    enum class Outcome {
        Finished,          // every page ran and was written
        FinishedWithLoss,  // every page ran; some items could not be written
        Cancelled,         // stopped by FForcedStop
        Failed,            // the source could not be opened, or the import broke off
    };

    explicit TZentaroDatabaseImport(QObject* parent = nullptr);
    ~TZentaroDatabaseImport() override;

    // ---- what the window sees
    std::function<void(const QString&)> onStepText;         // "Opening Database...", "Importing Records..."
    std::function<void(int position, int maximum)> onProgress;
    std::function<void()> processMessages;

    bool FForcedStop = false;
    QString FKeyField;
    bool FbNewCountry = false;
    bool FbNewPeople = false;
    bool FbNewKeywords = false;
    int FiRecInsertCount = 0;  // items written
    int FiRecLostCount = 0;    // items that were to be copied but could not be written
    bool FNeedRefresh = false;  // set once the connections were switched

    // ---- the import
    // Steps 1 to 8: opens the source, copies its items page by page, and puts both connections
    // back on the open database. An exception that leaves a step is shown once the open
    // database is open again, and the outcome is Failed.
    Outcome ImportDatabaseRecords(const QString& ASourcePath, const Options& AOptions);

    // Opens the source through SetConnection, then puts FDConnection1 back on the open
    // database (AOpenPath) and FDConnection2 on the source. False when either fails.
    bool ConnectSourceDatabase(const QString& ASourcePath, const QString& AOpenPath);
    void OpenDestinationKeys();
    void OpenDestinationDataSets();
    // The number of items in the source (0 when the count is empty).
    int CountSourceRecords();
    // Opens the next page of items after the last one read, and its child rows; returns the
    // number of items in the page. APage counts from 0.
    int OpenSourcePage(int APage);
    // Writes the page's cached rows in one transaction; raises EError when it failed (after
    // the rollback and the cancel of every cached change of the page).
    void ApplyImportBatch();

    // ---- source datasets (FDConnection2)
    Query* tabTemp = nullptr;
    Query* tabCollectionListSource = nullptr;
    Query* tabKeywordsSource = nullptr;
    Query* tabImagesSource = nullptr;
    Query* tabStatusesSource = nullptr;
    Query* tabQuantitiesSource = nullptr;
    Query* tabPurchasesSource = nullptr;
    Query* tabSalesSource = nullptr;
    Query* tabConditionsSource = nullptr;

    // ---- destination datasets (FDConnection1, cached updates)
    Query* tabCollectionListDest = nullptr;
    Query* tabKeywordsDest = nullptr;
    Query* tabImagesDest = nullptr;
    Query* tabStatusesDest = nullptr;
    Query* tabQuantitiesDest = nullptr;
    Query* tabPurchasesDest = nullptr;
    Query* tabSalesDest = nullptr;
    Query* tabUniqueNumbersDest = nullptr;
    Query* tabConditionsDest = nullptr;

    // The sum of a purchase or sale row: the value times the quantity (an empty or 0 quantity
    // counts as 1); 0 when the value is empty, 0 or negative.
    static double RowSum(const QVariant& AValue, const QVariant& AQuantity);

private:
    struct RowMark
    {
        Query* dataSet;
        qint64 bookmark;
    };

    Query* makeQuery(const char* name);
    std::vector<Query*> destinationDataSets() const;
    void runPages(int ACount);
    bool copyItem(qint64 ASourceId);
    void copyItemRow(std::vector<RowMark>& AMarks);
    void copyCountry();
    void copyKeywords(qint64 ASourceId, qint64 AItemId, std::vector<RowMark>& AMarks);
    void copyImages(qint64 ASourceId, qint64 AItemId, std::vector<RowMark>& AMarks);
    void copyStatuses(qint64 ASourceId, qint64 AItemId, std::vector<RowMark>& AMarks);
    void copyQuantities(qint64 ASourceId, qint64 AItemId, std::vector<RowMark>& AMarks);
    void copyDeals(Query& ASource, Query& ADest, qint64 ASourceId, qint64 AItemId, std::vector<RowMark>& AMarks);
    void dropItem(const std::vector<RowMark>& AMarks);
    void buildLookupMaps();
    void cancelPage();
    void advanceProgress();
    QString keyText(DataSet& ARow) const;

    Options m_options;
    qint64 m_lastSourceId = 0;
    int m_position = 0;
    int m_maximum = 0;
    // Rows of the child queries per source item: positions (recNo) in each query.
    QHash<const Query*, QHash<qint64, QVector<int>>> m_childRows;
    // The destination's keys (as text) and lookup rows by name or number.
    QSet<QString> m_keys;
    QHash<QString, qint64> m_countryByNumber;
    QHash<QString, qint64> m_countryByName;
    QHash<qint64, QString> m_countryNames;
    QHash<QString, qint64> m_keywordByName;
    QHash<QString, qint64> m_personByName;
    QHash<int, qint64> m_statusBySysIndex;
    QHash<QString, qint64> m_conditionByName;
    QHash<qint64, QString> m_sourceConditionNames;
};
