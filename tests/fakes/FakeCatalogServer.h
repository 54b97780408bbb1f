#pragma once

// The catalog server as the framework sees it, on 127.0.0.1: a FakeHttpServer with the framework
// requests answered and the setting CatalogServerAddress pointing at it while it lives (the
// address before comes back when it is destroyed).
//
// Canned answers: "/Common/IsInternetConnection.php" -> "OK",
// "/QAPI/IsColnectServerAvailable.php" -> "yes", "/Common/MessageForClient.php" -> "CanProceed=1".
// Tests change them with setReply and the fault switches of FakeHttpServer.
//
// The update check: setLatestVersion and setCheckUpdate give the replies of its two requests
// (none by default: a 404), setInstaller the installer of a version group, paced or cut short
// with the reply builders of FakeHttpServer; an installer not set is a 404.

#include "fakes/FakeHttpServer.h"

class FakeCatalogServer : public FakeHttpServer
{
    Q_OBJECT

public:
    explicit FakeCatalogServer(QObject* parent = nullptr);
    ~FakeCatalogServer() override;

    // The reply of "/Common/MessageForClient.php".
    void setMessageForClient(const QByteArray& reply) { setReply(QStringLiteral("/Common/MessageForClient.php"), reply); }

    // The reply of "/Common/CheckUpdate_GetLatestVersion.php" (the latest build number).
    void setLatestVersion(const QByteArray& reply) { setLatestVersion(plain(reply)); }
    void setLatestVersion(const Reply& reply);
    // The reply of "/Common/CheckUpdate.php": "Error", or up to two entries
    // "name|build|group|file" separated by ";".
    void setCheckUpdate(const QByteArray& reply) { setCheckUpdate(plain(reply)); }
    void setCheckUpdate(const Reply& reply);
    // The installer file of a version group ("/Get/product/zentaro_" + group).
    void setInstaller(const QString& group, const QByteArray& body);
    void setInstaller(const QString& group, const Reply& reply);
    // The reachability and update requests answered only after delayMs, with the replies set
    // so far: a server that keeps the caller waiting.
    void delayUpdateReplies(int delayMs);

    static QString installerPath(const QString& group);

private:
    static Reply plain(const QByteArray& body);

    QString m_previousAddress;
};
