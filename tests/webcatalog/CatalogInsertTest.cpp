// The insert of checked records at the end of a catalog search: the column rules of a found
// record, and OpenQAPISearchResults on a temporary collection with the real browser page and
// the real review, whose showing the test drives: items with their keyword links and pictures,
// the first new item current, a refused keyword link that stores nothing, Cancel, and what
// KeepQAPISearchResults keeps.

#include "../data/DataModuleZentaroTestSupport.h"
#include "support/ScriptedMessageService.h"

#include "collection/FormZentaroCollection.h"
#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroCatalogInsert.h"
#include "framework/HvxQAPI.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "webcatalog/FormZentaroImportDataFromWeb.h"
#include "webcatalog/ZentaroCatalogResults.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Used to build values of a known length for the tests of cutting.
QString repeated(QChar c, int n) { return QString(n, c); }

// ---- the column rules, on in-memory rows

// An item row with the columns of CON_COLLECTION the rules write, at their widths.
std::unique_ptr<MemDataSet> itemRow()
{
    auto ds = std::make_unique<MemDataSet>();
    // The widths are what the cutting is measured against, such as 200 for NAME and 50 for
    // DENOMINATION. UNIQUE_NUMBER and the years are integers here but text in the found record, so
    // the write has to convert them and not just copy.
    const struct { const char* name; DataType type; int size; } columns[] = {
        {"NAME", DataType::String, 200}, {"NAME_YEAR", DataType::String, 250}, {"UNIQUE_NUMBER", DataType::Integer, 0},
        {"COU_ID", DataType::Integer, 0}, {"COU_NAME", DataType::String, 150}, {"SERIES", DataType::String, 200},
        {"COLNECT_CATALOG_NUMBER", DataType::String, 200}, {"WORLD_COINS_NUMBER", DataType::String, 100},
        {"WORLD_COINS_NUMBER_K", DataType::Integer, 0}, {"CATALOG_NUMBER", DataType::String, 100},
        {"CATALOG_NUMBER_K", DataType::Integer, 0}, {"CATALOG_NUMBER_2", DataType::String, 100},
        {"CATALOG_NUMBER_2_K", DataType::Integer, 0}, {"CUSTOM1", DataType::String, 50}, {"CUSTOM2", DataType::String, 50},
        {"ISSUED_YEAR", DataType::Integer, 0}, {"FIRST_ISSUED_YEAR", DataType::Integer, 0},
        {"FIRST_ISSUED_DATE", DataType::Date, 0}, {"LAST_ISSUED_YEAR", DataType::Integer, 0},
        {"LAST_ISSUED_DATE", DataType::Date, 0}, {"CURRENCY", DataType::String, 150}, {"MINT", DataType::String, 200},
        {"DISTRIBUTION", DataType::String, 150}, {"COMPOSITION", DataType::String, 100}, {"WEIGHT", DataType::String, 50},
        {"DIAMETER", DataType::String, 50}, {"EDGE", DataType::String, 100}, {"RIM", DataType::String, 100},
        {"SHAPE", DataType::String, 100}, {"ORIENTATION", DataType::String, 100}, {"DENOMINATION", DataType::String, 50},
        {"DENOMINATION_SORT", DataType::Float, 0}, {"MINTAGE", DataType::LargeInt, 0},
        {"DESCRIPTION", DataType::String, 4000}, {"COLNECT_IMAGE_FRONT_EXISTS", DataType::Integer, 0},
        {"COLNECT_IMAGE_FRONT_URL", DataType::String, 500}, {"IMAGE_FRONT_SMALL", DataType::Blob, 0},
        {"IMAGE_FRONT_LARGE", DataType::Blob, 0}, {"COLNECT_IMAGE_BACK_EXISTS", DataType::Integer, 0},
        {"COLNECT_IMAGE_BACK_URL", DataType::String, 500}, {"IMAGE_BACK_SMALL", DataType::Blob, 0},
        {"IMAGE_BACK_LARGE", DataType::Blob, 0},
    };
    for (const auto& c : columns)
        ds->addFieldDef(QString::fromLatin1(c.name), c.type, c.size);
    ds->createDataSet();
    // The row is appended but not posted, so WriteCatalogRecord can write into its fields directly
    // and the checks read them from the same open row.
    ds->append();
    return ds;
}

