// The catalog query strings, reply readers, field decodings, reply checks and the language code
// of HvxQAPI.

#include "framework/HvxFunctions.h"
#include "framework/HvxQAPI.h"
#include "framework/HvxSettings.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Encodes the UTF-8 bytes, so b64("1") is "MQ==". Base64 has no comma, semicolon, bracket or bar,
// so the results can be joined into replies without escaping.
QString b64(const QString& text) { return QString::fromLatin1(text.toUtf8().toBase64()); }

// A reply list as the server writes it: "[[" rows joined by "];[" "]]".
QString listReply(const QStringList& rows) { return "[[" + rows.join("];[") + "]]"; }

// Two lists: the first closes with "];]" then "|", then the second.
QString twoListReply(const QStringList& first, const QStringList& second)
{
    // Swaps the closing "]]" of the first list for "];]|". The rows a and b followed by the list c
    // give "[[a];[b];]|[[c]]".
    QString a = listReply(first);
    a.chop(2);
    return a + "];]|" + listReply(second);
}

// The first list of a two-list reply: up to and including the first "|"; the second: from it.
QString firstList(const QString& reply)
{
    // Without a bar the result is empty, which ParseQAPIList turns into no rows.
    const int bar = reply.indexOf('|');
    return bar < 0 ? QString() : reply.left(bar + 1);
}
QString secondList(const QString& reply)
{
    // Keeps the bar in front, as in "|[[c]]", because the reader removes "|[[" as one piece. A
    // reply without a bar is returned whole.
    const int bar = reply.indexOf('|');
    return bar < 0 ? reply : reply.mid(bar);
}

} // namespace

