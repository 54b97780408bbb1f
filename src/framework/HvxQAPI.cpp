/*
 * Builds the query strings of a web interface, checks and splits its replies, and decodes single
 * fields. A reply is meant to pass CheckQAPIReplyStatus and CheckQAPIReplyForm first, which throw
 * EHttpError; the parsers then cut the text into rows or values without reporting malformed input,
 * and the Decode functions turn one field into text or picture bytes. Builders that take a
 * TQAPIHead depend on their arguments alone, while their twins without one fill it from Settings
 * through CurrentQAPIHead. Nothing is remembered between calls.
 */
#include "framework/HvxQAPI.h"

#include "framework/HvxFunctions.h"
#include "framework/HvxSettings.h"

#include <QCoreApplication>
#include <QUrl>

#include <array>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("HvxQAPI", text); }

// The trimmed text split at the delimiter: nothing for an empty text, otherwise every piece
// between delimiters, also empty ones.
void splitStrict(const QString& text, QStringList& list, QChar delimiter)
{
    list.clear();
    const QString trimmed = TrimText(text);
    // Splitting an empty text with KeepEmptyParts would give one empty piece, so a blank text has
    // to leave here to give an empty list. "a;;b" gives three pieces, the middle one empty.
    if (trimmed.isEmpty())
        return;
    list = trimmed.split(delimiter, Qt::KeepEmptyParts);
}

// "&" + key + "=" + value: the head keys, the language, the page and the flags.
QString keyValue(const char* key, const QString& value)
{
    // A blank value keeps its equals sign here ("&p3="), whereas optionalKey writes the bare
    // "&p3".
    return QLatin1Char('&') + QLatin1String(key) + QLatin1Char('=') + QAPIQueryValue(value);
}

// An optional key: bare when its value is blank.
QString optionalKey(const char* key, const QString& value)
{
    const QString trimmed = TrimText(value);
    if (trimmed.isEmpty())
        return QLatin1Char('&') + QLatin1String(key);
    return keyValue(key, trimmed);
}

// "?" and the common head.
QString head(const TQAPIHead& h)
{
    return QLatin1Char('?') + keyValue("p3", h.osVersion) + keyValue("p4", h.appVersion);
}

// The keys p5 to p9, which carry nothing in this version.
QLatin1String emptyKeys() { return QLatin1String("&p5&p6&p7&p8&p9"); }

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

bool isBase64Char(QChar c)
{
    // The ranges are spelled out because the letter tests of QChar also accept letters outside
    // ASCII.
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/';
}

bool isBase64Text(const QString& text)
{
    // The empty text passes this test and the whole check. A line break inside the text fails,
    // although DecodeQAPIPictureField would skip it.
    if (text.size() % 4 != 0)
        return false;
    qsizetype end = text.size();
    // At most two "=" are taken off the end: "QQ==" leaves "QQ" and passes, "Q===" leaves "Q=" and
    // fails in the loop below.
    for (int pad = 0; pad < 2 && end > 0 && text[end - 1] == QLatin1Char('='); ++pad)
        --end;
    for (qsizetype i = 0; i < end; ++i)
        if (!isBase64Char(text[i]))
            return false;
    return true;
}

// A whole number in decimal (an optional "-", then digits), read into `value`.
bool readWholeNumber(const QString& text, int& value)
{
    const QString t = TrimText(text);
    // IsIntegerText also accepts "-" alone, which is no number, so it is ruled out separately.
    if (t.isEmpty() || !IsIntegerText(t) || t == QLatin1String("-"))
        return false;
    bool ok = false;
    // A number beyond the range of int, such as 3000000000, sets ok to false and value to 0;
    // callers must not use value after a false result.
    value = t.toInt(&ok);
    return ok;
}

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The token "null" at i, not part of a longer word.
bool nullTokenAt(const QString& text, qsizetype i)
{
    // The view is cut at the end of the text, so fewer than four remaining characters simply do
    // not match. The tests on both neighbours keep "nullable" and "xnull" as ordinary text.
    if (!QStringView(text).mid(i, 4).startsWith(QLatin1String("null")))
        return false;
    if (i > 0 && isWordChar(text[i - 1]))
        return false;
    return i + 4 >= text.size() || !isWordChar(text[i + 4]);
}

} // namespace

