// The lookup lists on real collection files: definitions, distinct values, the used-in-data
// tests, copying names into the items, the language switch and the lookup update from the
// catalog server.

#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTestSupport.h"
#include "fakes/FakeCatalogServer.h"
#include "framework/HvxFunctions.h"
#include "platform/text/Translation.h"

#include <QFileInfo>

namespace {

// The path is built from a directory fixed at compile time, so the test finds the language file
// whatever the working directory is.
QString shippedLanguageFile()
{
    return QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil");
}

// Walks the dataset from its first row to the end, so the result keeps the dataset's own order and
// a comparison with a list checks the sorting as well as the values. The cursor is left at the
// end; a test that needs a current row afterwards has to locate it again.
QStringList column(DataSet& ds, const QString& field)
{
    QStringList values;
    for (ds.first(); !ds.eof(); ds.next())
        values << ds.fieldByName(field).asString();
    return values;
}

// A field of the lookup reply: Base64 of the text with "\u" escapes for everything not ASCII.
QByteArray replyField(const QString& text)
{
    QString escaped;
    for (QChar c : text)
        escaped += c.unicode() < 128 ? QString(c) : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return escaped.toLatin1().toBase64();
}

using Rows = QList<QPair<int, QString>>;

// Joins the records so that the separators stand between them and the outer brackets close the
// list: {{7, "Ships"}} gives "[[Nw==,U2hpcHM=]]", and no rows give "[[]]". Base64 text holds no
// comma, semicolon, bracket or bar, so a name cannot be mistaken for a separator.
QByteArray replyList(const Rows& rows)
{
    QByteArrayList out;
    for (const auto& [number, name] : rows)
        out << replyField(QString::number(number)) + "," + replyField(name);
    return "[[" + out.join("];[") + "]]";
}

// Countries, then keywords, as the server writes a two-list reply.
QByteArray lookupReply(const Rows& countries, const Rows& keywords)
{
    QByteArray first = replyList(countries);
    // Takes off the closing "]]" so that the country list can end in "];]|" instead. One country
    // gives "[[number,name];]|" followed by the keyword list; two empty lists give "[[];]|[[]]",
    // the text of the NoRecords case further down.
    first.chop(2);
    return first + "];]|" + replyList(keywords);
}

// Gives each test a fresh database file, a connected data module and the lists on top of it. The
// helpers write with plain SQL past the lists' datasets, so a list that is already open shows such
// a row only after it has been reopened.
class LookupListTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        path = newDatabase();
        // The connection has to stand before the lists are made and used. A fatal assertion stops
        // SetUp here rather than letting a test run without a database.
        ASSERT_TRUE(dm->SetConnection(path));
        lists = std::make_unique<TDMZentaroList>();
        // Constructing the object also sets the global DMZentaroList; this makes sure that the
        // global and the fixture mean the same instance.
        ASSERT_EQ(DMZentaroList, lists.get());
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the lists go before the base class clears up what they were
        // built on.
        lists.reset();
        DataModuleTest::TearDown();
    }

    Connection& conn() { return *dm->FDConnection1; }
    int exec(const QString& sql, const QVariantList& params = {}) { return conn().execSQL(sql, params); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return conn().execSQLScalar(sql, params); }

    // Returns the new row's ID by reading the highest one, which holds because the test inserts
    // one row at a time and the IDs rise. Without nameEn both name columns get the same text. With
    // sys = 0 the row is a user's own country, which shows in tabCountry but not in tabCountrySys.
    int addCountry(const QString& name, int number, int sys = 1, const QString& nameEn = QString())
    {
        exec("INSERT INTO CON_COUNTRY (NAME, NAME_EN, UNIQUE_NUMBER, SYS) VALUES (?, ?, ?, ?)",
             {name, nameEn.isEmpty() ? name : nameEn, number, sys});
        return scalar("SELECT MAX(ID) FROM CON_COUNTRY").toInt();
    }
    int addKeyword(const QString& name, int number)
    {
        exec("INSERT INTO CON_KEYWORDS (NAME, NAME_EN, UNIQUE_NUMBER, SYS) VALUES (?, ?, ?, 1)", {name, name, number});
        return scalar("SELECT MAX(ID) FROM CON_KEYWORDS").toInt();
    }
    // COU_NAME is a copy of the country's name kept beside COU_ID, and the two can be set apart
    // here to build items whose copy is out of date. An empty countryName is stored as NULL, not
    // as an empty text, and a default countryId is NULL too.
    int addItem(const QString& name, const QVariant& countryId = QVariant(), const QString& countryName = QString())
    {
        exec("INSERT INTO CON_COLLECTION (NAME, COU_ID, COU_NAME) VALUES (?, ?, ?)",
             {name, countryId, countryName.isEmpty() ? QVariant() : QVariant(countryName)});
        return scalar("SELECT MAX(ID) FROM CON_COLLECTION").toInt();
    }
    // The second step reloads the data module's own view of COM_DATABASE, since the UPDATE goes
    // past that dataset.
    void setLookupLanguage(const QString& code)
    {
        exec("UPDATE COM_DATABASE SET COLNECT_LOOKUP_LANGUAGE = ?", {code});
        dm->SetDataSetDatabaseInfo();
    }

    QString path;
    std::unique_ptr<TDMZentaroList> lists;
};

} // namespace

