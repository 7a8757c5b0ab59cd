#include "DevicesBusTests.h"
#include "fakes/DBusMockProcess.h"
#include "services/power/PowerService.h"
#include "services/power/UPowerSource.h"
#include "shared/EventBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QProcess>
#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString upowerPath = u"/org/freedesktop/UPower"_s;
const QString upowerInterface = u"org.freedesktop.UPower"_s;
const QString devicePath = u"/org/freedesktop/UPower/devices/battery_BAT0"_s;

std::unique_ptr<DBusMockProcess> upower;
std::unique_ptr<DBusMockProcess> profiles;

// python3-dbusmock's UPower with its display device kept as upowerd keeps it.
const QString upowerTemplate = QStringLiteral(ORVO_TEST_DATA "/upower_display.py");

std::unique_ptr<DBusMockProcess> startUPower(bool onBattery)
{
    auto mock = std::make_unique<DBusMockProcess>(upowerTemplate, u"org.freedesktop.UPower"_s,
                                                  onBattery ? u"{\"OnBattery\": true}"_s : u"{\"OnBattery\": false}"_s);
    if (!mock->start())
        return nullptr;
    return mock;
}

void addBattery(const DBusMockProcess &mock, double percentage, bool charging, const QString &name = u"battery_BAT0"_s)
{
    const QString method = charging ? u"AddChargingBattery"_s : u"AddDischargingBattery"_s;
    const QDBusMessage reply = mock.call(upowerPath, DBusMockProcess::mockInterface, method,
                                         {name, u"Batterie"_s, percentage, qint64(3600)});
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
}

void setBattery(const DBusMockProcess &mock, const QVariantMap &properties, const QString &path = devicePath)
{
    const QDBusMessage reply = mock.call(upowerPath, DBusMockProcess::mockInterface, u"SetDeviceProperties"_s,
                                         {QVariant::fromValue(QDBusObjectPath(path)), properties});
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
}

void setOnBattery(const DBusMockProcess &mock, bool onBattery)
{
    const QDBusMessage reply = mock.setProperty(upowerPath, upowerInterface, u"OnBattery"_s, onBattery);
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
}

std::unique_ptr<PowerService> makeService()
{
    return std::make_unique<PowerService>(std::make_unique<UPowerSource>(QDBusConnection::sessionBus()));
}

QList<IslandEvent> eventsOf(const QSignalSpy &spy)
{
    QList<IslandEvent> events;
    for (const QList<QVariant> &arguments : spy)
        events << arguments.constFirst().value<IslandEvent>();
    return events;
}

} // namespace

void TestPowerBus::init()
{
    upower.reset();
    profiles.reset();
}

void TestPowerBus::cleanup()
{
    upower.reset();
    profiles.reset();
}

