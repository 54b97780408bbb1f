/*
 * Keeps the pick lists of the open collection (reference tables, the catalog server's rows,
 * subsets in use, distinct column values) as datasets on the main connection and brings the names
 * in them up to date. The constructor creates the queries undefined; a list has to pass through
 * its SetDataSet method, which gives it SQL by way of defineList, before it can be read. Language
 * changes and server updates edit system rows in memory, write them, and then reload the lists.
 * Many of these operations share tabTemp and tabTemp2, so a call that redefines a scratch query
 * ends whatever another step was still doing with it.
 */
#include "data/DataModuleZentaroList.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroDataBaseScripts.h"
#include "data/ZentaroSave.h"
#include "framework/HvxCatalogServer.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxQAPI.h"
#include "framework/HvxSettings.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <tuple>

#include <utility>

TDMZentaroList* DMZentaroList = nullptr;

namespace {

const QString kId = QStringLiteral("ID");
// The items keep their country's name beside its ID.
const QString kCountryNameToItems = QStringLiteral("UPDATE CON_COLLECTION SET COU_NAME = ? WHERE COU_ID = ?");

// Turns a database module that does not exist into a DataSetError at the point of use, instead of
// a null dereference further down. It says nothing about whether a database is open; callers test
// that separately.
TDMZentaro& database()
{
    if (!DMZentaro)
        throw DataSetError(QStringLiteral("The database module does not exist."));
    return *DMZentaro;
}

// Runs body, then fin, also when body raised (fin's own failure does not hide body's).
template <typename Body, typename Fin>
void withFinally(Body&& body, Fin&& fin)
{
    try {
        body();
    } catch (...) {
        // A failure of fin is swallowed here because the exception of body is still in flight and
        // is the one the caller needs; the bare throw below passes it on unchanged.
        try {
            fin();
        } catch (...) {
        }
        throw;
    }
    // This call stands outside the try block on purpose: when body succeeded, an exception from
    // fin reaches the caller, and fin is not run a second time by the handler above.
    fin();
}

// Drops every pending change of a scratch or system list, so memory shows what the database
// holds.
void discardChanges(Query& q)
{
    // A list that is not open holds no pending changes, and the failure path of the server update
    // calls this for scratch queries that may not have been opened yet.
    if (q.active())
        CancelChanges(q);
}

// The rows of a list by their catalog number (UNIQUE_NUMBER); the first row of a number wins.
QHash<qint64, DataSet::Bookmark> rowsByNumber(Query& q)
{
    // One walk over the list builds the index, so the merge passes can find the row of each
    // received record without searching again. The walk leaves the list at its end; callers
    // position it through the bookmarks. Rows without a number are left out and therefore never
    // match a record.
    QHash<qint64, DataSet::Bookmark> rows;
    Field& number = q.fieldByName(QStringLiteral("UNIQUE_NUMBER"));
    for (q.first(); !q.eof(); q.next())
        if (!number.isNull() && !rows.contains(number.asLargeInt()))
            rows.insert(number.asLargeInt(), q.bookmark());
    return rows;
}

// One record of the catalog server's lookup lists: the server's number and the name.
struct LookupRecord
{
    qint64 number = 0;
    QString name;
};

// The records of one list of the lookup reply. Records with fewer than two fields, a blank
// number, a number that is no integer or a name that cannot be decoded are left out.
QVector<LookupRecord> readLookupRecords(const QString& AList)
{
    // A row is a comma-separated line whose first two fields are Base64 texts: the number and the
    // name. For example "MTI=" decodes to "12" and gives number 12. Fields after the second are
    // ignored, and a row that cannot be used is skipped without giving up the rest of the list.
    QVector<LookupRecord> records;
    QStringList rows;
    QStringList fields;
    ParseQAPIList(AList, rows);
    for (const QString& row : std::as_const(rows)) {
        SplitToList(row, fields, QLatin1Char(','));
        if (fields.size() < 2 || TrimText(fields[0]).isEmpty())
            continue;
        bool ok = false;
        LookupRecord record;
        record.number = TrimText(Base64DecodeText(fields[0])).toLongLong(&ok);
        if (!ok)
            continue;
        // Only a conversion error of the name drops the record; any other exception leaves the
        // function and ends the update.
        try {
            record.name = TrimText(DecodeWebText(Base64DecodeText(fields[1])));
        } catch (const EConvertError&) {
            continue;
        }
        records << record;
    }
    return records;
}

// The lookup reply of one language: countries, then keywords, split at the first "|" (the
// country part keeps it). Without "|" there are no countries and the whole reply is keywords.
struct LookupReply
{
    QVector<LookupRecord> countries;
    QVector<LookupRecord> keywords;
};

// A failed request, an error status, a blank reply, one that is no list reply (an error page,
// a reply cut short) or one without a single readable record raises EHttpError: such a reply
// is no update, and nothing of it may be taken for one.
LookupReply requestLookupLists(const QString& ACode)
{
    // Builds the error without throwing it, so both failure paths below show the same leading
    // sentence, followed on a new line by their own reason.
    const auto failed = [](const QString& why) {
        return EHttpError(QCoreApplication::translate("TDMZentaroList",
                                                      "The countries and keywords could not be updated from the catalog server.")
                          + QStringLiteral("\r\n") + why);
    };
    QString reply;
    try {
        // The expected form of the reply is passed along, so a reply that does not have it
        // surfaces as an EHttpError. It is caught just below and thrown again with the leading
        // sentence in front.
        reply = CatalogGetReply(CatalogUrlLookupList(ACode), TQAPIReplyForm::TwoLists);
    } catch (const EHttpError& e) {
        throw failed(e.message());
    }
    QString first, second;
    SplitQAPITwoLists(reply, first, second);
    LookupReply result;
    result.countries = readLookupRecords(first);
    result.keywords = readLookupRecords(second);
    // One empty list is accepted as long as the other has a record. The merge passes do nothing
    // for an empty list, so existing rows stay as they are.
    if (result.countries.isEmpty() && result.keywords.isEmpty())
        throw failed(QCoreApplication::translate("TDMZentaroList", "The server's reply holds no countries and no keywords."));
    return result;
}

// English pass over one system list: new rows are inserted, rows whose English name changed
// are renamed (their display name too while the lookup language is English). True when any
// row changed. The catalog's names are stored as far as they fit their columns, here and in
// the language pass.
bool mergeEnglishNames(Query& ASys, const QVector<LookupRecord>& ARecords, bool ALookupIsEnglish)
{
    // The index is not const because rows appended below are added to it. Changes stay pending in
    // the dataset; the caller decides whether to write or discard them. Rows whose number is
    // absent from the reply are neither changed nor deleted.
    QHash<qint64, DataSet::Bookmark> rows = rowsByNumber(ASys);
    bool changed = false;
    for (const LookupRecord& record : ARecords) {
        const auto found = rows.constFind(record.number);
        if (found != rows.cend() && ASys.gotoBookmark(found.value())) {
            if (ASys.fieldByName(QStringLiteral("NAME_EN")).asString() == record.name)
                continue;
            ASys.edit();
            ASys.fieldByName(QStringLiteral("NAME_EN")).setAsStringCut(record.name);
            // With another lookup language NAME holds the translated name, so a changed English
            // name must not overwrite it here; the language pass that follows sets NAME from its
            // own reply.
            if (ALookupIsEnglish)
                ASys.fieldByName(QStringLiteral("NAME")).setAsStringCut(record.name);
            ASys.fieldByName(QStringLiteral("SYS")).setAsInteger(1);
            ASys.post();
        } else {
            // A new row starts with the English name in both columns, whatever the lookup language
            // is. If the language reply has a name for the same number, the later pass replaces
            // NAME; otherwise the English name remains as the display name.
            ASys.append();
            ASys.fieldByName(QStringLiteral("UNIQUE_NUMBER")).setAsLargeInt(record.number);
            ASys.fieldByName(QStringLiteral("NAME")).setAsStringCut(record.name);
            ASys.fieldByName(QStringLiteral("NAME_EN")).setAsStringCut(record.name);
            // The system lists do not get the insert event that setRowEvents gives the editable
            // lists, so the identity has to be set by hand here.
            ASys.fieldByName(QStringLiteral("UNIQUE_GUID")).setAsString(NewGuidText());
            ASys.fieldByName(QStringLiteral("SYS")).setAsInteger(1);
            ASys.post();
            // Remembers the new row, so a number that occurs twice in one reply finds it the
            // second time instead of being appended again. With number 12 sent twice, the second
            // record ends as a rename or as no change.
            rows.insert(record.number, ASys.bookmark());
        }
        changed = true;
    }
    return changed;
}

// Lookup-language pass: display names of the system rows and their rows in the language
// table (ATranslations, holding the rows of that language) follow the received names.
bool mergeLanguageNames(Query& ASys, Query& ATranslations, const QVector<LookupRecord>& ARecords,
                        const QString& ALanguage)
{
    // The index is built afresh from ASys, so it also contains rows the English pass has just
    // appended and not yet written. It can be const because this pass does not add system rows.
    const QHash<qint64, DataSet::Bookmark> sysRows = rowsByNumber(ASys);
    QHash<qint64, DataSet::Bookmark> translations = rowsByNumber(ATranslations);
    bool changed = false;
    for (const LookupRecord& record : ARecords) {
        // The system row and the translation row are handled independently. A number without a
        // system row still gets its translation stored, and a system row that already shows the
        // right name does not keep a missing translation from being added.
        const auto sys = sysRows.constFind(record.number);
        if (sys != sysRows.cend() && ASys.gotoBookmark(sys.value())
            && ASys.fieldByName(QStringLiteral("NAME")).asString() != record.name) {
            ASys.edit();
            ASys.fieldByName(QStringLiteral("NAME")).setAsStringCut(record.name);
            ASys.fieldByName(QStringLiteral("SYS")).setAsInteger(1);
            ASys.post();
            changed = true;
        }
        const auto found = translations.constFind(record.number);
        if (found != translations.cend() && ATranslations.gotoBookmark(found.value())) {
            if (ATranslations.fieldByName(QStringLiteral("NAME")).asString() == record.name)
                continue;
            ATranslations.edit();
            ATranslations.fieldByName(QStringLiteral("NAME")).setAsStringCut(record.name);
            ATranslations.post();
        } else {
            // ATranslations was selected for one language, so a number not found in it has no row
            // for that language yet. LANGUAGE has to be filled with the same code, or the next
            // selection by language would miss the row and append it again.
            ATranslations.append();
            ATranslations.fieldByName(QStringLiteral("UNIQUE_NUMBER")).setAsLargeInt(record.number);
            ATranslations.fieldByName(QStringLiteral("NAME")).setAsStringCut(record.name);
            ATranslations.fieldByName(QStringLiteral("LANGUAGE")).setAsString(ALanguage);
            ATranslations.post();
            // As in the English pass, a number repeated in the reply must meet the row just added
            // and not create a second one.
            translations.insert(record.number, ATranslations.bookmark());
        }
        changed = true;
    }
    return changed;
}

void applyAndCommit(Query& q)
{
    q.applyUpdates(0);
    q.commitUpdates();
}

} // namespace

