#pragma once

#include "services/power/PowerSource.h"

// A power source that gives what the test sets; `set…` announce the change.
class FakePowerSource final : public PowerSource
{
    Q_OBJECT

public:
    std::optional<QList<QVariantMap>> sources;
    bool lowPower = false;
    bool ready = true;
    int starts = 0;

    std::optional<QList<QVariantMap>> powerSources() const override { return sources; }
    bool lowPowerMode() const override { return lowPower; }
    bool isReady() const override { return ready; }
    void start() override { ++starts; }

    void setSources(std::optional<QList<QVariantMap>> value)
    {
        sources = std::move(value);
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

    // One internal battery at `level` %, on mains or not.
    static QVariantMap battery(int level, bool pluggedIn, bool charging = false, bool charged = false)
    {
        return {
            {QStringLiteral("Type"), QStringLiteral("InternalBattery")},
            {QStringLiteral("Current Capacity"), level},
            {QStringLiteral("Max Capacity"), 100},
            {QStringLiteral("Is Charging"), charging},
            {QStringLiteral("Is Charged"), charged},
            {QStringLiteral("Power Source State"), pluggedIn ? QStringLiteral("AC Power") : QStringLiteral("Battery Power")},
        };
    }
};
