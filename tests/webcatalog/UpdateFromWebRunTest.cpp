// "Update Records" on a collection against the fake catalog server: the items searched, the
// record requests in batches of 10, what is stored per batch, the change-log row, and a batch
// that fails to store.

#include "data/DataModuleZentaroTestSupport.h"
#include "data/ZentaroUpdateFromWebRun.h"
#include "data/ZentaroUpdateRecordsLog.h"
#include "fakes/FakeCatalogServer.h"
#include "platform/data/Query.h"

#include <gtest/gtest.h>

namespace {

// Runs the update against a real database file and a fake catalog server, then reads the file back
// to see what was stored. SetUp only creates the database. A test calls seed to fill it and
// connect dm, prepares the server's records and replies, builds a TZentaroUpdateRun on
// dm->FDConnection2 and passes it the numbers to update. The seed call has to come first, because
// the run and options() both use that connection. Most checks go through valueIn on path, so they
// see what reached the database and not just the run's own counters.
class UpdateFromWebRunTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        path = newDatabase();
    }

    // Items 1..AItems with the catalog numbers 1..AItems (item AItems + 1 has none), and one
    // system keyword with the catalog number 900007.
    void seed(int AItems, const QString& ARefusedNumber = QString())
    {
        {
            // The inner block ends the life of att before SetConnection opens the same file.
            auto att = attach(path);
            // One row more than AItems: seed(23) inserts 24 items, and item 24 gets a NULL
            // UNIQUE_NUMBER from the empty QVariant.
            for (int i = 1; i <= AItems + 1; ++i)
                att->execute(QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME, MINT, UNIQUE_NUMBER) VALUES (?, ?, 'Paris', ?)"),
                             {i, QStringLiteral("Old %1").arg(i), i <= AItems ? QVariant(i) : QVariant()});
            // The server's records name this keyword by 900007, while stored links use its ID
            // 7000.
            att->execute(QStringLiteral("INSERT INTO CON_KEYWORDS (ID, NAME, UNIQUE_NUMBER, SYS) VALUES (7000, 'Animals', 900007, 1)"));
            if (!ARefusedNumber.isEmpty()) {
                att->execute(QStringLiteral("CREATE EXCEPTION E_REFUSED 'refused by the test'"));
                // Raises for an update of any column as long as the row carries the refused
                // number, so one item is enough to make its batch fail. The exception has to exist
                // before the trigger that names it. The number is written into the text because
                // DDL takes no parameters.
                att->execute(QStringLiteral("CREATE TRIGGER T_REFUSE FOR CON_COLLECTION BEFORE UPDATE AS BEGIN "
                                            "IF (NEW.UNIQUE_NUMBER = %1) THEN EXCEPTION E_REFUSED; END")
                                 .arg(ARefusedNumber.toInt()));
            }
        }
        ASSERT_TRUE(dm->SetConnection(path));
    }

    // Each record differs from the seeded item in its mint ('Paris' becomes 'Vienna') and names
    // the same keyword twice, so a run must reduce the pair to one link per item.
    static QList<FakeCatalogRecord> records(int ACount)
    {
        QList<FakeCatalogRecord> list;
        for (int i = 1; i <= ACount; ++i)
            list << FakeCatalogRecord::coin(i).text(14, QStringLiteral("Vienna")).text(18, QStringLiteral("900007|900007"));
        return list;
    }

    TUpdateRunOptions options()
    {
        TUpdateRunOptions o;
        // With allFields off, the choice rests on the flags, which are cleared before the two
        // wanted ones are set.
        o.fields.allFields = false;
        o.fields.flags.fill(false);
        o.fields.flags[ufMint] = true;
        o.fields.flags[ufKeywords] = true;
        // Read from the connected database at each call, so seed must have run before options().
        o.lookups = ReadUpdateLookups(*dm->FDConnection2);
        return o;
    }

    QString path;
    TQAPIHead head{QStringLiteral("Linux"), QStringLiteral("3"), QStringLiteral("en")};
};

