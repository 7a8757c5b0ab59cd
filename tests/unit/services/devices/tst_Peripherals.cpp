#include "DevicesTests.h"
#include "fakes/FakeDeviceSources.h"
#include "fakes/ManualClock.h"
#include "fakes/ModelChanges.h"
#include "services/devices/BlueZSource.h"
#include "services/devices/DevicesService.h"
#include "shared/EventBus.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

using HidTable = QHash<QString, int>;
Q_DECLARE_METATYPE(BluetoothDevice)

namespace {

BluetoothDevice device(const QString &name, QVariantMap batteries = {}, const QString &address = {})
{
    BluetoothDevice result;
    result.address = address.isEmpty() ? u"AA:"_s + name : address;
    result.name = name;
    result.connected = true;
    result.batteryValues = std::move(batteries);
    return result;
}

// "Gauche 80, Boîtier 45"
QString batteryText(const Peripheral &peripheral)
{
    QStringList parts;
    for (const DeviceBattery &battery : peripheral.batteries)
        parts << battery.label + u' ' + QString::number(battery.level);
    return parts.join(u", "_s);
}

struct Fixture {
    ManualClock clock;
    FakeBluetoothSource *bluetooth = new FakeBluetoothSource;
    DevicesService *service;
    Fixture()
    {
        clock.install();
        DevicesService::Sources sources;
        sources.bluetooth.reset(bluetooth);
        sources.drives = std::make_unique<FakeDriveSource>();
        sources.displays = std::make_unique<FakeDisplaySource>();
        service = new DevicesService(std::move(sources));
    }
    ~Fixture() { delete service; }
};

} // namespace

void TestPeripherals::batteries_data()
{
    QTest::addColumn<BluetoothDevice>("device");
    QTest::addColumn<HidTable>("hid");
    QTest::addColumn<QString>("batteries");
    QTest::addColumn<QVariant>("mainLevel");

    const QString left = u"batteryPercentLeft"_s, right = u"batteryPercentRight"_s, box = u"batteryPercentCase"_s,
                  single = u"batteryPercentSingle"_s;
    QTest::newRow("earbuds, right out of range")
        << device(u"AirPods Pro"_s, {{left, 80}, {right, 0}, {box, 45}}) << QHash<QString, int>{}
        << u"Gauche 80, Boîtier 45"_s << QVariant(80);
    QTest::newRow("case only") << device(u"AirPods"_s, {{box, 45}}) << QHash<QString, int>{} << u"Boîtier 45"_s
                               << QVariant(45);
    QTest::newRow("split keys win over single")
        << device(u"Buds"_s, {{left, 30}, {right, 40}, {single, 90}}) << QHash<QString, int>{}
        << u"Gauche 30, Droite 40"_s << QVariant(30);
    QTest::newRow("single wins over HID") << device(u"Clavier"_s, {{single, 55}}) << QHash<QString, int>{{u"Clavier"_s, 60}}
                                          << u"Batterie 55"_s << QVariant(55);
    QTest::newRow("HID by exact name") << device(u"Souris"_s) << QHash<QString, int>{{u"Souris"_s, 64}}
                                       << u"Batterie 64"_s << QVariant(64);
    QTest::newRow("HID name differs in case") << device(u"Souris"_s) << QHash<QString, int>{{u"souris"_s, 64}}
                                              << QString() << QVariant();
    QTest::newRow("101 and text are absent") << device(u"X"_s, {{single, 101}, {left, u"50"_s}})
                                             << QHash<QString, int>{} << QString() << QVariant();
    QTest::newRow("100 counts") << device(u"X"_s, {{single, 100}}) << QHash<QString, int>{} << u"Batterie 100"_s
                                << QVariant(100);
}

void TestPeripherals::batteries()
{
    QFETCH(BluetoothDevice, device);
    QFETCH(HidTable, hid);
    QFETCH(QString, batteries);
    QFETCH(QVariant, mainLevel);
    const QList<Peripheral> list = DevicesService::peripheralsOf({device}, hid);
    QCOMPARE(list.size(), 1);
    QCOMPARE(batteryText(list.constFirst()), batteries);
    QCOMPARE(list.constFirst().mainLevelValue(), mainLevel);
}

// UPower's input devices: a level is a double in 0 … 100; anything else
// (beyond, below, not a number, another type) is no level.
void TestPeripherals::hidBatteries_data()
{
    QTest::addColumn<QVariant>("percentage");
    QTest::addColumn<QVariant>("level");

    QTest::newRow("64.4") << QVariant(64.4) << QVariant(64);
    QTest::newRow("0") << QVariant(0.0) << QVariant(0);
    QTest::newRow("100") << QVariant(100.0) << QVariant(100);
    QTest::newRow("100.4 beyond") << QVariant(100.4) << QVariant();
    QTest::newRow("1e6 beyond") << QVariant(1e6) << QVariant();
    QTest::newRow("negative") << QVariant(-0.5) << QVariant();
    QTest::newRow("NaN") << QVariant(std::nan("")) << QVariant();
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << QVariant();
    QTest::newRow("an integer type") << QVariant(50u) << QVariant();
}

