/*
 * Merges items received from a partner, together with their child rows, into the local tables.
 * LoadSynchroCollectionKeys() caches the keys of the stored items, and SynchroCollectionKeyId()
 * answers from that cache which local ID a GUID has. OpenSynchroCollectionTables() then loads the
 * items concerned with their child rows and indexes them by GUID; the look-up tables have to be
 * open by that time. After that ImportSynchroCollection() merges an item and hands back its local
 * ID, which the child imports take as ARecordID. The received values pass through RowWriter, which
 * holds the comparison rules. The indexes store row positions, so the datasets must keep their row
 * order for the whole merge.
 */
#include "data/ZentaroSynchroMerge.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroSqlIdList.h"
#include "data/ZentaroSynchroFile.h"
#include "framework/HvxFunctions.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"

#include <QDateTime>
#include <QLocale>

#include <exception>

namespace {

// The columns of the item rows the merge reads and writes, after the join with the country.
const char kCollectionSelect[] =
    "SELECT   COL.UNIQUE_GUID, COALESCE(COL.SYNC, 0) AS SYNC, COL.UNIQUE_NUMBER, COL.ID, COL.NAME, COL.NAME_SORT, "
    "COL.COU_ID, COU.UNIQUE_GUID AS COU_UNIQUE_GUID, COU.UNIQUE_NUMBER AS COU_UNIQUE_NUMBER, COL.COU_NAME, "
    "COL.SERIES, COL.SERIES_SORT, COL.ISSUED_YEAR, COL.DENOMINATION, COL.DENOMINATION_SORT, COL.CURRENCY, "
    "COL.MINTAGE, COL.WORLD_COINS_NUMBER, COL.WORLD_COINS_NUMBER_K, COL.CATALOG_NUMBER, COL.CATALOG_NUMBER_K, "
    "COL.COLNECT_CATALOG_NUMBER, COL.FIRST_ISSUED_YEAR, COL.FIRST_ISSUED_DATE, COL.LAST_ISSUED_YEAR, "
    "COL.LAST_ISSUED_DATE, COL.DISTRIBUTION, COL.MINT, COL.COMPOSITION, COL.COMPOSITION_DETAILS, COL.WEIGHT, "
    "COL.DIAMETER, COL.EDGE, COL.ORIENTATION, COL.RIM, COL.SHAPE, COL.MOTIF_OBVERSE, COL.MOTIF_REVERSE, "
    "COL.INDEX_CUSTOM, COL.PCGS_CODE, COL.RARITY_SCALE, COL.FIND_LOCATION, COL.GROUP_NAME, COL.CUSTOM1, "
    "COL.CUSTOM2, COL.CUSTOM3, COL.WEB_LINK1, COL.WEB_LINK2, COL.DESCRIPTION, COL.NOTE, "
    "COL.COLNECT_IMAGE_FRONT_EXISTS, COL.COLNECT_IMAGE_FRONT_URL, COL.COLNECT_IMAGE_BACK_EXISTS, "
    "COL.COLNECT_IMAGE_BACK_URL, COL.IMAGE_FRONT_SMALL, COL.IMAGE_FRONT_LARGE, COL.IMAGE_BACK_SMALL, "
    "COL.IMAGE_BACK_LARGE, COL.RECORD_ADDED, COL.RECORD_LAST_EDIT, COL.CATALOG_NUMBER_2, COL.CATALOG_NUMBER_2_K, "
    "COL.CUSTOM_CODE, COL.NGC_CODE, COL.COMPOSITION_SILVER, COL.COMPOSITION_GOLD, COL.COMPOSITION_PLATINUM "
    "FROM   CON_COLLECTION COL LEFT OUTER JOIN CON_COUNTRY COU ON (COU.ID = COL.COU_ID) ";

// Fields 26 to 49 of an item row, all texts.
const char* const kTextFields26[] = {
    "DISTRIBUTION", "MINT", "COMPOSITION", "COMPOSITION_DETAILS", "WEIGHT", "DIAMETER", "EDGE", "ORIENTATION",
    "RIM", "SHAPE", "MOTIF_OBVERSE", "MOTIF_REVERSE", "INDEX_CUSTOM", "PCGS_CODE", "RARITY_SCALE",
    "FIND_LOCATION", "GROUP_NAME", "CUSTOM1", "CUSTOM2", "CUSTOM3", "WEB_LINK1", "WEB_LINK2", "DESCRIPTION", "NOTE",
};

QString S(const char* AText) { return QString::fromLatin1(AText); }

// A null field differs from every value. A field of type Date is compared by its day alone, so a
// time in the received value does not count as a change.
bool sameDate(const Field& AField, const QDateTime& AValue)
{
    if (AField.isNull())
        return false;
    if (AField.dataType() == DataType::Date)
        return AField.asDate() == AValue.date();
    return AField.asDateTime() == AValue;
}

// Assigns values to the fields of the row in edit and notes whether any was assigned.
class RowWriter
{
public:
    explicit RowWriter(DataSet& ADataSet) : ds(ADataSet) {}

    Field& f(const char* AName) const { return ds.fieldByName(S(AName)); }
    // Assigns without comparing and marks the row as changed even when the value is the same; the
    // comparing is left to the callers.
    void set(Field& AField, const QVariant& AValue)
    {
        AField.setValue(AValue);
        changed = true;
    }
    // A field that is already null is skipped, so clearing it again does not mark the row as
    // changed.
    void clear(Field& AField)
    {
        if (!AField.isNull())
            set(AField, QVariant());
    }

