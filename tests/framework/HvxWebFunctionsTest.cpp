// The web helpers of HvxFunctions against the loopback fakes.

#include "fakes/FakeCatalogServer.h"
#include "fakes/FakeSntpServer.h"
#include "framework/HvxCatalogServer.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxSettings.h"
#include "support/ScriptedMessageService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTcpServer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Each test starts from fresh settings and leaves them as it found them.
class WebTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = *Settings;
        *Settings = TSettings();
        // These two values return as p1 and p2 in the query that the message test checks.
        Settings->ApplicationID = "2";
        Settings->AppVersion = "7020";
    }
    void TearDown() override { *Settings = m_saved; }

    // A port on 127.0.0.1 where nobody listens.
    static quint16 closedPort()
    {
        // Port 0 lets the system pick a free port, so the number has to be read while the probe is
        // still listening.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();   // closed again when probe goes
    }

private:
    TSettings m_saved;
};

using GetFunction = QString (*)(const QString&, int);

// Lets one loop put both clients through the same checks; trims marks the one that strips blanks
// around the body.
struct Client
{
    const char* name;
    // Calls through this pointer must pass a timeout. HttpGetText called with the address alone
    // takes it from the settings instead.
    GetFunction get;
    bool trims;
};

const Client kClients[] = {
    {"HttpGetText", &HttpGetText, true},
    {"HttpGetTextWinInet", &HttpGetTextWinInet, false},
};

} // namespace

TEST_F(WebTest, BothClientsReturnTheBodyAsUtf8)
{
    FakeHttpServer server;
    server.setReply("/text", QString::fromUtf8("  Grüße, 日本 \r\n").toUtf8());
    for (const Client& c : kClients) {
        SCOPED_TRACE(c.name);
        const QString body = c.get(server.url("/text"), 5000);
        EXPECT_EQ(body, c.trims ? QString::fromUtf8("Grüße, 日本") : QString::fromUtf8("  Grüße, 日本 \r\n"));
    }
}

TEST_F(WebTest, BothClientsFollowRedirectsAndReturnErrorBodies)
{
    FakeHttpServer server;
    server.setRedirect("/old.php", "/new.php");
    server.setReply("/new.php", "arrived");
    server.setReply("/broken.php", "server says no", 500);
    server.setFault(FakeHttpServer::Fault::ServerError, "/fault.php");
    for (const Client& c : kClients) {
        SCOPED_TRACE(c.name);
        // Both clients use the same server, so the list is emptied to hold only the requests of
        // the current one.
        server.clearRequests();
        EXPECT_EQ(c.get(server.url("/old.php?p1=1"), 5000), "arrived");
        // The query belongs to the first address only: the redirect target is requested exactly as
        // the server named it, without p1=1.
        EXPECT_EQ(server.requestedTargets(), QStringList({"/old.php?p1=1", "/new.php"}));
        // An error status does not raise. The caller gets the body as if it were a normal answer
        // and cannot tell a 500 from a 200 by the result.
        EXPECT_EQ(c.get(server.url("/broken.php"), 5000), "server says no");
        EXPECT_EQ(c.get(server.url("/fault.php"), 5000), "Internal Server Error");
        EXPECT_EQ(c.get(server.url("/unknown.php"), 5000), "Not Found");
    }
}

TEST_F(WebTest, BothClientsRaiseWhenNoReplyArrives)
{
    FakeHttpServer server;
    server.setFault(FakeHttpServer::Fault::Garbage, "/garbage.php");
    // The two pages redirect to each other, so no reply with a body ever comes and the client has
    // to give up by itself.
    server.setFault(FakeHttpServer::Fault::Redirect, "/loop.php");
    server.setRedirectTarget("/loop2.php");
    server.setRedirect("/loop2.php", "/loop.php");
    const QString refused = QStringLiteral("http://127.0.0.1:%1/x.php").arg(closedPort());
    for (const Client& c : kClients) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.get(refused, 5000), EHttpError);
        EXPECT_THROW(c.get(server.url("/garbage.php"), 5000), EHttpError);
        EXPECT_THROW(c.get(server.url("/loop.php"), 5000), EHttpError);
        EXPECT_THROW(c.get("not a url", 5000), EHttpError);
    }
    server.setFault(FakeHttpServer::Fault::Refuse);
    EXPECT_THROW(HttpGetText(server.url("/x.php"), 5000), EHttpError);
    // Caught by hand because the message is checked too; it must name the address that failed.
    try {
        HttpGetTextWinInet(refused, 5000);
        FAIL() << "no exception";
    } catch (const EHttpError& e) {
        EXPECT_EQ(e.message(), "Cannot open URL " + refused);
    }
}

