#include "KeyringLock.h"

#include "shared/Log.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

const QString service = QStringLiteral("org.freedesktop.secrets");
const QString servicePath = QStringLiteral("/org/freedesktop/secrets");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString collectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

QDBusMessage defaultAlias()
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, servicePath, serviceInterface, QStringLiteral("ReadAlias"));
    call << QStringLiteral("default");
    return call;
}

// Hears the signals of one watch; lives as long as its context.
class Listener : public QObject
{
    Q_OBJECT
public:
    Listener(QObject *context, std::function<void()> unlocked)
        : QObject(context)
        , m_unlocked(std::move(unlocked))
    {
    }

public slots:
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
    {
        const auto locked = changed.constFind(QStringLiteral("Locked"));
        if (interface == collectionInterface && locked != changed.cend() && !locked->toBool())
            m_unlocked();
    }

private:
    std::function<void()> m_unlocked;
};

} // namespace

SecretServiceLock::SecretServiceLock(const QDBusConnection &bus)
    : m_bus(bus)
{
}

bool SecretServiceLock::locked() const
{
    QDBusConnection bus = m_bus;
    if (!bus.isConnected())
        return false;
    const QDBusMessage alias = bus.call(defaultAlias(), QDBus::Block, 5000);
    if (alias.type() != QDBusMessage::ReplyMessage)
        return false;
    const QString path = alias.arguments().value(0).value<QDBusObjectPath>().path();
    if (path.isEmpty() || path == u"/")
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(service, path, propertiesInterface, QStringLiteral("Get"));
    get << collectionInterface << QStringLiteral("Locked");
    const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return false;
    return reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

void SecretServiceLock::requestUnlock()
{
    // ReadAlias, then Unlock, then the prompt the Unlock hands back: each
    // step waits for the previous one's answer without blocking.
    QDBusConnection bus = m_bus;
    auto *aliasWatch = new QDBusPendingCallWatcher(bus.asyncCall(defaultAlias(), 5000));
    QObject::connect(aliasWatch, &QDBusPendingCallWatcher::finished, [bus](QDBusPendingCallWatcher *alias) mutable {
        alias->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> collection = *alias;
        if (collection.isError() || collection.value().path() == u"/")
            return;
        QDBusMessage unlock
            = QDBusMessage::createMethodCall(service, servicePath, serviceInterface, QStringLiteral("Unlock"));
        unlock << QVariant::fromValue(QList<QDBusObjectPath>{collection.value()});
        // The prompt may wait for the user as long as they like.
        auto *unlockWatch = new QDBusPendingCallWatcher(bus.asyncCall(unlock, -1));
        QObject::connect(unlockWatch, &QDBusPendingCallWatcher::finished, [bus](QDBusPendingCallWatcher *answer) mutable {
            answer->deleteLater();
            const QDBusPendingReply<QList<QDBusObjectPath>, QDBusObjectPath> reply = *answer;
            if (reply.isError()) {
                qCInfo(lcKeychain) << "the keyring refused to unlock:" << reply.error().name();
                return;
            }
            const QString prompt = reply.argumentAt<1>().path();
            if (prompt.isEmpty() || prompt == u"/")
                return;
            QDBusMessage show = QDBusMessage::createMethodCall(service, prompt, QStringLiteral("org.freedesktop.Secret.Prompt"),
                                                               QStringLiteral("Prompt"));
            show << QString();
            bus.call(show, QDBus::NoBlock);
        });
    });
}

void SecretServiceLock::watch(QObject *context, std::function<void()> unlocked)
{
    auto *listener = new Listener(context, std::move(unlocked));
    m_bus.connect(service, QString(), propertiesInterface, QStringLiteral("PropertiesChanged"), listener,
                  SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

#include "KeyringLock.moc"
