#include "UDisksSource.h"

#include "platform/DBusCall.h"
#include "shared/MainQueue.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QThreadPool>

namespace {

const QString service = QStringLiteral("org.freedesktop.UDisks2");
const QString rootPath = QStringLiteral("/org/freedesktop/UDisks2");
const QString objectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString blockInterface = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString filesystemInterface = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString driveInterface = QStringLiteral("org.freedesktop.UDisks2.Drive");

using Interfaces = UDisksSource::Interfaces;

std::optional<bool> booleanOf(const QVariantMap &properties, const QString &key)
{
    const QVariant value = properties.value(key);
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

bool isTrue(const QVariantMap &properties, const QString &key)
{
    return booleanOf(properties, key).value_or(false);
}

// The first mount point of a filesystem ("aay", NUL-terminated); empty when
// it is not mounted or the value has another type.
QString mountPointOf(const QVariantMap &filesystem)
{
    const QVariant value = filesystem.value(QStringLiteral("MountPoints"));
    QList<QByteArray> points;
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentSignature() != u"aay")
            return {};
        argument >> points;
    } else if (value.userType() == qMetaTypeId<QList<QByteArray>>()) {
        points = value.value<QList<QByteArray>>();
    } else if (value.typeId() == QMetaType::QByteArrayList) {
        points = value.value<QByteArrayList>();
    }
    for (QByteArray point : points) {
        if (point.endsWith('\0'))
            point.chop(1);
        if (!point.isEmpty())
            return QFile::decodeName(point);
    }
    return {};
}

QString textOf(const QVariantMap &properties, const QString &key)
{
    const QVariant value = properties.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QString objectPathOf(const QVariantMap &properties, const QString &key)
{
    const QVariant value = properties.value(key);
    return value.userType() == qMetaTypeId<QDBusObjectPath>() ? value.value<QDBusObjectPath>().path() : QString();
}

std::optional<Interfaces> interfacesOf(const QVariant &value)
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

std::optional<QMap<QString, Interfaces>> managedObjectsOf(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return std::nullopt;
    const QVariant value = reply.arguments().constFirst();
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != u"a{oa{sa{sv}}}")
        return std::nullopt;
    QMap<QString, Interfaces> objects;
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

// Mount path → (object path, volume name) of every mounted filesystem.
struct Mounted {
    QString object;
    QString name;
};
QMap<QString, Mounted> mountedOf(const QMap<QString, Interfaces> &objects)
{
    QMap<QString, Mounted> mounted;
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        if (!it->contains(filesystemInterface))
            continue;
        const QString point = mountPointOf(it->value(filesystemInterface));
        if (point.isEmpty())
            continue;
        const QString label = textOf(it->value(blockInterface), QStringLiteral("IdLabel"));
        mounted.insert(point, {it.key(), label.isEmpty() ? QFileInfo(point).fileName() : label});
    }
    return mounted;
}

QDBusMessage withNoOptions(QDBusMessage message)
{
    message << QVariantMap();
    return message;
}

} // namespace

UDisksSource::UDisksSource(const QDBusConnection &bus, QObject *parent)
    : DriveSource(parent)
    , m_bus(bus)
    , m_sizes(new QThreadPool(this))
{
    // One reading at a time, so answers come back in order.
    m_sizes->setMaxThreadCount(1);
}

UDisksSource::~UDisksSource()
{
    m_sizes->waitForDone();
}

void UDisksSource::start()
{
    if (m_started)
        return;
    m_started = true;
    m_bus.connect(service, rootPath, objectManager, QStringLiteral("InterfacesAdded"), this,
                  SLOT(interfacesAdded(QDBusMessage)));
    m_bus.connect(service, rootPath, objectManager, QStringLiteral("InterfacesRemoved"), this,
                  SLOT(interfacesRemoved(QDBusMessage)));
    m_bus.connect(service, QString(), QStringLiteral("org.freedesktop.DBus.Properties"),
                  QStringLiteral("PropertiesChanged"), this, SLOT(propertiesChanged(QDBusMessage)));
    auto *watcher = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &UDisksSource::reload);
    reload();
}

QList<VolumeInfo> UDisksSource::volumesOf(const QMap<QString, Interfaces> &objects)
{
    QList<VolumeInfo> volumes;
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        if (!it->contains(filesystemInterface))
            continue;
        const QString point = mountPointOf(it->value(filesystemInterface));
        if (point.isEmpty())
            continue;
        const QVariantMap block = it->value(blockInterface);
        // Volumes UDisks2 asks desktops not to show.
        if (isTrue(block, QStringLiteral("HintIgnore")))
            continue;
        const QVariantMap drive = objects.value(objectPathOf(block, QStringLiteral("Drive"))).value(driveInterface);
        VolumeInfo volume;
        volume.mountPath = point;
        const QString label = textOf(block, QStringLiteral("IdLabel"));
        if (!label.isEmpty())
            volume.name = label;
        volume.isInternal = booleanOf(block, QStringLiteral("HintSystem"));
        volume.isEjectable = booleanOf(drive, QStringLiteral("Ejectable"));
        if (const std::optional<bool> removable = booleanOf(drive, QStringLiteral("Removable")))
            volume.isRemovable = *removable || isTrue(drive, QStringLiteral("MediaRemovable"));
        volume.isRootFileSystem = point == u"/";
        volume.isLocal = true;
        volumes.append(volume);
    }
    return volumes;
}