    // ---- the item row's rules: compared only for a known item (compare)
    void text(const char* AName, const QString& AValue, bool ACompare)
    {
        // Without ACompare the text is assigned even when it is empty, so a new item ends up
        // marked as changed after its first text.
        Field& fld = f(AName);
        if (!ACompare || fld.asString() != AValue)
            set(fld, AValue);
    }
    // Text that is not a whole number leaves the stored value alone, whereas decimal() clears the
    // field and integerOr0() writes 0.
    void integer(const char* AName, const QString& AValue, bool ACompare)
    {
        Field& fld = f(AName);
        if (ACompare && fld.asString() == AValue)
            return;
        if (IsIntegerText(AValue))
            set(fld, AValue.toLongLong());
    }
    // An empty text clears the field with or without ACompare.
    void date(const char* AName, const QString& AValue, bool ACompare)
    {
        Field& fld = f(AName);
        if (AValue.isEmpty()) {
            clear(fld);
            return;
        }
        const QDateTime value = CompactTextToDateTime(AValue);
        // The variant follows the column: a Date column gets the bare day, other columns get the
        // day with its time. sameDate() makes the same distinction, so a value written here
        // compares as equal the next time.
        if (!ACompare || !sameDate(fld, value))
            set(fld, fld.dataType() == DataType::Date ? QVariant(value.date()) : QVariant(value));
    }
    // The item's decimal: equal texts or equal at four decimals leave it; anything that is not
    // a number clears it.
    void decimal(const char* AName, const QString& AValue, bool ACompare)
    {
        // The quick test on the texts comes first. If it fails, the numbers decide: a stored 1.5
        // and a received "1.50" both become "1.5" and the field stays. A difference beyond the
        // fourth decimal, such as 2 against 2.00001, is ignored as well.
        Field& fld = f(AName);
        if (ACompare && fld.asString() == AValue)
            return;
        if (!IsNumericText(AValue)) {
            clear(fld);
            return;
        }
        const double value = SynchroDecimalValue(AValue);
        // This test does not depend on ACompare: a field that already holds the same number at
        // four decimals is left as it is for a new item too.
        if (fld.isNull() || SynchroDecimalText(fld.asFloat()) != SynchroDecimalText(value))
            set(fld, value);
    }

    // ---- the child rows' rules, always compared
    void childText(const char* AName, const QString& AValue, bool ATrimCurrent = true)
    {
        // Just the stored text is trimmed; the received one is compared as AFields delivers it.
        Field& fld = f(AName);
        const QString current = ATrimCurrent ? TrimText(fld.asString()) : fld.asString();
        if (current != AValue)
            set(fld, AValue);
    }
    // Unlike childText(), an empty value is stored as null instead of an empty text. A stored text
    // of blanks counts as empty already and is not touched.
    void textOrClear(const char* AName, const QString& AValue)
    {
        Field& fld = f(AName);
        if (TrimText(fld.asString()) == AValue)
            return;
        if (AValue.isEmpty())
            clear(fld);
        else
            set(fld, AValue);
    }
    // Text that is not a whole number is taken as 0. The second comparison is between numbers, so
    // a different spelling of the stored number does not cause a write.
    void integerOr0(const char* AName, const QString& AValue)
    {
        Field& fld = f(AName);
        if (fld.asString() == AValue)
            return;
        const qint64 value = IsIntegerText(AValue) ? AValue.toLongLong() : 0;
        if (fld.isNull() || fld.asLargeInt() != value)
            set(fld, value);
    }
    // Text that is not a number becomes 0, but a field that is null stays null: over a stored 2.5
    // it writes 0, over null it writes nothing. decimal() would clear the field instead.
    void childDecimal(const char* AName, const QString& AValue)
    {
        Field& fld = f(AName);
        if (IsNumericText(AValue)) {
            const double value = SynchroDecimalValue(AValue);
            if (fld.isNull() || SynchroDecimalText(fld.asFloat()) != SynchroDecimalText(value))
                set(fld, value);
        } else if (!fld.isNull() && fld.asFloat() != 0) {
            set(fld, 0.0);
        }
    }
    void childDate(const char* AName, const QString& AValue) { date(AName, AValue, true); }
    // AId: the referenced row's ID, -1 when the GUID is empty or unknown.
    void reference(const char* AName, qint64 AId)
    {
        // Null is tested before the number, so an ID is written to an empty field whatever
        // asLargeInt() returns for null.
        Field& fld = f(AName);
        if (AId < 0)
            clear(fld);
        else if (fld.isNull() || fld.asLargeInt() != AId)
            set(fld, AId);
    }

    DataSet& ds;
    // ImportSynchroCollection() reads this to choose between post and cancel. The child imports
    // post without looking at it.
    bool changed = false;
};

// Leaves the dataset in browse state after an error: the edit or the new row is dropped.
void cancelEdit(DataSet& ADataSet) noexcept
{
    // Runs inside exception handlers: an error from cancel() is swallowed so that the first error
    // can still be rethrown, and because an exception leaving a noexcept function would end the
    // program.
    try {
        if (ADataSet.isEditing())
            ADataSet.cancel();
    } catch (...) {
    }
}

} // namespace

// ---- decimals

QString SynchroDecimalText(double AValue)
{
    // Four fixed decimals guarantee a decimal point, so removing the zeros stops there and cannot
    // eat into the whole part: 100 gives "100.0000", then "100.", then "100"; 12.5 gives
    // "12.5000", then "12.5".
    QString text = QString::number(AValue, 'f', 4);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // A small negative value such as -0.00001 is rounded to "-0.0000" and stripped to "-0".
    // Without this step it would differ from a plain zero.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

// Brings the decimal separator to a point and reads the number with the C locale, so the result
// does not depend on the user's regional settings. Throws EConvertError with the text as received
// when it cannot be read.
double SynchroDecimalValue(const QString& AText)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(NormalizeDecimalText(AText, QStringLiteral(".")), &ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(AText));
    return value;
}

// ---- the rows of a merge dataset by GUID

struct TSynchroCollectionMerge::Index
{
    QHash<QString, int> rows;  // UNIQUE_GUID -> view row (the datasets are neither sorted nor filtered)