// ---- Query strings ---------------------------------------------------------------------------

TQAPIHead CurrentQAPIHead()
{
    return TQAPIHead{Settings->OSVersion, Settings->AppVersion, GetLanguageCode(Settings->ApplicationLanguage)};
}

QString QAPIQueryValue(const QString& AValue)
{
    // The value is trimmed and encoded as UTF-8 bytes, with commas left as they are: "a b,c"
    // becomes "a%20b,c". The encoded text is pure ASCII, so fromLatin1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(TrimText(AValue), QByteArrayLiteral(",")));
}

QString BuildQAPIParams3(const QString& ACountry, const QString& AKeywords, const QString& AYears)
{
    // There is no head here, so p1 to p3 carry the search terms themselves; in the builders with a
    // head, p3 and p4 are the versions.
    return QLatin1Char('?') + optionalKey("p1", ACountry) + optionalKey("p2", AKeywords) + optionalKey("p3", AYears);
}

QString BuildQAPISearchParams(const TQAPIHead& AHead, const QString& ACountry, const QString& AKeywords,
                              const QString& AYears, bool AAdditionalImages, int APage)
{
    // The key numbers have their meaning per request: p10 is the language here but the item
    // numbers in BuildQAPIImageParams. With versions 10 and 5, language "en", keyword "coin", page
    // 1 and no extra images the result is
    // "?&p3=10&p4=5&p5&p6&p7&p8&p9&p10=en&p11&p12=coin&p13&p14=1&p15=0".
    return head(AHead) + emptyKeys() + keyValue("p10", AHead.languageCode) + optionalKey("p11", ACountry)
         + optionalKey("p12", AKeywords) + optionalKey("p13", AYears) + keyValue("p14", QString::number(APage))
         + keyValue("p15", flag(AAdditionalImages));
}

QString BuildQAPISearchParams(const QString& ACountry, const QString& AKeywords, const QString& AYears,
                              bool AAdditionalImages, int APage)
{
    return BuildQAPISearchParams(CurrentQAPIHead(), ACountry, AKeywords, AYears, AAdditionalImages, APage);
}

QString BuildQAPIRecordParams(const TQAPIHead& AHead, const QString& AItemNumbers, bool AAdditionalImages)
{
    return head(AHead) + emptyKeys() + keyValue("p10", AHead.languageCode) + optionalKey("p11", AItemNumbers)
         + keyValue("p12", flag(AAdditionalImages));
}

QString BuildQAPIRecordParams(const QString& AItemNumbers, bool AAdditionalImages)
{
    return BuildQAPIRecordParams(CurrentQAPIHead(), AItemNumbers, AAdditionalImages);
}

QString BuildQAPIAccountParams(const TQAPIHead& AHead, const QString& AUserName, const QString& AListName)
{
    // Account requests use p5 and p6 themselves, so emptyKeys must not be added here.
    return head(AHead) + optionalKey("p5", AUserName) + optionalKey("p6", AListName);
}

QString BuildQAPIAccountParams(const QString& AUserName, const QString& AListName)
{
    return BuildQAPIAccountParams(CurrentQAPIHead(), AUserName, AListName);
}

QString BuildQAPIAccountPageParams(const TQAPIHead& AHead, const QString& AUserName, int ANumber)
{
    return head(AHead) + optionalKey("p5", AUserName) + keyValue("p6", QString::number(ANumber));
}

QString BuildQAPIAccountPageParams(const QString& AUserName, int ANumber)
{
    return BuildQAPIAccountPageParams(CurrentQAPIHead(), AUserName, ANumber);
}

