// Find and replace checked in the database: what the case-insensitive selection picks, what the
// exact replacement changes and how records are counted, the scopes, the sort columns and marks
// of changed items, and the runs that must write nothing (a refused row, a stop).

#include "DataModuleZentaroTestSupport.h"

#include "data/ZentaroFindAndReplace.h"
#include "platform/data/Query.h"

#include <QDate>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Type = TFindReplaceType;
using Scope = TFindReplaceScope;

// One column value to check once a run has been saved. Both sides are compared through toString,
// so the number 0 matches "0", and an empty text passes the same check as a null.
struct Expect
{
    int id;
    const char* column;
    QVariant value;  // null: the column is empty
};

struct ReplaceCase
{
    const char* name;
    QStringList fields;
    Type type;
    QString find;
    QString replace;
    // Open's count. The search ignores case and treats % and _ as wildcards, so this can exceed
    // the number of records that change.
    int selected;  // rows the query selects
    // Counts records, not occurrences or columns: "ab ab ab" turned into "x x x" is 1.
    int changed;   // records counted
    QList<Expect> expect;
};

void PrintTo(const ReplaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class FindAndReplaceTest : public DataModuleTest
{
protected:
    // Builds a new database with four items for each test. The omit word is set first, because the
    // expected sort values depend on "The" being dropped.
    void SetUp() override
    {
        DataModuleTest::SetUp();
        Settings->SortOmitWord = QStringList{QStringLiteral("The")};
        path = newDatabase();
        {
            // The inner block ends this attachment before the module connects to the same file.
            auto att = attach(path);
            struct Item
            {
                int id;
                const char* name;
                const char* series;
                const char* note;
                const char* custom1;
                const char* weight;
                const char* catalog;
                const char* denomination;
                int year;
            };
            const Item items[] = {
                {1, "Euro Cent", "Coins of the Euro", "ab ab ab", nullptr, nullptr, nullptr, nullptr, 1990},
                {2, "The Crown", "EURO COINS", nullptr, "Crown jewel", nullptr, nullptr, nullptr, 1990},
                {3, "Silver 1% alloy", "Alloys", "O'Brien's coin", nullptr, "1% g", nullptr, nullptr, 2000},
                {4, "Penny", "Victoria", "b_a", nullptr, "10 g", "KM# 12", "1/2", 2000},
            };
            // The sort columns start as plain copies, so item 2 has NAME_SORT "The Crown" with its
            // article. A later "Shilling" therefore proves that the save rebuilt the column. SYNC
            // starts at 0, so a mark on a changed item shows up.
            for (const Item& i : items)
                att->execute(QStringLiteral("INSERT INTO CON_COLLECTION (ID, UNIQUE_GUID, NAME, NAME_SORT, SERIES, "
                                            "SERIES_SORT, NOTE, CUSTOM1, WEIGHT, CATALOG_NUMBER, CATALOG_NUMBER_K, "
                                            "DENOMINATION, ISSUED_YEAR, SYNC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 12, ?, ?, 0)"),
                             {i.id, QStringLiteral("GUID-%1").arg(i.id), text(i.name), text(i.name), text(i.series),
                              text(i.series), text(i.note), text(i.custom1), text(i.weight), text(i.catalog),
                              text(i.denomination), i.year});
        }
        ASSERT_TRUE(dm->SetConnection(path));
    }

    // A null pointer becomes a null QVariant, so the column is stored as NULL and not as an empty
    // text.
    static QVariant text(const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); }

    TFindAndReplaceRequest request(const QStringList& fields, const QString& find, const QString& replace,
                                   Type type = Type::Contains, Scope scope = Scope::AllRecords)
    {
        TFindAndReplaceRequest r;
        r.fields = fields;
        r.findText = find;
        r.replaceText = replace;
        r.type = type;
        r.scope = scope;
        return r;
    }
    // Runs and saves as the window does; the rows selected, and the records changed.
    std::pair<int, int> run(const TFindAndReplaceRequest& ARequest)
    {
        // Replace runs only when rows were selected, and Save only when at least one record
        // changed. A search without a hit therefore returns {0, 0} and never reaches the save.
        TZentaroFindAndReplace run;
        const int selected = run.Open(ARequest);
        const int changed = selected ? run.Replace() : 0;
        if (changed > 0)
            run.Save(QStringLiteral("frmZentaroCollectionFindAndReplace"));
        return {selected, changed};
    }
    QVariant value(int id, const char* column)
    {
        // The column name is put into the SQL text, since a name cannot be a parameter; only the
        // ID is bound. Pass literal column names.
        return valueIn(path, QStringLiteral("SELECT %1 FROM CON_COLLECTION WHERE ID = ?").arg(QString::fromLatin1(column)),
                       {id});
    }
    // Joins the editable columns and the change marks of all items into one string. It reads
    // through a new attachment, so it shows committed data only. SYNC and RECORD_LAST_EDIT are
    // included so that a mark written without a text change is noticed too.
    QString snapshot()
    {
        QString all;
        for (const QVariantList& row : attach(path)->queryRows(QStringLiteral(
                 "SELECT ID, NAME, SERIES, NOTE, CUSTOM1, WEIGHT, SYNC, RECORD_LAST_EDIT FROM CON_COLLECTION ORDER BY ID")))
            for (const QVariant& v : row)
                all += v.toString() + QLatin1Char('|');
        return all;
    }

    QString path;
};