    // Positions are counted from zero. Rows without a GUID are left out, and of several rows with
    // the same GUID the first one is kept.
    void build(const DataSet& ADataSet)
    {
        rows.clear();
        const int guid = ADataSet.fieldIndex(QStringLiteral("UNIQUE_GUID"));
        rows.reserve(ADataSet.recordCount());
        for (int row = 0; row < ADataSet.recordCount(); ++row) {
            const QString key = ADataSet.valueAt(row, guid).toString();
            if (!key.isEmpty() && !rows.contains(key))
                rows.insert(key, row);
        }
    }
    // Makes the row with AGuid current; false when there is none.
    bool go(DataSet& ADataSet, const QString& AGuid) const
    {
        const auto it = rows.constFind(AGuid);
        if (it == rows.constEnd())
            return false;
        // Record numbers start at 1 while the stored positions start at 0, so position 0 is record
        // 1.
        ADataSet.setRecNo(it.value() + 1);
        return true;
    }
    // After a row with AGuid was appended and posted (it is the current row).
    void added(const DataSet& ADataSet, const QString& AGuid)
    {
        // Relies on the posted row still being current: record 5 is stored as position 4. Once it
        // is entered, a later row with the same GUID edits this one instead of appending another.
        // A GUID that is already known keeps its first position.
        if (!AGuid.isEmpty() && !rows.contains(AGuid))
            rows.insert(AGuid, ADataSet.recNo() - 1);
    }
};

// ---- the merge

TSynchroCollectionMerge::TSynchroCollectionMerge(Connection* AConnection)
    : m_conn(AConnection ? AConnection : DMZentaro->FDConnection1)
{
    // The queries are only created and named here. They get their SQL and connection in
    // OpenSynchroCollectionTables().
    auto make = [](const char* AName) {
        auto* q = new Query();
        q->setObjectName(S(AName));
        return q;
    };
    tabSynchroCollection = make("tabSynchroCollection");
    tabSynchroKeywordLinks = make("tabSynchroKeywordLinks");
    tabSynchroStatusLinks = make("tabSynchroStatusLinks");
    tabSynchroQuantites = make("tabSynchroQuantites");
    tabSynchroPurchases = make("tabSynchroPurchases");
    tabSynchroSales = make("tabSynchroSales");
    tabSynchroImages = make("tabSynchroImages");
    for (auto* index : {&m_collection, &m_keywordLinks, &m_statusLinks, &m_quantities, &m_purchases, &m_sales, &m_images})
        *index = std::make_unique<Index>();

    // The key cache lives in memory. The order of these three columns matters:
    // LoadSynchroCollectionKeys() and ImportSynchroCollection() append whole records by position,
    // and SynchroCollectionKeyId() reads the ID as column 0.
    tabSynchroCollectionKeys = new MemDataSet();
    tabSynchroCollectionKeys->setObjectName(QStringLiteral("tabSynchroCollectionKeys"));
    tabSynchroCollectionKeys->addFieldDef(QStringLiteral("ID"), DataType::LargeInt);
    tabSynchroCollectionKeys->addFieldDef(QStringLiteral("UNIQUE_GUID"), DataType::String, 38);
    tabSynchroCollectionKeys->addFieldDef(QStringLiteral("UNIQUE_NUMBER"), DataType::Integer);
    tabSynchroCollectionKeys->createDataSet();
}

// Frees the queries through CollectionDataSets(), so a query missing from that list would leak.
// The look-up datasets such as tabSynchroCountry are not deleted here. The destructor has to stand
// where Index is a complete type, because the unique_ptr members destroy their Index objects.
TSynchroCollectionMerge::~TSynchroCollectionMerge()
{
    for (DataSet* ds : CollectionDataSets())
        delete ds;
    delete tabSynchroCollectionKeys;
}

std::vector<DataSet*> TSynchroCollectionMerge::CollectionDataSets() const
{
    return {tabSynchroCollection, tabSynchroKeywordLinks, tabSynchroStatusLinks, tabSynchroQuantites,
            tabSynchroPurchases, tabSynchroSales, tabSynchroImages};
}

// Can be called again, since the cache and the hash are both emptied before they are filled. The
// columns of the SELECT have to stay in the order of the field definitions of
// tabSynchroCollectionKeys.
void TSynchroCollectionMerge::LoadSynchroCollectionKeys()
{
    const Query::FetchResult result = Query::fetch(
        m_conn->attachment(), QStringLiteral("SELECT ID, UNIQUE_GUID, UNIQUE_NUMBER FROM CON_COLLECTION"), {}, true);
    tabSynchroCollectionKeys->emptyDataSet();
    m_keys.clear();
    m_keys.reserve(result.rows.size());
    DataSet::ControlsDisabled frozen(*tabSynchroCollectionKeys);
    for (const QVariantList& row : result.rows) {
        tabSynchroCollectionKeys->appendRecord(row);
        const QString guid = row.value(1).toString();
        // The record was just appended, so its position is the record count minus one. Items
        // without a GUID are in the dataset but cannot be found through the hash; for a repeated
        // GUID the first record stands.
        if (!guid.isEmpty() && !m_keys.contains(guid))
            m_keys.insert(guid, tabSynchroCollectionKeys->recordCount() - 1);
    }
}

// Goes from the GUID to the position in the cache and from there to the ID in column 0. Returns -1
// for an unknown GUID. Items added by ImportSynchroCollection() are found as well, without a new
// load.
qint64 TSynchroCollectionMerge::SynchroCollectionKeyId(const QString& AGuid) const
{
    const auto it = m_keys.constFind(AGuid);
    if (it == m_keys.constEnd())
        return -1;
    return tabSynchroCollectionKeys->valueAt(it.value(), 0).toLongLong();
}

