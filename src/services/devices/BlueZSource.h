#pragma once

#include "services/devices/BluetoothSource.h"
#include "platform/ObjectManagerMirror.h"
#include "platform/UPowerClient.h"

#include <QDBusConnection>
#include <QMap>

// Bluetooth accessories from BlueZ (org.bluez: ObjectManager, Device1,
// Battery1) and the batteries of input devices from UPower, both on `bus`
// (the system bus in the program). BlueZ gives one battery per device, as
// "batteryPercentSingle". While BlueZ is gone there are no devices (those
// that were connected are announced gone); when it is back, its connected
// devices are announced.
class BlueZSource final : public BluetoothSource
{
    Q_OBJECT

public:
    explicit BlueZSource(const QDBusConnection &bus, QObject *parent = nullptr);
    ~BlueZSource() override;

    QList<BluetoothDevice> pairedDevices() const override;
    QHash<QString, int> hidBatteries() const override;
    void start() override;
    // BlueZ is on the bus and has answered.
    bool isLoaded() const { return m_objects->isLoaded(); }

    // The battery level of each of UPower's devices that is not a power
    // supply of the machine, by model name (levels outside 0 … 100 left out).
    static QHash<QString, int> hidBatteriesOf(const QList<UPowerClient::Device> &devices);
    // A device from its object's interfaces (Device1, Battery1).
    static BluetoothDevice deviceOf(const QMap<QString, QVariantMap> &interfaces);

private:
    // Announces the devices that connected or left since `before`.
    void announce(const ObjectManagerMirror::Objects &before);

    ObjectManagerMirror *m_objects;
    UPowerClient *m_upower;
    bool m_started = false;
};
