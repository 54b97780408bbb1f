// A catalog record turned into a row of the web-search buffer.

#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroCatalogRecord.h"
#include "fakes/FakeCatalogServer.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxQAPI.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Countries 40 (Austria) and 56, keywords 3, 7 and 8; item 2 is in the collection.
TCatalogLookups lookups()
{
    TCatalogLookups l;
    // The key is the country number as the catalog sends it; the value holds the ID and name that
    // end up in COU_ID and COU_NAME. Number 40 therefore gives ID 3, and mixing up the two would
    // show in the tests.
    l.countries.insert("40", {3, "Austria"});
    l.countries.insert("56", {4, "Belgium"});
    // The first value of each pair differs from its key on purpose of the check: KEYWORDS_ID must
    // keep the keys as sent, 3 and not 30.
    l.keywords.insert("3", {30, "Ships"});
    l.keywords.insert("7", {70, "Birds"});
    l.keywords.insert("8", {80, "Trees"});
    l.collectionNumbers = {"2", "17"};
    l.sortOmitWords = {"The"};
    return l;
}

// The record as a reader gets it: the reply's row read back and split at ",".
QStringList fieldsOf(const FakeCatalogRecord& record)
{
    QStringList rows, fields;
    // Texts travel as Base64, which has no comma, so the split below cannot cut a value such as
    // 1,000 in two.
    ParseQAPIList(QString::fromLatin1(FakeQAPIList({record.row()})), rows);
    if (rows.size() == 1)
        SplitToList(rows[0], fields, u',');
    // Stays empty unless exactly one row was read. An empty list counts as a short row, for which
    // StoreCatalogRecord returns nothing.
    return fields;
}

TCatalogRecordRow store(const FakeCatalogRecord& record)
{
    // A refused record becomes a default row, so the caller sees failed expectations instead of
    // reading an empty optional.
    const auto row = StoreCatalogRecord(fieldsOf(record), lookups());
    return row ? *row : TCatalogRecordRow{};
}

// The baseline with number 1. It returns a fresh record each time, so changes chained onto it do
// not carry over into another case.
FakeCatalogRecord coin() { return FakeCatalogRecord::coin(1); }

} // namespace