// AIds has to name each known item that will be merged. ImportSynchroCollection() cannot find an
// item that was not loaded here, and child rows of such an item would be taken for new ones.
void TSynchroCollectionMerge::OpenSynchroCollectionTables(bool AFilterByIds, const QList<qint64>& AIds)
{
    // Without a filter or without IDs the conditions below ask for ID -1. The tables then open
    // with their columns but without stored rows, which is enough for appending new items.
    const bool filter = AFilterByIds && !AIds.isEmpty();
    // Whole numbers only, in groups the engine takes (a file holds at most 100 items).
    const QString collectionWhere = filter ? QStringLiteral(" WHERE ") + SqlIdList::InCondition(QStringLiteral("COL.ID"), AIds) + u' '
                                           : QStringLiteral(" WHERE (COL.ID = -1) ");
    // The child tables are selected on their own and need no alias. The item query joins
    // CON_COUNTRY, which has an ID column too, so its condition has to say COL.ID.
    const QString childWhere = filter ? QStringLiteral(" WHERE ") + SqlIdList::InCondition(QStringLiteral("COL_ID"), AIds) + u' '
                                      : QStringLiteral(" WHERE (ID = -1) ");

    DMZentaro->DefineDataSet(*tabSynchroCollection, QStringLiteral("CON_COLLECTION"),
                             QStringLiteral("CON_COLLECTION_ID_GEN"), S(kCollectionSelect) + collectionWhere, m_conn);
    tabSynchroCollection->open();
    m_collection->build(*tabSynchroCollection);

    struct Child
    {
        Query* ds;
        Index* index;
        const char* table;
    };
    const Child children[] = {
        {tabSynchroQuantites, m_quantities.get(), "CON_COLLECTION_QUANTITES"},
        {tabSynchroPurchases, m_purchases.get(), "CON_COLLECTION_PURCHASES"},
        {tabSynchroSales, m_sales.get(), "CON_COLLECTION_SALES"},
        {tabSynchroImages, m_images.get(), "CON_IMAGE"},
        {tabSynchroKeywordLinks, m_keywordLinks.get(), "CON_COL_KEY_LINK"},
        {tabSynchroStatusLinks, m_statusLinks.get(), "CON_COL_STA_LINK"},
    };
    for (const Child& child : children) {
        // The generator's name is derived from the table's: CON_IMAGE uses CON_IMAGE_ID_GEN. A
        // table added to the list must follow the same pattern.
        const QString table = S(child.table);
        DMZentaro->DefineDataSet(*child.ds, table, table + QStringLiteral("_ID_GEN"),
                                 QStringLiteral("SELECT   * FROM   ") + table + u' ' + childWhere, m_conn);
        child.ds->open();
        // The index reads the rows of the open dataset, so it is built after open() and again with
        // every call.
        child.index->build(*child.ds);
    }
    // Refreshed here so that the positions match the look-up datasets as they are now. Reloading
    // or re-sorting one of those datasets during the merge would make the hashes point at wrong
    // rows.
    rebuildLookupIndexes();
}

void TSynchroCollectionMerge::rebuildLookupIndexes()
{
    // The first row of a value wins, as a search from the top would find it.
    auto byText = [](DataSet* ADataSet, const char* AField, QHash<QString, int>& AHash) {
        // Emptied before the checks: when a look-up dataset is missing, closed or lacks the
        // column, its searches find nothing instead of using positions from an earlier load.
        AHash.clear();
        if (!ADataSet || !ADataSet->active())
            return;
        const int col = ADataSet->fieldIndex(S(AField));
        if (col < 0)
            return;
        for (int row = 0; row < ADataSet->recordCount(); ++row) {
            const QVariant v = ADataSet->valueAt(row, col);
            // Keys are compared exactly, including upper and lower case. Null values are skipped,
            // but an empty text that is not null does become a key.
            if (!v.isNull() && !AHash.contains(v.toString()))
                AHash.insert(v.toString(), row);
        }
    };
    // The numbers are kept as integers, so a received text is matched by its value and not by its
    // spelling.
    auto byNumber = [](DataSet* ADataSet, QHash<qint64, int>& AHash) {
        AHash.clear();
        if (!ADataSet || !ADataSet->active())
            return;
        const int col = ADataSet->fieldIndex(QStringLiteral("UNIQUE_NUMBER"));
        if (col < 0)
            return;
        for (int row = 0; row < ADataSet->recordCount(); ++row) {
            const QVariant v = ADataSet->valueAt(row, col);
            if (!v.isNull() && !AHash.contains(v.toLongLong()))
                AHash.insert(v.toLongLong(), row);
        }
    };
    byNumber(tabSynchroCountry, m_countryByNumber);
    byText(tabSynchroCountry, "NAME", m_countryByName);
    byNumber(tabSynchroKeywords, m_keywordByNumber);
    byText(tabSynchroKeywords, "NAME", m_keywordByName);
    byText(tabSynchroStatus, "UNIQUE_GUID", m_statusByGuid);
    byText(tabSynchroConditions, "UNIQUE_GUID", m_conditionByGuid);
    byText(tabSynchroPeople, "UNIQUE_GUID", m_peopleByGuid);
}

namespace {

// The value of AField in the row found, or an invalid variant.
QVariant lookupValue(DataSet* ADataSet, const QHash<QString, int>& AHash, const QString& AKey, const char* AField)
{
    const auto it = AHash.constFind(AKey);
    // An unknown key gives an invalid variant. A null stored in the found row comes back as a
    // null, so callers that need a value have to check for both, as lookupId() does.
    if (!ADataSet || it == AHash.constEnd())
        return {};
    return ADataSet->valueAt(it.value(), ADataSet->fieldIndex(S(AField)));
}

qint64 lookupId(DataSet* ADataSet, const QHash<QString, int>& AHash, const QString& AKey)
{
    // An empty key is turned away before the search, because the hash can hold an empty text as a
    // key and an unrelated row would match. The -1 returned here, as for an unknown key, makes
    // RowWriter::reference() clear its field.
    if (AKey.isEmpty())
        return -1;
    const QVariant v = lookupValue(ADataSet, AHash, AKey, "ID");
    return v.isValid() && !v.isNull() ? v.toLongLong() : -1;
}

} // namespace

