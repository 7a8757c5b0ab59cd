#pragma once

#include "shared/Clock.h"
#include "shared/MainQueue.h"

#include <QMutex>

#include <chrono>
#include <map>
#include <utility>

// Virtual time for tests: a Clock and a MainQueue in one. Nothing runs until
// the test calls `advance` or `runPosted`; due work then runs in time order
// (ties in scheduling order), with the clock set to each item's due time.
class ManualClock final : public Clock, public MainQueue
{
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 3, 14), QTime(9, 41), Qt::UTC));
    ~ManualClock() override;

    // Installs this object as Clock::shared() and MainQueue::shared() until it
    // is destroyed.
    void install();

    QDateTime now() const override;
    void post(Work work) override;
    Handle schedule(std::chrono::milliseconds delay, Work work) override;
    void cancel(Handle handle) override;

    // Runs posted work (and work it posts) without moving time.
    void runPosted();
    // Moves time forward by `delta`, running everything that falls due.
    void advance(std::chrono::milliseconds delta);
    // Sets the wall clock without running anything (a clock change).
    void setNow(const QDateTime &now);

    // Scheduled items not yet run or cancelled.
    int pendingCount() const;
    // Posted work not yet run (posted from any thread).
    int postedCount() const;

private:
    struct Key {
        qint64 dueMs;
        Handle order;
        bool operator<(const Key &other) const { return std::pair(dueMs, order) < std::pair(other.dueMs, other.order); }
    };

    mutable QMutex m_mutex;
    qint64 m_nowMs;
    Handle m_next = 0;
    std::map<Key, Work> m_scheduled;
    std::vector<Work> m_posted;
    bool m_installed = false;
};
