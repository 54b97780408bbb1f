#include "fakes/FakeCatalogServer.h"

#include "framework/HvxSettings.h"

FakeCatalogServer::FakeCatalogServer(QObject* parent)
    : FakeHttpServer(parent)
    , m_previousAddress(Settings->CatalogServerAddress)
{
    setReply(QStringLiteral("/Common/IsInternetConnection.php"), "OK");
    setReply(QStringLiteral("/QAPI/IsColnectServerAvailable.php"), "yes");
    setReply(QStringLiteral("/Common/MessageForClient.php"), "CanProceed=1");
    Settings->CatalogServerAddress = baseUrl();
}

FakeCatalogServer::~FakeCatalogServer()
{
    Settings->CatalogServerAddress = m_previousAddress;
}
