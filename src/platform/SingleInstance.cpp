#include "SingleInstance.h"

#include "shared/Log.h"

using namespace Qt::StringLiterals;

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

SingleInstance::SingleInstance(QString lockDirectory, QString display, QObject *parent)
    : QObject(parent)
    , m_bus(QString())
    , m_lockDirectory(std::move(lockDirectory))
    , m_display(std::move(display))
{
}

SingleInstance::~SingleInstance()
{
    if (m_registered) {
        m_bus.unregisterObject(QString::fromLatin1(objectPath));
        m_bus.unregisterService(QString::fromLatin1(serviceName));
    }
}

QString SingleInstance::defaultLockDirectory()
{
    // $XDG_RUNTIME_DIR, or a private folder Qt makes for the user.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString SingleInstance::lockPath() const
{
    QString name = m_display;
    for (QChar &c : name) {
        if (!c.isLetterOrNumber() && c != u'.' && c != u'-')
            c = u'_';
    }
    return QDir(m_lockDirectory).filePath(u"orvo-island-"_s + name + u".lock"_s);
}

bool SingleInstance::lock()
{
    if (!QDir().mkpath(m_lockDirectory))
        return false;
    m_lock = std::make_unique<QLockFile>(lockPath());
    // A lock left by a process that is gone is taken over at once.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    m_lock.reset();
    return false;
}

SingleInstance::Role SingleInstance::claim(const QStringList &urls, const QDBusConnection &bus,
                                           std::chrono::milliseconds timeout)
{
    m_bus = bus;
    const QString service = QString::fromLatin1(serviceName);
    const QString path = QString::fromLatin1(objectPath);
    if (m_bus.isConnected() && m_bus.registerObject(path, this, QDBusConnection::ExportAllSlots)) {
        const auto reply = m_bus.interface()->registerService(service, QDBusConnectionInterface::DontQueueService,
                                                              QDBusConnectionInterface::DontAllowReplacement);
        if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
            m_registered = true;
            if (lock())
                return Role::Primary;
            qCWarning(lcPlatform) << "another Orvo runs on this display without the session bus; ending";
            return Role::Refused;
        }
        m_bus.unregisterObject(path);
        if (reply.isValid())
            return handOver(urls, m_bus, timeout);
        qCWarning(lcPlatform) << "the session bus refused the name:" << reply.error().message();
    } else {
        qCWarning(lcPlatform) << "no session bus: later launches cannot hand their URLs over";
    }

    // Without the bus the lock file alone keeps one island per display.
    if (lock())
        return Role::Primary;
    qCWarning(lcPlatform) << "Orvo already runs on this display; without a session bus the URLs" << urls
                          << "cannot be handed over";
    return Role::Refused;
}

SingleInstance::Role SingleInstance::handOver(const QStringList &urls, const QDBusConnection &bus,
                                              std::chrono::milliseconds timeout)
{
    if (!bus.isConnected()) {
        qCWarning(lcPlatform) << "no session bus: the URLs" << urls << "cannot be handed over";
        return Role::Refused;
    }
    const QString service = QString::fromLatin1(serviceName);
    const QString path = QString::fromLatin1(objectPath);
    const QString interface = u"com.orvo.island.Application"_s;
    QDBusMessage call = urls.isEmpty() ? QDBusMessage::createMethodCall(service, path, interface, u"Reopen"_s)
                                       : QDBusMessage::createMethodCall(service, path, interface, u"Open"_s);
    if (!urls.isEmpty())
        call << urls;
    // Started by the bus only if it runs: never start an Orvo from here.
    call.setAutoStartService(false);
    const QDBusMessage answer = QDBusConnection(bus).call(call, QDBus::BlockWithGui, int(timeout.count()));
    if (answer.type() == QDBusMessage::ErrorMessage) {
        qCWarning(lcPlatform) << "the running Orvo did not take the request:" << answer.errorMessage();
        return Role::Refused;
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
