// The catalog requests against the fake catalog server: the one GET with its status and form
// checks, the query strings as they arrive, and result pages read into buffer rows.

#include "data/ZentaroCatalogRecord.h"
#include "fakes/FakeCatalogServer.h"
#include "framework/HvxCatalogServer.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxQAPI.h"
#include "framework/HvxSettings.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// SetUp copies the first two values into the settings, and its language number 1 stands for the
// third. The expected targets below spell them out as p3, p4 and p10, so a change here has to be
// made there too.
const TQAPIHead kHead{"10.0.19045x64", "7020", "en"};

// Gives each test a new fake server and settings reset to their defaults. The query builders
// called here take no head argument and read the shared settings object, which is why it is filled
// in SetUp and put back in TearDown.
class QAPIRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = *Settings;
        *Settings = TSettings();
        Settings->OSVersion = kHead.osVersion;
        Settings->AppVersion = kHead.appVersion;
        Settings->ApplicationLanguage = 1;
        // Created after the reset above: no line here sets a catalog address, and the reset would
        // wipe one set earlier.
        server = std::make_unique<FakeCatalogServer>();
        QList<FakeCatalogRecord> records;
        for (int n = 1; n <= 5; ++n)
            records << FakeCatalogRecord::coin(n);
        // Five coins in pages of two make the pages 1-2, 3-4 and 5. The expected count reply "2;5"
        // and the single row on page 3 follow from this.
        server->setRecords(records, 2);
    }
    void TearDown() override
    {
        // The server goes first, so that the saved settings are the last thing written and no test
        // leaves its values to the next one.
        server.reset();
        *Settings = m_saved;
    }

    // Sends one request and returns the checked body. The form decides which check the body has to
    // pass, so it must fit the path.
    QString get(const char* path, const QString& query, TQAPIReplyForm form, int timeoutMs = 3000)
    {
        return QAPIGet(QString::fromLatin1(path), query, form, timeoutMs);
    }

    // The rows of a list reply.
    static QList<QStringList> rowsOf(const QString& reply)
    {
        // Works in two steps: "[[a,b];[c,d]]" becomes the rows "a,b" and "c,d", and each row is
        // then cut at its commas. This holds because the field contents are Base64, which contains
        // neither commas nor semicolons.
        QStringList rows, fields;
        ParseQAPIList(reply, rows);
        QList<QStringList> out;
        for (const QString& row : rows) {
            SplitToList(row, fields, u',');
            out << fields;
        }
        return out;
    }

    std::unique_ptr<FakeCatalogServer> server;

private:
    TSettings m_saved;
};

} // namespace

TEST_F(QAPIRequestTest, RequestsArriveAsBuiltAndAreAnswered)
{
    // The reply gives the page size first, then the number of records.
    EXPECT_EQ(get(kPathQAPISearchRecCount, BuildQAPIParams3("40", "", ""), TQAPIReplyForm::Count), "2;5");
    // Pages 1 and 2 take coins 1 to 4, so page 3 holds coin 5 alone.
    const QString page3 = get(kPathQAPIMainSearch, BuildQAPISearchParams("40", "", "", true, 3), TQAPIReplyForm::List);
    const QList<QStringList> rows = rowsOf(page3);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].size(), 36);
    EXPECT_EQ(DecodeQAPITextField(rows[0][0]), "5");

    // The two numbers travel as one value with a plain comma, and the false arrives as p12=0.
    const QString records = get(kPathQAPIReturnRecords, BuildQAPIRecordParams("2,4", false), TQAPIReplyForm::List);
    EXPECT_EQ(rowsOf(records).size(), 2);
    const QList<QStringList> pictures =
        rowsOf(get(kPathQAPIReturnImage, BuildQAPIImageParams("3"), TQAPIReplyForm::List));
    // These have to be ASSERTs, since the next line indexes into the row and its fields.
    ASSERT_EQ(pictures.size(), 1);
    ASSERT_EQ(pictures[0].size(), 5);
    EXPECT_EQ(DecodeQAPIPictureField(pictures[0][2]), FakeTinyJpeg(Qt::red, 16, 16));

    // The request log holds the targets exactly as sent.
    EXPECT_EQ(server->requestedTargets(),
              (QStringList{"/QAPI/QAPICoinSearchRecCount.php?&p1=40&p2&p3",
                           "/QAPI/QAPICoinMainSearch.php?&p3=10.0.19045x64&p4=7020&p5&p6&p7&p8&p9&p10=en&p11=40&p12&p13&p14=3&p15=1",
                           "/QAPI/QAPICoinReturnRecords.php?&p3=10.0.19045x64&p4=7020&p5&p6&p7&p8&p9&p10=en&p11=2,4&p12=0",
                           "/QAPI/QAPICoinReturnImage.php?&p3=10.0.19045x64&p4=7020&p5&p6&p7&p8&p9&p10=3"}));
}

