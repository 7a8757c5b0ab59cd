#pragma once

#include "services/usage/ClaudeStatus.h"
#include "shared/MainQueue.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <optional>

class WakeWatcher;

// The refresh rules that the Claude and Codex usage services share: one
// fetch at a time, the loading/ok/failed/off status, the periodic timer, the
// debounced reaction to settings changes and the refresh after a wake.
//
// The service (the client) says what its source is, owns its usage and does
// the fetch itself; the core decides when a fetch starts and whether its
// result may still be published:
// - a fetch started before the source changed (or was turned off) is stale:
//   its result is dropped;
// - a refresh asked for while a fetch runs is not lost: it runs once that
//   fetch has ended.
// Everything here lives on the main thread; time goes through MainQueue.
class UsageRefreshCore : public QObject
{
    Q_OBJECT

public:
    // Identifies one fetch; hand it back to complete().
    using Ticket = quint64;

    class Client
    {
    public:
        virtual ~Client() = default;
        virtual bool demoMode() const = 0;
        virtual bool sourceOff() const = 0;
        virtual qint64 refreshMinutes() const = 0;
        virtual bool hasUsage() const = 0;
        // The source is off: drop the usage (the status is set here).
        virtual void clearUsage() = 0;
        virtual ClaudeStatus status() const = 0;
        virtual void setStatus(const ClaudeStatus &status) = 0;
        // Starts the fetch; its result comes back through complete(ticket).
        virtual void startFetch(Ticket ticket) = 0;
    };

    explicit UsageRefreshCore(Client &client, QObject *parent = nullptr);
    ~UsageRefreshCore() override;

    // Arms the wake watcher and the timer and refreshes; runs once.
    void start();
    bool started() const { return m_started; }

    // Asks for a fresh reading now (see the class comment).
    void refresh();
    // Re-creates the timer from the current source and interval.
    void schedule();

    // A setting the fetch depends on changed. A change of source makes any
    // running fetch stale at once; schedule() and refresh() follow 300 ms
    // after the last of a burst of changes.
    void settingsChanged(bool sourceChanged);
    // The machine woke from sleep: a refresh 4 s later.
    void woke();

    // The bus on which this core hears logind once started (the system bus
    // unless a test puts its own logind elsewhere). Before start().
    void setWakeBus(const QDBusConnection &bus);

    // Ends the fetch `ticket`. When it is still current, `publish` runs
    // (the client applies its result there); then a refresh asked for
    // during the fetch starts.
    void complete(Ticket ticket, const std::function<void()> &publish);
    // Status after a fetch: failed with `message`, or ok (set only when not
    // already ok, so an unchanged ok is not announced again).
    void publishFailure(const QString &message);
    void publishSuccess();

    bool inFlight() const { return m_inFlight; }
    bool refreshPending() const { return m_pending; }
    // The period of the running timer, 0 when none runs.
    std::chrono::milliseconds timerInterval() const { return m_timerHandle ? m_interval : std::chrono::milliseconds(0); }

    static constexpr std::chrono::milliseconds debounce{300};
    static constexpr std::chrono::milliseconds wakeDelay{4000};

private:
    void tick();
    void cancelTimer();

    Client &m_client;
    WakeWatcher *m_wakeWatcher = nullptr;
    std::optional<QDBusConnection> m_wakeBus;
    bool m_started = false;
    bool m_inFlight = false;
    bool m_pending = false;
    // Bumped by every change of source: fetches of an older generation are stale.
    quint64 m_generation = 0;
    Ticket m_ticket = 0;
    quint64 m_ticketGeneration = 0;
    MainQueue::Handle m_timerHandle = 0;
    MainQueue::Handle m_debounceHandle = 0;
    std::chrono::milliseconds m_interval{0};
};
