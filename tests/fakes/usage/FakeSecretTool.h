#pragma once

#include <QByteArray>
#include <QString>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

// A stand-in for `secret-tool` with one item, written by the test as a shell
// script in a temporary folder, printing what the real tool prints on the
// channels it uses (see recorded-secret-tool.txt): `lookup` prints the stored
// secret (status 0) or fails (status 1); `search` prints the item with its
// secret on standard output and its attributes on standard error; `store`
// reads the secret from standard input. It can also be locked, be stuck
// (never ends), flood its output or hold a secret that is not JSON. Every call's arguments are
// logged, so tests can check that no secret ever reaches a command line.
class FakeSecretTool
{
public:
    FakeSecretTool();

    QString program() const;
    // Installs the fake as SecretTool's program with a short time-out.
    void install();
    // Puts back "secret-tool" and its usual time-out.
    static void uninstall();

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

private:
    QString file(const QString &name) const;
    // The script reads its state from files of these names.
    void setFlag(const QString &name, bool on);

    QTemporaryDir m_dir;
};
