#include "DevicesService.h"

#include "design/Symbol.h"
#include "platform/SystemSounds.h"
#include "services/devices/BlueZSource.h"
#include "services/devices/BluetoothSource.h"
#include "services/devices/DisplaySource.h"
#include "services/devices/DriveSource.h"
#include "services/devices/QtDisplaySource.h"
#include "services/devices/UDisksSource.h"
#include "shared/Clock.h"
#include "shared/EventBus.h"
#include "shared/MainQueue.h"
#include "shared/Published.h"

#include <QDBusConnection>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

QString safe(const char16_t *name, const char16_t *fallback)
{
    return Symbol::safe(QString::fromUtf16(name), QString::fromUtf16(fallback));
}

bool containsAny(const QString &text, std::initializer_list<const char16_t *> parts)
{
    return std::any_of(parts.begin(), parts.end(), [&](const char16_t *part) { return text.contains(QStringView(part)); });
}

} // namespace

DevicesService::DevicesService(QObject *parent)
    : DevicesService(Sources{}, parent)
{
}

DevicesService::DevicesService(Sources sources, QObject *parent)
    : QObject(parent)
    , m_sources(std::move(sources))
    , m_startDate(Clock::shared().now())
    , m_peripheralModel(newPeripheralModel(
          {
              {"batteries", [](const Peripheral &peripheral) { return QVariant(peripheral.batteryList()); }},
              {"mainLevel", [](const Peripheral &peripheral) { return peripheral.mainLevelValue(); }},
          },
          this))
    , m_driveModel(newDriveModel(
          {
              {"total", [](const ExternalDrive &drive) { return QVariant(drive.total); }},
              {"available", [](const ExternalDrive &drive) { return QVariant(drive.available); }},
          },
          this))
    , m_displayModel(newDisplayModel({}, this))
{
}

KeyedListModel<Peripheral> *DevicesService::newPeripheralModel(QList<KeyedListModel<Peripheral>::Role> extra,
                                                               QObject *parent)
{
    QList<KeyedListModel<Peripheral>::Role> roles{
        {"key", [](const Peripheral &peripheral) { return QVariant(peripheral.id); }},
        {"name", [](const Peripheral &peripheral) { return QVariant(peripheral.name); }},
        {"symbol", [](const Peripheral &peripheral) { return QVariant(peripheral.symbol); }},
    };
    roles.append(std::move(extra));
    return new KeyedListModel<Peripheral>([](const Peripheral &peripheral) { return peripheral.id; },
                                          std::move(roles), parent);
}

KeyedListModel<ExternalDrive> *DevicesService::newDriveModel(QList<KeyedListModel<ExternalDrive>::Role> extra,
                                                             QObject *parent)
{
    QList<KeyedListModel<ExternalDrive>::Role> roles{
        {"key", [](const ExternalDrive &drive) { return QVariant(drive.url.toString()); }},
        {"url", [](const ExternalDrive &drive) { return QVariant(drive.url); }},
        {"name", [](const ExternalDrive &drive) { return QVariant(drive.name); }},
    };
    roles.append(std::move(extra));
    return new KeyedListModel<ExternalDrive>([](const ExternalDrive &drive) { return drive.url.toString(); },
                                             std::move(roles), parent);
}

KeyedListModel<ExternalDisplay> *DevicesService::newDisplayModel(QList<KeyedListModel<ExternalDisplay>::Role> extra,
                                                                 QObject *parent)
{
    QList<KeyedListModel<ExternalDisplay>::Role> roles{
        {"key", [](const ExternalDisplay &display) { return QVariant(QString::number(display.id)); }},
        {"name", [](const ExternalDisplay &display) { return QVariant(display.name); }},
    };
    roles.append(std::move(extra));
    return new KeyedListModel<ExternalDisplay>(
        [](const ExternalDisplay &display) { return QString::number(display.id); }, std::move(roles), parent);
}

DevicesService::~DevicesService()
{
    *m_alive = false;
}

