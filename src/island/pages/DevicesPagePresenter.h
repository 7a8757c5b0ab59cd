#pragma once

#include "services/devices/DevicesService.h"
#include "services/power/PowerService.h"
#include "services/permissions/PermissionsCenter.h"
#include "shared/AppSettings.h"
#include "shared/KeyedListModel.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQmlIntegration>

// What the devices page draws, worked out from the power and devices
// services and the settings: the gauges (the machine first, then each
// accessory's batteries, six at most), the empty-state texts, and the drive
// and display capsules. Recomputed whenever one of them changes.
class DevicesPagePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PowerService *power READ power WRITE setPower NOTIFY inputsChanged)
    Q_PROPERTY(DevicesService *devices READ devices WRITE setDevices NOTIFY inputsChanged)
    Q_PROPERTY(AppSettings *settings READ settings WRITE setSettings NOTIFY inputsChanged)
    // Tells whether BlueZ is there at all (its Bluetooth state).
    Q_PROPERTY(PermissionsCenter *permissions READ permissions WRITE setPermissions NOTIFY inputsChanged)
    // The gauges; roles key, symbol, label, level, charging, tint.
    Q_PROPERTY(ValueListModel *tiles READ tiles CONSTANT)
    // Some accessory reports a battery: the status line goes under the gauges.
    Q_PROPERTY(bool accessoryBattery READ accessoryBattery NOTIFY updated)
    Q_PROPERTY(QString statusText READ statusText NOTIFY updated)
    // The empty-state block's second line.
    Q_PROPERTY(QString accessoryLine READ accessoryLine NOTIFY updated)
    // The drive capsules; roles key, url, name, shortName, free, tooltip.
    Q_PROPERTY(ValueListModel *driveCapsules READ driveCapsules CONSTANT)
    // The display capsules; roles key (the display's id), name, shortName.
    Q_PROPERTY(ValueListModel *displayCapsules READ displayCapsules CONSTANT)
    // Drives are shown but UDisks2 does not answer: a capsule says so.
    Q_PROPERTY(bool drivesUnavailable READ drivesUnavailable NOTIFY updated)

public:
    explicit DevicesPagePresenter(QObject *parent = nullptr);

    PowerService *power() const { return m_power; }
    void setPower(PowerService *power);
    DevicesService *devices() const { return m_devices; }
    void setDevices(DevicesService *devices);
    AppSettings *settings() const { return m_settings; }
    void setSettings(AppSettings *settings);
    PermissionsCenter *permissions() const { return m_permissions; }
    void setPermissions(PermissionsCenter *permissions);

    ValueListModel *tiles() const { return m_tiles; }
    bool accessoryBattery() const { return m_accessoryBattery; }
    QString statusText() const { return m_statusText; }
    QString accessoryLine() const { return m_accessoryLine; }
    ValueListModel *driveCapsules() const { return m_driveCapsules; }
    ValueListModel *displayCapsules() const { return m_displayCapsules; }
    bool drivesUnavailable() const { return m_drivesUnavailable; }

    // Ejects the drive mounted at `url` through the devices service.
    Q_INVOKABLE void eject(const QUrl &url) const;

    // A name of more than 16 user-perceived characters as its first 15 and "…".
    static QString shortName(const QString &name);
    // The machine's arc colour.
    static QColor machineTint(bool charging, bool pluggedIn, bool charged, bool lowPowerMode, int level);
    // An accessory's arc colour: green above 20 %, red at 20 % and below.
    static QColor accessoryTint(int level);

    static constexpr int maxTiles = 6;

signals:
    void inputsChanged();
    void updated();

private:
    // One gauge: the machine's battery or an accessory's.
    struct Gauge
    {
        QString key;
        QString symbol;
        QString label;
        int level = 0;
        bool charging = false;
        QColor tint;
    };
    void recompute();
    void watch(QObject *object);

    QPointer<PowerService> m_power;
    QPointer<DevicesService> m_devices;
    QPointer<AppSettings> m_settings;
    QPointer<PermissionsCenter> m_permissions;
    KeyedListModel<Gauge> *m_tiles;
    bool m_accessoryBattery = false;
    QString m_statusText;
    QString m_accessoryLine;
    KeyedListModel<ExternalDrive> *m_driveCapsules;
    KeyedListModel<ExternalDisplay> *m_displayCapsules;
    bool m_drivesUnavailable = false;
};