TEST_F(LookupListTest, ApplicationStartOpensTheReferenceListsAndDefinesTheRest)
{
    addCountry("Austria", 1);
    // SYS 0 with number 0 makes this a user's own country. It accounts for the two rows expected
    // in tabCountry against the one in tabCountrySys.
    addCountry("My Land", 0, 0);
    lists->SetDataSetApplicationStart();
    for (Query* open : {lists->tabCountry, lists->tabKeywords, lists->tabPeople, lists->tabCountrySys,
                        lists->tabKeywordsSys, lists->tabStatusSys, lists->tabCondition}) {
        EXPECT_TRUE(open->active()) << open->objectName().toStdString();
        // The tag serves as a change mark: opening a list raises kChangeMarkAll, and a consumer
        // that has read the list puts it back to 0.
        EXPECT_EQ(open->tag(), TDMZentaroList::kChangeMarkAll);
    }
    // These lists depend on what the collection holds and stay closed after the start until their
    // own SetDataSet routine is called.
    for (Query* closed : {lists->tabCountryInColl, lists->tabSeries, lists->tabDenomination, lists->tabCertifiedBy,
                          lists->tabPeopleInColl, lists->tabGroup})
        EXPECT_FALSE(closed->active()) << closed->objectName().toStdString();
    EXPECT_EQ(lists->tabCountry->recordCount(), 2);
    EXPECT_EQ(column(*lists->tabCountrySys, "NAME"), QStringList{"Austria"});
    // The test inserts no status or condition rows, so the 5 and the 10 are what a new database
    // brings with it.
    EXPECT_EQ(lists->tabStatusSys->recordCount(), 5);
    EXPECT_EQ(lists->tabCondition->recordCount(), 10);
    EXPECT_EQ(lists->dsCountry->dataSet(), lists->tabCountry);
    EXPECT_EQ(lists->dsGroup->objectName(), "dsGroup");

    // Not connected: nothing happens.
    dm->FDConnection1->close();
    // Closed by hand as well, so that the check after the second start call turns on whether that
    // call opens the list again.
    lists->tabCountry->close();
    lists->SetDataSetApplicationStart();
    EXPECT_FALSE(lists->tabCountry->active());
}

TEST_F(LookupListTest, NewReferenceRowsGetAGuidAndTheSyncMark)
{
    lists->SetDataSetCountry(true);
    Query& q = *lists->tabCountry;
    q.append();
    // Read straight after append and before post, which shows that the GUID is set when the row is
    // created. The later comparison with the stored value shows that posting and applying do not
    // replace it.
    const QString guid = q.fieldByName("UNIQUE_GUID").asString();
    // 38 characters are 32 hex digits, 4 hyphens and 2 braces.
    EXPECT_EQ(guid.size(), 38);
    EXPECT_EQ(guid, guid.toUpper());
    EXPECT_TRUE(guid.startsWith('{') && guid.endsWith('}'));
    EXPECT_FALSE(q.fieldByName("ID").isNull()) << "the generator gives the ID at insert";
    q.fieldByName("NAME").setAsString("Atlantis");
    q.post();
    // Post sets the mark in the dataset's cached row; nothing is in the table yet. applyUpdates(0)
    // then writes the cache, tolerating no error and returning the number of errors, and
    // commitUpdates clears the change log.
    EXPECT_EQ(q.fieldByName("SYNC").asInteger(), 1);
    ASSERT_EQ(q.applyUpdates(0), 0);
    q.commitUpdates();
    EXPECT_EQ(scalar("SELECT UNIQUE_GUID FROM CON_COUNTRY WHERE NAME = 'Atlantis'").toString(), guid);
    EXPECT_EQ(scalar("SELECT SYNC FROM CON_COUNTRY WHERE NAME = 'Atlantis'").toInt(), 1);

    // Editing a row marks it again.
    exec("UPDATE CON_COUNTRY SET SYNC = 0");
    // Reopened because the UPDATE went past the dataset, whose cached row still had SYNC 1. The
    // table holds just this one country, so the edit below lands on it without a locate.
    lists->SetDataSetCountry(true);
    q.edit();
    q.fieldByName("NAME").setAsString("Atlantis Nova");
    q.post();
    q.applyUpdates(0);
    q.commitUpdates();
    EXPECT_EQ(scalar("SELECT SYNC FROM CON_COUNTRY WHERE NAME = 'Atlantis Nova'").toInt(), 1);
}

TEST_F(LookupListTest, PeopleFilter)
{
    exec("INSERT INTO CON_PEOPLE (NAME, NOTE) VALUES ('Pat O''Brien', NULL)");
    exec("INSERT INTO CON_PEOPLE (NAME, EMAIL) VALUES ('Anna', 'anna@coins.example')");
    exec("INSERT INTO CON_PEOPLE (NAME, PHONE, NOTE) VALUES ('Bert', '555-0100', 'met at the fair')");

    // The names are compared in order, so each case also checks the sorting by name. The last
    // filter contains quotes and SQL words and finds nobody, because the whole string is searched
    // for as text.
    struct Case { QString filter; QStringList names; };
    const QList<Case> cases = {
        {"o'b", {"Pat O'Brien"}},            // the quote is text, the match ignores case
        {"   ", {"Anna", "Bert", "Pat O'Brien"}},  // blanks only: everyone
        {"", {"Anna", "Bert", "Pat O'Brien"}},
        {"  COINS", {"Anna"}},               // leading blanks dropped; e-mail searched
        {"FAIR", {"Bert"}},                  // note searched
        {"0100", {"Bert"}},                  // phone searched
        {"nobody", {}},
        {"x' OR '1'='1", {}},
    };
    for (const Case& c : cases) {
        lists->SetDataSetPeople(true, c.filter);
        EXPECT_EQ(column(*lists->tabPeople, "NAME"), c.names) << c.filter.toStdString();
    }
}