TEST(ParseQAPIList, ReadsRowsOfOneList)
{
    struct Case { const char* name; QString reply; QStringList rows; };
    // Mind the difference between the last two cases: "[[]]" leaves no text and so no rows, while
    // an empty row between others leaves "a;;b" and is kept, so that rows do not change their
    // position.
    const QList<Case> cases = {
        {"one row", "[[QQ==,Qg==]]", {"QQ==,Qg=="}},
        {"three rows", listReply({"MQ==,YQ==", "Mg==,Yg==", "Mw==,"}), {"MQ==,YQ==", "Mg==,Yg==", "Mw==,"}},
        {"blanks around", "  [[a,b];[c,d]]\r\n", {"a,b", "c,d"}},
        {"empty reply", "", {}},
        {"blank reply", "   ", {}},
        {"empty list", "[[]]", {}},
        {"an empty row between", "[[a];[];[b]]", {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        // The old entry must be gone afterwards, even for an empty reply: the reader replaces the
        // list and does not append to it.
        QStringList rows{"left over"};
        ParseQAPIList(c.reply, rows);
        EXPECT_EQ(rows, c.rows) << c.name;
    }
}

// Cuts the reply with the two helpers above and reads both halves with the same reader, so it has
// to cope with the closing "];]|" of the first half and the leading bar of the second.
TEST(ParseQAPIList, SplitsTwoListReplyAtTheFirstBar)
{
    const QStringList countries{b64("1") + "," + b64("Austria"), b64("2") + "," + b64("Belgium")};
    const QStringList keywords{b64("7") + "," + b64("Ships"), b64("8") + "," + b64("Birds"), b64("9") + "," + b64("Trees")};
    const QString reply = twoListReply(countries, keywords);

    QStringList rows;
    ParseQAPIList(firstList(reply), rows);
    EXPECT_EQ(rows, countries);
    ParseQAPIList(secondList(reply), rows);
    EXPECT_EQ(rows, keywords);

    // No "|": no first list, and the whole reply is the second one.
    const QString single = listReply(keywords);
    ParseQAPIList(firstList(single), rows);
    EXPECT_TRUE(rows.isEmpty());
    ParseQAPIList(secondList(single), rows);
    EXPECT_EQ(rows, keywords);
}

// Compares the reader with a slow but plain statement of the rule on 5000 random texts, most of
// them malformed, so that both also agree on broken input.
TEST(ParseQAPIList, AgreesWithTheReplacementsOnTheWholeText)
{
    // The reading rule on the whole text: "];[" -> ";", then "|[[", "];]|", "[[" and "]]"
    // deleted, each on the result of the one before, then the trimmed text split at ";".
    const auto byReplacements = [](QString s) {
        // The order matters. If "[[" were removed before "|[[", the text "|[[c]]" would end as
        // "|c" instead of "c".
        s.replace("];[", ";");
        s.remove("|[[");
        s.remove("];]|");
        s.remove("[[");
        s.remove("]]");
        s = TrimText(s);
        // Splitting an empty text would give one empty row, so this case is answered separately.
        return s.isEmpty() ? QStringList() : s.split(';');
    };
    // Nearly all of these characters are separators or blanks, so that even short texts often
    // contain whole, partial and overlapping marks.
    const QString alphabet = "[];|a, \n";
    // The fixed seed produces the same texts on each run, so a mismatch can be repeated.
    QRandomGenerator rng(4711);
    for (int i = 0; i < 5000; ++i) {
        QString text;
        // Gives lengths from 0 to 13, the empty text included.
        const int length = rng.bounded(14);
        for (int k = 0; k < length; ++k)
            text += alphabet[rng.bounded(int(alphabet.size()))];
        QStringList rows;
        ParseQAPIList(text, rows);
        ASSERT_EQ(rows, byReplacements(text)) << text.toStdString();
    }
}

// Fields keep their blanks, empty fields count, and quotes have no meaning. The one exception is
// an empty text, which gives no fields instead of one empty field.
TEST(SplitToList, SplitsStrictlyAtTheDelimiter)
{
    struct Case { const char* name; QString text; QChar delimiter; QStringList parts; };
    const QList<Case> cases = {
        {"two fields", "QQ==,Qg==", u',', {"QQ==", "Qg=="}},
        {"blanks stay inside", " a b , c ", u',', {"a b ", " c"}},
        {"empty field between", "a,,b", u',', {"a", "", "b"}},
        {"empty field at the end", "a,", u',', {"a", ""}},
        {"empty field at the start", ",a", u',', {"", "a"}},
        {"no delimiter", "abc", u',', {"abc"}},
        {"empty text", "", u',', {}},
        {"other delimiter", "1;2;3", u';', {"1", "2", "3"}},
        {"quotes are plain characters", "\"a,b\",c", u',', {"\"a", "b\"", "c"}},
    };
    for (const Case& c : cases) {
        QStringList parts{"left over"};
        SplitToList(c.text, parts, c.delimiter);
        EXPECT_EQ(parts, c.parts) << c.name;
    }
}

TEST(SplitToList, FieldsOfAReplyDecodeToTheirValues)
{
    // The doubled backslashes leave the escapes as plain characters in the text, the way a reply
    // carries them inside its Base64.
    const QString name = QString::fromUtf8("\\u00d6sterreich \\u00a0");
    QStringList rows, fields;
    ParseQAPIList(listReply({b64(" 40 ") + "," + b64(name)}), rows);
    ASSERT_EQ(rows.size(), 1);
    SplitToList(rows[0], fields, u',');
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(TrimText(Base64DecodeText(fields[0])), "40");
    EXPECT_EQ(TrimText(DecodeWebText(Base64DecodeText(fields[1]))), QString::fromUtf8("Österreich"));
}

// Besides the numbers 1 to 15 this covers both sides of the range: -1, 0 and 16 fall back to "en".
TEST(GetLanguageCode, MapsEveryLanguageNumber)
{
    const QList<QPair<int, QString>> cases = {
        {1, "en"}, {2, "sl"}, {3, "es"}, {4, "pt"}, {5, "fr"}, {6, "en"}, {7, "en"}, {8, "it"},
        {9, "pl"}, {10, "de"}, {11, "ar"}, {12, "zt"}, {13, "nl"}, {14, "ru"}, {15, "bg"},
        {-1, "en"}, {0, "en"}, {16, "en"},
    };
    for (const auto& [language, code] : cases)
        EXPECT_EQ(GetLanguageCode(language), code) << language;
}

namespace {

// Passed explicitly to the builders, which makes the expected strings independent of the settings
// object.
const TQAPIHead kHead{"10.0.19045x64", "7020", "en"};
// The common start of the queries with a head; it has to match the first two values of kHead. The
// language is not part of it, since only some queries send it, as p10.
const QString kHeadQuery = "?&p3=10.0.19045x64&p4=7020";

} // namespace

// Values are trimmed, and an empty one leaves its bare key, except for p3 and p4, which keep their
// equals sign. Commas stay as they are, while other special characters are escaped: "7|8" becomes
// 7%7C8 and "50%" becomes 50%25. A page number 0 is a value, so it is sent as p6=0.
TEST(QAPIQueryStrings, KeysValuesAndBareKeys)
{
    struct Case { const char* name; QString built; QString expected; };
    const QList<Case> cases = {
        {"count: empty keyword bare", BuildQAPIParams3("12", "", "1995,1996"), "?&p1=12&p2&p3=1995,1996"},
        {"count: all empty", BuildQAPIParams3("", "", ""), "?&p1&p2&p3"},
        {"count: values trimmed, blank is empty", BuildQAPIParams3("  12 ", " \t", " 1995 "), "?&p1=12&p2&p3=1995"},
        {"search page 3", BuildQAPISearchParams(kHead, "12", "", "", true, 3),
         "?&p3=10.0.19045x64&p4=7020&p5&p6&p7&p8&p9&p10=en&p11=12&p12&p13&p14=3&p15=1"},
        {"search: every filter, no additional pictures", BuildQAPISearchParams(kHead, "40", "7|8", "1959,1960", false, 12),
         kHeadQuery + "&p5&p6&p7&p8&p9&p10=en&p11=40&p12=7%7C8&p13=1959,1960&p14=12&p15=0"},
        {"records", BuildQAPIRecordParams(kHead, " 101,102,103 ", false),
         kHeadQuery + "&p5&p6&p7&p8&p9&p10=en&p11=101,102,103&p12=0"},
        {"records: no numbers", BuildQAPIRecordParams(kHead, "", true), kHeadQuery + "&p5&p6&p7&p8&p9&p10=en&p11&p12=1"},
        {"account: user name stays one value", BuildQAPIAccountParams(kHead, "a&b c#d", "wish_list"),
         kHeadQuery + "&p5=a%26b%20c%23d&p6=wish_list"},
        {"account: both empty", BuildQAPIAccountParams(kHead, " ", ""), kHeadQuery + "&p5&p6"},
        {"account page", BuildQAPIAccountPageParams(kHead, " anna ", 7), kHeadQuery + "&p5=anna&p6=7"},
        {"account page: no user", BuildQAPIAccountPageParams(kHead, "", 0), kHeadQuery + "&p5&p6=0"},
        {"pictures", BuildQAPIImageParams(kHead, "12,13"), kHeadQuery + "&p5&p6&p7&p8&p9&p10=12,13"},
        {"head keys keep their = when empty", BuildQAPIImageParams(TQAPIHead{"", " ", "en"}, "1"),
         "?&p3=&p4=&p5&p6&p7&p8&p9&p10=1"},
        {"percent, question mark, non-ASCII", BuildQAPIParams3("50%", "a?b=c", QString::fromUtf8("Zürich")),
         "?&p1=50%25&p2=a%3Fb%3Dc&p3=Z%C3%BCrich"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.built, c.expected) << c.name;
}

TEST(QAPIQueryStrings, HeadComesFromTheSettings)
{
    // There is no fixture here, so the three values are saved and put back by hand. The checks are
    // EXPECTs, which let a failed test still reach the restoring lines.
    const QString os = Settings->OSVersion, app = Settings->AppVersion;
    const int language = Settings->ApplicationLanguage;
    Settings->OSVersion = " 6.1.7601x32 ";
    Settings->AppVersion = "7020";
    Settings->ApplicationLanguage = 10;
    // The system version loses its blanks, and language 10 is sent as "de".
    EXPECT_EQ(BuildQAPISearchParams("", "", "", false, 1),
              "?&p3=6.1.7601x32&p4=7020&p5&p6&p7&p8&p9&p10=de&p11&p12&p13&p14=1&p15=0");
    // A language number outside the list must still give a usable code.
    Settings->ApplicationLanguage = -1;
    EXPECT_EQ(BuildQAPIRecordParams("5", true), "?&p3=6.1.7601x32&p4=7020&p5&p6&p7&p8&p9&p10=en&p11=5&p12=1");
    Settings->OSVersion = os;
    Settings->AppVersion = app;
    Settings->ApplicationLanguage = language;
}

// Reads in two stages: ParseQAPIReply cuts the body into row entries, and ParseQAPIJsonRow cuts an
// entry into values. Separators, brackets and the word null count only outside quotes.
TEST(ParseQAPIReply, RowsAndValuesOfAJsonListReply)
{
    struct Case { const char* name; QString body; QList<QStringList> rows; };
    const QList<Case> cases = {
        {"two rows, a null", R"([["12","Austria","34"],["7",null,"0"]])", {{"12", "Austria", "34"}, {"7", "", "0"}}},
        {"escaped quote", R"([["1","say \"hi\"",""]])", {{"1", R"(say \u0022hi\u0022)", ""}}},
        {"separators, brackets and null inside values", R"([["a,b","[x]|y","nullify",null,"],["]])",
         {{"a,b", "[x]|y", "nullify", "", "],["}}},
        {"rows separated by ];[ and blanks", "[[\"1\"];[\"2\"] , [\"3\"]]", {{"1"}, {"2"}, {"3"}}},
        {"escapes stay for the caller", R"([["\u00d6sterreich","a\/b"]])", {{R"(\u00d6sterreich)", R"(a\/b)"}}},
        {"bare numbers", "[[1,2.5,null]]", {{"1", "2.5", ""}}},
        {"empty list", "[]", {}},
        {"empty text", "", {}},
        {"an error text", "Error: Private Page", {}},
        {"a row cut short is dropped", R"([["1","a"],["2","b)", {{"1", "a"}}},
    };
    for (const Case& c : cases) {
        // Both lists start with an old entry to show that the two readers clear their output.
        QStringList entries{"left over"};
        ParseQAPIReply(c.body, entries);
        QList<QStringList> rows;
        for (const QString& entry : entries) {
            QStringList values{"left over"};
            ParseQAPIJsonRow(entry, values);
            rows << values;
        }
        EXPECT_EQ(rows, c.rows) << c.name;
    }
    // The escaped quote comes back through the caller's decoding.
    QStringList entries, values;
    ParseQAPIReply(R"([["say \"hi\""]])", entries);
    ASSERT_EQ(entries.size(), 1);
    ParseQAPIJsonRow(entries[0], values);
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(DecodeWebText(values[0]), "say \"hi\"");
}

