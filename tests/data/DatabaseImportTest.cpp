// The import of another collection file: what it copies, what it leaves, how it ends.
//
// The source fixture (made with the program's creation code, rows added by statements):
//   items 1..N    "Item i", SYNC 0, GUID "SRC-I<i>"; country by i % 3: "Atlantis" (number
//                 9001, which the destination lacks), "Borduria" (no number; the destination
//                 has it by name), "Syldavia" (number 9003, the destination has it under
//                 another id); items 5 and 6 without a country
//   numbers       items 10 and 11 share 777, item 12 has 555 (already in the destination),
//                 items 13 and 14 have none, the others 1000 + i
//   item 1        keywords "Gold" (the destination has "gold") and "Silver" (it has
//                 "Silver"), one picture, links to the system status of index 1 and to a
//                 user status, quantities under "Only in source" (the destination lacks it)
//                 and "Shared grade" (the destination has it under the id the source gives
//                 "Only in source"), purchases of value 0 (quantity 3, from "Alice") and 5
//                 (quantity 2, from nobody) with stale sums, a sale of 12 with quantity 0
//                 to "Bob"

#include "DataModuleZentaroTestSupport.h"
#include "UpgradeFixtures.h"

#include "data/DataModuleZentaroList.h"
#include "data/ZentaroDatabaseImport.h"
#include "data/ZentaroIndexStatistics.h"

#include <QFile>

