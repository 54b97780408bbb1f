// The synchronisation file format: values, rows and lines as written, and the one reader's
// framing (line ends, trimming, sections, minimum field counts).

#include "data/ZentaroSynchroFile.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxSettings.h"

#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

using fb::FieldType;

// Restores the default locale when the test leaves.
struct LocaleGuard
{
    // Default-constructed, so it captures the default locale in force at that moment. Members are
    // initialised before the constructor body runs, which is why the old locale is saved before
    // the new one is set.
    QLocale saved;
    explicit LocaleGuard(const QLocale& ALocale) { QLocale::setDefault(ALocale); }
    ~LocaleGuard() { QLocale::setDefault(saved); }
};

QByteArray esc(const char* text)
{
    return EscapeUnicodeText(QString::fromUtf8(text)).toLatin1();
}

} // namespace

TEST(SynchroFileTest, ValuesTakeTheirFileForm)
{
    // The C locale fixes the decimal point, so 12.5 is expected with a point whatever the regional
    // settings of the machine are.
    LocaleGuard c(QLocale::c());
    const struct
    {
        const char* what;
        QVariant value;
        FieldType type;
        QByteArray expected;
    } cases[] = {
        {"null text", QVariant(), FieldType::VarChar, ""},
        {"null number", QVariant(), FieldType::Integer, ""},
        {"null date", QVariant(), FieldType::Date, ""},
        {"null picture", QVariant(), FieldType::BinaryBlob, ""},
        {"text", QStringLiteral("abc"), FieldType::VarChar, "\\u0061\\u0062\\u0063"},
        {"only blanks", QStringLiteral("  \t "), FieldType::VarChar, ""},
        {"blanks around kept", QStringLiteral(" a "), FieldType::VarChar, "\\u0020\\u0061\\u0020"},
        {"outside the basic plane", QString::fromUtf8("\xF0\x9F\x98\x80"), FieldType::VarChar, "\\uD83D\\uDE00"},
        {"GUID", QStringLiteral("{AB}"), FieldType::VarChar, "\\u007B\\u0041\\u0042\\u007D"},
        {"negative integer", -5, FieldType::Integer, "\\u002D\\u0035"},
        {"64-bit integer", qlonglong(5000000000), FieldType::BigInt, esc("5000000000")},
        {"float", 12.5, FieldType::Float, esc("12.5")},
        {"float without grouping or exponent", 1234567.0, FieldType::Float, esc("1234567")},
        {"date", QDate(2021, 3, 4), FieldType::Date, esc("20210304000000")},
        {"picture", QByteArray("\x00\xFF\x10pic", 6), FieldType::BinaryBlob, QByteArray("\x00\xFF\x10pic", 6).toBase64()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SynchroValueText(c.value, c.type), c.expected);
    }
}

TEST(SynchroFileTest, FloatsUseTheRegionalDecimalSeparator)
{
    LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    // The decimal sign follows the locale but grouping does not: German would normally show
    // 1.234,25, and the file has to hold 1234,25.
    EXPECT_EQ(SynchroValueText(1234.25, FieldType::Float), esc("1234,25"));
}

TEST(SynchroFileTest, RowsKeepEveryFieldAtItsPlace)
{
    const QVector<fb::ColumnInfo> columns(3);
    const QVariantList row = {QVariant(), QStringLiteral("A"), QStringLiteral("  ")};
    // Three fields make two separators. The null and the blank-only text both shrink to nothing,
    // yet their places stay, so "A" is still found at index 1.
    EXPECT_EQ(SynchroLookupRowToText(row, columns), QByteArray("#$#\\u0041#$#"));
    EXPECT_EQ(SynchroRecordRowToText(row, columns), QByteArray("#/#\\u0041#/#"));
    // The length of the row decides, not the number of columns: one value against three columns
    // gives one field and no trailing separators.
    EXPECT_EQ(SynchroRecordRowToText({QStringLiteral("x")}, columns), QByteArray("\\u0078"));
}

