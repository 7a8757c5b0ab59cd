#pragma once

#include <QList>
#include <QObject>
#include <QVariantMap>

#include <optional>

// Where the power service reads the machine's power sources and low power
// mode. Each source is described by a map with the keys the service reads:
// "Type" ("InternalBattery" for a battery that powers the machine),
// "Current Capacity" and "Max Capacity" (integers), "Is Charging" and
// "Is Charged" (Booleans), "Power Source State" ("AC Power" on mains),
// "Time to Empty" and "Time to Full Charge" (minutes, integers). A key that
// the system does not give is left out.
class PowerSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The power sources in the system's order; none while the system gives
    // no power-source information.
    virtual std::optional<QList<QVariantMap>> powerSources() const = 0;
    // Low power mode is on.
    virtual bool lowPowerMode() const = 0;
    // The first answer (or the lack of one) is in: what the source gives
    // now is the machine's state, not a placeholder.
    virtual bool isReady() const = 0;
    // Starts listening; `changed` follows every change from then on.
    virtual void start() = 0;

signals:
    // The power sources, low power mode or readiness may have changed.
    void changed();
};