// Creates the queries and their models but runs no SQL. The first module created registers itself
// as DMZentaroList. The database module has to exist already if its hook is to be installed here;
// otherwise the start setup is not tied to opening a database.
TDMZentaroList::TDMZentaroList(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DMZentaroList"));

    tabCountry = makeList("tabCountry", &dsCountry);
    tabKeywords = makeList("tabKeywords", &dsKeywords);
    tabPeople = makeList("tabPeople", &dsPeople);
    tabCondition = makeList("tabCondition", &dsCondition);
    tabCountrySys = makeList("tabCountrySys", &dsCountrySys);
    tabKeywordsSys = makeList("tabKeywordsSys", &dsKeywordsSys);
    tabStatusSys = makeList("tabStatusSys", &dsStatusSys);
    tabCountryInColl = makeList("tabCountryInColl", &dsCountryInColl);
    tabKeywordsInColl = makeList("tabKeywordsInColl", &dsKeywordsInColl);
    tabPeopleInColl = makeList("tabPeopleInColl", &dsPeopleInColl);
    tabPeoplePurchaseFromInColl = makeList("tabPeoplePurchaseFromInColl", &dsPeoplePurchaseFromInColl);
    tabPeopleSoldToInColl = makeList("tabPeopleSoldToInColl", &dsPeopleSoldToInColl);
    tabConditionInColl = makeList("tabConditionInColl", &dsConditionInColl);
    tabAlbum = makeList("tabAlbum", &dsAlbum);
    tabLocation1 = makeList("tabLocation1", &dsLocation1);
    tabCertifiedBy = makeList("tabCertifiedBy", &dsCertifiedBy);
    tabSeries = makeList("tabSeries", &dsSeries);
    tabDenomination = makeList("tabDenomination", &dsDenomination);
    tabCurrency = makeList("tabCurrency", &dsCurrency);
    tabDistribution = makeList("tabDistribution", &dsDistribution);
    tabMint = makeList("tabMint", &dsMint);
    tabComposition = makeList("tabComposition", &dsComposition);
    tabCompositionDetails = makeList("tabCompositionDetails", &dsCompositionDetails);
    tabEdge = makeList("tabEdge", &dsEdge);
    tabRim = makeList("tabRim", &dsRim);
    tabShape = makeList("tabShape", &dsShape);
    tabOrientation = makeList("tabOrientation", &dsOrientation);
    tabMotifObverse = makeList("tabMotifObverse", &dsMotifObverse);
    tabMotifReverse = makeList("tabMotifReverse", &dsMotifReverse);
    tabGroup = makeList("tabGroup", &dsGroup);
    tabCustom3 = makeList("tabCustom3", &dsCustom3);
    // The scratch queries have no model, and their change mark is removed again right below, since
    // makeList sets it for every query it creates and nobody displays these two.
    tabTemp = makeList("tabTemp", nullptr);
    tabTemp2 = makeList("tabTemp2", nullptr);
    tabTemp->afterOpen = nullptr;
    tabTemp2->afterOpen = nullptr;

    // These are the lists with the insert and post events. The queries over the same tables that
    // hold the server's rows are left out, so rows merged from the server do not get the SYNC mark
    // from here.
    for (Query* list : {tabCountry, tabKeywords, tabPeople, tabCondition})
        setRowEvents(*list);

    if (!DMZentaroList)
        DMZentaroList = this;
    // A hook that is already set is kept. The order inside matters: the setup defines the lists
    // against the newly opened database first, and the update, which is not forced, then works on
    // them and is skipped when it already ran today.
    if (DMZentaro && !DMZentaro->AfterDatabaseOpened) {
        DMZentaro->AfterDatabaseOpened = [this] {
            SetDataSetApplicationStart();
            QAPIUpdateLookupData(false);
        };
    }
}

