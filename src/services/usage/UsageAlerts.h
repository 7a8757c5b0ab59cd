#pragma once

#include "shared/values/ClaudeAlert.h"
#include "services/usage/ClaudeLimit.h"

#include <QString>

#include <optional>

// The step alerts of a usage service (Claude or Codex): which readings
// deserve an alert, and what an alert does: an island event, a sound and a
// system notification, as the service's settings say.
class UsageAlerts
{
public:
    // Whose alerts these are.
    struct Identity {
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
    };

    // What the service's settings say, read at each reading.
    struct Rules {
        bool alerts = false;
        bool weeklyAlerts = false;
        qint64 step = 0;
        bool sound = false;
        bool systemNotification = false;
    };

    // The service the alerts belong to: its rules, and its island event.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual Rules alertRules() const = 0;
        virtual void postAlert(const ClaudeAlert &alert) = 0;
    };

    // Where the system notification of an alert goes.
    class Notifier
    {
    public:
        virtual ~Notifier() = default;
        virtual void notify(const QString &title, const QString &body) = 0;
    };
    // The desktop's notifications (SystemNotifier).
    static Notifier &systemNotifier();

    // `host` outlives the alerts.
    UsageAlerts(Identity identity, Host &host);

    // The notifier stays the caller's and outlives the alerts.
    void setNotifier(Notifier &notifier) { m_notifier = &notifier; }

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

private:
    Identity m_identity;
    Host &m_host;
    Notifier *m_notifier;
};
