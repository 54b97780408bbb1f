#pragma once

// The cloud storage client of the synchronisation: the four single calls on files and folders of
// the user's cloud account and the listing of the synchronisation folder into the two lists the
// cloud windows work from.
//
// Every call carries the stored access token (TSettings::SynchroDropBoxToken) as a bearer token
// and goes to the hosts of Zentaro.cfg (DropBoxApiAddress, DropBoxContentAddress). Calls wait
// like every synchronous web call of the program (net::qtHttpSend): the window repaints, input is
// held back, and a line silent for longer than the configured HttpTimeout ends the call.
//
// A single call returns one of the call statuses below; the callers compare them literally.
// Neither the token nor the Authorization header is ever written to a log.

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QString>

#include <functional>
#include <optional>

class MemDataSet;
class QJsonObject;

// ---- call statuses
inline constexpr char CloudStatusOk[] = "ok";
inline constexpr char CloudStatusError[] = "error";
inline constexpr char CloudStatusInvalidToken[] = "invalid_access_token";
inline constexpr char CloudStatusNone[] = "none";  // never returned by a call that ran

// The folder below which every database of the account has its own folder.
inline constexpr char CloudSynchroRootFolder[] = "/Brightwold/Zentaro/SyncFiles";

// Downloads the cloud file into ALocalFile. The local file is created empty first (an existing
// one replaced); it receives the bytes only on "ok" and stays empty otherwise. Raises
// ESynchroFileError when the local file cannot be created or written.
QString DropBoxDownloadFile(const QString& ACloudPath, const QString& ALocalFile);
// Uploads the local file to the cloud path, replacing a cloud file of that name. The file is
// streamed, never read whole. Raises ESynchroFileError when it cannot be opened.
QString DropBoxUploadFile(const QString& ALocalFile, const QString& ACloudPath);
// Deletes a cloud file or folder.
QString DropBoxDeletePath(const QString& ACloudPath);
// Creates a cloud folder (no renaming when it exists).
QString DropBoxCreateFolder(const QString& ACloudPath);

// The value of the "Dropbox-API-Arg" header: compact JSON whose characters outside printable
// ASCII are written as "\u" escapes (a header carries ASCII only).
QByteArray DropBoxApiArg(const QJsonObject& AArgument);

// ---- the listing

// One folder listed to its end (every page of the service followed).
struct TCloudFolderListing
{
    enum class Outcome {
        Ok,            // `entries` holds every entry
        NotFound,      // the folder does not exist
        TokenRefused,  // the service refused the token
        Failed,        // no reply, or an error status; the listing is incomplete
    };
    Outcome outcome = Outcome::Failed;
    QJsonArray entries;
};
TCloudFolderListing DropBoxListFolder(const QString& AFolderPath);

// The database identity and name a database folder's path carries: the 36 characters after the
// root folder and its "/", and the text after them and one more character, each trimmed.
QString CloudFolderDatabaseGuid(const QString& AFolderPath);
QString CloudFolderDatabaseName(const QString& AFolderPath);
// The time stamp a cloud file's name begins with: 14 digits forming a valid date and time
// (yyyyMMddhhmmss); nothing otherwise.
std::optional<QDateTime> CloudFileStamp(const QString& AFileName);

// Gives the two lists their columns and opens them empty:
//   cdsFileList:     DatabaseName, DatabaseGUID, FileName, FilePath, FileExt, SynchroDateTemp,
//                    SynchroDate (one row per cloud file)
//   cdsDatabaseList: DatabaseName, DatabaseGUID, SynchroDate, Source (one row per database
//                    folder holding at least one file)
void CreateCloudFileLists(MemDataSet& cdsFileList, MemDataSet& cdsDatabaseList);

// Lists the synchronisation folder into the two lists (emptied first). AOwnDatabaseGuid: a
// database left out of cdsDatabaseList (the wizard passes the open database; empty: none left
// out). A missing root folder is created and gives two empty lists. A refused token calls
// AShowNotConnected and gives False; any other failure gives False, so that nothing works from
// an incomplete picture of the cloud.
bool LoadCloudFileList(MemDataSet& cdsFileList, MemDataSet& cdsDatabaseList, const QString& AOwnDatabaseGuid,
                       const std::function<void()>& AShowNotConnected);