// A buffer row like the search's, with a NAME wider than the item's column.
std::unique_ptr<MemDataSet> foundRecord()
{
    auto ds = std::make_unique<MemDataSet>();
    // 400 characters hold every test value in full (NAME has 250, DENOMINATION 150), so any
    // shortening seen later comes from the column rules and not from this buffer.
    for (const char* text : {"NAME", "NAME_YEAR", "UNIQUE_NUMBER", "COU_NAME", "SERIES", "CATALOG_CODES",
                             "WORLD_COINS_NUMBER", "FIRST_ISSUED_YEAR", "FIRST_ISSUED_DATE", "LAST_ISSUED_YEAR",
                             "LAST_ISSUED_DATE", "CURRENCY", "MINT", "DISTRIBUTION", "COMPOSITION", "WEIGHT", "DIAMETER",
                             "EDGE", "RIM", "SHAPE", "ORIENTATION", "DENOMINATION", "DESCRIPTION", "IMAGE_FRONT_URL",
                             "IMAGE_BACK_URL"})
        ds->addFieldDef(QString::fromLatin1(text), DataType::String, 400);
    ds->addFieldDef(QStringLiteral("COU_ID"), DataType::Integer, 0);
    ds->addFieldDef(QStringLiteral("WORLD_COINS_NUMBER_K"), DataType::Integer, 0);
    ds->addFieldDef(QStringLiteral("DENOMINATION_SORT"), DataType::Float, 0);
    ds->addFieldDef(QStringLiteral("MINTAGE"), DataType::LargeInt, 0);
    for (const char* flag : {"IMAGE_FRONT_EXISTS", "IMAGE_BACK_EXISTS"})
        ds->addFieldDef(QString::fromLatin1(flag), DataType::Boolean, 0);
    for (const char* blob : {"IMAGE_FRONT_SMALL", "IMAGE_FRONT_LARGE", "IMAGE_BACK_SMALL", "IMAGE_BACK_LARGE"})
        ds->addFieldDef(QString::fromLatin1(blob), DataType::Blob, 0);
    ds->createDataSet();
    ds->append();
    // NAME below is two blanks, 198 N and 50 x, 250 characters in all, to fix the order of two
    // steps. Cutting to 200 first keeps the blanks and the N, and trimming then leaves 198 N.
    // Trimming first would leave 198 N and two x.
    auto set = [&ds](const char* f, const QVariant& v) { ds->fieldByName(QString::fromLatin1(f)).setValue(v); };
    set("NAME", QString(QStringLiteral("  ") + repeated(u'N', 198) + repeated(u'x', 50)));
    set("NAME_YEAR", QStringLiteral(" Name (1990) "));
    set("UNIQUE_NUMBER", QStringLiteral("4711"));
    set("COU_ID", 7);
    set("COU_NAME", QStringLiteral("Austria"));
    set("SERIES", QStringLiteral("Fauna"));
    set("CATALOG_CODES", QString(CatalogPrefix(1) + QStringLiteral(": 123a, ") + CatalogPrefix(2) + QStringLiteral(": 9")));
    set("WORLD_COINS_NUMBER", QStringLiteral("KM# 5"));
    set("WORLD_COINS_NUMBER_K", 5);
    set("FIRST_ISSUED_YEAR", QStringLiteral("1990"));
    set("FIRST_ISSUED_DATE", QStringLiteral("1990"));
    set("LAST_ISSUED_YEAR", QStringLiteral("1992"));
    set("LAST_ISSUED_DATE", QStringLiteral("1992-06-30"));
    set("DENOMINATION", repeated(u'D', 150));
    set("DENOMINATION_SORT", 2.5);
    set("MINTAGE", qint64(5000000000));
    set("WEIGHT", QStringLiteral("  "));
    set("DESCRIPTION", QStringLiteral("A coin."));
    set("IMAGE_FRONT_EXISTS", true);
    set("IMAGE_FRONT_URL", QStringLiteral("https://example.test/f.jpg"));
    set("IMAGE_FRONT_SMALL", QByteArray("small\0front", 11));
    set("IMAGE_FRONT_LARGE", QByteArray("large front"));
    set("IMAGE_BACK_EXISTS", false);
    set("IMAGE_BACK_URL", QStringLiteral("https://example.test/b.jpg"));
    set("IMAGE_BACK_SMALL", QByteArray("not taken"));
    ds->post();
    return ds;
}

