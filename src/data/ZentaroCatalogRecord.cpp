/*
 * Converts one catalog record, a list of encoded text fields, into a row for the web-search
 * buffer. StoreCatalogRecord reads the fields by fixed position, decodes them, cuts them to their
 * column widths and resolves country, keywords and collection membership through the lookups. The
 * display texts are built last, because they are put together from columns filled earlier.
 * columnValues then hands the row over as a map from column name to value, with null for what is
 * empty or unset.
 */
#include "data/ZentaroCatalogRecord.h"

#include "framework/HvxFunctions.h"
#include "framework/HvxQAPI.h"

namespace {

// Widths of the buffer's text columns.
enum Width : int {
    wUniqueNumber = 9, wName = 200, wNameYear = 250, wCouUniqueNumber = 40, wCouName = 150,
    wSeries = 200, wCatalogCodes = 200, wWorldCoins = 20, wDate = 15, wYear = 4, wDenomination = 150,
    wDenominationShow = 200, wCurrency = 150, wDistribution = 150, wMint = 200, wComposition = 100,
    wWeight = 50, wDiameter = 50, wEdgeRimShape = 100, wUrl = 500, wKeywordsId = 200, wKeywords = 4000,
};

// The width counts QString's UTF-16 units, not bytes.
QString cut(const QString& text, int width) { return text.size() > width ? text.left(width) : text; }

bool isBlank(const QString& field) { return TrimText(field).isEmpty(); }

// The first character in upper case when it is one of "a" to "z"; then trimmed.
QString upperFirst(QString text)
{
    // Only plain ASCII letters are raised, so a name that begins with "é" keeps its case.
    if (!text.isEmpty() && text[0] >= QLatin1Char('a') && text[0] <= QLatin1Char('z'))
        text[0] = text[0].toUpper();
    return TrimText(text);
}

// A name column and its sort name, both with the first letter raised.
void nameAndSort(const QString& field, const QStringList& omitWords, int width, QString& name, QString& sortName)
{
    name = cut(DecodeQAPITextFieldOrEmpty(field), width);
    // The sort name is taken before the first letter of the name is raised, so GetSortName sees
    // the catalog's own spelling together with the omit words.
    sortName = cut(upperFirst(GetSortName(name, omitWords)), width);
    name = upperFirst(name);
}

// The date of a "yyyy-mm-dd" text: characters 1-4, 6-7 and 9-10, each non-empty after trimming,
// joined by "-"; empty for a text of 4 characters or less, or with a part missing.
QString dateOf(const QString& text)
{
    if (text.size() <= 4)
        return QString();
    // The separators are not checked, so "1999/05/17" gives "1999-05-17". For "1999-05" the day is
    // empty and so is the result. Whether the parts form a real date is tested only on insert, in
    // copyDate.
    const QString year = TrimText(text.mid(0, 4)), month = TrimText(text.mid(5, 2)), day = TrimText(text.mid(8, 2));
    if (year.isEmpty() || month.isEmpty() || day.isEmpty())
        return QString();
    return year + QLatin1Char('-') + month + QLatin1Char('-') + day;
}

// The year and date fields of one end of the issue period.
void issuePeriod(const QString& yearField, const QString& dateField, QString& year, QString& show, QString& date)
{
    if (!isBlank(yearField)) {
        const QString value = DecodeQAPITextFieldOrEmpty(yearField);
        year = cut(value, wYear);
        show = cut(value, wDate);
    }
    if (!isBlank(dateField)) {
        const QString value = DecodeQAPITextFieldOrEmpty(dateField);
        // The date replaces the year as the text to show, even when it is incomplete: year "1999"
        // with date "1999-05" shows "1999-05" and leaves the date column empty.
        show = cut(value, wDate);
        date = cut(dateOf(value), wDate);
    }
}

} // namespace

