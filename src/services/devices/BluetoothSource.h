#pragma once

#include "services/devices/BluetoothDevice.h"

#include <QHash>
#include <QList>
#include <QObject>

// Where the devices service reads the Bluetooth accessories and the battery
// levels that input devices report.
class BluetoothSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The paired devices, in the system's order (an empty list without one).
    virtual QList<BluetoothDevice> pairedDevices() const = 0;
    // Battery percentages of input devices by product name, as the system
    // gives them (no range check).
    virtual QHash<QString, int> hidBatteries() const = 0;
    // Starts listening: `deviceConnected` comes for every device that is
    // connected when the source first sees it, and for each new connection.
    virtual void start() = 0;

signals:
    void deviceConnected(const BluetoothDevice &device);
    void deviceDisconnected(const BluetoothDevice &device);
};
