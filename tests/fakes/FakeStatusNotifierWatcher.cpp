#include "FakeStatusNotifierWatcher.h"

#include "app/DBusMenuExporter.h"

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString watcherName = u"org.kde.StatusNotifierWatcher"_s;
const QString watcherPath = u"/StatusNotifierWatcher"_s;
const QString itemInterface = u"org.kde.StatusNotifierItem"_s;

} // namespace

FakeStatusNotifierWatcher::FakeStatusNotifierWatcher()
    : m_bus(u"fake-sni-watcher-unused"_s)
{
    DBusMenuExporter::registerTypes();
}

FakeStatusNotifierWatcher::~FakeStatusNotifierWatcher()
{
    stop();
}

bool FakeStatusNotifierWatcher::start()
{
    stop();
    registrations.clear();
    itemProperties.clear();
    menuLines.clear();
    menuProperties.clear();
    static int generation = 0;
    m_connectionName = u"fake-sni-watcher-"_s + QString::number(++generation);
    m_bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName);
    if (!m_bus.isConnected())
        return false;
    m_itemWatcher = new QDBusServiceWatcher(QString(), m_bus, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_itemWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString &service) {
        const QString prefix = service + u'/';
        for (qsizetype i = items.size() - 1; i >= 0; --i) {
            if (items.at(i).startsWith(prefix)) {
                const QString item = items.takeAt(i);
                emit itemUnregistered(item);
                QDBusMessage signal = QDBusMessage::createSignal(watcherPath, watcherName,
                                                                 u"StatusNotifierItemUnregistered"_s);
                signal << item;
                m_bus.send(signal);
            }
        }
        m_itemWatcher->removeWatchedService(service);
    });
    // As recorded with status-notifier-watcher: the name is taken first, the
    // object appears a moment later; calls in between get UnknownObject.
    m_running = m_bus.registerService(watcherName);
    QTimer::singleShot(objectDelayMs, this, [this, run = m_connectionName] {
        if (run == m_connectionName)
            m_bus.registerVirtualObject(watcherPath, this);
    });
    return m_running;
}

void FakeStatusNotifierWatcher::stop()
{
    if (m_connectionName.isEmpty())
        return;
    delete m_itemWatcher;
    m_itemWatcher = nullptr;
    m_bus.unregisterService(watcherName);
    m_bus.unregisterObject(watcherPath);
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_connectionName.clear();
    m_running = false;
    items.clear();
}

QString FakeStatusNotifierWatcher::introspect(const QString &) const
{
    return u"<interface name=\"org.kde.StatusNotifierWatcher\">"
           "<method name=\"RegisterStatusNotifierItem\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
           "<method name=\"RegisterStatusNotifierHost\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
           "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
           "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
           "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
           "<signal name=\"StatusNotifierItemRegistered\"><arg type=\"s\"/></signal>"
           "<signal name=\"StatusNotifierItemUnregistered\"><arg type=\"s\"/></signal>"
           "<signal name=\"StatusNotifierHostRegistered\"/>"
           "<signal name=\"StatusNotifierHostUnregistered\"/>"
           "</interface>"_s;
}

bool FakeStatusNotifierWatcher::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    const QString member = message.member();
    if (member == u"RegisterStatusNotifierItem"_s && message.interface() == watcherName) {
        const QString argument = message.arguments().value(0).toString();
        registrations.append(argument);
        if (mode == Mode::Stall)
            return true; // never answers
        if (mode == Mode::Refuse) {
            connection.send(message.createErrorReply(u"org.freedesktop.DBus.Error.Failed"_s, u"refused"_s));
            return true;
        }
        const bool isPath = argument.startsWith(u'/');
        const QString service = isPath ? message.service() : argument;
        const QString path = isPath ? argument : u"/StatusNotifierItem"_s;
        connection.send(message.createReply());
        if (!items.contains(service + path))
            readItem(service, path, service + path);
        return true;
    }
    if (member == u"RegisterStatusNotifierHost"_s) {
        connection.send(message.createReply());
        return true;
    }
    if (message.interface() == u"org.freedesktop.DBus.Properties"_s && member == u"Get"_s) {
        const QString name = message.arguments().value(1).toString();
        QVariant value;
        if (name == u"RegisteredStatusNotifierItems"_s)
            value = items;
        else if (name == u"IsStatusNotifierHostRegistered"_s)
            value = true;
        else if (name == u"ProtocolVersion"_s)
            value = 0;
        connection.send(value.isValid() ? message.createReply(QVariant::fromValue(QDBusVariant(value)))
                                        : message.createErrorReply(u"org.freedesktop.DBus.Error.UnknownProperty"_s,
                                                                   name));
        return true;
    }
    return false;
}

void FakeStatusNotifierWatcher::readItem(const QString &service, const QString &path, const QString &id)
{
    QDBusMessage getAll = QDBusMessage::createMethodCall(service, path, u"org.freedesktop.DBus.Properties"_s,
                                                         u"GetAll"_s);
    getAll << itemInterface;
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(getAll), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, service, id, run = m_connectionName](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *call;
        // No such object: the watcher does not announce the item. An answer
        // to an earlier run of the watcher is no news to this one.
        if (reply.isError() || !m_running || run != m_connectionName)
            return;
        itemProperties = reply.value();
        items.append(id);
        if (m_itemWatcher)
            m_itemWatcher->addWatchedService(service);
        QDBusMessage signal = QDBusMessage::createSignal(watcherPath, watcherName, u"StatusNotifierItemRegistered"_s);
        signal << id;
        m_bus.send(signal);
        emit itemRegistered(id);
        m_lastService = service;
        m_lastMenuPath = qdbus_cast<QDBusObjectPath>(itemProperties.value(u"Menu"_s)).path();
        readMenu();
    });
}

void FakeStatusNotifierWatcher::readMenu()
{
    if (m_lastMenuPath.isEmpty())
        return;
    QDBusMessage getLayout = QDBusMessage::createMethodCall(m_lastService, m_lastMenuPath,
                                                            u"com.canonical.dbusmenu"_s, u"GetLayout"_s);
    getLayout << 0 << -1 << QStringList();
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(getLayout), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, run = m_connectionName](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<uint, DBusMenuLayoutItem> reply = *call;
        if (reply.isError() || run != m_connectionName)
            return;
        const DBusMenuLayoutItem root = reply.argumentAt<1>();
        menuLines.clear();
        menuProperties.clear();
        for (const DBusMenuLayoutItem &child : root.children) {
            menuProperties.insert(child.id, child.properties);
            menuLines.append(child.properties.value(u"type"_s).toString() == u"separator"_s
                                 ? u"-"_s
                                 : child.properties.value(u"label"_s).toString());
        }
        emit menuRead();
    });
}

void FakeStatusNotifierWatcher::click(int id)
{
    QDBusMessage event = QDBusMessage::createMethodCall(m_lastService, m_lastMenuPath, u"com.canonical.dbusmenu"_s,
                                                        u"Event"_s);
    event << id << u"clicked"_s << QVariant::fromValue(QDBusVariant(0)) << uint(0);
    m_bus.asyncCall(event);
}

void FakeStatusNotifierWatcher::reopenMenu()
{
    QDBusMessage aboutToShow = QDBusMessage::createMethodCall(m_lastService, m_lastMenuPath,
                                                              u"com.canonical.dbusmenu"_s, u"AboutToShow"_s);
    aboutToShow << 0;
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(aboutToShow), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        readMenu();
    });
}
