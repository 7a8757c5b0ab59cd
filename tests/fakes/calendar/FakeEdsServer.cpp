#include "FakeEdsServer.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QPointer>

using namespace Qt::StringLiterals;

const QString FakeEdsServer::registryName = u"org.gnome.evolution.dataserver.Sources5"_s;
const QString FakeEdsServer::factoryName = u"org.gnome.evolution.dataserver.Calendar8"_s;

namespace {

const QString sourceManagerPath = u"/org/gnome/evolution/dataserver/SourceManager"_s;
const QString sourceInterface = u"org.gnome.evolution.dataserver.Source"_s;
const QString objectManager = u"org.freedesktop.DBus.ObjectManager"_s;
const QString factoryPath = u"/org/gnome/evolution/dataserver/CalendarFactory"_s;
const QString factoryInterface = u"org.gnome.evolution.dataserver.CalendarFactory"_s;
const QString calendarPrefix = u"/org/gnome/evolution/dataserver/Subprocess/"_s;
const QString calendarInterface = u"org.gnome.evolution.dataserver.Calendar"_s;
const QString viewPrefix = u"/org/gnome/evolution/dataserver/CalendarView/"_s;
const QString viewInterface = u"org.gnome.evolution.dataserver.CalendarView"_s;

const QString unknownMethod = u"org.freedesktop.DBus.Error.UnknownMethod"_s;
const QString invalidArgs = u"org.freedesktop.DBus.Error.InvalidArgs"_s;
// GLib errors without a D-Bus name, as the server sends them.
const QString noSuchSource = u"org.gtk.GDBus.UnmappedGError.Quark._g_2dio_2derror_2dquark.Code1"_s;
const QString objectNotFound = u"org.gtk.GDBus.UnmappedGError.Quark._e_2dcal_2dclient_2derror_2dquark.Code1"_s;

using Interfaces = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, Interfaces>;

int connections = 0;

} // namespace

// Every object of one server's connection, handled on the fake's thread.
class FakeEdsServer::Objects final : public QDBusVirtualObject
{
public:
    Objects(FakeEdsServer *server, bool registry, QString connection)
        : m_server(server)
        , m_registry(registry)
        , m_connection(std::move(connection))
    {
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        QPointer<FakeEdsServer> server = m_server;
        const bool registry = m_registry;
        const QString connection = m_connection;
        QMetaObject::invokeMethod(
            server, [server, message, registry, connection] {
                // A call that came in on a connection since closed is lost
                // with it.
                if (server
                    && connection == (registry ? server->m_registryConnection : server->m_factoryConnection))
                    server->handle(message, registry);
            },
            Qt::QueuedConnection);
        return true;
    }

    QString introspect(const QString &) const override { return {}; }

private:
    FakeEdsServer *m_server;
    bool m_registry;
    QString m_connection;
};

FakeEdsServer::FakeEdsServer(QObject *parent)
    : QObject(parent)
{
    qDBusRegisterMetaType<Interfaces>();
    qDBusRegisterMetaType<ManagedObjects>();
}

FakeEdsServer::~FakeEdsServer()
{
    stopFactory();
    stopRegistry();
}

QString FakeEdsServer::calendarData(const QString &displayName, const QString &color, const QString &parent,
                                    bool enabled)
{
    QString data = u"\n[Data Source]\nDisplayName="_s + displayName + u"\nEnabled="_s
        + (enabled ? u"true"_s : u"false"_s) + u"\nParent="_s + parent + u"\n\n[Calendar]\nBackendName=local\n"_s;
    if (!color.isNull())
        data += u"Color="_s + color + u"\n"_s;
    return data + u"Selected=true\nOrder=0\n"_s;
}

QString FakeEdsServer::accountData(const QString &displayName)
{
    return u"\n[Data Source]\nDisplayName="_s + displayName + u"\nEnabled=true\nParent=\n"_s;
}

void FakeEdsServer::setSources(const QList<Source> &sources)
{
    m_sources = sources;
}

void FakeEdsServer::setEvents(const QString &uid, const QStringList &events)
{
    m_events.insert(uid, events);
}

void FakeEdsServer::setZone(const QString &uid, const QString &tzid, const QString &vtimezone)
{
    m_zones[uid].insert(tzid, vtimezone);
}

QDBusConnection FakeEdsServer::connection(bool registry) const
{
    return QDBusConnection(registry ? m_registryConnection : m_factoryConnection);
}

void FakeEdsServer::startRegistry()
{
    if (!m_registryConnection.isEmpty())
        return;
    m_registryConnection = u"fake-eds-registry-%1"_s.arg(++connections);
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_registryConnection);
    m_registryObjects = std::make_unique<Objects>(this, true, m_registryConnection);
    bus.registerVirtualObject(sourceManagerPath, m_registryObjects.get(), QDBusConnection::SubPath);
    bus.registerService(registryName);
}

