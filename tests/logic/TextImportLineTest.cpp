// The text import's pure parts: the line splitter with the qualifier, the date and number
// conversions, the automatic column mapping and the reading of files in their encodings.

#include "data/DataModuleZentaro.h"
#include "data/ZentaroTextImport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Feeds literal text through the import functions and compares the results with tables of expected
// values. A line goes through SplitImportLine first and its pieces then through
// UnquoteImportValue, because the splitter is not told the qualifier. Dates and numbers come back
// as optionals, where an empty one means that the text was refused. The mapping works on captions
// alone, while the file tests write real bytes to a temporary folder and read them back. Show
// makes value lists readable in failure messages.
std::string Show(const QStringList& list)
{
    return QString(QLatin1Char('[') + list.join(QLatin1Char('|')) + QLatin1Char(']')).toStdString();
}

struct SplitCase
{
    const char* what;
    QString line;
    QChar delimiter;
    QChar qualifier;  // a blank: "None"
    QStringList expected;  // after the qualifier is stripped
};

TEST(TextImportLine, SplitsAndUnquotesByTheRules)
{
    const QChar semi = QLatin1Char(';'), comma = QLatin1Char(','), tab = QLatin1Char('\t');
    const QChar dq = QLatin1Char('"'), sq = QLatin1Char('\''), none = QLatin1Char(' ');
    // Double quotes keep "a;b" together, but 'a;b' is cut at the delimiter into 'a and b';
    // unquoting then drops only the opening quote, which leaves a and b'. An empty line gives no
    // value at all, yet a; gives two, the second one empty.
    const QList<SplitCase> cases = {
        {"plain values", "a;b;c", semi, dq, {"a", "b", "c"}},
        {"blanks belong to the values", " a ; b", semi, dq, {" a ", " b"}},
        {"only the delimiter splits", "a b,c", comma, dq, {"a b", "c"}},
        {"tab delimiter", "a\tb;c", tab, dq, {"a", "b;c"}},
        {"quoted delimiter does not split", "\"a;b\";c", semi, dq, {"a;b", "c"}},
        {"doubled quotes stand for one", "\"say \"\"hi\"\"\";x", semi, dq, {"say \"hi\"", "x"}},
        {"text after a closing quote is a value", "\"ab\"cd;e", semi, dq, {"ab", "cd", "e"}},
        {"trailing delimiter adds an empty value", "a;", semi, dq, {"a", ""}},
        {"quoted value before a trailing delimiter", "\"a\";", semi, dq, {"a", ""}},
        {"a lone delimiter gives two empty values", ";", semi, dq, {"", ""}},
        {"empty line has no value", "", semi, dq, {}},
        {"blank line is one value", " ", semi, dq, {" "}},
        {"unclosed quote runs to the end", "\"ab;c", semi, dq, {"ab;c"}},
        {"a quote inside a value is text", "ab\"c;d", semi, dq, {"ab\"c", "d"}},
        {"comma inside quotes", "1,\"2,5\",3", comma, dq, {"1", "2,5", "3"}},
        {"single-quote qualifier stripped", "'Euro';x", semi, sq, {"Euro", "x"}},
        {"single-quote qualifier halves doubled ones", "'it''s';x", semi, sq, {"it's", "x"}},
        {"single quotes do not protect the delimiter", "'a;b'", semi, sq, {"a", "b'"}},
        {"single quote inside a value stays", "l'or;x", semi, sq, {"l'or", "x"}},
        {"None keeps single quotes", "'a';b", semi, none, {"'a'", "b"}},
        {"None: double quotes still go", "\"Euro\";\"Germany\"", semi, none, {"Euro", "Germany"}},
        {"double-quote qualifier after split", "x;\"\"", semi, dq, {"x", ""}},
    };
    for (const SplitCase& c : cases) {
        QStringList got;
        for (const QString& v : SplitImportLine(c.line, c.delimiter))
            got << UnquoteImportValue(v, c.qualifier);
        EXPECT_EQ(got, c.expected) << c.what << ": " << Show(got) << " instead of " << Show(c.expected);
    }
}

TEST(TextImportLine, ColumnNamesKeepTheirTokenForTheMapping)
{
    // The mapping compares the token as split; the qualifier is stripped only for the caption.
    EXPECT_EQ(SplitImportLine(QStringLiteral("'Name';Year"), QLatin1Char(';')),
              (QStringList{QStringLiteral("'Name'"), QStringLiteral("Year")}));
}