// Returns true when the item was written without an error. AID is set apart from that: a known
// item that needs no change returns false but still delivers its ID, so its child rows can be
// merged. It stays -1 when the known item is not among the loaded rows. The received fields are
// addressed by position; 3, 6 and 7 are not read.
bool TSynchroCollectionMerge::ImportSynchroCollection(const TSynchroRow& AFields, bool AIsNew, qint64& AID)
{
    AID = -1;
    DataSet& ds = *tabSynchroCollection;
    const QString guid = AFields.text(0);
    if (AIsNew) {
        ds.append();
        // Assigned directly and not through RowWriter, so the GUID alone does not mark the row as
        // changed.
        ds.fieldByName(QStringLiteral("UNIQUE_GUID")).setAsString(guid);
        // The child rows need the ID before the item is posted, so append() must already have
        // filled it.
        AID = ds.fieldByName(QStringLiteral("ID")).asLargeInt();
    } else {
        if (!m_collection->go(ds, guid))
            return false;
        // Taken before the flag is tested, so that the caller gets the ID even when the item
        // itself is skipped.
        AID = ds.fieldByName(QStringLiteral("ID")).asLargeInt();
        if (AFields.text(1) != QLatin1String("1"))
            return false;
        ds.edit();
    }
    const bool compare = !AIsNew;
    RowWriter w(ds);
    bool refetch = false;
    try {
        w.integer("UNIQUE_NUMBER", AFields.text(2), compare);
        w.text("NAME", AFields.text(4), compare);
        w.text("NAME_SORT", AFields.text(5), compare);

        // The country by the catalog's number, else by name; an empty pair clears it.
        const QString number = AFields.text(8);
        const QString name = AFields.text(9);
        // With AByName the received name is searched and ANumber is ignored; with nullptr the
        // number is searched. A country that is not found leaves the row's country as it is. When
        // it is found, the name is copied from the local country, so COU_ID and COU_NAME belong
        // together.
        auto takeCountry = [&](const QHash<QString, int>* AByName, qint64 ANumber) {
            int row = -1;
            if (AByName) {
                row = AByName->value(name, -1);
            } else {
                row = m_countryByNumber.value(ANumber, -1);
            }
            if (row < 0 || !tabSynchroCountry)
                return;
            const qint64 id = tabSynchroCountry->valueAt(row, tabSynchroCountry->fieldIndex(QStringLiteral("ID"))).toLongLong();
            const QString countryName =
                tabSynchroCountry->valueAt(row, tabSynchroCountry->fieldIndex(QStringLiteral("NAME"))).toString();
            w.reference("COU_ID", id);
            if (w.f("COU_NAME").asString() != countryName)
                w.set(w.f("COU_NAME"), countryName);
        };
        if (!number.isEmpty()) {
            // Once a number was received, the name no longer plays a part: an equal number leaves
            // the country alone even if the names differ, and an unknown number does not lead to a
            // search by name.
            if (!(compare && w.f("COU_UNIQUE_NUMBER").asString() == number) && IsIntegerText(number))
                takeCountry(nullptr, number.toLongLong());
        } else if (!(compare && w.f("COU_NAME").asString() == name)) {
            if (!name.isEmpty()) {
                takeCountry(&m_countryByName, 0);
            } else {
                w.clear(w.f("COU_ID"));
                w.clear(w.f("COU_NAME"));
            }
        }

        w.text("SERIES", AFields.text(10), compare);
        w.text("SERIES_SORT", AFields.text(11), compare);
        w.integer("ISSUED_YEAR", AFields.text(12), compare);
        w.text("DENOMINATION", AFields.text(13), compare);
        w.decimal("DENOMINATION_SORT", AFields.text(14), compare);
        w.text("CURRENCY", AFields.text(15), compare);
        w.integer("MINTAGE", AFields.text(16), compare);
        w.text("WORLD_COINS_NUMBER", AFields.text(17), compare);
        w.integer("WORLD_COINS_NUMBER_K", AFields.text(18), compare);
        w.text("CATALOG_NUMBER", AFields.text(19), compare);
        w.integer("CATALOG_NUMBER_K", AFields.text(20), compare);
        w.text("COLNECT_CATALOG_NUMBER", AFields.text(21), compare);
        w.integer("FIRST_ISSUED_YEAR", AFields.text(22), compare);
        w.date("FIRST_ISSUED_DATE", AFields.text(23), compare);
        w.integer("LAST_ISSUED_YEAR", AFields.text(24), compare);
        w.date("LAST_ISSUED_DATE", AFields.text(25), compare);
        // The first name takes field 26 and the last one, the 24th, field 49. The array follows
        // the order of the received fields, so inserting a name would shift all the names after it
        // to the wrong field.
        for (int i = 0; i < int(std::size(kTextFields26)); ++i)
            w.text(kTextFields26[i], AFields.text(26 + i), compare);

        // Pictures: a received picture fills both forms; without pictures a catalog item may
        // have to fetch its catalog pictures again.
        const QString frontExists = AFields.text(50);
        const QString frontUrl = AFields.text(51);
        const QString backExists = AFields.text(52);
        const QString backUrl = AFields.text(53);
        // Tested on the raw field, so that a field of blanks counts as no picture and nothing has
        // to be decoded to find out.
        const bool hasFront = !AFields.raw(54).trimmed().isEmpty();
        const bool hasBack = !AFields.raw(55).trimmed().isEmpty();
        // Compared for new items as well. A value that is not a whole number leaves the flag
        // unchanged.
        auto takeFlag = [&](const char* AFlag, const QString& AValue) {
            Field& flag = w.f(AFlag);
            if (flag.asString() != AValue && IsIntegerText(AValue))
                w.set(flag, AValue.toLongLong());
        };
        // One received picture is enough to rule out a refetch for both sides; the side without a
        // picture keeps what is stored.
        if (hasFront || hasBack) {
            if (hasFront) {
                // Pictures are not compared with the stored ones, so each received picture marks
                // the item as changed and leads to a post.
                const QByteArray bytes = AFields.picture(54);
                w.set(w.f("IMAGE_FRONT_SMALL"), bytes);
                w.set(w.f("IMAGE_FRONT_LARGE"), bytes);
                takeFlag("COLNECT_IMAGE_FRONT_EXISTS", frontExists);
            }
            if (hasBack) {
                const QByteArray bytes = AFields.picture(55);
                w.set(w.f("IMAGE_BACK_SMALL"), bytes);
                w.set(w.f("IMAGE_BACK_LARGE"), bytes);
                takeFlag("COLNECT_IMAGE_BACK_EXISTS", backExists);
            }
        } else if (!TrimText(w.f("UNIQUE_NUMBER").asString()).isEmpty()
                   && (frontExists == QLatin1String("1") || backExists == QLatin1String("1"))) {
            // UNIQUE_NUMBER was assigned above, so the condition for getting here already sees the
            // number this row brought. A side of a new item asks for the refetch in any case; a
            // side of a known item does so when its flag or its address differs.
            auto side = [&](const char* AFlag, const char* AUrl, const QString& AExists, const QString& AUrl2) {
                if (AIsNew || w.f(AFlag).asString() != AExists || TrimText(w.f(AUrl).asString()) != AUrl2) {
                    refetch = true;
                    takeFlag(AFlag, AExists);
                }
            };
            side("COLNECT_IMAGE_FRONT_EXISTS", "COLNECT_IMAGE_FRONT_URL", frontExists, frontUrl);
            side("COLNECT_IMAGE_BACK_EXISTS", "COLNECT_IMAGE_BACK_URL", backExists, backUrl);
        }
        // Has to come after the comparison in side(): if the addresses were stored first, a
        // changed address would look equal there and the catalog pictures would not be fetched
        // again.
        if (TrimText(w.f("COLNECT_IMAGE_FRONT_URL").asString()) != frontUrl)
            w.set(w.f("COLNECT_IMAGE_FRONT_URL"), frontUrl);
        if (TrimText(w.f("COLNECT_IMAGE_BACK_URL").asString()) != backUrl)
            w.set(w.f("COLNECT_IMAGE_BACK_URL"), backUrl);

        // Written by newer partners only.
        const int count = AFields.count();
        // Each field is tested on its own, so a shorter row leaves the columns it does not know
        // untouched instead of emptying them. A row of 58 fields ends at field 57: it updates
        // CATALOG_NUMBER_2 and CATALOG_NUMBER_2_K and leaves CUSTOM_CODE and the rest.
        if (count > 56)
            w.text("CATALOG_NUMBER_2", AFields.text(56), compare);
        if (count > 57)
            w.integer("CATALOG_NUMBER_2_K", AFields.text(57), compare);
        if (count > 58)
            w.text("CUSTOM_CODE", AFields.text(58), compare);
        if (count > 59)
            w.text("NGC_CODE", AFields.text(59), compare);
        if (count > 60)
            w.integer("COMPOSITION_SILVER", AFields.text(60), compare);
        if (count > 61)
            w.integer("COMPOSITION_GOLD", AFields.text(61), compare);
        if (count > 62)
            w.integer("COMPOSITION_PLATINUM", AFields.text(62), compare);
    } catch (const std::exception&) {
        // What was assigned stays and goes with the batch; no look-up can run while the row is
        // in edit, so it is posted now. A new item that was posted joins the key cache, or a
        // later file of the import would add it a second time.
        try {
            ds.post();
        } catch (...) {
            cancelEdit(ds);
            return false;
        }
        if (AIsNew) {
            m_collection->added(ds, guid);
            tabSynchroCollectionKeys->appendRecord({AID, guid, QVariant()});
            m_keys.insert(guid, tabSynchroCollectionKeys->recordCount() - 1);
        }
        return false;
    }

    // Read before the row is posted or cancelled, because the key cache and the refetch list below
    // still need it.
    const QString uniqueNumber = TrimText(w.f("UNIQUE_NUMBER").asString());
    bool result = false;
    if (w.changed) {
        // The time is set after the test of w.changed and past RowWriter, so it cannot by itself
        // cause a write. A new item gets RECORD_ADDED, a known one RECORD_LAST_EDIT.
        w.f(AIsNew ? "RECORD_ADDED" : "RECORD_LAST_EDIT").setValue(QDateTime::currentDateTime());
        ds.post();
        result = true;
        if (AIsNew) {
            // Must follow the post directly, while the new row is still the current one.
            m_collection->added(ds, guid);
            // An item with neither a GUID nor a number gets no record in the cache. One with just
            // a number gets a record, but no entry in m_keys, as that hash is searched by GUID.
            if (!TrimText(guid).isEmpty() || !uniqueNumber.isEmpty()) {
                tabSynchroCollectionKeys->appendRecord(
                    {AID, TrimText(guid).isEmpty() ? QVariant() : QVariant(guid),
                     uniqueNumber.isEmpty() ? QVariant() : QVariant(uniqueNumber.toLongLong())});
                if (!TrimText(guid).isEmpty())
                    m_keys.insert(guid, tabSynchroCollectionKeys->recordCount() - 1);
            }
        }
    } else {
        // Nothing differed, so the row is released without a post and its time of last edit stays
        // as it was.
        ds.cancel();
    }
    if (refetch) {
        // The two lists run in parallel: the same position in both belongs to the same item, so
        // they have to be extended together.
        SynchroImageNumbers << uniqueNumber;
        SynchroImageGuids << guid;
    }
    return result;
}