TEST_F(UpdateFromWebRunTest, BatchesOfTenStoreItemsLinksAndTheLogRow)
{
    seed(23);
    FakeCatalogServer server;
    server.setRecords(records(23), 50);
    server.setReply(QString::fromLatin1(kPathQAPIUpdateLog), "OK");
    // An empty log table gives no value rather than a default entry.
    EXPECT_FALSE(NewestUpdateLog(*dm->FDConnection2).has_value());

    TZentaroUpdateRun run(*dm->FDConnection2, QStringLiteral("frmZentaroUpdateDataFromWeb"));
    const QStringList numbers = run.ReadUniqueNumbers(UpdateSearchWhere(TUpdateRecordsChoice::All, {}, {}));
    ASSERT_EQ(numbers.size(), 23);   // the item without a number is not searched
    // 2,000 selected items: several IN groups in one condition.
    QStringList selected;
    // Of these 2,000 IDs only 1 to 24 exist, and item 24 has no number, so the result must equal
    // the list for All, order included.
    for (int i = 1; i <= 2000; ++i)
        selected << QString::number(i);
    EXPECT_EQ(run.ReadUniqueNumbers(UpdateSearchWhere(TUpdateRecordsChoice::Selected, {}, selected)), numbers);
    const QString header = QStringLiteral("Update Parameters\r\n\r\n");
    ASSERT_TRUE(run.UpdateRecords(numbers, options(), header, 30, head, {}, {}));

    // Collects the size of each record request from the comma-separated numbers in p11; 23 numbers
    // must give 10, 10 and 3.
    QList<int> sizes;
    for (const FakeHttpServer::Request& r : server.requests())
        if (r.path == QString::fromLatin1(kPathQAPIReturnRecords))
            sizes << int(FakeCatalogServer::queryKeys(r.query).value(QStringLiteral("p11")).split(u',').size());
    EXPECT_EQ(sizes, (QList<int>{10, 10, 3}));
    // The server is told of the update once per run, not once per batch.
    EXPECT_EQ(server.requestCount(QString::fromLatin1(kPathQAPIUpdateLog)), 1);

    EXPECT_EQ(run.FiRecUpdatedCount, 23);
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE MINT = 'Vienna' AND SYNC = 1")).toInt(), 23);
    // 23 links for 23 items, although each record lists the keyword twice.
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_COL_KEY_LINK WHERE KEY_ID = 7000")).toInt(), 23);
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_UPDATE_RECORDS_LOG")).toInt(), 1);
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT RECORDS_UPDATED_COUNT FROM CON_UPDATE_RECORDS_LOG")).toInt(), 23);
    const QString log = valueIn(path, QStringLiteral("SELECT LOG FROM CON_UPDATE_RECORDS_LOG")).toString();
    // The text opens with the caller's header, then an entry per item: ID and name, followed by
    // one line per change. The catalog number line appears even though options() switches on only
    // mint and keywords.
    EXPECT_TRUE(log.startsWith(header + QStringLiteral("1  Old 1\r\n  COLNECT CATALOG NO.: '' --> 'Km:1,Sch:1'\r\n  MINT: 'Paris' --> 'Vienna'\r\n  KEYWORD ADDED: 'Animals'\r\n")))
        << log.left(200).toStdString();
    const auto newest = NewestUpdateLog(*dm->FDConnection2);
    ASSERT_TRUE(newest.has_value());
    EXPECT_EQ(newest->date, QDate::currentDate());

    // A second run finds nothing to change and stores no log row.
    TZentaroUpdateRun again(*dm->FDConnection2, QStringLiteral("frmZentaroUpdateDataFromWeb"));
    // The same numbers and records again: the items already hold these values, so the run succeeds
    // with a count of 0.
    ASSERT_TRUE(again.UpdateRecords(numbers, options(), header, 30, head, {}, {}));
    EXPECT_EQ(again.FiRecUpdatedCount, 0);
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_UPDATE_RECORDS_LOG")).toInt(), 1);
}

