// Ini files: any bytes read as a file, written back and read again give the same sections, keys
// and values; every value read can be written through writeString and reads back unchanged.

#include "FuzzCheck.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace {

// Removed with its files when the program ends.
std::unique_ptr<QTemporaryDir> folder;

using Content = QList<QPair<QString, QList<QPair<QString, QString>>>>;

Content contentOf(const IniFile& ini)
{
    Content out;
    for (const QString& section : ini.sections())
        out.append({section, ini.values(section)});
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Saves sync the file to disk; a folder in memory keeps the runs fast where there is one.
    folder.reset(QDir(QStringLiteral("/dev/shm")).exists() ? new QTemporaryDir(QStringLiteral("/dev/shm/zentaro-fuzz-XXXXXX"))
                                                           : new QTemporaryDir());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = folder->filePath(QStringLiteral("fuzz.ini"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input file");
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    Content read;
    {
        IniFile ini(path);
        ini.setAutoSave(false);
        read = contentOf(ini);
        FUZZ_CHECK(ini.updateFile(true), "the save failed");
    }
    {
        IniFile again(path);
        again.setAutoSave(false);
        FUZZ_CHECK(contentOf(again) == read, "a save changed the sections, keys or values");
    }

    // Whatever the reader gives, the writer takes: the first key of a name in the first section
    // of a name is the one read.
    const QString other = folder->filePath(QStringLiteral("written.ini"));
    QFile::remove(other);
    QList<std::array<QString, 3>> written;
    {
        IniFile ini(other);
        ini.setAutoSave(false);
        for (const auto& section : read) {
            if (ini.sectionExists(section.first))
                continue;
            QStringList seen;
            for (const auto& kv : section.second) {
                if (seen.contains(kv.first, Qt::CaseInsensitive))
                    continue;
                seen << kv.first;
                try {
                    ini.writeString(section.first, kv.first, kv.second);
                } catch (const std::invalid_argument&) {
                    FUZZ_CHECK(false, "writeString refused a section, key or value the reader gave");
                }
                FUZZ_CHECK(ini.readString(section.first, kv.first) == kv.second, "a written value reads differently");
                written.append({section.first, kv.first, kv.second});
            }
        }
        FUZZ_CHECK(ini.updateFile(true), "the save of the written file failed");
    }
    IniFile back(other);
    back.setAutoSave(false);
    for (const auto& w : written)
        FUZZ_CHECK(back.readString(w[0], w[1]) == w[2], "a value written through writeString reads differently from the file");
    return 0;
}
