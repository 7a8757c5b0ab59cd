#pragma once

#include "services/claude/ClaudeCredentials.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// Where Claude Code keeps its login on this machine: its item in the
// desktop's keychain (service "Claude Code-credentials", through
// `secret-tool`) and its file ".claude/.credentials.json" in the home folder.
// Every call blocks on the child process or the file: worker threads only.
// No secret is ever put on a command line or in a log.
namespace ClaudeCredentialStore {

inline constexpr char16_t itemService[] = u"Claude Code-credentials";

// Claude Code's login: the keychain item when secret-tool finds it (even when
// it does not parse), else the file (a regular file only, never waited on).
std::optional<ClaudeCredentials> readClaudeCode();
// Of Claude Code's login and our own copy (its JSON text, read by the
// caller), the one that expires later; Claude Code's on a tie.
std::optional<ClaudeCredentials> best(const std::optional<ClaudeCredentials> &claudeCode,
                                      const std::optional<QString> &ownCopy);
// Whether a Claude Code login exists (the item, else the file), without
// reading a secret and without asking the user to unlock the keyring. With
// no Secret Service on the bus, only the file is looked at.
bool exists();
// The account of Claude Code's keychain item (the one `lookup` reads); none
// when there is no item or its account holds a line break.
std::optional<QString> account();
// Writes the whole credentials object back where it came from: the file,
// replaced atomically and readable by the owner only (through a link, the
// file it leads to), or the keychain item,
// the secret on secret-tool's standard input, then checked by reading it
// back. Returns whether the write took effect.
bool writeBack(const QJsonObject &object, bool toFile);

// The credentials file (in the home folder unless a test sets another one).
QString filePath();
void setHomeFolder(const QString &folder);

} // namespace ClaudeCredentialStore
