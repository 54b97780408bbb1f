#include "platform/text/DisplayFormat.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase
{
    const char* pattern;
    double value;
    const char* english;  // en_US: "," groups, "." decimals
    const char* german;   // de_DE: "." groups, "," decimals
};

class DisplayFormatCases : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DisplayFormatCases, RendersInTheLocalesNumberFormat)
{
    const FormatCase& c = GetParam();
    const QString pattern = QString::fromUtf8(c.pattern);
    EXPECT_EQ(text::DisplayFormat::format(pattern, c.value, QLocale(QLocale::English, QLocale::UnitedStates)),
              QString::fromUtf8(c.english))
        << c.pattern << " " << c.value;
    EXPECT_EQ(text::DisplayFormat::format(pattern, c.value, QLocale(QLocale::German, QLocale::Germany)),
              QString::fromUtf8(c.german))
        << c.pattern << " " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, DisplayFormatCases,
    ::testing::Values(
        // The edit pattern of money values: two decimals always, two more when needed.
        FormatCase{",0.00##;-,0.00##", 1234567.5, "1,234,567.50", "1.234.567,50"},
        FormatCase{",0.00##;-,0.00##", 12.34567, "12.3457", "12,3457"},
        FormatCase{",0.00##;-,0.00##", -1234.5, "-1,234.50", "-1.234,50"},
        FormatCase{",0.00##;-,0.00##", 0, "0.00", "0,00"},
        // The currency patterns of the settings dialog (trailing blank kept).
        FormatCase{",0.00## $;-,0.00## $", 1500, "1,500.00 $", "1.500,00 $"},
        FormatCase{",0.00## $;-,0.00## $", -0.125, "-0.125 $", "-0,125 $"},
        FormatCase{",0.## €;-,0.## €", 2.5, "2.5 €", "2,5 €"},
        FormatCase{",0.## €;-,0.## €", 3, "3 €", "3 €"},
        FormatCase{"$ ,0.00##;$ -,0.00## ", -42, "$ -42.00 ", "$ -42,00 "},
        FormatCase{"EUR ,0.00;EUR -,0.00 ", 1000000, "EUR 1,000,000.00", "EUR 1.000.000,00"},
        // Counts and footer captions.
        FormatCase{",0;-,0", 1234.6, "1,235", "1.235"},
        FormatCase{"Count: ,0;-,0", 12345, "Count: 12,345", "Count: 12.345"},
        // A negative value that rounds to zero shows no minus sign.
        FormatCase{",0.00;-,0.00", -0.001, "0.00", "0,00"},
        // Without a negative section the minus goes in front of everything.
        FormatCase{"$,0.00", -5, "-$5.00", "-$5,00"},
        // A zero section, quoted text and optional integer digits.
        FormatCase{"0.0;(0.0);'none'", 0, "none", "none"},
        FormatCase{"0.0;(0.0);'none'", -2.25, "(2.3)", "(2,3)"},
        FormatCase{"#.##", 0.5, ".5", ",5"},
        FormatCase{"000", 7, "007", "007"},
        // An empty pattern writes the value in general format.
        FormatCase{"", 0.1, "0.1", "0,1"},
        FormatCase{"", 1234.5, "1234.5", "1234,5"}));

} // namespace

#include "platform/data/MemDataSet.h"

namespace {

TEST(DisplayFormatInGrids, FieldsShowTheirValuesThroughThePattern)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    MemDataSet cds;
    cds.addFieldDef("VALUE", DataType::Float);
    cds.addFieldDef("COUNT", DataType::Integer);
    cds.createDataSet();
    cds.fieldByName("VALUE").setDisplayFormat(",0.00## €;-,0.00## €");
    cds.fieldByName("COUNT").setDisplayFormat("Count: ,0;-,0");
    cds.appendRecord({-1234.5, 12345});
    EXPECT_EQ(cds.fieldByName("VALUE").displayText(), "-1.234,50 €");
    EXPECT_EQ(cds.fieldByName("COUNT").displayText(), "Count: 12.345");
    QLocale::setDefault(saved);
}

} // namespace
