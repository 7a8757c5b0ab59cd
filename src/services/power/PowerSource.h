#pragma once

#include "services/power/PowerReading.h"

#include <QObject>

#include <optional>

// Where the power service reads the machine's battery and low power mode.
class PowerSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The machine's power source; none while the system gives no
    // power-source information.
    virtual std::optional<PowerReading> reading() const = 0;
    // Low power mode is on.
    virtual bool lowPowerMode() const = 0;
    // The first answer (or the lack of one) is in: what the source gives
    // now is the machine's state, not a placeholder.
    virtual bool isReady() const = 0;
    // Starts listening; `changed` follows every change from then on.
    virtual void start() = 0;

signals:
    // The reading, low power mode or readiness may have changed.
    void changed();
};
