#pragma once

#include "services/devices/ExternalDisplay.h"
#include "services/devices/ExternalDrive.h"
#include "services/devices/Peripheral.h"

#include <QList>
#include <QObject>
#include <QVariant>
#include <QtQmlIntegration>

// What is attached: connected Bluetooth accessories with their batteries,
// mounted external volumes and external displays. Lives on the main thread.
class DevicesService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by Services")
    Q_PROPERTY(QVariantList peripherals READ peripheralValues NOTIFY peripheralsChanged)
    Q_PROPERTY(QVariantList drives READ driveValues NOTIFY drivesChanged)
    Q_PROPERTY(QVariantList displays READ displayValues NOTIFY displaysChanged)

public:
    explicit DevicesService(QObject *parent = nullptr);

    // Connected accessories, in the service's order.
    const QList<Peripheral> &peripherals() const { return m_peripherals; }
    const QList<ExternalDrive> &drives() const { return m_drives; }
    const QList<ExternalDisplay> &displays() const { return m_displays; }

    // Follows accessories, volumes and screens once started; later calls do
    // nothing.
    virtual void start();
    // Two demo accessories, one drive and one display; registers nothing.
    virtual void applyDemo();

    void setPeripherals(const QList<Peripheral> &peripherals);
    void setDrives(const QList<ExternalDrive> &drives);
    void setDisplays(const QList<ExternalDisplay> &displays);

signals:
    void peripheralsChanged();
    void drivesChanged();
    void displaysChanged();
    // After any published property changed.
    void changed();

private:
    QVariantList peripheralValues() const;
    QVariantList driveValues() const;
    QVariantList displayValues() const;

    QList<Peripheral> m_peripherals;
    QList<ExternalDrive> m_drives;
    QList<ExternalDisplay> m_displays;
    bool m_started = false;
};