namespace {
// Counts paint events as proof that the event loop is running.
class PaintCounter : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};
} // namespace

TEST_F(WebTest, StalledServerTimesOutWhileTheWindowKeepsRepainting)
{
    FakeHttpServer server;
    server.setFault(FakeHttpServer::Fault::Stall);
    PaintCounter window;
    window.resize(100, 100);
    window.show();
    int ticks = 0;
    QTimer ticker;
    // update() only schedules a repaint, so the paint count can grow only if events are handled
    // while the request is waiting.
    QObject::connect(&ticker, &QTimer::timeout, &window, [&] {
        ++ticks;
        window.update();
    });
    for (const Client& c : kClients) {
        SCOPED_TRACE(c.name);
        ticks = 0;
        window.paints = 0;
        ticker.start(20);
        // A 300 ms wait has room for about 15 ticks of 20 ms, so asking for more than two leaves a
        // wide margin on a slow machine.
        EXPECT_THROW(c.get(server.url("/slow.php"), 300), EHttpError);
        ticker.stop();
        EXPECT_GT(ticks, 2) << "timers stopped during the wait";
        EXPECT_GT(window.paints, 2) << "the window was not repainted during the wait";
    }
    // One request from each client: a timeout is not followed by a second try.
    EXPECT_EQ(server.requestCount("/slow.php"), 2);
}

TEST_F(WebTest, WinInetClientNamesItselfAndAsksForAFreshCopy)
{
    FakeHttpServer server;
    server.setReply("/x", "ok");
    HttpGetTextWinInet(server.url("/x"), 5000);
    ASSERT_EQ(server.requests().size(), 1);
    const auto headers = server.requests()[0].headers;
    // The client sends the file name of the running program, so the expected text is worked out
    // from the test program itself.
    EXPECT_EQ(headers.value("user-agent"), QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8());
    EXPECT_EQ(headers.value("cache-control"), "no-cache");
}

TEST_F(WebTest, HttpGetTextTakesItsTimeoutFromTheSettings)
{
    FakeHttpServer server;
    server.setFault(FakeHttpServer::Fault::Stall);
    // The server never answers, so the call can end only through this timeout.
    Settings->HttpTimeout = 300;
    EXPECT_THROW(HttpGetText(server.url("/slow.php")), EHttpError);
}

TEST_F(WebTest, ReachabilityProbesNeverRaise)
{
    {
        // The block limits the life of the fake server. The checks after it need an empty server
        // address and confirm that first.
        FakeCatalogServer server;
        EXPECT_TRUE(IsInternetConnection());
        server.setReply("/Common/IsInternetConnection.php", "", 503);   // any reply counts
        EXPECT_TRUE(IsInternetConnection());

        // After trimming, the reply must be exactly yes in lower case; other spellings or further
        // words count as not available.
        struct Case { QByteArray reply; int status; bool available; };
        const Case cases[] = {
            {"yes", 200, true}, {" yes\r\n", 200, true}, {"Yes", 200, false}, {"YES", 200, false},
            {"no", 200, false}, {"", 200, false}, {"yes please", 200, false},
        };
        for (const Case& c : cases) {
            server.setReply("/QAPI/IsColnectServerAvailable.php", c.reply, c.status);
            EXPECT_EQ(IsColnectServerAvailable(), c.available) << c.reply.constData();
        }
        // Just the two direct calls above. The availability checks in the loop have not asked this
        // page, so they do not test the connection first.
        EXPECT_EQ(server.requestCount("/Common/IsInternetConnection.php"), 2);

        server.setFault(FakeHttpServer::Fault::Garbage);
        EXPECT_FALSE(IsInternetConnection());
        EXPECT_FALSE(IsColnectServerAvailable());
        server.setFault(FakeHttpServer::Fault::Refuse);
        EXPECT_FALSE(IsInternetConnection());
        EXPECT_FALSE(IsColnectServerAvailable());
    }
    // No server configured: false, and nothing is sent anywhere.
    EXPECT_TRUE(Settings->CatalogServerAddress.isEmpty());
    EXPECT_FALSE(IsInternetConnection());
    EXPECT_FALSE(IsColnectServerAvailable());
}

