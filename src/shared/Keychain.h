#pragma once

#include <QString>

#include <memory>
#include <optional>

class SecretStore;

// The program's own secrets in the user's keychain, by account
// ("claude.sessionKey", "claude.code.credentials"), over a SecretStore: the
// Secret Service under the service "com.orvo.island" for the real one, an
// in-memory store in tests. Values are texts kept as UTF-8. Calls block
// until the store answers and may come from any thread; the object does not
// change once made, so worker threads share it.
class Keychain
{
public:
    static constexpr char16_t serviceName[] = u"com.orvo.island";

    explicit Keychain(std::shared_ptr<SecretStore> store);

    // The desktop's Secret Service, one for the process.
    static std::shared_ptr<const Keychain> real();

    // The stored text; none when there is none, it cannot be read or it is not
    // valid UTF-8.
    std::optional<QString> get(const QString &account) const;

    // Stores `value` (none or an empty text removes the item). A write replaces
    // the old value in one step, so a failed write keeps the old value. Returns
    // false when the keychain failed; callers that do not care may ignore it.
    bool set(const std::optional<QString> &value, const QString &account) const;

private:
    const std::shared_ptr<SecretStore> m_store;
};
