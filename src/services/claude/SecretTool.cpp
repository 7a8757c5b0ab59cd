#include "SecretTool.h"

#include "shared/Log.h"

#include <QMutex>
#include <QDeadlineTimer>
#include <QProcess>

namespace SecretTool {

namespace {
QMutex mutex;
QString chosenProgram = QStringLiteral("secret-tool");
std::chrono::milliseconds chosenTimeout{10'000};
} // namespace

QString program()
{
    QMutexLocker lock(&mutex);
    return chosenProgram;
}

void setProgram(const QString &path)
{
    QMutexLocker lock(&mutex);
    chosenProgram = path;
}

std::chrono::milliseconds timeout()
{
    QMutexLocker lock(&mutex);
    return chosenTimeout;
}

void setTimeout(std::chrono::milliseconds value)
{
    QMutexLocker lock(&mutex);
    chosenTimeout = value;
}

Run run(const QStringList &arguments, const QByteArray &input, bool keepOutput)
{
    Run result;
    QProcess process;
    process.setProgram(program());
    process.setArguments(arguments);
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!keepOutput)
        process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(int(timeout().count()))) {
        // The command only: the arguments may name an account.
        qCInfo(lcKeychain) << "secret-tool could not be started";
        return result;
    }
    result.started = true;
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();

    QDeadlineTimer deadline(timeout());
    while (process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            result.timedOut = true;
            process.kill();
            process.waitForFinished(1000);
            qCInfo(lcKeychain) << "secret-tool did not answer in time and was stopped";
            return result;
        }
        const int slice = int(std::min<qint64>(deadline.remainingTime(), 100));
        if (!process.waitForReadyRead(slice))
            process.waitForFinished(slice);
        if (keepOutput)
            result.output += process.readAllStandardOutput();
    }
    if (keepOutput)
        result.output += process.readAllStandardOutput();
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

} // namespace SecretTool