TEST_F(LookupListTest, DistinctValueListsHoldEachValueOnceAndNoEmptyOnes)
{
    conn().startTransaction();
    // The remainders spread the values: odd rows have a series and even rows an empty one, every
    // third row has a NULL mint, and the four denominations take turns with their sort keys. Row 0
    // thus has no series, no mint and "1 Cent" with 0.01.
    for (int i = 0; i < 100; ++i)
        exec("INSERT INTO CON_COLLECTION (NAME, SERIES, MINT, DENOMINATION, DENOMINATION_SORT) VALUES (?, ?, ?, ?, ?)",
             {QString("Coin %1").arg(i), i % 2 ? "Euro coins" : "", i % 3 ? QVariant("Vienna") : QVariant(),
              QStringList{"1 Cent", "2 Cent", "10 Cent", "1 Euro"}[i % 4], QList<double>{0.01, 0.02, 0.10, 1.0}[i % 4]});
    conn().commit();
    // A series of blanks only must count as empty, and the different spelling in the next row must
    // fall into the existing group. Both would otherwise raise the record count of 1 expected
    // below.
    exec("INSERT INTO CON_COLLECTION (NAME, SERIES) VALUES ('blank', '   ')");
    exec("INSERT INTO CON_COLLECTION (NAME, SERIES, DENOMINATION, DENOMINATION_SORT) VALUES ('x', 'EURO COINS', '2 Cent', 0.5)");

    lists->SetDataSetSeries(true);
    EXPECT_EQ(lists->tabSeries->recordCount(), 1) << "grouped without regard to case";
    EXPECT_EQ(lists->tabSeries->keyFields(), "SERIES");
    // Only the value itself is a field of the list; no helper column from grouping or sorting may
    // show up beside it.
    EXPECT_EQ(lists->tabSeries->fieldCount(), 1);
    lists->SetDataSetMint(true);
    EXPECT_EQ(column(*lists->tabMint, "MINT"), QStringList{"Vienna"});
    lists->SetDataSetCurrency(true);
    // No row has a currency. The list is still opened and marked as changed, so a consumer can
    // tell an empty list from one that was not loaded.
    EXPECT_TRUE(lists->tabCurrency->isEmpty());
    EXPECT_EQ(lists->tabCurrency->tag(), TDMZentaroList::kChangeMarkAll);

    // By the denomination's sort key, not alphabetically; a second sort key adds no row.
    lists->SetDataSetDenomination(true);
    // Sorted as text, "1 Euro" and "10 Cent" would come before "2 Cent". The extra "2 Cent" row
    // has the key 0.5, which taken alone would put it between "10 Cent" (0.10) and "1 Euro" (1.0);
    // the expected place fits the key 0.02 of the other rows.
    EXPECT_EQ(column(*lists->tabDenomination, "DENOMINATION"), (QStringList{"1 Cent", "2 Cent", "10 Cent", "1 Euro"}));

    exec("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION, LOCATION_ALBUM) VALUES (1, 'Fine', 'Blue')");
    // The second holding repeats the condition but has an empty album. The album list therefore
    // has one entry because the empty one is dropped, the condition list one because equal values
    // are joined.
    exec("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION, LOCATION_ALBUM) VALUES (2, 'Fine', '')");
    lists->SetDataSetAlbum(true);
    EXPECT_EQ(column(*lists->tabAlbum, "LOCATION_ALBUM"), QStringList{"Blue"});
    lists->SetDataSetConditionInColl(true);
    EXPECT_EQ(column(*lists->tabConditionInColl, "CONDITION"), QStringList{"Fine"});
}

TEST_F(LookupListTest, InCollectionListsAndUsedInDataTests)
{
    const int austria = addCountry("Austria", 1);
    const int belgium = addCountry("Belgium", 2);
    const int ships = addKeyword("Ships", 7);
    const int birds = addKeyword("Birds", 8);
    const int item = addItem("Thaler", austria, "Austria");
    exec("INSERT INTO CON_COL_KEY_LINK (KEY_ID, COL_ID) VALUES (?, ?)", {ships, item});
    exec("INSERT INTO CON_PEOPLE (NAME) VALUES ('Buyer')");
    exec("INSERT INTO CON_PEOPLE (NAME) VALUES ('Seller')");
    exec("INSERT INTO CON_PEOPLE (NAME) VALUES ('Idle')");
    const int buyer = scalar("SELECT ID FROM CON_PEOPLE WHERE NAME = 'Buyer'").toInt();
    const int seller = scalar("SELECT ID FROM CON_PEOPLE WHERE NAME = 'Seller'").toInt();
    const int idle = scalar("SELECT ID FROM CON_PEOPLE WHERE NAME = 'Idle'").toInt();
    exec("INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, PEO_ID) VALUES (?, ?)", {item, seller});
    // The same seller a second time on purpose: the people lists must name a person once, however
    // many purchases point to them.
    exec("INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, PEO_ID) VALUES (?, ?)", {item, seller});
    exec("INSERT INTO CON_COLLECTION_SALES (COL_ID, PEO_ID) VALUES (?, ?)", {item, buyer});
    // A condition can be in use in two tables: the template row here holds ID 3 and the holding
    // below ID 5. ID 4 is in neither and is the unused case.
    exec("INSERT INTO CON_QUANTITES (POS, CON_ID, CONDITION) VALUES (1, 3, 'x')");
    exec("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CON_ID) VALUES (?, 5)", {item});

    lists->SetDataSetCountryInColl(true);
    EXPECT_EQ(column(*lists->tabCountryInColl, "NAME"), QStringList{"Austria"});
    lists->SetDataSetKeywordsInColl(true);
    EXPECT_EQ(column(*lists->tabKeywordsInColl, "NAME"), QStringList{"Ships"});
    lists->SetDataSetPeopleInColl(true);
    EXPECT_EQ(column(*lists->tabPeopleInColl, "NAME"), (QStringList{"Buyer", "Seller"}));
    lists->SetDataSetPeoplePurchaseFromInColl(true);
    EXPECT_EQ(column(*lists->tabPeoplePurchaseFromInColl, "NAME"), QStringList{"Seller"});
    lists->SetDataSetPeopleSoldToInColl(true);
    EXPECT_EQ(column(*lists->tabPeopleSoldToInColl, "NAME"), QStringList{"Buyer"});

    // The four tests share one signature, so a member function pointer lets one loop run them all.
    // The names in the first column are printed on failure, as the IDs alone would not tell the
    // cases apart.
    struct Case { const char* what; bool (TDMZentaroList::*test)(int); int id; bool used; };
    const Case cases[] = {
        {"used country", &TDMZentaroList::IsCountryUsedInData, austria, true},
        {"unused country", &TDMZentaroList::IsCountryUsedInData, belgium, false},
        {"used keyword", &TDMZentaroList::IsKeywordUsedInData, ships, true},
        {"unused keyword", &TDMZentaroList::IsKeywordUsedInData, birds, false},
        {"person named in a purchase", &TDMZentaroList::IsPeopleUsedInData, seller, true},
        {"person named only in a sale", &TDMZentaroList::IsPeopleUsedInData, buyer, true},
        {"person named nowhere", &TDMZentaroList::IsPeopleUsedInData, idle, false},
        {"condition of a holding", &TDMZentaroList::IsConditionUsedInData, 5, true},
        {"condition of the quantity template", &TDMZentaroList::IsConditionUsedInData, 3, true},
        {"unused condition", &TDMZentaroList::IsConditionUsedInData, 4, false},
    };
    // The brackets around the member pointer expression are required, because a call binds tighter
    // than "->*".
    for (const Case& c : cases)
        EXPECT_EQ((lists.get()->*c.test)(c.id), c.used) << c.what;
}

