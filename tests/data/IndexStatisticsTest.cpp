// Index statistics at opening: child tables that grew after their statistics were taken.

#include "DataModuleZentaroTestSupport.h"

#include "data/ZentaroIndexStatistics.h"

#include <QSemaphore>

namespace {

constexpr int kItems = 600;

// One child table and how a row of it for an item is written.
struct ChildCase
{
    const char* table;
    const char* index;   // its item-key index
    const char* insert;  // one parameter: the item's ID
};

const ChildCase kChildren[] = {
    {"CON_COL_STA_LINK", "IDX_CON_COL_STA_LINK1",
     "INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (?, (SELECT MIN(ID) FROM CON_STATUS))"},
    {"CON_COL_KEY_LINK", "IDX_CON_COL_KEY_LINK1", "INSERT INTO CON_COL_KEY_LINK (COL_ID, KEY_ID) VALUES (?, 1)"},
    {"CON_COLLECTION_QUANTITES", "IDX_CON_COLLECTION_QUANTITES01",
     "INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, QUANTITY_HAVE) VALUES (?, 1)"},
    {"CON_COLLECTION_PURCHASES", "IDX_CON_COLLECTION_PURCHASES01",
     "INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, PURCHASE_VALUE) VALUES (?, 2.5)"},
};

class IndexStatisticsTest : public DataModuleTest
{
protected:
    // Items 1..n (their IDs from the generator), no child rows.
    static QVector<qint64> addItems(fb::Attachment& att, int n)
    {
        auto tx = att.startTransaction(fb::TxMode::ReadWrite);
        const qint64 last = att.generatorNext(QStringLiteral("CON_COLLECTION_ID_GEN"), n, tx.get());
        fb::Statement item(att, QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME, NAME_SORT) VALUES (?, ?, ?)"), tx.get());
        QVector<qint64> ids;
        for (int i = 0; i < n; ++i) {
            const qint64 id = last - n + 1 + i;
            item.bindAll({id, QStringLiteral("Coin %1").arg(i), QStringLiteral("Coin %1").arg(i)});
            item.execute(*tx);
            ids << id;
        }
        tx->commit();
        return ids;
    }
    static void addChildRows(fb::Attachment& att, const ChildCase& child, const QVector<qint64>& items)
    {
        auto tx = att.startTransaction(fb::TxMode::ReadWrite);
        fb::Statement insert(att, QString::fromLatin1(child.insert), tx.get());
        for (const qint64 id : items) {
            insert.bindAll({id});
            insert.execute(*tx);
        }
        tx->commit();
    }
    static double keysOf(fb::Attachment& att, const char* index)
    {
        const double s = att.queryValue(QStringLiteral("SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"),
                                        {QString::fromLatin1(index)}).toDouble();
        return s > 0.0 ? 1.0 / s : 0.0;
    }
    // Opens the collection through the module, as the program does, and closes it again.
    void openOnce()
    {
        ASSERT_TRUE(dm->SetConnection(path));
        dm->FDConnection1->close();
        dm->FDConnection2->close();
    }

