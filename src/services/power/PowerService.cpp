#include "PowerService.h"

#include "services/power/PowerSource.h"
#include "services/power/UPowerSource.h"
#include "shared/EventBus.h"
#include "shared/Log.h"
#include "shared/Published.h"

#include <QDBusConnection>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Seconds as whole minutes, rounded; none for no estimate or one under half
// a minute.
std::optional<int> minutesOf(std::optional<qint64> seconds)
{
    if (!seconds || *seconds <= 0)
        return std::nullopt;
    const qint64 minutes = (std::min<qint64>(*seconds, qint64(std::numeric_limits<int>::max()) * 60) + 30) / 60;
    if (minutes <= 0)
        return std::nullopt;
    return int(minutes);
}

PowerState onMains(bool lowPowerMode)
{
    PowerState state;
    state.hasBattery = false;
    state.level = 100;
    state.isPluggedIn = true;
    state.lowPowerMode = lowPowerMode;
    return state;
}

} // namespace

PowerService::PowerService(QObject *parent)
    : QObject(parent)
{
}

PowerService::PowerService(std::unique_ptr<PowerSource> source, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
{
}

PowerService::~PowerService() = default;

void PowerService::setState(const PowerState &state)
{
    if (!Published::update(m_state, state))
        return;
    emit stateChanged();
    emit changed();
}

void PowerService::setAvailable(bool available)
{
    if (m_available == available)
        return;
    m_available = available;
    emit availableChanged();
    emit changed();
}

void PowerService::start()
{
    if (m_started)
        return;
    m_started = true;
    if (!m_source)
        m_source = std::make_unique<UPowerSource>(QDBusConnection::systemBus());
    m_source->setParent(nullptr);
    connect(m_source.get(), &PowerSource::changed, this, &PowerService::update);
    m_source->start();
    update();
}

PowerState PowerService::read(const PowerSource &source)
{
    return read(source.reading(), source.lowPowerMode());
}

PowerState PowerService::read(const std::optional<PowerReading> &reading, bool lowPowerMode)
{
    if (!reading || !reading->battery)
        return onMains(lowPowerMode);
    const PowerReading::Battery &battery = *reading->battery;
    PowerState state;
    state.lowPowerMode = lowPowerMode;
    state.hasBattery = true;
    // Half away from zero, once.
    const double percentage = battery.percentage.value_or(0.0);
    state.level = std::isfinite(percentage) ? int(std::round(std::clamp(percentage, 0.0, 100.0))) : 0;
    state.isCharging = battery.state == PowerReading::ChargeState::Charging;
    state.isCharged = battery.state == PowerReading::ChargeState::FullyCharged;
    state.isPluggedIn = reading->onBattery == false;
    state.minutesToEmpty = minutesOf(battery.secondsToEmpty);
    state.minutesToFull = minutesOf(battery.secondsToFull);
    return state;
}

void PowerService::update()
{
    if (!m_source->isReady())
        return;
    const std::optional<PowerReading> reading = m_source->reading();
    const PowerState next = read(reading, m_source->lowPowerMode());
    // No information (the system service missing or gone): its state, and the
    // next answer is a first snapshot again, not a plug change.
    if (!reading) {
        if (m_primed)
            qCInfo(lcServices) << "power: no power-source information";
        m_primed = false;
        m_lastAlertLevel.reset();
        setState(next);
        setAvailable(false);
        return;
    }
    setAvailable(true);
    if (!m_primed) {
        qCInfo(lcServices) << "power: first snapshot," << (next.hasBattery ? "battery at" : "no battery,") << next.level;
        m_primed = true;
        setState(next);
        return;
    }
    const PowerState previous = m_state;
    if (next == previous)
        return;
    setState(next);
    if (!next.hasBattery)
        return;
    if (next.isPluggedIn != previous.isPluggedIn) {
        qCInfo(lcServices) << (next.isPluggedIn ? "power: plugged in at" : "power: unplugged at") << next.level;
        EventBus::shared().post(IslandEvent::Power{next, next.isPluggedIn});
        m_lastAlertLevel.reset();
    }
    if (next.isPluggedIn)
        return;
    for (const int threshold : thresholds) {
        if (next.level <= threshold && threshold < previous.level && m_lastAlertLevel != threshold) {
            m_lastAlertLevel = threshold;
            EventBus::shared().post(IslandEvent::LowBattery{next.level});
            return;
        }
    }
}
