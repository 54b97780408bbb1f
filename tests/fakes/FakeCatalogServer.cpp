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

FakeHttpServer::Reply FakeCatalogServer::plain(const QByteArray& body)
{
    Reply r;
    r.body = body;
    return r;
}

void FakeCatalogServer::setLatestVersion(const Reply& reply)
{
    setReply(QStringLiteral("/Common/CheckUpdate_GetLatestVersion.php"), reply);
}

void FakeCatalogServer::setCheckUpdate(const Reply& reply)
{
    setReply(QStringLiteral("/Common/CheckUpdate.php"), reply);
}

QString FakeCatalogServer::installerPath(const QString& group)
{
    return QStringLiteral("/Get/product/zentaro_") + group;
}

void FakeCatalogServer::setInstaller(const QString& group, const QByteArray& body)
{
    Reply r;
    r.body = body;
    r.contentType = "application/octet-stream";
    setInstaller(group, r);
}

void FakeCatalogServer::setInstaller(const QString& group, const Reply& reply)
{
    setReply(installerPath(group), reply);
}

void FakeCatalogServer::delayUpdateReplies(int delayMs)
{
    for (const QString& path : {QStringLiteral("/Common/IsInternetConnection.php"),
                                QStringLiteral("/Common/CheckUpdate_GetLatestVersion.php"),
                                QStringLiteral("/Common/CheckUpdate.php")}) {
        setHandler(path, [delayMs, inner = handlerFor(path)](const Request& request) {
            Reply r;
            if (inner) {
                r = inner(request);
            } else {
                r.status = 404;
                r.body = "Not Found";
            }
            r.delayMs = delayMs;
            return r;
        });
    }
}