TEST_F(LookupListTest, TagsDoDefaultReopensOnlyOpenLists)
{
    const int ships = addKeyword("Ships", 7);
    const int birds = addKeyword("Birds", 8);
    const int item = addItem("Thaler");
    exec("INSERT INTO CON_COL_KEY_LINK (KEY_ID, COL_ID) VALUES (?, ?)", {ships, item});
    lists->SetDataSetApplicationStart();
    lists->SetDataSetKeywordsInColl(true);
    ASSERT_EQ(lists->tabKeywordsInColl->recordCount(), 1);
    lists->tabKeywordsInColl->setTag(0);  // a consumer has read the list

    // Inserted behind the open list, so the name can only appear once the list has been read
    // again. The tag was set to 0 just before, so a raised mark also proves the reopening.
    exec("INSERT INTO CON_COL_KEY_LINK (KEY_ID, COL_ID) VALUES (?, ?)", {birds, item});
    lists->SetDataSetTagsDoDefault();
    EXPECT_EQ(column(*lists->tabKeywordsInColl, "NAME"), (QStringList{"Birds", "Ships"}));
    EXPECT_EQ(lists->tabKeywordsInColl->tag(), TDMZentaroList::kChangeMarkAll);
    // Lists that were not open must stay closed; the refresh after a bulk change reads again only
    // what somebody has in use.
    for (Query* closed : {lists->tabSeries, lists->tabCountryInColl, lists->tabPeopleInColl, lists->tabCertifiedBy})
        EXPECT_FALSE(closed->active()) << closed->objectName().toStdString();
}

TEST_F(LookupListTest, NamesAreCopiedIntoTheRowsThatHoldThem)
{
    const int austria = addCountry("Austria", 1);
    const int a1 = addItem("A", austria, "Austria");
    const int a2 = addItem("B", austria);           // no name yet
    const int none = addItem("C");
    // Stored as "Austria" in one item and as NULL in the other. The copy step has to see a
    // difference of case alone and also a missing name, which a plain SQL "<>" with NULL would not
    // report.
    exec("UPDATE CON_COUNTRY SET NAME = 'AUSTRIA' WHERE ID = ?", {austria});  // only the case changed
    lists->UpdateCountryInCollection();
    for (int id : {a1, a2})
        EXPECT_EQ(scalar("SELECT COU_NAME FROM CON_COLLECTION WHERE ID = ?", {id}).toString(), "AUSTRIA");
    EXPECT_TRUE(scalar("SELECT COU_NAME FROM CON_COLLECTION WHERE ID = ?", {none}).isNull());

    // Conditions: holdings and the quantity template by CON_ID.
    exec("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CON_ID, CONDITION) VALUES (?, 2, 'Mint (UNC)')", {a1});
    // The text here matches no former name of the condition. It must be replaced all the same,
    // since the link goes by CON_ID and not by the old text.
    exec("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CON_ID, CONDITION) VALUES (?, 2, 'old')", {a2});
    // A holding without CON_ID has a free text that belongs to no condition row, so the copy must
    // leave "Other" alone.
    exec("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CON_ID, CONDITION) VALUES (?, NULL, 'Other')", {a2});
    exec("INSERT INTO CON_QUANTITES (POS, CON_ID, CONDITION) VALUES (2, 2, 'Mint (UNC)')");
    lists->SetDataSetCondition(true);
    ASSERT_TRUE(lists->tabCondition->locate("ID", 2));
    lists->tabCondition->edit();
    lists->tabCondition->fieldByName("NAME").setAsString("Uncirculated");
    lists->tabCondition->post();
    // The rename has to reach the table before the names are copied; post alone leaves it in the
    // dataset's cache.
    ASSERT_EQ(lists->tabCondition->applyUpdates(0), 0);
    lists->tabCondition->commitUpdates();
    lists->UpdateConditionsInQuantities();
    // Two rows are the holdings of both items: one had the old name, the other the unrelated text.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CON_COLLECTION_QUANTITES WHERE CON_ID = 2 AND CONDITION = 'Uncirculated'").toInt(), 2);
    EXPECT_EQ(scalar("SELECT CONDITION FROM CON_QUANTITES WHERE CON_ID = 2").toString(), "Uncirculated");
    EXPECT_EQ(scalar("SELECT CONDITION FROM CON_COLLECTION_QUANTITES WHERE CON_ID IS NULL").toString(), "Other");

    // Without a connection nothing is raised.
    dm->FDConnection1->close();
    lists->UpdateCountryInCollection();
    lists->UpdateConditionsInQuantities();
}