void DevicesService::start()
{
    if (m_started)
        return;
    m_started = true;
    m_startDate = Clock::shared().now();
    if (!m_sources.bluetooth)
        m_sources.bluetooth = std::make_unique<BlueZSource>(QDBusConnection::systemBus());
    if (!m_sources.drives)
        m_sources.drives = std::make_unique<UDisksSource>(QDBusConnection::systemBus());
    if (!m_sources.displays)
        m_sources.displays = std::make_unique<QtDisplaySource>();

    connect(m_sources.bluetooth.get(), &BluetoothSource::deviceConnected, this, &DevicesService::deviceConnected);
    connect(m_sources.bluetooth.get(), &BluetoothSource::deviceDisconnected, this, &DevicesService::deviceDisconnected);
    m_sources.bluetooth->start();
    refreshPeripherals();
    schedulePoll();

    connect(m_sources.drives.get(), &DriveSource::volumeMounted, this, &DevicesService::volumeDidMount);
    connect(m_sources.drives.get(), &DriveSource::volumeUnmounted, this, &DevicesService::volumeDidUnmount);
    connect(m_sources.drives.get(), &DriveSource::volumesChanged, this, [this] {
        setDrivesAvailable(m_sources.drives->isAvailable());
        refreshDrives();
    });
    m_sources.drives->start();
    setDrivesAvailable(m_sources.drives->isAvailable());
    refreshDrives();

    connect(m_sources.displays.get(), &DisplaySource::screensChanged, this, &DevicesService::screensChanged);
    m_sources.displays->start();
    refreshDisplays(false);
}

void DevicesService::schedulePoll()
{
    std::weak_ptr<bool> alive = m_alive;
    MainQueue::shared().schedule(std::chrono::milliseconds(pollMs), [this, alive] {
        if (!alive.lock())
            return;
        refreshPeripherals();
        schedulePoll();
    });
}

// Accessories.

std::optional<int> DevicesService::batteryValue(const BluetoothDevice &device, const QString &key)
{
    const QVariant value = device.batteryValues.value(key);
    bool ok = false;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double: {
        const double number = value.toDouble(&ok);
        if (!ok || !(number >= 1 && number < 101))
            return std::nullopt;
        const int level = int(number);
        if (level < 1 || level > 100)
            return std::nullopt;
        return level;
    }
    default:
        return std::nullopt;
    }
}

QString DevicesService::symbol(const QString &name, const BluetoothDevice *device)
{
    const QString lower = name.toLower();
    if (lower.contains(u"airpods max"))
        return safe(u"airpodsmax", u"headphones");
    if (lower.contains(u"airpods pro"))
        return safe(u"airpodspro", u"earbuds");
    if (lower.contains(u"airpods"))
        return safe(u"airpods", u"earbuds");
    if (lower.contains(u"beats"))
        return safe(u"beats.headphones", u"headphones");
    if (containsAny(lower, {u"keyboard", u"clavier"}))
        return QStringLiteral("keyboard.fill");
    if (containsAny(lower, {u"mouse", u"souris"}))
        return safe(u"magicmouse.fill", u"computermouse.fill");
    if (lower.contains(u"trackpad"))
        return safe(u"rectangle.and.hand.point.up.left.fill", u"hand.point.up.left.fill");
    if (containsAny(lower, {u"controller", u"manette", u"dualsense", u"xbox"}))
        return QStringLiteral("gamecontroller.fill");
    if (lower.contains(u"iphone"))
        return QStringLiteral("iphone");
    if (lower.contains(u"watch"))
        return QStringLiteral("applewatch");
    if (device && device->isAudio())
        return QStringLiteral("headphones");
    return QStringLiteral("wave.3.right");
}

QList<Peripheral> DevicesService::peripheralsOf(const QList<BluetoothDevice> &paired, const QHash<QString, int> &hid)
{
    QList<Peripheral> records;
    for (const BluetoothDevice &device : paired) {
        if (!device.connected)
            continue;
        Peripheral record;
        record.name = device.name.isEmpty() ? QStringLiteral("Appareil Bluetooth") : device.name;
        record.id = device.address.isEmpty() ? record.name : device.address;
        record.symbol = symbol(record.name, &device);
        const std::optional<int> left = batteryValue(device, QStringLiteral("batteryPercentLeft"));
        const std::optional<int> right = batteryValue(device, QStringLiteral("batteryPercentRight"));
        const std::optional<int> chargingCase = batteryValue(device, QStringLiteral("batteryPercentCase"));
        const std::optional<int> single = batteryValue(device, QStringLiteral("batteryPercentSingle"));
        const bool pro = record.name.toLower().contains(u"pro");
        if (left)
            record.batteries.append({QStringLiteral("Gauche"), *left,
                                     pro ? safe(u"airpodpro.left", u"earbuds") : safe(u"airpod.left", u"earbuds")});
        if (right)
            record.batteries.append({QStringLiteral("Droite"), *right,
                                     pro ? safe(u"airpodpro.right", u"earbuds") : safe(u"airpod.right", u"earbuds")});
        if (chargingCase)
            record.batteries.append({QStringLiteral("Boîtier"), *chargingCase,
                                     pro ? safe(u"airpodspro.chargingcase.wireless.fill", u"case.fill")
                                         : safe(u"airpods.chargingcase.fill", u"case.fill")});
        if (!left && !right && !chargingCase) {
            if (single)
                record.batteries.append({QStringLiteral("Batterie"), *single, record.symbol});
            else if (const auto found = hid.constFind(record.name); found != hid.constEnd())
                record.batteries.append({QStringLiteral("Batterie"), found.value(), record.symbol});
        }
        records.append(record);
    }
    std::stable_sort(records.begin(), records.end(), [](const Peripheral &a, const Peripheral &b) {
        const bool aHas = !a.batteries.isEmpty();
        const bool bHas = !b.batteries.isEmpty();
        if (aHas != bHas)
            return aHas;
        return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    });
    return records;
}

