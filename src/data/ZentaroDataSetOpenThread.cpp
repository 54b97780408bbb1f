#include "data/ZentaroDataSetOpenThread.h"

#include "data/DataModuleZentaro.h"
#include "framework/HvxSettings.h"
#include "framework/HvxWaitBoxes.h"
#include "platform/data/QueryOpenWorker.h"

#include <QCoreApplication>
#include <QTimer>

TDataSetOpenThread::TDataSetOpenThread(Query* ADataSet)
    : FDataSet(ADataSet), m_worker(std::make_unique<QueryOpenWorker>(ADataSet))
{
}

TDataSetOpenThread::~TDataSetOpenThread() = default;

bool TDataSetOpenThread::FFinished() const
{
    return m_worker->finished();
}

bool TDataSetOpenThread::FError() const
{
    return m_worker->error();
}

QString TDataSetOpenThread::FErrorMessage() const
{
    return m_worker->errorMessage();
}

void OpenDataSetWaiting(Query& ADataSet, HvxWaitBox* ABox)
{
    if (!Settings->MultiTreating) {
        ADataSet.open();
        return;
    }
    QString message;
    {
        // Freed in every case; freeing waits for the worker's end.
        TDataSetOpenThread worker(&ADataSet);
        // The loop sleeps until an event comes; the tick wakes it at least every 20 ms to look
        // at the worker, so the window's thread does not spin beside the fetching worker.
        QTimer tick;
        tick.start(20);
        while (!worker.FFinished()) {
            if (ABox)
                ABox->refresh();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        if (worker.FError())
            message = worker.FErrorMessage().isEmpty() ? QStringLiteral("The query could not be opened.")
                                                       : worker.FErrorMessage();
    }
    if (!message.isEmpty()) {
        ADataSet.close();
        throw EError(message);
    }
}
