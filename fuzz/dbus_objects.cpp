// What a service publishes through org.freedesktop.DBus.ObjectManager
// (UDisks2's drives, blocks and filesystems, BlueZ's devices): any peer that
// owns the name answers with any types. The input builds the answer to
// GetManagedObjects (a{oa{sa{sv}}}) with the objects, interfaces and
// properties these services publish, each value of its own type most of the
// time and of another one (or of another depth) otherwise, or an answer of
// another shape; the answer travels the bus's wire format (a connection to
// a peer in the same process) and is read as the mirror reads it. Checked:
// - an answer of another shape is refused; a{oa{sa{sv}}} is read whole,
//   every object, interface and property name as written, every value of
//   a basic type equal to the one written;
// - the same for InterfacesAdded's a{sa{sv}};
// - UDisks2's volumes: one per filesystem with a mount point that is not
//   hidden, at the first mount point written (its final NUL taken off),
//   named by its label when it has one, the root file system being "/";
// - BlueZ's devices: the name is the alias or else the name, connected
//   only when Connected is true, a battery level within 0 … 100.
#include "FuzzedInput.h"
#include "platform/ObjectManagerMirror.h"
#include "services/devices/BlueZSource.h"
#include "services/devices/UDisksSource.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusServer>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QFile>

#include <memory>

using fuzzinput::check;

using WrittenInterfaces = QMap<QString, QVariantMap>;
using WrittenObjects = QMap<QDBusObjectPath, WrittenInterfaces>;
Q_DECLARE_METATYPE(WrittenObjects)

namespace {

const QString blockInterface = u"org.freedesktop.UDisks2.Block"_qs;
const QString filesystemInterface = u"org.freedesktop.UDisks2.Filesystem"_qs;
const QString driveInterface = u"org.freedesktop.UDisks2.Drive"_qs;
const QString encryptedInterface = u"org.freedesktop.UDisks2.Encrypted"_qs;
const QString deviceInterface = u"org.bluez.Device1"_qs;
const QString batteryInterface = u"org.bluez.Battery1"_qs;

const QStringList paths{u"/org/freedesktop/UDisks2/block_devices/sda1"_qs,
                        u"/org/freedesktop/UDisks2/block_devices/sda2"_qs,
                        u"/org/freedesktop/UDisks2/block_devices/dm_2d0"_qs,
                        u"/org/freedesktop/UDisks2/drives/Disk_1"_qs,
                        u"/org/bluez/hci0/dev_AA_BB_CC_DD_EE_FF"_qs,
                        u"/org/bluez/hci0"_qs,
                        u"/"_qs};
const QStringList interfaceNames{blockInterface,    filesystemInterface, driveInterface,
                                 encryptedInterface, deviceInterface,     batteryInterface};
const QStringList propertyNames{u"MountPoints"_qs, u"IdLabel"_qs,      u"HintIgnore"_qs,          u"HintSystem"_qs,
                                u"Drive"_qs,       u"CryptoBackingDevice"_qs, u"Ejectable"_qs,   u"Removable"_qs,
                                u"MediaRemovable"_qs, u"Address"_qs,    u"Alias"_qs,               u"Name"_qs,
                                u"Connected"_qs,   u"Paired"_qs,        u"Class"_qs,               u"Icon"_qs,
                                u"Percentage"_qs};

// Text the bus carries: no NUL.
QString busText(fuzzinput::Bytes &in, qsizetype max)
{
    return in.text(max).remove(QChar(0));
}

// A name of the bus: letters, digits and underscores only.
QString busName(fuzzinput::Bytes &in)
{
    QString name;
    for (const char c : in.raw(12)) {
        if (std::isalnum(uchar(c)) || c == '_')
            name += QLatin1Char(c);
    }
    return name.isEmpty() ? u"x"_qs : name;
}

QByteArray mountPoint(fuzzinput::Bytes &in)
{
    static const QList<QByteArray> points{QByteArray("/media/user/KEY", 16), QByteArray("/", 2), QByteArray(),
                                          QByteArray("\0", 1), "/mnt/no-nul", QByteArray("/media/a\0b", 11)};
    return in.below(4) == 0 ? in.raw(24) : in.pick(points);
}

QVariant value(fuzzinput::Bytes &in, int depth);

// The value a property has, of its own type most of the time.
QVariant propertyValue(fuzzinput::Bytes &in, const QString &name)
{
    if (in.below(6) == 0)
        return value(in, 2);
    if (name == u"MountPoints") {
        QList<QByteArray> points;
        for (unsigned n = in.below(4); n > 0; --n)
            points.append(mountPoint(in));
        return QVariant::fromValue(points);
    }
    if (name == u"Drive" || name == u"CryptoBackingDevice")
        return QVariant::fromValue(QDBusObjectPath(in.pick(paths)));
    if (name == u"Class")
        return QVariant::fromValue(in.u32());
    if (name == u"Percentage")
        return QVariant::fromValue(uchar(in.byte()));
    if (name.startsWith(u"Hint") || name.endsWith(u"able") || name == u"Connected" || name == u"Paired")
        return in.flag();
    return in.flag() ? busText(in, 20) : QString();
}

QVariant value(fuzzinput::Bytes &in, int depth)
{
    switch (in.below(depth > 0 ? 14 : 11)) {
    case 0: return in.flag();
    case 1: return qint32(in.u32());
    case 2: return in.u32();
    case 3: return QVariant::fromValue(quint64(in.u32()) << 20);
    case 4: return in.number();
    case 5: return busText(in, 12);
    case 6: return in.raw(12);
    case 7: return QVariant::fromValue(uchar(in.byte()));
    case 8: return QVariant::fromValue(qint16(in.u32()));
    case 9: return QVariant::fromValue(QDBusObjectPath(in.pick(paths)));
    case 10: return QStringList{busText(in, 8), busText(in, 8)};
    case 11: return QVariant::fromValue(QDBusVariant(value(in, depth - 1)));
    case 12: {
        QVariantMap map;
        for (unsigned n = in.below(3); n > 0; --n)
            map.insert(in.flag() ? in.pick(propertyNames) : busText(in, 8), value(in, depth - 1));
        return map;
    }
    default: {
        QList<QByteArray> points;
        for (unsigned n = in.below(3); n > 0; --n)
            points.append(mountPoint(in));
        return QVariant::fromValue(points);
    }
    }
}

WrittenObjects objects(fuzzinput::Bytes &in)
{
    WrittenObjects written;
    for (unsigned n = in.below(6); n > 0 && !in.empty(); --n) {
        const QString path = in.below(8) == 0 ? u"/org/"_qs + busName(in) : in.pick(paths);
        WrittenInterfaces &interfaces = written[QDBusObjectPath(path)];
        for (unsigned k = 1 + in.below(3); k > 0 && !in.empty(); --k) {
            const QString interface = in.below(8) == 0 ? u"org."_qs + busName(in) : in.pick(interfaceNames);
            QVariantMap &properties = interfaces[interface];
            for (unsigned p = in.below(6); p > 0 && !in.empty(); --p) {
                const QString name = in.below(10) == 0 ? busName(in) : in.pick(propertyNames);
                properties.insert(name, propertyValue(in, name));
            }
        }
    }
    return written;
}

// What the peer answers next.
QList<QVariant> answer;

class Peer final : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        QDBusMessage reply = message.createReply(answer);
        return QDBusConnection(connection).send(reply);
    }
};

