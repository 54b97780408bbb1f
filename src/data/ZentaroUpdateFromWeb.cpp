/*
 * Brings catalogue records into the items of a collection, and prepares the searches, requests and
 * log texts of that run. UpdateSearchWhere and UpdateSearchSql pick the unique numbers,
 * SearchRecordsForUpdate narrows them in batches through UpdateRequest, and
 * ApplyUpdateRecordToItem takes one record as a list of text fields and runs it through ItemRules.
 * The rules share the item's row, the options and one log text, and their order matters where one
 * reads a column that another has just written. The item's row is neither put into edit mode nor
 * posted here, while the keyword and image rows are posted as they are made.
 */
#include "data/ZentaroUpdateFromWeb.h"

#include "data/ZentaroSqlIdList.h"
#include "framework/HvxCatalogServer.h"
#include "framework/HvxFunctions.h"
#include "platform/data/DataSet.h"

#include <algorithm>

namespace {

const QString kIndent = QStringLiteral("  ");
const QString kArrow = QStringLiteral(" --> ");
const QString kCrLf = QStringLiteral("\r\n");

bool isBlank(const QString& field) { return TrimText(field).isEmpty(); }

// A text field decoded; a malformed "\u" escape gives an empty value.
QString textField(const QString& field)
{
    try {
        return DecodeQAPITextField(field);
    } catch (const EConvertError&) {
        return QString();
    }
}

QString quoted(const QString& text)
{
    // Doubling the apostrophes keeps the end of a value recognisable in the log: O'Neil is shown
    // as 'O''Neil'.
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// Upper case of the letters a to z only.
QString upperAscii(QString text)
{
    // Accented and other non-ASCII letters stay as they are, so a comparison through this function
    // treats "é" and "É" as different.
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = c.toUpper();
    return text;
}

QString upperFirst(QString text)
{
    // The first character is tested before the trim, so a text that starts with a blank loses the
    // blank but keeps its small letter.
    if (!text.isEmpty() && text[0] >= QLatin1Char('a') && text[0] <= QLatin1Char('z'))
        text[0] = text[0].toUpper();
    return TrimText(text);
}

// The number key of a catalogue or world-coins number.
int numberKey(const QString& value)
{
    const QString digits = ExtractDigits(value, true);
    // Nine digits at most keep toInt within a 32-bit integer: 999999999 fits, while ten digits
    // could pass 2147483647. No digits, or more than nine, give -1.
    return digits.size() >= 1 && digits.size() <= 9 ? digits.toInt() : -1;
}

// The date of a "yyyy-mm-dd" (or "yyyy/mm/dd") text; invalid when too short, a part is missing
// or the parts make no date.
QDate dateOf(const QString& text)
{
    if (text.size() <= 4)
        return QDate();
    // The parts are taken by position and the separators are never looked at: in "2019-07-04" the
    // year is at 0, the month at 5 and the day at 8. A bare year such as "2019" has already been
    // refused by the length test.
    const QString year = TrimText(text.mid(0, 4)), month = TrimText(text.mid(5, 2)), day = TrimText(text.mid(8, 2));
    if (year.isEmpty() || month.isEmpty() || day.isEmpty())
        return QDate();
    return QDate::fromString(year + QLatin1Char('-') + month + QLatin1Char('-') + day, QStringLiteral("yyyy-MM-dd"));
}

// One method per kind of column. Most follow the same path: ask ruleRuns, decode and shorten the
// record's field, compare it with the column, and only on a difference write and log it. The
// object keeps references to the row, the record, the options and the log text, so all four must
// outlive it.
class ItemRules
{
public:
    ItemRules(DataSet& item, const QStringList& fields, const TUpdateRunOptions& options, QString& lines)
        : m_item(item), m_f(fields), m_o(options), m_lines(lines)
    {
    }

    // Set wherever a line is added to the log text, so it stays false when the rules found nothing
    // to report.
    bool changed = false;

    QString current(const char* column) const { return TrimText(m_item.fieldByName(QLatin1String(column)).asString()); }
    // Without overwrite only empty columns are filled; a column holding nothing but blanks counts
    // as empty.
    bool mayWrite(const char* column) const { return m_o.overwrite || current(column).isEmpty(); }
    bool ruleRuns(int dialogField, int recordField, const char* column) const
    {
        // dialogField is the user's choice of field and recordField the position in the record;
        // the two numberings are independent. A blank record field stops the rule even with
        // overwrite, so missing data does not erase what the item holds.
        return m_o.fields.chosen(dialogField) && mayWrite(column) && !isBlank(m_f[recordField]);
    }

    void log(const char* label, const QString& oldValue, const QString& newValue)
    {
        m_lines += UpdateLogLine(QLatin1String(label), oldValue, newValue);
        changed = true;
    }

    // Writes AValue into the column when it differs from what the column holds (trimmed text).
    bool writeText(const char* column, const QString& value, const char* label)
    {
        // A value that decodes to nothing (a malformed escape) never empties a column.
        if (value.isEmpty())
            return false;
        Field& f = m_item.fieldByName(QLatin1String(column));
        const QString old = f.asString();
        // Only the old text is trimmed here, so a value passed with outer blanks never counts as
        // equal. The result tells the caller whether columns derived from this one, such as a
        // number key, have to be refreshed too.
        if (TrimText(old) == value)
            return false;
        f.setAsString(value);
        log(label, old, value);
        return true;
    }

    void plain(int dialogField, int recordField, const char* column, int width, const char* label)
    {
        if (!ruleRuns(dialogField, recordField, column))
            return;
        // Trimmed once more after the cut, since a cut can end on a blank.
        writeText(column, TrimText(TrimAndCut(textField(m_f[recordField]), width)), label);
    }

    void nameLike(int dialogField, int recordField, const char* column, const char* sortColumn, const char* label)
    {
        if (!ruleRuns(dialogField, recordField, column))
            return;
        const QString value = TrimText(TrimAndCut(textField(m_f[recordField]), 200));
        if (value.isEmpty())
            return;
        Field& f = m_item.fieldByName(QLatin1String(column));
        const QString old = f.asString();
        // Names that differ only in the case of a to z count as equal: "roman eagle" does not
        // replace "ROMAN EAGLE", so the user's own capitals survive even with overwrite.
        if (upperAscii(TrimText(old)) == upperAscii(value))
            return;
        const QString name = upperFirst(value);
        f.setAsString(name);
        // The sort column is written together with the name so that the two stay in step. It is
        // built from the value as received and capitalised afterwards, because GetSortName may
        // give a different first word.
        m_item.fieldByName(QLatin1String(sortColumn))
            .setAsString(TrimAndCut(upperFirst(GetSortName(value, m_o.lookups.sortOmitWords)), 200));
        log(label, old, name);
    }

    void country()
    {
        if (!ruleRuns(ufCountry, 2, "COU_ID"))
            return;
        // The country is found by its decoded name. One that is not in the lookup list leaves the
        // row untouched; no country is created here.
        const auto it = m_o.lookups.countries.constFind(TrimText(textField(m_f[2])));
        if (it == m_o.lookups.countries.constEnd())
            return;
        Field& id = m_item.fieldByName(QStringLiteral("COU_ID"));
        // The id decides whether the country has changed, and COU_NAME is then rewritten with it
        // so that the two columns name the same country.
        if (!id.isNull() && id.asInteger() == it->id)
            return;
        Field& name = m_item.fieldByName(QStringLiteral("COU_NAME"));
        const QString old = name.asString();
        id.setAsInteger(it->id);
        name.setAsString(it->name);
        log("COUNTRY: ", old, it->name);
    }

    // Unlike the other text rules this one asks neither the chosen fields nor the overwrite
    // option: a number in the record replaces the stored one whenever it differs. The catalogue
    // rules read this column afterwards.
    void colnectCatalogNumber()
    {
        if (isBlank(m_f[4]))
            return;
        writeText("COLNECT_CATALOG_NUMBER", TrimText(TrimAndCut(textField(m_f[4]), 200)), "COLNECT CATALOG NO.: ");
    }

    void worldCoins()
    {
        if (!ruleRuns(ufWorldCoinsNo, 5, "WORLD_COINS_NUMBER"))
            return;
        const QString value = TrimText(TrimAndCut(textField(m_f[5]), 100));
        // The numeric key is recomputed only when the text was really written, so it follows the
        // text.
        if (writeText("WORLD_COINS_NUMBER", value, "WORLD COINS NO.: "))
            m_item.fieldByName(QStringLiteral("WORLD_COINS_NUMBER_K")).setAsInteger(numberKey(value));
    }

    // Takes its value from the COLNECT_CATALOG_NUMBER column of the row, not from the record, so
    // colnectCatalogNumber must have run first. The catalog argument says which catalogue's number
    // is picked out of that text. Columns without a number key pass a null keyColumn.
    void catalogue(int catalog, const char* column, const char* keyColumn, int width, const char* label)
    {
        if (!mayWrite(column))
            return;
        const QString code = TrimText(TrimAndCut(GetCatalogNumber(catalog, current("COLNECT_CATALOG_NUMBER")), width));
        if (code.isEmpty())
            return;
        if (writeText(column, code, label) && keyColumn)
            m_item.fieldByName(QLatin1String(keyColumn)).setAsInteger(numberKey(code));
    }

    // A whole-number field (year, mintage): a value that is no whole number skips the field.
    void integer(int dialogField, int recordField, const char* column, const char* alsoColumn, const char* label)
    {
        if (!ruleRuns(dialogField, recordField, column))
            return;
        const QString text = TrimText(textField(m_f[recordField]));
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        if (!ok || !IsIntegerText(text) || text == QLatin1String("-"))
            return;
        Field& f = m_item.fieldByName(QLatin1String(column));
        const QString old = f.asString();
        // Turning the number back into text lets the comparison and the log work on its plain
        // form, without leading zeros.
        const QString canonical = QString::number(value);
        if (TrimText(old) == canonical)
            return;
        f.setAsLargeInt(value);
        // The second column receives the same number, but only when the first one changed; its own
        // content is not compared.
        if (alsoColumn)
            m_item.fieldByName(QLatin1String(alsoColumn)).setAsLargeInt(value);
        log(label, old, canonical);
    }

    void date(int dialogField, int recordField, const char* column, const char* label)
    {
        if (!ruleRuns(dialogField, recordField, column))
            return;
        const QDate value = dateOf(TrimText(textField(m_f[recordField])));
        if (!value.isValid())
            return;
        Field& f = m_item.fieldByName(QLatin1String(column));
        // The null test comes first so that an empty column is not compared as if it held a date.
        if (!f.isNull() && f.asDate() == value)
            return;
        const QString old = f.isNull() ? QString() : f.asDate().toString(QStringLiteral("yyyy-MM-dd"));
        f.setValue(value);
        log(label, old, value.toString(QStringLiteral("yyyy-MM-dd")));
    }

    void currency()
    {
        if (!ruleRuns(ufCurrency, 11, "CURRENCY"))
            return;
        QString value = TrimText(TrimAndCut(textField(m_f[11]), 150));
        // One leading hyphen is dropped, so "-Euro" is stored as "Euro". A value of just "-"
        // becomes empty, and writeText then leaves the column alone.
        if (value.startsWith(QLatin1Char('-')))
            value.remove(0, 1);
        writeText("CURRENCY", value, "CURRENCY: ");
    }

    void denomination()
    {
        if (!ruleRuns(ufDenomination, 12, "DENOMINATION"))
            return;
        const QString value = TrimText(TrimAndCut(textField(m_f[12]), 50));
        if (!writeText("DENOMINATION", value, "DENOMINATION: "))
            return;
        // DENOMINATION_SORT holds the number behind the text, for ordering by value. Commas are
        // removed as grouping characters, so "1,000" at this point is read as 1000. A text that
        // gives no number leaves the sort column as it was.
        const QString number = TrimText(FractionTextToNumber(value).remove(QLatin1Char(',')));
        if (!IsNumericText(number))
            return;
        bool ok = false;
        const double sort = number.toDouble(&ok);
        if (ok)
            m_item.fieldByName(QStringLiteral("DENOMINATION_SORT")).setAsFloat(sort);
    }

    // Only adds links: keywords the record does not name stay linked, and the overwrite option
    // plays no part. The field holds keyword numbers separated by "|".
    void keywords(DataSet* links)
    {
        if (!m_o.fields.chosen(ufKeywords) || isBlank(m_f[18]) || !links)
            return;
        const QVariant itemId = m_item.fieldByName(QStringLiteral("ID")).value();
        const qint64 id = itemId.toLongLong();
        const QStringList numbers = TrimText(textField(m_f[18])).split(QLatin1Char('|'));
        for (const QString& raw : numbers) {
            const QString number = TrimText(raw);
            bool linked = false;
            // The whole link dataset is searched for each number, including rows posted in this
            // loop, so in "12|15|12" the second 12 finds the link made for the first and adds
            // nothing.
            for (links->first(); !links->eof(); links->next()) {
                if (links->fieldByName(QStringLiteral("COL_ID")).asLargeInt() == id
                    && TrimText(links->fieldByName(QStringLiteral("KEY_UNIQUE_NUMBER")).asString()) == number) {
                    linked = true;
                    break;
                }
            }
            if (linked)
                continue;
            // A number missing from the keyword lookup is passed over; the other numbers are still
            // handled.
            const auto it = m_o.lookups.keywords.constFind(number);
            if (it == m_o.lookups.keywords.constEnd())
                continue;
            links->append();
            links->fieldByName(QStringLiteral("UNIQUE_GUID")).setAsString(NewGuidText());
            links->fieldByName(QStringLiteral("SYNC")).setAsInteger(1);
            links->fieldByName(QStringLiteral("COL_ID")).setValue(itemId);
            links->fieldByName(QStringLiteral("KEY_ID")).setAsInteger(it->id);
            links->fieldByName(QStringLiteral("KEY_UNIQUE_NUMBER")).setAsString(number);
            links->post();
            m_lines += kIndent + QStringLiteral("KEYWORD ADDED: ") + quoted(it->name) + kCrLf;
            changed = true;
        }
    }

    // Reads four neighbouring record fields: the flag, the address, the small picture and the
    // large picture. Called with 19 it uses fields 19 to 22, and with 23 it uses 23 to 26.
    void pictureSide(int flagField, const char* existsColumn, const char* urlColumn, const char* smallColumn,
                     const char* largeColumn, const char* label)
    {
        const QString flag = DecodeQAPIIdentifierField(m_f[flagField]);
        const QString address = DecodeQAPIIdentifierField(m_f[flagField + 1]);
        Field& exists = m_item.fieldByName(QLatin1String(existsColumn));
        Field& url = m_item.fieldByName(QLatin1String(urlColumn));
        const bool haveNone = exists.isNull() || exists.asInteger() == 0;
        // Two cases lead to a write: the record reports a picture and the item has none, or
        // overwrite is on and the address differs. The second case does not ask for the flag, so a
        // record without a picture can get here too.
        const bool take = (flag == QLatin1String("1") && haveNone)
                          || (m_o.overwrite && TrimText(url.asString()) != address);
        if (!take)
            return;
        exists.setAsInteger(1);
        url.setAsString(address);
        if (!isBlank(m_f[flagField + 2]) && !isBlank(m_f[flagField + 3])) {
            m_item.fieldByName(QLatin1String(smallColumn)).setValue(DecodeQAPIPictureField(m_f[flagField + 2]));
            m_item.fieldByName(QLatin1String(largeColumn)).setValue(DecodeQAPIPictureField(m_f[flagField + 3]));
            m_lines += kIndent + QLatin1String(label) + kCrLf;
            changed = true;
        } else {
            // Unless both sizes are present, the values set above are taken back, and the row does
            // not claim a picture or an address. Nothing is logged in this case.
            exists.setAsInteger(0);
            url.setValue(QVariant());
        }
    }

    // An item has one additional picture from the web, recognised by COLNECT_ADD = 1. It is
    // replaced in place when its address changed, or else added and put at the front. The
    // overwrite option is not asked.
    void additionalPicture(DataSet* images)
    {
        if (!m_o.fields.chosen(ufImageAdditional) || !images)
            return;
        const QString picture = TrimText(m_f[35]);
        if (DecodeQAPIIdentifierField(m_f[33]) != QLatin1String("1") || picture.isEmpty()
            || picture == QLatin1String("]"))
            return;
        const QString address = DecodeQAPIIdentifierField(m_f[34]);
        const QVariant itemId = m_item.fieldByName(QStringLiteral("ID")).value();
        const qint64 id = itemId.toLongLong();
        bool found = false;
        // The break leaves the cursor on the matching row; the address test and the edit below
        // depend on that position.
        for (images->first(); !images->eof(); images->next()) {
            if (images->fieldByName(QStringLiteral("COL_ID")).asLargeInt() == id
                && images->fieldByName(QStringLiteral("COLNECT_ADD")).asInteger() == 1) {
                found = true;
                break;
            }
        }
        if (found && TrimText(images->fieldByName(QStringLiteral("COLNECT_ADD_URL")).asString()) == address)
            return;
        if (found) {
            images->edit();
        } else {
            images->append();
            images->fieldByName(QStringLiteral("UNIQUE_GUID")).setAsString(NewGuidText());
            images->fieldByName(QStringLiteral("COL_ID")).setValue(itemId);
            images->fieldByName(QStringLiteral("PRIMAR")).setAsInteger(0);
            // A provisional place: the search below for rows with POS above 0 must not pick up the
            // new row, which receives its final place 1 at the end.
            images->fieldByName(QStringLiteral("POS")).setAsInteger(-1);
        }
        images->fieldByName(QStringLiteral("COLNECT_ADD")).setAsInteger(1);
        if (!isBlank(m_f[34]))
            images->fieldByName(QStringLiteral("COLNECT_ADD_URL")).setAsString(address);
        images->fieldByName(QStringLiteral("IMAGE")).setValue(DecodeQAPIPictureField(m_f[35]));
        images->fieldByName(QStringLiteral("SYNC")).setAsInteger(1);
        images->post();
        m_lines += kIndent + QStringLiteral("IMAGE ADDITIONAL ADDED") + kCrLf;
        changed = true;
        // A replaced picture keeps its place, so the renumbering is for new rows only.
        if (found)
            return;
        // The new picture comes first; the item's others move down one place, highest first.
        const auto added = images->bookmark();
        // Rows are collected first and edited afterwards, so the scan is not disturbed by its own
        // changes.
        QList<QPair<int, DataSet::Bookmark>> others;
        for (images->first(); !images->eof(); images->next()) {
            if (images->fieldByName(QStringLiteral("COL_ID")).asLargeInt() == id
                && images->fieldByName(QStringLiteral("POS")).asInteger() > 0)
                others.append({images->fieldByName(QStringLiteral("POS")).asInteger(), images->bookmark()});
        }
        // With places 1, 2 and 3 the order 3 to 4, 2 to 3, 1 to 2 never gives two pictures the
        // same place; starting from 1 would collide with the existing 2.
        std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [pos, mark] : others) {
            images->gotoBookmark(mark);
            images->edit();
            images->fieldByName(QStringLiteral("POS")).setAsInteger(pos + 1);
            images->post();
        }
        // The moves have left the cursor on another row, so the new picture has to be found again
        // by its bookmark.
        images->gotoBookmark(added);
        images->edit();
        images->fieldByName(QStringLiteral("POS")).setAsInteger(1);
        images->post();
    }

private:
    DataSet& m_item;
    const QStringList& m_f;
    const TUpdateRunOptions& m_o;
    QString& m_lines;
};

} // namespace