void FakeEdsServer::startFactory()
{
    if (!m_factoryConnection.isEmpty())
        return;
    // A new process: new paths, nothing opened.
    ++m_instance;
    m_calendars.clear();
    m_views.clear();
    m_factoryConnection = u"fake-eds-factory-%1"_s.arg(++connections);
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_factoryConnection);
    m_factoryObjects = std::make_unique<Objects>(this, false, m_factoryConnection);
    bus.registerVirtualObject(u"/org/gnome/evolution/dataserver"_s, m_factoryObjects.get(), QDBusConnection::SubPath);
    bus.registerService(factoryName);
}

void FakeEdsServer::stopFactory()
{
    if (m_factoryConnection.isEmpty())
        return;
    QDBusConnection::disconnectFromBus(std::exchange(m_factoryConnection, QString()));
    m_factoryObjects.reset();
}

void FakeEdsServer::stopRegistry()
{
    if (m_registryConnection.isEmpty())
        return;
    QDBusConnection::disconnectFromBus(std::exchange(m_registryConnection, QString()));
    m_registryObjects.reset();
}

bool FakeEdsServer::factoryRunning() const
{
    return !m_factoryConnection.isEmpty();
}

void FakeEdsServer::misbehave(const QString &method, Misbehaviour misbehaviour, const QString &uid)
{
    m_misbehaviours.insert({method, uid}, misbehaviour);
}

void FakeEdsServer::behave()
{
    m_misbehaviours.clear();
}

QString FakeEdsServer::viewPath(const QString &uid) const
{
    QString found;
    for (auto view = m_views.cbegin(); view != m_views.cend(); ++view) {
        if (view->uid == uid && view->started)
            found = view.key();
    }
    return found;
}

bool FakeEdsServer::viewStarted(const QString &uid) const
{
    return !viewPath(uid).isEmpty();
}

void FakeEdsServer::emitViewSignal(const QString &uid, const QString &member, const QVariantList &arguments)
{
    QDBusMessage signal = QDBusMessage::createSignal(viewPath(uid), viewInterface, member);
    signal.setArguments(arguments);
    connection(false).send(signal);
}

int FakeEdsServer::callCount(const QString &method, const QString &uid) const
{
    const QString prefix = method + u' ' + uid;
    return int(std::count_if(m_calls.cbegin(), m_calls.cend(),
                             [&](const QString &call) { return call.startsWith(prefix); }));
}

void FakeEdsServer::handle(const QDBusMessage &message, bool registry)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return;
    if (registry)
        handleRegistry(message);
    else
        handleFactory(message);
}

bool FakeEdsServer::misbehaved(const QDBusMessage &message, const QString &uid, bool registry)
{
    QStringList arguments;
    for (const QVariant &argument : message.arguments())
        arguments.append(argument.toString());
    m_calls.append(message.member() + u' ' + uid + u' ' + arguments.join(u' '));
    emit called(message.member());

    auto found = m_misbehaviours.constFind({message.member(), uid});
    if (found == m_misbehaviours.cend())
        found = m_misbehaviours.constFind({message.member(), QString()});
    if (found == m_misbehaviours.cend())
        return false;
    switch (*found) {
    case Misbehaviour::Stall:
        m_stalled.append(message);
        break;
    case Misbehaviour::Leave:
        if (registry)
            stopRegistry();
        else
            stopFactory();
        break;
    case Misbehaviour::WrongTypes:
        if (message.member() == u"OpenCalendar")
            reply(message, {u"/org/gnome/evolution/dataserver/Subprocess/1/1"_s});
        else if (message.member() == u"GetTimezone")
            reply(message, {42});
        else
            reply(message, {u"BEGIN:VEVENT"_s}, registry);
        break;
    }
    return true;
}

void FakeEdsServer::reply(const QDBusMessage &message, const QVariantList &arguments, bool registry)
{
    connection(registry).send(message.createReply(arguments));
}

void FakeEdsServer::fail(const QDBusMessage &message, const QString &name, const QString &text, bool registry)
{
    connection(registry).send(message.createErrorReply(name, text));
}

QString FakeEdsServer::sourcePath(int index) const
{
    return sourceManagerPath + u"/Source_"_s + QString::number(index + 1);
}

QVariantMap FakeEdsServer::sourceProperties(const Source &source) const
{
    return {{u"UID"_s, source.uid}, {u"Data"_s, source.data}};
}

QDBusMessage FakeEdsServer::managedObjects(const QDBusMessage &call) const
{
    ManagedObjects objects;
    for (int index = 0; index < m_sources.size(); ++index)
        objects.insert(QDBusObjectPath(sourcePath(index)), {{sourceInterface, sourceProperties(m_sources.at(index))}});
    return call.createReply(QVariant::fromValue(objects));
}

void FakeEdsServer::handleRegistry(const QDBusMessage &message)
{
    if (misbehaved(message, QString(), true))
        return;
    if (message.path() == sourceManagerPath && message.interface() == objectManager
        && message.member() == u"GetManagedObjects") {
        connection(true).send(managedObjects(message));
        return;
    }
    fail(message, unknownMethod, u"No such method “%1”"_s.arg(message.member()), true);
}