// Each case gets its own choice of fields and its own check, and both write the same found record
// with the same catalog mapping. What differs between the two results is therefore due to the
// field flags alone.
TEST(CatalogInsertColumns, FoundRecordFillsTheItemByTheFieldChoice)
{
    struct Case
    {
        const char* name;
        std::function<void(TZentaroImportFieldFlags&)> choose;
        std::function<void(const DataSet&)> check;
    };
    auto text = [](const DataSet& ds, const char* f) { return ds.fieldByName(QString::fromLatin1(f)).asString(); };
    auto isNull = [](const DataSet& ds, const char* f) { return ds.fieldByName(QString::fromLatin1(f)).isNull(); };
    const Case cases[] = {
        {"everything", [](TZentaroImportFieldFlags&) {},
         [&](const DataSet& row) {
             EXPECT_EQ(text(row, "NAME"), repeated(u'N', 198)) << "cut to 200, then trimmed";
             EXPECT_EQ(text(row, "NAME_YEAR"), QStringLiteral("Name (1990)"));
             EXPECT_EQ(row.fieldByName(QStringLiteral("UNIQUE_NUMBER")).asInteger(), 4711);
             EXPECT_EQ(row.fieldByName(QStringLiteral("COU_ID")).asInteger(), 7);
             EXPECT_EQ(text(row, "COU_NAME"), QStringLiteral("Austria"));
             // The record's codes are "123a" under prefix 1 and "9" under prefix 2. The mapping
             // below sends catalog 1 to CATALOG_NUMBER and catalog 2 to CUSTOM1; the companion
             // column keeps the number at the start of the code, 123 from "123a".
             EXPECT_EQ(text(row, "CATALOG_NUMBER"), QStringLiteral("123a"));
             EXPECT_EQ(row.fieldByName(QStringLiteral("CATALOG_NUMBER_K")).asInteger(), 123);
             EXPECT_EQ(text(row, "CUSTOM1"), QStringLiteral("9"));
             // The found record has no ISSUED_YEAR column; the item's value comes from the first
             // year of issue.
             EXPECT_EQ(row.fieldByName(QStringLiteral("ISSUED_YEAR")).asInteger(), 1990);
             EXPECT_EQ(row.fieldByName(QStringLiteral("FIRST_ISSUED_YEAR")).asInteger(), 1990);
             EXPECT_TRUE(isNull(row, "FIRST_ISSUED_DATE")) << "a year alone is no date";
             EXPECT_EQ(row.fieldByName(QStringLiteral("LAST_ISSUED_DATE")).asDate(), QDate(1992, 6, 30));
             EXPECT_EQ(text(row, "DENOMINATION"), repeated(u'D', 50)) << "cut to its column";
             EXPECT_DOUBLE_EQ(row.fieldByName(QStringLiteral("DENOMINATION_SORT")).asFloat(), 2.5);
             // Five billion does not fit in 32 bits, so this fails if the value passes through a
             // plain int on its way.
             EXPECT_EQ(row.fieldByName(QStringLiteral("MINTAGE")).asLargeInt(), qint64(5000000000));
             EXPECT_TRUE(isNull(row, "WEIGHT")) << "a blank value is not written";
             EXPECT_EQ(row.fieldByName(QStringLiteral("COLNECT_IMAGE_FRONT_EXISTS")).asInteger(), 1);
             // The length is given because the bytes contain a zero: 5 + 1 + 5 = 11. Without it
             // the array would end after "small", and a picture cut at its first zero byte would
             // go unnoticed.
             EXPECT_EQ(row.fieldByName(QStringLiteral("IMAGE_FRONT_SMALL")).asBytes(), QByteArray("small\0front", 11));
             // The record does carry a back URL and a small back picture, but its flag says there
             // is none. The flag is written as 0, and the URL and the picture stay null.
             EXPECT_EQ(row.fieldByName(QStringLiteral("COLNECT_IMAGE_BACK_EXISTS")).asInteger(), 0);
             EXPECT_TRUE(isNull(row, "COLNECT_IMAGE_BACK_URL"));
             EXPECT_TRUE(isNull(row, "IMAGE_BACK_SMALL"));
         }},
        {"nothing chosen",
         [](TZentaroImportFieldFlags& f) {
             const bool description = f.FbDescription;
             // These ten flags are switched off through pointers to members; a flag not listed
             // keeps its default. So the case covers the columns that depend on the ten, not an
             // item with nothing written.
             for (bool TZentaroImportFieldFlags::*member : {&TZentaroImportFieldFlags::FbName, &TZentaroImportFieldFlags::FbCountry,
                                        &TZentaroImportFieldFlags::FbSeries, &TZentaroImportFieldFlags::FbWorldCoinsNo,
                                        &TZentaroImportFieldFlags::FbIssuedYear, &TZentaroImportFieldFlags::FbIssuedDate,
                                        &TZentaroImportFieldFlags::FbLastIssuedYear,
                                        &TZentaroImportFieldFlags::FbLastIssuedDate,
                                        &TZentaroImportFieldFlags::FbDenomination, &TZentaroImportFieldFlags::FbMintage})
                 f.*member = false;
             f.FbDescription = description;
         },
         [&](const DataSet& row) {
             for (const char* column : {"NAME", "NAME_YEAR", "COU_ID", "SERIES", "WORLD_COINS_NUMBER", "ISSUED_YEAR",
                                        "LAST_ISSUED_DATE", "DENOMINATION", "MINTAGE"})
                 EXPECT_TRUE(isNull(row, column)) << column;
             // From here on: columns that are filled although the ten flags are off, namely the
             // catalog's own number, the codes with their mapped parts, the description and the
             // pictures.
             EXPECT_EQ(row.fieldByName(QStringLiteral("UNIQUE_NUMBER")).asInteger(), 4711);
             EXPECT_TRUE(text(row, "COLNECT_CATALOG_NUMBER").startsWith(CatalogPrefix(1)));
             EXPECT_EQ(text(row, "CATALOG_NUMBER"), QStringLiteral("123a"));
             EXPECT_EQ(text(row, "DESCRIPTION"), QStringLiteral("A coin."));
             EXPECT_EQ(row.fieldByName(QStringLiteral("IMAGE_FRONT_LARGE")).asBytes(), QByteArray("large front"));
         }},
    };
    TCatalogCodeMapping mapping;
    mapping.Catalog = 1;
    mapping.Custom1 = 2;
    // Buffer and row are built anew for each case, so a column left over from the first case
    // cannot satisfy or spoil a check of the second.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto buffer = foundRecord();
        auto row = itemRow();
        TZentaroImportFieldFlags fields;
        c.choose(fields);
        WriteCatalogRecord(*row, *buffer, fields, mapping);
        c.check(*row);
    }
}