// ---- child rows

namespace {

// Decides whether a child row is taken: for a new item all of them, for a known item those whose
// field 1 is "1".
bool gate(const TSynchroRow& AFields, bool AParentNew)
{
    return AParentNew || AFields.text(1) == QLatin1String("1");
}

} // namespace

// Shared by the keyword and status links. AColumn names the key column and AFoundId is the local
// ID the caller has looked up for it. A link whose GUID is loaded is edited in place, otherwise a
// row is appended with that GUID.
bool TSynchroCollectionMerge::importLink(Query& ADataSet, Index& AIndex, const QString& AColumn, int AFoundId,
                                         const TSynchroRow& AFields, qint64 ARecordID)
{
    const QString guid = AFields.text(0);
    Field* col = nullptr;
    Field* key = nullptr;
    try {
        if (AIndex.go(ADataSet, guid)) {
            col = &ADataSet.fieldByName(QStringLiteral("COL_ID"));
            key = &ADataSet.fieldByName(AColumn);
            if (TrimText(col->asString()) == QString::number(ARecordID) && TrimText(key->asString()) == AFields.text(2))
                return false;
            ADataSet.edit();
        } else {
            ADataSet.append();
            ADataSet.fieldByName(QStringLiteral("UNIQUE_GUID")).setAsString(guid);
        }
        ADataSet.fieldByName(QStringLiteral("COL_ID")).setValue(ARecordID);
        ADataSet.fieldByName(AColumn).setValue(AFoundId);
        // Has to be read before post(), which ends the insert state; afterwards a new row could
        // not be told from an edited one.
        const bool added = ADataSet.state() == DataSet::State::Insert;
        ADataSet.post();
        if (added)
            AIndex.added(ADataSet, guid);
    } catch (...) {
        // The dataset is shared by all rows of its table, so it must be out of edit state before
        // the error goes on to the caller.
        cancelEdit(ADataSet);
        throw;
    }
    return true;
}

