/*
 * Serves the cloud API from files below a temporary root folder, where a cloud path is simply
 * appended to the root's path. The constructor routes URLs to handlers. The /2/files handlers run
 * through api(), which decides between a counted failure, the standing fault, a token refusal and
 * the real operation, in that order. The OAuth2 pair shares m_challenges and m_redirects:
 * authorize() files a fresh code there and tokenEndpoint() checks the code against them and uses
 * it up. UseForSettings() hands over the token held at that moment, so a later setToken() needs
 * another call to it.
 */
#include "fakes/FakeDropBox.h"

#include "framework/HvxSettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace {

FakeHttpServer::Reply jsonReply(const QJsonObject& AObject, int AStatus = 200)
{
    FakeHttpServer::Reply r;
    r.status = AStatus;
    r.contentType = "application/json";
    r.body = QJsonDocument(AObject).toJson(QJsonDocument::Compact);
    return r;
}

// Status 409 carries both kinds of path error here: a target that already exists and one that
// cannot be found. The summary text is what tells them apart.
FakeHttpServer::Reply conflict(const QString& ASummary)
{
    return jsonReply(QJsonObject{{QStringLiteral("error_summary"), ASummary}}, 409);
}

// A repeated name keeps its last value, so "a=1&a=2" yields a=2. FullyDecoded resolves percent
// escapes but leaves '+' as it is, which is why tokenEndpoint() turns plus signs into spaces
// beforehand.
QHash<QString, QString> formOf(const QString& AText)
{
    QHash<QString, QString> out;
    const QUrlQuery query(AText);
    for (const auto& item : query.queryItems(QUrl::FullyDecoded))
        out.insert(item.first, item.second);
    return out;
}

// The server puts a body above its memory limit into a file and leaves body empty, so both places
// must be looked at. Reading from the file stops at 1 MiB (1 << 20 bytes), and a file that cannot
// be opened counts as an empty body.
QByteArray requestBody(const FakeHttpServer::Request& ARequest)
{
    if (ARequest.bodyFile.isEmpty())
        return ARequest.body;
    QFile f(ARequest.bodyFile);
    return f.open(QIODevice::ReadOnly) ? f.read(1 << 20) : QByteArray();
}

} // namespace

