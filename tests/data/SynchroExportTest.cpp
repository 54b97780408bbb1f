// The export of changed rows into synchronisation files: the files of a small collection against
// golden files, the paging of the items, the stamp, which rows travel, the resetting of the
// marks, cancelling and failures.

#include "DataBaseTestSupport.h"

#include "data/ZentaroSynchroExport.h"
#include "data/ZentaroSynchroFile.h"
#include "data/ZentaroSynchroState.h"
#include "fakes/FakeSntpServer.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxSettings.h"

#include <QGuiApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Records what the export shows; cancels before the item numbered cancelAtItem (from 1).
class RecordingSink : public TSynchroExportSink
{
public:
    void setProgressMaximum(int AMaximum) override { maximum = AMaximum; }
    void setProgressPosition(int APosition) override { position = APosition; }
    // Every step moves the position, but only steps taken while records are exported count as
    // items.
    void stepProgress() override
    {
        ++position;
        if (inRecords)
            ++items;
    }
    void setCaption(const QString& ACaption) override
    {
        captions << ACaption;
        // The caption is the only sign of the phase. If the export changes this text, items stays
        // 0 and cancelAtItem no longer has an effect; any other caption ends the phase.
        inRecords = ACaption == QStringLiteral("Exporting Records...");
    }
    // items counts finished items, so items + 1 is the one about to start. With cancelAtItem = 120
    // the answer turns true once 119 are done.
    bool canceled() const override { return cancelAtItem > 0 && inRecords && items + 1 >= cancelAtItem; }
    void processEvents() override {}

    int maximum = 0;
    int position = 0;
    int items = 0;
    // 0 means that the export is never cancelled.
    int cancelAtItem = 0;
    // Normally set by setCaption(); a test may set it beforehand to have canceled() answer true
    // from the very first question.
    bool inRecords = false;
    QStringList captions;
};

// Pins down everything of the surroundings that ends up in the files: application and computer
// names, time zone and locale. All of these are global to the process, so SetUp saves or replaces
// them and TearDown puts them back for the tests that follow.
class SynchroExportTest : public NewDatabaseTest
{
protected:
    void SetUp() override
    {
        // Goes first, because att is used further down.
        NewDatabaseTest::SetUp();
        // A copy of the whole settings object, so TearDown can restore it in one assignment
        // whatever a test changes.
        m_saved = *Settings;
        Settings->ApplicationID = QStringLiteral("2");
        Settings->AppVersion = QStringLiteral("7020");
        // Computer and system name make up the name of the source file, "BENCH-PC -
        // Linux.pw_sync_A".
        Settings->ComputerName = QStringLiteral("BENCH-PC");
        Settings->OSName = QStringLiteral("Linux");
        m_title = QGuiApplication::applicationDisplayName();
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Zentaro 2023"));
        // qgetenv returns a null array for an unset variable and an empty one for a variable set
        // to nothing. TearDown relies on that difference.
        m_tz = qgetenv("TZ");
        qputenv("TZ", "UTC");
        // The C library reads TZ again only when told to; without this call the old zone could
        // stay in use.
        tzset();
        // Keeps number and date formatting independent of the machine's language.
        QLocale::setDefault(QLocale::c());
        // Nothing marked to begin with.
        SetSynchroFlags(*att, true);
        // The export writes into this folder, so it has to exist before a test starts.
        QDir().mkpath(work());
    }
    void TearDown() override
    {
        *Settings = m_saved;
        QGuiApplication::setApplicationDisplayName(m_title);
        if (m_tz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_tz);
        // Needed again after TZ has been put back, for the same reason as in SetUp.
        tzset();
        QLocale::setDefault(QLocale::system());
        // The base class comes last, in reverse order of SetUp.
        NewDatabaseTest::TearDown();
    }

    QString work() const { return tempPath(QStringLiteral("SynchoTemp")); }

    // Takes the options by value, so neither the folder nor the count filled in here reaches the
    // caller. A test that reuses its options gets a fresh count with every export.
    TSynchroExportResult exportAll(TSynchroExportOptions options, RecordingSink* sink = nullptr)
    {
        // Serves as the sink when the test does not pass one; it never cancels.
        RecordingSink own;
        // Overwrites whatever folder the caller set. A test that needs another folder has to call
        // ExportSynchroFiles itself.
        options.workFolder = work();
        // Counted only when records are asked for and the test gave no number of its own.
        if (options.records && options.recordCount == 0)
            options.recordCount = GetSynchroRecordCount(*att, options.addImages);
        return ExportSynchroFiles(*att, options, sink ? *sink : own);
    }

