#pragma once

// Storing the records of a Colnect member's lists as new items: the working half of the import
// wizard (TfrmZentaroImportFromColnectAccount), without widgets.
//
//   TZentaroColnectImport run(*DMZentaro->FDConnection2, QStringLiteral("frmZentaroImportFromColnectAccount"));
//   run.options.importStatuses = true;
//   run.OpenImportDataSets();          // the three cached datasets, empty
//   run.LoadLookups();                 // item numbers, countries, keywords, system statuses
//   run.ImportColnectRecords(rows, 0); // rows of one coin-list reply of the collection list
//   ...
//   run.ApplyImportBatch();            // the rest
//
// ImportColnectRecords asks the catalog server for the records of ten item numbers at a time
// (requestRecords), creates an item for every number the collection does not hold yet, with its
// keyword links and pictures, and notes the status statements that record from which list the
// item came. More than 100 pending items are stored at once (ApplyImportBatch): the items, their
// keyword links, their pictures and the status statements in one transaction of the given
// connection. A batch that fails is rolled back as a whole and leaves nothing behind: its numbers
// count as unknown again, the existing items whose system statuses it would have replaced get
// that replacement again when met later, and the counts leave its items out.

#include "data/ZentaroCatalogRecord.h"
#include "framework/HvxQAPI.h"
#include "framework/ZentaroCatalogCodeMapping.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class Connection;
class Query;

// The four lists of a member, numbered as the run numbers them; the system status of a list is
// the one whose SYS_INDEX is the number + 1 (Have, Wish, Trade, Sell).
enum class TColnectList : int { Collection = 0, Wish = 1, Swap = 2, Sell = 3 };

struct TColnectImportOptions
{
    bool importStatuses = true;         // "Import system statuses"
    bool changeSystemStatuses = false;  // "Change system statuses if record already exists"
    bool additionalImages = false;      // "Import additional images"
    TCatalogCodeMapping mapping;        // which catalogue codes fill the catalogue columns
};

class TZentaroColnectImport
{
public:
    // The records request of a comma list of item numbers: the trimmed list reply, or nothing
    // when the user gave the request up (the run then ends as cancelled).
    using RecordsRequest = std::function<std::optional<QString>(const QString& AItemNumbers, bool AAdditionalImages)>;

    TZentaroColnectImport(Connection& AConnection, const QString& AFormName);
    ~TZentaroColnectImport();
    TZentaroColnectImport(const TZentaroColnectImport&) = delete;
    TZentaroColnectImport& operator=(const TZentaroColnectImport&) = delete;

    TColnectImportOptions options;
    // Default: ColnectRequest of the records endpoint (fallback, then Cancel/Retry).
    RecordsRequest requestRecords;
    // Asked when FForcedStop is set: true ends the run ("Are you sure ..." Yes). Default: the
    // confirmation message.
    std::function<bool()> confirmStop;
    // Each handled record (both bars advance by one).
    std::function<void()> recordDone;
    // After every stored batch: its items and how long the store took (milliseconds).
    std::function<void(int AItems, qint64 AMs)> batchStored;
    // Pending events (so that the wizard's Cancel is noticed); every third record.
    std::function<void()> processEvents;

    // (Re)opens the item, keyword-link and picture datasets, empty, in cached-update mode.
    void OpenImportDataSets();
    // Reads once what the records are matched against: every item number of the collection with
    // its ID, the system countries and keywords by their server numbers, the system statuses.
    void LoadLookups();
    // Works through the rows of one coin-list reply (JSON rows) of list AListNumber. Returns early
    // with FForcedStopCommitted set when the user confirmed a stop or gave up a request.
    void ImportColnectRecords(const QStringList& ARows, int AListNumber);
    // Stores the pending items with the status statements in one transaction. True when stored;
    // a failure is shown to the user, rolled back and undone in the run's own state.
    bool ApplyImportBatch();

