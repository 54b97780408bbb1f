/*
 * Fetches the coin lists of a Colnect member over HTTP and turns their records into rows of
 * CON_COLLECTION with keyword links, an additional picture and status links. The free functions
 * carry the requests, trying one HTTP client, then a second, then asking the user. Control in the
 * class runs from ImportColnectList (countries) through ImportColnectRecords (item numbers) and
 * requestBatch (full records) to handleRecord, which inserts an unknown item or notes statuses.
 * Rows and status statements wait in three data sets and m_script until ApplyImportBatch stores
 * them in one transaction. OpenImportDataSets and LoadLookups have to run before records are
 * handled, and a last ApplyImportBatch has to store what is still pending.
 */
#include "data/ZentaroColnectImport.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroSave.h"
#include "framework/HvxCatalogServer.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxQAPI.h"
#include "framework/HvxSettings.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/net/HttpGet.h"

#include <QFileInfo>
#include <QUrl>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>

namespace {

// The context is fixed to the import form's name, so the free functions here find their texts
// among that form's translations.
QString tr(const char* text)
{
    return QCoreApplication::translate("TfrmZentaroImportFromColnectAccount", text);
}

// More pending items than this are stored at once; ten numbers go into one records request.
constexpr int kBatchItems = 100;
constexpr int kNumbersPerRequest = 10;

// Removes only links to system statuses that are no groups; an item's links to other statuses
// stay. The one parameter is the item's ID.
const QString kDeleteSystemStatuses = QStringLiteral(
    "DELETE FROM CON_COL_STA_LINK WHERE ((COL_ID = ?) AND "
    "(STA_ID IN (SELECT ID FROM CON_STATUS WHERE (IS_GROUP = 0) AND (SYS = 1))))");
// Parameters in order: a new GUID, the item's ID, the status ID. noteStatuses fills them in this
// order.
const QString kInsertStatusLink = QStringLiteral(
    "INSERT INTO CON_COL_STA_LINK (UNIQUE_GUID, COL_ID, STA_ID, SYNC) VALUES (?, ?, ?, 1)");

bool isBlank(const QString& field) { return TrimText(field).isEmpty(); }

// The first character in upper case when it is one of "a" to "z".
QString upperFirst(QString text)
{
    if (!text.isEmpty() && text[0] >= QLatin1Char('a') && text[0] <= QLatin1Char('z'))
        text[0] = text[0].toUpper();
    return text;
}

// The date of a "yyyy-mm-dd" text (characters 1-4, 6-7 and 9-10); invalid for a text of 4
// characters or less, a missing part, or parts that make no date.
QDate dateOf(const QString& text)
{
    if (text.size() <= 4)
        return QDate();
    // A partial date is dropped, not completed: "2004-05" has no day part and gives an invalid
    // date, and "2004-00-00" fails in fromString because there is no month 0.
    const QString year = TrimText(text.mid(0, 4)), month = TrimText(text.mid(5, 2)), day = TrimText(text.mid(8, 2));
    if (year.isEmpty() || month.isEmpty() || day.isEmpty())
        return QDate();
    return QDate::fromString(year + QLatin1Char('-') + month + QLatin1Char('-') + day, QStringLiteral("yyyy-M-d"));
}

// Blanks around the number are ignored. Empty text, "12a" and a number beyond the int range such
// as 3000000000 give nullopt, so callers can tell a failed conversion from a real 0.
std::optional<int> integerOf(const QString& text)
{
    bool ok = false;
    const int value = TrimText(text).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Builds one data set on the import's own connection. The caller opens it, after setting the size
// of its key blocks.
std::unique_ptr<Query> importDataSet(const char* name, Connection& conn, const QString& table, const QString& generator,
                                     const QString& sql)
{
    auto q = std::make_unique<Query>();
    q->setObjectName(QLatin1String(name));
    DMZentaro->DefineDataSet(*q, table, generator, sql, &conn);
    return q;
}

// The GET of the second client (libcurl, as HttpGetTextWinInet sends it), with the status checked:
// an error page is no reply, whichever client brought it.
QString SecondClientGet(const QString& AUrl)
{
    const QUrl target(AUrl);
    const QByteArray agent = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    // A timeout setting of 0 or less falls back to 30000, so a request does not run with a useless
    // limit.
    const int timeout = Settings->HttpTimeout > 0 ? Settings->HttpTimeout : 30000;
    bool initFailed = false;
    const net::HttpResponse r = net::curlHttpGet(target, timeout, agent, true, &initFailed);
    // A client that could not start and a server that did not answer both end as EHttpError, which
    // ColnectRequest catches to offer a retry.
    if (initFailed || !r.replied)
        throw EHttpError(QCoreApplication::translate("HvxFunctions", "Cannot open URL %1").arg(AUrl));
    CheckQAPIReplyStatus(r.status);
    return QString::fromUtf8(r.body);
}

// The reply of the member check by one client.
enum class MemberReply { Found, NotFound, Failed };
// Sorts a reply into a final answer or a failure worth another try. Only Failed makes
// ColnectMemberCheck go on to the second client or the retry question.
MemberReply readMemberReply(const net::HttpResponse& r)
{
    if (!r.replied)
        return MemberReply::Failed;
    const QString body = QString::fromUtf8(r.body);
    // The texts are tested before the status: a 404 reply whose body says "404 Page not found" is
    // a real answer, NotFound. Were the status tested first, it would count as Failed and the user
    // would be told that the server is unavailable.
    if (body.contains(QLatin1String("Collector Not Found")) || body.contains(QLatin1String("404 Page not found")))
        return MemberReply::NotFound;
    if (r.status < 200 || r.status > 299)
        return MemberReply::Failed;
    return MemberReply::Found;
}

} // namespace

// Loops until a client gets a definite answer or the user declines to retry. The second client is
// asked only when the first one failed; a NotFound from the first is taken as final.
TColnectMember ColnectMemberCheck(const QString& AUserName)
{
    // The blank after "p1=" is part of the query the server expects.
    const QUrl target(CatalogServerUrl(QString::fromLatin1(kPathGetColnectUserInfo) + QStringLiteral("?&p1=%20")
                                       + QAPIQueryValue(AUserName)));
    const int timeout = Settings->HttpTimeout > 0 ? Settings->HttpTimeout : 30000;
    const QByteArray agent = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    for (;;) {
        MemberReply reply = readMemberReply(net::qtHttpGet(target, timeout));
        if (reply == MemberReply::Failed)
            reply = readMemberReply(net::curlHttpGet(target, timeout, agent, true));
        if (reply == MemberReply::Found)
            return TColnectMember::Found;
        if (reply == MemberReply::NotFound)
            return TColnectMember::NotFound;
        if (MessageDlg(tr("Server unavailable. Please check your internet connection."), TMsgDlgType::mtWarning,
                       TMsgDlgBtn::mbCancel | TMsgDlgBtn::mbRetry)
            != TMsgDlgBtn::mbRetry)
            return TColnectMember::GivenUp;
    }
}

// Valid list numbers are 0 to 3; any other number gives an empty string. The same numbers, plus
// one, select the system status in noteStatuses.
QString ColnectListName(int AListNumber)
{
    static const char* const names[] = {"collection", "wish_list", "swap_list", "sell_list"};
    return AListNumber >= 0 && AListNumber < 4 ? QString::fromLatin1(names[AListNumber]) : QString();
}

// Returns the reply of the first client that succeeds. nullopt means that both clients failed and
// the user did not choose Retry; the import takes it as a stop. Exceptions other than EHttpError
// are not handled here and reach the caller.
std::optional<QString> ColnectRequest(const QString& APath, const QString& AQuery, TQAPIReplyForm AForm)
{
    for (;;) {
        try {
            return QAPIGet(APath, AQuery, AForm);
        } catch (const ECatalogServerNotSet&) {
            // Rethrown at once, without the second client or the question. This handler has to
            // stand before the one for EHttpError, since handlers are tried in order and a base
            // class listed first would swallow the exception.
            throw;
        } catch (const EHttpError&) {
        }
        // Reached only after an EHttpError from the first client. The same path and query are
        // sent, and the reply goes through the same form check, so callers need not know which
        // client answered.
        try {
            return CheckQAPIReplyForm(SecondClientGet(CatalogServerUrl(APath + AQuery)), AForm);
        } catch (const ECatalogServerNotSet&) {
            throw;
        } catch (const EHttpError&) {
        }
        if (MessageDlg(tr("Server unavailable. Please check your internet connection."), TMsgDlgType::mtWarning,
                       TMsgDlgBtn::mbCancel | TMsgDlgBtn::mbRetry)
            != TMsgDlgBtn::mbRetry)
            return std::nullopt;
    }
}

// Trims first, so blanks at the ends do not become hyphens: " my coins " gives "my-coins". Each
// inner blank is replaced on its own, so two in a row give two hyphens.
QString ColnectMemberName(const QString& AName)
{
    QString name = TrimText(AName);
    for (QChar& c : name)
        if (c == QLatin1Char(' '))
            c = QLatin1Char('-');
    return name;
}

// Adds up the item counts of the countries. The two special replies are looked for before any
// parsing and set a flag with the count left at 0; the reply "[]" is an empty list with neither
// flag set.
TColnectListCount ReadColnectCountryList(const QString& AReply)
{
    TColnectListCount out;
    const QString reply = TrimText(AReply);
    if (reply.contains(QLatin1String("Error"))) {
        out.error = true;
        return out;
    }
    if (reply.contains(QLatin1String("Private Page"))) {
        out.privatePage = true;
        return out;
    }
    if (reply == QLatin1String("[]"))
        return out;
    QStringList rows, values;
    ParseQAPIReply(reply, rows);
    for (const QString& row : rows) {
        ParseQAPIJsonRow(row, values);
        // The count is the third value of a row. Shorter rows and rows whose third value is no
        // integer are passed over: third values "12", "x" and "30" add up to 42.
        if (values.size() > 2 && IsIntegerText(TrimText(values.at(2))))
            out.count += TrimText(values.at(2)).toInt();
    }
    return out;
}

// The reply for one country arrives in Base64 and is returned decoded and trimmed, ready for
// ParseQAPIReply. nullopt is passed on from ColnectRequest when the user gave up.
std::optional<QString> ColnectCoinListRequest(const QString& AUserName, const QString& ACountryKey, int AListNumber)
{
    const QString query = QStringLiteral("?&p1=") + QAPIQueryValue(AUserName) + QStringLiteral("&p2=")
                          + QAPIQueryValue(ACountryKey) + QStringLiteral("&p3=") + QString::number(AListNumber);
    const std::optional<QString> reply = ColnectRequest(QString::fromLatin1(kPathQAPIUsersCoinList), query,
                                                        TQAPIReplyForm::Base64);
    if (!reply)
        return std::nullopt;
    return TrimText(Base64DecodeText(*reply));
}

// Works through the countries one after another. Items still pending at the end, or when the
// import is stopped, are not stored here; they stay in the data sets until the next
// ApplyImportBatch.
void TZentaroColnectImport::ImportColnectList(const QString& ACountryListReply, int AListNumber)
{
    QStringList countries, values, coins;
    ParseQAPIReply(ACountryListReply, countries);
    for (const QString& country : std::as_const(countries)) {
        ParseQAPIJsonRow(country, values);
        // The first value of a row is the key that the coin list is requested with. A row without
        // one cannot be requested and is skipped.
        const QString key = values.isEmpty() ? QString() : TrimText(values.at(0));
        if (key.isEmpty())
            continue;
        const std::optional<QString> reply = requestCoinList(key, AListNumber);
        // No reply means that the user declined to retry, which ends the whole import, not just
        // this country. The flag is the sign for callers further up.
        if (!reply) {
            FForcedStopCommitted = true;
            return;
        }
        ParseQAPIReply(*reply, coins);
        ImportColnectRecords(coins, AListNumber);
        // Set by ImportColnectRecords or requestBatch; without this test the loop would go on to
        // the next country after the user had confirmed the stop.
        if (FForcedStopCommitted)
            return;
        if (pendingCount() > kBatchItems) {
            FiRecApplyCount = FiRecInsertCount;
            ApplyImportBatch();
        }
    }
}

TZentaroColnectImport::TZentaroColnectImport(Connection& AConnection, const QString& AFormName)
    : m_conn(AConnection), m_form(AFormName)
{
    // userName is read when the request is made, so it may be set after construction. The lambda
    // holds this, so the object must stay at its address while the callback is in use.
    requestCoinList = [this](const QString& key, int list) { return ColnectCoinListRequest(userName, key, list); };
    requestRecords = [](const QString& numbers, bool additional) {
        return ColnectRequest(QString::fromLatin1(kPathQAPIReturnRecords), BuildQAPIRecordParams(numbers, additional),
                              TQAPIReplyForm::List);
    };
    confirmStop = [] {
        return AskConfirmation(tr("Are you sure that you want to cancel the import?")) == TMsgDlgBtn::mbYes;
    };
}

TZentaroColnectImport::~TZentaroColnectImport() = default;

// Replaces the three data sets with new ones for appending. The condition ID = -1 is there to
// bring the columns without the stored rows. ApplyImportBatch calls this after success and after
// failure, and any change still pending in the old sets is gone with them.
void TZentaroColnectImport::OpenImportDataSets()
{
    m_collection = importDataSet("tabCollectionList", m_conn, QStringLiteral("CON_COLLECTION"),
                                 QStringLiteral("CON_COLLECTION_ID_GEN"),
                                 QStringLiteral("SELECT   * FROM   CON_COLLECTION WHERE   ID = -1 "));
    m_keywords = importDataSet("tabKeywords", m_conn, QStringLiteral("CON_COL_KEY_LINK"),
                               QStringLiteral("CON_COL_KEY_LINK_ID_GEN"),
                               QStringLiteral("SELECT    * FROM    CON_COL_KEY_LINK  WHERE    (ID = -1) "));
    m_images = importDataSet("tabImages", m_conn, QStringLiteral("CON_IMAGE"), QStringLiteral("CON_IMAGE_ID_GEN"),
                             QStringLiteral("SELECT    * FROM    CON_IMAGE  WHERE    (ID = -1) "));
    // Keys in blocks: a batch of 101 items asks the engine once, not 101 times.
    m_collection->setGeneratorBlock(kBatchItems + 1);
    m_keywords->setGeneratorBlock(50);
    m_images->setGeneratorBlock(kBatchItems + 1);
    for (Query* q : {m_collection.get(), m_keywords.get(), m_images.get()}) {
        q->open();
    }
    // The assignments above destroyed the former sets, so these plain pointers have to be renewed
    // each time; a copy kept from before a batch would dangle.
    tabCollectionList = m_collection.get();
    tabKeywords = m_keywords.get();
    tabImages = m_images.get();
}

// Fills the maps that handleRecord, noteStatuses and insertItem search, so that no query is needed
// per record. Each map is emptied first, which makes a second call start afresh.
void TZentaroColnectImport::LoadLookups()
{
    fb::Attachment& att = m_conn.attachment();
    m_uniqueNumbers.clear();
    const auto numbers = att.queryRows(QStringLiteral(
        "SELECT ID, UNIQUE_NUMBER FROM CON_COLLECTION WHERE UNIQUE_NUMBER IS NOT NULL"));
    m_uniqueNumbers.reserve(numbers.size());
    for (const QVariantList& r : numbers)
        m_uniqueNumbers.insert(r.at(1).toString(), r.at(0).toLongLong());
    m_lookups = TCatalogLookups();
    for (const QVariantList& r : att.queryRows(QStringLiteral(
             "SELECT ID, NAME, UNIQUE_NUMBER FROM CON_COUNTRY WHERE SYS = 1 AND UNIQUE_NUMBER IS NOT NULL")))
        m_lookups.countries.insert(r.at(2).toString(), {r.at(0).toInt(), r.at(1).toString()});
    for (const QVariantList& r : att.queryRows(QStringLiteral(
             "SELECT ID, NAME, UNIQUE_NUMBER FROM CON_KEYWORDS WHERE SYS = 1 AND UNIQUE_NUMBER IS NOT NULL")))
        m_lookups.keywords.insert(r.at(2).toString(), {r.at(0).toInt(), r.at(1).toString()});
    m_lookups.sortOmitWords = Settings->SortOmitWord.value_or(QStringList());
    m_statusBySysIndex.clear();
    // Maps SYS_INDEX to the status ID. Rows with a null index are left out, because toInt would
    // file them under 0.
    for (const QVariantList& r : att.queryRows(QStringLiteral(
             "SELECT ID, SYS_INDEX FROM CON_STATUS WHERE (IS_GROUP = 0) AND (SYS = 1)")))
        if (!r.at(1).isNull())
            m_statusBySysIndex.insert(r.at(1).toInt(), r.at(0).toLongLong());
}

// Counts the items only; keyword, picture and status changes do not bring a batch closer to its
// limit. Before the sets are opened the result is 0.
int TZentaroColnectImport::pendingCount() const
{
    return m_collection ? m_collection->changeCount() : 0;
}

// Collects item numbers from the list rows and requests the full records in groups of ten. With 23
// usable rows that makes requests of 10, 10 and 3 numbers.
void TZentaroColnectImport::ImportColnectRecords(const QStringList& ARows, int AListNumber)
{
    QStringList numbers;
    QStringList values;
    for (int i = 0; i < ARows.size(); ++i) {
        // The stop is checked once per row, before the row is read. When the user declines, the
        // flag is cleared and the import goes on; when he confirms, numbers collected but not yet
        // requested are dropped.
        if (FForcedStop) {
            if (confirmStop && confirmStop()) {
                FForcedStopCommitted = true;
                return;
            }
            FForcedStop = false;
        }
        ParseQAPIJsonRow(ARows.at(i), values);
        // A row that is too short or has no number is not skipped with continue: if it is the last
        // row, the test below still has to send the numbers collected before it.
        if (values.size() >= 8 && !TrimText(values.at(0)).isEmpty())
            numbers << TrimText(values.at(0));
        const bool last = i == ARows.size() - 1;
        if (numbers.size() == kNumbersPerRequest || (last && !numbers.isEmpty())) {
            if (!requestBatch(numbers.join(QLatin1Char(',')), AListNumber))
                return;
            numbers.clear();
        }
    }
}

// Returns false only when the request was given up. Records that cannot be used, and a batch that
// could not be stored, do not end the import.
bool TZentaroColnectImport::requestBatch(const QString& ANumbers, int AListNumber)
{
    const std::optional<QString> reply = requestRecords(ANumbers, options.additionalImages);
    if (!reply) {
        FForcedStopCommitted = true;
        return false;
    }
    QStringList rows, fields;
    ParseQAPIList(TrimText(*reply), rows);
    for (const QString& row : rows) {
        SplitToList(row, fields, u',');
        // handleRecord and insertItem read fields by position up to f[35] without checking, so
        // kCatalogRecordFieldCount has to be at least 36 and this test has to come first.
        if (fields.size() < kCatalogRecordFieldCount)
            continue;
        handleRecord(fields, AListNumber);
        // Counts every handled record, also one that made no new item, so the progress moves on
        // for items already in the collection.
        ++m_recordsDone;
        if (recordDone)
            recordDone();
        // The 101st pending item triggers the store, which matches the key block of kBatchItems +
        // 1. This can happen in the middle of a reply. The apply count is set beforehand, and
        // ApplyImportBatch takes it back if the store fails.
        if (pendingCount() > kBatchItems) {
            FiRecApplyCount = FiRecInsertCount;
            ApplyImportBatch();
        }
        // Events are let through after every third record. A stop requested meanwhile takes effect
        // at the next list row in ImportColnectRecords, after the rest of this reply.
        if (m_recordsDone % 3 == 0 && processEvents)
            processEvents();
    }
    return true;
}

void TZentaroColnectImport::handleRecord(const QStringList& AFields, int AListNumber)
{
    const QString number = DecodeQAPITextFieldOrEmpty(AFields.at(0));
    // The item number is the key of the whole import: a record without a usable one makes
    // no item (an item without a number would be imported again by every run).
    if (number.isEmpty() || !integerOf(number))
        return;
    // The number is rewritten from its integer value, so "007" and "7" give the same key and the
    // item is not inserted twice.
    const QString key = QString::number(*integerOf(number));
    const auto found = m_uniqueNumbers.constFind(key);
    const bool existed = found != m_uniqueNumbers.cend();
    qint64 id = 0;
    if (existed) {
        id = found.value();
    } else {
        id = insertItem(AFields);
        ++FiRecInsertCount;
        // The number is known from here on, before the item is stored, so a second appearance in
        // this or another list finds the item. m_batchNumbers remembers it, so that a failed batch
        // can make it unknown again.
        m_uniqueNumbers.insert(key, id);
        m_batchNumbers << key;
    }
    // Which option applies depends on whether the item was known before this record; an item
    // inserted earlier in the same run counts as existing. The other columns of an existing item
    // are left alone.
    if ((!existed && options.importStatuses) || (existed && options.changeSystemStatuses))
        noteStatuses(id, existed, AListNumber);
}

// Queues the status statements of one item. FstDeletedIDs holds the items already treated in this
// run: an existing item loses its old system statuses once, on first sight, and later lists only
// add links. An item found in lists 0 and 2 thus gets one delete and two inserts, and counts as
// one edit.
void TZentaroColnectImport::noteStatuses(qint64 AId, bool AExisted, int AListNumber)
{
    if (AExisted && !FstDeletedIDs.contains(AId)) {
        FstDeletedIDs.insert(AId);
        m_batchStatusIds << AId;
        ++FiRecEditCount;
        ++m_batchEdits;
        m_script << Statement{kDeleteSystemStatuses, {AId}};
    }
    // List numbers start at 0 and SYS_INDEX at 1: list 0 looks up index 1, list 3 index 4. If no
    // such status was loaded, no link is queued.
    const auto status = m_statusBySysIndex.constFind(AListNumber + 1);
    if (status != m_statusBySysIndex.cend())
        m_script << Statement{kInsertStatusLink, {NewGuidText(), AId, status.value()}};
    // A new item has nothing to delete, but it is entered as well. Otherwise its next appearance,
    // now as an existing item, would delete the link queued just above.
    if (!FstDeletedIDs.contains(AId)) {
        FstDeletedIDs.insert(AId);
        m_batchStatusIds << AId;
    }
}

// Appends one item and its dependent rows, and returns the item's ID. A blank field leaves its
// column unset. Nothing reaches the database here; the rows wait for ApplyImportBatch.
qint64 TZentaroColnectImport::insertItem(const QStringList& f)
{
    Query& ds = *m_collection;
    ds.append();
    const auto set = [&ds](const char* column, const QVariant& value) { ds.fieldByName(QLatin1String(column)).setValue(value); };
    // Blankness is tested on the raw field and the cut is made after decoding, so the width
    // applies to the text that is stored.
    const auto text = [&](int index, const char* column, int width) {
        if (!isBlank(f[index]))
            set(column, TrimAndCut(DecodeQAPITextFieldOrEmpty(f[index]), width));
    };
    set("RECORD_ADDED", QDate::currentDate());
    set("UNIQUE_GUID", NewGuidText());
    set("SYNC", 1);
    set("UNIQUE_NUMBER", integerOf(DecodeQAPITextFieldOrEmpty(f[0])).value_or(0));
    const auto nameAndSort = [&](int index, const char* column, const char* sortColumn) {
        if (isBlank(f[index]))
            return;
        const QString name = TrimAndCut(DecodeQAPITextFieldOrEmpty(f[index]), 200);
        set(column, upperFirst(name));
        set(sortColumn, upperFirst(TrimAndCut(GetSortName(name, m_lookups.sortOmitWords), 200)));
    };
    nameAndSort(1, "NAME", "NAME_SORT");
    // The country is found by its catalogue number. ID and name are set together, so an unknown
    // country leaves both columns unset.
    if (!isBlank(f[2])) {
        const auto country = m_lookups.countries.constFind(DecodeQAPITextFieldOrEmpty(f[2]));
        if (country != m_lookups.countries.cend()) {
            set("COU_ID", country->id);
            set("COU_NAME", TrimAndCut(country->name, 150));
        }
    }
    nameAndSort(3, "SERIES", "SERIES_SORT");
    text(4, "COLNECT_CATALOG_NUMBER", 200);
    if (!isBlank(f[5])) {
        const QString wcn = TrimAndCut(DecodeQAPITextFieldOrEmpty(f[5]), 100);
        set("WORLD_COINS_NUMBER", wcn);
        set("WORLD_COINS_NUMBER_K", CatalogNumberKey(wcn));
    }
    ApplyCatalogCodeMapping(ds, options.mapping);
    // The one year goes into both the issued and the first issued column; text that is no integer
    // sets neither.
    if (!isBlank(f[6]))
        if (const auto year = integerOf(DecodeQAPITextFieldOrEmpty(f[6]))) {
            set("ISSUED_YEAR", *year);
            set("FIRST_ISSUED_YEAR", *year);
        }
    if (!isBlank(f[7]))
        if (const QDate d = dateOf(DecodeQAPITextFieldOrEmpty(f[7])); d.isValid())
            set("FIRST_ISSUED_DATE", d);
    if (!isBlank(f[8]))
        if (const auto year = integerOf(DecodeQAPITextFieldOrEmpty(f[8])))
            set("LAST_ISSUED_YEAR", *year);
    if (!isBlank(f[9]))
        if (const QDate d = dateOf(DecodeQAPITextFieldOrEmpty(f[9])); d.isValid())
            set("LAST_ISSUED_DATE", d);
    // Read as a 64-bit number, so a mintage of 3000000000, too large for an int, is kept.
    if (!isBlank(f[10])) {
        const QString mintage = DecodeQAPITextFieldOrEmpty(f[10]);
        bool ok = false;
        const qint64 value = mintage.toLongLong(&ok);
        if (ok && IsIntegerText(mintage))
            set("MINTAGE", value);
    }
    if (!isBlank(f[11])) {
        QString currency = DecodeQAPITextFieldOrEmpty(f[11]);
        // Only one leading hyphen goes: "-Euro" is stored as "Euro".
        if (currency.startsWith(QLatin1Char('-')))
            currency.remove(0, 1);
        set("CURRENCY", TrimAndCut(currency, 150));
    }
    if (!isBlank(f[12])) {
        const QString denomination = TrimAndCut(DecodeQAPITextFieldOrEmpty(f[12]), 50);
        set("DENOMINATION", denomination);
        const QString number = TrimText(FractionTextToNumber(denomination).remove(QLatin1Char(',')));
        if (IsNumericText(number)) {
            bool ok = false;
            const double value = number.toDouble(&ok);
            if (ok)
                set("DENOMINATION_SORT", value);
        }
    }
    text(13, "DISTRIBUTION", 150);
    text(14, "MINT", 200);
    text(15, "COMPOSITION", 100);
    text(16, "WEIGHT", 50);
    text(17, "DIAMETER", 50);
    // Fills the four columns of one side of the coin. The exists column ends as 1 only when the
    // flag is "1" and both the small and the large picture are present; if either is missing it
    // goes back to 0, while an address already set is kept.
    const auto picture = [&](int flag, int url, int small, int large, const char* existsColumn, const char* urlColumn,
                             const char* smallColumn, const char* largeColumn) {
        if (DecodeQAPIIdentifierField(f[flag]) != QLatin1String("1")) {
            set(existsColumn, 0);
            return;
        }
        set(existsColumn, 1);
        if (const QString address = DecodeQAPIIdentifierField(f[url]); !address.isEmpty())
            set(urlColumn, TrimAndCut(address, 500));
        if (!isBlank(f[small]) && !isBlank(f[large])) {
            set(smallColumn, DecodeQAPIPictureField(f[small]));
            set(largeColumn, DecodeQAPIPictureField(f[large]));
        } else {
            set(existsColumn, 0);
        }
    };
    picture(19, 20, 21, 22, "COLNECT_IMAGE_FRONT_EXISTS", "COLNECT_IMAGE_FRONT_URL", "IMAGE_FRONT_SMALL", "IMAGE_FRONT_LARGE");
    picture(23, 24, 25, 26, "COLNECT_IMAGE_BACK_EXISTS", "COLNECT_IMAGE_BACK_URL", "IMAGE_BACK_SMALL", "IMAGE_BACK_LARGE");
    text(29, "EDGE", 100);
    text(30, "RIM", 100);
    text(31, "SHAPE", 100);
    text(32, "ORIENTATION", 100);
    // Read before the post, so the code relies on append having given the row its key. Keyword and
    // picture rows, the status statements and m_uniqueNumbers all refer to the item by this value.
    const qint64 id = ds.fieldByName(QStringLiteral("ID")).asLargeInt();
    PostRecord(m_form, ds);

    if (!isBlank(f[18])) {
        // The field lists keyword numbers separated by "|", so "12|57" can give two links. Numbers
        // that are not in the loaded keywords are passed over.
        for (const QString& piece : DecodeQAPITextFieldOrEmpty(f[18]).split(QLatin1Char('|'))) {
            const auto keyword = m_lookups.keywords.constFind(piece);
            if (keyword == m_lookups.keywords.cend())
                continue;
            m_keywords->append();
            m_keywords->fieldByName(QStringLiteral("UNIQUE_GUID")).setValue(NewGuidText());
            m_keywords->fieldByName(QStringLiteral("SYNC")).setValue(1);
            m_keywords->fieldByName(QStringLiteral("COL_ID")).setValue(id);
            m_keywords->fieldByName(QStringLiteral("KEY_ID")).setValue(keyword->id);
            PostRecord(m_form, *m_keywords);
        }
    }
    const QString additional = TrimText(f[35]);
    // At most one additional picture is taken per item, and only when its flag is "1". A field
    // that holds nothing but "]" counts as no picture.
    if (DecodeQAPIIdentifierField(f[33]) == QLatin1String("1") && !additional.isEmpty()
        && additional != QLatin1String("]")) {
        Query& img = *m_images;
        img.append();
        img.fieldByName(QStringLiteral("COL_ID")).setValue(id);
        img.fieldByName(QStringLiteral("UNIQUE_GUID")).setValue(NewGuidText());
        img.fieldByName(QStringLiteral("PRIMAR")).setValue(0);
        img.fieldByName(QStringLiteral("COLNECT_ADD")).setValue(1);
        if (const QString address = DecodeQAPITextFieldOrEmpty(f[34]); !address.isEmpty())
            img.fieldByName(QStringLiteral("COLNECT_ADD_URL")).setValue(TrimAndCut(address, 500));
        img.fieldByName(QStringLiteral("POS")).setValue(1);
        img.fieldByName(QStringLiteral("SYNC")).setValue(1);
        img.fieldByName(QStringLiteral("IMAGE")).setValue(DecodeQAPIPictureField(additional));
        PostRecord(m_form, img);
    }
    return id;
}

// Stores the pending rows and status statements in one transaction and returns whether that
// worked. Either way the batch lists are emptied and the data sets replaced, so the next record
// starts a new batch.
bool TZentaroColnectImport::ApplyImportBatch()
{
    // Taken before the save and before the sets are replaced, since the number is needed
    // afterwards to correct the counts or to report the batch.
    const int batchInserts = pendingCount();
    QElapsedTimer timer;
    timer.start();
    try {
        TZentaroSave save(m_form, {m_collection.get(), m_keywords.get(), m_images.get()});
        save.setConnection(&m_conn);
        save.run([this](TZentaroSave& s) {
            // Items go first, because keyword and picture rows carry their IDs and the status
            // statements after them refer to items that may be new in this batch.
            s.apply(*m_collection);
            s.apply(*m_keywords);
            s.apply(*m_images);
            // The status statements inside the same transaction, the first failure ends the batch.
            for (const Statement& st : m_script)
                s.exec(st.sql, st.params);
            if (processEvents)
                processEvents();
        });
    } catch (const EError& e) {
        // Nothing of the batch is stored: its numbers count as unknown again, its status
        // replacements are due again, and the counts leave its items out.
        for (const QString& n : std::as_const(m_batchNumbers))
            m_uniqueNumbers.remove(n);
        // Without this the next sight of an existing item would add a link without deleting its
        // old system statuses, as the delete was lost with the batch.
        for (qint64 id : std::as_const(m_batchStatusIds))
            FstDeletedIDs.remove(id);
        // With 250 items inserted so far and 101 of them in the failed batch, the insert count
        // falls to 149, and qMin brings the apply count down from 250 to the same 149.
        FiRecEditCount -= m_batchEdits;
        FiRecInsertCount -= batchInserts;
        FiRecApplyCount = qMin(FiRecApplyCount, FiRecInsertCount);
        m_script.clear();
        m_batchNumbers.clear();
        m_batchStatusIds.clear();
        m_batchEdits = 0;
        // New sets drop the rows that could not be stored, so they are not sent again with the
        // next batch. The error is shown last, when counts, lists and sets agree again.
        OpenImportDataSets();
        ShowError(e.message());
        return false;
    }
    // Only the lists for undoing the batch are emptied. m_uniqueNumbers and FstDeletedIDs keep
    // their entries, so that later lists still recognise the stored items.
    m_script.clear();
    m_batchNumbers.clear();
    m_batchStatusIds.clear();
    m_batchEdits = 0;
    OpenImportDataSets();
    // Reports the number of new items and the elapsed milliseconds, which include reopening the
    // data sets.
    if (batchStored)
        batchStored(batchInserts, timer.elapsed());
    return true;
}
