#include "Keychain.h"

#include "shared/SecretServiceStore.h"

#include <QStringDecoder>

#include <atomic>

namespace Keychain {

namespace {
std::atomic<SecretStore *> installed{nullptr};
} // namespace

SecretStore &store()
{
    if (SecretStore *chosen = installed.load(std::memory_order_acquire))
        return *chosen;
    static SecretServiceStore secretService(QString::fromUtf16(serviceName));
    return secretService;
}

void setStore(SecretStore *chosen)
{
    installed.store(chosen, std::memory_order_release);
}

std::optional<QString> get(const QString &account)
{
    const SecretStore::Read read = store().read(account);
    if (read.status != SecretStore::Status::Ok)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(read.data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool set(const std::optional<QString> &value, const QString &account)
{
    if (!value || value->isEmpty())
        return store().remove(account) != SecretStore::Status::Failed;
    return store().write(account, value->toUtf8()) == SecretStore::Status::Ok;
}

} // namespace Keychain
