#include "FakeSecretTool.h"

#include "services/claude/SecretTool.h"

#include <QFile>

using namespace std::chrono_literals;

FakeSecretTool::FakeSecretTool()
{
    const QString dir = m_dir.path();
    const QString script = QStringLiteral(R"SH(#!/bin/sh
D='%1'
echo "$*" >> "$D/calls"
if [ -f "$D/stuck" ]; then exec sleep 30; fi
case "$1" in
  lookup)
    [ -f "$D/secret" ] || exit 1
    cat "$D/secret"; exit 0 ;;
  search)
    [ -f "$D/secret" ] || exit 1
    echo "[/org/freedesktop/secrets/collection/login/1]"
    echo "label = Claude Code-credentials"
    echo "secret = $(cat "$D/secret")"
    echo "attribute.service = Claude Code-credentials"
    if [ -f "$D/account" ]; then echo "attribute.account = $(cat "$D/account")"; fi
    exit 0 ;;
  store)
    cat > "$D/secret"; exit 0 ;;
esac
exit 2
)SH").arg(dir);
    QFile out(program());
    out.open(QIODevice::WriteOnly);
    out.write(script.toUtf8());
    out.close();
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString FakeSecretTool::program() const
{
    return file(QStringLiteral("secret-tool"));
}

void FakeSecretTool::install()
{
    SecretTool::setProgram(program());
    SecretTool::setTimeout(1500ms);
}

void FakeSecretTool::uninstall()
{
    SecretTool::setProgram(QStringLiteral("secret-tool"));
    SecretTool::setTimeout(10'000ms);
}

QString FakeSecretTool::file(const QString &name) const
{
    return m_dir.path() + u'/' + name;
}

void FakeSecretTool::setSecret(const QByteArray &secret)
{
    QFile out(file(QStringLiteral("secret")));
    out.open(QIODevice::WriteOnly);
    out.write(secret);
}

void FakeSecretTool::removeSecret()
{
    QFile::remove(file(QStringLiteral("secret")));
}

QByteArray FakeSecretTool::secret() const
{
    QFile in(file(QStringLiteral("secret")));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

void FakeSecretTool::setAccount(const QString &account)
{
    QFile out(file(QStringLiteral("account")));
    out.open(QIODevice::WriteOnly);
    out.write(account.toUtf8());
}

void FakeSecretTool::setStuck(bool stuck)
{
    if (stuck) {
        QFile out(file(QStringLiteral("stuck")));
        out.open(QIODevice::WriteOnly);
    } else {
        QFile::remove(file(QStringLiteral("stuck")));
    }
}

QStringList FakeSecretTool::calls() const
{
    QFile in(file(QStringLiteral("calls")));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
}