void DevicesService::refreshPeripherals()
{
    if (!m_sources.bluetooth)
        return;
    setPeripherals(peripheralsOf(m_sources.bluetooth->pairedDevices(), m_sources.bluetooth->hidBatteries()));
}

void DevicesService::deviceConnected(const BluetoothDevice &device)
{
    const QString key = device.address.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                                 : device.address;
    m_connected.insert(key);
    const bool announce = m_startDate.msecsTo(Clock::shared().now()) > quietMs;
    std::weak_ptr<bool> alive = m_alive;
    MainQueue::shared().schedule(std::chrono::milliseconds(firstRefreshMs), [this, alive, key, announce] {
        if (!alive.lock())
            return;
        refreshPeripherals();
        if (!announce)
            return;
        const auto found = std::find_if(m_peripherals.cbegin(), m_peripherals.cend(),
                                        [&](const Peripheral &peripheral) { return peripheral.id == key; });
        if (found != m_peripherals.cend())
            EventBus::shared().post(IslandEvent::Peripheral{*found, true});
    });
    MainQueue::shared().schedule(std::chrono::milliseconds(secondRefreshMs), [this, alive] {
        if (alive.lock())
            refreshPeripherals();
    });
}

void DevicesService::deviceDisconnected(const BluetoothDevice &device)
{
    const QString key = device.address;
    // Only a device seen connecting has a disconnection to report.
    if (!m_connected.remove(key)) {
        refreshPeripherals();
        return;
    }
    const auto found = std::find_if(m_peripherals.cbegin(), m_peripherals.cend(),
                                    [&](const Peripheral &peripheral) { return peripheral.id == key; });
    const std::optional<Peripheral> before = found != m_peripherals.cend() ? std::optional(*found) : std::nullopt;
    refreshPeripherals();
    if (before)
        EventBus::shared().post(IslandEvent::Peripheral{*before, false});
}

// Drives.

std::optional<ExternalDrive> DevicesService::driveOf(const VolumeInfo &volume)
{
    if (!volume.readable)
        return std::nullopt;
    if (volume.isRootFileSystem.value_or(false))
        return std::nullopt;
    if (!volume.isLocal.value_or(true))
        return std::nullopt;
    if (!volume.isBrowsable.value_or(true))
        return std::nullopt;
    const bool keep = volume.isInternal == false || volume.isEjectable.value_or(false) || volume.isRemovable.value_or(false);
    if (!keep)
        return std::nullopt;
    if (volume.mountPath.startsWith(u"/System"))
        return std::nullopt;
    ExternalDrive drive;
    drive.url = QUrl::fromLocalFile(volume.mountPath);
    drive.name = volume.name && !volume.name->isEmpty() ? *volume.name : QFileInfo(volume.mountPath).fileName();
    drive.total = volume.total.value_or(0);
    drive.available = volume.available.value_or(0);
    return drive;
}