// Turns the choice of period into a number of days, where -1 means no limit. In the first mode it
// is looked up by list position: index 2 gives 30, index 8 gives -1, and an index outside the list
// gives 0.
int UpdateDaysValue(bool AInLast, int ADaysIndex, const QDate& ASince, const QDate& AToday)
{
    if (AInLast) {
        static const int days[kUpdateDaysCount] = {5, 15, 30, 60, 90, 120, 365, 730, -1};
        return ADaysIndex >= 0 && ADaysIndex < kUpdateDaysCount ? days[ADaysIndex] : 0;
    }
    if (!ASince.isValid())
        return 0;
    // A date in the future must not give a negative count: tomorrow would give -1, which
    // SearchRecordsForUpdate takes as "no limit". It gives 0 instead.
    return int(std::max<qint64>(0, ASince.daysTo(AToday)));
}

// AItemNumbers is the comma-joined text of one batch. It goes through QAPIQueryValue like the
// other texts, while the day count is appended as plain digits.
QString BuildUpdateSearchParams(const TQAPIHead& AHead, const QString& AItemNumbers, int ADays)
{
    return QStringLiteral("?&p3=") + QAPIQueryValue(AHead.osVersion) + QStringLiteral("&p4=")
           + QAPIQueryValue(AHead.appVersion) + QStringLiteral("&p5=") + QAPIQueryValue(AItemNumbers)
           + QStringLiteral("&p6=") + QString::number(ADays);
}