FakeDropBox::FakeDropBox(QObject* parent)
    : QObject(parent)
{
    route(QStringLiteral("/2/files/list_folder"), [this](const Request& q) {
        return api(q, [this](const Request& rq) {
            // Text that is not a JSON object parses to an empty object, so the path comes out
            // empty and listFolder() answers with its 409.
            const QJsonObject arg = QJsonDocument::fromJson(rq.body).object();
            return listFolder(arg.value(QLatin1String("path")).toString(), 0);
        });
    });
    route(QStringLiteral("/2/files/list_folder/continue"), [this](const Request& q) {
        return api(q, [this](const Request& rq) {
            const QJsonObject arg = QJsonDocument::fromJson(rq.body).object();
            // The cursor is the Base64 of a small JSON object with path and offset, as written by
            // listFolder(). It holds all there is to know about the listing's position, so no
            // state is kept between pages.
            const QJsonObject cursor = QJsonDocument::fromJson(
                QByteArray::fromBase64(arg.value(QLatin1String("cursor")).toString().toLatin1())).object();
            return listFolder(cursor.value(QLatin1String("path")).toString(),
                              cursor.value(QLatin1String("offset")).toInt());
        });
    });
    route(QStringLiteral("/2/files/create_folder_v2"), [this](const Request& q) {
        return api(q, [this](const Request& rq) {
            const QString path = QJsonDocument::fromJson(rq.body).object().value(QLatin1String("path")).toString();
            // An existing file blocks the new folder just as an existing folder does. Missing
            // parents are no error, since makeFolder() creates the whole chain.
            if (exists(path))
                return conflict(QStringLiteral("path/conflict/folder/.."));
            makeFolder(path);
            return jsonReply(QJsonObject{{QStringLiteral("metadata"), QJsonObject{{QStringLiteral("path_display"), path}}}});
        });
    });
    route(QStringLiteral("/2/files/delete_v2"), [this](const Request& q) {
        return api(q, [this](const Request& rq) {
            const QString path = QJsonDocument::fromJson(rq.body).object().value(QLatin1String("path")).toString();
            if (!exists(path))
                return conflict(QStringLiteral("path_lookup/not_found/.."));
            const QString local = localPath(path);
            // A folder goes with everything in it; QFile::remove() would not delete a directory.
            if (QFileInfo(local).isDir())
                QDir(local).removeRecursively();
            else
                QFile::remove(local);
            return jsonReply(QJsonObject{{QStringLiteral("metadata"), QJsonObject{{QStringLiteral("path_display"), path}}}});
        });
    });
    route(QStringLiteral("/2/files/upload"), [this](const Request& q) {
        return api(q, [this](const Request& rq) {
            // The body is the file's content, so the arguments travel as JSON in a header. The
            // server stores header names in lower case, hence the lower-case lookup.
            const QJsonObject arg = QJsonDocument::fromJson(rq.headers.value("dropbox-api-arg")).object();
            const QString path = arg.value(QLatin1String("path")).toString();
            if (path.isEmpty() || rq.headers.value("content-type") != "application/octet-stream")
                return jsonReply(QJsonObject{{QStringLiteral("error_summary"), QStringLiteral("bad request")}}, 400);
            const QString local = localPath(path);
            QDir().mkpath(QFileInfo(local).path());
            // QFile::rename() refuses to replace an existing file, so the old content has to go
            // before the new file can take its name.
            QFile::remove(local);
            // A large body already lies on disk and is moved instead of copied. Afterwards the
            // bodyFile of the logged request no longer points to a file; look at the upload
            // through fileContent() or localPath().
            if (!rq.bodyFile.isEmpty()) {
                QFile::rename(rq.bodyFile, local);
            } else {
                QFile f(local);
                if (f.open(QIODevice::WriteOnly))
                    f.write(rq.body);
            }
            // The size is read back from the stored file, so it reports what reached the disk.
            return jsonReply(QJsonObject{{QStringLiteral("name"), QFileInfo(local).fileName()},
                                         {QStringLiteral("path_display"), path},
                                         {QStringLiteral("size"), QFileInfo(local).size()}});
        });
    });
    route(QStringLiteral("/2/files/download"), [this](const Request& q) {
        return api(q, [this](const Request& rq) {
            const QJsonObject arg = QJsonDocument::fromJson(rq.headers.value("dropbox-api-arg")).object();
            const QString path = arg.value(QLatin1String("path")).toString();
            const QString local = localPath(path);
            // Folders are answered as not found too, because only a plain file has content to
            // send.
            if (path.isEmpty() || !QFileInfo(local).isFile())
                return conflict(QStringLiteral("path/not_found/.."));
            Reply r;
            r.contentType = "application/octet-stream";
            // With bodyFile set, the server streams the content from disk piece by piece and takes
            // the Content-Length from the file's size.
            r.bodyFile = local;
            return r;
        });
    });
    // These two bypass api(): a client has no token yet at this stage, and neither setFault() nor
    // failCalls() affects them.
    route(QStringLiteral("/oauth2/authorize"), [this](const Request& q) { return authorize(q); });
    route(QStringLiteral("/oauth2/token"), [this](const Request& q) { return tokenEndpoint(q); });
}

void FakeDropBox::UseForSettings()
{
    Settings->DropBoxApiAddress = baseUrl();
    Settings->DropBoxContentAddress = baseUrl();
    Settings->DropBoxWebAddress = baseUrl();
    Settings->DropBoxAppKey = QStringLiteral("abcdefghij12345");
    Settings->SynchroDropBoxToken = m_token;
}

// Stall has to be set in the HTTP server, since a handler can only return a reply, not withhold
// it. The loop runs for the other faults as well: going from Stall to None or ServerError must
// lift the stall from the six API paths. It also replaces a fault set directly on server() for one
// of these paths.
void FakeDropBox::setFault(Fault AFault)
{
    m_fault = AFault;
    for (const char* path : {"/2/files/list_folder", "/2/files/list_folder/continue", "/2/files/create_folder_v2",
                             "/2/files/delete_v2", "/2/files/upload", "/2/files/download"})
        m_server.setFault(AFault == Fault::Stall ? FakeHttpServer::Fault::Stall : FakeHttpServer::Fault::None,
                          QLatin1String(path));
}

