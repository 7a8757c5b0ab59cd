#include "ClaudeUsageService.h"

#include "shared/Clock.h"
#include "shared/Log.h"
#include "shared/Published.h"

ClaudeUsageService::ClaudeUsageService(QObject *parent)
    : QObject(parent)
{
}

void ClaudeUsageService::start()
{
    if (m_started)
        return;
    m_started = true;
}

void ClaudeUsageService::applyDemo()
{
    const QDateTime now = Clock::shared().now();
    ClaudeUsage usage;
    usage.fiveHour = ClaudeLimit{42, now.addSecs(8040)};
    usage.sevenDay = ClaudeLimit{31, now.addSecs(277200)};
    usage.sevenDayOpus = ClaudeLimit{12, now.addSecs(277200)};
    usage.fetchedAt = now.addSecs(-60);
    setUsage(usage);
    setPlan(QStringLiteral("max"));
    setStatus(ClaudeStatus::ok());
    setClaudeCodeDetected(true);
}

void ClaudeUsageService::setUsage(const std::optional<ClaudeUsage> &usage)
{
    if (!Published::update(m_usage, usage))
        return;
    emit usageChanged();
    emit changed();
}

void ClaudeUsageService::setStatus(const ClaudeStatus &status)
{
    if (!Published::update(m_status, status))
        return;
    emit statusChanged();
    emit changed();
}

void ClaudeUsageService::setPlan(const std::optional<QString> &plan)
{
    if (!Published::update(m_plan, plan))
        return;
    emit planChanged();
    emit changed();
}

void ClaudeUsageService::setClaudeCodeDetected(bool detected)
{
    if (!Published::update(m_claudeCodeDetected, detected))
        return;
    emit claudeCodeDetectedChanged();
    emit changed();
}

QVariant ClaudeUsageService::usageValue() const
{
    return Published::toVariant(m_usage);
}

void ClaudeUsageService::testAlert()
{
    qCInfo(lcServices) << "Claude usage alerts not available yet: test alert ignored";
}
