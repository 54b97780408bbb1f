/*
 * Checks how an export is chosen, stored and written as text, mostly with tables of inputs and
 * expected results. The picker tests share one path: LoadFieldList turns six fixed fields into
 * rows, MarkSelectedFields and MoveField change those rows in place, and the positions or the
 * ExportSelected functions show the outcome. The settings test must save its ini file before a
 * second IniFile reads it back. The remaining tests compare returned values directly: comma text,
 * option digits, sort entries, pieces of SQL, and the cells and lines of the output.
 */
#include "data/ZentaroExportText.h"

#include "platform/ini/IniFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// A small exportable list: A B C D E F (field name, display name "Name of X").
TExportFieldList sixFields()
{
    // Display names differ from field names on purpose here: a function that handed back "Name of
    // A" where "A" is expected would fail the comparison.
    TExportFieldList list;
    for (const char* f : {"A", "B", "C", "D", "E", "F"})
        list.append({QString::fromLatin1(f), QStringLiteral("Name of %1").arg(QLatin1String(f))});
    return list;
}

// The result follows the row order, not the position order, so index 0 is field A wherever A has
// been moved. {2, 3, 4, 1, 5, 6} means that D comes first and A second.
std::vector<int> positions(const TExportFieldRows& rows)
{
    std::vector<int> out;
    for (const TExportFieldRow& r : rows)
        out.push_back(r.position);
    return out;
}

// ---- the pickers' moves: rows A..F at positions 1..6, row i holding position i + 1

struct MoveCase
{
    // GoogleTest appends this to the test's name through the lambda at the end of the table, so it
    // must be unique there and hold only letters, digits and underscores.
    const char* name;
    int mode;
    // A row index counted from 0, while from and to are positions counted from 1. The drop cases
    // set from and to and leave this at 0; the other cases do the reverse.
    int current;  // the row the commands act on
    int from, to; // the drop's positions
    std::vector<int> after;
};

class ExportMoveFieldTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ExportMoveFieldTest, GivesThePositionsOfTheCase)
{
    const MoveCase& c = GetParam();
    TExportFieldRows rows = LoadFieldList(sixFields());
    // Copied before the call because MoveField changes the rows in place. The last check then ties
    // its return value to the effect: true exactly when some position differs.
    const std::vector<int> before = positions(rows);
    const bool changed = MoveField(rows, c.mode, c.current, c.from, c.to);
    EXPECT_EQ(positions(rows), c.after);
    EXPECT_EQ(changed, c.after != before);
}