void FakeDropBox::route(const QString& APath, FakeHttpServer::Handler AHandler)
{
    m_server.setHandler(APath, std::move(AHandler));
}

// Entries add up and are searched in the order they were added. A spent entry stays in the list
// with count 0 and is skipped.
void FakeDropBox::failCalls(const QString& APath, int AStatus, int ACount, const QString& AContains)
{
    m_failing.append({APath, AStatus, ACount, AContains});
}

FakeHttpServer::Reply FakeDropBox::api(const Request& ARequest, const std::function<Reply(const Request&)>& ACall)
{
    for (FailingCalls& f : m_failing) {
        if (f.count <= 0 || ARequest.path != f.path)
            continue;
        // Upload and download name their path in the header, the other calls in the JSON body; the
        // missing one adds an empty string. A continue call has its path only inside the cursor,
        // so an entry with a non-empty contains does not match it.
        const QString named = QJsonDocument::fromJson(ARequest.headers.value("dropbox-api-arg")).object().value(QLatin1String("path")).toString()
            + QJsonDocument::fromJson(ARequest.bodyFile.isEmpty() ? ARequest.body : QByteArray()).object().value(QLatin1String("path")).toString();
        if (!f.contains.isEmpty() && !named.contains(f.contains))
            continue;
        // Only the first matching entry is charged for a call. With one 500 and then one 401
        // queued for the upload path, the first upload gets 500, the second 401 and the third goes
        // on to the checks below.
        --f.count;
        return jsonReply(QJsonObject{{QStringLiteral("error_summary"), QStringLiteral("failing/")}}, f.status);
    }
    // The standing fault comes before the token check, so a correct token does not avoid it.
    switch (m_fault) {
    case Fault::TokenMalformed: {
        // 200 where the reply is the service's text; a download's 200 body would be the file.
        Reply r;
        r.status = ARequest.path == QLatin1String("/2/files/download") ? 400 : 200;
        r.body = "Error in call to API function: The given OAuth 2 access token is malformed.";
        return r;
    }
    case Fault::Unauthorized:
        return jsonReply(QJsonObject{{QStringLiteral("error_summary"), QStringLiteral("expired_access_token/")}}, 401);
    case Fault::ServerError:
        return jsonReply(QJsonObject{{QStringLiteral("error_summary"), QStringLiteral("internal")}}, 500);
    case Fault::Stall:
        return Reply{};  // not reached: the server's own stall fault takes the request
    case Fault::None:
        break;
    }
    if (ARequest.headers.value("authorization") != "Bearer " + m_token.toUtf8())
        return jsonReply(QJsonObject{{QStringLiteral("error_summary"), QStringLiteral("invalid_access_token/")}}, 401);
    return ACall(ARequest);
}

// ACloudPath needs its leading slash, as nothing is put between the parts: "/a/b.txt" becomes
// "<root>/a/b.txt". An empty path gives the root itself, which is why callers test for it.
QString FakeDropBox::localPath(const QString& ACloudPath) const
{
    return m_root.path() + ACloudPath;
}

void FakeDropBox::putFile(const QString& ACloudPath, const QByteArray& AContent)
{
    const QString local = localPath(ACloudPath);
    QDir().mkpath(QFileInfo(local).path());
    QFile f(local);
    if (f.open(QIODevice::WriteOnly))
        f.write(AContent);
}

void FakeDropBox::makeFolder(const QString& ACloudPath)
{
    QDir().mkpath(localPath(ACloudPath));
}

// An empty path counts as missing although the root folder exists. This keeps a delete_v2 call
// without a path from removing the whole root.
bool FakeDropBox::exists(const QString& ACloudPath) const
{
    return !ACloudPath.isEmpty() && QFileInfo::exists(localPath(ACloudPath));
}

