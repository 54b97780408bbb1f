// Storing the records of a Colnect member's lists: the records requests against the fake catalog
// server, the items, keyword links, pictures and system statuses in a temporary collection, the
// batches of 101 items, a batch that fails in the middle of a run, and the stop question.

#include "data/DataModuleZentaroTestSupport.h"
#include "data/ZentaroColnectImport.h"
#include "fakes/FakeCatalogServer.h"
#include "framework/HvxQAPI.h"
#include "platform/data/Query.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

const QString kForm = QStringLiteral("frmZentaroImportFromColnectAccount");

// One row of a coin-list reply as ParseQAPIReply gives it: the item number and seven values.
QString coinRow(const QString& number, int values = 8)
{
    // The item number counts as the first of the `values`, so the default gives the number and
    // seven more, and 7 gives a row one value short.
    QStringList v{QLatin1Char('"') + number + QLatin1Char('"')};
    for (int i = 1; i < values; ++i)
        v << QStringLiteral("\"x\"");
    return v.join(QLatin1Char(','));
}

// Both ends are included: 1 to 12 gives twelve rows. The same holds for coins() below.
QStringList coinRows(int from, int to)
{
    QStringList rows;
    for (int n = from; n <= to; ++n)
        rows << coinRow(QString::number(n));
    return rows;
}

QList<FakeCatalogRecord> coins(int from, int to)
{
    QList<FakeCatalogRecord> list;
    for (int n = from; n <= to; ++n)
        list << FakeCatalogRecord::coin(n);
    return list;
}