// One column holds a year and the other a date, and the same text is neither. A blank value or a
// date that is only a year is accepted by the rules; text that cannot be read must raise an error
// instead of being dropped.
TEST(CatalogInsertColumns, ANonsenseYearOrDateIsAnErrorNamingTheRecord)
{
    for (const char* column : {"FIRST_ISSUED_YEAR", "LAST_ISSUED_DATE"}) {
        SCOPED_TRACE(column);
        auto buffer = foundRecord();
        // foundRecord returns a posted row, so it has to be put back into edit mode. The name
        // becomes "Odd" because the error must quote it for the user to find the record.
        buffer->edit();
        buffer->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Odd"));
        buffer->fieldByName(QString::fromLatin1(column)).setAsString(QStringLiteral("19x0-13-45"));
        buffer->post();
        auto row = itemRow();
        try {
            WriteCatalogRecord(*row, *buffer, TZentaroImportFieldFlags(), TCatalogCodeMapping());
            // Reached only if the write raised nothing; without this line the test would pass in
            // that case.
            ADD_FAILURE() << "no error";
        } catch (const EError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"Odd\""))) << e.message().toStdString();
        }
    }
}

// ---- the insert into the collection

struct FoundRow
{
    QString name;
    // Keyword numbers separated by '|', matched against UNIQUE_NUMBER of CON_KEYWORDS and not
    // against its ID: "12" leads to the keyword with ID 9112. Blanks around a number and an empty
    // text are allowed.
    QString keywordsId;
    // Whether the row brings an additional picture, which is stored as a row of CON_IMAGE and not
    // in the item itself.
    bool additional = false;
    // Whether the search found the item in the collection already; "Show Only New" leaves such
    // rows out.
    bool inCollection = false;
};

