/*
 * Builds the picture request for one item and letter, sends it under a time-out shared with the
 * reachability probe, and keeps the reply's bytes only if they pass as a picture. Standard
 * exceptions end as "false" or as empty bytes, so callers test the result instead of catching.
 */
#include "framework/ZentaroHighQualityPictures.h"

#include "framework/HvxCatalogServer.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxQAPI.h"
#include "platform/net/HttpGet.h"

#include <QUrl>

#include <exception>

namespace {

int g_timeoutMs = 4000;

bool success(int status)
{
    return status >= 200 && status < 300;
}

} // namespace

int HighQualityPictureTimeout()
{
    return g_timeoutMs;
}

void SetHighQualityPictureTimeout(int AMilliseconds)
{
    // Zero or a negative value restores 4000, so a request is never given a non-positive time-out.
    g_timeoutMs = AMilliseconds > 0 ? AMilliseconds : 4000;
}

QString HighQualityPictureQuery(const QString& AItemNumber, QChar ALetter)
{
    return QStringLiteral("?p1=") + QAPIQueryValue(AItemNumber) + QStringLiteral("&p2=") + ALetter;
}

bool HighQualityServerReachable()
{
    try {
        if (!IsCatalogServerSet())
            return false;
        const net::HttpResponse r = net::qtHttpGet(QUrl(CatalogUrlIsInternetConnection()), g_timeoutMs);
        // The status is not checked here, unlike in the fetch: an error page still shows that the
        // server answers.
        return r.replied;
    } catch (const std::exception&) {
        return false;
    }
}

THighQualityPicture FetchHighQualityPicture(const QString& AItemNumber, QChar ALetter)
{
    THighQualityPicture result;
    try {
        if (!IsCatalogServerSet() || AItemNumber.trimmed().isEmpty())
            return result;
        const QString url =
            CatalogServerUrl(QString::fromLatin1(kPathQAPIReturnImageHQ) + HighQualityPictureQuery(AItemNumber, ALetter));
        const net::HttpResponse r = net::qtHttpGet(QUrl(url), g_timeoutMs);
        // Stored before the reply is judged, so a caller can tell a time-out from a reply that was
        // refused.
        result.timedOut = r.timedOut;
        if (r.replied && success(r.status) && FindGraphicClass(r.body) != GraphicClass::None)
            result.bytes = r.body;
    } catch (const std::exception&) {
        result.bytes.clear();
    }
    return result;
}