QVariantMap TCatalogRecordRow::columnValues() const
{
    QVariantMap m;
    const auto text = [&m](const char* column, const QString& value) {
        // An empty text becomes a null value, so a reader of the map meets one form of "nothing"
        // instead of two.
        m.insert(QLatin1String(column), value.isEmpty() ? QVariant() : QVariant(value));
    };
    const auto blob = [&m](const char* column, const QByteArray& value) {
        m.insert(QLatin1String(column), value.isEmpty() ? QVariant() : QVariant(value));
    };
    // Null means the record had no usable value. That differs from a stored -1, which for COU_ID
    // means a country number the lookup does not know.
    const auto optional = [&m](const char* column, const auto& value) {
        m.insert(QLatin1String(column), value ? QVariant::fromValue(*value) : QVariant());
    };
    text("ID", ID);
    text("UNIQUE_NUMBER", UNIQUE_NUMBER);
    text("NAME", NAME);
    text("NAME_SORT", NAME_SORT);
    text("NAME_YEAR", NAME_YEAR);
    text("COU_UNIQUE_NUMBER", COU_UNIQUE_NUMBER);
    optional("COU_ID", COU_ID);
    text("COU_NAME", COU_NAME);
    text("SERIES", SERIES);
    text("SERIES_SORT", SERIES_SORT);
    text("CATALOG_CODES", CATALOG_CODES);
    text("WORLD_COINS_NUMBER", WORLD_COINS_NUMBER);
    optional("WORLD_COINS_NUMBER_K", WORLD_COINS_NUMBER_K);
    text("FIRST_ISSUED_DATE", FIRST_ISSUED_DATE);
    text("FIRST_ISSUED_YEAR", FIRST_ISSUED_YEAR);
    text("FIRST_ISSUED_DATE_SHOW", FIRST_ISSUED_DATE_SHOW);
    text("LAST_ISSUED_DATE", LAST_ISSUED_DATE);
    text("LAST_ISSUED_YEAR", LAST_ISSUED_YEAR);
    text("LAST_ISSUED_DATE_SHOW", LAST_ISSUED_DATE_SHOW);
    optional("MINTAGE", MINTAGE);
    text("DENOMINATION", DENOMINATION);
    optional("DENOMINATION_SORT", DENOMINATION_SORT);
    text("DENOMINATION_SHOW", DENOMINATION_SHOW);
    text("CURRENCY", CURRENCY);
    text("DISTRIBUTION", DISTRIBUTION);
    text("MINT", MINT);
    text("COMPOSITION", COMPOSITION);
    text("WEIGHT", WEIGHT);
    text("DIAMETER", DIAMETER);
    text("EDGE", EDGE);
    text("RIM", RIM);
    text("SHAPE", SHAPE);
    text("ORIENTATION", ORIENTATION);
    // The flags are inserted directly, since -1 and false are values here and must not turn into
    // null.
    m.insert(QStringLiteral("IN_COLLECTION"), IN_COLLECTION);
    m.insert(QStringLiteral("IMAGE_FRONT_EXISTS"), IMAGE_FRONT_EXISTS);
    text("IMAGE_FRONT_URL", IMAGE_FRONT_URL);
    blob("IMAGE_FRONT_SMALL", IMAGE_FRONT_SMALL);
    blob("IMAGE_FRONT_LARGE", IMAGE_FRONT_LARGE);
    m.insert(QStringLiteral("IMAGE_BACK_EXISTS"), IMAGE_BACK_EXISTS);
    text("IMAGE_BACK_URL", IMAGE_BACK_URL);
    blob("IMAGE_BACK_SMALL", IMAGE_BACK_SMALL);
    blob("IMAGE_BACK_LARGE", IMAGE_BACK_LARGE);
    m.insert(QStringLiteral("IMAGE_ADD_EXISTS"), IMAGE_ADD_EXISTS);
    text("IMAGE_ADD_URL", IMAGE_ADD_URL);
    blob("IMAGE_ADD", IMAGE_ADD);
    text("KEYWORDS_ID", KEYWORDS_ID);
    text("KEYWORDS", KEYWORDS);
    return m;
}

