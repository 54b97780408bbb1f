#pragma once

// The catalog server as the framework sees it, on 127.0.0.1: a FakeHttpServer with the framework
// requests answered and the setting CatalogServerAddress pointing at it while it lives (the
// address before comes back when it is destroyed).
//
// Canned answers: "/Common/IsInternetConnection.php" -> "OK",
// "/QAPI/IsColnectServerAvailable.php" -> "yes", "/Common/MessageForClient.php" -> "CanProceed=1".
// Tests change them with setReply and the fault switches of FakeHttpServer.

#include "fakes/FakeHttpServer.h"

class FakeCatalogServer : public FakeHttpServer
{
    Q_OBJECT

public:
    explicit FakeCatalogServer(QObject* parent = nullptr);
    ~FakeCatalogServer() override;

    // The reply of "/Common/MessageForClient.php".
    void setMessageForClient(const QByteArray& reply) { setReply(QStringLiteral("/Common/MessageForClient.php"), reply); }

private:
    QString m_previousAddress;
};
