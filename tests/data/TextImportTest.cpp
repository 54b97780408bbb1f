// The text import on real collection files: which lines create items, the conversions as
// stored, the lookups it creates, the batches (also a refused one), a stop, a file that goes
// away, files in the delimited-text export's layout and the index statistics afterwards.

#include "DataModuleZentaroTestSupport.h"

#include "data/DataModuleZentaroList.h"
#include "data/ZentaroIndexStatistics.h"
#include "data/ZentaroTextImport.h"

#include <QImage>

namespace {

// Fixture for the import tests. Each test gets its own new collection file in path, and its
// messages are collected in errors. Opening the file is left to connect(), so a test can first
// change the database with execIn.
class TextImportTest : public DataModuleTest
{
protected:
    // Only creates the collection file; dm, lists and imp are not yet usable here.
    void SetUp() override
    {
        DataModuleTest::SetUp();
        path = newDatabase();
    }
    // Must run before a test touches imp or lists, which are null until then. The importer is
    // created after the connection is open and the lists exist. A failed ASSERT_TRUE leaves only
    // this method, not the calling test.
    void connect()
    {
        ASSERT_TRUE(dm->SetConnection(path));
        lists = std::make_unique<TDMZentaroList>();
        imp = std::make_unique<TZentaroTextImport>();
        imp->showError = [this](const QString& m) { errors << m; };
    }
    // Releases in the reverse order of connect(), and before the base class takes down its part.
    // reset() on an empty pointer does nothing, so this also works when connect() failed early.
    void TearDown() override
    {
        imp.reset();
        lists.reset();
        DataModuleTest::TearDown();
    }

