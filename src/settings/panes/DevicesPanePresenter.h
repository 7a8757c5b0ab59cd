#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration>

class DevicesService;
class PowerService;
struct ExternalDrive;
struct Peripheral;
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
    // {id, name, symbol, value}, in the service's order.
    Q_PROPERTY(QVariantList peripherals READ peripherals NOTIFY peripheralsChanged)
    // {url, name, free}, in the service's order.
    Q_PROPERTY(QVariantList drives READ drives NOTIFY drivesChanged)
    // {id, name}, in the service's order.
    Q_PROPERTY(QVariantList displays READ displays NOTIFY displaysChanged)

public:
    explicit DevicesPanePresenter(QObject *parent = nullptr);

    DevicesService *devices() const { return m_devices; }
    void setDevices(DevicesService *devices);
    PowerService *power() const { return m_power; }
    void setPower(PowerService *power);

    static QVariantMap texts();
    QString stateText() const;
    QVariantList peripherals() const;
    QVariantList drives() const;
    QVariantList displays() const;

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
    void peripheralsChanged();
    void drivesChanged();
    void displaysChanged();

private:
    QPointer<DevicesService> m_devices;
    QPointer<PowerService> m_power;
};
