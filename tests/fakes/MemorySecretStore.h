#pragma once

#include "shared/SecretStore.h"

#include <QHash>
#include <QMutex>

// An in-memory keychain for tests, with failures on demand.
class MemorySecretStore final : public SecretStore
{
public:
    Read read(const QString &account) override;
    Status write(const QString &account, const QByteArray &data) override;
    Status remove(const QString &account) override;

    // Every later call of that kind fails until switched off again.
    bool failReads = false;
    bool failWrites = false;
    bool failRemoves = false;

    // What the store holds, as stored.
    QHash<QString, QByteArray> items;
    // Calls made, as "read account", "write account", "remove account".
    QStringList calls;

private:
    QMutex m_mutex;
};
