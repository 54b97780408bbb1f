/*
 * Tests the Dropbox calls and the cloud listing against the fake service. The single calls are
 * checked for the status they return, the requests they send and what they leave in the local
 * file; two table tests check the header text and the date stamp in file names without any
 * service. The listing tests put files into the fake, load them into a file list and a database
 * list, and read the rows back. Both lists have a current row, so a test must locate a row before
 * reading its fields.
 */
#include "cloudsync/CloudTestSupport.h"

#include "cloudsync/ZentaroManageClouds.h"
#include "data/ZentaroSynchroFile.h"
#include "platform/data/MemDataSet.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QTimer>

#include <functional>

namespace {

// An absent or unreadable file gives a marker text, which keeps it apart from a file that exists
// but is empty.
QByteArray readLocal(const QString& APath)
{
    QFile f(APath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE returns from the function it stands in, which therefore has to be void. The file is
// closed on return, so the caller's next step finds the content on disk.
void writeLocal(const QString& APath, const QByteArray& AContent)
{
    QFile f(APath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(AContent);
}

} // namespace

// ---- the single calls

class CloudCallTest : public CloudTest
{
protected:
    // The four calls against the fake, on a file and folder that exist.
    struct Call
    {
        const char* name;
        // Takes the fixture as an argument because calls() is static and has no object of its own.
        std::function<QString(CloudCallTest&)> run;
    };
    // Each entry prepares what it needs just before its call, so the entries can run repeatedly
    // and under any fault.
    static std::vector<Call> calls()
    {
        return {
            {"download", [](CloudCallTest& t) {
                 // putFile places the file in the fake directly, without a request, so a fault set
                 // for the call does not hinder the preparation.
                 t.cloud->putFile(QStringLiteral("/f/a.pw_sync_1"), "data");
                 return DropBoxDownloadFile(QStringLiteral("/f/a.pw_sync_1"), t.tempPath(QStringLiteral("a.pw_sync_1")));
             }},
            {"upload", [](CloudCallTest& t) {
                 writeLocal(t.tempPath(QStringLiteral("u.bin")), "up");
                 return DropBoxUploadFile(t.tempPath(QStringLiteral("u.bin")), QStringLiteral("/f/u.bin"));
             }},
            {"delete", [](CloudCallTest& t) {
                 t.cloud->putFile(QStringLiteral("/f/d.bin"), "x");
                 return DropBoxDeletePath(QStringLiteral("/f/d.bin"));
             }},
            {"create folder", [](CloudCallTest&) { return DropBoxCreateFolder(QStringLiteral("/g")); }},
        };
    }
};

TEST_F(CloudCallTest, EachCallJudgesTheReplyAlike)
{
    const struct {
        FakeDropBox::Fault fault;
        const char* status;
    } cases[] = {
        {FakeDropBox::Fault::None, CloudStatusOk},
        {FakeDropBox::Fault::TokenMalformed, CloudStatusInvalidToken},  // 200, yet refused
        {FakeDropBox::Fault::Unauthorized, CloudStatusInvalidToken},    // expired or revoked token
        {FakeDropBox::Fault::ServerError, CloudStatusError},
    };
    for (const auto& c : cases) {
        // Four faults with four calls give sixteen combinations; the message names the call and
        // the fault, as the loop alone would not tell which one failed.
        for (const Call& call : calls()) {
            cloud->setFault(c.fault);
            EXPECT_EQ(call.run(*this), QLatin1String(c.status)) << call.name << " fault " << int(c.fault);
        }
    }
}

TEST_F(CloudCallTest, AnotherTokenIsRefused)
{
    Settings->SynchroDropBoxToken = QStringLiteral("stale");
    EXPECT_EQ(DropBoxCreateFolder(QStringLiteral("/g")), QLatin1String(CloudStatusInvalidToken));
    // The refused request must have had no effect in the cloud either.
    EXPECT_FALSE(cloud->exists(QStringLiteral("/g")));
}

TEST_F(CloudCallTest, RequestsCarryTheTokenAndTheirArguments)
{
    writeLocal(tempPath(QStringLiteral("u.bin")), "payload");
    ASSERT_EQ(DropBoxUploadFile(tempPath(QStringLiteral("u.bin")), QStringLiteral("/f/u.bin")), QLatin1String(CloudStatusOk));
    ASSERT_EQ(DropBoxCreateFolder(QStringLiteral("/g")), QLatin1String(CloudStatusOk));
    const auto requests = cloud->server().requests();
    // Exactly two requests: index 0 is the upload, index 1 the new folder.
    ASSERT_EQ(requests.size(), 2);
    for (const auto& r : requests) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.headers.value("authorization"), "Bearer " + cloud->token().toUtf8());
    }
    // QJsonObject keeps its keys sorted, so "mode" comes before "path" whatever the order of
    // insertion, and the text can be compared as a whole. An upload carries its arguments in this
    // header because the body is the file.
    EXPECT_EQ(requests[0].headers.value("dropbox-api-arg"), R"({"mode":"overwrite","path":"/f/u.bin"})");
    EXPECT_EQ(requests[1].body, R"({"autorename":false,"path":"/g"})");
    EXPECT_EQ(requests[1].headers.value("content-type"), "application/json");
    EXPECT_EQ(cloud->fileContent(QStringLiteral("/f/u.bin")), "payload");
}

// The old content is written again before each case, so an empty file at the end is the work of
// that case's call and not left over from the one before.
TEST_F(CloudCallTest, DownloadReplacesTheLocalFileOnlyOnSuccess)
{
    cloud->putFile(QStringLiteral("/f/a.bin"), "cloud bytes");
    const QString local = tempPath(QStringLiteral("a.bin"));
    writeLocal(local, "old local content");
    EXPECT_EQ(DropBoxDownloadFile(QStringLiteral("/f/a.bin"), local), QLatin1String(CloudStatusOk));
    EXPECT_EQ(readLocal(local), "cloud bytes");

    // An error reply leaves the local file there, empty.
    writeLocal(local, "old local content");
    cloud->setFault(FakeDropBox::Fault::ServerError);
    EXPECT_EQ(DropBoxDownloadFile(QStringLiteral("/f/a.bin"), local), QLatin1String(CloudStatusError));
    // Empty, and not the marker of readLocal: the file is still there, but its old content is
    // gone.
    EXPECT_EQ(readLocal(local), QByteArray());

    // So does a file the cloud does not have.
    cloud->setFault(FakeDropBox::Fault::None);
    writeLocal(local, "old local content");
    EXPECT_EQ(DropBoxDownloadFile(QStringLiteral("/f/none.bin"), local), QLatin1String(CloudStatusError));
    EXPECT_EQ(readLocal(local), QByteArray());
}

TEST_F(CloudCallTest, AFileReadingMalformedIsStillDownloaded)
{
    // The reply of a download is the file itself: its words say nothing about the token.
    cloud->putFile(QStringLiteral("/f/notes.pw_sync_1"), "the item's label is malformed");
    const QString local = tempPath(QStringLiteral("notes.pw_sync_1"));
    // Looking for the word "malformed" in any successful reply would give the invalid-token status
    // here.
    EXPECT_EQ(DropBoxDownloadFile(QStringLiteral("/f/notes.pw_sync_1"), local), QLatin1String(CloudStatusOk));
    EXPECT_EQ(readLocal(local), "the item's label is malformed");
}

// Trouble with the local file is an exception, not a status, so callers have to handle both. The
// cases are a source that does not exist and a target in a folder that does not exist.
TEST_F(CloudCallTest, LocalFilesThatCannotBeUsedRaise)
{
    EXPECT_THROW(DropBoxUploadFile(tempPath(QStringLiteral("missing.bin")), QStringLiteral("/f/x")), ESynchroFileError);
    EXPECT_THROW(DropBoxDownloadFile(QStringLiteral("/f/x"), tempPath(QStringLiteral("no/such/folder/x"))),
                 ESynchroFileError);
    // The local file is opened before anything is sent, so neither case reaches the service.
    EXPECT_TRUE(cloud->server().requests().isEmpty());
}

TEST_F(CloudCallTest, AStalledServiceGivesErrorWithinTheTimeoutWhileTheLoopRuns)
{
    // Replaces the fixture's 5000 ms to keep the test short.
    Settings->HttpTimeout = 400;
    cloud->setFault(FakeDropBox::Fault::Stall);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    // At 20 ms a tick, a wait of 400 ms leaves room for about 20 ticks. One is enough to show that
    // the call keeps handling events while it blocks its caller.
    ticker.start(20);
    EXPECT_EQ(DropBoxDeletePath(QStringLiteral("/f")), QLatin1String(CloudStatusError));
    EXPECT_GT(ticks, 0);  // timers fired while the call waited
}

TEST(DropBoxApiArgTest, WritesJsonInAscii)
{
    const struct {
        QString path;
        QByteArray header;
    } cases[] = {
        {QStringLiteral("/a/b.pw_sync_1"), R"({"path":"/a/b.pw_sync_1"})"},
        {QStringLiteral("/Münzen"), R"({"path":"/M\u00fcnzen"})"},
        {QStringLiteral("/q\"b\\s"), R"({"path":"/q\"b\\s"})"},
        {QStringLiteral("/\U0001F4B0"), R"({"path":"/\ud83d\udcb0"})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DropBoxApiArg(QJsonObject{{QStringLiteral("path"), c.path}}), c.header) << c.path.toStdString();
}

TEST(CloudFileStampTest, OnlyFourteenDigitsOfAValidMomentStamp)
{
    // The stamp is year, month, day, hour, minute and second, so 20240131235958 is 31 January
    // 2024, 23:59:58. Text after the fourteen digits does not matter, as in "_2". The name
    // starting with a minus has fourteen characters before the dot but only thirteen digits, so
    // counting characters would not be enough.
    const struct {
        const char* name;
        QDateTime stamp;  // invalid: none
    } cases[] = {
        {"20240131235958.pw_sync_1", QDateTime(QDate(2024, 1, 31), QTime(23, 59, 58))},
        {"20240131235958_2.pw_sync_1", QDateTime(QDate(2024, 1, 31), QTime(23, 59, 58))},
        {"2024013123595.pw_sync_1", {}},   // 13 digits
        {"20241331120000.pw_sync_1", {}},  // month 13
        {"-0240131235958.pw_sync_1", {}},
        {"Coins.pw_sync_0", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const std::optional<QDateTime> stamp = CloudFileStamp(QString::fromLatin1(c.name));
        EXPECT_EQ(stamp.has_value(), c.stamp.isValid()) << c.name;
        // Reads the value only if there is one; a mismatch has already been reported by the check
        // above.
        if (stamp && c.stamp.isValid()) {
            EXPECT_EQ(*stamp, c.stamp) << c.name;
        }
    }
}

// ---- the listing

class CloudListingTest : public CloudTest
{
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        // Prepares the two lists before the first load; load() fills these same lists each time.
        CreateCloudFileLists(files, databases);
    }
    // Without an identity no database is left out. The callback only counts, and the count runs on
    // over several loads, so a test that loads repeatedly resets it.
    bool load(const QString& AOwnGuid = QString())
    {
        return LoadCloudFileList(files, databases, AOwnGuid, [this] { ++notConnected; });
    }
    // Sorted, so the comparison does not depend on the order of the rows. The walk leaves the list
    // at its end: locate a row again before reading fields.
    QStringList databaseGuids()
    {
        QStringList out;
        for (databases.first(); !databases.eof(); databases.next())
            out << databases.fieldByName(QStringLiteral("DatabaseGUID")).asString();
        out.sort();
        return out;
    }
    // Moves the file list to the row found; the fieldByName calls after it read that row.
    bool findFile(const QString& AName) { return files.locate(QStringLiteral("FileName"), AName); }

    MemDataSet files;
    MemDataSet databases;
    int notConnected = 0;
};

// A missing root folder counts as an empty cloud, not as a failure: the load creates it and
// succeeds.
TEST_F(CloudListingTest, AMissingRootIsCreatedAndListsNothing)
{
    ASSERT_FALSE(cloud->exists(QLatin1String(CloudSynchroRootFolder)));
    EXPECT_TRUE(load());
    EXPECT_TRUE(cloud->exists(QLatin1String(CloudSynchroRootFolder)));
    EXPECT_EQ(files.recordCount(), 0);
    EXPECT_EQ(databases.recordCount(), 0);
}

TEST_F(CloudListingTest, ListsEveryFileOverManyPages)
{
    const QString folder = DatabaseFolder(QLatin1String(GuidA), QStringLiteral("Coins"));
    // The number is padded to four digits, so i = 7 gives 20240101120007 and all names differ. Not
    // every one is a valid moment (i = 60 would be second 60), but only the rows are counted here.
    for (int i = 0; i < 1200; ++i)
        cloud->putFile(folder + QStringLiteral("/2024010112%1.pw_sync_1").arg(i, 4, 10, QLatin1Char('0')), "x");
    cloud->setPageSize(500);
    ASSERT_TRUE(load());
    EXPECT_EQ(files.recordCount(), 1200);
    // 1200 files at 500 a page are 500, 500 and 200: the first request and two continuations.
    EXPECT_EQ(cloud->server().requestCount(QStringLiteral("/2/files/list_folder/continue")), 2);
    EXPECT_EQ(databases.recordCount(), 1);
}

TEST_F(CloudListingTest, BuildsTheFileAndDatabaseRows)
{
    const QString a = DatabaseFolder(QLatin1String(GuidA), QStringLiteral("Coins"));
    const QString b = DatabaseFolder(QLatin1String(GuidB), QStringLiteral("Banknotes"));
    cloud->putFile(a + QStringLiteral("/20240105100000.pw_sync_1"), "x");
    // Neither the first nor the last file added, so taking the date from either end of the list
    // would not pass.
    cloud->putFile(a + QStringLiteral("/20240301093000.pw_sync_0"), "x");  // the later stamp
    cloud->putFile(a + QStringLiteral("/20231201000000.pw_sync_2"), "x");
    cloud->putFile(a + QStringLiteral("/DESK-1 - Linux.pw_sync_A"), "x");
    cloud->putFile(b + QStringLiteral("/notes.txt"), "x");                  // no stamp
    cloud->makeFolder(DatabaseFolder(QLatin1String(GuidC), QStringLiteral("Empty")));
    ASSERT_TRUE(load());

    EXPECT_EQ(files.recordCount(), 5);
    ASSERT_TRUE(findFile(QStringLiteral("20240301093000.pw_sync_0")));
    EXPECT_EQ(files.fieldByName(QStringLiteral("DatabaseName")).asString(), QStringLiteral("Coins"));
    EXPECT_EQ(files.fieldByName(QStringLiteral("DatabaseGUID")).asString(), QLatin1String(GuidA));
    // The path is the folder alone; a download has to append a slash and the file name.
    EXPECT_EQ(files.fieldByName(QStringLiteral("FilePath")).asString(), a);
    EXPECT_EQ(files.fieldByName(QStringLiteral("FileExt")).asString(), QStringLiteral(".pw_sync_0"));
    EXPECT_EQ(files.fieldByName(QStringLiteral("SynchroDateTemp")).asString(), QStringLiteral("20240301093000"));
    ASSERT_TRUE(findFile(QStringLiteral("notes.txt")));
    EXPECT_EQ(files.fieldByName(QStringLiteral("SynchroDateTemp")).asString(), QString());
    EXPECT_TRUE(files.fieldByName(QStringLiteral("SynchroDate")).isNull());
    ASSERT_TRUE(findFile(QStringLiteral("DESK-1 - Linux.pw_sync_A")));
    EXPECT_TRUE(files.fieldByName(QStringLiteral("SynchroDate")).isNull());

    // The empty folder adds no database.
    EXPECT_EQ(databaseGuids(), (QStringList{QLatin1String(GuidA), QLatin1String(GuidB)}));
    ASSERT_TRUE(databases.locate(QStringLiteral("DatabaseGUID"), QLatin1String(GuidA)));
    // The database takes the latest stamp of its files, here 1 March 2024, 9:30, ahead of those
    // from December and January.
    EXPECT_EQ(databases.fieldByName(QStringLiteral("SynchroDate")).asDateTime(),
              QDateTime(QDate(2024, 3, 1), QTime(9, 30, 0)));
    // The source is the name of the .pw_sync_A file without its extension; a database without such
    // a file has an empty source.
    EXPECT_EQ(databases.fieldByName(QStringLiteral("Source")).asString(), QStringLiteral("DESK-1 - Linux"));
    ASSERT_TRUE(databases.locate(QStringLiteral("DatabaseGUID"), QLatin1String(GuidB)));
    EXPECT_TRUE(databases.fieldByName(QStringLiteral("SynchroDate")).isNull());
    EXPECT_EQ(databases.fieldByName(QStringLiteral("Source")).asString(), QString());
}

TEST_F(CloudListingTest, TheWizardLeavesTheOpenDatabaseOutTheManagerKeepsIt)
{
    cloud->putFile(DatabaseFolder(QLatin1String(GuidA), QStringLiteral("Own")) + QStringLiteral("/20240101000000.pw_sync_1"), "x");
    cloud->putFile(DatabaseFolder(QLatin1String(GuidB), QStringLiteral("Other")) + QStringLiteral("/20240101000000.pw_sync_1"), "x");
    // The identity passed is left out of the database list only.
    ASSERT_TRUE(load(QLatin1String(GuidA)));
    EXPECT_EQ(databaseGuids(), QStringList{QLatin1String(GuidB)});
    EXPECT_EQ(files.recordCount(), 2);  // the own files stay in the file list
    ASSERT_TRUE(load());
    EXPECT_EQ(databaseGuids(), (QStringList{QLatin1String(GuidA), QLatin1String(GuidB)}));
}

TEST_F(CloudListingTest, FailuresLeaveTheListsEmpty)
{
    cloud->putFile(DatabaseFolder(QLatin1String(GuidA), QStringLiteral("Coins")) + QStringLiteral("/20240101000000.pw_sync_1"), "x");
    const struct {
        FakeDropBox::Fault fault;
        int notConnected;
    } cases[] = {
        {FakeDropBox::Fault::TokenMalformed, 1},
        {FakeDropBox::Fault::Unauthorized, 1},
        {FakeDropBox::Fault::ServerError, 0},
    };
    for (const auto& c : cases) {
        // A successful load comes first in each round, so the lists hold rows and their emptiness
        // afterwards is due to the failed load.
        ASSERT_TRUE(load());
        notConnected = 0;
        cloud->setFault(c.fault);
        EXPECT_FALSE(load()) << int(c.fault);
        // Only a refused token reports the connection as lost; a server error fails the load
        // without the callback.
        EXPECT_EQ(notConnected, c.notConnected) << int(c.fault);
        EXPECT_EQ(files.recordCount(), 0);
        EXPECT_EQ(databases.recordCount(), 0);
        // The next round starts with a load that must succeed.
        cloud->setFault(FakeDropBox::Fault::None);
    }
}

TEST_F(CloudListingTest, ADatabaseWithQuotesBackslashAndAccentsTravelsUnchanged)
{
    // The name also contains blanks, so only the blank right after the identity may separate the
    // two.
    const QString name = QStringLiteral("Jörg's \"Münzen\" C:\\Ærø");
    const QString folder = DatabaseFolder(QLatin1String(GuidA), name);
    const QString fileName = QStringLiteral("20240101120000.pw_sync_1");
    writeLocal(tempPath(fileName), "records");
    ASSERT_EQ(DropBoxUploadFile(tempPath(fileName), folder + QLatin1Char('/') + fileName), QLatin1String(CloudStatusOk));
    EXPECT_EQ(cloud->fileContent(folder + QLatin1Char('/') + fileName), "records");
    // HTTP headers are no place for raw accents, so each character must be printable ASCII. A
    // request without this header gives an empty value and passes the loop unchecked.
    for (const auto& r : cloud->server().requests())
        for (const char c : r.headers.value("dropbox-api-arg"))
            EXPECT_TRUE(c >= 0x20 && c < 0x7f);

    ASSERT_TRUE(load());
    ASSERT_EQ(databases.recordCount(), 1);
    EXPECT_EQ(databases.fieldByName(QStringLiteral("DatabaseName")).asString(), name);
    ASSERT_TRUE(findFile(fileName));
    EXPECT_EQ(files.fieldByName(QStringLiteral("FilePath")).asString(), folder);

    const QString back = tempPath(QStringLiteral("back.pw_sync_1"));
    // Uses the path as the listing returned it, which closes the circle: upload, list, download.
    ASSERT_EQ(DropBoxDownloadFile(files.fieldByName(QStringLiteral("FilePath")).asString() + QLatin1Char('/') + fileName, back),
              QLatin1String(CloudStatusOk));
    EXPECT_EQ(readLocal(back), "records");
}
