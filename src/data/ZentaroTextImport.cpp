/*
 * Turns a delimited text file into rows for collection items, their quantities and their
 * purchases, and saves them in batches. ReadSourceFields reads the heading line and proposes
 * FMapping, which gives each entry of ImportTargetFields a source column or -1. ImportTextRecords
 * then opens the three empty datasets, reads the file line by line and passes each split line to
 * ImportLine, which converts the mapped values and posts the rows in memory. ApplyImportBatch
 * writes what has gathered, new countries and people first, and empties the datasets for the next
 * batch. Target order, FMapping and the key blocks are shared by these steps, so the lookups and
 * datasets must be prepared before the first line.
 */
#include "data/ZentaroTextImport.h"

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroSave.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "platform/data/Query.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>
#include <limits>

namespace {

// SplitImportLine groups on this character whatever qualifier the options name; the chosen
// qualifier is handled afterwards by UnquoteImportValue.
constexpr QChar kDoubleQuote = QLatin1Char('"');
// The test runs after each line, so a batch without large pictures is written when the 501st item
// has been posted.
constexpr int kBatchItems = 500;  // a batch is written once the item list holds more than this
constexpr qint64 kBatchPictureBytes = 128 << 20;  // or once its pictures hold more than this

// The context must be the same as in the CAP macro below, otherwise the captions marked there find
// no translation.
QString tr(const char* text)
{
    return QCoreApplication::translate("TfrmZentaroImportDataFromTXT", text);
}

// Windows-1252 bytes 0x80-0x9F; the other bytes are their own code points. The five bytes the
// code page leaves undefined map to the C1 control of the same number.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Each byte gives exactly one character, so the result can be allocated at full size and left
// uninitialised. Byte 0x80 takes table entry 0, the euro sign U+20AC, while 0xE9 lies outside the
// table and becomes U+00E9.
QString FromCp1252(const QByteArray& ABytes)
{
    // Every position is written by the loop below, which is what makes the uninitialised buffer
    // acceptable.
    QString out(ABytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (const char c : ABytes) {
        const auto b = static_cast<unsigned char>(c);
        *d++ = (b >= 0x80 && b <= 0x9F) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return out;
}

// A strict UTF-8 check that can be fed in pieces: no overlong forms, no surrogates, nothing
// above U+10FFFF, no sequence left open at the end.
struct Utf8Check
{
    // Continuation bytes still expected. It outlives a call of feed(), so a character cut in two
    // by a chunk border is checked as a whole.
    int need = 0;
    quint32 cp = 0;
    // The smallest code point that needs a sequence of the current length; a finished value below
    // it was written in an overlong form.
    quint32 min = 0;
    // Once false it stays false, and the bytes that follow are ignored.
    bool ok = true;

    // Works as a small state machine: a lead byte sets how many bytes must follow, and each
    // continuation byte adds six bits to cp. The bytes E2 82 AC take cp through 0x2 and 0x82 to
    // 0x20AC, where need reaches 0 and the range is tested.
    void feed(const QByteArray& ABytes)
    {
        for (const char ch : ABytes) {
            if (!ok)
                return;
            // Plain char may be signed, and then bytes from 0x80 up would compare as negative
            // numbers.
            const auto b = static_cast<unsigned char>(ch);
            if (need == 0) {
                if (b < 0x80)
                    continue;
                // C0 and C1 are left out because they could only begin overlong forms of ASCII
                // characters; the shortest valid two-byte sequence is C2 80 for U+0080.
                if (b >= 0xC2 && b <= 0xDF) {
                    need = 1, cp = b & 0x1Fu, min = 0x80;
                } else if (b >= 0xE0 && b <= 0xEF) {
                    // E0 80 80 passes this test of the lead byte but ends with cp 0, which is
                    // below 0x800 and is refused when the sequence closes.
                    need = 2, cp = b & 0x0Fu, min = 0x800;
                } else if (b >= 0xF0 && b <= 0xF4) {
                    need = 3, cp = b & 0x07u, min = 0x10000;
                } else {
                    ok = false;
                }
                continue;
            }
            // A byte inside a sequence must have the form 10xxxxxx; an ASCII letter or a new lead
            // byte here makes the text invalid.
            if ((b & 0xC0) != 0x80) {
                ok = false;
                continue;
            }
            cp = (cp << 6) | (b & 0x3Fu);
            // The range can be judged only once the last byte is in, since cp is incomplete until
            // then.
            if (--need == 0 && (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
                ok = false;
        }
    }
    // Ask this after the last piece: ok alone does not notice a text that stops in the middle of a
    // sequence.
    bool valid() const { return ok && need == 0; }
};

// Each line gets a decoder of its own, with no state carried over. That works because CR and LF
// never occur inside a multi-byte UTF-8 sequence, so a cut at a line end cannot split a character.
QString DecodeLine(const QByteArray& ABytes, bool AUtf8)
{
    if (!AUtf8)
        return FromCp1252(ABytes);
    // A byte-order mark inside the file is a character like any other.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(ABytes);
}

// Gives the form "text: 'path'", with the reason on a second line when there is one.
QString FileMessage(const QString& AText, const QString& APath, const QString& AReason)
{
    QString msg = AText + QStringLiteral(": '") + APath + QLatin1Char('\'');
    if (!AReason.isEmpty())
        msg += QStringLiteral("\r\n") + AReason;
    return msg;
}

}  // namespace

// ---- Lines and values -------------------------------------------------------------------

QStringList SplitImportLine(const QString& ALine, QChar ADelimiter)
{
    // Quotes are resolved here: with ";" as delimiter the line a;"b;c";d gives a, b;c and d. Since
    // the line has already been cut at its line end, a quoted value cannot run on into the next
    // line.
    QStringList values;
    const qsizetype n = ALine.size();
    // An empty line has no values at all, not one empty value. The loop below also needs this
    // exit, because it reads the character at i without testing it.
    if (n == 0)
        return values;
    qsizetype i = 0;
    // At the top of each turn i is below n and stands on the first character of a value.
    for (;;) {
        QString value;
        // A quote counts as an opening one only at the very start of a value; in ab"c it is an
        // ordinary character and is kept.
        if (ALine.at(i) == kDoubleQuote) {
            ++i;
            // Without a closing quote the value takes the rest of the line, delimiters included.
            while (i < n) {
                const QChar c = ALine.at(i);
                if (c == kDoubleQuote) {
                    // A doubled quote stands for one quote and does not close the value: "a""b"
                    // gives a"b.
                    if (i + 1 < n && ALine.at(i + 1) == kDoubleQuote) {
                        value += kDoubleQuote;
                        i += 2;
                        continue;
                    }
                    ++i;  // the closing quote
                    break;
                }
                value += c;
                ++i;
            }
        } else {
            // When i already stands on a delimiter, j equals i and the value is empty, so a;;b
            // gives three values.
            qsizetype j = ALine.indexOf(ADelimiter, i);
            if (j < 0)
                j = n;
            value = ALine.mid(i, j - i);
            i = j;
        }
        values << value;
        if (i >= n)
            break;
        // Steps over the delimiter. If it was the last character, an empty value follows it: "a;"
        // gives a and an empty value.
        if (ALine.at(i) == ADelimiter) {
            ++i;
            if (i >= n) {
                values << QString();
                break;
            }
        }
        // Otherwise text follows a closing quote: it starts a value of its own.
    }
    return values;
}

// A space as qualifier means that there is none. With ' as qualifier, 'it''s' becomes it's; a
// value that does not begin with the qualifier is returned unchanged, inner qualifiers included.
QString UnquoteImportValue(const QString& AValue, QChar AQualifier)
{
    if (AQualifier == QLatin1Char(' ') || AValue.isEmpty() || AValue.at(0) != AQualifier)
        return AValue;
    QString inner = AValue.mid(1);
    // The closing qualifier is optional. The test runs on the text after the opening one, so a
    // value made of a single qualifier becomes empty.
    if (!inner.isEmpty() && inner.endsWith(AQualifier))
        inner.chop(1);
    const QString one(AQualifier);
    return inner.replace(one + one, one);
}

// Returns no date, rather than an error, for anything that does not fit AFormat; assignField then
// leaves the field as it is.
std::optional<QDate> ImportDate(const QString& AValue, TImportDateFormat AFormat)
{
    // Measured before trimming. A bare year such as 1999 is not taken as a date.
    if (AValue.size() <= 4)
        return std::nullopt;
    const QString v = TrimText(AValue);
    // QDate does the calendar check, so 31 February gives no date.
    auto make = [](int y, int m, int d) -> std::optional<QDate> {
        const QDate date(y, m, d);
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    };
    switch (AFormat) {
    case TImportDateFormat::DayMonthYear:
    case TImportDateFormat::MonthDayYear: {
        // Day and month may have one or two digits and the year needs four. Each separator may be
        // a dot, slash or dash, independently of the other. The expression is compiled once and
        // kept for later calls.
        static const QRegularExpression re(QStringLiteral("^(\\d{1,2})[./-](\\d{1,2})[./-](\\d{4})$"));
        const QRegularExpressionMatch m = re.match(v);
        if (!m.hasMatch())
            return std::nullopt;
        const int a = m.captured(1).toInt();
        const int b = m.captured(2).toInt();
        const int y = m.captured(3).toInt();
        // 03/04/2020 is 3 April in the first format and 4 March in the second.
        return AFormat == TImportDateFormat::DayMonthYear ? make(y, b, a) : make(y, a, b);
    }
    case TImportDateFormat::DashedDayMonthYear:
    case TImportDateFormat::IsoYearMonthDay: {
        const bool iso = AFormat == TImportDateFormat::IsoYearMonthDay;
        // These two formats are cut at fixed positions: 2020-03-15 has its year at 0, month at 5
        // and day at 8, and 15-03-2020 has its day at 0, month at 3 and year at 6. What follows
        // the date, such as a time, is not looked at.
        const QString d = TrimText(iso ? v.mid(8, 2) : v.mid(0, 2));
        const QString m = TrimText(iso ? v.mid(5, 2) : v.mid(3, 2));
        const QString y = TrimText(iso ? v.mid(0, 4) : v.mid(6, 4));
        if (!IsIntegerText(d) || !IsIntegerText(m) || !IsIntegerText(y))
            return std::nullopt;
        bool okD = false, okM = false, okY = false;
        const int dd = d.toInt(&okD), mm = m.toInt(&okM), yy = y.toInt(&okY);
        if (!okD || !okM || !okY)
            return std::nullopt;
        return make(yy, mm, dd);
    }
    }
    return std::nullopt;
}

// Accepts an optional sign, digits and at most one decimal separator. With "," as separator, 12,5
// gives 12.5, while 1.234,56 gives nothing because the dot is no separator then.
std::optional<double> ImportNumber(const QString& AValue, QChar ADecimalSeparator)
{
    const QString v = AValue.trimmed();
    if (v.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (v.at(0) == QLatin1Char('+') || v.at(0) == QLatin1Char('-')) {
        negative = v.at(0) == QLatin1Char('-');
        ++i;
    }
    QString normal;
    int digits = 0;
    bool separator = false;
    for (; i < v.size(); ++i) {
        const QChar c = v.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            normal += c;
            ++digits;
        } else if (c == ADecimalSeparator && !separator) {
            separator = true;
            normal += QLatin1Char('.');
        } else {
            return std::nullopt;
        }
    }
    // Refuses a lone sign or separator; ",5" has one digit and passes as 0.5.
    if (digits == 0)
        return std::nullopt;
    bool ok = false;
    const double d = normal.toDouble(&ok);
    // A string of digits too long for a double would end as infinity and is refused here.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return negative ? -d : d;
}

// ---- Target fields ----------------------------------------------------------------------

#define CAP(text) QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromTXT", text)

// The order carries meaning: FMapping is aligned with it by index, and AutoMapImportColumns gives
// a column to the first free caption that matches. Inserting or moving an entry therefore changes
// what an existing mapping points to.
const QVector<TImportTargetField>& ImportTargetFields()
{
    using T = TImportTable;
    using F = TImportFieldType;
    // The names are the dataset's column names, used as they stand in fieldByName. The captions
    // are kept untranslated here; ImportTargetCaption translates them.
    static const QVector<TImportTargetField> fields = {
        {"IMAGE_FRONT_LARGE", CAP("Image (Front)"), T::Item, F::Picture},
        {"IMAGE_BACK_LARGE", CAP("Image (Back)"), T::Item, F::Picture},
        {"NAME", CAP("Name"), T::Item, F::Text},
        {"COU_ID", CAP("Country"), T::Item, F::Lookup},
        {"SERIES", CAP("Series"), T::Item, F::Text},
        {"ISSUED_YEAR", CAP("Year of Issue"), T::Item, F::Integer},
        {"DENOMINATION", CAP("Denomination"), T::Item, F::Text},
        {"CURRENCY", CAP("Currency"), T::Item, F::Text},
        {"MINTAGE", CAP("Mintage"), T::Item, F::Integer},
        {"MINT", CAP("Mint"), T::Item, F::Text},
        {"DISTRIBUTION", CAP("Distribution"), T::Item, F::Text},
        {"WORLD_COINS_NUMBER", CAP("World Coins No."), T::Item, F::Text},
        {"CATALOG_NUMBER", CAP("Catalog No."), T::Item, F::Text},
        {"CATALOG_NUMBER_2", CAP("Catalog 2 No."), T::Item, F::Text},
        {"FIRST_ISSUED_YEAR", CAP("First Year of Issue"), T::Item, F::Integer},
        {"FIRST_ISSUED_DATE", CAP("First Date of Issue"), T::Item, F::Date},
        {"LAST_ISSUED_YEAR", CAP("Last Year of Issue"), T::Item, F::Integer},
        {"LAST_ISSUED_DATE", CAP("Last Date of Issue"), T::Item, F::Date},
        {"COMPOSITION", CAP("Composition"), T::Item, F::Text},
        {"COMPOSITION_DETAILS", CAP("Composition Details"), T::Item, F::Text},
        {"WEIGHT", CAP("Weight"), T::Item, F::Text},
        {"DIAMETER", CAP("Diameter"), T::Item, F::Text},
        {"EDGE", CAP("Edge"), T::Item, F::Text},
        {"RIM", CAP("Rim"), T::Item, F::Text},
        {"SHAPE", CAP("Shape"), T::Item, F::Text},
        {"ORIENTATION", CAP("Orientation"), T::Item, F::Text},
        {"MOTIF_OBVERSE", CAP("Motif (Obverse)"), T::Item, F::Text},
        {"MOTIF_REVERSE", CAP("Motif (Reverse)"), T::Item, F::Text},
        {"INDEX_CUSTOM", CAP("Custom Index"), T::Item, F::Text},
        {"PCGS_CODE", CAP("PCGS Code"), T::Item, F::Text},
        {"CUSTOM_CODE", CAP("Custom Code"), T::Item, F::Text},
        {"RARITY_SCALE", CAP("Rarity Scale"), T::Item, F::Text},
        {"FIND_LOCATION", CAP("Find Location"), T::Item, F::Text},
        {"GROUP_NAME", CAP("Group"), T::Item, F::Text},
        {"CUSTOM1", CAP("Custom 1"), T::Item, F::Text},
        {"CUSTOM2", CAP("Custom 2"), T::Item, F::Text},
        {"CUSTOM3", CAP("Custom 3"), T::Item, F::Text},
        {"DESCRIPTION", CAP("Description"), T::Item, F::Text},
        {"NOTE", CAP("Note"), T::Item, F::Text},
        {"CONDITION", CAP("Condition"), T::Quantity, F::Text},
        {"CERTIFIED_BY", CAP("Certified By"), T::Quantity, F::Text},
        {"QUANTITY_HAVE", CAP("Have - Quantity"), T::Quantity, F::Integer},
        {"QUANTITY_WISH", CAP("Wish - Quantity"), T::Quantity, F::Integer},
        {"QUANTITY_TRADE", CAP("Trade - Quantity"), T::Quantity, F::Integer},
        {"QUANTITY_SELL", CAP("Sell - Quantity"), T::Quantity, F::Integer},
        {"VALUE_SELL", CAP("Sell Value"), T::Quantity, F::Decimal},
        {"VALUE_PRICE", CAP("Price"), T::Quantity, F::Decimal},
        {"VALUE_ESTIMATE_VALUE", CAP("Est.Value"), T::Quantity, F::Decimal},
        {"VALUE_CATALOG", CAP("Catalog Value"), T::Quantity, F::Decimal},
        {"VALUE_CATALOG_2", CAP("Catalog Value 2"), T::Quantity, F::Decimal},
        {"LOCATION_ALBUM", CAP("Album"), T::Quantity, F::Text},
        {"LOCATION_ALBUM_PAGE", CAP("Album Page"), T::Quantity, F::Text},
        {"LOCATION1", CAP("Location"), T::Quantity, F::Text},
        {"PURCHASE_DATE", CAP("Purchase Date"), T::Purchase, F::Date},
        {"PURCHASE_QUANTITY", CAP("Purchase Quantity"), T::Purchase, F::Integer},
        {"PURCHASE_VALUE", CAP("Purchase Value"), T::Purchase, F::Decimal},
        {"PEO_ID", CAP("Purchased From"), T::Purchase, F::Lookup},
    };
    return fields;
}

#undef CAP

// Translates at the time of the call, so the static list does not tie the captions to one
// language.
QString ImportTargetCaption(const TImportTargetField& AField)
{
    return tr(AField.caption);
}

// Returns for each target the index of its source column, or -1. The column name must be contained
// in the caption, ignoring case: with the English captions a first column "Year" gets "Year of
// Issue" and a second "Year" gets "First Year of Issue".
QVector<int> AutoMapImportColumns(const QStringList& ATargetCaptions, const QStringList& ASourceNames)
{
    QVector<int> mapping(ATargetCaptions.size(), -1);
    for (int s = 0; s < ASourceNames.size(); ++s) {
        // An empty name has to be skipped below, because every caption contains the empty string.
        const QString name = ASourceNames.at(s).toUpper();
        if (name.isEmpty())
            continue;
        for (int t = 0; t < ATargetCaptions.size(); ++t) {
            if (mapping.at(t) < 0 && ATargetCaptions.at(t).toUpper().contains(name)) {
                // The break gives a source column one target at most, and the test for a negative
                // entry above keeps a target from being taken twice.
                mapping[t] = s;
                break;
            }
        }
    }
    return mapping;
}

// ---- The file ---------------------------------------------------------------------------

TImportTextFile::TImportTextFile(const QString& APath) : m_path(APath), m_file(APath)
{
    // Tested before opening, so that a folder gets its own clear reason and not the system's text
    // for a failed open.
    if (QFileInfo(APath).isDir())
        throw EError(FileMessage(tr("Could not read file"), m_path, tr("The name is a folder.")));
    if (!m_file.open(QIODevice::ReadOnly))
        throw EError(FileMessage(tr("Could not read file"), m_path, m_file.errorString()));
    // The encoding: UTF-8 unless some byte sequence is not.
    Utf8Check check;
    // Reads the file in pieces of 1 MB to settle the encoding before the first line is handed out;
    // the decision holds for the whole file.
    for (;;) {
        const QByteArray chunk = m_file.read(1 << 20);
        if (chunk.isEmpty()) {
            // An empty read means either the end or a failure, and only the file's error state
            // tells them apart.
            if (m_file.error() != QFileDevice::NoError)
                fail();
            break;
        }
        check.feed(chunk);
        if (!check.ok)
            break;
    }
    // False also when the file ends inside a sequence; the lines are then read as Windows-1252. A
    // pure ASCII file counts as UTF-8, which gives the same text either way.
    m_utf8 = check.valid();
    // The check has moved the read position, so reading must start again from the top.
    if (!m_file.seek(0))
        fail();
    // The first piece must be in the buffer before the byte-order mark can be looked for.
    fill();
    if (m_utf8 && m_buffer.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
}

TImportTextFile::~TImportTextFile() = default;

// Throws in every case. fill() depends on that: if this returned, a read error would be taken for
// the end of the file.
void TImportTextFile::fail() const
{
    throw EError(FileMessage(tr("Could not read file"), m_path, m_file.errorString()));
}

// Drops the bytes already used and appends up to 64 KB. This moves the buffer's content and resets
// m_pos, so positions found before the call no longer hold.
void TImportTextFile::fill()
{
    if (m_atEnd)
        return;
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    const QByteArray more = m_file.read(1 << 16);
    if (more.isEmpty()) {
        if (m_file.error() != QFileDevice::NoError)
            fail();
        m_atEnd = true;
        return;
    }
    m_buffer += more;
}

// Cuts at LF, CR or CR LF and leaves the line end out. A last line without a line end is still
// returned, while a file that ends in a line end gives no extra empty line.
bool TImportTextFile::nextRaw(QByteArray& ALine)
{
    ALine.clear();
    for (;;) {
        qsizetype end = -1;
        for (qsizetype k = m_pos; k < m_buffer.size(); ++k) {
            const char c = m_buffer.at(k);
            if (c == '\n' || c == '\r') {
                end = k;
                break;
            }
        }
        if (end >= 0) {
            // A CR at the end of the buffer may be the first half of CR LF.
            if (m_buffer.at(end) == '\r' && end + 1 >= m_buffer.size() && !m_atEnd) {
                // Either more bytes arrive or m_atEnd becomes true, so this cannot loop for ever.
                // The search starts afresh because fill() has moved the positions.
                fill();
                continue;
            }
            ALine = m_buffer.mid(m_pos, end - m_pos);
            qsizetype next = end + 1;
            // Takes CR LF as one line end: in a CR LF b, end is 1 and the next line starts at 3.
            // Otherwise each such pair would add an empty line.
            if (m_buffer.at(end) == '\r' && next < m_buffer.size() && m_buffer.at(next) == '\n')
                ++next;
            m_pos = next;
            return true;
        }
        if (m_atEnd) {
            if (m_pos >= m_buffer.size())
                return false;
            ALine = m_buffer.mid(m_pos);
            m_pos = m_buffer.size();
            return true;
        }
        // No line end in the buffer yet: more is read, and a long line grows the buffer until its
        // end is found.
        fill();
    }
}

// At the end of the file ALine keeps its former content, so the result must be tested before the
// text is used.
bool TImportTextFile::readLine(QString& ALine)
{
    QByteArray raw;
    if (!nextRaw(raw))
        return false;
    ALine = DecodeLine(raw, m_utf8);
    return true;
}

// Applies the same encoding choice and line rules as TImportTextFile to bytes in memory. The bytes
// a LF LF b give a, an empty line and b.
QStringList ImportTextLines(const QByteArray& ABytes)
{
    Utf8Check check;
    check.feed(ABytes);
    const bool utf8 = check.valid();
    // The mark is dropped only from valid UTF-8; in other text the three bytes are ordinary
    // Windows-1252 characters.
    const QByteArray body = utf8 && ABytes.startsWith("\xEF\xBB\xBF") ? ABytes.mid(3) : ABytes;
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype k = 0; k < body.size(); ++k) {
        const char c = body.at(k);
        if (c != '\n' && c != '\r')
            continue;
        lines << DecodeLine(body.mid(start, k - start), utf8);
        if (c == '\r' && k + 1 < body.size() && body.at(k + 1) == '\n')
            ++k;
        start = k + 1;
    }
    if (start < body.size())
        lines << DecodeLine(body.mid(start), utf8);
    return lines;
}

// Counts with the same reader as the import, so the number agrees with the lines readLine
// delivers. The file is read twice here, once for the encoding and once for the lines.
int CountFileLines(const QString& APath)
{
    TImportTextFile file(TrimText(APath));
    int count = 0;
    QString line;
    while (file.readLine(line))
        ++count;
    return count;
}

// ---- The import -------------------------------------------------------------------------

TZentaroTextImport::TZentaroTextImport(const QString& AFormName)
    : m_form(AFormName),
      m_items(std::make_unique<Query>()),
      m_quantities(std::make_unique<Query>()),
      m_purchases(std::make_unique<Query>())
{
    m_items->setObjectName(QStringLiteral("tabCollectionList"));
    m_quantities->setObjectName(QStringLiteral("tabQuantities"));
    m_purchases->setObjectName(QStringLiteral("tabPurchases"));
    // These pointers do not own the datasets; they are valid as long as this object lives.
    tabCollectionList = m_items.get();
    tabQuantities = m_quantities.get();
    tabPurchases = m_purchases.get();
    // tabPurchasesAfterInsert
    tabPurchases->afterInsert = [](DataSet& ds) {
        // Gives a purchase row numbers from the start, for example when only its date is mapped.
        // Mapped values replace them later, and the sum is worked out in ApplyImportBatch.
        ds.fieldByName(QStringLiteral("PURCHASE_QUANTITY")).setValue(0);
        ds.fieldByName(QStringLiteral("PURCHASE_VALUE")).setValue(0.0);
        ds.fieldByName(QStringLiteral("PURCHASE_SUM")).setValue(0.0);
    };
    FMapping.fill(-1, ImportTargetFields().size());
}

TZentaroTextImport::~TZentaroTextImport() = default;

// Uses the caller's showError hook when one is set and the general ShowError otherwise.
void TZentaroTextImport::reportError(const QString& AMessage)
{
    if (showError)
        showError(AMessage);
    else
        ShowError(AMessage);
}

void TZentaroTextImport::ReadSourceFields()
{
    FSourceFields.clear();
    FMapping.fill(-1, ImportTargetFields().size());
    const int n = options.firstDataRow;
    if (n <= 0)
        return;
    TImportTextFile file(TrimText(options.fileName));
    QString line;
    QString columnLine;
    for (int i = 1; i <= n; ++i) {
        if (!file.readLine(line)) {
            // The file is shorter than firstDataRow; columnLine is still empty, so the method ends
            // below with no columns.
            line.clear();
            break;
        }
        if (i == n)
            columnLine = line;
    }
    if (TrimText(columnLine).isEmpty())
        return;
    const QStringList values = SplitImportLine(columnLine, GetDelimiter());
    QStringList names;
    for (int k = 1; k <= values.size(); ++k) {
        const QString& value = values.at(k - 1);
        const QString shown = UnquoteImportValue(value, GetQuoteChar());
        SourceField f;
        f.name = value;
        // A third column reads "Name (Column 3)" when the line holds field names, and "Column 3 -
        // 1999" when it holds a sample value.
        f.caption = options.firstRowContainsFieldNames
            ? QString(shown + QStringLiteral(" (") + tr("Column") + QLatin1Char(' ') + QString::number(k) + QLatin1Char(')'))
            : QString(tr("Column") + QLatin1Char(' ') + QString::number(k) + QStringLiteral(" - ") + shown);
        FSourceFields << f;
        names << value;
    }
    QStringList captions;
    for (const TImportTargetField& t : ImportTargetFields())
        captions << ImportTargetCaption(t);
    // Names are compared with the translated captions, so the proposed mapping depends on the
    // program's language.
    FMapping = AutoMapImportColumns(captions, names);
}

// The condition ID = -1 serves to open each dataset with its columns but no rows. All three use
// FDConnection2, the connection ApplyImportBatch saves them on.
void TZentaroTextImport::OpenImportDataSets()
{
    // The keys come from the generators in blocks (appendWithKey), not row by row.
    Connection* conn = DMZentaro->FDConnection2;
    DMZentaro->DefineDataSet(*tabCollectionList, QStringLiteral("CON_COLLECTION"), QString(),
                             QStringLiteral("SELECT   * FROM   CON_COLLECTION WHERE   ID = -1 "), conn);
    DMZentaro->DefineDataSet(*tabQuantities, QStringLiteral("CON_COLLECTION_QUANTITES"), QString(),
                             QStringLiteral("SELECT   * FROM   CON_COLLECTION_QUANTITES WHERE   ID = -1 "), conn);
    DMZentaro->DefineDataSet(*tabPurchases, QStringLiteral("CON_COLLECTION_PURCHASES"), QString(),
                             QStringLiteral("SELECT   * FROM   CON_COLLECTION_PURCHASES WHERE   ID = -1 "), conn);
    // An empty range, with next above last, makes the first appendWithKey of each table fetch a
    // block.
    for (KeyBlock* b : {&m_itemKeys, &m_quantityKeys, &m_purchaseKeys})
        b->next = 0, b->last = -1;
    tabCollectionList->open();
    tabQuantities->open();
    tabPurchases->open();
}

// Appends a row and gives it the next key of the block, asking the generator once per 512 rows.
// Keys of cancelled rows or of an unfinished block are not used again, so gaps in the IDs are
// normal.
void TZentaroTextImport::appendWithKey(Query& ADataSet, KeyBlock& ABlock)
{
    constexpr int kBlock = 512;
    if (ABlock.next > ABlock.last) {
        ABlock.last = DMZentaro->FDConnection2->generatorNext(ABlock.generator, kBlock);
        // The generator's result is taken as the last key of the block: a result of 1024 gives the
        // keys 513 to 1024.
        ABlock.next = ABlock.last - kBlock + 1;
    }
    ADataSet.append();
    ADataSet.fieldByName(QStringLiteral("ID")).setValue(ABlock.next++);
}

// Builds the name-to-ID tables that assignLookup searches. Runs before the first line and again
// after a failed batch.
void TZentaroTextImport::prepareLookups()
{
    m_countries.clear();
    m_people.clear();
    if (!DMZentaroList)
        return;
    // The whole lists (a list editor may have left the people filtered).
    DMZentaroList->SetDataSetCountry(true);
    DMZentaroList->SetDataSetPeople(true, QString());
    // Names are matched exactly, case included, since they are the hash keys.
    auto index = [](Query& list, QHash<QString, int>& names) {
        const int nameField = list.fieldByName(QStringLiteral("NAME")).index();
        const int idField = list.fieldByName(QStringLiteral("ID")).index();
        // The first row of a name wins, as a search from the top finds it.
        for (int r = list.recordCount() - 1; r >= 0; --r)
            names.insert(list.valueAt(r, nameField).toString(), list.valueAt(r, idField).toInt());
    };
    index(*DMZentaroList->tabCountry, m_countries);
    index(*DMZentaroList->tabPeople, m_people);
}

// Finds the ID for a name and adds the name to its list when it is new. COU_ID goes to the
// countries and any other lookup field to the people.
bool TZentaroTextImport::assignLookup(const TImportTargetField& AField, Query& ADataSet, const QString& AValue)
{
    if (!DMZentaroList)
        return false;
    const bool country = qstrcmp(AField.name, "COU_ID") == 0;
    Query& list = country ? *DMZentaroList->tabCountry : *DMZentaroList->tabPeople;
    QHash<QString, int>& names = country ? m_countries : m_people;
    auto found = names.constFind(AValue);
    int id = 0;
    if (found != names.constEnd()) {
        id = found.value();
    } else {
        Field& name = list.fieldByName(QStringLiteral("NAME"));
        // A name too long for its column is refused before a row is appended; a size of 0 means no
        // limit.
        if (name.size() > 0 && AValue.size() > name.size())
            return false;
        list.append();
        try {
            list.fieldByName(QStringLiteral("NAME")).setValue(AValue);
            // The item row needs this ID at once, although the list itself is not saved until
            // ApplyImportBatch.
            id = list.fieldByName(QStringLiteral("ID")).asInteger();
            list.post();
        } catch (...) {
            CancelChanges(list, false);
            throw;
        }
        // Reached only after the post succeeded. The next line with the same name finds it here
        // and adds no second row, and the flag below tells ApplyImportBatch which list to save.
        names.insert(AValue, id);
        (country ? FbNewCountry : FbNewPeople) = true;
    }
    // A country is stored twice in the item, as the ID here and as its name in COU_NAME.
    ADataSet.fieldByName(QString::fromLatin1(AField.name)).setValue(id);
    if (country)
        ADataSet.fieldByName(QStringLiteral("COU_NAME")).setValue(AValue);
    return true;
}

// Converts one value and stores it. The result tells ImportLine whether the value is reason enough
// to keep the row; false does not always mean that nothing was stored.
bool TZentaroTextImport::assignField(const TImportTargetField& AField, Query& ADataSet, const QString& AValue)
{
    const QString fieldName = QString::fromLatin1(AField.name);
    Field& field = ADataSet.fieldByName(fieldName);
    switch (AField.type) {
    case TImportFieldType::Text: {
        // Text that is too long is refused as a whole, not shortened.
        if (field.size() > 0 && AValue.size() > field.size())
            return false;
        field.setValue(AValue);
        if (fieldName == QLatin1String("WORLD_COINS_NUMBER") || fieldName == QLatin1String("CATALOG_NUMBER")
            || fieldName == QLatin1String("CATALOG_NUMBER_2")) {
            // The number's digits also go into a companion column with the suffix _K. Without
            // digits that fit an int the text set above remains, but the value does not count
            // towards keeping the row.
            bool ok = false;
            const int key = ExtractDigits(AValue, true).toInt(&ok);
            if (!ok)
                return false;
            ADataSet.fieldByName(fieldName + QStringLiteral("_K")).setValue(key);
        }
        return true;
    }
    case TImportFieldType::Lookup:
        return assignLookup(AField, ADataSet, AValue);
    case TImportFieldType::Date: {
        const std::optional<QDate> date = ImportDate(AValue, options.dateFormat);
        if (!date)
            return false;
        field.setValue(*date);
        return true;
    }
    case TImportFieldType::Picture: {
        const QString path = TrimText(AValue);
        if (!QFileInfo(path).isFile())
            return false;
        JpegImage jpeg;
        LoadImageFileAsJpeg(path, jpeg);
        if (jpeg.isEmpty())
            return false;
        field.setValue(jpeg.data());
        // Counts towards kBatchPictureBytes, which limits how much picture data waits in memory
        // between two saves.
        m_batchPictureBytes += jpeg.data().size();  // the small twin shares the bytes
        const QString small = fieldName == QLatin1String("IMAGE_FRONT_LARGE") ? QStringLiteral("IMAGE_FRONT_SMALL")
                                                                              : QStringLiteral("IMAGE_BACK_SMALL");
        ADataSet.fieldByName(small).setValue(jpeg.data());
        return false;  // a picture alone makes no row
    }
    case TImportFieldType::Integer: {
        const std::optional<double> number = ImportNumber(AValue, options.decimalSeparator);
        if (!number)
            return false;
        // Decimals are cut off towards zero: 12.9 becomes 12 and -12.9 becomes -12.
        const double whole = std::trunc(*number);
        // The largest size the column can take, used for both signs. 9.2e18 lies just below the
        // qint64 maximum, so the cast further down cannot overflow.
        const double limit = field.dataType() == DataType::LargeInt ? 9.2e18
                             : field.dataType() == DataType::SmallInt ? 32767.0
                                                                      : double(std::numeric_limits<int>::max());
        if (std::fabs(whole) > limit)
            return false;
        field.setValue(static_cast<qint64>(whole));
        return true;
    }
    case TImportFieldType::Decimal: {
        const std::optional<double> number = ImportNumber(AValue, options.decimalSeparator);
        if (!number)
            return false;
        field.setValue(*number);
        return true;
    }
    }
    return false;
}

// Returns true when the line gave an item. Rows are appended first and filled as values arrive;
// the flags then decide which are posted and which are cancelled.
bool TZentaroTextImport::ImportLine(const QStringList& AValues)
{
    const QVector<TImportTargetField>& targets = ImportTargetFields();
    // These arrays are indexed by the number of the target's table, 1 to 3; slot 0 is unused.
    Query* sets[4] = {nullptr, tabCollectionList, tabQuantities, tabPurchases};
    bool flags[4] = {false, false, false, false};
    bool appended[4] = {false, false, false, false};
    KeyBlock* keys[4] = {nullptr, &m_itemKeys, &m_quantityKeys, &m_purchaseKeys};
    appendWithKey(*tabCollectionList, m_itemKeys);
    appended[1] = true;
    try {
        for (int t = 0; t < targets.size(); ++t) {
            // A mapping shorter than the target list is allowed; the missing entries count as not
            // mapped.
            const int column = t < FMapping.size() ? FMapping.at(t) : -1;
            if (column < 0)
                continue;
            const TImportTargetField& target = targets.at(t);
            const int table = int(target.table);
            // A quantity or purchase row is appended as soon as one of its targets is mapped, even
            // if the value turns out blank; flags settles below whether it stays.
            if (!appended[table]) {
                appendWithKey(*sets[table], *keys[table]);
                appended[table] = true;
            }
            // Lines may have fewer values than the heading; the missing ones leave their fields
            // untouched.
            if (column >= AValues.size())
                continue;
            const QString value = UnquoteImportValue(AValues.at(column), GetQuoteChar());
            if (TrimText(value).isEmpty())
                continue;
            try {
                if (assignField(target, *sets[table], value))
                    flags[table] = true;
            } catch (const std::exception&) {
                // A value that cannot be stored leaves its field empty; the line goes on.
            }
        }
        // Without a usable item value the whole line is dropped, including quantity and purchase
        // values, since those rows would have no item to belong to.
        if (!flags[1]) {
            for (int k = 1; k <= 3; ++k)
                if (appended[k])
                    sets[k]->cancel();
            return false;
        }
        tabCollectionList->fieldByName(QStringLiteral("UNIQUE_GUID")).setValue(NewGuidText());
        tabCollectionList->fieldByName(QStringLiteral("SYNC")).setValue(1);
        // Taken while the new item is still the current row; the quantity and purchase rows below
        // store it as COL_ID.
        const QVariant id = tabCollectionList->fieldByName(QStringLiteral("ID")).value();
        tabCollectionList->post();
        for (int k = 2; k <= 3; ++k) {
            if (!appended[k])
                continue;
            // A row in which no value counted is cancelled, so an item does not get an empty
            // quantity or purchase.
            if (flags[k]) {
                sets[k]->fieldByName(QStringLiteral("UNIQUE_GUID")).setValue(NewGuidText());
                sets[k]->fieldByName(QStringLiteral("SYNC")).setValue(1);
                sets[k]->fieldByName(QStringLiteral("COL_ID")).setValue(id);
                sets[k]->post();
            } else {
                sets[k]->cancel();
            }
        }
    } catch (...) {
        // Closes the rows still being edited so that the next line can append; rows already posted
        // are not touched here.
        for (int k = 1; k <= 3; ++k)
            if (sets[k]->isEditing())
                sets[k]->cancel();
        throw;
    }
    ++FiRecInsertCount;
    return true;
}

// Saves everything gathered so far and returns false when that fails. A failure costs only this
// batch: it is counted and reported, and the import goes on with the next lines.
bool TZentaroTextImport::ApplyImportBatch()
{
    // Taken first, because both outcomes clear the pending changes and the counters below still
    // need the number.
    const int items = tabCollectionList->changeCount();
    ++FiBatches;
    m_batchPictureBytes = 0;
    auto fail = [&](const QString& message) {
        for (Query* q : {tabCollectionList, tabQuantities, tabPurchases})
            CancelChanges(*q);
        if (DMZentaroList) {
            CancelChanges(*DMZentaroList->tabCountry);
            CancelChanges(*DMZentaroList->tabPeople);
            // Names added for this batch are gone from the lists after the cancel. Left in the
            // tables, they would give later items IDs that do not exist in the database.
            prepareLookups();
        }
        FbNewCountry = FbNewPeople = false;
        FiRecLostCount += items;
        ++FiFailedBatches;
        reportError(message);
        return false;
    };
    try {
        // The new countries and people first, on the main connection their lists use.
        if (DMZentaroList && (FbNewCountry || FbNewPeople)) {
            std::vector<DataSet*> lists;
            if (FbNewCountry)
                lists.push_back(DMZentaroList->tabCountry);
            if (FbNewPeople)
                lists.push_back(DMZentaroList->tabPeople);
            // Runs to its end before the item save starts; if it throws, the items are not
            // attempted.
            TZentaroSave lookups(m_form, lists);
            lookups.run();
            // Cleared as soon as the lists are saved, so the next batch saves them again only for
            // newer names.
            FbNewCountry = FbNewPeople = false;
        }
        if (tabPurchases->state() != DataSet::State::Browse)
            tabPurchases->checkBrowseMode();
        // PURCHASE_SUM: the value times the quantity (1 when none), 0 for no positive value.
        const int quantity = tabPurchases->fieldByName(QStringLiteral("PURCHASE_QUANTITY")).index();
        const int value = tabPurchases->fieldByName(QStringLiteral("PURCHASE_VALUE")).index();
        for (tabPurchases->first(); !tabPurchases->eof(); tabPurchases->next()) {
            const QVariant v = tabPurchases->valueAt(tabPurchases->currentRow(), value);
            const QVariant q = tabPurchases->valueAt(tabPurchases->currentRow(), quantity);
            const double amount = v.isNull() ? 0.0 : v.toDouble();
            // A value of 2.5 with quantity 4 gives 10, and with quantity 0, the default of a new
            // purchase, it gives 2.5.
            const int pieces = (q.isNull() || q.toInt() == 0) ? 1 : q.toInt();
            tabPurchases->edit();
            tabPurchases->fieldByName(QStringLiteral("PURCHASE_SUM")).setValue(amount > 0 ? amount * pieces : 0.0);
            tabPurchases->post();
        }
        TZentaroSave save(m_form, {tabCollectionList, tabQuantities, tabPurchases});
        save.setConnection(DMZentaro->FDConnection2);
        // Items are applied before the quantities and purchases that refer to them through COL_ID.
        save.run([&](TZentaroSave& s) {
            s.apply(*tabCollectionList);
            if (!tabQuantities->isEmpty())
                s.apply(*tabQuantities);
            if (!tabPurchases->isEmpty())
                s.apply(*tabPurchases);
        });
    } catch (const EError& e) {
        // EError is caught on its own because it brings its text as a QString; other exceptions
        // carry bytes that must be converted.
        return fail(e.message());
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    FiRecApplyCount += items;
    // Reopening runs the ID = -1 queries again and so empties the datasets. The key blocks are
    // left alone, and the next batch continues with unused keys.
    for (Query* q : {tabCollectionList, tabQuantities, tabPurchases}) {
        q->close();
        q->open();
    }
    return true;
}

// Runs the whole import and reports errors through reportError instead of throwing them. The
// outcome is in the counters, FForcedStop and FReadError.
void TZentaroTextImport::ImportTextRecords()
{
    FbNewCountry = FbNewPeople = false;
    FiRecInsertCount = FiRecApplyCount = FiRecLostCount = FiFailedBatches = FiBatches = 0;
    FForcedStop = false;
    FReadError.clear();
    m_batchPictureBytes = 0;
    const int n = qMax(0, options.firstDataRow);
    try {
        // Counting first gives progress its maximum and reports an unreadable file before any
        // dataset is opened.
        const int count = CountFileLines(options.fileName);
        if (progress)
            progress(0, count);
        TImportTextFile file(TrimText(options.fileName));
        prepareLookups();
        OpenImportDataSets();
        QString line;
        try {
            // The count is the upper limit; the readLine test ends the loop earlier if the file
            // has become shorter since.
            for (int i = 0; i < count; ++i) {
                if (!file.readLine(line))
                    break;
                // Skips the lines before the data: with n = 1 only i = 0, the first line, is
                // passed over.
                if (i < n)
                    continue;
                // A stop ends the reading only; the items already taken are still written after
                // the loop.
                if (stopRequested && stopRequested()) {
                    FForcedStop = true;
                    break;
                }
                try {
                    ImportLine(SplitImportLine(line, GetDelimiter()));
                } catch (const std::exception& e) {
                    // One bad line does not end the import. The number is the line's position in
                    // the file, counted from 1.
                    qWarning("import line %d not taken: %s", i + 1, e.what());
                }
                // The byte limit also asks for a pending item, because pictures of dropped lines
                // have been counted too and could otherwise start a save with nothing in it.
                if (tabCollectionList->changeCount() > kBatchItems
                    || (m_batchPictureBytes > kBatchPictureBytes && tabCollectionList->changeCount() > 0))
                    ApplyImportBatch();
                if (progress)
                    progress(i + 1, count);
            }
        } catch (...) {
            // A read failure: what was read so far is still written.
            if (tabCollectionList->changeCount() > 0)
                ApplyImportBatch();
            throw;
        }
        // Writes the last, partly filled batch.
        if (tabCollectionList->changeCount() > 0)
            ApplyImportBatch();
    } catch (const EError& e) {
        // Holds errors that ended the run. Failed batches do not arrive here; they show in
        // FiFailedBatches and FiRecLostCount.
        FReadError = e.message();
        reportError(e.message());
    } catch (const std::exception& e) {
        FReadError = QString::fromLocal8Bit(e.what());
        reportError(FReadError);
    }
    // Worth doing only when rows really reached the database.
    if (FiRecApplyCount > 0)
        DMZentaro->RefreshIndexStatistics();
}