namespace {

using Outcome = TZentaroDatabaseImport::Outcome;

// Each test fills a source file, calls run() to import it into dest through the module, and then
// inspects dest over separate attachments. The members after the paths carry what run() observed,
// so read them only after calling it.
class DatabaseImportTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // Created once the base fixture has the main module ready, and released before that module
        // goes in TearDown().
        lists = std::make_unique<TDMZentaroList>();
        dest = newDatabase(QStringLiteral("dest.fdb"));
        source = newDatabase(QStringLiteral("source.fdb"));
        prepareDestination();
    }
    void TearDown() override
    {
        lists.reset();
        DataModuleTest::TearDown();
    }

    void prepareDestination()
    {
        auto att = attach(dest);
        // No ID is given, so the database assigns the next one. The source adds "Only in source"
        // first and so gives that same ID to a different condition.
        att->execute(QStringLiteral("INSERT INTO CON_CONDITIONS (NAME, SYS, POS) VALUES ('Shared grade', 0, 91)"));
        // ID 50 differs from the 3 that Syldavia has in the source, so an import that copied
        // COU_ID unchanged would be caught.
        att->execute(QStringLiteral("INSERT INTO CON_COUNTRY (ID, UNIQUE_GUID, NAME, UNIQUE_NUMBER, SYS) VALUES "
                                    "(50, 'DST-C50', 'Syldavia', 9003, 1)"));
        att->execute(QStringLiteral("INSERT INTO CON_COUNTRY (ID, UNIQUE_GUID, NAME, SYS) VALUES (51, 'DST-C51', 'Borduria', 0)"));
        // Lower case on purpose: the source has "Gold", which shows whether keyword matching
        // respects letter case.
        att->execute(QStringLiteral("INSERT INTO CON_KEYWORDS (ID, UNIQUE_GUID, NAME) VALUES (60, 'DST-K60', 'gold')"));
        att->execute(QStringLiteral("INSERT INTO CON_KEYWORDS (ID, UNIQUE_GUID, NAME) VALUES (61, 'DST-K61', 'Silver')"));
        att->execute(QStringLiteral("INSERT INTO CON_PEOPLE (ID, UNIQUE_GUID, NAME) VALUES (70, 'DST-P70', 'Bob')"));
        // Carries number 555 so that item 12 of the source meets a number already present. The
        // high ID keeps it apart from the small IDs of the source.
        att->execute(QStringLiteral("INSERT INTO CON_COLLECTION (ID, UNIQUE_GUID, NAME, COU_ID, COU_NAME, UNIQUE_NUMBER) "
                                    "VALUES (900000, 'DST-I1', 'Own item', 50, 'Syldavia', 555)"));
    }

    // For example, item 1 gets 1001 and item 250 gets 1250, so the regular numbers never meet 777
    // or 555.
    static QVariant numberOf(int i)
    {
        if (i == 10 || i == 11)
            return 777;
        if (i == 12)
            return 555;
        if (i == 13 || i == 14)
            return QVariant();
        return 1000 + i;
    }

    // Without ADetails only the countries and items are written: every item has a country and a
    // number of its own. With it, item 1 also receives dependent rows, so AItems must be at least
    // 1.
    void fillSource(const QString& APath, int AItems, bool ADetails = true)
    {
        auto att = attach(APath);
        if (ADetails) {
            // Order matters: this one must come before "Shared grade" to take the ID that "Shared
            // grade" has in the destination.
            att->execute(QStringLiteral("INSERT INTO CON_CONDITIONS (NAME, SYS, POS) VALUES ('Only in source', 0, 90)"));
            att->execute(QStringLiteral("INSERT INTO CON_CONDITIONS (NAME, SYS, POS) VALUES ('Shared grade', 0, 91)"));
        }
        att->execute(QStringLiteral("INSERT INTO CON_COUNTRY (ID, UNIQUE_GUID, NAME, UNIQUE_NUMBER, SYS) VALUES "
                                    "(1, 'SRC-C1', 'Atlantis', 9001, 1)"));
        att->execute(QStringLiteral("INSERT INTO CON_COUNTRY (ID, UNIQUE_GUID, NAME, SYS) VALUES (2, 'SRC-C2', 'Borduria', 0)"));
        att->execute(QStringLiteral("INSERT INTO CON_COUNTRY (ID, UNIQUE_GUID, NAME, UNIQUE_NUMBER, SYS) VALUES "
                                    "(3, 'SRC-C3', 'Syldavia', 9003, 1)"));
        const QStringList names = {QStringLiteral("Atlantis"), QStringLiteral("Borduria"), QStringLiteral("Syldavia")};
        // One transaction covers the whole loop, which spares a commit per item; it must be
        // committed before the later statements, which run outside it, refer to item 1.
        auto tx = att->startTransaction(fb::TxMode::ReadWrite);
        for (int i = 1; i <= AItems; ++i) {
            const bool noCountry = ADetails && (i == 5 || i == 6);
            // The ID is i % 3 + 1 and the name is names[i % 3], so both point at the same country:
            // item 1 gives ID 2 and "Borduria", item 3 gives ID 1 and "Atlantis".
            att->execute(QStringLiteral("INSERT INTO CON_COLLECTION (ID, UNIQUE_GUID, NAME, COU_ID, COU_NAME, UNIQUE_NUMBER, SYNC) "
                                        "VALUES (?, ?, ?, ?, ?, ?, 0)"),
                         {i, QStringLiteral("SRC-I%1").arg(i), QStringLiteral("Item %1").arg(i),
                          noCountry ? QVariant() : QVariant(i % 3 + 1), noCountry ? QVariant() : QVariant(names[i % 3]),
                          ADetails ? numberOf(i) : QVariant(1000 + i)},
                         tx.get());
        }
        tx->commit();
        if (!ADetails)
            return;
        // The IDs of the conditions and of the system status were assigned by the database, so
        // they are looked up and put into the statements below.
        const QVariant onlySource = att->queryValue(QStringLiteral("SELECT ID FROM CON_CONDITIONS WHERE NAME = 'Only in source'"));
        const QVariant shared = att->queryValue(QStringLiteral("SELECT ID FROM CON_CONDITIONS WHERE NAME = 'Shared grade'"));
        const QVariant have = att->queryValue(QStringLiteral("SELECT ID FROM CON_STATUS WHERE SYS = 1 AND SYS_INDEX = 1"));
        // Run in this order, so that keywords, people and the user status exist before the rows
        // that refer to them.
        const QStringList statements = {
            QStringLiteral("INSERT INTO CON_KEYWORDS (ID, UNIQUE_GUID, NAME) VALUES (1, 'SRC-K1', 'Gold')"),
            QStringLiteral("INSERT INTO CON_KEYWORDS (ID, UNIQUE_GUID, NAME) VALUES (2, 'SRC-K2', 'Silver')"),
            QStringLiteral("INSERT INTO CON_COL_KEY_LINK (UNIQUE_GUID, COL_ID, KEY_ID) VALUES ('SRC-KL1', 1, 1)"),
            QStringLiteral("INSERT INTO CON_COL_KEY_LINK (UNIQUE_GUID, COL_ID, KEY_ID) VALUES ('SRC-KL2', 1, 2)"),
            QStringLiteral("INSERT INTO CON_IMAGE (UNIQUE_GUID, NAME, COL_ID, IMAGE) VALUES ('SRC-IMG1', 'Rim', 1, x'FFD8FFE0')"),
            QStringLiteral("INSERT INTO CON_STATUS (ID, UNIQUE_GUID, NAME, SYS) VALUES (500, 'SRC-S500', 'Mine', 0)"),
            QStringLiteral("INSERT INTO CON_COL_STA_LINK (UNIQUE_GUID, COL_ID, STA_ID) VALUES ('SRC-SL1', 1, %1)").arg(have.toInt()),
            QStringLiteral("INSERT INTO CON_COL_STA_LINK (UNIQUE_GUID, COL_ID, STA_ID) VALUES ('SRC-SL2', 1, 500)"),
            QStringLiteral("INSERT INTO CON_COLLECTION_QUANTITES (UNIQUE_GUID, COL_ID, CON_ID, CONDITION, QUANTITY_HAVE) "
                           "VALUES ('SRC-Q1', 1, %1, 'Only in source', 2)").arg(onlySource.toInt()),
            QStringLiteral("INSERT INTO CON_COLLECTION_QUANTITES (UNIQUE_GUID, COL_ID, CON_ID, CONDITION, QUANTITY_HAVE) "
                           "VALUES ('SRC-Q2', 1, %1, 'Shared grade', 1)").arg(shared.toInt()),
            QStringLiteral("INSERT INTO CON_PEOPLE (ID, UNIQUE_GUID, NAME, PHONE) VALUES (1, 'SRC-P1', 'Alice', '555-1')"),
            QStringLiteral("INSERT INTO CON_PEOPLE (ID, UNIQUE_GUID, NAME) VALUES (2, 'SRC-P2', 'Bob')"),
            QStringLiteral("INSERT INTO CON_COLLECTION_PURCHASES (UNIQUE_GUID, COL_ID, PURCHASE_VALUE, PURCHASE_QUANTITY, "
                           "PURCHASE_SUM, PEO_ID) VALUES ('SRC-PU1', 1, 0, 3, 99, 1)"),
            QStringLiteral("INSERT INTO CON_COLLECTION_PURCHASES (UNIQUE_GUID, COL_ID, PURCHASE_VALUE, PURCHASE_QUANTITY, "
                           "PURCHASE_SUM) VALUES ('SRC-PU2', 1, 5, 2, 99)"),
            QStringLiteral("INSERT INTO CON_COLLECTION_SALES (UNIQUE_GUID, COL_ID, SALE_VALUE, SALE_QUANTITY, SALE_SUM, PEO_ID) "
                           "VALUES ('SRC-SA1', 1, 12, 0, 0, 2)"),
        };
        for (const QString& s : statements)
            att->execute(s);
    }

    // Opens dest in the module, imports ASource (or the member source when it is empty) and copies
    // the counters out before the import object goes away. A second call in the same test
    // overwrites the results of the first.
    Outcome run(const TZentaroDatabaseImport::Options& AOptions = {}, const QString& ASource = {})
    {
        EXPECT_TRUE(dm->SetConnection(dest));
        TZentaroDatabaseImport import;
        import.onProgress = [&](int APosition, int AMaximum) {
            lastPosition = APosition;
            maximum = AMaximum;
            if (stopAt > 0 && APosition == stopAt)
                import.FForcedStop = true;
        };
        const Outcome outcome = import.ImportDatabaseRecords(ASource.isEmpty() ? source : ASource, AOptions);
        inserted = import.FiRecInsertCount;
        lost = import.FiRecLostCount;
        needRefresh = import.FNeedRefresh;
        return outcome;
    }

    // Reads through a new attachment, so only committed rows count.
    QVariant destValue(const QString& sql, const QVariantList& params = {}) { return valueIn(dest, sql, params); }
    // NULL turns into 0 here, so use destValue() with isNull() where the difference matters.
    int destCount(const QString& sql, const QVariantList& params = {}) { return destValue(sql, params).toInt(); }
    int items() { return destCount(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")); }
    // The copy of source item AItem in the destination (0 when it is not there).
    int copyOf(int AItem)
    {
        // MIN over no rows yields NULL, which destCount() turns into 0. The fixture's own row is
        // called "Own item" and cannot match.
        return destCount(QStringLiteral("SELECT MIN(ID) FROM CON_COLLECTION WHERE NAME = ?"), {QStringLiteral("Item %1").arg(AItem)});
    }

    std::unique_ptr<TDMZentaroList> lists;
    // run() and the query helpers read this path when called, so a test may point it at another
    // file beforehand.
    QString dest;
    QString source;
    // Counts progress positions, not item numbers: items without a country are not included.
    int stopAt = 0;
    int lastPosition = 0;
    int maximum = 0;
    int inserted = 0;
    int lost = 0;
    bool needRefresh = false;
};

TEST_F(DatabaseImportTest, ImportAllCopiesItemsWithTheirRowsUnderNewMarks)
{
    fillSource(source, 250);
    const int before = items();
    EXPECT_EQ(run(), Outcome::Finished);
    EXPECT_TRUE(needRefresh);
    // The maximum counts all source items, including the two without a country, so the position
    // ends at 248 of 250.
    EXPECT_EQ(maximum, 250);
    EXPECT_EQ(lastPosition, 248);  // items without a country are not read
    EXPECT_EQ(inserted, 248);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(items(), before + 248);
    EXPECT_EQ(copyOf(5), 0);
    EXPECT_EQ(copyOf(6), 0);
    // "Import all" copies repeated numbers and numbers the destination has.
    EXPECT_EQ(destCount(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE UNIQUE_NUMBER = 777")), 2);
    // The destination's own item and the copy of item 12.
    EXPECT_EQ(destCount(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE UNIQUE_NUMBER = 555")), 2);

    // Every copied row: a new GUID of its own and SYNC = 1; the source keeps its GUIDs.
    for (const char* table : {"CON_COLLECTION", "CON_COL_KEY_LINK", "CON_IMAGE", "CON_COL_STA_LINK",
                              "CON_COLLECTION_QUANTITES", "CON_COLLECTION_PURCHASES", "CON_COLLECTION_SALES",
                              "CON_COUNTRY", "CON_KEYWORDS", "CON_PEOPLE"}) {
        SCOPED_TRACE(table);
        const QString t = QString::fromLatin1(table);
        // Looks at the whole table, so lookup rows created on the way are covered along with the
        // items.
        EXPECT_EQ(destCount(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UNIQUE_GUID STARTING WITH 'SRC-'").arg(t)), 0);
        EXPECT_EQ(destCount(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UNIQUE_GUID IS NULL").arg(t)), 0);
        // COUNT(DISTINCT) ignores NULL, so the difference is 0 only when no GUID is repeated and
        // none is missing.
        EXPECT_EQ(destCount(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT UNIQUE_GUID) FROM %1").arg(t)), 0);
    }
    // IS DISTINCT FROM also catches a NULL in SYNC; with a plain <> the comparison would be
    // unknown and the row would slip through.
    EXPECT_EQ(destCount(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE NAME STARTING WITH 'Item ' AND "
                                       "(SYNC IS DISTINCT FROM 1 OR UNIQUE_GUID NOT STARTING WITH '{')")),
              0);
    const int item = copyOf(1);
    // Stops here if the copy is missing, because with an ID of 0 the "no rows" checks below would
    // pass without testing anything.
    ASSERT_GT(item, 0);
    for (const char* table : {"CON_COL_KEY_LINK", "CON_IMAGE", "CON_COL_STA_LINK", "CON_COLLECTION_QUANTITES",
                              "CON_COLLECTION_PURCHASES", "CON_COLLECTION_SALES"}) {
        SCOPED_TRACE(table);
        // This also holds when no rows were copied; the later checks on item 1 establish that the
        // rows are there.
        EXPECT_EQ(destCount(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COL_ID = ? AND SYNC IS DISTINCT FROM 1")
                                .arg(QLatin1String(table)),
                            {item}),
                  0);
    }
    EXPECT_EQ(valueIn(source, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE UNIQUE_GUID STARTING WITH 'SRC-I'")).toInt(), 250);
    // QUANTITY_HAVE = 2 singles out the "Only in source" row, since the other quantity row has 1.
    EXPECT_EQ(valueIn(source, QStringLiteral("SELECT UNIQUE_GUID FROM CON_COLLECTION_QUANTITES WHERE COL_ID = 1 AND QUANTITY_HAVE = 2")).toString(),
              QStringLiteral("SRC-Q1"));

    // Countries: by number, else by name, else created.
    EXPECT_EQ(destCount(QStringLiteral("SELECT COU_ID FROM CON_COLLECTION WHERE NAME = 'Item 2'")), 50);  // 2 % 3 = 2 -> Syldavia 9003
    // 1 % 3 = 1 selects Borduria, which has no number in the source, so only the name can lead to
    // ID 51.
    EXPECT_EQ(destCount(QStringLiteral("SELECT COU_ID FROM CON_COLLECTION WHERE NAME = 'Item 1'")), 51);  // Borduria by name
    const QVariantList atlantis = attach(dest)->queryRows(QStringLiteral("SELECT ID, SYS, SYNC FROM CON_COUNTRY WHERE UNIQUE_NUMBER = 9001")).value(0);
    // value(0) gives an empty list when no country was created; this check keeps the indexing
    // below within bounds.
    ASSERT_EQ(atlantis.size(), 3);
    // The SYS mark of the source country is carried over to the created one.
    EXPECT_EQ(atlantis[1].toInt(), 1);
    EXPECT_EQ(atlantis[2].toInt(), 1);
    // 3 % 3 = 0 selects Atlantis, so the item must point at the newly created row, whose ID is not
    // known in advance.
    EXPECT_EQ(destCount(QStringLiteral("SELECT COU_ID FROM CON_COLLECTION WHERE NAME = 'Item 3'")), atlantis[0].toInt());
    EXPECT_EQ(destValue(QStringLiteral("SELECT COU_NAME FROM CON_COLLECTION WHERE NAME = 'Item 3'")).toString(), QStringLiteral("Atlantis"));

    // Keywords: exact names; a name differing in letter case is created again.
    QStringList golds;
    // The comparison in the database ignores letter case, so this one condition returns both
    // spellings.
    for (const QVariantList& row : attach(dest)->queryRows(QStringLiteral("SELECT NAME FROM CON_KEYWORDS WHERE NAME = 'gold'")))
        golds << row.value(0).toString();
    // The query sets no order. QStringList sorts case-sensitively by default, which puts "Gold"
    // before "gold".
    golds.sort();
    EXPECT_EQ(golds, (QStringList{QStringLiteral("Gold"), QStringLiteral("gold")}));
    EXPECT_EQ(destCount(QStringLiteral("SELECT COUNT(*) FROM CON_KEYWORDS WHERE NAME = 'Silver'")), 1);
    // Silver is keyword 2 in the source and 61 here, so the link must have been translated to the
    // existing row.
    EXPECT_EQ(destCount(QStringLiteral("SELECT COUNT(*) FROM CON_COL_KEY_LINK WHERE COL_ID = ? AND KEY_ID = 61"), {item}), 1);
    EXPECT_EQ(destCount(QStringLiteral("SELECT COUNT(*) FROM CON_COL_KEY_LINK WHERE COL_ID = ?"), {item}), 2);

    // The picture.
    EXPECT_EQ(attach(dest)->queryValue(QStringLiteral("SELECT IMAGE FROM CON_IMAGE WHERE COL_ID = ?"), {item}).toByteArray(),
              QByteArray::fromHex("FFD8FFE0"));

    // Only the link to the system status, to the destination's status of the same index.
    EXPECT_EQ(destCount(QStringLiteral("SELECT COUNT(*) FROM CON_COL_STA_LINK WHERE COL_ID = ?"), {item}), 1);
    // The join goes through SYS_INDEX because the ID of a system status may differ between files;
    // the link to "Mine" is the one left behind.
    EXPECT_EQ(destCount(QStringLiteral("SELECT S.SYS_INDEX FROM CON_COL_STA_LINK L JOIN CON_STATUS S ON S.ID = L.STA_ID "
                                       "WHERE L.COL_ID = ? AND S.SYS = 1"),
                        {item}),
              1);

    // Quantities refer to the destination's condition of their name, or to none.
    EXPECT_TRUE(destValue(QStringLiteral("SELECT CON_ID FROM CON_COLLECTION_QUANTITES WHERE COL_ID = ? AND CONDITION = 'Only in source'"), {item}).isNull());
    // In the source, "Only in source" has the ID that belongs to "Shared grade" here. Copying
    // CON_ID unchanged would attach the first quantity to the wrong condition, so the test checks
    // both rows.
    EXPECT_EQ(destCount(QStringLiteral("SELECT CON_ID FROM CON_COLLECTION_QUANTITES WHERE COL_ID = ? AND CONDITION = 'Shared grade'"), {item}),
              destCount(QStringLiteral("SELECT ID FROM CON_CONDITIONS WHERE NAME = 'Shared grade'")));

    // Purchases and sales: sums recomputed, people matched or created.
    EXPECT_DOUBLE_EQ(destValue(QStringLiteral("SELECT PURCHASE_SUM FROM CON_COLLECTION_PURCHASES WHERE COL_ID = ? AND PURCHASE_VALUE = 0"), {item}).toDouble(), 0.0);
    // 5 x 2 = 10; the stored 99 must not survive the copy.
    EXPECT_DOUBLE_EQ(destValue(QStringLiteral("SELECT PURCHASE_SUM FROM CON_COLLECTION_PURCHASES WHERE COL_ID = ? AND PURCHASE_VALUE = 5"), {item}).toDouble(), 10.0);
    // A quantity of 0 counts as one piece, so the sum is the value itself, 12.
    EXPECT_DOUBLE_EQ(destValue(QStringLiteral("SELECT SALE_SUM FROM CON_COLLECTION_SALES WHERE COL_ID = ?"), {item}).toDouble(), 12.0);
    // A purchase from nobody stays without a person; no placeholder is created.
    EXPECT_TRUE(destValue(QStringLiteral("SELECT PEO_ID FROM CON_COLLECTION_PURCHASES WHERE COL_ID = ? AND PURCHASE_VALUE = 5"), {item}).isNull());
    // Alice is unknown to the destination. Finding her phone number through the join shows that
    // the whole person was created, not just the name.
    EXPECT_EQ(destValue(QStringLiteral("SELECT P.PHONE FROM CON_COLLECTION_PURCHASES U JOIN CON_PEOPLE P ON P.ID = U.PEO_ID "
                                       "WHERE U.COL_ID = ? AND U.PURCHASE_VALUE = 0"), {item}).toString(),
              QStringLiteral("555-1"));
    // Bob exists in both files, with ID 2 in the source and 70 here, so the sale must be
    // redirected to 70.
    EXPECT_EQ(destCount(QStringLiteral("SELECT PEO_ID FROM CON_COLLECTION_SALES WHERE COL_ID = ?"), {item}), 70);
    EXPECT_EQ(destCount(QStringLiteral("SELECT COUNT(*) FROM CON_PEOPLE WHERE NAME = 'Bob'")), 1);

    // The open database is the open one again, on both connections.
    EXPECT_EQ(dm->FDatabaseName, QStringLiteral("dest.fdb"));
    // The import reads another file, so both connections have to point back at the destination
    // afterwards, not just the name the module reports.
    EXPECT_EQ(dm->FDConnection1->params().database, dest);
    EXPECT_EQ(dm->FDConnection2->params().database, dest);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QStringLiteral("\n")).toStdString();
}

TEST_F(DatabaseImportTest, UntickedKindsOfRowsAreLeftOut)
{
    fillSource(source, 20);
    TZentaroDatabaseImport::Options options;
    // One chained assignment clears all four switches; the remaining options keep their defaults.
    options.ImportStatuses = options.ImportQuantities = options.ImportPurchases = options.ImportSales = false;
    EXPECT_EQ(run(options), Outcome::Finished);
    const int item = copyOf(1);
    ASSERT_GT(item, 0);
    for (const char* table : {"CON_COL_STA_LINK", "CON_COLLECTION_QUANTITES", "CON_COLLECTION_PURCHASES", "CON_COLLECTION_SALES"})
        EXPECT_EQ(destCount(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COL_ID = ?").arg(QLatin1String(table)), {item}), 0) << table;
    // Keywords and pictures always come along.
    EXPECT_EQ(destCount(QStringLiteral("SELECT COUNT(*) FROM CON_COL_KEY_LINK WHERE COL_ID = ?"), {item}), 2);
    EXPECT_EQ(destCount(QStringLiteral("SELECT COUNT(*) FROM CON_IMAGE WHERE COL_ID = ?"), {item}), 1);
}

TEST_F(DatabaseImportTest, OnlyNewByNumberSkipsKnownAndRepeatedNumbers)
{
    fillSource(source, 250);
    const int before = items();
    TZentaroDatabaseImport::Options options;
    options.ImportOnlyNew = true;
    // Names the column whose values decide whether an item is already known.
    options.KeyField = QStringLiteral("UNIQUE_NUMBER");
    EXPECT_EQ(run(options), Outcome::Finished);
    EXPECT_EQ(lastPosition, 248);  // skipped items advance the progress too
    // 248 items have a country; item 11 repeats the 777 of item 10 and item 12 has the 555 of the
    // destination, which leaves 246.
    EXPECT_EQ(inserted, 246);
    EXPECT_EQ(items(), before + 246);
    EXPECT_GT(copyOf(10), 0);
    EXPECT_EQ(copyOf(11), 0);  // the second of two equal numbers
    EXPECT_EQ(copyOf(12), 0);  // a number the destination has
    EXPECT_GT(copyOf(13), 0);  // empty numbers are always copied
    EXPECT_GT(copyOf(14), 0);
}

TEST_F(DatabaseImportTest, OnlyNewByCustomIndexComparesText)
{
    fillSource(source, 12);
    // Items 7 to 12 get A-3, A-0, A-1, A-2, A-3 and A-0, so there is one clash with the
    // destination and two repeats within the source. Items 1 to 6 keep no index.
    attach(source)->execute(QStringLiteral("UPDATE CON_COLLECTION SET INDEX_CUSTOM = 'A-' || MOD(ID, 4) WHERE ID > 6"));
    attach(dest)->execute(QStringLiteral("UPDATE CON_COLLECTION SET INDEX_CUSTOM = 'A-1'"));
    TZentaroDatabaseImport::Options options;
    options.ImportOnlyNew = true;
    options.KeyField = QStringLiteral("INDEX_CUSTOM");
    EXPECT_EQ(run(options), Outcome::Finished);
    // Items 1..4 and 7..12 have a country. Without index: 1..4 copied. 7, 8, 10
    // copied; 9 is in the destination; 11 and 12 repeat 7 and 8.
    EXPECT_EQ(inserted, 7);
    EXPECT_EQ(copyOf(9), 0);
    EXPECT_EQ(copyOf(11), 0);
    EXPECT_GT(copyOf(10), 0);
}

TEST_F(DatabaseImportTest, CancelDuringSecondPageKeepsTheFirstPageOnly)
{
    fillSource(source, 250);
    const int before = items();
    // Position 150 lies in the second page of 100, so one page is already committed and the other
    // is half done when the stop arrives.
    stopAt = 150;
    EXPECT_EQ(run(), Outcome::Cancelled);
    // The 50 items handled in the second page are not counted, because their page is rolled back.
    EXPECT_EQ(inserted, 100);
    EXPECT_EQ(items(), before + 100);
    // Items 5 and 6 are not read, so the 100th item of the first page is number 102.
    EXPECT_GT(copyOf(102), 0);  // the first page: items 1..102 without 5 and 6
    EXPECT_EQ(copyOf(103), 0);
    // Nothing of the second page's new lookup rows either; the first page's stay.
    EXPECT_EQ(destCount(QStringLiteral("SELECT COUNT(*) FROM CON_COUNTRY WHERE UNIQUE_NUMBER = 9001")), 1);
    EXPECT_EQ(dm->FDatabaseName, QStringLiteral("dest.fdb"));
}

TEST_F(DatabaseImportTest, RefusedItemFailsItsPageOnly)
{
    fillSource(source, 250);
    {
        // The exception is created over an attachment of its own that closes with this block, so
        // it is committed before the trigger that names it is created.
        auto att = attach(dest);
        att->execute(QStringLiteral("CREATE EXCEPTION E_TEST_REFUSED 'refused by the test'"));
    }
    // Makes the database itself refuse one row. Item 150 is the 148th one read, so it falls into
    // the second page, items 103 to 202.
    attach(dest)->execute(QStringLiteral(
        "CREATE TRIGGER T_TEST_REFUSE FOR CON_COLLECTION BEFORE INSERT AS BEGIN "
        "IF (NEW.NAME = 'Item 150') THEN EXCEPTION E_TEST_REFUSED; END"));
    const int before = items();
    EXPECT_EQ(run(), Outcome::FinishedWithLoss);
    // 100 from the first page and 48 from the third; the refused page adds nothing.
    EXPECT_EQ(inserted, 148);
    // The whole page counts as lost, not just the refused item, because its rows share one
    // transaction.
    EXPECT_EQ(lost, 100);
    EXPECT_EQ(items(), before + 148);
    EXPECT_EQ(copyOf(103), 0);
    EXPECT_EQ(copyOf(202), 0);
    EXPECT_GT(copyOf(203), 0);
    EXPECT_GT(copyOf(1), 0);
    // One message for the failed page, not one per lost item.
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("refused by the test"))) << messages.texts()[0].toStdString();
}

TEST_F(DatabaseImportTest, SourcesThatCannotBeOpenedEndWithoutSuccess)
{
    struct Case
    {
        const char* name;
        QByteArray content;  // empty: no file
    };
    for (const Case& c : {Case{"not-a-database.fdb", QByteArray("just some text, no database")},
                          Case{"missing.fdb", QByteArray()}}) {
        SCOPED_TRACE(c.name);
        const QString path = tempPath(QString::fromLatin1(c.name));
        if (!c.content.isEmpty()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        // Both cases share the fixture, so messages of the first would otherwise be counted in the
        // second.
        messages.clear();
        const int before = items();
        EXPECT_EQ(run({}, path), Outcome::Failed);
        EXPECT_EQ(inserted, 0);
        EXPECT_EQ(items(), before);
        // The message is checked only for the file that exists but is no database; the missing
        // file is judged by its outcome and the untouched destination.
        if (!c.content.isEmpty()) {
            ASSERT_EQ(messages.texts().size(), 1);
            EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("Error at Opening Database."))) << messages.texts()[0].toStdString();
        }
        // After a failed opening the module must be back on the destination, open and with the
        // second connection pointing there too.
        EXPECT_EQ(dm->FDatabaseName, QStringLiteral("dest.fdb"));
        EXPECT_TRUE(dm->DatabaseOpen());
        EXPECT_EQ(dm->FDConnection2->params().database, dest);
    }
}

TEST_F(DatabaseImportTest, OlderSourceIsUpgradedAndItsItemsCopied)
{
    const QString old = dbPath(QStringLiteral("old.fdb"));
    // reset() lets go of what the helper returns, so that it does not hold the old file while the
    // import opens and upgrades it.
    upgradefixtures::CreateOldDatabase(old, 105).reset();
    // The inner join counts just the items with a country, the same ones the import reads. It is
    // taken before run(), while the file still has its old version.
    const int sourceItems = valueIn(old, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION C JOIN CON_COUNTRY K ON K.ID = C.COU_ID")).toInt();
    ASSERT_GT(sourceItems, 0);
    const int before = items();
    EXPECT_EQ(run({}, old), Outcome::Finished);
    EXPECT_EQ(inserted, sourceItems);
    EXPECT_EQ(items(), before + sourceItems);
    // The upgrade is done in the source file itself, not in a temporary copy, so the file has the
    // new version afterwards.
    EXPECT_EQ(valueIn(old, QStringLiteral("SELECT DATABASE_VERSION FROM COM_DATABASE")).toInt(), TDMZentaro::ExpectedDatabaseVersion());
    EXPECT_EQ(dm->FDatabaseName, QStringLiteral("dest.fdb"));
    EXPECT_EQ(dm->FDConnection1->params().database, dest);
    EXPECT_EQ(dm->FDConnection2->params().database, dest);
}

TEST_F(DatabaseImportTest, NewCollectionGetsCurrentKeyStatistics)
{
    const QString empty = newDatabase(QStringLiteral("empty.fdb"));
    // Redirected before run(), so the import goes into a collection without the rows of
    // prepareDestination().
    dest = empty;
    // Without details all 1000 items have a country, so none is passed over and the expected count
    // is exactly 1000.
    fillSource(source, 1000, false);
    EXPECT_EQ(run(), Outcome::Finished);
    EXPECT_EQ(inserted, 1000);
    auto att = attach(dest);
    // The selectivity gives the count back only up to rounding.
    EXPECT_NEAR(CollectionKeyStatistics(*att), 1000.0, 0.5);
}

// RowSum() is static and needs no database, so this is a plain test without the fixture.
TEST(DatabaseImportSums, SumIsValueTimesQuantity)
{
    struct Case
    {
        QVariant value, quantity;
        double sum;
    };
    // A missing or negative value gives 0, so -4 x 2 is not -8. A missing or zero quantity counts
    // as 1, so 12 x 0 gives 12. Otherwise it is the plain product, as in 2.5 x 4 = 10.
    const Case cases[] = {
        {0.0, 3, 0.0}, {QVariant(), 2, 0.0}, {-4.0, 2, 0.0}, {12.0, 0, 12.0},
        {12.0, QVariant(), 12.0}, {2.5, 4, 10.0}, {5.0, 1, 5.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TZentaroDatabaseImport::RowSum(c.value, c.quantity), c.sum)
            << c.value.toString().toStdString() << " x " << c.quantity.toString().toStdString();
}

} // namespace
