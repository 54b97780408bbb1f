#pragma once

// The connection of a cloud window to the user's cloud account: the authorisation in the browser
// and what follows it. Both cloud windows (the synchronisation wizard and the cloud database
// manager) own one and show what it reports: the text of their connecting page, which page to
// show, and which of their two buttons (Connect, Change Account) to show.
//
// Authorisation: the OAuth2 authorisation-code flow with PKCE (S256) and a `state` of its own.
// A listener on 127.0.0.1 (port DropBoxSynchroRedirectPort) takes the browser's redirect; it
// listens for one flow only and closes when the redirect was handled, when the flow fails or
// is given up, and when its owner goes. A redirect is taken only with the flow's `state`.
// The new token goes to TSettings::SynchroDropBoxToken and the user settings are saved, which
// keeps it in the desktop's secret store.
//
// Everything runs in the user-interface thread's event loop, which never waits on the listener.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QOAuth2AuthorizationCodeFlow;
class QOAuthHttpServerReplyHandler;
class QTimer;

class TZentaroDropBoxConnect : public QObject
{
    Q_OBJECT

public:
    // Wizard: Connect uses a stored token; Manager: Connect always authorises anew.
    enum class Owner { Wizard, Manager };
    enum class Page { Connecting, Databases };

    explicit TZentaroDropBoxConnect(Owner AOwner, QObject* parent = nullptr);
    ~TZentaroDropBoxConnect() override;

    // ---- set by the owning window
    // The window's listing of the cloud (LoadCloudFileList over its own lists); True when read.
    std::function<bool()> LoadCloudFileList;
    // Saves the user settings; empty: the main window's save (SaveUserSettingsHook).
    std::function<void()> SaveUserSettings;

    // Connects with the stored token, or authorises anew when AForce is set or no token is
    // stored.
    void ConnectToDropBox(bool AForce);
    // Shows the connecting page with "No DropBox connection." and the Connect button, and
    // forgets the stored token.
    void ShowDropBoxNotConnected();
    void btnConnectToDropBoxClick();
    void btnChangeAccountClick();

    // One request of the browser to the listener (its query parameters). Sets the text the
    // browser receives: the success text for the flow's own code, the refusal text for the
    // flow's own refusal, nothing for any other request.
    void HandleDropBoxRedirect(const QVariantMap& AQuery);

    // The 100 ms one-shot timers: list the cloud after a new token, show the not-connected page.
    QTimer* tmrGetData = nullptr;
    QTimer* tmrNotConnected = nullptr;

    // Whether an authorisation waits for the browser's redirect (the listener is open).
    bool AuthorisationPending() const;
    // The port the listener is bound to (0 when none).
    quint16 ListenerPort() const;

    // The texts of the connecting page.
    static QString TextConnecting();
    static QString TextGettingData();
    static QString TextNotConnected();
    static QString TextNoApplication();
    // The texts the browser shows.
    static QString TextBrowserAuthorized();
    static QString TextBrowserRefused();

signals:
    void labelTextChanged(const QString& AText);  // labPage11
    void pageRequested(TZentaroDropBoxConnect::Page APage);
    void buttonsChanged(bool AConnectVisible, bool AChangeAccountVisible);
    // The listing succeeded: the wizard runs its page choice (the manager was shown its
    // database page and the Change Account button just before).
    void cloudListed();

private:
    void listed();
    void tmrGetDataTimer();
    void tmrNotConnectedTimer();
    bool startAuthorisation();
    void onGranted();
    void onTokenReply(QNetworkReply* AReply);
    void endAuthorisation();
    void saveSettings();
    bool internetReachable();

    Owner m_owner;
    QNetworkAccessManager* m_nam = nullptr;
    QPointer<QOAuth2AuthorizationCodeFlow> m_flow;
    QPointer<QOAuthHttpServerReplyHandler> m_listener;
    bool m_redirectTaken = false;
};
