#pragma once

#include <QtGlobal>

#include <optional>

// What the machine's power source says, as the system gives it: the battery
// that powers the machine (all its batteries combined into one) and whether
// the machine runs on battery.
struct PowerReading
{
    // The battery's charge state, as UPower names them.
    enum class ChargeState {
        Unknown,
        Charging,
        Discharging,
        Empty,
        FullyCharged,
        PendingCharge,
        PendingDischarge,
    };

    struct Battery
    {
        // The charge in percent; none when the system gives none.
        std::optional<double> percentage;
        ChargeState state = ChargeState::Unknown;
        // The system's estimates in seconds; 0 or none: no estimate.
        std::optional<qint64> secondsToEmpty;
        std::optional<qint64> secondsToFull;

        bool operator==(const Battery &) const = default;
    };

    // None: no battery powers the machine.
    std::optional<Battery> battery;
    // None: the system does not say.
    std::optional<bool> onBattery;

    bool operator==(const PowerReading &) const = default;
};
