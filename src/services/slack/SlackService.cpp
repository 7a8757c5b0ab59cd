#include "SlackService.h"

#include "shared/Clock.h"
#include "shared/Published.h"

#include <QRegularExpression>

SlackService::SlackService(QObject *parent)
    : QObject(parent)
{
}

bool SlackService::hasUnread() const
{
    return m_badge && !m_badge->isEmpty();
}

int SlackService::unreadCount() const
{
    if (!m_badge)
        return 0;
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    if (!number.match(*m_badge).hasMatch())
        return 0;
    bool ok = false;
    const int count = m_badge->toInt(&ok);
    return ok ? count : 0;
}

void SlackService::start()
{
    if (m_started)
        return;
    m_started = true;
}

void SlackService::applyDemo()
{
    const QDateTime now = Clock::shared().now();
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
