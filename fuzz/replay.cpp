// Replays stored inputs through a harness without libFuzzer, as CTest does with every corpus:
//
//   fuzz_replay <harness> <file or folder>...
//
// Each harness is compiled here with its entry points renamed (see CMakeLists.txt).

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>
#include <cstring>

// harnesses.inc is expanded twice: here each entry declares a harness's two renamed entry points,
// below it becomes a table row, so one list keeps both in step.
#define ZENTARO_HARNESS(name)                                                                      \
    extern "C" int zentaroFuzzInit_##name(int*, char***);                                          \
    extern "C" int zentaroFuzzRun_##name(const uint8_t*, size_t);
#include "harnesses.inc"
#undef ZENTARO_HARNESS

namespace {

struct Harness {
    const char* name;
    int (*init)(int*, char***);
    int (*run)(const uint8_t*, size_t);
};

const Harness harnesses[] = {
#define ZENTARO_HARNESS(name) {#name, zentaroFuzzInit_##name, zentaroFuzzRun_##name},
#include "harnesses.inc"
#undef ZENTARO_HARNESS
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <harness> <file or folder>...\n", argv[0]);
        return 2;
    }
    // Stays null when no table name equals the first argument exactly, case included.
    const Harness* harness = nullptr;
    for (const Harness& h : harnesses)
        if (std::strcmp(h.name, argv[1]) == 0)
            harness = &h;
    if (!harness) {
        std::fprintf(stderr, "no harness %s\n", argv[1]);
        return 2;
    }
    // Must come before the first run: the ini harness, for one, creates in it the temporary folder
    // that its runs write to.
    harness->init(&argc, &argv);

    QStringList files;
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        // A folder gives only its direct files, sorted by name so that replays keep one order;
        // subfolders are not entered.
        if (QFileInfo(path).isDir()) {
            const QDir dir(path);
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
                files << dir.filePath(name);
        } else {
            files << path;
        }
    }
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        // Printed before the run because a failed FUZZ_CHECK aborts the process: the last path on
        // stderr is then the failing input.
        std::fprintf(stderr, "%s\n", qPrintable(path));
        harness->run(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    }
    std::printf("%s: %lld inputs replayed\n", harness->name, static_cast<long long>(files.size()));
    // An empty folder counts as a failure, so a corpus without files cannot pass unnoticed.
    return files.isEmpty() ? 1 : 0;
}
