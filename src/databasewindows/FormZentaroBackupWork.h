#pragma once

// Long database work of the backup windows (engine services, archives) runs on a worker thread
// while the window keeps painting and answering; its progress comes back to the window's
// thread through queued calls.

#include "platform/core/ThreadHandOff.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// Runs AWork on a worker thread and handles the calling thread's events until it ends;
// rethrows the exception AWork ended with. Progress queued by AWork before it ended has been
// delivered when this returns.
void RunOffUiThread(const std::function<void()>& AWork);

// A callback AWork may call from the worker: it runs AHandler on AReceiver's thread later
// (nothing when the receiver is gone by then).
template <typename T>
std::function<void(T)> QueuedToUi(QObject* AReceiver, std::function<void(T)> AHandler)
{
    QPointer<QObject> receiver(AReceiver);
    return HandedOff([receiver, AHandler](T value) {
        if (!receiver)
            return;
        QMetaObject::invokeMethod(
            receiver.data(),
            HandedOff([receiver, AHandler, value] {
                if (receiver)
                    AHandler(value);
            }),
            Qt::QueuedConnection);
    });
}
