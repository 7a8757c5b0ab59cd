#pragma once

#include "services/slack/SlackService.h"

#include <QList>
#include <QSemaphore>

#include <atomic>
#include <optional>

// A notification store as the Slack service reads it, answering from a list
// the test holds. Read on the service's worker thread: the test changes
// `held` and `highest` only while no poll is in flight.
class ScriptedNotificationStore final : public SlackService::Store
{
public:
    // Records kept, in the order fetch gives them (newest first).
    QList<SlackNotification> held;
    std::optional<qint64> highest;
    // Fetches so far.
    std::atomic<int> fetches{0};
    // When set, each fetch waits for one release of it.
    QSemaphore *gate = nullptr;

    NotificationDatabase::Result<QList<SlackNotification>> fetch(qint64 after, int) override
    {
        ++fetches;
        if (gate)
            gate->acquire();
        QList<SlackNotification> out;
        for (const SlackNotification &n : held)
            if (n.id > after)
                out.append(n);
        return out;
    }
    std::optional<qint64> highestRecord() override { return highest; }
};