TEST_F(UpdateFromWebRunTest, SharedNumberUpdatesBothItems)
{
    seed(3);
    // Items 2 and 3 now both carry number 2, while item 1 keeps its own and is not selected below.
    execIn(path, QStringLiteral("UPDATE CON_COLLECTION SET UNIQUE_NUMBER = 2 WHERE ID = 3"));
    FakeCatalogServer server;
    server.setRecords(records(3), 50);
    server.setReply(QString::fromLatin1(kPathQAPIUpdateLog), "OK");
    TZentaroUpdateRun run(*dm->FDConnection2, QStringLiteral("frmZentaroUpdateDataFromWeb"));
    QStringList found;
    ASSERT_TRUE(SearchRecordsForUpdate(run.ReadUniqueNumbers(UpdateSearchWhere(TUpdateRecordsChoice::Selected, {}, {QStringLiteral("2"), QStringLiteral("3")})),
                                       -1, head, {}, found));
    // The search returns one entry per item, not per distinct number, so the shared number comes
    // twice.
    EXPECT_EQ(found, (QStringList{QStringLiteral("2"), QStringLiteral("2")}));
    ASSERT_TRUE(run.UpdateRecords(found, options(), QString(), -1, head, {}, {}));
    // Two entries that each match two items must still count 2, not 4.
    EXPECT_EQ(run.FiRecUpdatedCount, 2);
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE MINT = 'Vienna'")).toInt(), 2);
}

// Number 3 is refused, so items 1 to 10 are undone as a whole. Items 11 to 20 and item 21 still
// store, which makes 11. The run returns true and reports the failure once through the error
// callback.
TEST_F(UpdateFromWebRunTest, FailedFirstBatchChangesNothingAndTheOthersStoreWithTheLog)
{
    seed(21, QStringLiteral("3"));
    FakeCatalogServer server;
    server.setRecords(records(21), 50);
    server.setReply(QString::fromLatin1(kPathQAPIUpdateLog), "OK");
    TZentaroUpdateRun run(*dm->FDConnection2, QStringLiteral("frmZentaroUpdateDataFromWeb"));
    QStringList errors;
    ASSERT_TRUE(run.UpdateRecords(run.ReadUniqueNumbers(UpdateSearchWhere(TUpdateRecordsChoice::All, {}, {})), options(),
                                  QString(), 30, head, {}, [&](const QString& e) { errors << e; }));
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(run.FiRecUpdatedCount, 11);
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE MINT = 'Vienna'")).toInt(), 11);
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE MINT = 'Vienna' AND UNIQUE_NUMBER <= 10")).toInt(), 0);
    // Counts all links, so one left behind by the failed batch would show.
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_COL_KEY_LINK")).toInt(), 11);
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT RECORDS_UPDATED_COUNT FROM CON_UPDATE_RECORDS_LOG")).toInt(), 11);
    const QString log = valueIn(path, QStringLiteral("SELECT LOG FROM CON_UPDATE_RECORDS_LOG")).toString();
    // The line end is part of the search text because "Old 1" alone would also match "Old 11".
    EXPECT_FALSE(log.contains(QStringLiteral("Old 1\r\n")));
    // With an empty header the log begins directly with the first stored item.
    EXPECT_TRUE(log.startsWith(QStringLiteral("11  Old 11\r\n")));
}

TEST_F(UpdateFromWebRunTest, CancelAfterAFailedRequestKeepsTheStoredBatches)
{
    seed(21);
    FakeCatalogServer server;
    server.setRecords(records(21), 50);
    server.setReply(QString::fromLatin1(kPathQAPIUpdateLog), "OK");
    TUpdateRunControl control;
    int entries = 0;
    // Serves here as a counter of calls: ten pass during the first batch, and the eleventh comes
    // before the second request is sent. It never asks to stop, so the false result of the run
    // comes from the failed request.
    control.stopConfirmed = [&] {
        if (++entries == 11)   // the second batch's request fails
            server.setCatalogFault(FakeCatalogServer::CatalogFault::ServerError, QString::fromLatin1(kPathQAPIReturnRecords));
        return false;
    };
    // Declining the retry ends the run; the ten items already stored stay, and the log row counts
    // them.
    control.retryRequest = [] { return false; };
    TZentaroUpdateRun run(*dm->FDConnection2, QStringLiteral("frmZentaroUpdateDataFromWeb"));
    EXPECT_FALSE(run.UpdateRecords(run.ReadUniqueNumbers(UpdateSearchWhere(TUpdateRecordsChoice::All, {}, {})), options(),
                                   QString(), 30, head, control, {}));
    EXPECT_EQ(run.FiRecUpdatedCount, 10);
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE MINT = 'Vienna'")).toInt(), 10);
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT RECORDS_UPDATED_COUNT FROM CON_UPDATE_RECORDS_LOG")).toInt(), 10);
}

