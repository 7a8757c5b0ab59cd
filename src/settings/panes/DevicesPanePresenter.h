#pragma once

#include "services/devices/ExternalDrive.h"
#include "shared/KeyedListModel.h"
#include "shared/values/Peripheral.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QtQmlIntegration>

class DevicesService;
class PowerService;
struct PowerState;

// What the devices pane shows and does besides its five switches: what the
// program sees now (the battery, the connected accessories, the mounted
// drives with their eject button, the external displays), following the
// services as they publish.
class DevicesPanePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DevicesService *devices READ devices WRITE setDevices NOTIFY devicesChanged)
    Q_PROPERTY(PowerService *power READ power WRITE setPower NOTIFY powerChanged)
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
    Q_PROPERTY(QString stateText READ stateText NOTIFY powerStateChanged)
    // In the service's order: roles key (the accessory's id), name, symbol,
    // value.
    Q_PROPERTY(ValueListModel *peripherals READ peripherals CONSTANT)
    // In the service's order: roles key, url, name, value (the free space).
    Q_PROPERTY(ValueListModel *drives READ drives CONSTANT)
    // The service's own model (roles key, the display's id, and name); null
    // without the service.
    Q_PROPERTY(ValueListModel *displays READ displays NOTIFY devicesChanged)

public:
    explicit DevicesPanePresenter(QObject *parent = nullptr);

    DevicesService *devices() const { return m_devices; }
    void setDevices(DevicesService *devices);
    PowerService *power() const { return m_power; }
    void setPower(PowerService *power);

    static QVariantMap texts();
    QString stateText() const;
    ValueListModel *peripherals() const { return m_peripherals; }
    ValueListModel *drives() const { return m_drives; }
    ValueListModel *displays() const;

    // Unmounts and ejects the drive mounted at `url`; it leaves the list when
    // the service reports it gone.
    Q_INVOKABLE void eject(const QUrl &url);

    // "87 % · En charge · pleine dans 34 min", or "Sur secteur".
    static QString stateText(const PowerState &state);
    // "Connecté", or each battery as "Gauche 80 %" joined with " · ".
    static QString peripheralValue(const Peripheral &peripheral);
    // "412 Go libres".
    static QString freeText(qint64 available);

signals:
    void devicesChanged();
    void powerChanged();
    void powerStateChanged();

private:
    void updatePeripherals();
    void updateDrives();

    QPointer<DevicesService> m_devices;
    QPointer<PowerService> m_power;
    KeyedListModel<Peripheral> *m_peripherals;
    KeyedListModel<ExternalDrive> *m_drives;
};