// The fixture for the insert as a whole. A test fills the buffer with fill(), calls run(), which
// passes the real page and the real review to OpenQAPISearchResults, and then queries the database
// file by its path to see what was stored. ExecCatalogReview is replaced, so the review is
// confirmed or cancelled by code according to accept.
class CatalogInsertTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        Settings->PageSize = 1000;
        // The settings files are placed in the test's temporary folder, so the windows neither
        // read nor change those of the user who runs the tests.
        Settings->IniGeneralUserSettings = tempPath(QStringLiteral("General.ini"));
        Settings->IniGridUserSettings = tempPath(QStringLiteral("Grid.ini"));
        Settings->IniGridUserSettingsDefault = tempPath(QStringLiteral("GridDefault.ini"));
        Settings->KeepQAPISearchResults = false;
        path = newDatabase();
        {
            auto att = attach(path);
            // Leaves known keywords behind: number 12 with ID 9112 and number 99 with ID 9199,
            // while number 7 has none and must be passed over. Removing 12 and 99 first keeps the
            // numbers unique whatever the new database came with.
            att->execute(QStringLiteral("DELETE FROM CON_KEYWORDS WHERE UNIQUE_NUMBER IN (7, 12, 99)"));
            att->execute(QStringLiteral("INSERT INTO CON_KEYWORDS (ID, NAME, NAME_EN, SYS, UNIQUE_NUMBER) "
                                        "VALUES (9112, 'Ships', 'Ships', 1, 12)"));
            att->execute(QStringLiteral("INSERT INTO CON_KEYWORDS (ID, NAME, NAME_EN, SYS, UNIQUE_NUMBER) "
                                        "VALUES (9199, 'Birds', 'Birds', 1, 99)"));
            // The file starts with one item, so items() == 1 in the tests below means that nothing
            // was stored.
            att->execute(QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME) VALUES (GEN_ID(CON_COLLECTION_ID_GEN, 1), 'Already here')"));
            prepare(*att);
        }
        ASSERT_TRUE(dm->SetConnection(path));
        lists = std::make_unique<TDMZentaroList>();
        lists->SetDataSetKeywordsSys(true);
        temp = std::make_unique<TDMZentaroTemp>();
        ASSERT_EQ(DMZentaroTemp, temp.get()) << "another test left its working datasets' module";
        page = std::make_unique<TfrmZentaroCollection>();
        page->resize(1000, 600);
        page->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow; }, 5000));
        review = std::make_unique<TfrmZentaroImportDataFromWeb>();
        savedExec = ExecCatalogReview;
        // Replaces the modal run of the review. The dialog is shown without blocking, driven to
        // its end and its result returned, so OpenQAPISearchResults goes on as if a user had
        // answered.
        ExecCatalogReview = [this](QDialog&) {
            ++reviews;
            review->show();
            // Called directly, so that its work is done before beforeSave and before the save or
            // the cancel.
            review->FormShowTimer();
            if (beforeSave)
                beforeSave();
            if (!accept) {
                review->reject();
                return int(QDialog::Rejected);
            }
            review->SaveAndClose();
            // The dialog's own result is returned, not a fixed Accepted, so a save that did not go
            // through is reported as the review left it.
            return review->result();
        };
    }
    // More of the file, before the data module attaches (its attachment knows the database
    // triggers there are when it attaches).
    virtual void prepare(fb::Attachment&) {}
    void TearDown() override
    {
        // The replacement captures this fixture, so the saved function comes back first. The
        // windows go next and the data modules they work on after them, the reverse of the order
        // in SetUp.
        ExecCatalogReview = savedExec;
        review.reset();
        page.reset();
        temp.reset();
        lists.reset();
        DataModuleTest::TearDown();
    }

    // Refills the buffer; rows whose name starts with "x" stay unchecked.
    void fill(const QList<FoundRow>& ARows)
    {
        temp->CreateImportCoinData();
        MemDataSet& ds = *temp->cdsImportCoinData;
        int n = 0;
        // n counts from 1 and includes unchecked rows, and the values are built from it. The third
        // row gets number 503, code "KM: 3" and the large picture "FRONT 3", so a stored item can
        // be traced back to its row.
        for (const FoundRow& r : ARows) {
            ++n;
            ds.append();
            auto set = [&ds](const char* f, const QVariant& v) { ds.fieldByName(QString::fromLatin1(f)).setValue(v); };
            set("ID", QStringLiteral("id%1").arg(n));
            set("UNIQUE_NUMBER", QString::number(500 + n));
            set("NAME", r.name);
            set("NAME_YEAR", QString(r.name + QStringLiteral(" (2001)")));
            set("FIRST_ISSUED_YEAR", QStringLiteral("2001"));
            set("CATALOG_CODES", QStringLiteral("KM: %1").arg(n));
            set("KEYWORDS_ID", r.keywordsId);
            set("IN_COLLECTION", r.inCollection ? 1 : -1);
            set("CHECKED", !r.name.startsWith(u'x'));
            set("IMAGE_FRONT_EXISTS", true);
            set("IMAGE_FRONT_URL", QStringLiteral("https://example.test/%1.jpg").arg(n));
            set("IMAGE_FRONT_SMALL", QByteArray(QByteArray("front ") + QByteArray::number(n)));
            set("IMAGE_FRONT_LARGE", QByteArray(QByteArray("FRONT ") + QByteArray::number(n)));
            set("IMAGE_BACK_EXISTS", false);
            set("IMAGE_ADD_EXISTS", r.additional);
            // The URL and the bytes are set only with the flag; otherwise both stay null.
            if (r.additional) {
                set("IMAGE_ADD_URL", QStringLiteral("https://example.test/add%1.jpg").arg(n));
                set("IMAGE_ADD", QByteArray(QByteArray("additional ") + QByteArray::number(n)));
            }
            ds.post();
        }
    }
    QVariant scalar(const QString& ASQL) { return valueIn(path, ASQL); }
    int items() { return scalar(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")).toInt(); }
    int links() { return scalar(QStringLiteral("SELECT COUNT(*) FROM CON_COL_KEY_LINK")).toInt(); }
    int pictures() { return scalar(QStringLiteral("SELECT COUNT(*) FROM CON_IMAGE")).toInt(); }
    qint64 currentId() { return page->tabCollectionList->fieldByName(QStringLiteral("ID")).asLargeInt(); }
    void run()
    {
        TCatalogResultsHost host;
        host.review = review.get();
        host.browser = page.get();
        // Counts the calls instead of ending a thread, as no search runs in these tests.
        host.releaseSearchThread = [this] { ++released; };
        OpenQAPISearchResults(host);
    }
    // The buffer's IN_COLLECTION and CHECKED per row, all rows.
    QStringList marks()
    {
        QStringList out;
        MemDataSet& ds = *temp->cdsImportCoinData;
        // A closed buffer gives an empty list, which the tests use to tell discarded results from
        // kept ones.
        if (!ds.active())
            return out;
        // Rows hidden by a filter have to be listed too. The filter stays off afterwards, and the
        // loop leaves the buffer at its end.
        ds.setFiltered(false);
        for (ds.first(); !ds.eof(); ds.next())
            out << QStringLiteral("%1:%2").arg(ds.fieldByName(QStringLiteral("IN_COLLECTION")).asInteger())
                       .arg(ds.fieldByName(QStringLiteral("CHECKED")).asBoolean() ? 1 : 0);
        return out;
    }

    QString path;
    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<TDMZentaroTemp> temp;
    std::unique_ptr<TfrmZentaroCollection> page;
    std::unique_ptr<TfrmZentaroImportDataFromWeb> review;
    std::function<int(QDialog&)> savedExec;
    // Runs while the review is shown, right before it is saved or cancelled; for setting up what
    // should happen during the insert.
    std::function<void()> beforeSave;
    // Read when the review runs, so a test may change it between two calls of run().
    bool accept = true;
    int reviews = 0;
    int released = 0;
    // Takes the messages the code under test shows, so none waits for a user. Most tests expect
    // the list to be empty and print the first text when it is not.
    ScriptedMessageService messages;
};

// Three of the four rows are checked, which with the item already there makes four. Alpha gets two
// links and Beta one, its " 99 " being read without the blanks, so there are three. Alpha and
// Gamma have an additional picture, Beta has none.
TEST_F(CatalogInsertTest, ChosenRowsBecomeItemsWithLinksAndPictures)
{
    fill({{QStringLiteral("Alpha"), QStringLiteral("12|7|99"), true},
          {QStringLiteral("xSkipped"), QStringLiteral("12")},
          {QStringLiteral("Beta"), QStringLiteral(" 99 "), false},
          {QStringLiteral("Gamma"), QString(), true}});
    const int countBefore = page->FRecCount;
    run();
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.shown().value(0).text.toStdString();
    ASSERT_EQ(items(), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE NAME = 'XSkipped'")).toInt(), 0);
    // Only the number of entries is compared, since LIST promises no order.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(K.UNIQUE_NUMBER, ',') FROM CON_COL_KEY_LINK L "
                                    "JOIN CON_KEYWORDS K ON K.ID = L.KEY_ID JOIN CON_COLLECTION C ON C.ID = L.COL_ID "
                                    "WHERE C.NAME = 'Alpha'")).toString().split(u',').size(), 2)
        << "12 and 99 link, 7 is no system keyword";
    EXPECT_EQ(links(), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CON_COL_KEY_LINK WHERE SYNC = 1 AND UNIQUE_GUID IS NOT NULL")).toInt(), 3);
    EXPECT_EQ(pictures(), 2);
    // Gamma is the fourth row, hence "additional 4". Its picture is marked as coming from the
    // catalog, takes position 1 and is not the primary one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CAST(I.IMAGE AS VARCHAR(40)) FROM CON_IMAGE I JOIN CON_COLLECTION C "
                                    "ON C.ID = I.COL_ID WHERE C.NAME = 'Gamma' AND I.COLNECT_ADD = 1 AND I.POS = 1 "
                                    "AND I.PRIMAR = 0")).toString(), QStringLiteral("additional 4"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CAST(IMAGE_FRONT_LARGE AS VARCHAR(40)) || '|' || COLNECT_CATALOG_NUMBER "
                                    "|| '|' || UNIQUE_NUMBER || '|' || COLNECT_IMAGE_FRONT_EXISTS FROM CON_COLLECTION "
                                    "WHERE NAME = 'Beta'")).toString(), QStringLiteral("FRONT 3|KM: 3|503|1"));
    // The page's own count has to grow by the three new items, and the flag for inserting several
    // must be off again, or the page would go on as if the insert were still running.
    EXPECT_EQ(page->FRecCount, countBefore + 3);
    EXPECT_FALSE(page->FMultiInsert);
    const qint64 first = scalar(QStringLiteral("SELECT ID FROM CON_COLLECTION WHERE NAME = 'Alpha'")).toLongLong();
    EXPECT_EQ(currentId(), first) << "the first new item is current";
    EXPECT_FALSE(temp->cdsImportCoinData->active()) << "results are not kept";
    EXPECT_EQ(released, 1);
}

