#include "BlueZSource.h"

#include <cmath>

namespace {

const QString service = QStringLiteral("org.bluez");
const QString deviceInterface = QStringLiteral("org.bluez.Device1");
const QString batteryInterface = QStringLiteral("org.bluez.Battery1");

using Interfaces = ObjectManagerMirror::Interfaces;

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
    , m_objects(new ObjectManagerMirror(bus, service, QStringLiteral("/"), {deviceInterface, batteryInterface}, this))
    , m_upower(new UPowerClient(bus, this))
{
    connect(m_objects, &ObjectManagerMirror::objectsChanged, this, &BlueZSource::announce);
}

BlueZSource::~BlueZSource() = default;

void BlueZSource::start()
{
    if (m_started)
        return;
    m_started = true;
    m_objects->start();
    m_upower->start();
}

QList<BluetoothDevice> BlueZSource::pairedDevices() const
{
    QList<BluetoothDevice> devices;
    for (const Interfaces &interfaces : m_objects->objects()) {
        if (isPaired(interfaces))
            devices.append(deviceOf(interfaces));
    }
    return devices;
}

QHash<QString, int> BlueZSource::hidBatteries() const
{
    return hidBatteriesOf(m_upower->devices());
}

QHash<QString, int> BlueZSource::hidBatteriesOf(const QList<UPowerClient::Device> &devices)
{
    // UPower's devices that are not the machine's own supply: mice,
    // keyboards, tablets, game controllers…
    QHash<QString, int> table;
    for (const UPowerClient::Device &device : devices) {
        const QVariantMap &properties = device.properties;
        const QVariant supply = properties.value(QStringLiteral("PowerSupply"));
        const QVariant model = properties.value(QStringLiteral("Model"));
        const QVariant percentage = properties.value(QStringLiteral("Percentage"));
        if ((supply.typeId() == QMetaType::Bool && supply.toBool()) || model.typeId() != QMetaType::QString
            || model.toString().isEmpty() || percentage.typeId() != QMetaType::Double)
            continue;
        // A level outside 0 … 100 (UPower's range) is no level; NaN fails
        // both comparisons.
        const double level = percentage.toDouble();
        if (!(level >= 0.0 && level <= 100.0))
            continue;
        table.insert(model.toString(), int(std::lround(level)));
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
    // A level beyond 100 is no level (Battery1 gives 0 … 100).
    if (percentage.typeId() == QMetaType::UChar && percentage.value<uchar>() <= 100)
        result.batteryValues.insert(QStringLiteral("batteryPercentSingle"), int(percentage.value<uchar>()));
    return result;
}

// Every change, the first answer included (all its connected devices are
// new), and BlueZ's return after a restart.
void BlueZSource::announce(const ObjectManagerMirror::Objects &before)
{
    const auto connectedDevices = [](const ObjectManagerMirror::Objects &all) {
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
    const QMap<QString, BluetoothDevice> was = connectedDevices(before);
    const QMap<QString, BluetoothDevice> now = connectedDevices(m_objects->objects());
    for (auto it = was.cbegin(); it != was.cend(); ++it) {
        if (!now.contains(it.key()))
            emit deviceDisconnected(it.value());
    }
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (!was.contains(it.key()))
            emit deviceConnected(it.value());
    }
}
