#include "CodexUsageService.h"

#include "shared/Clock.h"
#include "shared/Log.h"
#include "shared/Published.h"

CodexUsageService::CodexUsageService(QObject *parent)
    : QObject(parent)
{
}

void CodexUsageService::start()
{
    if (m_started)
        return;
    m_started = true;
}

void CodexUsageService::applyDemo()
{
    const QDateTime now = Clock::shared().now();
    CodexUsage usage;
    usage.fiveHour = ClaudeLimit{23, now.addSecs(12000)};
    usage.weekly = ClaudeLimit{48, now.addSecs(345600)};
    usage.plan = QStringLiteral("plus");
    usage.fetchedAt = now.addSecs(-120);
    setUsage(usage);
    setStatus(ClaudeStatus::ok());
    setDetected(true);
}

void CodexUsageService::setUsage(const std::optional<CodexUsage> &usage)
{
    if (!Published::update(m_usage, usage))
        return;
    emit usageChanged();
    emit changed();
}

void CodexUsageService::setStatus(const ClaudeStatus &status)
{
    if (!Published::update(m_status, status))
        return;
    emit statusChanged();
    emit changed();
}

void CodexUsageService::setDetected(bool detected)
{
    if (!Published::update(m_detected, detected))
        return;
    emit detectedChanged();
    emit changed();
}

QVariant CodexUsageService::usageValue() const
{
    return Published::toVariant(m_usage);
}

void CodexUsageService::testAlert()
{
    qCInfo(lcServices) << "Codex usage alerts not available yet: test alert ignored";
}