// Gives each test a new database with the country and the keyword that the fake coins refer to by
// number. The import under test is made by start(); the counts are read back from the database by
// path, so they show what is stored and not what the run still holds.
class ColnectImportTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        path = newDatabase();
        {
            // The inner block lets this attachment go before the data module connects to the same
            // database.
            auto att = attach(path);
            att->execute(QStringLiteral("INSERT INTO CON_COUNTRY (ID, UNIQUE_GUID, NAME, UNIQUE_NUMBER, SYS, SYNC) "
                                        "VALUES (900, '{C-900}', 'Austria', 40, 1, 0)"));
            att->execute(QStringLiteral("INSERT INTO CON_KEYWORDS (ID, UNIQUE_GUID, NAME, UNIQUE_NUMBER, SYS, SYNC) "
                                        "VALUES (907, '{K-907}', 'Animals', 7, 1, 0)"));
        }
        ASSERT_TRUE(dm->SetConnection(path));
        server = std::make_unique<FakeCatalogServer>();
    }
    void TearDown() override
    {
        // The import was built on a connection of the data module, so it has to go before the base
        // class takes that module down.
        run.reset();
        server.reset();
        DataModuleTest::TearDown();
    }

    TZentaroColnectImport& start(bool statuses = true, bool change = false)
    {
        // Replaces the import of an earlier call, so a reference returned before is dead from here
        // on. The options are set before the data sets are opened and the lookups loaded, and
        // tests prepare their tables before calling this.
        run = std::make_unique<TZentaroColnectImport>(*dm->FDConnection2, kForm);
        run->options.importStatuses = statuses;
        run->options.changeSystemStatuses = change;
        run->OpenImportDataSets();
        run->LoadLookups();
        return *run;
    }

    int scalar(const QString& sql, const QVariantList& params = {})
    {
        // A missing or null value comes back as 0.
        return valueIn(path, sql, params).toInt();
    }
    int items() { return scalar(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")); }
    // The system statuses of the item with the number, as their SYS_INDEX values in order.
    QList<int> statusesOf(int number)
    {
        QList<int> out;
        for (const QVariantList& r : attach(path)->queryRows(QStringLiteral(
                 "SELECT S.SYS_INDEX FROM CON_COL_STA_LINK L JOIN CON_STATUS S ON S.ID = L.STA_ID "
                 "JOIN CON_COLLECTION C ON C.ID = L.COL_ID WHERE C.UNIQUE_NUMBER = ? ORDER BY S.SYS_INDEX"),
                 {number}))
            out << r.at(0).toInt();
        return out;
    }
    QStringList recordRequests()
    {
        QStringList out;
        for (const auto& r : server->requests())
            if (r.path == QLatin1String(kPathQAPIReturnRecords))
                out << FakeCatalogServer::queryKeys(r.query).value(QStringLiteral("p11"));
        // One entry per records request, holding its item numbers as one comma-separated text, so
        // both the grouping and the order can be checked.
        return out;
    }

    QString path;
    std::unique_ptr<FakeCatalogServer> server;
    std::unique_ptr<TZentaroColnectImport> run;
};

TEST_F(ColnectImportTest, NumbersAreRequestedTenAtATimeAndUnusableRowsAreLeftOut)
{
    server->setRecords(coins(1, 30), 50);
    QStringList rows = coinRows(1, 12);
    // Three rows that cannot be used: one value short, a blank number and a broken text. They
    // stand between coins 12 and 13, yet the second request below still runs from 11 to 20, so a
    // skipped row does not take one of the ten places.
    rows << coinRow(QStringLiteral("90"), 7) << coinRow(QStringLiteral(" ")) << QStringLiteral("[broken");
    rows << coinRows(13, 25);
    TZentaroColnectImport& r = start();
    r.ImportColnectRecords(rows, 0);
    EXPECT_EQ(recordRequests(), (QStringList{QStringLiteral("1,2,3,4,5,6,7,8,9,10"),
                                             QStringLiteral("11,12,13,14,15,16,17,18,19,20"),
                                             QStringLiteral("21,22,23,24,25")}));
    EXPECT_EQ(r.FiRecInsertCount, 25);
    // 25 items do not fill a batch, so they wait in memory. The caller has to call
    // ApplyImportBatch once after the last list, or they are lost.
    EXPECT_EQ(r.pendingCount(), 25);
    EXPECT_FALSE(r.FForcedStopCommitted);
    ASSERT_TRUE(r.ApplyImportBatch());
    EXPECT_EQ(items(), 25);
    EXPECT_EQ(statusesOf(7), QList<int>{1});
}

TEST_F(ColnectImportTest, TwoHundredFiftyItemsAreStoredInBatchesOf101And101And48)
{
    server->setRecords(coins(1, 250), 50);
    TZentaroColnectImport& r = start();
    QList<int> seen;   // the stored items, each time it changed during the run
    // Runs after a record and notes the stored count only when it has changed, which turns 250
    // calls into a short list of steps.
    r.recordDone = [&] {
        const int n = items();
        if (seen.isEmpty() || seen.last() != n)
            seen << n;
    };
    r.ImportColnectRecords(coinRows(1, 250), 0);
    // 0 while the first batch fills up, then 101, then 202. The remaining 48 are stored by the
    // ApplyImportBatch call below.
    EXPECT_EQ(seen, (QList<int>{0, 101, 202}));
    EXPECT_EQ(r.FiRecApplyCount, 202);
    EXPECT_EQ(r.pendingCount(), 48);
    ASSERT_TRUE(r.ApplyImportBatch());
    EXPECT_EQ(items(), 250);
    // One status link for each item.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CON_COL_STA_LINK")), 250);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CON_COL_KEY_LINK")), 250);   // keyword 7 only
}

// The same coins met in the member's collection and swap lists, one coin already in the
// collection with the status Wish.
TEST_F(ColnectImportTest, ExistingAndRepeatedCoinsGetTheirStatusesAsTheOptionsSay)
{
    struct Case
    {
        const char* name;
        bool change;
        QList<int> repeated;   // statuses of coin 2 (in both lists, new)
        QList<int> existing;   // statuses of coin 1 (held before, in both lists)
        int edits;
    };
    // With change, the held coin 1 loses Wish (2), gets 1 from the first list and 3 from the
    // second. Without change it keeps 2, and the new coin 2 keeps what the first list gave it.
    // Coin 1 counts as one edit although both lists name it.
    const Case cases[] = {
        {"with change", true, {1, 3}, {1, 3}, 1},
        {"without change", false, {1}, {2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The links are deleted before the items they point to.
        execIn(path, QStringLiteral("DELETE FROM CON_COL_STA_LINK"));
        execIn(path, QStringLiteral("DELETE FROM CON_COL_KEY_LINK"));
        execIn(path, QStringLiteral("DELETE FROM CON_COLLECTION"));
        execIn(path, QStringLiteral("INSERT INTO CON_COLLECTION (ID, UNIQUE_GUID, NAME, UNIQUE_NUMBER, SYNC) "
                                    "VALUES (5000, '{I-5000}', 'Held', 1, 0)"));
        // The status is picked by its SYS_INDEX, so the test does not depend on the ID it has in
        // the database.
        execIn(path, QStringLiteral("INSERT INTO CON_COL_STA_LINK (UNIQUE_GUID, COL_ID, STA_ID, SYNC) "
                                    "SELECT '{L-1}', 5000, ID, 0 FROM CON_STATUS WHERE SYS = 1 AND SYS_INDEX = 2"));
        server->setRecords(coins(1, 3), 50);
        TZentaroColnectImport& r = start(true, c.change);
        r.ImportColnectRecords(coinRows(1, 3), int(TColnectList::Collection));
        // Three coins are far below a full batch, so coin 2 is not stored yet when the second list
        // names it. It has to be found among the pending items, or it would be inserted twice.
        r.ImportColnectRecords(coinRows(1, 2), int(TColnectList::Swap));
        ASSERT_TRUE(r.ApplyImportBatch());
        EXPECT_EQ(items(), 3);
        EXPECT_EQ(statusesOf(2), c.repeated);
        EXPECT_EQ(statusesOf(1), c.existing);
        EXPECT_EQ(r.FiRecInsertCount, 2);
        EXPECT_EQ(r.FiRecEditCount, c.edits);
    }
}

TEST_F(ColnectImportTest, RecordFieldsBecomeTheItemsColumns)
{
    // Each record carries its own special cases: coin 1 a lower-case name, a currency with a
    // leading hyphen and a fraction; coin 2 an empty field 22, a date of four characters and a
    // year with a letter in it; coin 3 a name starting with a letter outside ASCII and a keyword
    // list with an unknown number and an empty end.
    QList<FakeCatalogRecord> records = {
        FakeCatalogRecord::coin(1).text(1, QStringLiteral("abc coin")).text(11, QStringLiteral("-Euro"))
            .text(12, QStringLiteral("1/2")),
        FakeCatalogRecord::coin(2).text(1, QStringLiteral("1 Mark")).sent(22, QByteArray()).text(7, QStringLiteral("1959"))
            .text(6, QStringLiteral("19x9")),
        FakeCatalogRecord::coin(3).text(1, QStringLiteral("\u00e9cu")).text(18, QStringLiteral("7|99|")),
    };
    // Coin 3 alone has an additional picture, given by a flag, an address and the picture itself.
    records[2].text(33, QStringLiteral("1")).text(34, QStringLiteral("https://pictures.test/3-add.jpg"))
        .picture(35, FakeTinyJpeg(Qt::blue));
    server->setRecords(records, 50);
    TZentaroColnectImport& r = start();
    r.ImportColnectRecords(coinRows(1, 3), 0);
    ASSERT_TRUE(r.ApplyImportBatch());

    auto att = attach(path);
    // Without a matching row, value(0) gives an empty list. That is why the size is asserted
    // before the columns are read by index.
    const auto row = [&](int number, const char* columns) {
        return att->queryRows(QStringLiteral("SELECT %1 FROM CON_COLLECTION WHERE UNIQUE_NUMBER = ?")
                                  .arg(QLatin1String(columns)), {number}).value(0);
    };
    const QVariantList one = row(1, "NAME, NAME_SORT, CURRENCY, DENOMINATION, DENOMINATION_SORT, COU_ID, COU_NAME, "
                                    "FIRST_ISSUED_DATE, ISSUED_YEAR, COLNECT_IMAGE_FRONT_EXISTS, SYNC");
    ASSERT_EQ(one.size(), 11);
    // The first letter is raised to upper case, while the accented first letter of coin 3 below
    // stays as it was sent.
    EXPECT_EQ(one[0].toString(), QStringLiteral("Abc coin"));
    EXPECT_EQ(one[1].toString(), QStringLiteral("Abc coin"));
    EXPECT_EQ(one[2].toString(), QStringLiteral("Euro"));
    EXPECT_EQ(one[3].toString(), QStringLiteral("1/2"));
    // The sort value is the fraction worked out, 1 / 2 = 0.5, while the text keeps its form.
    EXPECT_DOUBLE_EQ(one[4].toDouble(), 0.5);
    // 900 is the row ID from SetUp, found through the country's number 40.
    EXPECT_EQ(one[5].toInt(), 900);
    EXPECT_EQ(one[6].toString(), QStringLiteral("Austria"));
    EXPECT_EQ(one[7].toDate(), QDate(1959, 3, 1));
    EXPECT_EQ(one[8].toInt(), 1959);
    EXPECT_EQ(one[9].toInt(), 1);
    EXPECT_EQ(one[10].toInt(), 1);

    // A flag "1" without the large form keeps the address; the date of four characters and a year
    // that is no number stay unset.
    const QVariantList two = row(2, "COLNECT_IMAGE_FRONT_EXISTS, COLNECT_IMAGE_FRONT_URL, IMAGE_FRONT_SMALL, "
                                    "FIRST_ISSUED_DATE, ISSUED_YEAR");
    ASSERT_EQ(two.size(), 5);
    EXPECT_EQ(two[0].toInt(), 0);
    EXPECT_EQ(two[1].toString(), QStringLiteral("https://pictures.test/2-front.jpg"));
    EXPECT_TRUE(two[2].isNull());
    EXPECT_TRUE(two[3].isNull());
    EXPECT_TRUE(two[4].isNull());

    EXPECT_EQ(row(3, "NAME").value(0).toString(), QStringLiteral("\u00e9cu"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CON_COL_KEY_LINK K JOIN CON_COLLECTION C ON C.ID = K.COL_ID "
                                    "WHERE C.UNIQUE_NUMBER = 3 AND K.KEY_ID = 907")), 1);
    const QVariantList add = att->queryRows(QStringLiteral(
        "SELECT I.POS, I.PRIMAR, I.COLNECT_ADD, I.COLNECT_ADD_URL, I.IMAGE FROM CON_IMAGE I JOIN CON_COLLECTION C "
        "ON C.ID = I.COL_ID WHERE C.UNIQUE_NUMBER = 3")).value(0);
    ASSERT_EQ(add.size(), 5);
    EXPECT_EQ(add[0].toInt(), 1);
    EXPECT_EQ(add[1].toInt(), 0);
    EXPECT_EQ(add[2].toInt(), 1);
    EXPECT_EQ(add[3].toString(), QStringLiteral("https://pictures.test/3-add.jpg"));
    EXPECT_EQ(add[4].toByteArray(), FakeTinyJpeg(Qt::blue));
    // The one row is the additional picture of coin 3; front pictures do not go into this table.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CON_IMAGE")), 1);
}

// The second of three batches is refused by the engine (a trigger fails on coin 150): the
// first and third are stored, coins of the failed batch met again later are stored then, and
// every status link names an item that exists.
TEST_F(ColnectImportTest, AFailedBatchLeavesNothingBehind)
{
    // Dividing by zero inside the trigger makes the engine refuse the insert of coin 150, and with
    // it the batch that coin belongs to.
    execIn(path, QStringLiteral("CREATE TRIGGER T_FAIL_150 FOR CON_COLLECTION BEFORE INSERT AS "
                                "BEGIN IF (NEW.UNIQUE_NUMBER = 150) THEN NEW.ID = 1 / 0; END"));
    execIn(path, QStringLiteral("INSERT INTO CON_COLLECTION (ID, UNIQUE_GUID, NAME, UNIQUE_NUMBER, SYNC) "
                                "VALUES (5000, '{I-5000}', 'Held', 500, 0)"));
    server->setRecords(coins(1, 500), 50);
    TZentaroColnectImport& r = start(true, true);
    // The held coin 500 is met in the failing batch: its status replacement is rolled back.
    QStringList rows = coinRows(1, 150);
    // Coin 500 is already held, so it adds no new item to the batch. The batches are coins 1 to
    // 101, then 102 to 202, which fails, then 203 to 250.
    rows << coinRow(QStringLiteral("500")) << coinRows(151, 250);
    r.ImportColnectRecords(rows, int(TColnectList::Collection));
    // True although an earlier batch failed: the result speaks for the last 48 items, and the
    // failure has already been reported by the one error message.
    ASSERT_TRUE(r.ApplyImportBatch());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().type, TMsgDlgType::mtError);
    // The held coin, the first batch and the last one.
    EXPECT_EQ(items(), 1 + 101 + 48);
    EXPECT_EQ(r.FiRecInsertCount, 149);
    // Neither the failed batch nor the 48 items stored by the closing call are in this count.
    EXPECT_EQ(r.FiRecApplyCount, 101);

    // Coins 120 to 130 were lost with the failed batch. They must be treated as new again, not as
    // items already met in this run.
    r.ImportColnectRecords(coinRows(120, 130) << coinRow(QStringLiteral("500")), int(TColnectList::Swap));
    ASSERT_TRUE(r.ApplyImportBatch());
    EXPECT_EQ(items(), 1 + 101 + 48 + 11);
    // A 1 beside the 3 would mean that the status from the failed Collection batch had survived.
    // The same goes for coin 500 below.
    EXPECT_EQ(statusesOf(125), QList<int>{3});
    EXPECT_EQ(statusesOf(500), QList<int>{3});
    // Looks for links whose item does not exist; the left join leaves the item's ID null for
    // those.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CON_COL_STA_LINK L LEFT JOIN CON_COLLECTION C "
                                    "ON C.ID = L.COL_ID WHERE C.ID IS NULL")), 0);
    // 149 from the first run and the 11 coins stored now.
    EXPECT_EQ(r.FiRecInsertCount, 160);
}

