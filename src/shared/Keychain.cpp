#include "Keychain.h"

#include "shared/SecretServiceStore.h"

#include <QStringDecoder>

Keychain::Keychain(std::shared_ptr<SecretStore> store)
    : m_store(std::move(store))
{
}

std::shared_ptr<const Keychain> Keychain::real()
{
    static const auto secretService
        = std::make_shared<const Keychain>(std::make_shared<SecretServiceStore>(QString::fromUtf16(serviceName)));
    return secretService;
}

std::optional<QString> Keychain::get(const QString &account) const
{
    const SecretStore::Read read = m_store->read(account);
    if (read.status != SecretStore::Status::Ok)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(read.data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool Keychain::set(const std::optional<QString> &value, const QString &account) const
{
    if (!value || value->isEmpty())
        return m_store->remove(account) != SecretStore::Status::Failed;
    return m_store->write(account, value->toUtf8()) == SecretStore::Status::Ok;
}
