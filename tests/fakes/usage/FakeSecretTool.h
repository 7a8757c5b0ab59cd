#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A stand-in for `secret-tool`, written by the test as a shell script in a
// temporary folder: `lookup` prints the stored secret (status 0) or fails
// (status 1); `search --all` prints the item's attributes (and its secret, as
// the real tool does); `store` reads the secret from standard input. It can
// also be stuck (never ends) or print a secret that is not JSON. Every call's
// arguments are logged, one line each, so tests can check that no secret
// ever reaches a command line.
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
    void setStuck(bool stuck);
    // Every call's arguments so far.
    QStringList calls() const;

private:
    QString file(const QString &name) const;

    QTemporaryDir m_dir;
};
