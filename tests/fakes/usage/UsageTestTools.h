#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <optional>

// Runs `work` on a thread of its own (as the usage fetches run) while this
// thread keeps its event loop turning, so a local server on it can answer.
template<typename F>
auto runOffMain(F work) -> decltype(work())
{
    std::optional<decltype(work())> result;
    std::atomic<bool> done{false};
    QThread *thread = QThread::create([&] {
        result = work();
        done = true;
    });
    thread->start();
    const QDeadlineTimer deadline(60'000);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    thread->wait();
    delete thread;
    return std::move(*result);
}
