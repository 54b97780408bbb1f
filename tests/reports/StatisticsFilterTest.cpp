// The statistics page's quick-filter WHERE text: panel states to exact texts, and a few of
// them run through the statistics statement on a small collection.

#include "data/DataBaseTestSupport.h"

#include "data/ZentaroCollectionFilter.h"
#include "data/ZentaroStatisticsFilter.h"
#include "data/ZentaroStatisticsSql.h"
#include "platform/firebird/Firebird.h"

#include <QLocale>

#include <functional>

namespace {

// Builds the caption rows the parameter inputs are looked up in. Each name fills the first two
// members of its row, so the captions used by the cases are the parameters' own names, paired with
// the field from CollectionParameterField.
QList<TStatisticsFilterParameter> englishCatalogue()
{
    QList<TStatisticsFilterParameter> out;
    for (const QString& own : CollectionParameterNames())
        out << TStatisticsFilterParameter{own, own, CollectionParameterField(own), 1};
    return out;
}

// The panel as created: the status list open with only "all" checked, the default parameters
// with nothing checked.
TStatisticsFilterState initialState()
{
    TStatisticsFilterState s;
    s.statusListOpen = true;
    // -1 is the "all" row and -2 the "undefined" row; other entries are status IDs that go into
    // the text. While -1 is in the list no status condition is written, even with 3 and 5 beside
    // it.
    s.statusChecked = {-1};
    // A parameter caption is resolved through these rows. One without a row, such as "Land" in a
    // case below, contributes no condition.
    s.catalogue = englishCatalogue();
    s.parameters[0].caption = QStringLiteral("Country");
    s.parameters[1].caption = QStringLiteral("Distribution");
    s.parameters[2].caption = QStringLiteral("Currency");
    return s;
}

// Input for a parameter that is typed rather than checked. Both visibility flags are set, because
// the value is to come from the text editor and not from the check list.
TStatisticsParameterInput textParameter(const QString& ACaption, const QString& AText)
{
    TStatisticsParameterInput p;
    p.caption = ACaption;
    p.textVisible = true;
    p.checkVisible = false;
    p.text = AText;
    return p;
}

// Input for a parameter chosen from a check list; the visibility flags keep their defaults.
// AValues and AIds run in parallel: with values Austria, Slovenia and IDs 8, 7, a checked Slovenia
// stands for ID 7. A checked value absent from AValues has no ID and is skipped.
TStatisticsParameterInput checkParameter(const QString& ACaption, const QStringList& AChecked,
                                         const QStringList& AValues, const QList<qint64>& AIds)
{
    TStatisticsParameterInput p;
    p.caption = ACaption;
    p.checked = AChecked;
    p.listValues = AValues;
    p.listIds = AIds;
    return p;
}

// Expected status condition; %1 takes the comma-separated IDs. The blanks at both ends belong to
// the text, since the comparison is exact, and they produce the double blanks seen after WHERE and
// AND in the cases.
const QString StatusIn = QStringLiteral(" (COL.ID IN (SELECT COL_ID FROM CON_COL_STA_LINK WHERE STA_ID IN (%1))) ");
// Condition for "undefined" checked alone. Combined with statuses it is joined by OR inside one
// outer bracket and loses the blanks around it, so that case spells it out instead of using this
// constant.
const QString NoStatus = QStringLiteral(" (NOT(COL.ID IN (SELECT COL_ID FROM CON_COL_STA_LINK))) ");

// One panel state and what BuildStatisticsWhere must return for it. The set function changes only
// what differs from initialState(), so an input it leaves alone keeps its starting value.
struct WhereCase
{
    // Also becomes the test's name once other characters are replaced by underscores, so two names
    // must differ in more than punctuation.
    const char* name;
    std::function<void(TStatisticsFilterState&)> set;
    QString where;
    // Independent of whether there is a text: a status list condition alone leaves it false, while
    // a filled parameter with an unknown caption gives an empty text and still sets it.
    bool active = false;
    // One flag per parameter row, true where none of the checked values is in the list any longer.
    // A row that still has one valid check keeps false, as in the case with "Gone".
    std::array<bool, 3> cleared{false, false, false};
};

// The table is built once, on the first call, and returned by reference, so the index a test is
// given means the same row when the suite is instantiated and when the test runs.
const std::vector<WhereCase>& whereCases()
{
    static const std::vector<WhereCase> cases = {
        {"nothing set", [](TStatisticsFilterState&) {}, QString()},
        {"status list closed ignores its checks",
         [](TStatisticsFilterState& s) {
             // With the list open, status 3 would give a condition; closed, its check must leave
             // no trace in the text.
             s.statusListOpen = false;
             s.statusChecked = {3};
         },
         QString()},
        {"only undefined", [](TStatisticsFilterState& s) { s.statusChecked = {-2}; }, QStringLiteral(" WHERE ") + NoStatus},
        {"all with single statuses adds nothing", [](TStatisticsFilterState& s) { s.statusChecked = {3, 5, -1}; },
         QString()},
        {"statuses with undefined",
         [](TStatisticsFilterState& s) { s.statusChecked = {3, 5, -2}; },
         QStringLiteral(" WHERE  (") + StatusIn.arg(QStringLiteral("3,5"))
             + QStringLiteral(" OR (NOT(COL.ID IN (SELECT COL_ID FROM CON_COL_STA_LINK)))) ")},
        {"years 1950 to 1900",
         [](TStatisticsFilterState& s) {
             // The years are put in ascending order: 1950 to 1900 becomes BETWEEN '1900' AND
             // '1950'.
             s.yearKind = 1;
             s.yearFrom = QStringLiteral("1950");
             s.yearTo = QStringLiteral("1900");
         },
         QStringLiteral(" WHERE  ( COL.FIRST_ISSUED_YEAR  BETWEEN '1900' AND '1950') "), true},
        {"only To", [](TStatisticsFilterState& s) { s.yearTo = QStringLiteral("1960"); },
         QStringLiteral(" WHERE  ( COL.ISSUED_YEAR  = '1960') "), true},
        {"two dates of one kind in reverse order",
         [](TStatisticsFilterState& s) {
             s.date1Kind = s.date2Kind = 4;
             s.date1 = QDate(2024, 5, 2);
             s.date2 = QDate(2024, 5, 1);
         },
         QStringLiteral(" WHERE  ( COL.RECORD_ADDED  BETWEEN '2024-05-02' AND '2024-05-01') "), true},
        {"purchase date with records added",
         [](TStatisticsFilterState& s) {
             // Different kinds cannot share a range, so each date gets its own condition. Kind 2
             // looks in the purchases table through a subselect, kind 4 compares a column of the
             // item itself.
             s.date1Kind = 2;
             s.date2Kind = 4;
             s.date1 = QDate(2024, 5, 2);
             s.date2 = QDate(2024, 5, 1);
         },
         QStringLiteral(" WHERE  (COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_PURCHASES WHERE PURCHASE_DATE = "
                        "'2024-05-02'))  AND  ( COL.RECORD_ADDED  = '2024-05-01') "),
         true},
        {"two values with = make one range",
         [](TStatisticsFilterState& s) {
             // Same kind and both operators left at their default, which is "=": the two values
             // merge into a single BETWEEN.
             s.value1Kind = s.value2Kind = 1;
             s.value1 = 20;
             s.value2 = 10;
         },
         QStringLiteral(" WHERE  (COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_QUANTITES WHERE VALUE_PRICE BETWEEN 20 AND 10 )) "),
         true},
        {"two values with > make two conditions",
         [](TStatisticsFilterState& s) {
             // Operator 1 on the first value is ">", so there is no merging although the kinds
             // agree; the second value keeps "=" and becomes a condition of its own.
             s.value1Kind = s.value2Kind = 1;
             s.value1Operator = 1;
             s.value1 = 12.5;
             s.value2 = 20;
         },
         QStringLiteral(" WHERE  (COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_QUANTITES WHERE VALUE_PRICE  >  12.5 )) "
                        " AND  (COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_QUANTITES WHERE VALUE_PRICE  =  20 )) "),
         true},
        {"a value typed with a decimal comma enters with a point",
         [](TStatisticsFilterState& s) {
             // The default locale applies to the whole process, and a number formatted with it
             // would show a decimal comma and break the SQL. TearDown puts the C locale back for
             // the cases that follow.
             QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
             s.value2Kind = 15;
             s.value2Operator = 2;
             // Four decimals, as many as the ROUND in the expected text keeps, so a number cut to
             // fewer digits would show up here.
             s.value2 = 1234.0625;
         },
         QStringLiteral(" WHERE  (COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_SALES GROUP BY COL_ID HAVING "
                        "ROUND(SUM(COALESCE(SALE_SUM, 0)), 4)  <  1234.0625 )) "),
         true},
        {"a quantity of 1000 as plain digits",
         [](TStatisticsFilterState& s) {
             // The quantity is compared with the sum over all rows of an item, hence GROUP BY with
             // HAVING. 1000 must appear without a thousands separator; operator 3 is "<>".
             s.quantityKind = 4;
             s.quantityOperator = 3;
             s.quantity = 1000;
         },
         QStringLiteral(" WHERE  (COL.ID IN (SELECT COL_ID FROM CON_COLLECTION_QUANTITES GROUP BY COL_ID HAVING "
                        "SUM(COALESCE(QUANTITY_HAVE, 0))  <>  1000 )) "),
         true},
        {"d'or in Name",
         [](TStatisticsFilterState& s) {
             // The quote is doubled inside the SQL literal: d'or becomes 'd''or%'. Undoubled, it
             // would end the literal early.
             s.searchField = 1;
             s.searchText = QStringLiteral("d'or");
         },
         QStringLiteral(" WHERE  (COL.NAME  COLLATE UNICODE_CI LIKE 'd''or%') "), true},
        {"abc with a trailing blank in Name",
         [](TStatisticsFilterState& s) {
             // Leading blanks are dropped but the trailing one stays: "  abc " gives 'abc %',
             // which finds names where a blank follows abc.
             s.searchField = 1;
             s.searchText = QStringLiteral("  abc ");
         },
         QStringLiteral(" WHERE  (COL.NAME  COLLATE UNICODE_CI LIKE 'abc %') "), true},
        {"catalogue number search matches anywhere, Colnect number without collation",
         [](TStatisticsFilterState& s) {
             // Field 11 gets a % on both sides and so matches anywhere, while fields 1 and 18
             // match only at the start.
             s.searchField = 11;
             s.searchText = QStringLiteral("K_5");
         },
         QStringLiteral(" WHERE  (COL.CATALOG_NUMBER  COLLATE UNICODE_CI LIKE '%K_5%') "), true},
        {"Colnect number",
         [](TStatisticsFilterState& s) {
             // This field is compared without the COLLATE clause that the other searched fields
             // carry.
             s.searchField = 18;
             s.searchText = QStringLiteral("12");
         },
         QStringLiteral(" WHERE  (COL.UNIQUE_NUMBER  LIKE '12%') "), true},
        {"the placeholder typed as text is no search",
         [](TStatisticsFilterState& s) { s.searchText = QStringLiteral("Filter Records"); }, QString()},
        {"a vanished check in parameter 2 leaves parameter 1's checks",
         [](TStatisticsFilterState& s) {
             s.parameters[0] = checkParameter(QStringLiteral("Country"), {QStringLiteral("Slovenia")},
                                              {QStringLiteral("Austria"), QStringLiteral("Slovenia")}, {8, 7});
             // "Proof" is not among the list's values, so parameter 2 writes no condition and only
             // its clear flag is set. Parameter 1 still filters by ID 7.
             s.parameters[1] = checkParameter(QStringLiteral("Distribution"), {QStringLiteral("Proof")},
                                              {QStringLiteral("Circulation")}, {1});
         },
         QStringLiteral(" WHERE  (COL.COU_ID IN (7)) "), true, {false, true, false}},
        {"checked values quoted, a missing one skipped",
         [](TStatisticsFilterState& s) {
             // Distribution is filtered by text, not by ID. The values come in the order they were
             // checked, not in list order, and "Gone" is skipped without setting the clear flag
             // because two valid checks remain.
             s.parameters[1] = checkParameter(QStringLiteral("Distribution"),
                                              {QStringLiteral("Proof 'A'"), QStringLiteral("Gone"), QStringLiteral("Mint")},
                                              {QStringLiteral("Mint"), QStringLiteral("Proof 'A'")}, {1, 2});
         },
         QStringLiteral(" WHERE  (COL.DISTRIBUTION IN ('Proof ''A''','Mint')) "), true},
        {"keywords by id",
         [](TStatisticsFilterState& s) {
             // An item can have several keywords, so the ID is looked up in the link table rather
             // than in a column of the item.
             s.parameters[2] = checkParameter(QStringLiteral("Keyword"), {QStringLiteral("Gold")}, {QStringLiteral("Gold")}, {31});
         },
         QStringLiteral(" WHERE  (COL.ID IN (SELECT    COL_ID FROM    CON_COL_KEY_LINK K_LINK  WHERE    (KEY_ID IN (31))) )"),
         true},
        {"Album Page with SortCatalogNoAsInteger",
         [](TStatisticsFilterState& s) {
             // The album page is trimmed and compared with "=", not LIKE: " 12 " gives '12', so
             // page 120 is not found.
             s.sortCatalogNoAsInteger = true;
             s.parameters[0] = textParameter(QStringLiteral("Album Page"), QStringLiteral(" 12 "));
         },
         QStringLiteral(" WHERE (COL.ID IN (SELECT    COL_ID FROM    CON_COLLECTION_QUANTITES WHERE   "
                        "(LOCATION_ALBUM_PAGE = '12')))"),
         true},
        {"SortCatalogNoAsInteger: catalogue numbers anywhere, other texts at the start",
         [](TStatisticsFilterState& s) {
             // With this option the catalogue number keeps its leading blank and matches anywhere
             // ('% K 5%'), while the name is trimmed and matches at the start ('Euro%'). The next
             // case leaves the option alone and gets '12%'.
             s.sortCatalogNoAsInteger = true;
             s.parameters[0] = textParameter(QStringLiteral("Catalog No."), QStringLiteral(" K 5"));
             s.parameters[1] = textParameter(QStringLiteral("Name"), QStringLiteral(" Euro"));
         },
         QStringLiteral(" WHERE  (COL.CATALOG_NUMBER COLLATE UNICODE_CI LIKE '% K 5%')  AND  (COL.NAME COLLATE "
                        "UNICODE_CI LIKE 'Euro%') "),
         true},
        {"a caption Box - CAT filters the catalogue number",
         [](TStatisticsFilterState& s) {
             s.renameCatalog = QStringLiteral("Box");
             s.parameters[0] = textParameter(QStringLiteral("Box - CAT"), QStringLiteral("12"));
         },
         QStringLiteral(" WHERE  (COL.CATALOG_NUMBER COLLATE UNICODE_CI LIKE '12%') "), true},
        {"a caption in no catalogue row adds nothing",
         [](TStatisticsFilterState& s) { s.parameters[0] = textParameter(QStringLiteral("Land"), QStringLiteral("x")); },
         QString(), true},
        {"the blocks in their order",
         [](TStatisticsFilterState& s) {
             // Set in a different order from the output on purpose of the check: the text runs
             // status list, year, status editor, then search. The two status sources stay separate
             // conditions joined by AND.
             s.statusChecked = {3};
             s.statusEditorIds = {4, 6};
             s.searchField = 2;
             s.searchText = QStringLiteral("Fr");
             s.yearFrom = QStringLiteral("1900");
         },
         QStringLiteral(" WHERE ") + StatusIn.arg(3) + QStringLiteral(" AND  ( COL.ISSUED_YEAR  = '1900')  AND ")
             + StatusIn.arg(QStringLiteral("4,6"))
             + QStringLiteral(" AND  (COL.COU_NAME  COLLATE UNICODE_CI LIKE 'Fr%') "),
         true},
        {"all fields",
         [](TStatisticsFilterState& s) { s.searchText = QStringLiteral("x"); },
         QStringLiteral(
             " WHERE ((COL.NAME  COLLATE UNICODE_CI LIKE 'x%') OR (COL.COU_NAME  COLLATE UNICODE_CI LIKE 'x%') OR "
             "(COL.SERIES  COLLATE UNICODE_CI LIKE 'x%') OR (COL.DENOMINATION  COLLATE UNICODE_CI LIKE 'x%') OR "
             "(COL.CURRENCY  COLLATE UNICODE_CI LIKE 'x%') OR (COL.MINT  COLLATE UNICODE_CI LIKE 'x%') OR "
             "(COL.DISTRIBUTION  COLLATE UNICODE_CI LIKE 'x%') OR (COL.PCGS_CODE  COLLATE UNICODE_CI LIKE 'x%') OR "
             "(COL.CUSTOM_CODE  COLLATE UNICODE_CI LIKE 'x%') OR (COL.WORLD_COINS_NUMBER  COLLATE UNICODE_CI LIKE "
             "'%x%') OR (COL.CATALOG_NUMBER  COLLATE UNICODE_CI LIKE '%x%') OR (COL.CATALOG_NUMBER_2  COLLATE "
             "UNICODE_CI LIKE '%x%') OR (COL.INDEX_CUSTOM  COLLATE UNICODE_CI LIKE 'x%') OR (COL.CUSTOM1  COLLATE "
             "UNICODE_CI LIKE 'x%') OR (COL.CUSTOM2  COLLATE UNICODE_CI LIKE 'x%') OR (COL.CUSTOM3  COLLATE "
             "UNICODE_CI LIKE 'x%') OR ((RIGHT('0000000' || COL.ID, 7))  COLLATE UNICODE_CI LIKE 'x%') OR "
             "(COL.UNIQUE_NUMBER  LIKE 'x%')) "),
         true},
    };
    return cases;
}

// The parameter is an index into whereCases(), not the case itself.
class StatisticsWhereTest : public testing::TestWithParam<size_t>
{
protected:
    // Runs after every case, also a failed one, so the German locale set by one case cannot reach
    // another.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(StatisticsWhereTest, PanelStateGivesExactText)
{
    // The case modifies a fresh initial state, so nothing carries over from one case to the next.
    // The texts are compared as std::string, which lets a mismatch print as readable text.
    const WhereCase& c = whereCases()[GetParam()];
    TStatisticsFilterState s = initialState();
    c.set(s);
    const TStatisticsWhere w = BuildStatisticsWhere(s);
    EXPECT_EQ(w.text.toStdString(), c.where.toStdString());
    EXPECT_EQ(w.mainFilterActive, c.active);
    EXPECT_EQ(w.clearChecks, c.cleared);
}

// The end of the range is exclusive, so it covers exactly the rows of the table; a new row is
// picked up without a change here.
INSTANTIATE_TEST_SUITE_P(Cases, StatisticsWhereTest, testing::Range<size_t>(0, whereCases().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                             std::string n = whereCases()[info.param].name;
                             // Test names may hold only letters, digits and underscores: "d'or in
                             // Name" becomes "d_or_in_Name". The cast matters because std::isalnum
                             // is undefined for negative char values.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

// ---- the texts run through the statistics statement

class StatisticsWhereSqlTest : public NewDatabaseTest
{
protected:
    // Three items, so that each filter can tell them apart: 1 is d'or, France, 1900; 2 is Dorado,
    // Peru, 1950, with a status; 3 is Franc, France, 1960, with a quantity row. The base SetUp
    // must run first, since the inserts go through att. Only the country's name is set, not its
    // COU_ID.
    void SetUp() override
    {
        NewDatabaseTest::SetUp();
        const auto exec = [this](const QString& sql, const QVariantList& params = {}) { att->execute(sql, params); };
        exec(QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME, COU_NAME, ISSUED_YEAR) VALUES (1, 'd''or', 'France', 1900)"));
        exec(QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME, COU_NAME, ISSUED_YEAR) VALUES (2, 'Dorado', 'Peru', 1950)"));
        exec(QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME, COU_NAME, ISSUED_YEAR) VALUES (3, 'Franc', 'France', 1960)"));
        exec(QStringLiteral("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (2, ?)"), {statusId()});
        exec(QStringLiteral("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, QUANTITY_HAVE, VALUE_PRICE) VALUES (3, 1000, 12.5)"));
    }
    // Reads the ID from the new database instead of assuming a number. MIN returns one row even
    // when nothing matches, in which case the result would be 0.
    qint64 statusId()
    {
        auto tx = att->startTransaction(fb::TxMode::ReadOnly);
        fb::Statement st(*att, QStringLiteral("SELECT MIN(ID) FROM CON_STATUS WHERE SYS_INDEX = 1"), tx.get());
        const qint64 id = st.fetchAll(*tx).value(0).value(0).toLongLong();
        tx->commit();
        return id;
    }
    // The items the WHERE text selects, and the items the statistics count under it.
    QList<qint64> selected(const QString& AWhere)
    {
        // Both queries run in this one read-only transaction.
        auto tx = att->startTransaction(fb::TxMode::ReadOnly);
        // The alias COL is required, as the WHERE texts refer to it. The ordering lets the result
        // be compared with a plain list of ascending IDs.
        fb::Statement st(*att, QStringLiteral("SELECT COL.ID FROM CON_COLLECTION COL") + AWhere + QStringLiteral(" ORDER BY 1"),
                         tx.get());
        QList<qint64> ids;
        for (const QVariantList& row : st.fetchAll(*tx))
            ids << row.at(0).toLongLong();
        // The same text must also fit into the statistics statement. Grouped by country the counts
        // are added up again: unfiltered, France 2 and Peru 1 give the 3 items selected.
        fb::Statement stats(*att, BuildStatisticsSql(sgCountry, AWhere), tx.get());
        const int count = stats.columnIndex(QStringLiteral("REC_COUNT"));
        qint64 counted = 0;
        for (const QVariantList& row : stats.fetchAll(*tx))
            counted += row.at(count).toLongLong();
        tx->commit();
        // A mismatch is reported without stopping, so the caller still compares the IDs.
        EXPECT_EQ(counted, ids.size()) << AWhere.toStdString();
        return ids;
    }
};

TEST_F(StatisticsWhereSqlTest, StatesSelectTheirItems)
{
    struct Run
    {
        std::function<void(TStatisticsFilterState&)> set;
        // Expected IDs in ascending order, as selected() returns them.
        QList<qint64> items;
    };
    const qint64 have = statusId();
    const std::vector<Run> runs = {
        {[](TStatisticsFilterState&) {}, {1, 2, 3}},
        {[](TStatisticsFilterState& s) {
             s.searchField = 1;
             s.searchText = QStringLiteral("d'or");
         },
         {1}},
        {[](TStatisticsFilterState& s) { s.searchText = QStringLiteral("d"); }, {1, 2}},
        {[](TStatisticsFilterState& s) { s.statusChecked = {-2}; }, {1, 3}},
        {[have](TStatisticsFilterState& s) { s.statusChecked = {have, -2}; }, {1, 2, 3}},
        {[have](TStatisticsFilterState& s) {
             // Item 2 has the status but neither its name nor its country starts with f; item 3
             // matches f but has no status. Joined by AND, nothing is left.
             s.statusChecked = {have};
             s.searchText = QStringLiteral("f");
         },
         {}},
        {[](TStatisticsFilterState& s) {
             // Years in reverse still select 1900 to 1950, both ends included; 1960 falls outside.
             s.yearFrom = QStringLiteral("1950");
             s.yearTo = QStringLiteral("1900");
         },
         {1, 2}},
        {[](TStatisticsFilterState& s) {
             // Item 3 is the only one with a quantity row: its price 12.5 is above 12.4 and its
             // quantity is 1000.
             s.value1Kind = 1;
             s.value1Operator = 1;
             s.value1 = 12.4;
             s.quantity = 1000;
         },
         {3}},
        {[](TStatisticsFilterState& s) {
             // The name alone would find item 1, but Country filters by ID 0 and not by the text
             // France, and no item was given a COU_ID.
             s.parameters[1] = textParameter(QStringLiteral("Name"), QStringLiteral("d'"));
             s.parameters[2] = checkParameter(QStringLiteral("Country"), {QStringLiteral("France")},
                                              {QStringLiteral("France")}, {0});
         },
         {}},
    };
    // The runs only read, so they can share one database; each starts from a fresh panel state.
    for (const Run& r : runs) {
        TStatisticsFilterState s = initialState();
        r.set(s);
        const QString where = BuildStatisticsWhere(s).text;
        EXPECT_EQ(selected(where), r.items) << where.toStdString();
    }
}

} // namespace