void FakeEdsServer::handleFactory(const QDBusMessage &message)
{
    const QString path = message.path();
    if (path == factoryPath) {
        const QString uid = message.arguments().value(0).toString();
        if (message.member() != u"OpenCalendar" || message.interface() != factoryInterface) {
            misbehaved(message, QString(), false);
            fail(message, unknownMethod, u"No such method “%1”"_s.arg(message.member()));
            return;
        }
        if (misbehaved(message, uid, false))
            return;
        if (message.signature() != u"s") {
            fail(message, invalidArgs,
                 u"Type of message, “(%1)”, does not match expected type “(s)”"_s.arg(message.signature()));
            return;
        }
        const bool known = std::any_of(m_sources.cbegin(), m_sources.cend(),
                                       [&](const Source &source) { return source.uid == uid; });
        if (!known) {
            fail(message, noSuchSource, u"No such source for UID “%1”"_s.arg(uid));
            return;
        }
        const QString opened = calendarPrefix + QString::number(m_instance) + u'/' + QString::number(++m_next);
        m_calendars.insert(opened, {uid, true});
        reply(message, {opened, factoryName});
        return;
    }
    if (path.startsWith(calendarPrefix)) {
        const auto calendar = m_calendars.constFind(path);
        if (calendar == m_calendars.cend()) {
            misbehaved(message, QString(), false);
            fail(message, unknownMethod, u"Object does not exist at path “%1”"_s.arg(path));
            return;
        }
        if (!calendar->open || message.interface() != calendarInterface) {
            misbehaved(message, calendar->uid, false);
            fail(message, unknownMethod,
                 u"No such interface “%1” on object at path %2"_s.arg(message.interface(), path));
            return;
        }
        handleCalendar(message, calendar->uid);
        return;
    }
    if (path.startsWith(viewPrefix) && m_views.contains(path)) {
        handleView(message);
        return;
    }
    misbehaved(message, QString(), false);
    fail(message, unknownMethod, u"Object does not exist at path “%1”"_s.arg(path));
}

void FakeEdsServer::handleCalendar(const QDBusMessage &message, const QString &uid)
{
    if (misbehaved(message, uid, false))
        return;
    const QString member = message.member();
    const QString expected = member == u"Open" || member == u"Close" ? QString() : u"s"_s;
    const bool known = QStringList{u"Open"_s, u"Close"_s, u"GetObjectList"_s, u"GetTimezone"_s, u"GetView"_s}
                           .contains(member);
    if (!known) {
        fail(message, unknownMethod, u"No such method “%1”"_s.arg(member));
        return;
    }
    if (message.signature() != expected) {
        fail(message, invalidArgs,
             u"Type of message, “(%1)”, does not match expected type “(%2)”"_s.arg(message.signature(), expected));
        return;
    }
    if (member == u"Open") {
        // The backend's properties, as name and value in turn.
        reply(message, {QStringList{u"cache-dir"_s, u"'/tmp/calendar/"_s + uid + u"'"_s, u"online"_s, u"true"_s,
                                    u"revision"_s, u"'2026-12-18T01:59:46.576131Z(0)'"_s, u"writable"_s,
                                    u"true"_s}});
    } else if (member == u"Close") {
        m_calendars[message.path()].open = false;
        reply(message, {});
    } else if (member == u"GetObjectList") {
        // The query is not evaluated: every event of the calendar.
        reply(message, {m_events.value(uid)});
    } else if (member == u"GetTimezone") {
        const QString zone = m_zones.value(uid).value(message.arguments().constFirst().toString());
        if (zone.isEmpty())
            fail(message, objectNotFound, u"Could not retrieve calendar time zone: Object not found"_s);
        else
            reply(message, {zone});
    } else if (member == u"GetView") {
        const QString path = viewPrefix + QString::number(m_instance) + u'/' + QString::number(++m_next);
        m_views.insert(path, {uid, false});
        reply(message, {QVariant::fromValue(QDBusObjectPath(path))});
    }
}

void FakeEdsServer::handleView(const QDBusMessage &message)
{
    View &view = m_views[message.path()];
    if (misbehaved(message, view.uid, false))
        return;
    const QString member = message.member();
    if (member == u"SetFlags" && message.signature() == u"u") {
        reply(message, {});
    } else if (member == u"Start") {
        view.started = true;
        reply(message, {});
        // Nothing to tell at start (no initial notification asked): done.
        QDBusMessage complete = QDBusMessage::createSignal(message.path(), viewInterface, u"Complete"_s);
        complete << QString() << QString();
        connection(false).send(complete);
    } else if (member == u"Stop" || member == u"Dispose") {
        view.started = false;
        reply(message, {});
    } else {
        fail(message, unknownMethod, u"No such method “%1”"_s.arg(member));
    }
}
