#include "UDisksSource.h"

#include "platform/DBusCall.h"
#include "shared/Log.h"
#include "shared/MainQueue.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QThreadPool>

#include <utility>

namespace {

const QString service = QStringLiteral("org.freedesktop.UDisks2");
const QString rootPath = QStringLiteral("/org/freedesktop/UDisks2");
const QString blockInterface = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString filesystemInterface = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString driveInterface = QStringLiteral("org.freedesktop.UDisks2.Drive");
const QString encryptedInterface = QStringLiteral("org.freedesktop.UDisks2.Encrypted");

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

// A path property that points nowhere ("/" in UDisks2) reads as empty.
QString linkOf(const QVariantMap &block, const QString &key)
{
    const QString path = objectPathOf(block, key);
    return path == u"/" ? QString() : path;
}

// The encrypted partition whose cleartext volume `object` is; empty for
// any other block.
QString backingOf(const ObjectManagerMirror::Objects &objects, const QString &object)
{
    const QString backing = linkOf(objects.value(object).value(blockInterface), QStringLiteral("CryptoBackingDevice"));
    return backing == object ? QString() : backing;
}

// The drive a block lives on: its own, or for the cleartext volume of an
// encrypted partition (whose Drive is "/") the partition's.
QString driveOf(const ObjectManagerMirror::Objects &objects, const QString &object)
{
    const QString drive = linkOf(objects.value(object).value(blockInterface), QStringLiteral("Drive"));
    if (!drive.isEmpty())
        return drive;
    const QString backing = backingOf(objects, object);
    return backing.isEmpty() ? QString() : linkOf(objects.value(backing).value(blockInterface), QStringLiteral("Drive"));
}

// The unlocked volume of an encrypted partition; empty when it is locked
// (or `object` is not encrypted).
QString cleartextOf(const ObjectManagerMirror::Objects &objects, const QString &object)
{
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        if (it.key() != object && backingOf(objects, it.key()) == object)
            return it.key();
    }
    return {};
}

bool isMounted(const ObjectManagerMirror::Objects &objects, const QString &object)
{
    return !mountPointOf(objects.value(object).value(filesystemInterface)).isEmpty();
}

// Mount path → (object path, volume name) of every mounted filesystem.
struct Mounted {
    QString object;
    QString name;
};
QMap<QString, Mounted> mountedOf(const ObjectManagerMirror::Objects &objects)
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
    , m_objects(new ObjectManagerMirror(bus, service, rootPath, {}, this))
    , m_sizes(new QThreadPool(this))
{
    connect(m_objects, &ObjectManagerMirror::objectsChanged, this, &UDisksSource::announce);
    connect(m_objects, &ObjectManagerMirror::readingFailed, this, [this] {
        if (!std::exchange(m_available, false))
            return;
        qCInfo(lcServices) << "devices: UDisks2 does not answer; drives unavailable";
        emit volumesChanged();
    });
    // One reading at a time, so answers come back in order.
    m_sizes->setMaxThreadCount(1);
}

UDisksSource::~UDisksSource()
{
    m_sizes->waitForDone();
}

void UDisksSource::start()
{
    m_objects->start();
}

QList<VolumeInfo> UDisksSource::volumesOf(const ObjectManagerMirror::Objects &objects)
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
        const QVariantMap drive = objects.value(driveOf(objects, it.key())).value(driveInterface);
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
    QList<VolumeInfo> volumes = volumesOf(m_objects->objects());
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
    const ObjectManagerMirror::Objects &objects = m_objects->objects();
    const QMap<QString, Mounted> mounted = mountedOf(objects);
    const auto found = mounted.constFind(mountPath);
    if (found == mounted.constEnd()) {
        done(false);
        return;
    }
    const QString drivePath = driveOf(objects, found->object);
    const QVariantMap drive = objects.value(drivePath).value(driveInterface);
    QString method;
    if (isTrue(drive, QStringLiteral("Ejectable")))
        method = QStringLiteral("Eject");
    else if (isTrue(drive, QStringLiteral("CanPowerOff")))
        method = QStringLiteral("PowerOff");

    // UDisks2 refuses to let a drive go while one of its filesystems is
    // mounted or one of its encrypted partitions is unlocked: every mounted
    // filesystem is unmounted and every unlocked partition locked first (its
    // cleartext volume unmounted before it), the volume asked for leading.
    QList<Step> steps;
    const auto add = [&steps](Step step) {
        if (!steps.contains(step))
            steps.append(step);
    };
    const auto takeDown = [&](const QString &block) {
        if (isMounted(objects, block))
            add({Step::Unmount, block});
        const QString cleartext = cleartextOf(objects, block);
        if (cleartext.isEmpty())
            return;
        if (isMounted(objects, cleartext))
            add({Step::Unmount, cleartext});
        add({Step::Lock, block});
    };
    add({Step::Unmount, found->object});
    if (const QString backing = backingOf(objects, found->object); !backing.isEmpty())
        takeDown(backing);
    if (!method.isEmpty()) {
        for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
            if (linkOf(it->value(blockInterface), QStringLiteral("Drive")) == drivePath)
                takeDown(it.key());
        }
    }
    run(steps, [this, drivePath, method, done = std::move(done)](bool ok) {
        if (!ok || method.isEmpty()) {
            done(ok);
            return;
        }
        callDrive(drivePath, method, done);
    });
}

void UDisksSource::run(QList<Step> steps, std::function<void(bool ok)> done)
{
    if (steps.isEmpty()) {
        done(true);
        return;
    }
    const Step step = steps.takeFirst();
    const QDBusMessage call = withNoOptions(
        step.kind == Step::Unmount
            ? QDBusMessage::createMethodCall(service, step.object, filesystemInterface, QStringLiteral("Unmount"))
            : QDBusMessage::createMethodCall(service, step.object, encryptedInterface, QStringLiteral("Lock")));
    DBusCall::send(m_bus, call, this,
                   [this, steps = std::move(steps), done = std::move(done)](const QDBusMessage &reply) mutable {
                       if (reply.type() != QDBusMessage::ReplyMessage) {
                           done(false);
                           return;
                       }
                       run(std::move(steps), std::move(done));
                   });
}

void UDisksSource::callDrive(const QString &path, const QString &method, std::function<void(bool ok)> done)
{
    const QDBusMessage call = withNoOptions(QDBusMessage::createMethodCall(service, path, driveInterface, method));
    DBusCall::send(m_bus, call, this, [done = std::move(done)](const QDBusMessage &reply) {
        done(reply.type() == QDBusMessage::ReplyMessage);
    });
}

void UDisksSource::announce(const ObjectManagerMirror::Objects &before, ObjectManagerMirror::Change change)
{
    // What UDisks2 lists at its first answer was mounted before; when it
    // leaves, nothing is unmounted: no announcement, only a new list.
    const bool available = change != ObjectManagerMirror::Change::ServiceGone;
    if (std::exchange(m_available, available) != available)
        qCInfo(lcServices) << (available ? "devices: UDisks2 answers again" : "devices: UDisks2 left; drives unavailable");
    if (change != ObjectManagerMirror::Change::Update) {
        emit volumesChanged();
        return;
    }
    const QMap<QString, Mounted> was = mountedOf(before);
    const QMap<QString, Mounted> now = mountedOf(m_objects->objects());
    for (auto it = was.cbegin(); it != was.cend(); ++it) {
        if (!now.contains(it.key()))
            emit volumeUnmounted(it->name);
    }
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (!was.contains(it.key()))
            emit volumeMounted(it.key());
    }
}