    // Switches on lookups, records and the delete log. Additional pictures stay as they are by
    // default, and a test that wants them sets addImages itself.
    static TSynchroExportOptions everything()
    {
        TSynchroExportOptions o;
        o.lookups = o.records = o.deleteLog = true;
        return o;
    }

    // Plain items 1..n, each marked.
    void addItems(int n)
    {
        // One transaction for all rows, handed to each insert; other transactions see the items
        // only after the commit.
        auto tx = att->startTransaction(fb::TxMode::ReadWrite);
        for (int i = 1; i <= n; ++i)
            att->execute(QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME, UNIQUE_GUID, SYNC) VALUES (?, ?, ?, 1)"),
                         {i, QStringLiteral("Item %1").arg(i), QStringLiteral("{ITEM-%1}").arg(i)}, tx.get());
        tx->commit();
    }

    // The collection of the golden files: items with every section, an item without keywords,
    // a catalog item with a catalog front and a scanned back, a status group with members, a
    // person, a logged deletion.
    void fillGoldenCollection()
    {
        // Rows that others refer to come first: country, keyword, person and statuses before the
        // items, and each item before its child rows. The values cover awkward cases: quotes in a
        // name, blanks around a text, a NULL phone, a mintage of 5000000000 that does not fit 32
        // bits, and 29 February. The pictures are inserted against their POS order, so that
        // sorting by ID or by insertion gives a different result from sorting by POS.
        const char* const statements[] = {
            "INSERT INTO CON_COUNTRY (ID, UNIQUE_GUID, NAME, UNIQUE_NUMBER, SYS, SYNC) VALUES (9001, "
            "'{C0000000-0000-0000-0000-000000000001}', 'Ærø Island', 77, 0, 1)",
            "INSERT INTO CON_KEYWORDS (ID, UNIQUE_GUID, NAME, SYS, SYNC) VALUES (9001, "
            "'{K0000000-0000-0000-0000-000000000001}', 'Ships', 0, 1)",
            "INSERT INTO CON_PEOPLE (ID, UNIQUE_GUID, NAME, ADDRESS, PHONE, EMAIL, NOTE, SYNC) VALUES (9001, "
            "'{P0000000-0000-0000-0000-000000000001}', 'Dealer Dan', 'Harbour 1', NULL, 'dan@example.org', '  ', 1)",
            "INSERT INTO CON_STATUS (ID, UNIQUE_GUID, NAME, GROUP_ID, IS_GROUP, COLOR_INDEX, POS, SYS, SYNC) VALUES "
            "(9001, '{S0000000-0000-0000-0000-000000000001}', 'Albums', NULL, 1, -1, 7, 0, 1)",
            "INSERT INTO CON_STATUS (ID, UNIQUE_GUID, NAME, GROUP_ID, IS_GROUP, COLOR_INDEX, POS, SYS, SYNC) VALUES "
            "(9002, '{S0000000-0000-0000-0000-000000000002}', 'Red album', 9001, 0, 3, 1, 0, 1)",
            "INSERT INTO CON_STATUS (ID, UNIQUE_GUID, NAME, GROUP_ID, IS_GROUP, COLOR_INDEX, POS, SYS, SYNC) VALUES "
            "(9003, '{S0000000-0000-0000-0000-000000000003}', 'Blue album', 9001, 0, NULL, 2, 0, 1)",
            // An own item with every section.
            "INSERT INTO CON_COLLECTION (ID, UNIQUE_GUID, SYNC, NAME, NAME_SORT, COU_ID, COU_NAME, ISSUED_YEAR, "
            "DENOMINATION, DENOMINATION_SORT, MINTAGE, FIRST_ISSUED_DATE, CATALOG_NUMBER_2, COMPOSITION_SILVER, "
            "DESCRIPTION) VALUES (1, '{I0000000-0000-0000-0000-000000000001}', 1, 'Krone \"1\"', 'Krone', 9001, "
            "'Ærø Island', 1875, '1 Krone', 1.25, 5000000000, '1875-06-01', 'KM 7', 900, ' spaced ')",
            "INSERT INTO CON_COL_KEY_LINK (ID, UNIQUE_GUID, KEY_ID, COL_ID, SYNC) VALUES (9001, '{L1}', 9001, 1, 0)",
            "INSERT INTO CON_COL_STA_LINK (ID, UNIQUE_GUID, COL_ID, STA_ID, SYNC) VALUES (9001, '{T1}', 1, 9002, NULL)",
            "INSERT INTO CON_COLLECTION_QUANTITES (ID, UNIQUE_GUID, COL_ID, CON_ID, CONDITION, QUANTITY_HAVE, "
            "VALUE_SELL, NOTE, SYNC) VALUES (9001, '{Q1}', 1, 1, 'Fine', 2, 12.5, NULL, 1)",
            "INSERT INTO CON_COLLECTION_PURCHASES (ID, UNIQUE_GUID, COL_ID, PURCHASE_DATE, PURCHASE_VALUE, "
            "PURCHASE_QUANTITY, PURCHASE_SUM, PEO_ID, CON_ID, SYNC) VALUES (9001, '{U1}', 1, '2020-02-29', 3.75, 2, "
            "7.5, 9001, 1, 0)",
            "INSERT INTO CON_COLLECTION_SALES (ID, UNIQUE_GUID, COL_ID, SALE_DATE, SALE_VALUE, SALE_QUANTITY, "
            "SALE_SUM, PEO_ID, SYNC) VALUES (9001, '{E1}', 1, NULL, NULL, 1, NULL, NULL, 0)",
            "INSERT INTO CON_IMAGE (ID, UNIQUE_GUID, NAME, COL_ID, NOTES, PRIMAR, COLNECT_ADD, IMAGE, POS, SYNC) "
            "VALUES (9002, '{M2}', 'Edge', 1, NULL, 0, 0, x'0102', 2, 0)",
            "INSERT INTO CON_IMAGE (ID, UNIQUE_GUID, NAME, COL_ID, NOTES, PRIMAR, COLNECT_ADD, IMAGE, POS, SYNC) "
            "VALUES (9001, '{M1}', 'Box', 1, 'lid', 1, 1, x'FFD8FF', 1, 0)",
            // An item without keywords or other child rows.
            "INSERT INTO CON_COLLECTION (ID, UNIQUE_GUID, SYNC, NAME) VALUES (2, '{I0000000-0000-0000-0000-000000000002}', "
            "1, 'Bare')",
            // A catalog item: the front picture came from the catalog, the back was scanned.
            "INSERT INTO CON_COLLECTION (ID, UNIQUE_GUID, SYNC, NAME, UNIQUE_NUMBER, COLNECT_IMAGE_FRONT_EXISTS, "
            "COLNECT_IMAGE_BACK_EXISTS, IMAGE_FRONT_LARGE, IMAGE_BACK_LARGE) VALUES (3, "
            "'{I0000000-0000-0000-0000-000000000003}', 1, 'Catalog coin', 123456, 1, 0, x'AAAA', x'BBBB')",
            "INSERT INTO CON_SYNC_DELETE_LOG (RECORD_UNIQUE_GUID, TABLE_NAME) VALUES ('{GONE}', 'CON_COLLECTION')",
        };
        // The literals are UTF-8 because of the Ærø in them; reading them as Latin-1 would store
        // wrong letters.
        for (const char* sql : statements)
            att->execute(QString::fromUtf8(sql));
    }

    // The folder in the source tree, fixed when the tests are built, so the golden files are found
    // from any working directory.
    static QString goldenFolder() { return QStringLiteral(ZENTARO_TEST_SOURCE_DIR "/synchro"); }

    static QByteArray readAll(const QString& path)
    {
        QFile f(path);
        // An unreadable file yields a text with its path instead of nothing. Two missing files
        // therefore never compare as equal, and the failure message names the path.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<cannot read " + path.toUtf8() + ">");
    }

    // The items of a record file.
    static int itemsIn(const QString& path) { return int(ReadSynchroFileLines(path).size()); }

    TSettings m_saved;
    QString m_title;
    QByteArray m_tz;
};

