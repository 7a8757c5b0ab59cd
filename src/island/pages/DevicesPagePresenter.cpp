#include "DevicesPagePresenter.h"

#include "design/Color.h"
#include "services/devices/DevicesService.h"
#include "services/power/PowerService.h"
#include "shared/AppSettings.h"
#include "shared/Format.h"

#include <QTextBoundaryFinder>

#include <cmath>

using namespace Qt::StringLiterals;

DevicesPagePresenter::DevicesPagePresenter(QObject *parent)
    : QObject(parent)
    , m_tiles(new KeyedListModel<Gauge>([](const Gauge &gauge) { return gauge.key; },
                                        {
                                            {"key", [](const Gauge &gauge) { return QVariant(gauge.key); }},
                                            {"symbol", [](const Gauge &gauge) { return QVariant(gauge.symbol); }},
                                            {"label", [](const Gauge &gauge) { return QVariant(gauge.label); }},
                                            {"level", [](const Gauge &gauge) { return QVariant(gauge.level); }},
                                            {"charging", [](const Gauge &gauge) { return QVariant(gauge.charging); }},
                                            {"tint", [](const Gauge &gauge) { return QVariant(gauge.tint); }},
                                        },
                                        this))
    , m_driveCapsules(DevicesService::newDriveModel(
          {
              {"shortName", [](const ExternalDrive &drive) { return QVariant(shortName(drive.name)); }},
              {"free", [](const ExternalDrive &drive) { return QVariant(QString(Format::byteCount(drive.available) + u" libres"_s)); }},
              {"tooltip", [](const ExternalDrive &drive) { return QVariant(QString(u"Éjecter "_s + drive.name)); }},
          },
          this))
    , m_displayCapsules(DevicesService::newDisplayModel(
          {
              {"shortName", [](const ExternalDisplay &display) { return QVariant(shortName(display.name)); }},
          },
          this))
{
    recompute();
}

void DevicesPagePresenter::setPower(PowerService *power)
{
    if (m_power == power)
        return;
    if (m_power)
        disconnect(m_power, nullptr, this, nullptr);
    m_power = power;
    if (power)
        connect(power, &PowerService::changed, this, &DevicesPagePresenter::recompute);
    emit inputsChanged();
    recompute();
}

void DevicesPagePresenter::setDevices(DevicesService *devices)
{
    if (m_devices == devices)
        return;
    if (m_devices)
        disconnect(m_devices, nullptr, this, nullptr);
    m_devices = devices;
    if (devices)
        connect(devices, &DevicesService::changed, this, &DevicesPagePresenter::recompute);
    emit inputsChanged();
    recompute();
}

void DevicesPagePresenter::setPermissions(PermissionsCenter *permissions)
{
    if (m_permissions == permissions)
        return;
    if (m_permissions)
        disconnect(m_permissions, nullptr, this, nullptr);
    m_permissions = permissions;
    if (permissions)
        connect(permissions, &PermissionsCenter::bluetoothChanged, this, &DevicesPagePresenter::recompute);
    emit inputsChanged();
    recompute();
}

void DevicesPagePresenter::setSettings(AppSettings *settings)
{
    if (m_settings == settings)
        return;
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (settings) {
        connect(settings, &AppSettings::showDrivesChanged, this, &DevicesPagePresenter::recompute);
        connect(settings, &AppSettings::showDisplaysChanged, this, &DevicesPagePresenter::recompute);
    }
    emit inputsChanged();
    recompute();
}

void DevicesPagePresenter::eject(const QUrl &url) const
{
    if (m_devices)
        m_devices->eject(url);
}

QString DevicesPagePresenter::shortName(const QString &name)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    int count = 0;
    qsizetype cut = -1;
    while (finder.toNextBoundary() != -1) {
        ++count;
        if (count == 15)
            cut = finder.position();
    }
    if (count <= 16)
        return name;
    return name.left(cut) + u'…';
}

QColor DevicesPagePresenter::machineTint(bool charging, bool pluggedIn, bool charged, bool lowPowerMode, int level)
{
    if (charging)
        return Color::systemGreenDark();
    if (pluggedIn && charged)
        return Color::systemGreenDark();
    if (lowPowerMode)
        return Color::systemYellowDark();
    if (level <= 20)
        return Color::systemRedDark();
    return Color::systemGreenDark();
}

QColor DevicesPagePresenter::accessoryTint(int level)
{
    return level > 20 ? Color::systemGreenDark() : Color::systemRedDark();
}

void DevicesPagePresenter::recompute()
{
    const PowerState state = m_power ? m_power->state() : PowerState{};
    const QList<Peripheral> peripherals = m_devices ? m_devices->peripherals() : QList<Peripheral>{};

    QList<Gauge> tiles;
    const auto tile = [&](const QString &id, const QString &symbol, const QString &label, int level, bool charging,
                          const QColor &tint) { tiles.append({id, symbol, label, level, charging, tint}); };
    if (state.hasBattery)
        tile(u"mac"_s, u"laptopcomputer"_s, u"Ordinateur"_s, state.level, state.isCharging,
             machineTint(state.isCharging, state.isPluggedIn, state.isCharged, state.lowPowerMode, state.level));
    bool accessoryBattery = false;
    QStringList names;
    for (const Peripheral &peripheral : peripherals) {
        names << peripheral.name;
        if (!peripheral.batteries.isEmpty())
            accessoryBattery = true;
        if (peripheral.batteries.size() >= 2) {
            for (const DeviceBattery &battery : peripheral.batteries)
                tile(peripheral.id + battery.label, battery.symbol, battery.label, battery.level, false,
                     accessoryTint(battery.level));
        } else if (peripheral.batteries.size() == 1) {
            const int level = peripheral.batteries.constFirst().level;
            tile(peripheral.id, peripheral.symbol, peripheral.name, level, false, accessoryTint(level));
        }
    }
    if (tiles.size() > maxTiles)
        tiles.resize(maxTiles);

    QList<ExternalDrive> drives;
    if (m_devices && m_settings && m_settings->showDrives())
        drives = m_devices->drives().mid(0, 2);
    QList<ExternalDisplay> displays;
    if (m_devices && m_settings && m_settings->showDisplays())
        displays = m_devices->displays().mid(0, 2);

    m_tiles->setItems(tiles);
    m_accessoryBattery = accessoryBattery;
    // Without UPower nothing is known of the power source: no status is
    // made up for it.
    m_statusText = m_power && !m_power->isAvailable() ? u"Alimentation indisponible"_s : state.statusText();
    m_drivesUnavailable = m_devices && m_settings && m_settings->showDrives() && !m_devices->drivesAvailable();
    // Without BlueZ nothing is known of accessories: saying none is
    // connected would be untrue.
    const bool noBluetooth = m_permissions && m_permissions->bluetooth() == PermissionsCenter::State::Unavailable;
    if (!peripherals.isEmpty())
        m_accessoryLine = names.join(u" · "_s);
    else if (noBluetooth)
        m_accessoryLine = u"Bluetooth indisponible."_s;
    else
        m_accessoryLine = u"Aucun accessoire Bluetooth connecté."_s;
    m_driveCapsules->setItems(drives);
    m_displayCapsules->setItems(displays);
    emit updated();
}
