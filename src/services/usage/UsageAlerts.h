#pragma once

#include "shared/values/ClaudeAlert.h"
#include "services/usage/ClaudeLimit.h"

#include <QString>

#include <functional>
#include <optional>

// The step alerts of a usage service (Claude or Codex): which readings
// deserve an alert, and what an alert does: an island event, a sound and a
// system notification, as the service's settings say.
class UsageAlerts
{
public:
    struct Config {
        // "Claude" or "Codex": the notification title's first word.
        QString name;
        // Put between "limite de 5 h"/"limite hebdomadaire" and " utilisés."
        // (" de Codex" for Codex, empty for Claude).
        QString owner;
        // Prefix of the alert keys in the user defaults ("claude" →
        // "claude.alert.5h", "claude.alert.7d").
        QString keyPrefix;
        // The test alert's sample window resets this long from now.
        qint64 sampleResetSeconds = 0;

        std::function<bool()> alerts;
        std::function<bool()> weeklyAlerts;
        std::function<qint64()> step;
        std::function<bool()> sound;
        std::function<bool()> systemNotification;
        // Posts the island event of an alert.
        std::function<void(const ClaudeAlert &)> post;
    };

    explicit UsageAlerts(Config config);

    // After a successful fetch: the five-hour window first, then the weekly
    // one when weekly alerts are on. Does nothing while alerts are off.
    void evaluate(const std::optional<ClaudeLimit> &fiveHour, const std::optional<ClaudeLimit> &weekly);
    // Event, sound ("Sosumi" from 90 %, else "Glass") and notification.
    void fire(const ClaudeAlert &alert);
    // A sample five-hour alert from `fiveHour` (or 50 % of a window that
    // resets sampleResetSeconds from now), never below one step; neither the
    // alert setting nor the stored alert state is read or changed.
    void test(const std::optional<ClaudeLimit> &fiveHour);

    // The notification's title and body of an alert.
    QString title(const ClaudeAlert &alert) const;
    QString body(const ClaudeAlert &alert) const;
    static QString soundName(qint64 percent);

    // Where notifications go (SystemNotifier::post unless a test sets one).
    std::function<void(const QString &title, const QString &body)> notify;

private:
    Config m_config;
};