void TestPowerBus::followsUPower()
{
    upower = startUPower(false);
    QVERIFY(upower);
    addBattery(*upower, 22, true);
    upower->call(upowerPath, DBusMockProcess::mockInterface, u"AddAC"_s, {u"line_power_AC"_s, u"Secteur"_s});

    auto service = makeService();
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    service->start();
    QTRY_VERIFY_WITH_TIMEOUT(service->state().hasBattery, 10'000);
    QCOMPARE(service->state().level, 22);
    QVERIFY(service->state().isPluggedIn);
    QVERIFY(service->state().isCharging);
    QCOMPARE(service->state().minutesToFull, 60);
    QCOMPARE(events.count(), 0);

    // Unplugged: UPower says so on the daemon and on the battery.
    setOnBattery(*upower, true);
    setBattery(*upower, {{u"State"_s, QVariant::fromValue(2u)}, {u"TimeToFull"_s, qint64(0)}});
    QTRY_VERIFY_WITH_TIMEOUT(!service->state().isCharging && !service->state().isPluggedIn, 10'000);
    QCOMPARE(service->state().statusText(), u"Sur batterie"_s);
    QTRY_COMPARE_WITH_TIMEOUT(events.count(), 1, 10'000);
    const QList<IslandEvent> posted = eventsOf(events); // the event below points into it
    const auto *power = posted.constFirst().as<IslandEvent::Power>();
    QVERIFY(power);
    QVERIFY(!power->pluggedIn);

    for (const int level : {21, 20}) {
        setBattery(*upower, {{u"Percentage"_s, double(level)}});
        QTRY_COMPARE_WITH_TIMEOUT(service->state().level, level, 10'000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(events.count(), 2, 10'000);
    QCOMPARE(eventsOf(events).at(1), IslandEvent(IslandEvent::LowBattery{20}));
    setBattery(*upower, {{u"Percentage"_s, 10.0}});
    QTRY_COMPARE_WITH_TIMEOUT(events.count(), 3, 10'000);
    QCOMPARE(eventsOf(events).at(2), IslandEvent(IslandEvent::LowBattery{10}));
    QCOMPARE(service->state().level, 10);
}

// A laptop with two packs (an internal and an external one) on battery: the
// island shows their combined charge, as UPower's display device gives it,
// and the alerts follow it, not the emptier pack.
void TestPowerBus::twoBatteries()
{
    upower = startUPower(true);
    QVERIFY(upower);
    const QString second = u"/org/freedesktop/UPower/devices/battery_BAT1"_s;
    addBattery(*upower, 80, false);
    addBattery(*upower, 30, false, u"battery_BAT1"_s);
    // 10 W drawn from each pack.
    setBattery(*upower, {{u"EnergyRate"_s, 10.0}});
    setBattery(*upower, {{u"EnergyRate"_s, 10.0}}, second);

    auto service = makeService();
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    service->start();
    QTRY_COMPARE_WITH_TIMEOUT(service->state().level, 55, 10'000);
    QVERIFY(service->state().hasBattery);
    QVERIFY(!service->state().isPluggedIn);

    // The external pack runs down to 9 %: 89 Wh of 200 left, 4 h 27 at 20 W.
    setBattery(*upower, {{u"Percentage"_s, 9.0}, {u"Energy"_s, 9.0}}, second);
    QTRY_COMPARE_WITH_TIMEOUT(service->state().level, 45, 10'000);
    QCOMPARE(service->state().statusText(), u"Sur batterie · 4 h 27 restant"_s);

    // A positive sign that the reading after it was handled too: the
    // internal pack drops a little, still far from any threshold.
    setBattery(*upower, {{u"Percentage"_s, 70.0}, {u"Energy"_s, 70.0}});
    QTRY_COMPARE_WITH_TIMEOUT(service->state().level, 40, 10'000);
    QCOMPARE(events.count(), 0);

    // The external pack unplugged: the internal one alone.
    QCOMPARE(upower->call(upowerPath, DBusMockProcess::mockInterface, u"RemoveDevice"_s,
                          {QVariant::fromValue(QDBusObjectPath(second))})
                 .type(),
             QDBusMessage::ReplyMessage);
    QTRY_COMPARE_WITH_TIMEOUT(service->state().level, 70, 10'000);
    QCOMPARE(events.count(), 0);
}

void TestPowerBus::lowPowerModeFromProfiles()
{
    upower = startUPower(true);
    QVERIFY(upower);
    addBattery(*upower, 64, false);
    profiles = std::make_unique<DBusMockProcess>(u"power_profiles_daemon"_s, u"net.hadess.PowerProfiles"_s);
    QVERIFY(profiles->start());

    auto service = makeService();
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    service->start();
    QTRY_COMPARE_WITH_TIMEOUT(service->state().level, 64, 10'000);
    QVERIFY(!service->state().lowPowerMode);

    const QString path = u"/net/hadess/PowerProfiles"_s;
    const QString interface = u"net.hadess.PowerProfiles"_s;
    QCOMPARE(profiles->setProperty(path, interface, u"ActiveProfile"_s, u"power-saver"_s).type(),
             QDBusMessage::ReplyMessage);
    QTRY_VERIFY_WITH_TIMEOUT(service->state().lowPowerMode, 10'000);
    QCOMPARE(profiles->setProperty(path, interface, u"ActiveProfile"_s, u"performance"_s).type(),
             QDBusMessage::ReplyMessage);
    QTRY_VERIFY_WITH_TIMEOUT(!service->state().lowPowerMode, 10'000);

    // The daemon leaves in power-saver: low power mode is off meanwhile;
    // back, it is read again.
    QCOMPARE(profiles->setProperty(path, interface, u"ActiveProfile"_s, u"power-saver"_s).type(),
             QDBusMessage::ReplyMessage);
    QTRY_VERIFY_WITH_TIMEOUT(service->state().lowPowerMode, 10'000);
    profiles->stop();
    QTRY_VERIFY_WITH_TIMEOUT(!service->state().lowPowerMode, 10'000);
    QVERIFY(profiles->start());
    QCOMPARE(profiles->setProperty(path, interface, u"ActiveProfile"_s, u"power-saver"_s).type(),
             QDBusMessage::ReplyMessage);
    QTRY_VERIFY_WITH_TIMEOUT(service->state().lowPowerMode, 10'000);
    QCOMPARE(service->state().level, 64);
    QCOMPARE(events.count(), 0);
}

// Neither daemon on the bus: a machine on mains without a battery.
void TestPowerBus::noDaemons()
{
    auto *source = new UPowerSource(QDBusConnection::sessionBus());
    PowerService service{std::unique_ptr<PowerSource>(source)};
    service.start();
    QTRY_VERIFY_WITH_TIMEOUT(source->isReady(), 10'000);
    QCOMPARE(service.state().hasBattery, false);
    QCOMPARE(service.state().level, 100);
    QVERIFY(service.state().isPluggedIn);
    QCOMPARE(service.state().statusText(), u"Sur secteur"_s);
    // A stand-in, and said to be one.
    QVERIFY(!service.isAvailable());
}

// UPower starting after us, leaving and coming back, as upowerd does at
// login and on a restart: its battery is there from its first answer on.
// While it is away the machine reads as on mains without battery; each
// return is a first snapshot again (no "unplugged", no "low battery" for
// the level it finds); a change after that is announced as usual.
void TestPowerBus::upowerComesAndGoes()
{
    auto service = makeService();
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    service->start();
    QTRY_COMPARE_WITH_TIMEOUT(service->state().statusText(), u"Sur secteur"_s, 10'000);
    for (int round = 0; round < 2; ++round) {
        upower = std::make_unique<DBusMockProcess>(upowerTemplate,
                                                   u"org.freedesktop.UPower"_s,
                                                   u"{\"OnBattery\": true, \"Battery\": 15, \"SecondsToEmpty\": 5400}"_s);
        QVERIFY(upower->start());
        QTRY_VERIFY_WITH_TIMEOUT(service->state().hasBattery, 10'000);
        QVERIFY(service->isAvailable());
        QCOMPARE(service->state().level, 15);
        QCOMPARE(service->state().statusText(), u"Sur batterie · 1 h 30 restant"_s);

        upower->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!service->state().hasBattery, 10'000);
        QCOMPARE(service->state().statusText(), u"Sur secteur"_s);
        QCOMPARE(service->state().level, 100);
        QVERIFY(!service->isAvailable());
    }
    upower = std::make_unique<DBusMockProcess>(upowerTemplate,
                                               u"org.freedesktop.UPower"_s, u"{\"OnBattery\": true, \"Battery\": 15}"_s);
    QVERIFY(upower->start());
    QTRY_COMPARE_WITH_TIMEOUT(service->state().level, 15, 10'000);
    setBattery(*upower, {{u"Percentage"_s, 10.0}});
    QTRY_COMPARE_WITH_TIMEOUT(events.count(), 1, 10'000);
    QCOMPARE(eventsOf(events), QList{IslandEvent(IslandEvent::LowBattery{10})});
}

// The real upowerd (Debian's upower), on the test's private bus standing in
// for the system bus, started after us, stopped and started again: its
// answers are read (its devices, none in a machine without battery), its
// departure is no information, and neither its arrival nor its departure
// posts an event.
void TestPowerBus::realUPower()
{
    const QString daemon = u"/usr/libexec/upowerd"_s;
    if (!QFileInfo(daemon).isExecutable())
        QSKIP("upowerd is not installed (Debian package upower)");
    auto *source = new UPowerSource(QDBusConnection::sessionBus());
    PowerService service{std::unique_ptr<PowerSource>(source)};
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    service.start();
    QTRY_VERIFY_WITH_TIMEOUT(source->isReady(), 10'000);
    QCOMPARE(source->reading(), std::nullopt);

    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    for (int round = 0; round < 2; ++round) {
        QProcess upowerd;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DBUS_SYSTEM_BUS_ADDRESS"_s, environment.value(u"DBUS_SESSION_BUS_ADDRESS"_s));
        upowerd.setProcessEnvironment(environment);
        upowerd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        upowerd.setStandardOutputFile(QProcess::nullDevice());
        upowerd.start(daemon, {});
        QVERIFY(upowerd.waitForStarted(10'000));
        QTRY_VERIFY_WITH_TIMEOUT(bus->isServiceRegistered(u"org.freedesktop.UPower"_s), 10'000);
        QTRY_VERIFY_WITH_TIMEOUT(source->reading().has_value(), 10'000);
        // What upowerd's display device says of this machine's batteries.
        QDBusMessage get = QDBusMessage::createMethodCall(u"org.freedesktop.UPower"_s,
                                                          u"/org/freedesktop/UPower/devices/DisplayDevice"_s,
                                                          u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
        get.setArguments({u"org.freedesktop.UPower.Device"_s, u"IsPresent"_s});
        const QDBusMessage display = QDBusConnection::sessionBus().call(get);
        QCOMPARE(display.type(), QDBusMessage::ReplyMessage);
        const bool present = qdbus_cast<QDBusVariant>(display.arguments().value(0)).variant().toBool();
        QTRY_COMPARE_WITH_TIMEOUT(service.state().hasBattery, present, 10'000);
        QCOMPARE(service.state(), PowerService::read(*source));

        upowerd.terminate();
        QVERIFY(upowerd.waitForFinished(10'000));
        QTRY_COMPARE_WITH_TIMEOUT(source->reading(), std::nullopt, 10'000);
        QCOMPARE(service.state().statusText(), u"Sur secteur"_s);
    }
    QCOMPARE(events.count(), 0);
}

// A daemon that answers with the wrong types reads as missing keys.
void TestPowerBus::unexpectedTypes()
{
    upower = std::make_unique<DBusMockProcess>(upowerTemplate, u"org.freedesktop.UPower"_s, u"{\"OnBattery\": \"oui\"}"_s);
    QVERIFY(upower->start());
    addBattery(*upower, 50, false);
    setBattery(*upower, {{u"Percentage"_s, u"cinquante"_s}, {u"TimeToEmpty"_s, u"bientôt"_s}});
    auto service = makeService();
    service->start();
    QTRY_VERIFY_WITH_TIMEOUT(service->state().hasBattery, 10'000);
    QCOMPARE(service->state().level, 0);
    QVERIFY(!service->state().isPluggedIn);
    QCOMPARE(service->state().minutesToEmpty, std::nullopt);
}
