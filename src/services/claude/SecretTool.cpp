#include "SecretTool.h"

#include "shared/Log.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QMutex>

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
    ChildProcess::Request request;
    request.program = program();
    request.arguments = arguments;
    request.input = input;
    request.keep = keep;
    request.timeout = timeout();
    request.maxKeptBytes = maxKeptBytes;
    const Run result = ChildProcess::run(request);
    // The command only: the arguments may name an account.
    if (!result.started)
        qCInfo(lcKeychain) << "secret-tool could not be started";
    else if (result.timedOut)
        qCInfo(lcKeychain) << "secret-tool did not answer in time and was stopped";
    return result;
}

} // namespace SecretTool
