#pragma once

// Secrets of the user (the cloud access token, the FTP password) live in the desktop's secret
// store, never in a settings file. ISecretStore is the seam: the program uses the desktop's store
// through QtKeychain, tests use an in-memory store.
//
// Every call is synchronous: it waits for the store's answer with a local event loop, so the
// window keeps repainting while a keyring asks the user to unlock it.

#include <QHash>
#include <QString>

class ISecretStore
{
public:
    enum class Status {
        Ok,           // done (read: the value was found)
        NotFound,     // read or delete of a secret the store does not hold
        Unavailable,  // there is no secret store on this desktop, or it refused access
    };

    virtual ~ISecretStore() = default;
    virtual Status readSecret(const QString& name, QString& value) = 0;
    virtual Status writeSecret(const QString& name, const QString& value) = 0;
    virtual Status deleteSecret(const QString& name) = 0;
};

// The desktop's secret store (Secret Service or KWallet) through QtKeychain, under the service
// name `service`. Never falls back to a plain file.
class KeychainSecretStore final : public ISecretStore
{
public:
    explicit KeychainSecretStore(const QString& service = QStringLiteral("Zentaro"));
    Status readSecret(const QString& name, QString& value) override;
    Status writeSecret(const QString& name, const QString& value) override;
    Status deleteSecret(const QString& name) override;

private:
    QString m_service;
};

// Secrets held in memory only (tests, and a program without a desktop store).
class MemorySecretStore final : public ISecretStore
{
public:
    Status readSecret(const QString& name, QString& value) override;
    Status writeSecret(const QString& name, const QString& value) override;
    Status deleteSecret(const QString& name) override;

    // Makes the store behave like a desktop without a secret store.
    void setAvailable(bool on) { m_available = on; }
    const QHash<QString, QString>& secrets() const { return m_secrets; }

private:
    QHash<QString, QString> m_secrets;
    bool m_available = true;
};

// The store the program uses (the desktop's store unless one was installed).
ISecretStore& SecretStore();
// Installs `store` (not owned; nullptr restores the desktop's store) and returns the one it replaces.
ISecretStore* SetSecretStore(ISecretStore* store);