// Beta's keyword 99 has the ID 9199, which the trigger refuses, while Alpha's 9112 passes. Since
// Alpha is acceptable by itself, the zero counts show that the rows are stored together or not at
// all.
TEST_F(CatalogInsertTest, ARefusedKeywordLinkStoresNothingAndNamesTheDataSet)
{
    {
        auto att = attach(path);
        att->execute(QStringLiteral("CREATE EXCEPTION E_REFUSED 'refused'"));
        att->execute(QStringLiteral("CREATE TRIGGER T_REFUSE FOR CON_COL_KEY_LINK BEFORE INSERT AS BEGIN "
                                    "IF (NEW.KEY_ID = 9199) THEN EXCEPTION E_REFUSED; END"));
    }
    fill({{QStringLiteral("Alpha"), QStringLiteral("12")}, {QStringLiteral("Beta"), QStringLiteral("99"), true}});
    const int countBefore = page->FRecCount;
    // Taken before the run, so the comparison afterwards shows that the failed insert neither
    // unchecked a row nor marked one as being in the collection.
    const QStringList marksBefore = marks();
    run();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("tabInsertKeywords"))) << messages.shown()[0].text.toStdString();
    EXPECT_EQ(items(), 1);
    EXPECT_EQ(links(), 0);
    EXPECT_EQ(pictures(), 0);
    EXPECT_EQ(page->FRecCount, countBefore);
    EXPECT_EQ(marks(), marksBefore) << "the buffer keeps what the search found";
    // No half-made row may stay in the page's dataset, where a later save would write it.
    EXPECT_FALSE(page->tabCollectionList->updatesPending());
    EXPECT_FALSE(page->FMultiInsert);
}

