// The "Import from Colnect" wizard opened directly on a temporary collection against the fake
// catalog server: the member check (found, unknown, failed requests, the relay down), the list
// counts of page 0, the choice of page 1, a run to the end storing its items, a batch refused on
// the way, and Cancel during the run, answered No or Yes. Every text the wizard asks for in any
// of these has its German.

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTestSupport.h"
#include "data/ZentaroColnectImport.h"
#include "fakes/FakeCatalogServer.h"
#include "framework/HvxCatalogServer.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroWindowOpeners.h"
#include "platform/text/Translation.h"
#include "support/LanguageTextsRecorder.h"
#include "webcatalog/ZentaroOnlineWindowsInstall.h"
#include "webcatalog/FormZentaroImportFromColnectAccount.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Held as QString because they are compared with the path of recorded requests as well as used to
// register handlers.
const QString kUserInfo = QString::fromLatin1(kPathGetColnectUserInfo);
const QString kCountryList = QString::fromLatin1(kPathQAPIUsersCountryList);
const QString kCoinList = QString::fromLatin1(kPathQAPIUsersCoinList);
const QString kUsageNotice = QString::fromLatin1(kPathQAPIImportFromColnectLog);
// Shown both for an error reply and for a failed HTTP request; only the failed request is tested
// here with a queued Retry or Cancel.
const QString kUnavailable = QStringLiteral("Server unavailable. Please check your internet connection.");

// The catalog's side of the numbers from..to, both included; coinList below gives the member's
// side. A coin needs to be in both for a run to store it with its record.
QList<FakeCatalogRecord> coins(int from, int to)
{
    QList<FakeCatalogRecord> list;
    for (int n = from; n <= to; ++n)
        list << FakeCatalogRecord::coin(n);
    return list;
}