TEST(QAPIFields, DecodeByKind)
{
    // Text fields have their escapes resolved as well as being trimmed.
    EXPECT_EQ(DecodeQAPITextField(b64(R"( \u00d6sterreich \/ Wien )")), QString::fromUtf8("Österreich / Wien"));
    // Identifiers are trimmed too, but an escape inside them stays as it was sent.
    EXPECT_EQ(DecodeQAPIIdentifierField(b64(R"( 40\u00d6 )")), R"(40\u00d6)");
    EXPECT_EQ(DecodeQAPIIdentifierField(""), "");
    const QByteArray jpeg("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\xFF\xD9", 15);
    EXPECT_EQ(DecodeQAPIPictureField(QString::fromLatin1(jpeg.toBase64())), jpeg);
    // The escape has two hex digits instead of four; it raises and is not passed on as text.
    EXPECT_THROW(DecodeQAPITextField(b64(R"(bad \u12)")), EConvertError);

    // Pictures of every length decode as the standard decoder does.
    QRandomGenerator rng(11);
    // Lengths 0 to 69 cover the empty picture and each kind of padding: 3 bytes need none, 4 bytes
    // need two equals signs and 5 bytes need one.
    for (int size = 0; size < 70; ++size) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char& b : bytes)
            b = char(rng.bounded(256));
        const QString sent = QString::fromLatin1(bytes.toBase64());
        EXPECT_EQ(DecodeQAPIPictureField(sent), bytes) << size;
        EXPECT_EQ(DecodeQAPIPictureField(sent), QByteArray::fromBase64(sent.toLatin1())) << size;
    }
}

