#include "SingleInstance.h"

#include "shared/Log.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <unistd.h>

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
    , m_bus(QString())
{
}

SingleInstance::~SingleInstance()
{
    if (m_registered) {
        m_bus.unregisterObject(QString::fromLatin1(objectPath));
        m_bus.unregisterService(QString::fromLatin1(serviceName));
    }
}

SingleInstance::Role SingleInstance::claim(const QStringList &urls, const QDBusConnection &bus)
{
    m_bus = bus;
    if (!m_bus.isConnected()) {
        qCWarning(lcPlatform) << "no session bus: running without the single-instance guard";
        return Role::Alone;
    }
    const QString service = QString::fromLatin1(serviceName);
    const QString path = QString::fromLatin1(objectPath);
    if (!m_bus.registerObject(path, this, QDBusConnection::ExportAllSlots)) {
        qCWarning(lcPlatform) << "cannot export the application object on the session bus";
        return Role::Alone;
    }
    auto *iface = m_bus.interface();
    const auto reply = iface->registerService(service, QDBusConnectionInterface::DontQueueService,
                                              QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_registered = true;
        return Role::Primary;
    }
    m_bus.unregisterObject(path);

    QDBusMessage call = urls.isEmpty()
        ? QDBusMessage::createMethodCall(service, path, QStringLiteral("com.orvo.island.Application"), QStringLiteral("Reopen"))
        : QDBusMessage::createMethodCall(service, path, QStringLiteral("com.orvo.island.Application"), QStringLiteral("Open"));
    if (!urls.isEmpty())
        call << urls;
    const QDBusMessage answer = m_bus.call(call, QDBus::BlockWithGui, 5000);
    if (answer.type() == QDBusMessage::ErrorMessage) {
        qCWarning(lcPlatform) << "the running Orvo did not answer:" << answer.errorMessage();
        return Role::Alone;
    }
    return Role::Forwarded;
}

QStringList SingleInstance::urlArguments(const QStringList &arguments)
{
    QStringList urls;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg.startsWith(u"veyra:") || arg.startsWith(u"orvo:"))
            urls.append(arg);
    }
    return urls;
}

bool SingleInstance::callerIsUs() const
{
    if (!calledFromDBus())
        return true;
    const auto uid = connection().interface()->serviceUid(message().service());
    if (uid.isValid() && uid.value() == ::getuid())
        return true;
    qCWarning(lcPlatform) << "ignored a request from another user on the session bus";
    return false;
}

void SingleInstance::Open(const QStringList &urls)
{
    if (callerIsUs())
        emit urlsReceived(urls);
}

void SingleInstance::Reopen()
{
    if (callerIsUs())
        emit reopenRequested();
}
