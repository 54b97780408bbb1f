#include "data/ZentaroDataSetOpenThread.h"

#include "data/DataModuleZentaro.h"
#include "framework/HvxSettings.h"
#include "framework/HvxWaitBoxes.h"
#include "platform/data/QueryOpenWorker.h"

#include <QCoreApplication>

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
        while (!worker.FFinished()) {
            if (ABox)
                ABox->refresh();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (!worker.FFinished())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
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
