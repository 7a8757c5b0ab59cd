#pragma once

#include "services/slack/NotificationDatabase.h"
#include "shared/MainQueue.h"
#include "shared/values/SlackNotification.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQmlIntegration>

#include <QImage>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

class AppSettings;
#include "services/slack/NotificationRecorder.h"
#include "services/slack/SlackPlatform.h"

// Slack's unread badge and its recent notifications: whether Slack is
// installed and runs, the badge it shows in the launcher, and the newest
// Slack notifications of the notification store. Polls every 4 s once
// started; the store is read on a worker thread, one poll at a time, and the
// results are applied on the main thread, where a new message becomes a
// banner. Lives on the main thread.
class SlackService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by Services")
    Q_PROPERTY(bool isInstalled READ isInstalled NOTIFY isInstalledChanged)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
    // null when Slack shows no badge
    Q_PROPERTY(QVariant badge READ badgeValue NOTIFY badgeChanged)
    Q_PROPERTY(bool hasUnread READ hasUnread NOTIFY badgeChanged)
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY badgeChanged)
    Q_PROPERTY(QVariantList notifications READ notificationValues NOTIFY notificationsChanged)
    Q_PROPERTY(ContentAccess contentAccess READ contentAccess NOTIFY contentAccessChanged)
    Q_PROPERTY(QImage icon READ icon NOTIFY iconChanged)
    Q_PROPERTY(bool hasIcon READ hasIcon NOTIFY iconChanged)

public:
    // Outcome of the last read of the notification store.
    enum class ContentAccess { Unknown, Granted, Denied, Unavailable };
    Q_ENUM(ContentAccess)

    // What one poll found, handed from the worker to the main thread.
    struct PollResult {
        std::optional<QString> badge;
        bool running = false;
        ContentAccess access = ContentAccess::Unknown;
        QList<SlackNotification> records;
        bool wantContent = false;
        bool initial = false;
        // The store was made anew: what it holds is read as a first read.
        bool restarted = false;
    };
    // The notification store as the service reads it: NotificationDatabase
    // unless a test hands in another. Read on the service's worker thread,
    // one call at a time.
    class Store
    {
    public:
        virtual ~Store() = default;
        // Slack's records above `after`, at most `limit`, newest first.
        virtual NotificationDatabase::Result<QList<SlackNotification>> fetch(qint64 after, int limit) = 0;
        // The highest record of Slack the store holds; none when unknown.
        virtual std::optional<qint64> highestRecord() = 0;
    };

    // `platform` null: the desktop's, made at start. `store` null: the
    // notification store of NotificationDatabase.
    explicit SlackService(AppSettings &settings, std::unique_ptr<SlackPlatform> platform = {},
                          std::unique_ptr<Store> store = {}, QObject *parent = nullptr);
    ~SlackService() override;

    bool isInstalled() const { return m_isInstalled; }
    bool isRunning() const { return m_isRunning; }
    // A count, or "•"; none when there is no badge.
    const std::optional<QString> &badge() const { return m_badge; }
    // The badge is present and not empty.
    bool hasUnread() const;
    // The badge as a whole decimal number (optional sign); 0 otherwise.
    int unreadCount() const;
    // At most 10, newest first.
    const QList<SlackNotification> &notifications() const { return m_notifications; }
    ContentAccess contentAccess() const { return m_contentAccess; }
    QImage icon() const { return m_icon; }
    bool hasIcon() const { return !m_icon.isNull(); }

    // Watches Slack: the recorder of its notifications, the 4 s poll and a
    // first poll; later calls do nothing. Notifications are recorded only
    // while Slack is installed, shown in the island and its content wanted;
    // turning either setting off removes what was recorded.
    virtual void start();
    // The recorder, once started.
    const NotificationRecorder *recorder() const { return m_recorder.get(); }
    // The notification store's reader, which the recorder tells whether the
    // bus accepted its monitor.
    const NotificationDatabase &database() const { return *m_database; }
    // One poll; `initial` never announces. Skipped while one is in flight,
    // while Slack is off in the settings and in demo mode.
    Q_INVOKABLE void poll(bool initial = false);
    // The wait before the service's next poll of its own. Slack's launch is
    // only seen by a poll (the desktop sends no word of it) and nothing new
    // reaches the store while Slack is away, so: 4 s while Slack runs; while
    // it is away or the service is off, doubled at each tick up to 32 s, and
    // back to 4 s once a poll finds it running.
    std::chrono::milliseconds tickInterval() const;
    // Applies a poll's result (main thread).
    void apply(const PollResult &result);
    // Opens Slack; nothing when it is not installed.
    Q_INVOKABLE void openSlack();
    // Installed, running, icon and badge as the desktop says now.
    void refreshAppState();
    // The badge as a count: a whole number, else the last count carried
    // forward (at least 1); 0 without a badge.
    static int countOf(const std::optional<QString> &badge, int lastCount);
    // A badge of 3 and three demo messages; starts nothing.
    virtual void applyDemo();

    void setIsInstalled(bool installed);
    void setIsRunning(bool running);
    void setBadge(const std::optional<QString> &badge);
    void setNotifications(const QList<SlackNotification> &notifications);
    void setContentAccess(ContentAccess access);
    void setIcon(const QImage &icon);
    // Asks the platform for the icon of the entry at `location`, once per
    // entry.
    void requestIcon(const QString &location);

signals:
    void isInstalledChanged();
    void isRunningChanged();
    void badgeChanged();
    void notificationsChanged();
    void contentAccessChanged();
    void iconChanged();
    // After any published property changed.
    void changed();

private:
    // Records or not, as the settings and Slack's presence say.
    void updateRecorder();
    QVariant badgeValue() const;
    QVariantList notificationValues() const;

    bool m_isInstalled = false;
    bool m_isRunning = false;
    std::optional<QString> m_badge;
    QList<SlackNotification> m_notifications;
    ContentAccess m_contentAccess = ContentAccess::Unknown;
    QImage m_icon;
    QString m_iconAsked;

    AppSettings *m_settings;
    std::unique_ptr<SlackPlatform> m_platform;
    std::unique_ptr<Store> m_store;
    const std::shared_ptr<NotificationDatabase> m_database;
    std::unique_ptr<NotificationRecorder> m_recorder;
    QThreadPool m_queue;
    MainQueue::Handle m_timer = 0;
    std::function<void()> m_tickWork;
    // Ticks in a row that found Slack away or the service off.
    int m_quietTicks = 0;
    qint64 m_lastRecordID = 0;
    bool m_loadedOnce = false;
    int m_lastBadgeCount = 0;
    bool m_polling = false;
    bool m_started = false;
};
