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

const QString devicePath = u"/org/bluez/hci0/dev_11_22_33_44_55_66"_s;
const QString deviceInterface = u"org.bluez.Device1"_s;

void check(const QDBusMessage &reply)
{
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
}

// A paired mouse with a Battery1 at 64 %, not connected.
void addMouse(const DBusMockProcess &mock)
{
    check(mock.call(u"/"_s, u"org.bluez.Mock"_s, u"AddAdapter"_s, {u"hci0"_s, u"machine"_s}));
    check(mock.call(u"/"_s, u"org.bluez.Mock"_s, u"AddDevice"_s, {u"hci0"_s, u"11:22:33:44:55:66"_s, u"Souris MX"_s}));
    check(mock.call(devicePath, DBusMockProcess::mockInterface, u"UpdateProperties"_s,
                    {deviceInterface, QVariantMap{{u"Paired"_s, true}}}));
    check(mock.call(devicePath, DBusMockProcess::mockInterface, u"AddProperty"_s,
                    {u"org.bluez.Battery1"_s, u"Percentage"_s, QVariant::fromValue(QDBusVariant(QVariant::fromValue(uchar(64))))}));
}

void setConnected(const DBusMockProcess &mock, bool connected)
{
    check(mock.call(devicePath, DBusMockProcess::mockInterface, u"UpdateProperties"_s,
                    {deviceInterface, QVariantMap{{u"Connected"_s, connected}}}));
}

} // namespace

void TestBluetoothBus::cleanup()
{
    bluez.reset();
}

void TestBluetoothBus::connectAndDisconnect()
{
    bluez = std::make_unique<DBusMockProcess>(u"bluez5"_s, u"org.bluez"_s);
    QVERIFY(bluez->start());
    addMouse(*bluez);

    ManualClock clock;
    clock.install();
    auto *source = new BlueZSource(QDBusConnection::sessionBus());
    QSignalSpy connections(source, &BluetoothSource::deviceConnected);
    QSignalSpy disconnections(source, &BluetoothSource::deviceDisconnected);
    DevicesService::Sources sources;
    sources.bluetooth.reset(source);
    sources.drives = std::make_unique<FakeDriveSource>();
    sources.displays = std::make_unique<FakeDisplaySource>();
    DevicesService service(std::move(sources));
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    service.start();
    // BlueZ's first answer: known, paired, not connected.
    QTRY_VERIFY_WITH_TIMEOUT(!source->pairedDevices().isEmpty(), 10'000);
    QCOMPARE(source->pairedDevices().constFirst().batteryValues.value(u"batteryPercentSingle"_s), QVariant(64));
    clock.advance(10s);

    setConnected(*bluez, true);
    QTRY_COMPARE_WITH_TIMEOUT(connections.count(), 1, 10'000);
    QVERIFY(service.peripherals().isEmpty());
    clock.advance(2500ms);
    QCOMPARE(events.count(), 1);
    auto event = events.at(0).at(0).value<IslandEvent>();
    const auto *peripheral = event.as<IslandEvent::Peripheral>();
    QVERIFY(peripheral && peripheral->connected);
    QCOMPARE(peripheral->peripheral.id, u"11:22:33:44:55:66"_s);
    QCOMPARE(peripheral->peripheral.name, u"Souris MX"_s);
    QCOMPARE(peripheral->peripheral.symbol, u"magicmouse.fill"_s);
    QCOMPARE(peripheral->peripheral.batteries.constFirst().label, u"Batterie"_s);
    QCOMPARE(peripheral->peripheral.batteries.constFirst().level, 64);

    // Disconnection: at once.
    setConnected(*bluez, false);
    QTRY_COMPARE_WITH_TIMEOUT(events.count(), 2, 10'000);
    event = events.at(1).at(0).value<IslandEvent>();
    QVERIFY(!event.as<IslandEvent::Peripheral>()->connected);
    QVERIFY(service.peripherals().isEmpty());

    // BlueZ leaves and comes back with the mouse connected: announced again.
    bluez->stop();
    bluez = std::make_unique<DBusMockProcess>(u"bluez5"_s, u"org.bluez"_s);
    QVERIFY(bluez->start());
    addMouse(*bluez);
    setConnected(*bluez, true);
    QTRY_COMPARE_WITH_TIMEOUT(connections.count(), 2, 10'000);
    QCOMPARE(disconnections.count(), 1);
}
