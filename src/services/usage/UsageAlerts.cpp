#include "UsageAlerts.h"

#include "platform/SystemSounds.h"
#include "shared/Clock.h"
#include "shared/Format.h"
#include "services/usage/LimitAlerts.h"
#include "shared/SystemNotifier.h"

#include <cmath>

namespace {

class DesktopNotifier : public UsageAlerts::Notifier
{
public:
    void notify(const QString &title, const QString &body) override { SystemNotifier::post(title, body); }
};

} // namespace

UsageAlerts::Notifier &UsageAlerts::systemNotifier()
{
    static DesktopNotifier notifier;
    return notifier;
}

UsageAlerts::UsageAlerts(Identity identity, Host &host)
    : m_identity(std::move(identity))
    , m_host(host)
    , m_notifier(&systemNotifier())
{
}

void UsageAlerts::evaluate(const std::optional<ClaudeLimit> &fiveHour, const std::optional<ClaudeLimit> &weekly)
{
    const Rules rules = m_host.alertRules();
    if (!rules.alerts)
        return;
    const qint64 step = rules.step;
    if (fiveHour) {
        if (const auto bucket = LimitAlerts::crossedThreshold(*fiveHour, m_identity.keyPrefix + u".alert.5h", step))
            fire(ClaudeAlert{*bucket, fiveHour->utilization, fiveHour->resetsAt, false});
    }
    if (rules.weeklyAlerts && weekly) {
        if (const auto bucket = LimitAlerts::crossedThreshold(*weekly, m_identity.keyPrefix + u".alert.7d", step))
            fire(ClaudeAlert{*bucket, weekly->utilization, weekly->resetsAt, true});
    }
}

void UsageAlerts::fire(const ClaudeAlert &alert)
{
    m_host.postAlert(alert);
    const Rules rules = m_host.alertRules();
    if (rules.sound)
        SystemSounds::shared().play(soundName(alert.percent));
    if (rules.systemNotification)
        m_notifier->notify(title(alert), body(alert));
}

void UsageAlerts::test(const std::optional<ClaudeLimit> &fiveHour)
{
    const ClaudeLimit limit = fiveHour.value_or(
        ClaudeLimit{50, Clock::shared().now().addSecs(m_identity.sampleResetSeconds)});
    const qint64 step = std::max<qint64>(m_host.alertRules().step, 1);
    // The whole part of the utilization, held inside the 64-bit range.
    const double whole = std::isfinite(limit.utilization) ? std::floor(limit.utilization) : 0;
    const qint64 used = whole >= 9.2e18 ? qint64(9.2e18) : whole <= -9.2e18 ? qint64(-9.2e18) : qint64(whole);
    const qint64 percent = std::max(used / step * step, step);
    fire(ClaudeAlert{percent, limit.utilization, limit.resetsAt, false});
}

QString UsageAlerts::title(const ClaudeAlert &alert) const
{
    return m_identity.name + u" · " + QString::number(alert.percent) + u" %";
}

QString UsageAlerts::body(const ClaudeAlert &alert) const
{
    QString text = QString::number(alert.percent) + u" % de la "
        + (alert.weekly ? QStringLiteral("limite hebdomadaire") : QStringLiteral("limite de 5 h")) + m_identity.owner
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
