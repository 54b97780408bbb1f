/*
 * Holds the rules by which an item's child rows are loaded, compared and summed, apart from any
 * window. For the quantity lines the order matters: CreateQuantitiesShow defines the shown set,
 * MergeQuantities fills it and returns a snapshot of each line, and ComparedValues with
 * ValueDiffers can later tell whether a line has changed since. Shared column lists keep copying,
 * comparing and the test for an empty line in step. The "View by" tables are indexed by dimension
 * number, and the status texts and money sums are computed from the rows passed in.
 */
#include "data/ZentaroItemEditorData.h"

#include "data/DataModuleZentaroList.h"
#include "framework/HvxFunctions.h"
#include "platform/data/MemDataSet.h"

#include <cmath>

namespace ItemEditorData {

QString StatusGroupsSQL()
{
    // The subselect drops a group that no status names in its GROUP_ID, so no heading appears
    // without entries.
    return QStringLiteral("SELECT * FROM CON_STATUS WHERE (IS_GROUP = 1) AND (ID IN (SELECT GROUP_ID FROM CON_STATUS "
                          "WHERE IS_GROUP = 0)) ORDER BY POS");
}

QString StatusListSQL()
{
    return QStringLiteral("SELECT * FROM CON_STATUS WHERE IS_GROUP = 0 ORDER BY GROUP_ID, POS, ID");
}

QString DeleteStatusLinksSQL()
{
    return QStringLiteral("DELETE FROM CON_COL_STA_LINK WHERE COL_ID = ?");
}

QString InsertStatusLinkSQL()
{
    return QStringLiteral("INSERT INTO CON_COL_STA_LINK (UNIQUE_GUID, COL_ID, STA_ID, SYNC) VALUES (?, ?, ?, 1)");
}

QString DeleteQuantityRowsSQL()
{
    return QStringLiteral("DELETE FROM CON_COLLECTION_QUANTITES WHERE COL_ID = ?");
}

QString CloneSourceSQL()
{
    // The COALESCE calls keep NAME_YEAR from turning null when a part is missing: Euro with 1999
    // and 2001 gives "Euro  (1999 - 2001)", without years "Euro  ( - )". RIGHT keeps the last
    // seven characters, so ID 42 becomes 0000042.
    return QStringLiteral(
        "SELECT COL.*, COALESCE(COL.NAME, '') || '  (' || COALESCE(CAST(COL.FIRST_ISSUED_YEAR AS VARCHAR(4)), '') || ' - ' "
        "|| COALESCE(CAST(COL.LAST_ISSUED_YEAR AS VARCHAR(4)), '') || ')' AS NAME_YEAR, "
        "RIGHT('0000000' || COL.ID, 7) AS INDEX_AUTO_SHOW, CAST(0 AS INT) AS NEW_SORT "
        "FROM CON_COLLECTION COL WHERE COL.ID = ?");
}

bool CloneSkipsColumn(const QString& AColumn)
{
    // INDEX_AUTO_SHOW is on the list because CloneSourceSQL computes it from the source's ID,
    // which would be the wrong number for the copy.
    static const QStringList skipped = {
        QStringLiteral("ID"),
        QStringLiteral("UNIQUE_GUID"),
        QStringLiteral("INDEX_AUTO_SHOW"),
        QStringLiteral("UNIQUE_NUMBER"),
        QStringLiteral("COLNECT_IMAGE_FRONT_EXISTS"),
        QStringLiteral("COLNECT_IMAGE_FRONT_URL"),
        QStringLiteral("COLNECT_IMAGE_BACK_EXISTS"),
        QStringLiteral("COLNECT_IMAGE_BACK_URL"),
        QStringLiteral("RECORD_ADDED"),
        QStringLiteral("RECORD_LAST_EDIT"),
        QStringLiteral("SYNC"),
    };
    return skipped.contains(AColumn, Qt::CaseInsensitive);
}

// ---- the shown quantity lines

namespace {

// These three lists drive QuantityLineEmpty, and the first two are also part of
// QuantityDataColumns. A column added here must also exist in the shown set, the stored rows and
// the field definitions below.
const QStringList kQuantities = {QStringLiteral("QUANTITY_HAVE"), QStringLiteral("QUANTITY_WISH"),
                                 QStringLiteral("QUANTITY_TRADE"), QStringLiteral("QUANTITY_SELL")};
const QStringList kValues = {QStringLiteral("VALUE_SELL"), QStringLiteral("VALUE_PRICE"),
                             QStringLiteral("VALUE_ESTIMATE_VALUE"), QStringLiteral("VALUE_CATALOG"),
                             QStringLiteral("VALUE_CATALOG_2")};
const QStringList kTexts = {QStringLiteral("CERTIFIED_BY"), QStringLiteral("LOCATION_ALBUM"),
                            QStringLiteral("LOCATION_ALBUM_PAGE"), QStringLiteral("LOCATION1")};

bool isZero(const QVariant& AValue)
{
    return AValue.isNull() || AValue.toDouble() == 0;
}

bool isBlank(const QVariant& AValue)
{
    return AValue.isNull() || AValue.toString().trimmed().isEmpty();
}

} // namespace

void CreateQuantitiesShow(MemDataSet& AShow)
{
    // Clearing first lets the same set be defined again without doubling its fields.
    AShow.clearFieldDefs();
    AShow.addFieldDef(QStringLiteral("ID"), DataType::Integer);
    AShow.addFieldDef(QStringLiteral("POS"), DataType::Integer);
    AShow.addFieldDef(QStringLiteral("CON_ID"), DataType::Integer);
    AShow.addFieldDef(QStringLiteral("CONDITION"), DataType::String, 50);
    AShow.addFieldDef(QStringLiteral("CERTIFIED_BY"), DataType::String, 100);
    for (const QString& q : kQuantities)
        AShow.addFieldDef(q, DataType::Integer);
    AShow.addFieldDef(QStringLiteral("VALUE_SELL"), DataType::Float);
    AShow.addFieldDef(QStringLiteral("VALUE_CATALOG"), DataType::Float);
    AShow.addFieldDef(QStringLiteral("VALUE_CATALOG_2"), DataType::Float);
    AShow.addFieldDef(QStringLiteral("LOCATION_ALBUM"), DataType::String, 100);
    AShow.addFieldDef(QStringLiteral("LOCATION_ALBUM_PAGE"), DataType::String, 50);
    AShow.addFieldDef(QStringLiteral("LOCATION1"), DataType::String, 100);
    AShow.addFieldDef(QStringLiteral("CHANGED"), DataType::Integer);
    AShow.addFieldDef(QStringLiteral("VALUE_PRICE"), DataType::Float);
    AShow.addFieldDef(QStringLiteral("VALUE_ESTIMATE_VALUE"), DataType::Float);
    AShow.addFieldDef(QStringLiteral("NOTE"), DataType::String, 4000);
    AShow.createDataSet();
    // MergeQuantities depends on this order: it takes the first line it meets for a condition,
    // which must be the one with the lowest POS.
    AShow.addIndex(QStringLiteral("SortFields"), QStringLiteral("POS"));
    AShow.setIndexName(QStringLiteral("SortFields"));
}

const QStringList& QuantityDataColumns()
{
    // Built on first use from the file's own lists. Do not call it while another file's static
    // objects are being constructed, as those lists may not exist yet.
    static const QStringList columns = QStringList{QStringLiteral("CERTIFIED_BY")} + kQuantities + kValues
                                       + QStringList{QStringLiteral("LOCATION_ALBUM"), QStringLiteral("LOCATION_ALBUM_PAGE"),
                                                     QStringLiteral("LOCATION1"), QStringLiteral("NOTE")};
    return columns;
}

const QStringList& QuantityComparedColumns()
{
    // CONDITION is compared but not among the data columns: a merged row either matches its line's
    // condition already or has it set separately when the line is appended.
    static const QStringList columns = QStringList{QStringLiteral("CONDITION")} + QuantityDataColumns();
    return columns;
}

bool QuantityLineEmpty(const DataSet& ALine)
{
    // POS, CON_ID, CONDITION and ID play no part, so a line fresh from the template counts as
    // empty. A negative quantity or value counts as content.
    for (const QString& q : kQuantities)
        if (!isZero(ALine.fieldByName(q).value()))
            return false;
    for (const QString& v : kValues)
        if (!isZero(ALine.fieldByName(v).value()))
            return false;
    // These texts are tested untrimmed, so a location of blanks alone makes the line count as
    // filled, while a note of blanks alone does not.
    for (const QString& t : kTexts)
        if (!ALine.fieldByName(t).asString().isEmpty())
            return false;
    return isBlank(ALine.fieldByName(QStringLiteral("NOTE")).value());
}

QVariantList ComparedValues(const DataSet& AShow)
{
    // The values carry no names, so two results can only be compared position by position, and the
    // column order must stay the same between loading and checking.
    QVariantList values;
    for (const QString& c : QuantityComparedColumns())
        values << AShow.fieldByName(c).value();
    return values;
}

bool ValueDiffers(const QVariant& AOld, const QVariant& ANew)
{
    // Null is settled first, since the conversions below would turn it into 0 or an empty text and
    // hide the difference.
    if (AOld.isNull() != ANew.isNull())
        return true;
    if (AOld.isNull())
        return false;
    // Numbers are compared as such only when neither side is text: integer 5 and double 5.0 are
    // equal, but the text "5.0" against the number 5 is compared as text and differs.
    const bool numbers = AOld.typeId() != QMetaType::QString && ANew.typeId() != QMetaType::QString;
    if (numbers)
        return AOld.toDouble() != ANew.toDouble();
    return AOld.toString() != ANew.toString();
}

QHash<qint64, QVariantList> MergeQuantities(DataSet& AShow, DataSet& ATemplate, DataSet& AItemRows)
{
    const QString pos = QStringLiteral("POS"), conId = QStringLiteral("CON_ID"), condition = QStringLiteral("CONDITION");
    // The template comes first so that the item's rows find lines to fill. ID is not set here; it
    // comes with a stored row.
    for (ATemplate.first(); !ATemplate.eof(); ATemplate.next()) {
        AShow.append();
        AShow.fieldByName(pos).setValue(ATemplate.fieldByName(pos).value());
        AShow.fieldByName(conId).setValue(ATemplate.fieldByName(conId).value());
        AShow.fieldByName(condition).setValue(ATemplate.fieldByName(condition).value());
        AShow.post();
    }
    // With template lines UNC and VF and two stored UNC rows holding quantities 2 and 1, the first
    // row fills the UNC line; the second finds it taken and is appended with POS 3.
    for (AItemRows.first(); !AItemRows.eof(); AItemRows.next()) {
        const QString wanted = AItemRows.fieldByName(condition).asString().trimmed();
        bool found = false;
        // The lines in POS order; the first of the condition decides.
        for (AShow.first(); !AShow.eof(); AShow.next())
            if (AShow.fieldByName(condition).asString() == wanted) {
                found = true;
                // Leaving the loop here keeps AShow on the matching line, which the empty test and
                // edit() below work on.
                break;
            }
        // found must be tested first: after a search without a match AShow stands past its last
        // line and there is no current line to examine.
        if (found && QuantityLineEmpty(AShow)) {
            AShow.edit();
        } else {
            // Counted before append(), so the new line is not included: 5 lines give POS 6. The
            // line sorts last as long as no other has a higher POS.
            const int lines = AShow.recordCount();
            AShow.append();
            AShow.fieldByName(pos).setAsInteger(lines + 1);
            AShow.fieldByName(conId).setValue(AItemRows.fieldByName(conId).value());
            AShow.fieldByName(condition).setValue(AItemRows.fieldByName(condition).value());
        }
        // Runs for both branches, on the line being edited or appended. A filled template line
        // keeps its own POS, CON_ID and CONDITION.
        AShow.fieldByName(QStringLiteral("ID")).setValue(AItemRows.fieldByName(QStringLiteral("ID")).value());
        for (const QString& c : QuantityDataColumns())
            AShow.fieldByName(c).setValue(AItemRows.fieldByName(c).value());
        AShow.post();
    }
    // Taken only after every row is merged, so the snapshot holds the loaded state. The bookmark
    // as key ties the values to the line and not to its place in the sort order.
    QHash<qint64, QVariantList> loaded;
    for (AShow.first(); !AShow.eof(); AShow.next())
        loaded.insert(AShow.bookmark(), ComparedValues(AShow));
    AShow.first();
    return loaded;
}

// ---- "View by" dimensions

QString ViewByColumn(int ADimension)
{
    // The position is the dimension number, so entries must not be moved. A null entry has no
    // single item column to compare, as with country (0) and keywords (5), and gives an empty
    // string.
    static const char* const columns[ViewByDimensionCount] = {
        nullptr, "SERIES", "ISSUED_YEAR", "FIRST_ISSUED_YEAR", "LAST_ISSUED_YEAR", nullptr, "DENOMINATION", "CURRENCY",
        "MINT", "DISTRIBUTION", "COMPOSITION", "COMPOSITION_DETAILS", "EDGE", "RIM", "SHAPE", "ORIENTATION",
        "MOTIF_OBVERSE", "MOTIF_REVERSE", "GROUP_NAME", "CUSTOM3", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr};
    if (ADimension < 0 || ADimension >= ViewByDimensionCount || !columns[ADimension])
        return QString();
    return QString::fromLatin1(columns[ADimension]);
}

void ReopenLookups(const TViewByFlags& AFlags)
{
    TDMZentaroList* lists = DMZentaroList;
    if (!lists)
        return;
    using Setter = void (TDMZentaroList::*)(bool);
    // Indexed by dimension like ViewByColumn. The second slot serves country and keywords, which
    // have two lists each; the rows with two nulls, such as the years 2 to 4, have none to reopen.
    // Rows missing at the end would silently become null, so a new dimension needs its row here.
    static const std::array<std::array<Setter, 2>, ViewByDimensionCount> setters = {{
        {&TDMZentaroList::SetDataSetCountry, &TDMZentaroList::SetDataSetCountryInColl},
        {&TDMZentaroList::SetDataSetSeries, nullptr},
        {nullptr, nullptr},
        {nullptr, nullptr},
        {nullptr, nullptr},
        {&TDMZentaroList::SetDataSetKeywords, &TDMZentaroList::SetDataSetKeywordsInColl},
        {&TDMZentaroList::SetDataSetDenomination, nullptr},
        {&TDMZentaroList::SetDataSetCurrency, nullptr},
        {&TDMZentaroList::SetDataSetMint, nullptr},
        {&TDMZentaroList::SetDataSetDistribution, nullptr},
        {&TDMZentaroList::SetDataSetComposition, nullptr},
        {&TDMZentaroList::SetDataSetCompositionDetails, nullptr},
        {&TDMZentaroList::SetDataSetEdge, nullptr},
        {&TDMZentaroList::SetDataSetRim, nullptr},
        {&TDMZentaroList::SetDataSetShape, nullptr},
        {&TDMZentaroList::SetDataSetOrientation, nullptr},
        {&TDMZentaroList::SetDataSetMotifObverse, nullptr},
        {&TDMZentaroList::SetDataSetMotifReverse, nullptr},
        {&TDMZentaroList::SetDataSetGroupName, nullptr},
        {&TDMZentaroList::SetDataSetCustom3, nullptr},
        {&TDMZentaroList::SetDataSetCertifiedBy, nullptr},
        {&TDMZentaroList::SetDataSetAlbum, nullptr},
        {&TDMZentaroList::SetDataSetLocation1, nullptr},
        {nullptr, nullptr},
        {nullptr, nullptr},
        {nullptr, nullptr},
        {nullptr, nullptr},
    }};
    for (int d = 0; d < ViewByDimensionCount; ++d) {
        if (!AFlags[size_t(d)])
            continue;
        for (Setter s : setters[size_t(d)])
            if (s)
                (lists->*s)(true);
    }
}

bool ConcernsViewBy(const TViewByFlags& AFlags, int AViewBy)
{
    // A number outside the range, such as -1, concerns no dimension; the test also keeps the array
    // access within bounds.
    if (AViewBy < 0 || AViewBy >= ViewByDimensionCount)
        return false;
    return AFlags[size_t(AViewBy)];
}

// ---- status texts

TStatusTexts StatusTexts(const DataSet& AStatusList)
{
    QStringList ids, names, colours, colourNames;
    // The columns are looked up once and the rows read by number. SYS and COLOR_INDEX may be
    // absent from the set; the two texts that depend on the absent column then stay empty.
    const int checked = AStatusList.fieldIndex(QStringLiteral("CHECKED"));
    const int sys = AStatusList.fieldIndex(QStringLiteral("SYS"));
    const int sysIndex = AStatusList.fieldIndex(QStringLiteral("SYS_INDEX"));
    const int colour = AStatusList.fieldIndex(QStringLiteral("COLOR_INDEX"));
    const int name = AStatusList.fieldIndex(QStringLiteral("NAME"));
    for (int row = 0; row < AStatusList.recordCount(); ++row) {
        if (AStatusList.valueAt(row, checked).toInt() != 1)
            continue;
        const QString n = AStatusList.valueAt(row, name).toString().trimmed();
        // A status can be both a system and a coloured one and then enters both pairs. Ticked
        // "Have" with SYS 1, SYS_INDEX 3 and COLOR_INDEX 2 adds 3 to the ids, 2 to the colours and
        // its name to both name lists.
        if (sys >= 0 && AStatusList.valueAt(row, sys).toInt() == 1) {
            ids << AStatusList.valueAt(row, sysIndex).toString().trimmed();
            names << n;
        }
        const QVariant c = colour >= 0 ? AStatusList.valueAt(row, colour) : QVariant();
        // Null and -1 both stand for no colour; 0 is a valid index and is kept.
        if (!c.isNull() && c.toInt() != -1) {
            colours << c.toString().trimmed();
            colourNames << n;
        }
    }
    const QString comma = QStringLiteral(",");
    // The order must follow the fields of TStatusTexts. All four are strings, so the compiler
    // would not notice a swap.
    return {ids.join(comma), names.join(comma), colours.join(comma), colourNames.join(comma)};
}

// ---- sums

double MoneyRowSum(const QVariant& AQuantity, const QVariant& AValue)
{
    // Starting from 1 makes a value of 5 without a quantity count as 5; with quantity 3 it gives
    // 15. A value of -5 gives 0 whatever the quantity.
    double q = 1;
    if (!isBlank(AQuantity) && AQuantity.toDouble() != 0)
        q = AQuantity.toDouble();
    double v = 0;
    if (!isBlank(AValue) && AValue.toDouble() != 0)
        v = AValue.toDouble();
    return v > 0 ? v * q : 0;
}

namespace {

double columnSum(const DataSet& ARows, const QString& AColumn)
{
    const int f = ARows.fieldIndex(AColumn);
    double sum = 0;
    // A missing column or a closed set gives 0 instead of failing, and a null cell adds 0.
    for (int row = 0; f >= 0 && ARows.active() && row < ARows.recordCount(); ++row)
        sum += ARows.valueAt(row, f).toDouble();
    return sum;
}

} // namespace

TMoneySums MoneySums(const DataSet& APurchases, const DataSet& ASales)
{
    TMoneySums s;
    s.FPurchaseSum = columnSum(APurchases, QStringLiteral("PURCHASE_SUM"));
    s.FSaleSum = columnSum(ASales, QStringLiteral("SALE_SUM"));
    s.FSum = s.FSaleSum - s.FPurchaseSum;
    const double purchased = columnSum(APurchases, QStringLiteral("PURCHASE_QUANTITY"));
    const double sold = columnSum(ASales, QStringLiteral("SALE_QUANTITY"));
    // The average is per piece, not per row: purchases of 30 in total for 4 pieces give 7.5. The
    // test avoids a division by zero when no quantity was entered.
    s.FPurchaseAvg = purchased > 0 ? s.FPurchaseSum / purchased : 0;
    s.FSaleAvg = sold > 0 ? s.FSaleSum / sold : 0;
    return s;
}

} // namespace ItemEditorData
