// The WHERE text of the collection browser checked against a small collection: every "View by"
// dimension, panel input and search mode selects exactly the expected items.

#include "collection/CollectionTestSupport.h"

#include <functional>

namespace {

using Names = QSet<QString>;

const QString A = QStringLiteral("Alpha");
// The apostrophe is deliberate: it would end a SQL string literal early if the filter did not
// double it.
const QString B = QStringLiteral("Beta O'Brien");
const QString G = QStringLiteral("Gamma");
const QString D = QStringLiteral("Delta");

// One filter setting and the items it has to select. The setter gets a default state and the ids
// of the fixture, which are known only once the database has been filled.
struct FilterCase
{
    std::string what;
    std::function<void(TCollectionFilterState&, const CollectionFixtureIds&)> set;
    Names expected;
};

// Each test gets its own new database with the same small collection. check() turns each filter
// state into a WHERE text, runs it on that database and compares the names found.
class CollectionFilterTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        path = newDatabase();
        att = attach(path);
        // The returned ids are kept because the tests need them as filter values for countries,
        // keywords, people and statuses.
        ids = FillCollectionFixture(*att);
    }
    void TearDown() override
    {
        // The members outlive TearDown(), so the attachment has to be released by hand to be gone
        // before the base class cleans up.
        att.reset();
        DataModuleTest::TearDown();
    }

    // Runs the cases one by one. A failure is recorded and the loop goes on, so one run reports
    // every broken case.
    void check(const std::vector<FilterCase>& cases)
    {
        for (const FilterCase& c : cases) {
            SCOPED_TRACE(c.what);
            // A new state for each case keeps the inputs of one case out of the next.
            TCollectionFilterState state;
            c.set(state, ids);
            const QString where = BuildWhereClause(state);
            // Adds the generated SQL to the failure message, next to the name of the case.
            SCOPED_TRACE(where.toStdString());
            // No expected size is negative, so a count that was not filled in fails the comparison
            // below.
            qint64 count = -1;
            Names got;
            try {
                got = CollectionNamesSelected(*att, where, &count);
            } catch (const fb::Error& e) {
                // Invalid SQL counts as a failure of this case alone; the names and the count mean
                // nothing then and are not compared.
                ADD_FAILURE() << "SQL error: " << e.message().toStdString();
                continue;
            }
            EXPECT_EQ(got, c.expected);
            // The set cannot show an item that was selected twice, because it keeps one copy. The
            // count has to match as well.
            EXPECT_EQ(count, c.expected.size());
        }
    }

    QString path;
    std::unique_ptr<fb::Attachment> att;
    CollectionFixtureIds ids;
};