    // Ends every line with CR LF, the last one included. The QFile is closed when it goes out of
    // scope, so the text is on disk before the importer opens it. With the default name a second
    // call replaces the earlier file.
    QString writeFile(const QStringList& lines, bool utf8 = true, const QString& name = QStringLiteral("in.csv"))
    {
        const QString file = tempPath(name);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        f.write(utf8 ? text.toUtf8() : text.toLatin1());
        return file;
    }
    // The index returned is the one FMapping is addressed by. An unknown name fails the test but
    // still returns 0, so the run goes on with the first target instead of an invalid index.
    static int target(const char* name)
    {
        const QVector<TImportTargetField>& t = ImportTargetFields();
        for (int i = 0; i < t.size(); ++i)
            if (qstrcmp(t.at(i).name, name) == 0)
                return i;
        ADD_FAILURE() << "no target " << name;
        return 0;
    }
    // Maps the targets to the columns 0, 1, 2 ... in order.
    void mapColumns(std::initializer_list<const char*> targets)
    {
        // fill() with a size also resizes the vector, so mappings left by an earlier run are gone;
        // -1 means that a target has no column.
        imp->FMapping.fill(-1, ImportTargetFields().size());
        int column = 0;
        for (const char* t : targets)
            imp->FMapping[target(t)] = column++;
    }
    // Takes the mapping from the targets given and not from the captions in the first line, so
    // those captions are free text. The order of targets must follow the order of the columns.
    void run(const QStringList& lines, std::initializer_list<const char*> targets)
    {
        imp->options.fileName = writeFile(lines);
        mapColumns(targets);
        imp->ImportTextRecords();
    }
    QVariant value(const QString& sql, const QVariantList& params = {}) { return valueIn(path, sql, params); }
    int count(const QString& table) { return value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
    QVariant itemValue(const QString& column, const QString& name)
    {
        // A column name cannot be a statement parameter, so it is joined into the text, while the
        // item name is bound. The name has to include any leading blanks that were stored.
        return value(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM CON_COLLECTION WHERE NAME = ?"), {name});
    }

    QString path;
    QStringList errors;
    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<TZentaroTextImport> imp;
};

// Follows the first line through the settings: as captions, as sample values, and not read at all.
// Every part must leave the collection empty or the columns unset.
TEST_F(TextImportTest, ColumnLineAndWhereTheDataStart)
{
    connect();
    // One line with "First Data Row:" 1: the columns, and nothing to import.
    imp->options.fileName = writeFile({QStringLiteral("Year;Name;Year")});
    imp->ReadSourceFields();
    ASSERT_EQ(imp->FSourceFields.size(), 3);
    EXPECT_EQ(imp->FSourceFields.at(0).caption, QStringLiteral("Year (Column 1)"));
    // The caption Year occurs twice. The first one, column 0, goes to the year of issue and the
    // second, column 2, to the first year of issue, so one caption can serve two targets.
    EXPECT_EQ(imp->FMapping.at(target("ISSUED_YEAR")), 0);
    EXPECT_EQ(imp->FMapping.at(target("NAME")), 1);
    EXPECT_EQ(imp->FMapping.at(target("FIRST_ISSUED_YEAR")), 2);
    imp->options.firstRowContainsFieldNames = false;
    imp->ReadSourceFields();
    // Without field names the column number comes first and the content of the line follows as a
    // sample. Numbers in captions start at 1, so index 1 reads "Column 2".
    EXPECT_EQ(imp->FSourceFields.at(1).caption, QStringLiteral("Column 2 - Name"));
    imp->ImportTextRecords();
    EXPECT_EQ(imp->FiRecApplyCount, 0);
    EXPECT_EQ(count(QStringLiteral("CON_COLLECTION")), 0);

    // "First Data Row:" 0: no column line, so no columns and nothing mapped.
    imp->options.fileName = writeFile({QStringLiteral("Name"), QStringLiteral("Euro")});
    imp->options.firstDataRow = 0;
    imp->ReadSourceFields();
    EXPECT_TRUE(imp->FSourceFields.isEmpty());
    // As many -1 entries as there are entries: the mapping made for the previous file has been
    // dropped too.
    EXPECT_EQ(imp->FMapping.count(-1), imp->FMapping.size());
    imp->ImportTextRecords();
    EXPECT_EQ(count(QStringLiteral("CON_COLLECTION")), 0);

    // A column line that is only blanks gives no columns.
    imp->options.firstDataRow = 1;
    // The second line has content, so the empty result comes from the blank first line alone.
    imp->options.fileName = writeFile({QStringLiteral("   "), QStringLiteral("x")});
    imp->ReadSourceFields();
    EXPECT_TRUE(imp->FSourceFields.isEmpty());
}

// Five data lines cover what makes an item and what does not, then the stored columns are read
// back one by one. A value that cannot be converted leaves its column null and does not cost the
// item.
TEST_F(TextImportTest, WhichLinesCreateItemsAndHowValuesAreStored)
{
    connect();
    const QString picture = tempPath(QStringLiteral("front.png"));
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    imp->options.decimalSeparator = QLatin1Char(',');
    // Day first with dashes: 31-01-2019 is taken, while 1-1-2019 and a bare 2019 do not fit and
    // are ignored.
    imp->options.dateFormat = TImportDateFormat::DashedDayMonthYear;
    run({QStringLiteral("Name;Catalog;Year;Mintage;Value;Date;Have;Picture;Price;Bought"),
         // quantity and picture only: nothing
         QStringLiteral(";;;;;;3;") + picture + QStringLiteral(";;"),
         // a catalogue number without digits alone: nothing
         QStringLiteral(";n/a;;;;;;;;"),
         QStringLiteral("Coin A;KM# 12a;12,5;1.234,5;12,5;31-01-2019;2;") + picture + QStringLiteral(";10;"),
         QStringLiteral("  Coin B ;n/a;2019;;;1-1-2019;;;0;3"),
         QStringLiteral("Coin C;;;;;2019;;;;")},
        {"NAME", "CATALOG_NUMBER", "ISSUED_YEAR", "MINTAGE", "VALUE_CATALOG", "FIRST_ISSUED_DATE", "QUANTITY_HAVE",
         "IMAGE_FRONT_LARGE", "PURCHASE_VALUE", "PURCHASE_QUANTITY"});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // Of the five data lines the first two create nothing, which leaves Coin A, Coin B and Coin C.
    EXPECT_EQ(imp->FiRecApplyCount, 3);
    EXPECT_EQ(count(QStringLiteral("CON_COLLECTION")), 3);

    const QString a = QStringLiteral("Coin A");
    EXPECT_EQ(itemValue(QStringLiteral("CATALOG_NUMBER"), a).toString(), QStringLiteral("KM# 12a"));
    // The numeric key is taken from the digits in the text: "KM# 12a" gives 12.
    EXPECT_EQ(itemValue(QStringLiteral("CATALOG_NUMBER_K"), a).toInt(), 12);
    // The year was given as 12,5; the fraction is dropped.
    EXPECT_EQ(itemValue(QStringLiteral("ISSUED_YEAR"), a).toInt(), 12);
    EXPECT_TRUE(itemValue(QStringLiteral("MINTAGE"), a).isNull());  // grouping is refused
    EXPECT_EQ(itemValue(QStringLiteral("FIRST_ISSUED_DATE"), a).toDate(), QDate(2019, 1, 31));
    EXPECT_FALSE(itemValue(QStringLiteral("IMAGE_FRONT_LARGE"), a).toByteArray().isEmpty());
    // Only the large picture is mapped, yet the small one is filled with the same bytes.
    EXPECT_EQ(itemValue(QStringLiteral("IMAGE_FRONT_SMALL"), a), itemValue(QStringLiteral("IMAGE_FRONT_LARGE"), a));
    // FF D8 opens a JPEG stream. The source was a PNG, so the picture is converted on the way in
    // and not copied as it is.
    EXPECT_TRUE(itemValue(QStringLiteral("IMAGE_FRONT_LARGE"), a).toByteArray().startsWith("\xFF\xD8"));
    EXPECT_EQ(itemValue(QStringLiteral("SYNC"), a).toInt(), 1);
    // 38 characters are the 36 of a GUID with its hyphens plus the two braces.
    EXPECT_EQ(itemValue(QStringLiteral("UNIQUE_GUID"), a).toString().size(), 38);
    // The catalogue value belongs to the quantity row, not to the item, hence the join over
    // COL_ID.
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT Q.VALUE_CATALOG FROM CON_COLLECTION_QUANTITES Q JOIN CON_COLLECTION C "
                                          "ON C.ID = Q.COL_ID WHERE C.NAME = ?"), {a}).toDouble(), 12.5);

