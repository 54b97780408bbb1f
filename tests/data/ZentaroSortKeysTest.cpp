// The stored sort keys after a change of the omitted words: which words changed, and the
// rewrite in the database (letter case, the word alone, quotes, all-or-nothing).

#include "DataModuleZentaroTestSupport.h"

#include "data/ZentaroBackup.h"
#include "data/ZentaroSortKeys.h"

#include <gtest/gtest.h>

namespace {

// One row of the comparison table: two word lists and the differences expected between them. The
// lists are compared with ==, so order counts: added words follow the order of newWords, removed
// words that of oldWords.
struct ChangeCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits, without blanks.
    const char* name;
    QStringList oldWords;
    QStringList newWords;
    QStringList added;
    QStringList removed;
};

// googletest finds this through the argument's namespace and prints the name for a failing row
// instead of the raw bytes of the struct. It must stay in the same namespace as ChangeCase.
void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class OmitWordChangesTest : public ::testing::TestWithParam<ChangeCase>
{
};

TEST_P(OmitWordChangesTest, ComparesWithoutLetterCase)
{
    const ChangeCase& c = GetParam();
    const TOmitWordChanges changes = OmitWordChanges(c.oldWords, c.newWords);
    EXPECT_EQ(changes.added, c.added);
    EXPECT_EQ(changes.removed, c.removed);
    EXPECT_EQ(changes.isEmpty(), c.added.isEmpty() && c.removed.isEmpty());
}

