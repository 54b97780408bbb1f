/*
 * Uploads one local file over FTP with a single blocking libcurl transfer and reports the outcome
 * in a result struct. FtpUploadFile() opens the file, sets up the handle and runs it; meanwhile
 * libcurl calls readData() for the next bytes and onTransfer() for progress, both on the calling
 * thread. The two callbacks share an UploadState on the stack, which outlives the handle. After
 * the transfer, the return code, the server's last reply and the byte count together decide the
 * result.
 */
#include "platform/net/FtpUpload.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <cstdio>

namespace {

struct UploadState
{
    QFile* file = nullptr;
    const FtpUploadProgress* progress = nullptr;
    qint64 total = 0;
    bool cancelled = false;
};

size_t readData(char* buffer, size_t size, size_t count, void* ud)
{
    auto* state = static_cast<UploadState*>(ud);
    const qint64 got = state->file->read(buffer, qint64(size * count));
    // Zero at the end of the file tells libcurl that the data is complete; a read error has to be
    // passed on as an abort, or it would look like that end.
    return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

int onTransfer(void* ud, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow)
{
    auto* state = static_cast<UploadState*>(ud);
    // The function itself is tested as well as the pointer, because calling an empty std::function
    // throws. A non-zero return makes libcurl end the transfer.
    if (state->progress && *state->progress && !(*state->progress)(qint64(ulnow), state->total))
        state->cancelled = true;
    return state->cancelled ? 1 : 0;
}

} // namespace

FtpUploadResult FtpUploadFile(const FtpUploadParams& AParams, const FtpUploadProgress& AProgress)
{
    FtpUploadResult result;
    QFile file(AParams.localFile);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    // The size is taken once and serves as the announced length, the progress total and the figure
    // the sent bytes are compared with.
    UploadState state{&file, &AProgress, file.size()};

    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(AParams.host);
    url.setPort(AParams.port > 0 ? AParams.port : 21);
    // QUrl percent-encodes the name, so "a b" reaches libcurl as "a%20b" and a "#" does not cut
    // the path short.
    url.setPath(QLatin1Char('/') + AParams.remoteName);
    const QByteArray address = url.toEncoded();
    const QByteArray user = AParams.user.toUtf8();
    QByteArray password = AParams.password.toUtf8();

    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = QStringLiteral("The transfer library could not start.");
        return result;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    // The "-" selects active mode with the machine's default address, so the server opens the data
    // connection back to this side.
    curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPRT, 1L);
    // An empty string switches proxies off, including those named in environment variables.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // At least one second is used because zero does not mean "at once" to libcurl: it selects the
    // built-in connect timeout and turns the low-speed check off.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(qMax(1, AParams.stallSeconds)));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(qMax(1, AParams.stallSeconds)));
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, long(qMax(1, AParams.stallSeconds)) * 1000L);
    // Less than one byte a second for the whole stall time ends the transfer.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(qMax(1, AParams.stallSeconds)));
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readData);
    curl_easy_setopt(curl, CURLOPT_READDATA, &state);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(state.total));
    // Progress is off by default, and without this line onTransfer() would not be called and
    // nothing could be cancelled.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onTransfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    CURLcode code = curl_easy_perform(curl);
    long reply = 0;
    curl_off_t sent = 0;
    // Both figures must be fetched before the cleanup, which destroys the handle that holds them.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
    curl_easy_getinfo(curl, CURLINFO_SIZE_UPLOAD_T, &sent);
    curl_easy_cleanup(curl);
    password.fill('\0');

    // Stored only when the server confirmed the whole file: every byte sent and its last reply
    // 226 or 250. A session dropped after the data went out has no such reply.
    if (code == CURLE_OK) {
        if ((reply == 226 || reply == 250) && qint64(sent) == state.total) {
            result.ok = true;
            return result;
        }
        result.error = QStringLiteral("The server did not confirm the file (%1 of %2 bytes sent, reply %3).")
                           .arg(qint64(sent))
                           .arg(state.total)
                           .arg(reply);
        return result;
    }
    result.cancelled = state.cancelled || code == CURLE_ABORTED_BY_CALLBACK;
    result.stalled = code == CURLE_OPERATION_TIMEDOUT;
    QString text = QString::fromLocal8Bit(errorText).trimmed();
    if (text.isEmpty())
        text = QString::fromLatin1(curl_easy_strerror(code));
    // Replacing an empty string would put the asterisks between all the characters, hence the
    // test.
    if (!AParams.password.isEmpty())
        text.replace(AParams.password, QStringLiteral("***"));
    result.error = text;
    return result;
}