TEST_F(CollectionFilterTest, StatusTreeAndViewByDimensions)
{
    std::vector<FilterCase> cases = {
        {"nothing restricts", [](auto&, auto&) {}, {A, B, G, D}},
        {"status all with others", [](auto& s, auto& i) {
             // -1 is the "all" entry and outweighs the other checks: Have alone would leave only
             // Alpha and Delta.
             s.statusListOpen = true;
             s.statusChecked = {-1, i.have};
         }, {A, B, G, D}},
        {"status closed list", [](auto& s, auto& i) { s.statusChecked = {i.have}; }, {A, B, G, D}},
        {"status Have", [](auto& s, auto& i) {
             // The checks count only while the list is open; the case before this one has the same
             // check with the list closed and selects all four items.
             s.statusListOpen = true;
             s.statusChecked = {i.have};
         }, {A, D}},
        {"status undefined", [](auto& s, auto&) {
             // -2 stands for items without a status, here Gamma.
             s.statusListOpen = true;
             s.statusChecked = {-2};
         }, {G}},
        {"status Wish or undefined", [](auto& s, auto& i) {
             // Checked entries are joined with OR. Wish gives Beta and Delta, and the undefined
             // entry adds Gamma.
             s.statusListOpen = true;
             s.statusChecked = {-2, i.wish};
         }, {B, D, G}},
        {"view by all", [](auto& s, auto&) {
             // "all" wins over a value checked beside it, so 1990 does not restrict anything.
             s.viewByIndex = 3;
             s.viewByChecked = {QStringLiteral("all"), QStringLiteral("1990")};
         }, {A, B, G, D}},
        {"country C2", [](auto& s, auto& i) {
             // Dimensions that refer to another table take the id written as text, not the name.
             s.viewByIndex = 0;
             s.viewByChecked = {QString::number(i.c2)};
         }, {B}},
        {"country undefined and C2", [](auto& s, auto& i) {
             // "undefined" needs a condition of its own next to the list of ids: C2 gives Beta,
             // the missing country gives Gamma.
             s.viewByIndex = 0;
             s.viewByChecked = {QStringLiteral("undefined"), QString::number(i.c2)};
         }, {B, G}},
        {"year of issue", [](auto& s, auto&) {
             s.viewByIndex = 2;
             s.viewByChecked = {QStringLiteral("2000"), QStringLiteral("1995")};
         }, {B, D}},
        {"first year of issue", [](auto& s, auto&) {
             s.viewByIndex = 3;
             s.viewByChecked = {QStringLiteral("2010")};
         }, {G}},
        {"last year of issue", [](auto& s, auto&) {
             s.viewByIndex = 4;
             s.viewByChecked = {QStringLiteral("1991")};
         }, {A}},
        {"keywords K1", [](auto& s, auto& i) {
             s.viewByIndex = 5;
             s.viewByChecked = {QString::number(i.k1)};
         }, {A}},
        {"keywords undefined", [](auto& s, auto&) {
             s.viewByIndex = 5;
             s.viewByChecked = {QStringLiteral("undefined")};
         }, {G, D}},
        {"keywords K2 or undefined", [](auto& s, auto& i) {
             // K2 brings in Beta, and the items without keywords, Gamma and Delta, come on top.
             s.viewByIndex = 5;
             s.viewByChecked = {QStringLiteral("undefined"), QString::number(i.k2)};
         }, {B, G, D}},
        {"certified by", [](auto& s, auto&) {
             s.viewByIndex = 20;
             s.viewByChecked = {QStringLiteral("PCGS")};
         }, {A}},
        {"certified by undefined", [](auto& s, auto&) {
             s.viewByIndex = 20;
             s.viewByChecked = {QStringLiteral("undefined")};
         }, {G}},
        {"album without value", [](auto& s, auto&) {
             // "..." and "undefined" are different groups. "..." finds Beta and Delta here, while
             // the next case finds Gamma through "undefined" and Alpha through its album.
             s.viewByIndex = 21;
             s.viewByChecked = {QStringLiteral("...")};
         }, {B, D}},
        {"album A or undefined", [](auto& s, auto&) {
             s.viewByIndex = 21;
             s.viewByChecked = {QStringLiteral("undefined"), QStringLiteral("Album A")};
         }, {A, G}},
        {"location", [](auto& s, auto&) {
             s.viewByIndex = 22;
             s.viewByChecked = {QStringLiteral("Safe")};
         }, {A}},
        {"condition", [](auto& s, auto&) {
             s.viewByIndex = 23;
             s.viewByChecked = {QStringLiteral("VF")};
         }, {B}},
        {"purchased from P1", [](auto& s, auto& i) {
             s.viewByIndex = 24;
             s.viewByChecked = {QString::number(i.p1)};
         }, {A}},
        {"purchased from nobody", [](auto& s, auto&) {
             // The same split for purchases: "..." finds Delta, and "undefined" in the next case
             // finds Beta and Gamma.
             s.viewByIndex = 24;
             s.viewByChecked = {QStringLiteral("...")};
         }, {D}},
        {"purchased undefined", [](auto& s, auto&) {
             s.viewByIndex = 24;
             s.viewByChecked = {QStringLiteral("undefined")};
         }, {B, G}},
        {"sold to P2", [](auto& s, auto& i) {
             s.viewByIndex = 25;
             s.viewByChecked = {QString::number(i.p2)};
         }, {B}},
        {"sold undefined", [](auto& s, auto&) {
             s.viewByIndex = 25;
             s.viewByChecked = {QStringLiteral("undefined")};
         }, {A, G, D}},
        {"people P1 and P2", [](auto& s, auto& i) {
             // This dimension looks at purchases and sales together: Alpha was purchased from P1
             // and Beta was sold to P2.
             s.viewByIndex = 26;
             s.viewByChecked = {QString::number(i.p1), QString::number(i.p2)};
         }, {A, B}},
        {"people undefined", [](auto& s, auto&) {
             // Only Gamma is undefined on both sides: Beta and Gamma have no purchase, and Alpha,
             // Gamma and Delta have no sale.
             s.viewByIndex = 26;
             s.viewByChecked = {QStringLiteral("undefined")};
         }, {G}},
        {"translated words", [](auto& s, auto&) {
             // The special entries are recognised by the words held in the state, so a translated
             // list works when its words are set here too.
             s.allWord = QStringLiteral("alle");
             s.undefinedWord = QStringLiteral("undefiniert");
             s.viewByIndex = 1;
             s.viewByChecked = {QStringLiteral("undefiniert")};
         }, {G, D}},
    };
    // Every text dimension: Alpha's value, Beta's value (with a quote), and "undefined" (null or '').
    const QStringList columns = CollectionTextDimensionColumns();
    // Paired with the column list by position: entry k here is the index for columns[k]. Both
    // lists need the same order and length, or a case would test the wrong column.
    const int dims[] = {1, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    for (int k = 0; k < int(std::size(dims)); ++k) {
        const int dim = dims[k];
        const QString column = columns[k];
        // The fixture values are built from the column name, such as "Beta's SERIES". DENOMINATION
        // is the exception, with a number in front.
        const QString alpha = column == QLatin1String("DENOMINATION") ? QStringLiteral("1 Alpha") : QStringLiteral("Alpha ") + column;
        const QString beta = column == QLatin1String("DENOMINATION") ? QStringLiteral("2 Beta's") : QStringLiteral("Beta's ") + column;
        const std::string label = column.toStdString();
        // The captures are copies because the setters run in check(), after the variables of this
        // loop are gone.
        cases.push_back({label, [dim, alpha](auto& s, auto&) {
                             s.viewByIndex = dim;
                             s.viewByChecked = {alpha};
                         }, {A}});
        cases.push_back({label, [dim, beta](auto& s, auto&) {
                             s.viewByIndex = dim;
                             s.viewByChecked = {beta};
                         }, {B}});
        cases.push_back({label, [dim](auto& s, auto&) {
                             s.viewByIndex = dim;
                             s.viewByChecked = {QStringLiteral("undefined")};
                         }, {G, D}});
    }
    check(cases);
}

TEST_F(CollectionFilterTest, PanelInputs)
{
    // Makes a setter that fills parameter row n with checked values. Id parameters take numbers as
    // text; the others take the text itself.
    auto param = [](int n, const char* parameter, QStringList values) {
        return [n, parameter, values](TCollectionFilterState& s, const CollectionFixtureIds&) {
            s.parameters[n].parameter = QString::fromLatin1(parameter);
            s.parameters[n].checkedValues = values;
        };
    };
    // Makes a setter for typed text in parameter row 1. The last argument matters for "Catalog
    // No.": with the integer sort off, "12" must begin the number and finds nothing; with it on,
    // "12" may stand anywhere and finds Alpha.
    auto text = [](const char* parameter, const QString& value, bool contains = false) {
        return [parameter, value, contains](TCollectionFilterState& s, const CollectionFixtureIds&) {
            s.parameters[1].parameter = QString::fromLatin1(parameter);
            s.parameters[1].freeTextVisible = true;
            s.parameters[1].freeText = value;
            s.sortCatalogNoAsInteger = contains;
        };
    };
    // The checked values are strings, so the ids are converted once here. SetUp() has already
    // filled them.
    const QString c1 = QString::number(ids.c1), c2 = QString::number(ids.c2);
    const QString k1 = QString::number(ids.k1), p1 = QString::number(ids.p1), p2 = QString::number(ids.p2);
    std::vector<FilterCase> cases = {
        {"years swapped", [](auto& s, auto&) {
             // The bounds are put in order first, so 2000 to 1990 selects the same items as 1990
             // to 2000.
             s.yearFrom = QStringLiteral("2000");
             s.yearTo = QStringLiteral("1990");
         }, {A, B, D}},
        {"years equal", [](auto& s, auto&) { s.yearFrom = s.yearTo = QStringLiteral("1995"); }, {D}},
        {"only year to", [](auto& s, auto&) { s.yearTo = QStringLiteral("2010"); }, {G}},
        {"last year from", [](auto& s, auto&) {
             // Moves the comparison to the last year of issue. A single year is matched exactly
             // and is no open range: in the case above, 2010 as the upper year finds Gamma alone,
             // although the other three items have earlier years.
             s.yearKind = cykLastIssued;
             s.yearFrom = QStringLiteral("2001");
         }, {B}},
        {"first issued date range", [](auto& s, auto&) {
             s.date1 = QDate(1990, 1, 1);
             s.date2 = QDate(1999, 12, 31);
         }, {A}},
        {"purchase date range", [](auto& s, auto&) {
             // Two dates form a range when both have the same kind.
             s.date1Kind = s.date2Kind = cdkPurchase;
             s.date1 = QDate(2019, 1, 1);
             s.date2 = QDate(2019, 12, 31);
         }, {D}},
        {"sale date and first issued date", [](auto& s, auto&) {
             // With different kinds the dates are no range but two separate conditions, and an
             // item has to meet both.
             s.date1Kind = cdkSale;
             s.date1 = QDate(2021, 1, 1);
             s.date2Kind = cdkFirstIssued;
             s.date2 = QDate(2000, 6, 15);
         }, {B}},
        {"purchase date alone", [](auto& s, auto&) {
             // The second date works without the first.
             s.date2Kind = cdkPurchase;
             s.date2 = QDate(2020, 5, 1);
         }, {A}},
        {"sell value any row", [](auto& s, auto&) { s.value1 = 4; }, {B}},
        {"sell value range", [](auto& s, auto&) {
             // Together the two values form a range. In the case above, 4 alone finds only Beta;
             // the range from 4 to 6 takes in Alpha too.
             s.value1 = 4;
             s.value2 = 6;
         }, {A, B}},
        {"sell value sum", [](auto& s, auto&) {
             // This kind compares the sum over the rows of an item, not a single row: Beta has a
             // row with 4 and reaches 7 in total.
             s.value1Kind = 9;
             s.value1 = 7;
         }, {B}},
        {"purchase value above", [](auto& s, auto&) {
             // The second value also works alone, with its own kind and operator.
             s.value2Kind = 5;
             s.value2Operator = coGreater;
             s.value2 = 7.25;
         }, {A}},
        {"sale sum", [](auto& s, auto&) {
             s.value1Kind = 8;
             s.value1 = 12.25;
         }, {B}},
        {"two comparisons", [](auto& s, auto&) {
             // Different kinds make two independent comparisons, and both must hold.
             s.value1Kind = 0;
             s.value1Operator = coGreater;
             s.value1 = 2;
             s.value2Kind = 1;
             s.value2Operator = coLess;
             s.value2 = 11;
         }, {A}},
        {"purchase sum total", [](auto& s, auto&) {
             // An item without a total is not "unequal": in SQL a comparison with null is not
             // true. The items left out therefore either total 7.5 or have no total.
             s.value1Kind = 14;
             s.value1Operator = coNotEqual;
             s.value1 = 7.5;
         }, {D}},
        {"have quantity above", [](auto& s, auto&) {
             s.quantityOperator = coGreater;
             s.quantity = 1;
         }, {A, B}},
        {"have quantity sum", [](auto& s, auto&) {
             // Kind 4 adds up the quantities of all rows of an item before comparing, where the
             // default kind in the case above looks at single rows.
             s.quantityKind = 4;
             s.quantity = 4;
         }, {B}},
        {"wish quantity", [](auto& s, auto&) {
             s.quantityKind = 1;
             s.quantity = 1;
         }, {D}},
        {"panel status", [](auto& s, auto& i) { s.panelStatusIds = {i.wish}; }, {B, D}},
        {"parameter country", param(0, "Country", {c2}), {B}},
        {"parameter two countries", param(0, "Country", {c1, c2}), {A, B, D}},
        {"parameter keyword", param(1, "Keyword", {k1}), {A}},
        {"parameter album", param(2, "Album", {QStringLiteral("Album A")}), {A}},
        {"parameter location", param(2, "Location", {QStringLiteral("Safe")}), {A}},
        {"parameter condition", param(2, "Condition", {QStringLiteral("VF")}), {B}},
        {"parameter certified", param(2, "Certified By", {QStringLiteral("PCGS")}), {A}},
        {"parameter purchased from", param(0, "Purchased From", {p1}), {A}},
        {"parameter sold to", param(0, "Sold To", {p2}), {B}},
        {"parameter people", param(0, "People", {p1, p2}), {A, B}},
        {"parameter series with quote", param(1, "Series", {QStringLiteral("Beta's SERIES")}), {B}},
        {"parameter id that is no number", param(0, "Country", {QStringLiteral("1) OR (1=1")}), {A, B, G, D}},
        {"free text begins with", text("Name", QStringLiteral("al")), {A}},
        {"free text with quote", text("Series", QStringLiteral("beta's")), {B}},
        {"album page exact", text("Album Page", QStringLiteral("3")), {A}},
        {"catalog begins with", text("Catalog No.", QStringLiteral("12")), {}},
        {"catalog contains", text("Catalog No.", QStringLiteral("12"), true), {A}},
        {"unknown parameter", text("Nonsense", QStringLiteral("x")), {A, B, G, D}},
        {"parameters joined", [&](auto& s, auto& i) {
             // Reuses the setter from above for row 0 and then fills row 1 by hand. The rows are
             // joined with AND: of the items in country C1, only Delta has a name that begins with
             // "D".
             param(0, "Country", {c1})(s, i);
             s.parameters[1].parameter = QStringLiteral("Name");
             s.parameters[1].freeTextVisible = true;
             s.parameters[1].freeText = QStringLiteral("D");
         }, {D}},
    };
    check(cases);
}

TEST_F(CollectionFilterTest, SearchBoxAndBuilder)
{
    // Makes a setter for the search box. Field 0 searches all fields. The mode does not bind every
    // field: 12 and 19 look for the text anywhere, so "71" is found in field 19 even with
    // csmWhole.
    auto search = [](int field, int mode, const QString& t) {
        return [field, mode, t](TCollectionFilterState& s, const CollectionFixtureIds&) {
            s.searchField = field;
            s.searchMode = mode;
            s.searchText = t;
        };
    };
    // Letter case does not count in these searches, as "ALPHA" finds Alpha. The prompt "Search
    // Records" is treated as an empty box.
    std::vector<FilterCase> cases = {
        {"prompt is no search", search(0, csmContains, QStringLiteral("Search Records")), {A, B, G, D}},
        {"name begins with", search(1, csmBeginsWith, QStringLiteral("bet")), {B}},
        {"name contains quote", search(1, csmContains, QStringLiteral("o'b")), {B}},
        {"name whole", search(1, csmWhole, QStringLiteral("ALPHA")), {A}},
        {"name whole is no part", search(1, csmWhole, QStringLiteral("alph")), {}},
        {"country begins with", search(2, csmBeginsWith, QStringLiteral("other's")), {B}},
        {"catalog always contains", search(12, csmBeginsWith, QStringLiteral("12")), {A}},
        {"auto index", search(18, csmWhole, QStringLiteral("0000003")), {G}},
        {"colnect number contains", search(19, csmWhole, QStringLiteral("71")), {A}},
        {"custom 3", search(17, csmContains, QStringLiteral("CUSTOM3")), {A, B}},
        {"all fields", search(0, csmContains, QStringLiteral("'s mint")), {B}},
        {"all fields auto index", search(0, csmBeginsWith, QStringLiteral("0000004")), {D}},
        {"text that looks like SQL", search(0, csmContains, QStringLiteral("x' OR 1=1 --")), {}},
        {"all fields inside another filter", [](auto& s, auto& i) {
             // A search over all fields is a chain of ORs, and AND binds tighter in SQL. Without
             // brackets around the chain, Alpha would get past the Wish status through its name.
             s.searchField = 0;
             s.searchMode = csmContains;
             s.searchText = QStringLiteral("a");
             s.statusListOpen = true;
             s.statusChecked = {i.wish};
         }, {B, D}},
        {"builder on", [](auto& s, auto&) {
             // The builder text goes into the WHERE text as SQL, so it has to use the alias COL.
             // It counts only when the builder is enabled; the next case has the same text without
             // the switch and selects everything.
             s.builderEnabled = true;
             s.builderText = QStringLiteral(" (COL.ISSUED_YEAR > 1999) ");
         }, {B, G}},
        {"builder off", [](auto& s, auto&) { s.builderText = QStringLiteral(" (COL.ISSUED_YEAR > 1999) "); }, {A, B, G, D}},
        {"every group at once", [](auto& s, auto& i) {
             // All groups are joined with AND. Status, countries and years each leave Alpha, Beta
             // and Delta; the panel status Have drops Beta, and COL.ID > 1 parts Delta from Alpha.
             s.statusListOpen = true;
             s.statusChecked = {i.have, i.wish};
             s.viewByIndex = 0;
             s.viewByChecked = {QString::number(i.c1), QString::number(i.c2)};
             s.yearFrom = QStringLiteral("1990");
             s.yearTo = QStringLiteral("2000");
             s.panelStatusIds = {i.have};
             s.searchText = QStringLiteral("a");
             s.builderEnabled = true;
             s.builderText = QStringLiteral("COL.ID > 1");
         }, {D}},
    };
    check(cases);
}

} // namespace

