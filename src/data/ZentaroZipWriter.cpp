/*
 * Builds a zip archive with libzip in two stages. Adding an entry merely registers its source; the
 * bytes are read, compressed and written inside zip_close, which is also where the progress and
 * cancel callbacks run. Both callbacks share one ProgressState on the stack of the writing
 * function. The archive handle has an owner that discards it on every early return, until a
 * successful close has consumed it.
 */
#include "data/ZentaroZipWriter.h"

#include <QFile>

#include <zip.h>

#include <memory>

namespace {

QString zipError(zip_error_t* error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

// A failed zip_open leaves no archive to ask, just a code, so a temporary error object turns it
// into text. The text is copied before zip_error_fini releases the object.
QString zipOpenError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = zipError(&error);
    zip_error_fini(&error);
    return text;
}

struct ProgressState
{
    const ZipWritePercent* percent = nullptr;
    // Starts outside 0 to 100 so that the first 0 percent is reported too.
    int last = -1;
    bool cancelled = false;
};

void onProgress(zip_t*, double progress, void* ud)
{
    auto* state = static_cast<ProgressState*>(ud);
    const int value = qBound(0, int(progress * 100.0 + 0.5), 100);
    if (value != state->last && state->percent && *state->percent) {
        state->last = value;
        if (!(*state->percent)(value))
            state->cancelled = true;
    }
}

int onCancel(zip_t*, void* ud)
{
    return static_cast<ProgressState*>(ud)->cancelled ? 1 : 0;
}

struct ZipCloser
{
    void operator()(zip_t* z) const
    {
        if (z)
            zip_discard(z);
    }
};

} // namespace

ZipWriteResult WriteZipArchive(const QString& AArchivePath, const QList<ZipWriteEntry>& AEntries,
                               const ZipWritePercent& APercent)
{
    ZipWriteResult result;
    QFile::remove(AArchivePath);
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(AArchivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z) {
        result.reason = zipOpenError(code);
        return result;
    }
    std::unique_ptr<zip_t, ZipCloser> archive(z);
    for (const ZipWriteEntry& entry : AEntries) {
        // The entries outlive the archive's closing, so a buffer source may point into them.
        zip_source_t* source = entry.fromBytes
                                   ? zip_source_buffer(z, entry.bytes.constData(), zip_uint64_t(entry.bytes.size()), 0)
                                   : zip_source_file(z, QFile::encodeName(entry.filePath).constData(), 0, -1);
        if (!source) {
            result.reason = zipError(zip_get_error(z));
            return result;
        }
        // An entry name that occurs twice replaces the earlier entry instead of failing.
        const zip_int64_t index =
            zip_file_add(z, entry.entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // The archive takes over the source when the add succeeds; after a failed add it is still
        // ours to free.
        if (index < 0) {
            zip_source_free(source);
            result.reason = zipError(zip_get_error(z));
            return result;
        }
        zip_set_file_compression(z, zip_uint64_t(index), entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 entry.stored ? 0 : 6);
    }
    ProgressState state{&APercent};
    zip_register_progress_callback_with_state(z, 0.01, onProgress, nullptr, &state);
    zip_register_cancel_callback_with_state(z, onCancel, nullptr, &state);
    // A failed close keeps the handle alive, so its error text can be read before the owner
    // discards it.
    if (zip_close(z) != 0) {
        result.cancelled = state.cancelled;
        result.reason = zipError(zip_get_error(z));
        archive.reset(); // discards
        QFile::remove(AArchivePath);
        return result;
    }
    // The successful close has already freed the handle; without the release the owner would
    // discard it a second time.
    archive.release();
    if (state.cancelled) {
        // The library finished before it asked again: a cancel is still a cancel.
        QFile::remove(AArchivePath);
        result.cancelled = true;
        return result;
    }
    result.ok = true;
    return result;
}
