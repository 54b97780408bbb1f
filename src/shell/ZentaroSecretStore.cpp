/*
 * Reads, writes and deletes named secrets, either in the desktop's store through QtKeychain or in
 * a hash in memory. Each keychain call builds a job on the stack and passes it to runJob, which
 * waits for its end and turns its error into a Status. Callers reach the current store through
 * SecretStore(), which SetSecretStore can redirect.
 */
#include "shell/ZentaroSecretStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace {

ISecretStore::Status runJob(QKeychain::Job& job)
{
    // The jobs are local variables of the callers and are read after they finish, so QtKeychain
    // must not delete them itself.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    // The job may finish inside start() already (no store at all).
    bool done = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    // If finished comes during start(), quit() hits a loop that is not running yet and has no
    // effect; done then keeps exec() from waiting for ever.
    job.start();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    switch (job.error()) {
    case QKeychain::NoError:
        return ISecretStore::Status::Ok;
    case QKeychain::EntryNotFound:
        return ISecretStore::Status::NotFound;
    default: {
        // Said once: without a store every call fails the same way.
        static bool reported = false;
        if (!reported)
            qWarning("Secret store: %s", qPrintable(job.errorString()));
        reported = true;
        return ISecretStore::Status::Unavailable;
    }
    }
}

KeychainSecretStore& desktopStore()
{
    static KeychainSecretStore store;
    return store;
}

// Null means the desktop's store; the pointer is not owned.
ISecretStore* g_store = nullptr;

} // namespace

KeychainSecretStore::KeychainSecretStore(const QString& service) : m_service(service) {}

ISecretStore::Status KeychainSecretStore::readSecret(const QString& name, QString& value)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(name);
    Status status = runJob(job);
    // On failure the caller's value is emptied, so no earlier text can pass for the secret.
    value = status == Status::Ok ? job.textData() : QString();
    return status;
}

ISecretStore::Status KeychainSecretStore::writeSecret(const QString& name, const QString& value)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(name);
    job.setTextData(value);
    return runJob(job);
}

ISecretStore::Status KeychainSecretStore::deleteSecret(const QString& name)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(name);
    return runJob(job);
}

ISecretStore::Status MemorySecretStore::readSecret(const QString& name, QString& value)
{
    value.clear();
    if (!m_available)
        return Status::Unavailable;
    auto it = m_secrets.constFind(name);
    if (it == m_secrets.constEnd())
        return Status::NotFound;
    value = *it;
    return Status::Ok;
}

ISecretStore::Status MemorySecretStore::writeSecret(const QString& name, const QString& value)
{
    if (!m_available)
        return Status::Unavailable;
    m_secrets.insert(name, value);
    return Status::Ok;
}

ISecretStore::Status MemorySecretStore::deleteSecret(const QString& name)
{
    if (!m_available)
        return Status::Unavailable;
    return m_secrets.remove(name) ? Status::Ok : Status::NotFound;
}

ISecretStore& SecretStore()
{
    return g_store ? *g_store : desktopStore();
}

ISecretStore* SetSecretStore(ISecretStore* store)
{
    // Null when the desktop's store was in use, so handing the result back to SetSecretStore
    // restores the earlier state in that case too.
    ISecretStore* previous = g_store;
    g_store = store;
    return previous;
}