// The stamp the fake time server gives, as the export writes it.
QString stampOf(const QDateTime& utc)
{
    // Converted to local time first; the fixture sets the zone to UTC, so the clock reading stays
    // the same.
    return DateTimeToCompactText(utc.toLocalTime());
}

} // namespace

TEST_F(SynchroExportTest, TheSmallCollectionGivesTheGoldenFiles)
{
    fillGoldenCollection();
    FakeSntpServer sntp;
    const QDateTime time(QDate(2026, 3, 14), QTime(9, 26, 53, 100), Qt::UTC);
    // Fixes the time the export asks for, which makes the stamp, and with it the file names,
    // predictable.
    sntp.setTime(time);
    TSynchroExportOptions options = everything();
    // Without it the box and edge pictures of item 1 would not be in the record file.
    options.addImages = true;
    const TSynchroExportResult result = exportAll(options);
    ASSERT_FALSE(result.failed) << result.failure.toStdString();
    EXPECT_EQ(result.stamp, stampOf(time));
    const QString base = work() + u'/' + result.stamp + QStringLiteral(" test");
    // The order of the list is part of the check: source file, lookups, records, deletions.
    const QStringList expected = {work() + QStringLiteral("/BENCH-PC - Linux.pw_sync_A"), base + ".pw_sync_0",
                                  base + ".pw_sync_1", base + ".pw_sync_2"};
    ASSERT_EQ(result.files, expected);
    EXPECT_EQ(result.records, 3);
    // One country, one keyword, one person and three statuses.
    EXPECT_EQ(result.lookupRows, 6);

    // Paired by position with result.files, so both lists must keep the same order.
    const char* const golden[] = {"source.pw_sync_A", "lookups.pw_sync_0", "records.pw_sync_1", "deletes.pw_sync_2"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(golden[i]);
        const QByteArray written = readAll(result.files[i]);
        // With this variable set, the golden files are overwritten with the present output. The
        // comparison below then passes by itself, so such a run says nothing about the content;
        // the changed files have to be looked at.
        if (qEnvironmentVariableIsSet("ZENTARO_WRITE_GOLDEN")) {
            QFile out(goldenFolder() + u'/' + QLatin1String(golden[i]));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            // The file is closed at the end of this block, before the comparison opens it again
            // for reading.
            out.write(written);
        }
        EXPECT_EQ(written, readAll(goldenFolder() + u'/' + QLatin1String(golden[i])));
    }
}

