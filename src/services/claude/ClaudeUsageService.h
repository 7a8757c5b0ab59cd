#pragma once

#include "services/claude/ClaudeStatus.h"
#include "services/claude/ClaudeUsage.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQmlIntegration>

#include <optional>

// Claude usage limits, refreshed on a timer, with step alerts. Lives on the
// main thread.
class ClaudeUsageService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by Services")
    // null until a fetch succeeds
    Q_PROPERTY(QVariant usage READ usageValue NOTIFY usageChanged)
    Q_PROPERTY(ClaudeStatus status READ status NOTIFY statusChanged)
    // the subscription type, empty when unknown
    Q_PROPERTY(QString plan READ planText NOTIFY planChanged)
    Q_PROPERTY(bool claudeCodeDetected READ claudeCodeDetected NOTIFY claudeCodeDetectedChanged)

public:
    explicit ClaudeUsageService(QObject *parent = nullptr);

    const std::optional<ClaudeUsage> &usage() const { return m_usage; }
    ClaudeStatus status() const { return m_status; }
    const std::optional<QString> &plan() const { return m_plan; }
    bool claudeCodeDetected() const { return m_claudeCodeDetected; }

    // Refreshes on its timer once started; later calls do nothing.
    virtual void start();
    // Demo usage: 42 % of five hours, 31 % of the week, 12 % of the Opus week.
    virtual void applyDemo();

    // A sample five-hour alert through the normal alert path.
    Q_INVOKABLE void testAlert();

    void setUsage(const std::optional<ClaudeUsage> &usage);
    void setStatus(const ClaudeStatus &status);
    void setPlan(const std::optional<QString> &plan);
    void setClaudeCodeDetected(bool detected);

signals:
    void usageChanged();
    void statusChanged();
    void planChanged();
    void claudeCodeDetectedChanged();
    // After any published property changed.
    void changed();

private:
    QVariant usageValue() const;
    QString planText() const { return m_plan.value_or(QString()); }

    std::optional<ClaudeUsage> m_usage;
    ClaudeStatus m_status;
    std::optional<QString> m_plan;
    bool m_claudeCodeDetected = false;
    bool m_started = false;
};