// The same first parameters as the search, but here p5 is the day count and p6 the number of
// records.
QString BuildUpdateLogParams(const TQAPIHead& AHead, int ADays, int ACount)
{
    return QStringLiteral("?&p3=") + QAPIQueryValue(AHead.osVersion) + QStringLiteral("&p4=")
           + QAPIQueryValue(AHead.appVersion) + QStringLiteral("&p5=") + QString::number(ADays)
           + QStringLiteral("&p6=") + QString::number(ACount);
}

// Gives a complete WHERE clause, ending in a blank, that always leaves out items without a unique
// number. A filter from the main form must itself begin with WHERE and keep any OR in brackets,
// because the last condition is simply joined on with AND. Columns have to use the alias COL of
// UpdateSearchSql.
QString UpdateSearchWhere(TUpdateRecordsChoice AChoice, const QString& AMainFormFilter, const QStringList& ASelectedIds)
{
    QString where;
    switch (AChoice) {
    case TUpdateRecordsChoice::MainForm:
        where = AMainFormFilter;
        break;
    case TUpdateRecordsChoice::All:
        break;
    case TUpdateRecordsChoice::Selected: {
        const QList<qint64> ids = SqlIdList::WholeNumbers(ASelectedIds);
        // No usable id selects nothing rather than everything.
        where = ids.isEmpty() ? QStringLiteral("WHERE (1 = 0)")
                              : QStringLiteral("WHERE (") + SqlIdList::InCondition(QStringLiteral("COL.ID"), ids)
                                    + QStringLiteral(")");
        break;
    }
    }
    if (!TrimText(where).isEmpty())
        return where + QStringLiteral(" AND (COALESCE(COL.UNIQUE_NUMBER, '') <> '') ");
    return QStringLiteral("WHERE (COALESCE(COL.UNIQUE_NUMBER, '') <> '') ");
}

