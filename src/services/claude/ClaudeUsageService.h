#pragma once

#include "services/claude/ClaudeError.h"
#include "services/usage/ClaudeStatus.h"
#include "services/claude/ClaudeUsage.h"
#include "services/claude/ClaudeUsageFetch.h"
#include "services/usage/UsageAlerts.h"
#include "services/usage/UsageRefreshCore.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQmlIntegration>

#include <functional>
#include <memory>
#include <optional>

class AppSettings;
class ClaudeCredentialStore;
class Keychain;
class KeyringLock;

// Claude usage limits, refreshed on a timer, with step alerts. Lives on the
// main thread; a fetch reads the login on the usage workers and asks
// the servers from the main thread (ClaudeUsageFetch).
class ClaudeUsageService : public QObject, private UsageRefreshCore::Client, private UsageAlerts::Host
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
    using ClaudeError = ::ClaudeError;
    // Runs one fetch and hands its result back on the main thread.
    using Fetcher = std::function<void(const ClaudeUsageFetch::Inputs &,
                                       std::function<void(const ClaudeUsageFetch::Result &)>)>;

    // What the service reads the usage through.
    struct Platform {
        ClaudeUsageFetch::Endpoints endpoints = ClaudeUsageFetch::Endpoints::real();
        // Claude Code's login (the real one when empty).
        std::shared_ptr<const ClaudeCredentialStore> store;
        // The keyring's lock (the Secret Service on the session bus when empty).
        std::shared_ptr<KeyringLock> keyring;
        // The program's own keychain: the session key and the renewed login
        // (the Secret Service when empty).
        std::shared_ptr<const Keychain> keychain;
    };

    // On AppSettings::shared().
    explicit ClaudeUsageService(QObject *parent = nullptr);
    explicit ClaudeUsageService(AppSettings &settings, QObject *parent = nullptr);
    ClaudeUsageService(AppSettings &settings, Platform platform, QObject *parent = nullptr);
    ~ClaudeUsageService() override;

    const std::optional<ClaudeUsage> &usage() const { return m_usage; }
    ClaudeStatus status() const override { return m_status; }
    const std::optional<QString> &plan() const { return m_plan; }
    bool claudeCodeDetected() const { return m_claudeCodeDetected; }
    // Whether our keychain holds a session key (asks the keychain: blocks).
    bool hasSessionKey() const;

    // Arms the settings watch, the wake watch and the timer, detects Claude
    // Code and refreshes; later calls do nothing.
    virtual void start();
    // Demo usage: 42 % of five hours, 31 % of the week, 12 % of the Opus week.
    virtual void applyDemo();

    // Starts one fetch; asked for during a fetch, it runs once that one ends.
    // Never asks the user to unlock the keyring: a locked one is reported.
    Q_INVOKABLE void refresh();
    // The user asked for a reading in the Claude pane: when the last one found
    // the keyring locked, the desktop's unlock prompt comes up first (the
    // reading follows the unlock); else a refresh.
    Q_INVOKABLE void refreshAskedByUser();
    // Checks (off the main thread) whether Claude Code's login exists. One
    // check at a time: asked for while one runs, that one's answer serves.
    // Never in demo mode, whose sample data has Claude Code present.
    Q_INVOKABLE void detectClaudeCode();
    // A sample five-hour alert through the normal alert path.
    Q_INVOKABLE void testAlert();

    void setUsage(const std::optional<ClaudeUsage> &usage);
    void setStatus(const ClaudeStatus &status) override;
    void setPlan(const std::optional<QString> &plan);
    void setClaudeCodeDetected(bool detected);

    // Tests replace the fetch, and see the refresh rules and the alerts.
    void setFetcher(Fetcher fetcher);
    const Platform &platform() const { return m_platform; }
    UsageRefreshCore &core() { return m_core; }
    UsageAlerts &alerts() { return m_alerts; }

    // The inputs of the next fetch, as read on the main thread (without the
    // keychain's secrets, which are read asynchronously just before).
    ClaudeUsageFetch::Inputs fetchInputs() const;

signals:
    void usageChanged();
    void statusChanged();
    void planChanged();
    void claudeCodeDetectedChanged();
    // After any published property changed.
    void changed();

private:
    // UsageRefreshCore::Client
    bool demoMode() const override;
    bool sourceOff() const override;
    qint64 refreshMinutes() const override;
    bool hasUsage() const override { return m_usage.has_value(); }
    // UsageAlerts::Host
    UsageAlerts::Rules alertRules() const override;
    void postAlert(const ClaudeAlert &alert) override;
    void clearUsage() override { setUsage(std::nullopt); }
    void startFetch(UsageRefreshCore::Ticket ticket) override;

    void finishFetch(UsageRefreshCore::Ticket ticket, const ClaudeUsageFetch::Result &result);
    void apply(const ClaudeUsageFetch::Result &result);
    void applyOwnCopy(const ClaudeUsageFetch::Result &result);

    QVariant usageValue() const;
    QString planText() const { return m_plan.value_or(QString()); }

    AppSettings &m_settings;
    Platform m_platform;
    std::optional<ClaudeUsage> m_usage;
    ClaudeStatus m_status;
    std::optional<QString> m_plan;
    bool m_claudeCodeDetected = false;
    bool m_started = false;
    bool m_detecting = false;
    // The last reading stopped at a locked keyring.
    bool m_keyringLocked = false;
    UsageRefreshCore m_core;
    UsageAlerts m_alerts;
    Fetcher m_fetcher;
};
