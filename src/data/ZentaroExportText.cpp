/*
 * Turns a user's choice of fields, order and separators into delimited text lines read from the
 * Firebird collection tables. A picker's rows are loaded, ticked, reordered and reduced to name
 * lists, which travel through the ini file as comma text. Sort entries are checked against known
 * keys before they become ORDER BY terms of the item statement. ExportTXTRun then reads items page
 * by page under one read-only transaction, fetches the child rows of each page in bulk and passes
 * finished lines to callbacks. The functions share no changing state, so callers carry rows,
 * options and requests from one step to the next.
 */
#include "data/ZentaroExportText.h"

#include "data/ZentaroCollectionJoins.h"
#include "data/ZentaroListPositions.h"
#include "data/ZentaroSqlIdList.h"
#include "platform/data/DataSet.h"
#include "platform/firebird/Firebird.h"
#include "platform/ini/IniFile.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <numeric>

// ---- the field pickers' rows

TExportFieldList ExportFieldListOf(const DataSet& AList)
{
    TExportFieldList out;
    const int field = AList.fieldIndex(QStringLiteral("ParameterFieldName"));
    const int name = AList.fieldIndex(QStringLiteral("ParameterName"));
    // fieldIndex is checked once for both columns, so a dataset lacking either one gives an empty
    // list instead of rows with blank halves.
    if (field < 0 || name < 0)
        return out;
    for (int r = 0; r < AList.recordCount(); ++r)
        out.append({AList.valueAt(r, field).toString(), AList.valueAt(r, name).toString()});
    return out;
}

TExportFieldRows LoadFieldList(const TExportFieldList& AFields)
{
    // The other members keep their defaults: unticked, and sortOrder 0 for never chosen.
    TExportFieldRows rows;
    for (const auto& [field, name] : AFields) {
        TExportFieldRow row;
        row.parameterFieldName = field;
        row.parameterName = name;
        // The size is read before the push, so the first row gets 1, the second 2.
        row.position = int(rows.size()) + 1;
        rows.push_back(row);
    }
    return rows;
}

// Meant for rows fresh from LoadFieldList. Ticks are only added here and the offset below is added
// on each call, so marking the same rows twice keeps the old ticks and pushes unticked rows a
// further 666 back.
void MarkSelectedFields(TExportFieldRows& ARows, const QStringList& ANames, bool ASortPicker)
{
    int i = 0;
    for (const QString& entry : ANames) {
        // Counted before the search, so a name without a row leaves a gap: with A, X, B and no row
        // for X, A gets 1 and B gets 3. A repeated name moves its row to the later number.
        ++i;
        QString name = entry;
        bool desc = false;
        if (ASortPicker) {
            // The direction has to be read before the next line strips the suffix, since the bare
            // name is what is compared with the rows.
            desc = name.contains(QLatin1String(" DESC"));
            name = name.remove(QStringLiteral(" DESC")).trimmed();
        }
        for (TExportFieldRow& row : ARows) {
            if (row.parameterFieldName == name) {
                row.selected = true;
                row.position = i;
                if (ASortPicker)
                    row.sortOrder = desc ? 2 : 1;
                break;
            }
        }
    }
    // Unticked rows keep their relative order behind the ticked ones: positions 2 and 5 become 668
    // and 671. This holds while fewer than 667 names are passed.
    for (TExportFieldRow& row : ARows)
        if (!row.selected)
            row.position += 666;
}

// Sorts indexes and leaves ARows untouched, so an index held elsewhere stays valid. Positions 3,
// 1, 2 give 1, 2, 0, and the stable sort keeps rows with equal positions in row order.
std::vector<int> ExportRowsInOrder(const TExportFieldRows& ARows)
{
    std::vector<int> order(ARows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return ARows[size_t(a)].position < ARows[size_t(b)].position; });
    return order;
}

bool MoveField(TExportFieldRows& ARows, int AMode, int ACurrent, int AFrom, int ATo)
{
    // Copied in row order, so that the row number in a returned change is also the index into
    // ARows.
    std::vector<int> positions;
    for (const TExportFieldRow& row : ARows)
        positions.push_back(row.position);
    std::vector<ListPositions::Change> changes;
    switch (AMode) {
    case mfFirst: changes = ListPositions::move(positions, ACurrent, ListPositions::Move::First); break;
    case mfUp: changes = ListPositions::move(positions, ACurrent, ListPositions::Move::Up); break;
    case mfDown: changes = ListPositions::move(positions, ACurrent, ListPositions::Move::Down); break;
    case mfLast: changes = ListPositions::move(positions, ACurrent, ListPositions::Move::Last); break;
    case mfFromTo: changes = ListPositions::moveToPosition(positions, AFrom, ATo); break;
    // An unknown mode leaves the change list empty, so nothing moves and the result is false.
    default: break;
    }
    for (const ListPositions::Change& c : changes)
        ARows[size_t(c.row)].position = c.newPos;
    // Only the position members were rewritten; the vector keeps its order, and ExportRowsInOrder
    // is needed to see the new one.
    return !changes.empty();
}

