#include "ChildProcess.h"

#include <QDeadlineTimer>
#include <QProcess>

namespace ChildProcess {

Run run(const Request &request)
{
    Run result;
    QProcess process;
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    if (request.keep != Keep::Errors)
        process.setStandardErrorFile(QProcess::nullDevice());
    if (request.keep != Keep::Output)
        process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(request.keep == Keep::Errors ? QProcess::StandardError : QProcess::StandardOutput);
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(int(request.timeout.count())))
        return result;
    result.started = true;
    if (!request.input.isEmpty())
        process.write(request.input);
    process.closeWriteChannel();

    const auto take = [&] {
        const QByteArray bytes = request.keep == Keep::Errors ? process.readAllStandardError()
                                                              : process.readAllStandardOutput();
        // A tool that prints without end is not kept in memory without end.
        result.kept += bytes.first(std::clamp(request.maxKeptBytes - result.kept.size(), qsizetype(0), bytes.size()));
    };
    QDeadlineTimer deadline(request.timeout);
    while (process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            result.timedOut = true;
            process.kill();
            process.waitForFinished(1000);
            return result;
        }
        const int slice = int(std::min<qint64>(deadline.remainingTime(), 100));
        if (!process.waitForReadyRead(slice))
            process.waitForFinished(slice);
        if (request.keep != Keep::Nothing)
            take();
    }
    if (request.keep != Keep::Nothing)
        take();
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

} // namespace ChildProcess