std::optional<TCatalogRecordRow> StoreCatalogRecord(const QStringList& AFields, const TCatalogLookups& ALookups)
{
    // The positions read below go up to 35 without another check, so the required count must be at
    // least 36. A shorter record gives no row at all.
    if (AFields.size() < kCatalogRecordFieldCount)
        return std::nullopt;
    const QStringList& f = AFields;
    // A text field into a column, only when the field is not blank.
    const auto text = [&f](int index, QString& column, int width) {
        if (!isBlank(f[index]))
            column = cut(DecodeQAPITextFieldOrEmpty(f[index]), width);
    };

    TCatalogRecordRow row;
    // A fresh GUID on each call, so the same record converted twice gives two distinct rows.
    row.ID = NewGuidText();
    text(0, row.UNIQUE_NUMBER, wUniqueNumber);
    if (!isBlank(f[1]))
        nameAndSort(f[1], ALookups.sortOmitWords, wName, row.NAME, row.NAME_SORT);
    if (!isBlank(f[2])) {
        row.COU_UNIQUE_NUMBER = cut(DecodeQAPITextFieldOrEmpty(f[2]), wCouUniqueNumber);
        const auto country = ALookups.countries.constFind(row.COU_UNIQUE_NUMBER);
        if (country != ALookups.countries.cend()) {
            row.COU_ID = country->id;
            row.COU_NAME = cut(country->name, wCouName);
        } else {
            // Marks a country number without a match; COU_NAME stays empty, and WriteCatalogRecord
            // then leaves the item's country alone.
            row.COU_ID = -1;
        }
    }
    if (!isBlank(f[3]))
        nameAndSort(f[3], ALookups.sortOmitWords, wSeries, row.SERIES, row.SERIES_SORT);
    text(4, row.CATALOG_CODES, wCatalogCodes);
    if (!isBlank(f[5])) {
        row.WORLD_COINS_NUMBER = cut(DecodeQAPITextFieldOrEmpty(f[5]), wWorldCoins);
        const QString digits = ExtractDigits(row.WORLD_COINS_NUMBER, true);
        // Nine digits are at most 999999999, which fits an int; ten might not. No digits or too
        // many give -1.
        row.WORLD_COINS_NUMBER_K = digits.size() >= 1 && digits.size() <= 9 ? digits.toInt() : -1;
    }
    issuePeriod(f[6], f[7], row.FIRST_ISSUED_YEAR, row.FIRST_ISSUED_DATE_SHOW, row.FIRST_ISSUED_DATE);
    issuePeriod(f[8], f[9], row.LAST_ISSUED_YEAR, row.LAST_ISSUED_DATE_SHOW, row.LAST_ISSUED_DATE);
    if (!isBlank(f[10])) {
        const QString mintage = DecodeQAPITextFieldOrEmpty(f[10]);
        bool ok = false;
        const qint64 value = mintage.toLongLong(&ok);
        // Anything but a plain whole number leaves the mintage unset: "1,000" fails because
        // toLongLong takes no group separators.
        if (ok && IsIntegerText(mintage))
            row.MINTAGE = value;
    }
    if (!isBlank(f[11])) {
        QString currency = DecodeQAPITextFieldOrEmpty(f[11]);
        // Drops one leading hyphen and then the space after it: "- Euro" becomes "Euro".
        if (currency.startsWith(QLatin1Char('-')))
            currency.remove(0, 1);
        row.CURRENCY = cut(TrimText(currency), wCurrency);
    }
    if (!isBlank(f[12])) {
        row.DENOMINATION = cut(DecodeQAPITextFieldOrEmpty(f[12]), wDenomination);
        // Commas are removed as group separators, so "1,000" counts as 1000. A denomination that
        // is not numeric keeps its text but gets no sort value.
        const QString number = TrimText(FractionTextToNumber(row.DENOMINATION).remove(QLatin1Char(',')));
        if (IsNumericText(number)) {
            bool ok = false;
            const double value = number.toDouble(&ok);   // "." is the decimal separator
            if (ok)
                row.DENOMINATION_SORT = value;
        }
    }
    text(13, row.DISTRIBUTION, wDistribution);
    text(14, row.MINT, wMint);
    text(15, row.COMPOSITION, wComposition);
    text(16, row.WEIGHT, wWeight);
    text(17, row.DIAMETER, wDiameter);
    text(18, row.KEYWORDS_ID, wKeywordsId);
    if (!row.KEYWORDS_ID.isEmpty()) {
        QString names;
        for (const QString& number : row.KEYWORDS_ID.split(QLatin1Char('|'))) {
            const auto keyword = ALookups.keywords.constFind(number);
            // Unknown numbers are left out of the names but stay in KEYWORDS_ID: if 8 is unknown,
            // "3|8|5" yields the names of 3 and 5, joined by a comma.
            if (keyword == ALookups.keywords.cend())
                continue;
            if (!names.isEmpty())
                names += QLatin1String(", ");
            names += keyword->name;
        }
        row.KEYWORDS = cut(names, wKeywords);
    }

    // Front and back: the flag "1" with both forms present; the address is kept either way.
    const auto picture = [&](int flag, int url, int small, int large, bool& exists, QString& address,
                             QByteArray& smallForm, QByteArray& largeForm) {
        exists = DecodeQAPIIdentifierField(f[flag]) == QLatin1String("1");
        if (!exists)
            return;
        text(url, address, wUrl);
        if (!isBlank(f[small]) && !isBlank(f[large])) {
            smallForm = DecodeQAPIPictureField(f[small]);
            largeForm = DecodeQAPIPictureField(f[large]);
        } else {
            // A side with only one of its two forms counts as having no picture, so a set flag
            // means that both fields were filled. copySide does not copy the address that was
            // kept, because it stops at the flag.
            exists = false;
        }
    };
    // Each side takes four fields in a row: flag, address, small form, large form.
    picture(19, 20, 21, 22, row.IMAGE_FRONT_EXISTS, row.IMAGE_FRONT_URL, row.IMAGE_FRONT_SMALL, row.IMAGE_FRONT_LARGE);
    picture(23, 24, 25, 26, row.IMAGE_BACK_EXISTS, row.IMAGE_BACK_URL, row.IMAGE_BACK_SMALL, row.IMAGE_BACK_LARGE);

    text(29, row.EDGE, wEdgeRimShape);
    text(30, row.RIM, wEdgeRimShape);
    text(31, row.SHAPE, wEdgeRimShape);
    text(32, row.ORIENTATION, wEdgeRimShape);

    const QString additional = TrimText(f[35]);
    // Three conditions must hold: the flag is "1", the picture field is not blank, and it is not a
    // lone "]". insertAdditionalPicture reads the picture on the strength of this flag alone.
    if (DecodeQAPIIdentifierField(f[33]) == QLatin1String("1") && !additional.isEmpty()
        && additional != QLatin1String("]")) {
        row.IMAGE_ADD_EXISTS = true;
        text(34, row.IMAGE_ADD_URL, wUrl);
        row.IMAGE_ADD = DecodeQAPIPictureField(additional);
    }

    // "Penny" with 1971 and 1980 gives "Penny  (1971 - 1980)"; without a last year it gives "Penny
    // (1971 - )". At most 200 + 4 + 4 characters and 7 of punctuation make 215, within the width
    // of 250.
    if (!TrimText(row.NAME).isEmpty())
        row.NAME_YEAR = cut(row.NAME + QLatin1String("  (") + row.FIRST_ISSUED_YEAR + QLatin1String(" - ")
                                + row.LAST_ISSUED_YEAR + QLatin1Char(')'),
                            wNameYear);
    if (!TrimText(row.DENOMINATION).isEmpty())
        row.DENOMINATION_SHOW = row.DENOMINATION;
    // "5" and "Cent" give "5 Cent". Without a denomination the outer trim removes the leading
    // space and leaves "Cent". Two long texts can exceed the column, hence the cut that follows.
    if (!TrimText(row.CURRENCY).isEmpty())
        row.DENOMINATION_SHOW = TrimText(TrimText(row.DENOMINATION_SHOW) + QLatin1Char(' ') + TrimText(row.CURRENCY));
    row.DENOMINATION_SHOW = cut(row.DENOMINATION_SHOW, wDenominationShow);
    // Compared in the decoded and cut form of UNIQUE_NUMBER, so the set has to hold the numbers in
    // that form. A later insert can set the buffer's value to 1.
    row.IN_COLLECTION = ALookups.collectionNumbers.contains(row.UNIQUE_NUMBER) ? 1 : -1;
    return row;
}