TEST_F(WebTest, CheckMessageForClientShowsTheNoticeAndGatesTheWork)
{
    struct Case
    {
        const char* reply;
        bool proceed;
        const char* notice;   // nullptr: no message
    };
    // The notice runs from after Msg to the semicolon, and a double slash in it becomes a line
    // break. Only CanProceed=0 stops the work; a reply without it, even an empty one, lets it go
    // on. The notice and the permission are independent, so either can come without the other.
    const Case cases[] = {
        {"CanProceed=1", true, nullptr},
        {"CanProceed=0", false, nullptr},
        {"Msg:Server maintenance//back soon;CanProceed=0", false, "Server maintenance\r\nback soon"},
        {"Msg:New catalog data;CanProceed=1", true, "New catalog data"},
        {"Msg Hello", true, "Hello"},
        {"nothing to say", true, nullptr},
        {"", true, nullptr},
    };
    FakeCatalogServer server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // Created anew for each case, so the list of shown messages starts empty.
        ScriptedMessageService messages;
        server.setMessageForClient(c.reply);
        EXPECT_EQ(CheckMessageForClient(), c.proceed);
        if (!c.notice) {
            EXPECT_TRUE(messages.shown().isEmpty());
            continue;
        }
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtInformation);
        EXPECT_EQ(messages.shown()[0].buttons, TMsgDlgButtons(TMsgDlgBtn::mbOK));
        EXPECT_EQ(messages.shown()[0].text, QString::fromLatin1(c.notice));
    }
    const FakeHttpServer::Request last = server.requests().last();
    EXPECT_EQ(last.path, "/Common/MessageForClient.php");
    EXPECT_EQ(last.query, "p1=2&p2=7020");

    server.setFault(FakeHttpServer::Fault::Refuse);
    // Unlike the reachability probes, this call passes the failure on, so its callers must be
    // ready for the exception.
    EXPECT_THROW(CheckMessageForClient(), EHttpError);
}

TEST_F(WebTest, CatalogRequestsWithoutAServerSaySo)
{
    ScriptedMessageService messages;
    // A missing address has its own exception type, which lets callers tell it from a server that
    // does not answer. No message box may appear on the way.
    try {
        CheckMessageForClient();
        FAIL() << "no exception";
    } catch (const ECatalogServerNotSet& e) {
        EXPECT_EQ(e.message(), "No catalog server is set.");
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(WebTest, GetInternetTimeAsksTheTimeServer)
{
    FakeSntpServer sntp;
    const QDateTime serverTime(QDate(2024, 5, 6), QTime(7, 8, 9, 250), Qt::UTC);
    sntp.setTime(serverTime);
    const QDateTime got = GetInternetTime();
    ASSERT_FALSE(IsZeroDateTime(got));
    // The server time was given in UTC and the result comes back as local time. The check below
    // compares milliseconds since the epoch, so the zone makes no difference.
    EXPECT_EQ(got.timeSpec(), Qt::LocalTime);
    // The answer is corrected by half the round trip, which on the loopback is next to nothing.
    EXPECT_LT(qAbs(got.toMSecsSinceEpoch() - serverTime.toMSecsSinceEpoch()), 1000);
    EXPECT_EQ(sntp.requestCount(), 1);
}

TEST_F(WebTest, GetInternetTimeGivesZeroWithinThreeSecondsWhenNothingAnswers)
{
    FakeSntpServer sntp;
    sntp.setSilent(true);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(IsZeroDateTime(GetInternetTime()));
    // This part runs with the default timeout, which must therefore stay below three seconds. The
    // count after it shows that silence does not lead to a second request.
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(sntp.requestCount(), 1);

    // Answers that cannot be trusted count as none.
    Settings->TimeServerTimeout = 300;
    sntp.setSilent(false);
    // In SNTP stratum 0 marks a reply that carries no usable time, so it has to be treated like
    // silence.
    sntp.setStratum(0);
    EXPECT_TRUE(IsZeroDateTime(GetInternetTime()));
    // Back to a valid stratum, so that only the wrong origin can cause the refusal. A proper reply
    // repeats the time stamp the client sent, which ties it to this request.
    sntp.setStratum(2);
    sntp.setWrongOrigin(true);
    EXPECT_TRUE(IsZeroDateTime(GetInternetTime()));
}

TEST_F(WebTest, GetInternetTimeWithoutAServerGivesZero)
{
    Settings->TimeServerHost.clear();
    EXPECT_TRUE(IsZeroDateTime(GetInternetTime()));
    // The host is filled in again so that port 0 alone has to give the zero result.
    Settings->TimeServerHost = "127.0.0.1";
    Settings->TimeServerPort = 0;
    EXPECT_TRUE(IsZeroDateTime(GetInternetTime()));
}
