#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>

// Runs the desktop's `secret-tool` (libsecret) as a child process: always
// with an argument list (never through a shell), standard error discarded,
// a secret only ever on standard input, and a time-out after which the
// child is killed. Blocks the calling thread: never on the main thread.
namespace SecretTool {

struct Run {
    bool started = false;
    bool timedOut = false;
    // Valid only when started, finished and not timed out.
    int exitCode = -1;
    QByteArray output;

    // Started, ended on its own and with status 0.
    bool succeeded() const { return started && !timedOut && exitCode == 0; }
};

// `input`, when given, is written to the child's standard input, which is
// then closed. With `keepOutput` false the output is discarded.
Run run(const QStringList &arguments, const QByteArray &input = {}, bool keepOutput = true);

// The program started ("secret-tool" from PATH unless a test sets a path).
QString program();
void setProgram(const QString &program);
// How long a child may run (10 s unless a test sets less).
std::chrono::milliseconds timeout();
void setTimeout(std::chrono::milliseconds timeout);

} // namespace SecretTool
