// The text helpers: "\u" escaping there and back (and the decoder against the plain meaning of
// replacing escape by escape), the Base64 forms, catalog-server text, fraction texts, and the ISO
// and 14-digit stamps in a zone whose clocks jump.

#include "FuzzCheck.h"
#include "framework/HvxFunctions.h"

#include <QDateTime>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <exception>

namespace {

// Every escape of the input, in input order, replaced throughout the text being built (the
// lower-case "\u00a0" removed). Quadratic: only for short inputs.
QString decodeByReplacingEveryEscape(const QString& input)
{
    QString work = input;
    for (qsizetype i = 0; i + 1 < input.size(); ++i) {
        if (input[i] != QLatin1Char('\\') || input[i + 1] != QLatin1Char('u'))
            continue;
        const QString escape = input.mid(i, 6);
        if (escape.mid(2) == QLatin1String("00a0"))
            work.remove(escape, Qt::CaseSensitive);
        else
            work.replace(escape, QString(QChar(char16_t(escape.mid(2).toUShort(nullptr, 16)))), Qt::CaseSensitive);
    }
    return TrimText(work);
}

bool onlyLatin1(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

void escapes(const QString& text)
{
    // Code 0 is left out. The one text the escaping cannot carry: both spellings of an escaped
    // backslash and more than one backslash before "u".
    const QString expected = QString(text).remove(QChar(0));
    const bool carried = !(expected.contains(QLatin1String("\\u005C")) && expected.contains(QLatin1String("\\u005c"))
                           && expected.count(QLatin1String("\\u")) > 1);
    const QString escaped = EscapeUnicodeText(text);
    if (carried)
        FUZZ_CHECK(UnescapeUnicodeText(escaped) == TrimText(expected), "an escaped text came back changed");

    bool raised = false;
    QString decoded;
    try {
        decoded = UnescapeUnicodeText(text);
    } catch (const EConvertError&) {
        raised = true;
    }
    if (!raised && text.size() <= 4096)
        FUZZ_CHECK(decoded == decodeByReplacingEveryEscape(text), "the decoding differs from replacing escape by escape");
    try {
        DecodeWebText(text);
        FUZZ_CHECK(!raised, "catalog text decoded where the escapes raised");
    } catch (const EConvertError&) {
        FUZZ_CHECK(raised, "catalog text raised where the escapes decoded");
    }
}

void base64(const QByteArray& bytes, const QString& text)
{
    FUZZ_CHECK(onlyLatin1(DecodeText64(text)), "DecodeText64 gave a character above 255");
    FUZZ_CHECK(onlyLatin1(Base64DecodeText(text)), "Base64DecodeText gave a character above 255");
    FUZZ_CHECK(DecodeText64(EncodeText64(bytes)) == QString::fromLatin1(bytes), "Text64 bytes did not come back");
    FUZZ_CHECK(Base64DecodeText(QString::fromLatin1(bytes.toBase64())) == QString::fromLatin1(bytes),
               "Base64 bytes did not come back");
}

void fraction(const QString& text)
{
    const QString value = FractionTextToNumber(text);
    if (value.isEmpty() || value == text)
        return;
    // A numeric text before the sign stays as written ("3,½" gives "3,.49"); a division is a number.
    bool number = false;
    value.toDouble(&number);
    FUZZ_CHECK(number || IsNumericText(value), "a fraction gave a value that is no number");
}

void stamps(const QString& text)
{
    FUZZ_CHECK(TextISOToDate(text).isValid(), "an ISO date came back invalid");

    const QDateTime stamp = CompactTextToDateTime(text);
    FUZZ_CHECK(stamp.isValid(), "a stamp came back invalid");
    bool digits = text.size() >= 14;
    for (int i = 0; digits && i < 14; ++i)
        digits = text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9');
    if (digits) {
        const QDate day(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
        const QTime time(text.mid(8, 2).toInt(), text.mid(10, 2).toInt(), text.mid(12, 2).toInt());
        if (day.isValid() && day.year() >= 1 && time.isValid()) {
            FUZZ_CHECK(!IsZeroDateTime(stamp) || (day == ZeroDateTime().date() && time == QTime(0, 0)),
                       "a valid 14-digit stamp read as the null date");
            const QDateTime wall(day, time);
            if (wall.isValid())
                FUZZ_CHECK(stamp == wall, "a stamp outside any clock change moved");
            else
                FUZZ_CHECK(stamp.date() >= day && stamp.date() <= day.addDays(1), "a stamp in a clock change went far");
        }
    }
    if (!IsZeroDateTime(stamp) && stamp.date().year() <= 9999)
        FUZZ_CHECK(CompactTextToDateTime(DateTimeToCompactText(stamp)) == stamp, "a stamp written and read again moved");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Clocks that jump: 26 March 2023 02:00 -> 03:00, 29 October 2023 03:00 -> 02:00.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzzText(data, size);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        escapes(text);
        base64(bytes, text);
        fraction(text);
        stamps(text);
    } catch (const std::exception& e) {
        FUZZ_CHECK(false, e.what());
    }
    return 0;
}