TEST_F(SynchroExportTest, TheGoldenFilesReadBackFieldByField)
{
    // Nothing is exported here. The stored files are read directly, so a mistake made alike in
    // writing and reading does not cancel itself out.
    const QString folder = goldenFolder();
    const auto lookups = ReadSynchroLookupRows(ReadSynchroFileLines(folder + QStringLiteral("/lookups.pw_sync_0")));
    QStringList seen;
    for (const TSynchroLookupRow& r : lookups)
        seen << r.section + u':' + r.row.text(1);
    // Sections follow in the order country, keyword, person, status; both groups and members of
    // statuses travel as rows of one section.
    EXPECT_EQ(seen, QStringList({QString::fromUtf8("CON_COUNTRY:Ærø Island"), "CON_KEYWORDS:Ships", "CON_PEOPLE:Dealer Dan",
                                 "CON_STATUS:Albums", "CON_STATUS:Red album", "CON_STATUS:Blue album"}));
    EXPECT_EQ(lookups[2].row.text(3), "Harbour 1");
    // The phone number was NULL and arrives as an empty text, as does the NULL colour index of the
    // blue album below.
    EXPECT_EQ(lookups[2].row.text(4), "");
    EXPECT_EQ(lookups[2].row.text(5), "dan@example.org");
    // The group travels as its GUID and not as the local number 9001, which may mean another row
    // in the partner's database.
    EXPECT_EQ(lookups[4].row.text(3), "{S0000000-0000-0000-0000-000000000001}");
    EXPECT_EQ(lookups[5].row.text(7), "");

    const QList<QByteArray> lines = ReadSynchroFileLines(folder + QStringLiteral("/records.pw_sync_1"));
    ASSERT_EQ(lines.size(), 3);
    // The parser returns an optional: an unusable line gives no value, hence the ASSERT before
    // each first use.
    const auto first = ParseSynchroRecordLine(lines[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->item.count(), 63);
    EXPECT_EQ(first->item.text(0), "{I0000000-0000-0000-0000-000000000001}");
    EXPECT_EQ(first->item.text(1), "1");
    EXPECT_EQ(first->item.text(2), "");
    EXPECT_EQ(first->item.text(4), "Krone \"1\"");
    // The country is named by GUID, followed by its unique number 77.
    EXPECT_EQ(first->item.text(7), "{C0000000-0000-0000-0000-000000000001}");
    EXPECT_EQ(first->item.text(8), "77");
    EXPECT_EQ(first->item.text(14), "1.25");
    EXPECT_EQ(first->item.text(16), "5000000000");
    // A date is written as digits with the time appended: 1875-06-01 becomes 18750601 and six
    // zeros.
    EXPECT_EQ(first->item.text(23), "18750601000000");
    // Stored as ' spaced '; the blanks at both ends do not travel.
    EXPECT_EQ(first->item.text(48), "spaced");
    EXPECT_EQ(first->item.text(56), "KM 7");
    EXPECT_EQ(first->item.text(60), "900");
    // rows(n) gives the child rows of section n: 1 keywords, 2 statuses, 3 quantities, 4
    // purchases, 5 sales, 6 additional pictures.
    EXPECT_EQ(first->rows(1)[0].text(4), "Ships");
    EXPECT_EQ(first->rows(1)[0].text(1), "0");
    EXPECT_EQ(first->rows(2)[0].text(1), "0");  // an empty mark travels as 0
    EXPECT_EQ(first->rows(2)[0].text(4), "Red album");
    EXPECT_EQ(first->rows(3)[0].text(1), "1");
    EXPECT_EQ(first->rows(3)[0].text(8), "0");   // an empty quantity travels as 0
    EXPECT_EQ(first->rows(3)[0].text(11), "12.5");
    EXPECT_EQ(first->rows(3)[0].text(19), "");
    EXPECT_EQ(first->rows(4)[0].text(4), "20200229000000");
    // The purchase row holds only PEO_ID 9001; the export adds the person's name to it.
    EXPECT_EQ(first->rows(4)[0].text(11), "Dealer Dan");
    // The sale has no date, which gives an empty field and not a zero date.
    EXPECT_EQ(first->rows(5)[0].text(5), "");
    ASSERT_EQ(first->rows(6).size(), 2u);
    EXPECT_EQ(first->rows(6)[0].text(4), "Box");  // by POS
    EXPECT_EQ(first->rows(6)[0].picture(8), QByteArray("\xFF\xD8\xFF"));

    const auto bare = ParseSynchroRecordLine(lines[1]);
    ASSERT_TRUE(bare);
    // A section that is present but empty is different from one that is absent, so both conditions
    // are checked.
    for (int s = 1; s <= 6; ++s)
        EXPECT_TRUE(bare->hasSection(s) && bare->rows(s).empty()) << s;

    // Without main pictures the catalog's front stays home, the scanned back travels.
    const auto catalog = ParseSynchroRecordLine(lines[2]);
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->item.picture(54), QByteArray());
    EXPECT_EQ(catalog->item.picture(55), QByteArray("\xBB\xBB"));

    const QList<QByteArray> deletes = ReadSynchroFileLines(folder + QStringLiteral("/deletes.pw_sync_2"));
    ASSERT_EQ(deletes.size(), 1);
    EXPECT_EQ(ParseSynchroDeleteLine(deletes[0])->guid, "{GONE}");
}

