#include "databasewindows/FormZentaroBackupWork.h"

#include "platform/core/ThreadHandOff.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>

void RunOffUiThread(const std::function<void()>& AWork)
{
    std::exception_ptr error;
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            AWork();
        } catch (...) {
            error = std::current_exception();
        }
        // What the worker wrote, the error too, is read here after wait() below.
        handOffRelease(&error);
    }));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec();
    thread->wait();
    handOffAcquire(&error);
    // The progress the worker queued before it ended.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    if (error)
        std::rethrow_exception(error);
}
