/*
 * Builds the SQL text that filters, sorts and pages the items of CON_COLLECTION; nothing here runs
 * a statement. A TCollectionFilterState passes through one condition builder for each part of the
 * user's filter, and BuildWhereClause joins the results that are not empty with AND.
 * BuildOrderByClause turns sort keys into terms in a similar way, and both clauses then go with a
 * page window into CollectionMainSQL. An empty string means "no restriction" between these
 * functions. Conditions and sort terms are written against the aliases COL, Q, P, S and the status
 * columns of the page statement, so aliases and terms have to change together.
 */
#include "data/ZentaroCollectionFilter.h"
#include "data/ZentaroCollectionJoins.h"

#include "data/ZentaroDataBaseScripts.h"
#include "data/ZentaroSqlIdList.h"

#include <algorithm>

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

namespace {

// Reads a whole number in decimal, with blanks around it allowed: " 12 " gives 12, while "12a" and
// an empty text fail. On failure *value stays untouched, so callers must look at the result first.
bool isInteger(const QString& text, qint64* value = nullptr)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

QString number(qint64 v)
{
    return QString::number(v);
}

// A money value as the statement takes it: plain decimal digits with a point.
QString decimal(double v)
{
    // The C locale keeps the point as decimal sign whatever the user's settings are. Four decimals
    // match the ROUND(..., 4) that the sum conditions apply to their columns.
    QString s = QLocale::c().toString(v, 'f', 4);
    // Zeros are cut only behind a point, otherwise 100 would shrink to 1. 12.5 goes from "12.5000"
    // to "12.5", and 100 goes from "100.0000" over "100." to "100".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

// Expects a valid date: an invalid one formats to an empty text and would give ''. The callers
// test isValid() before they come here.
QString dateLiteral(const QDate& d)
{
    return CollectionQuotedStr(d.toString(QStringLiteral("yyyy-MM-dd")));
}

// The position in this array is the operator's number in the filter state, so the order must
// follow that numbering.
const char* const kOperators[] = {" = ", " > ", " < ", " <> "};

QString operatorText(int op)
{
    // A number outside 0 to 3 falls back to " = " instead of reading past the array.
    return QString::fromLatin1(kOperators[(op >= 0 && op < 4) ? op : 0]);
}

// ---- "View by" dimensions

// The item column of the dimensions of form T.
QString viewByColumn(int index)
{
    // The index is the view-by dimension itself. Slots 0 and 5 are null because
    // CollectionViewByCondition builds countries and keywords from ids, and the test below keeps
    // those null pointers away from fromLatin1.
    static const char* const columns[] = {
        nullptr, "COL.SERIES", "COL.ISSUED_YEAR", "COL.FIRST_ISSUED_YEAR", "COL.LAST_ISSUED_YEAR", nullptr,
        "COL.DENOMINATION", "COL.CURRENCY", "COL.MINT", "COL.DISTRIBUTION", "COL.COMPOSITION",
        "COL.COMPOSITION_DETAILS", "COL.EDGE", "COL.RIM", "COL.SHAPE", "COL.ORIENTATION", "COL.MOTIF_OBVERSE",
        "COL.MOTIF_REVERSE", "COL.GROUP_NAME", "COL.CUSTOM3"};
    if (index < 1 || index > 19 || index == 5)
        return {};
    return QString::fromLatin1(columns[index]);
}

// Dimensions 20 to 23 live in CON_COLLECTION_QUANTITES, where one item can have several rows, so
// they need a subselect instead of a plain column test.
QString quantityColumn(int index)
{
    switch (index) {
    case 20: return QStringLiteral("CERTIFIED_BY");
    case 21: return QStringLiteral("LOCATION_ALBUM");
    case 22: return QStringLiteral("LOCATION1");
    case 23: return QStringLiteral("CONDITION");
    default: return {};
    }
}

// ---- value kinds of the panel

QString valuePrefix(int kind)
{
    // Used twice: kinds 0 to 4 index it directly for single rows, kinds 9 to 13 index it as kind -
    // 9 for the sum per item. Kind 9 therefore totals VALUE_SELL, and reordering the array changes
    // both groups.
    static const char* const quantityColumns[] = {"VALUE_SELL", "VALUE_PRICE", "VALUE_ESTIMATE_VALUE", "VALUE_CATALOG",
                                                  "VALUE_CATALOG_2"};
    // The returned text is unfinished on purpose: two parentheses are still open, and the caller
    // adds operator, number and " )) ". Here an item matches as soon as one of its rows does.
    if (kind >= 0 && kind <= 4)
        return QStringLiteral(" (COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_QUANTITES WHERE %1 ")
            .arg(QString::fromLatin1(quantityColumns[kind]));
    switch (kind) {
    case 5: return QStringLiteral(" (COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_PURCHASES WHERE PURCHASE_VALUE ");
    case 6: return QStringLiteral(" (COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_PURCHASES WHERE ROUND(PURCHASE_SUM, 4) ");
    case 7: return QStringLiteral(" (COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_SALES WHERE SALE_VALUE ");
    case 8: return QStringLiteral(" (COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_SALES WHERE ROUND(SALE_SUM, 4) ");
    case 14:
        return QStringLiteral(" (COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_PURCHASES GROUP BY COL_ID HAVING "
                              "ROUND(SUM(COALESCE(PURCHASE_SUM, 0)), 4) ");
    case 15:
        return QStringLiteral(" (COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_SALES GROUP BY COL_ID HAVING "
                              "ROUND(SUM(COALESCE(SALE_SUM, 0)), 4) ");
    default: break;
    }
    // The sum kinds group the rows by item, so an item without a row in the table forms no group
    // and is not found, not even by "= 0" or "< 10".
    if (kind >= 9 && kind <= 13)
        return QStringLiteral(" (COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_QUANTITES GROUP BY COL_ID HAVING "
                              "ROUND(SUM(COALESCE(%1, 0)), 4) ")
            .arg(QString::fromLatin1(quantityColumns[kind - 9]));
    return {};
}

// Works like valuePrefix and leaves the same two parentheses open. Kinds 0 to 3 test single rows,
// kinds 4 to 7 the total of the same column: with rows of 2 and 3, kind 0 can match 2 or 3, kind 4
// only 5.
QString quantityPrefix(int kind)
{
    static const char* const columns[] = {"QUANTITY_HAVE", "QUANTITY_WISH", "QUANTITY_TRADE", "QUANTITY_SELL"};
    if (kind >= 0 && kind <= 3)
        return QStringLiteral(" (COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_QUANTITES WHERE %1 ")
            .arg(QString::fromLatin1(columns[kind]));
    if (kind >= 4 && kind <= 7)
        return QStringLiteral(" (COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_QUANTITES GROUP BY COL_ID HAVING "
                              "SUM(COALESCE(%1, 0)) ")
            .arg(QString::fromLatin1(columns[kind - 4]));
    return {};
}

// Gives only the dates stored with the item itself. Purchase and sale dates sit in their own
// tables, so for those kinds the result is empty and callers have to handle them before asking
// here.
QString dateColumn(int kind)
{
    switch (kind) {
    case cdkFirstIssued: return QStringLiteral(" COL.FIRST_ISSUED_DATE ");
    case cdkLastIssued: return QStringLiteral(" COL.LAST_ISSUED_DATE ");
    case cdkAdded: return QStringLiteral(" COL.RECORD_ADDED ");
    case cdkLastEdit: return QStringLiteral(" COL.RECORD_LAST_EDIT ");
    default: return {};
    }
}

QString dateEquality(int kind, const QDate& d)
{
    // An item can have many purchases, so the date is tested inside a subselect; one purchase on
    // that day is enough. Sales work the same way.
    if (kind == cdkPurchase)
        return QStringLiteral(" (COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_PURCHASES WHERE PURCHASE_DATE = ")
            + dateLiteral(d) + QStringLiteral(")) ");
    if (kind == cdkSale)
        return QStringLiteral(" (COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_SALES WHERE SALE_DATE = ") + dateLiteral(d)
            + QStringLiteral(")) ");
    const QString column = dateColumn(kind);
    if (column.isEmpty())
        return {};
    return QStringLiteral(" (") + column + QStringLiteral(" = ") + dateLiteral(d) + QStringLiteral(") ");
}

// ---- parameters of the panel's parameter filters

struct ParameterInfo
{
    // The name is what findParameter compares and what CollectionParameterNames hands out, so
    // changing it also breaks the comparisons with literal names in parameterCondition.
    const char* name;
    // An empty field means the parameter has no column for a free-text search.
    const char* field;
};

// The free-text column of each parameter (the filter parameter list's field names).
const ParameterInfo kParameters[] = {
    {"Name", "COL.NAME"}, {"Country", "COU_NAME"}, {"Series", "COL.SERIES"}, {"Mintage", "COL.MINTAGE"},
    {"Denomination", "COL.DENOMINATION"}, {"Currency", "COL.CURRENCY"}, {"Mint", "COL.MINT"},
    {"Distribution", "COL.DISTRIBUTION"}, {"Composition", "COL.COMPOSITION"},
    {"Composition Details", "COL.COMPOSITION_DETAILS"}, {"Edge", "COL.EDGE"}, {"Shape", "COL.SHAPE"},
    {"Rim", "COL.RIM"}, {"Orientation", "COL.ORIENTATION"}, {"World Coins No.", "COL.WORLD_COINS_NUMBER"},
    {"Catalog No.", "COL.CATALOG_NUMBER"}, {"Catalog 2 No.", "COL.CATALOG_NUMBER_2"}, {"Weight", "COL.WEIGHT"},
    {"Diameter", "COL.DIAMETER"}, {"Motif (Obverse)", "COL.MOTIF_OBVERSE"}, {"Motif (Reverse)", "COL.MOTIF_REVERSE"},
    {"PCGS Code", "COL.PCGS_CODE"}, {"Custom Code", "COL.CUSTOM_CODE"}, {"Rarity Scale", "COL.RARITY_SCALE"},
    {"Find Location", "COL.FIND_LOCATION"}, {"Group", "COL.GROUP_NAME"}, {"Custom 1", "COL.CUSTOM1"},
    {"Custom 2", "COL.CUSTOM2"}, {"Custom 3", "COL.CUSTOM3"}, {"Certified By", ""}, {"Album", ""},
    {"Album Page", "ALBUM_PAGE"}, {"Location", ""}, {"Condition", ""}, {"Purchase Date", ""}, {"Purchased From", ""},
    {"Sale Date", ""}, {"Sold To", ""}, {"People", ""}, {"Keyword", ""}, {"Description", "COL.DESCRIPTION"},
    {"Note", "COL.NOTE"},
};

// The comparison is exact and respects case, so callers trim the name first. The pointer leads
// into the static table and stays valid for the whole run; null means an unknown name.
const ParameterInfo* findParameter(const QString& name)
{
    for (const ParameterInfo& p : kParameters)
        if (name == QLatin1String(p.name))
            return &p;
    return nullptr;
}

bool isCatalogParameter(const QString& p)
{
    return p == QLatin1String("World Coins No.") || p == QLatin1String("Catalog No.") || p == QLatin1String("Catalog 2 No.");
}

// Turns one parameter filter into a condition, or into an empty string when it restricts nothing.
// freeTextVisible decides which input counts: the typed text or the checked values, never both.
// With catalogContains the three catalog numbers are also found in the middle of a number.
QString parameterCondition(const TCollectionParameterFilter& f, bool catalogContains)
{
    const ParameterInfo* info = findParameter(f.parameter.trimmed());
    if (!info)
        return {};
    const QString p = QString::fromLatin1(info->name);
    const QString field = QString::fromLatin1(info->field);

    if (f.freeTextVisible) {
        const QString v = f.freeText;
        if (v.trimmed().isEmpty())
            return {};
        // The album page belongs to the quantity rows and is compared for equality, not as a
        // pattern, so page 1 does not also bring pages 10 to 19.
        if (p == QLatin1String("Album Page"))
            return QStringLiteral("(COL.ID IN (SELECT    COL_ID FROM    CON_COLLECTION_QUANTITES WHERE  (LOCATION_ALBUM_PAGE = ")
                + CollectionQuotedStr(v.trimmed()) + QStringLiteral(")))");
        if (field.isEmpty())
            return {};
        // The percent sign is added before trimming, so blanks in front are dropped while a blank
        // typed at the end survives: " Euro " becomes "Euro %", which needs a blank after the
        // word. In contains mode it becomes "%Euro %".
        const QString pattern = (catalogContains && isCatalogParameter(p))
            ? QStringLiteral("%") + QString(v + QStringLiteral("%")).trimmed()
            : QString(v + QStringLiteral("%")).trimmed();
        return QStringLiteral(" (") + field + QStringLiteral(" COLLATE UNICODE_CI LIKE ") + CollectionQuotedStr(pattern)
            + QStringLiteral(") ");
    }

    // Checked values: ids (numbers only) or quoted values.
    if (CollectionParameterByID(p)) {
        // Values that are no whole number are dropped. If none is left the filter is ignored, so
        // it does not empty the list.
        QList<qint64> ids;
        for (const QString& value : f.checkedValues) {
            qint64 id = 0;
            if (isInteger(value, &id))
                ids << id;
        }
        if (ids.isEmpty())
            return {};
        // Captures ids by reference, which holds because the lambda is used only before this block
        // returns.
        const auto in = [&ids](const char* column) { return SqlIdList::InCondition(QString::fromLatin1(column), ids); };
        if (p == QLatin1String("Country"))
            return QStringLiteral(" (") + in("COL.COU_ID") + QStringLiteral(") ");
        if (p == QLatin1String("Keyword"))
            return QStringLiteral(" (COL.ID IN (SELECT    COL_ID FROM    CON_COL_KEY_LINK K_LINK  WHERE    (") + in("KEY_ID")
                + QStringLiteral(")) )");
        if (p == QLatin1String("Purchased From"))
            return QStringLiteral(" (COL.ID IN (SELECT    COL_ID FROM    CON_COLLECTION_PURCHASES WHERE    (") + in("PEO_ID")
                + QStringLiteral(")) )");
        if (p == QLatin1String("Sold To"))
            return QStringLiteral(" (COL.ID IN (SELECT    COL_ID FROM    CON_COLLECTION_SALES WHERE    (") + in("PEO_ID")
                + QStringLiteral(")) )");
        // Of the names CollectionParameterByID accepts only "People" gets this far. A person
        // counts on either side of a trade, hence the union of purchases and sales.
        return QStringLiteral(" (COL.ID IN   (SELECT COL_ID FROM     (SELECT COL_ID FROM CON_COLLECTION_PURCHASES WHERE (")
            + in("PEO_ID") + QStringLiteral(")      UNION      SELECT COL_ID FROM CON_COLLECTION_SALES WHERE (") + in("PEO_ID")
            + QStringLiteral("))      GROUP BY COL_ID) )");
    }
    // Checked texts are quoted exactly as they are, without trimming, because they are compared
    // with IN and not as a pattern.
    QStringList values;
    for (const QString& value : f.checkedValues)
        values << CollectionQuotedStr(value);
    if (values.isEmpty())
        return {};
    const QString v = values.join(QLatin1Char(','));
    // These parameters are stored in the quantity rows. An empty qcol sends the rest on to the
    // plain column of the item table.
    const QString qcol = p == QLatin1String("Album")      ? QStringLiteral("LOCATION_ALBUM")
                         : p == QLatin1String("Location")  ? QStringLiteral("LOCATION1")
                         : p == QLatin1String("Condition") ? QStringLiteral("CONDITION")
                         : p == QLatin1String("Certified By") ? QStringLiteral("CERTIFIED_BY")
                                                               : QString();
    if (!qcol.isEmpty())
        return QStringLiteral(" (COL.ID IN (SELECT    COL_ID FROM    CON_COLLECTION_QUANTITES WHERE  (") + qcol
            + QStringLiteral(" IN (") + v + QStringLiteral("))) )");
    if (field.isEmpty())
        return {};
    return QStringLiteral(" (") + field + QStringLiteral(" IN (") + v + QStringLiteral(")) ");
}

// ---- sort keys

// Columns of the select list that are no columns of the item table.
const QHash<QString, QString>& computedSortTerms()
{
    // Filled once on the first call. The values are the terms as they appear in ORDER BY: the sums
    // need the alias of their derived table, while the others are used by their name in the select
    // list. A new term must also be recognised by the pattern in sortsByItemColumnsOnly and, if it
    // needs a derived table, by CollectionMainSQL.
    static const QHash<QString, QString> terms = [] {
        QHash<QString, QString> t;
        for (const char* q : {"SUM_QUANTITY_HAVE", "SUM_QUANTITY_WISH", "SUM_QUANTITY_TRADE", "SUM_QUANTITY_SELL",
                              "SUM_VALUE_SELL", "SUM_VALUE_PRICE", "SUM_VALUE_ESTIMATE_VALUE", "SUM_VALUE_CATALOG",
                              "SUM_VALUE_CATALOG_2"})
            t.insert(QString::fromLatin1(q), QStringLiteral("Q.") + QString::fromLatin1(q));
        t.insert(QStringLiteral("SUM_PURCHASE_SUM"), QStringLiteral("P.SUM_PURCHASE_SUM"));
        t.insert(QStringLiteral("SUM_SALE_SUM"), QStringLiteral("S.SUM_SALE_SUM"));
        for (const char* n : {"NAME_YEAR", "INDEX_AUTO_SHOW", "STATUS_ID", "STATUS_NAME", "STATUS_CUSTOM",
                              "STATUS_CUSTOM_NAME", "COLOR_INDEX_LIST"})
            t.insert(QString::fromLatin1(n), QString::fromLatin1(n));
        return t;
    }();
    return terms;
}

// The columns of the item table a list can sort by (pictures cannot).
const QSet<QString>& itemSortColumns()
{
    // Read once from the schema description, so a new column there can be sorted by without a
    // change here. If the table is not found the set stays empty and only the computed terms
    // remain.
    static const QSet<QString> columns = [] {
        QSet<QString> s;
        if (const SchemaTable* t = FindSchemaTable(QStringLiteral("CON_COLLECTION")))
            for (const SchemaColumn& c : t->columns)
                if (!c.definition.startsWith(QLatin1String("BLOB")))
                    s.insert(c.name);
        return s;
    }();
    return columns;
}

// Brings a key to the one form used for lookups and comparisons. Sorting by the country's id is
// replaced by its name, so COU_ID and COU_NAME count as the same key.
QString sortName(const QString& key)
{
    QString name = key.trimmed().toUpper();
    if (name == QLatin1String("COU_ID"))
        name = QStringLiteral("COU_NAME");
    return name;
}

} // namespace

// Doubles single quotes inside the text and puts it in quotes: O'Neil becomes 'O''Neil'. The
// statements are put together as text without bound parameters, so a value that skips this step
// and holds a quote would end the literal early.
QString CollectionQuotedStr(const QString& AText)
{
    QString s = AText;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// Condition of the status list. The id -1 stands for all statuses and cancels the condition even
// if other entries are checked; -2 stands for items without any status. A closed list or one with
// nothing checked restricts nothing.
QString CollectionStatusCondition(const TCollectionFilterState& AState)
{
    if (!AState.statusListOpen)
        return {};
    QList<qint64> ids;
    bool undefined = false;
    for (qint64 id : AState.statusChecked) {
        if (id == -1)
            return {};
        if (id == -2)
            undefined = true;
        else
            ids << id;
    }
    if (!ids.isEmpty()) {
        const QString t = QStringLiteral(" (COL.ID IN (SELECT COL_ID FROM CON_COL_STA_LINK WHERE ")
            + SqlIdList::InCondition(QStringLiteral("STA_ID"), ids) + QStringLiteral(")) ");
        if (!undefined)
            return t;
        // Statuses and "no status" are alternatives, so they are joined with OR. The outer
        // parentheses keep that OR together when BuildWhereClause adds further conditions with
        // AND.
        return QStringLiteral(" (") + t + QStringLiteral(" OR (NOT(COL.ID IN (SELECT COL_ID FROM CON_COL_STA_LINK)))) ");
    }
    if (undefined)
        return QStringLiteral(" (NOT(COL.ID IN (SELECT COL_ID FROM CON_COL_STA_LINK))) ");
    return {};
}

// Condition of the "view by" list for dimensions 0 to 26. Checked entries become a list of SQL
// values, while the entry for undefined is handled per dimension: as a value that stands for null,
// or as an extra OR for items without linked rows.
QString CollectionViewByCondition(const TCollectionFilterState& AState)
{
    const int dim = AState.viewByIndex;
    if (dim < 0 || dim > 26)
        return {};
    const bool numericIds = dim == 0 || dim == 5;  // country and keyword ids
    QStringList values;
    bool undefined = false;
    for (const QString& raw : AState.viewByChecked) {
        const QString id = raw.trimmed();
        // The entry for "all" wins over everything else that is checked, wherever it stands in the
        // list.
        if (id == AState.allWord.trimmed())
            return {};
        // How undefined is expressed must match the test built below: -1 fits COALESCE(COL.COU_ID,
        // -1), '' fits COALESCE(column, ''). Keywords and the dimensions from 20 on live in other
        // tables, where a missing row cannot be matched by a value, so they only set the flag.
        if (id == AState.undefinedWord.trimmed()) {
            if (dim == 0)
                values << QStringLiteral("-1");
            else if (dim == 5 || dim >= 20)
                undefined = true;
            else
                values << QStringLiteral("''");
            continue;
        }
        if (numericIds) {
            qint64 v = 0;
            if (!isInteger(id, &v))
                continue;  // no id of this dimension
            // Country ids stay bare because they pass through SqlIdList::WholeNumbers later;
            // keyword ids are written as quoted numbers straight into the IN list.
            values << (dim == 0 ? number(v) : CollectionQuotedStr(number(v)));
        } else {
            values << CollectionQuotedStr(id);
        }
    }
    // Also reached when all checked entries were dropped as non-numeric; the view then shows
    // everything.
    if (values.isEmpty() && !undefined)
        return {};
    QString list = values.join(QLatin1Char(','));

    // Adds the undefined alternative if it was checked. It opens one more parenthesis than t0 has,
    // so each tail passed in must close it; the extra ")" at the end of the tails belongs here.
    auto formU = [&](const QString& t0, const QString& tail) -> QString {
        return undefined ? QStringLiteral(" (") + t0 + tail : t0;
    };

    if (dim == 0)  // country ids only, -1 for none
        return QStringLiteral(" (") + SqlIdList::InCondition(QStringLiteral("COALESCE(COL.COU_ID, -1)"), SqlIdList::WholeNumbers(values))
            + QStringLiteral(") ");
    // With only the undefined entry checked the list would be empty, and "IN ()" is no valid SQL.
    // The -1 fills the gap, and the tail then brings the items without a keyword.
    if (dim == 5) {
        if (list.isEmpty())
            list = QStringLiteral("-1");
        return formU(QStringLiteral(" (COL.ID IN (SELECT COL_ID FROM CON_COL_KEY_LINK WHERE KEY_ID IN (") + list
                         + QStringLiteral("))) "),
                     QStringLiteral(" OR (NOT(COL.ID IN (SELECT COL_ID FROM CON_COL_KEY_LINK)))) "));
    }
    // Dimensions 1 to 4 and 6 to 19 are columns of the item itself. COALESCE makes null and an
    // empty text the same, so both are found by the undefined entry.
    if (dim <= 19)
        return QStringLiteral(" (COALESCE(") + viewByColumn(dim) + QStringLiteral(", '') IN (") + list + QStringLiteral(")) ");
    if (dim <= 23) {
        if (list.isEmpty())
            list = QStringLiteral("''");
        const QString q = quantityColumn(dim);
        // In the quantity rows a null or empty column reads as '...'. The filler '' therefore
        // matches no row, and with only undefined checked the result is the items that have no
        // quantity row at all.
        return formU(QStringLiteral(" (COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_QUANTITES WHERE COALESCE(IIF(") + q
                         + QStringLiteral(" = '', '...', ") + q + QStringLiteral("), '...') IN (") + list
                         + QStringLiteral("))) "),
                     QStringLiteral(" OR (NOT(COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_QUANTITES)))) "));
    }
    // Here the filler is quoted because the person's id is compared as text; a row without a
    // person reads as '...'.
    if (list.isEmpty())
        list = QStringLiteral("'-1'");
    auto people = [&](const char* table) -> QString {
        return QStringLiteral("(COL.ID IN (SELECT COL_ID FROM %1 WHERE CAST(COALESCE(PEO_ID, '...') AS VARCHAR(10)) IN (")
                   .arg(QString::fromLatin1(table))
            + list + QStringLiteral("))) ");
    };
    if (dim == 24)
        return formU(QStringLiteral(" ") + people("CON_COLLECTION_PURCHASES"),
                     QStringLiteral(" OR (NOT(COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_PURCHASES)))) "));
    if (dim == 25)
        return formU(QStringLiteral(" ") + people("CON_COLLECTION_SALES"),
                     QStringLiteral(" OR (NOT(COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_SALES)))) "));
    // For people on either side one match in purchases or sales is enough, but undefined requires
    // both to be missing, hence OR in the first part and AND in the second.
    return formU(QStringLiteral(" (") + people("CON_COLLECTION_PURCHASES") + QStringLiteral(" OR  (")
                     + people("CON_COLLECTION_SALES") + QStringLiteral(")) "),
                 QStringLiteral(" OR ((NOT(COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_PURCHASES))) AND "
                                " (NOT(COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_SALES))))) "));
}

// Collects one condition for each filled part of the panel and joins them with AND, so an item has
// to satisfy all of them.
QString CollectionPanelConditions(const TCollectionFilterState& s)
{
    QStringList parts;

    // Year range.
    {
        // Any kind other than first or last issued uses ISSUED_YEAR.
        const QString column = s.yearKind == cykFirstIssued ? QStringLiteral(" COL.FIRST_ISSUED_YEAR ")
                               : s.yearKind == cykLastIssued ? QStringLiteral(" COL.LAST_ISSUED_YEAR ")
                                                             : QStringLiteral(" COL.ISSUED_YEAR ");
        const QString from = s.yearFrom.trimmed();
        const QString to = s.yearTo.trimmed();
        auto eq = [&](const QString& y) -> QString {
            return QStringLiteral(" (") + column + QStringLiteral(" = ") + CollectionQuotedStr(y) + QStringLiteral(") ");
        };
        // The years are compared as numbers only to put the smaller one first: 2005 and 1999 give
        // BETWEEN '1999' AND '2005'. Text that is no number counts as 0 in this comparison, while
        // the condition itself carries the text as typed. Equal numbers need only one equality
        // test.
        if (!from.isEmpty() && !to.isEmpty()) {
            const qint64 a = from.toLongLong();
            const qint64 b = to.toLongLong();
            if (a < b)
                parts << QStringLiteral(" (") + column + QStringLiteral(" BETWEEN ") + CollectionQuotedStr(from)
                        + QStringLiteral(" AND ") + CollectionQuotedStr(to) + QStringLiteral(") ");
            else if (a > b)
                parts << QStringLiteral(" (") + column + QStringLiteral(" BETWEEN ") + CollectionQuotedStr(to)
                        + QStringLiteral(" AND ") + CollectionQuotedStr(from) + QStringLiteral(") ");
            else
                parts << eq(from);
        } else if (!from.isEmpty()) {
            // A single year is an exact match, not an open range; the same holds if only the upper
            // year is filled.
            parts << eq(from);
        } else if (!to.isEmpty()) {
            parts << eq(to);
        }
    }

    // Dates.
    if (s.date1.isValid() || s.date2.isValid()) {
        // Two dates form a range only if both refer to the same kind of date. BETWEEN includes
        // both days and expects the earlier one first.
        if (s.date1.isValid() && s.date2.isValid() && s.date1Kind == s.date2Kind) {
            const QString range = dateLiteral(s.date1) + QStringLiteral(" AND ") + dateLiteral(s.date2);
            if (s.date1Kind == cdkPurchase)
                parts << QStringLiteral(" (COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_PURCHASES WHERE PURCHASE_DATE BETWEEN ")
                        + range + QStringLiteral(" )) ");
            else if (s.date1Kind == cdkSale)
                parts << QStringLiteral(" (COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_SALES WHERE SALE_DATE BETWEEN ") + range
                        + QStringLiteral(" )) ");
            else if (!dateColumn(s.date1Kind).isEmpty())
                parts << QStringLiteral(" (") + dateColumn(s.date1Kind) + QStringLiteral(" BETWEEN ") + range
                        + QStringLiteral(") ");
        } else {
            // Otherwise each valid date is an equality test of its own, so a purchase date
            // together with a sale date asks for items that have both.
            if (s.date1.isValid())
                parts << dateEquality(s.date1Kind, s.date1);
            if (s.date2.isValid())
                parts << dateEquality(s.date2Kind, s.date2);
        }
    }

    // Values.
    if (s.value1 || s.value2) {
        // Two values of the same kind, both with "=", could hardly be met together and are read as
        // a range: 10 and 20.5 give "BETWEEN 10 AND 20.5". The outer test asks whether a value is
        // set, not whether it differs from zero, so 0 is a usable bound.
        if (s.value1 && s.value2 && s.value1Kind == s.value2Kind && s.value1Operator == coEqual
            && s.value2Operator == coEqual) {
            const QString p = valuePrefix(s.value1Kind);
            if (!p.isEmpty())
                parts << p + QStringLiteral("BETWEEN ") + decimal(*s.value1) + QStringLiteral(" AND ")
                        + decimal(*s.value2) + QStringLiteral(" )) ");
        } else {
            // Each value gets its own subselect. For the single-row kinds "> 10" and "< 20" may
            // thus be met by two different rows of one item; for the sum kinds both look at the
            // same total.
            if (s.value1 && !valuePrefix(s.value1Kind).isEmpty())
                parts << valuePrefix(s.value1Kind) + operatorText(s.value1Operator) + QStringLiteral(" ")
                        + decimal(*s.value1) + QStringLiteral(" )) ");
            if (s.value2 && !valuePrefix(s.value2Kind).isEmpty())
                parts << valuePrefix(s.value2Kind) + operatorText(s.value2Operator) + QStringLiteral(" ")
                        + decimal(*s.value2) + QStringLiteral(" )) ");
        }
    }

    // Quantity.
    if (s.quantity && !quantityPrefix(s.quantityKind).isEmpty())
        parts << quantityPrefix(s.quantityKind) + operatorText(s.quantityOperator) + QStringLiteral(" ")
                + number(*s.quantity) + QStringLiteral(" )) ");

    // Parameter filters.
    for (const TCollectionParameterFilter& f : s.parameters) {
        // The setting for sorting catalog numbers as integers also decides whether they are
        // searched in the middle.
        const QString c = parameterCondition(f, s.sortCatalogNoAsInteger);
        // Filters without a usable value are left out, otherwise two ANDs would meet with nothing
        // between them.
        if (!c.trimmed().isEmpty())
            parts << c;
    }
    return parts.join(QStringLiteral(" AND "));
}

// Items with at least one of the statuses chosen in the panel. It is separate from the status
// list, and BuildWhereClause joins both with AND, so they narrow each other.
QString CollectionPanelStatusCondition(const TCollectionFilterState& AState)
{
    if (AState.panelStatusIds.isEmpty())
        return {};
    return QStringLiteral(" (COL.ID IN (SELECT COL_ID FROM CON_COL_STA_LINK WHERE ")
        + SqlIdList::InCondition(QStringLiteral("STA_ID"), AState.panelStatusIds) + QStringLiteral(")) ");
}

// Condition of the search box. A text equal to the prompt counts as empty, because the prompt is
// only a hint shown in the box. Field 0 searches all columns with OR, fields from 1 on search one
// column, and an unknown field gives no condition.
QString CollectionSearchCondition(const TCollectionFilterState& s)
{
    const QString t = s.searchText;
    if (t.trimmed().isEmpty() || t.trimmed() == s.searchPrompt.trimmed())
        return {};
    QString m;
    // For the text "eu" the modes give 'eu%', '%eu%' and plain 'eu'. The last one still goes
    // through LIKE with UNICODE_CI, so it means equality without regard to case.
    if (s.searchMode == csmBeginsWith)
        m = QString(t + QStringLiteral("%")).trimmed();
    else if (s.searchMode == csmContains)
        m = QStringLiteral("%") + QString(t + QStringLiteral("%")).trimmed();
    else
        m = t.trimmed();
    // Columns marked contains use this pattern whatever the search mode is, so a number is found
    // inside a longer catalog number.
    const QString k = QStringLiteral("%") + QString(t + QStringLiteral("%")).trimmed();
    const QString patternM = QStringLiteral(" COLLATE UNICODE_CI LIKE ") + CollectionQuotedStr(m);
    const QString patternK = QStringLiteral(" COLLATE UNICODE_CI LIKE ") + CollectionQuotedStr(k);

    struct SearchField
    {
        const char* column;
        bool contains;
    };
    // The position is the number held in searchField, so entries must not be reordered. Slot 0 is
    // empty because 0 means all fields. The item's ID is searched in its seven-digit form: item 42
    // reads 0000042, so "begins with 42" does not find it, but "contains 42" does.
    static const SearchField fields[] = {
        {nullptr, false},
        {"COL.NAME", false}, {"COL.COU_NAME", false}, {"COL.SERIES", false}, {"COL.DENOMINATION", false},
        {"COL.CURRENCY", false}, {"COL.MINT", false}, {"COL.DISTRIBUTION", false}, {"COL.PCGS_CODE", false},
        {"COL.NGC_CODE", false}, {"COL.CUSTOM_CODE", false}, {"COL.WORLD_COINS_NUMBER", true},
        {"COL.CATALOG_NUMBER", true}, {"COL.CATALOG_NUMBER_2", true}, {"COL.INDEX_CUSTOM", false},
        {"COL.CUSTOM1", false}, {"COL.CUSTOM2", false}, {"COL.CUSTOM3", false},
        {"RIGHT('0000000' || COL.ID, 7)", false}, {"CAST(COL.UNIQUE_NUMBER AS VARCHAR(20))", true},
    };
    const int n = int(sizeof(fields) / sizeof(fields[0]));
    if (s.searchField >= 1 && s.searchField < n) {
        const SearchField& f = fields[s.searchField];
        return QStringLiteral(" (") + QString::fromLatin1(f.column) + QStringLiteral(" ")
            + (f.contains ? patternK : patternM) + QStringLiteral(") ");
    }
    if (s.searchField != 0)
        return {};
    QStringList terms;
    for (int i = 1; i < n; ++i) {
        QString column = QString::fromLatin1(fields[i].column);
        // Entry 18 is the seven-digit expression and not a column. The index is fixed, so it must
        // move along if an entry is inserted before it.
        if (i == 18)
            column = QStringLiteral("(") + column + QStringLiteral(")");
        terms << QStringLiteral("(") + column + QStringLiteral(" ") + (fields[i].contains ? patternK : patternM)
                + QStringLiteral(")");
    }
    return QStringLiteral(" (") + terms.join(QStringLiteral(" OR ")) + QStringLiteral(") ");
}

// Joins all condition groups with AND. The word WHERE is part of the result, so callers append the
// string as it is and an empty result simply leaves the statement unfiltered.
QString BuildWhereClause(const TCollectionFilterState& AState)
{
    QStringList groups;
    const QString a = CollectionStatusCondition(AState);
    if (!a.isEmpty())
        groups << a;
    for (const QString& g : {CollectionViewByCondition(AState), CollectionPanelConditions(AState),
                             CollectionPanelStatusCondition(AState), CollectionSearchCondition(AState)})
        if (!g.trimmed().isEmpty())
            groups << g;
    if (AState.builderEnabled && !AState.builderText.trimmed().isEmpty())
        groups << AState.builderText;
    if (groups.isEmpty())
        return {};
    return QStringLiteral(" WHERE ") + groups.join(QStringLiteral(" AND "));
}

// Tells whether the panel or the search box holds any input. The status list, the "view by" choice
// and the builder text are not looked at. A parameter counts with either its text or its checked
// values, whichever of them is currently visible.
bool CollectionMainFilterActive(const TCollectionFilterState& s)
{
    if (!s.yearFrom.trimmed().isEmpty() || !s.yearTo.trimmed().isEmpty() || s.value1 || s.value2 || s.quantity
        || !s.panelStatusIds.isEmpty() || s.date1.isValid() || s.date2.isValid())
        return true;
    for (const TCollectionParameterFilter& f : s.parameters)
        if (!f.freeText.trimmed().isEmpty() || !f.checkedValues.isEmpty())
            return true;
    const QString t = s.searchText.trimmed();
    return !t.isEmpty() && t != s.searchPrompt.trimmed();
}

QString CollectionParameterName(const QString& ACaption, const TCollectionRenames& r)
{
    const QString c = ACaption.trimmed();
    // Pairs each name the user can change with its suffix and the fixed parameter name. With
    // catalog renamed to "Krause", the caption "Krause - CAT" leads back to "Catalog No.". The
    // suffix also keeps two fields apart that were given the same name.
    const std::pair<const QString*, std::pair<const char*, const char*>> maps[] = {
        {&r.customCode, {" - COD", "Custom Code"}}, {&r.catalog, {" - CAT", "Catalog No."}},
        {&r.catalog2, {" - CAT2", "Catalog 2 No."}}, {&r.custom1, {" - C1", "Custom 1"}},
        {&r.custom2, {" - C2", "Custom 2"}}, {&r.custom3, {" - C3", "Custom 3"}},
    };
    // A field without a name of its own is skipped, otherwise a bare suffix would match. A caption
    // that fits none is returned trimmed and taken as the fixed name already.
    for (const auto& [user, names] : maps)
        if (!user->trimmed().isEmpty() && c == QString(*user + QLatin1String(names.first)).trimmed())
            return QString::fromLatin1(names.second);
    return c;
}

// An empty result has two meanings: the parameter is unknown, or it has no column of its own.
QString CollectionParameterField(const QString& AParameter)
{
    const ParameterInfo* info = findParameter(AParameter.trimmed());
    return info ? QString::fromLatin1(info->field) : QString();
}

// Names in the order of the parameter table, so reordering that table changes this list too.
QStringList CollectionParameterNames()
{
    QStringList out;
    for (const ParameterInfo& p : kParameters)
        out << QString::fromLatin1(p.name);
    return out;
}

// Decides whether checked values are read as ids or as quoted texts. A parameter added here also
// needs its own branch in parameterCondition, or it ends up in the last one and is searched as a
// person.
bool CollectionParameterByID(const QString& AParameter)
{
    const QString p = AParameter.trimmed();
    return p == QLatin1String("Country") || p == QLatin1String("Keyword") || p == QLatin1String("Purchased From")
        || p == QLatin1String("Sold To") || p == QLatin1String("People");
}

// Gives the ORDER BY term of a key, or an empty string for a key that is neither computed nor a
// sortable item column. Computed names are looked up first and so win over an item column of the
// same name.
QString CollectionSortTerm(const QString& AKey)
{
    const QString name = sortName(AKey);
    if (name.isEmpty())
        return {};
    const auto computed = computedSortTerms().constFind(name);
    if (computed != computedSortTerms().constEnd())
        return computed.value();
    if (itemSortColumns().contains(name))
        return QStringLiteral("COL.") + name;
    return {};
}

// Unknown keys are skipped, and of repeated keys the first one decides the position. If both are
// item columns, the keys COU_ID, NAME, COU_NAME with NAME descending give " ORDER BY
// COL.COU_NAME,COL.NAME DESC ".
QString BuildOrderByClause(const QStringList& ASortFields, const QStringList& ASortDescFields)
{
    QSet<QString> desc;
    for (const QString& d : ASortDescFields)
        desc.insert(sortName(d));
    QStringList terms;
    QSet<QString> seen;
    for (const QString& key : ASortFields) {
        const QString term = CollectionSortTerm(key);
        const QString name = sortName(key);
        if (term.isEmpty() || seen.contains(name))
            continue;
        seen.insert(name);
        terms << (desc.contains(name) ? term + QStringLiteral(" DESC ") : term);
    }
    if (terms.isEmpty())
        return {};
    return QStringLiteral(" ORDER BY ") + terms.join(QLatin1Char(','));
}

// Fits the wanted rows to the number of records. With 120 records, 100 to 150 stays as it is and
// shows 20 rows. 200 to 250 starts behind the last record, so with a page size of 50 it falls back
// to 0 to 50 and shows 50.
TCollectionPageWindow CollectionPageWindow(int AFrom, int ATo, int ARecCount, int APageSize)
{
    TCollectionPageWindow w;
    w.from = qMax(0, AFrom);
    w.to = qMax(w.from, ATo);
    if (ARecCount < w.from) {
        w.from = 0;
        w.to = qMax(0, APageSize);
    }
    w.recCountView = w.to <= ARecCount ? w.to - w.from : ARecCount - w.from;
    return w;
}

namespace {

// The page's select list: every column of the item table, then the computed columns.
const char* const kMainSelectList =
    "  COL.*,   COALESCE(COL.NAME, '') || '"
    "  (' || COALESCE(CAST(COL.FIRST_ISSUED_YEAR AS VARCHAR(4)), '') || ' - ' || COALESCE(CAST(COL.LAST_ISSUED_YEAR AS VARCHAR(4)), '') || ')' AS NAME_YEAR, "
    "  RIGHT('0000000' || COL.ID, 7) AS INDEX_AUTO_SHOW,   STA.STA_ID AS STATUS_ID, "
    "  STA.STA_NAME AS STATUS_NAME,   STA_CUSTOM.COLOR_INDEX_LIST AS STATUS_CUSTOM, "
    "  STA_CUSTOM.STATUS_CUSTOM_NAME AS STATUS_CUSTOM_NAME,   CAST(0 AS INT) AS NEW_SORT, "
    "  Q.SUM_QUANTITY_HAVE, Q.SUM_QUANTITY_WISH, Q.SUM_QUANTITY_TRADE, Q.SUM_QUANTITY_SELL, "
    "  Q.SUM_VALUE_SELL, Q.SUM_VALUE_PRICE, Q.SUM_VALUE_ESTIMATE_VALUE, Q.SUM_VALUE_CATALOG, "
    "  Q.SUM_VALUE_CATALOG_2,   P.SUM_PURCHASE_SUM,   S.SUM_SALE_SUM ";

// The derived tables of the page, joined in this order.
const char* const kMainJoins[] = {
    "  LEFT OUTER JOIN (SELECT LNK.COL_ID, LIST(STA.SYS_INDEX) AS STA_ID, LIST(STA.NAME) AS STA_NAME   "
    "  FROM CON_COL_STA_LINK LNK   "
    "  INNER JOIN (SELECT ID, SYS_INDEX, NAME FROM CON_STATUS WHERE SYS = 1) STA ON LNK.STA_ID = STA.ID   "
    "  GROUP BY LNK.COL_ID) STA ON STA.COL_ID = COL.ID ",
    "  LEFT OUTER JOIN (SELECT LNK.COL_ID, LIST(STA.COLOR_INDEX) AS COLOR_INDEX_LIST,   "
    "  LIST(STA.NAME) AS STATUS_CUSTOM_NAME     FROM CON_COL_STA_LINK LNK   "
    "  INNER JOIN (SELECT ID, COLOR_INDEX, NAME FROM CON_STATUS WHERE COLOR_INDEX <> -1) STA   "
    "  ON LNK.STA_ID = STA.ID     GROUP BY LNK.COL_ID) STA_CUSTOM ON STA_CUSTOM.COL_ID = COL.ID ",
    "  LEFT OUTER JOIN (SELECT COL_ID,     SUM(COALESCE(QUANTITY_HAVE, 0)) AS SUM_QUANTITY_HAVE,   "
    "  SUM(COALESCE(QUANTITY_WISH, 0)) AS SUM_QUANTITY_WISH,   "
    "  SUM(COALESCE(QUANTITY_TRADE, 0)) AS SUM_QUANTITY_TRADE,   "
    "  SUM(COALESCE(QUANTITY_SELL, 0)) AS SUM_QUANTITY_SELL,   "
    "  SUM(COALESCE(VALUE_SELL, 0) * COALESCE(QUANTITY_SELL, 0)) AS SUM_VALUE_SELL,   "
    "  SUM(COALESCE(VALUE_PRICE, 0) * COALESCE(QUANTITY_HAVE, 0)) AS SUM_VALUE_PRICE,   "
    "  SUM(COALESCE(VALUE_ESTIMATE_VALUE, 0) * COALESCE(QUANTITY_HAVE, 0)) AS SUM_VALUE_ESTIMATE_VALUE,   "
    "  SUM(COALESCE(VALUE_CATALOG, 0) * COALESCE(QUANTITY_HAVE, 0)) AS SUM_VALUE_CATALOG,   "
    "  SUM(COALESCE(VALUE_CATALOG_2, 0) * COALESCE(QUANTITY_HAVE, 0)) AS SUM_VALUE_CATALOG_2   "
    "  FROM CON_COLLECTION_QUANTITES GROUP BY COL_ID) Q ON Q.COL_ID = COL.ID ",
    "  LEFT OUTER JOIN (SELECT COL_ID, SUM(COALESCE(PURCHASE_SUM, 0)) AS SUM_PURCHASE_SUM   "
    "  FROM CON_COLLECTION_PURCHASES GROUP BY COL_ID) P ON P.COL_ID = COL.ID ",
    "  LEFT OUTER JOIN (SELECT COL_ID, SUM(COALESCE(SALE_SUM, 0)) AS SUM_SALE_SUM   "
    "  FROM CON_COLLECTION_SALES GROUP BY COL_ID) S ON S.COL_ID = COL.ID ",
};
// Indexes into kMainJoins, so both must keep the same order; CollectionMainSQL picks single joins
// with them.
enum { joinSTA, joinSTA_CUSTOM, joinQ, joinP, joinS };

QString mainJoins()
{
    QString joins;
    for (const char* j : kMainJoins)
        joins += QLatin1String(j);
    return joins;
}

// Whether the sort walks only columns of the item table (then the engine can walk an index,
// or sorts narrow keys after the window).
bool sortsByItemColumnsOnly(const QString& orderBy)
{
    // The group in front demands the start, a blank or a comma, so COL.STATUS_ID would not count
    // as computed. Nothing is required behind the name, which lets STATUS_CUSTOM cover
    // STATUS_CUSTOM_NAME too. An empty sort counts as item columns only.
    static const QRegularExpression computed(QStringLiteral(
        "(^|[ ,])(Q\\.|P\\.|S\\.|NAME_YEAR|INDEX_AUTO_SHOW|STATUS_ID|STATUS_NAME|STATUS_CUSTOM|COLOR_INDEX_LIST)"));
    return !computed.match(orderBy).hasMatch();
}

} // namespace

// True if the key can be sorted by and the page's rows also carry a column of that name.
// COLOR_INDEX_LIST meets only the first half.
bool CollectionSortKeyHasColumn(const QString& AKey)
{
    const QString name = sortName(AKey);
    // The custom colours are read under the name STATUS_CUSTOM.
    return !CollectionSortTerm(AKey).isEmpty() && name != QLatin1String("COLOR_INDEX_LIST");
}

// Builds the statement for one page in one of two forms, depending on the sort and on where the
// window starts. Both return the columns of kMainSelectList. AOrderRows matters only in the second
// form; the first one always carries the sort.
QString CollectionMainSQL(const QString& AWhere, const QString& AOrderBy, const TCollectionPageWindow& AWindow,
                          bool AOrderRows)
{
    // Rows 100 to 150 become "FIRST 50 SKIP 100".
    const QString window = QStringLiteral("FIRST %1 SKIP %2 ").arg(AWindow.to - AWindow.from).arg(AWindow.from);
    if (sortsByItemColumnsOnly(AOrderBy) && AWindow.from == 0)
        return QStringLiteral("SELECT ") + window + QLatin1String(kMainSelectList)
            + QStringLiteral("FROM   CON_COLLECTION COL ") + mainJoins() + AWhere + QStringLiteral(" ") + AOrderBy;

    // A sort by a computed column sorts every filtered item, and the wide rows of the item
    // table make that sort slow (every text column at its full length); a later page makes the
    // engine look up the derived tables of every item it skips. So the window is chosen first
    // over the item keys with only the derived tables the sort needs, and the page's rows are
    // then read for those keys, in the same order.
    QString keys = QStringLiteral("COL.ID AS PAGE_ID, "
                                  "COALESCE(COL.NAME, '') || '  (' || COALESCE(CAST(COL.FIRST_ISSUED_YEAR AS VARCHAR(4)), '') "
                                  "|| ' - ' || COALESCE(CAST(COL.LAST_ISSUED_YEAR AS VARCHAR(4)), '') || ')' AS NAME_YEAR, "
                                  "RIGHT('0000000' || COL.ID, 7) AS INDEX_AUTO_SHOW");
    QString joins;
    const QString order = AOrderBy;
    // Uses the same boundary in front of the name as sortsByItemColumnsOnly, so both agree on what
    // is computed.
    auto uses = [&](const char* pattern) {
        return QRegularExpression(QStringLiteral("(^|[ ,])") + QLatin1String(pattern)).match(order).hasMatch();
    };
    // The sort may name these columns only if the inner select defines them, so the keys and the
    // join are added together. NAME_YEAR and INDEX_AUTO_SHOW are always there because they need
    // nothing but the item row.
    if (uses("STATUS_ID") || uses("STATUS_NAME")) {
        keys += QStringLiteral(", STA.STA_ID AS STATUS_ID, STA.STA_NAME AS STATUS_NAME");
        joins += QLatin1String(kMainJoins[joinSTA]);
    }
    if (uses("STATUS_CUSTOM") || uses("COLOR_INDEX_LIST")) {
        keys += QStringLiteral(", STA_CUSTOM.COLOR_INDEX_LIST AS STATUS_CUSTOM, STA_CUSTOM.STATUS_CUSTOM_NAME AS STATUS_CUSTOM_NAME");
        joins += QLatin1String(kMainJoins[joinSTA_CUSTOM]);
    }
    // The sums are sorted by their qualified name, so the join alone is enough and no key is
    // added.
    if (uses("Q\\."))
        joins += QLatin1String(kMainJoins[joinQ]);
    if (uses("P\\."))
        joins += QLatin1String(kMainJoins[joinP]);
    if (uses("S\\."))
        joins += QLatin1String(kMainJoins[joinS]);
    const QString page = QStringLiteral("SELECT ") + window + keys + QStringLiteral(" FROM   CON_COLLECTION COL ") + joins
        + AWhere + QStringLiteral(" ") + AOrderBy;
    // The order inside a derived table does not carry over to the outer select, so the sort is
    // repeated there. Without AOrderRows the page holds the right rows, but in no promised order.
    // All joins are back here, which gives the select list and the repeated sort their names.
    return QStringLiteral("SELECT ") + QLatin1String(kMainSelectList) + QStringLiteral("FROM   (") + page
        + QStringLiteral(") PG INNER JOIN CON_COLLECTION COL ON COL.ID = PG.PAGE_ID ") + mainJoins() + QStringLiteral(" ")
        + (AOrderRows ? AOrderBy : QString());
}

QString CollectionMainJoins()
{
    return mainJoins();
}

// The derived tables are left out: they are outer joins grouped by item, so they neither add nor
// remove rows and the count is the same without them.
QString CollectionCountSQL(const QString& AWhere)
{
    return QStringLiteral("SELECT   COUNT(COL.ID) AS REC_COUNT FROM   CON_COLLECTION COL ") + AWhere;
}

// A limit below 1 is raised to 1. There is no ORDER BY, so which matching ids come first is up to
// the engine.
QString CollectionFirstIdsSQL(const QString& AWhere, int ALimit)
{
    return QStringLiteral("SELECT FIRST %1 COL.ID FROM   CON_COLLECTION COL ").arg(std::max(1, ALimit)) + AWhere;
}

// Reads full page rows for given ids, without any filter. The order comes from AOrderBy and not
// from the list; a repeated id gives one row and an id that does not exist gives none.
QString CollectionItemsPageSQL(const QList<qint64>& AIds, const QString& AOrderBy)
{
    // No key: a condition the primary key answers at once (the engine tests a constant "1 = 0" on
    // every item). An item's ID is never null.
    const QString keys = AIds.isEmpty() ? QStringLiteral("COL.ID IS NULL")
                                        : SqlIdList::InCondition(QStringLiteral("COL.ID"), AIds);
    return QStringLiteral("SELECT ") + QLatin1String(kMainSelectList)
        + QStringLiteral("FROM   (SELECT COL.ID AS PAGE_ID FROM CON_COLLECTION COL WHERE ") + keys
        + QStringLiteral(") PG INNER JOIN CON_COLLECTION COL ON COL.ID = PG.PAGE_ID ") + mainJoins() + QStringLiteral(" ")
        + AOrderBy;
}