TEST_F(SynchroExportTest, OtherSpellingsOfTheGoldenFilesReadTheSame)
{
    const QByteArray lookups = readAll(goldenFolder() + QStringLiteral("/lookups.pw_sync_0"));
    const QByteArray records = readAll(goldenFolder() + QStringLiteral("/records.pw_sync_1"));
    // Flattens a lookup file into one list of "section:text" entries, so two files can be compared
    // whatever their bytes look like.
    auto lookupTexts = [](const QByteArray& content) {
        QStringList out;
        for (const TSynchroLookupRow& r : ReadSynchroLookupRows(SynchroFileLines(content)))
            for (int i = 0; i < r.row.count(); ++i)
                out << r.section + u':' + r.row.text(i);
        return out;
    };
    auto recordTexts = [](const QByteArray& content) {
        QStringList out;
        for (const QByteArray& line : SynchroFileLines(content)) {
            const auto record = ParseSynchroRecordLine(line);
            // A line that cannot be parsed adds nothing; an empty result therefore means that
            // every line was refused.
            if (!record)
                continue;
            // Only the first 56 fields are taken, so that a row cut to 56 can be compared with the
            // full one of 63.
            for (int i = 0; i < std::min(record->item.count(), 56); ++i)
                out << record->item.text(i);
            for (int s = 1; s <= 6; ++s)
                for (const TSynchroRow& row : record->rows(s))
                    for (int i = 0; i < row.count(); ++i)
                        out << row.text(i);
        }
        return out;
    };
    // These codes are escaped characters with a letter among their digits; lowering them changes
    // the spelling but not the meaning.
    QByteArray lowerHex = records;
    for (const char* upper : {"00C6", "00F8", "007B", "002D"})
        lowerHex.replace(upper, QByteArray(upper).toLower());
    const struct
    {
        const char* what;
        QByteArray lookups;
        QByteArray records;
    } variants[] = {
        {"byte-order mark", "\xEF\xBB\xBF" + lookups, "\xEF\xBB\xBF" + records},
        {"LF only", QByteArray(lookups).replace("\r\n", "\n"), QByteArray(records).replace("\r\n", "\n")},
        {"lower-case hexadecimal digits", QByteArray(lookups).replace("\\u00C6", "\\u00c6").replace("\\u00F8", "\\u00f8"),
         lowerHex},
        {"MOB_ section names", QByteArray(lookups).replace("#**#CON_", "#**#MOB_CON_"), records},
    };
    const QStringList lookupsRead = lookupTexts(lookups);
    const QStringList recordsRead = recordTexts(records);
    // Without these two checks, a reader that returns nothing at all would pass every comparison
    // below.
    EXPECT_FALSE(lookupsRead.isEmpty());
    EXPECT_FALSE(recordsRead.isEmpty());
    for (const auto& v : variants) {
        SCOPED_TRACE(v.what);
        EXPECT_EQ(lookupTexts(v.lookups), lookupsRead);
        EXPECT_EQ(recordTexts(v.records), recordsRead);
    }

    // The item row cut to 56 fields reads the same; cut to 55 the line is skipped.
    const QList<QByteArray> lines = SynchroFileLines(records);
    // Rebuilds the first record with a shorter item row: everything before the first "#$#" is
    // split at "#/#", the first fields are joined again, and the child sections are put back
    // untouched.
    auto cut = [&](int fields) -> QByteArray {
        QByteArray line = lines[0];
        const qsizetype sectionEnd = line.indexOf("#$#");
        const QList<QByteArrayView> pieces = SplitSynchroText(QByteArrayView(line).first(sectionEnd), "#/#");
        QList<QByteArray> kept;
        for (int i = 0; i < fields; ++i)
            kept << pieces[i].toByteArray();
        return "header\r\n" + kept.join("#/#") + line.mid(sectionEnd) + "\r\n";
    };
    // The header line stands in all three texts compared here, so they differ in the number of
    // item fields alone.
    const QStringList whole = recordTexts("header\r\n" + lines[0] + "\r\n");
    EXPECT_EQ(recordTexts(cut(56)), whole);
    EXPECT_TRUE(recordTexts(cut(55)).isEmpty());
}