TDMZentaroList::~TDMZentaroList()
{
    // The hook captures this object, so it has to be emptied before the object goes; a database
    // opened later would otherwise call into a destroyed module.
    if (DMZentaro)
        DMZentaro->AfterDatabaseOpened = nullptr;
    if (DMZentaroList == this)
        DMZentaroList = nullptr;
}

// Query and model are children of the module and are deleted with it by Qt's ownership. The model
// is returned through the pointer's address, and its object name comes from the query's:
// "tabCountry" loses its first three letters and becomes "dsCountry". A null address means no
// model is wanted.
Query* TDMZentaroList::makeList(const char* name, DataSetModel** model)
{
    auto* q = new Query(this);
    q->setObjectName(QString::fromLatin1(name));
    // The change mark: every consumer's flag set after each open.
    q->afterOpen = [](DataSet& ds) { ds.setTag(kChangeMarkAll); };
    if (model) {
        *model = new DataSetModel(q, this);
        (*model)->setObjectName(QStringLiteral("ds") + QString::fromLatin1(name).mid(3));
    }
    return q;
}

// A new row gets its identity as soon as it is inserted. The SYNC mark is set before each post,
// for new and for edited rows alike, so code that edits through these lists need not remember it.
void TDMZentaroList::setRowEvents(Query& AList)
{
    AList.afterInsert = [](DataSet& ds) { ds.fieldByName(QStringLiteral("UNIQUE_GUID")).setAsString(NewGuidText()); };
    AList.beforePost = [](DataSet& ds) { ds.fieldByName(QStringLiteral("SYNC")).setAsInteger(1); };
}

void TDMZentaroList::defineList(Query& AList, const QString& AUpdateTable, const QString& AKeyField,
                                const QString& AGenerator, bool AReconcile, const QString& ASQL, bool AOpen,
                                const QVariantList& AParams)
{
    // The guard covers closing, redefining and reopening, so bound views do not follow the steps
    // in between. The list is closed first because everything set below describes a different
    // result. With AOpen false the list stays closed but is completely defined, and a plain open()
    // is enough later.
    DataSet::ControlsDisabled frozen(AList);
    AList.close();
    AList.setUpdateTable(AUpdateTable);
    AList.setKeyFields(AKeyField);
    // An empty generator name clears the generated field as well, so a definition left by an
    // earlier use of the same query, above all a scratch query, does not carry over. The same
    // holds for the reconcile handler on the next line, which is cleared when AReconcile is false.
    AList.setGenerator(AGenerator.isEmpty() ? QString() : kId, AGenerator);
    AList.onReconcileError = AReconcile ? database().reconcileHandler() : Query::ReconcileHandler();
    AList.setConnection(database().FDConnection1);
    AList.setSQL(ASQL);
    AList.setParams(AParams);
    if (AOpen)
        AList.open();
}

// Each value of the column once, without nulls and empty texts, in the database's grouping
// order. Table and column come from the fixed lists below, never from outside.
void TDMZentaroList::defineDistinct(Query& AList, const QString& ATable, const QString& AColumn, bool AOpen)
{
    // There is no update table, because a grouped value stands for many item rows. The column
    // itself serves as key since the result has no ID. For the mint list the text becomes SELECT
    // MINT FROM CON_COLLECTION WHERE MINT IS NOT NULL AND MINT <> '' GROUP BY MINT.
    defineList(AList, QString(), AColumn, QString(), false,
               QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL AND %1 <> '' GROUP BY %1").arg(AColumn, ATable),
               AOpen);
}

// ---- reference lists

void TDMZentaroList::SetDataSetCountry(bool AOpen)
{
    defineList(*tabCountry, QStringLiteral("CON_COUNTRY"), kId, QStringLiteral("CON_COUNTRY_ID_GEN"), true,
               QStringLiteral("SELECT * FROM CON_COUNTRY ORDER BY NAME"), AOpen);
}

void TDMZentaroList::SetDataSetKeywords(bool AOpen)
{
    defineList(*tabKeywords, QStringLiteral("CON_KEYWORDS"), kId, QStringLiteral("CON_KEYWORDS_ID_GEN"), true,
               QStringLiteral("SELECT * FROM CON_KEYWORDS ORDER BY NAME"), AOpen);
}

void TDMZentaroList::SetDataSetPeople(bool AOpen, const QString& AFilterString)
{
    // A filter of nothing but blanks counts as no filter and lists everyone; the text search below
    // would turn it into the pattern "%%", which leaves out a person whose searched columns are
    // all null.
    if (TrimText(AFilterString).isEmpty()) {
        defineList(*tabPeople, QStringLiteral("CON_PEOPLE"), kId, QStringLiteral("CON_PEOPLE_ID_GEN"), true,
                   QStringLiteral("SELECT * FROM CON_PEOPLE ORDER BY NAME"), AOpen);
        return;
    }
    // The text with its leading blanks dropped, anywhere in one of the columns, any case.
    QString text = AFilterString;
    // Characters up to code 32 are dropped at the front only. The text "  Smi " becomes the
    // pattern "%Smi %", so a blank typed at the end still takes part in the search. The pattern is
    // bound as a parameter, once for each of the five columns.
    while (!text.isEmpty() && text.at(0).unicode() <= 32)
        text.remove(0, 1);
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    defineList(*tabPeople, QStringLiteral("CON_PEOPLE"), kId, QStringLiteral("CON_PEOPLE_ID_GEN"), true,
               QStringLiteral("SELECT * FROM CON_PEOPLE WHERE NAME COLLATE UNICODE_CI LIKE ? "
                              "OR ADDRESS COLLATE UNICODE_CI LIKE ? OR PHONE COLLATE UNICODE_CI LIKE ? "
                              "OR EMAIL COLLATE UNICODE_CI LIKE ? OR NOTE COLLATE UNICODE_CI LIKE ? "
                              "ORDER BY NAME"),
               AOpen, {pattern, pattern, pattern, pattern, pattern});
}

void TDMZentaroList::SetDataSetCondition(bool AOpen)
{
    defineList(*tabCondition, QStringLiteral("CON_CONDITIONS"), kId, QStringLiteral("CON_CONDITIONS_ID_GEN"), true,
               QStringLiteral("SELECT * FROM CON_CONDITIONS ORDER BY POS"), AOpen);
}

// ---- rows of the catalog server

void TDMZentaroList::SetDataSetCountrySys(bool AOpen)
{
    // Shows the same table as the editable list but as a separate dataset restricted to SYS = 1,
    // with its own pending changes. After one of them is written, the other has to be reopened to
    // show it, which is why the update methods reload both.
    defineList(*tabCountrySys, QStringLiteral("CON_COUNTRY"), kId, QString(), false,
               QStringLiteral("SELECT * FROM CON_COUNTRY WHERE SYS = 1 ORDER BY NAME"), AOpen);
}

void TDMZentaroList::SetDataSetKeywordsSys(bool AOpen)
{
    defineList(*tabKeywordsSys, QStringLiteral("CON_KEYWORDS"), kId, QString(), false,
               QStringLiteral("SELECT * FROM CON_KEYWORDS WHERE SYS = 1 ORDER BY NAME"), AOpen);
}

