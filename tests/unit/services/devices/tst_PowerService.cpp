#include "DevicesTests.h"
#include "fakes/FakePowerSource.h"
#include "services/power/PowerService.h"
#include "services/power/UPowerSource.h"
#include "shared/EventBus.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

PowerState batteryState(int level, bool pluggedIn, bool charging = false, bool charged = false)
{
    PowerState state;
    state.hasBattery = true;
    state.level = level;
    state.isPluggedIn = pluggedIn;
    state.isCharging = charging;
    state.isCharged = charged;
    return state;
}

// The events posted on the shared bus, as "power:<pluggedIn>" and "lowBattery:<level>".
QStringList eventTexts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &arguments : spy) {
        const auto event = arguments.constFirst().value<IslandEvent>();
        if (const auto *power = event.as<IslandEvent::Power>())
            texts << u"power:"_s + (power->pluggedIn ? u"true"_s : u"false"_s);
        else if (const auto *low = event.as<IslandEvent::LowBattery>())
            texts << u"lowBattery:"_s + QString::number(low->level);
        else
            texts << event.caseName();
    }
    return texts;
}

} // namespace

void TestPowerService::readsReadings_data()
{
    QTest::addColumn<std::optional<PowerReading>>("reading");
    QTest::addColumn<PowerState>("expected");

    const auto onMains = [] {
        PowerState state;
        state.isPluggedIn = true;
        return state;
    }();
    using State = PowerReading::ChargeState;
    const auto battery = [](std::optional<double> percentage, State state = State::Discharging) {
        PowerReading::Battery battery;
        battery.percentage = percentage;
        battery.state = state;
        return battery;
    };

    QTest::newRow("no information") << std::optional<PowerReading>() << onMains;
    QTest::newRow("no battery") << std::optional(PowerReading{std::nullopt, false}) << onMains;
    QTest::newRow("no battery, on battery") << std::optional(PowerReading{std::nullopt, true}) << onMains;

    QTest::newRow("57 %") << std::optional(PowerReading{battery(57), true}) << batteryState(57, false);
    QTest::newRow("83.2 %") << std::optional(PowerReading{battery(83.2), true}) << batteryState(83, false);
    QTest::newRow("half rounds away from zero")
        << std::optional(PowerReading{battery(12.5), true}) << batteryState(13, false);
    QTest::newRow("no percentage") << std::optional(PowerReading{battery(std::nullopt), true}) << batteryState(0, false);
    QTest::newRow("above 100") << std::optional(PowerReading{battery(250), true}) << batteryState(100, false);
    QTest::newRow("not a number")
        << std::optional(PowerReading{battery(std::nan("")), true}) << batteryState(0, false);
    QTest::newRow("on battery unknown") << std::optional(PowerReading{battery(70), std::nullopt})
                                        << batteryState(70, false);
    QTest::newRow("fully charged") << std::optional(PowerReading{battery(100, State::FullyCharged), false})
                                   << batteryState(100, true, false, true);
    QTest::newRow("waiting to charge") << std::optional(PowerReading{battery(80, State::PendingCharge), false})
                                       << batteryState(80, true);
    {
        PowerReading::Battery charging = battery(80, State::Charging);
        charging.secondsToFull = 2700;
        charging.secondsToEmpty = -1;
        PowerState state = batteryState(80, true, true);
        state.minutesToFull = 45;
        QTest::newRow("charging with estimate") << std::optional(PowerReading{charging, false}) << state;
    }
    {
        PowerReading::Battery discharging = battery(40);
        discharging.secondsToEmpty = 7500;
        discharging.secondsToFull = 20;
        PowerState state = batteryState(40, false);
        state.minutesToEmpty = 125;
        QTest::newRow("2 h 05 left, under half a minute to full") << std::optional(PowerReading{discharging, true})
                                                                 << state;
    }
}

void TestPowerService::readsReadings()
{
    QFETCH(std::optional<PowerReading>, reading);
    QFETCH(PowerState, expected);
    QCOMPARE(PowerService::read(reading, false), expected);
    expected.lowPowerMode = true;
    QCOMPARE(PowerService::read(reading, true), expected);
}

