#pragma once

#include "shared/MainQueue.h"

#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <memory>

// The worker threads of the usage services: fetches (network, files, child
// processes) on one pool, keychain jobs on a single thread of their own so
// they run in the order the main thread asked for them. Results come back
// to the main thread through MainQueue, and are dropped when `owner` is gone.
namespace UsageWorkers {

QThreadPool &fetches();
QThreadPool &keychain();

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

} // namespace UsageWorkers