// The coin-list reply of the numbers from..to: rows of eight values.
QByteArray coinList(int from, int to)
{
    // The third value stays 40 even in the list served for country 41. Which country a reply
    // belongs to is decided by its key in coinLists alone.
    QList<QStringList> rows;
    for (int n = from; n <= to; ++n)
        rows << QStringList{QString::number(n), QStringLiteral("Coin"), QStringLiteral("40"), QStringLiteral("a"),
                            QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")};
    return FakeQAPIJsonList(rows);
}

// The status matters to the member check: the same path is answered with 200, 404 and 500 in the
// tests below.
FakeHttpServer::Reply reply(const QByteArray& body, int status = 200)
{
    FakeHttpServer::Reply r;
    r.status = status;
    r.body = body;
    return r;
}

// Fixture that joins a temporary collection, the fake server and a translator that notes each text
// asked for. Tests describe a member by filling countryLists and coinLists; the handlers look
// there when a request arrives, so entries made after SetUp still count. The wizard's clicks
// return when their step is over, which lets the tests read pages, messages and requests straight
// afterwards.
class ColnectImportWizardTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // Installed before a test builds its wizard, so the texts asked for during construction
        // are recorded too.
        QCoreApplication::installTranslator(&recorder);
        path = newDatabase();
        // Number 40 is the Austria of the country lists below. The row is written before the data
        // module connects, so it is there from the start.
        execIn(path, QStringLiteral("INSERT INTO CON_COUNTRY (ID, UNIQUE_GUID, NAME, UNIQUE_NUMBER, SYS, SYNC) "
                                    "VALUES (900, '{C-900}', 'Austria', 40, 1, 0)"));
        // A failure here skips the test body but not TearDown, which then meets empty pointers;
        // reset() accepts those.
        ASSERT_TRUE(dm->SetConnection(path));
        lists = std::make_unique<TDMZentaroList>();
        server = std::make_unique<FakeCatalogServer>();
        // The default member exists. Tests of other outcomes put their own handler on this path.
        server->setReply(kUserInfo, "OK");
        server->setReply(kUsageNotice, "OK");
        // The country lists by list name, the coin lists by list number and country.
        server->setHandler(kCountryList, [this](const FakeHttpServer::Request& r) {
            // The lookup goes through the fixture, not a copy, so a test may change a list between
            // two clicks. A name without an entry gets the empty list.
            return reply(countryLists.value(FakeCatalogServer::queryKeys(r.query).value(QStringLiteral("p6")), "W10="));
        });
        // The key is p3, the list number, then p2, the country: p3=2 with p2=40 finds "2/40".
        server->setHandler(kCoinList, [this](const FakeHttpServer::Request& r) {
            const auto keys = FakeCatalogServer::queryKeys(r.query);
            return reply(coinLists.value(keys.value(QStringLiteral("p3")) + u'/' + keys.value(QStringLiteral("p2")), "W10="));
        });
    }
    void TearDown() override
    {
        // The server and the lists go before the base class takes down the data module they were
        // created after.
        server.reset();
        lists.reset();
        // Removed before the recorded texts are walked through, so nothing asked for from here on
        // can be added to them.
        QCoreApplication::removeTranslator(&recorder);
        text::LanguageFile file;
        ASSERT_TRUE(file.load(ShippedLanguageFile()));
        // Without a recorded text the loop below would pass without checking anything, so each
        // test of this fixture has to open the wizard.
        EXPECT_GT(recorder.asked.size(), 0);
        // 10 is the language number of German. A text newly added to the wizard without its German
        // entry fails whichever test makes it appear.
        for (const auto& [context, source] : std::as_const(recorder.asked))
            EXPECT_TRUE(file.contains(10, context, source)) << context.toStdString() << ": " << source.toStdString();
        DataModuleTest::TearDown();
    }

    // Page 0 answered with the member's name: the member check and the four counts.
    void checkMember(TfrmZentaroImportFromColnectAccount& wizard, const QString& name)
    {
        // The click comes back only after the requests and the message boxes of the step are
        // finished. Answers to those boxes must therefore be queued before this is called.
        wizard.dbeColnectUsername->setText(name);
        wizard.btnNext->click();
    }
    // The query values of the requests to one endpoint, in order of arrival and only since the
    // last clearRequests(). An endpoint that was not called gives an empty list.
    QList<QMap<QString, QString>> sent(const QString& endpoint) const
    {
        QList<QMap<QString, QString>> out;
        for (const auto& r : server->requests())
            if (r.path == endpoint)
                out << FakeCatalogServer::queryKeys(r.query);
        return out;
    }
    // Counts in the database file itself, so during a run it tells what has been stored, not what
    // the wizard has handled so far.
    int items() { return valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")).toInt(); }
    // The system statuses of the item with the number, as their SYS_INDEX values in order.
    QList<int> statusesOf(int number)
    {
        // A number without an item, or an item without statuses, gives an empty list. The fixed
        // order lets tests compare whole lists.
        QList<int> out;
        for (const QVariantList& r : attach(path)->queryRows(QStringLiteral(
                 "SELECT S.SYS_INDEX FROM CON_COL_STA_LINK L JOIN CON_STATUS S ON S.ID = L.STA_ID "
                 "JOIN CON_COLLECTION C ON C.ID = L.COL_ID WHERE C.UNIQUE_NUMBER = ? ORDER BY S.SYS_INDEX"),
                 {number}))
            out << r.at(0).toInt();
        return out;
    }

    // A member with 250 coins in two countries of the collection list, coins 1 to 10 again in
    // the swap list, an empty wish list and a private sell list.
    void memberWith250()
    {
        // The catalog knows each coin once, although 1 to 10 stand in two lists of the member. The
        // lists add up to 150 + 100 + 10 = 260 entries for 250 coins, and the tests rely on that
        // difference.
        server->setRecords(coins(1, 250), 50);
        countryLists.insert(QStringLiteral("collection"),
                            FakeQAPIJsonList({{QStringLiteral("40"), QStringLiteral("Austria"), QStringLiteral("150")},
                                              {QStringLiteral("41"), QStringLiteral("Belgium"), QStringLiteral("100")}}));
        countryLists.insert(QStringLiteral("swap_list"),
                            FakeQAPIJsonList({{QStringLiteral("40"), QStringLiteral("Austria"), QStringLiteral("10")}}));
        // The private list makes the member check show a message, which is why the tests clear the
        // messages before they start the run.
        countryLists.insert(QStringLiteral("sell_list"), QByteArray("Private Page").toBase64());
        // The lengths agree with the counts announced above: 1 to 150 for Austria, 151 to 250 for
        // Belgium.
        coinLists.insert(QStringLiteral("0/40"), coinList(1, 150));
        coinLists.insert(QStringLiteral("0/41"), coinList(151, 250));
        coinLists.insert(QStringLiteral("2/40"), coinList(1, 10));
    }

    // Has to outlive its time as installed translator: SetUp installs it and TearDown removes it,
    // both within the fixture's life.
    LanguageTextsRecorder recorder{"TfrmZentaroImportFromColnectAccount"};
    QString path;
    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<FakeCatalogServer> server;
    QHash<QString, QByteArray> countryLists;   // by list name; none: "[]"
    QHash<QString, QByteArray> coinLists;      // by "list/country"; none: "[]"
};