QString BuildQAPIImageParams(const TQAPIHead& AHead, const QString& AItemNumbers)
{
    return head(AHead) + emptyKeys() + keyValue("p10", AItemNumbers);
}

QString BuildQAPIImageParams(const QString& AItemNumbers)
{
    return BuildQAPIImageParams(CurrentQAPIHead(), AItemNumbers);
}

// ---- Replies -----------------------------------------------------------------------------------

void ParseQAPIList(const QString& AText, QStringList& AList)
{
    // The reply's structure is written with "[", "]", ";" and "|" only, and none of them occurs
    // inside a field. So the reply is read as runs of these characters between plain spans:
    // every replacement below ("];[" -> ";", then "|[[", "];]|", "[[" and "]]" deleted, each on
    // the result of the one before) only ever meets the characters of one run, and the pieces
    // between the ";" that remain are the rows. This gives exactly what the replacements on the
    // whole text would, without copying a page of pictures for each of them.
    AList.clear();
    // Example: "[[a,b];[c,d]]" starts with the run "[[", which vanishes; "a,b" goes into the row;
    // the run "];[" shrinks to ";" and closes it; "c,d" follows, and the final "]]" vanishes. The
    // rows are "a,b" and "c,d".
    const QStringView text(AText);
    const qsizetype n = text.size();
    const auto special = [](QChar c) {
        const char16_t u = c.unicode();
        return u == '[' || u == ']' || u == ';' || u == '|';
    };
    QString row;
    qsizetype i = 0;
    while (i < n) {
        qsizetype j = i;
        while (j < n && !special(text[j]))
            ++j;
        row.append(text.mid(i, j - i));
        if (j >= n)
            break;
        qsizetype k = j;
        while (k < n && special(text[k]))
            ++k;
        QString run = text.mid(j, k - j).toString();
        // The order matters: the row separator must become ";" before the bracket pairs are
        // deleted, and the two forms with "|" must go before "[[" and "]]" can take part of them
        // away.
        run.replace(QStringLiteral("];["), QStringLiteral(";"));
        run.remove(QStringLiteral("|[["));
        run.remove(QStringLiteral("];]|"));
        run.remove(QStringLiteral("[["));
        run.remove(QStringLiteral("]]"));
        for (QChar c : std::as_const(run)) {
            if (c == QLatin1Char(';')) {
                AList << row;
                row = QString();
            } else {
                row += c;
            }
        }
        i = k;
    }
    // No ";" follows the last row, so it is added here. An empty text therefore yields one empty
    // row, which the end of the function takes out again.
    AList << row;
    // The text as a whole is trimmed: the start of the first row and the end of the last.
    QString& first = AList.first();
    qsizetype b = 0;
    while (b < first.size() && first[b].unicode() <= 0x20)
        ++b;
    if (b > 0)
        first.remove(0, b);
    // With a single row this is the same string as the first, already shortened at its start;
    // hence its size is read only now.
    QString& last = AList.last();
    qsizetype e = last.size();
    while (e > 0 && last[e - 1].unicode() <= 0x20)
        --e;
    if (e < last.size())
        last.truncate(e);
    if (AList.size() == 1 && AList.first().isEmpty())
        AList.clear();
}

void SplitQAPITwoLists(const QString& AReply, QString& AFirst, QString& ASecond)
{
    // Both halves keep the bar, because ParseQAPIList removes it together with the brackets:
    // "[[a];[b];]|[[c]]" splits into "[[a];[b];]|" and "|[[c]]", which give the rows a, b and c.
    // Without a bar the whole reply goes to the second half.
    const qsizetype bar = AReply.indexOf(QLatin1Char('|'));
    AFirst = bar < 0 ? QString() : AReply.left(bar + 1);
    ASecond = bar < 0 ? AReply : AReply.mid(bar);
}

