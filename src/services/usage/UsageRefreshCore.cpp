#include "UsageRefreshCore.h"

#include "platform/WakeWatcher.h"

#include <QMutex>
#include <QPointer>

#include <optional>

using namespace std::chrono_literals;

void UsageRefreshCore::setWakeBus(const QDBusConnection &bus)
{
    m_wakeBus = bus;
}

UsageRefreshCore::UsageRefreshCore(Client &client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{
}

UsageRefreshCore::~UsageRefreshCore()
{
    cancelTimer();
    MainQueue::shared().cancel(m_debounceHandle);
}

void UsageRefreshCore::start()
{
    if (m_started)
        return;
    m_started = true;
    m_wakeWatcher = new WakeWatcher(m_wakeBus.value_or(QDBusConnection::systemBus()), this);
    connect(m_wakeWatcher, &WakeWatcher::woke, this, &UsageRefreshCore::woke);
    schedule();
    refresh();
}

void UsageRefreshCore::refresh()
{
    if (m_client.demoMode())
        return;
    if (m_client.sourceOff()) {
        ++m_generation;
        m_client.setStatus(ClaudeStatus::off());
        m_client.clearUsage();
        return;
    }
    if (m_inFlight) {
        m_pending = true;
        return;
    }
    m_inFlight = true;
    m_pending = false;
    if (!m_client.hasUsage())
        m_client.setStatus(ClaudeStatus::loading());
    m_ticketGeneration = m_generation;
    m_client.startFetch(++m_ticket);
}

void UsageRefreshCore::complete(Ticket ticket, const std::function<void()> &publish)
{
    if (ticket != m_ticket || !m_inFlight)
        return;
    m_inFlight = false;
    if (m_ticketGeneration == m_generation && !m_client.sourceOff() && publish)
        publish();
    if (m_pending) {
        m_pending = false;
        refresh();
    }
}

void UsageRefreshCore::publishFailure(const QString &message)
{
    m_client.setStatus(ClaudeStatus::failed(message));
}

void UsageRefreshCore::publishSuccess()
{
    if (m_client.status().kind != ClaudeStatus::Kind::Ok)
        m_client.setStatus(ClaudeStatus::ok());
}

void UsageRefreshCore::schedule()
{
    cancelTimer();
    if (m_client.sourceOff())
        return;
    m_interval = std::chrono::minutes(std::max<qint64>(m_client.refreshMinutes(), 1));
    m_timerHandle = MainQueue::shared().schedule(m_interval, [this] { tick(); });
}

void UsageRefreshCore::tick()
{
    m_timerHandle = MainQueue::shared().schedule(m_interval, [this] { tick(); });
    refresh();
}

void UsageRefreshCore::cancelTimer()
{
    MainQueue::shared().cancel(m_timerHandle);
    m_timerHandle = 0;
}

void UsageRefreshCore::settingsChanged(bool sourceChanged)
{
    if (sourceChanged)
        ++m_generation;
    MainQueue::shared().cancel(m_debounceHandle);
    m_debounceHandle = MainQueue::shared().schedule(debounce, [this] {
        m_debounceHandle = 0;
        schedule();
        refresh();
    });
}

void UsageRefreshCore::woke()
{
    QPointer<UsageRefreshCore> self(this);
    MainQueue::shared().schedule(wakeDelay, [self] {
        if (self)
            self->refresh();
    });
}