TEST(StoreCatalogRecord, EdgeValuesOfTheRecord)
{
    using Check = std::function<void(const TCatalogRecordRow&)>;
    struct Case { const char* name; FakeCatalogRecord record; Check check; };
    // The numbers passed to text() are field positions counted from 0: 1 name, 2 country, 3
    // series, 5 world-coins number, 6 and 7 first year and date, 8 and 9 last year and date, 11
    // currency, 12 denomination, 14 mint, 15 composition, 18 keywords. Pictures follow: 19 is the
    // front flag, 22 the large front picture, 23 the back flag, and 33 to 35 are flag, address and
    // bytes of the additional picture.
    const QList<Case> cases = {
        {"name raised, name with years", coin().text(1, "austria 1 schilling"), [](const TCatalogRecordRow& r) {
             EXPECT_EQ(r.NAME, "Austria 1 schilling");
             EXPECT_EQ(r.NAME_SORT, "Austria 1 schilling");
             // Two spaces separate the name from the years, which come from the baseline record.
             EXPECT_EQ(r.NAME_YEAR, "Austria 1 schilling  (1959 - 2001)");
         }},
        {"accented first letter kept", coin().text(1, QString::fromUtf8("österreich")), [](const TCatalogRecordRow& r) {
             // Raising the first letter leaves an accented one alone, so the ö stays small.
             EXPECT_EQ(r.NAME, QString::fromUtf8("österreich"));
         }},
        {"omitted word left out of the sort name", coin().text(1, "the crown").text(3, "the kings"),
         [](const TCatalogRecordRow& r) {
             EXPECT_EQ(r.NAME, "The crown");
             // The omitted word goes first and the new first letter is raised after that: "the
             // crown" becomes "Crown", not "crown".
             EXPECT_EQ(r.NAME_SORT, "Crown");
             EXPECT_EQ(r.SERIES, "The kings");
             EXPECT_EQ(r.SERIES_SORT, "Kings");
         }},
        {"only a last year", coin().text(6, "").text(7, "").text(8, "2001").text(9, ""), [](const TCatalogRecordRow& r) {
             EXPECT_EQ(r.FIRST_ISSUED_YEAR, "");
             EXPECT_EQ(r.FIRST_ISSUED_DATE_SHOW, "");
             // A missing first year leaves its place empty but keeps the dash, so 2001 still reads
             // as the last year.
             EXPECT_EQ(r.NAME_YEAR, "Coin 1  ( - 2001)");
             // Without a date, the column for display falls back to the year.
             EXPECT_EQ(r.LAST_ISSUED_DATE_SHOW, "2001");
         }},
        {"full date", coin().text(6, "1959").text(7, "1959-03-01"), [](const TCatalogRecordRow& r) {
             EXPECT_EQ(r.FIRST_ISSUED_DATE, "1959-03-01");
             EXPECT_EQ(r.FIRST_ISSUED_DATE_SHOW, "1959-03-01");
             EXPECT_EQ(r.FIRST_ISSUED_YEAR, "1959");
         }},
        {"date that is a year", coin().text(6, "1959").text(7, "1959").text(9, "2001-12"), [](const TCatalogRecordRow& r) {
             // The date columns take complete dates only. A bare year or a year with a month, such
             // as 2001-12, leaves them empty, while the columns for display still show the text as
             // sent.
             EXPECT_EQ(r.FIRST_ISSUED_DATE, "");
             EXPECT_EQ(r.FIRST_ISSUED_DATE_SHOW, "1959");
             EXPECT_EQ(r.LAST_ISSUED_DATE, "");
             EXPECT_EQ(r.LAST_ISSUED_DATE_SHOW, "2001-12");
         }},
        {"world-coins number with letters", coin().text(5, "KM# 2887a"), [](const TCatalogRecordRow& r) {
             EXPECT_EQ(r.WORLD_COINS_NUMBER, "KM# 2887a");
             // The digits become the number and the letters around them are dropped. Both a text
             // without digits and one with ten give -1, the latter although 1234567890 would fit
             // into 32 bits.
             EXPECT_EQ(r.WORLD_COINS_NUMBER_K, 2887);
         }},
        {"world-coins number of ten digits", coin().text(5, "1234567890"),
         [](const TCatalogRecordRow& r) { EXPECT_EQ(r.WORLD_COINS_NUMBER_K, -1); }},
        {"world-coins number without digits", coin().text(5, "KM# a"),
         [](const TCatalogRecordRow& r) { EXPECT_EQ(r.WORLD_COINS_NUMBER_K, -1); }},
        {"fraction and currency with a dash", coin().text(12, "1/2").text(11, "-Schilling"), [](const TCatalogRecordRow& r) {
             // The fraction is calculated for sorting, while the text for display keeps 1/2 as
             // sent. The dash in front of the currency is dropped before the two are joined.
             EXPECT_EQ(r.DENOMINATION_SORT, 0.5);
             EXPECT_EQ(r.CURRENCY, "Schilling");
             EXPECT_EQ(r.DENOMINATION_SHOW, "1/2 Schilling");
         }},
        {"thousands comma", coin().text(12, "1,000"), [](const TCatalogRecordRow& r) {
             EXPECT_EQ(r.DENOMINATION, "1,000");
             // The comma separates thousands here; read as a decimal sign it would give 1.
             EXPECT_EQ(r.DENOMINATION_SORT, 1000.0);
         }},
        {"denomination word", coin().text(12, "Dollar").text(11, ""), [](const TCatalogRecordRow& r) {
             // A word has no sort value at all, which keeps it apart from a denomination of 0.
             EXPECT_FALSE(r.DENOMINATION_SORT.has_value());
             EXPECT_EQ(r.DENOMINATION_SHOW, "Dollar");
         }},
        {"denomination a lone dash: row kept", coin().text(12, "-"), [](const TCatalogRecordRow& r) {
             EXPECT_EQ(r.DENOMINATION, "-");
             EXPECT_FALSE(r.DENOMINATION_SORT.has_value());
             // The number shows that the rest of the row survives a denomination that cannot be
             // calculated.
             EXPECT_EQ(r.UNIQUE_NUMBER, "1");
         }},
        {"currency alone shown", coin().text(12, "").text(11, "Euro"),
         [](const TCatalogRecordRow& r) { EXPECT_EQ(r.DENOMINATION_SHOW, "Euro"); }},
        {"keywords, one unknown", coin().text(18, "3|99|7"), [](const TCatalogRecordRow& r) {
             EXPECT_EQ(r.KEYWORDS_ID, "3|99|7");
             // Names follow the order sent. The unknown 99 adds no name and no empty place between
             // commas, but stays in KEYWORDS_ID.
             EXPECT_EQ(r.KEYWORDS, "Ships, Birds");
         }},
        {"known country", coin(), [](const TCatalogRecordRow& r) {
             EXPECT_EQ(r.COU_UNIQUE_NUMBER, "40");
             EXPECT_EQ(r.COU_ID, 3);
             EXPECT_EQ(r.COU_NAME, "Austria");
         }},
        {"unknown country", coin().text(2, "999"), [](const TCatalogRecordRow& r) {
             EXPECT_EQ(r.COU_UNIQUE_NUMBER, "999");
             // A number that the lookups do not know gives -1, whereas a record without a country,
             // in the next case, leaves COU_ID without a value.
             EXPECT_EQ(r.COU_ID, -1);
             EXPECT_EQ(r.COU_NAME, "");
         }},
        {"no country", coin().text(2, ""), [](const TCatalogRecordRow& r) {
             EXPECT_FALSE(r.COU_ID.has_value());
             EXPECT_EQ(r.COU_UNIQUE_NUMBER, "");
         }},
        {"front flag with an empty large picture", coin().text(22, ""), [](const TCatalogRecordRow& r) {
             // The flag alone is not enough: with an empty large picture the front counts as
             // absent, though its address is kept. The back is judged separately.
             EXPECT_FALSE(r.IMAGE_FRONT_EXISTS);
             EXPECT_EQ(r.IMAGE_FRONT_URL, "https://pictures.test/1-front.jpg");
             EXPECT_TRUE(r.IMAGE_FRONT_LARGE.isEmpty());
             EXPECT_TRUE(r.IMAGE_BACK_EXISTS);
         }},
        {"addresses of front and back", coin(), [](const TCatalogRecordRow& r) {
             EXPECT_EQ(r.IMAGE_FRONT_URL, "https://pictures.test/1-front.jpg");
             EXPECT_EQ(r.IMAGE_BACK_URL, "https://pictures.test/1-back.jpg");
         }},
        {"picture flag not 1", coin().text(19, "0").text(23, "yes"), [](const TCatalogRecordRow& r) {
             // Just the text 1 switches a picture on; 0 and yes do not. Here the address is
             // emptied as well, unlike in the case of the empty large picture.
             EXPECT_FALSE(r.IMAGE_FRONT_EXISTS);
             EXPECT_FALSE(r.IMAGE_BACK_EXISTS);
             EXPECT_EQ(r.IMAGE_FRONT_URL, "");
             EXPECT_TRUE(r.IMAGE_FRONT_SMALL.isEmpty());
         }},
        {"additional picture", coin().text(33, "1").text(34, "https://pictures.test/add.jpg").picture(35, FakeTinyJpeg(Qt::green)),
         [](const TCatalogRecordRow& r) {
             EXPECT_TRUE(r.IMAGE_ADD_EXISTS);
             EXPECT_EQ(r.IMAGE_ADD_URL, "https://pictures.test/add.jpg");
             EXPECT_EQ(r.IMAGE_ADD, FakeTinyJpeg(Qt::green));
         }},
        {"additional picture field ]", coin().additionalBracket(), [](const TCatalogRecordRow& r) {
             EXPECT_FALSE(r.IMAGE_ADD_EXISTS);
             EXPECT_EQ(r.IMAGE_ADD_URL, "");
             EXPECT_TRUE(r.IMAGE_ADD.isEmpty());
         }},
        {"mintage", coin(), [](const TCatalogRecordRow& r) { EXPECT_EQ(r.MINTAGE, 1000000); }},
        {"mintage 12a: row stored, mintage empty", coin().badMintage(), [](const TCatalogRecordRow& r) {
             // The text has to be a number as a whole, so 12a is not read as 12. One bad field
             // costs its own column and not the row.
             EXPECT_FALSE(r.MINTAGE.has_value());
             EXPECT_EQ(r.UNIQUE_NUMBER, "1");
             EXPECT_EQ(r.NAME, "Coin 1");
         }},
        {"malformed escape: that column empty", coin().sent(15, QByteArray("Alu \\u12").toBase64()), [](const TCatalogRecordRow& r) {
             EXPECT_EQ(r.COMPOSITION, "");
             EXPECT_EQ(r.MINT, "Vienna");
         }},
        {"escapes decoded", coin().text(14, QString::fromUtf8("Münze Österreich")),
         [](const TCatalogRecordRow& r) { EXPECT_EQ(r.MINT, QString::fromUtf8("Münze Österreich")); }},
        {"in the collection", FakeCatalogRecord::coin(2), [](const TCatalogRecordRow& r) { EXPECT_EQ(r.IN_COLLECTION, 1); }},
        {"not in the collection", FakeCatalogRecord::coin(20), [](const TCatalogRecordRow& r) { EXPECT_EQ(r.IN_COLLECTION, -1); }},
        {"other columns", coin(), [](const TCatalogRecordRow& r) {
             // A GUID of 36 characters plus its two braces.
             EXPECT_EQ(r.ID.size(), 38);
             EXPECT_TRUE(r.ID.startsWith('{'));
             EXPECT_EQ(r.CATALOG_CODES, "Km:1,Sch:1");
             EXPECT_EQ(r.SERIES, "Circulation coins");
             EXPECT_EQ(r.DISTRIBUTION, "Circulation");
             EXPECT_EQ(r.WEIGHT, "1.4 g");
             EXPECT_EQ(r.DIAMETER, "22.5 mm");
             EXPECT_EQ(r.EDGE, "Reeded");
             EXPECT_EQ(r.RIM, "Raised");
             EXPECT_EQ(r.SHAPE, "Round");
             EXPECT_EQ(r.ORIENTATION, "Coin alignment");
             EXPECT_EQ(r.KEYWORDS, "Birds, Trees");
             EXPECT_FALSE(r.IMAGE_ADD_EXISTS);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = StoreCatalogRecord(fieldsOf(c.record), lookups());
        // Ends the whole test on a refused row, because the check below would otherwise read an
        // empty optional.
        ASSERT_TRUE(row.has_value());
        c.check(*row);
    }
}

TEST(StoreCatalogRecord, PicturesAreTheBytesSent)
{
    const TCatalogRecordRow r = store(coin());
    EXPECT_TRUE(r.IMAGE_FRONT_EXISTS);
    EXPECT_TRUE(r.IMAGE_BACK_EXISTS);
    // Front and back differ in colour, small and large in pixel size, so a swapped column fails.
    // Equality with the source bytes also rules out any re-encoding.
    EXPECT_EQ(r.IMAGE_FRONT_SMALL, FakeTinyJpeg(Qt::red));
    EXPECT_EQ(r.IMAGE_FRONT_LARGE, FakeTinyJpeg(Qt::red, 16, 16));
    EXPECT_EQ(r.IMAGE_BACK_SMALL, FakeTinyJpeg(Qt::blue));
    EXPECT_EQ(r.IMAGE_BACK_LARGE, FakeTinyJpeg(Qt::blue, 16, 16));
    ASSERT_GE(r.IMAGE_FRONT_SMALL.size(), 2);
    // FF D8 opens every JPEG file, so the column holds decoded bytes and not the Base64 text.
    EXPECT_EQ(r.IMAGE_FRONT_SMALL.left(2), QByteArray("\xFF\xD8"));
}

TEST(StoreCatalogRecord, ShortRowsGiveNothing)
{
    // The last field read is at position 35, so a row needs 36 fields; 35 is the longest row that
    // is still too short.
    for (int count : {0, 1, 35}) {
        FakeCatalogRecord record = coin();
        record.shortRow(count);
        EXPECT_FALSE(StoreCatalogRecord(fieldsOf(record), lookups()).has_value()) << count;
    }
    FakeCatalogRecord longer = coin();
    // Extra fields at the end are tolerated, so a longer reply does not lose the record.
    longer.fields << "eHl6";
    EXPECT_TRUE(StoreCatalogRecord(fieldsOf(longer), lookups()).has_value());
}

TEST(StoreCatalogRecord, RowFitsTheBuffer)
{
    // Every text as long as the server may send it: the row still goes into the buffer, and no
    // column holds more than the buffer's width.
    const QString longText(5000, 'x');
    FakeCatalogRecord record = coin();
    // Positions left out keep their baseline values, among them the picture flags 19 and 23.
    for (int field : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 20, 24, 29, 30, 31, 32, 34})
        record.text(field, longText);
    // Flag and picture are set by hand so that the additional picture reaches the buffer too.
    record.text(33, "1").picture(35, FakeTinyJpeg(Qt::green));
    const auto row = StoreCatalogRecord(fieldsOf(record), lookups());
    ASSERT_TRUE(row.has_value());

    TDMZentaroTemp temp;
    MemDataSet& buffer = *temp.cdsImportCoinData;
    const QVariantMap values = row->columnValues();
    // A column added to or removed from the row has to be reflected in this count.
    EXPECT_EQ(values.size(), 47);
    buffer.append();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        Field& field = buffer.fieldByName(it.key());
        // Text fields that report size 0 have no width to compare with. The check comes before
        // setValue, so it measures what the row delivers and not what the buffer kept.
        if (field.isText() && field.size() > 0) {
            EXPECT_LE(it.value().toString().size(), field.size()) << it.key().toStdString();
        }
        field.setValue(it.value());
    }
    buffer.post();
    EXPECT_EQ(buffer.recordCount(), 1);
    // The 5000 characters are cut to 200 in all, the raised first letter included.
    EXPECT_EQ(buffer.fieldByName("NAME").asString(), "X" + QString(199, 'x'));
    // The years are cut to four characters each and added to the name already cut, so this text is
    // longer than 200.
    EXPECT_EQ(buffer.fieldByName("NAME_YEAR").asString(), "X" + QString(199, 'x') + "  (xxxx - xxxx)");
    EXPECT_EQ(buffer.fieldByName("KEYWORDS_ID").asString(), QString(200, 'x'));
    EXPECT_EQ(buffer.fieldByName("IMAGE_ADD").asVariant().toByteArray(), FakeTinyJpeg(Qt::green));
    EXPECT_EQ(buffer.fieldByName("MINTAGE").asLargeInt(), 1000000);
    EXPECT_FALSE(buffer.fieldByName("CHECKED").asBoolean());
}