TEST_F(LookupListTest, UpdateLanguageRenamesTheSystemRows)
{
    const int austria = addCountry("Austria", 40);
    addCountry("Belgium", 56);
    addKeyword("Ships", 7);
    // Translations are tied to a country by UNIQUE_NUMBER, here 40, and not by its ID. The French
    // row below has the same number and must not be picked when the language is "de".
    exec("INSERT INTO CON_COUNTRY_LANGUAGE (NAME, LANGUAGE, UNIQUE_NUMBER) VALUES (?, 'de', 40)", {QString::fromUtf8("Österreich")});
    exec("INSERT INTO CON_COUNTRY_LANGUAGE (NAME, LANGUAGE, UNIQUE_NUMBER) VALUES ('Autriche', 'fr', 40)");
    exec("INSERT INTO CON_KEYWORDS_LANGUAGE (NAME, LANGUAGE, UNIQUE_NUMBER) VALUES ('Schiffe', 'de', 7)");
    const int item = addItem("Thaler", austria, "Austria");
    lists->SetDataSetApplicationStart();

    text::LanguageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.loadAllFromFile(shippedLanguageFile()));
    dispatcher.setActiveLanguage(10);
    // In this test 10 is German and 1 is English, as the expected names and the codes "de" and
    // "en" show. The dispatcher and the setting are both switched before UpdateLanguage runs.
    Settings->ApplicationLanguage = 10;
    lists->UpdateLanguage();  // no catalog server: the lookup update does nothing
    dispatcher.setActiveLanguage(1);

    EXPECT_EQ(column(*lists->tabStatusSys, "NAME"),
              (QStringList{"Status", "Vorhanden", "Gesucht", "Tausch", "Verkauf"}));
    // Belgium has no German row and keeps its name, so a missing translation does not blank or
    // drop a country. The order is by the new display names.
    EXPECT_EQ(column(*lists->tabCountrySys, "NAME"), (QStringList{"Belgium", QString::fromUtf8("Österreich")}));
    EXPECT_EQ(column(*lists->tabKeywordsSys, "NAME"), QStringList{"Schiffe"});
    EXPECT_EQ(scalar("SELECT COU_NAME FROM CON_COLLECTION WHERE ID = ?", {item}).toString(), QString::fromUtf8("Österreich"));
    EXPECT_EQ(dm->tabDatabaseInfo->fieldByName("COLNECT_LOOKUP_LANGUAGE").asString(), "de");
    // The names of countries in the collection have changed, yet a list that was closed before the
    // switch is not opened by it.
    EXPECT_FALSE(lists->tabCountryInColl->active());

    // Back to English: the English names return.
    Settings->ApplicationLanguage = 1;
    lists->UpdateLanguage();
    EXPECT_EQ(column(*lists->tabStatusSys, "NAME"), (QStringList{"Status", "Have", "Wish", "Trade", "Sell"}));
    // No language row exists for English. The name comes back from NAME_EN, which addCountry
    // filled with "Austria" and the switch to German left alone.
    EXPECT_EQ(column(*lists->tabCountrySys, "NAME"), (QStringList{"Austria", "Belgium"}));
    EXPECT_EQ(scalar("SELECT COU_NAME FROM CON_COLLECTION WHERE ID = ?", {item}).toString(), "Austria");
    EXPECT_EQ(dm->tabDatabaseInfo->fieldByName("COLNECT_LOOKUP_LANGUAGE").asString(), "en");
}

// Adds a catalog server to the fixture. The tests of the base fixture run without one, and there
// the lookup update does nothing.
class LookupUpdateTest : public LookupListTest
{
protected:
    void SetUp() override
    {
        LookupListTest::SetUp();
        server = std::make_unique<FakeCatalogServer>();
    }
    void TearDown() override
    {
        // Reverse order of SetUp again: the server was started last and goes first.
        server.reset();
        LookupListTest::TearDown();
    }
    // The language code is part of the address, so each language gets its own reply and a fault
    // can be set for one of them alone.
    void reply(const QString& code, const QByteArray& body)
    {
        server->setReply("/QAPI/QAPICoinLookupList.php?p1=" + code, body);
    }
    // Counts by the path without the language, so requests for English and for the lookup language
    // are added up.
    int lookupRequests() const { return server->requestCount("/QAPI/QAPICoinLookupList.php"); }

    std::unique_ptr<FakeCatalogServer> server;
};