    // The countries of one list: for every row of the kept country-list reply (decoded) with a
    // country key, the coin list of that country (requestCoinList) goes through
    // ImportColnectRecords, and more than 100 pending items are stored. Returns early with
    // FForcedStopCommitted set, as ImportColnectRecords does.
    void ImportColnectList(const QString& ACountryListReply, int AListNumber);
    // The coin list of one country of one list, decoded: the JSON rows' text, or nothing when
    // the user gave the request up. Default: ColnectCoinListRequest with userName.
    std::function<std::optional<QString>(const QString& ACountryKey, int AListNumber)> requestCoinList;
    QString userName;

    // Items waiting for the next batch.
    int pendingCount() const;
    // Records handled so far in this run (the position of the all-lists bar).
    int recordsDone() const { return m_recordsDone; }

    Query* tabCollectionList = nullptr;
    Query* tabKeywords = nullptr;
    Query* tabImages = nullptr;

    bool FForcedStop = false;
    bool FForcedStopCommitted = false;
    int FiRecInsertCount = 0;
    int FiRecApplyCount = 0;
    int FiRecEditCount = 0;

private:
    struct Statement
    {
        QString sql;
        QVariantList params;
    };

    void handleRecord(const QStringList& AFields, int AListNumber);
    qint64 insertItem(const QStringList& AFields);
    void noteStatuses(qint64 AId, bool AExisted, int AListNumber);
    bool requestBatch(const QString& ANumbers, int AListNumber);

    Connection& m_conn;
    QString m_form;
    std::unique_ptr<Query> m_collection, m_keywords, m_images;
    TCatalogLookups m_lookups;
    QHash<QString, qint64> m_uniqueNumbers;   // tabUniqueNumbers: item number -> ID
    QHash<int, qint64> m_statusBySysIndex;     // tabStatus: SYS_INDEX -> ID
    QSet<qint64> FstDeletedIDs;                // items whose system statuses this run set
    QList<Statement> m_script;                 // the status statements of the pending batch
    // What the pending batch added to the run's state, taken back when it fails.
    QStringList m_batchNumbers;
    QList<qint64> m_batchStatusIds;
    int m_batchEdits = 0;
    int m_recordsDone = 0;
};

// The member name as it is sent and shown: trimmed, every blank replaced by "-".
QString ColnectMemberName(const QString& AName);

// "/QAPI/GetColnectUserInfo.php": whether the catalog server knows the member. The reply (of
// either client) read: "Collector Not Found" or "404 Page not found" in its body, whatever the
// status, is an unknown member; any other success status a known one; any other error status or
// no reply a failed request (the second client, then Cancel/Retry: Cancel gives GivenUp).
inline constexpr const char* kPathGetColnectUserInfo = "/QAPI/GetColnectUserInfo.php";
enum class TColnectMember { Found, NotFound, GivenUp };
TColnectMember ColnectMemberCheck(const QString& AUserName);

// The four lists' names as the server takes them ("collection", "wish_list", "swap_list",
// "sell_list").
QString ColnectListName(int AListNumber);

// One list's country-list reply (decoded and trimmed) read: "Error" anywhere is a failed reply;
// "Private Page" a private list with no items; "[]" no items; otherwise the sum of value 2 of
// every row whose value 2 is a whole number.
struct TColnectListCount
{
    bool error = false;
    bool privatePage = false;
    int count = 0;
};
TColnectListCount ReadColnectCountryList(const QString& AReply);

// "/QAPI/QAPICoinUsersCoinList.php" for a member, a country key and a list, with the fallback of
// ColnectRequest; the reply Base64-decoded and trimmed, or nothing when the user chose Cancel.
inline constexpr const char* kPathQAPIUsersCoinList = "/QAPI/QAPICoinUsersCoinList.php";
std::optional<QString> ColnectCoinListRequest(const QString& AUserName, const QString& ACountryKey, int AListNumber);

// A catalog request of the import with its fallback: the catalog GET (status and form checked),
// then the same address through the second client (form checked); when both fail, "Server
// unavailable. Please check your internet connection." with Cancel and Retry. The reply trimmed,
// or nothing when the user chose Cancel.
std::optional<QString> ColnectRequest(const QString& APath, const QString& AQuery, TQAPIReplyForm AForm);