// A missing file and an empty one both give an empty array; use exists() to tell them apart.
QByteArray FakeDropBox::fileContent(const QString& ACloudPath) const
{
    QFile f(localPath(ACloudPath));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every page reads the folder afresh and cuts out a window. Five entries with a page size of 2
// give the windows 0-2, 2-4 and 4-5, with has_more true, true and false.
FakeHttpServer::Reply FakeDropBox::listFolder(const QString& APath, int AOffset)
{
    const QString local = localPath(APath);
    if (APath.isEmpty() || !QFileInfo(local).isDir())
        return conflict(QStringLiteral("path/not_found/.."));
    // Sorting by name makes an offset mean the same entry on the next call, as long as the folder
    // does not change between pages.
    const QFileInfoList all = QDir(local).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    QJsonArray entries;
    // The minimum of 1 keeps a page size of 0 from returning empty pages with has_more set, which
    // a client would follow forever.
    const int end = qMin<int>(int(all.size()), AOffset + qMax(1, m_pageSize));
    for (int i = AOffset; i < end; ++i) {
        const QFileInfo& info = all[i];
        entries.append(QJsonObject{{QStringLiteral(".tag"), info.isDir() ? QStringLiteral("folder") : QStringLiteral("file")},
                                   {QStringLiteral("name"), info.fileName()},
                                   {QStringLiteral("path_display"), QString(APath + QLatin1Char('/') + info.fileName())}});
    }
    const bool more = end < all.size();
    // The last page carries a cursor as well. Continuing from it gives no entries and has_more
    // false while the folder is unchanged.
    const QByteArray cursor = QJsonDocument(QJsonObject{{QStringLiteral("path"), APath}, {QStringLiteral("offset"), end}})
                                  .toJson(QJsonDocument::Compact)
                                  .toBase64();
    return jsonReply(QJsonObject{{QStringLiteral("entries"), entries},
                                 {QStringLiteral("cursor"), QString::fromLatin1(cursor)},
                                 {QStringLiteral("has_more"), more}});
}

FakeHttpServer::Reply FakeDropBox::authorize(const Request& ARequest)
{
    m_authorizeQuery = formOf(ARequest.query);
    const QString redirect = m_authorizeQuery.value(QStringLiteral("redirect_uri"));
    const QString state = m_authorizeQuery.value(QStringLiteral("state"));
    QUrlQuery back;
    if (m_refuse) {
        back.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
        back.addQueryItem(QStringLiteral("error_description"), QStringLiteral("The user chose not to give your app access."));
    } else {
        // Counting up gives code1, code2 and so on, so several authorisations can be open at once
        // without sharing a challenge.
        const QString code = QStringLiteral("code%1").arg(++m_codes);
        m_challenges.insert(code, m_authorizeQuery.value(QStringLiteral("code_challenge")));
        m_redirects.insert(code, redirect);
        back.addQueryItem(QStringLiteral("code"), code);
    }
    // The state goes back unchanged with a refusal as well as with a code, so the client can match
    // the answer to its request.
    back.addQueryItem(QStringLiteral("state"), state);
    QUrl target(redirect);
    target.setQuery(back);
    Reply r;
    r.status = 302;
    r.body = "moved";
    r.headers.append({"Location", target.toEncoded()});
    return r;
}

FakeHttpServer::Reply FakeDropBox::tokenEndpoint(const Request& ARequest)
{
    // The plus signs must be replaced before the form is decoded: a literal plus arrives as %2B
    // and would otherwise turn into a space too.
    m_tokenForm = formOf(QString::fromUtf8(requestBody(ARequest)).replace(QLatin1Char('+'), QLatin1Char(' ')));
    const QString code = m_tokenForm.value(QStringLiteral("code"));
    const QString verifier = m_tokenForm.value(QStringLiteral("code_verifier"));
    // PKCE with S256: the challenge sent earlier must equal the unpadded Base64url form of the
    // verifier's SHA-256 hash. The 32 hash bytes give 43 characters.
    const QByteArray expected = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    const bool good = m_tokenForm.value(QStringLiteral("grant_type")) == QLatin1String("authorization_code")
                      && m_challenges.contains(code) && !verifier.isEmpty()
                      && QString::fromLatin1(expected) == m_challenges.value(code)
                      && m_tokenForm.value(QStringLiteral("redirect_uri")) == m_redirects.value(code);
    // The code is used up whether or not the check succeeds, so a second request with it gets
    // invalid_grant. This has to follow the comparison above, which still reads the challenge.
    m_challenges.remove(code);
    if (!good)
        return jsonReply(QJsonObject{{QStringLiteral("error"), QStringLiteral("invalid_grant")}}, 400);
    return jsonReply(QJsonObject{{QStringLiteral("access_token"), m_token},
                                 {QStringLiteral("token_type"), QStringLiteral("bearer")}});
}
