#pragma once

#include "services/calendar/CalendarService.h"
#include "services/usage/ClaudeStatus.h"
#include "services/nowplaying/NowPlayingService.h"
#include "services/permissions/PermissionsCenter.h"
#include "services/slack/SlackService.h"
#include "services/weather/WeatherService.h"
#include "services/weather/WeatherSnapshot.h"
#include "settings/panes/ConnectionRow.h"
#include "shared/SettingsEnums.h"

#include <optional>

// The rows of the connections pane as pure functions of the state the
// services publish: each detail, pill and button is decided here, in the
// order of its cases, the first that applies winning.
namespace ConnectionRules {

struct Pill {
    QString text;
    QColor color;
    bool operator==(const Pill &) const = default;
};

// The host name of the Claude web application the web-session source asks.
QString claudeWebHost();

// "Non connecté" while the source is off, else by the service's status.
Pill usageStatus(bool sourceOff, ClaudeStatus::Kind status);
// The pill of a permission: granted, denied, still to ask, app closed.
Pill permissionPill(PermissionsCenter::State state);
// The pill of a permission that a system service gives (Bluetooth,
// notifications): as above, but "Indisponible" when the service is missing.
Pill servicePermissionPill(PermissionsCenter::State state);
// The pill of the location authorisation.
Pill locationPill(WeatherService::LocationStatus status);
// Whether the notification database could be read.
Pill fullDiskPill(SlackService::ContentAccess access);

// A temperature rounded to the nearest degree, halves away from zero, never
// a minus zero: -0.4 → 0, 18.5 → 19, -2.5 → -3.
qint64 roundedDegrees(double temperature);
// "Paris · 12° · " + the update hour; `updatePrefix` goes before the hour.
QString weatherLine(const WeatherSnapshot &snapshot, const QString &updatePrefix);

ConnectionRow claude(SettingsEnums::ClaudeSource source, qint64 alertStep, bool claudeCodeDetected,
                     ClaudeStatus::Kind status);
ConnectionRow codex(SettingsEnums::CodexSource source, qint64 alertStep, bool detected, ClaudeStatus::Kind status);
ConnectionRow calendar(CalendarService::Access access, bool hasGoogleAccount);
ConnectionRow slack(bool installed, const std::optional<QString> &badge, bool running, bool enabled,
                    SlackService::ContentAccess access);
ConnectionRow music(NowPlayingService::Backend backend);
ConnectionRow weather(const std::optional<WeatherSnapshot> &snapshot, WeatherService::Status status);

ConnectionRow location(WeatherService::LocationStatus status);
ConnectionRow bluetooth(PermissionsCenter::State state);
ConnectionRow fullDisk(SlackService::ContentAccess access);
ConnectionRow notifications(PermissionsCenter::State state);
ConnectionRow musicAutomation(PermissionsCenter::State state);
ConnectionRow spotifyAutomation(PermissionsCenter::State state);

} // namespace ConnectionRules
