#include "SlackService.h"

#include "services/slack/NotificationRecorder.h"
#include "services/slack/SlackPlatform.h"
#include "shared/AppSettings.h"
#include "shared/EventBus.h"
#include "shared/Log.h"

#include "shared/Clock.h"
#include "shared/Published.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

constexpr int fetchLimit = 12;
// Slack's own pace: a poll every 4 s while it runs.
constexpr std::chrono::milliseconds runningTick = 4s;
// While Slack is away (or the service is off) the period doubles at each
// tick, up to 32 s.
constexpr int maxQuietDoublings = 3;
constexpr int keptNotifications = 10;

// A badge that reads as a whole decimal number.
std::optional<int> numberOf(const QString &badge)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    if (!number.match(badge).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int count = badge.toInt(&ok);
    return ok ? std::optional(count) : std::nullopt;
}

// The store the notification recorder writes.
class DatabaseStore final : public SlackService::Store
{
public:
    explicit DatabaseStore(std::shared_ptr<const NotificationDatabase> database)
        : m_database(std::move(database))
    {
    }
    NotificationDatabase::Result<QList<SlackNotification>> fetch(qint64 after, int limit) override
    {
        return m_database->fetch(SlackPlatform::bundleID(), after, limit);
    }
    std::optional<qint64> highestRecord() override
    {
        return m_database->highestRecord(SlackPlatform::bundleID());
    }

private:
    const std::shared_ptr<const NotificationDatabase> m_database;
};

} // namespace

SlackService::SlackService(AppSettings &settings, std::unique_ptr<SlackPlatform> platform,
                           std::unique_ptr<Store> store, QObject *parent)
    : QObject(parent)
    , m_settings(&settings)
    , m_platform(std::move(platform))
    , m_store(std::move(store))
    , m_database(std::make_shared<NotificationDatabase>())
{
    m_queue.setMaxThreadCount(1);
    if (!m_store)
        m_store = std::make_unique<DatabaseStore>(m_database);
}

SlackService::~SlackService()
{
    if (m_timer)
        MainQueue::shared().cancel(m_timer);
    m_queue.waitForDone();
}

bool SlackService::hasUnread() const
{
    return m_badge && !m_badge->isEmpty();
}

int SlackService::unreadCount() const
{
    return m_badge ? numberOf(*m_badge).value_or(0) : 0;
}

int SlackService::countOf(const std::optional<QString> &badge, int lastCount)
{
    if (!badge)
        return 0;
    if (const auto number = numberOf(*badge))
        return *number;
    return lastCount >= 1 ? lastCount : 1;
}

void SlackService::start()
{
    if (m_started)
        return;
    m_started = true;
    if (!m_platform) {
        auto platform = std::make_unique<LinuxSlackPlatform>();
        platform->hostLauncherEntries();
        m_platform = std::move(platform);
    }
    m_recorder = std::make_unique<NotificationRecorder>(m_database);
    connect(m_settings, &AppSettings::slackEnabledChanged, this, &SlackService::updateRecorder);
    connect(m_settings, &AppSettings::slackContentChanged, this, &SlackService::updateRecorder);
    connect(this, &SlackService::isInstalledChanged, this, &SlackService::updateRecorder);
    // Turning the service on polls again at the running pace.
    connect(m_settings, &AppSettings::slackEnabledChanged, this, [this] {
        m_quietTicks = 0;
        MainQueue::shared().cancel(m_timer);
        m_timer = MainQueue::shared().schedule(tickInterval(), m_tickWork);
    });
    refreshAppState();
    updateRecorder();
    QPointer<SlackService> self(this);
    // For the program's lifetime, at the pace tickInterval() gives.
    m_tickWork = [self] {
        if (!self)
            return;
        self->poll(false);
        const bool active = self->m_isRunning && self->m_settings->slackEnabled();
        self->m_quietTicks = active ? 0 : std::min(self->m_quietTicks + 1, maxQuietDoublings);
        self->m_timer = MainQueue::shared().schedule(self->tickInterval(), self->m_tickWork);
    };
    m_timer = MainQueue::shared().schedule(tickInterval(), m_tickWork);
    poll(true);
}

std::chrono::milliseconds SlackService::tickInterval() const
{
    return runningTick * (1 << m_quietTicks);
}

void SlackService::updateRecorder()
{
    if (!m_recorder)
        return;
    const bool wanted = m_settings->slackEnabled() && m_settings->slackContent();
    m_recorder->setRecording(wanted && m_isInstalled);
    // What was recorded goes with the user's consent; Slack merely missing
    // keeps it.
    if (!wanted)
        m_recorder->erase();
}

void SlackService::refreshAppState()
{
    if (!m_platform)
        return;
    const std::optional<QString> location = m_platform->location();
    setIsInstalled(location.has_value());
    if (m_icon.isNull() && location)
        requestIcon(*location);
    setIsRunning(m_platform->isRunning());
    if (!m_isRunning)
        setBadge(std::nullopt);
}

