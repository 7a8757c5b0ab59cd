#pragma once

#include "services/claude/ClaudeCredentials.h"

#include <QJsonObject>
#include <QMutex>
#include <QString>

#include <memory>
#include <optional>

class SecretTool;

// Where Claude Code keeps its login on this machine: its item in the
// desktop's keychain (service "Claude Code-credentials", through
// `secret-tool`) and its file ".claude/.credentials.json" in the home folder.
// Every call blocks on the child process or the file: worker threads only,
// several at once if need be. No secret is ever put on a command line or in a
// log, and no call here ever asks the user to unlock the keyring.
class ClaudeCredentialStore
{
public:
    static constexpr char16_t itemService[] = u"Claude Code-credentials";

    // How the keyring took a reading.
    enum class Keyring {
        // Answered (the item, or no item), or was not asked (no Secret Service).
        Answered,
        // The item is there but its keyring is locked: not read, so that no
        // unlock prompt appears.
        Locked,
        // secret-tool did not answer in time.
        Slow,
    };
    struct Reading {
        std::optional<ClaudeCredentials> credentials;
        Keyring keyring = Keyring::Answered;
    };
    enum class Presence { Found, Missing, Unknown };

    // `tool` runs secret-tool; the file is looked for under `homeFolder`.
    ClaudeCredentialStore(std::shared_ptr<const SecretTool> tool, QString homeFolder);
    // The desktop's secret-tool and the user's home folder.
    static std::shared_ptr<ClaudeCredentialStore> real();

    // Claude Code's login: the keychain item when secret-tool finds it (even
    // when it does not parse), else the file (a regular file only, never
    // waited on). A locked keyring is not read: the file then serves when it
    // holds a login. A keyring too slow to answer gives the login it gave last
    // (kept in memory only), else the file's.
    Reading readClaudeCode() const;
    // Of Claude Code's login and our own copy (its JSON text, read by the
    // caller), the one that expires later; Claude Code's on a tie.
    static std::optional<ClaudeCredentials> best(const std::optional<ClaudeCredentials> &claudeCode,
                                                 const std::optional<QString> &ownCopy);
    // Whether a Claude Code login exists (the item, locked or not, else the
    // file), without reading a secret. With no Secret Service on the bus,
    // only the file is looked at; a keyring too slow to answer gives Unknown
    // unless the file is there.
    Presence exists() const;
    // The account of Claude Code's keychain item (the one `lookup` reads); none
    // when there is no item or its account holds a line break.
    std::optional<QString> account() const;
    // Writes the whole credentials object back where it came from: the file,
    // replaced atomically and readable by the owner only (through a link, the
    // file it leads to), or the keychain item (never while it is locked),
    // the secret on secret-tool's standard input, then checked by reading it
    // back. Returns whether the write took effect.
    bool writeBack(const QJsonObject &object, bool toFile) const;

    // The credentials file.
    QString filePath() const;

private:
    struct Item;
    Item item() const;
    static std::optional<QString> accountOf(const Item &item);
    std::optional<QByteArray> readFile() const;

    const std::shared_ptr<const SecretTool> m_tool;
    const QString m_home;
    mutable QMutex m_mutex;
    // The login the keyring gave last, for a keyring that stops answering.
    mutable std::optional<ClaudeCredentials> m_lastFromKeyring;
};
