#include "MemorySecretStore.h"

SecretStore::Read MemorySecretStore::read(const QString &account)
{
    QMutexLocker lock(&m_mutex);
    calls << QStringLiteral("read ") + account;
    if (failReads)
        return {Status::Failed, {}};
    const auto found = items.constFind(account);
    if (found == items.cend())
        return {Status::NotFound, {}};
    return {Status::Ok, *found};
}

SecretStore::Status MemorySecretStore::write(const QString &account, const QByteArray &data)
{
    QMutexLocker lock(&m_mutex);
    calls << QStringLiteral("write ") + account;
    if (failWrites)
        return Status::Failed;
    items.insert(account, data);
    return Status::Ok;
}

SecretStore::Status MemorySecretStore::remove(const QString &account)
{
    QMutexLocker lock(&m_mutex);
    calls << QStringLiteral("remove ") + account;
    if (failRemoves)
        return Status::Failed;
    return items.remove(account) ? Status::Ok : Status::NotFound;
}