// The name holds an ampersand, a blank and a hash sign. Sent unescaped, the ampersand would begin
// a new key and the hash sign would end the query.
TEST_F(QAPIRequestTest, AUserNameArrivesAsOneValue)
{
    // A fixed reply for this path; the null text in the second row has to be read back as an empty
    // value.
    server->setReply(QString::fromLatin1(kPathQAPIUsersCountryList),
                     FakeQAPIJsonList({{"12", "Austria", "34"}, {"7", QString(), "0"}}));
    const QString body = get(kPathQAPIUsersCountryList, BuildQAPIAccountParams("a&b c#d", "collection"),
                             TQAPIReplyForm::Base64);
    QStringList entries, values;
    // The form check leaves the body encoded, so the caller decodes the Base64 before splitting it
    // into entries and an entry into values.
    ParseQAPIReply(Base64DecodeText(body), entries);
    ASSERT_EQ(entries.size(), 2);
    ParseQAPIJsonRow(entries[1], values);
    EXPECT_EQ(values, (QStringList{"7", "", "0"}));

    ASSERT_EQ(server->requests().size(), 1);
    const auto keys = FakeCatalogServer::queryKeys(server->requests().last().query);
    EXPECT_EQ(keys.value("p5"), "a&b c#d");
    EXPECT_EQ(keys.value("p6"), "collection");
    // Exactly four keys: a name split at its ampersand would show up as an additional one.
    EXPECT_EQ(keys.keys(), (QStringList{"p3", "p4", "p5", "p6"}));
}