TEST_F(SynchroExportTest, ItemsGoOneHundredToAFileUnderOneStamp)
{
    // 250 shows a full file in the middle, 101 a last file with a single item, and 100 that a full
    // file is not followed by an empty one.
    const struct
    {
        int items;
        QList<int> perFile;
    } cases[] = {{250, {100, 100, 50}}, {101, {100, 1}}, {100, {100}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        // Removes the items of the previous case, since addItems() starts again at ID 1.
        att->execute(QStringLiteral("DELETE FROM CON_COLLECTION"));
        // The folder is emptied as well, so each case finds only its own files.
        QDir(work()).removeRecursively();
        QDir().mkpath(work());
        addItems(c.items);
        TSynchroExportOptions options;
        options.records = true;
        const TSynchroExportResult result = exportAll(options);
        // One more than the record files, because the source file comes first in the list.
        ASSERT_EQ(result.files.size(), c.perFile.size() + 1);
        for (int i = 0; i < c.perFile.size(); ++i) {
            const QString name = QFileInfo(result.files[i + 1]).fileName();
            // The first file carries no number and the second is "_2": i = 1 gives 1 + 1.
            EXPECT_EQ(name, result.stamp + QStringLiteral(" test") + (i == 0 ? QString() : QStringLiteral("_%1").arg(i + 1))
                                + QStringLiteral(".pw_sync_1"));
            EXPECT_EQ(itemsIn(result.files[i + 1]), c.perFile[i]);
        }
        // In ID order across the files.
        const auto last = ParseSynchroRecordLine(ReadSynchroFileLines(result.files.last()).last());
        // The items have the IDs 1 to n, so the last line of the last file must be item n.
        EXPECT_EQ(last->item.text(3), QString::number(c.items));
    }
}

TEST_F(SynchroExportTest, LookupsAskedWithNothingToSendLeaveNoFile)
{
    TSynchroExportOptions options;
    options.lookups = true;
    options.deleteLog = true;
    const TSynchroExportResult result = exportAll(options);
    EXPECT_FALSE(result.failed);
    // Asking for lookups and deletions is no promise of a file; only the source file is written
    // when neither has rows.
    ASSERT_EQ(result.files.size(), 1);
    EXPECT_TRUE(result.files[0].endsWith(".pw_sync_A"));
    // The folder is checked besides the result, so an empty file left behind would be noticed too.
    EXPECT_EQ(QDir(work()).entryList(QDir::Files), QStringList({"BENCH-PC - Linux.pw_sync_A"}));
    EXPECT_FALSE(HasSynchroLookupChanges(*att));
}

TEST_F(SynchroExportTest, TheStampComesFromTheTimeServerElseFromTheClock)
{
    FakeSntpServer sntp;
    const QDateTime time(QDate(2025, 12, 31), QTime(23, 59, 58, 50), Qt::UTC);
    sntp.setTime(time);
    // Even an export with no part switched on fetches the time and returns a stamp.
    EXPECT_EQ(exportAll({}).stamp, stampOf(time));

    // The server keeps running but no longer answers, so the export has to fall back on the
    // computer's clock.
    sntp.setSilent(true);
    const QString before = DateTimeToCompactText(QDateTime::currentDateTime());
    const QString stamp = exportAll({}).stamp;
    const QString after = DateTimeToCompactText(QDateTime::currentDateTime());
    // The exact moment is unknown, so the stamp must lie between two readings taken around the
    // export. Comparing texts works because the compact form sorts like the time itself.
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
}

TEST_F(SynchroExportTest, WhichItemsTravelAndWithWhatMarks)
{
    addItems(2);
    // addItems() marks what it inserts; this removes the marks, leaving two unchanged items.
    SetSynchroFlags(*att, true);
    EXPECT_EQ(GetSynchroRecordCount(*att, true), 0);

    // A changed keyword link alone brings its item, unmarked, with the link marked.
    att->execute(QStringLiteral("INSERT INTO CON_COL_KEY_LINK (UNIQUE_GUID, KEY_ID, COL_ID, SYNC) VALUES ('{L}', 1, 2, 1)"));
    EXPECT_EQ(GetSynchroRecordCount(*att, false), 1);
    TSynchroExportOptions options;
    options.records = true;
    TSynchroExportResult result = exportAll(options);
    ASSERT_EQ(result.files.size(), 2);
    auto item = ParseSynchroRecordLine(ReadSynchroFileLines(result.files[1]).first());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->item.text(3), "2");
    // The mark of the item row stays 0 although the item travels; only the link that changed
    // carries a 1.
    EXPECT_EQ(item->item.text(1), "0");
    EXPECT_EQ(item->rows(1)[0].text(1), "1");
    // No additional pictures, exported without the option: no section 6.
    EXPECT_FALSE(item->hasSection(6));
    // A "#$#" ends each section: one after the keyword row and four for the empty sections 2 to 5
    // make five, and "#*#" closes the line.
    EXPECT_TRUE(ReadSynchroFileLines(result.files[1]).first().endsWith("#$##$##$##$##$##*#"));

    // With the option, an empty section 6.
    options.addImages = true;
    // The same item travels again, because an export leaves the marks alone. Resetting them is a
    // separate step, done by SetSynchroFlags.
    result = exportAll(options);
    item = ParseSynchroRecordLine(ReadSynchroFileLines(result.files[1]).first());
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->hasSection(6));
    EXPECT_TRUE(item->rows(6).empty());
    // The empty section 6 adds a sixth "#$#".
    EXPECT_TRUE(ReadSynchroFileLines(result.files[1]).first().endsWith("#$##$##$##$##$##$##*#"));

    // A new picture row alone counts only with additional pictures.
    SetSynchroFlags(*att, true);
    att->execute(QStringLiteral("INSERT INTO CON_IMAGE (UNIQUE_GUID, COL_ID, POS, COLNECT_ADD, SYNC) VALUES ('{M}', 1, 1, 0, 1)"));
    // Item 1 has only a new picture, so without additional pictures there is nothing to send for
    // it.
    EXPECT_EQ(GetSynchroRecordCount(*att, false), 0);
    EXPECT_EQ(GetSynchroRecordCount(*att, true), 1);
    // A marked row of an item that is gone brings nothing.
    att->execute(QStringLiteral("INSERT INTO CON_COLLECTION_SALES (UNIQUE_GUID, COL_ID, SYNC) VALUES ('{X}', 99, 1)"));
    // Item 99 does not exist, so its marked sale is left out and item 1 alone remains.
    EXPECT_EQ(ChangedSynchroItemIds(*att, true), QList<qint64>({1}));
}