void TDMZentaroList::SetDataSetStatusSys(bool AOpen)
{
    defineList(*tabStatusSys, QStringLiteral("CON_STATUS"), kId, QString(), false,
               QStringLiteral("SELECT * FROM CON_STATUS WHERE SYS = 1 ORDER BY ID"), AOpen);
}

// ---- subsets used by the collection. The people lists join the distinct numbers in use,
// since the purchase and sale tables have no index on PEO_ID.

void TDMZentaroList::SetDataSetCountryInColl(bool AOpen)
{
    // EXISTS keeps one row for a country however many items refer to it; a plain join would repeat
    // the country for each item.
    defineList(*tabCountryInColl, QStringLiteral("CON_COUNTRY"), kId, QString(), false,
               QStringLiteral("SELECT CO.* FROM CON_COUNTRY CO WHERE EXISTS "
                              "(SELECT 1 FROM CON_COLLECTION C WHERE C.COU_ID = CO.ID) ORDER BY CO.NAME"),
               AOpen);
}

void TDMZentaroList::SetDataSetKeywordsInColl(bool AOpen)
{
    defineList(*tabKeywordsInColl, QStringLiteral("CON_KEYWORDS"), kId, QString(), false,
               QStringLiteral("SELECT K.* FROM CON_KEYWORDS K WHERE EXISTS "
                              "(SELECT 1 FROM CON_COL_KEY_LINK L WHERE L.KEY_ID = K.ID) ORDER BY K.NAME"),
               AOpen);
}

void TDMZentaroList::SetDataSetPeopleInColl(bool AOpen)
{
    // UNION removes duplicates across both tables, so a person who appears in three purchases and
    // two sales is listed once. Rows without a person have a null PEO_ID, which matches no ID in
    // the join.
    defineList(*tabPeopleInColl, QStringLiteral("CON_PEOPLE"), kId, QString(), false,
               QStringLiteral("SELECT P.* FROM CON_PEOPLE P JOIN (SELECT PEO_ID FROM CON_COLLECTION_PURCHASES "
                              "UNION SELECT PEO_ID FROM CON_COLLECTION_SALES) U ON U.PEO_ID = P.ID ORDER BY P.NAME"),
               AOpen);
}

void TDMZentaroList::SetDataSetPeoplePurchaseFromInColl(bool AOpen)
{
    defineList(*tabPeoplePurchaseFromInColl, QStringLiteral("CON_PEOPLE"), kId, QString(), false,
               QStringLiteral("SELECT P.* FROM CON_PEOPLE P JOIN (SELECT DISTINCT PEO_ID FROM CON_COLLECTION_PURCHASES) U "
                              "ON U.PEO_ID = P.ID ORDER BY P.NAME"),
               AOpen);
}

void TDMZentaroList::SetDataSetPeopleSoldToInColl(bool AOpen)
{
    defineList(*tabPeopleSoldToInColl, QStringLiteral("CON_PEOPLE"), kId, QString(), false,
               QStringLiteral("SELECT P.* FROM CON_PEOPLE P JOIN (SELECT DISTINCT PEO_ID FROM CON_COLLECTION_SALES) U "
                              "ON U.PEO_ID = P.ID ORDER BY P.NAME"),
               AOpen);
}

// ---- distinct values of item columns

void TDMZentaroList::SetDataSetConditionInColl(bool AOpen)
{
    defineDistinct(*tabConditionInColl, QStringLiteral("CON_COLLECTION_QUANTITES"), QStringLiteral("CONDITION"), AOpen);
}
void TDMZentaroList::SetDataSetAlbum(bool AOpen)
{
    defineDistinct(*tabAlbum, QStringLiteral("CON_COLLECTION_QUANTITES"), QStringLiteral("LOCATION_ALBUM"), AOpen);
}
void TDMZentaroList::SetDataSetLocation1(bool AOpen)
{
    defineDistinct(*tabLocation1, QStringLiteral("CON_COLLECTION_QUANTITES"), QStringLiteral("LOCATION1"), AOpen);
}
void TDMZentaroList::SetDataSetCertifiedBy(bool AOpen)
{
    defineDistinct(*tabCertifiedBy, QStringLiteral("CON_COLLECTION_QUANTITES"), QStringLiteral("CERTIFIED_BY"), AOpen);
}
void TDMZentaroList::SetDataSetSeries(bool AOpen)
{
    defineDistinct(*tabSeries, QStringLiteral("CON_COLLECTION"), QStringLiteral("SERIES"), AOpen);
}

// Not built by defineDistinct because it needs a second column and its own order: first the sort
// key, then the text. If "1 Mark" is stored with the sort keys 1 and 100, its single row carries
// 1. For the same reason valueListColumn does not know this list, and it is opened by its own
// query.
void TDMZentaroList::SetDataSetDenomination(bool AOpen)
{
    // Ordered by the sort key of the denomination; a denomination written with two sort keys
    // is listed once, at its smallest.
    defineList(*tabDenomination, QString(), QStringLiteral("DENOMINATION"), QString(), false,
               QStringLiteral("SELECT DENOMINATION, MIN(DENOMINATION_SORT) AS DENOMINATION_SORT FROM CON_COLLECTION "
                              "WHERE DENOMINATION IS NOT NULL AND DENOMINATION <> '' "
                              "GROUP BY DENOMINATION ORDER BY 2, 1"),
               AOpen);
}

void TDMZentaroList::SetDataSetCurrency(bool AOpen)
{
    defineDistinct(*tabCurrency, QStringLiteral("CON_COLLECTION"), QStringLiteral("CURRENCY"), AOpen);
}
void TDMZentaroList::SetDataSetDistribution(bool AOpen)
{
    defineDistinct(*tabDistribution, QStringLiteral("CON_COLLECTION"), QStringLiteral("DISTRIBUTION"), AOpen);
}
void TDMZentaroList::SetDataSetMint(bool AOpen)
{
    defineDistinct(*tabMint, QStringLiteral("CON_COLLECTION"), QStringLiteral("MINT"), AOpen);
}
void TDMZentaroList::SetDataSetComposition(bool AOpen)
{
    defineDistinct(*tabComposition, QStringLiteral("CON_COLLECTION"), QStringLiteral("COMPOSITION"), AOpen);
}
void TDMZentaroList::SetDataSetCompositionDetails(bool AOpen)
{
    defineDistinct(*tabCompositionDetails, QStringLiteral("CON_COLLECTION"), QStringLiteral("COMPOSITION_DETAILS"), AOpen);
}
void TDMZentaroList::SetDataSetEdge(bool AOpen)
{
    defineDistinct(*tabEdge, QStringLiteral("CON_COLLECTION"), QStringLiteral("EDGE"), AOpen);
}
void TDMZentaroList::SetDataSetRim(bool AOpen)
{
    defineDistinct(*tabRim, QStringLiteral("CON_COLLECTION"), QStringLiteral("RIM"), AOpen);
}
void TDMZentaroList::SetDataSetShape(bool AOpen)
{
    defineDistinct(*tabShape, QStringLiteral("CON_COLLECTION"), QStringLiteral("SHAPE"), AOpen);
}
void TDMZentaroList::SetDataSetOrientation(bool AOpen)
{
    defineDistinct(*tabOrientation, QStringLiteral("CON_COLLECTION"), QStringLiteral("ORIENTATION"), AOpen);
}
void TDMZentaroList::SetDataSetMotifObverse(bool AOpen)
{
    defineDistinct(*tabMotifObverse, QStringLiteral("CON_COLLECTION"), QStringLiteral("MOTIF_OBVERSE"), AOpen);
}
void TDMZentaroList::SetDataSetMotifReverse(bool AOpen)
{
    defineDistinct(*tabMotifReverse, QStringLiteral("CON_COLLECTION"), QStringLiteral("MOTIF_REVERSE"), AOpen);
}
void TDMZentaroList::SetDataSetGroupName(bool AOpen)
{
    defineDistinct(*tabGroup, QStringLiteral("CON_COLLECTION"), QStringLiteral("GROUP_NAME"), AOpen);
}
void TDMZentaroList::SetDataSetCustom3(bool AOpen)
{
    defineDistinct(*tabCustom3, QStringLiteral("CON_COLLECTION"), QStringLiteral("CUSTOM3"), AOpen);
}

