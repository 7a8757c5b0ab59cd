#pragma once

#include "services/devices/BluetoothSource.h"
#include "services/devices/DisplaySource.h"
#include "services/devices/DriveSource.h"
#include "services/devices/ExternalDrive.h"

// Sources of the devices service that give what the test sets.

class FakeBluetoothSource final : public BluetoothSource
{
    Q_OBJECT

public:
    QList<BluetoothDevice> devices;
    QHash<QString, int> hid;

    QList<BluetoothDevice> pairedDevices() const override { return devices; }
    QHash<QString, int> hidBatteries() const override { return hid; }
    void start() override {}

    void connectDevice(const BluetoothDevice &device)
    {
        devices.append(device);
        emit deviceConnected(device);
    }
    void disconnectDevice(const QString &address)
    {
        for (qsizetype i = 0; i < devices.size(); ++i) {
            if (devices.at(i).address == address) {
                const BluetoothDevice device = devices.takeAt(i);
                emit deviceDisconnected(device);
                return;
            }
        }
    }
};

class FakeDriveSource final : public DriveSource
{
    Q_OBJECT

public:
    // A mounted drive of 64 GB as the devices service lists it.
    static ExternalDrive drive(const QString &path, const QString &name, qint64 available)
    {
        ExternalDrive d;
        d.url = QUrl::fromLocalFile(path);
        d.name = name;
        d.total = 64'000'000'000;
        d.available = available;
        return d;
    }

    QList<VolumeInfo> volumes;
    bool ejectSucceeds = true;
    QStringList ejected;
    bool available = true;

    void readVolumes(std::function<void(QList<VolumeInfo>)> done) override { done(volumes); }
    void eject(const QString &mountPath, std::function<void(bool ok)> done) override
    {
        ejected << mountPath;
        done(ejectSucceeds);
    }
    void start() override {}
    bool isAvailable() const override { return available; }

    // UDisks2 leaves (or is found missing) and comes back, as UDisksSource
    // says it: no volumes while away, then a new list.
    void setAvailable(bool value)
    {
        available = value;
        if (!value)
            volumes.clear();
        emit volumesChanged();
    }

    void mount(const VolumeInfo &volume)
    {
        volumes.append(volume);
        emit volumeMounted(volume.mountPath);
    }
    void unmount(const QString &mountPath, const QString &name)
    {
        for (qsizetype i = 0; i < volumes.size(); ++i) {
            if (volumes.at(i).mountPath == mountPath)
                volumes.removeAt(i--);
        }
        emit volumeUnmounted(name);
    }
};

class FakeDisplaySource final : public DisplaySource
{
    Q_OBJECT

public:
    QList<ScreenInfo> list;

    QList<ScreenInfo> screens() const override { return list; }
    void start() override {}

    void setScreens(QList<ScreenInfo> screens)
    {
        list = std::move(screens);
        emit screensChanged();
    }
};
