#include "Clock.h"

#include <atomic>

namespace {
SystemClock systemClock;
std::atomic<Clock *> installed{nullptr};
} // namespace

Clock &Clock::shared()
{
    Clock *clock = installed.load(std::memory_order_acquire);
    return clock ? *clock : systemClock;
}

void Clock::setShared(Clock *clock)
{
    installed.store(clock, std::memory_order_release);
}