TEST_F(ColnectImportTest, StopQuestionContinuesOrEndsTheRun)
{
    struct Case
    {
        const char* name;
        TMsgDlgBtn answer;
        bool stopped;
        int inserted;
    };
    // The stop is asked for at record 5, but the ten records of the request in hand are still
    // taken, so Yes ends with 10 and not 5. No lets the three requests run to 30.
    const Case cases[] = {
        {"No continues", TMsgDlgBtn::mbNo, false, 30},
        {"Yes ends", TMsgDlgBtn::mbYes, true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execIn(path, QStringLiteral("DELETE FROM CON_COL_STA_LINK"));
        execIn(path, QStringLiteral("DELETE FROM CON_COL_KEY_LINK"));
        execIn(path, QStringLiteral("DELETE FROM CON_COLLECTION"));
        messages.clear();
        server->setRecords(coins(1, 30), 50);
        TZentaroColnectImport& r = start();
        r.recordDone = [&r] {
            // Sets the flag once, in the middle of the first request. As No must lead to a single
            // question, the import has to clear the flag itself, or it would ask again later in
            // the run.
            if (r.recordsDone() == 5)
                r.FForcedStop = true;   // the wizard's Cancel
        };
        // Queued beforehand, because the question comes up inside the call below.
        messages.queueAnswer(c.answer);
        r.ImportColnectRecords(coinRows(1, 30), 0);
        ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("Are you sure that you want to cancel the import?")});
        EXPECT_EQ(r.FForcedStopCommitted, c.stopped);
        EXPECT_EQ(r.FiRecInsertCount, c.inserted);
    }
}

