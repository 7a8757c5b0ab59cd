#pragma once

#include "services/claude/KeyringLock.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

// A keyring whose lock the test holds: locked or not as the test says, the
// unlock requests counted (each would have raised the desktop's prompt), and
// unlock() tells the watchers as the Secret Service's signal would.
class RecordingKeyringLock : public KeyringLock
{
public:
    std::atomic<bool> isLocked = false;
    int unlockRequests = 0;

    bool locked() const override { return isLocked; }
    void requestUnlock() override { ++unlockRequests; }
    void watch(QObject *context, std::function<void()> unlocked) override
    {
        m_watchers.emplace_back(context, std::move(unlocked));
    }

    // The keyring is unlocked (by the user, anywhere).
    void unlock()
    {
        isLocked = false;
        for (const auto &[context, unlocked] : m_watchers) {
            if (context)
                unlocked();
        }
    }

private:
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_watchers;
};