    QString path;
};

class ChildStatisticsTest : public IndexStatisticsTest, public ::testing::WithParamInterface<ChildCase>
{
};

TEST(IndexStatisticsTables, EveryTableThatRefersToItemsIsAChild)
{
    EXPECT_EQ(CollectionChildTables(),
              (QStringList{"CON_COLLECTION_QUANTITES", "CON_COLLECTION_PURCHASES", "CON_COLLECTION_SALES",
                           "CON_COL_KEY_LINK", "CON_IMAGE", "CON_COL_STA_LINK"}));
}

// Rows of a child table added under items whose statistics were already taken: only that
// table's statistics are stale; the next opening recomputes them, the one after leaves them.
TEST_P(ChildStatisticsTest, ChildRowsAddedAfterTheItemsAreCountedAtTheNextOpening)
{
    const ChildCase child = GetParam();
    path = newDatabase();
    QVector<qint64> items;
    {
        auto att = attach(path);
        items = addItems(*att, kItems);
    }
    openOnce();  // the items' statistics, taken while the child table is empty
    {
        auto att = attach(path);
        ASSERT_NEAR(CollectionKeyStatistics(*att), kItems, 1.0);
        EXPECT_EQ(keysOf(*att, child.index), 0.0);
        EXPECT_FALSE(IndexStatisticsStale(*att));
        addChildRows(*att, child, items);
        EXPECT_NEAR(CollectionKeyStatistics(*att), kItems, 1.0) << "the items' own statistics stay fresh";
        EXPECT_TRUE(IndexStatisticsStale(*att));
    }
    openOnce();
    {
        auto att = attach(path);
        EXPECT_NEAR(keysOf(*att, child.index), kItems, 1.0);
        EXPECT_FALSE(IndexStatisticsStale(*att));
        EXPECT_FALSE(RefreshIndexStatisticsWhenStale(*att)) << "once per change, not at every opening";
    }
}

INSTANTIATE_TEST_SUITE_P(Children, ChildStatisticsTest, ::testing::ValuesIn(kChildren),
                         [](const ::testing::TestParamInfo<ChildCase>& info) {
                             return std::string(info.param.table);
                         });

// A child table that keeps to few items is not recounted for more rows on them; one that comes
// to cover more than twice as many items is.
TEST_F(IndexStatisticsTest, ChildTableIsRecountedWhenItCoversTwiceTheItems)
{
    const ChildCase& purchases = kChildren[3];
    path = newDatabase();
    QVector<qint64> items;
    {
        auto att = attach(path);
        items = addItems(*att, kItems);
        addChildRows(*att, purchases, items.mid(0, 10));
    }
    openOnce();
    {
        auto att = attach(path);
        ASSERT_NEAR(keysOf(*att, purchases.index), 10.0, 0.01);
        // More purchases of the same ten items: the statistics still hold.
        addChildRows(*att, purchases, items.mid(0, 10));
        EXPECT_FALSE(IndexStatisticsStale(*att));
        // Purchases of twenty more items: thirty, over twice the ten counted.
        addChildRows(*att, purchases, items.mid(10, 20));
        EXPECT_TRUE(IndexStatisticsStale(*att));
    }
    openOnce();
    {
        auto att = attach(path);
        EXPECT_NEAR(keysOf(*att, purchases.index), 30.0, 0.01);
        EXPECT_FALSE(IndexStatisticsStale(*att));
    }
}

// The program with its window: the opening leaves the child tables' half to a check behind the
// window, which recomputes stale statistics on an attachment of its own.
TEST_F(IndexStatisticsTest, CheckBehindTheWindowRecomputesStaleChildStatistics)
{
    const ChildCase& links = kChildren[1];
    path = newDatabase();
    QVector<qint64> items;
    {
        auto att = attach(path);
        items = addItems(*att, kItems);
    }
    openOnce();
    {
        auto att = attach(path);
        addChildRows(*att, links, items);
        ASSERT_TRUE(IndexStatisticsStale(*att));
    }
    dm->FIndexStatisticsBehind = true;
    ASSERT_TRUE(dm->SetConnection(path));
    EXPECT_EQ(keysOf(dm->FDConnection1->attachment(), links.index), 0.0) << "not before the window";
    dm->StartIndexStatisticsCheck();
    dm->IndexStatisticsCheck().wait();
    EXPECT_TRUE(dm->IndexStatisticsCheck().recomputed());
    dm->FDConnection1->close();
    dm->FDConnection2->close();
    {
        auto att = attach(path);
        EXPECT_NEAR(keysOf(*att, links.index), kItems, 1.0);
        EXPECT_FALSE(IndexStatisticsStale(*att));
    }
    // Fresh statistics: the next check finds nothing to do.
    ASSERT_TRUE(dm->SetConnection(path));
    dm->StartIndexStatisticsCheck();
    dm->IndexStatisticsCheck().wait();
    EXPECT_FALSE(dm->IndexStatisticsCheck().recomputed());
}

// Closing the database while the check runs stops it before its next statement: the close
// returns with the worker's attachment gone, and the statistics stay due for the next opening.
TEST_F(IndexStatisticsTest, ClosingDuringTheCheckStopsIt)
{
    const ChildCase& purchases = kChildren[3];
    path = newDatabase();
    QVector<qint64> items;
    {
        auto att = attach(path);
        items = addItems(*att, kItems);
    }
    openOnce();
    {
        auto att = attach(path);
        addChildRows(*att, purchases, items);
    }
    QSemaphore started;
    QSemaphore stopAsked;
    TZentaroIndexStatisticsCheck::CheckStarting = [&] {
        started.release();
        stopAsked.acquire();
    };
    TZentaroIndexStatisticsCheck::StopAsked = [&] { stopAsked.release(); };
    struct Reset
    {
        ~Reset()
        {
            TZentaroIndexStatisticsCheck::CheckStarting = nullptr;
            TZentaroIndexStatisticsCheck::StopAsked = nullptr;
        }
    } reset;

    dm->FIndexStatisticsBehind = true;
    ASSERT_TRUE(dm->SetConnection(path));
    dm->StartIndexStatisticsCheck();
    started.acquire();
    EXPECT_TRUE(dm->IndexStatisticsCheck().running());
    EXPECT_NO_THROW(dm->FDConnection1->close());
    EXPECT_FALSE(dm->IndexStatisticsCheck().running());
    EXPECT_FALSE(dm->IndexStatisticsCheck().recomputed());
    dm->FDConnection2->close();
    // The check left nothing behind: the statistics are still stale.
    {
        auto att = attach(path);
        EXPECT_EQ(keysOf(*att, purchases.index), 0.0);
        EXPECT_TRUE(IndexStatisticsStale(*att));
    }
    TZentaroIndexStatisticsCheck::CheckStarting = nullptr;
    TZentaroIndexStatisticsCheck::StopAsked = nullptr;
    // Switching to the same file again starts over and this time gets through.
    ASSERT_TRUE(dm->SetConnection(path));
    dm->StartIndexStatisticsCheck();
    dm->IndexStatisticsCheck().wait();
    EXPECT_TRUE(dm->IndexStatisticsCheck().recomputed());
    dm->FDConnection1->close();
    {
        auto att = attach(path);
        EXPECT_NEAR(keysOf(*att, purchases.index), kItems, 1.0);
    }
}

} // namespace
