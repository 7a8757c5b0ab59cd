#pragma once

#include "shared/MainQueue.h"

#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <memory>

// Blocking work off the main thread: `work` runs on `pool`, and `done`
// receives its result on the main thread through MainQueue, in posting
// order. Nothing is delivered once `owner` is gone, so a service may be
// destroyed while its work is still running.
namespace PoolTask {

template<typename T>
void run(QThreadPool &pool, QObject *owner, std::function<T()> work, std::function<void(T)> done)
{
    QPointer<QObject> guard(owner);
    pool.start([guard, work = std::move(work), done = std::move(done)] {
        auto result = std::make_shared<T>(work());
        MainQueue::shared().post([guard, done, result] {
            if (guard)
                done(std::move(*result));
        });
    });
}

// A new pool of one worker, for work that must finish in the order asked
// and that nobody waits for: the caller keeps it for the process's life and
// never destroys it, so quitting never waits for a job still running. The
// worker ends after a few idle seconds.
inline QThreadPool *newLastingWorker()
{
    auto *pool = new QThreadPool;
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(5000);
    return pool;
}

} // namespace PoolTask
