#pragma once

#include "services/slack/SlackNotification.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQmlIntegration>

#include <optional>

// Slack's unread badge and its recent notifications. Lives on the main thread.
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

public:
    // Outcome of the last read of the notification store.
    enum class ContentAccess { Unknown, Granted, Denied, Unavailable };
    Q_ENUM(ContentAccess)

    explicit SlackService(QObject *parent = nullptr);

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

    // Polls once started; later calls do nothing.
    virtual void start();
    // A badge of 3 and three demo messages; starts nothing.
    virtual void applyDemo();

    void setIsInstalled(bool installed);
    void setIsRunning(bool running);
    void setBadge(const std::optional<QString> &badge);
    void setNotifications(const QList<SlackNotification> &notifications);
    void setContentAccess(ContentAccess access);

signals:
    void isInstalledChanged();
    void isRunningChanged();
    void badgeChanged();
    void notificationsChanged();
    void contentAccessChanged();
    // After any published property changed.
    void changed();

private:
    QVariant badgeValue() const;
    QVariantList notificationValues() const;

    bool m_isInstalled = false;
    bool m_isRunning = false;
    std::optional<QString> m_badge;
    QList<SlackNotification> m_notifications;
    ContentAccess m_contentAccess = ContentAccess::Unknown;
    bool m_started = false;
};
