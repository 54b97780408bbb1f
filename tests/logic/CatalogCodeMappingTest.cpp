// The catalogue number of one catalogue in a catalogue-codes text, and the rule that maps the
// numbers into an item row's catalogue columns.

#include "framework/HvxQAPI.h"
#include "framework/ZentaroCatalogCodeMapping.h"
#include "platform/data/MemDataSet.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// One row of the lookup table. An empty number is the expected result both when the catalogue
// index is out of range and when the text holds no number for it.
struct NumberCase
{
    int catalog;
    const char* codes;
    const char* number;
};

TEST(CatalogCodeMapping, GetCatalogNumberFindsThePrefixWithItsCase)
{
    // Index 5 goes with the prefix "Dav", 21 with "Sea" and 19 with "MT". For 5, "Dav: 1234a,
    // Sea:9" is read from behind "Dav:" up to the comma, and the blank in front is dropped, which
    // leaves "1234a".
    const NumberCase cases[] = {
        {5, "Dav: 1234a, Sea:9", "1234a"},
        {21, "Dav: 1234a, Sea:9", "9"},
        {5, "  Dav:A-12/3  ", "A-12/3"},
        {5, "dav:12", ""},                 // letter case counts
        {5, "XDav:7, Dav:8", "7"},         // the first occurrence, also inside a longer word
        {5, "Dav:", ""},
        {19, "MT:55,RIC:2", "55"},
        {0, "Dav:1", ""},
        {27, "Dav:1", ""},
        {-1, "Dav:1", ""},
        {5, "   ", ""},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(GetCatalogNumber(c.catalog, QString::fromLatin1(c.codes)), QString::fromLatin1(c.number))
            << c.catalog << " " << c.codes;
    // 1 and 26 are the two ends of the index range; the table above expects nothing for their
    // outer neighbours 0 and 27.
    EXPECT_EQ(CatalogPrefix(1), QStringLiteral("Alv"));
    EXPECT_EQ(CatalogPrefix(26), QStringLiteral("Wol"));
}

TEST(CatalogCodeMapping, KeyIsTheFirstRunOfAtMostNineDigits)
{
    // The run ends at the first non-digit, so "A-12/3" gives 12 and not 123. A run of ten or more
    // digits gives -1 instead of its first nine, because nine digits always fit a 32-bit int and
    // ten may not. Text without digits gives -1 too.
    const std::pair<const char*, int> cases[] = {
        {"1234a", 1234}, {"A-12/3", 12}, {"123456789", 123456789}, {"12345678901", -1}, {"1234567890", -1},
        {"abc", -1},     {"", -1},       {"x0007", 7},
    };
    for (const auto& [code, key] : cases)
        EXPECT_EQ(CatalogNumberKey(QString::fromLatin1(code)), key) << code;
}

// Holds a single row in memory. A test puts the codes into it and runs the mapping through
// apply(), then reads the targets back with value().
class MappingRow : public ::testing::Test
{
protected:
    void SetUp() override { reset(); }
    // A fresh row with old values in every target.
    void reset()
    {
        // reset() runs again on the same data set for each table case, so the old definitions have
        // to go before the same seven are added.
        row.close();
        row.clearFieldDefs();
        row.addFieldDef(QStringLiteral("COLNECT_CATALOG_NUMBER"), DataType::Memo);
        // The widths matter: 100 and 50 are the lengths the truncation test below cuts to.
        row.addFieldDef(QStringLiteral("CATALOG_NUMBER"), DataType::String, 100);
        row.addFieldDef(QStringLiteral("CATALOG_NUMBER_K"), DataType::Integer);
        row.addFieldDef(QStringLiteral("CATALOG_NUMBER_2"), DataType::String, 100);
        row.addFieldDef(QStringLiteral("CATALOG_NUMBER_2_K"), DataType::Integer);
        row.addFieldDef(QStringLiteral("CUSTOM1"), DataType::String, 50);
        row.addFieldDef(QStringLiteral("CUSTOM2"), DataType::String, 50);
        row.createDataSet();
        // The values follow the order of the definitions. The old values differ from column to
        // column, so a write to the wrong target shows up.
        row.appendRecord({QString(), QStringLiteral("old"), 1, QStringLiteral("old 2"), 2, QStringLiteral("c1"),
                          QStringLiteral("c2")});
    }
    // The mapping reads its codes from the row itself and writes into the same row, so the text
    // must be set first and the row must be in edit mode. The result is the mapping's own answer;
    // storing new codes does not count by itself.
    bool apply(const QString& codes, const TCatalogCodeMapping& mapping)
    {
        row.edit();
        row.fieldByName(QStringLiteral("COLNECT_CATALOG_NUMBER")).setAsString(codes);
        const bool changed = ApplyCatalogCodeMapping(row, mapping);
        row.post();
        return changed;
    }
    QVariant value(const char* field) const { return row.fieldByName(QLatin1String(field)).value(); }

    MemDataSet row;
};

TEST_F(MappingRow, WritesEachTargetFromItsCatalogue)
{
    struct Case
    {
        const char* codes;
        TCatalogCodeMapping mapping;
        QVariant catalog, catalogKey, custom1;
    };
    // The first mapping number feeds CATALOG_NUMBER and its key, the third CUSTOM1. Two failures
    // differ: a code of eleven digits is still written and its key becomes -1, while a catalogue
    // that is not found leaves both the text "old" and the key 1 alone.
    const Case cases[] = {
        {"Dav: 1234a, Sea:9", {5, 0, 21, 0}, QStringLiteral("1234a"), 1234, QStringLiteral("9")},
        {"Dav:A-12/3", {5, 0, 0, 0}, QStringLiteral("A-12/3"), 12, QStringLiteral("c1")},
        {"Dav:12345678901", {5, 0, 0, 0}, QStringLiteral("12345678901"), -1, QStringLiteral("c1")},
        {"Dav:123456789", {5, 0, 0, 0}, QStringLiteral("123456789"), 123456789, QStringLiteral("c1")},
        {"dav:12", {5, 0, 5, 0}, QStringLiteral("old"), 1, QStringLiteral("c1")},            // no match
        {"Dav:12", {40, 0, -3, 0}, QStringLiteral("old"), 1, QStringLiteral("c1")},          // out of range
        {"Sea:9", {5, 0, 0, 0}, QStringLiteral("old"), 1, QStringLiteral("c1")},             // not in the text
    };
    for (const Case& c : cases) {
        // Without a fresh row the kept values would be those of the previous case and not "old", 1
        // and "c1".
        reset();
        apply(QString::fromLatin1(c.codes), c.mapping);
        EXPECT_EQ(value("CATALOG_NUMBER"), c.catalog) << c.codes;
        EXPECT_EQ(value("CATALOG_NUMBER_K").toInt(), c.catalogKey.toInt()) << c.codes;
        EXPECT_EQ(value("CUSTOM1"), c.custom1) << c.codes;
        // Targets at 0 keep what they had.
        EXPECT_EQ(value("CATALOG_NUMBER_2"), QVariant(QStringLiteral("old 2"))) << c.codes;
        EXPECT_EQ(value("CUSTOM2"), QVariant(QStringLiteral("c2"))) << c.codes;
    }
}

TEST_F(MappingRow, TwoTargetsMayNameOneCatalogue)
{
    // The blank inside the code is part of the number and stays, while the key takes only the
    // digits, 77.
    apply(QStringLiteral("Kle:K 77"), {12, 12, 12, 12});
    EXPECT_EQ(value("CATALOG_NUMBER"), QVariant(QStringLiteral("K 77")));
    EXPECT_EQ(value("CATALOG_NUMBER_2"), QVariant(QStringLiteral("K 77")));
    EXPECT_EQ(value("CATALOG_NUMBER_2_K").toInt(), 77);
    EXPECT_EQ(value("CUSTOM2"), QVariant(QStringLiteral("K 77")));
}

TEST_F(MappingRow, ALongCodeIsCutToItsColumnAndIsNoChangeTheNextTime)
{
    // 60 characters are too long for CUSTOM1 with its 50 but fit CATALOG_NUMBER with its 100, so
    // one code shows both outcomes. As a run of 60 digits it has no key either.
    const QString code = QString(60, u'7');
    const TCatalogCodeMapping mapping{5, 0, 5, 0};
    EXPECT_TRUE(apply(QStringLiteral("Dav:") + code, mapping));
    // The row now holds the cut text. The repeated call below can report no change only if the new
    // code is cut before it is compared with the stored one.
    EXPECT_EQ(value("CUSTOM1").toString(), code.left(kCustomFieldWidth));
    EXPECT_EQ(value("CATALOG_NUMBER").toString(), code);
    EXPECT_EQ(value("CATALOG_NUMBER_K").toInt(), -1);
    // The same codes again: nothing to write.
    EXPECT_FALSE(apply(QStringLiteral("Dav:") + code, mapping));

    // 130 characters exceed the 100 of CATALOG_NUMBER as well.
    const QString veryLong = QString(130, u'x');
    apply(QStringLiteral("Dav:") + veryLong, mapping);
    EXPECT_EQ(value("CATALOG_NUMBER").toString(), veryLong.left(kCatalogNumberWidth));
}

} // namespace
