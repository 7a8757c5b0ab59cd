#include "FakeSecretTool.h"

#include "services/claude/ClaudeCredentialStore.h"
#include "services/claude/SecretTool.h"

#include <QFile>

using namespace std::chrono_literals;

FakeSecretTool::FakeSecretTool()
{
    const QString dir = m_dir.path();
    // Prints what libsecret-tools 0.20.5 prints against gnome-keyring, on the
    // same channels (recorded with the real tool on a private bus: see
    // recorded-secret-tool.txt next to this file): `lookup` the bare secret,
    // status 1 when nothing matches; `search` status 0 even when nothing
    // matches, the item on standard output and its attributes on standard
    // error; a locked keyring prints no secret and complains on standard
    // error, and `lookup` then asks the desktop to unlock it, which this fake
    // writes down, and fails as the real one does when the prompt cannot be
    // shown (status 1, nothing printed).
    const QString script = QStringLiteral(R"SH(#!/bin/sh
D='%1'
for a in "$@"; do printf '%s\037' "$a"; done >> "$D/calls"; echo >> "$D/calls"
if [ -f "$D/stuck" ]; then exec sleep 30; fi
if [ -f "$D/flooding" ]; then yes "attribute.account = flood" | tee /dev/stderr; exit 0; fi
command="$1"; shift
label=""
while [ $# -gt 0 ]; do
  case "$1" in
    --) shift; break ;;
    --label=*) label="${1#--label=}"; shift ;;
    --all|--unlock) shift ;;
    -*) echo "Unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
case "$command" in
  lookup)
    [ -f "$D/secret" ] || exit 1
    if [ -f "$D/locked" ]; then echo >> "$D/prompts"; exit 1; fi
    cat "$D/secret"; exit 0 ;;
  search)
    [ -f "$D/secret" ] || exit 0
    echo "[/1]"
    echo "label = Claude Code-credentials"
    if [ -f "$D/locked" ]; then
      echo "secret-tool: Cannot get secret of a locked object" >&2
    else
      printf 'secret = '; cat "$D/secret"; echo
    fi
    echo "created = 2026-12-17 17:37:13"
    echo "modified = 2026-12-17 17:37:13"
    [ -f "$D/locked" ] && echo "schema = org.freedesktop.Secret.Generic"
    if [ -f "$D/account" ]; then echo "attribute.account = $(cat "$D/account")" >&2; fi
    echo "attribute.service = Claude Code-credentials" >&2
    exit 0 ;;
  store)
    [ -n "$label" ] || { echo "secret-tool: must specify a label for the new item" >&2; exit 2; }
    if [ -f "$D/locked" ]; then echo >> "$D/prompts"; exit 1; fi
    while [ $# -gt 1 ]; do
      if [ "$1" = account ]; then printf '%s' "$2" > "$D/account"; fi
      shift 2
    done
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

namespace {

// The fake, with the keyring's presence told rather than asked of the bus.
class ScriptedSecretTool : public SecretTool
{
public:
    ScriptedSecretTool(const QString &program, bool reachable)
        : SecretTool(program, 1500ms)
        , m_reachable(reachable)
    {
    }
    bool keyringReachable() const override { return m_reachable; }

private:
    const bool m_reachable;
};

} // namespace

std::shared_ptr<const SecretTool> FakeSecretTool::tool(bool reachable) const
{
    return std::make_shared<ScriptedSecretTool>(program(), reachable);
}

std::shared_ptr<ClaudeCredentialStore> FakeSecretTool::store(const QString &home, bool reachable) const
{
    return std::make_shared<ClaudeCredentialStore>(tool(reachable), home);
}

int FakeSecretTool::prompts() const
{
    QFile in(file(QStringLiteral("prompts")));
    return in.open(QIODevice::ReadOnly) ? int(in.readAll().count('\n')) : 0;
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

void FakeSecretTool::setLocked(bool locked)
{
    setFlag(QStringLiteral("locked"), locked);
}

void FakeSecretTool::setStuck(bool stuck)
{
    setFlag(QStringLiteral("stuck"), stuck);
}

void FakeSecretTool::setFlooding(bool flooding)
{
    setFlag(QStringLiteral("flooding"), flooding);
}

void FakeSecretTool::setFlag(const QString &name, bool on)
{
    if (on) {
        QFile out(file(name));
        out.open(QIODevice::WriteOnly);
    } else {
        QFile::remove(file(name));
    }
}

QList<QStringList> FakeSecretTool::calls() const
{
    QFile in(file(QStringLiteral("calls")));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> calls;
    for (const QString &line : QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts))
        calls.append(line.split(u'\x1f', Qt::SkipEmptyParts));
    return calls;
}