TEST(SynchroFileTest, NamesKindsAndHeader)
{
    // What follows the last slash remains, and the blank inside the file name survives.
    EXPECT_EQ(ExtractCloudFileName("/Brightwold/Zentaro/SyncFiles/x y/20240101000000 Coins_2.pw_sync_1"),
              "20240101000000 Coins_2.pw_sync_1");
    EXPECT_EQ(ExtractCloudFileName("plain.pw_sync_0"), "plain.pw_sync_0");
    // The name holds two dots and the extension starts at the last one, so a dot inside the middle
    // part does not cut the name too early.
    EXPECT_EQ(SynchroFileExtension("20240101000000 My.Coins_2.pw_sync_1"), SynchroRecordFileExt);
    EXPECT_EQ(SynchroFileExtension("no extension"), "");

    const struct
    {
        const char* computer;
        const char* os;
        const char* expected;
    } sources[] = {
        {"DESK", "Linux", "DESK - Linux"},
        {"  ", "Linux", "Unknown - Linux"},
        {"DESK", "", "DESK - Unknown OS"},
        {"", " \t", "Unknown - Unknown OS"},
    };
    // Blank-only names count as empty, and each half falls back on its own, so a missing computer
    // name does not hide a known system.
    for (const auto& s : sources)
        EXPECT_EQ(GetSynchroSourceName(QString::fromLatin1(s.computer), QString::fromLatin1(s.os)), s.expected);

    TSynchroFileFacts facts;
    facts.applicationId = 2;
    facts.appVersion = 7020;
    facts.databaseVersion = 110;
    facts.title = QStringLiteral("Zentaro 2023");
    // The digits are the three numbers run together with leading zeros: 2 as 02, 7020 as 07020 and
    // 110 as 110.
    EXPECT_EQ(SynchroHeaderLine(facts), "0207020110 ... Zentaro 2023#*#");
}

TEST(SynchroFileTest, LinesReadTheSameWhateverTheirEndsAndMark)
{
    // The header is gone, but the #*# end marks are still on the lines; the parsers that take a
    // single line deal with them.
    const QList<QByteArray> expected = {"#**#CON_PEOPLE#*#", "a#$#b#*#", "last"};
    // The forms differ in line end (CR LF, LF, lone CR), a leading UTF-8 byte order mark, blanks
    // around a line and empty or blank-only lines. None of this may show in the result.
    const QByteArray variants[] = {
        "header\r\n#**#CON_PEOPLE#*#\r\na#$#b#*#\r\n\r\nlast",
        "\xEF\xBB\xBFheader\r\n#**#CON_PEOPLE#*#\r\na#$#b#*#\r\nlast\r\n",
        "header\n  #**#CON_PEOPLE#*#\t\n\na#$#b#*# \nlast\n",
        "header\r#**#CON_PEOPLE#*#\ra#$#b#*#\r \rlast",
    };
    for (const QByteArray& content : variants) {
        SCOPED_TRACE(content.toStdString());
        EXPECT_EQ(SynchroFileLines(content), expected);
    }
    // The first line is taken as the header whatever it says, so a file of one line has nothing
    // left to read.
    EXPECT_TRUE(SynchroFileLines("only a header").isEmpty());
    EXPECT_TRUE(SynchroFileLines("").isEmpty());
}

TEST(SynchroFileTest, SplittingKeepsEmptyPieces)
{
    const struct
    {
        const char* text;
        QList<QByteArray> pieces;
    } cases[] = {
        {"a#/#b", {"a", "b"}}, {"a#/#", {"a", ""}}, {"#/##/#", {"", "", ""}}, {"whole", {"whole"}}, {"", {""}},
    };
    for (const auto& c : cases) {
        QList<QByteArray> got;
        // The pieces are views into the text and are copied for the comparison. A text with n
        // separators gives n + 1 pieces: "#/##/#" has two and gives three empty ones, and an empty
        // text gives one.
        for (QByteArrayView v : SplitSynchroText(c.text, SynchroFieldSeparator))
            got << v.toByteArray();
        EXPECT_EQ(got, c.pieces) << c.text;
    }
}

TEST(SynchroFileTest, LookupRowsStandUnderTheirSection)
{
    // Three rows must drop out: one before any section, one with too few fields for its section,
    // and one under a section that is not known. That last one has three fields, as many as the
    // accepted country row, so it falls for its section and not for its length.
    const QList<QByteArray> lines = {
        "#$#" + esc("before any section") + "#$#1#*#",
        "#**#MOB_CON_PEOPLE#*#",
        "#$#" + esc("Dealer") + "#$#" + esc("7") + "#$##$##$##$##*#",
        "too#$#short#*#",
        "#**#CON_UNKNOWN#*#",
        "a#$#b#$#c#*#",
        "#**#CON_COUNTRY#*#",
        esc("{G}") + "#$#" + esc("France") + "#$#" + esc("3") + "#*#",
    };
    const std::vector<TSynchroLookupRow> rows = ReadSynchroLookupRows(lines);
    ASSERT_EQ(rows.size(), 2u);
    // The MOB_ prefix of the section line is removed, so both spellings lead to the same table
    // name.
    EXPECT_EQ(rows[0].section, "CON_PEOPLE");
    // Six separators (one in front, one before the 7, four after it) make seven fields, the first
    // and the last four of them empty.
    EXPECT_EQ(rows[0].row.count(), 7);
    EXPECT_EQ(rows[0].row.text(0), "");
    EXPECT_EQ(rows[0].row.text(1), "Dealer");
    EXPECT_EQ(rows[0].row.text(2), "7");
    EXPECT_EQ(rows[1].section, "CON_COUNTRY");
    EXPECT_EQ(rows[1].row.text(1), "France");
}