// ---- whole-module operations

void TDMZentaroList::SetDataSetApplicationStart()
{
    // Without an open database nothing is defined. Otherwise every list is closed and defined
    // anew, so no rows of a previously open database remain. Those called with true are loaded at
    // once; the others stay closed until somebody needs them, which spares their passes over the
    // item tables at the start.
    if (!ZentaroDatabaseOpen())
        return;
    SetDataSetCountry(true);
    SetDataSetKeywords(true);
    SetDataSetPeople(true, QString());
    SetDataSetCountrySys(true);
    SetDataSetKeywordsSys(true);
    SetDataSetStatusSys(true);
    SetDataSetCountryInColl(false);
    SetDataSetKeywordsInColl(false);
    SetDataSetPeopleInColl(false);
    SetDataSetPeoplePurchaseFromInColl(false);
    SetDataSetPeopleSoldToInColl(false);
    SetDataSetConditionInColl(false);
    SetDataSetAlbum(false);
    SetDataSetLocation1(false);
    SetDataSetSeries(false);
    SetDataSetDenomination(false);
    SetDataSetCurrency(false);
    SetDataSetDistribution(false);
    SetDataSetGroupName(false);
    SetDataSetMint(false);
    SetDataSetComposition(false);
    SetDataSetCompositionDetails(false);
    SetDataSetEdge(false);
    SetDataSetRim(false);
    SetDataSetOrientation(false);
    SetDataSetMotifObverse(false);
    SetDataSetMotifReverse(false);
    SetDataSetCustom3(false);
    SetDataSetShape(false);
    SetDataSetCondition(true);
    SetDataSetCertifiedBy(false);
}

// Maps a list to the method that defines and opens it. The people list is missing because its
// method also takes a filter text and does not fit the common signature; for it, and for the
// scratch queries, the result is null, which callers must expect.
TDMZentaroList::Setter TDMZentaroList::setterOf(const Query* AList) const
{
    const std::pair<const Query*, Setter> lists[] = {
        {tabCountry, &TDMZentaroList::SetDataSetCountry},
        {tabKeywords, &TDMZentaroList::SetDataSetKeywords},
        {tabCondition, &TDMZentaroList::SetDataSetCondition},
        {tabCountrySys, &TDMZentaroList::SetDataSetCountrySys},
        {tabKeywordsSys, &TDMZentaroList::SetDataSetKeywordsSys},
        {tabStatusSys, &TDMZentaroList::SetDataSetStatusSys},
        {tabCountryInColl, &TDMZentaroList::SetDataSetCountryInColl},
        {tabKeywordsInColl, &TDMZentaroList::SetDataSetKeywordsInColl},
        {tabPeoplePurchaseFromInColl, &TDMZentaroList::SetDataSetPeoplePurchaseFromInColl},
        {tabPeopleSoldToInColl, &TDMZentaroList::SetDataSetPeopleSoldToInColl},
        {tabPeopleInColl, &TDMZentaroList::SetDataSetPeopleInColl},
        {tabConditionInColl, &TDMZentaroList::SetDataSetConditionInColl},
        {tabSeries, &TDMZentaroList::SetDataSetSeries},
        {tabDenomination, &TDMZentaroList::SetDataSetDenomination},
        {tabCurrency, &TDMZentaroList::SetDataSetCurrency},
        {tabDistribution, &TDMZentaroList::SetDataSetDistribution},
        {tabMint, &TDMZentaroList::SetDataSetMint},
        {tabComposition, &TDMZentaroList::SetDataSetComposition},
        {tabCompositionDetails, &TDMZentaroList::SetDataSetCompositionDetails},
        {tabGroup, &TDMZentaroList::SetDataSetGroupName},
        {tabCustom3, &TDMZentaroList::SetDataSetCustom3},
        {tabAlbum, &TDMZentaroList::SetDataSetAlbum},
        {tabLocation1, &TDMZentaroList::SetDataSetLocation1},
        {tabEdge, &TDMZentaroList::SetDataSetEdge},
        {tabRim, &TDMZentaroList::SetDataSetRim},
        {tabShape, &TDMZentaroList::SetDataSetShape},
        {tabOrientation, &TDMZentaroList::SetDataSetOrientation},
        {tabCertifiedBy, &TDMZentaroList::SetDataSetCertifiedBy},
        {tabMotifObverse, &TDMZentaroList::SetDataSetMotifObverse},
        {tabMotifReverse, &TDMZentaroList::SetDataSetMotifReverse},
    };
    for (const auto& [list, setter] : lists)
        if (list == AList)
            return setter;
    return nullptr;
}

// Names the table and column of the lists that are plain distinct values. The pairs have to agree
// with the SetDataSet methods, since a list may be filled by either route. A list entered here
// also needs an entry in setterOf, whose result is called without a test when a table has just one
// list to open. On false the output arguments are left untouched.
bool TDMZentaroList::valueListColumn(const Query* AList, QString& ATable, QString& AColumn) const
{
    const std::tuple<const Query*, const char*, const char*> lists[] = {
        {tabSeries, "CON_COLLECTION", "SERIES"},
        {tabCurrency, "CON_COLLECTION", "CURRENCY"},
        {tabDistribution, "CON_COLLECTION", "DISTRIBUTION"},
        {tabMint, "CON_COLLECTION", "MINT"},
        {tabComposition, "CON_COLLECTION", "COMPOSITION"},
        {tabCompositionDetails, "CON_COLLECTION", "COMPOSITION_DETAILS"},
        {tabEdge, "CON_COLLECTION", "EDGE"},
        {tabRim, "CON_COLLECTION", "RIM"},
        {tabShape, "CON_COLLECTION", "SHAPE"},
        {tabOrientation, "CON_COLLECTION", "ORIENTATION"},
        {tabMotifObverse, "CON_COLLECTION", "MOTIF_OBVERSE"},
        {tabMotifReverse, "CON_COLLECTION", "MOTIF_REVERSE"},
        {tabGroup, "CON_COLLECTION", "GROUP_NAME"},
        {tabCustom3, "CON_COLLECTION", "CUSTOM3"},
        {tabConditionInColl, "CON_COLLECTION_QUANTITES", "CONDITION"},
        {tabAlbum, "CON_COLLECTION_QUANTITES", "LOCATION_ALBUM"},
        {tabLocation1, "CON_COLLECTION_QUANTITES", "LOCATION1"},
        {tabCertifiedBy, "CON_COLLECTION_QUANTITES", "CERTIFIED_BY"},
    };
    for (const auto& [list, table, column] : lists) {
        if (list == AList) {
            ATable = QString::fromLatin1(table);
            AColumn = QString::fromLatin1(column);
            return true;
        }
    }
    return false;
}