// Each case sends the same request twice to its own server, first without and then with the fault,
// so the exception can only come from the fault.
TEST_F(QAPIRequestTest, FailedRequestsRaise)
{
    struct Case
    {
        const char* name;
        const char* path;
        QString query;
        TQAPIReplyForm form;
        // Changes the running server between the two requests.
        std::function<void(FakeCatalogServer&)> fault;
    };
    using F = FakeCatalogServer::CatalogFault;
    const QString search = BuildQAPISearchParams("", "", "", false, 1);
    const QList<Case> cases = {
        {"HTTP 500 with a list body", kPathQAPIMainSearch, search, TQAPIReplyForm::List,
         [](FakeCatalogServer& s) { s.setCatalogFault(F::ServerError, kPathQAPIMainSearch); }},
        {"HTML page with status 200", kPathQAPIMainSearch, search, TQAPIReplyForm::List,
         [](FakeCatalogServer& s) { s.setCatalogFault(F::HtmlPage, kPathQAPIMainSearch); }},
        {"page cut off after 40 records", kPathQAPIMainSearch, search, TQAPIReplyForm::List,
         [](FakeCatalogServer& s) {
             // Page 1 of 60 coins at 50 a page should hold 50 rows. Cutting it after 40 leaves a
             // list without its proper end, which the form check must notice.
             QList<FakeCatalogRecord> records;
             for (int n = 1; n <= 60; ++n)
                 records << FakeCatalogRecord::coin(n);
             s.setRecords(records, 50);
             s.cutPagesAfter(40);
         }},
        {"connection dropped mid-body", kPathQAPIMainSearch, search, TQAPIReplyForm::List,
         [](FakeCatalogServer& s) { s.setCatalogFault(F::DropMidBody, kPathQAPIMainSearch); }},
        {"stall past the time-out", kPathQAPIMainSearch, search, TQAPIReplyForm::List,
         [](FakeCatalogServer& s) { s.setCatalogFault(F::Stall, kPathQAPIMainSearch); }},
        {"garbled count reply", kPathQAPISearchRecCount, BuildQAPIParams3("", "", ""), TQAPIReplyForm::Count,
         [](FakeCatalogServer& s) { s.setReply(kPathQAPISearchRecCount, "fifty;5"); }},
        {"count reply with page size 0", kPathQAPISearchRecCount, BuildQAPIParams3("", "", ""), TQAPIReplyForm::Count,
         [](FakeCatalogServer& s) { s.setReply(kPathQAPISearchRecCount, "0;5"); }},
        {"error text where Base64 is due", kPathQAPIReturnRecordsForUpdate, "?&p3=x&p4=y&p5=1&p6=30",
         TQAPIReplyForm::Base64,
         [](FakeCatalogServer& s) { s.setReply(kPathQAPIReturnRecordsForUpdate, "Error: database busy"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same request succeeds without the fault...
        server.reset();
        // The old server is already gone at this point. With the assignment alone, the new one
        // would be built while the old one still existed.
        server = std::make_unique<FakeCatalogServer>();
        QList<FakeCatalogRecord> records;
        for (int n = 1; n <= 60; ++n)
            records << FakeCatalogRecord::coin(n);
        server->setRecords(records, 50);
        // Needed by the Base64 case, whose first request must find a valid body; the other cases
        // use different paths.
        server->setReply(QString::fromLatin1(kPathQAPIReturnRecordsForUpdate), FakeQAPIBase64List({"12", "13"}));
        EXPECT_NO_THROW(get(c.path, c.query, c.form));
        // ...and raises with it.
        c.fault(*server);
        // Only the stall waits for the time-out; the other faults answer at once, so they keep
        // the ordinary time-out and a busy machine cannot turn them into a time-out instead.
        const bool stall = QByteArray(c.name).startsWith("stall");
        EXPECT_THROW(get(c.path, c.query, c.form, stall ? 1500 : 3000), EHttpError);
        // Two requests in all: the failing one reached the server and was not repeated.
        EXPECT_EQ(server->requestCount(c.path), 2);
    }
}

TEST_F(QAPIRequestTest, NoAddressRaisesWithoutARequest)
{
    // The server keeps running, so its empty log at the end shows that the request stopped before
    // it was sent.
    Settings->CatalogServerAddress.clear();
    try {
        get(kPathQAPIMainSearch, BuildQAPISearchParams("", "", "", false, 1), TQAPIReplyForm::List);
        FAIL() << "no exception";
    } catch (const ECatalogServerNotSet& e) {
        EXPECT_EQ(e.message(), "No catalog server is set.");
    }
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(QAPIRequestTest, AResultPageBecomesBufferRows)
{
    // A page with a short row, a bad mintage and an additional picture field "]": the short row
    // is skipped, the others are stored.
    FakeCatalogRecord shortRow = FakeCatalogRecord::coin(2);
    shortRow.shortRow(20);
    FakeCatalogRecord badMintage = FakeCatalogRecord::coin(3);
    badMintage.badMintage();
    FakeCatalogRecord bracket = FakeCatalogRecord::coin(4);
    bracket.additionalBracket();
    // With a page size of 10 all four rows arrive on page 1.
    server->setRecords({FakeCatalogRecord::coin(1), shortRow, badMintage, bracket}, 10);

    const QString page = get(kPathQAPIMainSearch, BuildQAPISearchParams("", "", "", true, 1), TQAPIReplyForm::List);
    TCatalogLookups lookups;
    lookups.countries.insert("40", {3, "Austria"});
    QList<TCatalogRecordRow> stored;
    // A refused row gives an empty result and is left out, so the indexes below move up: stored[1]
    // is coin 3 and stored[2] is coin 4.
    for (const QStringList& fields : rowsOf(page))
        if (const auto row = StoreCatalogRecord(fields, lookups))
            stored << *row;
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0].UNIQUE_NUMBER, "1");
    EXPECT_EQ(stored[0].MINTAGE, 1000000);
    EXPECT_EQ(stored[0].COU_NAME, "Austria");
    EXPECT_EQ(stored[1].UNIQUE_NUMBER, "3");
    // An unreadable mintage costs the row only this value; it is neither stored as 0 nor a reason
    // to skip the row.
    EXPECT_FALSE(stored[1].MINTAGE.has_value());
    EXPECT_EQ(stored[2].UNIQUE_NUMBER, "4");
    // The "]" does not count as an additional picture, and the ordinary pictures of the row are
    // still read.
    EXPECT_FALSE(stored[2].IMAGE_ADD_EXISTS);
    EXPECT_EQ(stored[2].IMAGE_BACK_SMALL, FakeTinyJpeg(Qt::blue));
}
