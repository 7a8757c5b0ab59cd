#pragma once

#include "shared/values/PowerState.h"

#include "services/power/PowerReading.h"

#include <QObject>
#include <QtQmlIntegration>

#include <memory>
#include <optional>

class PowerSource;

// The machine's power source: battery level, charging, plugged in, time
// estimates and low power mode, read from a PowerSource (UPower and
// power-profiles-daemon on the system bus unless one is handed in). Posts
// `power` on every plug change of a machine with a battery and `lowBattery`
// when the level falls past 20 % and past 10 % on battery. Lives on the main
// thread.
class PowerService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by Services")
    Q_PROPERTY(PowerState state READ state NOTIFY stateChanged)
    // The system gives power-source information (UPower answers); without
    // it `state` is a stand-in, not the machine's.
    Q_PROPERTY(bool available READ isAvailable NOTIFY availableChanged)

public:
    explicit PowerService(QObject *parent = nullptr);
    // Reads `source` instead of the system's services.
    explicit PowerService(std::unique_ptr<PowerSource> source, QObject *parent = nullptr);
    ~PowerService() override;

    const PowerState &state() const { return m_state; }
    // Also used by the services container to load the demo state.
    void setState(const PowerState &state);
    bool isAvailable() const { return m_available; }

    // Takes the first snapshot and follows the power source; later calls do
    // nothing. The first snapshot posts no event; when the source has not
    // answered yet, its first answer is the first snapshot. While the source
    // gives no information the state is a machine on mains without battery,
    // and the next answer is a first snapshot again (a power service that
    // starts late or comes back posts nothing for it).
    virtual void start();

    // A snapshot of what `source` gives; no side effects.
    static PowerState read(const PowerSource &source);
    // A snapshot of a reading (none: no information).
    static PowerState read(const std::optional<PowerReading> &reading, bool lowPowerMode);

    // The low-battery thresholds, examined in this order.
    static constexpr int thresholds[] = {10, 20};

signals:
    void stateChanged();
    void availableChanged();
    // After any published property changed.
    void changed();

private:
    // Re-reads, publishes a change and posts its events.
    void update();

    void setAvailable(bool available);

    PowerState m_state;
    bool m_available = true;
    std::unique_ptr<PowerSource> m_source;
    bool m_started = false;
    // The state comes from an answer of the source (the next one is compared
    // with it and may post events).
    bool m_primed = false;
    std::optional<int> m_lastAlertLevel;
};
