/*
 * Talks to the cloud's file service and turns its folders into two in-memory tables, one of files
 * and one of databases. Requests start in cloudRequest, which adds the stored token, and the file
 * operations reduce the reply to a status text through judge. DropBoxListFolder returns an outcome
 * instead, because LoadCloudFileList must tell a missing folder from a failed request.
 * LoadCloudFileList reads the root folder, then the database folders in it, and hands each file to
 * addFile. A database is known by its folder path alone: the root, a slash, a 36-character GUID,
 * one separator and the name. Trouble with a local file is thrown as ESynchroFileError, trouble
 * with the cloud is returned.
 */
#include "cloudsync/ZentaroManageClouds.h"

#include "data/ZentaroSynchroFile.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxSettings.h"
#include "platform/data/MemDataSet.h"
#include "platform/net/HttpSend.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

namespace {

// Lets the configured host be written with or without a closing slash; the request paths bring
// their own leading one.
QString hostAddress(const QString& AHost)
{
    QString host = AHost.trimmed();
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host;
}

QByteArray bearer()
{
    // Control characters would end the header line early: a stored token never carries them.
    QByteArray token = Settings->SynchroDropBoxToken.trimmed().toUtf8();
    token.removeIf([](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    return "Bearer " + token;
}

void addHeader(net::HttpSendRequest& q, const QByteArray& AName, const QByteArray& AValue)
{
    q.headers.append(qMakePair(AName, AValue));
}

// The common start of the requests here: a POST with the token read anew from the settings, so a
// changed account takes effect with the next call. A timeout of zero or less becomes 30000 ms.
net::HttpSendRequest cloudRequest(const QString& AHost, const char* APath)
{
    net::HttpSendRequest q;
    q.method = "POST";
    q.url = QUrl(hostAddress(AHost) + QLatin1String(APath));
    q.timeoutMs = Settings->HttpTimeout > 0 ? Settings->HttpTimeout : 30000;
    addHeader(q, "Authorization", bearer());
    return q;
}

QByteArray jsonBody(const QJsonObject& AObject)
{
    return QJsonDocument(AObject).toJson(QJsonDocument::Compact);
}

net::HttpSendRequest apiJsonRequest(const char* APath, const QJsonObject& ABody)
{
    net::HttpSendRequest q = cloudRequest(Settings->DropBoxApiAddress, APath);
    addHeader(q, "Content-Type", "application/json");
    q.body = jsonBody(ABody);
    return q;
}

// Without a reply the status means nothing, so replied is asked first.
bool success(const net::HttpResponse& r)
{
    return r.replied && r.status >= 200 && r.status < 300;
}

// A refused token: the service's "malformed" answer, or 401 for a token that expired or was
// revoked (which would otherwise never be replaced).
bool tokenRefused(const net::HttpResponse& r)
{
    return (r.replied && r.status == 401) || r.body.contains("malformed");
}

QString judge(const net::HttpResponse& r)
{
    // Asked before success: a 401 would otherwise pass for a plain error, and the caller would
    // keep using a token that no longer works.
    if (tokenRefused(r))
        return QLatin1String(CloudStatusInvalidToken);
    return QLatin1String(success(r) ? CloudStatusOk : CloudStatusError);
}

} // namespace

// Makes JSON fit for a header line, which must stay plain ASCII. Other characters become JSON
// escapes of four hex digits: U+00E4 gives "e4", padded to "00e4". A character beyond U+FFFF is
// two QChars and so gives two escapes, the surrogate pair JSON expects.
QByteArray DropBoxApiArg(const QJsonObject& AArgument)
{
    const QString json = QString::fromUtf8(jsonBody(AArgument));
    QByteArray out;
    out.reserve(json.size());
    for (const QChar c : json) {
        const ushort u = c.unicode();
        if (u >= 0x20 && u < 0x7f)
            out += char(u);
        else
            out += "\\u" + QByteArray::number(u, 16).rightJustified(4, '0');
    }
    return out;
}

QString DropBoxDownloadFile(const QString& ACloudPath, const QString& ALocalFile)
{
    {
        // Empties the local file before the request, so that after a failed download its old
        // content cannot be taken for the cloud's. The inner block closes it again before
        // QSaveFile comes to replace it.
        QFile empty(ALocalFile);
        if (!empty.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw ESynchroFileError(QStringLiteral("Cannot create file \"%1\": %2")
                                        .arg(ALocalFile, empty.errorString()).toStdString());
    }
    // Writes to a temporary file beside the target, so a transfer that breaks off never leaves
    // half a file under the real name.
    QSaveFile target(ALocalFile);
    if (!target.open(QIODevice::WriteOnly))
        throw ESynchroFileError(QStringLiteral("Cannot create file \"%1\": %2")
                                    .arg(ALocalFile, target.errorString()).toStdString());

    net::HttpSendRequest q = cloudRequest(Settings->DropBoxContentAddress, "/2/files/download");
    q.method = "GET";
    addHeader(q, "Dropbox-API-Arg", DropBoxApiArg(QJsonObject{{QStringLiteral("path"), ACloudPath}}));
    addHeader(q, "Content-Type", "text/plain");
    q.sink = &target;
    const net::HttpResponse r = qtHttpSend(q);
    const QString status = judge(r);
    if (status != QLatin1String(CloudStatusOk)) {
        // What arrived may be an error reply and not the file; it is thrown away, and the local
        // file stays empty.
        target.cancelWriting();
        return status;
    }
    // Only now does the download take the real name. Write errors during the transfer, such as a
    // full disk, also surface here.
    if (!target.commit())
        throw ESynchroFileError(QStringLiteral("Cannot write file \"%1\": %2")
                                    .arg(ALocalFile, target.errorString()).toStdString());
    return status;
}

QString DropBoxUploadFile(const QString& ALocalFile, const QString& ACloudPath)
{
    QFile source(ALocalFile);
    if (!source.open(QIODevice::ReadOnly))
        throw ESynchroFileError(QStringLiteral("Cannot open file \"%1\": %2")
                                    .arg(ALocalFile, source.errorString()).toStdString());
    net::HttpSendRequest q = cloudRequest(Settings->DropBoxContentAddress, "/2/files/upload");
    // With "overwrite" an existing cloud file of this name is replaced, so an upload can be
    // repeated after a failure.
    addHeader(q, "Dropbox-API-Arg", DropBoxApiArg(QJsonObject{{QStringLiteral("path"), ACloudPath},
                                                                   {QStringLiteral("mode"), QStringLiteral("overwrite")}}));
    addHeader(q, "Content-Type", "application/octet-stream");
    // The body is read from the open file, which therefore has to stay open until qtHttpSend
    // returns.
    q.bodyDevice = &source;
    const QString status = judge(qtHttpSend(q));
    source.close();
    return status;
}

// Given a folder, the service deletes everything in it as well. A path that does not exist is
// answered with an error status and so gives CloudStatusError.
QString DropBoxDeletePath(const QString& ACloudPath)
{
    return judge(qtHttpSend(apiJsonRequest("/2/files/delete_v2", QJsonObject{{QStringLiteral("path"), ACloudPath}})));
}

// Without autorename an existing folder is an error; otherwise the service would create a second
// one under a changed name.
QString DropBoxCreateFolder(const QString& ACloudPath)
{
    return judge(qtHttpSend(apiJsonRequest("/2/files/create_folder_v2", QJsonObject{{QStringLiteral("path"), ACloudPath},
                                                                                    {QStringLiteral("autorename"), false}})));
}

// ---- the listing

TCloudFolderListing DropBoxListFolder(const QString& AFolderPath)
{
    using Outcome = TCloudFolderListing::Outcome;
    TCloudFolderListing listing;
    net::HttpSendRequest q = apiJsonRequest("/2/files/list_folder", QJsonObject{{QStringLiteral("path"), AFolderPath}});
    // A page names its cursor while more entries remain; the pages are read to the end, since a
    // file left unseen would be taken for missing.
    for (int page = 0;; ++page) {
        const net::HttpResponse r = qtHttpSend(q);
        // On this and the other early returns the entries of earlier pages stay in the listing, so
        // a caller has to look at outcome before using them.
        if (tokenRefused(r)) {
            listing.outcome = Outcome::TokenRefused;
            return listing;
        }
        if (!success(r)) {
            // Kept apart from Failed because a missing folder is a normal state: a new account has
            // no root folder yet.
            listing.outcome = r.replied && r.body.contains("not_found") ? Outcome::NotFound : Outcome::Failed;
            return listing;
        }
        const QJsonObject reply = QJsonDocument::fromJson(r.body.trimmed()).object();
        const QJsonArray entries = reply.value(QLatin1String("entries")).toArray();
        for (const QJsonValue& entry : entries)
            listing.entries.append(entry);
        const QString cursor = reply.value(QLatin1String("cursor")).toString();
        if (!reply.value(QLatin1String("has_more")).toBool())
            break;
        // The page limit ends the loop should the service announce more entries without end.
        if (cursor.isEmpty() || page >= 100000) {
            listing.outcome = Outcome::Failed;  // more announced, but no way to read it
            return listing;
        }
        // The cursor stands for both the folder and the position in it, so the path is not sent
        // again.
        q = apiJsonRequest("/2/files/list_folder/continue", QJsonObject{{QStringLiteral("cursor"), cursor}});
    }
    listing.outcome = Outcome::Ok;
    return listing;
}

// The + 1 skips the slash after the root. With a root of 5 characters, start is 6 and the GUID
// takes positions 6 to 41.
QString CloudFolderDatabaseGuid(const QString& AFolderPath)
{
    const int start = int(qstrlen(CloudSynchroRootFolder)) + 1;
    return TrimText(AFolderPath.mid(start, 36));
}

QString CloudFolderDatabaseName(const QString& AFolderPath)
{
    const int start = int(qstrlen(CloudSynchroRootFolder)) + 1;
    // Skips the 36 characters of the GUID and the separator: with start 6 the name begins at 43. A
    // shorter path gives an empty name.
    return TrimText(AFolderPath.mid(start + 37));
}

// Reads the first 14 characters as year (4 digits), then month, day, hour, minute and second (2
// each). They are taken as local time, without conversion; whatever follows them is ignored.
std::optional<QDateTime> CloudFileStamp(const QString& AFileName)
{
    const QString digits = AFileName.left(14);
    if (digits.size() != 14)
        return std::nullopt;
    // Compared with the range 0 to 9 because QChar::isDigit would also accept the digits of other
    // scripts.
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const QDate date(digits.mid(0, 4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt());
    const QTime time(digits.mid(8, 2).toInt(), digits.mid(10, 2).toInt(), digits.mid(12, 2).toInt());
    // Fourteen digits need not be a time: month 13 or hour 24 ends here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

// The text sizes are the limits to which addFile cuts longer values.
void CreateCloudFileLists(MemDataSet& cdsFileList, MemDataSet& cdsDatabaseList)
{
    cdsFileList.close();
    cdsFileList.clearFieldDefs();
    cdsFileList.addFieldDef(QStringLiteral("DatabaseName"), DataType::String, 50);
    cdsFileList.addFieldDef(QStringLiteral("DatabaseGUID"), DataType::String, 50);
    cdsFileList.addFieldDef(QStringLiteral("FileName"), DataType::String, 200);
    cdsFileList.addFieldDef(QStringLiteral("FilePath"), DataType::String, 200);
    cdsFileList.addFieldDef(QStringLiteral("FileExt"), DataType::String, 20);
    cdsFileList.addFieldDef(QStringLiteral("SynchroDateTemp"), DataType::String, 20);
    cdsFileList.addFieldDef(QStringLiteral("SynchroDate"), DataType::DateTime);
    cdsFileList.createDataSet();

    cdsDatabaseList.close();
    cdsDatabaseList.clearFieldDefs();
    cdsDatabaseList.addFieldDef(QStringLiteral("DatabaseName"), DataType::String, 50);
    cdsDatabaseList.addFieldDef(QStringLiteral("DatabaseGUID"), DataType::String, 50);
    cdsDatabaseList.addFieldDef(QStringLiteral("SynchroDate"), DataType::DateTime);
    cdsDatabaseList.addFieldDef(QStringLiteral("Source"), DataType::String, 500);
    cdsDatabaseList.createDataSet();
}

namespace {

// Adds one row to the file list and creates or updates the row of the file's database. Database
// rows come only from files, so a folder without any leaves no row in either table.
void addFile(MemDataSet& cdsFileList, MemDataSet& cdsDatabaseList, const QString& AOwnDatabaseGuid,
             const QString& AFolder, const QString& AName)
{
    const QString guid = CloudFolderDatabaseGuid(AFolder);
    const QString database = CloudFolderDatabaseName(AFolder);
    const QString ext = SynchroFileExtension(AName);
    const bool source = ext == QLatin1String(SynchroSourceFileExt);
    // A source file names a computer and not a moment, so even a name starting with 14 digits is
    // not read as a stamp.
    const std::optional<QDateTime> stamp = source ? std::nullopt : CloudFileStamp(AName);

    cdsFileList.append();
    cdsFileList.fieldByName(QStringLiteral("DatabaseName")).setAsStringCut(database);
    cdsFileList.fieldByName(QStringLiteral("DatabaseGUID")).setAsStringCut(guid);
    cdsFileList.fieldByName(QStringLiteral("FileName")).setAsStringCut(AName);
    cdsFileList.fieldByName(QStringLiteral("FilePath")).setAsStringCut(AFolder);
    cdsFileList.fieldByName(QStringLiteral("FileExt")).setAsStringCut(ext);
    cdsFileList.fieldByName(QStringLiteral("SynchroDateTemp")).setAsString(stamp ? AName.left(14) : QString());
    // Without a stamp SynchroDate stays null.
    if (stamp)
        cdsFileList.fieldByName(QStringLiteral("SynchroDate")).setAsDateTime(*stamp);
    cdsFileList.post();

    // The open database's files are in the file list by now, but it gets no row among the
    // databases. An empty GUID switches this off and every database is listed.
    if (!AOwnDatabaseGuid.isEmpty() && guid == AOwnDatabaseGuid)
        return;
    // Afterwards the current record is this database's row, found or new, and the edits below rely
    // on that.
    if (!cdsDatabaseList.locate(QStringLiteral("DatabaseGUID"), guid)) {
        cdsDatabaseList.append();
        cdsDatabaseList.fieldByName(QStringLiteral("DatabaseName")).setAsStringCut(database);
        cdsDatabaseList.fieldByName(QStringLiteral("DatabaseGUID")).setAsStringCut(guid);
        cdsDatabaseList.post();
    }
    if (stamp) {
        Field& newest = cdsDatabaseList.fieldByName(QStringLiteral("SynchroDate"));
        // Keeps the newest stamp whatever order the files come in: 10:00, 12:00, 11:00 leaves
        // 12:00.
        if (newest.isNull() || newest.asDateTime() < *stamp) {
            cdsDatabaseList.edit();
            newest.setAsDateTime(*stamp);
            cdsDatabaseList.post();
        }
    }
    if (source) {
        // The file name without its extension is the computer's name. If a folder holds several
        // source files, the last one listed stays.
        QString computer = AName;
        computer.remove(QLatin1String(SynchroSourceFileExt));
        cdsDatabaseList.edit();
        cdsDatabaseList.fieldByName(QStringLiteral("Source")).setAsStringCut(computer);
        cdsDatabaseList.post();
    }
}

} // namespace

// True means the cloud was read, even if it holds nothing. On false both lists are empty, and
// AShowNotConnected is called only for a refused token.
bool LoadCloudFileList(MemDataSet& cdsFileList, MemDataSet& cdsDatabaseList, const QString& AOwnDatabaseGuid,
                       const std::function<void()>& AShowNotConnected)
{
    using Outcome = TCloudFolderListing::Outcome;
    if (!cdsFileList.active() || !cdsDatabaseList.active())
        CreateCloudFileLists(cdsFileList, cdsDatabaseList);
    cdsFileList.emptyDataSet();
    cdsDatabaseList.emptyDataSet();
    // Drops the rows of folders already read, so that no partial list remains.
    auto notConnected = [&] {
        cdsFileList.emptyDataSet();
        cdsDatabaseList.emptyDataSet();
        if (AShowNotConnected)
            AShowNotConnected();
        return false;
    };

    const TCloudFolderListing root = DropBoxListFolder(QLatin1String(CloudSynchroRootFolder));
    switch (root.outcome) {
    case Outcome::TokenRefused:
        return notConnected();
    case Outcome::NotFound:
        // The result is not needed: if the folder could not be created, the next listing finds it
        // missing and tries again.
        DropBoxCreateFolder(QLatin1String(CloudSynchroRootFolder));
        return true;
    case Outcome::Failed:
        return false;
    case Outcome::Ok:
        break;
    }
    QStringList folders;
    for (const QJsonValue& value : root.entries) {
        const QJsonObject entry = value.toObject();
        // Files lying directly in the root belong to no database and are passed over. path_display
        // keeps upper and lower case, which the database name taken from it needs.
        if (entry.value(QLatin1String(".tag")).toString() == QLatin1String("folder")
            && entry.contains(QLatin1String("path_display")))
            folders << TrimText(entry.value(QLatin1String("path_display")).toString());
    }
    for (const QString& folder : folders) {
        const TCloudFolderListing listing = DropBoxListFolder(folder);
        if (listing.outcome == Outcome::TokenRefused)
            return notConnected();
        // The folder can vanish between the two requests, for instance when another computer
        // deletes it; it then counts as gone, not as an error.
        if (listing.outcome == Outcome::NotFound)
            continue;
        // One unreadable folder discards everything, since its files would otherwise seem to be
        // missing from the cloud.
        if (listing.outcome == Outcome::Failed) {
            cdsFileList.emptyDataSet();
            cdsDatabaseList.emptyDataSet();
            return false;
        }
        for (const QJsonValue& value : listing.entries) {
            const QJsonObject entry = value.toObject();
            // Subfolders are not entered. An entry must have a path to count, but the path stored
            // is that of the folder.
            if (entry.value(QLatin1String(".tag")).toString() != QLatin1String("file")
                || TrimText(entry.value(QLatin1String("path_display")).toString()).isEmpty()
                || !entry.contains(QLatin1String("name")))
                continue;
            addFile(cdsFileList, cdsDatabaseList, AOwnDatabaseGuid, folder,
                    TrimText(entry.value(QLatin1String("name")).toString()));
        }
    }
    // Appending leaves the tables on their last rows; callers get them at the first.
    cdsFileList.first();
    cdsDatabaseList.first();
    return true;
}
