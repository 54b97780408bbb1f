// The text, number and date helpers of HvxFunctions.

#include "framework/HvxFunctions.h"
#include "framework/HvxSettings.h"

#include <QRegularExpression>
#include <QSet>

#include <ctime>

#include <gtest/gtest.h>

namespace {

// Builds a text unit by unit, so that it can hold control characters or half of a surrogate pair,
// which fromUtf8 could not deliver.
QString u16(std::initializer_list<char16_t> units)
{
    QString s;
    for (char16_t u : units)
        s += QChar(u);
    return s;
}

// QString::trimmed() would strip this character, TrimText does not; several cases below depend on
// that difference.
const QChar kNbsp(0x00A0);

} // namespace

TEST(IntToStrZero, PadsWithZerosAndNeverCuts)
{
    // The width is a minimum: 1234 in 3 stays whole, and a width of 0 or -1 pads nothing. The sign
    // counts as a character and the zeros go before it, so -5 in 4 becomes 00-5.
    struct Case { qint64 value; int width; const char* expected; };
    const Case cases[] = {
        {7, 3, "007"}, {1234, 3, "1234"}, {42, 2, "42"}, {0, 0, "0"}, {0, 4, "0000"},
        {-5, 4, "00-5"}, {5, -1, "5"}, {2023, 4, "2023"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntToStrZero(c.value, c.width), QString::fromLatin1(c.expected)) << c.value << " in " << c.width;
}

TEST(DateTexts, IsoAndCompactForms)
{
    EXPECT_EQ(DateToTextISO(QDate(2023, 3, 5)), "2023-03-05");
    EXPECT_EQ(DateToTextCompact(QDate(2023, 3, 5)), "20230305");
    EXPECT_EQ(DateToTextISO(QDate(999, 12, 1)), "999-12-01");   // the year as it is, unpadded
    EXPECT_EQ(DateToTextISO(QDate()), "1899-12-30");            // no date is the value 0

    // Year, month and day are read at fixed places in the first ten characters. A time after them
    // is ignored, while 2023-3-5 is too short and gives the fallback, as do a 30 February and a
    // month 13.
    struct Case { const char* text; QDate expected; };
    const Case cases[] = {
        {"2023-03-05", QDate(2023, 3, 5)},
        {"2023/03/05", QDate(2023, 3, 5)},          // characters 5 and 8 are not examined
        {"2023-03-05 10:11:12", QDate(2023, 3, 5)},
        {"2023-3-5", DateValueOne()},
        {"2023-03-5", DateValueOne()},
        {"2023-02-30", DateValueOne()},
        {"2023-13-01", DateValueOne()},
        {"abcd-03-05", DateValueOne()},
        {"", DateValueOne()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextISOToDate(QString::fromLatin1(c.text)), c.expected) << c.text;
    // Unreadable text gives the day after 1899-12-30, the date an invalid QDate is written as, so
    // the two results stay distinct.
    EXPECT_EQ(DateValueOne(), QDate(1899, 12, 31));
}

TEST(CompactStamps, FourteenDigitsBothWays)
{
    // The 900 milliseconds have no place in fourteen digits, so reading the stamp back gives
    // 14:07:09.000.
    const QDateTime t(QDate(2023, 3, 5), QTime(14, 7, 9, 900));
    EXPECT_EQ(DateTimeToCompactText(t), "20230305140709");
    EXPECT_EQ(CompactTextToDateTime("20230305140709"), QDateTime(QDate(2023, 3, 5), QTime(14, 7, 9, 0)));
    // Here the year is padded to four digits, unlike in DateToTextISO, which keeps the stamp at
    // the fourteen characters the reading side needs.
    EXPECT_EQ(DateTimeToCompactText(QDateTime(QDate(812, 1, 2), QTime(3, 4, 5))), "08120102030405");

    // In order: empty, 13 digits, month 13, 30 February, hour 24, minute 60, a letter at the end,
    // letters only, and 13 digits again.
    for (const char* bad : {"", "2023030514070", "20231305140709", "20230230000000", "20230305240000",
                            "20230305146000", "2023030514070x", "abcdefghijklmn", "0000010100000"}) {
        const QDateTime got = CompactTextToDateTime(QString::fromLatin1(bad));
        // A bad stamp raises nothing. It gives the zero date, midnight of 1899-12-30, and callers
        // have to test for it with IsZeroDateTime.
        EXPECT_TRUE(IsZeroDateTime(got)) << bad;
        EXPECT_EQ(got, QDateTime(QDate(1899, 12, 30), QTime(0, 0))) << bad;
    }
}

TEST(EscapeUnicodeText, EscapesEveryUnitInUpperCaseHex)
{
    // Plain letters are escaped too, so each unit costs six characters and three letters give 18.
    EXPECT_EQ(EscapeUnicodeText("abc"), "\\u0061\\u0062\\u0063");
    EXPECT_EQ(EscapeUnicodeText("abc").size(), 18);
    // A surrogate pair is two units; code 0 is left out; blanks inside and around stay.
    EXPECT_EQ(EscapeUnicodeText(QString::fromUtf8("\xF0\x9F\x98\x80") + QChar(0) + QString::fromUtf8(" é")),
              "\\uD83D\\uDE00\\u0020\\u00E9");
    EXPECT_EQ(EscapeUnicodeText(" a "), "\\u0020\\u0061\\u0020");
    // A text made only of blanks and control characters gives an empty result, although the blanks
    // around the letter above were kept.
    for (const QString& blank : {QString(), QString("   "), QString("\t\r\n "), u16({0x01, 0x20})})
        EXPECT_EQ(EscapeUnicodeText(blank), QString());
}

TEST(EscapeUnicodeText, UnescapeReversesIt)
{
    const QString texts[] = {
        QString::fromUtf8("Grüße aus Köln"),
        QString::fromUtf8("日本の硬貨 \xF0\x9F\x98\x80\xF0\x9F\xAA\x99 coins"),   // surrogate pairs
        QString::fromUtf8("quote \" apostrophe ' backslash \\ slash / tab\tinside"),
        QString("looks escaped: \\u0041 and \\\\u00a0"),
        QString("a") + kNbsp + QString("b"),
        u16({0xD83D}) + QString("lone surrogate"),
    };
    for (const QString& t : texts)
        EXPECT_EQ(UnescapeUnicodeText(EscapeUnicodeText(t)), t) << t.toStdString();
}

TEST(UnescapeUnicodeText, DecodesEscapesDropsTheLowerCaseNbspAndTrims)
{
    // Trimming comes after decoding, so escaped blanks at the ends go as well: an escaped space
    // before the x and an escaped tab after it both vanish.
    struct Case { QString in; QString out; };
    const Case cases[] = {
        {"\\u0041\\u0062c", "Abc"},
        {"\\u00e9\\u00E9", QString::fromUtf8("éé")},
        {"a\\u00a0b", "ab"},
        {"a\\u00A0b", QString("a") + kNbsp + "b"},
        {"  \\u0020x\\u0009 ", "x"},
        {"\\uD83D\\uDE00", QString::fromUtf8("\xF0\x9F\x98\x80")},
        {"plain \\n text", "plain \\n text"},
        // A decoded backslash that forms a new escape with the text after it: every escape is
        // replaced throughout the text in the order of first appearance.
        {"\\u005Cu0041\\u0041", "AA"},
        {"\\u005Cu0041", "\\u0041"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnescapeUnicodeText(c.in), c.out) << c.in.toStdString();
}

TEST(UnescapeUnicodeText, MalformedEscapeRaises)
{
    for (const char* bad : {"\\u", "abc\\u", "\\u12", "x\\u00a", "\\u12G4", "\\uZZZZ", "ok \\u0041 then \\u-123",
                            "\\\\u"}) {
        EXPECT_THROW(UnescapeUnicodeText(QString::fromLatin1(bad)), EConvertError) << bad;
        EXPECT_THROW(DecodeWebText(QString::fromLatin1(bad)), EConvertError) << bad;
    }
}

TEST(DecodeWebText, TurnsServerTextIntoPlainText)
{
    // A backslash before a slash is dropped, while a remaining \t or double backslash disappears
    // whole. A text that begins with an apostrophe gets double quotes for its apostrophes, even
    // the one in isn't; in a text that begins otherwise they stay. The tilde cases show the same
    // pattern. The closing mark U+201D is left as it is.
    struct Case { QString in; QString out; };
    const Case cases[] = {
        {"caf\\u00e9", QString::fromUtf8("café")},
        {"no\\u00a0break", "nobreak"},
        {"no\\u00A0break", QString("no") + kNbsp + "break"},
        {"http:\\/\\/example\\/x", "http://example/x"},
        {"a\\tb", "ab"},
        {"a\\\\b", "ab"},
        {QString::fromUtf8("\u201Equoted\u201C"), "\"quoted\""},
        {QString::fromUtf8("\u00ABguillemets\u00BB"), "\"guillemets\""},
        {QString::fromUtf8("\u201Cleft only\u201D"), QString::fromUtf8("\"left only\u201D")},
        {"'Euro' isn't", "\"Euro\" isn\"t"},
        {"Euro 'cent'", "Euro 'cent'"},
        {"~tilde~ text", "\"tilde\" text"},
        {"a ~ b", "a ~ b"},
        {"  spaced  ", "spaced"},
        {"\\u0020\\u0020", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeWebText(c.in), c.out) << c.in.toStdString();
}

TEST(Base64, StandardAlphabetGivesOneCharacterPerByte)
{
    // Each decoded byte becomes the character of the same code. In the next check / is 63 and w is
    // 48, so the bits 111111 110000 give the byte 0xFF and four bits left over.
    EXPECT_EQ(Base64DecodeText("SGVsbG8="), "Hello");
    EXPECT_EQ(Base64DecodeText("/w=="), QString(QChar(0xFF)));
    EXPECT_EQ(Base64DecodeText("w6k="), u16({0xC3, 0xA9}));   // UTF-8 bytes stay bytes
    EXPECT_EQ(Base64DecodeText(""), "");
}

TEST(Text64, ProgramAlphabetDecodesSixBitsPerCharacter)
{
    // Decoding is unambiguous only if each of the 64 six-bit values has a character of its own, so
    // both the length and the distinctness are checked.
    EXPECT_EQ(QByteArray(kText64Alphabet).size(), 64);
    EXPECT_EQ(QSet<char>(kText64Alphabet, kText64Alphabet + 64).size(), 64);
    // "M" = 0x4D = 010011|01: 19 is "J" in this alphabet, then 010000 = 16 is "G".
    EXPECT_EQ(EncodeText64("M"), "JG");
    EXPECT_EQ(DecodeText64("JG"), "M");
    // Four characters carry 24 bits, which is three bytes. The zero digit stands for 0 and the
    // slash for 63, so these two texts are the lowest and the highest group.
    EXPECT_EQ(DecodeText64("0000"), u16({0, 0, 0}));
    EXPECT_EQ(DecodeText64("////"), u16({0xFF, 0xFF, 0xFF}));

    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    // Lengths 0 to 5 cover each remainder modulo three twice, so the last group is tried with one,
    // two and three bytes.
    for (int n = 0; n <= 5; ++n) {
        const QByteArray part = all.mid(100, n);
        EXPECT_EQ(DecodeText64(EncodeText64(part)), QString::fromLatin1(part)) << n;
    }
    EXPECT_EQ(DecodeText64(EncodeText64(all)), QString::fromLatin1(all));
    // A character outside the alphabet ends the decoding; leftover bits are dropped.
    EXPECT_EQ(DecodeText64(EncodeText64("Hi") + "=" + EncodeText64("xx")), "Hi");
    // One character carries six bits, too few for a byte, so nothing comes out.
    EXPECT_EQ(DecodeText64("J"), "");
}

TEST(NewGuidText, BracedUpperCaseAndNew)
{
    static const QRegularExpression form(
        "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$");
    const QString a = NewGuidText();
    const QString b = NewGuidText();
    // 32 hex digits, four hyphens and two braces make 38.
    EXPECT_EQ(a.size(), 38);
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b);
}

TEST(TrimText, RemovesBlanksAndControlCharactersOnly)
{
    // The control character at the end goes with the blanks, while the blank between the letters
    // stays.
    EXPECT_EQ(TrimText(" \t\r\n x y \x01"), "x y");
    EXPECT_EQ(TrimText(QString(kNbsp) + "x" + kNbsp), QString(kNbsp) + "x" + kNbsp);
}

TEST(GetEbaySite, NationalSiteFromTheSettingOrTheDefault)
{
    // Settings is shared by the whole program, so the full copy is put back at the end. The checks
    // use EXPECT because a failing ASSERT would leave before that.
    const TSettings saved = *Settings;
    Settings->AuctionDefaultSiteHost = "ebay.com";
    // The host is the setting without its chk prefix and with dots for underscores: chkebay_co_uk
    // gives ebay.co.uk. A blank setting falls back to the default host.
    struct Case { const char* setting; const char* host; };
    const Case cases[] = {
        {"", "ebay.com"}, {"   ", "ebay.com"}, {"chkebay_de", "ebay.de"}, {"chkebay_co_uk", "ebay.co.uk"},
        {"chkebay_com_au", "ebay.com.au"},
    };
    for (const Case& c : cases) {
        Settings->OnlineAuctionEBay = QString::fromLatin1(c.setting);
        EXPECT_EQ(GetEbaySite(), QString::fromLatin1(c.host)) << c.setting;
    }
    *Settings = saved;
}

TEST(OsFacts, VersionTextHasNumbersAndBitness)
{
    // The x is required but the number after it is optional, so both 1.2.3x64 and 1.2.3x match.
    static const QRegularExpression form("^\\d+\\.\\d+\\.\\d+x(32|64)?$");
    EXPECT_TRUE(form.match(GetOSVersionText()).hasMatch()) << GetOSVersionText().toStdString();
    EXPECT_FALSE(GetOSName().isEmpty());
}

namespace {

// The decoding as it was first written: every escape of the input, in input order, replaced
// throughout the text being built. Quadratic, but the meaning the decoder keeps.
QString decodeByReplacingEveryEscape(const QString& input)
{
    QString work = input;
    // The scan runs over the input, not over the text being built. An escape that only forms
    // during the work is therefore replaced only if a later escape of the input is spelled the
    // same.
    for (qsizetype i = 0; i + 1 < input.size(); ++i) {
        if (input[i] != QLatin1Char('\\') || input[i + 1] != QLatin1Char('u'))
            continue;
        // The text must be well formed: near the end mid returns fewer than six characters, and
        // digits that cannot be read would count as 0 below.
        const QString escape = input.mid(i, 6);
        if (escape.mid(2) == QLatin1String("00a0"))
            work.remove(escape, Qt::CaseSensitive);
        else
            work.replace(escape, QString(QChar(char16_t(escape.mid(2).toUShort(nullptr, 16)))), Qt::CaseSensitive);
    }
    return TrimText(work);
}

} // namespace

TEST(UnescapeUnicodeText, EscapesFormedByDecodedCharactersGiveTheReplacingResult)
{
    struct Case { QString in; QString out; };
    const Case cases[] = {
        {"\\u005Cu0041", "\\u0041"},
        {"\\u005Cu0041\\u0041", "AA"},
        {"\\u0041\\u005Cu0041\\u0041", "AAA"},
        {"\\u005Cu005Cu0041\\u005C", "\\u0041\\"},
        {"\\\\u00a0u0041\\u0041", "AA"},            // the dropped nbsp joins a backslash and "u0041"
        {"\\u005C\\u0075\\u0030\\u0030\\u0034\\u0031", "\\u0041"},
        {"\\u005Cu00a0x\\u00a0", "x"},                      // a lower-case no-break space is dropped
        {"\\u005Cu00A0x\\u00A0", QChar(0xA0) + QString("x") + QChar(0xA0)},
        {"C:\\u005Cusers\\u005Cu00e9", "C:\\users\\u00e9"},
        // An escape formed before a character no escape is made of, replaced by a later step.
        {"\\u005Cu0041s\\u0041", "AsA"},
        {"\\u005Cu0041\\u0073\\u0041", "AsA"},
        {"\\u0041\\u005Cu0041:\\u005Cu0041", "A\\u0041:\\u0041"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnescapeUnicodeText(c.in), c.out) << c.in.toStdString();
        EXPECT_EQ(decodeByReplacingEveryEscape(c.in), c.out) << c.in.toStdString();
    }

    // Random texts from a small alphabet that keeps forming escapes, against the first form; the
    // longer ones mix in characters, written and escaped, that no escape can be made of, so an
    // escape formed in one stretch is replaced by a step whose escape stands in another.
    const char16_t pieces[][8] = {u"\\u005C", u"\\u005c", u"\\u0041", u"\\u00a0", u"\\u0075", u"\\u0030",
                                  u"u0041", u"u005C", u"u00a0", u"A", u"0", u"\\u00A0", u"u",
                                  u"s", u"\\u0073", u":", u"\\u00e9", u"\\", u"\\u005Cs"};
    // The order of the table matters: short rounds draw from the first 13 pieces only, so a piece
    // meant for the longer texts must come after them. A row has eight units, just enough for the
    // longest piece of seven and its terminator.
    const size_t plainPieces = 13;
    // A fixed start value makes each run test the same texts, so a failure can be repeated.
    quint32 seed = 12345;
    for (int round = 0; round < 6000; ++round) {
        const bool longer = round >= 3000;
        QString in;
        // The unsigned product wraps around by design, and the upper 16 bits are taken because the
        // low bits of such a generator repeat quickly. The count is 1 to 12 pieces, or 1 to 40 in
        // the longer rounds.
        const int count = 1 + int((seed = seed * 1103515245u + 12345u) >> 16) % (longer ? 40 : 12);
        for (int k = 0; k < count; ++k)
            in += QString::fromUtf16(
                pieces[((seed = seed * 1103515245u + 12345u) >> 16) % (longer ? std::size(pieces) : plainPieces)]);
        QString expected, got;
        bool expectedThrows = false, gotThrows = false;
        // Random pieces can form a broken escape, for instance a backslash followed by u and A.
        // Throwing is thus a valid outcome, and what matters is that both sides agree on it.
        try { got = UnescapeUnicodeText(in); } catch (const EConvertError&) { gotThrows = true; }
        try {
            DecodeWebText(in); // raises exactly where the escapes of the input are malformed
            expected = decodeByReplacingEveryEscape(in);
        } catch (const EConvertError&) {
            expectedThrows = true;
        }
        ASSERT_EQ(gotThrows, expectedThrows) << in.toStdString();
        if (!gotThrows) {
            ASSERT_EQ(got, expected) << in.toStdString();
        }
    }
}

TEST(EscapeUnicodeText, TextsHoldingEscapesComeBack)
{
    const QString texts[] = {
        "\\u0041 then A",
        "C:\\users\\u00e9 and \\u00E9 and " + QString::fromUtf8("é"),
        "\\u005C then \\ and \\u0041A",
        "\\u005c x \\ y \\u005c",
        "\\u00A0 and " + QString(QChar(0xA0)) + " and \\u00a0",
        "\\u12 short, \\uXYZW none, \\u",
        "\\u000A\nline",
        QString("\\") + QChar(0) + "u0041 then A",           // code 0 is left out
        QString("\\u005") + QChar(0) + "C\\u\\u00005C|75u",
    };
    for (const QString& t : texts) {
        const QString escaped = EscapeUnicodeText(t);
        EXPECT_EQ(UnescapeUnicodeText(escaped), QString(t).remove(QChar(0))) << t.toStdString() << " -> " << escaped.toStdString();
    }
}

TEST(CompactStamps, AWallTimeInAClockChangeGapReadsAsTheFirstTimeAfterIt)
{
    // The value and its presence are saved separately because qgetenv returns an empty array both
    // for an unset variable and for an empty one.
    const QByteArray oldZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Berlin");
    // Makes the C library take over the changed TZ; the same call is needed again after the old
    // value is put back.
    tzset();
    struct Case { const char* text; QDateTime expected; };
    // In Berlin the clocks went from 02:00 straight to 03:00 on that March day. Any time in the
    // missing hour reads as 03:00, so 02:30 is not moved on to 03:30.
    const Case cases[] = {
        {"20230326023000", QDateTime(QDate(2023, 3, 26), QTime(3, 0))},
        {"20230326020000", QDateTime(QDate(2023, 3, 26), QTime(3, 0))},
        {"20230326025959", QDateTime(QDate(2023, 3, 26), QTime(3, 0))},
        {"20230326030000", QDateTime(QDate(2023, 3, 26), QTime(3, 0))},
        {"20231029023000", QDateTime(QDate(2023, 10, 29), QTime(2, 30))}, // the hour that comes twice
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompactTextToDateTime(QString::fromLatin1(c.text)), c.expected) << c.text;
    // Reached even when a case fails, since EXPECT carries on; otherwise later tests would run in
    // the Berlin zone.
    if (hadZone)
        qputenv("TZ", oldZone);
    else
        qunsetenv("TZ");
    tzset();
}
