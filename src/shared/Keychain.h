#pragma once

#include <QString>

#include <optional>

class SecretStore;

// The program's own secrets in the user's keychain (the Secret Service),
// under the service "com.orvo.island", by account ("claude.sessionKey",
// "claude.code.credentials"). Values are texts kept as UTF-8. Calls block
// until the keychain answers and may come from any thread.
namespace Keychain {

inline constexpr char16_t serviceName[] = u"com.orvo.island";

// The stored text; none when there is none, it cannot be read or it is not
// valid UTF-8.
std::optional<QString> get(const QString &account);

// Stores `value` (none or an empty text removes the item). A write replaces
// the old value in one step, so a failed write keeps the old value. Returns
// false when the keychain failed; callers that do not care may ignore it.
bool set(const std::optional<QString> &value, const QString &account);

// The store used: the Secret Service unless a test installs another (the
// caller keeps ownership; nullptr restores the Secret Service).
SecretStore &store();
void setStore(SecretStore *store);

} // namespace Keychain