// Each case gets a new wizard and its own series of member-check replies. Only an accepted member
// leads to page 1 and to the four country-list requests; the other cases end on page 0, ready for
// another try.
TEST_F(ColnectImportWizardTest, MemberCheckOutcomes)
{
    struct Case
    {
        const char* name;
        QList<FakeHttpServer::Reply> replies;   // of the member check, in order; the last repeats
        QList<TMsgDlgBtn> answers;
        QStringList messages;
        int page;
        // Counts repeats as well: an unclear failure is tried with both clients, which makes two
        // requests before the user is asked.
        int userInfoRequests;
    };
    const QString notFound = QStringLiteral("Collector not found on Colnect. You might have entered a wrong name or the "
                                            "account has been deactivated.");
    // The body decides what a 404 means. The two "not found" texts are an answer about the member,
    // so one request is enough and no Retry is offered a queued answer. Another 404 body counts as
    // a server failure, like a 500. In the last case two 500 replies use up both clients, Retry
    // sends the third request, and that one finds the member.
    const Case cases[] = {
        {"found", {reply("OK")}, {}, {}, 1, 1},
        {"404 with the collector message", {reply("<h1>Collector Not Found</h1>", 404)}, {}, {notFound}, 0, 1},
        {"404 page", {reply("404 Page not found", 404)}, {}, {notFound}, 0, 1},
        {"other 404: both clients, then Cancel", {reply("Not Found", 404)}, {TMsgDlgBtn::mbCancel}, {kUnavailable}, 0, 2},
        {"500, Retry, then found", {reply("oops", 500), reply("oops", 500), reply("OK")}, {TMsgDlgBtn::mbRetry},
         {kUnavailable}, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Keeps the request counts below per case; the server itself is shared by all cases.
        server->clearRequests();
        // The handler is a const lambda that uses up the list, so the list sits behind a shared
        // pointer. The last reply is never removed, so first() stays valid however many requests
        // come.
        auto replies = std::make_shared<QList<FakeHttpServer::Reply>>(c.replies);
        server->setHandler(kUserInfo, [replies](const FakeHttpServer::Request&) {
            return replies->size() > 1 ? replies->takeFirst() : replies->first();
        });
        // Queued ahead because the boxes open inside the click, which does not return until they
        // are answered.
        for (TMsgDlgBtn a : c.answers)
            messages.queueAnswer(a);
        TfrmZentaroImportFromColnectAccount wizard;
        wizard.show();
        checkMember(wizard, QStringLiteral(" john smith "));
        // Outer blanks are dropped and the inner one becomes "-". The editor shows the changed
        // name even when the check fails.
        EXPECT_EQ(wizard.dbeColnectUsername->text(), QStringLiteral("john-smith"));
        EXPECT_EQ(messages.texts(), c.messages);
        EXPECT_EQ(wizard.PC1->currentIndex(), c.page);
        EXPECT_EQ(server->requestCount(kUserInfo), c.userInfoRequests);
        // One request per list: collection, wish, swap and sell.
        EXPECT_EQ(server->requestCount(kCountryList), c.page == 1 ? 4 : 0);
        for (const auto& keys : sent(kCountryList))
            EXPECT_EQ(keys.value(QStringLiteral("p5")), QStringLiteral("john-smith"));
        EXPECT_EQ(server->requestCount(QString::fromLatin1(kPathLookupList)), c.page == 1 ? 1 : 0);   // the forced refresh
        // Next must be usable again after a failure as well as a success. Back has a page to go to
        // only from page 1.
        EXPECT_TRUE(wizard.btnNext->isEnabled());
        EXPECT_EQ(wizard.btnBack->isEnabled(), c.page == 1);
        EXPECT_FALSE(wizard.labProgress->isVisible());
    }
    // The blank after "p1=" goes out encoded, the name with "-" for its blanks.
    QStringList targets = server->requestedTargets().filter(kUserInfo);
    // The requests were cleared at the start of each case, so these are the ones of the last case.
    ASSERT_FALSE(targets.isEmpty());
    EXPECT_EQ(targets.first(), kUserInfo + QStringLiteral("?&p1=%20john-smith"));
    // The name is kept in the form that was sent, not as typed.
    EXPECT_EQ(Settings->ColnectUsername, QStringLiteral("john-smith"));
}

// The relay is asked before the member check. While it answers "no", no member request goes out:
// OK gives up the step, Retry asks the relay again.
TEST_F(ColnectImportWizardTest, ColnectRelayDownAsksOkOrRetry)
{
    // Traced through the two clicks: the first takes one "no" and ends with OK. The second takes
    // the other "no", and its Retry gets "yes", so the member check follows. "yes" then stays for
    // later requests.
    auto available = std::make_shared<QList<QByteArray>>(QList<QByteArray>{"no", "no", "yes"});
    server->setHandler(QString::fromLatin1(kPathIsColnectServerAvailable), [available](const FakeHttpServer::Request&) {
        return reply(available->size() > 1 ? available->takeFirst() : available->first());
    });
    TfrmZentaroImportFromColnectAccount wizard;
    wizard.show();
    const QString down = QStringLiteral("Colnect's server is temporarily unavailable.");
    // This box offers OK where the failed member check is answered with Cancel, so the queued
    // button differs from the other tests.
    messages.queueAnswer(TMsgDlgBtn::mbOK);
    checkMember(wizard, QStringLiteral("collector"));
    EXPECT_EQ(messages.texts(), QStringList{down});
    EXPECT_EQ(server->requestCount(kUserInfo), 0);
    EXPECT_EQ(wizard.PC1->currentIndex(), 0);

    messages.clear();
    messages.queueAnswer(TMsgDlgBtn::mbRetry);
    wizard.btnNext->click();
    EXPECT_EQ(messages.texts(), QStringList{down});
    // Still the first member request of the whole test, as the requests were not cleared in
    // between.
    EXPECT_EQ(server->requestCount(kUserInfo), 1);
    EXPECT_EQ(wizard.PC1->currentIndex(), 1);
}

// Covers how the counts are added up and what they do to the check boxes, then the ways off page 1
// that start no import.
TEST_F(ColnectImportWizardTest, ListCountsAndTheirBoxes)
{
    // A count that is not a number adds nothing and does not spoil the rest: 12 + 0 + 3 gives the
    // 15 expected below.
    countryLists.insert(QStringLiteral("collection"),
                        FakeQAPIJsonList({{QStringLiteral("40"), QStringLiteral("Austria"), QStringLiteral("12")},
                                          {QStringLiteral("41"), QStringLiteral("Belgium"), QStringLiteral("many")},
                                          {QStringLiteral("42"), QStringLiteral("Chile"), QStringLiteral("3")}}));
    countryLists.insert(QStringLiteral("wish_list"), QByteArray("Private Page").toBase64());
    // swap_list: "[]"
    countryLists.insert(QStringLiteral("sell_list"),
                        FakeQAPIJsonList({{QStringLiteral("40"), QStringLiteral("Austria"), QStringLiteral("x")}}));
    TfrmZentaroImportFromColnectAccount wizard;
    wizard.show();
    checkMember(wizard, QStringLiteral("a&b"));
    ASSERT_EQ(wizard.PC1->currentIndex(), 1);
    // The private list is reported once and the step still succeeds, since the other lists can be
    // imported.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("In your Colnect account some data are marked as private "
                                                           "and cannot be imported.")});
    EXPECT_EQ(wizard.chkCollection->text(), QStringLiteral("Collection - 15 records found"));
    EXPECT_EQ(wizard.chkWish->text(), QStringLiteral("Wish - 0 records found (Marked as private)"));
    EXPECT_EQ(wizard.chkSwap->text(), QStringLiteral("Swap - 0 records found"));
    // The only row has "x" as its count, so the list ends at 0 just like the empty swap list.
    EXPECT_EQ(wizard.chkSell->text(), QStringLiteral("Sell - 0 records found"));
    EXPECT_TRUE(wizard.chkCollection->isChecked());
    // A list with nothing to import starts unchecked, whether it is private, empty or without a
    // usable count.
    for (QCheckBox* box : {wizard.chkWish, wizard.chkSwap, wizard.chkSell})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    // "a&b" is one value in every request.
    EXPECT_EQ(sent(kUserInfo).value(0).value(QStringLiteral("p1")), QStringLiteral(" a&b"));
    const auto listRequests = sent(kCountryList);
    // Checked before the names are compared. Their order fits the list numbers of the coin
    // requests: collection is 0 and swap is 2.
    ASSERT_EQ(listRequests.size(), 4);
    QStringList names;
    for (const auto& keys : listRequests) {
        EXPECT_EQ(keys.value(QStringLiteral("p5")), QStringLiteral("a&b"));
        names << keys.value(QStringLiteral("p6"));
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("collection"), QStringLiteral("wish_list"), QStringLiteral("swap_list"),
                                  QStringLiteral("sell_list")}));

    // No list chosen: the message, no request, page 1 stays.
    server->clearRequests();
    messages.clear();
    // Collection was the only checked box, so now none is left.
    wizard.chkCollection->setChecked(false);
    wizard.btnNext->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("No records for import.")});
    EXPECT_EQ(wizard.PC1->currentIndex(), 1);
    // The usage notice belongs to a run that really starts; an empty choice must not send one.
    EXPECT_EQ(server->requestCount(kUsageNotice), 0);
    EXPECT_EQ(server->requestCount(kCoinList), 0);

    // Back to page 0; Enter in the editor checks again.
    wizard.btnBack->click();
    EXPECT_EQ(wizard.PC1->currentIndex(), 0);
    QTest::keyClick(wizard.dbeColnectUsername, Qt::Key_Return);
    EXPECT_EQ(wizard.PC1->currentIndex(), 1);
    // The requests were cleared before the empty choice, so this single one comes from the Enter
    // key. Going back alone did not check the member.
    EXPECT_EQ(server->requestCount(kUserInfo), 1);
}