QStringList ExportSelectedFieldNames(const TExportFieldRows& ARows)
{
    QStringList out;
    for (int r : ExportRowsInOrder(ARows))
        if (ARows[size_t(r)].selected)
            out << ARows[size_t(r)].parameterFieldName;
    return out;
}

QStringList ExportSelectedSortEntries(const TExportFieldRows& ARows)
{
    QStringList out;
    for (int r : ExportRowsInOrder(ARows)) {
        const TExportFieldRow& row = ARows[size_t(r)];
        // Only sortOrder 2 adds the suffix; a ticked row with any other value is written as a
        // plain name, which means ascending. The blanks around DESC make ExportCommaText quote the
        // entry.
        if (row.selected)
            out << (row.sortOrder == 2 ? row.parameterFieldName + QStringLiteral(" DESC ") : row.parameterFieldName);
    }
    return out;
}

// ---- comma text

QString ExportCommaText(const QStringList& AEntries)
{
    QStringList parts;
    for (const QString& e : AEntries) {
        // An empty entry needs quotes too, or a list holding just one empty entry would come out
        // as empty text and read back as no entries. The text a"b becomes "a""b".
        const bool quote = e.isEmpty() || std::any_of(e.begin(), e.end(), [](QChar c) {
            return c.unicode() <= ' ' || c == QLatin1Char(',') || c == QLatin1Char('"');
        });
        if (quote) {
            QString q = e;
            q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            parts << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            parts << e;
        }
    }
    return parts.join(QLatin1Char(','));
}

