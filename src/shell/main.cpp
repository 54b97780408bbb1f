// The program: one instance per user, then the start in its order (shell/ZentaroStart.h).

#include "framework/HvxMessageDialogs.h"
#include "platform/firebird/FirebirdLockFolder.h"
#include "shell/ZentaroSingleInstance.h"
#include "shell/ZentaroStart.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The engine's lock folder is this user's own, set while the process has one thread only.
    fb::ensureOwnLockFolder();
    QApplication app(argc, argv);
    // The application name stays the program file's name: the lock file of the single-instance
    // guard compares it with the name of the process that holds the lock.
    TSingleInstanceGuard guard;
    if (!guard.tryAcquire()) {
        // Another run holds the lock: it brings its window to the front; nothing else happens here.
        guard.notifyRunningInstance();
        return 0;
    }

    QuitOnTerminationSignals();
    QtMessageService messages;
    SetMessageService(&messages);
    const int result = RunZentaro(app);
    SetMessageService(nullptr);
    return result;
}