TEST_F(LookupUpdateTest, GermanLookupLanguageInsertsRenamesAndTranslates)
{
    // Display name and English name differ on purpose. The English list must be compared with
    // NAME_EN and the German one with NAME; mixing them up would rename this row wrongly.
    const int austria = addCountry("Oesterreich", 40, 1, "Austria");
    addCountry("Belgien", 56, 1, "Belgium");
    addKeyword("Schiff", 7);
    const int item = addItem("Thaler", austria, "Oesterreich");
    exec("INSERT INTO CON_COUNTRY_LANGUAGE (NAME, LANGUAGE, UNIQUE_NUMBER) VALUES ('Oesterreich', 'de', 40)");
    exec("INSERT INTO CON_COUNTRY_LANGUAGE (NAME, LANGUAGE, UNIQUE_NUMBER) VALUES ('Belgien', 'de', 56)");
    setLookupLanguage("de");
    lists->SetDataSetApplicationStart();

    // Each record tests one step: 40 is unchanged in English, 56 differs only in case and 250 is
    // new. For the keywords, 7 gets a new English name and 8 is new.
    reply("en", lookupReply({{40, "Austria"}, {56, "BELGIUM"}, {250, "France"}}, {{7, "Ships"}, {8, "Birds"}}));
    reply("de", lookupReply({{40, QString::fromUtf8("Österreich")}, {56, "Belgien"}, {250, "Frankreich"}},
                            {{7, "Schiffe"}, {8, QString::fromUtf8("Vögel")}}));
    // Not forced, but the database has no update date yet, so the update counts as due.
    lists->QAPIUpdateLookupData(false);

    // Countries: a new one with its own GUID, an English rename (display name kept), names in German.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CON_COUNTRY").toInt(), 3);
    EXPECT_EQ(scalar("SELECT NAME FROM CON_COUNTRY WHERE UNIQUE_NUMBER = 250").toString(), "Frankreich");
    EXPECT_EQ(scalar("SELECT NAME_EN FROM CON_COUNTRY WHERE UNIQUE_NUMBER = 250").toString(), "France");
    EXPECT_EQ(scalar("SELECT SYS FROM CON_COUNTRY WHERE UNIQUE_NUMBER = 250").toInt(), 1);
    EXPECT_EQ(scalar("SELECT CHAR_LENGTH(UNIQUE_GUID) FROM CON_COUNTRY WHERE UNIQUE_NUMBER = 250").toInt(), 38);
    // Rows that come from the server do not carry the sync mark, unlike those a user adds or
    // edits, which get SYNC 1.
    EXPECT_TRUE(scalar("SELECT SYNC FROM CON_COUNTRY WHERE UNIQUE_NUMBER = 250").isNull());
    EXPECT_EQ(scalar("SELECT NAME_EN FROM CON_COUNTRY WHERE UNIQUE_NUMBER = 56").toString(), "BELGIUM")
        << "a change of letter case is a change";
    // With German as the lookup language the English rename goes into NAME_EN only; the display
    // name follows the German list.
    EXPECT_EQ(scalar("SELECT NAME FROM CON_COUNTRY WHERE UNIQUE_NUMBER = 56").toString(), "Belgien");
    EXPECT_EQ(scalar("SELECT NAME FROM CON_COUNTRY WHERE UNIQUE_NUMBER = 40").toString(), QString::fromUtf8("Österreich"));
    // Two German rows were there before. The one for 40 is updated in place and only 250 is added,
    // which makes three.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CON_COUNTRY_LANGUAGE WHERE LANGUAGE = 'de'").toInt(), 3);
    EXPECT_EQ(scalar("SELECT NAME FROM CON_COUNTRY_LANGUAGE WHERE UNIQUE_NUMBER = 40").toString(), QString::fromUtf8("Österreich"));
    EXPECT_EQ(scalar("SELECT NAME FROM CON_COUNTRY_LANGUAGE WHERE UNIQUE_NUMBER = 250").toString(), "Frankreich");
    // The items carry the new display name; the lists show the rows as stored.
    EXPECT_EQ(scalar("SELECT COU_NAME FROM CON_COLLECTION WHERE ID = ?", {item}).toString(), QString::fromUtf8("Österreich"));
    EXPECT_EQ(lists->tabCountry->recordCount(), 3);
    EXPECT_EQ(lists->tabCountrySys->recordCount(), 3);
    ASSERT_TRUE(lists->tabCountrySys->locate("UNIQUE_NUMBER", 250));
    // The ID comes from the database, so finding it in the list shows that the new row was read
    // back and is not just the inserted record without its key.
    EXPECT_FALSE(lists->tabCountrySys->fieldByName("ID").isNull());

    // Keywords likewise, with their German rows.
    EXPECT_EQ(scalar("SELECT NAME FROM CON_KEYWORDS WHERE UNIQUE_NUMBER = 7").toString(), "Schiffe");
    EXPECT_EQ(scalar("SELECT NAME_EN FROM CON_KEYWORDS WHERE UNIQUE_NUMBER = 7").toString(), "Ships");
    EXPECT_EQ(scalar("SELECT NAME FROM CON_KEYWORDS WHERE UNIQUE_NUMBER = 8").toString(), QString::fromUtf8("Vögel"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CON_KEYWORDS_LANGUAGE WHERE LANGUAGE = 'de'").toInt(), 2);
    EXPECT_EQ(column(*lists->tabKeywords, "NAME"), (QStringList{"Schiffe", QString::fromUtf8("Vögel")}));

    EXPECT_EQ(scalar("SELECT LOOKUP_LAST_UPDATE FROM COM_DATABASE").toDate(), QDate::currentDate());
    EXPECT_EQ(lookupRequests(), 2);

    // The same day again: no list is asked for; forced: both are.
    lists->QAPIUpdateLookupData(false);
    // The stamp now has today's date, so the count stays at 2. The forced call passes over the
    // stamp and asks for both languages again, which gives 4.
    EXPECT_EQ(lookupRequests(), 2);
    lists->QAPIUpdateLookupData(true);
    EXPECT_EQ(lookupRequests(), 4);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CON_COUNTRY_LANGUAGE").toInt(), 3) << "nothing added twice";
}

// The lookup language is left as a new database has it. NAME and NAME_EN then both follow the one
// English list, no language rows are written, and the item's copy of the name is renewed as well.
TEST_F(LookupUpdateTest, EnglishLookupLanguageRenamesTheDisplayNameToo)
{
    const int austria = addCountry("Austria", 40);
    const int item = addItem("Thaler", austria, "Austria");
    lists->SetDataSetApplicationStart();
    reply("en", lookupReply({{40, "Republic of Austria"}}, {{7, "Ships"}}));
    lists->QAPIUpdateLookupData(true);
    EXPECT_EQ(scalar("SELECT NAME FROM CON_COUNTRY WHERE UNIQUE_NUMBER = 40").toString(), "Republic of Austria");
    EXPECT_EQ(scalar("SELECT NAME_EN FROM CON_COUNTRY WHERE UNIQUE_NUMBER = 40").toString(), "Republic of Austria");
    EXPECT_EQ(scalar("SELECT COU_NAME FROM CON_COLLECTION WHERE ID = ?", {item}).toString(), "Republic of Austria");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CON_COUNTRY_LANGUAGE").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CON_KEYWORDS WHERE UNIQUE_NUMBER = 7").toInt(), 1);
    EXPECT_EQ(lookupRequests(), 1) << "only the English lists";
}

TEST_F(LookupUpdateTest, MalformedRecordsAreSkipped)
{
    lists->SetDataSetApplicationStart();
    // A reply without "|": no countries; keyword records without a name field, with a blank
    // number or a number that is no integer are left out.
    const QByteArray keywords = "[[" + replyField("7") + "," + replyField("Ships") + "];[" + replyField("8") + "];["
                              + "," + replyField("Blank") + "];[" + replyField("x9") + "," + replyField("Bad") + "]]";
    reply("en", keywords);
    lists->QAPIUpdateLookupData(true);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CON_COUNTRY").toInt(), 0);
    // Of the four records only "7,Ships" is complete. The other three are dropped one by one and
    // do not stop the update.
    EXPECT_EQ(column(*lists->tabKeywordsSys, "NAME"), QStringList{"Ships"});
}