TEST_F(SynchroExportTest, SettingTheMarks)
{
    fillGoldenCollection();
    // A row whose SYS is NULL, to pin down how the marking treats it.
    att->execute(QStringLiteral("INSERT INTO CON_COUNTRY (NAME, SYS, SYNC) VALUES ('No SYS', NULL, 0)"));
    const QStringList tables = {"CON_COLLECTION", "CON_COLLECTION_QUANTITES", "CON_COLLECTION_PURCHASES",
                                "CON_COLLECTION_SALES", "CON_COL_KEY_LINK", "CON_COL_STA_LINK", "CON_IMAGE",
                                "CON_COUNTRY", "CON_KEYWORDS", "CON_STATUS", "CON_QUANTITES", "CON_PEOPLE",
                                "CON_CONDITIONS"};
    auto marked = [&](const QString& table) {
        // Counts marks of 1 only; a row whose mark is 0 or NULL counts as unmarked.
        return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SYNC = 1").arg(table));
    };
    // With true all marks are cleared; with false, further down, they are set.
    SetSynchroFlags(*att, true);
    for (const QString& t : tables)
        EXPECT_EQ(marked(t), 0) << t.toStdString();
    EXPECT_EQ(GetSynchroRecordCount(*att, true), 0);
    EXPECT_FALSE(HasSynchroLookupChanges(*att));
    // A second time changes nothing.
    SetSynchroFlags(*att, true);
    for (const QString& t : tables)
        EXPECT_EQ(marked(t), 0) << t.toStdString();

    SetSynchroFlags(*att, false);
    for (const QString& t : tables) {
        // In these three tables the rows with SYS = 1 are left out when marks are set; in the
        // others every row is marked.
        const bool own = t == "CON_COUNTRY" || t == "CON_KEYWORDS" || t == "CON_STATUS";
        const int all = count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t));
        // SYS <> 1 is not true for a NULL in SQL, so the row without SYS is not expected to be
        // marked either.
        const int expected = own ? count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SYS <> 1").arg(t)) : all;
        EXPECT_EQ(marked(t), expected) << t.toStdString();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM CON_COUNTRY WHERE NAME = 'No SYS' AND SYNC = 1"), 0);

    // The one entry is {GONE} from the golden collection; setting and clearing marks has not
    // touched the log.
    EXPECT_EQ(GetSynchroDeleteLogCount(*att), 1);
    ClearSynchroDeleteLog(*att);
    EXPECT_EQ(GetSynchroDeleteLogCount(*att), 0);
}

