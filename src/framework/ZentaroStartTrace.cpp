/*
 * Writes named start-up marks to standard error, each name once, when an environment variable asks
 * for them.
 */
#include "framework/ZentaroStartTrace.h"

#include <QCoreApplication>
#include <QSet>
#include <QTimer>

#include <cstdio>
#include <cstring>

void StartTraceMark(const char* AName)
{
    // Read once per process; a later change of the variable has no effect.
    static const QByteArray mode = qgetenv("ZENTARO_START_TRACE");
    if (mode.isEmpty())
        return;
    static QSet<QByteArray> written;
    const QByteArray name(AName);
    if (written.contains(name))
        return;
    written.insert(name);
    std::fprintf(stderr, "zentaro-start %s\n", AName);
    std::fflush(stderr);
    // The zero timer fires from the event loop, so the quit also takes effect when the mark comes
    // before exec().
    if (mode == "quit" && name == "rows" && QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
}