QStringList ExportCommaTextSplit(const QString& AText)
{
    QStringList out;
    const int n = int(AText.size());
    // Checks the bound itself, so the loops below can run up to the end of the text without a test
    // of their own.
    auto blank = [&](int i) { return i < n && AText[i].unicode() <= ' '; };
    int i = 0;
    while (blank(i))
        ++i;
    while (i < n) {
        QString entry;
        // A quoted entry ends at the first quote that is not doubled, or at the end of the text if
        // there is none. Blanks and commas inside are kept, so "NAME DESC " comes back with its
        // last blank.
        if (AText[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (AText[i] == QLatin1Char('"')) {
                    if (i + 1 < n && AText[i + 1] == QLatin1Char('"')) {
                        entry += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += AText[i++];
            }
        } else {
            const int start = i;
            // Stops at once on a comma, so a,,b yields an empty middle entry; the comma is
            // consumed further down, which keeps the outer loop moving.
            while (i < n && AText[i].unicode() > ' ' && AText[i] != QLatin1Char(','))
                ++i;
            entry = AText.mid(start, i - start);
        }
        out << entry;
        while (blank(i))
            ++i;
        // The comma is optional: after blanks alone the outer loop simply starts the next entry,
        // so a b and a,b split alike.
        if (i < n && AText[i] == QLatin1Char(',')) {
            // A comma as the last character stands before one more empty entry, which the outer
            // loop would not reach: a, gives a and an empty string.
            if (i + 1 == n)
                out << QString();
            ++i;
            while (blank(i))
                ++i;
        }
    }
    return out;
}

// ---- the options and the named settings

QString ExportParametersChecked(const TExportTXTOptions& o)
{
    // The order of the arguments is the stored format, and ApplyParametersChecked reads the same
    // places back. Each number must stay a single digit or the later places shift.
    // Default-constructed options give 1111110.
    return QStringLiteral("%1%2%3%4%5%6%7")
        .arg(o.records).arg(o.fields).arg(o.sort).arg(o.delimiter).arg(o.qualifier)
        .arg(o.fieldNames ? 1 : 0).arg(o.additional ? 1 : 0);
}

void ApplyParametersChecked(const QString& ADigits, TExportTXTOptions& o, bool ASelectedEnabled)
{
    // A missing place gives -2 and a character that is no digit gives -1; both fail inRange, so
    // the option keeps its value.
    auto digit = [&](int i) { return i < ADigits.size() ? ADigits[i].digitValue() : -2; };
    auto inRange = [](int d, int hi) { return d >= 1 && d <= hi; };
    if (int d = digit(0); inRange(d, 3))
        o.records = (d == 3 && !ASelectedEnabled) ? 1 : d;
    if (int d = digit(1); inRange(d, 3))
        o.fields = d;
    if (int d = digit(2); inRange(d, 2))
        o.sort = d;
    if (int d = digit(3); inRange(d, 4))
        o.delimiter = d;
    if (int d = digit(4); inRange(d, 3))
        o.qualifier = d;
    // The two flags have no range check: 1 sets the flag and any other character clears it. Only a
    // text too short to hold the place leaves the flag alone.
    if (ADigits.size() > 5)
        o.fieldNames = ADigits[5] == QLatin1Char('1');
    if (ADigits.size() > 6)
        o.additional = ADigits[6] == QLatin1Char('1');
}

QChar ExportDelimiterChar(int ADelimiter)
{
    switch (ADelimiter) {
    case 2: return QLatin1Char(',');
    case 3: return QLatin1Char('\t');
    case 4: return QLatin1Char(' ');
    // Covers choice 1 as well as numbers outside the list.
    default: return QLatin1Char(';');
    }
}

QChar ExportQualifierChar(int AQualifier)
{
    switch (AQualifier) {
    case 2: return QLatin1Char('\'');
    // The null character is the mark for no qualifier that ExportQualified and ExportBlockLabel
    // test for.
    case 3: return QChar();
    default: return QLatin1Char('"');
    }
}

void WriteExportTXTSettings(IniFile& AIni, const QString& ASection, const TExportTXTOptions& o,
                            const QString& ADestination, const QStringList& AFields, const QStringList& AQuantities,
                            const QStringList& APurchases, const QStringList& ASales, const QStringList& ASort)
{
    const bool custom = o.fields == 3;
    const bool customAdditional = custom && o.additional;
    // The trim does not harm a sort entry ending in a blank, because ExportCommaText has put that
    // entry in quotes.
    auto put = [&](const char* key, const QString& value) {
        AIni.writeString(ASection, QString::fromLatin1(key), value.trimmed());
    };
    put("DESTINATION_FILE", ADestination);
    put("PARAMETERS_CHECKED", ExportParametersChecked(o));
    // An unused list is still written, as empty text, so saving over an existing section clears
    // the list stored there before.
    put("FIELDS_EXPORT", custom ? ExportCommaText(AFields) : QString());
    put("FIELDS_EXPORT_QUANTITIES", customAdditional ? ExportCommaText(AQuantities) : QString());
    put("FIELDS_EXPORT_PURCHASES", customAdditional ? ExportCommaText(APurchases) : QString());
    put("FIELDS_EXPORT_SALES", customAdditional ? ExportCommaText(ASales) : QString());
    put("FIELDS_SORT", o.sort == 2 ? ExportCommaText(ASort) : QString());
}

TExportTXTSettings ReadExportTXTSettings(const IniFile& AIni, const QString& ASection)
{
    TExportTXTSettings s;
    auto get = [&](const char* key, const QString& def = QString()) {
        return AIni.readString(ASection, QString::fromLatin1(key), def);
    };
    auto list = [&](const char* key) {
        QStringList out = ExportCommaTextSplit(get(key));
        // Empty entries are dropped because they name no field; empty text and stray commas
        // therefore both end as an empty list.
        out.removeAll(QString());
        return out;
    };
    s.destination = get("DESTINATION_FILE");
    // A section without this key gets the default digits, whereas a missing list key reads as an
    // empty list.
    s.parametersChecked = get("PARAMETERS_CHECKED", QString::fromLatin1(kExportDefaultParameters));
    s.fields = list("FIELDS_EXPORT");
    s.quantities = list("FIELDS_EXPORT_QUANTITIES");
    s.purchases = list("FIELDS_EXPORT_PURCHASES");
    s.sales = list("FIELDS_EXPORT_SALES");
    s.sort = list("FIELDS_SORT");
    return s;
}

bool ExportSettingsNameValid(const QString& AName)
{
    const QString n = AName.trimmed();
    if (n.isEmpty())
        return false;
    return std::none_of(n.begin(), n.end(), [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); });
}

// ---- sort entries

namespace {

// The computed columns of the item statement and how they sort.
const QHash<QString, QString>& computedTerms()
{
    // Filled once, on first use. Each key is an alias from the select list in ExportItemsSQL and
    // each value repeats its expression, so a change to one has to be made in the other or sorting
    // will differ from the value shown.
    static const QHash<QString, QString> terms = [] {
        QHash<QString, QString> t;
        t.insert(QStringLiteral("NAME_YEAR"),
                 QStringLiteral("COALESCE(COL.NAME, '') || '  (' || COALESCE(CAST(COL.FIRST_ISSUED_YEAR AS VARCHAR(4)), '') "
                                "|| ' - ' || COALESCE(CAST(COL.LAST_ISSUED_YEAR AS VARCHAR(4)), '') || ')'"));
        // Pads with zeros so that text order follows number order: 42 becomes 0000042 and sorts
        // before 0000100.
        t.insert(QStringLiteral("INDEX_AUTO_SHOW"), QStringLiteral("RIGHT('0000000' || COL.ID, 7)"));
        t.insert(QStringLiteral("STATUS_ID"), QStringLiteral("STA.STA_ID"));
        t.insert(QStringLiteral("STATUS_NAME"), QStringLiteral("STA.STA_NAME"));
        t.insert(QStringLiteral("STATUS_CUSTOM"), QStringLiteral("STA_CUSTOM.COLOR_INDEX_LIST"));
        t.insert(QStringLiteral("STATUS_CUSTOM_NAME"), QStringLiteral("STA_CUSTOM.STATUS_CUSTOM_NAME"));
        for (const char* q : {"SUM_QUANTITY_HAVE", "SUM_QUANTITY_WISH", "SUM_QUANTITY_TRADE", "SUM_QUANTITY_SELL"})
            t.insert(QString::fromLatin1(q), QStringLiteral("Q.") + QString::fromLatin1(q));
        for (const char* q : {"SUM_VALUE_SELL", "SUM_VALUE_PRICE", "SUM_VALUE_ESTIMATE_VALUE", "SUM_VALUE_CATALOG",
                              "SUM_VALUE_CATALOG_2"})
            t.insert(QString::fromLatin1(q), QStringLiteral("ROUND(Q.%1, 4)").arg(QString::fromLatin1(q)));
        t.insert(QStringLiteral("SUM_PURCHASE_SUM"), QStringLiteral("ROUND(P.SUM_PURCHASE_SUM, 4)"));
        t.insert(QStringLiteral("SUM_SALE_SUM"), QStringLiteral("ROUND(S.SUM_SALE_SUM, 4)"));
        return t;
    }();
    return terms;
}

const QRegularExpression& plainName()
{
    // Decides which names may be spliced into the ORDER BY text: capitals, digits and underscores,
    // beginning with a capital. Lower-case names and names with inner blanks fail.
    static const QRegularExpression re(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
    return re;
}

// The key of a sort entry and whether it is descending; empty key when the entry has another
// shape than a name with an optional " DESC ".
QString sortEntryKey(const QString& AEntry, bool* ADesc)
{
    // The trim removes the last blank of the stored form, so that the suffix test below can match.
    QString e = AEntry.trimmed();
    *ADesc = false;
    if (e.endsWith(QLatin1String(" DESC"))) {
        *ADesc = true;
        // Five is the length of the suffix with its leading blank: NAME DESC has nine characters,
        // and the left four are NAME. An entry such as NAME ASC keeps its blank and fails the
        // pattern.
        e = e.left(e.size() - 5).trimmed();
    }
    return plainName().match(e).hasMatch() ? e : QString();
}

} // namespace

QStringList ExportSortKeys(const TExportFieldList& AMainFields)
{
    QStringList keys;
    // KEYWORDS is gathered from a linked table in ExportTXTRun and is no column of the item
    // statement, so an ORDER BY on it could not work.
    for (const auto& field : AMainFields)
        if (field.first != QLatin1String("KEYWORDS") && plainName().match(field.first).hasMatch())
            keys << field.first;
    return keys;
}

QStringList ExportValidSortEntries(const QStringList& AEntries, const QStringList& AKnownKeys)
{
    QStringList out;
    for (const QString& entry : AEntries) {
        bool desc = false;
        const QString key = sortEntryKey(entry, &desc);
        // The key has to be on the caller's list as well as well-formed. The entry is rebuilt from
        // the key instead of copied, so its spacing is uniform afterwards.
        if (!key.isEmpty() && AKnownKeys.contains(key))
            out << (desc ? key + QStringLiteral(" DESC ") : key);
    }
    return out;
}

QString ExportCustomOrderBy(const QStringList& AEntries, const QStringList& AKnownKeys)
{
    QStringList terms;
    for (const QString& entry : ExportValidSortEntries(AEntries, AKnownKeys)) {
        bool desc = false;
        const QString key = sortEntryKey(entry, &desc);
        // A key without a computed term is taken as a column of the item table. NAME DESC followed
        // by SUM_SALE_SUM gives ORDER BY COL.NAME DESC ,ROUND(S.SUM_SALE_SUM, 4).
        const QString term = computedTerms().value(key, QStringLiteral("COL.") + key);
        terms << (desc ? term + QStringLiteral(" DESC ") : term);
    }
    if (terms.isEmpty())
        return {};
    return QStringLiteral("ORDER BY ") + terms.join(QLatin1Char(','));
}

// ---- the statement and the lines

QString ExportItemsSQL(const QString& APageClause, const QString& AWhere, const QString& AOrderBy)
{
    // COL.* stands first on purpose for the run, where the leftmost of two equally named columns
    // wins. The aliases STA, STA_CUSTOM, Q, P and S have to be supplied by CollectionMainJoins.
    static const QString selectList = QStringLiteral(
        "  COL.*, "
        "COALESCE(COL.NAME, '') || '  (' || COALESCE(CAST(COL.FIRST_ISSUED_YEAR AS VARCHAR(4)), '') || ' - ' "
        "|| COALESCE(CAST(COL.LAST_ISSUED_YEAR AS VARCHAR(4)), '') || ')' AS NAME_YEAR, "
        "RIGHT('0000000' || COL.ID, 7) AS INDEX_AUTO_SHOW, "
        "STA.STA_ID AS STATUS_ID, STA.STA_NAME AS STATUS_NAME, "
        "STA_CUSTOM.COLOR_INDEX_LIST AS STATUS_CUSTOM, STA_CUSTOM.STATUS_CUSTOM_NAME, "
        "Q.SUM_QUANTITY_HAVE, Q.SUM_QUANTITY_WISH, Q.SUM_QUANTITY_TRADE, Q.SUM_QUANTITY_SELL, "
        "ROUND(Q.SUM_VALUE_SELL, 4) AS SUM_VALUE_SELL, ROUND(Q.SUM_VALUE_PRICE, 4) AS SUM_VALUE_PRICE, "
        "ROUND(Q.SUM_VALUE_ESTIMATE_VALUE, 4) AS SUM_VALUE_ESTIMATE_VALUE, "
        "ROUND(Q.SUM_VALUE_CATALOG, 4) AS SUM_VALUE_CATALOG, ROUND(Q.SUM_VALUE_CATALOG_2, 4) AS SUM_VALUE_CATALOG_2, "
        "ROUND(P.SUM_PURCHASE_SUM, 4) AS SUM_PURCHASE_SUM, ROUND(S.SUM_SALE_SUM, 4) AS SUM_SALE_SUM ");
    // No blank is added between the joins and AWhere, so one of the two texts must bring it.
    // APageClause likewise needs its own blank at the end or relies on the two that open the
    // select list.
    return QStringLiteral("SELECT ") + APageClause + selectList + QStringLiteral("FROM   CON_COLLECTION COL ")
        + CollectionMainJoins() + AWhere + QStringLiteral(" ") + AOrderBy;
}

QString ExportSelectedWhere(const QStringList& AIds)
{
    const QString condition = SqlIdList::InCondition(QStringLiteral("COL.ID"), SqlIdList::WholeNumbers(AIds));
    // Empty here means no usable id, but ExportItemsSQL treats an empty WHERE as no filter at all.
    // A caller that wants no rows in this case has to check before it runs the export.
    if (condition.isEmpty())
        return {};
    return QStringLiteral("WHERE (") + condition + QStringLiteral(")");
}

QList<int> ExportPageSkips(int ACount)
{
    QList<int> skips;
    // A negative count is handled as 0, and 0 still yields one skip, so the result is never empty
    // and the run may call last() on it.
    const int n = std::max(ACount, 0);
    int s = 0;
    while (s <= n) {
        skips << s;
        int next = s + 1000;
        // Above 1000 items the step that would pass the end is cut to land on it: 2500 gives 0,
        // 1000, 2000, 2500, while 500 gives only 0 and 1000 gives 0, 1000. The test s != n lets
        // the loop end after that last entry.
        if (next > n && s != n && n > 1000)
            next = n;
        s = next;
    }
    return skips;
}

QString ExportQualified(const QString& AText, QChar AQualifier)
{
    if (AQualifier.isNull())
        return AText;
    QString t = AText;
    // Doubling has to come before the outer qualifiers are added, or those would be doubled too.
    // With a double quote, 5" becomes "5""".
    t.replace(AQualifier, QString(2, AQualifier));
    return AQualifier + t + AQualifier;
}

QString ExportValueText(const QVariant& AValue, const QLocale& ALocale)
{
    if (!AValue.isValid() || AValue.isNull())
        return {};
    switch (AValue.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // Works on a copy because the caller's locale is const and its grouping setting must stay
        // in force for other values.
        QLocale l = ALocale;
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        // Fifteen significant digits hide binary rounding noise, so 0.30000000000000004 is written
        // as 0.3.
        return l.toString(AValue.toDouble(), 'g', 15);
    }
    case QMetaType::QDate: return ALocale.toString(AValue.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime: return ALocale.toString(AValue.toDateTime(), QLocale::ShortFormat);
    case QMetaType::QTime: return ALocale.toString(AValue.toTime(), QLocale::ShortFormat);
    case QMetaType::Bool: return AValue.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Binary content has no text form here and leaves an empty cell instead of raw bytes.
    case QMetaType::QByteArray: return {};
    default: break;
    }
    if (!AValue.canConvert<QString>())
        return {};
    return AValue.toString();
}

QString ExportHeaderLine(const QStringList& AFields, const TExportFieldList& AList, QChar ADelimiter, QChar AQualifier)
{
    QStringList cells;
    for (const QString& f : AFields) {
        // Cells follow the order of AFields, not of the list. A field the list does not know adds
        // no cell at all, and the first match wins for a repeated one.
        for (const auto& [field, name] : AList) {
            if (field == f) {
                cells << ExportQualified(name, AQualifier);
                break;
            }
        }
    }
    return cells.join(ADelimiter);
}

QString ExportItemLine(const QStringList& AValues, QChar ADelimiter, QChar AQualifier)
{
    QStringList cells;
    for (const QString& v : AValues)
        cells << ExportQualified(v, AQualifier);
    return cells.join(ADelimiter);
}

QString ExportBlockRowLine(const QStringList& AValues, QChar ADelimiter, QChar AQualifier)
{
    QString line;
    // Unlike the joined item line, a block row ends with a delimiter: values a and b give "a";"b";
    // where ExportItemLine gives "a";"b".
    for (const QString& v : AValues)
        line += ExportQualified(v, AQualifier) + ADelimiter;
    return line;
}

QString ExportBlockLabel(const QString& AWord, QChar AQualifier)
{
    return AQualifier.isNull() ? AWord + QLatin1Char(':') : ExportQualified(AWord, AQualifier);
}

bool ExportSkipsField(const QString& AField)
{
    return AField.isEmpty() || AField == QLatin1String("IMAGE_FRONT_SMALL") || AField == QLatin1String("IMAGE_BACK_SMALL")
        || AField == QLatin1String("IMAGE_FRONT_LARGE") || AField == QLatin1String("IMAGE_BACK_LARGE");
}

// ---- the run

namespace {

// Has to equal the step of 1000 written out in ExportPageSkips, since the run combines both to
// work out page sizes and the row limit.
constexpr int kPageSize = 1000;
constexpr int kPreviewItems = 15;

// Rows of a child table grouped by item, in the statement's order.
struct ChildRows
{
    QVector<fb::ColumnInfo> columns;
    QHash<qint64, QVector<QVariantList>> byItem;

    int column(const QString& name) const
    {
        // The first match from the left is taken and case is ignored. The -1 for an unknown name
        // is turned into an empty cell by the caller.
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

// Reads a child statement whose first column is the item id, for the items of one page.
ChildRows readChildren(fb::Attachment& att, fb::Transaction& tx, const QString& sqlHead, const QString& idColumn,
                       const QString& order, const QList<qint64>& ids)
{
    ChildRows rows;
    // An IN condition over no ids would leave the WHERE without a condition, so the statement is
    // not built.
    if (ids.isEmpty())
        return rows;
    fb::Statement st(att, sqlHead + QStringLiteral(" WHERE ") + SqlIdList::InCondition(idColumn, ids)
                              + QStringLiteral(" ORDER BY ") + order,
                     &tx);
    st.setLazyBinaryBlobs(true);
    rows.columns = st.columns();
    st.open(tx);
    while (st.fetch()) {
        QVariantList r = st.row();
        // Rows are appended as the cursor delivers them, so the ORDER BY also fixes their order
        // within an item. Column 0 must be the item id, which is why the callers select it ahead
        // of the starred columns.
        rows.byItem[r.value(0).toLongLong()].append(r);
    }
    return rows;
}

} // namespace

TExportTXTResult ExportTXTRun(fb::Attachment& AAttachment, const TExportTXTRequest& r, const TExportTXTSink& ASink)
{
    TExportTXTResult result;
    const QLocale locale = QLocale::system();
    const QChar d = r.delimiter;
    const QChar q = r.qualifier;
    auto emitLine = [&](const QString& line) {
        // Callbacks may be left unset; calling an empty std::function would throw, hence the test
        // here and before the other ones.
        if (ASink.line)
            ASink.line(line);
    };

    // The working lists; a person's id in the purchase and sale lists shows the person's name.
    QStringList quantityFields, purchaseFields, saleFields;
    // Without additional tables the three lists stay empty, and the emptiness tests further down
    // then skip their queries too.
    if (r.additional) {
        quantityFields = r.quantityFields;
        purchaseFields = r.purchaseFields;
        saleFields = r.saleFields;
        // The anchors limit the swap to the exact name PEO_ID. PEO_NAME is the alias the purchase
        // and sale statements select, and the header looks it up as well, so the display list must
        // hold PEO_NAME for a heading to appear.
        purchaseFields.replaceInStrings(QRegularExpression(QStringLiteral("^PEO_ID$")), QStringLiteral("PEO_NAME"));
        saleFields.replaceInStrings(QRegularExpression(QStringLiteral("^PEO_ID$")), QStringLiteral("PEO_NAME"));
    }
    const bool wantKeywords = r.mainFields.contains(QStringLiteral("KEYWORDS"));

    if (r.fieldNames) {
        emitLine(ExportHeaderLine(r.mainFields, r.mainList, d, q));
        if (r.additional) {
            if (!quantityFields.isEmpty())
                emitLine(ExportHeaderLine(quantityFields, r.quantityList, d, q));
            if (!purchaseFields.isEmpty())
                emitLine(ExportHeaderLine(purchaseFields, r.purchaseList, d, q));
            if (!saleFields.isEmpty())
                emitLine(ExportHeaderLine(saleFields, r.saleList, d, q));
        }
    }

    // One forward cursor over the ordered items, consumed in the pages of the paging rule: the
    // same rows in the same order as reading every page with FIRST and SKIP, without making the
    // engine walk the skipped rows again for every page.
    const QList<int> skips = r.preview ? QList<int>{0} : ExportPageSkips(r.count);
    // One page beyond the last skip: a count of 2500 has the skips 0, 1000, 2000, 2500 and a limit
    // of 3500.
    const int limit = r.preview ? kPreviewItems : skips.last() + kPageSize;
    auto tx = AAttachment.startTransaction(fb::TxMode::ReadOnly);
    fb::Statement items(AAttachment, ExportItemsSQL(QStringLiteral(" FIRST %1 ").arg(limit), r.where, r.orderBy), tx.get());
    items.setLazyBinaryBlobs(true);
    const QVector<fb::ColumnInfo>& columns = items.columns();
    QHash<QString, int> columnOf;
    // Runs from right to left because insert overwrites: when a name occurs twice, the leftmost
    // column is left in the map, so a column of COL.* beats a later one.
    for (int i = columns.size() - 1; i >= 0; --i)
        columnOf.insert(columns[i].name.toUpper(), i);
    const int idColumn = columnOf.value(QStringLiteral("ID"), -1);
    const int countryColumn = columnOf.value(QStringLiteral("COU_NAME"), -1);
    items.open(*tx);

    bool more = true;
    for (int p = 0; p < skips.size() && more && !result.stopped; ++p) {
        // A page reaches to the next skip and the last one takes a full page: for 2500 items the
        // pages hold up to 1000, 1000, 500 and 1000 rows.
        const int pageRows = r.preview ? kPreviewItems
                                       : (p + 1 < skips.size() ? skips[p + 1] - skips[p] : kPageSize);
        if (ASink.pageRead)
            ASink.pageRead(skips[p]);
        QVector<QVariantList> page;
        // The size test must come first. Fetching before it would take a row off the cursor at the
        // page border and lose it. A failed fetch clears more, which also ends the outer loop.
        while (int(page.size()) < pageRows && (more = items.fetch()))
            page.append(items.row());
        if (page.isEmpty())
            continue;

        // Ids are collected for the whole page so that each child table is asked once per page and
        // not once per item.
        QList<qint64> ids;
        for (const QVariantList& row : page)
            ids << row.value(idColumn).toLongLong();
        // Declared inside the loop, so the child rows of one page are released before the next
        // page is read.
        ChildRows keywords, quantities, purchases, sales;
        if (wantKeywords)
            keywords = readChildren(AAttachment, *tx,
                                    QStringLiteral("SELECT LINK.COL_ID, KEYW.NAME FROM CON_KEYWORDS KEYW "
                                                   "INNER JOIN CON_COL_KEY_LINK LINK ON (KEYW.ID = LINK.KEY_ID)"),
                                    QStringLiteral("LINK.COL_ID"), QStringLiteral("LINK.COL_ID, KEYW.NAME"), ids);
        if (!quantityFields.isEmpty())
            quantities = readChildren(AAttachment, *tx, QStringLiteral("SELECT COL_ID AS ITEM_ID, QTY.* FROM CON_COLLECTION_QUANTITES QTY"),
                                      QStringLiteral("QTY.COL_ID"), QStringLiteral("QTY.COL_ID, QTY.ID"), ids);
        if (!purchaseFields.isEmpty())
            purchases = readChildren(AAttachment, *tx,
                                     QStringLiteral("SELECT PUR.COL_ID AS ITEM_ID, PUR.*, PEO.NAME AS PEO_NAME "
                                                    "FROM CON_COLLECTION_PURCHASES PUR INNER JOIN CON_PEOPLE PEO ON (PUR.PEO_ID = PEO.ID)"),
                                     QStringLiteral("PUR.COL_ID"), QStringLiteral("PUR.COL_ID, PUR.ID"), ids);
        if (!saleFields.isEmpty())
            sales = readChildren(AAttachment, *tx,
                                 QStringLiteral("SELECT SAL.COL_ID AS ITEM_ID, SAL.*, PEO.NAME AS PEO_NAME "
                                                "FROM CON_COLLECTION_SALES SAL INNER JOIN CON_PEOPLE PEO ON (SAL.PEO_ID = PEO.ID)"),
                                 QStringLiteral("SAL.COL_ID"), QStringLiteral("SAL.COL_ID, SAL.ID"), ids);

        auto block = [&](const ChildRows& children, qint64 id, const QStringList& fields, const QString& word) {
            const auto it = children.byItem.constFind(id);
            // An item without rows in this table gets neither a label nor an empty block.
            if (fields.isEmpty() || it == children.byItem.constEnd() || it->isEmpty())
                return;
            emitLine(ExportBlockLabel(word, q));
            QList<int> cols;
            for (const QString& f : fields)
                if (!f.isEmpty())
                    cols << children.column(f);
            // The column numbers were looked up once above and serve each row. An unknown field
            // keeps its place as an empty cell, so the following values do not slide left.
            for (const QVariantList& row : *it) {
                QStringList values;
                for (int c : cols)
                    values << (c < 0 ? QString() : ExportValueText(row.value(c), locale));
                emitLine(ExportBlockRowLine(values, d, q));
            }
        };

        for (const QVariantList& row : page) {
            const qint64 id = row.value(idColumn).toLongLong();
            QStringList values;
            for (const QString& f : r.mainFields) {
                if (ExportSkipsField(f))
                    continue;
                // Matched in exact case, as in the wantKeywords test; the names arrive sorted by
                // the statement and are joined as birds|ships in one cell.
                if (f == QLatin1String("KEYWORDS")) {
                    QStringList names;
                    for (const QVariantList& k : keywords.byItem.value(id))
                        names << k.value(1).toString().trimmed();
                    values << names.join(QLatin1Char('|')).trimmed();
                    continue;
                }
                const QString upper = f.toUpper();
                // The country id is replaced by the country's name: COU_ID takes its value from
                // the COU_NAME column. Other fields use the column of their own name, and an
                // unknown one gives an empty cell.
                const int c = upper == QLatin1String("COU_ID") ? countryColumn : columnOf.value(upper, -1);
                QString v = c < 0 ? QString() : ExportValueText(row.value(c), locale);
                // Commas inside a status text become slashes whatever the delimiter is, so A,B is
                // written as A/B.
                if (upper == QLatin1String("STATUS_NAME") || upper == QLatin1String("STATUS_CUSTOM_NAME"))
                    v.replace(QLatin1Char(','), QLatin1Char('/'));
                values << v;
            }
            emitLine(ExportItemLine(values, d, q));
            if (r.additional) {
                block(quantities, id, quantityFields, r.blockWords.value(0));
                block(purchases, id, purchaseFields, r.blockWords.value(1));
                block(sales, id, saleFields, r.blockWords.value(2));
            }
            // Counted after the item's line and blocks are out and before the stop is polled, so a
            // stopped run ends on a complete item and that item is included in the count.
            ++result.items;
            if (ASink.itemWritten)
                ASink.itemWritten(result.items);
            if (ASink.stopRequested && ASink.stopRequested()) {
                result.stopped = true;
                break;
            }
        }
    }
    // A stopped run passes here too, so the cursor is closed before the read-only transaction ends
    // in both cases.
    items.close();
    tx->commit();
    return result;
}
