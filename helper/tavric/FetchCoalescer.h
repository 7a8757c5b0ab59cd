#pragma once

#include <functional>

namespace tavric {

// Turns a burst of requests into one fetch: the first request schedules a
// fetch `delayMs` later; requests made while it waits add nothing; a request
// made after it ran schedules a new one.
class FetchCoalescer
{
public:
    using Work = std::function<void()>;
    using Schedule = std::function<void(int delayMs, Work work)>;

    static constexpr int delayMs = 80;

    FetchCoalescer(Schedule schedule, Work fetch);

    void request();
    bool pending() const { return m_pending; }

private:
    Schedule m_schedule;
    Work m_fetch;
    bool m_pending = false;
};

} // namespace tavric
