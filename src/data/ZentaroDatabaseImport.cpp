/*
 * Copies the items of another collection database, with their images, keywords, statuses,
 * quantities, purchases and sales, into the open one. ImportDatabaseRecords points FDConnection1
 * at the destination and FDConnection2 at the source, loads the known keys and the lookup maps,
 * and lets runPages read the source page by page. Each item passes through copyItem into
 * destination data sets that collect the new rows, and ApplyImportBatch writes them one page at a
 * time. Ids differ between the two databases, so countries, keywords, people, statuses and
 * conditions are matched by number or name through the maps. The lists and maps must therefore be
 * loaded before the first page, and the open database is connected again at the end whatever the
 * outcome.
 */
#include "data/ZentaroDatabaseImport.h"

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroSave.h"
#include "data/ZentaroSqlIdList.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>

#include <type_traits>

namespace {

// Serves both as this object's name and as the name under which ApplyImportBatch saves; the
// translation context in importText is a separate literal with a leading T.
const QString kFormName = QStringLiteral("frmZentaroImportDataFromDatabase");
const QString kId = QStringLiteral("ID");
const QString kColId = QStringLiteral("COL_ID");
const QString kGuid = QStringLiteral("UNIQUE_GUID");
const QString kSync = QStringLiteral("SYNC");
const QString kName = QStringLiteral("NAME");

// The context string is part of the lookup key for translations: with another context the texts
// would come back untranslated.
QString importText(const char* text) { return QCoreApplication::translate("TfrmZentaroImportDataFromDatabase", text); }

// The comparison ignores case, so the exclusion lists below work whatever case the database
// reports its column names in.
bool isOneOf(const QString& AName, std::initializer_list<const char*> ANames)
{
    for (const char* n : ANames)
        if (AName.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Copies every column of ASource's current row that ADest has, except the ones named; a
// column that cannot take the value is left as it is.
void copyColumns(DataSet& ASource, DataSet& ADest, std::initializer_list<const char*> AExcept)
{
    // The loop runs over the source's columns, so a joined column that the destination table
    // lacks, such as COU_UNIQUE_NUMBER, drops out at findField even when it is not named in
    // AExcept.
    for (int i = 0; i < ASource.fieldCount(); ++i) {
        const Field& from = ASource.field(i);
        if (isOneOf(from.fieldName(), AExcept))
            continue;
        Field* to = ADest.findField(from.fieldName());
        if (!to || to->readOnly())
            continue;
        // One value that does not fit costs that column, not the whole item: the exception ends
        // here and copyItem does not see it.
        try {
            to->setValue(from.value());
        } catch (const std::exception&) {
        }
    }
}

// An absent column gives an empty text, the same result as an empty value, so callers test for
// emptiness alone.
QString text(const DataSet& ADataSet, const QString& AField)
{
    const Field* f = ADataSet.findField(AField);
    return f ? f->asString() : QString();
}

// A text key of a value as the maps hold it: numbers without fraction as whole numbers.
QString keyOf(const QVariant& AValue)
{
    // An empty key means "no key". Callers leave such rows out of the key set, and runPages copies
    // an item without a key even when only new ones are wanted.
    if (AValue.isNull())
        return QString();
    bool ok = false;
    const qint64 n = AValue.toLongLong(&ok);
    // Text that looks like a number stays text: an INDEX_CUSTOM of " 007 " becomes "007" and not
    // "7", while a numeric 7 becomes "7". Both sides of a comparison must go through this function
    // to match.
    if (ok && AValue.typeId() != QMetaType::QString)
        return QString::number(n);
    return AValue.toString().trimmed();
}

} // namespace

// Creates the queries closed and undefined; their SQL and connection are set during the import,
// once the two connections point at their databases.
TZentaroDatabaseImport::TZentaroDatabaseImport(QObject* parent)
    : QObject(parent)
{
    setObjectName(kFormName);
    tabTemp = makeQuery("tabTemp");
    tabCollectionListSource = makeQuery("tabCollectionListSource");
    tabKeywordsSource = makeQuery("tabKeywordsSource");
    tabImagesSource = makeQuery("tabImagesSource");
    tabStatusesSource = makeQuery("tabStatusesSource");
    tabQuantitiesSource = makeQuery("tabQuantitiesSource");
    tabPurchasesSource = makeQuery("tabPurchasesSource");
    tabSalesSource = makeQuery("tabSalesSource");
    tabConditionsSource = makeQuery("tabConditionsSource");
    tabCollectionListDest = makeQuery("tabCollectionListDest");
    tabKeywordsDest = makeQuery("tabKeywordsDest");
    tabImagesDest = makeQuery("tabImagesDest");
    tabStatusesDest = makeQuery("tabStatusesDest");
    tabQuantitiesDest = makeQuery("tabQuantitiesDest");
    tabPurchasesDest = makeQuery("tabPurchasesDest");
    tabSalesDest = makeQuery("tabSalesDest");
    tabUniqueNumbersDest = makeQuery("tabUniqueNumbersDest");
    tabConditionsDest = makeQuery("tabConditionsDest");
}

TZentaroDatabaseImport::~TZentaroDatabaseImport() = default;

// The query is a child of this object, so Qt deletes it with the importer and the plain pointers
// need no cleanup of their own.
Query* TZentaroDatabaseImport::makeQuery(const char* name)
{
    auto* q = new Query(this);
    q->setObjectName(QString::fromLatin1(name));
    return q;
}

// The data sets that receive new rows and are emptied after each page. tabUniqueNumbersDest and
// tabConditionsDest are left out because they are read and not written; they stay open across
// pages and are closed separately at the end.
std::vector<Query*> TZentaroDatabaseImport::destinationDataSets() const
{
    return {tabCollectionListDest, tabImagesDest, tabStatusesDest, tabKeywordsDest,
            tabQuantitiesDest, tabPurchasesDest, tabSalesDest};
}

double TZentaroDatabaseImport::RowSum(const QVariant& AValue, const QVariant& AQuantity)
{
    const double value = AValue.isNull() ? 0.0 : AValue.toDouble();
    if (value <= 0.0)
        return 0.0;
    const qint64 quantity = AQuantity.isNull() ? 0 : AQuantity.toLongLong();
    return value * double(quantity != 0 ? quantity : 1);
}

// ---- the import

TZentaroDatabaseImport::Outcome TZentaroDatabaseImport::ImportDatabaseRecords(const QString& ASourcePath,
                                                                              const Options& AOptions)
{
    // 1. Start
    m_options = AOptions;
    FKeyField = QStringLiteral("UNIQUE_NUMBER");
    // INDEX_CUSTOM becomes the key only when existing items are to be skipped; any other choice
    // falls back to UNIQUE_NUMBER. OpenDestinationKeys and keyText both read FKeyField, so it must
    // be settled before either runs.
    if (AOptions.ImportOnlyNew && AOptions.KeyField == QStringLiteral("INDEX_CUSTOM"))
        FKeyField = QStringLiteral("INDEX_CUSTOM");
    FiRecInsertCount = 0;
    FiRecLostCount = 0;
    if (onStepText)
        onStepText(importText("Opening Database..."));
    // Taken before the connections are switched, because this path is both the destination of the
    // import and the database to return to at the end.
    const QString openPath = QString(DMZentaro->FDatabasePath + DMZentaro->FDatabaseName).trimmed();
    if (processMessages)
        processMessages();
    FNeedRefresh = true;

    Outcome outcome = Outcome::Finished;
    QString failure;
    try {
        // 2. Connecting
        if (!ConnectSourceDatabase(ASourcePath, openPath)) {
            outcome = Outcome::Failed;
        } else {
            // 3. Preparation
            DMZentaroList->SetDataSetCountry(true);
            // The lists must be loaded once FDConnection1 is back on the destination and before
            // buildLookupMaps, which leaves the map of a closed list empty. An empty map would
            // make every source name look new.
            DMZentaroList->SetDataSetKeywords(true);
            DMZentaroList->SetDataSetPeople(true);
            DMZentaroList->SetDataSetStatusSys(true);
            OpenDestinationKeys();
            const int count = CountSourceRecords();
            m_position = 0;
            m_maximum = count;
            if (onProgress)
                onProgress(m_position, m_maximum);
            // Has to precede buildLookupMaps, since the condition map is filled from
            // tabConditionsDest, which is opened here.
            OpenDestinationDataSets();
            buildLookupMaps();
            if (onStepText)
                onStepText(importText("Importing Records..."));
            // 4. Pages
            runPages(count);
            // A stop takes precedence over losses, so a cancelled run reports Cancelled even when
            // some items were lost before it.
            if (FForcedStop)
                outcome = Outcome::Cancelled;
            else if (FiRecLostCount > 0)
                outcome = Outcome::FinishedWithLoss;
        }
    } catch (const std::exception& e) {
        // The text is kept and shown at the very end, after the connections are restored, so no
        // message box is open while they still point at two databases.
        failure = ExceptionMessage(e);
        outcome = Outcome::Failed;
        // Dropping the pending rows may fail as well, for example after a lost connection. Its
        // exception is swallowed so that the first error is the one reported and the restoring
        // below still runs.
        try {
            cancelPage();
        } catch (const std::exception&) {
        }
    }

    // 8. End: the open database on both connections again, in every case.
    for (Query* q : {tabTemp, tabCollectionListSource, tabKeywordsSource, tabImagesSource, tabStatusesSource,
                     tabQuantitiesSource, tabPurchasesSource, tabSalesSource, tabConditionsSource})
        q->close();
    // All queries are closed before SetConnection, because they still belong to connections that
    // are about to change their database.
    for (Query* q : destinationDataSets())
        q->close();
    tabUniqueNumbersDest->close();
    tabConditionsDest->close();
    // The row numbers in this map refer to the source queries just closed and would mean nothing
    // afterwards.
    m_childRows.clear();
    DMZentaro->SetConnection(openPath);
    if (processMessages)
        processMessages();
    if (!failure.isEmpty())
        ShowError(failure);
    return outcome;
}

// Leaves FDConnection1 on the open database and FDConnection2 on the source. On false the
// connections may be in any state between, and the caller's final SetConnection puts them right.
// An empty path or one that is no file returns false before anything is touched, without a
// message.
bool TZentaroDatabaseImport::ConnectSourceDatabase(const QString& ASourcePath, const QString& AOpenPath)
{
    const QString source = ASourcePath.trimmed();
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return false;
    // Opens the source on both connections, upgrading it to the current schema and stamping it;
    // a failure is shown there.
    if (!DMZentaro->SetConnection(source))
        return false;
    // SetConnection has put both connections on the source, so the first must go back to the
    // destination before any destination query is defined. Parameters are changed while a
    // connection is closed, then it is opened again.
    try {
        DMZentaro->FDConnection1->close();
        DMZentaro->FDConnection1->setParams(TDMZentaro::ConnectParamsFor(AOpenPath));
        DMZentaro->FDConnection1->open();
        if (processMessages)
            processMessages();
        DMZentaro->FDConnection2->close();
        DMZentaro->FDConnection2->setParams(TDMZentaro::ConnectParamsFor(source));
        DMZentaro->FDConnection2->open();
    } catch (const std::exception& e) {
        ShowError(importText("Error at Opening Database.") + QStringLiteral("\r\n") + importText("Error Message: ") + ExceptionMessage(e));
        return false;
    }
    return true;
}

void TZentaroDatabaseImport::OpenDestinationKeys()
{
    // Either key may be set on its own; INDEX_CUSTOM is text, so it is tested for null only.
    DMZentaro->DefineDataSet(*tabUniqueNumbersDest, QString(), QString(),
                             QStringLiteral("SELECT ID, UNIQUE_NUMBER, INDEX_CUSTOM FROM CON_COLLECTION "
                                            "WHERE (UNIQUE_NUMBER IS NOT NULL) OR (INDEX_CUSTOM IS NOT NULL) "
                                            "ORDER BY UNIQUE_NUMBER"));
    tabUniqueNumbersDest->open();
    // Starts from an empty set, so keys of an earlier run, possibly of another key field, do not
    // hide items in this one. runPages adds the keys of copied items later.
    m_keys.clear();
    const int col = tabUniqueNumbersDest->fieldIndex(FKeyField);
    for (int r = 0; r < tabUniqueNumbersDest->recordCount(); ++r) {
        const QString key = keyOf(tabUniqueNumbersDest->valueAt(r, col));
        // The query returns rows with either key set, so the chosen column may still be null; such
        // rows add nothing.
        if (!key.isEmpty())
            m_keys.insert(key);
    }
}

void TZentaroDatabaseImport::OpenDestinationDataSets()
{
    struct Def
    {
        Query* q;
        const char* table;
    };
    const Def defs[] = {
        {tabCollectionListDest, "CON_COLLECTION"},
        {tabKeywordsDest, "CON_COL_KEY_LINK"},
        {tabImagesDest, "CON_IMAGE"},
        {tabStatusesDest, "CON_COL_STA_LINK"},
        {tabQuantitiesDest, "CON_COLLECTION_QUANTITES"},
        {tabPurchasesDest, "CON_COLLECTION_PURCHASES"},
        {tabSalesDest, "CON_COLLECTION_SALES"},
    };
    // ID = -1 matches no row, so each data set opens empty but with all columns of its table. It
    // then holds nothing but the rows this import appends, and a large destination is not loaded.
    for (const Def& d : defs) {
        const QString table = QString::fromLatin1(d.table);
        // The second name is the generator belonging to the table. The copy methods read ID
        // straight after append, so the id must be there before the row is posted.
        DMZentaro->DefineDataSet(*d.q, table, table + QStringLiteral("_ID_GEN"),
                                 QStringLiteral("SELECT * FROM %1 WHERE (ID = -1)").arg(table));
        d.q->open();
    }
    DMZentaro->DefineDataSet(*tabConditionsDest, QString(), QString(), QStringLiteral("SELECT ID, NAME FROM CON_CONDITIONS"));
    tabConditionsDest->open();
    DMZentaro->DefineDataSet(*tabConditionsSource, QString(), QString(), QStringLiteral("SELECT ID, NAME FROM CON_CONDITIONS"),
                             DMZentaro->FDConnection2);
    tabConditionsSource->open();
    // Maps the source's condition ids to names. copyDeals goes from id to name here and from name
    // to the destination's id in m_conditionByName: source id 4 named "Good" may become 9.
    m_sourceConditionNames.clear();
    for (int r = 0; r < tabConditionsSource->recordCount(); ++r)
        m_sourceConditionNames.insert(tabConditionsSource->valueAt(r, 0).toLongLong(),
                                      tabConditionsSource->valueAt(r, 1).toString());
}

int TZentaroDatabaseImport::CountSourceRecords()
{
    DMZentaro->DefineDataSet(*tabTemp, QString(), QString(),
                             QStringLiteral("SELECT COUNT(ID) AS REC_COUNT FROM CON_COLLECTION"), DMZentaro->FDConnection2);
    tabTemp->open();
    const QVariant v = tabTemp->fieldByName(QStringLiteral("REC_COUNT")).value();
    tabTemp->close();
    // An empty table gives 0, which leads to no pages at all.
    return v.isNull() ? 0 : v.toInt();
}

int TZentaroDatabaseImport::OpenSourcePage(int APage)
{
    // Page 0 restarts the reading position. Later pages continue from the id the page before left,
    // so pages must be requested in order, without gaps.
    if (APage == 0)
        m_lastSourceId = 0;
    Connection* source = DMZentaro->FDConnection2;
    // The items after the last one read: the same pages as skipping APage * 100 rows, without
    // reading the skipped rows again. Items without a country row are not read.
    DMZentaro->DefineDataSet(*tabCollectionListSource, QString(), QString(),
                             QStringLiteral("SELECT FIRST %1 COL.*, COU.UNIQUE_NUMBER AS COU_UNIQUE_NUMBER "
                                            "FROM CON_COLLECTION COL INNER JOIN CON_COUNTRY COU ON COL.COU_ID = COU.ID "
                                            "WHERE COL.ID > ? ORDER BY COL.ID")
                                 .arg(kPageSize),
                             source);
    // With a last id of 250 the page begins at the next higher id, however many ids are missing
    // between. ORDER BY COL.ID is essential: without it the last row would not carry the highest
    // id and items could be skipped or read twice.
    tabCollectionListSource->setParams({m_lastSourceId});
    tabCollectionListSource->open();

    QList<qint64> ids;
    const int idCol = tabCollectionListSource->fieldIndex(kId);
    for (int r = 0; r < tabCollectionListSource->recordCount(); ++r)
        ids << tabCollectionListSource->valueAt(r, idCol).toLongLong();
    // The map points into the previous page's child rows, so it is emptied before those queries
    // are opened again.
    m_childRows.clear();
    // Each child table is read once for the whole page instead of once per item. The %1 takes the
    // condition on the item ids, and PEO_NOTE is renamed so that it does not collide with a NOTE
    // of the deal itself.
    const std::pair<Query*, QString> children[] = {
        {tabKeywordsSource, QStringLiteral("SELECT KLN.*, K.NAME, K.NAME_EN, K.UNIQUE_NUMBER, K.SYS "
                                           "FROM CON_COL_KEY_LINK KLN INNER JOIN CON_KEYWORDS K ON (KLN.KEY_ID = K.ID) "
                                           "WHERE %1")},
        {tabImagesSource, QStringLiteral("SELECT * FROM CON_IMAGE WHERE %1")},
        {tabStatusesSource, QStringLiteral("SELECT SL.COL_ID, S.SYS_INDEX FROM CON_COL_STA_LINK SL "
                                           "INNER JOIN (SELECT ID, SYS_INDEX FROM CON_STATUS WHERE SYS = 1) AS S "
                                           "ON SL.STA_ID = S.ID WHERE %1")},
        {tabQuantitiesSource, QStringLiteral("SELECT * FROM CON_COLLECTION_QUANTITES WHERE %1")},
        {tabPurchasesSource, QStringLiteral("SELECT PUR.*, PEO.NAME, PEO.ADDRESS, PEO.PHONE, PEO.EMAIL, PEO.NOTE AS PEO_NOTE "
                                            "FROM CON_COLLECTION_PURCHASES PUR LEFT OUTER JOIN CON_PEOPLE PEO "
                                            "ON (PUR.PEO_ID = PEO.ID) WHERE %1")},
        {tabSalesSource, QStringLiteral("SELECT SAL.*, PEO.NAME, PEO.ADDRESS, PEO.PHONE, PEO.EMAIL, PEO.NOTE AS PEO_NOTE "
                                        "FROM CON_COLLECTION_SALES SAL LEFT OUTER JOIN CON_PEOPLE PEO "
                                        "ON (SAL.PEO_ID = PEO.ID) WHERE %1")},
    };
    // Runs parallel to the children above: the alias at position i belongs to the query at
    // position i, so both must be kept in the same order. The joined queries need the table alias
    // in front of COL_ID.
    const char* aliases[] = {"KLN.COL_ID", "COL_ID", "SL.COL_ID", "COL_ID", "PUR.COL_ID", "SAL.COL_ID"};
    int i = 0;
    for (const auto& [q, sql] : children) {
        const QString column = QString::fromLatin1(aliases[i++]);
        q->close();
        // An id list without entries cannot form a condition, so the children stay closed and
        // m_childRows has no entry for them; the copy methods then find no rows.
        if (ids.isEmpty())
            continue;
        DMZentaro->DefineDataSet(*q, QString(), QString(), sql.arg(SqlIdList::InCondition(column, ids)), source);
        q->open();
        QHash<qint64, QVector<int>>& rows = m_childRows[q];
        const int col = q->fieldIndex(kColId);
        // Stored numbers start at 1 because the copy methods pass them to setRecNo, while valueAt
        // counts from 0.
        for (int r = 0; r < q->recordCount(); ++r)
            rows[q->valueAt(r, col).toLongLong()].append(r + 1);
    }
    // The position moves to the highest id read. An empty page leaves it where it is.
    if (!ids.isEmpty())
        m_lastSourceId = ids.last();
    return int(ids.size());
}

void TZentaroDatabaseImport::runPages(int ACount)
{
    // Rounds up: 250 items in pages of 100 give (250 + 99) / 100 = 3 pages. The count also
    // includes items without a country row, which OpenSourcePage does not return, so the last
    // pages may be short or empty.
    const int pages = (ACount + kPageSize - 1) / kPageSize;
    for (int p = 0; p < pages; ++p) {
        if (FForcedStop)
            return;
        const int items = OpenSourcePage(p);
        // The flags describe the current page. List rows still waiting from an earlier page are
        // caught in ApplyImportBatch by their change count.
        FbNewCountry = FbNewPeople = FbNewKeywords = false;
        int n = 0;
        QStringList pageKeys;  // keys this page added to the key list
        Query& s = *tabCollectionListSource;
        for (int r = 1; r <= items; ++r) {
            // A stop may be set while advanceProgress processes messages. The rows of the
            // unfinished page are then discarded, while pages already written remain in the
            // destination.
            if (FForcedStop) {
                cancelPage();
                return;
            }
            s.setRecNo(r);
            const QString key = keyText(s);
            // With ImportOnlyNew set, an item is skipped when its key is known. Because copied
            // keys join the set at once, a second source item with key 17 is skipped too, even
            // within the same page. Skipped items count neither as inserted nor as lost.
            const bool copy = !m_options.ImportOnlyNew || key.isEmpty() || !m_keys.contains(key);
            if (copy) {
                if (copyItem(s.fieldByName(kId).asLargeInt())) {
                    ++n;
                    if (!key.isEmpty() && !m_keys.contains(key)) {
                        m_keys.insert(key);
                        pageKeys << key;
                    }
                } else {
                    ++FiRecLostCount;
                }
            }
            if (FForcedStop) {
                cancelPage();
                return;
            }
            // Skipped and lost items advance the bar as well, since its maximum is the number of
            // source items, not of copies.
            advanceProgress();
        }
        // A page without a copied item has nothing to write. List rows it may have added stay
        // pending and go out with the next page that is written.
        if (n > 0) {
            try {
                ApplyImportBatch();
                // Counted once the page is written, so the number never includes items that are
                // still only in memory.
                FiRecInsertCount += n;
            } catch (const EError& e) {
                // The page is written as a whole, so its failure loses all n items: 95 copied and
                // 5 dropped make 100 lost. The import goes on with the next page; exceptions other
                // than EError leave this method and end the run.
                FiRecLostCount += n;
                // These keys are not in the destination after all. Left in the set, they would
                // make a later item with the same key look like a duplicate.
                for (const QString& k : pageKeys)
                    m_keys.remove(k);
                // The maps may hold ids of countries, keywords or people added for the failed
                // page, so they are read again from the lists as they now stand.
                buildLookupMaps();
                ShowError(e.message());
            }
        }
    }
}

QString TZentaroDatabaseImport::keyText(DataSet& ARow) const
{
    const Field* f = ARow.findField(FKeyField);
    return f ? keyOf(f->value()) : QString();
}

void TZentaroDatabaseImport::advanceProgress()
{
    ++m_position;
    if (onProgress)
        onProgress(m_position, m_maximum);
    if (processMessages)
        processMessages();
}

// ---- one item

bool TZentaroDatabaseImport::copyItem(qint64 ASourceId)
{
    // Records each row appended for this item, so that a failure halfway can take back exactly
    // these rows and leave the page's other items alone.
    std::vector<RowMark> marks;
    try {
        copyItemRow(marks);
        // The item's new id exists although the row is still being edited; the child rows need it
        // for their COL_ID.
        const qint64 itemId = tabCollectionListDest->fieldByName(kId).asLargeInt();
        copyKeywords(ASourceId, itemId, marks);
        copyImages(ASourceId, itemId, marks);
        if (m_options.ImportStatuses)
            copyStatuses(ASourceId, itemId, marks);
        if (m_options.ImportQuantities)
            copyQuantities(ASourceId, itemId, marks);
        if (m_options.ImportPurchases)
            copyDeals(*tabPurchasesSource, *tabPurchasesDest, ASourceId, itemId, marks);
        if (m_options.ImportSales)
            copyDeals(*tabSalesSource, *tabSalesDest, ASourceId, itemId, marks);
        Query& d = *tabCollectionListDest;
        // Set after the copying, because copyItemRow also brings over the source's UNIQUE_GUID and
        // SYNC. The copy is a record of its own and needs its own identity.
        d.fieldByName(kGuid).setAsString(NewGuidText());
        d.fieldByName(kSync).setAsInteger(1);
        // The item is posted last, after all its children succeeded. If one of them throws, this
        // row is still in edit state and dropItem cancels it.
        d.post();
        return true;
    } catch (const std::exception&) {
        dropItem(marks);
        return false;
    }
}

void TZentaroDatabaseImport::copyItemRow(std::vector<RowMark>& AMarks)
{
    Query& s = *tabCollectionListSource;
    Query& d = *tabCollectionListDest;
    d.append();
    // Marked right after append, before any statement that could throw, so dropItem knows of the
    // row from the start.
    AMarks.push_back({&d, d.fieldByName(kId).asLargeInt()});
    d.fieldByName(QStringLiteral("RECORD_ADDED")).setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
    // The country columns are left to copyCountry, since the source's COU_ID would point at a
    // different country here, or at none.
    copyColumns(s, d, {"ID", "RECORD_ADDED", "RECORD_LAST_EDIT", "COU_ID", "COU_NAME", "COU_UNIQUE_NUMBER"});
    copyCountry();
}

void TZentaroDatabaseImport::copyCountry()
{
    Query& s = *tabCollectionListSource;
    Query& d = *tabCollectionListDest;
    Query& countries = *DMZentaroList->tabCountry;
    const QString number = text(s, QStringLiteral("COU_UNIQUE_NUMBER")).trimmed();
    const QString name = text(s, QStringLiteral("COU_NAME"));
    qint64 id = -1;
    // The number decides when there is one, so a country renamed in one of the databases is still
    // recognised. The name is used only for countries without a number.
    if (!number.isEmpty()) {
        id = m_countryByNumber.value(number, -1);
        if (id < 0) {
            countries.append();
            countries.fieldByName(kName).setAsStringCut(name);
            countries.fieldByName(QStringLiteral("UNIQUE_NUMBER")).setValue(number.toLongLong());
            countries.fieldByName(QStringLiteral("SYS")).setAsInteger(1);
            id = countries.fieldByName(kId).asLargeInt();
            // setAsStringCut may shorten the name to the column's length, so the stored text is
            // read back; the item's COU_NAME must match the country row and not the longer source
            // text.
            const QString stored = countries.fieldByName(kName).asString();
            countries.post();
            m_countryByNumber.insert(number, id);
            // An existing entry is kept, in line with buildLookupMaps, where the first row of a
            // name wins.
            if (!m_countryByName.contains(stored))
                m_countryByName.insert(stored, id);
            m_countryNames.insert(id, stored);
            FbNewCountry = true;
        }
    } else if (!name.trimmed().isEmpty()) {
        id = m_countryByName.value(name, -1);
        if (id < 0) {
            countries.append();
            countries.fieldByName(kName).setAsStringCut(name);
            id = countries.fieldByName(kId).asLargeInt();
            const QString stored = countries.fieldByName(kName).asString();
            countries.post();
            // Keyed by the full source name, not the stored one: the next item looks up the same
            // uncut text and finds this row instead of adding a second country.
            m_countryByName.insert(name, id);
            m_countryNames.insert(id, stored);
            FbNewCountry = true;
        }
    }
    // Neither number nor name: both country columns of the new item stay as append left them.
    if (id < 0)
        return;
    d.fieldByName(QStringLiteral("COU_ID")).setValue(id);
    d.fieldByName(QStringLiteral("COU_NAME")).setValue(m_countryNames.value(id));
}

void TZentaroDatabaseImport::copyKeywords(qint64 ASourceId, qint64 AItemId, std::vector<RowMark>& AMarks)
{
    Query& s = *tabKeywordsSource;
    Query& d = *tabKeywordsDest;
    Query& keywords = *DMZentaroList->tabKeywords;
    for (int r : m_childRows.value(&s).value(ASourceId)) {
        s.setRecNo(r);
        const QString name = s.fieldByName(kName).asString();
        if (name.trimmed().isEmpty())
            continue;
        // Names are compared exactly, including case and outer blanks; the trimming above merely
        // detects blank names. -1 stands for "not found".
        qint64 keyId = m_keywordByName.value(name, -1);
        if (keyId < 0) {
            keywords.append();
            keywords.fieldByName(kName).setAsStringCut(name);
            for (const char* c : {"NAME_EN", "UNIQUE_NUMBER", "SYS"})
                keywords.fieldByName(QLatin1String(c)).setValue(s.fieldByName(QLatin1String(c)).value());
            keyId = keywords.fieldByName(kId).asLargeInt();
            keywords.post();
            // Entered at once, so further items of the page share this keyword although it is not
            // yet written. The row remains in the list even if the current item is dropped later.
            m_keywordByName.insert(name, keyId);
            FbNewKeywords = true;
        }
        d.append();
        AMarks.push_back({&d, d.fieldByName(kId).asLargeInt()});
        d.fieldByName(kGuid).setAsString(NewGuidText());
        d.fieldByName(kSync).setAsInteger(1);
        d.fieldByName(kColId).setValue(AItemId);
        d.fieldByName(QStringLiteral("KEY_ID")).setValue(keyId);
        d.post();
    }
}

void TZentaroDatabaseImport::copyImages(qint64 ASourceId, qint64 AItemId, std::vector<RowMark>& AMarks)
{
    Query& s = *tabImagesSource;
    Query& d = *tabImagesDest;
    for (int r : m_childRows.value(&s).value(ASourceId)) {
        s.setRecNo(r);
        d.append();
        AMarks.push_back({&d, d.fieldByName(kId).asLargeInt()});
        // The source's id and COL_ID belong to the other database; the row keeps the id from
        // append and is tied to the new item below.
        copyColumns(s, d, {"ID", "COL_ID"});
        d.fieldByName(kColId).setValue(AItemId);
        d.fieldByName(kGuid).setAsString(NewGuidText());
        d.fieldByName(kSync).setAsInteger(1);
        d.post();
    }
}

void TZentaroDatabaseImport::copyStatuses(qint64 ASourceId, qint64 AItemId, std::vector<RowMark>& AMarks)
{
    Query& s = *tabStatusesSource;
    Query& d = *tabStatusesDest;
    for (int r : m_childRows.value(&s).value(ASourceId)) {
        s.setRecNo(r);
        const QVariant sysIndex = s.fieldByName(QStringLiteral("SYS_INDEX")).value();
        // This test and the next come before append, so a status without a counterpart is left out
        // and no half-filled link row remains. The source query reads system statuses alone, and
        // SYS_INDEX identifies them in both databases.
        if (sysIndex.isNull())
            continue;
        const qint64 statusId = m_statusBySysIndex.value(sysIndex.toInt(), -1);
        if (statusId < 0)
            continue;
        d.append();
        AMarks.push_back({&d, d.fieldByName(kId).asLargeInt()});
        d.fieldByName(kGuid).setAsString(NewGuidText());
        d.fieldByName(kSync).setAsInteger(1);
        d.fieldByName(kColId).setValue(AItemId);
        d.fieldByName(QStringLiteral("STA_ID")).setValue(statusId);
        d.post();
    }
}

void TZentaroDatabaseImport::copyQuantities(qint64 ASourceId, qint64 AItemId, std::vector<RowMark>& AMarks)
{
    Query& s = *tabQuantitiesSource;
    Query& d = *tabQuantitiesDest;
    for (int r : m_childRows.value(&s).value(ASourceId)) {
        s.setRecNo(r);
        d.append();
        AMarks.push_back({&d, d.fieldByName(kId).asLargeInt()});
        // CON_ID is a source id and is left out; the condition is found below by its name.
        copyColumns(s, d, {"ID", "COL_ID", "UNIQUE_GUID", "SYNC", "CON_ID"});
        d.fieldByName(kGuid).setAsString(NewGuidText());
        d.fieldByName(kSync).setAsInteger(1);
        d.fieldByName(kColId).setValue(AItemId);
        // The destination's condition of this name; none when it has no such condition.
        const qint64 conditionId = m_conditionByName.value(s.fieldByName(QStringLiteral("CONDITION")).asString(), -1);
        d.fieldByName(QStringLiteral("CON_ID")).setValue(conditionId < 0 ? QVariant() : QVariant(conditionId));
        d.post();
    }
}

void TZentaroDatabaseImport::copyDeals(Query& ASource, Query& ADest, qint64 ASourceId, qint64 AItemId,
                                       std::vector<RowMark>& AMarks)
{
    Query& people = *DMZentaroList->tabPeople;
    // One method handles both kinds of deal; the source query decides which set of column names
    // applies, so source and destination must be passed as a matching pair.
    const bool purchase = &ASource == tabPurchasesSource;
    const QString valueField = purchase ? QStringLiteral("PURCHASE_VALUE") : QStringLiteral("SALE_VALUE");
    const QString quantityField = purchase ? QStringLiteral("PURCHASE_QUANTITY") : QStringLiteral("SALE_QUANTITY");
    const QString sumField = purchase ? QStringLiteral("PURCHASE_SUM") : QStringLiteral("SALE_SUM");
    for (int r : m_childRows.value(&ASource).value(ASourceId)) {
        ASource.setRecNo(r);
        ADest.append();
        AMarks.push_back({&ADest, ADest.fieldByName(kId).asLargeInt()});
        // NAME, ADDRESS, PHONE, EMAIL and PEO_NOTE come from the joined person. They go to the
        // people list below and must not land in deal columns of the same name.
        copyColumns(ASource, ADest,
                    {"ID", "COL_ID", "UNIQUE_GUID", "SYNC", "PEO_ID", "NAME", "ADDRESS", "PHONE", "EMAIL", "PEO_NOTE", "CON_ID"});
        ADest.fieldByName(kGuid).setAsString(NewGuidText());
        ADest.fieldByName(kSync).setAsInteger(1);
        ADest.fieldByName(kColId).setValue(AItemId);
        // The condition by its name in the source.
        const QVariant sourceCondition = ASource.fieldByName(QStringLiteral("CON_ID")).value();
        qint64 conditionId = -1;
        // Two steps, either of which may find nothing: the source id gives a name, the name gives
        // the destination's id. Without a match CON_ID is set to null and the deal is still
        // imported.
        if (!sourceCondition.isNull() && m_sourceConditionNames.contains(sourceCondition.toLongLong()))
            conditionId = m_conditionByName.value(m_sourceConditionNames.value(sourceCondition.toLongLong()), -1);
        ADest.fieldByName(QStringLiteral("CON_ID")).setValue(conditionId < 0 ? QVariant() : QVariant(conditionId));

        const QString name = ASource.fieldByName(kName).asString();
        // The outer join gives no name for a deal without a person; PEO_ID is then not set.
        if (!name.trimmed().isEmpty()) {
            qint64 personId = m_personByName.value(name, -1);
            // Contact details are taken over only for a person who is new here. One already known
            // by name keeps the details in the destination.
            if (personId < 0) {
                people.append();
                people.fieldByName(kName).setAsStringCut(name);
                for (const char* c : {"ADDRESS", "PHONE", "EMAIL"})
                    people.fieldByName(QLatin1String(c)).setValue(ASource.fieldByName(QLatin1String(c)).value());
                people.fieldByName(QStringLiteral("NOTE")).setValue(ASource.fieldByName(QStringLiteral("PEO_NOTE")).value());
                personId = people.fieldByName(kId).asLargeInt();
                people.post();
                m_personByName.insert(name, personId);
                FbNewPeople = true;
            }
            ADest.fieldByName(QStringLiteral("PEO_ID")).setValue(personId);
        }
        // Calculated from the source's value and quantity, replacing any sum that copyColumns
        // brought along.
        ADest.fieldByName(sumField).setValue(
            RowSum(ASource.fieldByName(valueField).value(), ASource.fieldByName(quantityField).value()));
        ADest.post();
    }
}

// Takes back one item after a failure in copyItem. Countries, keywords and people already posted
// for it stay, because other items of the page may use them through the maps.
void TZentaroDatabaseImport::dropItem(const std::vector<RowMark>& AMarks)
{
    // Open edits are cancelled first, as locating another row needs a data set that is not in the
    // middle of an edit. A row cancelled here is simply not found below.
    for (Query* q : destinationDataSets())
        if (q->isEditing())
            q->cancel();
    // Runs backwards, so child rows go before the item row, which was marked first. A row that
    // cannot be reverted does not keep the others from being tried.
    for (auto it = AMarks.rbegin(); it != AMarks.rend(); ++it) {
        try {
            if (it->dataSet->locate(kId, it->bookmark))
                it->dataSet->revertRecord();
        } catch (const std::exception&) {
        }
    }
    for (Query* list : {DMZentaroList->tabCountry, DMZentaroList->tabKeywords, DMZentaroList->tabPeople})
        if (list->isEditing())
            list->cancel();
}

// ---- writing a page

void TZentaroDatabaseImport::ApplyImportBatch()
{
    TDMZentaroList& lists = *DMZentaroList;
    TZentaroSave save(kFormName, {lists.tabCountry, lists.tabPeople, lists.tabKeywords, tabCollectionListDest,
                                  tabImagesDest, tabStatusesDest, tabKeywordsDest, tabQuantitiesDest,
                                  tabPurchasesDest, tabSalesDest});
    try {
        save.run([&](TZentaroSave& s) {
            // The change count covers rows whose flag was reset, such as a country added on an
            // earlier page where no item was copied.
            if (FbNewCountry || lists.tabCountry->changeCount() > 0)
                s.apply(*lists.tabCountry);
            if (FbNewPeople || lists.tabPeople->changeCount() > 0)
                s.apply(*lists.tabPeople);
            if (FbNewKeywords || lists.tabKeywords->changeCount() > 0)
                s.apply(*lists.tabKeywords);
            // The order follows the references: countries, people and keywords first, then the
            // items that name them, then the child rows that carry the items' ids.
            s.apply(*tabCollectionListDest);
            for (Query* q : {tabImagesDest, tabStatusesDest, tabKeywordsDest, tabQuantitiesDest, tabPurchasesDest,
                             tabSalesDest})
                if (q->changeCount() > 0)
                    s.apply(*q);
        });
    } catch (...) {
        // Reopening returns no rows, so the failed rows are gone and are not written again with
        // the next page. The exception goes on to runPages, which does the counting.
        for (Query* q : destinationDataSets()) {
            q->close();
            q->open();
        }
        throw;
    }
    // The written rows leave memory; the next page starts empty.
    for (Query* q : destinationDataSets()) {
        q->close();
        q->open();
    }
    if (processMessages)
        processMessages();
}

// Discards what is not yet written, in the destination data sets and in the three lists. The
// active tests matter because the import may fail before these are opened.
void TZentaroDatabaseImport::cancelPage()
{
    for (Query* q : destinationDataSets())
        if (q->active())
            CancelChanges(*q);
    if (DMZentaroList)
        for (Query* list : {DMZentaroList->tabCountry, DMZentaroList->tabKeywords, DMZentaroList->tabPeople})
            if (list->active())
                CancelChanges(*list);
}

void TZentaroDatabaseImport::buildLookupMaps()
{
    auto fill = [](Query& AList, const QString& AKey, auto& AMap) {
        // Emptied before the test for a closed list, so no ids from a previous database survive.
        AMap.clear();
        if (!AList.active())
            return;
        const int key = AList.fieldIndex(AKey);
        const int id = AList.fieldIndex(kId);
        for (int r = 0; r < AList.recordCount(); ++r) {
            const QVariant v = AList.valueAt(r, key);
            if (v.isNull())
                continue;
            using KeyType = typename std::decay_t<decltype(AMap)>::key_type;
            // The first row of a name or number wins, as a search from the top finds it.
            KeyType k{};
            if constexpr (std::is_same_v<KeyType, int>)
                k = v.toInt();
            else
                k = AKey == kName ? v.toString() : keyOf(v);
            if (!AMap.contains(k))
                AMap.insert(k, AList.valueAt(r, id).toLongLong());
        }
    };
    fill(*DMZentaroList->tabCountry, QStringLiteral("UNIQUE_NUMBER"), m_countryByNumber);
    // The reverse direction, from id to stored name; copyCountry uses it to fill COU_NAME with the
    // destination's spelling.
    m_countryNames.clear();
    if (DMZentaroList->tabCountry->active()) {
        const int id = DMZentaroList->tabCountry->fieldIndex(kId);
        const int name = DMZentaroList->tabCountry->fieldIndex(kName);
        for (int r = 0; r < DMZentaroList->tabCountry->recordCount(); ++r)
            m_countryNames.insert(DMZentaroList->tabCountry->valueAt(r, id).toLongLong(),
                                  DMZentaroList->tabCountry->valueAt(r, name).toString());
    }
    fill(*DMZentaroList->tabCountry, kName, m_countryByName);
    fill(*DMZentaroList->tabKeywords, kName, m_keywordByName);
    fill(*DMZentaroList->tabPeople, kName, m_personByName);
    fill(*DMZentaroList->tabStatusSys, QStringLiteral("SYS_INDEX"), m_statusBySysIndex);
    fill(*tabConditionsDest, kName, m_conditionByName);
}