// The commit itself refused (a commit trigger raises): the rollback takes everything back and
// the window says why, as for a refused row.
class CatalogInsertRefusedCommitTest : public CatalogInsertTest
{
protected:
    void prepare(fb::Attachment& AAtt) override
    {
        // The trigger fires at the commit of a transaction, after the rows have been accepted, and
        // raises only if an item named 'Refused' is there. Other commits, such as those that
        // prepare the file, go through.
        AAtt.execute(QStringLiteral("CREATE EXCEPTION E_NO_COMMIT 'the commit is refused'"));
        AAtt.execute(QStringLiteral("CREATE TRIGGER T_NO_COMMIT ON TRANSACTION COMMIT AS BEGIN "
                                    "IF (EXISTS (SELECT 1 FROM CON_COLLECTION WHERE NAME = 'Refused')) THEN "
                                    "EXCEPTION E_NO_COMMIT; END"));
    }
};

// The second row carries the name the trigger looks for. Both rows can be inserted without an
// error, so the failure comes only at the commit, and Alpha has to disappear with the other.
TEST_F(CatalogInsertRefusedCommitTest, NothingIsStoredAndTheWindowSaysWhy)
{
    fill({{QStringLiteral("Alpha"), QStringLiteral("12"), true}, {QStringLiteral("Refused"), QStringLiteral("99")}});
    const int countBefore = page->FRecCount;
    const QStringList marksBefore = marks();
    run();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("the commit is refused"))) << messages.shown()[0].text.toStdString();
    EXPECT_EQ(items(), 1);
    EXPECT_EQ(links(), 0);
    EXPECT_EQ(pictures(), 0);
    EXPECT_EQ(page->FRecCount, countBefore);
    EXPECT_EQ(marks(), marksBefore) << "the buffer keeps what the search found";
    EXPECT_FALSE(page->tabCollectionList->updatesPending());
    EXPECT_FALSE(DMZentaro->FDConnection1->inTransaction()) << "rolled back";
    // The connection takes the next write.
    DMZentaro->FDConnection1->execSQL(QStringLiteral("UPDATE CON_COLLECTION SET SYNC = 1"));
}

// The commit runs while the window's thread turns its event loop: here it waits for a row lock
// that only a timer of the window's thread lets go (without the turning it would time out and
// fail). Meanwhile the window's statements on the connection wait for it, and no transaction
// can start there.
class CatalogInsertGatedCommitTest : public CatalogInsertTest
{
protected:
    void prepare(fb::Attachment& AAtt) override
    {
        // One row serves as the gate. The commit trigger updates it, so a commit has to wait while
        // another transaction holds that row. The comparison of RDB$RECORD_VERSION with
        // CURRENT_TRANSACTION limits this to the transaction that wrote the 'Gated' item, so later
        // commits leave N alone.
        AAtt.execute(QStringLiteral("CREATE TABLE T_GATE (ID INTEGER NOT NULL PRIMARY KEY, N INTEGER)"));
        AAtt.execute(QStringLiteral("INSERT INTO T_GATE (ID, N) VALUES (1, 0)"));
        AAtt.execute(QStringLiteral("CREATE TRIGGER T_AT_GATE ON TRANSACTION COMMIT AS BEGIN "
                                    "IF (EXISTS (SELECT 1 FROM CON_COLLECTION WHERE NAME = 'Gated' "
                                    "AND RDB$RECORD_VERSION = CURRENT_TRANSACTION)) THEN "
                                    "UPDATE T_GATE SET N = N + 1 WHERE ID = 1; END"));
    }
};

