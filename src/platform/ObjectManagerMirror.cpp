#include "ObjectManagerMirror.h"

#include "platform/DBusCall.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>

namespace {

const QString objectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

ObjectManagerMirror::ObjectManagerMirror(const QDBusConnection &bus, const QString &service, const QString &root,
                                         const QStringList &followed, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_service(service)
    , m_root(root)
    , m_followed(followed)
{
}

void ObjectManagerMirror::start()
{
    if (m_started)
        return;
    m_started = true;
    m_bus.connect(m_service, m_root, objectManager, QStringLiteral("InterfacesAdded"), this,
                  SLOT(interfacesAdded(QDBusMessage)));
    m_bus.connect(m_service, m_root, objectManager, QStringLiteral("InterfacesRemoved"), this,
                  SLOT(interfacesRemoved(QDBusMessage)));
    m_bus.connect(m_service, QString(), propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                  SLOT(propertiesChanged(QDBusMessage)));
    auto *watcher = new QDBusServiceWatcher(
        m_service, m_bus, QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &ObjectManagerMirror::reload);
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, &ObjectManagerMirror::serviceGone);
    reload();
}

std::optional<ObjectManagerMirror::Interfaces> ObjectManagerMirror::interfacesOf(const QVariant &value)
{
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != u"a{sa{sv}}")
        return std::nullopt;
    Interfaces interfaces;
    argument >> interfaces;
    return interfaces;
}

std::optional<ObjectManagerMirror::Objects> ObjectManagerMirror::managedObjectsOf(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return std::nullopt;
    const QVariant value = reply.arguments().constFirst();
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != u"a{oa{sa{sv}}}")
        return std::nullopt;
    Objects objects;
    argument.beginMap();
    while (!argument.atEnd()) {
        QDBusObjectPath path;
        Interfaces interfaces;
        argument.beginMapEntry();
        argument >> path >> interfaces;
        argument.endMapEntry();
        objects.insert(path.path(), interfaces);
    }
    argument.endMap();
    return objects;
}

bool ObjectManagerMirror::deferWhileLoading()
{
    if (!m_loading && m_loaded)
        return false;
    m_again = true;
    if (!m_loading)
        reload();
    return true;
}

void ObjectManagerMirror::reload()
{
    if (m_loading) {
        m_again = true;
        return;
    }
    m_loading = true;
    m_again = false;
    const QDBusMessage call
        = QDBusMessage::createMethodCall(m_service, m_root, objectManager, QStringLiteral("GetManagedObjects"));
    DBusCall::send(m_bus, call, this, [this, generation = m_generation](const QDBusMessage &reply) {
        if (generation != m_generation)
            return;
        m_loading = false;
        // No answer (the service missing or gone mid-call): keep what we had.
        if (std::optional<Objects> objects = managedObjectsOf(reply))
            replace(std::move(*objects));
        else if (!m_again)
            emit readingFailed(reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage()
                                                                          : QStringLiteral("unexpected answer"));
        if (m_again)
            reload();
    });
}

void ObjectManagerMirror::serviceGone()
{
    ++m_generation;
    const bool wasReading = std::exchange(m_loading, false);
    m_again = false;
    const bool wasLoaded = std::exchange(m_loaded, false);
    if (!wasLoaded && m_objects.isEmpty()) {
        // The answer to a first reading will not come: say so, as for an
        // error, rather than leave the reader waiting.
        if (wasReading)
            emit readingFailed(QStringLiteral("the service left the bus"));
        return;
    }
    const Objects before = std::exchange(m_objects, {});
    emit objectsChanged(before, Change::ServiceGone);
}

void ObjectManagerMirror::interfacesAdded(const QDBusMessage &message)
{
    if (deferWhileLoading())
        return;
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 2 || arguments.at(0).userType() != qMetaTypeId<QDBusObjectPath>())
        return;
    const std::optional<Interfaces> added = interfacesOf(arguments.at(1));
    if (!added)
        return;
    Objects objects = m_objects;
    Interfaces &interfaces = objects[arguments.at(0).value<QDBusObjectPath>().path()];
    for (auto it = added->cbegin(); it != added->cend(); ++it)
        interfaces.insert(it.key(), it.value());
    replace(std::move(objects));
}

void ObjectManagerMirror::interfacesRemoved(const QDBusMessage &message)
{
    if (deferWhileLoading())
        return;
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 2 || arguments.at(0).userType() != qMetaTypeId<QDBusObjectPath>()
        || arguments.at(1).typeId() != QMetaType::QStringList)
        return;
    const QString path = arguments.at(0).value<QDBusObjectPath>().path();
    if (!m_objects.contains(path))
        return;
    Objects objects = m_objects;
    Interfaces &interfaces = objects[path];
    for (const QString &name : arguments.at(1).toStringList())
        interfaces.remove(name);
    if (interfaces.isEmpty())
        objects.remove(path);
    replace(std::move(objects));
}

void ObjectManagerMirror::propertiesChanged(const QDBusMessage &message)
{
    if (deferWhileLoading())
        return;
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2 || arguments.at(0).typeId() != QMetaType::QString)
        return;
    const QString interface = arguments.at(0).toString();
    if (!m_followed.isEmpty() && !m_followed.contains(interface))
        return;
    if (!m_objects.contains(message.path()))
        return;
    QVariantMap changed;
    if (arguments.at(1).typeId() == QMetaType::QVariantMap) {
        changed = arguments.at(1).toMap();
    } else if (arguments.at(1).userType() == qMetaTypeId<QDBusArgument>()) {
        const auto argument = arguments.at(1).value<QDBusArgument>();
        if (argument.currentSignature() != u"a{sv}")
            return;
        argument >> changed;
    }
    Objects objects = m_objects;
    QVariantMap &properties = objects[message.path()][interface];
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        properties.insert(it.key(), it.value());
    if (arguments.size() > 2 && arguments.at(2).typeId() == QMetaType::QStringList) {
        for (const QString &name : arguments.at(2).toStringList())
            properties.remove(name);
    }
    replace(std::move(objects));
}

void ObjectManagerMirror::replace(Objects objects)
{
    const Change change = m_loaded ? Change::Update : Change::FirstAnswer;
    m_loaded = true;
    const Objects before = std::exchange(m_objects, std::move(objects));
    emit objectsChanged(before, change);
}
