#include "FetchCoalescer.h"

#include <utility>

namespace tavric {

FetchCoalescer::FetchCoalescer(Schedule schedule, Work fetch)
    : m_schedule(std::move(schedule))
    , m_fetch(std::move(fetch))
{
}

void FetchCoalescer::request()
{
    if (m_pending)
        return;
    m_pending = true;
    m_schedule(delayMs, [this] {
        m_pending = false;
        m_fetch();
    });
}

} // namespace tavric