TEST_F(CatalogInsertGatedCommitTest, TheEventLoopTurnsWhileTheCommitRuns)
{
    auto holder = attach(path);
    std::unique_ptr<fb::Transaction> hold = holder->startTransaction(fb::TxMode::ReadWrite);
    // Locks the gate from a second attachment and leaves the change uncommitted. The 100 is rolled
    // back later, so N goes from 0 to 1 and not to 101.
    holder->execute(QStringLiteral("UPDATE T_GATE SET N = 100 WHERE ID = 1"), {}, hold.get());

    bool opened = false;
    bool startRefused = false;
    QVariant countMeanwhile;
    // The trace is called with the name of each step, and the timer is started at "commit". It can
    // fire only if the event loop turns while the commit waits for the row, and firing is what
    // releases the row.
    CatalogInsertStepTrace = [&](const QString& AStep) {
        if (AStep != QLatin1String("commit"))
            return;
        QTimer::singleShot(0, [&] {
            hold->rollback();
            opened = true;
            // The commit is still under way on this connection, so starting a transaction must
            // raise an error and not slip in beside it.
            try {
                DMZentaro->FDConnection1->startTransaction();
            } catch (const DataSetError&) {
                startRefused = true;
            }
            // Counts the rows of the gate table, which is 1 whatever N is. A result at all shows
            // that the statement waited for the commit and then ran.
            countMeanwhile = DMZentaro->FDConnection1->execSQLScalar(QStringLiteral("SELECT COUNT(*) FROM T_GATE"));
        });
    };
    fill({{QStringLiteral("Gated"), QStringLiteral("12"), true}});
    run();
    // The trace refers to locals of this test and must not outlive it.
    CatalogInsertStepTrace = nullptr;
    EXPECT_TRUE(opened);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.shown().value(0).text.toStdString();
    EXPECT_EQ(items(), 2);
    EXPECT_EQ(links(), 1);
    EXPECT_EQ(pictures(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT N FROM T_GATE")).toInt(), 1) << "the commit went through the gate";
    EXPECT_TRUE(startRefused) << "no transaction starts beside a running commit";
    EXPECT_EQ(countMeanwhile.toInt(), 1) << "a statement meanwhile waits and runs";
    EXPECT_FALSE(DMZentaro->FDConnection1->inTransaction());
}

// Cancels during the insert, not in the review. The timer is queued before the save, because the
// save does not return to the test until it is over; it fires when the progress box lets events
// through.
TEST_F(CatalogInsertTest, CancelInTheProgressBoxStoresNothing)
{
    QList<FoundRow> rows;
    for (int i = 0; i < 12; ++i)
        rows.append({QStringLiteral("Item %1").arg(i), QStringLiteral("12")});
    fill(rows);
    beforeSave = [] {
        QTimer::singleShot(0, [] {
            // The test has no pointer to the box, so it is looked up among the top-level windows.
            // If no visible one were found the insert would run to its end, and the item count
            // would be 13 instead of 1.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QProgressDialog*>(w); box && box->isVisible())
                    box->cancel();
        });
    };
    run();
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(items(), 1);
    EXPECT_EQ(links(), 0);
    // The results stay although KeepQAPISearchResults is off, so the user can try again;
    // cancelling the review itself with that setting closes the buffer.
    EXPECT_EQ(temp->cdsImportCoinData->recordCount(), 12) << "a cancelled insert keeps the results";
}

// With no rows the call returns before the review, and the search thread is not released either.
TEST_F(CatalogInsertTest, AnEmptyBufferShowsNothing)
{
    fill({});
    run();
    EXPECT_EQ(reviews, 0);
    EXPECT_EQ(released, 0);
    EXPECT_EQ(items(), 1);
}

// KeepQAPISearchResults both ways, with the review confirmed or cancelled, and "Show Only New".
TEST_F(CatalogInsertTest, KeepSearchResultsMatrix)
{
    struct Case
    {
        const char* name;
        bool keep;
        bool accept;
        bool onlyNew;
        int items;              // items stored afterwards
        int released;           // search threads released
        QStringList marks;      // IN_COLLECTION:CHECKED per buffer row; empty: the buffer is closed
    };
    // Each case starts from the one item 'Already here'. Confirming adds A, B and C, giving 4; xD
    // is unchecked. With only new items shown B drops out, as it is in the collection already,
    // giving 3. In kept results A and C change from -1 to 1 once stored, while a cancelled review
    // leaves the marks as filled. The search thread is released exactly when the results are not
    // kept.
    const Case cases[] = {
        {"off, confirmed", false, true, false, 4, 1, {}},
        {"off, cancelled", false, false, false, 1, 1, {}},
        {"on, cancelled", true, false, false, 1, 0, {"-1:1", "1:1", "-1:1", "-1:0"}},
        {"on, confirmed", true, true, false, 4, 0, {"1:1", "1:1", "1:1", "-1:0"}},
        {"on, only new", true, true, true, 3, 0, {"1:1", "1:1", "1:1", "-1:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto att = attach(path);
            // The cases share one database, so the items of the case before are removed here. That
            // happens outside the page's connection, hence the refresh after it, which keeps the
            // page from working with rows that are gone.
            att->execute(QStringLiteral("DELETE FROM CON_COLLECTION WHERE NAME <> 'Already here'"));
        }
        page->RefrestDataSetFilteredBy(true);
        Settings->KeepQAPISearchResults = c.keep;
        accept = c.accept;
        released = 0;
        // The review window is the same for all cases and keeps its button's state, so it is set
        // each time.
        review->btnShowOnlyNew->setChecked(c.onlyNew);
        fill({{QStringLiteral("A"), QString()}, {QStringLiteral("B"), QString(), false, true}, {QStringLiteral("C"), QString()},
              {QStringLiteral("xD"), QString()}});
        run();
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.shown().value(0).text.toStdString();
        messages.clear();
        EXPECT_EQ(items(), c.items);
        EXPECT_EQ(released, c.released);
        EXPECT_EQ(marks(), c.marks);
        if (c.keep) {
            EXPECT_FALSE(temp->cdsImportCoinData->filtered());
        }
    }
    // Kept results reviewed again are inserted again, as new items.
    accept = true;
    review->btnShowOnlyNew->setChecked(false);
    // The last case left 3 items and a kept buffer with A, B and C checked. With the button off B
    // is included as well, so three more are stored: 3 + 3 = 6. The mark for being in the
    // collection does not keep a checked row from being inserted.
    run();
    EXPECT_EQ(items(), 6);
}

} // namespace
