#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>

// Runs a command-line tool as a child process and waits for it: always with
// an argument list (never through a shell), the input (a secret, say) only
// ever on standard input, a time-out after which the child is killed, and a
// cap on what is kept of its answer. Blocks the calling thread: worker
// threads only (see PoolTask).
namespace ChildProcess {

// Which of the child's channels the caller reads; the other goes to the null
// device, so the two are never mixed.
enum class Keep { Nothing, Output, Errors };

struct Request {
    QString program;
    QStringList arguments;
    // Written to the child's standard input, which is then closed.
    QByteArray input;
    Keep keep = Keep::Output;
    std::chrono::milliseconds timeout{10'000};
    qsizetype maxKeptBytes = 1024 * 1024;
};

struct Run {
    // False when the program is missing or could not be started.
    bool started = false;
    bool timedOut = false;
    // Valid only when started, finished and not timed out.
    int exitCode = -1;
    // The kept channel, at most maxKeptBytes.
    QByteArray kept;

    // Started, ended on its own and with status 0.
    bool succeeded() const { return started && !timedOut && exitCode == 0; }
};

Run run(const Request &request);

} // namespace ChildProcess