// A move shifts the rows between the old and the new place by one and leaves the others alone.
// Dropping position 2 on 5 gives B 5, while C, D and E go from 3, 4, 5 to 2, 3, 4, and A and F
// stay. Moves past either end, a drop on the same place and an unknown mode change nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportMoveFieldTest,
    ::testing::Values(
        MoveCase{"FourthToTheTop", mfFirst, 3, 0, 0, {2, 3, 4, 1, 5, 6}},
        MoveCase{"SecondDroppedOnFifth", mfFromTo, 0, 2, 5, {1, 5, 2, 3, 4, 6}},
        MoveCase{"FifthDroppedOnSecond", mfFromTo, 0, 5, 2, {1, 3, 4, 5, 2, 6}},
        MoveCase{"UpOnTheFirstRow", mfUp, 0, 0, 0, {1, 2, 3, 4, 5, 6}},
        MoveCase{"DownOnTheLastRow", mfDown, 5, 0, 0, {1, 2, 3, 4, 5, 6}},
        MoveCase{"DropOnItself", mfFromTo, 0, 3, 3, {1, 2, 3, 4, 5, 6}},
        MoveCase{"SecondToTheBottom", mfLast, 1, 0, 0, {1, 6, 2, 3, 4, 5}},
        MoveCase{"ThirdDown", mfDown, 2, 0, 0, {1, 2, 4, 3, 5, 6}},
        MoveCase{"UnknownModeDoesNothing", 7, 2, 0, 0, {1, 2, 3, 4, 5, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExportFieldPickerTest, MovesKeepUnchosenRowsBehindAndPositionsDistinct)
{
    TExportFieldRows rows = LoadFieldList(sixFields());
    MarkSelectedFields(rows, {QStringLiteral("C"), QStringLiteral("A")});
    // C 1, A 2, then B D E F at 668, 670, 671, 672.
    EXPECT_EQ(positions(rows), (std::vector<int>{2, 668, 1, 670, 671, 672}));
    // The last unchosen row down to the end changes nothing; the first chosen row to the end
    // takes the last place and the rows between close up.
    EXPECT_FALSE(MoveField(rows, mfDown, 5));
    // Row 2 is C at position 1. It takes 672, and each position above 1 drops by one: A goes from
    // 2 to 1, B from 668 to 667, D, E and F from 670, 671, 672 to 669, 670, 671. Gaps between the
    // numbers remain; only their order counts.
    EXPECT_TRUE(MoveField(rows, mfLast, 2));
    EXPECT_EQ(positions(rows), (std::vector<int>{1, 667, 672, 669, 670, 671}));
    // C is still chosen although it now stands behind unchosen rows, and the names come out by
    // position, so A at 1 precedes C at 672.
    EXPECT_EQ(ExportSelectedFieldNames(rows), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
}

// ---- marking the caller's names

struct MarkCase
{
    const char* name;
    QStringList input;
    // Selects the kind of picker: true reads the input as sort entries with an optional DESC and
    // fills sortOrder, false reads plain field names and leaves sortOrder at 0.
    bool sortPicker;
    QStringList result;             // what OK at once hands back
    std::vector<int> positionsAfter; // rows A..F
    // 0 for a row that is not sorted by, 1 for ascending and 2 for descending.
    std::vector<int> sortOrders;     // rows A..F
};

class ExportMarkSelectedTest : public ::testing::TestWithParam<MarkCase> {};

TEST_P(ExportMarkSelectedTest, OpensWithTheChosenFieldsOnTop)
{
    const MarkCase& c = GetParam();
    TExportFieldRows rows = LoadFieldList(sixFields());
    MarkSelectedFields(rows, c.input, c.sortPicker);
    EXPECT_EQ(positions(rows), c.positionsAfter);
    std::vector<int> orders;
    for (const TExportFieldRow& r : rows)
        orders.push_back(r.sortOrder);
    EXPECT_EQ(orders, c.sortOrders);
    // The entries are read back with the function that belongs to the picker. In sort mode this
    // also proves that "B DESC " keeps its trailing blank.
    EXPECT_EQ(c.sortPicker ? ExportSelectedSortEntries(rows) : ExportSelectedFieldNames(rows), c.result);
}

// A chosen field's position is its place in the input, and an unchosen row gets 666 plus its own
// place in the list, so B becomes 668. In the second case X takes number 1 without matching a row,
// A gets 2, and no row holds 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportMarkSelectedTest,
    ::testing::Values(
        MarkCase{"CThenA", {"C", "A"}, false, {"C", "A"}, {2, 668, 1, 670, 671, 672}, {0, 0, 0, 0, 0, 0}},
        MarkCase{"UnknownNameUsesUpItsNumber", {"X", "A"}, false, {"A"}, {2, 668, 669, 670, 671, 672}, {0, 0, 0, 0, 0, 0}},
        MarkCase{"NamesAreCaseSensitive", {"a"}, false, {}, {667, 668, 669, 670, 671, 672}, {0, 0, 0, 0, 0, 0}},
        MarkCase{"SortDescendingAndAscending", {"B DESC ", "D"}, true, {"B DESC ", "D"},
                 {667, 1, 669, 2, 671, 672}, {0, 2, 0, 1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExportFieldPickerTest, ATickedFieldBelowTheChosenOnesComesAfterThem)
{
    TExportFieldRows rows = LoadFieldList(sixFields());
    MarkSelectedFields(rows, {QStringLiteral("D"), QStringLiteral("B")});
    rows[0].selected = true;  // A, below the chosen ones
    // Ticking does not move a row: A still has position 667, so it follows D at 1 and B at 2.
    EXPECT_EQ(ExportSelectedFieldNames(rows), (QStringList{QStringLiteral("D"), QStringLiteral("B"), QStringLiteral("A")}));
}

// ---- comma text

TEST(ExportCommaTextTest, ReadsTheStoredForms)
{
    struct Case { const char* text; QStringList entries; };
    // Blanks around an unquoted entry are dropped, blanks inside quotes are kept, and a doubled
    // quote inside quotes stands for one. A comma at the end still opens one more, empty entry.
    const Case cases[] = {
        {"NAME,COU_ID,SERIES", {"NAME", "COU_ID", "SERIES"}},
        {"\"NAME DESC \",COU_ID", {"NAME DESC ", "COU_ID"}},
        {"\"NAME DESC \"", {"NAME DESC "}},  // one quoted descending entry is read whole
        {"A B", {"A", "B"}},                  // a blank outside quotes splits
        {"  A , B ", {"A", "B"}},
        {"A,,B", {"A", "", "B"}},
        {"A,", {"A", ""}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"\"open", {"open"}},                 // an unclosed quote takes the rest
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportCommaTextSplit(QString::fromUtf8(c.text)), c.entries) << c.text;
}

TEST(ExportCommaTextTest, WritesWhatItReadsBack)
{
    // The third list gathers what plain joining would lose: a comma, a quote and a tab inside
    // entries, and an empty entry between others.
    const QList<QStringList> lists = {
        {"NAME", "COU_ID"},
        {"NAME DESC ", "ISSUED_YEAR"},
        {"a,b", "x\"y", "", "tab\there"},
        {},
    };
    for (const QStringList& l : lists)
        EXPECT_EQ(ExportCommaTextSplit(ExportCommaText(l)), l) << ExportCommaText(l).toStdString();
    // The exact form matters as well as the round trip: an entry with a blank is quoted, while a
    // plain one such as COU_ID is not.
    EXPECT_EQ(ExportCommaText({"NAME DESC ", "COU_ID"}), QStringLiteral("\"NAME DESC \",COU_ID"));
}

// ---- options and named settings

TEST(ExportParametersTest, DigitsChooseTheGroups)
{
    // Fresh options have the sixth digit, the field names, switched on. A settings section without
    // the key yields 1111100 instead, so the two defaults are not interchangeable.
    TExportTXTOptions defaults;
    EXPECT_EQ(ExportParametersChecked(defaults), QStringLiteral("1111110"));

    struct Case { const char* digits; bool selectedEnabled; const char* expected; };
    // The first five digits pick one choice of a group each, the last two are check boxes that
    // only a 1 ticks. In 112113x the 3 and the x therefore both give 0, while a bad digit among
    // the first five keeps the group's earlier choice.
    const Case cases[] = {
        {"1111100", false, "1111100"},   // the default of a section without the key: no field names
        {"2324311", false, "2324311"},
        {"3111110", true, "3111110"},
        {"3111110", false, "1111110"},   // selected records without selected rows
        {"9951710", false, "1111110"},   // digits out of range leave their groups
        {"23", false, "2311110"},        // a short value leaves the missing groups
        {"112113x", false, "1121100"},   // any other character unchecks a box
    };
    for (const Case& c : cases) {
        // Options are made anew for each case, so a group that a digit fails to set shows its
        // default and not the choice of the case before.
        TExportTXTOptions o;
        ApplyParametersChecked(QString::fromLatin1(c.digits), o, c.selectedEnabled);
        EXPECT_EQ(ExportParametersChecked(o), QString::fromLatin1(c.expected)) << c.digits;
    }
}

TEST(ExportSettingsTest, ANamedSettingReadsBackAsSaved)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("ExportTXT.ini")));
    TExportTXTOptions o;
    // Each option differs from its default, so one that was not saved or not read would show in
    // the comparison. Choices 3 for fields and 2 for sort are also what get those two lists
    // stored.
    o.records = 2; o.fields = 3; o.sort = 2; o.delimiter = 3; o.qualifier = 2; o.fieldNames = false; o.additional = true;
    const QStringList fields{"NAME", "COU_ID"}, qty{"CONDITION"}, pur{"PURCHASE_DATE", "PEO_NAME"}, sal{"SALE_SUM"};
    const QStringList sort{"COU_ID", "NAME DESC "};
    WriteExportTXTSettings(ini, QStringLiteral("Mine"), o, QStringLiteral(" /tmp/out.txt "), fields, qty, pur, sal, sort);
    // The file has to be written before the second IniFile below opens it; without it the later
    // checks would mean nothing, hence the ASSERT.
    ASSERT_TRUE(ini.updateFile());
    EXPECT_EQ(ini.readString(QStringLiteral("Mine"), QStringLiteral("FIELDS_SORT")), QStringLiteral("COU_ID,\"NAME DESC \""))
        << "a descending entry is stored whole in double quotes";

    IniFile again(ini.fileName());
    const TExportTXTSettings s = ReadExportTXTSettings(again, QStringLiteral("Mine"));
    // The destination was passed with blanks on both sides and comes back trimmed.
    EXPECT_EQ(s.destination, QStringLiteral("/tmp/out.txt"));
    TExportTXTOptions read;
    ApplyParametersChecked(s.parametersChecked, read, true);
    EXPECT_EQ(read, o);
    EXPECT_EQ(s.fields, fields);
    EXPECT_EQ(s.quantities, qty);
    EXPECT_EQ(s.purchases, pur);
    EXPECT_EQ(s.sales, sal);
    EXPECT_EQ(ExportValidSortEntries(s.sort, {"NAME", "COU_ID"}), sort);

    // A section without keys gives the defaults.
    const TExportTXTSettings empty = ReadExportTXTSettings(again, QStringLiteral("Other"));
    EXPECT_EQ(empty.parametersChecked, QStringLiteral("1111100"));
    EXPECT_TRUE(empty.fields.isEmpty());
}

TEST(ExportSettingsTest, ListsAreWrittenOnlyForTheirChoice)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("ExportTXT.ini")));
    TExportTXTOptions o;  // main-form fields and sort
    WriteExportTXTSettings(ini, QStringLiteral("S"), o, QString(), {"NAME"}, {"CONDITION"}, {}, {}, {"NAME"});
    // The number of keys does not shrink with the choices: seven are expected even though the
    // field and sort lists read back empty.
    EXPECT_EQ(ini.keys(QStringLiteral("S")).size(), 7);
    EXPECT_TRUE(ini.readString(QStringLiteral("S"), QStringLiteral("FIELDS_EXPORT")).isEmpty());
    EXPECT_TRUE(ini.readString(QStringLiteral("S"), QStringLiteral("FIELDS_SORT")).isEmpty());
}

