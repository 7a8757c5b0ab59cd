#include "DevicesPanePresenter.h"

#include "services/devices/DevicesService.h"
#include "services/power/PowerService.h"
#include "settings/panes/Watched.h"
#include "shared/Format.h"

using namespace Qt::StringLiterals;

DevicesPanePresenter::DevicesPanePresenter(QObject *parent)
    : QObject(parent)
{
}

void DevicesPanePresenter::setDevices(DevicesService *devices)
{
    if (!Watched::replace(this, m_devices, devices))
        return;
    if (devices) {
        connect(devices, &DevicesService::peripheralsChanged, this, &DevicesPanePresenter::peripheralsChanged);
        connect(devices, &DevicesService::drivesChanged, this, &DevicesPanePresenter::drivesChanged);
        connect(devices, &DevicesService::displaysChanged, this, &DevicesPanePresenter::displaysChanged);
    }
    emit devicesChanged();
    emit peripheralsChanged();
    emit drivesChanged();
    emit displaysChanged();
}

void DevicesPanePresenter::setPower(PowerService *power)
{
    if (!Watched::replace(this, m_power, power))
        return;
    if (power) {
        connect(power, &PowerService::stateChanged, this, &DevicesPanePresenter::powerStateChanged);
        connect(power, &PowerService::availableChanged, this, &DevicesPanePresenter::powerStateChanged);
    }
    emit powerChanged();
    emit powerStateChanged();
}

QVariantMap DevicesPanePresenter::texts()
{
    return {
        {u"header"_s,
         u"Batterie du PC quand il est branché, AirPods et accessoires connectés, disques et écrans externes."_s},
        {u"battery"_s, u"Batterie du PC"_s},
        {u"state"_s, u"État"_s},
        {u"chargingBanner"_s, u"Afficher la charge au branchement du câble"_s},
        {u"lowBatteryAlerts"_s, u"Alertes de batterie faible (20 % et 10 %)"_s},
        {u"accessories"_s, u"AirPods et accessoires"_s},
        {u"deviceBanners"_s, u"Bandeau à la connexion, avec les batteries"_s},
        {u"noAccessory"_s, u"Aucun accessoire Bluetooth connecté."_s},
        {u"noBluetooth"_s, u"Bluetooth indisponible."_s},
        {u"external"_s, u"Appareils externes"_s},
        {u"showDrives"_s, u"Disques et clés USB (avec bouton Éjecter)"_s},
        {u"showDisplays"_s, u"Écrans externes"_s},
        {u"eject"_s, u"Éjecter"_s},
        {u"noDrives"_s, u"Disques indisponibles."_s},
    };
}

QString DevicesPanePresenter::stateText(const PowerState &state)
{
    if (!state.hasBattery)
        return u"Sur secteur"_s;
    return QString::number(state.level) + u" % \u00b7 "_s + state.statusText();
}

QString DevicesPanePresenter::stateText() const
{
    // Without UPower the state is a stand-in: none is shown.
    if (m_power && !m_power->isAvailable())
        return u"Indisponible"_s;
    return stateText(m_power ? m_power->state() : PowerState{});
}

QString DevicesPanePresenter::peripheralValue(const Peripheral &peripheral)
{
    if (peripheral.batteries.isEmpty())
        return u"Connecté"_s;
    QStringList parts;
    for (const DeviceBattery &battery : peripheral.batteries)
        parts.append(battery.label + u' ' + QString::number(battery.level) + u" %"_s);
    return parts.join(u" \u00b7 "_s);
}

QString DevicesPanePresenter::freeText(qint64 available)
{
    return Format::byteCount(available) + u" libres"_s;
}

QVariantList DevicesPanePresenter::peripherals() const
{
    QVariantList rows;
    if (!m_devices)
        return rows;
    for (const Peripheral &peripheral : m_devices->peripherals()) {
        rows.append(QVariantMap{
            {u"id"_s, peripheral.id},
            {u"name"_s, peripheral.name},
            {u"symbol"_s, peripheral.symbol},
            {u"value"_s, peripheralValue(peripheral)},
        });
    }
    return rows;
}

QVariantList DevicesPanePresenter::drives() const
{
    QVariantList rows;
    if (!m_devices)
        return rows;
    for (const ExternalDrive &drive : m_devices->drives()) {
        rows.append(QVariantMap{
            {u"url"_s, drive.url},
            {u"name"_s, drive.name},
            {u"free"_s, freeText(drive.available)},
        });
    }
    return rows;
}

QVariantList DevicesPanePresenter::displays() const
{
    QVariantList rows;
    if (!m_devices)
        return rows;
    for (const ExternalDisplay &display : m_devices->displays())
        rows.append(QVariantMap{{u"id"_s, display.id}, {u"name"_s, display.name}});
    return rows;
}

void DevicesPanePresenter::eject(const QUrl &url)
{
    if (m_devices)
        m_devices->eject(url);
}
