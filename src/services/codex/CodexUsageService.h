#pragma once

#include "services/claude/ClaudeStatus.h"
#include "services/codex/CodexUsage.h"

#include <QObject>
#include <QVariant>
#include <QtQmlIntegration>

#include <optional>

// Codex usage limits, from the live endpoint or Codex's local session logs,
// with step alerts. Lives on the main thread.
class CodexUsageService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by Services")
    // null until a reading succeeds
    Q_PROPERTY(QVariant usage READ usageValue NOTIFY usageChanged)
    Q_PROPERTY(ClaudeStatus status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool detected READ detected NOTIFY detectedChanged)

public:
    explicit CodexUsageService(QObject *parent = nullptr);

    const std::optional<CodexUsage> &usage() const { return m_usage; }
    ClaudeStatus status() const { return m_status; }
    // Codex has been used on this machine.
    bool detected() const { return m_detected; }

    // Refreshes on its timer once started; later calls do nothing.
    virtual void start();
    // Demo usage: 23 % of five hours, 48 % of the week, plan "plus".
    virtual void applyDemo();

    // A sample five-hour alert through the normal alert path.
    Q_INVOKABLE void testAlert();

    void setUsage(const std::optional<CodexUsage> &usage);
    void setStatus(const ClaudeStatus &status);
    void setDetected(bool detected);

signals:
    void usageChanged();
    void statusChanged();
    void detectedChanged();
    // After any published property changed.
    void changed();

private:
    QVariant usageValue() const;

    std::optional<CodexUsage> m_usage;
    ClaudeStatus m_status;
    bool m_detected = false;
    bool m_started = false;
};
