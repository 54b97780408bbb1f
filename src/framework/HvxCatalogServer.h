#pragma once

// The addresses of the maker's catalog and web server, built in this one place from the setting
// CatalogServerAddress (scheme and host, no trailing "/"). Every request is a plain HTTP GET of
// the address followed by a path below. The catalog requests under "/QAPI/" with their own query
// strings are built by HvxQAPI and fetched with QAPIGet.
//
// With no address configured, every builder raises ECatalogServerNotSet, so a caller reports
// "no server is set" instead of sending a request to nowhere.

#include "framework/HvxFunctions.h"
#include "framework/HvxQAPI.h"

#include <QString>

// The catalog server address is empty: the installation names no server.
class ECatalogServerNotSet : public EHttpError
{
public:
    ECatalogServerNotSet();
};

inline constexpr const char* kPathIsInternetConnection = "/Common/IsInternetConnection.php";
inline constexpr const char* kPathMessageForClient = "/Common/MessageForClient.php";
inline constexpr const char* kPathIsColnectServerAvailable = "/QAPI/IsColnectServerAvailable.php";
inline constexpr const char* kPathLookupList = "/QAPI/QAPICoinLookupList.php";
inline constexpr const char* kPathCheckUpdateLatestVersion = "/Common/CheckUpdate_GetLatestVersion.php";
inline constexpr const char* kPathCheckUpdate = "/Common/CheckUpdate.php";
inline constexpr const char* kPathInstaller = "/Get/product/zentaro_";
inline constexpr const char* kPathSupport = "/Support/";
inline constexpr const char* kPathDocument = "/Get/document/";

// True when an address is configured.
bool IsCatalogServerSet();
// The address followed by `pathAndQuery` (which begins with "/"). Raises ECatalogServerNotSet.
QString CatalogServerUrl(const QString& pathAndQuery);

// The framework requests.
QString CatalogUrlIsInternetConnection();
// "?p1=" application id "&p2=" build number.
QString CatalogUrlMessageForClient(const QString& applicationId, const QString& appVersion);
QString CatalogUrlIsColnectServerAvailable();
// "?p1=" two-letter language code.
QString CatalogUrlLookupList(const QString& languageCode);
// The update check: "?p1=2&p2=" build number.
QString CatalogUrlCheckUpdateLatestVersion(const QString& appVersion);
QString CatalogUrlCheckUpdate(const QString& appVersion);
// The installer of a version group.
QString CatalogUrlInstaller(const QString& appGroup);
// Pages opened in the browser.
QString CatalogUrlHomePage();
QString CatalogUrlSupportPage();
QString CatalogUrlDocument(const QString& documentName);

// The one GET of the catalog requests whose reply is read as data: through the program's network
// access (redirects followed; timeoutMs -1: the setting HttpTimeout), then CheckQAPIReplyStatus
// and CheckQAPIReplyForm. Returns the body trimmed, as UTF-8 text. Raises EHttpError when no
// reply arrives (no connection, a dropped connection, a time-out), when the server answers with
// an error status and when the reply is not in the expected form.
QString CatalogGetReply(const QString& url, TQAPIReplyForm form, int timeoutMs = -1);
// The same for a "/QAPI/" endpoint: the address, the path and the query string (built by
// HvxQAPI). Raises ECatalogServerNotSet, without a request, when no address is set.
QString QAPIGet(const QString& path, const QString& query, TQAPIReplyForm form, int timeoutMs = -1);