// The log row is rewritten only now and then during a run; whichever way the run ends, the
// stored row holds every stored batch, and nothing of a batch that was not stored.
TEST_F(UpdateFromWebRunTest, TheLogRowHoldsEveryStoredBatchAtTheEnd)
{
    struct Case
    {
        // 3600000 is one hour, longer than the test takes, so the later batches reach the row only
        // through the write at the end of the run. 0 leaves no wait between writes.
        int intervalMs;
        int stopAtEntry;   // 0: never stopped
        int stored;
    };
    // 35 items make batches of 10, 10, 10 and 5. A stop at call 31 falls in the fourth batch,
    // after 30 items are stored; without a stop all 35 are.
    const Case cases[] = {{3600000, 31, 30}, {3600000, 0, 35}, {0, 31, 30}};
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "interval " << c.intervalMs << ", stop at " << c.stopAtEntry);
        // A new file for each case, so rows and log of the previous one cannot affect the counts.
        path = newDatabase(QStringLiteral("log%1.fdb").arg(++index));
        seed(35);
        FakeCatalogServer server;
        server.setRecords(records(35), 50);
        server.setReply(QString::fromLatin1(kPathQAPIUpdateLog), "OK");
        TUpdateRunControl control;
        int entries = 0;
        // The count is raised before the comparison and starts at 1, so a stopAtEntry of 0 never
        // matches.
        control.stopConfirmed = [&] { return ++entries == c.stopAtEntry; };
        TZentaroUpdateRun run(*dm->FDConnection2, QStringLiteral("frmZentaroUpdateDataFromWeb"));
        run.LogWriteIntervalMs = c.intervalMs;
        const QString header = QStringLiteral("Update Parameters\r\n\r\n");
        // The run returns true only in the case that is not stopped.
        EXPECT_EQ(run.UpdateRecords(run.ReadUniqueNumbers(UpdateSearchWhere(TUpdateRecordsChoice::All, {}, {})), options(),
                                    header, 30, head, control, {}),
                  c.stopAtEntry == 0);
        EXPECT_EQ(run.FiRecUpdatedCount, c.stored);
        EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE MINT = 'Vienna'")).toInt(), c.stored);
        EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_UPDATE_RECORDS_LOG")).toInt(), 1);
        EXPECT_EQ(valueIn(path, QStringLiteral("SELECT RECORDS_UPDATED_COUNT FROM CON_UPDATE_RECORDS_LOG")).toInt(), c.stored);
        const QString log = valueIn(path, QStringLiteral("SELECT LOG FROM CON_UPDATE_RECORDS_LOG")).toString();
        // The stored text must equal the run's own text, so no batch is missing from the last
        // write.
        EXPECT_EQ(log, run.LogText());
        EXPECT_TRUE(log.startsWith(header + QStringLiteral("1  Old 1\r\n")));
        EXPECT_TRUE(log.contains(QStringLiteral("\r\n%1  Old %1\r\n").arg(c.stored)));
        // The item after the last stored one must be absent: item 31 after a stop, or item 36,
        // which has no number and is never searched. The leading line break ties the match to the
        // start of an entry.
        EXPECT_FALSE(log.contains(QStringLiteral("\r\n%1  Old %1\r\n").arg(c.stored + 1)));
    }
}

} // namespace
