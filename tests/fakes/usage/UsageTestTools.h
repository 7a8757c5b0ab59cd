#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QTest>

#include <functional>
#include <optional>

// Starts an asynchronous usage fetch, `start(owner, done)`, and keeps this
// thread's event loop turning (its requests, a local server on it, the
// results coming back from the usage workers) until `done` has run.
template<typename Result, typename Start>
Result waitForFetch(Start start)
{
    QObject owner;
    std::optional<Result> result;
    start(&owner, std::function<void(const Result &)>([&](const Result &answer) { result = answer; }));
    const QDeadlineTimer deadline(60'000);
    while (!result && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!result) {
        QTest::qFail("the fetch did not answer within 60 s", __FILE__, __LINE__);
        return Result{};
    }
    return std::move(*result);
}
