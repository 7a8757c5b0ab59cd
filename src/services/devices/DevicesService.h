#pragma once

#include "services/devices/BluetoothDevice.h"
#include "services/devices/ExternalDisplay.h"
#include "services/devices/ExternalDrive.h"
#include "shared/KeyedListModel.h"
#include "shared/values/Peripheral.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QVariant>
#include <QtQmlIntegration>

#include <functional>
#include <memory>
#include <optional>

class BluetoothSource;
class DisplaySource;
class DriveSource;
struct VolumeInfo;

// What is attached: connected Bluetooth accessories with their batteries,
// mounted external volumes and external displays. Reads BlueZ, UPower and
// UDisks2 on the system bus and QGuiApplication's screens unless sources are
// handed in. Posts `peripheral`, `drive` and `display` island events. Lives
// on the main thread.
class DevicesService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by Services")
    // Roles key (the accessory's id), name, symbol, batteries, mainLevel.
    Q_PROPERTY(ValueListModel *peripherals READ peripheralModel CONSTANT)
    // Roles key (the mount point's URL as text), url, name, total, available.
    Q_PROPERTY(ValueListModel *drives READ driveModel CONSTANT)
    // Roles key (the display's id as text), name.
    Q_PROPERTY(ValueListModel *displays READ displayModel CONSTANT)
    // The first accessory that reports a battery; null when none does.
    Q_PROPERTY(QVariant batteryAccessory READ batteryAccessory NOTIFY peripheralsChanged)
    // The system's volume service (UDisks2) answers; without it the drives
    // are unknown, and `drives` empty.
    Q_PROPERTY(bool drivesAvailable READ drivesAvailable NOTIFY drivesAvailableChanged)

public:
    // The sources to read instead of the system's; those left empty are the
    // system's, made by start().
    struct Sources {
        std::unique_ptr<BluetoothSource> bluetooth;
        std::unique_ptr<DriveSource> drives;
        std::unique_ptr<DisplaySource> displays;
    };

    explicit DevicesService(QObject *parent = nullptr);
    explicit DevicesService(Sources sources, QObject *parent = nullptr);
    ~DevicesService() override;

    // Connected accessories, in the service's order.
    const QList<Peripheral> &peripherals() const { return m_peripherals; }
    const QList<ExternalDrive> &drives() const { return m_drives; }
    const QList<ExternalDisplay> &displays() const { return m_displays; }
    ValueListModel *peripheralModel() const { return m_peripheralModel; }
    ValueListModel *driveModel() const { return m_driveModel; }
    ValueListModel *displayModel() const { return m_displayModel; }
    QVariant batteryAccessory() const;
    bool drivesAvailable() const { return m_drivesAvailable; }

    // A list model of accessories, drives or displays as every view of them
    // keys it, with the roles they share (accessories: key, name, symbol;
    // drives: key, url, name; displays: key, name), then the view's `extra`.
    static KeyedListModel<Peripheral> *newPeripheralModel(QList<KeyedListModel<Peripheral>::Role> extra,
                                                          QObject *parent);
    static KeyedListModel<ExternalDrive> *newDriveModel(QList<KeyedListModel<ExternalDrive>::Role> extra,
                                                        QObject *parent);
    static KeyedListModel<ExternalDisplay> *newDisplayModel(QList<KeyedListModel<ExternalDisplay>::Role> extra,
                                                            QObject *parent);

    // Follows accessories, volumes and screens once started; later calls do
    // nothing.
    virtual void start();
    // Two demo accessories, one drive and one display; registers nothing.
    virtual void applyDemo();

    // Rebuilds the accessories and publishes them when they differ.
    void refreshPeripherals();
    // Rebuilds the drives (when the source answers) and publishes them when
    // they differ; `then` runs after.
    void refreshDrives(std::function<void()> then = {});
    // Unmounts and ejects the drive in the background; beeps when that fails.
    Q_INVOKABLE void eject(const QUrl &url);
    void eject(const ExternalDrive &drive);

    void setPeripherals(const QList<Peripheral> &peripherals);
    void setDrives(const QList<ExternalDrive> &drives);
    void setDisplays(const QList<ExternalDisplay> &displays);
    void setDrivesAvailable(bool available);

    // The accessory rules, without a system.
    static QList<Peripheral> peripheralsOf(const QList<BluetoothDevice> &paired, const QHash<QString, int> &hid);
    static std::optional<int> batteryValue(const BluetoothDevice &device, const QString &key);
    static QString symbol(const QString &name, const BluetoothDevice *device);
    // The drive rules: the drive a volume gives, or none when it is left out.
    static std::optional<ExternalDrive> driveOf(const VolumeInfo &volume);

    // Seconds after start() during which connections post no event.
    static constexpr int quietMs = 4000;
    static constexpr int firstRefreshMs = 2500;
    static constexpr int secondRefreshMs = 8000;
    static constexpr int pollMs = 60'000;

signals:
    void peripheralsChanged();
    void drivesChanged();
    void displaysChanged();
    void drivesAvailableChanged();
    // After any published property changed.
    void changed();

private:
    void deviceConnected(const BluetoothDevice &device);
    void deviceDisconnected(const BluetoothDevice &device);
    void volumeDidMount(const QString &mountPath);
    void volumeDidUnmount(const QString &name);
    void screensChanged();
    void refreshDisplays(bool announce);
    void schedulePoll();


    QList<Peripheral> m_peripherals;
    QList<ExternalDrive> m_drives;
    QList<ExternalDisplay> m_displays;
    KeyedListModel<Peripheral> *m_peripheralModel;
    KeyedListModel<ExternalDrive> *m_driveModel;
    KeyedListModel<ExternalDisplay> *m_displayModel;
    bool m_drivesAvailable = true;
    Sources m_sources;
    // The devices seen connecting, by address (a made-up key without one).
    QSet<QString> m_connected;
    bool m_started = false;
    QDateTime m_startDate;
    // Set on destruction: delayed work finds the service gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