// The member check succeeds here and the first country list fails. The step must then stop at
// once: the other three lists are not requested, and a failure must not look like an empty list.
TEST_F(ColnectImportWizardTest, FailedPage0RequestsEndTheStepOnPage0)
{
    struct Case
    {
        const char* name;
        bool serverError;   // an HTTP 500 (else an "Error" reply)
        QStringList messages;
    };
    // The order is safe for the shared maps: the error text put into countryLists by the first
    // case does not matter to the second, whose requests fail with HTTP 500.
    const Case cases[] = {
        {"error reply", false, {kUnavailable}},
        {"HTTP 500: both clients, then Cancel", true, {kUnavailable}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        server->clearRequests();
        if (c.serverError) {
            // The fault is limited to the country-list path; otherwise the member check would fail
            // first and this step would not be reached.
            server->setCatalogFault(FakeCatalogServer::CatalogFault::ServerError, kCountryList);
            messages.queueAnswer(TMsgDlgBtn::mbCancel);
        } else {
            // Arrives as a successful HTTP reply whose content is the error, so no second client
            // is tried and no answer needs to be queued.
            countryLists.insert(QStringLiteral("collection"), QByteArray("Error: database").toBase64());
        }
        TfrmZentaroImportFromColnectAccount wizard;
        wizard.show();
        checkMember(wizard, QStringLiteral("collector"));
        EXPECT_EQ(messages.texts(), c.messages);
        EXPECT_EQ(wizard.PC1->currentIndex(), 0);
        // Two requests are the same list tried by both clients; one is the error reply taken as
        // final.
        EXPECT_EQ(server->requestCount(kCountryList), c.serverError ? 2 : 1);
        EXPECT_EQ(wizard.chkCollection->text(), QStringLiteral("Collection"));   // no count, never 0
        EXPECT_FALSE(wizard.chkCollection->isChecked());
        EXPECT_TRUE(wizard.btnNext->isEnabled());
    }
}

// Follows one complete run: storing in batches, joining a coin that stands in two lists, the
// requests sent, and the state of the buttons during and after the run.
TEST_F(ColnectImportWizardTest, RunToTheEndStoresEveryItem)
{
    memberWith250();
    TfrmZentaroImportFromColnectAccount wizard;
    wizard.show();
    checkMember(wizard, QStringLiteral("collector"));
    ASSERT_EQ(wizard.PC1->currentIndex(), 1);
    EXPECT_EQ(wizard.chkCollection->text(), QStringLiteral("Collection - 250 records found"));
    EXPECT_TRUE(wizard.chkSwap->isChecked());
    QList<int> stored;   // the stored items each time the count changed during the run
    // The signal is emitted while the click below is still at work, so the lambda may use locals
    // by reference. It sees the wizard in mid-run, with Cancel open and Next closed.
    QObject::connect(&wizard, &TfrmZentaroImportFromColnectAccount::recordImported, &wizard, [&] {
        EXPECT_TRUE(wizard.btnCancel->isEnabled());
        EXPECT_FALSE(wizard.btnNext->isEnabled());
        // Reading the database at each signal shows when a batch is stored; only a changed count
        // is noted.
        const int n = items();
        if (stored.isEmpty() || stored.last() != n)
            stored << n;
    });
    messages.clear();
    wizard.btnNext->click();
    EXPECT_EQ(messages.texts(), QStringList());
    // Items are stored 101 at a time: 0 until the first batch is in, then 101, then 202. The last
    // 48 are stored after the final signal, so 250 shows up only in the check that follows.
    EXPECT_EQ(stored, (QList<int>{0, 101, 202}));
    EXPECT_EQ(items(), 250);
    EXPECT_EQ(wizard.PC1->currentIndex(), 3);
    EXPECT_EQ(wizard.labPage41->text(), QStringLiteral("Import successfully finished"));
    EXPECT_EQ(wizard.labPage42->text(), QStringLiteral("250 records inserted"));
    // The ten swap entries add a status to items of the same run, so they raise neither the
    // inserted nor the edited count.
    EXPECT_EQ(wizard.FiRecInsertCount, 250);
    EXPECT_EQ(wizard.FiRecApplyCount, 250);
    EXPECT_EQ(wizard.FiRecEditCount, 0);
    EXPECT_EQ(wizard.ProgressBar3->value(), wizard.ProgressBar3->maximum());
    // Progress counts list entries, 150 + 100 + 10, not items. That is why it ends at 260 while
    // 250 are inserted.
    EXPECT_EQ(wizard.ProgressBar3->maximum(), 260);
    // The same coin in the collection and swap lists: one item, Have and Trade.
    EXPECT_EQ(statusesOf(5), (QList<int>{1, 3}));
    // Coin 200 is in Belgium's part of the collection list only, as the swap list ends at 10; it
    // gets Have alone.
    EXPECT_EQ(statusesOf(200), QList<int>{1});
    // The usage notice with the total, one coin list per country of a chosen list.
    ASSERT_EQ(sent(kUsageNotice).size(), 1);
    // The notice goes out once per run and carries the entries of the chosen lists, the doubled
    // coins included.
    EXPECT_EQ(sent(kUsageNotice).first().value(QStringLiteral("p6")), QStringLiteral("260"));
    QStringList coinRequests;
    for (const auto& keys : sent(kCoinList))
        coinRequests << keys.value(QStringLiteral("p3")) + u'/' + keys.value(QStringLiteral("p2"));
    // The empty wish list and the private sell list were unchecked, so nothing is requested for
    // them.
    EXPECT_EQ(coinRequests, (QStringList{QStringLiteral("0/40"), QStringLiteral("0/41"), QStringLiteral("2/40")}));

    // The same button cancels during the run and closes afterwards. It rejects the dialog even
    // after a successful import, so the dialog result does not tell whether items were stored; the
    // counters do.
    EXPECT_EQ(wizard.btnCancel->text(), QStringLiteral("Close"));
    EXPECT_FALSE(wizard.btnNext->isVisible());
    EXPECT_FALSE(wizard.btnBack->isVisible());
    wizard.btnCancel->click();
    EXPECT_EQ(wizard.result(), QDialog::Rejected);
    EXPECT_FALSE(wizard.isVisible());
}

// The engine refuses the second of three batches (a trigger fails on coin 150): the error is
// shown, the run goes on, and the result page counts only what was stored.
TEST_F(ColnectImportWizardTest, ARefusedBatchIsLeftOutOfTheResult)
{
    memberWith250();
    // The division by zero makes the engine fail the insert of coin 150 and of no other coin. With
    // batches 1 to 101, 102 to 202 and 203 to 250, that hits the second one.
    execIn(path, QStringLiteral("CREATE TRIGGER T_FAIL_150 FOR CON_COLLECTION BEFORE INSERT AS "
                                "BEGIN IF (NEW.UNIQUE_NUMBER = 150) THEN NEW.ID = 1 / 0; END"));
    TfrmZentaroImportFromColnectAccount wizard;
    wizard.show();
    checkMember(wizard, QStringLiteral("collector"));
    ASSERT_EQ(wizard.PC1->currentIndex(), 1);
    // Without the swap list each coin occurs once, which keeps the batches and the expected sum
    // simple.
    wizard.chkSwap->setChecked(false);
    messages.clear();
    wizard.btnNext->click();
    // Stops the test if there is no message, because first() below needs one.
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().type, TMsgDlgType::mtError);
    // The whole second batch is missing, not just coin 150: 101 from the first batch and 48 from
    // the third.
    EXPECT_EQ(items(), 101 + 48);
    EXPECT_EQ(wizard.labPage41->text(), QStringLiteral("Import successfully finished"));
    EXPECT_EQ(wizard.labPage42->text(), QStringLiteral("149 records inserted"));
    // The counter must follow the stored items, not the handled ones, as the window's caller gets
    // its count from it.
    EXPECT_EQ(wizard.FiRecApplyCount, 149);
}

