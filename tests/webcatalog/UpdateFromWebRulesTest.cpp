// "Update Records": the search's texts and requests, and what one catalog record does to a local
// item, field by field, with the lines of the change log.

#include "data/ZentaroUpdateFromWeb.h"
#include "fakes/FakeCatalogServer.h"
#include "platform/data/MemDataSet.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// ---- The search --------------------------------------------------------------------------------

TEST(UpdateFromWebSearch, DaysValue)
{
    // A fixed day, so that the differences below do not change with the calendar.
    const QDate today(2026, 12, 18);
    // With inLast the index picks a period and the date is ignored: 2 gives 30 days, 8 gives -1
    // (no limit, every record), and indexes outside 0 to 8 give 0. Without it the index is ignored
    // and the days since the date count: 8 to 18 December is 10. Today, a later day and an invalid
    // date all give 0.
    const struct { bool inLast; int index; QDate since; int days; } cases[] = {
        {true, 0, {}, 5}, {true, 2, {}, 30}, {true, 6, {}, 365}, {true, 7, {}, 730}, {true, 8, {}, -1},
        {true, -1, {}, 0}, {true, 9, {}, 0},
        {false, 8, QDate(2026, 12, 8), 10}, {false, 0, today, 0}, {false, 0, QDate(2027, 1, 1), 0},
        {false, 0, QDate(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateDaysValue(c.inLast, c.index, c.since, today), c.days) << c.index << ' ' << c.inLast;
}

TEST(UpdateFromWebSearch, QueryTexts)
{
    // Blanks around the text are cut and the one inside is encoded, so " Linux 6 " becomes
    // "Linux%206". The commas of the number list stay as they are.
    const TQAPIHead head{QStringLiteral(" Linux 6 "), QStringLiteral("3.1"), QStringLiteral("de")};
    EXPECT_EQ(BuildUpdateSearchParams(head, QStringLiteral("12,13"), 30), QStringLiteral("?&p3=Linux%206&p4=3.1&p5=12,13&p6=30"));
    EXPECT_EQ(BuildUpdateLogParams(head, -1, 23), QStringLiteral("?&p3=Linux%206&p4=3.1&p5=-1&p6=23"));
}

TEST(UpdateFromWebSearch, WhereTexts)
{
    // This condition is part of each WHERE text, since an item without a catalog number cannot be
    // looked up. The trailing blank belongs to it: the ORDER BY is appended directly behind.
    const QString numbered = QStringLiteral("(COALESCE(COL.UNIQUE_NUMBER, '') <> '') ");
    // "All" drops the condition passed in, so a filter of the main form does not narrow it.
    EXPECT_EQ(UpdateSearchWhere(TUpdateRecordsChoice::All, QStringLiteral("WHERE (COL.X = 1)"), {}),
              QStringLiteral("WHERE ") + numbered);
    EXPECT_EQ(UpdateSearchWhere(TUpdateRecordsChoice::MainForm, QStringLiteral("WHERE (COL.COU_ID = 4)"), {}),
              QStringLiteral("WHERE (COL.COU_ID = 4) AND ") + numbered);
    // A main form without a filter amounts to "All": no leading AND and no empty pair of brackets.
    EXPECT_EQ(UpdateSearchWhere(TUpdateRecordsChoice::MainForm, QString(), {}), QStringLiteral("WHERE ") + numbered);
    // Outside text never enters: only whole numbers are taken from the selection.
    EXPECT_EQ(UpdateSearchWhere(TUpdateRecordsChoice::Selected, {}, {QStringLiteral("3"), QStringLiteral("1') OR ('1"), QStringLiteral("9")}),
              QStringLiteral("WHERE (COL.ID IN (3,9)) AND ") + numbered);
    // An empty selection must find nothing. Leaving the condition out instead would turn it into
    // all records.
    EXPECT_EQ(UpdateSearchWhere(TUpdateRecordsChoice::Selected, {}, {}), QStringLiteral("WHERE (1 = 0) AND ") + numbered);
    QStringList many;
    // 2000 IDs are split into two lists joined by OR: 1 to 1500, and a second one starting at
    // 1501.
    for (int i = 1; i <= 2000; ++i)
        many << QString::number(i);
    const QString where = UpdateSearchWhere(TUpdateRecordsChoice::Selected, {}, many);
    EXPECT_EQ(where.count(QStringLiteral("COL.ID IN (")), 2);
    EXPECT_TRUE(where.contains(QStringLiteral(" OR COL.ID IN (1501,")));
    EXPECT_EQ(UpdateSearchSql(QStringLiteral("WHERE X ")),
              QStringLiteral("SELECT   COL.UNIQUE_NUMBER FROM   CON_COLLECTION COL WHERE X ORDER BY   COL.UNIQUE_NUMBER "));
}

TEST(UpdateFromWebSearch, ReplyKeepsDigitPiecesOnly)
{
    // Pieces are trimmed first, so " 12" and "13 " count. Then anything but digits rules the whole
    // piece out: "1a", "-4", "7 7" and the empty piece between two semicolons disappear, and no
    // part of them is kept.
    EXPECT_EQ(ParseUpdateSearchReply(QStringLiteral(" 12; 13 ;1a;;-4;7 7;99 ")),
              (QStringList{QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("99")}));
    EXPECT_TRUE(ParseUpdateSearchReply(QStringLiteral("  ")).isEmpty());
}

TEST(UpdateFromWebSearch, Batches)
{
    QStringList numbers;
    for (int i = 0; i < 2500; ++i)
        numbers << QString::number(i);
    // 2500 numbers give lists of 1000, 1000 and 500, joined by commas; the checks below count the
    // commas and add one.
    const QStringList batches = UpdateBatches(numbers, kUpdateSearchBatch);
    ASSERT_EQ(batches.size(), 3);
    EXPECT_EQ(batches[0].count(u',') + 1, 1000);
    EXPECT_EQ(batches[2].count(u',') + 1, 500);
    // The numbers 0 to 22 leave a short last list of three. A remainder must be sent as it is,
    // neither dropped nor filled up.
    EXPECT_EQ(UpdateBatches(numbers.mid(0, 23), kUpdateRecordBatch).last(), QStringLiteral("20,21,22"));
    EXPECT_TRUE(UpdateBatches({}, 10).isEmpty());
}

TEST(UpdateFromWebLog, HeaderAndItemBlock)
{
    // The header is the title, one "name: value" line per pair and an empty line. The item block
    // starts with number and name, two blanks apart, and takes over the lines passed in unchanged,
    // so these must bring their own indent and line end.
    const QString text =
        UpdateLogHeader(QStringLiteral("Update Parameters"),
                        {{QStringLiteral("Records to Update"), QStringLiteral("Main Form Records (120)")},
                         {QStringLiteral("Fields to Update"), QStringLiteral("All Fields")},
                         {QStringLiteral("Edit fields"), QStringLiteral("Edit fields - change existing values")},
                         {QStringLiteral("Check for updates"), QStringLiteral("In Last: 30 days")}})
        + UpdateLogItemBlock(QStringLiteral("1234"), QStringLiteral("Old name"),
                             UpdateLogLine(QStringLiteral("NAME: "), QStringLiteral("Old name"), QStringLiteral("New name"))
                                 + QStringLiteral("  KEYWORD ADDED: 'Animals'\r\n  IMAGE FRONT ADDED\r\n"));
    EXPECT_EQ(text, QStringLiteral("Update Parameters\r\nRecords to Update: Main Form Records (120)\r\n"
                                   "Fields to Update: All Fields\r\nEdit fields: Edit fields - change existing values\r\n"
                                   "Check for updates: In Last: 30 days\r\n\r\n1234  Old name\r\n"
                                   "  NAME: 'Old name' --> 'New name'\r\n  KEYWORD ADDED: 'Animals'\r\n  IMAGE FRONT ADDED\r\n"));
    // Values stand in quotes, so a quote inside is doubled to keep the end of the value
    // recognisable. An empty new value is written as '' and not left out.
    EXPECT_EQ(UpdateLogLine(QStringLiteral("MINT: "), QStringLiteral("O'Hare"), QString()),
              QStringLiteral("  MINT: 'O''Hare' --> ''\r\n"));
}

// ---- The field rules ---------------------------------------------------------------------------

void addItemFields(MemDataSet& item)
{
    // The columns the update works on, with the types and sizes it meets. Those ending in _K hold
    // the integer key taken from the number text beside them. A rule for a further column needs an
    // entry here, as the dataset has no other fields.
    const struct { const char* name; DataType type; int size; } defs[] = {
        {"ID", DataType::Integer, 0}, {"UNIQUE_NUMBER", DataType::String, 9}, {"NAME", DataType::String, 200},
        {"NAME_SORT", DataType::String, 200}, {"COU_ID", DataType::Integer, 0}, {"COU_NAME", DataType::String, 150},
        {"SERIES", DataType::String, 200}, {"SERIES_SORT", DataType::String, 200},
        {"COLNECT_CATALOG_NUMBER", DataType::String, 200}, {"WORLD_COINS_NUMBER", DataType::String, 100},
        {"WORLD_COINS_NUMBER_K", DataType::Integer, 0}, {"CATALOG_NUMBER", DataType::String, 100},
        {"CATALOG_NUMBER_K", DataType::Integer, 0}, {"CATALOG_NUMBER_2", DataType::String, 100},
        {"CATALOG_NUMBER_2_K", DataType::Integer, 0}, {"CUSTOM1", DataType::String, 50}, {"CUSTOM2", DataType::String, 50},
        {"FIRST_ISSUED_YEAR", DataType::Integer, 0}, {"ISSUED_YEAR", DataType::Integer, 0},
        {"FIRST_ISSUED_DATE", DataType::Date, 0}, {"LAST_ISSUED_YEAR", DataType::Integer, 0},
        {"LAST_ISSUED_DATE", DataType::Date, 0}, {"MINTAGE", DataType::LargeInt, 0}, {"CURRENCY", DataType::String, 150},
        {"DENOMINATION", DataType::String, 50}, {"DENOMINATION_SORT", DataType::Float, 0},
        {"DISTRIBUTION", DataType::String, 150}, {"MINT", DataType::String, 200}, {"COMPOSITION", DataType::String, 100},
        {"WEIGHT", DataType::String, 50}, {"DIAMETER", DataType::String, 50},
        {"COLNECT_IMAGE_FRONT_EXISTS", DataType::SmallInt, 0}, {"COLNECT_IMAGE_FRONT_URL", DataType::String, 500},
        {"IMAGE_FRONT_SMALL", DataType::Blob, 0}, {"IMAGE_FRONT_LARGE", DataType::Blob, 0},
        {"COLNECT_IMAGE_BACK_EXISTS", DataType::SmallInt, 0}, {"COLNECT_IMAGE_BACK_URL", DataType::String, 500},
        {"IMAGE_BACK_SMALL", DataType::Blob, 0}, {"IMAGE_BACK_LARGE", DataType::Blob, 0},
        {"EDGE", DataType::String, 100}, {"RIM", DataType::String, 100}, {"SHAPE", DataType::String, 100},
        {"ORIENTATION", DataType::String, 100},
    };
    for (const auto& d : defs)
        item.addFieldDef(QString::fromLatin1(d.name), d.type, d.size);
    item.createDataSet();
}

// Hands the record's fields over as they are held, one character per byte. Decoding is left to the
// rules under test, which is what lets a case send a malformed value.
QStringList fieldsOf(const FakeCatalogRecord& record)
{
    QStringList fields;
    for (const QByteArray& f : record.fields)
        fields << QString::fromLatin1(f);
    return fields;
}

// Only the given dialog fields chosen ("Custom Fields").
TUpdateFieldChoice only(std::initializer_list<int> fields)
{
    TUpdateFieldChoice choice;
    // Must be off, because with allFields set the single flags are ignored. only({}) thus means
    // that no field is chosen at all, which the cases on catalogue numbers use.
    choice.allFields = false;
    choice.flags.fill(false);
    for (int f : fields)
        choice.flags[size_t(f)] = true;
    return choice;
}

// One local item with its keyword links and additional pictures, the options of a run, and the log
// text. It stands for the database the update normally works on: a test sets a starting state with
// set(), runs one catalog record through apply(), and looks at the datasets and the lines.
struct RuleFixture
{
    MemDataSet item, links, images;
    TUpdateRunOptions options;
    QString lines;

    // Builds the three datasets and leaves the item on its only row, which set(), apply() and
    // value() all work on without moving.
    RuleFixture()
    {
        addItemFields(item);
        for (const char* n : {"COL_ID", "KEY_ID", "SYNC"})
            links.addFieldDef(QString::fromLatin1(n), DataType::Integer);
        links.addFieldDef(QStringLiteral("UNIQUE_GUID"), DataType::String, 38);
        links.addFieldDef(QStringLiteral("KEY_UNIQUE_NUMBER"), DataType::String, 9);
        links.createDataSet();
        for (const char* n : {"COL_ID", "PRIMAR", "COLNECT_ADD", "POS", "SYNC"})
            images.addFieldDef(QString::fromLatin1(n), DataType::Integer);
        images.addFieldDef(QStringLiteral("UNIQUE_GUID"), DataType::String, 38);
        images.addFieldDef(QStringLiteral("COLNECT_ADD_URL"), DataType::String, 500);
        images.addFieldDef(QStringLiteral("IMAGE"), DataType::Blob);
        images.createDataSet();
        item.append();
        item[QStringLiteral("ID")].setAsInteger(1);
        item[QStringLiteral("UNIQUE_NUMBER")].setAsString(QStringLiteral("5"));
        // Equal to the catalogue number of FakeCatalogRecord::coin(5). That column follows the
        // catalog whatever fields are chosen, so with another value here every case would report a
        // change and the "nothing changed" cases would fail.
        item[QStringLiteral("COLNECT_CATALOG_NUMBER")].setAsString(QStringLiteral("Km:5,Sch:5"));
        item.post();
        // Maps the catalog's number to the local ID and name: 40 becomes 14, keyword 7 becomes 70.
        // The cases use 99 as a number that has no entry.
        options.lookups.countries.insert(QStringLiteral("40"), {14, QStringLiteral("Austria")});
        options.lookups.keywords.insert(QStringLiteral("7"), {70, QStringLiteral("Animals")});
        options.lookups.keywords.insert(QStringLiteral("8"), {80, QStringLiteral("Ships")});
    }

    // Sets a starting value and posts it, so that apply() finds it as stored data and a cancel
    // there returns to it.
    void set(const char* column, const QVariant& value)
    {
        item.edit();
        item[QString::fromLatin1(column)].setValue(value);
        item.post();
    }

    // Follows the call order the rules need: the row is in edit state before the call, and the
    // result decides between post and cancel. After false the row therefore reads as before, while
    // links and images are separate datasets that this cancel does not reach.
    bool apply(const FakeCatalogRecord& record)
    {
        item.edit();
        const bool changed = ApplyUpdateRecordToItem(item, fieldsOf(record), options, &links, &images, lines);
        if (changed)
            item.post();
        else
            item.cancel();
        return changed;
    }

    QVariant value(const char* column) const { return item[QString::fromLatin1(column)].value(); }
};

// One row of the rule table: prepare the item and options, alter the record, then state whether a
// change is reported and what the item holds. Each of the three functions may be left empty.
struct RuleCase
{
    const char* name;
    std::function<void(RuleFixture&)> arrange;
    std::function<void(FakeCatalogRecord&)> record;
    // The return value of the rules, which decides between post and cancel in apply().
    bool changed;
    std::function<void(RuleFixture&)> check;
};

// The cases start from the same record, coin(5): mint "Vienna", rim "Raised", year 1959, country
// number 40. A case without a record function expects these values. Overwrite mode is what a case
// gets unless it switches it off.
TEST(UpdateFromWebRules, FieldRules)
{
    const RuleCase cases[] = {
        {"overwrite writes a changed value",
         [](RuleFixture& f) { f.options.fields = only({ufMint}); f.set("MINT", QStringLiteral("Paris")); },
         {}, true,
         [](RuleFixture& f) {
             EXPECT_EQ(f.value("MINT").toString(), QStringLiteral("Vienna"));
             // The log names old and new value; each line brings its indent of two blanks and its
             // line end.
             EXPECT_EQ(f.lines, QStringLiteral("  MINT: 'Paris' --> 'Vienna'\r\n"));
         }},
        {"fill mode keeps a value",
         [](RuleFixture& f) { f.options.fields = only({ufMint}); f.options.overwrite = false; f.set("MINT", QStringLiteral("Paris")); },
         {}, false, [](RuleFixture& f) { EXPECT_EQ(f.value("MINT").toString(), QStringLiteral("Paris")); }},
        {"fill mode fills an empty value",
         [](RuleFixture& f) { f.options.fields = only({ufMint}); f.options.overwrite = false; f.set("MINT", QStringLiteral("  ")); },
         {}, true, [](RuleFixture& f) { EXPECT_EQ(f.value("MINT").toString(), QStringLiteral("Vienna")); }},
        {"a malformed escape never empties a column",
         [](RuleFixture& f) { f.options.fields = only({ufMint, ufName}); f.set("MINT", QStringLiteral("Paris")); f.set("NAME", QStringLiteral("Old")); },
         [](FakeCatalogRecord& r) { r.sent(14, QByteArray("XHV6eg==")).sent(1, QByteArray("XHV6eg==")); }, false,
         [](RuleFixture& f) { EXPECT_EQ(f.value("MINT").toString(), QStringLiteral("Paris")); }},
        {"a field not chosen stays",
         [](RuleFixture& f) { f.options.fields = only({ufRim}); f.set("MINT", QStringLiteral("Paris")); f.set("RIM", QStringLiteral("Raised")); },
         {}, false, [](RuleFixture& f) { EXPECT_EQ(f.value("MINT").toString(), QStringLiteral("Paris")); }},
        {"All Fields ignores the ticks",
         [](RuleFixture& f) { f.options.fields = only({}); f.options.fields.allFields = true; f.set("MINT", QStringLiteral("Paris")); },
         {}, true, [](RuleFixture& f) { EXPECT_EQ(f.value("MINT").toString(), QStringLiteral("Vienna")); }},
        {"a name differing in case only stays",
         [](RuleFixture& f) { f.options.fields = only({ufName}); f.set("NAME", QStringLiteral("Paris Mint")); },
         [](FakeCatalogRecord& r) { r.text(1, QStringLiteral("paris mint")); }, false,
         [](RuleFixture& f) { EXPECT_EQ(f.value("NAME").toString(), QStringLiteral("Paris Mint")); }},
        {"a new name gets its first letter raised and its sort name",
         [](RuleFixture& f) { f.options.fields = only({ufName}); f.options.lookups.sortOmitWords = {QStringLiteral("the")}; },
         [](FakeCatalogRecord& r) { r.text(1, QStringLiteral("the mint")); }, true,
         [](RuleFixture& f) {
             EXPECT_EQ(f.value("NAME").toString(), QStringLiteral("The mint"));
             // The omitted word "the" is dropped for sorting and the rest starts with a capital:
             // "the mint" is stored as "The mint" and sorted under "Mint".
             EXPECT_EQ(f.value("NAME_SORT").toString(), QStringLiteral("Mint"));
         }},
        {"country by its catalog number, logged by name",
         [](RuleFixture& f) { f.options.fields = only({ufCountry}); f.set("COU_ID", 3); f.set("COU_NAME", QStringLiteral("Italy")); },
         {}, true,
         [](RuleFixture& f) {
             // The record's country number 40 is translated to the local ID 14. The log line shows
             // names instead, as the IDs would tell the reader nothing.
             EXPECT_EQ(f.value("COU_ID").toInt(), 14);
             EXPECT_EQ(f.lines, QStringLiteral("  COUNTRY: 'Italy' --> 'Austria'\r\n"));
         }},
        {"unknown country number skipped",
         [](RuleFixture& f) { f.options.fields = only({ufCountry}); },
         [](FakeCatalogRecord& r) { r.text(2, QStringLiteral("99")); }, false, {}},
        {"currency loses a leading minus",
         [](RuleFixture& f) { f.options.fields = only({ufCurrency}); },
         [](FakeCatalogRecord& r) { r.text(11, QStringLiteral("-Euro")); }, true,
         [](RuleFixture& f) { EXPECT_EQ(f.value("CURRENCY").toString(), QStringLiteral("Euro")); }},
        {"currency already Euro stays",
         [](RuleFixture& f) { f.options.fields = only({ufCurrency}); f.set("CURRENCY", QStringLiteral("Euro")); },
         [](FakeCatalogRecord& r) { r.text(11, QStringLiteral("-Euro")); }, false, {}},
        {"date with dashes",
         [](RuleFixture& f) { f.options.fields = only({ufIssuedDate}); },
         [](FakeCatalogRecord& r) { r.text(7, QStringLiteral("1999-07-04")); }, true,
         [](RuleFixture& f) { EXPECT_EQ(f.value("FIRST_ISSUED_DATE").toDate(), QDate(1999, 7, 4)); }},
        {"date with slashes",
         [](RuleFixture& f) { f.options.fields = only({ufIssuedDate}); },
         [](FakeCatalogRecord& r) { r.text(7, QStringLiteral("1999/07/04")); }, true,
         [](RuleFixture& f) { EXPECT_EQ(f.value("FIRST_ISSUED_DATE").toDate(), QDate(1999, 7, 4)); }},
        {"a year alone is no date",
         [](RuleFixture& f) { f.options.fields = only({ufIssuedDate}); },
         [](FakeCatalogRecord& r) { r.text(7, QStringLiteral("1999")); }, false, {}},
        {"a date that does not exist is skipped",
         [](RuleFixture& f) { f.options.fields = only({ufLastIssuedDate}); },
         [](FakeCatalogRecord& r) { r.text(9, QStringLiteral("1999-02-31")); }, false, {}},
        {"year into both year columns",
         [](RuleFixture& f) { f.options.fields = only({ufIssuedYear}); },
         {}, true,
         [](RuleFixture& f) {
             // One field of the record fills two columns, and both have to agree.
             EXPECT_EQ(f.value("FIRST_ISSUED_YEAR").toInt(), 1959);
             EXPECT_EQ(f.value("ISSUED_YEAR").toInt(), 1959);
         }},
        {"a mintage 12a skips that field only",
         [](RuleFixture& f) { f.options.fields = only({ufMintage, ufRim}); },
         [](FakeCatalogRecord& r) { r.badMintage(); }, true,
         [](RuleFixture& f) {
             // The unusable mintage leaves its column null, and the rim is still written: a bad
             // value costs its own field and not the whole record.
             EXPECT_TRUE(f.item[QStringLiteral("MINTAGE")].isNull());
             EXPECT_EQ(f.value("RIM").toString(), QStringLiteral("Raised"));
         }},
        {"world-coins number with its key",
         [](RuleFixture& f) { f.options.fields = only({ufWorldCoinsNo}); },
         [](FakeCatalogRecord& r) { r.text(5, QStringLiteral("KM# 1234a")); }, true,
         [](RuleFixture& f) { EXPECT_EQ(f.value("WORLD_COINS_NUMBER_K").toInt(), 1234); }},
        {"world-coins number with ten digits has key -1",
         [](RuleFixture& f) { f.options.fields = only({ufWorldCoinsNo}); },
         [](FakeCatalogRecord& r) { r.text(5, QStringLiteral("KM# 1234567890")); }, true,
         [](RuleFixture& f) { EXPECT_EQ(f.value("WORLD_COINS_NUMBER_K").toInt(), -1); }},
        {"denomination fraction sort value",
         [](RuleFixture& f) { f.options.fields = only({ufDenomination}); },
         [](FakeCatalogRecord& r) { r.text(12, QStringLiteral("1/2")); }, true,
         [](RuleFixture& f) { EXPECT_DOUBLE_EQ(f.value("DENOMINATION_SORT").toDouble(), 0.5); }},
        {"denomination with thousands separator",
         [](RuleFixture& f) { f.options.fields = only({ufDenomination}); },
         [](FakeCatalogRecord& r) { r.text(12, QStringLiteral("1,000")); }, true,
         [](RuleFixture& f) { EXPECT_DOUBLE_EQ(f.value("DENOMINATION_SORT").toDouble(), 1000); }},
        {"denomination in words keeps the sort value",
         [](RuleFixture& f) { f.options.fields = only({ufDenomination}); f.set("DENOMINATION_SORT", 7.0); },
         [](FakeCatalogRecord& r) { r.text(12, QStringLiteral("10 Cents")); }, true,
         [](RuleFixture& f) { EXPECT_DOUBLE_EQ(f.value("DENOMINATION_SORT").toDouble(), 7.0); }},
        {"catalogue number follows in both modes and whatever the choice",
         [](RuleFixture& f) { f.options.fields = only({}); f.options.overwrite = false; f.set("COLNECT_CATALOG_NUMBER", QStringLiteral("Km:1")); },
         {}, true,
         [](RuleFixture& f) {
             // No field is chosen and overwriting is off, yet the old "Km:1" is replaced. This
             // column is the one exception to both options.
             EXPECT_EQ(f.value("COLNECT_CATALOG_NUMBER").toString(), QStringLiteral("Km:5,Sch:5"));
             EXPECT_EQ(f.lines, QStringLiteral("  COLNECT CATALOG NO.: 'Km:1' --> 'Km:5,Sch:5'\r\n"));
         }},
        {"mapped catalogue column with its key",
         [](RuleFixture& f) { f.options.fields = only({}); f.options.mapping.Catalog = 5; },
         [](FakeCatalogRecord& r) { r.text(4, QStringLiteral("Dav: 5a, Sea:9")); }, true,
         [](RuleFixture& f) {
             // Mapping 5 picks the piece marked "Dav:" from the record's "Dav: 5a, Sea:9". The
             // blank after the colon is cut, the piece of the other catalogue is ignored, and the
             // key is the number in "5a", which is 5.
             EXPECT_EQ(f.value("CATALOG_NUMBER").toString(), QStringLiteral("5a"));
             EXPECT_EQ(f.value("CATALOG_NUMBER_K").toInt(), 5);
         }},
        {"mapped catalogue column obeys fill mode",
         [](RuleFixture& f) { f.options.fields = only({}); f.options.overwrite = false; f.options.mapping.Catalog = 5; f.set("CATALOG_NUMBER", QStringLiteral("9")); f.set("COLNECT_CATALOG_NUMBER", QStringLiteral("Dav:5")); },
         [](FakeCatalogRecord& r) { r.text(4, QStringLiteral("Dav:5")); }, false, [](RuleFixture& f) { EXPECT_EQ(f.value("CATALOG_NUMBER").toString(), QStringLiteral("9")); }},
        {"front picture taken in fill mode when none is there",
         [](RuleFixture& f) { f.options.fields = only({ufImage}); f.options.overwrite = false; f.set("COLNECT_IMAGE_FRONT_EXISTS", 0); f.set("COLNECT_IMAGE_BACK_EXISTS", 1); f.set("COLNECT_IMAGE_BACK_URL", QStringLiteral("x")); },
         {}, true,
         [](RuleFixture& f) {
             // Front and back are judged separately. The front was marked 0 and is taken; the back
             // was marked 1 and keeps its address "x", although the same record is applied.
             EXPECT_EQ(f.value("COLNECT_IMAGE_FRONT_EXISTS").toInt(), 1);
             EXPECT_EQ(f.value("IMAGE_FRONT_LARGE").toByteArray(), FakeTinyJpeg(Qt::red, 16, 16));
             EXPECT_EQ(f.value("COLNECT_IMAGE_BACK_URL").toString(), QStringLiteral("x"));
             // Only the front appears in the log, so the untouched back must not leave a line.
             EXPECT_EQ(f.lines, QStringLiteral("  IMAGE FRONT ADDED\r\n"));
         }},
        {"pictures stay with Image unticked in overwrite mode",
         [](RuleFixture& f) { f.options.fields = only({ufRim}); f.set("IMAGE_FRONT_SMALL", QByteArray("mine")); },
         {}, true,
         [](RuleFixture& f) {
             // The rim is the only chosen field and makes the record count as changed, so the item
             // is posted; the picture columns must come through that post untouched.
             EXPECT_EQ(f.value("IMAGE_FRONT_SMALL").toByteArray(), QByteArray("mine"));
             EXPECT_TRUE(f.item[QStringLiteral("COLNECT_IMAGE_FRONT_EXISTS")].isNull());
         }},
        {"a picture flag without pictures changes nothing",
         [](RuleFixture& f) { f.options.fields = only({ufImage}); },
         [](FakeCatalogRecord& r) { r.text(21, QString()).text(25, QString()); }, false, {}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture per case, so that values, options and log lines of one case cannot carry
        // over into the next.
        RuleFixture f;
        // Checked because calling an empty std::function throws std::bad_function_call; the same
        // goes for the other two.
        if (c.arrange)
            c.arrange(f);
        FakeCatalogRecord record = FakeCatalogRecord::coin(5);
        if (c.record)
            c.record(record);
        // Applied before the check function runs, since that looks at the row after the post or
        // cancel.
        EXPECT_EQ(f.apply(record), c.changed);
        if (c.check)
            c.check(f);
    }
}

TEST(UpdateFromWebRules, KeywordsLinkedOnceAndNeverTwice)
{
    RuleFixture f;
    f.options.fields = only({ufKeywords});
    FakeCatalogRecord record = FakeCatalogRecord::coin(5);
    // 7 appears twice and gives one link, 99 is unknown locally and is skipped, 8 gives the second
    // link: two in all, logged in the order of the record.
    record.text(18, QStringLiteral("7|7|99|8"));
    ASSERT_TRUE(f.apply(record));
    EXPECT_EQ(f.links.recordCount(), 2);
    EXPECT_EQ(f.lines, QStringLiteral("  KEYWORD ADDED: 'Animals'\r\n  KEYWORD ADDED: 'Ships'\r\n"));
    // The same record again adds no link and reports no change, so repeated updates neither pile
    // up links nor fill the log.
    EXPECT_FALSE(f.apply(record));   // the item has both now
    EXPECT_EQ(f.links.recordCount(), 2);
}

// The catalog's additional picture is marked by COLNECT_ADD = 1 and known by its address. The test
// follows it through its life: added in front, left alone, replaced.
TEST(UpdateFromWebRules, AdditionalPicture)
{
    RuleFixture f;
    f.options.fields = only({ufImageAdditional});
    // Two pictures at positions 1 and 2, marked 0 as the user's own, so that the shift caused by
    // the new picture can be seen.
    for (int pos : {1, 2}) {   // the user's own pictures
        f.images.append();
        f.images[QStringLiteral("COL_ID")].setAsInteger(1);
        f.images[QStringLiteral("POS")].setAsInteger(pos);
        f.images[QStringLiteral("COLNECT_ADD")].setAsInteger(0);
        f.images.post();
    }
    FakeCatalogRecord record = FakeCatalogRecord::coin(5);
    // Field 34 carries the address and field 35 the picture. The later steps change both together
    // to make the picture count as a new one.
    record.text(33, QStringLiteral("1")).text(34, QStringLiteral("https://a/1.jpg")).picture(35, FakeTinyJpeg(Qt::green));

    // Lists the pictures in the order of the dataset, not by position, so the appended catalog
    // picture comes last. It walks the dataset to its end, so a row must be selected again before
    // fields are read afterwards.
    const auto positions = [&f] {
        QList<QPair<int, int>> rows;   // (COLNECT_ADD, POS)
        for (f.images.first(); !f.images.eof(); f.images.next())
            rows.append({f.images[QStringLiteral("COLNECT_ADD")].asInteger(), f.images[QStringLiteral("POS")].asInteger()});
        return rows;
    };
    ASSERT_TRUE(f.apply(record));   // first one: position 1, the others move down
    // The user's pictures went from 1 and 2 to 2 and 3, and the new one took position 1.
    EXPECT_EQ(positions(), (QList<QPair<int, int>>{{0, 2}, {0, 3}, {1, 1}}));
    EXPECT_EQ(f.lines, QStringLiteral("  IMAGE ADDITIONAL ADDED\r\n"));

    EXPECT_FALSE(f.apply(record));  // same address: left alone

    record.text(34, QStringLiteral("https://a/2.jpg")).picture(35, FakeTinyJpeg(Qt::black));
    ASSERT_TRUE(f.apply(record));   // changed address: replaced in place
    // Same rows and positions as after the first run: replacing must neither add a row nor shift
    // the user's pictures again.
    EXPECT_EQ(positions(), (QList<QPair<int, int>>{{0, 2}, {0, 3}, {1, 1}}));
    // positions() has left the dataset at its end; the catalog picture is the last row.
    f.images.last();
    EXPECT_EQ(f.images[QStringLiteral("IMAGE")].asBytes(), FakeTinyJpeg(Qt::black));

    record.additionalBracket();
    EXPECT_FALSE(f.apply(record));
}

// A code longer than its column is cut when stored. The comparison has to use the cut text as
// well; otherwise the full code would differ from the stored one on every run, and the item would
// be reported as changed each time.
TEST(UpdateFromWebRules, LongMappedCodeCountsOnce)
{
    RuleFixture f;
    f.options.fields = only({});
    f.options.mapping.Custom1 = 5;
    FakeCatalogRecord record = FakeCatalogRecord::coin(5);
    // 60 digits for a CUSTOM1 column of 50 characters, marked "Dav:" to fit mapping 5.
    record.text(4, QStringLiteral("Dav:") + QString(60, u'7'));
    ASSERT_TRUE(f.apply(record));
    EXPECT_EQ(f.value("CUSTOM1").toString(), QString(kCustomFieldWidth, u'7'));
    EXPECT_FALSE(f.apply(record));
}

// ---- The search against the catalog server --------------------------------------------------

TEST(UpdateFromWebSearch, RequestsInListsOf1000AndDigitNumbersKept)
{
    FakeCatalogServer server;
    // The server finds every number that ends in 0, and adds a piece that is no number.
    server.setHandler(QString::fromLatin1(kPathQAPIReturnRecordsForUpdate), [](const FakeHttpServer::Request& r) {
        // Put in front of every reply, so that each of the three requests brings one piece that
        // has to be sorted out.
        QStringList found{QStringLiteral("x1")};
        for (const QString& n : FakeCatalogServer::queryKeys(r.query).value(QStringLiteral("p5")).split(u','))
            if (n.endsWith(u'0'))
                found << n;
        FakeHttpServer::Reply reply;
        reply.body = FakeQAPIBase64List(found);
        return reply;
    });
    QStringList numbers;
    // Of 1 to 2500 every tenth number ends in 0, which makes 250 hits; the three "x1" pieces must
    // not raise that.
    for (int i = 1; i <= 2500; ++i)
        numbers << QString::number(i);
    const TQAPIHead head{QStringLiteral("Linux"), QStringLiteral("3"), QStringLiteral("en")};
    int lastPosition = 0;
    TUpdateRunControl control;
    // Keeps the last position reported. It must reach the full 2500, counted in numbers and not in
    // requests.
    control.progress = [&](int position, int) { lastPosition = position; };
    QStringList found;
    ASSERT_TRUE(SearchRecordsForUpdate(numbers, 30, head, control, found));
    EXPECT_EQ(found.size(), 250);
    EXPECT_EQ(lastPosition, 2500);
    QList<int> sizes;
    for (const FakeHttpServer::Request& r : server.requests()) {
        const auto keys = FakeCatalogServer::queryKeys(r.query);
        // The 30 days of the call go out with every request, not only with the first.
        EXPECT_EQ(keys.value(QStringLiteral("p6")), QStringLiteral("30"));
        sizes << int(keys.value(QStringLiteral("p5")).split(u',').size());
    }
    EXPECT_EQ(sizes, (QList<int>{1000, 1000, 500}));

    // "All records": every number taken, a shared one twice, and no request.
    server.clearRequests();
    // -1 days means no limit, so the numbers are the result without asking the server. The 4 stays
    // in twice, since two local items may share a number, and the 250 hits of the search before
    // are gone from the list.
    ASSERT_TRUE(SearchRecordsForUpdate({QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("9")}, -1, head, control, found));
    EXPECT_EQ(found, (QStringList{QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("9")}));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(UpdateFromWebSearch, FailedRequestRetriedOrGivenUpAndStopKeepsWhatWasFound)
{
    FakeCatalogServer server;
    // Each answered request brings exactly one "1", so the size of the result tells how many
    // requests succeeded.
    server.setReply(QString::fromLatin1(kPathQAPIReturnRecordsForUpdate), FakeQAPIBase64List({QStringLiteral("1")}));
    QStringList numbers;
    // 1500 numbers make two requests, of 1000 and 500.
    for (int i = 1; i <= 1500; ++i)
        numbers << QString::number(i);
    const TQAPIHead head;
    QStringList found;

    // The first request fails once; Retry sends it again.
    server.setFault(FakeHttpServer::Fault::ServerError, QString::fromLatin1(kPathQAPIReturnRecordsForUpdate));
    int asked = 0;
    TUpdateRunControl control;
    // Called when a request has failed; true sends the same request again. The fault has to be
    // lifted in here, or the retry would fail as well and the question would come back.
    control.retryRequest = [&] {
        ++asked;
        server.setFault(FakeHttpServer::Fault::None, QString::fromLatin1(kPathQAPIReturnRecordsForUpdate));
        return true;
    };
    ASSERT_TRUE(SearchRecordsForUpdate(numbers, 5, head, control, found));
    EXPECT_EQ(asked, 1);
    // Both requests are in the result, and the repeated first one is counted once.
    EXPECT_EQ(found.size(), 2);

    // Cancel on the failed second request keeps what the first found.
    server.clearRequests();
    control.retryRequest = [&] { return false; };
    int entries = 0;
    // Asked once for each number, which serves here as a clock: at the 1001st call the first 1000
    // numbers have been sent and answered, so a fault set now hits the second request. Returning
    // false lets the search go on.
    control.stopConfirmed = [&] {
        if (++entries == 1001)
            server.setFault(FakeHttpServer::Fault::ServerError, QString::fromLatin1(kPathQAPIReturnRecordsForUpdate));
        return false;
    };
    EXPECT_FALSE(SearchRecordsForUpdate(numbers, 5, head, control, found));
    // The search reports failure but still hands over the hit of the first request.
    EXPECT_EQ(found, QStringList{QStringLiteral("1")});

    // A confirmed stop ends the loop before the next request.
    server.setFault(FakeHttpServer::Fault::None, QString::fromLatin1(kPathQAPIReturnRecordsForUpdate));
    server.clearRequests();
    // Confirms the stop at the first question, before any list is full. The result is false and
    // empty: what the previous search found has been cleared at the start.
    control.stopConfirmed = [] { return true; };
    EXPECT_FALSE(SearchRecordsForUpdate(numbers, 5, head, control, found));
    EXPECT_TRUE(found.isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