// The status check and the form check are separate: an error page sent with status 200 passes the
// first and has to be caught by the second.
TEST(QAPIReplyChecks, StatusAndForm)
{
    for (int ok : {200, 203}) {
        EXPECT_NO_THROW(CheckQAPIReplyStatus(ok)) << ok;
    }
    for (int bad : {0, 199, 301, 404, 500, 503}) {
        EXPECT_THROW(CheckQAPIReplyStatus(bad), EHttpError) << bad;
    }

    using F = TQAPIReplyForm;
    struct Case { const char* name; F form; QString body; bool ok; };
    // A list must be empty or run from "[[" to "]]", which is how a cut-off page is noticed. The
    // shortened Base64 text has 10 characters, not a multiple of four. In a count reply 0 records
    // are valid, but a page size of 0 is not.
    const QList<Case> cases = {
        {"list", F::List, " [[a,b];[c]]\r\n", true},
        {"empty list reply", F::List, "", true},
        {"list cut short", F::List, "[[a,b];[c", false},
        {"HTML page as list", F::List, "<html><body>[[x]]</body></html>", false},
        {"two lists", F::TwoLists, "[[a];[b];]|[[c]]", true},
        {"two lists, no first list", F::TwoLists, "[[c]]", true},
        {"two lists, first list left out", F::TwoLists, "|[[c]]", true},
        {"two lists without [[", F::TwoLists, "Service unavailable", false},
        {"two lists cut short", F::TwoLists, "[[a];[b];]|[[c", false},
        {"Base64", F::Base64, "W1siMTIiXV0=", true},
        {"Base64 with padding", F::Base64, "MTI7MTM=", true},
        {"Base64, none", F::Base64, "", true},
        {"HTML page as Base64", F::Base64, "<html>Error</html>", false},
        {"Base64 cut short", F::Base64, "W1siMTIiXV", false},
        {"count", F::Count, "50;1234", true},
        {"count with blanks", F::Count, " 50 ; 0 ", true},
        {"count: page size 0", F::Count, "0;12", false},
        {"count: one number", F::Count, "50", false},
        {"count: words", F::Count, "fifty;12", false},
        {"count: empty", F::Count, "", false},
        {"count: three numbers", F::Count, "1;2;3", false},
        {"text takes anything", F::Text, "<html>any</html>", true},
    };
    for (const Case& c : cases) {
        if (c.ok) {
            // On success the check returns the body without its outer blanks, so callers go on
            // with the returned text.
            EXPECT_EQ(CheckQAPIReplyForm(c.body, c.form), TrimText(c.body)) << c.name;
        } else {
            EXPECT_THROW(CheckQAPIReplyForm(c.body, c.form), EHttpError) << c.name;
        }
    }
    // Starting from -1 shows that both numbers are really written: page size first, then record
    // count.
    int pageSize = -1, count = -1;
    ASSERT_TRUE(ParseQAPICountReply(" 50;1234 ", pageSize, count));
    EXPECT_EQ(pageSize, 50);
    EXPECT_EQ(count, 1234);
}
