// The catalog reply readers and the language code of HvxQAPI.

#include "framework/HvxFunctions.h"
#include "framework/HvxQAPI.h"

#include <gtest/gtest.h>

namespace {

QString b64(const QString& text) { return QString::fromLatin1(text.toUtf8().toBase64()); }

// A reply list as the server writes it: "[[" rows joined by "];[" "]]".
QString listReply(const QStringList& rows) { return "[[" + rows.join("];[") + "]]"; }

// Two lists: the first closes with "];]" then "|", then the second.
QString twoListReply(const QStringList& first, const QStringList& second)
{
    QString a = listReply(first);
    a.chop(2);
    return a + "];]|" + listReply(second);
}

// The first list of a two-list reply: up to and including the first "|"; the second: from it.
QString firstList(const QString& reply)
{
    const int bar = reply.indexOf('|');
    return bar < 0 ? QString() : reply.left(bar + 1);
}
QString secondList(const QString& reply)
{
    const int bar = reply.indexOf('|');
    return bar < 0 ? reply : reply.mid(bar);
}

} // namespace

TEST(ParseQAPIList, ReadsRowsOfOneList)
{
    struct Case { const char* name; QString reply; QStringList rows; };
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
        QStringList rows{"left over"};
        ParseQAPIList(c.reply, rows);
        EXPECT_EQ(rows, c.rows) << c.name;
    }
}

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
    const QString name = QString::fromUtf8("\\u00d6sterreich \\u00a0");
    QStringList rows, fields;
    ParseQAPIList(listReply({b64(" 40 ") + "," + b64(name)}), rows);
    ASSERT_EQ(rows.size(), 1);
    SplitToList(rows[0], fields, u',');
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(TrimText(Base64DecodeText(fields[0])), "40");
    EXPECT_EQ(TrimText(DecodeWebText(Base64DecodeText(fields[1]))), QString::fromUtf8("Österreich"));
}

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
