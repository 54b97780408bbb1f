/*
 * Runs the Dropbox sign-in from the button to the stored token, with a fake service and a scripted
 * browser in place of the real ones. Connecting opens a local listener and hands an address to
 * OpenUrl; the browser follows it, the redirect reaches the listener with a code, and the code is
 * exchanged for a token that goes to Settings and the secret store. The fixture replaces the
 * global OpenUrl and changes the global Settings, so its teardown has to put both back. The tests
 * read the outcome from the fake's counters, the label, the button flags and the port.
 */
#include "cloudsync/CloudTestSupport.h"

#include "cloudsync/ZentaroDropBoxConnect.h"
#include "framework/ZentaroOpenUrl.h"
#include "platform/net/HttpGet.h"
#include "shell/ZentaroSecretStore.h"
#include "shell/ZentaroUserSettings.h"
#include "support/ScriptedMessageService.h"

#include <QDirIterator>
#include <QtEndian>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>
#include <QUrlQuery>

namespace {

// The addresses a TCP port of this machine listens on, from the kernel's socket tables.
QStringList listeningAddresses(quint16 APort)
{
    QStringList out;
    // IPv4 and IPv6 sockets have separate tables, so both are read; a table that can't be opened
    // is skipped.
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile f{QString::fromLatin1(table)};
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = f.readAll().split('\n');
        // Row 0 holds the column titles.
        for (int i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> cols = lines[i].simplified().split(' ');
            // Column 3 is the socket state, and 0A is the kernel's code for listening. Connections
            // already accepted on the port have another state and are left out.
            if (cols.size() < 4 || cols[3] != "0A")
                continue;
            const QList<QByteArray> local = cols[1].split(':');
            if (local.size() != 2 || local[1].toUInt(nullptr, 16) != APort)
                continue;
            if (local[0].size() == 8) {
                const quint32 raw = local[0].toUInt(nullptr, 16);
                out << QHostAddress(qFromBigEndian(raw)).toString();
            } else {
                // An IPv6 address stays as raw digits. That is enough here, as any such entry
                // makes the result differ from the expected single 127.0.0.1.
                out << QString::fromLatin1(local[0]);
            }
        }
    }
    return out;
}

// Tries to listen on the loopback address itself. The probe closes on return, so asking does not
// keep the port occupied.
bool portFree(quint16 APort)
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, APort);
}

// Port 0 lets the system choose a port. The probe closes on return, which leaves that number for
// the listener under test.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Values are fully decoded, so a redirect address compares as plain text. If a key is repeated,
// the last value wins.
QHash<QString, QString> queryOf(const QUrl& AUrl)
{
    QHash<QString, QString> out;
    for (const auto& item : QUrlQuery(AUrl).queryItems(QUrl::FullyDecoded))
        out.insert(item.first, item.second);
    return out;
}

// Hidden files are searched too. A file that can't be opened counts as not containing the text.
bool containsText(const QString& AFolder, const QByteArray& AText)
{
    QDirIterator it(AFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(AText))
            return true;
    }
    return false;
}

