#include "FakeKdeConnect.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QFile>
#include <QMap>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QString root = u"/modules/kdeconnect"_s;
const QString devicesPrefix = u"/modules/kdeconnect/devices/"_s;

QString noSuchObject(const QString &path)
{
    return u"No such object path '"_s + path + u"'"_s;
}

} // namespace

FakeKdeConnect::FakeKdeConnect()
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-kdeconnect"_s))
{
    qDBusRegisterMetaType<QMap<QString, QString>>();
}

FakeKdeConnect::~FakeKdeConnect()
{
    stop();
    QDBusConnection::disconnectFromBus(u"fake-kdeconnect"_s);
}

bool FakeKdeConnect::start()
{
    if (!m_bus.registerVirtualObject(root, this, QDBusConnection::SubPath))
        return false;
    return m_bus.registerService(u"org.kde.kdeconnect"_s);
}

void FakeKdeConnect::stop()
{
    m_bus.unregisterService(u"org.kde.kdeconnect"_s);
    m_bus.unregisterObject(root, QDBusConnection::UnregisterTree);
}

QString FakeKdeConnect::introspect(const QString &) const
{
    return {};
}

const FakeKdeConnect::Device *FakeKdeConnect::device(const QString &id) const
{
    for (const Device &d : devices) {
        if (d.id == id)
            return &d;
    }
    return nullptr;
}

QList<const FakeKdeConnect::Device *> FakeKdeConnect::listed(const QVariantList &args) const
{
    const bool onlyReachable = args.value(0).toBool();
    const bool onlyPaired = args.value(1).toBool();
    // The daemon keeps its devices in a map by id.
    QMap<QString, const Device *> byId;
    for (const Device &d : devices) {
        if ((!onlyReachable || d.reachable) && (!onlyPaired || d.paired))
            byId.insert(d.id, &d);
    }
    return byId.values();
}

QVariantMap FakeKdeConnect::properties(const Device &d) const
{
    return {{u"name"_s, d.name},
            {u"type"_s, d.type},
            {u"isReachable"_s, d.reachable},
            {pairedPropertyIsPaired ? u"isPaired"_s : u"isTrusted"_s, d.paired},
            {u"statusIconName"_s, u"kdeconnect-tray"_s}};
}

bool FakeKdeConnect::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    const QString member = message.member();
    calls.append(member);
    if (mode == Mode::Stall)
        return true; // never answers
    const QString path = message.path();
    const QVariantList args = message.arguments();
    const QString interface = message.interface();

    if (path == root) {
        if (mode == Mode::WrongTypes && (member == u"devices"_s || member == u"deviceNames"_s)) {
            connection.send(message.createReply(QVariant(42)));
            return true;
        }
        if (member == u"devices"_s) {
            QStringList ids;
            for (const Device *d : listed(args))
                ids.append(d->id);
            connection.send(message.createReply(ids));
            return true;
        }
        if (member == u"deviceNames"_s) {
            QMap<QString, QString> names;
            for (const Device *d : listed(args))
                names.insert(d->id, d->name);
            connection.send(message.createReply(QVariant::fromValue(names)));
            return true;
        }
        connection.send(message.createErrorReply(u"org.freedesktop.DBus.Error.UnknownMethod"_s, member));
        return true;
    }

    if (!path.startsWith(devicesPrefix)) {
        connection.send(message.createErrorReply(u"org.freedesktop.DBus.Error.UnknownObject"_s, noSuchObject(path)));
        return true;
    }
    const QString rest = path.mid(devicesPrefix.size());
    const bool sharePath = rest.endsWith(u"/share"_s);
    const QString id = sharePath ? rest.chopped(6) : rest;
    const Device *d = device(id);
    // The share object exists only while the plugin is loaded.
    if (!d || id.contains(u'/') || (sharePath && !d->sharePlugin)) {
        connection.send(message.createErrorReply(u"org.freedesktop.DBus.Error.UnknownObject"_s, noSuchObject(path)));
        return true;
    }

    if (!sharePath) {
        if (member == u"hasPlugin"_s) {
            connection.send(message.createReply(d->sharePlugin && args.value(0).toString() == u"kdeconnect_share"_s));
            return true;
        }
        if (member == u"loadedPlugins"_s) {
            connection.send(message.createReply(d->sharePlugin ? QStringList{u"kdeconnect_share"_s} : QStringList{}));
            return true;
        }
        if (interface == u"org.freedesktop.DBus.Properties"_s && member == u"GetAll"_s) {
            connection.send(message.createReply(properties(*d)));
            return true;
        }
        if (interface == u"org.freedesktop.DBus.Properties"_s && member == u"Get"_s) {
            const QVariantMap all = properties(*d);
            const QString name = args.value(1).toString();
            if (!all.contains(name)) {
                connection.send(message.createErrorReply(u"org.freedesktop.DBus.Error.InvalidArgs"_s,
                                                         u"No such property '"_s + name + u"'"_s));
                return true;
            }
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(all.value(name)))));
            return true;
        }
        connection.send(message.createErrorReply(u"org.freedesktop.DBus.Error.UnknownMethod"_s, member));
        return true;
    }

    if (member == u"shareUrl"_s || member == u"shareUrls"_s) {
        if (mode == Mode::ShareFails) {
            connection.send(message.createErrorReply(u"org.freedesktop.DBus.Error.Failed"_s, u"cannot share"_s));
            return true;
        }
        const QStringList urls = member == u"shareUrl"_s ? QStringList{args.value(0).toString()} : args.value(0).toStringList();
        for (const QString &url : urls) {
            shared.append({id, url});
            if (readsFiles) {
                QFile file(QUrl(url).toLocalFile());
                if (file.open(QIODevice::ReadOnly)) {
                    file.readAll();
                    file.close();
                }
            }
        }
        connection.send(message.createReply());
        return true;
    }
    connection.send(message.createErrorReply(u"org.freedesktop.DBus.Error.UnknownMethod"_s, member));
    return true;
}