bool TSynchroCollectionMerge::ImportSynchroKeywordLinks(const TSynchroRow& AFields, bool AParentNew, qint64 ARecordID)
{
    if (!gate(AFields, AParentNew) || !tabSynchroKeywords)
        return false;
    // By the catalog's number when the partner has one (no fall-back to the name), else by name.
    const QString number = AFields.text(3);
    int row = -1;
    if (!number.isEmpty()) {
        if (IsIntegerText(number))
            row = m_keywordByNumber.value(number.toLongLong(), -1);
    } else {
        row = m_keywordByName.value(AFields.text(4), -1);
    }
    // A keyword that does not exist locally is not created; its link is skipped.
    if (row < 0)
        return false;
    const int id = tabSynchroKeywords->valueAt(row, tabSynchroKeywords->fieldIndex(QStringLiteral("ID"))).toInt();
    return importLink(*tabSynchroKeywordLinks, *m_keywordLinks, QStringLiteral("KEY_ID"), id, AFields, ARecordID);
}

bool TSynchroCollectionMerge::ImportSynchroStatusLinks(const TSynchroRow& AFields, bool AParentNew, qint64 ARecordID)
{
    if (!gate(AFields, AParentNew))
        return false;
    // The status is found by its GUID alone. When there is no local status with it, the link is
    // skipped.
    const qint64 id = lookupId(tabSynchroStatus, m_statusByGuid, AFields.text(3));
    if (id < 0)
        return false;
    return importLink(*tabSynchroStatusLinks, *m_statusLinks, QStringLiteral("STA_ID"), int(id), AFields, ARecordID);
}

namespace {

// Finds the row by its GUID or appends one with it, and moves it to the item.
void beginRow(Query& ADataSet, const QString& AGuid, bool AFound, RowWriter& w, qint64 ARecordID)
{
    // For a known row, Index::go() has already made it current while the caller's arguments were
    // evaluated, so edit() works on the right row.
    if (AFound) {
        ADataSet.edit();
    } else {
        ADataSet.append();
        ADataSet.fieldByName(QStringLiteral("UNIQUE_GUID")).setAsString(AGuid);
    }
    // Written without comparing, so the row is attached to the item even if it belonged to a
    // different one before.
    w.set(w.f("COL_ID"), ARecordID);
}

} // namespace

// Returns false just for a row that gate() turns away; otherwise the row is posted, changed or
// not, and the result is true. Errors are passed on after the edit has been dropped.
bool TSynchroCollectionMerge::ImportSynchroQuantities(const TSynchroRow& AFields, bool AParentNew, qint64 ARecordID)
{
    if (!gate(AFields, AParentNew))
        return false;
    Query& ds = *tabSynchroQuantites;
    const QString guid = AFields.text(0);
    RowWriter w(ds);
    try {
        beginRow(ds, guid, m_quantities->go(ds, guid), w, ARecordID);
        // The condition by GUID; its name comes from the local condition.
        const QString conditionGuid = AFields.text(5);
        const qint64 conditionId = lookupId(tabSynchroConditions, m_conditionByGuid, conditionGuid);
        w.reference("CON_ID", conditionId);
        // ID and name are kept in step: a known condition sets both, an empty or unknown GUID
        // clears both.
        if (conditionId >= 0) {
            const QString name = TrimText(lookupValue(tabSynchroConditions, m_conditionByGuid, conditionGuid, "NAME").toString());
            if (w.f("CONDITION").asString() != name)
                w.set(w.f("CONDITION"), name);
        } else {
            w.clear(w.f("CONDITION"));
        }
        w.childText("CERTIFIED_BY", AFields.text(6));
        w.integerOr0("QUANTITY_HAVE", AFields.text(7));
        w.integerOr0("QUANTITY_WISH", AFields.text(8));
        w.integerOr0("QUANTITY_TRADE", AFields.text(9));
        w.integerOr0("QUANTITY_SELL", AFields.text(10));
        w.childDecimal("VALUE_SELL", AFields.text(11));
        w.childDecimal("VALUE_PRICE", AFields.text(12));
        w.childDecimal("VALUE_ESTIMATE_VALUE", AFields.text(13));
        w.childDecimal("VALUE_CATALOG", AFields.text(14));
        w.childDecimal("VALUE_CATALOG_2", AFields.text(15));
        w.childText("LOCATION_ALBUM", AFields.text(16));
        // Compared without trimming the stored text, so a page that differs from the received one
        // by blanks alone is rewritten.
        w.childText("LOCATION_ALBUM_PAGE", AFields.text(17), false);
        w.childText("LOCATION1", AFields.text(18));
        // At least 20 fields are needed for field 19 to exist. A shorter row keeps the stored
        // note.
        if (AFields.count() >= 20)
            w.childText("NOTE", AFields.text(19));
        const bool added = ds.state() == DataSet::State::Insert;
        ds.post();
        if (added)
            m_quantities->added(ds, guid);
    } catch (...) {
        cancelEdit(ds);
        throw;
    }
    return true;
}