void ParseQAPIReply(const QString& AText, QStringList& AList)
{
    // Example: [["a",null],["b","c"]] gives the two entries "a","" and "b","c". The quotes and
    // escapes stay in the entries, in the form ParseQAPIJsonRow can take apart.
    AList.clear();
    // Depth 1 is the outer array, 2 an inner one; text outside the inner arrays (the separators
    // between them: ",", ";" or "|") is skipped. An inner array not closed is dropped.
    int depth = 0;
    bool inString = false;
    QString entry;
    const qsizetype n = AText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = AText[i];
        const bool keep = depth >= 2;
        if (inString) {
            if (keep)
                entry += c;
            // A backslash and the character after it are consumed as a pair, so an escaped quote
            // does not end the string. Brackets inside strings never reach the depth count.
            if (c == QLatin1Char('\\') && i + 1 < n) {
                if (keep)
                    entry += AText[i + 1];
                ++i;
            } else if (c == QLatin1Char('"')) {
                inString = false;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            inString = true;
            if (keep)
                entry += c;
        } else if (c == QLatin1Char('[')) {
            // Only the step to depth 2 starts an entry; deeper arrays stay inside it, brackets
            // included.
            if (++depth == 2)
                entry.clear();
            else if (depth > 2)
                entry += c;
        } else if (c == QLatin1Char(']')) {
            if (depth == 2)
                AList << TrimText(entry);
            else if (depth > 2)
                entry += c;
            // A surplus "]" must not push the depth below zero, or the arrays after it would be
            // counted one level too low.
            if (depth > 0)
                --depth;
        } else if (keep) {
            if (nullTokenAt(AText, i)) {
                entry += QLatin1String("\"\"");
                // Three characters here and one from the loop step over the whole word.
                i += 3;
            } else {
                entry += c;
            }
        }
    }
}

void ParseQAPIJsonRow(const QString& AText, QStringList& AList)
{
    // Example: "a,b",12,null,"x" gives the four values a,b then 12, an empty one and x. The comma
    // inside the quotes does not separate.
    AList.clear();
    const QString text = TrimText(AText);
    if (text.isEmpty())
        return;
    QString value;
    bool inString = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (inString) {
            if (c == QLatin1Char('\\') && i + 1 < n) {
                if (text[i + 1] == QLatin1Char('"'))
                    value += QLatin1String("\\u0022");
                else
                    value += QStringView(text).mid(i, 2);
                ++i;
            } else if (c == QLatin1Char('"')) {
                inString = false;
            } else {
                value += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            inString = true;
        } else if (c == QLatin1Char(',')) {
            AList << value;
            value.clear();
        } else if (c == QLatin1Char('[') || c == QLatin1Char(']')) {
            // the brackets of the array itself
        } else if (nullTokenAt(text, i)) {
            // Nothing is added to the value, so null and an empty string both come out as empty
            // text.
            i += 3;
        } else if (c.unicode() > 0x20) {
            value += c;   // a bare value (a number, true, false)
        }
    }
    // The last value has no comma behind it. A text ending in a comma therefore gives one more,
    // empty value.
    AList << value;
}

// ---- Fields --------------------------------------------------------------------------------------

QString DecodeQAPITextField(const QString& AField)
{
    // The order is fixed: the Base64 layer is the outer one, and the trim comes last so that it
    // also catches blanks that appear only after decoding.
    return TrimText(DecodeWebText(Base64DecodeText(AField)));
}

QString DecodeQAPITextFieldOrEmpty(const QString& AField)
{
    // Only a conversion error turns into the empty text; other exceptions still reach the caller.
    try {
        return DecodeQAPITextField(AField);
    } catch (const EConvertError&) {
        return QString();
    }
}

QString DecodeQAPIIdentifierField(const QString& AField)
{
    // Unlike a text field, an identifier does not go through DecodeWebText.
    return TrimText(Base64DecodeText(AField));
}

