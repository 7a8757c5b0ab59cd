#pragma once

#include <QHash>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>

class QTimer;

// "Later on the main thread": every delayed or deferred piece of work of the
// program goes through this seam, so tests can run it on virtual time.
//
// `post` may be called from any thread; the work always runs on the main
// thread, in posting order. `schedule` and `cancel` belong to the main thread.
class MainQueue
{
public:
    using Handle = std::uint64_t;
    using Work = std::function<void()>;

    virtual ~MainQueue() = default;

    // Runs `work` on a later turn of the main loop.
    virtual void post(Work work) = 0;
    // Runs `work` once after `delay`; the handle cancels it. Never returns 0.
    virtual Handle schedule(std::chrono::milliseconds delay, Work work) = 0;
    // Cancels scheduled work. Unknown, finished or zero handles are ignored.
    virtual void cancel(Handle handle) = 0;

    // The process-wide queue. Never null; defaults to the Qt event loop.
    static MainQueue &shared();
    // Installs `queue` as the shared one (nullptr restores the Qt queue).
    // The caller keeps ownership.
    static void setShared(MainQueue *queue);
};

// Production queue: queued calls and single-shot timers on the thread of the
// application object.
class QtMainQueue final : public QObject, public MainQueue
{
public:
    explicit QtMainQueue(QObject *parent = nullptr);
    ~QtMainQueue() override;

    void post(Work work) override;
    Handle schedule(std::chrono::milliseconds delay, Work work) override;
    void cancel(Handle handle) override;

private:
    Handle m_next = 0;
    QHash<Handle, QTimer *> m_timers;
};