void SlackService::poll(bool initial)
{
    if (!m_settings->slackEnabled() || m_settings->demoMode() || m_polling || !m_platform)
        return;
    m_polling = true;
    // Slack's launch and exit are noticed here, before the poll, as the
    // desktop sends no word of them.
    const bool running = m_platform->isRunning();
    if (running != m_isRunning)
        refreshAppState();
    PollResult result;
    result.running = running;
    result.wantContent = m_settings->slackContent();
    result.initial = initial;
    result.badge = running ? m_platform->badge() : std::nullopt;
    const qint64 after = m_lastRecordID;
    // The worker never outlives the store: the destructor waits for it.
    Store *store = m_store.get();
    QPointer<SlackService> self(this);
    m_queue.start([self, store, after, result]() mutable {
        if (result.wantContent) {
            auto fetched = store->fetch(after, fetchLimit);
            if (auto *records = std::get_if<QList<SlackNotification>>(&fetched)) {
                result.access = ContentAccess::Granted;
                result.records = std::move(*records);
                // A store made anew numbers its records from 1 again: read
                // it as a first read, without announcing what it holds.
                if (result.records.isEmpty() && after > 0) {
                    const std::optional<qint64> highest = store->highestRecord();
                    if (highest && *highest < after) {
                        result.initial = true;
                        auto again = store->fetch(0, fetchLimit);
                        if (auto *fresh = std::get_if<QList<SlackNotification>>(&again))
                            result.records = std::move(*fresh);
                        result.restarted = true;
                    }
                }
            } else {
                const auto failure = std::get<NotificationDatabase::Failure>(fetched);
                result.access = failure == NotificationDatabase::Failure::Permission ? ContentAccess::Denied
                                                                                      : ContentAccess::Unavailable;
            }
        }
        MainQueue::shared().post([self, result] {
            if (self)
                self->apply(result);
        });
    });
}

void SlackService::apply(const PollResult &result)
{
    m_polling = false;
    const bool wasRunning = m_isRunning;
    setIsRunning(result.running);
    if (result.wantContent)
        setContentAccess(result.access);
    setBadge(result.badge);
    const int count = countOf(result.badge, m_lastBadgeCount);
    if (result.restarted) {
        m_lastRecordID = 0;
        m_loadedOnce = false;
    }
    const bool wasLoaded = m_loadedOnce;
    if (result.access == ContentAccess::Granted)
        m_loadedOnce = true;

    if (!result.records.isEmpty()) {
        const SlackNotification *newest = &result.records.first();
        for (const SlackNotification &record : result.records)
            if (record.id > newest->id)
                newest = &record;
        m_lastRecordID = std::max(m_lastRecordID, newest->id);
        QList<SlackNotification> merged = result.records;
        for (const SlackNotification &kept : m_notifications) {
            const bool replaced = std::any_of(result.records.begin(), result.records.end(),
                                              [&](const SlackNotification &r) { return r.id == kept.id; });
            if (!replaced)
                merged.append(kept);
        }
        std::stable_sort(merged.begin(), merged.end(),
                         [](const SlackNotification &a, const SlackNotification &b) { return a.date > b.date; });
        if (merged.size() > keptNotifications)
            merged.resize(keptNotifications);
        const SlackNotification announced = *newest;
        setNotifications(merged);
        if (wasLoaded && !result.initial)
            EventBus::shared().post(IslandEvent::Slack{announced, count});
    } else if (!result.initial && wasRunning && m_lastBadgeCount < count) {
        EventBus::shared().post(IslandEvent::Slack{std::nullopt, count});
    }
    m_lastBadgeCount = count;
}

void SlackService::openSlack()
{
    if (!m_platform)
        return;
    if (const auto location = m_platform->location())
        m_platform->open(*location);
}

void SlackService::applyDemo()
{
    const QDateTime now = Clock::shared().now();
    if (!m_platform)
        m_platform = std::make_unique<LinuxSlackPlatform>();
    if (const auto location = m_platform->location())
        requestIcon(*location);
    setIsInstalled(true);
    setIsRunning(true);
    setBadge(QStringLiteral("3"));
    setContentAccess(ContentAccess::Granted);
    setNotifications({
        {3, QStringLiteral("Lina Garnier"), QStringLiteral("#design"),
         QStringLiteral("Je t'ai envoyé la nouvelle maquette de l'île 👀"), now.addSecs(-120)},
        {2, QStringLiteral("Théo"), QString(), QStringLiteral("On fait un point à 16 h ?"), now.addSecs(-540)},
        {1, QStringLiteral("#général"), QStringLiteral("Inès"), QStringLiteral("La démo de vendredi est confirmée."),
         now.addSecs(-2520)},
    });
}

void SlackService::setIsInstalled(bool installed)
{
    if (!Published::update(m_isInstalled, installed))
        return;
    emit isInstalledChanged();
    emit changed();
}

void SlackService::setIsRunning(bool running)
{
    if (!Published::update(m_isRunning, running))
        return;
    emit isRunningChanged();
    emit changed();
}

void SlackService::setBadge(const std::optional<QString> &badge)
{
    if (!Published::update(m_badge, badge))
        return;
    emit badgeChanged();
    emit changed();
}

void SlackService::setNotifications(const QList<SlackNotification> &notifications)
{
    if (!Published::update(m_notifications, notifications))
        return;
    emit notificationsChanged();
    emit changed();
}

void SlackService::requestIcon(const QString &location)
{
    if (m_iconAsked == location)
        return;
    m_iconAsked = location;
    QPointer<SlackService> self(this);
    m_platform->icon(location, [self](const QImage &icon) {
        if (self)
            self->setIcon(icon);
    });
}

void SlackService::setIcon(const QImage &icon)
{
    if (m_icon == icon)
        return;
    m_icon = icon;
    emit iconChanged();
    emit changed();
}

void SlackService::setContentAccess(ContentAccess access)
{
    if (!Published::update(m_contentAccess, access))
        return;
    emit contentAccessChanged();
    emit changed();
}

QVariant SlackService::badgeValue() const
{
    return m_badge ? QVariant(*m_badge) : QVariant();
}

QVariantList SlackService::notificationValues() const
{
    return Published::toVariantList(m_notifications);
}