TEST_F(LookupUpdateTest, AFailedRequestWritesNothing)
{
    addCountry("Austria", 40);
    lists->SetDataSetApplicationStart();
    // The English reply is good and would rename Austria and add France. The German request fails
    // afterwards, so nothing of the English list may remain in the table either.
    reply("en", lookupReply({{40, "Renamed"}, {250, "France"}}, {}));
    setLookupLanguage("de");
    server->setFault(FakeHttpServer::Fault::Garbage, "/QAPI/QAPICoinLookupList.php?p1=de");
    EXPECT_THROW(lists->QAPIUpdateLookupData(false), EHttpError);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CON_COUNTRY").toInt(), 1);
    EXPECT_TRUE(scalar("SELECT LOOKUP_LAST_UPDATE FROM COM_DATABASE").isNull());
    // Changes left in the cache would be written by the next applyUpdates, long after the failed
    // update, so the list must have none pending.
    EXPECT_FALSE(lists->tabCountrySys->updatesPending());
    EXPECT_EQ(column(*lists->tabCountrySys, "NAME"), QStringList{"Austria"});
    // The controls must be enabled again on the way out through the exception too; otherwise the
    // bound views would stay frozen.
    EXPECT_FALSE(lists->tabCountrySys->controlsDisabled());

    // No reachable server: nothing happens at all.
    server->setFault(FakeHttpServer::Fault::None, "/QAPI/QAPICoinLookupList.php?p1=de");
    server->setReply("/Common/IsInternetConnection.php", "");
    server->setFault(FakeHttpServer::Fault::Refuse);
    // Forcing passes over the date stamp but not the check for a reachable server. The call
    // returns quietly here, whereas a request that fails during an update throws.
    lists->QAPIUpdateLookupData(true);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CON_COUNTRY").toInt(), 1);
}

namespace {

// Replies that are no update: each leaves the stamp and every lookup row as they were and is
// reported; the server's good reply afterwards is taken and stamps today.
struct BadLookupReply
{
    // Becomes the last part of the test's name, so it must be unique and may hold only letters,
    // digits and underscores, as GoogleTest requires.
    const char* name;
    FakeHttpServer::Reply reply;
    // A fault of the catalog requests on top of the reply.
    FakeCatalogServer::CatalogFault fault = FakeCatalogServer::CatalogFault::None;
};

FakeHttpServer::Reply badReply(int status, const QByteArray& body, const QByteArray& contentType = "text/plain")
{
    FakeHttpServer::Reply r;
    r.status = status;
    r.body = body;
    r.contentType = contentType;
    return r;
}

// Renames Austria, adds France and adds a keyword, so taking in any part of it would show in the
// rows. It is the body of several bad cases and also the good reply at the end.
const QByteArray kRenamingReply = lookupReply({{40, "Renamed"}, {250, "France"}}, {{7, "Ships"}});

// Joins the server fixture with the parameter, so each bad reply runs against its own new database
// and server.
class LookupUpdateFailureTest : public LookupUpdateTest, public ::testing::WithParamInterface<BadLookupReply>
{
};

} // namespace

TEST_P(LookupUpdateFailureTest, WritesNothingAndKeepsTheStamp)
{
    addCountry("Austria", 40);
    addKeyword("Birds", 8);
    const QDate lastUpdate(2024, 1, 2);
    // An old date makes the update due without forcing it and gives a known value that must
    // survive the failure. The reload below lets the data module see it.
    exec("UPDATE COM_DATABASE SET LOOKUP_LAST_UPDATE = ?", {lastUpdate});
    dm->SetDataSetDatabaseInfo();
    lists->SetDataSetApplicationStart();
    // Reads by the file path rather than from the lists, so the comparison rests on what the
    // database holds. UNION ALL needs the same columns in each part, which is why LANGUAGE stands
    // in the place of NAME_EN in the last one.
    const auto rows = [this] {
        return attach(path)->queryRows("SELECT UNIQUE_NUMBER, NAME, NAME_EN FROM CON_COUNTRY "
                                       "UNION ALL SELECT UNIQUE_NUMBER, NAME, NAME_EN FROM CON_KEYWORDS "
                                       "UNION ALL SELECT UNIQUE_NUMBER, NAME, LANGUAGE FROM CON_COUNTRY_LANGUAGE");
    };
    const auto before = rows();

    server->setReply("/QAPI/QAPICoinLookupList.php?p1=en", GetParam().reply);
    // Replies that are bad by themselves come with the fault None. The fault cases use the good
    // body, so only the fault can make them fail.
    server->setCatalogFault(GetParam().fault, "/QAPI/QAPICoinLookupList.php");
    // Written as try and catch instead of EXPECT_THROW because the message is checked too.
    // ADD_FAILURE does not end the test, so the state checks below still run if nothing is thrown.
    try {
        lists->QAPIUpdateLookupData(false);
        ADD_FAILURE() << "the failure is not reported";
    } catch (const EHttpError& e) {
        EXPECT_TRUE(e.message().contains("could not be updated from the catalog server")) << e.message().toStdString();
    }
    // One request means that the failed call is not repeated within the same update.
    EXPECT_EQ(lookupRequests(), 1);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(valueIn(path, "SELECT LOOKUP_LAST_UPDATE FROM COM_DATABASE").toDate(), lastUpdate);
    EXPECT_FALSE(lists->tabCountrySys->updatesPending());
    EXPECT_FALSE(lists->tabKeywordsSys->updatesPending());
    EXPECT_EQ(column(*lists->tabCountrySys, "NAME"), QStringList{"Austria"});

    // The same day, once the server answers well: the update is still due, and now done.
    server->setCatalogFault(FakeCatalogServer::CatalogFault::None, "/QAPI/QAPICoinLookupList.php");
    reply("en", kRenamingReply);
    // Not forced, so this runs only if the failure left the old date in place. The count below
    // becomes 2: the failed request and this one.
    lists->QAPIUpdateLookupData(false);
    EXPECT_EQ(lookupRequests(), 2);
    EXPECT_EQ(scalar("SELECT NAME FROM CON_COUNTRY WHERE UNIQUE_NUMBER = 40").toString(), "Renamed");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CON_COUNTRY").toInt(), 2);
    EXPECT_EQ(valueIn(path, "SELECT LOOKUP_LAST_UPDATE FROM COM_DATABASE").toDate(), QDate::currentDate());
}