QByteArray DecodeQAPIPictureField(const QString& AField)
{
    // Straight from the text (a picture field is most of a page): six bits per character of the
    // Base64 alphabet, other characters (the padding "=", line breaks) skipped.
    static const auto table = [] {
        std::array<signed char, 128> t{};
        t.fill(-1);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int v = 0; v < 64; ++v)
            t[static_cast<unsigned char>(alphabet[v])] = static_cast<signed char>(v);
        return t;
    }();
    QByteArray out;
    // Four characters give at most three bytes, so this is room enough for the unchecked writes
    // through o; the spare bytes are cut off at the end.
    out.resize(AField.size() * 3 / 4 + 3);
    char* o = out.data();
    quint32 bits = 0;
    int count = 0;
    for (const QChar c : AField) {
        const char16_t u = c.unicode();
        // The range test must come first, since the table has only 128 entries.
        if (u >= 128 || table[u] < 0)
            continue;
        // Old bits may fall off the top: count never exceeds 12, so only the lowest 12 bits are
        // read. "TWFu" brings count to 6, 12, 10 and 8 and writes a byte at each of the last
        // three, giving "Man".
        bits = (bits << 6) | quint32(table[u]);
        count += 6;
        if (count >= 8) {
            count -= 8;
            *o++ = static_cast<char>((bits >> count) & 0xFF);
        }
    }
    // Up to six bits left over are dropped: "TQ==" carries 12 bits and gives one byte.
    out.truncate(o - out.constData());
    return out;
}

// ---- Checks ----------------------------------------------------------------------------------

void CheckQAPIReplyStatus(int AStatus)
{
    // Redirects (3xx) count as errors too, as does a status of 0.
    if (AStatus < 200 || AStatus > 299)
        throw EHttpError(tr("The server answered with the error %1.").arg(AStatus));
}

QString CheckQAPIReplyForm(const QString& ABody, TQAPIReplyForm AForm)
{
    // The caller gets this trimmed text back, not the body as received. Form Text accepts
    // anything; List, TwoLists and Base64 accept an empty reply, while Count rejects it with a
    // message of its own.
    const QString text = TrimText(ABody);
    bool ok = true;
    switch (AForm) {
    case TQAPIReplyForm::Text:
        break;
    case TQAPIReplyForm::List:
        ok = text.isEmpty() || IsQAPIListReply(text);
        break;
    case TQAPIReplyForm::TwoLists:
        // The closing brackets are required so that a reply cut off on the way is refused instead
        // of being parsed as a shorter list.
        ok = text.isEmpty()
          || ((text.startsWith(QLatin1String("[[")) || text.startsWith(QLatin1String("|[[")))
              && text.endsWith(QLatin1String("]]")));
        break;
    case TQAPIReplyForm::Base64:
        ok = isBase64Text(text);
        break;
    case TQAPIReplyForm::Count: {
        if (text.isEmpty())
            throw EHttpError(tr("The server sent an empty reply."));
        // The two numbers serve only the check and are dropped.
        int pageSize = 0, count = 0;
        ok = ParseQAPICountReply(text, pageSize, count);
        break;
    }
    }
    if (!ok)
        throw EHttpError(tr("The server's reply could not be read."));
    return text;
}

bool ParseQAPICountReply(const QString& AText, int& APageSize, int& ARecordCount)
{
    const QStringList parts = TrimText(AText).split(QLatin1Char(';'));
    // Parsed into locals first, so that the caller's variables stay untouched when the result is
    // false.
    int pageSize = 0, count = 0;
    if (parts.size() != 2 || !readWholeNumber(parts[0], pageSize) || !readWholeNumber(parts[1], count))
        return false;
    // "20;135" and "20;0" are accepted, "0;5" is not: a page size of zero would be useless for
    // counting pages.
    if (pageSize <= 0 || count < 0)
        return false;
    APageSize = pageSize;
    ARecordCount = count;
    return true;
}

