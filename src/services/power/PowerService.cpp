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

// An integer value of a description; none for a missing key or another type.
std::optional<qint64> integerOf(const QVariantMap &description, const QString &key)
{
    const QVariant value = description.value(key);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

bool booleanOf(const QVariantMap &description, const QString &key)
{
    const QVariant value = description.value(key);
    return value.typeId() == QMetaType::Bool && value.toBool();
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
    return read(source.powerSources(), source.lowPowerMode());
}

PowerState PowerService::read(const std::optional<QList<QVariantMap>> &sources, bool lowPowerMode)
{
    if (!sources || sources->isEmpty())
        return onMains(lowPowerMode);
    PowerState state;
    state.lowPowerMode = lowPowerMode;
    for (const QVariantMap &description : *sources) {
        const QVariant type = description.value(QStringLiteral("Type"));
        if (type.typeId() != QMetaType::QString || type.toString() != u"InternalBattery")
            continue;
        state.hasBattery = true;
        const qint64 current = integerOf(description, QStringLiteral("Current Capacity")).value_or(0);
        const qint64 maximum = integerOf(description, QStringLiteral("Max Capacity")).value_or(100);
        const double level = maximum <= 0 ? double(current) : std::round(double(current) / double(maximum) * 100.0);
        state.level = int(std::clamp(level, double(std::numeric_limits<int>::min()),
                                     double(std::numeric_limits<int>::max())));
        state.isCharging = booleanOf(description, QStringLiteral("Is Charging"));
        state.isCharged = booleanOf(description, QStringLiteral("Is Charged"));
        const QVariant sourceState = description.value(QStringLiteral("Power Source State"));
        state.isPluggedIn = sourceState.typeId() == QMetaType::QString && sourceState.toString() == u"AC Power";
        const std::optional<qint64> toEmpty = integerOf(description, QStringLiteral("Time to Empty"));
        if (toEmpty && *toEmpty > 0)
            state.minutesToEmpty = int(std::min<qint64>(*toEmpty, std::numeric_limits<int>::max()));
        const std::optional<qint64> toFull = integerOf(description, QStringLiteral("Time to Full Charge"));
        if (toFull && *toFull > 0)
            state.minutesToFull = int(std::min<qint64>(*toFull, std::numeric_limits<int>::max()));
    }
    if (!state.hasBattery)
        return onMains(lowPowerMode);
    return state;
}

void PowerService::update()
{
    if (!m_source->isReady())
        return;
    const std::optional<QList<QVariantMap>> sources = m_source->powerSources();
    const PowerState next = read(sources, m_source->lowPowerMode());
    // No information (the system service missing or gone): its state, and the
    // next answer is a first snapshot again, not a plug change.
    if (!sources) {
        if (m_primed)
            qCInfo(lcServices) << "power: no power-source information";
        m_primed = false;
        m_lastAlertLevel.reset();
        setState(next);
        return;
    }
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