TEST_F(ColnectImportTest, AGivenUpRequestEndsTheRunAsCancelled)
{
    server->setRecords(coins(1, 30), 50);
    TZentaroColnectImport& r = start();
    int asked = 0;
    // Takes the place of the request to the server. An empty optional means that the request was
    // given up, which is different from a reply without records.
    r.requestRecords = [&](const QString&, bool) -> std::optional<QString> {
        if (++asked == 2)
            return std::nullopt;
        // One record per reply although ten numbers are asked for, so the insert count tells how
        // many replies were used.
        return QString::fromLatin1(FakeQAPIList({FakeCatalogRecord::coin(asked).row()}));
    };
    r.ImportColnectRecords(coinRows(1, 30), 0);
    // 30 coins would take three requests; the run ends at the second and does not try the third.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(r.FForcedStopCommitted);
    EXPECT_EQ(r.FiRecInsertCount, 1);
}

TEST(ColnectImportLists, CountryListRepliesGiveTheirCounts)
{
    struct Case
    {
        const char* name;
        QString reply;
        bool error, privatePage;
        int count;
    };
    // In the second case "x" adds nothing and the row for 42 has no count at all, so 0 + 2 + 0 =
    // 2. A private page and an error are told apart by separate flags, and both leave the count at
    // 0.
    const Case cases[] = {
        {"rows summed", QStringLiteral(R"([["40","Austria","12"],["41","Belgium","3"]])"), false, false, 15},
        {"non-numeric count adds nothing", QStringLiteral(R"([["40","Austria","x"],["41","Belgium","2"],["42","C"]])"), false, false, 2},
        {"empty list", QStringLiteral("[]"), false, false, 0},
        {"private", QStringLiteral("Private Page"), false, true, 0},
        {"error", QStringLiteral("Error: no such list"), true, false, 0},
    };
    for (const Case& c : cases) {
        const TColnectListCount r = ReadColnectCountryList(c.reply);
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_EQ(r.privatePage, c.privatePage) << c.name;
        EXPECT_EQ(r.count, c.count) << c.name;
    }
    // Outer blanks are dropped and the inner one becomes a hyphen.
    EXPECT_EQ(ColnectMemberName(QStringLiteral("  john smith ")), QStringLiteral("john-smith"));
}