// Reading any column of an item unpacks the whole (wide) record, so a pass over the table
// costs the same for one column as for many: one pass serves all the lists of a table. The
// values are grouped and ordered as the engine groups the column (letter case and trailing
// blanks do not count), without nulls and empty texts.
void TDMZentaroList::openDistinctFromOnePass(const QString& ATable, const QList<QPair<Query*, QString>>& ALists)
{
    // Columns are collected in the order of ALists, so column i of the fetched rows belongs to
    // list i; the loops below depend on that. Defining each list without opening it closes it and
    // leaves it the SQL of its own, so it can later be reopened alone.
    QStringList columns;
    for (const auto& [list, column] : ALists) {
        defineDistinct(*list, ATable, column, false);
        columns << column;
    }
    Connection& conn = *database().FDConnection1;
    Query::FetchResult all = Query::fetch(conn.attachment(), QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), ATable),
                                          {}, true, conn.transaction());
    for (int i = 0; i < ALists.size(); ++i) {
        // The stored texts "Proof", "PROOF " and "proof" all fold to the key "proof" and make one
        // entry, shown as the first of them that was read. The key is used for comparing only; the
        // value keeps its own letter case and blanks.
        QHash<QString, QString> groups;  // folded value -> the value shown
        for (const QVariantList& row : std::as_const(all.rows)) {
            const QVariant& v = row.at(i);
            if (v.isNull())
                continue;
            QString value = v.toString();
            QString key = value;
            while (!key.isEmpty() && key.back() == QLatin1Char(' '))
                key.chop(1);
            // A text of blanks alone is dropped like an empty one, just as the SQL condition <> ''
            // drops it, because trailing blanks do not count in the engine's comparison.
            if (key.isEmpty())
                continue;
            key = key.toCaseFolded();
            if (!groups.contains(key))
                groups.insert(key, value);
        }
        // The hash yields its values in no particular order, so the sort is what gives the list
        // its order. It uses the dataset layer's text comparison.
        QStringList values = groups.values();
        std::sort(values.begin(), values.end(), [](const QString& a, const QString& b) { return DataSet::compareText(a, b) < 0; });
        Query::FetchResult result;
        // Rebuilds what the list's own single-column query would have returned: the column's
        // description and one value per row. The list is then opened with this result instead of
        // running its SQL.
        result.columns = {all.columns.at(i)};
        result.rows.reserve(values.size());
        for (const QString& value : std::as_const(values))
            result.rows.append(QVariantList{value});
        Query& list = *ALists[i].first;
        DataSet::ControlsDisabled frozen(list);
        list.openWithResult(std::move(result));
    }
}

void TDMZentaroList::OpenValueListsTogether(const QList<Query*>& ALists)
{
    // Value lists are gathered by table first, while lists with SQL of their own are opened at
    // once. A query that is neither, such as a scratch query, is passed over without an error.
    QMap<QString, QList<QPair<Query*, QString>>> byTable;
    for (Query* list : ALists) {
        QString table;
        QString column;
        if (valueListColumn(list, table, column))
            byTable[table].append({list, column});
        else if (const Setter setter = setterOf(list))
            (this->*setter)(true);
    }
    for (auto it = byTable.cbegin(); it != byTable.cend(); ++it) {
        // With a single list the engine's grouping query does the job and only the distinct values
        // are delivered. From two lists on, one shared pass replaces several: four lists of
        // CON_COLLECTION and one of CON_COLLECTION_QUANTITES cost one pass and one grouping query.
        if (it.value().size() == 1)
            (this->*setterOf(it.value().first().first))(true);
        else
            openDistinctFromOnePass(it.key(), it.value());
    }
}

void TDMZentaroList::SetDataSetTagsDoDefault()
{
    // Reloads those of the listed queries that are open at the moment; closed ones stay closed and
    // will read current data when they are opened. The editable country, keyword and people lists
    // and the server's rows are not included. The open ones are collected first so that lists of
    // the same table can share a pass.
    const Query* lists[] = {
        tabCountryInColl, tabKeywordsInColl, tabPeoplePurchaseFromInColl, tabPeopleSoldToInColl, tabPeopleInColl,
        tabConditionInColl, tabSeries, tabDenomination, tabCurrency, tabDistribution, tabMint, tabComposition,
        tabCompositionDetails, tabGroup, tabCustom3, tabAlbum, tabLocation1, tabEdge, tabRim, tabShape,
        tabOrientation, tabCertifiedBy, tabMotifObverse, tabMotifReverse, tabCondition,
    };
    QList<Query*> open;
    for (const Query* list : lists)
        if (list->active())
            open << const_cast<Query*>(list);
    OpenValueListsTogether(open);
}

// ---- used-in-data tests

bool TDMZentaroList::anyRow(const QString& ASQL, int AID)
{
    // Takes over tabTemp, so it must not be called while another operation is still reading from
    // it. The statements passed in stop at the first hit, which is enough for a yes or no.
    defineList(*tabTemp, QString(), kId, QString(), false, ASQL, true, {AID});
    const bool found = !tabTemp->isEmpty();
    tabTemp->close();
    return found;
}

bool TDMZentaroList::IsCountryUsedInData(int AID)
{
    return anyRow(QStringLiteral("SELECT FIRST 1 SKIP 0 ID FROM CON_COLLECTION WHERE COU_ID = ?"), AID);
}

bool TDMZentaroList::IsKeywordUsedInData(int AID)
{
    return anyRow(QStringLiteral("SELECT FIRST 1 SKIP 0 ID FROM CON_COL_KEY_LINK WHERE KEY_ID = ?"), AID);
}

bool TDMZentaroList::IsPeopleUsedInData(int AID)
{
    // A person counts as used when either side refers to them; the sales are asked only if no
    // purchase was found.
    return anyRow(QStringLiteral("SELECT FIRST 1 SKIP 0 ID FROM CON_COLLECTION_PURCHASES WHERE PEO_ID = ?"), AID)
        || anyRow(QStringLiteral("SELECT FIRST 1 SKIP 0 ID FROM CON_COLLECTION_SALES WHERE PEO_ID = ?"), AID);
}

bool TDMZentaroList::IsConditionUsedInData(int AID)
{
    // Looks in the quantity rows of the items and also in CON_QUANTITES, whose rows refer to
    // conditions too.
    return anyRow(QStringLiteral("SELECT FIRST 1 SKIP 0 ID FROM CON_COLLECTION_QUANTITES WHERE CON_ID = ?"), AID)
        || anyRow(QStringLiteral("SELECT FIRST 1 SKIP 0 ID FROM CON_QUANTITES WHERE CON_ID = ?"), AID);
}

// ---- copying reference names into the rows that hold them