TEST_F(SynchroExportTest, CancellingDuringTheRecordsReturnsTheFilesBegun)
{
    fillGoldenCollection();
    auto tx = att->startTransaction(fb::TxMode::ReadWrite);
    // 150 items are added to the 3 golden ones, which makes 153 and thus two record files in a
    // full run.
    for (int i = 10; i < 160; ++i)
        att->execute(QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME, SYNC) VALUES (?, 'x', 1)"), {i}, tx.get());
    tx->commit();
    RecordingSink sink;
    // The export stops with 119 items done: 100 fill the first file and 19 are in the second.
    sink.cancelAtItem = 120;
    const TSynchroExportResult result = exportAll(everything(), &sink);
    EXPECT_TRUE(result.canceled);
    EXPECT_FALSE(result.failed);
    // Source, lookups and two record files. The deletions come after the records and are not
    // reached, so their file is missing.
    ASSERT_EQ(result.files.size(), 4);
    EXPECT_TRUE(result.files[0].endsWith(".pw_sync_A"));
    EXPECT_TRUE(result.files[1].endsWith(".pw_sync_0"));
    EXPECT_TRUE(result.files[2].endsWith(" test.pw_sync_1"));
    EXPECT_TRUE(result.files[3].endsWith(" test_2.pw_sync_1"));
    // The file begun when the export was cancelled is complete up to its last item and can be
    // read.
    EXPECT_EQ(itemsIn(result.files[3]), 19);

    // Cancelled before it began: nothing at all.
    RecordingSink cancelled;
    cancelled.cancelAtItem = 1;
    // Pretends that the record phase has already begun, so canceled() is true at the first
    // question.
    cancelled.inRecords = true;
    EXPECT_TRUE(exportAll(everything(), &cancelled).files.isEmpty());
}

TEST_F(SynchroExportTest, AWorkFolderThatIsAFileMakesTheExportFail)
{
    addItems(1);
    // An ordinary file inside the work folder; using it as a folder makes creating anything below
    // it fail.
    QFile blocker(work() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TSynchroExportOptions options = everything();
    options.workFolder = blocker.fileName();
    RecordingSink sink;
    // Called directly, because exportAll() would replace the work folder with the usable one.
    const TSynchroExportResult result = ExportSynchroFiles(*att, options, sink);
    EXPECT_TRUE(result.failed);
    EXPECT_TRUE(result.files.isEmpty());
    // The message names the first file that could not be written, which is the source file.
    EXPECT_TRUE(result.failure.contains("BENCH-PC - Linux.pw_sync_A")) << result.failure.toStdString();
}
