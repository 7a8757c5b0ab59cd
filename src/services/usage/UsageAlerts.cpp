#include "UsageAlerts.h"

#include "platform/SystemSounds.h"
#include "shared/Clock.h"
#include "shared/Format.h"
#include "services/usage/LimitAlerts.h"
#include "shared/SystemNotifier.h"

#include <cmath>

UsageAlerts::UsageAlerts(Config config)
    : notify(&SystemNotifier::post)
    , m_config(std::move(config))
{
}

void UsageAlerts::evaluate(const std::optional<ClaudeLimit> &fiveHour, const std::optional<ClaudeLimit> &weekly)
{
    if (!m_config.alerts())
        return;
    const qint64 step = m_config.step();
    if (fiveHour) {
        if (const auto bucket = LimitAlerts::crossedThreshold(*fiveHour, m_config.keyPrefix + u".alert.5h", step))
            fire(ClaudeAlert{*bucket, fiveHour->utilization, fiveHour->resetsAt, false});
    }
    if (m_config.weeklyAlerts() && weekly) {
        if (const auto bucket = LimitAlerts::crossedThreshold(*weekly, m_config.keyPrefix + u".alert.7d", step))
            fire(ClaudeAlert{*bucket, weekly->utilization, weekly->resetsAt, true});
    }
}

void UsageAlerts::fire(const ClaudeAlert &alert)
{
    m_config.post(alert);
    if (m_config.sound())
        SystemSounds::shared().play(soundName(alert.percent));
    if (m_config.systemNotification() && notify)
        notify(title(alert), body(alert));
}

void UsageAlerts::test(const std::optional<ClaudeLimit> &fiveHour)
{
    const ClaudeLimit limit = fiveHour.value_or(
        ClaudeLimit{50, Clock::shared().now().addSecs(m_config.sampleResetSeconds)});
    const qint64 step = std::max<qint64>(m_config.step(), 1);
    // The whole part of the utilization, held inside the 64-bit range.
    const double whole = std::isfinite(limit.utilization) ? std::floor(limit.utilization) : 0;
    const qint64 used = whole >= 9.2e18 ? qint64(9.2e18) : whole <= -9.2e18 ? qint64(-9.2e18) : qint64(whole);
    const qint64 percent = std::max(used / step * step, step);
    fire(ClaudeAlert{percent, limit.utilization, limit.resetsAt, false});
}

QString UsageAlerts::title(const ClaudeAlert &alert) const
{
    return m_config.name + u" · " + QString::number(alert.percent) + u" %";
}

QString UsageAlerts::body(const ClaudeAlert &alert) const
{
    QString text = QString::number(alert.percent) + u" % de la "
        + (alert.weekly ? QStringLiteral("limite hebdomadaire") : QStringLiteral("limite de 5 h")) + m_config.owner
        + u" utilisés.";
    if (alert.resetsAt.isValid()) {
        const double seconds = double(Clock::shared().now().msecsTo(alert.resetsAt)) / 1000.0;
        text += u" Réinitialisation à " + Format::resetMoment(alert.resetsAt) + u" (dans " + Format::duration(seconds)
            + u").";
    }
    return text;
}

QString UsageAlerts::soundName(qint64 percent)
{
    return percent >= 90 ? QStringLiteral("Sosumi") : QStringLiteral("Glass");
}