// Opens the wizard by its window number, as the program does, and checks that closing it at once
// reports nothing applied.
TEST_F(ColnectImportWizardTest, TheCollectionPageCommandOpensTheWizard)
{
    installOnlineWindows();
    ASSERT_TRUE(ZentaroWindowInstalled(TZentaroWindow::ImportFromColnectAccount));
    bool shown = false;
    // OpenZentaroWindow does not return while the modal wizard is open, so the look at it has to
    // be scheduled beforehand. The timer fires in the wizard's own event loop.
    QTimer::singleShot(0, [&shown] {
        // Gives null for another window or none; shown then stays false and the test fails on it.
        if (auto* wizard = qobject_cast<TfrmZentaroImportFromColnectAccount*>(QApplication::activeModalWidget())) {
            shown = wizard->PC1->currentIndex() == 0;
            // Closes the wizard, which lets the call below return.
            wizard->btnCancel->click();
        }
    });
    const TZentaroWindowResult result = OpenZentaroWindow(TZentaroWindow::ImportFromColnectAccount, nullptr);
    EXPECT_TRUE(shown);
    EXPECT_EQ(result.FiRecApplyCount, 0);
}

// Both answers are tried at the same point of the run, so the two cases differ only in what
// happens after the question.
TEST_F(ColnectImportWizardTest, CancelDuringTheRunAsksWhetherToStop)
{
    struct Case
    {
        const char* name;
        TMsgDlgBtn answer;
        QString outcome;
        // The cancel comes at record 110, when the first batch of 101 is stored and the second is
        // still being gathered. Yes drops the nine pending records and leaves 101; No goes on to
        // all 250.
        int stored;
    };
    const Case cases[] = {
        {"No continues", TMsgDlgBtn::mbNo, QStringLiteral("Import successfully finished"), 250},
        {"Yes ends with what was stored", TMsgDlgBtn::mbYes, QStringLiteral("Import Cancelled"), 101},
    };
    memberWith250();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the collection so each case counts from zero; otherwise the second would find
        // the items of the first. The status links go before the items they point to.
        execIn(path, QStringLiteral("DELETE FROM CON_COL_STA_LINK"));
        execIn(path, QStringLiteral("DELETE FROM CON_COL_KEY_LINK"));
        execIn(path, QStringLiteral("DELETE FROM CON_IMAGE"));
        execIn(path, QStringLiteral("DELETE FROM CON_COLLECTION"));
        TfrmZentaroImportFromColnectAccount wizard;
        wizard.show();
        checkMember(wizard, QStringLiteral("collector"));
        ASSERT_EQ(wizard.PC1->currentIndex(), 1);
        wizard.chkSwap->setChecked(false);
        // Cancel as a user presses it: a click that arrives while the run works.
        QObject::connect(&wizard, &TfrmZentaroImportFromColnectAccount::recordImported, &wizard, [&wizard](int done) {
            // The value occurs once in the run, so the question is asked once. The queued call
            // lets the signal return first; the click is then handled when the run next processes
            // events.
            if (done == 110)
                QMetaObject::invokeMethod(wizard.btnCancel, "click", Qt::QueuedConnection);
        });
        messages.clear();
        // Must be waiting before the run starts, because the question opens within the click on
        // Next.
        messages.queueAnswer(c.answer);
        wizard.btnNext->click();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Are you sure that you want to cancel the import?")});
        // A cancelled run also ends on the result page, so the user learns what was stored before
        // the cancel.
        EXPECT_EQ(wizard.PC1->currentIndex(), 3);
        EXPECT_EQ(wizard.labPage41->text(), c.outcome);
        EXPECT_EQ(wizard.labPage42->text(), QString::number(c.stored) + QStringLiteral(" records inserted"));
        EXPECT_EQ(wizard.FiRecApplyCount, c.stored);
        // The database has to agree with the page and the counter: cancelling keeps the stored
        // batch and does not undo it.
        EXPECT_EQ(items(), c.stored);
        EXPECT_EQ(wizard.btnCancel->text(), QStringLiteral("Close"));
        wizard.btnCancel->click();
        EXPECT_EQ(wizard.result(), QDialog::Rejected);
    }
}

} // namespace
