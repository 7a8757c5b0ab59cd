#include "FakeKdeConnect.h"

#include <QDBusMessage>
#include <QFile>
#include <QUrl>

using namespace Qt::StringLiterals;

FakeKdeConnect::FakeKdeConnect()
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-kdeconnect"_s))
{
}

FakeKdeConnect::~FakeKdeConnect()
{
    stop();
    QDBusConnection::disconnectFromBus(u"fake-kdeconnect"_s);
}

bool FakeKdeConnect::start()
{
    if (!m_bus.registerVirtualObject(u"/modules/kdeconnect"_s, this, QDBusConnection::SubPath))
        return false;
    return m_bus.registerService(u"org.kde.kdeconnect"_s);
}

void FakeKdeConnect::stop()
{
    m_bus.unregisterService(u"org.kde.kdeconnect"_s);
    m_bus.unregisterObject(u"/modules/kdeconnect"_s, QDBusConnection::UnregisterTree);
}

QString FakeKdeConnect::introspect(const QString &) const
{
    return {};
}

bool FakeKdeConnect::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    const QString member = message.member();
    calls.append(member);
    if (mode == Mode::Stall)
        return true; // never answers
    const QString path = message.path();
    const QVariantList args = message.arguments();
    const QString devicesPrefix = u"/modules/kdeconnect/devices/"_s;

    if (member == u"devices"_s && path == u"/modules/kdeconnect"_s) {
        if (mode == Mode::WrongTypes) {
            connection.send(message.createReply(QVariant(42)));
            return true;
        }
        const bool onlyReachable = args.value(0).toBool();
        const bool onlyPaired = args.value(1).toBool();
        QStringList ids;
        for (const Device &device : std::as_const(devices)) {
            if ((!onlyReachable || device.reachable) && (!onlyPaired || device.paired))
                ids.append(device.id);
        }
        connection.send(message.createReply(ids));
        return true;
    }
    if (member == u"hasPlugin"_s && path.startsWith(devicesPrefix)) {
        const QString id = path.mid(devicesPrefix.size());
        for (const Device &device : std::as_const(devices)) {
            if (device.id == id) {
                connection.send(message.createReply(device.sharePlugin && args.value(0).toString() == u"kdeconnect_share"_s));
                return true;
            }
        }
        connection.send(message.createErrorReply(u"org.freedesktop.DBus.Error.UnknownObject"_s, u"no such device"_s));
        return true;
    }
    if (member == u"shareUrl"_s && path.startsWith(devicesPrefix) && path.endsWith(u"/share"_s)) {
        const QString id = path.mid(devicesPrefix.size()).chopped(6);
        const QString url = args.value(0).toString();
        if (mode == Mode::ShareFails) {
            connection.send(message.createErrorReply(u"org.freedesktop.DBus.Error.Failed"_s, u"cannot share"_s));
            return true;
        }
        shared.append({id, url});
        if (readsFiles) {
            QFile file(QUrl(url).toLocalFile());
            if (file.open(QIODevice::ReadOnly)) {
                file.readAll();
                file.close();
            }
        }
        connection.send(message.createReply());
        return true;
    }
    connection.send(message.createErrorReply(u"org.freedesktop.DBus.Error.UnknownMethod"_s, member));
    return true;
}