// Every message written to the log while it lives.
class LogCapture
{
public:
    // Qt's message handler is a plain function without an object, so it reaches the capture
    // through the static pointer. The pointer is set before the handler is installed, and only one
    // capture can be active at a time.
    LogCapture() { s_lines = &m_lines; m_previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture()
    {
        // The old handler returns first, so no later message reaches for the list that is about to
        // go away.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    QString text() const { return m_lines.join(QLatin1Char('\n')); }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& AMessage)
    {
        // Messages are only collected, not passed on to the previous handler.
        if (s_lines)
            s_lines->append(AMessage);
    }
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

// Wires a connection owned by the manager to real user settings, an in-memory secret store and the
// scripted browser. The callbacks capture the fixture and write to its members, which the tests
// then read.
class DropBoxConnectTest : public CloudTest
{
protected:
    void SetUp() override
    {
        // The base setup saves Settings first, so every change below is undone by its teardown.
        CloudTest::SetUp();
        Settings->SynchroDropBoxToken.clear();
        Settings->DropBoxSynchroRedirect = DefaultDropBoxRedirect();
        Settings->DropBoxSynchroRedirectIP = QStringLiteral("127.0.0.1");
        Settings->DropBoxSynchroRedirectPort = 8882;
        user = std::make_unique<TZentaroUserSettings>(*Settings);
        user->DocumentsFolder = [this] { return tempDir(); };
        user->Secrets = &store;
        m_savedOpenUrl = OpenUrl;
        // The scripted browser: records the address and follows it (redirects included) once
        // the program's call has returned.
        OpenUrl = [this](const QUrl& AUrl) {
            opened << AUrl;
            if (followBrowser)
                QTimer::singleShot(0, [this, AUrl] { browserAnswer = net::qtHttpGet(AUrl, 5000).body; browserDone = true; });
            return true;
        };
        connection = std::make_unique<TZentaroDropBoxConnect>(TZentaroDropBoxConnect::Owner::Manager);
        connection->SaveUserSettings = [this] { user->MngUserSettings(gaSave); };
        // Listing is replaced by a counter: the tests see that a listing was asked for without one
        // being made.
        connection->LoadCloudFileList = [this] { ++listings; return true; };
        QObject::connect(connection.get(), &TZentaroDropBoxConnect::labelTextChanged, [this](const QString& t) { label = t; });
        QObject::connect(connection.get(), &TZentaroDropBoxConnect::buttonsChanged, [this](bool c, bool a) {
            connectVisible = c;
            changeAccountVisible = a;
        });
    }
    void TearDown() override
    {
        // The connection goes first because its save callback uses user. OpenUrl captures the
        // fixture and must be restored before the fixture is destroyed.
        connection.reset();
        OpenUrl = m_savedOpenUrl;
        user.reset();
        CloudTest::TearDown();
    }

    // Each wait is bounded at 5 seconds, so a flow that never ends fails its test instead of
    // hanging the run.
    bool waitFor(const std::function<bool()>& ADone) { return net::waitResponsive(ADone, 5000); }
    // A request of "the browser" to the listener.
    QByteArray visitListener(const QString& APathAndQuery)
    {
        // The port is asked of the connection, so this is meant for the time in which the listener
        // is open.
        return net::qtHttpGet(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(connection->ListenerPort()).arg(APathAndQuery)), 3000).body;
    }

    MemorySecretStore store;
    std::unique_ptr<TZentaroUserSettings> user;
    std::unique_ptr<TZentaroDropBoxConnect> connection;
    ScriptedMessageService messages;
    QList<QUrl> opened;
    bool followBrowser = true;
    bool browserDone = false;
    QByteArray browserAnswer;
    int listings = 0;
    QString label;
    bool connectVisible = false;
    bool changeAccountVisible = false;

private:
    std::function<bool(const QUrl&)> m_savedOpenUrl;
};

TEST_F(DropBoxConnectTest, AuthorisesWithStateAndPkceAndKeepsTheTokenInTheSecretStore)
{
    LogCapture log;
    // The stored token is empty, so this starts an authorisation. The browser acts only when the
    // event loop runs, which lets the checks up to the wait see the flow still pending.
    connection->ConnectToDropBox(false);
    ASSERT_EQ(opened.size(), 1);
    ASSERT_TRUE(connection->AuthorisationPending());
    EXPECT_EQ(connection->ListenerPort(), 8882);
    // Comparing the whole list also rules out a second listener on another address.
    EXPECT_EQ(listeningAddresses(8882), QStringList{QStringLiteral("127.0.0.1")});

    const auto auth = queryOf(opened[0]);
    EXPECT_EQ(opened[0].path(), QStringLiteral("/oauth2/authorize"));
    EXPECT_EQ(auth.value(QStringLiteral("response_type")), QStringLiteral("code"));
    EXPECT_EQ(auth.value(QStringLiteral("client_id")), Settings->DropBoxAppKey);
    EXPECT_EQ(auth.value(QStringLiteral("redirect_uri")), QStringLiteral("http://127.0.0.1:8882/"));
    EXPECT_FALSE(auth.value(QStringLiteral("state")).isEmpty());
    EXPECT_EQ(auth.value(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    // An S256 challenge is a SHA-256 hash in unpadded base64url: 32 bytes are 256 bits, and at 6
    // bits a character that takes 43 characters.
    EXPECT_EQ(auth.value(QStringLiteral("code_challenge")).size(), 43);

    // Both conditions are needed: the browser's answer and the listing come from separate steps,
    // and either may finish first.
    ASSERT_TRUE(waitFor([this] { return browserDone && listings > 0; }));
    EXPECT_TRUE(browserAnswer.contains(TZentaroDropBoxConnect::TextBrowserAuthorized().toUtf8())) << browserAnswer.constData();
    EXPECT_EQ(cloud->tokenRequests(), 1);
    const auto form = cloud->lastTokenForm();
    // OAuth requires the token request to repeat the redirect address of the authorisation
    // request.
    EXPECT_EQ(form.value(QStringLiteral("redirect_uri")), QStringLiteral("http://127.0.0.1:8882/"));
    EXPECT_EQ(form.value(QStringLiteral("code_verifier")).size(), 43);
    EXPECT_EQ(form.value(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));

    EXPECT_EQ(Settings->SynchroDropBoxToken, cloud->token());
    EXPECT_EQ(store.secrets().value(QLatin1String(userfiles::kSecretDropBoxToken)), cloud->token());
    // The token belongs in the secret store only, so neither the files of the test folder nor the
    // log may show it.
    EXPECT_FALSE(containsText(tempDir(), cloud->token().toUtf8()));
    EXPECT_FALSE(log.text().contains(cloud->token()));
    EXPECT_FALSE(log.text().contains(QLatin1String("Bearer")));
    EXPECT_TRUE(QFile::exists(Settings->IniGeneralUserSettings));
    // Exactly one of the two buttons is visible.
    EXPECT_FALSE(changeAccountVisible == connectVisible);
    EXPECT_TRUE(changeAccountVisible);

    EXPECT_FALSE(connection->AuthorisationPending());
    EXPECT_TRUE(portFree(8882));
}

TEST_F(DropBoxConnectTest, RedirectsWithoutTheFlowsStateChangeNothing)
{
    Settings->DropBoxSynchroRedirectPort = freePort();
    Settings->DropBoxSynchroRedirect = QStringLiteral("http://127.0.0.1:%1/").arg(Settings->DropBoxSynchroRedirectPort);
    Settings->SynchroDropBoxToken = QStringLiteral("kept");
    followBrowser = false;
    // Forcing starts a new authorisation although a token is stored. As the browser does not
    // follow the address, the visits below are the only requests to the listener.
    connection->ConnectToDropBox(true);
    ASSERT_TRUE(connection->AuthorisationPending());
    const QString state = queryOf(opened.value(0)).value(QStringLiteral("state"));
    // Covers a wrong state, a missing one, requests without any parameters, and a refusal with a
    // wrong state: a refusal has to prove its origin just as a code does.
    const char* visits[] = {"/?code=forged&state=wrong", "/?code=forged", "/", "/favicon.ico",
                            "/?error=access_denied&state=wrong"};
    for (const char* visit : visits) {
        const QByteArray answer = visitListener(QLatin1String(visit));
        EXPECT_FALSE(answer.contains("authorized")) << visit;
        EXPECT_FALSE(answer.contains("You chose not")) << visit;
    }
    // The condition is never true, so the full 300 ms pass and a token request started by one of
    // the visits has time to show up.
    net::waitResponsive([] { return false; }, 300);
    EXPECT_EQ(cloud->tokenRequests(), 0);
    EXPECT_EQ(Settings->SynchroDropBoxToken, QStringLiteral("kept"));
    EXPECT_TRUE(store.secrets().isEmpty());
    // Stray requests don't end the flow; it goes on waiting for the redirect with its own state.
    EXPECT_TRUE(connection->AuthorisationPending());
    EXPECT_NE(label, TZentaroDropBoxConnect::TextNotConnected());
    EXPECT_FALSE(state.isEmpty());
}

TEST_F(DropBoxConnectTest, ARefusalShowsNotConnectedAndForgetsTheToken)
{
    Settings->DropBoxSynchroRedirectPort = freePort();
    Settings->DropBoxSynchroRedirect = QStringLiteral("http://127.0.0.1:%1/").arg(Settings->DropBoxSynchroRedirectPort);
    Settings->SynchroDropBoxToken = QStringLiteral("old");
    // Saving first puts the old token into the secret store, so its absence at the end shows that
    // the refusal removed it.
    ASSERT_TRUE(user->MngUserSettings(gaSave));
    ASSERT_EQ(store.secrets().value(QLatin1String(userfiles::kSecretDropBoxToken)), QStringLiteral("old"));
    cloud->setRefuseAuthorisation(true);
    connection->btnChangeAccountClick();
    ASSERT_TRUE(waitFor([this] { return browserDone && label == TZentaroDropBoxConnect::TextNotConnected(); }));
    EXPECT_TRUE(browserAnswer.contains(TZentaroDropBoxConnect::TextBrowserRefused().toUtf8()));
    // A refusal brings no code, so there is nothing to exchange.
    EXPECT_EQ(cloud->tokenRequests(), 0);
    EXPECT_TRUE(connectVisible);
    EXPECT_FALSE(changeAccountVisible);
    EXPECT_TRUE(Settings->SynchroDropBoxToken.isEmpty());
    EXPECT_FALSE(store.secrets().contains(QLatin1String(userfiles::kSecretDropBoxToken)));
    EXPECT_TRUE(portFree(quint16(Settings->DropBoxSynchroRedirectPort)));
}

TEST_F(DropBoxConnectTest, AFailedTokenRequestShowsNotConnected)
{
    Settings->DropBoxSynchroRedirectPort = freePort();
    Settings->DropBoxSynchroRedirect = QStringLiteral("http://127.0.0.1:%1/").arg(Settings->DropBoxSynchroRedirectPort);
    // Only the token address fails; the authorisation page still works and the flow gets as far as
    // the exchange.
    cloud->server().setFault(FakeHttpServer::Fault::ServerError, QStringLiteral("/oauth2/token"));
    connection->ConnectToDropBox(false);
    ASSERT_TRUE(waitFor([this] { return browserDone && label == TZentaroDropBoxConnect::TextNotConnected(); }));
    // One request means the failed exchange is not repeated.
    EXPECT_EQ(cloud->tokenRequests(), 1);
    EXPECT_TRUE(Settings->SynchroDropBoxToken.isEmpty());
    EXPECT_EQ(listings, 0);
    EXPECT_FALSE(connection->AuthorisationPending());
}

TEST_F(DropBoxConnectTest, ABusyPortIsReportedAndNoBrowserOpens)
{
    QTcpServer busy;
    // This socket holds the port for the whole test, so the connection's own listener can't open.
    ASSERT_TRUE(busy.listen(QHostAddress::LocalHost, 0));
    Settings->DropBoxSynchroRedirectPort = busy.serverPort();
    connection->ConnectToDropBox(false);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(label, TZentaroDropBoxConnect::TextNotConnected());
    EXPECT_TRUE(connectVisible);
}

TEST_F(DropBoxConnectTest, WithoutAnAppKeyNoBrowserOpens)
{
    Settings->DropBoxAppKey.clear();
    // Without a key the label names the missing application, not a missing connection, and no
    // listener is left waiting.
    connection->btnConnectToDropBoxClick();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(connection->AuthorisationPending());
    EXPECT_EQ(label, TZentaroDropBoxConnect::TextNoApplication());
    EXPECT_TRUE(connectVisible);
}

TEST_F(DropBoxConnectTest, AStoredTokenListsAtOnceUnlessForced)
{
    Settings->SynchroDropBoxToken = cloud->token();
    bool listed = false;
    QObject::connect(connection.get(), &TZentaroDropBoxConnect::cloudListed, [&listed] { listed = true; });
    // The owner decides what the same button does: the wizard lists with the stored token, the
    // manager ignores it and authorises again.
    auto wizard = std::make_unique<TZentaroDropBoxConnect>(TZentaroDropBoxConnect::Owner::Wizard);
    wizard->LoadCloudFileList = [this] { ++listings; return true; };
    wizard->btnConnectToDropBoxClick();  // the wizard's Connect uses the stored token
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(listings, 1);

    followBrowser = false;
    Settings->DropBoxSynchroRedirectPort = freePort();
    connection->btnConnectToDropBoxClick();  // the manager's Connect authorises anew
    EXPECT_EQ(opened.size(), 1);
    // Still the wizard's one listing: the manager's flow is waiting for a browser that never
    // follows.
    EXPECT_EQ(listings, 1);
    EXPECT_FALSE(listed);
}

TEST_F(DropBoxConnectTest, NotConnectedClearsTheStoredToken)
{
    Settings->SynchroDropBoxToken = QStringLiteral("dead");
    // The token has to be in the secret store beforehand, or its absence below would show nothing.
    ASSERT_TRUE(user->MngUserSettings(gaSave));
    // Clears the token in Settings and, through the save callback, in the secret store as well.
    connection->ShowDropBoxNotConnected();
    EXPECT_TRUE(Settings->SynchroDropBoxToken.isEmpty());
    EXPECT_FALSE(store.secrets().contains(QLatin1String(userfiles::kSecretDropBoxToken)));
    EXPECT_EQ(label, TZentaroDropBoxConnect::TextNotConnected());
}
