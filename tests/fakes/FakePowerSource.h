#pragma once

#include "services/power/PowerSource.h"

// A power source that gives what the test sets; `set…` announce the change.
class FakePowerSource final : public PowerSource
{
    Q_OBJECT

public:
    std::optional<PowerReading> current;
    bool lowPower = false;
    bool ready = true;
    int starts = 0;

    std::optional<PowerReading> reading() const override { return current; }
    bool lowPowerMode() const override { return lowPower; }
    bool isReady() const override { return ready; }
    void start() override { ++starts; }

    void setReading(std::optional<PowerReading> value)
    {
        current = std::move(value);
        emit changed();
    }
    void setLowPower(bool value)
    {
        lowPower = value;
        emit changed();
    }
    void setReady(bool value)
    {
        ready = value;
        emit changed();
    }

    // The machine's battery at `level` %, on mains or not.
    static PowerReading battery(double level, bool pluggedIn, bool charging = false, bool charged = false)
    {
        using State = PowerReading::ChargeState;
        PowerReading::Battery battery;
        battery.percentage = level;
        battery.state = charging ? State::Charging
            : charged            ? State::FullyCharged
            : pluggedIn          ? State::PendingCharge
                                 : State::Discharging;
        return {battery, !pluggedIn};
    }
};
