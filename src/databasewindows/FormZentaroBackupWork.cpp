#include "databasewindows/FormZentaroBackupWork.h"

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
    }));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec();
    thread->wait();
    // The progress the worker queued before it ended.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    if (error)
        std::rethrow_exception(error);
}
