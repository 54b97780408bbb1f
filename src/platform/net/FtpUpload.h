#pragma once

// Storing one file on an FTP server: binary, active data connections, no proxy, a new file in
// the login folder. Blocks the calling thread; run it on a worker to keep a window responsive.
// The password goes to the library only, never into a message or a log.

#include <QString>

#include <functional>

struct FtpUploadParams
{
    QString host;
    int port = 21;
    QString user;
    QString password;
    QString localFile;
    QString remoteName;       // bare file name in the login folder
    int stallSeconds = 10;    // this long without data ends the transfer
};

// Bytes sent so far and in all; returning false cancels. Called on the uploading thread.
using FtpUploadProgress = std::function<bool(qint64 done, qint64 total)>;

struct FtpUploadResult
{
    bool ok = false;
    bool cancelled = false;
    bool stalled = false;
    QString error;            // the library's text, without the password
};

FtpUploadResult FtpUploadFile(const FtpUploadParams& AParams, const FtpUploadProgress& AProgress = {});