bool IsQAPIListReply(const QString& AText)
{
    const QString trimmed = TrimText(AText);
    return trimmed.size() >= 4 && trimmed.startsWith(QLatin1String("[[")) && trimmed.endsWith(QLatin1String("]]"));
}

void SplitToList(const QString& AText, QStringList& AList, QChar ADelimiter)
{
    splitStrict(AText, AList, ADelimiter);
}

QString GetLanguageCode(int ALanguage)
{
    // No number gives an empty code, so a head from CurrentQAPIHead has a language for p10.
    switch (ALanguage) {
    case 2: return QStringLiteral("sl");
    case 3: return QStringLiteral("es");
    case 4: return QStringLiteral("pt");
    case 5: return QStringLiteral("fr");
    case 8: return QStringLiteral("it");
    case 9: return QStringLiteral("pl");
    case 10: return QStringLiteral("de");
    case 11: return QStringLiteral("ar");
    case 12: return QStringLiteral("zt");
    case 13: return QStringLiteral("nl");
    case 14: return QStringLiteral("ru");
    case 15: return QStringLiteral("bg");
    default: return QStringLiteral("en");  // English, Croatian, Serbian and anything else
    }
}

QString BuildQAPICountListParams(const QString& ACountry, const QString& AKeyword, bool AFull,
                                 const QString& ALanguageCode)
{
    // The names passed in already hold the "&". A value that is blank after trimming leaves the
    // bare name, as in optionalKey.
    auto key = [](const char* name, const QString& value) {
        const QString v = QAPIQueryValue(value);
        return v.isEmpty() ? QString::fromLatin1(name) : QString::fromLatin1(name) + u'=' + v;
    };
    QString query = QStringLiteral("?") + key("&p1", ACountry) + key("&p2", AKeyword);
    // Unlike p1 and p2, these two keys are left out entirely when unused. A blank country, "coin",
    // the full list and "de" give "?&p1&p2=coin&p3=1&p4=de".
    if (AFull)
        query += QStringLiteral("&p3=1");
    if (!ALanguageCode.isEmpty())
        query += QStringLiteral("&p4=") + QAPIQueryValue(ALanguageCode);
    return query;
}

QString CatalogPrefix(int ACatalog)
{
    // The position is the catalogue number, counted from 1: 1 is "Alv", 20 is "RIC". Inserting or
    // sorting entries would shift the numbers behind them.
    static const char* const prefixes[kCatalogCount] = {
        "Alv", "Col", "Cor", "Cru", "Dav", "Fri", "Gad", "Gor", "Gul", "Har", "Hel", "Kle", "Lud",
        "Max", "Men", "Mit", "Mon", "Mor", "MT", "RIC", "Sea", "Tod", "Unu", "Var", "Wal", "Wol"};
    if (ACatalog < 1 || ACatalog > kCatalogCount)
        return {};
    return QString::fromLatin1(prefixes[ACatalog - 1]);
}

QString GetCatalogNumber(int ACatalog, const QString& ACodes)
{
    const QString prefix = CatalogPrefix(ACatalog);
    const QString codes = TrimText(ACodes);
    if (prefix.isEmpty() || codes.isEmpty())
        return {};
    const QString key = prefix + u':';
    // Example: in "Mit:123, RIC:45b" catalogue 16 looks for "Mit:" and reads up to the comma,
    // giving "123"; catalogue 20 finds no further comma and reads to the end, giving "45b". The
    // first match counts, and letter case must agree.
    const qsizetype at = codes.indexOf(key, 0, Qt::CaseSensitive);
    if (at < 0)
        return {};
    const qsizetype from = at + key.size();
    qsizetype to = codes.indexOf(u',', from);
    if (to < 0)
        to = codes.size();
    return TrimText(codes.mid(from, to - from));
}
