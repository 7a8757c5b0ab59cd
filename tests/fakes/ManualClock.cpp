#include "ManualClock.h"

#include <algorithm>
#include <QMutexLocker>

ManualClock::ManualClock(QDateTime start)
    : m_nowMs(start.toMSecsSinceEpoch())
{
}

ManualClock::~ManualClock()
{
    if (m_installed) {
        Clock::setShared(nullptr);
        MainQueue::setShared(nullptr);
    }
}

void ManualClock::install()
{
    Clock::setShared(this);
    MainQueue::setShared(this);
    m_installed = true;
}

QDateTime ManualClock::now() const
{
    QMutexLocker lock(&m_mutex);
    return QDateTime::fromMSecsSinceEpoch(m_nowMs, Qt::UTC);
}

void ManualClock::post(Work work)
{
    QMutexLocker lock(&m_mutex);
    m_posted.push_back(std::move(work));
}

MainQueue::Handle ManualClock::schedule(std::chrono::milliseconds delay, Work work)
{
    QMutexLocker lock(&m_mutex);
    const Handle handle = ++m_next;
    m_scheduled.emplace(Key{m_nowMs + qMax<qint64>(0, delay.count()), handle}, std::move(work));
    return handle;
}

void ManualClock::cancel(Handle handle)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_scheduled.begin(); it != m_scheduled.end(); ++it) {
        if (it->first.order == handle) {
            m_scheduled.erase(it);
            return;
        }
    }
}

void ManualClock::runPosted()
{
    for (;;) {
        std::vector<Work> batch;
        {
            QMutexLocker lock(&m_mutex);
            batch.swap(m_posted);
        }
        if (batch.empty())
            return;
        for (Work &work : batch)
            work();
    }
}

void ManualClock::advance(std::chrono::milliseconds delta)
{
    qint64 target;
    {
        QMutexLocker lock(&m_mutex);
        target = m_nowMs + delta.count();
    }
    runPosted();
    for (;;) {
        Work work;
        {
            QMutexLocker lock(&m_mutex);
            auto first = m_scheduled.begin();
            if (first == m_scheduled.end() || first->first.dueMs > target)
                break;
            // Overdue work (after a jump of the wall clock) runs at the
            // current time: the clock never goes back.
            m_nowMs = std::max(m_nowMs, first->first.dueMs);
            work = std::move(first->second);
            m_scheduled.erase(first);
        }
        work();
        runPosted();
    }
    QMutexLocker lock(&m_mutex);
    m_nowMs = target;
}

void ManualClock::setNow(const QDateTime &now)
{
    QMutexLocker lock(&m_mutex);
    m_nowMs = now.toMSecsSinceEpoch();
}

int ManualClock::postedCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_posted.size());
}

int ManualClock::pendingCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_scheduled.size());
}