// In TwiceCountsOnce, "al" and "AL" are one word and the first spelling is reported, so added is
// {"al"}. In BlanksIgnoredAndTrimmed, " the " equals "the" after trimming, "" and "  " drop out,
// and " al " is reported as "al".
INSTANTIATE_TEST_SUITE_P(
    Lists, OmitWordChangesTest,
    ::testing::Values(
        ChangeCase{"Same", {"the", "a"}, {"a", "the"}, {}, {}},
        ChangeCase{"OtherCaseIsTheSameWord", {"the"}, {"The"}, {}, {}},
        ChangeCase{"AddedAndRemoved", {"the", "a"}, {"a", "al", "el"}, {"al", "el"}, {"the"}},
        ChangeCase{"TwiceCountsOnce", {"a", "a"}, {"a", "al", "AL"}, {"al"}, {}},
        ChangeCase{"BlanksIgnoredAndTrimmed", {" the ", ""}, {"the", "  ", " al "}, {"al"}, {}},
        ChangeCase{"AllRemoved", {"the", "a"}, {}, {}, {"the", "a"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SortKeyRewriteStatements, OneScanPerColumnForAllPlainWordsAndQuotesDoubled)
{
    // Three groups times two columns give six statements: "l'" and "al" share one per column, "de
    // la" has a blank inside and gets its own pair, and the removed "el" makes the last pair.
    const QStringList statements = SortKeyRewriteStatements(
        {{QStringLiteral("l'"), QStringLiteral("al"), QStringLiteral("de la")}, {QStringLiteral("el")}});
    // Fatal on a wrong count, because the lines below index into the list.
    ASSERT_EQ(statements.size(), 6);
    EXPECT_TRUE(statements[0].startsWith(QStringLiteral("UPDATE CON_COLLECTION SET NAME_SORT")));
    // The apostrophe of l' is doubled inside the SQL literal, which gives 'l''' with its closing
    // quote.
    EXPECT_TRUE(statements[0].contains(QStringLiteral("IN ('l''', 'al')"))) << statements[0].toStdString();
    EXPECT_TRUE(statements[1].startsWith(QStringLiteral("UPDATE CON_COLLECTION SET SERIES_SORT")));
    // "de la" has 5 characters and the blank after it makes 6, so a name that merely begins with
    // the same letters, such as "De Lage", does not match.
    EXPECT_TRUE(statements[2].contains(QStringLiteral("SUBSTRING(NAME FROM 1 FOR 6) = 'de la '"))) << statements[2].toStdString();
    // For a removed word the key is built again from the whole name, since the stripped key no
    // longer holds the word.
    EXPECT_TRUE(statements[4].contains(QStringLiteral("NAME_SORT = TRIM(NAME)")));
    EXPECT_TRUE(statements[4].contains(QStringLiteral("IN ('el')")));
    EXPECT_TRUE(SortKeyRewriteStatements({}).isEmpty());
}

class SortKeyRewriteTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        path = newDatabase();
        auto att = attach(path);
        // "Al Andalus" and "AL BANIA" differ in letter case, "Alba" only begins with the letters
        // of the word, "Al" is the word alone, and "The Al Thing" has it in the middle.
        const QList<QPair<QString, QString>> items = {
            {"Al Andalus", "Al Series"}, {"AL BANIA", ""},      {"Alba", "Alba Series"},
            {"Al", "Al"},                {"It's Coin", "Other"}, {"The Al Thing", ""},
            {"De la Rue Proof", ""},
        };
        // Each sort key starts equal to its text, so a later difference comes from the rewrite. An
        // empty series is passed as an invalid QVariant, not as an empty string.
        for (const auto& [name, series] : items)
            att->execute(QStringLiteral("INSERT INTO CON_COLLECTION (UNIQUE_GUID, NAME, NAME_SORT, SERIES, SERIES_SORT) "
                                        "VALUES (?, ?, ?, ?, ?)"),
                         {NewGuid36(), name, name, series.isEmpty() ? QVariant() : series,
                          series.isEmpty() ? QVariant() : series});
        // The rows were written through a separate attachment, which is let go before the data
        // module opens the same file.
        att.reset();
        ASSERT_TRUE(dm->SetConnection(path));
    }

    // Reads one stored key by the item's exact name. The name is bound as a parameter, so "It's
    // Coin" needs no quoting; a column cannot be bound and is put into the text.
    QString key(const QString& name, const char* column = "NAME_SORT")
    {
        return dm->FDConnection1
            ->execSQLScalar(QStringLiteral("SELECT %1 FROM CON_COLLECTION WHERE NAME = ?").arg(QLatin1String(column)),
                            {name})
            .toString();
    }

    QString path;
};

TEST_F(SortKeyRewriteTest, AddedWordStripsItInAnyCaseButNotInsideAWord)
{
    QList<int> progress;
    // "al" and "it's" share one statement per column and "de la" adds two more, so count is 4. The
    // callback runs once before the first statement and once after each, hence five calls from 0
    // to 4.
    RewriteSortKeys(*dm->FDConnection1, {{QStringLiteral("al"), QStringLiteral("it's"), QStringLiteral("de la")}, {}},
                    [&](int done, int count) {
                        EXPECT_EQ(count, 4);
                        progress << done;
                    });
    EXPECT_EQ(progress, QList<int>({0, 1, 2, 3, 4}));
    EXPECT_EQ(key("De la Rue Proof"), "Rue Proof");
    EXPECT_EQ(key("Al Andalus"), "Andalus");
    EXPECT_EQ(key("AL BANIA"), "BANIA");
    EXPECT_EQ(key("Alba"), "Alba");
    EXPECT_EQ(key("Al"), "Al");  // the word alone stays whole
    // An omitted word counts at the start of a name, not further inside.
    EXPECT_EQ(key("The Al Thing"), "The Al Thing");
    EXPECT_EQ(key("It's Coin"), "Coin");
    EXPECT_EQ(key("Al Andalus", "SERIES_SORT"), "Series");
    EXPECT_EQ(key("Alba", "SERIES_SORT"), "Alba Series");
    EXPECT_EQ(key("Al", "SERIES_SORT"), "Al");
    EXPECT_FALSE(dm->FDConnection1->inTransaction());

    // Removing the word gives every such item its whole name back.
    RewriteSortKeys(*dm->FDConnection1, {{}, {QStringLiteral("AL")}});
    // The word was removed as "AL", yet names written "Al" get their whole text back too.
    EXPECT_EQ(key("Al Andalus"), "Al Andalus");
    EXPECT_EQ(key("AL BANIA"), "AL BANIA");
    EXPECT_EQ(key("Al Andalus", "SERIES_SORT"), "Al Series");
    // "it's" was not among the removed words, so its key stays stripped.
    EXPECT_EQ(key("It's Coin"), "Coin");
}

TEST_F(SortKeyRewriteTest, AFailingStatementLeavesEveryKeyAsItWas)
{
    // The series statement of the word refuses one row, after the name statement already ran.
    dm->FDConnection1->execSQL(QStringLiteral("CREATE EXCEPTION E_SORT_TEST 'refused by test'"));
    // Stripping "al" turns "Al Series" into "Series", which sets off the exception. The name
    // statement before it leaves SERIES_SORT at "Al Series" and gets through.
    dm->FDConnection1->execSQL(QStringLiteral(
        "CREATE TRIGGER T_SORT_TEST FOR CON_COLLECTION BEFORE UPDATE AS BEGIN "
        "IF (NEW.SERIES_SORT = 'Series') THEN EXCEPTION E_SORT_TEST; END"));
    EXPECT_ANY_THROW(RewriteSortKeys(*dm->FDConnection1, {{QStringLiteral("al")}, {}}));
    EXPECT_FALSE(dm->FDConnection1->inTransaction());
    // The first statement had already made this key "Andalus". Finding the whole name again shows
    // that both statements share one transaction, which was rolled back.
    EXPECT_EQ(key("Al Andalus"), "Al Andalus");
    EXPECT_EQ(key("AL BANIA"), "AL BANIA");
    EXPECT_EQ(key("Al Andalus", "SERIES_SORT"), "Al Series");
}

} // namespace