void TestPeripherals::hidBatteries()
{
    QFETCH(QVariant, percentage);
    QFETCH(QVariant, level);
    const QList<UPowerClient::Device> devices{
        {u"/org/freedesktop/UPower/devices/mouse_hidpp"_s,
         {{u"Model"_s, u"Souris"_s}, {u"PowerSupply"_s, false}, {u"Percentage"_s, percentage}}},
        // The machine's own battery is never an accessory's.
        {u"/org/freedesktop/UPower/devices/battery_BAT0"_s,
         {{u"Model"_s, u"Batterie interne"_s}, {u"PowerSupply"_s, true}, {u"Percentage"_s, 50.0}}},
    };
    const QHash<QString, int> table = BlueZSource::hidBatteriesOf(devices);
    QCOMPARE(table.contains(u"Batterie interne"_s), false);
    QCOMPARE(table.contains(u"Souris"_s) ? QVariant(table.value(u"Souris"_s)) : QVariant(), level);
}

// BlueZ's Battery1 gives a byte, 0 … 100.
void TestPeripherals::bluezBatteryLevel_data()
{
    QTest::addColumn<QVariant>("percentage");
    QTest::addColumn<QVariant>("level");

    QTest::newRow("42") << QVariant::fromValue(uchar(42)) << QVariant(42);
    QTest::newRow("100") << QVariant::fromValue(uchar(100)) << QVariant(100);
    QTest::newRow("101 beyond") << QVariant::fromValue(uchar(101)) << QVariant();
    QTest::newRow("255 beyond") << QVariant::fromValue(uchar(255)) << QVariant();
    QTest::newRow("an int") << QVariant(42) << QVariant();
}

void TestPeripherals::bluezBatteryLevel()
{
    QFETCH(QVariant, percentage);
    QFETCH(QVariant, level);
    const QMap<QString, QVariantMap> interfaces{
        {u"org.bluez.Device1"_s, {{u"Alias"_s, u"Casque"_s}, {u"Paired"_s, true}, {u"Connected"_s, true}}},
        {u"org.bluez.Battery1"_s, {{u"Percentage"_s, percentage}}},
    };
    const BluetoothDevice device = BlueZSource::deviceOf(interfaces);
    QCOMPARE(device.name, u"Casque"_s);
    QCOMPARE(device.batteryValues.value(u"batteryPercentSingle"_s), level);
}

void TestPeripherals::symbols_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<quint32>("deviceClass");
    QTest::addColumn<QString>("symbol");

    QTest::newRow("controller") << u"Manette Xbox"_s << QString() << 0u << u"gamecontroller.fill"_s;
    QTest::newRow("keyboard") << u"Clavier sans fil"_s << QString() << 0u << u"keyboard.fill"_s;
    QTest::newRow("keyboard before mouse") << u"Mouse and Keyboard"_s << QString() << 0u << u"keyboard.fill"_s;
    QTest::newRow("airpods max") << u"AirPods Max"_s << QString() << 0u << u"airpodsmax"_s;
    QTest::newRow("trackpad") << u"Magic Trackpad"_s << QString() << 0u << u"rectangle.and.hand.point.up.left.fill"_s;
    QTest::newRow("audio class") << u"Enceinte"_s << QString() << 0x240404u << u"headphones"_s;
    QTest::newRow("audio icon") << u"Casque"_s << u"audio-headset"_s << 0u << u"headphones"_s;
    QTest::newRow("other class") << u"Capteur"_s << QString() << 0x000540u << u"wave.3.right"_s;
}

void TestPeripherals::symbols()
{
    QFETCH(QString, name);
    QFETCH(QString, icon);
    QFETCH(quint32, deviceClass);
    QFETCH(QString, symbol);
    BluetoothDevice bluetooth = device(name);
    bluetooth.icon = icon;
    if (deviceClass)
        bluetooth.deviceClass = deviceClass;
    QCOMPARE(DevicesService::symbol(name, &bluetooth), symbol);
    QCOMPARE(DevicesService::symbol(u"Enceinte"_s, nullptr), u"wave.3.right"_s);
}

void TestPeripherals::order()
{
    const QString single = u"batteryPercentSingle"_s;
    BluetoothDevice nameless = device(QString(), {}, u"11:22"_s);
    BluetoothDevice gone = device(u"Absent"_s);
    gone.connected = false;
    const QList<Peripheral> list = DevicesService::peripheralsOf(
        {device(u"Zeta"_s), device(u"alpha"_s), device(u"Trackpad"_s, {{single, 50}}), device(u"Alpha"_s), gone, nameless},
        {});
    QStringList names;
    for (const Peripheral &peripheral : list)
        names << peripheral.name;
    QCOMPARE(names, (QStringList{u"Trackpad"_s, u"Alpha"_s, u"Appareil Bluetooth"_s, u"Zeta"_s, u"alpha"_s}));
    QCOMPARE(list.at(2).id, u"11:22"_s);
}