QDBusServer *server = nullptr;
std::unique_ptr<QDBusConnection> client;

QDBusMessage ask()
{
    const QDBusMessage call = QDBusMessage::createMethodCall(QString(), u"/org/freedesktop/UDisks2"_qs,
                                                             u"org.freedesktop.DBus.ObjectManager"_qs,
                                                             u"GetManagedObjects"_qs);
    QDBusPendingCall pending = client->asyncCall(call, 30'000);
    QDeadlineTimer deadline(60'000);
    while (!pending.isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    check(pending.isFinished());
    return pending.reply();
}

// A basic value read back as written (containers come as QDBusArgument).
void checkSame(const QVariant &written, const QVariant &read)
{
    if (written.metaType() == QMetaType::fromType<QDBusVariant>() || written.metaType() == QMetaType::fromType<QVariantMap>()
        || written.metaType() == QMetaType::fromType<QList<QByteArray>>()
        || written.metaType() == QMetaType::fromType<QStringList>())
        return;
    if (written.typeId() == QMetaType::Double && std::isnan(written.toDouble()))
        return;
    check(read == written);
}

void checkInterfaces(const WrittenInterfaces &written, const ObjectManagerMirror::Interfaces &read)
{
    check(read.keys() == written.keys());
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        const QVariantMap &properties = read.value(it.key());
        check(properties.keys() == it->keys());
        for (auto p = it->cbegin(); p != it->cend(); ++p)
            checkSame(p.value(), properties.value(p.key()));
    }
}

QString firstMountPoint(const QVariant &written)
{
    if (written.metaType() != QMetaType::fromType<QList<QByteArray>>())
        return {};
    for (QByteArray point : written.value<QList<QByteArray>>()) {
        if (point.endsWith('\0'))
            point.chop(1);
        if (!point.isEmpty())
            return QFile::decodeName(point);
    }
    return {};
}

void checkVolumes(const WrittenObjects &written, const ObjectManagerMirror::Objects &read)
{
    struct Expected {
        QString mountPath;
        QString label;
    };
    QList<Expected> expected;
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        if (!it->contains(filesystemInterface))
            continue;
        const QString point = firstMountPoint(it->value(filesystemInterface).value(u"MountPoints"_qs));
        const QVariant ignore = it->value(blockInterface).value(u"HintIgnore"_qs);
        if (point.isEmpty() || (ignore.typeId() == QMetaType::Bool && ignore.toBool()))
            continue;
        const QVariant label = it->value(blockInterface).value(u"IdLabel"_qs);
        expected.append({point, label.typeId() == QMetaType::QString ? label.toString() : QString()});
    }
    const QList<VolumeInfo> volumes = UDisksSource::volumesOf(read);
    check(volumes.size() == expected.size());
    QStringList wanted;
    QStringList got;
    for (const Expected &volume : std::as_const(expected))
        wanted.append(volume.mountPath + u'\n' + volume.label);
    for (const VolumeInfo &volume : volumes) {
        check(!volume.mountPath.isEmpty());
        check(volume.isRootFileSystem == (volume.mountPath == u"/"));
        got.append(volume.mountPath + u'\n' + volume.name.value_or(QString()));
    }
    wanted.sort();
    got.sort();
    check(wanted == got);
}

void checkDevices(const WrittenObjects &written, const ObjectManagerMirror::Objects &read)
{
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        const BluetoothDevice device = BlueZSource::deviceOf(*it);
        const QVariantMap properties = written.value(QDBusObjectPath(it.key())).value(deviceInterface);
        const QVariant alias = properties.value(u"Alias"_qs);
        const QVariant name = properties.value(u"Name"_qs);
        const QString aliasText = alias.typeId() == QMetaType::QString ? alias.toString() : QString();
        const QString nameText = name.typeId() == QMetaType::QString ? name.toString() : QString();
        check(device.name == (aliasText.isEmpty() ? nameText : aliasText));
        const QVariant connected = properties.value(u"Connected"_qs);
        check(device.connected == (connected.typeId() == QMetaType::Bool && connected.toBool()));
        for (const QVariant &level : device.batteryValues) {
            check(level.typeId() == QMetaType::Int);
            check(level.toInt() >= 0 && level.toInt() <= 100);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    qDBusRegisterMetaType<QList<QByteArray>>();
    qDBusRegisterMetaType<WrittenInterfaces>();
    qDBusRegisterMetaType<WrittenObjects>();
    server = new QDBusServer(u"unix:tmpdir=/tmp"_qs);
    check(server->isConnected());
    static Peer peer;
    QObject::connect(server, &QDBusServer::newConnection, [](const QDBusConnection &connection) {
        QDBusConnection(connection).registerVirtualObject(u"/"_qs, &peer, QDBusConnection::SubPath);
    });
    client = std::make_unique<QDBusConnection>(QDBusConnection::connectToPeer(server->address(), u"fuzz"_qs));
    QDeadlineTimer deadline(30'000);
    while (!client->isConnected() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    check(client->isConnected());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::Bytes in(data, size);
    switch (in.below(8)) {
    case 0: {
        // Another answer: nothing is read.
        answer = in.flag() ? QList<QVariant>{busText(in, 8)} : QList<QVariant>{QVariantMap(), busText(in, 8)};
        check(!ObjectManagerMirror::managedObjectsOf(ask()));
        return 0;
    }
    case 1: {
        // InterfacesAdded's a{sa{sv}}, or another type in its place.
        WrittenObjects written = objects(in);
        const WrittenInterfaces interfaces = written.isEmpty() ? WrittenInterfaces() : written.first();
        const bool right = in.below(4) != 0;
        answer = {right ? QVariant::fromValue(interfaces) : value(in, 2)};
        const QDBusMessage reply = ask();
        check(reply.type() == QDBusMessage::ReplyMessage);
        const std::optional<ObjectManagerMirror::Interfaces> read
            = ObjectManagerMirror::interfacesOf(reply.arguments().value(0));
        if (right) {
            check(read.has_value());
            checkInterfaces(interfaces, *read);
        }
        return 0;
    }
    default:
        break;
    }
    const WrittenObjects written = objects(in);
    answer = {QVariant::fromValue(written)};
    const std::optional<ObjectManagerMirror::Objects> read = ObjectManagerMirror::managedObjectsOf(ask());
    check(read.has_value());
    check(read->size() == written.size());
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        check(read->contains(it.key().path()));
        checkInterfaces(*it, read->value(it.key().path()));
    }
    checkVolumes(written, *read);
    checkDevices(written, *read);
    return 0;
}