// Purchases and sales share the layout of their received fields and differ in the column prefix:
// "SALE_" gives SALE_DATE, SALE_VALUE, SALE_QUANTITY and SALE_SUM. NOTE, PEO_ID, CON_ID and
// CERTIFICAT_NO carry no prefix.
bool TSynchroCollectionMerge::importTrade(Query& ADataSet, Index& AIndex, const QString& APrefix,
                                          const TSynchroRow& AFields, bool AParentNew, qint64 ARecordID)
{
    if (!gate(AFields, AParentNew))
        return false;
    const QString guid = AFields.text(0);
    const QByteArray prefix = APrefix.toLatin1();
    // The names are kept in local variables because RowWriter takes plain pointers, and
    // constData() is valid just as long as its array lives.
    const QByteArray date = prefix + QByteArray("DATE"), value = prefix + QByteArray("VALUE");
    const QByteArray quantity = prefix + QByteArray("QUANTITY"), sum = prefix + QByteArray("SUM");
    RowWriter w(ADataSet);
    try {
        beginRow(ADataSet, guid, AIndex.go(ADataSet, guid), w, ARecordID);
        w.childDate(date.constData(), AFields.text(4));
        w.childDecimal(value.constData(), AFields.text(5));
        w.integerOr0(quantity.constData(), AFields.text(6));
        w.childDecimal(sum.constData(), AFields.text(7));
        w.childText("NOTE", AFields.text(8));
        // An empty or unknown person clears the reference. The condition below follows the same
        // rule, but a row of fewer than 14 fields leaves it alone.
        w.reference("PEO_ID", lookupId(tabSynchroPeople, m_peopleByGuid, AFields.text(10)));
        if (AFields.count() >= 14)
            w.reference("CON_ID", lookupId(tabSynchroConditions, m_conditionByGuid, AFields.text(13)));
        if (AFields.count() >= 15)
            w.childText("CERTIFICAT_NO", AFields.text(14));
        const bool added = ADataSet.state() == DataSet::State::Insert;
        ADataSet.post();
        if (added)
            AIndex.added(ADataSet, guid);
    } catch (...) {
        cancelEdit(ADataSet);
        throw;
    }
    return true;
}

bool TSynchroCollectionMerge::ImportSynchroPurchases(const TSynchroRow& AFields, bool AParentNew, qint64 ARecordID)
{
    return importTrade(*tabSynchroPurchases, *m_purchases, QStringLiteral("PURCHASE_"), AFields, AParentNew, ARecordID);
}

bool TSynchroCollectionMerge::ImportSynchroSales(const TSynchroRow& AFields, bool AParentNew, qint64 ARecordID)
{
    return importTrade(*tabSynchroSales, *m_sales, QStringLiteral("SALE_"), AFields, AParentNew, ARecordID);
}

// Merges a row of the item's additional pictures. Empty texts are stored as null here, while the
// numbers fall back to 0.
bool TSynchroCollectionMerge::ImportSynchroImages(const TSynchroRow& AFields, bool AParentNew, qint64 ARecordID)
{
    if (!gate(AFields, AParentNew))
        return false;
    Query& ds = *tabSynchroImages;
    const QString guid = AFields.text(0);
    RowWriter w(ds);
    try {
        beginRow(ds, guid, m_images->go(ds, guid), w, ARecordID);
        w.textOrClear("NAME", AFields.text(4));
        w.textOrClear("NOTES", AFields.text(5));
        w.integerOr0("PRIMAR", AFields.text(6));
        w.integerOr0("POS", AFields.text(7));
        // "]" stands for a picture the partner did not send: the stored one stays.
        const QByteArrayView picture = AFields.raw(8).trimmed();
        // An empty field keeps the stored picture too, so a received row can replace a picture but
        // not remove it. For an appended row without a picture IMAGE is simply not assigned.
        if (!picture.isEmpty() && picture != QByteArrayView("]"))
            w.set(w.f("IMAGE"), AFields.picture(8));
        // The last two fields are tested separately: a row of 10 fields brings COLNECT_ADD but
        // leaves COLNECT_ADD_URL as stored.
        if (AFields.count() >= 10)
            w.integerOr0("COLNECT_ADD", AFields.text(9));
        if (AFields.count() >= 11)
            w.textOrClear("COLNECT_ADD_URL", AFields.text(10));
        const bool added = ds.state() == DataSet::State::Insert;
        ds.post();
        if (added)
            m_images->added(ds, guid);
    } catch (...) {
        cancelEdit(ds);
        throw;
    }
    return true;
}