void TestPeripherals::connectionEvents()
{
    Fixture f;
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    f.service->start();
    f.clock.advance(10s);

    BluetoothDevice buds = device(u"AirPods Pro"_s, {{u"batteryPercentLeft"_s, 82}}, u"AA:BB"_s);
    f.bluetooth->connectDevice(buds);
    QVERIFY(f.service->peripherals().isEmpty());
    f.clock.advance(2499ms);
    QCOMPARE(events.count(), 0);
    // The batteries read when the refresh runs.
    f.bluetooth->devices.first().batteryValues.insert(u"batteryPercentLeft"_s, 81);
    f.clock.advance(1ms);
    QCOMPARE(events.count(), 1);
    auto event = events.at(0).at(0).value<IslandEvent>();
    QVERIFY(event.as<IslandEvent::Peripheral>()->connected);
    QCOMPARE(event.as<IslandEvent::Peripheral>()->peripheral.batteries.constFirst().level, 81);

    // The second refresh at 8 s.
    f.bluetooth->devices.first().batteryValues.insert(u"batteryPercentLeft"_s, 80);
    f.clock.advance(5500ms);
    QCOMPARE(f.service->peripherals().constFirst().batteries.constFirst().level, 80);

    // Disconnection: at once, with the batteries shown before.
    f.bluetooth->disconnectDevice(u"AA:BB"_s);
    QCOMPARE(events.count(), 2);
    event = events.at(1).at(0).value<IslandEvent>();
    QVERIFY(!event.as<IslandEvent::Peripheral>()->connected);
    QCOMPARE(event.as<IslandEvent::Peripheral>()->peripheral.batteries.constFirst().level, 80);
    QVERIFY(f.service->peripherals().isEmpty());

    // A device never seen connecting posts nothing when it leaves.
    f.bluetooth->devices.append(device(u"Clavier"_s));
    f.bluetooth->disconnectDevice(u"AA:Clavier"_s);
    QCOMPARE(events.count(), 2);
}

void TestPeripherals::quietAfterStart()
{
    Fixture f;
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    f.service->start();
    f.clock.advance(3s);
    f.bluetooth->connectDevice(device(u"Souris"_s, {{u"batteryPercentSingle"_s, 50}}));
    f.clock.advance(3s);
    QCOMPARE(f.service->peripherals().size(), 1);
    QCOMPARE(events.count(), 0);
    // Exactly 4 s after start is still quiet; just after is not.
    f.clock.advance(1s);
    f.bluetooth->connectDevice(device(u"Clavier"_s, {{u"batteryPercentSingle"_s, 50}}));
    f.clock.advance(3s);
    QCOMPARE(events.count(), 1);
}

void TestPeripherals::pollsEveryMinute()
{
    Fixture f;
    f.service->start();
    f.bluetooth->devices.append(device(u"Souris"_s, {{u"batteryPercentSingle"_s, 50}}));
    QSignalSpy changes(f.service, &DevicesService::peripheralsChanged);
    f.clock.advance(59s);
    QCOMPARE(changes.count(), 0);
    f.clock.advance(1s);
    QCOMPARE(changes.count(), 1);
    // Unchanged: nothing published.
    f.clock.advance(60s);
    QCOMPARE(changes.count(), 1);
    f.bluetooth->devices.first().batteryValues.insert(u"batteryPercentSingle"_s, 49);
    f.clock.advance(60s);
    QCOMPARE(changes.count(), 2);
}

// QML sees the accessories as rows: a battery that moves changes its own
// row, an accessory that leaves removes its row only.
void TestPeripherals::rowsFollowTheAccessories()
{
    Fixture f;
    ValueListModel *model = f.service->peripheralModel();
    ModelChanges rows(model);
    const Peripheral keyboard{u"AA:01"_s, u"Clavier"_s, u"keyboard"_s, {}};
    Peripheral mouse{u"AA:02"_s, u"Souris"_s, u"computermouse.fill"_s, {{u"Batterie"_s, 50, u"battery.50"_s}}};
    f.service->setPeripherals({keyboard, mouse});
    QCOMPARE(rows.take(), QStringList{u"insert 0-1"_s});
    QCOMPARE(f.service->batteryAccessory().value<Peripheral>(), mouse);

    mouse.batteries[0].level = 49;
    f.service->setPeripherals({keyboard, mouse});
    QCOMPARE(rows.take(), QStringList{u"change 1 batteries,mainLevel"_s});
    QCOMPARE(model->get(1).value(u"mainLevel"_s).toInt(), 49);

    f.service->setPeripherals({mouse});
    QCOMPARE(rows.take(), QStringList{u"remove 0-0"_s});
    f.service->setPeripherals({keyboard});
    QCOMPARE(rows.take(), (QStringList{u"insert 0-0"_s, u"remove 0-0"_s}));
    QVERIFY(!f.service->batteryAccessory().isValid());
}