TEST_F(ColnectImportTest, EachCountryOfAListGivesOneCoinListRequest)
{
    server->setRecords(coins(1, 10), 50);
    // The same two coins come back whichever country is asked for. Their rows have eight values,
    // the length that the import accepts.
    server->setReply(QString::fromLatin1(kPathQAPIUsersCoinList),
                     FakeQAPIJsonList({{QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                        QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g")},
                                       {QStringLiteral("2"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                        QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g")}}));
    TZentaroColnectImport& r = start();
    // An ampersand separates the keys of a query. The name comes back whole below only if it was
    // encoded on the way out.
    r.userName = QStringLiteral("a&b");
    // The second country has a blank number and must be left out. The third has one with a space,
    // which has to arrive unchanged.
    r.ImportColnectList(QStringLiteral(R"([["40","Austria","2"],[" ","none","1"],["a b","Other","2"]])"),
                        int(TColnectList::Swap));
    QList<QMap<QString, QString>> sent;
    for (const auto& q : server->requests())
        if (q.path == QLatin1String(kPathQAPIUsersCoinList))
            sent << FakeCatalogServer::queryKeys(q.query);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].value(QStringLiteral("p1")), QStringLiteral("a&b"));
    EXPECT_EQ(sent[0].value(QStringLiteral("p2")), QStringLiteral("40"));
    // The swap list is sent as 2, while the status it gives has SYS_INDEX 3, so the two numbers
    // must not be mixed up.
    EXPECT_EQ(sent[0].value(QStringLiteral("p3")), QStringLiteral("2"));
    EXPECT_EQ(sent[1].value(QStringLiteral("p2")), QStringLiteral("a b"));
    EXPECT_EQ(r.FiRecInsertCount, 2);   // the second country lists the same coins
    ASSERT_TRUE(r.ApplyImportBatch());
    EXPECT_EQ(statusesOf(1), QList<int>{3});
}

// An error status of the catalog GET tries the second client, which meets the same status: the
// Cancel/Retry question, and Cancel ends the run, never an empty list.
TEST_F(ColnectImportTest, AServerErrorTriesBothClientsThenAsks)
{
    server->setRecords(coins(1, 5), 50);
    // The fault is set for the path of the records requests.
    server->setCatalogFault(FakeCatalogServer::CatalogFault::ServerError, QString::fromLatin1(kPathQAPIReturnRecords));
    TZentaroColnectImport& r = start();
    // Retry sends both clients out once more, and Cancel after the second round ends the run: 2 +
    // 2 = 4 requests and two questions.
    messages.queueAnswer(TMsgDlgBtn::mbRetry);
    messages.queueAnswer(TMsgDlgBtn::mbCancel);
    r.ImportColnectRecords(coinRows(1, 5), 0);
    EXPECT_EQ(recordRequests().size(), 4);   // two clients, twice
    // This constructor builds a list of two equal texts.
    EXPECT_EQ(messages.texts(), QStringList(2, QStringLiteral("Server unavailable. Please check your internet connection.")));
    EXPECT_TRUE(r.FForcedStopCommitted);
    EXPECT_EQ(r.FiRecInsertCount, 0);
}

} // namespace