namespace {

// An item line with n item fields (field i holds the escaped number i), then the given sections.
QByteArray itemLine(int n, const QList<QByteArray>& sections)
{
    QList<QByteArray> fields;
    for (int i = 0; i < n; ++i)
        fields << esc(QByteArray::number(i).constData());
    // The separator also follows the last section, so an empty piece stands before the end mark on
    // each line built here.
    QByteArray line = fields.join("#/#") + "#$#";
    for (const QByteArray& s : sections)
        line += s + "#$#";
    return line + "#*#";
}

QByteArray row(int n, const char* first)
{
    QList<QByteArray> fields = {esc(first)};
    for (int i = 1; i < n; ++i)
        fields << QByteArray();
    return fields.join("#/#");
}

} // namespace

TEST(SynchroFileTest, ItemLinesInSectionsRowsAndFields)
{
    const QByteArray keyword = row(5, "k1") + "#|#" + row(5, "k2") + "#|#" + row(4, "short");
    const auto full = ParseSynchroRecordLine(itemLine(63, {keyword, "", "", "", "", row(9, "pic")}));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->item.count(), 63);
    EXPECT_EQ(full->item.text(62), "62");
    ASSERT_EQ(full->rows(1).size(), 2u);  // the row of 4 fields is left out
    EXPECT_EQ(full->rows(1)[1].text(0), "k2");
    EXPECT_TRUE(full->hasSection(5));
    EXPECT_TRUE(full->rows(2).empty());
    ASSERT_TRUE(full->hasSection(6));
    EXPECT_EQ(full->rows(6)[0].text(0), "pic");

    // Without section 6, and an empty section 6.
    const auto withoutPictures = ParseSynchroRecordLine(itemLine(63, {"", "", "", "", ""}));
    ASSERT_TRUE(withoutPictures);
    EXPECT_TRUE(withoutPictures->hasSection(5));
    // That empty piece after section 5 is not taken for a sixth section. One more separator, as in
    // the next line, makes section 6 present but without rows.
    EXPECT_FALSE(withoutPictures->hasSection(6));
    const auto emptyPictures = ParseSynchroRecordLine(itemLine(63, {"", "", "", "", "", ""}));
    ASSERT_TRUE(emptyPictures);
    EXPECT_TRUE(emptyPictures->hasSection(6));
    EXPECT_TRUE(emptyPictures->rows(6).empty());

    // An older writer's 56 fields are read; 55 are too few for the whole line.
    const auto older = ParseSynchroRecordLine(itemLine(56, {row(5, "k")}));
    ASSERT_TRUE(older);
    EXPECT_EQ(older->item.text(55), "55");
    // A field past the end of the row reads as empty text instead of failing, so a caller needs
    // count() to tell a missing field from an empty one.
    EXPECT_EQ(older->item.text(60), "");
    EXPECT_FALSE(ParseSynchroRecordLine(itemLine(55, {row(5, "k")})));
}

TEST(SynchroFileTest, EscapesReadInEitherCaseAndAMalformedOneRaises)
{
    const auto upper = ParseSynchroRecordLine(itemLine(56, {}).replace("\\u0031", "\\u00C4"));
    const auto lower = ParseSynchroRecordLine(itemLine(56, {}).replace("\\u0031", "\\u00c4"));
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(upper->item.text(1), QString::fromUtf8("\xC3\x84"));
    EXPECT_EQ(lower->item.text(1), QString::fromUtf8("\xC3\x84"));

    const auto broken = ParseSynchroRecordLine(itemLine(56, {}).replace("\\u0031", "\\u00G1"));
    // Parsing cuts the line without decoding it, so the bad escape gets through here and raises
    // when the text of its field is asked for.
    ASSERT_TRUE(broken);
    EXPECT_THROW(broken->item.text(1), EConvertError);
}

TEST(SynchroFileTest, DeleteLines)
{
    // The table name is decoded first and then loses its MOB_ prefix, as the section names of a
    // lookup file do.
    const auto line = ParseSynchroDeleteLine(esc("MOB_CON_COLLECTION") + "#/#" + esc("{G}") + "#*#");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->table, "CON_COLLECTION");
    EXPECT_EQ(line->guid, "{G}");
    // Without a GUID field there is no row to name, and the line gives no result.
    EXPECT_FALSE(ParseSynchroDeleteLine(esc("CON_COLLECTION") + "#*#"));
}