// The less obvious cases: the 404 page contains "[[", so brackets alone do not make a list.
// NoRecords is well formed but empty in both lists and still counts as a failure. CutShort passes
// a length six short of the whole: "U2hpcHM=]]" less six characters is "U2hp", which still
// decodes, to "Shi", so a cut name could pass for a real one.
INSTANTIATE_TEST_SUITE_P(
    BadReplies, LookupUpdateFailureTest,
    ::testing::Values(
        BadLookupReply{"ServerError", badReply(500, "Internal Server Error")},
        BadLookupReply{"NotFoundPage", badReply(404, "<html><head><title>404 Not Found</title></head><body>"
                                                     "<h1>Not Found</h1><p>[[nothing here]]</p></body></html>",
                                                "text/html")},
        BadLookupReply{"CutShort", FakeHttpServer::truncatedReply(kRenamingReply, kRenamingReply.size() - 6)},
        BadLookupReply{"Empty", badReply(200, "")},
        BadLookupReply{"PageWithSuccessStatus", badReply(200, "<html><body>Service temporarily unavailable</body></html>",
                                                         "text/html")},
        BadLookupReply{"NoRecords", badReply(200, "[[];]|[[]]")},
        BadLookupReply{"ServerErrorWithAListBody", badReply(200, kRenamingReply), FakeCatalogServer::CatalogFault::ServerError},
        BadLookupReply{"HtmlPageFault", badReply(200, kRenamingReply), FakeCatalogServer::CatalogFault::HtmlPage},
        BadLookupReply{"DroppedMidBody", badReply(200, kRenamingReply), FakeCatalogServer::CatalogFault::DropMidBody}),
    [](const ::testing::TestParamInfo<BadLookupReply>& info) { return std::string(info.param.name); });

TEST_F(LookupListTest, ListsOpenedTogetherHoldWhatTheirOwnRoutinesGive)
{
    conn().startTransaction();
    // Nine spellings for five values: three are Euro coins in different case or with a trailing
    // blank, four stand alone and two are empty or blank. Sixty rows use each of them at least six
    // times.
    const QStringList series = {"Euro coins", "EURO COINS", "euro coins ", "Ä-Serie", "a-serie", "", "   ", "Zeta", "alpha"};
    for (int i = 0; i < 60; ++i)
        exec("INSERT INTO CON_COLLECTION (NAME, SERIES, MINT, CURRENCY, EDGE, DENOMINATION, DENOMINATION_SORT) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             {QString("Coin %1").arg(i), series[i % series.size()], i % 4 ? QVariant(QString("Mint %1").arg(i % 7)) : QVariant(),
              i % 5 ? "Euro" : "euro", QVariant(), QString("%1 Cent").arg(i % 3), double(i % 3)});
    exec("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION, LOCATION_ALBUM, CERTIFIED_BY) VALUES (1, 'Fine', 'Blue', 'PCGS')");
    exec("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION, LOCATION_ALBUM) VALUES (2, 'fine', 'Red')");
    conn().commit();

    // The position in this list ties the results together: alone and fieldCounts are filled in the
    // same order and compared by index, so a list added here also needs its own SetDataSet call
    // below.
    const QList<Query*> valueLists = {lists->tabSeries, lists->tabMint, lists->tabCurrency, lists->tabEdge, lists->tabDenomination,
                                 lists->tabAlbum, lists->tabConditionInColl, lists->tabCertifiedBy, lists->tabKeywordsInColl};
    // Which spelling stands for a group is not fixed, "Euro coins" or "EURO COINS" for instance,
    // so the two ways of opening may differ there. Trimming and folding the case compares the
    // groups and their order only.
    const auto folded = [](const QStringList& values) {
        QStringList out;
        for (const QString& v : values)
            out << v.trimmed().toCaseFolded();
        return out;
    };
    QList<QStringList> alone;
    QList<int> fieldCounts;
    lists->SetDataSetSeries(true);
    lists->SetDataSetMint(true);
    lists->SetDataSetCurrency(true);
    lists->SetDataSetEdge(true);
    lists->SetDataSetDenomination(true);
    lists->SetDataSetAlbum(true);
    lists->SetDataSetConditionInColl(true);
    lists->SetDataSetCertifiedBy(true);
    lists->SetDataSetKeywordsInColl(true);
    for (Query* list : valueLists) {
        alone << folded(column(*list, list->field(0).fieldName()));
        fieldCounts << list->fieldCount();
        // Closed and with the tag cleared, so that the open state and the change mark found later
        // must come from OpenValueListsTogether.
        list->close();
        list->setTag(0);
    }
    // The order is that of the database's collation: by code point "ä-serie" would come after
    // "zeta". The blank series are gone.
    EXPECT_EQ(alone[0], (QStringList{"a-serie", QString::fromUtf8("ä-serie"), "alpha", "euro coins", "zeta"}));

    lists->OpenValueListsTogether(valueLists);
    for (int i = 0; i < valueLists.size(); ++i) {
        Query& list = *valueLists[i];
        ASSERT_TRUE(list.active()) << list.objectName().toStdString();
        EXPECT_EQ(list.tag(), TDMZentaroList::kChangeMarkAll);
        // Catches a list that comes back with an extra column, such as a sort key, though its
        // values are right.
        EXPECT_EQ(list.fieldCount(), fieldCounts[i]);
        EXPECT_EQ(folded(column(list, list.field(0).fieldName())), alone[i]) << list.objectName().toStdString();
    }

    // Reopened together after a bulk change; a closed list stays closed.
    lists->tabEdge->close();
    // Every fourth coin had no mint, 15 of the 60, so "Berlin" is a new value that an open mint
    // list shows only after being read again.
    exec("UPDATE CON_COLLECTION SET MINT = 'Berlin' WHERE MINT IS NULL");
    lists->SetDataSetTagsDoDefault();
    EXPECT_TRUE(column(*lists->tabMint, "MINT").contains("Berlin"));
    EXPECT_FALSE(lists->tabEdge->active());
}