TEST(CollectionFilterText, NothingRestrictsGivesNoWhere)
{
    // Each input is filled with something that must not restrict: the "all" entries, the search
    // prompt with blanks around it, and a builder text without the builder switched on.
    TCollectionFilterState s;
    s.statusListOpen = true;
    s.statusChecked = {-1};
    s.viewByIndex = 0;
    s.viewByChecked = {QStringLiteral("all")};
    s.searchText = QStringLiteral("  Search Records ");
    s.builderText = QStringLiteral("COL.ID = 1");
    EXPECT_EQ(BuildWhereClause(s), QString());
    EXPECT_FALSE(CollectionMainFilterActive(s));
}

TEST(CollectionFilterText, PanelActiveFollowsEveryInput)
{
    // Each setter changes one input of a default state. A value of 0.0 and a quantity of 0 count
    // as input, so zero must stay distinct from "not filled in".
    const std::vector<std::function<void(TCollectionFilterState&)>> inputs = {
        [](auto& s) { s.yearFrom = QStringLiteral("1"); },
        [](auto& s) { s.yearTo = QStringLiteral("1"); },
        [](auto& s) { s.value1 = 0.0; },
        [](auto& s) { s.value2 = 1.0; },
        [](auto& s) { s.quantity = 0; },
        [](auto& s) { s.panelStatusIds = {3}; },
        [](auto& s) { s.date1 = QDate(2020, 1, 1); },
        [](auto& s) { s.date2 = QDate(2020, 1, 1); },
        [](auto& s) { s.parameters[2].freeText = QStringLiteral("x"); },
        [](auto& s) { s.parameters[0].checkedValues = {QStringLiteral("x")}; },
        [](auto& s) { s.searchText = QStringLiteral("coin"); },
    };
    for (size_t i = 0; i < inputs.size(); ++i) {
        // A new state for each input, since an earlier one would already make the filter active
        // and hide a missing check.
        TCollectionFilterState s;
        inputs[i](s);
        EXPECT_TRUE(CollectionMainFilterActive(s)) << "input " << i;
    }
}

