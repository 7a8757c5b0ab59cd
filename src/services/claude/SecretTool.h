#pragma once

#include "services/usage/ChildProcess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

// Runs the desktop's `secret-tool` (libsecret) through ChildProcess: always
// with an argument list (never through a shell), a secret only ever on
// standard input, and a time-out after which the child is killed. Blocks the
// calling thread: never on the main thread.
//
// What the tool prints, and where (libsecret-tools 0.20.5 against
// gnome-keyring): `lookup` writes the bare secret on standard output, no line
// feed, status 0, or nothing and status 1 when no item matches. `search`
// ends with status 0 whether or not an item matches; per item it writes
// "[/<id>]", "label = …", "secret = …" (unlocked items only), "created = …",
// "modified = …" on standard output, and one "attribute.<name> = <value>"
// line per attribute on standard error, where its own complaints ("secret-tool:
// Cannot get secret of a locked object") also go.
namespace SecretTool {

// Which of the child's channels the caller reads; the other is discarded.
using Keep = ChildProcess::Keep;
using Run = ChildProcess::Run;

inline constexpr qsizetype maxKeptBytes = 1024 * 1024;

// `input`, when given, is written to the child's standard input, which is
// then closed.
Run run(const QStringList &arguments, const QByteArray &input = {}, Keep keep = Keep::Output);

// Whether a Secret Service can answer on the session bus: running, or
// started by the bus on demand. Without one, secret-tool can only fail (or
// wait on a bus that never answers), so callers do not start it.
bool keyringReachable();
// Tests answer the question themselves; an empty function restores the bus's answer.
void setKeyringProbe(std::function<bool()> probe);

// The program started ("secret-tool" from PATH unless a test sets a path).
QString program();
void setProgram(const QString &program);
// How long a child may run (10 s unless a test sets less).
std::chrono::milliseconds timeout();
void setTimeout(std::chrono::milliseconds timeout);

} // namespace SecretTool
