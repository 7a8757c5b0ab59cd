#include "SecretTool.h"

#include "shared/Log.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QMutex>
#include <QProcess>

namespace SecretTool {

namespace {
QMutex mutex;
QString chosenProgram = QStringLiteral("secret-tool");
std::chrono::milliseconds chosenTimeout{10'000};
std::function<bool()> chosenProbe;

const QString secretService = QStringLiteral("org.freedesktop.secrets");

bool busAnswer()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage owner = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("/org/freedesktop/DBus"),
                                                        QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("NameHasOwner"));
    owner << secretService;
    const QDBusMessage running = bus.call(owner, QDBus::Block, 2000);
    if (running.type() == QDBusMessage::ReplyMessage && running.arguments().value(0).toBool())
        return true;
    QDBusMessage list = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("ListActivatableNames"));
    const QDBusMessage startable = bus.call(list, QDBus::Block, 2000);
    return startable.type() == QDBusMessage::ReplyMessage
        && startable.arguments().value(0).toStringList().contains(secretService);
}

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

bool keyringReachable()
{
    std::function<bool()> probe;
    {
        QMutexLocker lock(&mutex);
        probe = chosenProbe;
    }
    const bool reachable = probe ? probe() : busAnswer();
    if (!reachable)
        qCInfo(lcKeychain) << "no Secret Service on the session bus: secret-tool not started";
    return reachable;
}

void setKeyringProbe(std::function<bool()> probe)
{
    QMutexLocker lock(&mutex);
    chosenProbe = std::move(probe);
}

Run run(const QStringList &arguments, const QByteArray &input, Keep keep)
{
    Run result;
    QProcess process;
    process.setProgram(program());
    process.setArguments(arguments);
    if (keep != Keep::Errors)
        process.setStandardErrorFile(QProcess::nullDevice());
    if (keep != Keep::Output)
        process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(keep == Keep::Errors ? QProcess::StandardError : QProcess::StandardOutput);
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

    const auto take = [&] {
        const QByteArray bytes = keep == Keep::Errors ? process.readAllStandardError()
                                                      : process.readAllStandardOutput();
        // A tool that prints without end is not kept in memory without end.
        result.kept += bytes.first(std::min(bytes.size(), maxKeptBytes - result.kept.size()));
    };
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
        if (keep != Keep::Nothing)
            take();
    }
    if (keep != Keep::Nothing)
        take();
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

} // namespace SecretTool