void DevicesService::refreshDrives(std::function<void()> then)
{
    if (!m_sources.drives) {
        if (then)
            then();
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    m_sources.drives->readVolumes([this, alive, then = std::move(then)](const QList<VolumeInfo> &volumes) {
        if (!alive.lock())
            return;
        QList<ExternalDrive> drives;
        for (const VolumeInfo &volume : volumes) {
            if (std::optional<ExternalDrive> drive = driveOf(volume))
                drives.append(*drive);
        }
        setDrives(drives);
        if (then)
            then();
    });
}

void DevicesService::volumeDidMount(const QString &mountPath)
{
    refreshDrives([this, mountPath] {
        if (mountPath.isEmpty())
            return;
        const QUrl url = QUrl::fromLocalFile(mountPath);
        const auto found = std::find_if(m_drives.cbegin(), m_drives.cend(),
                                        [&](const ExternalDrive &drive) { return drive.url == url; });
        if (found != m_drives.cend())
            EventBus::shared().post(IslandEvent::Drive{found->name, true});
    });
}

void DevicesService::volumeDidUnmount(const QString &name)
{
    const bool listed = !name.isEmpty() && std::any_of(m_drives.cbegin(), m_drives.cend(), [&](const ExternalDrive &drive) {
        return drive.name == name;
    });
    refreshDrives([name, listed] {
        if (listed)
            EventBus::shared().post(IslandEvent::Drive{name, false});
    });
}

void DevicesService::eject(const QUrl &url)
{
    const auto found = std::find_if(m_drives.cbegin(), m_drives.cend(), [&](const ExternalDrive &drive) { return drive.url == url; });
    if (found != m_drives.cend())
        eject(*found);
}

void DevicesService::eject(const ExternalDrive &drive)
{
    if (!m_sources.drives) {
        SystemSounds::shared().beep();
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    m_sources.drives->eject(drive.url.toLocalFile(), [this, alive](bool ok) {
        if (!ok && alive.lock())
            SystemSounds::shared().beep();
    });
}

// Displays.

void DevicesService::screensChanged()
{
    refreshDisplays(true);
}

void DevicesService::refreshDisplays(bool announce)
{
    QList<ExternalDisplay> displays;
    const QList<ScreenInfo> screens = m_sources.displays->screens();
    for (const ScreenInfo &screen : screens) {
        // A machine's only screen is its own, whatever its connector's name
        // says (a desktop's single monitor, a virtual screen).
        if (!screen.hasNumber || screen.builtIn || screens.size() == 1)
            continue;
        displays.append({screen.number, screen.name});
    }
    if (displays == m_displays)
        return;
    const QList<ExternalDisplay> old = m_displays;
    setDisplays(displays);
    if (!announce)
        return;
    for (const ExternalDisplay &display : displays) {
        if (!old.contains(display))
            EventBus::shared().post(IslandEvent::Display{display.name, true});
    }
    for (const ExternalDisplay &display : old) {
        if (!displays.contains(display))
            EventBus::shared().post(IslandEvent::Display{display.name, false});
    }
}

// Demo and publication.

void DevicesService::applyDemo()
{
    const QString mouse = safe(u"magicmouse.fill", u"computermouse.fill");
    setPeripherals({
        {QStringLiteral("demo-airpods"),
         QStringLiteral("AirPods Pro"),
         safe(u"airpodspro", u"earbuds"),
         {
             {QStringLiteral("Gauche"), 82, safe(u"airpodpro.left", u"earbuds")},
             {QStringLiteral("Droite"), 79, safe(u"airpodpro.right", u"earbuds")},
             {QStringLiteral("Boîtier"), 46, safe(u"airpodspro.chargingcase.wireless.fill", u"case.fill")},
         }},
        {QStringLiteral("demo-mouse"), QStringLiteral("Magic Mouse"), mouse, {{QStringLiteral("Batterie"), 64, mouse}}},
    });
    setDrives({{QUrl::fromLocalFile(QStringLiteral("/Volumes/Archives")), QStringLiteral("Archives"),
                1'000'000'000'000, 412'000'000'000}});
    setDisplays({{2, QStringLiteral("Studio Display")}});
}

void DevicesService::setPeripherals(const QList<Peripheral> &peripherals)
{
    if (!Published::update(m_peripherals, peripherals))
        return;
    m_peripheralModel->setItems(m_peripherals);
    emit peripheralsChanged();
    emit changed();
}

void DevicesService::setDrives(const QList<ExternalDrive> &drives)
{
    if (!Published::update(m_drives, drives))
        return;
    m_driveModel->setItems(m_drives);
    emit drivesChanged();
    emit changed();
}

void DevicesService::setDrivesAvailable(bool available)
{
    if (m_drivesAvailable == available)
        return;
    m_drivesAvailable = available;
    emit drivesAvailableChanged();
    emit changed();
}

void DevicesService::setDisplays(const QList<ExternalDisplay> &displays)
{
    if (!Published::update(m_displays, displays))
        return;
    m_displayModel->setItems(m_displays);
    emit displaysChanged();
    emit changed();
}

QVariant DevicesService::batteryAccessory() const
{
    const auto found = std::find_if(m_peripherals.cbegin(), m_peripherals.cend(),
                                    [](const Peripheral &peripheral) { return !peripheral.batteries.isEmpty(); });
    return found != m_peripherals.cend() ? QVariant::fromValue(*found) : QVariant();
}
