#pragma once

#include <QByteArray>
#include <QString>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class ClaudeCredentialStore;
class SecretTool;

// A stand-in for `secret-tool` with one item, written by the test as a shell
// script in a temporary folder, printing what the real tool prints on the
// channels it uses (see recorded-secret-tool.txt): `lookup` prints the stored
// secret (status 0) or fails (status 1); `search` prints the item with its
// secret on standard output and its attributes on standard error; `store`
// reads the secret from standard input. It can also be locked (`search`
// complains, `lookup` raises the unlock prompt, written down, which cannot
// show itself, and fails), be stuck (never ends), flood its output or hold a
// secret that is not JSON. Every call's arguments are logged, so tests can
// check that no secret ever reaches a command line.
class FakeSecretTool
{
public:
    FakeSecretTool();

    QString program() const;
    // A SecretTool that runs the fake, with a short time-out, and takes the
    // keyring as reachable unless `reachable` is false.
    std::shared_ptr<const SecretTool> tool(bool reachable = true) const;
    // Claude Code's login through the fake, with the file under `home`.
    std::shared_ptr<ClaudeCredentialStore> store(const QString &home, bool reachable = true) const;

    void setSecret(const QByteArray &secret);
    void removeSecret();
    QByteArray secret() const;
    void setAccount(const QString &account);
    // A locked keyring: no secret printed, `lookup` and `store` fail.
    void setLocked(bool locked);
    void setStuck(bool stuck);
    // Prints without end on both channels until stopped.
    void setFlooding(bool flooding);
    // Every call's arguments so far, one list a call.
    QList<QStringList> calls() const;
    // How many times a call would have raised the desktop's unlock prompt.
    int prompts() const;

private:
    QString file(const QString &name) const;
    // The script reads its state from files of these names.
    void setFlag(const QString &name, bool on);

    QTemporaryDir m_dir;
};
