#include "DevicesBusTests.h"
#include "fakes/DBusMockProcess.h"
#include "fakes/FakeDeviceSources.h"
#include "fakes/ManualClock.h"
#include "services/devices/BlueZSource.h"
#include "services/devices/DevicesService.h"
#include "shared/EventBus.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

std::unique_ptr<DBusMockProcess> bluez;

const QString mouseAddress = u"11:22:33:44:55:66"_s;
const QString mousePath = u"/org/bluez/hci0/dev_11_22_33_44_55_66"_s;
const QString headphonesAddress = u"AA:BB:CC:DD:EE:01"_s;
const QString headphonesPath = u"/org/bluez/hci0/dev_AA_BB_CC_DD_EE_01"_s;
const QString bluezMock = u"org.bluez.Mock"_s;

void check(const QDBusMessage &reply)
{
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
}

// bluetoothd with one adapter: dbusmock's bluez5 template with the
// batteries BlueZ adds and removes (bluez5_batteries.py).
bool startBlueZ()
{
    bluez = std::make_unique<DBusMockProcess>(QStringLiteral(ORVO_TEST_DATA "/bluez5_batteries.py"), u"org.bluez"_s);
    if (!bluez->start())
        return false;
    return bluez->call(u"/"_s, bluezMock, u"AddAdapter"_s, {u"hci0"_s, u"machine"_s}).type()
        == QDBusMessage::ReplyMessage;
}

// A device that appears (InterfacesAdded), is paired and connects.
void addConnected(const QString &address, const QString &name)
{
    check(bluez->call(u"/"_s, bluezMock, u"AddDevice"_s, {u"hci0"_s, address, name}));
    check(bluez->call(u"/"_s, bluezMock, u"PairDevice"_s, {u"hci0"_s, address, 0x240404}));
    check(bluez->call(u"/"_s, bluezMock, u"ConnectDevice"_s, {u"hci0"_s, address}));
}

void addBattery(const QString &path, int percentage)
{
    check(bluez->call(u"/"_s, bluezMock, u"AddBattery"_s,
                      {QVariant::fromValue(QDBusObjectPath(path)), QVariant::fromValue(uchar(percentage))}));
}

struct Service {
    BlueZSource *source = nullptr;
    std::unique_ptr<DevicesService> service;

    Service()
    {
        source = new BlueZSource(QDBusConnection::sessionBus());
        DevicesService::Sources sources;
        sources.bluetooth.reset(source);
        sources.drives = std::make_unique<FakeDriveSource>();
        sources.displays = std::make_unique<FakeDisplaySource>();
        service = std::make_unique<DevicesService>(std::move(sources));
        service->start();
    }

    QStringList names() const
    {
        QStringList list;
        for (const Peripheral &peripheral : service->peripherals())
            list << peripheral.name;
        return list;
    }
};

QList<IslandEvent::Peripheral> peripheralEvents(const QSignalSpy &spy)
{
    QList<IslandEvent::Peripheral> list;
    for (const QList<QVariant> &arguments : spy) {
        const auto event = arguments.constFirst().value<IslandEvent>();
        if (const auto *peripheral = event.as<IslandEvent::Peripheral>())
            list << *peripheral;
    }
    return list;
}

} // namespace

void TestBluetoothBus::cleanup()
{
    bluez.reset();
}