    // Text untrimmed; the key stays empty without digits; the date ignored.
    const QString b = QStringLiteral("  Coin B ");
    EXPECT_EQ(itemValue(QStringLiteral("CATALOG_NUMBER"), b).toString(), QStringLiteral("n/a"));
    EXPECT_TRUE(itemValue(QStringLiteral("CATALOG_NUMBER_K"), b).isNull());
    EXPECT_TRUE(itemValue(QStringLiteral("FIRST_ISSUED_DATE"), b).isNull());
    EXPECT_TRUE(itemValue(QStringLiteral("FIRST_ISSUED_DATE"), QStringLiteral("Coin C")).isNull());

    // One quantity row (Coin A), purchases with their sums, every child row marked and linked.
    EXPECT_EQ(count(QStringLiteral("CON_COLLECTION_QUANTITES")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_QUANTITES WHERE SYNC = 1 AND UNIQUE_GUID IS NOT NULL")).toInt(), 1);
    struct Purchase { QString item; double sum; int quantity; };
    // Coin A has a price of 10 and no quantity, so its sum is 10 and its quantity reads as 0, as a
    // null does. Coin B has price 0 and quantity 3, so the sum is 0.
    for (const Purchase& p : {Purchase{a, 10.0, 0}, Purchase{b, 0.0, 3}}) {
        const QVariant sum = value(QStringLiteral("SELECT P.PURCHASE_SUM FROM CON_COLLECTION_PURCHASES P JOIN CON_COLLECTION C "
                                                  "ON C.ID = P.COL_ID WHERE C.NAME = ?"), {p.item});
        const QVariant quantity = value(QStringLiteral("SELECT P.PURCHASE_QUANTITY FROM CON_COLLECTION_PURCHASES P JOIN "
                                                       "CON_COLLECTION C ON C.ID = P.COL_ID WHERE C.NAME = ?"), {p.item});
        EXPECT_DOUBLE_EQ(sum.toDouble(), p.sum) << p.item.toStdString();
        EXPECT_EQ(quantity.toInt(), p.quantity) << p.item.toStdString();
    }
}

// The sum is value times quantity, with a missing quantity leaving the value itself: 10 stays 10,
// and 7.5 times 3 gives 22.5.
TEST_F(TextImportTest, PurchaseSumsFollowValueAndQuantity)
{
    connect();
    run({QStringLiteral("Name;Value;Quantity"), QStringLiteral("V10;10;"), QStringLiteral("V0;0;"),
         QStringLiteral("V7x3;7.5;3"), QStringLiteral("Neg;-4;2"), QStringLiteral("After;;5")},
        {"NAME", "PURCHASE_VALUE", "PURCHASE_QUANTITY"});
    struct Case { const char* item; double sum; };
    // Neg would come to -8 but is expected as 0, and After has a quantity without a value, which
    // also reads as 0.
    for (const Case& c : {Case{"V10", 10}, Case{"V0", 0}, Case{"V7x3", 22.5}, Case{"Neg", 0}, Case{"After", 0}}) {
        const QVariant sum = value(QStringLiteral("SELECT P.PURCHASE_SUM FROM CON_COLLECTION_PURCHASES P JOIN CON_COLLECTION C "
                                                  "ON C.ID = P.COL_ID WHERE C.NAME = ?"), {QString::fromLatin1(c.item)});
        EXPECT_DOUBLE_EQ(sum.toDouble(), c.sum) << c.item;
    }
}

TEST_F(TextImportTest, CountriesAndPeopleMatchedExactlyAndCreated)
{
    // Inserted before connect(), so the country is already in the collection when the module opens
    // it.
    execIn(path, QStringLiteral("INSERT INTO CON_COUNTRY (NAME, NAME_EN) VALUES ('Austria', 'Austria')"));
    connect();
    const int before = count(QStringLiteral("CON_COUNTRY"));
    run({QStringLiteral("Name;Country;From"), QStringLiteral("A;Austria;Shop"), QStringLiteral("B;Utopia;Shop"),
         QStringLiteral("C;Utopia;shop"), QStringLiteral("D;UTOPIA;")},
        {"NAME", "COU_ID", "PEO_ID"});
    // Austria is found and reused. Utopia and UTOPIA differ in letter case and become two new
    // rows; item C reuses the row made for item B.
    EXPECT_EQ(count(QStringLiteral("CON_COUNTRY")), before + 2);
    // The columns compare without letter case: the rows are compared here.
    QMap<QString, QList<QVariant>> countryIds;
    for (const QVariantList& r : attach(path)->queryRows(QStringLiteral("SELECT NAME, ID, SYNC, UNIQUE_GUID FROM CON_COUNTRY"))) {
        countryIds[r.at(0).toString()] << r.at(1);
        if (r.at(0).toString().compare(QStringLiteral("utopia"), Qt::CaseInsensitive) == 0) {
            EXPECT_EQ(r.at(2).toInt(), 1);
            EXPECT_EQ(r.at(3).toString().size(), 38);
        }
    }
    EXPECT_EQ(countryIds.value(QStringLiteral("Utopia")).size(), 1);
    EXPECT_EQ(countryIds.value(QStringLiteral("UTOPIA")).size(), 1);
    QMap<QString, QSet<int>> itemCountries;
    for (const QVariantList& r : attach(path)->queryRows(QStringLiteral("SELECT COU_NAME, COU_ID FROM CON_COLLECTION")))
        itemCountries[r.at(0).toString()] << r.at(1).toInt();
    // A set with a single id shows that both Utopia items point to the same country, and that the
    // stored name and the stored id belong together.
    EXPECT_EQ(itemCountries.value(QStringLiteral("Utopia")), QSet<int>{countryIds.value(QStringLiteral("Utopia")).value(0).toInt()});
    EXPECT_EQ(itemCountries.value(QStringLiteral("UTOPIA")), QSet<int>{countryIds.value(QStringLiteral("UTOPIA")).value(0).toInt()});
    QStringList people;
    for (const QVariantList& r : attach(path)->queryRows(QStringLiteral("SELECT NAME FROM CON_PEOPLE ORDER BY ID")))
        people << r.at(0).toString();
    // The empty last field of item D creates nobody, and "Shop" and "shop" stay two people in
    // order of creation.
    EXPECT_EQ(people, (QStringList{QStringLiteral("Shop"), QStringLiteral("shop")}));
    EXPECT_EQ(itemValue(QStringLiteral("COU_ID"), QStringLiteral("A")),
              value(QStringLiteral("SELECT ID FROM CON_COUNTRY WHERE NAME = 'Austria'")));
    // Items A and B share one person and item C has the other; COUNT(DISTINCT) leaves out nulls.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(DISTINCT PEO_ID) FROM CON_COLLECTION_PURCHASES")).toInt(), 2);
    // The lookup list shows them without a reopen.
    EXPECT_TRUE(lists->tabCountry->locate(QStringLiteral("NAME"), QStringLiteral("UTOPIA")));
}

// 1001 items make one full batch of 501 and a rest of 500. The database is looked at during the
// import to show when the first batch is written.
TEST_F(TextImportTest, BatchesOf501AndTheRestAndAStop)
{
    connect();
    QStringList lines{QStringLiteral("Name")};
    for (int i = 1; i <= 1001; ++i)
        lines << QStringLiteral("Item %1").arg(i);
    QMap<int, int> written;  // items in the database after a line
    imp->progress = [&](int line, int) {
        if (line == 501 || line == 502)
            written[line] = count(QStringLiteral("CON_COLLECTION"));
    };
    run(lines, {"NAME"});
    EXPECT_EQ(written.value(501), 0);    // line 501 of the file is the 500th item
    EXPECT_EQ(written.value(502), 501);  // the 501st item closes the first batch
    EXPECT_EQ(imp->FiBatches, 2);
    EXPECT_EQ(imp->FiRecApplyCount, 1001);
    EXPECT_EQ(count(QStringLiteral("CON_COLLECTION")), 1001);
    EXPECT_FALSE(imp->FForcedStop);

    // A stop before the eleventh data line writes the ten read so far.
    int asked = 0;
    imp->progress = nullptr;
    // The first ten questions are answered no and the eleventh yes. With one question before each
    // data line, exactly ten items have been read by then.
    imp->stopRequested = [&] { return ++asked > 10; };
    run(lines, {"NAME"});
    EXPECT_TRUE(imp->FForcedStop);
    // The counter starts again with each run, while the table keeps the 1001 items of the first
    // run and reaches 1011.
    EXPECT_EQ(imp->FiRecApplyCount, 10);
    EXPECT_EQ(count(QStringLiteral("CON_COLLECTION")), 1011);
}

// One refused row takes its whole batch with it. Item 100 lies in the first batch, so 501 items
// are lost, 500 of them acceptable, and the import still goes on with the second batch.
TEST_F(TextImportTest, ARefusedBatchIsLostAndCountedAsLost)
{
    execIn(path, QStringLiteral("CREATE EXCEPTION E_TEST_REFUSED 'refused by the test'"));
    // The trigger refuses one name inside the database, so the error arises while the batch is
    // written and not while the text is read.
    execIn(path, QStringLiteral("CREATE TRIGGER T_TEST_REFUSE FOR CON_COLLECTION BEFORE INSERT AS BEGIN "
                                "IF (NEW.NAME = 'Refused') THEN EXCEPTION E_TEST_REFUSED; END"));
    connect();
    QStringList lines{QStringLiteral("Name;Country")};
    for (int i = 1; i <= 1001; ++i)
        lines << (i == 100 ? QStringLiteral("Refused;Atlantis") : QStringLiteral("Item %1;Atlantis").arg(i));
    run(lines, {"NAME", "COU_ID"});
    EXPECT_EQ(imp->FiFailedBatches, 1);
    EXPECT_EQ(imp->FiRecLostCount, 501);
    EXPECT_EQ(imp->FiRecApplyCount, 500);
    EXPECT_EQ(count(QStringLiteral("CON_COLLECTION")), 500);
    // A failed batch gives one message, not one for each lost item, and it carries the database's
    // own text.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).contains(QStringLiteral("refused by the test"))) << errors.at(0).toStdString();
    // The country the failed batch created was committed before it; the second batch uses it.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CON_COUNTRY WHERE NAME = 'Atlantis'")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION C JOIN CON_COUNTRY K ON K.ID = C.COU_ID "
                                   "WHERE K.NAME = 'Atlantis'")).toInt(), 500);
}

