#pragma once

// Points SANE at its virtual scanner: a configuration folder whose dll.conf names only the
// `test` backend (two devices, "Noname frontend-tester"). Call before SANE starts in the test
// program; later calls do nothing.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

inline void UseSaneTestBackend()
{
    static QTemporaryDir folder;
    static bool done = false;
    if (done)
        return;
    done = true;
    QFile dll(QDir(folder.path()).filePath(QStringLiteral("dll.conf")));
    if (dll.open(QIODevice::WriteOnly))
        dll.write("test\n");
    dll.close();
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(folder.path()));
}
