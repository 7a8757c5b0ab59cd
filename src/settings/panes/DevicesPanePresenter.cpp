#include "DevicesPanePresenter.h"

#include "settings/panes/PaneTexts.h"
#include "services/devices/DevicesService.h"
#include "services/power/PowerService.h"
#include "settings/panes/Watched.h"
#include "shared/Format.h"

using namespace Qt::StringLiterals;

DevicesPanePresenter::DevicesPanePresenter(QObject *parent)
    : QObject(parent)
    , m_peripherals(DevicesService::newPeripheralModel(
          {
              {"value", [](const Peripheral &peripheral) { return QVariant(peripheralValue(peripheral)); }},
          },
          this))
    , m_drives(DevicesService::newDriveModel(
          {
              {"value", [](const ExternalDrive &drive) { return QVariant(freeText(drive.available)); }},
          },
          this))
{
}

void DevicesPanePresenter::setDevices(DevicesService *devices)
{
    if (!Watched::replace(this, m_devices, devices))
        return;
    if (devices) {
        connect(devices, &DevicesService::peripheralsChanged, this, &DevicesPanePresenter::updatePeripherals);
        connect(devices, &DevicesService::drivesChanged, this, &DevicesPanePresenter::updateDrives);
    }
    emit devicesChanged();
    updatePeripherals();
    updateDrives();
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
    return PaneTexts::with({
        {u"header"_s,
         u"Batterie du PC quand il est branché, AirPods et accessoires connectés, disques et écrans externes."_s},
        {u"battery"_s, u"Batterie du PC"_s},
        {u"state"_s, u"État"_s},
        {u"accessories"_s, u"AirPods et accessoires"_s},
        {u"noAccessory"_s, u"Aucun accessoire Bluetooth connecté."_s},
        {u"noBluetooth"_s, u"Bluetooth indisponible."_s},
        {u"external"_s, u"Appareils externes"_s},
        {u"eject"_s, u"Éjecter"_s},
        {u"noDrives"_s, u"Disques indisponibles."_s},
    });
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

void DevicesPanePresenter::updatePeripherals()
{
    m_peripherals->setItems(m_devices ? m_devices->peripherals() : QList<Peripheral>{});
}

void DevicesPanePresenter::updateDrives()
{
    m_drives->setItems(m_devices ? m_devices->drives() : QList<ExternalDrive>{});
}

ValueListModel *DevicesPanePresenter::displays() const
{
    return m_devices ? m_devices->displayModel() : nullptr;
}

void DevicesPanePresenter::eject(const QUrl &url)
{
    if (m_devices)
        m_devices->eject(url);
}