void TestBluetoothBus::connectAndDisconnect()
{
    QVERIFY(startBlueZ());
    // A paired mouse with its battery at 64 %, not connected.
    check(bluez->call(u"/"_s, bluezMock, u"AddDevice"_s, {u"hci0"_s, mouseAddress, u"Souris MX"_s}));
    check(bluez->call(u"/"_s, bluezMock, u"PairDevice"_s, {u"hci0"_s, mouseAddress, 0x2580}));
    addBattery(mousePath, 64);

    ManualClock clock;
    clock.install();
    Service devices;
    QSignalSpy connections(devices.source, &BluetoothSource::deviceConnected);
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    // BlueZ's first answer: known, paired, not connected.
    QTRY_VERIFY_WITH_TIMEOUT(!devices.source->pairedDevices().isEmpty(), 10'000);
    QCOMPARE(devices.source->pairedDevices().constFirst().batteryValues.value(u"batteryPercentSingle"_s), QVariant(64));
    clock.advance(10s);

    check(bluez->call(u"/"_s, bluezMock, u"ConnectDevice"_s, {u"hci0"_s, mouseAddress}));
    QTRY_COMPARE_WITH_TIMEOUT(connections.count(), 1, 10'000);
    QVERIFY(devices.service->peripherals().isEmpty());
    clock.advance(2500ms);
    QCOMPARE(peripheralEvents(events).size(), 1);
    const IslandEvent::Peripheral connected = peripheralEvents(events).constFirst();
    QVERIFY(connected.connected);
    QCOMPARE(connected.peripheral.id, mouseAddress);
    QCOMPARE(connected.peripheral.name, u"Souris MX"_s);
    QCOMPARE(connected.peripheral.symbol, u"magicmouse.fill"_s);
    QCOMPARE(connected.peripheral.batteries.constFirst().label, u"Batterie"_s);
    QCOMPARE(connected.peripheral.batteries.constFirst().level, 64);

    // Disconnection: at once.
    check(bluez->call(u"/"_s, bluezMock, u"DisconnectDevice"_s, {u"hci0"_s, mouseAddress}));
    QTRY_COMPARE_WITH_TIMEOUT(peripheralEvents(events).size(), 2, 10'000);
    QVERIFY(!peripheralEvents(events).at(1).connected);
    QVERIFY(devices.service->peripherals().isEmpty());
}

// Headphones that appear after start (InterfacesAdded of Device1), connect,
// report a battery later (InterfacesAdded of Battery1), lose it on
// disconnection (InterfacesRemoved) and are forgotten (RemoveDevice).
void TestBluetoothBus::hotPlugWithBattery()
{
    QVERIFY(startBlueZ());
    ManualClock clock;
    clock.install();
    Service devices;
    QTRY_VERIFY_WITH_TIMEOUT(devices.source->isLoaded(), 10'000);
    clock.advance(10s);
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);

    addConnected(headphonesAddress, u"Casque WH-1000XM4"_s);
    QTRY_COMPARE_WITH_TIMEOUT(devices.source->pairedDevices().size(), 1, 10'000);
    QTRY_VERIFY_WITH_TIMEOUT(devices.source->pairedDevices().constFirst().connected, 10'000);
    clock.advance(2500ms);
    QCOMPARE(devices.names(), QStringList{u"Casque WH-1000XM4"_s});
    QCOMPARE(peripheralEvents(events).size(), 1);
    QVERIFY(peripheralEvents(events).constFirst().peripheral.batteries.isEmpty());

    addBattery(headphonesPath, 70);
    QTRY_VERIFY_WITH_TIMEOUT(
        devices.source->pairedDevices().constFirst().batteryValues.contains(u"batteryPercentSingle"_s), 10'000);
    // The second look after a connection picks the level up.
    clock.advance(5500ms);
    QCOMPARE(devices.service->peripherals().constFirst().batteries.value(0).level, 70);

    check(bluez->call(u"/"_s, bluezMock, u"RemoveBattery"_s, {QVariant::fromValue(QDBusObjectPath(headphonesPath))}));
    check(bluez->call(u"/"_s, bluezMock, u"DisconnectDevice"_s, {u"hci0"_s, headphonesAddress}));
    QTRY_COMPARE_WITH_TIMEOUT(peripheralEvents(events).size(), 2, 10'000);
    QVERIFY(!peripheralEvents(events).at(1).connected);
    QVERIFY(devices.service->peripherals().isEmpty());

    check(bluez->call(u"/org/bluez/hci0"_s, u"org.bluez.Adapter1"_s, u"RemoveDevice"_s,
                      {QVariant::fromValue(QDBusObjectPath(headphonesPath))}));
    QTRY_VERIFY_WITH_TIMEOUT(devices.source->pairedDevices().isEmpty(), 10'000);
}

// BlueZ starting after us, leaving with a device connected, and coming
// back: its devices come with it and go with it.
void TestBluetoothBus::bluezComesAndGoes()
{
    ManualClock clock;
    clock.install();
    Service devices;
    QSignalSpy connections(devices.source, &BluetoothSource::deviceConnected);
    QSignalSpy disconnections(devices.source, &BluetoothSource::deviceDisconnected);
    clock.advance(10s);
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    for (int round = 1; round <= 2; ++round) {
        QVERIFY(startBlueZ());
        addConnected(headphonesAddress, u"Casque"_s);
        addBattery(headphonesPath, 70);
        QTRY_COMPARE_WITH_TIMEOUT(connections.count(), round, 10'000);
        clock.advance(8s);
        QCOMPARE(devices.names(), QStringList{u"Casque"_s});
        QCOMPARE(devices.service->peripherals().constFirst().batteries.value(0).level, 70);

        bluez->stop();
        QTRY_COMPARE_WITH_TIMEOUT(disconnections.count(), round, 10'000);
        QVERIFY(devices.service->peripherals().isEmpty());
        QVERIFY(devices.source->pairedDevices().isEmpty());
    }
    const QList<IslandEvent::Peripheral> seen = peripheralEvents(events);
    QCOMPARE(seen.size(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(seen.at(i).connected, i % 2 == 0);
}
