#pragma once

#include <QDateTime>

// The time source of the program. Production reads the system clock; tests
// install a manual clock (tests/fakes/ManualClock) that moves only when told.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;

    // The process-wide clock. Never null; defaults to the system clock.
    static Clock &shared();
    // Installs `clock` as the shared one (nullptr restores the system clock).
    // The caller keeps ownership.
    static void setShared(Clock *clock);
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};
