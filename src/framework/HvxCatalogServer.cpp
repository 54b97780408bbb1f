/*
 * Turns the one configured server address into the addresses of the requests and fetches replies
 * from them. The CatalogUrl builders join a path constant, and where needed an encoded value, and
 * pass the result through CatalogServerUrl, which raises when the setting is blank. QAPIGet takes
 * the same way for a caller's own path and query, then hands the address to CatalogGetReply. The
 * setting is read again on every call, so a changed address counts from the next request on.
 */
#include "framework/HvxCatalogServer.h"

#include "framework/HvxSettings.h"
#include "platform/net/HttpGet.h"

#include <QCoreApplication>
#include <QUrl>

namespace {

// Query values and path pieces are percent-encoded: the program's own values (digits, letters)
// pass unchanged, anything else cannot add keys or end the path.
QString encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value.trimmed()));
}

QString path(const char* p) { return QString::fromLatin1(p); }

} // namespace

ECatalogServerNotSet::ECatalogServerNotSet()
    : EHttpError(QCoreApplication::translate("HvxCatalogServer", "No catalog server is set."))
{
}

bool IsCatalogServerSet()
{
    return !Settings->CatalogServerAddress.trimmed().isEmpty();
}

QString CatalogServerUrl(const QString& pathAndQuery)
{
    QString base = Settings->CatalogServerAddress.trimmed();
    if (base.isEmpty())
        throw ECatalogServerNotSet();
    // The paths joined on begin with "/", so every trailing slash of the setting has to go, or the
    // address would hold "//".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + pathAndQuery;
}

QString CatalogUrlIsInternetConnection()
{
    return CatalogServerUrl(path(kPathIsInternetConnection));
}

QString CatalogUrlMessageForClient(const QString& applicationId, const QString& appVersion)
{
    return CatalogServerUrl(path(kPathMessageForClient) + QStringLiteral("?p1=") + encoded(applicationId)
                            + QStringLiteral("&p2=") + encoded(appVersion));
}

QString CatalogUrlIsColnectServerAvailable()
{
    return CatalogServerUrl(path(kPathIsColnectServerAvailable));
}

QString CatalogUrlLookupList(const QString& languageCode)
{
    return CatalogServerUrl(path(kPathLookupList) + QStringLiteral("?p1=") + encoded(languageCode));
}

QString CatalogUrlCheckUpdateLatestVersion(const QString& appVersion)
{
    return CatalogServerUrl(path(kPathCheckUpdateLatestVersion) + QStringLiteral("?p1=2&p2=") + encoded(appVersion));
}

QString CatalogUrlCheckUpdate(const QString& appVersion)
{
    return CatalogServerUrl(path(kPathCheckUpdate) + QStringLiteral("?p1=2&p2=") + encoded(appVersion));
}

QString CatalogUrlInstaller(const QString& appGroup)
{
    return CatalogServerUrl(path(kPathInstaller) + encoded(appGroup));
}

QString CatalogUrlHomePage()
{
    return CatalogServerUrl(QStringLiteral("/"));
}

QString CatalogUrlSupportPage()
{
    return CatalogServerUrl(path(kPathSupport));
}

QString CatalogUrlDocument(const QString& documentName)
{
    return CatalogServerUrl(path(kPathDocument) + encoded(documentName));
}

QString CatalogGetReply(const QString& url, TQAPIReplyForm form, int timeoutMs)
{
    // Zero counts as "use the setting", just like -1; a setting that is not positive falls back to
    // 30 seconds.
    if (timeoutMs <= 0)
        timeoutMs = Settings->HttpTimeout > 0 ? Settings->HttpTimeout : 30000;
    const net::HttpResponse r = net::qtHttpGet(QUrl(url), timeoutMs);
    if (!r.replied)
        throw EHttpError(r.error);
    // The status is judged before the body, so that an error page is reported as a failed request
    // and not as a reply of the wrong form.
    CheckQAPIReplyStatus(r.status);
    return CheckQAPIReplyForm(QString::fromUtf8(r.body), form);
}

QString QAPIGet(const QString& path, const QString& query, TQAPIReplyForm form, int timeoutMs)
{
    return CatalogGetReply(CatalogServerUrl(path + query), form, timeoutMs);
}
