#include "SecretTool.h"

#include "shared/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace {

const QString secretService = QStringLiteral("org.freedesktop.secrets");

QDBusMessage busCall(const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), method);
}

} // namespace

SecretTool::SecretTool(QString program, std::chrono::milliseconds timeout)
    : m_program(std::move(program))
    , m_timeout(timeout)
{
}

SecretTool::~SecretTool() = default;

bool SecretTool::keyringReachable() const
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bool reachable = false;
    if (bus.isConnected()) {
        QDBusMessage owner = busCall(QStringLiteral("NameHasOwner"));
        owner << secretService;
        const QDBusMessage running = bus.call(owner, QDBus::Block, 2000);
        reachable = running.type() == QDBusMessage::ReplyMessage && running.arguments().value(0).toBool();
        if (!reachable) {
            const QDBusMessage startable = bus.call(busCall(QStringLiteral("ListActivatableNames")), QDBus::Block, 2000);
            reachable = startable.type() == QDBusMessage::ReplyMessage
                && startable.arguments().value(0).toStringList().contains(secretService);
        }
    }
    if (!reachable)
        qCInfo(lcKeychain) << "no Secret Service on the session bus: secret-tool not started";
    return reachable;
}

SecretTool::Run SecretTool::run(const QStringList &arguments, const QByteArray &input, Keep keep) const
{
    ChildProcess::Request request;
    request.program = m_program;
    request.arguments = arguments;
    request.input = input;
    request.keep = keep;
    request.timeout = m_timeout;
    request.maxKeptBytes = maxKeptBytes;
    const Run result = ChildProcess::run(request);
    // The command only: the arguments may name an account.
    if (!result.started)
        qCInfo(lcKeychain) << "secret-tool could not be started";
    else if (result.timedOut)
        qCInfo(lcKeychain) << "secret-tool did not answer in time and was stopped";
    return result;
}