TEST(TextImportValues, DatesByChoice)
{
    using F = TImportDateFormat;
    struct Case
    {
        const char* value;
        F format;
        QDate expected;  // null: ignored
    };
    // 1.2.2019 is 1 February with the day first and 2 January with the month first. DayMonthYear
    // takes single digits but not the short year 19. The dashed and ISO choices refuse 1-1-2019
    // and 2019-1-31 for want of two digits, though the dashed one accepts dots. 29.2.2019 has the
    // right shape but is no real day.
    const QList<Case> cases = {
        {"1.2.2019", F::DayMonthYear, QDate(2019, 2, 1)},
        {"1.2.2019", F::MonthDayYear, QDate(2019, 1, 2)},
        {"31.1.2019", F::DayMonthYear, QDate(2019, 1, 31)},
        {"31.1.2019", F::MonthDayYear, QDate()},
        {"1.31.2019", F::MonthDayYear, QDate(2019, 1, 31)},
        {"31/01/2019", F::DayMonthYear, QDate(2019, 1, 31)},
        {"01-31-2019", F::MonthDayYear, QDate(2019, 1, 31)},
        {" 5.6.2020 ", F::DayMonthYear, QDate(2020, 6, 5)},
        {"1.2.19", F::DayMonthYear, QDate()},
        {"29.2.2019", F::DayMonthYear, QDate()},
        {"31-01-2019", F::DashedDayMonthYear, QDate(2019, 1, 31)},
        {"31.01.2019", F::DashedDayMonthYear, QDate(2019, 1, 31)},
        {"1-1-2019", F::DashedDayMonthYear, QDate()},
        {"31-02-2019", F::DashedDayMonthYear, QDate()},
        {"xx-01-2019", F::DashedDayMonthYear, QDate()},
        {"2019-01-31", F::IsoYearMonthDay, QDate(2019, 1, 31)},
        {"2019-1-31", F::IsoYearMonthDay, QDate()},
        {"2019", F::DayMonthYear, QDate()},
        {"2019", F::MonthDayYear, QDate()},
        {"2019", F::DashedDayMonthYear, QDate()},
        {"2019", F::IsoYearMonthDay, QDate()},
    };
    for (const Case& c : cases) {
        const std::optional<QDate> got = ImportDate(QString::fromLatin1(c.value), c.format);
        // A null expected date stands for an empty optional. In the other branch value_or turns a
        // missing result into a null date, so a wrong refusal fails the comparison and no empty
        // optional is read.
        if (c.expected.isNull())
            EXPECT_FALSE(got.has_value()) << c.value << " under choice " << int(c.format);
        else
            EXPECT_EQ(got.value_or(QDate()), c.expected) << c.value << " under choice " << int(c.format);
    }
}