TEST(ExportSettingsTest, NamesAnIniSectionCannotHoldAreRefused)
{
    for (const char* bad : {"", "   ", "two\nlines", "cr\rhere"})
        EXPECT_FALSE(ExportSettingsNameValid(QString::fromLatin1(bad))) << bad;
    // Brackets and outer blanks are allowed; only blank names and names with a line break are
    // refused. These names need fromUtf8 because of the Ä.
    for (const char* good : {"Mine", " spaced name ", "Ä-Liste 2", "[x", "a]b"})
        EXPECT_TRUE(ExportSettingsNameValid(QString::fromUtf8(good))) << good;
}

// ---- sort entries

TEST(ExportSortEntriesTest, OnlyKnownKeysReachTheOrderBy)
{
    // KEYWORDS is offered as a field but is left out of the sort keys.
    const QStringList known = ExportSortKeys({{"NAME", "Name"}, {"COU_ID", "Country"}, {"KEYWORDS", "Keywords"},
                                              {"SUM_VALUE_SELL", "Sell"}, {"STATUS_NAME", "Status"}});
    EXPECT_EQ(known, (QStringList{"NAME", "COU_ID", "SUM_VALUE_SELL", "STATUS_NAME"}));

    struct Case { QStringList entries; QStringList valid; const char* orderBy; };
    // An entry counts only if it is wholly a known key, in the same case, with or without " DESC "
    // after it; others are dropped and the rest keep their order. Most keys get the prefix COL.,
    // but STATUS_NAME becomes STA.STA_NAME and SUM_VALUE_SELL is rounded to 4 places.
    const Case cases[] = {
        {{"COU_ID", "NAME DESC "}, {"COU_ID", "NAME DESC "}, "ORDER BY COL.COU_ID,COL.NAME DESC "},
        {{"NAME; DROP TABLE X", "NAME"}, {"NAME"}, "ORDER BY COL.NAME"},
        {{"KEYWORDS"}, {}, ""},
        {{"name"}, {}, ""},
        {{"NAME DESC, ID"}, {}, ""},
        {{"SUM_VALUE_SELL DESC ", "STATUS_NAME"}, {"SUM_VALUE_SELL DESC ", "STATUS_NAME"},
         "ORDER BY ROUND(Q.SUM_VALUE_SELL, 4) DESC ,STA.STA_NAME"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExportValidSortEntries(c.entries, known), c.valid) << c.entries.join('|').toStdString();
        // The unfiltered entries go in here, so ExportCustomOrderBy has to drop the unknown ones
        // by itself.
        EXPECT_EQ(ExportCustomOrderBy(c.entries, known), QString::fromLatin1(c.orderBy));
    }
}