void TestPowerService::statusText_data()
{
    QTest::addColumn<PowerState>("state");
    QTest::addColumn<QString>("text");

    QTest::newRow("no battery") << PowerState{} << u"Sur secteur"_s;
    PowerState charging = batteryState(50, true, true);
    QTest::newRow("charging, no estimate") << charging << u"En charge"_s;
    charging.minutesToFull = 0;
    QTest::newRow("charging, 0 min") << charging << u"En charge"_s;
    charging.minutesToFull = 45;
    QTest::newRow("charging, 45 min") << charging << u"En charge · pleine dans 45 min"_s;
    charging.minutesToFull = 125;
    QTest::newRow("charging, 125 min") << charging << u"En charge · pleine dans 2 h 05"_s;
    QTest::newRow("plugged, full") << batteryState(100, true, false, true) << u"Chargée · branchée"_s;
    QTest::newRow("plugged, waiting") << batteryState(80, true) << u"Branchée · recharge en attente"_s;
    PowerState onBattery = batteryState(60, false);
    QTest::newRow("on battery") << onBattery << u"Sur batterie"_s;
    onBattery.minutesToEmpty = 90;
    QTest::newRow("on battery, 90 min") << onBattery << u"Sur batterie · 1 h 30 restant"_s;
    onBattery.minutesToEmpty = 120;
    QTest::newRow("on battery, 120 min") << onBattery << u"Sur batterie · 2 h restant"_s;
}

void TestPowerService::statusText()
{
    QFETCH(PowerState, state);
    QFETCH(QString, text);
    QCOMPARE(state.statusText(), text);
}

void TestPowerService::events_data()
{
    // Each step: level and plugged in ("22" on battery, "22+" on mains).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("22 21 20 19 10 9") << QStringList{u"22"_s, u"21"_s, u"20"_s, u"19"_s, u"10"_s, u"9"_s}
                                      << QStringList{u"lowBattery:20"_s, u"lowBattery:10"_s};
    QTest::newRow("25 to 8 alerts once") << QStringList{u"25"_s, u"8"_s, u"7"_s} << QStringList{u"lowBattery:8"_s};
    QTest::newRow("unplug, plug") << QStringList{u"50+"_s, u"50"_s, u"50+"_s}
                                  << QStringList{u"power:false"_s, u"power:true"_s};
    QTest::newRow("unplug at 15 then 10")
        << QStringList{u"15+"_s, u"15"_s, u"11"_s, u"10"_s} << QStringList{u"power:false"_s, u"lowBattery:10"_s};
    QTest::newRow("unplug while falling past 20")
        << QStringList{u"25+"_s, u"19"_s} << QStringList{u"power:false"_s, u"lowBattery:19"_s};
    QTest::newRow("plug clears the record")
        << QStringList{u"21"_s, u"20"_s, u"20+"_s, u"21+"_s, u"21"_s, u"20"_s}
        << QStringList{u"lowBattery:20"_s, u"power:true"_s, u"power:false"_s, u"lowBattery:20"_s};
    QTest::newRow("falling on mains") << QStringList{u"30+"_s, u"20+"_s, u"10+"_s} << QStringList{};
    QTest::newRow("same level twice") << QStringList{u"20"_s, u"20"_s} << QStringList{};
}

void TestPowerService::events()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);

    auto *source = new FakePowerSource;
    const auto apply = [source](const QString &step) {
        const bool plugged = step.endsWith(u'+');
        const int level = QStringView(step).left(step.size() - (plugged ? 1 : 0)).toInt();
        source->setReading(FakePowerSource::battery(level, plugged));
    };
    // The first step is the starting snapshot.
    source->current = FakePowerSource::battery(50, true);
    const bool startPlugged = steps.constFirst().endsWith(u'+');
    const int startLevel = QStringView(steps.constFirst()).left(steps.constFirst().size() - (startPlugged ? 1 : 0)).toInt();
    source->current = FakePowerSource::battery(startLevel, startPlugged);

    PowerService service{std::unique_ptr<PowerSource>(source)};
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    service.start();
    for (qsizetype i = 1; i < steps.size(); ++i)
        apply(steps.at(i));
    QCOMPARE(eventTexts(events), expected);
}

void TestPowerService::firstSnapshotPostsNothing()
{
    auto *source = new FakePowerSource;
    source->current = FakePowerSource::battery(5, false);
    PowerService service{std::unique_ptr<PowerSource>(source)};
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    QSignalSpy changes(&service, &PowerService::stateChanged);
    service.start();
    QCOMPARE(service.state(), batteryState(5, false));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(events.count(), 0);
    QCOMPARE(source->starts, 1);
}

// A system source answers later: its first answer is the first snapshot, not
// an unplugging of the "on mains" placeholder.
void TestPowerService::waitsForTheSourcesFirstAnswer()
{
    auto *source = new FakePowerSource;
    source->ready = false;
    PowerService service{std::unique_ptr<PowerSource>(source)};
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    service.start();
    QCOMPARE(service.state(), PowerState{});
    source->current = FakePowerSource::battery(8, false);
    source->setReady(true);
    QCOMPARE(service.state(), batteryState(8, false));
    QCOMPARE(events.count(), 0);
    source->setReading(FakePowerSource::battery(8, true));
    QCOMPARE(eventTexts(events), QStringList{u"power:true"_s});
}