TEST(TextImportValues, NumbersWithTheChosenSeparator)
{
    struct Case
    {
        const char* value;
        char separator;
        std::optional<double> expected;
    };
    // Only the chosen separator may occur, and only once, so 1.234,5 is refused with a comma
    // because of its dot. Digits may be missing on one side of it, as in ,5 for 0.5 and 7, for 7,
    // but not on both. Surrounding blanks and a leading sign pass; an exponent does not.
    const QList<Case> cases = {
        {"12,5", ',', 12.5},       {"12.5", '.', 12.5},     {"12.5", ',', std::nullopt},
        {"1.234,5", ',', std::nullopt}, {"1,234.5", '.', std::nullopt},
        {" -3 ", '.', -3.0},       {"+4", '.', 4.0},        {"2,9", ',', 2.9},
        {",5", ',', 0.5},          {"7,", ',', 7.0},        {",", ',', std::nullopt},
        {"-", '.', std::nullopt},  {"1e5", '.', std::nullopt}, {"12a", '.', std::nullopt},
        {"1,2,3", ',', std::nullopt}, {"", '.', std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> got = ImportNumber(QString::fromLatin1(c.value), QLatin1Char(c.separator));
        EXPECT_EQ(got.has_value(), c.expected.has_value()) << c.value;
        if (got && c.expected) {
            EXPECT_DOUBLE_EQ(*got, *c.expected) << c.value;
        }
    }
}

TEST(TextImportMapping, FirstUnmappedCaptionContainingTheName)
{
    QStringList captions;
    for (const TImportTargetField& f : ImportTargetFields())
        captions << ImportTargetCaption(f);
    ASSERT_EQ(captions.size(), 57);
    // Finds a target by its caption, so the checks do not depend on field positions. An unknown
    // caption gives -1, which is no valid index for map.at.
    auto target = [&](const char* caption) { return int(captions.indexOf(QString::fromLatin1(caption))); };

    // The result has one entry for each target, holding the index of the file column or -1. The
    // first Year takes Year of Issue, so the second goes on to First Year of Issue. The lower-case
    // name still finds Name, and 'Country' finds nothing because its quotes are part of the
    // search.
    const QVector<int> map = AutoMapImportColumns(
        captions, {QStringLiteral("Year"), QStringLiteral("name"), QStringLiteral("Year"), QString(),
                   QStringLiteral("No Such Field"), QStringLiteral("'Country'")});
    EXPECT_EQ(map.at(target("Year of Issue")), 0);
    EXPECT_EQ(map.at(target("Name")), 1);
    EXPECT_EQ(map.at(target("First Year of Issue")), 2);
    EXPECT_EQ(map.at(target("Country")), -1);
    EXPECT_EQ(map.count(3), 0);  // an empty name matches nothing
    EXPECT_EQ(map.count(4), 0);
    // Three of the six columns found a target, so 54 targets stay at -1.
    EXPECT_EQ(map.count(-1), 57 - 3);
}

class TextImportFile : public ::testing::Test
{
protected:
    // The local QFile is destroyed on return, which flushes and closes it before a test reads the
    // path. The counter gives each file its own name.
    QString write(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("f%1.txt").arg(++n));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QStringList lines(const QString& path)
    {
        TImportTextFile file(path);
        QStringList out;
        QString line;
        while (file.readLine(line))
            out << line;
        return out;
    }
    QTemporaryDir dir;
    int n = 0;
};

TEST_F(TextImportFile, LinesInEitherEncodingAndEveryLineEnd)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        QStringList expected;
    };
    const QString oe = QString::fromUtf8("\xC3\x96sterreich");  // Österreich
    const QString euro = QString::fromUtf8("M\xC3\xBCnze \xE2\x82\xAC");  // Münze €
    // 0xD6 followed by s is not valid UTF-8, so those bytes have to be read as Windows-1252, where
    // 0x80 is the euro sign. A line end closes a line and opens no further one: the first case
    // ends in \r\n and has two lines, not three. A last line without an end still counts.
    const QList<Case> cases = {
        {"UTF-8 with byte-order mark", QByteArray("\xEF\xBB\xBF") + oe.toUtf8() + "\r\n" + euro.toUtf8() + "\r\n", {oe, euro}},
        {"UTF-8 without mark", oe.toUtf8() + "\n" + euro.toUtf8(), {oe, euro}},
        {"Windows-1252", QByteArray("\xD6sterreich\r\nM\xFCnze \x80\r\n"), {oe, euro}},
        {"CR alone ends a line", "a\rb\r\nc\n\nd", {"a", "b", "c", "", "d"}},
        {"empty file", "", {}},
        {"a mark alone", "\xEF\xBB\xBF", {}},
    };
    for (const Case& c : cases) {
        const QString path = write(c.bytes);
        EXPECT_EQ(lines(path), c.expected) << c.what;
        EXPECT_EQ(CountFileLines(path), c.expected.size()) << c.what;
    }
}

TEST_F(TextImportFile, LongFileAcrossReadChunks)
{
    QByteArray bytes;
    // The 218,890 bytes alternate both line ends, so a chunk border can fall inside a \r\n pair;
    // taking its halves as two line ends would add an empty line and break the count.
    for (int i = 0; i < 20000; ++i)
        bytes += "line " + QByteArray::number(i) + (i % 2 ? "\r\n" : "\n");
    const QString path = write(bytes);
    const QStringList got = lines(path);
    ASSERT_EQ(got.size(), 20000);
    EXPECT_EQ(got.at(19999), QStringLiteral("line 19999"));
}

TEST_F(TextImportFile, MissingFileAndFolderNameThePath)
{
    // The folder exists but cannot be read as a file, so it has to fail like the missing one.
    for (const QString& path : {dir.filePath(QStringLiteral("gone.csv")), dir.path()}) {
        try {
            CountFileLines(path);
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const EError& e) {
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
    }
}

}  // namespace
