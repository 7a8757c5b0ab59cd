#include "BlueZSource.h"

#include "platform/DBusCall.h"
#include "services/power/UPowerClient.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>

#include <cmath>

namespace {

const QString service = QStringLiteral("org.bluez");
const QString objectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString deviceInterface = QStringLiteral("org.bluez.Device1");
const QString batteryInterface = QStringLiteral("org.bluez.Battery1");

using Interfaces = QMap<QString, QVariantMap>;

// a{sa{sv}}; nothing for another signature.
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

// The a{oa{sa{sv}}} of GetManagedObjects; nothing for another answer.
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

QString textOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

bool isPaired(const Interfaces &interfaces)
{
    const QVariant paired = interfaces.value(deviceInterface).value(QStringLiteral("Paired"));
    return interfaces.contains(deviceInterface) && paired.typeId() == QMetaType::Bool && paired.toBool();
}

} // namespace

BlueZSource::BlueZSource(const QDBusConnection &bus, QObject *parent)
    : BluetoothSource(parent)
    , m_bus(bus)
    , m_upower(new UPowerClient(bus, this))
{
}

BlueZSource::~BlueZSource() = default;

void BlueZSource::start()
{
    if (m_started)
        return;
    m_started = true;
    m_bus.connect(service, QStringLiteral("/"), objectManager, QStringLiteral("InterfacesAdded"), this,
                  SLOT(interfacesAdded(QDBusMessage)));
    m_bus.connect(service, QStringLiteral("/"), objectManager, QStringLiteral("InterfacesRemoved"), this,
                  SLOT(interfacesRemoved(QDBusMessage)));
    m_bus.connect(service, QString(), QStringLiteral("org.freedesktop.DBus.Properties"),
                  QStringLiteral("PropertiesChanged"), this, SLOT(propertiesChanged(QDBusMessage)));
    auto *watcher = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &BlueZSource::reload);
    reload();
    m_upower->start();
}

QList<BluetoothDevice> BlueZSource::pairedDevices() const
{
    QList<BluetoothDevice> devices;
    for (const Interfaces &interfaces : m_objects) {
        if (isPaired(interfaces))
            devices.append(deviceOf(interfaces));
    }
    return devices;
}

QHash<QString, int> BlueZSource::hidBatteries() const
{
    // UPower's devices that are not the machine's own supply: mice,
    // keyboards, tablets, game controllers…
    QHash<QString, int> table;
    for (const UPowerClient::Device &device : m_upower->devices()) {
        const QVariantMap &properties = device.properties;
        const QVariant supply = properties.value(QStringLiteral("PowerSupply"));
        const QVariant model = properties.value(QStringLiteral("Model"));
        const QVariant percentage = properties.value(QStringLiteral("Percentage"));
        if ((supply.typeId() == QMetaType::Bool && supply.toBool()) || model.typeId() != QMetaType::QString
            || model.toString().isEmpty() || percentage.typeId() != QMetaType::Double
            || !std::isfinite(percentage.toDouble()) || std::abs(percentage.toDouble()) > 1e6)
            continue;
        table.insert(model.toString(), int(std::lround(percentage.toDouble())));
    }
    return table;
}

BluetoothDevice BlueZSource::deviceOf(const Interfaces &interfaces)
{
    const QVariantMap device = interfaces.value(deviceInterface);
    BluetoothDevice result;
    result.address = textOf(device.value(QStringLiteral("Address")));
    result.name = textOf(device.value(QStringLiteral("Alias")));
    if (result.name.isEmpty())
        result.name = textOf(device.value(QStringLiteral("Name")));
    const QVariant connected = device.value(QStringLiteral("Connected"));
    result.connected = connected.typeId() == QMetaType::Bool && connected.toBool();
    const QVariant deviceClass = device.value(QStringLiteral("Class"));
    if (deviceClass.typeId() == QMetaType::UInt)
        result.deviceClass = deviceClass.toUInt();
    result.icon = textOf(device.value(QStringLiteral("Icon")));
    const QVariant percentage = interfaces.value(batteryInterface).value(QStringLiteral("Percentage"));
    if (percentage.typeId() == QMetaType::UChar)
        result.batteryValues.insert(QStringLiteral("batteryPercentSingle"), int(percentage.value<uchar>()));
    return result;
}

// A signal that comes while a reading is on its way may be older or newer
// than that answer (replies are delivered later than signals): read again.
bool BlueZSource::deferWhileLoading()
{
    if (!m_loading && m_loaded)
        return false;
    m_again = true;
    if (!m_loading)
        reload();
    return true;
}

void BlueZSource::reload()
{
    if (m_loading) {
        m_again = true;
        return;
    }
    m_loading = true;
    m_again = false;
    const QDBusMessage call
        = QDBusMessage::createMethodCall(service, QStringLiteral("/"), objectManager, QStringLiteral("GetManagedObjects"));
    DBusCall::send(m_bus, call, this, [this](const QDBusMessage &reply) {
        m_loading = false;
        // No answer (BlueZ missing or gone mid-call): keep what we had.
        if (std::optional<QMap<QString, Interfaces>> objects = managedObjectsOf(reply)) {
            apply(std::move(*objects));
            m_loaded = true;
        }
        if (m_again)
            reload();
    });
}

void BlueZSource::interfacesAdded(const QDBusMessage &message)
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

void BlueZSource::interfacesRemoved(const QDBusMessage &message)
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

void BlueZSource::propertiesChanged(const QDBusMessage &message)
{
    if (deferWhileLoading())
        return;
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2 || arguments.at(0).typeId() != QMetaType::QString)
        return;
    const QString interface = arguments.at(0).toString();
    if (interface != deviceInterface && interface != batteryInterface)
        return;
    if (!m_objects.contains(message.path()))
        return;
    QVariantMap changed;
    if (arguments.at(1).typeId() == QMetaType::QVariantMap)
        changed = arguments.at(1).toMap();
    else if (arguments.at(1).userType() == qMetaTypeId<QDBusArgument>())
        arguments.at(1).value<QDBusArgument>() >> changed;
    QMap<QString, Interfaces> objects = m_objects;
    QVariantMap &properties = objects[message.path()][interface];
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        properties.insert(it.key(), it.value());
    if (arguments.size() > 2 && arguments.at(2).typeId() == QMetaType::QStringList) {
        for (const QString &name : arguments.at(2).toStringList())
            properties.remove(name);
    }
    apply(std::move(objects));
}

void BlueZSource::apply(QMap<QString, Interfaces> objects)
{
    const auto connectedDevices = [](const QMap<QString, Interfaces> &all) {
        QMap<QString, BluetoothDevice> connected;
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            if (!isPaired(it.value()))
                continue;
            const BluetoothDevice device = deviceOf(it.value());
            if (device.connected)
                connected.insert(it.key(), device);
        }
        return connected;
    };
    const QMap<QString, BluetoothDevice> before = connectedDevices(m_objects);
    m_objects = std::move(objects);
    const QMap<QString, BluetoothDevice> after = connectedDevices(m_objects);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            emit deviceDisconnected(it.value());
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            emit deviceConnected(it.value());
    }
}
