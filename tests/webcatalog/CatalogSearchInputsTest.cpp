// The lookups a catalog search takes from the open collection before it starts.

#include "../data/DataModuleZentaroTestSupport.h"

#include "data/ZentaroCatalogSearch.h"

#include <gtest/gtest.h>

namespace {

// Writes countries and collections into a new database, opens it through the data module and
// checks what TakeCatalogLookups gathers: collection numbers, countries with SYS set to 1, and the
// sort words held in the settings. The rows go in through an attached connection whose block ends
// before SetConnection opens the same path, and the settings are filled before the lookups are
// taken.
class CatalogSearchInputsTest : public DataModuleTest
{
};

} // namespace

TEST_F(CatalogSearchInputsTest, LookupsComeFromTheCollectionAndTheSystemLists)
{
    const QString path = newDatabase();
    {
        auto att = attach(path);
        att->execute(QStringLiteral("INSERT INTO CON_COUNTRY (ID, NAME, NAME_EN, SYS, UNIQUE_NUMBER) "
                                    "VALUES (9001, 'Countria', 'Countria', 1, '9901')"));
        att->execute(QStringLiteral("INSERT INTO CON_COUNTRY (ID, NAME, NAME_EN, SYS, UNIQUE_NUMBER) "
                                    "VALUES (9002, 'Mine', 'Mine', 0, '9902')"));
        att->execute(QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME, UNIQUE_NUMBER) VALUES (1, 'A', '77')"));
        // Collection 2 has no UNIQUE_NUMBER. The expected set is exactly {77}, so a missing number
        // must not turn up as an empty entry.
        att->execute(QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME) VALUES (2, 'B')"));
    }
    ASSERT_TRUE(dm->SetConnection(path));
    Settings->SortOmitWord = QStringList{QStringLiteral("The")};
    const TCatalogLookups lookups = TakeCatalogLookups(*dm->FDConnection1);
    EXPECT_EQ(lookups.collectionNumbers, QSet<QString>{QStringLiteral("77")});
    ASSERT_TRUE(lookups.countries.contains(QStringLiteral("9901")));
    EXPECT_EQ(lookups.countries.value(QStringLiteral("9901")).id, 9001);
    EXPECT_EQ(lookups.countries.value(QStringLiteral("9901")).name, QStringLiteral("Countria"));
    EXPECT_FALSE(lookups.countries.contains(QStringLiteral("9902")));   // the user's own country
    EXPECT_EQ(lookups.sortOmitWords, QStringList{QStringLiteral("The")});
}