// Goes through two ways of losing the file after its columns were read: nothing at the path, then
// a folder in its place.
TEST_F(TextImportTest, AFileThatGoesAwayIsReportedByName)
{
    connect();
    for (const bool folder : {false, true}) {
        // Each pass expects exactly one message, so those of the pass before must go.
        errors.clear();
        imp->options.fileName = writeFile({QStringLiteral("Name"), QStringLiteral("Euro")});
        // Has to run while the file still exists: the mapping is then ready, and the failure falls
        // into the import itself.
        imp->ReadSourceFields();
        ASSERT_TRUE(QFile::remove(imp->options.fileName));
        if (folder) {
            ASSERT_TRUE(QDir().mkpath(imp->options.fileName));
        }
        imp->ImportTextRecords();
        EXPECT_FALSE(imp->FReadError.isEmpty());
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.at(0).contains(imp->options.fileName)) << errors.at(0).toStdString();
        EXPECT_EQ(imp->FiRecApplyCount, 0);
        if (folder)
            QDir(imp->options.fileName).removeRecursively();
    }
    EXPECT_EQ(count(QStringLiteral("CON_COLLECTION")), 0);
}

// The same text is imported as UTF-8 and as Windows-1252, and both runs must store equal rows. The
// mapping comes from the display names in the first line, not from mapColumns().
TEST_F(TextImportTest, ExportLayoutInBothEncodings)
{
    connect();
    // A line of display names, ";" and the double quote, a missing value as two quotes.
    const QStringList lines = {
        QStringLiteral("\"Name\";\"Country\";\"Denomination\";\"Note\";\"Year of Issue\""),
        QString::fromUtf8("\"M\xC3\xBCnze \"\"gro\xC3\x9F\"\"\";\"\xC3\x96sterreich\";\"1 \xE2\x82\xAC\";\"\";\"2002\""),
        QString::fromUtf8("\"Caf\xC3\xA9; Bar\";\"Fran\xC3\xA7" "e\";\"\";\"x\";\"\""),
    };
    QList<QVector<QVariantList>> runs;
    for (const bool utf8 : {true, false}) {
        const QString file = tempPath(utf8 ? QStringLiteral("u.txt") : QStringLiteral("w.txt"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        QByteArray bytes;
        if (utf8) {
            bytes = text.toUtf8();
        } else {
            // Apart from the euro sign, the characters used here have the same value in Unicode
            // and in Windows-1252, so the low byte is enough. A character above 0xFF added to the
            // lines would need its own case.
            for (const QChar c : text)  // Windows-1252: the euro sign is 0x80
                bytes += c == QChar(0x20AC) ? '\x80' : char(c.unicode());
        }
        f.write(bytes);
        // The file object lives until the end of the pass, so it is closed here to get buffered
        // bytes to disk before the import reads them.
        f.close();
        imp->options.fileName = file;
        imp->ReadSourceFields();
        EXPECT_EQ(imp->FMapping.at(target("NAME")), 0);
        EXPECT_EQ(imp->FMapping.at(target("COU_ID")), 1);
        EXPECT_EQ(imp->FMapping.at(target("DENOMINATION")), 2);
        EXPECT_EQ(imp->FMapping.at(target("NOTE")), 3);
        EXPECT_EQ(imp->FMapping.at(target("ISSUED_YEAR")), 4);
        imp->ImportTextRecords();
        EXPECT_EQ(imp->FiRecApplyCount, 2);
        // Both runs fill the same collection, so the two highest ids are the items of this run.
        // They come newest first: row 1 is the first data line and row 0 the second.
        runs << attach(path)->queryRows(QStringLiteral(
            "SELECT NAME, COU_NAME, DENOMINATION, NOTE, ISSUED_YEAR FROM CON_COLLECTION ORDER BY ID DESC ROWS 2"));
    }
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs.at(0), runs.at(1));
    const QVector<QVariantList> rows = runs.at(0);
    ASSERT_EQ(rows.size(), 2);
    // Doubled quotes inside a quoted field become one.
    EXPECT_EQ(rows.at(1).at(0).toString(), QString::fromUtf8("M\xC3\xBCnze \"gro\xC3\x9F\""));
    EXPECT_EQ(rows.at(1).at(1).toString(), QString::fromUtf8("\xC3\x96sterreich"));
    EXPECT_EQ(rows.at(1).at(2).toString(), QString::fromUtf8("1 \xE2\x82\xAC"));
    // A field of two quotes is stored as null, not as empty text.
    EXPECT_TRUE(rows.at(1).at(3).isNull());
    EXPECT_EQ(rows.at(1).at(4).toInt(), 2002);
    // A semicolon within quotes belongs to the value and does not start a new column.
    EXPECT_EQ(rows.at(0).at(0).toString(), QString::fromUtf8("Caf\xC3\xA9; Bar"));
}

// Filling an empty collection brings the index statistics up to date, while a small addition to a
// filled one leaves them alone.
TEST_F(TextImportTest, IndexStatisticsFollowAFirstFill)
{
    connect();
    QStringList lines{QStringLiteral("Name")};
    for (int i = 1; i <= 1000; ++i)
        lines << QStringLiteral("Item %1").arg(i);
    run(lines, {"NAME"});
    EXPECT_NEAR(CollectionKeyStatistics(dm->FDConnection1->attachment()), 1000.0, 0.5);
    // Ten more lines leave the statistics as they are.
    run(lines.mid(0, 11), {"NAME"});
    EXPECT_EQ(count(QStringLiteral("CON_COLLECTION")), 1010);
    // Fresh statistics would have moved towards 1010, well outside the tolerance of 0.5, so a
    // value near 1000 shows that they were not renewed.
    EXPECT_NEAR(CollectionKeyStatistics(dm->FDConnection1->attachment()), 1000.0, 0.5);
}

}  // namespace
