#pragma once

// A stand-in for the cloud storage service on 127.0.0.1 (a free port): the API calls the program
// makes (list_folder with its continue call, create_folder_v2, delete_v2, upload, download) over
// files kept in a folder of its own, and the authorisation page and token endpoint of the
// OAuth2 flow with PKCE. One server serves the API, content and web hosts.
//
//   FakeDropBox cloud;
//   cloud.UseForSettings();               // the three hosts of the settings point at it
//   cloud.putFile("/Brightwold/Zentaro/SyncFiles/<guid> Coins/20240101120000.pw_sync_1", "x");
//   cloud.setPageSize(500);
//   cloud.setFault(FakeDropBox::Fault::TokenMalformed);
//   cloud.server().requests()             // the request log
//
// Every API call needs "Authorization: Bearer <token()>"; another token is answered with 401.

#include "fakes/FakeHttpServer.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

class FakeDropBox : public QObject
{
    Q_OBJECT

public:
    enum class Fault {
        None,
        TokenMalformed,  // every API call: a body naming a "malformed" token, with 200 (400 for a
                         // download, whose 200 body is the file)
        Unauthorized,    // every API call: 401
        ServerError,     // every API call: 500
        Stall,           // every API call is read and never answered
    };

    explicit FakeDropBox(QObject* parent = nullptr);

    FakeHttpServer& server() { return m_server; }
    QString baseUrl() const { return m_server.baseUrl(); }
    // Points DropBoxApiAddress, DropBoxContentAddress and DropBoxWebAddress at this server and
    // gives the settings an app key and this server's token.
    void UseForSettings();

    // ---- the account's files
    QString storageFolder() const { return m_root.path(); }
    QString localPath(const QString& ACloudPath) const;
    void putFile(const QString& ACloudPath, const QByteArray& AContent);
    void makeFolder(const QString& ACloudPath);
    bool exists(const QString& ACloudPath) const;
    QByteArray fileContent(const QString& ACloudPath) const;

    // ---- switches
    void setFault(Fault AFault);
    // Entries per page of a listing (default 2000).
    void setPageSize(int ASize) { m_pageSize = ASize; }
    // The token the API accepts and the token endpoint hands out.
    QString token() const { return m_token; }
    void setToken(const QString& AToken) { m_token = AToken; }
    // The next ACount calls of the API path APath ("/2/files/upload", "/2/files/download" ...)
    // whose request names a path containing AContains are answered with AStatus (500, 401 ...)
    // instead of being served. Every switch counts down on its own.
    void failCalls(const QString& APath, int AStatus, int ACount = 1, const QString& AContains = QString());
    // The authorisation page answers with a refusal ("error=access_denied") instead of a code.
    void setRefuseAuthorisation(bool ARefuse) { m_refuse = ARefuse; }

    // ---- what the authorisation saw
    QHash<QString, QString> lastAuthorizeQuery() const { return m_authorizeQuery; }
    QHash<QString, QString> lastTokenForm() const { return m_tokenForm; }
    int tokenRequests() const { return m_server.requestCount(QStringLiteral("/oauth2/token")); }

private:
    using Request = FakeHttpServer::Request;
    using Reply = FakeHttpServer::Reply;
    void route(const QString& APath, FakeHttpServer::Handler AHandler);
    Reply api(const Request& ARequest, const std::function<Reply(const Request&)>& ACall);
    Reply listFolder(const QString& APath, int AOffset);
    Reply authorize(const Request& ARequest);
    Reply tokenEndpoint(const Request& ARequest);

    FakeHttpServer m_server;
    QTemporaryDir m_root;
    Fault m_fault = Fault::None;
    int m_pageSize = 2000;
    QString m_token = QStringLiteral("fake-token-4711");
    bool m_refuse = false;
    struct FailingCalls
    {
        QString path;
        int status = 500;
        int count = 0;
        QString contains;
    };
    QList<FailingCalls> m_failing;
    QHash<QString, QString> m_authorizeQuery;
    QHash<QString, QString> m_tokenForm;
    QHash<QString, QString> m_challenges;   // code -> code_challenge
    QHash<QString, QString> m_redirects;    // code -> redirect_uri
    int m_codes = 0;
};
