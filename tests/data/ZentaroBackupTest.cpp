/*
 * Runs backup, restore and shrink of a collection database against real files in a temporary
 * folder. The path tests call the name builders alone; the others create a database, take its
 * fingerprint (row count and content hash per user table), run the operation and compare
 * fingerprints or raw bytes afterwards. Callbacks handed to the operations record progress and
 * count swaps, which tells whether the database file was reached at all. Folder listings reveal
 * leftovers. A connection kept in a variable named open stands for a database in use and blocks a
 * restore until it is reset.
 */
#include "ZentaroBackupTestSupport.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// One row of the path table. The extension carries its own dot, and expected is the complete path,
// so a doubled or missing delimiter fails the comparison.
struct PathCase
{
    const char* folder;
    const char* database;
    const char* extension;
    const char* expected;
};

} // namespace

TEST(ZentaroBackupPaths, BackupFileHasOneDelimiterBeforeTheName)
{
    // Just the last suffix is exchanged: my.coins.fdb with .fbk gives my.coins.fbk. A folder that
    // already ends in a slash or a backslash gets no second delimiter, and the root folder gives
    // /my.coins.fbk.
    const PathCase cases[] = {
        {"/data/backups", "coins.fdb", ".brwbk", "/data/backups/coins.brwbk"},
        {"/data/backups/", "coins.fdb", ".brwbk", "/data/backups/coins.brwbk"},
        {"b", "coins.fdb", ".fbk", "b/coins.fbk"},
        {"b/", "coins.fdb", ".fbk", "b/coins.fbk"},
        {"/", "my.coins.fdb", ".fbk", "/my.coins.fbk"},
        {"C:\\Backup\\", "Dad's coins.fdb", ".brwbk", "C:\\Backup\\Dad's coins.brwbk"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BackupFilePath(QString::fromUtf8(c.folder), QString::fromUtf8(c.database), QString::fromUtf8(c.extension)),
                  QString::fromUtf8(c.expected))
            << c.folder;
}

TEST(ZentaroBackupPaths, ShrinkBackupBesideTheDatabaseWithAGuid)
{
    const QString path = ShrinkBackupPath(QStringLiteral("/data/My Coins.fdb"));
    // The GUID part is 36 characters of upper-case hex digits and dashes, without braces.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^/data/My Coins_[0-9A-F-]{36}\\.fbk$")).match(path).hasMatch()) << path.toStdString();
    // The same input must give a new name on each call, so two shrinks of one database do not
    // share a backup file.
    EXPECT_NE(path, ShrinkBackupPath(QStringLiteral("/data/My Coins.fdb")));
}

TEST_F(BackupTest, ZipBackupRoundTripGivesTheSameContent)
{
    const QString db = databaseWithItems();
    const QStringList before = fingerprint(db);
    // The database stays open while the archive is written.
    auto open = attach(db);
    open->execute(QStringLiteral("UPDATE CON_COLLECTION SET SERIES = 'open' WHERE ID = (SELECT MIN(ID) FROM CON_COLLECTION)"));
    // The fingerprint is read over a second connection, so the inequality below also shows that
    // the update is visible outside the connection that made it. This state, not the one in
    // before, is what the archive has to hold.
    const QStringList withChange = fingerprint(db);
    ASSERT_NE(before, withChange);

    QDir().mkpath(tempPath(QStringLiteral("backups")));
    const QString archive = BackupFilePath(tempPath(QStringLiteral("backups")), QStringLiteral("coins.fdb"), QStringLiteral(".brwbk"));
    QList<int> percents;
    CreateZipBackup(TDMZentaro::ConnectParamsFor(db), archive, [&](int p) { percents << p; });
    // Has to be closed before the restore further down, which refuses to replace a database that
    // is in use.
    open.reset();

    // The entry keeps the name of the database file, although the archive itself is called
    // coins.brwbk.
    EXPECT_EQ(zipEntries(archive), QStringList{QStringLiteral("coins.fdb")});
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_EQ(percents.last(), 100);
    // Equal neighbours are allowed: 0, 50, 50, 100 passes, while a step back such as 50, 40 fails.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(filesBelow(tempPath(QStringLiteral("backups"))), QStringList{QStringLiteral("coins.brwbk")});

    // Change everything, then restore: the content of the moment of the backup comes back.
    execIn(db, QStringLiteral("DELETE FROM CON_COLLECTION"));
    // Without a visible change here, a restore that did nothing would pass the comparison below.
    ASSERT_NE(fingerprint(db), withChange);
    int swaps = 0;
    RestoreZipBackup(archive, TDMZentaro::ConnectParamsFor(db), [&] { ++swaps; });
    EXPECT_EQ(swaps, 1);
    EXPECT_EQ(fingerprint(db), withChange);
    // Nothing left of the work: no working folder, no moved-aside file.
    EXPECT_EQ(filesBelow(QFileInfo(db).absolutePath()).filter(QStringLiteral("(")), QStringList());
}

TEST_F(BackupTest, ZipRestoreUsesTheOpenDatabaseNameWhateverTheArchiveHolds)
{
    const QString source = databaseWithItems(QStringLiteral("other name.fdb"), 3);
    const QString archive = tempPath(QStringLiteral("x.brwbk"));
    CreateZipBackup(TDMZentaro::ConnectParamsFor(source), archive);
    EXPECT_EQ(zipEntries(archive), QStringList{QStringLiteral("other name.fdb")});

    const QString db = newDatabase(QStringLiteral("sub/Dad's coins.fdb"));
    RestoreZipBackup(archive, TDMZentaro::ConnectParamsFor(db));
    EXPECT_EQ(fingerprint(db), fingerprint(source));
    // The exact listing shows that the entry name from the archive never reaches the target
    // folder; the restored file takes the name from the connection parameters.
    EXPECT_EQ(filesBelow(tempPath(QStringLiteral("sub"))), QStringList{QStringLiteral("Dad's coins.fdb")});
}

TEST_F(BackupTest, BadArchivesAreRefusedAndTheDatabaseStays)
{
    const QString db = databaseWithItems(QStringLiteral("coins.fdb"), 5);
    const QString good = tempPath(QStringLiteral("good.brwbk"));
    CreateZipBackup(TDMZentaro::ConnectParamsFor(db), good);
    const QByteArray goodBytes = readFile(good);
    // Serves twice: as the state the database must keep byte for byte, and as valid content for
    // the handwritten archives, so that in the folder cases the entry names are the fault.
    const QByteArray dbBytes = readFile(db);

    // A database file of the older on-disk structure: major version 11 in the header page.
    QByteArray oldFormat = dbBytes;
    // Writing detaches the copy, so dbBytes stays as read. Apart from these two bytes the file is
    // still a real database.
    oldFormat[18] = char(11);
    oldFormat[19] = char(0x80);

    struct Case
    {
        const char* name;
        std::function<void(const QString&)> make;
        const char* message;  // a part of the error text
    };
    // The cases go from the container to its content: unreadable archive, entry names, then the
    // database itself. In the case with two entries a good database comes first, so accepting an
    // archive after looking at its first entry would fail.
    const Case cases[] = {
        {"truncated", [&](const QString& p) { writeFile(p, goodBytes.left(goodBytes.size() / 2)); }, "cannot be read"},
        {"damaged data",
         [&](const QString& p) {
             QByteArray bytes = goodBytes;
             // Flips a byte at 200, 297, 394 and so on. The end of the archive, where zip keeps
             // its directory, stays intact, so the archive still opens and the damage shows up
             // when the entry is read.
             for (int i = 200; i < bytes.size() - 400; i += 97)
                 bytes[i] = char(bytes[i] ^ 0x5A);
             writeFile(p, bytes);
         },
         "damaged"},
        {"not a zip", [&](const QString& p) { writeFile(p, QByteArray("just some text").repeated(100)); }, "cannot be read"},
        {"no entries", [&](const QString& p) { writeZip(p, {}); }, "holds no database"},
        {"parent folder entry", [&](const QString& p) { writeZip(p, {{"../x", dbBytes}}); }, "with a folder"},
        {"absolute entry", [&](const QString& p) { writeZip(p, {{"/tmp/x.fdb", dbBytes}}); }, "with a folder"},
        {"folder entry after the database", [&](const QString& p) { writeZip(p, {{"coins.fdb", dbBytes}, {"a/../../y", "y"}}); },
         "with a folder"},
        {"not a database", [&](const QString& p) { writeZip(p, {{"coins.fdb", QByteArray(65536, 'x')}}); }, "usable collection"},
        {"older format", [&](const QString& p) { writeZip(p, {{"coins.fdb", oldFormat}}); }, "*.fbk"},
    };
    const QString archive = tempPath(QStringLiteral("work/bad.brwbk"));
    QDir().mkpath(tempPath(QStringLiteral("work")));
    // The archive exists before the listing is taken. Each case overwrites this same path, so the
    // listing stays comparable.
    writeFile(archive, "");
    const QStringList files = filesBelow(tempDir());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(archive);
        bool swapped = false;
        try {
            RestoreZipBackup(archive, TDMZentaro::ConnectParamsFor(db), [&] { swapped = true; });
            ADD_FAILURE() << "restored from " << c.name;
        } catch (const EError& e) {
            // Comparing part of the message makes sure that each archive is refused for its own
            // reason and not by an earlier check.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
        EXPECT_FALSE(swapped);
        EXPECT_EQ(readFile(db), dbBytes);
        // Nothing written beside the database or outside the working folder.
        EXPECT_EQ(filesBelow(tempDir()), files) << filesBelow(tempDir()).join(u' ').toStdString();
        // The listing above ends at the temporary folder, so a file one level higher has to be
        // looked for by name.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(tempDir()).absolutePath() + QStringLiteral("/x")));
    }
    EXPECT_EQ(attach(db)->queryValue(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")).toInt(), 5);
}

TEST_F(BackupTest, ZipRestoreRefusesWhileTheDatabaseIsInUse)
{
    const QString db = databaseWithItems(QStringLiteral("coins.fdb"), 2);
    const QString archive = tempPath(QStringLiteral("b.brwbk"));
    CreateZipBackup(TDMZentaro::ConnectParamsFor(db), archive);
    auto open = attach(db);
    open->execute(QStringLiteral("DELETE FROM CON_COLLECTION"));
    EXPECT_THROW(RestoreZipBackup(archive, TDMZentaro::ConnectParamsFor(db)), EError);
    // The archive holds 2 rows and the open connection has deleted them. A count of 0 means its
    // file was left in place; 2 would mean the backup had replaced it.
    EXPECT_EQ(open->queryValue(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")).toInt(), 0);
    EXPECT_EQ(filesBelow(tempDir()).filter(QStringLiteral("(")), QStringList());
}

TEST_F(BackupTest, ServerBackupRestoreRoundTripAndBadBackups)
{
    const QString db = databaseWithItems(QStringLiteral("coins.fdb"), 10);
    const QStringList before = fingerprint(db);
    const QString fbk = tempPath(QStringLiteral("coins.fbk"));
    fb::backupDatabase(TDMZentaro::ConnectParamsFor(db), fbk);
    execIn(db, QStringLiteral("DELETE FROM CON_COLLECTION"));

    QStringList lines;
    int swaps = 0;
    RestoreServerBackup(fbk, TDMZentaro::ConnectParamsFor(db), [&](const QString& l) { lines << l; }, [&] { ++swaps; });
    EXPECT_EQ(swaps, 1);
    EXPECT_FALSE(lines.isEmpty());
    EXPECT_EQ(fingerprint(db), before);
    const QStringList files = filesBelow(tempDir());
    // The sorted listing holds the backup and the database and no third file carrying the name.
    EXPECT_EQ(files.filter(QStringLiteral("coins")), (QStringList{QStringLiteral("coins.fbk"), QStringLiteral("coins.fdb")}));

    // A damaged backup: refused before anything is swapped; the database stays.
    QByteArray bytes = readFile(fbk);
    // Keeping the first third leaves a file that begins like a real backup and ends too early.
    writeFile(fbk, bytes.left(bytes.size() / 3));
    const QByteArray dbBytes = readFile(db);
    bool swapped = false;
    EXPECT_THROW(RestoreServerBackup(fbk, TDMZentaro::ConnectParamsFor(db), {}, [&] { swapped = true; }), EError);
    EXPECT_FALSE(swapped);
    EXPECT_EQ(readFile(db), dbBytes);
    // The cut backup was written under its old name, so the listing taken after the good restore
    // still applies.
    EXPECT_EQ(filesBelow(tempDir()), files);
    EXPECT_THROW(RestoreServerBackup(tempPath(QStringLiteral("missing.fbk")), TDMZentaro::ConnectParamsFor(db)), EError);
}

TEST_F(BackupTest, ShrinkKeepsEveryRowAndLeavesNoTemporaryFile)
{
    const QString db = databaseWithItems(QStringLiteral("coins.fdb"), 60);
    // Free space to give back: rows written and deleted.
    execIn(db, QStringLiteral("INSERT INTO CON_COLLECTION (NAME, NOTE) SELECT NAME, NOTE FROM CON_COLLECTION"));
    // Keeps the first 60 rows if the IDs run without gaps: with a lowest ID of 1, rows 1 to 60
    // stay and the copies from 61 to 120 go.
    execIn(db, QStringLiteral("DELETE FROM CON_COLLECTION WHERE ID > (SELECT MIN(ID) + 59 FROM CON_COLLECTION)"));
    const QStringList before = fingerprint(db);
    const qint64 sizeBefore = QFileInfo(db).size();

    QList<ShrinkStep> steps;
    int closed = 0;
    ShrinkDatabase(TDMZentaro::ConnectParamsFor(db), [&](ShrinkStep s) { steps << s; }, [&] { ++closed; });
    EXPECT_EQ(closed, 1);
    // Comparing the whole list fixes the order and rules out a missing or repeated step.
    EXPECT_EQ(steps, (QList<ShrinkStep>{ShrinkStep::CreatingBackup, ShrinkStep::BackupCreated, ShrinkStep::Shrinking,
                                        ShrinkStep::DeletingTemporaryFiles, ShrinkStep::Done}));
    EXPECT_EQ(fingerprint(db), before);
    // Equal size is accepted, as the shrink is only required not to enlarge the file.
    EXPECT_LE(QFileInfo(db).size(), sizeBefore);
    // A name from ShrinkBackupPath starts with the database name, so this filter would catch a
    // backup left behind.
    EXPECT_EQ(filesBelow(tempDir()).filter(QStringLiteral("coins")), QStringList{QStringLiteral("coins.fdb")});
}

TEST_F(BackupTest, ShrinkThatFailsKeepsTheDatabase)
{
    const QString db = databaseWithItems(QStringLiteral("coins.fdb"), 3);
    const QStringList before = fingerprint(db);
    // A connection that stays open: the restore refuses to replace a file in use.
    auto open = attach(db);
    EXPECT_THROW(ShrinkDatabase(TDMZentaro::ConnectParamsFor(db)), EError);
    // The connection that blocked the shrink still reads its 3 rows.
    EXPECT_EQ(open->queryValue(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")).toInt(), 3);
    open.reset();
    EXPECT_EQ(fingerprint(db), before);
    // The failed run has to remove its temporary backup too.
    EXPECT_EQ(filesBelow(tempDir()).filter(QStringLiteral("coins")), QStringList{QStringLiteral("coins.fdb")});
}