// A source without information (the system service missing or gone) reads
// as on mains without battery; each answer after that is a first snapshot,
// so a power service that starts late or comes back posts nothing for what
// it finds; changes after it are announced.
void TestPowerService::noInformationThenAFirstSnapshot()
{
    auto *source = new FakePowerSource;
    PowerService service{std::unique_ptr<PowerSource>(source)};
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    service.start();
    QCOMPARE(service.state().statusText(), u"Sur secteur"_s);
    QVERIFY(service.state().isPluggedIn);
    for (int round = 0; round < 2; ++round) {
        source->setReading(FakePowerSource::battery(15, false));
        QCOMPARE(service.state(), batteryState(15, false));
        source->setReading(std::nullopt);
        QVERIFY(!service.state().hasBattery);
        QCOMPARE(service.state().level, 100);
    }
    QCOMPARE(events.count(), 0);
    source->setReading(FakePowerSource::battery(15, false));
    source->setReading(FakePowerSource::battery(10, false));
    source->setReading(FakePowerSource::battery(10, true));
    QCOMPARE(eventTexts(events), (QStringList{u"lowBattery:10"_s, u"power:true"_s}));
}

void TestPowerService::lowPowerModeAlone()
{
    auto *source = new FakePowerSource;
    source->current = FakePowerSource::battery(15, false);
    PowerService service{std::unique_ptr<PowerSource>(source)};
    service.start();
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    QSignalSpy changes(&service, &PowerService::stateChanged);
    source->setLowPower(true);
    QCOMPARE(changes.count(), 1);
    QVERIFY(service.state().lowPowerMode);
    QCOMPARE(events.count(), 0);
    // A notification that changes nothing publishes nothing.
    source->setLowPower(true);
    QCOMPARE(changes.count(), 1);
}

void TestPowerService::startsOnce()
{
    auto *source = new FakePowerSource;
    PowerService service{std::unique_ptr<PowerSource>(source)};
    service.start();
    service.start();
    QCOMPARE(source->starts, 1);
}

void TestPowerService::readsUPowerDisplayDevice_data()
{
    QTest::addColumn<QVariantMap>("device");
    QTest::addColumn<QVariant>("onBattery");
    QTest::addColumn<PowerState>("expected");

    // The display device's properties as upowerd sends them (upower --dump).
    const auto battery = [](double percentage, uint state) {
        return QVariantMap{{u"Type"_s, 2u}, {u"PowerSupply"_s, true}, {u"IsPresent"_s, true},
                           {u"Percentage"_s, percentage}, {u"State"_s, state},
                           {u"TimeToEmpty"_s, qint64(0)}, {u"TimeToFull"_s, qint64(0)}};
    };
    const PowerState noBattery{false, 100, false, true, false, {}, {}, false};
    PowerState charging = batteryState(58, true, true);
    QVariantMap device = battery(57.5, 1);
    device.insert(u"TimeToFull"_s, qint64(2700));
    charging.minutesToFull = 45;
    QTest::newRow("charging, 57.5 % rounds up") << device << QVariant(false) << charging;
    QTest::newRow("fully charged on mains") << battery(100, 4) << QVariant(false) << batteryState(100, true, false, true);
    QTest::newRow("pending charge") << battery(80, 5) << QVariant(false) << batteryState(80, true);
    PowerState discharging = batteryState(40, false);
    device = battery(40, 2);
    device.insert(u"TimeToEmpty"_s, qint64(7500));
    discharging.minutesToEmpty = 125;
    QTest::newRow("on battery, 2 h 05") << device << QVariant(true) << discharging;
    QTest::newRow("OnBattery unknown") << battery(40, 2) << QVariant() << batteryState(40, false);
    device = battery(0, 0);
    device.insert(u"Type"_s, 0u);
    device.insert(u"IsPresent"_s, false);
    QTest::newRow("a machine without battery") << device << QVariant(false) << noBattery;
    device = battery(40, 2);
    device.insert(u"IsPresent"_s, false);
    QTest::newRow("not present") << device << QVariant(true) << noBattery;
    device = battery(40, 2);
    device.insert(u"Type"_s, 3u);
    QTest::newRow("a UPS") << device << QVariant(true) << noBattery;
    QTest::newRow("no properties") << QVariantMap() << QVariant(true) << noBattery;
    device = battery(40, 2);
    device.insert(u"Percentage"_s, u"quarante"_s);
    device.insert(u"TimeToEmpty"_s, 600);
    device.insert(u"State"_s, u"discharging"_s);
    QTest::newRow("wrong types") << device << QVariant(true) << batteryState(0, false);
}

void TestPowerService::readsUPowerDisplayDevice()
{
    QFETCH(QVariantMap, device);
    QFETCH(QVariant, onBattery);
    QFETCH(PowerState, expected);
    const std::optional<bool> on = onBattery.isValid() ? std::optional(onBattery.toBool()) : std::nullopt;
    QCOMPARE(PowerService::read(UPowerSource::readingOf(device, on), false), expected);
}
