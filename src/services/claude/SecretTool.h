#pragma once

#include "services/usage/ChildProcess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>

// Runs the desktop's `secret-tool` (libsecret) through ChildProcess: always
// with an argument list (never through a shell), a secret only ever on
// standard input, and a time-out after which the child is killed. Blocks the
// calling thread: never on the main thread. An instance never changes once
// made, so worker threads share it freely.
//
// What the tool prints, and where (libsecret-tools 0.20.5 against
// gnome-keyring): `lookup` writes the bare secret on standard output, no line
// feed, status 0, or nothing and status 1 when no item matches. `search`
// ends with status 0 whether or not an item matches; per item it writes
// "[/<id>]", "label = …", "secret = …" (unlocked items only), "created = …",
// "modified = …" on standard output, and one "attribute.<name> = <value>"
// line per attribute on standard error, where its own complaints ("secret-tool:
// Cannot get secret of a locked object") also go. `search` never asks the
// user to unlock; `lookup` on a locked keyring does (the desktop's prompt).
class SecretTool
{
public:
    // Which of the child's channels the caller reads; the other is discarded.
    using Keep = ChildProcess::Keep;
    using Run = ChildProcess::Run;

    static constexpr qsizetype maxKeptBytes = 1024 * 1024;
    static constexpr std::chrono::milliseconds usualTimeout{10'000};

    // `program`: a name looked up in PATH or a path; a child may run for
    // `timeout` before it is stopped.
    explicit SecretTool(QString program = QStringLiteral("secret-tool"),
                        std::chrono::milliseconds timeout = usualTimeout);
    virtual ~SecretTool();

    // `input`, when given, is written to the child's standard input, which is
    // then closed.
    Run run(const QStringList &arguments, const QByteArray &input = {}, Keep keep = Keep::Output) const;

    // Whether a Secret Service can answer on the session bus: running, or
    // started by the bus on demand. Without one, secret-tool can only fail (or
    // wait on a bus that never answers), so callers do not start it.
    virtual bool keyringReachable() const;

    const QString &program() const { return m_program; }
    std::chrono::milliseconds timeout() const { return m_timeout; }

private:
    const QString m_program;
    const std::chrono::milliseconds m_timeout;
};