// ---- statement pieces and lines

TEST(ExportStatementTest, PagesFollowTheSkipRule)
{
    struct Case { int n; QList<int> skips; };
    // Skips run in steps of 1000 from 0, and from 1000 rows on the count itself closes the list:
    // 2500 ends with 2000, 2500. An exact multiple such as 3000 is not listed twice, and 999 needs
    // only the skip 0.
    const Case cases[] = {
        {2500, {0, 1000, 2000, 2500}},
        {1000, {0, 1000}},
        {0, {0}},
        {999, {0}},
        {1500, {0, 1000, 1500}},
        {3000, {0, 1000, 2000, 3000}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportPageSkips(c.n), c.skips) << c.n;
}

TEST(ExportStatementTest, SelectedIdsGoInGroupsOfFifteenHundred)
{
    QStringList ids;
    for (int i = 1; i <= 2000; ++i)
        ids << QString::number(i);
    // 2000 ids make two IN lists, 1 to 1500 and 1501 to 2000, joined by OR. The extra pair of
    // parentheses around them keeps the OR together.
    const QString where = ExportSelectedWhere(ids);
    EXPECT_TRUE(where.startsWith(QStringLiteral("WHERE ((COL.ID IN (1,2,")));
    EXPECT_EQ(where.count(QStringLiteral(" IN (")), 2);
    EXPECT_TRUE(where.contains(QStringLiteral(",1500) OR COL.ID IN (1501,")));
    // An id that is not a plain number is left out, and the valid 7 remains.
    EXPECT_EQ(ExportSelectedWhere({QStringLiteral("7"), QStringLiteral("1) OR (1=1")}), QStringLiteral("WHERE (COL.ID IN (7))"));
    EXPECT_TRUE(ExportSelectedWhere({}).isEmpty());
}

TEST(ExportLineTest, CellsAreQualifiedAndDelimited)
{
    // A default QChar is the null character and stands for no qualifier.
    const QChar dq = QLatin1Char('"'), sq = QLatin1Char('\''), none;
    struct Case { QStringList values; QChar d; QChar q; const char* item; const char* block; };
    // An item line has delimiters only between cells, a block row has one after each cell, the
    // last included. The qualifier is doubled inside a value, so 12" becomes "12"""; without a
    // qualifier, or with a different one, the quote stays single.
    const Case cases[] = {
        {{"Euro", "Germany"}, ';', dq, "\"Euro\";\"Germany\"", "\"Euro\";\"Germany\";"},
        {{"Euro", "Germany"}, ';', none, "Euro;Germany", "Euro;Germany;"},
        {{"12\" coin", "x"}, ',', dq, "\"12\"\" coin\",\"x\"", "\"12\"\" coin\",\"x\","},
        {{"12\" coin"}, ',', none, "12\" coin", "12\" coin,"},
        {{"it's", ""}, '\t', sq, "'it''s'\t''", "'it''s'\t''\t"},
        {{"", ""}, ' ', dq, "\"\" \"\"", "\"\" \"\" "},
        {{}, ';', dq, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExportItemLine(c.values, c.d, c.q), QString::fromUtf8(c.item));
        EXPECT_EQ(ExportBlockRowLine(c.values, c.d, c.q), QString::fromUtf8(c.block));
    }
    EXPECT_EQ(ExportBlockLabel(QStringLiteral("Quantities"), dq), QStringLiteral("\"Quantities\""));
    EXPECT_EQ(ExportBlockLabel(QStringLiteral("Quantities"), none), QStringLiteral("Quantities:"));
}

TEST(ExportLineTest, HeaderShowsDisplayNamesOfKnownFieldsOnly)
{
    const TExportFieldList list{{"NAME", "Name"}, {"COU_ID", "Country"}, {"IMAGE_FRONT_SMALL", "Front"}};
    // UNIQUE_GUID is not in the list and vanishes without leaving an empty cell or a second
    // delimiter.
    EXPECT_EQ(ExportHeaderLine({"NAME", "UNIQUE_GUID", "COU_ID"}, list, ';', '"'), QStringLiteral("\"Name\";\"Country\""));
    EXPECT_EQ(ExportHeaderLine({"UNIQUE_GUID"}, list, ';', '"'), QString());
}

TEST(ExportLineTest, ValuesUseTheLocale)
{
    const QLocale de(QLocale::German, QLocale::Germany);
    // German decimal comma, but no thousands separators.
    EXPECT_EQ(ExportValueText(QVariant(1234567.25), de), QStringLiteral("1234567,25"));
    EXPECT_EQ(ExportValueText(QVariant(qint64(1234567)), de), QStringLiteral("1234567"));
    // The expected date comes from the locale itself because its short format can change with Qt's
    // locale data.
    EXPECT_EQ(ExportValueText(QVariant(QDate(2024, 3, 5)), de), de.toString(QDate(2024, 3, 5), QLocale::ShortFormat));
    EXPECT_EQ(ExportValueText(QVariant(), de), QString());
    EXPECT_EQ(ExportValueText(QVariant(QStringLiteral("line\nbreak")), de), QStringLiteral("line\nbreak"));
}

} // namespace
