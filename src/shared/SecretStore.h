#pragma once

#include <QByteArray>
#include <QString>

// Where the keychain keeps the program's secrets, by account name. Calls
// block until the store answers and may come from any thread. An
// implementation never keeps a secret anywhere less safe than the store
// itself, and never logs one.
class SecretStore
{
public:
    enum class Status { Ok, NotFound, Failed };

    struct Read {
        Status status = Status::Failed;
        QByteArray data; // only with Status::Ok
    };

    virtual ~SecretStore() = default;

    virtual Read read(const QString &account) = 0;
    // Replaces the account's value in one step: when it fails, the old value
    // is still there.
    virtual Status write(const QString &account, const QByteArray &data) = 0;
    // Removing an account that holds nothing is NotFound.
    virtual Status remove(const QString &account) = 0;
};