class FindAndReplaceCases : public FindAndReplaceTest, public ::testing::WithParamInterface<ReplaceCase>
{
};

// Runs one case from selection to save, then reads the columns back from the database. The cases
// differ mostly in where the case-insensitive LIKE and the exact replacement disagree.
TEST_P(FindAndReplaceCases, SelectsCaseInsensitivelyAndReplacesExactly)
{
    const ReplaceCase& c = GetParam();
    const auto [selected, changed] = run(request(c.fields, c.find, c.replace, c.type));
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(changed, c.changed);
    for (const Expect& e : c.expect)
        EXPECT_EQ(value(e.id, e.column).toString(), e.value.toString()) << e.id << " " << e.column;
}

// With "1%" the pattern ends in two percent signs, so it also finds "10 g" in item 4, but only
// item 3 holds the literal "1%": 2 selected, 1 changed. In the same way "b_a" finds the "b a"
// inside "ab ab ab". StartsWith limits the selection only: once item 1 is picked by its name,
// "Euro" is also replaced at the end of its series, while "EURO COINS" is selected and left as it
// is.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindAndReplaceCases,
    ::testing::Values(
        ReplaceCase{"LowerCaseFindSelectsUpperCaseButChangesNothing", {"SERIES"}, Type::Contains, "euro", "EUR", 2, 0,
                    {{1, "SERIES", "Coins of the Euro"}, {2, "SERIES", "EURO COINS"}, {1, "SYNC", 0}}},
        ReplaceCase{"StartsWithReplacesTheOtherTickedColumnsToo", {"NAME", "SERIES"}, Type::StartsWith, "Euro", "EUR", 2, 1,
                    {{1, "NAME", "EUR Cent"}, {1, "SERIES", "Coins of the EUR"}, {2, "SERIES", "EURO COINS"}}},
        ReplaceCase{"ThreeOccurrencesCountOnce", {"NOTE"}, Type::Contains, "ab", "x", 1, 1, {{1, "NOTE", "x x x"}}},
        ReplaceCase{"TwoColumnsOfOneRecordCountOnce", {"NAME", "CUSTOM1"}, Type::Contains, "Crown", "Krone", 1, 1,
                    {{2, "NAME", "The Krone"}, {2, "CUSTOM1", "Krone jewel"}}},
        ReplaceCase{"PercentSelectsAsWildcardButIsReplacedLiterally", {"NAME", "WEIGHT"}, Type::Contains, "1%", "one pct", 2, 1,
                    {{3, "NAME", "Silver one pct alloy"}, {3, "WEIGHT", "one pct g"}, {4, "WEIGHT", "10 g"}}},
        ReplaceCase{"UnderscoreSelectsAsWildcardButIsReplacedLiterally", {"NOTE"}, Type::Contains, "b_a", "B", 2, 1,
                    {{1, "NOTE", "ab ab ab"}, {4, "NOTE", "B"}}},
        ReplaceCase{"QuotesInBothTexts", {"NOTE"}, Type::Contains, "O'Brien", "D'Arcy", 1, 1,
                    {{3, "NOTE", "D'Arcy's coin"}}},
        ReplaceCase{"EndsWith", {"SERIES"}, Type::EndsWith, "Euro", "Cent", 1, 1, {{1, "SERIES", "Coins of the Cent"}}},
        ReplaceCase{"FindAndReplaceTextsAreTrimmed", {"NOTE"}, Type::Contains, "  ab ", " y  ", 1, 1, {{1, "NOTE", "y y y"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FindAndReplaceTest, ChangedItemsAreMarkedAndGetTheirSortColumnsOthersKeepTheirs)
{
    // Only ticked columns change; CUSTOM1 of item 2 also holds "Crown" but is not in the list.
    run(request({"NAME", "SERIES"}, QStringLiteral("Crown"), QStringLiteral("Shilling")));
    EXPECT_EQ(value(2, "NAME").toString(), QStringLiteral("The Shilling"));
    EXPECT_EQ(value(2, "NAME_SORT").toString(), QStringLiteral("Shilling"));  // "The" is dropped
    EXPECT_EQ(value(2, "SYNC").toInt(), 1);
    EXPECT_EQ(value(2, "RECORD_LAST_EDIT").toDate(), QDate::currentDate());
    // Item 1 was not selected, so its mark, its edit date and its sort text must be as SetUp left
    // them.
    EXPECT_EQ(value(1, "SYNC").toInt(), 0);
    EXPECT_TRUE(value(1, "RECORD_LAST_EDIT").isNull());
    EXPECT_EQ(value(1, "NAME_SORT").toString(), QStringLiteral("Euro Cent"));

    // "12" is found in "KM# 12" but not in "1/2", so only the catalog number changes.
    // CATALOG_NUMBER_K has to follow the number inside the text, from 12 to 345.
    run(request({"CATALOG_NUMBER", "DENOMINATION"}, QStringLiteral("12"), QStringLiteral("345")));
    EXPECT_EQ(value(4, "CATALOG_NUMBER").toString(), QStringLiteral("KM# 345"));
    EXPECT_EQ(value(4, "CATALOG_NUMBER_K").toInt(), 345);
    // SetUp leaves DENOMINATION_SORT out of its insert, so the 2.5 checked next comes from this
    // save.
    run(request({"DENOMINATION"}, QStringLiteral("1/2"), QStringLiteral("2.5")));
    EXPECT_DOUBLE_EQ(value(4, "DENOMINATION_SORT").toDouble(), 2.5);
    run(request({"SERIES"}, QStringLiteral("Coins of"), QStringLiteral("the")));
    EXPECT_EQ(value(1, "SERIES").toString(), QStringLiteral("the the Euro"));
    // Only one leading omit word is dropped, whatever its case, and the rest gets a capital: "the
    // the Euro" becomes "the Euro", then "The Euro".
    EXPECT_EQ(value(1, "SERIES_SORT").toString(), QStringLiteral("The Euro"));
}

// Replacing "n" by "n" leaves the names as they are, so one request can be run again with other
// scopes. Only the selected count is checked. Three names contain an n: Euro Cent, The Crown and
// Penny.
TEST_F(FindAndReplaceTest, ScopesReachTheirItems)
{
    // "Main Form Records": the browser's filter; "All Records": everything; "Selected Records":
    // only the ids given; "Main Form Records" without a filter: everything.
    auto req = request({"NAME"}, QStringLiteral("n"), QStringLiteral("n"), Type::Contains, Scope::MainFormRecords);
    // The filter is a whole WHERE clause and uses the alias COL, which the generated select gives
    // to CON_COLLECTION.
    req.mainFormFilter = QStringLiteral("WHERE (COL.ISSUED_YEAR = 1990)");
    EXPECT_EQ(run(req).first, 2);  // Euro Cent, The Crown (year 2000 left out)
    req.scope = Scope::AllRecords;
    EXPECT_EQ(run(req).first, 3);  // and Penny (year 2000)
    req.scope = Scope::SelectedRecords;
    // Item 4 matches, and item 3 has no n in its name. The last entry is not a number and must be
    // dropped whole: read as ID 1 it would add Euro Cent and give 2.
    req.itemIds = {QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("1; DROP TABLE X")};
    EXPECT_EQ(run(req).first, 1);
    // An empty list of ids means no items here, unlike an empty main form filter, which means all
    // of them.
    req.itemIds.clear();
    EXPECT_EQ(run(req).first, 0);
    req.scope = Scope::MainFormRecords;
    req.mainFormFilter.clear();
    EXPECT_EQ(run(req).first, 3);
}

TEST_F(FindAndReplaceTest, TwoThousandSelectedItemsAreReachedInGroups)
{
    {
        // Adds the IDs 100 to 2199 in one server-side block, which avoids 2100 separate inserts.
        auto att = attach(path);
        att->execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 100; BEGIN WHILE (I < 2200) DO BEGIN "
                                    "INSERT INTO CON_COLLECTION (ID, UNIQUE_GUID, NAME, SYNC) VALUES (:I, 'G' || :I, 'zzz', 0); "
                                    "I = I + 1; END END"));
    }
    // Asks for the IDs 150 to 2149, which is 2000 items. Firebird has long limited an IN list to
    // 1500 values, so this many cannot rely on a single list.
    auto req = request({"NAME"}, QStringLiteral("zzz"), QStringLiteral("yyy"), Type::Contains, Scope::SelectedRecords);
    for (int id = 150; id < 2150; ++id)
        req.itemIds << QString::number(id);
    EXPECT_EQ(run(req), std::make_pair(2000, 2000));
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE NAME = 'yyy'")).toInt(), 2000);
    // The neighbours just outside both ends hold the same text and must keep it, which shows that
    // the ids limit the run and not the search text alone.
    EXPECT_EQ(value(149, "NAME").toString(), QStringLiteral("zzz"));
    EXPECT_EQ(value(2150, "NAME").toString(), QStringLiteral("zzz"));
}

TEST_F(FindAndReplaceTest, ARefusedRowWritesNothingAndItsMessageNamesTheRows)
{
    // WEIGHT holds 50 characters: item 4's replacement is too long, item 3's would fit.
    const QString before = snapshot();
    // Works on the object directly instead of through run, because the pending state has to be
    // read after Save has thrown.
    TZentaroFindAndReplace replace;
    ASSERT_EQ(replace.Open(request({"WEIGHT", "NAME"}, QStringLiteral("g"), QString(60, QLatin1Char('w')))), 2);
    // Replace changes both records in memory without complaint; "10 g" grows to 3 + 60 = 63
    // characters. The refusal comes only when Save sends the rows to the database.
    ASSERT_EQ(replace.Replace(), 2);
    try {
        replace.Save(QStringLiteral("frmZentaroCollectionFindAndReplace"));
        FAIL() << "the save went through";
    } catch (const EError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Error at Applying Data."))) << e.message().toStdString();
        // The message gives the state of the rows and, for each changed record, its ID with the
        // changed column, so a user can find the item.
        EXPECT_TRUE(e.message().contains(QStringLiteral("rsModified"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("ID 3: WEIGHT"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("ID 4: WEIGHT"))) << e.message().toStdString();
    }
    // A failed save must leave neither a partly written table nor cached changes that a later save
    // could send.
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(replace.query().updatesPending());
}

TEST_F(FindAndReplaceTest, AStoppedRunWritesNothing)
{
    const QString before = snapshot();
    TZentaroFindAndReplace replace;
    // All four names contain an e in either case, so there is still work left when the callback
    // stops the run.
    ASSERT_EQ(replace.Open(request({"NAME"}, QStringLiteral("e"), QStringLiteral("E"))), 4);
    int calls = 0;
    // The callback returns true on its first call and false on its second. Replace then returns
    // -1, which differs from 0 for a run that changed nothing, and must not call it again.
    EXPECT_EQ(replace.Replace([&](int, int, int) { return ++calls < 2; }), -1);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(replace.query().updatesPending());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(FindAndReplaceTest, TheChangeIsAnnouncedAfterTheCommit)
{
    // The spy is created after SetUp has connected, so signals from the opening are not counted.
    QSignalSpy spy(dm.get(), &TDMZentaro::TablesChanged);
    // Nothing is selected, so run skips the save and no signal may come.
    run(request({"NAME"}, QStringLiteral("nomatch"), QStringLiteral("x")));
    EXPECT_EQ(spy.count(), 0);
    run(request({"NAME"}, QStringLiteral("Penny"), QStringLiteral("Pfennig")));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toStringList(), QStringList{QStringLiteral("CON_COLLECTION")});
}

// Checks the SQL builder and the text helpers without a database. The search text must not appear
// in the statement: each searched column gets a placeholder instead.
TEST(FindAndReplaceSql, OnlyListedColumnsAndThePatternBound)
{
    TFindAndReplaceRequest r;
    r.findText = QStringLiteral("x' OR 1=1 --");
    // Fields are matched against the known columns: "note" is accepted in lower case and written
    // as NOTE, while the entry with a condition in it is dropped. NAME also brings in NAME_SORT,
    // which has to be rewritten with it.
    r.fields = {QStringLiteral("NAME"), QStringLiteral("ID = 0 OR NAME"), QStringLiteral("note")};
    r.scope = TFindReplaceScope::AllRecords;
    const QString sql = FindAndReplace::SelectSql(r);
    EXPECT_EQ(sql, QStringLiteral("SELECT COL.ID, COL.SYNC, COL.RECORD_LAST_EDIT, COL.NAME, COL.NOTE, COL.NAME_SORT "
                                  "FROM CON_COLLECTION COL WHERE ((COL.NAME COLLATE UNICODE_CI LIKE ?) OR "
                                  "(COL.NOTE COLLATE UNICODE_CI LIKE ?)) ORDER BY COL.ID"));
    // With no known column left there is nothing to search, so the result is an empty string and
    // not a select without a condition.
    r.fields = {QStringLiteral("PASSWORD")};
    EXPECT_TRUE(FindAndReplace::SelectSql(r).isEmpty());
    EXPECT_EQ(FindAndReplace::Pattern(QStringLiteral(" a "), TFindReplaceType::StartsWith), QStringLiteral("a%"));
    EXPECT_EQ(FindAndReplace::Pattern(QStringLiteral("a"), TFindReplaceType::EndsWith), QStringLiteral("%a"));
    // Matches are taken from left to right without overlap: "aaaa" holds two pairs, giving "bb".
    EXPECT_EQ(FindAndReplace::ReplaceExact(QStringLiteral("aaaa"), QStringLiteral("aa"), QStringLiteral("b")),
              QStringLiteral("bb"));
    // Update this number when a searchable column is added or removed.
    EXPECT_EQ(FindAndReplace::Columns().size(), 32);
}

} // namespace