// Selects the pairs ID, NAME of reference rows whose name differs from a row that holds it
// (compared exactly, so a change of letter case is copied too), and runs AUpdate (parameters:
// the name, the ID) for each inside ATransaction.
void TDMZentaroList::updateNamesFromReference(TZentaroTransaction& ATransaction, const QString& ASelect,
                                              const QString& AUpdate)
{
    // The selects group by ID and NAME, so a reference row comes once however many rows hold its
    // old name. If country 7 was renamed and 40 items still carry the old name, one row is read
    // here and one update corrects all 40.
    defineList(*tabTemp, QString(), kId, QString(), false, ASelect, true);
    for (tabTemp->first(); !tabTemp->eof(); tabTemp->next())
        ATransaction.exec(AUpdate, {tabTemp->fieldByName(QStringLiteral("NAME")).value(), tabTemp->fieldByName(kId).value()});
    tabTemp->close();
}

void TDMZentaroList::UpdateCountryInCollection()
{
    if (!ZentaroDatabaseOpen())
        return;
    try {
        // The transaction is opened before the rows to correct are selected, and the commit also
        // announces the changed table. IS DISTINCT FROM makes an item without a stored name count
        // as different, where <> would skip it.
        TZentaroTransaction tx(*DMZentaro->FDConnection1);
        updateNamesFromReference(
            tx,
            QStringLiteral("SELECT CO.ID, CO.NAME FROM CON_COUNTRY CO JOIN CON_COLLECTION C ON C.COU_ID = CO.ID "
                           "WHERE C.COU_NAME COLLATE UTF8 IS DISTINCT FROM CO.NAME COLLATE UTF8 "
                           "GROUP BY CO.ID, CO.NAME"),
            kCountryNameToItems);
        tx.commitAndAnnounce();
    } catch (...) {
        // An exception can leave the loop with the scratch query still open. The failure ends
        // here: the caller is not told, and the copied names are not committed.
        tabTemp->close();
    }
}

void TDMZentaroList::CopyCountryNameToItems(TZentaroSave& ASave, int ACountryId, const QVariant& AName)
{
    // Runs the same statement as UpdateCountryInCollection, but inside the caller's save, so the
    // new name reaches the items together with the other changes of that save. The parameters
    // follow the statement: first the name, then the ID.
    ASave.exec(kCountryNameToItems, {AName, ACountryId});
}

void TDMZentaroList::DefineQuantityTemplate(TDMZentaro& ADM, Query& AList)
{
    ADM.DefineDataSet(AList, QStringLiteral("CON_QUANTITES"), QStringLiteral("CON_QUANTITES_ID_GEN"),
                      QStringLiteral("SELECT * FROM CON_QUANTITES ORDER BY POS"));
    // The definition pattern of the database module covers the generator and the reconcile handler
    // but not the identity and SYNC events, so they are added here to treat these rows like the
    // editable reference lists.
    setRowEvents(AList);
}

void TDMZentaroList::UpdateConditionsInQuantities()
{
    if (!ZentaroDatabaseOpen())
        return;
    try {
        // Both tables are corrected in one transaction: if the second pass fails, the corrections
        // of the first are not committed either.
        TZentaroTransaction tx(*DMZentaro->FDConnection1);
        updateNamesFromReference(
            tx,
            QStringLiteral("SELECT CO.ID, CO.NAME FROM CON_CONDITIONS CO JOIN CON_COLLECTION_QUANTITES Q ON Q.CON_ID = CO.ID "
                           "WHERE Q.CONDITION COLLATE UTF8 IS DISTINCT FROM CO.NAME COLLATE UTF8 "
                           "GROUP BY CO.ID, CO.NAME"),
            QStringLiteral("UPDATE CON_COLLECTION_QUANTITES SET CONDITION = ? WHERE CON_ID = ?"));
        updateNamesFromReference(
            tx,
            QStringLiteral("SELECT CO.ID, CO.NAME FROM CON_CONDITIONS CO JOIN CON_QUANTITES Q ON Q.CON_ID = CO.ID "
                           "WHERE Q.CONDITION COLLATE UTF8 IS DISTINCT FROM CO.NAME COLLATE UTF8 "
                           "GROUP BY CO.ID, CO.NAME"),
            QStringLiteral("UPDATE CON_QUANTITES SET CONDITION = ? WHERE CON_ID = ?"));
        tx.commitAndAnnounce();
    } catch (...) {
        tabTemp->close();
    }
}

// ---- names in the user-interface language

// The system rows of ATable get their English name, or the name of their row in
// ALanguageTable for language ACode where it has one that is not blank.
void TDMZentaroList::updateSysLanguage(const QString& ATable, const QString& ALanguageTable, const QString& ACode)
{
    defineList(*tabTemp, ATable, kId, QString(), false,
               QStringLiteral("SELECT * FROM %1 WHERE SYS = 1").arg(ATable), true);
    // The translations are read into a hash and the query is closed before any name is changed.
    // For a number that occurs more than once the first name that is not blank wins.
    defineList(*tabTemp2, QString(), kId, QString(), false,
               QStringLiteral("SELECT * FROM %1 WHERE LANGUAGE = ?").arg(ALanguageTable), true, {ACode});
    QHash<qint64, QString> translated;
    for (tabTemp2->first(); !tabTemp2->eof(); tabTemp2->next()) {
        const Field& number = tabTemp2->fieldByName(QStringLiteral("UNIQUE_NUMBER"));
        const QString name = tabTemp2->fieldByName(QStringLiteral("NAME")).asString();
        if (!number.isNull() && !TrimText(name).isEmpty() && !translated.contains(number.asLargeInt()))
            translated.insert(number.asLargeInt(), name);
    }
    tabTemp2->close();

    {
        DataSet::ControlsDisabled frozen(*tabTemp);
        Field& name = tabTemp->fieldByName(QStringLiteral("NAME"));
        const Field& english = tabTemp->fieldByName(QStringLiteral("NAME_EN"));
        const Field& number = tabTemp->fieldByName(QStringLiteral("UNIQUE_NUMBER"));
        for (tabTemp->first(); !tabTemp->eof(); tabTemp->next()) {
            // The target is chosen in steps: the current name, replaced by the English name if
            // there is one, replaced by the translation if there is one. For a row with NAME
            // "Deutschland" and NAME_EN "Germany", a French translation "Allemagne" wins; without
            // it the row becomes "Germany". A row with neither keeps its name.
            QString target = english.isNull() || TrimText(english.asString()).isEmpty() ? name.asString() : english.asString();
            if (!number.isNull()) {
                const auto found = translated.constFind(number.asLargeInt());
                if (found != translated.cend())
                    target = found.value();
            }
            // Posting only real differences keeps unchanged rows out of the pending updates, so
            // running this again for the same language writes nothing.
            if (name.asString() != target) {
                tabTemp->edit();
                name.setAsString(target);
                tabTemp->post();
            }
        }
    }
    applyAndCommit(*tabTemp);
    tabTemp->close();
}

