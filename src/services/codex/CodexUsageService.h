#pragma once

#include "services/usage/ClaudeStatus.h"
#include "services/usage/UsageAlerts.h"
#include "services/usage/UsageRefreshCore.h"
#include "services/codex/CodexError.h"
#include "services/codex/CodexUsage.h"
#include "services/codex/CodexUsageFetch.h"

#include <QObject>
#include <QVariant>
#include <QtQmlIntegration>

#include <functional>
#include <optional>

class AppSettings;

// Codex usage limits, from the live endpoint or Codex's local session logs,
// with step alerts. Lives on the main thread; a reading's file work runs on
// the usage workers and its request on the main thread (CodexUsageFetch).
class CodexUsageService : public QObject, private UsageRefreshCore::Client, private UsageAlerts::Host
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by Services")
    // null until a reading succeeds
    Q_PROPERTY(QVariant usage READ usageValue NOTIFY usageChanged)
    Q_PROPERTY(ClaudeStatus status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool detected READ detected NOTIFY detectedChanged)

public:
    using CodexError = ::CodexError;
    // Makes one reading and hands its result back on the main thread.
    using Fetcher = std::function<void(SettingsEnums::CodexSource, const QString &home,
                                       std::function<void(const CodexUsageFetch::Result &)>)>;

    // On AppSettings::shared().
    explicit CodexUsageService(QObject *parent = nullptr);
    // `endpoint`: the live usage address asked.
    explicit CodexUsageService(AppSettings &settings, QUrl endpoint = CodexUsageFetch::realEndpoint(),
                               QObject *parent = nullptr);
    ~CodexUsageService() override;

    const std::optional<CodexUsage> &usage() const { return m_usage; }
    ClaudeStatus status() const override { return m_status; }
    // Codex has been used on this machine.
    bool detected() const { return m_detected; }

    // Codex's home folder: CODEX_HOME when set and not empty (taken as it
    // is), else ".codex" in the home folder.
    static QString home();

    // Arms the settings watch, the wake watch and the timer, detects Codex
    // and refreshes; later calls do nothing.
    virtual void start();
    // Demo usage: 23 % of five hours, 48 % of the week, plan "plus".
    virtual void applyDemo();

    // Starts one reading; asked for during one, it runs once that one ends.
    Q_INVOKABLE void refresh();
    // Whether Codex's login file or session logs exist (two file checks).
    Q_INVOKABLE void detect();
    // A sample five-hour alert through the normal alert path.
    Q_INVOKABLE void testAlert();

    void setUsage(const std::optional<CodexUsage> &usage);
    void setStatus(const ClaudeStatus &status) override;
    void setDetected(bool detected);

    // Tests replace the reading, and see the refresh rules and the alerts.
    void setFetcher(Fetcher fetcher);
    UsageRefreshCore &core() { return m_core; }
    UsageAlerts &alerts() { return m_alerts; }

signals:
    void usageChanged();
    void statusChanged();
    void detectedChanged();
    // After any published property changed.
    void changed();

private:
    bool demoMode() const override;
    bool sourceOff() const override;
    qint64 refreshMinutes() const override;
    bool hasUsage() const override { return m_usage.has_value(); }
    // UsageAlerts::Host
    UsageAlerts::Rules alertRules() const override;
    void postAlert(const ClaudeAlert &alert) override;
    void clearUsage() override { setUsage(std::nullopt); }
    void startFetch(UsageRefreshCore::Ticket ticket) override;
    void apply(const CodexUsageFetch::Result &result);

    QVariant usageValue() const;

    AppSettings &m_settings;
    const CodexUsageFetch::Context m_context;
    std::optional<CodexUsage> m_usage;
    ClaudeStatus m_status;
    bool m_detected = false;
    bool m_started = false;
    UsageRefreshCore m_core;
    UsageAlerts m_alerts;
    Fetcher m_fetcher;
};
