/*
 * Runs the call on a worker inside a nested event loop, joins the worker, then rethrows its error
 * on the calling thread.
 */
#include "framework/ZentaroEngineCallWaiting.h"

#include "platform/core/ThreadHandOff.h"

#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>

void RunEngineCallWaiting(const std::function<void()>& ACall)
{
    std::exception_ptr error;
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        handOffAcquire(&loop);
        try {
            ACall();
        } catch (...) {
            // An exception leaving the thread function would end the program.
            error = std::current_exception();
        }
        // What the call wrote, the error too, is read here after wait() below.
        handOffRelease(&error);
    }));
    // Queued, so a worker finishing before exec() starts still ends the loop.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    handOffRelease(&loop);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    handOffAcquire(&error);
    if (error)
        std::rethrow_exception(error);
}
