/*
 * Carries one browser authorisation at a time from the button click to a stored token.
 * startAuthorisation opens the listener and starts the flow, HandleDropBoxRedirect judges what the
 * browser sends, and onGranted or onTokenReply ends the flow with or without a token. The two
 * one-shot timers then lead on to the cloud listing or the not-connected page. m_flow, m_listener
 * and m_redirectTaken belong together as the state of the current flow, and endAuthorisation
 * resets all three. The window has to set LoadCloudFileList before connecting, since nothing is
 * listed without it.
 */
#include "cloudsync/ZentaroDropBoxConnect.h"

#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroOpenUrl.h"
#include "framework/ZentaroSaveUserSettings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>

namespace {

// Trailing slashes go because the callers append a path that begins with one: "host//" and
// "/oauth2/token" give "host/oauth2/token".
QString hostAddress(const QString& AHost)
{
    QString host = AHost.trimmed();
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host;
}

// PKCE wants this URL-safe alphabet without "=" padding for both the verifier and the challenge.
QByteArray base64Url(const QByteArray& ABytes)
{
    return ABytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// The listener's address: the configured one when it is a loopback address, else 127.0.0.1.
// The redirect never reaches a listener that other machines could talk to.
QHostAddress listenerAddress()
{
    // Text that is no IP address gives a null address here and so ends in the fallback, as does
    // the IPv6 loopback.
    const QHostAddress configured(Settings->DropBoxSynchroRedirectIP.trimmed());
    if (!configured.isNull() && configured.isLoopback() && configured.protocol() == QAbstractSocket::IPv4Protocol)
        return configured;
    return QHostAddress(QHostAddress::LocalHost);
}

} // namespace

TZentaroDropBoxConnect::TZentaroDropBoxConnect(Owner AOwner, QObject* parent)
    : QObject(parent)
    , m_owner(AOwner)
    , m_nam(new QNetworkAccessManager(this))
{
    tmrGetData = new QTimer(this);
    tmrGetData->setObjectName(QStringLiteral("tmrGetData"));
    // Single shot, so each start gives one run, and that run comes from the event loop after the
    // network callback that started the timer has returned.
    tmrGetData->setSingleShot(true);
    tmrGetData->setInterval(100);
    connect(tmrGetData, &QTimer::timeout, this, &TZentaroDropBoxConnect::tmrGetDataTimer);
    tmrNotConnected = new QTimer(this);
    tmrNotConnected->setObjectName(QStringLiteral("tmrNotConnected"));
    tmrNotConnected->setSingleShot(true);
    tmrNotConnected->setInterval(100);
    connect(tmrNotConnected, &QTimer::timeout, this, &TZentaroDropBoxConnect::tmrNotConnectedTimer);
    // The flow is given this same access manager, so its token request is reported here too; this
    // is how a failed one gets noticed.
    connect(m_nam, &QNetworkAccessManager::finished, this, &TZentaroDropBoxConnect::onTokenReply);
}

TZentaroDropBoxConnect::~TZentaroDropBoxConnect()
{
    // Cuts the connections while this object is still whole; the flow and the listener are its
    // children and would otherwise live on into the base class destructor.
    endAuthorisation();
}

QString TZentaroDropBoxConnect::TextConnecting() { return tr("Connecting to DropBox."); }
QString TZentaroDropBoxConnect::TextGettingData() { return tr("Getting Data from DropBox. Please wait . . ."); }
QString TZentaroDropBoxConnect::TextNotConnected() { return tr("No DropBox connection."); }
QString TZentaroDropBoxConnect::TextNoApplication()
{
    return tr("No cloud application is configured for this installation (DropBoxAppKey in Zentaro.cfg).");
}
QString TZentaroDropBoxConnect::TextBrowserAuthorized()
{
    return tr("Application succesfully authorized. You can close this browser window.");
}
QString TZentaroDropBoxConnect::TextBrowserRefused()
{
    return tr("You chose not to give your app access to their Dropbox account. You can close this browser window.");
}

bool TZentaroDropBoxConnect::AuthorisationPending() const
{
    return m_listener && m_listener->isListening();
}

quint16 TZentaroDropBoxConnect::ListenerPort() const
{
    return m_listener && m_listener->isListening() ? m_listener->port() : 0;
}

void TZentaroDropBoxConnect::saveSettings()
{
    // The member hides the free function of the same name, hence the "::" below; without it the
    // empty std::function would be called and throw.
    if (SaveUserSettings)
        SaveUserSettings();
    else
        ::SaveUserSettings();
}

bool TZentaroDropBoxConnect::internetReachable()
{
    // The probe asks the catalog server; without one configured there is nothing to ask.
    if (Settings->CatalogServerAddress.trimmed().isEmpty())
        return true;
    // Asks again for as long as the user chooses Retry; any other answer gives up.
    while (!IsInternetConnection()) {
        if (MessageDlg(tr("Server unavailable. Please check your internet connection."), TMsgDlgType::mtWarning,
                       TMsgDlgBtn::mbRetry | TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbRetry)
            != TMsgDlgBtn::mbRetry)
            return false;
    }
    return true;
}

void TZentaroDropBoxConnect::ConnectToDropBox(bool AForce)
{
    THourglass hourglass;
    emit labelTextChanged(TextConnecting());
    // Lets the window paint the new text before the work below keeps the thread busy.
    QCoreApplication::processEvents();
    if (AForce || Settings->SynchroDropBoxToken.trimmed().isEmpty()) {
        startAuthorisation();
        return;
    }
    emit labelTextChanged(TextGettingData());
    QCoreApplication::processEvents();
    // A false result sends no signal, so the page and the buttons stay as the window last set
    // them.
    if (LoadCloudFileList && LoadCloudFileList())
        listed();
}

void TZentaroDropBoxConnect::listed()
{
    if (m_owner == Owner::Manager) {
        emit pageRequested(Page::Databases);
        emit buttonsChanged(false, true);
    }
    emit cloudListed();
}

// True means only that the flow was started, even if no browser could be opened; whether a token
// came shows later in onGranted or onTokenReply.
bool TZentaroDropBoxConnect::startAuthorisation()
{
    // A flow still waiting goes first: its listener would hold the configured port and the new one
    // could not bind to it.
    endAuthorisation();
    const QString appKey = Settings->DropBoxAppKey.trimmed();
    if (appKey.isEmpty()) {
        emit pageRequested(Page::Connecting);
        emit labelTextChanged(TextNoApplication());
        emit buttonsChanged(true, false);
        return false;
    }

    // One listener per authorisation: bound now with the settings as they are, closed again
    // when this flow ends.
    // Constructed on the address: the constructor without one listens on every address.
    auto* listener = new QOAuthHttpServerReplyHandler(listenerAddress(), quint16(Settings->DropBoxSynchroRedirectPort), this);
    // The handler starts listening in its constructor, so a port in use shows here. It is not in
    // m_listener yet, which is why it is deleted directly and not through endAuthorisation.
    if (!listener->isListening()) {
        delete listener;
        ShowError(tr("The connection to DropBox cannot wait for the browser: port %1 of %2 is not available.")
                      .arg(Settings->DropBoxSynchroRedirectPort)
                      .arg(listenerAddress().toString()));
        emit pageRequested(Page::Connecting);
        emit labelTextChanged(TextNotConnected());
        emit buttonsChanged(true, false);
        return false;
    }
    m_listener = listener;
    // Replaces Qt's default answer text until HandleDropBoxRedirect has judged a request.
    m_listener->setCallbackText(QString());
    // Before the flow's own handler: the browser's answer text is chosen by what this request
    // carries, and is sent before the token request ends.
    connect(m_listener, &QAbstractOAuthReplyHandler::callbackReceived, this,
            &TZentaroDropBoxConnect::HandleDropBoxRedirect);

    // The port is already open at this point, so giving up has to close it again.
    if (!internetReachable()) {
        endAuthorisation();
        return false;
    }

    // The 32 random bytes are filled as eight 32-bit values and become 43 characters, the shortest
    // verifier PKCE allows.
    const QByteArray verifier = base64Url([] {
        QByteArray bytes(32, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        return bytes;
    }());
    // The hash covers the 43 encoded characters, not the 32 raw bytes, because the server hashes
    // the code_verifier text it receives.
    const QByteArray challenge = base64Url(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256));
    const QString redirect = Settings->DropBoxSynchroRedirect.trimmed();

    auto* flow = new QOAuth2AuthorizationCodeFlow(m_nam, this);
    m_flow = flow;
    m_redirectTaken = false;
    flow->setAuthorizationUrl(QUrl(hostAddress(Settings->DropBoxWebAddress) + QStringLiteral("/oauth2/authorize")));
    flow->setAccessTokenUrl(QUrl(hostAddress(Settings->DropBoxApiAddress) + QStringLiteral("/oauth2/token")));
    flow->setClientIdentifier(appKey);
    flow->setClientIdentifierSharedKey(Settings->DropBoxAppSecret.trimmed());
    flow->setReplyHandler(m_listener);
    // Captured by value, since the token stage runs long after this function has returned. Both
    // stages must name the same redirect address, or the server rejects the code.
    flow->setModifyParametersFunction([verifier, challenge, redirect](QAbstractOAuth::Stage AStage,
                                                                      QMultiMap<QString, QVariant>* AParameters) {
        if (AStage == QAbstractOAuth::Stage::RequestingAuthorization) {
            // replace overwrites the value Qt has put in; insert would add a second one to the
            // multimap.
            AParameters->replace(QStringLiteral("redirect_uri"), redirect);
            AParameters->replace(QStringLiteral("code_challenge"), QString::fromLatin1(challenge));
            AParameters->replace(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
        } else if (AStage == QAbstractOAuth::Stage::RequestingAccessToken) {
            AParameters->replace(QStringLiteral("redirect_uri"), QUrl::toPercentEncoding(redirect));
            AParameters->replace(QStringLiteral("code_verifier"), QString::fromLatin1(verifier));
        }
    });
    connect(flow, &QAbstractOAuth::authorizeWithBrowser, this, [this](const QUrl& AUrl) {
        // This runs inside the flow's own signal, so endAuthorisation must leave the flow's
        // deletion to deleteLater.
        if (!OpenUrl || !OpenUrl(AUrl)) {
            endAuthorisation();
            ShowError(tr("No web browser could be started for the DropBox authorisation."));
            ShowDropBoxNotConnected();
        }
    });
    connect(flow, &QAbstractOAuth::granted, this, &TZentaroDropBoxConnect::onGranted);
    flow->grant();
    return true;
}

void TZentaroDropBoxConnect::HandleDropBoxRedirect(const QVariantMap& AQuery)
{
    // Once a redirect was taken, a repeated one changes neither the flow nor the answer text.
    if (!m_flow || !m_listener || m_redirectTaken)
        return;
    // Decoded first, as a state arriving with percent escapes would not equal the flow's plain
    // one. An empty state never counts as a match.
    const QString state = QUrl::fromPercentEncoding(AQuery.value(QStringLiteral("state")).toByteArray());
    const bool ownFlow = !state.isEmpty() && state == m_flow->state();
    if (!ownFlow) {
        // Not our redirect (a page's icon request, a forged or stale redirect): no answer text,
        // nothing changes.
        m_listener->setCallbackText(QString());
        return;
    }
    if (AQuery.contains(QStringLiteral("error"))) {
        m_redirectTaken = true;
        m_listener->setCallbackText(TextBrowserRefused());
        tmrNotConnected->start();
        // Put off to the next turn of the event loop: this is called from the listener's signal,
        // and the listener still has to send the refusal text.
        QTimer::singleShot(0, this, [this] { endAuthorisation(); });
        return;
    }
    // The state fits but there is no code: the flow keeps waiting, and a later complete redirect
    // is still accepted.
    if (AQuery.value(QStringLiteral("code")).toString().trimmed().isEmpty()) {
        m_listener->setCallbackText(QString());
        return;
    }
    // The flow requests the token next; the listener takes no further redirect.
    m_redirectTaken = true;
    m_listener->setCallbackText(TextBrowserAuthorized());
    // Closes the port only and keeps the object, because the flow still needs its reply handler to
    // read the token reply. From here AuthorisationPending is false although the token request is
    // running.
    QTimer::singleShot(0, this, [listener = m_listener] {
        if (listener)
            listener->close();
    });
}

void TZentaroDropBoxConnect::onTokenReply(QNetworkReply* AReply)
{
    if (!m_flow || !m_redirectTaken || AReply->url() != m_flow->accessTokenUrl())
        return;
    // The flow reads the reply first; a token request that gave no token (no reply, an error
    // status, no "access_token") ends the flow here.
    QTimer::singleShot(0, this, [this, flow = m_flow] {
        // In the meantime the flow may have been ended, replaced by a newer one or granted; none
        // of these may be reported as a failure.
        if (!flow || flow != m_flow || flow->status() == QAbstractOAuth::Status::Granted)
            return;
        endAuthorisation();
        tmrNotConnected->start();
    });
}

void TZentaroDropBoxConnect::onGranted()
{
    if (!m_flow)
        return;
    // Read before endAuthorisation, which sets m_flow to null.
    const QString token = m_flow->token().trimmed();
    endAuthorisation();
    if (token.isEmpty()) {
        tmrNotConnected->start();
        return;
    }
    // Stored before the timer starts, since the listing's requests take the token from the
    // settings.
    Settings->SynchroDropBoxToken = token;
    saveSettings();
    emit labelTextChanged(TextGettingData());
    tmrGetData->start();
}

// May be called at any stage and more than once; what is not open is skipped.
void TZentaroDropBoxConnect::endAuthorisation()
{
    if (m_flow) {
        // Disconnected first, so that no late signal arrives in the time before deleteLater takes
        // effect.
        m_flow->disconnect(this);
        m_flow->setModifyParametersFunction({});
        m_flow->deleteLater();
        m_flow = nullptr;
    }
    if (m_listener) {
        m_listener->disconnect(this);
        // Frees the port at once, so a new flow can bind to it while the old object still awaits
        // its deletion.
        m_listener->close();
        m_listener->deleteLater();
        m_listener = nullptr;
    }
    m_redirectTaken = false;
}

void TZentaroDropBoxConnect::tmrGetDataTimer()
{
    tmrGetData->stop();
    if (LoadCloudFileList && LoadCloudFileList()) {
        listed();
        QCoreApplication::processEvents();
    }
}

void TZentaroDropBoxConnect::tmrNotConnectedTimer()
{
    tmrNotConnected->stop();
    ShowDropBoxNotConnected();
}

void TZentaroDropBoxConnect::ShowDropBoxNotConnected()
{
    emit pageRequested(Page::Connecting);
    emit labelTextChanged(TextNotConnected());
    emit buttonsChanged(true, false);
    // With the token cleared, the next ConnectToDropBox(false) authorises anew. The settings are
    // saved only if there was a token to forget.
    if (!Settings->SynchroDropBoxToken.trimmed().isEmpty()) {
        Settings->SynchroDropBoxToken.clear();
        saveSettings();
    }
    QCoreApplication::processEvents();
}

void TZentaroDropBoxConnect::btnConnectToDropBoxClick()
{
    emit pageRequested(Page::Connecting);
    // Asks for both buttons to be hidden during the attempt, so that a second click does not
    // restart it.
    emit buttonsChanged(false, false);
    ConnectToDropBox(m_owner == Owner::Manager);
}

void TZentaroDropBoxConnect::btnChangeAccountClick()
{
    emit pageRequested(Page::Connecting);
    emit buttonsChanged(false, false);
    ConnectToDropBox(true);
}
