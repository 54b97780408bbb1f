#pragma once

// Reading what an export wrote: one member of a zip archive (an XLSX, ODS or ODT file), or a
// whole file. Both give empty bytes when there is nothing to read.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <zip.h>

inline QByteArray zipMember(const QString& AArchive, const char* AMember)
{
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(AArchive).constData(), ZIP_RDONLY, &code);
    if (!z)
        return {};
    QByteArray out;
    if (zip_file_t* f = zip_fopen(z, AMember, 0)) {
        char buf[4096];
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            out.append(buf, int(n));
        zip_fclose(f);
    }
    zip_close(z);
    return out;
}

inline QByteArray fileBytes(const QString& APath)
{
    QFile f(APath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