TEST(CollectionFilterText, ValuesAndQuantitiesAreWrittenAsPlainNumbers)
{
    // Needs no database, because only the text of the conditions is examined. 12.5 must keep its
    // decimal point and 1000 must have no group separator, whatever the user's number format, or
    // the SQL would not parse as meant.
    TCollectionFilterState s;
    s.value1 = 12.5;
    s.value1Operator = coGreater;
    s.quantityKind = 4;
    s.quantity = 1000;
    const QString c = CollectionPanelConditions(s);
    // The blanks and closing brackets are part of the comparison, so a change in the spacing of
    // the generated text fails here as well.
    EXPECT_TRUE(c.contains(QLatin1String(" >  12.5 ))"))) << c.toStdString();
    // Without an operator set, the comparison is "=". COALESCE counts a missing quantity as 0 in
    // the sum.
    EXPECT_TRUE(c.contains(QLatin1String("SUM(COALESCE(QUANTITY_HAVE, 0))  =  1000 ))"))) << c.toStdString();
}

TEST(CollectionFilterText, UserCaptionsMapBackToTheirParameters)
{
    // Only these two captions are renamed; the others keep their defaults.
    TCollectionRenames r;
    r.custom1 = QStringLiteral("Grade");
    r.catalog2 = QStringLiteral("Schön");
    // The caption and its suffix must belong together. "Grade - C1" is the renamed first custom
    // field, while "Grade - C2" below matches no renamed field and comes back unchanged, as does a
    // plain name such as "Mint".
    EXPECT_EQ(CollectionParameterName(QStringLiteral("Grade - C1"), r), QStringLiteral("Custom 1"));
    // Blanks around the caption are ignored, and letters outside ASCII have to match too.
    EXPECT_EQ(CollectionParameterName(QStringLiteral(" Schön - CAT2 "), r), QStringLiteral("Catalog 2 No."));
    EXPECT_EQ(CollectionParameterName(QStringLiteral("Grade - C2"), r), QStringLiteral("Grade - C2"));
    EXPECT_EQ(CollectionParameterName(QStringLiteral("Mint"), r), QStringLiteral("Mint"));
    EXPECT_EQ(CollectionParameterField(QStringLiteral("Custom 1")), QStringLiteral("COL.CUSTOM1"));
    // Tells whether the checked values are ids or text. This agrees with the panel cases above,
    // which pass the id of P2 for "Sold To" but the text "Album A" for "Album".
    EXPECT_TRUE(CollectionParameterByID(QStringLiteral("Sold To")));
    EXPECT_FALSE(CollectionParameterByID(QStringLiteral("Album")));
}