void UDisksSource::readVolumes(std::function<void(QList<VolumeInfo>)> done)
{
    QList<VolumeInfo> volumes = volumesOf(m_objects);
    m_sizes->start([volumes = std::move(volumes), done = std::move(done)]() mutable {
        for (VolumeInfo &volume : volumes) {
            const QStorageInfo storage(volume.mountPath);
            if (!storage.isValid() || !storage.isReady())
                continue;
            volume.total = storage.bytesTotal();
            volume.available = storage.bytesAvailable();
        }
        MainQueue::shared().post([volumes = std::move(volumes), done = std::move(done)] { done(volumes); });
    });
}

void UDisksSource::eject(const QString &mountPath, std::function<void(bool ok)> done)
{
    const QMap<QString, Mounted> mounted = mountedOf(m_objects);
    const auto found = mounted.constFind(mountPath);
    if (found == mounted.constEnd()) {
        done(false);
        return;
    }
    const QString drivePath = objectPathOf(m_objects.value(found->object).value(blockInterface), QStringLiteral("Drive"));
    const QVariantMap drive = m_objects.value(drivePath).value(driveInterface);
    QString method;
    if (isTrue(drive, QStringLiteral("Ejectable")))
        method = QStringLiteral("Eject");
    else if (isTrue(drive, QStringLiteral("CanPowerOff")))
        method = QStringLiteral("PowerOff");
    const QDBusMessage unmount = withNoOptions(
        QDBusMessage::createMethodCall(service, found->object, filesystemInterface, QStringLiteral("Unmount")));
    DBusCall::send(m_bus, unmount, this, [this, drivePath, method, done = std::move(done)](const QDBusMessage &reply) {
        if (reply.type() != QDBusMessage::ReplyMessage) {
            done(false);
            return;
        }
        if (method.isEmpty() || drivePath.isEmpty()) {
            done(true);
            return;
        }
        callDrive(drivePath, method, done);
    });
}

void UDisksSource::callDrive(const QString &path, const QString &method, std::function<void(bool ok)> done)
{
    const QDBusMessage call = withNoOptions(QDBusMessage::createMethodCall(service, path, driveInterface, method));
    DBusCall::send(m_bus, call, this, [done = std::move(done)](const QDBusMessage &reply) {
        done(reply.type() == QDBusMessage::ReplyMessage);
    });
}

// A signal that comes while a reading is on its way may be older or newer
// than that answer (replies are delivered later than signals): read again.
bool UDisksSource::deferWhileLoading()
{
    if (!m_loading && m_loaded)
        return false;
    m_again = true;
    if (!m_loading)
        reload();
    return true;
}

void UDisksSource::reload()
{
    if (m_loading) {
        m_again = true;
        return;
    }
    m_loading = true;
    m_again = false;
    const QDBusMessage call
        = QDBusMessage::createMethodCall(service, rootPath, objectManager, QStringLiteral("GetManagedObjects"));
    DBusCall::send(m_bus, call, this, [this](const QDBusMessage &reply) {
        m_loading = false;
        if (std::optional<QMap<QString, Interfaces>> objects = managedObjectsOf(reply))
            apply(std::move(*objects));
        if (m_again)
            reload();
    });
}

void UDisksSource::interfacesAdded(const QDBusMessage &message)
{
    if (deferWhileLoading())
        return;
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 2 || arguments.at(0).userType() != qMetaTypeId<QDBusObjectPath>())
        return;
    const std::optional<Interfaces> added = interfacesOf(arguments.at(1));
    if (!added)
        return;
    QMap<QString, Interfaces> objects = m_objects;
    Interfaces &interfaces = objects[arguments.at(0).value<QDBusObjectPath>().path()];
    for (auto it = added->cbegin(); it != added->cend(); ++it)
        interfaces.insert(it.key(), it.value());
    apply(std::move(objects));
}

void UDisksSource::interfacesRemoved(const QDBusMessage &message)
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
    QMap<QString, Interfaces> objects = m_objects;
    Interfaces &interfaces = objects[path];
    for (const QString &name : arguments.at(1).toStringList())
        interfaces.remove(name);
    if (interfaces.isEmpty())
        objects.remove(path);
    apply(std::move(objects));
}

void UDisksSource::propertiesChanged(const QDBusMessage &message)
{
    if (deferWhileLoading())
        return;
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2 || arguments.at(0).typeId() != QMetaType::QString || !m_objects.contains(message.path()))
        return;
    QVariantMap changed;
    if (arguments.at(1).typeId() == QMetaType::QVariantMap)
        changed = arguments.at(1).toMap();
    else if (arguments.at(1).userType() == qMetaTypeId<QDBusArgument>())
        arguments.at(1).value<QDBusArgument>() >> changed;
    QMap<QString, Interfaces> objects = m_objects;
    QVariantMap &properties = objects[message.path()][arguments.at(0).toString()];
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        properties.insert(it.key(), it.value());
    if (arguments.size() > 2 && arguments.at(2).typeId() == QMetaType::QStringList) {
        for (const QString &name : arguments.at(2).toStringList())
            properties.remove(name);
    }
    apply(std::move(objects));
}

void UDisksSource::apply(QMap<QString, Interfaces> objects)
{
    // What is mounted at the first answer was there before: no announcement.
    if (!m_loaded) {
        m_objects = std::move(objects);
        m_loaded = true;
        return;
    }
    const QMap<QString, Mounted> before = mountedOf(m_objects);
    m_objects = std::move(objects);
    const QMap<QString, Mounted> after = mountedOf(m_objects);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            emit volumeUnmounted(it->name);
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            emit volumeMounted(it.key());
    }
}