void TDMZentaroList::UpdateLanguage()
{
    TDMZentaro& dm = database();
    if (!dm.DatabaseOpen())
        return;
    // The steps depend on each other. A failure in one of the first three still reloads that
    // step's lists and then leaves the method, so the later steps do not run and the stored lookup
    // language is not changed.
    const QString code = GetLanguageCode(Settings->ApplicationLanguage);

    // 1. The status group and the four system statuses.
    withFinally(
        [&] {
            const std::array<QString, 5> names = TranslatedSystemStatusNames();
            defineList(*tabTemp, QStringLiteral("CON_STATUS"), kId, QString(), false,
                       QStringLiteral("SELECT * FROM CON_STATUS WHERE SYS = 1"), true);
            {
                DataSet::ControlsDisabled frozen(*tabTemp);
                Field& name = tabTemp->fieldByName(QStringLiteral("NAME"));
                const Field& index = tabTemp->fieldByName(QStringLiteral("SYS_INDEX"));
                for (tabTemp->first(); !tabTemp->eof(); tabTemp->next()) {
                    // SYS_INDEX selects one of the five names, 0 to 4. A row without an index or
                    // with one outside that range keeps its name, and the array is not read beyond
                    // its end.
                    if (index.isNull() || index.asInteger() < 0 || index.asInteger() > 4)
                        continue;
                    if (name.asString() != names[size_t(index.asInteger())]) {
                        tabTemp->edit();
                        name.setAsStringCut(names[size_t(index.asInteger())]);  // a language file's text
                        tabTemp->post();
                    }
                }
            }
            applyAndCommit(*tabTemp);
            tabTemp->close();
        },
        [&] { SetDataSetStatusSys(true); });

    // 2. Countries.
    withFinally([&] { updateSysLanguage(QStringLiteral("CON_COUNTRY"), QStringLiteral("CON_COUNTRY_LANGUAGE"), code); },
                [&] {
                    SetDataSetCountry(true);
                    SetDataSetCountrySys(true);
                    SetDataSetCountryInColl(false);
                });

    // 3. Keywords.
    withFinally([&] { updateSysLanguage(QStringLiteral("CON_KEYWORDS"), QStringLiteral("CON_KEYWORDS_LANGUAGE"), code); },
                [&] {
                    SetDataSetKeywords(true);
                    SetDataSetKeywordsSys(true);
                    SetDataSetKeywordsInColl(false);
                });

    // 4. The country names of the items and the lookup language of the database.
    UpdateCountryInCollection();
    // A failed write is tolerated, because the names have already been changed by then and the
    // remaining steps can still run with the old lookup language.
    try {
        dm.FDConnection1->execSQL(QStringLiteral("UPDATE COM_DATABASE SET COLNECT_LOOKUP_LANGUAGE = ?"), {code});
    } catch (const std::exception&) {
        // The language stays as it was; the next start tries again.
    }
    // Has to come before the server update, which reads the lookup language from this dataset and
    // would otherwise fetch the names of the previous language. The update is forced because the
    // daily check would skip it if it had already run today.
    dm.SetDataSetDatabaseInfo();

    // 5. The catalog server's names in the new language.
    QAPIUpdateLookupData(true);
}

// ---- lookup update from the catalog server

void TDMZentaroList::QAPIUpdateLookupData(bool AForcedUpdate)
{
    TDMZentaro& dm = database();
    if (!dm.DatabaseOpen())
        return;
    // Being offline is no error: the method returns quietly and leaves the date of the last update
    // alone, so the next call tries again.
    if (!IsInternetConnection())
        return;

    Query& info = *dm.tabDatabaseInfo;
    if (!info.active())
        dm.SetDataSetDatabaseInfo();
    if (!AForcedUpdate && !info.isEmpty()) {
        // A date of today or later counts as done. With a last update on 3 May nothing happens
        // during 3 May, and the first call on 4 May asks the server. A missing date is invalid and
        // does not stop the update.
        const QDate last = info.fieldByName(QStringLiteral("LOOKUP_LAST_UPDATE")).asDate();
        if (last.isValid() && last >= QDate::currentDate())
            return;
    }
    QString language = info.isEmpty() ? QString() : TrimText(info.fieldByName(QStringLiteral("COLNECT_LOOKUP_LANGUAGE")).asString());
    if (language.isEmpty())
        language = QStringLiteral("en");
    const bool english = language == QLatin1String("en");

    // An update can be requested before the start setup has opened these lists. They have to hold
    // the existing system rows, or each received record would look new and be appended.
    if (!tabCountrySys->active())
        SetDataSetCountrySys(true);
    if (!tabKeywordsSys->active())
        SetDataSetKeywordsSys(true);

    bool countriesChanged = false;
    bool keywordsChanged = false;
    DataSet::ControlsDisabled frozen{tabCountrySys, tabKeywordsSys};
    try {
        // 4. English names; new rows.
        const LookupReply en = requestLookupLists(QStringLiteral("en"));
        // Changes in both lists remain in memory until every request has succeeded. If the request
        // for the second language fails, the English changes are discarded too.
        countriesChanged = mergeEnglishNames(*tabCountrySys, en.countries, english);
        keywordsChanged = mergeEnglishNames(*tabKeywordsSys, en.keywords, english);

        // 5. Names in the lookup language and their rows in the language tables.
        if (!english) {
            const LookupReply local = requestLookupLists(language);
            // From here tabTemp holds the pending country translations and tabTemp2 those of the
            // keywords until they are written further down. Nothing in between may redefine either
            // query.
            defineList(*tabTemp, QStringLiteral("CON_COUNTRY_LANGUAGE"), kId, QStringLiteral("CON_COUNTRY_LANGUAGE_ID_GEN"),
                       true, QStringLiteral("SELECT * FROM CON_COUNTRY_LANGUAGE WHERE LANGUAGE = ?"), true, {language});
            if (mergeLanguageNames(*tabCountrySys, *tabTemp, local.countries, language))
                countriesChanged = true;
            defineList(*tabTemp2, QStringLiteral("CON_KEYWORDS_LANGUAGE"), kId, QStringLiteral("CON_KEYWORDS_LANGUAGE_ID_GEN"),
                       true, QStringLiteral("SELECT * FROM CON_KEYWORDS_LANGUAGE WHERE LANGUAGE = ?"), true, {language});
            if (mergeLanguageNames(*tabKeywordsSys, *tabTemp2, local.keywords, language))
                keywordsChanged = true;
        }
    } catch (...) {
        // Nothing of a failed update is kept, not even in memory.
        discardChanges(*tabCountrySys);
        discardChanges(*tabKeywordsSys);
        discardChanges(*tabTemp);
        discardChanges(*tabTemp2);
        // Closing comes after discarding, and the exception goes on to the caller. The date is not
        // stored in this case, so the next call on the same day tries again.
        tabTemp->close();
        tabTemp2->close();
        throw;
    }

    // 6. and 7. Write; the lists show the rows as stored (new rows with their ID).
    if (countriesChanged) {
        // The translations in tabTemp must be written before UpdateCountryInCollection runs, since
        // that method uses tabTemp for its own select. It also has to follow the writing of the
        // country rows, because it compares the items with the names stored in the database.
        applyAndCommit(*tabCountrySys);
        if (!english)
            applyAndCommit(*tabTemp);
        SetDataSetCountrySys(true);
        SetDataSetCountry(true);
        UpdateCountryInCollection();
    }
    if (keywordsChanged) {
        // The keyword translations wait in tabTemp2, which the country steps above do not touch.
        // Items refer to keywords through a link table by ID, so there is no copied name to
        // correct afterwards.
        applyAndCommit(*tabKeywordsSys);
        if (!english)
            applyAndCommit(*tabTemp2);
        SetDataSetKeywordsSys(true);
        SetDataSetKeywords(true);
    }
    tabTemp->close();
    tabTemp2->close();

    // 8. The day of this update.
    dm.InsertLookupLastUpdate();
}