QString UpdateSearchSql(const QString& AWhere)
{
    // ORDER BY is attached without a separator, so AWhere has to end in a blank, as the text from
    // UpdateSearchWhere does.
    return QStringLiteral("SELECT   COL.UNIQUE_NUMBER FROM   CON_COLLECTION COL ") + AWhere
           + QStringLiteral("ORDER BY   COL.UNIQUE_NUMBER ");
}

// Keeps the pieces made of the digits 0 to 9 only, in the order received and with repeats: "101;
// x7;;205" gives 101 and 205. An error text in place of a list therefore yields few or no numbers
// rather than failing.
QStringList ParseUpdateSearchReply(const QString& ADecoded)
{
    QStringList numbers;
    const QString text = TrimText(ADecoded);
    if (text.isEmpty())
        return numbers;
    for (const QString& raw : text.split(QLatin1Char(';'))) {
        const QString piece = TrimText(raw);
        const bool digits = !piece.isEmpty() && std::all_of(piece.begin(), piece.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        if (digits)
            numbers.append(piece);
    }
    return numbers;
}

QStringList UpdateBatches(const QStringList& ANumbers, int ASize)
{
    QStringList batches;
    // A size of 0 or less would keep the loop from advancing, so it counts as 1. Five numbers in
    // batches of two give "1,2", "3,4" and "5"; an empty list gives no batch.
    const int size = std::max(1, ASize);
    for (int i = 0; i < ANumbers.size(); i += size)
        batches.append(ANumbers.mid(i, size).join(QLatin1Char(',')));
    return batches;
}

// The label brings its own colon and blank, so "NAME: " with the values Old and New gives an
// indented NAME: 'Old' --> 'New'.
QString UpdateLogLine(const QString& ALabel, const QString& AOld, const QString& ANew)
{
    return kIndent + ALabel + quoted(AOld) + kArrow + quoted(ANew) + kCrLf;
}

QString UpdateLogItemBlock(const QString& ANumber, const QString& AOldName, const QString& ALines)
{
    // ALines is appended as it is, since each of its lines already carries its indent and line
    // end.
    return ANumber + kIndent + AOldName + kCrLf + ALines;
}

QString UpdateLogHeader(const QString& AHeading, const QList<QPair<QString, QString>>& AGroups)
{
    QString text = AHeading + kCrLf;
    for (const auto& [caption, choice] : AGroups)
        text += caption + QStringLiteral(": ") + choice + kCrLf;
    return text + kCrLf;
}

bool ApplyUpdateRecordToItem(DataSet& AItem, const QStringList& AFields, const TUpdateRunOptions& AOptions,
                             DataSet* AKeywordLinks, DataSet* AImages, QString& ALines)
{
    // The rules index the record directly, up to field 35, so a short record is turned away before
    // any of them runs. ALines then keeps its former content.
    if (AFields.size() < kCatalogRecordFieldCount)
        return false;
    ALines.clear();
    ItemRules r(AItem, AFields, AOptions, ALines);
    r.nameLike(ufName, 1, "NAME", "NAME_SORT", "NAME: ");
    r.country();
    r.nameLike(ufSeries, 3, "SERIES", "SERIES_SORT", "SERIES: ");
    // Has to stay ahead of the four catalogue rules below, which read the number this call may
    // have just stored.
    r.colnectCatalogNumber();
    r.worldCoins();
    r.catalogue(AOptions.mapping.Catalog, "CATALOG_NUMBER", "CATALOG_NUMBER_K", kCatalogNumberWidth, "CATALOG NO.: ");
    r.catalogue(AOptions.mapping.Catalog2, "CATALOG_NUMBER_2", "CATALOG_NUMBER_2_K", kCatalogNumberWidth,
                "CATALOG 2 NO.: ");
    r.catalogue(AOptions.mapping.Custom1, "CUSTOM1", nullptr, kCustomFieldWidth, "CUSTOM 1: ");
    r.catalogue(AOptions.mapping.Custom2, "CUSTOM2", nullptr, kCustomFieldWidth, "CUSTOM 2: ");
    r.integer(ufIssuedYear, 6, "FIRST_ISSUED_YEAR", "ISSUED_YEAR", "FIRST YEAR OF ISSUE: ");
    r.date(ufIssuedDate, 7, "FIRST_ISSUED_DATE", "FIRST DATE OF ISSUE: ");
    r.integer(ufLastIssuedYear, 8, "LAST_ISSUED_YEAR", nullptr, "LAST ISSUED YEAR: ");
    r.date(ufLastIssuedDate, 9, "LAST_ISSUED_DATE", "LAST DATE OF ISSUED: ");
    r.integer(ufMintage, 10, "MINTAGE", nullptr, "MINTAGE: ");
    r.currency();
    r.denomination();
    r.plain(ufDistribution, 13, "DISTRIBUTION", 150, "DISTRIBUTION: ");
    r.plain(ufMint, 14, "MINT", 200, "MINT: ");
    r.plain(ufComposition, 15, "COMPOSITION", 100, "COMPOSITION: ");
    r.plain(ufWeight, 16, "WEIGHT", 50, "WEIGHT: ");
    r.plain(ufDiameter, 17, "DIAMETER", 50, "DIAMETER: ");
    r.keywords(AKeywordLinks);
    // pictureSide does not look at the chosen fields itself, so the choice is tested here for both
    // sides.
    if (AOptions.fields.chosen(ufImage)) {
        r.pictureSide(19, "COLNECT_IMAGE_FRONT_EXISTS", "COLNECT_IMAGE_FRONT_URL", "IMAGE_FRONT_SMALL",
                      "IMAGE_FRONT_LARGE", "IMAGE FRONT ADDED");
        r.pictureSide(23, "COLNECT_IMAGE_BACK_EXISTS", "COLNECT_IMAGE_BACK_URL", "IMAGE_BACK_SMALL",
                      "IMAGE_BACK_LARGE", "IMAGE BACK ADDED");
    }
    r.plain(ufEdge, 29, "EDGE", 100, "EDGE: ");
    r.plain(ufRim, 30, "RIM", 100, "RIM: ");
    r.plain(ufShape, 31, "SHAPE", 100, "SHAPE: ");
    r.plain(ufOrientation, 32, "ORIENTATION", 100, "ORIENTATION: ");
    r.additionalPicture(AImages);
    return r.changed;
}

// Repeats the request until it succeeds or retryRequest declines; without that callback the first
// failure is final. AReply is assigned only on success.
bool UpdateRequest(const char* APath, const QString& AQuery, TQAPIReplyForm AForm, const TUpdateRunControl& AControl,
                   QString& AReply)
{
    for (;;) {
        try {
            AReply = QAPIGet(QString::fromLatin1(APath), AQuery, AForm);
            return true;
        } catch (const std::exception&) {
            if (!AControl.retryRequest || !AControl.retryRequest())
                return false;
        }
    }
}

// Fills AFound with the numbers worth updating. A false result means that the user stopped or a
// request was given up, and AFound may then hold the finds of earlier batches.
bool SearchRecordsForUpdate(const QStringList& ANumbers, int ADays, const TQAPIHead& AHead,
                            const TUpdateRunControl& AControl, QStringList& AFound)
{
    AFound.clear();
    QStringList pending;
    for (int i = 0; i < ANumbers.size(); ++i) {
        if (AControl.stopConfirmed && AControl.stopConfirmed())
            return false;
        // Without a time limit no request is made, and each number is taken over as it is.
        if (ADays == -1) {
            AFound.append(ANumbers[i]);
        } else {
            pending.append(ANumbers[i]);
            // The second test sends the last, partly filled batch; without it the numbers left
            // over at the end would never be asked for.
            if (pending.size() == kUpdateSearchBatch || i == ANumbers.size() - 1) {
                QString reply;
                if (!UpdateRequest(kPathQAPIReturnRecordsForUpdate,
                                   BuildUpdateSearchParams(AHead, pending.join(QLatin1Char(',')), ADays),
                                   TQAPIReplyForm::Base64, AControl, reply))
                    return false;
                AFound += ParseUpdateSearchReply(Base64DecodeText(reply));
                pending.clear();
            }
        }
        if (AControl.progress)
            AControl.progress(i + 1, int(ANumbers.size()));
    }
    return true;
}
